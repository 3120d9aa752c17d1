/*
 * Folds a scene into one 64-bit value by feeding a running FNV-1a hash. A depth-first walk visits
 * every object, inactive ones included, and adds its own data, its world pose and then the fields
 * of its components. Field values go through a recursive function that picks the bytes to feed
 * from the field's type description. The hash depends on order, so reordering siblings or
 * components changes the result.
 */
#include "platform/core/SceneHash.h"

#include <cstring>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace {

// FNV-1a over raw bytes: float bits are compared exactly, which is the point.
class Hasher {
public:
    void Bytes(const void* data, size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void Pod(const T& v) {
        Bytes(&v, sizeof v);
    }
    // The terminating zero is hashed too, so "ab" then "c" differs from "a" then "bc".
    void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 14695981039346656037ull;
};

void HashValue(Hasher& h, const TypeDesc& desc, void* value) {
    switch (desc.kind) {
        case FieldKind::Int:
        case FieldKind::Enum:
            h.Pod(desc.getInt(value));
            break;
        case FieldKind::Float:
            h.Pod(*static_cast<float*>(value));
            break;
        case FieldKind::Bool:
            h.Pod(*static_cast<bool*>(value));
            break;
        case FieldKind::String:
            h.Text(*static_cast<std::string*>(value));
            break;
        case FieldKind::Vector2:
            h.Pod(*static_cast<Vector2*>(value));
            break;
        case FieldKind::Vector3:
            h.Pod(*static_cast<Vector3*>(value));
            break;
        case FieldKind::Quaternion:
            h.Pod(*static_cast<Quaternion*>(value));
            break;
        case FieldKind::Color:
            h.Pod(*static_cast<Color*>(value));
            break;
        case FieldKind::Ref: {
            Object* target = desc.getRef(value);
            // The target's name stands in for its address, which would differ between runs. A null
            // reference hashes like a target with an empty name.
            h.Text(target ? target->name : std::string());
            break;
        }
        case FieldKind::List: {
            size_t n = desc.size(value);
            // The count goes first to mark where a list ends: [1] then [2, 3] differs from [1, 2]
            // then [3].
            h.Pod(n);
            for (size_t i = 0; i < n; ++i) HashValue(h, *desc.element, desc.at(value, i));
            break;
        }
        case FieldKind::Record:
            for (const FieldInfo& f : desc.record()->fields) HashValue(h, *f.type, f.access(value));
            break;
    }
}

}  // namespace

uint64_t SceneStateHash(const Scene& scene) {
    Hasher h;
    scene.ForEachObject([&](GameObject* go) {
        h.Text(go->name);
        h.Text(go->tag);
        h.Pod(go->layer);
        h.Pod(go->activeSelf());
        Transform* t = go->transform();
        h.Pod(t->position());
        h.Pod(t->rotation());
        h.Pod(t->localScale());
        for (auto& c : go->components()) {
            h.Text(c->GetClass().name);
            for (const FieldInfo& f : c->GetClass().fields) HashValue(h, *f.type, f.access(c.get()));
        }
    });
    return h.value();
}
