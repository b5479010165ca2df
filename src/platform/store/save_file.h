#pragma once
// The save on disk behind a SettingsStore: SQLite in WAL mode, written by a background thread
// (or, in a build without threads, by the game thread between frames).
// As a System it hands the store's changes to the writer at most every 250 ms and at every scene
// change; the frame thread never waits on the disk.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/settings_store.h"
#include "platform/core/system.h"
#include "platform/core/threads.h"

namespace engine {

class Engine;

class SaveFile : public System {
public:
    struct Options {
        std::string dir;     // folder of the save; created when missing
        bool fresh = false;  // an empty store in a temporary folder, removed at exit
        double flushInterval = 0.25;
        double retryInterval = 3.0;  // while the folder or file cannot be written
        // How this run's changes go on top of a save found changed when it can be written again
        // (also one that could not be read at the start); every key is replaced when unset.
        std::function<SettingsStore::Merge(std::string_view key)> merge;
        // Off: no thread; the game thread commits itself at the end of a frame (the browser's
        // single-threaded build).
        bool writerThread = kThreads;
    };
    // The file inside the save folder.
    static constexpr const char* kFileName = "progress.db";

    // Opens or creates the save and loads its values into `store`, which must outlive the
    // SaveFile. Never fails and never waits long: a corrupt file (or a link in its place) is
    // kept aside and play starts fresh; a save that cannot be written is read if at all possible
    // and play goes on in memory (retried later); a save that cannot even be read is never
    // written over: once it can be, its values come first and the run's changes go on top. A
    // save held by another instance is read but never written. While the save is not being
    // written the player sees a notice saying so.
    static std::unique_ptr<SaveFile> open(const Options& opt, SettingsStore& store);
    // Commits what is still unsaved, and waits for it; leaves the engine it is attached to.
    ~SaveFile() override;

    // Plugs the save into the engine's frame loop until the save goes (before the engine).
    void attachTo(Engine& e);

    // Hands changes to the writer when the interval has passed since the last hand-over
    // (called every frame; `now` in seconds of any steady clock).
    void pump(double now);
    // Hands changes over at once; with `wait`, returns once the writer has tried to commit them
    // (used at exit; an unwritable save gets one more attempt).
    void flush(bool wait);

    const std::string& path() const;
    bool readOnly() const;      // another instance holds the save
    bool inMemoryOnly() const;  // the folder or file cannot be written at the moment
    bool unread() const;        // the save could not be read yet: play started without it

    void endFrame() override;
    void sceneLoaded() override;

    struct Impl;

private:
    explicit SaveFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The default save folder: $XDG_DATA_HOME/rowerek, else ~/.local/share/rowerek.
std::string defaultSaveDir();

}  // namespace engine
