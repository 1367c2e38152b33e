// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Section > Properties as changes that Undo takes back exactly, what it refuses, which section it
// shows, and the values its fields read and write.
#include "app/section_properties.h"
#include "app/update_hints.h"
#include "model/section_edit.h"
#include "resources/command_ids.h"
#include "tests/app/app_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

bool same_bits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Every field of the two sections, floats bit for bit.
void expect_same_section(const VoxelSection& a, const VoxelSection& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_TRUE(same_properties(properties_of(a), properties_of(b)));
    EXPECT_TRUE(same_bits(a.scale, b.scale));
    EXPECT_EQ(std::memcmp(&a.transform, &b.transform, sizeof(Matrix34)), 0);
    EXPECT_EQ(a.x_size, b.x_size);
    EXPECT_EQ(a.y_size, b.y_size);
    EXPECT_EQ(a.z_size, b.z_size);
    EXPECT_EQ(a.normals_mode, b.normals_mode);
    EXPECT_TRUE(a.columns == b.columns);
}

class SectionEdit : public app_test::FlowTest {
protected:
    void open()
    {
        ASSERT_EQ(app().open_document_file(program.write_pair(QStringLiteral("tank"), 2, 2)),
                  Application::OpenResult::opened);
        view.updates.clear();
    }
    const VoxelSection& section(std::size_t index) { return doc().model().sections.at(index); }
    CommandState state(int id) { return app().command_state(id); }
};

TEST_F(SectionEdit, EachChangeIsOneUndoableStepThatRestoresTheSectionExactly)
{
    open();
    const VoxelSection original = section(1);
    struct Case {
        const char* undo_text;
        std::function<void(SectionProperties&)> change;
    };
    const Case cases[] = {
        {"&Undo Section Name", [](SectionProperties& p) { p.name = "TURRET"; }},
        {"&Undo Section Bounds", [](SectionProperties& p) { p.max_bounds = {4.0f, 5.0f, 6.0f}; }},
        {"&Undo Section Bounds", [](SectionProperties& p) { p.min_bounds.z = -0.0f; }}, // -0 is not 0 in the file
        {"&Undo Section Scale", [](SectionProperties& p) { p.scale = 0.125f; }},
        {"&Undo Normals Mode", [](SectionProperties& p) { p.normals_mode = red_alert_2_normals; }},
        {"&Undo Section Properties",
         [](SectionProperties& p) {
             p.name = "GUN";
             p.scale = 2.0f;
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.undo_text);
        SectionProperties changed = properties_of(original);
        each.change(changed);
        VoxelSection expected = original;
        apply_properties(changed, expected);

        ASSERT_TRUE(doc().set_section_properties({0, 1}, changed));
        expect_same_section(section(1), expected);
        expect_same_section(section(0), doc().model().sections.at(0));
        EXPECT_TRUE(doc().IsModified());
        EXPECT_TRUE(doc().model_changed());
        EXPECT_EQ(state(ID_EDIT_UNDO).text, QString::fromLatin1(each.undo_text));
        EXPECT_EQ(view.hints(), std::vector<int>{HINT_MODEL});
        EXPECT_TRUE(UpdateHints(HINT_MODEL) & picture_hints) << "the views redraw for it";

        ASSERT_TRUE(app().execute_command(ID_EDIT_UNDO));
        expect_same_section(section(1), original);
        EXPECT_FALSE(doc().IsModified());
        EXPECT_FALSE(doc().model_changed()) << "undone back to the file's model, Save needs no voxel file";

        ASSERT_TRUE(app().execute_command(ID_EDIT_REDO));
        expect_same_section(section(1), expected);
        EXPECT_TRUE(doc().model_changed());

        ASSERT_TRUE(app().execute_command(ID_EDIT_UNDO));
        view.updates.clear();
    }
}

TEST_F(SectionEdit, ValuesTheFileCannotHoldAreRefusedAndChangeNothing)
{
    open();
    const VoxelSection original = section(0);
    const std::function<void(SectionProperties&)> refused[] = {
        [](SectionProperties& p) { p.name = "SEVENTEEN_LETTERS"; },
        [](SectionProperties& p) { p.name.clear(); },
        [](SectionProperties& p) { p.name = std::string("A\0B", 3); },
        [](SectionProperties& p) { p.scale = nan; },
        [](SectionProperties& p) { p.min_bounds.y = infinity; },
        [](SectionProperties& p) { p.max_bounds.x = -infinity; },
        [](SectionProperties& p) { p.max_bounds.y = p.min_bounds.y; }, // empty: check would warn of it
        [](SectionProperties& p) { p.min_bounds.z = p.max_bounds.z + 1.0f; },
        [](SectionProperties& p) { p.scale = 0.0f; },
        [](SectionProperties& p) { p.scale = -0.5f; },
        [](SectionProperties& p) { p.normals_mode = 3; },
        [](SectionProperties& p) { p.normals_mode = 0; },
    };
    for (const auto& change : refused) {
        SectionProperties wanted = properties_of(original);
        change(wanted);
        EXPECT_FALSE(properties_refusal(properties_of(original), wanted).isEmpty());
        EXPECT_FALSE(doc().set_section_properties({0, 0}, wanted));
    }
    EXPECT_TRUE(doc().set_section_properties({0, 0}, properties_of(original))) << "no change is taken as it is";
    EXPECT_FALSE(doc().set_section_properties({0, 2}, properties_of(original))) << "no such section";
    EXPECT_FALSE(doc().set_section_properties({1, 0}, properties_of(original))) << "no such part";
    expect_same_section(section(0), original);
    EXPECT_EQ(doc().undo_stack().count(), 0);
    EXPECT_TRUE(view.hints().empty());
    EXPECT_FALSE(doc().IsModified());
}

TEST_F(SectionEdit, AModeTheFileHoldsStaysWhileOtherFieldsChange)
{
    const QString hva = program.write_pair(QStringLiteral("odd"), 1, 1);
    const auto mode_3 = [](test_support::VxlFile& file) { file.sections[0].normals_mode = 3; };
    app_test::write_bytes(program.path(QStringLiteral("odd.vxl")), app_test::vxl_bytes(1, mode_3));
    ASSERT_EQ(app().open_document_file(hva), Application::OpenResult::opened);
    SectionProperties renamed = properties_of(section(0));
    renamed.name = "HULL";
    EXPECT_TRUE(doc().set_section_properties({0, 0}, renamed));
    EXPECT_EQ(section(0).normals_mode, 3);
}

TEST_F(SectionEdit, PropertiesShowTheCurrentSectionAndTakeWhatTheDialogGives)
{
    open();
    std::vector<std::pair<std::string, QString>> asked; // the section's name and the title
    std::optional<SectionProperties> answer;
    doc().set_section_properties_dialog([&](const VoxelSection& shown, const QString& title) {
        asked.emplace_back(shown.name, title);
        return answer;
    });

    EXPECT_TRUE(state(ID_SECTION_PROPERTIES).enabled);
    ASSERT_TRUE(app().execute_command(ID_SECTION_PROPERTIES)); // nothing selected: the first section; cancelled
    doc().set_selected(1, true);
    answer = properties_of(section(1));
    answer->scale = 3.0f;
    ASSERT_TRUE(app().execute_command(ID_SECTION_PROPERTIES));
    doc().set_selected(1, false); // the section selected last stays the current one
    EXPECT_EQ(doc().current_section(), (SectionRef{0, 1}));
    answer.reset();
    ASSERT_TRUE(app().execute_command(ID_SECTION_PROPERTIES));

    const std::vector<std::pair<std::string, QString>> expected{{"v0", QStringLiteral("Properties of s0")},
                                                                {"v1", QStringLiteral("Properties of s1")},
                                                                {"v1", QStringLiteral("Properties of s1")}};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(section(1).scale, 3.0f);
    EXPECT_EQ(doc().undo_stack().count(), 1);

    prompts().answer(MessageAnswer::no); // not saved
    ASSERT_TRUE(app().execute_command(ID_FILE_NEW));
    EXPECT_FALSE(state(ID_SECTION_PROPERTIES).enabled) << "a document without sections has none to show";
}

TEST(SectionFields, NumbersAreReadAsTypedAndOnlyFiniteFloatsTaken)
{
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"12", 12.0f},        {" -3.5 ", -3.5f},  {"+0.25", 0.25f}, {"1e-3", 1e-3f},
        {"-0", -0.0f},        {"", std::nullopt}, {"1,5", std::nullopt}, {"12px", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"-infinity", std::nullopt},
        {"1e39", std::nullopt}, // beyond a float
    };
    for (const auto& [typed, value] : cases) {
        SCOPED_TRACE(typed);
        const std::optional<float> read = finite_float(QString::fromLatin1(typed));
        ASSERT_EQ(read.has_value(), value.has_value());
        if (value) {
            EXPECT_TRUE(same_bits(*read, *value));
        }
    }
    // Every float shown reads back to itself.
    for (const float value : {1.0f / 12.0f, -0.0f, 0.1f, 3.4028235e38f, 1.4e-45f, -10.5f}) {
        EXPECT_TRUE(same_bits(finite_float(float_text(value)).value_or(nan), value)) << float_text(value).toStdString();
    }
}

TEST(SectionFields, AStretchedSectionIsToldApartFromRounding)
{
    const std::array<std::uint8_t, 3> cells{10, 20, 5};
    EXPECT_FALSE(stretched({1.0f, 1.0f, 1.0f}, cells));
    EXPECT_TRUE(stretched({1.0f, 1.0f, 2.0f}, cells));
    EXPECT_TRUE(stretched({-1.0f, 1.0f, 1.0f}, cells)) << "a mirrored axis is not the others' size";
    // Float bounds that should give equal sizes differ in the last places; an axis without cells
    // has no voxel size.
    VoxelSection rounded;
    rounded.x_size = rounded.y_size = rounded.z_size = 3;
    rounded.min_bounds = {-0.3f, -0.3f, 0.0f};
    rounded.max_bounds = {0.4f, 0.4f, 0.7f};
    const Vector3 voxel = voxel_size(rounded);
    EXPECT_NE(voxel.x, voxel.z);
    EXPECT_FALSE(stretched(voxel, {3, 3, 3}));
    EXPECT_FALSE(stretched({1.0f, 1.0f, 0.0f}, {4, 4, 0}));
}

} // namespace
