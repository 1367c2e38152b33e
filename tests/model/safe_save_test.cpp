// Saving replaces a file completely or not at all, and section names must fit their field.
#include "model/safe_save.h"
#include "model/section_name_rule.h"
#include "model/voxel_animation.h"

#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class SafeSave : public ::testing::Test {
protected:

    std::string path(const std::string& name) const { return folder_.file(name); }

    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Only the files a test made itself: no temporary file of a save is left behind.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::TestFolder folder_{"zeledit-safe-save"};
};

TEST_F(SafeSave, ANewFileGetsTheBytesAndTheUsualPermissions)
{
    const mode_t mask = ::umask(022);
    const SaveResult result = save_file_safely(path("new.hva"), std::string("ab\0cd", 5));
    ::umask(mask);

    EXPECT_TRUE(result.ok());
    EXPECT_EQ(test_support::file_contents(path("new.hva")), std::string("ab\0cd", 5));
    struct stat status {};
    ASSERT_EQ(::stat(path("new.hva").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    EXPECT_EQ(files(), std::vector<std::string>{"new.hva"});
}

TEST_F(SafeSave, AnOldFileIsReplacedWholeAndKeepsItsPermissions)
{
    write(path("old.hva"), "a much longer old content than the new one");
    ::chmod(path("old.hva").c_str(), 0640);

    EXPECT_TRUE(save_file_safely(path("old.hva"), "new").ok());

    EXPECT_EQ(test_support::file_contents(path("old.hva")), "new");
    struct stat status {};
    ASSERT_EQ(::stat(path("old.hva").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(files(), std::vector<std::string>{"old.hva"});
}

TEST_F(SafeSave, ALinkStaysALinkAndTheFileItNamesIsReplaced)
{
    fs::create_directory(folder_.path() / "real");
    write(path("real/unit.hva"), "old");
    fs::create_symlink(folder_.path() / "real" / "unit.hva", folder_.path() / "link.hva");

    EXPECT_TRUE(save_file_safely(path("link.hva"), "new").ok());

    EXPECT_TRUE(fs::is_symlink(folder_.path() / "link.hva"));
    EXPECT_EQ(test_support::file_contents(path("real/unit.hva")), "new");
}

// Lowers the largest file this process may write, so that writing fails part way as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(SafeSave, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
    write(path("old.hva"), "old contents");
    fs::create_directory(folder_.path() / "folder.hva");
    ::mkfifo(path("pipe.hva").c_str(), 0600);
    const std::vector<std::string> before = files();

    struct Case {
        const char* what;
        std::string target;
        SaveResult::Stage stage;
        int error;
        rlim_t size_limit; // 0: none
    };
    const Case cases[] = {
        {"missing folder", path("missing/new.hva"), SaveResult::Stage::create, ENOENT, 0},
        {"a folder in the file's place", path("folder.hva"), SaveResult::Stage::create, EISDIR, 0},
        {"a pipe in the file's place", path("pipe.hva"), SaveResult::Stage::create, EACCES, 0},
        {"no path", "", SaveResult::Stage::create, ENOENT, 0},
        {"disk full part way", path("old.hva"), SaveResult::Stage::write, EFBIG, 100},
    };
    const std::string bytes(1000, 'x');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveResult result;
        {
            std::optional<FileSizeLimit> limit;
            if (c.size_limit != 0)
                limit.emplace(c.size_limit);
            result = save_file_safely(c.target, bytes);
        }
        EXPECT_EQ(result.stage, c.stage);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(test_support::file_contents(path("old.hva")), "old contents");
        EXPECT_EQ(files(), before);
    }
    EXPECT_TRUE(fs::is_directory(folder_.path() / "folder.hva"));
    EXPECT_TRUE(fs::is_fifo(folder_.path() / "pipe.hva"));
}

TEST_F(SafeSave, AnAnimationIsSavedInTheHvaLayout)
{
    VoxelAnimation animation;
    EXPECT_TRUE(save_animation_file(path("empty.hva"), animation).ok());
    EXPECT_EQ(test_support::file_contents(path("empty.hva")), std::string("C:\\QZ\\ZELEDITOR\0\0\0\0\0\0\0\0\0\0", 24));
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
