// kaldo-screenshots: starts the main window with a small data set, and saves pictures of the
// sheet, the result window with basic statistics and a t test, a designation dialog, a file
// dialog, the toolbar, graph property sheets, one graph of each family and the help window for the
// README and the help pages (scripts/screenshots runs it under Xvfb).
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include "DialogRenderer.h"
#include "FindBar.h"
#include "HelpWindow.h"
#include "MainWindow.h"
#include "QtPlatform.h"
#include "SheetWidget.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

using namespace kaldo;

namespace {

void FillSample(CKALDODoc& doc) {
    const char* names[] = {"身長", "体重", "年齢", "握力"};
    const double data[][4] = {{171.2, 64.5, 21, 42.1}, {165.0, 58.2, 23, 35.4}, {180.4, 75.9, 22, 48.0},
                              {158.7, 50.1, 20, 28.3}, {176.3, 70.2, 24, 45.6}, {169.9, 62.8, 21, 39.9},
                              {162.5, 55.4, 25, 31.2}, {174.8, 68.0, 22, 44.3}, {167.1, 60.7, 23, 37.5},
                              {183.0, 80.3, 26, 51.2}, {160.2, 52.9, 20, 30.1}, {172.6, 66.4, 22, 41.8}};
    doc.SetCellText(0, 0, "ID");
    for (int c = 0; c < 4; ++c) doc.SetCellText(c + 1, 0, Utf8ToCp932(names[c]).text);
    char text[32];
    for (int r = 0; r < 12; ++r) {
        std::snprintf(text, sizeof text, "S%02d", r + 1);
        doc.SetCellText(0, r + 1, text);
        for (int c = 0; c < 4; ++c) {
            std::snprintf(text, sizeof text, c == 2 ? "%.0f" : "%.1f", data[r][c]);
            doc.SetCellText(c + 1, r + 1, text);
        }
    }
    // Grip strength before and after three training plans: the cells of a two-factor design.
    const char* plans[] = {"なし", "週１回", "週３回"};
    const char* times[] = {"前", "後"};
    const double grip[3][2][4] = {{{35.2, 38.1, 33.9, 36.4}, {35.8, 38.0, 34.6, 36.9}},
                                  {{34.7, 37.5, 36.2, 33.8}, {37.1, 40.2, 38.4, 36.0}},
                                  {{36.0, 33.9, 38.3, 35.1}, {40.8, 38.6, 43.1, 39.7}}};
    for (int a = 0; a < 3; ++a) {
        doc.SetTwoFactorLabelA(a + 1, Utf8ToCp932(plans[a]).text);
        for (int b = 0; b < 2; ++b) {
            const int c = 6 + 2 * a + b;
            doc.SetTwoFactorLabelB(b + 1, Utf8ToCp932(times[b]).text);
            doc.SetTwoFactorCell(a + 1, b + 1, c);
            doc.SetCellText(c, 0, Utf8ToCp932(std::string(plans[a]) + times[b]).text);
            for (int r = 0; r < 4; ++r) {
                std::snprintf(text, sizeof text, "%.1f", grip[a][b][r]);
                doc.SetCellText(c, r + 1, text);
            }
        }
    }
    doc.SetSelection(SheetSelection::Single(3, 2));
}

// Real reports of the sample: basic statistics of height and weight, run as the menu runs them.
void WriteReports(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    {
        const CKALDOView::MacroRun run(view);  // no result-store question in between
        for (int c : {1, 2}) {
            doc.SetSelection(SheetSelection::Single(1, c));
            view.OnCommand(cmd::kBasic);
        }
    }
    doc.ResetScroll(Pane::kResult);
    doc.SetSelection(SheetSelection::Single(3, 2));
    doc.SetWindowMode(WindowMode::kData);
}

// The unpaired t test of grip strength after no training against after training three times a
// week, alone in the result store.
void WriteTTestReport(CKALDOView& view) {
    CKALDODoc& doc = view.GetDocument();
    doc.ClearResult();
    doc.SetTwoGroupX(7);
    doc.SetTwoGroupY(11);
    {
        const CKALDOView::MacroRun run(view);
        view.OnCommand(cmd::kUnpairedT);
    }
    doc.ResetScroll(Pane::kResult);
    doc.SetWindowMode(WindowMode::kResult);
}

// Saves a picture of the next modal window once it is up and closes it with Escape, as the user
// cancelling it would.
void GrabAndCancelNextModal(const QString& file, bool* saved) {
    QTimer::singleShot(200, [file, saved] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            GrabAndCancelNextModal(file, saved);
            return;
        }
        *saved = modal->grab().save(file);
        modal->close();
    });
}

// Confirms every dialog as the user would with OK, after saving a picture of it when asked to.
class ScreenshotPlatform : public QtPlatform {
public:
    QString nextDialogPicture;
    bool RunDialog(CDialogModel& dialog) override {
        DialogRenderer renderer(dialog, *this);
        if (!nextDialogPicture.isEmpty()) {
            renderer.show();
            QApplication::processEvents();
            renderer.grab().save(nextDialogPicture);
            nextDialogPicture.clear();
        }
        return true;
    }
    // A message (what an opened file could not keep) is confirmed unseen: a modal box would stop
    // the pictures.
    MsgAnswer MessageBox(const std::string& /*text*/, MsgButtons /*buttons*/) override { return MsgAnswer::Ok; }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QtPlatform::PrepareApplication();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("docs");
    QDir().mkpath(out);
    ScreenshotPlatform platform;
    CKALDODoc doc;
    CKALDOView view(doc, platform);
    MainWindow window(view, platform);
    FillSample(doc);
    WriteReports(view);
    window.resize(1280, 720);
    window.show();
    int status = 0;
    // Each step sets up a picture; the window is grabbed into the step's file, if it names one,
    // once it has painted.
    struct Step {
        std::function<void()> action;
        QString file;
        bool help = false;        // the help window is grabbed, not the main window
        bool fromScreen = false;  // a popup menu is a window of its own: grab the screen
    };
    std::unique_ptr<QMenu> menu;
    QMenu* windowMenu = nullptr;
    const std::vector<Step> steps = {
        {[] {}, "sheet.png"},
        {[&] {
             doc.SetWindowMode(WindowMode::kResult);
             window.Sheet()->viewport()->update();
         },
         "report.png"},
        {[&] {
             WriteTTestReport(view);
             window.Sheet()->viewport()->update();
         },
         "t-test-report.png"},
        {[&] {  // three groups marked before the dialog opens, as after using it
             for (int c : {7, 9, 11}) doc.SetOneFactorMark(c, 1);
             platform.nextDialogPicture = out + "/one-factor-dialog.png";
             view.OnCommand(cmd::kSetOneFactor);
             for (int c : {7, 9, 11}) doc.SetOneFactorMark(c, 0);
         },
         ""},
        {[&] {  // saving the result text, in a folder of data files
             QTemporaryDir scratch;
             const QString folder = scratch.filePath(QString::fromUtf8("実験データ"));
             QDir().mkpath(folder);
             const QByteArray row = "171.2\t64.5\r\n";
             for (const char* name : {"握力.csv", "身長と体重.txt", "結果.txt", "result.txt"}) {
                 QFile file(folder + "/" + QString::fromUtf8(name));
                 if (!file.open(QIODevice::WriteOnly) || file.write(row.repeated(200)) < 0) status = 1;
             }
             const QString here = QDir::currentPath();
             QDir::setCurrent(folder);
             bool saved = false;
             GrabAndCancelNextModal(out + "/file-dialog.png", &saved);
             view.OnCommand(cmd::kSaveResult);
             QDir::setCurrent(here);
             if (!saved) status = 1;
         },
         ""},
        {[&] {  // as far as its last button
             auto* bar = window.findChild<QToolBar*>();
             const QRect last = bar->widgetForAction(bar->actions().last())->geometry();
             if (!bar->grab(QRect(0, 0, last.right() + 8, bar->height())).save(out + "/toolbar.png")) status = 1;
         },
         ""},
        {[&] {  // height against weight, with its sheet
             doc.SetTwoGroupX(1);
             doc.SetTwoGroupY(2);
             platform.nextDialogPicture = out + "/scatter-sheet.png";
             view.OnCommand(cmd::kScatter);
         },
         "scatter.png"},
        {[&] {  // height, weight and grip strength
             doc.SetRegressionY(3);
             for (int c : {1, 2, 4}) doc.SetRegressionX(c, 1);
             view.OnCommand(cmd::kScatterMatrix);
         },
         "scatter-matrix.png"},
        {[&] {  // the heights
             doc.SetSelection(SheetSelection::Single(1, 1));
             view.OnCommand(cmd::kHistogram);
         },
         "histogram.png"},
        {[&] { view.OnCommand(cmd::kLineTwoFactor); }, "line-two-factor.png"},
        {[&] {  // weight, age and grip strength as three groups
             for (int c : {2, 3, 4}) doc.SetOneFactorMark(c, 1);
             view.OnCommand(cmd::kBox3);
         },
         "box-plot.png"},
        {[&] {
             platform.nextDialogPicture = out + "/bar-two-factor-sheet.png";
             view.OnCommand(cmd::kBarTwoFactor);
         },
         "bar-two-factor.png"},
        {[&] {  // back on the sheet, the window menu offers the graph drawn last
             doc.SetWindowMode(WindowMode::kData);
             window.Sheet()->viewport()->update();
             for (QAction* top : window.menuBar()->actions())
                 if (top->menu() && top->text().startsWith(QString::fromUtf8("ウィンドウ"))) {
                     windowMenu = top->menu();
                     windowMenu->popup(
                         window.menuBar()->mapToGlobal(window.menuBar()->actionGeometry(top).bottomLeft()));
                 }
         },
         "window-menu-graph.png", false, true},
        {[&] {  // the page of a command, as F1 in its dialog shows it
             if (windowMenu) windowMenu->hide();
             window.OpenHelp(cmd::kUnpairedT);
             window.Help()->resize(1000, 680);
         },
         "help-window.png", true},
        {[&] {
             window.Help()->SideTabs()->setCurrentIndex(1);
             window.Help()->SearchField()->setText(QString::fromUtf8("検出力"));
             window.Help()->ShowPage("stat-wilcoxon.html");
             window.Help()->Browser()->find(QString::fromUtf8("検出力"));
         },
         "help-search.png", true},
        {[&] {  // the find bar over the reports, its match selected
             if (window.Help()) window.Help()->hide();
             doc.SetWindowMode(WindowMode::kResult);
             view.OnCommand(cmd::kFindText);
             window.Finder()->Field()->setText(QString::fromUtf8("標準偏差"));
             window.Finder()->Find(true);
             window.Finder()->Find(true);
         },
         "report-find.png"},
        {[&] {  // a long name in the edit line, and the sheet's context menu over a selection
             doc.SetWindowMode(WindowMode::kData);
             doc.SetCellText(5, 0, Utf8ToCp932("最大握力（右手）").text);
             doc.SetSelection({{0, 5}, {3, 6}});
             SheetWidget* sheet = window.Sheet();
             sheet->viewport()->update();
             menu.reset(window.BuildContextMenu());
             menu->popup(sheet->viewport()->mapToGlobal(QPoint(view.ColumnLeft(6) + 30, view.RowTop(3) + 10)));
         },
         "sheet-edit-line-menu.png", false, true},
        {[&] {  // a workbook of two worksheets asks which to open
             menu.reset();
             doc.SetModifiedFlag(false);
             platform.nextDialogPicture = out + "/sheet-choice-dialog.png";
             window.OpenFile(QString(KALDO_TEST_DATA) + "/files/sheet-values.xlsx");
         },
         ""},
        {[&] {  // an SPSS file: its variables on the sheet, their labels in a report
             doc.SetModifiedFlag(false);
             window.OpenFile(QString(KALDO_TEST_DATA) + "/files/stat-spss.sav");
         },
         "spss-sheet.png"},
        {[&] {
             doc.SetWindowMode(WindowMode::kResult);
             platform.Redraw();
         },
         "spss-variables.png"},
    };
    std::size_t next = 0;
    std::function<void()> run = [&] {
        steps[next].action();
        window.UpdateActions();
        QTimer::singleShot(300, [&] {
            QWidget* shown = steps[next].help ? static_cast<QWidget*>(window.Help()) : &window;
            QPixmap picture;
            if (shown && steps[next].fromScreen) {
                const QRect frame = shown->frameGeometry();
                picture = shown->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
            } else if (shown) {
                picture = shown->grab();
            }
            if (!steps[next].file.isEmpty() && (!shown || !picture.save(out + "/" + steps[next].file))) status = 1;
            if (++next < steps.size()) {
                run();
            } else {
                doc.SetModifiedFlag(false);
                app.quit();
            }
        });
    };
    QTimer::singleShot(500, run);
    QApplication::exec();
    return status;
}
