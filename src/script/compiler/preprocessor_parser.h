#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace tarn::script::compiler {

// Splits one file's text into the chunks the preprocessor handles, without tokenizing it:
// strings and comments are read whole so that a "{$" inside them is no directive, and every
// line break is reported so that positions can be mapped back to the file's lines.
class PascalPreProcessorParser {
public:
    enum class ChunkKind : std::uint8_t {
        EndOfText = 0,
        Plain = 1,      // text, a comment or a string
        Directive = 2,  // a brace comment whose second character is "$"
    };

    // Called with the row (1-based) and the offset of the first character of each line; the
    // first line is reported when the text is set.
    using NewLineHandler = std::function<void(std::size_t row, std::size_t offset)>;

    void setNewLineHandler(NewLineHandler handler) { onNewLine_ = std::move(handler); }
    // The text ends at its first NUL byte. The view must outlive the reading.
    void setText(std::string_view text);
    // Reads the chunk after the current one.
    void next();

    ChunkKind kind() const { return kind_; }
    std::string_view chunk() const { return text_.substr(start_, length_); }
    std::size_t chunkStart() const { return start_; }
    std::size_t chunkLength() const { return length_; }
    // Where the current chunk starts: 1-based row and column.
    std::size_t row() const { return row_; }
    std::size_t column() const { return start_ - chunkLineStart_ + 1; }

private:
    std::size_t chunkEnd(std::size_t start) const;
    void passLineBreaks(std::size_t from, std::size_t to);

    std::string_view text_;
    ChunkKind kind_ = ChunkKind::EndOfText;
    std::size_t start_ = 0;
    std::size_t length_ = 0;
    std::size_t row_ = 1;
    std::size_t chunkLineStart_ = 0;
    // The row and line start at the reading position, past the current chunk.
    std::size_t nextRow_ = 1;
    std::size_t lineStart_ = 0;
    NewLineHandler onNewLine_;
};

}  // namespace tarn::script::compiler
