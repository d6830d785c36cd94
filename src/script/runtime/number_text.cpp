#include "script/runtime/number_text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "script/runtime/host_exception.h"

namespace tarn::script::runtime {

namespace {

constexpr int kSignificantDigits = 15;
// The general format writes exponents from this one up in scientific form...
constexpr int kFirstScientificExponent = 15;
// ...and those below this one (1E-4 is still written "0.0001").
constexpr int kLastFixedNegativeExponent = -4;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only the space counts as a blank, as in the classic conversions; tabs and line breaks do not.
std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Checks the decimal syntax of an unsigned number and tells whether its magnitude is at least 1,
// which decides between overflow and underflow when the value does not fit.
bool scanUnsignedDecimal(std::string_view text, bool& atLeastOne) {
    std::size_t i = 0;
    std::size_t integerDigits = 0;
    std::size_t digits = 0;
    bool nonZeroSeen = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        ++digits;
        nonZeroSeen = nonZeroSeen || text[i] != '0';
        if (nonZeroSeen) ++integerDigits;
    }
    // The power of ten of the first non-zero digit.
    std::int64_t firstNonZeroPower = nonZeroSeen ? static_cast<std::int64_t>(integerDigits) - 1 : 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            ++digits;
            if (!nonZeroSeen) {
                --firstNonZeroPower;
                nonZeroSeen = text[i] != '0';
            }
        }
    }
    if (digits == 0) return false;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        if (i == text.size() || !isDigit(text[i])) return false;
        // Saturating: an exponent this far beyond the range only has to keep its sign.
        for (; i < text.size() && isDigit(text[i]); ++i)
            exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
    }
    atLeastOne = firstNonZeroPower + exponent >= 0;
    return i == text.size();
}

template <typename Real>
bool parseReal(std::string_view text, Real& value) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    bool atLeastOne = false;
    if (!scanUnsignedDecimal(text, atLeastOne)) return false;
    Real magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        if (atLeastOne) return false;
        magnitude = 0;
    } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// Writes the significant digits with the point placed for the exponent, or in scientific form.
std::string placeDecimalPoint(std::string_view digits, int exponent) {
    std::string text;
    if (exponent >= kFirstScientificExponent || exponent < kLastFixedNegativeExponent) {
        text += digits[0];
        if (digits.size() > 1) {
            text += '.';
            text += digits.substr(1);
        }
        text += 'E';
        text += std::to_string(exponent);
    } else if (exponent >= 0) {
        const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
        text += digits.substr(0, integerDigits);
        if (digits.size() > integerDigits) {
            text += '.';
            text += digits.substr(integerDigits);
        } else {
            text.append(integerDigits - digits.size(), '0');
        }
    } else {
        text = "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    }
    return text;
}

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
constexpr std::chrono::sys_days kDateEpoch =
    std::chrono::sys_days{std::chrono::year{1899} / 12 / 30};
constexpr std::int64_t kFirstDay = -693'593;  // 0001-01-01
constexpr std::int64_t kLastDay = 2'958'465;  // 9999-12-31

bool readFixedDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!isDigit(text[i])) return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

void appendTwoDigits(std::string& text, std::int64_t value) {
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string formatFloat(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Negative zero prints as zero: the sign of nothing is not worth showing.
    if (value == 0) return "0";
    // Scientific form with 15 significant digits is correctly rounded and independent of the
    // locale: "d.dddddddddddddde[+-]x".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view written(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const bool negative = written[0] == '-';
    const std::size_t mantissaStart = negative ? 1 : 0;
    const std::size_t exponentMark = written.find('e');
    std::string digits;
    for (std::size_t i = mantissaStart; i < exponentMark; ++i)
        if (written[i] != '.') digits += written[i];
    digits.erase(digits.find_last_not_of('0') + 1);
    // from_chars takes a minus sign but no plus sign.
    std::size_t exponentStart = exponentMark + 1;
    if (written[exponentStart] == '+') ++exponentStart;
    int exponent = 0;
    std::from_chars(written.data() + exponentStart, written.data() + written.size(), exponent);
    return (negative ? "-" : "") + placeDecimalPoint(digits, exponent);
}

bool parseFloat(std::string_view text, long double& value) {
    return parseReal(text, value);
}

bool parseFloat(std::string_view text, double& value) {
    return parseReal(text, value);
}

long double textToFloat(std::string_view text) {
    long double value = 0;
    if (!parseFloat(text, value))
        throw HostException("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

bool parseInteger(std::string_view text, std::int64_t& value) {
    text = trimBlanks(text);
    // from_chars takes a minus sign but no plus sign.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::string formatCurrency(std::int64_t count) {
    // The magnitude in unsigned arithmetic, so that the lowest count has one too.
    const std::uint64_t magnitude =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    std::string text = count < 0 ? "-" : "";
    text += std::to_string(magnitude / 10000);
    const std::uint64_t fraction = magnitude % 10000;
    if (fraction != 0) {
        std::string decimals = std::to_string(10000 + fraction).substr(1);
        decimals.erase(decimals.find_last_not_of('0') + 1);
        text += '.';
        text += decimals;
    }
    return text;
}

std::optional<std::string> formatDateTime(double days) {
    if (!std::isfinite(days)) return std::nullopt;
    // The whole days count from the epoch; the fraction's magnitude is the time of that day, also
    // for dates before the epoch (-1.25 is 1899-12-29 06:00).
    const double wholeDays = std::trunc(days);
    if (wholeDays < kFirstDay || wholeDays > kLastDay) return std::nullopt;
    auto day = static_cast<std::int64_t>(wholeDays);
    std::int64_t milliseconds = std::llround(std::fabs(days - wholeDays) * kMillisecondsPerDay);
    if (milliseconds == kMillisecondsPerDay) {
        ++day;
        milliseconds = 0;
    }
    if (day > kLastDay) return std::nullopt;
    const std::chrono::year_month_day date{kDateEpoch + std::chrono::days{day}};
    std::string text = std::to_string(static_cast<int>(date.year()));
    text.insert(0, 4 - text.size(), '0');
    text += '-';
    appendTwoDigits(text, static_cast<unsigned>(date.month()));
    text += '-';
    appendTwoDigits(text, static_cast<unsigned>(date.day()));
    const std::int64_t seconds = milliseconds / 1000;
    if (seconds != 0) {
        text += ' ';
        appendTwoDigits(text, seconds / 3600);
        text += ':';
        appendTwoDigits(text, seconds / 60 % 60);
        text += ':';
        appendTwoDigits(text, seconds % 60);
    }
    return text;
}

bool parseDateTime(std::string_view text, double& days) {
    text = trimBlanks(text);
    if (text.size() != 10 && text.size() != 19) return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readFixedDigits(text, 0, 4, year) || text[4] != '-' ||
        !readFixedDigits(text, 5, 2, month) || text[7] != '-' || !readFixedDigits(text, 8, 2, day))
        return false;
    if (text.size() == 19 &&
        (text[10] != ' ' || !readFixedDigits(text, 11, 2, hour) || text[13] != ':' ||
         !readFixedDigits(text, 14, 2, minute) || text[16] != ':' ||
         !readFixedDigits(text, 17, 2, second) || hour > 23 || minute > 59 || second > 59))
        return false;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (year < 1 || !date.ok()) return false;
    const double wholeDays =
        static_cast<double>((std::chrono::sys_days{date} - kDateEpoch).count());
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before the epoch the time counts away from zero, as formatDateTime reads it.
    days = wholeDays < 0 ? wholeDays - time : wholeDays + time;
    return true;
}

}  // namespace tarn::script::runtime
