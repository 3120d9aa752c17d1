#pragma once
#include <string_view>

class Model;

// The built-in models: the primitives of the reference engine ("cube" (or "box"), "sphere",
// "capsule", "cylinder", "plane", "quad"), a "cone", and the posable "person". Built once and
// kept for the process. Find also looks in the current engine's content ("models/<name>").
class ModelLibrary {
public:
    static const Model* Builtin(std::string_view name);
    // A built-in model, else content/models/<name>.json through the engine's AssetDatabase;
    // null (the database logs why) when neither has it.
    static const Model* Find(std::string_view name);

    static const Model& Quad();    // sprites, particles, shadows, the background
    static const Model& Cube();
    static const Model& Person();
};
