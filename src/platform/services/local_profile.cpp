/*
 * Keeps the local player, achievements and scores in a ProfileDb and shows them on a service card.
 * Class-level calls go through a provider pointer stored per engine, which activate() sets and the
 * destructor clears. initialize() reads the identifiers and opens the database, so it has to run
 * before results can reach the file. Progress and scores are recorded whether or not the player is
 * signed in; sign-in decides what the callbacks report. onFrame delivers pending sign-in results
 * and refreshes the open screen.
 */
#include "platform/services/local_profile.h"
#include "platform/core/strings.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/save_file.h"
#include "platform/ui/text.h"

namespace engine {

namespace {
const char* kObjectName = "GameServices";
// The provider an engine's game activated.
struct ActiveGameServices {
    // Held as an engine service, so each engine has its own provider.
    GameServicesClient* client = nullptr;
};
}  // namespace

GameServicesClient* GameServicesClient::active(Engine& e) {
    const ActiveGameServices* a = e.findService<ActiveGameServices>();
    return a ? a->client : nullptr;
}

// Setup runs only while nothing is active; later calls return the activated client directly.
GameServicesClient* GameServicesClient::activeOrDefault(Engine& e) {
    if (GameServicesClient* c = active(e)) return c;
    GameServicesClient& c = gameServicesClient(e);
    c.initialize(GameServicesClientConfig::defaults());
    c.activate();
    return &c;
}
void GameServicesClient::setActive(Engine& e, GameServicesClient* c) { e.service<ActiveGameServices>().client = c; }

// The object is looked up by name and kept across loads, so a new scene finds the same profile
// with its open database.
GameServicesClient& gameServicesClient(Engine& e) {
    if (SceneObject* o = e.findAny(kObjectName))
        if (auto* p = o->getComponent<LocalProfile>()) return *p;
    SceneObject* o = e.createObject(kObjectName);
    o->keepAcrossLoads();
    return *o->addComponent<LocalProfile>();
}

// Level 1 maps to entry 0. With three achievements configured, level 4 gives an empty id instead
// of reading past the list.
std::string levelAchievementId(Engine& e, int level) {
    const auto* c = GameServicesClient::activeOrDefault(e);
    if (!c || level < 1 || level > 4) return {};
    const auto& a = c->identifiers().achievements;
    return static_cast<size_t>(level) <= a.size() ? a[static_cast<size_t>(level) - 1].id : std::string();
}

void unlockLevelAchievement(Engine& e, int level) {
    const std::string id = levelAchievementId(e, level);
    if (id.empty()) return;
    // Reporting 100 percent again for an unlocked achievement changes nothing in its record, so
    // winning a level twice is fine.
    if (auto* c = GameServicesClient::activeOrDefault(e)) c->reportProgress(id, 100.0, [](bool) {});
}

// The first variable wins even when it is set but empty, which leaves the player without a name
// and makes sign-in fail. USER and LOGNAME are skipped when empty, and the password database comes
// last.
std::string systemUserName() {
    if (const char* n = std::getenv("ROWEREK_PLAYER_NAME")) return n;
    for (const char* var : {"USER", "LOGNAME"})
        if (const char* n = std::getenv(var); n && *n) return n;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
    return {};
}

// Scores are stored under this id, so a change to the hashed text or the arithmetic would separate
// players from their earlier scores. The user number keeps accounts with equal names apart.
std::string localPlayerId(const std::string& userName) {
    // FNV-1a: the same user on the same machine keeps the same id across runs.
    std::uint64_t h = 1469598103934665603ull;
    const std::string s = userName + ":" + std::to_string(getuid());
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // The prefix, 16 hex digits and the terminator take 23 bytes.
    char buf[32];
    std::snprintf(buf, sizeof buf, "local-%016llx", static_cast<unsigned long long>(h));
    return buf;
}

LocalProfile::LocalProfile() = default;

// Without this, class-level calls would reach a destroyed client. Another client that has since
// been activated is left in place.
LocalProfile::~LocalProfile() {
    if (handleTable() && active(engine()) == this) setActive(engine(), nullptr);
}

void LocalProfile::initialize(const GameServicesClientConfig&) {
    if (!m_configRead) {
        m_configRead = true;
        m_ids = loadServicesConfig(engine().config().dataDir).games;
    }
    m_initialized = true;
    openDatabase();
}

void LocalProfile::activate() { setActive(engine(), this); }

// Runs once, even when it finds no save, so the SaveFile system must be in place before the first
// initialize().
void LocalProfile::openDatabase() {
    if (m_dbTried) return;
    m_dbTried = true;
    const SaveFile* save = engine().system<SaveFile>();
    // No save at all (tests, a save that has nowhere to live): the profile is memory alone.
    if (!save || save->path().empty()) return;
    // The profile lives in the save's own directory, so moving the save path moves it too.
    const std::string path = (std::filesystem::path(save->path()).parent_path() / kFileName).string();
    if (save->readOnly()) {
        m_db.open(path, ProfileDb::Mode::ReadOnly);
        logWarn(
            "achievements and scores: the save is in use by another instance of rowerek; playing them from memory, "
            "nothing will be saved to " +
            path);
        return;
    }
    std::string err;
    if (m_db.open(path, ProfileDb::Mode::ReadWrite, &err)) return;
    // What the file holds still shows, even when it cannot take more.
    m_db.open(path, ProfileDb::Mode::ReadOnly);
    logWarn("achievements and scores: cannot write " + path + " (" + err + "); playing them from memory");
}

void LocalProfile::resolvePlayer() {
    m_player = LocalPlayer{};
    m_player.userName = systemUserName();
    if (!m_player.userName.empty()) m_player.id = localPlayerId(m_player.userName);
}

// The outcome is settled here, but the callback waits for onFrame, so callers never get it from
// inside their own call.
void LocalProfile::authenticate(ResultCallback done) {
    resolvePlayer();
    m_authenticated = !m_player.userName.empty();
    m_pendingAuth.push_back(std::move(done));
}

void LocalProfile::reportProgress(const std::string& id, double percent, ResultCallback done) {
    // A configuration short of an identifier hands over an empty one: nothing to record it under.
    if (id.empty()) {
        // The empty id is refused before the database is touched; the callback is optional
        // throughout.
        if (done) done(false);
        return;
    }
    ProfileDb::Achievement a = m_db.achievement(id);
    // Progress never goes down: with 40 stored, a report of 25 keeps 40, and 250 is cut to 100 and
    // unlocks. NaN and infinite values are ignored.
    if (std::isfinite(percent)) a.percent = std::max(a.percent, std::min(percent, 100.0));
    if (a.percent >= 100.0) a.unlocked = true;
    m_db.setAchievement(id, a);
    // False here means not signed in; the progress has been handed to the database either way.
    if (done) done(m_authenticated);
}

void LocalProfile::incrementAchievement(const std::string& id, int steps, ResultCallback done) {
    if (id.empty()) {
        if (done) done(false);
        return;
    }
    // An id that is not in the configuration counts as a single step, so its first increment
    // unlocks it.
    int total = 1;
    for (const auto& info : m_ids.achievements)
        if (info.id == id) total = info.steps;
    ProfileDb::Achievement a = m_db.achievement(id);
    // Steps past the total change nothing, and stopping there keeps a huge increment from overflowing.
    a.steps = static_cast<int>(std::min<std::int64_t>(total, std::int64_t{a.steps} + std::max(0, steps)));
    a.percent = std::max(a.percent, std::min(100.0, 100.0 * a.steps / total));
    if (a.steps >= total) a.unlocked = true;
    m_db.setAchievement(id, a);
    if (done) done(m_authenticated);
}

void LocalProfile::reportScore(std::int64_t score, const std::string& board, ResultCallback done) {
    if (board.empty()) {
        if (done) done(false);
        return;
    }
    // Finds the player's id without signing in, so a score made before authenticate() is still
    // filed under that player.
    if (m_player.id.empty()) resolvePlayer();
    // The fallback key "local" must match the one screenLines() looks up, or the score would not
    // be shown.
    m_db.submit(board, m_player.id.empty() ? "local" : m_player.id, score);
    if (done) done(m_authenticated);
}

void LocalProfile::showLeaderboardUI(const std::string& board) {
    m_screenBoard = board;
    openScreen(Screen::Leaderboard);
}

void LocalProfile::showAchievementsUI() { openScreen(Screen::Achievements); }

// An open card is reused when switching screens; only m_screen changes, and onFrame replaces the
// text.
void LocalProfile::openScreen(Screen s) {
    m_screen = s;
    if (!m_card) {
        const int lines = std::max<int>(3, static_cast<int>(m_ids.achievements.size()));
        m_card = buildServiceCard(engine(), "ServicesScreen", *this,
                                  [](Component& self) { static_cast<LocalProfile&>(self).closeScreen(); }, lines, {0.1f, 0.42f, 0.22f, 1});
        if (m_card.buttonLabel) m_card.buttonLabel->setText(strings().text("common.close"));
    }
}

void LocalProfile::closeScreen() {
    // Cleared along with the card, because onFrame rebuilds a missing card for as long as a screen
    // is set.
    m_screen = Screen::None;
    destroyServiceCard(m_card);
}

// The first entry is the heading. The leaderboard holds just the local player's best score, hence
// the fixed rank of 1.
std::vector<std::string> LocalProfile::screenLines() const {
    std::vector<std::string> out;
    if (m_screen == Screen::Achievements) {
        out.push_back(strings().text("services.achievements"));
        for (const auto& a : m_ids.achievements)
            out.push_back((m_db.achievement(a.id).unlocked ? "[x]  " : "[  ]  ") + strings().resolve(a.title));
    } else if (m_screen == Screen::Leaderboard) {
        // The configured title is used only for the configured board; other ids get the general
        // heading.
        out.push_back(m_screenBoard == m_ids.leaderboardId && !m_ids.leaderboardTitle.empty() ? strings().resolve(m_ids.leaderboardTitle)
                                                                                              : strings().text("services.leaderboard"));
        const std::string player = m_player.id.empty() ? "local" : m_player.id;
        const std::string name = m_player.userName.empty() ? strings().text("services.you") : m_player.userName;
        if (m_db.hasScore(m_screenBoard, player)) out.push_back("1.   " + name + "   " + std::to_string(m_db.best(m_screenBoard, player)));
        else out.push_back(strings().text("services.no_score"));
        out.push_back(m_authenticated ? strings().format("services.signed_in", {{"name", name}})
                                      : strings().text("services.not_signed_in"));
    }
    return out;
}

void LocalProfile::onFrame() {
    m_db.drainLog();
    if (!m_pendingAuth.empty()) {
        // Taken out of the member first, since a callback may call authenticate() again and grow
        // the list during the loop; that new request is answered next frame.
        auto pending = std::move(m_pendingAuth);
        m_pendingAuth.clear();
        for (auto& cb : pending)
            if (cb) cb(m_authenticated);
    }
    if (m_screen == Screen::None) return;
    // A scene switch under an open screen takes its card with it; put it back.
    if (!m_card) openScreen(m_screen);
    const auto lines = screenLines();
    // Rows beyond the current text are blanked, so nothing remains from a longer screen shown
    // before on the same card.
    for (size_t i = 0; i < m_card.lines.size(); ++i) setCardLine(m_card, i, i < lines.size() ? lines[i] : std::string());
}

}  // namespace engine
