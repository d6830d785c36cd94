/*
 * Reads a type expression at the cursor and declares the type it describes: procedural, set,
 * enumeration, dynamic or static array, record, or a reference to a named type. readType
 * dispatches on the first token under a nesting guard. Each reader builds its type record and
 * hands it to declare, which checks the nesting limit, stamps the current unit and position, and
 * moves ownership into the type table. readDeclared names the type; read passes no name, so an
 * anonymous reference returns the named type itself.
 */
#include "script/compiler/type_expression.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "script/compiler/constant_expression.h"
#include "script/compiler/nesting_guard.h"
#include "script/compiler/parameter_list.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// The largest element count of a static array that the container can hold.
constexpr std::uint64_t kMaxStaticArrayCount = 536870911;

// A set holds at most 256 elements; a larger enumeration cannot be its element type.
constexpr std::uint32_t kMaxSetBits = 256;

// An enumeration fits when its highest ordinal is below 256, so it may have up to 256 values (0 to
// 255). Types with the Byte or Char code fit; no other non-enumeration does.
bool isSetElement(Type& type) {
    if (const EnumType* enumeration = type.as<EnumType>())
        return enumeration->highest < kMaxSetBits;
    return type.code() == tcU8 || type.code() == tcChar;
}

}  // namespace

Type& TypeExpressionReader::read() {
    return readType({}, cursor_.declarationPosition());
}

Type& TypeExpressionReader::readDeclared(std::string_view name, SourcePosition at) {
    return readType(name, at);
}

Type& TypeExpressionReader::readType(std::string_view name, SourcePosition at) {
    const NestingGuard level(tables_.nesting, cursor_);
    switch (cursor_.kind()) {
        case kwProcedure:
        case kwFunction:
            return readProcedural(name, at);
        case kwSet:
            return readSet(name, at);
        case tkOpenRound:
            return readEnumeration(name, at);
        case kwArray:
            return readArray(name, at);
        case kwRecord:
            return readRecord(name, at);
        default:
            return readTypeReference(name, at);
    }
}

template <typename Kind>
Kind& TypeExpressionReader::declare(std::unique_ptr<Kind> type, SourcePosition at) {
    // A type nested deeper than kMaxTypeNesting is refused before it enters the table. The table
    // takes ownership and the caller gets a reference to the stored record.
    if (type->nesting > kMaxTypeNesting) cursor_.fail(ErrorKind::CustomError, kTypeNestedTooDeep);
    type->unit = tables_.currentUnit;
    type->position = at;
    return *tables_.types.add(std::move(type));
}

Type& TypeExpressionReader::readProcedural(std::string_view name, SourcePosition at) {
    const bool isFunction = cursor_.is(kwFunction);
    cursor_.next();
    ParametersDecl parameters;
    readParameterList(cursor_, tables_, ParameterTypeSyntax::TypeName, parameters);
    if (isFunction) {
        cursor_.expect(tkColon, ErrorKind::ColonExpected);
        // The result is read as a type name, not as an inline type expression.
        parameters.result = &readTypeName(cursor_, tables_);
    }
    return declare(std::make_unique<ProceduralType>(name, std::move(parameters)), at);
}

Type& TypeExpressionReader::readSet(std::string_view name, SourcePosition at) {
    cursor_.next();
    cursor_.expect(kwOf, ErrorKind::OfExpected);
    if (!cursor_.is(tkIdentifier)) cursor_.fail(ErrorKind::IdentifierExpected);
    // The element must be a type name already declared, so an inline type such as set of (a, b)
    // fails with IdentifierExpected.
    Type* element = tables_.types.find(NameKey(cursor_.token()));
    if (!element) cursor_.fail(ErrorKind::UnknownIdentifier, cursor_.rawToken());
    if (!isSetElement(*element)) cursor_.fail(ErrorKind::TypeMismatch);
    cursor_.next();
    return declare(std::make_unique<SetType>(name, element), at);
}

Type& TypeExpressionReader::readEnumeration(std::string_view name, SourcePosition at) {
    cursor_.next();
    // The enumeration is declared before its values so each value constant can refer to it.
    // Ordinals start at 0: (Red, Green, Blue) gives 0, 1, 2 and highest 2.
    EnumType& enumeration = declare(std::make_unique<EnumType>(name), at);
    std::uint32_t count = 0;
    do {
        const SourcePosition valueAt = cursor_.declarationPosition();
        // A value clashing with an existing name, types included, is refused. A non-identifier is
        // left for readIdentifier to refuse.
        if (cursor_.is(tkIdentifier) &&
            tables_.isDuplicate(NameKey(cursor_.token()), {.types = true}))
            cursor_.fail(ErrorKind::DuplicateIdentifier, cursor_.rawToken());
        const EntityName value = cursor_.readIdentifier();
        tables_.addConstant(value.written, ConstantValue::ofInteger(enumeration, count), valueAt);
        ++count;
    } while (cursor_.accept(tkComma));
    cursor_.expect(tkCloseRound, ErrorKind::CloseRoundExpected);
    enumeration.highest = count - 1;
    return enumeration;
}

Type& TypeExpressionReader::readArray(std::string_view name, SourcePosition at) {
    cursor_.next();
    if (cursor_.is(tkOpenBlock)) return readStaticArray(name, at);
    cursor_.expect(kwOf, ErrorKind::OfExpected);
    Type& element = read();
    // Anonymous dynamic arrays of one numbered element type share one type record.
    if (name.empty() && element.number >= 0)
        if (ArrayType* shared = tables_.types.findShareableArray(element)) return *shared;
    return declare(std::make_unique<ArrayType>(name, &element), at);
}

std::int64_t TypeExpressionReader::readBound() {
    const SourcePosition at = cursor_.tokenPosition();
    const ConstantValue bound = ConstantExpressionReader(cursor_, tables_).read();
    // The bound must be an integer constant; the error points where the bound starts.
    if (!isIntegerCode(bound.code())) TokenCursor::failAt(at, ErrorKind::TypeMismatch);
    return bound.integer();
}

Type& TypeExpressionReader::readStaticArray(std::string_view name, SourcePosition at) {
    cursor_.next();
    const SourcePosition boundsAt = cursor_.tokenPosition();
    const std::int64_t low = readBound();
    cursor_.expect(tkTwoDots, ErrorKind::PeriodExpected);
    const std::int64_t high = readBound();
    cursor_.expect(tkCloseBlock, ErrorKind::CloseBlockExpected);
    // count = high - low + 1, computed without overflow: high may lie below low only by one.
    std::uint64_t count = 0;
    // [1..10] gives span 9 and count 10. [0..-1] is the only descending case allowed and gives an
    // empty array; [5..3] fails. Unsigned subtraction gives the true difference whenever high >=
    // low. A span at or above the limit is clamped to limit + 1, so span + 1 cannot wrap and the
    // check below fails.
    if (high >= low) {
        const std::uint64_t span =
            static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
        count = span >= kMaxStaticArrayCount ? kMaxStaticArrayCount + 1 : span + 1;
    } else if (low - 1 != high) {
        TokenCursor::failAt(boundsAt, ErrorKind::TypeMismatch);
    }
    if (count > kMaxStaticArrayCount) TokenCursor::failAt(boundsAt, ErrorKind::TypeMismatch);
    cursor_.expect(kwOf, ErrorKind::OfExpected);
    Type& element = read();
    return declare(
        std::make_unique<StaticArrayType>(name, &element, low, static_cast<std::uint32_t>(count)),
        at);
}

Type& TypeExpressionReader::readRecord(std::string_view name, SourcePosition at) {
    cursor_.next();
    auto record = std::make_unique<RecordType>(name);
    do {
        std::vector<EntityName> group;
        do {
            if (cursor_.is(tkIdentifier)) {
                const NameKey key(cursor_.token());
                const auto isSame = [&](const EntityName& field) { return field.matches(key); };
                if (record->findField(key) || std::any_of(group.begin(), group.end(), isSame))
                    cursor_.fail(ErrorKind::DuplicateIdentifier, cursor_.rawToken());
            }
            // Each name is checked against fields of earlier groups and against its own group, so
            // a, a: Integer is refused too.
            group.push_back(cursor_.readIdentifier());
        } while (cursor_.accept(tkComma));
        cursor_.expect(tkColon, ErrorKind::ColonExpected);
        Type& fieldType = read();
        for (const EntityName& field : group)
            record->addField(field.written, &fieldType);
        cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
    } while (!cursor_.accept(kwEnd));
    return declare(std::move(record), at);
}

Type& TypeExpressionReader::readTypeReference(std::string_view name, SourcePosition at) {
    Type& type = readTypeName(cursor_, tables_);
    if (name.empty()) return type;
    // A named reference gets its own TypeLink record pointing at the referenced type instead of
    // binding the name to that type directly.
    return declare(std::make_unique<TypeLink>(name, type), at);
}

}  // namespace tarn::script::compiler
