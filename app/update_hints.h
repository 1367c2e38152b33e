#pragma once

// What changed, passed to every pane with UpdateAllViews. Bits, except HINT_ALL.
inline constexpr int HINT_ALL = 0;          // a document was created or opened: rebuild everything
inline constexpr int HINT_FRAME = 1;        // CHVADoc::current_frame
inline constexpr int HINT_HOUSE_COLOUR = 2; // the palette's house-colour range
inline constexpr int HINT_SELECTION = 4;    // CHVADoc::selected
inline constexpr int HINT_VISIBILITY = 8;   // CHVADoc::hidden
inline constexpr int HINT_LOOK = 16;        // CHVADoc::look_choice: palette or lighting
// Beyond the five bits every view redraws for: only the section list shows names.
inline constexpr int HINT_SECTION_NAMES = 32; // a section name of CHVADoc::animation, renamed, undone or redone
