// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "render/cameo_file.h"

#include "model/shp_file.h"
#include "render/indexed_picture.h"
#include "render/sprite_files.h"

#include <stdexcept>

std::string cameo_file_bytes(const RunPictures& fitted, std::uint32_t frame, CameoFormat format)
{
    const PixelImage picture = fitted.draw(frame, 0);
    if (format == CameoFormat::png) {
        const std::vector<std::uint8_t> png = picture_png(fitted, picture);
        return {png.begin(), png.end()};
    }
    if (!fitted.indexed)
        throw std::invalid_argument("cameo_file_bytes: an SHP holds palette indices, so its run must be indexed");
    ShpFile shp;
    shp.width = static_cast<std::uint16_t>(picture.width());
    shp.height = static_cast<std::uint16_t>(picture.height());
    shp.frames.push_back(shp_frame_from_picture(indices_of(picture), shp.width, shp.height));
    return shp_bytes(shp);
}
