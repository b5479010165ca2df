// Placeholder until the SQLite writer lands: keeps everything in memory.
#include "platform/store/save_file.h"

#include <cstdlib>

#include "platform/store/settings_store.h"

namespace engine {

struct SaveFile::Impl {
    std::string path;
};

SaveFile::SaveFile(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
SaveFile::~SaveFile() = default;
std::unique_ptr<SaveFile> SaveFile::open(const Options& opt, SettingsStore&) {
    auto i = std::make_unique<Impl>();
    i->path = opt.dir;
    return std::unique_ptr<SaveFile>(new SaveFile(std::move(i)));
}
void SaveFile::pump(double) {}
void SaveFile::flush(bool) {}
const std::string& SaveFile::path() const { return m_impl->path; }
bool SaveFile::readOnly() const { return false; }
bool SaveFile::inMemoryOnly() const { return true; }
void SaveFile::endFrame() {}
void SaveFile::sceneLoaded() {}

std::string defaultSaveDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/rowerek";
    const char* h = std::getenv("HOME");
    return std::string(h ? h : ".") + "/.local/share/rowerek";
}

}  // namespace engine
