#pragma once
// The file-system side of the save: the folder, the lock that keeps a second instance from
// writing, and keeping a damaged file aside.
#include <string>

namespace engine {

// Creates the folder and its parents; false with the reason when that is impossible.
bool makeSaveFolder(const std::string& dir, std::string* why);

// An exclusive lock on a file in the save folder, held while it lives; the system drops it
// when the process dies, however it dies.
class SaveLock {
public:
    enum class Result { Held, Busy, Failed };
    SaveLock() = default;
    ~SaveLock() { release(); }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    Result take(const std::string& lockPath, std::string* why);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Renames `path` to `path`.corrupt-YYYYMMDD-HHMMSS (its write-ahead log along with it) and
// returns the new name; empty with the reason when it cannot be moved.
std::string keepAside(const std::string& path, std::string* why);

// A new empty folder under the system's temporary folder; empty when none can be made.
std::string makeTempSaveFolder();

}  // namespace engine
