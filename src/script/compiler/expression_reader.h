#pragma once

#include "script/compiler/binary_operation.h"
#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

class BodyContext;
class Type;
struct Value;

// Reads the expressions of statements into value trees:
//   expression = simple { (= <> > >= < <= in is) simple }
//   simple     = term { (+ - or xor) term }
//   term       = factor { (* / div mod and shl shr as) factor }
//   factor     = designator | ( expression ) | [ elements ] | + term | - term | literal
//              | @ name | not factor | chr ( x ) | ord ( x ) | succ ( x ) | pred ( x )
//              | assigned ( x ) | nil
// Operations on constants are folded as they are read; types are checked per operation.
class ExpressionReader {
public:
    explicit ExpressionReader(BodyContext& body) : body_(body) {}

    // An expression whose designators are read (properties through their read accessors and so
    // on).
    Value& read();
    // A binary operation of two values as an operator makes it: checked, folded when both are
    // constants, with a warning for a needless Boolean constant.
    Value& binary(BinaryOperation operation, Value& left, Value& right);

private:
    Value& readSimpleExpression();
    Value& readTerm();
    Value& readFactor();
    Value& readDesignatorFactor(SourcePosition at);
    Value& readArrayConstructor(SourcePosition at);
    Value& readProcedureAddress(SourcePosition at);
    // "(" expression ")" of chr, ord and the pseudo-functions.
    Value& readParenthesizedArgument();
    Value& readOrdinalFunction(bool isChr, SourcePosition at);
    Value& readSuccessor(bool isSucc, SourcePosition at);
    Value& readAssigned(SourcePosition at);

    Value& negate(Value& operand, SourcePosition at);
    Value& logicalNot(Value& operand, SourcePosition at);
    Value& unary(std::uint8_t operation, Value& operand, Type& type, SourcePosition at);
    // Array constructors beside a set become constants of that set's type.
    void makeSetsOfConstructors(BinaryOperation operation, Value*& left, Value*& right);
    void warnAboutBooleanConstant(BinaryOperation operation, const Value& left, const Value& right);

    BodyContext& body_;
};

}  // namespace tarn::script::compiler
