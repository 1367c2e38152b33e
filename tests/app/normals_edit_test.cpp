// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Section > Recompute Normals and Convert Normals: on the selected sections or the current one,
// one change for all of them, undone to exactly the voxels that were there.
#include "model/normals_estimate.h"
#include "resources/command_ids.h"
#include "tests/app/app_test_support.h"
#include "tests/support/unit_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class NormalsEdit : public app_test::FlowTest {
protected:
    // Three solid boxes whose normals are all index 0, as a tool that knows no normals writes them.
    void open()
    {
        const QString hva = program.write_pair(QStringLiteral("boxes"), 3, 3);
        app_test::write_bytes(program.path(QStringLiteral("boxes.vxl")),
                              app_test::vxl_bytes(3, [](test_support::VxlFile& file) {
                                  for (std::size_t i = 0; i < file.sections.size(); ++i)
                                      file.sections[i] = test_support::solid_box("box", 12, 10, 8, {0, 0, 0}, 40);
                              }));
        ASSERT_EQ(app().open_document_file(hva), Application::OpenResult::opened);
        read = doc().model().sections;
    }

    std::vector<VoxelSection> read;
};

TEST_F(NormalsEdit, EachCommandChangesTheEditedSectionsOnlyAndUndoesExactly)
{
    open();
    const auto recomputed = [](VoxelSection section) {
        recompute_normals(section, default_normals_radius);
        return section;
    };
    const auto converted = [](std::uint8_t mode) {
        return [mode](VoxelSection section) {
            convert_normals(section, mode);
            return section;
        };
    };
    struct Case {
        int command;
        std::vector<std::uint8_t> selected;
        std::function<VoxelSection(VoxelSection)> expected; // of an edited section
        std::vector<bool> edited;
        const char* undo_text;
    };
    const Case cases[] = {
        // Nothing selected: the current section, the first after an open.
        {ID_NORMALS_RECOMPUTE, {0, 0, 0}, recomputed, {true, false, false}, "&Undo Recompute Normals"},
        {ID_NORMALS_RECOMPUTE, {0, 1, 1}, recomputed, {false, true, true}, "&Undo Recompute Normals"},
        {ID_NORMALS_TO_RA2, {1, 0, 1}, converted(4), {true, false, true}, "&Undo Convert Normals To Red Alert 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.undo_text);
        doc().set_selection(c.selected);
        view.updates.clear();
        ASSERT_TRUE(app().execute_command(c.command));
        for (std::size_t i = 0; i < read.size(); ++i) {
            const VoxelSection& now = doc().model().sections[i];
            const VoxelSection expected = c.edited[i] ? c.expected(read[i]) : read[i];
            EXPECT_TRUE(now.columns == expected.columns) << i;
            EXPECT_EQ(now.normals_mode, expected.normals_mode) << i;
            if (c.edited[i]) {
                EXPECT_FALSE(now.columns == read[i].columns) << "the box's normals of index 0 change";
            }
        }
        EXPECT_EQ(view.hints(), std::vector<int>{HINT_MODEL});
        EXPECT_EQ(doc().undo_stack().count(), 1) << "one change for every section";
        EXPECT_EQ(app().command_state(ID_EDIT_UNDO).text, QString::fromLatin1(c.undo_text));
        EXPECT_TRUE(doc().model_changed());

        ASSERT_TRUE(app().execute_command(ID_EDIT_UNDO));
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_TRUE(doc().model().sections[i].columns == read[i].columns) << i;
            EXPECT_EQ(doc().model().sections[i].normals_mode, read[i].normals_mode) << i;
        }
        EXPECT_FALSE(doc().IsModified());
        doc().undo_stack().clear();
    }
}

TEST_F(NormalsEdit, AConversionToTheTableInUseChangesNothing)
{
    open();
    ASSERT_TRUE(app().execute_command(ID_NORMALS_TO_TS));
    EXPECT_EQ(doc().undo_stack().count(), 0);
    EXPECT_FALSE(doc().IsModified());
    EXPECT_FALSE(doc().model_changed());
}

} // namespace
