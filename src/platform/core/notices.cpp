/*
 * Keeps one text per source in a small list that setNotice edits in place and notices copies out.
 */
#include "platform/core/notices.h"

#include <utility>

namespace engine {

namespace {
std::vector<std::pair<std::string, std::string>>& board() {
    static std::vector<std::pair<std::string, std::string>> b;
    return b;
}
}  // namespace

void setNotice(std::string_view source, std::string text) {
    auto& b = board();
    for (auto it = b.begin(); it != b.end(); ++it)
        if (it->first == source) {
            // Erasing invalidates the iterator, so the loop must end here. A source that sets a
            // text again after this goes to the end of the list.
            if (text.empty()) b.erase(it);
            else it->second = std::move(text);
            return;
        }
    if (!text.empty()) b.emplace_back(std::string(source), std::move(text));
}

std::vector<std::string> notices() {
    std::vector<std::string> out;
    for (const auto& [source, text] : board()) out.push_back(text);
    return out;
}

}  // namespace engine
