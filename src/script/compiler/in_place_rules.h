#pragma once

#include <vector>

namespace tarn::script::compiler {

class Type;
struct Value;

// Whether an operation may be computed in its destination: its left operand is stored there
// first, then the destination is combined with each right operand, so the destination's type
// must give the very result the operation's own type gives. Comparisons need a destination that
// holds 0 or 1; integers may use a wider destination (or a narrower one where only the low bits
// count), reals a destination of no less precision.
bool computesInPlace(const Value& operation, Type& destination);

// Whether evaluating `part` may read the destination, which a computation in place has already
// changed: a use of the same variable, a call when the destination is not private to the
// procedure, or a reference parameter that may stand for the same variable. `scratch` is working
// memory.
bool mayReadDestination(const Value& part, const Value& destination,
                        std::vector<const Value*>& scratch);

}  // namespace tarn::script::compiler
