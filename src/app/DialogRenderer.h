#pragma once
// Shows a dialog model as a Qt dialog: widgets are built from the model's controls, the user's
// input is copied back before each button handler and before validation on OK.
#include <map>

#include <QDialog>

namespace kaldo {

class CDialogModel;
class IPlatform;

class DialogRenderer : public QDialog {
    Q_OBJECT
public:
    DialogRenderer(CDialogModel& model, IPlatform& platform, QWidget* parent = nullptr);

    // The widget showing control id (for tests), or nullptr.
    QWidget* ControlWidget(int id) const;
    void PressButton(int id);

    void accept() override;

private:
    void Build();
    void ToModel();
    void FromModel();

    CDialogModel& model_;
    IPlatform& platform_;
    std::map<int, QWidget*> widgets_;
};

}  // namespace kaldo
