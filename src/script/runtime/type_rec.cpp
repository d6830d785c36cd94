/*
 * Computes how a type's values are laid out in memory. fixedValueLayout gives the size and
 * alignment of codes whose layout follows from fixed C++ types. computeLayout derives records,
 * static arrays and sets from their kind data and from field or element types, which must already
 * be laid out, and also works out whether values need managing and how deeply they nest. It
 * refuses any type over kMaxSize or kMaxNestingDepth.
 */
#include "script/runtime/type_rec.h"

#include <algorithm>

#include "script/runtime/interface_ref.h"
#include "script/runtime/runtime_attribute.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/variant.h"

namespace tarn::script::runtime {

TypeRec::TypeRec(TypeCode typeCode) : code(typeCode) {}
TypeRec::~TypeRec() = default;

ValueLayout fixedValueLayout(TypeCode code) {
    // A generic lambda taking a typed null pointer, so each case names the C++ type whose size and
    // alignment it uses.
    auto layoutOf = []<typename T>(T*) { return ValueLayout{sizeof(T), alignof(T)}; };
    switch (code) {
        case tcReturnAddress:
            return layoutOf(static_cast<ReturnAddress*>(nullptr));
        case tcU8:
        case tcS8:
        case tcChar:
            return {1, 1};
        case tcU16:
        case tcS16:
        case tcWideChar:
            return {2, 2};
        case tcU32:
        case tcS32:
        case tcSingle:
            return {4, 4};
        case tcDouble:
        case tcS64:
        case tcCurrency:
            return {8, 8};
        case tcExtended:
            return layoutOf(static_cast<long double*>(nullptr));
        case tcString:
            return layoutOf(static_cast<ScriptString*>(nullptr));
        case tcWideString:
            return layoutOf(static_cast<WideString*>(nullptr));
        case tcArray:
            return layoutOf(static_cast<ArrayValue*>(nullptr));
        case tcPointer:
            return layoutOf(static_cast<PointerValue*>(nullptr));
        case tcPChar:
            return layoutOf(static_cast<PCharValue*>(nullptr));
        case tcVariant:
            return layoutOf(static_cast<Variant*>(nullptr));
        case tcProcPtr:
            return layoutOf(static_cast<ProcPtrValue*>(nullptr));
        case tcClass:
            return layoutOf(static_cast<ClassValue*>(nullptr));
        case tcInterface:
            return layoutOf(static_cast<InterfaceRef*>(nullptr));
        default:
            return {0, 1};
    }
}

namespace {

// tcClass and tcProcPtr have fixed layouts but are not listed here, so their values count as
// unmanaged.
bool isManagedCode(TypeCode code) {
    switch (code) {
        case tcString:
        case tcWideString:
        case tcArray:
        case tcPointer:
        case tcPChar:
        case tcVariant:
        case tcInterface:
            return true;
        default:
            return false;
    }
}

std::uint64_t alignUp(std::uint64_t value, std::uint32_t alignment) {
    // Rounds up to a multiple of the alignment, e.g. alignUp(5, 4) = 8; the alignment must be
    // nonzero.
    return (value + alignment - 1) / alignment * alignment;
}

}  // namespace

bool TypeRec::computeLayout() {
    std::uint64_t bytes = 0;
    switch (code) {
        case tcRecord: {
            alignment = 1;
            fieldOffsets.clear();
            // Example: fields of size and alignment (1,1), (4,4), (1,1) get offsets 0, 4 and 8,
            // and the total of 9 rounds up to alignment 4, giving 12 bytes.
            for (const TypeRec* field : fieldTypes) {
                bytes = alignUp(bytes, field->alignment);
                fieldOffsets.push_back(static_cast<std::uint32_t>(bytes));
                bytes += field->size;
                // Checked per field, so each offset pushed on the next pass fits in 32 bits.
                if (bytes > kMaxSize) return false;
                alignment = std::max(alignment, field->alignment);
                managed = managed || field->managed;
                nestingDepth = std::max(nestingDepth, field->nestingDepth + 1);
            }
            bytes = alignUp(bytes, alignment);
            break;
        }
        case tcStaticArray:
            // Computed in 64 bits; e.g. a 1 MiB element times 300 exceeds kMaxSize and is refused
            // below.
            bytes = std::uint64_t(elementType->size) * elementCount;
            alignment = elementType->alignment;
            // A static array with no elements holds nothing to release.
            managed = elementType->managed && elementCount > 0;
            nestingDepth = elementType->nestingDepth + 1;
            break;
        case tcSet:
            // For example, 10 set bits take (10 + 7) / 8 = 2 bytes.
            bytes = (std::uint64_t(setBitSize) + 7) / 8;
            alignment = 1;
            break;
        default: {
            const ValueLayout layout = fixedValueLayout(code);
            bytes = layout.size;
            alignment = layout.alignment;
            managed = isManagedCode(code);
            // Releasing an array walks its elements, so arrays count as a level too.
            if (code == tcArray) nestingDepth = elementType->nestingDepth + 1;
            break;
        }
    }
    if (bytes > kMaxSize || nestingDepth > kMaxNestingDepth) return false;
    size = static_cast<std::uint32_t>(bytes);
    laidOut = true;
    return true;
}

}  // namespace tarn::script::runtime
