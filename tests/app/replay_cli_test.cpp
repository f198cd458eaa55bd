// Replays through the program: a run recorded (headless, or in a window at
// whatever frame rate the machine gives) re-simulates headless to the same
// final state; a damaged file is refused with its reason and exit 2.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "RunSwish.h"
#include "engine/replay/Replay.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& path) {
    const std::string s = ReadFile(path);
    return {s.begin(), s.end()};
}

void Write(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::string Data(const char* name) { return std::string(SWISH_SOURCE_DIR) + "/tests/scenes/data/" + name; }

bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// The parts of the exit state a run is judged by.
nlohmann::json Judged(const std::string& stateFile) {
    const nlohmann::json s = nlohmann::json::parse(ReadFile(stateFile));
    nlohmann::json j;
    j["scene"] = s.value("scene", "");
    for (const char* k : {"GamePlayDatas", "DataManager", "ThrowBall", "DistanceThrowBall", "court", "GameController",
                          "Shooter", "ControllerArcade", "ControllerTimeAttack", "ControllerDistance"})
        if (s.contains(k)) j[k] = s[k];
    return j;
}

struct Session {
    const char* name;
    std::string args;  // scene, seed, input
};
void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

const Session kSessions[] = {
    {"Arcade", "--scene PlayArcade --seed 3 --input " + Data("arcade_screenshot.input")},
    {"Distance", "--scene Distance --seed 5 --input " + Data("distance_throw.input")},
    {"Classic", "--scene gameArcade --seed 20261222 --input " + Data("classic_arcade.input")},
    {"TimeAttack", "--scene gameTimeAttack --seed 20261222 --input " + Data("classic_timeattack.input")},
    {"FromTheMenu", "--seed 9 --input " + Data("menu_to_arcade.input")},
};

class RecordedSession : public ::testing::TestWithParam<Session> {};

// Headless: the replay's state at exit is the run's, byte for byte.
TEST_P(RecordedSession, HeadlessRunVerifiesAndReplaysToTheSameState) {
    TempDir dir(std::string("replay-h-") + GetParam().name);
    RunResult rec = RunSwish("--headless --seconds 14 --data-dir " + (dir / "data") + " --record " + (dir / "run.rpl") +
                             " --state-out " + (dir / "run.json") + " " + GetParam().args);
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    RunResult v = RunSwish("--verify " + (dir / "run.rpl"));
    EXPECT_EQ(v.exitCode, 0) << v.output;
    EXPECT_NE(v.output.find("match"), std::string::npos) << v.output;
    RunResult rep = RunSwish("--headless --replay " + (dir / "run.rpl") + " --state-out " + (dir / "replay.json"));
    ASSERT_EQ(rep.exitCode, 0) << rep.output;
    EXPECT_EQ(ReadFile(dir / "replay.json"), ReadFile(dir / "run.json"));
    if (std::string(GetParam().name) == "TimeAttack") {
        EXPECT_GT(Judged(dir / "run.json")["ControllerTimeAttack"]["score"], 0) << "the scripted lobs score";
    }
}

// In a window the frame loop measures real time: every frame's step is
// recorded as it was, and the headless re-simulation lands on the same
// score, balls, rims and metres.
TEST_P(RecordedSession, WindowedRunAtAnUnevenFrameRateVerifiesHeadless) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    TempDir dir(std::string("replay-w-") + GetParam().name);
    RunResult rec = RunSwish("--seconds 10 --data-dir " + (dir / "data") + " --record " + (dir / "run.rpl") +
                                 " --state-out " + (dir / "run.json") + " " + GetParam().args,
                             "SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(rec.exitCode, 0) << rec.output;
    const eng::ReplayReadResult read = eng::DecodeReplay(Bytes(dir / "run.rpl"));
    ASSERT_TRUE(read.ok()) << read.detail;
    std::set<uint32_t> steps;
    float shortest = 1, longest = 0;
    for (const eng::ReplayFrame& f : read.replay->frames) {
        steps.insert(std::bit_cast<uint32_t>(f.dt));
        shortest = std::min(shortest, f.dt);
        longest = std::max(longest, f.dt);
    }
    EXPECT_GT(steps.size(), 20u) << "the window's frame times vary";
    EXPECT_GT(longest, 1.5f * shortest);

    RunResult v = RunSwish("--verify " + (dir / "run.rpl"));
    EXPECT_EQ(v.exitCode, 0) << v.output;
    RunResult rep = RunSwish("--headless --replay " + (dir / "run.rpl") + " --state-out " + (dir / "replay.json"));
    ASSERT_EQ(rep.exitCode, 0) << rep.output;
    EXPECT_EQ(Judged(dir / "replay.json"), Judged(dir / "run.json"));
}

INSTANTIATE_TEST_SUITE_P(Modes, RecordedSession, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

// One honest Arcade run, recorded once for the damage table.
const std::string& HonestRun() {
    static TempDir dir("replay-honest");
    static const std::string path = [] {
        const std::string p = dir / "run.rpl";
        RunResult r = RunSwish("--headless --seconds 10 --scene PlayArcade --seed 3 --data-dir " + (dir / "data") +
                               " --record " + p + " --input " + Data("arcade_screenshot.input"));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return p;
    }();
    return path;
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;  // writes the damaged file
    int exitCode;
    std::string says;
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

void Edit(const std::string& path, const std::function<void(std::vector<uint8_t>&)>& edit) {
    std::vector<uint8_t> b = Bytes(HonestRun());
    edit(b);
    Write(path, b);
}

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, VerifyRefusesItWithTheReason) {
    TempDir dir(std::string("replay-d-") + GetParam().name);
    const std::string path = dir / "bad.rpl";
    GetParam().make(path);
    RunResult v = RunSwish("--verify " + path);
    EXPECT_EQ(v.exitCode, GetParam().exitCode) << v.output;
    EXPECT_NE(v.output.find(GetParam().says), std::string::npos) << v.output;
    if (GetParam().exitCode == 2) {
        RunResult rep = RunSwish("--headless --replay " + path);
        EXPECT_EQ(rep.exitCode, 2) << rep.output;
        EXPECT_NE(rep.output.find(GetParam().says), std::string::npos) << rep.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFile,
    ::testing::Values(
        Damage{"Empty", [](const std::string& p) { Write(p, {}); }, 2, "truncated"},
        Damage{"RandomBytes",
               [](const std::string& p) {
                   std::mt19937 g(3);
                   std::vector<uint8_t> b(5000);
                   for (auto& x : b) x = static_cast<uint8_t>(g());
                   Write(p, b);
               },
               2, "not a replay"},
        Damage{"Huge",
               [](const std::string& p) {
                   Edit(p, [](auto&) {});
                   std::filesystem::resize_file(p, 200u << 20);  // sparse: nothing is written
               },
               2, "implausible length"},
        Damage{"Truncated", [](const std::string& p) { Edit(p, [](auto& b) { b.resize(b.size() - 20); }); }, 2,
               "truncated"},
        Damage{"ByteFlipped", [](const std::string& p) { Edit(p, [](auto& b) { b[b.size() / 2] ^= 1; }); }, 2,
               "checksum"},
        Damage{"NewerVersion", [](const std::string& p) { Edit(p, [](auto& b) { b[4] = 9; }); }, 2, "version"},
        Damage{"UnknownScene",
               [](const std::string& p) {
                   eng::Replay r = *eng::DecodeReplay(Bytes(HonestRun())).replay;
                   r.header.scene = "Nowhere";
                   Write(p, eng::EncodeReplay(r));
               },
               2, "unknown scene"},
        Damage{"MoreFramesThanItHolds",
               [](const std::string& p) {
                   eng::Replay r = *eng::DecodeReplay(Bytes(HonestRun())).replay;
                   r.frames.resize(4000000);  // more frames than an hour of play holds
                   for (auto& f : r.frames) f.dt = 0.01f;
                   Write(p, eng::EncodeReplay(r));
               },
               2, "implausible length"},
        Damage{"ClaimRaised",
               [](const std::string& p) {
                   eng::Replay r = *eng::DecodeReplay(Bytes(HonestRun())).replay;
                   for (auto& c : r.header.claims)
                       if (c.name == "arcadeScore") c.value += 1000;
                   Write(p, eng::EncodeReplay(r));
               },
               1, "mismatch: arcadeScore"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayProgram, RecordToAFileThatCannotBeWrittenStopsBeforeTheRun) {
    RunResult r = RunSwish("--headless --frames 1 --record /nonexistent/dir/run.rpl");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("--record"), std::string::npos) << r.output;
}

TEST(ReplayProgram, ReplayTakesNoInputScriptSceneOrSeed) {
    for (const std::string& extra : {"--input " + Data("arcade_screenshot.input"), std::string("--scene Main"),
                                     std::string("--seed 4"), std::string("--record /tmp/x.rpl")}) {
        RunResult r = RunSwish("--headless --replay " + HonestRun() + " " + extra);
        EXPECT_EQ(r.exitCode, 2) << extra << ": " << r.output;
    }
}

}  // namespace

namespace {

// The store's value of a key, read straight from its file.
std::string StoredText(const std::string& db, const std::string& key) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT value FROM save_values WHERE key = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

// Integers as integers (the store reads a bool or an int64 only so).
void SetStored(const std::string& db, const std::string& key, const std::string& value, bool integer = false) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "UPDATE save_values SET value = ? WHERE key = ?", -1, &st, nullptr);
    if (integer) sqlite3_bind_int64(st, 1, std::stoll(value));
    else sqlite3_bind_text(st, 1, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(h);
}

}  // namespace

// The classic modes' preferences live in a table of their own; a session
// that finds them set (inverse aim, a best to beat) replays with them.
TEST(ReplayProgram, AClassicSessionReplaysWithThePreferencesItFoundAtStart) {
    TempDir dir("replay-prefs");
    const std::string data = dir / "data";
    const std::string run = "--headless --seconds 8 --scene gameTimeAttack --seed 20261222 --data-dir " + data +
                            " --input " + Data("classic_timeattack.input");
    ASSERT_EQ(RunSwish(run).exitCode, 0);
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data/swish.db").c_str(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h, "INSERT INTO preferences(key, value) VALUES('inverseAim', 1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    RunResult second = RunSwish(run + " --record " + (dir / "second.rpl") + " --state-out " + (dir / "second.json"));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    RunResult v = RunSwish("--verify " + (dir / "second.rpl"));
    EXPECT_EQ(v.exitCode, 0) << v.output;
    RunResult rep = RunSwish("--headless --replay " + (dir / "second.rpl") + " --state-out " + (dir / "replay.json"));
    ASSERT_EQ(rep.exitCode, 0) << rep.output;
    EXPECT_EQ(ReadFile(dir / "replay.json"), ReadFile(dir / "second.json"));
}

// A run that beats the best leaves its replay beside the best; the next
// session posts the best with it and the game services take the score only
// once it re-simulates to that score. A tampered replay is rejected, named.
TEST(ReplayProgram, TheBestRunIsKeptWithTheBestAndProvesItsPost) {
    TempDir dir("replay-best");
    const std::string data = dir / "data", db = dir / "data/swish.db";
    RunResult first = RunSwish("--headless --seed 9 --seconds 16 --data-dir " + data + " --input " +
                               Data("menu_to_arcade.input"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string best = StoredText(db, "lBestScore");
    ASSERT_NE(best, "");
    ASSERT_NE(best, "0") << "the scripted run scores";
    const auto replay = eng::ReplayFromText(StoredText(db, "replayBestScore"));
    ASSERT_TRUE(replay.has_value());
    Write(dir / "best.rpl", *replay);
    RunResult v = RunSwish("--verify " + (dir / "best.rpl"));
    EXPECT_EQ(v.exitCode, 0) << v.output;
    EXPECT_NE(v.output.find("arcade score " + best + " (claimed " + best + ")"), std::string::npos) << v.output;

    // The menu of the next session signs in and posts the pending best.
    RunResult second = RunSwish("--headless --seed 9 --seconds 9 --data-dir " + data + " --record " +
                                (dir / "second.rpl"));
    EXPECT_NE(second.output.find("score " + best + " reported to 'swish.board.arcade'"), std::string::npos)
        << second.output;
    EXPECT_EQ(RunSwish("--verify " + (dir / "second.rpl")).exitCode, 0);

    // A replay changed after it was kept: the post is refused with the reason,
    // and the session that was refused still replays to its own end.
    std::vector<uint8_t> tampered = *replay;
    tampered[tampered.size() / 2] ^= 1;
    SetStored(db, "replayBestScore", eng::ReplayToText(tampered));
    SetStored(db, "bPostScore", "1", true);
    RunResult third = RunSwish("--headless --seed 9 --seconds 9 --data-dir " + data + " --record " +
                               (dir / "third.rpl"));
    EXPECT_NE(third.output.find("score " + best + " for 'swish.board.arcade' rejected: replay: checksum"),
              std::string::npos)
        << third.output;
    EXPECT_EQ(RunSwish("--verify " + (dir / "third.rpl")).exitCode, 0);
}

namespace {

// Every row of the save store, as text.
std::string StoreRows(const std::string& db) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT key, type, quote(value) FROM save_values ORDER BY key", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 3; ++c)
                out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) + "|";
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

}  // namespace

// The menu offers the kept run; watching it plays every frame in a world of
// its own and comes back to the menu, and the player's record holds exactly
// what it held (the quit's own save writes the same values again).
TEST(ReplayProgram, WatchingTheBestRunFromTheMenuShowsItToTheEndAndChangesNoRecord) {
    TempDir dir("replay-watch");
    const std::string data = dir / "data", db = dir / "data/swish.db";
    RunResult first = RunSwish("--headless --seed 9 --seconds 16 --data-dir " + data + " --input " +
                               Data("menu_to_arcade.input"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // Signed in, the pending best posted: the record as a returning player's.
    RunResult settle = RunSwish("--headless --seconds 9 --data-dir " + data);
    ASSERT_EQ(settle.exitCode, 0) << settle.output;
    const std::string before = StoreRows(db);
    ASSERT_NE(before.find("replayBestScore"), std::string::npos);

    { std::ofstream(dir / "watch.input") << "3.0 tap btnWatchBestScore\n"; }
    RunResult watch = RunSwish("--headless --seconds 6 --data-dir " + data + " --input " + (dir / "watch.input") +
                               " --state-out " + (dir / "state.json"));
    ASSERT_EQ(watch.exitCode, 0) << watch.output;
    const auto replay = eng::DecodeReplay(*eng::ReplayFromText(StoredText(db, "replayBestScore")));
    ASSERT_TRUE(replay.ok());
    const std::string frames = std::to_string(replay.replay->frames.size());
    EXPECT_NE(watch.output.find("best run watched: " + frames + " of " + frames + " frames"), std::string::npos)
        << watch.output;
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir / "state.json"))["scene"], "Main");
    EXPECT_EQ(StoreRows(db), before);
}
