// The R menu: each command takes its own column choice, writes R source for one analysis or
// graph and hands the whole text to the clipboard. R itself is never started.
#include "rscript/RCommands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogs/RDialogs.h"
#include "doc/CommandContext.h"
#include "doc/KALDODoc.h"
#include "platform/Platform.h"
#include "rscript/RScriptWriter.h"
#include "text/Cp932.h"
#include "text/LineEnds.h"
#include "view/CommandIds.h"

namespace kaldo {

const char* const kRDownloadUrl = "https://cran.r-project.org/";

namespace {

void Transfer(CommandContext& view) {
    const std::string text = WithCrLf(view.GetDocument().rScript);
    if (!view.Platform().SetClipboardText(text)) {
        view.Message(KTEXT("大きすぎてクリップボードに転送できません。"));
        return;
    }
    view.Message(
        KTEXT("作成したR言語のソースコードをクリップボードに転送しました。Rを起動し、編集(Edit)メニューのペースト("
              "Paste)を選択してください。"));
}

bool Refuse(CommandContext& view, const std::string& message) {
    view.Message(message);
    return false;
}

// Each chosen column needs a name R can read back and tell apart from the others', and at least
// one cell.
bool ColumnsUsable(CommandContext& view, const CRScriptWriter& w, const std::vector<int>& columns) {
    const CKALDODoc& doc = view.GetDocument();
    for (int c : columns)
        if (doc.GetColumnName(c).empty())
            return Refuse(view, KTEXT("列ラベル名のない列が選択されています。列ラベル名を設定してください。"));
    for (int c : columns)
        if (!IsUsableRName(doc.GetColumnName(c)))
            return Refuse(view,
                          KTEXT("Rの変数名に使えない列ラベル名の列が選択されています。列ラベル名を変えてください。"));
    for (std::size_t i = 0; i < columns.size(); ++i)
        for (std::size_t k = i + 1; k < columns.size(); ++k)
            if (columns[i] != columns[k] && doc.GetColumnName(columns[i]) == doc.GetColumnName(columns[k]))
                return Refuse(view, KTEXT("同じ列ラベル名の列が選択されています。列ラベル名を変えてください。"));
    for (int c : columns)
        if (w.LastRow(c) == 0) return Refuse(view, KTEXT("データの個数が足りません。"));
    return true;
}

// Starts a script over the columns; false (after its message) when they cannot be written.
bool Prepare(CommandContext& view, CRScriptWriter& w, const std::vector<int>& columns, bool mustCorrespond) {
    w.Begin();
    w.FlagAll(columns);
    if (mustCorrespond && !w.FlaggedColumnsCorrespond()) return Refuse(view, KTEXT("データが対応していません。"));
    return ColumnsUsable(view, w, columns);
}

template <class Dialog>
bool ChooseList(CommandContext& view, const std::string& caption, std::vector<int>& columns) {
    Dialog dialog(caption, view.GetDocument());
    if (!view.Platform().RunDialog(dialog)) return false;
    columns = dialog.Columns();
    return !columns.empty();  // nothing chosen: there is nothing to write
}

template <class Dialog>
bool ChooseXY(CommandContext& view, const std::string& caption, int& x, int& y) {
    Dialog dialog(caption, view.GetDocument());
    if (!view.Platform().RunDialog(dialog)) return false;
    x = dialog.X();
    y = dialog.Y();
    return true;
}

std::string Name(CommandContext& view, int col) { return RName(view.GetDocument().GetColumnName(col)); }

// ---------------------------------------------------------------- one list of columns

// Numeric vectors of the chosen columns, then the text the command adds.
template <class Dialog>
void VectorsCommand(CommandContext& view, const std::string& caption, bool mustCorrespond,
                    void (*finish)(CommandContext&, CRScriptWriter&, const std::vector<int>&)) {
    std::vector<int> columns;
    if (!ChooseList<Dialog>(view, caption, columns)) return;
    CRScriptWriter w(view.GetDocument());
    if (!Prepare(view, w, columns, mustCorrespond)) return;
    for (int c : columns) w.NumericVector(c);
    finish(view, w, columns);
    Transfer(view);
}

void FinishBasic(CommandContext& view, CRScriptWriter& w, const std::vector<int>& columns) {
    // Quartiles by the (n + 1)p rule of the report, not summary's default. A cell that is no
    // number reaches R as NA, which the report leaves out and sd would return.
    for (int c : columns)
        w.Append("\nsummary(" + Name(view, c) + ",quantile.type=6)\nsd(" + Name(view, c) + ",na.rm=TRUE)");
    w.Append("\n");
}
void FinishBartlett(CommandContext&, CRScriptWriter& w, const std::vector<int>&) {
    w.Append("\nbartlett.test(list(" + w.FlaggedNames(",") + "))\n");
}
void FinishKruskalWallis(CommandContext&, CRScriptWriter& w, const std::vector<int>&) {
    w.Append("\nkruskal.test(list(" + w.FlaggedNames(",") + "))\n");
}
void FinishFriedman(CommandContext&, CRScriptWriter& w, const std::vector<int>&) {
    w.FriedmanMatrix();
    w.Append("\nfriedman.test(rcodedata)\n");
}
void FinishPrincipal(CommandContext&, CRScriptWriter& w, const std::vector<int>&) {
    w.DataFrame();
    // prcomp divides by n - 1 as the report does; the squared standard deviations are the
    // report's eigenvalues and the rotations its eigenvectors (up to sign). prcomp stops at an NA;
    // the report leaves such a row out.
    w.Append("\npcacovdata<-prcomp(na.omit(rcodedata))\nsummary(pcacovdata)\npcacovdata$sdev^2\npcacovdata$rotation\n");
    w.Append(
        "\npcacordata<-prcomp(na.omit(rcodedata),scale.=TRUE)\nsummary(pcacordata)\npcacordata$sdev^2\npcacordata$"
        "rotation\n");
}
void FinishScatterMatrix(CommandContext&, CRScriptWriter& w, const std::vector<int>&) {
    w.DataFrame();
    w.Append("\npairs(rcodedata)\n");
}
void FinishBoxplot(CommandContext&, CRScriptWriter& w, const std::vector<int>&) {
    w.Append("\nboxplot(" + w.FlaggedNames(",") + ")\n");
}

// Response and group vectors of the chosen columns, then the text the command adds.
template <class Dialog>
void GroupsCommand(CommandContext& view, const std::string& caption, bool paired, bool repeats,
                   const std::vector<std::string>& lines) {
    std::vector<int> columns;
    if (!ChooseList<Dialog>(view, caption, columns)) return;
    CRScriptWriter w(view.GetDocument());
    if (!Prepare(view, w, columns, paired)) return;
    // Paired columns lose a row with a cell that is no number, as the reports do; independent
    // groups lose the one value, which R drops as an NA.
    w.ResponseVector(paired);
    w.GroupVector(paired);
    if (repeats) w.RepeatVector(paired);
    for (const auto& line : lines) w.Append(line);
    Transfer(view);
}

std::vector<std::string> PairwiseLines(const std::string& test, bool paired) {
    std::vector<std::string> lines;
    for (const char* method : {"holm", "hochberg", "hommel", "bonferroni"})
        lines.push_back("\npairwise." + test + ".test(rtaishoudata,rgroupdata,p.adj=\"" + method +
                        "\",paired=" + (paired ? "TRUE" : "FALSE") + ")\n");
    return lines;
}

// ---------------------------------------------------------------- X and Y

template <class Dialog>
void XYCommand(CommandContext& view, const std::string& caption, bool mustCorrespond,
               const std::vector<std::string>& tails) {
    int x = 1, y = 2;
    if (!ChooseXY<Dialog>(view, caption, x, y)) return;
    CRScriptWriter w(view.GetDocument());
    if (!Prepare(view, w, {x, y}, mustCorrespond)) return;
    w.NumericVector(x);
    w.NumericVector(y);
    const std::string& head = tails.front();
    for (std::size_t i = 1; i < tails.size(); ++i) w.Append(head + Name(view, x) + "," + Name(view, y) + tails[i]);
    Transfer(view);
}

// ---------------------------------------------------------------- dependent and explanatory

// Checks and writes the data of a model: vectors of the explanatory columns and of the
// dependent, and the data frame of them all. False when a message stopped the command.
bool WriteModelData(CommandContext& view, CRScriptWriter& w, int dependent, const std::vector<int>& explanatory,
                    bool groups) {
    std::vector<int> all = explanatory;
    all.push_back(dependent);
    // The dependent takes part in the check too: the data frame pairs its rows with theirs.
    if (!Prepare(view, w, all, true)) return false;
    if (std::find(explanatory.begin(), explanatory.end(), dependent) != explanatory.end())
        return Refuse(view, groups ? KTEXT("対象データがグループ変数に選択されているため、計算できません。")
                                   : KTEXT("従属変数が説明変数にも選択されているため、計算できません。"));
    for (int c : explanatory) {
        if (groups) w.TextVector(c);
        else w.NumericVector(c);
    }
    w.NumericVector(dependent);
    w.DataFrame();
    w.Flag(dependent, false);
    return true;
}

enum class Regression { Multiple, Logistic, Probit };

template <class Dialog>
void RegressionCommand(CommandContext& view, const std::string& caption, Regression kind) {
    Dialog dialog(caption, view.GetDocument());
    if (!view.Platform().RunDialog(dialog)) return;
    const int y = dialog.Dependent();
    const std::vector<int> xs = dialog.Explanatory();
    if (xs.empty() && kind != Regression::Multiple) return;
    CRScriptWriter w(view.GetDocument());
    if (!WriteModelData(view, w, y, xs, false)) return;
    const std::string name = Name(view, y);
    switch (kind) {
        case Regression::Multiple:
            w.Append("\nmultiregdata<-lm(" + name + "~.,rcodedata)\n");
            w.Append("summary(multiregdata)\n");
            break;
        case Regression::Logistic:
            w.Append("\nlogisticdata<-glm(" + name + "~., binomial,rcodedata)\n");
            w.Append("summary(logisticdata)\n");
            w.Append("\nexp(coef(logisticdata))\nexp(confint(logisticdata))\n");
            break;
        case Regression::Probit:
            w.Append("\nprobitdata<-glm(" + name + "~., family=binomial(\"probit\"),rcodedata)\n");
            w.Append("summary(probitdata)\n");
            break;
    }
    Transfer(view);
}

void OnAnova(CommandContext& view) {
    RAnovaDialog dialog(KTEXT("分散分析"), view.GetDocument());
    if (!view.Platform().RunDialog(dialog)) return;
    const int response = dialog.Dependent();
    const std::vector<int> groups = dialog.Explanatory();
    if (groups.empty()) return;  // a formula with no term on its right is no analysis
    CRScriptWriter w(view.GetDocument());
    if (!WriteModelData(view, w, response, groups, true)) return;
    w.Append("\nanovadata<-aov(" + Name(view, response) + "~" + w.FlaggedNames("*") +
             ",rcodedata)\nsummary(anovadata)\n");
    Transfer(view);
}

void OnHistogram(CommandContext& view) {
    RHistogramDialog dialog(KTEXT("ヒストグラム"), view.GetDocument());
    if (!view.Platform().RunDialog(dialog)) return;
    const int c = dialog.Column();
    CRScriptWriter w(view.GetDocument());
    if (!Prepare(view, w, {c}, false)) return;
    w.NumericVector(c);
    w.Append("\nhist(" + Name(view, c) + ")\n");
    Transfer(view);
}

// ---------------------------------------------------------------- selected ranges

void OnTable(CommandContext& view, bool fisher) {
    CKALDODoc& doc = view.GetDocument();
    const auto sel = doc.GetSelection();
    const int r0 = sel.Top(), r1 = sel.Bottom();
    const int c0 = sel.Left(), c1 = sel.Right();
    const int rows = r1 - r0 + 1, cols = c1 - c0 + 1;
    if (fisher ? (rows != 2 || cols != 2) : (rows < 2 || cols < 2)) {
        view.Message(
            fisher ? KTEXT("選択されたセル範囲が適切ではありません。セル範囲（２ｘ２）を選択し直してください。")
                   : KTEXT("選択されたセル範囲が適切ではありません。セル範囲（２ｘ２以上）を選択し直してください。"));
        return;
    }
    CRScriptWriter w(doc);
    w.Begin();
    std::vector<std::string> cells;
    if (fisher) {
        cells = {w.NumberCell(c0, r0), w.NumberCell(c1, r0), w.NumberCell(c0, r1), w.NumberCell(c1, r1)};
    } else {
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) cells.push_back(w.NumberCell(c, r));
    }
    // R stops at a missing or negative count and rounds a fraction for Fisher's test; the
    // program's own tests refuse these tables with the same messages.
    bool missing = false, wrong = false;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            if (w.NumberCell(c, r) == "NA") {
                missing = true;
                continue;
            }
            const double v = doc.GetCellValue(c, r);
            if (v < 0 || (fisher && v != std::floor(v))) wrong = true;
        }
    if (missing && !fisher) {
        view.Message(KTEXT("選択されたセル範囲に欠損値があり，計算できません。"));
        return;
    }
    if (missing || wrong) {
        view.Message(KTEXT("データが正しくありません。"));
        return;
    }
    std::string text = fisher ? "\nfisher.test(matrix(c(" : "\nchisq.test(matrix(c(";
    text += RList(cells, ",", text.size());
    text += "),nrow=" + std::to_string(rows) + ",ncol=" + std::to_string(cols) + "))\n";
    w.Append(text);
    Transfer(view);
}

// What the usage command tells: how the code reaches R on this system, and where the help is.
const std::string& RUsageText() {
    return KTEXT(
        "R言語メニュー内の統計・グラフコマンドを選択すると、"
        "R言語のソースコードを自動作成しクリップボードにコピーします。Rに貼り付けると統計結果が表示されます。\n"
        "KALDOのデータ設定は利用しませんので、コマンド選択後に対象データを選択してください。"
        "ただし、カイ２乗検定とFisherの直接確率計算法では先にセル範囲を選択しておく必要があります。\n"
        "貼り付ける先は、Rコンソール（端末で R と入力して起動）またはRStudioのコンソールです。"
        "コードをファイル（例：kaldo.R）に保存して、端末で Rscript kaldo.R と実行することもできます。"
        "このときグラフはファイル Rplots.pdf に描かれます。\n"
        "列ラベルはRの変数名になります。"
        "日本語や記号を含む列ラベルも `体重` のように引用して書き出すので、そのまま使えます。\n"
        "各コマンドが作るコードと結果の読み方は、ヘルプ（F1）の「R言語メニュー」のページ（r.html）にあります。");
}

}  // namespace

void RegisterRCommands(CommandContext& view) {
    CommandContext* v = &view;
    v->RegisterCommand(cmd::kRBasic,
                       [v] { VectorsCommand<RBasicDialog>(*v, KTEXT("基本統計量"), false, FinishBasic); });
    v->RegisterCommand(cmd::kRUnpairedt, [v] {
        XYCommand<RUnpairedtDialog>(
            *v, KTEXT("対応のないt検定"), false,
            {"\nt.test(", ",paired=FALSE,var.equal=TRUE)\n", ",paired=FALSE,var.equal=FALSE)\n"});
    });
    v->RegisterCommand(cmd::kRPairedt, [v] {
        XYCommand<RPairedtDialog>(*v, KTEXT("対応のあるt検定"), true, {"\nt.test(", ",paired=TRUE)\n"});
    });
    v->RegisterCommand(cmd::kRFactorial, [v] {
        GroupsCommand<RFactorialDialog>(*v, KTEXT("一元配置（Factorial）"), false, false,
                                        {"\nsummary(aov(rtaishoudata~rgroupdata))\n"});
    });
    // The repeat vector numbers subjects by position, so the columns must share their rows. With
    // one value per cell an interaction would leave no error term: subjects are blocks.
    v->RegisterCommand(cmd::kRRepeatedMeasures, [v] {
        GroupsCommand<RRepeatedMeasuresDialog>(*v, KTEXT("一元配置（Repeated measures）"), true, true,
                                               {"\nsummary(aov(rtaishoudata~rgroupdata+rrepeatdata))\n"});
    });
    v->RegisterCommand(cmd::kRAnova, [v] { OnAnova(*v); });
    v->RegisterCommand(cmd::kRF, [v] {
        XYCommand<RFDialog>(*v, KTEXT("等分散のF検定"), false, {"\nvar.test(", ")\n"});
    });
    v->RegisterCommand(cmd::kRBartlett,
                       [v] { VectorsCommand<RBartlettDialog>(*v, KTEXT("Bartlett検定"), false, FinishBartlett); });
    v->RegisterCommand(cmd::kRFisher, [v] { OnTable(*v, true); });
    v->RegisterCommand(cmd::kRKai, [v] { OnTable(*v, false); });
    v->RegisterCommand(cmd::kRWilcoxon, [v] {
        XYCommand<RWilcoxonDialog>(*v, KTEXT("Wilcoxonの符号付順位和検定"), true,
                                   {"\nwilcox.test(", ",paired=TRUE)\n"});
    });
    v->RegisterCommand(cmd::kRMannWhitney, [v] {
        XYCommand<RMannWhitneyDialog>(*v, KTEXT("Mann-WhitneyのU検定"), false, {"\nwilcox.test(", ",paired=FALSE)\n"});
    });
    v->RegisterCommand(cmd::kRKruskalWallis, [v] {
        VectorsCommand<RKruskalWallisDialog>(*v, KTEXT("Kruskal-Wallis検定"), false, FinishKruskalWallis);
    });
    v->RegisterCommand(cmd::kRFriedman,
                       [v] { VectorsCommand<RFriedmanDialog>(*v, KTEXT("Friedman検定"), true, FinishFriedman); });
    v->RegisterCommand(cmd::kRSoukan, [v] {
        XYCommand<RSoukanDialog>(
            *v, KTEXT("相関係数"), true,
            {"\ncor.test(", ",method=\"pearson\")\n", ",method=\"kendall\",exact=TRUE)\n", ",method=\"spearman\")\n"});
    });
    v->RegisterCommand(cmd::kRMultireg,
                       [v] { RegressionCommand<RMultiregDialog>(*v, KTEXT("重回帰分析"), Regression::Multiple); });
    v->RegisterCommand(cmd::kRLogistic, [v] {
        RegressionCommand<RLogisticDialog>(*v, KTEXT("Logistic回帰分析"), Regression::Logistic);
    });
    v->RegisterCommand(cmd::kRProbit,
                       [v] { RegressionCommand<RProbitDialog>(*v, KTEXT("Probit回帰分析"), Regression::Probit); });
    v->RegisterCommand(cmd::kRShuseibun,
                       [v] { VectorsCommand<RShuseibunDialog>(*v, KTEXT("主成分分析"), true, FinishPrincipal); });
    v->RegisterCommand(cmd::kRParametricF, [v] {
        GroupsCommand<RParametricFDialog>(*v, KTEXT("多重比較（パラメトリック：対応なし）"), false, false,
                                          PairwiseLines("t", false));
    });
    v->RegisterCommand(cmd::kRParametricR, [v] {
        GroupsCommand<RParametricRDialog>(*v, KTEXT("多重比較（パラメトリック：対応あり）"), true, false,
                                          PairwiseLines("t", true));
    });
    v->RegisterCommand(cmd::kRNonparametricF, [v] {
        GroupsCommand<RNonparametricFDialog>(*v, KTEXT("多重比較（ノンパラメトリック：対応なし）"), false, false,
                                             PairwiseLines("wilcox", false));
    });
    v->RegisterCommand(cmd::kRNonparametricR, [v] {
        GroupsCommand<RNonparametricRDialog>(*v, KTEXT("多重比較（ノンパラメトリック：対応あり）"), true, false,
                                             PairwiseLines("wilcox", true));
    });
    v->RegisterCommand(cmd::kRSanpuzu, [v] {
        XYCommand<RSanpuzuDialog>(*v, KTEXT("散布図"), true, {"\nplot(", ")\n"});
    });
    v->RegisterCommand(cmd::kRScattergram,
                       [v] { VectorsCommand<RScattergramDialog>(*v, KTEXT("散布図行列"), true, FinishScatterMatrix); });
    v->RegisterCommand(cmd::kRHistogram, [v] { OnHistogram(*v); });
    v->RegisterCommand(cmd::kRBoxplot,
                       [v] { VectorsCommand<RBoxplotDialog>(*v, KTEXT("箱ひげ図"), false, FinishBoxplot); });
    v->RegisterCommand(cmd::kRUsage, [v] { v->Message(RUsageText()); });
    v->RegisterCommand(cmd::kRDownload, [v] { v->Platform().OpenUrl(kRDownloadUrl); });
}

}  // namespace kaldo
