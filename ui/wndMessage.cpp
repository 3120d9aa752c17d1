/*
 * Shows a window and then fills in the caller's message; without a text field the window appears
 * unchanged.
 */
#include "ui/wndMessage.h"

#include "platform/ui/Text.h"

void wndMessage::Reflect(ClassBuilder& r) {
    Window::Reflect(r);
    r.Field("m_text", &wndMessage::m_text);
    r.Method("onClickOK", &wndMessage::onClickOK);
}

void wndMessage::Show(const std::string& message) {
    Show(true);
    if (m_text) m_text->SetText(message);
}
