/*
 * Judges an advert purely by the elapsed seconds passed to Poll, against the length stored by
 * Begin.
 */
#include "platform/sdk/HeadlessAdPresenter.h"

HeadlessAdPresenter::HeadlessAdPresenter(bool closeEarly, float closeEarlyAfterSeconds)
    : closeEarly_(closeEarly), closeEarlyAfterSeconds_(closeEarlyAfterSeconds) {}

void HeadlessAdPresenter::Begin(AdFormat, const std::string&, float lengthSeconds) { lengthSeconds_ = lengthSeconds; }

AdPresenter::Progress HeadlessAdPresenter::Poll(double elapsedSeconds) {
    Progress p;
    // With a skip time of 30, a 30-second advert still plays to its end.
    if (closeEarly_ && closeEarlyAfterSeconds_ < lengthSeconds_) {
        p.closed = elapsedSeconds >= closeEarlyAfterSeconds_;
        return p;
    }
    p.watchedToEnd = elapsedSeconds >= lengthSeconds_;
    p.closed = p.watchedToEnd;
    return p;
}
