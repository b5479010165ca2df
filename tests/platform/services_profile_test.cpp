// The local profile's storage: achievements and the best score survive a reopen.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/services/local_profile.h"
#include "platform/services/profile_db.h"

TEST(ProfileDb, KeepsAchievementsAndTheBestScoreAcrossRuns) {
    const auto path = std::filesystem::temp_directory_path() / ("rowerek_profile_" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::remove(path);
    {
        engine::ProfileDb db;
        ASSERT_TRUE(db.open(path.string()));
        db.setAchievement("a1", {100.0, 0, true});
        db.submit("board", "me", 120);
        db.submit("board", "me", 80);
        EXPECT_EQ(db.best("board", "me"), 120);
    }
    engine::ProfileDb again;
    ASSERT_TRUE(again.open(path.string()));
    EXPECT_TRUE(again.achievement("a1").unlocked);
    EXPECT_FALSE(again.achievement("a2").unlocked);
    EXPECT_EQ(again.best("board", "me"), 120);
    EXPECT_FALSE(again.hasScore("board", "someone else"));
    std::filesystem::remove(path);
}

TEST(LocalPlayer, IdIsStablePerUser) {
    EXPECT_EQ(engine::localPlayerId("ala"), engine::localPlayerId("ala"));
    EXPECT_NE(engine::localPlayerId("ala"), engine::localPlayerId("ola"));
}
