#pragma once

#include <exception>
#include <string>

#include "script/error_code.h"

namespace tarn::script::runtime {

// A failure deep inside a value operation that must end as one particular script error (a
// negative array length is ErOutOfRange, say), not as a host exception.
class ScriptError : public std::exception {
public:
    explicit ScriptError(ErrorCode code, std::string param = {})
        : code_(code), param_(std::move(param)) {}

    ErrorCode code() const { return code_; }
    const std::string& param() const { return param_; }
    const char* what() const noexcept override { return errorCodeName(code_); }

private:
    ErrorCode code_;
    std::string param_;
};

}  // namespace tarn::script::runtime
