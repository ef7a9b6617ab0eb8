#include "view/MacroText.h"

#include <algorithm>

#include "doc/KALDODoc.h"

namespace kaldo {

std::string MacroTextLiteral(std::string_view text) {
    std::string literal = "\"";
    literal.append(text);
    std::replace(literal.begin() + 1, literal.end(), '"', '\'');
    literal += '"';
    return literal;
}

std::string PendingEditLine(const CKALDODoc& doc) {
    const auto sel = doc.GetSelection();  // anchor row, anchor col, end row, end col
    return "cell(" + std::to_string(sel[1]) + "," + std::to_string(sel[0]) +
           ")=" + MacroTextLiteral(doc.GetCellText(sel[1], sel[0])) + ";\r\n";
}

}  // namespace kaldo
