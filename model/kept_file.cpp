// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/kept_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view hidden_prefix = ".zeledit-keep-";
constexpr int name_attempts = 100;

// A symbolic link stays a link: the file it names is the one kept and replaced.
std::string resolved(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string target(real);
    std::free(real);
    return target;
}

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string hidden_candidate(int attempt)
{
    return std::string(hidden_prefix) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

} // namespace

KeptFile::KeptFile(const std::string& path) : folder_(folder_of(resolved(path))), target_(resolved(path))
{
    struct stat status {};
    if (::stat(target_.c_str(), &status) != 0) {
        if (errno != ENOENT)
            error_ = errno;
        return;
    }
    // What is not a regular file the safe save refuses to replace, so there is nothing to keep.
    if (!S_ISREG(status.st_mode))
        return;
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string name = hidden_candidate(attempt);
        const std::string hidden = folder_ + "/" + name;
        // Neither call replaces a name that is taken, so nothing planted there is lost or followed.
        int result = ::link(target_.c_str(), hidden.c_str());
        bool moved = false;
        if (result != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK)) {
            result = ::renameat2(AT_FDCWD, target_.c_str(), AT_FDCWD, hidden.c_str(), RENAME_NOREPLACE);
            moved = true;
        }
        if (result == 0) {
            hidden_name_ = name;
            moved_aside_ = moved;
            return;
        }
        if (errno != EEXIST) {
            error_ = errno;
            return;
        }
    }
    error_ = EEXIST;
}

KeptFile::~KeptFile()
{
    if (kept() && !restore_failed_)
        ::unlink(hidden_path().c_str());
}

std::string KeptFile::hidden_path() const
{
    return kept() ? folder_ + "/" + hidden_name_ : std::string();
}

int KeptFile::restore()
{
    if (!kept()) {
        if (::unlink(target_.c_str()) != 0 && errno != ENOENT)
            return errno;
        return 0;
    }
    if (::rename(hidden_path().c_str(), target_.c_str()) != 0) {
        restore_failed_ = true;
        return errno;
    }
    hidden_name_.clear();
    moved_aside_ = false;
    return 0;
}
