/*
 * Does the arithmetic, inversion and building of small float vectors and matrices, and answers
 * angle, distance and intersection questions in the plane. Mixed-size products widen a point with
 * a last component of 1, multiply, and narrow it again through the converting constructors, which
 * divide by the last component. Products and inverses are built in fresh values, so an operand may
 * also be the destination. The builders do not share one layout, so the side on which the vector
 * stands must fit the matrix chosen.
 */
#include "framework/math.h"

#include "framework/utils.h"

#include <climits>
#include <cmath>
#include <string>

namespace {

const float kPi = 3.1415927f;
const float kTwoPi = 6.2831855f;

void MathError(const char* text) { std::printf("VERROR %s\n", text); }

// acos of a cosine that rounding may have pushed just outside [-1, 1].
float SafeAcos(float c) { return std::acos(c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c)); }

// The value the last component divides by; 0 would give no usable point,
// so the other components are then kept as they are.
float Divisor(float last) { return last == 0.0f ? 1.0f : last; }

void PrintComponents(FILE* stream, const char* title, const float* c, int n) {
    std::string line = std::string(title) + ": <";
    for (int i = 0; i < n; ++i) {
        if (i > 0) line += ", ";
        line += FormatFixed(c[i], 6);
    }
    line += ">\n";
    std::fputs(line.c_str(), stream);
}

template <class M, int N>
void PrintMatrix(FILE* stream, const char* title, const M& m) {
    std::string text = std::string(title) + ":\n";
    for (int i = 0; i < N; ++i) {
        text += "   ";
        for (int j = 0; j < N; ++j) text += FormatFixed(m[i][j], 6) + "  ";
        text += "\n";
    }
    std::fputs(text.c_str(), stream);
}

// Gauss-Jordan elimination with partial pivoting; ties keep the earlier row.
// With ok given, a singular matrix is not reported: *ok becomes false.
template <class M, int N>
M Invert(const M& m, const char* singularText, bool* ok = nullptr) {
    M a = m;
    // b starts as the identity, the default of both matrix types, and gets the same row operations
    // as a. Once a has become the identity, b holds the inverse: a diagonal of 2, 4, 1 ends as
    // 0.5, 0.25, 1.
    M b;
    for (int c = 0; c < N; ++c) {
        // Only row c and those below may supply the pivot, because the rows above already hold the
        // pivots of earlier columns. Taking the largest absolute value keeps rounding errors
        // small.
        int best = c;
        for (int r = c + 1; r < N; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[best][c])) best = r;
        Swap(a[best], a[c]);
        Swap(b[best], b[c]);
        // If even the largest candidate is 0, the rest of the column is 0 and no inverse exists.
        // Without ok the loop goes on and divides by that 0.
        if (a[c][c] == 0.0f) {
            if (ok) {
                *ok = false;
                return M();
            }
            MathError(singularText);
        }
        // A copy is needed: the loop over a turns a[c][c] itself into 1, and the later columns
        // must still be divided by the old value.
        float pivot = a[c][c];
        for (int j = 0; j < N; ++j) b[c][j] /= pivot;
        for (int j = 0; j < N; ++j) a[c][j] /= pivot;
        for (int r = 0; r < N; ++r) {
            if (r == c) continue;
            // Subtracting f times row c clears column c in row r, as a[c][c] is now 1. f is a copy
            // because a[r][c] changes at j == c.
            float f = a[r][c];
            for (int j = 0; j < N; ++j) b[r][j] -= f * b[c][j];
            for (int j = 0; j < N; ++j) a[r][j] -= f * a[c][j];
        }
    }
    return b;
}

}  // namespace

// Expects an index already found to be out of range: -1 gives 0, and 7 with last 3 gives 3. A
// valid index would come back as last too.
int MathIndexError(const char* text, int index, int last) {
    MathError(text);
    return index < 0 ? 0 : last;
}

// --- vectors -------------------------------------------------------------

vec2::vec2(const vec3& v) : x(v.x / Divisor(v.z)), y(v.y / Divisor(v.z)) {}

// Copies two components without any division; a dropAxis other than 0 or 1 drops z.
vec2::vec2(const vec3& v, int dropAxis) {
    if (dropAxis == 0) set(v.y, v.z);
    else if (dropAxis == 1) set(v.x, v.z);
    else set(v.x, v.y);
}

vec3::vec3(const vec4& v) {
    float d = Divisor(v.w);
    set(v.x / d, v.y / d, v.z / d);
}

// No division here either, even when w is the component dropped (any dropAxis other than 0, 1 or
// 2).
vec3::vec3(const vec4& v, int dropAxis) {
    if (dropAxis == 0) set(v.y, v.z, v.w);
    else if (dropAxis == 1) set(v.x, v.z, v.w);
    else if (dropAxis == 2) set(v.x, v.y, v.w);
    else set(v.x, v.y, v.z);
}

float vec2::length() const { return std::sqrt(squaredLength()); }
float vec3::length() const { return std::sqrt(squaredLength()); }
float vec4::length() const { return std::sqrt(squaredLength()); }

// The test for 0 also catches vectors so small that their squares underflow to 0; they stay
// unchanged.
vec2& vec2::normalize() {
    float l = length();
    if (l != 0.0f) *this /= l;
    return *this;
}
vec3& vec3::normalize() {
    float l = length();
    if (l != 0.0f) *this /= l;
    return *this;
}
// w counts toward the length: (3, 0, 0, 4) has length 5 and becomes (0.6, 0, 0, 0.8).
vec4& vec4::normalize() {
    float l = length();
    if (l != 0.0f) *this /= l;
    return *this;
}

// The divisor is read before z is overwritten. z ends as 1 even if it was 0: (4, 6, 2) gives (2,
// 3, 1), and (4, 6, 0) gives (4, 6, 1).
void vec3::divideByLast() {
    float d = Divisor(z);
    x /= d;
    y /= d;
    z = 1;
}

void vec4::divideByLast() {
    float d = Divisor(w);
    x /= d;
    y /= d;
    z /= d;
    w = 1;
}

void vec3::print(FILE* stream, const char* title) const {
    float c[] = {x, y, z};
    PrintComponents(stream, title, c, 3);
}

void vec4::print(FILE* stream, const char* title) const {
    float c[] = {x, y, z, w};
    PrintComponents(stream, title, c, 4);
}

// There is no tolerance: 0 equals -0, and a vector with a NaN component is not equal even to
// itself.
int operator==(const vec2& a, const vec2& b) { return a.x == b.x && a.y == b.y; }
int operator==(const vec3& a, const vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
int operator==(const vec4& a, const vec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

namespace {
// A NaN on either side makes the comparison false, so b is returned; Max behaves the same way.
float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }
}  // namespace

vec2 MulComponents(const vec2& a, const vec2& b) { return {a.x * b.x, a.y * b.y}; }
vec3 MulComponents(const vec3& a, const vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
vec4 MulComponents(const vec4& a, const vec4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
vec2 MinComponents(const vec2& a, const vec2& b) { return {Min(a.x, b.x), Min(a.y, b.y)}; }
vec3 MinComponents(const vec3& a, const vec3& b) { return {Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z)}; }
vec4 MinComponents(const vec4& a, const vec4& b) {
    return {Min(a.x, b.x), Min(a.y, b.y), Min(a.z, b.z), Min(a.w, b.w)};
}
vec2 MaxComponents(const vec2& a, const vec2& b) { return {Max(a.x, b.x), Max(a.y, b.y)}; }
vec3 MaxComponents(const vec3& a, const vec3& b) { return {Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z)}; }
vec4 MaxComponents(const vec4& a, const vec4& b) {
    return {Max(a.x, b.x), Max(a.y, b.y), Max(a.z, b.z), Max(a.w, b.w)};
}

// --- matrices ------------------------------------------------------------

mat3 operator+(const mat3& a, const mat3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
mat3 operator-(const mat3& a, const mat3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
mat3 operator-(const mat3& a) { return {-a[0], -a[1], -a[2]}; }
mat3 operator*(const mat3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
mat4 operator+(const mat4& a, const mat4& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]}; }
mat4 operator-(const mat4& a, const mat4& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]}; }
mat4 operator-(const mat4& a) { return {-a[0], -a[1], -a[2], -a[3]}; }
mat4 operator*(const mat4& a, float s) { return {a[0] * s, a[1] * s, a[2] * s, a[3] * s}; }

int operator==(const mat3& a, const mat3& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
int operator==(const mat4& a, const mat4& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

mat3 mat3::transpose() const {
    mat3 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = row[j][i];
    return t;
}

mat4 mat4::transpose() const {
    mat4 t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) t[i][j] = row[j][i];
    return t;
}

mat3 mat3::inverse() const { return Invert<mat3, 3>(*this, "mat3::inverse: singular matrix; can't invert\n"); }
mat4 mat4::inverse() const { return Invert<mat4, 4>(*this, "mat4::inverse: singular matrix; can't invert\n"); }

bool mat4::tryInverse(mat4* out) const {
    bool ok = true;
    // The result goes to a local first, so out keeps its value on failure and may point to this
    // very matrix. The null text is not used, because ok is given.
    const mat4 inverted = Invert<mat4, 4>(*this, nullptr, &ok);
    if (ok) *out = inverted;
    return ok;
}

void mat3::applyToComponents(float (*f)(float)) {
    for (vec3& r : row) r.applyToComponents(f);
}
void mat4::applyToComponents(float (*f)(float)) {
    for (vec4& r : row) r.applyToComponents(f);
}

void mat3::print(FILE* stream, const char* title) const { PrintMatrix<mat3, 3>(stream, title, *this); }
void mat4::print(FILE* stream, const char* title) const { PrintMatrix<mat4, 4>(stream, title, *this); }

void mat4::swapRows(int i, int j) { Swap((*this)[i], (*this)[j]); }

// Each row looks up both components twice, so one bad index is clamped and reported eight times in
// all.
void mat4::swapColumns(int i, int j) {
    for (vec4& r : row) {
        float t = r[i];
        r[i] = r[j];
        r[j] = t;
    }
}

// Entry (i, j) is row i of a times column j of b. With row vectors a therefore acts first, with
// column vectors b does.
mat3 operator*(const mat3& a, const mat3& b) {
    mat3 p;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) p[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return p;
}

mat4 operator*(const mat4& a, const mat4& b) {
    mat4 p;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            p[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    return p;
}

vec3 operator*(const mat3& m, const vec3& v) { return {m[0] * v, m[1] * v, m[2] * v}; }
vec4 operator*(const mat4& m, const vec4& v) { return {m[0] * v, m[1] * v, m[2] * v, m[3] * v}; }

// Multiplies v with the columns of m, which amounts to m.transpose() * v.
vec3 operator*(const vec3& v, const mat3& m) {
    return {v.x * m[0].x + v.y * m[1].x + v.z * m[2].x, v.x * m[0].y + v.y * m[1].y + v.z * m[2].y,
            v.x * m[0].z + v.y * m[1].z + v.z * m[2].z};
}

vec4 operator*(const vec4& v, const mat4& m) {
    vec4 r;
    for (int j = 0; j < 4; ++j) r[j] = v.x * m[0][j] + v.y * m[1][j] + v.z * m[2][j] + v.w * m[3][j];
    return r;
}

vec2 operator*(const mat3& m, const vec2& v) { return vec2(m * vec3(v)); }
vec2 operator*(const vec2& v, const mat3& m) { return vec2(vec3(v) * m); }
vec3 operator*(const mat4& m, const vec3& v) { return vec3(m * vec4(v)); }
vec3 operator*(const vec3& v, const mat4& m) { return vec3(vec4(v) * m); }

// --- builders ------------------------------------------------------------

mat3 IdentityMat3() { return mat3(); }
mat4 IdentityMat4() { return mat4(); }

// At a quarter turn c is 0 and s is 1: M * (1, 0) gives (0, 1), while (1, 0) * M gives (0, -1),
// the opposite direction.
mat3 RotationMat3(float a) {
    float c = std::cos(a), s = std::sin(a);
    return {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
}

// Meant for v * M: (2, 3) with t = (10, 20) gives (12, 23). In M * v the offset would enter the
// last component instead, here 2*10 + 3*20 + 1 = 81, and the point would be divided by it.
mat3 TranslationMat3(const vec2& t) { return {{1, 0, 0}, {0, 1, 0}, {t.x, t.y, 1}}; }

// Unlike TranslationMat3 this is meant for M * v; v * M needs the transpose.
mat4 TranslationMat4(const vec3& t) { return {{1, 0, 0, t.x}, {0, 1, 0, t.y}, {0, 0, 1, t.z}, {0, 0, 0, 1}}; }

// A diagonal matrix is its own transpose, so scaling works in both product orders.
mat3 ScalingMat3(const vec2& s) { return {{s.x, 0, 0}, {0, s.y, 0}, {0, 0, 1}}; }

mat4 ScalingMat4(const vec3& s) { return {{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}}; }

// Rodrigues' rotation formula written out. It needs a unit axis, hence the normalized copy. Axis
// (0, 0, 1) with a quarter turn has c = 0, s = 1, t = 1, so M * (1, 0, 0) gives (0, 1, 0). A zero
// axis stays zero and leaves just c on the first three diagonal places.
mat4 AxisRotationMat4Rad(const vec3& axis, float radians) {
    vec3 n = axis;
    n.normalize();
    float c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    float x = n.x, y = n.y, z = n.z;
    return {{t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0},
            {t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0},
            {t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0},
            {0, 0, 0, 1}};
}

mat4 AxisRotationMat4(const vec3& axis, float degrees) {
    float radians = float(double(degrees * kPi) / 180.0);
    return AxisRotationMat4Rad(axis, radians);
}

// M * v sets w to z / d, and the division by w then projects onto the plane z = d: with d = 5, (2,
// 4, 10) gets w = 2 and becomes (1, 2, 5). d must not be 0.
mat4 PerspectiveMat4(float d) { return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1 / d, 0}}; }

// --- plane geometry ------------------------------------------------------

float Distance(const vec2& a, const vec2& b) { return (b - a).length(); }
float Length(const vec2& v) { return v.length(); }

// (0, 1) gives pi/2 and (0, -1) gives 3 pi/2; the zero vector gives 0.
float VectorAngle(const vec2& v) { return AngleToAxis(v, vec2(1, 0)); }

// Measures the turn from a to b, with a zero vector standing for +x. acos alone covers only [0,
// pi]; a negative cross product means b lies on the other side, so (1, 0) to (0, 1) is pi/2 and
// the reverse is 3 pi/2.
float AngleBetween(const vec2& a, const vec2& b) {
    vec2 u = a.squaredLength() == 0 ? vec2(1, 0) : a;
    vec2 w = b.squaredLength() == 0 ? vec2(1, 0) : b;
    if (u == w) return 0;
    float angle = SafeAcos(u * w / (u.length() * w.length()));
    return (u ^ w) < 0 ? kTwoPi - angle : angle;
}

// Divides by the length of v only, so axis must have length 1. The turn runs from axis to v, which
// is why the sign test is the reverse of the one in AngleBetween.
float AngleToAxis(const vec2& v, const vec2& axis) {
    if (v == axis) return 0;
    float l = v.length();
    if (l == 0) return 0;
    float angle = SafeAcos(v * axis / l);
    return (v ^ axis) > 0 ? kTwoPi - angle : angle;
}

// Corrects by a single full turn, which is enough for angles in [0, 2 pi): from 0.1 to 6.2 the raw
// 6.1 becomes about -0.18, and from 6.2 to 0.1 it becomes about 0.18.
float AngleDifference(float a, float b) {
    float d = b - a;
    if (std::fabs(d) > kPi) return d > 0 ? d - kTwoPi : kTwoPi - std::fabs(d);
    return d;
}

// A quarter turn against the direction in which angles grow, with the length kept: (1, 0) gives
// (0, -1).
vec2 Perpendicular(const vec2& v) { return {v.y, -v.x}; }

bool CirclesOverlap(const vec2& c1, float r1, const vec2& c2, float r2) {
    return r1 + r2 > std::fabs(Distance(c1, c2));
}

bool WithinDistance(const vec2& a, const vec2& b, float r) { return r >= std::fabs(Distance(a, b)); }

int DotToInt(const vec2& a, const vec2& b) {
    float d = a * b;
    // Truncation toward zero, saturated so that no value is out of int range.
    if (!(d == d)) return 0;
    // As a float this constant is 2147483648, the first value too large for int, so >= is needed
    // to catch it.
    if (d >= 2147483647.0f) return INT_MAX;
    if (d <= -2147483648.0f) return INT_MIN;
    return int(d);
}

// Solves a1 + t (a2 - a1) = b1 + s (b2 - b1) by Cramer's rule. For (0, 0)-(4, 0) and (1, -1)-(1,
// 3), den is 16 and both numerators are 4, so t = s = 0.25 and the crossing is (1, 0).
int IntersectSegments(const vec2& a1, const vec2& a2, const vec2& b1, const vec2& b2, vec2* out) {
    float den = (a2.y - a1.y) * (b1.x - b2.x) - (b1.y - b2.y) * (a2.x - a1.x);
    float nB = (a2.y - a1.y) * (b1.x - a1.x) - (b1.y - a1.y) * (a2.x - a1.x);
    float nA = (b1.y - a1.y) * (b1.x - b2.x) - (b1.y - b2.y) * (b1.x - a1.x);
    // Must come before the plain den test, which would also match. It says only that the lines
    // coincide: (0, 0)-(1, 0) and (5, 0)-(6, 0) count as collinear without sharing a point.
    if (den == 0 && nA == 0 && nB == 0) return SEGMENTS_COLLINEAR;
    if (den == 0) return SEGMENTS_PARALLEL;
    float t = nA / den;
    float s = nB / den;
    // Written before the range checks, so a miss still delivers where the extended lines meet.
    if (out) *out = a1 + (a2 - a1) * t;
    if (s < 0 || s > 1 || t < 0 || t > 1) return SEGMENTS_MISS;
    // Both parameters are within [0, 1] by now, so equality with 0 or 1 means an end point.
    if (s == 0 || s == 1 || t == 0 || t == 1) return SEGMENTS_TOUCH;
    return SEGMENTS_CROSS;
}
