// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// The one table of commands and the lists that place its rows in the windows.
#include "resources/command_ids.h"
#include "resources/command_lists.h"
#include "resources/command_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using resources::CommandInfo;
using resources::MenuItem;

struct CommandList {
    std::string name;
    std::vector<int> ids;
};

// Every list of the program that names commands.
std::vector<CommandList> command_lists()
{
    std::vector<CommandList> lists{{"main menu", resources::command_ids(resources::main_menu)}};
    for (const resources::Toolbar& toolbar : resources::toolbars)
        lists.push_back({std::string(toolbar.object_name), resources::command_ids(toolbar.buttons)});
    const auto all_of = [](std::span<const int> ids) { return std::vector<int>(ids.begin(), ids.end()); };
    lists.push_back({"accelerators", all_of(resources::accelerators)});
    lists.push_back({"edit tool group", all_of(resources::edit_tool_group)});
    lists.push_back({"house colour group", all_of(resources::house_colour_group)});
    lists.push_back({"view context menu", resources::command_ids(resources::view_context_menu)});
    lists.push_back({"browser toolbar", resources::command_ids(resources::browser_buttons)});
    return lists;
}

// The letter after "&" in `text`, or 0.
char access_key(std::string_view text)
{
    const std::size_t amp = text.find('&');
    return amp == std::string_view::npos || amp + 1 == text.size()
               ? '\0'
               : static_cast<char>(std::tolower(static_cast<unsigned char>(text[amp + 1])));
}

// Checks that in `items` and each of its submenus every entry has a text and no two share an access key.
void expect_menu_texts(std::span<const MenuItem> items, const std::string& menu)
{
    SCOPED_TRACE(menu);
    std::set<char> keys;
    for (const MenuItem& item : items) {
        if (item.is_separator())
            continue;
        const std::string_view text = item.is_submenu() ? item.title : resources::command(item.id).text;
        EXPECT_FALSE(text.empty()) << item.id;
        if (const char key = access_key(text)) {
            EXPECT_TRUE(keys.insert(key).second) << "access key " << key << " twice, at " << text;
        }
        if (item.is_submenu())
            expect_menu_texts(item.items, std::string(item.title));
    }
}

TEST(CommandTable, EveryIdAndNameAppearsOnce)
{
    std::set<int> ids;
    std::set<std::string_view> names;
    for (const CommandInfo& command : resources::command_table()) {
        EXPECT_TRUE(ids.insert(command.id).second) << "id " << command.id << " twice";
        EXPECT_TRUE(names.insert(command.name).second) << command.name << " twice";
        EXPECT_EQ(command.name.substr(0, 2), "ID") << command.name;
        // Command ids are 16-bit numbers, and 0 stands for a separator in the lists.
        EXPECT_GT(command.id, 0) << command.name;
        EXPECT_LE(command.id, 0xFFFF) << command.name;
        EXPECT_EQ(resources::find_command(command.id), &command);
        EXPECT_EQ(&resources::command(command.id), &command);
    }
    EXPECT_EQ(resources::find_command(12345), nullptr);
    EXPECT_THROW(resources::command(12345), std::invalid_argument);
}

TEST(CommandTable, ARowCarriesItsTextsKeysAndPicture)
{
    const CommandInfo& colour = resources::command(ID_COLOUR_SKY_BLUE);
    EXPECT_EQ(colour.name, "ID_COLOUR_SKY_BLUE");
    EXPECT_EQ(colour.text, "&Sky Blue");
    EXPECT_EQ(colour.status, "Set house colour to Sky Blue (Tiberian Sun)");
    EXPECT_EQ(colour.tip, "Set colour");
    EXPECT_EQ(colour.handled_by, resources::HandledBy::document);

    const CommandInfo& zoom = resources::command(ID_ZOOM_2);
    EXPECT_TRUE(zoom.status.empty());
    EXPECT_TRUE(zoom.tip.empty());

    const CommandInfo& undo = resources::command(ID_EDIT_UNDO);
    EXPECT_EQ(undo.text, "&Undo\tCtrl+Z");
    EXPECT_EQ(undo.keys[0], "Ctrl+Z");
    EXPECT_EQ(undo.keys[1], "Alt+Backspace");
    EXPECT_EQ(undo.handled_by, resources::HandledBy::document);
    EXPECT_EQ(resources::command(ID_EDIT_CUT).handled_by, resources::HandledBy::nobody);

    EXPECT_EQ(resources::command(ID_VIEW_GRID).icon, "view_grid");
    EXPECT_TRUE(resources::command(ID_VIEW_GRID).checkable);
}

TEST(CommandLists, EveryListedIdHasARowAndEveryRowIsListed)
{
    std::set<int> listed;
    for (const CommandList& list : command_lists()) {
        SCOPED_TRACE(list.name);
        EXPECT_FALSE(list.ids.empty());
        for (const int id : list.ids) {
            EXPECT_NE(resources::find_command(id), nullptr) << "no row for id " << id;
            listed.insert(id);
        }
    }
    for (const CommandInfo& command : resources::command_table())
        EXPECT_TRUE(listed.contains(command.id)) << command.name << " is in no menu, toolbar or accelerator list";
}

TEST(CommandLists, ListsKeepTheirOrderSeparatorsAndSubmenus)
{
    EXPECT_EQ(resources::command_ids(resources::edit_menu),
              (std::vector<int>{ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}));
    EXPECT_TRUE(resources::edit_menu[2].is_separator());
    EXPECT_FALSE(resources::edit_menu[0].is_separator());

    const MenuItem& colours = resources::view_menu[2];
    ASSERT_TRUE(colours.is_submenu());
    EXPECT_EQ(colours.title, "&Colours");
    // A submenu's commands come in its place, after what precedes it.
    const std::vector<int> view = resources::command_ids(resources::view_menu);
    ASSERT_EQ(view.size(), 1u + 5u + 8u + 8u + 1u + 2u + 3u + 1u);
    EXPECT_EQ(view.front(), ID_VIEW_STATUS_BAR);
    EXPECT_EQ(view[1], ID_VIEW_TOOLBAR);
    EXPECT_EQ(view[1 + 5 + 7], ID_COLOUR_GREEN);
    EXPECT_EQ(view[1 + 5 + 8], ID_PALETTE_MODEL);
    EXPECT_EQ(view[1 + 5 + 8 + 8], ID_VIEW_LIGHTING);
    EXPECT_EQ(view[1 + 5 + 8 + 8 + 1], ID_GAME_LIGHTING_LOAD);
    EXPECT_EQ(view[view.size() - 2], ID_LIGHT_PRESET_RA2);
    EXPECT_EQ(view.back(), ID_VIEW_NORMALS);
}

TEST(CommandLists, MenuItemsHaveTextsWithDistinctAccessKeys)
{
    expect_menu_texts(resources::main_menu, "main menu");
    expect_menu_texts(resources::view_context_menu, "view context menu");
}

TEST(CommandLists, TheFrameMenuHoldsTheFrameToolbarsCommands)
{
    EXPECT_EQ(resources::command_ids(resources::frame_menu), resources::command_ids(resources::frame_buttons));
    // The colours the menu lists are the ones of which one is ticked.
    const std::vector<int> colours(std::begin(resources::house_colour_group), std::end(resources::house_colour_group));
    EXPECT_EQ(resources::command_ids(resources::colours_menu), colours);
    for (const int id : colours)
        EXPECT_TRUE(resources::command(id).checkable) << id;
}

TEST(CommandLists, ButtonsHavePictures)
{
    std::vector<std::span<const MenuItem>> bars{resources::browser_buttons};
    for (const resources::Toolbar& toolbar : resources::toolbars)
        bars.push_back(toolbar.buttons);
    for (const std::span<const MenuItem> bar : bars) {
        for (const int id : resources::command_ids(bar))
            EXPECT_FALSE(resources::command(id).icon.empty()) << resources::command(id).name;
    }
}

TEST(CommandLists, TheAcceleratorsAreTheCommandsWithKeysAndTheirMenuTextsShowTheFirstKey)
{
    const std::set<int> accelerators(std::begin(resources::accelerators), std::end(resources::accelerators));
    EXPECT_EQ(accelerators.size(), std::size(resources::accelerators)) << "an accelerator twice";
    for (const CommandInfo& command : resources::command_table()) {
        SCOPED_TRACE(command.name);
        EXPECT_EQ(accelerators.contains(command.id), !command.keys[0].empty());
        EXPECT_TRUE(command.keys[1].empty() || !command.keys[0].empty());
        const std::size_t tab = command.text.find('\t');
        if (tab != std::string_view::npos) {
            EXPECT_EQ(command.text.substr(tab + 1), command.keys[0]);
        }
    }
}

} // namespace
