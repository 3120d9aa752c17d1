#pragma once
#include "platform/sdk/AdPresenter.h"

// Plays an advert for its length without drawing anything, or closes it after
// closeEarlyAfterSeconds when closeEarly is set (a viewer who skips).
class HeadlessAdPresenter : public AdPresenter {
public:
    HeadlessAdPresenter(bool closeEarly, float closeEarlyAfterSeconds);

    void Begin(AdFormat format, const std::string& adUnitId, float lengthSeconds) override;
    Progress Poll(double elapsedSeconds) override;

private:
    bool closeEarly_;
    float closeEarlyAfterSeconds_;
    float lengthSeconds_ = 0;
};
