#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

class ContentCheck;
class Renderer;
class Transform;

// On a skin's shop model: draws the model filled up to a share of its height with the fill
// shader (the win window's progress toward unlocking it), or wholly filled or empty. The
// share runs between the world heights of two points on the model, its feet and its head.
class CarUIFill : public Behaviour {
public:
    // Forced bounds: a band of no height, so the fill alone decides (1 filled, 0 empty).
    static constexpr float kForcedOpened = 100.0f;
    static constexpr float kForcedLocked = 100000000.0f;

    static void Reflect(ClassBuilder& r);
    static void CheckContent(const CarUIFill& fill, ContentCheck& check);

    void Start() override;

    void SetCarFill(float fillFactor, bool forced, bool isOpened);
    // Gives every renderer below the fill shader and its fill bounds.
    void GetPosition(bool forced, bool isOpened);
    void SetMinMax(float min, float max);
    // Back to the plain day look.
    void UseSandartMaterial();

    std::vector<Ref<Renderer>> m_mesh;
    Ref<Transform> m_fillMin;
    Ref<Transform> m_fillMax;
    float m_fillFactor = 0.0f;
    bool m_forced = false;
    bool m_isOpened = false;

private:
    void GatherMeshes();
    void SetFloat(const char* property, float value);
};
