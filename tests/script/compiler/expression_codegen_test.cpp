// Expressions, assignments and calls compiled and run on the interpreter: what programs print,
// and the instructions of the cases whose code shape matters.
#include <gtest/gtest.h>

#include <string>

#include "codegen_fixture.h"

namespace tarn::script::compiler {
namespace {

// Holds no state of its own. The three INSTANTIATE_TEST_SUITE_P lists below all feed ProgramCase
// values into the one test defined here, so a new case is one more ProgramCase in a list.
class Expressions : public ::testing::TestWithParam<ProgramCase> {};

// The expected texts show each Print call ending its output with a line break, so a case with
// three Print calls expects three lines.
TEST_P(Expressions, PrintWhatTheyCompute) {
    expectToPrint(GetParam());
}

// The expected outputs fix the wrap-around and destination rules. 2147483647 + 1 gives
// -2147483648, and Byte 255 + 1 gives 0. The most negative Integer div -1 stays -2147483648, with
// mod 0. Both i shl 33 and 1 shl 33 give 2. With b = 200, i := b + 100 gives 300. e := i / j with
// Integers 7 and 2 gives 3, while i / 2.0 gives 3.5. b := 3 * 100 keeps 300 mod 256 = 44, and 1000
// div 3 = 333 keeps 77.
INSTANTIATE_TEST_SUITE_P(
    Operators, Expressions,
    ::testing::Values(
        ProgramCase{"IntegerArithmetic",
                    "var a, b: Integer; begin a := 17; b := 5;"
                    " Print(IntToStr(a + b) + ' ' + IntToStr(a - b) + ' ' + IntToStr(a * b) + ' ' +"
                    " IntToStr(a div b) + ' ' + IntToStr(a mod b) + ' ' + IntToStr(a / b) + ' ' +"
                    " IntToStr(a shl 2) + ' ' + IntToStr(a shr 1) + ' ' + IntToStr(a and b) + ' ' +"
                    " IntToStr(a or b) + ' ' + IntToStr(a xor b) + ' ' + IntToStr(not a)); end.",
                    "22 12 85 3 2 3 68 8 1 21 20 -18\n"},
        // The operand of "-" is a term: -a*b negates the product, -a+b adds b to -a.
        ProgramCase{"PrecedenceAndNegation",
                    "var a, b: Integer; begin a := 3; b := 4;"
                    " Print(IntToStr(-a * b) + ' ' + IntToStr(-a + b) + ' ' + IntToStr(2 + a * b) +"
                    " ' ' + IntToStr((2 + a) * b) + ' ' + IntToStr(a - b - 1)); end.",
                    "-12 1 14 20 -2\n"},
        ProgramCase{"IntegersWrapWithoutFault",
                    "var i, j: Integer; b: Byte; begin i := 2147483647; i := i + 1; b := 255;"
                    " b := b + 1; Print(IntToStr(i) + ' ' + IntToStr(b)); j := -1;"
                    " i := i div j; Print(IntToStr(i) + ' ' + IntToStr(i mod j)); i := 1;"
                    " Print(IntToStr(i shl 33) + ' ' + IntToStr(1 shl 33) + ' ' +"
                    " IntToStr(-2147483647 - 2)); end.",
                    "-2147483648 0\n-2147483648 0\n2 2 2147483647\n"},
        // A wider destination computes in place; a division keeps its operands' type.
        ProgramCase{"DestinationTypes",
                    "var b: Byte; i, j: Integer; e: Extended; begin b := 200; i := b + 100;"
                    " Print(IntToStr(i)); i := 7; j := 2; e := i / j; Print(FloatToStr(e));"
                    " e := 7 / 2; Print(FloatToStr(e)); e := i / 2.0; Print(FloatToStr(e));"
                    " i := 7 / 2; b := i * 100; Print(IntToStr(i) + ' ' + IntToStr(b));"
                    " b := 1000 div 3; Print(IntToStr(b)); end.",
                    "300\n3\n3\n3.5\n3 44\n77\n"},
        ProgramCase{"RealsAndMixedComparisons",
                    "var d: Double; s: Single; i: Integer; begin d := 1.5; d := d * 2 + 0.25;"
                    " s := d; Print(FloatToStr(d) + ' ' + FloatToStr(s)); i := 2;"
                    " if i < 2.5 then Print('lt'); if 4 > d then Print('gt');"
                    " if i + 0.5 = 2.5 then Print('eq'); end.",
                    "3.25 3.25\nlt\ngt\neq\n"},
        ProgramCase{"Int64AndCurrency",
                    "var x: Int64; c: Currency; begin x := 3000000000; x := x * 3;"
                    " Print(Int64ToStr(x)); x := -x; Print(Int64ToStr(x div 7)); c := 1.5;"
                    " c := c * 3 - 0.25; Print(FloatToStr(c)); end.",
                    "9000000000\n-1285714285\n4.25\n"},
        ProgramCase{"Strings",
                    "var s, t: string; c: Char; begin s := 'ab' + 'c'; c := 'x'; t := c + c;"
                    " s := s + t + c; Print(s); s[2] := 'Z'; Print(s + ' ' + s[1] + s[6]);"
                    " if ('abc' < 'abd') and (s <> t) and (c = 'x') then Print('compared');"
                    " Print(IntToStr(Length(s)) + Copy(s, 2, 2) + UpperCase('q')); s := nil;"
                    " Print('[' + s + ']'); end.",
                    "abcxxx\naZcxxx ax\ncompared\n6ZcQ\n[]\n"},
        ProgramCase{"BooleansAndWarningFreeLogic",
                    "var a, b: Boolean; i: Integer; begin a := True; b := not a;"
                    " if a and not b then Print('and'); if b or a then Print('or');"
                    " if a xor b then Print('xor'); i := 5; a := (i > 3) = (i < 9);"
                    " if a then Print('equal'); end.",
                    "and\nor\nxor\nequal\n"},
        ProgramCase{"OrdinalFunctions",
                    "type TColor = (Red, Green, Blue); var c: TColor; ch: Char; i: Integer;"
                    " begin c := Succ(Red); ch := Chr(66); i := Ord(ch) + Ord(c) + Ord(Blue);"
                    " Print(IntToStr(i) + ch + Chr(Ord('a') + 2)); c := Pred(Blue);"
                    " if c = Green then Print('green'); c := TColor(2); if c = Blue then"
                    " Print('cast'); i := Succ(i) + Pred(10); Print(IntToStr(i)); end.",
                    "69Bc\ngreen\ncast\n79\n"},
        ProgramCase{"Conversions",
                    "var b: Byte; i: Integer; c: Char; s: string; begin i := 300; b := Byte(i);"
                    " Print(IntToStr(b)); c := Char(72); s := Char(73); Print(c + s);"
                    " i := Integer(c) + Ord(c); Print(IntToStr(i) + IntToStr(Byte(511))); end.",
                    "44\nHI\n144255\n"},
        ProgramCase{"Sets",
                    "type TColor = (Red, Green, Blue, Yellow); TColors = set of TColor;"
                    " var s, t: TColors; c: TColor; l: set of Char; begin s := [Red, Blue];"
                    " t := s + [Green]; t := t - [Red]; c := Green;"
                    " if c in t then Print('in'); if not (Red in t) then Print('out');"
                    " if s * t = [Blue] then Print('both'); if [Blue] <= t then Print('sub');"
                    " l := ['a', 'e']; if 'e' in l then Print('vowel'); c := Yellow;"
                    " if not (c in [Red, Blue]) then Print('constructed'); end.",
                    "in\nout\nboth\nsub\nvowel\nconstructed\n"},
        ProgramCase{"Variants",
                    "var v, w: Variant; i: Integer; begin v := 5; v := v + 10; i := v;"
                    " Print(IntToStr(i)); w := 'x'; w := w + 'y'; Print(w); if v > 3 then"
                    " Print('bigger'); end.",
                    "15\nxy\nbigger\n"}));

// q := p copies the record, so q.X := 9 leaves p.X * p.Y = 12, and l.B.X + l.A.Y = 9 + 7 = 16. The
// grid holds i * 10 + j, so g[1][2] + g[0][1] + g[0][1] = 12 + 1 + 1 = 14. With bounds 3..5, a[3]
// + a[4] + a[5] = 9 + 17 + 25 = 51. Chr(65 + i) names the items A, B, C, and their counts 1 + 2 +
// 3 give 6.
INSTANTIATE_TEST_SUITE_P(
    Data, Expressions,
    ::testing::Values(
        ProgramCase{"Records",
                    "type TPoint = record X, Y: Integer; end; TLine = record A, B: TPoint; end;"
                    " var p, q: TPoint; l: TLine; begin p.X := 3; p.Y := 4; q := p; q.X := 9;"
                    " l.B := q; l.A.Y := 7; Print(IntToStr(p.X * p.Y) + ' ' + IntToStr(q.X) +"
                    " ' ' + IntToStr(l.B.X + l.A.Y)); end.",
                    "12 9 16\n"},
        ProgramCase{"DynamicArrays",
                    "type TGrid = array of array of Integer; var g: TGrid; a: array of string;"
                    " i, j: Integer; begin SetArrayLength(g, 2); for i := 0 to 1 do begin"
                    " SetArrayLength(g[i], 3); for j := 0 to 2 do g[i][j] := i * 10 + j; end;"
                    " i := 1; j := 2; Print(IntToStr(g[i][j] + g[0][1] + g[i - 1][j - 1]));"
                    " a := ['x', 'y', 'z']; Print(a[2] + a[i] + IntToStr(GetArrayLength(a)));"
                    " a[i + 1] := 'w'; Print(a[2]); end.",
                    "14\nzy3\nw\n"},
        ProgramCase{"StaticArraysWithLowBounds",
                    "var a: array[3..5] of Integer; m: array[1..2] of array[1..2] of string;"
                    " i: Integer; begin for i := 3 to 5 do a[i] := i * i; a[4] := a[4] + 1;"
                    " m[2][1] := 'r'; i := 2; m[i][i] := 's'; Print(IntToStr(a[3] + a[4] + a[5])"
                    " + m[2][1] + m[i][2]); end.",
                    "51rs\n"},
        ProgramCase{"ArraysOfRecords",
                    "type TItem = record Name: string; Count: Integer; end; var items: array of"
                    " TItem; i, total: Integer; begin SetArrayLength(items, 3); for i := 0 to 2"
                    " do begin items[i].Name := Chr(65 + i); items[i].Count := i + 1; end;"
                    " total := 0; for i := 0 to 2 do total := total + items[i].Count;"
                    " Print(items[1].Name + items[2].Name + IntToStr(total)); end.",
                    "BC6\n"}));

// Fib(15) = 610, and Swap turns x, y = 1, 2 into 21; Twice(Twice(2) + 1) = 10. Grow resizes a
// while a[0] waits for its result, yet 5 lands in it. AddG(2) reads g = 1 and returns 3, and
// adding g gives 4. 'hello' becomes 'hlo' after Delete and 'hXYlo' after Insert. Sum 10 + Pos 4 +
// SizeOf 4 = 18, Round(2.5) = 2 and Trunc(-1.7) = -1. Procedural calls give 5 + 16 + 2 = 23, and
// two calls of Bump make 25.
INSTANTIATE_TEST_SUITE_P(
    Calls, Expressions,
    ::testing::Values(
        ProgramCase{"FunctionsProceduresAndReferences",
                    "var x, y: Integer; s: string;"
                    " function Fib(N: Integer): Integer; begin if N < 2 then Result := N"
                    " else Result := Fib(N - 1) + Fib(N - 2); end;"
                    " procedure Swap(var A, B: Integer); var T: Integer; begin T := A; A := B;"
                    " B := T; end;"
                    " procedure Fill(out S: string; const Part: string); begin S := Part + Part;"
                    " end;"
                    " function Twice(A: Integer): Integer; begin Result := A * 2; end;"
                    " begin x := 1; y := 2; Swap(x, y); Fill(s, 'ab'); Twice(3);"
                    " Print(IntToStr(Fib(15)) + ' ' + IntToStr(x) + IntToStr(y) + ' ' + s + ' ' +"
                    " IntToStr(Twice(Twice(x) + 1))); end.",
                    "610 21 abab 10\n"},
        ProgramCase{"ResultSlotIsTheDestination",
                    "var a: array of Integer; g: Integer;"
                    " function Grow: Integer; begin SetArrayLength(a, 1000); Result := 5; end;"
                    " function AddG(N: Integer): Integer; begin Result := N + g; end;"
                    " begin SetArrayLength(a, 1); a[0] := Grow; g := 1; g := AddG(2) + g;"
                    " Print(IntToStr(a[0]) + ' ' + IntToStr(g)); end.",
                    "5 4\n"},
        ProgramCase{
            "OpenArraysAndBuiltins",
            "var s: string; i: Integer;"
            " function Sum(const Values: array of Integer): Integer; var K: Integer;"
            " begin Result := 0; for K := 0 to GetArrayLength(Values) - 1 do"
            " Result := Result + Values[K]; end;"
            " begin s := 'hello'; Delete(s, 2, 2); Insert('XY', s, 2);"
            " i := Sum([1, 2, 3, 4]) + Pos('l', s) + SizeOf(i);"
            " Print(s + ' ' + IntToStr(i) + ' ' + IntToStr(Round(2.5)) + IntToStr(Trunc(-1.7)));"
            " end.",
            "hXYlo 18 2-1\n"},
        ProgramCase{"ProceduralValues",
                    "type TOp = function(A, B: Integer): Integer; TProc = procedure;"
                    " var op: TOp; p: TProc; total: Integer;"
                    " function Add(A, B: Integer): Integer; begin Result := A + B; end;"
                    " function Mul(A, B: Integer): Integer; begin Result := A * B; end;"
                    " procedure Bump; begin total := total + 1; end;"
                    " function Apply(F: TOp; X: Integer): Integer; begin Result := F(X, X); end;"
                    " begin op := @Add; total := op(2, 3); op := @Mul;"
                    " total := total + Apply(op, 4) + Apply(@Add, 1); p := @Bump; p^; p();"
                    " Print(IntToStr(total)); if op <> nil then Print('set'); p := nil;"
                    " if p = nil then Print('cleared'); end.",
                    "25\nset\ncleared\n"},
        ProgramCase{"HostClasses",
                    "var c, d: TCounter; i: Integer; begin c := TCounter.Create(5); c.Add(2);"
                    " Print(IntToStr(c.Value)); c.Value := 10; c[1] := 4; c.Items[2] := 1;"
                    " i := c[1] + c.Total + c.Items[2]; Print(IntToStr(i)); with c do"
                    " Value := Add(1) + Items[1]; Print(IntToStr(c.Value)); d := c;"
                    " if Assigned(d) and (d = c) then Print('same'); d := nil;"
                    " if not Assigned(d) then Print('none'); end.",
                    "7\n105\n15\nsame\nnone\n"},
        ProgramCase{"ClassChecksAndCasts",
                    "var c, d: TCounter; begin c := TCounter.Create(3); if c is TCounter then"
                    " Print('is'); d := c as TCounter; d := TCounter(c);"
                    " Print(IntToStr(TCounter.Create(2).Add(1) + d.Value)); end.",
                    "is\n6\n"},
        ProgramCase{"RecordsFromFunctions",
                    "type TPoint = record X, Y: Integer; end; var p: TPoint;"
                    " function Make(A: Integer): TPoint; begin Result.X := A; Result.Y := A * 2;"
                    " end; begin p := Make(3); Print(IntToStr(p.Y + Make(5).X)); end.",
                    "11\n"},
        // Reading a notification variable asks the host for it by name; writing hands the
        // value, as a Variant, to the host.
        ProgramCase{"NotificationVariables",
                    "var s: string; begin Note := 'x'; Note := 42; s := Note; Print(s); end.",
                    "Note := x\nNote := 42\nread Note\n"}));

// In these listings the variables get G1 onward in declaration order: a is G1, i G2, j G3, x G4.
// The pointer L0 lives between opPushType and opPop. In the second program i + 1 is copied into L0
// and the constant added there, and only L0 indexes G1.
TEST(ExpressionCode, ArrayOfArraysUsesOnePointerWalk) {
    // The pointer reaches a[i] in one step; the last index goes through it.
    EXPECT_EQ(mainCode("var a: array of array of Integer; i, j, x: Integer;"
                       " begin x := a[i][j]; end."),
              "opPushType T0\n"
              "opSetPointer L0, G1[G2]\n"
              "opAssign G4, L0[G3]\n"
              "opPop\n"
              "opReturn\n");
    // An index that is no plain small integer variable is computed into a tcU32 first.
    EXPECT_EQ(mainCode("var a: array of Integer; i, x: Integer; begin x := a[i + 1]; end."),
              "opPushType T10\n"
              "opAssign L0, G2\n"
              "opCalc 0, L0, T11 1\n"
              "opAssign G3, G1[L0]\n"
              "opPop\n"
              "opReturn\n");
}

// x := x emits no instruction at all, and x := x + 1 adds the constant straight into G1, with no
// temporary.
TEST(ExpressionCode, OperationsComputeInTheirDestination) {
    // In x := y * 2 - x the destination is also an operand. So y is copied into the pushed
    // temporary L0, multiplied there, and has G1 subtracted. Computing in G1 itself would
    // overwrite x before it is subtracted. L0 is then copied into G1 and popped.
    EXPECT_EQ(mainCode("var x, y: Integer; begin x := x; x := x + 1; x := y * 2 - x; end."),
              "opCalc 0, G1, T11 1\n"
              "opPushType T11\n"
              "opAssign L0, G2\n"
              "opCalc 2, L0, T11 2\n"
              "opCalc 1, L0, G1\n"
              "opAssign G1, L0\n"
              "opPop\n"
              "opReturn\n");
    // A comparison writes its 0 or 1 straight into a Boolean.
    EXPECT_EQ(mainCode("var b: Boolean; x: Integer; begin b := x < 5; end."),
              "opCompare 3, G1, G2, T11 5\n"
              "opReturn\n");
}

// The parameters are by value, var, and by value of a different type. This shows which arguments
// need a temporary and which go on as they are.
TEST(ExpressionCode, ArgumentsOfTheirParameterTypeArePushedDirectly) {
    // Arguments are pushed last parameter first. C gets a pushed Extended slot into which the
    // Integer x is assigned, B gets x itself through opPushVar, and A's constant 1 is pushed as
    // is. Each of the three pushes is popped after the call.
    EXPECT_EQ(mainCode("var x: Integer; procedure P(A: Integer; var B: Integer; C: Extended);"
                       " begin end; begin P(1, x, x); end."),
              "opPushType T5\n"
              "opAssign L0, G1\n"
              "opPushVar G1\n"
              "opPush T11 1\n"
              "opCall #1 P\n"
              "opPop\n"
              "opPop\n"
              "opPop\n"
              "opReturn\n");
}

// v.Visible := True is one IDispatchInvoke call, its one argument the value written.
TEST(ExpressionCode, LateBoundAssignmentIsOneInvokeCall) {
    // The listing is searched for pieces rather than matched whole, so the test fixes only the
    // call and the values pushed for it.
    const std::string code = mainCode("var v: Variant; begin v.Visible := True; end.");
    EXPECT_NE(code.find("opCall #"), std::string::npos) << code;
    EXPECT_NE(code.find("opPush T19 1"), std::string::npos) << code;  // PropertySet True
    // The member name is pushed as a string constant with the case written in the source.
    EXPECT_NE(code.find("opPush T9 'Visible'"), std::string::npos) << code;
    EXPECT_EQ(code.find("opCall", code.find("opCall") + 1), code.rfind("opCall")) << code;
}

}  // namespace
}  // namespace tarn::script::compiler
