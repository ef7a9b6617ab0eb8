/*
 * Turns a CDialogModel into a Qt dialog and keeps the two in step. The constructor lays out the
 * model's controls either as one page, with an optional left column for a leading list (Build), or
 * as tabs of form rows when the model names pages (BuildSheet). Each control's widget is recorded
 * by id in widgets_, and FromModel then copies the model's values into the widgets. A button press
 * and Apply copy the widgets back with ToModel, let the model act and refresh the widgets; OK
 * copies back and validates. Text is held as CP932 in the model and as QString in the widgets.
 */
#include "DialogRenderer.h"

#include <algorithm>
#include <utility>

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "QtCanvas.h"
#include "dialogs/DesignationDialogs.h"
#include "dialogs/DialogModel.h"
#include "platform/Platform.h"
#include "text/Cp932.h"

namespace kaldo {

namespace {
// The model's CP932 strings are converted for display through QtCanvas, the same conversion the
// canvas uses.
QString Q(const std::string& cp932) { return QtCanvas::ToQString(cp932); }

// An editable drop-down: the text is the user's, the entries only offer values.
QComboBox* MakeCombo() {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    // NoInsert keeps typed text out of the entry list; the minimum contents length of 10
    // characters keeps the width from following the longest entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
    return combo;
}

// An edit box; a shown value (a data range) can be selected and copied but not changed, and has
// the dialog's background so that it does not look like a box waiting for input.
QLineEdit* MakeEdit(bool enabled) {
    auto* edit = new QLineEdit;
    // A shown value is made read-only rather than disabled, so that its text can still be
    // selected.
    edit->setReadOnly(!enabled);
    if (!enabled) {
        QPalette palette = edit->palette();
        // The edit's base colour is replaced by the window colour of the same palette.
        palette.setBrush(QPalette::Base, palette.window());
        edit->setPalette(palette);
    }
    return edit;
}

// A list shows its entries, at least five lines and at most ten before it scrolls, so what is set
// can be seen; a list of one entry is one line tall.
void SizeList(QListWidget* list, bool oneEntry) {
    // A row is the first entry's height, but never less than one text line plus 2 pixels, so an
    // empty list still gets a sensible height. Three entries are sized as 5 rows and fourteen as
    // 10.
    const int row = std::max(list->count() > 0 ? list->sizeHintForRow(0) : 0, list->fontMetrics().lineSpacing() + 2);
    const int rows = oneEntry ? 1 : std::clamp(list->count(), 5, 10);
    const int height = rows * row + 2 * list->frameWidth() + (oneEntry ? 0 : 4);
    // A one-entry list is held at its height; any other list may grow past its minimum.
    if (oneEntry) list->setFixedHeight(height);
    else list->setMinimumHeight(height);
}
}  // namespace

DialogRenderer::DialogRenderer(CDialogModel& model, IPlatform& platform, QWidget* parent)
    : QDialog(parent), model_(model), platform_(platform) {
    setWindowTitle(Q(model.Caption()));
    // The model's class name becomes the dialog's object name.
    setObjectName(QString::fromStdString(model.ClassName()));
    // A model without pages gets the single-page layout.
    if (model.Pages().empty()) Build();
    else BuildSheet();
    // Values are filled in only after building, because FromModel finds each widget through
    // widgets_.
    FromModel();
}

// F1 reaches the dialog from whichever of its fields has the focus, as none of them uses it.
void DialogRenderer::keyPressEvent(QKeyEvent* event) {
    // Only an unmodified F1 with a handler set is taken; every other key, Escape and Enter
    // included, gets the dialog's usual handling.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && onHelp) {
        onHelp(this);
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget* DialogRenderer::ControlWidget(int id) const {
    // An id not in the map yields nullptr; Build and AddSheetRow never store labels, edits and the
    // like that have id 0.
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

void DialogRenderer::Build() {
    auto& controls = model_.Controls();
    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    // A column list followed by buttons that act on it stands on the left, as the lists of the
    // designation dialogs do.
    bool listOnLeft = controls.size() > 1 && controls[0].kind == ControlKind::List;
    auto* right = new QVBoxLayout;
    QVBoxLayout* current = right;
    if (listOnLeft) {
        auto* left = new QVBoxLayout;
        columns->addLayout(left);
        current = left;
    }
    columns->addLayout(right);

    // Models that implement IListActivation can tie a list's double click to one of their buttons;
    // other models get null here and no tie.
    auto* activation = dynamic_cast<IListActivation*>(&model_);
    std::map<int, QButtonGroup*> radioGroups;
    QHBoxLayout* buttonRow = nullptr;
    QVBoxLayout* groupBoxLayout = nullptr;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DialogControl& c = controls[i];
        // Consecutive buttons share one row, and any other kind ends it. Radios after a group go
        // into the group's box until a control of another kind: Group, Radio, Radio, Check puts
        // both radios in the box and the check back in the column.
        if (c.kind != ControlKind::Button) buttonRow = nullptr;
        if (c.kind != ControlKind::Radio) groupBoxLayout = nullptr;
        QVBoxLayout* target = groupBoxLayout ? groupBoxLayout : current;
        QWidget* widget = nullptr;
        switch (c.kind) {
            case ControlKind::Label: {
                // A label keeps its words whole: Japanese text would otherwise break between any
                // two characters. Longer texts bring their own line ends.
                widget = new QLabel(Q(c.label));
                break;
            }
            case ControlKind::Edit: {
                if (!c.label.empty()) target->addWidget(new QLabel(Q(c.label)));
                widget = MakeEdit(c.enabled);
                break;
            }
            case ControlKind::Check: widget = new QCheckBox(Q(c.label)); break;
            case ControlKind::Radio: widget = MakeRadio(c, radioGroups); break;
            case ControlKind::Group: {
                auto* box = new QGroupBox(Q(c.label));
                groupBoxLayout = new QVBoxLayout(box);
                target->addWidget(box);
                // A group box is stored and placed here, then skips the shared tail below, which
                // would add it a second time.
                widgets_[c.id] = box;
                continue;
            }
            case ControlKind::List: {
                if (!c.label.empty()) target->addWidget(new QLabel(Q(c.label)));
                auto* list = new QListWidget;
                list->setMinimumWidth(220);
                SizeList(list, c.oneEntry);
                // A result of 0 means no button is tied to this list.
                const int button = activation ? activation->ButtonForDoubleClick(c.id) : 0;
                if (button)
                    connect(list, &QListWidget::itemDoubleClicked, this, [this, button] { PressButton(button); });
                widget = list;
                break;
            }
            case ControlKind::DropDown: {
                if (!c.label.empty()) target->addWidget(new QLabel(Q(c.label)));
                auto* combo = new QComboBox;
                combo->setMaxVisibleItems(20);
                widget = combo;
                break;
            }
            case ControlKind::Combo: {
                if (!c.label.empty()) target->addWidget(new QLabel(Q(c.label)));
                widget = MakeCombo();
                break;
            }
            case ControlKind::Button: {
                auto* button = new QPushButton(Q(c.label));
                const int id = c.id;
                connect(button, &QPushButton::clicked, this, [this, id] { PressButton(id); });
                if (!buttonRow) {
                    buttonRow = new QHBoxLayout;
                    target->addLayout(buttonRow);
                }
                buttonRow->addWidget(button);
                // The button is already in its row; continue skips the shared tail, which would
                // add it again to the column.
                widgets_[c.id] = button;
                button->setEnabled(c.enabled);
                continue;
            }
        }
        // Edits are always enabled; a disabled edit is read-only instead (MakeEdit), so its value
        // stays selectable.
        widget->setEnabled(c.enabled || c.kind == ControlKind::Edit);
        target->addWidget(widget);
        // Controls with id 0 are laid out but not tracked, so FromModel and ToModel pass over
        // them.
        if (c.id != 0) widgets_[c.id] = widget;
        if (i == 0 && listOnLeft) current = right;
    }
    // The stretch keeps the right column's controls together at the top when the left list is
    // taller.
    right->addStretch();
    AddButtonBox(outer);
}

QDialogButtonBox* DialogRenderer::AddButtonBox(QLayout* outer) {
    auto* box = new QDialogButtonBox;
    // accepted and rejected reach the overridden accept and reject; the Apply button exists only
    // when the model asks for it.
    box->addButton("OK", QDialogButtonBox::AcceptRole);
    box->addButton(QString::fromUtf8("キャンセル"), QDialogButtonBox::RejectRole);
    if (model_.HasApplyButton()) {
        QPushButton* apply = box->addButton(QString::fromUtf8("適用"), QDialogButtonBox::ApplyRole);
        apply->setObjectName("apply");
        connect(apply, &QPushButton::clicked, this, &DialogRenderer::Apply);
    }
    connect(box, &QDialogButtonBox::accepted, this, &DialogRenderer::accept);
    connect(box, &QDialogButtonBox::rejected, this, &DialogRenderer::reject);
    outer->addWidget(box);
    return box;
}

void DialogRenderer::BuildSheet() {
    auto* outer = new QVBoxLayout(this);
    tabs_ = new QTabWidget;
    outer->addWidget(tabs_);
    // BuildSheet runs only when Pages() is not empty, so pageCount is at least 1 and the clamps
    // below have a valid range.
    const int pageCount = static_cast<int>(model_.Pages().size());
    std::vector<QFormLayout*> pageForms;
    for (const std::string& title : model_.Pages()) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        // DontWrapRows keeps each label beside its field instead of above it.
        form->setRowWrapPolicy(QFormLayout::DontWrapRows);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        column->addLayout(form);
        column->addStretch();
        tabs_->addTab(page, Q(title));
        pageForms.push_back(form);
    }
    // Group boxes first, so a control finds its box wherever the box stands in the list.
    std::map<int, QFormLayout*> groupForms;
    // First pass: every group gets its box and form, so a control can be filed under a group
    // listed after it.
    for (const DialogControl& c : model_.Controls()) {
        if (c.kind != ControlKind::Group) continue;
        auto* box = new QGroupBox(Q(c.label));
        auto* form = new QFormLayout(box);
        form->setRowWrapPolicy(QFormLayout::DontWrapRows);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        groupForms[c.id] = form;
        widgets_[c.id] = box;
    }
    std::map<int, QButtonGroup*> radioGroups;
    for (const DialogControl& c : model_.Controls()) {
        // A page number out of range is clamped to the first or last tab: page 7 with three pages
        // lands on tab 2.
        QFormLayout* pageForm = pageForms[static_cast<std::size_t>(std::clamp(c.page, 0, pageCount - 1))];
        if (c.kind == ControlKind::Group) {
            // The group box itself takes a row of its page at its own place in the control order.
            pageForm->addRow(widgets_[c.id]);
            continue;
        }
        // An inGroup of 0, or a group id with no box, puts the control straight on its page.
        auto group = c.inGroup ? groupForms.find(c.inGroup) : groupForms.end();
        AddSheetRow(group != groupForms.end() ? group->second : pageForm, c, radioGroups);
    }
    tabs_->setCurrentIndex(std::clamp(model_.ActivePage(), 0, pageCount - 1));
    // Every tab in sight: a sheet is as wide as its row of tabs.
    tabs_->setMinimumWidth(tabs_->tabBar()->sizeHint().width() + 24);
    // The model learns each tab switch, so that its active page follows what the user sees.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) { model_.SetActivePage(page); });
    AddButtonBox(outer);
}

QWidget* DialogRenderer::MakeRadio(const DialogControl& c, std::map<int, QButtonGroup*>& radioGroups) {
    auto* radio = new QRadioButton(Q(c.label));
    // Radios with the same radioGroup number share one QButtonGroup and exclude each other; a
    // group is made on first use and belongs to the dialog.
    auto*& group = radioGroups[c.radioGroup];
    if (!group) group = new QButtonGroup(this);
    group->addButton(radio);
    return radio;
}

void DialogRenderer::AddSheetRow(QFormLayout* form, const DialogControl& c, std::map<int, QButtonGroup*>& radioGroups) {
    QWidget* widget = nullptr;
    // Edits, lists and drop-downs take their label in the form's left column; labels, checks,
    // radios and buttons show their own text across the whole row.
    bool labelBeside = false;
    switch (c.kind) {
        case ControlKind::Label: widget = new QLabel(Q(c.label)); break;
        case ControlKind::Edit: {
            widget = MakeEdit(c.enabled);
            labelBeside = true;
            break;
        }
        case ControlKind::Check: widget = new QCheckBox(Q(c.label)); break;
        case ControlKind::Radio: widget = MakeRadio(c, radioGroups); break;
        case ControlKind::List: {
            auto* list = new QListWidget;
            list->setMinimumWidth(160);
            SizeList(list, c.oneEntry);
            widget = list;
            labelBeside = true;
            break;
        }
        case ControlKind::DropDown: {
            auto* combo = new QComboBox;
            combo->setMaxVisibleItems(20);
            widget = combo;
            labelBeside = true;
            break;
        }
        case ControlKind::Combo:
            widget = MakeCombo();
            labelBeside = true;
            break;
        case ControlKind::Button: {
            auto* button = new QPushButton(Q(c.label));
            const int id = c.id;
            connect(button, &QPushButton::clicked, this, [this, id] { PressButton(id); });
            widget = button;
            break;
        }
        // A group has no row of its own; returning here also avoids the calls below on a null
        // widget.
        case ControlKind::Group: return;  // built by BuildSheet
    }
    widget->setEnabled(c.enabled || c.kind == ControlKind::Edit);
    QWidget* field =
        c.color && c.kind == ControlKind::Combo ? WithColorButton(static_cast<QComboBox*>(widget)) : widget;
    if (labelBeside && !c.label.empty()) {
        auto* label = new QLabel(Q(c.label));
        // The buddy lets the label's shortcut move focus to its field.
        label->setBuddy(widget);
        form->addRow(label, field);
    } else {
        form->addRow(field);
    }
    if (c.id != 0) widgets_[c.id] = widget;
}

QWidget* DialogRenderer::WithColorButton(QComboBox* combo) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(combo, 1);
    auto* button = new QPushButton(QString::fromUtf8("…"));
    button->setObjectName("colorChooser");
    button->setToolTip(QString::fromUtf8("色を選ぶ"));
    // The chooser button is as wide as three M characters in its own font.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance("MMM"));
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, combo] {
        // A name of the list is not a colour Qt knows; the chooser then starts from white.
        const QColor current = QColor::fromString(combo->currentText());
        const QColor chosen = QColorDialog::getColor(current.isValid() ? current : QColor(Qt::white), this);
        // Cancelling the chooser gives an invalid colour and leaves the text as it was; a choice
        // is written as upper-case #RRGGBB, for example #1F4E8C.
        if (chosen.isValid()) combo->setEditText(chosen.name(QColor::HexRgb).toUpper());
    });
    return row;
}

void DialogRenderer::FromModel() {
    for (const DialogControl& c : model_.Controls()) {
        QWidget* w = ControlWidget(c.id);
        // Id 0 is skipped even though a group or button with id 0 is still stored under that key.
        if (!w || c.id == 0) continue;
        // Signals are blocked while values are set, so filling a widget does not fire its change
        // handlers.
        const QSignalBlocker block(w);
        switch (c.kind) {
            case ControlKind::Edit: static_cast<QLineEdit*>(w)->setText(Q(c.text)); break;
            case ControlKind::Check: static_cast<QCheckBox*>(w)->setChecked(c.checked != 0); break;
            case ControlKind::Radio: static_cast<QRadioButton*>(w)->setChecked(c.checked != 0); break;
            case ControlKind::List: {
                auto* list = static_cast<QListWidget*>(w);
                list->clear();
                for (const auto& e : c.entries) list->addItem(Q(e));
                // A selected index of -1 leaves no row current.
                list->setCurrentRow(c.selected);
                SizeList(list, c.oneEntry);
                break;
            }
            case ControlKind::DropDown: {
                auto* combo = static_cast<QComboBox*>(w);
                combo->clear();
                for (const auto& e : c.entries) combo->addItem(Q(e));
                combo->setCurrentIndex(c.selected);
                break;
            }
            case ControlKind::Combo: {
                auto* combo = static_cast<QComboBox*>(w);
                combo->clear();
                std::vector<std::string> shown = c.entries;
                // The program's text order: CP932 puts the common kanji in reading order.
                if (c.sorted) std::sort(shown.begin(), shown.end());
                for (const auto& e : shown) combo->addItem(Q(e));
                const QString text = Q(c.text);
                // When the text is not an entry, findText gives -1 and no entry is chosen;
                // setEditText then still shows the typed text.
                combo->setCurrentIndex(combo->findText(text));
                combo->setEditText(text);
                break;
            }
            default: break;
        }
    }
}

void DialogRenderer::ToModel() {
    std::size_t replaced = 0;
    // Characters CP932 cannot hold are replaced in the converted text; the counter adds them up
    // over every field.
    auto convert = [&replaced](const QString& text) {
        Cp932Conversion converted = Utf8ToCp932(text.toStdString());
        replaced += converted.report.replaced;
        return std::move(converted.text);
    };
    for (DialogControl& c : model_.Controls()) {
        QWidget* w = ControlWidget(c.id);
        if (!w || c.id == 0) continue;
        switch (c.kind) {
            case ControlKind::Edit: c.text = convert(static_cast<QLineEdit*>(w)->text()); break;
            case ControlKind::Check: c.checked = static_cast<QCheckBox*>(w)->isChecked(); break;
            case ControlKind::Radio: c.checked = static_cast<QRadioButton*>(w)->isChecked(); break;
            case ControlKind::List: c.selected = static_cast<QListWidget*>(w)->currentRow(); break;
            case ControlKind::DropDown: c.selected = static_cast<QComboBox*>(w)->currentIndex(); break;
            case ControlKind::Combo: {
                c.text = convert(static_cast<QComboBox*>(w)->currentText());
                // The index is looked up in the model's own, unsorted entries: entries {"red",
                // "blue"} with text "blue" give 1, and a typed value gives -1.
                const auto entry = std::find(c.entries.begin(), c.entries.end(), c.text);
                c.selected = entry == c.entries.end() ? -1 : static_cast<int>(entry - c.entries.begin());
                break;
            }
            default: break;
        }
    }
    if (replaced > 0) {
        // The fields show the '?' the model now holds, so the user is told once, not at every press.
        FromModel();
        platform_.MessageBox(ReplacedCharactersMessage(replaced), MsgButtons::Ok);
    }
}

void DialogRenderer::PressButton(int id) {
    // The model acts on the values on screen, and its changes are shown right afterwards.
    ToModel();
    model_.OnButton(id);
    FromModel();
}

void DialogRenderer::Refuse(const std::string& message) {
    // On a tabbed sheet, the tab the model names as active is brought into view before the message
    // appears.
    if (tabs_) tabs_->setCurrentIndex(model_.ActivePage());
    platform_.MessageBox(message, MsgButtons::Ok);
}

void DialogRenderer::Apply() {
    ToModel();
    // A refusal keeps OnApply from running and leaves the fields as the user typed them.
    if (auto refusal = model_.CheckFields()) {
        Refuse(*refusal);
        return;
    }
    model_.OnApply();
    FromModel();
}

void DialogRenderer::accept() {
    ToModel();
    // A refusal keeps the dialog open; on success QDialog::accept closes it without refreshing the
    // widgets.
    if (auto refusal = model_.Validate()) {
        Refuse(*refusal);
        return;
    }
    QDialog::accept();
}

}  // namespace kaldo
