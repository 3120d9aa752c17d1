#include "ui/UIProc.h"

#include "platform/ui/Text.h"
#include "ui/GameUI.h"

Ref<UIProc> UIProc::_instance;

UIProc::UIProc() { _instance = Ref<UIProc>(this); }

void UIProc::Reflect(ClassBuilder& r) {
    r.Field("m_txtDebug", &UIProc::m_txtDebug);
    r.Field("m_txtDebugLines", &UIProc::m_txtDebugLines);
    r.Field("m_gameUI", &UIProc::m_gameUI);
}

UIProc* UIProc::Instance() { return _instance.get(); }

void UIProc::DebugOut(const std::string& str) {
    GameObject* holder = m_txtDebug.get();
    if (!holder || !holder->activeInHierarchy()) return;
    if (m_txtDebugLines >= kMaxDebugLines) {
        m_debugText.clear();
        m_txtDebugLines = 0;
    }
    m_debugText += str;
    m_debugText += '\n';
    ++m_txtDebugLines;
    if (Text* text = holder->GetComponent<Text>()) text->SetText(m_debugText);
}

namespace {
const char* BoolText(bool value) { return value ? "True" : "False"; }
}  // namespace

void UIProc::ShowMainMenu(bool show) { m_windowCalls.push_back(std::string("ShowMainMenu(") + BoolText(show) + ")"); }

void UIProc::ShowGameOver(bool canContinue, int scores) {
    m_windowCalls.push_back(std::string("ShowGameOver(") + BoolText(canContinue) + ", " + std::to_string(scores) + ")");
}

void UIProc::ShowWin(int level, int totalCoins) {
    m_windowCalls.push_back("ShowWin(" + std::to_string(level) + ", " + std::to_string(totalCoins) + ")");
}

void UIProc::NextPart(int level) { m_windowCalls.push_back("NextPart(" + std::to_string(level) + ")"); }
