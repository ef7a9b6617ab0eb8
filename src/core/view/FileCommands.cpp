/*
 * Builds the open and save dialogs, maps each file command onto the document's load, save, import
 * and export routines, and registers those commands with the view. Any command that replaces the
 * document first asks whether to save changes, and it stops if the user cancels or the save fails.
 * Save falls back to SaveAs while the document has no path or its saveAsked flag is set. After a
 * successful save as .kld, that flag is cleared. A successful open, import or new document then
 * switches the window back to the data sheet.
 */
#include "view/FileCommands.h"

#include <filesystem>
#include <iterator>

#include "dialogs/SheetChoiceDialog.h"
#include "doc/DataFiles.h"
#include "doc/KALDODoc.h"
#include "doc/KldArchive.h"
#include "doc/SheetText.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandGroups.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

// The save dialog's file types, in the order of its filter.
constexpr SaveFormat kSaveFormats[] = {SaveFormat::Kld, SaveFormat::Xlsx, SaveFormat::Sav, SaveFormat::Dta,
                                       SaveFormat::Csv};

FileDialogRequest DocumentDialog(bool save, const CKALDODoc& doc) {
    FileDialogRequest request;
    request.save = save;
    request.title = save ? "Save As" : "Open";
    // Filters are label and pattern pairs separated by '|' and ending in "||". The save filter's
    // five entries are in the same order as kSaveFormats, so the dialog's chosen index can be used
    // to look up a format.
    request.filter =
        save ? "KALDO Files (*.kld)|*.kld|" +
                   KTEXT(
                       "Excel ブック (*.xlsx)|*.xlsx|SPSS データファイル (*.sav)|*.sav|Stata データファイル (*.dta)|"
                       "*.dta|CSV UTF-8 (*.csv)|*.csv||")
             : KTEXT(
                   "すべてのデータファイル|*.kld;*.xlsx;*.xlsm;*.xls;*.ods;*.sav;*.zsav;*.por;*.dta;*.sas7bdat;*.xpt;"
                   "*.txt;*.csv;*.tsv|") +
                   "KALDO Files (*.kld)|*.kld|" +
                   KTEXT(
                       "Excel ブック (*.xlsx *.xlsm *.xls)|*.xlsx;*.xlsm;*.xls|OpenDocument スプレッドシート (*.ods)|"
                       "*.ods|SPSS (*.sav *.zsav *.por)|*.sav;*.zsav;*.por|Stata (*.dta)|*.dta|SAS (*.sas7bdat "
                       "*.xpt)|*.sas7bdat;*.xpt|テキスト (*.txt *.csv *.tsv)|*.txt;*.csv;*.tsv|"
                       "すべてのファイル(*.*)|*.*||");
    request.defaultExt = "kld";
    request.overwritePrompt = save;
    if (save) {
        // Only the save dialog proposes a name. A saved document's name keeps its stem with .kld
        // put in place of its extension.
        std::filesystem::path p(doc.GetPathName());
        // An unnamed document is proposed under its title, as the window shows it.
        request.defaultName =
            p.empty() ? Cp932ToUtf8(DocumentTitle(doc)) + ".kld" : p.filename().replace_extension(".kld").string();
    }
    return request;
}

FileDialogRequest TextDialog(bool save) {
    FileDialogRequest request;
    request.save = save;
    request.title = save ? "Save As" : "Open";
    // Reading takes tab- and comma-separated files alike; writing makes tab-separated text.
    request.filter = save ? KTEXT("テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*||")
                          : KTEXT("テキスト (*.txt *.csv *.tsv)|*.txt;*.csv;*.tsv|すべてのファイル(*.*)|*.*||");
    if (save) {
        request.defaultName = "data.txt";
        request.defaultExt = "txt";
        request.overwritePrompt = true;
    }
    return request;
}

bool SaveAs(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    int chosen = 0;
    auto path = view.Platform().FileDialog(DocumentDialog(true, doc), &chosen);
    if (!path) return false;
    // The name's own extension decides. A name without one, or with the proposed .kld while another
    // type was chosen, takes the chosen type's.
    SaveFormat format = SaveFormatForPath(*path);
    // An index of 0 is .kld itself, so the name stays as typed. For example, with the filter at
    // index 2 and the proposed name "survey.kld", the format becomes kSaveFormats[2], Sav, and the
    // name becomes "survey" with Sav's extension.
    if (format == SaveFormat::Kld && chosen > 0 && chosen < static_cast<int>(std::size(kSaveFormats))) {
        format = kSaveFormats[chosen];
        std::filesystem::path named(*path);
        if (named.extension() == ".kld") *path = named.replace_extension(SaveFormatExtension(format)).string();
        else *path += std::string(".") + SaveFormatExtension(format);
        // The dialog asked about the name it showed, not this one.
        std::error_code ec;
        if (std::filesystem::exists(*path, ec) &&
            view.Platform().MessageBox(
                KTEXT("ファイル「") + PathForMessage(*path) + KTEXT("」は既にあります。置き換えますか？"),
                MsgButtons::YesNo) != MsgAnswer::Yes)
            return false;
    }
    // Exports leave saveAsked as it is, so a later Save still asks for a name.
    if (format != SaveFormat::Kld) return ExportDataFile(doc, *path, format, view.Platform());
    if (!SaveDocumentFile(doc, *path, view.Platform())) return false;
    // Clearing the flag only after a successful .kld write lets Save overwrite this path from now
    // on.
    doc.saveAsked = false;
    return true;
}

bool Save(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    // A document named after an imported text file whose .kld already exists asks for a name
    // rather than overwrite that file unseen.
    if (doc.GetPathName().empty() || doc.saveAsked) return SaveAs(view);
    return SaveDocumentFile(doc, doc.GetPathName(), view.Platform());
}

void ShowSheet(CKALDOView& view) {
    view.GetDocument().SetWindowMode(WindowMode::kData);
    view.Platform().Redraw();
}

}  // namespace

// The title is in CP932, so callers that show it through the platform convert it to UTF-8 first.
std::string DocumentTitle(const CKALDODoc& doc) {
    if (doc.GetPathName().empty()) return KTEXT("無題");
    // The conversion's text is used as it is; no failure from the conversion is checked.
    return Utf8ToCp932(std::filesystem::path(doc.GetPathName()).filename().string()).text;
}

bool SaveModifiedDocument(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    if (!doc.IsModified()) return true;
    // Yes and Ok both save, and a failed save returns false so the caller stops. No discards the
    // changes. Cancel, or any answer the switch does not list, counts as a cancel.
    switch (view.Platform().AskSaveChanges(Cp932ToUtf8(DocumentTitle(doc)))) {
        case MsgAnswer::Yes:
        case MsgAnswer::Ok: return Save(view);
        case MsgAnswer::No: return true;
        case MsgAnswer::Cancel: return false;
    }
    return false;
}

namespace {

SheetChooser AskForWorksheet(CKALDOView& view) {
    // The chooser holds the view by reference, so it must not outlive the view.
    return [&view](const std::vector<std::string>& names) -> std::optional<std::size_t> {
        // A workbook with a single sheet takes index 0 without showing the dialog.
        if (names.size() == 1) return 0;
        CSheetChoiceDialog dialog(names);
        if (!view.Platform().RunDialog(dialog)) return std::nullopt;
        return dialog.Chosen();
    };
}

}  // namespace

bool OpenDocumentCommand(CKALDOView& view, const std::string& path) {
    if (!SaveModifiedDocument(view)) return false;
    if (!OpenDataFile(view.GetDocument(), path, view.Platform(), AskForWorksheet(view))) return false;
    ShowSheet(view);
    return true;
}

void RegisterFileCommands(CKALDOView& view) {
    view.RegisterCommand(cmd::kFileNew, [&view] {
        if (!SaveModifiedDocument(view)) return;
        CKALDODoc& doc = view.GetDocument();
        {
            // A new document starts a new history.
            CUndoHistory::Pause pause(doc.History());
            doc.ResetContents();
        }
        doc.History().Clear();
        // An empty path makes the title the untitled name, and it sends the next Save to SaveAs.
        doc.SetPathName({});
        doc.SetModifiedFlag(false);
        ShowSheet(view);
    });
    view.RegisterCommand(cmd::kFileOpen, [&view] {
        if (!SaveModifiedDocument(view)) return;
        auto path = view.Platform().FileDialog(DocumentDialog(false, view.GetDocument()));
        if (path && OpenDataFile(view.GetDocument(), *path, view.Platform(), AskForWorksheet(view))) ShowSheet(view);
    });
    view.RegisterCommand(cmd::kFileSave, [&view] { Save(view); });
    view.RegisterCommand(cmd::kFileSaveAs, [&view] { SaveAs(view); });
    view.RegisterCommand(cmd::kImportText, [&view] {
        if (!SaveModifiedDocument(view)) return;
        auto path = view.Platform().FileDialog(TextDialog(false));
        if (!path) return;
        // The wait cursor is restored before the result is checked, so a refused import also
        // leaves the normal cursor.
        view.Platform().SetWaitCursor(true);
        bool imported = ImportTextFile(view.GetDocument(), *path, view.Platform());
        view.Platform().SetWaitCursor(false);
        if (imported) ShowSheet(view);
    });
    // Exporting does not replace the document, so this command does not ask about saving. A macro
    // line is recorded only when the file was written.
    view.RegisterCommand(cmd::kExportText, [&view] {
        auto path = view.Platform().FileDialog(TextDialog(true));
        if (path && ExportTextFile(view.GetDocument(), *path, view.Platform()))
            view.Record(RecordedLine(cmd::kExportText));
    });
}

}  // namespace kaldo
