/*
 * A help viewer over a folder of HTML pages. LoadPages reads every page once into pages_ (title
 * and lowercased plain text), and into commandPages_ (command ids from a kaldo-commands meta tag).
 * BuildContents builds the contents tree from index.html's links and must run after LoadPages,
 * because it skips pages not loaded. ShowPage loads a page into the text browser, whose
 * sourceChanged signal updates the window title and the selected contents entry. Search ranks
 * pages for the search tab. Window and splitter geometry are saved to settings on hide and
 * destruction and restored on construction.
 */
#include "HelpWindow.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "AppIcon.h"
#include "QtPlatform.h"
#include "view/CommandIds.h"

namespace kaldo {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// An unreadable file gives an empty string, so its page has no title and no text.
QString ReadUtf8(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString DecodeEntities(QString text) {
    text.replace("&nbsp;", " ").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
    // &amp; is decoded last, so "&amp;lt;" becomes "&lt;" rather than "<".
    return text.replace("&amp;", "&");
}

// The text a reader sees: no head, no tags, entities decoded, blanks folded.
QString PlainText(const QString& html) {
    static const QRegularExpression head(
        "<head.*?</head>", QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag("<[^>]*>");
    QString text = html;
    // The head goes first so the title is not counted as body text. Tags become spaces so
    // neighbouring words stay apart: "a<br>b" gives "a b".
    text.remove(head).replace(tag, " ");
    return DecodeEntities(text).simplified();
}

// A link target, as a file name relative to the help folder, and the link's plain text.
struct Link {
    QString file;
    QString text;
};

// The links of a page to other pages of the folder, in order, without anchors or duplicates;
// only those of class "toc" when asked.
std::vector<Link> PageLinks(const QString& html, bool tocOnly = false) {
    // Captures: 1 the attributes before href, 2 a .html target with no '#' or ':' (so links with a
    // scheme are left out), 3 any anchor, 4 the link text.
    static const QRegularExpression link(
        "<a\\s([^>]*)href=\"([^\"#:]+\\.html)(#[^\"]*)?\"[^>]*>(.*?)</a>",
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    std::vector<Link> links;
    QSet<QString> seen;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // class="toc" is only seen when it is written exactly so and comes before href.
        if (tocOnly && !m.captured(1).contains("class=\"toc\"")) continue;
        const QString file = m.captured(2);
        // A file linked twice keeps the text of its first link.
        if (seen.contains(file)) continue;
        seen.insert(file);
        links.push_back({file, PlainText(m.captured(4))});
    }
    return links;
}

}  // namespace

QString HelpWindow::FindHelpFolder() {
    const QStringList candidates = {
        QCoreApplication::applicationDirPath() + "/../share/kaldo/help",
        QString(KALDO_SOURCE_DIR) + "/resources/help",
    };
    // The folder beside the installed program wins over the source tree. A folder counts only if
    // it holds index.html. An empty string means no help was found.
    for (const QString& folder : candidates)
        if (QFileInfo::exists(folder + "/index.html")) return QFileInfo(folder).canonicalFilePath();
    return {};
}

HelpWindow::HelpWindow(const QString& folder, QWidget* parent) : QMainWindow(parent, Qt::Window), folder_(folder) {
    setObjectName("HelpWindow");
    setWindowIcon(AppIcon());
    // Closing hides the window and keeps the object with its history.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Must precede BuildContents, which looks pages up in pages_.
    LoadPages();

    browser_ = new QTextBrowser;
    // Lets relative links and images resolve inside the help folder.
    browser_->setSearchPaths({folder_});
    browser_->setOpenExternalLinks(true);
    browser_->document()->setDocumentMargin(16);
    // The text browser does not follow a page's <link rel="stylesheet">: the shared sheet is the
    // document's default instead.
    browser_->document()->setDefaultStyleSheet(ReadUtf8(folder_ + "/style.css"));

    side_ = new QTabWidget;
    contents_ = new QTreeWidget;
    contents_->setHeaderHidden(true);
    contents_->setRootIsDecorated(true);
    side_->addTab(contents_, U("目次"));
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(4, 4, 4, 4);
    searchLayout->addWidget(new QLabel(U("検索する語（空白で区切ると、すべてを含むページ）：")));
    searchField_ = new QLineEdit;
    searchField_->setClearButtonEnabled(true);
    searchLayout->addWidget(searchField_);
    results_ = new QListWidget;
    searchLayout->addWidget(results_, 1);
    side_->addTab(searchPage, U("検索"));
    BuildContents();

    splitter_ = new QSplitter;
    splitter_->addWidget(side_);
    splitter_->addWidget(browser_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({260, 640});
    setCentralWidget(splitter_);

    auto* bar = addToolBar(U("ヘルプ"));
    bar->setObjectName("HelpToolBar");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), U("戻る"), browser_, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    QAction* forward =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), U("進む"), browser_, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), U("目次"), this, &HelpWindow::ShowContents);
    // Added to the window rather than a toolbar, so the Find shortcut works anywhere in it and
    // switches to the search tab.
    QAction* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        side_->setCurrentIndex(1);
        searchField_->setFocus();
        searchField_->selectAll();
    });
    addAction(find);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // The page comes from the signal: setSource() emits it before it puts the page on the
    // history that source() reads, so source() still names the page before.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        const QString page = url.fileName();
        const QString title = Title(page);
        setWindowTitle(title.isEmpty() ? U("KALDO ヘルプ") : U("KALDO ヘルプ - ") + title);
        // The entry of the page in the contents follows it, however it was reached.
        const auto items = contents_->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive);
        for (QTreeWidgetItem* item : items)
            if (item->data(0, Qt::UserRole).toString() == page) {
                contents_->setCurrentItem(item);
                break;
            }
    });
    // Both activation and a single click open the page. The double call is harmless because
    // ShowPage skips the page already shown.
    connect(contents_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { ShowPage(item->data(0, Qt::UserRole).toString()); });
    connect(contents_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { ShowPage(item->data(0, Qt::UserRole).toString()); });
    connect(searchField_, &QLineEdit::returnPressed, this, &HelpWindow::RunSearch);
    // The search reruns on each edit as well as on Enter.
    connect(searchField_, &QLineEdit::textChanged, this, &HelpWindow::RunSearch);
    auto openResult = [this](QListWidgetItem* item) {
        ShowPage(item->data(Qt::UserRole).toString());
        // The first word found is selected, so the reader sees why the page came up.
        if (!searchWords_.isEmpty()) browser_->find(searchWords_.first());
    };
    connect(results_, &QListWidget::itemActivated, this, openResult);
    connect(results_, &QListWidget::itemClicked, this, openResult);

    const QSize size(920, 680);
    QSettings& settings = QtPlatform::Settings();
    const QByteArray saved = settings.value("Help/Geometry").toByteArray();
    // With nothing saved or a failed restore, the window is centred at 920×680, shrunk to fit the
    // parent's screen. Without a screen, a 1280×800 area is used. For example, an available
    // 1024×600 area gives a 920×600 window.
    if (saved.isEmpty() || !restoreGeometry(saved)) {
        const QRect area = parent && parent->screen() ? parent->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size.boundedTo(area.size()), area));
    }
    // Empty saved state fails to restore and leaves the 260/640 split.
    splitter_->restoreState(settings.value("Help/Splitter").toByteArray());
    // The window always opens on index.html.
    ShowContents();
}

// The program may end with the window still open: its place is kept then too.
HelpWindow::~HelpWindow() { SaveGeometry(); }

// Reads the pages in file-name order.
void HelpWindow::LoadPages() {
    static const QRegularExpression title("<title>(.*?)</title>", QRegularExpression::DotMatchesEverythingOption |
                                                                      QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commands("<meta\\s+name=\"kaldo-commands\"\\s+content=\"([0-9\\s]*)\"",
                                             QRegularExpression::CaseInsensitiveOption);
    const QStringList files = QDir(folder_).entryList({"*.html"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString html = ReadUtf8(folder_ + "/" + file);
        Page page;
        // A page without a title element gets an empty title.
        page.title = DecodeEntities(title.match(html).captured(1)).simplified();
        // A page titled for a browser tab names the help as well; the window and the lists do.
        for (const QString& suffix : {U(" — KALDO ヘルプ"), U(" - KALDO ヘルプ")})
            if (page.title.endsWith(suffix)) page.title.chop(suffix.size());
        // Lowercased once here; Search lowercases the query the same way, so matching ignores
        // case.
        page.text = PlainText(html).toLower();
        pages_[file] = page;
        const auto m = commands.match(html);
        if (!m.hasMatch()) continue;
        // A content of "12 34" gives ids 12 and 34, each tied to this file.
        for (const QString& id : m.captured(1).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            commandPages_.emplace(id.toInt(), file);
    }
}

// The contents: the pages index.html links with class="toc" (all it links when none has it),
// each with the pages its own page links that the contents do not hold yet: the commands of a
// menu under the menu's page.
void HelpWindow::BuildContents() {
    // index.html counts as placed, so it never appears in the tree. All top links are placed
    // before any sub-page is read, so a top page is never nested under another.
    QSet<QString> placed{"index.html"};
    const QString index = ReadUtf8(folder_ + "/index.html");
    std::vector<Link> top = PageLinks(index, true);
    if (top.empty()) top = PageLinks(index);
    for (const Link& l : top) placed.insert(l.file);
    for (const Link& l : top) {
        if (!pages_.count(l.file)) continue;
        auto* item = new QTreeWidgetItem(contents_, {l.text.isEmpty() ? Title(l.file) : l.text});
        item->setData(0, Qt::UserRole, l.file);
        // Only one level of nesting; a sub-page's own links are not followed.
        for (const Link& sub : PageLinks(ReadUtf8(folder_ + "/" + l.file))) {
            if (placed.contains(sub.file) || !pages_.count(sub.file)) continue;
            placed.insert(sub.file);
            auto* child = new QTreeWidgetItem(item, {sub.text.isEmpty() ? Title(sub.file) : sub.text});
            child->setData(0, Qt::UserRole, sub.file);
        }
    }
}

void HelpWindow::ShowContents() { ShowPage("index.html"); }

bool HelpWindow::ShowCommand(int id) {
    const QString page = PageOfCommand(id);
    // An unknown command shows the contents page and reports false.
    if (page.isEmpty()) {
        ShowContents();
        return false;
    }
    ShowPage(page);
    return true;
}

void HelpWindow::ShowPage(const QString& fileName) {
    if (fileName.isEmpty()) return;
    const QUrl url = QUrl::fromLocalFile(folder_ + "/" + fileName);
    // Reloading the page already shown would push it on the history again.
    if (browser_->source() != url) browser_->setSource(url);
}

QString HelpWindow::PageOfCommand(int id) const {
    auto it = commandPages_.find(id);
    return it == commandPages_.end() ? QString() : it->second;
}

QString HelpWindow::CurrentPage() const { return browser_->source().fileName(); }

QString HelpWindow::Title(const QString& fileName) const {
    auto it = pages_.find(fileName);
    return it == pages_.end() ? QString() : it->second.title;
}

QStringList HelpWindow::Search(const QString& query) const {
    // Words split on whitespace. A page must contain every word, counted as substrings, so "test"
    // also matches inside longer words.
    const QStringList words = query.toLower().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};
    std::vector<std::pair<int, QString>> hits;
    for (const auto& [file, page] : pages_) {
        int score = 0;
        bool all = true;
        for (const QString& w : words) {
            const int inText = static_cast<int>(page.text.count(w));
            if (inText == 0) {
                all = false;
                break;
            }
            // A word of the title counts as much as ten mentions in the text.
            score += inText + 10 * static_cast<int>(page.title.toLower().count(w));
        }
        // The score is negated so the ascending sort puts the best page first; equal scores fall
        // back to file-name order.
        if (all) hits.emplace_back(-score, file);
    }
    std::sort(hits.begin(), hits.end());
    QStringList files;
    for (const auto& hit : hits) files << hit.second;
    return files;
}

void HelpWindow::RunSearch() {
    // Kept in their typed case for the browser's find.
    searchWords_ = searchField_->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    results_->clear();
    for (const QString& file : Search(searchField_->text())) {
        auto* item = new QListWidgetItem(Title(file), results_);
        item->setData(Qt::UserRole, file);
        item->setToolTip(file);
    }
    // The "not found" item has no file, so clicking it calls ShowPage with an empty name, which
    // does nothing.
    if (!searchWords_.isEmpty() && results_->count() == 0)
        results_->addItem(new QListWidgetItem(U("見つかりませんでした。")));
}

void HelpWindow::SaveGeometry() {
    QSettings& settings = QtPlatform::Settings();
    settings.setValue("Help/Geometry", saveGeometry());
    settings.setValue("Help/Splitter", splitter_->saveState());
    // Written at once, so the place survives an abrupt exit.
    settings.sync();
}

// Closing only hides the window; it is kept for the next F1 with its history.
void HelpWindow::hideEvent(QHideEvent* event) {
    // Hiding covers closing, so each close saves the geometry.
    SaveGeometry();
    QMainWindow::hideEvent(event);
}

int HelpWindow::CommandOfReport(const QString& result, int topLine) {
    static const std::map<QString, int> titles = {
        {U("基本統計量"), cmd::kBasic},
        {U("度数分布表"), cmd::kDosuu},
        {U("乱数表の作成"), cmd::kRandom},
        {U("等分散のＦ検定"), cmd::kFTest},
        {U("Bartlett検定"), cmd::kBartlett},
        {U("対応のないｔ検定"), cmd::kUnpairedT},
        {U("対応のあるｔ検定"), cmd::kPairedT},
        {U("一元配置"), cmd::kOneway},
        {U("二元配置"), cmd::kTwoway},
        {U("二元配置：繰り返しあり"), cmd::kTwowayRepeat},
        {U("Fisherの直接確率計算法"), cmd::kFisher},
        {U("カイ２乗検定"), cmd::kChiSquare},
        {U("適合度検定"), cmd::kGoodnessOfFit},
        {U("Wilcoxonの符号付順位検定"), cmd::kWilcoxon},
        {U("Mann-WhitneyのU検定"), cmd::kMannWhitney},
        {U("Kruskal-Wallis検定"), cmd::kKruskalWallis},
        {U("Friedman検定"), cmd::kFriedman},
        {U("Thompson棄却検定"), cmd::kThompson},
        {U("Grubbs-Smirnov棄却検定"), cmd::kSmirnov},
        {U("主成分分析"), cmd::kPrincipal},
        {U("判別分析"), cmd::kDiscriminant},
        {U("回帰直線"), cmd::kRegressionLine},
        {U("回帰曲線"), cmd::kRegressionCurve},
        {U("Spearmanの順位相関係数"), cmd::kSpearman},
        {U("Kendallの順位相関係数"), cmd::kKendall},
        {U("重回帰分析"), cmd::kMultiReg},
        {U("Logistic回帰分析"), cmd::kLogistic},
        {U("級内相関係数"), cmd::kIcc},
    };
    // Lines are counted as the result window draws them: every CR and every LF ends one.
    const QStringList lines = result.split(QRegularExpression("[\\r\\n]"));
    int above = 0, below = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.startsWith("<<<") || !line.contains(">>>")) continue;
        // "<<<Name --- detail>>>" gives "Name": the text between the markers, cut at the first
        // "---" and trimmed.
        const QString name = line.mid(3, line.indexOf(">>>") - 3).section("---", 0, 0).trimmed();
        auto it = titles.find(name);
        if (it == titles.end()) continue;
        // A report starts a blank line or two below the top when the window has just scrolled to it.
        if (i <= topLine + 2) above = it->second;
        else if (!below) below = it->second;
    }
    return above ? above : below;
}

}  // namespace kaldo
