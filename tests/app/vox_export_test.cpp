// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// File > Export As .vox: the model as a MagicaVoxel scene, its sections placed by the first
// frame, written safely and never over a file the document read; what cannot be written is said.
#include "model/vox_file.h"
#include "resources/command_ids.h"
#include "tests/app/app_test_support.h"
#include "tests/support/hva_builder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class VoxExport : public app_test::FlowTest {
protected:
    void open_pair(int sections)
    {
        animation_ = program.write_pair(QStringLiteral("tank"), sections, sections);
        ASSERT_EQ(app().open_document_file(animation_), Application::OpenResult::opened);
    }
    QString animation_;
};

TEST_F(VoxExport, WritesEverySectionAsAModelOfItsNameAndVoxels)
{
    open_pair(2);
    const QString target = program.path(QStringLiteral("tank.vox"));
    prompts().choose_file(target);
    EXPECT_TRUE(app().execute_command(ID_FILE_EXPORT_VOX));
    ASSERT_EQ(prompts().file_dialog_count(), 1);
    const FileDialogRequest& asked = prompts().shown().back().request;
    EXPECT_EQ(asked.mode, FileDialogRequest::Mode::save);
    EXPECT_EQ(asked.initial_name, target) << "beside the animation, named after it";

    const VoxReadResult read = read_vox(QFile::encodeName(target).toStdString());
    ASSERT_TRUE(read.ok()) << read.describe();
    ASSERT_EQ(read.scene->instances.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.scene->instances[i].name, doc().model().sections[i].name);
        EXPECT_EQ(read.scene->models[i].voxels.size(), doc().model().sections[i].voxel_count());
    }
    EXPECT_FALSE(doc().IsModified());
}

TEST_F(VoxExport, RefusesTheDocumentsOwnFilesAndModelsAVoxCannotHold)
{
    open_pair(1);
    const std::string before = app_test::read_bytes(animation_);
    prompts().choose_file(animation_);
    EXPECT_TRUE(app().execute_command(ID_FILE_EXPORT_VOX));
    ASSERT_EQ(prompts().message_texts().size(), 1);
    EXPECT_TRUE(prompts().message_texts()[0].contains(QStringLiteral("tank.hva"))) << prompts().message_texts()[0].toStdString();
    EXPECT_EQ(app_test::read_bytes(animation_), before);

    // A turn of the first frame that no quarter turn gives.
    const QString turned = program.path(QStringLiteral("turned.hva"));
    test_support::HvaFile hva;
    hva.section_names = {"v0"};
    hva.transforms = {Matrix34::from_angles({0.0f, 0.0f, 0.5f})};
    app_test::write_bytes(turned, hva.bytes());
    app_test::write_bytes(program.path(QStringLiteral("turned.vxl")), app_test::vxl_bytes(1));
    ASSERT_EQ(app().open_document_file(turned), Application::OpenResult::opened);
    prompts().clear_shown();
    const QString target = program.path(QStringLiteral("turned.vox"));
    prompts().choose_file(target);
    EXPECT_TRUE(app().execute_command(ID_FILE_EXPORT_VOX));
    ASSERT_EQ(prompts().message_texts().size(), 1);
    EXPECT_TRUE(prompts().message_texts()[0].contains(QStringLiteral("quarter turns"))) << prompts().message_texts()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
