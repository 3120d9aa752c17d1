/*
 * Forwards transform and tag queries to the owning GameObject, so gameObject_ must be set first.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& value) const { return gameObject_->tag == value; }
