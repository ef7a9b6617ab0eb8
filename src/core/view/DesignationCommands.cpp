// The data-setting menu: each dialog copies a designation in, and on OK the command stores it
// and records the macro lines that set it again.
#include <string>

#include "dialogs/DesignationDialogs.h"
#include "dialogs/SelResultDialog.h"
#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandGroups.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {

namespace {

// Spells a mark as the true or false word that the recorded macro lines use.
std::string Flag(bool on) { return on ? "true" : "false"; }

void OnTwoGroup(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    CTwoGroupDialog dialog(doc);
    // A cancelled dialog changes nothing and records nothing. The same holds for each handler
    // below that runs a dialog.
    if (!view.Platform().RunDialog(dialog)) return;
    doc.SetTwoGroupX(dialog.X());
    doc.SetTwoGroupY(dialog.Y());
    // The recorded values are read back from the document after the setters run, not taken
    // straight from the dialog.
    view.Record("setxvalue (" + std::to_string(doc.Designation().x) + ");\r\n");
    view.Record("setyvalue (" + std::to_string(doc.Designation().y) + ");\r\n");
}

void OnOneFactor(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    COneFactorDialog dialog(doc);
    const bool ok = view.Platform().RunDialog(dialog);
    if (!ok) return;
    // Every column from 1 to kLastColumn is written and recorded, unmarked ones as 0 and false.
    // Replaying the lines therefore clears the marks the dialog took off as well as setting the
    // new ones.
    for (int c = 1; c <= kLastColumn; ++c) {
        doc.SetOneFactorMark(c, dialog.IsMarked(c) ? 1 : 0);
        view.Record("setonefactor (" + std::to_string(c) + "," + Flag(dialog.IsMarked(c)) + ");\r\n");
    }
}

void OnOption(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    // The dialog starts from whether the result question is shown now. Its answer goes back to the
    // platform, not the document, and only the output-to-result choice is recorded.
    COptionDialog dialog(doc, ResultQuestionShown(view.Platform()));
    if (!view.Platform().RunDialog(dialog)) return;
    doc.SetOutputDataToResult(dialog.OutputToResult());
    ShowResultQuestion(view.Platform(), dialog.AskResult());
    view.Record("setdatatoresult (" + Flag(dialog.OutputToResult() != 0) + ");\r\n");
}

void OnTwoFactor(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    // No dialog runs here: the command switches to the two-factor screen, resets the designation
    // pane's scroll before redrawing, and records a fixed line.
    doc.SetWindowMode(WindowMode::kTwoFactor);
    doc.ResetScroll(Pane::kDesignation);
    view.Platform().Redraw();
    view.Record(RecordedLine(cmd::kSetTwoFactor));
}

void OnRegression(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    CMultiDialog dialog(doc, &view.Platform());
    const bool ok = view.Platform().RunDialog(dialog);
    if (!ok) return;
    // Settings are stored and recorded in a fixed order: Y, then each X column's mark, then the
    // method, then the four thresholds.
    doc.SetRegressionY(dialog.Y());
    view.Record("setmultiyvalue (" + std::to_string(doc.Designation().regressionY) + ");\r\n");
    for (int c = 1; c <= kLastColumn; ++c) {
        doc.SetRegressionX(c, dialog.IsMarked(c) ? 1 : 0);
        view.Record("setmultixvalue (" + std::to_string(c) + "," + Flag(dialog.IsMarked(c)) + ");\r\n");
    }
    doc.SetRegressionMethod(dialog.Method());
    view.Record("setmultiradio (" + std::to_string(dialog.Method()) + ");\r\n");
    doc.SetFIn(dialog.FIn());
    doc.SetFOut(dialog.FOut());
    doc.SetPIn(dialog.PIn());
    doc.SetPOut(dialog.POut());
    // Each threshold is recorded under its own name and with every digit it has.
    view.Record("setfin (" + FormatEditNumber(dialog.FIn()) + ");\r\n");
    view.Record("setfout (" + FormatEditNumber(dialog.FOut()) + ");\r\n");
    view.Record("setpin (" + FormatEditNumber(dialog.PIn()) + ");\r\n");
    view.Record("setpout (" + FormatEditNumber(dialog.POut()) + ");\r\n");
}

void OnPrincipal(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    CShuseibunDialog dialog(doc, &view.Platform());
    const bool ok = view.Platform().RunDialog(dialog);
    if (!ok) return;
    for (int c = 1; c <= kLastColumn; ++c) {
        doc.SetPrincipalMark(c, dialog.IsMarked(c) ? 1 : 0);
        view.Record("setshuseibun (" + std::to_string(c) + "," + Flag(dialog.IsMarked(c)) + ");\r\n");
    }
}

void OnDiscriminant(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    CHanbetuDialog dialog(doc, &view.Platform());
    if (!view.Platform().RunDialog(dialog)) return;
    // For each slot k from 1 to kDiscriminantSlots, group 1 is stored and recorded as sethanbetux
    // and group 2 as sethanbetuy, which gives two lines per slot.
    for (int k = 1; k <= kDiscriminantSlots; ++k) {
        doc.SetDiscriminantSlot(1, k, dialog.Slot(1, k));
        doc.SetDiscriminantSlot(2, k, dialog.Slot(2, k));
        view.Record("sethanbetux (" + std::to_string(k) + "," + std::to_string(dialog.Slot(1, k)) + ");\r\n");
        view.Record("sethanbetuy (" + std::to_string(k) + "," + std::to_string(dialog.Slot(2, k)) + ");\r\n");
    }
}

void OnRowSetting(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    CRowSetting dialog(doc.GetRowSetting());
    if (!view.Platform().RunDialog(dialog)) return;
    // The message comes first. The new row count then goes into the document and into the program
    // profile under ProgramData and Row, and nothing is recorded for this command.
    view.Message(KTEXT("KALDOを次に起動した時から、行数が変更されます。"));
    // The document keeps the setting too, so that undo can write the old one back.
    doc.SetRowSetting(dialog.Rows());
    view.Platform().WriteProfileInt("ProgramData", "Row", dialog.Rows());
}

}  // namespace

void RegisterDesignationCommands(CKALDOView& view) {
    // Each handler captures the view by reference, so the view must outlive the commands it
    // registers.
    view.RegisterCommand(cmd::kSetTwoGroup, [&view] { OnTwoGroup(view); });
    view.RegisterCommand(cmd::kSetOneFactor, [&view] { OnOneFactor(view); });
    view.RegisterCommand(cmd::kSetTwoFactor, [&view] { OnTwoFactor(view); });
    view.RegisterCommand(cmd::kSetRegression, [&view] { OnRegression(view); });
    view.RegisterCommand(cmd::kSetPrincipal, [&view] { OnPrincipal(view); });
    view.RegisterCommand(cmd::kSetDiscriminant, [&view] { OnDiscriminant(view); });
    view.RegisterCommand(cmd::kSetOption, [&view] { OnOption(view); });
    view.RegisterCommand(cmd::kRowSetting, [&view] { OnRowSetting(view); });
}

}  // namespace kaldo
