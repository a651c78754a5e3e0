/*
 * Checks the vector, matrix, angle and segment functions against results worked out by hand.
 * Values that come out exact in float are compared with ==, while those that pass through rounding
 * go to the ExpectNear overloads, which compare component by component within a tolerance. Errors
 * that the math code prints are caught by running the call inside CaptureStdout and comparing the
 * text. The tests share constants and helpers but no changing state, so they can run in any order.
 */
#include "framework/math.h"
#include "tests/support/comma_locale.h"
#include "tests/support/stdout_capture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// A float can't hold pi exactly, so the sine or cosine of a quarter turn built from it may miss 0
// by a tiny amount. Results that depend on it need kEps.
const float kPi = 3.1415927f;
const float kEps = 1e-5f;

void ExpectNear(const vec2& a, const vec2& b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
}

void ExpectNear(const vec3& a, const vec3& b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

// The matrix overloads let the caller set the tolerance, and a failure names the row first and
// then the column.
void ExpectNear(const mat4& a, const mat4& b, float eps = kEps) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], eps) << "element " << i << "," << j;
}

void ExpectNear(const mat3& a, const mat3& b, float eps = kEps) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], eps) << "element " << i << "," << j;
}

}  // namespace

TEST(Math, DefaultsAreZeroVectorsWithUnitWAndIdentityMatrices) {
    EXPECT_TRUE(vec2() == vec2(0, 0));
    EXPECT_TRUE(vec3() == vec3(0, 0, 0));
    // The default w is 1, which makes a default vec4 the origin as a homogeneous point and not a
    // null vector.
    EXPECT_TRUE(vec4() == vec4(0, 0, 0, 1));
    EXPECT_TRUE(mat3() == mat3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    EXPECT_TRUE(mat4() == mat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    EXPECT_TRUE(IdentityMat4() == mat4());
}

// Going up a dimension appends 1; going down divides by the last component, so (4, 6, 2) becomes
// (4/2, 6/2) = (2, 3).
TEST(Math, HomogeneousConversionsAndDroppedAxes) {
    EXPECT_TRUE(vec3(vec2(2, 3)) == vec3(2, 3, 1));
    EXPECT_TRUE(vec4(vec3(1, 2, 3)) == vec4(1, 2, 3, 1));
    EXPECT_TRUE(vec2(vec3(4, 6, 2)) == vec2(2, 3));
    EXPECT_TRUE(vec3(vec4(2, 4, 6, 2)) == vec3(1, 2, 3));
    // A zero last component keeps the point finite.
    EXPECT_TRUE(vec2(vec3(4, 6, 0)) == vec2(4, 6));

    // The second argument picks the component to leave out: axis 0 of (1, 2, 3) leaves (2, 3). An
    // axis outside the range, such as 7 here or -1 below, drops the last component.
    struct Case { int axis; vec2 expected; } cases2[] = {{0, {2, 3}}, {1, {1, 3}}, {2, {1, 2}}, {7, {1, 2}}};
    for (const Case& c : cases2) EXPECT_TRUE(vec2(vec3(1, 2, 3), c.axis) == c.expected) << c.axis;

    struct Case3 { int axis; vec3 expected; } cases3[] = {
        {0, {2, 3, 4}}, {1, {1, 3, 4}}, {2, {1, 2, 4}}, {3, {1, 2, 3}}, {-1, {1, 2, 3}}};
    for (const Case3& c : cases3) EXPECT_TRUE(vec3(vec4(1, 2, 3, 4), c.axis) == c.expected) << c.axis;
}

TEST(Math, VectorArithmetic) {
    vec2 a(1, 2), b(3, -4);
    EXPECT_TRUE(a + b == vec2(4, -2));
    EXPECT_TRUE(a - b == vec2(-2, 6));
    EXPECT_TRUE(-a == vec2(-1, -2));
    EXPECT_TRUE(a * 2 == vec2(2, 4));
    EXPECT_TRUE(2 * a == vec2(2, 4));
    EXPECT_TRUE(b / 2 == vec2(1.5f, -2));
    // Between two vectors * is the dot product: 1*3 + 2*(-4) = -5.
    EXPECT_FLOAT_EQ(a * b, -5);
    // In 2D ^ gives a single number, a.x*b.y - b.x*a.y = -4 - 6 = -10; in 3D it gives the vector
    // at right angles to both.
    EXPECT_FLOAT_EQ(a ^ b, 1 * -4 - 3 * 2);
    EXPECT_TRUE((vec3(1, 0, 0) ^ vec3(0, 1, 0)) == vec3(0, 0, 1));
    EXPECT_TRUE(vec4(1, 2, 3, 1) * 2 == vec4(2, 4, 6, 2));    // w scales too

    vec2 c = a;
    // Compound assignment must return the object itself and not a copy, or chained calls would
    // change a temporary.
    EXPECT_EQ(&(c += b), &c);
    EXPECT_TRUE(c == vec2(4, -2));
    c -= b;
    c *= 3;
    c /= 3;
    // The steps undo each other, (4, -2) to (1, 2) to (3, 6) and back, but a division may round,
    // hence the tolerance.
    ExpectNear(c, a);

    EXPECT_TRUE(MulComponents(vec3(1, 2, 3), vec3(4, 5, 6)) == vec3(4, 10, 18));
    EXPECT_TRUE(MinComponents(vec2(1, 5), vec2(3, 2)) == vec2(1, 2));
    EXPECT_TRUE(MaxComponents(vec4(1, 5, 0, 0), vec4(3, 2, 0, -1)) == vec4(3, 5, 0, 0));
    // On equality the second argument's component is taken: -0 and +0 tell them apart.
    EXPECT_TRUE(std::signbit(MinComponents(vec2(0.0f, 0), vec2(-0.0f, 0)).x));
    // The sign bit is read because == treats -0 and +0 as equal and would pass whichever argument
    // was taken.
    EXPECT_TRUE(std::signbit(MaxComponents(vec2(0.0f, 0), vec2(-0.0f, 0)).x));

    EXPECT_FLOAT_EQ(vec2(3, 4).length(), 5);
    EXPECT_FLOAT_EQ(vec4(1, 1, 1, 1).squaredLength(), 4);    // w counts
    // The length is 5, so the parts become 3/5 and 4/5. normalize changes the vector in place and
    // returns it.
    vec2 n(3, 4);
    EXPECT_EQ(&n.normalize(), &n);
    ExpectNear(n, vec2(0.6f, 0.8f));
    EXPECT_TRUE(vec2().normalize() == vec2());    // the zero vector stays finite

    // The last component is divided as well, 2/2, so the point ends with w at 1.
    vec4 h(2, 4, 6, 2);
    h.divideByLast();
    EXPECT_TRUE(h == vec4(1, 2, 3, 1));
    vec3 s(-1, 4, 9);
    s.applyToComponents([](float v) { return std::fabs(v); });
    EXPECT_TRUE(s == vec3(1, 4, 9));

    vec2 p(1, 2), q(3, 4);
    Swap(p, q);
    EXPECT_TRUE(p == vec2(3, 4) && q == vec2(1, 2));
}

TEST(Math, EqualityIsExact) {
    vec2 a(0.1f, 0.2f);
    vec2 b = a;
    // nextafter moves y by the smallest step a float can make, so a comparison with any tolerance
    // would still call the two equal.
    b.y = std::nextafter(b.y, 1.0f);
    EXPECT_EQ(a == b, 0);
    EXPECT_EQ(a != b, 1);
    EXPECT_EQ(a == a, 1);
}

TEST(Math, BadIndexIsReportedAndStaysInsideTheValue) {
    vec2 v(1, 2);
    vec4 w(1, 2, 3, 4);
    mat3 m;
    // The expected values are all nonzero, so a read that never took place would show up as 0.
    float got2 = 0, got4 = 0, gotNeg = 0;
    std::string out = CaptureStdout([&] {
        got2 = v[2];
        got4 = w[9];
        gotNeg = w[-3];
        // Just the row index is bad here. It falls back to the last row, so the 7 lands in m[2][0]
        // and one message is printed.
        m[5][0] = 7;
    });
    // An index past the end gives the last component, and a negative one gives the first: w[-3]
    // reads w[0], which is 1.
    EXPECT_EQ(got2, 2);
    EXPECT_EQ(got4, 4);
    EXPECT_EQ(gotNeg, 1);
    EXPECT_EQ(m[2][0], 7);
    EXPECT_EQ(out,
              "VERROR vec2 [] operator: illegal access\n"
              "VERROR vec4 [] operator: illegal access\n"
              "VERROR vec4 [] operator: illegal access\n"
              "VERROR mat3 [] operator: illegal access\n");
}

TEST(Math, ProductOrders) {
    mat3 r = RotationMat3(kPi / 2);
    // Column product turns +x to +y; the row product turns the other way.
    ExpectNear(r * vec3(1, 0, 0), vec3(0, 1, 0));
    // A row vector of (1, 0, 0) picks out the first row of r, (cos, -sin, 0), which is (0, -1, 0)
    // at a quarter turn.
    ExpectNear(vec3(1, 0, 0) * r, vec3(0, -1, 0));
    // Multiplying from the left equals multiplying the transpose from the right, which is how to
    // move between the two layouts.
    ExpectNear(vec3(1, 2, 3) * r, r.transpose() * vec3(1, 2, 3));

    // Row vectors with translation in the last row: A * B applies A first.
    mat3 scale = ScalingMat3(vec2(2, 3));
    mat3 move = TranslationMat3(vec2(10, 20));
    // (1, 1) is scaled to (2, 3) and then moved to (12, 23). In the other order it is moved to
    // (11, 21) first and scaled to (22, 63).
    ExpectNear(vec2(1, 1) * (scale * move), vec2(12, 23));
    ExpectNear(vec2(1, 1) * (move * scale), vec2(22, 63));

    // The 4x4 translation is in column layout.
    mat4 t = TranslationMat4(vec3(1, 2, 3));
    // The vec3 takes part with a w of 1, which is what lets the translation column be added: 1+1,
    // 1+2, 1+3.
    ExpectNear(t * vec3(1, 1, 1), vec3(2, 3, 4));
    ExpectNear(vec3(1, 1, 1) * t.transpose(), vec3(2, 3, 4));

    mat4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17);
    EXPECT_TRUE(a * IdentityMat4() == a);
    EXPECT_TRUE(IdentityMat4() * a == a);
    mat4 b = a.transpose();
    // With b the transpose of a, this element is row 0 of a dotted with row 1: 5 + 12 + 21 + 32 =
    // 70.
    EXPECT_EQ((a * b)[0][1], 1 * 5 + 2 * 6 + 3 * 7 + 4 * 8);
    // A unit vector on the left selects a row and one on the right selects a column, so a mix-up
    // of the two products can't pass both checks.
    EXPECT_TRUE((vec4(1, 0, 0, 0) * a) == a[0]);
    EXPECT_TRUE((a * vec4(1, 0, 0, 0)) == vec4(1, 5, 9, 13));
    // The homogeneous forms divide by the last component.
    mat4 p = PerspectiveMat4(2);
    // A point whose z equals the 2 passed to the builder comes back unchanged once the divide is
    // done.
    ExpectNear(p * vec3(4, 6, 2), vec3(4, 6, 2));
}

TEST(Math, MatrixArithmeticAndRowsAndColumns) {
    mat3 a;
    // a is the identity, so b is 2I + I = 3I; small whole numbers like these are exact in float.
    mat3 b = a * 2 + a;
    EXPECT_TRUE(b == IdentityMat3() * 3);
    EXPECT_TRUE(-(b - a) == a * -2);
    b /= 3;
    ExpectNear(b, a);

    mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    mat4 rows = m;
    rows.swapRows(0, 3);
    EXPECT_TRUE(rows[0] == vec4(13, 14, 15, 16) && rows[3] == vec4(1, 2, 3, 4));
    mat4 cols = m;
    cols.swapColumns(1, 2);
    // Each row has its two middle entries exchanged: (1, 2, 3, 4) becomes (1, 3, 2, 4).
    EXPECT_TRUE(cols[0] == vec4(1, 3, 2, 4) && cols[3] == vec4(13, 15, 14, 16));
    EXPECT_TRUE(m.transpose().transpose() == m);
    EXPECT_EQ(m.transpose()[0][3], 13);
}

TEST(Math, InverseRoundTrips) {
    // The row swap case has 0 at [0][0], so elimination that took the diagonal entry as pivot
    // would divide by zero. In the tie case 4 and -4 are equally large, and either one has to lead
    // to a correct inverse.
    struct Case { const char* name; mat4 m; } cases[] = {
        {"translation", TranslationMat4(vec3(5, -3, 2))},
        {"scaling", ScalingMat4(vec3(2, 0.5f, 4))},
        {"axis rotation", AxisRotationMat4(vec3(1, 2, 3), 37)},
        {"general", mat4(2, 1, 0, 3, 0, 1, 4, 1, 1, 0, 1, 0, 3, 2, 1, 5)},
        {"needs row swaps", mat4(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0)},
        // |A[1][0]| == |A[2][0]| > |A[0][0]|: a pivot tie.
        {"pivot tie", mat4(1, 2, 3, 0, 4, 1, 1, 0, -4, 3, 7, 0, 0, 0, 0, 1)},
        {"scene transform", ScalingMat4(vec3(2, 2, 1)) * AxisRotationMat4(vec3(0, 0, 1), 90)},
    };
    for (const Case& c : cases) {
        // ExpectNear reports failures from its own lines, so the trace is what tells which case
        // went wrong.
        SCOPED_TRACE(c.name);
        ExpectNear(c.m.inverse() * c.m, IdentityMat4(), 1e-5f);
        ExpectNear(c.m * c.m.inverse(), IdentityMat4(), 1e-5f);
    }

    mat3 m3 = RotationMat3(0.7f) * TranslationMat3(vec2(3, 4)) * ScalingMat3(vec2(2, 5));
    ExpectNear(m3.inverse() * m3, IdentityMat3());
    // A row vector is carried through the transform and back, which also checks the translation
    // part on a real point.
    ExpectNear(vec2(7, -2) * m3 * m3.inverse(), vec2(7, -2));
}

TEST(Math, SingularInverseIsReported) {
    // Column 0 is all zeros, so no row can supply a pivot for it and the inverse doesn't exist.
    mat4 m(0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 1, 1, 1);
    std::string out = CaptureStdout([&] { m.inverse(); });
    EXPECT_EQ(out, "VERROR mat4::inverse: singular matrix; can't invert\n\n");
    mat3 z({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    out = CaptureStdout([&] { z.inverse(); });
    // Here the message is searched for and not compared whole, so further output around it doesn't
    // fail the test.
    EXPECT_NE(out.find("VERROR mat3::inverse: singular matrix; can't invert\n"), std::string::npos);

    // The quiet form answers instead of reporting and leaves out alone.
    const mat4 kept(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1);
    // The target starts with a known matrix, so a failed attempt that wrote even part of a result
    // would be seen.
    mat4 got = kept;
    const mat4 zeroScale(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 5, 5, 0, 1);
    out = CaptureStdout([&] {
        EXPECT_FALSE(m.tryInverse(&got));
        EXPECT_FALSE(zeroScale.tryInverse(&got));
    });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(got == kept);
    // Success does overwrite the target, which is then checked by multiplying it with the matrix
    // it came from.
    EXPECT_TRUE(kept.tryInverse(&got));
    ExpectNear(got * kept, IdentityMat4(), 1e-5f);
}

TEST(Math, RotationBuilders) {
    // A turn of 120 degrees about (1, 1, 1) carries each axis to the next, so +x lands on +y. The
    // case of 0 degrees must leave the point where it is.
    struct Case { vec3 axis; float degrees; vec3 in; vec3 out; } cases[] = {
        {{0, 0, 1}, 90, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 5}, 90, {0, 1, 0}, {-1, 0, 0}},    // the axis is normalised
        {{1, 0, 0}, 90, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, 90, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, 180, {1, 2, 0}, {-1, -2, 0}},
        {{1, 1, 1}, 120, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, 0, {3, 4, 5}, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        ExpectNear(AxisRotationMat4(c.axis, c.degrees) * c.in, c.out);    // column layout
        // The two builders differ in the unit of the angle, so the same turn is given once in
        // degrees and once in radians.
        ExpectNear(AxisRotationMat4Rad(c.axis, c.degrees * kPi / 180) * c.in, c.out);
    }
    ExpectNear(RotationMat3(kPi) * vec3(1, 0, 0), vec3(-1, 0, 0));
    // A negative angle turns the other way in the column product, from +x to -y.
    ExpectNear(RotationMat3(-kPi / 2) * vec3(1, 0, 0), vec3(0, -1, 0));
    // 2D point forms: column product rotates counter-clockwise in a y-up frame.
    ExpectNear(RotationMat3(kPi / 2) * vec2(2, 0), vec2(0, 2));
    ExpectNear(vec2(2, 0) * RotationMat3(kPi / 2), vec2(0, -2));
}

TEST(Math, Angles) {
    // Angles run from +x through +y in the range from 0 to a full turn, so (0, -1) gives 3/4 of a
    // turn and not minus a quarter. Length doesn't matter, and the zero vector gives 0.
    struct Case { vec2 v; float angle; } cases[] = {
        {{1, 0}, 0}, {{0, 1}, kPi / 2}, {{-1, 0}, kPi}, {{0, -1}, 3 * kPi / 2},
        {{1, 1}, kPi / 4}, {{1, -1}, 7 * kPi / 4}, {{5, 0}, 0}, {{0, 0}, 0},
        // Nearly parallel to the axis: rounding must not give NaN.
        {{1.0000001f, 1e-8f}, 0},
    };
    for (const Case& c : cases) {
        float a = VectorAngle(c.v);
        EXPECT_NEAR(a, c.angle, 1e-5f) << c.v.x << "," << c.v.y;
        EXPECT_FALSE(std::isnan(a));
    }
    EXPECT_NEAR(AngleBetween(vec2(1, 0), vec2(0, 1)), kPi / 2, kEps);
    // The order of arguments counts: the angle goes from the first vector to the second, so
    // swapping them turns a quarter into three quarters.
    EXPECT_NEAR(AngleBetween(vec2(0, 1), vec2(1, 0)), 3 * kPi / 2, kEps);
    EXPECT_EQ(AngleBetween(vec2(2, 3), vec2(2, 3)), 0);
    EXPECT_NEAR(AngleBetween(vec2(0, 0), vec2(0, 3)), kPi / 2, kEps);    // zero means +x
    EXPECT_FALSE(std::isnan(AngleBetween(vec2(3, 3), vec2(3.0000002f, 3))));
    // This one measures the first vector starting from the second, the reverse of AngleBetween:
    // from +y on to +x is three quarters of a turn.
    EXPECT_NEAR(AngleToAxis(vec2(1, 0), vec2(0, 1)), 3 * kPi / 2, kEps);
    EXPECT_NEAR(AngleToAxis(vec2(0, 2), vec2(0, 1)), 0, kEps);

    // The result is b - a taken the short way round: 3/4 of a turn minus 0 becomes minus a
    // quarter. Exactly half a turn stays positive.
    struct Diff { float a, b, d; } diffs[] = {
        {0, 3 * kPi / 2, -kPi / 2}, {3 * kPi / 2, 0, kPi / 2}, {0.5f, 1.5f, 1}, {0, kPi, kPi}};
    for (const Diff& c : diffs) EXPECT_NEAR(AngleDifference(c.a, c.b), c.d, kEps) << c.a << " " << c.b;
}

TEST(Math, DistancesAndCircles) {
    EXPECT_FLOAT_EQ(Distance(vec2(1, 1), vec2(4, 5)), 5);
    EXPECT_FLOAT_EQ(Length(vec2(-3, 4)), 5);
    // (x, y) becomes (y, -x), and the dot product 1*2 + 2*(-1) = 0 confirms the right angle.
    EXPECT_TRUE(Perpendicular(vec2(1, 2)) == vec2(2, -1));
    // The limits differ: circles need a distance below the sum of their radii, here 2 against 1+1,
    // while WithinDistance accepts a distance equal to its limit.
    EXPECT_FALSE(CirclesOverlap(vec2(0, 0), 1, vec2(2, 0), 1));    // touching
    EXPECT_TRUE(CirclesOverlap(vec2(0, 0), 1, vec2(1.9f, 0), 1));
    EXPECT_TRUE(WithinDistance(vec2(0, 0), vec2(3, 4), 5));         // exactly at the radius
    EXPECT_FALSE(WithinDistance(vec2(0, 0), vec2(3, 4), 4.99f));
    // 2.25 becomes 2 and -2.25 becomes -2, so the fraction isn't rounded down to -3. A product too
    // large for an int ends at the largest int.
    EXPECT_EQ(DotToInt(vec2(1.5f, 0), vec2(1.5f, 0)), 2);
    EXPECT_EQ(DotToInt(vec2(-1.5f, 0), vec2(1.5f, 0)), -2);
    EXPECT_EQ(DotToInt(vec2(1e30f, 0), vec2(1e30f, 0)), 2147483647);
}

TEST(Math, IntersectSegments) {
    vec2 a1(0, 0), a2(2, 0);
    // The fixed segment runs from (0, 0) to (2, 0). A miss still writes the point where the
    // extended lines meet, (3, 0), so the result code must be checked before the point is used.
    // Collinear doesn't mean overlapping: (3, 0) to (4, 0) lies beyond the end.
    struct Case { vec2 b1, b2; int result; bool writesOut; vec2 out; } cases[] = {
        {{1, -1}, {1, 1}, SEGMENTS_CROSS, true, {1, 0}},
        {{2, -1}, {2, 1}, SEGMENTS_TOUCH, true, {2, 0}},
        {{3, -1}, {3, 1}, SEGMENTS_MISS, true, {3, 0}},
        {{0, 1}, {2, 1}, SEGMENTS_PARALLEL, false, {}},
        {{3, 0}, {4, 0}, SEGMENTS_COLLINEAR, false, {}},
        {{1, 0}, {1, 5}, SEGMENTS_TOUCH, true, {1, 0}},    // the end of the other segment
    };
    for (const Case& c : cases) {
        // No case expects (-9, -9) as a meeting point, so finding it afterwards shows that nothing
        // was written.
        vec2 out(-9, -9);
        EXPECT_EQ(IntersectSegments(a1, a2, c.b1, c.b2, &out), c.result) << c.b1.x << "," << c.b1.y;
        if (c.writesOut) ExpectNear(out, c.out);
        else EXPECT_TRUE(out == vec2(-9, -9));
    }
}

TEST(Math, PrintingIgnoresTheProcessLocale) {
    std::string text;
    bool changed = false;
    {
        CommaLocale comma;
        // Read inside the block, because comma is destroyed at its end.
        changed = comma.active();
        text = CaptureStream([](FILE* f) {
            vec3(1.5f, -2, 0.25f).print(f, "v");
            vec4(1, 2, 3, 4).print(f, "w");
            mat3().print(f, "m");
        });
    }
    EXPECT_EQ(text,
              "v: <1.500000, -2.000000, 0.250000>\n"
              "w: <1.000000, 2.000000, 3.000000, 4.000000>\n"
              "m:\n"
              "   1.000000  0.000000  0.000000  \n"
              "   0.000000  1.000000  0.000000  \n"
              "   0.000000  0.000000  1.000000  \n");
    // If the locale did not change, the comparison above says nothing about decimal commas, so the
    // log notes it while the test still passes.
    if (!changed) GTEST_LOG_(INFO) << "no other locale installed; printed in the C locale only";
}
