#include "gen/Generator.h"

#include "gen/FamilyTable.h"

ResourceSet Generator::makeAll() {
    ResourceSet set;
    for (const ResourceFamily& family : FamilyTable::all()) family.add(set);
    return set;
}

bool Generator::writeRunFolder(const ResourceSet& set, const std::string& folder,
                               std::string& error) {
    const std::string archive = folder + "/" + kArchiveName;
    if (set.writeArchive(archive)) return true;
    error = "cannot write '" + archive + "'";
    return false;
}
