/*
 * Measures and gives back the memory that mapped files hold in this process, working from the
 * kernel's lists under /proc/self. One path picks executable mappings by file name, to count their
 * resident bytes or drop their pages; the other goes through all read-only file mappings and drops
 * those without private copies. Dropped pages are read from the file again when next touched.
 * Outside Linux every count is 0.
 */
#include "platform/render/driver_memory.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

struct CodeRange {
    std::uintptr_t begin = 0, end = 0;
};

// The executable, non-writable, private file mappings whose file name contains one of `parts`;
// one read of the mappings for all of them.
std::vector<CodeRange> codeRanges(std::initializer_list<std::string_view> parts) {
    std::vector<CodeRange> out;
#if defined(__linux__)
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream in(line);
        std::string range, perms, offset, dev, inode, path;
        if (!(in >> range >> perms >> offset >> dev >> inode)) continue;
        // The path is the rest of the line, so it may contain spaces; it is empty for a mapping
        // without a name.
        std::getline(in >> std::ws, path);
        if (perms != "r-xp" || path.empty() || path[0] != '/') continue;
        // Only the last path component is compared, so a folder's name can't match. An empty part
        // is passed over below, as it would be found in every name.
        const std::string_view file = std::string_view(path).substr(path.rfind('/'));
        const bool named = std::any_of(parts.begin(), parts.end(),
                                       [&](std::string_view p) { return !p.empty() && file.find(p) != std::string_view::npos; });
        if (!named) continue;
        CodeRange r;
        if (std::sscanf(range.c_str(), "%zx-%zx", &r.begin, &r.end) != 2 || r.end <= r.begin) continue;
        out.push_back(r);
    }
#else
    (void)parts;
#endif
    return out;
}

}  // namespace

// Adds up the Rss lines of the mappings codeRanges picked. A mapping is recognised by its exact
// begin and end, so one that changes between the two reads isn't counted.
std::size_t residentCodeBytes(const std::string& part) {
    std::size_t total = 0;
#if defined(__linux__)
    const auto ranges = codeRanges({part});
    if (ranges.empty()) return 0;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inRange = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t b = 0, e = 0;
        // A header line starts with a range such as 1000-3000. The first character alone doesn't
        // tell: "Anonymous:" also starts with a hex digit, but yields no two numbers.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && std::sscanf(line.c_str(), "%zx-%zx", &b, &e) == 2 &&
            line.find(' ') > line.find('-')) {
            inRange = false;
            for (const auto& r : ranges)
                if (r.begin == b && r.end == e) inRange = true;
            continue;
        }
        // The kernel reports these sizes in kB.
        if (inRange && line.rfind("Rss:", 0) == 0) total += std::stoull(line.substr(4)) * 1024;
    }
#else
    (void)part;
#endif
    return total;
}

// Returns the full size of the ranges dropped, not how much of them was resident. A range madvise
// refuses isn't counted.
std::size_t releaseCodePages(std::initializer_list<std::string_view> parts) {
    std::size_t mapped = 0;
#if defined(__linux__)
    // Private, never-written code pages: dropping our mapping loses nothing, the next call into
    // them maps them again from the file.
    for (const auto& r : codeRanges(parts))
        if (madvise(reinterpret_cast<void*>(r.begin), r.end - r.begin, MADV_DONTNEED) == 0) mapped += r.end - r.begin;
#else
    (void)parts;
#endif
    return mapped;
}

// Returns the resident bytes of the mappings dropped, as measured before the drop.
std::size_t releaseReadOnlyFilePages() {
    std::size_t released = 0;
#if defined(__linux__)
    struct Mapping {
        std::uintptr_t begin = 0, end = 0;
        bool candidate = false;
        std::size_t rss = 0, anonymous = 0;
    };
    // Mappings are collected first because the figures that decide follow each header line. Those
    // that aren't candidates are kept too, so that their figures don't land on the mapping before
    // them.
    std::vector<Mapping> found;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    while (std::getline(smaps, line)) {
        std::uintptr_t b = 0, e = 0;
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && std::sscanf(line.c_str(), "%zx-%zx", &b, &e) == 2 &&
            line.find(' ') > line.find('-')) {
            std::istringstream in(line);
            std::string range, perms, offset, dev, inode, path;
            in >> range >> perms >> offset >> dev >> inode;
            std::getline(in >> std::ws, path);
            Mapping m;
            m.begin = b;
            m.end = e;
            // Private, read-only, backed by a file that is still there.
            m.candidate = (perms == "r--p" || perms == "r-xp") && !path.empty() && path[0] == '/' &&
                          path.find(" (deleted)") == std::string::npos && path.rfind("/dev/", 0) != 0 && e > b;
            found.push_back(m);
            continue;
        }
        if (found.empty()) continue;
        if (line.rfind("Rss:", 0) == 0) found.back().rss = std::stoull(line.substr(4)) * 1024;
        else if (line.rfind("Anonymous:", 0) == 0) found.back().anonymous = std::stoull(line.substr(10)) * 1024;
    }
    // A page copied on write (relocations written before the mapping was made read-only) is
    // the only copy of what it holds: such a mapping stays as it is.
    for (const Mapping& m : found)
        if (m.candidate && m.anonymous == 0 && m.rss > 0 && madvise(reinterpret_cast<void*>(m.begin), m.end - m.begin, MADV_DONTNEED) == 0)
            released += m.rss;
#endif
    return released;
}

// Wraps the name in a one-element list and hands it to the list version.
std::size_t releaseCodePages(const std::string& part) { return releaseCodePages({std::string_view(part)}); }

}  // namespace engine
