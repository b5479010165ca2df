// Loaded into the game (LD_PRELOAD) by the save-fault tests: makes one folder read-only, or
// unreadable altogether, while a flag file exists. It works for root as well, for whom
// permission bits stop nothing, and needs no mount.
//   ROWEREK_FAULT_DIR   the folder
//   ROWEREK_FAULT_MODE  "readonly" (nothing can be made, changed or opened for writing) or
//                       "noaccess" (nothing in it can be opened at all)
//   ROWEREK_FAULT_FLAG  the fault holds while this file exists
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {

// Returns 1 with errno set when the call must fail, so a wrapper only has to return -1. The
// settings and the flag file are looked at on every call, which lets a test switch the fault on
// and off while the game runs.
static int faulted(const char* path, int writing) {
    const char* dir = getenv("ROWEREK_FAULT_DIR");
    const char* mode = getenv("ROWEREK_FAULT_MODE");
    const char* flag = getenv("ROWEREK_FAULT_FLAG");
    // With any of the three variables unset the shim passes every call through.
    if (!dir || !mode || !flag) return 0;
    const size_t n = strlen(dir);
    // The prefix must end at a path boundary: with /tmp/save as the folder, /tmp/save and
    // /tmp/save/a match but /tmp/save2/a does not. Only the text is compared, so the path must be
    // spelled as in the variable.
    if (strncmp(path, dir, n) != 0 || (path[n] != '\0' && path[n] != '/')) return 0;
    static int (*real_access)(const char*, int);
    if (!real_access) real_access = (int (*)(const char*, int))dlsym(RTLD_NEXT, "access");
    if (real_access(flag, F_OK) != 0) return 0;
    if (strcmp(mode, "noaccess") == 0) {
        errno = EACCES;
        return 1;
    }
    // Any mode other than "noaccess" ends up here and is treated as read-only, so plain reads
    // still go through.
    if (writing) {
        errno = EROFS;
        return 1;
    }
    return 0;
}

// O_RDONLY is zero on Linux and cannot be tested as a bit, so the flags that write, create or
// truncate are looked for instead.
static int writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// The mode argument exists only when the flags can create a file, and reading it otherwise would
// be undefined, so it is fetched under that condition and passed on as 0 in other cases. #name
// makes each wrapper look up the next definition of its own function, past this library.
#define OPEN_LIKE(name)                                                            \
    int name(const char* path, int flags, ...) {                                   \
        static int (*real)(const char*, int, ...);                                 \
        if (!real) real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #name); \
        mode_t mode = 0;                                                           \
        if (flags & (O_CREAT | O_TMPFILE)) {                                       \
            va_list ap;                                                            \
            va_start(ap, flags);                                                   \
            mode = va_arg(ap, mode_t);                                             \
            va_end(ap);                                                            \
        }                                                                          \
        if (faulted(path, writes(flags))) return -1;                               \
        return real(path, flags, mode);                                            \
    }
// Both names are wrapped because a program built for large files calls the 64 variant. The openat
// pair below checks absolute paths only, since a relative one depends on the folder behind dirfd.
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(name)                                                               \
    int name(int dirfd, const char* path, int flags, ...) {                             \
        static int (*real)(int, const char*, int, ...);                                 \
        if (!real) real = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, #name); \
        mode_t mode = 0;                                                                \
        if (flags & (O_CREAT | O_TMPFILE)) {                                            \
            va_list ap;                                                                 \
            va_start(ap, flags);                                                        \
            mode = va_arg(ap, mode_t);                                                  \
            va_end(ap);                                                                 \
        }                                                                               \
        if (path[0] == '/' && faulted(path, writes(flags))) return -1;                  \
        return real(dirfd, path, flags, mode);                                          \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

int mkdir(const char* path, mode_t mode) {
    static int (*real)(const char*, mode_t);
    if (!real) real = (int (*)(const char*, mode_t))dlsym(RTLD_NEXT, "mkdir");
    // Making a folder always counts as writing, so it fails in either mode.
    if (faulted(path, 1)) return -1;
    return real(path, mode);
}

int unlink(const char* path) {
    static int (*real)(const char*);
    if (!real) real = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    if (faulted(path, 1)) return -1;
    return real(path);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    // One end inside the folder is enough, because moving a file in or out changes it. This also
    // stops a save that writes a temporary file elsewhere and renames it into place.
    if (faulted(from, 1) || faulted(to, 1)) return -1;
    return real(from, to);
}

}  // extern "C"
