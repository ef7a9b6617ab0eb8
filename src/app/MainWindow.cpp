/*
 * Builds the application's main window around a CKALDOView: a column of edit line, sheet and find
 * bar, with menus and a tool bar generated from the MenuBar() and ToolBarCommands() tables. Every
 * menu action, extra accelerator and tool button calls RunCommand, which passes the id to the
 * view's OnCommand and then refreshes the sheet, the enabled states and the title. Window-level
 * commands (printing, help, bars, exit) are registered into the view as handlers and withdrawn in
 * the destructor. The recent-file list lives in the settings under "Recent File List/File1..4".
 * The help window is created on first use and reparented onto a modal dialog while that dialog is
 * open.
 */
#include "MainWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "AboutDialog.h"
#include "AppIcon.h"
#include "EditLine.h"
#include "FindBar.h"
#include "HelpWindow.h"
#include "MenuTable.h"
#include "QtCanvas.h"
#include "QtPlatform.h"
#include "SheetWidget.h"
#include "commands/AllCommands.h"
#include "doc/KALDODoc.h"
#include "graphs/GraphFamily.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/FileCommands.h"
#include "view/KALDOView.h"

namespace kaldo {

namespace {

// Number of recent-file slots; AddRecentFile and RebuildRecentFiles both walk File1 up to this
// count.
constexpr int kRecentFiles = 4;

// Shorthand for the UTF-8 literals and menu-table captions used throughout.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Icons only for the commands the tool bar carries; any other id gets an empty icon.
QIcon ToolIconFor(int id) {
    switch (id) {
        case cmd::kFileNew: return ToolIcon(ToolGlyph::New);
        case cmd::kFileOpen: return ToolIcon(ToolGlyph::Open);
        case cmd::kFileSave: return ToolIcon(ToolGlyph::Save);
        case cmd::kCut: return ToolIcon(ToolGlyph::Cut);
        case cmd::kCopy: return ToolIcon(ToolGlyph::Copy);
        case cmd::kPaste: return ToolIcon(ToolGlyph::Paste);
        case cmd::kPrint: return ToolIcon(ToolGlyph::Print);
        case cmd::kAbout: return ToolIcon(ToolGlyph::About);
        case cmd::kContextHelp: return ToolIcon(ToolGlyph::Help);
        default: return {};
    }
}

// The window menu's entry for the graph drawn last names it by its own menu caption, without
// the mnemonic and the dots: "グラフウィンドウ(&G)：散布図".
QString GraphWindowCaption(int graphCommand) {
    QString caption = U("グラフウィンドウ(&G)");
    // 0 means no graph has been drawn yet, so the entry keeps its plain caption.
    if (graphCommand == 0) return caption;
    // The first entry of any menu with this id and a caption wins; if none matches, the plain
    // caption is returned. For a caption "Scatter(&S)...\tCtrl+S", section() keeps
    // "Scatter(&S)..." and the expression strips "(&S)" and the trailing dots, leaving "Scatter".
    for (const Menu& menu : MenuBar())
        for (const MenuEntry& e : menu.entries)
            if (e.id == graphCommand && e.caption) {
                QString name = U(e.caption).section(u'\t', 0, 0);
                name.remove(QRegularExpression(QStringLiteral("\\(&.\\)|\\.\\.\\.$")));
                return caption + U("：") + name;
            }
    return caption;
}

}  // namespace

// The printer lives as long as the window, so choices made in print setup carry over to print and
// preview.
MainWindow::MainWindow(CKALDOView& view, QtPlatform& platform)
    : view_(view), platform_(platform), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName("CMainFrame");
    setWindowIcon(AppIcon());
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    sheet_ = new SheetWidget(view_, central);
    editLine_ = new EditLine(view_, central);
    findBar_ = new FindBar(view_, central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(editLine_);
    // Stretch factor 1 gives the sheet all spare height; the edit line and find bar keep their
    // own.
    column->addWidget(sheet_, 1);
    column->addWidget(findBar_);
    setCentralWidget(central);
    // Refusals show for 5000 ms in the status bar.
    connect(editLine_, &EditLine::refused, this, [this](const QString& why) { statusBar()->showMessage(why, 5000); });
    connect(editLine_, &EditLine::done, this, [this] {
        sheet_->setFocus();
        sheet_->viewport()->update();
        UpdateActions();
        UpdateTitle();
    });
    connect(findBar_, &FindBar::closed, this, [this] { sheet_->setFocus(); });
    connect(findBar_, &FindBar::found, this, [this] { sheet_->viewport()->update(); });
    connect(sheet_, &SheetWidget::menuWanted, this, &MainWindow::ShowContextMenu);
    platform_.SetParentWidget(this);
    // runningCommand_ is the command whose dialog is open, so help from a dialog opens that
    // command's page, and passing the dialog lets the help window stay usable beside it.
    platform_.onDialogHelp = [this](QWidget* dialog) { OpenHelp(runningCommand_, dialog); };
    platform_.onRedraw = [this] {
        sheet_->viewport()->update();
        UpdateActions();
        UpdateTitle();
    };
    connect(sheet_, &SheetWidget::viewChanged, this, [this] {
        UpdateActions();
        UpdateTitle();
    });
    // BuildMenus must come before BuildToolBar and RebuildRecentFiles: the tool bar looks its
    // actions up in actions_, and the recent list needs fileMenu_ and recentAnchor_.
    RegisterAllCommands(view_);
    RegisterAppCommands();
    BuildMenus();
    BuildToolBar();
    // A prompt is a temporary message over the idle text, which shows again once the prompt is
    // gone; the recorder's field stays beside it.
    idle_ = new QLabel(U("レディ"));
    statusBar()->addWidget(idle_, 1);
    recording_ = new QLabel;
    statusBar()->addPermanentWidget(recording_);
    RebuildRecentFiles();
    UpdateActions();
    UpdateTitle();
    sheet_->setFocus();
}

MainWindow::~MainWindow() {
    // The view and platform outlive the window, and their handlers and hooks capture this;
    // clearing them keeps either from calling into a destroyed window.
    for (int id : appCommands_) view_.UnregisterCommand(id);
    platform_.onRedraw = nullptr;
    platform_.onDialogHelp = nullptr;
    platform_.SetParentWidget(nullptr);
}

// Null for ids with no menu entry; recent-file entries and the extra accelerators are not kept in
// actions_.
QAction* MainWindow::Action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::RegisterAppCommands() {
    // The view outlives this window: every handler that reaches the window is listed, so the
    // destructor can take it back.
    auto serve = [this](int id, CKALDOView::Handler handler) {
        view_.RegisterCommand(id, std::move(handler));
        appCommands_.push_back(id);
    };
    // The dialog edits the shared printer_, so its settings persist for later prints and previews.
    serve(cmd::kPrint, [this] {
        QPrintDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted) PrintTo(*printer_);
    });
    serve(cmd::kPrintPreview, [this] {
        QPrintPreviewDialog preview(printer_.get(), this);
        // Over the whole window: at Qt's default size a page is shown too small to read.
        preview.setGeometry(geometry());
        // The preview asks for painting again on each change of its settings, and each time
        // PrintTo renders every page anew.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintTo(*p); });
        preview.exec();
    });
    serve(cmd::kPrintSetup, [this] {
        QPageSetupDialog dialog(printer_.get(), this);
        dialog.exec();
    });
    serve(cmd::kExit, [this] { close(); });
    serve(cmd::kAbout, [this] {
        AboutDialog about(this);
        about.exec();
    });
    serve(cmd::kHomePage, [this] { AboutDialog::OpenHomePage(this); });
    serve(cmd::kHelpTopics, [this] { OpenHelp(0); });
    // Help opens the page of the command in context, while help topics and the context-help button
    // open the contents.
    serve(cmd::kHelp, [this] { OpenHelp(ContextHelpCommand()); });
    serve(cmd::kContextHelp, [this] { OpenHelp(0); });
    serve(cmd::kCalculator, [this] { StartCalculator(); });
    // The check mark follows the tool bar through visibilityChanged; for the status bar RunCommand
    // resets it after each command.
    serve(cmd::kToolBar, [this] { toolBar_->setVisible(!toolBar_->isVisible()); });
    serve(cmd::kStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    serve(cmd::kFindText, [this] { findBar_->Open(); });
}

void MainWindow::BuildMenus() {
    // In the table an id of 0 is a separator, -1 opens a submenu under the top menu and -2 returns
    // to the top menu, so submenus nest one level only. The first top menu becomes fileMenu_,
    // which holds the recent files.
    for (const Menu& menu : MenuBar()) {
        QMenu* top = menuBar()->addMenu(U(menu.caption));
        if (!fileMenu_) fileMenu_ = top;
        connect(top, &QMenu::aboutToShow, this, &MainWindow::UpdateActions);
        QMenu* current = top;
        for (const MenuEntry& e : menu.entries) {
            if (e.id == 0) {
                current->addSeparator();
                continue;
            }
            if (e.id == -1) {
                current = top->addMenu(U(e.caption));
                continue;
            }
            if (e.id == -2) {
                current = top;
                continue;
            }
            // A caption is "text\tshortcut" and a prompt "status tip\ntool tip"; without a second
            // part the status tip serves as the tool tip too.
            const QStringList parts = U(e.caption).split(u'\t');
            auto* action = new QAction(parts[0], this);
            action->setData(e.id);
            if (parts.size() > 1) {
                // QKeySequence names the key "Del", so the table's "Delete" is translated.
                action->setShortcut(QKeySequence(parts[1] == "Delete" ? QString("Del") : parts[1]));
                action->setShortcutContext(Qt::WindowShortcut);
            }
            if (e.prompt) {
                const QStringList prompt = U(e.prompt).split(u'\n');
                action->setStatusTip(prompt[0]);
                action->setToolTip(prompt.size() > 1 ? prompt[1] : prompt[0]);
            }
            // Both bars start visible, so their entries start checked.
            if (e.id == cmd::kToolBar || e.id == cmd::kStatusBar) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            const int id = e.id;
            connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
            current->addAction(action);
            actions_[id] = action;
            // The recent-file entry is a placeholder: the real entries are inserted before it.
            if (id == cmd::kRecentFile) recentAnchor_ = action;
        }
    }
    // Accelerators without menu entries become invisible actions on the window itself, so their
    // keys still reach RunCommand.
    for (const Accelerator& a : ExtraAccelerators()) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(a.keys)));
        action->setShortcutContext(Qt::WindowShortcut);
        const int id = a.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        addAction(action);
    }
    // The context-help button of the tool bar has no menu entry.
    auto* contextHelp = new QAction(U("ヘルプ"), this);
    contextHelp->setStatusTip(U("ヘルプ トピックの一覧"));
    connect(contextHelp, &QAction::triggered, this, [this] { RunCommand(cmd::kContextHelp); });
    // Listed in actions_ so BuildToolBar finds it and UpdateActions enables it like any other
    // command.
    actions_[cmd::kContextHelp] = contextHelp;
}

void MainWindow::BuildToolBar() {
    toolBar_ = addToolBar("KALDO");
    toolBar_->setObjectName("ToolBar");
    toolBar_->setIconSize(QSize(16, 16));
    // An id of 0 is a separator; ids with no action are skipped. Menu and tool bar share one
    // QAction, so their enabled state never differs.
    for (int id : ToolBarCommands()) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = Action(id);
        if (!action) continue;
        action->setIcon(ToolIconFor(id));
        toolBar_->addAction(action);
    }
    // Keeps the menu check in step however the bar gets hidden or shown.
    connect(toolBar_, &QToolBar::visibilityChanged, this, [this](bool on) { Action(cmd::kToolBar)->setChecked(on); });
}

void MainWindow::RunCommand(int id) {
    // The placeholder entry has no command of its own.
    if (id == cmd::kRecentFile) return;
    // Pending input in the edit line is committed first, so the command sees it.
    editLine_->PutPending();
    const std::string before = view_.GetDocument().GetPathName();
    const bool modifiedBefore = view_.GetDocument().IsModified();
    // Saving and restoring the outer id keeps runningCommand_ right when a command runs another
    // from inside OnCommand.
    const int outer = runningCommand_;
    runningCommand_ = id;
    view_.OnCommand(id);
    runningCommand_ = outer;
    // A document opened or saved under a name joins the recent files; an imported text file's
    // new name does not.
    const std::string& after = view_.GetDocument().GetPathName();
    const bool fileCommand = id == cmd::kFileOpen || id == cmd::kFileSave || id == cmd::kFileSaveAs;
    // A save under the same name still counts when it cleared the modified flag. Reopening the
    // open, unmodified file leaves the list alone, since the name is unchanged and nothing was
    // modified.
    if (fileCommand && !after.empty() && (after != before || (modifiedBefore && !view_.GetDocument().IsModified())))
        AddRecentFile(QFileInfo(QString::fromStdString(after)).absoluteFilePath());
    // Toggling the status bar emits no signal, so its check mark is refreshed here.
    if (auto* bar = Action(cmd::kStatusBar)) bar->setChecked(statusBar()->isVisible());
    sheet_->viewport()->update();
    UpdateActions();
    UpdateTitle();
}

void MainWindow::UpdateActions() {
    for (auto& [id, action] : actions_) {
        // Skipping the placeholder keeps it disabled, as RebuildRecentFiles left it.
        if (id == cmd::kRecentFile) continue;
        action->setEnabled(view_.IsCommandEnabled(id));
    }
    // Recent entries open files, so they follow File Open's state.
    for (QAction* a : recentActions_) a->setEnabled(view_.IsCommandEnabled(cmd::kFileOpen));
    QString recording;
    if (view_.IsRecording()) {
        recording = U("記録中");
        // A long description is cut short so that the prompts keep most of the bar.
        const QString name = QtCanvas::ToQString(view_.RecordingName()).simplified();
        if (!name.isEmpty())
            recording += U("：") + recording_->fontMetrics().elidedText(
                                       name, Qt::ElideRight, 20 * recording_->fontMetrics().averageCharWidth());
    }
    recording_->setText(recording);
    if (QAction* graph = Action(cmd::kGraphWindow)) graph->setText(GraphWindowCaption(view_.LastGraphCommand()));
    // The status prompts of undo and redo name the step they take.
    if (QAction* undo = Action(cmd::kUndo)) undo->setStatusTip(U(Cp932ToUtf8(view_.UndoPrompt()).c_str()));
    if (QAction* redo = Action(cmd::kRedo)) redo->setStatusTip(U(Cp932ToUtf8(view_.RedoPrompt()).c_str()));
    editLine_->Sync();
    // The find bar serves only the result text, so it closes when another window mode is shown.
    if (view_.GetDocument().GetWindowMode() != WindowMode::kResult && findBar_->isVisible()) findBar_->hide();
}

QMenu* MainWindow::BuildContextMenu() {
    auto* menu = new QMenu(this);
    const WindowMode mode = view_.GetDocument().GetWindowMode();
    std::vector<int> ids;
    if (mode == WindowMode::kData)
        ids = {cmd::kCut,    cmd::kCopy,     cmd::kPaste, cmd::kDelete, 0, cmd::kFillRight,  cmd::kFillLeft,
               cmd::kFillUp, cmd::kFillDown, 0,           cmd::kSort,   0, cmd::kInsertRows, cmd::kDeleteRows};
    else if (mode == WindowMode::kResult) ids = {cmd::kCopy, cmd::kFindText};
    // Refreshes the enabled states before the menu shows them; modes other than data and result
    // get an empty menu, which ShowContextMenu does not open.
    UpdateActions();
    bool separate = false;  // a separator goes in only before an entry that follows it
    for (int id : ids) {
        // A 0 only sets a pending separator when something precedes it; it is placed before the
        // next entry actually added, so no separator leads, trails or doubles when actions are
        // missing.
        if (id == 0) {
            separate = !menu->isEmpty();
            continue;
        }
        QAction* action = Action(id);
        if (!action) continue;
        if (separate) menu->addSeparator();
        separate = false;
        menu->addAction(action);
    }
    return menu;
}

void MainWindow::ShowContextMenu(const QPoint& at) {
    // The unique_ptr deletes the menu once exec returns.
    std::unique_ptr<QMenu> menu(BuildContextMenu());
    if (menu->isEmpty()) return;
    menu->exec(at);
}

QString MainWindow::IdleText() const {
    // Empty while a temporary prompt covers the idle text or the label is hidden.
    return idle_->isVisible() && statusBar()->currentMessage().isEmpty() ? idle_->text() : QString();
}

QString MainWindow::RecordingText() const { return recording_->text(); }

void MainWindow::RestoreGeometry() {
    const QByteArray saved = QtPlatform::Settings().value("Window/Geometry").toByteArray();
    // Saved geometry wins; otherwise the window takes 4/5 of the available screen, centred:
    // 1920x1080 gives 1536x864. Without a screen a 1024x768 area is assumed.
    if (!saved.isEmpty() && restoreGeometry(saved)) return;
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size(screen.width() * 4 / 5, screen.height() * 4 / 5);
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen));
}

void MainWindow::UpdateTitle() {
    setWindowTitle(QString("KALDO 22.1J-") + QString::fromStdString(Cp932ToUtf8(DocumentTitle(view_.GetDocument()))));
}

bool MainWindow::OpenFile(const QString& path) {
    // Used by drops and recent entries; only a successful open joins the recent list, but the
    // sheet, actions and title are refreshed either way.
    const bool opened = OpenDocumentCommand(view_, path.toStdString());
    if (opened) AddRecentFile(QFileInfo(path).absoluteFilePath());
    sheet_->viewport()->update();
    UpdateActions();
    UpdateTitle();
    return opened;
}

void MainWindow::AddRecentFile(const QString& path) {
    if (path.isEmpty()) return;
    QSettings& s = QtPlatform::Settings();
    QStringList files;
    // Existing entries equal to path and empty slots are dropped, path goes in front, and all four
    // slots are rewritten, unused ones emptied. With A,B,C,D, opening C gives C,A,B,D; opening E
    // gives E,A,B,C and D falls off. Matching is by exact string, hence the absolute paths callers
    // pass.
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString f = s.value(QString("Recent File List/File%1").arg(i)).toString();
        if (!f.isEmpty() && f != path) files << f;
    }
    files.prepend(path);
    for (int i = 1; i <= kRecentFiles; ++i)
        s.setValue(QString("Recent File List/File%1").arg(i), i <= files.size() ? files[i - 1] : QString());
    s.sync();
    RebuildRecentFiles();
}

void MainWindow::RebuildRecentFiles() {
    for (QAction* a : recentActions_) {
        fileMenu_->removeAction(a);
        // deleteLater, because this runs from inside a recent entry's own triggered slot via
        // OpenFile and AddRecentFile.
        a->deleteLater();
    }
    recentActions_.clear();
    QSettings& s = QtPlatform::Settings();
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString f = s.value(QString("Recent File List/File%1").arg(i)).toString();
        // Empty slots are skipped, but entries keep their slot number as the mnemonic.
        if (f.isEmpty()) continue;
        auto* action = new QAction(QString("&%1 %2").arg(i).arg(f), this);
        action->setStatusTip(U("指定のファイルを開く"));
        // The path is captured by value, so the entry still opens it after the settings change.
        connect(action, &QAction::triggered, this, [this, f] { OpenFile(f); });
        fileMenu_->insertAction(recentAnchor_, action);
        recentActions_.push_back(action);
    }
    // The placeholder shows only while the list is empty, as a disabled entry.
    recentAnchor_->setVisible(recentActions_.empty());
    recentAnchor_->setEnabled(false);
}

int MainWindow::PrintTo(QPrinter& printer) {
    QPainter painter(&printer);
    // The printable area in device pixels at the printer's resolution; the page count is measured
    // with the same canvas that prints the pages.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    QtCanvas canvas(painter, page.width(), page.height(), sheet_->ScreenFont());
    const int pages = view_.PrintPageCount(canvas);
    for (int p = 1; p <= pages; ++p) {
        if (p > 1) printer.newPage();
        view_.PrintPage(canvas, p);
    }
    return pages;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // False keeps the window open, e.g. when saving the modified document is cancelled.
    if (!SaveModifiedDocument(view_)) {
        event->ignore();
        return;
    }
    QtPlatform::Settings().setValue("Window/Geometry", saveGeometry());
    QtPlatform::Settings().sync();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Only a drag whose first URL is a local file is accepted, and a drop opens only that first
    // file.
    if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty() &&
        event->mimeData()->urls()[0].isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const auto urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    event->acceptProposedAction();
    // Brings the window forward after a drop from another application.
    activateWindow();
    OpenFile(urls[0].toLocalFile());
}

bool MainWindow::OpenHelp(int id, QWidget* owner) {
    // The help window is created on first use; without a help folder a message is shown and false
    // is returned.
    if (!help_) {
        const QString folder = HelpWindow::FindHelpFolder();
        if (folder.isEmpty()) {
            view_.Message(KTEXT("ヘルプファイルが見つかりません。"));
            return false;
        }
        help_ = new HelpWindow(folder, this);
    }
    // A modal dialog blocks every window but its own: the help window joins the dialog while it
    // is open and comes back to this window when it closes.
    QWidget* parent = owner ? owner : this;
    if (help_->parentWidget() != parent) {
        MoveHelpTo(parent);
        // After the dialog finishes, the help window returns to this window so it outlives the
        // dialog.
        if (auto* dialog = qobject_cast<QDialog*>(owner))
            connect(dialog, &QDialog::finished, help_, [this] { MoveHelpTo(this); });
    }
    // ShowCommand itself falls back to the contents when no page names the command.
    if (id) help_->ShowCommand(id);
    else help_->ShowContents();
    help_->show();
    help_->raise();
    help_->activateWindow();
    return true;
}

HelpWindow* MainWindow::Help() const { return help_; }

void MainWindow::MoveHelpTo(QWidget* parent) {
    // setParent hides a widget, so its visibility and geometry are saved and restored around the
    // move; Qt::Window keeps it a separate top-level window.
    const bool shown = help_->isVisible();
    const QByteArray geometry = help_->saveGeometry();
    help_->setParent(parent, Qt::Window);
    help_->restoreGeometry(geometry);
    if (shown) help_->show();
}

int MainWindow::ContextHelpCommand() const {
    CKALDODoc& doc = view_.GetDocument();
    // A graph window shows what its menu command drew; the two-factor screen is a designation.
    const WindowMode mode = doc.GetWindowMode();
    if (mode == WindowMode::kTwoFactor) return cmd::kSetTwoFactor;
    // A graph kind matching the mode maps to the menu command that drew it.
    if (const GraphKind* kind = FindGraphKind(mode, view_.GraphSubKind())) return kind->commandId;
    if (mode != WindowMode::kResult) return 0;
    const int line = static_cast<int>(doc.GetScroll(Pane::kResult).y) / std::max(view_.TextHeight(), 1);
    return HelpWindow::CommandOfReport(QString::fromStdString(Cp932ToUtf8(doc.GetResult())), line);
}

void MainWindow::StartCalculator() {
    const QString configured = QtPlatform::Settings().value("Programs/Calculator").toString();
    QStringList programs;
    if (!configured.isEmpty()) programs << configured;
    programs << "gnome-calculator"
             << "kcalc"
             << "galculator"
             << "mate-calc"
             << "xcalc";
    // A calculator set in the settings is tried first, then common desktop calculators; the first
    // that starts wins, and a message follows only when none does.
    for (const QString& program : programs)
        if (QProcess::startDetached(program, {})) return;
    view_.Message(KTEXT("電卓を起動できません。"));
}

}  // namespace kaldo
