#include "screens/ContextOptionsGraphics.h"

#include <algorithm>

#include "core/Jex.h"
#include "gfx/Camera.h"
#include "gfx/FontQuad.h"
#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/FramePanel.h"
#include "widgets/MenuCheckBox.h"
#include "widgets/MenuItem.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/MenuSlider.h"
#include "widgets/MenuTextChoice.h"

namespace {

constexpr float kPanelSize = 384.0f;
constexpr int kPanelControlWidth = 160;
constexpr float kChoiceInset = 80.0f;
constexpr float kCheckBoxInset = 25.0f;
// The controls' captions stand left of the column that the controls' frames
// start at (the panel's centre), a caption gap off; they must stay this far
// inside the panel's edge, clear of its frame.
constexpr float kFrameMargin = 20.0f;
// Room to spare right of the choices, inside the frame.
constexpr float kRightSpare = 12.0f;
constexpr TextId kPanelCaptions[] = {TEXT_VIDEOMODE, TEXT_MAXIMUMFPS,     TEXT_FULLSCREEN,
                                     TEXT_VSYNC,     TEXT_BILINEARFILTER, TEXT_SHOWFPS};
constexpr int32_t kLowestVideoMode = 1;
constexpr int32_t kLowestDebugVideoMode = 0;
constexpr int32_t kHighestVideoMode = 3;
constexpr int32_t kFpsStep = 5;

// How far a language's longest caption reaches left of the controls' column
// beyond the room the panel leaves for it.
float captionOverflow() {
    const FontQuad* font = GLOBAL->_fontMedium;
    int widest = 0;
    for (TextId caption : kPanelCaptions) {
        int width = 0, height = 0;
        if (font) font->measureText(MenuScreenLayout::text(caption), width, height);
        widest = std::max(widest, width);
    }
    const float room = kPanelSize / 2 - kFrameMargin - MenuItem::CAPTION_GAP;
    return std::max(0.0f, float(widest) - room);
}

void addCheckBox(Context* screen, float x, float y, TextId caption, TextId hint, uint8_t* target) {
    screen->addChild(new MenuCheckBox(x, y, 0.0f, MenuScreenLayout::text(caption),
                                      MenuScreenLayout::text(hint), target));
}

}  // namespace

// The detail choice stands alone in the left half; the panel frames the
// right half and the controls added after it lie on top of it. Where a
// language's caption is longer than the panel leaves room for, the controls
// move right as far as the panel allows and the panel grows to the left by
// the rest, so that every caption stays inside it.
ContextOptionsGraphics::ContextOptionsGraphics() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    HighScoreFile& settings = GLOBAL->_settings;
    const float overflow = captionOverflow();
    const float maxShift = kPanelSize / 2 - kPanelControlWidth - kRightSpare;
    const float shift = std::min(overflow, maxShift);
    const float grow = overflow - shift;
    const float quarter = Camera::quarterWidth();
    // The left end of the panel's controls' frames.
    const float column = quarter + shift;
    MenuScreenLayout::addTitle(this, TEXT_GRAPHICS);
    auto* detail = new MenuTextChoice(-quarter, 0.0f, 0.0f, MenuScreenLayout::text(TEXT_DETAIL),
                                      MenuScreenLayout::text(TEXT_DETAILHINT), &settings.detail, 0,
                                      1, TEXT_ENUMDETAIL0);
    detail->_captionLocation = MenuItem::CAPTION_ABOVE;
    addChild(detail);
    addChild(new FramePanel(quarter - grow / 2, 0.0f, 0.0f,
                            MenuScreenLayout::text(TEXT_ADVANCEDOPTIONS), kPanelSize + grow,
                            kPanelSize, false));
    // 320 x 240 only for developers.
    const int32_t lowestMode = JEX->bDebugLocked ? kLowestVideoMode : kLowestDebugVideoMode;
    auto* videoMode = new MenuTextChoice(
        column + kChoiceInset, 110.0f, 0.0f, MenuScreenLayout::text(TEXT_VIDEOMODE),
        MenuScreenLayout::text(TEXT_VIDEOMODEHINT), &settings.videoMode, lowestMode,
        kHighestVideoMode, TEXT_ENUMVIDEOMODES0);
    videoMode->setWidth(kPanelControlWidth);
    addChild(videoMode);
    auto* maxFps =
        new MenuSlider(column + kChoiceInset, 60.0f, 0.0f, MenuScreenLayout::text(TEXT_MAXIMUMFPS),
                       MenuScreenLayout::text(TEXT_MAXIMUMFPSHINT), &settings.maxFps,
                       HighScoreRecord::MIN_MAX_FPS, HighScoreRecord::MAX_MAX_FPS, kFpsStep);
    maxFps->setWidth(kPanelControlWidth);
    addChild(maxFps);
    const float boxX = column + kCheckBoxInset;
    addCheckBox(this, boxX, 10.0f, TEXT_FULLSCREEN, TEXT_FULLSCREENHINT, &settings.bFullscreen);
    addCheckBox(this, boxX, -40.0f, TEXT_VSYNC, TEXT_VSYNCHINT, &settings.bVSync);
    addCheckBox(this, boxX, -90.0f, TEXT_BILINEARFILTER, TEXT_BILINEARFILTERHINT,
                &settings.bBilinearFilter);
    addCheckBox(this, boxX, -140.0f, TEXT_SHOWFPS, TEXT_SHOWFPSHINT, &settings.bShowFps);
    MenuScreenLayout::addBackButton(this, TEXT_BACK);
}

ContextOptionsGraphics::~ContextOptionsGraphics() = default;

void ContextOptionsGraphics::onDeactivate(bool closing) {
    Context::onDeactivate(closing);
    if (closing) GLOBAL->applySettings();
}
