#pragma once

class Object;

// Inside a catch block: logs the exception being handled as an Exception of `callback` on
// `owner` (may be null).
void ReportCallbackException(const char* callback, const Object* owner);

// Runs one game callback (Update, Start, an Invoke, a button's handler ...). An exception
// that escapes it is logged and the engine carries on with the next call, as the reference
// engine does: one faulty component must not end the player's session and lose progress.
template <class F>
void GuardedCall(const char* callback, const Object* owner, F&& call) {
    try {
        call();
    } catch (...) {
        ReportCallbackException(callback, owner);
    }
}
