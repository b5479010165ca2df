/*
 * Turns requests for a scene into a switch that happens only inside applyPending or loadNow. The
 * loadScene calls just record a path and build index, and the last request before applyPending
 * wins. A background load sits in m_async, where each applyPending call moves it on by one slice
 * through step, until its text is parsed on the game thread or on a worker. The worker hands its
 * result back through the AsyncLoad itself, with m_ready set last. Scene names come from a partial
 * read of each file.
 */
#include "platform/core/scene_manager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/threads.h"

namespace engine {

AsyncLoad::~AsyncLoad() {
    // The worker writes into this object, so it must end before the fields go; destroying a
    // joinable std::thread would also terminate the program.
    if (m_worker.joinable()) m_worker.join();
}

SceneManager::~SceneManager() { m_async.clear(); }

namespace {
ParseOptions optionsFor(const Engine& e) { return ParseOptions{e.config().dataDir + "/prefabs"}; }

// The scene's own name is the first key of its file; reading on only that far keeps the start
// of the game from parsing every level in the build list.
struct NameOnly : nlohmann::json::json_sax_t {
    // Counts open objects and arrays together, so 1 means directly inside the outermost one.
    int depth = 0;
    bool nameNext = false;
    std::string name;
    bool found = false;
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t& v) override {
        if (nameNext) {
            name = v;
            found = true;
            // Returning false makes sax_parse fail as well, so found, not the parser's result,
            // tells a name from a broken file.
            return false;  // stop reading: the rest of the file is not needed
        }
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        nameNext = false;
        ++depth;
        return true;
    }
    bool key(string_t& k) override {
        // In {"objects":[{"name":"X"}]} the inner key is met at depth 3 and ignored.
        nameNext = depth == 1 && k == "name";
        return true;
    }
    bool end_object() override {
        --depth;
        return true;
    }
    bool start_array(std::size_t) override {
        // Without this reset, {"name":["a"]} would yield "a" as the scene's name.
        nameNext = false;
        ++depth;
        return true;
    }
    bool end_array() override {
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool value() {
        nameNext = false;
        return true;
    }
};

// Falls back to the file's stem when the file cannot be opened, is not valid JSON up to the name,
// or has no top-level string "name".
std::string readName(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::filesystem::path(path).stem().string();
    NameOnly sax;
    nlohmann::json::sax_parse(in, &sax);
    return sax.found ? sax.name : std::filesystem::path(path).stem().string();
}
}  // namespace

void SceneManager::setBuildList(std::vector<std::string> paths) {
    m_buildList = std::move(paths);
    // m_names runs parallel to m_buildList: an index found in one is used in the other, so both
    // must be rebuilt together.
    m_names.clear();
    for (const auto& p : m_buildList) m_names.push_back(readName(p));
}

bool SceneManager::loadBuildList(const std::string& dataDir, const std::string& listName, std::string* error) {
    const std::string path = dataDir + "/config/" + listName + ".json";
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot read the scene list";
        return false;
    }
    try {
        auto j = nlohmann::json::parse(in);
        std::vector<std::string> paths;
        for (const auto& s : j.at("scenes")) paths.push_back(dataDir + "/scenes/" + s.get<std::string>());
        // Reached only once every entry has been read, so a missing "scenes" key or an entry that
        // is not a string leaves the former build list in place.
        setBuildList(std::move(paths));
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return false;
    }
    return true;
}

int SceneManager::indexOfName(std::string_view sceneName) const {
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == sceneName) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::pathOfName(std::string_view sceneName) const {
    const int i = indexOfName(sceneName);
    if (i >= 0) return m_buildList[i];
    // Any scene of data/scenes by file stem or by its name.
    const std::string dir = m_engine.config().dataDir + "/scenes";
    // With the error code, a directory that cannot be opened gives an empty loop and so an empty
    // path, not an exception.
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(dir, ec)) {
        if (f.path().extension() != ".json") continue;
        // The stem is compared first, so a file is opened for its name only when the stem differs.
        if (f.path().stem() == sceneName || readName(f.path().string()) == sceneName) return f.path().string();
    }
    return {};
}

void SceneManager::loadScene(int index) {
    if (index < 0 || index >= static_cast<int>(m_buildList.size())) {
        logError("no scene with build index " + std::to_string(index));
        return;
    }
    m_pendingPath = m_buildList[index];
    m_pendingIndex = index;
    m_pending = true;
}

void SceneManager::loadScene(std::string_view name) {
    const std::string p = pathOfName(name);
    if (p.empty()) {
        logError("no scene named '" + std::string(name) + "'");
        return;
    }
    m_pendingPath = p;
    // Gives -1 for a scene that was found only by searching the directory.
    m_pendingIndex = indexOfName(name);
    m_pending = true;
}

void SceneManager::loadScenePath(const std::string& path) {
    m_pendingPath = path;
    m_pendingIndex = -1;
    for (size_t i = 0; i < m_buildList.size(); ++i)
        if (m_buildList[i] == path) m_pendingIndex = static_cast<int>(i);
    m_pending = true;
}

// The returned pointer is not owned by the caller. It stays valid until applyPending drops the
// background loads, which it does at every switch it attempts. A file that fails to open is not
// reported here but by step, as an issue of the load.
AsyncLoad* SceneManager::loadSceneAsync(int index) {
    if (index < 0 || index >= static_cast<int>(m_buildList.size())) {
        logError("no scene with build index " + std::to_string(index));
        return nullptr;
    }
    auto load = std::make_unique<AsyncLoad>();
    AsyncLoad* l = load.get();
    l->m_index = index;
    l->m_path = m_buildList[index];
    // Without threads the parse runs on the game thread, after the file has been read in slices.
    l->m_stepped = m_frameStepped || !kThreads;
    l->m_file.open(l->m_path, std::ios::binary);
    if (l->m_file) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(l->m_path, ec);
        // A device such as /dev/zero reports no size: it is read up to the limit and refused there.
        l->m_size = ec || size == 0 ? SceneLimits::kMaxFileBytes : static_cast<std::size_t>(size);
    }
    m_async.push_back(std::move(load));
    return l;
}

void SceneManager::step(AsyncLoad& l) {
    // Once m_parsing is set a worker may be using m_text, so later frames must not touch it.
    if (l.m_ready || l.m_parsing) return;
    // Ends a load, good or failed; a null desc marks failure. m_ready has to be stored last,
    // because applyPending reads m_desc and m_error as soon as it sees it.
    auto finish = [&l](std::shared_ptr<SceneDesc> desc, const std::vector<SceneIssue>& issues) {
        for (const auto& i : issues) l.m_error += i.text() + "\n";
        l.m_desc = std::move(desc);
        l.m_text.clear();
        l.m_progress = 0.9f;
        l.m_ready = true;
    };
    if (!l.m_file) {
        finish(nullptr, {{l.m_path, "", "", "cannot read the file"}});
        return;
    }
    // Asks for up to one byte beyond the limit, so that a file of exactly the limit can be told
    // from a larger one. With 67108864 bytes read, want is 1: getting that byte means refusal,
    // getting none means end of file.
    const std::size_t want = std::min(AsyncLoad::kSliceBytes, SceneLimits::kMaxFileBytes + 1 - l.m_text.size());
    const std::size_t had = l.m_text.size();
    l.m_text.resize(had + want);
    l.m_file.read(l.m_text.data() + had, static_cast<std::streamsize>(want));
    l.m_text.resize(had + static_cast<std::size_t>(l.m_file.gcount()));
    if (l.m_text.size() > SceneLimits::kMaxFileBytes) {
        finish(nullptr, {{l.m_path, "", "", "larger than " + std::to_string(SceneLimits::kMaxFileBytes) + " bytes"}});
        return;
    }
    // A short last read sets both eof and fail, so only fail without eof is a real read error.
    if (!l.m_file.eof() && l.m_file.fail()) {
        finish(nullptr, {{l.m_path, "", "", "cannot read the file"}});
        return;
    }
    if (!l.m_file.eof()) {
        // The share read so far; a file that grew meanwhile stops short of the parse's share.
        const float read = std::min(1.0f, static_cast<float>(l.m_text.size()) / static_cast<float>(std::max<std::size_t>(l.m_size, 1)));
        // For a 102400-byte file the first slice gives 65536 / 102400 = 0.64, so progress is 0.3 *
        // 0.64 = 0.192. A file of exactly 65536 bytes shows no eof yet and needs a second, empty
        // read.
        l.m_progress = std::min(AsyncLoad::kReadShare * read, AsyncLoad::kReadShare * 0.99f);
        return;
    }
    l.m_file.close();
    l.m_progress = AsyncLoad::kReadShare;
    l.m_parsing = true;
    const ParseOptions opt = optionsFor(m_engine);
    // opt and finish are captured by value because step returns while the worker still runs; l
    // refers to the heap object, whose destructor joins the worker.
    auto parse = [&l, opt, finish] {
        std::vector<SceneIssue> issues;
        // The parse's own share rises object by object; exactly 0.9 only once the scene is ready.
        auto progress = [&l](float share) {
            const float p = AsyncLoad::kReadShare + (0.9f - AsyncLoad::kReadShare) * share;
            // A share of 0.5 gives 0.3 + 0.6 * 0.5 = 0.6.
            l.m_progress = std::min(p, 0.8999f);
        };
        auto desc = parseSceneText(l.m_text, l.m_path, opt, issues, progress);
        finish(std::move(desc), issues);
    };
    if (l.m_stepped) parse();
    else l.m_worker = std::thread(parse);
}

const std::string& SceneManager::activeSceneName() const { return m_engine.activeScene().name; }
int SceneManager::loadedIndex() const { return m_engine.activeScene().buildIndex; }
void SceneManager::quit() { m_quit = true; }

// Parses before touching the engine, so a file that fails leaves the active scene as it was.
bool SceneManager::loadNow(const std::string& path, int index, std::string* error) {
    std::vector<SceneIssue> issues;
    auto desc = parseSceneFile(path, optionsFor(m_engine), issues);
    if (!desc) {
        std::string msg;
        for (const auto& i : issues) msg += i.text() + "\n";
        logError("cannot load scene " + path + ":\n" + msg);
        if (error) *error = msg;
        return false;
    }
    instantiateScene(m_engine, *desc, index);
    for (System* s : m_engine.systems()) s->sceneLoaded();
    return true;
}

// Makes at most one switch per call. A ready and allowed background load goes before a loadScene
// request and cancels it; among several such loads the one started first wins.
bool SceneManager::applyPending() {
    // A load started in a frame reads its first slice at the end of that frame; a file of one
    // slice is then ready from the next frame on.
    for (auto& l : m_async) step(*l);
    // A background load switches once it is ready and allowed.
    for (auto it = m_async.begin(); it != m_async.end(); ++it) {
        AsyncLoad* l = it->get();
        // A failed load is ready too, so its error is logged only once activation is allowed.
        if (!l->m_ready || !l->allowSceneActivation) continue;
        if (l->m_worker.joinable()) l->m_worker.join();
        auto desc = l->m_desc;
        const int index = l->m_index;
        const std::string err = l->m_error;
        l->m_done = true;
        // Other loads started from the old scene die with it.
        auto loads = std::move(m_async);
        m_async.clear();
        m_pending = false;
        if (!desc) {
            logError("cannot load scene " + l->m_path + ":\n" + err);
            return false;
        }
        instantiateScene(m_engine, *desc, index);
        for (System* s : m_engine.systems()) s->sceneLoaded();
        return true;
    }
    if (!m_pending) return false;
    // Cleared before loading, so that a request made while the new scene is built waits for the
    // next call.
    m_pending = false;
    for (auto& l : m_async)
        if (l->m_worker.joinable()) l->m_worker.join();
    // Background loads are dropped even if the load that follows fails.
    m_async.clear();
    return loadNow(m_pendingPath, m_pendingIndex);
}

}  // namespace engine
