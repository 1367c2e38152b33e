// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "ui/chva_views.h"

#include "app/chva_doc.h"
#include "app/parallel_pictures.h"
#include "app/update_hints.h"
#include "render/lighting.h"
#include "render/picture_crop.h"
#include "render/view_orientation.h"
#include "render/view_picture.h"
#include "resources/command_ids.h"
#include "tests/support/lit_normals.h"
#include "tests/support/hva_builder.h"
#include "tests/support/real_data.h"
#include "tests/support/vpl_builder.h"
#include "tests/support/vxl_writer.h"
#include "tests/ui/window_test_support.h"

#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QSignalBlocker>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <cmath>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

// Images in failure messages by their size, not their bytes.
static void PrintTo(const QImage& image, std::ostream* out)
{
    *out << "QImage " << image.width() << "x" << image.height();
}

namespace {

using test_support::HvaFile;
using test_support::VxlFile;
using test_support::VxlSection;

constexpr std::uint8_t left_colour = 1;  // palette index of section 0's voxels
constexpr std::uint8_t right_colour = 2; // ... and of section 1's

// Two 4 by 1 by 4 blocks side by side, one unit per cell, apart in every view. Seen along the
// y axis (the identity orientation) section 0 covers logical x -10..-6 and section 1 x 6..10,
// both rows -3..1 in frame 0; in every later frame section 0 stands one unit higher per frame.
VxlFile two_block_model()
{
    VxlFile file;
    file.palette = test_support::ramp_palette();
    for (const std::uint8_t colour : {left_colour, right_colour}) {
        VxlSection section = VxlSection::sized(colour == left_colour ? "left" : "right", 4, 1, 4);
        section.scale = 1.0f;
        for (std::size_t x = 0; x < 4; ++x)
            section.set_column(x, 0, {{0, std::vector<test_support::Voxel>(4, {colour, 0})}});
        file.sections.push_back(section);
    }
    return file;
}

HvaFile two_block_animation(int frames)
{
    HvaFile file;
    file.section_names = {"left", "right"};
    for (int f = 0; f < frames; ++f) {
        file.transforms.push_back(test_support::translation(-10.0f, 0.0f, static_cast<float>(f)));
        file.transforms.push_back(test_support::translation(6.0f, 4.0f, 0.0f));
    }
    return file;
}

QImage to_qimage(const PixelImage& picture)
{
    const QImage view(reinterpret_cast<const uchar*>(picture.pixels().data()), picture.width(), picture.height(),
                      picture.width() * 4, QImage::Format_RGB32);
    return view.copy();
}

QRgb to_qrgb(Rgb colour)
{
    return qRgb(colour.red, colour.green, colour.blue);
}

std::vector<std::uint8_t> flags(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> result;
    for (const int value : values)
        result.push_back(static_cast<std::uint8_t>(value));
    return result;
}

// The four views of a main window on one document, each 600 by 560, the canvas as large, so
// that the default 512 by 512 picture lies at (44, 24) in it.
class ViewTest : public ::testing::Test {
protected:
    static constexpr int width = 600;
    static constexpr int height = 560;

    ViewTest()
    {
        window.resize(2 * width, 2 * height);
        std::array<CHVAViewBase*, 4> all = views();
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i]->setGeometry(static_cast<int>(i % 2) * width, static_cast<int>(i / 2) * height, width, height);
        recorder.listen_to(doc());
    }

    CHVADoc& doc() { return program.doc(); }
    std::array<CHVAViewBase*, 4> views() { return {&current, &xy, &xz, &yz}; }

    // Opens the two blocks with `frames` frames; every view is drawn by the first update.
    void open_blocks(int frames = 3, const QString& name = QStringLiteral("blocks"))
    {
        app_test::write_bytes(program.path(name + QStringLiteral(".vxl")), two_block_model().bytes());
        app_test::write_bytes(program.path(name + QStringLiteral(".hva")), two_block_animation(frames).bytes());
        ASSERT_EQ(program.app.open_document_file(program.path(name + QStringLiteral(".hva"))),
                  Application::OpenResult::opened);
        ASSERT_EQ(doc().model().sections.size(), 2u);
        recorder.updates.clear();
    }

    FrameContent content()
    {
        return {doc().model(), doc().animation(), static_cast<std::uint32_t>(doc().current_frame()), doc().selected(),
                doc().hidden()};
    }

    static ViewState state_of(const CHVAViewBase& view)
    {
        return {view.orientation(), view.zoom(), view.show_grid(), view.focused_background()};
    }

    // What `view`'s canvas must hold for its own state and the document as it is now.
    QImage expected_picture(const CHVAViewBase& view)
    {
        Look look;
        look.canvas = CanvasSize{view.width(), view.height()};
        look.pan_x = view.pan_x();
        look.pan_y = view.pan_y();
        return to_qimage(render_view_picture(state_of(view), content(), look));
    }

    // The middle 512 by 512 pixels of the canvas, where the unpanned picture of old lies.
    static QImage middle(const CHVAViewBase& view)
    {
        const QImage& canvas = view.canvas();
        return canvas.copy(canvas.width() / 2 - 256, canvas.height() / 2 - 256, 512, 512);
    }

    // Changes the picture without telling anyone, so that a redraw shows in the canvas.
    void change_document_silently()
    {
        const QSignalBlocker quiet(doc());
        doc().set_selected(0, doc().selected()[0] == 0);
    }

    // The client point that the view tests as logical (x, y): exact multiples of the zoom.
    static QPoint client_point(const CHVAViewBase& view, int x, int y)
    {
        return {width / 2 + view.zoom().numerator() * x, height / 2 + view.zoom().numerator() * y};
    }

    int selection_notifications() const
    {
        const std::vector<int> hints = recorder.hints();
        return static_cast<int>(std::count(hints.begin(), hints.end(), HINT_SELECTION));
    }

    app_test::Program program;
    QWidget window;
    CHVAView current{doc(), &window};
    CHVAXYView xy{doc(), &window};
    CHVAXZView xz{doc(), &window};
    CHVAYZView yz{doc(), &window};
    app_test::ChangeRecorder recorder;
};

TEST_F(ViewTest, ViewsStartWithTheirTitlesAndDirections)
{
    struct Case {
        CHVAViewBase* view;
        const char* title;
        ViewDirection direction;
    };
    for (const Case& c : {Case{&current, "Current", ViewDirection::current}, Case{&xy, "X-Y Plane", ViewDirection::xy},
                          Case{&xz, "X-Z Plane", ViewDirection::xz}, Case{&yz, "Y-Z Plane", ViewDirection::yz}}) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.view->title(), QString::fromLatin1(c.title));
        EXPECT_EQ(c.view->orientation().elements, orientation_of(c.direction).elements);
        EXPECT_EQ(c.view->zoom(), 4);
        EXPECT_EQ(c.view->wheel_remainder(), 0);
        EXPECT_FALSE(c.view->show_grid());
        EXPECT_EQ(c.view->background(), QColor(0, 0, 64));
        EXPECT_EQ(c.view->cursor().shape(), Qt::CrossCursor);
        EXPECT_TRUE(c.view->testAttribute(Qt::WA_OpaquePaintEvent));
        EXPECT_TRUE(doc().has_view(c.view));
    }
}

TEST_F(ViewTest, OpeningADocumentDrawsEveryViewAsLargeAsTheViewWithThePictureOfOldInTheMiddle)
{
    open_blocks();
    for (CHVAViewBase* view : views()) {
        SCOPED_TRACE(view->title().toStdString());
        EXPECT_EQ(view->canvas().size(), QSize(width, height));
        EXPECT_EQ(view->canvas(), expected_picture(*view));
        EXPECT_EQ(middle(*view), to_qimage(render_view_picture(state_of(*view), content())));
    }
    // The X-Z view looks along y: section 0's voxel square at logical (-8, -1) is middle pixels 224..231, 252..259.
    EXPECT_EQ(middle(xz).pixel(227, 255), to_qrgb(doc().model().palette[left_colour]));
    EXPECT_EQ(middle(xz).pixel(256, 255), qRgb(0, 0, 64));
}

TEST_F(ViewTest, EmptyDocumentShowsOnlyBackgroundAndGrid)
{
    xz.run_command(ID_VIEW_GRID);
    doc().UpdateAllViews(HINT_ALL);
    ASSERT_TRUE(doc().model().sections.empty());
    QImage expected(width, height, QImage::Format_RGB32);
    expected.fill(QColor(0, 0, 64));
    EXPECT_EQ(current.canvas(), expected);
    // Zoom 4: lines every 32 pixels from the centre lines (300, 280) to the canvas's edges, none
    // on row or column 0.
    const QRgb grid = qRgb(64, 64, 196);
    for (const int x : {12, 44, 300, 332, 588})
        EXPECT_EQ(xz.canvas().pixel(x, 7), grid) << x;
    for (const int y : {24, 280, 536})
        EXPECT_EQ(xz.canvas().pixel(7, y), grid) << y;
    EXPECT_EQ(xz.canvas().pixel(0, 7), qRgb(0, 0, 64));
    EXPECT_EQ(xz.canvas().pixel(301, 7), qRgb(0, 0, 64));
}

TEST_F(ViewTest, ClickChangesTheSelectionAndNotifiesOnlyOnChange)
{
    enum class Target { left, right, empty };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> selected;
        std::vector<std::uint8_t> hidden;
        Target target;
        bool control;
        std::vector<std::uint8_t> expected;
        int notifications;
    };
    const std::vector<Case> cases{
        {"click selects", flags({0, 0}), flags({0, 0}), Target::left, false, flags({1, 0}), 1},
        {"click replaces", flags({1, 0}), flags({0, 0}), Target::right, false, flags({0, 1}), 1},
        {"click on the only selected one still notifies", flags({1, 0}), flags({0, 0}), Target::left, false,
         flags({1, 0}), 1},
        {"control-click adds", flags({1, 0}), flags({0, 0}), Target::right, true, flags({1, 1}), 1},
        {"control-click on a selected one is silent", flags({1, 1}), flags({0, 0}), Target::left, true, flags({1, 1}),
         0},
        {"click on nothing clears", flags({1, 1}), flags({0, 0}), Target::empty, false, flags({0, 0}), 1},
        {"click on nothing with nothing selected is silent", flags({0, 0}), flags({0, 0}), Target::empty, false,
         flags({0, 0}), 0},
        {"control-click on nothing keeps the selection", flags({0, 1}), flags({0, 0}), Target::empty, true,
         flags({0, 1}), 0},
        {"a hidden section cannot be clicked", flags({0, 1}), flags({1, 0}), Target::left, false, flags({0, 0}), 1},
    };
    open_blocks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_test::set_section_flags(doc(), c.selected, c.hidden);
        recorder.updates.clear();
        const int logical_x = c.target == Target::left ? -8 : c.target == Target::right ? 8 : 0;
        QTest::mouseClick(&xz, Qt::LeftButton, c.control ? Qt::ControlModifier : Qt::NoModifier,
                          client_point(xz, logical_x, -1));
        EXPECT_EQ(doc().selected(), c.expected);
        EXPECT_EQ(selection_notifications(), c.notifications);
        EXPECT_EQ(recorder.updates.size(), static_cast<std::size_t>(c.notifications));
    }
    EXPECT_FALSE(doc().IsModified());
    EXPECT_EQ(doc().current_frame(), 0);
}

TEST_F(ViewTest, ClickedSectionIsHighlightedInEveryView)
{
    open_blocks();
    const std::array<QImage, 4> before{current.canvas(), xy.canvas(), xz.canvas(), yz.canvas()};
    QTest::mouseClick(&xz, Qt::LeftButton, Qt::NoModifier, client_point(xz, -8, -1));
    ASSERT_EQ(doc().selected(), flags({1, 0}));
    for (std::size_t i = 0; i < views().size(); ++i) {
        const CHVAViewBase& view = *views()[i];
        EXPECT_EQ(view.canvas(), expected_picture(view)) << view.title().toStdString();
        EXPECT_NE(view.canvas(), before[i]) << view.title().toStdString();
    }
    EXPECT_EQ(middle(xz).pixel(227, 255), to_qrgb(doc().model().highlight_palette[left_colour]));
    EXPECT_EQ(middle(xz).pixel(280, 255), to_qrgb(doc().model().palette[right_colour]));
}

TEST_F(ViewTest, RightButtonDoesNotSelect)
{
    open_blocks();
    QTest::mouseClick(&xz, Qt::RightButton, Qt::NoModifier, client_point(xz, -8, -1));
    EXPECT_EQ(doc().selected(), flags({0, 0}));
    EXPECT_TRUE(recorder.updates.empty());
}

// At zoom 1 a logical unit is one pixel, so picking must agree with the picture pixel for
// pixel, also in windows of odd size or smaller than the canvas.
TEST_F(ViewTest, HitTestAgreesWithThePictureAtZoomOne)
{
    open_blocks();
    xz.OnZoom(1);
    const QRgb left = to_qrgb(doc().model().palette[left_colour]);
    const QRgb right = to_qrgb(doc().model().palette[right_colour]);
    for (const QSize size : {QSize(601, 533), QSize(301, 200), QSize(512, 512)}) {
        SCOPED_TRACE(size.width());
        xz.resize(size);
        xz.redraw_canvas(); // a hidden view is resized without an event
        ASSERT_EQ(xz.canvas().size(), size);
        int hits = 0;
        for (int y = (size.height() >> 1) - 16; y <= (size.height() >> 1) + 16; ++y) {
            for (int x = (size.width() >> 1) - 16; x <= (size.width() >> 1) + 16; ++x) {
                const QRgb shown = xz.canvas().pixel(x, y);
                const int expected = shown == left ? 0 : shown == right ? 1 : -1;
                ASSERT_EQ(xz.hit_test(x, y), expected) << x << ", " << y;
                hits += expected >= 0;
            }
        }
        EXPECT_EQ(hits, 2 * 5 * 5); // two blocks of 5 by 5 logical units
    }
}

// Picking divides the offset from the centre by the zoom, truncating towards zero, so near
// the centre it can differ by one unit from what the picture shows.
TEST_F(ViewTest, HitTestTruncatesTowardsZeroAtZoomFour)
{
    struct Case {
        int dx;
        int dy;
        int expected;
    };
    open_blocks();
    for (const Case& c : {Case{-24, -4, 0}, Case{-23, -4, -1}, Case{-40, -4, 0}, Case{-41, -4, 0}, Case{-44, -4, -1},
                          Case{-32, 7, 0}, Case{-32, 8, -1}, Case{-32, -15, 0}, Case{-32, -16, -1}, Case{24, -4, 1},
                          Case{23, -4, -1}}) {
        EXPECT_EQ(xz.hit_test(width / 2 + c.dx, height / 2 + c.dy), c.expected) << c.dx << ", " << c.dy;
    }
}

TEST_F(ViewTest, WheelZoomsByWholeNotchesAndKeepsTheRemainder)
{
    struct Case {
        Zoom zoom;
        std::vector<int> deltas;
        Zoom expected_zoom;
        int expected_remainder;
    };
    const Zoom quarter(1, 4);
    const std::vector<Case> cases{
        {4, {60, 60}, 5, 0},
        {4, {-250}, 2, -10},
        {4, {-250, 130}, 3, 0},
        {4, {119}, 4, 119},
        {4, {-119, -1}, 3, 0},
        {4, {-60, 240}, 5, 60},
        {8, {120}, 8, 0},
        {1, {-240}, quarter, 0},
        {quarter, {-360}, quarter, 0},
        {quarter, {120}, Zoom(1, 2), 0},
        {4, {1000}, 8, 40},
        {4, {100, INT_MAX}, 8, 107},
        {4, {-100, INT_MIN}, quarter, -108},
    };
    open_blocks();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(c.deltas) << " from " << c.zoom.numerator() << "/"
                                          << c.zoom.denominator());
        CHVAXZView view(doc());
        view.resize(width, height);
        view.OnZoom(c.zoom);
        change_document_silently();
        const QImage before = view.canvas();
        for (const int delta : c.deltas) {
            QWheelEvent event(QPointF(300, 280), QPointF(300, 280), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view, &event);
        }
        EXPECT_EQ(view.zoom(), c.expected_zoom);
        EXPECT_EQ(view.wheel_remainder(), c.expected_remainder);
        // Redrawn exactly when the zoom changed.
        EXPECT_EQ(view.canvas(), c.expected_zoom != c.zoom ? expected_picture(view) : before);
    }
}

// The wheel zooms about the mouse: the logical point under it stays under it, after a pan or a
// Fit as much as from the start, so the voxel under the mouse is still there.
TEST_F(ViewTest, WheelZoomKeepsThePointUnderTheMouse)
{
    open_blocks();
    // The logical point that canvas pixel `at` shows, in units (not rounded to a voxel).
    const auto logical = [](const CHVAViewBase& view, QPoint at) {
        const double per_unit = double(view.zoom().pixels()) / view.zoom().units();
        return QPointF((at.x() - view.canvas().width() / 2 - view.pan_x()) / per_unit,
                       (at.y() - view.canvas().height() / 2 - view.pan_y()) / per_unit);
    };
    struct Case {
        const char* what;
        std::function<void(CHVAViewBase&)> prepare;
        int delta;
    };
    const Case cases[] = {
        {"from the start, in", [](CHVAViewBase&) {}, 120},
        {"after a pan, in", [](CHVAViewBase& view) { view.pan_by(37, -21); }, 240},
        {"after a pan, out", [](CHVAViewBase& view) { view.pan_by(-50, 12); }, -120},
        {"after Fit, out", [](CHVAViewBase& view) { view.OnViewFit(); }, -120},
        {"after Fit and Zoom Out, in", [](CHVAViewBase& view) { view.OnViewFit(); view.OnZoomOut(); }, 120},
        {"down to 1/2", [](CHVAViewBase& view) { view.OnZoom(1); view.pan_by(9, 9); }, -120},
        {"up from 1/2", [](CHVAViewBase& view) { view.OnZoom(Zoom(1, 2)); view.pan_by(-9, 3); }, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHVAXZView view(doc());
        view.resize(width, height);
        c.prepare(view);
        view.redraw_canvas();
        const Zoom before = view.zoom();
        // Over the left block's voxel at logical (-8, -1), wherever the pan has put it.
        const double per_unit = double(before.pixels()) / before.units();
        const QPoint mouse(static_cast<int>(std::floor(width / 2 + view.pan_x() + (-8 + 0.5) * per_unit)),
                           static_cast<int>(std::floor(height / 2 + view.pan_y() + (-1 + 0.5) * per_unit)));
        ASSERT_EQ(view.hit_test(mouse.x(), mouse.y()), 0);
        const QPointF point = logical(view, mouse);

        QWheelEvent event(QPointF(mouse), view.mapToGlobal(QPointF(mouse)), QPoint(), QPoint(0, c.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);

        ASSERT_NE(view.zoom(), before);
        const QPointF moved = logical(view, mouse) - point;
        // Within the half pixel the pan rounds to, at the coarser of the two zooms.
        const double tolerance =
            0.5 * std::max(double(before.units()) / before.pixels(), double(view.zoom().units()) / view.zoom().pixels());
        EXPECT_LE(std::abs(moved.x()), tolerance) << point.x();
        EXPECT_LE(std::abs(moved.y()), tolerance) << point.y();
        EXPECT_EQ(view.hit_test(mouse.x(), mouse.y()), 0) << "the block is still under the mouse";
        EXPECT_EQ(view.canvas(), expected_picture(view));
    }
}

TEST_F(ViewTest, ZoomCommandsRedrawOnlyWhenTheZoomChanges)
{
    struct Case {
        Zoom zoom;
        int id;
        Zoom expected;
    };
    const Zoom half(1, 2);
    const Zoom quarter(1, 4);
    open_blocks();
    for (const Case& c : {Case{4, ID_ZOOM_IN, 5}, Case{8, ID_ZOOM_IN, 8}, Case{4, ID_ZOOM_OUT, 3},
                          Case{1, ID_ZOOM_OUT, half}, Case{half, ID_ZOOM_OUT, quarter}, Case{quarter, ID_ZOOM_OUT, quarter},
                          Case{quarter, ID_ZOOM_IN, half}, Case{half, ID_ZOOM_IN, 1}, Case{3, ID_ZOOM_8, 8},
                          Case{8, ID_ZOOM_1, 1}, Case{quarter, ID_ZOOM_1, 1}, Case{5, ID_ZOOM_2, 2},
                          Case{4, ID_ZOOM_4, 4}, Case{2, ID_ZOOM_2, 2}, Case{3, ID_ZOOM_4, 4}}) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom.numerator() << "/" << c.zoom.denominator()
                                          << ", command " << c.id);
        xz.OnZoom(c.zoom);
        change_document_silently();
        const QImage before = xz.canvas();
        xz.run_command(c.id);
        EXPECT_EQ(xz.zoom(), c.expected);
        EXPECT_EQ(xz.canvas(), c.expected != c.zoom ? expected_picture(xz) : before);
    }
}

TEST_F(ViewTest, ZoomAndGridButtonsFollowTheView)
{
    for (const Zoom zoom : zoom_steps) {
        SCOPED_TRACE(::testing::Message() << zoom.numerator() << "/" << zoom.denominator());
        xz.OnZoom(zoom);
        EXPECT_EQ(xz.own_command_state(ID_ZOOM_IN), (CommandState{zoom != Zoom(8), false}));
        EXPECT_EQ(xz.own_command_state(ID_ZOOM_OUT), (CommandState{zoom != Zoom(1, 4), false}));
        for (const int id : {ID_ZOOM_1, ID_ZOOM_2, ID_ZOOM_4, ID_ZOOM_8, ID_VIEW_TOP, ID_ROTATE_UP, ID_VIEW_FIT})
            EXPECT_EQ(xz.own_command_state(id), (CommandState{true, false})) << id;
    }
    EXPECT_EQ(xz.own_command_state(ID_VIEW_GRID), (CommandState{true, false}));
    xz.run_command(ID_VIEW_GRID);
    EXPECT_TRUE(xz.show_grid());
    EXPECT_EQ(xz.own_command_state(ID_VIEW_GRID), (CommandState{true, true}));
    EXPECT_EQ(xz.canvas().pixel(300, 7), qRgb(64, 64, 196));
    xz.run_command(ID_VIEW_GRID);
    EXPECT_FALSE(xz.show_grid());
    EXPECT_EQ(xz.own_command_state(ID_VIEW_GRID), (CommandState{true, false}));
    EXPECT_EQ(xz.canvas().pixel(300, 7), qRgb(0, 0, 64));
    // Each view answers for itself.
    EXPECT_EQ(yz.own_command_state(ID_ZOOM_IN), (CommandState{true, false}));
}

TEST_F(ViewTest, OrientationCommandsSetOrTurnTheViewAndAlwaysRedraw)
{
    struct Case {
        int id;
        std::optional<ViewDirection> direction; // set to this direction
        std::optional<ViewTurn> turn;           // or turned by this after the current orientation
    };
    const std::vector<Case> cases{
        {ID_VIEW_TOP, ViewDirection::top, {}},
        {ID_VIEW_BOTTOM, ViewDirection::bottom, {}},
        {ID_VIEW_FRONT, ViewDirection::front, {}},
        {ID_VIEW_BACK, ViewDirection::back, {}},
        {ID_VIEW_LEFT, ViewDirection::left, {}},
        {ID_VIEW_RIGHT, ViewDirection::right, {}},
        {ID_ROTATE_CLOCKWISE, {}, ViewTurn::clockwise},
        {ID_ROTATE_ANTICLOCKWISE, {}, ViewTurn::anticlockwise},
        {ID_ROTATE_UP, {}, ViewTurn::up},
        {ID_ROTATE_DOWN, {}, ViewTurn::down},
        {ID_ROTATE_LEFT, {}, ViewTurn::left},
        {ID_ROTATE_RIGHT, {}, ViewTurn::right},
    };
    open_blocks();
    program.app.set_active_view(&xz);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Turned out of the axes, so that turns composed on the wrong side would show.
        xz.run_command(ID_VIEW_FRONT);
        xz.run_command(ID_ROTATE_UP);
        const Matrix34 start = xz.orientation();
        change_document_silently();
        EXPECT_TRUE(program.app.execute_command(c.id)); // reaches the active view
        const Matrix34 expected = c.direction ? orientation_of(*c.direction) : start * turn_rotation(*c.turn);
        EXPECT_EQ(xz.orientation().elements, expected.elements);
        EXPECT_EQ(xz.canvas(), expected_picture(xz));
    }
    // Setting the direction the view already has redraws all the same.
    xz.run_command(ID_VIEW_RIGHT);
    change_document_silently();
    xz.run_command(ID_VIEW_RIGHT);
    EXPECT_EQ(xz.orientation().elements, Matrix34::identity().elements);
    EXPECT_EQ(xz.canvas(), expected_picture(xz));
}

TEST_F(ViewTest, OppositeTurnsCancel)
{
    for (const auto& [turn, back] : {std::pair{ID_ROTATE_UP, ID_ROTATE_DOWN}, std::pair{ID_ROTATE_LEFT, ID_ROTATE_RIGHT},
                                     std::pair{ID_ROTATE_CLOCKWISE, ID_ROTATE_ANTICLOCKWISE}}) {
        const Matrix34 start = current.orientation();
        current.run_command(turn);
        current.run_command(back);
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_NEAR(current.orientation().elements[i], start.elements[i], 1e-6) << turn << ", element " << i;
    }
}

TEST_F(ViewTest, ContextMenuHasItsItemsInOrder)
{
    struct Item {
        const char* text;
        int id;
    };
    struct Submenu {
        const char* title;
        std::vector<Item> items;
    };
    const std::vector<Submenu> expected{
        {"&View from",
         {{"&Top", ID_VIEW_TOP},
          {"&Bottom", ID_VIEW_BOTTOM},
          {"&Front", ID_VIEW_FRONT},
          {"B&ack", ID_VIEW_BACK},
          {"&Left", ID_VIEW_LEFT},
          {"&Right", ID_VIEW_RIGHT},
          {"&Game View", ID_VIEW_GAME}}},
        {"&Zoom",
         {{"x1/4", ID_ZOOM_QUARTER},
          {"x1/2", ID_ZOOM_HALF},
          {"x&1", ID_ZOOM_1},
          {"x&2", ID_ZOOM_2},
          {"x&3", ID_ZOOM_3},
          {"x&4", ID_ZOOM_4},
          {"x&5", ID_ZOOM_5},
          {"x&6", ID_ZOOM_6},
          {"x&7", ID_ZOOM_7},
          {"x&8", ID_ZOOM_8},
          {"", 0},
          {"F&it\tHome", ID_VIEW_FIT}}},
        {"&Frame",
         {{"&First\tCtrl+PgUp", ID_FRAME_FIRST},
          {"&Previous\tPgUp", ID_FRAME_PREVIOUS},
          {"&Next\tPgDown", ID_FRAME_NEXT},
          {"&Last\tCtrl+PgDown", ID_FRAME_LAST}}},
        {"&Rotate view",
         {{"&Anticlockwise", ID_ROTATE_ANTICLOCKWISE},
          {"&Clockwise", ID_ROTATE_CLOCKWISE},
          {"&Left", ID_ROTATE_LEFT},
          {"&Right", ID_ROTATE_RIGHT},
          {"&Up", ID_ROTATE_UP},
          {"&Down", ID_ROTATE_DOWN}}},
    };
    const std::unique_ptr<QMenu> menu = xy.build_context_menu();
    EXPECT_EQ(menu->title(), QStringLiteral("HVA View &Context Menu"));
    const QList<QAction*> submenus = menu->actions();
    ASSERT_EQ(submenus.size(), 4);
    for (std::size_t s = 0; s < expected.size(); ++s) {
        SCOPED_TRACE(expected[s].title);
        QMenu* submenu = submenus[static_cast<qsizetype>(s)]->menu();
        ASSERT_NE(submenu, nullptr);
        EXPECT_EQ(submenu->title(), QString::fromLatin1(expected[s].title));
        const QList<QAction*> items = submenu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[s].items.size()));
        for (std::size_t i = 0; i < expected[s].items.size(); ++i) {
            const QAction* item = items[static_cast<qsizetype>(i)];
            EXPECT_EQ(item->text(), QString::fromLatin1(expected[s].items[i].text));
            EXPECT_EQ(item->data().toInt(), expected[s].items[i].id);
            EXPECT_TRUE(item->isEnabled());
            // At the starting zoom 4 only "x&4" is checked.
            EXPECT_EQ(item->isChecked(), expected[s].items[i].id == ID_ZOOM_4) << item->text().toStdString();
        }
    }
}

TEST_F(ViewTest, ContextMenuChecksTheZoomInEffectWhateverItIs)
{
    const std::array<const char*, zoom_steps.size()> texts{"x1/4", "x1/2", "x&1", "x&2", "x&3",
                                                            "x&4",  "x&5",  "x&6", "x&7", "x&8"};
    for (std::size_t i = 0; i < zoom_steps.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        xy.OnZoom(zoom_steps[i]);
        const std::unique_ptr<QMenu> menu = xy.build_context_menu();
        QStringList checked_items;
        QAction* chosen = nullptr;
        for (const QAction* submenu : menu->actions())
            for (QAction* item : submenu->menu()->actions()) {
                if (item->isChecked())
                    checked_items << item->text();
                if (item->text() == QString::fromLatin1(texts[(i + 3) % texts.size()]))
                    chosen = item;
            }
        EXPECT_EQ(checked_items, QStringList{QString::fromLatin1(texts[i])});
        // Each item sets its zoom.
        ASSERT_NE(chosen, nullptr);
        xy.run_context_command(chosen->data().toInt());
        EXPECT_EQ(xy.zoom(), zoom_steps[(i + 3) % zoom_steps.size()]);
    }
}

TEST_F(ViewTest, ContextMenuCommandsReachTheViewAndThenTheDocument)
{
    open_blocks(3);
    xz.run_context_command(ID_FRAME_NEXT);
    EXPECT_EQ(doc().current_frame(), 1);
    EXPECT_EQ(recorder.hints(), std::vector<int>{HINT_FRAME});
    EXPECT_EQ(xz.canvas(), expected_picture(xz));
    xz.run_context_command(ID_ZOOM_8);
    EXPECT_EQ(xz.zoom(), 8);
    EXPECT_EQ(yz.zoom(), 4);

    // With one frame stepping is disabled, and a disabled command is not given.
    open_blocks(1, QStringLiteral("still"));
    xz.run_context_command(ID_FRAME_NEXT);
    xz.run_context_command(ID_FRAME_PREVIOUS);
    EXPECT_TRUE(recorder.updates.empty());
}

TEST_F(ViewTest, ContextMenuPopsUpAndRunsTheChosenItem)
{
    open_blocks(3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool chosen = false;
    // The menu runs its own loop: choose "&Frame", "&Next" by their access keys once it is up.
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr)
            return;
        QTest::keyClick(popup, Qt::Key_F);
        QTimer::singleShot(0, [&] {
            if (QWidget* submenu = QApplication::activePopupWidget()) {
                QTest::keyClick(submenu, Qt::Key_N);
                chosen = true;
            }
        });
    });
    // Should the keys not reach the menu, it is closed rather than left waiting.
    QTimer::singleShot(2000, &window, [] {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), xz.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&xz, &event);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(doc().current_frame(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ViewTest, BackgroundFollowsTheKeyboardFocus)
{
    open_blocks();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QRgb dark = qRgb(0, 0, 64);
    const QRgb light = qRgb(0, 0, 96);

    xz.setFocus();
    EXPECT_EQ(xz.background(), QColor(0, 0, 96));
    EXPECT_EQ(xz.canvas().pixel(0, 0), light);
    EXPECT_EQ(yz.canvas().pixel(0, 0), dark);
    EXPECT_EQ(xz.canvas(), expected_picture(xz));

    yz.setFocus();
    EXPECT_EQ(xz.background(), QColor(0, 0, 64));
    EXPECT_EQ(yz.background(), QColor(0, 0, 96));
    EXPECT_EQ(xz.canvas().pixel(0, 0), dark);
    EXPECT_EQ(yz.canvas().pixel(0, 0), light);
    EXPECT_EQ(xz.canvas(), expected_picture(xz));
    EXPECT_EQ(yz.canvas(), expected_picture(yz));

    // A click gives the focus too.
    QTest::mouseClick(&current, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(current.canvas().pixel(0, 0), light);
    EXPECT_EQ(yz.canvas().pixel(0, 0), dark);
}

TEST_F(ViewTest, NotificationsRedrawForHintZeroOrAnyPictureHint)
{
    struct Case {
        int hint;
        bool redraws;
    };
    open_blocks();
    for (const Case& c : {Case{HINT_ALL, true}, Case{HINT_FRAME, true}, Case{HINT_HOUSE_COLOUR, true},
                          Case{HINT_SELECTION, true}, Case{HINT_VISIBILITY, true}, Case{16, true}, Case{32, false},
                          Case{HINT_MODEL, true}, Case{32 | 16, true}, Case{1 << 30, false}, Case{INT_MIN, false},
                          Case{-1, true}}) {
        SCOPED_TRACE(c.hint);
        doc().UpdateAllViews(HINT_ALL);
        change_document_silently();
        std::array<QImage, 4> before{current.canvas(), xy.canvas(), xz.canvas(), yz.canvas()};
        doc().UpdateAllViews(UpdateHints::fromInt(c.hint));
        for (std::size_t i = 0; i < views().size(); ++i) {
            const CHVAViewBase& view = *views()[i];
            EXPECT_EQ(view.canvas(), c.redraws ? expected_picture(view) : before[i]) << view.title().toStdString();
            EXPECT_NE(expected_picture(view), before[i]); // the silent change shows
        }
    }
}

TEST_F(ViewTest, PaintingCopiesTheCanvasOverTheWholeView)
{
    open_blocks();
    for (const QSize size : {QSize(600, 560), QSize(301, 200), QSize(513, 511), QSize(900, 700)}) {
        SCOPED_TRACE(size.width());
        xz.resize(size);
        xz.grab(); // a hidden view hears of its new size, and redraws, when it is next painted
        const QImage canvas = xz.canvas();
        ASSERT_EQ(canvas.size(), size);
        change_document_silently(); // painting must not draw the model
        const QImage painted = xz.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(painted.size(), size);
        const QRect label = xz.corner_label_rect();
        int label_pixels = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb expected = canvas.pixel(x, y);
                if (label.contains(x, y)) {
                    label_pixels += painted.pixel(x, y) != expected;
                    continue;
                }
                ASSERT_EQ(painted.pixel(x, y), expected) << x << ", " << y;
            }
        }
        EXPECT_GT(label_pixels, 50) << "the label shows over the picture";
    }
}

TEST_F(ViewTest, EachViewIsLabelledWithItsTitleAndZoomOverThePicture)
{
    open_blocks();
    for (CHVAViewBase* view : views()) {
        SCOPED_TRACE(view->title().toStdString());
        EXPECT_EQ(view->corner_label().lines, (QStringList{view->title(), "Zoom 4"}));
        EXPECT_EQ(view->corner_label_rect().topLeft(), QPoint(5, 5));
    }
    xy.OnZoom(7);
    EXPECT_EQ(xy.corner_label().lines, (QStringList{"X-Y Plane", "Zoom 7"}));
    EXPECT_EQ(xy.canvas(), expected_picture(xy)) << "the label is not part of the picture";

    // A direction chosen names itself, as its command does, until the view is turned.
    struct Case {
        int command;
        const char* name;
    };
    for (const Case& c : {Case{ID_VIEW_GAME, "Game View"}, Case{ID_VIEW_TOP, "Top"}, Case{ID_VIEW_BOTTOM, "Bottom"},
                          Case{ID_VIEW_FRONT, "Front"}, Case{ID_VIEW_BACK, "Back"}, Case{ID_VIEW_LEFT, "Left"},
                          Case{ID_VIEW_RIGHT, "Right"}}) {
        SCOPED_TRACE(c.name);
        xy.run_command(c.command);
        EXPECT_EQ(xy.corner_label().lines, (QStringList{c.name, "Zoom 7"}));
    }
    xy.run_command(ID_ROTATE_UP);
    EXPECT_EQ(xy.corner_label().lines, (QStringList{"X-Y Plane", "Zoom 7"}));
    xy.run_command(ID_VIEW_FRONT);
    xy.OnZoom(Zoom(1, 4));
    EXPECT_EQ(xy.corner_label().lines, (QStringList{"Front", "Zoom 1/4"}));
    EXPECT_EQ(xz.corner_label().lines, (QStringList{"X-Z Plane", "Zoom 4"})) << "each view its own";

    // The view the toolbars act on has its label emphasised, which only repaints.
    EXPECT_FALSE(xz.corner_label().emphasised);
    const QImage before = xz.canvas();
    xz.set_takes_commands(true);
    EXPECT_TRUE(xz.takes_commands());
    EXPECT_TRUE(xz.corner_label().emphasised);
    EXPECT_EQ(xz.canvas(), before);
}

// A model above the size at which the views draw on several threads: a solid block of 80 by 80
// by 40 voxels in five colours, in two sections.
VxlFile block_model()
{
    VxlFile file;
    file.palette = test_support::ramp_palette();
    for (int s = 0; s < 2; ++s) {
        VxlSection section = VxlSection::sized(s == 0 ? "base" : "top", 80, 80, 20);
        section.scale = 1.0f;
        for (std::size_t y = 0; y < 80; ++y)
            for (std::size_t x = 0; x < 80; ++x) {
                std::vector<test_support::Voxel> cells;
                for (std::size_t z = 0; z < 20; ++z)
                    cells.push_back({static_cast<std::uint8_t>(1 + (x + y + z + 3 * s) % 5), 0});
                section.set_column(x, y, {{0, cells}});
            }
        file.sections.push_back(section);
    }
    return file;
}

TEST_F(ViewTest, ViewsDrawnSideBySideShowWhatEachDrawsAlone)
{
    HvaFile animation;
    animation.section_names = {"base", "top"};
    for (int f = 0; f < 3; ++f) {
        animation.transforms.push_back(test_support::translation(-40.0f, -40.0f, -20.0f));
        animation.transforms.push_back(test_support::translation(-40.0f + 8.0f * f, -40.0f, 0.0f));
    }
    app_test::write_bytes(program.path("block.vxl"), block_model().bytes());
    app_test::write_bytes(program.path("block.hva"), animation.bytes());
    ASSERT_EQ(program.app.open_document_file(program.path("block.hva")), Application::OpenResult::opened);
    ASSERT_GT(estimated_voxels(doc().model()), parallel_voxel_threshold);
    EXPECT_EQ(picture_threads(doc().model(), 4), std::min(usable_cores(), 4u));
    {
        VxlFile small = two_block_model();
        VoxelModel two_blocks;
        std::istringstream in(small.bytes(), std::ios::binary);
        ASSERT_TRUE(in >> two_blocks);
        EXPECT_EQ(picture_threads(two_blocks, 4), 1u) << "a small model is drawn on this thread alone";
    }

    xy.OnZoom(2);
    yz.run_command(ID_VIEW_GRID);
    current.run_command(ID_ROTATE_LEFT);
    app_test::set_section_flags(doc(), flags({0, 1}), flags({0, 0}));
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        doc().set_current_frame(step);
        doc().UpdateAllViews(step == 0 ? HINT_SELECTION : HINT_FRAME);
        for (CHVAViewBase* view : views())
            EXPECT_EQ(view->canvas(), expected_picture(*view)) << view->title().toStdString();
    }
}

// The picture follows the middle button and Shift with the arrows, in that view alone, and a
// click picks on the moved picture.
TEST_F(ViewTest, PanningMovesThePictureByExactlyTheDraggedPixels)
{
    open_blocks();
    const auto send_mouse = [this](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), xz.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&xz, &event);
    };
    // Shifted by (dx, dy): `after` holds `before`'s pixels moved, and the background where none came from.
    const auto expect_shifted = [](const QImage& before, const QImage& after, int dx, int dy) {
        ASSERT_EQ(before.size(), after.size());
        int moved = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const bool inside = before.rect().contains(x - dx, y - dy);
                const QRgb expected = inside ? before.pixel(x - dx, y - dy) : qRgb(0, 0, 64);
                ASSERT_EQ(after.pixel(x, y), expected) << x << ", " << y;
                moved += inside && expected != qRgb(0, 0, 64);
            }
        EXPECT_GT(moved, 0) << "the model stays in sight";
    };
    const QImage start = xz.canvas();
    const QImage other = yz.canvas();

    // The button goes down, the pointer moves twice and comes back up: the moves add up.
    send_mouse(QEvent::MouseButtonPress, {100, 100}, Qt::MiddleButton, Qt::MiddleButton);
    send_mouse(QEvent::MouseMove, {130, 90}, Qt::NoButton, Qt::MiddleButton);
    send_mouse(QEvent::MouseMove, {137, 95}, Qt::NoButton, Qt::MiddleButton);
    send_mouse(QEvent::MouseButtonRelease, {137, 95}, Qt::MiddleButton, Qt::NoButton);
    send_mouse(QEvent::MouseMove, {300, 300}, Qt::NoButton, Qt::NoButton); // no button: no pan
    EXPECT_EQ(xz.pan_x(), 37);
    EXPECT_EQ(xz.pan_y(), -5);
    expect_shifted(start, xz.canvas(), 37, -5);
    EXPECT_EQ(xz.canvas(), expected_picture(xz));
    EXPECT_EQ(yz.canvas(), other) << "panning is the view's own";
    EXPECT_EQ(doc().selected(), flags({0, 0})) << "the middle button selects nothing";

    QTest::keyClick(&xz, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&xz, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&xz, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&xz, Qt::Key_Left); // a plain arrow does not pan
    EXPECT_EQ(xz.pan_x(), 37 - CHVAViewBase::pan_step);
    EXPECT_EQ(xz.pan_y(), -5 + 2 * CHVAViewBase::pan_step);
    expect_shifted(start, xz.canvas(), 37 - 32, -5 + 64);

    // The left block's voxel at logical (-8, -1) has moved with the picture; so has the pick.
    const QPoint block = client_point(xz, -8, -1) + QPoint(xz.pan_x(), xz.pan_y());
    EXPECT_EQ(xz.hit_test(client_point(xz, -8, -1).x(), client_point(xz, -8, -1).y()), -1);
    QTest::mouseClick(&xz, Qt::LeftButton, Qt::NoModifier, block);
    EXPECT_EQ(doc().selected(), flags({1, 0}));
}

// Fit frames the whole animation: drawn on a canvas larger on every side with the same
// framing, no frame puts a voxel outside the part that the view shows.
TEST_F(ViewTest, FitShowsEveryVoxelOfEveryFrameAtTheLargestZoomThatDoes)
{
    HvaFile animation;
    animation.section_names = {"base", "top"};
    for (int f = 0; f < 3; ++f) {
        animation.transforms.push_back(test_support::translation(-40.0f, -40.0f, -20.0f));
        animation.transforms.push_back(test_support::translation(-40.0f + 120.0f * f, -40.0f, 30.0f * f));
    }
    app_test::write_bytes(program.path("wide.vxl"), block_model().bytes());
    app_test::write_bytes(program.path("wide.hva"), animation.bytes());
    ASSERT_EQ(program.app.open_document_file(program.path("wide.hva")), Application::OpenResult::opened);

    const int margin = 400;
    // The rectangle of drawn pixels over every frame, on a canvas `margin` larger on each side.
    const auto drawn_over_all_frames = [&](const CHVAViewBase& view, Zoom zoom) {
        Look look;
        look.canvas = CanvasSize{view.width() + 2 * margin, view.height() + 2 * margin};
        look.pan_x = view.pan_x();
        look.pan_y = view.pan_y();
        ViewState state = state_of(view);
        state.zoom = zoom;
        PixelRect all;
        for (std::uint32_t f = 0; f < doc().animation().frame_count; ++f) {
            const FrameContent frame{doc().model(), doc().animation(), f, doc().selected(), doc().hidden()};
            all = united(all, drawn_rect(render_view_picture(state, frame, look), to_pixel(view_background)));
        }
        return all;
    };
    for (CHVAViewBase* view : std::array<CHVAViewBase*, 2>{&xz, &current}) {
        SCOPED_TRACE(view->title().toStdString());
        view->resize(200, 150);
        view->OnZoom(8);
        QTest::keyClick(view, Qt::Key_Home);
        const QRect shown(margin, margin, 200, 150);
        const PixelRect drawn = drawn_over_all_frames(*view, view->zoom());
        ASSERT_FALSE(drawn.empty());
        EXPECT_TRUE(shown.contains(QRect(drawn.x, drawn.y, drawn.width, drawn.height)))
            << drawn.x << ", " << drawn.y << ", " << drawn.width << " x " << drawn.height;
        EXPECT_EQ(view->canvas(), expected_picture(*view));
        EXPECT_GT(view->zoom().denominator(), 1) << "wider than 200 units";
        // One step larger and some frame would not fit, however it were centred.
        const auto next = std::ranges::find(zoom_steps, view->zoom()) + 1;
        ASSERT_NE(next, zoom_steps.end());
        const PixelRect larger = drawn_over_all_frames(*view, *next);
        EXPECT_TRUE(larger.width > 200 || larger.height > 150) << larger.width << " x " << larger.height;
    }
    EXPECT_EQ(yz.zoom(), 4) << "Fit acts on one view";
    EXPECT_EQ(yz.pan_x(), 0);
}

// Below zoom 1 the model is drawn smaller about the same origin and the corner says so.
TEST_F(ViewTest, ZoomBelowOneDrawsASmallerPicture)
{
    open_blocks();
    const auto drawn_width = [](const QImage& canvas) {
        int left = canvas.width();
        int right = -1;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (canvas.pixel(x, y) != qRgb(0, 0, 64)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left + 1;
    };
    xz.OnZoom(1);
    const int at_one = drawn_width(xz.canvas());
    struct Case {
        Zoom zoom;
        const char* label;
    };
    for (const Case& c : {Case{Zoom(1, 2), "Zoom 1/2"}, Case{Zoom(1, 4), "Zoom 1/4"}}) {
        SCOPED_TRACE(c.label);
        xz.run_command(ID_ZOOM_OUT);
        EXPECT_EQ(xz.zoom(), c.zoom);
        EXPECT_EQ(xz.canvas(), expected_picture(xz));
        EXPECT_EQ(xz.corner_label().lines, (QStringList{"X-Z Plane", QString::fromLatin1(c.label)}));
        // The blocks span logical x -10..10, 21 units: at 1/2 and 1/4 about 10 and 5 pixels.
        EXPECT_NEAR(drawn_width(xz.canvas()), at_one / c.zoom.denominator(), 1);
    }
    EXPECT_EQ(at_one, 21);
}

TEST_F(ViewTest, RealFilesLookInEveryViewAsTheirPicture)
{
    REQUIRE_REAL_DATA();
    for (const char* name : {"legs.hva", "cc.hva"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromStdString((test_support::real_data_dir() / name).string());
        ASSERT_EQ(program.app.open_document_file(path), Application::OpenResult::opened);
        ASSERT_FALSE(doc().model().sections.empty());
        const FrameContent content{doc().model(), doc().animation(), 0, doc().selected(), doc().hidden()};
        struct Case {
            CHVAViewBase* view;
            ViewDirection direction;
        };
        // Both files' palettes are all black: unless the user says otherwise they show in the preview colours.
        Look preview;
        preview.palette = preview_palette();
        for (const Case& c : {Case{&current, ViewDirection::current}, Case{&xy, ViewDirection::xy},
                              Case{&xz, ViewDirection::xz}, Case{&yz, ViewDirection::yz}}) {
            const QImage expected =
                to_qimage(render_view_picture(ViewState{orientation_of(c.direction)}, content, preview));
            EXPECT_EQ(middle(*c.view), expected) << c.view->title().toStdString();
            QImage background(512, 512, QImage::Format_RGB32);
            background.fill(QColor(0, 0, 64));
            EXPECT_NE(expected, background) << "the model shows";
        }
    }
}

} // namespace

namespace {

// Lit through tables that lack most sections, a click finds what the view shows: a voxel the
// tables leave undrawn is passed over for the section behind it, and the click selects that one.
TEST_F(ViewTest, ClickPassesOverVoxelsTheGameLightingLeavesUndrawn)
{
    const Matrix34 view = xz.orientation();
    // Of the normals as the side view turns them, the one lit brightest and the one turned furthest away.
    const auto [sections, lit, away] = test_support::lit_and_away(2, view, test_support::shifted_tables(4));
    ASSERT_GE(sections[lit], 4u);
    ASSERT_LT(sections[away], 4u);

    // A wall of colour 10 turned away, and in the same place a block of colour 100 whose left half
    // faces the light and whose right half is turned away.
    VxlFile file;
    for (int k = 0; k < 256; ++k)
        file.palette[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k), 7};
    VxlSection wall = VxlSection::sized("wall", 4, 1, 4);
    VxlSection block = VxlSection::sized("block", 4, 1, 4);
    for (VxlSection* section : {&wall, &block})
        section->scale = 1.0f;
    for (std::size_t x = 0; x < 4; ++x) {
        wall.set_column(x, 0, {{0, std::vector<test_support::Voxel>(4, {10, away})}});
        block.set_column(x, 0, {{0, std::vector<test_support::Voxel>(4, {100, x < 2 ? lit : away})}});
    }
    file.sections = {wall, block};
    HvaFile animation;
    animation.section_names = {"wall", "block"};
    animation.transforms = {Matrix34::identity(), Matrix34::identity()};
    app_test::write_bytes(program.path(QStringLiteral("wall.vxl")), file.bytes());
    app_test::write_bytes(program.path(QStringLiteral("wall.hva")), animation.bytes());
    app_test::write_bytes(program.path(QStringLiteral("few.vpl")),
                          test_support::vpl_bytes(test_support::shifted_tables(4)));
    ASSERT_EQ(program.app.open_document_file(program.path(QStringLiteral("wall.hva"))), Application::OpenResult::opened);
    xz.OnZoom(1);
    // The two lie in one place: the block, drawn later, covers the wall wherever it is drawn.
    std::vector<std::pair<int, int>> on_block;
    for (int y = height / 2 - 8; y <= height / 2 + 8; ++y)
        for (int x = width / 2 - 8; x <= width / 2 + 8; ++x)
            if (xz.hit_test(x, y) >= 0) {
                ASSERT_EQ(xz.hit_test(x, y), 1) << x << ", " << y;
                on_block.emplace_back(x, y);
            }
    ASSERT_FALSE(on_block.empty());

    LookChoice look = doc().look_choice();
    ASSERT_EQ(look.choose_game_lighting_file(program.path(QStringLiteral("few.vpl"))), std::nullopt);
    doc().set_look_choice(look);
    xz.redraw_canvas();
    int passed_over = 0;
    std::optional<QPoint> behind;
    for (const auto& [x, y] : on_block) {
        const QRgb shown = xz.canvas().pixel(x, y);
        // The tables shift a colour index by its section, and entry k is (k, 255 - k, 7).
        const int red = qRed(shown);
        const bool entry = qGreen(shown) == 255 - red && qBlue(shown) == 7;
        const int expected = entry && red >= 10 && red < 14 ? 0 : entry && red >= 100 && red < 104 ? 1 : -1;
        ASSERT_EQ(xz.hit_test(x, y), expected) << x << ", " << y;
        if (expected == 0) {
            ++passed_over;
            behind = QPoint(x, y);
        }
    }
    ASSERT_TRUE(behind);
    EXPECT_GT(passed_over, 0);
    QTest::mouseClick(&xz, Qt::LeftButton, Qt::NoModifier, *behind);
    EXPECT_EQ(doc().selected(), flags({1, 0}));
}

} // namespace
