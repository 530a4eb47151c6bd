/*
 * Turns a recorded round into bytes and back. encodeReplay appends each section through Writer,
 * and decodeReplay walks the same sections through Reader after checking the magic, the format and
 * the checksum. The bytes carry no field names, so both sides must handle the same fields in the
 * same order. Frame records hold only what differs from the frame before, so writer and reader
 * each carry the previous input along. readReplayFile loads a whole file within a size cap and
 * hands it to decodeReplay.
 */
#include "game/common/replay_file.h"

#include <fmt/format.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#ifndef ARENA_GAME_VERSION
// Used when the build defines no version. The text is stored in the file and compared for equality
// on reading, and it must fit in kMaxKey bytes to be read back.
#define ARENA_GAME_VERSION "dev"
#endif

namespace {

constexpr char kMagic[4] = {'A', 'R', 'P', 'L'};
constexpr std::size_t kChecksumBytes = 8;

// Limits of what a sound file can hold; anything beyond is damage, not play.
constexpr std::size_t kMaxSettings = 256;
constexpr std::size_t kMaxKey = 128;
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxNotices = 256;
constexpr std::size_t kMaxNoticeText = 65536;
constexpr float kMaxFrameTime = 0.1f;  // the world caps a frame at this
constexpr float kMaxCoordinate = 1e6f;
constexpr float kMaxKeyAxis = 2.0f;
constexpr float kMaxScreen = 65536.0f;
constexpr int kMaxPlace = 20;
constexpr int kMaxCount = 100000;

// Frame record flags.
constexpr std::uint8_t kFrameTime = 1;
// This bit is the value itself, as kEscape is; the other bits announce a field that follows in the
// record. All eight bits of the byte are taken.
constexpr std::uint8_t kHeld = 2;
constexpr std::uint8_t kPosition = 4;
constexpr std::uint8_t kKeys = 8;
constexpr std::uint8_t kEscape = 16;
constexpr std::uint8_t kScreen = 32;
constexpr std::uint8_t kNotices = 64;
constexpr std::uint8_t kRepeats = 128;

// Appends to a growing string and applies none of the limits above; those are enforced on reading,
// so a value beyond them is written but refused later.
class Writer {
  public:
    void raw(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Lowest byte first whatever the host's byte order; `bytes` may be at most 8. The value 1 in 2
    // bytes becomes 01 00.
    void fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Seven bits per byte, lowest group first, with the high bit set while more follow: 300
    // becomes AC 02.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3.
    void signedInt(std::int64_t v) {
        varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void f32(float v) { fixed(std::bit_cast<std::uint32_t>(v), 4); }
    void f64(double v) { fixed(std::bit_cast<std::uint64_t>(v), 8); }
    void vec(platform::Vec2 v) {
        f32(v.x);
        f32(v.y);
    }
    // The length goes first and counts bytes, so the text may contain zero bytes.
    void text(std::string_view s) {
        varint(s.size());
        raw(s.data(), s.size());
    }
    // Returned by reference so that encodeReplay can both checksum the bytes and move them out at
    // the end.
    std::string& bytes() { return out_; }

  private:
    std::string out_;
};

// Reads with bounds checks; the first failure sticks and names what was being read.
class Reader {
  public:
    // Keeps only a view: the bytes must outlive the reader.
    explicit Reader(std::string_view in) : in_(in) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Later failures are often just consequences of the first, so only the first reason is kept.
    void fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
    }
    bool atEnd() const { return at_ == in_.size(); }

    // Past the end it yields 0 and stays put, so callers can read on and test ok() once
    // afterwards.
    std::uint8_t u8() {
        if (at_ >= in_.size()) {
            fail(fmt::format("truncated at byte {}", at_));
            return 0;
        }
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint64_t fixed(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= std::uint64_t(u8()) << (8 * i);
        return v;
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = u8();
            if (!ok()) return 0;
            // The tenth byte lands at shift 63, where a 64-bit value has one bit left, so only 0
            // or 1 fits; anything larger, a continuation bit included, is refused.
            if (shift == 63 && b > 1) break;
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        fail(fmt::format("bad number at byte {}", at_));
        return 0;
    }
    std::int64_t signedInt() {
        const std::uint64_t z = varint();
        // Undoes the sign folding: 1 gives 0 ^ -1 = -1, and 2 gives 1 ^ 0 = 1.
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    float f32() { return std::bit_cast<float>(static_cast<std::uint32_t>(fixed(4))); }
    double f64() { return std::bit_cast<double>(fixed(8)); }
    platform::Vec2 vec() {
        const float x = f32();
        return {x, f32()};
    }
    std::string text(std::size_t limit, const char* what) {
        const std::uint64_t n = varint();
        if (!ok()) return {};
        // Tested before the copy, so a huge length neither allocates nor reads past the end. The
        // subtraction cannot wrap because `at_` never passes the size.
        if (n > limit || n > in_.size() - at_) {
            fail(fmt::format("{} of impossible length {}", what, n));
            return {};
        }
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    /// A whole number within [lo, hi].
    std::int64_t bounded(std::int64_t lo, std::int64_t hi, const char* what) {
        const std::int64_t v = signedInt();
        // The value is returned even when it is out of range; only ok() tells, so callers must not
        // act on it before checking.
        if (ok() && (v < lo || v > hi)) fail(fmt::format("impossible {} {}", what, v));
        return v;
    }
    float boundedFloat(float lo, float hi, const char* what) {
        const float v = f32();
        // Both ends are allowed; NaN and infinities are refused.
        if (ok() && !(std::isfinite(v) && v >= lo && v <= hi))
            fail(fmt::format("impossible {} {}", what, v));
        return v;
    }
    platform::Vec2 boundedVec(float lo, float hi, const char* what) {
        const float x = boundedFloat(lo, hi, what);
        return {x, boundedFloat(lo, hi, what)};
    }

  private:
    std::string_view in_;
    std::size_t at_ = 0;
    std::string error_;
};

// A text from the file, fit for a one-line message: control bytes escaped, long texts cut.
std::string printable(std::string_view s) {
    constexpr std::size_t kShown = 40;
    std::string out;
    for (std::size_t i = 0; i < s.size() && i < kShown; ++i) {
        // Unsigned, because a signed byte of 0x80 or more would compare below 0x20 and be escaped;
        // this way UTF-8 bytes pass unchanged. A newline comes out as \x0a.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out.push_back(static_cast<char>(c));
    }
    if (s.size() > kShown) out += "...";
    return out;
}

// Compares bits, not values: 0.0 and -0.0 differ and a NaN equals itself, so leaving out a "same"
// field still restores the exact input.
bool same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool same(platform::Vec2 a, platform::Vec2 b) {
    return same(a.x, b.x) && same(a.y, b.y);
}

// Writes a flag byte, then only the announced fields, in the order readFrame takes them. A frame
// in which only the pointer moved, with nothing held, takes 9 bytes: flags 4 and two floats.
void writeFrame(Writer& w, const ReplayFrame& f, const platform::InputFrame& before) {
    const platform::InputFrame& in = f.input;
    std::uint8_t flags = in.held ? kHeld : 0;
    if (!same(in.dt, before.dt)) flags |= kFrameTime;
    if (!same(in.position, before.position)) flags |= kPosition;
    if (!same(in.keyAxes, before.keyAxes)) flags |= kKeys;
    if (in.escape) flags |= kEscape;
    if (!same(in.screenSize, before.screenSize)) flags |= kScreen;
    if (!f.notices.empty()) flags |= kNotices;
    if (f.repeat > 0) flags |= kRepeats;
    w.u8(flags);
    if (flags & kFrameTime) w.f32(in.dt);
    if (flags & kPosition) w.vec(in.position);
    if (flags & kKeys) w.vec(in.keyAxes);
    if (flags & kScreen) w.vec(in.screenSize);
    if (flags & kNotices) {
        w.varint(f.notices.size());
        for (const platform::BridgeMessage& n : f.notices) {
            w.text(n.objectName);
            w.text(n.method);
            w.text(n.arg);
        }
    }
    if (flags & kRepeats) w.varint(f.repeat);
}

ReplayFrame readFrame(Reader& r, const platform::InputFrame& before) {
    ReplayFrame f;
    // Fields without a flag keep the previous frame's value; held and escape are then taken afresh
    // from the flags.
    f.input = before;
    f.input.escape = false;
    const std::uint8_t flags = r.u8();
    f.input.held = (flags & kHeld) != 0;
    f.input.escape = (flags & kEscape) != 0;
    if (flags & kFrameTime) f.input.dt = r.boundedFloat(0.0f, kMaxFrameTime, "frame time");
    if (flags & kPosition)
        f.input.position = r.boundedVec(-kMaxCoordinate, kMaxCoordinate, "pointer position");
    if (flags & kKeys) f.input.keyAxes = r.boundedVec(-kMaxKeyAxis, kMaxKeyAxis, "key axis");
    if (flags & kScreen) f.input.screenSize = r.boundedVec(1.0f, kMaxScreen, "screen size");
    if (flags & kNotices) {
        const std::uint64_t n = r.varint();
        // The writer sets this flag only when there are notices, so a count of 0 cannot come from
        // it; the same goes for the repeat count below.
        if (r.ok() && (n == 0 || n > kMaxNotices))
            r.fail(fmt::format("impossible notice count {}", n));
        for (std::uint64_t i = 0; r.ok() && i < n; ++i) {
            platform::BridgeMessage notice;
            notice.objectName = r.text(kMaxKey, "notice object");
            notice.method = r.text(kMaxKey, "notice method");
            notice.arg = r.text(kMaxNoticeText, "notice text");
            f.notices.push_back(std::move(notice));
        }
    }
    if (flags & kRepeats) {
        const std::uint64_t n = r.varint();
        // The limit also fits in 32 bits, so the cast below loses nothing from an accepted count.
        if (r.ok() && (n == 0 || n > kReplayMaxFrames))
            r.fail(fmt::format("impossible repeat count {}", n));
        f.repeat = static_cast<std::uint32_t>(n);
    }
    return f;
}

}  // namespace

std::string_view gameVersion() {
    return ARENA_GAME_VERSION;
}

std::uint64_t replayChecksum(std::string_view body) {
    std::uint64_t h = 14695981039346656037ull;
    // Unsigned, so that bytes from 0x80 up are not sign-extended before they are mixed in.
    for (unsigned char c : body)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::uint64_t Replay::frameCount() const {
    std::uint64_t n = 0;
    // Two records with repeats 0 and 59 make 1 + 60 = 61 frames. The repeat is widened first so
    // the sum is done in 64 bits.
    for (const ReplayFrame& f : frames)
        n += 1 + std::uint64_t(f.repeat);
    return n;
}

std::string encodeReplay(const Replay& replay) {
    Writer w;
    w.raw(kMagic, sizeof kMagic);
    // Fixed width right after the magic, where decodeReplay reads it before interpreting anything
    // else.
    w.fixed(kReplayFormat, 2);
    const ReplayStart& s = replay.start;
    w.text(s.gameVersion);
    w.text(s.scene);
    w.fixed(s.seed, 8);
    // The number of words is not stored; it follows from the state's type, so changing that type
    // changes the file layout.
    for (std::uint64_t v : s.random)
        w.fixed(v, 8);
    w.f64(s.clock.time);
    w.f64(s.clock.unscaledTime);
    w.varint(s.clock.frameCount);
    w.f64(s.clock.accumulator);
    w.f32(s.clock.timeScale);
    w.f32(s.clock.fixedDeltaTime);
    w.u8(static_cast<std::uint8_t>((s.pointerHeld ? 1 : 0) | (s.pointerOverUi ? 2 : 0)));
    w.u8(s.survivors);
    w.u8(s.market);
    w.varint(s.settings.size());
    for (const ReplayValue& v : s.settings) {
        w.text(v.key);
        w.u8(v.isText ? 1 : 0);
        if (v.isText)
            w.text(v.text);
        else
            w.signedInt(v.number);
    }

    w.varint(replay.frames.size());
    // The first record is coded against a default InputFrame, and decodeReplay starts from the
    // same one. Changing those defaults would change what existing files mean.
    platform::InputFrame before;
    for (const ReplayFrame& f : replay.frames) {
        writeFrame(w, f, before);
        before = f.input;
    }

    w.varint(replay.checkpoints.size());
    std::uint64_t last = 0;
    for (const ReplayCheckpoint& c : replay.checkpoints) {
        // Stores the distance from the previous checkpoint: frames 5, 9, 20 become 5, 4, 11.
        // Frames must strictly rise, as the subtraction is unsigned and the reader refuses a
        // repeated frame.
        w.varint(c.frame - last);
        w.fixed(c.hash, 8);
        last = c.frame;
    }

    const ReplayResult& r = replay.result;
    w.u8(static_cast<std::uint8_t>((r.finished ? 1 : 0) | (r.win ? 2 : 0)));
    w.signedInt(r.place);
    w.signedInt(r.gold);
    w.f64(r.seconds);
    w.signedInt(r.level);
    w.signedInt(r.kills);
    w.signedInt(r.botsEaten);
    w.fixed(r.hash, 8);

    // The sum is computed before its own bytes are appended, so it covers everything from the
    // magic to the result's hash.
    w.fixed(replayChecksum(w.bytes()), 8);
    return std::move(w.bytes());
}

bool decodeReplay(std::string_view bytes, Replay& out, std::string& error) {
    // Cleared first because frames, settings and checkpoints are appended below; a reused object
    // would otherwise keep its old ones.
    out = {};
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a replay file";
        return false;
    }
    Reader head(bytes.substr(sizeof kMagic));
    const auto format = static_cast<std::uint16_t>(head.fixed(2));
    if (!head.ok()) {
        error = "truncated in its header";
        return false;
    }
    // Judged before the checksum, so a file of another format is reported as that and not as
    // damaged.
    if (format != kReplayFormat) {
        error = fmt::format("replay format {}, this game reads format {}", format, kReplayFormat);
        return false;
    }
    // At least 4 + 2 + 8 = 14 bytes, so cutting off the checksum cannot wrap and the body still
    // holds the magic and format skipped below.
    if (bytes.size() < sizeof kMagic + 2 + kChecksumBytes) {
        error = "truncated in its header";
        return false;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
    std::uint64_t stored = 0;
    for (std::size_t i = 0; i < kChecksumBytes; ++i)
        stored |= std::uint64_t(static_cast<unsigned char>(bytes[body.size() + i])) << (8 * i);
    // A match says nothing about the values themselves, so ranges are still checked below.
    if (stored != replayChecksum(body)) {
        error = "damaged or truncated (the checksum does not match)";
        return false;
    }

    // From here on a bad value does not return at once, except for another game version: the
    // failure sticks in `r`, the loops stop on it, and it is reported at the end.
    Reader r(body.substr(sizeof kMagic + 2));
    ReplayStart& s = out.start;
    s.gameVersion = r.text(kMaxKey, "game version");
    if (r.ok() && s.gameVersion != gameVersion()) {
        error = fmt::format("recorded by game version {}, this is version {}",
                            printable(s.gameVersion), gameVersion());
        return false;
    }
    s.scene = r.text(kMaxKey, "scene name");
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (r.ok() && s.scene.rfind("Game", 0) != 0)
        r.fail("not an arena scene: " + printable(s.scene));
    s.seed = r.fixed(8);
    for (std::uint64_t& v : s.random)
        v = r.fixed(8);
    if (r.ok() && s.random == platform::Random::State{}) r.fail("impossible random state");
    s.clock.time = r.f64();
    s.clock.unscaledTime = r.f64();
    s.clock.frameCount = r.varint();
    s.clock.accumulator = r.f64();
    s.clock.timeScale = r.boundedFloat(0.0f, 100.0f, "time scale");
    s.clock.fixedDeltaTime = r.boundedFloat(1e-4f, 1.0f, "physics step");
    if (r.ok() && !(std::isfinite(s.clock.time) && s.clock.time >= 0.0 &&
                    std::isfinite(s.clock.unscaledTime) && s.clock.unscaledTime >= 0.0 &&
                    std::isfinite(s.clock.accumulator) && s.clock.accumulator >= 0.0 &&
                    s.clock.accumulator < 1.0))
        r.fail("impossible clock");
    const std::uint8_t pointer = r.u8();
    if (r.ok() && pointer > 3) r.fail("impossible pointer state");
    s.pointerHeld = pointer & 1;
    s.pointerOverUi = pointer & 2;
    s.survivors = r.u8();
    // 7 is the three ReplaySurvivor bits together; a new survivor needs a higher limit here.
    if (r.ok() && s.survivors > 7) r.fail("impossible survivor flags");
    s.market = r.u8();
    if (r.ok() && s.market > 2) r.fail("impossible market");
    const std::uint64_t settings = r.varint();
    if (r.ok() && settings > kMaxSettings) r.fail("impossible settings count");
    for (std::uint64_t i = 0; r.ok() && i < settings; ++i) {
        ReplayValue v;
        v.key = r.text(kMaxKey, "setting key");
        if (r.ok() && v.key.empty()) r.fail("empty setting key");
        const std::uint8_t kind = r.u8();
        if (r.ok() && kind > 1) r.fail("impossible setting kind");
        v.isText = kind == 1;
        if (v.isText)
            v.text = r.text(kMaxText, "setting text");
        else
            v.number = static_cast<std::int32_t>(r.bounded(INT32_MIN, INT32_MAX, "setting"));
        s.settings.push_back(std::move(v));
    }

    const std::uint64_t records = r.varint();
    if (r.ok() && (records == 0 || records > kReplayMaxFrames))
        r.fail(fmt::format("impossible frame count {}", records));
    std::uint64_t frames = 0;
    platform::InputFrame before;
    for (std::uint64_t i = 0; r.ok() && i < records; ++i) {
        ReplayFrame f = readFrame(r, before);
        frames += 1 + std::uint64_t(f.repeat);
        // Limiting the record count is not enough, since repeats multiply it: two records
        // repeating 1,500,000 times each pass singly but make 3,000,002 frames.
        if (r.ok() && frames > kReplayMaxFrames) r.fail("more frames than a replay may hold");
        before = f.input;
        out.frames.push_back(std::move(f));
    }

    const std::uint64_t checkpoints = r.varint();
    if (r.ok() && checkpoints > frames) r.fail("more checkpoints than frames");
    std::uint64_t at = 0;
    for (std::uint64_t i = 0; r.ok() && i < checkpoints; ++i) {
        const std::uint64_t delta = r.varint();
        // Keeps every checkpoint inside the round without an addition that could overflow. With 10
        // frames and `at` at 7, a delta of 2 reaches the last frame, 9, and 3 is refused. Only the
        // first delta may be 0, meaning frame 0.
        if (r.ok() && ((i > 0 && delta == 0) || delta >= frames - at))
            r.fail("checkpoint out of order");
        at += delta;
        out.checkpoints.push_back({at, r.fixed(8)});
    }

    ReplayResult& res = out.result;
    const std::uint8_t ending = r.u8();
    // 2 would be a win in a round that did not finish.
    if (r.ok() && (ending > 3 || ending == 2)) r.fail("impossible round ending");
    res.finished = ending & 1;
    res.win = ending & 2;
    res.place = static_cast<int>(r.bounded(0, kMaxPlace, "place"));
    res.gold = static_cast<int>(r.bounded(0, INT32_MAX, "payout"));
    res.seconds = r.f64();
    if (r.ok() && !(std::isfinite(res.seconds) && res.seconds >= 0.0))
        r.fail("impossible round length");
    res.level = static_cast<int>(r.bounded(0, kMaxCount, "level"));
    res.kills = static_cast<int>(r.bounded(0, kMaxCount, "kill count"));
    res.botsEaten = static_cast<int>(r.bounded(0, kMaxCount, "bots eaten"));
    res.hash = r.fixed(8);
    // Leftover bytes mean the sections did not line up with what was written.
    if (r.ok() && !r.atEnd()) r.fail("bytes after the end of the round");
    // The one check for all the reads above; `out` is emptied so that no half-read round is left
    // behind.
    if (!r.ok()) {
        error = r.error();
        out = {};
        return false;
    }
    return true;
}

bool readReplayFile(const std::string& path, Replay& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    // A replay is kilobytes; anything far larger is not one, and is not read into memory whole.
    constexpr std::streamoff kMaxFile = 256 << 20;
    f.seekg(0, std::ios::end);
    const std::streamoff size = f.tellg();
    // tellg gives -1 when the stream cannot tell its size, which the first test catches.
    if (size < 0 || size > kMaxFile) {
        error = fmt::format("{} is not a replay file (size {})", path, size);
        return false;
    }
    f.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Fails if fewer than `size` bytes arrive. An empty file gets through here and is refused by
    // decodeReplay for lacking the magic.
    if (!f.read(bytes.data(), size)) {
        error = "cannot read " + path;
        return false;
    }
    return decodeReplay(bytes, out, error);
}
