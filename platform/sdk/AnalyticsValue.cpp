/*
 * Chooses the text form by the value's kind: 7 gives "7", true gives "True".
 */
#include "platform/sdk/AnalyticsValue.h"

std::string AnalyticsValue::ToText() const {
    switch (kind_) {
        case Kind::Int: return std::to_string(int_);
        case Kind::Bool: return bool_ ? "True" : "False";
        case Kind::Text: break;
    }
    return text_;
}
