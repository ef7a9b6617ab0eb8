#include "doc/KALDODoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/Platform.h"
#include "statlib/Numeric.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {
// Beyond this the row index arithmetic of the screen and files is no longer comfortable.
constexpr int kMaxRowSetting = 1000000;
}  // namespace

CKALDODoc::CKALDODoc(int rowSetting) {
    if (!IsUsableRowSetting(rowSetting)) rowSetting = kDefaultRowSetting;
    rows_ = rowSetting + 1;
    for (auto& column : columns_) column.Init(rows_);
    scratch_.Init(rows_);
    ResetContents();
    modified_ = false;
}

bool CKALDODoc::IsUsableRowSetting(int rows) { return rows >= 1 && rows <= kMaxRowSetting; }

int CKALDODoc::RowSettingFromProfile(IPlatform& platform) {
    int rows = platform.GetProfileInt("ProgramData", "Row", kDefaultRowSetting);
    if (IsUsableRowSetting(rows)) return rows;
    char text[160];
    std::snprintf(text, sizeof text, "%s%d%s", KTEXT("行数の設定 (").c_str(), rows,
                  KTEXT(") は使えません。499 行で始めます。").c_str());
    platform.MessageBox(text, MsgButtons::Ok);
    return kDefaultRowSetting;
}

void CKALDODoc::Swap(CKALDODoc& other) {
    std::swap(rows_, other.rows_);
    std::swap(columns_, other.columns_);
    std::swap(scratch_, other.scratch_);
    std::swap(ranking_, other.ranking_);
    std::swap(des_, other.des_);
    std::swap(result_, other.result_);
    std::swap(widths_, other.widths_);
    std::swap(selection_, other.selection_);
    std::swap(windowMode_, other.windowMode_);
    std::swap(modified_, other.modified_);
    std::swap(path_, other.path_);
    std::swap(sheetScroll, other.sheetScroll);
    std::swap(resultScroll, other.resultScroll);
    std::swap(designationScroll, other.designationScroll);
    std::swap(typing, other.typing);
    std::swap(sortKeys, other.sortKeys);
    std::swap(rScript, other.rScript);
    std::swap(rFlags, other.rFlags);
    std::swap(saveAsked, other.saveAsked);
}

void CKALDODoc::ResetContents() {
    widths_.fill(kDefaultColumnWidth);
    for (auto& column : columns_) column.Reset();
    scratch_.Reset();
    columns_[0].SetKind(CSheetColumn::kText);
    sheetScroll[0] = sheetScroll[1] = 0;
    resultScroll[0] = resultScroll[1] = 0;
    designationScroll[0] = designationScroll[1] = 0;
    selection_ = {1, 1, 1, 1};
    typing = 0;
    result_.clear();
    ClearDesignations();
    saveAsked = false;
}

// ---------------------------------------------------------------- sheet access

int CKALDODoc::GetLastUsedRow() const {
    int last = 0;
    for (const auto& column : columns_) last = std::max(last, column.GetLastRow());
    return last;
}

void CKALDODoc::SetCellText(int c, int r, std::string_view text) {
    if (!IsCell(c, r)) return;
    CSheetColumn& column = GetColumn(c);
    column.AppendText(r, text);
    column.ParseValue(r);
}

int CKALDODoc::GetLastDataRow(int c) const {
    if (c < 0 || c > kLastColumn) return static_cast<int>(kInvalid);
    for (int r = GetLastUsedRow(); r > 0; --r)
        if (HasData(c, r)) return r;
    return 0;
}

int CKALDODoc::GetLastDataColumn() const {
    int last = GetLastUsedRow();
    for (int c = kLastColumn; c > 0; --c)
        for (int r = std::min(last, GetColumn(c).GetLastRow()); r >= 0; --r)
            if (HasData(c, r)) return c;
    return 0;
}

int CKALDODoc::GetLastDataRowInRange(int c1, int c2, int r1, int r2) const {
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    c1 = std::max(c1, 0);
    c2 = std::min(c2, kLastColumn);
    for (int r = std::min(r2, rows_ - 1); r >= r1; --r)
        for (int c = c1; c <= c2; ++c)
            if (HasData(c, r)) return r;
    return r1;
}

int CKALDODoc::GetLastDataColumnInRange(int c1, int c2, int r1, int r2) const {
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    r1 = std::max(r1, 0);
    for (int c = std::min(c2, kLastColumn); c >= c1 && c >= 0; --c) {
        int top = std::min({r2, rows_ - 1, GetColumn(c).GetLastRow()});
        for (int r = r1; r <= top; ++r)
            if (HasData(c, r)) return c;
    }
    return c1;
}

// ---------------------------------------------------------------- statistics

template <class F>
void CKALDODoc::ForValid(int c, F f) const {
    const CSheetColumn& column = GetColumn(c);
    int last = std::min(GetLastUsedRow(), column.GetLastRow());
    for (int r = 1; r <= last; ++r)
        if (column.IsNumeric(r)) f(r, column.GetValue(r));
}

int CKALDODoc::CountValid(int c) const {
    int n = 0;
    ForValid(c, [&](int, double) { ++n; });
    return n;
}

double CKALDODoc::Sum(int c) const {
    double s = 0;
    ForValid(c, [&](int, double x) { s += x; });
    return s;
}

double CKALDODoc::SumOfPowers(int c, int p) const {
    double s = 0;
    ForValid(c, [&](int, double x) { s += std::pow(x, p); });
    return s;
}

double CKALDODoc::SumOfProducts(int c, int d) const {
    double s = 0;
    const CSheetColumn& other = GetColumn(d);
    ForValid(c, [&](int r, double x) { s += x * other.GetValue(r); });
    return s;
}

double CKALDODoc::Mean(int c) const {
    int n = CountValid(c);
    return n == 0 ? 0.0 : Sum(c) / n;
}

namespace {
// The corrected sum of squares; rounding can take it just below zero for equal values.
double CorrectedSquares(double sum, double squares, int n) {
    double s = squares - sum * sum / n;
    return s < 0 ? 0.0 : s;
}
}  // namespace

double CKALDODoc::StdDevSample(int c) const {
    int n = CountValid(c);
    if (n < 2) return 0.0;
    return std::sqrt(CorrectedSquares(Sum(c), SumOfPowers(c, 2), n) / (n - 1));
}

double CKALDODoc::StdDevPopulation(int c) const {
    int n = CountValid(c);
    if (n <= 0) return 0.0;
    return std::sqrt(CorrectedSquares(Sum(c), SumOfPowers(c, 2), n) / n);
}

std::vector<double> CKALDODoc::SortedValidValues(int c) {
    ranking_.Reset();
    ForValid(c, [&](int, double x) { ranking_.Add(x); });
    ranking_.Sort();
    std::vector<double> v(static_cast<std::size_t>(ranking_.Count()));
    for (int i = 0; i < ranking_.Count(); ++i) v[static_cast<std::size_t>(i)] = ranking_.Value(i);
    return v;
}

double CKALDODoc::MedianOf(const std::vector<double>& v) {
    std::size_t n = v.size();
    if (n == 0) return 0.0;
    return n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double CKALDODoc::FirstQuartileOf(const std::vector<double>& v) {
    std::size_t n = v.size();
    if (n < 3) return n ? v[0] : 0.0;
    std::size_t k = n / 4;
    switch (n % 4) {
        case 0: return v[k - 1] + (v[k] - v[k - 1]) / 4;
        case 1: return (v[k - 1] + v[k]) / 2;
        case 2: return v[k - 1] + (v[k] - v[k - 1]) * 3 / 4;
        default: return v[k];
    }
}

double CKALDODoc::ThirdQuartileOf(const std::vector<double>& v) {
    std::size_t n = v.size();
    if (n < 3) return n ? v[n - 1] : 0.0;
    std::size_t a = 3 * n / 4;
    switch (n % 4) {
        case 0: return v[a - 1] + (v[a] - v[a - 1]) * 3 / 4;
        case 1: return (v[a] + v[a + 1]) / 2;
        case 2: return v[a] + (v[a + 1] - v[a]) / 4;
        default: return v[a];
    }
}

double CKALDODoc::Median(int c) { return MedianOf(SortedValidValues(c)); }
double CKALDODoc::FirstQuartile(int c) { return FirstQuartileOf(SortedValidValues(c)); }
double CKALDODoc::ThirdQuartile(int c) { return ThirdQuartileOf(SortedValidValues(c)); }

CKALDODoc::Quartiles CKALDODoc::MedianAndQuartiles(int c) {
    std::vector<double> v = SortedValidValues(c);
    return {FirstQuartileOf(v), MedianOf(v), ThirdQuartileOf(v)};
}

double CKALDODoc::Minimum(int c) const {
    double m = 0;
    bool first = true;
    ForValid(c, [&](int, double x) { if (first || x < m) m = x; first = false; });
    return m;
}

double CKALDODoc::Maximum(int c) const {
    double m = 0;
    bool first = true;
    ForValid(c, [&](int, double x) { if (first || x > m) m = x; first = false; });
    return m;
}

int CKALDODoc::RowOfMinimum(int c) const {
    int row = 1;
    double m = 0;
    bool first = true;
    ForValid(c, [&](int r, double x) { if (first || x < m) { m = x; row = r; } first = false; });
    return row;
}

int CKALDODoc::RowOfMaximum(int c) const {
    int row = 1;
    double m = 0;
    bool first = true;
    ForValid(c, [&](int r, double x) { if (first || x >= m) { m = x; row = r; } first = false; });
    return row;
}

double CKALDODoc::CorrectedSumOfProducts(int c, int d) const {
    int n = CountValid(c);
    if (n == 0) return kInvalid;
    return SumOfProducts(c, d) - Sum(c) * Sum(d) / n;
}

double CKALDODoc::Covariance(int c, int d) const {
    int n = CountValid(c);
    if (n == 0) return kInvalid;
    return (n * SumOfProducts(c, d) - Sum(c) * Sum(d)) / (static_cast<double>(n) * (n - 1));
}

double CKALDODoc::BlockSumOfPowers(int c1, int r1, int c2, int r2, int p) const {
    double s = 0;
    for (int c = std::max(c1, 0); c <= std::min(c2, kLastColumn); ++c)
        for (int r = std::max(r1, 0); r <= std::min(r2, rows_ - 1); ++r)
            if (IsValid(c, r)) s += std::pow(GetCellValue(c, r), p);
    return s;
}

double CKALDODoc::BlockSum(int c1, int r1, int c2, int r2) const { return BlockSumOfPowers(c1, r1, c2, r2, 1); }

int CKALDODoc::BlockCount(int c1, int r1, int c2, int r2) const {
    int n = 0;
    for (int c = std::max(c1, 0); c <= std::min(c2, kLastColumn); ++c)
        for (int r = std::max(r1, 0); r <= std::min(r2, rows_ - 1); ++r)
            if (IsValid(c, r)) ++n;
    return n;
}

// ---------------------------------------------------------------- row exclusion

void CKALDODoc::ExcludeRow(int r) {
    if (r < 0 || r >= rows_) return;
    for (auto& column : columns_) column.SetRowEnabled(r, false);
}

bool CKALDODoc::IsRowExcluded(int r) const { return !GetColumn(1).IsRowEnabled(r); }

void CKALDODoc::IncludeAllRows() {
    int last = GetLastUsedRow();
    for (int r = 0; r <= last; ++r)
        if (IsRowExcluded(r))
            for (auto& column : columns_) column.SetRowEnabled(r, true);
}

// ---------------------------------------------------------------- view state

void CKALDODoc::SetColumnWidth(int c, int width) {
    if (c < 0 || c > kLastColumn) return;
    widths_[static_cast<std::size_t>(c)] = std::max(width, kMinColumnWidth);
}

void CKALDODoc::SetSelection(int anchorRow, int anchorCol, int endRow, int endCol) {
    auto row = [&](int r) { return std::clamp(r, 0, rows_ - 1); };
    auto col = [](int c) { return std::clamp(c, 0, kLastColumn); };
    selection_ = {row(anchorRow), col(anchorCol), row(endRow), col(endCol)};
}

}  // namespace kaldo
