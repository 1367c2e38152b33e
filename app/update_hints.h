// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include <QFlags>

// What changed, carried to every pane by CHVADoc::changed. Bits, except HINT_ALL.
enum UpdateHint : unsigned {
    HINT_ALL = 0,          // a document was created or opened: rebuild everything
    HINT_FRAME = 1,        // CHVADoc::current_frame
    HINT_HOUSE_COLOUR = 2, // the palette's house-colour range
    HINT_SELECTION = 4,    // CHVADoc::selected
    HINT_VISIBILITY = 8,   // CHVADoc::hidden
    HINT_LOOK = 16,        // CHVADoc::look_choice: palette or lighting
    // Beyond the bits every view redraws for: only the section list shows names.
    HINT_SECTION_NAMES = 32, // a section name of CHVADoc::animation, renamed, undone or redone
    HINT_MODEL = 64,         // a section of a part's model: its header or its voxels, edited, undone or redone
    HINT_TURRET = 128,       // CHVADoc::turret_placement: the turret's offset or turn
};
Q_DECLARE_FLAGS(UpdateHints, UpdateHint)
Q_DECLARE_OPERATORS_FOR_FLAGS(UpdateHints)

// The hints every picture of the model is drawn anew for.
inline constexpr UpdateHints picture_hints =
    HINT_FRAME | HINT_HOUSE_COLOUR | HINT_SELECTION | HINT_VISIBILITY | HINT_LOOK | HINT_MODEL | HINT_TURRET;
