#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

class GameUI;

// The UI controller on the canvas: the on-screen debug text that every part of the game
// writes short markers to. The last controller constructed is the instance.
class UIProc : public Behaviour {
public:
    static constexpr int kMaxDebugLines = 35;

    UIProc();
    static void Reflect(ClassBuilder& r);

    // The controller, or null when none is alive (tools, most tests): callers skip their line.
    static UIProc* Instance();

    // Appends one line to the debug text while the text's object is active; the line that
    // would make it longer than 35 lines empties it first.
    void DebugOut(const std::string& str);

    // The debug text, line by line, each ended by '\n'; the Text on m_txtDebug shows it.
    const std::string& debugText() const { return m_debugText; }

    // Stand-ins until the windows exist: each call is only recorded, as "ShowWin(5, 25)".
    void ShowMainMenu(bool show);
    void ShowGameOver(bool canContinue, int scores);
    void ShowWin(int level, int totalCoins);
    void NextPart(int level);
    std::vector<std::string> m_windowCalls;

    Ref<GameUI> m_gameUI;  // the in-game HUD

    Ref<GameObject> m_txtDebug;  // the debug text's object (with a Text); hidden or unset: no lines
    int m_txtDebugLines = 0;

private:
    static Ref<UIProc> _instance;
    std::string m_debugText;
};
