#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The errors a script run or a container load ends with. Scripts see them as the enumeration
// TQXException, in this order.
namespace tarn::script {

#define TARN_SCRIPT_ERROR_CODES(X)                             \
    X(ErNoError, 0, "No Error")                                \
    X(erCannotImport, 1, "Cannot Import %s")                   \
    X(erInvalidType, 2, "Invalid Type")                        \
    X(ErInternalError, 3, "Internal error")                    \
    X(erInvalidHeader, 4, "Invalid Header")                    \
    X(erInvalidOpcode, 5, "Invalid Opcode")                    \
    X(erInvalidOpcodeParameter, 6, "Invalid Opcode Parameter") \
    X(erNoMainProc, 7, "no Main Proc")                         \
    X(erOutOfGlobalVarsRange, 8, "Out of Global Vars range")   \
    X(erOutOfProcRange, 9, "Out of Proc Range")                \
    X(ErOutOfRange, 10, "Out Of Range")                        \
    X(erOutOfStackRange, 11, "Out Of Stack Range")             \
    X(ErTypeMismatch, 12, "Type Mismatch")                     \
    X(erUnexpectedEof, 13, "Unexpected End Of File")           \
    X(erVersionError, 14, "Version error")                     \
    X(ErDivideByZero, 15, "divide by Zero")                    \
    X(ErMathError, 16, "Math error")                           \
    X(erCouldNotCallProc, 17, "Could not call proc")           \
    X(erOutofRecordRange, 18, "Out of Record Fields Range")    \
    X(erOutOfMemory, 19, "Out Of Memory")                      \
    X(erException, 20, "Exception: %s")                        \
    X(erNullPointerException, 21, "Null Pointer Exception")    \
    X(erNullVariantError, 22, "Null variant error")            \
    X(erInterfaceNotSupported, 23, "Interface not supported")  \
    X(erCustomError, 24, "%s")

enum ErrorCode : std::uint8_t {
#define TARN_SCRIPT_ERROR_ENUM(name, value, text) name = value,
    TARN_SCRIPT_ERROR_CODES(TARN_SCRIPT_ERROR_ENUM)
#undef TARN_SCRIPT_ERROR_ENUM
};

// The message of an error, with its parameter where the message has one. Only the low seven
// bits of the code count; a number without a message gives "Unknown error".
std::string errorText(std::uint8_t code, std::string_view param);

// The name of an error code as written in the code ("erInvalidType"), or "".
const char* errorCodeName(std::uint8_t code);

}  // namespace tarn::script
