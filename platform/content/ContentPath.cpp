/*
 * Plain string work on content names, with no state and no file access: Problem is the check, and
 * the rest split or extend text unchecked, so a name from data has to pass Problem before FileOf
 * makes a file name of it.
 */
#include "platform/content/ContentPath.h"

std::string ContentPath::Problem(std::string_view name) {
    const std::string quoted = "content path '" + std::string(name) + "'";
    if (name.empty()) return "empty content path";
    if (name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':'))
        return quoted + " is absolute; content paths are relative to the content folder";
    if (name.find('\\') != std::string_view::npos) return quoted + " uses '\\'; folders are separated by '/'";
    size_t start = 0;
    while (true) {
        size_t end = name.find('/', start);
        std::string_view segment = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Doubled and trailing slashes both end here: for "a/" the second round starts at 2, the
        // length, where substr still gives an empty view.
        if (segment.empty()) return quoted + " has an empty segment";
        if (segment == "..") return quoted + " contains '..'; content paths must stay inside the content folder";
        if (segment == ".") return quoted + " contains a '.' segment";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return {};
}

std::string ContentPath::FileOf(std::string_view name) { return std::string(name) + ".json"; }

std::string ContentPath::KindOf(std::string_view name) { return std::string(name.substr(0, name.find('/'))); }

std::pair<std::string, std::string> ContentPath::SplitType(const std::string& reference) {
    // The first ':' splits. "Body" and "Body:" both give an empty type, so a caller that must tell
    // them apart looks for the ':' itself.
    size_t colon = reference.find(':');
    if (colon == std::string::npos) return {reference, {}};
    return {reference.substr(0, colon), reference.substr(colon + 1)};
}

std::string ContentPath::Pointer(std::string_view base, std::string_view key) {
    std::string out(base);
    out += '/';
    // Going character by character keeps an added '~' from being escaped again: key "a/b~c" is
    // appended as "/a~1b~0c".
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}
