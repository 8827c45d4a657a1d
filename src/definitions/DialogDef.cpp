// Dialog lines and the speakers' portraits.
#include "definitions/DialogDef.h"

#include <array>

namespace {

// Conversation lines are cut into screen lines when they are built, and a speaker's picture and
// name are looked up in one shared table. Both lookups are static and check the range first, so a
// plain number from elsewhere can be passed in.
struct PortraitRow {
    std::string_view name;
    std::string_view asset;
};

// A PORTRAIT value is the row's index, so the rows must stay in the order of the enumeration.
constexpr std::array<PortraitRow, PORTRAIT_COUNT> kPortraits = {{
    {"Tobin", "AssetDialogPortraitTobin1"},
    {"Percival", "AssetDialogPortraitPercival1"},
    {"Nessa", "AssetDialogPortraitNessa1"},
    {"Dax", "AssetDialogPortraitDax1"},
    {"Bixby", "AssetDialogPortraitBixby1"},
    {"Ambrose", "AssetDialogPortraitAmbrose1"},
    {"Juno", "AssetDialogPortraitJuno1"},
}};

} // namespace

DialogDef::DialogDef(PORTRAIT portrait, std::string_view text) : _portrait(portrait), _dialog(text) {
    _splitDialog(text, ';');
}

std::string_view DialogDef::portraitAsset(int portrait) {
    if (portrait < 0 || portrait >= PORTRAIT_COUNT)
        return {};
    return kPortraits[static_cast<size_t>(portrait)].asset;
}

std::string_view DialogDef::portraitName(int portrait) {
    if (portrait < 0 || portrait >= PORTRAIT_COUNT)
        return {};
    return kPortraits[static_cast<size_t>(portrait)].name;
}

void DialogDef::_splitDialog(std::string_view text, char) {
    size_t start = 0;
    while (true) {
        const size_t cut = text.find(';', start);
        if (cut == std::string_view::npos) {
            _splittedDialog.emplace_back(text.substr(start));
            return;
        }
        _splittedDialog.emplace_back(text.substr(start, cut - start));
        // After a trailing ';' start equals the text's length, where substr still gives an empty
        // piece: "a;" becomes "a" and "".
        start = cut + 1;
    }
}
