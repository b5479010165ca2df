#pragma once
// The words the player reads, one file per language under <data>/strings (en.json, pl.json, ...):
// a JSON object of key -> text. English is complete and the base of every other language, so a
// translation is only a file, and a key it lacks reads in English.
//
// Scene files name a text by key in their text fields: "@menu.play" reads the key's text, and
// "@hud.win_award award=50 balance=120" fills the {award} and {balance} placeholders of it. A
// value starting "@@" is the literal text after the first "@"; anything else is taken as written.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Strings {
public:
    using Table = std::map<std::string, std::string, std::less<>>;
    struct Arg {
        std::string_view name;
        std::string value;
    };
    static constexpr const char* kBaseLanguage = "en";

    // <dataDir>/strings/<language>.json.
    static std::string fileOf(const std::string& dataDir, const std::string& language);
    // Reads one strings file; false with a message saying what is wrong with it.
    static bool readFile(const std::string& path, Table& out, std::string* error);
    // A language code is short lower-case letters ("en", "pl", "pt-br"), so it names a file in
    // the strings folder and nothing else.
    static bool validLanguage(std::string_view code);

    // Loads English, then `language` over it. A broken or missing file of the language is said
    // in one log line and the game reads English; false then (the English table still loads).
    bool load(const std::string& dataDir, const std::string& language);
    // The language the texts are read in ("en" when the asked one could not be loaded).
    const std::string& language() const { return m_language; }
    const Table& english() const { return m_english; }
    bool hasKey(std::string_view key) const { return m_english.count(key) > 0; }

    // The key's text in the language; English when the language lacks it (said once, at load),
    // the key itself when English lacks it too (said once in the log).
    const std::string& text(std::string_view key) const;
    // The key's text with each {name} replaced by its value.
    std::string format(std::string_view key, std::initializer_list<Arg> args) const;
    // What a scene's text field shows for `value` (see the top of this file).
    std::string resolve(std::string_view value) const;

    // A scene text value split into its key and arguments; false when it names no key.
    static bool parseReference(std::string_view value, std::string& key, std::vector<std::pair<std::string, std::string>>& args);
    // Why a scene text value cannot be used with these strings ("" when it can): an unknown
    // key, or, with `wordsNeedKeys`, words written out instead of named by key.
    std::string problemWith(std::string_view value, bool wordsNeedKeys) const;

private:
    const std::string& missing(std::string_view key) const;
    static std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& args);

    std::string m_language = kBaseLanguage;
    Table m_english, m_local;
    mutable std::mutex m_missingLock;
    mutable std::set<std::string, std::less<>> m_missing;
};

}  // namespace engine
