// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/palette_mapping.h"

#include "model/colour_difference.h"

#include <algorithm>
#include <limits>
#include <vector>

std::array<std::uint8_t, 256> map_onto_game_palette(const PaletteMappingRequest& request)
{
    std::array<LabColour, 256> game{};
    for (std::size_t i = 0; i < game.size(); ++i)
        game[i] = lab_of(request.game[i]);

    std::array<std::uint8_t, 256> mapping{};
    const bool house_wanted = request.house.has_value();
    std::vector<std::size_t> house;
    for (std::size_t colour = 1; colour < mapping.size(); ++colour) {
        if (house_wanted && request.house->holds(colour)) {
            house.push_back(colour);
            continue;
        }
        const LabColour wanted = lab_of(request.colours[colour]);
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t target = 1; target < game.size(); ++target) {
            if (request.remap.holds(target))
                continue;
            if (const double difference = ciede2000(wanted, game[target]); difference < nearest) {
                nearest = difference;
                mapping[colour] = static_cast<std::uint8_t>(target);
            }
        }
    }

    // Brightest first, ties in index order; spread from the start of the range to its end.
    std::stable_sort(house.begin(), house.end(), [&](std::size_t a, std::size_t b) {
        return lab_of(request.colours[a]).lightness > lab_of(request.colours[b]).lightness;
    });
    const std::size_t width = std::size_t{request.remap.last} - request.remap.first;
    for (std::size_t rank = 0; rank < house.size(); ++rank) {
        const std::size_t step = house.size() == 1 ? 0 : (rank * width * 2 + (house.size() - 1)) / (2 * (house.size() - 1));
        mapping[house[rank]] = static_cast<std::uint8_t>(request.remap.first + step);
    }
    return mapping;
}
