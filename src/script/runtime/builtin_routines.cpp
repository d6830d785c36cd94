/*
 * Registers the built-in routines with the executor. Most are listed in one numbered table and
 * share the handler callNumberedRoutine, which picks the routine by the number registered as the
 * proc's tag1. It looks that number up in a table built at compile time. The rest get their own
 * handler made by callRoutine, or share notificationVariant with a tag. readsStringCharacter
 * relies on STRGET being served by that numbered handler under kStrGet.
 */
#include "script/runtime/builtin_routines.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "script/runtime/builtin_routines_errors.h"
#include "script/runtime/builtin_routines_numbers.h"
#include "script/runtime/builtin_routines_strings.h"
#include "script/runtime/builtin_routines_values.h"
#include "script/runtime/builtin_routines_variants.h"
#include "script/runtime/exec.h"

namespace tarn::script::runtime {

namespace {

using builtin::Routine;

// The routines served by one handler, told apart by their number (the handler's tag1).
struct NumberedRoutine {
    std::string_view name;
    std::uint32_t number;
    Routine routine;
};

// Named so that the STRGET entry and readsStringCharacter cannot drift apart.
constexpr std::uint32_t kStrGet = 7;

// Each number indexes kRoutineByNumber, so it must stay below its 42 entries; 9 is unused, and 28
// appears twice because REPLICATE and STRINGOFCHAR are one routine under two names.
constexpr NumberedRoutine kNumberedRoutines[] = {
    {"INTTOSTR", 0, builtin::intToStr},
    {"STRTOINT", 1, builtin::strToInt},
    {"STRTOINTDEF", 2, builtin::strToIntDef},
    {"POS", 3, builtin::pos},
    {"COPY", 4, builtin::copy},
    {"DELETE", 5, builtin::deleteChars},
    {"INSERT", 6, builtin::insert},
    {"STRGET", kStrGet, builtin::strGet},
    {"STRSET", 8, builtin::strSet},
    {"UPPERCASE", 10, builtin::upperCase},
    {"LOWERCASE", 11, builtin::lowerCase},
    {"TRIM", 12, builtin::trim},
    {"LENGTH", 13, builtin::length},
    {"SETLENGTH", 14, builtin::setLength},
    {"SIN", 15, builtin::sin},
    {"COS", 16, builtin::cos},
    {"SQRT", 17, builtin::sqrt},
    {"ROUND", 18, builtin::round},
    {"TRUNC", 19, builtin::trunc},
    {"INT", 20, builtin::intPart},
    {"PI", 21, builtin::pi},
    {"ABS", 22, builtin::abs},
    {"STRTOFLOAT", 23, builtin::strToFloat},
    {"FLOATTOSTR", 24, builtin::floatToStr},
    {"PADL", 25, builtin::padL},
    {"PADR", 26, builtin::padR},
    {"PADZ", 27, builtin::padZ},
    {"REPLICATE", 28, builtin::replicate},
    {"STRINGOFCHAR", 28, builtin::replicate},
    {"!ASSIGNED", 29, builtin::assigned},
    {"RAISELASTEXCEPTION", 30, builtin::raiseLastException},
    {"RAISEEXCEPTION", 31, builtin::raiseException},
    {"EXCEPTIONTYPE", 32, builtin::exceptionType},
    {"EXCEPTIONPARAM", 33, builtin::exceptionParam},
    {"EXCEPTIONPROC", 34, builtin::exceptionProc},
    {"EXCEPTIONPOS", 35, builtin::exceptionPos},
    {"EXCEPTIONTOSTRING", 36, builtin::exceptionToString},
    {"ANSIUPPERCASE", 37, builtin::ansiUpperCase},
    {"ANSILOWERCASE", 38, builtin::ansiLowerCase},
    {"STRTOINT64", 39, builtin::strToInt64},
    {"INT64TOSTR", 40, builtin::int64ToStr},
    {"SIZEOF", 41, builtin::sizeOf},
};

// Numbers no entry names, such as 9, stay null, which callNumberedRoutine rejects.
constexpr auto kRoutineByNumber = [] {
    std::array<Routine, 42> table{};
    for (const NumberedRoutine& entry : kNumberedRoutines)
        table[entry.number] = entry.routine;
    return table;
}();

// False for a tag outside the table or a gap in it, which the caller takes as a routine that
// cannot take its arguments. The first ValueStack is not used.
bool callNumberedRoutine(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack& stack) {
    if (proc.tag1 >= kRoutineByNumber.size() || !kRoutineByNumber[proc.tag1]) return false;
    return kRoutineByNumber[proc.tag1](exec, stack);
}

// One instantiation per routine, so each unnumbered routine gets a distinct handler that ignores
// the proc record and the first stack.
template <Routine routine>
bool callRoutine(Exec& exec, ExternalProcRec&, ValueStack&, ValueStack& stack) {
    return routine(exec, stack);
}

}  // namespace

bool readsStringCharacter(const ExternalProcRec& proc) {
    // Compares the handler function itself, so a STRGET bound through any other handler, or under
    // another tag, is not recognized.
    return proc.handler == callNumberedRoutine && proc.tag1 == kStrGet;
}

void registerBuiltinRoutines(Exec& exec) {
    // Every entry is registered with its number as tag, so both names numbered 28 reach replicate.
    for (const NumberedRoutine& entry : kNumberedRoutines)
        exec.addFunctionHandler(entry.name, callNumberedRoutine, entry.number);
    exec.addFunctionHandler("STRGET2", callRoutine<builtin::strGet2>);
    exec.addFunctionHandler("GETARRAYLENGTH", callRoutine<builtin::getArrayLength>);
    exec.addFunctionHandler("SETARRAYLENGTH", callRoutine<builtin::setArrayLength>);
    // The set and get variants share one handler and are told apart only by their tag.
    exec.addFunctionHandler("!NOTIFICATIONVARIANTSET", builtin::notificationVariant,
                            builtin::kSetNotificationVariant);
    exec.addFunctionHandler("!NOTIFICATIONVARIANTGET", builtin::notificationVariant,
                            builtin::kGetNotificationVariant);
    exec.addFunctionHandler("UNASSIGNED", callRoutine<builtin::unassigned>);
    exec.addFunctionHandler("VARISEMPTY", callRoutine<builtin::varIsEmpty>);
    exec.addFunctionHandler("NULL", callRoutine<builtin::null>);
    exec.addFunctionHandler("VARISNULL", callRoutine<builtin::varIsNull>);
    exec.addFunctionHandler("VARTYPE", callRoutine<builtin::varType>);
}

}  // namespace tarn::script::runtime
