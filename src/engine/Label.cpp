// Label: text storage, measurement and the content size.
#include "engine/Label.h"

namespace engine {

// Nothing is measured here, because font() is pure virtual and the subclass does not exist yet. A
// subclass must call _relayout() once its font is ready.
Label::Label(std::string_view text, TextAlignment alignment, VerticalAlignment verticalAlignment)
    : _text(text), _points(decodeUtf8(text)), _alignment(alignment), _verticalAlignment(verticalAlignment) {
    setAnchorPoint({0.5f, 0.5f});
}

void Label::setString(std::string_view text) {
    if (text == _text)
        return;
    _text = text;
    _points = decodeUtf8(text);
    _relayout();
}

void Label::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == _alignment)
        return;
    _alignment = alignment;
    _relayout();
}

void Label::setVerticalAlignment(VerticalAlignment alignment) {
    if (alignment == _verticalAlignment)
        return;
    _verticalAlignment = alignment;
    _relayout();
}

// The box and content size are updated before _textChanged(), which lets an override read the new
// lines. Without a font there are no lines and only the sides fixed by _dimensions() remain.
void Label::_relayout() {
    if (Font* current = font()) {
        measureText(*current, _points, _dimensions(), _box);
    } else {
        _box = TextBox{};
        _box.size = _dimensions();
    }
    setContentSize(_box.size);
    _textChanged();
}

} // namespace engine
