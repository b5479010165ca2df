// Handing a library's code pages back: only read-only code of the named file goes, and what
// goes comes back intact when it is read again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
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

}  // namespace
