/*
 * Polls the wheels' skid effects in the late frame and turns their state into scene objects: a
 * looping audio source, ribbon meshes and particle bursts. The scan in findWheels fills m_wheels,
 * and lateFrame drops entries whose effect is gone before it hands the rest to sound, marks and
 * puffs. The record kept per wheel remembers what has already been shown, so meshes are rebuilt
 * and smoke is emitted only when the effect's counts change. With visuals off, only the sound
 * runs.
 */
#include "platform/world/skid_presenter.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/skid_effect.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"

namespace engine {

// The engine gets a raw pointer while the caller owns the object; the destructor unregisters it,
// so the engine must outlive what is returned here.
std::unique_ptr<SkidPresenter> SkidPresenter::install(Engine& e, bool visuals) {
    auto p = std::make_unique<SkidPresenter>(e, visuals);
    e.addSystem(p.get());
    return p;
}

SkidPresenter::SkidPresenter(Engine& e, bool visuals) : m_engine(e), m_visuals(visuals) {}

SkidPresenter::~SkidPresenter() { m_engine.removeSystem(this); }

void SkidPresenter::sceneUnloading() { m_wheels.clear(); }

void SkidPresenter::sceneLoaded() { findWheels(); }

void SkidPresenter::findWheels() {
    m_framesSinceScan = 0;
    for (Component* c : m_engine.components()) {
        auto* e = dynamic_cast<WheelSkidEffect*>(c);
        if (!e || c->removed()) continue;
        bool known = false;
        for (const Wheel& w : m_wheels) known = known || w.effect.get() == e;
        // Starting from the current puff count keeps smoke reported before the wheel was found
        // from bursting out at once.
        if (!known) m_wheels.push_back(Wheel{e, nullptr, e->smokePuffs(), {}, {}});
    }
}

void SkidPresenter::lateFrame() {
    // Vehicles may be spawned after the load; a scan now and then finds their wheels.
    if (++m_framesSinceScan > 120) findWheels();
    // Must come before the loop: sound, marks and puffs use the effect without checking it.
    std::erase_if(m_wheels, [](const Wheel& w) { return !w.effect; });
    const float dt = m_engine.time().unscaledDeltaTime * (m_engine.time().timeScale > 0 ? 1.0f : 0.0f);
    for (Wheel& w : m_wheels) {
        sound(w);
        if (!m_visuals) continue;
        marks(w);
        puffs(w, dt);
    }
}

void SkidPresenter::sound(Wheel& w) {
    WheelSkidEffect* e = w.effect.get();
    const bool want = e->isPlaying() && e->isActiveAndEnabled();
    if (want && !w.sound) {
        SceneObject* o = m_engine.createObject("SkidSound");
        o->setParent(&e->object(), false);
        AudioSource* s = o->addComponent<AudioSource>();
        s->setPlayOnAwake(false);
        s->setClip(ClipRef{"skid"});
        s->setLoop(true);
        s->setVolume(0.55f);
        s->setSpatialBlend(1);
        s->setMinDistance(4);
        w.sound = s;
    }
    // Still empty before the first slide, since the source is made on demand.
    if (!w.sound) return;
    if (want && !w.sound->isPlaying()) w.sound->play();
    if (!want && w.sound->isPlaying()) w.sound->stop();
}

void SkidPresenter::marks(Wheel& w) {
    const auto& trails = w.effect->trails();
    while (w.marks.size() < trails.size()) {
        SceneObject* o = m_engine.createObject("SkidMark");
        auto* r = o->addComponent<MeshRenderer>();
        r->castShadows = false;
        r->material().color = {0.08f, 0.08f, 0.09f, 1};
        w.marks.push_back(ObjRef(o));
        w.markPoints.push_back(0);
    }
    for (size_t i = 0; i < trails.size(); ++i) {
        const auto& pts = trails[i].points;
        // The oldest mark is dropped from the front, so compare what each slot shows.
        if (!w.marks[i] || (w.markPoints[i] == pts.size() && !trails[i].open)) continue;
        if (w.markPoints[i] == pts.size()) continue;
        w.markPoints[i] = pts.size();
        MeshData m;
        // A trail with fewer than two points has no direction, so its mark gets an empty mesh.
        if (pts.size() >= 2) {
            for (size_t k = 0; k < pts.size(); ++k) {
                // The direction at a point spans its neighbours, clamped at the ends: of three
                // points, the first uses 0 and 1, the middle 0 and 2, the last 1 and 2.
                const Vec3 a = pts[k > 0 ? k - 1 : 0], b = pts[k + 1 < pts.size() ? k + 1 : k];
                Vec3 side = glm::cross(kWorldUp, b - a);
                // Coinciding points or a purely vertical step give a zero cross product, which
                // cannot be normalized, so the X axis stands in.
                side = glm::length(side) > 1e-6f ? glm::normalize(side) * (kMarkWidth * 0.5f) : Vec3(kMarkWidth * 0.5f, 0, 0);
                const Vec3 p = pts[k] + Vec3(0, 0.015f, 0);
                m.positions.push_back(p - side);
                m.positions.push_back(p + side);
                m.normals.insert(m.normals.end(), {kWorldUp, kWorldUp});
                m.uvs.insert(m.uvs.end(), {Vec2(0, k), Vec2(1, k)});
            }
            for (std::uint32_t k = 0; k + 1 < pts.size(); ++k) {
                // A point adds two vertices, so segment k = 1 starts at vertices 2 and 3 and ends
                // at 4 and 5.
                const std::uint32_t a = 2 * k, b = a + 1, c = a + 2, d = a + 3;
                // Front faces wind so that their normal points up, as the primitives do.
                auto tri = [&](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
                    const Vec3 n = glm::cross(m.positions[y] - m.positions[x], m.positions[z] - m.positions[x]);
                    if (n.y < 0) std::swap(y, z);
                    m.indices.insert(m.indices.end(), {x, y, z});
                };
                tri(a, b, d);
                tri(a, d, c);
            }
        }
        if (auto* r = w.marks[i]->getComponent<MeshRenderer>()) r->setMesh(std::move(m));
    }
    // Slots beyond the trails the effect keeps are emptied.
    for (size_t i = trails.size(); i < w.marks.size(); ++i)
        if (w.marks[i]) w.marks[i]->destroy();
    w.marks.resize(trails.size());
    w.markPoints.resize(trails.size());
}

void SkidPresenter::puffs(Wheel& w, float) {
    const long now = w.effect->smokePuffs();
    if (now == w.puffsSeen) return;
    Particles* field = Particles::of(m_engine);
    // Each reported puff is a soft, see-through wisp that swells and rises as it thins out.
    ParticleStyle s;
    s.position = w.effect->lastSmokePoint() + Vec3(0, 0.2f, 0);
    s.velocity = Vec3(0, 0.6f, 0);
    s.color = Color(0.9f, 0.9f, 0.92f, 0.45f);
    s.size = 0.35f;
    s.grow = 1.2f;
    s.life = kPuffLife * 1.5f;
    s.drag = 1.5f;
    s.gravity = -0.4f;
    // One wisp for every few reported puffs: they overlap into smoke, and each costs fill.
    const long n = (now - w.puffsSeen) / 3;
    if (n == 0) return;
    // Up to four wisps, the remainder carries over: with 10 seen and 18 now, n is 2 and 16 count
    // as seen, leaving 2 puffs for a later frame. Above four, the remainder is dropped.
    w.puffsSeen = n > 4 ? now : w.puffsSeen + n * 3;
    if (field) field->burst(s, static_cast<int>(n), Vec3(0.12f, 0.05f, 0.12f), Vec3(0.3f, 0.2f, 0.3f));
}

}  // namespace engine
