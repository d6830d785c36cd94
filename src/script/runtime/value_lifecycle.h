#pragma once

#include <cstddef>

#include "script/runtime/slot.h"

// Making, copying and releasing values of any type.
namespace tarn::script::runtime {

struct TypeRec;

// Every type's initial value is all zero bytes: empty strings, arrays and variants, no pointer
// target, zero numbers.
void initValue(void* data, const TypeRec& type);

// Releases what the value holds (strings, arrays, variants, interfaces, owned pointer targets,
// also inside records and static arrays) and leaves it in its initial state.
void finalizeValue(void* data, const TypeRec& type);

// Copies `count` consecutive values of the type, each by the copy rule of its code: numbers and
// sets by their bytes, strings, arrays and interfaces by sharing, pointers that own their
// target by copying the target. The destination's old values are released.
void copyValues(void* destination, const void* source, std::size_t count, const TypeRec& type);

// A value of its own on the heap (an owned pointer target), zero-initialised.
Slot* newTypedValue(const TypeRec& type);
void disposeTypedValue(Slot* cell);

}  // namespace tarn::script::runtime
