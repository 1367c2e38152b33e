#include "app/chva_doc.h"

#include "app/framework/busy_cursor.h"
#include "app/framework/settings_store.h"
#include "app/section_names.h"
#include "app/section_rename_command.h"
#include "app/update_hints.h"
#include "model/regular_file.h"
#include "model/safe_save.h"
#include "model/voxel_pair.h"
#include "resources/command_ids.h"
#include "resources/house_colours.h"
#include "resources/strings.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <optional>

namespace {

std::string file_system_path(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The error number to report for a file that is not open: pipes, devices and sockets as EACCES.
int open_error(const RegularFile& file)
{
    return file.refusal() == RegularFile::Refusal::not_regular ? EACCES : file.error();
}

FileDialogRequest voxel_file_request(const QString& animation_path)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::open;
    request.title = QStringLiteral("Open");
    request.filters = {{QString::fromLatin1(resources::voxel_filter_name), {QStringLiteral("*.vxl")}},
                       {QString::fromLatin1(resources::all_files_filter_name), {QStringLiteral("*")}}};
    request.default_suffix = QString::fromLatin1(resources::voxel_extension);
    request.directory = QFileInfo(animation_path).absolutePath();
    return request;
}

} // namespace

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
    add_look_commands();
}

bool CHVADoc::OnNewDocument()
{
    Document::OnNewDocument();
    VoxelModel emptied = std::move(model_);
    emptied.sections.clear(); // the palette and its house colour stay
    adopt(VoxelAnimation(), std::move(emptied));
    return true;
}

bool CHVADoc::OnOpenDocument(const QString& path)
{
    const std::string file = file_system_path(path);
    RegularFile in(file);
    if (!in.is_open()) {
        ReportSaveLoadException(path, open_error(in), QStringLiteral("Failed to open document."));
        return false;
    }

    // Both files are read into new values and swapped in only once they pair, so a failed open
    // leaves the document, its flag and its history as they were.
    VoxelAnimation read_animation;
    std::optional<ReadError> refused;
    int read_error = 0;
    {
        const BusyCursor busy;
        errno = 0;
        refused = read_voxel_animation(in.stream(), read_animation);
        read_error = errno;
    }
    if (refused) {
        // The system names a failure of its own; otherwise the reader says what is wrong with the bytes.
        if (read_error != 0)
            ReportSaveLoadException(path, read_error, QStringLiteral("Failed to open document."));
        else
            report_refused_file(path, QStringLiteral("HVA animation file"),
                                QString::fromStdString(refused->describe()));
        return false;
    }
    in.close();

    VoxelModel read_model;
    if (!read_voxel_file(path, read_model))
        return false;

    if (!sections_pair(read_animation.section_count, read_model.sections.size())) {
        prompts().message_box(QString::fromLatin1(resources::voxel_mismatch_message), MessageIcon::stop,
                              MessageButtons::ok);
        return false;
    }
    applied_house_colour_.reset(); // the new model brings its own palette
    adopt(std::move(read_animation), std::move(read_model));
    SetModifiedFlag(false);
    return true;
}

void CHVADoc::adopt(VoxelAnimation animation, VoxelModel model)
{
    animation_ = std::move(animation);
    model_ = std::move(model);
    selected_.assign(model_.sections.size(), 0);
    hidden_.assign(model_.sections.size(), 0);
    current_frame_ = 0;
}

bool CHVADoc::read_voxel_file(const QString& animation_path, VoxelModel& read_model)
{
    std::string voxel_file = voxel_path_for(file_system_path(animation_path));
    bool first_attempt = true;
    for (;;) {
        bool opened = false;
        std::optional<ReadError> refused;
        {
            const BusyCursor busy;
            RegularFile in(voxel_file);
            if (in.is_open()) {
                opened = true;
                refused = read_voxel_model(in.stream(), read_model); // a failed read leaves it as it was
            }
        }
        if (opened && !refused)
            return true;
        // Either way the user picks another file, so a file is never tried again without being
        // chosen; a damaged one is named with its reason each time, a missing one asked for once.
        if (opened) {
            report_refused_file(QFile::decodeName(QByteArray::fromStdString(voxel_file)), QStringLiteral("voxel file"),
                                QString::fromStdString(refused->describe()));
        } else if (first_attempt) {
            prompts().message_box(QString::fromLatin1(resources::locate_voxel_message), MessageIcon::exclamation,
                                  MessageButtons::ok);
        }
        first_attempt = false;
        const std::optional<QString> chosen = prompts().file_dialog(voxel_file_request(animation_path));
        if (!chosen)
            return false;
        voxel_file = file_system_path(*chosen);
    }
}

bool CHVADoc::OnSaveDocument(const QString& path)
{
    SaveResult result;
    {
        const BusyCursor busy;
        result = save_animation_file(file_system_path(path), animation_);
    }
    if (!result.ok()) {
        const bool not_created = result.stage == SaveResult::Stage::create;
        ReportSaveLoadException(path, result.error,
                                not_created ? QStringLiteral("Invalid filename.")
                                            : QStringLiteral("Failed to save document."));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CHVADoc::rename_section(std::uint32_t index, const QString& text)
{
    const std::optional<std::string> name = section_name_bytes(text);
    if (!name)
        return false;
    const std::string& old_name = animation_.section_name(index);
    if (old_name != *name)
        undo_stack().push(new SectionRenameCommand(*this, index, old_name, *name)); // its redo renames
    return true;
}

void CHVADoc::store_section_name(std::uint32_t index, const std::string& name)
{
    animation_.section_name(index) = name;
    UpdateAllViews(HINT_SECTION_NAMES);
}

void CHVADoc::UpdateAllViews(UpdateHints hints)
{
    emit changed(hints);
    emit updates_finished();
}

void CHVADoc::set_current_frame(std::int32_t frame)
{
    if (frame < 0 || static_cast<std::uint32_t>(frame) >= animation_.frame_count || frame == current_frame_)
        return;
    current_frame_ = frame;
    UpdateAllViews(HINT_FRAME);
}

void CHVADoc::set_selected(std::size_t section, bool selected)
{
    if (section >= selected_.size() || (selected_[section] != 0) == selected)
        return;
    selected_[section] = selected ? 1 : 0;
    UpdateAllViews(HINT_SELECTION);
}

bool CHVADoc::set_selection(const std::vector<std::uint8_t>& flags)
{
    bool changed = false;
    for (std::size_t i = 0; i < selected_.size(); ++i) {
        const std::uint8_t flag = i < flags.size() && flags[i] != 0 ? 1 : 0;
        changed = changed || selected_[i] != flag;
        selected_[i] = flag;
    }
    if (changed)
        UpdateAllViews(HINT_SELECTION);
    return changed;
}

void CHVADoc::set_hidden(std::size_t section, bool hidden)
{
    if (section >= hidden_.size() || (hidden_[section] != 0) == hidden)
        return;
    hidden_[section] = hidden ? 1 : 0;
    UpdateAllViews(HINT_VISIBILITY);
}

void CHVADoc::set_house_colour(int colour_index)
{
    model_.set_house_colour(colour_index);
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
    if (model_.remap_end <= model_.remap_start)
        return std::nullopt; // no range: every colour command leaves the palette as it is
    VoxelModel coloured; // no sections: only its palette is used
    coloured.remap_start = model_.remap_start;
    coloured.remap_end = model_.remap_end;
    for (int index = 0; index < static_cast<int>(house_colour_table.size()); ++index) {
        coloured.palette = model_.palette;
        coloured.set_house_colour(index);
        if (coloured.palette == model_.palette)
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
    const auto frames = static_cast<std::int32_t>(animation_.frame_count);
    set_current_frame(current_frame_ > 0 ? current_frame_ - 1 : frames - 1);
}

void CHVADoc::OnNextFrame()
{
    const auto frames = static_cast<std::int32_t>(animation_.frame_count);
    set_current_frame(current_frame_ + 1 < frames ? current_frame_ + 1 : 0);
}

void CHVADoc::OnLastFrame()
{
    set_current_frame(static_cast<std::int32_t>(animation_.frame_count) - 1);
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

void CHVADoc::OnUpdateFirstFrame(CommandUpdate& update) const
{
    update.enable(current_frame_ > 0);
}

void CHVADoc::OnUpdateStepFrame(CommandUpdate& update) const
{
    update.enable(animation_.frame_count > 1);
}

void CHVADoc::OnUpdateLastFrame(CommandUpdate& update) const
{
    update.enable(animation_.frame_count != 0 && static_cast<std::uint32_t>(current_frame_) < animation_.frame_count - 1);
}

void CHVADoc::OnUpdateNeedsSections(CommandUpdate& update) const
{
    update.enable(animation_.section_count != 0);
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
}

QString CHVADoc::palette_note() const
{
    if (model_.sections.empty() || !LookChoice::colourless(model_, applied_house_colour_))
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
