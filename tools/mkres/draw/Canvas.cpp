/*
 * Draws shapes, gradients and text on a Cairo image surface and reads the result back as
 * straight-alpha pixels. Path helpers build the context's current path, which the paint helpers
 * then fill or stroke. Colour, line width, font and path all live in that one context, so a
 * setting made by one call, or through cr(), stays in force until it is replaced or restored.
 */
#include "draw/Canvas.h"

#include <cmath>
#include <stdexcept>

#include "core/MathConstants.h"

namespace {

// Undoes Cairo's multiplication by alpha; adding alpha / 2 rounds to the nearest. Channel 64 at
// alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by
// zero.
uint8_t unmultiply(uint32_t channel, uint32_t alpha) {
    return uint8_t(alpha == 0 ? 0 : (channel * 255 + alpha / 2) / alpha);
}

}  // namespace

// The context is made from the surface, so _surface must stay declared before _cr: members are
// initialised in order of declaration.
Canvas::Canvas(int width, int height)
    : _width(width),
      _height(height),
      _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      _cr(cairo_create(_surface)) {
    // A context made on a failed surface carries the error too, so one check covers both. The
    // destructor does not run after a throw here, hence the two releases.
    if (cairo_status(_cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(_cr);
        cairo_surface_destroy(_surface);
        throw std::runtime_error("Cairo cannot make a canvas");
    }
    // Outlines without hinting: the same shapes at every size and position.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(_cr, options);
    cairo_font_options_destroy(options);
    cairo_set_line_join(_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

RgbaImage Canvas::image() const {
    // Pending drawing must reach the memory before it is read directly.
    cairo_surface_flush(_surface);
    RgbaImage out(_width, _height);
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    const int stride = cairo_image_surface_get_stride(_surface);
    for (int y = 0; y < _height; ++y) {
        // Rows can be longer than the pixels need, so they are found by stride. Each pixel is one
        // native 32-bit word with alpha on top, which lets the shifts work in either byte order.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < _width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint8_t* q = out.pixel(x, y);
            q[0] = unmultiply((p >> 16) & 0xFF, a);
            q[1] = unmultiply((p >> 8) & 0xFF, a);
            q[2] = unmultiply(p & 0xFF, a);
            q[3] = uint8_t(a);
        }
    }
    return out;
}

// Needs a matching endCell. The clip takes in the whole current path, so start with an empty one.
// Cells can nest: the inner clip only narrows the outer.
void Canvas::beginCell(double x, double y, double w, double h) {
    cairo_save(_cr);
    cairo_translate(_cr, x, y);
    cairo_rectangle(_cr, 0, 0, w, h);
    cairo_clip(_cr);
    cairo_new_path(_cr);
}

void Canvas::endCell() {
    // Also brings back the colour, line width and font from before the cell, but not the path,
    // which Cairo keeps out of its saved state.
    cairo_restore(_cr);
}

void Canvas::roundedRect(double x, double y, double w, double h, double radius) {
    // Half the shorter side is the limit: a 40 x 20 box asked for radius 15 gets 10, and its short
    // ends become half circles.
    const double r = std::min(radius, std::min(w, h) / 2);
    cairo_new_sub_path(_cr);
    cairo_arc(_cr, x + w - r, y + r, r, -kPiDouble / 2, 0);
    cairo_arc(_cr, x + w - r, y + h - r, r, 0, kPiDouble / 2);
    cairo_arc(_cr, x + r, y + h - r, r, kPiDouble / 2, kPiDouble);
    cairo_arc(_cr, x + r, y + r, r, kPiDouble, 3 * kPiDouble / 2);
    cairo_close_path(_cr);
}

void Canvas::circle(double cx, double cy, double radius) {
    cairo_new_sub_path(_cr);
    cairo_arc(_cr, cx, cy, radius, 0, 2 * kPiDouble);
    cairo_close_path(_cr);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry) {
    // The scale applies only while the path is built. Restoring before any stroke keeps the
    // outline equally thick all round.
    cairo_save(_cr);
    cairo_translate(_cr, cx, cy);
    cairo_scale(_cr, rx, ry);
    circle(0, 0, 1);
    cairo_restore(_cr);
}

void Canvas::star(double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(_cr);
    for (int i = 0; i < points * 2; ++i) {
        // With y downwards, minus a quarter turn points up. Five points give ten corners 36
        // degrees apart, outer and inner by turns.
        const double angle = rotation - kPiDouble / 2 + i * kPiDouble / points;
        const double r = i % 2 == 0 ? outer : inner;
        cairo_line_to(_cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(_cr);
}

void Canvas::polygon(const std::vector<std::pair<double, double>>& points) {
    cairo_new_sub_path(_cr);
    for (const auto& [x, y] : points) cairo_line_to(_cr, x, y);
    cairo_close_path(_cr);
}

void Canvas::fill(const Colour& colour) {
    fillKeep(colour);
    cairo_new_path(_cr);
}

void Canvas::fillKeep(const Colour& colour) {
    cairo_set_source_rgba(_cr, colour.r, colour.g, colour.b, colour.a);
    cairo_fill_preserve(_cr);
}

cairo_pattern_t* Canvas::gradient(cairo_pattern_t* pattern, const Stops& stops) const {
    for (const auto& [at, c] : stops)
        cairo_pattern_add_color_stop_rgba(pattern, at, c.r, c.g, c.b, c.a);
    return pattern;
}

// Takes over the caller's reference to the pattern. The context holds its own once the pattern is
// the source, so destroying it here leaks nothing.
void Canvas::paintPattern(cairo_pattern_t* pattern, bool bKeep) {
    cairo_set_source(_cr, pattern);
    cairo_fill_preserve(_cr);
    cairo_pattern_destroy(pattern);
    if (!bKeep) cairo_new_path(_cr);
}

void Canvas::fillLinear(double x0, double y0, double x1, double y1, const Stops& stops) {
    paintPattern(gradient(cairo_pattern_create_linear(x0, y0, x1, y1), stops), false);
}

void Canvas::fillLinearKeep(double x0, double y0, double x1, double y1, const Stops& stops) {
    paintPattern(gradient(cairo_pattern_create_linear(x0, y0, x1, y1), stops), true);
}

void Canvas::fillRadial(double cx, double cy, double radius, const Stops& stops) {
    // The inner circle has radius 0, so stop 0 lies at the centre and stop 1 at radius; further
    // out the last colour goes on.
    paintPattern(gradient(cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius), stops), false);
}

void Canvas::fillRadialKeep(double cx, double cy, double radius, const Stops& stops) {
    paintPattern(gradient(cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius), stops), true);
}

void Canvas::stroke(const Colour& colour, double lineWidth) {
    strokeKeep(colour, lineWidth);
    cairo_new_path(_cr);
}

void Canvas::strokeKeep(const Colour& colour, double lineWidth) {
    cairo_set_source_rgba(_cr, colour.r, colour.g, colour.b, colour.a);
    cairo_set_line_width(_cr, lineWidth);
    cairo_stroke_preserve(_cr);
}

void Canvas::selectFont(double size, bool bBold) const {
    cairo_select_font_face(_cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(_cr, size);
}

double Canvas::textWidth(const std::string& text, double size, bool bBold) const {
    // Measuring must not change the font the caller has set.
    cairo_save(_cr);
    selectFont(size, bBold);
    cairo_text_extents_t extents;
    cairo_text_extents(_cr, text.c_str(), &extents);
    cairo_restore(_cr);
    return extents.width;
}

double Canvas::fittingSize(const std::string& text, double maxWidth, double size,
                           bool bBold) const {
    const double width = textWidth(text, size, bBold);
    // Ink width grows in step with size because hinting is off: text 200 wide at size 40 gets size
    // 30 for a maxWidth of 150.
    return width <= maxWidth ? size : size * maxWidth / width;
}

void Canvas::textPath(const std::string& text, double cx, double cy, double size, bool bBold) {
    selectFont(size, bBold);
    cairo_text_extents_t extents;
    cairo_text_extents(_cr, text.c_str(), &extents);
    cairo_new_path(_cr);
    // The bearings lead from the text origin to the ink's corner. With width 50, x_bearing 3 and
    // cx 100 the origin is at 72 and the ink runs from 75 to 125.
    cairo_move_to(_cr, cx - extents.width / 2 - extents.x_bearing,
                  cy - extents.height / 2 - extents.y_bearing);
    cairo_text_path(_cr, text.c_str());
}

void Canvas::centredText(const std::string& text, double cx, double cy, double size, bool bBold,
                         const Colour& fillColour, const Colour& outline, double outlineWidth) {
    textPath(text, cx, cy, size, bBold);
    // The stroke straddles the edge and the fill then covers its inner half, so with an opaque
    // fill a width of 4 shows as 2 pixels.
    if (outlineWidth > 0.0) strokeKeep(outline, outlineWidth);
    fill(fillColour);
}
