#pragma once

#include <string>
#include <string_view>

namespace tarn::app {

enum class LineBreakStyle { CrLf, Lf, Cr };

// How the editor holds a document: valid UTF-8 is shown as UTF-8, anything else one byte per
// character, so that no byte is ever converted.
enum class TextEncoding { Utf8, SingleByte };

struct DocumentFormat {
    LineBreakStyle lineBreaks = nativeLineBreakStyle();
    TextEncoding encoding = TextEncoding::Utf8;

    static constexpr LineBreakStyle nativeLineBreakStyle() {
#ifdef _WIN32
        return LineBreakStyle::CrLf;
#else
        return LineBreakStyle::Lf;
#endif
    }
};

bool isValidUtf8(std::string_view bytes);

// The style a file keeps: CR LF when both CR and LF occur, LF or CR when only that one occurs,
// and the platform's own style for a file without any line break.
LineBreakStyle detectLineBreakStyle(std::string_view bytes);

DocumentFormat detectDocumentFormat(std::string_view bytes);

std::string_view lineBreakText(LineBreakStyle style);

// Every line break (CR LF, LF or CR) written in the given style. A text that already uses only
// that style comes back unchanged, byte for byte.
std::string normalizeLineBreaks(std::string_view bytes, LineBreakStyle style);

}  // namespace tarn::app
