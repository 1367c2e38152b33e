// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// What the window colours and lights its pictures with: the palette choice, the preview colours
// of models without a palette, palette files and their recent list, lighting, the games' camera,
// and the settings that keep them.
#include "app/chva_doc.h"
#include "model/normals_table.h"
#include "render/view_orientation.h"
#include "render/view_picture.h"
#include "resources/command_ids.h"
#include "resources/strings.h"
#include "tests/support/hva_builder.h"
#include "tests/support/real_data.h"
#include "tests/support/vpl_builder.h"
#include "tests/support/vxl_writer.h"
#include "tests/ui/window_test_support.h"
#include "ui/animation_browser_dialog.h"
#include "ui/chva_app.h"
#include "ui/chva_view_base.h"
#include "ui/cmain_frame.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Images in failure messages by their size, not their bytes.
static void PrintTo(const QImage& image, std::ostream* out)
{
    *out << "QImage " << image.width() << "x" << image.height();
}

namespace {

using test_support::VxlFile;
using test_support::VxlSection;

constexpr std::uint8_t first_colour = 1; // palette indices of the block's voxels, outside the house colours
constexpr std::uint8_t second_colour = 2;

// One 4 by 4 by 4 block, one unit per cell, in two colours and many normals, so lighting shades
// its faces differently.
VxlFile block_model(const Palette& palette)
{
    VxlFile file;
    file.palette = palette;
    VxlSection section = VxlSection::sized("block", 4, 4, 4);
    section.scale = 1.0f;
    for (std::size_t x = 0; x < 4; ++x) {
        for (std::size_t y = 0; y < 4; ++y) {
            std::vector<test_support::Voxel> voxels;
            for (std::uint8_t z = 0; z < 4; ++z)
                voxels.push_back({z < 2 ? first_colour : second_colour, static_cast<std::uint8_t>(x * 9 + y * 3 + z)});
            section.set_column(x, y, {{0, voxels}});
        }
    }
    file.sections.push_back(section);
    return file;
}

std::string block_animation()
{
    test_support::HvaFile file;
    file.section_names = {"block"};
    file.transforms.push_back(test_support::translation(-2.0f, -2.0f, -2.0f));
    return file.bytes();
}

QImage to_qimage(const PixelImage& picture)
{
    const QImage view(reinterpret_cast<const uchar*>(picture.pixels().data()), picture.width(), picture.height(),
                      picture.width() * 4, QImage::Format_RGB32);
    return view.copy();
}

int pixels_of(const QImage& image, Rgb colour)
{
    const QRgb wanted = qRgb(colour.red, colour.green, colour.blue);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == wanted ? 1 : 0;
    }
    return count;
}

// A JASC palette of three colours: black, then `second` and `third`.
std::string jasc_palette(Rgb second, Rgb third)
{
    std::string text = "JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n";
    for (const Rgb c : {second, third})
        text += std::to_string(c.red) + ' ' + std::to_string(c.green) + ' ' + std::to_string(c.blue) + "\r\n";
    return text;
}

// The real program as it starts, with files in a temporary folder.
class LookTest : public ::testing::Test {
protected:
    LookTest()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        EXPECT_TRUE(app.InitInstance({"zeledit"}));
    }

    CHVADoc& doc() { return app.hva_document(); }
    CMainFrame& frame() { return *app.main_frame(); }
    CHVAViewBase& view() { return *frame().views()[0]; }
    QString path(const QString& name) const { return files.path() + u'/' + name; }

    // Writes name.vxl and name.hva of the block in `palette` and opens them.
    void open_block(const QString& name, const Palette& palette)
    {
        app_test::write_bytes(path(name + QStringLiteral(".vxl")), block_model(palette).bytes());
        app_test::write_bytes(path(name + QStringLiteral(".hva")), block_animation());
        ASSERT_EQ(app.open_document_file(path(name + QStringLiteral(".hva"))), Application::OpenResult::opened);
        frame().update_command_states();
    }

    QString write_palette(const QString& name, const std::string& bytes)
    {
        app_test::write_bytes(path(name), bytes);
        return path(name);
    }

    // Loads a palette file as Load Palette does when the user picks it.
    void load_palette(const QString& file)
    {
        prompts.choose_file(file);
        app.execute_command(ID_PALETTE_LOAD);
        frame().update_command_states();
    }

    void run(int id)
    {
        app.execute_command(id);
        frame().update_command_states();
    }

    // The picture of the active view under `look`, its state, canvas and pan as they are now.
    QImage picture(Look look)
    {
        const ViewState state{view().orientation(), view().zoom(), view().show_grid(), view().focused_background()};
        look.canvas = CanvasSize{view().canvas().width(), view().canvas().height()};
        look.pan_x = view().pan_x();
        look.pan_y = view().pan_y();
        return to_qimage(render_view_picture(
            state, FrameContent{doc().model(), doc().animation(), 0, doc().selected(), doc().hidden()}, look));
    }

    bool checked(int id) { return frame().command_action(id)->isChecked(); }

    app_test::TemporarySettings settings;
    QTemporaryDir runtime;
    QTemporaryDir files;
    ScriptedPrompts prompts;
    CHVAApp app{prompts, runtime.path() + QStringLiteral("/zeledit-test")};
};

TEST_F(LookTest, AModelWithoutColoursShowsInPreviewColoursUntilThatIsTurnedOff)
{
    ASSERT_NE(app.main_frame(), nullptr);
    // A model with colours of its own looks as it always has, and nothing is said about it.
    open_block("coloured", test_support::ramp_palette());
    EXPECT_EQ(view().canvas(), picture({}));
    EXPECT_EQ(frame().palette_note_text(), QString());
    EXPECT_TRUE(checked(ID_PALETTE_MODEL));
    EXPECT_TRUE(checked(ID_PALETTE_PREVIEW));

    open_block("colourless", Palette{});
    Look preview;
    preview.palette = preview_palette();
    EXPECT_EQ(view().canvas(), picture(preview));
    EXPECT_GT(pixels_of(view().canvas(), preview_palette()[first_colour]), 0);
    EXPECT_GT(pixels_of(view().canvas(), preview_palette()[second_colour]), 0);
    EXPECT_EQ(frame().palette_note_text(), QString::fromUtf8(resources::colourless_preview_note));

    // A prompt shows beside the note, never over it, and the note stays when the prompt goes.
    const QLabel* note = frame().status_bar()->findChild<QLabel*>(QStringLiteral("palette_note"));
    ASSERT_NE(note, nullptr);
    frame().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame()));
    QCoreApplication::processEvents();
    for (const QString& prompt : {QStringLiteral("Zoom in"), QStringLiteral("Show or hide the direction bar")}) {
        SCOPED_TRACE(prompt.toStdString());
        frame().status_bar()->showMessage(prompt);
        EXPECT_EQ(frame().message_text(), prompt);
        EXPECT_TRUE(note->isVisible());
        EXPECT_LE(frame().status_bar()->fontMetrics().horizontalAdvance(prompt) + 8, note->x())
            << "the prompt reaches under the note; bar " << frame().status_bar()->width();
        EXPECT_TRUE(note->contentsRect().width() >= note->fontMetrics().horizontalAdvance(note->text()))
            << "the note shows whole";
        frame().status_bar()->clearMessage();
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(frame().message_text(), QStringLiteral("Ready"));
    }

    // A house colour fills only its own range: the rest of the palette is still all black.
    run(ID_COLOUR_RED);
    EXPECT_GT(pixels_of(view().canvas(), preview_palette()[first_colour]), 0);
    EXPECT_EQ(frame().palette_note_text(), QString::fromUtf8(resources::colourless_preview_note));

    run(ID_PALETTE_PREVIEW);
    EXPECT_FALSE(checked(ID_PALETTE_PREVIEW));
    EXPECT_EQ(view().canvas(), picture({}));
    EXPECT_EQ(pixels_of(view().canvas(), preview_palette()[first_colour]), 0);
    EXPECT_GT(pixels_of(view().canvas(), Rgb{0, 0, 0}), 0);
    EXPECT_EQ(frame().palette_note_text(), QString::fromUtf8(resources::colourless_black_note));
}

TEST_F(LookTest, APaletteFileColoursTheModelAndARefusedOneChangesNothing)
{
    ASSERT_NE(app.main_frame(), nullptr);
    open_block("coloured", test_support::ramp_palette());
    const Rgb second{200, 10, 20};
    const Rgb third{30, 220, 40};
    const QString file = write_palette(QStringLiteral("units.pal"), jasc_palette(second, third));
    load_palette(file);

    ASSERT_EQ(prompts.file_dialog_count(), 1);
    const FileDialogRequest& request = prompts.shown().back().request;
    ASSERT_EQ(request.filters.size(), 2);
    EXPECT_EQ(request.filters[0].patterns, QStringList({"*.pal", "*.gpl"}));
    EXPECT_EQ(request.filters[1].patterns, QStringList({"*"}));
    EXPECT_GT(pixels_of(view().canvas(), second), 0);
    EXPECT_GT(pixels_of(view().canvas(), third), 0);
    EXPECT_EQ(pixels_of(view().canvas(), test_support::ramp_palette()[first_colour]), 0);
    EXPECT_TRUE(checked(ID_PALETTE_MRU_FILE1));
    EXPECT_FALSE(checked(ID_PALETTE_MODEL));

    // The file gives three colours but only two lines follow.
    const QImage before = view().canvas();
    const QString broken = write_palette(QStringLiteral("broken.pal"), "JASC-PAL\n0100\n3\n0 0 0\n1 2 3\n");
    prompts.clear_shown();
    load_palette(broken);
    const QStringList messages = prompts.message_texts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(resources::palette_refused_message)));
    EXPECT_TRUE(messages[0].contains(broken + QStringLiteral(": "))) << messages[0].toStdString();
    EXPECT_EQ(view().canvas(), before);
    EXPECT_EQ(doc().look_choice().palette_file(), file);
    EXPECT_EQ(doc().look_choice().recent_palettes().entries(), QStringList({file}));

    // Back to the model's own palette; the file stays in the list.
    run(ID_PALETTE_MODEL);
    EXPECT_EQ(view().canvas(), picture({}));
    EXPECT_TRUE(checked(ID_PALETTE_MODEL));
    EXPECT_FALSE(checked(ID_PALETTE_MRU_FILE1));
    EXPECT_TRUE(frame().command_action(ID_PALETTE_MRU_FILE1)->isVisible());
}

TEST_F(LookTest, RecentPalettesKeepTheFiveNewestFirstEachOnce)
{
    ASSERT_NE(app.main_frame(), nullptr);
    for (int id = ID_PALETTE_MRU_FILE1; id <= ID_PALETTE_MRU_FILE5; ++id)
        EXPECT_FALSE(frame().command_action(id)->isVisible()) << id;

    std::vector<QString> files;
    for (int i = 0; i < 6; ++i) {
        const auto v = static_cast<std::uint8_t>(40 * i);
        files.push_back(write_palette(QStringLiteral("p%1.pal").arg(i), jasc_palette({v, 1, 2}, {3, v, 4})));
        load_palette(files.back());
    }
    const LookChoice& choice = doc().look_choice();
    EXPECT_EQ(choice.recent_palettes().entries(), QStringList({files[5], files[4], files[3], files[2], files[1]}));

    // Choosing a recent palette moves it to the top; it is not listed twice.
    run(ID_PALETTE_MRU_FILE3);
    EXPECT_EQ(choice.palette_file(), files[3]);
    EXPECT_EQ(choice.recent_palettes().entries(), QStringList({files[3], files[5], files[4], files[2], files[1]}));
    EXPECT_TRUE(checked(ID_PALETTE_MRU_FILE1));
    for (int index = 0; index < 5; ++index) {
        const QAction* item = frame().command_action(ID_PALETTE_MRU_FILE1 + index);
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->text(), choice.recent_palettes().menu_text(index));
    }

    // A file that has gone says why, leaves the list and leaves the choice as it was.
    ASSERT_TRUE(QFile::remove(files[4]));
    prompts.clear_shown();
    run(ID_PALETTE_MRU_FILE3);
    const QStringList messages = prompts.message_texts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(files[4] + QStringLiteral(": "))) << messages[0].toStdString();
    EXPECT_EQ(choice.palette_file(), files[3]);
    EXPECT_EQ(choice.recent_palettes().entries(), QStringList({files[3], files[5], files[2], files[1]}));
    EXPECT_FALSE(frame().command_action(ID_PALETTE_MRU_FILE5)->isVisible());
}

TEST_F(LookTest, TheChoiceSurvivesARestart)
{
    ASSERT_NE(app.main_frame(), nullptr);
    const QString file = write_palette(QStringLiteral("units.pal"), jasc_palette({9, 8, 7}, {6, 5, 4}));
    load_palette(file);
    run(ID_PALETTE_PREVIEW);
    run(ID_VIEW_LIGHTING);
    run(ID_VIEW_NORMALS);

    {
        // The keys the command line reads too.
        QSettings store("Brannoc", "ZelEdit");
        EXPECT_EQ(store.value("Palette/choice").toString(), "file");
        EXPECT_EQ(store.value("Palette/file").toString(), file);
        EXPECT_EQ(store.value("Palette/previewForColourless").toBool(), false);
        EXPECT_EQ(store.value("Palette/recent").toStringList(), QStringList({file}));
        EXPECT_EQ(store.value("Look/lighting").toBool(), true);
        EXPECT_EQ(store.value("Look/normalColours").toBool(), true);
    }

    {
        ScriptedPrompts again_prompts;
        CHVAApp again(again_prompts, QString());
        ASSERT_TRUE(again.InitInstance({"zeledit"}));
        const LookChoice& choice = again.hva_document().look_choice();
        EXPECT_EQ(choice.source(), LookChoice::PaletteSource::file);
        EXPECT_EQ(choice.palette_file(), file);
        EXPECT_FALSE(choice.preview_for_colourless());
        EXPECT_TRUE(choice.lighting());
        EXPECT_EQ(choice.recent_palettes().entries(), QStringList({file}));
        EXPECT_TRUE(again.main_frame()->command_action(ID_PALETTE_MRU_FILE1)->isChecked());
        EXPECT_TRUE(again.main_frame()->command_action(ID_VIEW_LIGHTING)->isChecked());
        EXPECT_TRUE(choice.normal_colours());
        EXPECT_TRUE(again.main_frame()->command_action(ID_VIEW_NORMALS)->isChecked());
    }

    // A chosen file that has gone since leaves each model's own palette chosen, silently.
    ASSERT_TRUE(QFile::remove(file));
    ScriptedPrompts last_prompts;
    CHVAApp last(last_prompts, QString());
    ASSERT_TRUE(last.InitInstance({"zeledit"}));
    EXPECT_EQ(last.hva_document().look_choice().source(), LookChoice::PaletteSource::model);
    EXPECT_EQ(last.hva_document().look_choice().recent_palettes().entries(), QStringList({file}));
    EXPECT_TRUE(last_prompts.message_texts().isEmpty());
}

// View > Normals draws every view and the browser in the colours of the normals, lit or not, and
// turning it off again gives back the picture as it was.
TEST_F(LookTest, NormalsColourEveryPictureByItsNormals)
{
    ASSERT_NE(app.main_frame(), nullptr);
    open_block("coloured", test_support::ramp_palette());
    run(ID_VIEW_LIGHTING);
    QCoreApplication::processEvents();
    const QImage lit = view().canvas();
    EXPECT_FALSE(checked(ID_VIEW_NORMALS));

    run(ID_VIEW_NORMALS);
    EXPECT_TRUE(checked(ID_VIEW_NORMALS));
    Look normals;
    normals.normal_colours = true;
    EXPECT_EQ(view().canvas(), picture(normals));
    EXPECT_NE(view().canvas(), lit);
    // Every pixel the block covers is the colour of one of its normals (indices 0 to 39, those
    // beyond table 2's 36 without a direction), and several of them show.
    std::set<QRgb> normal_pixels;
    for (std::size_t index = 0; index < 40; ++index) {
        const Rgb c = normal_colour(index < 36 ? normals_table(2)[index] : Vector3());
        normal_pixels.insert(qRgb(c.red, c.green, c.blue));
    }
    const QImage shown = view().canvas();
    const QRgb background = view().background().rgb();
    std::set<QRgb> seen;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != background && !normal_pixels.contains(shown.pixel(x, y)))
                ADD_FAILURE() << "no normal's colour at " << x << ", " << y;
            else if (shown.pixel(x, y) != background)
                seen.insert(shown.pixel(x, y));
    EXPECT_GE(seen.size(), 4u);
    const AnimationBrowserDialog browser(doc(), &frame());
    normals.pan_x = browser.pan_x();
    normals.pan_y = browser.pan_y();
    EXPECT_EQ(browser.canvas(), to_qimage(render_browser_picture(doc().model(), doc().animation(), 0,
                                                                 browser.orientation(), normals, browser.zoom())));

    run(ID_VIEW_NORMALS);
    EXPECT_FALSE(checked(ID_VIEW_NORMALS));
    EXPECT_EQ(view().canvas(), lit);
}

TEST_F(LookTest, LightingChangesColoursButNotWhatIsCovered)
{
    ASSERT_NE(app.main_frame(), nullptr);
    open_block("coloured", test_support::ramp_palette());
    QCoreApplication::processEvents();
    const QImage flat = view().canvas();
    const QRgb background = view().background().rgb();
    EXPECT_FALSE(checked(ID_VIEW_LIGHTING));

    run(ID_VIEW_LIGHTING);
    EXPECT_TRUE(checked(ID_VIEW_LIGHTING));
    const QImage lit = view().canvas();
    ASSERT_EQ(view().background().rgb(), background);
    int changed = 0;
    int covered = 0;
    for (int y = 0; y < flat.height(); ++y) {
        for (int x = 0; x < flat.width(); ++x) {
            ASSERT_EQ(flat.pixel(x, y) == background, lit.pixel(x, y) == background) << x << ", " << y;
            covered += flat.pixel(x, y) != background ? 1 : 0;
            changed += flat.pixel(x, y) != lit.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 0);
    EXPECT_GT(changed, covered / 2);

    // The animation browser draws lit too.
    const AnimationBrowserDialog browser(doc(), &frame());
    Look flat_look;
    flat_look.pan_x = browser.pan_x();
    flat_look.pan_y = browser.pan_y();
    const QImage browser_flat = to_qimage(
        render_browser_picture(doc().model(), doc().animation(), 0, browser.orientation(), flat_look, browser.zoom()));
    Look lighting = flat_look;
    lighting.lighting.on = true;
    EXPECT_EQ(browser.canvas(), to_qimage(render_browser_picture(doc().model(), doc().animation(), 0,
                                                                 browser.orientation(), lighting, browser.zoom())));
    EXPECT_NE(browser.canvas(), browser_flat);
}

TEST_F(LookTest, GameViewTurnsTheActiveViewToTheGamesCamera)
{
    ASSERT_NE(app.main_frame(), nullptr);
    open_block("coloured", test_support::ramp_palette());
    const Matrix34 others = frame().views()[1]->orientation();
    run(ID_VIEW_GAME);
    EXPECT_EQ(view().orientation().elements, orientation_of(ViewDirection::game).elements);
    EXPECT_EQ(view().canvas(), picture({}));
    EXPECT_EQ(frame().views()[1]->orientation().elements, others.elements);

    // From a view's own context menu, under "View from".
    CHVAViewBase& second = *frame().views()[1];
    const std::unique_ptr<QMenu> menu = second.build_context_menu();
    QMenu* view_from = menu->actions().at(0)->menu();
    ASSERT_NE(view_from, nullptr);
    EXPECT_EQ(view_from->actions().back()->data().toInt(), ID_VIEW_GAME);
    second.run_context_command(ID_VIEW_GAME);
    EXPECT_EQ(second.orientation().elements, orientation_of(ViewDirection::game).elements);
}

// View > Game Lighting (VPL)... lights the views through the file chosen, the light directions
// of the games set where the light comes from, both survive a restart, and No Game Lighting
// turns the tables off again; a file the reader refuses changes nothing.
TEST_F(LookTest, GameLightingAndLightDirectionLightTheViewsAndAreKept)
{
    ASSERT_NE(app.main_frame(), nullptr);
    open_block("coloured", test_support::ramp_palette());
    QCoreApplication::processEvents();
    const QImage flat = view().canvas();
    const QString vpl = path(QStringLiteral("voxels.vpl"));
    app_test::write_bytes(vpl, test_support::vpl_bytes(test_support::shifted_tables(32)));
    const auto tables = std::make_shared<const VoxelLightTables>(test_support::shifted_tables(32));

    prompts.choose_file(vpl);
    run(ID_GAME_LIGHTING_LOAD);
    EXPECT_TRUE(checked(ID_GAME_LIGHTING_LOAD));
    EXPECT_TRUE(checked(ID_LIGHT_PRESET_DEFAULT));
    Look game;
    game.lighting.tables = tables;
    EXPECT_EQ(view().canvas(), picture(game));
    EXPECT_NE(view().canvas(), flat);

    run(ID_LIGHT_PRESET_TS);
    EXPECT_TRUE(checked(ID_LIGHT_PRESET_TS));
    EXPECT_FALSE(checked(ID_LIGHT_PRESET_DEFAULT));
    Look ts = game;
    ts.lighting.direction = light_direction_of(LightPreset::tiberian_sun);
    ts.lighting.game_sections = 16;
    EXPECT_EQ(view().canvas(), picture(ts));
    {
        QSettings store("Brannoc", "ZelEdit");
        EXPECT_EQ(store.value("Look/gameLightingFile").toString(), vpl);
        EXPECT_EQ(store.value("Look/lightPreset").toString(), "ts");
    }
    {
        ScriptedPrompts again_prompts;
        CHVAApp again(again_prompts, QString());
        ASSERT_TRUE(again.InitInstance({"zeledit"}));
        EXPECT_EQ(again.hva_document().look_choice().game_lighting_file(), vpl);
        EXPECT_EQ(again.hva_document().look_choice().light_preset(), LightPreset::tiberian_sun);
    }

    // A damaged file is refused with the reader's reason; the lighting stays.
    const QString damaged = path(QStringLiteral("damaged.vpl"));
    app_test::write_bytes(damaged, test_support::vpl_bytes(test_support::shifted_tables(32)).substr(0, 100));
    prompts.choose_file(damaged);
    run(ID_GAME_LIGHTING_LOAD);
    const QStringList messages = prompts.message_texts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8(resources::vpl_refused_message))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(damaged + QStringLiteral(": the file ends after 100 bytes")))
        << messages[0].toStdString();
    EXPECT_EQ(doc().look_choice().game_lighting_file(), vpl);
    EXPECT_EQ(view().canvas(), picture(ts));

    run(ID_GAME_LIGHTING_OFF);
    EXPECT_FALSE(checked(ID_GAME_LIGHTING_LOAD));
    EXPECT_EQ(view().canvas(), flat); // the light direction alone changes nothing while unlit
    run(ID_LIGHT_PRESET_DEFAULT);
    QSettings store("Brannoc", "ZelEdit");
    EXPECT_FALSE(store.contains("Look/gameLightingFile"));
    EXPECT_FALSE(store.contains("Look/lightPreset"));
}

// A real model lit through tables made here (no game's file is at hand), in the preview colours,
// from the Red Alert 2 light in the game view; its picture for the README when
// ZELEDIT_SCREENSHOT_DIR names a folder.
TEST_F(LookTest, GameLightingLightsARealModel)
{
    REQUIRE_REAL_DATA();
    ASSERT_NE(app.main_frame(), nullptr);
    const QString real = QString::fromStdString(test_support::real_data_dir().string());
    for (const char* name : {"cc.hva", "cc.vxl"})
        ASSERT_TRUE(QFile::copy(real + u'/' + QLatin1String(name), path(QLatin1String(name))));
    ASSERT_EQ(app.open_document_file(path(QStringLiteral("cc.hva"))), Application::OpenResult::opened);
    frame().resize(1100, 760);
    frame().command_action(ID_VIEW_GAME)->trigger();
    frame().command_action(ID_VIEW_FIT)->trigger();
    QCoreApplication::processEvents();
    const QImage flat = view().canvas();

    const QString vpl = path(QStringLiteral("voxels.vpl"));
    app_test::write_bytes(vpl, test_support::vpl_bytes(test_support::ramp_tables(32)));
    prompts.choose_file(vpl);
    run(ID_GAME_LIGHTING_LOAD);
    run(ID_LIGHT_PRESET_RA2);
    QCoreApplication::processEvents();
    EXPECT_NE(view().canvas(), flat);

    const char* screenshots = std::getenv("ZELEDIT_SCREENSHOT_DIR");
    if (screenshots == nullptr)
        return;
    const QDir into(QString::fromLocal8Bit(screenshots));
    EXPECT_TRUE(frame().grab().save(into.filePath(QStringLiteral("game-lighting.png"))));
}

} // namespace
