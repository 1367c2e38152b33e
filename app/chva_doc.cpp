// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "app/chva_doc.h"

#include "app/framework/busy_cursor.h"
#include "app/framework/settings_store.h"
#include "app/located_voxel_files.h"
#include "app/picture_export.h"
#include "model/vox_conversion.h"
#include "model/vox_file.h"
#include "model/parallel_jobs.h"
#include "app/section_names.h"
#include "app/section_edit_command.h"
#include "app/section_rename_command.h"
#include "app/update_hints.h"
#include "model/normals_estimate.h"
#include "model/regular_file.h"
#include "model/safe_save.h"
#include "model/unit_art.h"
#include "model/same_file.h"
#include "model/system_reason.h"
#include "model/voxel_pair.h"
#include "model/vxl_writer.h"
#include "render/drawn_part.h"
#include "render/unit_drawing.h"
#include "resources/command_ids.h"
#include "resources/house_colours.h"
#include "resources/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <optional>
#include <sstream>
#include <variant>


namespace {

std::string file_system_path(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString from_file_system(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString text(std::string_view resource)
{
    return QString::fromUtf8(resource.data(), static_cast<qsizetype>(resource.size()));
}

QString file_name(const QString& path)
{
    return QFileInfo(path).fileName();
}

// A turret offset as art.ini writes it: F,L,H.
QString offset_text(const TurretOffset& offset)
{
    return QStringLiteral("%1,%2,%3").arg(offset.forward).arg(offset.lateral).arg(offset.height);
}

QString sections_text(std::size_t count)
{
    return count == 1 ? text(resources::one_section_text) : text(resources::section_count_format).arg(count);
}

// The error number to report for a file that is not open, pipes, devices and sockets named as such.
int open_error(const RegularFile& file)
{
    return file.refusal() == RegularFile::Refusal::not_regular ? not_a_regular_file : file.error();
}

FileDialogRequest voxel_file_request(const QString& animation_path)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::open;
    request.title = text(resources::locate_voxel_title_format).arg(file_name(animation_path));
    request.filters = {{QString::fromLatin1(resources::voxel_filter_name), {QStringLiteral("*.vxl")}},
                       {QString::fromLatin1(resources::all_files_filter_name), {QStringLiteral("*")}}};
    request.default_suffix = QString::fromLatin1(resources::voxel_extension);
    request.directory = QFileInfo(animation_path).absolutePath();
    return request;
}

// "turret" or "barrel", as a message names a companion.
QString part_role_text(PartRole role)
{
    return (role == PartRole::turret ? text(resources::part_turret_name) : text(resources::part_barrel_name)).toLower();
}

// Whether both paths lead to one file, also through a link of either kind.
bool same_file(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const std::optional<FileIdentity> first = identity_at(QFile::encodeName(a).toStdString());
    return first && first == identity_at(QFile::encodeName(b).toStdString());
}

bool same_contents(const QString& a, const QString& b)
{
    if (same_file(a, b))
        return true;
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 block = 1 << 20;
    while (!first.atEnd()) {
        if (first.read(block) != second.read(block))
            return false;
    }
    return true;
}

} // namespace

DocumentFileType CHVADoc::file_type()
{
    const QString vxl = QStringLiteral("*.vxl");
    const QString hva = QStringLiteral("*.hva");
    DocumentFileType type{QString::fromLatin1(resources::animation_filter_name),
                          QString::fromLatin1(resources::animation_extension)};
    // Qt's file dialog matches these patterns in any case, so HMEC.HVA is listed too.
    type.open_filters = {{text(resources::openable_filter_name), {hva, vxl}},
                         {QString::fromLatin1(resources::animation_filter_name), {hva}},
                         {QString::fromLatin1(resources::voxel_filter_name), {vxl}},
                         {QString::fromLatin1(resources::all_files_filter_name), {QStringLiteral("*")}}};
    return type;
}

CHVADoc::CHVADoc(DocumentHost& host) : Document(host)
{
    add_command(
        ID_FRAME_FIRST, [this] { OnFirstFrame(); }, [this](CommandUpdate& update) { OnUpdateFirstFrame(update); });
    add_command(
        ID_FRAME_PREVIOUS, [this] { OnPreviousFrame(); }, [this](CommandUpdate& update) { OnUpdateStepFrame(update); });
    add_command(
        ID_FRAME_NEXT, [this] { OnNextFrame(); }, [this](CommandUpdate& update) { OnUpdateStepFrame(update); });
    add_command(
        ID_FRAME_LAST, [this] { OnLastFrame(); }, [this](CommandUpdate& update) { OnUpdateLastFrame(update); });
    // A colour's place in the list is its index in the house-colour table.
    for (int index = 0; index < static_cast<int>(resources::house_colours.size()); ++index) {
        add_command(
            resources::house_colours[static_cast<std::size_t>(index)].command_id, [this, index] { OnHouseColour(index); },
            [this, index](CommandUpdate& update) { OnUpdateHouseColour(update, index); });
    }
    add_command(
        ID_VIEW_ANIMATION, [this] { OnViewAnimation(); },
        [this](CommandUpdate& update) { OnUpdateNeedsSections(update); });
    add_command(ID_FILE_IMPORT, [this] { OnFileImport(); });
    add_command(
        ID_FILE_EXPORT_VOX, [this] { OnExportVox(); }, [this](CommandUpdate& update) { OnUpdateNeedsSections(update); });
    add_look_commands();
    add_command(ID_TURRET_LEFT, [this] { OnTurretLeft(); }, [this](CommandUpdate& update) { OnUpdateNeedsTurret(update); });
    add_command(
        ID_TURRET_RIGHT, [this] { OnTurretRight(); }, [this](CommandUpdate& update) { OnUpdateNeedsTurret(update); });
    add_command(ID_TURRET_RESET, [this] { OnTurretReset(); }, [this](CommandUpdate& update) {
        update.enable(is_unit() && turret_.turn_degrees != 0.0);
    });
    add_command(
        ID_TURRET_OFFSET, [this] { OnTurretOffset(); }, [this](CommandUpdate& update) { OnUpdateNeedsTurret(update); });
    add_command(ID_UNIT_OPEN_PARTS, [this] { OnUnitOpenParts(); },
                [](CommandUpdate& update) { update.set_check(opens_parts_with_body()); });
    add_command(
        ID_SECTION_PROPERTIES, [this] { OnSectionProperties(); },
        [this](CommandUpdate& update) { OnUpdateNeedsCurrentSection(update); });
    add_command(
        ID_NORMALS_RECOMPUTE, [this] { OnRecomputeNormals(); },
        [this](CommandUpdate& update) { OnUpdateNeedsCurrentSection(update); });
    add_command(
        ID_NORMALS_TO_TS, [this] { convert_normals(tiberian_sun_normals); },
        [this](CommandUpdate& update) { OnUpdateNeedsCurrentSection(update); });
    add_command(
        ID_NORMALS_TO_RA2, [this] { convert_normals(red_alert_2_normals); },
        [this](CommandUpdate& update) { OnUpdateNeedsCurrentSection(update); });
}

bool CHVADoc::OnNewDocument()
{
    Document::OnNewDocument();
    VoxelModel emptied = std::move(body().model);
    emptied.sections.clear(); // the palette and its house colour stay
    adopt(VoxelAnimation(), std::move(emptied));
    voxel_path_.clear();
    model_alone_ = false;
    return true;
}

bool CHVADoc::OnOpenDocument(const QString& path)
{
    if (kind_of(file_system_path(path)) == FileKind::model)
        return open_model_alone(path);

    // Both files are read into new values and swapped in only once they pair, so a failed open
    // leaves the document, its flag and its history as they were.
    VoxelAnimation read_animation;
    if (!read_document_file(path, QStringLiteral("HVA animation file"), read_voxel_animation, read_animation))
        return false;

    VoxelModel read_model;
    const std::optional<VoxelSource> source = read_voxel_file(path, read_animation.section_count, read_model);
    if (!source)
        return false;

    if (!sections_pair(read_animation.section_count, read_model.sections.size())) {
        if (source->found == VoxelSource::Found::located_before)
            forget_voxel_source(path); // the animation or the file has changed since: ask again next time
        const QString counts = text(resources::voxel_mismatch_counts_format)
                                   .arg(file_name(path), sections_text(read_animation.section_count),
                                        file_name(source->path), sections_text(read_model.sections.size()));
        prompts().message_box(text(resources::voxel_mismatch_message) + QStringLiteral("\n\n") + counts,
                              MessageIcon::stop, MessageButtons::ok);
        return false;
    }
    // Read before the document changes, so that a refused companion's message finds it as it was.
    std::vector<DocumentPart> companions;
    if (opens_parts_with_body())
        companions = read_companions(path);
    applied_house_colour_.reset(); // the new model brings its own palette
    adopt(std::move(read_animation), std::move(read_model));
    for (DocumentPart& companion : companions)
        parts_.push_back(std::move(companion));
    if (is_unit())
        take_art_turret_offset(path);
    voxel_path_ = absolute_document_path(source->path);
    model_alone_ = false;
    if (source->found == VoxelSource::Found::beside)
        forget_voxel_source(path);
    else
        keep_voxel_source(path);
    SetModifiedFlag(false);
    return true;
}

template <typename Value>
bool CHVADoc::read_document_file(const QString& path, const QString& what,
                                 std::optional<ReadError> (*read)(std::istream&, Value&), Value& value)
{
    RegularFile in(file_system_path(path));
    if (!in.is_open()) {
        ReportSaveLoadException(path, open_error(in), QStringLiteral("Failed to open document."));
        return false;
    }
    std::optional<ReadError> refused;
    int read_error = 0;
    {
        const BusyCursor busy;
        errno = 0;
        refused = read(in.stream(), value);
        read_error = errno;
    }
    if (!refused)
        return true;
    // The system names a failure of its own; otherwise the reader says what is wrong with the bytes.
    if (read_error != 0)
        ReportSaveLoadException(path, read_error, QStringLiteral("Failed to open document."));
    else
        report_refused_file(path, what, QString::fromStdString(refused->describe()));
    return false;
}

bool CHVADoc::open_model_alone(const QString& path)
{
    VoxelModel read_model;
    if (!read_document_file(path, QStringLiteral("voxel file"), read_voxel_model, read_model))
        return false;
    applied_house_colour_.reset();
    VoxelAnimation still = still_animation(read_model);
    adopt(std::move(still), std::move(read_model));
    voxel_path_ = absolute_document_path(path);
    model_alone_ = true;
    SetModifiedFlag(false);
    return true;
}

void CHVADoc::adopt(VoxelAnimation animation, VoxelModel model)
{
    parts_.resize(1); // turret and barrel, if any, are added after
    DocumentPart& taken = body();
    taken = DocumentPart{};
    taken.animation = std::move(animation);
    taken.model = std::move(model);
    taken.selected.assign(taken.model.sections.size(), 0);
    taken.hidden.assign(taken.model.sections.size(), 0);
    taken.saved_names = taken.animation.section_names;
    refresh_drawn_hidden(taken);
    turret_ = TurretPlacement{};
    imported_from_.clear();
    art_note_.clear();
    offset_by_hand_ = false;
    current_frame_ = 0;
    last_current_section_ = SectionRef{};
}

void CHVADoc::refresh_drawn_hidden(DocumentPart& part)
{
    part.drawn_hidden = part.hidden;
    if (part.part_hidden)
        std::fill(part.drawn_hidden.begin(), part.drawn_hidden.end(), std::uint8_t{1});
}

bool CHVADoc::opens_parts_with_body()
{
    return settings_store().value(QStringLiteral("Unit/openPartsWithBody"), true).toBool();
}

std::vector<DocumentPart> CHVADoc::read_companions(const QString& body_path)
{
    std::vector<DocumentPart> read;
    for (const PartFiles& files : find_unit_files(file_system_path(body_path))) {
        if (files.role == PartRole::body)
            continue;
        if (!files.complete()) {
            // Half a companion is what makes the game crash: it is named, not passed over.
            const QString present = from_file_system(files.animation_path.value_or(files.model_path.value_or("")));
            prompts().message_box(text(resources::companion_half_format)
                                      .arg(file_name(present),
                                           QString::fromLatin1(files.animation_path ? ".vxl" : ".hva"),
                                           part_role_text(files.role)),
                                  MessageIcon::exclamation, MessageButtons::ok);
            continue;
        }
        DocumentPart part;
        part.role = files.role;
        part.animation_path = absolute_document_path(from_file_system(*files.animation_path));
        part.model_path = absolute_document_path(from_file_system(*files.model_path));
        std::optional<ReadError> refused;
        QString reason;
        {
            const BusyCursor busy;
            RegularFile animation_in(*files.animation_path);
            RegularFile model_in(*files.model_path);
            if (!animation_in.is_open())
                reason = QString::fromStdString(system_reason(open_error(animation_in)));
            else if (!model_in.is_open())
                reason = from_file_system(*files.model_path) + QStringLiteral(": ") +
                         QString::fromStdString(system_reason(open_error(model_in)));
            else if ((refused = read_voxel_animation(animation_in.stream(), part.animation)))
                reason = QString::fromStdString(refused->describe());
            else if ((refused = read_voxel_model(model_in.stream(), part.model)))
                reason = from_file_system(*files.model_path) + QStringLiteral(": ") +
                         QString::fromStdString(refused->describe());
            else if (!sections_pair(part.animation.section_count, part.model.sections.size()))
                reason = text(resources::voxel_mismatch_counts_format)
                             .arg(file_name(part.animation_path), sections_text(part.animation.section_count),
                                  file_name(from_file_system(*files.model_path)),
                                  sections_text(part.model.sections.size()));
        }
        if (!reason.isEmpty()) {
            prompts().message_box(text(resources::companion_refused_format)
                                      .arg(file_name(part.animation_path), part_role_text(files.role), reason),
                                  MessageIcon::exclamation, MessageButtons::ok);
            continue;
        }
        part.selected.assign(part.model.sections.size(), 0);
        part.hidden.assign(part.model.sections.size(), 0);
        part.saved_names = part.animation.section_names;
        refresh_drawn_hidden(part);
        read.push_back(std::move(part));
    }
    return read;
}

void CHVADoc::take_art_turret_offset(const QString& body_path)
{
    offset_by_hand_ = false;
    turret_ = TurretPlacement{};
    const std::string body = file_system_path(body_path);
    const std::optional<std::string> found = find_art_file(body);
    if (!found) {
        art_note_ = text(resources::turret_offset_no_art);
        return;
    }
    const QString art = absolute_document_path(from_file_system(*found));
    const QString image = from_file_system(unit_image_name(body));
    const std::variant<ArtOffset, std::string> read = read_art_offset(*found, unit_image_name(body));
    if (const auto* refusal = std::get_if<std::string>(&read)) {
        art_note_ = text(resources::turret_offset_unreadable_format).arg(art, QString::fromStdString(*refusal));
        return;
    }
    const ArtOffset& given = std::get<ArtOffset>(read);
    if (!given.image_found)
        art_note_ = text(resources::turret_offset_no_section_format).arg(art, image);
    else if (!given.line)
        art_note_ = text(resources::turret_offset_not_given_format).arg(image, art);
    else if (given.unreadable)
        art_note_ = text(resources::turret_offset_refused_format)
                        .arg(art)
                        .arg(*given.line)
                        .arg(QString::fromStdString(given.unreadable->message));
    else
        art_note_ = text(resources::turret_offset_given_format).arg(offset_text(given.offset), art).arg(*given.line);
    turret_.offset = given.offset;
}

std::vector<DrawnPart> CHVADoc::drawn_parts(std::uint32_t frame) const
{
    std::optional<Matrix34> placement;
    if (!leaves_in_place(turret_))
        placement = placement_matrix(turret_);
    std::vector<DrawnPart> drawn;
    drawn.reserve(parts_.size());
    for (const DocumentPart& part : parts_) {
        drawn.push_back({part.model, part.animation, frame,
                         part.role == PartRole::body ? std::nullopt : placement, part.selected, part.drawn_hidden});
    }
    return drawn;
}

std::vector<DrawnPart> CHVADoc::drawn_parts() const
{
    return drawn_parts(static_cast<std::uint32_t>(current_frame_));
}

std::uint32_t CHVADoc::frame_count() const
{
    std::uint32_t most = 0;
    for (const DocumentPart& part : parts_)
        most = std::max(most, part.animation.frame_count);
    return most;
}

QString CHVADoc::turret_note() const
{
    if (!is_unit())
        return {};
    const TurretOffset& offset = turret_.offset;
    QString note = offset_by_hand_ ? text(resources::turret_offset_by_hand_format).arg(offset_text(offset)) : art_note_;
    if (turret_.turn_degrees != 0.0)
        note += text(resources::turret_turn_format).arg(turret_.turn_degrees);
    return note;
}

std::optional<CHVADoc::VoxelSource> CHVADoc::read_voxel_file(const QString& animation_path,
                                                              std::uint32_t animation_sections, VoxelModel& read_model)
{
    using Found = VoxelSource::Found;
    const VoxelFileSearch search = find_voxel_file(file_system_path(animation_path));
    std::optional<VoxelSource> candidate;
    if (search.found()) {
        candidate = VoxelSource{from_file_system(search.path), Found::beside};
    } else {
        update_voxel_sources([&](LocatedVoxelFiles& located) {
            const std::size_t before = located.size();
            if (const std::optional<QString> kept = located.find(animation_path))
                candidate = VoxelSource{*kept, Found::located_before};
            return located.size() != before; // an entry whose file is gone was forgotten
        });
    }

    // Asked once, before the first dialog, when nothing could be tried first.
    if (!candidate) {
        QString question;
        if (search.outcome == VoxelFileSearch::Outcome::unclear) {
            QStringList names;
            for (const std::string& path : search.candidates)
                names.append(file_name(from_file_system(path)));
            question = text(resources::voxel_unclear_format).arg(file_name(animation_path), names.join(QStringLiteral(", ")));
        } else {
            question = text(resources::locate_voxel_message) + QStringLiteral("\n\n") +
                       text(resources::voxel_missing_counts_format)
                           .arg(file_name(from_file_system(search.path)), file_name(animation_path),
                                sections_text(animation_sections));
        }
        prompts().message_box(question, MessageIcon::exclamation, MessageButtons::ok);
    }
    for (;;) {
        if (candidate) {
            bool opened = false;
            int error = 0;
            std::optional<ReadError> refused;
            {
                const BusyCursor busy;
                RegularFile in(file_system_path(candidate->path));
                opened = in.is_open();
                error = open_error(in);
                if (opened)
                    refused = read_voxel_model(in.stream(), read_model); // a failed read leaves it as it was
            }
            if (opened && !refused)
                return candidate;
            if (candidate->found == Found::located_before)
                forget_voxel_source(animation_path);
            // Either way the user picks another file, so a file is never tried again without being
            // chosen. A damaged one is named with its reason each time; one chosen that cannot be
            // opened simply brings the dialog back.
            if (opened)
                report_refused_file(candidate->path, QStringLiteral("voxel file"),
                                    QString::fromStdString(refused->describe()));
            else if (candidate->found != Found::chosen)
                ReportSaveLoadException(candidate->path, error, QStringLiteral("Failed to open document."));
        }
        const std::optional<QString> chosen = prompts().file_dialog(voxel_file_request(animation_path));
        if (!chosen)
            return std::nullopt;
        candidate = VoxelSource{*chosen, Found::chosen};
    }
}

void CHVADoc::update_voxel_sources(const std::function<bool(LocatedVoxelFiles&)>& change)
{
    // Read afresh each time, so that another window's entries are kept.
    QSettings settings = settings_store();
    LocatedVoxelFiles located;
    located.read(settings);
    if (!change(located))
        return;
    located.write(settings);
    settings.sync();
}

void CHVADoc::keep_voxel_source(const QString& animation_path)
{
    update_voxel_sources([&](LocatedVoxelFiles& located) {
        located.remember(animation_path, voxel_path_);
        return true;
    });
}

void CHVADoc::forget_voxel_source(const QString& animation_path)
{
    update_voxel_sources([&](LocatedVoxelFiles& located) { return located.forget(animation_path); });
}

QString CHVADoc::import_note() const
{
    return imported_from_.isEmpty() ? QString()
                                    : text(resources::imported_note_format).arg(QFileInfo(imported_from_).fileName());
}

QString CHVADoc::proposed_save_name() const
{
    if (!imported_from_.isEmpty()) {
        const QFileInfo source(imported_from_);
        return source.dir().filePath(source.completeBaseName() + u'.' + QString::fromLatin1(resources::animation_extension));
    }
    if (model_alone_)
        return from_file_system(animation_path_for(file_system_path(path_name())));
    return Document::proposed_save_name();
}

bool CHVADoc::offer_voxel_copy(const QString& target, std::optional<QString>& copy_to)
{
    const VoxelFileSearch search = find_voxel_file(file_system_path(target));
    const QString companion = from_file_system(search.path);
    if (search.found() && same_contents(companion, voxel_path_))
        return true; // the pair is a pair already
    const std::string_view offer =
        search.found() ? resources::voxel_replace_offer_format : resources::voxel_copy_offer_format;
    switch (prompts().message_box(text(offer).arg(companion, target, voxel_path_), MessageIcon::question,
                                  MessageButtons::yes_no_cancel)) {
    case MessageAnswer::yes:
        copy_to = companion;
        return true;
    case MessageAnswer::no:
        return true;
    default:
        return false;
    }
}

bool CHVADoc::read_voxel_copy(std::string& bytes)
{
    const BusyCursor busy;
    RegularFile in(file_system_path(voxel_path_));
    if (!in.is_open()) {
        ReportSaveLoadException(voxel_path_, open_error(in), QStringLiteral("Failed to open document."));
        return false;
    }
    errno = 0;
    bytes.assign(std::istreambuf_iterator<char>(in.stream()), std::istreambuf_iterator<char>());
    if (in.stream().bad()) {
        ReportSaveLoadException(voxel_path_, errno != 0 ? errno : EIO, QStringLiteral("Failed to open document."));
        return false;
    }
    return true;
}

bool CHVADoc::confirm_model_target(const QString& target, const QString& model_to)
{
    // Over the file the model came from this is what Save in place does too: nothing to ask.
    if (!QFileInfo::exists(model_to) || same_file(model_to, voxel_path_))
        return true;
    return prompts().message_box(text(resources::model_replace_offer_format).arg(model_to, target),
                                 MessageIcon::question, MessageButtons::yes_no_cancel) == MessageAnswer::yes;
}

bool CHVADoc::add_model_file(const QString& path, const VoxelModel& model, std::vector<PendingFile>& files)
{
    if (const std::optional<std::string> reason = why_not_writable(model)) {
        prompts().message_box(text(resources::model_not_writable_format).arg(path, QString::fromStdString(*reason)),
                              MessageIcon::stop, MessageButtons::ok);
        return false;
    }
    const std::vector<std::uint8_t> bytes = vxl_file_bytes(model);
    files.push_back({path, std::string(bytes.begin(), bytes.end())});
    return true;
}

void CHVADoc::add_animation_file(const QString& path, const VoxelAnimation& animation,
                                 std::vector<PendingFile>& files)
{
    std::ostringstream out(std::ios::binary);
    out << animation;
    files.push_back({path, std::move(out).str()});
}

bool CHVADoc::save_together(const std::vector<PendingFile>& files)
{
    std::vector<FileToSave> saved;
    saved.reserve(files.size());
    for (const PendingFile& file : files)
        saved.push_back({file_system_path(file.path), file.bytes});
    SaveTogetherResult outcome;
    {
        const BusyCursor busy;
        outcome = save_files_together(saved, save_hooks_);
    }
    if (outcome.ok())
        return true;
    const QString& failed = files.at(std::min(outcome.failed_file, files.size() - 1)).path;
    const bool not_created = outcome.result.stage == SaveResult::Stage::create;
    ReportSaveLoadException(failed, outcome.result.error,
                            not_created ? QStringLiteral("Invalid filename.")
                                        : QStringLiteral("Failed to save document."));
    for (const auto& [index, kept] : outcome.not_put_back) {
        const QString& lost = files.at(index).path;
        const QString said = kept.empty() ? text(resources::save_not_removed_format).arg(lost)
                                          : text(resources::save_not_put_back_format).arg(lost, from_file_system(kept));
        prompts().message_box(said, MessageIcon::exclamation, MessageButtons::ok);
    }
    return false;
}

bool CHVADoc::OnSaveDocument(const QString& path)
{
    const QString target = absolute_document_path(path);
    if (same_file(target, voxel_path_)) {
        prompts().message_box(text(resources::save_over_voxel_format).arg(target), MessageIcon::exclamation,
                              MessageButtons::ok);
        return false;
    }
    // An unchanged model is never written; under a new name the pair may break, so a copy is
    // offered. A changed one goes to its own voxel file, or beside the new animation.
    const bool new_name = model_alone_ || target != path_name();
    std::optional<QString> model_to;
    std::optional<QString> copy_to;
    if (body().model_changed()) {
        model_to = new_name ? from_file_system(find_voxel_file(file_system_path(target)).path) : voxel_path_;
        if (new_name && !confirm_model_target(target, *model_to))
            return false;
    } else if (new_name && !voxel_path_.isEmpty() && !offer_voxel_copy(target, copy_to)) {
        return false;
    }

    // Every file of the save is replaced, or none is: the turret's and barrel's first, the body's last.
    std::vector<PendingFile> files;
    for (std::size_t index = 1; index < parts_.size(); ++index) {
        const DocumentPart& part = parts_[index];
        if (part.names_changed())
            add_animation_file(part.animation_path, part.animation, files);
        if (part.model_changed() && !add_model_file(part.model_path, part.model, files))
            return false;
    }
    // The body's animation is written, as a single model's always is, unless this is a unit's
    // Save in place with the body's names unchanged.
    if (!is_unit() || new_name || body().names_changed() || !QFileInfo::exists(target))
        add_animation_file(target, body().animation, files);
    if (model_to && !add_model_file(*model_to, body().model, files))
        return false;
    if (copy_to) {
        std::string bytes;
        if (!read_voxel_copy(bytes))
            return false;
        files.push_back({*copy_to, std::move(bytes)});
    }
    if (!files.empty() && !save_together(files))
        return false;

    for (DocumentPart& part : parts_) {
        part.saved_names = part.animation.section_names;
        part.saved_model_state = part.model_state;
    }
    imported_from_.clear();
    if (new_name && (model_to || !voxel_path_.isEmpty())) {
        // The new animation pairs with the file beside it when that holds the model shown (the
        // model or the copy just written, say); otherwise the voxel file shown is kept for it.
        const VoxelFileSearch search = find_voxel_file(file_system_path(target));
        const QString companion = from_file_system(search.path);
        if (model_to || (search.found() && (copy_to || same_contents(companion, voxel_path_)))) {
            voxel_path_ = absolute_document_path(model_to.value_or(companion));
            forget_voxel_source(target);
        } else {
            keep_voxel_source(target);
        }
    }
    model_alone_ = false;
    SetModifiedFlag(false);
    return true;
}

bool CHVADoc::rename_section(std::uint32_t index, const QString& text)
{
    return rename_section(0, index, text);
}

bool CHVADoc::rename_section(std::size_t part, std::uint32_t index, const QString& text)
{
    const std::optional<std::string> name = section_name_bytes(text);
    if (!name || part >= parts_.size() || index >= parts_[part].animation.section_count)
        return false;
    const std::string& old_name = parts_[part].animation.section_name(index);
    if (old_name != *name)
        undo_stack().push(new SectionRenameCommand(*this, part, index, old_name, *name)); // its redo renames
    return true;
}

void CHVADoc::store_section_name(std::size_t part, std::uint32_t index, const std::string& name)
{
    parts_.at(part).animation.section_name(index) = name;
    UpdateAllViews(HINT_SECTION_NAMES);
}

std::optional<SectionRef> CHVADoc::first_selected() const
{
    for (std::size_t part = 0; part < parts_.size(); ++part) {
        const std::vector<std::uint8_t>& flags = parts_[part].selected;
        const auto first = std::find_if(flags.begin(), flags.end(), [](std::uint8_t flag) { return flag != 0; });
        if (first != flags.end())
            return SectionRef{part, static_cast<std::size_t>(first - flags.begin())};
    }
    return std::nullopt;
}

void CHVADoc::remember_current_section()
{
    // Nothing selected: the section selected last stays the current one.
    if (const std::optional<SectionRef> first = first_selected())
        last_current_section_ = *first;
}

std::optional<SectionRef> CHVADoc::current_section() const
{
    if (const std::optional<SectionRef> first = first_selected())
        return first;
    const SectionRef& last = last_current_section_;
    if (last.part < parts_.size() && last.index < parts_[last.part].model.sections.size())
        return last;
    for (std::size_t part = 0; part < parts_.size(); ++part) {
        if (!parts_[part].model.sections.empty())
            return SectionRef{part, 0};
    }
    return std::nullopt;
}

std::vector<SectionRef> CHVADoc::edited_sections() const
{
    std::vector<SectionRef> edited;
    for (std::size_t part = 0; part < parts_.size(); ++part) {
        const std::vector<std::uint8_t>& flags = parts_[part].selected;
        for (std::size_t index = 0; index < flags.size(); ++index) {
            if (flags[index] != 0)
                edited.push_back({part, index});
        }
    }
    if (edited.empty()) {
        if (const std::optional<SectionRef> current = current_section())
            edited.push_back(*current);
    }
    return edited;
}

bool CHVADoc::set_section_properties(SectionRef section, const SectionProperties& properties)
{
    if (section.part >= parts_.size() || section.index >= parts_[section.part].model.sections.size())
        return false;
    const VoxelSection& before = parts_[section.part].model.sections[section.index];
    const SectionProperties old_properties = properties_of(before);
    if (!properties_refusal(old_properties, properties).isEmpty())
        return false;
    const ChangedProperties changed = changed_properties(old_properties, properties);
    if (changed.count() == 0)
        return true;
    std::string_view change_name = resources::properties_change_name;
    if (changed.count() == 1) {
        change_name = changed.name     ? resources::section_name_change_name
                      : changed.bounds ? resources::bounds_change_name
                      : changed.scale  ? resources::scale_change_name
                                       : resources::normals_mode_change_name;
    }
    VoxelSection after = before;
    apply_properties(properties, after);
    std::vector<SectionEditCommand::Edit> edits;
    edits.push_back({section.part, section.index, before, std::move(after)});
    undo_stack().push(new SectionEditCommand(*this, std::move(edits), text(change_name))); // its redo edits
    return true;
}

bool CHVADoc::edit_sections(const std::function<void(VoxelSection&)>& change, std::string_view change_name)
{
    std::vector<SectionEditCommand::Edit> edits;
    {
        const BusyCursor busy;
        for (const SectionRef& section : edited_sections()) {
            const VoxelSection& before = parts_[section.part].model.sections[section.index];
            VoxelSection after = before;
            change(after);
            if (after.normals_mode != before.normals_mode || !(after.columns == before.columns))
                edits.push_back({section.part, section.index, before, std::move(after)});
        }
    }
    if (edits.empty())
        return false;
    undo_stack().push(new SectionEditCommand(*this, std::move(edits), text(change_name))); // its redo edits
    return true;
}

bool CHVADoc::recompute_normals(int radius)
{
    return edit_sections([radius](VoxelSection& section) { ::recompute_normals(section, radius); },
                         resources::recompute_normals_change_name);
}

bool CHVADoc::convert_normals(std::uint8_t to_mode)
{
    if (to_mode != tiberian_sun_normals && to_mode != red_alert_2_normals)
        return false;
    return edit_sections([to_mode](VoxelSection& section) { ::convert_normals(section, to_mode); },
                         to_mode == tiberian_sun_normals ? resources::convert_to_ts_change_name
                                                         : resources::convert_to_ra2_change_name);
}

void CHVADoc::OnRecomputeNormals()
{
    recompute_normals(default_normals_radius);
}

bool CHVADoc::model_changed() const
{
    return std::any_of(parts_.begin(), parts_.end(), [](const DocumentPart& part) { return part.model_changed(); });
}

void CHVADoc::store_section(std::size_t part, std::size_t index, const VoxelSection& section)
{
    parts_.at(part).model.sections.at(index) = section;
}

QString CHVADoc::section_title(SectionRef section) const
{
    const DocumentPart& part = parts_.at(section.part);
    const QString name = section.index < part.animation.section_names.size()
                             ? section_name_text(part.animation.section_names[section.index])
                             : section_name_text(part.model.sections.at(section.index).name);
    if (!is_unit())
        return name;
    const std::string_view role = part.role == PartRole::body     ? resources::part_body_name
                                  : part.role == PartRole::turret ? resources::part_turret_name
                                                                  : resources::part_barrel_name;
    return text(resources::part_section_format).arg(text(role), name);
}

void CHVADoc::OnSectionProperties()
{
    const std::optional<SectionRef> section = current_section();
    if (!section || !ask_section_properties_)
        return;
    const VoxelSection& shown = parts_[section->part].model.sections[section->index];
    const QString title = text(resources::section_properties_title_format).arg(section_title(*section));
    if (const std::optional<SectionProperties> chosen = ask_section_properties_(shown, title))
        set_section_properties(*section, *chosen);
}

void CHVADoc::OnUpdateNeedsCurrentSection(CommandUpdate& update) const
{
    update.enable(current_section().has_value());
}

void CHVADoc::UpdateAllViews(UpdateHints hints)
{
    emit changed(hints);
    emit updates_finished();
}

void CHVADoc::set_current_frame(std::int32_t frame)
{
    if (frame < 0 || static_cast<std::uint32_t>(frame) >= frame_count() || frame == current_frame_)
        return;
    current_frame_ = frame;
    UpdateAllViews(HINT_FRAME);
}

void CHVADoc::set_selected(std::size_t section, bool selected)
{
    set_selected(0, section, selected);
}

void CHVADoc::set_selected(std::size_t part, std::size_t section, bool selected)
{
    if (part >= parts_.size())
        return;
    std::vector<std::uint8_t>& flags = parts_[part].selected;
    if (section >= flags.size() || (flags[section] != 0) == selected)
        return;
    flags[section] = selected ? 1 : 0;
    if (selected)
        last_current_section_ = {part, section};
    else
        remember_current_section();
    UpdateAllViews(HINT_SELECTION);
}

bool CHVADoc::set_unit_selection(const std::vector<std::vector<std::uint8_t>>& flags)
{
    bool changed = false;
    for (std::size_t p = 0; p < parts_.size(); ++p) {
        std::vector<std::uint8_t>& selected = parts_[p].selected;
        for (std::size_t i = 0; i < selected.size(); ++i) {
            const std::uint8_t flag = p < flags.size() && i < flags[p].size() && flags[p][i] != 0 ? 1 : 0;
            changed = changed || selected[i] != flag;
            selected[i] = flag;
        }
    }
    if (changed) {
        remember_current_section();
        UpdateAllViews(HINT_SELECTION);
    }
    return changed;
}

bool CHVADoc::set_selection(const std::vector<std::uint8_t>& flags)
{
    bool changed = false;
    for (std::size_t i = 0; i < body().selected.size(); ++i) {
        const std::uint8_t flag = i < flags.size() && flags[i] != 0 ? 1 : 0;
        changed = changed || body().selected[i] != flag;
        body().selected[i] = flag;
    }
    if (changed) {
        remember_current_section();
        UpdateAllViews(HINT_SELECTION);
    }
    return changed;
}

void CHVADoc::set_hidden(std::size_t section, bool hidden)
{
    set_hidden(0, section, hidden);
}

void CHVADoc::set_hidden(std::size_t part, std::size_t section, bool hidden)
{
    if (part >= parts_.size())
        return;
    DocumentPart& changed = parts_[part];
    if (section >= changed.hidden.size() || (changed.hidden[section] != 0) == hidden)
        return;
    changed.hidden[section] = hidden ? 1 : 0;
    refresh_drawn_hidden(changed);
    UpdateAllViews(HINT_VISIBILITY);
}

void CHVADoc::set_part_hidden(std::size_t part, bool hidden)
{
    if (part >= parts_.size() || parts_[part].part_hidden == hidden)
        return;
    parts_[part].part_hidden = hidden;
    refresh_drawn_hidden(parts_[part]);
    UpdateAllViews(HINT_VISIBILITY);
}

void CHVADoc::set_turret_turn(double degrees)
{
    // Kept within one turn, so that stepping round and back lands on exactly 0.
    double turn = std::fmod(degrees, 360.0);
    if (turn < 0.0)
        turn += 360.0;
    if (!is_unit() || turn == turret_.turn_degrees)
        return;
    turret_.turn_degrees = turn;
    UpdateAllViews(HINT_TURRET);
}

void CHVADoc::set_turret_offset(const TurretOffset& offset)
{
    if (!is_unit())
        return;
    offset_by_hand_ = true;
    turret_.offset = offset;
    UpdateAllViews(HINT_TURRET);
}

void CHVADoc::set_house_colour(int colour_index)
{
    for (DocumentPart& part : parts_)
        part.model.set_house_colour(colour_index);
    applied_house_colour_ = colour_index;
    UpdateAllViews(HINT_HOUSE_COLOUR);
}

void CHVADoc::set_look_choice(LookChoice choice)
{
    look_choice_ = std::move(choice);
    UpdateAllViews(HINT_LOOK);
}

std::optional<int> CHVADoc::house_colour() const
{
    if (body().model.remap_end <= body().model.remap_start)
        return std::nullopt; // no range: every colour command leaves the palette as it is
    VoxelModel coloured; // no sections: only its palette is used
    coloured.remap_start = body().model.remap_start;
    coloured.remap_end = body().model.remap_end;
    for (int index = 0; index < static_cast<int>(house_colour_table.size()); ++index) {
        coloured.palette = body().model.palette;
        coloured.set_house_colour(index);
        if (coloured.palette == body().model.palette)
            return index;
    }
    return std::nullopt;
}

void CHVADoc::OnFirstFrame()
{
    set_current_frame(0);
}

void CHVADoc::OnPreviousFrame()
{
    const auto frames = static_cast<std::int32_t>(frame_count());
    set_current_frame(current_frame_ > 0 ? current_frame_ - 1 : frames - 1);
}

void CHVADoc::OnNextFrame()
{
    const auto frames = static_cast<std::int32_t>(frame_count());
    set_current_frame(current_frame_ + 1 < frames ? current_frame_ + 1 : 0);
}

void CHVADoc::OnLastFrame()
{
    set_current_frame(static_cast<std::int32_t>(frame_count()) - 1);
}

void CHVADoc::OnHouseColour(int colour_index)
{
    set_house_colour(colour_index);
}

void CHVADoc::OnViewAnimation()
{
    if (show_animation_browser_)
        show_animation_browser_(*this);
}

void CHVADoc::OnFileImport()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::open;
    request.title = QString::fromUtf8(resources::import_title);
    request.filters = {{QString::fromUtf8(resources::vox_filter_name), {QStringLiteral("*.vox")}},
                       {QString::fromLatin1(resources::all_files_filter_name), {QStringLiteral("*")}}};
    if (!path_name().isEmpty())
        request.directory = QFileInfo(path_name()).absolutePath();
    if (const std::optional<QString> chosen = prompts().file_dialog(request))
        import_vox(*chosen);
}

bool CHVADoc::import_vox(const QString& path)
{
    const auto refused = [&](const QString& reason) {
        prompts().message_box(text(resources::import_refused_format).arg(path, reason), MessageIcon::exclamation,
                              MessageButtons::ok);
        return false;
    };
    std::optional<VxlConversion> converted;
    {
        const BusyCursor busy;
        VoxReadResult read = read_vox(file_system_path(path));
        if (!read.ok())
            return refused(QString::fromStdString(read.describe()));
        VoxToVxlOptions options;
        options.most_section_threads = usable_cores();
        VxlConversionResult result = vxl_from_vox(std::move(*read.scene), options);
        if (!result.ok())
            return refused(QString::fromStdString(result.refusal));
        converted = std::move(result.converted);
    }
    if (!save_modified())
        return false;
    Document::OnNewDocument();
    adopt(std::move(converted->animation), std::move(converted->model));
    voxel_path_.clear();
    model_alone_ = false;
    body().model_state = new_model_state(); // not on disk: Save writes it
    set_title(text(resources::imported_title_format).arg(QFileInfo(path).fileName()));
    imported_from_ = absolute_document_path(path);
    SetModifiedFlag(true);
    send_initial_update();
    return true;
}

void CHVADoc::OnExportVox()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::save;
    request.title = QString::fromUtf8(resources::export_vox_title);
    request.filters = {{QString::fromUtf8(resources::vox_filter_name), {QStringLiteral("*.vox")}}};
    request.default_suffix = QString::fromUtf8(resources::vox_extension);
    const QFileInfo file(path_name());
    const QString name = (file.completeBaseName().isEmpty() ? QStringLiteral("model") : file.completeBaseName()) +
                         u'.' + QString::fromUtf8(resources::vox_extension);
    request.initial_name = path_name().isEmpty() ? name : file.dir().filePath(name);
    const std::optional<QString> chosen = prompts().file_dialog(request);
    if (!chosen)
        return;
    const BusyCursor busy;
    if (const ExportResult result = export_vox(*this, *chosen); !result.ok)
        prompts().message_box(result.message, MessageIcon::exclamation, MessageButtons::ok);
}

void CHVADoc::OnUpdateFirstFrame(CommandUpdate& update) const
{
    update.enable(current_frame_ > 0);
}

void CHVADoc::OnUpdateStepFrame(CommandUpdate& update) const
{
    update.enable(frame_count() > 1);
}

void CHVADoc::OnUpdateLastFrame(CommandUpdate& update) const
{
    update.enable(frame_count() != 0 && static_cast<std::uint32_t>(current_frame_) < frame_count() - 1);
}

void CHVADoc::OnUpdateNeedsSections(CommandUpdate& update) const
{
    update.enable(body().animation.section_count != 0);
}

void CHVADoc::OnUpdateHouseColour(CommandUpdate& update, int colour_index) const
{
    OnUpdateNeedsSections(update);
    update.set_check(house_colour() == colour_index);
}

void CHVADoc::add_look_commands()
{
    add_command(
        ID_PALETTE_MODEL, [this] { OnPaletteModel(); },
        [this](CommandUpdate& update) { update.set_check(look_choice_.source() == LookChoice::PaletteSource::model); });
    add_command(
        ID_PALETTE_PREVIEW, [this] { OnPalettePreview(); },
        [this](CommandUpdate& update) { update.set_check(look_choice_.preview_for_colourless()); });
    add_command(ID_PALETTE_LOAD, [this] { OnLoadPalette(); });
    for (int index = 0; index < LookChoice::recent_capacity; ++index) {
        const int id = ID_PALETTE_MRU_FILE1 + index;
        add_command(id, [this, id] { OnRecentPalette(id); }, [this, index](CommandUpdate& update) {
            const QStringList& recent = look_choice_.recent_palettes().entries();
            update.enable(index < recent.size());
            update.set_check(index < recent.size() && recent.at(index) == look_choice_.palette_file());
        });
    }
    add_command(
        ID_VIEW_LIGHTING, [this] { OnViewLighting(); },
        [this](CommandUpdate& update) { update.set_check(look_choice_.lighting()); });
    add_command(
        ID_VIEW_NORMALS, [this] { OnViewNormals(); },
        [this](CommandUpdate& update) { update.set_check(look_choice_.normal_colours()); });
    add_command(
        ID_GAME_LIGHTING_LOAD, [this] { OnLoadGameLighting(); },
        [this](CommandUpdate& update) { update.set_check(!look_choice_.game_lighting_file().isEmpty()); });
    add_command(
        ID_GAME_LIGHTING_OFF, [this] { OnGameLightingOff(); },
        [this](CommandUpdate& update) { update.enable(!look_choice_.game_lighting_file().isEmpty()); });
    const std::pair<int, std::optional<LightPreset>> presets[] = {{ID_LIGHT_PRESET_DEFAULT, std::nullopt},
                                                                  {ID_LIGHT_PRESET_TS, LightPreset::tiberian_sun},
                                                                  {ID_LIGHT_PRESET_RA2, LightPreset::red_alert_2}};
    for (const auto& [id, each] : presets) {
        const std::optional<LightPreset> preset = each; // a lambda may not capture a structured binding in C++20
        add_command(
            id, [this, preset] { OnLightPreset(preset); },
            [this, preset](CommandUpdate& update) { update.set_check(look_choice_.light_preset() == preset); });
    }
}

QString CHVADoc::palette_note() const
{
    if (body().model.sections.empty() || !LookChoice::colourless(body().model, applied_house_colour_))
        return {};
    std::string_view note = resources::colourless_black_note;
    if (look_choice_.source() == LookChoice::PaletteSource::file)
        note = resources::colourless_file_note;
    else if (look_choice_.preview_for_colourless())
        note = resources::colourless_preview_note;
    return QString::fromUtf8(note);
}

void CHVADoc::look_changed()
{
    QSettings settings = settings_store();
    look_choice_.write(settings);
    settings.sync();
    UpdateAllViews(HINT_LOOK);
}

void CHVADoc::report_refused_palette(const QString& reason)
{
    prompts().message_box(QString::fromUtf8(resources::palette_refused_message) + QStringLiteral("\n\n") + reason,
                          MessageIcon::exclamation, MessageButtons::ok);
}

void CHVADoc::OnPaletteModel()
{
    look_choice_.choose_model_palette();
    look_changed();
}

void CHVADoc::OnPalettePreview()
{
    look_choice_.set_preview_for_colourless(!look_choice_.preview_for_colourless());
    look_changed();
}

void CHVADoc::OnLoadPalette()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::open;
    request.title = QStringLiteral("Load Palette");
    request.filters = {
        {QString::fromUtf8(resources::palette_filter_name), {QStringLiteral("*.pal"), QStringLiteral("*.gpl")}},
        {QString::fromLatin1(resources::all_files_filter_name), {QStringLiteral("*")}}};
    // Palette files tend to live together: the dialog starts where the last one was.
    const QStringList& recent = look_choice_.recent_palettes().entries();
    if (!recent.isEmpty())
        request.directory = QFileInfo(recent.first()).absolutePath();
    const std::optional<QString> chosen = prompts().file_dialog(request);
    if (!chosen)
        return;
    if (const std::optional<QString> refused = look_choice_.choose_palette_file(*chosen)) {
        report_refused_palette(*refused);
        return;
    }
    look_changed();
}

void CHVADoc::OnRecentPalette(int id)
{
    const QStringList recent = look_choice_.recent_palettes().entries();
    const int index = id - ID_PALETTE_MRU_FILE1;
    if (index < 0 || index >= recent.size())
        return;
    // Kept by value: choosing reorders the list.
    const QString path = recent.at(index);
    if (const std::optional<QString> refused = look_choice_.choose_palette_file(path)) {
        // As with recent documents, a file that can no longer be used leaves the list.
        look_choice_.forget_recent_palette(path);
        look_changed();
        report_refused_palette(*refused);
        return;
    }
    look_changed();
}

void CHVADoc::OnViewLighting()
{
    look_choice_.set_lighting(!look_choice_.lighting());
    look_changed();
}

void CHVADoc::OnViewNormals()
{
    look_choice_.set_normal_colours(!look_choice_.normal_colours());
    look_changed();
}

void CHVADoc::OnLoadGameLighting()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::open;
    request.title = QStringLiteral("Game Lighting");
    request.filters = {{QString::fromUtf8(resources::vpl_filter_name), {QStringLiteral("*.vpl")}},
                       {QString::fromLatin1(resources::all_files_filter_name), {QStringLiteral("*")}}};
    if (!look_choice_.game_lighting_file().isEmpty())
        request.directory = QFileInfo(look_choice_.game_lighting_file()).absolutePath();
    const std::optional<QString> chosen = prompts().file_dialog(request);
    if (!chosen)
        return;
    if (const std::optional<QString> refused = look_choice_.choose_game_lighting_file(*chosen)) {
        prompts().message_box(QString::fromUtf8(resources::vpl_refused_message) + QStringLiteral("\n\n") + *refused,
                              MessageIcon::exclamation, MessageButtons::ok);
        return;
    }
    look_changed();
}

void CHVADoc::OnGameLightingOff()
{
    look_choice_.forget_game_lighting();
    look_changed();
}

void CHVADoc::OnLightPreset(std::optional<LightPreset> preset)
{
    look_choice_.set_light_preset(preset);
    look_changed();
}

void CHVADoc::OnUpdateNeedsTurret(CommandUpdate& update) const
{
    update.enable(is_unit());
}

void CHVADoc::OnTurretLeft()
{
    set_turret_turn(turret_.turn_degrees - turret_step_degrees);
}

void CHVADoc::OnTurretRight()
{
    set_turret_turn(turret_.turn_degrees + turret_step_degrees);
}

void CHVADoc::OnTurretReset()
{
    set_turret_turn(0.0);
}

void CHVADoc::OnTurretOffset()
{
    if (!is_unit() || !ask_turret_offset_)
        return;
    if (const std::optional<TurretOffset> chosen = ask_turret_offset_(turret_.offset))
        set_turret_offset(*chosen);
}

void CHVADoc::OnUnitOpenParts()
{
    QSettings settings = settings_store();
    settings.setValue(QStringLiteral("Unit/openPartsWithBody"), !opens_parts_with_body());
    settings.sync();
}
