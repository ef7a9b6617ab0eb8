// Every statistics command on the largest sheet the program allows: 1,000,000 rows of ten
// columns, each command run once through the view as the menu runs it. A command that refuses
// data of that size (Fisher's test wants a 2 x 2 table, an exact test a small sample) says so
// and is not timed. The goal: each command that takes the data finishes within a second.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "ScriptedPlatform.h"
#include "commands/AllCommands.h"
#include "doc/KALDODoc.h"
#include "doc/UndoHistory.h"
#include "text/Cp932.h"
#include "view/CommandCatalogue.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace {

using namespace kaldo;

constexpr int kRows = 1000000;
constexpr int kFilled = 10;

// Ten columns of positive numbers with three decimals and many ties; the last holds 0 and 1
// (the logistic regression's outcome) and the ninth a small count (a table's cells).
void Fill(CKALDODoc& doc) {
    std::mt19937 random(20261215);
    std::normal_distribution<double> normal(0.0, 1.0);
    char text[32];
    for (int c = 1; c <= kFilled; ++c) {
        std::snprintf(text, sizeof text, "v%d", c);
        doc.SetCellText(c, 0, text);
    }
    for (int r = 1; r <= kRows; ++r) {
        const double common = normal(random);
        for (int c = 1; c <= kFilled - 2; ++c) {
            std::snprintf(text, sizeof text, "%.3f", 100 + c + 10 * (0.5 * common + normal(random)));
            doc.SetCellText(c, r, text);
        }
        doc.SetCellText(kFilled - 1, r, std::to_string(1 + random() % 5));
        doc.SetCellText(kFilled, r, common + normal(random) > 0 ? "1" : "0");
    }
}

void Designate(CKALDODoc& doc) {
    doc.SetTwoGroupX(1);
    doc.SetTwoGroupY(2);
    for (int c = 1; c <= 3; ++c) doc.SetOneFactorMark(c, 1);
    for (int a = 1; a <= 2; ++a)
        for (int b = 1; b <= 2; ++b) doc.SetTwoFactorCell(a, b, 2 * (a - 1) + b);
    doc.SetRegressionY(1);
    for (int c = 2; c <= 6; ++c) doc.SetRegressionX(c, 1);
    for (int c = 1; c <= 6; ++c) doc.SetPrincipalMark(c, 1);
    doc.SetDiscriminantSlot(1, 1, 1);
    doc.SetDiscriminantSlot(1, 2, 2);
    doc.SetDiscriminantSlot(2, 1, 3);
    doc.SetDiscriminantSlot(2, 2, 4);
}

// The selection a command works on: a column, two columns, or a block of the sheet.
SheetSelection SelectionFor(int id) {
    switch (id) {
        case cmd::kTwoway: return {{1, 1}, {kRows, 3}};
        case cmd::kChiSquare: return {{1, 9}, {kRows, 10}};
        case cmd::kFisher: return {{1, 1}, {kRows, 2}};
        case cmd::kGoodnessOfFit: return {{1, 9}, {kRows, 9}};
        case cmd::kLogistic: return {{1, 9}, {kRows, 10}};
        default: return SheetSelection::Single(1, 1);
    }
}

}  // namespace

int main() {
    ScriptedPlatform platform;
    CKALDODoc doc(kRows);
    CKALDOView view(doc, platform);
    RegisterAllCommands(view);
    const auto start = std::chrono::steady_clock::now();
    Fill(doc);
    Designate(doc);
    // As after opening a file: the filling is not a step the first command has to close.
    doc.History().Clear();
    std::printf("sheet of %d rows x %d columns made in %.1f s\n", kRows, kFilled,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    double slowest = 0;
    for (const CommandRow& row : CommandCatalogue()) {
        if (row.by != HandledBy::Statistics || row.id == cmd::kRandom) continue;
        doc.ClearResult();
        doc.SetSelection(SelectionFor(row.id));
        doc.SetRegressionY(row.id == cmd::kLogistic ? kFilled : 1);
        const std::size_t told = platform.Messages().size();
        const auto begin = std::chrono::steady_clock::now();
        view.OnCommand(row.id);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const std::string caption = row.caption ? row.caption : row.name;
        if (platform.Messages().size() > told) {
            std::printf("%-40s refused: %s\n", caption.c_str(), Cp932ToUtf8(platform.Messages().back().text).c_str());
            continue;
        }
        slowest = std::max(slowest, seconds);
        std::printf("%-40s %8.3f s  (%zu bytes of report)\n", caption.c_str(), seconds, doc.GetResult().size());
    }
    std::printf("slowest command: %.3f s\n", slowest);
    return 0;
}
