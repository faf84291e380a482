/*
 * Draws the two textures of the boss, its huge curved surface and its ray gun, and registers each
 * with a skin whose offset moves the origin away from the picture's centre. Those offsets tie the
 * artwork to the positions the game gives the star and its guns, so geometry and offset must
 * change together. Random details come from a fixed seed, which keeps the picture the same on
 * every run.
 */
#include "images/YolkStarImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/SeededRandom.h"
#include "pack/ResourceSet.h"

namespace {

const Colour kDark = Colour::bytes(40, 24, 10);

void addSurface(ResourceSet& set) {
    // The sphere's lowest point is the picture's centre, where the star's hit
    // circle ends; the star's position lies kHang units above it.
    constexpr int kWidth = 1024, kHeight = 512, kHang = 160;
    constexpr double kRadius = 750;
    constexpr double cx = kWidth / 2.0, cy = kHeight / 2.0 - kRadius;
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    // The halo goes under the sphere. Its gradient peaks at 0.985 x 766 = 754.5, just outside the
    // sphere's edge at 750, and the disc painted next hides the part further in.
    canvas.circle(cx, cy, kRadius + 14);
    canvas.fillRadial(cx, cy, kRadius + 16,
                      {{0.0, Colour::bytes(255, 200, 60, 0)},
                       {0.97, Colour::bytes(255, 200, 60, 0)},
                       {0.985, Colour::bytes(255, 170, 40, 150)},
                       {1.0, Colour::bytes(255, 140, 0, 0)}});
    canvas.circle(cx, cy, kRadius);
    canvas.fillRadialKeep(cx, cy, kRadius,
                          {{0.0, Colour::bytes(255, 240, 150)},
                           {0.85, Colour::bytes(255, 200, 40)},
                           {1.0, Colour::bytes(220, 120, 0)}});
    canvas.stroke(kDark, 3.0);
    // Shell plates riveted over the yolk, with glowing seams between them.
    cairo_save(cr);
    // The dark edge line covers radii 748.5 to 751.5, so clipping at 748 keeps seams and spots off
    // it.
    canvas.circle(cx, cy, kRadius - 2);
    cairo_clip(cr);
    SeededRandom random(51);
    // The rings lie at radii 710, 650 and 590, and each joint runs 60 units outwards, to the next
    // ring or, from the first, into the clip. The angle step grows from 0.06 to 0.10 of pi, so
    // plates get wider inwards, about 134, 163 and 185 units. The new sub-path keeps cairo from
    // joining the last joint to the next arc. One stroke for everything stops the translucent
    // seams from darkening where they cross.
    for (int ring = 0; ring < 3; ++ring) {
        const double r = kRadius - 40 - ring * 60;
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, 0.1 * kPiDouble, 0.9 * kPiDouble);
        for (double a = 0.25; a < 0.8; a += 0.06 + ring * 0.02) {
            cairo_move_to(cr, cx + std::cos(a * kPiDouble) * r, cy + std::sin(a * kPiDouble) * r);
            cairo_line_to(cr, cx + std::cos(a * kPiDouble) * (r + 60),
                          cy + std::sin(a * kPiDouble) * (r + 60));
        }
    }
    canvas.stroke(Colour::bytes(170, 80, 0, 200), 3.0);
    for (int i = 0; i < 40; ++i) {
        const double a = random.between(0.28, 0.72) * kPiDouble;
        const double r = kRadius - random.between(10, 190);
        canvas.circle(cx + std::cos(a) * r, cy + std::sin(a) * r, random.between(2, 9));
    }
    canvas.fill(Colour::bytes(230, 140, 0, 150));
    cairo_restore(cr);
    SkinIni skins;
    // The offset is the picture's centre minus the origin, so the origin lies at y = 256 - 160 =
    // 96 in the picture.
    skins.add({0, 0, kWidth, kHeight, 0, kHang});
    set.addTexture(YolkStarImages::kSurfacePath, canvas.image(), skins);
}

void addRaygun(ResourceSet& set) {
    constexpr int kWidth = 128, kHeight = 64;
    constexpr double mountX = 6, cy = kHeight / 2.0;
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    const Colour body = Colour::bytes(200, 90, 30);
    canvas.roundedRect(mountX - 4, cy - 12, 22, 24, 4);
    canvas.fillLinearKeep(0, cy - 12, 0, cy + 12,
                          {{0.0, Colour::bytes(200, 200, 210)}, {1.0, Colour::bytes(90, 90, 100)}});
    canvas.stroke(kDark, 1.5);
    cairo_move_to(cr, mountX + 14, cy - 20);
    cairo_line_to(cr, mountX + 80, cy - 14);
    cairo_line_to(cr, mountX + 108, cy - 7);
    cairo_line_to(cr, mountX + 108, cy + 7);
    cairo_line_to(cr, mountX + 80, cy + 14);
    cairo_line_to(cr, mountX + 14, cy + 20);
    cairo_close_path(cr);
    canvas.fillLinearKeep(0, cy - 20, 0, cy + 20,
                          {{0.0, body.lighter(0.5)}, {0.45, body}, {1.0, body.darker(0.45)}});
    canvas.stroke(kDark, 2.0);
    for (double x = mountX + 30; x < mountX + 90; x += 12) {
        canvas.roundedRect(x, cy - 17, 6, 34, 2);
        canvas.fillKeep(Colour::bytes(255, 220, 60));
        canvas.stroke(kDark, 1.0);
    }
    // The muzzle's ball ends 114 + 7 = 121 units from the mount, at x = 127 of 128.
    canvas.circle(mountX + 114, cy, 7);
    canvas.fillRadial(mountX + 114, cy, 9,
                      {{0.0, Colour::bytes(255, 255, 230)},
                       {0.6, Colour::bytes(255, 210, 40)},
                       {1.0, Colour::bytes(255, 160, 0, 0)}});
    SkinIni skins;
    // The offset of 64 - 6 = 58 makes the mount the origin. The gun's shapes are symmetrical about
    // cy, so its axis passes through the mount and y needs no offset.
    skins.add({0, 0, kWidth, kHeight, int(kWidth / 2 - mountX), 0});
    set.addTexture(YolkStarImages::kRaygunPath, canvas.image(), skins);
}

}  // namespace

void YolkStarImages::add(ResourceSet& set) {
    addSurface(set);
    addRaygun(set);
}
