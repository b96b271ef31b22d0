/*
 * Describes the send-frame CAN table as constant data: six grid columns and a TCAN_Frame_Desc with
 * its form name, XML element names, file path and Timer_Send column. Two columns are combo lists,
 * the frame format and the send mode. The descriptor's last field points to the receive-frame
 * descriptor, which points back here.
 */
#include "tables/UCAN_Send_Frame.h"

#include "shell/Globals.h"
#include "tables/UCAN_Rec_Frames.h"

namespace {

using namespace canframe_col;
using namespace cansend_col;
using K = TColKind;

// The same two frame formats as the receive table's Type column.
const char16_t* const Type_Choices[] = {u"2.0A (11 bits)", u"2.0B (29 bits)"};
// The choices of the Send_Type column: a frame sent on a data change or on a timer.
const char16_t* const Send_Type_Choices[] = {u"On Data Change", u"On Timer"};
constexpr std::span<const char16_t* const> No_Choices;

// The send table has one column more than the receive table, Send_Type, and its Mnemonic column is
// narrower.
const TColumnDesc Columns[] = {
    {Cob_ID, 322, K::Normal, No_Choices, 0, 110, Window_Colour, u"Cob_Id", nullptr},
    {Type, 323, K::ComboList, Type_Choices, 0, 85, Window_Colour, u"Type", nullptr},
    {Dimension, 324, K::Normal, No_Choices, 0, 71, Window_Colour, u"Dimension", nullptr},
    {Send_Type, 325, K::ComboList, Send_Type_Choices, 0, 106, Window_Colour, u"Send_Type", nullptr},
    {Timer_Send, 326, K::Normal, No_Choices, 0, 85, Window_Colour, u"Timer_Send", nullptr},
    {Mnemonic, 327, K::Normal, No_Choices, 0, 210, Window_Colour, u"Mnemonic", nullptr},
};

}  // namespace

// The descriptor keeps the receive table's field order: Timer_Send stands where the receive table
// has TimeOut, and 0 stands where it has 1.
const TCAN_Frame_Desc CAN_Send_Frames_Desc = {
    u"FCAN_Send_Frame",
    u"PROFINET_to_Send_CAN",
    {u"Send_Frames", u"row", Cob_ID, false, CAN_Frame_Row_Count, Columns},
    &Path_CAN_Send_Frames,
    Timer_Send,
    0,
    315,
    316,
    {317, 318, 319, 320},
    321,
    328,
    329,
    330,
    331,
    332,
    333,
    334,
    &CAN_Rec_Frames_Desc,
};

// Starts null.
TFCAN_Send_Frame* FCAN_Send_Frame = nullptr;
