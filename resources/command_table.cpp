// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "resources/command_table.h"

#include "resources/command_ids.h"
#include "resources/house_colours.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace resources {
namespace {

using enum HandledBy;

#define COMMAND(command_id, ...) CommandInfo{.id = command_id, .name = #command_id, __VA_ARGS__}

// Every row gives every field, an empty text where a command has no such text, key or picture.
// The house colours' rows come from their own list, below.
constexpr std::array listed_commands{
    // File, edit and help.
    COMMAND(ID_FILE_NEW, .handled_by = application, .checkable = false,
            .text = "&New\tCtrl+N", .keys = {"Ctrl+N", ""}, .icon = "file_new",
            .status = "Create a new document", .tip = "New"),
    COMMAND(ID_FILE_OPEN, .handled_by = application, .checkable = false,
            .text = "&Open...\tCtrl+O", .keys = {"Ctrl+O", ""}, .icon = "file_open",
            .status = "Open an existing document", .tip = "Open"),
    COMMAND(ID_FILE_SAVE, .handled_by = document, .checkable = false,
            .text = "&Save\tCtrl+S", .keys = {"Ctrl+S", ""}, .icon = "file_save",
            .status = "Save the active document", .tip = "Save"),
    COMMAND(ID_FILE_SAVE_AS, .handled_by = document, .checkable = false,
            .text = "Save &As...", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_FILE_EXPORT_PICTURE, .handled_by = view, .checkable = false,
            .text = "&Export Picture...", .keys = {"", ""}, .icon = "file_export_picture",
            .status = "Write the active view's picture to a PNG file, as it looks now", .tip = "Export picture"),
    COMMAND(ID_FILE_EXPORT_SPRITES, .handled_by = view, .checkable = false,
            .text = "Export Spri&tes...", .keys = {"", ""}, .icon = "file_export_sprites",
            .status = "Write every frame and facing as sprites: a sheet with its JSON, or one PNG file each",
            .tip = "Export sprites"),
    COMMAND(ID_FILE_EXPORT_VOX, .handled_by = document, .checkable = false,
            .text = "Export As .&vox...", .keys = {"", ""}, .icon = "",
            .status = "Write the model, placed as its first frame places it, as a MagicaVoxel .vox file",
            .tip = ""),
    COMMAND(ID_FILE_PRINT, .handled_by = nobody, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "file_print",
            .status = "", .tip = ""),
    // The recent files' items show the files; the first stands greyed as "Recent File" while there are none.
    COMMAND(ID_FILE_MRU_FILE1, .handled_by = application, .checkable = false,
            .text = "Recent File", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_FILE_MRU_FILE2, .handled_by = application, .checkable = false,
            .text = "Recent File", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_FILE_MRU_FILE3, .handled_by = application, .checkable = false,
            .text = "Recent File", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_FILE_MRU_FILE4, .handled_by = application, .checkable = false,
            .text = "Recent File", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_FILE_MRU_FILE5, .handled_by = application, .checkable = false,
            .text = "Recent File", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_APP_EXIT, .handled_by = application, .checkable = false,
            .text = "E&xit\tCtrl+Q", .keys = {"Ctrl+Q", ""}, .icon = "",
            .status = "Quit the program, offering to save changes", .tip = "Exit"),
    // Undo and Redo name the change they take back or make again while there is one.
    COMMAND(ID_EDIT_UNDO, .handled_by = document, .checkable = false,
            .text = "&Undo\tCtrl+Z", .keys = {"Ctrl+Z", "Alt+Backspace"}, .icon = "",
            .status = "Undo the last change", .tip = "Undo"),
    COMMAND(ID_EDIT_REDO, .handled_by = document, .checkable = false,
            .text = "&Redo\tCtrl+Shift+Z", .keys = {"Ctrl+Shift+Z", ""}, .icon = "",
            .status = "Redo the change last undone", .tip = "Redo"),
    COMMAND(ID_EDIT_CUT, .handled_by = nobody, .checkable = false,
            .text = "Cu&t\tCtrl+X", .keys = {"Ctrl+X", "Shift+Del"}, .icon = "edit_cut",
            .status = "Cut the selection and put it on the Clipboard", .tip = "Cut"),
    COMMAND(ID_EDIT_COPY, .handled_by = nobody, .checkable = false,
            .text = "&Copy\tCtrl+C", .keys = {"Ctrl+C", "Ctrl+Ins"}, .icon = "edit_copy",
            .status = "Copy the selection and put it on the Clipboard", .tip = "Copy"),
    COMMAND(ID_EDIT_PASTE, .handled_by = nobody, .checkable = false,
            .text = "&Paste\tCtrl+V", .keys = {"Ctrl+V", "Shift+Ins"}, .icon = "edit_paste",
            .status = "Insert Clipboard contents", .tip = "Paste"),
    COMMAND(ID_APP_ABOUT, .handled_by = application, .checkable = false,
            .text = "&About ZelEdit...", .keys = {"", ""}, .icon = "app_about",
            .status = "Display program information, version number and copyright", .tip = "About"),
    COMMAND(ID_NEXT_PANE, .handled_by = frame, .checkable = false,
            .text = "", .keys = {"F6", ""}, .icon = "",
            .status = "Switch to the next window pane", .tip = "Next Pane"),
    COMMAND(ID_PREV_PANE, .handled_by = frame, .checkable = false,
            .text = "", .keys = {"Shift+F6", ""}, .icon = "",
            .status = "Switch back to the previous window pane", .tip = "Previous Pane"),

    // Toolbars and status bar.
    COMMAND(ID_VIEW_TOOLBAR, .handled_by = frame, .checkable = true,
            .text = "&File Bar", .keys = {"", ""}, .icon = "",
            .status = "Show or hide the file toolbar", .tip = "Toggle file toolbar"),
    COMMAND(ID_VIEW_STATUS_BAR, .handled_by = frame, .checkable = true,
            .text = "&Status Bar", .keys = {"", ""}, .icon = "",
            .status = "Show or hide the status bar", .tip = "Toggle StatusBar"),
    COMMAND(ID_VIEW_VIEWBAR, .handled_by = frame, .checkable = true,
            .text = "&View Bar", .keys = {"", ""}, .icon = "",
            .status = "Show or hide the view toolbar", .tip = "Toggle view toolbar"),
    COMMAND(ID_VIEW_DIRECTIONBAR, .handled_by = frame, .checkable = true,
            .text = "&Direction Bar", .keys = {"", ""}, .icon = "",
            .status = "Show or hide the direction bar", .tip = "Toggle direction bar"),
    COMMAND(ID_VIEW_EDITBAR, .handled_by = frame, .checkable = true,
            .text = "&Edit Bar", .keys = {"", ""}, .icon = "",
            .status = "Show or hide the editbar", .tip = "Toggle editbar"),
    COMMAND(ID_VIEW_FRAMEBAR, .handled_by = frame, .checkable = true,
            .text = "F&rame Bar", .keys = {"", ""}, .icon = "",
            .status = "Show or hide the framebar", .tip = "Toggle framebar"),

    // Edit tools.
    COMMAND(ID_EDIT_POSITION_CURSOR, .handled_by = nobody, .checkable = true,
            .text = "", .keys = {"", ""}, .icon = "edit_position_cursor",
            .status = "Cursor positioning mode", .tip = "Position cursor"),
    COMMAND(ID_EDIT_SELECTION, .handled_by = nobody, .checkable = true,
            .text = "", .keys = {"", ""}, .icon = "edit_selection",
            .status = "Selection mode", .tip = "Selection"),
    COMMAND(ID_EDIT_TRANSLATE, .handled_by = nobody, .checkable = true,
            .text = "", .keys = {"", ""}, .icon = "edit_translate",
            .status = "Move the selection", .tip = "Translate"),
    COMMAND(ID_EDIT_ROTATE, .handled_by = nobody, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "edit_rotate",
            .status = "Rotate the selection", .tip = "Rotate"),

    // The views.
    COMMAND(ID_VIEW_TOP, .handled_by = view, .checkable = false,
            .text = "&Top", .keys = {"", ""}, .icon = "view_top",
            .status = "Set the view to the top of the voxel unit", .tip = "View from top"),
    COMMAND(ID_VIEW_BOTTOM, .handled_by = view, .checkable = false,
            .text = "&Bottom", .keys = {"", ""}, .icon = "view_bottom",
            .status = "Set the view to the bottom of the voxel unit", .tip = "View from bottom"),
    COMMAND(ID_VIEW_FRONT, .handled_by = view, .checkable = false,
            .text = "&Front", .keys = {"", ""}, .icon = "view_front",
            .status = "Set the view to the front of the voxel unit", .tip = "View from front"),
    COMMAND(ID_VIEW_BACK, .handled_by = view, .checkable = false,
            .text = "B&ack", .keys = {"", ""}, .icon = "view_back",
            .status = "Set the view to the back of the voxel unit", .tip = "View from back"),
    COMMAND(ID_VIEW_LEFT, .handled_by = view, .checkable = false,
            .text = "&Left", .keys = {"", ""}, .icon = "view_left",
            .status = "Set the view to the left hand side of the voxel unit", .tip = "View to left"),
    COMMAND(ID_VIEW_RIGHT, .handled_by = view, .checkable = false,
            .text = "&Right", .keys = {"", ""}, .icon = "view_right",
            .status = "Set the view to the right hand side of the voxel unit", .tip = "View to right"),
    COMMAND(ID_ROTATE_CLOCKWISE, .handled_by = view, .checkable = false,
            .text = "&Clockwise", .keys = {"", ""}, .icon = "rotate_clockwise",
            .status = "Rotate the view clockwise about its axis", .tip = "Rotate clockwise"),
    COMMAND(ID_ROTATE_ANTICLOCKWISE, .handled_by = view, .checkable = false,
            .text = "&Anticlockwise", .keys = {"", ""}, .icon = "rotate_anticlockwise",
            .status = "Rotate the view anticlockwise about its axis", .tip = "Rotate anticlockwise"),
    COMMAND(ID_ROTATE_UP, .handled_by = view, .checkable = false,
            .text = "&Up", .keys = {"", ""}, .icon = "rotate_up",
            .status = "Rotate the view up with respect to the viewpoint", .tip = "Rotate up"),
    COMMAND(ID_ROTATE_DOWN, .handled_by = view, .checkable = false,
            .text = "&Down", .keys = {"", ""}, .icon = "rotate_down",
            .status = "Rotate the view down with respect to the viewpoint", .tip = "Rotate down"),
    COMMAND(ID_ROTATE_LEFT, .handled_by = view, .checkable = false,
            .text = "&Left", .keys = {"", ""}, .icon = "rotate_left",
            .status = "Rotate the view left with respect to the current viewpoint", .tip = "Rotate left"),
    COMMAND(ID_ROTATE_RIGHT, .handled_by = view, .checkable = false,
            .text = "&Right", .keys = {"", ""}, .icon = "rotate_right",
            .status = "Rotate the view right with respect to the current viewpoint", .tip = "Rotate right"),
    COMMAND(ID_ZOOM_IN, .handled_by = view, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "zoom_in",
            .status = "Zoom in", .tip = "Zoom in"),
    COMMAND(ID_ZOOM_OUT, .handled_by = view, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "zoom_out",
            .status = "Zoom out", .tip = "Zoom out"),
    COMMAND(ID_ZOOM_QUARTER, .handled_by = view, .checkable = false,
            .text = "x1/4", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_ZOOM_HALF, .handled_by = view, .checkable = false,
            .text = "x1/2", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_ZOOM_1, .handled_by = view, .checkable = false,
            .text = "x&1", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_ZOOM_2, .handled_by = view, .checkable = false,
            .text = "x&2", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_ZOOM_3, .handled_by = view, .checkable = false,
            .text = "x&3", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_ZOOM_4, .handled_by = view, .checkable = false,
            .text = "x&4", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_ZOOM_5, .handled_by = view, .checkable = false,
            .text = "x&5", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_ZOOM_6, .handled_by = view, .checkable = false,
            .text = "x&6", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_ZOOM_7, .handled_by = view, .checkable = false,
            .text = "x&7", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_ZOOM_8, .handled_by = view, .checkable = false,
            .text = "x&8", .keys = {"", ""}, .icon = "",
            .status = "", .tip = ""),
    COMMAND(ID_VIEW_GRID, .handled_by = view, .checkable = true,
            .text = "", .keys = {"", ""}, .icon = "view_grid",
            .status = "Display alignment grid for this view", .tip = "Grid"),
    COMMAND(ID_VIEW_FIT, .handled_by = view, .checkable = false,
            .text = "F&it\tHome", .keys = {"Home", ""}, .icon = "",
            .status = "Zoom and pan this view to show the whole model in every frame", .tip = "Fit"),

    // The document: frames, animation browser.
    COMMAND(ID_FRAME_FIRST, .handled_by = document, .checkable = false,
            .text = "&First\tCtrl+PgUp", .keys = {"Ctrl+PgUp", ""}, .icon = "frame_first",
            .status = "Rewind view to the first animation frame", .tip = "First frame"),
    COMMAND(ID_FRAME_PREVIOUS, .handled_by = document, .checkable = false,
            .text = "&Previous\tPgUp", .keys = {"PgUp", ""}, .icon = "frame_previous",
            .status = "Rewind view to previous animation frame", .tip = "Previous frame"),
    COMMAND(ID_FRAME_NEXT, .handled_by = document, .checkable = false,
            .text = "&Next\tPgDown", .keys = {"PgDown", ""}, .icon = "frame_next",
            .status = "Advance view to next animation frame", .tip = "Next frame"),
    COMMAND(ID_FRAME_LAST, .handled_by = document, .checkable = false,
            .text = "&Last\tCtrl+PgDown", .keys = {"Ctrl+PgDown", ""}, .icon = "frame_last",
            .status = "Advance view to the last animation frame", .tip = "Last frame"),
    COMMAND(ID_VIEW_ANIMATION, .handled_by = document, .checkable = false,
            .text = "&Animation Browser...", .keys = {"", ""}, .icon = "view_animation",
            .status = "Launch the animation browser", .tip = "View animation"),

    // Palettes and lighting: what every picture of the window is coloured with.
    COMMAND(ID_PALETTE_MODEL, .handled_by = document, .checkable = true,
            .text = "&Model's own", .keys = {"", ""}, .icon = "",
            .status = "Show each model in its own palette", .tip = "Model's own palette"),
    COMMAND(ID_PALETTE_PREVIEW, .handled_by = document, .checkable = true,
            .text = "&Preview colours for models without a palette", .keys = {"", ""}, .icon = "",
            .status = "Show a model whose own palette is all black in distinct preview colours",
            .tip = "Preview colours"),
    COMMAND(ID_PALETTE_LOAD, .handled_by = document, .checkable = false,
            .text = "&Load Palette...", .keys = {"", ""}, .icon = "",
            .status = "Show every model in the palette of a palette file (.pal, .gpl)", .tip = "Load palette"),
    // The recent palettes' items show the files and are hidden while there are none.
    COMMAND(ID_PALETTE_MRU_FILE1, .handled_by = document, .checkable = true,
            .text = "Recent Palette", .keys = {"", ""}, .icon = "",
            .status = "Show every model in this palette", .tip = ""),
    COMMAND(ID_PALETTE_MRU_FILE2, .handled_by = document, .checkable = true,
            .text = "Recent Palette", .keys = {"", ""}, .icon = "",
            .status = "Show every model in this palette", .tip = ""),
    COMMAND(ID_PALETTE_MRU_FILE3, .handled_by = document, .checkable = true,
            .text = "Recent Palette", .keys = {"", ""}, .icon = "",
            .status = "Show every model in this palette", .tip = ""),
    COMMAND(ID_PALETTE_MRU_FILE4, .handled_by = document, .checkable = true,
            .text = "Recent Palette", .keys = {"", ""}, .icon = "",
            .status = "Show every model in this palette", .tip = ""),
    COMMAND(ID_PALETTE_MRU_FILE5, .handled_by = document, .checkable = true,
            .text = "Recent Palette", .keys = {"", ""}, .icon = "",
            .status = "Show every model in this palette", .tip = ""),
    COMMAND(ID_VIEW_LIGHTING, .handled_by = document, .checkable = true,
            .text = "&Lighting", .keys = {"", ""}, .icon = "view_lighting",
            .status = "Light the models from the upper left front, shading each voxel by its normal",
            .tip = "Lighting"),
    COMMAND(ID_GAME_LIGHTING_LOAD, .handled_by = document, .checkable = true,
            .text = "Game Lighting (&VPL)...", .keys = {"", ""}, .icon = "",
            .status = "Light the models as the games do, through a voxel lighting file (voxels.vpl)",
            .tip = "Game lighting"),
    COMMAND(ID_GAME_LIGHTING_OFF, .handled_by = document, .checkable = false,
            .text = "&No Game Lighting", .keys = {"", ""}, .icon = "",
            .status = "Stop lighting the models through a voxel lighting file", .tip = "No game lighting"),
    COMMAND(ID_LIGHT_PRESET_DEFAULT, .handled_by = document, .checkable = true,
            .text = "&Upper Left Front", .keys = {"", ""}, .icon = "",
            .status = "Light the models from the upper left front of the screen", .tip = "Upper left front light"),
    COMMAND(ID_LIGHT_PRESET_TS, .handled_by = document, .checkable = true,
            .text = "&Tiberian Sun", .keys = {"", ""}, .icon = "",
            .status = "Light the models from where Tiberian Sun lights its voxels (16 sections of game lighting)",
            .tip = "Tiberian Sun light"),
    COMMAND(ID_LIGHT_PRESET_RA2, .handled_by = document, .checkable = true,
            .text = "&Red Alert 2", .keys = {"", ""}, .icon = "",
            .status = "Light the models from where Red Alert 2 lights its voxels (32 sections of game lighting)",
            .tip = "Red Alert 2 light"),
    COMMAND(ID_VIEW_NORMALS, .handled_by = document, .checkable = true,
            .text = "N&ormals", .keys = {"", ""}, .icon = "",
            .status = "Colour each voxel by its normal's direction (x, y, z as red, green, blue), unlit, so a wrong normal stands out",
            .tip = "Normals"),
    COMMAND(ID_VIEW_GAME, .handled_by = view, .checkable = false,
            .text = "&Game View", .keys = {"", ""}, .icon = "view_game",
            .status = "Set the view to the games' camera: 30 degrees from above, the front to the top right",
            .tip = "Game view"),
    // A unit's turret.
    COMMAND(ID_TURRET_LEFT, .handled_by = document, .checkable = false,
            .text = "Turn Turret &Left\t[", .keys = {"[", ""}, .icon = "turret_left",
            .status = "Turn the turret and the barrel 11.25 degrees anticlockwise, seen from above", .tip = "Turn turret left"),
    COMMAND(ID_TURRET_RIGHT, .handled_by = document, .checkable = false,
            .text = "Turn Turret &Right\t]", .keys = {"]", ""}, .icon = "turret_right",
            .status = "Turn the turret and the barrel 11.25 degrees clockwise, seen from above", .tip = "Turn turret right"),
    COMMAND(ID_TURRET_RESET, .handled_by = document, .checkable = false,
            .text = "R&eset Turret", .keys = {"", ""}, .icon = "turret_reset",
            .status = "Turn the turret back to face the body's front", .tip = "Reset turret"),
    COMMAND(ID_TURRET_OFFSET, .handled_by = document, .checkable = false,
            .text = "Turret &Offset...", .keys = {"", ""}, .icon = "",
            .status = "Set where the turret stands on the body, in leptons", .tip = ""),
    COMMAND(ID_UNIT_OPEN_PARTS, .handled_by = document, .checkable = true,
            .text = "Open Turrets and Barrels with Their &Body", .keys = {"", ""}, .icon = "",
            .status = "Open a body's turret and barrel files with it, as one unit", .tip = ""),
    // Editing sections of the model; Save writes the voxel file once the model was changed.
    COMMAND(ID_SECTION_PROPERTIES, .handled_by = document, .checkable = false,
            .text = "&Properties...", .keys = {"", ""}, .icon = "",
            .status = "Change the selected section's name, bounds, scale and normals mode", .tip = ""),
    COMMAND(ID_NORMALS_RECOMPUTE, .handled_by = document, .checkable = false,
            .text = "&Recompute Normals", .keys = {"", ""}, .icon = "",
            .status = "Give every surface voxel of the selected sections the normal its shape has there", .tip = ""),
    COMMAND(ID_NORMALS_TO_TS, .handled_by = document, .checkable = false,
            .text = "Convert Normals To &Tiberian Sun", .keys = {"", ""}, .icon = "",
            .status = "Turn the selected sections' normals to the nearest of Tiberian Sun's 36 (normals mode 2)",
            .tip = ""),
    COMMAND(ID_NORMALS_TO_RA2, .handled_by = document, .checkable = false,
            .text = "Convert Normals To Red &Alert 2", .keys = {"", ""}, .icon = "",
            .status = "Turn the selected sections' normals to the nearest of Red Alert 2's 244 (normals mode 4)",
            .tip = ""),

    // The animation browser's toolbar; its buttons show their pictures and tell their tips.
    COMMAND(ID_BROWSER_PLAY, .handled_by = browser, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "browser_play",
            .status = "Play Animation", .tip = "Play"),
    COMMAND(ID_BROWSER_PAUSE, .handled_by = browser, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "browser_pause",
            .status = "Pause Animation", .tip = "Pause"),
    COMMAND(ID_BROWSER_AUTO_ROTATE, .handled_by = browser, .checkable = true,
            .text = "", .keys = {"", ""}, .icon = "browser_auto_rotate",
            .status = "Auto rotate the image", .tip = "Auto rotate"),
    COMMAND(ID_BROWSER_ROTATE_CLOCKWISE, .handled_by = browser, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "browser_rotate_clockwise",
            .status = "Turn the model clockwise about the line of sight", .tip = "Rotate clockwise"),
    COMMAND(ID_BROWSER_ROTATE_ANTICLOCKWISE, .handled_by = browser, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "browser_rotate_anticlockwise",
            .status = "Turn the model anticlockwise about the line of sight", .tip = "Rotate anticlockwise"),
    COMMAND(ID_BROWSER_ROTATE_UP, .handled_by = browser, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "browser_rotate_up",
            .status = "Turn the model up", .tip = "Rotate up"),
    COMMAND(ID_BROWSER_ROTATE_DOWN, .handled_by = browser, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "browser_rotate_down",
            .status = "Turn the model down", .tip = "Rotate down"),
    COMMAND(ID_BROWSER_ROTATE_LEFT, .handled_by = browser, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "browser_rotate_left",
            .status = "Turn the model left", .tip = "Rotate left"),
    COMMAND(ID_BROWSER_ROTATE_RIGHT, .handled_by = browser, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "browser_rotate_right",
            .status = "Turn the model right", .tip = "Rotate right"),
    COMMAND(ID_BROWSER_FIT, .handled_by = browser, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "browser_fit",
            .status = "Zoom and centre the picture to show the whole model in every frame",
            .tip = "Fit the whole model"),
    COMMAND(IDOK, .handled_by = browser, .checkable = false,
            .text = "", .keys = {"", ""}, .icon = "browser_close",
            .status = "Close the animation browser", .tip = "Close"),
};

#undef COMMAND

constexpr CommandInfo house_colour_command(const HouseColourName& colour)
{
    return {.id = colour.command_id, .name = colour.command_name, .handled_by = document, .checkable = true,
            .text = colour.menu_text, .keys = {"", ""}, .icon = "", .status = colour.status, .tip = "Set colour"};
}

constexpr auto commands = [] {
    std::array<CommandInfo, listed_commands.size() + house_colours.size()> all{};
    std::ranges::copy(listed_commands, all.begin());
    std::ranges::transform(house_colours, all.begin() + listed_commands.size(), house_colour_command);
    return all;
}();

} // namespace

std::span<const CommandInfo> command_table()
{
    return commands;
}

const CommandInfo* find_command(int id)
{
    const auto found = std::ranges::find(commands, id, &CommandInfo::id);
    return found == commands.end() ? nullptr : &*found;
}

const CommandInfo& command(int id)
{
    if (const CommandInfo* found = find_command(id))
        return *found;
    throw std::invalid_argument("no command has the id " + std::to_string(id));
}

} // namespace resources
