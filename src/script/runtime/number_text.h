#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers, currencies and dates as scripts see them written: always with '.' as the decimal
// separator, whatever the locale, so that a script prints and reads the same text everywhere.
namespace tarn::script::runtime {

// The general number format: up to 15 significant digits, correctly rounded, without trailing
// zeros; scientific form ("1E20", "1.5E-5") from 1E15 up and below 1E-4; "NAN", "INF", "-INF".
std::string formatFloat(long double value);

// Decimal text: optional blanks around it, an optional sign, digits with an optional '.'
// fraction and an optional exponent (E or e, optional sign, digits). Nothing else is accepted.
// A value too large for the target type is rejected; one below its range becomes zero (for
// Extended, so does one in its subnormal range, below 3.4E-4932).
bool parseFloat(std::string_view text, long double& value);
bool parseFloat(std::string_view text, double& value);

// As parseFloat, raising HostException "'text' is not a valid floating point value" instead.
long double textToFloat(std::string_view text);

// A decimal integer with optional blanks around it and an optional sign, within 64 bits.
bool parseInteger(std::string_view text, std::int64_t& value);

// A currency held as a count of 1/10000: up to four decimals, without trailing zeros.
std::string formatCurrency(std::int64_t count);

// A date held as days since 1899-12-30, the fraction being the time of day, as "yyyy-mm-dd" and
// " hh:nn:ss" after it when the time is not midnight. None for a date outside the years 1 to 9999.
std::optional<std::string> formatDateTime(double days);

// The text that formatDateTime writes, with optional blanks around it.
bool parseDateTime(std::string_view text, double& days);

}  // namespace tarn::script::runtime
