// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/voxel_model.h"

#include <QUndoCommand>

#include <cstddef>
#include <cstdint>
#include <vector>

class CHVADoc;

// A change to some sections of the document's models, as the undo history keeps it: each section
// as it was and as it becomes, whole, so that undo gives back exactly what was there (header and
// voxels). Redo and undo each tell the panes once, with HINT_MODEL.
class SectionEditCommand : public QUndoCommand {
public:
    struct Edit {
        std::size_t part; // of the document's parts: 0 the body
        std::size_t index; // of the section in the part's model
        VoxelSection before;
        VoxelSection after;
    };

    // `text` names the change in Edit > Undo and Redo.
    SectionEditCommand(CHVADoc& document, std::vector<Edit> edits, const QString& text);

    void redo() override;
    void undo() override;

private:
    void apply(bool forward);

    // What a part's model state is before and after: Save compares it with the state saved.
    struct PartState {
        std::size_t part;
        std::uint64_t before;
        std::uint64_t after;
    };

    CHVADoc& document_;
    std::vector<Edit> edits_;
    std::vector<PartState> states_; // one for each part the edits change
};
