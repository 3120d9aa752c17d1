/*
 * Collects text lines by channel number and shows one channel at a time. The static calls pass to
 * the instance set in Awake; _Out goes through AddStr, which stores the line and adds a button for
 * a new channel, and redraws only if that channel is selected. Pressing a channel button calls
 * _SelectChannel, which shows the stored text. m_listStrings and m_lineCounts are both indexed by
 * channel and must grow together.
 */
#include "ui/OutTo.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/RequiredField.h"

Ref<OutTo> OutTo::_instance;


void OutTo::Reflect(ClassBuilder& r) {
    r.Field("m_buttons", &OutTo::m_buttons);
    r.Field("m_core", &OutTo::m_core);
    r.Field("m_text", &OutTo::m_text);
    r.Field("m_currChannel", &OutTo::m_currChannel);
    r.Method("onClickShow", &OutTo::onClickShow);
    r.Check(&OutTo::CheckContent);
}

void OutTo::CheckContent(const OutTo& console, ContentCheck& check) {
    RequireField(check, "m_text", console.m_text, "the console shows its channel there");
    RequireField(check, "m_core", console.m_core, "the show button folds it");
    const GameObject* row = console.m_buttons.get();
    if (!row || row->transform()->children().empty() ||
        !row->transform()->children().back()->gameObject()->GetComponent<Button>())
        check.Fail("m_buttons", "needs a channel button (a Button) as its last child");
}

void OutTo::Awake() {
    _instance = Ref<OutTo>(this);
    _Clear();
    // The template itself serves as channel 0's button. Channel 0 is then entered in m_channels,
    // so AddStr makes no second button for it.
    if (m_buttons && !m_buttons->transform()->children().empty())
        BindButton(m_buttons->transform()->children().back()->gameObject(), 0);
    m_channels.push_back(0);
}

void OutTo::Out(int channel, const std::string& str) {
    if (OutTo* console = Instance()) console->_Out(channel, str);
}

void OutTo::SelectChannel(int channel) {
    if (OutTo* console = Instance()) console->_SelectChannel(channel);
}

void OutTo::Clear() {
    if (OutTo* console = Instance()) console->_Clear();
}

void OutTo::_Out(int channel, const std::string& str) {
    if (channel < 0) return;
    AddStr(channel, str);
    if (channel == m_currChannel) _SelectChannel(channel);
}

void OutTo::_SelectChannel(int channel) {
    m_currChannel = channel;
    if (m_text) m_text->SetText(GetStr(channel));
}

void OutTo::_Clear() {
    // Only the text goes; channels and their buttons stay, and the selected channel stays
    // selected.
    for (std::string& text : m_listStrings) text.clear();
    std::fill(m_lineCounts.begin(), m_lineCounts.end(), 0);
    if (m_text) m_text->SetText("");
}

void OutTo::AddStr(int channel, const std::string& str) {
    if (channel < 0) return;
    const size_t index = static_cast<size_t>(channel);
    // A first line on channel 5 makes room for 0 to 5, so memory follows the highest channel
    // number, while a button is added just for 5.
    if (m_listStrings.size() < index + 1) {
        m_listStrings.resize(index + 1);
        m_lineCounts.resize(index + 1, 0);
    }
    if (std::find(m_channels.begin(), m_channels.end(), channel) == m_channels.end()) {
        m_channels.push_back(channel);
        if (m_buttons && !m_buttons->transform()->children().empty()) {
            GameObject* templateButton = m_buttons->transform()->children().back()->gameObject();
            BindButton(Object::Instantiate(templateButton, m_buttons->transform()), channel);
        }
    }
    std::string& text = m_listStrings[index];
    text += str;
    text += '\n';
    if (++m_lineCounts[index] > kMaxLinesPerChannel) {
        // Drops the oldest line. If that line is "ab", find gives 2 and three characters go, the
        // text and its line break.
        text.erase(0, text.find('\n') + 1);
        --m_lineCounts[index];
    }
}

std::string OutTo::GetStr(int channel) const {
    if (channel < 0 || static_cast<size_t>(channel) >= m_listStrings.size()) return {};
    return m_listStrings[static_cast<size_t>(channel)];
}

void OutTo::onClickShow() {
    if (m_core) m_core->SetActive(!m_core->activeSelf());
}

// m_buttons must be set and hold at least one child, since row.front() is read here; both callers
// make sure of it.
void OutTo::BindButton(GameObject* button, int channel) {
    if (!button) return;
    // Buttons stand in a row, one button width (and a gap) apart, in the order made.
    const auto& row = m_buttons->transform()->children();
    auto* first = row.front()->gameObject()->GetComponent<RectTransform>();
    auto* rect = button->GetComponent<RectTransform>();
    if (first && rect) {
        // The slot is the button's place in the row. With a first button 60 wide, slot 2 lies 2 *
        // (60 + 8) = 136 to its right.
        const auto slot = static_cast<float>(std::find(row.begin(), row.end(), button->transform()) - row.begin());
        rect->SetAnchoredPosition(first->anchoredPosition() + Vector2(slot * (first->sizeDelta().x + 8.0f), 0.0f));
    }
    if (auto* press = button->GetComponent<Button>()) press->onClick.AddListener(this, [this, channel] { _SelectChannel(channel); });
    if (auto* label = button->GetComponentInChildren<Text>(true)) label->SetText(std::to_string(channel));
}
