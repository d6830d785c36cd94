#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "script/compiler/variable.h"
#include "script/opcodes.h"

namespace tarn::script::compiler {

class CodeEmitter;
class InternalProcedure;
class Type;
class TypeTable;

// The operand index of a procedure's local by its place in the local list (declared locals
// first, then temporaries): the slots above the return address.
constexpr std::uint32_t localOperandIndex(std::size_t local) {
    return kLocalIndexBias + 1 + static_cast<std::uint32_t>(local);
}

// The temporaries of the statements being compiled: anonymous entries after the declared locals
// of the procedure, each a call-stack slot pushed when it is made and popped when it is released,
// strictly last in, first out. The depth (locals and temporaries alive) tells how many slots a
// jump out of a construct leaves behind.
class Temporaries {
public:
    Temporaries(InternalProcedure& procedure, TypeTable& types, CodeEmitter& code)
        : procedure_(procedure), types_(types), code_(code) {}

    // A new temporary of the type (opPushType); answers its operand index.
    std::uint32_t allocate(Type& type);
    // Records a slot of the type that an instruction (opPush, opPushVar) has just pushed.
    std::uint32_t pushed(Type& type);
    std::size_t depth() const;
    // Releases the temporaries above a depth (opPop each).
    void releaseTo(std::size_t depth);

private:
    std::uint32_t add(Type& type);

    InternalProcedure& procedure_;
    TypeTable& types_;
    CodeEmitter& code_;
    // Released entries, kept for the next temporaries.
    std::vector<std::unique_ptr<Variable>> spare_;
};

}  // namespace tarn::script::compiler
