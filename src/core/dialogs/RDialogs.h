#pragma once
// The column choices of the R menu. They start from fixed columns, not from the data
// designations: an R script is written for one command and forgets its choice afterwards.
#include <string>
#include <vector>

#include "dialogs/DesignationDialogs.h"
#include "dialogs/DialogModel.h"

namespace kaldo {

class CKALDODoc;

// A list of target columns built with "----->" and "<-----".
class CRColumnListDialog : public CDialogModel, public IListActivation {
public:
    static constexpr int kList = 1000, kAdd = 1001, kRemove = 1002, kTargets = 1003;
    // The chosen columns in column order.
    std::vector<int> Columns() const;
    void OnButton(int id) override;
    int ButtonForDoubleClick(int listId) const override;

protected:
    CRColumnListDialog(std::string className, std::string caption, const CKALDODoc& doc);

private:
    std::vector<std::string> entries_;
    std::vector<int> targets_;  // in the order they were added, as the list shows them
};

// One X and one Y column.
class CRXYDialog : public CDialogModel {
public:
    static constexpr int kList = 1000, kSetX = 1001, kSetY = 1002, kXText = 1003, kYText = 1004;
    int X() const { return x_; }
    int Y() const { return y_; }
    void OnButton(int id) override;

protected:
    CRXYDialog(std::string className, std::string caption, const CKALDODoc& doc);

private:
    std::vector<std::string> entries_;
    int x_ = 1, y_ = 2;
};

// One dependent (response) column and a list of explanatory (group) columns.
class CRModelDialog : public CDialogModel, public IListActivation {
public:
    static constexpr int kList = 1000, kSetDependent = 1001, kAdd = 1002, kRemove = 1003;
    static constexpr int kDependentText = 1004, kExplanatory = 1005;
    int Dependent() const { return dependent_; }
    // The explanatory columns in column order.
    std::vector<int> Explanatory() const;
    void OnButton(int id) override;
    int ButtonForDoubleClick(int listId) const override;

protected:
    CRModelDialog(std::string className, std::string caption, const CKALDODoc& doc, const std::string& dependentLabel,
                  const std::string& explanatoryLabel);

private:
    std::vector<std::string> entries_;
    int dependent_ = 1;
    std::vector<int> explanatory_;
};

// One column.
class CRSingleDialog : public CDialogModel {
public:
    static constexpr int kList = 1000, kSet = 1001, kText = 1002;
    int Column() const { return column_; }
    void OnButton(int id) override;

protected:
    CRSingleDialog(std::string className, std::string caption, const CKALDODoc& doc);

private:
    std::vector<std::string> entries_;
    int column_ = 1;
};

// One class per dialog, so that answers files and tests name the dialog they expect.
#define KALDO_R_DIALOG(Name, Layout)                                                                \
    class Name : public Layout {                                                                    \
    public:                                                                                         \
        Name(std::string caption, const CKALDODoc& doc) : Layout(#Name, std::move(caption), doc) {} \
    }

KALDO_R_DIALOG(RBasicDialog, CRColumnListDialog);
KALDO_R_DIALOG(RFactorialDialog, CRColumnListDialog);
KALDO_R_DIALOG(RRepeatedMeasuresDialog, CRColumnListDialog);
KALDO_R_DIALOG(RBartlettDialog, CRColumnListDialog);
KALDO_R_DIALOG(RKruskalWallisDialog, CRColumnListDialog);
KALDO_R_DIALOG(RFriedmanDialog, CRColumnListDialog);
KALDO_R_DIALOG(RShuseibunDialog, CRColumnListDialog);
KALDO_R_DIALOG(RParametricFDialog, CRColumnListDialog);
KALDO_R_DIALOG(RParametricRDialog, CRColumnListDialog);
KALDO_R_DIALOG(RNonparametricFDialog, CRColumnListDialog);
KALDO_R_DIALOG(RNonparametricRDialog, CRColumnListDialog);
KALDO_R_DIALOG(RScattergramDialog, CRColumnListDialog);
KALDO_R_DIALOG(RBoxplotDialog, CRColumnListDialog);

KALDO_R_DIALOG(RUnpairedtDialog, CRXYDialog);
KALDO_R_DIALOG(RPairedtDialog, CRXYDialog);
KALDO_R_DIALOG(RFDialog, CRXYDialog);
KALDO_R_DIALOG(RWilcoxonDialog, CRXYDialog);
KALDO_R_DIALOG(RMannWhitneyDialog, CRXYDialog);
KALDO_R_DIALOG(RSoukanDialog, CRXYDialog);
KALDO_R_DIALOG(RSanpuzuDialog, CRXYDialog);

KALDO_R_DIALOG(RHistogramDialog, CRSingleDialog);

#undef KALDO_R_DIALOG

// The regressions name their columns dependent and explanatory.
class CRRegressionDialog : public CRModelDialog {
protected:
    CRRegressionDialog(std::string className, std::string caption, const CKALDODoc& doc);
};

class RMultiregDialog : public CRRegressionDialog {
public:
    RMultiregDialog(std::string caption, const CKALDODoc& doc);
};
class RLogisticDialog : public CRRegressionDialog {
public:
    RLogisticDialog(std::string caption, const CKALDODoc& doc);
};
class RProbitDialog : public CRRegressionDialog {
public:
    RProbitDialog(std::string caption, const CKALDODoc& doc);
};
// The analysis of variance names them response and group columns.
class RAnovaDialog : public CRModelDialog {
public:
    RAnovaDialog(std::string caption, const CKALDODoc& doc);
};

}  // namespace kaldo
