/*
 * Exercises SaveStore against real files: typed values are staged in memory, written by Commit and
 * read back by opening the file again. The tests then damage, lock or fill up the file and check
 * both the status Open reports and what is left on disk. Most share a fixture with a temporary
 * directory and a log recorder, since the number of log lines is part of what is tested. Value
 * types and kinds of bad file are parameter tables, so a new case is one more row. The last part
 * checks how the data directory is chosen from the environment.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <regex>
#include <variant>

#include "StoreTestSupport.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::LogRecorder;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Raw SQL on a store file, to build files the store did not write.
void RawExec(const std::string& path, const std::string& sql) {
    // A failed ASSERT returns from this helper and not from the test that called it. The SQL may
    // hold several statements; sqlite3_exec runs them in order and stops at the first error.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    // On success err is still null, which sqlite3_free accepts.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Members are destroyed in reverse order, so the log sink is removed before the directory is
// deleted. The recorder listens from before the test body starts, so tests that count lines clear
// it after their own preparation.
class SaveStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string file = dir / "swish.db";
    LogRecorder log;
};

// ---------------------------------------------------------------- round trip

using Value = std::variant<bool, int64_t, double, std::string>;
// One row of the round trip table. The name becomes part of the test name, so it must be unique
// and made of letters, digits or underscores.
struct RoundTripCase {
    const char* name;
    Value value;
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the type.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class SaveStoreRoundTrip : public SaveStoreTest, public ::testing::WithParamInterface<RoundTripCase> {};

// The first store is closed at the end of its scope, so whatever the second one returns has come
// from the file and not from staged values.
TEST_P(SaveStoreRoundTrip, ValueSurvivesCommitAndReopenWithItsType) {
    const Value& v = GetParam().value;
    {
        SaveStore s;
        ASSERT_EQ(s.Open(file).status, StoreOpenStatus::Created);
        std::visit(
            [&](auto&& x) {
                using T = std::decay_t<decltype(x)>;
                // T is the exact alternative held by the variant, so a bool can't slip into the
                // integer setter through a conversion.
                if constexpr (std::is_same_v<T, bool>) s.SetBool("k", x);
                else if constexpr (std::is_same_v<T, int64_t>) s.SetInt64("k", x);
                else if constexpr (std::is_same_v<T, double>) s.SetDouble("k", x);
                else s.SetString("k", x);
            },
            v);
        ASSERT_TRUE(s.Commit());
    }
    SaveStore s;
    ASSERT_EQ(s.Open(file).status, StoreOpenStatus::Opened);
    // Relies on Value listing its alternatives in the order of the SaveValueType enumerators: an
    // int64_t has index 1 and is compared with the enumerator whose value is 1. Reordering either
    // side breaks this check.
    ASSERT_EQ(s.TypeOf("k"), static_cast<SaveValueType>(v.index()));
    if (auto* b = std::get_if<bool>(&v)) {
        EXPECT_EQ(s.GetBool("k"), *b);
    }
    if (auto* i = std::get_if<int64_t>(&v)) {
        EXPECT_EQ(s.GetInt64("k"), *i);
    }
    if (auto* d = std::get_if<double>(&v)) {
        auto got = s.GetDouble("k");
        ASSERT_TRUE(got);
        // Bit-exact, so that -0 and the smallest subnormal are told apart.
        EXPECT_EQ(std::memcmp(&*got, d, sizeof(double)), 0) << *got << " vs " << *d;
    }
    if (auto* str = std::get_if<std::string>(&v)) {
        EXPECT_EQ(s.GetString("k"), *str);
    }
}

// The rows sit at the edges of each type. The string with a NUL needs its s suffix: built from a
// plain literal it would end after the first letter, and the case would no longer test embedded
// zeros or quotes.
INSTANTIATE_TEST_SUITE_P(
    Values, SaveStoreRoundTrip,
    ::testing::Values(RoundTripCase{"BoolTrue", true}, RoundTripCase{"BoolFalse", false},
                      RoundTripCase{"Int64Max", std::numeric_limits<int64_t>::max()},
                      RoundTripCase{"Int64Min", std::numeric_limits<int64_t>::min()},
                      RoundTripCase{"Int64MinusOne", int64_t{-1}},
                      RoundTripCase{"DoubleMax", std::numeric_limits<double>::max()},
                      RoundTripCase{"DoubleSubnormal", std::numeric_limits<double>::denorm_min()},
                      RoundTripCase{"DoubleNegativeZero", -0.0},
                      RoundTripCase{"DoubleInfinity", -std::numeric_limits<double>::infinity()},
                      RoundTripCase{"StringEmpty", std::string()},
                      RoundTripCase{"StringWithNulAndQuotes", "a\0b'\"); DROP TABLE save_values;--"s},
                      RoundTripCase{"StringUtf8", std::string("\xC3\xA9t\xC3\xA9 \xF0\x9F\x8F\x80")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- staging and types

TEST_F(SaveStoreTest, FreshStoreIsWalWithFullSyncAndReopensAsOpened) {
    {
        SaveStore s;
        auto r = s.Open(file);
        EXPECT_EQ(r.status, StoreOpenStatus::Created);
        EXPECT_TRUE(r.persistent());
        EXPECT_EQ(s.journalMode(), "wal");
    }
    SaveStore s;
    EXPECT_EQ(s.Open(file).status, StoreOpenStatus::Opened);
    SaveStore rollback;
    // Turning the write-ahead log off gives SQLite's rollback journal, whose default mode reports
    // itself as "delete".
    rollback.Open(dir / "other.db", SaveStoreSettings{.writeAheadLog = false});
    EXPECT_EQ(rollback.journalMode(), "delete");
}

// Two stores are open on one file at the same time. The reader is opened again after each change
// because the test wants what the file holds at that moment, not what the reader loaded earlier.
TEST_F(SaveStoreTest, StagedValuesReachTheFileOnlyAtCommit) {
    SaveStore writer;
    writer.Open(file);
    writer.SetInt64("lBestScore", 277);
    writer.SetBool("bIsSound", false);
    EXPECT_EQ(writer.GetInt64("lBestScore"), 277) << "staged values are readable at once";
    EXPECT_TRUE(writer.hasPendingChanges());

    SaveStore reader;
    reader.Open(file);
    EXPECT_FALSE(reader.HasKey("lBestScore"));

    ASSERT_TRUE(writer.Commit());
    EXPECT_FALSE(writer.hasPendingChanges());
    reader.Open(file);
    EXPECT_EQ(reader.GetInt64("lBestScore"), 277);
    EXPECT_EQ(reader.GetBool("bIsSound"), false);

    // Closing drops what was never committed.
    writer.SetInt64("lBestScore", 999);
    // The key is already in the file as 277, so the 999 staged over it has to vanish without
    // harming the committed value.
    writer.Close();
    reader.Open(file);
    EXPECT_EQ(reader.GetInt64("lBestScore"), 277);
}

TEST_F(SaveStoreTest, KeyOfAnotherTypeReadsAbsentAndIsReportedOnce) {
    SaveStore s;
    s.Open(file);
    s.SetInt64("bIsSound", 1);
    ASSERT_TRUE(s.Commit());
    // Opening again makes the type come from the file. The log is cleared afterwards, so that the
    // count below covers the reads alone.
    s.Open(file);
    log.lines.clear();
    EXPECT_TRUE(s.HasKey("bIsSound"));
    EXPECT_EQ(s.TypeOf("bIsSound"), SaveValueType::Int64);
    EXPECT_EQ(s.GetBool("bIsSound"), std::nullopt);
    // The second identical read is deliberate: both return nothing, yet the log must hold one
    // line, not two. The read with the right type in between the checks still gets its value of 1.
    EXPECT_EQ(s.GetBool("bIsSound"), std::nullopt);
    EXPECT_EQ(s.GetInt64("bIsSound"), 1);
    auto lines = log.WithTag("save");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("bIsSound"), std::string::npos);
    // Writing the right type over it mends the key.
    s.SetBool("bIsSound", true);
    ASSERT_TRUE(s.Commit());
    s.Open(file);
    EXPECT_EQ(s.GetBool("bIsSound"), true);
}

TEST_F(SaveStoreTest, RowsWithUnreadableValuesAreSkippedAndTheRestIsRead) {
    {
        SaveStore s;
        s.Open(file);
        s.SetInt64("lBestScore", 42);
        ASSERT_TRUE(s.Commit());
    }
    // Each row is unreadable for a different reason: a bool that is neither 0 nor 1, a type name
    // the store doesn't know, and an integer column holding text. The good row written above must
    // still load, and the three bad ones give three log lines.
    RawExec(file,
            "INSERT INTO save_values VALUES('bFirstGame', 'bool', 7);"
            "INSERT INTO save_values VALUES('bIsMusic', 'colour', 1);"
            "INSERT INTO save_values VALUES('lBestMeter', 'int64', 'many');");
    SaveStore s;
    EXPECT_EQ(s.Open(file).status, StoreOpenStatus::Opened);
    EXPECT_EQ(s.GetInt64("lBestScore"), 42);
    EXPECT_FALSE(s.HasKey("bFirstGame"));
    EXPECT_FALSE(s.HasKey("bIsMusic"));
    EXPECT_FALSE(s.HasKey("lBestMeter"));
    EXPECT_EQ(log.WithTag("save").size(), 3u);
}

TEST_F(SaveStoreTest, AbandonedTransactionTakesOnlyItsOwnValuesBack) {
    SaveStore s;
    s.Open(file);
    s.SetInt64("before", 1);
    {
        // This transaction leaves its scope without Commit. The value 1 was staged and not yet
        // committed, so undoing must return to that staged 1 and not to an absent key.
        SaveTransaction tx(s);
        tx.SetInt64("before", 2).SetBool("inside", true);
    }
    EXPECT_EQ(s.GetInt64("before"), 1);
    EXPECT_FALSE(s.HasKey("inside"));
    {
        SaveTransaction tx(s);
        tx.SetBool("inside", true);
        ASSERT_TRUE(tx.Commit());
    }
    s.Open(file);
    // The 1 was never committed on its own. Finding it in the file shows that the transaction's
    // Commit also wrote what had been staged in the store before it.
    EXPECT_EQ(s.GetInt64("before"), 1);
    EXPECT_EQ(s.GetBool("inside"), true);
}

// ---------------------------------------------------------------- failed commits

TEST_F(SaveStoreTest, CommitOnFullDiskKeepsThePreviousSaveWhole) {
    {
        SaveStore s;
        s.Open(file);
        s.SetInt64("a", 1);
        s.SetInt64("b", 2);
        ASSERT_TRUE(s.Commit());
    }
    SaveStore s;
    s.Open(file, SaveStoreSettings{.maxFileBytes = 1});  // no room to grow
    // "a" and "b" sort before "z", so their updates are written before the
    // insert that runs out of room: the transaction must take them back.
    s.SetInt64("a", 10);
    s.SetInt64("b", 20);
    // At 4096 bytes a page this string alone needs about 49 pages, far more than the small file
    // has to spare.
    s.SetString("z", std::string(200000, 'x'));
    log.lines.clear();
    StoreResult r = s.Commit();
    EXPECT_FALSE(r.ok);
    // SQLite's text for this error is "database or disk is full"; looking for one word keeps the
    // test independent of the rest of the message.
    EXPECT_NE(r.message.find("full"), std::string::npos) << r.message;
    EXPECT_EQ(log.WithTag("save").size(), 1u);
    EXPECT_TRUE(s.hasPendingChanges());
    EXPECT_EQ(s.GetInt64("a"), 10) << "the game keeps playing with the in-memory values";

    // A separate store reads the file, because s still answers with its staged 10 and 20. Seeing 1
    // and 2 here proves that the updates were rolled back.
    SaveStore reader;
    ASSERT_EQ(reader.Open(file).status, StoreOpenStatus::Opened);
    EXPECT_EQ(reader.GetInt64("a"), 1);
    EXPECT_EQ(reader.GetInt64("b"), 2);
    EXPECT_FALSE(reader.HasKey("z"));

    // Once there is room again, the next commit saves everything still staged.
    s.Discard();
    s.SetInt64("a", 11);
    EXPECT_TRUE(s.Commit());
    reader.Open(file);
    EXPECT_EQ(reader.GetInt64("a"), 11);
}

// ---------------------------------------------------------------- bad files

struct BadFileCase {
    // Serves as the test name suffix, so it may hold letters, digits and underscores and must be
    // unique in the table.
    const char* name;
    // Writes a bad store at path (the helper may first write a good one).
    void (*make)(const std::string& path);
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

// The write-ahead log is off so that the committed data is in the main file itself. Callers read,
// damage or edit that one file, and pages left in a side file would escape them.
void MakeGoodStore(const std::string& path, int keys) {
    SaveStore s;
    s.Open(path, SaveStoreSettings{.writeAheadLog = false});
    for (int i = 0; i < keys; ++i) s.SetString("key" + std::to_string(i), std::string(300, char('a' + i % 26)));
    ASSERT_TRUE(s.Commit());
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// BadFileCase. Each one gets a path where no file exists yet.
const BadFileCase kBadFiles[] = {
    {"NotADatabase", [](const std::string& p) { WriteFile(p, "bFirstGame=1\nlBestScore=900\n"); }},
    {"HeaderOnly",
     [](const std::string& p) { WriteFile(p, std::string("SQLite format 3\0", 16) + std::string(84, '\x01')); }},
    {"MalformedPages",
     [](const std::string& p) {
         // 200 values of 300 bytes come to 60000 bytes, or at least 15 pages of 4096, comfortably
         // above the size asserted below.
         MakeGoodStore(p, 200);
         std::string bytes = ReadFile(p);
         ASSERT_GT(bytes.size(), 4096u * 4);
         // Scribble over the middle of the value table's pages.
         for (size_t i = 4096 * 2; i < 4096 * 3; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
         WriteFile(p, bytes);
     }},
    {"ForeignSchema",
     [](const std::string& p) {
         // The table has the name the store uses but other columns, so checking for the name would
         // not be enough to recognise it.
         RawExec(p, "CREATE TABLE save_values(name TEXT, score INTEGER); INSERT INTO save_values VALUES('x', 1);");
     }},
    {"ForeignApplication", [](const std::string& p) { RawExec(p, "PRAGMA application_id=1234; CREATE TABLE t(x);"); }},
    // Another program's database with no id of its own: its tables say whose it is.
    {"ForeignTablesNoId",
     [](const std::string& p) { RawExec(p, "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('keep me');"); }},
    {"ForeignTablesBesideOurs",
     [](const std::string& p) {
         // Starts from a good store, then clears the application id and adds a table of another
         // program. The presence of the store's own table must not be enough to claim the file.
         MakeGoodStore(p, 1);
         RawExec(p, "PRAGMA application_id=0; CREATE TABLE notes(body TEXT);");
     }},
    {"NewerSchemaVersion",
     [](const std::string& p) {
         // The contents are sound and the version number alone is changed, so the file must be
         // refused for its version.
         MakeGoodStore(p, 1);
         RawExec(p, "PRAGMA user_version=99;");
     }},
};

class SaveStoreBadFile : public SaveStoreTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SaveStoreBadFile, IsMovedAsideKeptAndNamedThenTheStoreStartsEmpty) {
    GetParam().make(file);
    // Taken after the file was spoiled, as this is the state that must be preserved. The log is
    // cleared next, because building the bad file may itself have used a SaveStore.
    const std::string original = ReadFile(file);
    log.lines.clear();

    SaveStore s;
    StoreOpenResult r = s.Open(file);
    ASSERT_EQ(r.status, StoreOpenStatus::RecoveredCorrupt) << r.message;
    // The whole path has to match: the original name, then eight digits, a hyphen and six digits.
    // Any extra suffix on this first moved file would fail.
    EXPECT_TRUE(std::regex_match(r.movedAsidePath, std::regex(".*/swish\\.db\\.corrupt-[0-9]{8}-[0-9]{6}")))
        << r.movedAsidePath;
    EXPECT_EQ(ReadFile(r.movedAsidePath), original) << "the bad file is kept byte for byte";
    auto lines = log.WithTag("save");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(r.movedAsidePath), std::string::npos) << lines[0];
    EXPECT_TRUE(s.Keys().empty());

    // The fresh store works and survives a reopen.
    s.SetInt64("lBestScore", 5);
    ASSERT_TRUE(s.Commit());
    SaveStore again;
    EXPECT_EQ(again.Open(file).status, StoreOpenStatus::Opened);
    EXPECT_EQ(again.GetInt64("lBestScore"), 5);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveStoreBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The two rounds normally fall within one second and would then get the same time stamp. The
// second round overwrites the fresh store left by the first with new garbage, so both contents
// must be found again under separate names.
TEST_F(SaveStoreTest, SecondBadFileInTheSameSecondGetsItsOwnName) {
    std::vector<std::string> aside;
    for (int i = 0; i < 2; ++i) {
        WriteFile(file, "garbage " + std::to_string(i));
        SaveStore s;
        aside.push_back(s.Open(file).movedAsidePath);
    }
    ASSERT_NE(aside[0], aside[1]);
    EXPECT_EQ(ReadFile(aside[0]), "garbage 0");
    EXPECT_EQ(ReadFile(aside[1]), "garbage 1");
}

// ---------------------------------------------------------------- cannot write

TEST_F(SaveStoreTest, DirectoryThatCannotBeCreatedGivesAWorkingMemoryStore) {
    // A regular file stands where the path needs a directory. Creating the directory then fails
    // for root too, so this test needs no change of user.
    WriteFile(dir / "notadir", "x");
    SaveStore s;
    StoreOpenResult r = s.Open(dir / "notadir/swish/swish.db");
    EXPECT_EQ(r.status, StoreOpenStatus::MemoryOnly);
    EXPECT_FALSE(s.persistent());
    EXPECT_EQ(log.WithTag("save").size(), 1u);
    s.SetInt64("lBestScore", 12);
    // Commit is tried twice to show that repeated failures add no log lines to the one written by
    // Open, while the staged 12 stays readable.
    EXPECT_FALSE(s.Commit().ok);
    EXPECT_FALSE(s.Commit().ok);
    EXPECT_EQ(s.GetInt64("lBestScore"), 12);
    EXPECT_EQ(log.WithTag("save").size(), 1u) << "said once, at open";
}

// A read-only data directory holding a good store: the record is read, kept
// in memory, and saving reports failure without touching the file. Runs in a
// child process so that, when the tests run as root, it can drop to an
// ordinary user (root writes anywhere).
TEST_F(SaveStoreTest, ReadOnlyDirectoryIsReadAndKeptInMemory) {
    {
        SaveStore s;
        s.Open(file);
        s.SetInt64("lBestScore", 300);
        ASSERT_TRUE(s.Commit());
    }
    const std::string before = ReadFile(file);
    chmod(file.c_str(), 0644);
    // Without write permission on the directory no journal or other side file can be created in
    // it. The mode also lets other users enter, which the child needs once it has given up root.
    chmod(dir.path().c_str(), 0555);
    // Each failed check leaves with its own code, from 10 to 14, so the reported exit status tells
    // which step went wrong. Dropping root can't be undone in the same process, which is why it
    // happens in the child.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(10);
            SaveStore s;
            StoreOpenResult r = s.Open(file);
            if (r.status != StoreOpenStatus::MemoryOnly) std::_Exit(11);
            if (s.GetInt64("lBestScore") != 300) std::_Exit(12);
            s.SetInt64("lBestScore", 301);
            if (s.Commit().ok) std::_Exit(13);
            if (s.GetInt64("lBestScore") != 301) std::_Exit(14);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(ReadFile(file), before);
}

// An unreadable store is not a corrupt one: it stays where it is, unchanged,
// and the run keeps its record in memory. As the test above, in a child that
// drops root.
TEST_F(SaveStoreTest, UnreadableFileIsLeftInPlaceAndTheRecordKeptInMemory) {
    {
        SaveStore s;
        s.Open(file);
        s.SetInt64("lBestScore", 180);
        ASSERT_TRUE(s.Commit());
    }
    const std::string before = ReadFile(file);
    // The directory is writable for everyone, so the child would be able to rename the file. That
    // it stays in place is then the store's decision and not a lack of permission.
    chmod(dir.path().c_str(), 0777);
    chmod(file.c_str(), 0);
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(10);
            SaveStore s;
            StoreOpenResult r = s.Open(file);
            if (r.status != StoreOpenStatus::MemoryOnly) std::_Exit(11);
            if (!r.movedAsidePath.empty()) std::_Exit(12);
            if (r.message.find("cannot be read") == std::string::npos) std::_Exit(13);
            s.SetInt64("lBestScore", 5);
            if (s.Commit().ok) std::_Exit(14);
            if (s.GetInt64("lBestScore") != 5) std::_Exit(15);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    chmod(file.c_str(), 0644);
    chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(ReadFile(file), before) << "left where it was, as it was";
    int files = 0;
    // Counts regular files, so a copy moved aside or a leftover side file would both raise the
    // number above 1.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1) << "nothing moved aside";
}

// ---------------------------------------------------------------- two writers

// A best written by another writer after this store read the file is never
// lowered by this store's save of a smaller one.
TEST_F(SaveStoreTest, GrowingValueKeepsTheLargerOfTheFileAndOurs) {
    SaveStore ours;
    ours.Open(file);
    ours.SetInt64("lBestScore", 40);
    ASSERT_TRUE(ours.Commit());
    {
        SaveStore other;
        other.Open(file);
        other.SetInt64Max("lBestScore", 180);
        ASSERT_TRUE(other.Commit());
    }
    // Staged as a maximum, 90 meets the 180 the other writer left in the file: the larger one
    // stays, and this store's own value changes from 40 to 180 at the commit.
    ours.SetInt64Max("lBestScore", 90);
    ASSERT_TRUE(ours.Commit());
    EXPECT_EQ(ours.GetInt64("lBestScore"), 180) << "read back after the merge";
    ours.SetInt64Max("lBestScore", 200);
    ASSERT_TRUE(ours.Commit());
    SaveStore check;
    check.Open(file);
    EXPECT_EQ(check.GetInt64("lBestScore"), 200);
    // A plain set still replaces (a value of another kind, a deliberate reset).
    ours.SetInt64("lBestScore", 3);
    ASSERT_TRUE(ours.Commit());
    SaveStore again;
    again.Open(file);
    EXPECT_EQ(again.GetInt64("lBestScore"), 3);
}

// ---------------------------------------------------------------- data directory

class DataDirTest : public ::testing::Test {
protected:
    // Environment variables belong to the whole process, so both are remembered here and put back
    // in TearDown; otherwise later tests would see the temporary paths. The values are copied
    // because setenv may invalidate the pointer from getenv.
    void SetUp() override {
        for (const char* v : {"XDG_DATA_HOME", "HOME"}) {
            const char* old = std::getenv(v);
            saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
    }
    void TearDown() override {
        // An empty optional means the variable was not set at all, which differs from set but
        // empty, so it is removed again instead of being given a value.
        for (auto& [k, v] : saved) v ? setenv(k.c_str(), v->c_str(), 1) : unsetenv(k.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    TempDir dir;
};

TEST_F(DataDirTest, FollowsXdgAndIgnoresRelativeValues) {
    // Neither directory exists yet. DefaultDataDir must therefore create the whole chain,
    // including .local/share in the second case, for the is_directory checks to hold.
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    EXPECT_EQ(DefaultDataDir(), dir / "xdg/swish");
    EXPECT_TRUE(fs::is_directory(dir / "xdg/swish"));

    setenv("XDG_DATA_HOME", "relative/path", 1);
    EXPECT_EQ(DefaultDataDir(), dir / "home/.local/share/swish");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultDataDir(), dir / "home/.local/share/swish");
    EXPECT_TRUE(fs::is_directory(dir / "home/.local/share/swish"));
}

}  // namespace
}  // namespace eng
