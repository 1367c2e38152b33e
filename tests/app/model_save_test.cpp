// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Save and Save As of an edited model (fixtures and real files): the voxel file is written only
// when the model was changed, reads back to the model shown and checks as the file read did; the animation and the
// voxel file are both new or both old after a failure at any step; a unit's parts likewise.
#include "app/section_properties.h"
#include "model/file_check.h"
#include "model/normals_estimate.h"
#include "resources/command_ids.h"
#include "tests/app/app_test_support.h"
#include "tests/support/model_checks.h"
#include "tests/support/real_data.h"
#include "tests/support/unit_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using app_test::inode_of;
using app_test::read_bytes;

VoxelModel read_model(const std::string& bytes) { return test_support::read_model_or_fail(bytes); }

// The model as the file holds it equals the one shown: header fields, palette and every voxel.
void expect_same_model(const VoxelModel& read, const VoxelModel& shown)
{
    ASSERT_EQ(read.sections.size(), shown.sections.size());
    EXPECT_TRUE(read.palette == shown.palette);
    EXPECT_EQ(read.remap_start, shown.remap_start);
    EXPECT_EQ(read.remap_end, shown.remap_end);
    for (std::size_t i = 0; i < read.sections.size(); ++i) {
        SCOPED_TRACE(i);
        const VoxelSection& a = read.sections[i];
        const VoxelSection& b = shown.sections[i];
        EXPECT_TRUE(same_properties(properties_of(a), properties_of(b)));
        EXPECT_EQ(a.x_size, b.x_size);
        EXPECT_EQ(a.y_size, b.y_size);
        EXPECT_EQ(a.z_size, b.z_size);
        EXPECT_TRUE(a.columns == b.columns);
    }
}

class ModelSave : public app_test::FlowTest {
protected:
    void open(const QString& hva)
    {
        ASSERT_EQ(app().open_document_file(hva), Application::OpenResult::opened);
        view.updates.clear();
    }
    // Scale and bounds of section 1 changed, as the dialog would change them.
    void edit()
    {
        SectionProperties changed = properties_of(doc().model().sections.at(1));
        changed.scale = 0.5f;
        changed.min_bounds = {-2.0f, -2.0f, 0.0f};
        changed.max_bounds = {2.0f, 2.0f, 4.0f};
        changed.name = "TURRET";
        ASSERT_TRUE(doc().set_section_properties({0, 1}, changed));
    }

    QString hva = program.write_pair(QStringLiteral("tank"), 2, 2);
    QString vxl = program.path(QStringLiteral("tank.vxl"));
    std::string hva_before = read_bytes(hva);
    std::string vxl_before = read_bytes(vxl);
};

TEST_F(ModelSave, SaveWritesTheChangedModelWhichReadsBackAndChecksAsTheFileReadDid)
{
    open(hva);
    edit();
    ASSERT_TRUE(app().execute_command(ID_FILE_SAVE));
    EXPECT_TRUE(prompts().shown().empty());
    EXPECT_FALSE(doc().IsModified());
    EXPECT_FALSE(doc().model_changed());
    const std::string written = read_bytes(vxl);
    expect_same_model(read_model(written), doc().model());
    EXPECT_EQ(read_model(written).sections[1].name, "TURRET");
    EXPECT_EQ(check_model_file(written).findings, check_model_file(vxl_before).findings) << "nothing new to find";
    EXPECT_TRUE(app_test::leftover_temporary_files(program.path(QString())).isEmpty());

    // Undone after the save the model is changed again, and saving it gives the first file back.
    ASSERT_TRUE(app().execute_command(ID_EDIT_UNDO));
    EXPECT_TRUE(doc().IsModified());
    EXPECT_TRUE(doc().model_changed());
    ASSERT_TRUE(app().execute_command(ID_FILE_SAVE));
    EXPECT_EQ(read_bytes(vxl), vxl_before);
    EXPECT_EQ(read_bytes(hva), hva_before);
}

TEST_F(ModelSave, AnUnchangedModelIsNeverWritten)
{
    const ino_t vxl_inode = inode_of(vxl);
    open(hva);
    // A rename changes only the animation; an edit undone leaves the model as it was read.
    ASSERT_TRUE(doc().rename_section(0, QStringLiteral("hull")));
    edit();
    ASSERT_TRUE(app().execute_command(ID_EDIT_UNDO));
    ASSERT_TRUE(doc().IsModified());
    ASSERT_TRUE(app().execute_command(ID_FILE_SAVE));
    EXPECT_NE(read_bytes(hva), hva_before);
    EXPECT_EQ(inode_of(vxl), vxl_inode) << "the voxel file is not even replaced by itself";
    EXPECT_EQ(read_bytes(vxl), vxl_before);
}

TEST_F(ModelSave, AFailureAtAnyStepLeavesBothFilesAsTheyWere)
{
    // Each case fails one step of the save: writing the n-th file's bytes, or putting a file in place.
    struct Case {
        const char* what;
        int failing_write; // 0: none
        const char* failing_place; // the ending of the file whose placing fails, or null
    };
    const Case cases[] = {
        {"writing the animation", 1, nullptr},
        {"writing the voxel file", 2, nullptr},
        {"placing the animation", 0, ".hva"},
        {"placing the voxel file, after the animation's is in place", 0, ".vxl"},
    };
    open(hva);
    edit();
    ASSERT_TRUE(doc().rename_section(0, QStringLiteral("hull"))); // so that the animation's bytes change too
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int writes = 0;
        SaveHooks hooks;
        hooks.write = [&, c](int fd, const char* data, std::size_t size) -> ssize_t {
            if (++writes == c.failing_write) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, data, size);
        };
        hooks.before_placing = [c](const std::string& target) {
            return c.failing_place != nullptr && target.ends_with(c.failing_place) ? EIO : 0;
        };
        doc().set_save_hooks(hooks);
        prompts().clear_shown();

        EXPECT_TRUE(app().execute_command(ID_FILE_SAVE));

        ASSERT_EQ(prompts().message_texts().size(), 1);
        EXPECT_TRUE(prompts().message_texts().front().contains(QStringLiteral("tank."))) << "names the file";
        EXPECT_EQ(read_bytes(hva), hva_before);
        EXPECT_EQ(read_bytes(vxl), vxl_before);
        EXPECT_TRUE(doc().IsModified());
        EXPECT_TRUE(doc().model_changed());
        EXPECT_TRUE(app_test::leftover_temporary_files(program.path(QString())).isEmpty());
    }
    doc().set_save_hooks({});
    ASSERT_TRUE(app().execute_command(ID_FILE_SAVE));
    expect_same_model(read_model(read_bytes(vxl)), doc().model());
}

TEST_F(ModelSave, SaveAsWritesTheChangedModelBesideTheNewAnimation)
{
    open(hva);
    edit();
    const QString copy = program.path(QStringLiteral("copy.hva"));
    const QString copy_vxl = program.path(QStringLiteral("copy.vxl"));
    // Another file under the name the model goes to: asked about, and Cancel writes nothing.
    app_test::write_bytes(copy_vxl, "other");
    prompts().choose_file(copy);
    prompts().answer(MessageAnswer::cancel);
    EXPECT_TRUE(app().execute_command(ID_FILE_SAVE_AS));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(read_bytes(copy_vxl), "other");
    EXPECT_EQ(doc().path_name(), hva);

    prompts().choose_file(copy);
    prompts().answer(MessageAnswer::yes);
    EXPECT_TRUE(app().execute_command(ID_FILE_SAVE_AS));
    EXPECT_EQ(doc().path_name(), copy);
    EXPECT_EQ(doc().voxel_path(), copy_vxl);
    expect_same_model(read_model(read_bytes(copy_vxl)), doc().model());
    EXPECT_EQ(read_bytes(vxl), vxl_before) << "the file the model came from stays";
    EXPECT_EQ(read_bytes(hva), hva_before);

    // The pair opens as it was saved.
    const VoxelModel saved = doc().model();
    ASSERT_TRUE(app().execute_command(ID_FILE_NEW));
    open(copy);
    expect_same_model(doc().model(), saved);
}

TEST_F(ModelSave, AChangedVoxelFileShownAloneIsSavedWithTheAnimationBesideIt)
{
    open(vxl);
    edit();
    prompts().choose_file(hva); // proposed beside tank.vxl; pairs with the file the model came from
    EXPECT_TRUE(app().execute_command(ID_FILE_SAVE));
    EXPECT_TRUE(prompts().message_texts().isEmpty()) << "writing the model over its own file asks nothing";
    EXPECT_EQ(doc().path_name(), hva);
    EXPECT_EQ(doc().voxel_path(), vxl);
    expect_same_model(read_model(read_bytes(vxl)), doc().model());
    EXPECT_FALSE(doc().IsModified());
}

// Real files edited as a modder would, saved, then undone and saved again.
TEST_F(ModelSave, RealFilesEditedSaveWhatIsShownAndUndoneSaveBackByteForByte)
{
    REQUIRE_REAL_DATA();
    for (const char* name : {"cc", "legs"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path real = test_support::real_data_dir();
        const QString copy = program.path(QString::fromLatin1(name) + QStringLiteral(".hva"));
        const QString copy_vxl = program.path(QString::fromLatin1(name) + QStringLiteral(".vxl"));
        const std::string original = read_bytes(QString::fromStdString((real / name).string() + ".vxl"));
        app_test::write_bytes(copy, read_bytes(QString::fromStdString((real / name).string() + ".hva")));
        app_test::write_bytes(copy_vxl, original);
        open(copy);

        SectionProperties changed = properties_of(doc().model().sections.at(0));
        changed.name = "EDITED";
        changed.scale *= 2.0f;
        changed.max_bounds.z += 4.0f;
        ASSERT_TRUE(doc().set_section_properties({0, 0}, changed));
        ASSERT_TRUE(doc().recompute_normals(default_normals_radius));
        ASSERT_TRUE(app().execute_command(ID_FILE_SAVE));
        const std::string written = read_bytes(copy_vxl);
        expect_same_model(read_model(written), doc().model());
        // Whatever check says of the edited file it said of the file as it was.
        const CheckFindings before = check_model_file(original).findings;
        for (const CheckFinding& finding : check_model_file(written).findings) {
            const bool known = std::any_of(before.begin(), before.end(), [&](const CheckFinding& old) {
                return old.severity == finding.severity && old.message == finding.message;
            });
            EXPECT_TRUE(known) << finding.message;
        }

        ASSERT_TRUE(app().execute_command(ID_EDIT_UNDO));
        ASSERT_TRUE(app().execute_command(ID_EDIT_UNDO));
        ASSERT_TRUE(app().execute_command(ID_FILE_SAVE));
        EXPECT_TRUE(read_bytes(copy_vxl) == original);
    }
}

class UnitModelSave : public app_test::FlowTest {
protected:
    QString folder() const { return program.path(QStringLiteral("mod/a/b")); }
    QString file(const QString& name) const { return folder() + u'/' + name; }

    test_support::UnitFixture unit = test_support::small_unit();
};

TEST_F(UnitModelSave, AChangedTurretIsWrittenToItsOwnVoxelFileOnly)
{
    QDir().mkpath(folder());
    const QString body = QString::fromStdString(test_support::write_unit(folder().toStdString(), "tank", unit));
    ASSERT_EQ(app().open_document_file(body), Application::OpenResult::opened);
    ASSERT_EQ(doc().part_count(), 3u);
    const QStringList untouched{QStringLiteral("tank.hva"), QStringLiteral("tank.vxl"), QStringLiteral("tanktur.hva"),
                                QStringLiteral("tankbarl.hva"), QStringLiteral("tankbarl.vxl")};
    std::vector<ino_t> inodes;
    for (const QString& name : untouched)
        inodes.push_back(inode_of(file(name)));

    SectionProperties lifted = properties_of(doc().part(1).model.sections.at(0));
    lifted.min_bounds.z += 1.0f;
    lifted.max_bounds.z += 1.0f;
    ASSERT_TRUE(doc().set_section_properties({1, 0}, lifted));
    EXPECT_FALSE(doc().part(0).model_changed());
    ASSERT_TRUE(app().execute_command(ID_FILE_SAVE));

    EXPECT_FALSE(doc().IsModified());
    expect_same_model(read_model(read_bytes(file(QStringLiteral("tanktur.vxl")))), doc().part(1).model);
    for (qsizetype i = 0; i < untouched.size(); ++i)
        EXPECT_EQ(inode_of(file(untouched[i])), inodes[static_cast<std::size_t>(i)]) << untouched[i].toStdString();
}

} // namespace
