/*
 * Expands a script's main file into the single text the compiler reads. expandSource resets the
 * state of one expansion, and processFile then splits a file into chunks with a
 * PascalPreProcessorParser. Active text is copied, while inactive text and directives become
 * spaces of equal length, and directives go to handleDirective. An include recurses through
 * include into processFile, so the included text lands where its directive stands. Each file
 * occurrence gets a block in lineMap_, which mapMessagePosition later uses to turn expanded
 * offsets back into file positions.
 */
#include "script/compiler/preprocessor.h"

#include <initializer_list>
#include <string_view>

#include "script/compiler/pascal_compiler.h"
#include "script/name_hash.h"

namespace tarn::script::compiler {

namespace {

// The version number of the engine, which scripts test as the symbol "VER22".
constexpr int kEngineVersion = 22;

// The pattern with its "%s" and "%d" replaced by the values, in order.
std::string formatted(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string text;
    auto value = values.begin();
    // A value is used only while one remains, so the pattern "%d:%d" with the values {"3"} gives
    // "3:%d".
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '%' && at + 1 < pattern.size() &&
            (pattern[at + 1] == 's' || pattern[at + 1] == 'd') && value != values.end()) {
            text += *value++;
            ++at;
        } else {
            text += pattern[at];
        }
    }
    return text;
}

struct Directive {
    std::string name;  // upper case
    std::string parameter;
};

// "{$NAME parameter}": the name up to the first space, the parameter after it as written, both
// without the trailing spaces of the directive.
Directive splitDirective(std::string_view chunk) {
    // The chunk starts with "{$", so skipping two characters leaves the name. A closing brace is
    // removed only when present, because an unclosed directive runs to the end of the text without
    // one.
    std::string_view body = chunk.substr(2);
    if (!body.empty() && body.back() == '}') body.remove_suffix(1);
    while (!body.empty() && body.back() == ' ')
        body.remove_suffix(1);
    const std::size_t space = body.find(' ');
    if (space == std::string_view::npos) return {toUpperAscii(body), {}};
    // Only the first space separates the name from the parameter: "{$DEFINE A B}" gives the
    // parameter "A B", which checkOneParameter then rejects. The name is folded to upper case, but
    // the parameter keeps its case.
    return {toUpperAscii(body.substr(0, space)), std::string(body.substr(space + 1))};
}

[[noreturn]] void fail(const std::string& message, const std::string& fileName) {
    throw PreProcessorException(message, fileName);
}

}  // namespace

std::string PreProcessor::expandSource(const std::string& mainFileName) {
    symbols_.clear();
    for (const std::string& name : configuredSymbols_)
        symbols_.define(name);
    for (const std::string& name : {"VER" + std::to_string(kEngineVersion), std::string("CPU386"),
                                    std::string("MSWINDOWS"), std::string("WIN32")})
        symbols_.define(name);
    conditions_.clear();
    lineMap_.clear();
    output_.clear();
    fileOccurrences_ = 0;
    textRead_ = 0;
    try {
        // The main file has an empty including file and depth 0. An IFDEF still open at its end
        // fails the whole expansion.
        processFile(mainFileName, {}, 0);
        if (!conditions_.empty()) fail("Define not closed", mainFileName);
    } catch (...) {
        // No partial text is kept.
        std::string().swap(output_);
        throw;
    }
    return std::move(output_);
}

void PreProcessor::processFile(const std::string& requestedName, const std::string& includingFile,
                               int depth) {
    // The depth is checked before loading, so levels 0 to 20 load and a file at depth 21 fails.
    if (depth > kMaxIncludeDepth)
        fail(formatted("Too many nested include files while processing '%s' from '%s'",
                       {requestedName, includingFile}),
             includingFile);
    std::string fileName = requestedName;
    std::string text;
    // A name equal to mainFileName_ is served from mainFileText_, even when an include names it.
    // The handler may rename fileName, which then names the block, while failure messages keep the
    // requested name.
    if (fileName == mainFileName_)
        text = mainFileText_;
    else if (!onLoadIncludeFile_ || !onLoadIncludeFile_(*this, includingFile, fileName, text))
        fail(formatted("Unable to find file '%s' used from '%s'", {requestedName, includingFile}),
             includingFile);
    // The count is taken only after a successful load. Both limits count every occurrence, so a
    // file included twice counts, and adds its size, twice.
    if (++fileOccurrences_ > kMaxFileOccurrences)
        fail(formatted("Too many include files while processing '%s' from '%s'",
                       {requestedName, includingFile}),
             includingFile);
    textRead_ += text.size();
    if (textRead_ > kMaxExpandedSize)
        fail(formatted("Expanded source too large while processing '%s' from '%s'",
                       {requestedName, includingFile}),
             includingFile);

    // The block is kept by index, because nested includes add blocks and may move the vector's
    // elements.
    const std::size_t block = lineMap_.addBlock(fileName, output_.size());
    PascalPreProcessorParser parser;
    // setText reports the first line at offset 0, so lineStarts begins with 0.
    parser.setNewLineHandler([this, block](std::size_t, std::size_t offset) {
        lineMap_.block(block).lineStarts.push_back(offset);
    });
    parser.setText(text);
    for (parser.next(); parser.kind() != PascalPreProcessorParser::ChunkKind::EndOfText;
         parser.next()) {
        const bool directive = parser.kind() == PascalPreProcessorParser::ChunkKind::Directive;
        // The directive is handled before its spaces are appended, so included text comes first
        // and the directive's spaces follow it.
        if (directive) handleDirective(parser, fileName, depth, block);
        // Directives, and text outside the active regions, keep their length as spaces so that
        // the rest of the text stays where it was.
        if (directive || !conditions_.isActive())
            output_.append(parser.chunkLength(), ' ');
        else
            output_ += parser.chunk();
    }
    // The block ends after all text written while it was open, so its range contains the blocks it
    // included.
    lineMap_.block(block).endPos = output_.size();
}

void PreProcessor::handleDirective(PascalPreProcessorParser& parser, const std::string& fileName,
                                   int depth, std::size_t block) {
    const Directive directive = splitDirective(parser.chunk());
    const std::string row = std::to_string(parser.row());
    const std::string column = std::to_string(parser.column());
    const auto failHere = [&](std::string_view pattern) {
        fail(formatted(pattern, {row, column}), fileName);
    };
    const auto checkOneParameter = [&] {
        if (directive.parameter.find(' ') != std::string::npos)
            failHere("Too many parameters at %d:%d");
    };

    // Activity is taken before any handler runs or any region changes.
    const bool active = conditions_.isActive();
    bool continueHandling = true;
    if (onDirective_)
        onDirective_(*this, parser, active, directive.name, directive.parameter, continueHandling);
    if (!continueHandling) return;

    const std::string& name = directive.name;
    // An include's parameter is not checked for spaces, so the whole parameter names the file.
    if (name == "I" || name == "INCLUDE") {
        if (active) include(directive.parameter, parser, fileName, depth, block);
    } else if (name == "DEFINE" || name == "UNDEF") {
        // Inside an excluded region, DEFINE and UNDEF are ignored without checking their
        // parameter.
        if (!active) return;
        checkOneParameter();
        if (name == "DEFINE")
            symbols_.define(directive.parameter);
        else
            symbols_.undefine(directive.parameter);
    } else if (name == "IFDEF" || name == "IFNDEF") {
        // Regions open even inside excluded text, so that their ELSE and ENDIF still pair up.
        // IFNDEF of an undefined symbol gives false == false, which is true.
        checkOneParameter();
        conditions_.push(symbols_.isDefined(directive.parameter) == (name == "IFDEF"));
    } else if (name == "ENDIF") {
        if (conditions_.pop() == DefineStates::Outcome::NoOpenRegion)
            failHere("No IFDEF for ENDIF at %d:%d");
    } else if (name == "ELSE") {
        if (!directive.parameter.empty()) failHere("Too many parameters at %d:%d");
        const DefineStates::Outcome outcome = conditions_.switchToElse();
        if (outcome == DefineStates::Outcome::NoOpenRegion) failHere("No IFDEF for ELSE at %d:%d");
        if (outcome == DefineStates::Outcome::ElseSeenBefore)
            failHere("Can't use ELSE twice at %d:%d");
    } else {
        // continueHandling is still true here. Only clearing it in the unknown-directive handler
        // accepts the directive.
        if (onUnknownDirective_)
            onUnknownDirective_(*this, parser, active, name, directive.parameter, continueHandling);
        // Also inside excluded regions: a misspelt directive must not pass unnoticed.
        if (continueHandling) failHere("Unknown compiler directives at %d:%d");
    }
}

void PreProcessor::include(const std::string& name, const PascalPreProcessorParser& parser,
                           const std::string& fileName, int depth, std::size_t block) {
    processFile(name, fileName, depth + 1);
    // The including file's text goes on after the included text, with the directive itself.
    LineInfo& including = lineMap_.block(block);
    including.resumptions.push_back({output_.size() - including.startPos, parser.chunkStart()});
}

void PreProcessor::mapMessagePosition(CompilerMessage& message) const {
    // A negative position, or one the line map does not cover, leaves the message unchanged.
    if (message.position < 0) return;
    const auto found = lineMap_.lookup(static_cast<std::size_t>(message.position));
    if (!found) return;
    message.module = found->fileName;
    message.row = found->row;
    message.column = found->column;
    message.position = static_cast<std::int64_t>(found->position);
}

std::vector<CompilerMessage> PreProcessor::mappedMessages(const PascalCompiler& compiler) const {
    std::vector<CompilerMessage> messages;
    // Each message is copied before mapping, so the compiler's own messages keep their
    // expanded-text positions.
    messages.reserve(compiler.messageCount());
    for (std::size_t i = 0; i < compiler.messageCount(); ++i)
        mapMessagePosition(messages.emplace_back(compiler.message(i)));
    return messages;
}

}  // namespace tarn::script::compiler
