// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "render/sprite_run.h"

#include <cstdint>
#include <string>

// The file a cameo (render/cameo_picture.h) is written to.
enum class CameoFormat {
    png, // as picture_png writes the run's pictures: RGB, RGBA or 8-bit palette indices
    shp, // one SHP frame of palette indices on a canvas of the cameo's size; needs an indexed run
};

// The bytes of the file of `fitted`'s picture of `frame` (facing 0). Throws std::invalid_argument
// for an SHP of a run that is not indexed.
std::string cameo_file_bytes(const RunPictures& fitted, std::uint32_t frame, CameoFormat format);
