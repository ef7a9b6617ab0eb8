#pragma once
// The main frame: menu bar, tool bar, status bar with prompts, the view widget, recent files,
// printing, dropped files and the save question on leaving.
#include <map>
#include <memory>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QPrinter>

class QMenu;
class QAction;
class QLabel;

namespace kaldo {

class CKALDODoc;
class CKALDOView;
class EditLine;
class FindBar;
class HelpWindow;
class QtPlatform;
class SheetWidget;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(CKALDOView& view, QtPlatform& platform);
    ~MainWindow() override;

    QAction* Action(int id) const;
    SheetWidget* Sheet() const { return sheet_; }
    EditLine* CellEditLine() const { return editLine_; }
    FindBar* Finder() const { return findBar_; }
    // The sheet's context menu for the current window, its entries enabled as in the menus; the
    // caller owns it.
    QMenu* BuildContextMenu();

    // Runs a menu command through the view and brings menus and title up to date.
    void RunCommand(int id);
    void UpdateActions();
    void UpdateTitle();
    // Opens a document after the save question; adds it to the recent files.
    bool OpenFile(const QString& path);
    // Prints every page of the current window; returns the number of pages.
    int PrintTo(QPrinter& printer);
    // Most of the screen, or the size and place the window had when it was last closed.
    void RestoreGeometry();
    // The idle text of the status bar, and what stands in its recording field.
    QString IdleText() const;
    QString RecordingText() const;
    // Shows the help window at the page of menu command id (the contents for 0 or a command
    // without a page) in front of owner, the dialog F1 was pressed in, or of this window.
    // False when the pages are not installed.
    bool OpenHelp(int id, QWidget* owner = nullptr);
    // The help window once it has been opened, else nullptr.
    HelpWindow* Help() const;
    // The command F1 shows: the report at the top of the result window, the graph of a graph
    // window, the two-factor designation on its screen; none on the sheet.
    int ContextHelpCommand() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void RegisterAppCommands();
    void RebuildRecentFiles();
    void AddRecentFile(const QString& path);
    void StartCalculator();
    void ShowContextMenu(const QPoint& at);
    // Gives the help window a new parent, keeping its place and whether it is shown.
    void MoveHelpTo(QWidget* parent);

    CKALDOView& view_;
    QtPlatform& platform_;
    SheetWidget* sheet_ = nullptr;
    EditLine* editLine_ = nullptr;
    FindBar* findBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::map<int, QAction*> actions_;
    std::vector<int> appCommands_;  // handlers of this window registered with the view
    QMenu* fileMenu_ = nullptr;
    QAction* recentAnchor_ = nullptr;
    std::vector<QAction*> recentActions_;
    std::unique_ptr<QPrinter> printer_;
    QLabel* idle_ = nullptr;
    QLabel* recording_ = nullptr;
    QPointer<HelpWindow> help_;
    // The menu command being run, whose dialogs F1 explains.
    int runningCommand_ = 0;
};

}  // namespace kaldo
