/*
 * Maps an element type's code to the name and type text of a shared open array type. The type is
 * built once by reading that text as a declaration, and later requests reuse it from the type
 * table.
 */
#include "script/compiler/open_array_types.h"

#include <optional>
#include <string>

#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"
#include "script/compiler/type_expression.h"

namespace tarn::script::compiler {
namespace {

// The name the type is registered under, and the declaration text read to build it.
struct OpenArray {
    std::string name;
    std::string typeText;
};

std::optional<OpenArray> openArrayFor(const Type* element) {
    // No element type gives the array of const entry.
    if (!element) return OpenArray{"!OPENARRAYOFCONST", "array of ___Pointer"};
    switch (element->code()) {
        case tcU8:
            return OpenArray{"!OPENARRAYOFU8", "array of byte"};
        case tcS8:
            return OpenArray{"!OPENARRAYOFS8", "array of ShortInt"};
        case tcU16:
            return OpenArray{"!OPENARRAYOFU16", "array of Word"};
        case tcS16:
            return OpenArray{"!OPENARRAYOFS16", "array of SmallInt"};
        case tcU32:
            return OpenArray{"!OPENARRAYOFU32", "array of Cardinal"};
        case tcS32:
            return OpenArray{"!OPENARRAYOFS32", "array of Longint"};
        case tcSingle:
            return OpenArray{"!OPENARRAYOFSINGLE", "array of Single"};
        case tcDouble:
            return OpenArray{"!OPENARRAYOFDOUBLE", "array of Double"};
        case tcExtended:
            return OpenArray{"!OPENARRAYOFEXTENDED", "array of Extended"};
        case tcString:
            return OpenArray{"!OPENARRAYOFSTRING", "array of String"};
        case tcRecord:
            // Each record type gets its own open array: a record TPOINT gives
            // "!OPENARRAYOFRECORD_TPOINT" with the text "array of TPOINT".
            return OpenArray{"!OPENARRAYOFRECORD_" + element->name.upper,
                             "array of " + element->name.upper};
        case tcPChar:
            return OpenArray{"!OPENARRAYOFPCHAR", "array of PChar"};
        case tcVariant:
        // Both variant codes share one array type.
        case tcNotificationVariant:
            return OpenArray{"!OPENARRAYOFVARIANT", "array of variant"};
        case tcS64:
            return OpenArray{"!OPENARRAYOFS64", "array of Int64"};
        case tcChar:
            return OpenArray{"!OPENARRAYOFCHAR", "array of Char"};
        case tcWideString:
            return OpenArray{"!OPENARRAYOFWIDESTRING", "array of WideString"};
        case tcWideChar:
            return OpenArray{"!OPENARRAYOFWIDECHAR", "array of WideChar"};
        case tcClass:
            return OpenArray{"!OPENARRAYOFTOBJECT", "array of TObject"};
        default:
            // Any code not listed here, such as tcSet or tcEnum, has no open array, so
            // openArrayType returns null.
            return std::nullopt;
    }
}

}  // namespace

Type* openArrayType(SymbolTables& tables, const Type* element, const TokenCursor& at) {
    const auto openArray = openArrayFor(element);
    if (!openArray) return nullptr;
    // A type already made under this name is returned as it is, so each open array type is built
    // at most once.
    if (Type* existing = tables.types.find(NameKey(openArray->name))) return existing;
    // The text is read as if written at at's declaration position, so errors in it are reported
    // there.
    TokenCursor text(openArray->typeText, at.declarationPosition());
    Type& type = TypeExpressionReader(text, tables).readDeclared(openArray->name, {});
    // Tokens left after the type expression mean the text was not a single type, which fails as a
    // syntax error.
    if (!text.is(tkEndOfFile)) text.fail(ErrorKind::SyntaxError);
    type.exported = true;
    return &type;
}

}  // namespace tarn::script::compiler
