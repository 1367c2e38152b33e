// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/palette.h"

// How different two colours look: colours as CIE L*a*b* and the CIEDE2000 difference between
// them (docs/formats.md, "Mapping onto a game palette", says why this formula and names its source).

struct LabColour {
    double lightness = 0; // L*, 0 (black) to 100 (white)
    double a = 0;
    double b = 0;
};

// An 8-bit sRGB colour in L*a*b* under the D65 white of sRGB.
LabColour lab_of(Rgb colour);

// The CIEDE2000 colour difference with the parametric factors kL = kC = kH = 1.
double ciede2000(const LabColour& first, const LabColour& second);
