/*
 * Loads an English table and, when asked, a second language, and turns keys and scene text values
 * into the words to show. load() fills the tables through readFile(). After that format() and
 * resolve() both look texts up with text() and put the arguments in with fill(). resolve() and
 * problemWith() share parseReference(), so a value is checked by the same syntax that shows it.
 * Lookups also record missing keys, which is why that set has its own lock.
 */
#include "platform/core/strings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/scene_file.h"

namespace engine {

namespace {

constexpr std::size_t kMaxFileBytes = 4u << 20;

// The cast is needed: std::isalnum is undefined for a negative char, which a UTF-8 byte can be.
bool keyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'; }

// A letter of any script: ASCII letters and every multi-byte UTF-8 character (the game's texts
// use nothing else beyond ASCII but Latin, Polish and Cyrillic letters).
bool hasWords(std::string_view s) {
    for (char c : s)
        if (std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80)) return true;
    return false;
}

}  // namespace

std::string Strings::fileOf(const std::string& dataDir, const std::string& language) {
    return (std::filesystem::path(dataDir) / "strings" / (language + ".json")).string();
}

bool Strings::validLanguage(std::string_view code) {
    if (code.empty() || code.size() > 12 || code.front() == '-' || code.back() == '-') return false;
    for (char c : code)
        if (!(c >= 'a' && c <= 'z') && c != '-') return false;
    return true;
}

bool Strings::readFile(const std::string& path, Table& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    std::string text, readError;
    if (!readTextFile(path, kMaxFileBytes, text, &readError)) return fail(readError);
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return fail(std::string("not JSON: ") + e.what());
    }
    if (!j.is_object()) return fail("expected an object of key -> text");
    // Entries gather in a local table, so a bad key halfway through leaves `out` untouched.
    Table t;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k.empty() || !std::all_of(k.begin(), k.end(), keyChar)) return fail("key '" + k + "': only letters, digits, '.', '_' and '-'");
        if (!it->is_string()) return fail("key '" + k + "': expected a text, got " + std::string(it->type_name()));
        t.emplace(k, it->get<std::string>());
    }
    out = std::move(t);
    return true;
}

bool Strings::load(const std::string& dataDir, const std::string& language) {
    std::string err;
    // The language drops back to English first, so each early return below leaves a state that
    // text() can read.
    m_local.clear();
    m_language = kBaseLanguage;
    {
        std::lock_guard g(m_missingLock);
        m_missing.clear();
    }
    if (!readFile(fileOf(dataDir, kBaseLanguage), m_english, &err)) {
        // A failed readFile() leaves the table as it was, so the texts of an earlier load are
        // dropped here.
        m_english.clear();
        logError("strings: " + err + "; labels show their keys");
    }
    if (language.empty() || language == kBaseLanguage) return true;
    if (!validLanguage(language)) {
        logError("strings: '" + language + "' is not a language code (such as en or pl); the texts are in English");
        return false;
    }
    if (!readFile(fileOf(dataDir, language), m_local, &err)) {
        m_local.clear();
        logError("strings: " + err + "; the texts are in English");
        return false;
    }
    // Set only once m_local is filled, since text() consults m_local whenever the language is not
    // English.
    m_language = language;
    // A translation behind English still plays: what it lacks reads in English, said once here.
    std::string lacking;
    int count = 0;
    for (const auto& [k, v] : m_english)
        if (!m_local.count(k)) {
            // With ten keys missing, the line gives the number 10, names the first eight and ends
            // the list with ", ...".
            if (count < 8) lacking += (count ? ", " : "") + k;
            ++count;
        }
    if (count > 0)
        logWarn("strings: " + language + ".json lacks " + std::to_string(count) + " of the English texts (" + lacking +
                (count > 8 ? ", ..." : "") + "); they read in English");
    return true;
}

const std::string& Strings::missing(std::string_view key) const {
    // text() is const yet may insert here, hence the lock. The returned reference outlives the
    // lock because std::set does not move its elements; it ends with the next load(), which clears
    // the set.
    std::lock_guard g(m_missingLock);
    auto it = m_missing.find(key);
    if (it != m_missing.end()) return *it;
    logError("strings: no '" + std::string(key) + "' in en.json; the key is shown");
    return *m_missing.emplace(key).first;
}

const std::string& Strings::text(std::string_view key) const {
    if (m_language != kBaseLanguage) {
        if (auto it = m_local.find(key); it != m_local.end()) return it->second;
    }
    auto it = m_english.find(key);
    return it == m_english.end() ? missing(key) : it->second;
}

std::string Strings::fill(std::string text, const std::vector<std::pair<std::string, std::string>>& args) {
    for (const auto& [name, value] : args) {
        const std::string mark = "{" + name + "}";
        // The search resumes behind the inserted value, so a value holding its own mark cannot
        // loop: "Hi {n}" with n = "{n}!" gives "Hi {n}!" and stops.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

std::string Strings::format(std::string_view key, std::initializer_list<Arg> args) const {
    std::vector<std::pair<std::string, std::string>> a;
    for (const Arg& x : args) a.emplace_back(std::string(x.name), x.value);
    return fill(text(key), a);
}

// For "@a.b n=2", `end` stops at 4, the key is "a.b", and the pair "n=2" splits at 1 into "n" and
// "2". Spaces separate pairs, so a value cannot contain one. On false, key and args may be partly
// filled.
bool Strings::parseReference(std::string_view value, std::string& key, std::vector<std::pair<std::string, std::string>>& args) {
    args.clear();
    if (value.size() < 2 || value[0] != '@' || value[1] == '@') return false;
    std::size_t end = 1;
    while (end < value.size() && value[end] != ' ') ++end;
    key = std::string(value.substr(1, end - 1));
    std::size_t at = end;
    while (at < value.size()) {
        while (at < value.size() && value[at] == ' ') ++at;
        if (at == value.size()) break;
        std::size_t stop = value.find(' ', at);
        if (stop == std::string_view::npos) stop = value.size();
        const std::string_view pair = value.substr(at, stop - at);
        const std::size_t eq = pair.find('=');
        // Only the first '=' splits, so "n=a=b" gives "a=b"; an empty value, as in "n=", is
        // accepted.
        if (eq == std::string_view::npos || eq == 0) return false;
        args.emplace_back(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1)));
        at = stop;
    }
    return !key.empty() && std::all_of(key.begin(), key.end(), keyChar);
}

std::string Strings::resolve(std::string_view value) const {
    if (value.empty() || value[0] != '@') return std::string(value);
    if (value.size() > 1 && value[1] == '@') return std::string(value.substr(1));
    std::string key;
    std::vector<std::pair<std::string, std::string>> args;
    // A malformed reference, a lone "@" included, is shown as written.
    if (!parseReference(value, key, args)) return std::string(value);
    // An argument may itself name a text: "@level.intro n=2 name=@level.2.name".
    for (auto& [name, v] : args)
        if (v.size() > 1 && v[0] == '@') v = text(std::string_view(v).substr(1));
    return fill(text(key), args);
}

std::string Strings::problemWith(std::string_view value, bool wordsNeedKeys) const {
    if (!value.empty() && value[0] == '@' && !(value.size() > 1 && value[1] == '@')) {
        std::string key;
        std::vector<std::pair<std::string, std::string>> args;
        if (!parseReference(value, key, args)) return "'" + std::string(value) + "' is not a text key (\"@key name=value ...\")";
        // hasKey() asks the English table alone, so a key found just in a translation is still
        // reported.
        if (!hasKey(key)) return "no text '" + key + "' in strings/en.json";
        for (const auto& [name, v] : args)
            if (v.size() > 1 && v[0] == '@' && !hasKey(std::string_view(v).substr(1)))
                return "no text '" + v.substr(1) + "' in strings/en.json (argument " + name + ")";
        return {};
    }
    // A "@@" literal gets here too: with wordsNeedKeys, "@@Play" is reported while "12/30" passes.
    if (wordsNeedKeys && hasWords(value))
        return "'" + std::string(value) + "' is written out: name it by a key of strings/en.json (\"@key\"), so it can be translated";
    return {};
}

}  // namespace engine
