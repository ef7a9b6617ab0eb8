// The data designations of the document: setters with their clamping, consistency tests and
// row exclusion by designation.
#include <algorithm>

#include "doc/KALDODoc.h"

namespace kaldo {

namespace {
// A column outside 1..kLastColumn lands on the nearest end: for example, 0 marks column 1 and a
// column past the sheet marks kLastColumn.
int ClampColumn(int col) { return std::clamp(col, 1, kLastColumn); }
// Only indices already clamped or range-checked reach this, so the conversion never sees a
// negative value.
std::size_t At(int i) { return static_cast<std::size_t>(i); }
}  // namespace

// Every setter that notes the designations does so before the change, so the history holds the
// state to go back to.
void CKALDODoc::SetTwoGroupX(int col) {
    history_.NoteDesignations();
    // Unlike the mark setters, 0 stays 0 here and means "no column".
    des_.x = std::clamp(col, 0, kLastColumn);
}
void CKALDODoc::SetTwoGroupY(int col) {
    history_.NoteDesignations();
    des_.y = std::clamp(col, 0, kLastColumn);
}
void CKALDODoc::SetOneFactorMark(int col, int flag) {
    history_.NoteDesignations();
    // Any nonzero flag counts as marked for OneFactorGroups.
    des_.oneFactor[At(ClampColumn(col))] = flag;
}

// Stores the column of the k-th marked group (0-based), not k. With marks on columns 2, 5 and 7, k
// = 1 stores 5, and a k outside the marked groups stores 0. This setter notes nothing in the
// history.
void CKALDODoc::SetOneFactorControl(int k) {
    std::vector<int> groups = OneFactorGroups();
    des_.oneFactorControl = k >= 0 && k < static_cast<int>(groups.size()) ? groups[At(k)] : 0;
}

void CKALDODoc::SetTwoFactorCell(int a, int b, int col) {
    history_.NoteDesignations();
    a = std::clamp(a, 1, kFactorALevels);
    b = std::clamp(b, 1, kFactorBLevels);
    // The level indices are forced into range, but a column outside 1..kLastColumn empties the
    // cell (0) instead of being clamped.
    des_.twoFactor[At(a)][At(b)] = col >= 1 && col <= kLastColumn ? col : 0;
}

void CKALDODoc::SetTwoFactorLabelA(int a, std::string_view text) {
    history_.NoteDesignations();
    des_.labelsA[At(std::clamp(a, 1, kFactorALevels))] = std::string(text);
}

void CKALDODoc::SetTwoFactorLabelB(int b, std::string_view text) {
    history_.NoteDesignations();
    des_.labelsB[At(std::clamp(b, 1, kFactorBLevels))] = std::string(text);
}

void CKALDODoc::SetRegressionY(int col) {
    history_.NoteDesignations();
    // A column outside the sheet means no Y (0).
    des_.regressionY = col >= 1 && col <= kLastColumn ? col : 0;
}

void CKALDODoc::SetRegressionX(int col, int flag) {
    history_.NoteDesignations();
    // An out-of-range column is ignored rather than clamped, so no mark moves to an edge column.
    if (col >= 1 && col <= kLastColumn) des_.regressionX[At(col)] = flag;
}

void CKALDODoc::SetRegressionMethod(int m) {
    history_.NoteDesignations();
    // Any method number outside 0..2 becomes 2.
    des_.regressionMethod = m >= 0 && m <= 2 ? m : 2;
}
void CKALDODoc::SetPrincipalMark(int col, int flag) {
    history_.NoteDesignations();
    des_.principal[At(ClampColumn(col))] = flag;
}

void CKALDODoc::SetFIn(double f) {
    history_.NoteDesignations();
    des_.fIn = f;
}

void CKALDODoc::SetFOut(double f) {
    history_.NoteDesignations();
    des_.fOut = f;
}

void CKALDODoc::SetPIn(double p) {
    history_.NoteDesignations();
    des_.pIn = p;
}

void CKALDODoc::SetPOut(double p) {
    history_.NoteDesignations();
    des_.pOut = p;
}

void CKALDODoc::SetOutputDataToResult(int flag) {
    history_.NoteDesignations();
    // Any nonzero flag is stored as 1.
    des_.outputDataToResult = flag ? 1 : 0;
}

void CKALDODoc::SetDiscriminantSlot(int group, int k, int col) {
    history_.NoteDesignations();
    // A slot never names a column outside the sheet, whoever sets it (a macro, an old file).
    des_.discriminant[At(std::clamp(group, 1, 2))][At(std::clamp(k, 1, kDiscriminantSlots))] =
        col >= 0 && col <= kLastColumn ? col : 0;
}

// Only the two-factor layout and its labels are cleared; other designations stay.
void CKALDODoc::ClearTwoFactor() {
    history_.NoteDesignations();
    for (auto& row : des_.twoFactor) row.fill(0);
    for (auto& label : des_.labelsA) label.clear();
    for (auto& label : des_.labelsB) label.clear();
}

// Resets the selection to the first cell, every designation to its default and every sort key to
// 0.
void CKALDODoc::ClearDesignations() {
    history_.NoteDesignations();
    selection_ = {1, 1, 1, 1};
    des_ = Designations{};
    sortKeys.fill(0);
}

namespace {
// Returns the marked columns in ascending order. Column 0 is never scanned, so the label column is
// never among them.
std::vector<int> Marked(const std::array<int, kColumns>& marks) {
    std::vector<int> cols;
    for (int c = 1; c <= kLastColumn; ++c)
        if (marks[At(c)] != 0) cols.push_back(c);
    return cols;
}
}  // namespace

std::vector<int> CKALDODoc::OneFactorGroups() const { return Marked(des_.oneFactor); }
std::vector<int> CKALDODoc::PrincipalColumns() const { return Marked(des_.principal); }
std::vector<int> CKALDODoc::RegressionXColumns() const { return Marked(des_.regressionX); }

// Gives the highest level a whose cell in column b = 1 is set, not a count: cells set at a = 1 and
// a = 3 give 3.
int CKALDODoc::TwoFactorLevelsA() const {
    int n = 0;
    for (int a = 1; a <= kFactorALevels; ++a)
        if (des_.twoFactor[At(a)][1] != 0) n = a;
    return n;
}

// The same along level a = 1: the highest b whose cell is set.
int CKALDODoc::TwoFactorLevelsB() const {
    int n = 0;
    for (int b = 1; b <= kFactorBLevels; ++b)
        if (des_.twoFactor[1][At(b)] != 0) n = b;
    return n;
}

// ---------------------------------------------------------------- consistency tests

bool CKALDODoc::AllOrNoneValid(const std::vector<int>& cols) const {
    // Rows start at 1, so the name row never counts. A row where some but not all of cols hold
    // valid values fails. With no columns the count is always 0, so the test passes.
    int last = GetLastUsedRow();
    for (int r = 1; r <= last; ++r) {
        std::size_t valid = 0;
        for (int c : cols) valid += IsValid(c, r);
        if (valid != 0 && valid != cols.size()) return false;
    }
    return true;
}

bool CKALDODoc::IsTwoGroupPaired() const {
    // Both X and Y must be designated.
    if (des_.x < 1 || des_.y < 1) return false;
    int last = GetLastUsedRow();
    for (int r = 1; r <= last; ++r)
        if (IsValid(des_.x, r) != IsValid(des_.y, r)) return false;
    // The valid rows of X and Y coincide, and at least two such pairs are needed.
    return CountValid(des_.x) >= 2;
}

bool CKALDODoc::IsOneFactorPaired() const {
    std::vector<int> cols = OneFactorGroups();
    // A one-factor design needs at least three marked groups.
    return cols.size() >= 3 && AllOrNoneValid(cols);
}

bool CKALDODoc::IsPrincipalPaired() const {
    std::vector<int> cols = PrincipalColumns();
    return cols.size() >= 2 && AllOrNoneValid(cols);
}

bool CKALDODoc::IsRegressionPaired() const {
    std::vector<int> cols = RegressionXColumns();
    // Y joins the X columns unless it is already one of them, so it is not counted twice.
    if (des_.regressionY >= 1 && std::find(cols.begin(), cols.end(), des_.regressionY) == cols.end())
        cols.push_back(des_.regressionY);
    return cols.size() >= 2 && AllOrNoneValid(cols);
}

bool CKALDODoc::IsTwoFactorComplete() const {
    const auto& t = des_.twoFactor;
    // Cell (1,1) must be set before anything else is looked at.
    if (t[1][1] == 0) return false;
    int maxA = 0, maxB = 0, set = 0;
    for (int a = 1; a <= kFactorALevels; ++a)
        for (int b = 1; b <= kFactorBLevels; ++b)
            if (t[At(a)][At(b)] != 0) {
                maxA = std::max(maxA, a);
                maxB = std::max(maxB, b);
                ++set;
            }
    // The set cells must fill a maxA by maxB rectangle with at least two levels each way. With
    // (1,1), (1,2) and (2,1) set, maxA = maxB = 2 but only 3 of 4 cells are set, so the test
    // fails.
    if (maxA < 2 || maxB < 2 || set != maxA * maxB) return false;
    for (int a = 1; a <= maxA; ++a)
        for (int b = 1; b <= maxB; ++b)
            if (CountValid(t[At(a)][At(b)]) < 2) return false;
    return true;
}

bool CKALDODoc::IsTwoFactorRepeated() const {
    if (!IsTwoFactorComplete()) return false;
    int levelsA = TwoFactorLevelsA(), levelsB = TwoFactorLevelsB();
    int last = GetLastUsedRow();
    for (int a = 1; a <= levelsA; ++a) {
        // Within each level a, every column must be valid on exactly the rows where the b = 1
        // column is, which makes the rows repeated measures.
        int first = des_.twoFactor[At(a)][1];
        for (int b = 2; b <= levelsB; ++b) {
            int col = des_.twoFactor[At(a)][At(b)];
            for (int r = 1; r <= last; ++r)
                if (IsValid(col, r) != IsValid(first, r)) return false;
            if (CountValid(col) < 2) return false;
        }
    }
    return true;
}

bool CKALDODoc::IsDiscriminantComplete() const {
    // Indexed by group 1 and 2; index 0 is unused.
    int filled[3] = {0, 0, 0};
    int last = GetLastUsedRow();
    for (int g = 1; g <= 2; ++g) {
        const auto& slots = des_.discriminant[At(g)];
        int n = 0;
        while (n < kDiscriminantSlots && slots[At(n + 1)] != 0) ++n;
        for (int k = n + 1; k <= kDiscriminantSlots; ++k)
            if (slots[At(k)] != 0) return false;  // a gap before a filled slot
        // Each group needs at least two variables.
        if (n < 2) return false;
        for (int k = 1; k <= n; ++k)
            if (slots[At(k)] < 1 || slots[At(k)] > kLastColumn) return false;
        int first = slots[1];
        int count = CountValid(first);
        for (int k = 2; k <= n; ++k) {
            int col = slots[At(k)];
            for (int r = 1; r <= last; ++r)
                if (IsValid(first, r) && !IsValid(col, r)) return false;
            if (CountValid(col) != count) return false;
        }
        filled[g] = n;
    }
    // Both groups must use the same number of variables.
    return filled[1] == filled[2];
}

// ---------------------------------------------------------------- exclusion

std::vector<int> CKALDODoc::ExcludeIncomplete(const std::vector<int>& cols) {
    // Rows are checked from 1 up. A row where some but not all of cols are valid is excluded in
    // every column and returned, in ascending order.
    std::vector<int> excluded;
    int last = GetLastUsedRow();
    for (int r = 1; r <= last; ++r) {
        std::size_t valid = 0;
        for (int c : cols) valid += IsValid(c, r);
        if (valid != 0 && valid != cols.size()) {
            ExcludeRow(r);
            excluded.push_back(r);
        }
    }
    return excluded;
}

std::vector<int> CKALDODoc::ExcludeUnpairedTwoGroup() {
    // Without both X and Y designated, nothing is excluded.
    if (des_.x < 1 || des_.y < 1) return {};
    return ExcludeIncomplete({des_.x, des_.y});
}

std::vector<int> CKALDODoc::ExcludeIncompleteOneFactor() { return ExcludeIncomplete(OneFactorGroups()); }
std::vector<int> CKALDODoc::ExcludeIncompletePrincipal() { return ExcludeIncomplete(PrincipalColumns()); }

std::vector<int> CKALDODoc::ExcludeIncompleteRegression() {
    std::vector<int> cols = RegressionXColumns();
    if (des_.regressionY >= 1 && std::find(cols.begin(), cols.end(), des_.regressionY) == cols.end())
        cols.push_back(des_.regressionY);
    return ExcludeIncomplete(cols);
}

}  // namespace kaldo
