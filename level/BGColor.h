#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"

class ContentCheck;
class Material;

// The two-colour backdrop: paints the material of its sprite renderer (or, without one, of
// its UI image) red at the top and black at the bottom through the background shader's
// "_Color0" and "_Color1". The last one made is the instance.
class BGColor : public Behaviour {
public:
    BGColor();
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const BGColor& backdrop, ContentCheck& check);
    static BGColor* Instance();  // null when none is alive

    void Awake() override;

    Ref<Material> mat;  // the material it paints (the renderer's or image's own copy)

private:
    static Ref<BGColor> _instance;
};
