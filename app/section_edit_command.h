// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/voxel_model.h"

#include <QUndoCommand>

#include <cstddef>
#include <cstdint>
#include <vector>

class CHVADoc;

// A change to some sections of one part's model, as the undo history keeps it: each section as
// it was and as it becomes, whole, so that undo gives back exactly what was there (header and
// voxels). Redo and undo each tell the panes with HINT_MODEL.
class SectionEditCommand : public QUndoCommand {
public:
    struct Edit {
        std::size_t index; // of the section in the part's model
        VoxelSection before;
        VoxelSection after;
    };

    // `text` names the change in Edit > Undo and Redo.
    SectionEditCommand(CHVADoc& document, std::size_t part, std::vector<Edit> edits, const QString& text);

    void redo() override;
    void undo() override;

private:
    CHVADoc& document_;
    std::size_t part_; // of the document's parts: 0 the body
    std::vector<Edit> edits_;
    // What the part's model state is before and after: Save compares it with the state saved.
    std::uint64_t state_before_;
    std::uint64_t state_after_;
};
