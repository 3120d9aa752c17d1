/*
 * Passes the screen's size and dpi to and from the current UiSystem and keeps no copy. Without a
 * UiSystem, reads give the defaults, while a new resolution is logged as an error and dropped.
 */
#include "platform/ui/Screen.h"

#include "platform/core/Debug.h"
#include "platform/ui/UiSystem.h"

int Screen::width() {
    UiSystem* ui = UiSystem::Current();
    return ui ? ui->screenWidth() : kDefaultWidth;
}

int Screen::height() {
    UiSystem* ui = UiSystem::Current();
    return ui ? ui->screenHeight() : kDefaultHeight;
}

float Screen::dpi() {
    UiSystem* ui = UiSystem::Current();
    return ui ? ui->screenDpi() : kDefaultDpi;
}

void Screen::SetResolution(int width, int height, float dpi) {
    UiSystem* ui = UiSystem::Current();
    if (!ui) {
        Debug::LogError("Screen::SetResolution: the engine has no UiSystem; add it before the window opens");
        return;
    }
    ui->SetScreen(width, height, dpi);
}
