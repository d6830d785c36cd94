#pragma once

#include <string>

namespace tarn::script::runtime {
class CustomDebugExec;
}

namespace tarn::cli {

// The line that reports the error a run ended with: at the file, row and column of the failing
// statement when the debug information knows them, else at the procedure and code position.
std::string runtimeErrorText(const script::runtime::CustomDebugExec& exec);

}  // namespace tarn::cli
