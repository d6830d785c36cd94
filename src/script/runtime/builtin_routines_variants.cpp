/*
 * Variant built-ins. Unassigned and Null write a new Variant at -1 through writeVariant. The tests
 * read the variant at -2 and write 1 or 0 at -1. notificationVariant passes a named variable to
 * the interpreter's setter or getter.
 */
#include "script/runtime/builtin_routines_variants.h"

#include "script/runtime/exec.h"
#include "script/runtime/variant.h"

namespace tarn::script::runtime::builtin {

bool unassigned(Exec& exec, ValueStack& stack) {
    writeVariant(exec, stack, -1, Variant());
    return true;
}

bool null(Exec& exec, ValueStack& stack) {
    writeVariant(exec, stack, -1, Variant::null());
    return true;
}

bool varIsEmpty(Exec&, ValueStack& stack) {
    stack.writeInteger(-1, readVariant(stack, -2).isEmpty() ? 1 : 0);
    return true;
}

bool varIsNull(Exec&, ValueStack& stack) {
    stack.writeInteger(-1, readVariant(stack, -2).isNull() ? 1 : 0);
    return true;
}

bool varType(Exec&, ValueStack& stack) {
    stack.writeInteger(-1, readVariant(stack, -2).type());
    return true;
}

bool notificationVariant(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack& stack) {
    // Any tag1 other than kSetNotificationVariant is taken as a get.
    const bool setting = proc.tag1 == kSetNotificationVariant;
    auto* value = referenced<Variant>(stack, setting ? -2 : -1, tcVariant);
    if (!value) return false;
    const ScriptString name = stack.readString(setting ? -1 : -2);
    if (setting) {
        if (!exec.notificationVariantSetter()) return false;
        exec.notificationVariantSetter()(exec, name.view(), *value);
    } else {
        if (!exec.notificationVariantGetter()) return false;
        // The getter fills a local, which is moved into the variable only after the getter
        // returns.
        Variant read;
        exec.notificationVariantGetter()(exec, name.view(), read);
        *value = std::move(read);
    }
    return true;
}

}  // namespace tarn::script::runtime::builtin
