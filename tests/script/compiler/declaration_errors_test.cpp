// Each snippet is a whole script; the table gives the short text of the error that ends its
// compile, or "" when it compiles.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "compiler_fixture.h"

namespace tarn::script::compiler {
namespace {

struct Snippet {
    const char* name;
    std::string source;
    std::string error;  // "" when the script compiles
};

// gtest prints a parameter through this operator when a case fails, so failures show the snippet's
// name and not its source.
std::ostream& operator<<(std::ostream& out, const Snippet& snippet) {
    return out << snippet.name;
}

// A header is accepted only as the first declaration, a unit needs an interface before its
// implementation and may have no main block, and uses must come before any declarations. Tokenizer
// errors and statements in the body are checked too. An attribute list such as [Foo] is looked up
// as a type.
std::vector<Snippet> programStructure() {
    return {
        {"EmptyProgram", "begin end.", ""},
        {"ProgramHeader", "program Test;\r\nBegin\r\nEnd.", ""},
        {"MissingPeriod", "begin end", "period ('.') expected"},
        {"ProgramWithoutName", "program ; begin end.", "Identifier expected"},
        {"ProgramWithoutSemicolon", "program Test begin end.", "Semicolon (';') expected"},
        {"ProgramAfterDeclarations", "var x: Byte; program Test; begin end.",
         "program is not allowed at this position"},
        {"SecondProgramHeader", "program A; program B; begin end.",
         "program is not allowed at this position"},
        {"Unit", "unit U; interface procedure P; implementation procedure P; begin end; end.", ""},
        {"UnitWithMainBlock", "unit U; begin end.", "begin is not allowed at this position"},
        {"UnitWithoutPeriod", "unit U; interface implementation end", "period ('.') expected"},
        {"ImplementationWithoutInterface", "unit U; implementation end.",
         "implementation is not allowed at this position"},
        {"InterfaceInProgram", "interface begin end.", "interface is not allowed at this position"},
        {"UsesAfterDeclarations", "var x: Byte; uses A; begin end.",
         "uses is not allowed at this position"},
        {"UnknownUnit", "uses Classes; begin end.", "Unit 'Classes' not found or contains errors"},
        {"UsesSystem", "uses System; begin end.", ""},
        {"UsesWithoutSemicolon", "uses System begin end.", "Semicolon (';') expected"},
        {"EndInProgram", "end.", "'BEGIN' expected"},
        {"StatementAtTopLevel", "x := 1;", "'BEGIN' expected"},
        {"EndOfTextBeforeMainBlock", "var x: Byte;", "Unexpected end of file"},
        {"EndOfTextInBody", "begin", "Unexpected end of file"},
        {"NestedCompoundStatements", "begin begin ; begin end end; ; end.", ""},
        {"StatementInBody", "begin x := 1 end.", "Unknown identifier 'x'"},
        {"TokenizerError", "const s = 'abc", "String error"},
        {"AttributeList", "[Foo] procedure P; begin end; begin end.", "Unknown type 'Foo'"},
    };
}

// A constant may take a type's name but not a routine's name or Result. Strings join only when
// adjacent, with no blank or comment between. A set needs a Byte, Char, enum or Boolean base.
// Bounds [1..0] pass while reversed ones fail. The element count limit is shown by [0..536870911],
// which has 536870912 elements and is refused, while [1..536870911] passes.
std::vector<Snippet> constantsAndTypes() {
    return {
        {"Constants", "const a = 2 * 3 + 1; b = 'x'; c = a div 2; begin end.", ""},
        {"ConstantHidesType", "const Integer = 5; begin end.", ""},
        {"DuplicateConstant", "const a = 1; a = 2; begin end.", "Duplicate identifier 'a'"},
        {"ConstantNamedAsRoutine", "const Copy = 1; begin end.", "Duplicate identifier 'Copy'"},
        {"ConstantNamedResult", "const Result = 1; begin end.", "Duplicate identifier 'Result'"},
        {"ConstantWithoutEquals", "const a 1; begin end.", "is ('=') expected"},
        {"ConstantWithoutSemicolon", "const a = 1 begin end.", "Semicolon (';') expected"},
        {"NegatedReal", "const a = -1.5; begin end.", "Type mismatch"},
        {"NotReal", "const a = not 1.5; begin end.", "Type mismatch"},
        {"NotBoolean", "const a = not True; begin end.", "Type mismatch"},
        {"UnknownConstant", "const a = b; begin end.", "Unknown identifier 'b'"},
        {"TypeInConstant", "const a = Integer; begin end.", "Unknown identifier 'Integer'"},
        {"UnclosedRound", "const a = (1; begin end.", "Close round expected"},
        {"MissingOperand", "const a = ; begin end.", "Syntax error"},
        {"DivisionByZero", "const a = 1 div 0; begin end.", "Divide by Zero"},
        {"ModuloByZero", "const a = 1 mod (2 - 2); begin end.", "Divide by Zero"},
        {"StringTimesInteger", "const a = 'x' * 2; begin end.", "Type mismatch"},
        {"StringsWithBlank", "const s = 'a' 'b'; begin end.", "Syntax error"},
        {"StringsWithComment", "const s = 'a'{c}'b'; begin end.", "Syntax error"},
        {"CharacterParts", "const s = 'a'#13#$0A'b'; begin end.", ""},
        {"LoneCharacterMark", "const s = #; begin end.", "Char error"},
        {"TypeAlias", "type T = Integer; U = T; begin end.", ""},
        {"UnknownType", "type T = Foo; begin end.", "Unknown type 'Foo'"},
        {"DuplicateType", "type Integer = Byte; begin end.", "Duplicate identifier 'Integer'"},
        {"TypeNamedAsVariable", "var v: Byte; type v = Byte; begin end.",
         "Duplicate identifier 'v'"},
        {"TypeWithoutEquals", "type T Byte; begin end.", "is ('=') expected"},
        {"TypeWithoutSemicolon", "type T = Byte begin end.", "Semicolon (';') expected"},
        {"NumberAsType", "type T = 5; begin end.", "Identifier expected"},
        {"SetOfByteCharEnum",
         "type E = (a, b); S1 = set of Byte; S2 = set of Char; "
         "S3 = set of E; S4 = set of Boolean; begin end.",
         ""},
        {"SetWithoutOf", "type S = set Byte; begin end.", "'OF' expected"},
        {"SetOfUnknown", "type S = set of Foo; begin end.", "Unknown identifier 'Foo'"},
        {"SetOfInteger", "type S = set of Integer; begin end.", "Type mismatch"},
        {"SetOfLongBool", "type S = set of LongBool; begin end.", "Type mismatch"},
        {"EnumValueNamedAsType", "type E = (a, Integer); begin end.",
         "Duplicate identifier 'Integer'"},
        {"EnumWithoutClose", "type E = (a, b; begin end.", "Close round expected"},
        {"EmptyEnum", "type E = (); begin end.", "Identifier expected"},
        {"StaticArrays",
         "type A = array [1..3] of Byte; B = array [1..0] of Byte; "
         "C = array [-5..$10] of array [0..1] of Char; begin end.",
         ""},
        {"ReversedBounds", "type A = array [3..1] of Byte; begin end.", "Type mismatch"},
        {"TooManyElements", "type A = array [0..536870911] of Byte; begin end.", "Type mismatch"},
        {"MostElements", "type A = array [1..536870911] of Byte; begin end.", ""},
        {"HugeBounds",
         "type A = array [-9223372036854775807..9223372036854775807] of Byte; "
         "begin end.",
         "Type mismatch"},
        {"CharBounds", "type A = array ['a'..'z'] of Byte; begin end.", "Type mismatch"},
        {"BoundsWithoutDots", "type A = array [1 3] of Byte; begin end.", "period ('.') expected"},
        {"BoundsWithoutClose", "type A = array [1..3 of Byte; begin end.",
         "Close block(']') expected"},
        {"ArrayWithoutOf", "type A = array Byte; begin end.", "'OF' expected"},
        {"Records", "type R = record a, b: Byte; c: record d: string; end; end; begin end.", ""},
        {"RecordLastFieldWithoutSemicolon", "type R = record a: Byte end; begin end.",
         "Semicolon (';') expected"},
        {"RecordWithoutFields", "type R = record end; begin end.", "Identifier expected"},
        {"DuplicateField", "type R = record a: Byte; A: Char; end; begin end.",
         "Duplicate identifier 'A'"},
        {"FieldWithoutColon", "type R = record a Byte; end; begin end.", "colon (':') expected"},
        {"ProceduralTypes",
         "type P = procedure; F = function(a: Byte; var b: string): Char; "
         "begin end.",
         ""},
        {"ProceduralParameterExpression", "type P = procedure(a: array of Byte); begin end.",
         "Identifier expected"},
        {"ProcedureEndsTypeSection", "type T = Byte; procedure P; begin end; begin end.", ""},
    };
}

// A variable may take a type's name but not a constant's. Names compare without case, so the
// duplicate message quotes the later spelling ('X'). A declared label that is never placed is an
// error even in an empty program.
std::vector<Snippet> variablesAndLabels() {
    return {
        {"Variables", "var a, b: Byte; c: array of string; begin end.", ""},
        {"VariableNamedAsType", "var Integer: Byte; begin end.", ""},
        {"DuplicateInGroup", "var i, i: Integer; begin end.", "Duplicate identifier 'i'"},
        {"DuplicateGlobal", "var x: Byte; X: Char; begin end.", "Duplicate identifier 'X'"},
        {"VariableNamedAsConstant", "const c = 1; var c: Byte; begin end.",
         "Duplicate identifier 'c'"},
        {"VariableNamedResult", "var Result: Byte; begin end.", "Duplicate identifier 'Result'"},
        {"VariableWithoutColon", "var x Byte; begin end.", "colon (':') expected"},
        {"VariableWithoutType", "var x: ; begin end.", "Identifier expected"},
        {"UnplacedLabel", "label L; begin end.", "Label 'L' not set"},
        {"DuplicateLabel", "label L, L; begin end.", "Duplicate identifier 'L'"},
        {"LabelNamedAsVariable", "var x: Byte; label x; begin end.", "Duplicate identifier 'x'"},
        {"LabelWithoutSemicolon", "label L begin end.", "Semicolon (';') expected"},
    };
}

// A forward completion may rename parameters and use an alias type, such as LongInt for Integer,
// but may not change a parameter's mode or the result type. A second `forward` for the same name
// is refused because that heading must be followed by a body. A parameter may not take its
// procedure's name, nor may a local take a parameter's name. Without a host event, every
// `external` string fails.
std::vector<Snippet> procedures() {
    return {
        {"Procedure",
         "procedure P(a: Byte; var b: string; out c: Char; const d: Integer); "
         "var x: Byte; begin end; begin end.",
         ""},
        {"Function", "function F(a: array of Byte): record x: Byte; end; begin end; begin end.",
         ""},
        {"EmptyParameterList", "procedure P(); begin end; begin end.", ""},
        {"ForwardCompleted",
         "procedure P(a: Byte); forward; procedure Q; begin end; "
         "procedure P(b: Byte); begin end; begin end.",
         ""},
        {"ForwardThroughAlias",
         "procedure P(a: Integer); forward; "
         "procedure P(a: LongInt); begin end; begin end.",
         ""},
        {"UnsatisfiedForward", "procedure Missing; forward; begin end.",
         "Unsatisfied Forward MISSING"},
        {"ForwardModeMismatch",
         "procedure P(a: Byte); forward; procedure P(var a: Byte); "
         "begin end; begin end.",
         "Forward Parameter Mismatch"},
        {"ForwardResultMismatch",
         "function F: Byte; forward; function F: Char; begin end; "
         "begin end.",
         "Forward Parameter Mismatch"},
        {"SecondForward", "procedure P; forward; procedure P; forward; begin end.",
         "'BEGIN' expected"},
        {"DuplicateProcedure", "procedure P; begin end; procedure P; begin end; begin end.",
         "Duplicate identifier 'P'"},
        {"ProcedureNamedAsType", "procedure Integer; begin end; begin end.",
         "Duplicate identifier 'Integer'"},
        {"ProcedureNamedAsRoutine", "procedure IntToStr; begin end; begin end.",
         "Duplicate identifier 'IntToStr'"},
        {"ProcedureWithoutName", "procedure ; begin end.", "Identifier expected"},
        {"DuplicateParameter", "procedure P(a: Byte; A: Char); begin end; begin end.",
         "Duplicate identifier 'A'"},
        {"DuplicateInParameterGroup", "procedure P(a, a: Byte); begin end; begin end.",
         "Duplicate identifier 'a'"},
        {"ParameterNamedAsProcedure", "procedure P(p: Byte); begin end; begin end.",
         "Duplicate identifier 'p'"},
        {"ParameterNamedResult", "function F(Result: Byte): Byte; begin end; begin end.",
         "Duplicate identifier 'Result'"},
        {"ParameterWithoutColon", "procedure P(a Byte); begin end; begin end.",
         "colon (':') expected"},
        {"ParameterListWithoutClose", "procedure P(a: Byte; begin end; begin end.",
         "Identifier expected"},
        {"FunctionWithoutResult", "function F; begin end; begin end.", "colon (':') expected"},
        {"HeadingWithoutSemicolon", "procedure P begin end; begin end.",
         "Semicolon (';') expected"},
        {"BodyWithoutBegin", "procedure P; 5 begin end.", "'BEGIN' expected"},
        {"BodyWithoutSemicolon", "procedure P; begin end begin end.", "Semicolon (';') expected"},
        {"LocalVariableAndLabel", "procedure P; var x: Byte; label L; begin end; begin end.",
         "Label 'L' not set"},
        {"LocalShadowsGlobal", "var x: Byte; procedure P; var x: Char; begin end; begin end.", ""},
        {"LocalNamedAsParameter", "procedure P(a: Byte); var a: Char; begin end; begin end.",
         "Duplicate identifier 'a'"},
        {"ExportDirective", "procedure P; export; begin end; begin end.", ""},
        {"ExternalWithoutString", "procedure P; external 5; begin end.", "String Expected"},
        {"ExternalWithoutHandler", "procedure P; external 'P@lib.dll'; begin end.",
         "External procedures are not supported"},
    };
}

class DeclarationErrors : public testing::TestWithParam<Snippet> {};

// Success must match an empty expected error, and no error may follow the one that ended the
// compile.
TEST_P(DeclarationErrors, EndWithTheirError) {
    const Snippet& snippet = GetParam();
    const CompileOutcome outcome = compile(snippet.source);
    EXPECT_EQ(outcome.firstError, snippet.error);
    EXPECT_EQ(outcome.succeeded, snippet.error.empty());
    // The first error ends the compile: no error follows it.
    int errors = 0;
    for (const std::string& message : outcome.messages)
        errors += message.starts_with("[Error]");
    EXPECT_LE(errors, 1);
}

// gtest builds the test names from these, so each snippet name must be unique and made only of
// letters, digits and underscores.
std::string snippetName(const testing::TestParamInfo<Snippet>& info) {
    return info.param.name;
}

// Four suites run the same test body over their own snippet tables.
INSTANTIATE_TEST_SUITE_P(ProgramStructure, DeclarationErrors, testing::ValuesIn(programStructure()),
                         snippetName);
INSTANTIATE_TEST_SUITE_P(ConstantsAndTypes, DeclarationErrors,
                         testing::ValuesIn(constantsAndTypes()), snippetName);
INSTANTIATE_TEST_SUITE_P(VariablesAndLabels, DeclarationErrors,
                         testing::ValuesIn(variablesAndLabels()), snippetName);
INSTANTIATE_TEST_SUITE_P(Procedures, DeclarationErrors, testing::ValuesIn(procedures()),
                         snippetName);

TEST(DeclarationMessages, ArePlacedAtTheOffendingToken) {
    const CompileOutcome missingSemicolon = compile("var\n  x: Byte\n  y: Char;\nbegin end.");
    ASSERT_EQ(missingSemicolon.messages.size(), 1u);
    // The error sits at `y` on row 3, column 3: the token where the semicolon was missing, not the
    // end of the line before it.
    EXPECT_EQ(missingSemicolon.messages[0], "[Error] (3:3): Semicolon (';') expected");

    const CompileOutcome forward = compile(
        "procedure A; forward;\n  procedure B; forward;\n"
        "procedure A; begin end;\nbegin end.");
    ASSERT_EQ(forward.messages.size(), 1u);
    // Column 13 is where B's name starts in the second line, so an unsatisfied forward is reported
    // at its heading. A was completed, so it produces no message.
    EXPECT_EQ(forward.messages[0], "[Error] (2:13): Unsatisfied Forward B");
}

TEST(DeclarationMessages, UnusedVariablesAndResultsGetHints) {
    const CompileOutcome outcome = compile(
        "var x: Integer;\nfunction F(a: Byte): Byte;\nvar local: Char;\nbegin end;\n"
        "begin end.");
    EXPECT_TRUE(outcome.succeeded);
    // Hints appear as each scope ends: the function's local first, then its Result at F's name
    // (2:10), then the global at the end. Variable names are shown in upper case while Result
    // keeps its written form. The unused parameter `a` gets no hint.
    EXPECT_EQ(outcome.messages,
              (std::vector<std::string>{"[Hint] (3:5): Variable 'LOCAL' never used",
                                        "[Hint] (2:10): Variable 'Result' never used",
                                        "[Hint] (1:5): Variable 'X' never used"}));
}

TEST(DeclarationMessages, ATokenizerErrorIsTheOnlyMessage) {
    // Each source stops in the tokenizer: a stray '|', a brace comment never closed, and a
    // character code followed by a letter. Even the unused x in the second source adds no hint, so
    // the tokenizer error is the only message.
    for (const char* source : {"begin end. |", "var x: Byte; { never closed", "const c = #13x;"}) {
        const CompileOutcome outcome = compile(source);
        EXPECT_FALSE(outcome.succeeded) << source;
        EXPECT_EQ(outcome.messages.size(), 1u) << source;
    }
}

}  // namespace
}  // namespace tarn::script::compiler
