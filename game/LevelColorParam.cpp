/*
 * Lists a level's six colours, for buildings, cars, fog, ambient light and background, under the
 * names that reflection knows them by.
 */
#include "game/LevelColorParam.h"

void LevelColorParam::Reflect(ClassBuilder& r) {
    r.Field("buildingColor", &LevelColorParam::buildingColor);
    r.Field("buildingColor2", &LevelColorParam::buildingColor2);
    r.Field("carsColor", &LevelColorParam::carsColor);
    r.Field("fogColor", &LevelColorParam::fogColor);
    r.Field("ambientColor", &LevelColorParam::ambientColor);
    r.Field("backgroundColor", &LevelColorParam::backgroundColor);
}
