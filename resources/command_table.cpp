#include "resources/command_table.h"

#include "resources/command_ids.h"

#include <algorithm>
#include <array>

namespace resources {
namespace {

#define COMMAND(id, prompt) CommandInfo{id, #id, prompt}

constexpr std::array commands{
    // File, edit and help.
    COMMAND(ID_FILE_NEW, "Create a new document\nNew"),
    COMMAND(ID_FILE_OPEN, "Open an existing document\nOpen"),
    COMMAND(ID_FILE_SAVE, "Save the active document\nSave"),
    COMMAND(ID_FILE_SAVE_AS, ""),
    COMMAND(ID_FILE_PRINT, ""),
    COMMAND(ID_FILE_MRU_FILE1, ""),
    COMMAND(ID_FILE_MRU_FILE2, ""),
    COMMAND(ID_FILE_MRU_FILE3, ""),
    COMMAND(ID_FILE_MRU_FILE4, ""),
    COMMAND(ID_FILE_MRU_FILE5, ""),
    COMMAND(ID_APP_EXIT, ""),
    COMMAND(ID_EDIT_UNDO, ""),
    COMMAND(ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"),
    COMMAND(ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"),
    COMMAND(ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"),
    COMMAND(ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"),
    COMMAND(ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"),
    COMMAND(ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"),

    // Toolbars and status bar.
    COMMAND(ID_VIEW_TOOLBAR, "Show or hide the file toolbar\nToggle file toolbar"),
    COMMAND(ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"),
    COMMAND(ID_VIEW_VIEWBAR, "Show or hide the view toolbar\nToggle view toolbar"),
    COMMAND(ID_VIEW_DIRECTIONBAR, "Show or hide the direction bar\nToggle direction bar"),
    COMMAND(ID_VIEW_EDITBAR, "Show or hide the editbar\nToggle editbar"),
    COMMAND(ID_VIEW_FRAMEBAR, "Show or hide the framebar\nToggle framebar"),

    // Edit tools.
    COMMAND(ID_EDIT_POSITION_CURSOR, "Cursor positioning mode\nPosition cursor"),
    COMMAND(ID_EDIT_SELECTION, "Selection mode\nSelection"),
    COMMAND(ID_EDIT_TRANSLATE, "Move the selection\nTranslate"),
    COMMAND(ID_EDIT_ROTATE, "Rotate the selection\nRotate"),

    // The views.
    COMMAND(ID_VIEW_TOP, "Set the view to the top of the voxel unit\nView from top"),
    COMMAND(ID_VIEW_BOTTOM, "Set the view to the bottom of the voxel unit\nView from bottom"),
    COMMAND(ID_VIEW_FRONT, "Set the view to the front of the voxel unit\nView from front"),
    COMMAND(ID_VIEW_BACK, "Set the view to the back of the voxel unit\nView from back"),
    COMMAND(ID_VIEW_LEFT, "Set the view to the left hand side of the voxel unit\nView to left"),
    COMMAND(ID_VIEW_RIGHT, "Set the view to the right hand side of the voxel unit\nView to right"),
    COMMAND(ID_ROTATE_CLOCKWISE, "Rotate the view clockwise about its axis\nRotate clockwise"),
    COMMAND(ID_ROTATE_ANTICLOCKWISE, "Rotate the view anticlockwise about its axis\nRotate anticlockwise"),
    COMMAND(ID_ROTATE_UP, "Rotate the view up with respect to the viewpoint\nRotate up"),
    COMMAND(ID_ROTATE_DOWN, "Rotate the view down with respect to the viewpoint\nRotate down"),
    COMMAND(ID_ROTATE_LEFT, "Rotate the view left with respect to the current viewpoint\nRotate left"),
    COMMAND(ID_ROTATE_RIGHT, "Rotate the view right with respect to the current viewpoint\nRotate right"),
    COMMAND(ID_ZOOM_IN, "Zoom in\nZoom in"),
    COMMAND(ID_ZOOM_OUT, "Zoom out\nZoom out"),
    COMMAND(ID_ZOOM_1, ""),
    COMMAND(ID_ZOOM_2, ""),
    COMMAND(ID_ZOOM_4, ""),
    COMMAND(ID_ZOOM_8, ""),
    COMMAND(ID_VIEW_GRID, "Display alignment grid for this view\nGrid"),

    // The document: frames, house colours, animation browser.
    COMMAND(ID_FRAME_FIRST, "Rewind view to the first animation frame\nFirst frame"),
    COMMAND(ID_FRAME_PREVIOUS, "Rewind view to previous animation frame\nPrevious frame"),
    COMMAND(ID_FRAME_NEXT, "Advance view to next animation frame\nNext frame"),
    COMMAND(ID_FRAME_LAST, "Advance view to the last animation frame\nLast frame"),
    COMMAND(ID_VIEW_ANIMATION, "Launch the animation browser\nView animation"),
    COMMAND(ID_COLOUR_GOLD, "Set house colour to Gold (Tiberian Sun)\nSet colour"),
    COMMAND(ID_COLOUR_RED, "Set house colour to Red (Tiberian Sun)\nSet colour"),
    COMMAND(ID_COLOUR_ORANGE, "Set house colour to Orange (Tiberian Sun)\nSet colour"),
    COMMAND(ID_COLOUR_PINK, "Set house colour to Pink (Tiberian Sun)\nSet colour"),
    COMMAND(ID_COLOUR_PURPLE, "Set house colour to Purple (Tiberian Sun)\nSet colour"),
    COMMAND(ID_COLOUR_BLUE, "Set house colour to Blue (Tiberian Sun)\nSet colour"),
    COMMAND(ID_COLOUR_SKY_BLUE, "Set house colour to Sky Blue (Tiberian Sun)\nSet colour"),
    COMMAND(ID_COLOUR_GREEN, "Set house colour to Green (Tiberian Sun)\nSet colour"),

    // The animation browser's toolbar.
    COMMAND(ID_BROWSER_PLAY, "Play Animation\nPlay"),
    COMMAND(ID_BROWSER_PAUSE, "Pause Animation\nPause"),
    COMMAND(ID_BROWSER_AUTO_ROTATE, "Auto rotate the image\nAuto rotate"),
    COMMAND(ID_BROWSER_ROTATE_CLOCKWISE, ""),
    COMMAND(ID_BROWSER_ROTATE_ANTICLOCKWISE, ""),
    COMMAND(ID_BROWSER_ROTATE_UP, ""),
    COMMAND(ID_BROWSER_ROTATE_DOWN, ""),
    COMMAND(ID_BROWSER_ROTATE_LEFT, ""),
    COMMAND(ID_BROWSER_ROTATE_RIGHT, ""),
    COMMAND(IDOK, ""),
};

#undef COMMAND

} // namespace

std::span<const CommandInfo> command_table()
{
    return commands;
}

const CommandInfo* find_command(int id)
{
    const auto found = std::find_if(commands.begin(), commands.end(), [id](const CommandInfo& c) { return c.id == id; });
    return found == commands.end() ? nullptr : &*found;
}

std::string_view status_text(const CommandInfo& command)
{
    return command.prompt.substr(0, command.prompt.find('\n'));
}

std::string_view tip_text(const CommandInfo& command)
{
    const std::size_t line_break = command.prompt.find('\n');
    return line_break == std::string_view::npos ? std::string_view{} : command.prompt.substr(line_break + 1);
}

} // namespace resources
