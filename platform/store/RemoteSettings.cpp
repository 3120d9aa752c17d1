/*
 * Fetches one JSON object of settings on a worker thread and answers typed lookups from the last
 * one accepted. A fetch lives in one FetchState: Fetch() creates it and starts the worker, the
 * worker stores its Answer there under the lock and sets done, and Update() takes the answer,
 * joins the worker and drops the state. Text from a server, a file, the cache or Deliver() has to
 * pass Judge() before it counts as good. The worker does not touch the values in force, which is
 * why the getters take no lock.
 */
#include "platform/store/RemoteSettings.h"

#include <httplib.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"
#include "platform/core/JsonReader.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The defaults describe a failure with no answer, so a function that returns early only has to
// fill in the reason, and the code if one is known.
struct Answer {
    int code = 0;
    bool good = false;
    json values;         // the object, when good
    std::string text;    // the answer as it came, when good: what the cache keeps
    std::string reason;  // why it is not used, when not good
};

// What the worker shares with the main thread. The worker owns its HTTP client; the main
// thread cuts a fetch short at shutdown by shutting down the client's sockets through
// duplicates kept here, which wakes every wait (connecting, the TLS handshake, reading) at
// once. httplib's own stop() cannot do that: it waits until a handshake is over, so a
// server that never answers would hold the program's exit for the whole timeout. The
// duplicates are ours, so their numbers cannot be reused while we may still shut them down.
struct FetchState {
    std::mutex mutex;
    mutable std::condition_variable doneSignal;
    bool done = false;
    bool cancelled = false;
    std::vector<int> sockets;
    Answer answer;

    ~FetchState() { CloseSockets(); }
    // From the client's socket-options hook, on the worker, for each socket it creates.
    void Adopt(int sock) {
        // shutdown() acts on the connection behind a descriptor, not on the number, so using it on
        // this copy also reaches the client's own socket.
        const int copy = fcntl(sock, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) return;
        std::lock_guard lock(mutex);
        // A socket created after Cancel() has run was not in the list it walked. Checking the flag
        // under the same lock covers that order too.
        if (cancelled) shutdown(copy, SHUT_RDWR);
        sockets.push_back(copy);
    }
    void Cancel() {
        std::lock_guard lock(mutex);
        cancelled = true;
        for (int fd : sockets) shutdown(fd, SHUT_RDWR);
    }
    // Once the client is done: a duplicate left open would keep the connection up.
    void CloseSockets() {
        // Clearing the list makes a second call harmless: Download() calls this when the request
        // ends, and the destructor calls it again.
        std::lock_guard lock(mutex);
        for (int fd : sockets) close(fd);
        sockets.clear();
    }
};

std::string NoAnswerReason(httplib::Error error) {
    switch (error) {
        case httplib::Error::Connection: return "no answer: cannot connect";
        case httplib::Error::ConnectionTimeout: return "no answer: connecting timed out";
        case httplib::Error::Read: return "no answer: reading failed or timed out";
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLServerVerification: return "no answer: the secure connection failed";
        default: return "no answer: " + httplib::to_string(error);
    }
}

// Turns raw text into a good Answer only if it parses within the limits and its top level is an
// object; "[1,2]" or "5" is valid JSON but is refused. The code is carried through either way.
Answer Judge(int code, const std::string& body) {
    Answer a;
    a.code = code;
    json parsed;
    std::string problem;
    if (!JsonReader::Parse(body, parsed, problem, JsonLimits{RemoteSettings::kMaxAnswerBytes}))
        a.reason = "the answer is not usable JSON: " + problem;
    else if (!parsed.is_object())
        a.reason = std::string("the answer is a JSON ") + parsed.type_name() + ", not an object";
    else {
        a.good = true;
        a.values = std::move(parsed);
        a.text = body;
    }
    return a;
}

Answer ReadFile(const std::string& path) {
    Answer a;
    std::error_code ec;
    // The size is checked first so that an oversized file is reported with code 200, as found but
    // unusable. A file that cannot be read leaves through the next check with code 0.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) > RemoteSettings::kMaxAnswerBytes) {
        a.code = 200;
        a.reason = "the answer is over 1 MiB";
        return a;
    }
    std::string body;
    if (!JsonReader::ReadFile(path, body, a.reason, RemoteSettings::kMaxAnswerBytes)) return a;
    return Judge(200, body);
}

Answer Download(const std::string& address, double timeoutSeconds, FetchState& state) {
    Answer a;
    if (address.rfind("https://", 0) == 0) {
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
        a.reason = "this build has no TLS support for https addresses";
        return a;
#endif
    }
    // Fetch() has already matched the scheme, so "://" is present. An address ending in
    // "host:81/a/b" splits into an origin up to "host:81" and the path "/a/b"; without a slash
    // after the host, substr() keeps the whole address as origin and the path is "/".
    const size_t hostStart = address.find("://") + 3;
    const size_t pathStart = address.find('/', hostStart);
    const std::string origin = address.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : address.substr(pathStart);

    httplib::Client client(origin);
    if (!client.is_valid()) {
        a.reason = "the address is not usable";
        return a;
    }
    // httplib takes whole seconds and the remaining microseconds separately: 2.5 s becomes
    // 2500000, passed as 2 and 500000.
    const auto timeout = std::chrono::duration<double>(timeoutSeconds);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    client.set_connection_timeout(whole / 1000000, whole % 1000000);
    client.set_read_timeout(whole / 1000000, whole % 1000000);
    client.set_write_timeout(whole / 1000000, whole % 1000000);
    client.set_socket_options([&state](socket_t sock) { state.Adopt(sock); });
    {
        // A Cancel() that came before any socket existed had nothing to shut down, so the flag is
        // read once more before the request starts.
        std::lock_guard lock(state.mutex);
        if (state.cancelled) return a;
    }

    // The read timeout bounds each wait; the deadline bounds a server that trickles bytes.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string body;
    int status = 0;
    std::string tooBig, late;
    // Either callback stops the transfer by returning false. httplib then gives back an error
    // instead of a response, so the status and the reason for stopping are kept in the locals
    // outside.
    auto result = client.Get(
        path, httplib::Headers{},
        [&](const httplib::Response& response) {
            status = response.status;
            const std::string length = response.get_header_value("Content-Length");
            // A missing, malformed or overflowing length leaves this at 0 and passes; the count of
            // received bytes below still enforces the limit.
            unsigned long long announced = 0;
            std::from_chars(length.data(), length.data() + length.size(), announced);
            if (announced > RemoteSettings::kMaxAnswerBytes) {
                tooBig = "the answer is over 1 MiB";
                return false;
            }
            return true;
        },
        [&](const char* data, size_t size) {
            // Tested before the append, so body stays within the limit even when no length was
            // announced. Exactly 1048576 bytes are still accepted.
            if (body.size() + size > RemoteSettings::kMaxAnswerBytes) {
                tooBig = "the answer is over 1 MiB";
                return false;
            }
            // This runs only when bytes arrive; a silent server is ended by the read timeout
            // instead.
            if (std::chrono::steady_clock::now() > deadline) {
                late = "no whole answer within the timeout";
                return false;
            }
            body.append(data, size);
            return true;
        });
    state.CloseSockets();

    // After a stopped transfer there is no result, so the status seen with the headers is used. An
    // oversized answer keeps that code, while a late one is set to 0 like any other missing
    // answer.
    a.code = result ? result->status : status;
    if (!tooBig.empty() || !late.empty()) {
        a.reason = tooBig.empty() ? late : tooBig;
        if (!late.empty()) a.code = 0;
        return a;
    }
    if (!result) {
        // The connection may break after the headers came; the code is still 0, because no whole
        // answer arrived.
        a.code = 0;
        a.reason = NoAnswerReason(result.error());
        return a;
    }
    // Only 200 will do: other success codes such as 204, and redirects, which httplib does not
    // follow by default, end here.
    if (a.code != 200) {
        a.reason = "the server answered " + std::to_string(a.code);
        return a;
    }
    return Judge(a.code, body);
}

// Chooses the source by a case-sensitive prefix. Any other text with "://" is refused here, so
// that a mistyped or unsupported scheme is not looked up as a file name.
Answer Fetch(const std::string& address, double timeoutSeconds, FetchState& state) {
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0)
        return Download(address, timeoutSeconds, state);
    if (address.find("://") != std::string::npos) {
        Answer a;
        a.reason = "only http://, https:// and file paths are supported";
        return a;
    }
    return ReadFile(address);
}

}  // namespace

struct RemoteSettings::Impl {
    std::string cachePath;
    // Stays an object at all times, empty at first, since Judge() marks nothing else as good; the
    // key lookups depend on that.
    json values = json::object();
    mutable std::set<std::string> warnedKeys;  // one logged reason per key of a wrong type
    std::string address;
    // Set from Fetch() or Deliver() until Update() has taken the answer; being non-null is what
    // isFetching() reports.
    std::shared_ptr<FetchState> fetch;
    std::thread worker;

    // The answer as it came, so the next start reads what was accepted now (a value written
    // back could come out longer than the size bound). Atomic, so an interrupted write never
    // costs the last good answer.
    void WriteCache(const std::string& text) const {
        if (std::string error; !AtomicFile::Write(cachePath, text, error))
            Debug::LogWarning("The remote settings cache is not saved: " + error);
    }

    // Looks a key up and applies the given json type test to it. A missing key returns null
    // silently; a wrong type returns null and is logged the first time, when insert() reports a
    // new key. The pointer refers into values, so it must not be kept across an Update() that
    // replaces them.
    const json* Find(const std::string& key, bool (json::*isType)() const noexcept, const char* typeName) const {
        auto it = values.find(key);
        if (it == values.end()) return nullptr;
        if (((*it).*isType)()) return &*it;
        if (warnedKeys.insert(key).second)
            Debug::LogWarning("Remote setting '" + key + "' is a " + it->type_name() + ", not " + typeName +
                              "; the game's default is used.");
        return nullptr;
    }
};

RemoteSettings::RemoteSettings(std::string dataFolder) : impl_(std::make_unique<Impl>()) {
    impl_->cachePath = (fs::path(dataFolder) / kCacheFileName).string();
    if (!fs::exists(impl_->cachePath)) return;
    // The cache goes through the same size and JSON checks as a fresh answer, so a damaged file
    // leaves the values empty.
    Answer cached = ReadFile(impl_->cachePath);
    if (cached.good)
        impl_->values = std::move(cached.values);
    else
        Debug::LogWarning("The remote settings cache '" + impl_->cachePath + "' is not used: " + cached.reason);
}

RemoteSettings::~RemoteSettings() {
    if (!impl_->worker.joinable()) return;
    // Has to come before the join, which would otherwise wait until the request ended by itself.
    // The join cannot be left out: destroying a joinable std::thread terminates the program.
    if (impl_->fetch) impl_->fetch->Cancel();
    impl_->worker.join();
}

void RemoteSettings::Fetch(const std::string& address, double timeoutSeconds) {
    if (address.empty()) return;
    // Also true when the worker has finished but Update() has not yet taken its answer, so that
    // answer cannot be overwritten.
    if (isFetching()) {
        Debug::LogWarning("Remote settings: a fetch is already running; '" + address + "' is not asked.");
        return;
    }
    if (impl_->worker.joinable()) impl_->worker.join();
    impl_->address = address;
    impl_->fetch = std::make_shared<FetchState>();
    // The thread gets copies and its own share of the state, and does not use this object. The
    // leading :: is needed because the member Fetch() hides the free function.
    impl_->worker = std::thread([state = impl_->fetch, address, timeoutSeconds] {
        Answer answer = ::Fetch(address, timeoutSeconds, *state);
        // Locked only for the handover. Holding the mutex during the download would block Cancel()
        // and Update() for as long.
        std::lock_guard lock(state->mutex);
        state->answer = std::move(answer);
        state->done = true;
        state->doneSignal.notify_all();
    });
}

void RemoteSettings::Deliver(const FetchResult& answer) {
    if (isFetching()) {
        Debug::LogWarning("Remote settings: a fetch is running; the answer handed in is dropped.");
        return;
    }
    if (impl_->worker.joinable()) impl_->worker.join();
    impl_->fetch = std::make_shared<FetchState>();
    if (answer.good) {
        // The text is parsed again instead of relying on the good flag, so an answer handed in can
        // still end as not good.
        impl_->fetch->answer = Judge(answer.code, answer.text);
    } else {
        impl_->fetch->answer.code = answer.code;
        impl_->fetch->answer.reason = answer.reason;
    }
    // No worker was started, so no other thread knows this state and it can be filled without the
    // lock.
    impl_->fetch->done = true;
}

bool RemoteSettings::isFetching() const { return impl_->fetch != nullptr; }

bool RemoteSettings::WaitForFetch(double maxSeconds) const {
    if (!impl_->fetch) return true;
    std::unique_lock lock(impl_->fetch->mutex);
    // The predicate is tested before waiting and after each wake-up, so an answer that is already
    // there returns at once and a spurious wake-up is not taken for one.
    return impl_->fetch->doneSignal.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                             [&] { return impl_->fetch->done; });
}

void RemoteSettings::Update(float) {
    if (!impl_->fetch) return;
    Answer answer;
    {
        std::lock_guard lock(impl_->fetch->mutex);
        if (!impl_->fetch->done) return;
        // Moved out under the lock, whose scope must end before the state holding the mutex is
        // released below.
        answer = std::move(impl_->fetch->answer);
    }
    if (impl_->worker.joinable()) impl_->worker.join();
    // Released before the callbacks run, so a handler can start the next fetch straight away.
    impl_->fetch.reset();
    if (onAnswer) onAnswer({answer.code, answer.good, answer.text, answer.reason});

    bool changed = false;
    if (answer.good) {
        // Compared by content before the move: different spacing or key order, or 38 becoming
        // 38.0, does not count as a change. The cache is rewritten regardless.
        changed = answer.values != impl_->values;
        impl_->values = std::move(answer.values);
        // New values may have new type faults, so each key can be logged once more.
        impl_->warnedKeys.clear();
        impl_->WriteCache(answer.text);
    } else {
        Debug::LogWarning("Remote settings from '" + impl_->address + "' not used: " + answer.reason + ".");
    }
    // Raised last, so handlers already read the new values.
    Completed.Invoke(answer.good, changed, answer.code);
}

bool RemoteSettings::HasKey(const std::string& key) const { return impl_->values.contains(key); }

// A whole number written with a fraction part ("38.0") is the int it spells.
int RemoteSettings::GetInt(const std::string& key, int defaultValue) const {
    const json* v = impl_->Find(key, &json::is_number, "an int");
    if (!v) return defaultValue;
    const char* fault = nullptr;
    // The range test depends on how the number is stored. Doubles represent both int limits
    // exactly. The parser keeps non-negative integers unsigned, and these are compared as uint64_t
    // because a huge one would turn negative as int64_t. So 3000000000 is out of range, 38.0 gives
    // 38 and 38.5 is refused.
    if (v->is_number_float()) {
        const double d = v->get<double>();
        if (d != std::trunc(d))
            fault = "is not a whole number";
        else if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            fault = "is out of the int range";
    } else if (v->is_number_unsigned() ? v->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                                       : (v->get<int64_t>() > std::numeric_limits<int>::max() ||
                                          v->get<int64_t>() < std::numeric_limits<int>::min())) {
        fault = "is out of the int range";
    }
    if (fault) {
        // Shares its set with Find(), so a key is logged once whichever fault is met first.
        if (impl_->warnedKeys.insert(key).second)
            Debug::LogWarning("Remote setting '" + key + "' " + fault + "; the game's default is used.");
        return defaultValue;
    }
    return v->is_number_float() ? static_cast<int>(v->get<double>()) : static_cast<int>(v->get<int64_t>());
}

float RemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
    const json* v = impl_->Find(key, &json::is_number, "a number");
    if (!v) return defaultValue;
    const double d = v->get<double>();
    // Tested before narrowing, because converting a double beyond the float range is undefined:
    // 1e39 gives the default. Values too small for a float simply round towards 0.
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        if (impl_->warnedKeys.insert(key).second)
            Debug::LogWarning("Remote setting '" + key + "' is out of the float range; the game's default is used.");
        return defaultValue;
    }
    return static_cast<float>(d);
}

// Only JSON true and false count; 0, 1 or "true" give the default.
bool RemoteSettings::GetBool(const std::string& key, bool defaultValue) const {
    const json* v = impl_->Find(key, &json::is_boolean, "a bool");
    return v ? v->get<bool>() : defaultValue;
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& defaultValue) const {
    const json* v = impl_->Find(key, &json::is_string, "a text");
    return v ? v->get<std::string>() : defaultValue;
}
