// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Saving replaces a file completely or not at all, and section names must fit their field.
#include "model/safe_save.h"
#include "model/section_name_rule.h"
#include "model/system_reason.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "model/vxl_writer.h"

#include "tests/support/test_folder.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Every test runs with both ways of making the new file: unnamed until complete (O_TMPFILE),
// and the named file of a file system that cannot do that.
struct Method {
    const char* name;
    bool unnamed;
};
constexpr Method methods[] = {{"unnamed", true}, {"named", false}};

class SafeSave : public ::testing::Test {
protected:
    // Runs `test` once per method, each in a fresh folder of its own.
    void for_each_method(const std::function<void(const SaveHooks&)>& test)
    {
        for (const Method& method : methods) {
            SCOPED_TRACE(method.name);
            dir_ = folder_.path() / method.name;
            fs::create_directory(dir_);
            SaveHooks hooks;
            hooks.unnamed_temporary = method.unnamed;
            test(hooks);
        }
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static mode_t mode_of(const std::string& path)
    {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }
    // Every name in the folder, hidden ones too: no temporary file of a save may be left behind.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::TestFolder folder_{"zeledit-safe-save"};
    fs::path dir_ = folder_.path();
};

TEST_F(SafeSave, ANewFileGetsTheBytesAndTheUsualPermissions)
{
    for_each_method([&](const SaveHooks& hooks) {
        const mode_t mask = ::umask(022);
        const SaveResult result = save_file_safely(path("new.hva"), std::string("ab\0cd", 5), hooks);
        ::umask(mask);

        EXPECT_TRUE(result.ok());
        EXPECT_EQ(test_support::file_contents(path("new.hva")), std::string("ab\0cd", 5));
        EXPECT_EQ(mode_of(path("new.hva")), 0644u);
        EXPECT_EQ(files(), std::vector<std::string>{"new.hva"});
    });
}

// Every permission bit, execute bits too, and none cut by a umask that would cut a new file's.
TEST_F(SafeSave, AnOldFileIsReplacedWholeAndKeepsItsPermissions)
{
    for (const mode_t mode : {0640u, 0751u, 0777u}) {
        SCOPED_TRACE(::testing::Message() << "mode " << std::oct << mode);
        for_each_method([&](const SaveHooks& hooks) {
            write(path("old.hva"), "a much longer old content than the new one");
            ::chmod(path("old.hva").c_str(), mode);

            const mode_t mask = ::umask(077);
            const SaveResult result = save_file_safely(path("old.hva"), "new", hooks);
            ::umask(mask);

            EXPECT_TRUE(result.ok());
            EXPECT_EQ(test_support::file_contents(path("old.hva")), "new");
            EXPECT_EQ(mode_of(path("old.hva")), mode);
            EXPECT_EQ(files(), std::vector<std::string>{"old.hva"});
        });
    }
}

TEST_F(SafeSave, ALinkStaysALinkAndTheFileItNamesIsReplaced)
{
    for_each_method([&](const SaveHooks& hooks) {
        fs::create_directory(dir_ / "real");
        write(path("real/unit.hva"), "old");
        fs::create_symlink(dir_ / "real" / "unit.hva", dir_ / "link.hva");

        EXPECT_TRUE(save_file_safely(path("link.hva"), "new", hooks).ok());

        EXPECT_TRUE(fs::is_symlink(dir_ / "link.hva"));
        EXPECT_EQ(test_support::file_contents(path("real/unit.hva")), "new");
        EXPECT_EQ(files(), (std::vector<std::string>{"link.hva", "real"}));
    });
}

// The longest name a file may have is 255 bytes; any temporary name made by adding to it would not fit.
TEST_F(SafeSave, ANameOfTwoHundredAndFiftyOneBytesIsSaved)
{
    for_each_method([&](const SaveHooks& hooks) {
        const std::string name = std::string(247, 'n') + ".png";
        ASSERT_EQ(name.size(), 251u);

        const SaveResult created = save_file_safely(path(name), "first", hooks);
        EXPECT_TRUE(created.ok()) << created.error;
        const SaveResult replaced = save_file_safely(path(name), "second", hooks);
        EXPECT_TRUE(replaced.ok()) << replaced.error;

        EXPECT_EQ(test_support::file_contents(path(name)), "second");
        EXPECT_EQ(files(), std::vector<std::string>{name});
    });
}

// Someone who may write in the folder plants symbolic links at the temporary names the save
// will try; the save must neither write through them nor give up.
TEST_F(SafeSave, LinksPlantedAtTheTemporaryNamesAreNeverFollowed)
{
    for_each_method([&](const SaveHooks& method) {
        const std::string victim = path("victim");
        write(victim, "must stay");
        write(path("old.hva"), "old");
        std::deque<std::string> names{"planted1", "planted2", "planted1", "planted2"};
        for (const std::string planted : {"planted1", "planted2"}) {
            fs::create_symlink(victim, dir_ / (".zeledit-save-" + planted));
            fs::create_symlink(dir_ / "nowhere", dir_ / (".zeledit-save-dangling-" + planted));
            names.push_back("dangling-" + planted);
        }
        names.insert(names.end(), {"fresh1", "fresh2", "fresh3", "fresh4"});
        SaveHooks hooks = method;
        hooks.random_name = [&names] {
            std::string next = names.front();
            names.pop_front();
            return next;
        };
        const std::vector<std::string> before = files();

        EXPECT_TRUE(save_file_safely(path("new.hva"), "new file", hooks).ok());
        EXPECT_TRUE(save_file_safely(path("old.hva"), "replaced", hooks).ok());

        EXPECT_EQ(test_support::file_contents(victim), "must stay");
        EXPECT_EQ(test_support::file_contents(path("new.hva")), "new file");
        EXPECT_EQ(test_support::file_contents(path("old.hva")), "replaced");
        std::vector<std::string> expected = before;
        expected.push_back("new.hva");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files(), expected) << "only the planted links and the saved files";
        EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    });
}

// A link in a sticky folder that anyone may write, as /tmp, is followed as the kernel follows
// one for an open (fs.protected_symlinks): only when it belongs to this user or to the folder's
// owner. Anyone else's link there could send the save to a file of their choosing.
TEST_F(SafeSave, ALinkInAStickyFolderForAllIsFollowedOnlyAsTheKernelWould)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "links owned by other users can only be made by root";
    constexpr uid_t folder_owner = 4242;
    constexpr uid_t someone_else = 4343;
    const uid_t me = ::geteuid();
    struct Case {
        const char* what;
        mode_t folder_mode;
        uid_t link_owner;
        bool followed;
        bool dangling = false;
        bool through_my_link = false; // reached through a link of this user's in a plain folder
    };
    const Case cases[] = {
        {"someone else's link, sticky and world-writable", 01777, someone_else, false},
        {"someone else's link that leads nowhere", 01777, someone_else, false, true},
        {"someone else's link reached through one of mine", 01777, someone_else, false, false, true},
        {"the folder owner's link", 01777, folder_owner, true},
        {"my own link", 01777, me, true},
        {"someone else's link, not sticky", 0777, someone_else, true},
        {"someone else's link, sticky but not world-writable", 01775, someone_else, true},
    };
    for_each_method([&](const SaveHooks& hooks) {
        int number = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const fs::path shared = dir_ / ("shared-" + std::to_string(++number));
            fs::create_directory(shared);
            ASSERT_EQ(::chown(shared.c_str(), folder_owner, folder_owner), 0);
            ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
            const fs::path real = dir_ / ("real-" + std::to_string(number) + ".png");
            write(real.string(), "old");
            const fs::path link = shared / "out.png";
            fs::create_symlink(c.dangling ? dir_ / "nowhere.png" : real, link);
            ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
            fs::path target = link;
            if (c.through_my_link) {
                target = dir_ / ("mine-" + std::to_string(number) + ".png");
                fs::create_symlink(link, target);
            }

            const SaveResult result = save_file_safely(target.string(), "new", hooks);

            EXPECT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(test_support::file_contents(real.string()), c.followed ? "new" : "old");
            if (c.followed) {
                EXPECT_TRUE(result.ok()) << system_reason(result.error);
            } else {
                EXPECT_EQ(result.stage, SaveResult::Stage::create);
                EXPECT_EQ(result.error, EACCES);
                EXPECT_FALSE(fs::exists(dir_ / "nowhere.png"));
                EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1)
                    << "nothing beside the link";
            }
        }
    });
}

TEST_F(SafeSave, AReadOnlyFileIsRefusedAndStaysAsItWas)
{
    for_each_method([&](const SaveHooks& hooks) {
        write(path("locked.hva"), "locked");
        ::chmod(path("locked.hva").c_str(), 0444);
        fs::create_symlink(dir_ / "locked.hva", dir_ / "link.hva");
        const std::vector<std::string> before = files();

        for (const std::string& target : {path("locked.hva"), path("link.hva")}) {
            SCOPED_TRACE(target);
            const SaveResult result = save_file_safely(target, "new", hooks);
            EXPECT_EQ(result.stage, SaveResult::Stage::create);
            EXPECT_EQ(result.error, EACCES);
        }
        EXPECT_EQ(test_support::file_contents(path("locked.hva")), "locked");
        EXPECT_EQ(mode_of(path("locked.hva")), 0444u);
        EXPECT_EQ(files(), before);
    });
}

TEST_F(SafeSave, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
    for_each_method([&](const SaveHooks& method) {
        write(path("old.hva"), "old contents");
        fs::create_directory(dir_ / "folder.hva");
        ::mkfifo(path("pipe.hva").c_str(), 0600);
        const std::vector<std::string> before = files();

        struct Case {
            const char* what;
            std::string target;
            SaveResult::Stage stage;
            int error;
            rlim_t size_limit;      // 0: none
            bool failing_write;     // the file system takes 10 bytes, then reports a full disk
        };
        const Case cases[] = {
            {"missing folder", path("missing/new.hva"), SaveResult::Stage::create, ENOENT, 0, false},
            {"a folder in the file's place", path("folder.hva"), SaveResult::Stage::create, EISDIR, 0, false},
            {"a pipe in the file's place", path("pipe.hva"), SaveResult::Stage::create, not_a_regular_file, 0, false},
            {"no path", "", SaveResult::Stage::create, ENOENT, 0, false},
            {"file size limit part way", path("old.hva"), SaveResult::Stage::write, EFBIG, 100, false},
            {"disk full part way", path("old.hva"), SaveResult::Stage::write, ENOSPC, 0, true},
            {"disk full part way, new file", path("new.hva"), SaveResult::Stage::write, ENOSPC, 0, true},
        };
        const std::string bytes(1000, 'x');
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SaveHooks hooks = method;
            std::size_t taken = 0;
            if (c.failing_write) {
                hooks.write = [&taken](int fd, const char* data, std::size_t size) -> ssize_t {
                    if (taken >= 10) {
                        errno = ENOSPC;
                        return -1;
                    }
                    const ssize_t written = ::write(fd, data, std::min<std::size_t>(size, 10 - taken));
                    taken += static_cast<std::size_t>(written);
                    return written;
                };
            }
            SaveResult result;
            {
                std::optional<test_support::FileSizeLimit> limit;
                if (c.size_limit != 0)
                    limit.emplace(c.size_limit);
                result = save_file_safely(c.target, bytes, hooks);
            }
            EXPECT_EQ(result.stage, c.stage);
            EXPECT_EQ(result.error, c.error);
            EXPECT_EQ(test_support::file_contents(path("old.hva")), "old contents");
            EXPECT_EQ(files(), before);
        }
        EXPECT_TRUE(fs::is_directory(dir_ / "folder.hva"));
        EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.hva"));
    });
}

// A writer killed half way through leaves nothing: its file had no name yet.
TEST_F(SafeSave, AKilledWriterLeavesNoFileBehind)
{
    const int probe = ::open(folder_.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0)
        GTEST_SKIP() << "this file system has no unnamed files; the named ones a kill leaves are expected there";
    ::close(probe);
    write(folder_.file("old.hva"), "old contents");
    for (const std::string& target : {folder_.file("new.hva"), folder_.file("old.hva")}) {
        SCOPED_TRACE(target);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes half of the bytes, tells the test so and waits to be killed.
            SaveHooks hooks;
            hooks.write = [&ready](int fd, const char* data, std::size_t size) -> ssize_t {
                const ssize_t written = ::write(fd, data, size / 2);
                if (written <= 0 || ::write(ready[1], "w", 1) != 1)
                    ::_exit(2);
                for (;;)
                    ::pause();
            };
            save_file_safely(target, std::string(1 << 20, 'x'), hooks);
            ::_exit(3);
        }
        ::close(ready[1]);
        char signal = 0;
        const bool writing = ::read(ready[0], &signal, 1) == 1;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);

        ASSERT_TRUE(writing) << "the child never began to write";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(files(), std::vector<std::string>{"old.hva"});
        EXPECT_EQ(test_support::file_contents(folder_.file("old.hva")), "old contents");
    }
}

TEST_F(SafeSave, AnAnimationIsSavedInTheHvaLayout)
{
    VoxelAnimation animation;
    EXPECT_TRUE(save_animation_file(path("empty.hva"), animation).ok());
    EXPECT_EQ(test_support::file_contents(path("empty.hva")), std::string("C:\\QZ\\ZELEDITOR\0\0\0\0\0\0\0\0\0\0", 24));
}

TEST_F(SafeSave, FilesSavedTogetherAreAllReplaced)
{
    for_each_method([&](const SaveHooks& hooks) {
        write(path("old.hva"), "old hva");
        write(path("real.vxl"), "old vxl");
        fs::create_symlink("real.vxl", dir_ / "link.vxl");
        const FileToSave saved[] = {{path("old.hva"), "new hva"}, {path("link.vxl"), "new vxl"}, {path("new.vxl"), "new"}};
        const SaveTogetherResult result = save_files_together(saved, hooks);
        EXPECT_TRUE(result.ok());
        EXPECT_EQ(test_support::file_contents(path("old.hva")), "new hva");
        EXPECT_EQ(test_support::file_contents(path("real.vxl")), "new vxl");
        EXPECT_TRUE(fs::is_symlink(dir_ / "link.vxl"));
        EXPECT_EQ(test_support::file_contents(path("new.vxl")), "new");
        EXPECT_EQ(files(), (std::vector<std::string>{"link.vxl", "new.vxl", "old.hva", "real.vxl"}));
    });
}

// A failure at any step of any file leaves every file as it was: old contents, no new file, no
// temporary or kept file beside them.
TEST_F(SafeSave, FilesSavedTogetherAllStayAsTheyWereAfterAFailureAtAnyStep)
{
    for_each_method([&](const SaveHooks& method) {
        write(path("tank.hva"), "old hva");
        write(path("tank.vxl"), "old vxl");
        fs::create_directory(dir_ / "folder.vxl");
        const std::vector<std::string> before = files();
        enum class Step { create, write, place };
        struct Case {
            const char* what;
            std::vector<std::string> names; // the files saved, in order
            std::size_t failing;            // which of them fails
            Step step;
            int error;
        };
        const Case cases[] = {
            {"the first file cannot be made", {"missing/tank.hva", "tank.vxl"}, 0, Step::create, ENOENT},
            {"the second file cannot be made", {"tank.hva", "folder.vxl"}, 1, Step::create, EISDIR},
            {"writing the first fails", {"tank.hva", "tank.vxl"}, 0, Step::write, ENOSPC},
            {"writing the second fails", {"tank.hva", "tank.vxl"}, 1, Step::write, ENOSPC},
            {"placing the first fails", {"tank.hva", "tank.vxl"}, 0, Step::place, EIO},
            {"placing the second fails", {"tank.hva", "tank.vxl"}, 1, Step::place, EIO},
            {"placing the third fails after a new file", {"tank.hva", "new.vxl", "tank.vxl"}, 2, Step::place, EIO},
            {"one file twice", {"tank.hva", "tank.vxl", "./tank.hva"}, 2, Step::create, EINVAL},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            std::vector<std::string> contents;
            std::vector<FileToSave> saved;
            for (std::size_t i = 0; i < c.names.size(); ++i)
                contents.push_back("new contents of file " + std::to_string(i));
            for (std::size_t i = 0; i < c.names.size(); ++i)
                saved.push_back({c.names[i].starts_with("./") ? (dir_ / c.names[i]).string() : path(c.names[i]),
                                 contents[i]});
            SaveHooks hooks = method;
            const std::string& failing = contents[c.failing];
            if (c.step == Step::write)
                hooks.write = [&failing](int fd, const char* data, std::size_t size) -> ssize_t {
                    if (std::string_view(data, size) == failing) {
                        errno = ENOSPC;
                        return -1;
                    }
                    return ::write(fd, data, size);
                };
            std::vector<std::string> placed;
            const std::string failing_target = path(c.names[c.failing]);
            if (c.step == Step::place)
                hooks.before_placing = [&](const std::string& target) {
                    placed.push_back(target);
                    return target == failing_target ? EIO : 0;
                };
            const SaveTogetherResult result = save_files_together(saved, hooks);
            EXPECT_FALSE(result.ok());
            EXPECT_EQ(result.failed_file, c.failing);
            EXPECT_EQ(result.result.stage, c.step == Step::create ? SaveResult::Stage::create : SaveResult::Stage::write);
            EXPECT_EQ(result.result.error, c.error);
            EXPECT_TRUE(result.not_put_back.empty());
            if (c.step == Step::place) {
                EXPECT_EQ(placed.size(), c.failing + 1); // the files before it had taken their places
            }
            EXPECT_EQ(test_support::file_contents(path("tank.hva")), "old hva");
            EXPECT_EQ(test_support::file_contents(path("tank.vxl")), "old vxl");
            EXPECT_EQ(files(), before);
        }
    });
}

TEST_F(SafeSave, AVoxelModelIsSavedAsTheWriterLaysItOut)
{
    VoxelModel model;
    model.sections.resize(1);
    model.sections[0].name = "body";
    EXPECT_TRUE(save_voxel_model_file(path("body.vxl"), model).ok());
    const std::vector<std::uint8_t> bytes = vxl_file_bytes(model);
    EXPECT_EQ(test_support::file_contents(path("body.vxl")), std::string(bytes.begin(), bytes.end()));
    model.sections[0].name = "a name of seventeen";
    EXPECT_THROW(save_voxel_model_file(path("body.vxl"), model), std::invalid_argument);
}

TEST(SectionNameRule, ANameMustFitSixteenBytesWithoutNul)
{
    const struct {
        std::string name;
        SectionNameProblem problem;
    } cases[] = {
        {"", SectionNameProblem::none},
        {"turret", SectionNameProblem::none},
        {"sixteen_bytes_ok", SectionNameProblem::none},
        {"\xe9t\xe9", SectionNameProblem::none},
        {"seventeen_bytes_x", SectionNameProblem::too_long},
        {std::string("a\0b", 3), SectionNameProblem::contains_nul},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check_section_name(c.name), c.problem) << c.name;
    EXPECT_TRUE(describe(SectionNameProblem::none).empty());
    EXPECT_NE(describe(SectionNameProblem::too_long).find("16"), std::string_view::npos);
}

} // namespace
