#pragma once
#include "app/frontend.h"

namespace app {

// Finds the active object of that name and presses or releases its on-screen button.
bool pressObjectButton(engine::Engine& e, const std::string& name, bool down);

// No window, no sound device, a fixed frame time: runs as fast as it can and repeats exactly.
class HeadlessFrontend : public Frontend {
public:
    explicit HeadlessFrontend(engine::Engine& e) : m_engine(e) {}
    float beginFrame() override { return 1.0f / 60.0f; }
    bool pressButton(const std::string& name, bool down) override { return pressObjectButton(m_engine, name, down); }
    bool screenshot(const std::string& path) override;

private:
    engine::Engine& m_engine;
};

}  // namespace app
