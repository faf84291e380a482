/*
 * Runs each family of the table into one ResourceSet and writes sets out as archives in a folder.
 * Drawing faults travel as exceptions, while failed writes come back as false with a message in
 * error. The code page archives are built from fresh sets of their own, so they do not depend on
 * makeAll having run.
 */
#include "gen/Generator.h"

#include <stdexcept>
#include <string>

#include "fonts/FontPages.h"
#include "fonts/GlyphList.h"
#include "gen/FamilyTable.h"
#include "images/FontPageImages.h"
#include "language/Language.h"

ResourceSet Generator::makeAll() {
    ResourceSet set;
    for (const ResourceFamily& family : FamilyTable::all()) {
        try {
            family.add(set);
        } catch (const std::logic_error& fault) {
            // Only logic errors get the family's name; a std::runtime_error passes through
            // unchanged.
            throw std::logic_error(std::string(family.name) + ": " + fault.what());
        }
    }
    return set;
}

bool Generator::writeRunFolder(const ResourceSet& set, const std::string& folder,
                               std::string& error) {
    const std::string archive = folder + "/" + kArchiveName;
    if (set.writeArchive(archive)) return true;
    error = "cannot write '" + archive + "'";
    return false;
}

bool Generator::writeCodePageArchives(const std::string& folder, std::string& error) {
    for (int language = 0; language < LANGUAGE_MAX; ++language) {
        const std::string codePage = mkfonts::GlyphList::codePageOf(language);
        // An empty code page means the language gets no archive of its own.
        if (codePage.empty()) continue;
        ResourceSet set;
        FontPageImages::addPages(set, mkfonts::FontPages::ofLanguage(language));
        const std::string archive = folder + "/" + kArchiveName + "." + codePage;
        if (!set.writeArchive(archive)) {
            // The first failure ends the loop, and archives written before it stay in the folder.
            error = "cannot write '" + archive + "'";
            return false;
        }
    }
    return true;
}
