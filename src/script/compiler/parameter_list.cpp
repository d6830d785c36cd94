/*
 * Parses a parenthesised parameter list into a ParametersDecl, where each group gives one mode and
 * one type to all of its comma-separated names. readParameterList drives the loop. readMode takes
 * the group's leading keyword, and the chosen syntax decides whether readTypeName or a
 * TypeExpressionReader reads the type. Names build up across the whole list, so the optional name
 * check sees every earlier name and not only those of its own group.
 */
#include "script/compiler/parameter_list.h"

#include <vector>

#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"
#include "script/compiler/type_expression.h"

namespace tarn::script::compiler {
namespace {

// "const" is consumed and dropped, so it yields Value exactly as a group with no keyword does.
ParameterMode readMode(TokenCursor& cursor) {
    if (cursor.accept(kwVar)) return ParameterMode::Var;
    if (cursor.accept(kwOut)) return ParameterMode::Out;
    cursor.accept(kwConst);
    return ParameterMode::Value;
}

}  // namespace

Type& readTypeName(TokenCursor& cursor, SymbolTables& tables) {
    if (!cursor.is(tkIdentifier)) cursor.fail(ErrorKind::IdentifierExpected);
    Type* type = tables.types.find(NameKey(cursor.token()));
    if (!type) cursor.fail(ErrorKind::UnknownType, cursor.rawToken());
    cursor.next();
    return *type;
}

void readParameterList(TokenCursor& cursor, SymbolTables& tables, ParameterTypeSyntax syntax,
                       ParametersDecl& declaration, const ParameterNameCheck& checkName) {
    // Without "(" there is no list and the declaration is left unchanged; "()" likewise adds no
    // parameter.
    if (!cursor.accept(tkOpenRound)) return;
    if (cursor.accept(tkCloseRound)) return;
    std::vector<EntityName> names;
    for (;;) {
        const ParameterMode mode = readMode(cursor);
        // Marks where this group's names begin in `names`. `positions` restarts for each group, so
        // the name at i pairs with positions[i - groupStart].
        const std::size_t groupStart = names.size();
        std::vector<SourcePosition> positions;
        do {
            // Taken before the identifier is read, so the position is the name's own.
            const SourcePosition at = cursor.declarationPosition();
            // The check runs only on an identifier; for anything else readIdentifier reports the
            // error.
            if (checkName && cursor.is(tkIdentifier))
                checkName(EntityName(cursor.rawToken()), names, cursor.tokenPosition());
            names.push_back(cursor.readIdentifier());
            positions.push_back(at);
        } while (cursor.accept(tkComma));
        cursor.expect(tkColon, ErrorKind::ColonExpected);
        Type& type = syntax == ParameterTypeSyntax::TypeName
                         ? readTypeName(cursor, tables)
                         : TypeExpressionReader(cursor, tables).read();
        // For "x: Real; a, b: Integer", groupStart is 1 in the second group. a and b (names 1 and
        // 2) take positions 0 and 1, and both share that group's mode and the same type pointer.
        for (std::size_t i = groupStart; i < names.size(); ++i)
            declaration.parameters.push_back(
                {names[i].written, mode, &type, tables.currentUnit, positions[i - groupStart]});
        // ";" starts another group; anything else must be ")".
        if (cursor.accept(tkSemicolon)) continue;
        cursor.expect(tkCloseRound, ErrorKind::CloseRoundExpected);
        return;
    }
}

}  // namespace tarn::script::compiler
