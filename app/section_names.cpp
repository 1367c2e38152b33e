#include "app/section_names.h"

#include "model/section_name_rule.h"
#include "resources/strings.h"

#include <algorithm>

QString section_name_text(const std::string& name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

SectionNameRefusal section_name_refusal(const QString& text)
{
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; }))
        return SectionNameRefusal::not_latin1;
    switch (check_section_name(text.toLatin1().toStdString())) {
    case SectionNameProblem::none: return SectionNameRefusal::none;
    case SectionNameProblem::too_long: return SectionNameRefusal::too_long;
    case SectionNameProblem::contains_nul: return SectionNameRefusal::contains_nul;
    }
    return SectionNameRefusal::none;
}

QString refusal_text(SectionNameRefusal refusal)
{
    switch (refusal) {
    case SectionNameRefusal::none: return {};
    case SectionNameRefusal::not_latin1: return QString::fromUtf8(resources::name_not_latin1_message);
    case SectionNameRefusal::too_long: return QString::fromUtf8(resources::name_too_long_message);
    case SectionNameRefusal::contains_nul: return QString::fromUtf8(resources::name_with_nul_message);
    }
    return {};
}

std::optional<std::string> section_name_bytes(const QString& text)
{
    if (section_name_refusal(text) != SectionNameRefusal::none)
        return std::nullopt;
    return text.toLatin1().toStdString();
}
