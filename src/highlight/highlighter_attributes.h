#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarn::highlight {

// A colour as 0x00BBGGRR (red in the low byte). System colours are 0x80000000 plus an index and
// are kept as they are: only the host knows what they stand for.
using Color = std::uint32_t;
// No colour: the host's own background or font colour is used.
inline constexpr Color clNone = 0x1FFFFFFF;

enum FontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles in 8 bits: bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
class FontStyles {
public:
    constexpr FontStyles() = default;
    constexpr FontStyles(std::initializer_list<FontStyle> styles) {
        for (const FontStyle style : styles)
            bits_ |= std::uint8_t(1u << style);
    }
    static constexpr FontStyles fromBits(std::uint8_t bits) {
        FontStyles styles;
        styles.bits_ = bits;
        return styles;
    }

    constexpr bool contains(FontStyle style) const { return (bits_ >> style) & 1; }
    constexpr std::uint8_t bits() const { return bits_; }
    constexpr bool operator==(const FontStyles&) const = default;

private:
    std::uint8_t bits_ = 0;
};

// One display attribute of a highlighter: colours and font style under a display name, which is
// also the attribute's key in its highlighter's list.
class HighlighterAttributes {
public:
    using ChangeHandler = std::function<void(const HighlighterAttributes& sender)>;

    explicit HighlighterAttributes(std::string name) : name_(std::move(name)) {}
    HighlighterAttributes(const HighlighterAttributes&) = delete;
    HighlighterAttributes& operator=(const HighlighterAttributes&) = delete;

    const std::string& name() const { return name_; }
    Color background() const { return background_; }
    Color foreground() const { return foreground_; }
    FontStyles style() const { return style_; }

    // Each setter stores a different value and reports the change; the same value does nothing.
    void setBackground(Color color);
    void setForeground(Color color);
    void setStyle(FontStyles style);

    // Copies the name, the colours and the style; reports one change if a colour or the style
    // differed.
    void assign(const HighlighterAttributes& source);

    void setChangeHandler(ChangeHandler handler) { changeHandler_ = std::move(handler); }
    // Calls the change handler, if one is set.
    void notifyChange() const;

    // The values the attribute had when its highlighter finished construction; a settings store
    // only needs to keep what differs from them.
    void takeCurrentAsDefaults();
    Color defaultBackground() const { return defaultBackground_; }
    Color defaultForeground() const { return defaultForeground_; }
    FontStyles defaultStyle() const { return defaultStyle_; }

private:
    std::string name_;
    Color background_ = clNone;
    Color foreground_ = clNone;
    FontStyles style_;
    Color defaultBackground_ = clNone;
    Color defaultForeground_ = clNone;
    FontStyles defaultStyle_;
    ChangeHandler changeHandler_;
};

}  // namespace tarn::highlight
