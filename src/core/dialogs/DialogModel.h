#pragma once
// A dialog as data: its controls by numeric id, so the Qt renderer, the batch runner's answers
// and the tests all work on the same object.
#include <optional>
#include <string>
#include <vector>

namespace kaldo {

// Combo is an editable drop-down: its text is what the user typed or picked from the entries.
enum class ControlKind { Label, Edit, Check, Radio, List, DropDown, Button, Group, Combo };

struct DialogControl {
    int id = 0;
    ControlKind kind = ControlKind::Label;
    std::string label;                 // CP932 caption
    std::string text;                  // edit contents (CP932)
    int checked = 0;                   // check box / radio button state
    std::vector<std::string> entries;  // list and drop-down entries (CP932)
    int selected = -1;                 // 0-based selected entry, -1 none
    int radioGroup = 0;                // radio buttons with the same group exclude each other
    bool enabled = true;
    int page = 0;           // the tab a control of a property sheet stands on
    int inGroup = 0;        // id of the Group box a control of a sheet stands in, or 0
    bool sorted = false;    // a combo shows its entries sorted
    bool oneEntry = false;  // a list that never holds more than one entry is one line tall
    // An edit holding an integer: on OK its text must be an integer in [minValue, maxValue].
    bool integer = false;
    int minValue = 0, maxValue = 0;
    // A colour field: on OK its text must be one of its entries or #RRGGBB; the desktop puts a
    // colour chooser beside it.
    bool color = false;
};

// "#RRGGBB" with hex digits of either case, nothing around it.
bool IsHexColorText(const std::string& text);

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
    virtual std::optional<std::string> Validate() { return CheckFields(); }

    // Property sheets: the tab titles in order (CP932); empty for a plain dialog.
    const std::vector<std::string>& Pages() const { return pages_; }
    // The tab shown; a refused integer field turns to its page.
    int ActivePage() const { return activePage_; }
    void SetActivePage(int page) { activePage_ = page; }
    // A sheet with an Apply button calls OnApply when it is pressed (after CheckFields).
    bool HasApplyButton() const { return applyButton_; }
    virtual void OnApply() {}

    // The range message of the first integer field whose text is not an integer in its range;
    // the active page becomes that field's page.
    std::optional<std::string> CheckIntegerFields();
    // The message of the first colour field whose text is neither an entry nor #RRGGBB; the
    // active page becomes that field's page.
    std::optional<std::string> CheckColorFields();
    // The integer fields, then the colour fields: what OK and Apply check before anything else.
    std::optional<std::string> CheckFields();

protected:
    DialogControl& Add(DialogControl control);
    // Starts a tab: the controls added after it stand on it. Returns its index.
    int AddPage(std::string title);
    void SetApplyButton(bool on) { applyButton_ = on; }

private:
    std::string className_;
    int resourceId_;
    std::string caption_;
    std::vector<DialogControl> controls_;
    std::vector<std::string> pages_;
    int activePage_ = 0;
    bool applyButton_ = false;
};

}  // namespace kaldo
