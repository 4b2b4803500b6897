/*
 * Converts HSB to 8-bit RGB by splitting the hue circle into six sectors, with black and greys
 * handled first because hue does not matter there. Alpha is stored on every path.
 */
#include "ofColor.h"

#include <algorithm>
#include <cmath>

void ofColor::setHsb(float hue, float saturation, float brightness, float alpha) {
    const float s = std::clamp(saturation, 0.f, 255.f);
    const float v = std::clamp(brightness, 0.f, 255.f);
    if (v == 0) {
        r = g = b = 0;
    } else if (s == 0) {
        r = g = b = (unsigned char)(int)v;
    } else {
        const float h6 = hue * 0.0235294122f;  // the float nearest 6/255
        const float sector = std::floor(h6);
        if (sector >= 0 && sector <= 6) {  // outside the six sectors the channels are left as they are
            const int i = (int)sector;
            const float s1 = s * 0.00392156886f;  // the float nearest 1/255
            const float f = h6 - i;
            // p is the lowest channel, q falls across the sector and t rises. Hue 85 at full
            // saturation and brightness gives sector 2 with f = 0, so p = t = 0 and the result is
            // (0, 255, 0).
            const int p = (int)((1 - s1) * v);
            const int q = (int)((1 - s1 * f) * v);
            const int t = (int)(((f - 1) * s1 + 1) * v);
            const int iv = (int)v;
            int rgb[3];
            switch (i) {
            case 0:
            // Hue 255 lands on sector 6 with f = 0, the same red as hue 0.
            case 6: rgb[0] = iv; rgb[1] = t; rgb[2] = p; break;
            case 1: rgb[0] = q; rgb[1] = iv; rgb[2] = p; break;
            case 2: rgb[0] = p; rgb[1] = iv; rgb[2] = t; break;
            case 3: rgb[0] = p; rgb[1] = q; rgb[2] = iv; break;
            case 4: rgb[0] = t; rgb[1] = p; rgb[2] = iv; break;
            default: rgb[0] = iv; rgb[1] = p; rgb[2] = q; break;
            }
            r = (unsigned char)rgb[0];
            g = (unsigned char)rgb[1];
            b = (unsigned char)rgb[2];
        }
    }
    a = channel(alpha);  // truncated, low 8 bits, as the constructor stores it
}

// Starts from opaque white, which therefore remains, apart from alpha, when setHsb() leaves the
// channels alone.
ofColor ofColor::fromHsb(float hue, float saturation, float brightness, float alpha) {
    ofColor c;
    c.setHsb(hue, saturation, brightness, alpha);
    return c;
}
