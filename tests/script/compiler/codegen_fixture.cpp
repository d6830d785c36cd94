/*
 * Provides the host side of compiler tests. declareHost, used as the compiler's uses callback,
 * declares Print, Fail, the notification variable Note and the class TCounter for the SYSTEM unit.
 * HostedExec binds matching runtime implementations to an interpreter. compileOnly compiles and
 * disassembles a script; runScript then loads and runs the container, and mainCode cuts the main
 * procedure's instructions out of the listing.
 */
#include "codegen_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "script/compiler/pascal_compiler.h"
#include "script/error_code.h"
#include "script/runtime/disassembler.h"
#include "script/runtime/exec.h"
#include "script/runtime/host_exception.h"
#include "script/runtime/runtime_class_importer.h"
#include "script/runtime/shared_string.h"
#include "script/runtime/variant.h"

namespace tarn::script::compiler {
namespace {

using runtime::HostClass;
using runtime::HostObject;

// Each host object answers one shared static class description, the one the importer registers.
class Counter : public HostObject {
public:
    static const HostClass& counterClass() {
        static const HostClass cls("TCounter", nullptr);
        return cls;
    }
    const HostClass& hostClass() const override { return counterClass(); }

    std::int32_t value = 0;
    std::int32_t items[3] = {};
};

// Any index maps into the three items by converting to unsigned: 4 gives slot 1, and -1 becomes
// 4294967295, which gives slot 0.
std::size_t slot(std::int32_t index) {
    return static_cast<std::uint32_t>(index) % 3;
}

// Only SYSTEM is declared; any other unit name answers false.
bool declareHost(PascalCompiler& compiler, const std::string& unit) {
    if (unit != "SYSTEM") return false;
    compiler.declareHostFunction("procedure Print(const S: string);");
    compiler.declareHostFunction("procedure Fail;");
    compiler.declareBoundVariable("Note", "!NotificationVariant");
    CompileTimeClass& counter = compiler.declareClass(nullptr, "TCounter");
    counter.declareMethod("constructor Create(Start: Integer);");
    counter.declareMethod("function Add(Amount: Integer): Integer;");
    counter.declareProperty("Value", "Integer", PropertyAccess::ReadWrite);
    counter.declareProperty("Total", "Integer", PropertyAccess::ReadOnly);
    // Items is read and written with one Integer index and is the default array property, so
    // scripts can write Counter[I].
    counter.declareProperty("Items", "Integer Integer", PropertyAccess::ReadWrite);
    counter.setDefaultProperty("Items");
    return true;
}

// The interpreter of a run, with the host's routines and class bound.
class HostedExec {
public:
    explicit HostedExec(std::string& output) {
        runtime::RuntimeClass& counter = importer_.addClass(Counter::counterClass());
        counter
            .addConstructor("Create",
                            [this](const HostClass&, std::int32_t start) -> HostObject* {
                                // counters_ owns every object a script constructs, so the objects
                                // live until this HostedExec ends; the lambda captures this for
                                // that.
                                auto& made = counters_.emplace_back(std::make_unique<Counter>());
                                made->value = start;
                                return made.get();
                            })
            .addMethod("Add",
                       [](Counter* self, std::int32_t amount) { return self->value += amount; })
            .addPropertyHelper(
                "Value", [](Counter* self) { return self->value; },
                [](Counter* self, std::int32_t value) { self->value = value; })
            .addPropertyHelper(
                "Total", [](Counter* self) { return self->value * 10; }, nullptr)
            .addPropertyHelper(
                "Items", [](Counter* self, std::int32_t i) { return self->items[slot(i)]; },
                [](Counter* self, std::int32_t value, std::int32_t i) {
                    self->items[slot(i)] = value;
                });
        runtime::attachClassImporter(exec, importer_);
        // The output string is captured by reference and must outlive the interpreter; in
        // runScript it is run.output.
        runtime::addNativeFunction(exec, "PRINT", [&output](const runtime::ScriptString& text) {
            output.append(text.view()) += '\n';
        });
        runtime::addNativeFunction(exec, "FAIL",
                                   [] { throw runtime::HostException("host failure"); });
        // The first handler receives writes to a notification variable and the second fills the
        // value read.
        exec.setNotificationVariantHandlers(
            [&output](runtime::Exec&, std::string_view name, const runtime::Variant& value) {
                output.append(name).append(" := ").append(value.toScriptString().view()) += '\n';
            },
            [](runtime::Exec&, std::string_view name, runtime::Variant& value) {
                value = runtime::Variant::fromString(
                    runtime::ScriptString("read " + std::string(name)));
            });
    }
    // Unloading runs in the destructor body, before the members are destroyed, so the program is
    // unloaded while the counters and the importer still exist.
    ~HostedExec() { exec.unload(); }

    runtime::Exec exec;

private:
    runtime::RuntimeClassImporter importer_;
    std::vector<std::unique_ptr<Counter>> counters_;
};

// Compiles a text; the container goes to `container` when it succeeds.
ScriptRun compileOnly(const std::string& text, std::string& container) {
    ScriptRun run;
    PascalCompiler compiler;
    compiler.setOnUses(declareHost);
    // Every message is kept in full, and only the first error's short text goes to firstError.
    run.compiled = compiler.compileScript(text);
    for (std::size_t i = 0; i < compiler.messageCount(); ++i) {
        const CompilerMessage& message = compiler.message(i);
        run.messages.push_back(message.fullText());
        if (message.type == MessageType::Error && run.firstError.empty())
            run.firstError = message.shortText();
    }
    // The run counts as compiled only if the container is also written; then the listing is filled
    // from the container.
    if (run.compiled && compiler.output(container))
        runtime::disassembleContainer(container, run.listing);
    else
        run.compiled = false;
    return run;
}

}  // namespace

ScriptRun runScript(const std::string& text) {
    std::string container;
    ScriptRun run = compileOnly(text, container);
    if (!run.compiled) return run;
    HostedExec host(run.output);
    if (!host.exec.loadProgram(container)) {
        // A load failure is marked with the "load: " prefix to tell it from a failure while
        // running.
        run.runError = "load: " + errorText(host.exec.exceptionCode(), host.exec.exceptionParam());
        return run;
    }
    run.ran = host.exec.runMain();
    if (!run.ran) run.runError = errorText(host.exec.exceptionCode(), host.exec.exceptionParam());
    return run;
}

std::string mainCode(const std::string& text) {
    std::string container;
    const ScriptRun run = compileOnly(text, container);
    if (!run.compiled) return run.firstError;
    std::istringstream lines(run.listing);
    std::string line;
    std::string code;
    bool inMain = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("code of ")) {
            // Each "code of " header starts a procedure section, and only the section whose header
            // names !MAIN is kept.
            inMain = line.find("!MAIN") != std::string::npos;
            continue;
        }
        // "  0000  opAssign            G1, G0": the opcode and its operands, spaces squeezed.
        if (!inMain || line.size() < 8) continue;
        // The first 8 characters hold the code position, and lines shorter than that are skipped.
        std::istringstream words(line.substr(8));
        std::string word;
        std::string instruction;
        while (words >> word)
            instruction += (instruction.empty() ? "" : " ") + word;
        code += instruction + "\n";
    }
    return code;
}

void PrintTo(const ProgramCase& program, std::ostream* out) {
    *out << program.name;
}

void expectToPrint(const ProgramCase& program) {
    const ScriptRun run = runScript(program.source);
    // ASSERT stops here, so a compile failure is not reported again as a run failure.
    ASSERT_TRUE(run.compiled) << run.firstError;
    EXPECT_TRUE(run.ran) << run.runError << "\n" << run.listing;
    EXPECT_EQ(run.output, program.output) << run.listing;
}

}  // namespace tarn::script::compiler
