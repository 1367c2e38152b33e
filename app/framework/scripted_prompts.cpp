#include "app/framework/scripted_prompts.h"

QStringList ScriptedPrompts::message_texts() const
{
    QStringList texts;
    for (const Shown& shown : shown_) {
        if (shown.kind == Shown::Kind::message)
            texts.append(shown.text);
    }
    return texts;
}

int ScriptedPrompts::file_dialog_count() const
{
    int count = 0;
    for (const Shown& shown : shown_)
        count += shown.kind == Shown::Kind::file_dialog ? 1 : 0;
    return count;
}

MessageAnswer ScriptedPrompts::message_box(const QString& text, MessageIcon icon, MessageButtons buttons)
{
    shown_.push_back({Shown::Kind::message, text, icon, buttons, {}});
    if (buttons == MessageButtons::ok)
        return MessageAnswer::ok;
    if (message_answers_.empty()) {
        unscripted_ = true;
        return MessageAnswer::cancel;
    }
    const MessageAnswer answer = message_answers_.front();
    message_answers_.pop_front();
    return answer;
}

std::optional<QString> ScriptedPrompts::file_dialog(const FileDialogRequest& request)
{
    shown_.push_back({Shown::Kind::file_dialog, {}, MessageIcon::information, MessageButtons::ok, request});
    if (dialog_answers_.empty()) {
        unscripted_ = true;
        return std::nullopt;
    }
    const DialogAnswer answer = dialog_answers_.front();
    dialog_answers_.pop_front();
    if (!answer.chosen)
        return std::nullopt;
    return answer.path;
}
