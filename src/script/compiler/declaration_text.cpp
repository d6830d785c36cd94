/*
 * Parses a procedure, function or constructor heading from the token stream into a RoutineHeading.
 * The grammar decides how parameter types are read: Short allows only type names. The others also
 * allow an untyped const parameter, and an array of a type or of const, which becomes an open
 * array type. Each group of comma-separated names shares one mode and one type.
 */
#include "script/compiler/declaration_text.h"

#include <vector>

#include "script/compiler/open_array_types.h"
#include "script/compiler/parameter_list.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

ParameterMode readMode(TokenCursor& cursor) {
    if (cursor.accept(kwVar)) return ParameterMode::Var;
    if (cursor.accept(kwOut)) return ParameterMode::Out;
    // A const keyword is consumed but still gives by-value mode, as does no keyword at all.
    cursor.accept(kwConst);
    return ParameterMode::Value;
}

// A parameter type of the full grammar; null for an untyped parameter.
Type* readFullParameterType(TokenCursor& cursor, SymbolTables& tables) {
    // Const alone after the colon marks an untyped parameter, returned as null.
    if (cursor.accept(kwConst)) return nullptr;
    if (!cursor.accept(kwArray)) return &readTypeName(cursor, tables);
    cursor.expect(kwOf, ErrorKind::OfExpected);
    const Type* element = cursor.accept(kwConst) ? nullptr : &readTypeName(cursor, tables);
    Type* openArray = openArrayType(tables, element, cursor);
    // A null from openArrayType, when no open array type fits the element, is reported as a type
    // mismatch.
    if (!openArray) cursor.fail(ErrorKind::TypeMismatch);
    return openArray;
}

void readParameterGroups(TokenCursor& cursor, SymbolTables& tables, HeadingGrammar grammar,
                         ParametersDecl& declaration) {
    // No parentheses and an empty pair both leave the parameter list empty.
    if (!cursor.accept(tkOpenRound) || cursor.accept(tkCloseRound)) return;
    do {
        const ParameterMode mode = readMode(cursor);
        std::vector<EntityName> names;
        do {
            names.push_back(cursor.readIdentifier());
        } while (cursor.accept(tkComma));
        cursor.expect(tkColon, ErrorKind::ColonExpected);
        // The Short grammar reads only a type name, so untyped and open-array parameters are not
        // recognized there.
        Type* type = grammar == HeadingGrammar::Short ? &readTypeName(cursor, tables)
                                                      : readFullParameterType(cursor, tables);
        for (const EntityName& name : names)
            declaration.parameters.push_back(
                {name.written, mode, type, tables.currentUnit, cursor.declarationPosition()});
    } while (cursor.accept(tkSemicolon));
    cursor.expect(tkCloseRound, ErrorKind::CloseRoundExpected);
}

}  // namespace

RoutineHeading readRoutineHeading(TokenCursor& cursor, SymbolTables& tables, HeadingGrammar grammar,
                                  std::string& name) {
    RoutineHeading heading;
    const bool isFunction = cursor.is(kwFunction);
    // Constructor headings are recognized only in the class-member grammar.
    heading.isConstructor = grammar == HeadingGrammar::ClassMember && cursor.is(kwConstructor);
    if (!isFunction && !heading.isConstructor && !cursor.is(kwProcedure))
        cursor.fail(ErrorKind::SyntaxError);
    cursor.next();
    // The identifier's raw spelling is copied before readIdentifier consumes it; `name` is left
    // untouched when the token is not an identifier.
    if (cursor.is(tkIdentifier)) name = cursor.rawToken();
    heading.name = cursor.readIdentifier();
    readParameterGroups(cursor, tables, grammar, heading.parameters);
    if (isFunction) {
        cursor.expect(tkColon, ErrorKind::ColonExpected);
        heading.parameters.result = &readTypeName(cursor, tables);
    }
    return heading;
}

}  // namespace tarn::script::compiler
