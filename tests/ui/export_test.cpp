// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// File > Export Picture and File > Export Sprites write exactly the files zeledit-cli render
// writes for the same choices.
#include "app/chva_doc.h"
#include "cli/commands.h"
#include "model/shp_file.h"
#include "render/view_orientation.h"
#include "resources/command_ids.h"
#include "tests/app/app_test_support.h"
#include "tests/cli/command_run.h"
#include "tests/support/sample_model.h"
#include "tests/support/vpl_builder.h"
#include "ui/chva_app.h"
#include "ui/chva_view_base.h"
#include "ui/cmain_frame.h"
#include "ui/export_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ExportTest : public ::testing::Test {
public:
    ExportTest()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        EXPECT_TRUE(app.InitInstance({"zeledit"}));
        app_test::write_bytes(path("sample.vxl"), test_support::sample_vxl().bytes());
        app_test::write_bytes(path("sample.hva"), test_support::sample_hva().bytes());
        EXPECT_EQ(app.open_document_file(path("sample.hva")), Application::OpenResult::opened);
    }
    ~ExportTest() override
    {
        EXPECT_FALSE(prompts.unscripted());
        EXPECT_EQ(prompts.unused_answers(), 0u);
    }

    CHVADoc& doc() { return app.hva_document(); }
    CMainFrame& frame() { return *app.main_frame(); }
    QString path(const QString& name) const { return files.path() + u'/' + name; }
    std::string local(const QString& name) const { return path(name).toStdString(); }

    // Runs the command as a user would: `fill` answers its dialog once it shows, then OK.
    template <typename Dialog, typename Options>
    void export_with(int id, const Options& options)
    {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->set_options(options);
            EXPECT_EQ(dialog->options(), options);
            answered = true;
            dialog->accept();
        });
        app.execute_command(id);
        EXPECT_TRUE(answered);
    }

    int cli_render(std::vector<std::string> args)
    {
        args.insert(args.begin(), local("sample.hva"));
        const cli_test::CommandResult r = cli_test::run(cli::render_command, args);
        EXPECT_EQ(r.err, "") << ::testing::PrintToString(args);
        return r.status;
    }

    app_test::TemporarySettings settings;
    QTemporaryDir runtime;
    QTemporaryDir files;
    ScriptedPrompts prompts;
    CHVAApp app{prompts, runtime.path() + QStringLiteral("/zeledit-test")};
};

TEST_F(ExportTest, ExportPictureWritesTheBytesOfTheSameRender)
{
    const struct {
        const char* name;
        std::function<void(ExportTest&, CHVAViewBase&)> prepare;
        PictureExportOptions options;
        std::vector<std::string> args;
    } cases[] = {
        {"as it opens", [](ExportTest&, CHVAViewBase&) {}, {4, false}, {"--view", "current"}},
        {"the X-Z view zoomed", [](ExportTest& t, CHVAViewBase&) { t.frame().set_active_pane(t.frame().views()[2]); },
         {8, false}, {"--view", "xz", "--zoom", "8"}},
        {"turned, lit, coloured, with grid, selection and hidden section",
         [](ExportTest& t, CHVAViewBase& view) {
             view.OnViewGame();
             view.OnRotateClockwise();
             view.OnViewGrid();
             t.doc().set_current_frame(5);
             t.doc().set_selected(1, true);
             t.doc().set_hidden(2, true);
             t.doc().set_house_colour(1);
             t.app.execute_command(ID_VIEW_LIGHTING);
         },
         {2, true},
         {"--view", "game", "--turn", "clockwise", "--zoom", "2", "--grid", "--frame", "5", "--select", "1", "--hide",
          "2", "--house-colour", "red", "--light", "--transparent"}},
        {"the same in the colours of the normals, unlit",
         [](ExportTest& t, CHVAViewBase&) {
             t.app.execute_command(ID_VIEW_LIGHTING);
             t.app.execute_command(ID_VIEW_NORMALS);
         },
         {2, true},
         {"--view", "game", "--turn", "clockwise", "--zoom", "2", "--grid", "--frame", "5", "--select", "1", "--hide",
          "2", "--house-colour", "red", "--normal-colours", "--transparent"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(*this, *frame().last_view());
        frame().update_command_states();
        const QString exported = path(QStringLiteral("exported.png"));
        prompts.choose_file(exported);
        export_with<ExportPictureDialog>(ID_FILE_EXPORT_PICTURE, c.options);
        const FileDialogRequest& request = prompts.shown().back().request;
        EXPECT_EQ(request.mode, FileDialogRequest::Mode::save);
        EXPECT_EQ(request.initial_name, path(QStringLiteral("sample.png")));

        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--output", local("rendered.png")});
        ASSERT_EQ(cli_render(args), 0);
        const std::string bytes = app_test::read_bytes(exported);
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == app_test::read_bytes(path(QStringLiteral("rendered.png")))) << "the bytes differ";
    }
}

TEST_F(ExportTest, ExportSpritesWritesTheBytesOfTheSameRender)
{
    using Colours = SpriteExportOptions::Colours;
    const struct {
        const char* name;
        SpriteExportOptions options;
        std::vector<std::string> args;
    } cases[] = {
        {"a sheet of 8 facings, cropped, transparent, preview colours, lit",
         {true, 8, std::nullopt, 1, true, true, true, Colours::preview, true},
         {"--view", "game", "--facings", "8", "--zoom", "1", "--crop", "--transparent", "--palette", "preview",
          "--light"}},
        {"a sheet of one frame in 16 facings, whole pictures",
         {true, 16, 5, 2, false, true, false, Colours::model, false},
         {"--view", "game", "--facings", "16", "--frame", "5", "--zoom", "2"}},
        {"separate files of the X-Z view, the look in use", {false, 1, std::nullopt, 2, false, false, false,
                                                             Colours::in_use, false},
         {"--view", "xz", "--zoom", "2"}},
        {"separate files of 8 facings, cropped", {true, 8, std::nullopt, 1, true, false, true, Colours::model, true},
         {"--view", "game", "--facings", "8", "--zoom", "1", "--crop", "--transparent", "--light"}},
    };
    // Sprites keep the voxels' colours whatever the views show.
    app.execute_command(ID_VIEW_NORMALS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame().set_active_pane(frame().views()[2]);
        const QString out = path(QStringLiteral("out"));
        QDir(out).removeRecursively();
        QDir().mkpath(out + QStringLiteral("/window"));
        QDir().mkpath(out + QStringLiteral("/cli"));
        std::vector<std::string> args = c.args;
        if (c.options.sheet) {
            prompts.choose_file(out + QStringLiteral("/window/units.png"));
            args.insert(args.end(), {"--sheet", (out + QStringLiteral("/cli/units.png")).toStdString()});
        } else {
            prompts.choose_file(out + QStringLiteral("/window"));
            args.insert(args.end(), {"--all-frames", "--output-dir", (out + QStringLiteral("/cli")).toStdString()});
        }
        export_with<ExportSpritesDialog>(ID_FILE_EXPORT_SPRITES, c.options);
        EXPECT_EQ(prompts.shown().back().request.mode,
                  c.options.sheet ? FileDialogRequest::Mode::save : FileDialogRequest::Mode::folder);
        EXPECT_EQ(prompts.message_texts(), QStringList()) << "no failure told";
        ASSERT_EQ(cli_render(args), 0);

        const fs::path window = (out + QStringLiteral("/window")).toStdString();
        const fs::path cli = (out + QStringLiteral("/cli")).toStdString();
        const std::vector<std::string> names = names_in(cli);
        EXPECT_EQ(names_in(window), names);
        EXPECT_GE(names.size(), c.options.sheet ? 2u : 16u);
        for (const std::string& name : names)
            EXPECT_TRUE(app_test::read_bytes(QString::fromStdString((window / name).string())) ==
                        app_test::read_bytes(QString::fromStdString((cli / name).string())))
                << name << ": the bytes differ";
    }
}

// The SHP sprite holds what render --shp writes for the same choices, byte for byte, also lit
// through the game lighting in use and with shadow frames; it reads back with a frame per picture
// (and one per shadow).
TEST_F(ExportTest, ExportShpWritesTheBytesOfTheSameRender)
{
    using Colours = SpriteExportOptions::Colours;
    const auto shp_options = [](bool game_view, int facings, std::optional<std::uint32_t> frame, bool crop,
                                bool transparent, bool lighting) {
        SpriteExportOptions options{game_view, facings, frame, 1, crop, false, transparent, Colours::in_use, lighting};
        options.shp = true;
        return options;
    };
    const auto with_shadow = [](SpriteExportOptions options) {
        options.shadow = true;
        return options;
    };
    app_test::write_bytes(path("few.vpl"), test_support::vpl_bytes(test_support::shifted_tables(12)));
    const struct {
        const char* name;
        bool game_lighting;
        SpriteExportOptions options;
        std::vector<std::string> args; // none: render cannot write a single frame's SHP
        std::size_t frames;
    } cases[] = {
        {"8 facings, cropped", false, shp_options(true, 8, std::nullopt, true, false, false),
         {"--view", "game", "--facings", "8", "--zoom", "1", "--crop"}, 16 * 8},
        {"the X-Z view, whole, transparent", false, shp_options(false, 1, std::nullopt, false, true, false),
         {"--view", "xz", "--zoom", "1", "--transparent"}, 16},
        {"one frame in 16 facings", false, shp_options(true, 16, 5, true, false, false), {}, 16},
        {"8 facings with their shadows", false, with_shadow(shp_options(true, 8, std::nullopt, true, false, false)),
         {"--view", "game", "--facings", "8", "--zoom", "1", "--crop", "--shadow"}, 2 * 16 * 8},
        {"lit through the game lighting from the Tiberian Sun light", true,
         shp_options(true, 16, std::nullopt, true, false, true),
         {"--view", "game", "--facings", "16", "--zoom", "1", "--crop", "--light", "--vpl",
          local("few.vpl"), "--light-preset", "ts"},
         16 * 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.game_lighting) {
            LookChoice look = doc().look_choice();
            ASSERT_EQ(look.choose_game_lighting_file(path("few.vpl")), std::nullopt);
            look.set_light_preset(LightPreset::tiberian_sun);
            doc().set_look_choice(look);
        }
        frame().set_active_pane(frame().views()[2]);
        prompts.clear_shown();
        prompts.choose_file(path(QStringLiteral("window.shp")));
        export_with<ExportSpritesDialog>(ID_FILE_EXPORT_SPRITES, c.options);
        const FileDialogRequest& request = prompts.shown().back().request;
        EXPECT_EQ(request.mode, FileDialogRequest::Mode::save);
        EXPECT_EQ(request.default_suffix, QStringLiteral("shp"));
        EXPECT_EQ(request.initial_name, path(QStringLiteral("sample.shp")));
        EXPECT_EQ(prompts.message_texts(), QStringList()) << "no failure told";

        const std::string written = app_test::read_bytes(path(QStringLiteral("window.shp")));
        std::istringstream in(written);
        ShpFile shp;
        const auto error = read_shp(in, shp);
        ASSERT_FALSE(error) << error->message;
        EXPECT_EQ(shp.frames.size(), c.frames);
        if (c.args.empty())
            continue;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--shp", local("cli.shp")});
        ASSERT_EQ(cli_render(args), 0);
        EXPECT_TRUE(written == app_test::read_bytes(path(QStringLiteral("cli.shp")))) << "the bytes differ";
    }

    // The lighting file is one of the files the window read: no export writes over it.
    const std::string vpl = app_test::read_bytes(path("few.vpl"));
    prompts.clear_shown();
    prompts.choose_file(path("few.vpl"));
    export_with<ExportSpritesDialog>(ID_FILE_EXPORT_SPRITES, shp_options(true, 8, std::nullopt, true, false, false));
    ASSERT_EQ(prompts.message_texts().size(), 1);
    EXPECT_TRUE(prompts.message_texts().front().contains(QStringLiteral("it is the same file as")));
    EXPECT_TRUE(app_test::read_bytes(path("few.vpl")) == vpl);

    // Seen from below, the light stands under the ground: no shadow falls, and nothing is written.
    const ExportResult no_shadow =
        export_sprites(export_scene(doc()), orientation_of(ViewDirection::bottom),
                       with_shadow(shp_options(false, 1, std::nullopt, true, false, false)), path("below.shp"));
    EXPECT_FALSE(no_shadow.ok);
    EXPECT_TRUE(no_shadow.message.contains(QStringLiteral("casts no shadow"))) << no_shadow.message.toStdString();
    EXPECT_FALSE(QFile::exists(path("below.shp")));
}

// Light from the normals makes colours that are no palette index: the dialog offers no SHP then
// and says why, and an export asked for one anyway writes nothing.
TEST_F(ExportTest, AnShpIsOfferedOnlyWherePicturesArePaletteIndices)
{
    SpriteExportOptions lit;
    lit.lighting = true;
    lit.shp = true;
    lit.sheet = false;
    for (const bool game_lighting : {false, true}) {
        SCOPED_TRACE(game_lighting);
        ExportSpritesDialog dialog(lit, doc().animation().frame_count, &frame(), game_lighting);
        auto* shp = dialog.findChild<QRadioButton*>(QStringLiteral("shp"));
        auto* note = dialog.findChild<QLabel*>(QStringLiteral("shp_note"));
        auto* lighting = dialog.findChild<QCheckBox*>(QStringLiteral("lighting"));
        ASSERT_TRUE(shp && note && lighting);
        EXPECT_EQ(shp->isEnabled(), game_lighting);
        EXPECT_EQ(note->isVisibleTo(&dialog), !game_lighting);
        EXPECT_EQ(dialog.options().shp, game_lighting) << "the SHP choice given up where it cannot be";
        lighting->setChecked(false);
        EXPECT_TRUE(shp->isEnabled());
        EXPECT_FALSE(note->isVisibleTo(&dialog));
    }

    const ExportResult refused = export_sprites(export_scene(doc()), Matrix34::identity(), lit, path("lit.shp"));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.contains(QStringLiteral("palette indices"))) << refused.message.toStdString();
    EXPECT_FALSE(QFile::exists(path("lit.shp")));
}

// A long run shows its progress; Cancel stops it between two files and says how many it wrote.
TEST_F(ExportTest, CancelStopsBetweenFilesAndSaysHowManyWereWritten)
{
    const QString folder = path(QStringLiteral("cancelled"));
    QDir().mkpath(folder);
    prompts.choose_file(folder);
    bool cancelled = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (progress == nullptr || !progress->isVisible() || cancelled)
            return;
        if (auto* button = progress->findChild<QPushButton*>()) {
            cancelled = true;
            button->click();
        }
    });
    watch.start();
    // 16 frames in 32 facings at zoom 8, whole: 512 large pictures, seconds of work.
    export_with<ExportSpritesDialog>(
        ID_FILE_EXPORT_SPRITES,
        SpriteExportOptions{true, 32, std::nullopt, 8, false, false, false, SpriteExportOptions::Colours::model, true});
    watch.stop();
    ASSERT_TRUE(cancelled) << "the progress dialog never showed";
    const std::size_t written = names_in(folder.toStdString()).size();
    EXPECT_LT(written, 512u);
    ASSERT_EQ(prompts.message_texts().size(), 1);
    EXPECT_EQ(prompts.message_texts().front(),
              QStringLiteral("The export was cancelled: %1 of 512 pictures were written, each whole.").arg(written));
    // Each file written is a whole picture.
    for (const std::string& name : names_in(folder.toStdString()))
        EXPECT_FALSE(QImage(folder + u'/' + QString::fromStdString(name)).isNull()) << name;
}

// A sheet whose picture cannot be written is told with the file, the reason and what became of its JSON.
TEST_F(ExportTest, FailedSheetSaysWhatBecameOfItsJson)
{
    const QString sheet = path(QStringLiteral("units.png"));
    const QString json = path(QStringLiteral("units.json"));
    QDir().mkpath(sheet);
    SpriteExportOptions options;
    options.frame = 0;
    for (const bool old_json : {false, true}) {
        if (old_json)
            app_test::write_bytes(json, "old");
        prompts.clear_shown();
        prompts.choose_file(sheet);
        export_with<ExportSpritesDialog>(ID_FILE_EXPORT_SPRITES, options);
        EXPECT_EQ(prompts.message_texts(),
                  QStringList(sheet + QStringLiteral(" cannot be written: Is a directory. ") +
                              (old_json ? json + QStringLiteral(" was put back as it was.")
                                        : QStringLiteral("The new ") + json + QStringLiteral(" was removed."))));
        EXPECT_EQ(QFile::exists(json), old_json);
    }
    EXPECT_EQ(app_test::read_bytes(json), "old");
}

// No export writes over a file the document read: the animation, its voxel file or the palette
// file in use, named directly or through a link; the file keeps its bytes.
TEST_F(ExportTest, AnExportOverAnOpenFileIsRefusedAndTheFileKept)
{
    app_test::write_bytes(path("game.pal"), std::string(768, '\x11'));
    LookChoice look = doc().look_choice();
    ASSERT_EQ(look.choose_palette_file(path("game.pal")), std::nullopt);
    doc().set_look_choice(look);
    QFile::link(path("sample.vxl"), path("linked.vxl"));
    SpriteExportOptions sheet;
    sheet.frame = 0;
    const struct {
        const char* name;
        QString target;  // what the dialog is answered with
        QString written; // the open file it leads to
        bool sprites;
    } cases[] = {
        {"a picture over the animation", path("sample.hva"), path("sample.hva"), false},
        {"a picture over the voxel file through a link", path("linked.vxl"), path("sample.vxl"), false},
        {"a picture over the palette file", path("game.pal"), path("game.pal"), false},
        {"a sheet over the voxel file", path("sample.vxl"), path("sample.vxl"), true},
        {"a sheet whose JSON is the animation", path("sample.png"), path("sample.hva"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.written == path("sample.hva") && c.sprites)
            QFile::link(path("sample.hva"), path("sample.json"));
        const std::string before = app_test::read_bytes(c.written);
        const std::vector<std::string> names = names_in(files.path().toStdString());
        prompts.clear_shown();
        prompts.choose_file(c.target);
        if (c.sprites)
            export_with<ExportSpritesDialog>(ID_FILE_EXPORT_SPRITES, sheet);
        else
            export_with<ExportPictureDialog>(ID_FILE_EXPORT_PICTURE, PictureExportOptions{});
        ASSERT_EQ(prompts.message_texts().size(), 1);
        EXPECT_TRUE(prompts.message_texts().front().contains(QStringLiteral("it is the same file as")))
            << prompts.message_texts().front().toStdString();
        EXPECT_TRUE(app_test::read_bytes(c.written) == before) << "the open file changed";
        EXPECT_EQ(names_in(files.path().toStdString()), names) << "nothing is written beside it";
        QFile::remove(path("sample.json"));
    }
}

// The dialogs' pictures for the README, when asked for: ZELEDIT_SCREENSHOT_DIR names the folder.
TEST_F(ExportTest, DialogsShowTheirChoices)
{
    SpriteExportOptions sprites;
    sprites.facings = 32;
    ExportSpritesDialog sprite_dialog(sprites, doc().animation().frame_count, &frame());
    EXPECT_EQ(sprite_dialog.options(), sprites);
    ExportPictureDialog picture_dialog({2, true}, &frame());
    EXPECT_EQ(picture_dialog.options(), (PictureExportOptions{2, true}));
    const char* folder = std::getenv("ZELEDIT_SCREENSHOT_DIR");
    if (folder == nullptr)
        return;
    for (auto [dialog, name] : {std::pair<QDialog*, const char*>{&picture_dialog, "export-picture.png"},
                                std::pair<QDialog*, const char*>{&sprite_dialog, "export-sprites.png"}}) {
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name))));
        dialog->hide();
    }
}

} // namespace
