#pragma once
// The help window: the installed HTML pages in a text browser, with their contents, a full-text
// search over every page and back/forward. Pages name the menu commands they document in
// <meta name="kaldo-commands" content="ID ID ...">, which is how F1 finds the page of a command.
#include <map>
#include <vector>

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace kaldo {

class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // The folder of the pages: share/kaldo/help beside the installed program, else the source
    // tree's resources/help; empty when neither holds index.html.
    static QString FindHelpFolder();

    explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);
    ~HelpWindow() override;

    void ShowContents();
    // Shows the page of a menu command; the contents when no page names it. False then.
    bool ShowCommand(int id);
    // Shows a page of the folder by file name, e.g. "stat-basic.html".
    void ShowPage(const QString& fileName);

    // The file name of the page documenting command id, or empty.
    QString PageOfCommand(int id) const;
    // The file name of the page shown.
    QString CurrentPage() const;
    // File names of the pages holding every word of query, best first.
    QStringList Search(const QString& query) const;
    QString Title(const QString& fileName) const;

    QTextBrowser* Browser() const { return browser_; }
    QLineEdit* SearchField() const { return searchField_; }
    QListWidget* SearchResults() const { return results_; }
    QTabWidget* SideTabs() const { return side_; }

    // The command whose report stands at line topLine of the result text (UTF-8), or the first
    // report below it; 0 when the text holds no report.
    static int CommandOfReport(const QString& result, int topLine);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct Page {
        QString title;
        QString text;  // plain text, lower case, for the search
    };
    void LoadPages();
    void BuildContents();
    void RunSearch();
    void SaveGeometry();

    QString folder_;
    std::map<QString, Page> pages_;
    std::map<int, QString> commandPages_;
    QTextBrowser* browser_ = nullptr;
    QTabWidget* side_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QListWidget* results_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QStringList searchWords_;
};

}  // namespace kaldo
