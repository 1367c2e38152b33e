// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "ui/section_properties_dialog.h"

#include "app/section_names.h"
#include "model/section_edit.h"
#include "resources/strings.h"

#include <QComboBox>
#include <QFont>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

QString text(std::string_view resource)
{
    return QString::fromUtf8(resource.data(), static_cast<qsizetype>(resource.size()));
}

QLineEdit* number_field(float value, const QString& object_name, QWidget* parent)
{
    auto* field = new QLineEdit(float_text(value), parent);
    field->setObjectName(object_name);
    return field;
}

float axis(const Vector3& v, std::size_t index)
{
    return index == 0 ? v.x : index == 1 ? v.y : v.z;
}

QHBoxLayout* row_of(const std::array<QLineEdit*, 3>& fields)
{
    auto* row = new QHBoxLayout;
    for (QLineEdit* field : fields)
        row->addWidget(field);
    return row;
}

} // namespace

SectionPropertiesDialog::SectionPropertiesDialog(const VoxelSection& section, const QString& title, QWidget* parent)
    : QDialog(parent), initial_(properties_of(section)), sizes_{section.x_size, section.y_size, section.z_size},
      name_(new QLineEdit(section_name_text(section.name), this)),
      scale_(number_field(section.scale, QStringLiteral("scale"), this)), mode_(new QComboBox(this)),
      voxel_size_(new QLabel(this)), stretched_note_(new QLabel(text(resources::properties_stretched_note), this)),
      refusal_(new QLabel(this)), buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(title);
    name_->setObjectName(QStringLiteral("name"));
    const char* const axes[] = {"x", "y", "z"};
    for (std::size_t i = 0; i < 3; ++i) {
        min_[i] = number_field(axis(section.min_bounds, i), QStringLiteral("min_") + QLatin1String(axes[i]), this);
        max_[i] = number_field(axis(section.max_bounds, i), QStringLiteral("max_") + QLatin1String(axes[i]), this);
    }
    mode_->setObjectName(QStringLiteral("normals_mode"));
    mode_->addItem(text(resources::properties_mode_ts), tiberian_sun_normals);
    mode_->addItem(text(resources::properties_mode_ra2), red_alert_2_normals);
    int mode_row = mode_->findData(section.normals_mode);
    if (mode_row < 0) {
        // Kept as the file has it until the user picks a table.
        mode_->addItem(text(resources::properties_mode_other_format).arg(section.normals_mode), section.normals_mode);
        mode_row = mode_->count() - 1;
    }
    mode_->setCurrentIndex(mode_row);
    voxel_size_->setObjectName(QStringLiteral("voxel_size"));
    stretched_note_->setObjectName(QStringLiteral("stretched_note"));
    stretched_note_->setWordWrap(true);
    refusal_->setObjectName(QStringLiteral("refusal"));
    refusal_->setWordWrap(true);
    auto* mode_note = new QLabel(text(resources::properties_mode_note), this);
    mode_note->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(text(resources::properties_name_label), name_);
    const QString size = QStringLiteral("%1 \u00d7 %2 \u00d7 %3").arg(sizes_[0]).arg(sizes_[1]).arg(sizes_[2]);
    form->addRow(text(resources::properties_size_label), new QLabel(size, this));
    // A row of three fields has no buddy of its own: the access key goes to its x.
    auto* min_label = new QLabel(text(resources::properties_min_label), this);
    min_label->setBuddy(min_[0]);
    auto* max_label = new QLabel(text(resources::properties_max_label), this);
    max_label->setBuddy(max_[0]);
    form->addRow(min_label, row_of(min_));
    form->addRow(max_label, row_of(max_));
    form->addRow(text(resources::properties_voxel_label), voxel_size_);
    form->addRow(stretched_note_);
    form->addRow(text(resources::properties_scale_label), scale_);
    form->addRow(text(resources::properties_mode_label), mode_);
    form->addRow(mode_note);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(refusal_);
    layout->addWidget(buttons_);

    for (QLineEdit* field : {name_, scale_, min_[0], min_[1], min_[2], max_[0], max_[1], max_[2]})
        connect(field, &QLineEdit::textChanged, this, &SectionPropertiesDialog::fields_changed);
    connect(mode_, &QComboBox::currentIndexChanged, this, &SectionPropertiesDialog::fields_changed);
    fields_changed();
}

std::optional<float> SectionPropertiesDialog::field_value(const QLineEdit* field, float original) const
{
    // Unchanged text stands for the value read, even one (NaN) that no text gives back.
    if (field->text() == float_text(original))
        return original;
    return finite_float(field->text());
}

std::optional<SectionProperties> SectionPropertiesDialog::properties() const
{
    std::optional<SectionProperties> chosen = typed();
    if (chosen && !properties_refusal(initial_, *chosen).isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<SectionProperties> SectionPropertiesDialog::typed() const
{
    SectionProperties chosen = initial_;
    if (name_->text() != section_name_text(initial_.name)) {
        const std::optional<std::string> bytes = section_name_bytes(name_->text());
        if (!bytes)
            return std::nullopt;
        chosen.name = *bytes;
    }
    std::array<float, 3> low{};
    std::array<float, 3> high{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::optional<float> min_value = field_value(min_[i], axis(initial_.min_bounds, i));
        const std::optional<float> max_value = field_value(max_[i], axis(initial_.max_bounds, i));
        if (!min_value || !max_value)
            return std::nullopt;
        low[i] = *min_value;
        high[i] = *max_value;
    }
    const std::optional<float> scale = field_value(scale_, initial_.scale);
    if (!scale)
        return std::nullopt;
    chosen.min_bounds = {low[0], low[1], low[2]};
    chosen.max_bounds = {high[0], high[1], high[2]};
    chosen.scale = *scale;
    chosen.normals_mode = static_cast<std::uint8_t>(mode_->currentData().toUInt());
    return chosen;
}

QString SectionPropertiesDialog::refusal() const
{
    return refusal_->text();
}

void SectionPropertiesDialog::fields_changed()
{
    QString reason;
    const std::optional<SectionProperties> chosen = typed();
    if (name_->text() != section_name_text(initial_.name))
        reason = refusal_text(new_name_refusal(name_->text()));
    if (reason.isEmpty())
        reason = chosen ? properties_refusal(initial_, *chosen) : text(resources::properties_not_a_number_message);
    refusal_->setText(reason);
    refusal_->setVisible(!reason.isEmpty());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(reason.isEmpty());

    // The voxel size follows the bounds as they are typed; an axis whose fields are not yet
    // numbers, or that has no cells, shows none.
    VoxelSection typed_bounds;
    typed_bounds.x_size = sizes_[0];
    typed_bounds.y_size = sizes_[1];
    typed_bounds.z_size = sizes_[2];
    std::array<float, 6> corners{};
    for (std::size_t i = 0; i < 3; ++i) {
        corners[i] = finite_float(min_[i]->text()).value_or(std::numeric_limits<float>::quiet_NaN());
        corners[i + 3] = finite_float(max_[i]->text()).value_or(std::numeric_limits<float>::quiet_NaN());
    }
    typed_bounds.min_bounds = {corners[0], corners[1], corners[2]};
    typed_bounds.max_bounds = {corners[3], corners[4], corners[5]};
    const Vector3 voxel = voxel_size(typed_bounds);
    const std::array<float, 3> lengths{voxel.x, voxel.y, voxel.z};
    QStringList shown;
    for (std::size_t i = 0; i < 3; ++i) {
        shown.append(sizes_[i] != 0 && std::isfinite(lengths[i]) ? QString::number(lengths[i], 'g', 6)
                                                                 : text(resources::properties_no_size));
    }
    const bool is_stretched = stretched(voxel, sizes_);
    voxel_size_->setText(shown.join(QStringLiteral(" \u00d7 ")));
    QFont font = voxel_size_->font();
    font.setBold(is_stretched);
    voxel_size_->setFont(font);
    stretched_note_->setVisible(is_stretched);
}

std::optional<SectionProperties> SectionPropertiesDialog::ask(const VoxelSection& section, const QString& title,
                                                              QWidget* parent)
{
    SectionPropertiesDialog dialog(section, title, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.properties();
}
