// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "resources/command_ids.h"
#include "resources/house_colours.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// Where the commands of resources/command_table.h appear: the main menu, the toolbars, the
// window's accelerators, the views' context menu and the animation browser's toolbar. Each
// list names commands by id; their texts, keys and pictures come from the command table.
namespace resources {

// One entry of a menu or toolbar: a command, a separator, or a submenu with its title and entries.
struct MenuItem {
    int id = 0; // 0 for a separator or a submenu
    std::string_view title{};
    std::span<const MenuItem> items{};

    constexpr MenuItem(int command_id) : id(command_id) {} // implicit, so a list reads as its ids
    constexpr MenuItem(std::string_view submenu_title, std::span<const MenuItem> submenu_items)
        : title(submenu_title), items(submenu_items)
    {
    }

    constexpr bool is_submenu() const { return !title.empty(); }
    constexpr bool is_separator() const { return id == 0 && !is_submenu(); }
};

inline constexpr MenuItem separator{0};

// The command ids of `items` and of their submenus, in order.
std::vector<int> command_ids(std::span<const MenuItem> items);

// The items of the commands `ids`, in order.
template <std::size_t N>
constexpr std::array<MenuItem, N> items_of(const std::array<int, N>& ids)
{
    return [&]<std::size_t... i>(std::index_sequence<i...>) {
        return std::array<MenuItem, N>{MenuItem(ids[i])...};
    }(std::make_index_sequence<N>());
}

// The main menu.

inline constexpr MenuItem file_menu[]{
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_IMPORT, ID_FILE_SAVE, ID_FILE_SAVE_AS, separator,
    ID_FILE_EXPORT_PICTURE, ID_FILE_EXPORT_SPRITES, ID_FILE_EXPORT_VOX, separator,
    ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE2, ID_FILE_MRU_FILE3, ID_FILE_MRU_FILE4, ID_FILE_MRU_FILE5, separator,
    ID_APP_EXIT,
};
inline constexpr MenuItem edit_menu[]{ID_EDIT_UNDO, ID_EDIT_REDO, separator, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
inline constexpr MenuItem toolbars_menu[]{ID_VIEW_TOOLBAR, ID_VIEW_VIEWBAR, ID_VIEW_DIRECTIONBAR, ID_VIEW_EDITBAR,
                                          ID_VIEW_FRAMEBAR};
inline constexpr std::array colours_menu = items_of(house_colour_ids());
inline constexpr MenuItem palette_menu[]{
    ID_PALETTE_MODEL, ID_PALETTE_MRU_FILE1, ID_PALETTE_MRU_FILE2, ID_PALETTE_MRU_FILE3, ID_PALETTE_MRU_FILE4,
    ID_PALETTE_MRU_FILE5, separator, ID_PALETTE_LOAD, separator, ID_PALETTE_PREVIEW,
};
inline constexpr MenuItem light_direction_menu[]{ID_LIGHT_PRESET_DEFAULT, ID_LIGHT_PRESET_TS, ID_LIGHT_PRESET_RA2};
inline constexpr MenuItem view_menu[]{
    ID_VIEW_STATUS_BAR,
    {"&Toolbars", toolbars_menu},
    {"&Colours", colours_menu},
    {"&Palette", palette_menu},
    ID_VIEW_LIGHTING,
    ID_GAME_LIGHTING_LOAD,
    ID_GAME_LIGHTING_OFF,
    {"Light &Direction", light_direction_menu},
    ID_VIEW_NORMALS,
};
// The Frame toolbar's commands, with their keys.
inline constexpr MenuItem frame_menu[]{ID_FRAME_FIRST, ID_FRAME_PREVIOUS, ID_FRAME_NEXT,
                                       ID_FRAME_LAST,  separator,         ID_VIEW_ANIMATION};

// Of these palette items exactly one shows chosen.
inline constexpr int palette_choice_group[]{ID_PALETTE_MODEL,     ID_PALETTE_MRU_FILE1, ID_PALETTE_MRU_FILE2,
                                            ID_PALETTE_MRU_FILE3, ID_PALETTE_MRU_FILE4, ID_PALETTE_MRU_FILE5};
inline constexpr MenuItem unit_menu[]{ID_TURRET_LEFT,   ID_TURRET_RIGHT, ID_TURRET_RESET, separator,
                                      ID_TURRET_OFFSET, separator,       ID_UNIT_OPEN_PARTS};
inline constexpr MenuItem section_menu[]{ID_SECTION_PROPERTIES, separator, ID_NORMALS_RECOMPUTE, ID_NORMALS_TO_TS,
                                         ID_NORMALS_TO_RA2};
inline constexpr MenuItem help_menu[]{ID_APP_ABOUT};
inline constexpr MenuItem main_menu[]{
    {"&File", file_menu},
    {"&Edit", edit_menu},
    {"&View", view_menu},
    {"F&rame", frame_menu},
    {"&Section", section_menu},
    {"&Unit", unit_menu},
    {"&Help", help_menu},
};

// The main window's toolbars.

inline constexpr MenuItem file_buttons[]{
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, separator, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, separator,
    ID_FILE_PRINT, separator, ID_APP_ABOUT,
};
inline constexpr MenuItem view_buttons[]{
    ID_ROTATE_CLOCKWISE, ID_ROTATE_ANTICLOCKWISE, ID_ROTATE_UP, ID_ROTATE_DOWN, ID_ROTATE_LEFT, ID_ROTATE_RIGHT,
    separator, ID_ZOOM_IN, ID_ZOOM_OUT, separator, ID_VIEW_GRID, ID_VIEW_LIGHTING,
    separator, ID_TURRET_LEFT, ID_TURRET_RIGHT, ID_TURRET_RESET,
};
inline constexpr MenuItem direction_buttons[]{ID_VIEW_LEFT,   ID_VIEW_RIGHT, ID_VIEW_TOP,
                                              ID_VIEW_BOTTOM, ID_VIEW_FRONT, ID_VIEW_BACK,
                                              separator,      ID_VIEW_GAME};
inline constexpr MenuItem edit_buttons[]{ID_EDIT_POSITION_CURSOR, ID_EDIT_SELECTION, ID_EDIT_TRANSLATE,
                                         ID_EDIT_ROTATE};
inline constexpr MenuItem frame_buttons[]{ID_FRAME_FIRST, ID_FRAME_PREVIOUS, ID_FRAME_NEXT,
                                          ID_FRAME_LAST,  separator,         ID_VIEW_ANIMATION};

struct Toolbar {
    std::string_view object_name; // what the window's saved layout knows it by
    std::string_view caption;
    int toggle_id;       // the View > Toolbars command that shows and hides it
    int place_in_row;    // along the top row, from the left
    bool shown_at_start; // a hidden bar keeps its place in the row
    std::span<const MenuItem> buttons;
};

// In the order the window makes them, which is also the order its toolbar menu lists them.
inline constexpr Toolbar toolbars[]{
    {"file_toolbar", "File Toolbar", ID_VIEW_TOOLBAR, 0, false, file_buttons},
    {"view_toolbar", "View Toolbar", ID_VIEW_VIEWBAR, 1, true, view_buttons},
    {"direction_toolbar", "Direction Toolbar", ID_VIEW_DIRECTIONBAR, 2, false, direction_buttons},
    {"edit_toolbar", "Edit Toolbar", ID_VIEW_EDITBAR, 4, true, edit_buttons},
    {"frame_toolbar", "Frame Toolbar", ID_VIEW_FRAMEBAR, 3, true, frame_buttons},
};

// Of these edit tools at most one shows pressed.
inline constexpr int edit_tool_group[]{ID_EDIT_POSITION_CURSOR, ID_EDIT_SELECTION, ID_EDIT_TRANSLATE};
// Of the house colours at most one shows ticked: the one the palette holds.
inline constexpr std::array house_colour_group = house_colour_ids();

// The commands whose keys work wherever the keyboard is in the main window.
inline constexpr int accelerators[]{
    ID_FILE_NEW,   ID_FILE_OPEN,   ID_FILE_SAVE,   ID_APP_EXIT,   ID_EDIT_UNDO,  ID_EDIT_REDO,
    ID_EDIT_CUT,   ID_EDIT_COPY,   ID_EDIT_PASTE,  ID_NEXT_PANE,  ID_PREV_PANE,  ID_FRAME_FIRST,
    ID_FRAME_PREVIOUS, ID_FRAME_NEXT, ID_FRAME_LAST, ID_VIEW_FIT, ID_TURRET_LEFT, ID_TURRET_RIGHT,
};

// The context menu of a view.

inline constexpr MenuItem view_from_items[]{ID_VIEW_TOP,  ID_VIEW_BOTTOM, ID_VIEW_FRONT, ID_VIEW_BACK,
                                            ID_VIEW_LEFT, ID_VIEW_RIGHT,  ID_VIEW_GAME};
inline constexpr MenuItem zoom_items[]{ID_ZOOM_QUARTER, ID_ZOOM_HALF, ID_ZOOM_1, ID_ZOOM_2, ID_ZOOM_3, ID_ZOOM_4,
                                       ID_ZOOM_5,       ID_ZOOM_6,    ID_ZOOM_7, ID_ZOOM_8, separator, ID_VIEW_FIT};
inline constexpr MenuItem frame_items[]{ID_FRAME_FIRST, ID_FRAME_PREVIOUS, ID_FRAME_NEXT, ID_FRAME_LAST};
inline constexpr MenuItem rotate_items[]{ID_ROTATE_ANTICLOCKWISE, ID_ROTATE_CLOCKWISE, ID_ROTATE_LEFT,
                                         ID_ROTATE_RIGHT,         ID_ROTATE_UP,        ID_ROTATE_DOWN};
inline constexpr std::string_view view_context_menu_title = "HVA View &Context Menu";
inline constexpr MenuItem view_context_menu[]{
    {"&View from", view_from_items},
    {"&Zoom", zoom_items},
    {"&Frame", frame_items},
    {"&Rotate view", rotate_items},
};

// The animation browser's toolbar.
inline constexpr MenuItem browser_buttons[]{
    ID_BROWSER_PLAY, ID_BROWSER_PAUSE, ID_BROWSER_AUTO_ROTATE, separator,
    ID_BROWSER_ROTATE_CLOCKWISE, ID_BROWSER_ROTATE_ANTICLOCKWISE, ID_BROWSER_ROTATE_UP, ID_BROWSER_ROTATE_DOWN,
    ID_BROWSER_ROTATE_LEFT, ID_BROWSER_ROTATE_RIGHT, separator,
    ID_BROWSER_FIT, separator,
    IDOK,
};

} // namespace resources
