/*
 * Reads JSON values and phrases what is wrong with them. The two checks report through the
 * BuildPass, at the file context and JSON pointer given by the caller, so a build can go on and
 * collect further errors. Describe supplies the "got" half of a message.
 */
#include "platform/content/ContentJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/content/ContentPath.h"

std::string ContentJson::Describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "bool";
        case Json::value_t::string: return "string";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer " + v.dump();
        case Json::value_t::number_float: return "number " + v.dump();
        case Json::value_t::object: return "object";
        case Json::value_t::array: {
            // all_of is true for an empty array, so [] reads as "array of 0 numbers".
            bool numbers = std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
            std::string n = std::to_string(v.size());
            return numbers ? "array of " + n + " numbers" : "array of " + n + " values, not all numbers";
        }
        default: return "an unreadable value";
    }
}

std::optional<std::vector<float>> ContentJson::Floats(const Json& v) {
    if (!v.is_array()) return std::nullopt;
    std::vector<float> out;
    for (const Json& e : v) {
        // One non-number rejects the whole array, while an empty array gives an empty vector, not
        // nullopt.
        if (!e.is_number()) return std::nullopt;
        out.push_back(e.get<float>());
    }
    return out;
}

bool ContentJson::CheckObject(BuildPass& pass, const Json& j, const std::string& ptr, const BuildPass::FileContext& ctx,
                              const char* what) {
    if (j.is_object()) return true;
    pass.Fail(ctx, ptr, std::string("expected ") + what + ", got " + Describe(j));
    return false;
}

void ContentJson::CheckKeys(BuildPass& pass, const Json& j, const std::string& ptr, const BuildPass::FileContext& ctx,
                            std::initializer_list<std::string_view> allowed) {
    // j should have passed CheckObject: on an array, items() would give the indices as keys.
    for (const auto& item : j.items()) {
        if (std::find(allowed.begin(), allowed.end(), item.key()) != allowed.end()) continue;
        std::string list;
        // Built only for a bad key; allowed keys a and b give "a, b".
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        pass.Fail(ctx, ContentPath::Pointer(ptr, item.key()), "unknown key " + Quote(item.key()) + " (expected one of " + list + ")");
    }
}

std::string ContentJson::Joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    // The separator goes in front of an item only once out holds text.
    for (const auto& item : items) out += (out.empty() ? "" : separator) + item;
    return out;
}
