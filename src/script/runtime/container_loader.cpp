/*
 * Loads a program image into an Exec in a fixed order: header, types, procedures, global
 * variables, then decoding and handler selection for each script procedure. A type may refer only
 * to types read before it, procedures and globals refer to types by number, and decoding comes
 * last because operands need the whole type table and global count. Every read goes through the
 * bounds-checked reader, failures go through fail, which signals the error on the Exec, and one
 * running total charges code, decoded code and values against a single memory budget. On any
 * failure loadProgram unloads everything, so no partial program stays loaded.
 */
#include "script/runtime/container_loader.h"

#include "script/name_hash.h"
#include "script/runtime/code_decoder.h"
#include "script/runtime/constant_data.h"
#include "script/runtime/exec.h"
#include "script/runtime/interpreter.h"

namespace tarn::script::runtime {

namespace {

// Limits on lengths and counts read from the image, checked as soon as each is read.
constexpr std::uint32_t kMaxNameLength = 0x40000000;
constexpr std::uint32_t kMaxStaticArrayCount = 0x1FFFFFFF;
constexpr std::uint32_t kMaxSetBits = 256;
constexpr std::uint32_t kMaxShortText = 255;

constexpr std::uint8_t kExportNameFlag = 0x80;
constexpr std::uint8_t kProcExternal = 1;
constexpr std::uint8_t kProcExportOrDeclaration = 2;
constexpr std::uint8_t kProcAttributes = 4;

bool isLoadableCode(std::uint8_t code) {
    return code != tcReturnAddress && code != tcResourcePointer && code <= tcInterface;
}

}  // namespace

bool Exec::loadProgram(std::string_view image) {
    // Clears any earlier program, and recordError resets the error state so an earlier error
    // cannot be taken for this load's.
    unload();
    recordError(kNone, 0, {}, ErNoError);
    ContainerLoader loader(*this, image);
    if (!loader.load()) {
        // Drops everything read before the failure.
        unload();
        return false;
    }
    status_ = esLoaded;
    return true;
}

// Always returns false, so callers can write return fail(...).
bool ContainerLoader::fail(ErrorCode code, std::string_view param) {
    exec_.signalError(code, param);
    return false;
}

bool ContainerLoader::load() {
    if (!readHeader()) return false;
    for (std::uint32_t i = 0; i < typeCount_; ++i)
        if (!readType(i)) return false;
    for (std::uint32_t i = 0; i < procCount_; ++i)
        if (!readProc()) return false;
    for (std::uint32_t i = 0; i < globalCount_; ++i)
        if (!readGlobal(typeCount_)) return false;
    // kNone means no main procedure; any other number must name a loaded procedure.
    if (mainProc_ != Exec::kNone && mainProc_ >= exec_.procs_.size()) return fail(erNoMainProc);
    exec_.mainProc_ = mainProc_;
    // Decoding lays out frames, whose variable arguments are slots of this type.
    const TypeRec* pointer = exec_.findTypeByCode(tcPointer);
    // When the program defines no pointer type, the Exec's own pointer type is used.
    exec_.pointerType_ = pointer ? pointer : &exec_.ownPointerType_;
    decodeProcedures();
    return true;
}

// Decoding never fails: bytes that make no instruction become one that signals the error.
void ContainerLoader::decodeProcedures() {
    const DecodeContext context{exec_.types_, exec_.globals_};
    // Only script procedures have code to decode; external ones are skipped.
    for (const auto& proc : exec_.procs_)
        if (auto* script = dynamic_cast<InternalProcRec*>(proc.get())) {
            decodeCode(script->code, context, script->decoded);
            Interpreter::selectHandlers(script->decoded, script->exportDeclaration, exec_);
        }
}

bool ContainerLoader::readHeader() {
    std::string_view magic;
    std::uint32_t importTableSize = 0;
    // Four bytes of magic, then six 32-bit fields.
    if (!reader_.readBytes(4, magic) || magic != std::string_view(kMagic, 4) ||
        !reader_.readU32(version_) || !reader_.readU32(typeCount_) ||
        !reader_.readU32(procCount_) || !reader_.readU32(globalCount_) ||
        !reader_.readU32(mainProc_) || !reader_.readU32(importTableSize))
        return fail(erInvalidHeader);
    if (version_ < kLowestVersion || version_ > kCurrentVersion) return fail(erInvalidHeader);
    // Refused before any type is made.
    if (typeCount_ > kMaxTypes) return fail(erOutOfMemory);
    return true;
}

bool ContainerLoader::readType(std::uint32_t index) {
    std::uint8_t codeByte = 0;
    if (!reader_.readU8(codeByte)) return fail(erUnexpectedEof);
    // The top bit of the code byte flags an export name; the low seven bits are the type code.
    const std::uint8_t code = codeByte & 0x7F;
    if (!isLoadableCode(code)) return fail(erInvalidType);

    auto type = std::make_unique<TypeRec>(static_cast<TypeCode>(code));
    // The number of types already read bounds every type number inside, so a type refers only to
    // earlier ones and types can never form a cycle.
    if (!readKindData(*type, index)) return false;
    TypeRec& added = *type;
    // Added before its name and layout are read; if those fail, loadProgram's unload removes it.
    exec_.types_.push_back(std::move(type));

    if (codeByte & kExportNameFlag) {
        std::uint32_t length = 0;
        std::string_view name;
        if (!reader_.readU32(length)) return fail(erUnexpectedEof);
        if (length > kMaxNameLength) return fail(erInvalidType);
        if (!reader_.readBytes(length, name)) return fail(erUnexpectedEof);
        added.exportName = std::string(name);
        added.exportNameHash = nameHash(name);
    }
    // A value over the size limit, or nested too deeply to walk safely, is refused.
    if (!added.computeLayout())
        return fail(added.nestingDepth > TypeRec::kMaxNestingDepth ? erInvalidType : erOutOfMemory);
    // Images before version 21 carry no type attributes.
    return version_ < 21 || readAttributes(added.attributes);
}

bool ContainerLoader::readKindData(TypeRec& type, std::uint32_t typesRead) {
    std::uint32_t number = 0;
    std::string_view bytes;
    switch (type.code) {
        case tcRecord: {
            std::uint32_t fieldCount = 0;
            if (!reader_.readU32(fieldCount) || fieldCount == 0) return fail(erUnexpectedEof);
            // Widened to 64 bits so a huge count cannot wrap; when the declared fields cannot all
            // be there, those present are still checked so a bad type number is reported ahead of
            // the early end.
            if (std::uint64_t(fieldCount) * 4 > reader_.remaining()) {
                // Every field number that is there must still be a known type.
                while (reader_.readU32(number))
                    if (number >= typesRead) return fail(ErOutOfRange);
                return fail(erUnexpectedEof);
            }
            type.fieldTypes.reserve(fieldCount);
            for (std::uint32_t i = 0; i < fieldCount; ++i) {
                // Cannot fail: the check above made sure 4 × fieldCount bytes remain.
                reader_.readU32(number);
                if (number >= typesRead) return fail(ErOutOfRange);
                // number is below typesRead, so the type exists, and types_ holds unique_ptrs, so
                // this pointer stays valid as more types are added.
                type.fieldTypes.push_back(exec_.types_[number].get());
            }
            return true;
        }
        case tcArray:
            if (!reader_.readU32(number)) return fail(erUnexpectedEof);
            if (number >= typesRead) return fail(ErTypeMismatch);
            type.elementType = exec_.types_[number].get();
            return true;
        case tcStaticArray:
            if (!reader_.readU32(number) || !reader_.readU32(type.elementCount))
                return fail(erUnexpectedEof);
            if (number >= typesRead) return fail(ErTypeMismatch);
            if (type.elementCount > kMaxStaticArrayCount) return fail(erUnexpectedEof);
            type.elementType = exec_.types_[number].get();
            return true;
        case tcSet:
            if (!reader_.readU32(type.setBitSize)) return fail(erUnexpectedEof);
            if (type.setBitSize > kMaxSetBits) return fail(ErTypeMismatch);
            return true;
        case tcProcPtr:
        case tcClass:
            // Parameter info and class names are at most 255 bytes.
            if (!reader_.readU32(number) || number > kMaxShortText ||
                !reader_.readBytes(number, bytes))
                return fail(erUnexpectedEof);
            (type.code == tcProcPtr ? type.parameterInfo : type.className) = std::string(bytes);
            return true;
        case tcInterface: {
            Guid& guid = type.guid;
            if (!reader_.readU32(guid.data1) || !reader_.readU16(guid.data2) ||
                !reader_.readU16(guid.data3) || !reader_.readBytes(8, bytes))
                return fail(erUnexpectedEof);
            for (std::size_t i = 0; i < 8; ++i)
                guid.data4[i] = std::uint8_t(bytes[i]);
            return true;
        }
        default:
            return true;
    }
}

bool ContainerLoader::readProc() {
    std::uint8_t flags = 0;
    if (!reader_.readU8(flags)) return fail(erUnexpectedEof);
    std::unique_ptr<ProcRec> proc;
    // Bit 0 marks an external procedure, bit 1 an export name or declaration, bit 2 attributes.
    if (flags & kProcExternal) {
        auto external = std::make_unique<ExternalProcRec>();
        std::uint8_t nameLength = 0;
        std::string_view name;
        // An external's name has a one-byte length, so it is at most 255 bytes.
        if (!reader_.readU8(nameLength) || !reader_.readBytes(nameLength, name))
            return fail(erUnexpectedEof);
        external->name = std::string(name);
        if (flags & kProcExportOrDeclaration) {
            std::string_view declaration;
            if (!reader_.readCountedBytes(declaration)) return fail(erUnexpectedEof);
            external->declaration = std::string(declaration);
        }
        // Resolution happens during loading, so an import that cannot be resolved fails the load;
        // the error names the declaration when the name is empty.
        if (!exec_.resolveExternal(external->name, *external))
            return fail(erCannotImport,
                        external->name.empty() ? external->declaration : external->name);
        proc = std::move(external);
    } else {
        auto internal = std::make_unique<InternalProcRec>();
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        if (!reader_.readU32(offset) || !reader_.readU32(length)) return fail(erUnexpectedEof);
        // The sum is taken in 64 bits, so offset 10 with length 0xFFFFFFFF exceeds any image and
        // is refused instead of wrapping; empty code is refused too.
        if (length == 0 || offset >= image_.size() ||
            std::uint64_t(offset) + length > image_.size())
            return fail(erUnexpectedEof);
        // The budget is charged for the copy and for the most that decoding it can take before
        // either is made.
        if (!spendMemory(length + decodedCodeCost(length))) return false;
        const auto* code = reinterpret_cast<const std::uint8_t*>(image_.data()) + offset;
        // The procedure keeps its own copy of its bytes.
        internal->code.assign(code, code + length);
        if (flags & kProcExportOrDeclaration) {
            std::uint32_t nameLength = 0;
            std::uint32_t declarationLength = 0;
            std::string_view name;
            std::string_view declaration;
            if (!reader_.readU32(nameLength) || nameLength > kMaxNameLength ||
                !reader_.readBytes(nameLength, name) || !reader_.readU32(declarationLength) ||
                declarationLength > kMaxNameLength ||
                !reader_.readBytes(declarationLength, declaration))
                return fail(erUnexpectedEof);
            internal->exportName = std::string(name);
            internal->exportNameHash = nameHash(name);
            internal->exportDeclaration = std::string(declaration);
        }
        proc = std::move(internal);
    }
    // For both kinds, attributes follow the rest of the record.
    if ((flags & kProcAttributes) && !readAttributes(proc->attributes)) return false;
    exec_.procs_.push_back(std::move(proc));
    return true;
}

bool ContainerLoader::readGlobal(std::uint32_t typeCount) {
    std::uint32_t typeNumber = 0;
    std::uint8_t flags = 0;
    // Five bytes cover the type number and flags, so the two unchecked reads below succeed.
    if (reader_.remaining() < 5) return fail(erUnexpectedEof);
    reader_.readU32(typeNumber);
    reader_.readU8(flags);
    if (typeNumber >= typeCount) return fail(erInvalidType);
    const TypeRec& type = *exec_.types_[typeNumber];
    if (!spendValueMemory(type)) return false;
    exec_.globals_.push(type);
    if (flags & 1) {
        std::string_view name;
        if (!reader_.readCountedBytes(name)) return fail(erUnexpectedEof);
        // The global just pushed is the last one, so its index is count − 1.
        const auto globalIndex = static_cast<std::uint32_t>(exec_.globals_.count() - 1);
        exec_.exportedVariables_.push_back({std::string(name), nameHash(name), globalIndex});
    }
    return true;
}

bool ContainerLoader::readAttributes(RuntimeAttributes& attributes) {
    std::uint32_t count = 0;
    if (!reader_.readU32(count)) return fail(ErOutOfRange);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view name;
        std::uint32_t valueCount = 0;
        if (!reader_.readCountedBytes(name) || !reader_.readU32(valueCount))
            return fail(ErOutOfRange);
        auto attribute = std::make_unique<RuntimeAttribute>();
        attribute->typeName = std::string(name);
        attribute->typeNameHash = nameHash(name);
        RuntimeAttribute& added = *attribute;
        // Added before its values are read, so on failure it stays in the list until unload.
        attributes.push_back(std::move(attribute));
        if (!readAttributeValues(added, valueCount)) return false;
        // Handlers are matched by hash first, then by full name; each matching handler runs in the
        // order of attributeHandlers_, and any refusal fails the load.
        for (const auto& entry : exec_.attributeHandlers_)
            if (entry.hash == added.typeNameHash && entry.name == added.typeName &&
                !entry.handler(exec_, added.typeName, added)) {
                // A handler that refused without saying why still fails the load.
                if (exec_.exceptionCode() == ErNoError) exec_.signalError(ErInternalError);
                return false;
            }
    }
    return true;
}

bool ContainerLoader::readAttributeValues(RuntimeAttribute& attribute, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t typeNumber = 0;
        if (!reader_.readU32(typeNumber) || typeNumber >= exec_.types_.size())
            return fail(ErOutOfRange);
        const TypeRec& type = *exec_.types_[typeNumber];
        if (!spendValueMemory(type)) return false;
        Slot& slot = attribute.values.push(type);
        // Attribute values use the same encoding as instruction constants.
        switch (readConstantData(reader_, slot.data(), type)) {
            case ConstantData::Read:
                break;
            case ConstantData::ShortData:
                return fail(ErOutOfRange);
            case ConstantData::NoEncoding:
                return fail(erInvalidType);
        }
    }
    return true;
}

bool ContainerLoader::spendValueMemory(const TypeRec& type) {
    // Each value is charged its slot header plus its type's size.
    return spendMemory(Slot::kHeaderSize + type.size);
}

bool ContainerLoader::spendMemory(std::uint64_t bytes) {
    // The total is kept across the whole load, so code, decoded code, globals and attribute values
    // all share kValueMemoryBudget.
    valueMemory_ += bytes;
    // fail returns false, so the result is false exactly when the total passes the budget.
    return valueMemory_ <= kValueMemoryBudget || fail(erOutOfMemory);
}

}  // namespace tarn::script::runtime
