/*
 * Serializes the compiler's symbol tables into one byte string: a fixed header, then one record
 * per numbered type, per procedure and per global, then each script procedure's code. All 32-bit
 * values are written least significant byte first. Code offsets are not known while procedure
 * records are written, so writeProcedure leaves two zeroed words and returns where they are.
 * writeCode then patches them with the code's offset and length as the code is appended.
 * numberReferencedTypes runs before the numbered type list is read, so the count and the type
 * numbers written later include the types it marks.
 */
#include "script/compiler/container_writer.h"

#include "script/compiler/compile_error.h"
#include "script/compiler/compile_time_class.h"
#include "script/compiler/compile_time_interface.h"
#include "script/compiler/procedure.h"
#include "script/compiler/symbol_tables.h"
#include "script/opcodes.h"

namespace tarn::script::compiler {

namespace {

constexpr char kMagic[] = "KOVA";
constexpr std::uint32_t kVersion = 22;
constexpr std::uint32_t kNoMainProcedure = 0xFFFFFFFF;

// Flags of a procedure entry.
constexpr std::uint8_t kExternal = 1;
constexpr std::uint8_t kExportOrDeclaration = 2;
// Flag of a type's code byte: an export name follows.
constexpr std::uint8_t kTypeExportName = 0x80;

// Append-only byte buffer; u32 writes least significant byte first, and text prefixes the bytes
// with their length as a u32.
class ContainerBytes {
public:
    void u8(std::uint8_t value) { bytes_ += static_cast<char>(value); }
    void u32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_ += static_cast<char>((value >> shift) & 0xFF);
    }
    void text(const std::string& value) {
        u32(static_cast<std::uint32_t>(value.size()));
        bytes_ += value;
    }
    void raw(const std::string& value) { bytes_ += value; }
    // Overwrites four bytes already written at `at`; the caller must keep at + 4 within size().
    void patchU32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    std::size_t size() const { return bytes_.size(); }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// The base code a compiler type is written with.
std::uint8_t writtenCode(const Type& type) {
    switch (type.code()) {
        case tcEnum: {
            // An enumeration is written as the smallest unsigned code that holds highest + 1
            // values: highest 255 gives 256 values and tcU8, highest 256 gives 257 values and
            // tcU16.
            const std::uint64_t values = std::uint64_t(type.as<EnumType>()->highest) + 1;
            return values <= 0x100 ? tcU8 : values <= 0x10000 ? tcU16 : tcU32;
        }
        case tcTypeRef:
        case tcNotificationVariant:
            return tcU32;
        default:
            return type.code();
    }
}

std::int32_t numberOf(Type* type) {
    // An absent type is written as -1; otherwise the number of the type that realType resolves to
    // is used.
    return type ? type->realType()->number : -1;
}

std::string procedureInfo(const ParametersDecl& parameters) {
    // One byte per flag: the first says whether there is a result, and each further byte says
    // whether that parameter is passed by reference.
    std::string info(1, parameters.result ? '\1' : '\0');
    for (const ParameterDecl& parameter : parameters.parameters)
        info += parameter.byReference() ? '\1' : '\0';
    return info;
}

// The result's type number or -1, then " !N" (by reference) or " @N" (by value) per parameter.
std::string exportDeclaration(const ParametersDecl& parameters) {
    std::string text = std::to_string(numberOf(parameters.result));
    for (const ParameterDecl& parameter : parameters.parameters)
        (text += parameter.byReference() ? " !" : " @") += std::to_string(numberOf(parameter.type));
    return text;
}

class ContainerWriter {
public:
    explicit ContainerWriter(SymbolTables& tables) : tables_(tables) {}

    std::string write() {
        numberReferencedTypes();
        const auto& types = tables_.types.numbered();
        // The magic is written byte by byte, without its terminating zero.
        for (const char* c = kMagic; *c; ++c)
            out_.u8(static_cast<std::uint8_t>(*c));
        out_.u32(kVersion);
        out_.u32(static_cast<std::uint32_t>(types.size()));
        out_.u32(static_cast<std::uint32_t>(tables_.procedures.size()));
        out_.u32(static_cast<std::uint32_t>(tables_.globals.size()));
        // When any procedure exists, number 0 is recorded as the main procedure; otherwise the
        // sentinel marks that there is none.
        out_.u32(tables_.procedures.size() > 0 ? 0 : kNoMainProcedure);
        out_.u32(0);  // import table size
        for (const Type* type : types)
            writeType(*type);
        // Holds, per procedure number, the place its code offset must be patched; external
        // procedures get 0 and are never patched.
        std::vector<std::size_t> codePlaces(tables_.procedures.size());
        for (std::size_t number = 0; number < tables_.procedures.size(); ++number)
            codePlaces[number] = writeProcedure(tables_.procedures.at(number));
        for (const auto& global : tables_.globals) {
            out_.u32(static_cast<std::uint32_t>(global->type->realType()->number));
            out_.u8(global->exportName.empty() ? 0 : 1);
            if (!global->exportName.empty()) out_.text(global->exportName);
        }
        // Code is appended after all the tables, so each offset patched into a procedure record
        // points past the globals.
        for (std::size_t number = 0; number < tables_.procedures.size(); ++number)
            if (const InternalProcedure* script = tables_.procedures.at(number).asInternal())
                writeCode(*script, codePlaces[number]);
        return out_.take();
    }

private:
    // The export declarations and the global table name types by number.
    void numberReferencedTypes() {
        for (const auto& global : tables_.globals)
            tables_.types.use(*global->type);
        for (std::size_t number = 0; number < tables_.procedures.size(); ++number) {
            const InternalProcedure* script = tables_.procedures.at(number).asInternal();
            if (!script) continue;
            if (script->parameters.result) tables_.types.use(*script->parameters.result);
            for (const ParameterDecl& parameter : script->parameters.parameters)
                if (parameter.type) tables_.types.use(*parameter.type);
        }
    }

    void writeType(const Type& type) {
        // The high bit of the code byte announces the export name that follows the type-specific
        // data.
        out_.u8(writtenCode(type) | (type.exported ? kTypeExportName : 0));
        switch (type.code()) {
            case tcRecord: {
                const auto& fields = type.as<RecordType>()->fields;
                out_.u32(static_cast<std::uint32_t>(fields.size()));
                for (const RecordField& field : fields)
                    out_.u32(static_cast<std::uint32_t>(field.type->realType()->number));
                break;
            }
            case tcArray:
                out_.u32(
                    static_cast<std::uint32_t>(type.as<ArrayType>()->element->realType()->number));
                break;
            case tcStaticArray: {
                const StaticArrayType& array = *type.as<StaticArrayType>();
                out_.u32(static_cast<std::uint32_t>(array.element->realType()->number));
                out_.u32(array.count);
                break;
            }
            case tcSet:
                out_.u32(type.as<SetType>()->bitCount());
                break;
            case tcProcPtr:
                out_.text(procedureInfo(type.as<ProceduralType>()->parameters));
                break;
            case tcClass:
                out_.text(type.as<ClassType>()->owner->name.written);
                break;
            case tcInterface:
                // The interface's GUID bytes are written raw, with no length prefix.
                for (const std::uint8_t byte : type.as<InterfaceType>()->owner->guid)
                    out_.u8(byte);
                break;
            default:
                break;
        }
        if (type.exported) out_.text(type.name.upper);
        // Every type record ends with a zero attribute count.
        out_.u32(0);  // no attributes
    }

    // Answers where the code offset goes, for a script procedure.
    std::size_t writeProcedure(Procedure& procedure) {
        if (const InternalProcedure* script = procedure.asInternal()) {
            out_.u8(kExportOrDeclaration);
            // Two zero words stand for the code offset and length until writeCode patches them at
            // codePlace and codePlace + 4.
            const std::size_t codePlace = out_.size();
            out_.u32(0);
            out_.u32(0);
            out_.text(script->name.upper);
            out_.text(exportDeclaration(script->parameters));
            return codePlace;
        }
        const RegProc& routine = *procedure.asExternal()->routine;
        // An external routine without an export name is written with an empty name, so its length
        // byte is 0.
        const std::string name = routine.exportName ? routine.name.upper : std::string();
        // A name is stored behind one length byte; the run time could not bind a longer one.
        if (name.size() > 0xFF) {
            CompileError error;
            error.parameter = "Name too long: " + name;
            error.position = routine.position;
            throw error;
        }
        const bool declared = !routine.importDeclaration.empty();
        // kExternal alone, or together with kExportOrDeclaration when an import declaration text
        // follows the name.
        out_.u8(kExternal | (declared ? kExportOrDeclaration : 0));
        out_.u8(static_cast<std::uint8_t>(name.size()));
        out_.raw(name);
        if (declared) out_.text(routine.importDeclaration);
        // External procedures have no code, so 0 is returned; write checks asInternal and never
        // patches them.
        return 0;
    }

    void writeCode(const InternalProcedure& script, std::size_t codePlace) {
        // A procedure without code still returns.
        const std::string code = script.code.empty() ? std::string(1, char(opReturn)) : script.code;
        // The offset is the buffer size before the code is appended, which is where the code
        // starts.
        out_.patchU32(codePlace, static_cast<std::uint32_t>(out_.size()));
        out_.patchU32(codePlace + 4, static_cast<std::uint32_t>(code.size()));
        out_.raw(code);
    }

    SymbolTables& tables_;
    ContainerBytes out_;
};

}  // namespace

std::string writeContainer(SymbolTables& tables) {
    return ContainerWriter(tables).write();
}

}  // namespace tarn::script::compiler
