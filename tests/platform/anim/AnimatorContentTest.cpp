/*
 * Tests animator controllers read from content, first the shipped ones and then small files
 * written for a single test. For the shipped content, the tests set parameters on the person
 * controller, step frames and check which state it reaches and which effect methods its fight
 * clips call. For the scratch content, broken text goes straight to the loader to see where the
 * first error points, and a last test follows the full path from prefab file through instance to
 * clip events. Each group has its own asset database.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/ComponentFactory.h"
#include "tests/platform/anim/AnimatorFixture.h"

namespace fs = std::filesystem;

namespace {

// The receivers the shipped clips call (the game's own receiver has the same names).
class PunchProbe : public Behaviour {
public:
    // Clip events reach a method by name, so the strings here must match the function names in the
    // clips. Each method records its own name, which lets a test see which effects were called.
    static void Reflect(ClassBuilder& r) {
        r.Method("FightFx", &PunchProbe::FightFx).Method("PistolShootFx", &PunchProbe::PistolShootFx).Method("RifleShootFx", &PunchProbe::RifleShootFx);
    }
    void FightFx() { calls.push_back("FightFx"); }
    void PistolShootFx() { calls.push_back("PistolShootFx"); }
    void RifleShootFx() { calls.push_back("RifleShootFx"); }
    std::vector<std::string> calls;
};

// The shipped content folder, read through the real asset database.
class PersonControllerTest : public AnimatorTest {
protected:
    PersonControllerTest() : shipped(THRONGWAY_SOURCE_CONTENT_DIR) { RegisterAnimationAssetKinds(shipped); }

    Animator* Person(const std::string& overrideSet = "") {
        // The cast gives null both for a failed load and for an asset of another kind; the check
        // below then prints the database's first error.
        auto* controller = dynamic_cast<AnimatorController*>(shipped.Load("@animators/person"));
        EXPECT_NE(controller, nullptr) << shipped.FirstErrorText();
        Animator* a = MakeAnimator(controller);
        if (!overrideSet.empty()) {
            auto* set = dynamic_cast<AnimatorOverrideController*>(shipped.Load("@animators/" + overrideSet));
            EXPECT_NE(set, nullptr) << shipped.FirstErrorText();
            a->SetOverride(set);
        }
        return a;
    }

    AssetDatabase shipped;
};

TEST_F(PersonControllerTest, ShippedControllerAndOverrideSetsLoadCleanly) {
    for (const char* name : {"person", "person_punch", "person_axe", "person_pistol", "person_rifle"})
        EXPECT_NE(shipped.Load(std::string("@animators/") + name), nullptr) << name;
    for (const ContentError& e : shipped.errors()) ADD_FAILURE() << e.ToString();
}

struct Step {
    // A null function changes nothing and just lets the frames run, as in the Idle case.
    std::function<void(Animator*)> set;
    int frames;
};
struct ReachCase {
    const char* name;
    std::vector<Step> steps;
    const char* state;
};
// GoogleTest finds this overload by its argument type and prints the case's name instead of its
// raw bytes.
void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class PersonReachTest : public PersonControllerTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(PersonReachTest, ParametersLeadToTheState) {
    Animator* a = Person();
    // One animator runs through the steps in order, so a bool set in an earlier step holds unless
    // a later one changes it: in FightWinsOverMove, Move is still set when Fight comes on.
    for (const Step& s : GetParam().steps) {
        if (s.set) s.set(a);
        Frames(s.frames);
    }
    EXPECT_EQ(a->GetCurrentStateName(), GetParam().state);
}

auto Bool(const char* name, bool value) {
    // Captures the pointer, not the text. The cases are built before the tests run, so name must
    // be a literal or something else that lasts as long.
    return [name, value](Animator* a) { a->SetBool(name, value); };
}
auto Trigger(const char* name) {
    return [name](Animator* a) { a->SetTrigger(name); };
}

// At 60 frames a second, 12 frames are 0.2 s, as long as the longest blend. The short and long
// runs of one trigger show both sides of a state that ends by itself: after 6 frames drop_kick is
// current, after 80 the person is back in fight. FightEndsIntoMove changes both bools in one step,
// so no frame runs with neither set. RebindAfterWin gives Win 5 frames, and move must then be
// reached from the rebound animator.
INSTANTIATE_TEST_SUITE_P(
    States, PersonReachTest,
    // Blends take 0.05 to 0.2 s and a state is current only once its blend is over, so each
    // step waits long enough for that.
    ::testing::Values(ReachCase{"Idle", {{nullptr, 5}}, "idle"},
                      ReachCase{"Move", {{Bool("Move", true), 12}}, "move"},
                      ReachCase{"MoveThenStop", {{Bool("Move", true), 12}, {Bool("Move", false), 12}}, "idle"},
                      ReachCase{"Fight", {{Bool("Fight", true), 12}}, "fight"},
                      ReachCase{"FightWinsOverMove", {{Bool("Move", true), 12}, {Bool("Fight", true), 12}}, "fight"},
                      ReachCase{"FightEndsIntoMove", {{Bool("Fight", true), 12}, {[](Animator* a) { a->SetBool("Fight", false); a->SetBool("Move", true); }, 12}}, "move"},
                      ReachCase{"DropKick", {{Bool("Fight", true), 12}, {Trigger("DropKick"), 6}}, "drop_kick"},
                      ReachCase{"DropKickBackToFight", {{Bool("Fight", true), 12}, {Trigger("DropKick"), 80}}, "fight"},
                      ReachCase{"Die", {{Bool("Move", true), 12}, {Trigger("Die"), 12}}, "die"},
                      ReachCase{"Win", {{Bool("Fight", true), 12}, {Trigger("Win"), 16}}, "win"},
                      ReachCase{"Rope", {{Trigger("Rope"), 12}}, "rope_climb"},
                      ReachCase{"Standing", {{Trigger("Standing"), 6}}, "standing"},
                      ReachCase{"StandingEndsInIdle", {{Trigger("Standing"), 40}}, "idle"},
                      ReachCase{"RebindAfterWin", {{Trigger("Win"), 5}, {[](Animator* a) { a->Rebind(); a->SetBool("Move", true); }, 12}}, "move"}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

struct OverrideCase {
    const char* set;
    const char* method;
};
void PrintTo(const OverrideCase& c, std::ostream* os) { *os << c.set; }

class PersonOverrideTest : public PersonControllerTest, public ::testing::WithParamInterface<OverrideCase> {};

// The override set swaps the clip and leaves the state's name alone, which is why the state is
// still fight while the pose shows a clip of another name.
TEST_P(PersonOverrideTest, FightClipCallsTheWeaponsEffect) {
    Animator* a = Person(GetParam().set);
    auto* probe = a->gameObject()->AddComponent<PunchProbe>();
    a->SetBool("Fight", true);
    Frames(72);  // 1.2 s: at least one pass of every fight clip
    EXPECT_EQ(a->GetCurrentStateName(), "fight");
    EXPECT_NE(a->GetPose().clip->name, "fight");  // the set's own clip
    // Without this, the loop below would pass with no calls at all.
    ASSERT_FALSE(probe->calls.empty());
    for (const std::string& call : probe->calls) EXPECT_EQ(call, GetParam().method);
}

INSTANTIATE_TEST_SUITE_P(Weapons, PersonOverrideTest,
                         ::testing::Values(OverrideCase{"person_punch", "FightFx"}, OverrideCase{"person_axe", "FightFx"},
                                           OverrideCase{"person_pistol", "PistolShootFx"},
                                           OverrideCase{"person_rifle", "RifleShootFx"}),
                         [](const ::testing::TestParamInfo<OverrideCase>& info) { return std::string(info.param.set); });

// A scratch content folder with one base controller, for broken files and prefabs.
class AnimatorFileTest : public AnimatorTest {
protected:
    AnimatorFileTest() {
        static int counter = 0;
        // The process id keeps test programs that run side by side apart, and the counter does the
        // same for fixtures in one process. A folder left under the same name is removed on the
        // next line.
        dir = fs::temp_directory_path() / ("throngway-anim-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir);
        // Two states, joined by one transition from idle to run when Move is set. The prefab test
        // and the override cases depend on these names.
        Write("animators/base.json", R"({ "parameters": [{ "name": "Move", "type": "bool" }],
          "clips": [{ "name": "idle", "length": 1, "loop": true }, { "name": "run", "length": 0.5, "loop": true }],
          "states": [{ "name": "idle", "clip": "idle", "transitions": [{ "to": "run", "conditions": [{ "parameter": "Move", "mode": "If" }] }] },
                     { "name": "run", "clip": "run" }] })");
        files = engine.AddSubsystem(std::make_unique<AssetDatabase>(dir.string()));
        RegisterAnimationAssetKinds(*files);
    }
    ~AnimatorFileTest() override {
        // The error code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((dir / file).parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a load reads it.
        std::ofstream(dir / file) << text;
    }

    fs::path dir;
    AssetDatabase* files = nullptr;
};

// The path is a JSON pointer, so /states/1/name is the name of the second state, and an empty path
// stands for the whole document.
struct BrokenCase {
    const char* name;
    const char* text;
    const char* path;     // where the first error points
    const char* message;  // a piece of its text
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class AnimatorBrokenFileTest : public AnimatorFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(AnimatorBrokenFileTest, ProblemIsReportedWhereItIsAndNothingIsMade) {
    std::vector<ContentError> errors;
    // Passes the text directly, so no broken file is written. The database serves the cases that
    // refer to another controller, such as @animators/base from the fixture.
    Object* made = AnimatorAssetLoader::Load(*files, "animators/broken", GetParam().text, errors);
    EXPECT_EQ(made, nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].path, GetParam().path) << errors[0].ToString();
    EXPECT_NE(errors[0].message.find(GetParam().message), std::string::npos) << errors[0].ToString();
}

// A valid one-state file for the cases to break one piece of.
#define CLIPS R"("clips": [{ "name": "c", "length": 1 }])"

// Malformed text is placed by byte, counted from 1: in NotJson the s of states is byte 3. In
// NestedPastTheLimit the text before the first bracket takes 11 bytes and the outer object is
// level 1, so the 128th bracket, byte 139, opens level 129. EventPastTheEnd puts an event at 1 in
// a looping clip of length 1, so the end itself is already outside. OverrideOfAPlainName names a
// controller that exists, but without the @ it is refused.
INSTANTIATE_TEST_SUITE_P(
    Files, AnimatorBrokenFileTest,
    ::testing::Values(
        BrokenCase{"NotJson", "{ states: ", "", "malformed JSON at byte 3"},
        BrokenCase{"NestedPastTheLimit", R"({ "clips": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[ )", "",
                   "nested deeper than 128 levels at byte 139"},
        BrokenCase{"UnknownKey", "{ " CLIPS R"(, "states": [{ "name": "s", "clip": "c" }], "stats": 1 })", "/stats", "unknown key"},
        BrokenCase{"NoStates", "{ " CLIPS R"(, "states": [] })", "/states", "at least one state"},
        BrokenCase{"MissingClip", "{ " CLIPS R"(, "states": [{ "name": "s", "clip": "x" }] })", "/states/0/clip", "not in clips"},
        BrokenCase{"DuplicateState", "{ " CLIPS R"(, "states": [{ "name": "s", "clip": "c" }, { "name": "s", "clip": "c" }] })",
                   "/states/1/name", "two states"},
        BrokenCase{"UnknownDestination", "{ " CLIPS R"(, "states": [{ "name": "s", "clip": "c", "transitions": [{ "to": "t", "exitTime": 1 }] }] })",
                   "/states/0/transitions/0/to", "not a state"},
        BrokenCase{"TransitionWithoutReason", "{ " CLIPS R"(, "states": [{ "name": "s", "clip": "c", "transitions": [{ "to": "s" }] }] })",
                   "/states/0/transitions/0", "a condition or an exit time"},
        BrokenCase{"UnknownParameter", "{ " CLIPS R"(, "states": [{ "name": "s", "clip": "c", "transitions": [{ "to": "s",
                   "conditions": [{ "parameter": "Move", "mode": "If" }] }] }] })", "/states/0/transitions/0/conditions/0/parameter", "no parameter"},
        BrokenCase{"IfOnANumber", R"({ "parameters": [{ "name": "Speed", "type": "float" }], )" CLIPS R"(,
                   "anyState": [{ "to": "s", "conditions": [{ "parameter": "Speed", "mode": "If" }] }], "states": [{ "name": "s", "clip": "c" }] })",
                   "/anyState/0/conditions/0/mode", "If and IfNot"},
        BrokenCase{"UnknownMode", R"({ "parameters": [{ "name": "Speed", "type": "float" }], )" CLIPS R"(,
                   "anyState": [{ "to": "s", "conditions": [{ "parameter": "Speed", "mode": "Above" }] }], "states": [{ "name": "s", "clip": "c" }] })",
                   "/anyState/0/conditions/0/mode", "unknown mode"},
        BrokenCase{"TriggerDefault", R"({ "parameters": [{ "name": "Die", "type": "trigger", "default": true }], )" CLIPS R"(,
                   "states": [{ "name": "s", "clip": "c" }] })", "/parameters/0/default", "always starts cleared"},
        BrokenCase{"UnknownType", R"({ "parameters": [{ "name": "Die", "type": "flag" }], )" CLIPS R"(, "states": [{ "name": "s", "clip": "c" }] })",
                   "/parameters/0/type", "unknown parameter type"},
        BrokenCase{"ZeroLength", R"({ "clips": [{ "name": "c", "length": 0 }], "states": [{ "name": "s", "clip": "c" }] })",
                   "/clips/0/length", "above 0"},
        BrokenCase{"EventPastTheEnd", R"({ "clips": [{ "name": "c", "length": 1, "loop": true, "events": [{ "time": 1, "function": "Hit" }] }],
                   "states": [{ "name": "s", "clip": "c" }] })", "/clips/0/events/0/time", "outside clip"},
        BrokenCase{"WrongValueType", R"({ "clips": [{ "name": "c", "length": "long" }], "states": [{ "name": "s", "clip": "c" }] })",
                   "/clips/0/length", "expected a number"},
        BrokenCase{"BothKinds", R"({ "controller": "@animators/base", "states": [] })", "", "not both"},
        BrokenCase{"OverrideOfMissingBase", R"({ "controller": "@animators/none", "clips": {} })", "/controller", "loads cleanly"},
        BrokenCase{"OverrideOfAPlainName", R"({ "controller": "animators/base", "clips": {} })", "/controller", "loads cleanly"},
        BrokenCase{"OverrideOfUnknownClip", R"({ "controller": "@animators/base", "clips": { "jump": { "name": "j", "length": 1 } } })",
                   "/clips/jump", "no clip 'jump'"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST_F(AnimatorFileTest, PrefabAnimatorReadsItsControllerAndOverrideFromContent) {
    // Both registrations come before the load, since the prefab names Animator and EventProbe by
    // type.
    RegisterAnimationTypes();
    ComponentFactory::Register<EventProbe>();
    // The key run names the base clip that is replaced, and sprint is the name of the clip that
    // takes its place.
    Write("animators/base_fast.json", R"({ "controller": "@animators/base",
      "clips": { "run": { "name": "sprint", "length": 0.25, "loop": true, "events": [{ "time": 0.1, "function": "Hit" }] } } })");
    Write("prefabs/person.json", R"({ "name": "Person", "children": [{ "name": "Model", "components": [
      { "type": "Animator", "fields": { "m_controller": "@animators/base", "m_override": "@animators/base_fast", "m_speed": 2 } },
      { "type": "EventProbe" }] }] })");
    GameObject* prefab = files->LoadPrefab("prefabs/person");
    ASSERT_NE(prefab, nullptr) << files->FirstErrorText();
    GameObject* person = Object::Instantiate(prefab);
    auto* a = person->GetComponentInChildren<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->speed(), 2.0f);
    a->SetBool("Move", true);
    Frames(15);  // 0.25 s x speed 2: two passes of the sprint
    EXPECT_EQ(a->GetCurrentStateName(), "run");
    EXPECT_EQ(a->GetPose().clip->name, "sprint");
    // At speed 2 the 15 frames cover 0.5 s of clip time. The event falls due at 0.1 and again at
    // 0.35, and the third time, at 0.6, is not reached.
    EXPECT_EQ(a->gameObject()->GetComponent<EventProbe>()->calls.size(), 2u);
}

}  // namespace
