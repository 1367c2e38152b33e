#pragma once

#include <string_view>

// The program's own texts outside the command prompts.
namespace resources {

// The short name: caption of every message box and the settings' application key.
inline constexpr std::string_view app_name = "ZelEdit";
// The settings' company key.
inline constexpr std::string_view company_name = "Brannoc";
// The main window's title, shown after the document's title and a dash.
inline constexpr std::string_view window_title = "Zel Editor";

// Message 57346: the voxel file of an animation is not beside it.
inline constexpr std::string_view locate_voxel_message =
    "Please locate the voxel file for this animation. HVA voxel animations must be accompanied by their "
    "corresponding voxel file. To avoid seeing this message in the future, always make sure that the voxel file "
    "is placed in the same directory as its animation.";

// Message 57347: the animation and the voxel file have different numbers of sections.
inline constexpr std::string_view voxel_mismatch_message =
    "The voxel animation belongs to a different voxel than the one opened. Please ensure that the correct voxel "
    "file is placed in the same directory as the HVA.";

// The open and save dialogs' filters for animations.
inline constexpr std::string_view animation_filter_name = "Voxel Animation Files (*.hva)";
inline constexpr std::string_view animation_extension = "hva";
// The filter of the dialog that asks for a voxel file.
inline constexpr std::string_view voxel_filter_name = "Voxel Files (*.vxl)";
inline constexpr std::string_view voxel_extension = "vxl";
inline constexpr std::string_view all_files_filter_name = "All Files (*.*)";

// Where the views and the animation browser are in the animation: "Frame 3 of 17", 1-based.
inline constexpr std::string_view frame_position_format = "Frame %1 of %2";
// A view's zoom, shown in its corner under its title.
inline constexpr std::string_view zoom_label_format = "Zoom %1";

// The Edit menu while there is a change to take back or to make again; %1 names it.
inline constexpr std::string_view undo_text_format = "&Undo %1";
inline constexpr std::string_view redo_text_format = "&Redo %1";
// The change a new section name makes, as Undo and Redo name it.
inline constexpr std::string_view rename_change_name = "Rename";

// Why the section list's name editor does not take what was typed, in the status bar.
inline constexpr std::string_view name_too_long_message = "A section name holds at most 16 characters.";
inline constexpr std::string_view name_not_latin1_message =
    "A section name holds only Latin-1 characters (letters, digits and Western European signs).";
inline constexpr std::string_view name_with_nul_message = "A section name cannot hold a NUL character.";

// The Load Palette dialog's filters.
inline constexpr std::string_view palette_filter_name = "Palette Files (*.pal *.gpl)";
// Before the file's name and the reader's reason when a palette file is refused.
inline constexpr std::string_view palette_refused_message =
    "This palette file cannot be used; the palette stays as it was.";

// The status bar's note on a model whose palette is all black, by how it is shown.
inline constexpr std::string_view colourless_preview_note =
    "This model has no colours of its own (all-zero palette): shown with the preview colours";
inline constexpr std::string_view colourless_black_note =
    "This model has no colours of its own (all-zero palette): shown black; View > Palette chooses colours";
inline constexpr std::string_view colourless_file_note =
    "This model has no colours of its own (all-zero palette): shown with the chosen palette file";

} // namespace resources
