#pragma once
// The rider's effort turned into kilocalories on the vehicle's CarController (`kalorie`), which
// stores the total every frame. The vehicle's mechanical drive work counts up to what a rider
// can put out (`mocMaks`), through the body's efficiency, plus a resting rate while moving.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class CarController;

class CalorieCounter : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CalorieCounter>& b);

    static constexpr float kJoulesPerKcal = 4184.0f;

    float wydajnosc = 0.25f;    // share of the food energy that reaches the pedals (or legs)
    float mocMaks = 300;        // watts: the most of the drive work the rider's own legs supply
    float kcalNaMinute = 1.5f;  // base burn while moving, above resting
    float progRuchu = 0.5f;     // m/s above which the rider counts as moving

    float spalone = 0;  // kilocalories burned in this ride
    float moc = 0;      // the rider's power in the last step, watts

    engine::Ref<CarController> car;

    void onCreate() override;
    void onFixedStep() override;
};

}  // namespace game
