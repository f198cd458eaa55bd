/*
 * Turns a recorded session into bytes and back, and those bytes into base64 text and back.
 * WriteFrame encodes each frame as the difference from the one before, and Assemble wraps header,
 * frame count and frames in the prefix and checksum; EncodeReplay and ReplayRecorder share both.
 * DecodeReplay walks the same layout with Reader and must start from the same state as the writer,
 * a time step of 0 and the header's screen. A change to the order or width of a field therefore
 * has to be made on both sides, together with the format version.
 */
#include "engine/replay/Replay.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace eng {

const char* ToString(ReplayFault fault) {
    switch (fault) {
        case ReplayFault::None: return "none";
        case ReplayFault::NotAReplay: return "not a replay";
        case ReplayFault::Version: return "version";
        case ReplayFault::Truncated: return "truncated";
        case ReplayFault::Checksum: return "checksum";
        case ReplayFault::ImplausibleLength: return "implausible length";
        case ReplayFault::Malformed: return "malformed";
        case ReplayFault::UnknownScene: return "unknown scene";
    }
    // Reached by a value outside the enumerators. With no default case above, compilers can warn
    // when a new fault has no word.
    return "?";
}

// Passing an earlier result as h continues the hash, so hashing A and then B this way equals
// hashing them joined. Empty input returns h unchanged, and the product wraps modulo 2^64 by
// design of the hash.
uint64_t Fnv1a64(std::span<const uint8_t> bytes, uint64_t h) {
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ULL;
    return h;
}

static constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ReplayToText(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        // n input bytes give n + 1 characters, and '=' fills the group up to four. The single byte
        // 0x4D becomes the six-bit values 19 and 16, so the text is "TQ==".
        for (size_t k = 0; k < 4; ++k) out.push_back(k <= n ? kBase64[(v >> (18 - 6 * k)) & 63] : '=');
    }
    return out;
}

std::optional<std::vector<uint8_t>> ReplayFromText(std::string_view text) {
    // Text without its padding is refused here, while empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // strchr would find the terminator of the table for a zero character and yield index
            // 64, so that character is kept away from it.
            const char* at = c ? std::strchr(kBase64, c) : nullptr;
            // Padding counts only in the last two places of the last group. The shift keeps the
            // earlier bits in position, and the test on pad below refuses a character after
            // padding, as in "TQ=A".
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            if (!at || pad) return std::nullopt;
            v = (v << 6) | static_cast<uint32_t>(at - kBase64);
        }
        // Each '=' drops one byte from the end of the group: "TQ==" builds 0x4D0000 and yields
        // just 0x4D.
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

// The first entry wins when a name occurs twice, and null means there is none. The pointer refers
// into the list, so it is good only until that list changes.
static const ReplayNamed* FindNamed(const std::vector<ReplayNamed>& list, std::string_view name) {
    for (const ReplayNamed& n : list)
        if (n.name == name) return &n;
    return nullptr;
}
const ReplayNamed* ReplayHeader::FindSeed(std::string_view name) const { return FindNamed(seeds, name); }
const ReplayNamed* ReplayHeader::FindClaim(std::string_view name) const { return FindNamed(claims, name); }

double Replay::Seconds() const {
    // Summed in double, as AddFrame and DecodeReplay do, so many small float steps do not drift
    // and the totals agree.
    double s = 0;
    for (const ReplayFrame& f : frames) s += f.dt;
    return s;
}

// ---------------------------------------------------------------- writing
namespace {

constexpr uint8_t kMagic[4] = {'S', 'W', 'R', 'P'};
constexpr size_t kPrefixBytes = 12;  // magic, version, body length
constexpr size_t kChecksumBytes = 8;
// A flag says that its data follows, in the order listed here. DecodeReplay refuses other bits, so
// a new flag needs a new format version.
enum FrameFlag : uint8_t { kNewDt = 1, kNewScreen = 2, kEvents = 4 };

struct Writer {
    std::vector<uint8_t>& out;
    void U8(uint8_t v) { out.push_back(v); }
    // Writes the low byte first whatever the machine's own order: 0x0102 in four bytes is 02 01 00
    // 00.
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes AC 02.
    // The do loop makes sure that 0 still writes one byte.
    void Var(uint64_t v) {
        do {
            uint8_t b = v & 0x7f;
            v >>= 7;
            out.push_back(b | (v ? 0x80 : 0));
        } while (v);
    }
    // Zigzag maps 0, -1, 1, -2 to 0, 1, 2, 3, so small negative numbers stay short too. The left
    // shift is done unsigned, and v >> 63 is all ones for a negative number, which flips the bits.
    void SVar(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void F32(float f) { Fixed(std::bit_cast<uint32_t>(f), 4); }
    void F64(double d) { Fixed(std::bit_cast<uint64_t>(d), 8); }
    // Strings must stay within 4096 bytes, because Reader::Str refuses a longer length.
    void Str(const std::string& s) {
        Var(s.size());
        out.insert(out.end(), s.begin(), s.end());
    }
    // A list may hold at most 256 entries, the limit ReadNamed applies when reading.
    void Named(const std::vector<ReplayNamed>& list) {
        Var(list.size());
        for (const ReplayNamed& n : list) {
            Str(n.name);
            SVar(n.value);
        }
    }
    void Event(const InputEvent& e) {
        using T = InputEvent::Type;
        U8(static_cast<uint8_t>(e.type));
        switch (e.type) {
            case T::PointerDown:
            case T::PointerUp:
            case T::PointerMove:
                U8(static_cast<uint8_t>(e.source));
                F32(e.position.x);
                F32(e.position.y);
                // A touch carries its id, a mouse press or release its button, and a mouse move
                // neither, which makes it ten bytes. ReadEvent decides by the same tests, so the
                // two must change together.
                if (e.source == PointerSource::Touch) SVar(e.touchId);
                else if (e.type != T::PointerMove) U8(static_cast<uint8_t>(e.button));
                break;
            case T::KeyDown:
            case T::KeyUp: U8(static_cast<uint8_t>(e.key)); break;
            case T::FocusLost: break;
        }
    }
};

void WriteHeaderBody(Writer& w, const ReplayHeader& h) {
    w.Str(h.buildId);
    w.Str(h.scene);
    // A negative size would turn into a huge unsigned number here, which PlausibleScreen refuses
    // on reading.
    w.Var(static_cast<uint64_t>(h.width));
    w.Var(static_cast<uint64_t>(h.height));
    w.Named(h.seeds);
    w.Var(h.stored.size());
    for (const ReplayStoredValue& v : h.stored) {
        w.Str(v.key);
        // The type goes before the value because it tells the reader which encoding follows. Bool
        // and Int64 share the signed varint.
        w.U8(static_cast<uint8_t>(v.type));
        if (v.type == ReplayStoredValue::Type::Double) w.F64(v.real);
        else if (v.type == ReplayStoredValue::Type::String) w.Str(v.text);
        else w.SVar(v.integer);
    }
    w.Named(h.claims);
    w.Named(h.answers);
}

// Frame bytes relative to the previous frame's time step and screen.
void WriteFrame(Writer& w, const ReplayFrame& f, float& lastDt, int& lastW, int& lastH) {
    uint8_t flags = 0;
    // Compares bits rather than values: == would treat 0 and -0 as the same step, and the frame
    // would then replay with a different one than it was given.
    if (std::bit_cast<uint32_t>(f.dt) != std::bit_cast<uint32_t>(lastDt)) flags |= kNewDt;
    if (f.width != lastW || f.height != lastH) flags |= kNewScreen;
    if (!f.events.empty()) flags |= kEvents;
    w.U8(flags);
    if (flags & kNewDt) w.F32(f.dt);
    if (flags & kNewScreen) {
        w.Var(static_cast<uint64_t>(f.width));
        w.Var(static_cast<uint64_t>(f.height));
    }
    if (flags & kEvents) {
        w.Var(f.events.size());
        for (const InputEvent& e : f.events) w.Event(e);
    }
    // The next frame is compared with this one, so these must be updated after every frame, just
    // as DecodeReplay carries its dt, sw and sh forward.
    lastDt = f.dt;
    lastW = f.width;
    lastH = f.height;
}

// The body is built first because its length goes in front of it. The frame count also precedes
// the frames but is known last, which is why callers encode the frames into a buffer of their own.
std::vector<uint8_t> Assemble(const ReplayHeader& h, uint64_t frameCount, std::span<const uint8_t> frameBytes) {
    std::vector<uint8_t> body;
    Writer bw{body};
    WriteHeaderBody(bw, h);
    bw.Var(frameCount);
    body.insert(body.end(), frameBytes.begin(), frameBytes.end());

    std::vector<uint8_t> out;
    out.reserve(kPrefixBytes + body.size() + kChecksumBytes);
    Writer w{out};
    for (uint8_t m : kMagic) out.push_back(m);
    w.Fixed(h.version, 4);
    w.Fixed(body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
    // The hash is computed before Fixed appends anything, so it covers magic, version, length and
    // body but not itself.
    w.Fixed(Fnv1a64(out), 8);
    return out;
}

}  // namespace

std::vector<uint8_t> EncodeReplay(const Replay& replay) {
    std::vector<uint8_t> frames;
    Writer w{frames};
    float lastDt = 0;
    int lastW = replay.header.width, lastH = replay.header.height;
    for (const ReplayFrame& f : replay.frames) WriteFrame(w, f, lastDt, lastW, lastH);
    return Assemble(replay.header, replay.frames.size(), frames);
}

// ---------------------------------------------------------------- reading
namespace {

// A failure sticks: after the first short read, every later read returns zero or an empty string.
// Callers can therefore read several fields in a row and test failed once, before they use the
// values.
struct Reader {
    std::span<const uint8_t> in;
    size_t at = 0;
    bool failed = false;  // ran out of bytes or met a bad varint

    bool Has(size_t n) {
        // Written as a subtraction because at never passes the size, whereas at + n could wrap for
        // a huge n.
        if (failed || in.size() - at < n) failed = true;
        return !failed;
    }
    uint8_t U8() { return Has(1) ? in[at++] : 0; }
    uint64_t Fixed(int bytes) {
        if (!Has(static_cast<size_t>(bytes))) return 0;
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(in[at++]) << (8 * i);
        return v;
    }
    uint64_t Var() {
        uint64_t v = 0;
        // The shifts 0, 7, up to 63 allow ten bytes, enough for 64 bits.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = U8();
            if (failed) return 0;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        failed = true;  // longer than ten bytes
        return 0;
    }
    int64_t SVar() {
        const uint64_t u = Var();
        // Undoes the zigzag: the right-hand term is 0 for an even u and all ones for an odd one.
        // For u = 3 that is 1 with every bit flipped, which is -2.
        return static_cast<int64_t>((u >> 1) ^ (~(u & 1) + 1));
    }
    float F32() { return std::bit_cast<float>(static_cast<uint32_t>(Fixed(4))); }
    double F64() { return std::bit_cast<double>(Fixed(8)); }
    // Strings are names and ids: a few hundred bytes at most.
    std::string Str() {
        const uint64_t n = Var();
        // The length comes from the file, so it is capped before it is used to allocate anything.
        if (n > 4096) {
            failed = true;
            return {};
        }
        if (!Has(n)) return {};
        std::string s(reinterpret_cast<const char*>(in.data() + at), n);
        at += n;
        return s;
    }
};

ReplayReadResult Fault(ReplayFault f, std::string detail) {
    ReplayReadResult r;
    r.fault = f;
    r.detail = std::move(detail);
    return r;
}

bool ReadNamed(Reader& r, std::vector<ReplayNamed>& out) {
    const uint64_t n = r.Var();
    // Refuses an oversized count before reading entries. On false, out may already hold some of
    // them, so the caller has to drop the whole result.
    if (n > 256) return false;
    for (uint64_t i = 0; i < n && !r.failed; ++i) {
        ReplayNamed v;
        v.name = r.Str();
        v.value = r.SVar();
        out.push_back(std::move(v));
    }
    return !r.failed;
}

// One event; empty detail when good.
std::string ReadEvent(Reader& r, InputEvent& e) {
    using T = InputEvent::Type;
    const uint8_t type = r.U8();
    // The raw byte is tested before the cast so that e.type is always a real enumerator. This
    // relies on FocusLost being the last one.
    if (type > static_cast<uint8_t>(T::FocusLost)) return "unknown event type " + std::to_string(type);
    e = InputEvent{};
    e.type = static_cast<T>(type);
    switch (e.type) {
        case T::PointerDown:
        case T::PointerUp:
        case T::PointerMove: {
            const uint8_t source = r.U8();
            if (source > 1) return "unknown pointer source " + std::to_string(source);
            e.source = static_cast<PointerSource>(source);
            e.position.x = r.F32();
            e.position.y = r.F32();
            if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) return "pointer position not finite";
            if (e.source == PointerSource::Touch) e.touchId = r.SVar();
            else if (e.type != T::PointerMove) e.button = r.U8();  // Input ignores buttons it has no slot for
            break;
        }
        case T::KeyDown:
        case T::KeyUp: {
            const uint8_t key = r.U8();
            // Key 0 is refused along with values from Count upwards, so the cast below stays
            // inside KeyCode.
            if (key == 0 || key >= static_cast<uint8_t>(KeyCode::Count)) return "unknown key " + std::to_string(key);
            e.key = static_cast<KeyCode>(key);
            break;
        }
        case T::FocusLost: break;
    }
    return {};
}

// The upper bound also makes the casts to int at the call sites lossless.
bool PlausibleScreen(uint64_t w, uint64_t h) { return w >= 1 && h >= 1 && w <= 16384 && h <= 16384; }

}  // namespace

// Works inwards from the prefix to the checksum and then the fields, and each check relies on
// those before it. The replay is handed over only at the very end, so a faulty file never yields a
// partly filled one.
ReplayReadResult DecodeReplay(std::span<const uint8_t> bytes, const ReplayLimits& limits) {
    if (bytes.size() < 4)
        return Fault(ReplayFault::Truncated, std::to_string(bytes.size()) + " bytes, too short for a replay");
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return Fault(ReplayFault::NotAReplay, "no replay signature");
    if (bytes.size() > limits.maxBytes)
        return Fault(ReplayFault::ImplausibleLength,
                     std::to_string(bytes.size()) + " bytes, more than " + std::to_string(limits.maxBytes));
    Reader pre{bytes, 4};
    const uint32_t version = static_cast<uint32_t>(pre.Fixed(4));
    if (pre.failed) return Fault(ReplayFault::Truncated, "header cut short");
    // Checked before the length is read, since another version may lay out everything after this
    // field differently.
    if (version != kReplayFormatVersion)
        return Fault(ReplayFault::Version, "format version " + std::to_string(version) + ", this build reads " +
                                               std::to_string(kReplayFormatVersion));
    const uint64_t bodyLength = pre.Fixed(4);
    if (pre.failed) return Fault(ReplayFault::Truncated, "header cut short");
    // The sum is done in 64 bits, so a 32-bit body length cannot wrap it. A body of 100 bytes
    // makes a file of 120, and the size given must match exactly.
    const uint64_t whole = kPrefixBytes + bodyLength + kChecksumBytes;
    if (whole > limits.maxBytes)
        return Fault(ReplayFault::ImplausibleLength, "announces " + std::to_string(bodyLength) + " bytes");
    if (bytes.size() < whole)
        return Fault(ReplayFault::Truncated, std::to_string(bytes.size()) + " of " + std::to_string(whole) + " bytes");
    if (bytes.size() > whole)
        return Fault(ReplayFault::ImplausibleLength, std::to_string(bytes.size() - whole) + " bytes after the end");
    Reader sum{bytes, kPrefixBytes + bodyLength};
    if (sum.Fixed(8) != Fnv1a64(bytes.first(kPrefixBytes + bodyLength)))
        return Fault(ReplayFault::Checksum, "checksum does not match the contents");

    Replay replay;
    ReplayHeader& h = replay.header;
    h.version = version;
    // The span ends before the checksum, so no field can read into it, and the test after the last
    // frame can demand that every body byte was used.
    Reader r{bytes.first(kPrefixBytes + bodyLength), kPrefixBytes};
    auto malformed = [&](const std::string& what) { return Fault(ReplayFault::Malformed, what); };
    h.buildId = r.Str();
    h.scene = r.Str();
    const uint64_t w = r.Var(), hh = r.Var();
    if (r.failed) return malformed("header fields");
    if (!PlausibleScreen(w, hh)) return malformed("screen " + std::to_string(w) + "x" + std::to_string(hh));
    h.width = static_cast<int>(w);
    h.height = static_cast<int>(hh);
    if (!ReadNamed(r, h.seeds)) return malformed("seeds");
    const uint64_t stored = r.Var();
    if (stored > 256) return malformed(std::to_string(stored) + " stored values");
    for (uint64_t i = 0; i < stored && !r.failed; ++i) {
        ReplayStoredValue v;
        v.key = r.Str();
        const uint8_t type = r.U8();
        // Tested before the cast because the type decides how many bytes the value takes.
        if (type > 3) return malformed("stored value type " + std::to_string(type));
        v.type = static_cast<ReplayStoredValue::Type>(type);
        if (v.type == ReplayStoredValue::Type::Double) v.real = r.F64();
        else if (v.type == ReplayStoredValue::Type::String) v.text = r.Str();
        else v.integer = r.SVar();
        h.stored.push_back(std::move(v));
    }
    if (r.failed) return malformed("stored values");
    if (!ReadNamed(r, h.claims)) return malformed("claims");
    if (!ReadNamed(r, h.answers)) return malformed("answers");

    const uint64_t frameCount = r.Var();
    if (r.failed) return malformed("frame count");
    // Every frame is at least one byte: a count beyond the bytes left is a lie.
    if (frameCount > limits.maxFrames || frameCount > r.in.size() - r.at)
        return Fault(ReplayFault::ImplausibleLength, std::to_string(frameCount) + " frames");
    replay.frames.reserve(frameCount);
    // The same starting state as in EncodeReplay and ReplayRecorder. A first frame with step 0,
    // the header's screen and no events is a single zero byte.
    float dt = 0;
    int sw = h.width, sh = h.height;
    double seconds = 0;
    for (uint64_t i = 0; i < frameCount; ++i) {
        const std::string at = "frame " + std::to_string(i) + ": ";
        const uint8_t flags = r.U8();
        // An unknown flag would announce data of unknown length, and everything after it would be
        // read out of place.
        if (flags & ~(kNewDt | kNewScreen | kEvents)) return malformed(at + "unknown flags");
        if (flags & kNewDt) dt = r.F32();
        if (!(dt >= 0 && dt <= limits.maxFrameSeconds))  // also refuses NaN
            return malformed(at + "time step " + std::to_string(dt));
        if (flags & kNewScreen) {
            const uint64_t nw = r.Var(), nh = r.Var();
            if (!PlausibleScreen(nw, nh)) return malformed(at + "screen size");
            sw = static_cast<int>(nw);
            sh = static_cast<int>(nh);
        }
        ReplayFrame f{dt, sw, sh, {}};
        if (flags & kEvents) {
            const uint64_t n = r.Var();
            // The writer sets kEvents only when there are events, so a count of zero is refused.
            // The upper limit is tested before resize allocates.
            if (n == 0 || n > limits.maxEventsPerFrame) return malformed(at + std::to_string(n) + " events");
            f.events.resize(n);
            for (InputEvent& e : f.events) {
                const std::string bad = ReadEvent(r, e);
                if (!bad.empty()) return malformed(at + bad);
                if (r.failed) break;
            }
        }
        if (r.failed) return malformed(at + "cut short");
        seconds += dt;
        if (seconds > limits.maxSeconds)
            return Fault(ReplayFault::ImplausibleLength, "more than " + std::to_string(limits.maxSeconds) + " s");
        replay.frames.push_back(std::move(f));
    }
    if (r.at != r.in.size()) return malformed(std::to_string(r.in.size() - r.at) + " bytes after the last frame");
    ReplayReadResult ok;
    ok.replay = std::move(replay);
    return ok;
}

// ---------------------------------------------------------------- recorder
ReplayRecorder::ReplayRecorder(ReplayHeader header, ReplayLimits limits)
    : header_(std::move(header)), limits_(limits), lastWidth_(header_.width), lastHeight_(header_.height) {}

void ReplayRecorder::AddFrame(float dt, const std::vector<InputEvent>& applied, int width, int height) {
    if (stopped_) return;
    // Stops a second short of the limit, at 3600 with the defaults, so that DecodeReplay, which
    // refuses totals over maxSeconds, still accepts the file. The frame that would cross it is
    // left out, and stopped_ never resets, so the warning appears once.
    if (seconds_ + dt > limits_.maxSeconds - 1) {
        stopped_ = true;
        Log::Warning("replay", "recording stopped: the session is longer than an hour");
        return;
    }
    Writer w{frameBytes_};
    // Compares with the screen held since construction. The header's width and height must not be
    // changed through header() afterwards, or a reader would start from a different size than the
    // first frame was compared with.
    WriteFrame(w, ReplayFrame{dt, width, height, applied}, lastDt_, lastWidth_, lastHeight_);
    ++frames_;
    seconds_ += dt;
}

// Fills in a copy of the header and copies the frame bytes, so it can be called repeatedly during
// a session, and also after recording has stopped.
std::vector<uint8_t> ReplayRecorder::Finish(const std::vector<ReplayNamed>& claims,
                                            const std::vector<ReplayNamed>& answers) const {
    ReplayHeader h = header_;
    h.claims = claims;
    h.answers = answers;
    return Assemble(h, frames_, frameBytes_);
}

}  // namespace eng
