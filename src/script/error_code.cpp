/*
 * Maps error codes to message texts and names. Both tables are built from the same X-macro list,
 * so they stay in step with the enumeration.
 */
#include "script/error_code.h"

#include <iterator>

namespace tarn::script {

namespace {

std::string_view untilFirstControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) < 32) return text.substr(0, i);
    return text;
}

}  // namespace

std::string errorText(std::uint8_t code, std::string_view param) {
    // The top bit is masked off, so 0x81 reads as erCannotImport.
    switch (code & 0x7F) {
        case erCannotImport:
            return "Cannot Import " + std::string(untilFirstControlCharacter(param));
        case erCouldNotCallProc:
            return param.empty() ? std::string("Could not call proc")
                                 : "Could not call proc (" + std::string(param) + ")";
        case erException:
            return "Exception: " + std::string(param);
        case erCustomError:
            // A custom error's message is the parameter alone.
            return std::string(param);
        default:
            break;
    }
    static constexpr const char* texts[] = {
#define TARN_SCRIPT_ERROR_TEXT(name, value, text) text,
        TARN_SCRIPT_ERROR_CODES(TARN_SCRIPT_ERROR_TEXT)
#undef TARN_SCRIPT_ERROR_TEXT
    };
    const unsigned index = code & 0x7F;
    // The switch above has already handled every code whose text contains %s, so none is returned
    // unfilled. A masked code of 25 or more gives "Unknown error".
    return index < std::size(texts) ? texts[index] : "Unknown error";
}

const char* errorCodeName(std::uint8_t code) {
    switch (code) {
#define TARN_SCRIPT_ERROR_NAME(name, value, text) \
    case value:                                   \
        return #name;
        TARN_SCRIPT_ERROR_CODES(TARN_SCRIPT_ERROR_NAME)
#undef TARN_SCRIPT_ERROR_NAME
    }
    // Unlike errorText, this matches the full eight-bit code, so 0x81 gives "".
    return "";
}

}  // namespace tarn::script
