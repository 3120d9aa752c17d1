/*
 * Joins file, path and message with ": ", leaving out an empty file or path.
 */
#include "platform/content/ContentError.h"

std::string ContentError::ToString() const {
    std::string out;
    if (!file.empty()) out += file + ": ";
    if (!path.empty()) out += path + ": ";
    return out + message;
}
