// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "ui/chva_app.h"

#include "app/chva_doc.h"
#include "app/framework/settings_store.h"
#include "resources/command_ids.h"
#include "resources/strings.h"
#include "resources/version.h"
#include "ui/about_dialog.h"
#include "ui/animation_browser_dialog.h"
#include "ui/cmain_frame.h"
#include "ui/instance_channel.h"
#include "ui/section_properties_dialog.h"
#include "ui/turret_offset_dialog.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

constexpr int failed_start_status = 1;
constexpr int usage_status = 2;

} // namespace

IncomingFiles::IncomingFiles(Open open, QObject* parent) : QObject(parent), open_(std::move(open))
{
    retry_.setSingleShot(true);
    retry_.setInterval(100);
    connect(&retry_, &QTimer::timeout, this, &IncomingFiles::open_waiting);
}

bool IncomingFiles::add(const QStringList& paths)
{
    bool all_taken = true;
    for (const QString& path : paths) {
        if (waiting_.contains(path))
            continue;
        if (waiting_.size() >= max_waiting) {
            all_taken = false;
            continue;
        }
        waiting_.append(path);
    }
    // Later, so whoever delivered the files (a drop, a socket) is done with them first.
    QTimer::singleShot(0, this, &IncomingFiles::open_waiting);
    return all_taken;
}

void IncomingFiles::set_accepting(bool accepting)
{
    accepting_ = accepting;
    if (accepting_ && !waiting_.isEmpty())
        QTimer::singleShot(0, this, &IncomingFiles::open_waiting);
}

void IncomingFiles::open_waiting()
{
    if (!accepting_ || opening_ || waiting_.isEmpty())
        return;
    if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) {
        retry_.start();
        return;
    }
    // Files that arrive during an open (while it asks something) join this same run.
    opening_ = true;
    while (!waiting_.isEmpty())
        open_(waiting_.takeFirst());
    opening_ = false;
}

CommandLine parse_command_line(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a voxel animation (.hva) with its voxel model (.vxl)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Displays version information."));
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The animation (.hva), or a voxel file (.vxl) alone, to open."),
                                 QStringLiteral("[FILE]"));
    if (!parser.parse(arguments))
        return {CommandLine::Request::usage_error, {}, parser.errorText()};
    if (parser.isSet(help))
        return {CommandLine::Request::help, {}, parser.helpText()};
    if (parser.isSet(version)) {
        const QString text = QStringLiteral("zeledit %1\n").arg(QString::fromUtf8(resources::version));
        return {CommandLine::Request::version, {}, text};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return {CommandLine::Request::usage_error, {}, QStringLiteral("Only one file can be opened at a time.")};
    return {CommandLine::Request::run, files.value(0), {}};
}

std::optional<int> answer_without_window(const CommandLine& command_line)
{
    switch (command_line.request) {
    case CommandLine::Request::help:
    case CommandLine::Request::version:
        std::fputs(qPrintable(command_line.message), stdout);
        return 0;
    case CommandLine::Request::usage_error:
        std::fprintf(stderr, "zeledit: %s\n", qPrintable(command_line.message));
        return usage_status;
    case CommandLine::Request::run:
        break;
    }
    return std::nullopt;
}

CHVAApp::CHVAApp(Prompts& prompts, QString instance_socket)
    : Application(prompts, CHVADoc::file_type(), [](DocumentHost& host) { return std::make_unique<CHVADoc>(host); }),
      instance_socket_(std::move(instance_socket)),
      incoming_(std::make_unique<IncomingFiles>([this](const QString& path) { open_incoming(path); }))
{
    add_command(ID_APP_ABOUT, [this] { OnAppAbout(); });
    hva_document().set_animation_browser([this](CHVADoc& document) {
        AnimationBrowserDialog browser(document, frame_.get());
        browser.exec();
    });
    hva_document().set_turret_offset_dialog(
        [this](const TurretOffset& initial) { return TurretOffsetDialog::ask(initial, frame_.get()); });
    hva_document().set_section_properties_dialog([this](const VoxelSection& section, const QString& title) {
        return SectionPropertiesDialog::ask(section, title, frame_.get());
    });
}

CHVAApp::~CHVAApp()
{
    // The window goes before the document it shows.
    frame_.reset();
}

CHVADoc& CHVAApp::hva_document()
{
    return static_cast<CHVADoc&>(document());
}

InstanceServer* CHVAApp::instance_server() const
{
    return instance_server_ && instance_server_->is_listening() ? instance_server_.get() : nullptr;
}

bool CHVAApp::InitInstance(const QStringList& arguments)
{
    const CommandLine command_line = parse_command_line(arguments);
    if (const std::optional<int> status = answer_without_window(command_line)) {
        exit_status_ = *status;
        return false;
    }

    // The settings store is QSettings("Brannoc", "ZelEdit"): the recent files, the look, and
    // the window's layout in a section of its own.
    load_recent_files();
    {
        QSettings settings = settings_store();
        LookChoice look;
        look.read(settings);
        hva_document().set_look_choice(std::move(look));
    }

    // Without a socket (no private folder for it) every start runs on its own.
    if (!instance_socket_.isEmpty()) {
        if (hand_over_to_running_instance(command_line.file))
            return false;
        instance_server_ = std::make_unique<InstanceServer>(instance_socket_,
                                                            [this](const QString& path) { return incoming_->add({path}); });
        // Another instance may serve already (this start has no file for it); this one then runs on its own.
        instance_server_->listen();
    }

    frame_ = std::make_unique<CMainFrame>(*this, hva_document());
    if (command_line.file.isEmpty()) {
        if (!new_document()) {
            prompts().message_box(QStringLiteral("Failed to create empty document."), MessageIcon::exclamation,
                                  MessageButtons::ok);
            frame_.reset();
            exit_status_ = failed_start_status;
            return false;
        }
    } else if (open_document_file(command_line.file) != OpenResult::opened) {
        // Already reported. A file handed over while the report was shown must not be lost with
        // this start: the window then shows, and opens it.
        if (incoming_->waiting().isEmpty() || !new_document()) {
            // Closed first, so that no later start hears that this one took its file.
            instance_server_.reset();
            frame_.reset();
            exit_status_ = failed_start_status;
            return false;
        }
    }

    // Where the window, its toolbars and the list's edge were when the program last ended.
    frame_->restore_layout(settings_store());
    frame_->update_command_states();
    frame_->show();

    frame_->setAcceptDrops(true);
    QObject::connect(frame_.get(), &CMainFrame::files_dropped, incoming_.get(),
                     [this](const QStringList& paths) { incoming_->add(paths); });
    incoming_->set_accepting(true);
    exit_status_ = 0;
    return true;
}

bool CHVAApp::hand_over_to_running_instance(const QString& file)
{
    if (file.isEmpty())
        return false;
    switch (instance_channel::hand_over(file, instance_socket_)) {
    case instance_channel::HandOver::taken:
        exit_status_ = 0;
        return true;
    case instance_channel::HandOver::refused:
        // A second window would not help a window that is busy (or being flooded): say so and end.
        std::fprintf(stderr, "zeledit: the running window is busy and did not take %s; try again later.\n",
                     qPrintable(file));
        exit_status_ = failed_start_status;
        return true;
    case instance_channel::HandOver::unanswered:
        break;
    }
    return false;
}

void CHVAApp::open_incoming(const QString& path)
{
    if (frame_ == nullptr)
        return;
    frame_->ActivateFrame();
    open_document_file(path);
    frame_->update_command_states();
}

void CHVAApp::OnAppAbout()
{
    CAboutDlg about(frame_.get());
    about.exec();
}
