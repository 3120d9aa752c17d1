/*
 * Supplies the parts of class reflection that need no template: readable type names, class ids and
 * lookup by name.
 */
#include "platform/core/ClassInfo.h"

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

uint32_t NextClassId() {
    static uint32_t last = 0;
    // Incremented before use, so ids start at 1 and 0 remains the unset default.
    return ++last;
}

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
    // The first match wins, so with a repeated name the field registered earlier is found.
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view methodName) const {
    for (const auto& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}
