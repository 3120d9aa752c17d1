/*
 * Writes a Replay as JSON text closed by a checksum line, and reads it back with types and ranges
 * checked. Writing refuses non-finite numbers, builds the body, appends the checksum and hands the
 * text to AtomicFile. Reading tests the first bytes, the checksum line and the checksum before it
 * parses the JSON; then Reader fills a new Replay section by section. The caller's Replay changes
 * only when all of this has succeeded. Body and Reader have to agree on member names, element
 * order and the words for kinds and types.
 */
#include "platform/replay/ReplayFile.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"

using json = nlohmann::json;

namespace {

constexpr const char* kChecksumKey = "\"checksum\": \"";
constexpr size_t kMaxText = 1024 * 1024;  // a store text, a remote answer
constexpr size_t kMaxName = 4096;         // a store key, a file name, an option
constexpr size_t kMaxOptions = 64;
constexpr size_t kMaxStoreEntries = 100000;
// Far below the int64_t limit, so that frames + 1, the highest frame Pointers accepts, cannot
// overflow.
constexpr int64_t kMaxFrames = int64_t{1} << 40;
constexpr float kMaxCoordinate = 1e7f;  // pixels: far past any screen, well inside float

// The words have to match the list in Reader::Pointers. A kind without a case is written as "?",
// which that list refuses.
const char* KindName(PointerInput::Kind kind) {
    switch (kind) {
        case PointerInput::Kind::Down: return "down";
        case PointerInput::Kind::Move: return "move";
        case PointerInput::Kind::Up: return "up";
        case PointerInput::Kind::Cancel: return "cancel";
    }
    return "?";
}

// Text as bytes: every byte outside printable ASCII is written \u00XX, so any bytes (a store
// text that is not UTF-8) come back exactly, and the file stays valid JSON.
std::string Text(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// 0.1 is written as 0.10000000000000001. The value has to be finite, as nan and inf are not JSON;
// Finite tests the recorded numbers before Body runs.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);  // reads back to the same double
    return text;
}

// Without this overload a float would go to the double one and take up to seventeen digits; here
// 0.1f is written as 0.100000001.
std::string Number(float value) {
    char text[24];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));  // reads back to the same float
    return text;
}

// Lines of an array, each element on its own line.
class Lines {
public:
    // Appends straight to the caller's string, which must outlive this object. Anything else
    // appended to it before Close lands inside the array.
    explicit Lines(std::string& out) : out_(out) { out_ += "["; }
    void Add(const std::string& element) {
        // The separator goes before an element, so no comma follows the last one, and an array
        // without elements is written as [].
        out_ += first_ ? "\n " : ",\n ";
        out_ += element;
        first_ = false;
    }
    void Close() { out_ += "]"; }

private:
    std::string& out_;
    bool first_ = true;
};

// what has to come in empty, because an empty what is the sign of success. A later problem
// overwrites an earlier one, so the last one found is named.
bool Finite(const Replay& r, std::string& what) {
    for (const FrameTime& t : r.frameTimes)
        if (!std::isfinite(t.deltaSeconds) || !std::isfinite(t.realtimeSeconds)) what = "a frame time";
    for (const Replay::Pointer& p : r.pointer)
        if (!std::isfinite(p.input.position.x) || !std::isfinite(p.input.position.y)) what = "a pointer position";
    for (const KeyValueStore::Entry& e : r.store)
        if (const float* f = std::get_if<float>(&e.value); f && !std::isfinite(*f)) what = "the store entry '" + e.key + "'";
    for (const Replay::Screen& s : r.screens)
        if (!std::isfinite(s.dpi)) what = "a screen's dpi";
    return what.empty();
}

// The format member has to come first, spaced exactly as Parse compares it. The text ends with a
// line break but without a closing brace: Write adds the checksum member and the brace. Reader
// takes array elements by index, so a change of their order here needs the same change there.
std::string Body(const Replay& r) {
    std::string out = "{\"format\": " + Text(ReplayFile::kFormat) +
                      ", \"format_version\": " + std::to_string(ReplayFile::kFormatVersion) + ",\n";
    out += "\"program\": " + Text(r.program) + ",\n";
    out += "\"seed\": " + std::to_string(r.seed) + ",\n";
    out += "\"options\": {";
    bool first = true;
    for (const auto& [key, value] : r.options) {
        out += (first ? "" : ", ") + Text(key) + ": " + Text(value);
        first = false;
    }
    out += "},\n";
    out += "\"start_time\": {\"utc_ms\": " + std::to_string(r.startTime.utc.time_since_epoch().count()) +
           ", \"utc_offset_s\": " + std::to_string(r.startTime.utcOffset.count()) + "},\n";
    out += "\"content\": {\"fingerprint\": " + Text(ReplayFile::Hex(r.content.Combined())) + ", \"files\": {";
    first = true;
    for (const auto& [name, hash] : r.content.files()) {
        out += (first ? "\n " : ",\n ") + Text(name) + ": " + Text(ReplayFile::Hex(hash));
        first = false;
    }
    out += "}},\n\"store\": ";
    Lines store(out);
    for (const KeyValueStore::Entry& e : r.store) {
        // The type is written out because the number alone does not show it: the float 2 is
        // printed as 2, just like the int. The last branch expects text, and std::get throws if
        // the value is of another type.
        if (const int* i = std::get_if<int>(&e.value))
            store.Add("[" + Text(e.key) + ", \"int\", " + std::to_string(*i) + "]");
        else if (const float* f = std::get_if<float>(&e.value))
            store.Add("[" + Text(e.key) + ", \"float\", " + Number(*f) + "]");
        else
            store.Add("[" + Text(e.key) + ", \"text\", " + Text(std::get<std::string>(e.value)) + "]");
    }
    store.Close();
    out += ",\n\"remote_cache\": " + (r.remoteCache ? Text(*r.remoteCache) : std::string("null")) + ",\n";
    out += "\"clock\": " + std::string(r.fixedClock ? "\"fixed\"" : "\"recorded\"") + ",\n\"frame_times\": ";
    Lines times(out);
    for (const FrameTime& t : r.frameTimes) times.Add("[" + Number(t.deltaSeconds) + ", " + Number(t.realtimeSeconds) + "]");
    times.Close();
    out += ",\n\"screens\": ";
    Lines screens(out);
    for (const Replay::Screen& s : r.screens)
        screens.Add("[" + std::to_string(s.frame) + ", " + std::to_string(s.width) + ", " + std::to_string(s.height) + ", " +
                    Number(s.dpi) + "]");
    screens.Close();
    out += ",\n\"pointer\": ";
    Lines pointer(out);
    for (const Replay::Pointer& p : r.pointer)
        pointer.Add("[" + std::to_string(p.frame) + ", " + (p.byGame ? "\"game\"" : "\"outside\"") + ", \"" +
                    KindName(p.input.kind) + "\", " + Number(p.input.position.x) + ", " + Number(p.input.position.y) +
                    ", " + std::to_string(p.input.pointerId) + "]");
    pointer.Close();
    out += ",\n\"remote_answers\": ";
    Lines answers(out);
    for (const Replay::RemoteAnswer& a : r.remoteAnswers)
        answers.Add("[" + std::to_string(a.frame) + ", " + std::to_string(a.answer.code) + ", " +
                    (a.answer.good ? "true" : "false") + ", " + Text(a.answer.text) + ", " + Text(a.answer.reason) + "]");
    answers.Close();
    out += ",\n\"frames\": " + std::to_string(r.frames) + ",\n";
    out += "\"state\": " + Text(ReplayFile::Hex(r.state)) + ",\n";
    return out;
}

uint64_t Checksum(std::string_view body) { return ContentFingerprint::Hash(body.data(), body.size()); }

// Reads the parsed document into a Replay; the first problem found is the error, with the
// JSON path of the value ("/pointer/12/3").
class Reader {
public:
    explicit Reader(std::string name) : name_(std::move(name)) {}

    // Keeps the first error, so a later failure cannot hide the cause. It returns false so that a
    // check can end with it. For a file named "a" a message may read: 'a': /seed: -1 is outside
    // 0..4294967295.
    bool Fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = "'" + name_ + "': " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }
    const std::string& error() const { return error_; }

    // The pointer leads into the parsed document and is valid only as long as that lives
    // unchanged. A missing member records the error and gives null; the value readers below take
    // null and just report failure, so the calls can be nested.
    const json* Member(const json& object, const std::string& key, const std::string& where) {
        auto it = object.find(key);
        if (it == object.end()) {
            Fail(where, "\"" + key + "\" is missing");
            return nullptr;
        }
        return &*it;
    }
    // Equal bounds ask for an exact length, which also changes the message; the entries of fixed
    // length use this.
    const json* Array(const json* v, const std::string& where, size_t minSize = 0, size_t maxSize = SIZE_MAX) {
        if (!v) return nullptr;
        if (!v->is_array()) {
            Fail(where, std::string("expected an array, found ") + v->type_name());
            return nullptr;
        }
        if (v->size() < minSize || v->size() > maxSize) {
            Fail(where, minSize == maxSize ? "expected " + std::to_string(minSize) + " elements"
                                           : "expected at most " + std::to_string(maxSize) + " elements");
            return nullptr;
        }
        return v;
    }
    // Takes only numbers written as integers: 3.0 is refused. max must not be negative, since it
    // is compared as unsigned. That comparison stops 18446744073709551615, which as int64_t would
    // be -1 and pass wherever -1 is allowed. out is written only on success.
    bool Int(const json* v, const std::string& where, int64_t min, int64_t max, int64_t& out) {
        if (!v) return false;
        if (!v->is_number_integer()) return Fail(where, std::string("expected a whole number, found ") + v->type_name());
        // Positive numbers read as unsigned: compared as such, no bound is passed on the way.
        const bool inside = v->is_number_unsigned()
                                ? v->get<uint64_t>() <= static_cast<uint64_t>(max) &&
                                      (min <= 0 || v->get<uint64_t>() >= static_cast<uint64_t>(min))
                                : v->get<int64_t>() >= min && v->get<int64_t>() <= max;
        if (!inside)
            return Fail(where, v->dump() + " is outside " + std::to_string(min) + ".." + std::to_string(max));
        out = v->get<int64_t>();
        return true;
    }
    // For narrower types. The call inside picks the int64_t overload, which is preferred to the
    // template on an equal match, so it does not recurse. min and max have to fit in T, or the
    // cast could change the value.
    template <class T>
    bool Int(const json* v, const std::string& where, int64_t min, int64_t max, T& out) {
        int64_t wide = 0;
        if (!Int(v, where, min, max, wide)) return false;
        out = static_cast<T>(wide);
        return true;
    }
    bool Real(const json* v, const std::string& where, double min, double max, double& out) {
        if (!v) return false;
        if (!v->is_number()) return Fail(where, std::string("expected a number, found ") + v->type_name());
        out = v->get<double>();
        // Written as a negated test so that NaN, for which both comparisons are false, is refused
        // too. out already holds the value here, even if it is refused.
        if (!(out >= min && out <= max)) return Fail(where, v->dump() + " is outside " + Number(min) + ".." + Number(max));
        return true;
    }
    bool Real(const json* v, const std::string& where, float min, float max, float& out) {
        double wide = 0;
        if (!Real(v, where, min, max, wide)) return false;
        out = static_cast<float>(wide);
        return true;
    }
    bool Bool(const json* v, const std::string& where, bool& out) {
        if (!v) return false;
        if (!v->is_boolean()) return Fail(where, std::string("expected true or false, found ") + v->type_name());
        out = v->get<bool>();
        return true;
    }
    // Undoes Text(): each character must be one byte (U+0000..U+00FF).
    bool Bytes(const json* v, const std::string& where, size_t maxBytes, std::string& out) {
        if (!v) return false;
        if (!v->is_string()) return Fail(where, std::string("expected a text, found ") + v->type_name());
        const std::string& utf8 = v->get_ref<const std::string&>();
        out.clear();
        for (size_t i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if ((c == 0xc2 || c == 0xc3) && i + 1 < utf8.size()) {
                out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3f));
            } else {
                return Fail(where, "a character above U+00FF (the file writes other bytes as \\u00XX)");
            }
            // Counts decoded bytes, and at each step, so out grows at most one byte past the
            // limit.
            if (out.size() > maxBytes) return Fail(where, "longer than " + std::to_string(maxBytes) + " bytes");
        }
        return true;
    }
    // from_chars would accept fewer digits and stop at a wrong character without an error, so both
    // the length and the end are tested.
    bool Hex(const json* v, const std::string& where, uint64_t& out) {
        std::string text;
        if (!Bytes(v, where, 16, text)) return false;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
        if (text.size() != 16 || ec != std::errc() || end != text.data() + text.size())
            return Fail(where, "expected 16 hex digits");
        return true;
    }
    // Gives the position in names, so the order of the list matters to the caller. out is
    // unchanged when none matches.
    bool OneOf(const json* v, const std::string& where, std::initializer_list<const char*> names, int& out) {
        std::string text;
        if (!Bytes(v, where, kMaxName, text)) return false;
        int i = 0;
        std::string list;
        for (const char* name : names) {
            if (text == name) {
                out = i;
                return true;
            }
            list += (i++ ? ", " : "") + std::string(name);
        }
        return Fail(where, "'" + text + "' is not one of " + list);
    }

    bool Read(const json& root, Replay& r);

private:
    bool Header(const json& root, Replay& r);
    bool Content(const json& root, Replay& r);
    bool Store(const json& root, Replay& r);
    bool Clock(const json& root, Replay& r);
    bool Screens(const json& root, Replay& r);
    bool Pointers(const json& root, Replay& r);
    bool Answers(const json& root, Replay& r);

    std::string name_;
    std::string error_;
};

// Has to run before Clock, Screens, Pointers and Answers, which take their bounds from r.frames.
bool Reader::Header(const json& root, Replay& r) {
    if (!Bytes(Member(root, "program", ""), "/program", kMaxName, r.program)) return false;
    if (!Int(Member(root, "seed", ""), "/seed", 0, std::numeric_limits<uint32_t>::max(), r.seed)) return false;
    if (!Int(Member(root, "frames", ""), "/frames", 0, kMaxFrames, r.frames)) return false;
    if (!Hex(Member(root, "state", ""), "/state", r.state)) return false;

    const json* options = Member(root, "options", "");
    if (!options) return false;
    if (!options->is_object()) return Fail("/options", "expected an object");
    if (options->size() > kMaxOptions) return Fail("/options", "more than " + std::to_string(kMaxOptions) + " options");
    for (auto it = options->begin(); it != options->end(); ++it) {
        std::string value;
        if (!Bytes(&it.value(), "/options/" + it.key(), kMaxName, value)) return false;
        r.options[it.key()] = value;
    }

    const json* start = Member(root, "start_time", "");
    if (!start) return false;
    if (!start->is_object()) return Fail("/start_time", "expected an object");
    int64_t ms = 0, offset = 0;
    // Years 1..9999 either way: std::chrono's calendar covers them.
    constexpr int64_t kMaxMs = 253402300799999;
    if (!Int(Member(*start, "utc_ms", "/start_time"), "/start_time/utc_ms", -62135596800000, kMaxMs, ms) ||
        !Int(Member(*start, "utc_offset_s", "/start_time"), "/start_time/utc_offset_s", -86400, 86400, offset))
        return false;
    r.startTime.utc = TrustedClock::UtcTime(std::chrono::milliseconds(ms));
    r.startTime.utcOffset = std::chrono::seconds(offset);

    const json* cache = Member(root, "remote_cache", "");
    if (!cache) return false;
    // null in the file means that there was no cached answer, which is not the same as an empty
    // one. The member has to be present either way.
    r.remoteCache.reset();
    if (!cache->is_null()) {
        std::string text;
        if (!Bytes(cache, "/remote_cache", RemoteSettings::kMaxAnswerBytes, text)) return false;
        r.remoteCache = std::move(text);
    }
    return true;
}

bool Reader::Content(const json& root, Replay& r) {
    const json* content = Member(root, "content", "");
    if (!content) return false;
    if (!content->is_object()) return Fail("/content", "expected an object");
    uint64_t combined = 0;
    if (!Hex(Member(*content, "fingerprint", "/content"), "/content/fingerprint", combined)) return false;
    const json* files = Member(*content, "files", "/content");
    if (!files) return false;
    if (!files->is_object()) return Fail("/content/files", "expected an object");
    if (files->size() > ContentFingerprint::kMaxFiles) return Fail("/content/files", "too many files");
    std::map<std::string, uint64_t> hashes;
    for (auto it = files->begin(); it != files->end(); ++it)
        if (!Hex(&it.value(), "/content/files/" + it.key(), hashes[it.key()])) return false;
    // Combined is asked only after SetFiles, so that it is worked out from the files just read and
    // can be held against the stored fingerprint.
    r.content.SetFiles(std::move(hashes));
    if (r.content.Combined() != combined) return Fail("/content/fingerprint", "does not match the files listed");
    return true;
}

bool Reader::Store(const json& root, Replay& r) {
    const json* store = Array(Member(root, "store", ""), "/store", 0, kMaxStoreEntries);
    if (!store) return false;
    r.store.clear();
    for (size_t i = 0; i < store->size(); ++i) {
        const std::string where = "/store/" + std::to_string(i);
        const json* entry = Array(&(*store)[i], where, 3, 3);
        if (!entry) return false;
        KeyValueStore::Entry e;
        int type = 0;
        // The type is needed before the value, since element 2 is read differently for each: 0 is
        // int, 1 is float, 2 is text.
        if (!Bytes(&(*entry)[0], where + "/0", kMaxName, e.key) || !OneOf(&(*entry)[1], where + "/1", {"int", "float", "text"}, type))
            return false;
        const json* value = &(*entry)[2];
        if (type == 0) {
            int v = 0;
            if (!Int(value, where + "/2", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v)) return false;
            e.value = v;
        } else if (type == 1) {
            float v = 0;
            const float most = std::numeric_limits<float>::max();
            if (!Real(value, where + "/2", -most, most, v)) return false;
            e.value = v;
        } else {
            std::string v;
            if (!Bytes(value, where + "/2", kMaxText, v)) return false;
            e.value = std::move(v);
        }
        r.store.push_back(std::move(e));
    }
    return true;
}

bool Reader::Clock(const json& root, Replay& r) {
    int clock = 0;
    if (!OneOf(Member(root, "clock", ""), "/clock", {"fixed", "recorded"}, clock)) return false;
    r.fixedClock = clock == 0;
    const size_t frames = static_cast<size_t>(r.frames);
    // With the fixed clock the array has to be empty; with the recorded one it needs exactly one
    // entry per frame, 600 for a run of 600 frames.
    const json* times = Array(Member(root, "frame_times", ""), "/frame_times", r.fixedClock ? 0 : frames, r.fixedClock ? 0 : frames);
    if (!times) return false;
    r.frameTimes.clear();
    r.frameTimes.reserve(times->size());
    double realtime = 0;
    for (size_t i = 0; i < times->size(); ++i) {
        const std::string where = "/frame_times/" + std::to_string(i);
        const json* t = Array(&(*times)[i], where, 2, 2);
        FrameTime time;
        // The real clock never runs backwards; a delta is at most a day (the engine caps the game's share).
        if (!t || !Real(&(*t)[0], where + "/0", 0.0, 86400.0, time.deltaSeconds) ||
            !Real(&(*t)[1], where + "/1", realtime, 1e9, time.realtimeSeconds))
            return false;
        // Becomes the lower bound of the next entry: after 2.5 a time of 2.4 is refused, while
        // another 2.5 passes.
        realtime = time.realtimeSeconds;
        r.frameTimes.push_back(time);
    }
    return true;
}

bool Reader::Screens(const json& root, Replay& r) {
    const json* screens = Array(Member(root, "screens", ""), "/screens");
    if (!screens) return false;
    r.screens.clear();
    for (size_t i = 0; i < screens->size(); ++i) {
        const std::string where = "/screens/" + std::to_string(i);
        const json* s = Array(&(*screens)[i], where, 4, 4);
        Replay::Screen screen;
        // The first entry has 0 as both bounds, so it has to be at frame 0. Later ones have to
        // move on by at least one frame, up to r.frames: after an entry at 30 the next can be at
        // 31 at the earliest.
        const int64_t first = r.screens.empty() ? 0 : r.screens.back().frame + 1;
        if (!s || !Int(&(*s)[0], where + "/0", first, r.screens.empty() ? 0 : r.frames, screen.frame) ||
            !Int(&(*s)[1], where + "/1", 1, 16384, screen.width) || !Int(&(*s)[2], where + "/2", 1, 16384, screen.height) ||
            !Real(&(*s)[3], where + "/3", 0.0f, 10000.0f, screen.dpi))
            return false;
        r.screens.push_back(screen);
    }
    return true;
}

bool Reader::Pointers(const json& root, Replay& r) {
    const json* pointer = Array(Member(root, "pointer", ""), "/pointer");
    if (!pointer) return false;
    r.pointer.clear();
    r.pointer.reserve(pointer->size());
    int64_t last = 0;
    for (size_t i = 0; i < pointer->size(); ++i) {
        const std::string where = "/pointer/" + std::to_string(i);
        const json* p = Array(&(*pointer)[i], where, 6, 6);
        Replay::Pointer event;
        int source = 0, kind = 0;
        // The source is read before the frame, although it stands after it, because the highest
        // frame allowed depends on it: in a run of 100 frames the game's own events reach frame
        // 100 and outside ones 101. The lower bound is the frame of the event before, so events
        // may share a frame but not go back.
        if (!p || !OneOf(&(*p)[1], where + "/1", {"outside", "game"}, source)) return false;
        event.byGame = source == 1;
        // What came from outside after the last frame still counts: it was routed before the end.
        if (!Int(&(*p)[0], where + "/0", std::max<int64_t>(last, 1), event.byGame ? r.frames : r.frames + 1, event.frame) ||
            !OneOf(&(*p)[2], where + "/2", {"down", "move", "up", "cancel"}, kind) ||
            !Real(&(*p)[3], where + "/3", -kMaxCoordinate, kMaxCoordinate, event.input.position.x) ||
            !Real(&(*p)[4], where + "/4", -kMaxCoordinate, kMaxCoordinate, event.input.position.y) ||
            !Int(&(*p)[5], where + "/5", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), event.input.pointerId))
            return false;
        // The position in the list of names becomes the kind, so that list has to follow the
        // enum's values in order, counted from 0.
        event.input.kind = static_cast<PointerInput::Kind>(kind);
        last = event.frame;
        r.pointer.push_back(event);
    }
    return true;
}

bool Reader::Answers(const json& root, Replay& r) {
    const json* answers = Array(Member(root, "remote_answers", ""), "/remote_answers");
    if (!answers) return false;
    r.remoteAnswers.clear();
    int64_t last = 1;
    for (size_t i = 0; i < answers->size(); ++i) {
        const std::string where = "/remote_answers/" + std::to_string(i);
        const json* a = Array(&(*answers)[i], where, 5, 5);
        Replay::RemoteAnswer answer;
        // One answer a frame at most: the settings take in one fetch at a time.
        if (!a || !Int(&(*a)[0], where + "/0", last, r.frames, answer.frame) ||
            !Int(&(*a)[1], where + "/1", -1, 999, answer.answer.code) || !Bool(&(*a)[2], where + "/2", answer.answer.good) ||
            !Bytes(&(*a)[3], where + "/3", RemoteSettings::kMaxAnswerBytes, answer.answer.text) ||
            !Bytes(&(*a)[4], where + "/4", kMaxText, answer.answer.reason))
            return false;
        // One past the frame just read: after an answer in frame 12 the next has to be in 13 or
        // later. Pointers keeps the frame itself, as its events may share one.
        last = answer.frame + 1;
        r.remoteAnswers.push_back(std::move(answer));
    }
    return true;
}

// The version is tested before the sections, so that a newer file is reported as such and not as
// one with a missing member. The chain stops at the first section that fails. Members that are not
// asked for are ignored.
bool Reader::Read(const json& root, Replay& r) {
    if (!root.is_object()) return Fail("", "not a JSON object");
    int64_t version = 0;
    if (!Int(Member(root, "format_version", ""), "/format_version", 1, std::numeric_limits<int>::max(), version))
        return false;
    if (version > ReplayFile::kFormatVersion)
        return Fail("", "made by a newer program (replay format " + std::to_string(version) + "; this one reads up to " +
                            std::to_string(ReplayFile::kFormatVersion) + ")");
    return Header(root, r) && Content(root, r) && Store(root, r) && Clock(root, r) && Screens(root, r) &&
           Pointers(root, r) && Answers(root, r);
}

}  // namespace

// Pads with zeros to the 16 digits that Reader::Hex and Parse insist on: 255 gives
// 00000000000000ff.
std::string ReplayFile::Hex(uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

bool ReplayFile::Write(const std::string& path, const Replay& replay, std::string& error) {
    if (std::string what; !Finite(replay, what)) {
        error = "the recording is not written to '" + path + "': " + what + " is not a finite number";
        return false;
    }
    std::string text = Body(replay);
    // The right side is worked out before anything is appended, so the checksum covers the body
    // alone, including its last line break. The tail closes the text, the object and the line.
    text += kChecksumKey + Hex(Checksum(text)) + "\"}\n";
    // The same limit is used for reading. Nothing has been written at this point; the shift turns
    // bytes into MiB.
    if (text.size() > kMaxBytes) {
        error = "the recording is not written to '" + path + "': it is over " + std::to_string(kMaxBytes >> 20) +
                " MiB, more than a replay may be";
        return false;
    }
    return AtomicFile::Write(path, text, error);
}

bool ReplayFile::Read(const std::string& path, Replay& out, std::string& error) {
    std::string text;
    if (!JsonReader::ReadFile(path, text, error, kMaxBytes)) return false;
    return Parse(text, path, out, error);
}

// The tests go from the outside in, so that each kind of failure gets its own message: not a
// replay, truncated, damaged, bad JSON or a bad value.
bool ReplayFile::Parse(const std::string& text, const std::string& name, Replay& out, std::string& error) {
    const std::string head = std::string("{\"format\": ") + Text(kFormat) + ",";
    if (text.compare(0, head.size(), head) != 0) {
        error = "'" + name + "': not a Throngway replay (it does not begin with " + head + ")";
        return false;
    }
    // The last line carries the checksum of all before it: a file cut short lacks (part of) it.
    const size_t line = text.rfind(std::string("\n") + kChecksumKey);
    // The digits follow the line break and the 13 characters of the key, so they start at line +
    // 14. If the line was not found, whole wraps round, but the test below looks at line first and
    // does not use it.
    const size_t digits = line == std::string::npos ? line : line + 1 + std::strlen(kChecksumKey);
    const size_t whole = digits + 16 + 3;  // the digits, then "}\n
    if (line == std::string::npos || text.size() < whole) {
        error = "'" + name + "': truncated: the replay does not end with its checksum line";
        return false;
    }
    uint64_t checksum = 0;
    const auto [end, ec] = std::from_chars(text.data() + digits, text.data() + digits + 16, checksum, 16);
    // The text is at least whole long here, so a greater size means something follows the checksum
    // line. All 16 characters have to be digits, since from_chars would stop early without an
    // error.
    if (text.size() > whole || ec != std::errc() || end != text.data() + digits + 16 ||
        text.compare(digits + 16, 3, "\"}\n") != 0) {
        error = "'" + name + "': damaged: its checksum line is not the last or not readable";
        return false;
    }
    // line + 1 takes in the line break that ends the body, just as Write hashed it. Coming before
    // the JSON parser, this reports a changed byte in the body as damage and not as a syntax
    // error.
    if (Checksum(std::string_view(text).substr(0, line + 1)) != checksum) {
        error = "'" + name + "': damaged: its checksum does not match its contents";
        return false;
    }
    json root;
    std::string problem;
    if (!JsonReader::Parse(text, root, problem, JsonLimits{kMaxBytes, 8})) {
        error = "'" + name + "': " + problem;
        return false;
    }
    // Has to start empty, because Header adds to the options without clearing them.
    Replay replay;
    Reader reader(name);
    if (!reader.Read(root, replay)) {
        error = reader.error();
        return false;
    }
    out = std::move(replay);
    return true;
}
