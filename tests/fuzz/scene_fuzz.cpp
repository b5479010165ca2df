// Any bytes as a scene file: the loader refuses them with messages or builds the scene, and the
// scene runs a frame. Nothing of it may crash, hang or grow without bound.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "platform/core/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& eng = fuzz::engineOnce();
    std::vector<engine::SceneIssue> issues;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto d = engine::parseSceneText(text, "fuzz.json", engine::ParseOptions{ROWEREK_DATA_DIR "/prefabs"}, issues);
    if (d) {
        engine::instantiateScene(eng, *d, -1);
        eng.frame(1.0f / 60.0f);
    }
    return 0;
}
