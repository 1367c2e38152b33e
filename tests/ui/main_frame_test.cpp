// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "ui/cmain_frame.h"

#include "app/chva_doc.h"
#include "app/framework/settings_store.h"
#include "app/update_hints.h"
#include "render/view_orientation.h"
#include "render/view_picture.h"
#include "resources/command_ids.h"
#include "tests/support/hva_builder.h"
#include "tests/ui/window_test_support.h"
#include "ui/chva_bar.h"
#include "ui/chva_view_base.h"
#include "ui/splitters.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace {

QStringList item_texts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible())
            continue;
        texts.append(action->isSeparator() ? QStringLiteral("-")
                     : action->menu() != nullptr ? QStringLiteral(">") + action->menu()->title()
                                                 : action->text());
    }
    return texts;
}

QMenu* menu_titled(const QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

class MainFrameTest : public ::testing::Test {
protected:
    MainFrameTest() { QApplication::setQuitOnLastWindowClosed(false); }

    // Shows the window and waits until it has the keyboard, so focus changes are real.
    void show_frame()
    {
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    void focus(QWidget* pane)
    {
        pane->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.active_pane() == pane; }));
        QCoreApplication::processEvents();
    }

    bool enabled(int id) const { return frame.command_action(id)->isEnabled(); }
    bool checked(int id) const { return frame.command_action(id)->isChecked(); }

    app_test::TemporarySettings settings;
    app_test::Program program;
    CMainFrame frame{program.app, program.doc()};
};

TEST_F(MainFrameTest, MenusCarryTheirItemsInOrder)
{
    const QMenuBar* bar = frame.menuBar();
    QStringList titles;
    for (const QAction* action : bar->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&View", "F&rame", "&Section", "&Unit", "&Help"}));

    frame.update_command_states();
    EXPECT_EQ(item_texts(menu_titled(bar, "&File")),
              QStringList({"&New\tCtrl+N", "&Open...\tCtrl+O", "&Import...", "&Save\tCtrl+S", "Save &As...",
                           "-",
                           "&Export Picture...", "Export Spri&tes...", "Export As .&vox...", "-", "Recent File", "-",
                           "E&xit\tCtrl+Q"}));
    EXPECT_EQ(item_texts(menu_titled(bar, "&Edit")),
              QStringList({"&Undo\tCtrl+Z", "&Redo\tCtrl+Shift+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                           "&Paste\tCtrl+V"}));
    const QMenu* view = menu_titled(bar, "&View");
    EXPECT_EQ(item_texts(view), QStringList({"&Status Bar", ">&Toolbars", ">&Colours", ">&Palette", "&Lighting",
                                             "Game Lighting (&VPL)...", "&No Game Lighting", ">Light &Direction",
                                             "N&ormals"}));
    EXPECT_EQ(item_texts(view->actions().at(1)->menu()),
              QStringList({"&File Bar", "&View Bar", "&Direction Bar", "&Edit Bar", "F&rame Bar"}));
    EXPECT_EQ(item_texts(view->actions().at(2)->menu()),
              QStringList({"Go&ld", "&Red", "&Orange", "&Pink", "P&urple", "&Blue", "&Sky Blue", "&Green"}));
    EXPECT_EQ(item_texts(menu_titled(bar, "F&rame")),
              QStringList({"&First\tCtrl+PgUp", "&Previous\tPgUp", "&Next\tPgDown", "&Last\tCtrl+PgDown", "-",
                           "&Animation Browser..."}));
    // No recent palettes yet: their items are hidden.
    EXPECT_EQ(item_texts(view->actions().at(3)->menu()),
              QStringList({"&Model's own", "-", "&Load Palette...", "-",
                           "&Preview colours for models without a palette"}));
    EXPECT_EQ(item_texts(menu_titled(bar, "&Section")),
              QStringList({"&Properties...", "-", "&Recompute Normals", "Convert Normals To &Tiberian Sun",
                           "Convert Normals To Red &Alert 2"}));
    EXPECT_EQ(item_texts(menu_titled(bar, "&Unit")),
              QStringList({"Turn Turret &Left\t[", "Turn Turret &Right\t]", "R&eset Turret", "-", "Turret &Offset...",
                           "-", "Open Turrets and Barrels with Their &Body"}));
    EXPECT_EQ(item_texts(menu_titled(bar, "&Help")), QStringList({"&About ZelEdit..."}));

    // The greyed placeholder gives way to the recent files, numbered, with long paths shortened.
    EXPECT_FALSE(enabled(ID_FILE_MRU_FILE1));
    program.app.add_to_recent_file_list("/a/b.hva");
    program.app.add_to_recent_file_list("/home/someone/voxels/units/heavy_tank.hva");
    frame.update_command_states();
    EXPECT_EQ(item_texts(menu_titled(bar, "&File")).mid(10, 2),
              QStringList({"&1 /.../units/heavy_tank.hva", "&2 /a/b.hva"}));
    EXPECT_TRUE(enabled(ID_FILE_MRU_FILE2));
}

TEST_F(MainFrameTest, ToolbarsStartInOneTopRowWithFileAndDirectionHidden)
{
    show_frame();
    const std::vector<QToolBar*> in_order{frame.file_toolbar(), frame.view_toolbar(), frame.direction_toolbar(),
                                          frame.frame_toolbar(), frame.edit_toolbar()};
    const QStringList captions{"File Toolbar", "View Toolbar", "Direction Toolbar", "Frame Toolbar", "Edit Toolbar"};
    for (std::size_t i = 0; i < in_order.size(); ++i) {
        SCOPED_TRACE(captions[static_cast<qsizetype>(i)].toStdString());
        EXPECT_EQ(in_order[i]->windowTitle(), captions[static_cast<qsizetype>(i)]);
        EXPECT_EQ(frame.toolBarArea(in_order[i]), Qt::TopToolBarArea);
        EXPECT_EQ(in_order[i]->allowedAreas(), Qt::AllToolBarAreas);
        EXPECT_TRUE(in_order[i]->isMovable());
    }
    EXPECT_FALSE(frame.file_toolbar()->isVisible());
    EXPECT_TRUE(frame.view_toolbar()->isVisible());
    EXPECT_FALSE(frame.direction_toolbar()->isVisible());
    EXPECT_TRUE(frame.frame_toolbar()->isVisible());
    EXPECT_TRUE(frame.edit_toolbar()->isVisible());

    EXPECT_FALSE(checked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(checked(ID_VIEW_VIEWBAR));
    EXPECT_FALSE(checked(ID_VIEW_DIRECTIONBAR));
    EXPECT_TRUE(checked(ID_VIEW_EDITBAR));
    EXPECT_TRUE(checked(ID_VIEW_FRAMEBAR));
    EXPECT_TRUE(checked(ID_VIEW_STATUS_BAR));

    // Shown, the hidden bars take their places in the row: File, View, Direction, Frame, Edit.
    frame.command_action(ID_VIEW_TOOLBAR)->trigger();
    frame.command_action(ID_VIEW_DIRECTIONBAR)->trigger();
    EXPECT_TRUE(frame.direction_toolbar()->isVisible() && frame.file_toolbar()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.file_toolbar()->x() < frame.view_toolbar()->x(); }));
    for (std::size_t i = 1; i < in_order.size(); ++i) {
        EXPECT_LT(in_order[i - 1]->x(), in_order[i]->x()) << i;
        EXPECT_EQ(in_order[i - 1]->y(), in_order[i]->y()) << i;
    }
}

TEST_F(MainFrameTest, BarTogglesFollowWhatTheWindowShows)
{
    show_frame();
    const std::vector<std::pair<int, QWidget*>> toggles{
        {ID_VIEW_TOOLBAR, frame.file_toolbar()},       {ID_VIEW_VIEWBAR, frame.view_toolbar()},
        {ID_VIEW_DIRECTIONBAR, frame.direction_toolbar()}, {ID_VIEW_EDITBAR, frame.edit_toolbar()},
        {ID_VIEW_FRAMEBAR, frame.frame_toolbar()},     {ID_VIEW_STATUS_BAR, frame.status_bar()},
    };
    for (const auto& [id, bar] : toggles) {
        SCOPED_TRACE(id);
        const bool shown = bar->isVisible();
        EXPECT_TRUE(enabled(id));
        frame.command_action(id)->trigger();
        EXPECT_EQ(bar->isVisible(), !shown);
        EXPECT_EQ(checked(id), !shown);
        frame.command_action(id)->trigger();
        EXPECT_EQ(bar->isVisible(), shown);
        EXPECT_EQ(checked(id), shown);

        // A bar closed some other way loses its check mark too, and the toggle brings it back.
        bar->hide();
        frame.update_command_states();
        EXPECT_FALSE(checked(id));
        frame.command_action(id)->trigger();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(checked(id));
    }

    // Hidden and shown again, a bar is back on its row at its place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.frame_toolbar()->x() > frame.view_toolbar()->x(); }));
    const QRect before = frame.frame_toolbar()->geometry();
    frame.command_action(ID_VIEW_FRAMEBAR)->trigger();
    QCoreApplication::processEvents();
    frame.command_action(ID_VIEW_FRAMEBAR)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.frame_toolbar()->geometry() == before; }));
}

TEST_F(MainFrameTest, ViewAndDirectionCommandsActOnTheViewActiveLast)
{
    const QString tank = program.write_pair("tank", 2, 2, 3);
    ASSERT_EQ(program.app.open_document_file(tank), Application::OpenResult::opened);
    show_frame();

    std::vector<int> pane_commands;
    for (const QToolBar* bar : {frame.view_toolbar(), frame.direction_toolbar()}) {
        for (QAction* action : bar->actions()) {
            if (!action->isSeparator())
                pane_commands.push_back(action->data().toInt());
        }
    }
    ASSERT_EQ(pane_commands.size(), 20u);
    const auto& views = frame.views();
    const auto marked = [&] {
        std::vector<const CHVAViewBase*> taking;
        for (const CHVAViewBase* view : views) {
            if (view->takes_commands())
                taking.push_back(view);
        }
        return taking;
    };

    // At start the Current view takes them, also while the list has the keyboard.
    focus(frame.section_list());
    EXPECT_EQ(frame.last_view(), views[0]);
    EXPECT_EQ(marked(), std::vector<const CHVAViewBase*>{views[0]});
    // The turret's buttons are the document's, and a single model has no turret to turn.
    for (const int id : pane_commands)
        EXPECT_EQ(enabled(id), id != ID_TURRET_LEFT && id != ID_TURRET_RIGHT && id != ID_TURRET_RESET) << id;
    frame.command_action(ID_ZOOM_IN)->trigger();
    EXPECT_EQ(views[0]->zoom(), 5);
    EXPECT_TRUE(frame.section_list()->list_widget()->hasFocus()) << "the list keeps the keyboard";
    // The document's commands keep the document's rules whatever is active.
    EXPECT_FALSE(enabled(ID_FRAME_FIRST));
    EXPECT_TRUE(enabled(ID_FRAME_NEXT));
    EXPECT_TRUE(enabled(ID_VIEW_ANIMATION));
    EXPECT_TRUE(enabled(ID_COLOUR_BLUE));

    focus(views[2]);
    EXPECT_EQ(marked(), std::vector<const CHVAViewBase*>{views[2]});
    frame.command_action(ID_VIEW_GRID)->trigger();
    EXPECT_TRUE(views[2]->show_grid());
    EXPECT_TRUE(checked(ID_VIEW_GRID));
    for (int i = 0; i < 4; ++i)
        frame.command_action(ID_ZOOM_IN)->trigger();
    EXPECT_EQ(views[2]->zoom(), 8);
    EXPECT_FALSE(enabled(ID_ZOOM_IN));

    // Back in the list the buttons still show and act on the X-Z view.
    focus(frame.section_list());
    EXPECT_EQ(marked(), std::vector<const CHVAViewBase*>{views[2]});
    EXPECT_TRUE(checked(ID_VIEW_GRID));
    EXPECT_FALSE(enabled(ID_ZOOM_IN));
    frame.command_action(ID_VIEW_TOP)->trigger();
    EXPECT_EQ(views[2]->orientation().elements, orientation_of(ViewDirection::top).elements);
    EXPECT_EQ(views[0]->orientation().elements, orientation_of(ViewDirection::current).elements);

    focus(views[3]);
    EXPECT_FALSE(checked(ID_VIEW_GRID));
    EXPECT_TRUE(enabled(ID_ZOOM_IN));
}

// What `view`'s canvas holds when it shows the document as it is now.
QImage expected_canvas(const CHVAViewBase& view, const CHVADoc& doc)
{
    Look look = doc.look();
    look.canvas = CanvasSize{view.canvas().width(), view.canvas().height()};
    look.pan_x = view.pan_x();
    look.pan_y = view.pan_y();
    const PixelImage picture = render_view_picture(
        {view.orientation(), view.zoom(), view.show_grid(), view.focused_background()},
        {doc.model(), doc.animation(), static_cast<std::uint32_t>(doc.current_frame()), doc.selected(), doc.hidden()},
        look);
    return QImage(reinterpret_cast<const uchar*>(picture.pixels().data()), picture.width(), picture.height(),
                  picture.width() * 4, QImage::Format_RGB32)
        .copy();
}

TEST_F(MainFrameTest, EverySelectionInTheListShowsInTheDocumentAndEveryView)
{
    // Three one-voxel sections apart along every axis, so each view shows each highlight.
    test_support::HvaFile animation;
    animation.section_names = {"s0", "s1", "s2"};
    for (int s = 0; s < 3; ++s)
        animation.transforms.push_back(test_support::translation(5.0f * s, 0.0f, -3.0f * s));
    app_test::write_bytes(program.path("apart.hva"), animation.bytes());
    app_test::write_bytes(program.path("apart.vxl"), app_test::vxl_bytes(3, [](test_support::VxlFile& file) {
        for (test_support::VxlSection& section : file.sections)
            section.scale = 1.0f; // transforms in whole units
    }));
    ASSERT_EQ(program.app.open_document_file(program.path("apart.hva")), Application::OpenResult::opened);
    show_frame();
    QTreeWidget* list = frame.section_list()->list_widget();
    focus(frame.section_list());
    app_test::ChangeRecorder recorder;
    recorder.listen_to(program.doc());

    using Flags = std::vector<std::uint8_t>;
    struct Step {
        const char* what;
        std::function<void()> act;
        Flags selected;
    };
    const auto click = [list](int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect cell = list->visualRect(list->model()->index(row, 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, cell.center());
    };
    const auto key = [list](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(list, key, modifiers);
    };
    const Step steps[] = {
        {"click row 0", [&] { click(0); }, {1, 0, 0}},
        {"Down", [&] { key(Qt::Key_Down); }, {0, 1, 0}},
        {"Shift+Down", [&] { key(Qt::Key_Down, Qt::ShiftModifier); }, {0, 1, 1}},
        {"Up", [&] { key(Qt::Key_Up); }, {0, 1, 0}},
        {"Ctrl+A", [&] { key(Qt::Key_A, Qt::ControlModifier); }, {1, 1, 1}},
        {"click row 2", [&] { click(2); }, {0, 0, 1}},
        {"Shift-click row 1", [&] { click(1, Qt::ShiftModifier); }, {0, 1, 1}},
        {"Ctrl-click row 2", [&] { click(2, Qt::ControlModifier); }, {0, 1, 0}},
        {"Ctrl-click row 0", [&] { click(0, Qt::ControlModifier); }, {1, 1, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        std::array<QImage, 4> before;
        for (std::size_t i = 0; i < before.size(); ++i)
            before[i] = frame.views()[i]->canvas();
        recorder.updates.clear();

        step.act();

        EXPECT_EQ(program.doc().selected(), step.selected);
        EXPECT_EQ(recorder.hints(), std::vector<int>{HINT_SELECTION}) << "one announcement, and no echo";
        for (std::size_t i = 0; i < before.size(); ++i) {
            const CHVAViewBase& view = *frame.views()[i];
            SCOPED_TRACE(view.title().toStdString());
            EXPECT_EQ(view.canvas(), expected_canvas(view, program.doc()));
            EXPECT_NE(view.canvas(), before[i]) << "the view shows the new selection";
        }
    }
    EXPECT_FALSE(program.doc().IsModified());
}

TEST_F(MainFrameTest, EditToolsClipboardAndPrintAreAlwaysDisabled)
{
    const std::vector<int> never{ID_EDIT_POSITION_CURSOR, ID_EDIT_SELECTION, ID_EDIT_TRANSLATE, ID_EDIT_ROTATE,
                                 ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_FILE_PRINT};
    show_frame();
    const auto check_all_disabled = [&] {
        for (const int id : never)
            EXPECT_FALSE(enabled(id)) << id;
        for (QAction* action : frame.edit_toolbar()->actions())
            EXPECT_FALSE(frame.edit_toolbar()->widgetForAction(action)->isEnabled());
    };
    check_all_disabled();
    ASSERT_EQ(program.app.open_document_file(program.write_pair("tank", 1, 1)), Application::OpenResult::opened);
    focus(frame.views()[0]);
    check_all_disabled();
    focus(frame.section_list());
    check_all_disabled();
    // With a change to undo as well.
    ASSERT_TRUE(program.doc().rename_section(0, "renamed"));
    frame.update_command_states();
    EXPECT_TRUE(enabled(ID_EDIT_UNDO));
    check_all_disabled();

    // The first three edit tools form a group in which at most one shows pressed; the fourth stands alone.
    const QActionGroup* tools = frame.command_action(ID_EDIT_POSITION_CURSOR)->actionGroup();
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->isExclusive());
    EXPECT_EQ(frame.command_action(ID_EDIT_SELECTION)->actionGroup(), tools);
    EXPECT_EQ(frame.command_action(ID_EDIT_TRANSLATE)->actionGroup(), tools);
    EXPECT_TRUE(frame.command_action(ID_EDIT_TRANSLATE)->isCheckable());
    EXPECT_EQ(frame.command_action(ID_EDIT_ROTATE)->actionGroup(), nullptr);
}

TEST_F(MainFrameTest, EveryToolbarButtonHasItsPicture)
{
    for (const QToolBar* bar : {frame.file_toolbar(), frame.view_toolbar(), frame.direction_toolbar(),
                                frame.edit_toolbar(), frame.frame_toolbar()}) {
        EXPECT_EQ(bar->iconSize(), QSize(16, 15));
        for (const QAction* action : bar->actions()) {
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->icon().pixmap(QSize(16, 15)).isNull()) << action->data().toInt();
            }
        }
    }
}

TEST_F(MainFrameTest, AcceleratorsAreTheWindowsOnlyKeysAndNoKeyIsTakenTwice)
{
    const std::vector<std::pair<int, QList<QKeySequence>>> expected{
        {ID_FILE_NEW, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {ID_FILE_OPEN, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {ID_FILE_SAVE, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {ID_APP_EXIT, {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
        {ID_EDIT_UNDO, {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {ID_EDIT_REDO, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}},
        {ID_EDIT_CUT, {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
        {ID_EDIT_COPY, {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {ID_EDIT_PASTE, {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
        {ID_NEXT_PANE, {QKeySequence(Qt::Key_F6)}},
        {ID_PREV_PANE, {QKeySequence(Qt::SHIFT | Qt::Key_F6)}},
        {ID_FRAME_FIRST, {QKeySequence(Qt::CTRL | Qt::Key_PageUp)}},
        {ID_FRAME_PREVIOUS, {QKeySequence(Qt::Key_PageUp)}},
        {ID_FRAME_NEXT, {QKeySequence(Qt::Key_PageDown)}},
        {ID_FRAME_LAST, {QKeySequence(Qt::CTRL | Qt::Key_PageDown)}},
        {ID_VIEW_FIT, {QKeySequence(Qt::Key_Home)}},
        {ID_TURRET_LEFT, {QKeySequence(Qt::Key_BracketLeft)}},
        {ID_TURRET_RIGHT, {QKeySequence(Qt::Key_BracketRight)}},
    };
    for (const auto& [id, keys] : expected) {
        ASSERT_NE(frame.command_action(id), nullptr) << id;
        EXPECT_EQ(frame.command_action(id)->shortcuts(), keys) << id;
    }
    // A key that two actions share triggers neither: Qt finds it ambiguous.
    std::map<QString, int> owner;
    for (const QAction* action : frame.actions()) {
        for (const QKeySequence& key : action->shortcuts()) {
            const auto [where, added] = owner.emplace(key.toString(), action->data().toInt());
            EXPECT_TRUE(added) << key.toString().toStdString() << " is taken by " << where->second << " and "
                               << action->data().toInt();
        }
    }
    EXPECT_EQ(owner.size(), std::size_t{22});
    std::size_t with_keys = 0;
    for (const QAction* action : frame.actions())
        with_keys += action->shortcuts().isEmpty() ? 0 : 1;
    EXPECT_EQ(with_keys, expected.size());
}

TEST_F(MainFrameTest, FramePaneAndFrameKeysFollowTheDocumentsFrame)
{
    show_frame();
    EXPECT_EQ(frame.frame_text(), QString()) << "blank without a document";
    ASSERT_EQ(program.app.open_document_file(program.write_pair("walk", 2, 2, 17)), Application::OpenResult::opened);
    frame.update_command_states();
    EXPECT_EQ(frame.frame_text(), "Frame 1 of 17");

    struct Press {
        QWidget* pane;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int frame;
    };
    const Press presses[] = {
        {frame.views()[1], Qt::Key_PageDown, Qt::NoModifier, 1},
        {frame.views()[1], Qt::Key_PageDown, Qt::NoModifier, 2},
        {frame.views()[1], Qt::Key_PageUp, Qt::NoModifier, 1},
        {frame.views()[1], Qt::Key_PageDown, Qt::ControlModifier, 16},
        {frame.section_list(), Qt::Key_PageDown, Qt::NoModifier, 0}, // wraps, and works from the list too
        {frame.section_list(), Qt::Key_PageUp, Qt::NoModifier, 16},
        {frame.section_list(), Qt::Key_PageUp, Qt::ControlModifier, 0},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(testing::Message() << "frame " << press.frame);
        focus(press.pane);
        QTest::keyClick(QApplication::focusWidget(), press.key, press.modifiers);
        EXPECT_EQ(program.doc().current_frame(), press.frame);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.frame_text() == QStringLiteral("Frame %1 of 17").arg(press.frame + 1); }))
            << frame.frame_text().toStdString();
    }

    program.app.new_document();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.frame_text().isEmpty(); }));
}

TEST_F(MainFrameTest, UndoAndRedoNameTheirChangeAndFollowTheirKeys)
{
    show_frame();
    ASSERT_EQ(program.app.open_document_file(program.write_pair("tank", 2, 2)), Application::OpenResult::opened);
    frame.update_command_states();
    EXPECT_FALSE(enabled(ID_EDIT_UNDO));
    EXPECT_EQ(frame.command_action(ID_EDIT_UNDO)->text(), "&Undo\tCtrl+Z");

    ASSERT_TRUE(program.doc().rename_section(1, "turret"));
    frame.update_command_states();
    EXPECT_TRUE(enabled(ID_EDIT_UNDO));
    EXPECT_EQ(frame.command_action(ID_EDIT_UNDO)->text(), "&Undo Rename\tCtrl+Z");
    EXPECT_EQ(frame.command_action(ID_EDIT_REDO)->text(), "&Redo\tCtrl+Shift+Z");

    focus(frame.section_list());
    QTreeWidget* list = frame.section_list()->list_widget();
    EXPECT_EQ(list->topLevelItem(1)->text(0), "turret");
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(program.doc().animation().section_names[1], "s1");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "s1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return enabled(ID_EDIT_REDO); }));
    EXPECT_EQ(frame.command_action(ID_EDIT_REDO)->text(), "&Redo Rename\tCtrl+Shift+Z");
    EXPECT_EQ(frame.command_action(ID_EDIT_UNDO)->text(), "&Undo\tCtrl+Z");

    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "turret");
    EXPECT_TRUE(program.doc().IsModified());
}

TEST_F(MainFrameTest, ColoursMenuTicksTheHouseColourInEffect)
{
    ASSERT_EQ(program.app.open_document_file(program.write_pair("tank", 1, 1)), Application::OpenResult::opened);
    frame.update_command_states();
    const QActionGroup* group = frame.command_action(ID_COLOUR_GOLD)->actionGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    EXPECT_EQ(group->actions().size(), 8);
    EXPECT_EQ(group->checkedAction(), nullptr);

    for (const int id : {ID_COLOUR_SKY_BLUE, ID_COLOUR_RED, ID_COLOUR_RED}) {
        frame.command_action(id)->trigger();
        EXPECT_EQ(group->checkedAction(), frame.command_action(id));
    }
    EXPECT_FALSE(program.doc().IsModified());
}

TEST_F(MainFrameTest, CaptionNamesTheDocument)
{
    show_frame();
    frame.update_command_states();
    EXPECT_EQ(frame.windowHandle()->title(), "Untitled - Zel Editor");

    ASSERT_EQ(program.app.open_document_file(program.write_pair("tank", 1, 1)), Application::OpenResult::opened);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.windowHandle()->title() == "tank.hva - Zel Editor"; }))
        << frame.windowHandle()->title().toStdString();

    // Unsaved changes show as a star after the name, and go with the change undone.
    ASSERT_TRUE(program.doc().rename_section(0, "renamed"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.windowHandle()->title() == "tank.hva* - Zel Editor"; }))
        << frame.windowHandle()->title().toStdString();
    program.app.execute_command(ID_EDIT_UNDO);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.windowHandle()->title() == "tank.hva - Zel Editor"; }))
        << frame.windowHandle()->title().toStdString();

    // Brackets in a file name are shown as they are.
    ASSERT_EQ(program.app.open_document_file(program.write_pair("odd[*]", 1, 1)), Application::OpenResult::opened);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.windowHandle()->title() == "odd[*].hva - Zel Editor"; }))
        << frame.windowHandle()->title().toStdString();
    ASSERT_TRUE(program.doc().rename_section(0, "renamed"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.windowHandle()->title() == "odd[*].hva* - Zel Editor"; }))
        << frame.windowHandle()->title().toStdString();
    program.prompts.answer(MessageAnswer::no);

    program.app.new_document();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.windowHandle()->title() == "Untitled - Zel Editor"; }))
        << frame.windowHandle()->title().toStdString();
}

TEST_F(MainFrameTest, ViewsShareTheGridInEqualQuarters)
{
    show_frame();
    const auto& views = frame.views();
    EXPECT_EQ(frame.section_list()->width(), CHVABar::natural_width());
    EXPECT_EQ(frame.outer_splitter()->widget(0), frame.section_list());
    EXPECT_EQ(frame.outer_splitter()->widget(1), frame.view_splitter());
    EXPECT_EQ(frame.view_splitter()->pane(0, 0), views[0]);
    EXPECT_EQ(views[0]->title(), "Current");
    EXPECT_EQ(frame.view_splitter()->pane(0, 1), views[1]);
    EXPECT_EQ(views[1]->title(), "Y-Z Plane");
    EXPECT_EQ(frame.view_splitter()->pane(1, 0), views[2]);
    EXPECT_EQ(views[2]->title(), "X-Z Plane");
    EXPECT_EQ(frame.view_splitter()->pane(1, 1), views[3]);
    EXPECT_EQ(views[3]->title(), "X-Y Plane");

    for (const QSize window : {QSize(900, 700), QSize(701, 553), QSize(1000, 500)}) {
        SCOPED_TRACE(window.width());
        frame.resize(window);
        const QSize grid = frame.view_splitter()->size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return views[0]->width() == (grid.width() - 8) >> 1; }));
        EXPECT_EQ(views[0]->height(), (grid.height() - 8) >> 1);
        for (const CHVAViewBase* view : views) {
            EXPECT_LE(std::abs(view->width() - views[0]->width()), 1);
            EXPECT_LE(std::abs(view->height() - views[0]->height()), 1);
        }
        EXPECT_EQ(views[3]->geometry().right(), grid.width() - 1);
        EXPECT_EQ(views[3]->geometry().bottom(), grid.height() - 1);
    }

    // A grid too small for the gap gives empty views, never negative sizes.
    for (const QSize tiny : {QSize(9, 9), QSize(5, 3), QSize(0, 0)}) {
        frame.view_splitter()->resize(tiny);
        for (const CHVAViewBase* view : views) {
            EXPECT_GE(view->width(), 0);
            EXPECT_GE(view->height(), 0);
        }
        EXPECT_EQ(views[0]->size(), QSize(std::max(0, (tiny.width() - 8) >> 1), std::max(0, (tiny.height() - 8) >> 1)));
    }
}

TEST_F(MainFrameTest, MinimisedWindowKeepsTheGridUntilRestored)
{
    show_frame();
    frame.resize(900, 700);
    const QSize quarter = QSize((frame.view_splitter()->width() - 8) >> 1, (frame.view_splitter()->height() - 8) >> 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.views()[0]->size() == quarter; }));

    frame.setWindowState(Qt::WindowMinimized);
    frame.view_splitter()->resize(frame.view_splitter()->size() + QSize(100, 100));
    EXPECT_EQ(frame.views()[0]->size(), quarter);

    frame.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return frame.views()[0]->width() == (frame.view_splitter()->width() - 8) >> 1; }));
}

TEST_F(MainFrameTest, OnlyTheBarBetweenListAndViewsDrags)
{
    show_frame();
    frame.resize(900, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.views()[0]->width() > 0; }));

    // Between the views nothing moves, and the cursor stays the ordinary arrow.
    const QRect before = frame.views()[0]->geometry();
    const QPoint bar(before.right() + 4, before.center().y()); // in the gap between the top views
    QWidget* grid = frame.view_splitter();
    ASSERT_EQ(grid->childAt(bar), nullptr);
    QTest::mousePress(grid, Qt::LeftButton, {}, bar);
    QTest::mouseMove(grid, bar + QPoint(60, 0));
    QTest::mouseRelease(grid, Qt::LeftButton, {}, bar + QPoint(60, 0));
    EXPECT_EQ(frame.views()[0]->geometry(), before);
    EXPECT_EQ(grid->cursor().shape(), Qt::ArrowCursor);

    // The bar after the list drags both ways, down to the list's narrowest and the views' narrowest.
    QSplitter* outer = frame.outer_splitter();
    QWidget* handle = outer->handle(1);
    EXPECT_EQ(handle->cursor().shape(), Qt::SplitHCursor);
    const auto drag_by = [&](int dx) {
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(dx, 0));
    };
    CHVABar* list = frame.section_list();
    const int natural = list->width();
    drag_by(100);
    EXPECT_EQ(list->width(), natural + 100);
    drag_by(-1000);
    EXPECT_EQ(list->width(), list->minimum_width());
    // Narrowest, the list still has room for the check box, the cube and eight characters.
    EXPECT_GE(list->width(), list->list_widget()->fontMetrics().horizontalAdvance(QStringLiteral("abcdefgh")) + 16);
    EXPECT_LT(list->minimum_width(), CHVABar::natural_width());
    drag_by(2000);
    EXPECT_EQ(frame.view_splitter()->width(), frame.view_splitter()->minimumSizeHint().width());
    EXPECT_GT(frame.views()[0]->width(), 100);

    // A wider window goes to the views; the list keeps the width it was given.
    drag_by(-2000);
    const int dragged = list->width();
    frame.resize(1100, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.view_splitter()->width() > 700; }));
    EXPECT_EQ(list->width(), dragged);
}

TEST_F(MainFrameTest, LayoutIsKeptFromOneRunToTheNext)
{
    show_frame();
    frame.resize(820, 610);
    frame.command_action(ID_VIEW_TOOLBAR)->trigger();  // the File toolbar shown
    frame.command_action(ID_VIEW_EDITBAR)->trigger();  // the Edit toolbar hidden
    frame.removeToolBar(frame.frame_toolbar());
    frame.addToolBar(Qt::LeftToolBarArea, frame.frame_toolbar());
    frame.frame_toolbar()->show();
    frame.outer_splitter()->setSizes({300, 500});
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.size() == QSize(820, 610); }));
    const int list_width = frame.section_list()->width();

    program.app.add_to_recent_file_list("/a/b.hva");
    program.app.save_recent_files();
    ASSERT_TRUE(frame.close());
    QSettings stored = settings_store();
    for (const char* key : {"Window/geometry", "Window/toolbars", "Window/split", "Recent File List/File1"})
        EXPECT_TRUE(stored.contains(QString::fromLatin1(key))) << key;

    app_test::Program next_run;
    CMainFrame next(next_run.app, next_run.doc());
    EXPECT_TRUE(next.restore_layout(settings_store()));
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_TRUE(QTest::qWaitFor([&] { return next.size() == QSize(820, 610); })) << next.width() << "x" << next.height();
    EXPECT_TRUE(next.file_toolbar()->isVisible());
    EXPECT_FALSE(next.edit_toolbar()->isVisible());
    EXPECT_TRUE(next.view_toolbar()->isVisible());
    EXPECT_EQ(next.toolBarArea(next.frame_toolbar()), Qt::LeftToolBarArea);
    EXPECT_EQ(next.section_list()->width(), list_width);
    next.update_command_states();
    EXPECT_TRUE(next.command_action(ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_FALSE(next.command_action(ID_VIEW_EDITBAR)->isChecked());

    // A damaged or missing layout leaves the window as it starts.
    for (const QByteArray& damaged : {QByteArray("not a layout"), QByteArray()}) {
        QSettings settings = settings_store();
        for (const char* key : {"Window/geometry", "Window/toolbars", "Window/split"})
            settings.setValue(QString::fromLatin1(key), damaged);
        app_test::Program third_run;
        CMainFrame third(third_run.app, third_run.doc());
        EXPECT_FALSE(third.restore_layout(settings));
        EXPECT_FALSE(third.file_toolbar()->isVisibleTo(&third));
        EXPECT_TRUE(third.edit_toolbar()->isVisibleTo(&third));
        EXPECT_EQ(third.toolBarArea(third.frame_toolbar()), Qt::TopToolBarArea);
    }
}

TEST_F(MainFrameTest, StatusBarShowsReadyOrThePromptUnderTheMouse)
{
    show_frame();
    EXPECT_EQ(frame.message_text(), "Ready");

    QWidget* zoom_in = frame.view_toolbar()->widgetForAction(frame.command_action(ID_ZOOM_IN));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(zoom_in, &enter);
    EXPECT_EQ(frame.message_text(), "Zoom in");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(zoom_in, &leave);
    EXPECT_EQ(frame.message_text(), "Ready");

    // A menu item's prompt is the text before the tip.
    frame.command_action(ID_VIEW_DIRECTIONBAR)->showStatusText(frame.menuBar());
    EXPECT_EQ(frame.message_text(), "Show or hide the direction bar");
    EXPECT_EQ(frame.command_action(ID_VIEW_DIRECTIONBAR)->toolTip(), "Toggle direction bar");
    frame.status_bar()->clearMessage();
    EXPECT_EQ(frame.message_text(), "Ready");
}

TEST_F(MainFrameTest, LockIndicatorsShowWhatThePlatformTells)
{
    using Texts = std::array<QString, 3>;
    const std::vector<std::pair<std::optional<LockKeys>, Texts>> cases{
        {LockKeys{true, false, false}, {"CAP", "", ""}},
        {LockKeys{false, true, true}, {"", "NUM", "SCRL"}},
        {std::nullopt, {"", "", ""}},
    };
    for (const auto& [keys, texts] : cases) {
        frame.set_lock_key_source([keys = keys] { return keys; });
        EXPECT_EQ(frame.indicator_texts(), texts);
    }
    // Offscreen nothing tells the lock state, so the panes stay blank.
    frame.set_lock_key_source(system_lock_keys());
    EXPECT_EQ(frame.indicator_texts(), (Texts{"", "", ""}));
}

TEST_F(MainFrameTest, F6AndShiftF6MoveThroughThePanes)
{
    show_frame();
    const auto& views = frame.views();
    focus(views[0]);
    const std::vector<QWidget*> forward{views[1], views[2], views[3], frame.section_list(), views[0]};
    for (QWidget* pane : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.active_pane() == pane; }));
        EXPECT_TRUE(pane->isAncestorOf(QApplication::focusWidget()) || pane == QApplication::focusWidget());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    QWidget* list = frame.section_list();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.active_pane() == list; }));
    EXPECT_EQ(program.app.active_view(), static_cast<View*>(frame.section_list()));
}

TEST_F(MainFrameTest, DroppedLocalFilesAreReportedInOrder)
{
    QSignalSpy dropped(&frame, &CMainFrame::files_dropped);
    frame.setAcceptDrops(true);
    const auto drag = [this](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &enter);
        if (enter.isAccepted()) {
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&frame, &drop);
        }
        return enter.isAccepted();
    };

    EXPECT_FALSE(drag({QUrl("https://example.invalid/b.hva")})) << "nothing the program could open";
    EXPECT_TRUE(drag({QUrl::fromLocalFile("/tmp/a.hva"), QUrl("https://example.invalid/b.hva"),
                      QUrl::fromLocalFile("/tmp/c.hva")}));
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toStringList(), QStringList({"/tmp/a.hva", "/tmp/c.hva"}));
}

TEST_F(MainFrameTest, ClosingOffersToSaveAndCancelKeepsTheWindow)
{
    show_frame();
    ASSERT_EQ(program.app.open_document_file(program.write_pair("tank", 1, 1)), Application::OpenResult::opened);
    ASSERT_TRUE(program.doc().rename_section(0, "renamed"));

    program.prompts.answer(MessageAnswer::cancel);
    program.app.execute_command(ID_APP_EXIT);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(program.prompts.message_texts(), QStringList({"Save changes to tank.hva?"}));

    // Ctrl+Q asks the same.
    program.prompts.answer(MessageAnswer::cancel);
    QTest::keyClick(frame.views()[0], Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(program.prompts.message_texts(), QStringList({"Save changes to tank.hva?", "Save changes to tank.hva?"}));

    program.prompts.answer(MessageAnswer::no);
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());
}

} // namespace
