#pragma once

// Hears the blows of a character's punch animation (PunchEvent on its model finds it on an
// ancestor); the boss deals its damage this way.
class IPunchListener {
public:
    virtual ~IPunchListener() = default;
    virtual void Punch() = 0;
};
