#pragma once

namespace tarn::script::runtime {

class Exec;
class ExternalProcRec;

// Registers the routines that every script may call without a host registration: string
// routines, arithmetic, conversions, array lengths, variant helpers and the error state.
void registerBuiltinRoutines(Exec& exec);

// Whether the host routine is bound to the built-in one that reads the character of a string
// variable at an index (STRGET).
bool readsStringCharacter(const ExternalProcRec& proc);

}  // namespace tarn::script::runtime
