/*
 * Checks that a recorded session survives being written and read back without losing a bit, and
 * that damaged or inconsistent text is refused with a message naming the fault. One sample
 * recording feeds the tests: it is written to a temporary folder, then read back whole, or edited
 * as text and parsed. Edits to a field need the checksum made again, or the parser would stop at
 * the damage and never reach the field. The edits search for the sample's exact written values, so
 * the sample and the list of cases must change together.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/replay/ReplayFile.h"
#include "tests/TempFolder.h"

namespace {

// A recording with something in every field, values chosen to be hard to write exactly.
Replay Sample() {
    Replay r;
    r.program = "throngway 0.1 (sources 0123456789abcdef)";
    // The largest unsigned 32-bit value; one more is the out of range seed tried among the refused
    // cases.
    r.seed = 4294967295u;
    r.content.SetFiles({{"prefabs/coin.json", 0x0123456789abcdefull}, {"sounds.json", 0xfedcba9876543210ull}});
    r.options = {{"autoplay", "yes"}, {"levels", "3"}, {"window", "540x960"}};
    r.startTime.utc = TrustedClock::UtcTime(std::chrono::milliseconds(1798158142135));
    r.startTime.utcOffset = std::chrono::seconds(-18000);
    // The text mixes quotes, a newline, a control byte and 0xff, which never occurs in valid
    // UTF-8, so it must be kept as plain bytes rather than as decoded characters.
    r.store = {{"coins", 120}, {"gain", 0.1f}, {"name", std::string("caf\xc3\xa9 \"q\"\n\x01\xff")}};
    r.remoteCache = R"({"skip_levels_num": 4})";
    r.fixedClock = false;
    // One entry per frame: time since the last frame, then running real time, as in 1/60 +
    // 0.0234567891 = 0.0401234558. The number of entries must equal the frame count set below.
    r.frameTimes = {{1.0 / 60.0, 1.0 / 60.0}, {0.0234567891234, 0.0401234557900}, {0.1, 0.1401234557900}};
    r.screens = {{0, 540, 960, 96.0f}, {2, 600, 900, 120.5f}};
    // Frames may repeat but not go back. Calls from the game end at the last frame, 3, while calls
    // from outside may carry frame 4, after it.
    r.pointer = {{1, false, {PointerInput::Kind::Down, {270.0f, 336.0f}, 0}},
                 {2, true, {PointerInput::Kind::Move, {269.999969f, 1.0f / 3.0f}, 0}},
                 {3, true, {PointerInput::Kind::Cancel, {}, 0}},
                 {4, false, {PointerInput::Kind::Up, {-5.5f, 1e6f}, 2}}};
    r.remoteAnswers = {{2, {200, true, R"({"speed": 2})", ""}}, {3, {0, false, "", "no answer: cannot connect"}}};
    r.frames = 3;
    r.state = 0x9e393a042a92dc66ull;
    return r;
}

std::string Written(const Replay& r, const TempFolder& folder) {
    std::string error;
    // A non-fatal check, since GoogleTest's ASSERT macros return void and cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(ReplayFile::Write(folder.File("w.replay"), r, error)) << error;
    return folder.Read("w.replay");
}

// The text with its checksum line made again, as a hand-edited file that is whole would be.
std::string Resealed(const std::string& text) {
    // The checksum covers everything up to and including the newline before its own line, hence
    // the + 1. The text passed in must still contain that line.
    const size_t line = text.rfind("\n\"checksum\": \"");
    const std::string body = text.substr(0, line + 1);
    return body + "\"checksum\": \"" + ReplayFile::Hex(ContentFingerprint::Hash(body.data(), body.size())) + "\"}\n";
}

// Changes the first match only, so the search text must be specific enough to hit the intended
// field. A search that finds nothing fails the test, so a case cannot quietly run on unedited
// text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(ReplayFileTest, EveryFieldComesBackExactly) {
    TempFolder folder;
    const Replay in = Sample();
    // The returned text is not needed here; the call is made for the file it leaves in the folder.
    Written(in, folder);
    Replay out;
    std::string error;
    ASSERT_TRUE(ReplayFile::Read(folder.File("w.replay"), out, error)) << error;
    EXPECT_EQ(out.program, in.program);
    EXPECT_EQ(out.seed, in.seed);
    EXPECT_EQ(out.content.files(), in.content.files());
    EXPECT_EQ(out.options, in.options);
    EXPECT_EQ(out.startTime.utc, in.startTime.utc);
    EXPECT_EQ(out.startTime.utcOffset, in.startTime.utcOffset);
    // Sizes are asserted before the loops, because indexing a shorter result would read past its
    // end.
    ASSERT_EQ(out.store.size(), in.store.size());
    for (size_t i = 0; i < in.store.size(); ++i) {
        EXPECT_EQ(out.store[i].key, in.store[i].key);
        EXPECT_EQ(out.store[i].value, in.store[i].value) << in.store[i].key;
    }
    EXPECT_EQ(out.remoteCache, in.remoteCache);
    EXPECT_FALSE(out.fixedClock);
    ASSERT_EQ(out.frameTimes.size(), in.frameTimes.size());
    for (size_t i = 0; i < in.frameTimes.size(); ++i) {
        // Compared with plain equality on purpose: a tolerance would hide digits lost on the way
        // through text.
        EXPECT_EQ(out.frameTimes[i].deltaSeconds, in.frameTimes[i].deltaSeconds);
        EXPECT_EQ(out.frameTimes[i].realtimeSeconds, in.frameTimes[i].realtimeSeconds);
    }
    ASSERT_EQ(out.screens.size(), in.screens.size());
    EXPECT_EQ(out.screens[1].frame, 2);
    EXPECT_EQ(out.screens[1].width, 600);
    EXPECT_EQ(out.screens[1].dpi, 120.5f);
    ASSERT_EQ(out.pointer.size(), in.pointer.size());
    for (size_t i = 0; i < in.pointer.size(); ++i) {
        EXPECT_EQ(out.pointer[i].frame, in.pointer[i].frame);
        EXPECT_EQ(out.pointer[i].byGame, in.pointer[i].byGame);
        EXPECT_TRUE(out.pointer[i].input == in.pointer[i].input) << i;
    }
    ASSERT_EQ(out.remoteAnswers.size(), 2u);
    EXPECT_EQ(out.remoteAnswers[0].answer.text, in.remoteAnswers[0].answer.text);
    EXPECT_EQ(out.remoteAnswers[1].answer.reason, in.remoteAnswers[1].answer.reason);
    EXPECT_FALSE(out.remoteAnswers[1].answer.good);
    EXPECT_EQ(out.frames, 3);
    EXPECT_EQ(out.state, in.state);
}

// The first group is left with its old checksum: text without a complete end counts as truncated,
// while a complete end that does not match the content counts as damaged. The resealed group
// passes that stage and reaches the checks of single fields.
TEST(ReplayFileTest, AnythingButAWholeReplayIsRefusedBeforeItIsUsed) {
    TempFolder folder;
    const std::string good = Written(Sample(), folder);
    const std::string name = "'r.replay': ";
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // the start of the message
    };
    // Messages give the path to the value: /pointer/3/0 is the frame of the fourth call. Set to 1,
    // it lies outside 3..4, from the frame of the call before it to one past the 3 recorded
    // frames. For a call by the game the upper end is 3. The fingerprint edit includes the closing
    // quote because the program text holds the same digits, followed by a bracket.
    const Case cases[] = {
        {"empty", "", name + "not a Throngway replay"},
        {"another JSON file", R"({"format": "something else"})", name + "not a Throngway replay"},
        {"cut in half", good.substr(0, good.size() / 2), name + "truncated"},
        {"cut before the end marker", good.substr(0, good.rfind("\"checksum\"")), name + "truncated"},
        {"last byte missing", good.substr(0, good.size() - 1), name + "truncated"},
        {"one digit changed", Replaced(good, "\"seed\": 4294967295", "\"seed\": 4294967294"), name + "damaged"},
        {"a line added after the end", good + "{}\n", name + "damaged"},
        // Whole files (their checksum made again) whose fields are wrong.
        {"newer format", Resealed(Replaced(good, "\"format_version\": 1", "\"format_version\": 2")),
         name + "made by a newer program (replay format 2; this one reads up to 1)"},
        {"seed out of range", Resealed(Replaced(good, "\"seed\": 4294967295", "\"seed\": 4294967296")),
         name + "/seed: 4294967296 is outside 0..4294967295"},
        {"unknown pointer call", Resealed(Replaced(good, "\"move\"", "\"hover\"")),
         name + "/pointer/1/2: 'hover' is not one of down, move, up, cancel"},
        {"pointer calls out of frame order", Resealed(Replaced(good, "[4, \"outside\"", "[1, \"outside\"")),
         name + "/pointer/3/0: 1 is outside 3..4"},
        {"a game call after the last frame", Resealed(Replaced(good, "[3, \"game\"", "[4, \"game\"")),
         name + "/pointer/2/0: 4 is outside 2..3"},
        {"frame times short of the frames", Resealed(Replaced(good, "\"frames\": 3", "\"frames\": 4")),
         name + "/frame_times: expected 4 elements"},
        {"the first screen not at the start", Resealed(Replaced(good, "[0, 540, 960", "[1, 540, 960")),
         name + "/screens/0/0: 1 is outside 0..0"},
        {"a screen of no size", Resealed(Replaced(good, "[2, 600, 900", "[2, 0, 900")), name + "/screens/1/1: 0 is outside 1..16384"},
        {"a float past the float range", Resealed(Replaced(good, "[\"gain\", \"float\", 0.100000001]", "[\"gain\", \"float\", 1e39]")),
         name + "/store/1/2: 1e+39 is outside"},
        {"a store type it does not know", Resealed(Replaced(good, "\"int\"", "\"blob\"")),
         name + "/store/0/1: 'blob' is not one of int, float, text"},
        {"an int past 32 bits", Resealed(Replaced(good, "[\"coins\", \"int\", 120]", "[\"coins\", \"int\", 2147483648]")),
         name + "/store/0/2: 2147483648 is outside"},
        {"a file fingerprint edited", Resealed(Replaced(good, "0123456789abcdef\"", "0123456789abcdee\"")),
         name + "/content/fingerprint: does not match the files listed"},
        {"a field missing", Resealed(Replaced(good, "\"state\": \"9e393a042a92dc66\",\n", "")), name + "\"state\" is missing"},
        {"a field of the wrong type", Resealed(Replaced(good, "\"frames\": 3", "\"frames\": \"3\"")),
         name + "/frames: expected a whole number, found string"},
        {"a character past one byte", Resealed(Replaced(good, "\"program\": \"", "\"program\": \"\\u0100")),
         name + "/program: a character above U+00FF"},
        {"nested deep", Resealed(Replaced(good, "\"levels\": \"3\"", "\"levels\": [[[[[[[[[[3]]]]]]]]]]")),
         name + "nested deeper than 8 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay out;
        std::string error;
        EXPECT_FALSE(ReplayFile::Parse(c.text, "r.replay", out, error));
        // Only the start is compared, so a case may leave out the tail of a message, such as the
        // limits of a float.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    }
}

// The file is one byte past the limit and holds no replay, so a refusal alone proves little; the
// message shows that the size was the reason.
TEST(ReplayFileTest, AFileOverTheLimitIsNotRead) {
    TempFolder folder;
    folder.Write("big.replay", "");
    std::filesystem::resize_file(folder.File("big.replay"), ReplayFile::kMaxBytes + 1);  // sparse: nothing to write
    Replay out;
    std::string error;
    EXPECT_FALSE(ReplayFile::Read(folder.File("big.replay"), out, error));
    EXPECT_NE(error.find("over the limit of 64 MiB"), std::string::npos) << error;
}

TEST(ReplayFileTest, ARecordingThatCannotBeWrittenExactlyIsNotWritten) {
    TempFolder folder;
    Replay r = Sample();
    // JSON has no way to write NaN. Writing must fail with a reason and leave no file behind, not
    // even a partial one.
    r.pointer[1].input.position.x = std::numeric_limits<float>::quiet_NaN();
    std::string error;
    EXPECT_FALSE(ReplayFile::Write(folder.File("nan.replay"), r, error));
    EXPECT_NE(error.find("a pointer position is not a finite number"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder.File("nan.replay")));
}

}  // namespace
