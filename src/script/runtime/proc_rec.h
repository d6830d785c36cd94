#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/runtime/instruction.h"
#include "script/runtime/type_rec.h"

namespace tarn::script::runtime {

class Exec;
class ExternalProcRec;
class ValueStack;

// Performs the call of an external procedure: reads its arguments from the call stack and
// writes its result there. False without a signalled error means "Could not call proc".
using ProcHandler = bool (*)(Exec& exec, ExternalProcRec& proc, ValueStack& globals,
                             ValueStack& stack);

class ProcRec {
public:
    virtual ~ProcRec();
    virtual bool isExternal() const = 0;

    RuntimeAttributes attributes;
};

// A procedure of the script, with its instruction bytes.
class InternalProcRec final : public ProcRec {
public:
    bool isExternal() const override { return false; }

    std::vector<std::uint8_t> code;
    DecodedCode decoded;
    std::string exportName;
    std::uint32_t exportNameHash = 0;
    std::string exportDeclaration;
};

// A host routine the script calls, bound at load time by name or by a resolver.
class ExternalProcRec final : public ProcRec {
public:
    bool isExternal() const override { return true; }

    std::string name;
    std::string declaration;
    ProcHandler handler = nullptr;
    // What the binding left for the handler: a routine's address, an object, a slot number.
    std::uintptr_t tag1 = 0;
    std::uintptr_t tag2 = 0;
};

}  // namespace tarn::script::runtime
