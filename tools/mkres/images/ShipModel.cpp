/*
 * Builds the ship from flat faces in model space, with x to the right, y towards the nose and z
 * up, and draws it through the caller's Projection. The hull, wings and fins add their faces to
 * one FacePainter, which paints them together with a common outline. The tip lights bypass the
 * painter and go straight on the canvas, so they have to come last.
 */
#include "images/ShipModel.h"

#include <cmath>
#include <vector>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/FacePainter.h"
#include "draw/Festive.h"
#include "draw/Projection.h"

namespace {

const Colour kHull = Colour::bytes(228, 234, 244);
const Colour kHullUnder = Colour::bytes(150, 160, 182);
const Colour kRed = Festive::berryRed().lighter(0.08);
const Colour kGlass = Colour::bytes(60, 150, 235);
const Colour kNozzle = Colour::bytes(70, 72, 84);
const Colour kOutline = Colour::bytes(16, 20, 36);

// A cross-section of the hull: its place along the length, its half width
// and half height, and the height of its middle.
struct Station {
    double y, halfWidth, halfHeight, middle;
};

// Ordered from nose to tail, because hull() joins each row to the next. The number of rows is
// taken from the array, so rows can be added freely.
const Station kHullStations[] = {
    {28.0, 0.3, 0.3, 1.2}, {25.0, 2.2, 1.8, 1.3}, {20.0, 4.0, 3.2, 1.5},  {13.0, 5.2, 4.6, 1.8},
    {5.0, 6.0, 5.2, 1.6},  {-4.0, 6.4, 4.6, 1.0}, {-11.0, 5.8, 3.8, 0.6}, {-15.0, 4.6, 3.0, 0.4},
};
constexpr int kRound = 12;
constexpr double kNoseStart = 20.0;
constexpr double kCanopyFront = 19.0;
constexpr double kCanopyBack = 2.0;

// Point k of 12 round the section: k = 0 lies on the right, k = 3 on top. k = 12 comes back to k =
// 0, which lets callers use k + 1 without wrapping.
Vec3d ring(const Station& s, int k) {
    const double a = 2 * kPiDouble * k / kRound;
    return {s.halfWidth * std::cos(a), s.y, s.middle + s.halfHeight * std::sin(a)};
}

void hull(FacePainter& painter) {
    const int stations = int(sizeof(kHullStations) / sizeof(kHullStations[0]));
    for (int i = 0; i + 1 < stations; ++i) {
        const Station& a = kHullStations[i];
        const Station& b = kHullStations[i + 1];
        for (int k = 0; k < kRound; ++k) {
            const Vec3d p0 = ring(a, k), p1 = ring(a, k + 1), p2 = ring(b, k + 1), p3 = ring(b, k);
            const double y = (a.y + b.y) / 2;
            // The sine at the facet's middle tells how far it faces up. It is 0.26 for k = 0, 0.71
            // for k = 1 and -0.26 for k = 6, so the six lower facets take the underside colour.
            const double up = std::sin(2 * kPiDouble * (k + 0.5) / kRound);
            Colour colour = up < -0.2 ? kHullUnder : kHull;
            double gloss = 0.5;
            if (a.y > kNoseStart) colour = kRed;
            // The tests use the middle of the segment. Only the segments from y = 20 to 13 and
            // from 13 to 5 pass, with middles at 16.5 and 9, and of their facets the four topmost.
            if (up > 0.35 && y < kCanopyFront && y > kCanopyBack) {
                colour = kGlass;
                gloss = 1.0;
            }
            painter.add({p0, p1, p2, p3}, {0, y, (a.middle + b.middle) / 2}, colour, colour, false,
                        gloss);
        }
    }
    const Station& back = kHullStations[stations - 1];
    std::vector<Vec3d> cap;
    for (int k = kRound; k > 0; --k) cap.push_back(ring(back, k));
    // The point given with the cap lies 5 units ahead of it, inside the hull, just as the side
    // facets give a point on the hull's axis.
    painter.add(cap, {0, back.y + 5, back.middle}, kNozzle, kNozzle, false);
}

// A flat part of the right half, mirrored for the left.
void pair(FacePainter& painter, const std::vector<Vec3d>& right, const Colour& top,
          const Colour& under, double gloss) {
    // Mirroring x reverses the turning direction of the points. Both halves give a point 4 units
    // below their centre, which marks the underside the same way for each. The list must not be
    // empty, as the centre divides by its size.
    for (int side = -1; side <= 1; side += 2) {
        std::vector<Vec3d> points;
        Vec3d centre;
        for (const Vec3d& p : right) {
            points.push_back({p.x * side, p.y, p.z});
            centre = centre + points.back();
        }
        centre = centre * (1.0 / double(points.size()));
        painter.add(points, {centre.x, centre.y, centre.z - 4}, top, under, true, gloss);
    }
}

// The wings, in spanwise bands: silver, a red band, silver to the tip.
void wings(FacePainter& painter) {
    const Vec3d rootLead{5.0, 8.0, 0}, tipLead{23.5, -14.0, 0};
    const Vec3d rootTrail{5.5, -14.0, 0}, tipTrail{24.5, -19.0, 0};
    // Raises the wing with its distance from the root: z is 0.5 at x = 5 and 3.23 at x = 24.5. It
    // holds for the right half only, so it is applied before pair() mirrors the points.
    auto dihedral = [](Vec3d p) {
        p.z = 0.5 + 0.14 * (p.x - 5.0);
        return p;
    };
    const double bands[] = {0.0, 0.5, 0.68, 1.0};
    for (int b = 0; b < 3; ++b) {
        const double s0 = bands[b], s1 = bands[b + 1];
        const Vec3d l0 = rootLead + (tipLead - rootLead) * s0;
        const Vec3d l1 = rootLead + (tipLead - rootLead) * s1;
        const Vec3d t0 = rootTrail + (tipTrail - rootTrail) * s0;
        const Vec3d t1 = rootTrail + (tipTrail - rootTrail) * s1;
        const bool bRed = b == 1;
        pair(painter, {dihedral(l0), dihedral(l1), dihedral(t1), dihedral(t0)}, bRed ? kRed : kHull,
             bRed ? kRed.darker(0.3) : kHullUnder, 0.4);
    }
    pair(painter, {{4.5, 17.0, 2.0}, {10.5, 11.5, 2.3}, {10.5, 9.5, 2.3}, {5.0, 10.5, 2.0}}, kRed,
         kRed.darker(0.3), 0.3);
}

// Twin fins, leaning outwards a little.
void fins(FacePainter& painter) {
    // Rows of y and z; x follows from the height, 4.7 at z = 4.5 and 6.5 at z = 11.5, which gives
    // the lean.
    const double profile[][2] = {{-2.0, 4.5}, {-13.5, 11.5}, {-16.5, 11.5}, {-15.0, 3.5}};
    for (int side = -1; side <= 1; side += 2) {
        std::vector<Vec3d> points;
        for (const auto& p : profile)
            points.push_back({side * (4.6 + 0.25 * (p[1] - 4.0)), p[0], p[1]});
        painter.add(points, {0, -9, 7}, kRed, kRed.darker(0.15), true, 0.4);
    }
}

// Navigation lights on the wing tips: green on the right, red on the left.
void tipLights(Canvas& c, const Projection& projection) {
    const Colour lights[] = {Colour::bytes(255, 60, 60), Colour::bytes(80, 255, 120)};
    for (int side = 0; side < 2; ++side) {
        // Just above the wing surface, which is at z = 3.16 for x = 24. A change to the wing's
        // slope or span has to be repeated here.
        const Vec3d tip = projection.view({side == 0 ? -24.0 : 24.0, -17.0, 3.3});
        c.circle(projection.pictureX(tip), projection.pictureY(tip), 1.3);
        c.fill(lights[side]);
    }
}

}  // namespace

void ShipModel::draw(Canvas& c, const Projection& projection) {
    FacePainter painter(projection);
    hull(painter);
    wings(painter);
    fins(painter);
    painter.paint(c, 1.1, kOutline);
    tipLights(c, projection);
}
