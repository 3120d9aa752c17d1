/*
 * Describes the failing callback and its owner in one string, then rethrows the exception in
 * flight to find its type and log it.
 */
#include "platform/core/GuardedCall.h"

#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

void ReportCallbackException(const char* callback, const Object* owner) {
    std::string where = callback;
    if (auto* c = dynamic_cast<const Component*>(owner))
        where += " of " + c->GetClass().name + " on '" + c->gameObject()->name + "'";
    else if (owner)
        where += " of '" + owner->name + "'";
    try {
        // With no exception being handled, this bare throw would call std::terminate.
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(e, where);
    } catch (...) {
        Debug::LogException(where + ": an exception that is not a std::exception");
    }
}
