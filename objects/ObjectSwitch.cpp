/*
 * Applies one active state to a whole list, either given by the caller or taken from the level.
 */
#include "objects/ObjectSwitch.h"

#include "level/LevelController.h"

void ObjectSwitch::SetActive(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const Ref<GameObject>& o : objects)
        if (o) o->SetActive(active);
}

void ObjectSwitch::ShowAtNight(const std::vector<Ref<GameObject>>& objects) { SetActive(objects, LevelController::CurrentIsNight()); }
