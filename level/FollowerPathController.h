#pragma once
#include "platform/core/ClassInfo.h"
#include "services/Singleton.h"

// The one-per-scene owner of the crowd's trail drawing, found or created through Instance().
// The trails themselves are recorded by each member's FollowerPath.
class FollowerPathController : public Singleton<FollowerPathController> {
public:
    static void Reflect(ClassBuilder& r);
};
