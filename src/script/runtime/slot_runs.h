#pragma once

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

// Gives each run of two to four pushTypes of small slots (the temporaries and arguments the
// compiler pushes before a call) one handler that makes room for all of them at once, and each
// run of two to four pops whose slots the frame layout knows (the arguments after a call) one
// handler that removes them together. Call after the other runs were joined.
void joinSlotRuns(DecodedCode& code);

}  // namespace tarn::script::runtime
