/*
 * Lays out the chosen textures of a set in rows, then draws them on one canvas and saves it as a
 * PNG. The layout runs first because it yields the sheet's height, which the canvas needs when it
 * is made. Each texture is then painted from the back forwards: checkerboard, image, skin outlines
 * with their numbers, and the path as a label.
 */
#include "draw/ContactSheet.h"

#include <algorithm>

#include "draw/Canvas.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kSheetWidth = 1500;
constexpr int kGap = 16;
constexpr int kLabelHeight = 18;
constexpr int kChecker = 8;

// Points into the set's own textures, so the set must outlive the placements.
struct Placement {
    const ResourceSet::Preview* texture;
    int x;
    int y;
};

// Textures left to right in rows as wide as the sheet.
std::vector<Placement> layOut(const ResourceSet& set, int zoom, const std::string& filter,
                              int& height) {
    std::vector<Placement> placed;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const ResourceSet::Preview& texture : set.textures()) {
        if (texture.path.find(filter) == std::string::npos) continue;
        // Narrow images still get 160 pixels, to leave room for the label.
        const int w = std::max(texture.image.width() * zoom, 160);
        // Three textures 700 wide: the second starts at 732 and ends within the sheet, the third
        // would start at 1448 and wraps. The first of a row stays even if it is too wide, as a new
        // row would not help.
        if (x + w + kGap > kSheetWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&texture, x, y});
        x += w + kGap;
        rowHeight = std::max(rowHeight, texture.image.height() * zoom + kLabelHeight);
    }
    height = y + rowHeight + kGap;
    return placed;
}

void drawChecker(cairo_t* cr, int x, int y, int w, int h) {
    for (int cy = 0; cy < h; cy += kChecker) {
        for (int cx = 0; cx < w; cx += kChecker) {
            // Neighbouring squares differ by one in this sum, so the shades alternate both ways.
            const double shade = ((cx + cy) / kChecker) % 2 == 0 ? 0.55 : 0.42;
            cairo_set_source_rgb(cr, shade, shade, shade);
            // Squares at the right and bottom are cut to fit: a width of 20 gives 8, 8 and 4.
            cairo_rectangle(cr, x + cx, y + cy, std::min(kChecker, w - cx),
                            std::min(kChecker, h - cy));
            cairo_fill(cr);
        }
    }
}

void drawImage(cairo_t* cr, const RgbaImage& image, int x, int y, int zoom) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int py = 0; py < image.height(); ++py) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(py) * size_t(stride));
        for (int px = 0; px < image.width(); ++px) {
            const uint8_t* p = image.pixel(px, py);
            const uint32_t a = p[3];
            // Cairo expects colours already multiplied by alpha: 200 at alpha 128 is stored as
            // 100.
            row[px] = a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
        }
    }
    // Tells Cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, zoom, zoom);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The filter belongs to the source pattern, so it is set after the source. Nearest keeps
    // enlarged pixels as sharp blocks.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

void drawSkins(Canvas& canvas, const ResourceSet::Preview& texture, int x, int y, int zoom) {
    cairo_t* cr = canvas.cr();
    for (size_t i = 0; i < texture.skins.size(); ++i) {
        const SkinRect& s = texture.skins[i];
        // Half a pixel inwards puts the line on pixel centres: a skin at 10, 20 wide, is outlined
        // from 10.5 to 29.5 and stays sharp and inside its own area.
        cairo_rectangle(cr, x + s.left * zoom + 0.5, y + s.top * zoom + 0.5, s.width * zoom - 1,
                        s.height * zoom - 1);
        canvas.stroke(Colour::bytes(255, 0, 255, 160), 1.0);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 9);
        cairo_move_to(cr, x + s.left * zoom + 2, y + s.top * zoom + 10);
        cairo_set_source_rgba(cr, 1, 0, 1, 0.9);
        cairo_show_text(cr, std::to_string(i).c_str());
    }
}

}  // namespace

bool ContactSheet::write(const ResourceSet& set, const std::string& pngPath, int zoom,
                         const std::string& filter) {
    int height = 0;
    const std::vector<Placement> placed = layOut(set, zoom, filter, height);
    Canvas canvas(kSheetWidth, std::max(height, 1));
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
    cairo_paint(cr);
    for (const Placement& p : placed) {
        const RgbaImage& image = p.texture->image;
        drawChecker(cr, p.x, p.y, image.width() * zoom, image.height() * zoom);
        drawImage(cr, image, p.x, p.y, zoom);
        drawSkins(canvas, *p.texture, p.x, p.y, zoom);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 10);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        // The baseline sits 12 below the image, within the kLabelHeight the layout reserved.
        cairo_move_to(cr, p.x, p.y + image.height() * zoom + 12);
        cairo_show_text(cr, p.texture->path.c_str());
    }
    // Borrowed from the canvas, which destroys it.
    cairo_surface_t* surface = cairo_get_target(cr);
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, pngPath.c_str()) == CAIRO_STATUS_SUCCESS;
}
