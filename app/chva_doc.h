// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "app/framework/document.h"
#include "app/look_choice.h"
#include "app/section_properties.h"
#include "app/update_hints.h"
#include "model/safe_save.h"
#include "model/turret_offset.h"
#include "model/unit.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "render/drawn_part.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

class LocatedVoxelFiles;


// One model of the document with its animation and its own flags: the document's body, or a
// turret or barrel opened with it.
struct DocumentPart {
    PartRole role = PartRole::body;
    QString animation_path; // absolute; the body's is the document's path
    QString model_path;     // absolute, of a turret or barrel; the body's is the document's voxel_path()
    VoxelAnimation animation;
    VoxelModel model;
    std::vector<std::uint8_t> selected; // one flag per section; non-zero: drawn highlighted
    std::vector<std::uint8_t> hidden;   // one flag per section; non-zero: not drawn
    bool part_hidden = false;           // the whole part left out of the pictures
    std::vector<std::uint8_t> drawn_hidden; // what the pictures leave out: `hidden`, or all while part_hidden
    std::vector<std::string> saved_names;   // the section names as the file holds them
    // Which edit the model stands at, and at which it was read or last saved: each edit of the
    // history has its own, so undoing back to the saved model makes it unchanged again.
    std::uint64_t model_state = 0;
    std::uint64_t saved_model_state = 0;

    bool names_changed() const { return animation.section_names != saved_names; }
    bool model_changed() const { return model_state != saved_model_state; }
};

// A section of one of the document's parts.
struct SectionRef {
    std::size_t part = 0; // 0 the body
    std::size_t index = 0;

    friend bool operator==(const SectionRef&, const SectionRef&) = default;
};

// The program's document: one HVA animation with the VXL model it moves, and the viewing
// state that every pane shares. A body opened with its turret and barrel makes a unit: the body is
// part 0, the others follow, each with its own flags and frames; the one-model accessors
// (model(), selected(), ...) are the body's. Panes read it through the accessors and change it through the
// setters, which keep it whole (a flag for every section, a frame within the animation) and
// announce each change with `changed`; a pane subscribes by connecting to that signal.
class CHVADoc : public QObject, public Document {
    Q_OBJECT

public:
    explicit CHVADoc(DocumentHost& host);

    // The files the document opens and saves: animations, and voxel files shown alone.
    static DocumentFileType file_type();

    const VoxelModel& model() const { return body().model; }
    const VoxelAnimation& animation() const { return body().animation; }
    // As many in the animation, in the model and in each list of flags.
    std::size_t section_count() const { return body().model.sections.size(); }
    // One flag per section of the model; non-zero: drawn highlighted.
    const std::vector<std::uint8_t>& selected() const { return body().selected; }
    // One flag per section of the model; non-zero: not drawn.
    const std::vector<std::uint8_t>& hidden() const { return body().hidden; }

    // The body and, in a unit, its turret and barrel: at least one part.
    std::size_t part_count() const { return parts_.size(); }
    const DocumentPart& part(std::size_t index) const { return parts_.at(index); }
    bool is_unit() const { return parts_.size() > 1; }
    // Every part at `frame`, as the views draw them: each at that frame of its own animation,
    // wrapping where it has fewer frames; turret and barrel placed by the turret placement; the
    // sections of a hidden part all left out. The parts refer into the document.
    std::vector<DrawnPart> drawn_parts(std::uint32_t frame) const;
    std::vector<DrawnPart> drawn_parts() const;
    // The most frames of any part: the frames the document steps through.
    std::uint32_t frame_count() const;
    // Where the turret stands and how it is turned; no offset and no turn for a single model.
    const TurretPlacement& turret_placement() const { return turret_; }
    // The status bar's note on where the turret offset came from; empty for a single model.
    QString turret_note() const;
    // Where an imported model came from, until it is saved; empty otherwise.
    QString import_note() const;
    // Opens a MagicaVoxel .vox file as a new, unsaved document (model/vox_conversion.h), after
    // offering to save the one open; a file that cannot be read or converted is refused with
    // the reason and leaves the document as it was.
    bool import_vox(const QString& path);

    // Within the animation's frames; 0 when it has none.
    std::int32_t current_frame() const { return current_frame_; }
    // The house colour applied to the model since it was read, if any.
    std::optional<int> applied_house_colour() const { return applied_house_colour_; }
    // The palette and lighting every picture is drawn with; kept in the settings store.
    const LookChoice& look_choice() const { return look_choice_; }
    // The voxel file the model was read from, absolute; empty after New.
    const QString& voxel_path() const { return voxel_path_; }
    // Whether the document is a voxel file shown alone, as one still frame: its path is the voxel
    // file's, which Save never writes over; Save asks where to write the animation instead.
    bool shows_model_alone() const { return model_alone_; }

    // Each setter announces its change, and only a change; a section or frame out of range changes nothing.
    void set_current_frame(std::int32_t frame);
    void set_selected(std::size_t section, bool selected);
    // Selects exactly the sections whose flags are non-zero; flags past the last section are ignored.
    // True when that changed the selection.
    bool set_selection(const std::vector<std::uint8_t>& flags);
    void set_hidden(std::size_t section, bool hidden);
    // The same for a section of any part.
    void set_selected(std::size_t part, std::size_t section, bool selected);
    void set_hidden(std::size_t part, std::size_t section, bool hidden);
    // Selects exactly the flagged sections of every part; true when that changed the selection.
    bool set_unit_selection(const std::vector<std::vector<std::uint8_t>>& flags);
    // Leaves the whole part out of the pictures, or brings it back.
    void set_part_hidden(std::size_t part, bool hidden);
    // Turns the turret (and the barrel) to `degrees`, clockwise seen from above; announced with HINT_TURRET.
    void set_turret_turn(double degrees);
    // An offset set by hand replaces the art file's.
    void set_turret_offset(const TurretOffset& offset);
    // Puts the ramp of house colour `colour_index` into the palette's house-colour range.
    void set_house_colour(int colour_index);
    // The palette and lighting as read from the settings store; not written back.
    void set_look_choice(LookChoice choice);

    // Tells every pane what changed: `changed`, then `updates_finished`.
    void UpdateAllViews(UpdateHints hints);
    void send_initial_update() override { UpdateAllViews(HINT_ALL); }

    // How the model's pictures look under look_choice.
    Look look() const { return look_choice_.look_for(body().model, applied_house_colour_); }
    // The status bar's note on a model without colours of its own; empty for any other.
    QString palette_note() const;

    bool OnNewDocument() override;
    // Reads the HVA at `path` and its VXL file: the one beside it in any case, else the one
    // located for it before, else one the user chooses (then kept for the next open). A path
    // ending in .vxl is read as a voxel file alone.
    bool OnOpenDocument(const QString& path) override;
    // Writes the animation to `path`, and the voxel file too where the model was changed: in
    // place to the file it was read from, under a new name beside the new animation with the name
    // it pairs by. A unit's turret and barrel go to their own files where changed. Every file is
    // replaced, or all stay as they were. Under a new name with the model unchanged it offers to
    // write a copy of the voxel file beside it, so the pair stays a pair; the animation is never
    // written over the voxel file the model was read from.
    bool OnSaveDocument(const QString& path) override;
    // What tests replace to fail a save at any of its steps.
    void set_save_hooks(SaveHooks hooks) { save_hooks_ = std::move(hooks); }
    bool saves_in_place() const override { return !model_alone_; }
    // A voxel file shown alone proposes the animation beside it (tank.vxl: tank.hva).
    QString proposed_save_name() const override;

    // Renames section `index` of the animation as the section list does, as a change that Undo
    // takes back, and announces it with HINT_SECTION_NAMES. A name that cannot be stored is refused without a word and changes nothing; the
    // name the section has already is taken without a change.
    bool rename_section(std::uint32_t index, const QString& text);
    // The same for a section of any part.
    bool rename_section(std::size_t part, std::uint32_t index, const QString& text);

    // The section Section > Properties shows: the first selected one, or where none is selected
    // the one selected last (the body's first after an open). Nothing without sections.
    std::optional<SectionRef> current_section() const;
    // What the Section menu's normals commands change: every selected section, or the current one.
    std::vector<SectionRef> edited_sections() const;
    // Gives the section these header fields as a change that Undo takes back, announced with
    // HINT_MODEL. Values that properties_refusal refuses change nothing and return false; the
    // properties it has already are taken without a change.
    bool set_section_properties(SectionRef section, const SectionProperties& properties);
    // Section > Recompute Normals: the normals of every edited section computed from its shape,
    // looking `radius` cells around each surface voxel (model/normals_estimate.h), as one change
    // that Undo takes back, announced with HINT_MODEL. False when no normal changed.
    bool recompute_normals(int radius);
    // Section > Convert Normals To ...: every edited section's normals turned to the nearest of
    // the table of `to_mode` (2 or 4), and its mode set, as one change. False when nothing changed.
    bool convert_normals(std::uint8_t to_mode);
    // Whether any part's model differs from its file, so that Save writes the voxel file too.
    bool model_changed() const;

    // The house colour whose ramp the palette's house-colour range holds, if any: after a colour
    // command that colour, after an open whichever the file's own palette happens to hold.
    std::optional<int> house_colour() const;

    // How the animation browser is shown; set by the window layer. Without it the command shows nothing.
    void set_animation_browser(std::function<void(CHVADoc&)> show) { show_animation_browser_ = std::move(show); }
    // How the Turret Offset dialog asks for an offset, given the one in use; set by the window
    // layer. Nothing when the user cancelled; without it the command does nothing.
    using TurretOffsetDialog = std::function<std::optional<TurretOffset>(const TurretOffset&)>;
    void set_turret_offset_dialog(TurretOffsetDialog ask) { ask_turret_offset_ = std::move(ask); }
    // How Section > Properties asks for a section's new header fields, given the section and the
    // dialog's title; set by the window layer. Nothing when the user cancelled.
    using SectionPropertiesDialog =
        std::function<std::optional<SectionProperties>(const VoxelSection&, const QString& title)>;
    void set_section_properties_dialog(SectionPropertiesDialog ask) { ask_section_properties_ = std::move(ask); }

    // Whether opening a body opens its turret and barrel with it: the settings store's
    // Unit/openPartsWithBody, true unless set otherwise.
    static bool opens_parts_with_body();

    void OnFirstFrame();
    void OnPreviousFrame();
    void OnNextFrame();
    void OnLastFrame();
    void OnHouseColour(int colour_index);
    void OnViewAnimation();
    void OnExportVox();
    void OnFileImport();
    void OnPaletteModel();
    void OnPalettePreview();
    void OnLoadPalette();
    void OnRecentPalette(int id);
    void OnViewLighting();
    void OnViewNormals();
    void OnLoadGameLighting();
    void OnGameLightingOff();
    void OnLightPreset(std::optional<LightPreset> preset);
    void OnTurretLeft();
    void OnTurretRight();
    void OnTurretReset();
    void OnTurretOffset();
    void OnUnitOpenParts();
    void OnSectionProperties();
    void OnRecomputeNormals();

    void OnUpdateFirstFrame(CommandUpdate& update) const;
    void OnUpdateStepFrame(CommandUpdate& update) const;
    void OnUpdateLastFrame(CommandUpdate& update) const;
    void OnUpdateNeedsSections(CommandUpdate& update) const;
    void OnUpdateHouseColour(CommandUpdate& update, int colour_index) const;
    void OnUpdateNeedsTurret(CommandUpdate& update) const;
    void OnUpdateNeedsCurrentSection(CommandUpdate& update) const;

signals:
    // The document changed; `hints` says what.
    void changed(UpdateHints hints);
    // Every pane has heard of the change: work that panes do together (drawing side by side) is done now.
    void updates_finished();

private:
    friend class SectionRenameCommand; // stores the names it renames, undoes and redoes
    friend class SectionEditCommand;   // stores the sections it changes, and the model's state

    // Takes the pair in, every section shown and unselected at the first frame.
    void adopt(VoxelAnimation animation, VoxelModel model);
    void store_section_name(std::size_t part, std::uint32_t index, const std::string& name);
    void store_section(std::size_t part, std::size_t index, const VoxelSection& section);
    // The part's model now stands at `state`.
    void set_model_state(std::size_t part, std::uint64_t state) { parts_.at(part).model_state = state; }
    // Changes every edited section with `change`, as one change named `change_name`; only the
    // sections it changed are kept. False when it changed none.
    bool edit_sections(const std::function<void(VoxelSection&)>& change, std::string_view change_name);
    // A state no edit has had before.
    std::uint64_t new_model_state() { return ++last_model_state_; }
    std::optional<SectionRef> first_selected() const;
    // After the selection changed: the first selected section becomes the current one.
    void remember_current_section();
    // "Turret: hull", as the section list names a section of a unit's part.
    QString section_title(SectionRef section) const;
    DocumentPart& body() { return parts_.front(); }
    const DocumentPart& body() const { return parts_.front(); }
    // Reads the turret and barrel beside the body at `body_path` into new parts; one that cannot
    // be read is reported and left out.
    std::vector<DocumentPart> read_companions(const QString& body_path);
    // Looks up the turret offset in the art file nearest the body.
    void take_art_turret_offset(const QString& body_path);
    // One file a save writes.
    struct PendingFile {
        QString path;
        std::string bytes;
    };
    static void add_animation_file(const QString& path, const VoxelAnimation& animation,
                                   std::vector<PendingFile>& files);
    // False, with the reason told, for a model the voxel file cannot hold.
    bool add_model_file(const QString& path, const VoxelModel& model, std::vector<PendingFile>& files);
    // Replaces every file, or leaves every one as it was and reports the one that failed.
    bool save_together(const std::vector<PendingFile>& files);
    void refresh_drawn_hidden(DocumentPart& part);

    void add_look_commands();
    // Redraws every picture and keeps the choice in the settings store.
    void look_changed();
    void report_refused_palette(const QString& reason);

    // Where the model of an animation came from.
    struct VoxelSource {
        enum class Found { beside, located_before, chosen };
        QString path;
        Found found = Found::beside;
    };
    // Reads the file at `path` into `value` with `read`; reports why not, `what` naming the kind of file.
    template <typename Value>
    bool read_document_file(const QString& path, const QString& what,
                            std::optional<ReadError> (*read)(std::istream&, Value&), Value& value);
    // Reads a voxel file alone, as a still of one frame.
    bool open_model_alone(const QString& path);
    // Reads `read_model` from the voxel file beside `animation_path`, the one located for it
    // before, or else from files the user chooses; a damaged file is reported with its reason
    // before the next choice. Nothing when the user gave up.
    std::optional<VoxelSource> read_voxel_file(const QString& animation_path, std::uint32_t animation_sections,
                                               VoxelModel& read_model);
    // Save As: where to write a copy of the voxel file so that it lies beside `target` under the
    // name it pairs by, when the user wants one. False when the user cancelled the save.
    bool offer_voxel_copy(const QString& target, std::optional<QString>& copy_to);
    // Reads the bytes of the voxel file shown, for a copy; reports a failure.
    bool read_voxel_copy(std::string& bytes);
    // Save As of a changed model: whether it may be written as `model_to` beside `target`, asked
    // where another file lies there. False when the user cancelled the save.
    bool confirm_model_target(const QString& target, const QString& model_to);
    // Reads the voxel files kept in the settings store, lets `change` change them and writes them
    // back when it says it did.
    void update_voxel_sources(const std::function<bool(LocatedVoxelFiles&)>& change);
    // Keeps or forgets, in the settings store, the voxel file shown for the animation at `animation_path`.
    void keep_voxel_source(const QString& animation_path);
    void forget_voxel_source(const QString& animation_path);

    std::vector<DocumentPart> parts_{1}; // the body first
    TurretPlacement turret_;
    QString imported_from_;       // the .vox an imported model came from, until it is saved
    QString art_note_;            // where the art file's offset came from, for the status bar
    bool offset_by_hand_ = false;
    TurretOffsetDialog ask_turret_offset_;
    SectionPropertiesDialog ask_section_properties_;
    SaveHooks save_hooks_;
    SectionRef last_current_section_;
    std::uint64_t last_model_state_ = 0;
    std::int32_t current_frame_ = 0;
    std::optional<int> applied_house_colour_;
    LookChoice look_choice_;
    QString voxel_path_;
    bool model_alone_ = false;
    std::function<void(CHVADoc&)> show_animation_browser_;
};
