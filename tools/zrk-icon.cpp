// Writes the window icon: a 32 x 32 picture of an egg under a star on a night
// sky, as an uncompressed 24-bit Windows bitmap.
//   zrk-icon OUTPUT
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 32;
constexpr int kRowBytes = kSize * 3;  // already a multiple of four
constexpr int kHeaderBytes = 54;

struct Rgb {
    uint8_t r, g, b;
};

Rgb pixelAt(int x, int y) {
    const double ex = (x - 15.5) / 10.0;
    const double ey = (y - 18.0) / 12.5;
    // The egg is wider below its middle.
    const double squeeze = y > 18 ? 1.0 : 1.0 + (18 - y) * 0.02;
    if (ex * ex * squeeze * squeeze + ey * ey <= 1.0) return {250, 240, 215};
    const bool bStar = (x == 26 && y >= 3 && y <= 7) || (y == 5 && x >= 24 && x <= 28);
    if (bStar) return {255, 220, 60};
    return {10, 20, static_cast<uint8_t>(60 + y * 2)};
}

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::vector<uint8_t> bitmap() {
    std::vector<uint8_t> out;
    const uint32_t pixelBytes = kRowBytes * kSize;
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderBytes + pixelBytes);
    put32(out, 0);
    put32(out, kHeaderBytes);
    put32(out, 40);
    put32(out, kSize);
    put32(out, kSize);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, pixelBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // Rows bottom first, each pixel blue, green, red.
    for (int y = kSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgb p = pixelAt(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: zrk-icon OUTPUT\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = bitmap();
    FILE* file = fopen(argv[1], "wb");
    if (!file) {
        perror(argv[1]);
        return 1;
    }
    const bool bWritten = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (fclose(file) != 0 || !bWritten) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
