#pragma once
// Test harness: a headless engine that loads a scene from a JSON string, steps frames, presses
// buttons, sets axes and reads objects and the store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_file.h"

namespace testkit {

std::string dataDir();

class Harness {
public:
    Harness();
    ~Harness();
    engine::Engine& engine() { return *m_engine; }
    engine::SettingsStore& store() { return m_engine->store(); }
    engine::Input& input() { return m_engine->input(); }

    // Loads the scene text as the active scene; records a test failure with the issues if it is refused.
    bool load(const std::string& sceneJson, int buildIndex = -1);
    // Loads a scene file of data/scenes by file name.
    bool loadFile(const std::string& fileName, int buildIndex = -1);
    // The problems a scene text has (empty when it would load).
    static std::vector<std::string> issues(const std::string& sceneJson);

    void frame(int n = 1);
    void seconds(double s);  // frames of 1/60 s until that much real frame time has passed
    bool press(const std::string& objectName);
    bool release(const std::string& objectName);

    engine::SceneObject* obj(const std::string& name) const;
    template <class T>
    T* comp(const std::string& name) const {
        engine::SceneObject* o = obj(name);
        return o ? o->getComponent<T>() : nullptr;
    }

    float dt = 1.0f / 60.0f;

private:
    std::unique_ptr<engine::Engine> m_engine;
};

// Lines logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const;
    bool contains(const std::string& s) const;
};

}  // namespace testkit
