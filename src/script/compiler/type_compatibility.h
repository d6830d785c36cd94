#pragma once

namespace tarn::script::compiler {

class Type;

// Whether the ordinal types may mix: integers and enumerations in either direction.
enum class OrdinalMixing {
    Off,
    On,
};

// Whether a value of the source type may be assigned, cast or passed to the target type. The
// check looks at type codes, so any record, enumeration or set is compatible with any other;
// procedural types must be the same type, classes and interfaces the target or a descendant.
// An untyped side (null) is compatible with nothing.
bool isCompatible(Type* target, Type* source, OrdinalMixing mixing);

}  // namespace tarn::script::compiler
