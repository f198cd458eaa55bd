/*
 * Covers scripted input from text to pointer and key state. The first half feeds script text or
 * files to the parser and checks that it returns either the full list of events or one error
 * naming file and line. The second half loads parsed events into a ScriptedInput system and ticks
 * a world, where events come due by time and show up in the Input system. Positions are viewport
 * fractions in the script and pixels once they reach Input.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/input/Input.h"

using namespace eng;

TEST(ScriptParse, ReadsEveryVerbWithCommentsAndBlankLines) {
    const auto r = ScriptedInput::Parse(
        "# a drag and a key\n"
        "\n"
        "1.00 press 0.70 0.40\n"
        "  1.10   move 0.5 0.7   # aim\n"
        "1.12 release 0.50 0.70\n"
        "2 key escape down\n"
        "2.5 key F11 up\n"
        "3.0 tap btn Arcade\n",
        "drag.txt");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.events.size(), 6u);
    EXPECT_EQ(r.events[0].verb, ScriptEvent::Verb::Press);
    EXPECT_DOUBLE_EQ(r.events[0].time, 1.0);
    EXPECT_EQ(r.events[0].position, Vector2(0.7f, 0.4f));
    EXPECT_EQ(r.events[0].line, 3);
    EXPECT_EQ(r.events[1].verb, ScriptEvent::Verb::Move);
    EXPECT_EQ(r.events[1].position, Vector2(0.5f, 0.7f));
    EXPECT_EQ(r.events[2].verb, ScriptEvent::Verb::Release);
    EXPECT_EQ(r.events[3].verb, ScriptEvent::Verb::Key);
    EXPECT_EQ(r.events[3].key, KeyCode::Escape);
    EXPECT_TRUE(r.events[3].keyDown);
    EXPECT_EQ(r.events[4].key, KeyCode::F11);
    EXPECT_FALSE(r.events[4].keyDown);
    EXPECT_EQ(r.events[5].verb, ScriptEvent::Verb::Tap);
    // A tap takes the rest of the line as its name, so object names may contain spaces.
    EXPECT_EQ(r.events[5].target, "btn Arcade");
    EXPECT_EQ(r.events[5].line, 8);
}

// One faulty script and the error it must give. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct BadScript {
    const char* name;
    const char* text;
    const char* expected;  // the error message must contain this
};
// Shows just the case name in the test output; GoogleTest would otherwise print the struct as
// bytes.
void PrintTo(const BadScript& b, std::ostream* os) { *os << b.name; }

class ScriptParseErrors : public ::testing::TestWithParam<BadScript> {};

// Every bad line is reported with the file name and its line number, so the
// app can exit with a message that points at it.
TEST_P(ScriptParseErrors, NameTheFileAndLine) {
    const BadScript& c = GetParam();
    const auto r = ScriptedInput::Parse(c.text, "s.txt");
    EXPECT_FALSE(r.ok());
    // No partial result: in UnknownVerb the first line is valid, yet its event is not handed out.
    EXPECT_TRUE(r.events.empty());
    // A substring match, so the message may go on after the expected part, for instance with the
    // list of verbs.
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptParseErrors,
    ::testing::Values(BadScript{"UnknownVerb", "1 press 0.1 0.1\n\n1.5 jump 0.2 0.2\n", "s.txt:3: unknown verb 'jump'"},
                      BadScript{"BadTime", "# c\nabc press 0.1 0.1\n", "s.txt:2: bad time 'abc'"},
                      BadScript{"BadNumber", "1 press 0.1 0,5\n", "s.txt:1: bad number '0,5'"},
                      BadScript{"NotANumber", "1 move nan 0.5\n", "s.txt:1: bad number 'nan'"},
                      BadScript{"NanTime", "-nan press 0.5 0.5\n", "s.txt:1: bad time '-nan'"},
                      BadScript{"InfiniteTime", "1 press 0.5 0.5\ninf release 0.5 0.5\n", "s.txt:2: bad time 'inf'"},
                      BadScript{"BomNotAtTheStart",
                                "1 press 0.5 0.5\n\xEF\xBB\xBF"
                                "2 release 0.5 0.5\n",
                                "s.txt:2: bad time"},
                      BadScript{"MissingY", "1 release 0.5\n", "s.txt:1: release needs X and Y"},
                      BadScript{"PixelsNotViewport", "1 press 640 360\n", "s.txt:1: '640' is outside the viewport"},
                      BadScript{"UnknownKey", "1 key esc down\n", "s.txt:1: unknown key name 'esc'"},
                      BadScript{"KeyWithoutDirection", "1 key space\n", "s.txt:1: key space needs down or up"},
                      BadScript{"KeyBadDirection", "1 key space pressed\n",
                                "s.txt:1: key space needs down or up, got 'pressed'"},
                      BadScript{"TimeGoesBack", "1 press 0.1 0.1\n2 move 0.2 0.2\n1.5 release 0.2 0.2\n",
                                "s.txt:3: time 1.5 goes back"},
                      BadScript{"NegativeTime", "-1 press 0.1 0.1\n", "s.txt:1: negative time"},
                      BadScript{"TapWithoutName", "1 tap   # nobody\n", "s.txt:1: tap needs an object name"},
                      BadScript{"TrailingWords", "1 press 0.1 0.1 0.3\n", "s.txt:1: unexpected '0.3'"},
                      BadScript{"OnlyATime", "1\n", "s.txt:1: missing verb"}),
    [](const ::testing::TestParamInfo<BadScript>& i) { return std::string(i.param.name); });

TEST(ScriptParse, UnreadableFileIsAnErrorNamingIt) {
    const auto r = ScriptedInput::ParseFile("/nonexistent/dir/script.txt");
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("/nonexistent/dir/script.txt"), std::string::npos) << r.error;
}

TEST(ScriptParse, ByteOrderMarkAtTheStartIsSkipped) {
    // The literal is split after the mark because the digit 1 would otherwise become part of the
    // hex escape.
    const auto r = ScriptedInput::Parse(
        "\xEF\xBB\xBF"
        "1 press 0.5 0.5\n",
        "bom.txt");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_DOUBLE_EQ(r.events[0].time, 1.0);
}

// Only a regular file of bounded size is read: a device would be read without
// end, a FIFO with no writer would block before the first frame.
TEST(ScriptParse, OnlyABoundedRegularFileIsRead) {
    // The process id keeps test runs that go on at the same time out of each other's directory;
    // mkfifo fails if the name already exists.
    const std::string dir = ::testing::TempDir() + "swish_script_kinds_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/fifo", big = dir + "/big.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Creates the file empty, as resize_file needs an existing one.
    std::ofstream(big).close();
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(big, ScriptedInput::kMaxScriptBytes + 1);  // sparse: costs no disk
    struct Case {
        std::string path, expected;
    };
    // A device, a FIFO and a directory fail on their kind, the last file on its size. If the kind
    // were not checked before opening, the FIFO case would hang instead of failing.
    for (const Case& c : {Case{"/dev/zero", "must be a regular file"}, Case{fifo, "must be a regular file"},
                          Case{dir, "must be a regular file"}, Case{big, "larger than 64 MiB"}}) {
        const auto r = ScriptedInput::ParseFile(c.path);
        EXPECT_FALSE(r.ok()) << c.path;
        EXPECT_NE(r.error.find(c.path + ": "), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    }
    std::filesystem::remove_all(dir);
}

TEST(ScriptParse, FileErrorsNameThePath) {
    const std::string path = ::testing::TempDir() + "swish_bad_script.txt";
    {
        // The inner scope closes the stream, so the text is on disk before ParseFile reads it.
        std::ofstream f(path);
        f << "0.5 press 0.5 0.5\n0.6 presss 0.5 0.5\n";
    }
    const auto r = ScriptedInput::ParseFile(path);
    // Removed before the check, so the file is gone whether the check passes or not.
    std::remove(path.c_str());
    // Compares the whole message, so a new verb or a reworded list has to be changed here too.
    EXPECT_EQ(r.error, path + ":2: unknown verb 'presss' (press, move, release, key, tap)");
}

namespace {

// A world with both systems, where a script's events pass through ScriptedInput into Input within
// the tick in which they come due.
class ScriptFixture : public ::testing::Test {
protected:
    ScriptFixture() {
        world.screen() = Screen{800, 400};
        script = &world.System<ScriptedInput>();
        input = &world.System<Input>();
    }
    void Load(const char* text) {
        auto r = ScriptedInput::Parse(text);
        // ASSERT leaves only this function, so after a parse error the calling test carries on
        // with no events set.
        ASSERT_TRUE(r.ok()) << r.error;
        script->SetEvents(std::move(r.events));
    }
    // Frames of 0.25 s: exact in binary, so frame n ends at n / 4 seconds.
    void Frame() { world.Tick(0.25f); }

    World world;
    ScriptedInput* script = nullptr;
    Input* input = nullptr;
};

}  // namespace

TEST_F(ScriptFixture, EventsArriveInTheFrameTheirTimeComesOnUnscaledTime) {
    // The frames end at 0.25, 0.5, 0.75 and 1.0. The move at 0.6 falls between two of them and
    // arrives with the frame that ends at 0.75.
    Load("0.5 press 0.25 0.75\n0.6 move 0.5 0.5\n1.0 release 0.5 0.5\n");
    // With scale 0 the scaled clock stands still, so a script read against it would never reach
    // 0.5.
    world.time().timeScale = 0;  // a paused game still reads the script
    Frame();                     // t = 0.25
    EXPECT_FALSE(input->GetMouseButton(0));
    Frame();  // t = 0.5
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    // A scripted press arrives as a touch, which in turn drives mouse button 0.
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->mousePosition(), Vector2(200, 300));  // viewport (0.25, 0.75) of 800x400
    Frame();                                               // t = 0.75
    // Viewport (0.5, 0.5) of 800 x 400 is pixel (400, 200).
    EXPECT_EQ(input->mousePosition(), Vector2(400, 200));
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Moved);
    // The release at 1.0 is still to come.
    EXPECT_FALSE(script->finished());
    Frame();  // t = 1.0
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_TRUE(script->finished());
}

TEST_F(ScriptFixture, KeysFromTheScript) {
    Load("0.25 key escape down\n0.5 key escape up\n");
    Frame();
    EXPECT_TRUE(input->GetKeyDown(KeyCode::Escape));
    Frame();
    EXPECT_TRUE(input->GetKeyUp(KeyCode::Escape));
}

TEST_F(ScriptFixture, TapPressesOnTheResolvedCentreAndReleasesNextFrame) {
    std::vector<std::string> asked;
    // The resolver turns an object name into a viewport position, or into nothing if there is no
    // such object.
    script->SetTapResolver([&](const std::string& name) -> std::optional<Vector2> {
        asked.push_back(name);
        if (name == "btnPlay") return Vector2(0.5f, 0.25f);
        return std::nullopt;
    });
    std::vector<std::string> logged;
    // The sink writes to a local vector, so it must be removed by its id before the test returns.
    const int sink = Log::AddSink([&](const LogLine& l) { logged.push_back(l.text); });
    Load("0.25 tap btnGone\n0.5 tap btnPlay\n");

    Frame();
    // The unresolved tap presses nothing and leaves one log line, and the script goes on to the
    // next event.
    EXPECT_FALSE(input->GetMouseButton(0));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("tap btnGone"), std::string::npos) << logged[0];

    Frame();
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_EQ(input->mousePosition(), Vector2(400, 100));
    // No script line asks for this release: the tap brings it one frame later, at the same point
    // (0.5 * 800, 0.25 * 400).
    Frame();
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_EQ(input->mousePosition(), Vector2(400, 100));
    Log::RemoveSink(sink);
    // Each name is looked up once, in script order; the release does not ask again.
    EXPECT_EQ(asked, (std::vector<std::string>{"btnGone", "btnPlay"}));
}

TEST_F(ScriptFixture, TapWithNoResolverIsLoggedNotACrash) {
    std::vector<std::string> logged;
    const int sink = Log::AddSink([&](const LogLine& l) { logged.push_back(l.text); });
    Load("0 tap btnAny\n");
    Frame();
    // The event at time 0 is due in the first frame. The second frame shows that the failed tap is
    // not retried, since only one line is logged.
    Frame();
    Log::RemoveSink(sink);
    EXPECT_FALSE(input->GetMouseButton(0));
    EXPECT_EQ(logged.size(), 1u);
}
