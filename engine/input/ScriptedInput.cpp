/*
 * Turns a text script of timed input lines into events and plays them into Input as the clock
 * reaches them. ParseFile checks and reads a file and hands its text to Parse, which either
 * accepts the whole script or returns one error and no events. SetEvents takes an event list and
 * rewinds playback; BeginFrame then queues whatever has come due. Playback walks the list with a
 * single index and stops at the first event still in the future, so it depends on the
 * non-decreasing times that Parse enforces.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/input/Input.h"

namespace eng {

namespace {

// Returns a view into the caller's text, so that text must outlive the result. The casts matter
// because isspace is undefined for negative values, which a plain char may hold for non-ASCII
// bytes. Trimming also drops the carriage return of a CRLF line.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Splits off the next whitespace-separated word.
std::string_view NextWord(std::string_view& rest) {
    // From "0.5 press 0.1 0.2" the first call returns "0.5" and leaves " press 0.1 0.2". Once
    // nothing is left it returns an empty word, which Parse reads as a missing field.
    rest = Trim(rest);
    size_t end = 0;
    while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// 'word' in quotes, for messages. (Built by appending: g++ 12 warns falsely
// about "'" + std::string(...).)
std::string Quote(std::string_view word) {
    std::string q;
    q.reserve(word.size() + 2);
    q += '\'';
    q.append(word);
    q += '\'';
    return q;
}

std::optional<double> ParseNumber(std::string_view word) {
    double v = 0;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (!word.empty() && *first == '+') ++first;  // from_chars takes no '+'
    auto [ptr, ec] = std::from_chars(first, last, v);
    // The whole word must be used up, so "1.5s" is refused. from_chars also accepts "inf" and
    // "nan", hence the finite check.
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

ScriptedInput::Result ScriptedInput::Parse(std::string_view text, std::string_view sourceName) {
    Result result;
    int lineNo = 0;
    double lastTime = 0;
    // Events gathered so far are dropped, so an error never comes with half a script. lineNo is
    // captured by reference and names the line being parsed at the time of the call.
    auto fail = [&](const std::string& what) {
        result.events.clear();
        result.error = std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + what;
        return result;
    };

    size_t pos = 0;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    // A last line without a newline ends at text.size(), which puts pos one past it and stops the
    // loop. For "a\nb" pos goes 0, 2, 4 against a size of 3. Empty text gives one blank line and
    // so no events.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        // The cut comes before any word is read, so a tap target cannot contain '#'.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::string_view rest = Trim(line);
        if (rest.empty()) continue;

        ScriptEvent ev;
        ev.line = lineNo;
        const std::string_view timeWord = NextWord(rest);
        const auto t = ParseNumber(timeWord);
        if (!t) return fail("bad time " + Quote(timeWord));
        if (*t < 0) return fail("negative time " + std::string(timeWord));
        // Equal times are allowed; such events keep their order in the script.
        if (*t < lastTime) return fail("time " + std::string(timeWord) + " goes back before the previous line's");
        lastTime = *t;
        ev.time = *t;

        const std::string_view verb = NextWord(rest);
        if (verb == "press" || verb == "move" || verb == "release") {
            ev.verb = verb == "press"  ? ScriptEvent::Verb::Press
                      : verb == "move" ? ScriptEvent::Verb::Move
                                       : ScriptEvent::Verb::Release;
            for (int axis = 0; axis < 2; ++axis) {
                const std::string_view word = NextWord(rest);
                if (word.empty()) return fail(std::string(verb) + " needs X and Y in viewport units");
                const auto v = ParseNumber(word);
                if (!v) return fail("bad number " + Quote(word));
                // Pixel coordinates written by mistake are the usual cause.
                if (*v < 0 || *v > 1) return fail(Quote(word) + " is outside the viewport (0..1)");
                // Positions stay in viewport units until playback, so a script does not depend on
                // the screen size.
                ev.position[axis] = static_cast<float>(*v);
            }
        } else if (verb == "key") {
            ev.verb = ScriptEvent::Verb::Key;
            const std::string_view name = NextWord(rest);
            if (name.empty()) return fail("key needs a key name and down or up");
            const auto key = KeyFromName(name);
            if (!key) return fail("unknown key name " + Quote(name));
            ev.key = *key;
            const std::string_view dir = NextWord(rest);
            if (dir == "down") ev.keyDown = true;
            else if (dir == "up") ev.keyDown = false;
            else return fail("key " + std::string(name) + " needs down or up, got " + Quote(dir));
        } else if (verb == "tap") {
            ev.verb = ScriptEvent::Verb::Tap;
            ev.target = std::string(Trim(rest));  // object names may hold spaces
            // The name took everything that was left, so rest is emptied to pass the trailing-text
            // check below.
            rest = {};
            if (ev.target.empty()) return fail("tap needs an object name");
        } else if (verb.empty()) {
            return fail("missing verb after the time");
        } else {
            return fail("unknown verb " + Quote(verb) + " (press, move, release, key, tap)");
        }
        // Shared by all verbs: "1 press 0.5 0.5 0.7" is refused here because of the extra 0.7.
        if (!Trim(rest).empty()) return fail("unexpected " + Quote(Trim(rest)) + " at the end of the line");
        result.events.push_back(std::move(ev));
    }
    return result;
}

ScriptedInput::Result ScriptedInput::ParseFile(const std::string& path) {
    Result r;
    auto fail = [&](const std::string& why) {
        r.error = path + ": " + why;
        return r;
    };
    // Non-blocking, so that a FIFO without a writer is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot read the input script: ") + std::strerror(errno));
    // Closes the descriptor on every return below, errors included.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // The open descriptor is examined, not the path, so the file checked is the same one that is
    // read.
    if (::fstat(fd, &st) != 0) return fail(std::string("cannot read the input script: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("the input script must be a regular file");
    const std::string cap = std::to_string(kMaxScriptBytes >> 20) + " MiB";
    if (static_cast<uint64_t>(st.st_size) > kMaxScriptBytes) return fail("the input script is larger than " + cap);
    // Read up to one byte past the cap, so that a file growing while read is caught too.
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    while (text.size() <= kMaxScriptBytes) {
        // At exactly the cap this asks for one more byte: end of file means the script fits, a
        // byte read means it is too large. The loop condition keeps the count above zero, so a
        // result of 0 can only mean end of file.
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, kMaxScriptBytes + 1 - text.size()));
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before it delivered data; the same read is tried
            // again.
            if (errno == EINTR) continue;
            return fail(std::string("cannot read the input script: ") + std::strerror(errno));
        }
        text.append(buf, static_cast<size_t>(n));
    }
    if (text.size() > kMaxScriptBytes) return fail("the input script is larger than " + cap);
    return Parse(text, path);
}

// The events must already be in time order. Any whose time has passed are due together at the next
// BeginFrame.
void ScriptedInput::SetEvents(std::vector<ScriptEvent> events) {
    events_ = std::move(events);
    next_ = 0;
}

void ScriptedInput::BeginFrame() {
    Input& input = world_.System<Input>();
    const double now = world_.time().unscaledTime;
    // Script times are written with a few decimals; do not let a frame that
    // ends a hair short of T (accumulated float steps) push an event a frame late.
    constexpr double kTimeSlack = 1e-6;
    // Several events may fall due in one long frame; they are queued in script order. With now at
    // 0.9999995 an event at 1.0 still runs, as the limit is 1.0000005.
    while (next_ < events_.size() && events_[next_].time <= now + kTimeSlack) {
        const ScriptEvent& ev = events_[next_++];
        const Vector2 px = input.ViewportToScreen(ev.position);
        switch (ev.verb) {
            case ScriptEvent::Verb::Press: input.Queue(InputEvent::TouchDown(px)); break;
            case ScriptEvent::Verb::Move: input.Queue(InputEvent::TouchMove(px)); break;
            case ScriptEvent::Verb::Release: input.Queue(InputEvent::TouchUp(px)); break;
            case ScriptEvent::Verb::Key:
                input.Queue(ev.keyDown ? InputEvent::KeyDown(ev.key) : InputEvent::KeyUp(ev.key));
                break;
            case ScriptEvent::Verb::Tap: {
                // The name is looked up when the tap is due, so it finds the button where it is at
                // that moment. Without a resolver every tap is skipped with the warning below.
                const std::optional<Vector2> centre = resolver_ ? resolver_(ev.target) : std::nullopt;
                if (!centre) {
                    Log::Warning("input", "script line " + std::to_string(ev.line) + ": tap " + ev.target +
                                              ": no active button of that name, tap skipped");
                    break;
                }
                const Vector2 at = input.ViewportToScreen(*centre);
                // Input never gives one finger two edges in a frame, so the
                // release lands in the frame after the press.
                input.Queue(InputEvent::TouchDown(at));
                input.Queue(InputEvent::TouchUp(at));
                break;
            }
        }
    }
}

}  // namespace eng
