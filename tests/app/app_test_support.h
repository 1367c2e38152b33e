// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "app/chva_doc.h"
#include "app/framework/application.h"
#include "app/framework/scripted_prompts.h"
#include "tests/support/vxl_writer.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app_test {

// Points the settings store at a fresh temporary folder for its lifetime, so that no test
// reads or writes the user's own settings.
class TemporarySettings {
public:
    TemporarySettings();
    ~TemporarySettings();
    QString folder() const { return folder_.path(); }
    // The file QSettings("Brannoc", "ZelEdit") writes.
    QString settings_file() const { return folder_.path() + QStringLiteral("/Brannoc/ZelEdit.conf"); }

private:
    QTemporaryDir folder_;
};

std::string read_bytes(const QString& path);
// The inode of the file at `path`: a file replaced by a save gets a new one.
ino_t inode_of(const QString& path);
void write_bytes(const QString& path, const std::string& bytes);

// An HVA of `frames` frames of `sections` sections named s0, s1, ..., each transform distinct.
std::string hva_bytes(int sections, int frames, const std::string& name = "TEST");
// A VXL of `sections` one-voxel sections, changed by `adjust` before it is written.
std::string vxl_bytes(int sections, const std::function<void(test_support::VxlFile&)>& adjust = {});

// Remembers every change a document announces, in order.
class ChangeRecorder : public QObject {
public:
    void listen_to(CHVADoc& document);
    const std::vector<int>& hints() const { return updates; }

    std::vector<int> updates;
};

// Sets the selected and hidden flags through the document's setters.
void set_section_flags(CHVADoc& document, const std::vector<std::uint8_t>& selected,
                       const std::vector<std::uint8_t>& hidden);

DocumentFileType animation_file_type();

// A main window that only counts what the application asks of it.
class FakeFrame : public Frame {
public:
    explicit FakeFrame(Application& app) : app_(app) {}
    void ActivateFrame() override { ++activations; }
    void close_frame() override { closed = app_.save_all_modified(); }

    int activations = 0;
    std::optional<bool> closed; // set when asked to close: whether it did

private:
    Application& app_;
};

// Files beginning with this in a folder are left-over temporary files of a save.
QStringList leftover_temporary_files(const QString& folder);

// The application with its one CHVADoc, scripted prompts and a temporary folder for files.
class Program {
public:
    Program();

    ScriptedPrompts prompts;
    Application app{prompts, animation_file_type(), [](DocumentHost& host) { return std::make_unique<CHVADoc>(host); }};

    CHVADoc& doc() { return static_cast<CHVADoc&>(app.document()); }
    QString path(const QString& name) const { return files_.path() + u'/' + name; }
    // Writes name.hva and name.vxl with the given counts; returns the .hva's path.
    QString write_pair(const QString& name, int animation_sections, int model_sections, int frames = 1);

private:
    QTemporaryDir files_;
};

// A test of the document and application flows: a program with temporary settings and a view
// that records every change. Ends by checking that exactly the scripted questions came.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override { view.listen_to(doc()); }
    void TearDown() override
    {
        EXPECT_FALSE(program.prompts.unscripted()) << "a question came that the test did not expect";
        EXPECT_EQ(program.prompts.unused_answers(), 0u) << "an expected question never came";
    }

    CHVADoc& doc() { return program.doc(); }
    Application& app() { return program.app; }
    ScriptedPrompts& prompts() { return program.prompts; }

    TemporarySettings settings;
    Program program;
    ChangeRecorder view;
};

} // namespace app_test
