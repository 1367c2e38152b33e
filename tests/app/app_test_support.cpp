// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "tests/app/app_test_support.h"

#include "resources/strings.h"
#include "tests/support/hva_builder.h"
#include "tests/support/vxl_writer.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace app_test {
namespace {

void redirect_settings(const QString& folder)
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

// The settings folder of tests that set none of their own.
QString& fallback_settings_folder()
{
    static QString folder;
    return folder;
}

// Before any test runs, the settings store is moved away from the user's own, in case a test
// forgets its TemporarySettings.
class SettingsGuard : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        fallback_settings_folder() = folder_.path();
        redirect_settings(folder_.path());
    }

private:
    QTemporaryDir folder_;
};

[[maybe_unused]] ::testing::Environment* const settings_guard = ::testing::AddGlobalTestEnvironment(new SettingsGuard);

} // namespace

TemporarySettings::TemporarySettings()
{
    redirect_settings(folder_.path());
}

TemporarySettings::~TemporarySettings()
{
    redirect_settings(fallback_settings_folder());
}

ino_t inode_of(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_ino;
}

std::string read_bytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const QString& path, const std::string& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path.toStdString();
}

std::string hva_bytes(int sections, int frames, const std::string& name)
{
    test_support::HvaFile file;
    file.name = name;
    for (int s = 0; s < sections; ++s)
        file.section_names.push_back("s" + std::to_string(s));
    for (int f = 0; f < frames; ++f)
        for (int s = 0; s < sections; ++s)
            file.transforms.push_back(test_support::translation(float(f), float(s), 1.0f));
    file.frame_count = static_cast<std::uint32_t>(frames);
    return file.bytes();
}

std::string vxl_bytes(int sections, const std::function<void(test_support::VxlFile&)>& adjust)
{
    test_support::VxlFile file;
    file.palette = test_support::ramp_palette(7);
    for (int s = 0; s < sections; ++s) {
        test_support::VxlSection section = test_support::VxlSection::sized("v" + std::to_string(s), 1, 1, 1);
        section.set_column(0, 0, {{0, {{5, 0}}}});
        file.sections.push_back(section);
    }
    if (adjust)
        adjust(file);
    return file.bytes();
}

QStringList leftover_temporary_files(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".zeledit-save-*")}, QDir::Files | QDir::Hidden);
}

void ChangeRecorder::listen_to(CHVADoc& document)
{
    connect(&document, &CHVADoc::changed, this, [this](UpdateHints hints) { updates.push_back(hints.toInt()); });
}

void set_section_flags(CHVADoc& document, const std::vector<std::uint8_t>& selected,
                       const std::vector<std::uint8_t>& hidden)
{
    document.set_selection(selected);
    for (std::size_t i = 0; i < hidden.size(); ++i)
        document.set_hidden(i, hidden[i] != 0);
}

DocumentFileType animation_file_type()
{
    return CHVADoc::file_type();
}

Program::Program()
{
    EXPECT_TRUE(files_.isValid());
}

QString Program::write_pair(const QString& name, int animation_sections, int model_sections, int frames)
{
    const QString hva = path(name + QStringLiteral(".hva"));
    write_bytes(hva, hva_bytes(animation_sections, frames));
    write_bytes(path(name + QStringLiteral(".vxl")), vxl_bytes(model_sections));
    return hva;
}

} // namespace app_test
