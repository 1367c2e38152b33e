// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "app/framework/application.h"
#include "ui/lock_keys.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <array>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

class CFixedSplitterWnd;
class CHVABar;
class CHVADoc;
class CHVAViewBase;
class QAction;
class QLabel;
class QSettings;
class QSplitter;
class QStatusBar;
class QToolBar;

// The caption of the main window for a document titled `document_title`, with Qt's place for
// the mark of unsaved changes ("[*]"); brackets of the title itself show as they are.
QString main_window_caption(const QString& document_title);

// The program's one top-level window: the menu, the five toolbars and the status bar around
// the section list and the four views, laid out as resources/command_lists.h says. Every
// command of the menu, the toolbars and the accelerators has one action here; triggering it
// sends the command along the application's route, and the route decides, whenever the
// program has gone idle after a change, which actions are enabled and checked.
class CMainFrame : public QMainWindow, public Frame {
    Q_OBJECT

public:
    // Registers itself as the application's frame and its panes as `document`'s views.
    CMainFrame(Application& application, CHVADoc& document, QWidget* parent = nullptr);
    ~CMainFrame() override;

    void ActivateFrame() override;
    void close_frame() override;

    // The action of a command id, or null.
    QAction* command_action(int id) const;
    // Enabled and checked states from the route, the caption, the recent files and the lock keys.
    void update_command_states();

    // The message pane: "Ready", or the prompt of the item or button under the mouse.
    QString message_text() const;
    // The frame pane: "Frame 3 of 17", or blank for an animation without frames.
    QString frame_text() const;
    // The status bar's note on a model without colours of its own; empty while it is hidden.
    QString palette_note_text() const;
    // The status bar's note on where a unit's turret offset came from; empty while it is hidden.
    QString turret_note_text() const;
    // The CAP, NUM and SCRL panes' texts, blank for a key that is off or that nobody can tell.
    std::array<QString, 3> indicator_texts() const;
    void set_lock_key_source(LockKeySource source);

    QStatusBar* status_bar() const { return status_bar_; }
    // The toolbar of that object name in resources::toolbars, or null.
    QToolBar* toolbar(std::string_view object_name) const;
    QToolBar* file_toolbar() const { return toolbar("file_toolbar"); }
    QToolBar* view_toolbar() const { return toolbar("view_toolbar"); }
    QToolBar* direction_toolbar() const { return toolbar("direction_toolbar"); }
    QToolBar* edit_toolbar() const { return toolbar("edit_toolbar"); }
    QToolBar* frame_toolbar() const { return toolbar("frame_toolbar"); }
    // The section list and the view grid side by side; the user drags the bar between them.
    QSplitter* outer_splitter() const { return outer_splitter_; }
    CFixedSplitterWnd* view_splitter() const { return view_splitter_; }

    CHVABar* section_list() const { return section_list_; }
    // The views in pane order: Current, Y-Z Plane, X-Z Plane, X-Y Plane.
    const std::array<CHVAViewBase*, 4>& views() const { return views_; }

    // Makes `pane` (the section list or a view) the one that takes commands first. The view
    // among them that was active last keeps the View and Direction toolbars' commands.
    void set_active_pane(QWidget* pane);
    QWidget* active_pane() const;
    CHVAViewBase* last_view() const { return last_view_; }

    // The window's size and place, its toolbars' places and visibility and the list's width, in
    // the settings section "Window". A part that is missing or unreadable is left as it is;
    // false when no part was restored.
    void save_layout(QSettings& settings) const;
    bool restore_layout(const QSettings& settings);

    // Puts `bar` in the same dock area as `reference`, after it on its row.
    void dock_right_of(QToolBar* bar, QToolBar* reference);

signals:
    // Local files dropped on the window, in the order they came.
    void files_dropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Offers to save; when the window does close its layout is kept for the next start.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void create_actions();
    void create_menus();
    void create_toolbars();
    void create_status_bar();
    void OnCreateClient(CHVADoc& document);
    void add_frame_commands();

    void toggle_bar(QWidget* bar);
    void OnNextPane(int step);
    // Keeps the four views at equal quarters of the view grid.
    void size_view_grid();
    void schedule_update();
    void update_recent_file_items();
    // The recent palettes' items and the palette note, from the document.
    void update_palette_items();
    void update_indicators();
    void on_focus_changed(QWidget* now);
    // A dialog or tool window of this window's (the About box, a message, a file dialog, the browser).
    bool is_own_dialog(const QObject* object) const;
    // After such a window has closed, and when first shown: the keyboard comes to this window and its pane.
    void take_back_keyboard();
    QList<QWidget*> panes() const;

    Application& application_;
    std::map<int, QAction*> actions_;
    QStatusBar* status_bar_ = nullptr;
    std::vector<QToolBar*> toolbars_; // one for each of resources::toolbars, in its order
    QSplitter* outer_splitter_ = nullptr;
    CFixedSplitterWnd* view_splitter_ = nullptr;
    CHVABar* section_list_ = nullptr;
    std::array<CHVAViewBase*, 4> views_{};
    QWidget* active_pane_ = nullptr;
    CHVAViewBase* last_view_ = nullptr;

    QLabel* ready_label_ = nullptr;
    QLabel* frame_label_ = nullptr;
    QLabel* palette_note_ = nullptr;
    QLabel* turret_note_ = nullptr;
    QLabel* import_note_ = nullptr;
    std::array<QLabel*, 3> indicators_{};
    LockKeySource lock_keys_;
    QTimer idle_update_;
    bool shown_before_ = false;
    QMetaObject::Connection focus_tracking_;
};
