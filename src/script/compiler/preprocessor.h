#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "script/compiler/compiler_message.h"
#include "script/compiler/preprocessor_conditions.h"
#include "script/compiler/preprocessor_exception.h"
#include "script/compiler/preprocessor_line_map.h"
#include "script/compiler/preprocessor_parser.h"

namespace tarn::script::compiler {

class PascalCompiler;

// Turns a script's main file into the one text the compiler reads: include directives are
// replaced by the files they name, conditional regions are kept or blanked by the defined
// symbols, and directives become spaces. It records where each file's text went, so that
// positions in the expanded text can be mapped back to the file, row and column they came from.
// Create one per expansion: each expansion starts a new line map.
class PreProcessor {
public:
    // Supplies the text of a file named by an include directive of `includingFile` (empty for
    // the main file) and answers true, or answers false when there is no such file. It may
    // rewrite `fileName` to the name the file is known by, which then names its positions.
    using LoadIncludeFileHandler =
        std::function<bool(PreProcessor& preprocessor, const std::string& includingFile,
                           std::string& fileName, std::string& text)>;
    // Sees a directive with its name in upper case; clearing `continueHandling` skips the
    // preprocessor's own handling of it.
    using DirectiveHandler = std::function<void(
        PreProcessor& preprocessor, PascalPreProcessorParser& parser, bool active,
        const std::string& name, const std::string& parameter, bool& continueHandling)>;

    // Include files nest at most this deep below the main file.
    static constexpr int kMaxIncludeDepth = 20;
    // Bounds on what one expansion reads, so that files that include each other many times
    // over end with a message instead of exhausting time and memory.
    static constexpr std::size_t kMaxFileOccurrences = 4096;
    static constexpr std::size_t kMaxExpandedSize = std::size_t(256) << 20;

    const std::string& mainFileName() const { return mainFileName_; }
    void setMainFileName(std::string name) { mainFileName_ = std::move(name); }
    const std::string& mainFileText() const { return mainFileText_; }
    void setMainFileText(std::string text) { mainFileText_ = std::move(text); }
    // Symbols defined at the start of every expansion, besides the predefined ones.
    void setDefinedSymbols(std::vector<std::string> names) {
        configuredSymbols_ = std::move(names);
    }

    void setOnLoadIncludeFile(LoadIncludeFileHandler handler) {
        onLoadIncludeFile_ = std::move(handler);
    }
    void setOnDirective(DirectiveHandler handler) { onDirective_ = std::move(handler); }
    void setOnUnknownDirective(DirectiveHandler handler) {
        onUnknownDirective_ = std::move(handler);
    }

    // The expanded text of the named file; a request for the main file name is served from the
    // main file text. Raises PreProcessorException when the expansion fails.
    std::string expandSource(const std::string& mainFileName);

    // Where an offset of the last expanded text came from, or nothing for an offset outside it.
    std::optional<LineInfoResults> lookupPosition(std::size_t position) const {
        return lineMap_.lookup(position);
    }
    // Gives a message located in the expanded text the file name as its module and the row,
    // column and offset in that file; any other message stays as it is.
    void mapMessagePosition(CompilerMessage& message) const;
    // The compiler's messages, each mapped.
    std::vector<CompilerMessage> mappedMessages(const PascalCompiler& compiler) const;

private:
    void processFile(const std::string& requestedName, const std::string& includingFile, int depth);
    void handleDirective(PascalPreProcessorParser& parser, const std::string& fileName, int depth,
                         std::size_t block);
    void include(const std::string& name, const PascalPreProcessorParser& parser,
                 const std::string& fileName, int depth, std::size_t block);

    std::string mainFileName_;
    std::string mainFileText_;
    std::vector<std::string> configuredSymbols_;
    LoadIncludeFileHandler onLoadIncludeFile_;
    DirectiveHandler onDirective_;
    DirectiveHandler onUnknownDirective_;

    // The state of one expansion.
    DefinedSymbols symbols_;
    DefineStates conditions_;
    LineInfoList lineMap_;
    std::string output_;
    std::size_t fileOccurrences_ = 0;
    std::size_t textRead_ = 0;
};

}  // namespace tarn::script::compiler
