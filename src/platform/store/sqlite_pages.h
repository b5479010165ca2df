#pragma once
// SQLite maps the index of a WAL save in pieces of the system's page size and unmaps it in
// 32 KiB pieces. In the browser the pages are 64 KiB and a partial unmap fails (and, from a
// thread, never lets go of its lock), so SQLite is shown 4096-byte pages there, as on the
// desktop. Called before the first database is opened; nothing to do elsewhere.
#include <sqlite3.h>

namespace engine {

#if defined(__EMSCRIPTEN__)
inline int sqliteSmallPageSize() { return 4096; }
inline void sqliteUseSmallPages() {
    static const bool done = [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        if (vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall)
            vfs->xSetSystemCall(vfs, "getpagesize", reinterpret_cast<sqlite3_syscall_ptr>(&sqliteSmallPageSize));
        return true;
    }();
    (void)done;
}
#else
inline void sqliteUseSmallPages() {}
#endif

}  // namespace engine
