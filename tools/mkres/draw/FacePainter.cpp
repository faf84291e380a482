#include "draw/FacePainter.h"

#include <algorithm>
#include <cmath>

#include "draw/Canvas.h"

namespace {

// Light from the upper left, in front of the picture.
const Vec3d kLight = Vec3d{-0.4, 0.55, 0.75}.normalised();
const Vec3d kHalfway = (kLight + Vec3d{0, 0, 1}).normalised();
constexpr double kAmbient = 0.45;
constexpr double kShininess = 24.0;

// The normal of a flat polygon, Newell's way, so that nearly degenerate
// corners do not spoil it.
Vec3d polygonNormal(const std::vector<Vec3d>& points) {
    Vec3d n;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3d& a = points[i];
        const Vec3d& b = points[(i + 1) % points.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n.normalised();
}

}  // namespace

void FacePainter::add(const std::vector<Vec3d>& points, const Vec3d& inside, const Colour& front,
                      const Colour& back, bool bThin, double gloss) {
    Face face;
    Vec3d centre;
    for (const Vec3d& p : points) {
        face.points.push_back(_projection.view(p));
        centre = centre + face.points.back();
    }
    centre = centre * (1.0 / double(points.size()));
    face.normal = polygonNormal(face.points);
    if (face.normal.dot(centre - _projection.view(inside)) < 0) face.normal = face.normal * -1.0;
    face.colour = front;
    if (face.normal.z <= 0.0) {
        if (!bThin) return;
        face.normal = face.normal * -1.0;
        face.colour = back;
    }
    face.depth = centre.z;
    face.gloss = gloss;
    _faces.push_back(face);
}

Colour FacePainter::shade(const Face& face) const {
    const double diffuse = std::max(0.0, face.normal.dot(kLight));
    const double light = kAmbient + (1.0 - kAmbient) * diffuse;
    Colour c{face.colour.r * light, face.colour.g * light, face.colour.b * light, face.colour.a};
    if (face.gloss > 0.0) {
        const double spot = std::pow(std::max(0.0, face.normal.dot(kHalfway)), kShininess);
        c = c.mix(Colour{1, 1, 1, c.a}, std::min(1.0, spot * face.gloss));
    }
    return c;
}

void FacePainter::trace(Canvas& c, const Face& face) const {
    std::vector<std::pair<double, double>> corners;
    for (const Vec3d& p : face.points)
        corners.push_back({_projection.pictureX(p), _projection.pictureY(p)});
    c.polygon(corners);
}

void FacePainter::paint(Canvas& c, double outlineWidth, const Colour& outline) {
    std::stable_sort(_faces.begin(), _faces.end(),
                     [](const Face& a, const Face& b) { return a.depth < b.depth; });
    // The outline is every face stroked wide underneath: the faces cover it
    // everywhere but round the edge of the whole shape.
    if (outlineWidth > 0.0) {
        for (const Face& face : _faces) {
            trace(c, face);
            c.fillKeep(outline);
            c.stroke(outline, outlineWidth * 2);
        }
    }
    // A thin stroke in the face's own colour closes the seams between faces.
    for (const Face& face : _faces) {
        const Colour colour = shade(face);
        trace(c, face);
        c.fillKeep(colour);
        c.stroke(colour, 0.6);
    }
    _faces.clear();
}
