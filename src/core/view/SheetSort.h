#pragma once
// Sorting whole rows of the sheet by one key column.
#include <vector>

namespace kaldo {

class CKALDODoc;

// The new order of rows 0..R-1: element p is the old row that moves to row p. Rows with a valid
// key come first, by value (ties keep their order ascending and reverse it descending); then the
// other rows up to the key column's last row with data, in their order; later rows stay put.
std::vector<int> SortPermutation(const CKALDODoc& doc, int key, bool descending);

// Moves the texts of every column marked in the document's sort key marks by the permutation of
// SortPermutation; nothing happens for a key outside the data columns.
void SortSheetRows(CKALDODoc& doc, int key, bool descending);

}  // namespace kaldo
