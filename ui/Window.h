#pragma once
#include "platform/core/Behaviour.h"

// The base of every window: showing and hiding is its object's activation, with a hook
// for each that a window overrides. The hook runs on every call, also when the window was
// already in that state (a re-shown window refreshes what it shows).
class Window : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void Show(bool visible);
    void Open() { Show(true); }  // for buttons that open a window directly
    void Hide() { Show(false); }
    bool IsVisible() const;

    virtual void onShowWnd() {}
    virtual void onHideWnd() {}
};
