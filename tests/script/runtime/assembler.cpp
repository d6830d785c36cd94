/*
 * Turns instruction lists into the byte image of a compiled container for interpreter tests.
 * Operand helpers produce a kind byte followed by little-endian u32 fields. Code appends opcodes
 * and operands, records labels and leaves placeholders for jump and handler displacements, which
 * bytes() fills once every label is known. Program collects type, global and procedure entries in
 * order and returns each one's index. build() then lays out the header, types, procedure entries,
 * globals and code, and patches each script procedure's code position.
 */
#include "assembler.h"

#include <cctype>
#include <stdexcept>

namespace tarn::script::runtime::test {

namespace {

// Little-endian: 0x01020304 becomes the bytes 04 03 02 01.
std::string u32Bytes(std::uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char(std::uint8_t(value >> (8 * i)));
    return bytes;
}

// Overwrites four existing bytes at at; callers write a placeholder there first.
void putU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    bytes.replace(at, 4, u32Bytes(value));
}

}  // namespace

OperandBytes rawOperand(std::uint8_t kind, std::uint32_t index) {
    return {std::string(1, char(kind)) + u32Bytes(index)};
}

OperandBytes global(std::uint32_t index) {
    return rawOperand(okVariable, index);
}

// The offset is added to kLocalIndexBias in unsigned arithmetic, so negative offsets wrap to just
// below the bias: local(-1) gives kLocalIndexBias - 1.
OperandBytes local(std::int32_t offset) {
    return rawOperand(okVariable, kLocalIndexBias + static_cast<std::uint32_t>(offset));
}

// A constant is its kind, its type index, then the raw value bytes as given.
OperandBytes constant(std::uint32_t type, std::string data) {
    return {rawOperand(okConstant, type).bytes + data};
}

OperandBytes constantS32(std::uint32_t type, std::int32_t value) {
    return constant(type, u32Bytes(static_cast<std::uint32_t>(value)));
}

// Length-prefixed: "ab" becomes kind, type, 02 00 00 00, 'a', 'b'.
OperandBytes constantString(std::uint32_t type, std::string_view text) {
    return constant(type, u32Bytes(std::uint32_t(text.size())) + std::string(text));
}

// Copies the variable operand, swaps its kind byte for okIndexed and appends the element number as
// a u32.
OperandBytes element(const OperandBytes& variable, std::uint32_t number) {
    OperandBytes indexed{variable.bytes};
    indexed.bytes[0] = char(okIndexed);
    indexed.bytes += u32Bytes(number);
    return indexed;
}

// The index operand's kind byte is dropped and only its remaining bytes follow, so indexVariable
// is expected to be a plain variable operand such as global(n).
OperandBytes elementAt(const OperandBytes& variable, const OperandBytes& indexVariable) {
    OperandBytes indexed{variable.bytes};
    indexed.bytes[0] = char(okVarIndexed);
    indexed.bytes += indexVariable.bytes.substr(1);
    return indexed;
}

Code& Code::op(Opcode opcode, std::initializer_list<OperandBytes> operands) {
    bytes_ += char(opcode);
    for (const OperandBytes& operand : operands)
        bytes_ += operand.bytes;
    return *this;
}

// calc and compare put the operation byte right after their opcode, before the operands.
Code& Code::calc(std::uint8_t operation, const OperandBytes& destination,
                 const OperandBytes& source) {
    bytes_ += char(opCalc);
    bytes_ += char(operation);
    bytes_ += destination.bytes + source.bytes;
    return *this;
}

Code& Code::compare(std::uint8_t operation, const OperandBytes& result, const OperandBytes& left,
                    const OperandBytes& right) {
    bytes_ += char(opCompare);
    bytes_ += char(operation);
    bytes_ += result.bytes + left.bytes + right.bytes;
    return *this;
}

Code& Code::call(std::uint32_t proc) {
    bytes_ += char(opCall) + u32Bytes(proc);
    return *this;
}

Code& Code::pushType(std::uint32_t type) {
    bytes_ += char(opPushType) + u32Bytes(type);
    return *this;
}

// A zero placeholder follows the opcode and precedes the operands. Example: opcode at 10,
// displacement at 11 to 14 and no operands gives base 15, so a label at 30 stores 15. A label
// before the base stores the unsigned wrap of a negative value.
Code& Code::jump(Opcode opcode, const std::string& label,
                 std::initializer_list<OperandBytes> operands) {
    bytes_ += char(opcode);
    const std::size_t at = bytes_.size();
    bytes_ += u32Bytes(0);
    for (const OperandBytes& operand : operands)
        bytes_ += operand.bytes;
    // Displacements count from the end of the instruction, after the condition operand.
    fixups_.push_back({at, bytes_.size(), label});
    return *this;
}

Code& Code::setFlag(const OperandBytes& condition, bool invert) {
    bytes_ += char(opSetFlag) + condition.bytes;
    bytes_ += char(invert ? 1 : 0);
    return *this;
}

Code& Code::pushHandler(const std::string& finallyLabel, const std::string& exceptLabel,
                        const std::string& secondFinallyLabel, const std::string& endLabel) {
    bytes_ += char(opPushHandler);
    // The base is the end of the four u32 fields, and all four displacements count from there.
    const std::size_t base = bytes_.size() + 16;
    for (const std::string* label : {&finallyLabel, &exceptLabel, &secondFinallyLabel, &endLabel}) {
        // An empty label gets no fixup and keeps kNoPosition.
        if (!label->empty()) fixups_.push_back({bytes_.size(), base, *label});
        bytes_ += u32Bytes(kNoPosition);
    }
    return *this;
}

Code& Code::popHandler(std::uint8_t blockEnd) {
    bytes_ += char(opPopHandler);
    bytes_ += char(blockEnd);
    return *this;
}

// Resolution waits for bytes(), so a label may come before or after the jumps that use it.
// Defining a name twice keeps the later position.
Code& Code::label(const std::string& name) {
    labels_[name] = position();
    return *this;
}

Code& Code::raw(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
}

// Works on a copy, so bytes() can be called again after more code is added. It throws logic_error
// for any label that was never defined.
std::string Code::bytes() const {
    std::string resolved = bytes_;
    for (const Fixup& fixup : fixups_) {
        const auto found = labels_.find(fixup.label);
        if (found == labels_.end()) throw std::logic_error("no label " + fixup.label);
        putU32(resolved, fixup.at, found->second - static_cast<std::uint32_t>(fixup.base));
    }
    return resolved;
}

// Without a name, only the code is written; with one, the code is ORed with 0x80 and followed by
// the name. Indices count up from 0 across all type kinds, in call order.
std::uint32_t Program::type(TypeCode code, std::string exportName) {
    if (exportName.empty())
        types_.type(code);
    else
        types_.u8(code | 0x80).text(exportName);
    types_.noAttributes();
    return typeCount_++;
}

// Field types are earlier type indices, written after their count.
std::uint32_t Program::recordType(std::initializer_list<std::uint32_t> fields) {
    types_.type(tcRecord).u32(std::uint32_t(fields.size()));
    for (const std::uint32_t field : fields)
        types_.u32(field);
    types_.noAttributes();
    return typeCount_++;
}

std::uint32_t Program::arrayType(std::uint32_t element) {
    types_.type(tcArray).u32(element).noAttributes();
    return typeCount_++;
}

std::uint32_t Program::staticArrayType(std::uint32_t element, std::uint32_t count) {
    types_.type(tcStaticArray).u32(element).u32(count).noAttributes();
    return typeCount_++;
}

std::uint32_t Program::setType(std::uint32_t bits) {
    types_.type(tcSet).u32(bits).noAttributes();
    return typeCount_++;
}

std::uint32_t Program::procType(std::string parameterInfo) {
    types_.type(tcProcPtr).text(parameterInfo).noAttributes();
    return typeCount_++;
}

std::uint32_t Program::interfaceType() {
    types_.type(tcInterface).raw(std::string(16, '\0')).noAttributes();
    return typeCount_++;
}

// The class name is written twice, as given and upper-cased.
std::uint32_t Program::classType(std::string className) {
    std::string exportName = className;
    for (char& c : exportName)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    types_.u8(tcClass | 0x80).text(className).text(exportName).noAttributes();
    return typeCount_++;
}

// A flag byte of 0 or 1 tells whether an export name follows.
std::uint32_t Program::global(std::uint32_t type, std::string exportName) {
    globals_.u32(type).u8(exportName.empty() ? 0 : 1);
    if (!exportName.empty()) globals_.text(exportName);
    return globalCount_++;
}

// Labels are resolved here, so the Code must be complete when added. The entry is left empty and
// is built in build() once code positions are known.
std::uint32_t Program::proc(const Code& code, std::string exportName) {
    procs_.push_back({});
    code_.push_back(code.bytes());
    procExports_.push_back(std::move(exportName));
    return std::uint32_t(procs_.size() - 1);
}

// Externals have no code. The flag is 3 when declaration text follows and 1 otherwise, then comes
// the name with a one-byte length.
std::uint32_t Program::external(std::string name, std::string declaration) {
    ContainerBytes entry;
    entry.u8(declaration.empty() ? 1 : 3).u8(std::uint8_t(name.size())).raw(name);
    if (!declaration.empty()) entry.text(declaration);
    procs_.push_back(entry.data());
    code_.push_back(std::nullopt);
    procExports_.push_back({});
    return std::uint32_t(procs_.size() - 1);
}

std::string Program::build() const {
    // Procedure entries have a fixed size apart from their export texts, so the code area's
    // position is known once the entries are laid out; code follows the globals.
    std::vector<std::string> entries = procs_;
    std::size_t entriesSize = 0;
    // Script procedure entries hold a flag (2 if exported, else 0), a zero placeholder at offset 1
    // for the code position and the code size. Exported ones also carry the name and the text
    // "-1".
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!code_[i]) continue;
        ContainerBytes entry;
        entry.u8(procExports_[i].empty() ? 0 : 2).u32(0).u32(std::uint32_t(code_[i]->size()));
        if (!procExports_[i].empty()) entry.text(procExports_[i]).text("-1");
        entries[i] = entry.data();
    }
    for (const std::string& entry : entries)
        entriesSize += entry.size();
    // 28 is taken as the header size, and the first code follows the header, types, entries and
    // globals. E.g. 40 bytes of types, 30 of entries and 6 of globals put the first code at 104;
    // each later procedure's code starts after the previous one's size.
    std::size_t codePosition = 28 + types_.size() + entriesSize + globals_.size();
    // Patches offset 1 in the same order in which the code is appended below.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!code_[i]) continue;
        putU32(entries[i], 1, std::uint32_t(codePosition));
        codePosition += code_[i]->size();
    }
    // main_ stays 0xFFFFFFFF unless setMain was called.
    ContainerBytes image =
        ContainerBytes::header(typeCount_, std::uint32_t(entries.size()), globalCount_, main_);
    image.raw(types_.data());
    for (const std::string& entry : entries)
        image.raw(entry);
    image.raw(globals_.data());
    for (const auto& code : code_)
        if (code) image.raw(*code);
    return image.data();
}

}  // namespace tarn::script::runtime::test
