#pragma once

#include <string>
#include <string_view>

namespace tarn::script::runtime {

// A readable listing of a compiled container: its types, global variables, procedures and the
// instructions of every script procedure, one per line with its code position. Host routines
// need not be registered to be listed. Answers false, with the loader's error text in
// `listing`, for a container that does not load.
bool disassembleContainer(std::string_view image, std::string& listing);

}  // namespace tarn::script::runtime
