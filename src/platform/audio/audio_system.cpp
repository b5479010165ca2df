#include "platform/audio/audio_system.h"

#include "platform/audio/audio_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

namespace engine {

namespace {
AudioSystem* g_active = nullptr;
}

AudioRegistry& audioRegistry() {
    static AudioRegistry r;
    return r;
}

struct AudioSystem::Impl {
    Engine* engine = nullptr;
    AudioOptions opt;
    float master = 1;
    std::vector<float> mix;
};

AudioSystem::AudioSystem(Engine& e, const AudioOptions& opt) : m_impl(std::make_unique<Impl>()) {
    m_impl->engine = &e;
    m_impl->opt = opt;
}

std::unique_ptr<AudioSystem> AudioSystem::install(Engine& e, const AudioOptions& opt) {
    std::unique_ptr<AudioSystem> s(new AudioSystem(e, opt));
    e.addSystem(s.get());
    g_active = s.get();
    return s;
}

AudioSystem* AudioSystem::active() { return g_active; }

AudioSystem::~AudioSystem() {
    m_impl->engine->removeSystem(this);
    if (g_active == this) g_active = nullptr;
}

bool AudioSystem::hasDevice() const { return false; }
bool AudioSystem::capturing() const { return false; }
int AudioSystem::sampleRate() const { return m_impl->opt.sampleRate; }
void AudioSystem::setMasterVolume(float v) { m_impl->master = clamp01(v); }
float AudioSystem::masterVolume() const { return m_impl->master; }
int AudioSystem::voicesInUse() const { return 0; }
std::vector<float> AudioSystem::renderMix(int frames) { return std::vector<float>(size_t(std::max(0, frames)) * 2); }
const std::vector<float>& AudioSystem::mix() const { return m_impl->mix; }
Vec3 AudioSystem::listenerPosition() const { return Vec3(0); }
void AudioSystem::endFrame() {}
void AudioSystem::sceneUnloading() {}
void AudioSystem::releaseVoice(AudioSource& s) { s.voice() = {}; }

}  // namespace engine
