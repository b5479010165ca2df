/*
 * Drives one engine per test: the constructor registers the component types and points the engine
 * at the data folder, a load call fills it with objects, and the frame calls then advance it. A
 * refused scene becomes a test failure carrying the reasons, and the call returns false so the
 * test can stop. Log capture stands apart from the engine and keeps its lines in state shared by
 * the whole process.
 */
#include "harness/harness.h"

#include <mutex>

#include "app/frontend_headless.h"
#include "app/register_game.h"
#include "platform/core/log.h"
#include "platform/render/model_library.h"

namespace testkit {

std::string dataDir() { return ROWEREK_DATA_DIR; }

Harness::Harness() {
    game::registerAll();
    engine::setLogQuiet(true);
    engine::EngineConfig cfg;
    cfg.dataDir = dataDir();
    engine::ModelLibrary::global().setFolder(dataDir() + "/models");
    m_engine = std::make_unique<engine::Engine>(cfg);
    m_engine->scenes().loadBuildList(dataDir(), "scenes");
}

Harness::~Harness() { m_engine.reset(); }

bool Harness::load(const std::string& sceneJson, int buildIndex) {
    std::vector<engine::SceneIssue> issues;
    auto d = engine::parseSceneText(sceneJson, "test scene", engine::ParseOptions{dataDir() + "/prefabs"}, issues);
    if (!d) {
        std::string all;
        for (const auto& i : issues) all += i.text() + "\n";
        ADD_FAILURE() << "scene refused:\n" << all;
        return false;
    }
    engine::instantiateScene(*m_engine, *d, buildIndex);
    // Systems hear of the scene only once its objects exist, so any system a test needs must be
    // installed before this call.
    for (engine::System* s : m_engine->systems()) s->sceneLoaded();
    return true;
}

bool Harness::loadFile(const std::string& fileName, int buildIndex) {
    std::string err;
    const bool ok = m_engine->scenes().loadNow(dataDir() + "/scenes/" + fileName, buildIndex, &err);
    if (!ok) ADD_FAILURE() << "scene refused: " << err;
    return ok;
}

std::vector<std::string> Harness::issues(const std::string& sceneJson) {
    // Being static, this may run before any Harness exists, so it registers the component types
    // itself.
    game::registerAll();
    std::vector<engine::SceneIssue> issues;
    engine::parseSceneText(sceneJson, "test scene", engine::ParseOptions{dataDir() + "/prefabs"}, issues);
    std::vector<std::string> out;
    for (const auto& i : issues) out.push_back(i.text());
    return out;
}

void Harness::frame(int n) {
    for (int i = 0; i < n; ++i) m_engine->frame(dt);
}

void Harness::seconds(double s) {
    // A clock less than 1e-9 short of the target counts as reached, so tiny rounding in the summed
    // steps doesn't cost an extra frame.
    const double end = m_engine->time().unscaledTime + s - 1e-9;
    while (m_engine->time().unscaledTime < end) m_engine->frame(dt);
}

bool Harness::press(const std::string& name) { return app::pressObjectButton(*m_engine, name, true); }
bool Harness::release(const std::string& name) { return app::pressObjectButton(*m_engine, name, false); }

engine::SceneObject* Harness::obj(const std::string& name) const { return m_engine->findAny(name); }

namespace {
std::mutex g_mu;
std::vector<std::string> g_lines;
void sink(int, std::string_view line) {
    std::lock_guard<std::mutex> l(g_mu);
    g_lines.emplace_back(line);
}
}  // namespace

// Keep one alive at a time: a second empties the shared list, and destroying either ends the
// capture for both.
LogCapture::LogCapture() {
    g_lines.clear();
    engine::setLogCapture(&sink);
}
LogCapture::~LogCapture() { engine::setLogCapture(nullptr); }
const std::vector<std::string>& LogCapture::lines() const { return g_lines; }
bool LogCapture::contains(const std::string& s) const {
    for (const auto& l : g_lines)
        if (l.find(s) != std::string::npos) return true;
    return false;
}

}  // namespace testkit
