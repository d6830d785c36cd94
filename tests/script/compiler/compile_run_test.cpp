// The compile run around the declarations: nesting limits, units compiled from the uses event,
// external declarations and the procedure table.
#include <gtest/gtest.h>

#include <string>

#include "compiler_fixture.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/scope_end_checks.h"

namespace tarn::script::compiler {
namespace {

// Concatenates `count` copies of `part`, so a count of zero gives an empty string; it builds
// sources nested far deeper than anyone would type by hand.
std::string repeated(const std::string& part, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

// Each source nests one construct 100000 levels deep: parentheses, unary minus, `not`, `array of`,
// records and compound statements. Even for `array of`, the error reported at this depth is the
// general 256-level one, not the 64-level type bound checked below.
TEST(CompileRun, EndsDeepNestingWithAnError) {
    const std::size_t deep = 100000;
    for (const std::string& source : {
             "const c = " + repeated("(", deep) + "1" + repeated(")", deep) + "; begin end.",
             "const c = " + repeated("-", deep) + "1; begin end.",
             "const c = " + repeated("not ", deep) + "1; begin end.",
             "type T = " + repeated("array of ", deep) + "Byte; begin end.",
             "type T = " + repeated("record a: ", deep) + "Byte;" + repeated("end;", deep) +
                 " begin end.",
             "begin " + repeated("begin ", deep) + repeated("end ", deep) + "end.",
         }) {
        // `compile` makes a fresh compiler for every source, so a failed run cannot leave state
        // behind for the next source.
        const CompileOutcome outcome = compile(source);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.firstError, "Nesting too deep (more than 256 levels)");
    }
}

TEST(CompileRun, BoundsTheNestingOfTypes) {
    // Sixty-four levels of `array of` are the most accepted; at 65 the type bound stops the
    // compile, far below the general 256 levels.
    EXPECT_TRUE(compile("type T = " + repeated("array of ", 64) + "Byte; begin end.").succeeded);
    EXPECT_EQ(compile("type T = " + repeated("array of ", 65) + "Byte; begin end.").firstError,
              "Type nesting too deep (more than 64 levels)");
    // Nesting across declarations counts too: each type contains the one before.
    std::string chain = "type T0 = Byte;";
    // T1 to T70 each hold a record whose field has the type before it, so although each
    // declaration's text nests only one record, the chain of 70 passes the 64-level type bound.
    for (int i = 1; i <= 70; ++i)
        chain += " T" + std::to_string(i) + " = record a: T" + std::to_string(i - 1) + "; end;";
    EXPECT_EQ(compile(chain + " begin end.").firstError,
              "Type nesting too deep (more than 64 levels)");
}

// The event receives the unit name in upper case and answers with the result of compiling a unit
// text on the same running compiler. SHAPES itself uses Colors, so COLORS is compiled inside the
// compile of SHAPES.
TEST(CompileRun, CompilesUnitTextsFromTheUsesEvent) {
    PascalCompiler compiler;
    compiler.setOnUses([](PascalCompiler& running, const std::string& unit) {
        // SYSTEM is answered with true and no text at all.
        if (unit == "SYSTEM") return true;
        if (unit == "SHAPES")
            return running.compileScript(
                "unit Shapes; interface uses Colors; type TShape = record c: TColor; end; "
                "procedure Draw(s: TShape); implementation procedure Draw(s: TShape); "
                "begin end; end.");
        if (unit == "COLORS")
            return running.compileScript("unit Colors; type TColor = Integer; end.");
        // Every other name, here BROKEN, gets a unit whose variable names an unknown type, so
        // using it must fail.
        return running.compileScript("unit Broken; interface var x: Nope; end.");
    });
    std::vector<std::string> units;
    // Runs at the end of the run while the tables still exist, and records the unit of every
    // numbered type named TSHAPE.
    compiler.setOnRunFinished([&](PascalCompiler& running) {
        for (const auto& type : running.tables()->types.numbered())
            if (type->name.upper == "TSHAPE") units.push_back(type->unit);
    });
    EXPECT_TRUE(compiler.compileScript("program P; uses Shapes; var s: TShape; begin end."));
    // Exactly one TShape exists, and its unit is recorded as written in the unit text ("Shapes"),
    // not as the upper-case name the event received.
    EXPECT_EQ(units, std::vector<std::string>{"Shapes"});

    EXPECT_FALSE(compiler.compileScript("uses Broken; begin end."));
    // The unit's own error comes first and carries the unit as its module; the error at the uses
    // clause of the program follows it. The count is 2 because messages start afresh with each
    // compileScript call.
    ASSERT_EQ(compiler.messageCount(), 2u);
    EXPECT_EQ(compiler.message(0).shortText(), "Unknown type 'Nope'");
    EXPECT_EQ(compiler.message(0).module, "Broken");
    EXPECT_EQ(compiler.message(1).shortText(), "Unit 'Broken' not found or contains errors");

    // A unit text may neither be a program nor have a main block.
    compiler.setOnUses([](PascalCompiler& running, const std::string& unit) {
        // `||` returns true for SYSTEM before any text is compiled; every other name gets a
        // program text, which a unit compile rejects.
        return unit == "SYSTEM" || running.compileScript("program X; begin end.");
    });
    EXPECT_FALSE(compiler.compileScript("uses X; begin end."));
    EXPECT_EQ(compiler.message(0).shortText(), "program is not allowed at this position");
}

// Each unit uses the next name (U1, U2, and so on), so unit compiles nest without end unless the
// run bounds them.
TEST(CompileRun, BoundsUnitsCompiledFromUnits) {
    PascalCompiler compiler;
    int depth = 0;
    compiler.setOnUses([&](PascalCompiler& running, const std::string& unit) {
        if (unit == "SYSTEM") return true;
        ++depth;
        // Every text declares itself as unit U; only the name in its uses clause changes, and that
        // name is what drives the next event call.
        return running.compileScript("unit U; interface uses U" + std::to_string(depth) + "; end.");
    });
    EXPECT_FALSE(compiler.compileScript("uses U0; begin end."));
    EXPECT_EQ(compiler.message(0).shortText(), "Nesting too deep (more than 256 levels)");
    // The event ran 257 times before the bound stopped the chain, one past the 256 levels named in
    // the message.
    EXPECT_EQ(depth, 257);
}

// The host receives the parameters, the name in upper case and the string after `external`.
// Returning nullptr rejects the declaration; a returned RegProc is stored in the procedure table
// as an external entry.
TEST(CompileRun, HandsExternalDeclarationsToTheHost) {
    PascalCompiler compiler;
    std::string seen;
    compiler.setOnExternalDeclaration([&](PascalCompiler&, const ParametersDecl& parameters,
                                          const std::string& upperName,
                                          const std::string& text) -> std::unique_ptr<RegProc> {
        seen = upperName + " " + text + " " + std::to_string(parameters.parameters.size());
        // Only texts containing '@' are accepted here, which lets the cases below reach the
        // rejected path.
        if (text.find('@') == std::string::npos) return nullptr;
        auto routine = std::make_unique<RegProc>();
        routine->name = EntityName(upperName);
        routine->exportName = false;
        routine->parameters = parameters;
        // The "dll:" prefix makes the dump show the host's own routine, not the bare text from the
        // script.
        routine->importDeclaration = "dll:" + text;
        return routine;
    });
    std::vector<std::string> table;
    compiler.setOnRunFinished([&](PascalCompiler& running) {
        ProcedureTable& procedures = running.tables()->procedures;
        for (std::size_t i = 0; i < procedures.size(); ++i) {
            Procedure& entry = procedures.at(i);
            // An entry is either internal and shown by its name, or external and shown by its
            // routine's import declaration.
            table.push_back(entry.asInternal() ? entry.asInternal()->name.upper
                                               : entry.asExternal()->routine->importDeclaration);
        }
    });
    EXPECT_TRUE(compiler.compileScript(
        "procedure A; begin end; function Beep(a, b: Integer): Byte; external 'Beep@k.dll'; "
        "procedure C; forward; procedure C; begin end; begin end."));
    EXPECT_EQ(seen, "BEEP Beep@k.dll 2");
    // !MAIN holds index 0, and the others follow in declaration order. The forward heading of C
    // and its body share one entry.
    EXPECT_EQ(table, (std::vector<std::string>{"!MAIN", "A", "dll:Beep@k.dll", "C"}));

    EXPECT_FALSE(compiler.compileScript("procedure Q; external 'don''t'; begin end."));
    // The doubled quote reaches the host as a single one; the text has no '@', so the host rejects
    // it. A procedure without a parameter list hands over zero parameters.
    EXPECT_EQ(seen, "Q don't 0");
    EXPECT_FALSE(compiler.compileScript("procedure Q; external ''; begin end."));
    ASSERT_EQ(compiler.messageCount(), 1u);
    // The message is placed at column 27, where `begin` starts after `external '';`, and its short
    // text is empty.
    EXPECT_EQ(compiler.message(0).fullText(), "[Error] (1:27): ");
    // An external name is taken like any procedure's.
    EXPECT_FALSE(
        compiler.compileScript("procedure Q; external 'q@x'; procedure Q; begin end; begin end."));
    // An accepted external declaration takes the name Q, so the later body named Q is a duplicate.
    EXPECT_EQ(compiler.message(0).shortText(), "Duplicate identifier 'Q'");
}

// Types are numbered only when a variable or parameter reaches them, so TUnused gets no number.
// Entries before index 21 are left out of the list.
TEST(CompileRun, NumbersTypesWhenScriptsUseThem) {
    std::vector<std::string> numbered;
    const CompileOutcome outcome = compile(
        "type TUnused = record a: Currency; end; "
        "TColor = (Red, Green); TRec = record a: array of Single; b: set of TColor; end; "
        "TList = array of TRec; "
        "var list: TList; other: array of TRec; "
        "function F(p: TRec): Boolean; begin end; begin end.",
        [&](SymbolTables& tables) {
            for (std::size_t i = 21; i < tables.types.numbered().size(); ++i) {
                const Type& type = *tables.types.numbered()[i];
                // Anonymous types have no written name and are listed by the name of their type
                // code instead.
                numbered.push_back(type.name.written.empty() ? compilerTypeCodeName(type.code())
                                                             : type.name.written);
            }
        });
    // On failure, `<< firstError` prints the error text beside the assertion.
    EXPECT_TRUE(outcome.succeeded) << outcome.firstError;
    // Components come first; the anonymous "array of TRec" shares TList, so it needs no number.
    EXPECT_EQ(numbered, (std::vector<std::string>{"tcArray", "TColor", "tcSet", "TRec", "TList"}));
}

// Two separate `array of Integer` declarations must resolve to one Type object, and `array of
// Variant` to the existing TVariantArray.
TEST(CompileRun, SharesAnonymousDynamicArraysOfNumberedElements) {
    std::size_t arrays = 0;
    compile("var a: array of Integer; b: array of Integer; c: array of Variant; begin end.",
            [&](SymbolTables& tables) {
                // The comparison adds 1 for each type whose code is tcArray, counted over the
                // whole table.
                for (std::size_t i = 0; i < tables.types.size(); ++i)
                    arrays += tables.types.at(i).code() == tcArray;
                EXPECT_EQ(tables.findGlobal(NameKey("a"))->type,
                          tables.findGlobal(NameKey("b"))->type);
                EXPECT_EQ(tables.findGlobal(NameKey("c"))->type,
                          tables.types.find(NameKey("TVariantArray")));
            });
    // TVariantArray, !OPENARRAYOFVARIANT and the one array of Integer.
    EXPECT_EQ(arrays, 3u);
}

TEST(CompileRun, PatchesGotosWithTheirLabelDistances) {
    InternalProcedure procedure(EntityName("P"));
    // Twelve zero bytes hold two 4-byte goto operands and four more bytes that no goto uses.
    procedure.code = std::string(12, '\0');
    procedure.labels.push_back({EntityName("Back"), 0});
    procedure.labels.push_back({EntityName("Ahead"), 12});
    // The expected bytes show that each fixup's first number is the offset just after its 4-byte
    // operand and its second is a label index. For {8, 0}: label Back at 0 minus 8 gives -8, which
    // is written to bytes 4 to 7. For {4, 1}: label Ahead at 12 minus 4 gives 8, which is written
    // to bytes 0 to 3.
    procedure.gotoFixups = {{8, 0}, {4, 1}};
    resolveLabels(procedure, {});
    // The distances are stored little-endian, so -8 appears as F8 FF FF FF.
    EXPECT_EQ(procedure.code, std::string("\x08\0\0\0\xF8\xFF\xFF\xFF", 8) + std::string(4, '\0'));
}

}  // namespace
}  // namespace tarn::script::compiler
