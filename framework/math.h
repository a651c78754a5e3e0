#pragma once
// Single-precision vectors and matrices for positions, sizes and transforms.
// Matrices are stored row by row. The scene graph multiplies row vectors on
// the left (p' = p * M, translation in the last row, A * B applies A first);
// both product orders exist, and builders marked "column layout" below are
// meant for M * v.
// Misuse (a bad index, a singular inverse) is reported on standard output
// as "VERROR ..." and never reaches memory outside the value.

#include <cstdio>
#include <type_traits>

struct vec3;
struct vec4;

// Prints the "VERROR" line for a bad index and returns the nearest valid one.
int MathIndexError(const char* text, int index, int last);

struct vec2 {
    float x = 0, y = 0;

    vec2() = default;
    vec2(float x_, float y_) : x(x_), y(y_) {}
    explicit vec2(const vec3& v);    // (x / z, y / z)
    vec2(const vec3& v, int dropAxis);
    void set(float x_, float y_) { x = x_; y = y_; }

    float& operator[](int i) {
        if (i < 0 || i > 1) i = MathIndexError("vec2 [] operator: illegal access", i, 1);
        return i == 0 ? x : y;
    }
    float operator[](int i) const { return const_cast<vec2&>(*this)[i]; }

    float squaredLength() const { return x * x + y * y; }
    float length() const;
    vec2& normalize();    // the zero vector stays zero
    void applyToComponents(float (*f)(float)) { x = f(x); y = f(y); }
};

struct vec3 {
    float x = 0, y = 0, z = 0;

    vec3() = default;
    vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit vec3(const vec2& v) : x(v.x), y(v.y), z(1) {}
    vec3(const vec2& v, float z_) : x(v.x), y(v.y), z(z_) {}
    explicit vec3(const vec4& v);    // (x / w, y / w, z / w)
    vec3(const vec4& v, int dropAxis);
    void set(float x_, float y_, float z_) { x = x_; y = y_; z = z_; }

    float& operator[](int i) {
        if (i < 0 || i > 2) i = MathIndexError("vec3 [] operator: illegal access", i, 2);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    float operator[](int i) const { return const_cast<vec3&>(*this)[i]; }

    float squaredLength() const { return x * x + y * y + z * z; }
    float length() const;
    vec3& normalize();
    void applyToComponents(float (*f)(float)) { x = f(x); y = f(y); z = f(z); }
    void divideByLast();    // a zero last component leaves the others as they are
    void print(FILE* stream, const char* title) const;
};

struct vec4 {
    float x = 0, y = 0, z = 0, w = 1;

    vec4() = default;
    vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit vec4(const vec3& v) : x(v.x), y(v.y), z(v.z), w(1) {}
    vec4(const vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    void set(float x_, float y_, float z_, float w_) { x = x_; y = y_; z = z_; w = w_; }

    float& operator[](int i) {
        if (i < 0 || i > 3) i = MathIndexError("vec4 [] operator: illegal access", i, 3);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    float operator[](int i) const { return const_cast<vec4&>(*this)[i]; }

    float squaredLength() const { return x * x + y * y + z * z + w * w; }
    float length() const;
    vec4& normalize();
    void applyToComponents(float (*f)(float)) { x = f(x); y = f(y); z = f(z); w = f(w); }
    void divideByLast();
    void print(FILE* stream, const char* title) const;
};

struct mat3 {
    vec3 row[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    mat3() = default;
    mat3(const vec3& r0, const vec3& r1, const vec3& r2) : row{r0, r1, r2} {}

    vec3& operator[](int i) {
        if (i < 0 || i > 2) i = MathIndexError("mat3 [] operator: illegal access", i, 2);
        return row[i];
    }
    const vec3& operator[](int i) const { return const_cast<mat3&>(*this)[i]; }

    mat3 transpose() const;
    mat3 inverse() const;    // a singular matrix is reported; the result is then not finite
    void applyToComponents(float (*f)(float));
    void print(FILE* stream, const char* title) const;
};

struct mat4 {
    vec4 row[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    mat4() = default;
    mat4(const vec4& r0, const vec4& r1, const vec4& r2, const vec4& r3) : row{r0, r1, r2, r3} {}
    // Row-major: the first four values are row 0.
    mat4(float a00, float a01, float a02, float a03, float a10, float a11, float a12, float a13,
         float a20, float a21, float a22, float a23, float a30, float a31, float a32, float a33)
        : row{{a00, a01, a02, a03}, {a10, a11, a12, a13}, {a20, a21, a22, a23}, {a30, a31, a32, a33}} {}

    vec4& operator[](int i) {
        if (i < 0 || i > 3) i = MathIndexError("mat4 [] operator: illegal access", i, 3);
        return row[i];
    }
    const vec4& operator[](int i) const { return const_cast<mat4&>(*this)[i]; }

    void swapRows(int i, int j);
    void swapColumns(int i, int j);
    mat4 transpose() const;
    mat4 inverse() const;    // reported like mat3's
    // False, with nothing reported and out untouched, for a singular matrix.
    bool tryInverse(mat4* out) const;
    void applyToComponents(float (*f)(float));
    void print(FILE* stream, const char* title) const;
};

// Component-wise arithmetic. Division multiplies by the reciprocal.
inline vec2 operator+(const vec2& a, const vec2& b) { return {a.x + b.x, a.y + b.y}; }
inline vec2 operator-(const vec2& a, const vec2& b) { return {a.x - b.x, a.y - b.y}; }
inline vec2 operator-(const vec2& a) { return {-a.x, -a.y}; }
inline vec2 operator*(const vec2& a, float s) { return {a.x * s, a.y * s}; }
inline vec3 operator+(const vec3& a, const vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec3 operator-(const vec3& a, const vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec3 operator-(const vec3& a) { return {-a.x, -a.y, -a.z}; }
inline vec3 operator*(const vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline vec4 operator+(const vec4& a, const vec4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline vec4 operator-(const vec4& a, const vec4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline vec4 operator-(const vec4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
inline vec4 operator*(const vec4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
mat3 operator+(const mat3& a, const mat3& b);
mat3 operator-(const mat3& a, const mat3& b);
mat3 operator-(const mat3& a);
mat3 operator*(const mat3& a, float s);
mat4 operator+(const mat4& a, const mat4& b);
mat4 operator-(const mat4& a, const mat4& b);
mat4 operator-(const mat4& a);
mat4 operator*(const mat4& a, float s);

// The shared forms below apply to the five math types only.
template <class T> struct IsMathType : std::false_type {};
template <> struct IsMathType<vec2> : std::true_type {};
template <> struct IsMathType<vec3> : std::true_type {};
template <> struct IsMathType<vec4> : std::true_type {};
template <> struct IsMathType<mat3> : std::true_type {};
template <> struct IsMathType<mat4> : std::true_type {};
template <class T, class R = T> using IfMath = std::enable_if_t<IsMathType<T>::value, R>;

template <class T> IfMath<T> operator*(float s, const T& a) { return a * s; }
template <class T> IfMath<T> operator/(const T& a, float s) { return a * (1.0f / s); }
template <class T> IfMath<T, T&> operator+=(T& a, const T& b) { return a = a + b; }
template <class T> IfMath<T, T&> operator-=(T& a, const T& b) { return a = a - b; }
template <class T> IfMath<T, T&> operator*=(T& a, float s) { return a = a * s; }
template <class T> IfMath<T, T&> operator/=(T& a, float s) { return a = a * (1.0f / s); }

// Dot products and crosses.
inline float operator*(const vec2& a, const vec2& b) { return a.x * b.x + a.y * b.y; }
inline float operator*(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float operator*(const vec4& a, const vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float operator^(const vec2& a, const vec2& b) { return a.x * b.y - b.x * a.y; }
inline vec3 operator^(const vec3& a, const vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Exact comparison, 1 or 0.
int operator==(const vec2& a, const vec2& b);
int operator==(const vec3& a, const vec3& b);
int operator==(const vec4& a, const vec4& b);
int operator==(const mat3& a, const mat3& b);
int operator==(const mat4& a, const mat4& b);
template <class T> IfMath<T, int> operator!=(const T& a, const T& b) { return !(a == b); }

// Per component; on equality Min and Max take the second argument's value.
vec2 MulComponents(const vec2& a, const vec2& b);
vec3 MulComponents(const vec3& a, const vec3& b);
vec4 MulComponents(const vec4& a, const vec4& b);
vec2 MinComponents(const vec2& a, const vec2& b);
vec3 MinComponents(const vec3& a, const vec3& b);
vec4 MinComponents(const vec4& a, const vec4& b);
vec2 MaxComponents(const vec2& a, const vec2& b);
vec3 MaxComponents(const vec3& a, const vec3& b);
vec4 MaxComponents(const vec4& a, const vec4& b);

inline void Swap(vec2& a, vec2& b) { vec2 t = a; a = b; b = t; }
inline void Swap(vec3& a, vec3& b) { vec3 t = a; a = b; b = t; }
inline void Swap(vec4& a, vec4& b) { vec4 t = a; a = b; b = t; }
inline void Swap(mat3& a, mat3& b) { mat3 t = a; a = b; b = t; }
inline void Swap(mat4& a, mat4& b) { mat4 t = a; a = b; b = t; }

// Matrix products. M * v treats v as a column, v * M as a row. The vec2 and
// vec3 forms with a larger matrix add a homogeneous 1 and divide by it after
// (a zero last component is not divided by, so points stay finite).
mat3 operator*(const mat3& a, const mat3& b);
mat4 operator*(const mat4& a, const mat4& b);
vec3 operator*(const mat3& m, const vec3& v);
vec3 operator*(const vec3& v, const mat3& m);
vec4 operator*(const mat4& m, const vec4& v);
vec4 operator*(const vec4& v, const mat4& m);
vec2 operator*(const mat3& m, const vec2& v);
vec2 operator*(const vec2& v, const mat3& m);
vec3 operator*(const mat4& m, const vec3& v);
vec3 operator*(const vec3& v, const mat4& m);

// Builders.
mat3 IdentityMat3();
mat4 IdentityMat4();
mat3 RotationMat3(float radians);          // counter-clockwise for M * v in a y-up frame
mat3 TranslationMat3(const vec2& t);       // row layout: offset in the last row
mat4 TranslationMat4(const vec3& t);       // column layout: offset in the last column
mat3 ScalingMat3(const vec2& s);
mat4 ScalingMat4(const vec3& s);
mat4 AxisRotationMat4(const vec3& axis, float degrees);    // column layout
mat4 AxisRotationMat4Rad(const vec3& axis, float radians); // column layout
mat4 PerspectiveMat4(float d);                             // column layout

// Plane geometry. Angles are radians in [0, 2 pi), growing from +x toward +y.
float Distance(const vec2& a, const vec2& b);
float Length(const vec2& v);
float VectorAngle(const vec2& v);
float AngleBetween(const vec2& a, const vec2& b);
float AngleToAxis(const vec2& v, const vec2& axis);
float AngleDifference(float a, float b);    // b - a brought into [-pi, pi]
inline float AbsDiff(float a, float b) { return a > b ? a - b : b - a; }
vec2 Perpendicular(const vec2& v);
bool CirclesOverlap(const vec2& c1, float r1, const vec2& c2, float r2);    // touching is not overlapping
bool WithinDistance(const vec2& a, const vec2& b, float r);                 // inclusive
int DotToInt(const vec2& a, const vec2& b);

// Results of IntersectSegments.
enum {
    SEGMENTS_CROSS = 0,        // inside both segments
    SEGMENTS_TOUCH = 1,        // at an end point of one
    SEGMENTS_PARALLEL = 2,
    SEGMENTS_COLLINEAR = 3,
    SEGMENTS_MISS = 4          // the lines cross outside a segment
};
// out receives the crossing of the two lines except for parallel and
// collinear segments, where it is left alone.
int IntersectSegments(const vec2& a1, const vec2& a2, const vec2& b1, const vec2& b2, vec2* out);
