/*
 * Builds the primitives and the person on first use and finds models by name. Table holds the
 * built-ins for the life of the process, and Builtin reads only from it. Find tries Builtin first
 * and then the current engine's asset database, so a built-in name wins over content of the same
 * name and works without an engine.
 */
#include "platform/render/ModelLibrary.h"

#include <map>
#include <string>

#include "platform/content/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/render/Model.h"
#include "platform/render/PersonPose.h"

namespace {

const Color kSkin{0.96f, 0.76f, 0.62f};
const Color kHair{0.25f, 0.16f, 0.1f};
const Color kShoe{0.15f, 0.15f, 0.17f};

Mesh::Paint Tinted(const Color& c = Color::white) { return {c, true, 0.0f}; }
Mesh::Paint Own(const Color& c) { return {c, false, 0.0f}; }
Matrix4x4 At(const Vector3& p, const Vector3& s, const Quaternion& q = Quaternion::identity) { return Matrix4x4::TRS(p, q, s); }

Model* BuildPerson() {
    using P = PersonPose;
    auto* m = new Model("person");
    Mesh& body = m->PartFor(static_cast<int>(PersonBone::Body));
    // Centred at 0.55 with a height of 0.9, the box spans 0.1 to 1.0 of the torso's length and
    // leaves the bottom to the belt.
    body.AddBox(At({0, P::kTorsoLength * 0.55f, 0}, {0.42f, P::kTorsoLength * 0.9f, 0.24f}), Tinted());
    body.AddBox(At({0, 0.05f, 0}, {0.4f, 0.16f, 0.23f}), Tinted({0.45f, 0.45f, 0.45f}));  // belt, in the trousers' shade
    // Few vertices on purpose: a crowd of a thousand is drawn many times over per frame,
    // and on a software GL every vertex costs CPU time.
    Mesh& head = m->PartFor(static_cast<int>(PersonBone::Head));
    // The unit sphere has diameter 1, hence the scale of twice the radius. With 7 segments and 5
    // rings it has 48 vertices, against 117 by default.
    head.AddSphere(At({0, P::kHeadRadius + 0.02f, 0}, Vector3::one * (2 * P::kHeadRadius)), Own(kSkin), 7, 5);
    head.AddBox(At({0, 2 * P::kHeadRadius - 0.01f, -0.025f}, {0.31f, 0.1f, 0.3f}), Own(kHair));
    for (PersonBone arm : {PersonBone::ArmLeft, PersonBone::ArmRight}) {
        Mesh& a = m->PartFor(static_cast<int>(arm));
        // Limbs hang down from their bone's origin: this box runs from 0 to -0.84 of the arm's
        // length, and the hand ends exactly at the full length.
        a.AddBox(At({0, -P::kArmLength * 0.42f, 0}, {0.12f, P::kArmLength * 0.84f, 0.12f}), Tinted());
        a.AddBox(At({0, -P::kArmLength + 0.06f, 0}, {0.11f, 0.12f, 0.11f}), Own(kSkin));
    }
    for (PersonBone leg : {PersonBone::LegLeft, PersonBone::LegRight}) {
        Mesh& l = m->PartFor(static_cast<int>(leg));
        l.AddBox(At({0, -P::kLegLength * 0.46f, 0}, {0.16f, P::kLegLength * 0.92f, 0.17f}), Tinted({0.45f, 0.45f, 0.45f}));
        // The shoe is the bottom of the leg in its own colour, not a box of its own.
        l.AddBox(At({0, -P::kLegLength + 0.05f, 0.03f}, {0.165f, 0.1f, 0.23f}), Own(kShoe));
    }
    // Room for every pose: lying after a fall, arms up, a jump.
    m->SetBounds({-1.0f, -0.2f, -2.0f}, {1.0f, 2.4f, 2.0f});
    return m;
}

// Makes a model with one fixed part. The bounds are fitted after the shape is built, since they
// are read from its vertices.
Model* Single(const char* name, void (*build)(Mesh&)) {
    auto* m = new Model(name);
    build(m->PartFor(-1));
    m->FitBounds();
    return m;
}

// Built once, never freed: other statics may still hold handles at exit.
const std::map<std::string, const Model*, std::less<>>& Table() {
    // A local static is initialised once even when several threads arrive together.
    static const auto* table = [] {
        auto* t = new std::map<std::string, const Model*, std::less<>>();
        (*t)["cube"] = Single("cube", [](Mesh& m) { m.AddBox(Matrix4x4::identity, {}); });
        (*t)["box"] = (*t)["cube"];
        (*t)["sphere"] = Single("sphere", [](Mesh& m) { m.AddSphere(Matrix4x4::identity, {}, 16, 10); });
        (*t)["capsule"] = Single("capsule", [](Mesh& m) { m.AddCapsule(Matrix4x4::identity, {}); });
        (*t)["cylinder"] = Single("cylinder", [](Mesh& m) { m.AddCylinder(Matrix4x4::identity, {}); });
        (*t)["plane"] = Single("plane", [](Mesh& m) { m.AddPlane(Matrix4x4::identity, {}); });
        (*t)["quad"] = Single("quad", [](Mesh& m) { m.AddQuad(Matrix4x4::identity, {}); });
        (*t)["cone"] = Single("cone", [](Mesh& m) { m.AddCone(Matrix4x4::identity, {}); });
        (*t)["person"] = BuildPerson();
        return t;
    }();
    return *table;
}

}  // namespace

const Model* ModelLibrary::Builtin(std::string_view name) {
    // The transparent comparator lets a string_view be looked up without making a string.
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second;
}

const Model* ModelLibrary::Find(std::string_view name) {
    if (const Model* m = Builtin(name)) return m;
    if (name.empty()) return nullptr;
    Engine* engine = Engine::CurrentOrNull();
    AssetDatabase* db = engine ? engine->GetSubsystem<AssetDatabase>() : nullptr;
    if (!db) return nullptr;
    // An asset of another type under this name gives null, as a missing one does.
    return dynamic_cast<const Model*>(db->Load("@models/" + std::string(name)));
}

// These three dereference without a check, so their names must stay in Table.
const Model& ModelLibrary::Quad() { return *Builtin("quad"); }
const Model& ModelLibrary::Cube() { return *Builtin("cube"); }
const Model& ModelLibrary::Person() { return *Builtin("person"); }
