/*
 * Checks which addresses an UrlOpener passes to its launcher, and what it logs when it refuses one
 * or the launch fails. The first two tests inject a lambda as the launcher, so they start no
 * program and can inspect the argument list. The last calls the real spawn function with commands
 * that cannot start.
 */
#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/sdk/UrlOpener.h"

namespace {

struct UrlCase {
    const char* url;
    bool opens;
};

TEST(UrlOpenerTest, OnlyHttpAndHttpsAddressesReachTheLauncherAsOneArgument) {
    const UrlCase cases[] = {
        {"https://www.instagram.com/throngway/", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c#d", true},
        {"https://example.com/?q=$(reboot)&x=`id`;y|z", true},  // harmless as one argument
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.example", false},
        {"https:///nohost", false},
        {"https://", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {"-https://example.com", false},
        {"", false},
        {"example.com", false},
    };
    Debug::SetConsoleOutput(false);
    for (const UrlCase& c : cases) {
        // Fresh for each address, so its size counts the launches of this one alone.
        std::vector<std::vector<std::string>> launched;
        UrlOpener opener([&](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        EXPECT_EQ(opener.Open(c.url), c.opens) << c.url;
        if (c.opens) {
            // Must be fatal: the next line indexes the first launch.
            ASSERT_EQ(launched.size(), 1u) << c.url;
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
        }
    }
    Debug::SetConsoleOutput(true);
}

TEST(UrlOpenerTest, RefusalsAndFailedLaunchesAreLogged) {
    std::vector<std::string> logged;
    auto token = Debug::logMessageReceived().Subscribe(
        [&](const std::string& message, const std::string&, LogType) { logged.push_back(message); });
    Debug::SetConsoleOutput(false);
    // This launcher fails whatever it is given. The file address is refused before reaching it and
    // the https one gets through to it, so the two logged reasons differ.
    UrlOpener failing([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(failing.Open("file:///etc/passwd"));
    EXPECT_FALSE(failing.Open("https://example.com"));
    Debug::SetConsoleOutput(true);
    // The handler refers to the local `logged`, so it must be gone before this test returns.
    Debug::logMessageReceived().Unsubscribe(token);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("refused 'file:///etc/passwd'"), std::string::npos);
    EXPECT_NE(logged[1].find("could not start xdg-open"), std::string::npos);
}

TEST(UrlOpenerTest, SpawningAProgramThatIsNotThereFails) {
    EXPECT_FALSE(UrlOpener::SpawnDetached({"throngway-no-such-program-anywhere"}));
    // An empty argument list names no program, and must fail rather than be indexed.
    EXPECT_FALSE(UrlOpener::SpawnDetached({}));
}

}  // namespace
