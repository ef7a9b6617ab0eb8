/*
 * A hidden bar that searches the view's result text. Find converts the field's text to CP932 and
 * asks the view's FindInResult for the next or previous place. On a hit it emits found; otherwise
 * it shows a note. The two buttons call Find, and an event filter on the field handles Enter and
 * Esc. The close button and Esc both hide the bar and emit closed.
 */
#include "FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "text/Cp932.h"
#include "view/KALDOView.h"

namespace kaldo {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

FindBar::FindBar(CKALDOView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName("FindBar");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    field_ = new QLineEdit;
    field_->setObjectName("FindField");
    auto* next = new QPushButton(U("次を検索(&N)"));
    auto* previous = new QPushButton(U("前を検索(&P)"));
    auto* close = new QToolButton;
    close->setText(U("×"));
    close->setToolTip(U("閉じる (Esc)"));
    note_ = new QLabel;
    // Enter in the field is handled by the event filter, not by a default push button.
    for (QPushButton* button : {next, previous}) button->setAutoDefault(false);
    layout->addWidget(new QLabel(U("検索：")));
    layout->addWidget(field_, 1);
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(note_);
    layout->addWidget(close);
    connect(next, &QPushButton::clicked, this, [this] { Find(true); });
    connect(previous, &QPushButton::clicked, this, [this] { Find(false); });
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
    // Typing clears an old "not found" note so it does not stand against the new text.
    connect(field_, &QLineEdit::textEdited, this, [this] { note_->clear(); });
    field_->installEventFilter(this);
    // Starts hidden; Open shows it.
    hide();
}

QString FindBar::Note() const { return note_->text(); }

void FindBar::Open() {
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets new typing replace it.
    field_->selectAll();
}

bool FindBar::Find(bool forward) {
    const Cp932Conversion needle = Utf8ToCp932(field_->text().toStdString());
    // A character the reports cannot hold is nowhere in them.
    const bool hit = needle.report.replaced == 0 && view_.FindInResult(needle.text, forward);
    // An empty field gives no note even though nothing is found.
    note_->setText(hit || field_->text().isEmpty() ? QString() : U("見つかりません。"));
    if (hit) emit found();
    return hit;
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_) return false;
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!override && event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter && key->key() != Qt::Key_Escape) return false;
    // The window's Esc command returns to the sheet; here Esc only closes the bar.
    event->accept();
    // Accepting the ShortcutOverride keeps window shortcuts from taking Enter or Esc. The key then
    // arrives again as a KeyPress, and that pass does the work.
    if (override) return true;
    if (enter) {
        // Shift+Enter searches backwards.
        Find(!(key->modifiers() & Qt::ShiftModifier));
    } else {
        hide();
        emit closed();
    }
    return true;
}

}  // namespace kaldo
