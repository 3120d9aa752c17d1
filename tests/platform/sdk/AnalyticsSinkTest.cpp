/*
 * Checks that analytics calls end up as JSON lines in a file, and that the SDK keys stay out of
 * it. The tests write through a FileAnalyticsSink, directly or through the two SDK classes that
 * take one over, then read the file back and split it with Lines. The temp folder is declared
 * before the sinks, so it outlives them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>

#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/EventAnalyticsSdk.h"
#include "platform/sdk/FileAnalyticsSink.h"
#include "tests/TempFolder.h"

namespace {

// "2024-05-01T10:00:00.123Z": UTC with milliseconds.
bool IsUtcTime(const std::string& text) {
    // A 'd' stands for any digit and other characters for themselves. Only the shape is checked,
    // so month 99 would pass. The length test comes first to keep text[i] in range.
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (text.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i]) return false;
    return true;
}

std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        EXPECT_NE(end, std::string::npos) << "every line ends with a line feed";
        // EXPECT_NE does not stop the function. Without this break, npos + 1 would wrap to 0 and
        // the loop would start over for ever.
        if (end == std::string::npos) break;
        lines.push_back(nlohmann::json::parse(text.substr(at, end - at)));  // throws on a bad line
        at = end + 1;
    }
    return lines;
}

TEST(FileAnalyticsSinkTest, EachCallIsOneJsonLineOnDiskAtOnce) {
    TempFolder folder;
    std::string error;
    auto sink = FileAnalyticsSink::Open(folder.File("analytics-events.jsonl"), error);
    ASSERT_TRUE(sink) << error;
    // The line feed inside the result must be escaped in the file; a raw one would split the
    // record, and parsing the halves would throw.
    sink->Write({"app_metrics", "report_event", "level_finish",
                 AnalyticsParams{{"level", 3}, {"result", "win \"quoted\"\n"}, {"first", true}}});
    // Read while the sink is still open: nothing waits in a buffer.
    std::vector<nlohmann::json> lines = Lines(folder.Read("analytics-events.jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    // No parameters at all is written as a JSON null, not as an empty object.
    sink->Write({"app_metrics", "report_event", "click_instargam", std::nullopt});
    lines = Lines(folder.Read("analytics-events.jsonl"));
    ASSERT_EQ(lines.size(), 2u);

    EXPECT_EQ(lines[0]["service"], "app_metrics");
    EXPECT_EQ(lines[0]["call"], "report_event");
    EXPECT_EQ(lines[0]["event"], "level_finish");
    EXPECT_EQ(lines[0]["parameters"], (nlohmann::json{{"level", 3}, {"result", "win \"quoted\"\n"}, {"first", true}}));
    EXPECT_TRUE(IsUtcTime(lines[0]["time"].get<std::string>())) << lines[0]["time"];
    EXPECT_TRUE(lines[1]["parameters"].is_null());
}

TEST(FileAnalyticsSinkTest, AppendsToWhatEarlierRunsWrote) {
    TempFolder folder;
    std::string error;
    for (int run = 0; run < 2; ++run) {
        // The sink of the first pass is closed at the end of its loop body, so the second one
        // opens an existing file and must add to it.
        auto sink = FileAnalyticsSink::Open(folder.File("a.jsonl"), error);
        ASSERT_TRUE(sink) << error;
        sink->Write({"s", "log_event", "run" + std::to_string(run), std::nullopt});
    }
    std::vector<nlohmann::json> lines = Lines(folder.Read("a.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["event"], "run1");
}

TEST(FileAnalyticsSinkTest, AFolderThatIsNotThereIsAClearError) {
    std::string error;
    EXPECT_FALSE(FileAnalyticsSink::Open("/nonexistent-throngway/a.jsonl", error));
    EXPECT_NE(error.find("/nonexistent-throngway/a.jsonl"), std::string::npos);
}

TEST(FileAnalyticsSinkTest, KeysNeverReachTheFile) {
    TempFolder folder;
    std::string error;
    const std::string apiKey = "APIKEY00000000000001";
    const std::string devKey = "DevKeyDevKeyDevKey0022";
    {
        EventAnalyticsSdk events(FileAnalyticsSink::Open(folder.File("events.jsonl"), error));
        events.Build(true, true, EventAnalyticsSdk::LogLevel::Verbose, apiKey);
        events.LogEvent("LEVEL_START", {{"level", "1"}});
        AttributionSdk attribution(FileAnalyticsSink::Open(folder.File("attribution.jsonl"), error));
        attribution.SetDeveloperKey(devKey);
        attribution.SetAppId("com.example.crowd");
        attribution.Init(devKey, "Analytics");
        // Shows that the key did arrive, so its absence from the file means it was held back.
        EXPECT_TRUE(events.hasApiKey());
        EXPECT_TRUE(attribution.isStarted());
    }
    // The two files can simply be joined because their last lines end with a line feed.
    const std::string written = folder.Read("events.jsonl") + folder.Read("attribution.jsonl");
    EXPECT_EQ(Lines(written).size(), 5u);  // build, one event; key, app id, start
    EXPECT_EQ(written.find(apiKey), std::string::npos);
    EXPECT_EQ(written.find(devKey), std::string::npos);
    // The app id is no secret and must appear, which also shows that this search finds a value
    // that was logged.
    EXPECT_NE(written.find("com.example.crowd"), std::string::npos);
}

}  // namespace
