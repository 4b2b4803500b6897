// The colours of the program's scene as they show in a screenshot.
//
// Lines are thin and multisampled, so their pixels are blends of the line colour with what lies
// behind. Classify by hue instead of by value: the satellites' colour, fromHsb(170, 100, 150)
// = (91, 91, 150), and its blends are blue-grey (b well above r = g); the chain and ring colour,
// fromHsb(0, 100, 255) = (255, 154, 154), and its blends are pink (r well above g = b). Nothing
// else in the scene (grey wireframe and labels, near-white background) is either.
#pragma once

#include "AppHarness.h"

#include <cstdlib>

inline bool satelliteHue(const AppHarness::Rgb& p) { return p.b - p.r >= 20 && std::abs(p.r - p.g) <= 10; }
inline bool chainHue(const AppHarness::Rgb& p) { return p.r - p.g >= 30 && std::abs(p.g - p.b) <= 12; }
