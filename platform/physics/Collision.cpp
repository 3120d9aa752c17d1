/*
 * Gives bounds-checked access to the contacts of a collision.
 */
#include "platform/physics/Collision.h"

#include <string>

#include "platform/core/Debug.h"

const ContactPoint& Collision::GetContact(int index) const {
    // Static because a reference to it is returned and must outlive the call.
    static const ContactPoint none{};
    if (index < 0 || index >= contactCount()) {
        Debug::LogError("Collision.GetContact: index " + std::to_string(index) + " is out of range (" +
                        std::to_string(contactCount()) + " contacts)");
        return none;
    }
    return contacts[static_cast<size_t>(index)];
}
