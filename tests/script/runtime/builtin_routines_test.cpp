/*
 * Tests the interpreter's built-in routines. For each call it assembles a small program whose main
 * procedure pushes globals and calls the routine as an external by name. The program is loaded
 * into an Exec, argument values are set, it runs, and the results are read back as shown text. A
 * large table covers the results and errors of single calls. Further tests check which names load,
 * the notification handlers, the error state inside nested except blocks, and in-place array
 * length changes.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "assembler.h"
#include "script/runtime/dynamic_array.h"
#include "script/runtime/exec.h"
#include "script/runtime/value_assign.h"
#include "script/runtime/variant.h"
#include "value_fixture.h"

namespace tarn::script::runtime {
namespace {

using namespace test;

// An argument of a built-in call: a value of its type (none: the type's zero value), passed by
// value or by reference.
struct Argument {
    // The script type of the global that holds the argument.
    TypeCode code;
    // Empty leaves the global at its type's zero value.
    std::optional<Literal> value;
    // Pushed with opPushVar, and its final value joins the answer.
    bool byReference;
};

Argument in(TypeCode code, Literal value) {
    return {code, std::move(value), false};
}
Argument var(TypeCode code, Literal value) {
    return {code, std::move(value), true};
}
Argument zero(TypeCode code, bool byReference = false) {
    return {code, std::nullopt, byReference};
}

// A result of kProcedure means no result global and no result pointer pushed.
constexpr std::optional<TypeCode> kProcedure = std::nullopt;

// Dynamic arrays are shown as their length in brackets, e.g. "[3]"; other values use
// ValueFixture::show.
std::string shown(const Slot& slot) {
    if (slot.type().code == tcArray)
        return "[" + std::to_string(dynArrayLength(slot.data(), slot.type())) + "]";
    return ValueFixture::show(slot);
}

// The error code name, with ":param" appended when the exception parameter is not empty, e.g.
// "erException:Type Mismatch".
std::string errorOf(const Exec& exec) {
    const std::string& param = exec.exceptionParam();
    return errorCodeName(exec.exceptionCode()) + (param.empty() ? "" : ":" + param);
}

// Calls a built-in routine as compiled code does: its arguments and result are globals, pushed
// last to first, then a pointer to the result. Answers the result followed by the by-reference
// variables as shown values, separated by blanks, or the error the run ended with.
std::string callBuiltin(Exec& exec, const std::string& routine,
                        const std::vector<Argument>& arguments, std::optional<TypeCode> result) {
    Program program;
    // A pointer type is declared first, at index 0, before any type the arguments need.
    program.type(tcPointer);
    // Array arguments become a dynamic array of S32. Each use declares a fresh type rather than
    // reusing one.
    const auto typeOf = [&](TypeCode code) {
        return code == tcArray ? program.arrayType(program.type(tcS32)) : program.type(code);
    };
    std::vector<std::uint32_t> globals;
    for (const Argument& argument : arguments)
        globals.push_back(program.global(typeOf(argument.code)));
    const bool hasResult = result.has_value();
    // 0 is never read when there is no result.
    const std::uint32_t resultGlobal = hasResult ? program.global(typeOf(*result)) : 0;

    Code main;
    // i-- > 0 counts down from the last index without unsigned wrap, so the first argument is
    // pushed last, just below the result pointer.
    for (std::size_t i = arguments.size(); i-- > 0;)
        main.op(arguments[i].byReference ? opPushVar : opPush, {global(globals[i])});
    if (hasResult) main.op(opPushVar, {global(resultGlobal)});
    main.call(program.external(routine));
    // One pop per pushed slot: COPY with three arguments and a result pops four times.
    for (std::size_t i = 0; i < arguments.size() + (hasResult ? 1 : 0); ++i)
        main.op(opPop);
    main.op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));
    if (!exec.loadProgram(program.build())) return "load failed: " + errorOf(exec);

    ValueFixture values;
    // Values are set after loading, when the globals exist, and before running. Arguments without
    // a value keep the zero value.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].value) continue;
        const Slot& value = values.make(arguments[i].code, *arguments[i].value);
        Slot& target = *exec.globalVariable(globals[i]);
        // Copies the fixture's value into the global; the copy must report ErNoError.
        EXPECT_EQ(assignValue(target.data(), target.type(), value.data(), value.type()), ErNoError);
    }
    // A run that ends in an error answers only that error, never the variables.
    if (!exec.runMain()) return errorOf(exec);

    // The result comes first, then the by-reference variables in argument order: STRGET with var
    // "abc" and 3 gives "\"c\" \"abc\"".
    std::string answer = hasResult ? shown(*exec.globalVariable(resultGlobal)) : "";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!arguments[i].byReference) continue;
        if (!answer.empty()) answer += ' ';
        answer += shown(*exec.globalVariable(globals[i]));
    }
    return answer;
}

std::string inQuotes(std::string_view text) {
    return '"' + std::string(text) + '"';
}

// Used by the rows that probe NaN and infinite inputs.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kInfinity = std::numeric_limits<long double>::infinity();

TEST(BuiltinRoutinesTest, CallsGiveTheirResultsOrErrors) {
    // ROUND rounds halves to even (2.5 to 2, 3.5 to 4) and keeps the low 32 bits of large values:
    // 4294967301 = 2^32 + 5 gives 5, and 2147483648 gives -2147483648. TRUNC of -4294967299.9
    // gives -4294967299 + 2^32 = -3. Values beyond the 64-bit range, such as 1e19 or 9.3e18, fail
    // with ErMathError.
    const struct {
        std::string routine;
        std::vector<Argument> arguments;
        std::optional<TypeCode> result;
        std::string expected;
    } calls[] = {
        // Integers and their text.
        {"INTTOSTR", {in(tcS32, -42)}, tcString, inQuotes("-42")},
        {"INTTOSTR", {in(tcS32, INT32_MIN)}, tcString, inQuotes("-2147483648")},
        {"INTTOSTR", {in(tcString, "12")}, tcString, "erException:Type Mismatch"},
        {"STRTOINT", {in(tcString, " -7 ")}, tcS32, "-7"},
        {"STRTOINT",
         {in(tcString, "12a")},
         tcS32,
         "erException:'12a' is not a valid integer value"},
        {"STRTOINT",
         {in(tcString, "2147483648")},
         tcS32,
         "erException:'2147483648' is not a valid integer value"},
        {"STRTOINT", {in(tcString, "")}, tcS32, "erException:'' is not a valid integer value"},
        {"STRTOINTDEF", {in(tcString, "9"), in(tcS32, 5)}, tcS32, "9"},
        {"STRTOINTDEF", {in(tcString, "x"), in(tcS32, 5)}, tcS32, "5"},
        {"STRTOINTDEF", {in(tcString, "99999999999"), in(tcS32, -1)}, tcS32, "-1"},
        {"STRTOINT64", {in(tcString, "9223372036854775807")}, tcS64, "9223372036854775807"},
        {"STRTOINT64",
         {in(tcString, "9223372036854775808")},
         tcS64,
         "erException:'9223372036854775808' is not a valid integer value"},
        {"INT64TOSTR", {in(tcS64, INT64_MIN)}, tcString, inQuotes("-9223372036854775808")},

        // Searching and cutting.
        {"POS", {in(tcString, ""), in(tcString, "abc")}, tcS32, "0"},
        {"POS", {in(tcString, "bc"), in(tcString, "abcbc")}, tcS32, "2"},
        {"POS", {in(tcString, "x"), in(tcString, "abc")}, tcS32, "0"},
        {"COPY", {in(tcString, "abc"), in(tcS32, 0), in(tcS32, 2)}, tcString, inQuotes("ab")},
        {"COPY", {in(tcString, "abc"), in(tcS32, 4), in(tcS32, 1)}, tcString, inQuotes("")},
        {"COPY", {in(tcString, "abc"), in(tcS32, 2), in(tcS32, 100)}, tcString, inQuotes("bc")},
        {"COPY", {in(tcString, "abc"), in(tcS32, 2), in(tcS32, -1)}, tcString, inQuotes("")},
        {"COPY",
         {in(tcString, "abc"), in(tcS32, 3), in(tcS32, INT32_MAX)},
         tcString,
         inQuotes("c")},
        {"COPY",
         {in(tcString, "abc"), in(tcS32, INT32_MIN), in(tcS32, INT32_MAX)},
         tcString,
         inQuotes("abc")},
        {"DELETE", {var(tcString, "abc"), in(tcS32, 2), in(tcS32, 5)}, kProcedure, inQuotes("a")},
        {"DELETE", {var(tcString, "abcd"), in(tcS32, 2), in(tcS32, 2)}, kProcedure, inQuotes("ad")},
        {"DELETE", {var(tcString, "abc"), in(tcS32, 0), in(tcS32, 1)}, kProcedure, inQuotes("abc")},
        {"DELETE", {var(tcString, "abc"), in(tcS32, 4), in(tcS32, 1)}, kProcedure, inQuotes("abc")},
        {"DELETE", {var(tcString, "abc"), in(tcS32, 1), in(tcS32, 0)}, kProcedure, inQuotes("abc")},
        {"DELETE",
         {var(tcString, "abc"), in(tcS32, 3), in(tcS32, INT32_MAX)},
         kProcedure,
         inQuotes("ab")},
        {"DELETE", {var(tcS32, 1), in(tcS32, 1), in(tcS32, 1)}, kProcedure, "erCouldNotCallProc"},
        {"INSERT",
         {in(tcString, "x"), var(tcString, "abc"), in(tcS32, 10)},
         kProcedure,
         inQuotes("abcx")},
        {"INSERT",
         {in(tcString, "x"), var(tcString, "abc"), in(tcS32, 0)},
         kProcedure,
         inQuotes("xabc")},
        {"INSERT",
         {in(tcString, "xy"), var(tcString, "abc"), in(tcS32, 2)},
         kProcedure,
         inQuotes("axybc")},
        {"INSERT",
         {in(tcString, "x"), var(tcString, ""), in(tcS32, INT32_MIN)},
         kProcedure,
         inQuotes("x")},
        {"INSERT",
         {in(tcString, "x"), var(tcChar, "a"), in(tcS32, 1)},
         kProcedure,
         "erCouldNotCallProc"},

        // Single characters.
        {"STRGET",
         {var(tcString, "abc"), in(tcS32, 3)},
         tcChar,
         inQuotes("c") + " " + inQuotes("abc")},
        {"STRGET",
         {var(tcString, "abc"), in(tcS32, 0)},
         tcChar,
         "erCustomError:Out of string range"},
        {"STRGET",
         {var(tcString, "abc"), in(tcS32, 4)},
         tcChar,
         "erCustomError:Out of string range"},
        {"STRGET", {var(tcString, ""), in(tcS32, 1)}, tcChar, "erCustomError:Out of string range"},
        {"STRGET", {var(tcS32, 1), in(tcS32, 1)}, tcChar, "erCouldNotCallProc"},
        {"STRGET2", {in(tcString, "abc"), in(tcS32, 1)}, tcChar, inQuotes("a")},
        {"STRGET2",
         {in(tcString, "abc"), in(tcS32, -1)},
         tcChar,
         "erCustomError:Out of string range"},
        {"STRSET",
         {in(tcChar, "x"), in(tcS32, 2), var(tcString, "abc")},
         kProcedure,
         inQuotes("axc")},
        {"STRSET",
         {in(tcChar, "x"), in(tcS32, 4), var(tcString, "abc")},
         kProcedure,
         "erCustomError:Out of string range"},
        {"STRSET",
         {in(tcChar, "x"), in(tcS32, 1), var(tcWideString, "abc")},
         kProcedure,
         "erCouldNotCallProc"},

        // Case, blanks and lengths. "\xC3\xA4" is a UTF-8 "ä"; "\xE9" alone is a Latin-1 "é".
        {"UPPERCASE", {in(tcString, "abc\xC3\xA4z")}, tcString, inQuotes("ABC\xC3\xA4Z")},
        {"LOWERCASE", {in(tcString, "AB-Z\xC3\x84")}, tcString, inQuotes("ab-z\xC3\x84")},
        {"ANSIUPPERCASE",
         {in(tcString,
             "stra\xC3\x9F"
             "e \xC3\xA4\xC3\xBF")},
         tcString,
         inQuotes("STRA\xC3\x9F"
                  "E \xC3\x84\xC5\xB8")},
        {"ANSIUPPERCASE",
         {in(tcString, "\xF0\x90\x90\xA8")},
         tcString,
         inQuotes("\xF0\x90\x90\x80")},
        {"ANSIUPPERCASE", {in(tcString, "\xE9t\xE9 \xFF")}, tcString, inQuotes("\xC9T\xC9 \xFF")},
        {"ANSILOWERCASE",
         {in(tcString, "\xC3\x80\xC3\x89 \xC4\xB0 K")},
         tcString,
         inQuotes("\xC3\xA0\xC3\xA9 i k")},
        {"ANSILOWERCASE", {in(tcString, "\xC9T\xC9")}, tcString, inQuotes("\xE9t\xE9")},
        {"TRIM", {in(tcString, "  a b  ")}, tcString, inQuotes("a b")},
        {"TRIM", {in(tcString, "\t a \n")}, tcString, inQuotes("\t a \n")},
        {"TRIM", {in(tcString, "   ")}, tcString, inQuotes("")},
        {"LENGTH", {in(tcString, "h\xC3\xA9llo")}, tcS32, "6"},
        {"LENGTH", {in(tcChar, "x")}, tcS32, "1"},
        {"LENGTH", {in(tcWideString, "\xC3\xA9")}, tcS32, "2"},
        {"SETLENGTH",
         {var(tcString, "abc"), in(tcS32, 5)},
         kProcedure,
         inQuotes(std::string("abc\0\0", 5))},
        {"SETLENGTH", {var(tcString, "abc"), in(tcS32, 1)}, kProcedure, inQuotes("a")},
        {"SETLENGTH", {var(tcString, "abc"), in(tcS32, 0)}, kProcedure, inQuotes("")},
        {"SETLENGTH", {var(tcString, "abc"), in(tcS32, -1)}, kProcedure, "ErOutOfRange"},
        {"SETLENGTH", {var(tcS32, 0), in(tcS32, 1)}, kProcedure, "erCouldNotCallProc"},
        {"PADL", {in(tcString, "abc"), in(tcS32, 2)}, tcString, inQuotes("abc")},
        {"PADL", {in(tcString, "ab"), in(tcS32, 4)}, tcString, inQuotes("  ab")},
        {"PADR", {in(tcString, "ab"), in(tcS32, 4)}, tcString, inQuotes("ab  ")},
        {"PADR", {in(tcString, "ab"), in(tcS32, INT32_MIN)}, tcString, inQuotes("ab")},
        {"PADZ", {in(tcString, "7"), in(tcS32, 3)}, tcString, inQuotes("007")},
        {"REPLICATE", {in(tcChar, "x"), in(tcS32, 3)}, tcString, inQuotes("xxx")},
        {"REPLICATE", {in(tcChar, "x"), in(tcS32, 0)}, tcString, inQuotes("")},
        {"REPLICATE", {in(tcChar, "x"), in(tcS32, -3)}, tcString, inQuotes("")},
        {"STRINGOFCHAR", {in(tcChar, "-"), in(tcS32, 2)}, tcString, inQuotes("--")},

        // Numbers.
        {"SIN", {in(tcDouble, 0.0L)}, tcExtended, "0"},
        {"SIN", {in(tcExtended, kInfinity)}, tcExtended, "ErMathError"},
        {"SIN", {in(tcExtended, kNaN)}, tcExtended, "NAN"},
        {"COS", {in(tcS32, 0)}, tcExtended, "1"},
        {"SQRT", {in(tcDouble, 2.25L)}, tcExtended, "1.5"},
        {"SQRT", {in(tcDouble, -1.0L)}, tcExtended, "ErMathError"},
        {"ABS", {in(tcDouble, -2.5L)}, tcDouble, "2.5"},
        {"INT", {in(tcDouble, -2.7L)}, tcExtended, "-2"},
        {"INT", {in(tcExtended, kInfinity)}, tcExtended, "INF"},
        {"PI", {}, tcExtended, "3.14159265358979"},
        {"ROUND", {in(tcDouble, 2.5L)}, tcS32, "2"},
        {"ROUND", {in(tcDouble, 3.5L)}, tcS32, "4"},
        {"ROUND", {in(tcDouble, -2.5L)}, tcS32, "-2"},
        {"ROUND", {in(tcDouble, 2.6L)}, tcS32, "3"},
        {"ROUND", {in(tcDouble, 4294967301.0L)}, tcS32, "5"},
        {"ROUND", {in(tcDouble, 2147483648.0L)}, tcS32, "-2147483648"},
        {"ROUND", {in(tcExtended, kNaN)}, tcS32, "ErMathError"},
        {"ROUND", {in(tcExtended, -kInfinity)}, tcS32, "ErMathError"},
        {"ROUND", {in(tcDouble, 1e19L)}, tcS32, "ErMathError"},
        {"TRUNC", {in(tcDouble, -1.7L)}, tcS32, "-1"},
        {"TRUNC", {in(tcDouble, -4294967299.9L)}, tcS32, "-3"},
        {"TRUNC", {in(tcDouble, 9.3e18L)}, tcS32, "ErMathError"},
        {"TRUNC", {in(tcExtended, kNaN)}, tcS32, "ErMathError"},
        {"STRTOFLOAT", {in(tcString, "1.5")}, tcExtended, "1.5"},
        {"STRTOFLOAT", {in(tcString, " 2e3 ")}, tcExtended, "2000"},
        {"STRTOFLOAT", {in(tcString, "1,5")}, tcExtended, "erException:Invalid float"},
        {"STRTOFLOAT", {in(tcString, "1.5x")}, tcExtended, "erException:Invalid float"},
        {"STRTOFLOAT", {in(tcString, "")}, tcExtended, "erException:Invalid float"},
        {"FLOATTOSTR", {in(tcDouble, 0.1L)}, tcString, inQuotes("0.1")},
        {"FLOATTOSTR", {in(tcExtended, -2.5L)}, tcString, inQuotes("-2.5")},
        {"FLOATTOSTR", {in(tcDouble, 1e20L)}, tcString, inQuotes("1E20")},

        // Values and their types.
        {"!ASSIGNED", {var(tcS32, 0)}, tcU8, "0 0"},
        {"!ASSIGNED", {in(tcU16, 7)}, tcU8, "1"},
        {"!ASSIGNED", {in(tcString, "")}, tcU8, "0"},
        {"!ASSIGNED", {var(tcString, "a")}, tcU8, "1 \"a\""},
        {"!ASSIGNED", {in(tcWideString, "")}, tcU8, "0"},
        {"!ASSIGNED", {zero(tcArray, true)}, tcU8, "0 [0]"},
        {"!ASSIGNED", {in(tcDouble, 1.0L)}, tcU8, "erCouldNotCallProc"},
        {"!ASSIGNED", {in(tcVariant, "x")}, tcU8, "erCouldNotCallProc"},
        {"SIZEOF", {zero(tcS32, true)}, tcS32, "4 0"},
        {"SIZEOF", {zero(tcU8, true)}, tcS32, "1 0"},
        {"SIZEOF", {zero(tcDouble, true)}, tcS32, "8 0"},
        {"SIZEOF", {zero(tcS64, true)}, tcS32, "8 0"},
        {"GETARRAYLENGTH", {zero(tcArray, true)}, tcS32, "0 [0]"},
        {"GETARRAYLENGTH", {var(tcS32, 0)}, tcS32, "erCouldNotCallProc"},
        {"SETARRAYLENGTH", {zero(tcArray, true), in(tcS32, 3)}, kProcedure, "[3]"},
        {"SETARRAYLENGTH", {zero(tcArray, true), in(tcS32, -1)}, kProcedure, "ErOutOfRange"},
        {"SETARRAYLENGTH",
         {zero(tcArray, true), in(tcS32, INT32_MAX)},
         kProcedure,
         "erOutOfMemory"},
        {"SETARRAYLENGTH", {var(tcS32, 0), in(tcS32, 3)}, kProcedure, "erCouldNotCallProc"},

        // Variants.
        {"UNASSIGNED", {}, tcVariant, "Empty"},
        {"NULL", {}, tcVariant, "Null"},
        {"NULL",
         {},
         tcS32,
         "erException:Could not convert variant of type (Null) into type (Integer)"},
        {"VARISEMPTY", {zero(tcVariant)}, tcU8, "1"},
        {"VARISEMPTY", {var(tcVariant, "x")}, tcU8, "0 String:x"},
        {"VARISNULL", {in(tcS32, 5)}, tcU8, "0"},
        {"VARTYPE", {in(tcVariant, 5)}, tcU16, "3"},
        {"VARTYPE", {in(tcString, "x")}, tcU16, "256"},

        // The error state, outside any exception block.
        {"RAISEEXCEPTION",
         {in(tcU8, erCustomError), in(tcString, "boom")},
         kProcedure,
         "erCustomError:boom"},
        {"RAISEEXCEPTION",
         {in(tcU8, ErDivideByZero), in(tcString, "")},
         kProcedure,
         "ErDivideByZero"},
        {"RAISEEXCEPTION", {in(tcU8, ErNoError), in(tcString, "x")}, kProcedure, ""},
        {"RAISELASTEXCEPTION", {}, kProcedure, ""},
        {"EXCEPTIONTYPE", {}, tcU8, "0"},
        {"EXCEPTIONPARAM", {}, tcString, inQuotes("")},
        {"EXCEPTIONTOSTRING",
         {in(tcU8, erCannotImport), in(tcString, "X\nY")},
         tcString,
         inQuotes("Cannot Import X")},
        {"EXCEPTIONTOSTRING",
         {in(tcU8, erException), in(tcString, "oops")},
         tcString,
         inQuotes("Exception: oops")},
        {"EXCEPTIONTOSTRING",
         {in(tcU8, erCustomError), in(tcString, "mine")},
         tcString,
         inQuotes("mine")},
    };
    // Each row gets a fresh Exec, so one row's error state does not carry into the next. The row
    // index in the message identifies a failing row.
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        Exec exec;
        EXPECT_EQ(callBuiltin(exec, calls[i].routine, calls[i].arguments, calls[i].result),
                  calls[i].expected)
            << calls[i].routine << ", call " << i;
    }
}

// Loading resolves each external by name. A program importing every listed routine must load, and
// one importing a name outside the list must fail with erCannotImport.
TEST(BuiltinRoutinesTest, EveryRoutineIsRegisteredAndNoOther) {
    const char* const names[] = {
        "INTTOSTR",
        "STRTOINT",
        "STRTOINTDEF",
        "POS",
        "COPY",
        "DELETE",
        "INSERT",
        "STRGET",
        "STRGET2",
        "STRSET",
        "UPPERCASE",
        "LOWERCASE",
        "TRIM",
        "LENGTH",
        "SETLENGTH",
        "SIN",
        "COS",
        "SQRT",
        "ROUND",
        "TRUNC",
        "INT",
        "PI",
        "ABS",
        "STRTOFLOAT",
        "FLOATTOSTR",
        "PADL",
        "PADR",
        "PADZ",
        "REPLICATE",
        "STRINGOFCHAR",
        "!ASSIGNED",
        "RAISELASTEXCEPTION",
        "RAISEEXCEPTION",
        "EXCEPTIONTYPE",
        "EXCEPTIONPARAM",
        "EXCEPTIONPROC",
        "EXCEPTIONPOS",
        "EXCEPTIONTOSTRING",
        "ANSIUPPERCASE",
        "ANSILOWERCASE",
        "STRTOINT64",
        "INT64TOSTR",
        "SIZEOF",
        "GETARRAYLENGTH",
        "SETARRAYLENGTH",
        "UNASSIGNED",
        "VARISEMPTY",
        "NULL",
        "VARISNULL",
        "VARTYPE",
        "!NOTIFICATIONVARIANTSET",
        "!NOTIFICATIONVARIANTGET",
    };
    // This program has only externals and no main procedure.
    Program program;
    for (const char* name : names)
        program.external(name);
    Exec exec;
    EXPECT_TRUE(exec.loadProgram(program.build())) << errorOf(exec);

    Program withDispatch;
    withDispatch.external("IDISPATCHINVOKE");
    // The failed load names the unknown routine as the exception parameter.
    EXPECT_FALSE(exec.loadProgram(withDispatch.build()));
    EXPECT_EQ(errorOf(exec), "erCannotImport:IDISPATCHINVOKE");
}

TEST(BuiltinRoutinesTest, NotificationVariablesGoThroughTheHostsHandlers) {
    std::string log;
    // Records each set as "name:=value;", so the log shows what reached the host.
    const auto setter = [&](Exec&, std::string_view name, const Variant& value) {
        log += std::string(name) + ":=" + std::string(value.toScriptString().view()) + ";";
    };
    // Answers every get with the name plus "!".
    const auto getter = [&](Exec&, std::string_view name, Variant& value) {
        value = Variant::fromString(ScriptString(std::string(name) + "!"));
    };
    Exec exec;
    exec.setNotificationVariantHandlers(setter, getter);
    // The answer is the by-reference variant, and the log shows that the setter received 5.
    EXPECT_EQ(callBuiltin(exec, "!NOTIFICATIONVARIANTSET",
                          {in(tcString, "Caption"), var(tcVariant, 5)}, kProcedure),
              "Integer:5");
    EXPECT_EQ(log, "Caption:=5;");
    EXPECT_EQ(callBuiltin(exec, "!NOTIFICATIONVARIANTGET", {in(tcString, "Caption")}, tcVariant),
              "String:Caption!");
    // Only variants are handed over.
    EXPECT_EQ(callBuiltin(exec, "!NOTIFICATIONVARIANTSET", {in(tcString, "Caption"), var(tcS32, 5)},
                          kProcedure),
              "erCouldNotCallProc");
    EXPECT_EQ(callBuiltin(exec, "!NOTIFICATIONVARIANTGET", {in(tcString, "Caption")}, tcString),
              "erCouldNotCallProc");

    // With no handlers set, both routines fail the same way.
    Exec withoutHandlers;
    EXPECT_EQ(callBuiltin(withoutHandlers, "!NOTIFICATIONVARIANTSET",
                          {in(tcString, "Caption"), var(tcVariant, 5)}, kProcedure),
              "erCouldNotCallProc");
    EXPECT_EQ(callBuiltin(withoutHandlers, "!NOTIFICATIONVARIANTGET", {in(tcString, "Caption")},
                          tcVariant),
              "erCouldNotCallProc");
}

// try try RaiseException(erCustomError, 'first') except (read the error state) RaiseLastException
// end except (read it again) end.
TEST(BuiltinRoutinesTest, ExceptBlocksReadAndRaiseThePendingError) {
    Program program;
    const std::uint32_t u8 = program.type(tcU8);
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t u32 = program.type(tcU32);
    const std::uint32_t text = program.type(tcString);
    // Here the pointer type is declared after the other types.
    program.type(tcPointer);
    const std::uint32_t code = program.global(u8);
    const std::uint32_t param = program.global(text);
    const std::uint32_t proc = program.global(u32);
    const std::uint32_t position = program.global(u32);
    const std::uint32_t outerParam = program.global(text);
    const std::uint32_t raiseProc = program.external("RAISEEXCEPTION");
    const std::uint32_t raiseLastProc = program.external("RAISELASTEXCEPTION");
    const std::uint32_t exceptionType = program.external("EXCEPTIONTYPE");
    const std::uint32_t exceptionParam = program.external("EXCEPTIONPARAM");
    const std::uint32_t exceptionProc = program.external("EXCEPTIONPROC");
    const std::uint32_t exceptionPos = program.external("EXCEPTIONPOS");
    // Pushes the variable, lets the routine write into it, then pops it.
    const auto readInto = [](Code& body, std::uint32_t routine, std::uint32_t variable) {
        body.op(opPushVar, {global(variable)}).call(routine).op(opPop);
    };

    Code main;
    // The outer handler has its except block at "outer" and its end at "end"; the inner one has
    // "inner" and "innerEnd". Neither has finally blocks.
    main.pushHandler("", "outer", "", "end").pushHandler("", "inner", "", "innerEnd");
    // Arguments go last to first, so the parameter text is pushed before the error code.
    main.op(opPush, {constantString(text, "first")}).op(opPush, {constantS32(s32, erCustomError)});
    // Taken before the call, so it is the call instruction's offset, which EXCEPTIONPOS is
    // expected to return.
    const std::uint32_t raisedAt = main.position();
    // Raising skips the pops and the try's popHandler, and execution continues at "inner".
    main.call(raiseProc).op(opPop).op(opPop).popHandler(beTry).label("inner");
    readInto(main, exceptionType, code);
    readInto(main, exceptionParam, param);
    readInto(main, exceptionProc, proc);
    readInto(main, exceptionPos, position);
    // Re-raising the pending error leaves the inner except block for "outer", where EXCEPTIONPARAM
    // still reads "first". runMain succeeds because the outer block handles the error.
    main.call(raiseLastProc)
        .popHandler(beExcept)
        .label("innerEnd")
        .popHandler(beTry)
        .label("outer");
    readInto(main, exceptionParam, outerParam);
    main.popHandler(beExcept).label("end").op(opReturn);
    const std::uint32_t mainProc = program.proc(main, "!MAIN");
    program.setMain(mainProc);

    Exec exec;
    ASSERT_TRUE(exec.loadProgram(program.build())) << errorOf(exec);
    EXPECT_TRUE(exec.runMain()) << errorOf(exec);
    EXPECT_EQ(shown(*exec.globalVariable(code)), std::to_string(erCustomError));
    EXPECT_EQ(shown(*exec.globalVariable(param)), inQuotes("first"));
    // EXCEPTIONPROC answers the index of the raising procedure, here main.
    EXPECT_EQ(shown(*exec.globalVariable(proc)), std::to_string(mainProc));
    EXPECT_EQ(shown(*exec.globalVariable(position)), std::to_string(raisedAt));
    EXPECT_EQ(shown(*exec.globalVariable(outerParam)), inQuotes("first"));
}

TEST(BuiltinRoutinesTest, ArrayLengthsChangeTheArrayInPlace) {
    Program program;
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t u8 = program.type(tcU8);
    const std::uint32_t array = program.global(program.arrayType(s32));
    const std::uint32_t length = program.global(s32);
    const std::uint32_t present = program.global(u8);
    program.type(tcPointer);
    Code main;
    // SETARRAYLENGTH takes the array then the length, so 4 is pushed first. After GETARRAYLENGTH
    // only its result slot is popped. The array variable left on the stack becomes the argument of
    // !ASSIGNED, and the last two pops remove both.
    main.op(opPush, {constantS32(s32, 4)})
        .op(opPushVar, {global(array)})
        .call(program.external("SETARRAYLENGTH"))
        .op(opPop)
        .op(opPop)
        .op(opPushVar, {global(array)})
        .op(opPushVar, {global(length)})
        .call(program.external("GETARRAYLENGTH"))
        .op(opPop)
        .op(opPushVar, {global(present)})
        .call(program.external("!ASSIGNED"))
        .op(opPop)
        .op(opPop)
        .op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));
    Exec exec;
    ASSERT_TRUE(exec.loadProgram(program.build())) << errorOf(exec);
    EXPECT_TRUE(exec.runMain()) << errorOf(exec);
    // The array has 4 elements and its length reads 4; a non-empty array counts as assigned.
    EXPECT_EQ(shown(*exec.globalVariable(array)), "[4]");
    EXPECT_EQ(shown(*exec.globalVariable(length)), "4");
    EXPECT_EQ(shown(*exec.globalVariable(present)), "1");
}

}  // namespace
}  // namespace tarn::script::runtime
