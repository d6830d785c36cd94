#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

class Exec;

// Gives each read of a character of a string variable at a whole-number index (s[i], which the
// compiler writes as pushes of the index, the string and the result, a call of the built-in
// routine STRGET and three pops) a handler that reads the character into the result itself and
// pushes nothing. Call after the handlers made for operand forms were chosen.
void joinCharacterReads(DecodedCode& code, const Exec& exec);

}  // namespace tarn::script::runtime
