/*
 * Appends analytics records to a file through a POSIX descriptor, one JSON line each. Open obtains
 * the descriptor, the sink owns it until its destructor closes it, and Write stamps a record with
 * the current UTC time, formats it and pushes out the bytes. FormatLine takes the time as an
 * argument, so its result depends on its inputs alone.
 */
#include "platform/sdk/FileAnalyticsSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/Debug.h"

namespace {
std::string UtcNowText() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Only the part below a second is wanted, as strftime has no milliseconds: 1714557600123
    // leaves 123, printed as ".123Z".
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", text, static_cast<int>(millis));
    return out;
}
}  // namespace

std::unique_ptr<FileAnalyticsSink> FileAnalyticsSink::Open(const std::string& path, std::string& error) {
    // O_APPEND puts every write at the end of the file, so earlier lines are kept across runs.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open '" + path + "' for appending: " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique here.
    return std::unique_ptr<FileAnalyticsSink>(new FileAnalyticsSink(path, fd));
}

FileAnalyticsSink::~FileAnalyticsSink() { ::close(fd_); }

std::string FileAnalyticsSink::FormatLine(const AnalyticsRecord& record, const std::string& timeText) {
    // The ordered variant keeps insertion order, so each line starts with the time.
    nlohmann::ordered_json line;
    line["time"] = timeText;
    line["service"] = record.service;
    line["call"] = record.call;
    if (!record.event.empty()) line["event"] = record.event;
    if (record.parameters) {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const auto& [name, value] : *record.parameters) {
            switch (value.kind()) {
                case AnalyticsValue::Kind::Int: params[name] = value.asInt(); break;
                case AnalyticsValue::Kind::Bool: params[name] = value.asBool(); break;
                case AnalyticsValue::Kind::Text: params[name] = value.asText(); break;
            }
        }
        line["parameters"] = std::move(params);
    } else {
        // An explicit null marks a call without a parameter map, while an empty map gives {}.
        line["parameters"] = nullptr;
    }
    // Event texts come from the game, but a broken UTF-8 byte must not stop the log.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void FileAnalyticsSink::Write(const AnalyticsRecord& record) {
    const std::string line = FormatLine(record, UtcNowText()) + '\n';
    size_t done = 0;
    while (done < line.size()) {
        // write may take fewer bytes than asked, so the loop resumes at the first unwritten one.
        ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        // A signal arriving before any byte was written is no failure; the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Only the first failure is logged, so a full disk does not flood the log; later
            // records are still attempted.
            if (!reportedFailure_) Debug::LogError("analytics: cannot write to '" + path_ + "': " + std::strerror(errno));
            reportedFailure_ = true;
            return;
        }
        done += static_cast<size_t>(n);
    }
}
