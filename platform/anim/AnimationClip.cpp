/*
 * Checks a clip and sorts its events by time, the order in which Animator walks them. Problems are
 * appended, not thrown, so one call can report several.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

void AnimationClip::Prepare(const std::string& path, std::vector<ContentError>& problems) {
    if (name.empty()) problems.push_back({{}, path + "/name", "a clip needs a name"});
    // Event bounds are measured against the length, so with an unusable one the events are neither
    // checked nor sorted.
    if (!std::isfinite(length) || length <= 0.0f) {
        problems.push_back({{}, path + "/length", "clip '" + name + "' needs a length above 0 seconds"});
        return;
    }
    // Checked before sorting, so that `i` in the reported path matches the order the events came
    // in.
    for (size_t i = 0; i < events.size(); ++i) {
        const AnimationEvent& e = events[i];
        const std::string at = path + "/events/" + std::to_string(i);
        if (e.functionName.empty()) problems.push_back({{}, at + "/function", "an event needs the name of a method"});
        // The end of a looping clip is its next start, so an event there is written as 0.
        const bool past = loop ? e.time >= length : e.time > length;
        // A NaN time makes the range comparisons false, hence the explicit isfinite.
        if (!std::isfinite(e.time) || e.time < 0.0f || past)
            problems.push_back({{}, at + "/time", "event '" + e.functionName + "' at " + std::to_string(e.time) +
                                                      " s lies outside clip '" + name + "' (" + std::to_string(length) +
                                                      (loop ? " s, looping: 0 <= time < length)" : " s: 0 <= time <= length)")});
    }
    std::stable_sort(events.begin(), events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}
