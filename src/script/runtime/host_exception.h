#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Failures that value operations raise as host exceptions. The interpreter catches them at the
// instruction that caused them and turns them into script errors: a division by zero into
// ErDivideByZero, another arithmetic fault into ErMathError, anything else into erException with
// the message as parameter.
namespace tarn::script::runtime {

class HostException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DivideByZeroException : public HostException {
public:
    DivideByZeroException() : HostException("Division by zero") {}
};

class MathException : public HostException {
public:
    explicit MathException(const std::string& message = "Invalid floating point operation")
        : HostException(message) {}
};

// A script error carried out of a script run that a host event started, so that the host routine
// that raised the event can end with it; caught at a script's call of that routine, it becomes
// erCustomError with this message, procedure and position.
class ScriptException : public HostException {
public:
    ScriptException(const std::string& message, std::uint32_t procIndex, std::uint32_t position)
        : HostException(message), procIndex_(procIndex), position_(position) {}

    std::uint32_t procIndex() const { return procIndex_; }
    std::uint32_t position() const { return position_; }

private:
    std::uint32_t procIndex_;
    std::uint32_t position_;
};

// Raised when a value cannot be read as or written from the type asked for.
[[noreturn]] inline void throwTypeMismatch() {
    throw HostException("Type Mismatch");
}

}  // namespace tarn::script::runtime
