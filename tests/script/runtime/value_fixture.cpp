/*
 * Builds type records and stack slots for the value-operation tests. Every type has its layout
 * computed, is owned by types_ and is returned by reference, so a returned TypeRec lives as long
 * as the fixture. make pushes a slot onto values_ and stores a literal through the runtime's own
 * typed writers, and show turns a slot back into text for comparison. Each make with a type code
 * builds a fresh TypeRec, so two such slots never share one type object.
 */
#include "value_fixture.h"

#include <cstdio>

#include "script/runtime/number_text.h"
#include "script/runtime/text_conversion.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_assign.h"
#include "script/runtime/variant.h"

namespace tarn::script::runtime::test {

const TypeRec& ValueFixture::add(std::unique_ptr<TypeRec> type) {
    type->computeLayout();
    // The unique_ptr keeps each record at a fixed address while types_ reallocates, which the
    // references handed out here rely on.
    types_.push_back(std::move(type));
    return *types_.back();
}

const TypeRec& ValueFixture::type(TypeCode code, std::string exportName) {
    auto made = std::make_unique<TypeRec>(code);
    made->exportName = std::move(exportName);
    return add(std::move(made));
}

const TypeRec& ValueFixture::record(std::vector<const TypeRec*> fields) {
    auto made = std::make_unique<TypeRec>(tcRecord);
    made->fieldTypes = std::move(fields);
    return add(std::move(made));
}

const TypeRec& ValueFixture::array(const TypeRec& element) {
    auto made = std::make_unique<TypeRec>(tcArray);
    made->elementType = &element;
    return add(std::move(made));
}

const TypeRec& ValueFixture::staticArray(const TypeRec& element, std::uint32_t count) {
    auto made = std::make_unique<TypeRec>(tcStaticArray);
    made->elementType = &element;
    made->elementCount = count;
    return add(std::move(made));
}

const TypeRec& ValueFixture::set(std::uint32_t bits) {
    auto made = std::make_unique<TypeRec>(tcSet);
    made->setBitSize = bits;
    return add(std::move(made));
}

Slot& ValueFixture::make(TypeCode code, const Literal& value) {
    Slot& slot = values_.push(type(code));
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        const bool fits32 = *number >= INT32_MIN && *number <= INT32_MAX;
        // A Variant given an int64 that fits 32 bits is written as an Integer and otherwise as an
        // Int64, which is why the tests expect Integer:3 but Int64:1099511627776.
        if (code == tcVariant && fits32)
            setIntValue(slot.data(), slot.type(), std::int32_t(*number));
        else
            setInt64Value(slot.data(), slot.type(), *number);
    } else if (const auto* real = std::get_if<long double>(&value)) {
        setRealValue(slot.data(), slot.type(), *real);
    } else {
        const std::string& text = std::get<std::string>(value);
        // Char takes the first byte and WideChar the first UTF-16 unit after widening; text.at
        // throws std::out_of_range on empty text.
        if (code == tcChar)
            *static_cast<char*>(slot.data()) = text.at(0);
        else if (code == tcWideChar)
            *static_cast<char16_t*>(slot.data()) = widen(text).data()[0];
        else if (code == tcPChar) {
            const ScriptString characters(text);
            assignValue(slot.data(), slot.type(), &characters, type(tcString));
        } else
            setStringValue(slot.data(), slot.type(), ScriptString(text));
    }
    return slot;
}

std::string ValueFixture::show(const Slot& slot) {
    const void* data = slot.data();
    const TypeRec& type = slot.type();
    switch (type.code) {
        case tcSingle:
        case tcDouble:
        case tcExtended:
            return formatFloat(getRealValue(data, type));
        case tcCurrency:
            return formatCurrency(getCurrencyValue(data, type));
        case tcString:
        case tcPChar:
        case tcWideString:
        case tcChar:
        case tcWideChar:
            return '"' + std::string(getStringValue(data, type).view()) + '"';
        case tcVariant: {
            const auto& variant = *static_cast<const Variant*>(data);
            // Null and Empty variants have no text, so only the type name is shown.
            if (variant.isNull() || variant.isEmpty()) return varTypeName(variant.type());
            return varTypeName(variant.type()) + ":" + std::string(variant.toScriptString().view());
        }
        case tcSet: {
            std::string hex;
            // type.size bytes are printed in memory order, two hex digits each, which is how the
            // set test expects a 16-bit set holding 0b0111 to read 0700.
            for (std::uint32_t i = 0; i < type.size; ++i) {
                char byte[3];
                std::snprintf(byte, sizeof byte, "%02x",
                              static_cast<const unsigned char*>(data)[i]);
                hex += byte;
            }
            return "set:" + hex;
        }
        default:
            return std::to_string(getInt64Value(data, type));
    }
}

}  // namespace tarn::script::runtime::test
