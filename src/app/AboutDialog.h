#pragma once
#include <QDialog>

namespace kaldo {

// The version box with links to the home page and to the maker's mail address; both addresses
// are settings ("Links/HomePage", "Links/Mail").
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    static QString HomePage();
    static QString MailAddress();
    // Opens the home page, or says where to set it.
    static void OpenHomePage(QWidget* parent);
};

}  // namespace kaldo
