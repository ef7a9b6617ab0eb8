#pragma once
// A dialog as data: its controls by numeric id, so the Qt renderer, the batch runner's answers
// and the tests all work on the same object.
#include <optional>
#include <string>
#include <vector>

namespace kaldo {

enum class ControlKind { Label, Edit, Check, Radio, List, DropDown, Button, Group };

struct DialogControl {
    int id = 0;
    ControlKind kind = ControlKind::Label;
    std::string label;                  // CP932 caption
    std::string text;                   // edit contents (CP932)
    int checked = 0;                    // check box / radio button state
    std::vector<std::string> entries;   // list and drop-down entries (CP932)
    int selected = -1;                  // 0-based selected entry, -1 none
    int radioGroup = 0;                 // radio buttons with the same group exclude each other
    bool enabled = true;
};

class CDialogModel {
public:
    CDialogModel(std::string className, int resourceId, std::string caption);
    virtual ~CDialogModel() = default;

    const std::string& ClassName() const { return className_; }
    int ResourceId() const { return resourceId_; }
    const std::string& Caption() const { return caption_; }

    std::vector<DialogControl>& Controls() { return controls_; }
    const std::vector<DialogControl>& Controls() const { return controls_; }
    DialogControl* Find(int id);
    const DialogControl* Find(int id) const;

    // Chooses radio button id and clears the others of its group.
    void SelectRadio(int id);
    // The id of the checked radio button of a group, or 0.
    int CheckedRadio(int group) const;

    // Called when the user presses a button other than OK and Cancel.
    virtual void OnButton(int /*id*/) {}
    // Called on OK: a message (CP932) when the input is refused and the dialog stays open.
    virtual std::optional<std::string> Validate() { return std::nullopt; }

protected:
    DialogControl& Add(DialogControl control);

private:
    std::string className_;
    int resourceId_;
    std::string caption_;
    std::vector<DialogControl> controls_;
};

}  // namespace kaldo
