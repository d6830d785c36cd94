/*
 * Reads the const, type, var and label sections into the symbol tables. Each reader skips its
 * section keyword and loops while the next declaration starts with an identifier. The duplicate
 * check runs before the name is consumed, so the error points at the repeated name. Each section
 * checks a different set of name classes. Type declarations are registered by
 * TypeExpressionReader. A var group reads all its comma-separated names first, then one type that
 * every name shares.
 */
#include "script/compiler/section_reader.h"

#include <algorithm>
#include <vector>

#include "script/compiler/constant_expression.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"
#include "script/compiler/type_expression.h"

namespace tarn::script::compiler {
namespace {

// True when any declared parameter of the procedure has this name. Locals and labels may not reuse
// a parameter name.
bool hasParameter(const InternalProcedure& procedure, const NameKey& key) {
    return std::any_of(
        procedure.parameters.parameters.begin(), procedure.parameters.parameters.end(),
        [&](const ParameterDecl& parameter) { return EntityName(parameter.name).matches(key); });
}

// A constant string of one character is a Char.
ConstantValue asDeclaredConstant(ConstantValue value, TypeTable& types) {
    // 'A' has one byte and becomes a Char constant with integer value 65; 'AB' stays a string. The
    // cast through unsigned char keeps bytes above 127 in the range 128 to 255 instead of
    // negative.
    if (value.code() == tcString && value.bytes().size() == 1)
        return ConstantValue::ofInteger(types.baseType(tcChar),
                                        static_cast<unsigned char>(value.bytes()[0]));
    return value;
}

}  // namespace

// Called with '[' current. A missing name fails with IdentifierExpected; otherwise the name is
// reported as an unknown type.
void rejectAttributeList(TokenCursor& cursor) {
    cursor.next();
    if (!cursor.is(tkIdentifier)) cursor.fail(ErrorKind::IdentifierExpected);
    cursor.fail(ErrorKind::UnknownType, cursor.rawToken());
}

void SectionReader::readConstSection() {
    cursor_.next();
    do {
        const SourcePosition at = cursor_.declarationPosition();
        // The check is skipped when no identifier is current, so readIdentifier reports the
        // missing name instead. Types are not checked, which lets a constant hide a type name.
        if (cursor_.is(tkIdentifier) &&
            tables_.isDuplicate(NameKey(cursor_.token()),
                                {.procedures = true, .globals = true, .constants = true}))
            cursor_.fail(ErrorKind::DuplicateIdentifier, cursor_.rawToken());
        const EntityName name = cursor_.readIdentifier();
        cursor_.expect(tkEqual, ErrorKind::IsExpected);
        ConstantValue value =
            asDeclaredConstant(ConstantExpressionReader(cursor_, tables_).read(), tables_.types);
        cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
        // The constant enters the tables only after its whole declaration has been read, including
        // the closing semicolon.
        tables_.addConstant(name.written, std::move(value), at);
    } while (cursor_.is(tkIdentifier));
}

void SectionReader::readTypeSection() {
    cursor_.next();
    do {
        // An attribute list may precede a type name, so '[' also continues the section; any other
        // token ends it.
        readTypeDeclaration();
    } while (cursor_.is(tkIdentifier) || cursor_.is(tkOpenBlock));
}

void SectionReader::readTypeDeclaration() {
    if (cursor_.is(tkOpenBlock)) rejectAttributeList(cursor_);
    const SourcePosition at = cursor_.declarationPosition();
    // Constants are not checked here, unlike procedures and globals.
    if (cursor_.is(tkIdentifier) &&
        tables_.isDuplicate(NameKey(cursor_.token()),
                            {.types = true, .procedures = true, .globals = true}))
        cursor_.fail(ErrorKind::DuplicateIdentifier, cursor_.rawToken());
    const EntityName name = cursor_.readIdentifier();
    cursor_.expect(tkEqual, ErrorKind::IsExpected);
    TypeExpressionReader(cursor_, tables_).readDeclared(name.written, at);
    cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
}

void SectionReader::readVarSection(InternalProcedure* scope) {
    cursor_.next();
    do {
        // The two vectors run in parallel: the name at index i was declared at positions[i].
        std::vector<EntityName> names;
        std::vector<SourcePosition> positions;
        do {
            positions.push_back(cursor_.declarationPosition());
            if (cursor_.is(tkIdentifier)) {
                const NameKey key(cursor_.token());
                // Catches a name repeated within one group, as in "a, a: Integer".
                const bool inGroup =
                    std::any_of(names.begin(), names.end(),
                                [&](const EntityName& n) { return n.matches(key); });
                // Inside a procedure, only that procedure's locals and parameters are checked, so
                // a local may hide a global of the same name.
                const bool inScope = scope ? scope->findLocal(key) || hasParameter(*scope, key)
                                           : tables_.findGlobal(key) != nullptr;
                if (inGroup || inScope ||
                    tables_.isDuplicate(key, {.procedures = true, .constants = true}))
                    cursor_.fail(ErrorKind::DuplicateIdentifier, cursor_.rawToken());
            }
            names.push_back(cursor_.readIdentifier());
        } while (cursor_.accept(tkComma));
        cursor_.expect(tkColon, ErrorKind::ColonExpected);
        // The type is read once, after the colon, and every name of the group gets the same Type.
        Type& type = tables_.types.use(TypeExpressionReader(cursor_, tables_).read());
        cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Outside a procedure, each name is added to the global tables with its own position.
            if (!scope) {
                tables_.addGlobal(names[i].written, type, positions[i]);
                continue;
            }
            // Locals are appended to the procedure's own list, not to the symbol tables.
            auto local = std::make_unique<Variable>();
            local->name = names[i];
            local->type = &type;
            local->unit = tables_.currentUnit;
            local->position = positions[i];
            scope->locals.push_back(std::move(local));
        }
    } while (cursor_.is(tkIdentifier));
}

void SectionReader::readLabelSection(InternalProcedure& owner) {
    cursor_.next();
    do {
        if (cursor_.is(tkIdentifier)) {
            const NameKey key(cursor_.token());
            // A label may not repeat the procedure's name, another label, a local, a parameter, or
            // a procedure, global or constant name.
            if (owner.name.matches(key) || owner.findLabel(key) || owner.findLocal(key) ||
                hasParameter(owner, key) ||
                tables_.isDuplicate(key, {.procedures = true, .globals = true, .constants = true}))
                cursor_.fail(ErrorKind::DuplicateIdentifier, cursor_.rawToken());
        }
        // Labels keep their declaration order; compileGoto records a label by its index in this
        // vector.
        owner.labels.push_back({cursor_.readIdentifier()});
    } while (cursor_.accept(tkComma));
    cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
}

}  // namespace tarn::script::compiler
