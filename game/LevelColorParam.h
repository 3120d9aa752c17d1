#pragma once
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"

// One level's colour set: buildings (a blend between the two building colours), street
// cars, fog, ambient light and the camera background. Copied by value.
struct LevelColorParam {
    Color buildingColor;
    Color buildingColor2;
    Color carsColor;
    Color fogColor;
    Color ambientColor;
    Color backgroundColor;

    static void Reflect(ClassBuilder& r);
};
