#pragma once

#include "script/compiler/constant_value.h"
#include "script/compiler/script_token_kind.h"

namespace tarn::script::compiler {

class TokenCursor;
class TypeTable;

bool startsLiteral(ScriptTokenKind kind);

// Reads the literal at the cursor and steps past it:
// - an integer or $hexadecimal literal is LongInt up to 2147483647, LongWord up to 4294967295
//   and Int64 above (text that is no valid 64-bit integer gives 0);
// - a real literal is Extended ("Math Error" when it is out of range);
// - quoted strings and #character codes that follow each other without a gap form one literal:
//   Char with one character, otherwise string; WideChar or WideString when a code is above 255.
//   Two quoted strings with only blanks or comments between them are a "Syntax error".
ConstantValue readLiteral(TokenCursor& cursor, TypeTable& types);

}  // namespace tarn::script::compiler
