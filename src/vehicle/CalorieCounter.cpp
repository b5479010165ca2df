/*
 * Works out in each physics step how much energy the rider spent and adds it both to this ride's
 * count and to the controller's running total.
 */
#include "vehicle/CalorieCounter.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/CarController.h"

namespace game {

void CalorieCounter::onCreate() {
    // A car assigned beforehand is kept.
    if (!car) car = object().getComponent<CarController>();
}

void CalorieCounter::onFixedStep() {
    CarController& c = *car;
    // The controller loads the saved total when it starts; counting earlier would be overwritten.
    if (!c.started() || !c.m_Rigidbody) return;
    const float dt = time().stepLength();
    float work = 0;
    const int n = std::min<int>(4, static_cast<int>(c.m_WheelColliders.size()));
    for (int i = 0; i < n; ++i) {
        const engine::WheelCollider* w = c.m_WheelColliders[i].get();
        // Torque against the spin gives a negative product and counts as nothing; riding backwards
        // under reverse torque gives two negatives and does count.
        if (w && w->isGrounded()) work += std::max(0.0f, w->motorTorque * w->spinVelocity());
    }
    moc = std::min(work, mocMaks);
    const bool moving = glm::length(c.m_Rigidbody->velocity()) > progRuchu;
    // With the defaults, 300 W over a 0.02 s step is 6 J, or 24 J of food energy, about 0.0057
    // kcal.
    float kcal = moc * dt / (wydajnosc > 0 ? wydajnosc : 1.0f) / kJoulesPerKcal;
    if (moving) kcal += kcalNaMinute * dt / 60.0f;
    spalone += kcal;
    c.kalorie += kcal;
}

void CalorieCounter::describe(engine::TypeBuilder<CalorieCounter>& b) {
    b.field("wydajnosc", &CalorieCounter::wydajnosc)
        .field("mocMaks", &CalorieCounter::mocMaks)
        .field("kcalNaMinute", &CalorieCounter::kcalNaMinute)
        .field("progRuchu", &CalorieCounter::progRuchu)
        .field("car", &CalorieCounter::car);
}

}  // namespace game
