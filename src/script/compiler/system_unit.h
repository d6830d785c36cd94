#pragma once

namespace tarn::script::compiler {

class Registration;
class SymbolTables;

// Declares the names that every script sees before its first line, under the unit name that is
// current ("System" in a compile run). The order of the types and their numbering fix the first
// type numbers of every container: ___Pointer 0, !NotificationVariant 1, Variant 2, ... Byte 20.
void declareSystemUnit(Registration& registration, SymbolTables& tables);

}  // namespace tarn::script::compiler
