/*
 * Checks what each analytics sink receives when the game sends events or starts its SDKs.
 * Analytics::SendEvent reaches both the event SDK and the engine's analytics, while
 * MetricsReporter::SendEvent reaches the metrics sink, and the tests read the records kept in
 * memory by each. The fixture's constructor sets up the store, fixed clock and sinks, so a test
 * body can send at once. The later tests cover start-up: what a repeated call does, which frame a
 * component starts on, and how the social SDK's late answer affects events.
 */
#include "services/MetricsReporter.h"
#include "tests/services/ServicesFixture.h"

namespace {

class AnalyticsTest : public ServicesTest {
protected:
    // The sink pointers stay null until Start() has added the SDKs to the engine, so it has to run
    // before any test body.
    AnalyticsTest() { Start(); }
};

TEST_F(AnalyticsTest, EventsWithParametersCarryTheDayAndTheOthersDoNot) {
    Analytics::SendEvent("click_SETTINGS");
    Analytics::SendEvent("CLICK_CONTINUE", "level", 4);
    MetricsReporter::SendEvent("click_instargam");
    MetricsReporter::SendEvent("level_finish", "level", 4, "result", "win");

    ASSERT_EQ(events->records.size(), 2u);
    ASSERT_EQ(engineEvents->records.size(), 2u);
    EXPECT_FALSE(events->records[0].parameters.has_value());
    EXPECT_FALSE(engineEvents->records[0].parameters.has_value());
    // The event SDK gets every value as text and the engine gets it typed: level 4 arrives as "4"
    // here and as the number 4 below. The day is 0 because nothing earlier is recorded in the
    // fresh store.
    EXPECT_EQ(*events->records[1].parameters, (AnalyticsParams{{"level", "4"}, {"day", "0"}}));
    EXPECT_EQ(*engineEvents->records[1].parameters, (AnalyticsParams{{"level", 4}, {"day", 0}}));

    ASSERT_EQ(metrics->records.size(), 2u);
    EXPECT_FALSE(metrics->records[0].parameters.has_value());
    EXPECT_EQ(*metrics->records[1].parameters, (AnalyticsParams{{"level", 4}, {"result", "win"}, {"day", 0}}));
}

TEST_F(AnalyticsTest, BoolsAreTextsForTheEventSdkAndBoolsForTheEngine) {
    Analytics::SendEvent("REMOTE_SETTINGS_UPDATED", "from_server", true, "settings_changed", false, "response", 200);
    ASSERT_EQ(events->records.size(), 1u);
    ASSERT_EQ(engineEvents->records.size(), 1u);
    EXPECT_EQ(*events->records[0].parameters,
              (AnalyticsParams{{"from_server", "True"}, {"settings_changed", "False"}, {"response", "200"}, {"day", "0"}}));
    // The engine keeps the bool itself, so it must equal AnalyticsValue(true) and not the text
    // "True" that the event SDK was given.
    EXPECT_EQ(engineEvents->records[0].parameters->at("from_server"), AnalyticsValue(true));
    EXPECT_EQ(engineEvents->records[0].parameters->at("settings_changed"), AnalyticsValue(false));
}

TEST_F(AnalyticsTest, EveryPairFormAddsItsPairsInOrder) {
    Analytics::SendEvent("E6", "a", 1, "b", 2, "c", 3, "d", 4, "e", 5, "f", "six");
    MetricsReporter::SendEvent("M4", "a", 1, "b", 2, "c", 3, "d", true);
    // The day is added to the caller's pairs: six pairs make 7 parameters here, and the four pairs
    // sent to the metrics make 5 below.
    EXPECT_EQ(engineEvents->records.at(0).parameters->size(), 7u);
    EXPECT_EQ(engineEvents->records.at(0).parameters->at("f"), AnalyticsValue("six"));
    EXPECT_EQ(metrics->records.at(0).parameters->size(), 5u);
    EXPECT_EQ(metrics->records.at(0).parameters->at("d"), AnalyticsValue(true));
}

TEST_F(AnalyticsTest, DayCountsFromTheFirstStart) {
    // A first start recorded two days before the fixed clock's day.
    Stats::Reset();
    // The fixture's clock stands on the 14th of the same month, so a first start on the 12th has
    // to give day 2.
    store->SetString("first_start_day", "2024-05-12");
    store->Save();
    Analytics::SendEvent("LEVEL_START", "level", 1);
    EXPECT_EQ(events->records.at(0).parameters->at("day").asText(), "2");
}

TEST_F(AnalyticsTest, InitializeBuildsOnceAndStartsAttributionEveryTimeWithoutRecordingKeys) {
    auto* attributionSdk = engine.GetSubsystem<AttributionSdk>();
    Analytics::Initialize();
    Analytics::Initialize();
    EXPECT_TRUE(Analytics::IsInitialized());
    // Two Initialize calls leave a single "build" record, yet the attribution SDK counts two
    // starts below.
    ASSERT_EQ(events->records.size(), 1u);
    EXPECT_EQ(events->records[0].call, "build");
    EXPECT_EQ(*events->records[0].parameters,
              (AnalyticsParams{{"crash_reporting", true}, {"logging", true}, {"log_level", "verbose"}, {"has_api_key", true}}));
    EXPECT_EQ(attributionSdk->startCount(), 2);
    EXPECT_EQ(attributionSdk->appId(), "com.example.crowd");
    EXPECT_EQ(attributionSdk->callbackObjectName(), Analytics::kAttributionCallbackObject);
    // Neither key may turn up inside a recorded value, even as part of a longer text. The build
    // record says only has_api_key; records without parameters have nothing to search.
    for (const MemoryAnalyticsSink* sink : {events, attribution})
        for (const AnalyticsRecord& r : sink->records)
            if (r.parameters)
                for (const auto& [name, value] : *r.parameters) {
                    EXPECT_EQ(value.ToText().find(kAnalyticsKey), std::string::npos) << name;
                    EXPECT_EQ(value.ToText().find(kAttributionKey), std::string::npos) << name;
                }
}

TEST_F(AnalyticsTest, ComponentStartsTheSdksOnItsFirstFrame) {
    GameObject::Create("Analytics")->AddComponent<Analytics>();
    EXPECT_FALSE(Analytics::IsInitialized());
    Frames(1);
    EXPECT_TRUE(Analytics::IsInitialized());
    EXPECT_TRUE(engine.GetSubsystem<EventAnalyticsSdk>()->isBuilt());
}

TEST_F(AnalyticsTest, SocialSdkActivatesTheAppAfterItsInitAndEventsWaitForIt) {
    SocialMan& socialMan = SocialMan::Instance();
    // Sent before the SDK has answered, this event is dropped and not queued: "early" is missing
    // from the calls compared below.
    socialMan.SendEvent("early");
    socialMan.InitSocial();
    EXPECT_FALSE(socialMan.IsInitialized) << "the SDK answers later";
    Frames(1);
    EXPECT_TRUE(socialMan.IsInitialized);
    socialMan.SendEvent("later", AnalyticsParams{{"n", 1}});
    socialMan.InitSocial();  // already initialised: activates again, no second init

    std::vector<std::string> calls;
    // Joins call and event name with a colon, as in "log_app_event:later"; a call without an
    // event, such as "init", stands alone.
    for (const AnalyticsRecord& r : social->records) calls.push_back(r.call + (r.event.empty() ? "" : ":" + r.event));
    EXPECT_EQ(calls, (std::vector<std::string>{"init", "activate_app", "log_app_event:later", "activate_app"}));
    EXPECT_EQ(DebugLines("SOCIAL INIT: False"), 1);
    EXPECT_EQ(DebugLines("SOCIAL LOGGED IN: False"), 1);
}

}  // namespace
