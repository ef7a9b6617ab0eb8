#include <string>

#include <gtest/gtest.h>

#include "../AssembledView.h"
#include "ScriptedPlatform.h"
#include "doc/KALDODoc.h"
#include "text/Cp932.h"
#include "view/CommandIds.h"
#include "view/KALDOView.h"

namespace kaldo {
namespace {

class EditCommands : public ::testing::Test {
protected:
    ScriptedPlatform platform;
    CKALDODoc doc;
    AssembledView view{doc, platform};
};

TEST_F(EditCommands, CopyLeavesOutTrailingEmptyCellsOfLaterRows) {
    doc.SetCellText(1, 1, "1");
    doc.SetCellText(3, 1, "3");
    doc.SetSelection(1, 1, 3, 3);
    view.OnCommand(cmd::kCopy);
    EXPECT_EQ(platform.GetClipboardText(), "1\t\t3\r\n\r\n\r\n");
    view.OnCommand(cmd::kCut);
    EXPECT_FALSE(doc.HasData(3, 1));
}

TEST_F(EditCommands, PasteChecksRoomThenPlacesFields) {
    const int last = doc.GetRowCount() - 1;
    platform.SetClipboardText("1\t2\n3\t4\n5");
    doc.SetSelection(last - 1, 1, last - 1, 1);
    view.OnCommand(cmd::kPaste);
    EXPECT_EQ(platform.Messages().back().text, KTEXT("貼り付けるデータが大きすぎてシートに入りません。"));
    doc.SetSelection(last - 2, 1, last - 2, 1);
    view.OnCommand(cmd::kPaste);
    EXPECT_EQ(doc.GetCellText(2, last - 1), "4");
    EXPECT_EQ(doc.GetCellText(1, last), "5");
    EXPECT_EQ(doc.GetSelection(), (std::array<int, 4>{last - 2, 1, last, 2}));

    platform.SetClipboardText("x\t" + std::string(25, '7') + "\r\n");
    doc.SetSelection(0, 0, 0, 0);
    view.OnCommand(cmd::kPaste);
    EXPECT_EQ(doc.GetCellText(1, 0), std::string(19, '7'));
}

TEST_F(EditCommands, FillDownCopiesTheAnchorRow) {
    doc.SetCellText(1, 3, "8");
    doc.SetCellText(2, 3, "9");
    doc.SetSelection(3, 1, 6, 2);
    view.OnCommand(cmd::kFillDown);
    for (int r = 4; r <= 6; ++r) {
        EXPECT_EQ(doc.GetCellText(1, r), "8");
        EXPECT_EQ(doc.GetCellText(2, r), "9");
    }
    platform.Push({ScriptedAnswer::Kind::Cancel});
    view.OnCommand(cmd::kDelete);
    EXPECT_EQ(doc.GetCellText(1, 4), "8");
    view.OnCommand(cmd::kDelete);  // no answer left: OK
    EXPECT_FALSE(doc.HasData(1, 4));
}

}  // namespace
}  // namespace kaldo
