/*
 * Decides compatibility from type codes after resolving both sides with realType. The checks run
 * in a fixed order, so pointers and variants match anything before any finer rule is tried. Only
 * classes and interfaces fall through to a check that one owner descends from the other.
 */
#include "script/compiler/type_compatibility.h"

#include "script/compiler/compile_time_class.h"
#include "script/compiler/compile_time_interface.h"
#include "script/compiler/compile_type.h"

namespace tarn::script::compiler {
namespace {

// An array code is taken to mean either a dynamic ArrayType or a StaticArrayType.
Type* elementOf(Type& array) {
    if (ArrayType* dynamic = array.as<ArrayType>()) return dynamic->element;
    return array.as<StaticArrayType>()->element;
}

bool isStringOrPChar(std::uint8_t code) {
    return code == tcString || code == tcPChar;
}

bool isClassCompatible(Type& target, Type& source) {
    const ClassType* targetClass = target.as<ClassType>();
    const ClassType* sourceClass = source.as<ClassType>();
    return targetClass && sourceClass && sourceClass->owner->descendsFrom(*targetClass->owner);
}

bool isInterfaceCompatible(Type& target, Type& source) {
    const InterfaceType* targetInterface = target.as<InterfaceType>();
    if (!targetInterface) return false;
    // At this level, any class source passes for an interface target.
    if (source.code() == tcClass) return true;
    const InterfaceType* sourceInterface = source.as<InterfaceType>();
    return sourceInterface && sourceInterface->owner->descendsFrom(*targetInterface->owner);
}

}  // namespace

// Recursion follows array element types only, so it is as deep as the arrays nest, which the
// readers keep within kMaxTypeNesting.
bool isCompatible(Type* targetType, Type* sourceType, OrdinalMixing mixing) {
    if (!targetType || !sourceType) return false;
    Type& target = *targetType->realType();
    Type& source = *sourceType->realType();
    const std::uint8_t to = target.code();
    const std::uint8_t from = source.code();
    // Procedural types match only the same type record, so two separately declared procedural
    // types with equal signatures do not match.
    if (to == tcProcPtr && &target == &source) return true;
    if (to == tcPointer || from == tcPointer) return true;
    if (isVariantCode(to) || isVariantCode(from)) return true;
    if (isIntegerCode(to) && isIntegerCode(from)) return true;
    if (isRealCode(to) && isNumericCode(from)) return true;
    if (isStringOrPChar(to) && (isStringOrPChar(from) || from == tcChar)) return true;
    if (isArrayCode(to) && isArrayCode(from))
        return isCompatible(elementOf(target), elementOf(source), OrdinalMixing::Off);
    if (to == tcChar && from == tcChar) return true;
    if (to == tcSet && from == tcSet) return true;
    if (to == tcWideChar && (from == tcChar || from == tcWideChar)) return true;
    if (to == tcWideString && isTextCode(from)) return true;
    if (isStringOrPChar(to) && isWideTextCode(from)) return true;
    if ((to == tcRecord && from == tcRecord) || (to == tcEnum && from == tcEnum)) return true;
    if (mixing == OrdinalMixing::On &&
        ((isIntegerCode(to) && from == tcEnum) || (to == tcEnum && isIntegerCode(from))))
        return true;
    // Two external-provider class types would ask their provider; no provider exists here.
    return isClassCompatible(target, source) || isInterfaceCompatible(target, source);
}

}  // namespace tarn::script::compiler
