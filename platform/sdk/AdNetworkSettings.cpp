/*
 * Turns the simulation's JSON text into a checked set of ad settings. Parse first requires an
 * object, then refuses unknown keys, and only then lets a Reader copy the values into a local
 * settings object that starts with the defaults. The Reader's methods share one error state, so
 * Parse can call them one after another and look at the error once at the end. The caller's object
 * is replaced only when every check has passed.
 */
#include "platform/sdk/AdNetworkSettings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>

#include "platform/core/JsonReader.h"

namespace {
using nlohmann::json;

// Reads one key if present; a wrong type or a value out of range is an error naming it.
class Reader {
public:
    // Only a reference to the root is kept, so the parsed JSON has to outlive the reader.
    explicit Reader(const json& root) : root_(root) {}

    bool Number(const char* key, float& out, float min, float max) {
        const json* v = Find(key);
        // An absent key leaves the default in out. Returning ok_ rather than true keeps an earlier
        // key's failure visible in the result.
        if (!v) return ok_;
        if (!v->is_number()) return Fail(key, "expected a number");
        double d = v->get<double>();
        // Both bounds are inclusive: with 0 and 1, a fill rate of 1 passes and 1.5 is refused.
        if (d < min || d > max)
            return Fail(key, "expected a number from " + Text(min) + " to " + Text(max) + ", got " + v->dump());
        out = static_cast<float>(d);
        return ok_;
    }
    bool Bool(const char* key, bool& out) {
        const json* v = Find(key);
        if (!v) return ok_;
        if (!v->is_boolean()) return Fail(key, "expected true or false");
        out = v->get<bool>();
        return ok_;
    }
    bool Int(const char* key, int& out, int min) {
        const json* v = Find(key);
        if (!v) return ok_;
        // The type is tested first because get would convert a fraction such as 2.5 without
        // complaint. The comparison is made in 64 bits, so 3000000000 is refused before the
        // narrowing to int.
        if (!v->is_number_integer() || v->get<int64_t>() < min || v->get<int64_t>() > INT32_MAX)
            return Fail(key, "expected a whole number of at least " + std::to_string(min));
        out = v->get<int>();
        return ok_;
    }
    bool Codes(const char* key, std::vector<int>& out) {
        const json* v = Find(key);
        if (!v) return ok_;
        if (!v->is_array() || v->empty()) return Fail(key, "expected a non-empty list of whole numbers");
        // Codes gather in a local list, so a bad element halfway leaves the defaults in out whole.
        std::vector<int> codes;
        for (const json& c : *v) {
            if (!c.is_number_integer()) return Fail(key, "expected a non-empty list of whole numbers");
            codes.push_back(c.get<int>());
        }
        out = std::move(codes);
        return ok_;
    }
    bool Latency(const char* key, float& min, float& max) {
        const json* v = Find(key);
        if (!v) return ok_;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
            return Fail(key, "expected [min, max] in seconds");
        double a = (*v)[0].get<double>(), b = (*v)[1].get<double>();
        // With b at most 60 and a at most b, a needs no upper check of its own: [0.5, 1.5] passes,
        // [2, 1] fails on b < a.
        if (a < 0 || b < a || b > 60) return Fail(key, "expected 0 <= min <= max <= 60 seconds");
        min = static_cast<float>(a);
        max = static_cast<float>(b);
        return ok_;
    }
    bool Reward(const char* key, std::string& label, int& amount) {
        const json* v = Find(key);
        if (!v) return ok_;
        // Both names present and a size of exactly 2 together rule out any further key inside the
        // reward.
        if (!v->is_object() || !v->contains("label") || !v->contains("amount") || v->size() != 2 ||
            !(*v)["label"].is_string() || !(*v)["amount"].is_number_integer())
            return Fail(key, "expected {\"label\": text, \"amount\": whole number}");
        label = (*v)["label"].get<std::string>();
        amount = (*v)["amount"].get<int>();
        return ok_;
    }

    const std::string& error() const { return error_; }

private:
    const json* Find(const char* key) {
        auto it = root_.find(key);
        return it == root_.end() ? nullptr : &*it;
    }
    // The first failure keeps its message; later ones change nothing, so the reported key is the
    // first bad one in the order Parse reads them.
    bool Fail(const char* key, const std::string& what) {
        if (ok_) error_ = std::string("/") + key + ": " + what;
        ok_ = false;
        return false;
    }
    // Shortens a bound for messages: 600 becomes "600.000000", then "600." and finally "600". The
    // decimal point stops the stripping, so zeros of the whole part survive.
    static std::string Text(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    const json& root_;
    bool ok_ = true;
    std::string error_;
};
}  // namespace

bool AdNetworkSettings::Parse(const std::string& jsonText, AdNetworkSettings& out, std::string& error) {
    json root;
    if (std::string problem; !JsonReader::Parse(jsonText, root, problem)) {
        error = "not a JSON object: " + problem;
        return false;
    }
    if (!root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Every key read below has to be listed here too, otherwise a file using it is refused as
    // unknown.
    static const std::set<std::string> known{"seed", "init_latency_seconds", "load_latency_seconds", "fill_rate",
                                             "load_error_codes", "display_failure_rate", "display_error_codes",
                                             "interstitial_length_seconds", "rewarded_length_seconds", "close_early",
                                             "close_early_after_seconds", "banner_fill_rate", "banner_refresh_seconds",
                                             "reward"};
    // This runs before any value is read, so a misspelt key is reported ahead of a bad value.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!known.count(it.key())) {
            error = "/" + it.key() + ": unknown key";
            return false;
        }

    AdNetworkSettings s;
    Reader r(root);
    // Int works on a signed int, so the seed passes through one and can range from 0 to
    // 2147483647.
    int seed = static_cast<int>(s.seed);
    r.Int("seed", seed, 0);
    s.seed = static_cast<uint32_t>(seed);
    r.Number("init_latency_seconds", s.initLatencySeconds, 0, 60);
    r.Latency("load_latency_seconds", s.loadLatencyMinSeconds, s.loadLatencyMaxSeconds);
    r.Number("fill_rate", s.fillRate, 0, 1);
    r.Codes("load_error_codes", s.loadErrorCodes);
    r.Number("display_failure_rate", s.displayFailureRate, 0, 1);
    r.Codes("display_error_codes", s.displayErrorCodes);
    r.Number("interstitial_length_seconds", s.interstitialLengthSeconds, 0.1f, 600);
    r.Number("rewarded_length_seconds", s.rewardedLengthSeconds, 0.1f, 600);
    r.Bool("close_early", s.closeEarly);
    r.Number("close_early_after_seconds", s.closeEarlyAfterSeconds, 0, 600);
    r.Number("banner_fill_rate", s.bannerFillRate, 0, 1);
    r.Number("banner_refresh_seconds", s.bannerRefreshSeconds, 0, 3600);
    r.Reward("reward", s.rewardLabel, s.rewardAmount);
    // The results of the single reads are ignored above because a failure anywhere leaves a
    // message here; s is then dropped and out stays as it was.
    if (!r.error().empty()) {
        error = r.error();
        return false;
    }
    out = std::move(s);
    return true;
}
