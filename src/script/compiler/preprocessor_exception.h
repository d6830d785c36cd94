#pragma once

#include <stdexcept>
#include <string>

namespace tarn::script::compiler {

// Raised when an expansion fails: a missing or too deeply nested include file, a misplaced or
// unknown directive, a conditional region left open. The message says which and where; the file
// name is the file whose text was being read (empty when the main file itself is missing).
class PreProcessorException : public std::runtime_error {
public:
    PreProcessorException(const std::string& message, std::string fileName)
        : std::runtime_error(message), fileName_(std::move(fileName)) {}

    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
};

}  // namespace tarn::script::compiler
