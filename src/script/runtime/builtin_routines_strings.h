#pragma once

#include "script/runtime/builtin_routines_arguments.h"

// The built-in string routines. Strings are 8-bit; positions count from 1.
namespace tarn::script::runtime::builtin {

bool intToStr(Exec& exec, ValueStack& stack);
bool strToInt(Exec& exec, ValueStack& stack);
bool strToIntDef(Exec& exec, ValueStack& stack);
bool int64ToStr(Exec& exec, ValueStack& stack);
bool strToInt64(Exec& exec, ValueStack& stack);

bool pos(Exec& exec, ValueStack& stack);
bool copy(Exec& exec, ValueStack& stack);
bool deleteChars(Exec& exec, ValueStack& stack);
bool insert(Exec& exec, ValueStack& stack);
bool length(Exec& exec, ValueStack& stack);
bool setLength(Exec& exec, ValueStack& stack);
bool trim(Exec& exec, ValueStack& stack);

// Out of range, these signal erCustomError "Out of string range": StrGet then fails, StrSet
// still succeeds. StrGet2 is StrGet with the string passed by value.
bool strGet(Exec& exec, ValueStack& stack);
bool strGet2(Exec& exec, ValueStack& stack);
bool strSet(Exec& exec, ValueStack& stack);

// ASCII letters only.
bool upperCase(Exec& exec, ValueStack& stack);
bool lowerCase(Exec& exec, ValueStack& stack);
// Every letter that has a counterpart, in the string's own encoding: UTF-8 where the string is
// valid UTF-8, one byte per character otherwise.
bool ansiUpperCase(Exec& exec, ValueStack& stack);
bool ansiLowerCase(Exec& exec, ValueStack& stack);

// Padding never cuts a string that is long enough already.
bool padL(Exec& exec, ValueStack& stack);
bool padR(Exec& exec, ValueStack& stack);
bool padZ(Exec& exec, ValueStack& stack);
bool replicate(Exec& exec, ValueStack& stack);

}  // namespace tarn::script::runtime::builtin
