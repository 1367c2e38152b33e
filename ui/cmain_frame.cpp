#include "ui/cmain_frame.h"

#include "app/chva_doc.h"
#include "app/framework/view.h"
#include "resources/command_ids.h"
#include "resources/command_table.h"
#include "resources/strings.h"
#include "ui/chva_bar.h"
#include "ui/chva_views.h"
#include "ui/splitters.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int separator = 0;

// Texts of the items of the main menu; "\t" parts the shortcut from the text.
const std::map<int, const char*>& menu_texts()
{
    static const std::map<int, const char*> texts{
        {ID_FILE_NEW, "&New\tCtrl+N"},
        {ID_FILE_OPEN, "&Open...\tCtrl+O"},
        {ID_FILE_SAVE, "&Save\tCtrl+S"},
        {ID_FILE_SAVE_AS, "Save &As..."},
        {ID_FILE_MRU_FILE1, "Recent File"},
        {ID_APP_EXIT, "E&xit"},
        {ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
        {ID_EDIT_CUT, "Cu&t\tCtrl+X"},
        {ID_EDIT_COPY, "&Copy\tCtrl+C"},
        {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
        {ID_VIEW_STATUS_BAR, "&Status Bar"},
        {ID_VIEW_TOOLBAR, "&File Bar"},
        {ID_VIEW_VIEWBAR, "&View Bar"},
        {ID_VIEW_DIRECTIONBAR, "&Direction Bar"},
        {ID_VIEW_EDITBAR, "&Edit Bar"},
        {ID_VIEW_FRAMEBAR, "F&rame Bar"},
        {ID_COLOUR_GOLD, "Go&ld"},
        {ID_COLOUR_RED, "&Red"},
        {ID_COLOUR_ORANGE, "&Orange"},
        {ID_COLOUR_PINK, "&Pink"},
        {ID_COLOUR_PURPLE, "P&urple"},
        {ID_COLOUR_BLUE, "&Blue"},
        {ID_COLOUR_SKY_BLUE, "&Sky Blue"},
        {ID_COLOUR_GREEN, "&Green"},
        {ID_APP_ABOUT, "&About ZelEdit..."},
    };
    return texts;
}

const std::map<int, const char*>& icon_names()
{
    static const std::map<int, const char*> names{
        {ID_FILE_NEW, "file_new"},
        {ID_FILE_OPEN, "file_open"},
        {ID_FILE_SAVE, "file_save"},
        {ID_EDIT_CUT, "edit_cut"},
        {ID_EDIT_COPY, "edit_copy"},
        {ID_EDIT_PASTE, "edit_paste"},
        {ID_FILE_PRINT, "file_print"},
        {ID_APP_ABOUT, "app_about"},
        {ID_ROTATE_CLOCKWISE, "rotate_clockwise"},
        {ID_ROTATE_ANTICLOCKWISE, "rotate_anticlockwise"},
        {ID_ROTATE_UP, "rotate_up"},
        {ID_ROTATE_DOWN, "rotate_down"},
        {ID_ROTATE_LEFT, "rotate_left"},
        {ID_ROTATE_RIGHT, "rotate_right"},
        {ID_ZOOM_IN, "zoom_in"},
        {ID_ZOOM_OUT, "zoom_out"},
        {ID_VIEW_GRID, "view_grid"},
        {ID_VIEW_LEFT, "view_left"},
        {ID_VIEW_RIGHT, "view_right"},
        {ID_VIEW_TOP, "view_top"},
        {ID_VIEW_BOTTOM, "view_bottom"},
        {ID_VIEW_FRONT, "view_front"},
        {ID_VIEW_BACK, "view_back"},
        {ID_EDIT_POSITION_CURSOR, "edit_position_cursor"},
        {ID_EDIT_SELECTION, "edit_selection"},
        {ID_EDIT_TRANSLATE, "edit_translate"},
        {ID_EDIT_ROTATE, "edit_rotate"},
        {ID_FRAME_FIRST, "frame_first"},
        {ID_FRAME_PREVIOUS, "frame_previous"},
        {ID_FRAME_NEXT, "frame_next"},
        {ID_FRAME_LAST, "frame_last"},
        {ID_VIEW_ANIMATION, "view_animation"},
    };
    return names;
}

QList<QKeySequence> accelerators(int id)
{
    switch (id) {
    case ID_FILE_NEW:
        return {QKeySequence(Qt::CTRL | Qt::Key_N)};
    case ID_FILE_OPEN:
        return {QKeySequence(Qt::CTRL | Qt::Key_O)};
    case ID_FILE_SAVE:
        return {QKeySequence(Qt::CTRL | Qt::Key_S)};
    case ID_EDIT_UNDO:
        return {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)};
    case ID_EDIT_CUT:
        return {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)};
    case ID_EDIT_COPY:
        return {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)};
    case ID_EDIT_PASTE:
        return {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)};
    case ID_NEXT_PANE:
        return {QKeySequence(Qt::Key_F6)};
    case ID_PREV_PANE:
        return {QKeySequence(Qt::SHIFT | Qt::Key_F6)};
    default:
        return {};
    }
}

// Commands whose item or button can show a check mark or a pressed state.
bool is_checkable(int id)
{
    switch (id) {
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_VIEW_VIEWBAR:
    case ID_VIEW_DIRECTIONBAR:
    case ID_VIEW_EDITBAR:
    case ID_VIEW_FRAMEBAR:
    case ID_VIEW_GRID:
    case ID_EDIT_POSITION_CURSOR:
    case ID_EDIT_SELECTION:
    case ID_EDIT_TRANSLATE:
        return true;
    default:
        return false;
    }
}

constexpr std::initializer_list<int> file_buttons{
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, separator, ID_EDIT_CUT, ID_EDIT_COPY,
    ID_EDIT_PASTE, separator, ID_FILE_PRINT, separator, ID_APP_ABOUT};
constexpr std::initializer_list<int> view_buttons{
    ID_ROTATE_CLOCKWISE, ID_ROTATE_ANTICLOCKWISE, ID_ROTATE_UP, ID_ROTATE_DOWN, ID_ROTATE_LEFT, ID_ROTATE_RIGHT,
    separator, ID_ZOOM_IN, ID_ZOOM_OUT, separator, ID_VIEW_GRID};
constexpr std::initializer_list<int> direction_buttons{ID_VIEW_LEFT, ID_VIEW_RIGHT, ID_VIEW_TOP,
                                                       ID_VIEW_BOTTOM, ID_VIEW_FRONT, ID_VIEW_BACK};
constexpr std::initializer_list<int> edit_buttons{ID_EDIT_POSITION_CURSOR, ID_EDIT_SELECTION, ID_EDIT_TRANSLATE,
                                                  ID_EDIT_ROTATE};
constexpr std::initializer_list<int> frame_buttons{ID_FRAME_FIRST, ID_FRAME_PREVIOUS, ID_FRAME_NEXT, ID_FRAME_LAST,
                                                   separator, ID_VIEW_ANIMATION};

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
    return document_title + QStringLiteral(" - ") + QString::fromLatin1(resources::window_title);
}

// Hears every notification of the document, so the frame can bring its states up to date.
class CMainFrame::DocumentWatcher final : public View {
public:
    explicit DocumentWatcher(std::function<void()> changed) : changed_(std::move(changed)) {}
    void OnUpdate(View*, int, const void*) override { changed_(); }

private:
    std::function<void()> changed_;
};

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

    watcher_ = std::make_unique<DocumentWatcher>([this] { schedule_update(); });
    document.add_view(*watcher_);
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
    application_.set_frame(nullptr);
}

void CMainFrame::create_actions()
{
    std::vector<int> ids;
    for (std::initializer_list<int> buttons : {file_buttons, view_buttons, direction_buttons, edit_buttons, frame_buttons})
        ids.insert(ids.end(), buttons.begin(), buttons.end());
    for (const auto& [id, text] : menu_texts())
        ids.push_back(id);
    ids.insert(ids.end(), {ID_FILE_MRU_FILE2, ID_FILE_MRU_FILE3, ID_FILE_MRU_FILE4, ID_FILE_MRU_FILE5, ID_NEXT_PANE,
                           ID_PREV_PANE});

    for (const int id : ids) {
        if (id == separator || actions_.contains(id))
            continue;
        auto* action = new QAction(this);
        action->setData(id);
        if (const resources::CommandInfo* command = resources::find_command(id)) {
            const QString tip = QString::fromUtf8(resources::tip_text(*command));
            action->setStatusTip(QString::fromUtf8(resources::status_text(*command)));
            action->setToolTip(tip);
            // A button alone has no text of its own; its tip names it.
            action->setText(tip);
        }
        if (const auto text = menu_texts().find(id); text != menu_texts().end())
            action->setText(QString::fromUtf8(text->second));
        if (const auto icon = icon_names().find(id); icon != icon_names().end())
            action->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1StringView(icon->second))));
        action->setShortcuts(accelerators(id));
        action->setCheckable(is_checkable(id));
        connect(action, &QAction::triggered, this, [this, id] {
            application_.execute_command(id);
            update_command_states();
        });
        actions_.emplace(id, action);
        addAction(action); // the accelerators work wherever the keyboard is in the window
    }

    // At most one edit tool shows pressed.
    auto* tools = new QActionGroup(this);
    tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const int id : {ID_EDIT_POSITION_CURSOR, ID_EDIT_SELECTION, ID_EDIT_TRANSLATE})
        tools->addAction(actions_.at(id));
}

void CMainFrame::create_menus()
{
    const auto add_items = [this](QMenu* menu, std::initializer_list<int> ids) {
        for (const int id : ids) {
            if (id == separator)
                menu->addSeparator();
            else
                menu->addAction(actions_.at(id));
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::update_command_states);
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add_items(file, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, separator, ID_FILE_MRU_FILE1,
                     ID_FILE_MRU_FILE2, ID_FILE_MRU_FILE3, ID_FILE_MRU_FILE4, ID_FILE_MRU_FILE5, separator,
                     ID_APP_EXIT});
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    add_items(edit, {ID_EDIT_UNDO, separator, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE});
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    add_items(view, {ID_VIEW_STATUS_BAR});
    add_items(view->addMenu(QStringLiteral("&Toolbars")),
              {ID_VIEW_TOOLBAR, ID_VIEW_VIEWBAR, ID_VIEW_DIRECTIONBAR, ID_VIEW_EDITBAR, ID_VIEW_FRAMEBAR});
    add_items(view->addMenu(QStringLiteral("&Colours")),
              {ID_COLOUR_GOLD, ID_COLOUR_RED, ID_COLOUR_ORANGE, ID_COLOUR_PINK, ID_COLOUR_PURPLE, ID_COLOUR_BLUE,
               ID_COLOUR_SKY_BLUE, ID_COLOUR_GREEN});
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add_items(help, {ID_APP_ABOUT});
}

QToolBar* CMainFrame::create_toolbar(const char* object_name, const char* caption, std::initializer_list<int> buttons)
{
    auto* bar = new QToolBar(QString::fromLatin1(caption), this);
    bar->setObjectName(QString::fromLatin1(object_name));
    bar->setIconSize(QSize(16, 15));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    for (const int id : buttons) {
        if (id == separator)
            bar->addSeparator();
        else
            bar->addAction(actions_.at(id));
    }
    return bar;
}

void CMainFrame::create_toolbars()
{
    file_toolbar_ = create_toolbar("file_toolbar", "File Toolbar", file_buttons);
    view_toolbar_ = create_toolbar("view_toolbar", "View Toolbar", view_buttons);
    direction_toolbar_ = create_toolbar("direction_toolbar", "Direction Toolbar", direction_buttons);
    edit_toolbar_ = create_toolbar("edit_toolbar", "Edit Toolbar", edit_buttons);
    frame_toolbar_ = create_toolbar("frame_toolbar", "Frame Toolbar", frame_buttons);

    addToolBar(Qt::TopToolBarArea, file_toolbar_);
    dock_right_of(view_toolbar_, file_toolbar_);
    dock_right_of(direction_toolbar_, view_toolbar_);
    dock_right_of(frame_toolbar_, direction_toolbar_);
    dock_right_of(edit_toolbar_, frame_toolbar_);
    // Hidden bars keep their places on the row, so showing one puts it back where it was.
    file_toolbar_->hide();
    direction_toolbar_->hide();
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
    outer_splitter_ = new CFlatSplitterWnd(1, 2, this);
    section_list_ = new CHVABar(document);
    section_list_->set_row_image(QIcon(QStringLiteral(":/icons/section_visible.svg")));
    outer_splitter_->set_pane(0, 0, section_list_);

    view_splitter_ = new CFixedSplitterWnd(2, 2);
    views_ = {new CHVAView(document), new CHVAYZView(document), new CHVAXZView(document), new CHVAXYView(document)};
    view_splitter_->set_pane(0, 0, views_[0]);
    view_splitter_->set_pane(0, 1, views_[1]);
    view_splitter_->set_pane(1, 0, views_[2]);
    view_splitter_->set_pane(1, 1, views_[3]);
    outer_splitter_->set_pane(0, 1, view_splitter_);

    // The list keeps its natural width for the life of the window; only the views follow the window.
    outer_splitter_->set_column_info(0, CHVABar::natural_width(), 0);
    outer_splitter_->recalc_layout();
    setCentralWidget(outer_splitter_);
}

void CMainFrame::add_frame_commands()
{
    const auto add_bar_toggle = [this](int id, QWidget* bar) {
        add_command(
            id, [this, bar] { toggle_bar(bar); }, [bar](CommandUpdate& update) { update.set_check(!bar->isHidden()); });
    };
    add_bar_toggle(ID_VIEW_TOOLBAR, file_toolbar_);
    add_bar_toggle(ID_VIEW_VIEWBAR, view_toolbar_);
    add_bar_toggle(ID_VIEW_DIRECTIONBAR, direction_toolbar_);
    add_bar_toggle(ID_VIEW_EDITBAR, edit_toolbar_);
    add_bar_toggle(ID_VIEW_FRAMEBAR, frame_toolbar_);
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
        if (pane == candidate)
            view = candidate;
    }
    if (view == nullptr)
        return;
    active_pane_ = pane;
    application_.set_active_view(view);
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
    }
    update_recent_file_items();
    // "[*]" in a file name is text, not the place of Qt's modified mark.
    QString caption = main_window_caption(application_.document().title());
    caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(caption);
    update_indicators();
}

void CMainFrame::update_recent_file_items()
{
    const RecentFileList& recent = application_.recent_files();
    for (int index = 0; index <= ID_FILE_MRU_FILE5 - ID_FILE_MRU_FILE1; ++index) {
        QAction* action = actions_.at(ID_FILE_MRU_FILE1 + index);
        const bool listed = index < recent.entries().size();
        // The first item stands greyed as "Recent File" while the list is empty.
        action->setVisible(listed || index == 0);
        action->setText(listed ? recent.menu_text(index) : QStringLiteral("Recent File"));
    }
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

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    size_view_grid();
    schedule_update();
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
    if (application_.save_all_modified())
        event->accept();
    else
        event->ignore();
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
