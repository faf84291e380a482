/*
 * Turns font styles into finished pages, style after style, by building a WesternFont for each and
 * collecting its pages. Code-page families build that Western font too, since CodePageFont is made
 * from it. A language goes through GlyphList first, for its code page's name and its characters.
 */
#include "fonts/FontPages.h"

#include "fonts/CodePageFont.h"
#include "fonts/FontStyle.h"
#include "fonts/GlyphList.h"
#include "fonts/WesternFont.h"

namespace mkfonts {

std::vector<FontImage> FontPages::western() {
    std::vector<FontImage> pages;
    for (const FontStyle& style : FontStyle::all()) {
        for (FontImage& page : WesternFont(style).pages()) pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<FontImage> FontPages::codePage(const std::string& codePage,
                                           const std::vector<uint32_t>& characters) {
    std::vector<FontImage> pages;
    for (const FontStyle& style : FontStyle::withCodePages()) {
        // Needs a name of its own: CodePageFont keeps a reference to it, so it must live until
        // pages() has returned.
        const WesternFont western(style);
        for (FontImage& page : CodePageFont(western, codePage, characters).pages())
            pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<FontImage> FontPages::ofLanguage(int language) {
    const std::string name = GlyphList::codePageOf(language);
    // An empty name means no code page, which is a normal result and not an error.
    if (name.empty()) return {};
    return codePage(name, GlyphList::ofLanguage(language));
}

}  // namespace mkfonts
