#pragma once

#include <cstdint>

// The one-byte base type codes shared by the compiler, the compiled container and the
// interpreter. The numbers are part of the container format.
namespace tarn::script {

#define TARN_SCRIPT_TYPE_CODES(X)                                                      \
    X(tcReturnAddress, 0)        /* call-stack return address; never in a container */ \
    X(tcU8, 1)                   /* Byte, Boolean, small enumerations */               \
    X(tcS8, 2)                   /* ShortInt */                                        \
    X(tcU16, 3)                  /* Word */                                            \
    X(tcS16, 4)                  /* SmallInt */                                        \
    X(tcU32, 5)                  /* Cardinal, LongWord */                              \
    X(tcS32, 6)                  /* Integer, LongInt */                                \
    X(tcSingle, 7)               /* Single */                                          \
    X(tcDouble, 8)               /* Double, TDateTime */                               \
    X(tcExtended, 9)             /* Extended: long double here */                      \
    X(tcString, 10)              /* 8-bit string, reference counted */                 \
    X(tcRecord, 11)              /* records */                                         \
    X(tcArray, 12)               /* dynamic arrays, reference counted */               \
    X(tcPointer, 13)             /* by-reference parameters and internal references */ \
    X(tcPChar, 14)               /* PChar */                                           \
    X(tcResourcePointer, 15)     /* reserved; never loaded */                          \
    X(tcVariant, 16)             /* Variant */                                         \
    X(tcS64, 17)                 /* Int64 */                                           \
    X(tcChar, 18)                /* Char */                                            \
    X(tcWideString, 19)          /* WideString */                                      \
    X(tcWideChar, 20)            /* WideChar */                                        \
    X(tcProcPtr, 21)             /* procedural values */                               \
    X(tcStaticArray, 22)         /* static arrays */                                   \
    X(tcSet, 23)                 /* sets of up to 256 elements */                      \
    X(tcCurrency, 24)            /* Currency: 64-bit count of 1/10000 */               \
    X(tcClass, 25)               /* host object references */                          \
    X(tcInterface, 26)           /* interface references, reference counted */         \
    X(tcNotificationVariant, 27) /* compile time only */

enum TypeCode : std::uint8_t {
#define TARN_SCRIPT_TYPE_CODE_ENUM(name, value) name = value,
    TARN_SCRIPT_TYPE_CODES(TARN_SCRIPT_TYPE_CODE_ENUM)
#undef TARN_SCRIPT_TYPE_CODE_ENUM
};

// Whole numbers of up to 32 bits: tcU8, tcS8, tcU16, tcS16, tcU32 and tcS32.
constexpr bool isSmallIntegerCode(std::uint8_t code) {
    return code >= tcU8 && code <= tcS32;
}

// The name of a type code as written in the code ("tcS32"), or "" for a number without one.
const char* typeCodeName(std::uint8_t code);

}  // namespace tarn::script
