#pragma once

namespace tarn::script::runtime {

class Exec;

// Registers the routines that every script may call without a host registration: string
// routines, arithmetic, conversions, array lengths, variant helpers and the error state.
void registerBuiltinRoutines(Exec& exec);

}  // namespace tarn::script::runtime
