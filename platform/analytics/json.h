#pragma once
// The JSON the analytics sinks deliver: strings escaped for any input, numbers that keep their
// kind (a float always shows a decimal point or an exponent, an integer never does).

#include <string>
#include <string_view>

#include "platform/analytics/analytics.h"

namespace platform::json {

/// Appends `text` as a JSON string. Quotes, backslashes and control characters are escaped;
/// valid UTF-8 passes through as it is, and a byte that is not valid UTF-8 becomes U+FFFD.
void appendString(std::string& out, std::string_view text);

/// Appends one parameter value: integer, number, true/false or string. A float that is not
/// finite has no JSON form and is written as null.
void appendValue(std::string& out, const AnalyticsValue& value);

/// The parameters as an array of [key, value] pairs, in their order: `[["level",1],["won",true]]`.
std::string params(const AnalyticsParams& params);

}  // namespace platform::json
