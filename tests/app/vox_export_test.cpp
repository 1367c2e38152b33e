// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// File > Import opens a MagicaVoxel scene as a new, unsaved model that Save writes as a voxel
// file and its animation; File > Export As .vox writes the model as a scene, its sections placed
// by the first frame, safely and never over a file the document read.
#include "model/vox_file.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "resources/command_ids.h"
#include "tests/app/app_test_support.h"
#include "tests/support/hva_builder.h"

#include <QFileInfo>

#include <sstream>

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

// Two models, one turned, with names; a voxel each of colours 3 and 9.
VoxScene small_scene()
{
    VoxScene scene;
    scene.models = {{2, 1, 1, {{0, 0, 0, 3}, {1, 0, 0, 9}}}, {1, 1, 3, {{0, 0, 2, 9}}}};
    VoxInstance hull;
    hull.name = "hull";
    hull.models = {{0, 0}};
    hull.placements = {{}};
    VoxInstance mast = hull;
    mast.name = "mast";
    mast.models = {{0, 1}};
    mast.placements = {{0, *VoxRotation::from_byte(17), {0, 0, 4}}};
    scene.instances = {hull, mast};
    scene.palette[3] = {200, 10, 10, 255};
    return scene;
}

TEST_F(VoxExport, AnImportIsANewUnsavedModelThatSaveWritesAsAVoxelFileAndItsAnimation)
{
    const QString source = program.path(QStringLiteral("boat.vox"));
    app_test::write_bytes(source, vox_file_bytes(small_scene()));
    prompts().choose_file(source);
    EXPECT_TRUE(app().execute_command(ID_FILE_IMPORT));
    EXPECT_EQ(doc().title(), QStringLiteral("boat.vox (imported)"));
    EXPECT_TRUE(doc().import_note().contains(QStringLiteral("boat.vox")));
    EXPECT_TRUE(doc().IsModified());
    EXPECT_TRUE(doc().path_name().isEmpty());
    ASSERT_EQ(doc().model().sections.size(), 2u);
    EXPECT_EQ(doc().model().sections[1].name, "mast");
    EXPECT_EQ(doc().model().palette[3], (Rgb{200, 10, 10}));

    // Save asks where, as Save As does, proposing the .vox's name, and writes both files.
    const QString animation = program.path(QStringLiteral("boat.hva"));
    prompts().choose_file(animation);
    EXPECT_TRUE(app().execute_command(ID_FILE_SAVE));
    EXPECT_EQ(prompts().shown().back().request.initial_name, animation);
    EXPECT_FALSE(doc().IsModified());
    EXPECT_TRUE(doc().import_note().isEmpty());
    VoxelModel written;
    std::istringstream vxl(app_test::read_bytes(program.path(QStringLiteral("boat.vxl"))));
    ASSERT_FALSE(read_voxel_model(vxl, written));
    EXPECT_TRUE(same_contents(written, doc().model()));
    VoxelAnimation saved;
    std::istringstream hva(app_test::read_bytes(animation));
    ASSERT_FALSE(read_voxel_animation(hva, saved));
    EXPECT_EQ(saved.section_names, (std::vector<std::string>{"hull", "mast"}));
    EXPECT_EQ(doc().voxel_path(), program.path(QStringLiteral("boat.vxl")));
}

TEST_F(VoxExport, AnImportThatCannotBeReadOrConvertedLeavesTheDocument)
{
    open_pair(1);
    const QString damaged = program.path(QStringLiteral("damaged.vox"));
    app_test::write_bytes(damaged, "VOX \x96");
    VoxScene empty;
    empty.models = {{2, 2, 2, {}}};
    const QString hollow = program.path(QStringLiteral("hollow.vox"));
    app_test::write_bytes(hollow, vox_file_bytes(empty));
    for (const QString& path : {damaged, hollow}) {
        prompts().clear_shown();
        prompts().choose_file(path);
        EXPECT_TRUE(app().execute_command(ID_FILE_IMPORT));
        ASSERT_EQ(prompts().message_texts().size(), 1);
        EXPECT_TRUE(prompts().message_texts()[0].contains(QFileInfo(path).fileName()))
            << prompts().message_texts()[0].toStdString();
        EXPECT_EQ(doc().path_name(), animation_);
        EXPECT_FALSE(doc().IsModified());
    }
}

} // namespace
