// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "ui/chva_view_base.h"

#include "app/chva_doc.h"
#include "app/parallel_pictures.h"
#include "app/update_hints.h"
#include "render/frame_drawing.h"
#include "render/model_bounds.h"
#include "render/pixel_surface.h"
#include "render/view_orientation.h"
#include "render/view_picture.h"
#include "resources/command_ids.h"
#include "resources/command_lists.h"
#include "resources/command_table.h"
#include "resources/strings.h"
#include "ui/command_items.h"
#include "ui/corner_label.h"
#include "ui/view_exports.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct ZoomCommand {
    int id;
    Zoom zoom;
};

// The context menu's zooms, one command for each zoom a view can take.
constexpr std::array<ZoomCommand, zoom_steps.size()> zoom_commands{{
    {ID_ZOOM_QUARTER, Zoom(1, 4)},
    {ID_ZOOM_HALF, Zoom(1, 2)},
    {ID_ZOOM_1, 1},
    {ID_ZOOM_2, 2},
    {ID_ZOOM_3, 3},
    {ID_ZOOM_4, 4},
    {ID_ZOOM_5, 5},
    {ID_ZOOM_6, 6},
    {ID_ZOOM_7, 7},
    {ID_ZOOM_8, 8},
}};

// The zoom that a zoom command sets, or none for any other command.
std::optional<Zoom> fixed_zoom_of(int id)
{
    const auto found = std::ranges::find(zoom_commands, id, &ZoomCommand::id);
    return found != zoom_commands.end() ? std::optional<Zoom>(found->zoom) : std::nullopt;
}

// A command's menu text as plain words: "&Game View" is "Game View".
QString plain_text(const resources::CommandInfo& command)
{
    return QString::fromUtf8(command.text).section(u'\t', 0, 0).remove(u'&');
}

QColor to_qcolor(Rgb colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

// "4" for a whole zoom, "1/2" below 1.
QString zoom_text(Zoom zoom)
{
    return zoom.denominator() == 1 ? QString::number(zoom.numerator())
                                   : QStringLiteral("%1/%2").arg(zoom.numerator()).arg(zoom.denominator());
}

// The canvas a view of `size` draws into: as large as the view, within what a picture may be.
QSize canvas_size_for(QSize size)
{
    return {std::min(size.width(), max_canvas_side), std::min(size.height(), max_canvas_side)};
}

} // namespace

CHVAViewBase::CHVAViewBase(CHVADoc& document, QString title, const Matrix34& orientation, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), orientation_(orientation),
      canvas_(canvas_size_for(size()), QImage::Format_RGB32)
{
    // Painting covers every pixel, so Qt need not clear the window first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Shown as plain background until the document's first update draws the picture.
    canvas_.fill(background());
    add_commands();
    document.add_view(*this);
    connect(&document, &CHVADoc::changed, this, &CHVAViewBase::OnUpdate);
    connect(&document, &CHVADoc::updates_finished, this, &CHVAViewBase::finish_updates);
}

QColor CHVAViewBase::background() const
{
    return to_qcolor(focused_background_ ? focused_view_background : view_background);
}

CHVADoc* CHVAViewBase::hva_document() const
{
    return dynamic_cast<CHVADoc*>(document());
}

void CHVAViewBase::add_commands()
{
    add_command(ID_VIEW_TOP, [this] { OnViewTop(); });
    add_command(ID_VIEW_BOTTOM, [this] { OnViewBottom(); });
    add_command(ID_VIEW_FRONT, [this] { OnViewFront(); });
    add_command(ID_VIEW_BACK, [this] { OnViewBack(); });
    add_command(ID_VIEW_LEFT, [this] { OnViewLeft(); });
    add_command(ID_VIEW_RIGHT, [this] { OnViewRight(); });
    add_command(ID_VIEW_GAME, [this] { OnViewGame(); });
    add_command(ID_ROTATE_CLOCKWISE, [this] { OnRotateClockwise(); });
    add_command(ID_ROTATE_ANTICLOCKWISE, [this] { OnRotateAnticlockwise(); });
    add_command(ID_ROTATE_UP, [this] { OnRotateUp(); });
    add_command(ID_ROTATE_DOWN, [this] { OnRotateDown(); });
    add_command(ID_ROTATE_LEFT, [this] { OnRotateLeft(); });
    add_command(ID_ROTATE_RIGHT, [this] { OnRotateRight(); });
    add_command(
        ID_ZOOM_IN, [this] { OnZoomIn(); }, [this](CommandUpdate& update) { OnUpdateZoomIn(update); });
    add_command(
        ID_ZOOM_OUT, [this] { OnZoomOut(); }, [this](CommandUpdate& update) { OnUpdateZoomOut(update); });
    for (const ZoomCommand& command : zoom_commands)
        add_command(command.id, [this, zoom = command.zoom] { OnZoom(zoom); });
    add_command(
        ID_VIEW_GRID, [this] { OnViewGrid(); }, [this](CommandUpdate& update) { OnUpdateViewGrid(update); });
    add_command(ID_VIEW_FIT, [this] { OnViewFit(); });
    const auto needs_sections = [this](CommandUpdate& update) {
        const CHVADoc* document = hva_document();
        update.enable(document != nullptr && document->section_count() != 0);
    };
    add_command(ID_FILE_EXPORT_PICTURE, [this] { export_view_picture(*this); }, needs_sections);
    add_command(ID_FILE_EXPORT_SPRITES, [this] { export_view_sprites(*this); }, needs_sections);
}

PixelBuffer CHVAViewBase::canvas_pixels()
{
    // bits() detaches a shared canvas here, on this thread, before any drawing thread writes to it.
    return {reinterpret_cast<std::uint32_t*>(canvas_.bits()), canvas_.width(), canvas_.height(),
            canvas_.bytesPerLine() / static_cast<int>(sizeof(std::uint32_t))};
}

ViewState CHVAViewBase::view_state() const
{
    return {orientation_, framing_.zoom(), show_grid_, focused_background_};
}

Look CHVAViewBase::look() const
{
    const CHVADoc* doc = hva_document();
    Look look = doc != nullptr ? doc->look() : Look{};
    look.canvas = CanvasSize{canvas_.width(), canvas_.height()};
    look.pan_x = framing_.pan_x();
    look.pan_y = framing_.pan_y();
    return look;
}

void CHVAViewBase::redraw_canvas()
{
    needs_redraw_ = false;
    if (canvas_.size() != canvas_size_for(size()))
        canvas_ = QImage(canvas_size_for(size()), QImage::Format_RGB32);
    if (canvas_.isNull())
        return;
    if (hva_document() == nullptr) {
        // A view whose document has gone shows what a document without sections would.
        const PixelBuffer target = canvas_pixels();
        fill_pixels(target, 0, 0, canvas_.width(), canvas_.height(),
                    to_pixel(focused_background_ ? focused_view_background : view_background));
        if (show_grid_)
            draw_view_grid(target, framing_.zoom(), canvas_.width() / 2 + framing_.pan_x(), canvas_.height() / 2 + framing_.pan_y());
        return;
    }
    CHVAViewBase* const self = this;
    redraw_canvases({&self, 1});
}

void CHVAViewBase::redraw_canvases(std::span<CHVAViewBase* const> views)
{
    if (views.empty())
        return;
    const CHVADoc* doc = views.front()->hva_document();
    std::vector<ViewPictureJob> jobs;
    for (CHVAViewBase* view : views) {
        Q_ASSERT(view->hva_document() == doc);
        view->needs_redraw_ = false;
        if (view->canvas_.size() != canvas_size_for(view->size()))
            view->canvas_ = QImage(canvas_size_for(view->size()), QImage::Format_RGB32);
        if (!view->canvas_.isNull())
            jobs.push_back({view->canvas_pixels(), view->view_state(), view->look(), &view->lit_palettes_});
    }
    if (doc != nullptr && doc->is_unit()) {
        render_view_pictures(jobs, doc->drawn_parts());
    } else if (doc != nullptr) {
        render_view_pictures(jobs, FrameContent{doc->model(), doc->animation(),
                                                static_cast<std::uint32_t>(doc->current_frame()), doc->selected(),
                                                doc->hidden()});
    }
    for (CHVAViewBase* view : views)
        view->update();
}

void CHVAViewBase::redraw_and_repaint()
{
    redraw_canvas();
    update();
}

QPoint CHVAViewBase::logical_point(int x, int y) const
{
    // The origin as the picture has it; a whole zoom divides as the views always have, below 1
    // a pixel starts `denominator` units further on.
    const QSize canvas = canvas_size_for(size()); // the size the canvas takes at its next drawing
    const int dx = x - (canvas.width() / 2 + framing_.pan_x());
    const int dy = y - (canvas.height() / 2 + framing_.pan_y());
    const bool whole = framing_.zoom().denominator() == 1;
    const int px = whole ? dx / framing_.zoom().numerator() : dx * framing_.zoom().denominator();
    const int py = whole ? dy / framing_.zoom().numerator() : dy * framing_.zoom().denominator();
    return {px, py};
}

std::int32_t CHVAViewBase::hit_test(int x, int y) const
{
    const CHVADoc* doc = hva_document();
    if (doc == nullptr)
        return -1;
    if (doc->is_unit()) {
        const std::optional<PartSection> hit = hit_part(x, y);
        return hit && hit->part == 0 ? static_cast<std::int32_t>(hit->section) : -1;
    }
    const QPoint point = logical_point(x, y);
    // A voxel the game lighting leaves undrawn is not there to click.
    return pick_section(doc->model(), static_cast<std::uint32_t>(doc->current_frame()), doc->animation(), orientation_,
                        doc->hidden(), point.x(), point.y(), doc->look().lighting);
}

std::optional<PartSection> CHVAViewBase::hit_part(int x, int y) const
{
    const CHVADoc* doc = hva_document();
    if (doc == nullptr)
        return std::nullopt;
    const QPoint point = logical_point(x, y);
    return pick_part_section(doc->drawn_parts(), orientation_, point.x(), point.y(), doc->look().lighting);
}

void CHVAViewBase::OnUpdate(UpdateHints hints)
{
    if (hints == HINT_ALL || (hints & picture_hints))
        needs_redraw_ = true;
}

void CHVAViewBase::finish_updates()
{
    if (!needs_redraw_)
        return; // not marked, or drawn already together with a view that finished first
    std::vector<CHVAViewBase*> marked;
    for (View* view : document()->views()) {
        auto* model_view = dynamic_cast<CHVAViewBase*>(view);
        if (model_view != nullptr && model_view->needs_redraw_)
            marked.push_back(model_view);
    }
    redraw_canvases(marked);
}

std::unique_ptr<QMenu> CHVAViewBase::build_context_menu() const
{
    auto menu = std::make_unique<QMenu>(QString::fromUtf8(resources::view_context_menu_title));
    const auto item = [this](const resources::CommandInfo& command, QWidget& popup) {
        auto* action = new QAction(QString::fromUtf8(command.text), &popup);
        action->setData(command.id);
        if (fixed_zoom_of(command.id) == framing_.zoom()) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        return action;
    };
    add_command_items(*menu, resources::view_context_menu, item);
    return menu;
}

void CHVAViewBase::run_context_command(int id)
{
    // The menu goes to this view and then its document; a command that has become disabled is not given.
    CommandRoute({this, hva_document()}).execute(id);
}

void CHVAViewBase::set_direction(ViewDirection direction, int command_id)
{
    orientation_ = orientation_of(direction);
    direction_name_ = plain_text(resources::command(command_id));
    redraw_and_repaint(); // the label too
}

void CHVAViewBase::turn(const Matrix34& rotation)
{
    // Composed after the orientation, so the turn acts in view space.
    orientation_ *= rotation;
    direction_name_.clear(); // turned away from the direction it was set to
    redraw_and_repaint();
}

void CHVAViewBase::OnViewTop() { set_direction(ViewDirection::top, ID_VIEW_TOP); }
void CHVAViewBase::OnViewBottom() { set_direction(ViewDirection::bottom, ID_VIEW_BOTTOM); }
void CHVAViewBase::OnViewFront() { set_direction(ViewDirection::front, ID_VIEW_FRONT); }
void CHVAViewBase::OnViewBack() { set_direction(ViewDirection::back, ID_VIEW_BACK); }
void CHVAViewBase::OnViewLeft() { set_direction(ViewDirection::left, ID_VIEW_LEFT); }
void CHVAViewBase::OnViewRight() { set_direction(ViewDirection::right, ID_VIEW_RIGHT); }
void CHVAViewBase::OnViewGame() { set_direction(ViewDirection::game, ID_VIEW_GAME); }
void CHVAViewBase::OnRotateClockwise() { turn(turn_rotation(ViewTurn::clockwise)); }
void CHVAViewBase::OnRotateAnticlockwise() { turn(turn_rotation(ViewTurn::anticlockwise)); }
void CHVAViewBase::OnRotateUp() { turn(turn_rotation(ViewTurn::up)); }
void CHVAViewBase::OnRotateDown() { turn(turn_rotation(ViewTurn::down)); }
void CHVAViewBase::OnRotateLeft() { turn(turn_rotation(ViewTurn::left)); }
void CHVAViewBase::OnRotateRight() { turn(turn_rotation(ViewTurn::right)); }

void CHVAViewBase::OnZoomIn()
{
    if (framing_.step_zoom(1))
        redraw_and_repaint();
}

void CHVAViewBase::OnZoomOut()
{
    if (framing_.step_zoom(-1))
        redraw_and_repaint();
}

void CHVAViewBase::OnZoom(Zoom zoom)
{
    if (framing_.set_zoom(zoom))
        redraw_and_repaint();
}

void CHVAViewBase::OnViewFit()
{
    const CHVADoc* doc = hva_document();
    const QSize canvas = canvas_size_for(size());
    if (doc == nullptr || canvas.isEmpty())
        return;
    const LogicalBox box = doc->is_unit() ? animation_bounds(doc->drawn_parts(), orientation_)
                                          : animation_bounds(doc->model(), doc->animation(), orientation_, doc->hidden());
    framing_.set_framing(fit(box, CanvasSize{canvas.width(), canvas.height()}));
    redraw_and_repaint();
}

void CHVAViewBase::pan_by(int dx, int dy)
{
    if (framing_.pan_by(dx, dy))
        redraw_and_repaint();
}

void CHVAViewBase::OnViewGrid()
{
    show_grid_ = !show_grid_;
    redraw_and_repaint();
}

void CHVAViewBase::OnUpdateZoomIn(CommandUpdate& update) const
{
    update.enable(framing_.zoom() != zoom_steps.back());
}

void CHVAViewBase::OnUpdateZoomOut(CommandUpdate& update) const
{
    update.enable(framing_.zoom() != zoom_steps.front());
}

void CHVAViewBase::OnUpdateViewGrid(CommandUpdate& update) const
{
    update.enable();
    update.set_check(show_grid_);
}

void CHVAViewBase::OnDraw(QPainter& painter, const QRect& clip_box)
{
    // The canvas fills the view; only a view beyond the largest canvas has a margin.
    const QRect canvas_rect(QPoint(0, 0), canvas_.size());
    QRegion margin(clip_box);
    if (!canvas_.isNull()) {
        painter.drawImage(canvas_rect.topLeft(), canvas_);
        margin -= canvas_rect;
    }
    for (const QRect& rect : margin)
        painter.fillRect(rect, background());
    paint_corner_label(painter, font(), rect(), corner_label());
}

CornerLabel CHVAViewBase::corner_label() const
{
    const QString& name = direction_name_.isEmpty() ? title_ : direction_name_;
    return {{name, QString::fromUtf8(resources::zoom_label_format).arg(zoom_text(framing_.zoom()))}, takes_commands_};
}

QRect CHVAViewBase::corner_label_rect() const
{
    return ::corner_label_rect(font(), rect(), corner_label());
}

void CHVAViewBase::set_takes_commands(bool takes)
{
    if (takes == takes_commands_)
        return;
    takes_commands_ = takes;
    update(corner_label_rect().united(::corner_label_rect(font(), rect(), {corner_label().lines, !takes})));
}

void CHVAViewBase::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    OnDraw(painter, event->rect());
}

void CHVAViewBase::wheelEvent(QWheelEvent* event)
{
    // The point under the mouse stays there; the canvas lies at the view's top-left corner.
    const QPoint mouse = event->position().toPoint();
    if (framing_.turn_wheel(event->angleDelta().y(), mouse.x() - canvas_.width() / 2, mouse.y() - canvas_.height() / 2))
        redraw_and_repaint();
    QWidget::wheelEvent(event);
}

void CHVAViewBase::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu = build_context_menu();
    const QAction* chosen = menu->exec(event->globalPos());
    event->accept();
    if (chosen != nullptr)
        run_context_command(chosen->data().toInt());
}

void CHVAViewBase::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // A pop-up menu borrows the focus only while it is open; the view stays the focused one.
    if (event->reason() != Qt::PopupFocusReason)
        set_focused_background(true);
}

void CHVAViewBase::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        set_focused_background(false);
}

void CHVAViewBase::set_focused_background(bool focused)
{
    focused_background_ = focused;
    redraw_and_repaint();
}

void CHVAViewBase::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::MiddleButton) {
        drag_from_ = event->position().toPoint();
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = event->position().toPoint();
    select_at(position.x(), position.y(), event->modifiers().testFlag(Qt::ControlModifier));
    event->accept();
}

void CHVAViewBase::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!event->buttons().testFlag(Qt::MiddleButton))
        return;
    // The picture follows the pointer: it moves as far as the pointer since the last move.
    const QPoint position = event->position().toPoint();
    const QPoint moved = position - drag_from_;
    drag_from_ = position;
    pan_by(moved.x(), moved.y());
    event->accept();
}

void CHVAViewBase::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::ShiftModifier) {
        switch (event->key()) {
        case Qt::Key_Left: pan_by(-pan_step, 0); return;
        case Qt::Key_Right: pan_by(pan_step, 0); return;
        case Qt::Key_Up: pan_by(0, -pan_step); return;
        case Qt::Key_Down: pan_by(0, pan_step); return;
        default: break;
        }
    }
    if (command_keys(resources::command(ID_VIEW_FIT)).contains(QKeySequence(event->keyCombination()))) {
        OnViewFit();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CHVAViewBase::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The model's origin stays at the centre, moved by the pan, so a new size is drawn anew.
    if (canvas_.size() != canvas_size_for(size()))
        redraw_and_repaint();
}

void CHVAViewBase::select_at(int x, int y, bool add)
{
    CHVADoc* doc = hva_document();
    if (doc == nullptr)
        return;
    if (doc->is_unit()) {
        select_part_at(*doc, x, y, add);
        return;
    }
    const std::int32_t hit = hit_test(x, y);
    if (hit >= 0 && add) {
        doc->set_selected(static_cast<std::size_t>(hit), true);
        return;
    }
    if (hit < 0 && add)
        return;
    // A plain click selects the section under the mouse alone, or nothing where there is none.
    std::vector<std::uint8_t> only(doc->section_count(), 0);
    if (hit >= 0)
        only[static_cast<std::size_t>(hit)] = 1;
    if (!doc->set_selection(only) && hit >= 0)
        doc->UpdateAllViews(HINT_SELECTION); // a click on a section is told even when it changes nothing

}

void CHVAViewBase::select_part_at(CHVADoc& doc, int x, int y, bool add)
{
    const std::optional<PartSection> hit = hit_part(x, y);
    if (hit && add) {
        doc.set_selected(hit->part, hit->section, true);
        return;
    }
    if (!hit && add)
        return;
    std::vector<std::vector<std::uint8_t>> only;
    for (std::size_t p = 0; p < doc.part_count(); ++p)
        only.emplace_back(doc.part(p).model.sections.size(), 0);
    if (hit)
        only[hit->part][hit->section] = 1;
    if (!doc.set_unit_selection(only) && hit)
        doc.UpdateAllViews(HINT_SELECTION); // a click on a section is told even when it changes nothing
}
