#pragma once
#include <string>
#include <vector>

#include "platform/content/ContentError.h"

class AssetDatabase;
class Object;

// Reads the files of content/animators/: a controller (a file with "states") or an override
// set (a file with "controller", the base it swaps clips of). The format is in
// content/README.md. Every problem names its JSON path; a file with problems makes nothing.
class AnimatorAssetLoader {
public:
    // An AssetKindLoader: a new AnimatorController or AnimatorOverrideController, or null.
    static Object* Load(AssetDatabase& database, const std::string& name, const std::string& fileText,
                        std::vector<ContentError>& errors);
};
