#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/compiler/entity_name.h"
#include "script/compiler/parameter_decl.h"
#include "script/compiler/source_position.h"
#include "script/compiler/variable.h"

namespace tarn::script::compiler {

struct RegProc;
class InternalProcedure;
class ExternalProcedure;

// A label of a procedure; its position is the code offset where it was placed, -1 until then.
struct Label {
    EntityName name;
    std::int64_t position = -1;
};

// A goto waiting for its label's position: `position` is the code offset just after the jump's
// 4-byte displacement.
struct GotoFixup {
    std::uint32_t position;
    std::uint32_t label;
};

// An entry of the procedure table: a script procedure or a registered routine.
class Procedure {
public:
    virtual ~Procedure() = default;
    virtual InternalProcedure* asInternal() { return nullptr; }
    virtual ExternalProcedure* asExternal() { return nullptr; }
};

class InternalProcedure : public Procedure {
public:
    explicit InternalProcedure(EntityName name) : name(std::move(name)) {}
    InternalProcedure* asInternal() override { return this; }

    Label* findLabel(const NameKey& key);
    Variable* findLocal(const NameKey& key);

    EntityName name;
    // Its place in the procedure table, which calls name.
    std::int32_t number = -1;
    ParametersDecl parameters;
    // Declared by a heading alone; the body comes later.
    bool forward = false;
    // Declared locals first, then the temporaries of the statement being compiled.
    std::vector<std::unique_ptr<Variable>> locals;
    std::vector<Label> labels;
    std::vector<GotoFixup> gotoFixups;
    std::string code;
    // Offset of the procedure's record in the container, to patch its code place into.
    std::int64_t recordPosition = -1;
    bool resultUsed = false;
    std::string unit;
    SourcePosition position;
};

class ExternalProcedure : public Procedure {
public:
    explicit ExternalProcedure(RegProc& routine) : routine(&routine) {}
    ExternalProcedure* asExternal() override { return this; }

    RegProc* routine;
};

}  // namespace tarn::script::compiler
