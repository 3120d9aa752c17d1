#pragma once
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"

class Material;

// Paints a street car in the car colour of the level's colour set, with the day or the
// night shader: every mesh of the car and its children shares one new material. A breakable
// car's chips and pieces take the same colour.
class StreetCarColor : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);
    StreetCarColor();
    ~StreetCarColor() override;

    void Start() override;

    Color m_color{0.5f, 0.5f, 0.5f, 1.0f};  // replaced at the first frame
    const Material* material() const { return m_material.get(); }

private:
    std::unique_ptr<Material> m_material;  // the car's renderers point at it
};
