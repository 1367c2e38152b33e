// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "app/section_edit_command.h"

#include "app/chva_doc.h"

#include <utility>

SectionEditCommand::SectionEditCommand(CHVADoc& document, std::size_t part, std::vector<Edit> edits,
                                       const QString& text)
    : QUndoCommand(text), document_(document), part_(part), edits_(std::move(edits)),
      state_before_(document.part(part).model_state), state_after_(document.new_model_state())
{
}

void SectionEditCommand::redo()
{
    // The history is emptied whenever the model is replaced, so the sections are still there.
    for (const Edit& edit : edits_)
        document_.store_section(part_, edit.index, edit.after);
    document_.model_stored(part_, state_after_);
}

void SectionEditCommand::undo()
{
    for (const Edit& edit : edits_)
        document_.store_section(part_, edit.index, edit.before);
    document_.model_stored(part_, state_before_);
}
