#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ClassInfo;
class Object;

// What a reflected field holds. Loading, cloning and debug dumps switch on this.
enum class FieldKind { Int, Float, Bool, String, Vector2, Vector3, Quaternion, Color, Enum, Ref, List, Record };

// Whether a Ref field names an object in the same prefab, a component on one, or an asset.
enum class RefTarget { GameObject, Component, Asset, Any };

// Value names of an enum, for content files. Declare `ReflectEnum(E)` (a free or friend
// function found by argument-dependent lookup) returning one of these to name its values.
using EnumNameTable = std::vector<std::pair<std::string, int64_t>>;

// A type-erased description of one field type; built once per C++ type by TypeDescOf<T>().
struct TypeDesc {
    FieldKind kind = FieldKind::Int;
    std::string typeName;  // for messages: "float", "list of Transform", ...
    void (*copy)(void* dst, const void* src) = nullptr;

    // Enum
    const EnumNameTable* enumNames = nullptr;
    int64_t (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, int64_t) = nullptr;

    // Ref
    RefTarget refTarget = RefTarget::Any;
    const ClassInfo* (*refClass)() = nullptr;  // the class a component ref must have
    bool (*accepts)(const Object*) = nullptr;
    Object* (*getRef)(const void*) = nullptr;
    void (*setRef)(void*, Object*) = nullptr;

    // List (std::vector) and fixed arrays
    const TypeDesc* element = nullptr;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;

    // Record: a plain struct with its own static Reflect
    const ClassInfo* (*record)() = nullptr;
};

template <class T>
const TypeDesc& TypeDescOf();
