/*
 * Builds macro source text: a quoted literal from any text, and the assignment line for the anchor
 * cell.
 */
#include "view/MacroText.h"

#include <algorithm>

#include "doc/KALDODoc.h"

namespace kaldo {

std::string MacroTextLiteral(std::string_view text) {
    std::string literal = "\"";
    literal.append(text);
    // Starts past the opening quote just added, so only the text's own quotes change: a"b gives
    // "a'b".
    std::replace(literal.begin() + 1, literal.end(), '"', '\'');
    literal += '"';
    return literal;
}

std::string PendingEditLine(const CKALDODoc& doc) {
    const auto sel = doc.GetSelection();
    // The column comes before the row inside cell(c,r).
    return "cell(" + std::to_string(sel.anchor.col) + "," + std::to_string(sel.anchor.row) +
           ")=" + MacroTextLiteral(doc.GetCellText(sel.anchor.col, sel.anchor.row)) + ";\r\n";
}

}  // namespace kaldo
