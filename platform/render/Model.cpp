/*
 * Keeps one mesh per bone, made on demand, and merges their bounds.
 */
#include "platform/render/Model.h"

Mesh& Model::PartFor(int bone) {
    for (Part& p : parts_)
        if (p.bone == bone) return *p.mesh;
    // The mesh lives on the heap, so references handed out earlier stay valid when parts_ grows.
    parts_.push_back({bone, std::make_unique<Mesh>(name + (bone < 0 ? std::string() : "#" + std::to_string(bone)))});
    return *parts_.back().mesh;
}

bool Model::posed() const {
    for (const Part& p : parts_)
        if (p.bone >= 0) return true;
    return false;
}

void Model::FitBounds() {
    bool first = true;
    for (const Part& p : parts_) {
        // An empty mesh has zero bounds that would wrongly pull in the origin. If all are empty,
        // the earlier bounds stay.
        if (p.mesh->empty()) continue;
        boundsMin_ = first ? p.mesh->boundsMin() : Vector3::Min(boundsMin_, p.mesh->boundsMin());
        boundsMax_ = first ? p.mesh->boundsMax() : Vector3::Max(boundsMax_, p.mesh->boundsMax());
        first = false;
    }
}
