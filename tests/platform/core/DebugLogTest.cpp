// The log hook hears every type of line, and an exception in a game callback is one of them.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/time/Coroutine.h"
#include "tests/platform/EngineFixture.h"

// Outside the unnamed namespace, so the log names it plainly.
// Throws from whichever callback a test picks; the one beside it counts its updates.
class LogTestFaulty : public Behaviour {
public:
    // Registers Later under the string that the test below passes to Invoke.
    static void Reflect(ClassBuilder& r) { r.Method("Later", &LogTestFaulty::Later); }
    void Start() override { Throw("Start"); }
    void Update() override {
        // Counted before the throw, so an update that breaks still shows in the count.
        ++updates;
        Throw("Update");
    }
    void Later() { Throw("Later"); }
    Coroutine Routine() {
        // The throw sits past the first suspension, so it comes out of a resumed routine and not
        // out of its first run.
        co_await NextFrame{};
        Throw("Routine");
    }
    // Holds the name of the one callback that throws. The neighbour never has it set, so its
    // callbacks run through.
    std::string throwIn;
    int updates = 0;

private:
    void Throw(const std::string& callback) {
        // For "Start" the text is "broke in Start", which is the tail of the log line the test
        // expects.
        if (throwIn == callback) throw std::runtime_error("broke in " + callback);
    }
};

namespace {

struct Heard {
    std::string message;
    LogType type;
};

class DebugLogTest : public EngineTest {
protected:
    DebugLogTest() {
        token_ = Debug::logMessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, LogType type) { heard.push_back({message, type}); });
    }
    // The handler captured this, so it has to be gone before heard is. A destructor body runs
    // ahead of the destruction of the members, which gives that order.
    ~DebugLogTest() override { Debug::logMessageReceived().Unsubscribe(token_); }
    std::vector<Heard> heard;

private:
    uint64_t token_ = 0;
};

TEST_F(DebugLogTest, EveryTypeReachesTheHookAndTheErrorsAreCounted) {
    struct Case {
        void (*log)();
        LogType type;
        bool error;
        const char* name;
    };
    const Case cases[] = {
        {[] { Debug::Log("line"); }, LogType::Log, false, "Log"},
        {[] { Debug::LogWarning("line"); }, LogType::Warning, false, "Warning"},
        {[] { Debug::LogError("line"); }, LogType::Error, true, "Error"},
        {[] { Debug::LogAssertion("line"); }, LogType::Assert, true, "Assert"},
        {[] { Debug::Assert(false, "line"); }, LogType::Assert, true, "Assert"},
        {[] { Debug::LogException("line"); }, LogType::Exception, true, "Exception"},
    };
    for (const Case& c : cases) {
        heard.clear();
        // The counter runs on from case to case, so only the difference across one call is
        // compared.
        const int before = Debug::errorCount();
        c.log();
        // Stops the test here on a wrong count, because the next lines read heard[0].
        ASSERT_EQ(heard.size(), 1u) << c.name;
        EXPECT_EQ(heard[0].message, "line");
        EXPECT_EQ(heard[0].type, c.type) << c.name;
        EXPECT_STREQ(LogTypeName(heard[0].type), c.name);
        EXPECT_EQ(Debug::errorCount() - before, c.error ? 1 : 0) << c.name;
    }
    heard.clear();
    // A condition that holds must log nothing at all.
    Debug::Assert(true, "fine");
    EXPECT_TRUE(heard.empty());
    // The reference engine's numbering, which a handler may read.
    EXPECT_EQ(static_cast<int>(LogType::Error), 0);
    EXPECT_EQ(static_cast<int>(LogType::Exception), 4);
}

TEST_F(DebugLogTest, TheDevelopmentFlagIsOffUntilTheProgramSetsIt) {
    EXPECT_FALSE(Debug::isDebugBuild());
    Debug::SetDebugBuild(true);
    EXPECT_TRUE(Debug::isDebugBuild());
    // The flag is set through a static call and could outlive this test, so it is put back to the
    // value the first line expects.
    Debug::SetDebugBuild(false);
}

TEST_F(DebugLogTest, AnExceptionInAGameCallbackIsLoggedAndTheGameGoesOn) {
    struct Case {
        const char* callback;
        const char* expected;
    };
    for (const Case& c : {Case{"Start", "Start of LogTestFaulty on 'Bomb': broke in Start"},
                          Case{"Update", "Update of LogTestFaulty on 'Bomb': broke in Update"},
                          Case{"Later", "Later of LogTestFaulty on 'Bomb': broke in Later"},
                          Case{"Routine", "a wait routine was stopped: broke in Routine"}}) {
        SCOPED_TRACE(c.callback);
        auto* bomb = GameObject::Create("Bomb")->AddComponent<LogTestFaulty>();
        bomb->throwIn = c.callback;
        auto* neighbour = GameObject::Create("Neighbour")->AddComponent<LogTestFaulty>();
        // Every case arms the delayed call and the routine, but only the callback named in throwIn
        // throws.
        bomb->Invoke("Later", 0.01f);
        bomb->StartCoroutine(bomb->Routine());
        // Drops whatever the setup logged, so that only the three frames are judged.
        heard.clear();
        Frames(3);
        int exceptions = 0;
        for (const Heard& h : heard)
            if (h.type == LogType::Exception) {
                ++exceptions;
                EXPECT_EQ(h.message, c.expected);
            }
        // Update throws in each of the three frames, which shows that the faulty component is
        // still being called. The other callbacks run once and so log once.
        EXPECT_EQ(exceptions, std::string(c.callback) == "Update" ? 3 : 1);
        EXPECT_EQ(neighbour->updates, 3);
        // Both objects go before the next case, or the old bomb would add its exceptions to the
        // next count. The extra frame carries the destruction out.
        Object::Destroy(bomb->gameObject());
        Object::Destroy(neighbour->gameObject());
        Frames(1);
    }
}

}  // namespace
