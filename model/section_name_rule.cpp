// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/section_name_rule.h"

#include "model/voxel_animation.h"

SectionNameProblem check_section_name(std::string_view name)
{
    if (name.size() > VoxelAnimation::max_name_length)
        return SectionNameProblem::too_long;
    if (name.find('\0') != std::string_view::npos)
        return SectionNameProblem::contains_nul;
    return SectionNameProblem::none;
}

std::string_view describe(SectionNameProblem problem)
{
    switch (problem) {
    case SectionNameProblem::none:
        return {};
    case SectionNameProblem::too_long:
        return "is longer than 16 bytes, the most a section name holds";
    case SectionNameProblem::contains_nul:
        return "contains a NUL byte, which would end it early";
    }
    return {};
}

std::string_view describe(Latin1Refusal refusal)
{
    switch (refusal) {
    case Latin1Refusal::not_utf8:
        return "is not valid UTF-8 text";
    case Latin1Refusal::outside_latin1:
        break;
    }
    return "has a character outside Latin-1, which a section name cannot hold";
}
