/*
 * Builds the per-body context that the statement compiler and its helpers share, and offers small
 * factories on it. The factories make variable, constant and temporary values, find the compiler's
 * own routines and base types, and record line positions for debug information.
 */
#include "script/compiler/body_context.h"

#include "script/compiler/compile_type.h"
#include "script/compiler/procedure.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

// Members are built in their declaration order. CodeEmitter therefore exists before Temporaries
// and ControlStack receive it, and each reader and writer only keeps a reference to this context.
BodyContext::BodyContext(TokenCursor& cursor, SymbolTables& tables, MessageList& messages,
                         InternalProcedure& procedure)
    : cursor(cursor),
      tables(tables),
      messages(messages),
      procedure(procedure),
      values(tables.values),
      code(procedure.code, tables.types),
      temporaries(procedure, tables.types, code),
      control(code, temporaries, tables.types),
      jumps(procedure),
      operands(*this),
      writer(*this),
      calls(*this),
      arrays(*this),
      expressions(*this),
      designators(*this),
      access(*this),
      arguments(*this) {}

Value& BodyContext::variable(std::uint32_t operandIndex, VariableStorage storage, Type& type,
                             SourcePosition at) {
    // The value stores the real type, so later identity checks such as value.type == &slotType
    // compare resolved types.
    Value& value = values.make(ValueKind::Variable, type.realType(), at);
    value.operandIndex = operandIndex;
    value.storage = storage;
    return value;
}

Value& BodyContext::constant(ConstantValue constant, SourcePosition at) {
    Value& value = values.make(ValueKind::Constant, constant.type().realType(), at);
    value.constant = std::move(constant);
    return value;
}

Value& BodyContext::temporary(Type& type, SourcePosition at) {
    // The temporary's slot number comes from Temporaries; the value only describes that slot as a
    // local variable.
    return variable(temporaries.allocate(type), VariableStorage::Local, type, at);
}

std::uint32_t BodyContext::routine(std::string_view upperName) {
    RegProc* found = tables.findRoutine(NameKey(upperName));
    // A routine the compiler asks for that is not registered is reported as an internal error
    // carrying its name.
    if (!found) cursor.fail(ErrorKind::InternalError, std::string(upperName));
    // The answer is the routine's number in the procedure table, as entered there.
    return static_cast<std::uint32_t>(tables.procedures.enter(*found));
}

Type& BodyContext::baseType(std::uint8_t code) {
    return tables.types.baseType(code);
}

FoldTypes BodyContext::foldTypes() {
    return {tables.booleanType, &baseType(tcString), &baseType(tcWideString)};
}

void BodyContext::offerLineRecord() {
    tables.debug.offerLineRecord(tables.currentUnit, procedure.number, code.position(),
                                 cursor.tokenPosition());
}

}  // namespace tarn::script::compiler
