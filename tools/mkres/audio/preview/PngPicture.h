#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGB picture written as a PNG file with zlib: enough to look at a
// waveform without any image library.
class PngPicture {
public:
    PngPicture(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b);
    // False when the file cannot be written.
    bool save(const std::string& path) const;

private:
    int _width, _height;
    std::vector<uint8_t> _rgb;
};
