#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Mesh.h"

// A drawable model: one or more meshes, each riding a bone of the person's pose or none.
// The primitives and the person are built in (ModelLibrary); props (cars, the helicopter,
// buildings) are declared in content/models/ as shapes with colours (RenderAssetLoader).
// A model is an asset: it lives as long as whoever made it (the library or the database).
class Model final : public Object {
public:
    struct Part {
        int bone = -1;  // PersonBone index, or -1: fixed to the model
        std::unique_ptr<Mesh> mesh;
    };

    Model() = default;
    explicit Model(const std::string& modelName) { name = modelName; }

    // The mesh for `bone` (-1 for the fixed part), made on first use.
    Mesh& PartFor(int bone);
    const std::vector<Part>& parts() const { return parts_; }
    bool posed() const;  // any part rides a bone

    // Model-frame bounds, for culling. FitBounds takes them from the meshes; a posed model
    // sets room for every pose instead.
    Vector3 boundsMin() const { return boundsMin_; }
    Vector3 boundsMax() const { return boundsMax_; }
    void FitBounds();
    void SetBounds(const Vector3& min, const Vector3& max) {
        boundsMin_ = min;
        boundsMax_ = max;
    }

private:
    std::vector<Part> parts_;
    Vector3 boundsMin_{-0.5f, -0.5f, -0.5f};
    Vector3 boundsMax_{0.5f, 0.5f, 0.5f};
};
