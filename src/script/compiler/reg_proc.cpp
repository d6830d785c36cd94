/*
 * Builds the flag bytes that tell the run time how to call a routine: a result byte, then one byte
 * per parameter, each 1 or 0.
 */
#include "script/compiler/reg_proc.h"

namespace tarn::script::compiler {

void appendCallFlags(std::string& declaration, const ParametersDecl& parameters) {
    // For a function with two parameters, the second by reference, the bytes are 1, 0, 1.
    declaration += parameters.result ? '\1' : '\0';
    for (const ParameterDecl& parameter : parameters.parameters)
        declaration += parameter.byReference() ? '\1' : '\0';
}

std::string plainImportDeclaration(const ParametersDecl& parameters) {
    std::string declaration;
    appendCallFlags(declaration, parameters);
    return declaration;
}

}  // namespace tarn::script::compiler
