// The graph commands: check the data, propose settings, show the property sheet, validate, store
// the settings in the view, switch to the graph's window and draw; the re-edit by double click;
// drawing the current graph onto any target.
#include <memory>

#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphSettings.h"
#include "graphs/GraphSheet.h"
#include "platform/Canvas.h"
#include "platform/Platform.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandGroups.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {

const std::vector<GraphKind>& GraphKinds() {
    static const std::vector<GraphKind> kinds{
        {cmd::kScatter, WindowMode::kScatter, 0, &ScatterFamily(), true, false},
        {cmd::kScatterMatrix, WindowMode::kScatterMatrix, 0, &ScatterMatrixFamily(), true, true},
        {cmd::kLine2, WindowMode::kLine, 0, &LineGraphFamily(), true, true},
        {cmd::kLine3, WindowMode::kLine, 1, &LineGraphFamily(), true, true},
        {cmd::kLineTwoFactor, WindowMode::kLine, 2, &LineGraphFamily(), true, false},
        {cmd::kLine2Paired, WindowMode::kLine, 3, &LineGraphFamily(), true, true},
        {cmd::kLine3Paired, WindowMode::kLine, 4, &LineGraphFamily(), true, true},
        {cmd::kBar2, WindowMode::kBar, 0, &BarGraphFamily(), true, false},
        {cmd::kBar3, WindowMode::kBar, 1, &BarGraphFamily(), true, false},
        {cmd::kBarTwoFactor, WindowMode::kBar, 2, &BarGraphFamily(), true, true},
        {cmd::kHistogram, WindowMode::kHistogram, 0, &HistogramFamily(), false, false},
        {cmd::kBox2, WindowMode::kBox, 0, &BoxPlotFamily(), true, false},
        {cmd::kBox3, WindowMode::kBox, 1, &BoxPlotFamily(), true, false},
    };
    return kinds;
}

const GraphKind* FindGraphKind(WindowMode mode, int subKind) {
    for (const GraphKind& kind : GraphKinds())
        if (kind.mode == mode && kind.subKind == subKind) return &kind;
    return nullptr;
}

namespace {
const GraphKind* KindOfCommand(int id) {
    for (const GraphKind& kind : GraphKinds())
        if (kind.commandId == id) return &kind;
    return nullptr;
}
}  // namespace

void CKALDOView::RunGraphCommand(int commandId) {
    const GraphKind* kind = KindOfCommand(commandId);
    if (!kind) return;
    CGraphFamily& family = *kind->family;
    // The sheet starts from a copy; cancel or a refusal leaves the stored settings as they were.
    CGraphSettings settings = *graph_;
    if (!family.Check(*this, kind->subKind, settings)) return;
    family.Defaults(doc_, kind->subKind, settings);
    std::unique_ptr<CGraphSheet> sheet = family.MakeSheet(doc_, kind->subKind, settings, false);
    ConnectApply(*kind, *sheet, settings, false);
    if (!platform_.RunDialog(*sheet)) return;
    if (!family.Confirm(*this, kind->subKind, *sheet, settings, false)) return;
    *graph_ = std::move(settings);
    graphSubKind_ = kind->subKind;
    if (kind->modifiesOnCommand) doc_.SetModifiedFlag();
    doc_.SetWindowMode(kind->mode);
    NoteGraphDrawn(*kind);
    platform_.Redraw();
    Record(RecordedLine(commandId));
}

void CKALDOView::ReeditGraph() {
    const GraphKind* kind = FindGraphKind(doc_.GetWindowMode(), graphSubKind_);
    if (!kind) return;
    CGraphFamily& family = *kind->family;
    CGraphSettings settings = *graph_;
    std::unique_ptr<CGraphSheet> sheet = family.MakeSheet(doc_, kind->subKind, settings, true);
    ConnectApply(*kind, *sheet, settings, true);
    if (!platform_.RunDialog(*sheet)) return;
    if (!family.Confirm(*this, kind->subKind, *sheet, settings, true)) return;
    *graph_ = std::move(settings);
    if (kind->modifiesOnReedit) doc_.SetModifiedFlag();
    NoteGraphDrawn(*kind);
    platform_.Redraw();
}

void CKALDOView::ConnectApply(const GraphKind& kind, CGraphSheet& sheet, const CGraphSettings& proposed, bool reedit) {
    if (!sheet.HasApplyButton()) return;
    // Apply stores what the sheet holds and shows the graph, as OK would, but the sheet stays
    // open; a refused entry shows its message and leaves the drawn graph as it was.
    sheet.SetApplyHandler([this, &kind, &sheet, &proposed, reedit] {
        CGraphSettings settings = proposed;
        if (!kind.family->Confirm(*this, kind.subKind, sheet, settings, reedit)) return;
        *graph_ = std::move(settings);
        graphSubKind_ = kind.subKind;
        if (reedit ? kind.modifiesOnReedit : kind.modifiesOnCommand) doc_.SetModifiedFlag();
        doc_.SetWindowMode(kind.mode);
        NoteGraphDrawn(kind);
        platform_.Redraw();
    });
}

void CKALDOView::NoteGraphDrawn(const GraphKind& kind) {
    graphSaved_ = false;
    lastGraph_ = &kind;
    lastGraphData_ = doc_.SheetFingerprint();
    lastGraphDesignations_ = std::make_unique<Designations>(doc_.Designation());
}

int CKALDOView::LastGraphCommand() const { return lastGraph_ ? lastGraph_->commandId : 0; }

void CKALDOView::OnGraphWindow() {
    if (!lastGraph_ || doc_.GetWindowMode() == lastGraph_->mode) return;
    // The settings were checked against the data they were drawn from; other data could leave
    // its points outside the axes or its columns empty.
    if (doc_.SheetFingerprint() != lastGraphData_ || !(doc_.Designation() == *lastGraphDesignations_)) {
        Message(KTEXT("グラフを描いた後でデータが変更されたため、表示できません。グラフをもう一度作成してください。"));
        return;
    }
    graphSubKind_ = lastGraph_->subKind;
    doc_.SetWindowMode(lastGraph_->mode);
    platform_.Redraw();
}

void CKALDOView::DrawGraph(Canvas& canvas, const GraphTarget& target) {
    const GraphKind* kind = FindGraphKind(doc_.GetWindowMode(), graphSubKind_);
    if (!kind || target.width <= 0 || target.height <= 0) return;
    canvas.SetPen(kBlack, 1);
    canvas.SetBrush(kBlack);
    kind->family->Draw(canvas, doc_, kind->subKind, *graph_, target);
    canvas.SetBrush(std::nullopt);
}

void RegisterGraphCommands(CKALDOView& view) {
    for (const GraphKind& kind : GraphKinds()) {
        const int id = kind.commandId;
        view.RegisterCommand(id, [&view, id] { view.RunGraphCommand(id); });
    }
    view.RegisterCommand(cmd::kSaveGraph, [&view] { view.SaveGraph(); });
    view.RegisterCommand(cmd::kGraphWindow, [&view] { view.OnGraphWindow(); });
}

}  // namespace kaldo
