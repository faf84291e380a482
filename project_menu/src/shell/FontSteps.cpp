/*
 * Fills the global font slots from page textures found by name, so those textures must be
 * registered before a font step asks for them. For a code page, loadCodePagePages has to run for a
 * family before completeFont, which finds the pages through the same name pattern. The families
 * must be loaded in list order, since the first and last ones switch the archive.
 */
#include "shell/FontSteps.h"

#include "core/Jex.h"
#include "files/FileManager.h"
#include "files/Resources.h"
#include "gfx/FontQuad.h"
#include "gfx/Texture.h"
#include "shell/Global.h"

namespace {

// Code-page glyphs are reached through the escape for symbols above the
// single-byte ones.
constexpr uint16_t kFirstCodePageSymbol = 256;

Texture* findPage(const UString& name, bool bMustExist) {
    return findResource<Texture>(name, bMustExist);
}

}  // namespace

void FontSteps::loadFont(const ResourceManifest::FontEntry& entry) {
    auto* font = new FontQuad();
    // The entry names the slot as a pointer to a member of the global object, so one function
    // serves each font.
    GLOBAL->*entry.slot = font;
    font->bClearCacheToWhite = entry.bCacheClearWhite ? 1 : 0;
    font->bUseStringCache = entry.bUseStringCache ? 1 : 0;
    font->_spaceWidth = entry.spaceWidth;
    font->_defaultSpacing = entry.spacing;
    font->_lowerAccentLift = entry.accentLiftLower;
    font->_upperAccentLift = entry.accentLiftUpper;
    for (const ResourceManifest::FontPage& page : entry.pages)
        font->addSourceTexture(findPage(page.name, true), page.firstSymbol);
    switch (entry.finish) {
        case ResourceManifest::FontFinish::NONE:
            break;
        // Composing first lets composed letters satisfy the check; in the other order the pages
        // alone must supply each glyph that is checked.
        case ResourceManifest::FontFinish::COMPOSE_THEN_VERIFY:
            font->buildCompositeChars();
            GLOBAL->verifyFontCompleteness(font);
            break;
        case ResourceManifest::FontFinish::VERIFY_THEN_COMPOSE:
            GLOBAL->verifyFontCompleteness(font);
            font->buildCompositeChars();
            break;
    }
    GLOBAL->registerTexture(entry.name, font);
}

void FontSteps::loadCodePagePages(size_t family, const UString& codePage) {
    const std::vector<ResourceManifest::CodePageFamily>& families =
        ResourceManifest::codePageFamilies();
    const ResourceManifest::CodePageFamily& pages = families[family];
    FileManager* files = JEX->_fileManager.get();
    // Mounted once, for family 0, and left in use for the families after it; code page 1250 adds
    // ".1250" to the main archive's path.
    if (family == 0) files->useWad(getDataArchivePath() + "." + codePage);
    for (int number = 1;; ++number) {
        const UString file = formatString(pages.filePattern, codePage.c_str(), number);
        if (!files->exists(file)) break;
        GLOBAL->registerTexture(formatString(pages.namePattern, number),
                                new Texture(file, pages.flags));
    }
    if (family + 1 == families.size()) files->useWad(getDataArchivePath());
}

void FontSteps::completeFont(size_t family) {
    const ResourceManifest::CodePageFamily& pages = ResourceManifest::codePageFamilies()[family];
    FontQuad* font = GLOBAL->*pages.font;
    for (int number = 1;; ++number) {
        // A missing page is the normal end of the numbering here, so the lookup must not insist on
        // finding it. With no pages registered the font stays as it was.
        Texture* page = findPage(formatString(pages.namePattern, number), false);
        if (!page) break;
        font->addSourceTexture(page,
                               number == 1 ? kFirstCodePageSymbol : FontQuad::CONTINUE_NUMBERING);
    }
}
