// Label: the base of the two text nodes. It keeps the text and its alignment and measures
// it with its font, so the content size (and boundingBox()) is right even when nothing is
// drawn. Subclasses say which font and how the text is drawn.
#pragma once

#include "engine/Font.h"
#include "engine/Node.h"

#include <string>
#include <string_view>

namespace engine {

class Label : public Node {
public:
    // Re-measures when the text changes.
    void setString(std::string_view text);
    const std::string& string() const { return _text; }

    TextAlignment horizontalAlignment() const { return _alignment; }
    void setHorizontalAlignment(TextAlignment alignment);
    VerticalAlignment verticalAlignment() const { return _verticalAlignment; }
    void setVerticalAlignment(VerticalAlignment alignment);

    // Null when the font could not be loaded (the label then measures 0 × 0).
    virtual Font* font() const = 0;
    // The laid-out lines, in code points of the text.
    const TextBox& textBox() const { return _box; }

protected:
    Label(std::string_view text, TextAlignment alignment, VerticalAlignment verticalAlignment);

    // Lays the text out again and sets the content size; call after a font or box change.
    void _relayout();
    // Called after every relayout, so subclasses can mark what they draw as stale.
    virtual void _textChanged() {}
    // The box the text is laid out in: zero sides fit the text.
    virtual Size _dimensions() const { return {}; }
    const std::u32string& _codePoints() const { return _points; }

private:
    std::string _text;
    std::u32string _points;
    TextBox _box;
    TextAlignment _alignment;
    VerticalAlignment _verticalAlignment;
};

} // namespace engine
