// The command-line host's side of scripts: where include files are found, and the file, row and
// column that compile messages and run-time errors are reported at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cli/console_routines.h"
#include "cli/include_files.h"
#include "cli/runtime_error_report.h"
#include "cli/script_compilation.h"
#include "script/runtime/debug_exec.h"

namespace tarn::cli {
namespace {

namespace fs = std::filesystem;

// A folder of script files that lives as long as the test.
class ScriptFolder : public ::testing::Test {
protected:
    // Each test gets its own folder under the system temp folder, named with a random number and
    // removed in TearDown.
    void SetUp() override {
        root_ =
            fs::temp_directory_path() / ("tarnwick-cli-" + std::to_string(std::random_device()()));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The name of a file or folder below the root, as the host is given it.
    std::string path(const std::string& relative) const {
        // generic_string uses forward slashes, so expected paths read the same on every platform.
        return (root_ / relative).generic_string();
    }
    std::string write(const std::string& relative, const std::string& text) {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        // Binary mode keeps the newlines as written, so the rows and columns in messages count
        // exactly.
        std::ofstream(file, std::ios::binary) << text;
        return path(relative);
    }

private:
    fs::path root_;
};

TEST_F(ScriptFolder, FindsIncludeFilesBesideTheIncluderThenInTheIncludeFolders) {
    write("main.ps", "");
    write("lib/a.inc", "");
    write("lib/c.inc", "");
    write("both.inc", "");
    write("first/both.inc", "");
    write("first/one.inc", "");
    write("second/one.inc", "");
    write("second/two.inc", "");
    write("elsewhere/abs.inc", "");
    // The second folder ends in a slash, so lookup is checked with and without one.
    const std::vector<std::string> folders = {path("first"), path("second") + "/"};
    const struct {
        std::string includer;
        std::string name;
        std::string found;  // "" when nothing is found
    } cases[] = {
        {path("main.ps"), "lib/a.inc", path("lib/a.inc")},
        {path("main.ps"), "lib\\a.inc", path("lib/a.inc")},
        {path("lib/a.inc"), "c.inc", path("lib/c.inc")},
        // Beside the includer first, then the folders in their order.
        {path("main.ps"), "both.inc", path("both.inc")},
        {path("main.ps"), "one.inc", path("first/one.inc")},
        {path("main.ps"), "two.inc", path("second/two.inc")},
        // An absolute name stands as written.
        {path("lib/a.inc"), path("elsewhere/abs.inc"), path("elsewhere/abs.inc")},
        {path("main.ps"), path("lib/none.inc"), ""},
        {path("main.ps"), "none.inc", ""},
        {path("main.ps"), "lib", ""},
    };
    // value_or turns a failed lookup into "", which the table uses for nothing found. A backslash
    // in the name reads as a separator, and "lib", a folder, is not found as a file.
    for (const auto& c : cases)
        EXPECT_EQ(resolveIncludeName(c.includer, c.name, folders).value_or(""), c.found) << c.name;
}

TEST_F(ScriptFolder, CompileMessagesNameTheFileRowAndColumnWrittenAt) {
    write("lib/types.inc", "{$I more.inc}\ntype\n  TCount = Integer;\n");
    write("lib/more.inc", "type TMore = Byte;");
    write("shared/vars.inc", "var\n  Total: TCount;\n  Broken: Nope;\n");
    const std::string main = write(
        "main.ps",
        "program P;\n{$I lib/types.inc}\n{$IFDEF WITH_VARS}{$I vars.inc}{$ENDIF}\nbegin end.");
    // Each compile rereads main.ps from disk and passes its name, so includes are looked up beside
    // it.
    const auto messagesOf = [&main](SourceOptions options) {
        std::ifstream file(main, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        return compileSource(main, text, options).messages;
    };
    using Texts = std::vector<std::string>;
    // Without the define, vars.inc is skipped, and more.inc, included from lib/types.inc, is found
    // beside that file.
    EXPECT_EQ(messagesOf({}), Texts{});
    // The lowercase define still turns on {$IFDEF WITH_VARS}. With no include folders, vars.inc is
    // not beside main.ps, so the error names main.ps with no row or column.
    EXPECT_EQ(
        messagesOf({{"with_vars"}, {}}),
        Texts{"[Error] " + main + ": Unable to find file 'vars.inc' used from '" + main + "'"});
    // With shared as an include folder the file is found. The error stands at row 3, column 11 of
    // vars.inc, where "Nope" starts in "  Broken: Nope;".
    EXPECT_EQ(messagesOf({{"with_vars"}, {path("shared")}}),
              Texts{"[Error] " + path("shared/vars.inc") + "(3:11): Unknown type 'Nope'"});
}

TEST_F(ScriptFolder, RunTimeErrorsNameTheFileRowAndColumnOfTheFailingStatement) {
    write(
        "lib/fail.inc",
        "procedure Fail(d: Integer);\nvar x: Integer;\nbegin\n  x := 10;\n  x := x div d;\nend;\n");
    const std::string main = path("main.ps");
    const struct {
        std::string source;
        std::string report;
    } cases[] = {
        {"program P;\n{$I lib/fail.inc}\nvar z: Integer;\nbegin\n  WriteLn('start');\n    "
         "Fail(z);\n"
         "end.",
         "[Runtime Error] " + path("lib/fail.inc") + "(5:3): divide by Zero"},
        {"var z: Integer;\nbegin\n  WriteLn('x'); z := 5 div z;\nend.",
         "[Runtime Error] " + main + "(3:17): divide by Zero"},
    };
    // z is used before any assignment and the run ends in divide by zero. The first case fails
    // inside the included procedure, at row 5, column 3 of fail.inc, where "x := x div d;" starts.
    // The second fails at column 17 of row 3, where "z := 5 div z;" starts.
    for (const auto& c : cases) {
        const CompiledScript compiled = compileSource(main, c.source, {});
        ASSERT_TRUE(compiled.container) << c.source;
        // Both console streams go to one temporary file, which is closed at the end of each case.
        std::FILE* output = std::tmpfile();
        ASSERT_NE(output, nullptr);
        ConsoleRoutines console({main}, output, output);
        script::runtime::CustomDebugExec exec;
        console.bind(exec);
        ASSERT_TRUE(exec.loadProgram(*compiled.container));
        // The debug information maps code positions back to files, rows and columns, and the
        // expected report depends on it.
        exec.loadDebugInfo(compiled.debugInfo);
        EXPECT_FALSE(exec.runMain());
        EXPECT_EQ(runtimeErrorText(exec), c.report);
        // Without its debug information, a container's errors stand at their code position.
        exec.loadDebugInfo({});
        // rfind from position 0 checks that the text starts with the prefix.
        EXPECT_EQ(runtimeErrorText(exec).rfind("[Runtime Error] in ", 0), 0u);
        std::fclose(output);
    }
}

}  // namespace
}  // namespace tarn::cli
