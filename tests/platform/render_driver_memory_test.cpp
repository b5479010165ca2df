// Handing a library's code pages back: only read-only code of the named file goes, and what
// goes comes back intact when it is read again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/render/driver_memory.h"

using namespace engine;

namespace {

struct Mapped {
    void* at = MAP_FAILED;
    size_t size = 0;
    ~Mapped() {
        if (at != MAP_FAILED) munmap(at, size);
    }
};

// A file of `size` bytes with a known pattern, in the working directory (tmpfs may forbid
// executable mappings).
std::string makeFile(const std::string& name, size_t size, std::vector<unsigned char>& pattern) {
    pattern.resize(size);
    for (size_t i = 0; i < size; ++i) pattern[i] = static_cast<unsigned char>((i * 131 + 7) & 0xff);
    const std::string path = "./" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    std::fwrite(pattern.data(), 1, size, f);
    std::fclose(f);
    return path;
}

bool mapFile(const std::string& path, size_t size, int prot, Mapped& m) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    m.size = size;
    m.at = mmap(nullptr, size, prot, MAP_PRIVATE, fd, 0);
    close(fd);
    return m.at != MAP_FAILED;
}

TEST(DriverMemory, CodePagesOfTheNamedLibraryGoAndComeBackIntact) {
    const size_t size = 64 * 1024;
    std::vector<unsigned char> code, data;
    const std::string codePath = makeFile("libfakecompiler-test.so", size, code);
    const std::string dataPath = makeFile("libfakecompiler-data.bin", size, data);
    ASSERT_FALSE(codePath.empty());
    Mapped text, rw;
    if (!mapFile(codePath, size, PROT_READ | PROT_EXEC, text)) GTEST_SKIP() << "no executable file mappings here";
    ASSERT_TRUE(mapFile(dataPath, size, PROT_READ | PROT_WRITE, rw));
    // The writable copy is changed in memory: dropping it would lose that.
    auto* bytes = static_cast<unsigned char*>(rw.at);
    for (size_t i = 0; i < size; i += 4096) bytes[i] = 0x5a;
    volatile unsigned sum = 0;
    for (size_t i = 0; i < size; i += 512) sum = sum + static_cast<const unsigned char*>(text.at)[i];

    EXPECT_EQ(residentCodeBytes("libfakecompiler"), size);
    EXPECT_EQ(residentCodeBytes("libnothing-like-it"), 0u);
    EXPECT_EQ(releaseCodePages("libfakecompiler"), size);
    EXPECT_EQ(residentCodeBytes("libfakecompiler"), 0u);
    EXPECT_EQ(std::memcmp(text.at, code.data(), size), 0);  // read back from the file
    for (size_t i = 0; i < size; i += 4096) EXPECT_EQ(bytes[i], 0x5a);
    EXPECT_EQ(releaseCodePages(""), 0u);  // an empty name matches nothing, not everything
    std::remove(codePath.c_str());
    std::remove(dataPath.c_str());
}

// Resident bytes of the mapping that starts at `at`, from our own smaps.
size_t residentAt(const void* at) {
    char want[32];
    std::snprintf(want, sizeof want, "%zx-", reinterpret_cast<size_t>(at));
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return ~size_t{0};
    char line[512];
    bool in = false;
    size_t rss = ~size_t{0};
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, want, std::strlen(want)) == 0) in = true;
        else if (in && std::strncmp(line, "Rss:", 4) == 0) {
            rss = std::strtoull(line + 4, nullptr, 10) * 1024;
            break;
        }
    }
    std::fclose(f);
    return rss;
}

// Every read-only page of a file goes back, whichever file; a read-only mapping with a page
// changed in memory before it was made read-only (as the loader does with relocations) keeps
// every page, and both read as before.
TEST(DriverMemory, ReadOnlyFilePagesGoUnlessChangedInMemory) {
    const size_t size = 64 * 1024;
    std::vector<unsigned char> plain, patched;
    const std::string plainPath = makeFile("rowerek-readonly-plain.bin", size, plain);
    const std::string patchedPath = makeFile("rowerek-readonly-patched.bin", size, patched);
    ASSERT_FALSE(plainPath.empty());
    Mapped ro, relocated;
    ASSERT_TRUE(mapFile(plainPath, size, PROT_READ, ro));
    ASSERT_TRUE(mapFile(patchedPath, size, PROT_READ | PROT_WRITE, relocated));
    auto* bytes = static_cast<unsigned char*>(relocated.at);
    for (size_t i = 0; i < size; i += 4096) bytes[i] = 0x5a;
    ASSERT_EQ(mprotect(relocated.at, size, PROT_READ), 0);
    volatile unsigned sum = 0;
    for (size_t i = 0; i < size; i += 512) sum = sum + static_cast<const unsigned char*>(ro.at)[i] + bytes[i + 1];
    ASSERT_EQ(residentAt(ro.at), size);
    ASSERT_EQ(residentAt(relocated.at), size);

    EXPECT_GE(releaseReadOnlyFilePages(), size);
    EXPECT_EQ(residentAt(ro.at), 0u);
    EXPECT_EQ(residentAt(relocated.at), size);
    EXPECT_EQ(std::memcmp(ro.at, plain.data(), size), 0);  // read back from the file
    for (size_t i = 0; i < size; i += 4096) EXPECT_EQ(bytes[i], 0x5a);
    EXPECT_EQ(bytes[1], patched[1]);
    std::remove(plainPath.c_str());
    std::remove(patchedPath.c_str());
}

}  // namespace
