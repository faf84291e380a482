#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pack/RgbaImage.h"
#include "pack/SkinIni.h"

// Every file the generator makes, by its path inside the resource archive,
// and the archive written from them. Paths are kept sorted, so the archive's
// bytes depend only on the files, never on the order they were made in.
class ResourceSet {
public:
    // A texture as the set keeps it for previews: its image and its skins
    // (none: the whole image is its one skin).
    struct Preview {
        std::string path;
        RgbaImage image;
        std::vector<SkinRect> skins;
    };

    // A path already taken, or one the archive cannot store, is a fault of
    // the drawing code: std::logic_error.
    void add(const std::string& path, std::vector<uint8_t> bytes);
    void addText(const std::string& path, const std::string& text);
    // The image as a TGA file under the path and, when there are skins, their
    // description under the path with ".ini" appended. Skins reaching outside
    // the image are a fault (std::logic_error).
    void addTexture(const std::string& path, const RgbaImage& image, const SkinIni& skins = {});
    // The same for a photo-like picture stored as a JPEG of the given
    // quality: its alpha is dropped, so the image should be opaque.
    void addJpegTexture(const std::string& path, const RgbaImage& image, int quality,
                        const SkinIni& skins = {});

    bool has(const std::string& path) const { return _files.count(path) != 0; }
    const std::map<std::string, std::vector<uint8_t>>& files() const { return _files; }
    const std::vector<Preview>& textures() const { return _textures; }

    // Writes every file into the archive through a safe write, compressed
    // where that pays. The same files always give the same bytes. False when
    // the archive could not be written.
    bool writeArchive(const std::string& archivePath) const;

private:
    std::map<std::string, std::vector<uint8_t>> _files;
    void addTextureFile(const std::string& path, std::vector<uint8_t> bytes, const RgbaImage& image,
                        const SkinIni& skins);

    std::vector<Preview> _textures;
};
