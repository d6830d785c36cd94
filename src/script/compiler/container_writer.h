#pragma once

#include <string>

namespace tarn::script::compiler {

class SymbolTables;

// Writes the tables of a finished compile run as a compiled container: the header, the types
// in number order, the procedures, the global variables and the code of every script
// procedure. Types that the procedures and globals refer to are numbered first. Throws
// CompileError when a table entry cannot be written.
std::string writeContainer(SymbolTables& tables);

}  // namespace tarn::script::compiler
