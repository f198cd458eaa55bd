/*
 * Tests that integer preferences staged through a PreferenceStore reach the shared database file
 * when Save succeeds and not before. Each test writes through one store, then opens the same file
 * with a second SaveStore and compares what it reads there with what was staged. Between them the
 * tests cover deletion, awkward key text, names also used by the SaveStore itself, and a save that
 * runs out of room.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>

#include <limits>

#include "StoreTestSupport.h"

namespace eng {
namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string file = dir / "swish.db";
    SaveStore store;
    // A fatal failure in SetUp skips the test body, so no test here runs against a store that
    // lives in memory alone.
    void SetUp() override { ASSERT_TRUE(store.Open(file).persistent()); }
    // What a fresh process would read.
    static PreferenceStore Reopen(SaveStore& s, const std::string& path) {
        s.Open(path);
        return PreferenceStore(s);
    }
};

TEST_F(PreferenceStoreTest, SavedValuesAndDeletionsSurviveAReopenUnsavedOnesDoNot) {
    {
        PreferenceStore prefs(store);
        EXPECT_EQ(prefs.GetInt("classicMode", -3), -3);
        prefs.SetInt("classicMode", 2);
        prefs.SetInt("extreme", std::numeric_limits<int64_t>::min());
        prefs.SetInt("gone", 1);
        EXPECT_EQ(prefs.GetInt("classicMode"), 2);
        ASSERT_TRUE(prefs.Save());
        prefs.DeleteKey("gone");
        EXPECT_FALSE(prefs.HasKey("gone"));
        ASSERT_TRUE(prefs.Save());
        prefs.SetInt("classicMode", 7);  // never saved
    }
    SaveStore s2;
    PreferenceStore prefs = Reopen(s2, file);
    EXPECT_EQ(prefs.GetInt("classicMode"), 2);
    EXPECT_EQ(prefs.GetInt("extreme"), std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(prefs.HasKey("gone"));
    EXPECT_EQ(prefs.GetInt("gone", 99), 99);
}

// Keys come from outside; they must reach SQLite only as data.
TEST_F(PreferenceStoreTest, HostileKeysAreStoredAsTextAndHarmNothing) {
    const std::string keys[] = {"'; DROP TABLE preferences; --", "a\"b", "x') OR 1=1 --", "", "\xE2\x9C\x93"};
    {
        PreferenceStore prefs(store);
        int i = 0;
        // Values follow position, from 1 for keys[0] to 5 for keys[4], so a key that was cut short
        // or merged with another would show a wrong number below.
        for (auto& k : keys) prefs.SetInt(k, ++i);
        ASSERT_TRUE(prefs.Save());
        prefs.DeleteKey("x') OR 1=1 --");
        ASSERT_TRUE(prefs.Save());
    }
    SaveStore s2;
    PreferenceStore prefs = Reopen(s2, file);
    EXPECT_EQ(prefs.GetInt(keys[0]), 1);
    EXPECT_EQ(prefs.GetInt(keys[1]), 2);
    EXPECT_FALSE(prefs.HasKey(keys[2]));
    EXPECT_EQ(prefs.GetInt(keys[3]), 4);
    EXPECT_EQ(prefs.GetInt(keys[4]), 5);
}

TEST_F(PreferenceStoreTest, SharesTheFileButNotTheKeysOfTheSaveStore) {
    store.SetBool("bIsSound", false);
    ASSERT_TRUE(store.Commit());
    PreferenceStore prefs(store);
    // The SaveStore has already committed a value under this name, so a hit here would mean the
    // two key spaces overlap.
    EXPECT_FALSE(prefs.HasKey("bIsSound"));
    prefs.SetInt("bIsSound", 5);
    ASSERT_TRUE(prefs.Save());
    SaveStore s2;
    PreferenceStore again = Reopen(s2, file);
    EXPECT_EQ(s2.GetBool("bIsSound"), false);
    EXPECT_EQ(again.GetInt("bIsSound"), 5);
}

TEST_F(PreferenceStoreTest, FailedSaveKeepsChangesPendingAndTheFileAsItWas) {
    {
        PreferenceStore prefs(store);
        prefs.SetInt("a", 1);
        ASSERT_TRUE(prefs.Save());
    }
    SaveStore capped;
    capped.Open(file, SaveStoreSettings{.maxFileBytes = 1});
    PreferenceStore prefs(capped);
    prefs.SetInt("a", 2);
    // The new rows need more pages than the capped file may have. The save must fail as a whole,
    // taking the small change to "a" with it.
    for (int i = 0; i < 5000; ++i) prefs.SetInt("filler" + std::to_string(i), i);
    EXPECT_FALSE(prefs.Save().ok);
    EXPECT_TRUE(prefs.hasPendingChanges());
    EXPECT_EQ(prefs.GetInt("a"), 2);
    SaveStore s2;
    PreferenceStore onDisk = Reopen(s2, file);
    EXPECT_EQ(onDisk.GetInt("a"), 1);
    EXPECT_FALSE(onDisk.HasKey("filler0"));
}

}  // namespace
}  // namespace eng
