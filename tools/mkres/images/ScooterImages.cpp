#include "images/ScooterImages.h"

#include <cmath>
#include <vector>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/FacePainter.h"
#include "draw/Festive.h"
#include "draw/Projection.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kCell = 64;
// The ground under the scooter's middle sits below the cell's centre, so
// that the rider fits above it.
constexpr double kGroundY = kCell / 2.0 + 12;
constexpr double kSquash = 0.6;

const Colour kPaint = Festive::berryRed().lighter(0.1);
const Colour kTyre = Colour::bytes(40, 40, 46);
const Colour kSeat = Colour::bytes(70, 45, 35);
const Colour kMetal = Colour::bytes(170, 175, 190);
const Colour kOutline = Colour::bytes(25, 15, 15);

// A box between two corners.
void box(FacePainter& painter, const Vec3d& low, const Vec3d& high, const Colour& colour) {
    const Vec3d middle = (low + high) * 0.5;
    const double x0 = low.x, x1 = high.x, y0 = low.y, y1 = high.y, z0 = low.z, z1 = high.z;
    const std::vector<std::vector<Vec3d>> faces = {
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}},
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
        {{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}},
        {{x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}},
        {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
    };
    for (const auto& face : faces) painter.add(face, middle, colour, colour, false, 0.3);
}

// A wheel standing in the plane x = 0: a short many-sided drum.
void wheel(FacePainter& painter, double y, double radius, double halfWidth) {
    constexpr int kSides = 14;
    const Vec3d hub{0, y, radius};
    std::vector<Vec3d> left, right;
    for (int i = 0; i < kSides; ++i) {
        const double a = i * 2 * kPiDouble / kSides;
        const Vec3d rim{0, y + radius * std::cos(a), radius + radius * std::sin(a)};
        left.push_back({-halfWidth, rim.y, rim.z});
        right.push_back({halfWidth, rim.y, rim.z});
    }
    for (int i = 0; i < kSides; ++i) {
        const int j = (i + 1) % kSides;
        painter.add({left[i], left[j], right[j], right[i]}, hub, kTyre, kTyre, false);
    }
    painter.add(left, hub, kMetal.darker(0.3), kMetal, false);
    painter.add(right, hub, kMetal.darker(0.3), kMetal, false);
}

void scooterBack(FacePainter& painter) {
    wheel(painter, -15, 5, 1.8);
    box(painter, {-4, -9, 3}, {4, 11, 5}, kPaint.darker(0.2));
    box(painter, {-6, -21, 6.5}, {6, -7, 12}, kPaint);
    box(painter, {-4.5, -19, 12}, {4.5, -7, 14}, kSeat);
}

void scooterFront(FacePainter& painter) {
    wheel(painter, 15, 5, 1.8);
    box(painter, {-5, 10, 4}, {5, 13.5, 19}, kPaint);
    box(painter, {-1.2, 12, 10}, {1.2, 14, 22}, kMetal);
    box(painter, {-9, 11.5, 21}, {9, 13.5, 22.5}, kMetal.darker(0.2));
}

// The rider, always seen the same way round: a white body, a red scarf, a
// head with its comb, and its beak and eyes turned to where it rides.
void chicken(Canvas& c, const Projection& view, double heading) {
    const Vec3d body = view.view({0, -11, 20});
    const Vec3d head = view.view({0, -8, 30});
    const Vec3d ahead = view.turn({0, 1, 0});
    const double bx = view.pictureX(body), by = view.pictureY(body);
    const double hx = view.pictureX(head), hy = view.pictureY(head);
    const bool bFacing = ahead.z > -0.2;
    const Colour white = Colour::bytes(250, 250, 245);
    c.ellipse(bx, by, 7.5, 8);
    c.fillRadialKeep(bx - 3, by - 3, 12, {{0.0, white}, {1.0, Colour::bytes(190, 190, 200)}});
    c.stroke(kOutline, 1.0);
    // The beak sticks out towards the heading; behind the head when the
    // rider faces away.
    const double dx = std::cos(heading), dy = -std::sin(heading) * kSquash;
    auto beak = [&]() {
        c.polygon({{hx + dx * 9, hy + dy * 9 + 1.5},
                   {hx + dx * 3 - dy * 2.5, hy + dy * 3 + dx * 2.5},
                   {hx + dx * 3 + dy * 2.5, hy + dy * 3 - dx * 2.5}});
        c.fillKeep(Colour::bytes(255, 190, 40));
        c.stroke(Colour::bytes(150, 90, 10), 0.7);
    };
    if (!bFacing) beak();
    // Comb, then the head over its base.
    for (int bump = -1; bump <= 1; ++bump) c.circle(hx - dx * 1.5 + bump * 2.2, hy - 6, 2.3);
    c.fillKeep(Festive::berryRed());
    c.stroke(kOutline, 0.7);
    c.circle(hx, hy, 6);
    c.fillRadialKeep(hx - 2, hy - 2.5, 9, {{0.0, white}, {1.0, Colour::bytes(200, 200, 205)}});
    c.stroke(kOutline, 1.0);
    if (bFacing) {
        beak();
        for (int eye = -1; eye <= 1; eye += 2) {
            c.circle(hx + dx * 2.5 + eye * 2.4 * std::fabs(std::sin(heading)) + eye * 0.8, hy - 1.2,
                     1.1);
        }
        c.fill(Colour::bytes(20, 20, 20));
    }
    // Scarf round the neck, its end flying behind.
    c.ellipse(hx, hy + 5.5, 5.5, 2.2);
    c.fillKeep(Festive::berryRed());
    c.stroke(kOutline, 0.7);
    c.polygon({{hx - dx * 3, hy + 6},
               {hx - dx * 11, hy + 8 - dy * 8},
               {hx - dx * 10, hy + 10.5 - dy * 8},
               {hx - dx * 2, hy + 7.5}});
    c.fillKeep(Festive::berryRed());
    c.stroke(kOutline, 0.7);
}

void drawScooter(Canvas& c, double heading) {
    const Projection view(kCell / 2.0, kGroundY, 1.0, heading, kSquash);
    FacePainter back(view), front(view);
    scooterBack(back);
    scooterFront(front);
    back.paint(c, 0.9, kOutline);
    // The front column hides the rider when the scooter rides towards the
    // viewer, the rider hides it otherwise.
    const bool bFrontNearer = view.view({0, 12, 14}).z > view.view({0, -10, 20}).z;
    if (bFrontNearer) {
        chicken(c, view, heading);
        front.paint(c, 0.9, kOutline);
    } else {
        front.paint(c, 0.9, kOutline);
        chicken(c, view, heading);
    }
}

}  // namespace

void ScooterImages::add(ResourceSet& set) {
    Canvas canvas(256, 256);
    SkinIni skins;
    skins.addGrid(kCell, kCell, 4, kViews);
    const double sector = 2 * kPiDouble / (kViews + 1);
    for (int k = 0; k < kViews; ++k) {
        const SkinRect& s = skins.skins()[size_t(k)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        drawScooter(canvas, k == 0 ? 0.0 : (k + 0.5) * sector);
        canvas.endCell();
    }
    set.addTexture(kScooterPath, canvas.image(), skins);
}
