#pragma once
// Achievements and leaderboard scores of the local profile. Served from memory; with a file
// opened for writing, every change also goes to SQLite tables of their own, committed by a
// thread of the profile's so that a busy or slow disk never holds up a frame.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class ProfileDb {
public:
    enum class Mode {
        ReadWrite,  // load the file (made when missing) and keep it up to date
        ReadOnly,   // load what the file holds; every change stays in memory
    };

    ProfileDb();
    // Waits for the writes already handed over, so nothing won at exit is lost.
    ~ProfileDb();
    ProfileDb(const ProfileDb&) = delete;
    ProfileDb& operator=(const ProfileDb&) = delete;

    // Loads the file into memory. ReadWrite: false (with the reason) leaves the profile in
    // memory only; a damaged file is kept aside and a fresh one started. ReadOnly: a missing
    // file is an empty profile, not a failure.
    bool open(const std::string& path, Mode mode, std::string* error = nullptr);
    bool persistent() const;  // changes reach the file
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

    // Returns once every change made so far has been tried on the file.
    void flush();
    // Writes out the writer's log lines; call on the game thread.
    void drainLog();

    struct Writer;

private:
    std::string m_path;
    std::map<std::string, Achievement> m_achievements;
    std::map<std::pair<std::string, std::string>, std::int64_t> m_scores;
    std::unique_ptr<Writer> m_writer;
};

}  // namespace engine
