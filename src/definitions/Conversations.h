// Conversations: every conversation the battle queues: the tutorial, the intro of each point of
// interest (and of endless mode per location) and the outro after a won fight. Each text holds the
// screen lines its dialog box shows, separated by ';', each short enough to fit the box.
#pragma once

#include "definitions/DialogDef.h"
#include "engine/Object.h"

#include <span>
#include <string_view>
#include <vector>

struct ConversationLine {
    PORTRAIT speaker;
    std::string_view text;
};

class Conversations {
public:
    Conversations() = delete;

    // The longest screen line the dialog box holds.
    static constexpr size_t maxScreenLineLength() { return 40; }

    // The lines, in queue order; empty for a point or location without a conversation.
    static std::span<const ConversationLine> tutorialLines();
    static std::span<const ConversationLine> introLinesForPOI(int poi);
    static std::span<const ConversationLine> introLinesForEndless(int levelType);
    static std::span<const ConversationLine> outroLinesForPOI(int poi);

    // The same as new dialog definitions, ready for the battle's queue.
    static std::vector<engine::Ref<DialogDef>> tutorial();
    static std::vector<engine::Ref<DialogDef>> introForPOI(int poi);
    static std::vector<engine::Ref<DialogDef>> introForEndless(int levelType);
    static std::vector<engine::Ref<DialogDef>> outroForPOI(int poi);

    static std::vector<engine::Ref<DialogDef>> makeDialogs(std::span<const ConversationLine> lines);
};
