#include "EditLine.h"

#include <functional>

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QValidator>

#include "doc/KALDODoc.h"
#include "doc/SheetColumn.h"
#include "text/Cp932.h"
#include "view/KALDOView.h"
#include "view/ViewInput.h"

namespace kaldo {

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QString FromCp932(std::string_view text) { return QString::fromStdString(Cp932ToUtf8(text)); }

// Takes a text only when the current cell could hold it as typed; remembers why it did not.
class EntryValidator : public QValidator {
public:
    EntryValidator(CKALDOView& view, QObject* parent) : QValidator(parent), view_(view) {}
    State validate(QString& input, int&) const override {
        // Each full-width digit becomes one ASCII digit: the cursor keeps its place.
        input = QString::fromStdString(view_.NumberInput(input.toStdString()));
        const Cp932Conversion converted = Utf8ToCp932(input.toStdString());
        const std::string& bytes = converted.text;
        if (converted.report.replaced > 0) {
            why = U("シフトJISにない文字はセルに入力できません。");
            return Invalid;
        }
        // A text already in the cell stands, whatever put it there.
        const auto sel = view_.GetDocument().GetSelection();
        if (view_.GetDocument().GetCellText(sel.anchor.col, sel.anchor.row) == bytes) return Acceptable;
        const std::string refusal = view_.EntryRefusal(bytes);
        if (refusal.empty()) return Acceptable;
        why = FromCp932(refusal);
        return Invalid;
    }
    mutable QString why;

private:
    CKALDOView& view_;
};

// The line itself: Enter, Tab and Esc end the editing instead of moving the focus or running
// the menu's Esc command; leaving it for the sheet by the mouse keeps what was typed.
class Field : public QLineEdit {
public:
    std::function<void(int vkey, bool shift)> onCommit;
    std::function<void()> onCancel;
    std::function<void()> onLeave;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                onCommit(kaldo::key::kTab, key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: onCommit(kaldo::key::kReturn, false); return;
            case Qt::Key_Escape: onCancel(); return;
            default: QLineEdit::keyPressEvent(event);
        }
    }
    void focusOutEvent(QFocusEvent* event) override {
        // A menu or a message box takes the keyboard only for a while.
        if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) onLeave();
        QLineEdit::focusOutEvent(event);
    }
};

}  // namespace

EditLine::EditLine(CKALDOView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName("EditLine");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    cell_ = new QLabel;
    cell_->setMinimumWidth(fontMetrics().horizontalAdvance(U("label列  label行")) + 8);
    auto* field = new Field;
    field->setObjectName("EditLineField");
    auto* validator = new EntryValidator(view_, field);
    field->setValidator(validator);
    bytes_ = new QLabel;
    bytes_->setMinimumWidth(fontMetrics().horizontalAdvance(U("19/19 バイト")) + 8);
    bytes_->setToolTip(U("セルに入るのは19バイト（全角文字は1文字2バイト）までです。"));
    layout->addWidget(cell_);
    layout->addWidget(field, 1);
    layout->addWidget(bytes_);
    line_ = field;
    field->onCommit = [this](int vkey, bool shift) { Commit(vkey, shift); };
    field->onCancel = [this] { Cancel(); };
    field->onLeave = [this] {
        if (!line_->isModified()) return;
        PutPending();
        view_.EndEntry();
        Sync();
    };
    connect(field, &QLineEdit::inputRejected, this, [this, validator] {
        if (!validator->why.isEmpty()) emit refused(validator->why);
    });
    connect(field, &QLineEdit::textChanged, this, [this] { ShowByteCount(); });
    Sync();
}

QString EditLine::CellName() const { return cell_->text(); }
QString EditLine::ByteCount() const { return bytes_->text(); }

void EditLine::Sync() {
    const CKALDODoc& doc = view_.GetDocument();
    setVisible(doc.GetWindowMode() == WindowMode::kData);
    const auto sel = doc.GetSelection();
    const int col = sel.anchor.col, row = sel.anchor.row;
    // What the user is typing in the line stays until it goes into its cell or is given up.
    if (line_->hasFocus() && line_->isModified() && col == editCol_ && row == editRow_) return;
    editCol_ = col;
    editRow_ = row;
    cell_->setText((col == 0 ? U("label列") : QString("%1").arg(col) + U("列")) + "  " +
                   (row == 0 ? U("label行") : QString("%1").arg(row) + U("行")));
    const QString text = FromCp932(doc.GetCellText(col, row));
    if (line_->text() != text) line_->setText(text);
    line_->setModified(false);
    ShowByteCount();
}

void EditLine::ShowByteCount() {
    const std::size_t bytes = Utf8ToCp932(line_->text().toStdString()).text.size();
    bytes_->setText(QString("%1/%2 ").arg(bytes).arg(CSheetColumn::kCellBytes) + U("バイト"));
}

void EditLine::PutPending() {
    if (!line_->isModified()) return;
    view_.TypeEntry(Utf8ToCp932(line_->text().toStdString()).text);
    line_->setModified(false);
}

void EditLine::Commit(int vkey, bool shift) {
    PutPending();
    view_.OnKeyDown(vkey, shift, false);
    Sync();
    emit done();
}

void EditLine::Cancel() {
    line_->setModified(false);
    Sync();
    emit done();
}

}  // namespace kaldo
