#pragma once

#include <vector>

#include "script/compiler/code_emitter.h"

namespace tarn::script::compiler {

class BodyContext;
class StatementCompiler;
class Type;

// case selector of v1, v2: s; ... else s end. The selector is copied into a temporary of its
// type and each branch tests (v1 = selector) or (v2 = selector) ... into a Boolean temporary;
// a branch that runs jumps to the end, where both temporaries are released.
class CaseStatement {
public:
    CaseStatement(BodyContext& body, StatementCompiler& statements)
        : body_(body), statements_(statements) {}

    void compile();

private:
    void compileBranch(std::uint32_t selector, Type& selectorType, std::uint32_t flag);

    BodyContext& body_;
    StatementCompiler& statements_;
    // The jumps to the ends of the case statements being compiled, innermost last.
    std::vector<JumpFixup> endJumps_;
};

}  // namespace tarn::script::compiler
