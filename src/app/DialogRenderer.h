#pragma once
// Shows a dialog model as a Qt dialog: widgets are built from the model's controls, the user's
// input is copied back before each button handler and before validation on OK. A model with
// pages (a property sheet) is shown as tabs, its group boxes holding label and field rows.
#include <functional>
#include <map>
#include <string>

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLayout;
class QTabWidget;

namespace kaldo {

class CDialogModel;
class IPlatform;
struct DialogControl;

class DialogRenderer : public QDialog {
    Q_OBJECT
public:
    DialogRenderer(CDialogModel& model, IPlatform& platform, QWidget* parent = nullptr);

    // The widget showing control id (for tests), or nullptr.
    QWidget* ControlWidget(int id) const;
    void PressButton(int id);
    // The tabs of a property sheet, or nullptr for a plain dialog.
    QTabWidget* Tabs() const { return tabs_; }
    // The Apply button of a sheet: copies the input to the model, checks the integer and colour
    // fields and applies them.
    void Apply();

    void accept() override;

    // Called with this dialog when F1 is pressed in it.
    std::function<void(QWidget*)> onHelp;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    void BuildSheet();
    QDialogButtonBox* AddButtonBox(QLayout* outer);
    // A sheet's control as a row of form: its label beside its widget.
    void AddSheetRow(QFormLayout* form, const DialogControl& c, std::map<int, QButtonGroup*>& radioGroups);
    // A colour field's combo with the button beside it that opens the colour chooser and writes
    // the chosen colour into the field as #RRGGBB.
    QWidget* WithColorButton(QComboBox* combo);
    // A radio button joined to the button group of its model group.
    QWidget* MakeRadio(const DialogControl& c, std::map<int, QButtonGroup*>& radioGroups);
    // Shows a refusal with the page of the field at fault in front.
    void Refuse(const std::string& message);
    void ToModel();
    void FromModel();

    CDialogModel& model_;
    IPlatform& platform_;
    std::map<int, QWidget*> widgets_;
    QTabWidget* tabs_ = nullptr;
};

}  // namespace kaldo
