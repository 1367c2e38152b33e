// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <sys/types.h>

class VoxelAnimation;
class VoxelModel;

// The outcome of a save that either replaces a file completely or leaves it as it was.
struct SaveResult {
    enum class Stage {
        done,   // every byte is on disk under the target's name
        create, // the target was refused (a folder, a device, read-only) or no file could be made beside it
        write,  // writing, flushing or putting the file in place failed
    };
    Stage stage = Stage::done;
    // errno of the failing call (EACCES for a read-only target), not_a_regular_file for a pipe,
    // device or socket at the target (system_reason words both); 0 when none was reported
    int error = 0;

    bool ok() const { return stage == Stage::done; }
};

// What tests replace to reach the paths that a healthy local file system never takes.
struct SaveHooks {
    // False: behave as on a file system that has no unnamed temporary files (O_TMPFILE).
    bool unnamed_temporary = true;
    // The random part of a temporary name; asked again while the name it gave is taken.
    std::function<std::string()> random_name;
    // Writes some of the bytes, as ::write does.
    std::function<ssize_t(int fd, const char* data, std::size_t size)> write;
    // Called just before the complete new file takes the target's name: an error number fails
    // that step as a failed rename would, 0 lets it go on.
    std::function<int(const std::string& target)> before_placing;
};

// Writes `bytes` to a file that has no name until it is complete and flushed to disk, then
// puts it in place of `path` in one step. On failure `path` keeps its old contents and
// nothing is left beside it. A symbolic link at `path` stays: the file it names is replaced,
// keeping its mode and, where allowed, its owner. A link is followed only where the kernel's
// rule for protected links would follow it for an open: one in a sticky, world-writable folder
// (as /tmp) that belongs neither to this user nor to the folder's owner is refused with EACCES.
// A read-only target (one this user may not write, or whose mode has no write bit at all, since
// root may write anything) is refused with EACCES, a pipe, device or socket as not_a_regular_file.
SaveResult save_file_safely(const std::string& path, std::string_view bytes, const SaveHooks& hooks = {});
// The same for a file made of pieces that lie apart in memory, written one after another.
SaveResult save_file_safely(const std::string& path, std::span<const std::string_view> pieces,
                            const SaveHooks& hooks = {});

// One file of a save of several: its bytes, or where it is made of pieces that lie apart in
// memory (VxlFilePieces), those one after another.
struct FileToSave {
    std::string path;
    std::string_view bytes;
    std::span<const std::string_view> pieces = {};
};

struct SaveTogetherResult {
    SaveResult result;           // the failure, with the stage and the error of the step that failed
    std::size_t failed_file = 0; // which of the files it concerns, when there was one
    // What could not be put back after the failure: (index, the hidden path that holds the old
    // contents, or empty where a new file that had no old one could not be removed). Empty
    // unless the file system failed twice.
    std::vector<std::pair<std::size_t, std::string>> not_put_back;

    bool ok() const { return result.ok(); }
};

// Saves several files, as an HVA with its VXL or a unit's parts, so that either every one is
// replaced or every one keeps its old contents. Each new file is written and flushed beside its
// target first (as save_file_safely writes it), the old files are kept aside (KeptFile), then the
// new ones take their places one by one, in the order given; a failure at any step puts back what
// was there before, and leaves no new or temporary file. Two paths that lead to one file are
// refused (EINVAL, before anything changes).
SaveTogetherResult save_files_together(std::span<const FileToSave> files, const SaveHooks& hooks = {});

// Saves `animation` as an HVA file at `path` with save_file_safely.
SaveResult save_animation_file(const std::string& path, const VoxelAnimation& animation);
// Saves `model` as a VXL file at `path` with save_file_safely; throws std::invalid_argument for
// a model the file cannot hold (why_not_writable() says why).
SaveResult save_voxel_model_file(const std::string& path, const VoxelModel& model);
