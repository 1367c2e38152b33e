// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/latin1_text.h"

#include <string_view>

// What keeps a new section name out of its 16-byte field in the HVA file.
enum class SectionNameProblem {
    none,
    too_long,     // more bytes than the field holds
    contains_nul, // a NUL would end the name early when the file is read back
};

// Checks the bytes of a proposed section name.
SectionNameProblem check_section_name(std::string_view name);

// Why a name is refused, as the end of a sentence ("the name ..."); empty for none.
std::string_view describe(SectionNameProblem problem);

// Why a name typed in UTF-8 cannot be stored, likewise.
std::string_view describe(Latin1Refusal refusal);
