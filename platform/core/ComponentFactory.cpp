/*
 * Maps type names to ClassInfo pointers in one shared table, so types must be registered before
 * Find can return them and must stay alive afterwards.
 */
#include "platform/core/ComponentFactory.h"

#include <cassert>
#include <map>

#include "platform/core/Debug.h"
#include "platform/core/Transform.h"

namespace {
// Built on first use, so it exists whenever a registration runs; std::less<> lets Find search by
// string_view without building a string.
std::map<std::string, const ClassInfo*, std::less<>>& Table() {
    static std::map<std::string, const ClassInfo*, std::less<>> table;
    return table;
}
}  // namespace

// Adding the same ClassInfo twice changes nothing; a different one under a taken name is logged
// and the first entry stays.
void ComponentFactory::Add(const ClassInfo& cls) {
    auto [it, inserted] = Table().emplace(cls.name, &cls);
    if (!inserted && it->second != &cls) {
        Debug::LogError("ComponentFactory: two types are named '" + cls.name + "'");
        assert(false && "duplicate component type name");
    }
}

const ClassInfo* ComponentFactory::Find(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second;
}

std::vector<std::string> ComponentFactory::Names() {
    std::vector<std::string> out;
    for (auto& [name, cls] : Table()) out.push_back(name);
    return out;
}

void RegisterPlatformTypes() { ComponentFactory::Register<Transform>(); }
