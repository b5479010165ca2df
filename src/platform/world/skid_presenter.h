#pragma once
// Shows and sounds what the wheels' skid effects report: dark skid marks on the ground, puffs of
// tyre smoke (particles, where a particle system is installed), and a looping skid sound while a wheel slides. The effects themselves only
// keep their state, so headless runs and tests behave the same; marks and smoke are made only when something will draw them.
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/system.h"

namespace engine {

class Engine;
class WheelSkidEffect;
class AudioSource;

class SkidPresenter : public System {
public:
    static std::unique_ptr<SkidPresenter> install(Engine& e, bool visuals);
    SkidPresenter(Engine& e, bool visuals);
    ~SkidPresenter() override;

    void lateFrame() override;
    void sceneLoaded() override;
    void sceneUnloading() override;

    static constexpr float kPuffLife = 0.8f;
    static constexpr float kMarkWidth = 0.12f;

private:
    struct Wheel {
        Ref<WheelSkidEffect> effect;
        Ref<AudioSource> sound;
        long puffsSeen = 0;
        std::vector<ObjRef> marks;
        std::vector<size_t> markPoints;  // points in each mark object's mesh
    };
    void findWheels();
    void sound(Wheel& w);
    void marks(Wheel& w);
    void puffs(Wheel& w, float dt);

    Engine& m_engine;
    bool m_visuals;
    std::vector<Wheel> m_wheels;
    long m_framesSinceScan = 0;
};

}  // namespace engine
