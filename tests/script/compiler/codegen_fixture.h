#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarn::script::compiler {

// A script compiled and run on the interpreter. Scripts may call Print(S), which writes S and a
// line break to `output`, and use the host class TCounter: a counter with "constructor
// Create(Start: Integer)", "function Add(Amount: Integer): Integer", the properties Value
// (read/write), Total (read-only) and Items[I] (the default array property), the routine Fail
// that raises a host exception, and the notification variable Note: writing it prints
// "Note := value", reading it gives "read Note".
struct ScriptRun {
    bool compiled = false;
    bool ran = false;
    std::string output;
    // Every compiler message in full, and the short text of the first error.
    std::vector<std::string> messages;
    std::string firstError;
    // The run-time error text, empty when the run succeeded.
    std::string runError;
    // The readable listing of the container, for failure messages.
    std::string listing;
};

ScriptRun runScript(const std::string& text);

// A script for runScript and what it must print; `name` names the test case.
struct ProgramCase {
    const char* name;
    const char* source;
    const char* output;
};

void PrintTo(const ProgramCase& program, std::ostream* out);

// Compiles and runs the case's script and expects it to print the case's output.
void expectToPrint(const ProgramCase& program);

// The instructions of the main procedure of a script compiled (not run), one per line without code
// positions ("opAssign G1, G0"), or the first compile error.
std::string mainCode(const std::string& text);

}  // namespace tarn::script::compiler
