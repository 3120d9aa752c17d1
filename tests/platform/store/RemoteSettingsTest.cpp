/*
 * Tests how RemoteSettings gets, checks, applies and caches an answer, using a loopback HTTP
 * server, local files and bare sockets. A fetch runs beside the frame loop; its result waits until
 * the next frame, when the values are replaced and `Completed` reports whether the answer was
 * good, whether it changed anything, and its code. A good answer is also written to a cache file,
 * which a later instance on the same folder reads. A bad one must leave both the values and the
 * cache alone and log one reason.
 */
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/store/RemoteSettings.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/store/LogCapture.h"
#include "tests/TempFolder.h"

namespace {

using storetest::LogCapture;

// Holds whole numbers, a bool, a text and a fraction, so one fetch covers every typed getter.
const char* kGoodAnswer =
    R"({"skip_levels_num": 5, "coins_per_rewarded": 45, "ad_interstitial_rewarded_interval": false,
        "url_instargam": "https://example.com/page", "ratio": 0.25})";

// A server on 127.0.0.1 and a free port, with one route per kind of answer. "/slow" holds
// its answer until Release() (or the server is torn down).
class LoopbackServer {
public:
    // The routes are set up before the server's thread starts, and the port is bound before it
    // too, so Url() is right as soon as the constructor returns.
    LoopbackServer() {
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(kGoodAnswer, "application/json");
        });
        server_.Get("/other", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"skip_levels_num": 6})", "application/json");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& r) {
            r.status = 500;
            r.set_content(kGoodAnswer, "application/json");  // an error page is never used, whatever it holds
        });
        // The object breaks off after a comma, like an answer cut short, though the status is 200.
        server_.Get("/malformed", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"skip_levels_num": 5,)", "application/json");
        });
        server_.Get("/deep", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(DeeplyNested(), "application/json");
        });
        server_.Get("/array", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("[1, 2, 3]", "application/json");
        });
        // This route and the next differ by a single byte on either side of the bound, which pins
        // down that the bound itself is still accepted.
        server_.Get("/at-limit", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(Padded(RemoteSettings::kMaxAnswerBytes), "application/json");
        });
        server_.Get("/over-limit", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(Padded(RemoteSettings::kMaxAnswerBytes + 1), "application/json");
        });
        server_.Get("/over-limit-unannounced", [](const httplib::Request&, httplib::Response& r) {
            // Chunked: no length up front, so only counting the bytes can stop it.
            r.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
                // `offset` counts the bytes sent so far, so the opening is written once, in the
                // same call as the first chunk.
                if (offset == 0) sink.write("{\"pad\": \"", 9);
                // Runs to about twice the bound and then closes the text and the object. A client
                // that failed to stop would end up with valid JSON, so a refusal can come from the
                // size alone.
                if (offset > 2 * RemoteSettings::kMaxAnswerBytes) {
                    sink.write("\"}", 2);
                    sink.done();
                    return true;
                }
                const std::string chunk(64 * 1024, 'x');
                // write reports false once the client has hung up, and returning that ends the
                // answer.
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(mutex_);
            // Gives up after 10 seconds even if nobody calls Release(), so a handler cannot block
            // for good.
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            r.set_content(kGoodAnswer, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        EXPECT_GT(port_, 0) << "no loopback port";
        // The thread is not started then, which is why the destructor asks whether it is joinable.
        if (port_ <= 0) return;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost and the join below would never return.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        // A handler waiting in "/slow" has to be let go first, or stopping and joining the server
        // would wait for it.
        Release();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void Release() {
        std::lock_guard lock(mutex_);
        // Stays set, so requests for "/slow" that come later are answered at once. It is written
        // under the mutex that the waiting handler holds while testing it, so the wake-up cannot
        // be missed.
        release_ = true;
        released_.notify_all();
    }

    // About 130 KB, far under the size bound, and deep enough to overflow the stack of
    // anything that builds, compares, writes or frees it as a value.
    static std::string DeeplyNested() {
        // The brackets balance, so the text is valid JSON and the depth of 65,000 is the one
        // reason to refuse it.
        return R"({"skip_levels_num": 9, "x": )" + std::string(65000, '[') + std::string(65000, ']') + "}";
    }
    // A valid answer of exactly `bytes` bytes.
    static std::string Padded(size_t bytes) {
        // The head is 31 bytes and the tail 2, so `bytes` must be at least 33; anything less would
        // wrap the unsigned subtraction below.
        const std::string head = R"({"skip_levels_num": 7, "pad": ")", tail = "\"}";
        return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// One call of the `Completed` callback. `code` is the HTTP status, or 0 when no answer came. The
// defaulted comparison lets tests compare whole lists, which also checks how many calls there
// were.
struct Completion {
    bool fromServer;
    bool changed;
    int code;
    bool operator==(const Completion&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages in place of
// raw bytes.
void PrintTo(const Completion& c, std::ostream* os) {
    *os << "{fromServer " << c.fromServer << ", changed " << c.changed << ", code " << c.code << "}";
}

class RemoteSettingsTest : public EngineTest {
protected:
    // Kept out of the fixture's set-up so that a test can first put files into the folder the
    // settings will read. `remote` is null until this is called.
    RemoteSettings& Start() {
        remote = engine.AddSubsystem(std::make_unique<RemoteSettings>(dir.path()));
        remote->Completed.Subscribe([this](bool s, bool c, int code) { completions.push_back({s, c, code}); });
        return *remote;
    }
    // Fetches and delivers the answer on the next frame; the completions of that fetch.
    std::vector<Completion> FetchAndDeliver(const std::string& address, double timeoutSeconds = 5.0) {
        // Dropped first, so the list returned holds the calls made for this fetch and not earlier
        // ones.
        completions.clear();
        remote->Fetch(address, timeoutSeconds);
        // Waits for the fetch itself to finish; the callback does not run until the frame below
        // takes the result in.
        EXPECT_TRUE(remote->WaitForFetch(30.0));
        Frames(1);
        return completions;
    }

    LoopbackServer server;
    TempFolder dir;
    LogCapture log;
    RemoteSettings* remote = nullptr;
    std::vector<Completion> completions;
};

TEST_F(RemoteSettingsTest, AGoodAnswerGivesTypedValuesAndKeysItLacksGiveTheDefault) {
    Start();
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 3);  // nothing delivered yet
    EXPECT_EQ(FetchAndDeliver(server.Url("/ok")), (std::vector<Completion>{{true, true, 200}}));
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 5);
    EXPECT_EQ(remote->GetInt("coins_per_rewarded", 30), 45);
    EXPECT_FALSE(remote->GetBool("ad_interstitial_rewarded_interval", true));
    EXPECT_EQ(remote->GetString("url_instargam", "default"), "https://example.com/page");
    EXPECT_EQ(remote->GetFloat("ratio", 1.0f), 0.25f);
    EXPECT_EQ(remote->GetFloat("coins_per_rewarded", 1.0f), 45.0f);  // a whole number is a number too
    EXPECT_EQ(remote->GetInt("ad_banner_show_level", 10), 10);
    EXPECT_TRUE(log.lines.empty());

    // The same content again is a good answer but not a change, so `changed` is false.
    EXPECT_EQ(FetchAndDeliver(server.Url("/ok")), (std::vector<Completion>{{true, false, 200}}));
    EXPECT_EQ(FetchAndDeliver(server.Url("/other")), (std::vector<Completion>{{true, true, 200}}));
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 6);
    // The earlier 45 is gone, because "/other" lacks this key; merging the two answers would have
    // kept it.
    EXPECT_EQ(remote->GetInt("coins_per_rewarded", 30), 30);  // a new answer replaces the old one whole
}

struct BadAnswer {
    const char* name;
    const char* path;
    int code;
};

// Adds the parameter to the shared fixture, so each bad answer runs as a test of its own with a
// fresh server, folder and log.
class RemoteSettingsBadAnswerTest : public RemoteSettingsTest, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(RemoteSettingsBadAnswerTest, KeepsTheDefaultsWithOneLoggedReason) {
    Start();
    EXPECT_EQ(FetchAndDeliver(server.Url(GetParam().path)), (std::vector<Completion>{{false, false, GetParam().code}}));
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 3);
    EXPECT_FALSE(remote->HasKey("skip_levels_num"));
    EXPECT_EQ(log.lines.size(), 1u);
    // A refused answer must not be cached, or the next start would read it.
    EXPECT_FALSE(std::filesystem::exists(dir.File(RemoteSettings::kCacheFileName)));
}

// Answers refused for their content keep the status 200 the server sent, so `code` alone does not
// tell a used answer from a refused one; `fromServer` does.
INSTANTIATE_TEST_SUITE_P(Answers, RemoteSettingsBadAnswerTest,
                         ::testing::Values(BadAnswer{"NotFound", "/missing", 404},
                                           BadAnswer{"ServerError", "/broken", 500},
                                           BadAnswer{"MalformedJson", "/malformed", 200},
                                           BadAnswer{"NotAnObject", "/array", 200},
                                           BadAnswer{"NestedTooDeep", "/deep", 200},
                                           BadAnswer{"OverOneMiB", "/over-limit", 200},
                                           BadAnswer{"OverOneMiBWithoutLength", "/over-limit-unannounced", 200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteSettingsTest, AnAnswerOfExactlyOneMiBIsUsed) {
    Start();
    EXPECT_EQ(FetchAndDeliver(server.Url("/at-limit")), (std::vector<Completion>{{true, true, 200}}));
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 7);
}

TEST_F(RemoteSettingsTest, NoAnswerWithinTheTimeoutIsCodeZeroAndTheDefaults) {
    Start();
    // The server would hold this answer for up to 10 seconds, so 0.2 runs out first.
    EXPECT_EQ(FetchAndDeliver(server.Url("/slow"), 0.2), (std::vector<Completion>{{false, false, 0}}));
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 3);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(RemoteSettingsTest, TheFrameLoopRunsOnWhileTheServerThinks) {
    Start();
    remote->Fetch(server.Url("/slow"));
    // Thirty frames pass while the answer is held back. If Fetch or the update waited for the
    // server, the checks below would find the fetch finished.
    Frames(30);
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(remote->isFetching());
    server.Release();
    ASSERT_TRUE(remote->WaitForFetch(30.0));
    EXPECT_TRUE(completions.empty());  // the answer waits for the main thread
    Frames(1);
    EXPECT_EQ(completions, (std::vector<Completion>{{true, true, 200}}));
    EXPECT_FALSE(remote->isFetching());
}

TEST_F(RemoteSettingsTest, AWrongTypeReadsAsTheDefaultAndIsLoggedOncePerKey) {
    dir.Write("answer.json", R"({"skip_levels_num": "five", "ad_interstitial_rewarded_interval": 1,
                                 "coins_per_rewarded": 2.5, "url_instargam": 7, "big": 3000000000})");
    Start();
    // A file path works as an address too, and a file that can be read reports 200 like a served
    // answer.
    EXPECT_EQ(FetchAndDeliver(dir.File("answer.json")), (std::vector<Completion>{{true, true, 200}}));
    // Ten reads of five mistyped keys must log five lines, one per key. A 1 is not a bool, 2.5 is
    // not whole, and 3000000000 is above the largest int, 2147483647.
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 3);
        EXPECT_TRUE(remote->GetBool("ad_interstitial_rewarded_interval", true));
        EXPECT_EQ(remote->GetInt("coins_per_rewarded", 30), 30);
        EXPECT_EQ(remote->GetString("url_instargam", "default"), "default");
        EXPECT_EQ(remote->GetInt("big", -1), -1);
    }
    // The key that failed as an int is a valid float, so this read succeeds and adds no sixth
    // line.
    EXPECT_EQ(remote->GetFloat("coins_per_rewarded", 30.0f), 2.5f);
    EXPECT_EQ(log.lines.size(), 5u);
}

TEST_F(RemoteSettingsTest, AWholeNumberWithAFractionPartIsAnInt) {
    dir.Write("answer.json", R"({"interval": 38.0, "below": -7.0, "half": 38.5, "huge": 3e9, "vast": 1e300})");
    Start();
    FetchAndDeliver(dir.File("answer.json"));
    EXPECT_EQ(remote->GetInt("interval", 1), 38);
    EXPECT_EQ(remote->GetInt("below", 1), -7);
    EXPECT_EQ(remote->GetInt("half", 1), 1);
    EXPECT_EQ(remote->GetInt("huge", 1), 1);
    EXPECT_EQ(remote->GetFloat("huge", 1.0f), 3e9f);
    EXPECT_EQ(remote->GetFloat("vast", 1.0f), 1.0f) << "beyond any float";
    // One line each for "half" and "huge" read as ints and "vast" read as a float. Reading "huge"
    // as a float is fine, since 3e9 fits there.
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(RemoteSettingsTest, TheLastGoodAnswerServesTheNextStartsUntilANewOneArrives) {
    Start();
    FetchAndDeliver(server.Url("/ok"));
    {
        // Built directly and never asked to fetch, so the 5 can come from nowhere but the cache
        // file.
        RemoteSettings nextStart(dir.path());
        EXPECT_EQ(nextStart.GetInt("skip_levels_num", 3), 5);
    }
    FetchAndDeliver(server.Url("/missing"));
    RemoteSettings afterAFailure(dir.path());
    EXPECT_EQ(afterAFailure.GetInt("skip_levels_num", 3), 5);
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 5);  // a failed fetch keeps what is in force

    // Overwrites the cache with text that does not parse; the next instance must fall back to the
    // defaults and log one reason.
    dir.Write(RemoteSettings::kCacheFileName, "{garbage");
    log.lines.clear();
    RemoteSettings damagedCache(dir.path());
    EXPECT_EQ(damagedCache.GetInt("skip_levels_num", 3), 3);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(RemoteSettingsTest, ADeepAnswerIsRefusedAndTheCacheStaysAsItWas) {
    Start();
    FetchAndDeliver(server.Url("/ok"));
    const std::string cached = dir.Read(RemoteSettings::kCacheFileName);
    ASSERT_FALSE(cached.empty());
    dir.Write("deep.json", LoopbackServer::DeeplyNested());
    // The same text once over HTTP and once from a file, since the depth has to be checked
    // whichever way it arrives.
    for (const std::string& address : {server.Url("/deep"), dir.File("deep.json")}) {
        log.lines.clear();
        EXPECT_EQ(FetchAndDeliver(address), (std::vector<Completion>{{false, false, 200}})) << address;
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("nested deeper than 128 levels"), std::string::npos) << log.lines[0];
        EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 5);
        EXPECT_EQ(dir.Read(RemoteSettings::kCacheFileName), cached);
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) files.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"deep.json", RemoteSettings::kCacheFileName})) << "no temporary file is left";

    // A cache made deep by hand (or by an older build) is ignored the same way.
    dir.Write(RemoteSettings::kCacheFileName, LoopbackServer::DeeplyNested());
    log.lines.clear();
    RemoteSettings nextStart(dir.path());
    EXPECT_EQ(nextStart.GetInt("skip_levels_num", 3), 3);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("nested deeper than 128 levels"), std::string::npos) << log.lines[0];
}

TEST_F(RemoteSettingsTest, ACacheThatCannotBeWrittenLeavesNoTemporaryFile) {
    std::filesystem::create_directory(dir.File(RemoteSettings::kCacheFileName));  // the name is taken by a folder
    Start();
    // Forgets anything the start may have logged about the folder, leaving the messages of the
    // fetch.
    log.lines.clear();
    EXPECT_EQ(FetchAndDeliver(server.Url("/ok")), (std::vector<Completion>{{true, true, 200}}));
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 5);  // in force for this run all the same
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cache is not saved"), std::string::npos) << log.lines[0];
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    // The one entry is the folder created above; a leftover temporary file would make it 2.
    EXPECT_EQ(entries, 1);
}

// A port on 127.0.0.1 that was free a moment ago: nobody listens there.
int FreePort() {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the zeroed address is 0, which asks the system to choose a free one; getsockname
    // then reads back which it was.
    bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    close(sock);
    return ntohs(address.sin_port);
}

// A replay hands in the answers its run took in; a recording hears them as they come in.
TEST_F(RemoteSettingsTest, AnAnswerHandedInIsTakenInByTheNextUpdateAsIfFetched) {
    Start();
    std::vector<RemoteSettings::FetchResult> heard;
    remote->onAnswer = [&](const RemoteSettings::FetchResult& a) { heard.push_back(a); };
    // The fields are the code, whether the answer is good, its text and the reason for a failure,
    // as the checks on `heard` below show.
    remote->Deliver({200, true, R"({"skip_levels_num": 9})", ""});
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 3);  // not before the update
    Frames(1);
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 9);
    EXPECT_EQ(completions, (std::vector<Completion>{{true, true, 200}}));
    // The cache holds the text exactly as it was handed in, not a rewritten form of the parsed
    // values.
    EXPECT_EQ(dir.Read(RemoteSettings::kCacheFileName), R"({"skip_levels_num": 9})");

    remote->Deliver({0, false, "", "no answer: cannot connect"});
    Frames(1);
    EXPECT_EQ(remote->GetInt("skip_levels_num", 3), 9);  // a failed fetch changes nothing
    EXPECT_EQ(completions.back(), (Completion{false, false, 0}));

    // Fetched ones are heard the same way, with the text the cache keeps.
    EXPECT_EQ(FetchAndDeliver(server.Url("/other")), (std::vector<Completion>{{true, true, 200}}));
    // Two handed in and one fetched: the failed one is heard as well, so a recording can replay
    // failures too.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].text, R"({"skip_levels_num": 9})");
    EXPECT_FALSE(heard[1].good);
    EXPECT_EQ(heard[1].reason, "no answer: cannot connect");
    EXPECT_EQ(heard[2].text, R"({"skip_levels_num": 6})");
    EXPECT_EQ(heard[2].code, 200);
}

TEST_F(RemoteSettingsTest, AddressesThatGiveNoAnswerAreCodeZero) {
    Start();
    const std::string nobody = "http://127.0.0.1:" + std::to_string(FreePort()) + "/ok";
    std::string plainAsSecure = server.Url("/ok");
    // Swaps the four letters "http" for "https" and leaves the host and port, so the address
    // reaches the same plain server.
    plainAsSecure.replace(0, 4, "https");  // the server speaks plain HTTP: the handshake fails
    for (const std::string& address : {nobody, plainAsSecure, std::string("ftp://127.0.0.1/settings.json"),
                                       dir.File("no-such-file.json")}) {
        log.lines.clear();
        EXPECT_EQ(FetchAndDeliver(address, 1.0), (std::vector<Completion>{{false, false, 0}})) << address;
        EXPECT_EQ(log.lines.size(), 1u) << address;
    }
}

TEST_F(RemoteSettingsTest, AnEmptyAddressFetchesNothing) {
    Start();
    remote->Fetch("");
    EXPECT_FALSE(remote->isFetching());
    // Frames are run anyway, so that a completion queued by mistake would have had its chance to
    // be delivered.
    Frames(2);
    EXPECT_TRUE(completions.empty());
}

// A secure address whose server takes the connection and never says a word: the TLS
// handshake waits. Ending the program must cut it short, not sit out the fetch's timeout.
TEST_F(RemoteSettingsTest, ShuttingDownMidHandshakeDoesNotWaitForTheTimeout) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // From here the system completes connections by itself, so the client can connect and send
    // before accept is called.
    ASSERT_EQ(listen(listener, 4), 0);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string silent = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/settings";

    constexpr double kTimeoutSeconds = 120.0;
    // Not the fixture's `remote`: this instance has to be destroyed in the middle of the test,
    // with its destructor timed.
    auto leaving = std::make_unique<RemoteSettings>(dir.path());
    leaving->Completed.Subscribe([this](bool s, bool c, int code) { completions.push_back({s, c, code}); });
    leaving->Fetch(silent, kTimeoutSeconds);
    // Blocks until the fetch has connected. Without it the destructor might run before there was
    // any connection to cut short.
    const int accepted = accept(listener, nullptr, nullptr);  // the worker is now in its handshake
    EXPECT_GE(accepted, 0);
    const auto start = std::chrono::steady_clock::now();
    leaving.reset();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Far below the timeout, so only a cancelled handshake passes, however slow the machine.
    EXPECT_LT(waited, kTimeoutSeconds / 4);
    EXPECT_TRUE(completions.empty());
    if (accepted >= 0) close(accepted);
    close(listener);
}

TEST_F(RemoteSettingsTest, ShuttingDownMidFetchNeitherWaitsForTheServerNorCallsBack) {
    {
        RemoteSettings leaving(dir.path());
        leaving.Completed.Subscribe([this](bool s, bool c, int code) { completions.push_back({s, c, code}); });
        // "/slow" has not been released, so the fetch is still open when the block ends and the
        // destructor has to give it up. No callback may arrive and no cache file may be written
        // afterwards.
        leaving.Fetch(server.Url("/slow"), 30.0);
    }
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File(RemoteSettings::kCacheFileName)));
}

}  // namespace
