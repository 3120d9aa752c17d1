/*
 * Groups one camera's draws so that instances sharing mesh, program, pass and sidedness leave as a
 * single batch. For each camera the order is Begin, then the Add calls, then End, which appends to
 * a list that other cameras may already have filled. AddModel and AddShadow both end in Add, where
 * index_ turns a packed key into a position in buckets_. Buckets outlive Begin and hold plain mesh
 * pointers, so a mesh must stay at its address for as long as its id is drawn here.
 */
#include "platform/render/DrawEmitter.h"

#include <algorithm>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/PersonPose.h"

void DrawEmitter::Begin(const Vector3& cameraPosition, const Quaternion& cameraRotation, bool canvas) {
    cameraPosition_ = cameraPosition;
    cameraRotation_ = cameraRotation;
    canvas_ = canvas;
    // Clearing keeps each vector's capacity, and the buckets stay because index_ refers to their
    // positions.
    for (Bucket& b : buckets_) b.instances.clear();
}

void DrawEmitter::End(DrawList& out, DrawCamera& camera) {
    // Blended draws write no depth, so within a batch the far ones must come first: a health
    // bar's fill in front of its back, near particles over far ones.
    const Vector3 eye = cameraPosition_;
    auto farther = [&eye](const DrawInstance& a, const DrawInstance& b) {
        // The fourth column of the rows is the translation, so this compares the instances'
        // origins, not their nearest points.
        const Vector3 pa(a.row0[3], a.row1[3], a.row2[3]);
        const Vector3 pb(b.row0[3], b.row1[3], b.row2[3]);
        // Squared distances order the same way as distances. The comparison must stay strict, as
        // std::sort requires.
        return (pa - eye).sqrMagnitude() > (pb - eye).sqrMagnitude();
    };
    for (Bucket& b : buckets_)
        if (b.pass == DrawPass::Transparent && b.instances.size() > 1) std::sort(b.instances.begin(), b.instances.end(), farther);
    // Taken before anything is appended. If out already holds 5 batches and this camera adds 3,
    // its range is firstBatch 5 and batchCount 3.
    camera.firstBatch = static_cast<uint32_t>(out.batches.size());
    // Batches leave in the numeric order of DrawPass, and within a pass in the order the buckets
    // were first seen.
    for (int pass = 0; pass < kDrawPassCount; ++pass) {
        for (Bucket& b : buckets_) {
            if (static_cast<int>(b.pass) != pass || b.instances.empty()) continue;
            DrawBatch batch;
            batch.mesh = b.mesh;
            batch.program = b.program;
            batch.pass = b.pass;
            batch.doubleSided = b.doubleSided;
            // Must be read before the insert below, while the size is still the index of this
            // batch's first instance.
            batch.firstInstance = static_cast<uint32_t>(out.instances.size());
            batch.instanceCount = static_cast<uint32_t>(b.instances.size());
            out.instances.insert(out.instances.end(), b.instances.begin(), b.instances.end());
            out.batches.push_back(batch);
        }
    }
    camera.batchCount = static_cast<uint32_t>(out.batches.size()) - camera.firstBatch;
}

void DrawEmitter::Add(DrawPass pass, ShaderProgram program, const Mesh& mesh, bool doubleSided, const DrawInstance& instance) {
    // Bit 0 holds the sidedness, bits 1-7 the program, bits 8-15 the pass and the rest the mesh
    // id. A program above 127 or a pass above 255 would spill into its neighbour and mix buckets.
    // Mesh 3, pass 1, program 2, double-sided gives 196608 + 256 + 4 + 1 = 196869.
    const uint64_t key = (static_cast<uint64_t>(mesh.id()) << 16) | (static_cast<uint64_t>(pass) << 8) |
                         (static_cast<uint64_t>(program) << 1) | (doubleSided ? 1u : 0u);
    auto it = index_.find(key);
    uint32_t slot;
    if (it == index_.end()) {
        // A position stays valid when push_back moves the buckets; a pointer would not.
        slot = static_cast<uint32_t>(buckets_.size());
        buckets_.push_back({pass, program, &mesh, doubleSided, {}});
        index_.emplace(key, slot);
    } else {
        slot = it->second;
    }
    buckets_[slot].instances.push_back(instance);
}

DrawInstance DrawEmitter::MakeInstance(const Matrix4x4& world, const Color& color, const Color& color2, float p0, float p1,
                                       float p2, float p3) {
    DrawInstance d;
    // Three rows are enough for an affine matrix, whose last row is always 0 0 0 1.
    for (int c = 0; c < 4; ++c) {
        d.row0[c] = world.at(0, c);
        d.row1[c] = world.at(1, c);
        d.row2[c] = world.at(2, c);
    }
    d.color[0] = color.r;
    d.color[1] = color.g;
    d.color[2] = color.b;
    d.color[3] = color.a;
    d.color2[0] = color2.r;
    d.color2[1] = color2.g;
    d.color2[2] = color2.b;
    d.color2[3] = color2.a;
    d.params[0] = p0;
    d.params[1] = p1;
    d.params[2] = p2;
    d.params[3] = p3;
    return d;
}

void DrawEmitter::AddModel(const Model& model, const Material& material, const Matrix4x4& world, const PersonPose* pose,
                           const Color& tint, SpriteShape shape) {
    const Material::Look& look = material.look();
    const Color color = look.color * tint;
    // Background is tested first, so a see-through background still draws in its own pass.
    // Otherwise a tint can make an opaque material blend: alpha 1 times 0.5 is below 0.999.
    DrawPass pass = DrawPass::Opaque;
    if (look.program == ShaderProgram::Background)
        pass = DrawPass::Background;
    else if (look.transparent || color.a < 0.999f || (look.program == ShaderProgram::Fill && look.color2.a < 0.999f))
        pass = DrawPass::Transparent;
    const bool doubleSided = look.program == ShaderProgram::Unlit || look.program == ShaderProgram::Background;
    // The meaning of the four parameters depends on the program; those it does not use stay zero.
    float p[4] = {0, 0, 0, 0};
    if (look.program == ShaderProgram::Fill) {
        p[0] = look.fill;
        p[1] = look.minY;
        p[2] = look.maxY;
    } else if (look.program == ShaderProgram::Unlit) {
        p[0] = static_cast<float>(shape);
    }
    for (const Model::Part& part : model.parts()) {
        if (part.mesh->empty()) continue;
        // The bone's matrix applies first and the model's second. A part without a bone, or a
        // model without a pose, uses the model's matrix alone.
        const Matrix4x4 m = pose && part.bone >= 0 ? world * pose->bone(static_cast<PersonBone>(part.bone)) : world;
        Add(pass, look.program, *part.mesh, doubleSided, MakeInstance(m, color, look.color2, p[0], p[1], p[2], p[3]));
    }
}

void DrawEmitter::AddShadow(const Vector3& point, float radius) {
    // The quad faces -Z; lying flat it must face up, so it turns 90 degrees about X.
    const Matrix4x4 m = Matrix4x4::TRS(point + Vector3{0, 0.02f, 0}, Quaternion::Euler(90, 0, 0), Vector3{2 * radius, 2 * radius, 1});
    const Mesh& quad = *ModelLibrary::Quad().parts().front().mesh;
    Add(DrawPass::Shadow, ShaderProgram::Unlit, quad, true,
        MakeInstance(m, {0, 0, 0, 0.35f}, Color::clear, static_cast<float>(SpriteShape::Blob)));
}
