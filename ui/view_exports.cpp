// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "ui/view_exports.h"

#include "app/chva_doc.h"
#include "app/framework/busy_cursor.h"
#include "app/picture_export.h"
#include "resources/strings.h"
#include "ui/chva_view_base.h"
#include "ui/export_dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Beside the open file, named after it: "tank.png" for tank.hva, with `extension`.
QString proposed_name(const CHVADoc& document, std::string_view extension)
{
    const QFileInfo file(document.path_name());
    const QString base = file.completeBaseName().isEmpty() ? QStringLiteral("picture") : file.completeBaseName();
    const QString name = base + u'.' + QString::fromUtf8(extension);
    return document.path_name().isEmpty() ? name : file.dir().filePath(name);
}

// The file to save as: a PNG, or with `shp` an SHP sprite.
std::optional<QString> ask_file(const CHVADoc& document, std::string_view title, bool shp = false)
{
    const std::string_view extension = shp ? resources::shp_extension : resources::png_extension;
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::save;
    request.title = QString::fromUtf8(title);
    request.filters = {{QString::fromUtf8(shp ? resources::shp_filter_name : resources::png_filter_name),
                        {QStringLiteral("*.") + QString::fromUtf8(extension)}}};
    request.default_suffix = QString::fromUtf8(extension);
    request.initial_name = proposed_name(document, extension);
    return document.prompts().file_dialog(request);
}

void report(const CHVADoc& document, const ExportResult& result)
{
    if (!result.ok)
        document.prompts().message_box(result.message, MessageIcon::exclamation, MessageButtons::ok);
}

// The view's own zoom where a picture can be written at it, else 1.
Zoom whole_zoom(Zoom zoom)
{
    return zoom.denominator() == 1 ? zoom : Zoom(1);
}

} // namespace

void export_view_picture(CHVAViewBase& view)
{
    CHVADoc* document = view.hva_document();
    if (document == nullptr)
        return;
    ExportPictureDialog dialog({view.zoom(), false}, view.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<QString> path = ask_file(*document, resources::export_picture_title);
    if (!path)
        return;
    const BusyCursor busy;
    report(*document, export_picture(export_scene(*document), view.orientation(), view.show_grid(), dialog.options(), *path));
}

void export_view_sprites(CHVAViewBase& view)
{
    CHVADoc* document = view.hva_document();
    if (document == nullptr)
        return;
    SpriteExportOptions initial;
    initial.zoom = whole_zoom(view.zoom());
    initial.lighting = document->look_choice().lighting();
    ExportSpritesDialog dialog(initial, document->frame_count(), view.window(),
                               document->look().lighting.tables != nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SpriteExportOptions options = dialog.options();
    std::optional<QString> path;
    if (options.shp || options.sheet) {
        path = ask_file(*document, resources::export_sprites_title, options.shp);
    } else {
        FileDialogRequest request;
        request.mode = FileDialogRequest::Mode::folder;
        request.title = QString::fromUtf8(resources::export_folder_title);
        request.directory = QFileInfo(document->path_name()).absolutePath();
        path = document->prompts().file_dialog(request);
    }
    if (!path)
        return;
    // A copy, so that the document may change while the pictures are drawn.
    const ExportScene scene = export_scene(*document);
    const Matrix34 orientation = view.orientation();
    report(*document, run_with_progress(view.window(), [&](const RunProgress& progress) {
               return export_sprites(scene, orientation, options, *path, progress);
           }));
}
