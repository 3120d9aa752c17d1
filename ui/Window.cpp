/*
 * Switches the window's object first and then runs the matching hook, so onShowWnd follows the
 * activation.
 */
#include "ui/Window.h"

void Window::Reflect(ClassBuilder& r) {
    r.Method("Open", &Window::Open);
    r.Method("Hide", &Window::Hide);
}

void Window::Show(bool visible) {
    gameObject()->SetActive(visible);
    if (visible)
        onShowWnd();
    else
        onHideWnd();
}

bool Window::IsVisible() const { return gameObject()->activeSelf(); }
