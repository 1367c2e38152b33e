// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/palette.h"
#include "render/look.h"
#include "render/sprite_run.h"

#include <cstdint>

// The build icon ("cameo") of a unit as the games show it in their sidebar: one picture of a
// frame, fitted into the games' fixed icon size. docs/formats.md says where the sizes come from.

enum class CameoGame { tiberian_sun, red_alert_2 };

// Tiberian Sun's cameos are 64 by 48 pixels, Red Alert 2's 60 by 48.
CanvasSize cameo_size(CameoGame game);

// The index an opaque cameo is filled with: the darkest entry of `palette` (by its luma, 0.299 R +
// 0.587 G + 0.114 B) other than index 0, which SHP files keep transparent; the lowest of equals.
std::uint8_t cameo_background_index(const Palette& palette);

// A run turned to draw the cameo of one frame: facing 0 drawn as a view's picture on a canvas of
// the cameo's size, at the largest zoom at which every square the frame draws fits (Fit's zoom),
// centred, and filled with cameo_background_index of its palette unless the look is transparent.
struct FittedCameo {
    enum class Result {
        fitted,
        cut,           // even the smallest zoom loses pixels at the cameo's edges
        nothing_drawn, // the frame draws no square; the run is left as it was
    };
    Result result = Result::fitted;
    RunPictures run;
};
FittedCameo fit_cameo(RunPictures run, std::uint32_t frame, CanvasSize size);
