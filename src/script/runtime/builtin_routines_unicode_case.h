#pragma once

// Case mapping of single characters for the locale-aware built-in string routines.
namespace tarn::script::runtime::builtin {

// Unicode's simple case mappings (one character to one character); a character without a
// mapping maps to itself.
char32_t toUpperCase(char32_t c);
char32_t toLowerCase(char32_t c);

}  // namespace tarn::script::runtime::builtin
