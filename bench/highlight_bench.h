#pragma once

#include <string>

namespace tarn::highlight {

// The document that the benchmarks of tarnwick-bench-highlight style: the file named on the
// command line, or a generated one.
const std::string& benchmarkDocument();

}  // namespace tarn::highlight
