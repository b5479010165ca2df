/*
 * Hands out one number per distinct string from a single locked table that only grows, so an id
 * stays valid for the whole run.
 */
#include "platform/core/names.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

namespace {
// is_transparent, together with equal_to<>, lets find take a string_view without building a
// string.
struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Names {
    std::mutex mutex;
    std::unordered_map<std::string, NameId, Hash, std::equal_to<>> ids;
};
Names& names() {
    static Names n;
    return n;
}
}  // namespace

NameId internName(std::string_view name) {
    Names& n = names();
    std::lock_guard<std::mutex> lock(n.mutex);
    if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
    // Counting from 1 leaves 0 free for a miss in findName; as entries are never erased, no id
    // repeats.
    const NameId id = static_cast<NameId>(n.ids.size() + 1);
    n.ids.emplace(std::string(name), id);
    return id;
}

NameId findName(std::string_view name) {
    Names& n = names();
    std::lock_guard<std::mutex> lock(n.mutex);
    auto it = n.ids.find(name);
    return it == n.ids.end() ? 0 : it->second;
}

}  // namespace engine
