#pragma once

#include <optional>

#include "script/error_code.h"

namespace tarn::script::runtime {

struct TypeRec;
class Variant;

// destination := source, converting the source to the destination's type. The destination's
// type decides which sources it accepts: ErTypeMismatch for a source it does not, and
// erInterfaceNotSupported for an object without the interface asked for. A source of type
// tcPointer stands for its target. Conversions that fail raise host exceptions.
ErrorCode assignValue(void* destination, const TypeRec& destinationType, const void* source,
                      const TypeRec& sourceType);

// The value as a variant, for variant destinations, variant arithmetic and comparisons, and
// late-bound calls; nothing when values of the type cannot be variants. A null type is Null.
std::optional<Variant> toVariant(const void* data, const TypeRec* type);

}  // namespace tarn::script::runtime
