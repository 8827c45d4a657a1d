// DialogDef: one line of a conversation, a speaker (shown as a portrait) and a text of one to three
// screen lines separated by ';'. The battle queues them (Conversations.h) and shows one at a time.
#pragma once

#include "engine/Object.h"

#include <string>
#include <string_view>
#include <vector>

enum PORTRAIT : int {
    PORTRAIT_TOBIN = 0,
    PORTRAIT_PERCIVAL = 1,
    PORTRAIT_NESSA = 2,
    PORTRAIT_DAX = 3,
    PORTRAIT_BIXBY = 4,
    PORTRAIT_AMBROSE = 5,
    PORTRAIT_JUNO = 6,
};
inline constexpr int PORTRAIT_COUNT = 7;

class DialogDef : public engine::Object {
public:
    DialogDef(PORTRAIT portrait, std::string_view text);

    // The HUD picture of a speaker; empty for a value outside 0–6.
    static std::string_view portraitAsset(int portrait);
    // The speaker's name, for tools and logs.
    static std::string_view portraitName(int portrait);

    PORTRAIT portrait() const { return _portrait; }
    const std::string& dialog() const { return _dialog; }
    const std::vector<std::string>& splittedDialog() const { return _splittedDialog; }

    // Appends one piece per cut at every ';' (always ';', whatever the separator says): no ';'
    // gives one line, an empty text one empty line, and ";;" or a trailing ';' empty lines.
    void _splitDialog(std::string_view text, char separator);

private:
    PORTRAIT _portrait;
    std::string _dialog;
    std::vector<std::string> _splittedDialog;
};
