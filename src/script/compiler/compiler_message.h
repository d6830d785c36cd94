/*
 * Defines the message kinds as lists whose entries give a name, a number and a text. The enums
 * here and the text tables in compiler_message.cpp are both expanded from these lists, so numbers
 * and texts cannot drift apart. CompilerMessage stores the message type, a raw kind number, the
 * parameter, the module and the position. MessageList owns the messages in the order they were
 * added, and its add methods are the only way to create one.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/compiler/source_position.h"

// The compiler's messages: errors, hints and warnings, each a kind with its text and an optional
// parameter that replaces the text's "%s". The kinds and texts are fixed: hosts and tests match
// them, so each table below is the only place that defines them.
namespace tarn::script::compiler {

// The numbers must run from 0 with no gap, in list order, as the text tables check when they are
// built. A new kind therefore goes at the end with the next number. A text without "%s" ignores
// the parameter, and CustomError's text is the parameter alone.
#define TARN_COMPILER_ERROR_KINDS(X)                                      \
    X(UnknownIdentifier, 0, "Unknown identifier '%s'")                    \
    X(IdentifierExpected, 1, "Identifier expected")                       \
    X(CommentError, 2, "Comment error")                                   \
    X(StringError, 3, "String error")                                     \
    X(CharError, 4, "Char error")                                         \
    X(SyntaxError, 5, "Syntax error")                                     \
    X(UnexpectedEndOfFile, 6, "Unexpected end of file")                   \
    X(SemicolonExpected, 7, "Semicolon (';') expected")                   \
    X(BeginExpected, 8, "'BEGIN' expected")                               \
    X(PeriodExpected, 9, "period ('.') expected")                         \
    X(DuplicateIdentifier, 10, "Duplicate identifier '%s'")               \
    X(ColonExpected, 11, "colon (':') expected")                          \
    X(UnknownType, 12, "Unknown type '%s'")                               \
    X(CloseRoundExpected, 13, "Close round expected")                     \
    X(TypeMismatch, 14, "Type mismatch")                                  \
    X(InternalError, 15, "Internal error (%s)")                           \
    X(AssignmentExpected, 16, "Assignment expected")                      \
    X(ThenExpected, 17, "'THEN' expected")                                \
    X(DoExpected, 18, "'DO' expected")                                    \
    X(NoResult, 19, "No result")                                          \
    X(OpenRoundExpected, 20, "open round ('(')expected")                  \
    X(CommaExpected, 21, "comma (',') expected")                          \
    X(ToExpected, 22, "'TO' expected")                                    \
    X(IsExpected, 23, "is ('=') expected")                                \
    X(OfExpected, 24, "'OF' expected")                                    \
    X(CloseBlockExpected, 25, "Close block(']') expected")                \
    X(VariableExpected, 26, "Variable Expected")                          \
    X(StringExpected, 27, "String Expected")                              \
    X(EndExpected, 28, "'END' expected")                                  \
    X(LabelNotSet, 29, "Label '%s' not set")                              \
    X(NotInLoop, 30, "Not in a loop")                                     \
    X(InvalidJump, 31, "Invalid jump")                                    \
    X(OpenBlockExpected, 32, "Open Block ('[') expected")                 \
    X(WriteOnlyProperty, 33, "Write-only property")                       \
    X(ReadOnlyProperty, 34, "Read-only property")                         \
    X(ClassTypeExpected, 35, "Class type expected")                       \
    X(CustomError, 36, "%s")                                              \
    X(DivideByZero, 37, "Divide by Zero")                                 \
    X(MathError, 38, "Math Error")                                        \
    X(UnsatisfiedForward, 39, "Unsatisfied Forward %s")                   \
    X(ForwardParameterMismatch, 40, "Forward Parameter Mismatch")         \
    X(InvalidNumberOfParameters, 41, "Invalid number of parameters")      \
    X(NotAllowedAtThisPosition, 42, "%s is not allowed at this position") \
    X(UnitNotFound, 43, "Unit '%s' not found or contains errors")

// CustomHint shows only the parameter.
#define TARN_COMPILER_HINT_KINDS(X)                     \
    X(VariableNeverUsed, 0, "Variable '%s' never used") \
    X(FunctionNeverUsed, 1, "Function '%s' never used") \
    X(CustomHint, 2, "%s")

// CustomWarning shows only the parameter.
#define TARN_COMPILER_WARNING_KINDS(X)                                       \
    X(CalculationAlwaysEvaluatesTo, 0, "Calculation always evaluates to %s") \
    X(IsNotNeeded, 1, "%s is not needed")                                    \
    X(AbstractClassConstruction, 2, "Abstract Class Construction")           \
    X(CustomWarning, 3, "%s")

// Each entry becomes name = number. The enums have an 8-bit base, so each list holds at most 256
// kinds.
#define TARN_COMPILER_KIND_ENUM(name, number, text) name = number,
enum class ErrorKind : std::uint8_t { TARN_COMPILER_ERROR_KINDS(TARN_COMPILER_KIND_ENUM) };
enum class HintKind : std::uint8_t { TARN_COMPILER_HINT_KINDS(TARN_COMPILER_KIND_ENUM) };
enum class WarningKind : std::uint8_t { TARN_COMPILER_WARNING_KINDS(TARN_COMPILER_KIND_ENUM) };
#undef TARN_COMPILER_KIND_ENUM

enum class MessageType : std::uint8_t {
    Error,
    Hint,
    Warning,
};

// The same kind number means different kinds depending on type: 0 is UnknownIdentifier for an
// Error, VariableNeverUsed for a Hint and CalculationAlwaysEvaluatesTo for a Warning.
struct CompilerMessage {
    // "Error", "Hint" or "Warning".
    const char* typeName() const;
    // The kind's text with the parameter in place of "%s"; an unknown kind gives "Unknown error",
    // "Unknown hint" or "Unknown warning".
    std::string shortText() const;
    // "[Type] module(row:column): short text".
    std::string fullText() const;

    MessageType type = MessageType::Error;
    // Stored raw, so it may hold a number no enumerator names, and shortText then gives the
    // unknown text.
    std::uint8_t kind = 0;
    std::string parameter;
    // Empty for hints and warnings.
    std::string module;
    std::size_t row = 0;
    std::size_t column = 0;
    // The source offset. It is -1 only in a message built by default, because add copies the
    // offset from its SourcePosition.
    std::int64_t position = -1;
};

class MessageList {
public:
    // The returned reference is valid until the next add or clear.
    CompilerMessage& addError(std::string module, ErrorKind kind, std::string parameter,
                              SourcePosition at);
    // Hints and warnings carry no module name.
    CompilerMessage& addHint(HintKind kind, std::string parameter, SourcePosition at);
    CompilerMessage& addWarning(WarningKind kind, std::string parameter, SourcePosition at);

    std::size_t size() const { return messages_.size(); }
    // Unchecked, so index must be less than size().
    const CompilerMessage& operator[](std::size_t index) const { return messages_[index]; }
    bool hasErrors() const;
    // Also invalidates every reference returned by the add methods.
    void clear() { messages_.clear(); }

private:
    // Stores the kind as a plain byte so that a single list can hold all three kinds.
    CompilerMessage& add(MessageType type, std::uint8_t kind, std::string module,
                         std::string parameter, SourcePosition at);

    // Kept in the order the messages were added, which is the order hosts read them by index.
    std::vector<CompilerMessage> messages_;
};

}  // namespace tarn::script::compiler
