// The desktop program driven through its widgets on the offscreen platform.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "DialogRenderer.h"
#include "EditLine.h"
#include "FindBar.h"
#include "HelpWindow.h"
#include "MainWindow.h"
#include "QtCanvas.h"
#include "QtPlatform.h"
#include "SheetWidget.h"
#include "dialogs/DesignationDialogs.h"
#include "dialogs/MacroDialog.h"
#include "dialogs/RDialogs.h"
#include "dialogs/RandomDialog.h"
#include "dialogs/SelResultDialog.h"
#include "dialogs/SortDialog.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "graphs/GraphSheet.h"
#include "platform/ProfileFile.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/GraphExport.h"
#include "view/KALDOView.h"

using namespace kaldo;

namespace {

// How long a test waits for a modal window it expects.
constexpr int kModalWaitMs = 10000;

// Runs act on the next modal window that is not already showing, once it is up. A window that
// does not come fails the test instead of leaving the poll running into the tests after it.
void WhenModal(std::function<void(QWidget*)> act, QWidget* except = nullptr,
               QDeadlineTimer deadline = QDeadlineTimer(kModalWaitMs)) {
    // Each poll is a 5 ms single shot that reschedules itself with the same deadline until a modal
    // window other than except is active. act runs inside that window's event loop, while the code
    // that opened it is still blocked in it.
    QTimer::singleShot(5, [act = std::move(act), except, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == except) {
            // On timeout the failure is reported and the poll is not scheduled again, so no stray
            // timer reaches later tests.
            if (deadline.hasExpired()) QTest::qFail("the modal window expected did not open", __FILE__, __LINE__);
            else WhenModal(act, except, deadline);
            return;
        }
        act(modal);
    });
}

// Checks the box's title and lack of icon, keeps its text if asked, and closes it.
void CloseMessageBox(QWidget* modal, QString* text = nullptr) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QString("KALDO"));
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    if (text) *text = box->text();
    // Boxes without an OK button, such as a Yes/No question, are closed by their first button.
    box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->buttons().first()->click();
}

// Counts page objects in the raw bytes read as Latin-1; returns -1 if the file cannot be opened.
int PdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray data = f.readAll();
    // The [^s] keeps the page-tree node, "/Type /Pages", out of the count.
    return static_cast<int>(QString::fromLatin1(data).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

// A property sheet with the shared pages and a page of its own with an integer field and a data
// range shown but not edited.
class TestSheet : public CGraphSheet {
public:
    // Control ids of this page's own fields, through which the tests find their widgets.
    static constexpr int kClasses = 9001, kDataMax = 9002;
    explicit TestSheet(bool apply) : CGraphSheet("CTestSheet", KTEXT("テスト")) {
        // Default settings fill the shared title and plot-area pages, so the sheet has three pages
        // and this one is index 2.
        const CGraphSettings settings;
        AddTitlePage(settings);
        AddAreaPage(settings);
        AddPage(KTEXT("Ｘ軸"));
        // Starts at 10 and accepts 5 to 20; the refusal the tests expect names that range.
        AddIntEdit(kClasses, KTEXT("階級数(5から20)"), 10, 5, 20);
        // Disabled in the model; the tests expect the rendered field to be read-only yet enabled,
        // so its text stays selectable.
        AddEdit(kDataMax, KTEXT("最大値"), "9.50").enabled = false;
        // With true, the renderer adds a button named "apply" that the tests look up by that name.
        SetApplyButton(apply);
    }
    // Keeps the field's text at each accepted Apply, so a test can count how often Apply went
    // through and with what.
    void OnApply() override { applied.push_back(Text(kClasses)); }
    std::vector<std::string> applied;
};

// A dialog with one edit and nothing to validate.
class NoteDialog : public CDialogModel {
public:
    static constexpr int kNote = 1001;
    NoteDialog() : CDialogModel("CNoteDialog", 1, KTEXT("メモ")) {
        Add({.id = kNote, .kind = ControlKind::Edit, .label = KTEXT("メモ")});
    }
};

QComboBox* Combo(DialogRenderer& dialog, int id) { return qobject_cast<QComboBox*>(dialog.ControlWidget(id)); }
QLineEdit* Edit(DialogRenderer& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.ControlWidget(id)); }

// A picture with a black frame and a filled box, as the graphs draw it.
Picture BoxPicture(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    // The drawing takes its size from the canvas: the box is inset 10 pixels on every side and the
    // title is centred at the top, so pixel checks scale with the target.
    picture.draw = [](Canvas& canvas) {
        canvas.SetPen(kBlack, 1);
        canvas.SetBrush(Color{255, 0, 0});
        canvas.Box({10, 10, canvas.Width() - 10, canvas.Height() - 10});
        canvas.SetFont(12, KTEXT("ＭＳ ゴシック"));
        canvas.AlignedText(canvas.Width() / 2, 2, KTEXT("散布図"), TextAlign::Center, TextVAlign::Top);
    };
    // Handed unchanged to the clipboard as SVG, where the clipboard test compares it byte for
    // byte.
    picture.svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"450\"/>";
    return picture;
}

// Grey below 128 counts as dark and above 240 as white; antialiased edge pixels in between are
// neither.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }
bool White(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) > 240; }

// The bounding box of the dark pixels of image.
QRect Ink(const QImage& image) {
    // The union of 1x1 rectangles; an image with no dark pixel gives an empty rectangle.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image, x, y)) ink |= QRect(x, y, 1, 1);
    return ink;
}

}  // namespace

class AppTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before each test slot, so every test starts with a new, empty document,
    // view and window.
    void init() {
        doc = std::make_unique<CKALDODoc>();
        view = std::make_unique<CKALDOView>(*doc, platform);
        window = std::make_unique<MainWindow>(*view, platform);
        window->resize(1000, 700);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        sheet = window->Sheet();
        sheet->setFocus();
        // The view is told the viewport's size so its geometry matches the widget the mouse tests
        // click on.
        view->SetClientSize(sheet->viewport()->width(), sheet->viewport()->height());
    }
    void cleanup() {
        // Without this the window's closing would ask to save and block the test.
        doc->SetModifiedFlag(false);  // no save question on closing
        // Torn down in reverse order of use: the window uses the view, and the view uses the
        // document.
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
        // The typed "12" replaces the old text rather than adding to it.
        doc->SetCellText(1, 1, "345");
        QTest::keyClicks(sheet, "12");
        QCOMPARE(QString::fromStdString(std::string(doc->GetCellText(1, 1))), QString("12"));
        QTest::keyClick(sheet, Qt::Key_Backspace);
        QCOMPARE(QString::fromStdString(std::string(doc->GetCellText(1, 1))), QString("1"));
        QTest::keyClick(sheet, Qt::Key_Tab);  // moves right; its character neither types nor clears
        QCOMPARE(doc->GetSelection(), (SheetSelection{{1, 2}, {1, 2}}));
        QTest::keyClick(sheet, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(doc->GetSelection(), (SheetSelection{{1, 1}, {1, 1}}));
        QCOMPARE(QString::fromStdString(std::string(doc->GetCellText(1, 1))), QString("1"));
        QTest::keyClick(sheet, Qt::Key_Return);
        // The '-' typed after '7' does not reach the data cell, as the comparison shows.
        QTest::keyClicks(sheet, "7-");
        QCOMPARE(QString::fromStdString(std::string(doc->GetCellText(1, 2))), QString("7"));
        QTest::keyClick(sheet, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(sheet, Qt::Key_Left);
        QTest::keyClick(sheet, Qt::Key_Up);
        // Left and Up from the first data cell reach row 0 and column 0, so the label cells are
        // selectable too.
        QCOMPARE(doc->GetSelection(), (SheetSelection{{0, 0}, {0, 0}}));
        // An input method commits Japanese text: it arrives as CP932 bytes.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("体重kg"));
        QApplication::sendEvent(sheet, &commit);
        // KTEXT gives the bytes in the sheet's code page, so this checks that the committed UTF-8
        // arrived converted.
        QCOMPARE(std::string(doc->GetCellText(0, 0)), KTEXT("体重") + "kg");
        QVERIFY(window->windowTitle().startsWith("KALDO 22.1J-"));
    }

    // What the desktop hands over as UTF-8 keeps what CP932 can hold; the rest becomes '?' and a
    // message box says how many characters it took.
    void charactersWithNoShiftJisFormAreReplacedAndTold() {
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
        NoteDialog note;
        QString shown;
        // Arms a watcher for the message box before the action that raises it; except keeps it
        // from taking the dialog that is already open.
        auto closeBox = [&](QWidget* except) {
            WhenModal([&](QWidget* box) { CloseMessageBox(box, &shown); }, except);
        };
        struct Case {
            const char* path;
            std::function<void()> enter;
            std::function<std::string()> kept;
            std::string expected;
            int replaced;
        };
        const Case cases[] = {
            {"input method",
             [&] {
                 closeBox(nullptr);
                 doc->SetSelection(SheetSelection::Single(0, 1));
                 QInputMethodEvent commit;
                 commit.setCommitString("a" + face);
                 QApplication::sendEvent(sheet, &commit);
             },
             [&] { return std::string(doc->GetCellText(1, 0)); }, "a?", 1},
            {"clipboard",
             [&] {
                 closeBox(nullptr);
                 QApplication::clipboard()->setText("b" + face + "\t" + face + "\n");
                 doc->SetSelection(SheetSelection::Single(0, 2));
                 view->OnCommand(cmd::kPaste);
             },
             [&] { return std::string(doc->GetCellText(2, 0)) + "|" + std::string(doc->GetCellText(3, 0)); }, "b?|?",
             2},
            {"dialog edit",
             [&] {
                 WhenModal([&](QWidget* modal) {
                     auto* dialog = qobject_cast<DialogRenderer*>(modal);
                     QVERIFY(dialog);
                     Edit(*dialog, NoteDialog::kNote)->setText(face + "c");
                     // The watcher waits past the dialog itself, since the message box appears
                     // only when accept checks the text.
                     closeBox(dialog);
                     dialog->accept();
                 });
                 QVERIFY(platform.RunDialog(note));
             },
             [&] { return note.Find(NoteDialog::kNote)->text; }, "?c", 1},
        };
        for (const Case& c : cases) {
            shown.clear();
            c.enter();
            QVERIFY2(c.kept() == c.expected, c.path);
            // Each path must show the same message, naming its count of replaced characters.
            QCOMPARE(shown, QString::fromStdString(Cp932ToUtf8(ReplacedCharactersMessage(c.replaced))));
        }
    }

    void undoAndRedoThroughTheMenu() {
        QAction* undo = window->Action(cmd::kUndo);
        QAction* redo = window->Action(cmd::kRedo);
        QVERIFY(undo && redo);
        QCOMPARE(undo->text(), QString::fromUtf8("元に戻す(&Z)"));
        QCOMPARE(undo->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(redo->shortcut(), QKeySequence("Ctrl+Y"));
        // A fresh document has nothing to undo or redo.
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        auto cell = [this] { return QString::fromStdString(std::string(doc->GetCellText(1, 1))); };

        QTest::keyClicks(sheet, "12");
        QTest::keyClick(sheet, Qt::Key_Return);
        QVERIFY(undo->isEnabled());
        // A committed entry is named as input in the prompt.
        QCOMPARE(undo->statusTip(), QString::fromUtf8("元に戻す: 入力"));
        QVERIFY(doc->IsModified());
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(cell(), QString());
        // Undoing back to the state the document started in clears the modified flag.
        QVERIFY(!doc->IsModified());
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        QCOMPARE(redo->statusTip(), QString::fromUtf8("やり直し: 入力"));
        QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(cell(), QString("12"));
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Shift+Z redoes as Ctrl+Y does.
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(cell(), QString("12"));
        undo->trigger();  // the menu entry itself
        QCOMPARE(cell(), QString());

        // The row commands sit in the same menu.
        QCOMPARE(window->Action(cmd::kInsertRows)->text(), QString::fromUtf8("行の挿入(&I)"));
        QCOMPARE(window->Action(cmd::kDeleteRows)->text(), QString::fromUtf8("行の削除(&E)"));
    }

    void selectionByKeysAndMouse() {
        QTest::keyClick(sheet, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(sheet, Qt::Key_Right, Qt::ShiftModifier);
        // The first corner stays where the selection began and the second follows the keys.
        QCOMPARE(doc->GetSelection(), (SheetSelection{{1, 1}, {2, 2}}));
        QWidget* vp = sheet->viewport();
        const QPoint cell(view->ColumnLeft(3) + 10, view->RowTop(4) + 10);
        QTest::mouseClick(vp, Qt::LeftButton, {}, cell);
        QCOMPARE(doc->GetSelection(), (SheetSelection{{4, 3}, {4, 3}}));
        // A drag from cell (3, 4) to cell (5, 6).
        QTest::mousePress(vp, Qt::LeftButton, {}, cell);
        QMouseEvent move(QEvent::MouseMove, QPointF(view->ColumnLeft(5) + 10, view->RowTop(6) + 10),
                         vp->mapToGlobal(QPointF(view->ColumnLeft(5) + 10, view->RowTop(6) + 10)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(view->ColumnLeft(5) + 10, view->RowTop(6) + 10));
        QCOMPARE(doc->GetSelection(), (SheetSelection{{4, 3}, {6, 5}}));
        // The corner of the two header strips selects every row and columns 0 to 100.
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(10, 10));  // the corner
        QCOMPARE(doc->GetSelection(), (SheetSelection{{0, 0}, {doc->GetRowCount() - 1, 100}}));
        // A click on the vertical bar's arrow scrolls the sheet by a line step.
        sheet->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // One arrow step is kLineStep, 40 pixels.
        QCOMPARE(doc->GetScroll(Pane::kSheet).y, 40.0);
    }

    void tabEndsTheEntryAndShiftClickExtends() {
        // Key clicks reach the sheet only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClicks(sheet, "12");
        QTest::keyClick(sheet, Qt::Key_Tab);
        QTest::keyClicks(sheet, "3");
        QTest::keyClick(sheet, Qt::Key_Backtab, Qt::ShiftModifier);
        // Tab committed "12" in column 1 and Backtab committed "3" in column 2 before moving.
        QCOMPARE(std::string(doc->GetCellText(1, 1)), std::string("12"));
        QCOMPARE(std::string(doc->GetCellText(2, 1)), std::string("3"));
        QCOMPARE(doc->GetSelection(), (SheetSelection{{1, 1}, {1, 1}}));
        QVERIFY(sheet->hasFocus());  // Tab did not move the focus out of the sheet
        QWidget* vp = sheet->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(view->ColumnLeft(2) + 10, view->RowTop(3) + 10));
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(view->ColumnLeft(4) + 10, view->RowTop(6) + 10));
        QCOMPARE(doc->GetSelection(), (SheetSelection{{3, 2}, {6, 4}}));
        QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(view->ColumnLeft(1) + 10, view->RowTop(1) + 10));
        // Shift-click keeps the anchor at row 3, column 2, and the selection is not reordered, so
        // its first corner may lie below the second.
        QCOMPARE(doc->GetSelection(), (SheetSelection{{3, 2}, {1, 1}}));
    }

    void contextMenuRunsTheEditCommands() {
        QStringList entries;
        auto texts = [](QMenu* menu) {
            QStringList list;
            // Separators show as "-", so a whole menu compares as one list split at spaces; no
            // entry text holds a space.
            for (QAction* a : menu->actions()) list << (a->isSeparator() ? QString("-") : a->text());
            return list;
        };
        std::unique_ptr<QMenu> menu(window->BuildContextMenu());
        QCOMPARE(texts(menu.get()),
                 QString::fromUtf8("切り取り(&T) コピー(&C) 貼り付け(&P) データ消去(&D) - "
                                   "右方向へコピー(&R) 左方向へコピー(&L) 上方向へコピー(&U) "
                                   "下方向へコピー(&B) - 並べ替え(&S)... - 行の挿入(&I) 行の削除(&E)")
                     .split(' '));
        // The entries are the menu's own, enabled by the same rules: one cell has nothing to fill.
        QCOMPARE(menu->actions()[0], window->Action(cmd::kCut));
        QVERIFY(!window->Action(cmd::kFillDown)->isEnabled());
        QCOMPARE(menu->actions().last(), window->Action(cmd::kDeleteRows));
        // A right press outside the selection selects the cell; the menu fills down from it.
        doc->SetCellText(2, 2, "5");
        doc->SetSelection({{2, 2}, {4, 2}});
        QWidget* vp = sheet->viewport();
        const QPoint inside(view->ColumnLeft(2) + 10, view->RowTop(3) + 10);
        // A right press inside the selection keeps it, so the menu works on all three rows.
        QTest::mousePress(vp, Qt::RightButton, {}, inside);
        QCOMPARE(doc->GetSelection(), (SheetSelection{{2, 2}, {4, 2}}));
        // sendEvent below blocks in the popup's own loop; this zero-delay timer runs inside that
        // loop, where the popup is already open.
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(popup);
            entries = texts(popup);
            for (QAction* a : popup->actions())
                if (a->text() == QString::fromUtf8("下方向へコピー(&B)")) {
                    QVERIFY(a->isEnabled());
                    a->trigger();
                }
            popup->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, vp->mapToGlobal(inside));
        QApplication::sendEvent(vp, &event);
        QVERIFY(entries.contains(QString::fromUtf8("並べ替え(&S)...")));
        // Filling down copied the top cell's "5" into rows 3 and 4 of column 2.
        QCOMPARE(std::string(doc->GetCellText(2, 4)), std::string("5"));
        const QPoint outside(view->ColumnLeft(5) + 10, view->RowTop(8) + 10);
        QTest::mousePress(vp, Qt::RightButton, {}, outside);
        QCOMPARE(doc->GetSelection(), (SheetSelection{{8, 5}, {8, 5}}));
        // The result window offers copy and find.
        doc->SetResult("abc\n");
        doc->SetWindowMode(WindowMode::kResult);
        menu.reset(window->BuildContextMenu());
        QCOMPARE(texts(menu.get()), QString::fromUtf8("コピー(&C) 検索(&F)...").split(' '));
    }

    void editLineShowsEditsAndRefuses() {
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* edit = window->CellEditLine();
        QLineEdit* line = edit->Line();
        QVERIFY(edit->isVisible());
        // Nine full-width characters at two bytes each plus "j" make the 19-byte limit exactly.
        const std::string name = KTEXT("ａｂｃｄｅｆｇｈｉ") + "j";  // 19 bytes, cut to nothing in a narrow cell
        doc->SetCellText(0, 1, name);
        doc->SetSelection(SheetSelection::Single(1, 0));
        window->UpdateActions();
        QCOMPARE(line->text(), QString::fromUtf8("ａｂｃｄｅｆｇｈｉj"));
        QCOMPARE(edit->CellName(), QString::fromUtf8("label列  1行"));
        QCOMPARE(edit->ByteCount(), QString::fromUtf8("19/19 バイト"));
        // The twentieth byte is refused, and the status bar says why.
        line->setFocus();
        line->end(false);
        QTest::keyClicks(line, "k");
        QCOMPARE(line->text(), QString::fromUtf8("ａｂｃｄｅｆｇｈｉj"));
        QCOMPARE(window->statusBar()->currentMessage(),
                 QString::fromUtf8("セルに入るのは19バイト（全角文字は1文字2バイト）までです。"));
        // A character the code page has not is refused too, not turned into "?".
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("😀"));
        // Removing "j" leaves room for two bytes, so the emoji is refused for its character alone.
        line->backspace();
        QApplication::sendEvent(line, &commit);
        QCOMPARE(line->text(), QString::fromUtf8("ａｂｃｄｅｆｇｈｉ"));
        QCOMPARE(window->statusBar()->currentMessage(),
                 QString::fromUtf8("シフトJISにない文字はセルに入力できません。"));
        // Enter puts the text into the cell as typing does, records it, and moves down.
        view->SetRecording(true);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(std::string(doc->GetCellText(0, 1)), KTEXT("ａｂｃｄｅｆｇｈｉ"));
        QCOMPARE(doc->GetSelection(), (SheetSelection{{2, 0}, {2, 0}}));
        QVERIFY(sheet->hasFocus());
        // The macro text names cells as column then row: the entry was in column 0, row 1, and the
        // selection moved to row 2.
        QCOMPARE(view->RecordedText(),
                 "cell(0,1)=\"" + KTEXT("ａｂｃｄｅｆｇｈｉ") + "\";\r\nselectcell (0,2)::(0,2);\r\n");
        // A data cell takes numbers only; Tab commits and moves right.
        doc->SetSelection(SheetSelection::Single(1, 1));
        window->UpdateActions();
        line->setFocus();
        QTest::keyClicks(line, "12x.5");
        // The x is dropped and the rest kept, giving "12.5".
        QCOMPARE(line->text(), QString("12.5"));
        QCOMPARE(window->statusBar()->currentMessage(),
                 QString::fromUtf8("データ列のセルには数値しか入力できません。"));
        // Full-width digits from the input method are taken as digits.
        QInputMethodEvent digits;
        digits.setCommitString(QString::fromUtf8("３"));
        QApplication::sendEvent(line, &digits);
        QCOMPARE(line->text(), QString("12.53"));
        line->backspace();
        // Delete edits the line, not the sheet.
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClick(line, Qt::Key_Delete);
        // Home then Delete removed the leading "1" of "12.5".
        QCOMPARE(line->text(), QString("2.5"));
        QTest::keyClick(line, Qt::Key_Tab);
        QCOMPARE(std::string(doc->GetCellText(1, 1)), std::string("2.5"));
        // Tab committed the line and moved right to column 2 of row 1.
        QCOMPARE(doc->GetSelection(), (SheetSelection{{1, 2}, {1, 2}}));
        // Esc gives the cell's text back and leaves the window as it is.
        doc->SetCellText(2, 1, "7");
        window->UpdateActions();
        line->setFocus();
        QTest::keyClicks(line, "8");
        QTest::keyClick(line, Qt::Key_Escape);
        QCOMPARE(line->text(), QString("7"));
        // Esc brought back the cell's "7" and left the cell unchanged.
        QCOMPARE(std::string(doc->GetCellText(2, 1)), std::string("7"));
        QVERIFY(sheet->hasFocus());
        // Typing in the cell shows in the line as it goes.
        QTest::keyClicks(sheet, "42");
        QCOMPARE(line->text(), QString("42"));
        // Leaving the line for the sheet with the mouse keeps what was typed in its cell.
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, "9");
        sheet->setFocus(Qt::MouseFocusReason);
        // Only a focus change caused by the mouse is checked here to keep the line's text.
        QCOMPARE(std::string(doc->GetCellText(2, 1)), std::string("9"));
        // A command from the menu works on what the line holds, as on an entry typed into the cell.
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, "64");
        window->Action(cmd::kCopy)->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("64\n"));
        // The copy command first committed "64" into the cell, and the clipboard has it with a
        // trailing newline.
        QCOMPARE(std::string(doc->GetCellText(2, 1)), std::string("64"));
        // The line belongs to the sheet only.
        doc->SetWindowMode(WindowMode::kResult);
        window->UpdateActions();
        QVERIFY(!edit->isVisible());
    }

    void resultSelectionCopyAndFind() {
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        doc->SetResult("abc\tdef\nghi\nxyz DEF\n");
        doc->SetWindowMode(WindowMode::kResult);
        window->UpdateActions();
        sheet->viewport()->repaint();
        QWidget* vp = sheet->viewport();
        // A drag along the first line selects it.
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(2, 25));
        QMouseEvent move(QEvent::MouseMove, QPointF(700, 25), vp->mapToGlobal(QPointF(700, 25)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(700, 25));
        QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
        // The selection stops at the end of the line, without its newline.
        QCOMPARE(QApplication::clipboard()->text(), QString("abc\tdef"));
        // Beside the text, the same lines as HTML for word processors: the tabbed line is a table row.
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QVERIFY(copied->formats().contains("text/plain"));
        QVERIFY(copied->formats().contains("text/html"));
        QVERIFY(copied->html().contains("<table>\n<tr><td>abc</td><td>def</td></tr>\n</table>"));
        // Shift and the arrows extend it.
        QTest::keyClick(sheet, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(sheet, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
        // Two more characters reach past the newline to the "g" of the second line.
        QCOMPARE(QApplication::clipboard()->text(), QString("abc\tdef\ng"));
        // A click selects nothing: the whole store is copied as before.
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(2, 25));
        QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
        // With nothing selected, the whole result text is copied, final newline included.
        QCOMPARE(QApplication::clipboard()->text(), QString("abc\tdef\nghi\nxyz DEF\n"));

        // Ctrl+F opens the find bar; Enter finds the next place, round the end.
        QVERIFY(window->Action(cmd::kFindText)->isEnabled());
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        FindBar* bar = window->Finder();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->Field()->hasFocus());
        QTest::keyClicks(bar->Field(), "def");
        QTest::keyClick(bar->Field(), Qt::Key_Return);
        auto selected = [&] {
            const auto sel = view->ResultSelection();
            return doc->GetResult().substr(sel.begin, sel.end - sel.begin);
        };
        // "def" first appears at byte 4, after "abc" and the tab.
        QCOMPARE(view->ResultSelection().begin, std::size_t{4});
        QTest::keyClick(bar->Field(), Qt::Key_Return);
        // The search ignores case: the second match is "DEF" on the third line.
        QCOMPARE(selected(), std::string("DEF"));
        QTest::keyClick(bar->Field(), Qt::Key_Return, Qt::ShiftModifier);
        // Shift+Return searches backward, back to byte 4.
        QCOMPARE(view->ResultSelection().begin, std::size_t{4});
        sheet->setFocus();
        QTest::keyClick(sheet, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("def"));
        bar->Field()->setFocus();
        bar->Field()->selectAll();
        QTest::keyClicks(bar->Field(), "nowhere");
        QTest::keyClick(bar->Field(), Qt::Key_Return);
        QCOMPARE(bar->Note(), QString::fromUtf8("見つかりません。"));
        // Esc closes the bar and stays in the result window.
        QTest::keyClick(bar->Field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(doc->GetWindowMode(), WindowMode::kResult);
        // On the sheet there is nothing to find.
        doc->SetWindowMode(WindowMode::kData);
        window->UpdateActions();
        QVERIFY(!window->Action(cmd::kFindText)->isEnabled());
    }

    void columnBorderDragAndFit() {
        QWidget* vp = sheet->viewport();
        const int border = view->ColumnRight(2);
        // One pixel inside column 2's right border the pointer becomes the column-sizing shape.
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(border - 1, 10));
        QCOMPARE(vp->cursor().shape(), Qt::SplitHCursor);
        QMouseEvent move(QEvent::MouseMove, QPointF(border + 50, 10), vp->mapToGlobal(QPointF(border + 50, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(border + 50, 10));
        // Column 2 grows from its default 86 pixels by the 50 pixels dragged.
        QCOMPARE(doc->GetColumnWidth(2), 86 + 50);

        doc->SetCellText(3, 5, "123456789012");
        const QPoint border3(view->ColumnRight(3) - 1, 10);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, border3);
        // A double click on column 3's border fits the 12-character text to 14 average character
        // widths.
        QCOMPARE(doc->GetColumnWidth(3), 14 * view->AverageCharWidth());
        QVERIFY(doc->GetColumnWidth(3) != 86);
    }

    void menuEnablingFollowsTheWindow() {
        struct Case {
            WindowMode mode;
            int id;
            bool enabled;
        };
        const Case cases[] = {
            {WindowMode::kData, cmd::kDataWindow, false},  {WindowMode::kData, cmd::kSort, true},
            {WindowMode::kData, cmd::kResultWindow, true}, {WindowMode::kResult, cmd::kDataWindow, true},
            {WindowMode::kResult, cmd::kSort, false},      {WindowMode::kResult, cmd::kPaste, false},
            {WindowMode::kResult, cmd::kCut, false},       {WindowMode::kTwoFactor, cmd::kPrint, false},
            {WindowMode::kTwoFactor, cmd::kCopy, false},   {WindowMode::kTwoFactor, cmd::kSetTwoGroup, false},
            {WindowMode::kBar, cmd::kSaveGraph, true},     {WindowMode::kData, cmd::kSaveGraph, false},
        };
        for (const Case& c : cases) {
            doc->SetWindowMode(c.mode);
            window->UpdateActions();
            QVERIFY2(window->Action(c.id)->isEnabled() == c.enabled,
                     qPrintable(QString("mode %1 id %2").arg(static_cast<int>(c.mode)).arg(c.id)));
        }
        doc->SetWindowMode(WindowMode::kResult);
        window->UpdateActions();
        QTest::keyClick(window.get(), Qt::Key_Escape);  // the accelerator of the data input window
        QCOMPARE(doc->GetWindowMode(), WindowMode::kData);
        QVERIFY(!window->Action(cmd::kDataWindow)->isEnabled());

        // With no recent files the menu shows their place as an entry that cannot be chosen.
        QtPlatform::Settings().remove("Recent File List");
        MainWindow fresh(*view, platform);
        fresh.UpdateActions();
        QVERIFY(fresh.Action(cmd::kRecentFile)->isVisible());
        QVERIFY(!fresh.Action(cmd::kRecentFile)->isEnabled());
    }

    void designationDialogRoundTrip() {
        doc->SetCellText(4, 0, "before");
        // Armed before the trigger, which blocks in the modal dialog until it closes.
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<DialogRenderer*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8("１因子２群のﾃﾞｰﾀ設定"));
            auto* list = qobject_cast<QListWidget*>(dialog->ControlWidget(1002));
            QCOMPARE(list->count(), 100);
            // The list shows all 100 data columns, each named by its text in row 0; item 3 is
            // column 4.
            QCOMPARE(list->item(3)->text(), QString::fromUtf8("第 4列：before"));
            list->setCurrentRow(3);
            qobject_cast<QPushButton*>(dialog->ControlWidget(1004))->click();
            QCOMPARE(qobject_cast<QLineEdit*>(dialog->ControlWidget(1000))->text(),
                     QString::fromUtf8("第 4列：before"));
            list->setCurrentRow(5);
            // Row 5, column 6, set through the second button becomes the designation's y.
            qobject_cast<QPushButton*>(dialog->ControlWidget(1005))->click();
            dialog->accept();
        });
        window->Action(cmd::kSetTwoGroup)->trigger();
        QCOMPARE(doc->Designation().x, 4);
        QCOMPARE(doc->Designation().y, 6);
    }

    void listsShowTheirEntriesAndLabelsKeepWholeWords() {
        for (int c = 1; c <= 4; ++c) doc->SetCellText(c, 0, "group" + std::to_string(c));
        // Lines a list shows without scrolling.
        auto lines = [](QWidget* w) {
            auto* list = qobject_cast<QListWidget*>(w);
            // Rows visible without scrolling: viewport height over the first row's height.
            return list->viewport()->height() / list->sizeHintForRow(0);
        };
        // Selects each row in turn and clicks the button, as a user marks columns one at a time.
        auto mark = [](DialogRenderer& dialog, int listId, int buttonId, std::initializer_list<int> rows) {
            auto* list = qobject_cast<QListWidget*>(dialog.ControlWidget(listId));
            for (int row : rows) {
                list->setCurrentRow(row);
                qobject_cast<QPushButton*>(dialog.ControlWidget(buttonId))->click();
            }
        };
        // Every label at its full width, at the default font and at twice its size.
        auto labelsWhole = [](DialogRenderer& dialog) {
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                QVERIFY2(!label->wordWrap(), qPrintable(label->text()));
                // Each label must be no narrower than its size hint, so no text is cut off.
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
            }
        };
        // The same dialogs at the default font and at twice its size.
        for (qreal scale : {1.0, 2.0}) {
            QFont font = QApplication::font();
            font.setPointSizeF(font.pointSizeF() * scale);
            COneFactorDialog oneFactor(*doc);
            DialogRenderer oneFactorDialog(oneFactor, platform);
            oneFactorDialog.setFont(font);
            mark(oneFactorDialog, COneFactorDialog::kList, COneFactorDialog::kAdd, {0, 1, 2});
            oneFactorDialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&oneFactorDialog));
            QCOMPARE(qobject_cast<QListWidget*>(oneFactorDialog.ControlWidget(COneFactorDialog::kMarked))->count(), 3);
            QVERIFY(lines(oneFactorDialog.ControlWidget(COneFactorDialog::kMarked)) >= 5);
            labelsWhole(oneFactorDialog);

            RMultiregDialog multireg(KTEXT("重回帰分析"), *doc);
            DialogRenderer multiregDialog(multireg, platform);
            multiregDialog.setFont(font);
            mark(multiregDialog, RMultiregDialog::kList, RMultiregDialog::kAdd, {1, 2});
            multiregDialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&multiregDialog));
            QVERIFY(lines(multiregDialog.ControlWidget(RMultiregDialog::kExplanatory)) >= 5);

            CSortDialog sort(*doc, &platform);
            DialogRenderer sortDialog(sort, platform);
            sortDialog.setFont(font);
            sortDialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sortDialog));
            mark(sortDialog, CSortDialog::kList, CSortDialog::kAdd, {2, 3});
            mark(sortDialog, CSortDialog::kList, CSortDialog::kSetKey, {1});
            QVERIFY(lines(sortDialog.ControlWidget(CSortDialog::kTargets)) >= 5);
            // The sort key list is one row high.
            QCOMPARE(lines(sortDialog.ControlWidget(CSortDialog::kKey)), 1);  // holds one column
            labelsWhole(sortDialog);

            CTwoGroupDialog twoGroup(*doc);
            DialogRenderer twoGroupDialog(twoGroup, platform);
            twoGroupDialog.setFont(font);
            twoGroupDialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&twoGroupDialog));
            labelsWhole(twoGroupDialog);
            CMacroDialog macro;
            DialogRenderer macroDialog(macro, platform);
            macroDialog.setFont(font);
            macroDialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&macroDialog));
            labelsWhole(macroDialog);
        }
    }

    void settingsFileIsSharedWithTheBatchRunner() {
        // The desktop settings and the batch runner's ProfileFile use the same file, so a write on
        // either side is read by the other.
        QCOMPARE(QtPlatform::Settings().fileName(), QString::fromStdString(ProfileFile::DefaultPath()));
        QVERIFY(QtPlatform::Settings().fileName().endsWith("/KALDO/KALDO.conf"));
        platform.WriteProfileInt("ProgramData", "Row", 1234);
        QCOMPARE(ProfileFile().GetInt("ProgramData", "Row", 0), 1234);
        ProfileFile batchSide;
        QVERIFY(batchSide.WriteInt("ProgramData", "Row", 777));
        // The Qt side syncs to reread the file after ProfileFile has written it.
        QtPlatform::Settings().sync();
        QCOMPARE(platform.GetProfileInt("ProgramData", "Row", 0), 777);
        // The desktop program's own entries survive the batch runner's write.
        QtPlatform::Settings().setValue("Links/HomePage", "https://example.org/kaldo");
        QtPlatform::Settings().sync();
        QVERIFY(ProfileFile().WriteInt("ProgramData", "Row", 5000));
        QtPlatform::Settings().sync();
        // ProfileFile's write keeps entries it does not know.
        QCOMPARE(QtPlatform::Settings().value("Links/HomePage").toString(), QString("https://example.org/kaldo"));
        platform.WriteProfileInt("ProgramData", "Row", 5000);
    }

    void qtDialogsSpeakJapanese() {
        // Installing the translations lets Qt's own dialogs show Japanese instead of their
        // built-in English.
        QVERIFY(QtPlatform::InstallTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("キャンセル"));
        QVERIFY(QCoreApplication::translate("QFileDialog", "File &name:") != "File &name:");
    }

    void windowOpensLargeAndRemembersItsPlace() {
        // With no stored geometry the first window opens at least three quarters of the screen in
        // each direction.
        QtPlatform::Settings().remove("Window/Geometry");
        {
            MainWindow first(*view, platform);
            first.RestoreGeometry();
            const QRect screen = first.screen()->availableGeometry();
            QVERIFY(first.width() >= screen.width() * 3 / 4 && first.height() >= screen.height() * 3 / 4);
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            first.resize(640, 480);
            // Closing stores the size, which the second window restores; the key is removed
            // afterwards so later tests start without it.
            QVERIFY(first.close());
        }
        MainWindow second(*view, platform);
        second.RestoreGeometry();
        QCOMPARE(second.size(), QSize(640, 480));
        QtPlatform::Settings().remove("Window/Geometry");
    }

    void statusBarReturnsToReadyAndShowsTheRecorder() {
        QCOMPARE(window->IdleText(), QString::fromUtf8("レディ"));
        QStatusTipEvent hover(QString::fromUtf8("既存のファイルを開く"));
        QApplication::sendEvent(window.get(), &hover);
        // A status tip hides the idle text, and an empty tip brings it back.
        QCOMPARE(window->IdleText(), QString());
        QStatusTipEvent leave{QString()};
        QApplication::sendEvent(window.get(), &leave);
        QCOMPARE(window->IdleText(), QString::fromUtf8("レディ"));
        view->SetRecording(true);
        window->UpdateActions();
        QCOMPARE(window->RecordingText(), QString::fromUtf8("記録中"));
        view->SetRecordingName(KTEXT("平均の比較"));
        window->UpdateActions();
        QCOMPARE(window->RecordingText(), QString::fromUtf8("記録中：平均の比較"));
        view->SetRecordingName(std::string(100, 'x'));
        window->UpdateActions();
        // A long macro name is shortened so the recorder's text stays under 60 characters.
        QVERIFY(window->RecordingText().startsWith(QString::fromUtf8("記録中：xxx")));
        QVERIFY(window->RecordingText().size() < 60);
        view->SetRecording(false);
        window->UpdateActions();
        QCOMPARE(window->RecordingText(), QString());
    }

    void resultTextIsSavedInTheTypeChosen() {
        QTemporaryDir dir;
        doc->AppendResult(KTEXT("平均値\t1.5\n"));
        doc->SetWindowMode(WindowMode::kResult);
        const struct {
            int type;
            const char* file;
            QByteArray bytes;
        } cases[] = {
            {0, "cp932.txt", "\x95\xbd\x8b\xcf\x92\x6c\t1.5\r\n"},
            {1, "utf8.txt", "平均値\t1.5\n"},
            {3, "page.html", "<!DOCTYPE html>\n"},  // the start of a page
        };
        for (const auto& c : cases) {
            const QString path = dir.filePath(c.file);
            WhenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog);
                const QStringList types = dialog->nameFilters();
                // Four file types are offered; index 2 is not tried here.
                QCOMPARE(types.size(), 4);
                QCOMPARE(types[3], QString("HTML (*.html)"));
                QCOMPARE(types[1], QString::fromUtf8("UTF-8 テキスト (*.txt)"));
                dialog->selectNameFilter(types[c.type]);
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept();  // as the Save button does
            });
            QVERIFY(view->OnCommand(cmd::kSaveResult));
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            const QByteArray bytes = saved.readAll();
            // The HTML file is checked by its start and the table row made from the tabbed line;
            // the text files byte for byte.
            if (c.type == 3) {
                QVERIFY(bytes.startsWith(c.bytes));
                QVERIFY(bytes.contains("<tr><td>平均値</td><td>1.5</td></tr>"));
            } else {
                QCOMPARE(bytes, c.bytes);
            }
        }
    }

    // A macro that would run for ever shows, after a moment, that it is running; Esc stops it
    // between two instructions, and one undo takes back all it did.
    void aRunawayMacroCanBeStoppedAndUndone() {
        QTemporaryDir dir;
        const QString path = dir.filePath("endless.klm");
        QFile macro(path);
        QVERIFY(macro.open(QIODevice::WriteOnly));
        // The loop needs about 100000 additions of 0.00001 to end, long enough for the running
        // window to appear.
        macro.write("cell(1,1)=7;\r\n#i=0;\r\nwhile (#i < 1) { #i = #i + 0.00001; }\r\n");
        macro.close();
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
            // Armed inside the file dialog's loop; except skips the file dialog so the poll waits
            // for the running window.
            WhenModal(
                [&](QWidget* running) {
                    QCOMPARE(running, platform.LongRunWindow());
                    QVERIFY(running->findChild<QPushButton*>()->text().contains(QString::fromUtf8("中止")));
                    QTest::keyClick(running, Qt::Key_Escape);
                },
                modal);
        });
        QVERIFY(view->OnCommand(cmd::kMacroOpen));
        QVERIFY(!platform.LongRunWindow());
        // What ran before the stop stays: the cell keeps 7.
        QCOMPARE(doc->GetCellText(1, 1), std::string_view("7"));
        // One undo takes back the whole macro run, leaving the cell empty.
        QVERIFY(view->OnCommand(cmd::kUndo));
        QCOMPARE(doc->GetCellText(1, 1), std::string_view(""));
    }

    void statisticsCommandFromTheMenuEndsInTheResultWindow() {
        // Five rows in columns 1 and 2, enough data for both tests.
        for (int r = 1; r <= 5; ++r) {
            doc->SetCellText(1, r, std::to_string(r));
            doc->SetCellText(2, r, std::to_string(r + 1));
        }
        window->Action(cmd::kUnpairedT)->trigger();
        QCOMPARE(doc->GetWindowMode(), WindowMode::kResult);
        QVERIFY(doc->GetResult().find(KTEXT("<<< 対応のないｔ検定 >>>")) != std::string::npos);
        QVERIFY(window->Action(cmd::kDataWindow)->isEnabled());
        // After the report the result window's command is disabled and the data window's enabled.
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
        // Rejecting the question leaves the earlier report as it was.
        QCOMPARE(doc->GetResult(), before);
    }

    // "次回から表示しない" keeps the choice in KALDO.conf: the next report goes without the
    // question, and the data options bring the question back.
    void resultQuestionCanBeTurnedOffAndBackOn() {
        QSettings& settings = QtPlatform::Settings();
        settings.remove("Result");
        // The destructor removes the Result group on every return from this test, also when a
        // check fails and returns early.
        const struct Restore {
            QSettings& settings;
            ~Restore() { settings.remove("Result"); }
        } restore{settings};
        for (int r = 1; r <= 5; ++r) {
            doc->SetCellText(1, r, std::to_string(r));
            doc->SetCellText(2, r, std::to_string(r + 1));
        }
        window->Action(cmd::kUnpairedT)->trigger();
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<DialogRenderer*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8("統計結果処理を選択"));
            qobject_cast<QAbstractButton*>(dialog->ControlWidget(CSelResultDialog::kDeleteFirst))->setChecked(true);
            auto* dontAsk = qobject_cast<QCheckBox*>(dialog->ControlWidget(CSelResultDialog::kDontAsk));
            QVERIFY(dontAsk);
            QCOMPARE(dontAsk->text(), QString::fromUtf8("次回から表示しない"));
            dontAsk->setChecked(true);
            dialog->accept();
        });
        window->Action(cmd::kFTest)->trigger();
        QCOMPARE(settings.value("Result/Ask").toInt(), 0);
        // Not asking again and deleting the first report are stored as Ask 0 and Choice 2.
        QCOMPARE(settings.value("Result/Choice").toInt(), 2);

        // No question now: any window that opens is counted and closed.
        bool asked = false;
        QTimer guard;
        // Any modal window that opens while the timer runs is closed and counted as a question.
        connect(&guard, &QTimer::timeout, [&asked] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                asked = true;
                modal->close();
            }
        });
        guard.start(20);
        window->Action(cmd::kUnpairedT)->trigger();
        guard.stop();
        QVERIFY(!asked);
        QVERIFY(doc->GetResult().find(KTEXT("<<< 等分散のＦ検定 >>>")) == std::string::npos);  // deleted, as chosen
        QVERIFY(doc->GetResult().find(KTEXT("<<< 対応のないｔ検定 >>>")) != std::string::npos);

        // Back in the data window, the options dialog is opened from the menu.
        window->RunCommand(cmd::kDataWindow);
        WhenModal([](QWidget* modal) {
            auto* dialog = qobject_cast<DialogRenderer*>(modal);
            QVERIFY(dialog);
            auto* ask = qobject_cast<QCheckBox*>(dialog->ControlWidget(COptionDialog::kAskResult));
            QVERIFY(ask);
            QVERIFY(!ask->isChecked());
            ask->setChecked(true);
            dialog->accept();
        });
        window->Action(cmd::kSetOption)->trigger();
        // Checking the option in the data options sets Ask back to 1.
        QCOMPARE(settings.value("Result/Ask").toInt(), 1);
        // The question comes back; closing it ends the test.
        WhenModal([](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QString::fromUtf8("統計結果処理を選択"));
            modal->close();
        });
        window->Action(cmd::kFTest)->trigger();
    }

    // The view outlives the window; a command of the window run after it has gone must find
    // no handler that reaches into it.
    void windowTakesItsCommandsAlongWhenItGoes() {
        QVERIFY(view->HasHandler(cmd::kAbout));
        window.reset();
        // Destroying the window takes its own handlers with it; handlers the view registered
        // remain.
        QVERIFY(!view->HasHandler(cmd::kAbout));
        QVERIFY(!view->HasHandler(cmd::kPrint));
        QVERIFY(view->HasHandler(cmd::kBasic));
        QVERIFY(view->HasHandler(cmd::kFileOpen));
    }

    void refusedInputKeepsTheDialogOpen() {
        QString refusal, notice;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<DialogRenderer*>(modal);
            QVERIFY(dialog);
            auto* edit = qobject_cast<QLineEdit*>(dialog->ControlWidget(1000));
            // The dialog opens showing 499.
            QCOMPARE(edit->text(), QString("499"));
            edit->setText("99");
            WhenModal([&](QWidget* box) { CloseMessageBox(box, &refusal); }, dialog);
            dialog->accept();
            // A refused value leaves the dialog open for correction.
            QVERIFY(dialog->isVisible());
            edit->setText("1000");
            WhenModal([&](QWidget* box) { CloseMessageBox(box, &notice); }, dialog);
            dialog->accept();
        });
        window->Action(cmd::kRowSetting)->trigger();
        QVERIFY(refusal.contains("20000"));
        QCOMPARE(notice, QString::fromUtf8("KALDOを次に起動した時から、行数が変更されます。"));
        // The accepted row count is stored under ProgramData/Row.
        QCOMPARE(QtPlatform::Settings().value("ProgramData/Row").toInt(), 1000);
    }

    void f1InADialogOpensThePageOfItsCommand() {
        QString page;
        bool shown = false, dialogOpen = false, joined = false;
        // The random-table dialog needs no data; F1 goes to the field with the focus.
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<DialogRenderer*>(modal);
            if (dialog) {
                // F1 in the groups field opens the help page of the dialog's command.
                QTest::keyClick(dialog->ControlWidget(CRandomDialog::kGroups), Qt::Key_F1);
                if (window->Help()) {
                    page = window->Help()->CurrentPage();
                    shown = window->Help()->isVisible();
                    // Joined to the dialog, the help window is not blocked by it.
                    joined = window->Help()->parentWidget() == dialog;
                }
                dialogOpen = dialog->isVisible();
            }
            modal->close();
        });
        window->Action(cmd::kRandom)->trigger();
        QCOMPARE(page, QString("stat-random.html"));
        QVERIFY(shown);
        QVERIFY(dialogOpen);
        QVERIFY(joined);
        // Back with the main window once the dialog has closed, still on screen.
        QCOMPARE(window->Help()->parentWidget(), window.get());
        QVERIFY(window->Help()->isVisible());
        QVERIFY(window->Help()->Browser()->toPlainText().contains(QString::fromUtf8("完全無作為化法")));
    }

    void f1FollowsTheWindowAndTopicsOpenTheContents() {
        for (int r = 1; r <= 5; ++r) {
            doc->SetCellText(1, r, std::to_string(r));
            doc->SetCellText(2, r, std::to_string(r * r));
        }
        window->Action(cmd::kUnpairedT)->trigger();
        QCOMPARE(doc->GetWindowMode(), WindowMode::kResult);
        window->RunCommand(cmd::kHelp);
        // In the result window, F1 opens the page of the report's command.
        QCOMPARE(window->Help()->CurrentPage(), QString("stat-unpaired-t.html"));
        window->RunCommand(cmd::kDataWindow);
        window->RunCommand(cmd::kHelp);
        // In the data window, F1 opens the contents.
        QCOMPARE(window->Help()->CurrentPage(), QString("index.html"));
        doc->SetWindowMode(WindowMode::kTwoFactor);
        QCOMPARE(window->ContextHelpCommand(), cmd::kSetTwoFactor);
        doc->SetWindowMode(WindowMode::kHistogram);
        QCOMPARE(window->ContextHelpCommand(), cmd::kHistogram);
        doc->SetWindowMode(WindowMode::kData);
        window->Help()->ShowPage("stat-basic.html");
        window->Action(cmd::kHelpTopics)->trigger();
        QCOMPARE(window->Help()->CurrentPage(), QString("index.html"));
        // Going back returns to the page shown before the contents.
        window->Help()->Browser()->backward();
        QCOMPARE(window->Help()->CurrentPage(), QString("stat-basic.html"));
    }

    void helpWindowRemembersItsSize() {
        window->RunCommand(cmd::kHelpTopics);
        window->Help()->resize(700, 500);
        window->Help()->close();
        // A new help window takes the size the last one was closed at.
        HelpWindow again(HelpWindow::FindHelpFolder());
        QCOMPARE(again.size(), QSize(700, 500));
    }

    // A report's heading counts from two lines below the top: the window scrolls a new report there.
    void reportAtTheTopOfTheResultWindowNamesTheCommand() {
        const QString result = QString::fromUtf8(
            "\n\n<<< 基本統計量 >>>\n第1列：a\n\n個数\t\t5\n\n\n<<< 二元配置：繰り返しあり---Factorial >>>\n\n"
            "選択されたデータ\n\n<<<重回帰分析---変数増加法>>>\n\n");
        const struct {
            int top, id;
        } cases[] = {
            {0, cmd::kBasic}, {5, cmd::kBasic}, {6, cmd::kTwowayRepeat}, {9, cmd::kTwowayRepeat}, {10, cmd::kMultiReg}};
        for (const auto& c : cases) QCOMPARE(HelpWindow::CommandOfReport(result, c.top), c.id);
        // An unknown heading names no command.
        QCOMPARE(HelpWindow::CommandOfReport(QString::fromUtf8("<<< 知らない表題 >>>\n"), 0), 0);
    }

    void searchFindsPagesHoldingEveryWord() {
        window->RunCommand(cmd::kHelpTopics);
        HelpWindow* help = window->Help();
        QVERIFY(help);
        // Search ignores case and needs every word of the query on a page.
        QVERIFY(help->Search("Welch").contains("stat-unpaired-t.html"));
        const QStringList both = help->Search(QString::fromUtf8("welch 効果量r"));
        QVERIFY(both.contains("stat-unpaired-t.html"));
        QVERIFY(!both.contains("stat-basic.html"));
        QVERIFY(help->Search("qqqzzz").isEmpty());
        help->SearchField()->setText(QString::fromUtf8("Bartlett"));
        QVERIFY(help->SearchResults()->count() > 0);
        QTest::mouseClick(help->SearchResults()->viewport(), Qt::LeftButton, {},
                          help->SearchResults()->visualItemRect(help->SearchResults()->item(0)).center());
        // Clicking a result selects the searched word in the page.
        QVERIFY(help->Browser()->textCursor().selectedText().compare("Bartlett", Qt::CaseInsensitive) == 0);
    }

    // The title names the page shown, not the one before: F1, a link, back and the first page.
    void helpWindowTitleNamesThePageShown() {
        window->RunCommand(cmd::kHelpTopics);
        HelpWindow* help = window->Help();
        QVERIFY(help);
        const QString base = QString::fromUtf8("KALDO ヘルプ - ");
        QCOMPARE(help->windowTitle(), base + QString::fromUtf8("KALDO ヘルプ 目次"));
        help->ShowPage("stat-oneway.html");
        QCOMPARE(help->windowTitle(), base + QString::fromUtf8("一元配置分散分析"));
        // The help title follows the page F1 opens for the window shown.
        doc->SetWindowMode(WindowMode::kScatter);
        window->RunCommand(cmd::kHelp);
        QCOMPARE(help->CurrentPage(), QString("graph-scatter.html"));
        QCOMPARE(help->windowTitle(), base + QString::fromUtf8("散布図"));
        help->Browser()->backward();
        QCOMPARE(help->windowTitle(), base + QString::fromUtf8("一元配置分散分析"));
        help->Browser()->forward();
        QCOMPARE(help->windowTitle(), base + QString::fromUtf8("散布図"));
        HelpWindow fresh(HelpWindow::FindHelpFolder());
        fresh.ShowCommand(cmd::kOneway);
        QCOMPARE(fresh.windowTitle(), base + QString::fromUtf8("一元配置分散分析"));
    }

    void printingToPdf() {
        QTemporaryDir dir;
        for (int c : {1, 2, 3, 5}) doc->SetCellText(c, 1, "1.5");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(dir.filePath("sheet.pdf"));
        // PrintTo returns the number of pages it made, which must match the pages found in the
        // PDF.
        QCOMPARE(window->PrintTo(printer), 2);
        QCOMPARE(PdfPages(dir.filePath("sheet.pdf")), 2);

        std::string text;
        for (int i = 1; i <= 120; ++i) text += "line " + std::to_string(i) + "\n";
        doc->SetResult(text);
        doc->SetWindowMode(WindowMode::kResult);
        QPrinter results(QPrinter::HighResolution);
        results.setOutputFormat(QPrinter::PdfFormat);
        results.setPageSize(QPageSize(QPageSize::A4));
        results.setOutputFileName(dir.filePath("result.pdf"));
        // 120 result lines print on three A4 pages.
        QCOMPARE(window->PrintTo(results), 3);
        QCOMPARE(PdfPages(dir.filePath("result.pdf")), 3);

        // The preview covers the window, large enough to read a page, not at Qt's small default.
        QSize previewSize;
        WhenModal([&](QWidget* modal) {
            previewSize = modal->size();
            modal->close();
        });
        QVERIFY(view->OnCommand(cmd::kPrintPreview));
        QCOMPARE(previewSize, window->size());
    }

    void propertySheetShowsPagesGroupsAndCombos() {
        TestSheet model(false);
        // Page 1, the plot-area page, is the one in front.
        model.SetActivePage(1);
        DialogRenderer dialog(model, platform);
        QTabWidget* tabs = dialog.Tabs();
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QString::fromUtf8("タイトル"));
        QCOMPARE(tabs->tabText(1), QString::fromUtf8("プロットエリア"));
        QCOMPARE(tabs->currentIndex(), 1);
        // Each control stands on its page, a grouped one inside its box.
        QVERIFY(tabs->widget(0)->isAncestorOf(Edit(dialog, graphid::kTitle)));
        auto* outline = qobject_cast<QGroupBox*>(dialog.ControlWidget(graphid::kOutlineGroup));
        QVERIFY(outline);
        QCOMPARE(outline->title(), QString::fromUtf8("輪郭"));
        QVERIFY(tabs->widget(1)->isAncestorOf(outline));
        QVERIFY(outline->isAncestorOf(Combo(dialog, graphid::kOutlineWidth)));
        // The fill colour sits in its own group box, not in the outline's.
        QVERIFY(!outline->isAncestorOf(Combo(dialog, graphid::kFillColor)));
        QVERIFY(dialog.ControlWidget(graphid::kFillGroup)->isAncestorOf(Combo(dialog, graphid::kFillColor)));
        // Combos are editable, show the model's text and their entries sorted.
        QComboBox* font = Combo(dialog, graphid::kTitleFont);
        QVERIFY(font->isEditable());
        QCOMPARE(font->currentText(), QtCanvas::ToQString(model.Text(graphid::kTitleFont)));
        QComboBox* colour = Combo(dialog, graphid::kOutlineColor);
        std::vector<std::string> sorted = graphlist::AreaColors();
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(colour->count(), int(sorted.size()));
        for (int i = 0; i < colour->count(); ++i)
            QCOMPARE(colour->itemText(i), QtCanvas::ToQString(sorted[std::size_t(i)]));
        // A data range is shown, selectable, and not editable.
        QLineEdit* range = Edit(dialog, TestSheet::kDataMax);
        QVERIFY(range->isReadOnly() && range->isEnabled());
        // A read-only field has the window's colour as its base, unlike an editable one.
        QCOMPARE(range->palette().color(QPalette::Base), range->palette().color(QPalette::Window));
        QVERIFY(Edit(dialog, TestSheet::kClasses)->palette().color(QPalette::Base) !=
                range->palette().color(QPalette::Window));
        QCOMPARE(range->text(), QString("9.50"));
        // Without Apply in the model the dialog has no Apply button.
        QVERIFY(!dialog.findChild<QPushButton*>("apply"));

        // Typed text and a picked entry go back to the model.
        colour->setEditText("#FFC0CB");
        font->setCurrentIndex(font->findText(QString::fromUtf8("ＭＳ 明朝")));
        Combo(dialog, graphid::kTitleSize)->setEditText("14pt");
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(model.Text(graphid::kOutlineColor), std::string("#FFC0CB"));
        // Text typed into a combo matches no entry, so no entry is selected.
        QCOMPARE(model.Find(graphid::kOutlineColor)->selected, -1);
        QCOMPARE(model.Text(graphid::kTitleFont), KTEXT("ＭＳ 明朝"));
        // The font picked from the list is entry 1 of the combo.
        QCOMPARE(model.Find(graphid::kTitleFont)->selected, 1);
        QCOMPARE(model.Text(graphid::kTitleSize), std::string("14pt"));
    }

    // Every graph's property sheet, opened as a graph command opens it, fits a 1366 x 768 screen
    // with room for the title bar and the task bar.
    void everyGraphSheetFitsALaptopScreen() {
        CKALDODoc data;
        for (int c = 1; c <= 3; ++c)
            for (int r = 1; r <= 6; ++r) data.SetCellText(c, r, std::to_string(r * c % 7 + 1));
        for (const GraphKind& kind : GraphKinds()) {
            CGraphSettings settings;
            kind.family->Defaults(data, kind.subKind, settings);
            const std::unique_ptr<CGraphSheet> model = kind.family->MakeSheet(data, kind.subKind, settings, false);
            DialogRenderer dialog(*model, platform);
            const QSize size = dialog.sizeHint();
            const QString what =
                QString::fromStdString(model->ClassName()) + QString(" %1 x %2").arg(size.width()).arg(size.height());
            // 700 rather than 768 leaves 68 pixels of the screen for the title bar and task bar.
            QVERIFY2(size.height() <= 700, qPrintable(what));
            QVERIFY2(size.width() <= 1366, qPrintable(what));
        }
    }

    void outOfRangeIntegerKeepsTheSheetOpenOnItsPage() {
        TestSheet model(false);
        QString refusal;
        int pageShown = -1;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<DialogRenderer*>(modal);
            QVERIFY(dialog);
            Edit(*dialog, TestSheet::kClasses)->setText("21");
            // Another page is put in front before accepting, to check that the refusal brings back
            // the field's page.
            dialog->Tabs()->setCurrentIndex(0);
            WhenModal(
                [&](QWidget* box) {
                    pageShown = dialog->Tabs()->currentIndex();
                    CloseMessageBox(box, &refusal);
                },
                dialog);
            dialog->accept();
            QVERIFY(dialog->isVisible());
            Edit(*dialog, TestSheet::kClasses)->setText("20");
            dialog->accept();
        });
        QVERIFY(platform.RunDialog(model));
        QCOMPARE(refusal, QString("Enter an integer between 5 and 20."));
        QCOMPARE(pageShown, 2);  // the page of the field, already in front when the message shows
        // After the refusal the dialog stays open, and the corrected 20 is accepted.
        QCOMPARE(model.Text(TestSheet::kClasses), std::string("20"));
    }

    void applyChecksAndAppliesWithoutClosing() {
        TestSheet model(true);
        DialogRenderer dialog(model, platform);
        dialog.show();
        auto* apply = dialog.findChild<QPushButton*>("apply");
        QVERIFY(apply);
        QCOMPARE(apply->text(), QString::fromUtf8("適用"));
        QString refusal;
        Edit(dialog, TestSheet::kClasses)->setText("4");
        WhenModal([&](QWidget* box) { CloseMessageBox(box, &refusal); }, &dialog);
        apply->click();
        QCOMPARE(refusal, QString("Enter an integer between 5 and 20."));
        QCOMPARE(dialog.Tabs()->currentIndex(), 2);
        // A refused Apply calls OnApply not at all.
        QVERIFY(model.applied.empty());
        Edit(dialog, TestSheet::kClasses)->setText("7");
        apply->click();
        QCOMPARE(model.applied, std::vector<std::string>{"7"});
        // Apply takes the value and leaves the dialog open.
        QVERIFY(dialog.isVisible());
    }

    // A colour field has a chooser beside it that writes #RRGGBB into the field; a text that is
    // neither a name of the list nor #RRGGBB is refused by Apply on the field's page.
    void colourFieldsHaveAChooserAndRefuseOtherText() {
        TestSheet model(true);
        DialogRenderer dialog(model, platform);
        dialog.show();
        QComboBox* outline = Combo(dialog, graphid::kOutlineColor);
        // The chooser is a button named "colorChooser" beside the combo; the font combo has none.
        auto* chooser = outline->parentWidget()->findChild<QPushButton*>("colorChooser");
        QVERIFY(chooser);
        QVERIFY(!Combo(dialog, graphid::kTitleFont)->parentWidget()->findChild<QPushButton*>("colorChooser"));
        WhenModal(
            [](QWidget* modal) {
                auto* colours = qobject_cast<QColorDialog*>(modal);
                QVERIFY(colours);
                colours->setCurrentColor(QColor(0x12, 0xab, 0x56));
                colours->accept();
            },
            &dialog);
        chooser->click();
        // The chosen colour comes back in #RRGGBB form with uppercase hex digits.
        QCOMPARE(outline->currentText(), QString("#12AB56"));

        QString refusal;
        dialog.Tabs()->setCurrentIndex(0);
        Combo(dialog, graphid::kFillColor)->setEditText("red");
        WhenModal([&](QWidget* box) { CloseMessageBox(box, &refusal); }, &dialog);
        dialog.findChild<QPushButton*>("apply")->click();
        QCOMPARE(refusal, QString::fromUtf8("色は一覧の名前か #RRGGBB の形（例 #808080）で指定してください。"));
        // The refusal brings the fill colour's page, index 1, to the front.
        QCOMPARE(dialog.Tabs()->currentIndex(), 1);
        QVERIFY(model.applied.empty());
        Combo(dialog, graphid::kFillColor)->setEditText("#ffffff");
        dialog.findChild<QPushButton*>("apply")->click();
        QCOMPARE(model.applied.size(), std::size_t(1));
        QCOMPARE(model.Text(graphid::kOutlineColor), std::string("#12AB56"));
    }

    // The canvas's shapes cover the pixels the drawing routines expect, with and without
    // antialiasing: right and bottom exclusive, the last point of a polyline included.
    void canvasShapesCoverTheirPixels() {
        for (const bool smooth : {false, true}) {
            const QString mode = smooth ? "antialiased" : "aliased";
            QImage image(120, 100, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing, smooth);
                QtCanvas canvas(painter, image.width(), image.height(), QtCanvas::SheetFont());
                canvas.SetPen(kBlack, 1);
                canvas.SetBrush(Color{255, 0, 0});
                // The corners are given as {12, 8, 2, 2} and normalised to the box from (2, 2) to
                // (12, 8).
                canvas.Box({12, 8, 2, 2});  // corners in any order
                canvas.SetBrush(std::nullopt);
                canvas.Ellipse({20, 2, 32, 14});
                canvas.Polyline({{2, 20}, {8, 20}, {8, 26}});
                canvas.Line(2, 30, 8, 30);
                canvas.SetPixel(40, 40, kBlack);
                canvas.SetPen(kBlack, 3);
                canvas.Box({50, 2, 60, 12});
                // Text between shapes leaves the pen as it was.
                canvas.SetPen(Color{0, 0, 255}, 1);
                canvas.SetTextColor(kBlack);
                canvas.Text(70, 70, "x");
                canvas.Line(2, 40, 9, 40);
            }
            struct Pixel {
                int x, y;
                bool dark;
            };
            const Pixel pixels[] = {
                {2, 2, true},    {11, 7, true},   {12, 7, false},  {11, 8, false}, {2, 8, false},  // box outline
                {31, 8, true},   {32, 8, false},  {20, 8, true},   {19, 8, false}, {26, 13, true},
                {26, 14, false},  // ellipse
                {26, 8, false},   // hollow
                {2, 20, true},   {8, 20, true},   {8, 26, true},   {8, 27, false}, {9, 20, false},
                {1, 20, false},                                                     // polyline
                {2, 30, true},   {7, 30, true},   {8, 30, false},                   // line without its end
                {40, 40, true},  {41, 40, false}, {40, 41, false},                  // pixel
                {49, 7, true},   {51, 7, true},   {48, 7, false},  {53, 7, false},  // wide pen on the outline
            };
            for (const Pixel& p : pixels)
                QVERIFY2(p.dark ? Dark(image, p.x, p.y) : White(image, p.x, p.y),
                         qPrintable(QString("%1 pixel (%2, %3)").arg(mode).arg(p.x).arg(p.y)));
            QCOMPARE(QColor(image.pixel(6, 6)), QColor(255, 0, 0));  // the box's fill
            // The blue line drawn after the text shows that the text left the pen as it was.
            QCOMPARE(QColor(image.pixel(5, 40)), QColor(0, 0, 255));
        }
    }

    void alignedTextAndGraphFonts() {
        struct Case {
            TextAlign h;
            TextVAlign v;
        };
        const Case cases[] = {{TextAlign::Left, TextVAlign::Top},
                              {TextAlign::Center, TextVAlign::Top},
                              {TextAlign::Right, TextVAlign::Bottom}};
        for (const Case& c : cases) {
            QImage image(300, 200, QImage::Format_RGB32);
            image.fill(Qt::white);
            QString family;
            {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                QtCanvas canvas(painter, image.width(), image.height(), QtCanvas::SheetFont());
                canvas.SetFont(14, KTEXT("ＭＳ 明朝"));
                family = painter.font().family();
                canvas.SetTextColor(kBlack);
                canvas.AlignedText(150, 100, "MWM", c.h, c.v);
            }
            // The requested font name is drawn with Noto Serif CJK JP in this environment.
            QCOMPARE(family, QString("Noto Serif CJK JP"));
            const QRect ink = Ink(image);
            QVERIFY(!ink.isEmpty());
            // The case's index, from its place in the array, labels any failure.
            const int label = int(&c - cases);
            if (c.h == TextAlign::Left)
                QVERIFY2(ink.left() >= 150 && ink.left() <= 153, qPrintable(QString::number(label)));
            if (c.h == TextAlign::Right)
                QVERIFY2(ink.right() <= 150 && ink.right() >= 146, qPrintable(QString::number(label)));
            if (c.h == TextAlign::Center)
                QVERIFY2(std::abs(ink.center().x() - 150) <= 2, qPrintable(QString::number(label)));
            if (c.v == TextVAlign::Top)
                QVERIFY2(ink.top() >= 100 && ink.top() <= 110, qPrintable(QString::number(label)));
            else QVERIFY2(ink.bottom() <= 100 && ink.bottom() >= 88, qPrintable(QString::number(label)));
        }
        // A point font is twice as wide on an image of twice the resolution, measured again there.
        int widths[2] = {};
        for (int i = 0; i < 2; ++i) {
            QImage image(50, 50, QImage::Format_RGB32);
            // 3780 dots per metre is about 96 dpi; the second image has twice that.
            image.setDotsPerMeterX(3780 * (i + 1));
            image.setDotsPerMeterY(3780 * (i + 1));
            QPainter painter(&image);
            QtCanvas canvas(painter, image.width(), image.height(), QtCanvas::SheetFont());
            canvas.SetFont(12, KTEXT("ＭＳ ゴシック"));
            widths[i] = canvas.TextExtent("MWM").cx;
        }
        QVERIFY2(std::abs(widths[1] - 2 * widths[0]) <= 2, qPrintable(QString("%1 %2").arg(widths[0]).arg(widths[1])));
    }

    void picturesAsPngAndPdf() {
        QTemporaryDir dir;
        const Picture picture = BoxPicture(600, 450);
        const QString png = dir.filePath("graph.png");
        QCOMPARE(QString::fromStdString(WritePictureFile(platform, png.toStdString(), PictureFormat::Png, picture, 96)),
                 QString());
        const QImage image(png);
        QCOMPARE(image.size(), QSize(600, 450));
        QVERIFY(White(image, 0, 0) && White(image, 599, 449));
        // The outline is drawn at 10 pixels from each edge, the right one ending at 589, so 590
        // stays white.
        QVERIFY(Dark(image, 10, 100) && Dark(image, 589, 439) && White(image, 590, 439));
        QCOMPARE(QColor(image.pixel(300, 300)), QColor(255, 0, 0));

        const QString pdf = dir.filePath("graph.pdf");
        QFile old(pdf);  // an existing file is replaced whole
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 100000 'x' bytes that would remain if the new file were written over the old one in
        // place.
        old.write(QByteArray(100000, 'x'));
        old.close();
        QCOMPARE(QString::fromStdString(WritePictureFile(platform, pdf.toStdString(), PictureFormat::Pdf, picture, 96)),
                 QString());
        QCOMPARE(PdfPages(pdf), 1);
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(5) == "%PDF-");
        QVERIFY(!written.readAll().contains("xxxxxxxxxx"));
        // Only the PNG and the PDF remain: nothing else is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A PNG at a print resolution is the picture drawn again at that resolution: the box's outline
    // is as many pixels wide as the resolution asks, with edges as sharp as on the screen, where an
    // enlarged image would smear each edge over several pixels.
    void picturesAtPrintResolution() {
        // Pixels across the box's left outline on row y: dark ones, and the partly covered ones
        // around them (neither white nor dark nor the box's red).
        auto edge = [](const QImage& image, int y, int from, int to) {
            // Pixels that are red or near white are skipped; dark ones (grey and red below 60)
            // count first, the rest as partly covered.
            QPair<int, int> counts{0, 0};
            for (int x = from; x < to; ++x) {
                const QColor c(image.pixel(x, y));
                if (c == QColor(255, 0, 0) || qGray(c.rgb()) > 240) continue;
                if (qGray(c.rgb()) < 60 && c.red() < 60) ++counts.first;
                else ++counts.second;
            }
            return counts;
        };
        const Picture picture = BoxPicture(600, 450);
        const struct {
            int dpi;
            QSize size;
        } cases[] = {{96, {600, 450}}, {150, {938, 703}}, {300, {1875, 1406}}, {600, {3750, 2813}}};
        for (const auto& c : cases) {
            std::string why;
            const auto bytes = platform.EncodePicture(PictureFormat::Png, picture, c.dpi, &why);
            QVERIFY2(bytes, why.c_str());
            const QImage image = QImage::fromData(QByteArray::fromStdString(*bytes), "PNG");
            QCOMPARE(image.size(), c.size);
            // dpi / 0.0254 converts to dots per metre, e.g. 300 dpi gives about 11811.
            QVERIFY(std::abs(image.dotsPerMeterX() - c.dpi / 0.0254) < 1);
            const double scale = c.dpi / 96.0;
            // Row 225 is the box's middle and columns 5 to 20 straddle its left outline at 10, all
            // scaled: at 300 dpi, row 703 and columns 15 to 62 around an outline near 31.
            const auto [dark, partial] =
                edge(image, static_cast<int>(225 * scale), static_cast<int>(5 * scale), static_cast<int>(20 * scale));
            // The one-pixel pen scales to about scale pixels: at 300 dpi, 3 give or take 1.
            QVERIFY2(dark >= static_cast<int>(scale) - 1 && dark <= static_cast<int>(scale) + 1,
                     qPrintable(QString("%1 dpi: %2 dark").arg(c.dpi).arg(dark)));
            QVERIFY2(partial <= 2, qPrintable(QString("%1 dpi: %2 blurred").arg(c.dpi).arg(partial)));
        }
    }

    void failedPictureWritesReportAndLeaveNothing() {
        QTemporaryDir dir;
        // A file named notes, so notes/graph.png has no folder to go in.
        QFile notAFolder(dir.filePath("notes"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        const std::string targets[] = {dir.filePath("notes/graph.png").toStdString(),
                                       dir.filePath("missing/graph.pdf").toStdString()};
        for (const std::string& target : targets)
            for (PictureFormat format : {PictureFormat::Png, PictureFormat::Pdf})
                QVERIFY2(!WritePictureFile(platform, target, format, BoxPicture(600, 450), 96).empty(), target.c_str());
        // A picture with nothing set cannot be written and reports why.
        QVERIFY(!WritePictureFile(platform, dir.filePath("empty.png").toStdString(), PictureFormat::Png, Picture{}, 96)
                     .empty());
        // No failed write leaves a file or folder behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"notes"});
    }

    void pictureOnTheClipboard() {
        Picture picture = BoxPicture(600, 450);
        // Any bytes will do: the clipboard passes them on unchanged.
        picture.emf = std::string("\x01\x00\x00\x00EMF", 7);
        QVERIFY(platform.SetClipboardPicture(picture));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        const QImage image = QImage::fromData(data->data("image/png"), "PNG");
        QCOMPARE(image.size(), QSize(1200, 900));  // twice the size, for a sharp paste
        QVERIFY(Dark(image, 20, 200) && White(image, 1, 1));
        QCOMPARE(data->data("image/svg+xml"), QByteArray::fromStdString(picture.svg));
        QCOMPARE(data->data("image/x-emf"), QByteArray::fromStdString(picture.emf));
        // An empty picture puts nothing on the clipboard and returns false.
        QVERIFY(!platform.SetClipboardPicture(Picture{}));
    }

private:
    // The platform lives as long as the test object; document, view and window are made new for
    // each test by init.
    QtPlatform platform;
    std::unique_ptr<CKALDODoc> doc;
    std::unique_ptr<CKALDOView> view;
    std::unique_ptr<MainWindow> window;
    // Points into the current window, which owns the sheet; it is set again in each init.
    SheetWidget* sheet = nullptr;
};

// QTEST_MAIN creates the application and runs every private slot as a test; the moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(AppTest)
#include "AppTest.moc"
