#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarn::script::compiler {

// Where an offset of the expanded text was written: the file, the offset in that file's own
// text, and its 1-based row and column there.
struct LineInfoResults {
    std::size_t row = 0;
    std::size_t column = 0;
    std::size_t position = 0;
    std::string fileName;
};

// One occurrence of a file in the expanded text (a file included twice has two).
struct LineInfo {
    // From this offset of the expanded text on (counted from the block's start), the file's
    // own text continues at `fileOffset`; a new one starts after each included text.
    struct Resumption {
        std::size_t outputOffset;
        std::size_t fileOffset;
    };

    std::string fileName;
    std::size_t startPos = 0;
    std::size_t endPos = 0;  // exclusive
    // Where each of the file's lines starts in its own text; the first is 0.
    std::vector<std::size_t> lineStarts;
    std::vector<Resumption> resumptions{{0, 0}};
};

// The blocks of one expansion, in the order their files were begun: an included file's block
// comes after the block of the file that includes it.
class LineInfoList {
public:
    // A new block that starts at that offset of the expanded text; answers its index.
    std::size_t addBlock(std::string fileName, std::size_t startPos);
    LineInfo& block(std::size_t index) { return blocks_[index]; }
    std::size_t size() const { return blocks_.size(); }
    void clear() { blocks_.clear(); }

    // The innermost file occurrence whose text covers that offset of the expanded text. The end
    // of the whole text belongs to the main file, where a compile reports an unexpected end.
    std::optional<LineInfoResults> lookup(std::size_t position) const;

private:
    std::vector<LineInfo> blocks_;
};

}  // namespace tarn::script::compiler
