/*
 * Sends each log line to stderr, to an optional file and to the registered sinks. One mutex guards
 * the shared state, and sinks run on the writing thread after it is released. The first file error
 * is held until CloseFile returns it as text.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "engine/core/Core.h"

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    int fileErrno = 0;  // the first failed write to file
    bool toStderr = true;
    int nextSink = 1;
    std::map<int, Log::Sink> sinks;
};
LogState& State() {
    static LogState s;
    return s;
}
// Per thread, so muting one thread leaves the others logging.
thread_local bool tMuted = false;
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "I";
        case LogLevel::Warning: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view tag, std::string_view text) {
    if (tMuted) return;
    LogState& s = State();
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // The views need not end in a null character, so their lengths go to printf as int
        // precisions.
        const int n = static_cast<int>(text.size());
        const int t = static_cast<int>(tag.size());
        if (s.toStderr) std::fprintf(stderr, "%s [%.*s] %.*s\n", LevelName(level), t, tag.data(), n, text.data());
        if (s.file) {
            // Cleared first so that an old errno is not blamed on this write; a failure that sets
            // none is recorded as EIO.
            errno = 0;
            const bool written = std::fprintf(s.file, "%s [%.*s] %.*s\n", LevelName(level), t, tag.data(), n,
                                              text.data()) >= 0 &&
                                 std::fflush(s.file) == 0;
            if (!written && !s.fileErrno) s.fileErrno = errno ? errno : EIO;
        }
        // Sinks are called from a copy without the lock, so a sink may itself log or add and
        // remove sinks without deadlock. One removed meanwhile by another thread can still get
        // this line.
        sinks = s.sinks;
    }
    if (!sinks.empty()) {
        LogLine line{level, std::string(tag), std::string(text)};
        for (auto& [id, sink] : sinks) sink(line);
    }
}

// Keeping the previous value lets mutes nest: the inner one's end does not unmute the outer.
Log::ThreadMute::ThreadMute() : was_(tMuted) { tMuted = true; }
Log::ThreadMute::~ThreadMute() { tMuted = was_; }

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "w");
    s.fileErrno = 0;
    return s.file != nullptr;
}

std::string Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    errno = 0;
    if (s.file && std::fclose(s.file) != 0 && !s.fileErrno) s.fileErrno = errno ? errno : EIO;
    s.file = nullptr;
    const int err = std::exchange(s.fileErrno, 0);
    return err ? std::strerror(err) : "";
}

void Log::SetStderr(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextSink++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

}  // namespace eng
