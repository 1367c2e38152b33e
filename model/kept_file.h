// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include <string>

// The regular file at a path, kept under a hidden name in its folder while a new file takes its
// place, so that it can be put back whole if what comes after the new file fails. The very file
// is kept (a hard link; moved aside where the file system has no hard links), so keeping it
// costs no memory whatever its size. A symbolic link at the path stays: the file it names is
// the one kept, as the safe save replaces that one. The hidden name goes when this object does,
// unless putting the file back failed.
class KeptFile {
public:
    explicit KeptFile(const std::string& path);
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;
    ~KeptFile();

    // 0 when the file is kept or there was none to keep; otherwise why it could not be kept.
    int error() const { return error_; }
    // Whether there was a file, which is now kept.
    bool kept() const { return !hidden_name_.empty(); }
    // The path the new file is to be written at: the file the path's link names, or the path.
    const std::string& target() const { return target_; }
    // The kept file's hidden path, while there is one.
    std::string hidden_path() const;
    // Whether the file was moved aside rather than linked, so that nothing is at target() until
    // a new file is put there or restore() puts it back.
    bool moved_aside() const { return moved_aside_; }

    // Puts the kept file back at target(), replacing whatever is there, or, when there was no
    // file to keep, removes what is there now. 0, or the error, in which case the kept file
    // stays under its hidden name.
    int restore();

private:
    std::string folder_;
    std::string target_;
    std::string hidden_name_; // in folder_; empty while nothing is kept
    int error_ = 0;
    bool restore_failed_ = false;
    bool moved_aside_ = false;
};
