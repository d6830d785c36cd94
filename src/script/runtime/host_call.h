#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "script/runtime/host_object.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_stack.h"
#include "script/runtime/variant.h"

// Typed adapters between host C++ functions and script calls: a host routine is an ordinary
// function, lambda or member function; its parameters are read from the call stack's slots with
// the conversions of assignment, and its result is written back the same way. Adding a host
// routine is then one line.
namespace tarn::script::runtime {

class Exec;

// A value in a slot, reached through the slot's pointer when the slot holds one.
struct SlotValue {
    void* data;
    const TypeRec* type;
};

// One call of a host routine as the call stack holds it: the object a method is called on, the
// arguments in declaration order, the result variable, and for a constructor the class to make.
// Positions count from the top of the call stack (-1 is the top).
class HostCall {
public:
    static constexpr std::size_t kMaxArguments = 64;

    HostCall(Exec& exec, ValueStack& stack) : exec_(exec), stack_(stack) {}

    // `count` arguments from `first` downward.
    HostCall& withArguments(std::ptrdiff_t first, std::size_t count);
    HostCall& withArgument(std::ptrdiff_t position);
    HostCall& withResult(std::ptrdiff_t position) {
        result_ = at(position);
        hasResult_ = true;
        return *this;
    }
    HostCall& withSelf(std::ptrdiff_t position) {
        self_ = at(position);
        return *this;
    }
    HostCall& withSelf(const SlotValue& self) {
        self_ = self;
        return *this;
    }
    HostCall& withClass(const HostClass& constructed) {
        class_ = &constructed;
        return *this;
    }

    Exec& exec() const { return exec_; }
    ValueStack& stack() const { return stack_; }
    std::size_t argumentCount() const { return count_; }
    // What argument i stands for; nothing when the stack holds no such slot, or the slot is a
    // pointer without a target.
    std::optional<SlotValue> argument(std::size_t index) const {
        if (index >= count_ || index >= positions_.size()) return std::nullopt;
        return at(positions_[index]);
    }
    std::optional<SlotValue> result() const { return hasResult_ ? result_ : std::nullopt; }
    std::optional<SlotValue> self() const { return self_; }
    const HostClass* constructedClass() const { return class_; }

private:
    std::optional<SlotValue> at(std::ptrdiff_t position) const;

    Exec& exec_;
    ValueStack& stack_;
    std::array<std::ptrdiff_t, kMaxArguments> positions_{};
    std::size_t count_ = 0;
    bool hasResult_ = false;
    std::optional<SlotValue> result_;
    std::optional<SlotValue> self_;
    const HostClass* class_ = nullptr;
};

// A type record of this process for each plain type code, for values the adapters make.
const TypeRec& canonicalType(TypeCode code);

// Assigns a value to a result variable with the conversions of assignment; false when the
// variable's type does not accept it.
bool writeResult(const SlotValue& target, const void* data, const TypeRec& type);

// Reads a parameter of type T from an argument; nothing when the argument cannot be one.
// Failures of convertible values raise host exceptions, as assignment does.
template <typename T, typename = void>
struct ParameterReader;

namespace detail {

std::optional<std::int64_t> readInteger(const SlotValue& value);
std::optional<long double> readReal(const SlotValue& value);
std::optional<ScriptString> readString(const SlotValue& value);
std::optional<WideString> readWideString(const SlotValue& value);
std::optional<Variant> readVariant(const SlotValue& value);
// The object of a class-typed value (null for none); nothing for another type.
std::optional<HostObject*> readObject(const SlotValue& value);
// The value's data when its type has exactly that code, for by-reference parameters.
void* exactly(const SlotValue& value, TypeCode code);

template <typename T>
constexpr TypeCode integerCode() {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, char>)
        return tcU8;
    else if constexpr (sizeof(T) == 1)
        return std::is_signed_v<T> ? tcS8 : tcU8;
    else if constexpr (sizeof(T) == 2)
        return std::is_signed_v<T> ? tcS16 : tcU16;
    else if constexpr (sizeof(T) == 4)
        return std::is_signed_v<T> ? tcS32 : tcU32;
    else
        return tcS64;
}

}  // namespace detail

template <typename T>
struct ParameterReader<T, std::enable_if_t<std::is_integral_v<T>>> {
    static std::optional<T> read(const SlotValue& value) {
        const auto number = detail::readInteger(value);
        if (!number) return std::nullopt;
        if constexpr (std::is_same_v<T, bool>)
            return *number != 0;
        else
            return static_cast<T>(*number);
    }
};

template <typename T>
struct ParameterReader<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::optional<T> read(const SlotValue& value) {
        const auto number = detail::readReal(value);
        if (!number) return std::nullopt;
        return static_cast<T>(*number);
    }
};

template <>
struct ParameterReader<ScriptString> {
    static std::optional<ScriptString> read(const SlotValue& value) {
        return detail::readString(value);
    }
};

template <>
struct ParameterReader<std::string> {
    static std::optional<std::string> read(const SlotValue& value) {
        const auto text = detail::readString(value);
        if (!text) return std::nullopt;
        return std::string(text->view());
    }
};

template <>
struct ParameterReader<WideString> {
    static std::optional<WideString> read(const SlotValue& value) {
        return detail::readWideString(value);
    }
};

template <>
struct ParameterReader<Variant> {
    static std::optional<Variant> read(const SlotValue& value) {
        return detail::readVariant(value);
    }
};

// Host objects must be of the class the parameter names, or none.
template <typename T>
struct ParameterReader<T*, std::enable_if_t<std::is_base_of_v<HostObject, T>>> {
    static std::optional<T*> read(const SlotValue& value) {
        const auto object = detail::readObject(value);
        if (!object) return std::nullopt;
        if (!*object) return static_cast<T*>(nullptr);
        T* typed = dynamic_cast<T*>(*object);
        if (!typed) return std::nullopt;
        return typed;
    }
};

// By-reference parameters: the variable itself, exactly of the parameter's type.
template <typename T>
struct ParameterReader<T&, std::enable_if_t<!std::is_const_v<T>>> {
    static std::optional<std::reference_wrapper<T>> read(const SlotValue& value) {
        TypeCode code;
        if constexpr (std::is_same_v<T, ScriptString>)
            code = tcString;
        else if constexpr (std::is_same_v<T, WideString>)
            code = tcWideString;
        else if constexpr (std::is_same_v<T, Variant>)
            code = tcVariant;
        else if constexpr (std::is_same_v<T, double>)
            code = tcDouble;
        else if constexpr (std::is_same_v<T, long double>)
            code = tcExtended;
        else if constexpr (std::is_same_v<T, float>)
            code = tcSingle;
        else
            code = detail::integerCode<T>();
        void* data = detail::exactly(value, code);
        if (!data) return std::nullopt;
        return std::ref(*static_cast<T*>(data));
    }
};

// Const references read like values.
template <typename T>
struct ParameterReader<const T&> : ParameterReader<T> {};

template <typename R>
bool writeResultOf(const SlotValue& target, const R& value) {
    if constexpr (std::is_same_v<R, bool>) {
        const std::uint8_t byte = value ? 1 : 0;
        return writeResult(target, &byte, canonicalType(tcU8));
    } else if constexpr (std::is_integral_v<R>) {
        const auto number = static_cast<std::int64_t>(value);
        return writeResult(target, &number, canonicalType(tcS64));
    } else if constexpr (std::is_floating_point_v<R>) {
        const auto number = static_cast<long double>(value);
        return writeResult(target, &number, canonicalType(tcExtended));
    } else if constexpr (std::is_same_v<R, ScriptString>) {
        return writeResult(target, &value, canonicalType(tcString));
    } else if constexpr (std::is_same_v<R, std::string>) {
        const ScriptString text(value);
        return writeResult(target, &text, canonicalType(tcString));
    } else if constexpr (std::is_same_v<R, WideString>) {
        return writeResult(target, &value, canonicalType(tcWideString));
    } else if constexpr (std::is_same_v<R, Variant>) {
        return writeResult(target, &value, canonicalType(tcVariant));
    } else if constexpr (std::is_pointer_v<R> &&
                         std::is_base_of_v<HostObject, std::remove_pointer_t<R>>) {
        HostObject* object = value;
        return writeResult(target, &object, canonicalType(tcClass));
    } else {
        static_assert(sizeof(R) == 0, "no script type for this result type");
    }
}

// A host routine with its parameters and result, called with arguments from the call stack.
class HostCallable {
public:
    virtual ~HostCallable() = default;
    // The script parameters, without the object of a method.
    virtual std::size_t parameterCount() const = 0;
    virtual bool hasResult() const = 0;
    // False when the object, an argument or the result does not fit the routine; host
    // exceptions that the routine raises pass through.
    virtual bool call(const HostCall& call) const = 0;
};

namespace detail {

template <typename T>
struct FunctionTraits : FunctionTraits<decltype(&T::operator())> {};
template <typename R, typename... Args>
struct FunctionTraits<R (*)(Args...)> {
    using Result = R;
    using Parameters = std::tuple<Args...>;
};
template <typename R, typename C, typename... Args>
struct FunctionTraits<R (C::*)(Args...)> {
    using Result = R;
    using Object = C;
    using Parameters = std::tuple<Args...>;
};
template <typename R, typename C, typename... Args>
struct FunctionTraits<R (C::*)(Args...) const> {
    using Result = R;
    using Object = C;
    using Parameters = std::tuple<Args...>;
};

template <typename Parameter>
using ReadValue = decltype(ParameterReader<Parameter>::read(std::declval<SlotValue>()));

// Where a routine's first parameter comes from: the first argument like every other one, the
// object a method is called on, or the class a constructor makes.
enum class FirstParameter { Argument, Self, Class };

template <typename Parameter, FirstParameter first, std::size_t i>
struct ParameterSource {
    static ReadValue<Parameter> read(const HostCall& call) {
        constexpr bool fromCall = first != FirstParameter::Argument;
        const auto argument =
            fromCall && i == 0 ? call.self() : call.argument(fromCall ? i - 1 : i);
        if (!argument) return std::nullopt;
        return ParameterReader<Parameter>::read(*argument);
    }
};

template <>
struct ParameterSource<const HostClass&, FirstParameter::Class, 0> {
    static std::optional<std::reference_wrapper<const HostClass>> read(const HostCall& call) {
        if (!call.constructedClass()) return std::nullopt;
        return std::cref(*call.constructedClass());
    }
};

// Reads every parameter and calls `invoke` with them; false when one cannot be read.
template <typename Parameters, FirstParameter first, typename Invoke, std::size_t... I>
bool withParameters(const HostCall& call, Invoke&& invoke, std::index_sequence<I...>) {
    std::tuple<decltype(ParameterSource<std::tuple_element_t<I, Parameters>, first, I>::read(
        call))...>
        values;
    bool complete = true;
    auto readOne = [&](auto index, auto& value) {
        constexpr std::size_t i = decltype(index)::value;
        if (!complete) return;
        value = ParameterSource<std::tuple_element_t<i, Parameters>, first, i>::read(call);
        complete = value.has_value();
    };
    (readOne(std::integral_constant<std::size_t, I>{}, std::get<I>(values)), ...);
    static_cast<void>(readOne);  // unused when there are no parameters
    return complete && invoke(*std::get<I>(values)...);
}

}  // namespace detail

// A function or function object as a host routine. Its first parameter can come from the
// call instead of an argument: the object of a method (a host object pointer that must not be
// none) or the class of a constructor (a const HostClass&).
template <typename Function, detail::FirstParameter first = detail::FirstParameter::Argument>
class FunctionCallable final : public HostCallable {
    using Traits = detail::FunctionTraits<std::decay_t<Function>>;
    using Result = typename Traits::Result;
    using Parameters = typename Traits::Parameters;
    static constexpr bool kFromCall = first != detail::FirstParameter::Argument;

public:
    explicit FunctionCallable(Function function) : function_(std::move(function)) {}

    std::size_t parameterCount() const override {
        return std::tuple_size_v<Parameters> - (kFromCall ? 1 : 0);
    }
    bool hasResult() const override { return !std::is_void_v<Result>; }

    bool call(const HostCall& call) const override {
        std::optional<SlotValue> result;
        if constexpr (!std::is_void_v<Result>) {
            result = call.result();
            if (!result) return false;
        }
        return detail::withParameters<Parameters, first>(
            call,
            [&](auto&&... arguments) {
                if constexpr (first == detail::FirstParameter::Self) {
                    if (!std::get<0>(std::forward_as_tuple(arguments...))) return false;
                }
                if constexpr (std::is_void_v<Result>) {
                    std::invoke(function_, std::forward<decltype(arguments)>(arguments)...);
                    return true;
                } else {
                    return writeResultOf<std::decay_t<Result>>(
                        *result,
                        std::invoke(function_, std::forward<decltype(arguments)>(arguments)...));
                }
            },
            std::make_index_sequence<std::tuple_size_v<Parameters>>{});
    }

private:
    Function function_;
};

// A member function as a function whose first parameter is the object.
template <typename Member>
struct MemberFunction;
template <typename R, typename C, typename... Args>
struct MemberFunction<R (C::*)(Args...)> {
    R (C::*member)(Args...);
    R operator()(C* self, Args... arguments) const {
        return (self->*member)(std::forward<Args>(arguments)...);
    }
};
template <typename R, typename C, typename... Args>
struct MemberFunction<R (C::*)(Args...) const> {
    R (C::*member)(Args...) const;
    R operator()(C* self, Args... arguments) const {
        return (self->*member)(std::forward<Args>(arguments)...);
    }
};

// A member function bound to its object, as a plain function.
template <typename Member>
struct BoundMethod;
template <typename R, typename C, typename... Args>
struct BoundMethod<R (C::*)(Args...)> {
    C* self;
    R (C::*member)(Args...);
    R operator()(Args... arguments) const {
        return (self->*member)(std::forward<Args>(arguments)...);
    }
};
template <typename R, typename C, typename... Args>
struct BoundMethod<R (C::*)(Args...) const> {
    const C* self;
    R (C::*member)(Args...) const;
    R operator()(Args... arguments) const {
        return (self->*member)(std::forward<Args>(arguments)...);
    }
};

template <typename Function>
std::unique_ptr<HostCallable> makeFunctionCallable(Function function) {
    return std::make_unique<FunctionCallable<Function>>(std::move(function));
}

// A method: a member function, or a function whose first parameter is the object.
template <typename Method>
std::unique_ptr<HostCallable> makeMethodCallable(Method method) {
    if constexpr (std::is_member_function_pointer_v<Method>) {
        return std::make_unique<
            FunctionCallable<MemberFunction<Method>, detail::FirstParameter::Self>>(
            MemberFunction<Method>{method});
    } else {
        return std::make_unique<FunctionCallable<Method, detail::FirstParameter::Self>>(
            std::move(method));
    }
}

// A constructor: a function of the class to make and the script's arguments that answers the
// new host object.
template <typename Factory>
std::unique_ptr<HostCallable> makeConstructorCallable(Factory factory) {
    return std::make_unique<FunctionCallable<Factory, detail::FirstParameter::Class>>(
        std::move(factory));
}

}  // namespace tarn::script::runtime
