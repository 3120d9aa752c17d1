#pragma once
#include <string>
#include <vector>

#include "platform/content/ContentError.h"

class AssetDatabase;
class Object;

// Reads the render assets of content (the formats are in content/README.md): materials/
// (a shader and named colours and floats), shaders/ (which program, blended or not) and
// models/ (shapes with colours, baked into one mesh). Each is an AssetKindLoader; every
// problem names its JSON path, and a file with problems makes nothing.
class RenderAssetLoader {
public:
    static Object* LoadMaterial(AssetDatabase& database, const std::string& name, const std::string& fileText,
                                std::vector<ContentError>& errors);
    static Object* LoadShader(AssetDatabase& database, const std::string& name, const std::string& fileText,
                              std::vector<ContentError>& errors);
    static Object* LoadModel(AssetDatabase& database, const std::string& name, const std::string& fileText,
                             std::vector<ContentError>& errors);
};
