/*
 * Shows one selectable flag picture. The constructor binds it to a skin and caches the name, tick
 * tests the pointer and handles the click, and draw relies on the hover result that tick left
 * behind. A click only stores the language number and marks the top screen as finished; the flag
 * removes nothing itself.
 */
#include "widgets/LanguageFlag.h"

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/MenuScreenLayout.h"

// A texture with fewer skins than languages stops the program with the
// number of the missing skin, rather than showing a wrong flag.
LanguageFlag::LanguageFlag(int32_t language)
    : _language(language), _name(JEX->_language->getTextIn(language, TEXT_LANGUAGENAME)) {
    bHasInvXform = true;
    auto* flags = findResource<Texture>("languageFlags");
    if (language < 0 || size_t(language) >= flags->skins.size())
        JEX_ERROR(formatString("The language flags have no skin %d.", language));
    set(flags->skins[size_t(language)].get(), nullptr, nullptr, nullptr);
}

LanguageFlag::~LanguageFlag() = default;

void LanguageFlag::tick(double, double) {
    const Context* screen = JEX->_currentContext;
    if (!screen) return;
    const Vec3& pointer = screen->_mouseWorld;
    bHovered = isPointOnSkin(pointer.x, pointer.y, pointer.z);
    // Hover is already updated at this point, so the name follows the pointer on frames without a
    // click too.
    if (!bHovered || !JEX->_input || !JEX->_input->isMouseClicked()) return;
    JEX->defaultLanguage = _language;
    // The language is stored first, so the choice holds even when there is no top screen to
    // finish.
    if (Context* picker = GLOBAL->_contextManager->getTopContext()) picker->bFinished = true;
}

void LanguageFlag::draw() {
    Renderable::draw();
    if (!bHovered || bHidden) return;
    FontQuad* font = GLOBAL->_fontMedium;
    if (!font) return;
    font->drawTextShadowedAt(position.x + NAME_OFFSET_X, position.y, position.z, kWhite,
                             FontQuad::ALIGN_HALF_LINE_DOWN, _name, 0.0f,
                             MenuScreenLayout::SHADOW_DROP, 0.0f, kShadow);
}
