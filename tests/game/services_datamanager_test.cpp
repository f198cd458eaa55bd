// The player record against a real save store file.
#include <filesystem>
#include <future>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "engine/store/Store.h"
#include "game/services/DataManager.h"
#include "game/shared/GamePlayDatas.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

const char* const kKeys[] = {"bFirstGame", "bIsSound",   "bIsMusic",  "bPostScore",
                             "bPostMeter", "lBestScore", "lBestMeter"};

struct RecordFixture : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("swish-record-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file() const { return (dir / kSaveFileName).string(); }

    // A world with the store opened in dir and one record object, loaded.
    std::unique_ptr<World> MakeWorld(DataManager** out = nullptr) {
        auto w = std::make_unique<World>();
        w->System<SaveStoreService>().OpenIn(dir.string());
        auto* dm = w->CreateGameObject("DataManager")->AddComponent<DataManager>();
        dm->InitAllData();
        if (out) *out = dm;
        return w;
    }
    // What another process would read from the file right now.
    std::unique_ptr<SaveStore> ReadBack() const {
        auto s = std::make_unique<SaveStore>();
        s->Open(file());
        return s;
    }
};

TEST_F(RecordFixture, FreshStoreWritesAllSevenKeysWithDefaults) {
    DataManager* dm = nullptr;
    auto w = MakeWorld(&dm);
    EXPECT_TRUE(dm->bFirstGame);
    EXPECT_TRUE(dm->bIsSound);
    EXPECT_EQ(dm->lBestScore, 0);
    auto s = ReadBack();
    for (const char* k : kKeys) EXPECT_TRUE(s->HasKey(k)) << k;
    EXPECT_EQ(s->GetBool("bFirstGame"), true);
    EXPECT_EQ(s->GetBool("bIsMusic"), true);
    EXPECT_EQ(s->GetBool("bPostScore"), false);
    EXPECT_EQ(s->GetInt64("lBestMeter"), 0);
}

TEST_F(RecordFixture, ChangesReachTheStoreOnlyAtFocusLossPauseOrQuit) {
    DataManager* dm = nullptr;
    auto w = MakeWorld(&dm);
    w->Tick(0.02f);
    dm->lBestScore = 321;
    dm->bPostScore = true;
    EXPECT_EQ(ReadBack()->GetInt64("lBestScore"), 0);
    w->SendApplicationFocus(true);  // gaining focus does not save
    w->SendApplicationPause(false);
    EXPECT_EQ(ReadBack()->GetInt64("lBestScore"), 0);
    w->SendApplicationFocus(false);
    EXPECT_EQ(ReadBack()->GetInt64("lBestScore"), 321);
    dm->lBestMeter = 17;
    w->SendApplicationPause(true);
    EXPECT_EQ(ReadBack()->GetInt64("lBestMeter"), 17);
    dm->bIsSound = false;
    w->SendApplicationQuit();
    EXPECT_EQ(ReadBack()->GetBool("bIsSound"), false);
    EXPECT_EQ(ReadBack()->GetBool("bPostScore"), true);
}

TEST_F(RecordFixture, SecondRecordDestroysItselfAndLoadHappensOncePerRun) {
    DataManager* first = nullptr;
    auto w = MakeWorld(&first);
    first->lBestScore = 99;  // changed in play, not saved yet
    GameObject* second = w->CreateGameObject("DataManager (copy)");
    Ref<GameObject> secondRef(second);
    second->AddComponent<DataManager>();
    w->Tick(0.02f);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(DataManager::_instance.get(), first);
    first->InitAllData();  // the menu's set-up runs again
    EXPECT_EQ(first->lBestScore, 99) << "in-memory values stay authoritative";
}

TEST_F(RecordFixture, RecordSurvivesSceneLoads) {
    auto w = std::make_unique<World>();
    w->System<SaveStoreService>().OpenIn(dir.string());
    w->RegisterScene("Main", [](World& world) { world.CreateGameObject("DataManager")->AddComponent<DataManager>(); });
    w->RegisterScene("Other", [](World&) {});
    w->LoadScene("Main");
    DataManager* dm = DataManager::_instance.get();
    ASSERT_NE(dm, nullptr);
    w->LoadScene("Other");
    w->LoadScene("Main");  // brings a second copy, which goes away
    w->Tick(0.02f);
    EXPECT_EQ(DataManager::_instance.get(), dm);
    EXPECT_EQ(w->FindObjectsOfType<DataManager>().size(), 1u);
}

TEST_F(RecordFixture, ExtremeValuesRoundTrip) {
    {
        DataManager* dm = nullptr;
        auto w = MakeWorld(&dm);
        dm->lBestScore = std::numeric_limits<int64_t>::max();
        // Bests only grow (a lower one leaves the stored 0), so the low end is
        // tried on a value that may go down.
        dm->lBestMeter = std::numeric_limits<int64_t>::max() - 1;
        dm->bFirstGame = false;
        w->SendApplicationQuit();
    }
    DataManager* dm = nullptr;
    auto w = MakeWorld(&dm);
    EXPECT_EQ(dm->lBestScore, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(dm->lBestMeter, std::numeric_limits<int64_t>::max() - 1);
    EXPECT_FALSE(dm->bFirstGame);
}

// A second game on the same data directory reads the record but never writes
// it: the owner's new best survives whichever quits last. The second game
// runs on a thread of its own, as in a process of its own: the record is one
// per thread, and a second one on the owner's thread would only destroy itself.
TEST_F(RecordFixture, SecondGameOnTheDirectoryRunsInMemoryAndTheOwnersBestSurvives) {
    DataManager* owner = nullptr;
    auto first = MakeWorld(&owner);
    owner->lBestScore = 120;
    ASSERT_TRUE(owner->SaveAllData());
    std::promise<void> opened, ownerSaved;
    std::thread secondGame([&] {
        DataManager* second = nullptr;
        auto w = MakeWorld(&second);
        EXPECT_TRUE(w->System<SaveStoreService>().ownedByAnotherGame());
        EXPECT_FALSE(w->System<SaveStoreService>().store().persistent());
        EXPECT_EQ(DataManager::_instance.get(), second) << "the second game has a record of its own";
        EXPECT_EQ(second->lBestScore, 120) << "the owner's record is read";
        opened.set_value();
        ownerSaved.get_future().wait();
        second->lBestScore = 150;
        second->bIsSound = false;
        w->SendApplicationQuit();  // quits last
    });
    opened.get_future().wait();
    owner->lBestScore = 180;
    const bool saved = owner->SaveAllData();
    ownerSaved.set_value();
    secondGame.join();
    ASSERT_TRUE(saved);
    EXPECT_EQ(ReadBack()->GetInt64("lBestScore"), 180);
    EXPECT_EQ(ReadBack()->GetBool("bIsSound"), true);
    first.reset();
    // The lock went with the owner: the next game owns the directory.
    auto next = MakeWorld();
    EXPECT_FALSE(next->System<SaveStoreService>().ownedByAnotherGame());
    EXPECT_TRUE(next->System<SaveStoreService>().store().persistent());
}

// Where another writer can still reach the file, a save keeps the larger best.
TEST_F(RecordFixture, SaveKeepsABestWrittenMeanwhileAndTakesItUp) {
    DataManager* dm = nullptr;
    auto w = MakeWorld(&dm);
    {
        SaveStore other;
        other.Open(file());
        other.SetInt64("lBestMeter", 64);
        ASSERT_TRUE(other.Commit());
    }
    dm->lBestMeter = 27;
    dm->lBestScore = 900;
    ASSERT_TRUE(dm->SaveAllData());
    EXPECT_EQ(dm->lBestMeter, 64);
    EXPECT_EQ(ReadBack()->GetInt64("lBestMeter"), 64);
    EXPECT_EQ(ReadBack()->GetInt64("lBestScore"), 900);
}

TEST_F(RecordFixture, WrongTypeUnderAKeyFallsBackToItsDefaultAndKeepsTheRest) {
    {
        SaveStore s;
        s.Open(file());
        s.SetString("lBestScore", "not a number");
        s.SetInt64("lBestMeter", 42);
        s.SetInt64("bIsSound", 7);
        ASSERT_TRUE(s.Commit());
    }
    DataManager* dm = nullptr;
    auto w = MakeWorld(&dm);
    EXPECT_EQ(dm->lBestScore, 0);
    EXPECT_TRUE(dm->bIsSound);
    EXPECT_EQ(dm->lBestMeter, 42) << "the good values survive";
    EXPECT_EQ(ReadBack()->GetInt64("lBestScore"), 0) << "the damaged value is replaced by its default";
}

TEST_F(RecordFixture, CorruptFileKeepsAReadableRecordAndTheBadFile) {
    {
        std::FILE* f = std::fopen(file().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is not a database at all, just some bytes of garbage................", f);
        std::fclose(f);
    }
    DataManager* dm = nullptr;
    auto w = MakeWorld(&dm);
    EXPECT_EQ(dm->lBestScore, 0);
    EXPECT_TRUE(dm->bIsSound);
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("corrupt") != std::string::npos) ++kept;
    EXPECT_EQ(kept, 1) << "the unreadable file is moved aside, not deleted";
}

TEST_F(RecordFixture, MusicSwitchFollowsTheRecord) {
    DataManager* dm = nullptr;
    auto w = MakeWorld(&dm);
    dm->bIsMusic = false;
    DataManager::ApplyMusicSwitch();
    EXPECT_FALSE(GamePlayDatas::b_Music);
    dm->bIsMusic = true;
    DataManager::ApplyMusicSwitch();
    EXPECT_TRUE(GamePlayDatas::b_Music);
}

}  // namespace

// The one rule both boards post a best by: a count below the best changes
// nothing, an equal one posts again without raising, a higher one raises;
// the other board is never touched.
TEST_F(RecordFixture, PostBestTakesEqualOrHigherCountsOfItsOwnBoardOnly) {
    struct Case {
        int64_t count;
        bool raised, posted;
        int64_t best;
    };
    const Case cases[] = {{4, false, false, 5}, {5, false, true, 5}, {6, true, true, 6}};
    for (const DataManager::Board board : {DataManager::Board::Score, DataManager::Board::Meter}) {
        for (const Case& c : cases) {
            DataManager* dm = nullptr;
            auto w = MakeWorld(&dm);
            dm->lBestScore = dm->lBestMeter = 5;
            const bool score = board == DataManager::Board::Score;
            const std::string where = (score ? "score " : "meter ") + std::to_string(c.count);
            EXPECT_EQ(dm->PostBest(board, c.count), c.raised) << where;
            EXPECT_EQ(score ? dm->lBestScore : dm->lBestMeter, c.best) << where;
            EXPECT_EQ(score ? dm->bPostScore : dm->bPostMeter, c.posted) << where;
            EXPECT_EQ(score ? dm->lBestMeter : dm->lBestScore, 5) << where;
            EXPECT_FALSE(score ? dm->bPostMeter : dm->bPostScore) << where;
        }
    }
}
