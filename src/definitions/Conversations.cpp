// The wording of every conversation. One array per conversation, one line per row, speakers in the
// order the game queues them; ';' starts a new screen line. The tutorial's lines ask for exactly the
// gesture its step waits for.
#include "definitions/Conversations.h"

#include "definitions/GameTypes.h"

#include <array>

namespace {

// Holds the dialog texts as constant arrays and finds them by point of interest or by location.
// Apart from the tutorial, each array is a span in one of three tables; pick returns the span at
// an index, or an empty one, and makeDialogs turns it into DialogDef objects. The getters with
// "Lines" in their names expose the constant text itself, while the others build new objects on
// each call. Nothing here changes after start, so calls may come in any order.
constexpr PORTRAIT TOBIN = PORTRAIT_TOBIN;
constexpr PORTRAIT PERCIVAL = PORTRAIT_PERCIVAL;
constexpr PORTRAIT NESSA = PORTRAIT_NESSA;
constexpr PORTRAIT DAX = PORTRAIT_DAX;
constexpr PORTRAIT BIXBY = PORTRAIT_BIXBY;
constexpr PORTRAIT AMBROSE = PORTRAIT_AMBROSE;
constexpr PORTRAIT JUNO = PORTRAIT_JUNO;

using Line = ConversationLine;

// clang-format off
constexpr Line kTutorial[] = {
    {NESSA, "Hi there! Welcome to;The Oddity Barn, our home!"},
    {NESSA, "Have a look around:;swipe down or right."},
    {NESSA, "Great job! You're a;natural at this."},
    {NESSA, "Now zoom out. Pinch the;screen, or tap the;magnifying glass."},
    {NESSA, "Now tap a corner of;the screen to zoom in;on that corner."},
    {TOBIN, "Um, Nessa?"},
    {TOBIN, "I think we have a problem..."},
    {NESSA, "Not now, Tobin, I'm teaching!"},
    {NESSA, "Now let's place this;item on the ground."},
    {NESSA, "Tap the item's icon and;drag it where it goes."},
    {NESSA, "Perfect! The shop sells;lots more items like it."},
    {NESSA, "To remove an item,;double-tap it, then;tap the red x."},
    {NESSA, "That's all you need;to get started!"},
    {TOBIN, "Nessa, listen! They're coming!"},
};

// The number in a kIntro name is its index in kIntros. Database lists the points four to a
// location, the main one first, so index 12 is location 12 / 4 = 3 with remainder 0: the
// Harvestide main point.
constexpr Line kIntro0[] = {
    {TOBIN, "What are those things?!"},
    {NESSA, "Moaners! They're heading;straight for the barn!"},
    {AMBROSE, "Steady, you two. Build;around the barn and hold."},
    {TOBIN, "Fences up, then. Let's go!"},
    {NESSA, "Keep an eye on every;corner of the map."},
    {AMBROSE, "The barn is counting on you."},
};
// Nothing here measures or wraps the text, so each piece between semicolons must be kept within
// maxScreenLineLength by hand. "A wave of Moaners is" takes 20 of the 40 characters.
constexpr Line kIntro1[] = {
    {AMBROSE, "A wave of Moaners is;coming from all sides."},
    {AMBROSE, "They march in rows, so;cover the right lanes."},
    {AMBROSE, "Hold fast, children!"},
};
constexpr Line kIntro2[] = {
    {AMBROSE, "A huge wave approaches!;Moaners and bats alike."},
    {AMBROSE, "Watch one corner at a;time and plan ahead."},
};
constexpr Line kIntro3[] = {
    {AMBROSE, "Drats! Bats!"},
    {AMBROSE, "A whole cloud of them;is circling one corner."},
};
constexpr Line kIntro4[] = {
    {TOBIN, "The Arcade! I love this place."},
    {NESSA, "Focus, Tobin. The creatures;followed us here."},
    {DAX, "Hey! Who's wrecking my games?"},
    {TOBIN, "Not us, Dax! We're here;to help. Just keep the;tokens safe for us."},
};
// The recharge hint is only text and sets no item's speed. It belongs to point 5 through its place
// in kIntros, so reordering that table would show the hint at another point.
constexpr Line kIntro5[] = {
    {DAX, "Merfolk hate dust. One;sniff and they're done."},
    {DAX, "Your Sneezing Powder;recharges fast in here."},
    {NESSA, "Then let's get sneezy!"},
    {NESSA, "Powder in every lane!"},
};
constexpr Line kIntro6[] = {
    {NESSA, "Grimlurks! They're too;tough to fight head on."},
    {DAX, "Tiger Traps recharge;quickly in this room."},
    {NESSA, "Then it's trap time!"},
};
constexpr Line kIntro7[] = {
    {DAX, "Everything is coming;at one corner this time."},
    {NESSA, "Then that corner gets;everything we've got."},
};
// Points 8 to 11 are Lateshift, the place Dax names at the end of kOutro4.
constexpr Line kIntro8[] = {
    {JUNO, "You two again? The night;shift is quiet, usually."},
    {TOBIN, "Not tonight, Juno. The;creatures are back."},
    {JUNO, "Then keep my aisles tidy."},
    {NESSA, "Cooler Monsters ahead!;Spread out the items."},
};
constexpr Line kIntro9[] = {
    {JUNO, "It's pitch dark out;there. Merfolk love it."},
    {TOBIN, "Good thing we brought light."},
    {NESSA, "The Crystal Flashlight;shines right down a lane."},
    {NESSA, "Keep every lane lit up!"},
};
constexpr Line kIntro10[] = {
    {NESSA, "Cooler Monsters leading Merfolk?"},
    {NESSA, "Think fast and block the middle!"},
};
// kOutro11 jokes about the noise of the Cherry Bombs announced here, so the two texts should
// change together.
constexpr Line kIntro11[] = {
    {NESSA, "Cherry Bombs recharge;in no time tonight."},
    {TOBIN, "Then let's make some noise!"},
};
constexpr Line kIntro12[] = {
    {TOBIN, "The Harvestide Superstore!;It's huge!"},
    {BIXBY, "Welcome, shoppers! Mind;the Yetis in aisle five."},
    {NESSA, "Yetis?! Bixby, why are;there Yetis in a store?"},
    {BIXBY, "They came for the frozen;food, I suppose."},
    {TOBIN, "Well, they're not getting;past us!"},
};
constexpr Line kIntro13[] = {
    {BIXBY, "Mostly Yetis this time,;and they're very tough."},
    {NESSA, "Tough, but bearable.;We can take them."},
    {TOBIN, "Stack the items deep;and slow them down."},
};
// A row without a semicolon is one screen line: the first row here is 35 characters long, still
// under the limit of 40.
constexpr Line kIntro14[] = {
    {BIXBY, "They're coming for the parking lot!"},
    {TOBIN, "With the little items only?"},
    {NESSA, "Little items, big plans!"},
    {TOBIN, "Then let's defend a lot!"},
};
constexpr Line kIntro15[] = {
    {BIXBY, "The bats and Yetis are;after my soda stock!"},
    {BIXBY, "Fizzy Soda sprays a;wide area. Use it well."},
    {TOBIN, "Soda showdown it is!"},
};
// Point 16 is the main point of the last location, where the children meet Percival by name;
// kOutro8 has already told the player who is behind the creatures.
constexpr Line kIntro16[] = {
    {PERCIVAL, "So, you found my Hall;of Echoes at last. Meet;my Pal, my finest pet."},
    {NESSA, "Percival! You sent the;creatures all along?"},
    {PERCIVAL, "Every last one of them!;And now my Pal will;flatten your little fort."},
    {TOBIN, "Not while we're around!"},
    {NESSA, "Let's finish this!"},
};
constexpr Line kIntro17[] = {
    {PERCIVAL, "Yeti or not, here they;come! Ha ha ha!"},
    {NESSA, "The War Horn recharges;fast here. Let's use it!"},
    {TOBIN, "Hornbeast, here we go!"},
};
constexpr Line kIntro18[] = {
    {PERCIVAL, "My Yetis and Merfolk;will take one corner!"},
    {TOBIN, "Not if the Hornbeast can help it!"},
};
constexpr Line kIntro19[] = {
    {PERCIVAL, "My Pal again, and a;whole army behind him!;Try to stop this one!"},
    {TOBIN, "Then we need more Tobins.;Cloner, do your thing!"},
};

// Endless conversations are numbered by location, not by point: kEndless1 is the Arcade, whose
// points are 4 to 7.
constexpr Line kEndless0[] = {
    {AMBROSE, "They just keep coming."},
    {NESSA, "Then we keep building!"},
    {AMBROSE, "How long can you hold out?"},
    {TOBIN, "As long as it takes!"},
};
constexpr Line kEndless1[] = {
    {NESSA, "Endless waves at the;Arcade. Ready, Dax?"},
    {DAX, "Keep them off my high scores!"},
    {NESSA, "Let's go for a record!"},
};
constexpr Line kEndless2[] = {
    {TOBIN, "Another long night shift."},
    {JUNO, "I'll keep the cocoa warm."},
    {TOBIN, "And we'll keep them out."},
    {NESSA, "All night long if we must!"},
};
constexpr Line kEndless3[] = {
    {BIXBY, "The store never closes,;and neither do they!"},
    {NESSA, "Then neither do we."},
    {TOBIN, "Bring it on!"},
    {NESSA, "Every wave counts!"},
};
constexpr Line kEndless4[] = {
    {NESSA, "This is where it all ends."},
    {PERCIVAL, "It never ends, children!;My pets are endless!"},
    {TOBIN, "So are our fences!"},
};

// The speaker is PERCIVAL, yet no text of points 0 to 7 says his name. Tobin asks who he is here
// and names him in kOutro8, so earlier lines should not give the name away.
constexpr Line kOutro0[] = {
    {PERCIVAL, "Well, well. So you beat;my little Moaners, did;you? How adorable."},
    {PERCIVAL, "This is only the start.;See you at the Arcade!"},
    {TOBIN, "Who was that man?;And what is he up to?"},
};
// Consecutive rows by one speaker stay separate dialogs; nothing joins them into a longer text.
constexpr Line kOutro1[] = {
    {AMBROSE, "Well done, children!"},
    {AMBROSE, "The barn is safe, for;now at least."},
};
constexpr Line kOutro2[] = {
    {AMBROSE, "What a huge wave!"},
    {AMBROSE, "I'm proud of you both.;Come and spend your;stars in my shop."},
};
constexpr Line kOutro3[] = {
    {AMBROSE, "No more bats in the;rafters, thank goodness."},
    {AMBROSE, "Splendid work!"},
};
// The outros of the main points 0, 4, 8 and 12 each name the next location, here Lateshift. They
// carry the story from one group of four points to the next, so the order of locations is written
// into the text as well as the tables.
constexpr Line kOutro4[] = {
    {TOBIN, "Phew! The Arcade is;safe again, Dax."},
    {DAX, "Thanks, you two! That;beat any game in here."},
    {NESSA, "Did you see a man in a;tall hat around here?"},
    {DAX, "He went toward Lateshift.;Be careful out there!"},
};
constexpr Line kOutro5[] = {
    {NESSA, "Bless you, Merfolk!"},
    {DAX, "Ha! They never stood a chance."},
    {DAX, "Achoo! Oops, that was me."},
    {NESSA, "Bless you too, Dax!"},
};
// An outro often answers the intro with the same number: these lines celebrate the traps that
// kIntro6 recommends.
constexpr Line kOutro6[] = {
    {TOBIN, "Trapped, every last one!"},
    {DAX, "Those Grimlurks won't;bother my games again."},
    {NESSA, "Not one of them got away!"},
};
constexpr Line kOutro7[] = {
    {DAX, "My arcade is still mine!"},
    {NESSA, "One corner, held by;two heroes. Not bad!"},
};
constexpr Line kOutro8[] = {
    {JUNO, "The aisles are clear.;Thanks, you two."},
    {TOBIN, "Percival is behind this.;We have to find him."},
    {NESSA, "On to Harvestide!"},
};
constexpr Line kOutro9[] = {
    {JUNO, "Look, the sun is coming up."},
    {TOBIN, "The light of dawn!"},
    {NESSA, "And not a Merfolk in sight."},
};
constexpr Line kOutro10[] = {
    {JUNO, "That was quite a brain train."},
    {NESSA, "All aboard, and all done!"},
    {TOBIN, "My brain hurts a little."},
};
constexpr Line kOutro11[] = {
    {JUNO, "What was that noise?"},
    {TOBIN, "BOOM! That was us."},
    {JUNO, "Just sweep up after, please."},
    {NESSA, "Sorry, Juno!"},
};
constexpr Line kOutro12[] = {
    {BIXBY, "The store is saved! Hooray!"},
    {NESSA, "Percival went that way!"},
    {TOBIN, "His hideout is the Hall;of Echoes. We finish;this there, together."},
    {NESSA, "Right behind you, Tobin!"},
};
constexpr Line kOutro13[] = {
    {BIXBY, "Tough Yetis, but you;bore them well! Get it?;Bearable?"},
    {TOBIN, "Good one, Bixby.;Very good one."},
};
constexpr Line kOutro14[] = {
    {TOBIN, "The lot is safe, and we;only used the little;stuff. Not bad at all!"},
    {TOBIN, "Li'l items, big win!"},
    {NESSA, "I told you so!"},
};
constexpr Line kOutro15[] = {
    {BIXBY, "My soda stock is safe!;Have a fizzy drink on;the house, you two."},
    {NESSA, "Thanks, Bixby!"},
    {TOBIN, "Make mine a large one!"},
};
// The last main point names no further location; points 17 to 19 after it are still in the Hall of
// Echoes.
constexpr Line kOutro16[] = {
    {PERCIVAL, "No! My Pal! My plans!;All undone by two kids;and a few fences!"},
    {NESSA, "It's over, Percival.;Leave our town alone."},
    {TOBIN, "And take your pets with you!"},
    {PERCIVAL, "Fine! You win... for now."},
    {NESSA, "Come on, Tobin. Let's;go home to the barn."},
};
constexpr Line kOutro17[] = {
    {NESSA, "The Hornbeast saved the day!"},
    {PERCIVAL, "Bah! Next time I'll bring;twice as many Yetis!"},
};
constexpr Line kOutro18[] = {
    {PERCIVAL, "My corner! You took;my whole corner!"},
    {NESSA, "Hornbeast to the rescue!"},
};
// The clones answer the Cloner that Tobin calls for in kIntro19.
constexpr Line kOutro19[] = {
    {TOBIN, "The clones did it!"},
    {PERCIVAL, "Too many Tobins! Ugh!"},
    {NESSA, "One Tobin is plenty for me."},
    {PERCIVAL, "This isn't over, you'll see!"},
};
// clang-format on

using Span = std::span<const ConversationLine>;

// Too many entries would not compile, but too few would: the remaining spans would be empty and
// those points would silently have no intro. A new point therefore needs an entry here and in
// kOutros.
constexpr std::array<Span, WORLD_MAP_POI_COUNT> kIntros = {
    kIntro0,  kIntro1,  kIntro2,  kIntro3,  kIntro4,  kIntro5,  kIntro6,  kIntro7,  kIntro8,  kIntro9,
    kIntro10, kIntro11, kIntro12, kIntro13, kIntro14, kIntro15, kIntro16, kIntro17, kIntro18, kIntro19,
};
// Indexed by location in the same order as the rows of ConstantsLevel. Level 5, the "error" row
// there, has no conversation here and gets an empty span.
constexpr std::array<Span, LEVEL_TYPE_COUNT> kEndlessIntros = {
    kEndless0, kEndless1, kEndless2, kEndless3, kEndless4,
};
// Uses the same point index as kIntros, so both tables must keep the same order.
constexpr std::array<Span, WORLD_MAP_POI_COUNT> kOutros = {
    kOutro0,  kOutro1,  kOutro2,  kOutro3,  kOutro4,  kOutro5,  kOutro6,  kOutro7,  kOutro8,  kOutro9,
    kOutro10, kOutro11, kOutro12, kOutro13, kOutro14, kOutro15, kOutro16, kOutro17, kOutro18, kOutro19,
};

// The size comes from the table's type, so the bound follows when a table grows.
template <size_t N>
Span pick(const std::array<Span, N>& table, int index) {
    // Any index is accepted: 19 in kIntros gives kIntro19, while -1 and 20 give an empty span. The
    // negative test has to come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(N))
        return {};
    return table[static_cast<size_t>(index)];
}

} // namespace

// The span takes its length from the array, so adding a row needs no count changed. The array is
// static, so callers may keep the span for as long as they like.
Span Conversations::tutorialLines() {
    return kTutorial;
}
Span Conversations::introLinesForPOI(int poi) {
    return pick(kIntros, poi);
}
// Takes a location, not a point: 1 gives the Arcade's kEndless1, while introLinesForPOI(1) gives
// kIntro1 for the barn.
Span Conversations::introLinesForEndless(int levelType) {
    return pick(kEndlessIntros, levelType);
}
// An unknown point and a point without an outro look the same to the caller, and neither is
// logged.
Span Conversations::outroLinesForPOI(int poi) {
    return pick(kOutros, poi);
}

// Makes one DialogDef per row in the span's order, which is the order the battle queues them. The
// text is passed on with its semicolons, and an empty span gives an empty vector.
std::vector<engine::Ref<DialogDef>> Conversations::makeDialogs(Span lines) {
    std::vector<engine::Ref<DialogDef>> dialogs;
    dialogs.reserve(lines.size());
    for (const ConversationLine& line : lines)
        dialogs.push_back(engine::make<DialogDef>(line.speaker, line.text));
    return dialogs;
}

// Each call builds a new set of objects, so two battles never share a dialog made here.
std::vector<engine::Ref<DialogDef>> Conversations::tutorial() {
    return makeDialogs(tutorialLines());
}
std::vector<engine::Ref<DialogDef>> Conversations::introForPOI(int poi) {
    return makeDialogs(introLinesForPOI(poi));
}
std::vector<engine::Ref<DialogDef>> Conversations::introForEndless(int levelType) {
    return makeDialogs(introLinesForEndless(levelType));
}
std::vector<engine::Ref<DialogDef>> Conversations::outroForPOI(int poi) {
    return makeDialogs(outroLinesForPOI(poi));
}
