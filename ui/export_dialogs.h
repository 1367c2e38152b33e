// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "app/picture_export.h"

#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;

// File > Export Picture's choices: the zoom and whether the background is transparent.
class ExportPictureDialog : public QDialog {
    Q_OBJECT

public:
    ExportPictureDialog(const PictureExportOptions& initial, QWidget* parent = nullptr);

    PictureExportOptions options() const;
    void set_options(const PictureExportOptions& options);

private:
    QComboBox* zoom_ = nullptr;
    QCheckBox* transparent_ = nullptr;
};

// File > Export Sprites' choices: what zeledit-cli render offers for a run of sprites.
class ExportSpritesDialog : public QDialog {
    Q_OBJECT

public:
    // `frame_count` frames to choose from (at least one); `game_lighting`: the look in use lights
    // through the games' tables, so lit sprites are palette indices too and may go into an SHP.
    ExportSpritesDialog(const SpriteExportOptions& initial, std::uint32_t frame_count, QWidget* parent = nullptr,
                        bool game_lighting = false);

    SpriteExportOptions options() const;
    void set_options(const SpriteExportOptions& options);

private:
    void update_enabled();

    QCheckBox* game_view_ = nullptr;
    QComboBox* facings_ = nullptr;
    QRadioButton* all_frames_ = nullptr;
    QRadioButton* one_frame_ = nullptr;
    QSpinBox* frame_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QCheckBox* crop_ = nullptr;
    QRadioButton* sheet_ = nullptr;
    QRadioButton* files_ = nullptr;
    QRadioButton* shp_ = nullptr;
    QCheckBox* shadow_ = nullptr;
    QLabel* shp_note_ = nullptr; // why there is no SHP while there cannot be one
    QCheckBox* transparent_ = nullptr;
    QComboBox* colours_ = nullptr;
    QCheckBox* lighting_ = nullptr;
    bool game_lighting_ = false;
};

// Runs `work` on a thread of its own while a progress dialog over `parent` shows how far it has
// come (once it takes longer than a moment); Cancel asks the work to stop. The window goes on
// meanwhile; returns what the work returned once it has finished.
ExportResult run_with_progress(QWidget* parent, const std::function<ExportResult(const RunProgress&)>& work);
