#pragma once
// Achievements and leaderboard scores of the local profile. Served from memory; written through
// to SQLite tables of their own when a database file is given (the save's, so one file holds the
// whole profile). Writes are rare (a level won, a leaderboard opened), so they go straight to
// the file.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct sqlite3;

namespace engine {

class ProfileDb {
public:
    ProfileDb() = default;
    ~ProfileDb();
    ProfileDb(const ProfileDb&) = delete;
    ProfileDb& operator=(const ProfileDb&) = delete;

    // Opens (creating the tables) and loads; false leaves the profile in memory only.
    bool open(const std::string& path, std::string* error = nullptr);
    bool persistent() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }

    struct Achievement {
        double percent = 0;
        int steps = 0;
        bool unlocked = false;
    };
    Achievement achievement(const std::string& id) const;
    void setAchievement(const std::string& id, const Achievement& a);

    // The best score of a player on a board (0 when none was ever submitted).
    std::int64_t best(const std::string& board, const std::string& player) const;
    bool hasScore(const std::string& board, const std::string& player) const;
    // Keeps the higher of the stored and the submitted score.
    void submit(const std::string& board, const std::string& player, std::int64_t score);

private:
    void exec(const char* sql);
    sqlite3* m_db = nullptr;
    std::string m_path;
    std::map<std::string, Achievement> m_achievements;
    std::map<std::pair<std::string, std::string>, std::int64_t> m_scores;
};

}  // namespace engine
