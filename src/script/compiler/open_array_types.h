#pragma once

namespace tarn::script::compiler {

class SymbolTables;
class TokenCursor;
class Type;

// The shared, exported array type that a host declaration's "array of T" parameter gets, made on
// first need under a name by T's code ("!OPENARRAYOFS32" holds "array of Longint"); null when
// T's code has none. Without an element type it is the "array of const" type. Making one reads
// its type text, which fails when the text names a type not declared (as "array of TObject"
// before TObject).
Type* openArrayType(SymbolTables& tables, const Type* element, const TokenCursor& at);

}  // namespace tarn::script::compiler
