/*
 * Gives save tests a unique folder that is deleted together with its object, a short way to open a
 * save with default options, and raw reading and writing of whole files. Declare the TempDir
 * before the store and the save, so that the save closes first and the folder goes last.
 */
#pragma once
// Shared by the save tests: a throw-away folder and a way to open and close saves in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/core/settings_store.h"
#include "platform/store/save_file.h"

namespace storetest {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rowerek-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why it gets the string's own buffer. On
        // failure the path stays empty and the destructor removes nothing.
        if (::mkdtemp(tmpl.data())) m_path = tmpl;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return m_path + "/" + rel; }

private:
    std::string m_path;
};

inline std::unique_ptr<engine::SaveFile> openSave(const std::string& dir, engine::SettingsStore& s, double retry = 3.0) {
    engine::SaveFile::Options o;
    o.dir = dir;
    o.retryInterval = retry;
    return engine::SaveFile::open(o, s);
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace storetest
