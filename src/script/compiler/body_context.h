#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "script/compiler/argument_reader.h"
#include "script/compiler/array_constructor_writer.h"
#include "script/compiler/call_writer.h"
#include "script/compiler/code_emitter.h"
#include "script/compiler/constant_arithmetic.h"
#include "script/compiler/control_stack.h"
#include "script/compiler/designator_access.h"
#include "script/compiler/designator_reader.h"
#include "script/compiler/expression_reader.h"
#include "script/compiler/jump_checks.h"
#include "script/compiler/operand_preparer.h"
#include "script/compiler/temporaries.h"
#include "script/compiler/value.h"
#include "script/compiler/value_writer.h"

namespace tarn::script::compiler {

class InternalProcedure;
class MessageList;
class SymbolTables;
class TokenCursor;

// A record or object of an enclosing with statement: the temporary holding its copy.
struct WithItem {
    std::uint32_t operandIndex;
    Type* type;
};

// Everything the readers and writers of one body share: the text, the tables, the procedure
// whose code is written and the state of the statements around the one being compiled.
class BodyContext {
public:
    BodyContext(TokenCursor& cursor, SymbolTables& tables, MessageList& messages,
                InternalProcedure& procedure);
    BodyContext(const BodyContext&) = delete;
    BodyContext& operator=(const BodyContext&) = delete;

    Value& variable(std::uint32_t operandIndex, VariableStorage storage, Type& type,
                    SourcePosition at);
    Value& constant(ConstantValue value, SourcePosition at);
    // A temporary of the type, as a variable value.
    Value& temporary(Type& type, SourcePosition at);
    // The number of a registered routine the compiler calls itself ("STRGET", "!ASSIGNED"),
    // entering it in the procedure table on first use.
    std::uint32_t routine(std::string_view upperName);
    Type& baseType(std::uint8_t code);
    FoldTypes foldTypes();
    // A line record for the current token at the current code position.
    void offerLineRecord();

    TokenCursor& cursor;
    SymbolTables& tables;
    MessageList& messages;
    InternalProcedure& procedure;
    ValuePool& values;
    CodeEmitter code;
    Temporaries temporaries;
    ControlStack control;
    JumpChecks jumps;
    // Innermost last.
    std::vector<WithItem> withItems;

    OperandPreparer operands;
    ValueWriter writer;
    CallWriter calls;
    ArrayConstructorWriter arrays;
    ExpressionReader expressions;
    DesignatorReader designators;
    DesignatorAccess access;
    ArgumentReader arguments;
};

}  // namespace tarn::script::compiler
