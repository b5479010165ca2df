/*
 * Keeps named values that are a number, a text, a flag or nothing, in a map sorted by key, and
 * reads them back by type.
 */
#pragma once
// Values a run reports at exit (--report): the game and the app fill it, the app writes it.
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class RunReport {
public:
    using Value = std::variant<std::monostate, double, std::string, bool>;
    void set(const std::string& key, Value v) { m_values[key] = std::move(v); }
    // Counts from 0 when the key is missing or does not hold a number, and a text or flag stored
    // there is replaced. Adding 2 and then 3 to a new key gives 5.
    void add(const std::string& key, double d) {
        auto it = m_values.find(key);
        double cur = (it != m_values.end() && std::holds_alternative<double>(it->second)) ? std::get<double>(it->second) : 0;
        m_values[key] = cur + d;
    }
    // The first number is stored even when it is negative, since a missing key has no value to
    // beat.
    void max(const std::string& key, double d) {
        auto it = m_values.find(key);
        if (it == m_values.end() || !std::holds_alternative<double>(it->second) || std::get<double>(it->second) < d) m_values[key] = d;
    }
    std::optional<double> number(const std::string& key) const {
        auto it = m_values.find(key);
        if (it == m_values.end() || !std::holds_alternative<double>(it->second)) return std::nullopt;
        return std::get<double>(it->second);
    }
    std::optional<std::string> text(const std::string& key) const {
        auto it = m_values.find(key);
        if (it == m_values.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
        return std::get<std::string>(it->second);
    }
    const std::map<std::string, Value>& values() const { return m_values; }

private:
    std::map<std::string, Value> m_values;
};

}  // namespace engine
