#pragma once
#include <memory>
#include <string>

#include "platform/sdk/AnalyticsSink.h"

// Appends one JSON object per record to a file:
//   {"time":"2024-05-01T10:00:00.123Z","service":...,"call":...,"event":...,"parameters":{...}|null}
// Each line goes to the file in a single write, so a crash never loses or tears a line
// that was written.
class FileAnalyticsSink : public AnalyticsSink {
public:
    // Null, with the reason, when the file cannot be opened for appending.
    static std::unique_ptr<FileAnalyticsSink> Open(const std::string& path, std::string& error);
    ~FileAnalyticsSink() override;
    FileAnalyticsSink(const FileAnalyticsSink&) = delete;
    FileAnalyticsSink& operator=(const FileAnalyticsSink&) = delete;

    void Write(const AnalyticsRecord& record) override;
    const std::string& path() const { return path_; }

    // The JSON line (without the line feed) for a record at a time text.
    static std::string FormatLine(const AnalyticsRecord& record, const std::string& timeText);

private:
    FileAnalyticsSink(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

    std::string path_;
    int fd_;
    bool reportedFailure_ = false;
};
