#pragma once

#include <cstdint>

#include "script/opcodes.h"

namespace tarn::script::compiler {

class BodyContext;
class StatementCompiler;

// try s except s [finally s] end, and try s finally s [except s] end: opPushHandler with its
// four positions (finally, except, second finally, end) patched as the parts are compiled, each
// part ended by the opPopHandler of its kind. Inside a loop the block first gets the selector
// through which a break or continue leaves it (ControlStack).
class TryStatement {
public:
    TryStatement(BodyContext& body, StatementCompiler& statements)
        : body_(body), statements_(statements) {}

    void compile();

private:
    // A handler part: its handler position points here.
    void compileHandler(std::uint32_t fields, int field, BlockEnd part);

    BodyContext& body_;
    StatementCompiler& statements_;
};

}  // namespace tarn::script::compiler
