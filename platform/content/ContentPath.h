#pragma once
#include <string>
#include <string_view>
#include <utility>

// Names of content files as content and code write them: "prefabs/follower" stands for
// <content folder>/prefabs/follower.json. The names come from data, so they are checked
// to stay inside the content folder before any file is opened.
class ContentPath {
public:
    // Empty when the name is a plain relative path; otherwise why it is refused.
    static std::string Problem(std::string_view name);
    // "prefabs/follower" -> "prefabs/follower.json"
    static std::string FileOf(std::string_view name);
    // The first segment: "prefabs" for "prefabs/ui/bar"; the whole name when it has no '/'.
    static std::string KindOf(std::string_view name);
    // A reference's path and component type: "Body:Renderer" -> {"Body", "Renderer"}; the
    // type is empty without a ':'.
    static std::pair<std::string, std::string> SplitType(const std::string& reference);
    // Appends a segment to a JSON pointer, escaping '~' and '/' as JSON pointers require.
    static std::string Pointer(std::string_view base, std::string_view key);
};
