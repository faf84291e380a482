/*
 * Checks the math helpers against numbers worked out by hand: easing and Bezier interpolation,
 * vector operations, 4 x 4 matrix products and inverses, the look-at view matrix and colour
 * blending. Small builders at the top make matrices entry by entry, and two comparison helpers
 * check results within a tolerance. Groups with many inputs use a case struct, a fixture taking
 * that struct as its parameter, and an instantiation that feeds the cases in. The remaining tests
 * pin a single rule each, such as argument aliasing or what happens to the output on refusal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "core/Matrix4.h"
#include "core/UColor.h"
#include "core/Vec3.h"

namespace {

// Compares component by component, so a failure shows which axis is off. A tolerance of 0 demands
// equal values, which the tests use where a result has to be copied or left alone, not computed.
void expectNear(const Vec3& expected, const Vec3& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Relies on a default Matrix4 being the identity and sets just the four entries that differ.
// Entries are stored column by column, so index = 4 * column + row: m[9] is row 1 of column 2. A
// positive angle turns +y towards +z.
Matrix4 rotationX(float a) {
    Matrix4 m;
    m[5] = std::cos(a);
    m[9] = -std::sin(a);
    m[6] = std::sin(a);
    m[10] = std::cos(a);
    return m;
}

// The minus sign sits at m[2], below the diagonal, unlike in the other two rotations: a positive
// angle turns +z towards +x, which keeps the system right-handed.
Matrix4 rotationY(float a) {
    Matrix4 m;
    m[0] = std::cos(a);
    m[8] = std::sin(a);
    m[2] = -std::sin(a);
    m[10] = std::cos(a);
    return m;
}

Matrix4 rotationZ(float a) {
    Matrix4 m;
    m[0] = std::cos(a);
    m[4] = -std::sin(a);
    m[1] = std::sin(a);
    m[5] = std::cos(a);
    return m;
}

// A quarter turn with exact entries: zeros on the diagonal where the rounded
// cosine would leave a tiny pivot.
Matrix4 exactQuarterTurn(Matrix4 m) {
    // Suits quarter turns alone, whose true entries are 0, 1 and -1. A cosine of about -4e-8
    // becomes zero and a sine near 1 becomes 1; for another angle the rounding would destroy the
    // rotation.
    for (float& entry : m.m) entry = std::round(entry);
    return m;
}

Matrix4 scaling(float x, float y, float z) {
    Matrix4 m;
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// The offset goes into the fourth column, entries 12 to 14, where Vec3::transform picks it up.
Matrix4 translation(float x, float y, float z) {
    Matrix4 m;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Translations of a few hundred units keep about seven significant digits,
// so the translation column gets a looser absolute bound.
void expectIdentity(const Matrix4& m, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) {
        // A tolerance of 0 stays 0 here too, so exact checks are exact in the translation column
        // as well.
        const float bound = (i >= 12 && i <= 14) ? tolerance * 10.0f : tolerance;
        // The diagonal entries are 0, 5, 10 and 15, exactly the multiples of 5. The index is added
        // to the message to name the failing entry.
        EXPECT_NEAR(i % 5 == 0 ? 1.0f : 0.0f, m[i], bound) << i;
    }
}

// ---- easing curves ---------------------------------------------------------

struct EasingCase {
    unsigned curve;
    float t;
    float s;  // the expected share of the way from a to b
};

class EasingTest : public testing::TestWithParam<EasingCase> {};

TEST_P(EasingTest, MovesTheShapedShareFromAToB) {
    const EasingCase& c = GetParam();
    const Vec3 a(2.0f, -4.0f, 10.0f);
    const Vec3 b(6.0f, 4.0f, -10.0f);
    // Starts far from every expected point, so a call that wrote nothing would fail.
    Vec3 out(99.0f, 99.0f, 99.0f);
    interpolateVec3(out, a, b, c.t, c.curve);
    // With c.s = 0.5 this gives (4, 0, 0), the middle of a and b. The axes run in different
    // directions and lengths, so mixed-up components show.
    expectNear(Vec3(a.x + c.s * (b.x - a.x), a.y + c.s * (b.y - a.y), a.z + c.s * (b.z - a.z)),
               out);
}

// Yields 51 cases: nine curves at five times each, and six extra points. The times outside 0 to 1
// check that t is clamped before the curve is applied.
std::vector<EasingCase> easingCases() {
    // Shares at the clamped t = 0, 0, 0.5, 1, 1 for t = -3, 0, 0.5, 1, 7.
    const float shares[9][5] = {
        {0, 0, 0.5f, 1, 1},        // linear
        {0, 0, 0.25f, 1, 1},       // ease in
        {0, 0, 0.75f, 1, 1},       // ease out
        {0, 0, 0.7071068f, 1, 1},  // sine ease out
        {0, 0, 0.2928932f, 1, 1},  // sine ease in
        {0, 0, 0.5f, 1, 1},        // sine ease in and out
        {0, 0, 1, 0, 0},           // sine arch, back at the start
        {0, 0, 1, 0, 0},           // linear out and back
        {0, 0, 1, 0, 0},           // parabolic out and back
    };
    const float times[5] = {-3.0f, 0.0f, 0.5f, 1.0f, 7.0f};
    std::vector<EasingCase> cases;
    for (unsigned curve = 0; curve < 9; ++curve) {
        for (int i = 0; i < 5; ++i) cases.push_back({curve, times[i], shares[curve][i]});
    }
    // At t = 0.5 the last three curves all give 1, so other points must tell them apart. Curve 7
    // is at 0.5 on both slopes, while curve 8 follows 4t(1 - t) = 0.75 at 0.25. Curve 1 gives 0.3²
    // = 0.09, curve 2 gives 1 - 0.7² = 0.51, and curve 5 gives (1 - cos(π/4)) / 2 = 0.1464466.
    cases.push_back({7, 0.25f, 0.5f});
    cases.push_back({7, 0.75f, 0.5f});
    cases.push_back({8, 0.25f, 0.75f});
    cases.push_back({1, 0.3f, 0.09f});
    cases.push_back({2, 0.3f, 0.51f});
    cases.push_back({5, 0.25f, 0.1464466f});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllCurves, EasingTest, testing::ValuesIn(easingCases()));

// 9 is the first number past the known curves 0 to 8. The tolerance of 0 requires the old value of
// out to survive exactly.
TEST(Interpolation, UnknownCurveLeavesOutUnchanged) {
    Vec3 out(7.0f, 8.0f, 9.0f);
    interpolateVec3(out, Vec3(0, 0, 0), Vec3(1, 1, 1), 0.5f, 9);
    expectNear(Vec3(7.0f, 8.0f, 9.0f), out, 0.0f);
}

// Callers may move a point in place, so the function has to cope with out and the start value
// sharing storage. A quarter of the way from the origin to (4, 8, -2) is (1, 2, -0.5).
TEST(Interpolation, OutMayBeAnInput) {
    Vec3 a(0.0f, 0.0f, 0.0f);
    interpolateVec3(a, a, Vec3(4.0f, 8.0f, -2.0f), 0.25f, 0);
    expectNear(Vec3(1.0f, 2.0f, -0.5f), a);
}

// ---- Bezier ----------------------------------------------------------------

struct BezierCase {
    Vec3 startHandle;
    // Subtracted from the end point, not added: (4, 0, 1) - (1, -2, 0) gives the control point (3,
    // 2, 1). The start handle is added to the start point.
    Vec3 endHandle;
    float t;
    Vec3 expected;
};

class BezierTest : public testing::TestWithParam<BezierCase> {};

// At t = 0.5 the control points weigh 1, 3, 3 and 1 eighths: x = (0 + 3 + 9 + 4) / 8 = 2 and y =
// (0 + 6 + 6 + 0) / 8 = 1.5. The cases with t = -2 and t = 5 must land on the end points, so t is
// clamped here too.
TEST_P(BezierTest, EvaluatesTheCubicThroughTheHandles) {
    const BezierCase& c = GetParam();
    Vec3 out;
    interpolateBezier(out, Vec3(0.0f, 0.0f, 1.0f), c.startHandle, Vec3(4.0f, 0.0f, 1.0f),
                      c.endHandle, c.t);
    expectNear(c.expected, out);
}

// Control points (0,0,1), (1,2,1), (3,2,1), (4,0,1) for the arched cases.
INSTANTIATE_TEST_SUITE_P(
    Points, BezierTest,
    testing::Values(BezierCase{Vec3(1, 2, 0), Vec3(1, -2, 0), 0.0f, Vec3(0, 0, 1)},
                    BezierCase{Vec3(1, 2, 0), Vec3(1, -2, 0), 1.0f, Vec3(4, 0, 1)},
                    BezierCase{Vec3(1, 2, 0), Vec3(1, -2, 0), 0.5f, Vec3(2, 1.5f, 1)},
                    BezierCase{Vec3(1, 2, 0), Vec3(1, -2, 0), -2.0f, Vec3(0, 0, 1)},
                    BezierCase{Vec3(1, 2, 0), Vec3(1, -2, 0), 5.0f, Vec3(4, 0, 1)},
                    // Zero handles: the straight segment with the cubic's speed
                    // profile, t²(3 − 2t) of the way at t.
                    BezierCase{Vec3(0, 0, 0), Vec3(0, 0, 0), 0.25f, Vec3(0.625f, 0, 1)},
                    BezierCase{Vec3(0, 0, 0), Vec3(0, 0, 0), 0.5f, Vec3(2, 0, 1)}));

// ---- vectors ---------------------------------------------------------------

TEST(Vec3Test, CrossFollowsTheRightHandRule) {
    expectNear(Vec3(0, 0, 1), Vec3(1, 0, 0).cross(0, 1, 0));
    // Worked out: (2·6 - 3·5, 3·4 - 1·6, 1·5 - 2·4) = (-3, 6, -3). Swapped operands would flip
    // every sign.
    expectNear(Vec3(-3, 6, -3), Vec3(1, 2, 3).cross(4, 5, 6));
}

TEST(Vec3Test, TransformAppliesTheTranslationWithoutDivision) {
    Matrix4 m = translation(10, 20, 30);
    m[3] = 5.0f;  // a projective row entry that must be ignored
    // With m[3] = 5 and x = 1 a full projective transform would get w = 6 and divide by it. The
    // expected result is the plain sum of point and offset.
    expectNear(Vec3(11, 22, 33), Vec3(1, 2, 3).transform(m));
}

TEST(Vec3Test, Normalized) {
    // A zero vector has no direction and must come back as zero; dividing by its length would give
    // NaN.
    expectNear(Vec3(0, 0, 0), Vec3(0, 0, 0).normalized(), 0.0f);
    expectNear(Vec3(0.6f, 0, 0.8f), Vec3(3, 0, 4).normalized());
}

// The points differ by (3, 4, 0), a distance of 5. Because the comparison is strict, a radius of 0
// does not even contain the point itself.
TEST(Vec3Test, WithinRadiusIsStrict) {
    const Vec3 p(1, 2, 3);
    EXPECT_FALSE(p.isWithinRadius(4, 6, 3, 5.0f));  // exactly 5 away
    EXPECT_TRUE(p.isWithinRadius(4, 6, 3, 5.001f));
    EXPECT_FALSE(p.isWithinRadius(1, 2, 3, 0.0f));
}

TEST(Vec3Test, RotatedZ) {
    expectNear(Vec3(0, 1, 5), Vec3(1, 0, 5).rotatedZ(kHalfPi));
    expectNear(Vec3(0, -1, 5), Vec3(1, 0, 5).rotatedZ(-kHalfPi));
}

// The first argument is the turn about Y and the second the turn about X. In the last case X first
// takes (0, 1, 0) to (0, 0, 1), then Y takes it to (1, 0, 0); the other order would end at (0, 0,
// 1).
TEST(Vec3Test, RotatedYXTurnsAboutXFirst) {
    expectNear(Vec3(0, -1, 0), Vec3(0, 0, 1).rotatedYX(0.0f, kHalfPi));
    expectNear(Vec3(1, 0, 0), Vec3(0, 0, 1).rotatedYX(kHalfPi, 0.0f));
    // Up tipped forward by the pitch, then swung right by the yaw.
    expectNear(Vec3(1, 0, 0), Vec3(0, 1, 0).rotatedYX(kHalfPi, kHalfPi));
}

// ---- matrices --------------------------------------------------------------

TEST(Matrix4Test, ProductAppliesTheRightFactorFirst) {
    // Scaling first gives 2, and the move then gives 3. With the factors applied the other way
    // round the result would be (1 + 1) * 2 = 4.
    const Matrix4 m = translation(1, 0, 0) * scaling(2, 2, 2);
    expectNear(Vec3(3, 0, 0), Vec3(1, 0, 0).transform(m));
}

TEST(Matrix4Test, SetIdentityClearsEverything) {
    Matrix4 m;
    // Fills in 7 to 22, so no entry already holds the 0 or 1 it should end with.
    for (int i = 0; i < 16; ++i) m[i] = float(i + 7);
    setIdentity(m);
    expectIdentity(m, 0.0f);
}

struct InverseCase {
    const char* name;
    Matrix4 m;

    // GoogleTest finds this function through the argument's type and prints the case name in place
    // of the object's raw bytes.
    friend void PrintTo(const InverseCase& c, std::ostream* os) { *os << c.name; }
};

class InverseTest : public testing::TestWithParam<InverseCase> {};

// Multiplies from both sides, and asserts first, since the products mean nothing if the inversion
// was refused.
TEST_P(InverseTest, ProductWithTheInverseIsTheIdentity) {
    const Matrix4& m = GetParam().m;
    Matrix4 inverse;
    ASSERT_TRUE(invertMatrix(inverse, m));
    expectIdentity(m * inverse);
    expectIdentity(inverse * m);
}

// The source is also the destination, so its entries must not be overwritten while still needed.
// The product uses the parameter again because m now holds the inverse.
TEST_P(InverseTest, WorksInPlace) {
    Matrix4 m = GetParam().m;
    ASSERT_TRUE(invertMatrix(m, m));
    expectIdentity(GetParam().m * m);
}

// Exact quarter turns about each axis and swapXY have zeros on the diagonal though they are
// invertible, so a method that took its pivots straight from the diagonal would divide by zero.
// The rounded turns have tiny pivots there instead, which would magnify rounding errors. The
// composed cases scale first, then rotate, then move.
std::vector<InverseCase> inverseCases() {
    Matrix4 swapXY;
    swapXY[0] = 0;
    swapXY[1] = 1;
    swapXY[4] = 1;
    swapXY[5] = 0;
    return {
        {"identity", Matrix4()},
        {"rotXPlusQuarter", rotationX(kHalfPi)},
        {"rotXMinusQuarter", rotationX(-kHalfPi)},
        {"rotYPlusQuarter", rotationY(kHalfPi)},
        {"rotYMinusQuarter", rotationY(-kHalfPi)},
        {"rotZPlusQuarter", rotationZ(kHalfPi)},
        {"rotZMinusQuarter", rotationZ(-kHalfPi)},
        {"rotXPlusQuarterExact", exactQuarterTurn(rotationX(kHalfPi))},
        {"rotXMinusQuarterExact", exactQuarterTurn(rotationX(-kHalfPi))},
        {"rotYPlusQuarterExact", exactQuarterTurn(rotationY(kHalfPi))},
        {"rotYMinusQuarterExact", exactQuarterTurn(rotationY(-kHalfPi))},
        {"rotZPlusQuarterExact", exactQuarterTurn(rotationZ(kHalfPi))},
        {"rotXQuarterScaledMoved",
         translation(5, -6, 7) * exactQuarterTurn(rotationX(kHalfPi)) * scaling(2, 3, 4)},
        {"rotXHalfTurn", rotationX(2 * kHalfPi)},
        {"rotZSmall", rotationZ(0.3f)},
        {"scaled", scaling(2.0f, 0.5f, -4.0f)},
        {"scaledTranslated", translation(100, -50, 7) * scaling(3.0f, 0.25f, 1.0f)},
        {"sprite", translation(-320, 240, 0) * rotationZ(2.5f) * scaling(0.75f, 1.5f, 1.0f)},
        {"tumbling", rotationY(-kHalfPi) * rotationX(kHalfPi) * scaling(2, 3, 4)},
        {"swapXY", swapXY},
    };
}

INSTANTIATE_TEST_SUITE_P(Transforms, InverseTest, testing::ValuesIn(inverseCases()),
                         [](const testing::TestParamInfo<InverseCase>& info) {
                             // GoogleTest accepts only unique names made of letters, digits and
                             // underscores here, so a new case needs a name of that form.
                             return std::string(info.param.name);
                         });

TEST(Matrix4Test, InverseOfTheIdentityIsExact) {
    Matrix4 inverse;
    // A leftover value off the diagonal shows that the whole output is written, not just some
    // entries.
    inverse[3] = 42.0f;
    ASSERT_TRUE(invertMatrix(inverse, Matrix4()));
    expectIdentity(inverse, 0.0f);
}

TEST(Matrix4Test, SingularMatricesAreRefusedAndOutIsUntouched) {
    Matrix4 zeroColumn;
    // The identity's first column has its single non-zero entry here, so clearing it empties the
    // column.
    zeroColumn[0] = 0;
    Matrix4 flat = scaling(1, 1, 0);
    Matrix4 sameRows;
    // Copies row 0 over row 1 in each column, which makes two rows equal and the determinant zero.
    for (int c = 0; c < 4; ++c) sameRows[4 * c + 1] = sameRows[4 * c];
    for (const Matrix4& m : {zeroColumn, flat, sameRows}) {
        Matrix4 out = translation(1, 2, 3);
        EXPECT_FALSE(invertMatrix(out, m));
        // Transforming the origin returns the translation column, so (1, 2, 3) shows that the
        // refusal left it alone.
        expectNear(Vec3(1, 2, 3), Vec3(0, 0, 0).transform(out), 0.0f);
    }
}

// ---- look-at ---------------------------------------------------------------

struct LookAtCase {
    Vec3 eye;
    Vec3 target;
    // Need not be perpendicular to the view or of unit length: the second case tilts it against
    // the view direction, and the third uses (1, 1, 0).
    Vec3 up;
};

class LookAtTest : public testing::TestWithParam<LookAtCase> {};

TEST_P(LookAtTest, PutsTheEyeAtTheOriginLookingDownMinusZ) {
    const LookAtCase& c = GetParam();
    const Matrix4 m = lookAtMatrix(c.eye, c.target, c.up);
    const Vec3 toTarget(c.target.x - c.eye.x, c.target.y - c.eye.y, c.target.z - c.eye.z);
    const float distance =
        std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y + toTarget.z * toTarget.z);
    expectNear(Vec3(0, 0, 0), c.eye.transform(m), 1e-3f);
    expectNear(Vec3(0, 0, -distance), c.target.transform(m), 1e-3f);
    // The up direction stays in the upper half of the view plane.
    const Vec3 above(c.eye.x + c.up.x, c.eye.y + c.up.y, c.eye.z + c.up.z);
    // A point one up-vector above the eye must appear above the centre and not to its side, so the
    // view has no roll.
    EXPECT_GT(above.transform(m).y, 0.0f);
    EXPECT_NEAR(0.0f, above.transform(m).x, 1e-4f);
    // A rigid motion: lengths are kept.
    const Vec3 moved = Vec3(c.eye.x + 3, c.eye.y - 4, c.eye.z).transform(m);
    EXPECT_NEAR(5.0f, std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Views, LookAtTest,
                         testing::Values(LookAtCase{Vec3(0, 0, -400), Vec3(0, 0, 0), Vec3(0, 1, 0)},
                                         LookAtCase{Vec3(3, 4, 5), Vec3(1, -2, 0), Vec3(0, 0, 1)},
                                         LookAtCase{Vec3(-10, 2, 0), Vec3(-10, 2, 50),
                                                    Vec3(1, 1, 0)}));

TEST(LookAt, ScreenCameraMirrorsXAsOpenGLExpects) {
    // The game's camera: eye in front of the screen plane looking along +z.
    const Matrix4 m = lookAtMatrix(Vec3(0, 0, -400), Vec3(0, 0, 0), Vec3(0, 1, 0));
    // Looking along +z with y up, the viewer's right is -x, so x changes sign. The screen plane
    // lies 400 in front, which is z = -400 in view space.
    expectNear(Vec3(-1, 2, -400), Vec3(1, 2, 0).transform(m));
    EXPECT_FLOAT_EQ(-1.0f, m[0]);
    EXPECT_FLOAT_EQ(1.0f, m[5]);
    EXPECT_FLOAT_EQ(-1.0f, m[10]);
}

// ---- colours ---------------------------------------------------------------

struct ColourCase {
    UColor a;
    UColor b;
    float t;
    UColor expected;
};

class ColourTest : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourTest, BlendsEachByteTruncatingTowardsZero) {
    const ColourCase& c = GetParam();
    UColor out;
    lerpColour(out, c.a, c.b, c.t);
    EXPECT_EQ(c.expected.toWord(), out.toWord());
}

// At t = 0.25 the second case gives 12.5, 175, 63.75 and 0.25, stored as 12, 175, 63 and 0.
// Falling channels are cut the same way: 255 to 0 at the middle is 127.5 and gives 127.
INSTANTIATE_TEST_SUITE_P(
    Blends, ColourTest,
    testing::Values(
        ColourCase{UColor(0, 0, 0, 255), UColor(255, 255, 255, 0), 0.5f,
                   UColor(127, 127, 127, 127)},
        ColourCase{UColor(10, 200, 0, 0), UColor(20, 100, 255, 1), 0.25f, UColor(12, 175, 63, 0)},
        ColourCase{UColor(10, 200, 0, 0), UColor(20, 100, 255, 1), 0.0f, UColor(10, 200, 0, 0)},
        ColourCase{UColor(10, 200, 0, 0), UColor(20, 100, 255, 1), 1.0f, UColor(20, 100, 255, 1)},
        ColourCase{UColor(255, 255, 255, 255), UColor(255, 0, 255, 255), 0.5f,
                   UColor(255, 127, 255, 255)}));

TEST(UColorTest, WordHasRedLowAndAlphaHigh) {
    // Four different bytes make any swap of channels visible, and the top bit set in alpha checks
    // that the word is built without sign trouble.
    const UColor c(0x10, 0x20, 0x40, 0x80);
    EXPECT_EQ(0x80402010u, c.toWord());
    const UColor back(0x80402010u);
    EXPECT_EQ(0x10, back.r);
    EXPECT_EQ(0x80, back.a);
}

}  // namespace
