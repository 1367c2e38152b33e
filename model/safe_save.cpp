#include "model/safe_save.h"

#include "model/voxel_animation.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SaveResult failure(SaveResult::Stage stage, int error)
{
    return {stage, error};
}

// A symbolic link stays a link: the file it names is the one replaced.
std::string resolved_target(const std::string& path)
{
    struct stat link_status {};
    if (::lstat(path.c_str(), &link_status) != 0 || !S_ISLNK(link_status.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path; // a dangling link: the new file takes its place
    std::string resolved(real);
    std::free(real);
    return resolved;
}

std::string directory_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t mode_for_new_files()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable; a failure here leaves the new contents in place, so it is not reported.
void sync_directory(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

SaveResult save_file_safely(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return failure(SaveResult::Stage::create, ENOENT);
    const std::string target = resolved_target(path);

    // Only a regular file may be replaced: renaming over a device or a folder would destroy it.
    struct stat old_status {};
    const bool exists = ::stat(target.c_str(), &old_status) == 0;
    if (exists && S_ISDIR(old_status.st_mode))
        return failure(SaveResult::Stage::create, EISDIR);
    if (exists && !S_ISREG(old_status.st_mode))
        return failure(SaveResult::Stage::create, EACCES);

    const std::string directory = directory_of(target);
    std::string temporary = directory + "/.zeledit-save-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(SaveResult::Stage::create, errno);

    // The new file keeps the old one's permissions and, where allowed, its owner.
    if (exists) {
        ::fchmod(fd, old_status.st_mode & 07777);
        if (::fchown(fd, old_status.st_uid, old_status.st_gid) != 0) {
            // Only the owner's own group or root may hand the file over; the contents are what matter.
        }
    } else {
        ::fchmod(fd, mode_for_new_files());
    }

    int error = 0;
    if (!write_all(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failure(SaveResult::Stage::write, error);
    }
    sync_directory(directory);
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
