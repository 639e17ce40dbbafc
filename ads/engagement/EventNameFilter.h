#pragma once
// Turns any text into an analytics event name (used by ZebAnalytics::Filter
// and TenjinAnalytics::Filter, which clean names identically).
#include <string>
#include <string_view>

namespace ads::detail {

// 1. drops leading full stops, digits and spaces; 2. spaces become '_';
// 3. every run of characters outside [a-zA-Z0-9_] becomes one '_'.
// Works on bytes, so a multi-byte character is one run. No length limit.
std::string FilterEventName(std::string_view str);

}  // namespace ads::detail
