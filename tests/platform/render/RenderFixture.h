/*
 * Gives render tests an engine whose RenderSystem draws to a null backend, and helpers that put
 * cameras, meshes and people into the scene. A test fills the scene, runs frames through the base
 * fixture, then reads the recorded batches through list() or InstancesIn().
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/platform/EngineFixture.h"

// A headless engine with the renderer on the null backend recording its draw lists, and a
// few ways to fill a scene.
class RenderTest : public EngineTest {
protected:
    // The engine takes ownership of the system; render only borrows it.
    RenderTest() {
        render = engine.AddSubsystem(std::make_unique<RenderSystem>(
            std::make_unique<NullRenderBackend>(NullRenderBackend::DrawLists::Record)));
    }

    // A material owned by the test.
    Material* MakeMaterial(const Color& color, ShaderProgram program = ShaderProgram::Lit) {
        // The vector holds pointers, so its growth does not move the materials, and those handed
        // out earlier stay valid as long as the fixture.
        materials.push_back(std::make_unique<Material>(Shader::Builtin(program)));
        materials.back()->SetColor("_Color", color);
        return materials.back().get();
    }

    // A camera at `position` looking at `target`.
    Camera* MakeCamera(const Vector3& position, const Vector3& target, const std::string& tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera");
        go->tag = tag;
        go->transform()->SetPosition(position);
        // The position must be set first, because the direction to the target depends on where the
        // camera stands.
        go->transform()->LookAt(target);
        return go->AddComponent<Camera>();
    }

    // The mesh name also becomes the object's name. Without a material the renderer keeps what it
    // was created with.
    MeshRenderer* MakeMesh(const std::string& mesh, const Vector3& position, Material* material = nullptr) {
        GameObject* go = GameObject::Create(mesh);
        go->transform()->SetPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(mesh);
        if (material) r->SetSharedMaterial(material);
        return r;
    }

    // No Animator is added, so a test that needs one must add it itself.
    SkinnedMeshRenderer* MakePerson(const Vector3& position, Material* material = nullptr) {
        GameObject* go = GameObject::Create("Person");
        go->transform()->SetPosition(position);
        auto* r = go->AddComponent<SkinnedMeshRenderer>();
        if (material) r->SetSharedMaterial(material);
        return r;
    }

    const DrawList& list() const { return render->drawList(); }

    // Instances drawn in `pass`, over every camera.
    uint32_t InstancesIn(DrawPass pass) const {
        // Instances are summed, not batches: two batches of 3 and 2 instances count as 5.
        uint32_t n = 0;
        for (const DrawBatch& b : list().batches)
            if (b.pass == pass) n += b.instanceCount;
        return n;
    }

    RenderSystem* render = nullptr;
    std::vector<std::unique_ptr<Material>> materials;
};
