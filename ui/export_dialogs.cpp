// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "ui/export_dialogs.h"

#include "resources/strings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <limits>
#include <thread>

namespace {

QString zoom_text(Zoom zoom)
{
    return zoom.denominator() == 1 ? QString::number(zoom.numerator()) : QStringLiteral("1/%1").arg(zoom.denominator());
}

// A list of every zoom a view can take, from 1/4 to 8.
QComboBox* zoom_box(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("zoom"));
    for (const Zoom zoom : zoom_steps)
        box->addItem(zoom_text(zoom));
    return box;
}

void choose_zoom(QComboBox* box, Zoom zoom)
{
    for (std::size_t i = 0; i < zoom_steps.size(); ++i)
        if (zoom_steps[i] == zoom)
            box->setCurrentIndex(static_cast<int>(i));
}

Zoom chosen_zoom(const QComboBox* box)
{
    return zoom_steps.at(static_cast<std::size_t>(std::max(0, box->currentIndex())));
}

QDialogButtonBox* ok_cancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

constexpr int facing_counts[] = {1, 8, 16, 32};

} // namespace

ExportPictureDialog::ExportPictureDialog(const PictureExportOptions& initial, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(resources::export_picture_title));
    auto* form = new QFormLayout;
    zoom_ = zoom_box(this);
    form->addRow(QString::fromUtf8(resources::export_zoom_label), zoom_);
    transparent_ = new QCheckBox(QString::fromUtf8(resources::export_transparent_label), this);
    transparent_->setObjectName(QStringLiteral("transparent"));
    form->addRow(transparent_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok_cancel(this));
    set_options(initial);
}

PictureExportOptions ExportPictureDialog::options() const
{
    return {chosen_zoom(zoom_), transparent_->isChecked()};
}

void ExportPictureDialog::set_options(const PictureExportOptions& options)
{
    choose_zoom(zoom_, options.zoom);
    transparent_->setChecked(options.transparent);
}

ExportSpritesDialog::ExportSpritesDialog(const SpriteExportOptions& initial, std::uint32_t frame_count,
                                         QWidget* parent, bool game_lighting)
    : QDialog(parent), game_lighting_(game_lighting)
{
    setWindowTitle(QString::fromUtf8(resources::export_sprites_title));
    game_view_ = new QCheckBox(QString::fromUtf8(resources::export_game_view_label), this);
    facings_ = new QComboBox(this);
    facings_->addItem(QString::fromUtf8(resources::export_one_facing));
    for (const int count : facing_counts)
        if (count > 1)
            facings_->addItem(QString::number(count));
    all_frames_ = new QRadioButton(QString::fromUtf8(resources::export_all_frames_label), this);
    one_frame_ = new QRadioButton(QString::fromUtf8(resources::export_one_frame_label), this);
    frame_ = new QSpinBox(this);
    frame_->setRange(0, static_cast<int>(std::min<std::uint32_t>(std::max<std::uint32_t>(frame_count, 1) - 1,
                                                                 std::numeric_limits<int>::max())));
    zoom_ = zoom_box(this);
    crop_ = new QCheckBox(QString::fromUtf8(resources::export_crop_label), this);
    sheet_ = new QRadioButton(QString::fromUtf8(resources::export_sheet_label), this);
    files_ = new QRadioButton(QString::fromUtf8(resources::export_files_label), this);
    shp_ = new QRadioButton(QString::fromUtf8(resources::export_shp_label), this);
    shadow_ = new QCheckBox(QString::fromUtf8(resources::export_shadow_label), this);
    shp_note_ = new QLabel(QString::fromUtf8(resources::export_shp_unavailable_note), this);
    shp_note_->setWordWrap(true);
    transparent_ = new QCheckBox(QString::fromUtf8(resources::export_transparent_label), this);
    colours_ = new QComboBox(this);
    for (const std::string_view item :
         {resources::export_palette_in_use, resources::export_palette_model, resources::export_palette_preview})
        colours_->addItem(QString::fromUtf8(item));
    lighting_ = new QCheckBox(QString::fromUtf8(resources::export_lighting_label), this);
    // Named for the tests that fill in the dialog.
    const std::pair<QWidget*, const char*> names[] = {
        {game_view_, "game_view"}, {facings_, "facings"}, {all_frames_, "all_frames"}, {one_frame_, "one_frame"},
        {frame_, "frame"},         {crop_, "crop"},       {sheet_, "sheet"},           {files_, "files"},
        {shp_, "shp"},         {shadow_, "shadow"},   {shp_note_, "shp_note"},
        {transparent_, "transparent"}, {colours_, "palette"}, {lighting_, "lighting"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));

    // Radio buttons in groups: the frames, and where the pictures go.
    for (const std::initializer_list<QRadioButton*> buttons :
         {std::initializer_list<QRadioButton*>{all_frames_, one_frame_}, {sheet_, files_, shp_}}) {
        auto* group = new QButtonGroup(this);
        for (QRadioButton* button : buttons)
            group->addButton(button);
    }
    auto* one_frame_row = new QHBoxLayout;
    one_frame_row->addWidget(one_frame_);
    one_frame_row->addWidget(frame_);
    one_frame_row->addStretch();

    auto* form = new QFormLayout;
    form->addRow(game_view_);
    form->addRow(QString::fromUtf8(resources::export_facings_label), facings_);
    form->addRow(all_frames_);
    form->addRow(one_frame_row);
    form->addRow(QString::fromUtf8(resources::export_zoom_label), zoom_);
    form->addRow(crop_);
    form->addRow(sheet_);
    form->addRow(files_);
    form->addRow(shp_);
    form->addRow(shadow_);
    form->addRow(shp_note_);
    form->addRow(transparent_);
    form->addRow(QString::fromUtf8(resources::export_palette_label), colours_);
    form->addRow(lighting_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok_cancel(this));

    connect(game_view_, &QCheckBox::toggled, this, &ExportSpritesDialog::update_enabled);
    connect(one_frame_, &QRadioButton::toggled, this, &ExportSpritesDialog::update_enabled);
    connect(lighting_, &QCheckBox::toggled, this, &ExportSpritesDialog::update_enabled);
    connect(shp_, &QRadioButton::toggled, this, &ExportSpritesDialog::update_enabled);
    set_options(initial);
}

SpriteExportOptions ExportSpritesDialog::options() const
{
    SpriteExportOptions options;
    options.game_view = game_view_->isChecked();
    options.facings = options.game_view ? facing_counts[std::max(0, facings_->currentIndex())] : 1;
    if (one_frame_->isChecked())
        options.frame = static_cast<std::uint32_t>(frame_->value());
    options.zoom = chosen_zoom(zoom_);
    options.crop = crop_->isChecked();
    options.sheet = sheet_->isChecked();
    options.shp = shp_->isChecked();
    options.shadow = options.shp && shadow_->isChecked();
    options.transparent = transparent_->isChecked();
    options.colours = static_cast<SpriteExportOptions::Colours>(std::max(0, colours_->currentIndex()));
    options.lighting = lighting_->isChecked();
    return options;
}

void ExportSpritesDialog::set_options(const SpriteExportOptions& options)
{
    game_view_->setChecked(options.game_view);
    for (std::size_t i = 0; i < std::size(facing_counts); ++i)
        if (facing_counts[i] == options.facings)
            facings_->setCurrentIndex(static_cast<int>(i));
    (options.frame ? one_frame_ : all_frames_)->setChecked(true);
    frame_->setValue(static_cast<int>(options.frame.value_or(0)));
    choose_zoom(zoom_, options.zoom);
    crop_->setChecked(options.crop);
    (options.shp ? shp_ : options.sheet ? sheet_ : files_)->setChecked(true);
    shadow_->setChecked(options.shadow);
    transparent_->setChecked(options.transparent);
    colours_->setCurrentIndex(static_cast<int>(options.colours));
    lighting_->setChecked(options.lighting);
    update_enabled();
}

void ExportSpritesDialog::update_enabled()
{
    // Facings turn the model as the games do, which only their camera shows.
    facings_->setEnabled(game_view_->isChecked());
    frame_->setEnabled(one_frame_->isChecked());
    // An SHP holds palette indices, which the light from the normals does not draw.
    const bool indices = sprite_indices_possible(lighting_->isChecked(), game_lighting_);
    if (!indices && shp_->isChecked())
        sheet_->setChecked(true);
    shp_->setEnabled(indices);
    shp_note_->setVisible(!indices);
    shadow_->setEnabled(shp_->isChecked());
}

ExportResult run_with_progress(QWidget* parent, const std::function<ExportResult(const RunProgress&)>& work)
{
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> cancelled{false};
    const RunProgress progress{[&](std::size_t d, std::size_t t) {
                                   done = d;
                                   total = t;
                               },
                               [&] { return cancelled.load(); }};

    QProgressDialog dialog(QString::fromUtf8(resources::export_progress_text), QString::fromUtf8(resources::export_cancel_button), 0, 0, parent);
    dialog.setWindowTitle(QString::fromUtf8(resources::export_sprites_title));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(400);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        cancelled = true;
        dialog.setLabelText(QString::fromUtf8(resources::export_stopping_text));
    });
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        const std::size_t steps = total;
        if (steps == 0 || cancelled)
            return;
        dialog.setMaximum(static_cast<int>(std::min<std::size_t>(steps, std::numeric_limits<int>::max())));
        dialog.setValue(static_cast<int>(std::min<std::size_t>(done, std::numeric_limits<int>::max())));
    });

    QEventLoop loop;
    ExportResult result;
    std::thread worker([&] {
        try {
            result = work(progress);
        } catch (const std::exception& error) {
            result = {false, QString::fromUtf8(resources::export_failed_format).arg(QString::fromUtf8(error.what()))};
        } catch (...) {
            result = {false, QString::fromUtf8(resources::export_failed_format).arg(QStringLiteral("unknown error"))};
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    poll.start();
    loop.exec();
    worker.join();
    return result;
}
