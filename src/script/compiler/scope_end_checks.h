#pragma once

#include "script/compiler/source_position.h"

// The checks made when the body of a procedure or of the main program has been read.
namespace tarn::script::compiler {

class InternalProcedure;
class MessageList;
class SymbolTables;

// Every label of the procedure must have been placed ("Label '%s' not set", at `at`); then each
// goto's jump is patched with the distance from the end of its displacement to its label.
void resolveLabels(InternalProcedure& procedure, SourcePosition at);

// A hint for each local variable never used, and one for a function's result never referenced.
void hintUnusedLocals(const InternalProcedure& procedure, MessageList& messages);

// At the end of the main program: its labels are resolved, the first procedure still forward is
// "Unsatisfied Forward %s" at its declaration, and each global never used gets a hint.
void checkProgramEnd(SymbolTables& tables, MessageList& messages, SourcePosition at);

}  // namespace tarn::script::compiler
