/*
 * Builds the JSON text of one menu scene and gives the tests short helpers to drive it. menuScene
 * joins the strings made by the small object builders into one list, adds a MenuGlowne component
 * whose fields name those objects, and returns text that a test hands to the harness to load.
 * After that the other helpers find things by name, so an object's name ties together the scene
 * text, the component's fields and the checks in the tests. They need the scene to be loaded
 * first, and handlers run at once, without a frame passing.
 */
#pragma once
// A small menu scene: every object MenuGlowne refers to, as plain objects with just the
// components the menu touches (labels, tinted images, the rider's renderer, an audio source).
#include <string>

#include "harness/harness.h"
#include "menu/MenuGlowne.h"
#include "platform/core/registry.h"

namespace menutest {

// Prices of the fixture; each differs so a wrong price shows.
inline constexpr int kHelmet = 30, kBody = 40, kTopSpeed = 300, kTraction = 200, kEnergy = 50, kFreeTimeCost = 41, kFreeTime = 30,
                     kExtraResetCost = 33, kExtraResetAdd = 2, kLevel2 = 100, kLevel3 = 250, kLevel4 = 400, kLevel5 = 600, kReward = 50;

// The name is pasted in without escaping, so it must hold no quote or backslash. plain("Quit")
// gives {"name":"Quit","active":true}.
inline std::string plain(const std::string& name, bool active = true) {
    return R"({"name":")" + name + R"(","active":)" + (active ? "true" : "false") + "}";
}
// An empty tag leaves the field out of the object instead of writing an empty one.
inline std::string label(const std::string& name, const std::string& tag = "") {
    return R"({"name":")" + name + R"(")" + (tag.empty() ? "" : R"(,"tag":")" + tag + R"(")") + R"(,"components":[{"type":"Text"}]})";
}
inline std::string tinted(const std::string& name) { return R"({"name":")" + name + R"(","components":[{"type":"Image"}]})"; }

// `extraMenuFields` are added to (or override) the MenuGlowne fields.
inline std::string menuScene(const std::string& extraMenuFields = "", const std::string& extraObjects = "") {
    std::string objs;
    // The comma goes in front of an object, and not before the first, because JSON allows no
    // trailing comma. Extra objects pass through here too, so a caller may give several in one
    // string, already separated by commas.
    auto add = [&](const std::string& o) { objs += (objs.empty() ? "" : ",") + o; };
    for (const char* n :
         {"SelectHelmet", "SelectBody", "Pojazd1",     "Pojazd2",        "Pojazd3",       "UnlockButton", "TopSpeedUp",  "TractionUp",
          "TimeBuy",      "ResetBuy",   "Logo",        "Pasekgorny",     "Awards",        "Ranking",      "Poziomy",     "StartButon",
          "Quit",         "GetCoins",   "PartsButton", "SettingsButton", "SettingsPopup", "Muzyka",       "Level1",      "Level2",
          "Level3",       "Level4",     "Level5",      "Level2objbuy",   "Level3objbuy",  "Level4objbuy", "Level5objbuy"})
        add(plain(n));
    // These start hidden, so a test that later finds one active knows that something switched it
    // on after loading.
    for (const char* n : {"PartsShop", "TimeBuySold", "ResetuySold", "Notenoughcoin", "Notenoughcoin2", "Notenoughcoin3", "Level2obj",
                          "Level3obj", "Level4obj", "Level5obj", "Loading_Screen"})
        add(plain(n, false));
    for (const char* n : {"MuzykaOnButton", "MuzykaOffButton", "TiltOnButton", "ArrowOnButton"}) add(tinted(n));
    for (const char* n : {"Cointext", "ResetText", "LoadingText"}) add(label(n));
    // The menu field for this label is IloscPuszek, not Puszki, so it is bound by hand in the
    // field text below and not by the loop that uses one name for both sides.
    add(label("Puszki", "BoostText"));
    add(R"({"name":"Kamera","position":[0,0,0]})");
    // Texture order is slot order: slot 0 holds the body and slot 1 the helmet, and the tests read
    // the materials by those indices.
    add(R"({"name":"Rider","tag":"postac","components":[{"type":"SkinnedMeshRenderer","primitive":"capsule","textures":["body0","helmet0"]}]})");
    if (!extraObjects.empty()) add(extraObjects);

    // The prices repeat the constants at the top by hand, because a raw string can't take them in;
    // change both together. Shopcamera lies 5 units from Menucamera (3, 0, 4), which at a speed of
    // 0.5 makes ten moving frames.
    std::string f = R"("type":"MenuGlowne","HelmetCost":30,"BodyCost":40,"TopSpeedCost":300,"TractionCost":200,"Energycost":50,
        "FreeTimecost":41,"FreeTime":30,"ExtraResetcost":33,"ExtraResetadd":2,"level2cost":100,"level3cost":250,"level4cost":400,
        "level5cost":600,"coinrewarded":50,
        "textures":["helmet0","helmet1","helmet2","helmet3","helmet4","helmet5"],"Bodytextures":["body0","body1","body2","body3"],
        "bought":"bought","notenough":"notenough","speed":0.5,"Menucamera":[0,0,0],"Shopcamera":[3,0,4],"Camera":"Kamera",
        "IloscPuszek":"Puszki","zniknijguzik":"GetCoins","MuzykaSource":"Muzyka")";
    // Fields that share the name of their object, giving for example ,"Quit":"Quit". The leading
    // comma is right even on the first pass, since the text already holds the fields above. A name
    // added here also needs its object in one of the lists above.
    for (const char* n :
         {"SelectHelmet",  "SelectBody",     "Pojazd1",         "Pojazd2",      "Pojazd3",        "UnlockButton", "TopSpeedUp",
          "TractionUp",    "TimeBuy",        "TimeBuySold",     "ResetBuy",     "ResetuySold",    "ResetText",    "Cointext",
          "Notenoughcoin", "Notenoughcoin2", "Notenoughcoin3",  "PartsShop",    "Logo",           "Pasekgorny",   "Awards",
          "Ranking",       "Poziomy",        "StartButon",      "Quit",         "GetCoins",       "PartsButton",  "SettingsButton",
          "SettingsPopup", "MuzykaOnButton", "MuzykaOffButton", "TiltOnButton", "ArrowOnButton",  "Level1",       "Level2",
          "Level3",        "Level4",         "Level5",          "Level2obj",    "Level3obj",      "Level4obj",    "Level5obj",
          "Level2objbuy",  "Level3objbuy",   "Level4objbuy",    "Level5objbuy", "Loading_Screen", "LoadingText"})
        f += std::string(R"(,")") + n + R"(":")" + n + R"(")";
    // Extra fields come last. Overriding one of the fields above therefore repeats its key, and
    // works because the later value of a repeated key wins.
    if (!extraMenuFields.empty()) f += "," + extraMenuFields;
    // The audio source sits on the same object as the menu component, which is where the tests
    // count the one-shot sounds.
    const std::string menu = R"({"name":"Menu","components":[{)" + f + R"(},{"type":"AudioSource","playOnAwake":false}]})";
    return R"({"name":"Menu","objects":[)" + menu + "," + objs + "]}";
}

inline game::MenuGlowne* menuOf(testkit::Harness& h) { return h.comp<game::MenuGlowne>("Menu"); }

// Calls a handler by its registered name, as a button bound in the scene does.
inline void call(testkit::Harness& h, const std::string& handler) {
    // A failed ASSERT leaves this function and not the test that called it, so after a misspelt
    // handler the test goes on with its next line.
    const auto* t = engine::Registry::global().find("MenuGlowne");
    ASSERT_NE(t, nullptr);
    auto it = t->handlers.find(handler);
    ASSERT_NE(it, t->handlers.end()) << handler;
    it->second(*menuOf(h));
}

// A missing object reads as inactive, so false means "hidden" just when the name is spelt as in
// the scene.
inline bool active(testkit::Harness& h, const std::string& name) {
    auto* o = h.obj(name);
    return o && o->activeSelf();
}

}  // namespace menutest
