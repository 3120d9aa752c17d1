#pragma once
#include <nlohmann/json_fwd.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/BuildPass.h"

// Reading pieces of a content file, shared by the passes of ContentBuilder: what a value
// is in words for an error, arrays of numbers, objects and their keys.
class ContentJson {
public:
    // Keeps the file's key order, so errors come out in reading order.
    using Json = nlohmann::ordered_json;

    // "string", "integer 3", "array of 2 numbers" ...
    static std::string Describe(const Json& v);
    // The floats of an array made only of numbers.
    static std::optional<std::vector<float>> Floats(const Json& v);
    // False, with an error, when `j` is not an object; `what` names what was expected.
    static bool CheckObject(BuildPass& pass, const Json& j, const std::string& ptr, const BuildPass::FileContext& ctx,
                            const char* what);
    // An error for every key of `j` that is not allowed.
    static void CheckKeys(BuildPass& pass, const Json& j, const std::string& ptr, const BuildPass::FileContext& ctx,
                          std::initializer_list<std::string_view> allowed);

    static std::string Quote(const std::string& s) { return "'" + s + "'"; }
    static std::string Joined(const std::vector<std::string>& items, const std::string& separator);
};
