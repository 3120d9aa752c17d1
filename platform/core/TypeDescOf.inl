// TypeDescOf<T>() for every field type the content loader and the cloner understand.
// Included at the end of ClassInfo.h.
#pragma once
#include <array>

#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace reflection_detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <class T>
struct IsArray : std::false_type {};
template <class E, size_t N>
struct IsArray<std::array<E, N>> : std::true_type {
    using Element = E;
};

template <class T>
void CopyValue(void* dst, const void* src) {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

template <class T>
TypeDesc MakeDesc() {
    TypeDesc d;
    d.copy = &CopyValue<T>;
    if constexpr (std::is_same_v<T, bool>) {
        d.kind = FieldKind::Bool;
        d.typeName = "bool";
    } else if constexpr (std::is_enum_v<T>) {
        d.kind = FieldKind::Enum;
        d.typeName = DemangledTypeName(typeid(T));
        d.getInt = [](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); };
        d.setInt = [](void* p, int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
        if constexpr (requires { ReflectEnum(T{}); }) d.enumNames = &ReflectEnum(T{});
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) <= 4, "int fields are 32-bit");
        d.kind = FieldKind::Int;
        d.typeName = "int";
        d.getInt = [](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); };
        d.setInt = [](void* p, int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(std::is_same_v<T, float>, "real fields are float");
        d.kind = FieldKind::Float;
        d.typeName = "float";
    } else if constexpr (std::is_same_v<T, std::string>) {
        d.kind = FieldKind::String;
        d.typeName = "string";
    } else if constexpr (std::is_same_v<T, Vector2>) {
        d.kind = FieldKind::Vector2;
        d.typeName = "Vector2";
    } else if constexpr (std::is_same_v<T, Vector3>) {
        d.kind = FieldKind::Vector3;
        d.typeName = "Vector3";
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        d.kind = FieldKind::Quaternion;
        d.typeName = "Quaternion";
    } else if constexpr (std::is_same_v<T, Color>) {
        d.kind = FieldKind::Color;
        d.typeName = "Color";
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        d.kind = FieldKind::Ref;
        d.typeName = DemangledTypeName(typeid(Target));
        if constexpr (std::is_same_v<Target, GameObject>)
            d.refTarget = RefTarget::GameObject;
        else if constexpr (std::is_base_of_v<Component, Target>)
            d.refTarget = RefTarget::Component;
        else if constexpr (std::is_same_v<Target, Object>)
            d.refTarget = RefTarget::Any;
        else
            d.refTarget = RefTarget::Asset;
        if constexpr (std::is_base_of_v<Component, Target>) d.refClass = []() -> const ClassInfo* { return &ClassOf<Target>(); };
        d.accepts = [](const Object* o) { return o && dynamic_cast<const Target*>(o) != nullptr; };
        d.getRef = [](const void* p) -> Object* { return static_cast<const T*>(p)->get(); };
        d.setRef = [](void* p, Object* o) { *static_cast<T*>(p) = T(dynamic_cast<Target*>(o)); };
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        static_assert(!std::is_same_v<E, bool>, "use std::vector<int> for lists of flags");
        d.kind = FieldKind::List;
        d.element = &TypeDescOf<E>();
        d.typeName = "list of " + d.element->typeName;
        d.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        d.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
        d.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else if constexpr (IsArray<T>::value) {
        using E = typename IsArray<T>::Element;
        d.kind = FieldKind::List;
        d.element = &TypeDescOf<E>();
        d.typeName = "array of " + d.element->typeName;
        d.size = [](const void*) { return std::tuple_size_v<T>; };
        d.resize = nullptr;  // fixed length
        d.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else if constexpr (requires(ClassBuilder& b) { T::Reflect(b); }) {
        static_assert(!std::is_base_of_v<Object, T>, "objects are held by Ref, not by value");
        d.kind = FieldKind::Record;
        d.typeName = DemangledTypeName(typeid(T));
        d.record = []() -> const ClassInfo* { return &ClassOf<T>(); };
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be reflected");
    }
    return d;
}

}  // namespace reflection_detail

template <class T>
const TypeDesc& TypeDescOf() {
    static const TypeDesc desc = reflection_detail::MakeDesc<T>();
    return desc;
}
