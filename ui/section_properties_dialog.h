// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "app/section_properties.h"
#include "model/voxel_model.h"

#include <QDialog>

#include <array>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Section > Properties...: a section's name in the voxel file, its bounds, scale and normals
// mode, with the voxel size the bounds give on each axis. OK stands disabled, with the reason
// shown, while a field holds what the file cannot store. A dialog rather than a dock: the fields
// are edited rarely and together, and one OK makes them one change to undo.
class SectionPropertiesDialog : public QDialog {
    Q_OBJECT

public:
    SectionPropertiesDialog(const VoxelSection& section, const QString& title, QWidget* parent = nullptr);

    // The fields as they stand; nothing while one is refused. A field left as it was keeps the
    // section's value bit for bit, also one that is not a finite number.
    std::optional<SectionProperties> properties() const;
    // Why OK is disabled; empty while it is not.
    QString refusal() const;

    // Shows the dialog; the properties chosen, or nothing when it was cancelled.
    static std::optional<SectionProperties> ask(const VoxelSection& section, const QString& title, QWidget* parent);

private:
    // The value of `field`: the section's own while its text is unchanged.
    std::optional<float> field_value(const QLineEdit* field, float original) const;
    // The fields as typed; nothing while the name cannot be stored or a number does not read.
    std::optional<SectionProperties> typed() const;
    // Refusal, voxel size and the stretched note, after any field changed.
    void fields_changed();

    SectionProperties initial_;
    std::array<std::uint8_t, 3> sizes_;
    QLineEdit* name_;
    std::array<QLineEdit*, 3> min_{};
    std::array<QLineEdit*, 3> max_{};
    QLineEdit* scale_;
    QComboBox* mode_;
    QLabel* voxel_size_;
    QLabel* stretched_note_;
    QLabel* refusal_;
    QDialogButtonBox* buttons_;
};
