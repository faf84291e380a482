/*
 * Tests GUIitem, a widget with a normal, a focused and a blocked nine-slice frame, and the two
 * themes that supply its margins, borders, font and texture for each style. The fixture registers
 * what the themes look up and installs a pointer-event manager whose hover and focus the tests set
 * by hand. From that state tick() works out the caption colour and draw() picks the frame to show.
 * Items share a theme by pointer and one style changes the theme, so the order in which items are
 * built matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gfx/FontQuad.h"
#include "input/PointerEventManager.h"
#include "screens/MenuGlobal.h"
#include "shapes/NineSliceFrame.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/EngineFixture.h"
#include "support/FatalReport.h"
#include "support/InstalledService.h"
#include "support/MenuGlobalWithoutMenu.h"
#include "widgets/GUIitem.h"
#include "widgets/GUIthemeMinimal.h"
#include "widgets/GUIthemeStandard.h"

namespace {

// The order matters: from 2 to 11 the index is the style number that uses the texture under the
// standard theme. Style 1 uses entry 0, and entry 1 belongs to the minimal theme.
const char* const kStyleTextures[] = {"gui-invisible",
                                      "gui-minimal-generic",
                                      "gui-standard-generic",
                                      "gui-standard-thickframe",
                                      "gui-standard-thinframe",
                                      "gui-standard-groove",
                                      "gui-standard-panel-bevelinner",
                                      "gui-standard-editbox",
                                      "gui-standard-button",
                                      "gui-standard-button-nogroove",
                                      "gui-standard-tab",
                                      "gui-standard-tab-selected"};

// Every style texture with its three skins (blocked, normal, focused), the
// global tiny and small fonts, and the engine's pointer-event manager.
class GUIitemTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        textures = std::make_unique<EffectTextures>();
        for (const char* name : kStyleTextures) textures->add(name, 40, 40, 3);
        tiny = std::make_unique<FontQuad>();
        small = std::make_unique<FontQuad>();
        global = std::make_unique<MenuGlobalWithoutMenu>();
        global->_fontTiny = tiny.get();
        global->_fontSmall = small.get();
        // The themes take their fonts from the global object, so it must be in place with both
        // fonts set before a test builds a theme.
        GLOBAL = global.get();
        manager = new PointerEventManager();
        installedManager.emplace(engine()._pointerEventManager, *manager);
    }

    void TearDown() override {
        // The installation is undone before the manager is deleted, and the global object below
        // goes before the fonts it points at.
        installedManager.reset();
        delete manager;
        GLOBAL = nullptr;
        global.reset();
        small.reset();
        tiny.reset();
        textures.reset();
        EngineFixture::TearDown();
    }

    Texture* texture(const char* name) {
        // The cast is unchecked, so the name must be that of a whole texture and not of one of its
        // numbered skins.
        return static_cast<Texture*>(textures->resources.find(name, true));
    }

    // Whether the item's three frames come from the texture's skins 1, 2, 0.
    void expectFramesOf(const GUIitem& item, const char* name) {
        // Stops this helper before a null frame is dereferenced; the calling test itself carries
        // on.
        ASSERT_TRUE(item._frameNormal) << name;
        Texture* t = texture(name);
        EXPECT_EQ(item._frameNormal->_source, EffectTextures::skinOf(t, 1)) << name;
        EXPECT_EQ(item._frameFocused->_source, EffectTextures::skinOf(t, 2)) << name;
        EXPECT_EQ(item._frameBlocked->_source, EffectTextures::skinOf(t, 0)) << name;
    }

    std::unique_ptr<EffectTextures> textures;
    std::unique_ptr<FontQuad> tiny;
    std::unique_ptr<FontQuad> small;
    std::unique_ptr<MenuGlobalWithoutMenu> global;
    PointerEventManager* manager = nullptr;
    // Optional because the installation needs the engine and the manager, which exist only once
    // SetUp() has run.
    std::optional<InstalledService<PointerEventManager>> installedManager;
};

TEST_F(GUIitemTest, ThemesSetTheirMarginsBordersAndFonts) {
    GUIthemeMinimal minimal;
    GUIthemeStandard standard;
    EXPECT_EQ(minimal._captionMargin, 1);
    EXPECT_EQ(minimal._frameMargin, 0);
    EXPECT_EQ(minimal._font, tiny.get());
    EXPECT_EQ(standard._captionMargin, 3);
    EXPECT_EQ(standard._frameMargin, 1);
    EXPECT_EQ(standard._font, small.get());
    for (int32_t border :
         {minimal._borderLeft, minimal._borderTop, minimal._borderBottom, minimal._borderRight})
        EXPECT_EQ(border, 3);
    for (int32_t border :
         {standard._borderLeft, standard._borderTop, standard._borderBottom, standard._borderRight})
        EXPECT_EQ(border, 5);
}

TEST_F(GUIitemTest, EachStyleTakesItsThemesTexture) {
    // Both themes are made anew for each style, since style 3 changes the margin of its theme.
    // Style 0 is left out because it makes no frames.
    for (int style = 1; style <= 11; ++style) {
        GUIthemeMinimal minimal;
        GUIthemeStandard standard;
        GUIitem plain(&minimal, style);
        GUIitem full(&standard, style);
        expectFramesOf(plain, style == 1 ? "gui-invisible" : "gui-minimal-generic");
        // Style 1 maps to entry 0, the invisible texture; the others index the table directly, so
        // style 3 expects the thick frame.
        expectFramesOf(full, kStyleTextures[style == 1 ? 0 : style]);
    }
}

TEST_F(GUIitemTest, NewItemCopiesTheThemeAndSizesItsFramesAroundNoContent) {
    GUIthemeStandard standard;
    GUIitem item(&standard, 2);
    EXPECT_EQ(item._theme, &standard);
    EXPECT_EQ(item._font, small.get());
    EXPECT_EQ(item._frameMargin, 1);
    EXPECT_EQ(item._borderLeft, 5);
    EXPECT_EQ(item._frameNormal->_borderTop, 5);
    EXPECT_EQ(item._captionLocation, 5);
    EXPECT_TRUE(item.bHasInvXform);
    for (NineSliceFrame* frame :
         {item._frameNormal.get(), item._frameFocused.get(), item._frameBlocked.get()}) {
        // With no content only the margin of 1 on each side is left: 0 + 2 * 1 = 2.
        EXPECT_EQ(frame->width, 2);
        EXPECT_EQ(frame->height, 2);
    }
    item.setSize(100, 30);
    for (NineSliceFrame* frame :
         {item._frameNormal.get(), item._frameFocused.get(), item._frameBlocked.get()}) {
        // The content size grows by the margin on both sides: 100 + 2 = 102 and 30 + 2 = 32.
        EXPECT_EQ(frame->width, 102);
        EXPECT_EQ(frame->height, 32);
    }
}

TEST_F(GUIitemTest, StyleZeroLeavesNoFramesUntilALaterStyleSetsThem) {
    GUIthemeMinimal minimal;
    GUIitem item(&minimal, 0);
    EXPECT_FALSE(item._frameNormal);
    // The size is kept although there is no frame to apply it to; the style set later picks it up.
    item.setSize(80, 20);
    EXPECT_FALSE(item._frameNormal);
    // Drawing an item without frames is allowed and leaves its skin null.
    item.draw();
    EXPECT_EQ(item.skin, nullptr);
    item.applyStyle(4);
    expectFramesOf(item, "gui-minimal-generic");
    // The frames made by the later style take the remembered size, unchanged because the minimal
    // theme's margin is 0.
    EXPECT_EQ(item._frameFocused->width, 80);
    EXPECT_EQ(item._frameFocused->height, 20);
}

TEST_F(GUIitemTest, ThickFrameWidensTheMarginOfLaterItemsOnly) {
    GUIthemeStandard standard;
    // The item copies the margin of 1 before its style raises the theme's margin to 2, so it keeps
    // 1 itself while items built afterwards start with 2.
    GUIitem first(&standard, 3);
    GUIitem second(&standard, 2);
    EXPECT_EQ(first._frameMargin, 1);
    EXPECT_EQ(second._frameMargin, 2);
    second.setSize(10, 10);
    // Ten units of content plus a margin of 2 on each side make 14.
    EXPECT_EQ(second._frameNormal->width, 14);
    // Even style 0, which makes no frames, copies the widened margin from the theme.
    GUIitem restyled(&standard, 0);
    EXPECT_EQ(restyled._frameMargin, 2);
}

TEST_F(GUIitemTest, TabsGetWiderSideBorders) {
    GUIthemeStandard standard;
    for (int style : {10, 11}) {
        GUIitem tab(&standard, style);
        // Tabs use 10 at the left and right in place of the theme's 5, while top and bottom stay
        // at 5.
        EXPECT_EQ(tab._frameNormal->_borderLeft, 10);
        EXPECT_EQ(tab._frameNormal->_borderTop, 5);
        EXPECT_EQ(tab._frameNormal->_borderBottom, 5);
        EXPECT_EQ(tab._frameNormal->_borderRight, 10);
        // A later style starts from the theme's borders again.
        tab.applyStyle(2);
        EXPECT_EQ(tab._frameNormal->_borderLeft, 5);
    }
}

TEST_F(GUIitemTest, UnknownStylesAndPlacesAreFatal) {
    GUIthemeMinimal minimal;
    GUIthemeStandard standard;
    // Valid styles run from 0 to 11, so -1 and 12 are the nearest values outside on either side.
    for (int style : {-1, 12, 1000}) {
        EXPECT_FATAL(GUIitem(&minimal, style), "Unhandled style");
        EXPECT_FATAL(GUIitem(&standard, style), "Unhandled style");
    }
    GUIitem item(&standard, 2);
    item._caption = "Name";
    item._captionLocation = 7;
    EXPECT_FATAL(item.draw(), "Invalid caption location");
    // Two skins are one short of the three that the blocked, normal and focused frames need.
    textures->add("gui-thin", 40, 40, 2);
    EXPECT_FATAL(item.setSkin(texture("gui-thin")), "three skins");
}

TEST_F(GUIitemTest, CaptionColourFollowsThePointerUnlessBlocked) {
    GUIthemeStandard standard;
    JexBase screen;
    auto* item = new GUIitem(&standard, 2);
    // The item needs a parent here, because blocking is switched on the parent and the item has to
    // notice it.
    screen.addLast(item);
    manager->_hover.set(item);
    item->tick(0.0, 0.125);
    EXPECT_TRUE(item->bHovered);
    // The hover value moves by 4 per second: 0.125 * 4 = 0.5.
    EXPECT_EQ(item->_hover, 0.5);
    // Half way from (116, 122, 128) to (204, 139, 0), truncated.
    EXPECT_EQ(item->_colour.toWord(), UColor(160, 130, 64, 255).toWord());
    // A full second would add 4, but the value stops at 1, which gives the pure hover colour.
    item->tick(0.0, 1.0);
    EXPECT_EQ(item->_colour.toWord(), UColor(204, 139, 0, 255).toWord());
    screen.bBlockInput = true;
    // Blocking acts at once, even in a tick of zero length: the caption returns to the normal
    // colour at half alpha although the pointer is still over the item.
    item->tick(0.0, 0.0);
    EXPECT_EQ(item->_colour.toWord(), UColor(116, 122, 128, 128).toWord());
    manager->_hover.set(nullptr);
    screen.bBlockInput = false;
    // The hover value was still 1, so 0.125 seconds without the pointer bring it down to 0.5.
    item->tick(0.0, 0.125);
    EXPECT_FALSE(item->bHovered);
    EXPECT_EQ(item->_hover, 0.5);
}

TEST_F(GUIitemTest, FrameShowsBlockedBeforeFocusedBeforeNormal) {
    GUIthemeStandard standard;
    JexBase screen;
    auto* item = new GUIitem(&standard, 2);
    screen.addLast(item);
    item->draw();
    EXPECT_EQ(item->skin, item->_frameNormal.get());
    manager->_focus.set(item);
    item->draw();
    EXPECT_EQ(item->skin, item->_frameFocused.get());
    // The focus is still set, so this draw shows that blocked wins over focused.
    screen.bBlockInput = true;
    item->draw();
    EXPECT_EQ(item->skin, item->_frameBlocked.get());
    // Drops the focus while the item still exists, so the manager is not left holding it after the
    // test.
    manager->_focus.set(nullptr);
}

TEST_F(GUIitemTest, AddedDrawablesMoveWithTheItem) {
    GUIthemeStandard standard;
    GUIitem item(&standard, 2);
    auto* child = new Renderable();
    child->position = Vec3(10, 0, 0);
    item.addItem(child);
    item.position = Vec3(100, 50, 0);
    // Assigning the position only writes a field; this call carries it into the child's transform,
    // where 100 + 10 gives x 110.
    item.updateVisuals();
    const Vec3 world = Vec3(0, 0, 0).transform(child->xform);
    EXPECT_EQ(world.x, 110);
    EXPECT_EQ(world.y, 50);
}

}  // namespace
