/*
 * Tests the application object's static helpers: the signed turn between two angles, the point
 * where a ray leaves a rectangle, conversion between directions and longitude and latitude, random
 * colours and the grouping of digits. They are called without an application object. The
 * formatting test alone sets up an engine, because the separator comes from the language installed
 * there. Most float results are compared with a tolerance, while exact comparisons mark values
 * that must come out without rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "core/MathConstants.h"
#include "language/Language.h"
#include "shell/Global.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"
#include "support/LanguageNumbers.h"

namespace {

// The expected value is the turn that leads from a to b, positive when the angle grows.
struct AngleCase {
    float a;
    float b;
    float expected;
};

TEST(GlobalAngleDifference, TakesTheShortestTurn) {
    const AngleCase cases[] = {
        {0.1f, 6.2f, -0.18318531f}, {6.2f, 0.1f, 0.18318531f},  {1.0f, 1.0f, 0.0f},
        {0.0f, kPi / 2, kPi / 2},   {7.0f, 0.5f, -0.21681469f},  // a beyond one turn
        {-0.5f, 0.5f, 1.0f},                                     // a below zero
        {0.0f, kPi, -kPi},                                       // a half turn upwards
        {kPi, 0.0f, kPi},                                        // and downwards
    };
    // The plain difference b - a is brought back by whole turns: 6.2 - 0.1 = 6.1, and 6.1 -
    // 6.28318531 = -0.18318531. A half turn keeps the sign opposite to b - a, so both -pi and pi
    // can occur.
    for (const AngleCase& c : cases)
        EXPECT_NEAR(Global::angleDifference(c.a, c.b), c.expected, 1e-5f) << c.a << " " << c.b;
    EXPECT_EQ(Global::angleDifference(2.5f, 2.5f), 0.0f);
}

TEST(GlobalAngleDifference, EndsForAnglesFarOutOfRange) {
    // Neighbouring floats near 1e30 lie far more than a turn apart, so only the range can be
    // checked. Subtracting one turn at a time would not change such a value and would never end.
    const float diff = Global::angleDifference(1e30f, 0.0f);
    EXPECT_GE(diff, -kPi);
    EXPECT_LE(diff, kPi);
    // An infinite angle counts as zero, which leaves 1 - 0 = 1.
    EXPECT_EQ(Global::angleDifference(INFINITY, 1.0f), 1.0f);
    const Vec3 v = Global::rayToRectEdge(Vec3(0, 0, 0), -1e30f, -400, 300, 400, -300);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// A start point, a direction in radians and the expected offset from that start point to the edge.
struct RayCase {
    float x;
    float y;
    float t;
    float expectedX;
    float expectedY;
};

TEST(GlobalRayToRectEdge, LeavesThroughTheEdgeTheRayPoints) {
    const RayCase cases[] = {
        {0, 0, 0.0f, 400, 0},
        {0, 0, kPi / 2, 0, 300},
        {0, 0, kPi, -400, 0},
        {0, 0, -kPi / 2, 0, -300},
        {0, 0, 3 * kPi / 2, 0, -300},                  // wrapped into [-pi, pi]
        {0, 0, kPi / 4, 300, 300},                     // top edge, k = 300 / sin
        {0, 0, std::atan2(300.0f, 400.0f), 400, 300},  // the top right corner
        {0, 0, -3 * kPi / 4, -300, -300},
        {100, 100, 0.0f, 300, 0},  // from off the centre
        {100, 100, kPi / 2, 0, 200},
        {-350, 0, kPi, -50, 0},
    };
    for (const RayCase& c : cases) {
        // The edges are passed as left, top, right, bottom. The result is relative to the start:
        // from x 100 heading right, the edge at 400 is 300 away.
        const Vec3 v = Global::rayToRectEdge(Vec3(c.x, c.y, 0), c.t, -400, 300, 400, -300);
        EXPECT_NEAR(v.x, c.expectedX, 0.01f) << c.x << "," << c.y << " at " << c.t;
        EXPECT_NEAR(v.y, c.expectedY, 0.01f) << c.x << "," << c.y << " at " << c.t;
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST(GlobalLatLong, DefaultLocationIsTheOrigin) {
    // Starting at 1 makes the test fail if the call leaves either output untouched.
    float longitude = 1, latitude = 1;
    Global::vectorToLatLong(Vec3(0, 0, -1), longitude, latitude);
    EXPECT_NEAR(longitude, 0.0f, 1e-6f);
    EXPECT_NEAR(latitude, 0.0f, 1e-6f);
    const Vec3 v = Global::latLongToVector(0, 0);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, -1.0f, 1e-6f);
}

TEST(GlobalLatLong, ConversionsAreInverses) {
    // Longitudes stay within half a turn and latitudes short of the poles, where longitude has no
    // single value, so each point has just one correct answer on the way back.
    const float points[][2] = {{1.0f, 0.5f},  {-2.5f, -1.2f}, {3.0f, 0.0f},
                               {-0.3f, 1.4f}, {2.0f, -0.7f},  {0.0f, 0.9f}};
    for (const auto& point : points) {
        const Vec3 v = Global::latLongToVector(point[0], point[1]);
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0f, 1e-5f);
        EXPECT_NEAR(v.y, std::sin(point[1]), 1e-5f) << "latitude is height";
        float longitude, latitude;
        Global::vectorToLatLong(v, longitude, latitude);
        EXPECT_NEAR(longitude, point[0], 1e-4f) << point[0] << "," << point[1];
        EXPECT_NEAR(latitude, point[1], 1e-4f) << point[0] << "," << point[1];
    }
}

TEST(GlobalRandomColor, IsOpaqueNeverWhiteAndNeverAllDark) {
    // A fixed seed makes rand() give the same sequence on each run with the same library.
    srand(12345);
    const std::set<int> allowed = {0, 32, 64, 96, 128, 255};
    std::set<int> masks;
    for (int i = 0; i < 5000; ++i) {
        const UColor c = Global::randomColor();
        ASSERT_EQ(c.a, 255);
        ASSERT_FALSE(c.r == 255 && c.g == 255 && c.b == 255);
        ASSERT_TRUE(c.r == 255 || c.g == 255 || c.b == 255);
        ASSERT_TRUE(allowed.count(c.r) && allowed.count(c.g) && allowed.count(c.b));
        // One bit for each full channel, so red with blue gives 1 + 4 = 5. The assertions above
        // rule out 0 and 7, which leaves the six values 1 to 6.
        masks.insert((c.r == 255) | (c.g == 255) << 1 | (c.b == 255) << 2);
    }
    EXPECT_EQ(masks.size(), 6u) << "every mix of one or two full channels occurs";
}

struct ThousandsCase {
    int language;
    int32_t number;
    const char* expected;
};

TEST(GlobalFormatThousands, UsesTheCurrentLanguagesSeparator) {
    EngineScope scope;
    Language language;
    // Installed last and so removed first, before the language and the engine are destroyed.
    InstalledService installed(scope.engine()._language, language);
    const ThousandsCase cases[] = {
        {ENGLISH, 0, "0"},
        {ENGLISH, 999, "999"},
        {ENGLISH, 1000, "1,000"},
        {ENGLISH, 1234, "1,234"},
        {ENGLISH, 100000, "100,000"},
        {ENGLISH, 1234567, "1,234,567"},
        {ENGLISH, 2147483647, "2,147,483,647"},
        {ENGLISH, -1234567, "-1,234,567"},
        {ENGLISH, -999, "-999"},
        {GERMAN, 100000, "100 000"},
        {GERMAN, 123, "123"},
        {GERMAN, 12345678, "12 345 678"},
        {SPANISH, 1234, "1.234"},
    };
    // Groups of three are counted from the right and the minus sign is not a digit, so -999 gets
    // no separator.
    for (const ThousandsCase& c : cases) {
        // Changing the field of the installed object is enough, since the separator is looked up
        // on each call.
        language.currentLanguage = c.language;
        EXPECT_STREQ(Global::formatThousands(c.number).c_str(), c.expected) << c.number;
    }
}

}  // namespace
