/*
 * Maps an offset of the expanded text back to a file position. lookup picks the innermost block
 * that covers the offset, and locateInBlock converts it through that block's resumptions and line
 * starts.
 */
#include "script/compiler/preprocessor_line_map.h"

#include <algorithm>

namespace tarn::script::compiler {

namespace {

LineInfoResults locateInBlock(const LineInfo& block, std::size_t position) {
    const std::size_t relative = position - block.startPos;
    // resumptions starts with {0, 0} and grows in output order, so a last resumption at or before
    // the offset always exists.
    const auto resumed = std::prev(std::upper_bound(
        block.resumptions.begin(), block.resumptions.end(), relative,
        [](std::size_t offset, const LineInfo::Resumption& r) { return offset < r.outputOffset; }));
    const std::size_t fileOffset = resumed->fileOffset + (relative - resumed->outputOffset);
    const auto line =
        std::upper_bound(block.lineStarts.begin(), block.lineStarts.end(), fileOffset);
    // The row counts the line starts at or before the offset. With the line starts {0, 10, 25},
    // offset 12 gives row 2 and column 3.
    const std::size_t row = static_cast<std::size_t>(line - block.lineStarts.begin());
    const std::size_t lineStart = row > 0 ? *std::prev(line) : 0;
    return {row, fileOffset - lineStart + 1, fileOffset, block.fileName};
}

}  // namespace

std::size_t LineInfoList::addBlock(std::string fileName, std::size_t startPos) {
    LineInfo& block = blocks_.emplace_back();
    block.fileName = std::move(fileName);
    block.startPos = block.endPos = startPos;
    return blocks_.size() - 1;
}

std::optional<LineInfoResults> LineInfoList::lookup(std::size_t position) const {
    // Included blocks are made after their includer, so the innermost match is the last one.
    for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block)
        if (block->startPos <= position && position < block->endPos)
            return locateInBlock(*block, position);
    // The offset just past the whole text lies outside every block's exclusive end, so it goes to
    // the main file's block.
    if (!blocks_.empty() && position == blocks_.front().endPos)
        return locateInBlock(blocks_.front(), position);
    return std::nullopt;
}

}  // namespace tarn::script::compiler
