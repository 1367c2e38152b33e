// The one table of command ids: every id and name once, prompts split into status text and tip.
#include "resources/command_ids.h"
#include "resources/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CommandTable, EveryIdAndNameAppearsOnce)
{
    std::set<int> ids;
    std::set<std::string_view> names;
    for (const resources::CommandInfo& command : resources::command_table()) {
        EXPECT_TRUE(ids.insert(command.id).second) << "id " << command.id << " twice";
        EXPECT_TRUE(names.insert(command.name).second) << command.name << " twice";
        EXPECT_EQ(command.name.substr(0, 2), "ID") << command.name;
        EXPECT_EQ(resources::find_command(command.id), &command);
    }
    EXPECT_EQ(resources::find_command(12345), nullptr);
}

TEST(CommandTable, APromptSplitsIntoStatusTextAndTip)
{
    const resources::CommandInfo* colour = resources::find_command(ID_COLOUR_SKY_BLUE);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->name, "ID_COLOUR_SKY_BLUE");
    EXPECT_EQ(resources::status_text(*colour), "Set house colour to Sky Blue (Tiberian Sun)");
    EXPECT_EQ(resources::tip_text(*colour), "Set colour");

    const resources::CommandInfo* zoom = resources::find_command(ID_ZOOM_2);
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(resources::status_text(*zoom).empty());
    EXPECT_TRUE(resources::tip_text(*zoom).empty());
}

} // namespace
