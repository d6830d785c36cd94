/*
 * Defines every token kind once, as an X-macro of name, number and upper-case keyword word, and
 * generates the enum below from it; the implementation expands the same list into a table of kind
 * names and keyword words. Compile-time checks there require the numbers to run from 0 in list
 * order without gaps, each keyword name to be "kw" plus its word in mixed case, every other name
 * to start with "tk" and have an empty word, no word to repeat, and exactly 63 words, the kinds 31
 * to 93. scriptTokenKindName indexes that table by number, and keywordKind looks a word up by
 * hash.
 */
#pragma once

#include <cstdint>
#include <string_view>

// The kinds of token that the script tokenizer delivers. The compiler's tables are written
// against these numbers, so the table below is the only place that defines them: the enum, the
// kind names and the keyword words are all generated from it.
namespace tarn::script::compiler {

// X(name, number, keyword word): the word is the upper-case keyword text, "" for other kinds.
#define TARN_SCRIPT_TOKEN_KINDS(X)                            \
    X(tkEndOfFile, 0, "")     /* end of text (NUL) */         \
    X(tkComment, 1, "")       /* {...}, (*...*), //... */     \
    X(tkWhitespace, 2, "")    /* run of tab, LF, CR, space */ \
    X(tkIdentifier, 3, "")    /* identifier */                \
    X(tkSemicolon, 4, "")     /* ; */                         \
    X(tkComma, 5, "")         /* , */                         \
    X(tkPeriod, 6, "")        /* . */                         \
    X(tkColon, 7, "")         /* : */                         \
    X(tkOpenRound, 8, "")     /* ( */                         \
    X(tkCloseRound, 9, "")    /* ) */                         \
    X(tkOpenBlock, 10, "")    /* [ */                         \
    X(tkCloseBlock, 11, "")   /* ] */                         \
    X(tkAssignment, 12, "")   /* := */                        \
    X(tkEqual, 13, "")        /* = */                         \
    X(tkNotEqual, 14, "")     /* <> */                        \
    X(tkGreater, 15, "")      /* > */                         \
    X(tkGreaterEqual, 16, "") /* >= */                        \
    X(tkLess, 17, "")         /* < */                         \
    X(tkLessEqual, 18, "")    /* <= */                        \
    X(tkPlus, 19, "")         /* + */                         \
    X(tkMinus, 20, "")        /* - */                         \
    X(tkDivide, 21, "")       /* / */                         \
    X(tkMultiply, 22, "")     /* * */                         \
    X(tkInteger, 23, "")      /* decimal integer */           \
    X(tkReal, 24, "")         /* real number */               \
    X(tkString, 25, "")       /* quoted string */             \
    X(tkChar, 26, "")         /* # character code */          \
    X(tkHexInteger, 27, "")   /* $ hexadecimal integer */     \
    X(tkAddressOf, 28, "")    /* @ */                         \
    X(tkDereference, 29, "")  /* ^ */                         \
    X(tkTwoDots, 30, "")      /* .. */                        \
    X(kwAnd, 31, "AND")                                       \
    X(kwArray, 32, "ARRAY")                                   \
    X(kwBegin, 33, "BEGIN")                                   \
    X(kwCase, 34, "CASE")                                     \
    X(kwConst, 35, "CONST")                                   \
    X(kwDiv, 36, "DIV")                                       \
    X(kwDo, 37, "DO")                                         \
    X(kwDownto, 38, "DOWNTO")                                 \
    X(kwElse, 39, "ELSE")                                     \
    X(kwEnd, 40, "END")                                       \
    X(kwFor, 41, "FOR")                                       \
    X(kwFunction, 42, "FUNCTION")                             \
    X(kwIf, 43, "IF")                                         \
    X(kwIn, 44, "IN")                                         \
    X(kwMod, 45, "MOD")                                       \
    X(kwNot, 46, "NOT")                                       \
    X(kwOf, 47, "OF")                                         \
    X(kwOr, 48, "OR")                                         \
    X(kwProcedure, 49, "PROCEDURE")                           \
    X(kwProgram, 50, "PROGRAM")                               \
    X(kwRepeat, 51, "REPEAT")                                 \
    X(kwRecord, 52, "RECORD")                                 \
    X(kwSet, 53, "SET")                                       \
    X(kwShl, 54, "SHL")                                       \
    X(kwShr, 55, "SHR")                                       \
    X(kwThen, 56, "THEN")                                     \
    X(kwTo, 57, "TO")                                         \
    X(kwType, 58, "TYPE")                                     \
    X(kwUntil, 59, "UNTIL")                                   \
    X(kwUses, 60, "USES")                                     \
    X(kwVar, 61, "VAR")                                       \
    X(kwWhile, 62, "WHILE")                                   \
    X(kwWith, 63, "WITH")                                     \
    X(kwXor, 64, "XOR")                                       \
    X(kwExit, 65, "EXIT")                                     \
    X(kwClass, 66, "CLASS")                                   \
    X(kwConstructor, 67, "CONSTRUCTOR")                       \
    X(kwDestructor, 68, "DESTRUCTOR")                         \
    X(kwInherited, 69, "INHERITED")                           \
    X(kwPrivate, 70, "PRIVATE")                               \
    X(kwPublic, 71, "PUBLIC")                                 \
    X(kwPublished, 72, "PUBLISHED")                           \
    X(kwProtected, 73, "PROTECTED")                           \
    X(kwProperty, 74, "PROPERTY")                             \
    X(kwVirtual, 75, "VIRTUAL")                               \
    X(kwOverride, 76, "OVERRIDE")                             \
    X(kwAs, 77, "AS")                                         \
    X(kwIs, 78, "IS")                                         \
    X(kwUnit, 79, "UNIT")                                     \
    X(kwTry, 80, "TRY")                                       \
    X(kwExcept, 81, "EXCEPT")                                 \
    X(kwFinally, 82, "FINALLY")                               \
    X(kwExternal, 83, "EXTERNAL")                             \
    X(kwForward, 84, "FORWARD")                               \
    X(kwExport, 85, "EXPORT")                                 \
    X(kwLabel, 86, "LABEL")                                   \
    X(kwGoto, 87, "GOTO")                                     \
    X(kwChr, 88, "CHR")                                       \
    X(kwOrd, 89, "ORD")                                       \
    X(kwInterface, 90, "INTERFACE")                           \
    X(kwImplementation, 91, "IMPLEMENTATION")                 \
    X(kwOut, 92, "OUT")                                       \
    X(kwNil, 93, "NIL")

// Stored in one byte, since the numbers run from 0 to 93. scriptTokenKindName takes such a byte
// and returns "" for 94 or more, so a number outside the list never reads past the name table.
enum ScriptTokenKind : std::uint8_t {
// Only the name and number of each entry are used here; the keyword word is ignored and feeds only
// the implementation's keyword table. The numbers are written out, so removing an entry leaves a
// gap that the ordering check rejects. A new keyword also changes the keyword count of 63 that the
// implementation asserts.
#define TARN_SCRIPT_TOKEN_KIND_ENUM(name, number, word) name = number,
    // keywordKind returns tkIdentifier at once for a word longer than the longest keyword,
    // IMPLEMENTATION with 14 letters. A shorter word is upper-cased into a stack buffer, hashed,
    // and probed slot by slot until a slot holds the same word or is empty. With 63 words in 256
    // slots an empty slot always exists, so every probe ends.
    TARN_SCRIPT_TOKEN_KINDS(TARN_SCRIPT_TOKEN_KIND_ENUM)
#undef TARN_SCRIPT_TOKEN_KIND_ENUM
};

// The name of a kind as written in the code ("kwBegin"), or "" for a number without one.
const char* scriptTokenKindName(std::uint8_t kind);

// The keyword kind of a word written in any case, or tkIdentifier when it is no keyword.
ScriptTokenKind keywordKind(std::string_view word);

}  // namespace tarn::script::compiler
