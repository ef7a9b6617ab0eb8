#pragma once
// The main frame: menu bar, tool bar, status bar with prompts, the view widget, recent files,
// printing, dropped files and the save question on leaving.
#include <map>
#include <memory>

#include <QMainWindow>
#include <QPrinter>

class QMenu;
class QAction;
class QLabel;

namespace kaldo {

class CKALDODoc;
class CKALDOView;
class EditLine;
class FindBar;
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
    void OpenHelp();
    void StartCalculator();
    void ShowContextMenu(const QPoint& at);

    CKALDOView& view_;
    QtPlatform& platform_;
    SheetWidget* sheet_ = nullptr;
    EditLine* editLine_ = nullptr;
    FindBar* findBar_ = nullptr;
    std::map<int, QAction*> extraActions_;  // context-menu entries the menus do not have
    QToolBar* toolBar_ = nullptr;
    std::map<int, QAction*> actions_;
    QMenu* fileMenu_ = nullptr;
    QAction* recentAnchor_ = nullptr;
    std::vector<QAction*> recentActions_;
    std::unique_ptr<QPrinter> printer_;
    QLabel* idle_ = nullptr;
    QLabel* recording_ = nullptr;
};

}  // namespace kaldo
