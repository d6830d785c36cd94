#pragma once

#include <cstdint>

namespace tarn::script::compiler {

class BodyContext;
struct ParametersDecl;
struct Value;

// Reads the arguments of a call for its declared parameters and checks them: a by-reference
// argument must be a variable ("Variable Expected", at the argument) of exactly the declared type
// (any type for an untyped parameter), a by-value argument must be assignable to its parameter
// ("Type mismatch"); too many or too few are "Invalid number of parameters".
class ArgumentReader {
public:
    enum class Brackets : std::uint8_t {
        Round,   // ( ... ): calls
        Square,  // [ ... ]: array properties
    };

    explicit ArgumentReader(BodyContext& body) : body_(body) {}

    // Appends the arguments to `call.arguments`, after any already there. Without the opening
    // bracket there are none.
    void read(Value& call, const ParametersDecl& parameters, Brackets brackets = Brackets::Round);

private:
    BodyContext& body_;
};

}  // namespace tarn::script::compiler
