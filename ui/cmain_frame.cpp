// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "ui/cmain_frame.h"

#include "app/chva_doc.h"
#include "app/frame_position.h"
#include "app/framework/settings_store.h"
#include "app/framework/view.h"
#include "resources/command_ids.h"
#include "resources/command_lists.h"
#include "resources/command_table.h"
#include "resources/strings.h"
#include "ui/chva_bar.h"
#include "ui/chva_views.h"
#include "ui/command_items.h"
#include "ui/splitters.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <iterator>
#include <numeric>

namespace {

// Keys of the settings section the window's layout lives in; a layout of another version is not used.
const QString geometry_key = QStringLiteral("Window/geometry");
const QString toolbars_key = QStringLiteral("Window/toolbars");
const QString split_key = QStringLiteral("Window/split");
constexpr int layout_version = 1;

// The views keep at least this much of the window when the list is widened.
constexpr int min_view_grid_width = 256;

// A menu item's text for what its update handler says now: its own text, or the handler's
// text followed by the item's shortcut.
QString menu_text(const resources::CommandInfo& command, const CommandState& state)
{
    const QString own = QString::fromUtf8(command.text);
    if (state.text.isEmpty())
        return own;
    const qsizetype tab = own.indexOf(u'\t');
    return tab < 0 ? state.text : state.text + own.mid(tab);
}

QStringList local_files(const QMimeData* data)
{
    QStringList paths;
    if (data == nullptr)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

QString main_window_caption(const QString& document_title)
{
    // "[*][*]" shows as "[*]"; the one after the title is where "*" stands while modified.
    QString title = document_title;
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title + QStringLiteral("[*] - ") + QString::fromLatin1(resources::window_title);
}

CMainFrame::CMainFrame(Application& application, CHVADoc& document, QWidget* parent)
    : QMainWindow(parent), application_(application), lock_keys_(system_lock_keys())
{
    idle_update_.setSingleShot(true);
    idle_update_.setInterval(0);
    connect(&idle_update_, &QTimer::timeout, this, &CMainFrame::update_command_states);

    create_actions();
    create_menus();
    create_toolbars();
    create_status_bar();
    OnCreateClient(document);
    add_frame_commands();

    // The commands' states follow every change of the document.
    connect(&document, &CHVADoc::changed, this, &CMainFrame::schedule_update);
    application_.set_frame(this);

    focus_tracking_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { on_focus_changed(now); });
    qApp->installEventFilter(this);

    // The Current view takes the keyboard first, so the View and Direction toolbars start usable.
    views_[0]->setFocus(Qt::OtherFocusReason);
    set_active_pane(views_[0]);

    const QScreen* screen = QGuiApplication::primaryScreen();
    resize(screen != nullptr ? QSize(1024, 768).boundedTo(screen->availableSize()) : QSize(1024, 768));
    update_command_states();
}

CMainFrame::~CMainFrame()
{
    // Closing the window while QWidget takes it down moves the focus: nothing of this class may hear it.
    disconnect(focus_tracking_);
    qApp->removeEventFilter(this);
    application_.set_active_view(nullptr);
    application_.set_last_view(nullptr);
    application_.set_frame(nullptr);
}

void CMainFrame::create_actions()
{
    std::vector<int> ids = resources::command_ids(resources::main_menu);
    for (const resources::Toolbar& toolbar : resources::toolbars)
        std::ranges::copy(resources::command_ids(toolbar.buttons), std::back_inserter(ids));
    ids.insert(ids.end(), std::begin(resources::accelerators), std::end(resources::accelerators));

    for (const int id : ids) {
        if (actions_.contains(id))
            continue;
        const resources::CommandInfo& command = resources::command(id);
        auto* action = new QAction(this);
        action->setData(id);
        const QString tip = QString::fromUtf8(command.tip);
        action->setStatusTip(QString::fromUtf8(command.status));
        action->setToolTip(tip);
        // A button alone has no text of its own; its tip names it. A menu item brings its text.
        action->setText(tip);
        action->setIcon(command_icon(command));
        action->setCheckable(command.checkable);
        connect(action, &QAction::triggered, this, [this, id] {
            application_.execute_command(id);
            update_command_states();
        });
        actions_.emplace(id, action);
        addAction(action); // the accelerators work wherever the keyboard is in the window
    }
    for (const int id : resources::accelerators)
        actions_.at(id)->setShortcuts(command_keys(resources::command(id)));

    // At most one edit tool shows pressed.
    auto* tools = new QActionGroup(this);
    tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const int id : resources::edit_tool_group)
        tools->addAction(actions_.at(id));
    // One house colour is ticked at a time, or none while the palette holds the file's own colours.
    auto* colours = new QActionGroup(this);
    colours->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const int id : resources::house_colour_group)
        colours->addAction(actions_.at(id));

    // The palette items show as radio items; which one is chosen comes from the document.
    auto* palettes = new QActionGroup(this);
    palettes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const int id : resources::palette_choice_group)
        palettes->addAction(actions_.at(id));
}

void CMainFrame::create_menus()
{
    const auto menu_item = [this](const resources::CommandInfo& command, QWidget&) {
        QAction* action = actions_.at(command.id);
        action->setText(QString::fromUtf8(command.text));
        return action;
    };
    add_command_items(*menuBar(), resources::main_menu, menu_item, [this](QMenu& menu) {
        connect(&menu, &QMenu::aboutToShow, this, &CMainFrame::update_command_states);
    });
}

void CMainFrame::create_toolbars()
{
    const auto button = [this](const resources::CommandInfo& command, QWidget&) { return actions_.at(command.id); };
    for (const resources::Toolbar& layout : resources::toolbars) {
        auto* bar = new QToolBar(QString::fromUtf8(layout.caption), this);
        bar->setObjectName(QString::fromUtf8(layout.object_name));
        bar->setIconSize(QSize(16, 15));
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        add_command_items(*bar, layout.buttons, button);
        toolbars_.push_back(bar);
    }

    std::vector<std::size_t> row(toolbars_.size());
    std::iota(row.begin(), row.end(), std::size_t{0});
    std::ranges::sort(row, {}, [](std::size_t i) { return resources::toolbars[i].place_in_row; });
    addToolBar(Qt::TopToolBarArea, toolbars_[row.front()]);
    for (std::size_t place = 1; place < row.size(); ++place)
        dock_right_of(toolbars_[row[place]], toolbars_[row[place - 1]]);
    // Hidden bars keep their places on the row, so showing one puts it back where it was.
    for (std::size_t i = 0; i < toolbars_.size(); ++i) {
        if (!resources::toolbars[i].shown_at_start)
            toolbars_[i]->hide();
    }
}

QToolBar* CMainFrame::toolbar(std::string_view object_name) const
{
    for (std::size_t i = 0; i < toolbars_.size(); ++i) {
        if (resources::toolbars[i].object_name == object_name)
            return toolbars_[i];
    }
    return nullptr;
}

void CMainFrame::dock_right_of(QToolBar* bar, QToolBar* reference)
{
    // Bars are docked in their row's order, so the end of the reference's area is right after it.
    addToolBar(toolBarArea(reference), bar);
}

void CMainFrame::create_status_bar()
{
    status_bar_ = new QStatusBar(this);
    setStatusBar(status_bar_);
    // A normal widget of the status bar gives way to a prompt and comes back when it is cleared.
    ready_label_ = new QLabel(QStringLiteral("Ready"), status_bar_);
    status_bar_->addWidget(ready_label_, 1);
    // Shown only while the model has no colours of its own; a permanent widget, so a prompt
    // shows beside it instead of over it.
    palette_note_ = new QLabel(status_bar_);
    palette_note_->setObjectName(QStringLiteral("palette_note"));
    palette_note_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    palette_note_->hide();
    status_bar_->addPermanentWidget(palette_note_);
    // Shown only for a unit: where its turret offset came from.
    turret_note_ = new QLabel(status_bar_);
    turret_note_->setObjectName(QStringLiteral("turret_note"));
    turret_note_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    turret_note_->hide();
    status_bar_->addPermanentWidget(turret_note_);
    // Shown only for an imported model until it is saved: where it came from.
    import_note_ = new QLabel(status_bar_);
    import_note_->setObjectName(QStringLiteral("import_note"));
    import_note_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    import_note_->hide();
    status_bar_->addPermanentWidget(import_note_);
    frame_label_ = new QLabel(status_bar_);
    frame_label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame_label_->setAlignment(Qt::AlignCenter);
    // Wide enough for the texts of any usual animation, so that stepping never moves the panes.
    frame_label_->setMinimumWidth(fontMetrics().horizontalAdvance(frame_position_text(8887, 8888)) + 12);
    status_bar_->addPermanentWidget(frame_label_);
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12;
    for (QLabel*& indicator : indicators_) {
        indicator = new QLabel(status_bar_);
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setMinimumWidth(width);
        status_bar_->addPermanentWidget(indicator);
    }
}

void CMainFrame::OnCreateClient(CHVADoc& document)
{
    outer_splitter_ = new QSplitter(Qt::Horizontal, this);
    outer_splitter_->setObjectName(QStringLiteral("outer_splitter"));
    // Neither side can be dragged away: the list keeps room for a short name, the views their grid.
    outer_splitter_->setChildrenCollapsible(false);
    section_list_ = new CHVABar(document);
    section_list_->set_row_image(QIcon(QStringLiteral(":/icons/section_visible.svg")));
    outer_splitter_->addWidget(section_list_);

    view_splitter_ = new CFixedSplitterWnd(2, 2);
    views_ = {new CHVAView(document), new CHVAYZView(document), new CHVAXZView(document), new CHVAXYView(document)};
    view_splitter_->set_pane(0, 0, views_[0]);
    view_splitter_->set_pane(0, 1, views_[1]);
    view_splitter_->set_pane(1, 0, views_[2]);
    view_splitter_->set_pane(1, 1, views_[3]);
    view_splitter_->set_minimum_size_hint(QSize(min_view_grid_width, 0));
    outer_splitter_->addWidget(view_splitter_);

    // The list keeps the width it has, natural or dragged; only the views follow the window.
    outer_splitter_->setStretchFactor(0, 0);
    outer_splitter_->setStretchFactor(1, 1);
    outer_splitter_->setSizes({CHVABar::natural_width(), width() - CHVABar::natural_width()});
    setCentralWidget(outer_splitter_);
}

void CMainFrame::add_frame_commands()
{
    const auto add_bar_toggle = [this](int id, QWidget* bar) {
        add_command(
            id, [this, bar] { toggle_bar(bar); }, [bar](CommandUpdate& update) { update.set_check(!bar->isHidden()); });
    };
    for (std::size_t i = 0; i < toolbars_.size(); ++i)
        add_bar_toggle(resources::toolbars[i].toggle_id, toolbars_[i]);
    add_bar_toggle(ID_VIEW_STATUS_BAR, status_bar_);
    add_command(ID_NEXT_PANE, [this] { OnNextPane(1); });
    add_command(ID_PREV_PANE, [this] { OnNextPane(-1); });
}

void CMainFrame::toggle_bar(QWidget* bar)
{
    // What the window shows decides, so a bar closed some other way toggles back on.
    bar->setVisible(bar->isHidden());
}

QList<QWidget*> CMainFrame::panes() const
{
    return {section_list_, views_[0], views_[1], views_[2], views_[3]};
}

void CMainFrame::OnNextPane(int step)
{
    const QList<QWidget*> all = panes();
    const qsizetype count = all.size();
    const qsizetype current = std::max<qsizetype>(all.indexOf(active_pane_), 0);
    QWidget* next = all.at((current + step % count + count) % count);
    next->setFocus(Qt::OtherFocusReason);
    set_active_pane(next);
}

void CMainFrame::set_active_pane(QWidget* pane)
{
    View* view = nullptr;
    if (pane == section_list_)
        view = section_list_;
    for (CHVAViewBase* candidate : views_) {
        if (pane == candidate) {
            view = candidate;
            last_view_ = candidate;
        }
    }
    if (view == nullptr)
        return;
    active_pane_ = pane;
    application_.set_active_view(view);
    application_.set_last_view(last_view_);
    for (CHVAViewBase* candidate : views_)
        candidate->set_takes_commands(candidate == last_view_);
    schedule_update();
}

QWidget* CMainFrame::active_pane() const
{
    return active_pane_;
}

void CMainFrame::on_focus_changed(QWidget* now)
{
    const QList<QWidget*> all = panes();
    for (QWidget* widget = now; widget != nullptr && widget != this; widget = widget->parentWidget()) {
        if (all.contains(widget)) {
            set_active_pane(widget);
            return;
        }
    }
}

QAction* CMainFrame::command_action(int id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::schedule_update()
{
    if (!idle_update_.isActive())
        idle_update_.start();
}

void CMainFrame::update_command_states()
{
    idle_update_.stop();
    const CommandRoute route = application_.command_route();
    for (const auto& [id, action] : actions_) {
        const CommandState state = route.state(id);
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked);
        // The recent files' items name their files instead.
        const resources::CommandInfo& command = resources::command(id);
        const bool recent_file = id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE5;
        if (!command.text.empty() && !recent_file)
            action->setText(menu_text(command, state));
    }
    update_recent_file_items();
    update_palette_items();
    setWindowTitle(main_window_caption(application_.document().title()));
    setWindowModified(application_.document().IsModified());
    if (const auto* doc = dynamic_cast<const CHVADoc*>(&application_.document())) {
        frame_label_->setText(frame_position_text(doc->current_frame(), doc->frame_count()));
        const QString note = doc->turret_note();
        turret_note_->setText(note);
        turret_note_->setVisible(!note.isEmpty());
        const QString imported = doc->import_note();
        import_note_->setText(imported);
        import_note_->setVisible(!imported.isEmpty());
    }
    update_indicators();
}

void CMainFrame::update_recent_file_items()
{
    const RecentFileList& recent = application_.recent_files();
    for (int index = 0; index <= ID_FILE_MRU_FILE5 - ID_FILE_MRU_FILE1; ++index) {
        const int id = ID_FILE_MRU_FILE1 + index;
        QAction* action = actions_.at(id);
        const bool listed = index < recent.entries().size();
        // The first item stands greyed as "Recent File" while the list is empty.
        action->setVisible(listed || index == 0);
        action->setText(listed ? recent.menu_text(index) : QString::fromUtf8(resources::command(id).text));
    }
}

void CMainFrame::update_palette_items()
{
    const auto* document = dynamic_cast<const CHVADoc*>(&application_.document());
    if (document == nullptr)
        return;
    const RecentFileList& recent = document->look_choice().recent_palettes();
    for (int index = 0; index <= ID_PALETTE_MRU_FILE5 - ID_PALETTE_MRU_FILE1; ++index) {
        QAction* action = actions_.at(ID_PALETTE_MRU_FILE1 + index);
        const bool listed = index < recent.entries().size();
        action->setVisible(listed);
        if (listed)
            action->setText(recent.menu_text(index));
    }
    const QString note = document->palette_note();
    palette_note_->setText(note);
    palette_note_->setVisible(!note.isEmpty());
}

QString CMainFrame::turret_note_text() const
{
    return turret_note_->isHidden() ? QString() : turret_note_->text();
}

QString CMainFrame::palette_note_text() const
{
    return palette_note_->isHidden() ? QString() : palette_note_->text();
}

void CMainFrame::set_lock_key_source(LockKeySource source)
{
    lock_keys_ = std::move(source);
    update_indicators();
}

void CMainFrame::update_indicators()
{
    const std::optional<LockKeys> keys = lock_keys_ ? lock_keys_() : std::nullopt;
    indicators_[0]->setText(keys && keys->caps ? QStringLiteral("CAP") : QString());
    indicators_[1]->setText(keys && keys->num ? QStringLiteral("NUM") : QString());
    indicators_[2]->setText(keys && keys->scroll ? QStringLiteral("SCRL") : QString());
}

std::array<QString, 3> CMainFrame::indicator_texts() const
{
    return {indicators_[0]->text(), indicators_[1]->text(), indicators_[2]->text()};
}

QString CMainFrame::frame_text() const
{
    return frame_label_->text();
}

QString CMainFrame::message_text() const
{
    const QString prompt = status_bar_->currentMessage();
    return prompt.isEmpty() ? ready_label_->text() : prompt;
}

void CMainFrame::size_view_grid()
{
    if (isMinimized() || !isVisible())
        return;
    const QSize size = view_splitter_->size();
    const QSize gap = view_splitter_->gap();
    view_splitter_->set_row_info(0, std::max(0, (size.height() - gap.height()) >> 1), 0);
    view_splitter_->set_column_info(0, std::max(0, (size.width() - gap.width()) >> 1), 0);
    view_splitter_->recalc_layout();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == view_splitter_)
            size_view_grid();
        break;
    case QEvent::Hide:
        if (is_own_dialog(watched))
            QTimer::singleShot(0, this, &CMainFrame::take_back_keyboard);
        break;
    // Input is what changes states; they are brought up to date once it has been handled. The
    // lock keys may have changed in another window meanwhile.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::WindowActivate:
    case QEvent::Enter:
        schedule_update();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::is_own_dialog(const QObject* object) const
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (widget == nullptr || !widget->isWindow() || widget == this)
        return false;
    const Qt::WindowType type = widget->windowType();
    const bool dialog = type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet;
    return dialog && widget->parentWidget() != nullptr && widget->parentWidget()->window() == this;
}

void CMainFrame::take_back_keyboard()
{
    // A window manager would activate a new window, or the one under a closed dialog; without one
    // nobody does.
    if (!isVisible() || isMinimized() || QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr || isActiveWindow())
        return;
    activateWindow();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    size_view_grid();
    schedule_update();
    // The window shown at start takes the keyboard, which without a window manager nobody gives it.
    if (!event->spontaneous() && !shown_before_) {
        shown_before_ = true;
        QTimer::singleShot(0, this, &CMainFrame::take_back_keyboard);
    }
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        size_view_grid();
}

void CMainFrame::ActivateFrame()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void CMainFrame::close_frame()
{
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!application_.save_all_modified()) {
        event->ignore();
        return;
    }
    QSettings settings = settings_store();
    save_layout(settings);
    event->accept();
}

void CMainFrame::save_layout(QSettings& settings) const
{
    settings.setValue(geometry_key, saveGeometry());
    settings.setValue(toolbars_key, saveState(layout_version));
    settings.setValue(split_key, outer_splitter_->saveState());
}

bool CMainFrame::restore_layout(const QSettings& settings)
{
    const QByteArray geometry = settings.value(geometry_key).toByteArray();
    const QByteArray toolbars = settings.value(toolbars_key).toByteArray();
    const QByteArray split = settings.value(split_key).toByteArray();
    // Each part is Qt's own check of its bytes: a damaged one is skipped and the others still apply.
    const bool placed = !geometry.isEmpty() && restoreGeometry(geometry);
    const bool docked = !toolbars.isEmpty() && restoreState(toolbars, layout_version);
    const bool split_restored = !split.isEmpty() && outer_splitter_->restoreState(split);
    return placed || docked || split_restored;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!local_files(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList paths = local_files(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    emit files_dropped(paths);
}
