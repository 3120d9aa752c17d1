/*
 * Keeps each transform's local pose as the source of truth and its world pose as a cache computed
 * on demand. Setters write local values and mark the subtree dirty; readers refresh the cache,
 * parents first. World-space setters convert through the parent and then use the local setters.
 * Reparenting relinks the hierarchy, optionally recomputes the local pose, and finally updates the
 * active state.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {
// Divides per axis, giving 0 where the scale is 0 instead of infinity or NaN: (6, 4, 2) by (2, 0,
// 1) is (3, 0, 2).
Vector3 Divide(const Vector3& v, const Vector3& s) {
    auto safe = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}
}  // namespace

void Transform::MarkDirty() {
    hasChanged = true;
    // UpdateWorld cleans a parent before its child, so below a dirty transform everything is dirty
    // as well. Repeated moves between two reads therefore need no second walk of the whole
    // subtree.
    if (worldDirty_) {
        // Descendants were already marked when this one was; only flags need refreshing.
        for (Transform* c : children_)
            if (!c->worldDirty_) c->MarkDirty();
            else c->hasChanged = true;
        return;
    }
    worldDirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
        // The offset is scaled, then rotated, then moved. With a parent at (10, 0, 0), turned 90
        // degrees about Y and scaled by 2, local (0, 0, 3) becomes (0, 0, 6), then (6, 0, 0), then
        // (16, 0, 0).
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
    } else {
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
        worldPosition_ = localPosition_;
    }
    worldDirty_ = false;
    // Counts recomputations, not writes: several sets before one read raise it once.
    ++worldVersion_;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

void Transform::SetPosition(const Vector3& value) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(value) : value);
}

void Transform::SetLocalPosition(const Vector3& value) {
    localPosition_ = value;
    MarkDirty();
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& value) {
    // World rotation is parent * local, so the parent's inverse has to be on the left.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * value : value);
}

void Transform::SetLocalRotation(const Quaternion& value) {
    // Quaternion::Inverse only conjugates, which is a true inverse only at unit length.
    localRotation_ = Quaternion::Normalize(value);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& pos, const Quaternion& rot) {
    SetRotation(rot);
    SetPosition(pos);
}

void Transform::SetLocalScale(const Vector3& value) {
    localScale_ = value;
    MarkDirty();
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, localPoint);
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
    UpdateWorld();
    // Undoes TransformPoint in reverse order: position, rotation, then scale.
    return Divide(Quaternion::Inverse(worldRotation_) * (worldPoint - worldPosition_), worldScale_);
}

Vector3 Transform::InverseTransformDirection(const Vector3& worldDirection) const {
    return Quaternion::Inverse(rotation()) * worldDirection;
}

Vector3 Transform::TransformVector(const Vector3& localVector) const {
    UpdateWorld();
    return worldRotation_ * Vector3::Scale(worldScale_, localVector);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 dir = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion delta = Quaternion::Euler(eulerDegrees);
    // A delta on the right turns about the transform's own axes; on the left it turns about the
    // world axes.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::Rotate(const Vector3& axis, float angleDegrees, Space relativeTo) {
    Quaternion delta = Quaternion::AngleAxis(angleDegrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform.GetChild: index " + std::to_string(index) + " out of range on '" + gameObject()->name + "'");
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    // Each pass matches one path part against direct children only, and the first sibling with
    // that name wins. "Arm/Hand" looks up "Arm" from 0, then "Hand" from 4. A miss sets current to
    // null, which ends the loop and is returned.
    while (current && start <= path.size()) {
        size_t end = path.find('/', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        current = next;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at this, so a transform counts as a child of itself; SetParent relies on that to
    // refuse parenting to itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject()->scene()->roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : gameObject()->scene()->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index refers to the list without this transform: in A, B, C, moving A to 1 gives B, A,
    // C.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

// Relies on the clamp in SetSiblingIndex to turn the huge index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return true;
    GameObject* go = gameObject();
    if (newParent && newParent->gameObject()->scene() != go->scene()) {
        Debug::LogError("SetParent: '" + go->name + "' and '" + newParent->gameObject()->name + "' are in different scenes");
        return false;
    }
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("SetParent: '" + newParent->gameObject()->name + "' is inside '" + go->name + "'; that would make a cycle");
        return false;
    }
    // Read before relinking, since a refresh after AttachTo would already use the new parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    AttachTo(newParent, -1);

    // Otherwise the local values are kept and the world pose follows the new parent.
    if (worldPositionStays) {
        Transform* p = parent_;
        localRotation_ = p ? Quaternion::Normalize(Quaternion::Inverse(p->rotation()) * worldRot) : worldRot;
        localScale_ = p ? Divide(worldScale, p->lossyScale()) : worldScale;
        localPosition_ = p ? p->InverseTransformPoint(worldPos) : worldPos;
    }
    worldDirty_ = false;  // force the walk below to reach every descendant
    MarkDirty();

    // Comes after the pose is settled, because OnActiveChanged may run Awake or OnEnable, which
    // can read it.
    bool before = go->activeInHierarchy();
    go->RefreshActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
    if (before != go->activeInHierarchy()) go->scene()->OnActiveChanged(go);
    return true;
}

// Changes only the links and lists. The caller must have ruled out cycles, and must mark the pose
// dirty and refresh the active state afterwards.
void Transform::AttachTo(Transform* newParent, int index) {
    Scene* scene = gameObject()->scene();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else {
        scene->RemoveRoot(this);
    }
    parent_ = newParent;
    if (parent_) {
        auto& siblings = parent_->children_;
        // A negative or too large index appends. Among the roots the index is ignored and the
        // transform goes last.
        if (index < 0 || index > static_cast<int>(siblings.size())) siblings.push_back(this);
        else siblings.insert(siblings.begin() + index, this);
    } else {
        scene->AddRoot(this);
    }
}
