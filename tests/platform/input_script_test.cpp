// --script files: what replays, and the message each kind of broken entry gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/input.h"
#include "platform/input/script.h"

using namespace engine;

// The entry for 0.5 s stands first in the list yet must play last. An entry "key" without "down"
// is a press.
TEST(InputScript, EntriesReplayInTimeOrder) {
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.loadText(R"([{"t":0.5,"key":"w","down":false},{"t":0.1,"key":"w"},
        {"t":0.2,"pointer":[10,20],"button":0,"down":true},{"t":0.3,"axis":"Horizontal","value":0.5}])",
                           &err))
        << err;
    Input in;
    // Plays what is due by 0.25 s, the key at 0.1 and the button at 0.2; the axis at 0.3 waits.
    s.apply(0.25, in, {});
    EXPECT_TRUE(in.key("w"));
    EXPECT_TRUE(in.mouseButton(0));
    // An entry due exactly at the given time is played, so the release at 0.5 s counts.
    s.apply(0.5, in, {});
    EXPECT_FALSE(in.key("w"));
    EXPECT_FLOAT_EQ(in.axisRaw("Horizontal"), 0.5f);
    EXPECT_TRUE(s.finished());
}

// Each of these once threw out of the loader (a crash of the game) or went unchecked.
TEST(InputScript, BrokenEntriesAreRefusedWithTheEntryAndWhy) {
    struct Case {
        std::string text, expect;
    };
    // Entries are numbered from 1 in the messages. 4294967296 is 2 to the 32nd, which would wrap
    // to button 0 in 32 bits; 1e300 fits a double but not a float; 3e400 fits neither, so the JSON
    // parser itself refuses it.
    const std::vector<Case> cases = {
        {R"([{"t":1,"key":"w","down":"yes"}])", "entry 1: \"down\" must be true or false"},
        {R"([{"t":1,"key":"w"},{"t":2,"touch":0,"pos":[1,2],"down":1}])", "entry 2: \"down\" must be true or false"},
        {R"([{"t":1,"pointer":[1,2],"button":"left"}])", "entry 1: \"button\" must be a mouse button number"},
        {R"([{"t":1,"pointer":[1,2],"button":4294967296}])", "entry 1: \"button\" must be a mouse button number"},
        {R"([{"t":1,"touch":-1,"pos":[1,2]}])", "entry 1: \"touch\" must be a finger number"},
        {R"([{"t":1e300,"key":"w"}])", "entry 1: \"t\" must be from 0 to 86400 seconds"},
        {R"([{"t":1,"axis":"Horizontal","value":1e300}])", "entry 1: an axis \"value\" must be a finite number"},
        {R"([{"t":1,"tilt":[0,1e300,0]}])", "entry 1: \"tilt\" must be [x, y, z]"},
        {std::string(20, '[') + std::string(20, ']'), "nested deeper than 16 levels"},
        {R"({"t":1})", "expected a list of timed input entries"},
        {R"([{"t":1,)", "bad JSON"},
        {R"([{"t":3e400,"key":"w"}])", "bad JSON"},
    };
    for (const auto& c : cases) {
        InputScript s;
        std::string err;
        EXPECT_FALSE(s.loadText(c.text, &err)) << c.text;
        EXPECT_NE(err.find(c.expect), std::string::npos) << "wanted '" << c.expect << "' in: " << err;
    }
}

TEST(InputScript, AFileIsReadOnlyUpToItsLimit) {
    InputScript s;
    std::string err;
    // This device never ends, so the loader has to stop by counting what it reads rather than wait
    // for the end of the file.
    EXPECT_FALSE(s.loadFile("/dev/zero", &err));
    EXPECT_EQ(err, "/dev/zero: the script is larger than 4 MiB");
    EXPECT_FALSE(s.loadFile("/nonexistent/script.json", &err));
    EXPECT_EQ(err, "/nonexistent/script.json: cannot read the script");
}

// Every input the fuzzer ever crashed the script loader with.
TEST(InputScript, FuzzRegressionsAreRefusedOrReplay) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(ROWEREK_DATA_DIR) / ".." / "tests" / "fuzz" / "regressions" / "script";
    int files = 0;
    for (const auto& f : fs::directory_iterator(dir)) {
        InputScript s;
        std::string err;
        // Either outcome is accepted: a script that loads is replayed to its end, and one that is
        // refused must say why.
        if (s.loadFile(f.path().string(), &err)) {
            Input in;
            s.apply(s.endTime(), in, [](const std::string&, bool) { return true; });
        } else {
            EXPECT_FALSE(err.empty()) << f.path();
        }
        ++files;
    }
    // An empty folder would otherwise pass without trying anything.
    EXPECT_GT(files, 0);
}

// A flow across scene loads: "until" holds what follows until a screen shows (or hides), and
// what follows keeps its spacing from it.
TEST(InputScript, UntilHoldsTheRestAndShiftsItByTheWait) {
    InputScript s;
    std::string err;
    ASSERT_TRUE(s.loadText(R"([{"t":1,"until":"WinPanel"},{"t":1.5,"key":"return"},
        {"t":2,"until":"WinPanel","shown":false},{"t":2.5,"stick":[-1,0.75]}])",
                           &err))
        << err;
    Input in;
    bool shown = false;
    // Captures shown by reference, so the test opens and closes the panel between calls by setting
    // the variable.
    auto isShown = [&](const std::string& n) { return n == "WinPanel" && shown; };
    s.apply(10, in, {}, isShown);
    EXPECT_FALSE(in.key("return")) << "held behind the wait";
    shown = true;
    s.apply(12, in, {}, isShown);  // the panel shows 11 s late: the key comes at 12.5
    EXPECT_FALSE(in.key("return"));
    s.apply(12.5, in, {}, isShown);
    EXPECT_TRUE(in.key("return"));
    // The second wait, written for 2 s, is due at 13 s after the 11 s shift, and holds the stick
    // while the panel still shows.
    s.apply(20, in, {}, isShown);
    EXPECT_FLOAT_EQ(in.deviceAxis("Horizontal"), 0) << "waits for the panel to go";
    shown = false;
    // The panel is gone at 21 s, which ends a wait written for 2 s, so the shift grows to 19 s and
    // the stick written for 2.5 s comes at 21.5 s.
    s.apply(21, in, {}, isShown);
    s.apply(21.5, in, {}, isShown);
    EXPECT_FLOAT_EQ(in.deviceAxis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(in.deviceAxis("Vertical"), 0.75f);
    // Each wait that ended is listed in order, with "!" before the name when it waited for the
    // screen to hide.
    EXPECT_EQ(s.reached(), (std::vector<std::string>{"WinPanel", "!WinPanel"}));
    EXPECT_TRUE(s.finished());
}

TEST(InputScript, BrokenStickAndUntilEntriesAreRefused) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(s.loadText(R"([{"t":1,"stick":[2,0]}])", &err));
    EXPECT_EQ(err, "entry 1: \"stick\" must be [x, y], each from -1 to 1");
    // A number is not taken for a truth value, so 1 is refused where true is meant.
    EXPECT_FALSE(s.loadText(R"([{"t":1,"until":"X","shown":1}])", &err));
    EXPECT_EQ(err, "entry 1: \"shown\" must be true or false");
}
