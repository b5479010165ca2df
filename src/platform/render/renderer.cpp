#include "platform/render/renderer.h"

#include "platform/core/engine.h"

namespace engine {

struct Renderer::Impl {
    Engine& engine;
    RendererOptions opt;
    RenderStats stats;
};

Renderer::Renderer(Engine& e, RendererOptions opt) : m(std::make_unique<Impl>(Impl{e, opt, {}})) {}
Renderer::~Renderer() = default;
bool Renderer::init() { return false; }
bool Renderer::ready() const { return false; }
void Renderer::render() {}
void Renderer::sceneUnloading() {}
bool Renderer::readPixels(int&, int&, std::vector<std::uint8_t>&) const { return false; }
const RenderStats& Renderer::stats() const { return m->stats; }
bool Renderer::softwareRenderer() const { return false; }
std::string Renderer::rendererName() const { return {}; }
int Renderer::shadowMapSize() const { return 0; }
unsigned Renderer::textureId(const std::string&) { return 0; }
Renderer* Renderer::current() { return nullptr; }
bool writePng(const std::string&, int, int, const std::vector<std::uint8_t>&) { return false; }

}  // namespace engine
