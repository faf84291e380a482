/*
 * Collects the generated files by path and writes them into one archive. Textures are encoded,
 * checked and stored through addTextureFile, while add() is the single way into _files and so
 * applies its name rules to them all. Mistakes in the generated data throw std::logic_error;
 * writeArchive reports its result as a bool.
 */
#include "pack/ResourceSet.h"

#include <cstdlib>
#include <stdexcept>

#include "files/WadWriter.h"
#include "pack/JpegWriter.h"
#include "pack/TgaWriter.h"

namespace {

// The archive writer fills the unused end of every name field from rand();
// a fixed seed makes the filler, and so the archive, the same on every run.
constexpr unsigned kNameFillerSeed = 20061225;

// A skin may end exactly at the edge: left 32 plus width 32 passes in an image 64 wide.
void checkInside(const std::string& path, const RgbaImage& image, const SkinIni& skins) {
    for (const SkinRect& s : skins.skins()) {
        if (s.left + s.width > image.width() || s.top + s.height > image.height())
            throw std::logic_error("a skin of '" + path + "' reaches outside its image");
    }
}

}  // namespace

void ResourceSet::add(const std::string& path, std::vector<uint8_t> bytes) {
    if (!WadWriter::isStorableName(path.c_str()))
        throw std::logic_error("'" + path + "' cannot be stored in the archive");
    // emplace leaves an existing entry alone, so a repeated path throws instead of replacing the
    // first file.
    if (!_files.emplace(path, std::move(bytes)).second)
        throw std::logic_error("'" + path + "' is made twice");
}

void ResourceSet::addText(const std::string& path, const std::string& text) {
    add(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void ResourceSet::addTexture(const std::string& path, const RgbaImage& image,
                             const SkinIni& skins) {
    addTextureFile(path, TgaWriter::encode(image), image, skins);
}

void ResourceSet::addJpegTexture(const std::string& path, const RgbaImage& image, int quality,
                                 const SkinIni& skins) {
    addTextureFile(path, JpegWriter::encode(image, quality), image, skins);
}

void ResourceSet::addTextureFile(const std::string& path, std::vector<uint8_t> bytes,
                                 const RgbaImage& image, const SkinIni& skins) {
    // Checked before anything is stored, so a bad skin leaves the set unchanged.
    checkInside(path, image, skins);
    add(path, std::move(bytes));
    if (!skins.empty()) addText(path + ".ini", skins.text());
    _textures.push_back({path, image, skins.skins()});
}

bool ResourceSet::writeArchive(const std::string& archivePath) const {
    WadWriter writer;
    for (const auto& [path, bytes] : _files)
        writer.addBytes(path.c_str(), archivePath.c_str(), bytes);
    // Must stay directly before write(): a rand() call in between would shift the filler bytes.
    std::srand(kNameFillerSeed);
    return writer.write(archivePath.c_str(), true);
}
