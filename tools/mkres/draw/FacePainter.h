#pragma once

#include <vector>

#include "draw/Colour.h"
#include "draw/Projection.h"

class Canvas;

// Paints a small model made of flat faces, farthest face first, lit from the
// upper left: the way the generator draws solid things that turn (ships,
// boxes, scooters) so that every view of one model matches the others.
class FacePainter {
public:
    explicit FacePainter(const Projection& projection) : _projection(projection) {}

    // A face given in model space. inside is a point on the face's inner side:
    // a face of a closed body is hidden when it turns away from the viewer; a
    // thin face (a wing, a fin) shows its back, in its back colour. gloss adds
    // a highlight, 0 for none.
    void add(const std::vector<Vec3d>& points, const Vec3d& inside, const Colour& front,
             const Colour& back, bool bThin, double gloss = 0.0);
    // The faces so far, with an outline round the whole shape when
    // outlineWidth is above 0. Leaves the painter empty.
    void paint(Canvas& c, double outlineWidth = 0.0, const Colour& outline = {});

private:
    struct Face {
        std::vector<Vec3d> points;
        Vec3d normal;
        Colour colour;
        double depth;
        double gloss;
    };

    Colour shade(const Face& face) const;
    void trace(Canvas& c, const Face& face) const;

    Projection _projection;
    std::vector<Face> _faces;
};
