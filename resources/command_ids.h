// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

// Numeric command ids. Each id is shared by a command's menu items, toolbar buttons, keys and
// its row in the command table, so the numbers are part of the program's resources.

// Framework commands.
inline constexpr int IDOK = 1;
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_FILE_MRU_FILE2 = 57617;
inline constexpr int ID_FILE_MRU_FILE3 = 57618;
inline constexpr int ID_FILE_MRU_FILE4 = 57619;
inline constexpr int ID_FILE_MRU_FILE5 = 57620;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// View orientation, zoom and grid.
inline constexpr int ID_VIEW_FRONT = 32799;
inline constexpr int ID_VIEW_BACK = 32800;
inline constexpr int ID_VIEW_LEFT = 32801;
inline constexpr int ID_VIEW_RIGHT = 32802;
inline constexpr int ID_ZOOM_1 = 32803;
inline constexpr int ID_ZOOM_2 = 32804;
inline constexpr int ID_ZOOM_4 = 32805;
inline constexpr int ID_ZOOM_8 = 32806;
inline constexpr int ID_VIEW_TOP = 32808;
inline constexpr int ID_VIEW_BOTTOM = 32809;
inline constexpr int ID_ROTATE_CLOCKWISE = 32830;
inline constexpr int ID_ROTATE_ANTICLOCKWISE = 32831;
inline constexpr int ID_ROTATE_UP = 32832;
inline constexpr int ID_ROTATE_DOWN = 32833;
inline constexpr int ID_ROTATE_LEFT = 32834;
inline constexpr int ID_ROTATE_RIGHT = 32835;
inline constexpr int ID_ZOOM_IN = 32836;
inline constexpr int ID_ZOOM_OUT = 32837;
inline constexpr int ID_VIEW_GRID = 32841;
inline constexpr int ID_VIEW_FIT = 32892;

// Frames, house colours and the animation browser.
inline constexpr int ID_FRAME_PREVIOUS = 32813;
inline constexpr int ID_FRAME_NEXT = 32814;
inline constexpr int ID_FRAME_FIRST = 32838;
inline constexpr int ID_FRAME_LAST = 32839;
inline constexpr int ID_VIEW_ANIMATION = 32871;
inline constexpr int ID_COLOUR_RED = 32873;
inline constexpr int ID_COLOUR_GOLD = 32874;
inline constexpr int ID_COLOUR_ORANGE = 32875;
inline constexpr int ID_COLOUR_PINK = 32876;
inline constexpr int ID_COLOUR_PURPLE = 32877;
inline constexpr int ID_COLOUR_BLUE = 32878;
inline constexpr int ID_COLOUR_SKY_BLUE = 32879;
inline constexpr int ID_COLOUR_GREEN = 32880;

// Toolbar visibility and the edit tools that nothing handles.
inline constexpr int ID_VIEW_VIEWBAR = 32842;
inline constexpr int ID_VIEW_DIRECTIONBAR = 32851;
inline constexpr int ID_EDIT_TRANSLATE = 32856;
inline constexpr int ID_VIEW_EDITBAR = 32857;
inline constexpr int ID_EDIT_ROTATE = 32859;
inline constexpr int ID_EDIT_SELECTION = 32860;
inline constexpr int ID_EDIT_POSITION_CURSOR = 32865;
inline constexpr int ID_VIEW_FRAMEBAR = 32872;

// The animation browser's toolbar.
inline constexpr int ID_BROWSER_PLAY = 32881;
inline constexpr int ID_BROWSER_PAUSE = 32882;
inline constexpr int ID_BROWSER_AUTO_ROTATE = 32884;
inline constexpr int ID_BROWSER_ROTATE_CLOCKWISE = 32886;
inline constexpr int ID_BROWSER_ROTATE_ANTICLOCKWISE = 32887;
inline constexpr int ID_BROWSER_ROTATE_UP = 32888;
inline constexpr int ID_BROWSER_ROTATE_DOWN = 32889;
inline constexpr int ID_BROWSER_ROTATE_LEFT = 32890;
inline constexpr int ID_BROWSER_ROTATE_RIGHT = 32891;
inline constexpr int ID_BROWSER_FIT = 32893;

// Palettes, lighting and the games' camera.
inline constexpr int ID_PALETTE_MODEL = 33100;
inline constexpr int ID_PALETTE_PREVIEW = 33101;
inline constexpr int ID_PALETTE_LOAD = 33102;
inline constexpr int ID_PALETTE_MRU_FILE1 = 33103;
inline constexpr int ID_PALETTE_MRU_FILE2 = 33104;
inline constexpr int ID_PALETTE_MRU_FILE3 = 33105;
inline constexpr int ID_PALETTE_MRU_FILE4 = 33106;
inline constexpr int ID_PALETTE_MRU_FILE5 = 33107;
inline constexpr int ID_VIEW_LIGHTING = 33108;
inline constexpr int ID_VIEW_GAME = 33109;

// Pictures and sprites written from the window.
inline constexpr int ID_FILE_EXPORT_PICTURE = 33110;
inline constexpr int ID_FILE_EXPORT_SPRITES = 33111;
// The model written as a MagicaVoxel .vox file.
inline constexpr int ID_FILE_EXPORT_VOX = 33145;
// A MagicaVoxel .vox file opened as a new model.
inline constexpr int ID_FILE_IMPORT = 33146;

// Lighting as the games light voxels: their lighting tables and their light directions.
inline constexpr int ID_GAME_LIGHTING_LOAD = 33112;
inline constexpr int ID_GAME_LIGHTING_OFF = 33113;
inline constexpr int ID_LIGHT_PRESET_DEFAULT = 33114;
inline constexpr int ID_LIGHT_PRESET_TS = 33115;
inline constexpr int ID_LIGHT_PRESET_RA2 = 33116;

// Each voxel in the colour of its normal's direction, to check the normals.
inline constexpr int ID_VIEW_NORMALS = 33130;

// The views' zooms that only the context menu offers.
inline constexpr int ID_ZOOM_QUARTER = 33200;
inline constexpr int ID_ZOOM_HALF = 33201;
inline constexpr int ID_ZOOM_3 = 33202;
inline constexpr int ID_ZOOM_5 = 33203;
inline constexpr int ID_ZOOM_6 = 33204;
inline constexpr int ID_ZOOM_7 = 33205;

// A unit's turret, and whether a body opens with its turret and barrel.
inline constexpr int ID_TURRET_LEFT = 33300;
inline constexpr int ID_TURRET_RIGHT = 33301;
inline constexpr int ID_TURRET_RESET = 33302;
inline constexpr int ID_TURRET_OFFSET = 33303;
inline constexpr int ID_UNIT_OPEN_PARTS = 33304;

// Editing a section of the model: its header, and its normals.
inline constexpr int ID_SECTION_PROPERTIES = 33400;
inline constexpr int ID_NORMALS_RECOMPUTE = 33401;
inline constexpr int ID_NORMALS_TO_TS = 33402;
inline constexpr int ID_NORMALS_TO_RA2 = 33403;
