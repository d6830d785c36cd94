#pragma once

#include <cstdint>

#include "script/runtime/shared_string.h"

// How values of the codes that hold more than a number are laid out in a slot.
namespace tarn::script::runtime {

struct TypeRec;
class ProcRec;
class HostObject;

// tcPointer: a value elsewhere (a global, a stack slot, an element), or a private copy made for
// this pointer, which it then owns and releases.
struct PointerValue {
    void* data;
    const TypeRec* type;
    bool owned;
};

// tcPChar: zero-terminated characters. When they were made from a string, the string is kept
// with them, so they live as long as the value.
struct PCharValue {
    const char* chars;
    ScriptString keeper;
};

// tcProcPtr: a script or external procedure by number (0: none), or a host method.
struct ProcPtrValue {
    std::uint32_t procNumber;
    void* object;
    void* method;
};

// tcReturnAddress: where a call returns to; `proc` is null when the host made the call.
struct ReturnAddress {
    const ProcRec* proc;
    // The caller's frame as the interpreter addressed it (see Interpreter::frame_).
    std::byte* callerFrame;
    std::uint32_t position;
    std::uint32_t stackBase;
    std::uint32_t instruction;  // the decoded instruction at `position`
    // Whether the frame that this slot begins has the procedure's frame layout in place, right
    // after it in one piece of memory.
    bool direct;
};

// tcClass: a host object, or null.
using ClassValue = HostObject*;

// tcArray: a dynamic array block, or null when empty (see dynamic_array.h).
struct ArrayBlock;
using ArrayValue = ArrayBlock*;

}  // namespace tarn::script::runtime
