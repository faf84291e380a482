/*
 * Holds the fixed tables of what the loading screen loads and flattens them into one ordered list
 * of steps. The sections set the order: each turns a range of one table into steps, and a step
 * carries just its kind, its condition and a position in that kind's table. Positions are
 * therefore the link between the tables and the list, and moving an entry moves its step. The
 * tables and the list are built on first use and don't change afterwards. Conditions are copied
 * here without being tested, so the list is equally long whatever languages are present.
 */
#include "shell/ResourceManifest.h"

namespace {

using Kind = ResourceManifest::StepKind;
using Condition = ResourceManifest::StepCondition;

// The three fontLarge pages and the large code-page family take this mode, while the tiny, small,
// outlined and medium pages take the cached one. A font's pages and its code-page family agree on
// the mode, so a change to one table concerns the other as well.
constexpr int32_t kHalveToFit = 2;
// Pages the string cache renders from keep their source image.
constexpr int32_t kCachedPage = 10;
// The top value of uint16_t, which sets it apart from the plain 0 that other font pages carry in
// the same field. The second and third pages of fontLarge use it, and so does the single page of
// fontTiny.
constexpr uint16_t kContinue = 65535;

// The studio's card and the language flags load before the font pages.
constexpr size_t kTexturesBeforeFontPages = 2;
// The largest size_t, a size no table can reach, so it can't be mistaken for a real end. It is
// replaced by the table's size when the list is built, which lets a table grow without a change to
// its section.
constexpr size_t kToTheEnd = size_t(-1);

// A run of steps of one kind over a range of its table.
struct Section {
    // Decides which table the range below counts in. Kinds without a table count as a table of
    // one.
    Kind kind;
    // Given unchanged to each step of the run. One section has one condition, so entries of a
    // table that need different conditions must be split over several sections.
    Condition condition;
    // Counted from 0 and included in the run. When it is equal to or above the end, the section
    // adds no steps.
    size_t first;
    // Not included in the run: 0 and 1 give just entry 0. A written-out end is used as it stands,
    // without a check against the table, so the table must hold at least that many entries;
    // otherwise steps would point past its last one.
    size_t end;
};

// Gives the number of steps a section of this kind makes when it runs from 0 to the end. Asking
// for the size also builds the table if nothing has used it yet.
size_t tableSize(Kind kind) {
    switch (kind) {
        case Kind::MUSIC:
            return ResourceManifest::music().size();
        case Kind::TEXTURE:
            return ResourceManifest::textures().size();
        case Kind::FONT_PAGE:
            return ResourceManifest::fontPages().size();
        // Both kinds walk the same table, so a given position means the same family in the step
        // that loads its pages and in the later step that deals with its font.
        case Kind::CODE_PAGE_PAGES:
        case Kind::CODE_PAGE_FONT:
            return ResourceManifest::codePageFamilies().size();
        case Kind::SOUND:
            return ResourceManifest::sounds().size();
        case Kind::FONT:
            return ResourceManifest::fonts().size();
        // Kinds that do a single job, such as showing the bar or finishing, get one step at
        // position 0. A new kind that has a table needs a case above; without one it would end up
        // here, and only its first entry would be loaded.
        default:
            return 1;
    }
}

// The menu music streams in first and plays while everything else loads.
const Section kSections[] = {
    {Kind::SHOW_BAR, Condition::ALWAYS, 0, kToTheEnd},
    {Kind::MUSIC, Condition::ALWAYS, 0, 1},
    {Kind::START_MENU_MUSIC, Condition::ALWAYS, 0, kToTheEnd},
    {Kind::MUSIC, Condition::ALWAYS, 1, kToTheEnd},
    {Kind::TEXTURE, Condition::ALWAYS, 0, kTexturesBeforeFontPages},
    {Kind::FONT_PAGE, Condition::ALWAYS, 0, kToTheEnd},
    {Kind::CODE_PAGE_PAGES, Condition::SINGLE_LANGUAGE_WITH_CODE_PAGE, 0, kToTheEnd},
    {Kind::TEXTURE, Condition::ALWAYS, kTexturesBeforeFontPages, kToTheEnd},
    {Kind::SOUND, Condition::ALWAYS, 0, kToTheEnd},
    {Kind::FONT, Condition::ALWAYS, 0, kToTheEnd},
    {Kind::CODE_PAGE_FONT, Condition::SINGLE_LANGUAGE, 0, kToTheEnd},
    {Kind::APPLY_SETTINGS, Condition::ALWAYS, 0, kToTheEnd},
    {Kind::CHOOSE_LANGUAGE, Condition::ALWAYS, 0, kToTheEnd},
    {Kind::FINISH, Condition::ALWAYS, 0, kToTheEnd},
};

}  // namespace

// The first entry has to stay the menu music: the section list loads entry 0 alone, starts the
// menu music right after it, and loads the rest from entry 1 on. With another track in front, the
// start step would come before its music was loaded.
const std::vector<ResourceManifest::MusicEntry>& ResourceManifest::music() {
    // The flag before the last number is the loop. The two short themes for a minor win and a game
    // over are plain sounds rather than streams, with a last number of 2 where the streams have 1,
    // yet they stand in this table and so load in the music run.
    static const std::vector<MusicEntry> entries = {
        {"musicMenu", "xmas-edition/sfx/music/ZRKChristmasTheme.ogg", AudioObject::STREAM, true, 1},
        {"musicTheme", "sfx/music/ZRKMainThemeFinal.ogg", AudioObject::STREAM, true, 1},
        {"musicBossFight", "sfx/music/ZRKBossBattleTheme.ogg", AudioObject::STREAM, true, 1},
        {"musicYolk", "sfx/music/YolkStarFinalTheme.ogg", AudioObject::STREAM, true, 1},
        {"musicGame1", "xmas-edition/sfx/music/ZRKIngame1.ogg", AudioObject::STREAM, true, 1},
        {"musicGame2", "xmas-edition/sfx/music/ZRKIngame2.ogg", AudioObject::STREAM, true, 1},
        {"musicGame3", "xmas-edition/sfx/music/ZRKIngame3.ogg", AudioObject::STREAM, true, 1},
        {"soundMinorWin", "sfx/music/ZRKMinorWinTheme.ogg", AudioObject::SOUND, false, 2},
        {"soundGameOver", "sfx/music/ZRKGameOverTheme.ogg", AudioObject::SOUND, false, 2},
        // The end of the campaign plays these two; the one that must not
        // repeat is a stream of its own without the loop.
        {"musicWin", "sfx/music/ZRKWinTheme.ogg", AudioObject::STREAM, true, 1},
        {"musicWinNoLoop", "sfx/music/ZRKWinThemeNoLoop.ogg", AudioObject::STREAM, false, 1},
    };
    // The reference stays good until the program exits, because the vector is static and const: it
    // is neither refilled nor moved, so positions kept in steps go on naming the same entries. The
    // other tables work the same way.
    return entries;
}

// The first two entries are cut off into a run of their own ahead of the font pages, and the
// remaining ones load after the fonts' pages. An entry put in front of them would push the
// language flags into the later run unless kTexturesBeforeFontPages grew with it.
const std::vector<ResourceManifest::TextureEntry>& ResourceManifest::textures() {
    // The name, not the path, is what tells entries apart, so one file may be listed more than
    // once. The boss clothes do this: the entry ending in _0 has the same image as its partner but
    // sets kOriginZero on one skin, skin 1 for the gloves and skin 0 for the others. In the same
    // way the two boss heads come from the plain and the xmas-edition folder under different
    // names. The mouse pointer's texture has no entry, since the pre-loader has registered it by
    // then.
    static const std::vector<TextureEntry> entries = {
        {"vantorel", "gfx/system/vantorel.tga", 0, {}},
        {"languageFlags", "gfx/system/languageflags.tga", 0, {}},
        {"autoConfigure", "gfx/system/autoconfigure.tga", 0, {{0, 7}}},
        {"networkPredictor", "gfx/system/networkPredictor.tga", 0, {}},
        {"crosshair", "gfx/system/crosshair.tga", 0, {}},
        {"worldmap", "xmas-edition/gfx/system/worldmap_ZRK.jpg", 0, {}},
        {"pushpin", "gfx/system/pushpin.tga", 0, {}},
        {"ladder", "gfx/gui/game/dashedline.tga", 2, {}},
        {"mapMarker", "gfx/gui/game/mapMarker.tga", 0, {}},
        {"debugCircle", "gfx/system/debugcircle.tga", 0, {}},
        {"debugGroup", "gfx/system/debuggroup.tga", 0, {}},
        {"logo", "xmas-edition/gfx/logo.tga", 0, {}},
        {"logoHoliday", "xmas-edition/gfx/logo-holiday.tga", 0, {}},
        {"starfield", "gfx/starfield.jpg", 0, {{0, 1}}},
        {"starfieldHyperspace", "gfx/starfield-hyperspace.jpg", 1, {{0, 1}}},
        {"galaxy", "gfx/galaxy.jpg", 0, {}},
        {"gui-game-editbox", "xmas-edition/gfx/gui/game/editbox.tga", 2, {}},
        {"gui-game-button", "xmas-edition/gfx/gui/game/button.tga", 2, {}},
        {"gui-game-speechBubble", "xmas-edition/gfx/gui/game/speechbubble.tga", 0, {}},
        {"gui-game-scoreboard", "xmas-edition/gfx/gui/game/scoreboard.tga", 0, {{0, 1}}},
        {"hud", "xmas-edition/gfx/gui/game/hud.tga", 0, {{0, 7}, {1, 1}, {2, 3}, {3, 4}, {4, 4}}},
        {"percentageBar", "xmas-edition/gfx/gui/game/percentageBar.tga", 2, {}},
        {"progressBoss", "xmas-edition/gfx/gui/game/progressBoss.tga", 2, {}},
        {"medals", "gfx/medals.tga", 0, {{kEverySkin, 5}}},
        {"circleBlur", "gfx/circleblur.tga", 0, {}},
        {"smoke", "gfx/smoke.tga", 0, {}},
        {"explosion", "gfx/explosion.tga", 0, {}},
        {"ring", "gfx/ring.tga", 0, {}},
        {"ring2", "gfx/ring2.tga", 0, {}},
        {"glint", "gfx/glint.tga", 0, {}},
        {"warningStrip", "gfx/warningstrip.tga", 2, {}},
        {"feather", "gfx/feather_anim.tga", 0, {}},
        {"particle1", "gfx/particle-1.tga", 0, {}},
        {"exhaust", "gfx/exhaust.tga", 0, {}},
        {"energyPull", "gfx/energypull.tga", 0, {{0, 6}}},
        {"spark", "gfx/spark.tga", 0, {{0, 6}}},
        {"flareBig", "gfx/flarebig.tga", 0, {}},
        {"flareSmall", "gfx/flareSmall.tga", 0, {}},
        {"splatWhite", "gfx/splat_white.tga", 0, {}},
        {"splatYolk", "gfx/splat_yolk.tga", 0, {}},
        {"blackHole", "gfx/blackhole.tga", 0, {}},
        {"sun", "gfx/sun.tga", 0, {}},
        {"sunCorona", "gfx/sun-corona.tga", 0, {}},
        {"earth", "gfx/earth.tga", 0, {{0, 2}}},
        {"asteroid", "xmas-edition/gfx/asteroid.tga", 0, {}},
        {"flyingSaucer", "gfx/flyingSaucer.tga", 0, {}},
        {"giftbox", "gfx/giftbox.tga", 0, {}},
        {"giftbow", "gfx/giftbow.tga", 0, {}},
        {"atom", "gfx/atom.tga", 0, {}},
        {"coin", "gfx/coin.tga", 0, {}},
        {"eggBreak", "gfx/eggbreak.tga", 0, {}},
        {"introYolkStar", "gfx/yolkstar-intro.tga", 0, {}},
        {"introBoss", "xmas-edition/gfx/introBoss.tga", 0, {}},
        {"spaceBurger", "gfx/spaceburger.tga", 0, {}},
        {"introEgg", "gfx/introEgg.tga", 0, {{0, 5}}},
        {"underConstruction", "gfx/underconstruction.tga", 0, {}},
        {"roadSignFood", "gfx/roadSignFood.tga", 0, {}},
        {"spaceship", "gfx/spaceship.tga", 0, {}},
        {"spaceship360", "gfx/spaceship360.tga", 0, {}},
        {"bulletDefault", "gfx/bulletDefault.tga", 0, {}},
        {"bulletNeutron", "gfx/bulletNeutron.tga", 0, {}},
        {"bulletGatling", "gfx/bulletGatling.tga", 2, {}},
        {"bulletPurpleBolt", "gfx/bulletPurpleBolt.tga", 0, {}},
        {"bulletZigZag", "gfx/bulletZigZag.tga", 0, {}},
        {"lightning", "gfx/lightning-redone.tga", 2, {}},
        {"laser", "gfx/laser.tga", 2, {}},
        {"laserGreen", "gfx/laserGreen.tga", 2, {}},
        {"thickLaser", "gfx/thicklaser.tga", 2, {}},
        {"taperBeamRed", "gfx/taperBeamRed.tga", 2, {}},
        {"taperBeamGreen", "gfx/taperBeamGreen.tga", 2, {}},
        {"taperBeamYolk", "gfx/taperBeamYolk.tga", 2, {}},
        {"tentacle", "gfx/tentacle.tga", 2, {}},
        {"exhaustSpaceship", "gfx/exhaust2.tga", 0, {}},
        {"superMissile", "gfx/supermissile.tga", 0, {}},
        {"fryingPan", "gfx/fryingpan.tga", 0, {}},
        {"food", "gfx/food.tga", 0, {}},
        {"egg", "gfx/egg.tga", 0, {}},
        {"present", "xmas-edition/gfx/present.tga", 0, {}},
        {"chickenWings", "gfx/chickenWings.tga", 0, {}},
        {"chickenBody", "xmas-edition/gfx/chickenBody.tga", 0, {}},
        {"chickenBlink", "xmas-edition/gfx/chickenBlink.tga", 0, {}},
        {"chickenBalloon", "gfx/chickenBalloon.tga", 0, {}},
        {"chickenBoss", "xmas-edition/gfx/chickenboss.tga", 0, {}},
        {"chickenBossHead", "gfx/chickenbosshead.tga", 0, {}},
        {"chickenBossHeadXmas", "xmas-edition/gfx/chickenbosshead.tga", 0, {}},
        {"chickenBossWing", "gfx/chickenbosswing.tga", 2, {}},
        {"bossClothesGloves", "gfx/bossclothes_gloves.tga", 2, {}},
        {"bossClothesGloves_0", "gfx/bossclothes_gloves.tga", 2, {{1, kOriginZero}}},
        {"bossClothesScarf", "gfx/bossclothes_scarf.tga", 0, {}},
        {"bossClothesScarf_0", "gfx/bossclothes_scarf.tga", 0, {{0, kOriginZero}}},
        {"bossClothesBoots", "gfx/bossclothes_boots.tga", 0, {}},
        {"bossClothesBoots_0", "gfx/bossclothes_boots.tga", 0, {{0, kOriginZero}}},
        {"bossClothesCap", "gfx/bossclothes_cap.tga", 0, {}},
        {"bossClothesCap_0", "gfx/bossclothes_cap.tga", 0, {{0, kOriginZero}}},
        {"bossClothesPants", "gfx/bossclothes_pants.tga", 0, {}},
        {"bossClothesPants_0", "gfx/bossclothes_pants.tga", 0, {{0, kOriginZero}}},
        {"bossClothesCoat", "gfx/bossclothes_coat.tga", 0, {}},
        {"bossClothesCoat_0", "gfx/bossclothes_coat.tga", 0, {{0, kOriginZero}}},
        {"bossClothesShirt", "gfx/bossclothes_shirt.tga", 0, {}},
        {"bossClothesShirt_0", "gfx/bossclothes_shirt.tga", 0, {{0, kOriginZero}}},
        {"bossClothesUnderwear", "gfx/bossclothes_underwear.tga", 0, {}},
        {"bossClothesUnderwear_0", "gfx/bossclothes_underwear.tga", 0, {{0, kOriginZero}}},
        {"bossClothesUndershirt", "gfx/bossclothes_undershirt.tga", 0, {}},
        {"bossClothesUndershirt_0", "gfx/bossclothes_undershirt.tga", 0, {{0, kOriginZero}}},
        {"bossClothesNaked", "gfx/bossclothes_naked.tga", 0, {}},
        {"bossUfo", "gfx/ufoboss.tga", 0, {}},
        {"lasergun", "gfx/lasergun.tga", 0, {}},
        {"rocket", "gfx/rocket.tga", 0, {}},
        {"bossMotherHen", "gfx/motherHen.tga", 0, {}},
        {"eggShip", "gfx/eggship.tga", 0, {}},
        {"bugle", "gfx/bugle.tga", 0, {}},
        {"snowFlake", "xmas-edition/gfx/snowflake.tga", 0, {}},
        // Textures the game's objects find by name beyond the list above.
        {"asteroidLava", "gfx/asteroidLava.tga", 0, {}},
        {"comet", "gfx/comet.tga", 0, {}},
        {"cometTail", "gfx/cometTail.tga", 0, {}},
        {"sphereship", "gfx/sphereship.tga", 0, {}},
        {"scooter", "gfx/scooter.tga", 0, {}},
        {"yolkRaygun", "gfx/yolkRaygun.tga", 0, {}},
        {"yolkSurface", "gfx/yolkSurface.tga", 0, {}},
        {"yolkWhite", "gfx/yolkWhite.tga", 0, {}},
        {"yolkYolk", "gfx/yolkYolk.tga", 0, {}},
        {"bulletFork", "gfx/bulletFork.tga", 0, {}},
        {"energyPull2", "gfx/energyPull2.tga", 0, {}},
        {"redherring", "gfx/redherring.tga", 0, {}},
        {"plasmaSmooth", "gfx/plasmaSmooth.tga", 0, {}},
        {"plasmaNoise", "gfx/plasmaNoise.tga", 0, {}},
        {"billboard", "gfx/billboard.tga", 0, {}},
        {"confusingSign", "gfx/confusingSign.tga", 0, {}},
        {"enterprise", "gfx/enterprise.tga", 0, {}},
        {"grandOpening", "gfx/grandOpening.tga", 0, {}},
        {"saturn", "gfx/saturn.tga", 0, {}},
        // The menu themes' frames: skin 0 blocked, 1 normal, 2 focused.
        {"gui-invisible", "gfx/gui/gui-invisible.tga", 0, {}},
        {"gui-minimal-generic", "gfx/gui/gui-minimal-generic.tga", 0, {}},
        {"gui-standard-generic", "gfx/gui/gui-standard-generic.tga", 0, {}},
        {"gui-standard-thickframe", "gfx/gui/gui-standard-thickframe.tga", 0, {}},
        {"gui-standard-thinframe", "gfx/gui/gui-standard-thinframe.tga", 0, {}},
        {"gui-standard-groove", "gfx/gui/gui-standard-groove.tga", 0, {}},
        {"gui-standard-panel-bevelinner", "gfx/gui/gui-standard-panel-bevelinner.tga", 0, {}},
        {"gui-standard-editbox", "gfx/gui/gui-standard-editbox.tga", 0, {}},
        {"gui-standard-button", "gfx/gui/gui-standard-button.tga", 0, {}},
        {"gui-standard-button-nogroove", "gfx/gui/gui-standard-button-nogroove.tga", 0, {}},
        {"gui-standard-tab", "gfx/gui/gui-standard-tab.tga", 0, {}},
        {"gui-standard-tab-selected", "gfx/gui/gui-standard-tab-selected.tga", 0, {}},
    };
    // An entry added at the end joins the second texture run by itself, as that run goes to the
    // table's end. Entry 2, autoConfigure, opens that run and stands at position 26 of the
    // finished list, counted from 0.
    return entries;
}

// These pages must be loaded before the fonts, whose entries refer to them by name. The section
// list sees to that by placing this run well ahead of the font run.
const std::vector<ResourceManifest::FontPageEntry>& ResourceManifest::fontPages() {
    // The names are repeated as text in the fonts' page lists, and the compiler can't check that
    // they agree, so renaming a page means changing both places. The large font is spread over
    // three images; the others have one each.
    static const std::vector<FontPageEntry> entries = {
        {"fontTinyTex", "gfx/font/font-tiny.tga", kCachedPage},
        {"fontSmallTex", "gfx/font/font-small.tga", kCachedPage},
        {"fontSmallOutlineTex", "gfx/font/font-small-outline.tga", kCachedPage},
        {"fontMediumTex", "gfx/font/font-medium.tga", kCachedPage},
        {"fontLargeTex1", "gfx/font/font-large-1.tga", kHalveToFit},
        {"fontLargeTex2", "gfx/font/font-large-2.tga", kHalveToFit},
        {"fontLargeTex3", "gfx/font/font-large-3.tga", kHalveToFit},
    };
    // Seven pages make seven steps, at positions 15 to 21 of the list: the bar, eleven music
    // entries, the start of the menu music and two textures come before them.
    return entries;
}

// One entry stands for a whole family of images, so a step built from this table covers a family
// rather than a single page, and the step list doesn't grow with the number of pages. fontTiny has
// no family here.
const std::vector<ResourceManifest::CodePageFamily>& ResourceManifest::codePageFamilies() {
    // The path pattern takes a text and then a whole number, the name pattern the number alone.
    // Arguments must be given in that order and with those types, as printf-style formatting
    // doesn't check patterns that come from a table. The last field names the same Global font
    // that fonts() lists, which ties a family to its base font.
    static const std::vector<CodePageFamily> entries = {
        {"gfx/font/%s/font-small-%d.tga", "fontSmallCodepageTex%d", kCachedPage,
         &Global::_fontSmall},
        {"gfx/font/%s/font-small-outline-%d.tga", "fontSmallOutlineCodepageTex%d", kCachedPage,
         &Global::_fontSmallOutline},
        {"gfx/font/%s/font-medium-%d.tga", "fontMediumCodepageTex%d", kCachedPage,
         &Global::_fontMedium},
        {"gfx/font/%s/font-large-%d.tga", "fontLargeCodepageTex%d", kHalveToFit,
         &Global::_fontLarge},
    };
    // The four families are walked twice: once for their pages, before the main textures, and once
    // for their fonts, after the base fonts. The two runs have different conditions, so one may
    // apply without the other.
    return entries;
}

// Each entry is one loading step, so a new sound also lengthens the progress bar's count by one.
// The order here is just the order of loading; no section picks out a sound by its position.
const std::vector<ResourceManifest::SoundEntry>& ResourceManifest::sounds() {
    // Names and file names are independent of each other: chickPluck4 comes from a file numbered
    // 3b1, and eggBreakSound from one called splat. Code that wants a sound has to go by the name
    // in the first column. The last number differs from sound to sound, from 1 up to 5 for
    // gatlingSound.
    static const std::vector<SoundEntry> entries = {
        {"mouseClick", "sfx/clickXP.ogg", false, 2},
        {"pop", "sfx/pop.ogg", false, 3},
        {"eggSplat", "sfx/(eggsplat,dopplered).ogg", false, 3},
        {"glassSqueak", "sfx/(glasssqueak-long).ogg", false, 3},
        {"lightningMiss", "sfx/(lightningMiss).ogg", true, 2},
        {"lightningHit", "sfx/lightningHit.ogg", true, 4},
        {"plasmaMiss", "sfx/(plasmaMiss).ogg", true, 2},
        {"plasmaHit", "sfx/(plasmaHit).ogg", true, 4},
        {"extraLife", "sfx/(extraLife).ogg", false, 2},
        {"extraMissile", "sfx/(extraMissile).ogg", false, 2},
        {"missileLaunch", "sfx/(missile).ogg", false, 2},
        {"rocketSound", "sfx/(rocket).ogg", false, 3},
        {"explosionMissile", "sfx/(missileexplosion).ogg", false, 2},
        {"explosionPlayer", "sfx/(playerexplosion).ogg", false, 2},
        {"explosionBoss", "sfx/(bossexplosion).ogg", false, 1},
        {"explosionMedium", "sfx/(mediumExplosion).ogg", false, 2},
        {"explosionSmall", "sfx/(smallExplosion).ogg", false, 2},
        {"superMine", "sfx/(superMine).ogg", false, 2},
        {"chickPluck1", "sfx/chicken1b1(pluck).ogg", false, 2},
        {"chickPluck2", "sfx/chicken1b2(pluck).ogg", false, 2},
        {"chickPluck3", "sfx/chicken2a1(pluck).ogg", false, 2},
        {"chickPluck4", "sfx/chicken3b1(pluck).ogg", false, 2},
        {"chickPluck5", "sfx/chicken3b2(pluck).ogg", false, 2},
        {"chickPluck6", "sfx/chicken5b(pluck).ogg", false, 2},
        {"chickDie1", "sfx/chicken1a(die).ogg", false, 2},
        {"chickDie2", "sfx/chicken2b(die).ogg", false, 2},
        {"chickDie3", "sfx/chicken3a(die).ogg", false, 2},
        {"chickDie4", "sfx/chicken4a(die).ogg", false, 2},
        {"chickDie5", "sfx/chicken4b(die).ogg", false, 2},
        {"chickDie6", "sfx/chicken5a(die).ogg", false, 2},
        {"chickBossCry", "sfx/(chickbossCry).ogg", false, 1},
        {"chickBossDie", "sfx/(chickbossDie).ogg", false, 1},
        {"ricochet1", "sfx/(ricochet1).ogg", false, 1},
        {"ricochet2", "sfx/(ricochet2).ogg", false, 1},
        {"ricochet3", "sfx/(ricochet3).ogg", false, 1},
        {"rock1", "sfx/(rock1).ogg", false, 1},
        {"rock2", "sfx/(rock2).ogg", false, 1},
        {"rock3", "sfx/(rock3).ogg", false, 1},
        {"rock4", "sfx/(rock4).ogg", false, 1},
        {"yolkCrack1", "sfx/(yolkcrack1).ogg", false, 1},
        {"yolkCrack2", "sfx/(yolkcrack2).ogg", false, 1},
        {"yolkCrack3", "sfx/(yolkcrack3).ogg", false, 1},
        {"yolkCrack4", "sfx/(yolkcrack4).ogg", false, 1},
        {"eat1", "sfx/(eating1).ogg", false, 2},
        {"eat2", "sfx/(eating2).ogg", false, 2},
        {"eat3", "sfx/(eating3).ogg", false, 2},
        {"eat4", "sfx/(eating4).ogg", false, 2},
        {"eat5", "sfx/(eating5).ogg", false, 2},
        {"eggShellCrack", "sfx/(eggshellcrack).ogg", false, 1},
        {"yolkBubble", "sfx/(bubble).ogg", false, 3},
        {"eggDrop", "sfx/(eggdrop).ogg", false, 3},
        {"eggBreakSound", "sfx/(splat).ogg", false, 3},
        {"ufoEngine", "sfx/(ufoEngine).ogg", true, 2},
        {"saucerEngine", "sfx/(saucer).ogg", false, 3},
        {"redBeamSound", "sfx/(redBeam).ogg", true, 2},
        {"greenBeamSound", "sfx/(greenBeam).ogg", true, 2},
        {"yolkBeamSound", "sfx/(yolkbeam).ogg", true, 4},
        {"yolkBeamCharge", "sfx/(yolkbeamcharge).ogg", false, 4},
        {"loseClothing", "sfx/(loseclothing).ogg", false, 1},
        {"gatlingSound", "sfx/(gatling).ogg", false, 5},
        {"defaultWeaponSound", "sfx/(defaultweapon).ogg", false, 3},
        {"greenWeaponSound", "sfx/(greenWeaponSound).ogg", false, 3},
        {"laserWeaponSound", "sfx/(laser).ogg", false, 2},
        {"forkWeaponSound", "sfx/(sword).ogg", false, 3},
        {"switchWeaponSound", "sfx/(robot).ogg", false, 2},
        {"powerupWeaponSound", "sfx/(weaponPowerup).ogg", false, 2},
        {"coinSound", "sfx/(coin).ogg", false, 3},
        {"zap2", "sfx/(zap2).ogg", false, 2},
        {"zap3", "sfx/(zap3).ogg", false, 2},
        {"bugleZap", "sfx/(buglezap).ogg", false, 2},
        {"zigzagZap", "sfx/(zigzagzap).ogg", false, 2},
        {"tubePop", "sfx/(tubepop).ogg", false, 3},
        {"messageBeep", "sfx/(messagebeep).ogg", false, 1},
        {"bonusBeep", "sfx/(beep).ogg", false, 2},
        {"speechBeep", "sfx/(speechbeep).ogg", false, 2},
        {"overheatBeep", "sfx/(overheatBeep).ogg", false, 2},
        {"bugleBeep", "sfx/(bugleBeep).ogg", false, 3},
        {"overheat", "sfx/(overheat).ogg", false, 2},
        {"hyperspaceEngine", "sfx/(hyperspaceengine).ogg", false, 1},
        {"hyperspaceEngineStop", "sfx/(hyperspaceenginestop).ogg", false, 1},
        {"balloonPop", "sfx/(balloonPop).ogg", false, 2},
        {"balloonDeflate", "sfx/(balloonDeflate).ogg", false, 3},
        {"sleighBells", "sfx/(sleigh).ogg", false, 3},
        {"needleScratch", "sfx/(needleScratch).ogg", false, 1},
        {"cometWhoosh", "sfx/(cometWhoosh).ogg", false, 1},
        {"doorBell", "sfx/(doorBell).ogg", false, 1},
        {"skid", "sfx/skid.ogg", false, 1},
        {"bonk", "sfx/(bonk).ogg", false, 1},
    };
    // The run that uses this table goes to its end, so entries can be added or taken out without
    // touching the sections.
    return entries;
}

// Sets up the five base fonts from pages that are already loaded. Their run comes before the one
// for the code-page fonts, which names four of the same Global fonts, so the base font's step is
// done by the time its family's turn comes.
const std::vector<ResourceManifest::FontEntry>& ResourceManifest::fonts() {
    // Each page name must match one in fontPages(). The pages of fontLarge are listed in order,
    // the first with 0 and the next two with kContinue. The finish differs too: fontTiny has none,
    // the small, outlined and medium fonts compose before they verify, and fontLarge verifies
    // first. A new font copied from a neighbour takes over that order with it.
    static const std::vector<FontEntry> entries = {
        {"fontTiny",
         &Global::_fontTiny,
         true,
         true,
         3,
         1,
         0,
         0,
         {{"fontTinyTex", kContinue}},
         FontFinish::NONE},
        {"fontSmall",
         &Global::_fontSmall,
         true,
         true,
         3,
         1,
         4,
         2,
         {{"fontSmallTex", 0}},
         FontFinish::COMPOSE_THEN_VERIFY},
        {"fontSmallOutline",
         &Global::_fontSmallOutline,
         false,
         true,
         3,
         -1,
         5,
         3,
         {{"fontSmallOutlineTex", 0}},
         FontFinish::COMPOSE_THEN_VERIFY},
        {"fontMedium",
         &Global::_fontMedium,
         true,
         true,
         6,
         0,
         5,
         3,
         {{"fontMediumTex", 0}},
         FontFinish::COMPOSE_THEN_VERIFY},
        {"fontLarge",
         &Global::_fontLarge,
         false,
         false,
         16,
         1,
         11,
         5,
         {{"fontLargeTex1", 0}, {"fontLargeTex2", kContinue}, {"fontLargeTex3", kContinue}},
         FontFinish::VERIFY_THEN_COMPOSE},
    };
    // Five entries make five steps, and they come after the sounds, so a font is set up late in
    // loading although its pages were among the first images.
    return entries;
}

// Returns the complete order of loading, conditional steps included. A caller that wants the
// number of steps that apply has to test the conditions itself; the size of this list is the upper
// limit.
const std::vector<ResourceManifest::Step>& ResourceManifest::steps() {
    // The function-local static runs the lambda once, on the first call, and later calls return
    // the finished list. While it runs it may build the other tables, but nothing it calls may ask
    // for steps() again, because entering a static's initialisation a second time is undefined.
    static const std::vector<Step> list = [] {
        std::vector<Step> steps;
        // Sections are taken from top to bottom and their steps appended, so the array's order is
        // the loading order. A table named by two sections is split between them: music at entry 1
        // and textures at entry 2, where one run's end is the next one's first, so no entry is
        // left out or loaded twice.
        for (const Section& section : kSections) {
            // For the second music section the mark becomes 11, the table's size, giving entries 1
            // to 10. For a kind without a table it becomes 1, giving one step. The first texture
            // section keeps its own end of 2.
            const size_t end = section.end == kToTheEnd ? tableSize(section.kind) : section.end;
            // The position stored is the one in the table, not in the run, so the second texture
            // run starts at 2 and its steps can be looked up directly.
            for (size_t i = section.first; i < end; ++i)
                steps.push_back({section.kind, section.condition, i});
        }
        return steps;
    }();
    return list;
}
