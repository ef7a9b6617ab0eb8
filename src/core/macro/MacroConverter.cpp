#include "macro/MacroConverter.h"

#include <algorithm>

#include "view/MacroText.h"

namespace kaldo {
namespace {

bool IsLetter(unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Statements of the older format begin with their command name. A line that begins with anything
// else (a comment, a variable, a brace, Japanese text whose second bytes may look like letters)
// is no statement these rules know and is left alone.
std::string_view LeadingWord(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && IsLetter(static_cast<unsigned char>(line[end]))) ++end;
    return line.substr(start, end - start);
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A value that is already one literal of the current language is kept, so converting a file
// twice, or a line someone had already rewritten, changes nothing.
std::string Literal(std::string_view value) {
    const std::string_view trimmed = TrimBlanks(value);
    if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"' &&
        std::count(trimmed.begin(), trimmed.end(), '"') == 2)
        return std::string(value);
    return MacroTextLiteral(value);
}

std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string LineEnd(std::string_view line) {
    return line.size() >= 2 && line.substr(line.size() - 2) == "\r\n" ? "\r\n" : "\n";
}

std::string ConvertMessage(std::string_view line) {
    const std::size_t semi = line.find(';');
    if (semi == std::string_view::npos) return std::string(line);
    const std::string_view body = line.substr(0, semi);
    const std::size_t eq = body.find('=');
    const std::string_view head = body.substr(0, eq);
    if (eq == std::string_view::npos || head.find_first_of("()") != std::string_view::npos) return std::string(line);
    return std::string(head) + "(" + Literal(body.substr(eq + 1)) + ");" + LineEnd(line);
}

std::string ConvertCell(std::string_view line) {
    const std::size_t semi = line.find(';');
    if (semi == std::string_view::npos) return std::string(line);
    const std::string_view body = line.substr(0, semi);
    const std::size_t eq = body.find('=');
    if (eq == std::string_view::npos) return std::string(line);
    return std::string(body.substr(0, eq + 1)) + Literal(body.substr(eq + 1)) + ";" + LineEnd(line);
}

// The label may itself hold a comma or a parenthesis; the level never does, so the text runs
// from the first comma to the last ')' of the statement.
std::string ConvertLabel(std::string_view line) {
    const std::string_view statement = WithoutLineEnd(line).substr(0, line.find(';'));
    const std::size_t close = statement.rfind(')');
    const std::size_t comma = statement.find(',');
    if (close == std::string_view::npos || comma == std::string_view::npos || comma > close) return std::string(line);
    return std::string(statement.substr(0, comma + 1)) + Literal(statement.substr(comma + 1, close - comma - 1)) +
           ");" + LineEnd(line);
}

std::string ConvertCommand(std::string_view line) {
    const std::size_t semi = line.find(';');
    if (semi == std::string_view::npos || line.find_first_of("()") != std::string_view::npos) return std::string(line);
    return std::string(line.substr(0, semi)) + "();" + LineEnd(line);
}

}  // namespace

std::string ConvertOldMacroLine(std::string_view line) {
    const std::string_view word = LeadingWord(line);
    if (word.empty()) return std::string(line);
    if (word == "message") return ConvertMessage(line);
    if (word == "cell") return ConvertCell(line);
    if (word == "settwofactorlabela" || word == "settwofactorlabelb") return ConvertLabel(line);
    return ConvertCommand(line);
}

std::string ConvertOldMacroText(std::string_view text) {
    std::string converted;
    converted.reserve(text.size() + text.size() / 4);
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::size_t length = lf == std::string_view::npos ? text.size() : lf + 1;
        converted += ConvertOldMacroLine(text.substr(0, length));
        text.remove_prefix(length);
    }
    return converted;
}

}  // namespace kaldo
