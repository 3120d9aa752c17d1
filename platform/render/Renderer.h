#pragma once
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

class DrawEmitter;

// What every renderer shares: a material, the enabled flag, and whether the engine found it
// inside a camera's view this frame. Renderers are drawn by the RenderSystem while they are
// enabled on an active object of the live scene (prefabs in the asset scene never draw).
// One under a screen-space canvas is drawn with that canvas, among its UI elements in
// hierarchy order and in its units (a scale of 60 is 60 reference pixels), not by the cameras.
class Renderer : public Behaviour {
public:
    static constexpr bool kIsRenderer = true;  // ClassInfo::isRenderer
    static void Reflect(ClassBuilder& r);
    ~Renderer() override;
    void OnEnable() override;
    void OnDisable() override;

    // The material this renderer draws with: its own copy once material() made one, else the
    // shared asset (the built-in default when none is set).
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* value);  // drops the renderer's own copy
    // The renderer's own copy, made from the shared material on first use; changing it leaves
    // every other renderer as it was. A clone starts again from the shared material.
    Material* material();
    void SetMaterial(Material* value) { SetSharedMaterial(value); }

    // Inside the view of an enabled camera in the last frame, or drawn by its canvas. In frames
    // nobody draws it is worked out only for renderers someone watches: the first call starts
    // watching (answering from the last frame's views), as does WatchVisibility.
    bool isVisible() const { return visibilityWatched_ || registryIndex < 0 ? visible_ : StartWatching(); }
    // Keeps isVisible up from the end of this frame on, also in frames nobody draws.
    void WatchVisibility() const;

    // A soft round shadow under the object, this wide (0: none).
    float shadowRadius() const { return m_shadowRadius; }
    void SetShadowRadius(float value) { m_shadowRadius = value; }

    // For the RenderSystem: the world box to cull with (false: nothing to draw), and the draws.
    virtual bool GetWorldBounds(Vector3& min, Vector3& max) const = 0;
    virtual void Emit(DrawEmitter& out) const = 0;
    // Called once a frame before drawing, after every LateUpdate (posing, following bones),
    // on the types whose needsPrepare says so. `drawn`: the frame's draw list is built; else
    // only what the game itself sees needs keeping up (held weapons on the hands).
    virtual void PrepareFrame(bool /*drawn*/) {}
    virtual bool needsPrepare() const { return false; }

    // The default look of a renderer without a material: the built-in lit shader, light grey.
    static Material& DefaultMaterial();

    void SetVisible(bool value) { visible_ = value; }
    // Drawn this frame by the UI pass of a screen-space canvas above it, so by no camera.
    bool drawnByCanvas() const { return drawnByCanvas_; }
    void SetDrawnByCanvas(bool value) { drawnByCanvas_ = value; }
    int registryIndex = -1;  // slot in the RenderSystem's list, -1 when not drawn
    int watchIndex = -1;     // slot in its list of renderers whose visibility is watched
    uint64_t joinedAfterFrame = 0;  // frames the RenderSystem had built when this one joined
    bool visibilityWatched() const { return visibilityWatched_; }

protected:
    // The world box of a model-frame box under this object's transform. Kept from the last
    // frame while neither changed: most of a level stands still, and is culled every frame.
    bool BoundsOf(const Vector3& localMin, const Vector3& localMax, Vector3& min, Vector3& max) const;
    // The material to draw with, a fallback when none is set.
    const Material& DrawMaterial(const Material& fallback) const;

    Ref<Material> m_material;
    float m_shadowRadius = 0.0f;

private:
    std::unique_ptr<Material> instance_;
    Ref<Material> instanceSource_;  // the shared material the copy was made from
    bool StartWatching() const;

    mutable bool visible_ = false;
    bool drawnByCanvas_ = false;
    mutable bool visibilityWatched_ = false;
    struct WorldBox {
        uint64_t worldVersion = 0;  // of the transform, when `valid`
        bool valid = false;
        Vector3 localMin, localMax, min, max;
    };
    mutable WorldBox box_;
};
