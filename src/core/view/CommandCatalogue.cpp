/*
 * Expands each KALDO_COMMAND row of view/CommandRows.h into a constant CommandRow array in menu
 * order; on first lookup it builds a pointer index sorted by id, which FindCommandRow and
 * RecordedLine binary-search.
 */
#include "view/CommandCatalogue.h"

#include <algorithm>
#include <vector>

namespace kaldo {
namespace {

using M = MenuPlace;
using E = EnableRule;
using H = HandledBy;

// Id and name come first, so each row's designated initializers must follow CommandRow's member
// order.
#define KALDO_COMMAND(constant, number, ...) CommandRow{.id = number, .name = #constant, __VA_ARGS__},
constexpr CommandRow kRows[] = {
#include "view/CommandRows.h"
};
#undef KALDO_COMMAND

// The rows by id, for the lookups every menu update and every command makes.
const std::vector<const CommandRow*>& RowsById() {
    static const std::vector<const CommandRow*> byId = [] {
        std::vector<const CommandRow*> rows;
        for (const CommandRow& row : kRows) rows.push_back(&row);
        std::sort(rows.begin(), rows.end(), [](const CommandRow* a, const CommandRow* b) { return a->id < b->id; });
        return rows;
    }();
    return byId;
}

}  // namespace

std::span<const CommandRow> CommandCatalogue() { return kRows; }

const CommandRow* FindCommandRow(int id) {
    const auto& rows = RowsById();
    // This lands on the first row whose id is not below id; reaching the end or a different id
    // there means the catalogue lacks it.
    auto it = std::lower_bound(rows.begin(), rows.end(), id, [](const CommandRow* row, int n) { return row->id < n; });
    return it != rows.end() && (*it)->id == id ? *it : nullptr;
}

std::string RecordedLine(int id) {
    const CommandRow* row = FindCommandRow(id);
    return row && row->recorded ? row->recorded : "";
}

}  // namespace kaldo
