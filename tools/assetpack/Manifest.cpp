// The manifest's tables. Sizes follow the layout code where it gives them (full-screen pictures,
// backgrounds) and are otherwise plausible for the 480 × 320 design: a creature about a tile,
// a button about 60 × 30. Strips list every frame any animation of that prefix uses.
#include "Manifest.h"

#include <array>

namespace assetpack {
namespace {

using P = Picture;

// Item pictures: the battle draws them on the game sheet, the item-choice screen on the HUD sheet
// and the store on the first location's game sheet, so they sit at one place on all of them.
constexpr P kItems[] = {
    {"AssetFence", 40, 40, 1, 5},
    {"AssetOrb", 32, 40, 1, 7},
    {"AssetWhoopieCushionStation", 36, 32, 1, 2},
    {"AssetTigerTrap", 40, 28, 1, 3},
    {"AssetSneezingPowder", 32, 32, 1, 1},
    {"AssetFlashlight", 36, 36, 1, 4},
    {"AssetCatapult", 44, 40, 1, 6},
    {"AssetLeafBlower", 40, 36, 1, 2},
    {"AssetCherryBomb", 32, 32, 1, 4},
    {"AssetPixelShooter", 40, 40, 1, 6},
    {"AssetFizzySoda", 28, 40, 1, 3},
    {"AssetGnomes", 40, 36, 1, 2},
    {"AssetTobinClone", 32, 40, 1, 4},
    {"AssetHorn", 36, 36, 1, 6},
    {"AssetTimeMeasure", 36, 36, 1, 4},
    {"AssetLog", 44, 36, 1, 3},
    {"AssetWeaponIconMaPa", 40, 40, 1, 1},
    {"AssetWeaponIconBaby", 40, 40, 1, 1},
    {"AssetWeaponIconBrock", 40, 40, 1, 1},
    {"AssetWeaponIconGnomeTitan", 40, 40, 1, 1},
    {"AssetWeaponIconUrsagon", 40, 40, 1, 1},
};

// Ambient scenery and the light glow: over the battle map and on the world map and store.
constexpr P kAmbient[] = {
    {"AssetRain1", 4, 16},
    {"AssetFirefly1", 12, 12},
    {"AssetDandelion1", 16, 16},
    {"AssetLightGlow1", 64, 64},
};

// The soda spray puff is made on the effects batch and, for hits, on the game batch.
constexpr P kSoda[] = {
    {"AssetEffectSoda", 96, 96, 1, 8},
};

// The sparkle puff of the perk store, which draws from the UI sheet.
constexpr P kNavGlitter[] = {
    {"AssetNavGlitter", 32, 32, 1, 9},
};

// The item cell backing, used by the item-choice screen (HUD) and the store (UI).
constexpr P kBacking[] = {
    {"AssetUIWeaponSelectBacking1", 56, 50},
};

constexpr P kEffects[] = {
    {"AssetEffectPoof", 48, 48, 1, 9},
    {"AssetEffectSkull", 48, 48, 1, 14},
    {"AssetImpact", 40, 40, 1, 7},
    {"AssetCoinGlitter", 32, 32, 1, 9},
    {"AssetEffectShatter", 48, 48, 1, 9},
    {"AssetEffectExplodePoison", 64, 64, 1, 9},
    {"AssetEffectExplodeIce", 64, 64, 1, 9},
    {"AssetFire", 40, 48, 1, 8},
    {"AssetSwirl", 40, 40, 1, 7},
    {"AssetShock", 64, 64, 1, 3},
    {"AssetPoof", 48, 48, 1, 9},
    {"AssetLeaves", 48, 48, 1, 9},
    {"AssetSmallPoof", 32, 32, 1, 9},
};

constexpr P kGame[] = {
    // Creatures: every frame their animations use.
    {"AssetMoaner", 40, 48, 1, 25},
    {"AssetGiantVampireBat", 48, 40, 1, 19},
    {"AssetCoolerMonster", 44, 48, 1, 24},
    {"AssetMonsterThing26", 48, 48, 1, 22},
    {"AssetYetiMonster", 48, 56, 1, 21},
    {"AssetMerfolk", 44, 48, 1, 20},
    {"AssetMonsterGrimlurk", 48, 56, 1, 21},
    {"AssetMonsterPercivalsPal", 96, 96, 1, 16},
    // Builders.
    {"AssetTobin", 32, 40, 1, 18},
    {"AssetNessa", 32, 40, 1, 18},
    // The defended building of each location (one frame each: "AssetBuilding1" + 1 …).
    {"AssetBuilding1", 128, 112, 1, 1},
    {"AssetBuilding2", 128, 112, 1, 1},
    {"AssetBuilding3", 128, 112, 1, 1},
    {"AssetBuilding4", 128, 112, 1, 1},
    {"AssetBuilding5", 128, 112, 1, 1},
    // Beasts the summon items call in.
    {"AssetSCHornbeastWarHorn", 64, 56, 1, 4},
    {"AssetSCDinosaur", 96, 80, 1, 2},
    // Projectiles and their shadow.
    {"AssetBoulder", 20, 20, 1, 1},
    {"AssetBrock", 12, 12, 1, 1},
    {"AssetGnome", 20, 20, 1, 2},
    {"AssetLeafBall", 16, 16, 1, 1},
    {"AssetWhoopieCushion", 24, 20, 1, 6},
    {"AssetShadow1", 24, 10},
    // Placement and tiles.
    {"AssetPreview", 48, 32, 1, 1},
    {"AssetPreviewTile1", 44, 30},
    {"AssetEffectFlashlightBeam1", 96, 40},
    // Drops.
    {"AssetCoin1", 20, 20},
    {"AssetPowerupHealth1", 24, 24},
    {"AssetPowerupStength1", 24, 24},
    {"AssetPowerupSummon1", 24, 24},
    {"AssetPowerupTime1", 24, 24},
};

constexpr P kHud[] = {
    // Item-bar icons and the build-timer overlay.
    {"AssetIconFence1", 40, 40},
    {"AssetIconOrb1", 40, 40},
    {"AssetIconWhoopieCushion1", 40, 40},
    {"AssetIconTigerTrap1", 40, 40},
    {"AssetIconSneezingPowder1", 40, 40},
    {"AssetIconFlashlight1", 40, 40},
    {"AssetIconHornbeastCatapult1", 40, 40},
    {"AssetIconLeafBlowerTurrets1", 40, 40},
    {"AssetIconCherryBomb1", 40, 40},
    {"AssetIconPixelShooter1", 40, 40},
    {"AssetIconFizzySoda1", 40, 40},
    {"AssetIconGnomes1", 40, 40},
    {"AssetIconCopier1", 40, 40},
    {"AssetIconHornbeast1", 40, 40},
    {"AssetIconTimeMeasure1", 40, 40},
    {"AssetIconObelisk1", 40, 40},
    {"AssetIconMaAndPa1", 40, 40},
    {"AssetIconBaby1", 40, 40},
    {"AssetIconBrock1", 40, 40},
    {"AssetIconGnomeTitan1", 40, 40},
    {"AssetIconUrsagon1", 40, 40},
    {"AssetIconOverlay", 40, 40, 1, 1},
    {"AssetIconHighlight1", 48, 48},
    {"AssetIconHaste1", 24, 24},
    {"AssetIconPower1", 24, 24},
    // Health, summon meter and buttons of the battle HUD.
    {"AssetUIHealthContainer1", 140, 32},
    {"AssetUIHealthBar1", 120, 12},
    {"AssetUIHealthContainerCover1", 140, 32},
    // The HUD puts the meter 40 layout units below the last item slot: no larger, or it covers the
    // slot's icon.
    {"AssetUISummonCharge", 40, 40, 1, 9},
    {"AssetUISummonIcon1", 48, 48},
    {"AssetUIPauseButton1", 36, 36},
    {"AssetMagnifyingGlass1", 36, 36},
    // Tall enough to hold the fifth slot, with a foot beside the summon meter below it.
    {"AssetUIPanel1", 56, 280},
    {"AssetButtonDelete1", 40, 40},
    // Wave notices.
    {"AssetArrow1", 32, 32},
    {"AssetWaveIndicator1", 160, 48},
    // Parchment of the pause menu, the results and the item choice.
    {"AssetParchmentTop1", 320, 40},
    {"AssetParchmentTile1", 320, 60},
    {"AssetParchmentTileHoles1", 300, 50},
    {"AssetParchmentBottom1", 320, 40},
    {"AssetPauseButtonPlay1", 120, 32},
    {"AssetPauseButtonMuteMusic1", 120, 32},
    {"AssetPauseButtonMuteMusic2", 120, 32},
    {"AssetPauseButtonMute1", 120, 32},
    {"AssetPauseButtonMute2", 120, 32},
    {"AssetPauseButtonMainMenu1", 120, 32},
    // Results.
    {"AssetBarTally1", 240, 20},
    {"AssetBarDivider1", 240, 6},
    {"AssetBarFinal1", 260, 28},
    {"AssetGameStarOff1", 40, 40},
    {"AssetGameStarOn1", 40, 40},
    {"AssetUIHighScore1", 64, 40},
    // Item choice.
    {"AssetUIWeaponSelectDone1", 100, 32},
    {"AssetUIWeaponSelectHighlight1", 56, 50, 0, 0, false}, // over the cell's backing
    {"AssetUIWeaponSelectOverlay1", 56, 50, 0, 0, false},   // over the cell's backing
    {"AssetUIWeaponSelectPagePrevious1", 32, 40},
    {"AssetUIWeaponSelectPageNext1", 32, 40},
    // Dialog box and portraits.
    {"AssetDialogBoxTop1", 300, 12},
    {"AssetDialogBoxTile1", 300, 16},
    {"AssetDialogBoxBottom1", 300, 12},
    {"AssetDialogPortraitTobin1", 64, 64},
    {"AssetDialogPortraitPercival1", 64, 64},
    {"AssetDialogPortraitNessa1", 64, 64},
    {"AssetDialogPortraitDax1", 64, 64},
    {"AssetDialogPortraitBixby1", 64, 64},
    {"AssetDialogPortraitAmbrose1", 64, 64},
    {"AssetDialogPortraitJuno1", 64, 64},
};

constexpr P kUi[] = {
    // Menu, about screen and confirmations.
    {"AssetUIInfoButton1", 36, 36},
    {"AssetUIMuteSFX1", 36, 36},
    {"AssetUIMuteSFX2", 36, 36},
    {"AssetUIMuteMusic1", 36, 36},
    {"AssetUIMuteMusic2", 36, 36},
    {"AssetUIPlayButton1", 120, 40},
    {"AssetLogoCorvaneChannel1", 80, 30},
    {"AssetLogoCorvaneKLX1", 120, 40},
    {"AssetLogoTallgrove1", 120, 40},
    {"AssetLogoCorvaneMobile1", 120, 40},
    {"AssetUICorvaneButton1", 80, 30},
    // The world map shows it at 0.9 × its size 95 units from the right edge, with the close button
    // 75 units right of its centre: 200 wide keeps the popup on the screen and the button on it.
    // The questions centre it 10 units above the screen's middle under a first line 60 units up:
    // 136 high keeps that line below the frame.
    {"AssetConfirmPopup1", 200, 136},
    {"AssetConfirmYes1", 60, 30},
    {"AssetConfirmNo1", 60, 30},
    {"AssetLoading1", 480, 320},
    // World map.
    {"AssetMapOddityBarn1", 64, 64},
    {"AssetMapTheArcade1", 64, 64},
    {"AssetMapLateshift1", 64, 64},
    {"AssetMapHarvestide1", 64, 64},
    {"AssetMapHallOfEchoes1", 64, 64},
    {"AssetMapChallenge1", 32, 32},
    {"AssetMapChallengeUnavailable1", 32, 32},
    {"AssetMapStar1", 24, 24},
    {"AssetMapStarOff1", 24, 24},
    {"AssetMapStarOn1", 24, 24},
    {"AssetMapFirefly1", 12, 12},
    {"AssetMapLocationBackplate1", 240, 80},
    {"AssetMapButtonMenu1", 60, 30},
    {"AssetMapButtonStore1", 60, 30},
    {"AssetMapButtonGo1", 80, 40},
    {"AssetButtonMovie1", 60, 30},
    {"AssetMapButtonModeStory1", 100, 30},
    {"AssetMapButtonModeEndless1", 100, 30},
    // Item store.
    {"AssetShopJuno", 120, 160, 1, 5},
    {"AssetShopItemOverlay1", 56, 50, 0, 0, false}, // over the slot's backing
    {"AssetShopButtonPrevious1", 32, 40},
    {"AssetShopButtonNext1", 32, 40},
    {"AssetShopMoney1", 100, 30},
    {"AssetShopButtonLeave1", 80, 30},
    {"AssetShopButtonUpgrades1", 80, 30},
    {"AssetShopButtonItems1", 80, 30},
    {"AssetShopPopup1", 220, 290},
    {"AssetShopClose1", 30, 30},
    {"AssetShopIconCoin1", 20, 20},
    {"AssetShopButtonBuy1", 80, 30},
    // Perk store.
    {"AssetShopAmbroseEyes", 64, 32, 1, 6},
    {"AssetShopPerkStars1", 32, 32},
    {"AssetShopPerkBacking1", 300, 50},
    {"AssetShopPerkBacking2", 300, 50},
    {"AssetShopPerkCheck1", 24, 24},
    {"AssetShopPerkConfirm1", 220, 110},
};

constexpr P kSummon[] = {
    {"AssetSummonBG", 480, 320, 1, 1},         {"AssetSummonGnomeTitan", 160, 200, 1, 2},
    {"AssetSummonBrockIntro", 160, 200, 1, 2}, {"AssetSummonBrockKick", 160, 200, 1, 2},
    {"AssetSummonMa", 120, 160, 1, 1},         {"AssetSummonPa", 120, 160, 1, 1},
    {"AssetSummonMaPa", 200, 160, 1, 1},       {"AssetSummonUrsagon", 200, 200, 1, 2},
    {"AssetSummonAeonTot", 160, 200, 1, 2},    {"AssetSummonGnome", 40, 40, 1, 2},
    {"AssetSummonPoof", 64, 64, 1, 6},
};

constexpr Group kGroups[] = {
    {"items", kItems},     {"ambient", kAmbient}, {"soda", kSoda}, {"navglitter", kNavGlitter},
    {"backing", kBacking}, {"effects", kEffects}, {"game", kGame}, {"hud", kHud},
    {"ui", kUi},           {"summon", kSummon},
};

constexpr std::string_view kEffectsLayout[] = {"ambient", "soda", "navglitter", "effects"};
constexpr std::string_view kGameLayout[] = {"items", "ambient", "soda", "game"};
constexpr std::string_view kHudLayout[] = {"items", "backing", "hud"};
constexpr std::string_view kUiLayout[] = {"ambient", "navglitter", "backing", "ui"};
constexpr std::string_view kSummonLayout[] = {"summon"};

constexpr Layout kLayouts[] = {
    {"effects", kEffectsLayout}, {"game", kGameLayout},     {"hud", kHudLayout},
    {"ui", kUiLayout},           {"summon", kSummonLayout},
};

constexpr PixelSize kScreen1{480, 320};
constexpr PixelSize kScreen2{1280, 720};
constexpr PixelSize kBackground1{1024, 576};
constexpr PixelSize kBackground2{2048, 1152};
// Markers of the world map reach (1018, 922) design units; the map leaves a margin round them.
constexpr PixelSize kWorldMap1{1280, 1024};
constexpr PixelSize kWorldMap2{2560, 2048};

constexpr Sheet kSheets[] = {
    {"effects", "effects", SheetKind::Atlas, {230, 140, 40}, "effects"},
    {"l1_game", "l1_game", SheetKind::Atlas, {120, 170, 70}, "game"},
    {"l2_game", "l2_game", SheetKind::Atlas, {200, 170, 60}, "game"},
    {"l3_game", "l3_game", SheetKind::Atlas, {80, 120, 190}, "game"},
    {"l4_game", "l4_game", SheetKind::Atlas, {190, 90, 160}, "game"},
    {"l5_game", "l5_game", SheetKind::Atlas, {90, 170, 170}, "game"},
    {"ui", "ui", SheetKind::Atlas, {90, 140, 220}, "ui"},
    {"hud", "hud", SheetKind::Atlas, {150, 110, 210}, "hud"},
    {"summon", "summon", SheetKind::Atlas, {230, 110, 130}, "summon"},
    {"screen_splash", "", SheetKind::Screen, {60, 70, 90}, {}, true, kScreen1, kScreen2},
    {"screen_menu", "", SheetKind::Screen, {70, 90, 60}, {}, true, kScreen1, kScreen2},
    {"screen_ui", "", SheetKind::Screen, {90, 70, 60}, {}, true, kScreen1, kScreen2},
    {"screen_world_map", "", SheetKind::Screen, {80, 110, 70}, {}, true, kWorldMap1, kWorldMap2},
    {"screen_shop", "", SheetKind::Screen, {110, 80, 60}, {}, true, kScreen1, kScreen2},
    {"screen_shop_perks", "", SheetKind::Screen, {70, 60, 100}, {}, true, kScreen1, kScreen2},
    // Named by the path rule's wide-screen list though no scene of ours asks for it.
    {"screen_map", "", SheetKind::Screen, {60, 100, 90}, {}, true, kScreen1, kScreen2},
    {"l1", "bg", SheetKind::Background, {90, 120, 60}, {}, true, kBackground1, kBackground2},
    {"l2", "bg", SheetKind::Background, {140, 120, 70}, {}, true, kBackground1, kBackground2},
    {"l3", "bg", SheetKind::Background, {60, 80, 120}, {}, true, kBackground1, kBackground2},
    {"l4", "bg", SheetKind::Background, {120, 70, 110}, {}, true, kBackground1, kBackground2},
    {"l5", "bg", SheetKind::Background, {70, 110, 110}, {}, true, kBackground1, kBackground2},
};

constexpr LoosePicture kLoose[] = {
    {"blank.png", 16, 16, {0, 0, 0}, true},
    {"alert_body.png", 284, 180, {225, 215, 190}, false},
    {"alert_button1.png", 130, 44, {110, 150, 90}, false},
    {"alert_button1_down.png", 130, 44, {70, 100, 55}, false},
    {"alert_button2.png", 130, 44, {160, 100, 80}, false},
    {"alert_button2_down.png", 130, 44, {110, 65, 50}, false},
    {"blankp.png", 200, 32, {250, 250, 250}, false},
};

constexpr std::string_view kParseOrder[] = {"effects", "l1_game", "l2_game", "l3_game", "l4_game",
                                            "l5_game", "ui",      "hud",     "summon"};

constexpr std::string_view kSounds[] = {
    "sounds/music_theme.mp3",
    "sounds/music_menu.mp3",
    "sounds/music_gameplay.mp3",
    "sounds/squish.mp3",
    "sounds/button.mp3",
    "sounds/game_over.mp3",
    "sounds/screen_switch.mp3",
    "sounds/coin.mp3",
    "sounds/hm_bat.mp3",
    "sounds/hm_percivals_pal_action.mp3",
    "sounds/hm_percivals_pal_action_2.mp3",
    "sounds/hm_percivals_pal_fire.mp3",
    "sounds/hm_percivals_pal_hit.mp3",
    "sounds/hm_percivals_pal_intro.mp3",
    "sounds/hm_percivals_pal_move.mp3",
    "sounds/hm_brute_attack.mp3",
    "sounds/hm_brute_die.mp3",
    "sounds/hm_build.mp3",
    "sounds/hm_build_complete.mp3",
    "sounds/hm_building_hit.mp3",
    "sounds/hm_buy.mp3",
    "sounds/hm_coin_collect.mp3",
    "sounds/hm_complete.mp3",
    "sounds/hm_death1.mp3",
    "sounds/hm_death2.mp3",
    "sounds/hm_death3.mp3",
    "sounds/hm_explosion.mp3",
    "sounds/hm_fall.mp3",
    "sounds/hm_goop.mp3",
    "sounds/hm_hit_light.mp3",
    "sounds/hm_impact_shink.mp3",
    "sounds/hm_impact_whoopie.mp3",
    "sounds/hm_moan_1.mp3",
    "sounds/hm_moan_2.mp3",
    "sounds/hm_moan_3.mp3",
    "sounds/hm_not_enough.mp3",
    "sounds/hm_pixel_shot.mp3",
    "sounds/hm_powerup.mp3",
    "sounds/hm_ready.mp3",
    "sounds/hm_remove.mp3",
    "sounds/hm_rubber.mp3",
    "sounds/hm_shoot.mp3",
    "sounds/hm_summon_ready.mp3",
    "sounds/hm_thing_26.mp3",
    "sounds/hm_transition.mp3",
    "sounds/hm_trex_idle.mp3",
    "sounds/hm_trex_roar.mp3",
    "sounds/hm_unlock.mp3",
    "sounds/hm_wave.mp3",
    "sounds/hm_weapon_place.mp3",
    "sounds/hm_weapon_destroyed.mp3",
    "sounds/hm_whoosh_slow.mp3",
    "sounds/hm_whoosh.mp3",
    "sounds/hm_zap.mp3",
    "sounds/hm_baby_attack.mp3",
    "sounds/hm_baby_intro.mp3",
    "sounds/hm_copier.mp3",
    "sounds/hm_fart.mp3",
    "sounds/hm_gnome_impact.mp3",
    "sounds/hm_hammer.mp3",
    "sounds/hm_ma_pa.mp3",
    "sounds/hm_pa.mp3",
    "sounds/hm_hornbeast_horn.mp3",
    "sounds/hm_ursagon.mp3",
    "sounds/hm_spray.mp3",
    "sounds/hm_ratchet.mp3",
};

} // namespace

std::span<const Group> groups() {
    return kGroups;
}
std::span<const Layout> layouts() {
    return kLayouts;
}
std::span<const Sheet> sheets() {
    return kSheets;
}
std::span<const std::string_view> parseOrder() {
    return kParseOrder;
}
std::span<const std::string_view> sounds() {
    return kSounds;
}
std::span<const LoosePicture> loosePictures() {
    return kLoose;
}

const Group* findGroup(std::string_view name) {
    for (const Group& g : kGroups)
        if (g.name == name)
            return &g;
    return nullptr;
}

const Layout* findLayout(std::string_view name) {
    for (const Layout& l : kLayouts)
        if (l.name == name)
            return &l;
    return nullptr;
}

} // namespace assetpack
