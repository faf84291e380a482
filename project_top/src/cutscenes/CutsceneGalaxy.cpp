#include "cutscenes/CutsceneGalaxy.h"

#include "cutscenes/PropGalaxy.h"

namespace {

// The route's points and the points their tangents aim at, in map units;
// the scene scales both by 3.125.
struct RouteKnot {
    float ax, ay, bx, by;
};

constexpr RouteKnot kRoute[] = {
    {100.0f, 75.0f, 79.0f, 91.0f},      {37.0f, 60.0f, 48.0f, 33.0f},
    {106.0f, 56.0f, 58.0f, 86.0f},      {15.0f, -17.0f, -29.0f, -23.0f},
    {7.0f, 50.0f, 65.0f, 58.0f},        {47.0f, -21.0f, 17.0f, -32.0f},
    {-10.0f, -43.0f, -33.0f, -12.0f},   {-100.0f, 10.0f, -114.0f, 70.0f},
    {-54.0f, 32.0f, -93.0f, -3.0f},     {-11.0f, 63.0f, 38.0f, 31.0f},
    {-62.0f, -8.0f, -72.0f, 26.0f},     {11.0f, 13.0f, 52.0f, 2.0f},
    {71.0f, 18.0f, 100.0f, -3.0f},      {82.0f, -57.0f, 54.0f, -24.0f},
    {-4.0f, -68.0f, -23.0f, -25.0f},    {-50.0f, -83.0f, -11.0f, -85.0f},
    {-96.8f, -62.72f, -133.0f, -133.0f}};

constexpr float kRouteScale = 3.125f;

// The distances of star systems 2 to 11; system 1 is the start, 12 the end.
constexpr float kSystemDistance[] = {0.0f,    0.0f,    734.0f,  1095.0f, 1775.0f, 2120.0f,
                                     2400.0f, 3000.0f, 3500.0f, 3940.0f, 4420.0f, 4720.0f};

}  // namespace

CutsceneGalaxy::CutsceneGalaxy() {
    addToBubbleLayer(new PropGalaxy());
    for (const RouteKnot& k : kRoute) {
        const Vec3 point(kRouteScale * k.ax, kRouteScale * k.ay, 0.0f);
        const Vec3 tangent(kRouteScale * (k.bx - k.ax), kRouteScale * (k.by - k.ay), 0.0f);
        _galaxyRoute.addPoint(point, tangent);
    }
    for (int i = 0; i < STAR_SYSTEMS; ++i) _systemDistance[i] = kSystemDistance[i];
    _systemDistance[STAR_SYSTEMS] = _galaxyRoute.length;
}
