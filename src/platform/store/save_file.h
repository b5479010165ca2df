#pragma once
// The save on disk behind a SettingsStore: SQLite in WAL mode, written by a background thread.
// As a System it hands the store's changes to the writer at most every 250 ms and at every scene
// change; the frame thread never waits on the disk.
#include <memory>
#include <string>

#include "platform/core/system.h"

namespace engine {

class SettingsStore;

class SaveFile : public System {
public:
    struct Options {
        std::string dir;     // folder of the save; created when missing
        bool fresh = false;  // an empty store in a temporary folder
        double flushInterval = 0.25;
    };
    // Opens or creates the save and loads its values into `store`. Never fails: a corrupt file
    // is kept aside and play starts fresh; an unwritable folder leaves play in memory.
    static std::unique_ptr<SaveFile> open(const Options& opt, SettingsStore& store);
    ~SaveFile() override;

    // Hands changes to the writer when the interval has passed (called every frame).
    void pump(double now);
    // Hands changes over at once; with `wait`, returns after they are committed (used at exit).
    void flush(bool wait);

    const std::string& path() const;
    bool readOnly() const;      // another instance holds the save
    bool inMemoryOnly() const;  // the folder or file could not be written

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
