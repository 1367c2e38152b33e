#pragma once

#include "app/framework/document.h"
#include "app/look_choice.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The program's document: one HVA animation with the VXL model it moves, and the viewing
// state that every pane shares. Panes read and write the members directly and announce
// their changes with UpdateAllViews and a hint of app/update_hints.h.
class CHVADoc : public Document {
public:
    explicit CHVADoc(DocumentHost& host);

    VoxelModel model;
    VoxelAnimation animation;
    std::vector<std::uint8_t> selected; // one per section; non-zero: drawn highlighted
    std::vector<std::uint8_t> hidden;   // one per section; non-zero: not drawn
    std::int32_t current_frame = 0;
    // The house colour applied to the model since it was read, if any.
    std::optional<int> applied_house_colour;
    // The palette and lighting every picture is drawn with; kept in the settings store.
    LookChoice look_choice;

    // How the model's pictures look under look_choice.
    Look look() const { return look_choice.look_for(model, applied_house_colour); }
    // The status bar's note on a model without colours of its own; empty for any other.
    QString palette_note() const;

    bool OnNewDocument() override;
    // Reads the HVA at `path` and its VXL file, found beside it or asked for.
    bool OnOpenDocument(const QString& path) override;
    // Writes the animation to `path`; the old file stays whole if that fails.
    bool OnSaveDocument(const QString& path) override;

    // Renames section `index` of the animation as the section list does, as a change that Undo
    // takes back. A name that cannot be stored is refused without a word and changes nothing; the
    // name the section has already is taken without a change.
    bool rename_section(std::uint32_t index, const QString& text);

    // The house colour whose ramp the palette's house-colour range holds, if any: after a colour
    // command that colour, after an open whichever the file's own palette happens to hold.
    std::optional<int> house_colour() const;

    // How the animation browser is shown; set by the window layer. Without it the command shows nothing.
    void set_animation_browser(std::function<void(CHVADoc&)> show) { show_animation_browser_ = std::move(show); }

    void OnFirstFrame();
    void OnPreviousFrame();
    void OnNextFrame();
    void OnLastFrame();
    void OnHouseColour(int colour_index);
    void OnViewAnimation();
    void OnPaletteModel();
    void OnPalettePreview();
    void OnLoadPalette();
    void OnRecentPalette(int id);
    void OnViewLighting();

    void OnUpdateFirstFrame(CommandUpdate& update) const;
    void OnUpdateStepFrame(CommandUpdate& update) const;
    void OnUpdateLastFrame(CommandUpdate& update) const;
    void OnUpdateNeedsSections(CommandUpdate& update) const;
    void OnUpdateHouseColour(CommandUpdate& update, int colour_index) const;

private:
    void add_look_commands();
    // Redraws every picture and keeps the choice in the settings store.
    void look_changed();
    void report_refused_palette(const QString& reason);

    // Reads `read_model` from the voxel file beside `animation_path` or, failing that, from files
    // the user chooses; a damaged file is reported with its reason before the next choice.
    // False when the user gave up.
    bool read_voxel_file(const QString& animation_path, VoxelModel& read_model);

    std::function<void(CHVADoc&)> show_animation_browser_;
};
