/*
 * Tests how host C++ code is bound to scripts: native functions and methods registered by name,
 * interface method slots, and a host class TCounter whose constructor, methods, properties and
 * event reach scripts through a RuntimeClassImporter. The fixture registers TCounter and attaches
 * the importer to its Exec before any test builds a program, so "class:" externals resolve when
 * loadProgram runs. Each test declares globals and externals in its Program and assembles a main
 * procedure, then loads it. Some tests store host objects into globals between load and run.
 * Afterwards the test inspects globals, the host object or the error code and parameter.
 */
#include <gtest/gtest.h>

#include "assembler.h"
#include "script/runtime/exec.h"
#include "script/runtime/host_exception.h"
#include "script/runtime/runtime_class_importer.h"
#include "script/runtime/script_procedure.h"
#include "script/runtime/value_arithmetic.h"
#include "script/runtime/value_compare.h"
#include "value_fixture.h"

namespace tarn::script::runtime {
namespace {

using namespace test;

class Counter;

// Publishes the counter's caption, as a class with run-time type information does.
class CaptionProperty final : public PublishedProperty {
public:
    Kind kind() const override { return Kind::String; }
    bool writable() const override { return true; }
    // Defined after Counter, because both cast the HostObject they receive to Counter; they must
    // only be given a Counter.
    PropertyValue read(HostObject& object) const override;
    void write(HostObject& object, const PropertyValue& value) const override;
};

class CounterClass final : public HostClass {
public:
    CounterClass() : HostClass("TCounter", nullptr) {}
    // The name is compared exactly with the upper-case "CAPTION", and any other name yields null.
    // This lets CAPTION reach scripts without an addPropertyHelper registration, while
    // NOSUCHMEMBER is refused at load.
    const PublishedProperty* publishedProperty(std::string_view name) const override {
        // A function-local static, so every lookup returns the address of the same property object
        // for the rest of the program.
        static const CaptionProperty caption;
        return name == "CAPTION" ? &caption : nullptr;
    }
};

// A host class for the tests: a counter with a value, items, a caption and a change event.
class Counter : public HostObject {
public:
    // Every Counter reports this one static CounterClass, the same object the fixture registers
    // with the importer. The class checks on member calls and casts compare against it, so
    // OtherObject's TOther is rejected.
    static const HostClass& counterClass() {
        static const CounterClass cls;
        return cls;
    }
    const HostClass& hostClass() const override { return counterClass(); }

    // Adds amount, then calls the script handler, if one is set, with the new value, and returns
    // that value; with value 10, add(5) returns 15. An error raised by the handler leaves add as a
    // ScriptException. A handler whose interpreter was unloaded does nothing.
    std::int32_t add(std::int32_t amount) {
        value += amount;
        if (!onChange.empty() && onChange.procedure) onChange.procedure->invoke(value);
        return value;
    }
    // When a script calls this as TCOUNTER|FAIL, the HostException becomes erCustomError with its
    // message as the parameter.
    void fail() { throw HostException("counter failed"); }

    std::int32_t value = 0;
    // Read and written by index through the Items property helpers, which pass the index straight
    // into this array.
    std::int32_t items[3] = {};
    std::string caption;
    // Holds the script procedure for each change; add calls it only when it is not empty and has a
    // procedure.
    HostMethod onChange;
};

PropertyValue CaptionProperty::read(HostObject& object) const {
    PropertyValue value;
    // Only text is filled; the other fields of the PropertyValue keep their defaults.
    value.text = ScriptString(static_cast<Counter&>(object).caption);
    return value;
}

void CaptionProperty::write(HostObject& object, const PropertyValue& value) const {
    // Builds a std::string from the view, so the caption does not refer to the script's string
    // after the call.
    static_cast<Counter&>(object).caption = std::string(value.text.view());
}

// A host object of another class, TOther, used to show member calls and the cast helper rejecting
// objects that are not TCounter.
class OtherObject : public HostObject {
public:
    const HostClass& hostClass() const override {
        static const HostClass cls("TOther", nullptr);
        return cls;
    }
};

// Builds the declaration bytes of a call: a zero byte, then 1 when there is a result or 0 when
// not, then one zero byte per parameter. For example, callDeclaration(true, 1) gives the three
// bytes 0, 1, 0.
std::string callDeclaration(bool hasResult, std::size_t parameters) {
    return std::string(1, '\0') + char(hasResult ? 1 : 0) + std::string(parameters, '\0');
}

// Writes count as four bytes, least significant first, so propertyDeclaration(2) gives 2, 0, 0, 0.
// The tests pass 1 for plain properties and 2 for the indexed Items.
std::string propertyDeclaration(std::uint32_t count) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = char(count >> (8 * i));
    return bytes;
}

// Each test gets a new importer, Exec and Program. Members are built in declaration order, so
// program exists before the type numbers below are taken from it. They are destroyed in reverse,
// so exec goes before the importer it was attached to.
class HostBindingTest : public ::testing::Test {
public:
    HostBindingTest() {
        RuntimeClass& counter = importer.addClass(Counter::counterClass());
        // Registers TCounter's members. Total gets no setter, so it is read-only. The Items
        // helpers take the index as their last argument, after the value in the setter.
        counter.addMethod("Add", &Counter::add)
            .addMethod("Fail", &Counter::fail)
            .addConstructor("Create",
                            [](const HostClass&, std::int32_t start) -> HostObject* {
                                // Made with new and owned by nothing here; a test that runs Create
                                // puts the result in created so the destructor deletes it.
                                auto* made = new Counter;
                                made->value = start;
                                return made;
                            })
            .addPropertyHelper(
                "Value", [](Counter* self) { return self->value; },
                [](Counter* self, std::int32_t value) { self->value = value; })
            .addPropertyHelper(
                "Total", [](Counter* self) { return self->value; }, nullptr)
            .addPropertyHelper(
                "Items", [](Counter* self, std::int32_t i) { return self->items[i]; },
                [](Counter* self, std::int32_t value, std::int32_t i) { self->items[i] = value; })
            .addEventPropertyHelper<Counter>(
                "OnChange", [](Counter* self) { return self->onChange; },
                [](Counter* self, HostMethod method) { self->onChange = std::move(method); });
        // Attached before any load, because class externals are resolved by loadProgram.
        attachClassImporter(exec, importer);
        addNativeFunction(exec, "TWICE", [](std::int32_t x) { return 2 * x; });
        addNativeFunction(exec, "TWICE", [](std::int32_t x) { return 3 * x; });  // wins
        // The text is taken as a ScriptString reference, so the script must pass a string
        // variable. An Integer variable makes the call fail, as AVarParameterMustBeExactlyItsType
        // shows.
        addNativeFunction(exec, "APPEND",
                          [](ScriptString& text, const std::string& more) { text.append(more); });
    }

    ~HostBindingTest() override {
        // Unloads while the counters the program's globals point at still exist, and only then
        // deletes them.
        exec.unload();
        for (Counter* made : created)
            delete made;
    }

    std::string error() const {
        // Gives the code name, then ":" and the parameter when there is one, for example
        // "erCustomError:counter failed".
        return errorCodeName(exec.exceptionCode()) +
               std::string(exec.exceptionParam().empty() ? "" : ":") + exec.exceptionParam();
    }

    // Loads the program with `code` as its main procedure and runs it.
    bool run(const Code& code) {
        program.setMain(program.proc(code, "!MAIN"));
        const bool loaded = exec.loadProgram(program.build());
        // A failed load is reported with its error here, and the run is skipped.
        EXPECT_TRUE(loaded) << error();
        return loaded && exec.runMain();
    }

    std::string show(std::uint32_t global) {
        return ValueFixture::show(*exec.globalVariable(global));
    }

    RuntimeClassImporter importer;
    Exec exec;
    Program program;
    std::vector<Counter*> created;
    // Type numbers handed out by the program. counterType names the class the fixture registered,
    // so class externals and casts can refer to it.
    const std::uint32_t u32 = program.type(tcU32);
    const std::uint32_t s32 = program.type(tcS32);
    const std::uint32_t text = program.type(tcString);
    const std::uint32_t counterType = program.classType("TCounter");
    // Used for the globals that hold event handlers and host methods.
    const std::uint32_t procedural = program.procType(std::string(1, '\0'));
};

// TWICE is registered twice and the later lambda is the one bound. APPEND changes its first
// argument in place.
TEST_F(HostBindingTest, NativeFunctionsAreBoundByNameAndTheNewestWins) {
    const std::uint32_t result = program.global(s32);
    const std::uint32_t greeting = program.global(text);
    // Drops the leading byte of the call declaration, leaving the bytes 1, 0, the same form used
    // for COUNTERADD below.
    const std::uint32_t twice = program.external("TWICE", callDeclaration(true, 1).substr(1));
    const std::uint32_t append = program.external("APPEND", std::string("\0\1\0", 3));
    Code code;
    // Arguments go on the stack first and the result variable last, so the result variable is on
    // top during the call. Both are popped afterwards.
    code.op(opPush, {constantS32(s32, 7)})
        .op(opPushVar, {global(result)})
        .call(twice)
        .op(opPop)
        .op(opPop)
        .op(opAssign, {global(greeting), constantString(text, "Hello")})
        .op(opPush, {constantString(text, ", world")})
        .op(opPushVar, {global(greeting)})
        .call(append)
        .op(opPop)
        .op(opPop)
        .op(opReturn);
    ASSERT_TRUE(run(code)) << error();
    // 21 is 3 × 7, from the second TWICE.
    EXPECT_EQ(show(result), "21");
    // Main assigns "Hello" and APPEND adds ", world" to the same global.
    EXPECT_EQ(show(greeting), "\"Hello, world\"");
}

// An interface whose method 3 doubles its argument.
class Doubler final : public Unknown {
public:
    void addRef() override { ++references; }
    void release() override { --references; }
    Unknown* queryInterface(const Guid&) override { return nullptr; }
    // Only slot 3 is handled, by running a doubling function with the host call; any other slot
    // returns false.
    bool callMethod(std::uint32_t slot, const HostCall& call) override {
        return slot == 3 && makeFunctionCallable([](std::int32_t x) { return 2 * x; })->call(call);
    }
    // Counts addRef calls minus release calls, so the test can see that every reference the
    // interpreter took was given back.
    int references = 0;
};

TEST_F(HostBindingTest, NativeMethodsAndInterfaceMethods) {
    Counter counter;
    counter.value = 10;
    // Binds COUNTERADD to this counter, so the script calls add on it without passing an object.
    addNativeMethod(exec, &counter, "COUNTERADD", &Counter::add);
    Doubler doubler;
    const std::uint32_t interfaceType = program.interfaceType();
    const std::uint32_t result = program.global(s32);
    const std::uint32_t reference = program.global(interfaceType);
    const std::uint32_t counterAdd = program.external("COUNTERADD", std::string("\1\0", 2));
    // The interface external is "intf:.", then the method slot 3 as four bytes least significant
    // first, then the call declaration.
    const std::uint32_t doubled =
        program.external("", "intf:." + std::string("\3\0\0\0", 4) + callDeclaration(true, 1));
    Code main;
    // COUNTERADD adds 5 to the counter's 10 and writes 15 to result. Then result's value, the
    // interface and result as the output go to the Doubler, which writes 30.
    main.op(opPush, {constantS32(s32, 5)})
        .op(opPushVar, {global(result)})
        .call(counterAdd)
        .op(opPop)
        .op(opPop)
        .op(opPush, {global(result)})
        .op(opPush, {global(reference)})
        .op(opPushVar, {global(result)})
        .call(doubled)
        .op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));
    // The interface global exists only once the program is loaded, so the Doubler is stored into
    // it between load and run.
    ASSERT_TRUE(exec.loadProgram(program.build())) << error();
    *static_cast<InterfaceRef*>(exec.globalVariable(reference)->data()) = InterfaceRef(&doubler);
    ASSERT_TRUE(exec.runMain()) << error();
    EXPECT_EQ(counter.value, 15);
    EXPECT_EQ(show(result), "30");
    exec.unload();
    // Back to zero after unload, so the interpreter released each reference it took.
    EXPECT_EQ(doubler.references, 0);
}

// An Integer variable passed where APPEND needs its string reference makes the call fail; it is
// not converted.
TEST_F(HostBindingTest, AVarParameterMustBeExactlyItsType) {
    const std::uint32_t number = program.global(s32);
    const std::uint32_t append = program.external("APPEND", std::string("\0\1\0", 3));
    Code code;
    code.op(opPush, {constantString(text, "x")})
        .op(opPushVar, {global(number)})
        .call(append)
        .op(opReturn);
    EXPECT_FALSE(run(code));
    EXPECT_EQ(error(), "erCouldNotCallProc");
}

TEST_F(HostBindingTest, ClassMembersCreateCallReadAndWrite) {
    const std::uint32_t object = program.global(counterType);
    const std::uint32_t result = program.global(s32);
    // A class member is named "class:", the class, "|", the member, "|", then the declaration. A
    // trailing @ on a property name selects its write side.
    const std::uint32_t create =
        program.external("", "class:TCOUNTER|CREATE|" + callDeclaration(true, 1));
    const std::uint32_t add =
        program.external("", "class:TCOUNTER|ADD|" + callDeclaration(true, 1));
    const std::uint32_t getValue =
        program.external("", "class:TCOUNTER|VALUE|" + propertyDeclaration(1));
    const std::uint32_t setValue =
        program.external("", "class:TCOUNTER|VALUE@|" + propertyDeclaration(1));
    const std::uint32_t setItem =
        program.external("", "class:TCOUNTER|ITEMS@|" + propertyDeclaration(2));
    const std::uint32_t getItem =
        program.external("", "class:TCOUNTER|ITEMS|" + propertyDeclaration(2));
    const std::uint32_t item = program.global(s32);
    Code code;
    code.op(opPush, {constantS32(s32, 40)})  // object := TCounter.Create(40)
        .op(opPush, {constantS32(u32, std::int32_t(counterType))})
        .op(opPushVar, {global(object)})
        .call(create)
        .op(opPop)
        .op(opPop)
        .op(opPop)
        .op(opPush, {constantS32(s32, 2)})  // result := object.Add(2)
        .op(opPush, {global(object)})
        .op(opPushVar, {global(result)})
        .call(add)
        .op(opPop)
        .op(opPop)
        .op(opPop)
        .calc(calcAdd, global(result), constantS32(s32, 100))  // object.Value := result
        .op(opPush, {global(result)})
        .op(opPush, {global(object)})
        .call(setValue)
        .op(opPop)
        .op(opPop)
        .op(opPush, {constantS32(s32, 5)})  // object.Items[1] := 5: value, index, object
        .op(opPush, {constantS32(s32, 1)})
        .op(opPush, {global(object)})
        .call(setItem)
        .op(opPop)
        .op(opPop)
        .op(opPop)
        .op(opPush, {constantS32(s32, 1)})  // item := object.Items[1]: index, object, result
        .op(opPush, {global(object)})
        .op(opPushVar, {global(item)})
        .call(getItem)
        .op(opPop)
        .op(opPop)
        .op(opPop)
        .op(opPush, {global(object)})  // result := object.Value
        .op(opPushVar, {global(result)})
        .call(getValue)
        .op(opPop)
        .op(opPop)
        .op(opReturn);
    ASSERT_TRUE(run(code)) << error();
    // Create stored its result in object as a ClassValue. The cast checks it is a Counter before
    // created takes ownership.
    auto* made =
        dynamic_cast<Counter*>(*static_cast<ClassValue*>(exec.globalVariable(object)->data()));
    ASSERT_NE(made, nullptr);
    created.push_back(made);
    // 40 from Create, plus 2 from Add, plus 100 from calcAdd, written back through Value.
    EXPECT_EQ(made->value, 142);
    EXPECT_EQ(made->items[1], 5);
    EXPECT_EQ(show(result), "142");
    EXPECT_EQ(show(item), "5");
}

// Each case stores a different object in OBJECT and calls one procedure directly; main itself does
// nothing.
TEST_F(HostBindingTest, MemberCallsCheckTheirObject) {
    Counter counter;
    OtherObject other;
    const std::uint32_t object = program.global(counterType, "OBJECT");
    const std::uint32_t result = program.global(s32);
    const std::uint32_t add =
        program.external("", "class:TCOUNTER|ADD|" + callDeclaration(true, 1));
    const std::uint32_t fail =
        program.external("", "class:TCOUNTER|FAIL|" + callDeclaration(false, 0));
    const std::uint32_t getValue =
        program.external("", "class:TCOUNTER|VALUE|" + propertyDeclaration(1));
    Code callAdd;
    callAdd.op(opPush, {constantS32(s32, 1)})
        .op(opPush, {global(object)})
        .op(opPushVar, {global(result)})
        .call(add)
        .op(opReturn);
    const std::uint32_t addProc = program.proc(callAdd);
    Code callFail;
    callFail.op(opPush, {global(object)}).call(fail).op(opReturn);
    const std::uint32_t failProc = program.proc(callFail);
    Code readValue;
    readValue.op(opPush, {global(object)})
        .op(opPushVar, {global(result)})
        .call(getValue)
        .op(opReturn);
    const std::uint32_t readProc = program.proc(readValue);
    Code main;
    main.op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));
    ASSERT_TRUE(exec.loadProgram(program.build())) << error();
    // Looked up by the exported name OBJECT that the global was given above.
    Slot& objectSlot = *exec.globalVariable(exec.findExportedVariable("OBJECT"));

    const struct {
        HostObject* object;
        std::uint32_t proc;
        std::string expected;
    } cases[] = {
        {&counter, addProc, "ErNoError"},
        {&other, addProc, "erCouldNotCallProc"},   // not a counter
        {nullptr, addProc, "erCouldNotCallProc"},  // no object
        {nullptr, readProc, "erCouldNotCallProc"},
        {&counter, failProc, "erCustomError:counter failed"},
    };
    for (const auto& c : cases) {
        // The object is placed in the slot before each call, and the error checked afterwards is
        // the outcome of that call.
        Exec::storeObjectInVariable(objectSlot, c.object);
        exec.callProcedure({}, c.proc);
        EXPECT_EQ(error(), c.expected) << c.expected;
    }
    // Only the first case reached add, so the counter moved once.
    EXPECT_EQ(counter.value, 1);
}

// TOTAL@ asks for Total's write side, which has no setter, so the import fails during load.
TEST_F(HostBindingTest, WritingAReadOnlyPropertyFailsToLoad) {
    program.external("", "class:TCOUNTER|TOTAL@|" + propertyDeclaration(1));
    EXPECT_FALSE(exec.loadProgram(program.build()));
    EXPECT_EQ(errorCodeName(exec.exceptionCode()), std::string("erCannotImport"));
}

// Main stores handler's number into OnChange and reads it back. The host then fires the event
// itself by calling add.
TEST_F(HostBindingTest, HostEventsCallScriptProceduresUntilTheScriptUnloads) {
    Counter counter;
    const std::uint32_t object = program.global(counterType, "OBJECT");
    const std::uint32_t seen = program.global(s32, "SEEN");
    const std::uint32_t setOnChange =
        program.external("", "class:TCOUNTER|ONCHANGE@|" + propertyDeclaration(1));
    const std::uint32_t getOnChange =
        program.external("", "class:TCOUNTER|ONCHANGE|" + propertyDeclaration(1));
    // Despite its name, a variable of the procedural type; it receives the value read from
    // OnChange.
    const std::uint32_t handlerType = program.global(procedural);
    Code onChange;  // procedure OnChange(Value: Integer): SEEN := Value
    // local(-1) is the event's single argument, the counter's new value.
    onChange.op(opAssign, {global(seen), local(-1)}).op(opReturn);
    const std::uint32_t handler = program.proc(onChange);
    Code failing;  // procedure Failing(Value: Integer): raises
    // The destination is a constant, so running this raises erInvalidOpcodeParameter.
    failing.op(opAssign, {constantS32(s32, 0), local(-1)}).op(opReturn);
    const std::uint32_t failingProc = program.proc(failing);
    Code main;
    main.op(opPush, {constantS32(u32, std::int32_t(handler))})
        .op(opPush, {global(object)})
        .call(setOnChange)
        .op(opPop)
        .op(opPop)
        .op(opPush, {global(object)})
        .op(opPushVar, {global(handlerType)})
        .call(getOnChange)
        .op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));
    ASSERT_TRUE(exec.loadProgram(program.build())) << error();
    // The object global exists only after load, so the counter is stored before runMain.
    Exec::storeObjectInVariable(*exec.globalVariable(object), &counter);
    ASSERT_TRUE(exec.runMain()) << error();
    EXPECT_EQ(static_cast<ProcPtrValue*>(exec.globalVariable(handlerType)->data())->procNumber,
              handler);
    EXPECT_EQ(exec.scriptProcedure(handler), counter.onChange.procedure);  // one per procedure

    // add(7) runs the handler through the interpreter, which sets SEEN to 7 and leaves no error.
    counter.add(7);
    EXPECT_EQ(error(), "ErNoError");
    EXPECT_EQ(show(seen), "7");

    // Set from the host side directly, without going through the script.
    counter.onChange = HostMethod{exec.scriptProcedure(failingProc)};
    try {
        // The handler's error is thrown out of add, carrying its message and the failing
        // procedure's number.
        counter.add(1);
        ADD_FAILURE() << "the script error did not reach the host";
    } catch (const ScriptException& error) {
        EXPECT_STREQ(error.what(), "Invalid Opcode Parameter");
        EXPECT_EQ(error.procIndex(), failingProc);
    }

    counter.onChange = HostMethod{exec.scriptProcedure(handler)};
    exec.unload();
    counter.add(1);  // the procedure's interpreter is gone: nothing happens
    // The procedure object stays valid after the Exec unloads, and its exec() then reports null.
    EXPECT_EQ(counter.onChange.procedure->exec(), nullptr);
}

// CAPTION has no addPropertyHelper registration; it reaches the script through CounterClass's
// published property.
TEST_F(HostBindingTest, PublishedPropertiesServeMembersNoRegistrationNames) {
    Counter counter;
    const std::uint32_t object = program.global(counterType);
    const std::uint32_t caption = program.global(text);
    const std::uint32_t setCaption =
        program.external("", "class:TCOUNTER|CAPTION@|" + propertyDeclaration(1));
    const std::uint32_t getCaption =
        program.external("", "class:TCOUNTER|CAPTION|" + propertyDeclaration(1));
    Code main;
    main.op(opPush, {constantString(text, "Counted")})
        .op(opPush, {global(object)})
        .call(setCaption)
        .op(opPop)
        .op(opPop)
        .op(opPush, {global(object)})
        .op(opPushVar, {global(caption)})
        .call(getCaption)
        .op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));
    ASSERT_TRUE(exec.loadProgram(program.build())) << error();
    Exec::storeObjectInVariable(*exec.globalVariable(object), &counter);
    ASSERT_TRUE(exec.runMain()) << error();
    EXPECT_EQ(counter.caption, "Counted");
    EXPECT_EQ(show(caption), "\"Counted\"");

    // An unknown member is added to the same program, which is then rebuilt. The load fails, and
    // the error parameter is the whole external name with its declaration bytes.
    program.external("", "class:TCOUNTER|NOSUCHMEMBER|" + callDeclaration(false, 0));
    EXPECT_FALSE(exec.loadProgram(program.build()));
    EXPECT_EQ(error(), "erCannotImport:class:TCOUNTER|NOSUCHMEMBER|" + callDeclaration(false, 0));
}

TEST_F(HostBindingTest, ProceduralValuesCallHostMethods) {
    Counter counter;
    // A host method as an event property of the host would hand it to a script.
    const auto addOne = makeMethodCallable([](Counter* self) { self->add(1); });
    // addOne keeps ownership of the callable, and the value stored below holds only its raw
    // pointer, so addOne must outlive the run. Each opCallVar calls add(1) on the counter, giving
    // 2.
    const std::uint32_t method = program.global(procedural);
    Code main;
    main.op(opCallVar, {global(method)}).op(opCallVar, {global(method)}).op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));
    ASSERT_TRUE(exec.loadProgram(program.build())) << error();
    *static_cast<ProcPtrValue*>(exec.globalVariable(method)->data()) = {0, &counter, addOne.get()};
    ASSERT_TRUE(exec.runMain()) << error();
    EXPECT_EQ(counter.value, 2);
}

// class:+ casts object to TCounter into cast, and class:- sets object to nil. The second run shows
// the membership test and the cast failing for OtherObject.
TEST_F(HostBindingTest, ClassMembershipAndCasts) {
    Counter counter;
    OtherObject other;
    const std::uint32_t object = program.global(counterType, "OBJECT");
    const std::uint32_t isCounter = program.global(s32);
    const std::uint32_t cast = program.global(counterType);
    const std::uint32_t castHelper = program.external("", "class:+");
    const std::uint32_t setToNone = program.external("", "class:-");
    Code main;
    // The comparison writes 1 when object holds a TCounter and 0 otherwise, as the two runs below
    // show.
    main.compare(7, global(isCounter), global(object), constantS32(u32, std::int32_t(counterType)))
        .op(opPush, {constantS32(u32, std::int32_t(counterType))})
        .op(opPush, {global(object)})
        .op(opPushVar, {global(cast)})
        .call(castHelper)
        .op(opPop)
        .op(opPop)
        .op(opPop)
        .op(opPushVar, {global(object)})
        .call(setToNone)
        .op(opReturn);
    program.setMain(program.proc(main, "!MAIN"));
    ASSERT_TRUE(exec.loadProgram(program.build())) << error();
    Slot& objectSlot = *exec.globalVariable(object);
    Exec::storeObjectInVariable(objectSlot, &counter);
    ASSERT_TRUE(exec.runMain()) << error();
    EXPECT_EQ(show(isCounter), "1");
    EXPECT_EQ(*static_cast<ClassValue*>(exec.globalVariable(cast)->data()), &counter);
    // class:- cleared object after the cast had read it.
    EXPECT_EQ(*static_cast<ClassValue*>(objectSlot.data()), nullptr);

    Exec::storeObjectInVariable(objectSlot, &other);
    EXPECT_FALSE(exec.runMain());  // the cast fails
    // isCounter is written before the cast fails, so it already shows 0.
    EXPECT_EQ(show(isCounter), "0");
    EXPECT_EQ(error(), "erCouldNotCallProc");

    Slot* integer = exec.globalVariable(isCounter);
    Exec::storeObjectInVariable(*integer, &counter);  // not a class variable: unchanged
    EXPECT_EQ(show(isCounter), "0");
}

}  // namespace
}  // namespace tarn::script::runtime
