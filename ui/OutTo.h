#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

class ContentCheck;
class Text;

// The on-screen console of development builds: numbered channels of text, one button per
// channel that has been written to, and a show button that folds the panel. The static
// forms act on the console woken last (a template in the asset scene never is) and do
// nothing when there is none.
class OutTo : public Behaviour {
public:
    // A channel keeps its newest lines only, so a long session's console stays small.
    static constexpr int kMaxLinesPerChannel = 100;

    static void Reflect(ClassBuilder& r);
    // The row of channel buttons holds the button every channel's button is cloned from.
    static void CheckContent(const OutTo& console, ContentCheck& check);
    static OutTo* Instance() { return _instance.get(); }

    void Awake() override;

    static void Out(const std::string& str) { Out(0, str); }
    static void Out(int channel, const std::string& str);
    static void SelectChannel(int channel);
    static void Clear();

    void _Out(int channel, const std::string& str);
    void _SelectChannel(int channel);
    void _Clear();
    // Grows the list to the channel, gives a new channel its button, appends the line.
    void AddStr(int channel, const std::string& str);
    std::string GetStr(int channel) const;  // empty for a channel without text
    const std::vector<int>& GetChannels() const { return m_channels; }
    void onClickShow();

    Ref<GameObject> m_buttons;  // parent of the channel buttons; its last child is the template
    Ref<GameObject> m_core;     // the panel the show button folds
    Ref<Text> m_text;           // the current channel's text
    int m_currChannel = 0;
    std::vector<std::string> m_listStrings;
    std::vector<int> m_channels;

private:
    void BindButton(GameObject* button, int channel);

    static Ref<OutTo> _instance;
    std::vector<int> m_lineCounts;  // lines held per channel
};
