#pragma once

#include "script/compiler/binary_operation.h"
#include "script/compiler/constant_arithmetic.h"
#include "script/compiler/constant_value.h"
#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

class SymbolTables;
class TokenCursor;

// Reads and evaluates a constant expression of a declaration:
//   expression = simple { (= <> > >= < <=) simple }
//   simple     = term { (+ - or xor) term }
//   term       = factor { (* / div mod and shl shr) factor }
//   factor     = constant name | ( expression ) | - term | not factor | literal
// Every operation is folded at once; negation and not take integers only.
class ConstantExpressionReader {
public:
    ConstantExpressionReader(TokenCursor& cursor, SymbolTables& tables)
        : cursor_(cursor), tables_(tables) {}

    ConstantValue read();

private:
    ConstantValue readExpression();
    ConstantValue readSimpleExpression();
    ConstantValue readTerm();
    ConstantValue readFactor();
    // Folds an operation, failing at `at` (the operator) with the fold's error.
    ConstantValue fold(BinaryOperation operation, const ConstantValue& left,
                       const ConstantValue& right, SourcePosition at) const;
    FoldTypes foldTypes() const;

    TokenCursor& cursor_;
    SymbolTables& tables_;
};

}  // namespace tarn::script::compiler
