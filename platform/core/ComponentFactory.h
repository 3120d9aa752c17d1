#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ClassInfo.h"

// Component and record types by name, for content files. Each folder registers its types
// once at start (RegisterPlatformTypes, the game's own list); a name can be taken once.
class ComponentFactory {
public:
    template <class T>
    static void Register() {
        Add(ClassOf<T>());
    }
    static void Add(const ClassInfo& cls);
    static const ClassInfo* Find(std::string_view name);
    static std::vector<std::string> Names();
};

// The engine's own component types (Transform and friends).
void RegisterPlatformTypes();
