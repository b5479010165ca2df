/*
 * Builds the JSON scenes the level tests load and gives them short access to the loaded objects.
 * object() writes one entry, and scene() joins entries into a document, so a test can append its
 * own objects to the list from clockObjects() before joining. Once a scene is loaded, text(),
 * active() and setActive() look the object up by name at the call and hold no pointer between
 * calls. FakeServices registers itself with an engine on construction and then collects what the
 * code under test reports.
 */
#pragma once
// Small scene texts for the level's tests, and a stand-in for the game-services and ad clients.
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/core/object.h"
#include "platform/services/game_services.h"
#include "platform/ui/text.h"

namespace leveltest {

// {"name": ..., "components": [...]} with optional tag and active flag.
inline std::string object(const std::string& name, const std::string& components = "", const std::string& extra = "") {
    // Both arguments go in as raw JSON without escaping. The comma before extra is added here, so
    // callers pass it bare: "active":false for Bonus gives
    // {"name":"Bonus","active":false,"components":[]}.
    return R"({"name":")" + name + R"(")" + (extra.empty() ? "" : "," + extra) + R"(,"components":[)" + components + "]}";
}
inline std::string scene(const std::vector<std::string>& objects, const std::string& name = "Level") {
    std::string s = R"({"name":")" + name + R"(","objects":[)";
    for (size_t i = 0; i < objects.size(); ++i) s += (i ? "," : "") + objects[i];
    return s + "]}";
}
inline std::string label(const std::string& name) { return object(name, R"({"type":"Text"})"); }

// The objects a level clock needs, and the clock itself with extra fields.
inline std::vector<std::string> clockObjects(const std::string& timerFields) {
    // The Clock's Timer fields refer to the other entries by name, so renaming an object means
    // renaming it in both places. Bonus, EndOfTime, Stats and MonetyAnim start inactive, which
    // lets a test see them come on. timerFields lands inside the Timer component and needs no
    // leading comma.
    return {label("TimerText"),
            label("CzekpointText"),
            label("Cointext"),
            object("GameOver"),
            object("Pause"),
            object("YouWin"),
            object("Check"),
            object("CP1"),
            object("CP2"),
            object("CP3"),
            object("Bonus", "", R"("active":false)"),
            object("EndOfTime", "", R"("active":false)"),
            object("Stats", "", R"("active":false)"),
            object("MonetyAnim", "", R"("active":false)"),
            object("Clock", R"({"type":"AudioSource"},{"type":"Timer","TimerText":"TimerText","CzekpointText":"CzekpointText",)"
                            R"("Cointext":"Cointext","gameOver":"GameOver","pausePanel":"Pause","youWin":"YouWin","check":"Check",)"
                            R"("checkpoint1":"CP1","checkpoint2":"CP2","checkpoint3":"CP3","bonus":"Bonus","endoftime":"EndOfTime",)"
                            R"("yourstats":"Stats","MonetyAnim":"MonetyAnim","monety":"coin","gameover":"gameover")" +
                                (timerFields.empty() ? "" : "," + timerFields) + "}")};
}

// The component pointer is used unchecked, so the name must belong to a loaded object with a Text.
inline std::string text(testkit::Harness& h, const std::string& name) { return h.comp<engine::Text>(name)->text(); }
inline bool active(testkit::Harness& h, const std::string& name) { return h.obj(name)->activeSelf(); }
inline void setActive(testkit::Harness& h, const std::string& name, bool on) { h.obj(name)->setActive(on); }

// A game-services provider that records the achievements reported at 100 %.
class FakeServices : public engine::GameServicesClient {
public:
    explicit FakeServices(engine::Engine& e) : m_engine(e) {
        for (int n = 1; n <= 4; ++n) m_ids.achievements.push_back({"level" + std::to_string(n), "", 1});
        setActive(m_engine, this);
    }
    // The engine must still exist here. Fixtures therefore declare the harness before this object,
    // as members are destroyed in reverse order.
    ~FakeServices() override { setActive(m_engine, nullptr); }
    std::vector<std::string> achievements;
    void initialize(const engine::GameServicesClientConfig&) override {}
    void activate() override { setActive(m_engine, this); }
    void authenticate(engine::ResultCallback done) override { done(true); }
    bool authenticated() const override { return true; }
    const engine::LocalPlayer& localUser() const override { return m_player; }
    // Repeated reports of one id are all kept, so comparing the list with a single entry also
    // proves that it was reported once. The callback is not called.
    void reportProgress(const std::string& id, double percent, engine::ResultCallback) override {
        if (percent >= 100) achievements.push_back(id);
    }
    void incrementAchievement(const std::string&, int, engine::ResultCallback) override {}
    void reportScore(std::int64_t, const std::string&, engine::ResultCallback) override {}
    void showLeaderboardUI(const std::string&) override {}
    void showAchievementsUI() override {}
    const engine::GameServicesConfig& identifiers() const override { return m_ids; }

private:
    engine::Engine& m_engine;
    engine::GameServicesConfig m_ids;
    engine::LocalPlayer m_player;
};

}  // namespace leveltest
