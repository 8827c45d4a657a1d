// CloudKey: every key of the global value store (TGCloud), in one block so that a mistyped key is
// a compile error. The text of each key is what the save data stores: never change it.
// Prefixes name the kind: "bool_" booleans, "number_" numbers; "number_game_" is the current
// battle, "number_save_" saved progress. The battle snapshot's own keys live with the snapshot.
#pragma once

class CloudKey {
public:
    CloudKey() = delete;

    // Screen size before the design resolution, written at start-up.
    static constexpr const char* WIDTH_ORI = "WIDTH_ORI";
    static constexpr const char* HEIGHT_ORI = "HEIGHT_ORI";

    // Flags: scene flow, settings, the battle in progress.
    static constexpr const char* BOOL_ATTEMPT_LOAD = "bool_attempt_load";
    static constexpr const char* BOOL_COOLDOWN_HOLD = "bool_cooldown_hold";
    static constexpr const char* BOOL_FIRST_RUN = "bool_first_run";
    static constexpr const char* BOOL_GAME_ROUND_HAS_TAKEN_DAMAGE = "bool_game_round_has_taken_damage";
    static constexpr const char* BOOL_HAS_ACTIVE_GAME = "bool_has_active_game";
    static constexpr const char* BOOL_LOAD_AD_SHOWN = "bool_load_ad_shown";
    static constexpr const char* BOOL_MUSIC_MUTED = "bool_music_muted";
    static constexpr const char* BOOL_NEW_GAME = "bool_new_game";
    static constexpr const char* BOOL_PAUSED = "bool_paused";
    static constexpr const char* BOOL_PLAY_INTRO = "bool_play_intro";
    static constexpr const char* BOOL_REWATCHING_INTRO = "bool_rewatching_intro";
    static constexpr const char* BOOL_SOUND_MUTED = "bool_sound_muted";
    static constexpr const char* BOOL_SUMMONING = "bool_summoning";
    static constexpr const char* BOOL_TUTORIAL_COMPLETED = "bool_tutorial_completed";

    // The current battle.
    static constexpr const char* NUMBER_GAME_ALL_TREASURE_BONUS = "number_game_all_treasure_bonus";
    static constexpr const char* NUMBER_GAME_CHESTS_OPENED = "number_game_chests_opened";
    static constexpr const char* NUMBER_GAME_COINS_COLLECTED = "number_game_coins_collected";
    static constexpr const char* NUMBER_GAME_ENEMIES_KILLED = "number_game_enemies_killed";
    static constexpr const char* NUMBER_GAME_HEALTH = "number_game_health";
    static constexpr const char* NUMBER_GAME_HEALTH_MAX = "number_game_health_max";
    static constexpr const char* NUMBER_GAME_KILL_MIMIC = "number_game_kill_mimic";
    static constexpr const char* NUMBER_GAME_KILL_SNAIL = "number_game_kill_snail";
    static constexpr const char* NUMBER_GAME_LIVES = "number_game_lives";
    static constexpr const char* NUMBER_GAME_LOCKPICKING = "number_game_lockpicking";
    static constexpr const char* NUMBER_GAME_LUCK = "number_game_luck";
    static constexpr const char* NUMBER_GAME_MODE_TYPE = "number_game_mode_type";
    static constexpr const char* NUMBER_GAME_POI_ID = "number_game_poi_id";
    static constexpr const char* NUMBER_GAME_SCALE_MOD = "number_game_scale_mod";
    static constexpr const char* NUMBER_GAME_SCORE = "number_game_score";
    static constexpr const char* NUMBER_GAME_SWORD = "number_game_sword";
    static constexpr const char* NUMBER_GAME_TEMP_MONEY = "number_game_temp_money";
    static constexpr const char* NUMBER_GAME_TIME_HASTE = "number_game_time_haste";
    static constexpr const char* NUMBER_GAME_TIME_POWER = "number_game_time_power";
    static constexpr const char* NUMBER_GAME_TIME_SUMMON = "number_game_time_summon";
    static constexpr const char* NUMBER_GAME_WAVE = "number_game_wave";
    static constexpr const char* NUMBER_GAME_WORLD_TYPE = "number_game_world_type";

    // Saved progress.
    static constexpr const char* NUMBER_SAVE_ALL_TREASURE_BONUS_ROUND =
        "number_save_all_treasure_bonus_round";
    static constexpr const char* NUMBER_SAVE_CHESTS_OPENED = "number_save_chests_opened";
    static constexpr const char* NUMBER_SAVE_CURRENT_MONEY = "number_save_current_money";
    static constexpr const char* NUMBER_SAVE_DAMAGED = "number_save_damaged";
    static constexpr const char* NUMBER_SAVE_ENEMIES_KILLED = "number_save_enemies_killed";
    static constexpr const char* NUMBER_SAVE_HEROIC_LEVEL = "number_save_heroic_level";
    static constexpr const char* NUMBER_SAVE_HI_RANK_LEVEL_1 = "number_save_hi_rank_level_1";
    static constexpr const char* NUMBER_SAVE_HI_RANK_LEVEL_2 = "number_save_hi_rank_level_2";
    static constexpr const char* NUMBER_SAVE_HI_RANK_LEVEL_3 = "number_save_hi_rank_level_3";
    static constexpr const char* NUMBER_SAVE_HI_RANK_LEVEL_4 = "number_save_hi_rank_level_4";
    static constexpr const char* NUMBER_SAVE_HI_RANK_LEVEL_5 = "number_save_hi_rank_level_5";
    static constexpr const char* NUMBER_SAVE_HI_SCORE_LEVEL_1 = "number_save_hi_score_level_1";
    static constexpr const char* NUMBER_SAVE_HI_SCORE_LEVEL_2 = "number_save_hi_score_level_2";
    static constexpr const char* NUMBER_SAVE_HI_SCORE_LEVEL_3 = "number_save_hi_score_level_3";
    static constexpr const char* NUMBER_SAVE_HI_SCORE_LEVEL_4 = "number_save_hi_score_level_4";
    static constexpr const char* NUMBER_SAVE_HI_SCORE_LEVEL_5 = "number_save_hi_score_level_5";
    static constexpr const char* NUMBER_SAVE_HISCORE = "number_save_hiscore";
    static constexpr const char* NUMBER_SAVE_ITEMS = "number_save_items";
    static constexpr const char* NUMBER_SAVE_ITEMS_LEVEL = "number_save_items_level";
    static constexpr const char* NUMBER_SAVE_MAX_LEVEL = "number_save_max_level";
    static constexpr const char* NUMBER_SAVE_ROUNDS_NO_DAMAGE = "number_save_rounds_no_damage";
    static constexpr const char* NUMBER_SAVE_ROUNDS_PLAYED = "number_save_rounds_played";
    static constexpr const char* NUMBER_SAVE_TOTAL_MONEY = "number_save_total_money";

    // The touch trackers' naming counter.
    static constexpr const char* NUMBER_UNIQUE_INCREMENT = "number_unique_increment";

    // Front end (loading, menu, about). A key of the platform's settings store, not of the
    // value store: the text typed into the menu's question.
    static constexpr const char* NUMTEST = "numtest";

    // --- Battle snapshot (keys of ManagerGameStorage's dictionary, stored in this order) --------
    static constexpr const char* FLOAT_SNAP_SUMMON_TIMER = "float_summontimer";
    static constexpr const char* FLOAT_SNAP_HEALTH = "float_g_health";
    static constexpr const char* FLOAT_SNAP_TIME_HASTE = "float_g_time_haste";
    static constexpr const char* FLOAT_SNAP_TIME_POWER = "float_g_time_power";
    static constexpr const char* FLOAT_SNAP_WAVE_TIMER = "float_g_wave_timer";
    static constexpr const char* NUMBER_SNAP_STATE = "number_g_state";
    static constexpr const char* NUMBER_SNAP_ACTIVE_QUADRANT = "number_activequadrant";
    static constexpr const char* NUMBER_SNAP_WAVE = "number_g_wave";
    static constexpr const char* FLOAT_SNAP_TARGET_TIMER = "float_targettimer";
    static constexpr const char* FLOAT_SNAP_ENEMY_TIMER = "float_enemytimer";
    static constexpr const char* FLOAT_SNAP_END_GAME_TIMER = "float_endgametimer";
    static constexpr const char* FLOAT_SNAP_DROP_TIMER = "float_droptimer";
    static constexpr const char* NUMBER_SNAP_GAME_STATE = "number_gamestate";
    static constexpr const char* BOOL_SNAP_END_SHAKE_BEGUN = "bool_endshakebegun";
    static constexpr const char* NUMBER_SNAP_GAME_MODE = "number_gamemode";
    static constexpr const char* NUMBER_SNAP_LEVEL_TYPE = "number_leveltype";
    static constexpr const char* NUMBER_SNAP_BONUS_ENEMY = "number_bonusenemy";
    static constexpr const char* STRING_SNAP_SPECIAL_DROP = "string_specialdrop";
    static constexpr const char* BOOL_SNAP_SD_EXIST = "bool_sdexist";
    static constexpr const char* FLOAT_SNAP_SCORE = "float_g_score";

    // --- Battle snapshot, the map its places are in (screen size) -------------------------------
    // The tile edge and the stage centre, in points, of the screen the battle was stored on.
    static constexpr const char* FLOAT_SNAP_MAP_TILE = "float_g_map_tile";
    static constexpr const char* FLOAT_SNAP_MAP_CENTRE_X = "float_g_map_centre_x";
    static constexpr const char* FLOAT_SNAP_MAP_CENTRE_Y = "float_g_map_centre_y";
};
