#include "effects/FxScore.h"

#include "platform/ui/Text.h"

namespace {
// The mask's "{0}" becomes the number; "{{" and "}}" stand for single braces, as in the
// composite format the masks are written in.
std::string Format(const std::string& mask, int number) {
    std::string out;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask.compare(i, 3, "{0}") == 0) {
            out += std::to_string(number);
            i += 2;
        } else if ((mask[i] == '{' || mask[i] == '}') && i + 1 < mask.size() && mask[i + 1] == mask[i]) {
            out += mask[i];
            ++i;
        } else {
            out += mask[i];
        }
    }
    return out;
}
}  // namespace

FxScore::FxScore(int from, int to, const std::string& mask, float time)
    : Effect(time, true), _from(from), _to(to), _mask(mask) {}

void FxScore::Update() {
    GameObject* go = GetTargetObj();
    Text* text = go ? go->GetComponent<Text>() : nullptr;
    if (!text) return;
    const int shown = _from + static_cast<int>(GetCoeff() * static_cast<float>(_to - _from));
    text->SetText(Format(_mask, shown));
}
