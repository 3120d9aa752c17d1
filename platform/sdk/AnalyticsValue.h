#pragma once
#include <map>
#include <string>

// One parameter value of an analytics event: a whole number, a flag or a short text.
// Each kind has its own constructor, so a text literal never turns into a bool.
class AnalyticsValue {
public:
    enum class Kind { Int, Bool, Text };

    AnalyticsValue(int value) : kind_(Kind::Int), int_(value) {}
    AnalyticsValue(bool value) : kind_(Kind::Bool), bool_(value) {}
    AnalyticsValue(const char* value) : kind_(Kind::Text), text_(value ? value : "") {}
    AnalyticsValue(std::string value) : kind_(Kind::Text), text_(std::move(value)) {}

    Kind kind() const { return kind_; }
    int asInt() const { return int_; }
    bool asBool() const { return bool_; }
    const std::string& asText() const { return text_; }

    // Ints in decimal, bools as "True"/"False", texts as they are.
    std::string ToText() const;

    bool operator==(const AnalyticsValue& other) const = default;

private:
    Kind kind_;
    int int_ = 0;
    bool bool_ = false;
    std::string text_;
};

using AnalyticsParams = std::map<std::string, AnalyticsValue>;

// Adds name/value pairs as the facades take them (`"level", 3, "stage", 2`); of two equal
// names the first wins, as in a braced list.
inline void AddAnalyticsPairs(AnalyticsParams&) {}
template <class V, class... Rest>
void AddAnalyticsPairs(AnalyticsParams& out, const std::string& name, const V& value, const Rest&... rest) {
    out.emplace(name, AnalyticsValue(value));
    AddAnalyticsPairs(out, rest...);
}
