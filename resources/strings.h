// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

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

// After message 57346 or 57347: the files and their section counts. %1 and %3 name files, %2
// and %4 are section counts (section_count_format).
inline constexpr std::string_view voxel_missing_counts_format = "%1 was not found; %2 moves %3.";
inline constexpr std::string_view voxel_mismatch_counts_format = "%1 moves %2; %3 holds %4.";
// A number of sections: "1 section", "3 sections".
inline constexpr std::string_view one_section_text = "1 section";
inline constexpr std::string_view section_count_format = "%1 sections";
// Several files beside an animation whose names differ from its voxel file's only in case, none
// exactly: %1 names the animation, %2 lists the files.
inline constexpr std::string_view voxel_unclear_format =
    "Several voxel files beside %1 differ from its name only in case: %2. Please choose the one that belongs to it.";
// The title of the dialog that asks for the voxel file of the animation %1.
inline constexpr std::string_view locate_voxel_title_format = "Locate the voxel file of %1";

// Save As of an animation whose voxel file would not be found beside the new file: %1 is the
// voxel file the new animation pairs with, %2 the new animation, %3 the voxel file shown.
inline constexpr std::string_view voxel_copy_offer_format =
    "Also write a copy of the voxel file %3 as %1, so that %2 opens with it?\n\n"
    "Yes writes both files, No the animation only.";
inline constexpr std::string_view voxel_replace_offer_format =
    "%1 beside %2 is another voxel file. Replace it with a copy of %3, so that %2 opens with the model shown?\n\n"
    "Yes writes both files, No the animation only.";
// A save whose target %1 is the voxel file the model was read from.
inline constexpr std::string_view save_over_voxel_format =
    "%1 is the voxel file of the model shown; the animation is not saved over it. Please choose another name.";

// Save As of a changed model whose new place %1 beside the animation %2 holds another file.
inline constexpr std::string_view model_replace_offer_format =
    "%1 beside %2 is another file. Replace it with the changed model, so that %2 opens with it?\n\n"
    "Yes writes both files; No or Cancel writes nothing.";
// A model that the voxel file %1 cannot hold; %2 the reason.
inline constexpr std::string_view model_not_writable_format = "%1 cannot be written: %2. Nothing was saved.";
// After a failed save, a file whose old contents could not be put back: %1 the file, %2 where they are.
inline constexpr std::string_view save_not_put_back_format =
    "%1 could not be put back as it was; its old contents are kept as %2.";
inline constexpr std::string_view save_not_removed_format = "The new %1 could not be removed.";

// The open and save dialogs' filters for animations.
inline constexpr std::string_view animation_filter_name = "Voxel Animation Files (*.hva)";
inline constexpr std::string_view animation_extension = "hva";
// The Open dialog's first filter: both kinds of file the window opens.
inline constexpr std::string_view openable_filter_name = "Voxel Animations and Voxel Files (*.hva, *.vxl)";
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
inline constexpr std::string_view name_empty_message = "A section name cannot be empty; the name stays as it was.";

// The Load Palette dialog's filters.
inline constexpr std::string_view palette_filter_name = "Palette Files (*.pal *.gpl)";
// Before the file's name and the reader's reason when a palette file is refused.
inline constexpr std::string_view palette_refused_message =
    "This palette file cannot be used; the palette stays as it was.";

// The Game Lighting dialog's filter.
inline constexpr std::string_view vpl_filter_name = "Voxel Lighting Files (*.vpl)";
// Before the file's name and the reader's reason when a voxel lighting file is refused.
inline constexpr std::string_view vpl_refused_message =
    "This voxel lighting file cannot be used; the lighting stays as it was.";

// The status bar's note on a model whose palette is all black (as the games' own files are), by
// how it is shown; short, as it stays beside the prompts.
inline constexpr std::string_view colourless_preview_note = "Model without colours: preview colours shown";
inline constexpr std::string_view colourless_black_note = "Model without colours: shown black (View > Palette)";
inline constexpr std::string_view colourless_file_note = "Model without colours: palette file's colours shown";

// File > Export Picture and File > Export Sprites.
inline constexpr std::string_view export_picture_title = "Export Picture";
inline constexpr std::string_view export_sprites_title = "Export Sprites";
inline constexpr std::string_view export_folder_title = "Export Sprites into Folder";
inline constexpr std::string_view png_filter_name = "PNG Pictures (*.png)";
inline constexpr std::string_view png_extension = "png";
inline constexpr std::string_view shp_filter_name = "SHP Sprites (*.shp)";
inline constexpr std::string_view shp_extension = "shp";
// File > Import: a .vox file opened as a new, unsaved model.
inline constexpr std::string_view import_title = "Import a MagicaVoxel File";
inline constexpr std::string_view imported_title_format = "%1 (imported)";
inline constexpr std::string_view imported_note_format = "Imported from %1: Save writes a voxel file and its animation";
inline constexpr std::string_view import_refused_format = "%1 cannot be imported: %2.";
// File > Export As .vox.
inline constexpr std::string_view export_vox_title = "Export As .vox";
inline constexpr std::string_view vox_filter_name = "MagicaVoxel Files (*.vox)";
inline constexpr std::string_view vox_extension = "vox";
inline constexpr std::string_view export_vox_refused_format = "The model cannot be written as a .vox file: %1.";
inline constexpr std::string_view export_progress_text = "Drawing and writing the sprites...";
inline constexpr std::string_view export_stopping_text = "Stopping after the file being written...";
inline constexpr std::string_view export_cancel_button = "Cancel";
// What an export came to, when it was not simply done.
inline constexpr std::string_view export_cancelled_files_format =
    "The export was cancelled: %1 of %2 pictures were written, each whole.";
inline constexpr std::string_view export_cancelled_sheet = "The export was cancelled: no sheet was written.";
inline constexpr std::string_view export_cancelled_shp = "The export was cancelled: no SHP sprite was written.";
inline constexpr std::string_view export_no_shadow =
    "The light stands less than 1 degree above the ground in the view drawn, so it casts no shadow there: "
    "choose another view or light, or leave out the shadow frames. Nothing was written.";
inline constexpr std::string_view export_shp_needs_indices =
    "An SHP sprite holds palette indices, and lighting from the normals makes colours that are none: "
    "untick the lighting, or light through a voxel lighting file (View > Game Lighting (VPL)...). "
    "Nothing was written.";
inline constexpr std::string_view export_nothing_drawn =
    "Nothing is drawn (every section is hidden), so there is nothing to crop; nothing was written.";
inline constexpr std::string_view export_sheet_too_large_format =
    "The sheet would have %1 pixels, more than %2. Crop it, export one frame, or export separate files.";
inline constexpr std::string_view export_cannot_write_format = "%1 cannot be written: %2.";
inline constexpr std::string_view export_folder_failed_format = "The folder %1 cannot be made: %2.";
inline constexpr std::string_view export_stopped_after_format = "%1 of %2 pictures were written before it.";
inline constexpr std::string_view export_nothing_written = "Nothing was written.";
inline constexpr std::string_view export_json_not_kept_format =
    "%1 cannot be kept safe while the sheet is written: %2. Nothing was written.";
inline constexpr std::string_view export_json_put_back_format = "%1 was put back as it was.";
inline constexpr std::string_view export_json_removed_format = "The new %1 was removed.";
inline constexpr std::string_view export_json_not_put_back_format =
    "The new %1 stays, as the old one could not be put back (%2); the old one is kept as %3.";
inline constexpr std::string_view export_json_not_removed_format = "The new %1 could not be removed: %2.";
inline constexpr std::string_view export_failed_format = "The export failed: %1.";
inline constexpr std::string_view export_over_input_format =
    "%1 cannot be written: it is the same file as %2, which is open. Nothing was written.";
// The export dialogs' labels.
inline constexpr std::string_view export_zoom_label = "&Zoom:";
inline constexpr std::string_view export_transparent_label = "&Transparent background";
inline constexpr std::string_view export_game_view_label = "&Game view (the games' camera, turned to each facing)";
inline constexpr std::string_view export_facings_label = "&Facings:";
inline constexpr std::string_view export_one_facing = "1 (as the view looks)";
inline constexpr std::string_view export_all_frames_label = "&All frames";
inline constexpr std::string_view export_one_frame_label = "&One frame:";
inline constexpr std::string_view export_crop_label = "&Crop every picture to the one rectangle they all need";
inline constexpr std::string_view export_sheet_label = "One &sheet (PNG) with its JSON";
inline constexpr std::string_view export_files_label = "Separate PNG files in a fol&der";
inline constexpr std::string_view export_shp_label = "One SHP sprite of palette &indices (*.shp)";
inline constexpr std::string_view export_shadow_label = "With s&hadow frames after the pictures (index 1 on the ground)";
// Beside the SHP choice while it cannot be taken.
inline constexpr std::string_view export_shp_unavailable_note =
    "An SHP sprite holds palette indices: untick the lighting from the normals, or light through a "
    "voxel lighting file (View > Game Lighting (VPL)...), to write one.";
inline constexpr std::string_view export_palette_label = "&Palette:";
inline constexpr std::string_view export_palette_in_use = "As the views show it";
inline constexpr std::string_view export_palette_model = "The model's own";
inline constexpr std::string_view export_palette_preview = "Preview colours";
inline constexpr std::string_view export_lighting_label = "&Lighting from the normals";

// The animation browser's speed control: its value's suffix and its tooltip.
inline constexpr std::string_view browser_speed_suffix = " fps";
inline constexpr std::string_view browser_speed_tip = "Playback speed in frames per second";

// A unit's parts as the section list names them.
inline constexpr std::string_view part_body_name = "Body";
inline constexpr std::string_view part_turret_name = "Turret";
inline constexpr std::string_view part_barrel_name = "Barrel";

// Where the turret offset of a unit came from, in the status bar. %1 the offset F,L,H.
inline constexpr std::string_view turret_offset_given_format = "Turret offset %1 from %2 line %3";
inline constexpr std::string_view turret_offset_by_hand_format = "Turret offset %1 set by hand";
inline constexpr std::string_view turret_offset_no_art = "No art.ini found: turret offset 0";
inline constexpr std::string_view turret_offset_no_section_format = "Turret offset 0: %1 has no section [%2]";
inline constexpr std::string_view turret_offset_not_given_format = "Turret offset 0: [%1] of %2 gives none";
inline constexpr std::string_view turret_offset_refused_format = "Turret offset 0: %1 line %2: %3";
// %2 the reason the art file was refused ("cannot be opened: ...").
inline constexpr std::string_view turret_offset_unreadable_format = "Turret offset 0: %1 %2";
// Added to the note while the turret is turned; %1 in degrees, clockwise seen from above.
inline constexpr std::string_view turret_turn_format = ", turned %1 degrees";

// A turret or barrel beside the body that cannot be shown with it; %1 its file, %2 its part, %3 why.
inline constexpr std::string_view companion_refused_format =
    "%1 cannot be read, so the unit opens without its %2.\n\n%3";
inline constexpr std::string_view companion_half_format =
    "%1 has no %2 file beside it, so the unit opens without its %3. The game needs both files of a part.";

// The Turret Offset dialog.
inline constexpr std::string_view turret_offset_title = "Turret Offset";
inline constexpr std::string_view turret_offset_explanation =
    "Where the turret and the barrel stand on the body, in leptons (256 to a cell), as TurretOffset=F,L,H of art.ini.";
inline constexpr std::string_view turret_offset_forward_label = "&Forward (F):";
inline constexpr std::string_view turret_offset_lateral_label = "&Lateral, to the right (L):";
inline constexpr std::string_view turret_offset_height_label = "&Height (H):";

// Section > Properties. %1 names the section as the section list does.
inline constexpr std::string_view section_properties_title_format = "Properties of %1";
// A section of a unit's part: %1 the part, %2 the section.
inline constexpr std::string_view part_section_format = "%1: %2";
inline constexpr std::string_view properties_name_label = "&Name in the voxel file:";
inline constexpr std::string_view properties_min_label = "M&inimum bounds (x, y, z):";
inline constexpr std::string_view properties_max_label = "Ma&ximum bounds (x, y, z):";
inline constexpr std::string_view properties_scale_label = "&Scale:";
inline constexpr std::string_view properties_mode_label = "Normals &mode:";
inline constexpr std::string_view properties_size_label = "Size in voxels:";
inline constexpr std::string_view properties_voxel_label = "Voxel size (x, y, z):";
inline constexpr std::string_view properties_mode_ts = "2: Tiberian Sun (36 normals)";
inline constexpr std::string_view properties_mode_ra2 = "4: Red Alert 2 (244 normals)";
// A mode the file holds that neither game has a table for; %1 the number.
inline constexpr std::string_view properties_mode_other_format = "%1: no known table";
inline constexpr std::string_view properties_mode_note =
    "The mode alone only says which table the normals are read from: to turn the normals to the other "
    "table as well, use Section > Convert Normals.";
inline constexpr std::string_view properties_no_size = "none";
inline constexpr std::string_view properties_stretched_note =
    "The voxels are longer along one axis than another: the section is drawn stretched.";
// A field of the bounds or the scale that does not read as a finite number.
inline constexpr std::string_view properties_not_a_number_message =
    "Bounds and scale are finite numbers, such as 12 or -3.5.";
// The changes Section > Properties makes, as Undo and Redo name them: one field, or several.
inline constexpr std::string_view properties_change_name = "Section Properties";
inline constexpr std::string_view section_name_change_name = "Section Name";
inline constexpr std::string_view bounds_change_name = "Section Bounds";
inline constexpr std::string_view scale_change_name = "Section Scale";
inline constexpr std::string_view normals_mode_change_name = "Normals Mode";
// The Section menu's normals changes, as Undo and Redo name them.
inline constexpr std::string_view recompute_normals_change_name = "Recompute Normals";
inline constexpr std::string_view convert_to_ts_change_name = "Convert Normals To Tiberian Sun";
inline constexpr std::string_view convert_to_ra2_change_name = "Convert Normals To Red Alert 2";

// The About box's line under the icon; %1 is the project's version.
inline constexpr std::string_view about_version_format = "Zel Editor %1";

} // namespace resources
