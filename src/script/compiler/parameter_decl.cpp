/*
 * Two declarations match when their result Type objects are identical and their parameter lists
 * have equal length with matching modes and Type objects in order. Parameter names are not
 * compared.
 */
#include "script/compiler/parameter_decl.h"

#include <algorithm>

namespace tarn::script::compiler {

bool ParametersDecl::sameAs(const ParametersDecl& other) const {
    return result == other.result &&
           std::equal(parameters.begin(), parameters.end(), other.parameters.begin(),
                      other.parameters.end(), [](const ParameterDecl& a, const ParameterDecl& b) {
                          return a.mode == b.mode && a.type == b.type;
                      });
}

}  // namespace tarn::script::compiler
