/*
 * Reads a call's bracketed argument list one expression at a time and pairs each argument with the
 * next declared parameter in order. Each argument is checked as soon as it is read, so an error
 * points at that argument. Each accepted argument is appended to the call value together with its
 * parameter's type and mode.
 */
#include "script/compiler/argument_reader.h"

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

void ArgumentReader::read(Value& call, const ParametersDecl& parameters, Brackets brackets) {
    TokenCursor& cursor = body_.cursor;
    const bool round = brackets == Brackets::Round;
    const ScriptTokenKind close = round ? tkCloseRound : tkCloseBlock;
    const std::size_t count = parameters.parameters.size();
    std::size_t given = 0;
    const bool listed = cursor.accept(round ? tkOpenRound : tkOpenBlock);
    if (listed && !cursor.is(close)) {
        do {
            const SourcePosition at = cursor.tokenPosition();
            // The count check comes before the index, so with two parameters a third argument
            // fails here instead of reading parameters[2].
            if (given == count) cursor.fail(ErrorKind::InvalidNumberOfParameters);
            const ParameterDecl& parameter = parameters.parameters[given++];
            Value& argument = body_.expressions.read();
            if (parameter.byReference()) {
                if (!argument.isVariable()) TokenCursor::failAt(at, ErrorKind::VariableExpected);
                if (parameter.type && argument.type != parameter.type->realType())
                    TokenCursor::failAt(at, ErrorKind::TypeMismatch);
            } else if (!body_.writer.isAssignable(parameter.type, argument)) {
                TokenCursor::failAt(at, ErrorKind::TypeMismatch);
            }
            call.arguments.push_back({&argument, parameter.type, parameter.mode});
        } while (cursor.accept(tkComma));
    }
    // Reached after the last comma-separated argument: anything but the matching closing bracket
    // is an error naming the bracket kind.
    if (listed && !cursor.is(close))
        cursor.fail(round ? ErrorKind::CloseRoundExpected : ErrorKind::CloseBlockExpected);
    // Runs whether or not a bracket was opened, so a call written without brackets to a routine
    // with parameters fails here.
    if (given < count) cursor.fail(ErrorKind::InvalidNumberOfParameters);
    // The closing bracket is consumed only after the count check; without an opening bracket
    // nothing is consumed.
    if (listed) cursor.next();
}

}  // namespace tarn::script::compiler
