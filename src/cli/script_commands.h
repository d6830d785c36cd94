#pragma once

#include <string>
#include <vector>

#include "cli/script_compilation.h"

namespace tarn::cli {

// Exit statuses of the command-line host.
enum ExitStatus : int {
    kSuccess = 0,
    kCompileFailed = 1,  // compile messages, or a file that cannot be read or written
    kRunFailed = 2,      // a run-time error
    kUsageError = 64,
};

// `run FILE [ARGS...]`: compiles a script (or loads a compiled container) and runs it.
int runScript(const std::string& path, const std::vector<std::string>& arguments,
              const SourceOptions& options);
// `compile FILE [-o OUTPUT]`: writes the compiled container.
int compileScriptFile(const std::string& path, const std::string& outputPath,
                      const SourceOptions& options);
// `disasm FILE`: lists a compiled container, or the container a script compiles to.
int disassembleFile(const std::string& path, const SourceOptions& options);

}  // namespace tarn::cli
