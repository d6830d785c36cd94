#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/error_code.h"
#include "script/runtime/byte_reader.h"
#include "script/runtime/runtime_attribute.h"
#include "script/runtime/type_rec.h"

namespace tarn::script::runtime {

class Exec;
class ProcRec;
struct TypeRec;

// Reads a compiled container into an interpreter's tables. The container is untrusted: every
// count, length and offset is checked against the bytes that remain before anything is
// allocated, and the memory that the declared values would take is bounded.
class ContainerLoader {
public:
    static constexpr std::uint32_t kLowestVersion = 12;
    static constexpr std::uint32_t kCurrentVersion = 22;
    static constexpr char kMagic[4] = {'K', 'O', 'V', 'A'};

    // At most this many bytes of global and attribute values and of procedure code (copied and
    // decoded) per container: a few declared types of the largest size, or procedures that all
    // name the same large stretch of code, must not exhaust the machine.
    static constexpr std::uint64_t kValueMemoryBudget = std::uint64_t(1) << 30;
    // At most this many types; each costs far more memory than its entry in the container.
    static constexpr std::uint32_t kMaxTypes = 1u << 20;

    ContainerLoader(Exec& exec, std::string_view image)
        : exec_(exec), image_(image), reader_(image) {}

    // False after signalling the error on the interpreter.
    bool load();

private:
    bool fail(ErrorCode code, std::string_view param = {});
    bool readHeader();
    bool readType(std::uint32_t index);
    bool readKindData(TypeRec& type, std::uint32_t typesRead);
    bool readProc();
    bool readGlobal(std::uint32_t typeCount);
    bool readAttributes(RuntimeAttributes& attributes);
    bool readAttributeValues(RuntimeAttribute& attribute, std::uint32_t count);
    bool spendValueMemory(const TypeRec& type);
    bool spendMemory(std::uint64_t bytes);
    void decodeProcedures();

    Exec& exec_;
    std::string_view image_;
    ByteReader reader_;
    std::uint32_t version_ = 0;
    std::uint32_t typeCount_ = 0;
    std::uint32_t procCount_ = 0;
    std::uint32_t globalCount_ = 0;
    std::uint32_t mainProc_ = 0;
    std::uint64_t valueMemory_ = 0;
};

}  // namespace tarn::script::runtime
