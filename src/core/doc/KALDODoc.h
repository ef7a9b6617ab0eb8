#pragma once
// The one document: the sheet of 101 columns, the data designations, the result store, the
// column widths and the view state that is kept with the data.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "doc/SheetColumn.h"
#include "doc/UndoHistory.h"
#include "doc/ViewState.h"
#include "statlib/Ranking.h"

namespace kaldo {

class IPlatform;

inline constexpr int kColumns = 101;  // column 0 (labels) and data columns 1..100
inline constexpr int kLastColumn = 100;
inline constexpr int kDefaultRowSetting = 499;
inline constexpr int kDefaultColumnWidth = 86;
inline constexpr int kMinColumnWidth = 10;
inline constexpr int kFactorALevels = 10;
inline constexpr int kFactorBLevels = 25;
inline constexpr int kDiscriminantSlots = 15;
inline constexpr std::size_t kResultCapacity = 50000;

struct Designations {
    int x = 1, y = 2;                       // two-group designation
    std::array<int, kColumns> oneFactor{};  // marks of columns 1..100
    int oneFactorControl = 0;
    std::array<std::array<int, kFactorBLevels + 1>, kFactorALevels + 1> twoFactor{};  // [a][b], 1-based
    std::array<std::string, kFactorALevels + 1> labelsA;                              // 1-based
    std::array<std::string, kFactorBLevels + 1> labelsB;
    int regressionY = 1;
    std::array<int, kColumns> regressionX{};
    int regressionMethod = 2;  // 0 forward, 1 backward, 2 none
    double fIn = 2.0, fOut = 2.0, pIn = 0.2, pOut = 0.2;
    std::array<int, kColumns> principal{};
    std::array<std::array<int, kDiscriminantSlots + 1>, 3> discriminant{};  // [group 1..2][slot 1..15]
    int outputDataToResult = 0;

    bool operator==(const Designations&) const = default;
};

class CKALDODoc {
public:
    // rowSetting is the profile's number of data rows; the sheet has rowSetting + 1 rows.
    explicit CKALDODoc(int rowSetting = kDefaultRowSetting);
    CKALDODoc(const CKALDODoc&) = delete;
    CKALDODoc& operator=(const CKALDODoc&) = delete;
    ~CKALDODoc();

    // The row setting of the profile, with a message and 499 when it is unusable.
    static int RowSettingFromProfile(IPlatform& platform);
    static bool IsUsableRowSetting(int rows);

    // Takes over another document's contents (a file read into a fresh document).
    void Swap(CKALDODoc& other);

    // ---- sheet access
    CSheetColumn& GetColumn(int c) { return columns_[static_cast<std::size_t>(c)]; }
    const CSheetColumn& GetColumn(int c) const { return columns_[static_cast<std::size_t>(c)]; }
    CSheetColumn& GetScratchColumn() { return scratch_; }
    int GetRowCount() const { return rows_; }
    int GetLastUsedRow() const;
    std::string_view GetColumnName(int c) const { return GetColumn(c).GetText(0); }
    std::string_view GetCellText(int c, int r) const { return GetColumn(c).GetText(r); }
    double GetCellValue(int c, int r) const { return GetColumn(c).GetValue(r); }
    int GetCellTextLength(int c, int r) const { return GetColumn(c).GetTextLength(r); }
    void ClearCell(int c, int r) { GetColumn(c).ClearText(r); }
    void SetCellText(int c, int r, std::string_view text);
    void TypeChar(int c, int r, char ch) { GetColumn(c).AppendChar(r, ch); }
    void BackspaceCell(int c, int r) { GetColumn(c).Backspace(r); }
    bool HasData(int c, int r) const { return GetColumn(c).HasData(r); }
    bool IsValid(int c, int r) const { return GetColumn(c).IsNumeric(r); }
    bool IsCell(int c, int r) const { return c >= 0 && c <= kLastColumn && r >= 0 && r < rows_; }
    int GetLastDataRow(int c) const;
    int GetLastDataColumn() const;
    int GetLastDataRowInRange(int c1, int c2, int r1, int r2) const;
    int GetLastDataColumnInRange(int c1, int c2, int r1, int r2) const;
    // Whole rows: count empty rows go in at row at, moving the rows below down (what passes the
    // last row is lost), or rows at..at+count-1 go, moving the rows below up.
    void InsertRows(int at, int count);
    void DeleteRows(int at, int count);
    // Whether any cell of rows first..last holds text.
    bool RowsHoldData(int first, int last) const;

    // ---- column statistics over the valid cells of rows 1..last used row
    // Variances and covariances are formed from deviations about the mean.
    int CountValid(int c) const;
    // The valid values of column c in row order.
    std::vector<double> ValidValues(int c) const;
    // The values of column d (valid or not) on the rows where column c is valid.
    std::vector<double> ValuesOnValidRowsOf(int c, int d) const;
    double Sum(int c) const;
    double Mean(int c) const;
    double StdDevSample(int c) const;
    double StdDevPopulation(int c) const;
    double Median(int c);
    double FirstQuartile(int c);
    double ThirdQuartile(int c);
    struct Quartiles {
        double first, median, third;
    };
    // The three at once (first and third need n >= 3); like the ranking buffer, they read the
    // values rounded to 7 decimals.
    Quartiles MedianAndQuartiles(int c);
    static Quartiles QuartilesOf(std::vector<double> values);
    double Minimum(int c) const;
    double Maximum(int c) const;
    int RowOfMinimum(int c) const;
    int RowOfMaximum(int c) const;
    // The sum of the products of the deviations of c and d from their means, over the rows valid in c.
    double CorrectedSumOfProducts(int c, int d) const;
    double Covariance(int c, int d) const;
    int BlockCount(int c1, int r1, int c2, int r2) const;
    CRanking& Ranking() { return ranking_; }

    // ---- row exclusion
    void ExcludeRow(int r);
    bool IsRowExcluded(int r) const;
    void IncludeAllRows();

    // ---- designations (setters clamp as documented)
    const Designations& Designation() const { return des_; }
    // A digest of the whole sheet (texts, values, disabled rows, row count); see CSheetColumn.
    std::uint64_t SheetFingerprint() const;
    void SetTwoGroupX(int col);
    void SetTwoGroupY(int col);
    void SetOneFactorMark(int col, int flag);
    void SetOneFactorControl(int k);
    void SetTwoFactorCell(int a, int b, int col);
    void SetTwoFactorLabelA(int a, std::string_view text);
    void SetTwoFactorLabelB(int b, std::string_view text);
    void SetRegressionY(int col);
    void SetRegressionX(int col, int flag);
    void SetRegressionMethod(int m);
    void SetFIn(double f);
    void SetFOut(double f);
    void SetPIn(double p);
    void SetPOut(double p);
    void SetPrincipalMark(int col, int flag);
    void SetDiscriminantSlot(int group, int k, int col);
    void SetOutputDataToResult(int flag);
    void ClearTwoFactor();
    void ClearDesignations();

    std::vector<int> OneFactorGroups() const;  // marked columns, ascending
    std::vector<int> PrincipalColumns() const;
    std::vector<int> RegressionXColumns() const;
    int TwoFactorLevelsA() const;
    int TwoFactorLevelsB() const;

    // consistency tests
    bool IsTwoGroupPaired() const;
    bool IsOneFactorPaired() const;
    bool IsPrincipalPaired() const;
    bool IsRegressionPaired() const;
    bool IsTwoFactorComplete() const;
    bool IsTwoFactorRepeated() const;
    bool IsDiscriminantComplete() const;

    // row exclusion by designation; each returns the rows it excluded
    std::vector<int> ExcludeUnpairedTwoGroup();
    std::vector<int> ExcludeIncompleteOneFactor();
    std::vector<int> ExcludeIncompletePrincipal();
    std::vector<int> ExcludeIncompleteRegression();

    // ---- result store
    const std::string& GetResult() const { return result_; }
    // Line feeds in the store, kept as it grows: scrolling to the end after every report of a
    // long macro must not read the whole store again.
    std::size_t GetResultLineCount() const { return resultLines_; }
    void AppendResult(std::string_view text) {
        result_.append(text);
        resultLines_ += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    void ClearResult() {
        result_.clear();
        resultLines_ = 0;
    }
    void SetResult(std::string text) {
        result_ = std::move(text);
        resultLines_ = static_cast<std::size_t>(std::count(result_.begin(), result_.end(), '\n'));
    }

    // ---- view state kept in the document
    WindowMode GetWindowMode() const { return windowMode_; }
    void SetWindowMode(WindowMode mode) { windowMode_ = mode; }
    int GetColumnWidth(int c) const { return widths_[static_cast<std::size_t>(c)]; }
    void SetColumnWidth(int c, int width);
    const SheetSelection& GetSelection() const { return selection_; }
    // Both corners are clamped into the sheet.
    void SetSelection(SheetSelection selection);
    ScrollOffset GetScroll(Pane pane) const { return scroll_[static_cast<std::size_t>(pane)]; }
    // A negative offset becomes 0, one that is not a number 0, a huge one the largest kept.
    void SetScroll(Pane pane, ScrollOffset offset);
    void ResetScroll(Pane pane) { SetScroll(pane, {}); }
    // Whether an entry is being typed into the current cell (it ends when the cell is left).
    bool IsTyping() const { return typing_; }
    void SetTyping(bool typing) { typing_ = typing; }
    std::array<int, kColumns> sortKeys{};
    std::string rScript;
    std::array<int, kColumns> rFlags{};

    // ---- undo
    CUndoHistory& History() { return history_; }
    const CUndoHistory& History() const { return history_; }
    // The row setting of the profile as the row-count dialog last set it (the sheet keeps its
    // rows until the next start).
    int GetRowSetting() const { return rowSetting_; }
    void SetRowSetting(int rows);

    // ---- life cycle
    void ResetContents();
    // Modified: a change the history holds since the last save, or one it does not hold (the
    // result store).
    bool IsModified() const { return modified_ || history_.DiffersFromSaved(); }
    // true: a change the history does not hold; false: the document was saved or read.
    void SetModifiedFlag(bool modified = true);
    const std::string& GetPathName() const { return path_; }
    void SetPathName(std::string path) { path_ = std::move(path); }
    // True when the first Save must ask for a name (a title made from an imported text file
    // whose .kld already exists).
    bool saveAsked = false;
    // A save in another program's format has told once what such a file does not keep.
    bool foreignSaveTold = false;

private:
    friend class CUndoHistory;
    void AttachColumns();
    template <class F>
    void ForValid(int c, F f) const;
    std::vector<int> ExcludeIncomplete(const std::vector<int>& cols);
    bool AllOrNoneValid(const std::vector<int>& cols) const;

    int rows_;
    std::array<CSheetColumn, kColumns> columns_;
    CSheetColumn scratch_;
    CRanking ranking_;
    Designations des_;
    std::string result_;
    std::size_t resultLines_ = 0;
    std::array<int, kColumns> widths_{};
    SheetSelection selection_;
    WindowMode windowMode_ = WindowMode::kData;
    std::array<ScrollOffset, 3> scroll_{};
    bool typing_ = false;
    bool modified_ = false;
    std::string path_;
    int rowSetting_;
    CUndoHistory history_{*this};
};

}  // namespace kaldo
