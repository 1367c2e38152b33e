// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/colour_difference.h"

#include <cmath>
#include <numbers>

namespace {

// IEC 61966-2-1 (sRGB): the transfer curve undone.
double linear_of(std::uint8_t value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE 1976 L*a*b*: the cube root, with its linear part near black.
double lab_curve(double t)
{
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The hue angle in degrees, 0 to 360; 0 for a grey.
double hue_of(double b, double a)
{
    if (a == 0 && b == 0)
        return 0;
    const double h = degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
}

double seventh(double x) { return x * x * x * x * x * x * x; }

} // namespace

LabColour lab_of(Rgb colour)
{
    const double r = linear_of(colour.red);
    const double g = linear_of(colour.green);
    const double b = linear_of(colour.blue);
    // sRGB to CIE XYZ, then relative to the D65 white (0.95047, 1, 1.08883).
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = lab_curve(x);
    const double fy = lab_curve(y);
    const double fz = lab_curve(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Written from the formula as Sharma, Wu and Dalal set it out step by step (2005).
double ciede2000(const LabColour& first, const LabColour& second)
{
    const double pow25_7 = seventh(25.0);
    const double chroma_mean = (std::hypot(first.a, first.b) + std::hypot(second.a, second.b)) / 2;
    const double g = 0.5 * (1 - std::sqrt(seventh(chroma_mean) / (seventh(chroma_mean) + pow25_7)));
    const double a1 = (1 + g) * first.a;
    const double a2 = (1 + g) * second.a;
    const double c1 = std::hypot(a1, first.b);
    const double c2 = std::hypot(a2, second.b);
    const double h1 = hue_of(first.b, a1);
    const double h2 = hue_of(second.b, a2);

    const double delta_l = second.lightness - first.lightness;
    const double delta_c = c2 - c1;
    double delta_h = 0;
    if (c1 * c2 != 0) {
        delta_h = h2 - h1;
        if (delta_h > 180)
            delta_h -= 360;
        else if (delta_h < -180)
            delta_h += 360;
    }
    const double delta_big_h = 2 * std::sqrt(c1 * c2) * std::sin(radians(delta_h / 2));

    const double l_mean = (first.lightness + second.lightness) / 2;
    const double c_mean = (c1 + c2) / 2;
    double h_mean = h1 + h2;
    if (c1 * c2 != 0) {
        if (std::abs(h1 - h2) <= 180)
            h_mean = (h1 + h2) / 2;
        else
            h_mean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(h_mean - 30)) + 0.24 * std::cos(radians(2 * h_mean)) +
                     0.32 * std::cos(radians(3 * h_mean + 6)) - 0.20 * std::cos(radians(4 * h_mean - 63));
    const double delta_theta = 30 * std::exp(-((h_mean - 275) / 25) * ((h_mean - 275) / 25));
    const double r_c = 2 * std::sqrt(seventh(c_mean) / (seventh(c_mean) + pow25_7));
    const double l_offset = (l_mean - 50) * (l_mean - 50);
    const double s_l = 1 + 0.015 * l_offset / std::sqrt(20 + l_offset);
    const double s_c = 1 + 0.045 * c_mean;
    const double s_h = 1 + 0.015 * c_mean * t;
    const double r_t = -std::sin(radians(2 * delta_theta)) * r_c;

    const double l_term = delta_l / s_l;
    const double c_term = delta_c / s_c;
    const double h_term = delta_big_h / s_h;
    return std::sqrt(l_term * l_term + c_term * c_term + h_term * h_term + r_t * c_term * h_term);
}
