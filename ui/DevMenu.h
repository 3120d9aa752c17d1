#pragma once
#include "platform/core/Behaviour.h"

// The developer menu of development builds: jump to the next or previous level, clear the
// save. It sits on its own panel; the button that opens it lives outside the panel.
class DevMenu : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void OnClickDevMenu();
    void OnClickNextLevel();
    void OnClickPrevLevel();  // level 1 stays level 1 and is played again
    // Every stored key is deleted and the game starts again from its scene.
    void OnClickClearSave();

    bool m_isOpened = false;

private:
    void RestartLevel();
};
