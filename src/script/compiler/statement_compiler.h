#pragma once

#include <cstdint>

#include "script/compiler/case_statement.h"
#include "script/compiler/loop_statements.h"
#include "script/compiler/try_statement.h"
#include "script/compiler/with_statement.h"

namespace tarn::script::compiler {

class BodyContext;
struct Value;

// Compiles statement sequences into the code of their procedure. A block ends at the token that
// its kind allows (which stays current), or after one statement; labels, empty statements,
// compound statements, assignments and calls, if, goto, exit, break and continue are compiled
// here, loops, case, with and try by their own compilers.
class StatementCompiler {
public:
    enum class Block : std::uint8_t {
        Main,              // the main program, up to "end"
        Procedure,         // a procedure body, up to "end"
        Compound,          // begin ... end
        Single,            // one statement: loop bodies, else branches, with bodies
        SingleBeforeElse,  // one statement that "else" may follow: then branches, case branches
        Repeat,            // up to "until"
        Try,               // up to "except" or "finally"
        Handler,           // an except or finally block, up to "end", "except" or "finally"
    };

    explicit StatementCompiler(BodyContext& body);

    // From "begin" to the final "end" and the "." (main program) or ";" (procedure) after it;
    // the code ends with opReturn.
    void compileBody(Block block);
    void compileBlock(Block block);

private:
    enum class Outcome : std::uint8_t { Statement, Label, BlockEnd };

    Outcome compileStatement(Block block);
    Outcome compileIdentifierStatement();
    void compileAssignmentOrCall();
    void compileCompound();
    void compileIf();
    void compileGoto();
    void compileExit();

    BodyContext& body_;
    LoopStatements loops_;
    CaseStatement case_;
    WithStatement with_;
    TryStatement try_;
};

}  // namespace tarn::script::compiler
