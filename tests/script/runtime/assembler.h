#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container_bytes.h"
#include "script/opcodes.h"
#include "script/type_code.h"

// Builds compiled containers from readable instruction lists, for interpreter tests.
namespace tarn::script::runtime::test {

// The bytes of one value operand.
struct OperandBytes {
    std::string bytes;
};

OperandBytes global(std::uint32_t index);
// A call-stack slot relative to the stack base: 1 is the first local, -1 the slot below the
// return address.
OperandBytes local(std::int32_t offset);
OperandBytes constant(std::uint32_t type, std::string data);
OperandBytes constantS32(std::uint32_t type, std::int32_t value);
OperandBytes constantString(std::uint32_t type, std::string_view text);
OperandBytes element(const OperandBytes& variable, std::uint32_t number);
OperandBytes elementAt(const OperandBytes& variable, const OperandBytes& indexVariable);
OperandBytes rawOperand(std::uint8_t kind, std::uint32_t index);

// The instructions of one procedure, with labels for jumps and exception blocks.
class Code {
public:
    Code& op(Opcode opcode, std::initializer_list<OperandBytes> operands = {});
    Code& calc(std::uint8_t operation, const OperandBytes& destination, const OperandBytes& source);
    Code& compare(std::uint8_t operation, const OperandBytes& result, const OperandBytes& left,
                  const OperandBytes& right);
    Code& call(std::uint32_t proc);
    Code& pushType(std::uint32_t type);
    Code& jump(Opcode opcode, const std::string& label,
               std::initializer_list<OperandBytes> operands = {});
    Code& setFlag(const OperandBytes& condition, bool invert);
    // Positions of the finally, except, second finally and end blocks; "" for none.
    Code& pushHandler(const std::string& finallyLabel, const std::string& exceptLabel,
                      const std::string& secondFinallyLabel, const std::string& endLabel);
    Code& popHandler(std::uint8_t blockEnd);
    Code& label(const std::string& name);
    Code& raw(std::string_view bytes);

    std::uint32_t position() const { return std::uint32_t(bytes_.size()); }
    // The bytes with every label resolved.
    std::string bytes() const;

private:
    struct Fixup {
        std::size_t at;    // where the u32 goes
        std::size_t base;  // the position it counts from
        std::string label;
    };

    std::string bytes_;
    std::map<std::string, std::uint32_t> labels_;
    std::vector<Fixup> fixups_;
};

// A container under construction: types, procedures and globals in the order they are added.
class Program {
public:
    // A type of a code without kind data.
    std::uint32_t type(TypeCode code, std::string exportName = {});
    std::uint32_t recordType(std::initializer_list<std::uint32_t> fields);
    std::uint32_t arrayType(std::uint32_t element);
    std::uint32_t staticArrayType(std::uint32_t element, std::uint32_t count);
    std::uint32_t setType(std::uint32_t bits);
    std::uint32_t procType(std::string parameterInfo);
    // An interface type with a GUID of 16 zero bytes.
    std::uint32_t interfaceType();
    // A class type; its export name is the class name in upper case.
    std::uint32_t classType(std::string className);

    std::uint32_t global(std::uint32_t type, std::string exportName = {});
    std::uint32_t proc(const Code& code, std::string exportName = {});
    std::uint32_t external(std::string name, std::string declaration = {});
    void setMain(std::uint32_t proc) { main_ = proc; }

    std::string build() const;

private:
    ContainerBytes types_;
    std::uint32_t typeCount_ = 0;
    std::vector<std::string> procs_;                // entries without code positions resolved
    std::vector<std::optional<std::string>> code_;  // code of script procedures
    std::vector<std::string> procExports_;
    ContainerBytes globals_;
    std::uint32_t globalCount_ = 0;
    std::uint32_t main_ = 0xFFFFFFFF;
};

}  // namespace tarn::script::runtime::test
