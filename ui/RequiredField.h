#pragma once
#include "platform/content/ContentCheck.h"
#include "platform/core/Ref.h"

// A content rule: a reference a screen cannot work without is set.
template <class T>
void RequireField(ContentCheck& check, const char* field, const Ref<T>& value, const char* why) {
    if (!value) check.Fail(field, std::string("not set; ") + why);
}
