/*
 * Walks an object's queue from the front once per frame: an effect is started if needed, updated,
 * then erased when ended or stepped past when its next flag is set. Effects may append to or clear
 * the queue from inside their own calls; clears_ and retired_ keep the walk valid when they do.
 */
#include "effects/EffectProc.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "platform/core/Debug.h"
#include "platform/time/Time.h"

EffectProc* EffectProc::GetProc(GameObject* obj) {
    if (!obj) {
        Debug::LogWarning("EffectProc::GetProc: no object");
        return nullptr;
    }
    if (auto* proc = obj->GetComponent<EffectProc>()) return proc;
    return obj->AddComponent<EffectProc>();
}

void EffectProc::Append(std::unique_ptr<Effect> fx) {
    if (!fx) return;
    fx->target = gameObject();
    listEffects.push_back(std::move(fx));
}

Effect* EffectProc::BackEffect() const { return listEffects.empty() ? nullptr : listEffects.back().get(); }

// During a walk the effects are parked in retired_, because the caller may be one of them and must
// outlive its own call.
void EffectProc::ClearEffects() {
    ++clears_;
    if (walking_)
        std::move(listEffects.begin(), listEffects.end(), std::back_inserter(retired_));
    listEffects.clear();
}

// For 2 s with next, 1 s without, then 3 s without: max(2, 1) + 3 = 5.
float EffectProc::TotalTimeToEnd() const {
    float sum = 0.0f;
    float m = 0.0f;
    for (const auto& fx : listEffects) {
        if (fx->IsNext()) {
            m = std::max(m, fx->TimeLeft());
        } else {
            sum += std::max(m, fx->TimeLeft());
            m = 0.0f;
        }
    }
    return sum;
}

void EffectProc::Update() { UpdateEffects(); }

void EffectProc::UpdateEffects() {
    if (walking_) return;  // an effect driving its own runner's frame would tear the walk
    walking_ = true;
    const uint32_t clearsAtStart = clears_;
    size_t i = 0;
    while (i < listEffects.size()) {
        Effect* fx = listEffects[i].get();
        if (!fx->start) {
            fx->start = true;
            fx->timeStart = Time::time();
            fx->onStart();
            if (clears_ != clearsAtStart) break;
        }
        fx->Update();
        // After a clear, index i no longer refers to fx; effects queued since then wait for the
        // next frame.
        if (clears_ != clearsAtStart) break;
        // Only appends can have happened meanwhile, so the entry still sits at i.
        assert(listEffects[i].get() == fx);
        if (fx->IsEnd()) {
            // Erasing slides the following entry into i, so the index stays put.
            listEffects.erase(listEffects.begin() + static_cast<std::ptrdiff_t>(i));
            continue;  // the next effect starts in this same frame
        }
        if (!fx->IsNext()) break;
        ++i;
    }
    walking_ = false;
    retired_.clear();
}
