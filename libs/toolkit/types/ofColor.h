// Colours: ofColor holds four 8-bit channels (0..255, default opaque white);
// ofColor_<float> holds four floats on a 0..1 scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

template <typename T>
class ofColor_;

template <>
class ofColor_<unsigned char> {
public:
    unsigned char r = 255, g = 255, b = 255, a = 255;

    ofColor_() = default;
    // Each value is truncated towards zero and cut to its low 8 bits (no clamping: 300 gives 44;
    // NaN gives 0).
    ofColor_(float r, float g, float b, float a = 255) { set(r, g, b, a); }
    ofColor_(float gray, float alpha) { set(gray, gray, gray, alpha); }

    void set(float r, float g, float b, float a = 255) {
        this->r = channel(r);
        this->g = channel(g);
        this->b = channel(b);
        this->a = channel(a);
    }

    // HSB on 0..255 scales; see ofColor.cpp for the exact arithmetic.
    void setHsb(float hue, float saturation, float brightness, float alpha = 255);
    static ofColor_ fromHsb(float hue, float saturation, float brightness, float alpha = 255);

    static float limit() { return 255; }

    unsigned char& operator[](int i) { return i == 1 ? g : i == 2 ? b : i == 3 ? a : r; }
    unsigned char operator[](int i) const { return i == 1 ? g : i == 2 ? b : i == 3 ? a : r; }
    bool operator==(const ofColor_& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ofColor_& c) const { return !(*this == c); }

private:
    // Truncation, then the low 8 bits. Beyond 2^62 in size every float is a whole multiple of
    // 256, so clamping there changes no result but keeps the conversion to an integer defined;
    // NaN has no value and gives 0.
    static unsigned char channel(float v) {
        constexpr float bound = 4611686018427387904.0f;  // 2^62
        if (std::isnan(v)) return 0;
        return (unsigned char)(uint64_t)(int64_t)std::clamp(v, -bound, bound);
    }
};

template <>
class ofColor_<float> {
public:
    float r = 1, g = 1, b = 1, a = 1;

    ofColor_() = default;
    ofColor_(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}

    static float limit() { return 1; }

    bool operator==(const ofColor_& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ofColor_& c) const { return !(*this == c); }
};

using ofColor = ofColor_<unsigned char>;
using ofFloatColor = ofColor_<float>;
