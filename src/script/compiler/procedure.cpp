/*
 * Finds a procedure's label or local by linear search, answering the first match or null.
 */
#include "script/compiler/procedure.h"

#include <algorithm>

namespace tarn::script::compiler {

Label* InternalProcedure::findLabel(const NameKey& key) {
    const auto found = std::find_if(labels.begin(), labels.end(),
                                    [&](const Label& label) { return label.name.matches(key); });
    return found == labels.end() ? nullptr : &*found;
}

Variable* InternalProcedure::findLocal(const NameKey& key) {
    const auto found = std::find_if(
        locals.begin(), locals.end(),
        [&](const std::unique_ptr<Variable>& local) { return local->name.matches(key); });
    // The variable is owned by its unique_ptr, so this pointer stays valid when locals grows,
    // unlike findLabel's pointer into labels.
    return found == locals.end() ? nullptr : found->get();
}

}  // namespace tarn::script::compiler
