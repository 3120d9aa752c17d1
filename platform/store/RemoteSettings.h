#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/EngineSubsystem.h"

// Settings the server can change without a new build, read by key with the caller's
// default. Fetch() asks an address on a worker thread (http:// or https:// URL, or a local
// file path) for one JSON object; the frame loop never waits for it: Update() picks the
// answer up on the main thread, applies it and raises Completed. The last good answer is
// cached in the data folder and is in force from the next start until a new one arrives.
// A bad answer (not JSON, not an object, over 1 MiB, an HTTP error, a timeout) changes
// nothing and is logged once; a value of the wrong type reads as the caller's default.
class RemoteSettings : public EngineSubsystem {
public:
    static constexpr const char* kCacheFileName = "remote_settings.json";
    static constexpr size_t kMaxAnswerBytes = 1024 * 1024;
    static constexpr double kDefaultTimeoutSeconds = 5.0;

    // Loads the cached answer from `dataFolder` (an unreadable cache is logged and ignored).
    explicit RemoteSettings(std::string dataFolder);
    ~RemoteSettings() override;
    RemoteSettings(const RemoteSettings&) = delete;
    RemoteSettings& operator=(const RemoteSettings&) = delete;

    // Starts one fetch; ignored (logged) while another is in flight. An empty address does nothing.
    void Fetch(const std::string& address, double timeoutSeconds = kDefaultTimeoutSeconds);

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;

    // After each fetch: (from server, settings changed, response code). The code is the HTTP
    // status, 200 for a readable local file, 0 when no answer came (timeout, refused, no file).
    // "From server" is true only when the answer was good and is now in force.
    Event<bool, bool, int> Completed;

    // One fetch's answer as Update() takes it in: its text when it is good, else why not.
    struct FetchResult {
        int code = 0;
        bool good = false;
        std::string text;
        std::string reason;
    };
    // Hears each answer as Update() takes it in, before it is applied (a run's recording).
    std::function<void(const FetchResult&)> onAnswer;
    // Hands in an answer as if a fetch had brought it: the next Update() takes it in, as a
    // replay of a recorded run needs. Ignored (logged) while a fetch is in flight.
    void Deliver(const FetchResult& answer);

    bool isFetching() const;
    // Blocks until the worker has its answer (which the next Update() delivers), at most
    // maxSeconds; false if it is still busy. For tests and tools, never the frame loop.
    bool WaitForFetch(double maxSeconds) const;

    void Update(float deltaTime) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
