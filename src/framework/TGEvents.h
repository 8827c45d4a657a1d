// ConstantsEvent: every event name the game posts on the notification centre, the payload keys,
// and the builders and readers of the dictionary payloads. Entities that must change the world
// post these; the scene that owns the world observes them.
#pragma once

#include "engine/Object.h"
#include "engine/Types.h"
#include "engine/Value.h"
#include "framework/TGGeometry.h"

#include <string>

class ConstantsEvent {
public:
    ConstantsEvent() = delete;

    // Lifecycle, posted by the application object.
    static constexpr const char* EVENT_CALL_QVX_LOGAPP_BACKGROUND = "event_call_qvx_logapp_background";
    static constexpr const char* EVENT_CALL_QVX_LOGAPP_FOREGROUND = "event_call_qvx_logapp_foreground";
    static constexpr const char* EVENT_TEMP_PAUSE = "event_temp_pause";
    static constexpr const char* EVENT_RESIGN_ACTIVE = "event_resign_active";
    static constexpr const char* EVENT_SAVE_DATA = "event_save_data";
    static constexpr const char* EVENT_RESUME_ACTIVE = "event_resume_active";
    static constexpr const char* EVENT_START_GAME_GTOM_INTRO = "event_start_game_gtom_intro";

    // Framework: input, slides, pause.
    static constexpr const char* EVENT_INPUT = "event_input";
    static constexpr const char* EVENT_SLIDE_IN = "event_slide_in";
    static constexpr const char* EVENT_SLIDE_OUT = "event_slide_out";
    static constexpr const char* EVENT_SLIDE_IN_FINISH = "event_slide_in_finish";
    static constexpr const char* EVENT_SLIDE_OUT_FINISH = "event_slide_out_finish";
    static constexpr const char* EVENT_PAUSE_GAME = "event_pause_game";
    static constexpr const char* EVENT_RESUME_GAME = "event_resume_game";
    static constexpr const char* EVENT_PAUSE_ANIMS = "event_pause_anims";
    static constexpr const char* EVENT_RESUME_ANIMS = "event_resume_anims";

    // Named slides of the battle scene's panels. "diaog" is the name the dialog panel listens to.
    static constexpr const char* EVENT_SLIDE_IN_WAVE = "event_slide_in_wave";
    static constexpr const char* EVENT_SLIDE_OUT_WAVE = "event_slide_out_wave";
    static constexpr const char* EVENT_SLIDE_IN_DIAOG = "event_slide_in_diaog";
    static constexpr const char* EVENT_SLIDE_OUT_DIALOG = "event_slide_out_dialog";
    static constexpr const char* EVENT_SLIDE_IN_RESULT = "event_slide_in_result";
    static constexpr const char* EVENT_SLIDE_OUT_RESULT = "event_slide_out_result";

    // Battle effects, observed by the battle scene.
    static constexpr const char* EVENT_SPAWN_POOF = "event_spawn_poof";
    static constexpr const char* EVENT_SPAWN_POPUP = "event_spawn_popup";
    static constexpr const char* EVENT_SPAWN_DROP = "event_spawn_drop";
    static constexpr const char* EVENT_SPAWN_SHOCK = "event_spawn_shock";
    static constexpr const char* EVENT_SPAWN_POWDER = "event_spawn_powder";
    static constexpr const char* EVENT_SPAWN_SMOKE = "event_spawn_smoke";
    static constexpr const char* EVENT_SPAWN_TRAMPLE = "event_spawn_trample";
    static constexpr const char* EVENT_SPAWN_WHOOPIE_CUSHION = "event_spawn_whoopie_cushion";
    static constexpr const char* EVENT_SPAWN_CATAPULTS = "event_spawn_catapults";
    static constexpr const char* EVENT_SPAWN_LEAF_BALLS = "event_spawn_leaf_balls";
    static constexpr const char* EVENT_SPAWN_GNOMES = "event_spawn_gnomes";
    static constexpr const char* EVENT_SPAWN_TOBBY_CLONE = "event_spawn_tobby_clone";
    static constexpr const char* EVENT_SPAWN_PIXEL_LASER = "event_spawn_pixel_laser";
    static constexpr const char* EVENT_SPAWN_LIGHT = "event_spawn_light";
    static constexpr const char* EVENT_SPAWN_SODA = "event_spawn_soda";
    static constexpr const char* EVENT_SPAWN_WEAPON = "event_spawn_weapon";
    static constexpr const char* EVENT_SPAWN_PAL_DESTRUCTION = "event_spawn_pal_destruction";
    static constexpr const char* EVENT_SPAWN_DINO_DESTRUCTION = "event_spawn_dino_destruction";
    static constexpr const char* EVENT_SPAWN_SCREEN_CLEAR = "event_spawn_screen_clear";
    static constexpr const char* EVENT_SPAWN_SUMMON_GNOME = "event_spawn_summon_gnome";
    static constexpr const char* EVENT_SPAWN_SCREEN_COLOR_CHANGE = "event_spawn_screen_color_change";
    static constexpr const char* EVENT_SPAWN_SUMMON_POOF = "event_spawn_summon_poof";

    // Battle interface.
    static constexpr const char* EVENT_SHOW_REMOVE_PROMPT = "event_show_remove_prompt";
    static constexpr const char* EVENT_HIDE_REMOVE_PROMPT = "event_hide_remove_prompt";
    static constexpr const char* EVENT_DISMISS_REMOVE = "event_dismiss_remove";
    static constexpr const char* EVENT_CHANGE_QUADRANT = "event_change_quadrant";
    static constexpr const char* EVENT_DISMISS_MESSAGE = "event_dismiss_message";

    // World map.
    static constexpr const char* EVENT_POI_SELECT = "event_poi_select";
    static constexpr const char* EVENT_POI_DESELECT = "event_poi_deselect";

    // Payload keys.
    static constexpr const char* KEY_TYPE = "type";
    static constexpr const char* KEY_POS = "pos";
    static constexpr const char* KEY_COLOR = "color";
    static constexpr const char* KEY_AMOUNT = "amount";
    static constexpr const char* KEY_QUALITY = "quality";
    static constexpr const char* KEY_DAMAGE = "damage";
    static constexpr const char* KEY_VELOCITY = "velocity";
    static constexpr const char* KEY_QUADRANT = "quadrant";
    static constexpr const char* KEY_ANGLE = "angle";
    static constexpr const char* KEY_LANE = "lane";
    static constexpr const char* KEY_TILE = "tile";
    static constexpr const char* KEY_POI = "poi";
    static constexpr const char* KEY_MOUSE = "mouse";
    static constexpr const char* KEY_WEAPON = "weapon";

    // Builders. Points go in as engine points of x and y (z is dropped); enumerations as ints;
    // tiles and entities as the objects themselves.
    static engine::Ref<engine::Dictionary> dictForEventSpawnPoof(int type, const TGPoint& pos,
                                                                 engine::Color3 color);
    static engine::Ref<engine::Dictionary> dictForEventSpawnPopup(int type, const TGPoint& pos, float amount);
    static engine::Ref<engine::Dictionary> dictForEventSpawnDrop(int type, const TGPoint& pos, float quality);
    static engine::Ref<engine::Dictionary> dictForEventSpawnShockatPos(const TGPoint& pos);
    static engine::Ref<engine::Dictionary> dictForEventSpawnPowderatPos(const TGPoint& pos);
    static engine::Ref<engine::Dictionary> dictForEventSpawnPos(const TGPoint& pos);
    static engine::Ref<engine::Dictionary> dictForEventSpawnPos(const TGPoint& pos, int damage);
    static engine::Ref<engine::Dictionary> dictForEventSpawnWhoopieCushionatPos(const TGPoint& pos,
                                                                                const TGPoint& velocity);
    static engine::Ref<engine::Dictionary>
    dictForEventSpawnGnomesatPos(const TGPoint& pos, const TGPoint& velocity, int quadrant);
    static engine::Ref<engine::Dictionary>
    dictForEventSpawnLaseratPos(const TGPoint& pos, const TGPoint& velocity, int quadrant, int angle);
    static engine::Ref<engine::Dictionary> dictForEventSpawnLightatPos(const TGPoint& pos,
                                                                       const TGPoint& velocity, int lane);
    static engine::Ref<engine::Dictionary> dictForEventSpawnWeaponofType(int type,
                                                                         engine::Ref<engine::Object> tile);
    static engine::Ref<engine::Dictionary> dictForEventPalDestruction(const TGPoint& pos,
                                                                      engine::Ref<engine::Object> tile);
    static engine::Ref<engine::Dictionary> dictForPOISelect(int poi, const TGPoint& mouse);
    static engine::Ref<engine::Dictionary> dictForEventShowRemovePrompt(engine::Ref<engine::Object> weapon);

    // "{r,g,b}" from the colour's bytes; white is "{255,255,255}".
    static std::string colorText(engine::Color3 color);

    // Readers. A missing key reads as the zero point; a colour that is not "{r,g,b}" with bytes
    // reads as white, with a log line.
    static TGPoint pointFromDict(const engine::Dictionary& payload, const char* key);
    static engine::Color3 colorFromDict(const engine::Dictionary& payload);

    // Payload reuse (allocation-free frames): kept itself while nobody else holds it and it has
    // the given number of keys (the caller then sets every one of them again), else a fresh
    // dictionary stored in kept.
    static engine::Ref<engine::Dictionary> reusablePayload(engine::Ref<engine::Dictionary>& kept,
                                                           size_t keys);
};
