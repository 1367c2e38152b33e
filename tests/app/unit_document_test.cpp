// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// A body opened with its turret and barrel: the document's parts, their frames, the turret's
// placement and where its offset came from, renames in every part and the save of each file.
#include "app/chva_doc.h"
#include "app/framework/settings_store.h"
#include "model/voxel_animation.h"
#include "resources/command_ids.h"
#include "tests/app/app_test_support.h"
#include "tests/support/unit_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

using app_test::inode_of;
using app_test::read_bytes;

std::string renamed_bytes(const test_support::HvaFile& file, std::uint32_t section, const std::string& name)
{
    VoxelAnimation animation;
    std::istringstream in(file.bytes(), std::ios::binary);
    EXPECT_TRUE(in >> animation);
    animation.section_name(section) = name;
    std::ostringstream out(std::ios::binary);
    out << animation;
    return out.str();
}

class UnitDocument : public app_test::FlowTest {
protected:
    // The unit lies three folders below the program's folder, so that no art file outside it is found.
    QString folder() const { return program.path(QStringLiteral("mod/a/b")); }
    QString file(const QString& name) const { return folder() + u'/' + name; }

    QString write(bool with_turret = true, bool with_barrel = true)
    {
        QDir().mkpath(folder());
        return QString::fromStdString(
            test_support::write_unit(folder().toStdString(), "tank", unit, with_turret, with_barrel));
    }

    // Opens `body` afresh, also when it is the file open already (which an open would leave as it is).
    void open(const QString& body)
    {
        if (doc().path_name() == body) {
            ASSERT_TRUE(app().execute_command(ID_FILE_NEW));
        }
        ASSERT_EQ(app().open_document_file(body), Application::OpenResult::opened);
    }

    test_support::UnitFixture unit = test_support::small_unit();
};

TEST_F(UnitDocument, ABodyOpensWithItsCompanionsUnlessTheSettingIsOff)
{
    const QString body = write();
    open(body);
    ASSERT_EQ(doc().part_count(), 3u);
    EXPECT_EQ(doc().part(1).role, PartRole::turret);
    EXPECT_EQ(doc().part(2).role, PartRole::barrel);
    EXPECT_EQ(doc().part(1).animation_path, file(QStringLiteral("tanktur.hva")));
    EXPECT_EQ(doc().part(2).model.sections.at(0).name, "BARREL");
    // The body's two frames step the unit; the one-frame turret stays on its frame.
    EXPECT_EQ(doc().frame_count(), 2u);
    EXPECT_TRUE(app().execute_command(ID_FRAME_NEXT));
    EXPECT_EQ(doc().current_frame(), 1);
    EXPECT_EQ(doc().drawn_parts().at(1).frame, 1u);
    EXPECT_EQ(doc().turret_note(), QStringLiteral("No art.ini found: turret offset 0"));

    // The setting is a command of the Unit menu, kept in the settings store.
    EXPECT_TRUE(app().execute_command(ID_UNIT_OPEN_PARTS));
    EXPECT_FALSE(settings_store().value(QStringLiteral("Unit/openPartsWithBody")).toBool());
    app_test::Program other; // opens as the program always has: the body alone
    ASSERT_EQ(other.app.open_document_file(body), Application::OpenResult::opened);
    EXPECT_EQ(other.doc().part_count(), 1u);
    EXPECT_FALSE(other.doc().is_unit());
    EXPECT_TRUE(other.doc().turret_note().isEmpty());
}

TEST_F(UnitDocument, AMissingBarrelLeavesBodyAndTurretAndABrokenTurretIsNamed)
{
    open(write(true, false));
    EXPECT_EQ(doc().part_count(), 2u);

    app_test::write_bytes(file(QStringLiteral("tanktur.vxl")), "not a voxel file");
    open(file(QStringLiteral("tank.hva")));
    EXPECT_EQ(doc().part_count(), 1u);
    ASSERT_EQ(prompts().message_texts().size(), 1);
    EXPECT_TRUE(prompts().message_texts().front().startsWith(
        QStringLiteral("tanktur.hva cannot be read, so the unit opens without its turret.")))
        << prompts().message_texts().front().toStdString();
    EXPECT_TRUE(prompts().message_texts().front().contains(file(QStringLiteral("tanktur.vxl"))));

    // Half a companion is named too: the game crashes on a part missing one of its files.
    QFile::remove(file(QStringLiteral("tanktur.vxl")));
    prompts().clear_shown();
    open(file(QStringLiteral("tank.hva")));
    EXPECT_EQ(doc().part_count(), 1u);
    EXPECT_EQ(prompts().message_texts(),
              QStringList(QStringLiteral("tanktur.hva has no .vxl file beside it, so the unit opens without its "
                                         "turret. The game needs both files of a part.")));
}

TEST_F(UnitDocument, TheStatusNoteSaysWhereTheTurretOffsetCameFrom)
{
    const QString body = write();
    struct Case {
        const char* what;
        const char* art;
        QString note;
    };
    const QString art = program.path(QStringLiteral("mod/ART.INI"));
    const Case cases[] = {
        {"given", "[Other]\n[TANK]\nTurretOffset=12\n", "Turret offset 12,0,0 from " + art + " line 3"},
        {"not given", "[TANK]\nVoxel=yes\n", "Turret offset 0: [tank] of " + art + " gives none"},
        {"no section", "[Other]\n", "Turret offset 0: " + art + " has no section [tank]"},
        {"refused", "[TANK]\nTurretOffset=1,,2\n", "Turret offset 0: " + art + " line 2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_test::write_bytes(art, c.art);
        open(body);
        EXPECT_TRUE(doc().turret_note().startsWith(c.note)) << doc().turret_note().toStdString();
    }
    EXPECT_EQ(doc().turret_placement().offset, TurretOffset{});

    app_test::write_bytes(art, "[TANK]\nTurretOffset=12\n");
    open(body);
    EXPECT_EQ(doc().turret_placement().offset, (TurretOffset{12, 0, 0}));
    // Set by hand through the Turret Offset dialog; a cancelled dialog changes nothing.
    TurretOffset offered;
    doc().set_turret_offset_dialog([&](const TurretOffset& initial) {
        offered = initial;
        return std::optional<TurretOffset>{};
    });
    EXPECT_TRUE(app().execute_command(ID_TURRET_OFFSET));
    EXPECT_EQ(offered, (TurretOffset{12, 0, 0}));
    EXPECT_TRUE(doc().turret_note().startsWith(QStringLiteral("Turret offset 12,0,0 from")));
    doc().set_turret_offset_dialog([](const TurretOffset&) { return std::optional<TurretOffset>{{-20, 4, 8}}; });
    view.updates.clear();
    EXPECT_TRUE(app().execute_command(ID_TURRET_OFFSET));
    EXPECT_EQ(doc().turret_placement().offset, (TurretOffset{-20, 4, 8}));
    EXPECT_EQ(doc().turret_note(), QStringLiteral("Turret offset -20,4,8 set by hand"));
    EXPECT_EQ(view.hints(), std::vector<int>{HINT_TURRET});
}

TEST_F(UnitDocument, TheTurretTurnsInThirtySecondsOfATurnAndResets)
{
    open(write());
    EXPECT_TRUE(app().execute_command(ID_TURRET_RIGHT));
    EXPECT_EQ(doc().turret_placement().turn_degrees, 11.25);
    EXPECT_TRUE(doc().turret_note().endsWith(QStringLiteral(", turned 11.25 degrees")));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(app().execute_command(ID_TURRET_LEFT));
    EXPECT_EQ(doc().turret_placement().turn_degrees, 360.0 - 2 * 11.25);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(app().execute_command(ID_TURRET_RIGHT));
    EXPECT_EQ(doc().turret_placement().turn_degrees, 0.0) << "a whole turn lands on exactly 0";
    EXPECT_TRUE(app().execute_command(ID_TURRET_LEFT));
    EXPECT_TRUE(app().execute_command(ID_TURRET_RESET));
    EXPECT_EQ(doc().turret_placement().turn_degrees, 0.0);
    EXPECT_FALSE(doc().IsModified()) << "turning the turret changes no file";
}

TEST_F(UnitDocument, ARenameInTheTurretIsUndoneAndSavedToTheTurretsFileOnly)
{
    const QString body = write();
    open(body);
    const QString turret = file(QStringLiteral("tanktur.hva"));
    const QString barrel = file(QStringLiteral("tankbarl.hva"));
    const ino_t body_inode = inode_of(body);
    const ino_t barrel_inode = inode_of(barrel);

    ASSERT_TRUE(doc().rename_section(1, 0, QStringLiteral("CUPOLA")));
    EXPECT_EQ(doc().part(1).animation.section_name(0), "CUPOLA");
    EXPECT_EQ(doc().animation().section_name(0), "HULL");
    EXPECT_TRUE(doc().IsModified());
    EXPECT_TRUE(app().execute_command(ID_EDIT_UNDO));
    EXPECT_EQ(doc().part(1).animation.section_name(0), "TURRET");
    EXPECT_FALSE(doc().IsModified()) << "undone back to what was saved";
    EXPECT_TRUE(app().execute_command(ID_EDIT_REDO));

    EXPECT_TRUE(app().execute_command(ID_FILE_SAVE));
    EXPECT_TRUE(prompts().shown().empty());
    EXPECT_FALSE(doc().IsModified());
    EXPECT_EQ(read_bytes(turret), renamed_bytes(unit.turret.hva, 0, "CUPOLA"));
    EXPECT_EQ(inode_of(body), body_inode) << "the unchanged body is not written";
    EXPECT_EQ(inode_of(barrel), barrel_inode) << "the unchanged barrel is not written";
    EXPECT_EQ(read_bytes(body), unit.body.hva.bytes());
}

TEST_F(UnitDocument, AFailedSaveOfOnePartLeavesEveryFileWholeAndNamesIt)
{
    const QString body = write();
    open(body);
    const QString turret = file(QStringLiteral("tanktur.hva"));
    const QString barrel = file(QStringLiteral("tankbarl.hva"));
    ASSERT_TRUE(doc().rename_section(0, 0, QStringLiteral("CHASSIS")));
    ASSERT_TRUE(doc().rename_section(1, 0, QStringLiteral("CUPOLA")));
    ASSERT_TRUE(doc().rename_section(2, 0, QStringLiteral("GUN")));
    ASSERT_TRUE(QFile::setPermissions(barrel, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    EXPECT_TRUE(app().execute_command(ID_FILE_SAVE));

    EXPECT_EQ(prompts().message_texts(), QStringList{"Access to " + barrel + " was denied."});
    EXPECT_TRUE(doc().IsModified());
    // The parts are saved together: the turret written before the barrel is put back as well.
    EXPECT_EQ(read_bytes(turret), unit.turret.hva.bytes());
    EXPECT_EQ(read_bytes(barrel), unit.barrel.hva.bytes());
    EXPECT_EQ(read_bytes(body), unit.body.hva.bytes());
    EXPECT_TRUE(app_test::leftover_temporary_files(folder()).isEmpty());

    // Once the barrel can be written, the next Save writes every part.
    ASSERT_TRUE(QFile::setPermissions(barrel, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_TRUE(app().execute_command(ID_FILE_SAVE));
    EXPECT_FALSE(doc().IsModified());
    EXPECT_EQ(read_bytes(turret), renamed_bytes(unit.turret.hva, 0, "CUPOLA"));
    EXPECT_EQ(read_bytes(barrel), renamed_bytes(unit.barrel.hva, 0, "GUN"));
    EXPECT_EQ(read_bytes(body), renamed_bytes(unit.body.hva, 0, "CHASSIS"));
}

} // namespace
