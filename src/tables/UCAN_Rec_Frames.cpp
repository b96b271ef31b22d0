/*
 * Describes the receive-frame CAN table as constant data: five grid columns and a TCAN_Frame_Desc
 * that names its form, its XML element names, its file path and its TimeOut column. The
 * descriptor's last field points to the send-frame descriptor, and that one points back here, so
 * code holding either descriptor can reach the other.
 */
#include "tables/UCAN_Rec_Frames.h"

#include "shell/Globals.h"
#include "tables/UCAN_Send_Frame.h"

namespace {

using namespace canframe_col;
using namespace canrec_col;
using K = TColKind;

// The two frame formats offered in the Type column's combo list; the send table offers the same
// pair.
const char16_t* const Type_Choices[] = {u"2.0A (11 bits)", u"2.0B (29 bits)"};
// An empty span, for every column that has no list of choices.
constexpr std::span<const char16_t* const> No_Choices;

// Each entry holds the column index from canframe_col or canrec_col, a number, the cell kind, its
// choices, a width, a colour and the attribute name written to the file.
const TColumnDesc Columns[] = {
    {Cob_ID, 303, K::Normal, No_Choices, 0, 110, Window_Colour, u"Cob_Id", nullptr},
    {Type, 304, K::ComboList, Type_Choices, 0, 85, Window_Colour, u"Type", nullptr},
    {Dimension, 305, K::Normal, No_Choices, 0, 75, Window_Colour, u"Dimension", nullptr},
    {TimeOut, 306, K::Normal, No_Choices, 0, 85, Window_Colour, u"TimeOut", nullptr},
    {Mnemonic, 307, K::Normal, No_Choices, 0, 310, Window_Colour, u"Mnemonic", nullptr},
};

}  // namespace

// TimeOut is the column this table gives for its timing value; the send table gives Timer_Send in
// the same place and 0 where this one has 1.
const TCAN_Frame_Desc CAN_Rec_Frames_Desc = {
    u"FCAN_Rec_Frames",
    u"PROFINET_to_Receive_CAN",
    {u"Receive_Frames", u"row", Cob_ID, false, CAN_Frame_Row_Count, Columns},
    &Path_CAN_Rec_Frames,
    TimeOut,
    1,
    296,
    297,
    {298, 299, 300, 301},
    302,
    308,
    309,
    310,
    311,
    312,
    313,
    314,
    &CAN_Send_Frames_Desc,
};

// Starts null.
TFCAN_Rec_Frames* FCAN_Rec_Frames = nullptr;
