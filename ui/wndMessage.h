#pragma once
#include <string>

#include "ui/Window.h"

class Text;

// A short message to the player with an OK button.
class wndMessage : public Window {
public:
    static void Reflect(ClassBuilder& r);

    using Window::Show;
    void Show(const std::string& message);
    void onClickOK() { Hide(); }

    Ref<Text> m_text;
};
