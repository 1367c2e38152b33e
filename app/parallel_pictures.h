// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

// Several view pictures of one frame drawn side by side, one thread per usable core, as the four views
// redraw after a change of the document. Only the pictures (and each job's own kept palettes)
// are written; the model, the animation and the flags are only read while drawing, so the threads
// share them without locks.
// Header-only and free of Qt, so that the benchmarks measure exactly what the views run.

#include "model/voxel_model.h"
#include "render/lighting.h"
#include "model/parallel_jobs.h"
#include "render/view_picture.h"

#include <cstddef>
#include <span>

// One picture to draw: where it goes and how the view looks at the frame.
struct ViewPictureJob {
    PixelBuffer target; // of the size look.canvas gives, 512 by 512 when it gives none
    ViewState view;
    Look look = {};
    LitPaletteStore* lit_palettes = nullptr; // the view's own, when it keeps them
};

// Below this many voxels the four pictures take a few milliseconds together, well within a
// screen refresh: threads would win little there and, on a busy machine, lose. Such models are
// drawn one picture after another, exactly as without threads.
inline constexpr std::size_t parallel_voxel_threshold = 200'000;

// About how many voxels the model holds: each voxel takes two bytes of its column's spans, which
// counts them without walking the columns.
inline std::size_t estimated_voxels(const VoxelModel& model)
{
    std::size_t bytes = 0;
    for (const VoxelSection& section : model.sections)
        bytes += section.columns.bytes().size();
    return bytes / 2;
}

// How many threads draw `jobs` pictures of `model`: 1 (the caller alone) for a small model or
// a single picture, else one per usable core but no more than there are pictures.
inline unsigned picture_threads(const VoxelModel& model, std::size_t jobs)
{
    if (jobs < 2 || estimated_voxels(model) < parallel_voxel_threshold)
        return 1;
    return threads_for(jobs);
}

// The same for several models drawn as one, counting the voxels of all.
inline unsigned picture_threads(std::span<const DrawnPart> parts, std::size_t jobs)
{
    std::size_t voxels = 0;
    for (const DrawnPart& part : parts)
        voxels += estimated_voxels(part.model);
    if (jobs < 2 || voxels < parallel_voxel_threshold)
        return 1;
    return threads_for(jobs);
}

// Draws every job's picture of `content`; returns when all are done. The calling thread draws
// too, and takes the next undrawn picture whenever it finishes one, as every helper does.
inline void render_view_pictures(std::span<const ViewPictureJob> jobs, const FrameContent& content)
{
    run_jobs(jobs.size(), picture_threads(content.model, jobs.size()), [&](std::size_t i, unsigned) {
        render_view_picture(jobs[i].target, jobs[i].view, content, jobs[i].look, jobs[i].lit_palettes);
    });
}

// The same of several models drawn as one, as a unit's parts.
inline void render_view_pictures(std::span<const ViewPictureJob> jobs, std::span<const DrawnPart> parts)
{
    run_jobs(jobs.size(), picture_threads(parts, jobs.size()), [&](std::size_t i, unsigned) {
        render_view_picture(jobs[i].target, jobs[i].view, parts, jobs[i].look, jobs[i].lit_palettes);
    });
}
