#pragma once

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

#include "draw/Colour.h"
#include "pack/RgbaImage.h"

// A transparent picture drawn with Cairo, with the path and paint helpers the
// drawing code shares. Coordinates are pixels, y downwards. cr() gives the
// Cairo context itself for anything the helpers do not cover.
//
// Paint helpers that end in "Keep" leave the path for the next paint; the
// others consume it, as Cairo's own calls do.
class Canvas {
public:
    // Colour stops of a gradient: position 0 to 1 and colour.
    using Stops = std::vector<std::pair<double, Colour>>;

    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return _cr; }
    int width() const { return _width; }
    int height() const { return _height; }
    // The picture with straight (not multiplied) alpha.
    RgbaImage image() const;

    // Drawing into one cell: the origin moves to (x, y) and nothing is drawn
    // outside the w x h rectangle until endCell.
    void beginCell(double x, double y, double w, double h);
    void endCell();

    // Paths, added to the current path.
    void roundedRect(double x, double y, double w, double h, double radius);
    void circle(double cx, double cy, double radius);
    void ellipse(double cx, double cy, double rx, double ry);
    // A star of points tips; rotation 0 puts a tip straight up.
    void star(double cx, double cy, double outer, double inner, int points, double rotation = 0.0);
    void polygon(const std::vector<std::pair<double, double>>& points);

    // Paints.
    void fill(const Colour& colour);
    void fillKeep(const Colour& colour);
    void fillLinear(double x0, double y0, double x1, double y1, const Stops& stops);
    void fillLinearKeep(double x0, double y0, double x1, double y1, const Stops& stops);
    void fillRadial(double cx, double cy, double radius, const Stops& stops);
    void fillRadialKeep(double cx, double cy, double radius, const Stops& stops);
    void stroke(const Colour& colour, double lineWidth);
    void strokeKeep(const Colour& colour, double lineWidth);

    // The outline of the text as the current path, its ink centred on
    // (cx, cy), in DejaVu Sans (bold when asked).
    void textPath(const std::string& text, double cx, double cy, double size, bool bBold);
    // The largest size, at most size, at which the text's ink is no wider
    // than maxWidth.
    double fittingSize(const std::string& text, double maxWidth, double size, bool bBold) const;
    // Text in DejaVu Sans (bold when asked), centred on cx with its ink
    // centred on cy, filled and, with outlineWidth above 0, outlined first.
    void centredText(const std::string& text, double cx, double cy, double size, bool bBold,
                     const Colour& fillColour, const Colour& outline = {},
                     double outlineWidth = 0.0);
    // The width of the text's ink at that size.
    double textWidth(const std::string& text, double size, bool bBold) const;

private:
    void selectFont(double size, bool bBold) const;
    cairo_pattern_t* gradient(cairo_pattern_t* pattern, const Stops& stops) const;
    void paintPattern(cairo_pattern_t* pattern, bool bKeep);

    int _width;
    int _height;
    cairo_surface_t* _surface;
    cairo_t* _cr;
};
