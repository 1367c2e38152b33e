// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/safe_save.h"

#include "model/file_descriptor.h"
#include "model/kept_file.h"
#include "model/system_reason.h" // not_a_regular_file
#include "model/voxel_animation.h"
#include "model/vxl_writer.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary names are this plus random letters: short enough beside any valid target name,
// and never the target's name with something appended.
constexpr std::string_view temporary_prefix = ".zeledit-save-";
constexpr std::size_t random_letters = 10;
constexpr int name_attempts = 100;

SaveResult failure(SaveResult::Stage stage, int error)
{
    return {stage, error};
}

// The folder of a path and the name in it.
std::pair<std::string, std::string> split(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The kernel's rule for protected symbolic links (fs.protected_symlinks), kept here because the
// save follows links itself: a link in a sticky, world-writable folder such as /tmp is followed
// only by its owner (the kernel compares the file-system user id, the effective one unless set
// apart) or when the folder's owner owns it, so that nobody can send another user's save
// elsewhere through a link planted there. EACCES, as the kernel gives, or 0.
int protected_link_error(const struct stat& link, const std::string& folder)
{
    if (link.st_uid == ::geteuid())
        return 0;
    struct stat parent {};
    if (::stat(folder.c_str(), &parent) != 0)
        return errno;
    constexpr mode_t sticky_and_world_writable = S_ISVTX | S_IWOTH;
    if ((parent.st_mode & sticky_and_world_writable) != sticky_and_world_writable)
        return 0;
    return parent.st_uid == link.st_uid ? 0 : EACCES;
}

// As many links as the kernel follows in one name before it gives up with ELOOP.
constexpr int most_links = 40;

// Where a save to a path puts its file: a symbolic link stays a link, and the file it names,
// following link after link, is the one replaced. A link that leads nowhere is itself replaced.
struct Destination {
    std::string path;
    int error = 0; // why a link may not be followed: EACCES for a protected one, ELOOP, ...
};

Destination destination_of(const std::string& path)
{
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0)
            return {path}; // nothing there: the new file takes the name given, a dangling link's too
        if (!S_ISLNK(status.st_mode))
            return {current};
        const std::string folder = split(current).first;
        if (const int error = protected_link_error(status, folder))
            return {{}, error};
        if (links == most_links)
            return {{}, ELOOP};
        std::error_code error;
        const std::filesystem::path named = std::filesystem::read_symlink(current, error);
        if (error)
            return {{}, error.value()};
        current = named.is_absolute() ? named.string() : (std::filesystem::path(folder) / named).string();
    }
}

// The error that refuses replacing an existing regular file, or 0.
int read_only_error(const std::string& path, const struct stat& status)
{
    if ((status.st_mode & 0222) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS))
        return errno;
    return 0;
}

std::string random_name()
{
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char raw[random_letters];
    if (::getrandom(raw, sizeof raw, 0) != static_cast<ssize_t>(sizeof raw)) {
        // Without the kernel's randomness the name is guessable, but O_EXCL still refuses what is planted there.
        static unsigned counter = 0;
        auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (static_cast<unsigned long long>(::getpid()) << 32) ^ ++counter;
        for (unsigned char& byte : raw) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string name;
    for (const unsigned char byte : raw)
        name += alphabet[byte % alphabet.size()];
    return name;
}

std::string temporary_name(const SaveHooks& hooks)
{
    return std::string(temporary_prefix) + (hooks.random_name ? hooks.random_name() : random_name());
}

// The new file while it is written in the target's folder: without a name until it is linked
// in place (O_TMPFILE), or, on file systems without unnamed files, under a random name opened
// exclusively. Removed when it is not put in place.
class TemporaryFile {
public:
    TemporaryFile(int folder, const SaveHooks& hooks) : folder_(folder), hooks_(hooks)
    {
        if (hooks.unnamed_temporary) {
            fd_ = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd_ >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
                error_ = fd_ >= 0 ? 0 : errno;
                return;
            }
        }
        error_ = EEXIST;
        for (int attempt = 0; attempt < name_attempts && error_ == EEXIST; ++attempt) {
            std::string candidate = temporary_name(hooks);
            // O_EXCL refuses any file there, a symbolic link too, so nothing planted is followed.
            fd_ = ::openat(folder, candidate.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
            error_ = fd_ >= 0 ? 0 : errno;
            if (fd_ >= 0)
                name_ = std::move(candidate);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.empty())
            ::unlinkat(folder_, name_.c_str(), 0);
    }

    int fd() const { return fd_; }
    int error() const { return error_; } // why it could not be made, or 0

    // Gives the file `target`'s name in the folder, replacing what is there; 0 or the error.
    int put_in_place(const std::string& target, bool target_exists)
    {
        if (name_.empty()) {
            // A new target gets the unnamed file's link at once: nothing could ever be left behind.
            if (!target_exists) {
                if (link_as(target))
                    return 0;
                if (errno != EEXIST)
                    return errno;
            }
            // A link cannot replace a file, so the file is linked under a fresh name and renamed
            // over the target. A kill between the two leaves that complete file, named
            // .zeledit-save-*, beside the target; it is the only moment anything can remain.
            int error = EEXIST;
            for (int attempt = 0; attempt < name_attempts && error == EEXIST; ++attempt) {
                std::string candidate = temporary_name(hooks_);
                error = link_as(candidate) ? 0 : errno;
                if (error == 0)
                    name_ = std::move(candidate);
            }
            if (error != 0)
                return error;
        }
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0)
            return errno;
        name_.clear();
        return 0;
    }

private:
    bool link_as(const std::string& name) const
    {
        char own_path[32];
        std::snprintf(own_path, sizeof own_path, "/proc/self/fd/%d", fd_);
        if (::linkat(AT_FDCWD, own_path, folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Without /proc only a process that may read any file can link a descriptor.
        return errno == ENOENT && ::linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0;
    }

    int folder_;
    const SaveHooks& hooks_;
    int fd_ = -1;
    int error_ = 0;
    std::string name_; // empty while the file has no name
};

int write_all(int fd, std::string_view bytes, const SaveHooks& hooks)
{
    while (!bytes.empty()) {
        const ssize_t written =
            hooks.write ? hooks.write(fd, bytes.data(), bytes.size()) : ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A new file written in full beside its target, not yet in the target's place: place() puts it
// there; destroyed unplaced, it leaves nothing behind.
class PendingSave {
public:
    PendingSave(const std::string& path, std::span<const std::string_view> pieces, const SaveHooks& hooks)
        : hooks_(hooks)
    {
        result_ = prepare(path, pieces);
    }

    // The first failure, or done while the new file is ready (or placed).
    const SaveResult& result() const { return result_; }
    // The path the new file replaces: the file the path's links name, or the path itself.
    const std::string& target() const { return target_; }

    // Whether both replace one name in one folder, however their paths spell it.
    bool same_target(const PendingSave& other) const
    {
        struct stat mine {}, theirs {};
        return name_ == other.name_ && ::fstat(folder_->get(), &mine) == 0 &&
               ::fstat(other.folder_->get(), &theirs) == 0 && mine.st_dev == theirs.st_dev &&
               mine.st_ino == theirs.st_ino;
    }

    SaveResult place()
    {
        int error = hooks_.before_placing ? hooks_.before_placing(target_) : 0;
        if (error == 0)
            error = file_->put_in_place(name_, exists_);
        if (error != 0)
            return failure(SaveResult::Stage::write, error);
        // Makes the new name durable; a failure here leaves the new contents in place, so it is not reported.
        if (can_sync_)
            ::fsync(folder_->get());
        return {};
    }

private:
    SaveResult prepare(const std::string& path, std::span<const std::string_view> pieces)
    {
        if (path.empty())
            return failure(SaveResult::Stage::create, ENOENT);
        const Destination destination = destination_of(path);
        if (destination.error != 0)
            return failure(SaveResult::Stage::create, destination.error);
        target_ = destination.path;
        const auto [directory, name] = split(target_);
        if (name.empty())
            return failure(SaveResult::Stage::create, EISDIR);
        name_ = name;

        // Only a regular file may be replaced: renaming over a device or a folder would destroy it.
        struct stat old_status {};
        exists_ = ::stat(target_.c_str(), &old_status) == 0;
        if (exists_ && S_ISDIR(old_status.st_mode))
            return failure(SaveResult::Stage::create, EISDIR);
        if (exists_ && !S_ISREG(old_status.st_mode))
            return failure(SaveResult::Stage::create, not_a_regular_file);
        if (exists_)
            if (const int error = read_only_error(target_, old_status))
                return failure(SaveResult::Stage::create, error);

        // Every step works relative to the folder, so that renaming the folder meanwhile cannot
        // send the file elsewhere. A folder this user may write but not list is still used, unsynced.
        int folder_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        can_sync_ = folder_fd >= 0;
        if (folder_fd < 0 && errno == EACCES)
            folder_fd = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder_fd < 0)
            return failure(SaveResult::Stage::create, errno);
        folder_.emplace(folder_fd);

        file_.emplace(folder_->get(), hooks_);
        if (file_->error() != 0)
            return failure(SaveResult::Stage::create, file_->error());

        // The new file keeps the old one's owner where allowed (only root may hand a file over)
        // and then its permissions, which a change of owner could have cut.
        if (exists_) {
            if (::fchown(file_->fd(), old_status.st_uid, old_status.st_gid) != 0) {
                // The contents are what matter; the file simply stays this user's.
            }
            ::fchmod(file_->fd(), old_status.st_mode & 07777);
        }

        int error = 0;
        for (auto piece = pieces.begin(); error == 0 && piece != pieces.end(); ++piece)
            error = write_all(file_->fd(), *piece, hooks_);
        if (error == 0 && ::fsync(file_->fd()) != 0)
            error = errno;
        if (error != 0)
            return failure(SaveResult::Stage::write, error);
        return {};
    }

    const SaveHooks& hooks_;
    SaveResult result_;
    std::string target_;
    std::string name_; // the target's name in its folder
    bool exists_ = false;
    bool can_sync_ = false;
    std::optional<FileDescriptor> folder_; // before file_, which it must outlive
    std::optional<TemporaryFile> file_;
};

} // namespace

SaveResult save_file_safely(const std::string& path, std::string_view bytes, const SaveHooks& hooks)
{
    return save_file_safely(path, std::span(&bytes, 1), hooks);
}

SaveResult save_file_safely(const std::string& path, std::span<const std::string_view> pieces, const SaveHooks& hooks)
{
    PendingSave save(path, pieces, hooks);
    if (!save.result().ok())
        return save.result();
    return save.place();
}

SaveTogetherResult save_files_together(std::span<const FileToSave> files, const SaveHooks& hooks)
{
    const auto failed = [](std::size_t index, SaveResult result) {
        SaveTogetherResult outcome;
        outcome.result = result;
        outcome.failed_file = index;
        return outcome;
    };
    // Every new file is written beside its target before any target changes.
    std::vector<std::unique_ptr<PendingSave>> saves;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::span<const std::string_view> pieces =
            files[i].pieces.empty() ? std::span(&files[i].bytes, 1) : files[i].pieces;
        saves.push_back(std::make_unique<PendingSave>(files[i].path, pieces, hooks));
        if (!saves.back()->result().ok())
            return failed(i, saves.back()->result());
        for (std::size_t j = 0; j < i; ++j)
            if (saves[j]->same_target(*saves[i]))
                return failed(i, {SaveResult::Stage::create, EINVAL});
    }
    // The old files are kept aside, so that each can be put back.
    std::vector<std::unique_ptr<KeptFile>> old_files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        old_files.push_back(std::make_unique<KeptFile>(saves[i]->target()));
        if (old_files.back()->error() == 0)
            continue;
        SaveTogetherResult outcome = failed(i, {SaveResult::Stage::create, old_files.back()->error()});
        for (std::size_t j = 0; j < i; ++j) {
            const std::string hidden = old_files[j]->hidden_path();
            if (old_files[j]->moved_aside() && old_files[j]->restore() != 0)
                outcome.not_put_back.push_back({j, hidden});
        }
        return outcome;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SaveResult placed = saves[i]->place();
        if (placed.ok())
            continue;
        // The files placed get their old contents back; those not yet placed still have them,
        // unless they had to be moved aside to be kept.
        SaveTogetherResult outcome = failed(i, placed);
        for (std::size_t j = 0; j < files.size(); ++j) {
            if (j >= i && !old_files[j]->moved_aside())
                continue;
            const std::string hidden = old_files[j]->hidden_path();
            if (old_files[j]->restore() != 0)
                outcome.not_put_back.push_back({j, hidden});
        }
        return outcome;
    }
    return {};
}

SaveResult save_animation_file(const std::string& path, const VoxelAnimation& animation)
{
    std::ostringstream out(std::ios::binary);
    out << animation;
    if (!out)
        return failure(SaveResult::Stage::write, 0);
    return save_file_safely(path, out.view());
}

SaveResult save_voxel_model_file(const std::string& path, const VoxelModel& model)
{
    const VxlFilePieces file(model);
    return save_file_safely(path, file.pieces());
}
