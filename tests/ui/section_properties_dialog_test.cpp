// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// The Section Properties dialog: what it gives back for fields left alone and for fields typed,
// what keeps OK disabled, and the voxel size it shows.
#include "app/section_properties.h"
#include "tests/ui/window_test_support.h"
#include "ui/section_properties_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

VoxelSection sample_section()
{
    VoxelSection section;
    section.name = "HULL";
    section.x_size = 10;
    section.y_size = 20;
    section.z_size = 5;
    section.min_bounds = {-5.0f, -10.0f, -0.0f};
    section.max_bounds = {5.0f, 10.0f, 5.0f};
    section.scale = 1.0f / 12.0f;
    section.normals_mode = 4;
    return section;
}

class PropertiesDialog : public ::testing::Test {
protected:
    void SetUp() override { ui_test::application(); }

    QLineEdit* field(const char* name) { return dialog.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    void type(const char* name, const QString& text) { field(name)->setText(text); }
    bool ok_enabled() { return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled(); }
    QLabel* label(const char* name) { return dialog.findChild<QLabel*>(QString::fromLatin1(name)); }

    VoxelSection section = sample_section();
    SectionPropertiesDialog dialog{section, QStringLiteral("Properties of hull")};
};

TEST_F(PropertiesDialog, FieldsLeftAloneGiveTheSectionBackBitForBit)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Properties of hull"));
    EXPECT_TRUE(ok_enabled());
    const std::optional<SectionProperties> given = dialog.properties();
    ASSERT_TRUE(given);
    EXPECT_TRUE(same_properties(*given, properties_of(section)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(given->min_bounds.z), std::bit_cast<std::uint32_t>(-0.0f));
    EXPECT_EQ(label("voxel_size")->text(), QStringLiteral("1 \u00d7 1 \u00d7 1"));
    EXPECT_TRUE(label("stretched_note")->isHidden());
}

TEST_F(PropertiesDialog, TypedValuesComeBackAndTheStretchShows)
{
    type("name", QStringLiteral("TURRET"));
    type("max_z", QStringLiteral("10"));
    type("scale", QStringLiteral(" 0.25 "));
    auto* mode = dialog.findChild<QComboBox*>(QStringLiteral("normals_mode"));
    mode->setCurrentIndex(mode->findData(2));

    EXPECT_EQ(label("voxel_size")->text(), QStringLiteral("1 \u00d7 1 \u00d7 2"));
    EXPECT_FALSE(label("stretched_note")->isHidden());
    EXPECT_TRUE(label("voxel_size")->font().bold());
    const std::optional<SectionProperties> given = dialog.properties();
    ASSERT_TRUE(given);
    EXPECT_EQ(given->name, "TURRET");
    EXPECT_EQ(given->max_bounds.z, 10.0f);
    EXPECT_EQ(given->max_bounds.y, 10.0f);
    EXPECT_EQ(given->scale, 0.25f);
    EXPECT_EQ(given->normals_mode, 2);

    // The dialog's picture for the README, when asked for: ZELEDIT_SCREENSHOT_DIR names the folder.
    if (const char* folder = std::getenv("ZELEDIT_SCREENSHOT_DIR")) {
        dialog.show();
        QCoreApplication::processEvents();
        const QString file = QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("section-properties.png"));
        EXPECT_TRUE(dialog.grab().save(file));
    }
}

TEST_F(PropertiesDialog, WhatTheFileCannotHoldKeepsOkDisabledWithTheReason)
{
    const std::pair<const char*, QString> refused[] = {
        {"name", QStringLiteral("SEVENTEEN_LETTERS")}, {"name", QString()},
        {"name", QStringLiteral("T\u0141")}, // no Latin-1 byte
        {"scale", QStringLiteral("nan")},   {"min_x", QStringLiteral("inf")},
        {"max_y", QStringLiteral("1e40")},  {"scale", QStringLiteral("twelve")},
        {"scale", QStringLiteral("0")},     {"max_z", QStringLiteral("-1")}, // min above max
    };
    for (const auto& [name, typed] : refused) {
        SCOPED_TRACE(name);
        const QString before = field(name)->text();
        type(name, typed);
        EXPECT_FALSE(ok_enabled());
        EXPECT_FALSE(dialog.refusal().isEmpty());
        EXPECT_FALSE(dialog.properties());
        type(name, before);
        EXPECT_TRUE(ok_enabled());
        EXPECT_TRUE(dialog.refusal().isEmpty());
    }
}

TEST(PropertiesDialogOfAFile, WhatTheFileHoldsStaysUntilItIsChanged)
{
    ui_test::application();
    VoxelSection section = sample_section();
    section.scale = std::numeric_limits<float>::quiet_NaN();
    section.max_bounds.x = section.min_bounds.x; // empty, as some files have it
    section.normals_mode = 3;
    SectionPropertiesDialog dialog(section, QStringLiteral("Properties"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("name"));
    name->setText(QStringLiteral("GUN"));
    const std::optional<SectionProperties> renamed = dialog.properties();
    ASSERT_TRUE(renamed) << dialog.refusal().toStdString();
    EXPECT_TRUE(std::isnan(renamed->scale));
    EXPECT_EQ(renamed->max_bounds.x, section.min_bounds.x);
    EXPECT_EQ(renamed->normals_mode, 3) << "a mode without a table stays until one is picked";
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("voxel_size"))->text(), QStringLiteral("0 \u00d7 1 \u00d7 1"));
    // Once touched, the bounds are judged as a whole: still empty on x, they are refused.
    dialog.findChild<QLineEdit*>(QStringLiteral("max_y"))->setText(QStringLiteral("12"));
    EXPECT_FALSE(dialog.properties());
    EXPECT_TRUE(dialog.refusal().contains(QStringLiteral("x axis"))) << dialog.refusal().toStdString();
}

} // namespace
