/*
 * Checks the message errorText builds for each script error code and its parameter. Most codes
 * ignore an empty parameter and give a fixed text. erCannotImport and erCouldNotCallProc add the
 * parameter, and for erCannotImport only the text before a byte of value 1 is kept. erException
 * puts "Exception: " before the parameter, and erCustomError uses the parameter alone. The table
 * also covers an undefined code and a code with its top bit set.
 */
#include <gtest/gtest.h>

#include "script/error_code.h"

namespace tarn::script {
namespace {

TEST(ErrorText, EveryCodeHasItsMessage) {
    const struct {
        std::uint8_t code;
        std::string_view param;
        std::string_view text;
    } cases[] = {
        {ErNoError, "", "No Error"},
        {erCannotImport, "WRITELN", "Cannot Import WRITELN"},
        {erCannotImport,
         "dll:lib\x01"
         "f",
         "Cannot Import dll:lib"},
        {erInvalidType, "", "Invalid Type"},
        {ErInternalError, "", "Internal error"},
        {erInvalidHeader, "", "Invalid Header"},
        {erInvalidOpcode, "", "Invalid Opcode"},
        {erInvalidOpcodeParameter, "", "Invalid Opcode Parameter"},
        {erNoMainProc, "", "no Main Proc"},
        {erOutOfGlobalVarsRange, "", "Out of Global Vars range"},
        {erOutOfProcRange, "", "Out of Proc Range"},
        {ErOutOfRange, "", "Out Of Range"},
        {erOutOfStackRange, "", "Out Of Stack Range"},
        {ErTypeMismatch, "", "Type Mismatch"},
        {erUnexpectedEof, "", "Unexpected End Of File"},
        {erVersionError, "", "Version error"},
        {ErDivideByZero, "", "divide by Zero"},
        {ErMathError, "", "Math error"},
        {erCouldNotCallProc, "", "Could not call proc"},
        {erCouldNotCallProc, "TFORM.SHOW", "Could not call proc (TFORM.SHOW)"},
        {erOutofRecordRange, "", "Out of Record Fields Range"},
        {erOutOfMemory, "", "Out Of Memory"},
        {erException, "Type Mismatch", "Exception: Type Mismatch"},
        {erNullPointerException, "", "Null Pointer Exception"},
        {erNullVariantError, "", "Null variant error"},
        {erInterfaceNotSupported, "", "Interface not supported"},
        {erCustomError, "my own words", "my own words"},
        {25, "", "Unknown error"},
        {128 + ErTypeMismatch, "", "Type Mismatch"},  // only the low seven bits count
    };
    // Every row is checked on its own, and a failing row prints its code, because several rows
    // share a code.
    for (const auto& c : cases)
        EXPECT_EQ(errorText(c.code, c.param), c.text) << int(c.code);
}

}  // namespace
}  // namespace tarn::script
