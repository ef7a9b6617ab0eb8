#pragma once
// The dialogs of the data-setting menu: they copy a designation in when they open and hand it
// back through their accessors; the command that opened them stores it on OK.
#include <array>
#include <string>
#include <vector>

#include "dialogs/DialogModel.h"
#include "doc/KALDODoc.h"

namespace kaldo {

class IPlatform;

// A dialog whose lists act on a double click as if one of its buttons had been pressed.
class IListActivation {
public:
    virtual ~IListActivation() = default;
    // The button a double click in list listId presses, or 0.
    virtual int ButtonForDoubleClick(int listId) const = 0;
};

// "第%2d列：%s" for columns 1..100.
std::vector<std::string> ColumnEntries(const CKALDODoc& doc);
// A number for an edit: two decimals when they hold the value exactly, else as many decimals as
// it takes to read the same value back; never an exponent.
std::string FormatEditNumber(double value);

class CTwoGroupDialog : public CDialogModel {
public:
    static constexpr int kXText = 1000, kYText = 1001, kList = 1002, kSetX = 1004, kSetY = 1005;
    explicit CTwoGroupDialog(const CKALDODoc& doc);
    int X() const { return x_; }
    int Y() const { return y_; }
    void OnButton(int id) override;

private:
    std::vector<std::string> entries_;
    int x_, y_;
};

// A column list and a list of marked columns; the one-factor and principal-component dialogs.
class CMarkListDialog : public CDialogModel, public IListActivation {
public:
    static constexpr int kList = 1002, kMarked = 1003, kAdd = 1004, kRemove = 1005;
    bool IsMarked(int col) const { return marks_[static_cast<std::size_t>(col)] != 0; }
    void OnButton(int id) override;
    int ButtonForDoubleClick(int listId) const override;

protected:
    CMarkListDialog(std::string className, int resourceId, std::string caption, const CKALDODoc& doc,
                    const std::array<int, kColumns>& marks, std::string markedLabel, int limit,
                    std::string limitMessage, IPlatform* platform);

private:
    std::vector<std::string> entries_;
    std::array<int, kColumns> marks_{};
    int limit_;
    std::string limitMessage_;
    IPlatform* platform_;
};

class COneFactorDialog : public CMarkListDialog {
public:
    explicit COneFactorDialog(const CKALDODoc& doc);
};

class CShuseibunDialog : public CMarkListDialog {
public:
    CShuseibunDialog(const CKALDODoc& doc, IPlatform* platform);
};

// The data-to-result option of the document, and whether the question of what becomes of the
// stored results comes before each report (a setting of the program, not of the document).
class COptionDialog : public CDialogModel {
public:
    static constexpr int kGroup = 1002, kOutput = 1000, kNoOutput = 1001, kAskResult = 1003;
    explicit COptionDialog(const CKALDODoc& doc, bool askResult = true);
    int OutputToResult() const { return CheckedRadio(1) == kOutput ? 1 : 0; }
    bool AskResult() const { return Find(kAskResult)->checked != 0; }
};

class CTwowayLabelDialog : public CDialogModel {
public:
    static constexpr int kEdit = 1000;
    explicit CTwowayLabelDialog(const std::string& label);
    const std::string& Label() const { return Find(kEdit)->text; }
};

class CTwowayDataDialog : public CDialogModel {
public:
    static constexpr int kCombo = 1008;
    CTwowayDataDialog(const CKALDODoc& doc, int column);
    int Column() const;
};

class CMultiDialog : public CDialogModel {
public:
    static constexpr int kList = 1002, kSetY = 1004, kYList = 1010, kAddX = 1005, kRemoveX = 1009, kXList = 1003;
    static constexpr int kForward = 1006, kBackward = 1007, kNone = 1008;
    static constexpr int kFIn = 1000, kFOut = 1001, kPIn = 1036, kPOut = 1037;
    CMultiDialog(const CKALDODoc& doc, IPlatform* platform);
    void OnButton(int id) override;
    int Y() const { return y_; }
    bool IsMarked(int col) const { return marks_[static_cast<std::size_t>(col)] != 0; }
    int Method() const;
    // The edits as stored: out-of-range values become the defaults.
    double FIn() const;
    double FOut() const;
    double PIn() const;
    double POut() const;

private:
    std::vector<std::string> entries_;
    std::array<int, kColumns> marks_{};
    int y_;
    IPlatform* platform_;
};

class CHanbetuDialog : public CDialogModel {
public:
    static constexpr int kList = 1002, kGroup1 = 1004, kAdd1 = 1005, kRemove1 = 1006;
    static constexpr int kGroup2 = 1003, kAdd2 = 1007, kRemove2 = 1008;
    CHanbetuDialog(const CKALDODoc& doc, IPlatform* platform);
    void OnButton(int id) override;
    int Slot(int group, int k) const { return slots_[static_cast<std::size_t>(group)][static_cast<std::size_t>(k)]; }

private:
    void Refresh(int group);
    std::vector<std::string> entries_;
    std::array<std::array<int, kDiscriminantSlots + 1>, 3> slots_{};
    IPlatform* platform_;
};

class CRowSetting : public CDialogModel {
public:
    static constexpr int kEdit = 1000;
    static constexpr int kMin = 100, kMax = 20000;
    explicit CRowSetting(int rows);
    std::optional<std::string> Validate() override;
    int Rows() const;
};

}  // namespace kaldo
