#pragma once
// The graph property sheets: one dialog model per sheet, its pages as tabs. Each page fills its
// controls from the graph settings and reads them back; the graph commands validate.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/DialogModel.h"
#include "graphs/GraphSettings.h"

namespace kaldo {

// Control ids of the pages. A page keeps its ids on every sheet it appears on, so an answers
// file names a control the same way whatever the sheet.
namespace graphid {
// CGraphTitle (タイトル)
inline constexpr int kTitle = 1101, kTitleFont = 1102, kTitleSize = 1103;
// CGraphArea (プロットエリア)
inline constexpr int kOutlineGroup = 1201, kOutlineColor = 1202, kOutlineWidth = 1203, kFillGroup = 1204,
                     kFillColor = 1205;
// CScatterX (Ｘ軸) and CScatterY (Ｙ軸): the Y page's ids are these plus 100
inline constexpr int kAxisColor = 1301, kAxisWidth = 1302, kAxisFont = 1303, kAxisSize = 1304, kDataMax = 1305,
                     kDataMin = 1306, kMaxSetting = 1307, kMinSetting = 1308, kTick = 1309, kAxisTitle = 1310;
inline constexpr int kYOffset = 100;
// CScatterData (データ書式)
inline constexpr int kMarkerGroup = 1501, kMarkerStyle = 1502, kMarkerSize = 1503, kMarkerPen = 1504,
                     kMarkerFill = 1505;
// CScatterReg (回帰式): the eight forms are kRegressionFirst + 0..7
inline constexpr int kRegressionGroup = 1601, kRegressionFirst = 1602, kLineGroup = 1610, kLineColor = 1611,
                     kLineWidth = 1612, kTextFont = 1613, kTextSize = 1614;
// CScatterMData (データ書式)
inline constexpr int kMatrixFont = 1701, kMatrixSize = 1702, kMatrixMarker = 1703, kMatrixHistogram = 1704;
// COresenX (Ｘ軸) of the line graphs, box plots and bar graphs
inline constexpr int kCategoryColor = 2101, kCategoryWidth = 2102, kCategoryFont = 2103, kCategorySize = 2104;
// COresenY (Ｙ軸): the side is kValueSideFirst + 0 (左側) or + 1 (右側)
inline constexpr int kValueColor = 2201, kValueWidth = 2202, kValueMax = 2203, kValueMin = 2204, kValueTick = 2205,
                     kValueSideGroup = 2206, kValueSideFirst = 2207, kValueFont = 2209, kValueSize = 2210,
                     kValueTitle = 2211;
// COresenErrorbar (誤差範囲): 標準偏差, 標準誤差, なし
inline constexpr int kErrorBarFirst = 2701;
// COresenData (データ書式) of the line graphs; COresenPData has the same controls at + 100
// without the error bar group
inline constexpr int kSeriesLineGroup = 2301, kSeriesLineColor = 2302, kSeriesLineWidth = 2303,
                     kSeriesErrorGroup = 2304, kSeriesMarkerGroup = 2305, kSeriesMarkerStyle = 2306,
                     kSeriesMarkerSize = 2307, kSeriesMarkerPen = 2308, kSeriesMarkerFill = 2309;
inline constexpr int kPairedOffset = 100;
// COresenLine (線の書式): row Ai (i = 1..5) is a group kLineRows + 10 i with colour + 1 and width + 2
inline constexpr int kLineRows = 2500;
// COresenMarker (マーカーの書式, on two tabs): row Ai is a group kMarkerRows + 10 i with style + 1, size + 2,
// outline + 3 (前景) and fill + 4 (背景)
inline constexpr int kMarkerRows = 2600;
// COresenOther (その他): the legend is kLegendFirst + 0 (表示する。) or + 1 (表示しない。)
inline constexpr int kSpacing = 2801, kSpacingNote = 2802, kLegendGroup = 2803, kLegendFirst = 2804;
// BarGraphData (データ書式)
inline constexpr int kBarLineGroup = 3001, kBarLineColor = 3002, kBarLineWidth = 3003, kBarFillGroup = 3004,
                     kBarFillColor = 3005, kBarErrorGroup = 3006;
// TwowayBarGraphData (グラフの色と凡例): colour of Ai at kBarColors + i (i = 1..10)
inline constexpr int kBarColorGroup = 3101, kBarColors = 3101, kBarLegendGroup = 3112, kBarLegendFirst = 3113;
// CHistoX (Ｘ軸) of the histogram
inline constexpr int kHistoXColor = 1801, kHistoXWidth = 1802, kHistoXFont = 1803, kHistoXSize = 1804,
                     kHistoDataMax = 1805, kHistoDataMin = 1806, kHistoDataCount = 1807, kHistoMax = 1808,
                     kHistoMin = 1809, kHistoClasses = 1810, kHistoXTitle = 1811;
// CHistoY (Ｙ軸): the side is kHistoSideFirst + 0 (左側) or + 1 (右側)
inline constexpr int kHistoYColor = 1901, kHistoYWidth = 1902, kHistoYMax = 1903, kHistoYTick = 1904,
                     kHistoSideGroup = 1905, kHistoSideFirst = 1906, kHistoYFont = 1908, kHistoYSize = 1909,
                     kHistoYTitle = 1910;
// CHistoData (データ書式)
inline constexpr int kHistoBarGroup = 2001, kHistoBarColor = 2002, kHistoBarWidth = 2003;
// CHakohigeData (データ書式) of the box plots
inline constexpr int kBoxLineGroup = 2901, kBoxLineColor = 2902, kBoxLineWidth = 2903, kBoxFillGroup = 2904,
                     kBoxFillColor = 2905;
}  // namespace graphid

// The lists the pages offer (CP932).
namespace graphlist {
const std::vector<std::string>& AxisColors();  // 黒 赤 緑 青
const std::vector<std::string>& Widths();      // 1 2 3
const std::vector<std::string>& FontNames();   // ＭＳ ゴシック, ＭＳ 明朝
std::vector<std::string> Numbers(int from, int to);
const std::vector<std::string>& MarkerColors();  // 黒 白 赤 緑 青
const std::vector<std::string>& AreaColors();    // なし 黒 赤 緑 青 自動
const std::vector<std::string>& FillColors();    // 白 黒 赤 緑 青
const std::vector<std::string>& MarkerStyles();  // □ ○
}  // namespace graphlist

class CGraphSheet : public CDialogModel {
public:
    CGraphSheet(std::string className, std::string caption);

    // The text of an edit or combo, the index of the checked radio button among count buttons
    // starting at firstId (0 when none is checked).
    std::string Text(int id) const;
    int Int(int id) const;
    double Double(int id) const;
    int RadioIndex(int firstId, int count) const;

    // ---- pages shared by every family
    void AddTitlePage(const CGraphSettings& s);
    void ReadTitlePage(CGraphSettings& s) const;
    void AddAreaPage(const CGraphSettings& s);
    void ReadAreaPage(CGraphSettings& s) const;

    // ---- pages of the line graphs, box plots and bar graphs
    // COresenX: the category axis's colour, width and font.
    void AddCategoryAxisPage(const CGraphSettings& s);
    void ReadCategoryAxisPage(CGraphSettings& s) const;
    // COresenY: the value axis with its limits, tick, side and title.
    void AddValueAxisPage(const CGraphSettings& s);
    void ReadValueAxisPage(CGraphSettings& s) const;
    // COresenErrorbar: the error bar kind (a page of its own on the two-factor sheets; the
    // three buttons also stand in a group of the other data pages, with these ids).
    void AddErrorBarPage(const CGraphSettings& s);
    void AddErrorBarButtons(const CGraphSettings& s, int group);
    void ReadErrorBars(CGraphSettings& s) const;

    // What the Apply button does: the graph commands store the sheet's settings and redraw
    // while the sheet stays open.
    void SetApplyHandler(std::function<void()> handler) { apply_ = std::move(handler); }
    void OnApply() override {
        if (apply_) apply_();
    }

protected:
    // An editable drop-down (sorted for display unless told otherwise).
    DialogControl& AddCombo(int id, const std::string& label, std::vector<std::string> entries, const std::string& text,
                            int group = 0, bool sorted = true);
    // A colour field: one of the entries or #RRGGBB, refused otherwise when the sheet is confirmed.
    DialogControl& AddColorCombo(int id, const std::string& label, std::vector<std::string> entries,
                                 const std::string& text, int group = 0);
    DialogControl& AddEdit(int id, const std::string& label, const std::string& text, int group = 0);
    DialogControl& AddIntEdit(int id, const std::string& label, int value, int min, int max, int group = 0);
    void AddGroup(int id, const std::string& label);
    void AddRadios(int firstId, const std::vector<std::string>& labels, int chosen, int group = 0);

private:
    std::function<void()> apply_;
};

std::string IntText(int value);

}  // namespace kaldo
