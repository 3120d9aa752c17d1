#pragma once
#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/TypeDesc.h"

class Behaviour;
class Collider;
class Component;
class ContentCheck;
class GameObject;
class Object;
struct Collision;

struct FieldInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    std::function<void*(void*)> access;  // owner (Object* for components, the struct for records) -> field
};

struct MethodInfo {
    std::string name;
    std::function<void(Object*)> call;
};

// Per-frame calls a type overrides; only those land in the engine's update lists.
enum CallbackFlag : uint32_t { kCallUpdate = 1, kCallFixedUpdate = 2, kCallLateUpdate = 4 };
// Physics messages a type handles; the physics calls a type only with those it overrides.
enum MessageFlag : uint32_t {
    kCallCollisionEnter = 8,
    kCallCollisionStay = 16,
    kCallCollisionExit = 32,
    kCallTriggerEnter = 64,
    kCallTriggerStay = 128,
    kCallTriggerExit = 256,
    kCallCollisionMessages = kCallCollisionEnter | kCallCollisionStay | kCallCollisionExit,
    kCallTriggerMessages = kCallTriggerEnter | kCallTriggerStay | kCallTriggerExit,
};

// A rule a component's content must keep for the game to play with it.
using ContentCheckRule = std::function<void(const Component&, ContentCheck&)>;

// The reflected description of a component or record type: its editor fields, its named
// methods (for Invoke, animation events and UI bindings), the rules its content must keep,
// and how to create one.
class ClassInfo {
public:
    std::string name;
    uint32_t id = 0;  // 1, 2, ... in the order classes are first described (ComponentCast's tables)
    bool isComponent = false;
    Component* (*create)() = nullptr;  // null for abstract or engine-made types
    bool (*isInstance)(const Object*) = nullptr;
    uint32_t callbacks = 0;
    // Draws in the 3D scene (a type with `static constexpr bool kIsRenderer`): the UI hands
    // the ones it finds under a screen-space canvas to the renderer, in canvas order.
    bool isRenderer = false;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<ContentCheckRule> checks;  // a base type's first

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

// Passed to a type's `static void Reflect(ClassBuilder&)`. A derived type calls its base's
// Reflect first, so base fields come first, as in the editor.
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class C, class M>
    ClassBuilder& Field(const char* name, M C::*member) {
        FieldInfo f;
        f.name = name;
        f.type = &TypeDescOf<M>();
        if constexpr (std::is_base_of_v<Object, C>)
            f.access = [member](void* owner) -> void* { return &(static_cast<C*>(static_cast<Object*>(owner))->*member); };
        else
            f.access = [member](void* owner) -> void* { return &(static_cast<C*>(owner)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class C>
    ClassBuilder& Method(const char* name, void (C::*method)()) {
        static_assert(std::is_base_of_v<Object, C>, "named methods belong to components");
        info_.methods.push_back({name, [method](Object* self) { (static_cast<C*>(self)->*method)(); }});
        return *this;
    }

    // A rule every component of this type loaded from content must keep for the game to
    // play with it ("a stage needs a finish target"), beyond what the loader checks of each
    // value. It runs once the file is built and its references are set, in every load and in
    // --validate; a broken rule is a content error of that file (ContentCheck::Fail), so
    // content that loads is content that plays. Derived types inherit their base's rules.
    // `check` may be a static method or a lambda without captures.
    template <class C>
    ClassBuilder& Check(void (*check)(const C&, ContentCheck&)) {
        static_assert(std::is_base_of_v<Component, C>, "content rules belong to components");
        info_.checks.push_back([check](const Component& c, ContentCheck& out) { check(static_cast<const C&>(c), out); });
        return *this;
    }

private:
    ClassInfo& info_;
};

std::string DemangledTypeName(const std::type_info& type);
uint32_t NextClassId();

// The class description of T, built on first use from T::Reflect when T has one.
template <class T>
const ClassInfo& ClassOf() {
    static const ClassInfo info = [] {
        ClassInfo c;
        c.name = DemangledTypeName(typeid(T));
        c.id = NextClassId();
        c.isComponent = std::is_base_of_v<Component, T>;
        if constexpr (std::is_base_of_v<Object, T>) {
            c.isInstance = [](const Object* o) { return o && dynamic_cast<const T*>(o) != nullptr; };
        }
        if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            c.create = []() -> Component* { return new T(); };
        }
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            // An override changes the member pointer's class; an inherited one keeps Behaviour's.
            if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) c.callbacks |= kCallUpdate;
            if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) c.callbacks |= kCallFixedUpdate;
            if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) c.callbacks |= kCallLateUpdate;
            using CollisionMessage = void (Behaviour::*)(const Collision&);
            using TriggerMessage = void (Behaviour::*)(Collider*);
            if (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionMessage>) c.callbacks |= kCallCollisionEnter;
            if (!std::is_same_v<decltype(&T::OnCollisionStay), CollisionMessage>) c.callbacks |= kCallCollisionStay;
            if (!std::is_same_v<decltype(&T::OnCollisionExit), CollisionMessage>) c.callbacks |= kCallCollisionExit;
            if (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerMessage>) c.callbacks |= kCallTriggerEnter;
            if (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerMessage>) c.callbacks |= kCallTriggerStay;
            if (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerMessage>) c.callbacks |= kCallTriggerExit;
        }
        if constexpr (requires { T::kIsRenderer; }) c.isRenderer = T::kIsRenderer;
        if constexpr (requires(ClassBuilder& b) { T::Reflect(b); }) {
            ClassBuilder builder(c);
            T::Reflect(builder);
        }
        return c;
    }();
    return info;
}

#include "platform/core/TypeDescOf.inl"
