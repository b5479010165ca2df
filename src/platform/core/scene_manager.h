#pragma once
// Scene loading by build index or name, in the foreground or in the background with held activation.
#include <atomic>
#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {

class Engine;
struct SceneDesc;

// A background load. Progress runs 0..0.9 while loading and stays at 0.9 once the scene is
// ready; the switch happens at the end of a frame after activation is allowed. The file is read
// in slices of kSliceBytes, one slice at the end of each frame (progress 0..kReadShare by bytes),
// then parsed (kReadShare..0.9, rising with each object of the scene): on a worker in a windowed run, so the frames go on drawing the
// loading screen; in the same frame as the last slice with frame-stepped loads (headless runs),
// so a load takes the same frames in every run. The objects are built at the switch.
class AsyncLoad {
public:
    static constexpr std::size_t kSliceBytes = 64u << 10;
    static constexpr float kReadShare = 0.3f;
    ~AsyncLoad();
    float progress() const { return m_progress.load(); }
    bool isDone() const { return m_done.load(); }
    bool allowSceneActivation = false;
    int buildIndex() const { return m_index; }

private:
    friend class SceneManager;
    int m_index = -1;
    std::string m_path;
    bool m_stepped = false;  // parsed on the game thread instead of on a worker
    std::ifstream m_file;
    std::size_t m_size = 0;  // of the file, as it was when the load started
    std::string m_text;      // read so far
    bool m_parsing = false;  // the whole file is read; the parse is under way
    std::atomic<float> m_progress{0};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_done{false};
    std::shared_ptr<SceneDesc> m_desc;
    std::string m_error;
    std::thread m_worker;
};

class SceneManager {
public:
    explicit SceneManager(Engine& e) : m_engine(e) {}
    ~SceneManager();

    // The build list: scene file paths by index.
    void setBuildList(std::vector<std::string> paths);
    const std::vector<std::string>& buildList() const { return m_buildList; }
    // Reads data/config/<list>.json ("scenes": [file names in data/scenes]).
    bool loadBuildList(const std::string& dataDir, const std::string& listName, std::string* error = nullptr);
    int indexOfName(std::string_view sceneName) const;
    std::string pathOfName(std::string_view sceneName) const;

    // Switch at the end of this frame.
    void loadScene(int index);
    void loadScene(std::string_view name);
    void loadScenePath(const std::string& path);
    // Start loading in the background.
    AsyncLoad* loadSceneAsync(int index);
    // Background loads step with the frames instead of running on a worker, so a scripted run
    // reaches each scene at the same frame every time.
    void setFrameSteppedLoads(bool stepped) { m_frameStepped = stepped; }
    bool frameSteppedLoads() const { return m_frameStepped; }

    const std::string& activeSceneName() const;
    int loadedIndex() const;
    void quit();
    bool quitRequested() const { return m_quit; }

    // Engine internals: performs a pending switch; true if a scene was switched.
    bool applyPending();
    // Loads a scene at once (start-up, tests).
    bool loadNow(const std::string& path, int index, std::string* error = nullptr);

private:
    // Reads the next slice of a background load and, after the last one, parses or hands the
    // text to a worker.
    void step(AsyncLoad& l);

    Engine& m_engine;
    std::vector<std::string> m_buildList;
    std::vector<std::string> m_names;  // scene names as written in the files, by index
    std::string m_pendingPath;
    int m_pendingIndex = -1;
    bool m_pending = false;
    std::vector<std::unique_ptr<AsyncLoad>> m_async;
    bool m_quit = false;
    bool m_frameStepped = false;
};

}  // namespace engine
