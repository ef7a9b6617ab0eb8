#pragma once
// One graph family: its check of the data, its defaults, its property sheet, the reading and
// validation of the confirmed sheet, and its one drawing routine. The view's graph commands run
// every family through the same flow.
#include <memory>
#include <string>
#include <vector>

#include "graphs/GraphSettings.h"

namespace kaldo {

class Canvas;
class CGraphSheet;
class CKALDODoc;
class CommandContext;

class CGraphFamily {
public:
    virtual ~CGraphFamily() = default;

    // Checks the designation and data for a new graph of subKind; shows the refusal (or asks its
    // question) through the context and returns false when no graph is to be drawn.
    virtual bool Check(CommandContext& view, int subKind, CGraphSettings& s) = 0;
    // The defaults computed from the data for a new graph.
    virtual void Defaults(CKALDODoc& doc, int subKind, CGraphSettings& s) = 0;
    // The sheet filled from s: the proposed settings of a new graph, or the stored ones of the
    // drawn graph when reedit is set.
    virtual std::unique_ptr<CGraphSheet> MakeSheet(CKALDODoc& doc, int subKind, const CGraphSettings& s,
                                                   bool reedit) = 0;
    // Reads the confirmed sheet into s and validates it; false (after the message) when the graph
    // is not to be drawn. reedit is true for a double click on a drawn graph.
    virtual bool Confirm(CommandContext& view, int subKind, const CGraphSheet& sheet, CGraphSettings& s,
                         bool reedit) = 0;
    // Draws the graph with the stored settings, which drawing never changes.
    virtual void Draw(Canvas& canvas, const CKALDODoc& doc, int subKind, const CGraphSettings& s,
                      const GraphTarget& target) = 0;
};

// A graph command of the menu; its recorded line is in the command catalogue.
struct GraphKind {
    int commandId;
    WindowMode mode;  // window mode of the graph
    int subKind;
    CGraphFamily* family;
    bool modifiesOnCommand;
    bool modifiesOnReedit;
};

// Every graph command; the drawn graph is found by its window mode and sub-kind.
const std::vector<GraphKind>& GraphKinds();
const GraphKind* FindGraphKind(WindowMode mode, int subKind);

CGraphFamily& ScatterFamily();
CGraphFamily& ScatterMatrixFamily();
CGraphFamily& LineGraphFamily();
CGraphFamily& BarGraphFamily();
CGraphFamily& HistogramFamily();
CGraphFamily& BoxPlotFamily();

}  // namespace kaldo
