/*
 * Stamps a pressed key with the coming frame's number, so GetKeyDown holds during that one frame.
 */
#include "platform/ui/Keyboard.h"

#include <cstddef>

#include "platform/time/Time.h"

bool Keyboard::GetKeyDown(KeyCode key) { return downFrame_[static_cast<std::size_t>(key)] == Time::frameCount(); }

void Keyboard::KeyDown(KeyCode key) { downFrame_[static_cast<std::size_t>(key)] = Time::frameCount() + 1; }

void Keyboard::Reset() { downFrame_.fill(-1); }
