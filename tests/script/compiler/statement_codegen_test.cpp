// Statements and control flow compiled and run on the interpreter: what programs print, the
// code of the jumps that leave loops, and the messages of faulty statements.
#include <gtest/gtest.h>

#include <string>

#include "codegen_fixture.h"
#include "script/compiler/pascal_compiler.h"

namespace tarn::script::compiler {
namespace {

// Each instantiation below adds programs whose printed output expectToPrint compares with the
// expected text.
class Statements : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Statements, PrintWhatTheyDo) {
    expectToPrint(GetParam());
}

// In ForLoops, the downto loop leaves i at 0. The second loop's bound n rises from 3 to 5 in its
// first round, so the loop runs 5 times and leaves i at 6. The loop from 5 to 1 runs no round and
// leaves i at its start value of 5. In WhileAndRepeat, i climbs to 3, then counts back to 0 while
// j gains 10 three times from 0; the endless loop continues at 1 and 2 and breaks at 3. In With,
// Value := X + 8 takes X from r (1) and Value from c, giving 9.
INSTANTIATE_TEST_SUITE_P(
    ControlFlow, Statements,
    ::testing::Values(
        // The end value is computed on every round; a loop that ran to completion leaves the
        // variable one past its end.
        ProgramCase{"ForLoops",
                    "var i, n, count: Integer; begin for i := 10 downto 1 do ;"
                    " Print(IntToStr(i)); n := 3; count := 0; for i := 1 to n do begin"
                    " count := count + 1; if i = 1 then n := 5; end;"
                    " Print(IntToStr(count) + ' ' + IntToStr(i)); for i := 5 to 1 do"
                    " Print('never'); Print(IntToStr(i)); end.",
                    "0\n5 6\n5\n"},
        ProgramCase{"WhileAndRepeat",
                    "var i, j: Integer; begin i := 0; while i < 3 do i := i + 1;"
                    " repeat i := i - 1; j := j + 10 until i = 0;"
                    " while True do begin i := i + 1; if i < 3 then continue; break; end;"
                    " Print(IntToStr(i) + ' ' + IntToStr(j)); end.",
                    "3 30\n"},
        ProgramCase{"IfElse",
                    "var b: Boolean; i: Integer; begin b := False; if b then ; else"
                    " Print('else'); if b then else Print('empty then'); i := 7; if i > 5 then"
                    " if i > 8 then Print('big') else Print('middle'); end.",
                    "else\nempty then\nmiddle\n"},
        ProgramCase{"Case",
                    "var i: Integer; c: Char; s: string; begin for i := 0 to 4 do case i of"
                    " 0: s := s + 'zero '; 1, 2: s := s + 'small '; else s := s + 'big '; end;"
                    " Print(s); c := 'b'; case c of 'a': Print('ay'); 'b', 'c': Print('bee');"
                    " end; case 7 of 1: Print('one'); else Print('other'); end; end.",
                    "zero small small big big \nbee\nother\n"},
        // A record item is a copy; an object item is the same object.
        ProgramCase{"With",
                    "type TRec = record X, Y: Integer; end; var r: TRec; c: TCounter;"
                    " begin r.X := 1; with r do begin X := 5; Y := X + 1;"
                    " Print(IntToStr(X) + IntToStr(Y)); end; Print(IntToStr(r.X));"
                    " c := TCounter.Create(1); with r, c do Value := X + 8;"
                    " Print(IntToStr(c.Value)); end.",
                    "56\n1\n9\n"},
        ProgramCase{"GotoAndLabels",
                    "label Again, Done; var i: Integer; begin i := 0; Again: i := i + 1;"
                    " if i < 3 then goto Again; goto Done; Print('skipped');"
                    " Done: Print('i=' + IntToStr(i)); end.",
                    "i=3\n"}));

// Risky(3) calls Fail, and its host error reaches the handler with 'host failure' as
// ExceptionParam. In ExitRunsFinallyBlocks, Compute(5) exits with Result 10 after its finally
// block appends 'f'. Nested runs both finally blocks of round 1 ('a1', 'b'); when exit leaves
// round 2 it runs both again ('a2', 'b'), so round 3 never starts. In ExitFromExceptBlock, P(1)
// exits from the except block and prints only 'finally'. P(2) matches no case label and prints
// 'not exited', 'finally' and 'after'.
INSTANTIATE_TEST_SUITE_P(
    Exceptions, Statements,
    ::testing::Values(
        ProgramCase{"HandlersCatchRaisedAndHostErrors",
                    "procedure Risky(N: Integer); begin if N = 2 then"
                    " RaiseException(erCustomError, 'two'); if N = 3 then Fail; end;"
                    " var i: Integer; begin for i := 1 to 3 do try Risky(i);"
                    " Print('ok ' + IntToStr(i)); except Print('caught ' + ExceptionParam);"
                    " end; end.",
                    "ok 1\ncaught two\ncaught host failure\n"},
        ProgramCase{"FinallyAndExceptInBothOrders",
                    "procedure Risky; begin RaiseException(erCustomError, 'x'); end;"
                    " begin try try Risky; finally Print('cleanup'); end; except"
                    " Print('outer ' + ExceptionParam); end; try Print('body'); except"
                    " Print('never'); finally Print('second finally'); end; try Risky;"
                    " finally Print('first'); except Print('then except'); end; end.",
                    "cleanup\nouter x\nbody\nsecond finally\nfirst\nthen except\n"},
        ProgramCase{"ExitRunsFinallyBlocks",
                    "var log: string;"
                    " function Compute(N: Integer): Integer; begin Result := 0; try"
                    " Result := N * 2; if N > 0 then exit; Result := -1; finally"
                    " log := log + 'f'; end; end;"
                    " procedure Nested; var i: Integer; begin for i := 1 to 3 do try try"
                    " if i = 2 then exit; finally log := log + 'a' + IntToStr(i); end;"
                    " finally log := log + 'b'; end; end;"
                    " begin Print(IntToStr(Compute(5)) + log); log := ''; Nested; Print(log);"
                    " end.",
                    "10f\na1ba2b\n"},
        // An exit inside an except block leaves the block's temporaries to the opReturn,
        // which runs the finally block after it.
        ProgramCase{"ExitFromExceptBlock",
                    "procedure P(N: Integer); begin try try RaiseException(erCustomError, 'e');"
                    " except case N of 1: with TCounter.Create(N) do if Value = 1 then exit;"
                    " end; Print('not exited'); end; finally Print('finally'); end;"
                    " Print('after'); end; begin P(1); P(2); end.",
                    "finally\nnot exited\nfinally\nafter\n"}));

// break and continue pop what the constructs they leave made and leave try blocks through
// their finally blocks.
INSTANTIATE_TEST_SUITE_P(
    LoopExits, Statements,
    ::testing::Values(
        ProgramCase{"ThroughTryFinally",
                    "var i: Integer; begin for i := 1 to 5 do try if i = 2 then continue;"
                    " if i = 4 then break; Print('body ' + IntToStr(i)); finally"
                    " Print('finally ' + IntToStr(i)); end; Print('i=' + IntToStr(i)); end.",
                    "body 1\nfinally 1\nfinally 2\nbody 3\nfinally 3\nfinally 4\ni=4\n"},
        ProgramCase{"ThroughWithCaseAndNestedTries",
                    "type TRec = record A: Integer; end; var k: Integer; r: TRec; begin"
                    " r.A := 1; while k < 10 do begin k := k + 1; with r do case k of"
                    " 2: continue; 3: try try break; finally Print('inner ' + IntToStr(A));"
                    " end; finally Print('outer'); end; else Print('k ' + IntToStr(k)); end;"
                    " end; Print('k=' + IntToStr(k)); end.",
                    "k 1\ninner 1\nouter\nk=3\n"},
        ProgramCase{"FromExceptBlocksInRepeat",
                    "var k: Integer; begin repeat k := k + 1; try if k mod 2 = 0 then"
                    " continue; RaiseException(erCustomError, 'odd ' + IntToStr(k)); except"
                    " Print(ExceptionParam); if k >= 3 then break; end; until k > 10;"
                    " Print('k=' + IntToStr(k)); end.",
                    "odd 1\nodd 3\nk=3\n"},
        ProgramCase{"FromFinallyAndSecondFinallyBlocks",
                    "var i: Integer; begin for i := 1 to 3 do try Print('try'); finally"
                    " if i = 2 then break; end; for i := 1 to 3 do try Print('body'); except"
                    " Print('never'); finally if i = 1 then continue; Print('last'); end;"
                    " Print('i=' + IntToStr(i)); end.",
                    "try\ntry\nbody\nbody\nlast\nbody\nlast\ni=4\n"},
        ProgramCase{"InnerLoopsKeepTheirOwn",
                    "var i, j: Integer; s: string; begin for i := 1 to 3 do try for j := 1 to"
                    " 3 do begin if j = 2 then break; s := s + IntToStr(i) + IntToStr(j) + ' ';"
                    " end; finally s := s + '| '; end; Print(s); end.",
                    "11 | 21 | 31 | \n"}));

// The temporary L0, holding a copy of b, sets the jump flag and is popped before the test.
// opJumpIfFlag skips the then branch, and that branch ends with an opJump over the else branch, so
// both paths leave the stack as they found it.
TEST(StatementCode, IfGoesThroughTheJumpFlag) {
    EXPECT_EQ(mainCode("var b: Boolean; x: Integer; begin if b then x := 1 else x := 2; end."),
              "opPushType T19\n"
              "opAssign L0, G1\n"
              "opSetFlag L0, 1\n"
              "opPop\n"
              "opJumpIfFlag -> 0031\n"
              "opAssign G2, T11 1\n"
              "opJump -> 0040\n"
              "opAssign G2, T11 2\n"
              "opReturn\n");
}

// L0 holds the loop condition, L1 the case value i and L2 the comparison result. The break's
// opPopPopJump removes L1 and L2 in the same instruction that leaves the loop. The normal path
// instead pops them with the two opPop instructions before jumping back to 0005.
TEST(StatementCode, BreakOutOfCasePopsItsTemporaries) {
    // One case level: the two temporaries go with the jump itself.
    EXPECT_EQ(mainCode("var i: Integer; begin while True do case i of 1: break; end; end."),
              "opPushType T19\n"
              "opAssign L0, T19 1\n"
              "opJumpIfFalse -> 0060, L0\n"
              "opPushType T11\n"
              "opAssign L1, G1\n"
              "opPushType T19\n"
              "opCompare 5, L2, T11 1, L1\n"
              "opJumpIfFalse -> 0059, L2\n"
              "opPopPopJump -> 0060\n"
              "opJump -> 0059\n"
              "opPop\n"
              "opPop\n"
              "opJump -> 0005\n"
              "opPop\n"
              "opReturn\n");
    // Two levels: the extra temporaries are popped first.
    const std::string nested = mainCode(
        "var i: Integer; begin while True do case i of 1: case i of 1: break; end;"
        " end; end.");
    // Only the presence of this sequence is checked, not the offsets, so the search holds however
    // long the nested code is.
    EXPECT_NE(nested.find("opPop\nopPop\nopPopPopJump"), std::string::npos) << nested;
}

// The break does not jump out of the try directly. It stores 1 in the selector L1, the handlers
// are popped and the empty finally code runs; only the selector test after it decides between
// going round the loop again and leaving it.
TEST(StatementCode, BreakOutOfTryGoesThroughItsSelector) {
    EXPECT_EQ(mainCode("begin while True do try break; finally end; end."),
              "opPushType T19\n"
              "opAssign L0, T19 1\n"
              "opJumpIfFalse -> 0058, L0\n"
              "opPushType T20\n"  // the selector
              "opPushHandler -> 0041, -, -, -> 0043\n"
              "opAssign L1, T20 1\n"
              "opPopHandler 0\n"
              "opPopHandler 0\n"
              "opPopHandler 1\n"
              "opJumpIfFalse -> 0052, L1\n"  // at the end: nothing left the block
              "opPopJump -> 0058\n"          // a break: the selector goes, then the jump
              "opPop\n"
              "opJump -> 0005\n"
              "opPop\n"
              "opReturn\n");
}

// Line records are offered where statements start, at until, before a while loop's jump back
// and at the end of the body; try, break, labels and compound statements get none.
TEST(StatementDebugInformation, LineRecordsMarkTheStatements) {
    PascalCompiler compiler;
    std::vector<std::size_t> rows;
    // The callback keeps only the row of each offered record, in the order the compiler offers
    // them, and returns true for every record.
    compiler.setOnLineRecord([&](const std::string&, const SourcePosition& at) {
        rows.push_back(at.row);
        return true;
    });
    // Traced rows: 3 for i := 1, 4 for the if, 5 for its then statement, 6 for the while, then 7
    // for i := i + 1 and 7 again at the end of the body (the break gets none). On row 8, the try
    // and the label get none, while the repeat, the exit and the until each give 8. Row 10 is the
    // end of the main body.
    ASSERT_TRUE(
        compiler.compileScript("label L; var i: Integer;\n"
                               "begin\n"
                               "  i := 1;\n"
                               "  if i > 0 then\n"
                               "    i := 2;\n"
                               "  while i < 5 do\n"
                               "    begin i := i + 1; break end;\n"
                               "  try L: repeat exit until True;\n"
                               "  finally end;\n"
                               "end."));
    // The while loop's record sits on the ';' after its body, still on row 7.
    EXPECT_EQ(rows, (std::vector<std::size_t>{3, 4, 5, 6, 7, 7, 8, 8, 8, 10}));
}

// A source that must fail to compile, with the full text of the last message it produces.
struct MessageCase {
    const char* name;
    const char* source;
    const char* message;
};

// Lets gtest show a failing case by its name instead of printing the struct's bytes.
void PrintTo(const MessageCase& faulty, std::ostream* out) {
    *out << faulty.name;
}

class FaultyStatements : public ::testing::TestWithParam<MessageCase> {};

TEST_P(FaultyStatements, StopWithTheirMessage) {
    const MessageCase& faulty = GetParam();
    const ScriptRun run = runScript(faulty.source);
    EXPECT_FALSE(run.compiled);
    // Only the last message is compared, so warnings or other messages may come before it; this
    // assert keeps back() from running on an empty list.
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ(run.messages.back(), faulty.message);
}

// Positions are row:column, both counted from 1, at the token where the error is found. In
// BreakOutsideLoop, column 7 is the b of break. In MissingThen, column 15 is the P of Print, where
// THEN was expected.
INSTANTIATE_TEST_SUITE_P(
    Messages, FaultyStatements,
    ::testing::Values(
        MessageCase{"ElseAfterSemicolon",
                    "var a, b: Integer; c: Boolean; begin if c then a := 1; else b := 1 end.",
                    "[Error] (1:56): Identifier expected"},
        MessageCase{"BreakOutsideLoop", "begin break; end.", "[Error] (1:7): Not in a loop"},
        MessageCase{"GotoIntoLoop",
                    "label L; var i: Integer; begin goto L; while i < 3 do begin L: i := i + 1;"
                    " end; end.",
                    "[Error] (1:79): Invalid jump"},
        MessageCase{"GotoBackIntoLoop",
                    "label L; var i: Integer; begin while i < 3 do begin L: i := i + 1; end;"
                    " goto L; end.",
                    "[Error] (1:81): Invalid jump"},
        MessageCase{"GotoOutOfTry", "label L; begin try goto L; finally end; L: end.",
                    "[Error] (1:28): Invalid jump"},
        MessageCase{"TryWithoutHandler", "begin try end; end.",
                    "[Error] (1:11): Identifier expected"},
        MessageCase{"CaseElseWithTwoStatements",
                    "var i: Integer; begin case i of 1: ; else i := 1; i := 2; end; end.",
                    "[Error] (1:51): 'END' expected"},
        MessageCase{"StringElementOfTwoCharacters", "var s: string; begin s[2] := 'xy'; end.",
                    "[Error] (1:34): Type mismatch"},
        MessageCase{"ProcedureAsValue",
                    "procedure P; begin end; var i: Integer; begin i := P; end.",
                    "[Error] (1:53): No result"},
        MessageCase{"ConstantToVarParameter",
                    "procedure P(var A: Integer); begin end; begin P(1); end.",
                    "[Error] (1:49): Variable Expected"},
        MessageCase{"DivisionByZeroInConstants", "var i: Integer; begin i := 1 div 0; end.",
                    "[Error] (1:35): Divide by Zero"},
        MessageCase{"VariableWithoutAssignment", "var i: Integer; begin i; end.",
                    "[Error] (1:24): Assignment expected"},
        MessageCase{"ConstantAsStatement", "const C = 1; begin C; end.",
                    "[Error] (1:21): Internal error (20)"},
        MessageCase{"AssignmentToConstant", "const C = 1; begin C := 2; end.",
                    "[Error] (1:20): Variable Expected"},
        MessageCase{"ReadOnlyProperty", "var c: TCounter; begin c.Total := 1; end.",
                    "[Error] (1:26): Read-only property"},
        MessageCase{"WithOnAnInteger", "var i: Integer; begin with i do ; end.",
                    "[Error] (1:28): Class type expected"},
        MessageCase{"TooManyArguments", "begin Print('a', 'b'); end.",
                    "[Error] (1:18): Invalid number of parameters"},
        MessageCase{"ArrayPropertyWithoutIndex",
                    "var c: TCounter; i: Integer; begin i := c.Items; end.",
                    "[Error] (1:48): Open Block ('[') expected"},
        MessageCase{"MissingThen", "begin if True Print('x'); end.",
                    "[Error] (1:15): 'THEN' expected"},
        MessageCase{"MissingTo", "var i: Integer; begin for i := 1 do ; end.",
                    "[Error] (1:34): 'TO' expected"},
        MessageCase{"ForOverInt64", "var i: Int64; begin for i := 1 to 2 do ; end.",
                    "[Error] (1:25): Type mismatch"},
        MessageCase{"FieldOfAnInteger", "var i: Integer; begin i.x := 1; end.",
                    "[Error] (1:24): Semicolon (';') expected"},
        MessageCase{"EnumerationsAreNotOrdered",
                    "type T = (A, B); var r: Boolean; begin r := A < B; end.",
                    "[Error] (1:50): Type mismatch"},
        MessageCase{"LabelNotPlaced", "label L; begin goto L; end.",
                    "[Error] (1:28): Label 'L' not set"}));

// The warnings do not stop compilation. An operand that fixes the result (and False, or True) gets
// a different message from one that is merely neutral (True and, or False).
TEST(StatementWarnings, ConstantBooleanOperandsAreReported) {
    const ScriptRun run = runScript(
        "var b: Boolean; begin if b and False then ; if True and b then ;"
        " if b or True then ; if b or False then ; end.");
    ASSERT_TRUE(run.compiled) << run.firstError;
    EXPECT_EQ(run.messages, (std::vector<std::string>{
                                "[Warning] (1:38): Calculation always evaluates to False",
                                "[Warning] (1:59): \"True and\" is not needed",
                                "[Warning] (1:79): Calculation always evaluates to True",
                                "[Warning] (1:100): \"or False\" is not needed",
                            }));
}

// Concatenates count copies of part; a count of 0 gives an empty string.
std::string repeated(const std::string& part, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

// Each of the six sources nests 20000 levels of one construct (if, while, try, parentheses, array
// indexing and call arguments), far past the 256-level limit. None of them is ever closed, so the
// nesting error must come before any complaint about a missing end, bracket or parenthesis.
TEST(StatementNesting, DeepNestingEndsWithAnErrorAndLongChainsCompile) {
    const std::size_t deep = 20000;
    for (const std::string& source : {
             "var x: Integer; begin " + repeated("if x = 1 then ", deep) + "x := 1; end.",
             "var x: Integer; begin " + repeated("while x = 1 do ", deep) + "x := 1; end.",
             "var x: Integer; begin " + repeated("try ", deep) + "end.",
             "var x: Integer; begin x := " + repeated("(", deep) + "1; end.",
             "var a: array of Integer; begin a[" + repeated("a[", deep) + "0; end.",
             "function F(A: Integer): Integer; begin end; begin F(" + repeated("F(", deep) +
                 "1; end.",
         }) {
        const ScriptRun run = runScript(source);
        EXPECT_FALSE(run.compiled);
        // All six sources must stop with the same first error, whichever construct they nest.
        EXPECT_EQ(run.firstError, "Nesting too deep (more than 256 levels)");
    }
    // Operator chains are not nested: a long sum compiles and runs.
    const ScriptRun sum = runScript("var x, y: Integer; begin y := 1; x := 1" +
                                    repeated(" + y", 20000) + "; Print(IntToStr(x)); end.");
    // The sum is 20000 operators long, far beyond the 256-level limit, yet it compiles.
    ASSERT_TRUE(sum.compiled) << sum.firstError;
    // x starts at 1 and each of the 20000 additions adds y = 1, so x ends at 20001.
    EXPECT_EQ(sum.output, "20001\n");
}

}  // namespace
}  // namespace tarn::script::compiler
