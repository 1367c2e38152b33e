// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "app/section_edit_command.h"

#include "app/chva_doc.h"

#include <algorithm>
#include <utility>

SectionEditCommand::SectionEditCommand(CHVADoc& document, std::vector<Edit> edits, const QString& text)
    : QUndoCommand(text), document_(document), edits_(std::move(edits))
{
    for (const Edit& edit : edits_) {
        const bool known = std::any_of(states_.begin(), states_.end(),
                                       [&](const PartState& state) { return state.part == edit.part; });
        if (!known)
            states_.push_back({edit.part, document.part(edit.part).model_state, document.new_model_state()});
    }
}

void SectionEditCommand::redo()
{
    apply(true);
}

void SectionEditCommand::undo()
{
    apply(false);
}

void SectionEditCommand::apply(bool forward)
{
    // The history is emptied whenever the models are replaced, so the sections are still there.
    for (const Edit& edit : edits_)
        document_.store_section(edit.part, edit.index, forward ? edit.after : edit.before);
    for (const PartState& state : states_)
        document_.set_model_state(state.part, forward ? state.after : state.before);
    document_.UpdateAllViews(HINT_MODEL);
}
