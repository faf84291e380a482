#include "gen/Generator.h"

#include <stdexcept>
#include <string>

#include "gen/FamilyTable.h"

ResourceSet Generator::makeAll() {
    ResourceSet set;
    for (const ResourceFamily& family : FamilyTable::all()) {
        try {
            family.add(set);
        } catch (const std::logic_error& fault) {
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
