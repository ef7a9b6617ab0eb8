/*
 * Sorts whole rows by one key column in two steps. SortPermutation works out, for each target row,
 * the old row that lands there. SortSheetRows then moves the texts of each column marked in the
 * document's sortKeys by that order, through the scratch column, and parses them again. Both work
 * on rows 1 to the key column's last data row, so row 0 and later rows stay where they are.
 */
#include "view/SheetSort.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "doc/KALDODoc.h"

namespace kaldo {

std::vector<int> SortPermutation(const CKALDODoc& doc, int key, bool descending) {
    const int rows = doc.GetRowCount();
    std::vector<int> order(static_cast<std::size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    if (key < 1 || key > kLastColumn) return order;
    const int last = doc.GetLastDataRow(key);
    std::vector<int> valid, rest;
    // One pass splits the rows, and each list keeps sheet order: with last 4, row 1 invalid and
    // rows 2, 3, 4 valid, valid is [2, 3, 4] and rest is [1].
    for (int r = 1; r <= last; ++r) (doc.IsValid(key, r) ? valid : rest).push_back(r);
    std::stable_sort(valid.begin(), valid.end(),
                     [&](int a, int b) { return doc.GetCellValue(key, a) < doc.GetCellValue(key, b); });
    // Reversing the stable ascending sort gives descending order with ties reversed: values 5, 5,
    // 1 in rows 2, 3, 4 sort to [4, 2, 3] and become [3, 2, 4].
    if (descending) std::reverse(valid.begin(), valid.end());
    // Filling starts at position 1 so order[0] stays 0; with the lists above, order begins 0, 3,
    // 2, 4, 1.
    auto at = order.begin() + 1;
    at = std::copy(valid.begin(), valid.end(), at);
    std::copy(rest.begin(), rest.end(), at);
    return order;
}

void SortSheetRows(CKALDODoc& doc, int key, bool descending) {
    if (key < 1 || key > kLastColumn) return;
    const std::vector<int> order = SortPermutation(doc, key, descending);
    const int last = doc.GetLastDataRow(key);
    CSheetColumn& scratch = doc.GetScratchColumn();
    for (int c = 0; c <= kLastColumn; ++c) {
        if (!doc.sortKeys[static_cast<std::size_t>(c)]) continue;
        CSheetColumn& column = doc.GetColumn(c);
        const unsigned kind = column.GetKind();
        // Texts move unchanged whatever the cell rules of a data column would say about them.
        scratch.SetKind(CSheetColumn::kText);
        column.SetKind(CSheetColumn::kText);
        // Two passes are needed because reading straight into the column would overwrite a row
        // before it is read, as when order[1] is 4 and order[4] is 1.
        for (int p = 1; p <= last; ++p) {
            scratch.ClearText(p);
            const int from = order[static_cast<std::size_t>(p)];
            if (column.HasData(from)) scratch.AppendText(p, column.GetText(from));
        }
        for (int p = 1; p <= last; ++p) {
            column.ClearText(p);
            // Writing an empty text would raise the column's last row for nothing.
            if (!scratch.GetText(p).empty()) column.AppendText(p, scratch.GetText(p));
            scratch.ClearText(p);
        }
        column.SetKind(kind);
        for (int p = 1; p <= last; ++p) column.ParseValue(p);
    }
    scratch.SetKind(CSheetColumn::kNumeric);
}

}  // namespace kaldo
