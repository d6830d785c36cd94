#pragma once

#include <memory>
#include <string_view>

#include "script/compiler/compile_type.h"
#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

class SymbolTables;
class TokenCursor;

inline constexpr const char* kTypeNestedTooDeep = "Type nesting too deep (more than 64 levels)";

// Reads type expressions, in scripts and in host declaration texts:
//   procedure [(params)] | function [(params)] ":" type name   a procedural type
//   set of T            T is Byte, Char or an enumeration
//   ( A, B, C )         an enumeration; each name becomes a constant of it
//   array of T | array [lo .. hi] of T
//   record fields end
//   a type name
class TypeExpressionReader {
public:
    TypeExpressionReader(TokenCursor& cursor, SymbolTables& tables)
        : cursor_(cursor), tables_(tables) {}

    // An anonymous type: a type name gives that type itself.
    Type& read();
    // A type declared under a name, at a place: a type name gives an alias.
    Type& readDeclared(std::string_view name, SourcePosition at);

private:
    Type& readType(std::string_view name, SourcePosition at);
    Type& readProcedural(std::string_view name, SourcePosition at);
    Type& readSet(std::string_view name, SourcePosition at);
    Type& readEnumeration(std::string_view name, SourcePosition at);
    Type& readArray(std::string_view name, SourcePosition at);
    Type& readStaticArray(std::string_view name, SourcePosition at);
    Type& readRecord(std::string_view name, SourcePosition at);
    Type& readTypeReference(std::string_view name, SourcePosition at);
    std::int64_t readBound();

    // Places a new type and appends it to the table; refuses it when it nests too deep.
    template <typename Kind>
    Kind& declare(std::unique_ptr<Kind> type, SourcePosition at);

    TokenCursor& cursor_;
    SymbolTables& tables_;
};

}  // namespace tarn::script::compiler
