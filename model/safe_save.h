#pragma once

#include <string>
#include <string_view>

class VoxelAnimation;

// The outcome of a save that either replaces a file completely or leaves it as it was.
struct SaveResult {
    enum class Stage {
        done,   // every byte is on disk under the target's name
        create, // no file could be created beside the target
        write,  // writing, flushing or putting the file in place failed
    };
    Stage stage = Stage::done;
    int error = 0; // errno of the failing call; 0 when none was reported

    bool ok() const { return stage == Stage::done; }
};

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`. On failure the temporary file is removed and `path` keeps its old contents.
SaveResult save_file_safely(const std::string& path, std::string_view bytes);

// Saves `animation` as an HVA file at `path` with save_file_safely.
SaveResult save_animation_file(const std::string& path, const VoxelAnimation& animation);
