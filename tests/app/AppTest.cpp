// The desktop program driven through its widgets on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DialogRenderer.h"
#include "MainWindow.h"
#include "QtPlatform.h"
#include "SheetWidget.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

using namespace kaldo;

namespace {

// Runs act on the next modal window that is not already showing, once it is up.
void WhenModal(std::function<void(QWidget*)> act, QWidget* except = nullptr) {
    QTimer::singleShot(0, [act = std::move(act), except] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == except) {
            WhenModal(act, except);
            return;
        }
        act(modal);
    });
}

void CloseMessageBox(QWidget* modal, QString* text = nullptr) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QString("KALDO"));
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    if (text) *text = box->text();
    box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->buttons().first()->click();
}

int PdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    return static_cast<int>(QString::fromLatin1(data).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

}  // namespace

class AppTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        doc = std::make_unique<CKALDODoc>();
        view = std::make_unique<CKALDOView>(*doc, platform);
        window = std::make_unique<MainWindow>(*view, platform);
        window->resize(1000, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        sheet = window->Sheet();
        sheet->setFocus();
        view->SetClientSize(sheet->viewport()->width(), sheet->viewport()->height());
    }
    void cleanup() {
        doc->SetModifiedFlag(false);  // no save question on closing
        window.reset();
        view.reset();
        doc.reset();
    }

    void titleAndMenus() {
        QCOMPARE(window->windowTitle(), QString::fromUtf8("KALDO 22.1J-無題"));
        QAction* open = window->Action(cmd::kFileOpen);
        QVERIFY(open);
        QCOMPARE(open->text(), QString::fromUtf8("開く(&O)..."));
        QCOMPARE(open->shortcut(), QKeySequence("Ctrl+O"));
        QCOMPARE(open->statusTip(), QString::fromUtf8("既存のファイルを開く"));
        QCOMPARE(window->Action(cmd::kDataWindow)->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(window->Action(cmd::kDelete)->shortcut(), QKeySequence(QKeySequence::Delete));
    }

    void typingIntoCells() {
        doc->SetCellText(1, 1, "345");
        QTest::keyClicks(sheet, "12");
        QCOMPARE(QString::fromStdString(std::string(doc->GetCellText(1, 1))), QString("12"));
        QTest::keyClick(sheet, Qt::Key_Backspace);
        QCOMPARE(QString::fromStdString(std::string(doc->GetCellText(1, 1))), QString("1"));
        QTest::keyClick(sheet, Qt::Key_Tab);  // a control character neither types nor clears
        QCOMPARE(QString::fromStdString(std::string(doc->GetCellText(1, 1))), QString("1"));
        QTest::keyClick(sheet, Qt::Key_Return);
        QTest::keyClicks(sheet, "7-");
        QCOMPARE(QString::fromStdString(std::string(doc->GetCellText(1, 2))), QString("7"));
        QTest::keyClick(sheet, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(sheet, Qt::Key_Left);
        QTest::keyClick(sheet, Qt::Key_Up);
        QCOMPARE(doc->GetSelection(), (std::array<int, 4>{0, 0, 0, 0}));
        // An input method commits Japanese text: it arrives as CP932 bytes.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("体重kg"));
        QApplication::sendEvent(sheet, &commit);
        QCOMPARE(std::string(doc->GetCellText(0, 0)), KTEXT("体重") + "kg");
        QVERIFY(window->windowTitle().startsWith("KALDO 22.1J-"));
    }

    void selectionByKeysAndMouse() {
        QTest::keyClick(sheet, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(sheet, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(doc->GetSelection(), (std::array<int, 4>{1, 1, 2, 2}));
        QWidget* vp = sheet->viewport();
        const QPoint cell(view->ColumnLeft(3) + 10, view->RowTop(4) + 10);
        QTest::mouseClick(vp, Qt::LeftButton, {}, cell);
        QCOMPARE(doc->GetSelection(), (std::array<int, 4>{4, 3, 4, 3}));
        // A drag from cell (3, 4) to cell (5, 6).
        QTest::mousePress(vp, Qt::LeftButton, {}, cell);
        QMouseEvent move(QEvent::MouseMove, QPointF(view->ColumnLeft(5) + 10, view->RowTop(6) + 10),
                         vp->mapToGlobal(QPointF(view->ColumnLeft(5) + 10, view->RowTop(6) + 10)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(view->ColumnLeft(5) + 10, view->RowTop(6) + 10));
        QCOMPARE(doc->GetSelection(), (std::array<int, 4>{4, 3, 6, 5}));
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(10, 10));  // the corner
        QCOMPARE(doc->GetSelection(), (std::array<int, 4>{0, 0, doc->GetRowCount() - 1, 100}));
        // A click on the vertical bar's arrow scrolls the sheet by a line step.
        sheet->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(doc->sheetScroll[1], 40.0);
    }

    void columnBorderDragAndFit() {
        QWidget* vp = sheet->viewport();
        const int border = view->ColumnRight(2);
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(border - 1, 10));
        QCOMPARE(vp->cursor().shape(), Qt::SplitHCursor);
        QMouseEvent move(QEvent::MouseMove, QPointF(border + 50, 10), vp->mapToGlobal(QPointF(border + 50, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(border + 50, 10));
        QCOMPARE(doc->GetColumnWidth(2), 86 + 50);

        doc->SetCellText(3, 5, "123456789012");
        const QPoint border3(view->ColumnRight(3) - 1, 10);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, border3);
        QCOMPARE(doc->GetColumnWidth(3), 14 * view->AverageCharWidth());
        QVERIFY(doc->GetColumnWidth(3) != 86);
    }

    void menuEnablingFollowsTheWindow() {
        struct Case { int mode; int id; bool enabled; };
        const Case cases[] = {
            {kModeData, cmd::kDataWindow, false}, {kModeData, cmd::kSort, true}, {kModeData, cmd::kResultWindow, true},
            {kModeResult, cmd::kDataWindow, true}, {kModeResult, cmd::kSort, false}, {kModeResult, cmd::kPaste, false},
            {kModeResult, cmd::kCut, false}, {kModeTwoFactor, cmd::kPrint, false}, {kModeTwoFactor, cmd::kCopy, false},
            {kModeTwoFactor, cmd::kSetTwoGroup, false}, {kModeBar, cmd::kSaveGraph, true}, {kModeData, cmd::kSaveGraph, false},
        };
        for (const Case& c : cases) {
            doc->SetWindowMode(c.mode);
            window->UpdateActions();
            QVERIFY2(window->Action(c.id)->isEnabled() == c.enabled, qPrintable(QString("mode %1 id %2").arg(c.mode).arg(c.id)));
        }
        doc->SetWindowMode(kModeResult);
        window->UpdateActions();
        QTest::keyClick(window.get(), Qt::Key_Escape);  // the accelerator of the data input window
        QCOMPARE(doc->GetWindowMode(), int(kModeData));
        QVERIFY(!window->Action(cmd::kDataWindow)->isEnabled());
    }

    void designationDialogRoundTrip() {
        doc->SetCellText(4, 0, "before");
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<DialogRenderer*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8("１因子２群のﾃﾞｰﾀ設定"));
            auto* list = qobject_cast<QListWidget*>(dialog->ControlWidget(1002));
            QCOMPARE(list->count(), 100);
            QCOMPARE(list->item(3)->text(), QString::fromUtf8("第 4列：before"));
            list->setCurrentRow(3);
            qobject_cast<QPushButton*>(dialog->ControlWidget(1004))->click();
            QCOMPARE(qobject_cast<QLineEdit*>(dialog->ControlWidget(1000))->text(), QString::fromUtf8("第 4列：before"));
            list->setCurrentRow(5);
            qobject_cast<QPushButton*>(dialog->ControlWidget(1005))->click();
            dialog->accept();
        });
        window->Action(cmd::kSetTwoGroup)->trigger();
        QCOMPARE(doc->Designation().x, 4);
        QCOMPARE(doc->Designation().y, 6);
    }

    void statisticsCommandFromTheMenuEndsInTheResultWindow() {
        for (int r = 1; r <= 5; ++r) {
            doc->SetCellText(1, r, std::to_string(r));
            doc->SetCellText(2, r, std::to_string(r + 1));
        }
        window->Action(cmd::kUnpairedT)->trigger();
        QCOMPARE(doc->GetWindowMode(), static_cast<int>(kModeResult));
        QVERIFY(doc->GetResult().find(KTEXT("<<< 対応のないｔ検定 >>>")) != std::string::npos);
        QVERIFY(window->Action(cmd::kDataWindow)->isEnabled());
        QVERIFY(!window->Action(cmd::kResultWindow)->isEnabled());
        // A second report asks what to do with the first: cancelling runs nothing.
        const std::string before = doc->GetResult();
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<DialogRenderer*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8("統計結果処理を選択"));
            dialog->reject();
        });
        window->Action(cmd::kFTest)->trigger();
        QCOMPARE(doc->GetResult(), before);
    }

    void refusedInputKeepsTheDialogOpen() {
        QString refusal, notice;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<DialogRenderer*>(modal);
            QVERIFY(dialog);
            auto* edit = qobject_cast<QLineEdit*>(dialog->ControlWidget(1000));
            QCOMPARE(edit->text(), QString("499"));
            edit->setText("99");
            WhenModal([&](QWidget* box) { CloseMessageBox(box, &refusal); }, dialog);
            dialog->accept();
            QVERIFY(dialog->isVisible());
            edit->setText("1000");
            WhenModal([&](QWidget* box) { CloseMessageBox(box, &notice); }, dialog);
            dialog->accept();
        });
        window->Action(cmd::kRowSetting)->trigger();
        QVERIFY(refusal.contains("20000"));
        QCOMPARE(notice, QString::fromUtf8("KALDOを次に起動した時から、行数が変更されます。"));
        QCOMPARE(QtPlatform::Settings().value("ProgramData/Row").toInt(), 1000);
    }

    void printingToPdf() {
        QTemporaryDir dir;
        for (int c : {1, 2, 3, 5}) doc->SetCellText(c, 1, "1.5");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(dir.filePath("sheet.pdf"));
        QCOMPARE(window->PrintTo(printer), 2);
        QCOMPARE(PdfPages(dir.filePath("sheet.pdf")), 2);

        std::string text;
        for (int i = 1; i <= 120; ++i) text += "line " + std::to_string(i) + "\n";
        doc->SetResult(text);
        doc->SetWindowMode(kModeResult);
        QPrinter results(QPrinter::HighResolution);
        results.setOutputFormat(QPrinter::PdfFormat);
        results.setPageSize(QPageSize(QPageSize::A4));
        results.setOutputFileName(dir.filePath("result.pdf"));
        QCOMPARE(window->PrintTo(results), 3);
        QCOMPARE(PdfPages(dir.filePath("result.pdf")), 3);
    }

private:
    QtPlatform platform;
    std::unique_ptr<CKALDODoc> doc;
    std::unique_ptr<CKALDOView> view;
    std::unique_ptr<MainWindow> window;
    SheetWidget* sheet = nullptr;
};

QTEST_MAIN(AppTest)
#include "AppTest.moc"
