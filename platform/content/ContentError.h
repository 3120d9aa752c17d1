#pragma once
#include <string>

// One problem found in a content file: which file (relative to the content folder), where
// in it (a JSON pointer such as "/children/0/components/1/fields/m_speed"; empty for the
// whole file) and what was expected.
struct ContentError {
    std::string file;
    std::string path;
    std::string message;

    // "prefabs/follower.json: /components/0/fields/m_speed: expected float, got string"
    std::string ToString() const;

    bool operator==(const ContentError&) const = default;
};
