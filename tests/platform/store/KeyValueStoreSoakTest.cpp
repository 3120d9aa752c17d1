/*
 * Tests that a save is all or nothing when the process dies in the middle of it. Each round forks
 * a writer that saves generation after generation, kills it after a random few milliseconds, then
 * reopens the same folder in the parent and checks that every entry belongs to one generation. The
 * folder is kept between rounds, so each writer carries on from the last committed save.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/store/KeyValueStore.h"
#include "tests/platform/store/LogCapture.h"
#include "tests/TempFolder.h"

namespace {

using storetest::LogCapture;

constexpr int kKeys = 40;

// One save = one generation: every key of the save is derived from the same number, and
// the key "odd" exists exactly in odd generations, so a torn save would show.
void SaveGeneration(KeyValueStore& store, int g) {
    for (int i = 0; i < kKeys; ++i) {
        store.SetInt("int" + std::to_string(i), g * 100 + i);
        store.SetFloat("float" + std::to_string(i), static_cast<float>(g) + 0.5f);
        store.SetString("text" + std::to_string(i), "generation " + std::to_string(g) + std::string(150, '.'));
    }
    if (g % 2) store.SetInt("odd", g);
    else store.DeleteKey("odd");
    store.SetInt("generation", g);
    store.Save();
}

[[noreturn]] void WriteUntilKilled(const std::string& folder) {
    std::string error;
    auto store = KeyValueStore::Open(folder, error);
    // _exit skips the test program's exit handlers, which the child inherited. It also ends the
    // child without a signal, which the parent reports as a failure.
    if (!store) _exit(2);
    // Resumes after the saved generation; an empty store gives -1 + 1 = 0.
    for (int g = store->GetInt("generation", -1) + 1;; ++g) SaveGeneration(*store, g);
}

// Checks that the store holds one whole generation; returns it (-1: nothing saved yet).
int CheckWholeGeneration(const KeyValueStore& store) {
    const int g = store.GetInt("generation", -1);
    int torn = 0;
    for (int i = 0; i < kKeys; ++i) {
        if (g < 0) {
            torn += store.HasKey("int" + std::to_string(i));
            continue;
        }
        torn += store.GetInt("int" + std::to_string(i), -1) != g * 100 + i;
        torn += store.GetFloat("float" + std::to_string(i), -1) != static_cast<float>(g) + 0.5f;
        // The dot after the number matters: without it, generation 1 would also match a text from
        // generation 12.
        torn += store.GetString("text" + std::to_string(i), "").rfind("generation " + std::to_string(g) + ".", 0) != 0;
    }
    torn += store.HasKey("odd") != (g >= 0 && g % 2 == 1);
    EXPECT_EQ(torn, 0) << "entries not from generation " << g;
    return g;
}

TEST(KeyValueStoreSoakTest, KilledAtRandomMomentsTheStoreAlwaysHoldsOneWholeSave) {
    TempFolder dir;
    LogCapture log;
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> lifeMs(5, 120);
    int last = -1;
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteUntilKilled(dir.path());
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // The writer must be gone before the store is reopened, so the two never use it together.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

        std::string error;
        auto store = KeyValueStore::Open(dir.path(), error);
        ASSERT_TRUE(store) << error;
        EXPECT_TRUE(store->movedAsidePath().empty()) << "round " << round;
        const int g = CheckWholeGeneration(*store);
        // Equal is allowed: the writer may be killed before its first commit.
        EXPECT_GE(g, last) << "a committed save was lost in round " << round;
        last = g;
    }
    EXPECT_GT(last, 20) << "the writers hardly saved; the kills tested nothing";
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
