// Directives, conditional regions, include files and the mapping of positions back to them.
#include "script/compiler/preprocessor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "script/compiler/pascal_compiler.h"

namespace tarn::script::compiler {
namespace {

// As many spaces as the text has bytes: what a directive or an excluded region becomes.
std::string blank(const std::string& text) {
    // Keeping the byte count lets the expanded text keep every later offset. For example,
    // blank("{$ELSE}") is seven spaces, so text after it stays where it stood in the source and
    // positions map back without shifting.
    return std::string(text.size(), ' ');
}

// A preprocessor whose include files come from a table of names and texts.
struct Files {
    // Keyed by the name exactly as the include directive requests it. A name not in the table
    // makes the loader return false, which the preprocessor reports as "Unable to find file".
    std::map<std::string, std::string> texts;
    // (including file, requested name) of every load.
    std::vector<std::pair<std::string, std::string>> loads;

    // The loader lambda captures this, so the Files object must outlive the returned PreProcessor.
    // The load is recorded before the lookup, so requests that fail show up in loads as well.
    PreProcessor preprocessor(const std::string& mainName, const std::string& mainText) {
        PreProcessor result;
        result.setMainFileName(mainName);
        result.setMainFileText(mainText);
        result.setOnLoadIncludeFile([this](PreProcessor&, const std::string& includingFile,
                                           std::string& fileName, std::string& text) {
            loads.emplace_back(includingFile, fileName);
            const auto found = texts.find(fileName);
            if (found == texts.end()) return false;
            text = found->second;
            return true;
        });
        return result;
    }
};

// The main file name and the name passed to expandSource match, so the main text is served without
// any loader. The host symbols are added to the predefined ones, which hold anyway.
std::string expand(const std::string& source, std::vector<std::string> defines = {}) {
    PreProcessor preprocessor;
    preprocessor.setMainFileName("main.ps");
    preprocessor.setMainFileText(source);
    preprocessor.setDefinedSymbols(std::move(defines));
    return preprocessor.expandSource("main.ps");
}

// Only a PreProcessorException is caught, so any other exception still fails the test. "(no
// failure)" matches none of the expected messages, so a missing failure shows as a mismatch.
std::string failureOf(PreProcessor& preprocessor, const std::string& mainName) {
    try {
        preprocessor.expandSource(mainName);
    } catch (const PreProcessorException& error) {
        return error.what();
    }
    return "(no failure)";
}

// No loader is set here, so a source that includes a file fails to find it.
std::string failureOf(const std::string& source) {
    PreProcessor preprocessor;
    preprocessor.setMainFileName("main.ps");
    preprocessor.setMainFileText(source);
    return failureOf(preprocessor, "main.ps");
}

// Apart from the NUL case, each expected text has the source's length. Directives and excluded
// text turn into spaces byte for byte, while kept text is copied.
TEST(PreProcessor, ExpandsDirectivesAndConditionalRegions) {
    const struct {
        std::string source;
        std::vector<std::string> defines;
        std::string expanded;
    } cases[] = {
        {"program P;\r\nbegin end.", {}, "program P;\r\nbegin end."},
        {"{$DEFINE X}{$IFDEF X}a{$ELSE}b{$ENDIF}",
         {},
         blank("{$DEFINE X}{$IFDEF X}") + "a" + blank("{$ELSE}b{$ENDIF}")},
        {"{$IFDEF X}a{$ELSE}b{$ENDIF}", {}, blank("{$IFDEF X}a{$ELSE}") + "b" + blank("{$ENDIF}")},
        {"{$IFNDEF X}a{$ENDIF}", {}, blank("{$IFNDEF X}") + "a" + blank("{$ENDIF}")},
        // The predefined symbols hold without any defined by the host.
        {"{$IFDEF WIN32}w{$ENDIF}{$IFDEF mswindows}m{$ENDIF}{$IFDEF CPU386}c{$ENDIF}"
         "{$IFDEF VER22}v{$ENDIF}",
         {},
         blank("{$IFDEF WIN32}") + "w" + blank("{$ENDIF}{$IFDEF mswindows}") + "m" +
             blank("{$ENDIF}{$IFDEF CPU386}") + "c" + blank("{$ENDIF}{$IFDEF VER22}") + "v" +
             blank("{$ENDIF}")},
        // Host symbols and directive parameters compare in upper case.
        {"{$IFDEF Debug}d{$ENDIF}", {"debug"}, blank("{$IFDEF Debug}") + "d" + blank("{$ENDIF}")},
        {"{$UNDEF win32}{$IFDEF WIN32}w{$ENDIF}",
         {},
         blank("{$UNDEF win32}{$IFDEF WIN32}w{$ENDIF}")},
        // An inner region of an excluded one stays excluded, also in its ELSE branch.
        {"{$IFDEF A}{$IFDEF WIN32}x{$ENDIF}{$ENDIF}",
         {},
         blank("{$IFDEF A}{$IFDEF WIN32}x{$ENDIF}{$ENDIF}")},
        {"{$IFDEF A}{$IFDEF B}x{$ELSE}y{$ENDIF}{$ENDIF}",
         {},
         blank("{$IFDEF A}{$IFDEF B}x{$ELSE}y{$ENDIF}{$ENDIF}")},
        // Directives of excluded regions other than the conditions do nothing there.
        {"{$IFDEF A}{$DEFINE B}{$DEFINE C D}{$I none.inc}{$ENDIF}{$IFDEF B}b{$ENDIF}",
         {},
         blank("{$IFDEF A}{$DEFINE B}{$DEFINE C D}{$I none.inc}{$ENDIF}{$IFDEF B}b{$ENDIF}")},
        // Trailing spaces end no parameter; ENDIF ignores its parameter.
        {"{$IFDEF A   }a{$ENDIF extra}",
         {"A"},
         blank("{$IFDEF A   }") + "a" + blank("{$ENDIF extra}")},
        // Line breaks of excluded regions become spaces too.
        {"{$IFDEF A}\r\nx\ny\r{$ENDIF}z", {}, blank("{$IFDEF A}\r\nx\ny\r{$ENDIF}") + "z"},
        // Strings, other comments and (*$ *) are text, whatever they hold.
        {"s := '{$IFDEF A}''{$R}'; (*$IFDEF A*) // {$R x}\n{ {$R }",
         {},
         "s := '{$IFDEF A}''{$R}'; (*$IFDEF A*) // {$R x}\n{ {$R }"},
        {"(*)a/b(c(* {$R} *)", {}, "(*)a/b(c(* {$R} *)"},
        // The text ends at a NUL byte.
        {std::string("ab\0{$R}", 7), {}, "ab"},
    };
    // Streaming the source names the failing case in the output.
    for (const auto& c : cases)
        EXPECT_EQ(expand(c.source, c.defines), c.expanded) << c.source;
}

// Positions are the directive's opening brace as row:column, both counted from 1. A \r\n, a lone
// \r and a lone \n each end a row, also inside a string literal, so "'\n'{$ENDIF}" reports 2:2.
// Parameter counts are checked, and unknown directives reported, even inside an excluded region.
// "Define not closed" carries no position since it is found only at the end of the text.
TEST(PreProcessor, ReportsMisplacedAndUnknownDirectivesWhereTheyStand) {
    const struct {
        std::string source;
        std::string message;
    } cases[] = {
        {"{$DEFINE A B}", "Too many parameters at 1:1"},
        {"x\r\n  {$UNDEF A B}", "Too many parameters at 2:3"},
        {"x\r{$IFDEF A B}{$ENDIF}", "Too many parameters at 2:1"},
        {"{$IFDEF A}{$IFNDEF A B}{$ENDIF}{$ENDIF}", "Too many parameters at 1:11"},
        {"{$IFDEF A}{$ELSE B}{$ENDIF}", "Too many parameters at 1:11"},
        {"'\n'{$ENDIF}", "No IFDEF for ENDIF at 2:2"},
        {"{$ELSE}", "No IFDEF for ELSE at 1:1"},
        {"{$IFDEF A}{$ELSE}{$ELSE}{$ENDIF}", "Can't use ELSE twice at 1:18"},
        {"{$R foo}", "Unknown compiler directives at 1:1"},
        {"{$IFDEF A}\n{$R foo}{$ENDIF}", "Unknown compiler directives at 2:1"},
        {"{$}", "Unknown compiler directives at 1:1"},
        {"{$IFDEF A}begin end.", "Define not closed"},
        {"{$IFDEF A", "Define not closed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(c.source), c.message) << c.source;
}

// Rows of the source: "program P;" is 1, the IFDEF 2, "excluded" 3, the ENDIF with its lone \r 4,
// "begin" 5 and "end." 6. Each kind of line ending counts once.
TEST(PreProcessor, MapsPositionsOfTheMainFileToItsRowsAndColumns) {
    const std::string source = "program P;\r\n{$IFDEF A}\r\nexcluded\n{$ENDIF}\rbegin\r\nend.";
    PreProcessor preprocessor;
    preprocessor.setMainFileName("main.ps");
    preprocessor.setMainFileText(source);
    const std::string expanded = preprocessor.expandSource("main.ps");
    // With equal sizes, an offset found in the expanded text is also the offset in the source,
    // which the position checks rely on.
    ASSERT_EQ(expanded.size(), source.size());
    const struct {
        std::string text;
        std::size_t row;
        std::size_t column;
    } cases[] = {{"program", 1, 1}, {"P;", 1, 9}, {"begin", 5, 1}, {"end.", 6, 1}};
    for (const auto& c : cases) {
        const std::size_t offset = expanded.find(c.text);
        const auto found = preprocessor.lookupPosition(offset);
        ASSERT_TRUE(found) << c.text;
        EXPECT_EQ(found->fileName, "main.ps");
        EXPECT_EQ(found->position, offset);
        EXPECT_EQ(found->row, c.row) << c.text;
        EXPECT_EQ(found->column, c.column) << c.text;
    }
    // The end of the text, where a compile finds it ends too early, is the main file's last line.
    const auto end = preprocessor.lookupPosition(expanded.size());
    ASSERT_TRUE(end);
    EXPECT_EQ(end->row, 6u);
    EXPECT_EQ(end->column, 5u);
    EXPECT_FALSE(preprocessor.lookupPosition(expanded.size() + 1));
}

// An include puts the included text where the directive stands and then the blanked directive. So
// each nested file's text comes before the blanks of the directives that pulled it in.
TEST(PreProcessor, IncludesFilesAndMapsTheirPositionsBack) {
    Files files;
    files.texts["lib/a.inc"] = "const A = 1;\n{$I b.inc}";
    files.texts["b.inc"] = "const B = 2;";
    const std::string main = "program P;\n{$I lib/a.inc} var x: Integer;\nbegin end.";
    PreProcessor preprocessor = files.preprocessor("main.ps", main);
    const std::string expanded = preprocessor.expandSource("main.ps");
    EXPECT_EQ(expanded, "program P;\nconst A = 1;\nconst B = 2;" + blank("{$I b.inc}") +
                            blank("{$I lib/a.inc}") + " var x: Integer;\nbegin end.");
    // Loads run depth first, and the nested request reaches the loader as written, "b.inc", not
    // resolved against the directory of "lib/a.inc".
    EXPECT_EQ(files.loads, (std::vector<std::pair<std::string, std::string>>{
                               {"main.ps", "lib/a.inc"}, {"lib/a.inc", "b.inc"}}));

    const struct {
        std::string text;
        std::string file;
        std::size_t row;
        std::size_t column;
        std::size_t position;
    } cases[] = {
        {"A = 1", "lib/a.inc", 1, 7, 6},
        {"B = 2", "b.inc", 1, 7, 6},
        // After an include, the file's own rows, columns and offsets go on as written.
        {"x: Integer", "main.ps", 2, 20, 30},
        {"begin", "main.ps", 3, 1, 42},
    };
    for (const auto& c : cases) {
        const auto found = preprocessor.lookupPosition(expanded.find(c.text));
        ASSERT_TRUE(found) << c.text;
        EXPECT_EQ(found->fileName, c.file) << c.text;
        EXPECT_EQ(found->row, c.row) << c.text;
        EXPECT_EQ(found->column, c.column) << c.text;
        EXPECT_EQ(found->position, c.position) << c.text;
    }
}

// The loader may rewrite fileName. The rewritten name becomes the including file for nested loads
// and the file name that lookups return.
TEST(PreProcessor, NamesTheFileByTheNameItsLoaderGives) {
    PreProcessor preprocessor;
    preprocessor.setMainFileName("main.ps");
    preprocessor.setMainFileText("{$INCLUDE a.inc}{$I b.inc}");
    std::vector<std::string> includers;
    preprocessor.setOnLoadIncludeFile([&](PreProcessor&, const std::string& includingFile,
                                          std::string& fileName, std::string& text) {
        includers.push_back(includingFile);
        text = fileName == "a.inc" ? "{$I b.inc}" : "x";
        fileName = "/scripts/" + fileName;
        return true;
    });
    const std::string expanded = preprocessor.expandSource("main.ps");
    // a.inc's nested include of b.inc comes between the two top-level loads, so "/scripts/a.inc"
    // is second.
    EXPECT_EQ(includers, (std::vector<std::string>{"main.ps", "/scripts/a.inc", "main.ps"}));
    // A file included twice has a block for each time.
    EXPECT_EQ(preprocessor.lookupPosition(expanded.find('x'))->fileName, "/scripts/b.inc");
    EXPECT_EQ(preprocessor.lookupPosition(expanded.rfind('x'))->fileName, "/scripts/b.inc");
    // The last byte is a blank of the second directive in the main file, so it maps to main.ps.
    EXPECT_EQ(preprocessor.lookupPosition(expanded.size() - 1)->fileName, "main.ps");
}

// A chain main.ps -> f1.inc -> ... -> fN.inc.
Files includeChain(int length) {
    // Each of f1 to f(length-1) includes the next and only the last holds "x", so length is the
    // number of include files nested under main.ps.
    Files files;
    for (int i = 1; i < length; ++i)
        files.texts["f" + std::to_string(i) + ".inc"] = "{$I f" + std::to_string(i + 1) + ".inc}";
    files.texts["f" + std::to_string(length) + ".inc"] = "x";
    return files;
}

TEST(PreProcessor, EndsIncludesThatCannotBeRead) {
    // Twenty nested files expand and twenty-one fail, so the depth limit lies between the two. The
    // message names the file being processed and its includer.
    Files twenty = includeChain(20);
    PreProcessor preprocessor = twenty.preprocessor("main.ps", "{$I f1.inc}");
    EXPECT_NE(preprocessor.expandSource("main.ps").find('x'), std::string::npos);

    Files deep = includeChain(21);
    preprocessor = deep.preprocessor("main.ps", "{$I f1.inc}");
    EXPECT_EQ(failureOf(preprocessor, "main.ps"),
              "Too many nested include files while processing 'f21.inc' from 'f20.inc'");

    Files none;
    preprocessor = none.preprocessor("main.ps", "{$I self.ps}");
    EXPECT_EQ(failureOf(preprocessor, "main.ps"),
              "Unable to find file 'self.ps' used from 'main.ps'");
    // Expanding a name other than the main file's goes through the loader, and such a top-level
    // file is reported as used from ''.
    EXPECT_EQ(failureOf(preprocessor, "other.ps"), "Unable to find file 'other.ps' used from ''");
    PreProcessor withoutLoader;
    withoutLoader.setMainFileText("{$I a.inc}");
    // Without any loader, an include fails with the same message as when the loader returns false.
    EXPECT_EQ(failureOf(withoutLoader, ""), "Unable to find file 'a.inc' used from ''");

    // The main file that includes itself is served from its text each time until it nests too
    // deep.
    preprocessor = none.preprocessor("self.ps", "{$I self.ps}");
    EXPECT_EQ(failureOf(preprocessor, "self.ps"),
              "Too many nested include files while processing 'self.ps' from 'self.ps'");

    // Each file includes the next one four times: far too many files before the depth limit.
    Files fanOut;
    // Nesting here is only eleven deep, well inside the depth limit. The failure therefore comes
    // from a separate limit on the total number of include files, reached while f10 is loaded from
    // f9.
    for (int i = 1; i <= 10; ++i) {
        const std::string next = "{$I f" + std::to_string(i + 1) + ".inc}";
        fanOut.texts["f" + std::to_string(i) + ".inc"] = next + next + next + next;
    }
    fanOut.texts["f11.inc"] = "x";
    preprocessor = fanOut.preprocessor("main.ps", "{$I f1.inc}");
    EXPECT_EQ(failureOf(preprocessor, "main.ps"),
              "Too many include files while processing 'f10.inc' from 'f9.inc'");
}

// fileName() names the file whose text was being read when the failure arose. Rows of an unknown
// directive count within a.inc, a missing file is blamed on its includer, and an unclosed region
// in open.inc is found at the end of the whole expansion, in main.ps.
TEST(PreProcessor, FailuresNameTheFileBeingRead) {
    Files files;
    files.texts["a.inc"] = "x\n{$R}";
    files.texts["open.inc"] = "{$IFDEF A}";
    const struct {
        std::string main;
        std::string file;
        std::string message;
    } cases[] = {
        {"{$I a.inc}", "a.inc", "Unknown compiler directives at 2:1"},
        {"\n{$I b.inc}", "main.ps", "Unable to find file 'b.inc' used from 'main.ps'"},
        {"{$I open.inc}", "main.ps", "Define not closed"},
    };
    for (const auto& c : cases) {
        PreProcessor preprocessor = files.preprocessor("main.ps", c.main);
        try {
            preprocessor.expandSource("main.ps");
            // Reached only when expansion throws nothing, which fails the case.
            ADD_FAILURE() << c.main;
        } catch (const PreProcessorException& error) {
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(error.fileName(), c.file) << c.message;
        }
    }
}

// The stack of open regions is shared across files: the IFDEF opened in open.inc is closed by the
// ENDIF in main.ps and hides the text between.
TEST(PreProcessor, ConditionalRegionsSpanIncludeFiles) {
    Files files;
    files.texts["open.inc"] = "{$IFDEF NEVER}";
    PreProcessor preprocessor = files.preprocessor("main.ps", "{$I open.inc}hidden{$ENDIF}shown");
    const std::string expanded = preprocessor.expandSource("main.ps");
    EXPECT_EQ(expanded.find("hidden"), std::string::npos);
    EXPECT_NE(expanded.find("shown"), std::string::npos);
}

// onDirective sees every directive first, including unknown ones and those in excluded regions.
// active tells whether the text where the directive stands is included, before the directive takes
// effect. So both ENDIFs report "-", as each closes an excluded region, and ENDIF passes an empty
// parameter.
TEST(PreProcessor, HostHooksSeeDirectivesFirst) {
    PreProcessor preprocessor;
    preprocessor.setMainFileName("main.ps");
    preprocessor.setMainFileText("{$IFDEF NEVER}{$R res}{$ENDIF}{$DEFINE A}{$IFDEF A}a{$ENDIF}");
    std::vector<std::string> seen;
    preprocessor.setOnDirective([&](PreProcessor&, PascalPreProcessorParser&, bool active,
                                    const std::string& name, const std::string& parameter,
                                    bool& continueHandling) {
        seen.push_back(name + (active ? "+" : "-") + parameter);
        // The host takes DEFINE over: A stays undefined.
        if (name == "DEFINE") continueHandling = false;
    });
    // Clearing continueHandling for R lets the unknown directive pass without the exception it
    // would otherwise raise. Any other unknown name keeps handling on.
    preprocessor.setOnUnknownDirective(
        [&](PreProcessor&, PascalPreProcessorParser&, bool, const std::string& name,
            const std::string&, bool& continueHandling) { continueHandling = name != "R"; });
    EXPECT_EQ(preprocessor.expandSource("main.ps").find('a'), std::string::npos);
    EXPECT_EQ(seen, (std::vector<std::string>{"IFDEF+NEVER", "R-res", "ENDIF-", "DEFINE+A",
                                              "IFDEF+A", "ENDIF-"}));
}

// mappedMessages turns each compiler message's offset in the expanded text into the file, row and
// column it was written in. The excluded region before the include keeps its byte count, so "Nope"
// still maps to column 13 of row 3 in types.inc, after the twelve bytes of "  TBroken = ".
TEST(PreProcessor, CompileMessagesNameTheFileTheyWereWrittenIn) {
    Files files;
    files.texts["types.inc"] = "type\n  TNumber = Integer;\n  TBroken = Nope;\n";
    files.texts["vars.inc"] = "var\n  y: Integer;\n";
    const auto messagesOf = [&files](const std::string& main) {
        PreProcessor preprocessor = files.preprocessor("main.ps", main);
        PascalCompiler compiler;
        compiler.setOnUses(
            [](PascalCompiler&, const std::string& unit) { return unit == "SYSTEM"; });
        compiler.compileScript(preprocessor.expandSource("main.ps"));
        std::vector<std::string> texts;
        for (const CompilerMessage& message : preprocessor.mappedMessages(compiler))
            texts.push_back(message.fullText());
        return texts;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(messagesOf("program P;\n{$IFDEF NEVER}\n\n{$ENDIF}\n{$I types.inc}\nbegin end."),
              Texts{"[Error] types.inc(3:13): Unknown type 'Nope'"});
    EXPECT_EQ(messagesOf("program P;\n{$I vars.inc}\nbegin end."),
              Texts{"[Hint] vars.inc(2:3): Variable 'Y' never used"});
    // The end of the text lies in the main file.
    EXPECT_EQ(messagesOf("program P;\n{$I vars.inc}\nbegin"),
              Texts{"[Error] main.ps(3:6): Unexpected end of file"});
}

}  // namespace
}  // namespace tarn::script::compiler
