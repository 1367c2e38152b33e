#include "app/section_names.h"

#include "model/section_name_rule.h"

#include <algorithm>

QString section_name_text(const std::string& name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

std::optional<std::string> section_name_bytes(const QString& text)
{
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; }))
        return std::nullopt;
    std::string bytes = text.toLatin1().toStdString();
    if (check_section_name(bytes) != SectionNameProblem::none)
        return std::nullopt;
    return bytes;
}
