/*
 * Fills the symbol tables with the names every script sees before its first line: base types and
 * aliases, hidden routines, string, math, variant and exception routines, and the IUnknown,
 * IInterface and IDispatch interfaces. Most routines are declared from Pascal declaration texts,
 * so every type those texts name must already exist. For that reason declareSystemUnit runs the
 * groups in a fixed order, base types first. declareBaseTypes also fixes the type numbering: it
 * numbers ___Pointer first, then every other base type from newest to oldest.
 */
#include "script/compiler/system_unit.h"

#include <array>
#include <cstdint>
#include <string>

#include "script/compiler/compile_type.h"
#include "script/compiler/registration.h"
#include "script/compiler/symbol_tables.h"
#include "script/error_code.h"

namespace tarn::script::compiler {
namespace {

// Each base type is declared under its name with its type code. The reverse walk below numbers
// them by this order, so inserting a type shifts the numbers of every type declared before it.
void declareBaseTypes(Registration& registration, SymbolTables& tables) {
    registration.addBaseType("Byte", tcU8);
    // Boolean is declared from text as a two-valued enumeration. It is exported and stored in
    // tables.booleanType.
    Type& boolean = registration.declareTypeFromText("Boolean", "(False, True)");
    boolean.exported = true;
    tables.booleanType = &boolean;
    // LongBool is a bare enumeration code with no named values; only its highest ordinal is set.
    registration.addBaseType("LongBool", tcEnum).as<EnumType>()->highest = 2147483647;
    registration.addBaseType("Char", tcChar);
    registration.addBaseType("WideChar", tcWideChar);
    registration.addBaseType("WideString", tcWideString);
    registration.addBaseType("ShortInt", tcS8);
    registration.addBaseType("Word", tcU16);
    registration.addBaseType("SmallInt", tcS16);
    Type& longInt = registration.addBaseType("LongInt", tcS32);
    // ___Pointer is numbered at once, so it takes its number before the reverse walk below reaches
    // the other types.
    tables.types.use(registration.addBaseType("___Pointer", tcPointer));
    Type& longWord = registration.addBaseType("LongWord", tcU32);
    // Integer and Cardinal alias the LongInt and LongWord records themselves rather than making
    // new types.
    registration.addTypeAlias("Integer", &longInt);
    registration.addTypeAlias("Cardinal", &longWord);
    registration.addBaseType("string", tcString);
    registration.addBaseType("Int64", tcS64);
    registration.addBaseType("Single", tcSingle);
    registration.addBaseType("Double", tcDouble);
    registration.addBaseType("Extended", tcExtended);
    registration.addBaseType("Currency", tcCurrency);
    registration.addBaseType("PChar", tcPChar);
    registration.addBaseType("Variant", tcVariant);
    registration.addBaseType("!NotificationVariant", tcNotificationVariant);
    // Numbered from the newest to the oldest, so the numbers no longer depend on the order in
    // which scripts first use these types.
    for (std::size_t i = tables.types.size(); i-- > 0;)
        tables.types.use(tables.types.at(i));
    // TVariantArray is declared after the walk, so the walk does not number it. Its text names
    // Variant, which must already exist.
    registration.declareTypeFromText("TVariantArray", "array of Variant");
}

// Routines the compiler calls itself; their "!" names cannot be written in a script.
void declareHiddenRoutines(Registration& registration) {
    // Each routine is parsed from an ordinary declaration and then renamed, which keeps the parsed
    // parameters and result. The two _T texts differ only in signature and end up under separate
    // set and get names.
    registration.declareBuiltinFunction("function Assigned(I: Longint): Boolean;").name =
        EntityName("!ASSIGNED");
    registration.declareBuiltinFunction("procedure _T(Name: string; v: Variant);").name =
        EntityName("!NOTIFICATIONVARIANTSET");
    registration.declareBuiltinFunction("function _T(Name: string): Variant;").name =
        EntityName("!NOTIFICATIONVARIANTGET");
}

// Adds an untyped parameter that a declaration text cannot express.
void addUntypedParameter(RegProc& routine, const char* name, ParameterMode mode) {
    // A null parameter type is what makes the parameter untyped. The import declaration is rebuilt
    // from the whole list, so it stays current only until another parameter is appended.
    routine.parameters.parameters.push_back({name, mode, nullptr, routine.unit, routine.position});
    routine.importDeclaration = plainImportDeclaration(routine.parameters);
}

void declareStringAndMathRoutines(Registration& registration, SymbolTables& tables) {
    for (const char* declaration : {
             "function inttostr(i: Longint): string;",
             "function strtoint(s: string): Longint;",
             "function strtointdef(s: string; def: Longint): Longint;",
             "function copy(s: string; ifrom, icount: Longint): string;",
             "function pos(substr, s: string): Longint;",
             "procedure delete(var s: string; ifrom, icount: Longint);",
             "procedure insert(s: string; var s2: string; ipos: Longint);",
         })
        registration.declareBuiltinFunction(declaration);
    // The array parameter is untyped and by reference, so the declaration fixes no array type.
    addUntypedParameter(registration.declareBuiltinFunction("function getarraylength: integer;"),
                        "arr", ParameterMode::Var);
    RegProc& setArrayLength = registration.declareBuiltinFunction("procedure setarraylength;");
    addUntypedParameter(setArrayLength, "arr", ParameterMode::Var);
    // count comes after the untyped arr. LongInt is found by name, so the base types must already
    // be declared.
    setArrayLength.parameters.parameters.push_back({"count", ParameterMode::Value,
                                                    tables.types.find(NameKey("LongInt")),
                                                    setArrayLength.unit, setArrayLength.position});
    // Rebuilt again because addUntypedParameter built the import declaration before count was
    // appended.
    setArrayLength.importDeclaration = plainImportDeclaration(setArrayLength.parameters);
    for (const char* declaration : {
             "Function StrGet(var S : String; I : Integer) : Char;",
             "Function StrGet2(S : String; I : Integer) : Char;",
             "procedure StrSet(c : Char; I : Integer; var s : String);",
             "Function AnsiUppercase(s : string) : string;",
             "Function AnsiLowercase(s : string) : string;",
             "Function Uppercase(s : string) : string;",
             "Function Lowercase(s : string) : string;",
             "Function Trim(s : string) : string;",
             "Function Length(s : String) : Longint;",
             "procedure SetLength(var S: String; L: Longint);",
             "Function Sin(e : Extended) : Extended;",
             "Function Cos(e : Extended) : Extended;",
             "Function Sqrt(e : Extended) : Extended;",
             "Function Round(e : Extended) : Longint;",
             "Function Trunc(e : Extended) : Longint;",
             "Function Int(e : Extended) : Extended;",
             "Function Pi : Extended;",
             "Function Abs(e : Extended) : Extended;",
             "function StrToFloat(s: string): Extended;",
             "Function FloatToStr(e : Extended) : String;",
             "Function Padl(s : string;I : longInt) : string;",
             "Function Padr(s : string;I : longInt) : string;",
             "Function Padz(s : string;I : longInt) : string;",
             "Function Replicate(c : char;I : longInt) : string;",
             "Function StringOfChar(c : char;I : longInt) : string;",
         })
        registration.declareBuiltinFunction(declaration);
}

void declareVariantSupport(Registration& registration) {
    // TVarType is a named type over Word. It comes first because VarType below returns it.
    registration.declareTypeFromText("TVarType", "Word");
    const struct {
        const char* name;
        std::int32_t value;
    } varTypes[] = {
        {"varEmpty", 0},    {"varNull", 1},        {"varSmallInt", 2}, {"varInteger", 3},
        {"varSingle", 4},   {"varDouble", 5},      {"varCurrency", 6}, {"varDate", 7},
        {"varOleStr", 8},   {"varDispatch", 9},    {"varError", 10},   {"varBoolean", 11},
        {"varVariant", 12}, {"varUnknown", 13},    {"varStrArg", 72},  {"varAny", 257},
        {"varString", 256}, {"varTypeMask", 4095}, {"varArray", 8192}, {"varByRef", 16384},
    };
    // Each flag becomes a constant of type Word, looked up by name, with the listed value.
    for (const auto& varType : varTypes)
        registration.declareConstantByTypeName(varType.name, "Word").setIntegerValue(varType.value);
    for (const char* declaration : {
             "function Unassigned: Variant;",
             "function VarIsEmpty(const V: Variant): Boolean;",
             "function Null: Variant;",
             "function VarIsNull(const V: Variant): Boolean;",
             "function VarType(const V: Variant): TVarType;",
         })
        registration.declareHostFunction(declaration);
}

// The run-time error codes in their order, as the enumeration scripts see.
std::string exceptionTypeText() {
    std::string text = "(";
#define TARN_SCRIPT_ERROR_NAME_TEXT(name, value, message) text += #name ", ";
    // Expands once per error code, appending its name and ", " in list order, so the enumeration's
    // ordinals follow that order. With codes A and B the text becomes "(A, B, ", the resize drops
    // the trailing ", ", and "(A, B)" is returned.
    TARN_SCRIPT_ERROR_CODES(TARN_SCRIPT_ERROR_NAME_TEXT)
#undef TARN_SCRIPT_ERROR_NAME_TEXT
    text.resize(text.size() - 2);
    return text + ")";
}

void declareExceptionSupport(Registration& registration) {
    // TQXException is declared before the routines whose texts name it.
    registration.declareTypeFromText("TQXException", exceptionTypeText());
    for (const char* declaration : {
             "procedure RaiseLastException;",
             "procedure RaiseException(Ex: TQXException; Param: string);",
             "function ExceptionType: TQXException;",
             "function ExceptionParam: string;",
             "function ExceptionProc: Cardinal;",
             "function ExceptionPos: Cardinal;",
             "function ExceptionToString(er: TQXException; Param: string): string;",
             "function StrToInt64(s: string): int64;",
             "function Int64ToStr(i: Int64): string;",
         })
        registration.declareBuiltinFunction(declaration);
    // SizeOf takes Data untyped and by value, so the declaration fixes no argument type.
    addUntypedParameter(registration.declareBuiltinFunction("function SizeOf: Longint;"), "Data",
                        ParameterMode::Value);
}

void declareInterfaces(Registration& registration) {
    const std::array<std::uint8_t, 8> comTail = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    const GuidBytes unknownGuid = makeGuid(0x00000000, 0x0000, 0x0000, comTail);
    const GuidBytes dispatchGuid = makeGuid(0x00020400, 0x0000, 0x0000, comTail);
    // IUnknown and IInterface share one GUID and have no parent; IDispatch names IUnknown as its
    // parent.
    Interface& unknown = registration.declareInterface(nullptr, unknownGuid, "IUnknown");
    Interface& iInterface = registration.declareInterface(nullptr, unknownGuid, "IInterface");
    Interface& dispatch = registration.declareInterface(&unknown, dispatchGuid, "IDispatch");
    // Placeholder methods fill the method slots: three each in IUnknown and IInterface, and four
    // in IDispatch.
    for (int slot = 0; slot < 3; ++slot) {
        unknown.addPlaceholderMethod();
        iInterface.addPlaceholderMethod();
    }
    for (int slot = 0; slot < 4; ++slot)
        dispatch.addPlaceholderMethod();
    // IDispatch is exported like Boolean. IDispatchInvoke takes an IDispatch, so it must follow
    // this declaration.
    dispatch.type->exported = true;
    registration.declareHostFunction(
        "function IDispatchInvoke(Self: IDispatch; PropertySet: Boolean; const Name: String; "
        "Par: array of variant): variant;");
}

}  // namespace

// Every later group names base types in its texts (Longint, string, Boolean, Variant, Cardinal),
// so declareBaseTypes must run first.
void declareSystemUnit(Registration& registration, SymbolTables& tables) {
    declareBaseTypes(registration, tables);
    declareHiddenRoutines(registration);
    declareStringAndMathRoutines(registration, tables);
    declareVariantSupport(registration);
    declareExceptionSupport(registration);
    declareInterfaces(registration);
}

}  // namespace tarn::script::compiler
