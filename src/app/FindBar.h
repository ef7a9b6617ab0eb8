#pragma once
// The bar under the result window that finds text in the reports: Enter or 次を検索 finds the
// next place, Shift+Enter or 前を検索 the one before, Esc closes the bar.
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kaldo {

class CKALDOView;

class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(CKALDOView& view, QWidget* parent = nullptr);

    // Shows the bar with its text selected, ready for typing.
    void Open();
    // Finds the text of the bar; false when the reports do not hold it.
    bool Find(bool forward);
    QLineEdit* Field() const { return field_; }
    QString Note() const;

signals:
    void closed();
    void found();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CKALDOView& view_;
    QLineEdit* field_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace kaldo
