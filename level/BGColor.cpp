/*
 * Paints the backdrop's material once, in Awake, and keeps a reference to it in mat for later use.
 * CheckContent reports a missing renderer or image beforehand, while Awake also copes with one
 * that has no material: it logs an error and leaves mat unset.
 */
#include "level/BGColor.h"

#include "platform/content/ContentCheck.h"
#include "platform/core/Debug.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

Ref<BGColor> BGColor::_instance;

// Registered on construction, so Instance can find the backdrop before its Awake has run.
BGColor::BGColor() { _instance = Ref<BGColor>(this); }

BGColor* BGColor::Instance() { return _instance.get(); }

void BGColor::Reflect(ClassBuilder& r) { r.Check(&BGColor::CheckContent); }

void BGColor::CheckContent(const BGColor& backdrop, ContentCheck& check) {
    if (!backdrop.GetComponent<SpriteRenderer>() && !backdrop.GetComponent<Image>())
        check.Fail("", "a backdrop needs a sprite renderer or a UI image on its object, whose material it paints");
}

void BGColor::Awake() {
    Material* paint = nullptr;
    // The sprite renderer takes precedence: once one is found the image is not consulted, even if
    // the sprite has no material.
    if (auto* sprite = GetComponent<SpriteRenderer>())
        paint = sprite->material();
    else if (auto* image = GetComponent<Image>())
        paint = image->material();
    if (!paint) {
        Debug::LogError("BGColor on '" + gameObject()->name + "': no sprite renderer or UI image with a material to paint");
        return;
    }
    mat = Ref<Material>(paint);
    paint->SetColor("_Color0", Color(1.0f, 0.0f, 0.0f, 1.0f));
    paint->SetColor("_Color1", Color(0.0f, 0.0f, 0.0f, 1.0f));
}
