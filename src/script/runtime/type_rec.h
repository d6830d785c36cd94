#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/runtime/interface_ref.h"
#include "script/type_code.h"

namespace tarn::script::runtime {

struct RuntimeAttribute;
using RuntimeAttributes = std::vector<std::unique_ptr<RuntimeAttribute>>;

// What the interpreter knows of a type: its base code, the data of its kind and the layout of
// its values in this process. Record fields are aligned as the machine wants them: the layout is
// internal, only sizes are visible to scripts (SizeOf), and they report this process's sizes.
struct TypeRec {
    explicit TypeRec(TypeCode typeCode);
    ~TypeRec();

    TypeCode code;
    std::string exportName;
    std::uint32_t exportNameHash = 0;
    RuntimeAttributes attributes;

    // Layout, computed by computeLayout() once the kind data is complete.
    bool laidOut = false;
    std::uint32_t size = 0;
    std::uint32_t alignment = 1;
    // Whether values hold something that must be released or shared on copy (strings, arrays,
    // variants, interfaces, pointers that may own their target), directly or in a field.
    bool managed = false;
    // Levels of records, static and dynamic arrays inside one another; bounded so that walking
    // a value can never exhaust the machine stack.
    std::uint32_t nestingDepth = 0;

    // tcRecord: field types in order, and each field's offset in the value.
    std::vector<const TypeRec*> fieldTypes;
    std::vector<std::uint32_t> fieldOffsets;
    // tcArray and tcStaticArray: the element type; tcStaticArray: the element count.
    const TypeRec* elementType = nullptr;
    std::uint32_t elementCount = 0;
    // tcSet: the number of elements; the value holds (bits + 7) / 8 bytes.
    std::uint32_t setBitSize = 0;
    // tcProcPtr: has-result byte, then one by-reference byte per parameter.
    std::string parameterInfo;
    // tcClass: the host class name.
    std::string className;
    // tcInterface: the interface's GUID.
    Guid guid;

    static constexpr std::uint64_t kMaxSize = 256u * 1024 * 1024;
    static constexpr std::uint32_t kMaxNestingDepth = 64;

    // False when the value would be larger than kMaxSize or nested deeper than
    // kMaxNestingDepth; the type must then not be used.
    bool computeLayout();
};

// Size and alignment of the values of codes whose layout does not depend on kind data.
struct ValueLayout {
    std::uint32_t size;
    std::uint32_t alignment;
};
ValueLayout fixedValueLayout(TypeCode code);

}  // namespace tarn::script::runtime
