/*
 * Gives the statement compiler stack-shaped temporaries. allocate emits opPushType, while pushed
 * only records a slot an instruction already pushed. Both go through add, which numbers the type
 * and appends a local whose operand index follows from its place in the procedure's local list.
 * releaseTo pops back to a depth with one opPop per local and keeps the Variable objects for
 * reuse.
 */
#include "script/compiler/temporaries.h"

#include "script/compiler/code_emitter.h"
#include "script/compiler/procedure.h"
#include "script/compiler/type_table.h"

namespace tarn::script::compiler {

std::uint32_t Temporaries::allocate(Type& type) {
    Type& numbered = types_.use(type);
    code_.pushType(static_cast<std::uint32_t>(numbered.number));
    return add(numbered);
}

std::uint32_t Temporaries::pushed(Type& type) {
    return add(types_.use(type));
}

std::uint32_t Temporaries::add(Type& numbered) {
    std::unique_ptr<Variable> temporary;
    if (spare_.empty()) {
        temporary = std::make_unique<Variable>();
        temporary->used = true;
    } else {
        temporary = std::move(spare_.back());
        spare_.pop_back();
    }
    temporary->type = &numbered;
    procedure_.locals.push_back(std::move(temporary));
    return localOperandIndex(procedure_.locals.size() - 1);
}

std::size_t Temporaries::depth() const {
    return procedure_.locals.size();
}

void Temporaries::releaseTo(std::size_t depth) {
    while (procedure_.locals.size() > depth) {
        spare_.push_back(std::move(procedure_.locals.back()));
        procedure_.locals.pop_back();
        code_.emit(opPop);
    }
}

}  // namespace tarn::script::compiler
