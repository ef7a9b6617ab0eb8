#pragma once
// The line above the sheet that shows the whole text of the current cell and edits it: Enter
// and Tab put the text into the cell as typing does and move on, Esc gives the cell's text back.
// The line takes no more than a cell holds and says in the status bar why it refused a key.
#include <QLineEdit>
#include <QWidget>

class QLabel;

namespace kaldo {

class CKALDOView;

class EditLine : public QWidget {
    Q_OBJECT
public:
    EditLine(CKALDOView& view, QWidget* parent = nullptr);

    // Shows the current cell, unless the user is editing the line.
    void Sync();
    // Puts what the user has typed in the line into the cell, as an entry still open, so a
    // command run in the middle of it works on it as it would on text typed into the cell.
    void PutPending();
    QLineEdit* Line() const { return line_; }
    QString CellName() const;
    QString ByteCount() const;

signals:
    // Why the line refused what was typed or pasted.
    void refused(const QString& why);
    // The line left the keyboard to the sheet (after Enter, Tab or Esc).
    void done();

private:
    void Commit(int vkey, bool shift);
    void Cancel();
    void ShowByteCount();

    CKALDOView& view_;
    QLabel* cell_ = nullptr;
    QLineEdit* line_ = nullptr;
    QLabel* bytes_ = nullptr;
    int editCol_ = -1, editRow_ = -1;
};

}  // namespace kaldo
