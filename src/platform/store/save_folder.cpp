/*
 * Does the file-system work around a save: makes its folder, takes a lock that never blocks, moves
 * a damaged file out of the way and makes a throwaway folder. Failures come back as return values,
 * and the filesystem calls take an error_code so that a failed disk operation does not throw. The
 * lock alone keeps state between calls: the descriptor that take() stores and release() closes.
 */
#include "platform/store/save_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace engine {

bool makeSaveFolder(const std::string& dir, std::string* why) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec && fs::is_directory(dir, ec)) return true;
    if (why) *why = "cannot make the folder " + dir + ": " + (ec ? ec.message() : "a file is in the way");
    return false;
}

SaveLock::Result SaveLock::take(const std::string& lockPath, std::string* why) {
    // Any lock already held goes first, so a take() that fails leaves nothing held.
    release();
    // Close-on-exec, so a program we start never inherits the lock. A link in its place would
    // have us make a file wherever it points: it is removed instead of followed.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == ELOOP && ::unlink(lockPath.c_str()) == 0)
        fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        if (why) *why = "cannot open " + lockPath + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied before close(), which may overwrite errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::Busy;
        if (why) *why = "cannot lock " + lockPath + ": " + std::strerror(err);
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Held;
}

void SaveLock::release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

std::string keepAside(const std::string& path, std::string* why) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path + ".corrupt-" + stamp;
    std::string target = base;
    std::error_code ec;
    // rename() would replace an existing target, so a second file kept within the same second gets
    // "-1", the next "-2". A leftover log also counts as taken.
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        if (why) *why = "cannot rename " + path + ": " + ec.message();
        return {};
    }
    // SQLite finds a log by the database's name plus "-wal", so the pair must share the new name.
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", target + "-wal", ec);
    fs::remove(path + "-shm", ec);  // only an index of the log; rebuilt on open
    return target;
}

std::string makeTempSaveFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / "rowerek-fresh-XXXXXX").string();
    // mkdtemp() fills in the XXXXXX in place, so tmpl then holds the real name.
    if (!::mkdtemp(tmpl.data())) return {};
    return tmpl;
}

}  // namespace engine
