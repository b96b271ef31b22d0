#pragma once
// The PROFINET offsets of the DeviceNet slaves' bytes of model 1
// ("DNETM_DefOff.xml"): the slaves come from the network file, and each
// input and output byte of a slave is placed at a byte of the PROFINET
// area, or at none ("None"), with a mnemonic. Every slave's bytes are held
// in memory while the window is open and the file is written from them.

#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "grid/ExCGrid.h"
#include "tables/Row_Refusal.h"
#include "tables/Table_Frame.h"
#include "tables/Table_Window.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TXmlDocument;

// One slave of the network while the window is open.
class TSlave_DN {
public:
    std::uint8_t ID = 0;
    std::uint16_t ByteIN = 0;
    std::uint16_t ByteOUT = 0;
    // Per input byte (0 .. ByteIN - 1): the offset text ("None" or a
    // decimal PROFINET offset) and the mnemonic; likewise per output byte.
    std::vector<String> SL_ByteIN;
    std::vector<String> SL_ByteIN_M;
    std::vector<String> SL_ByteOUT;
    std::vector<String> SL_ByteOUT_M;
};
using TSlave_List = std::vector<std::unique_ptr<TSlave_DN>>;

// The output byte that uses an offset.
struct TOffsetOwner {
    int ID = -1;
    int Byte = -1;
};

// The PROFINET area without general parameters.
constexpr int Default_Area_Size = 1438;
// The largest process image of any model: the most offset choices offered.
constexpr int Max_Area_Size = 1440;
// What the converter maps: bytes 0 .. 1023 of each slave, and at most 1536
// mapped bytes in each direction over all slaves.
constexpr int Mapped_Bytes_Per_Slave = 1024;
constexpr int Most_Mapped_Bytes = 1536;

// The size of a PROFINET area from "ParGen.xml" (1438 without one), within
// 0 .. 1440. A file that cannot be read raises.
int DefOffset_Area_Size(const String& parGenPath, const String& element);

// A slave grid row: the network file's texts as they stand.
struct TSlave_Texts {
    String ID, NB_IN, NB_OUT, Mnemonic;
};

// The network file, when it exists: one slave per row the network editor
// holds (the root's children before the first empty ID, by position), its
// bytes all "None" with empty mnemonics. Gives the network's gap (a filled
// row below that ID), which the network editor refuses at OK. A missing
// attribute or a count that is not a whole number raises; the slaves read
// before stay, each with its row of texts.
TRow_Check Load_Slave_DN(const String& path, TSlave_List& slaves, std::vector<TSlave_Texts>& texts);
// What of an offsets file is not read, and the slaves therefore will not
// hold when it is written.
struct TOffsets_Unread {
    int Beyond = 0;    // the nodes beyond the slaves, the rows beyond a slave's byte counts
    String Element;    // the words that name the first element of a node besides its first "ByteIN" and "ByteOUT"
};
// The offsets file, when it exists: the root's child i belongs to slave i;
// rows beyond a slave's byte counts are ignored and bytes without a row
// keep "None". A missing "ByteIN", "ByteOUT" or attribute raises.
TOffsets_Unread Load_Offset_Slave_DN(const String& path, TSlave_List& slaves);
// The duplicate check of the output bytes: no offset used twice; the first
// clash names both bytes.
TRow_Check Duplicate_Offset_Refusal(const TSlave_List& slaves, std::map<int, TOffsetOwner>& Check_Byte_Offset);
// The same, shown in an error box; false on a clash.
bool Check_Data(const TSlave_List& slaves, std::map<int, TOffsetOwner>& Check_Byte_Offset);
// Every offset is one of the byte grid's choices: "None" (or a text that is no
// number) or 0 .. the area's size - 1 of its direction. The window offers
// nothing else; a hand-edited file may hold more.
TRow_Check Offset_Choice_Refusal(const TSlave_List& slaves, int maxIn, int maxOut);
// The offsets the converter cannot map, in the order the builder maps them
// (each slave's input bytes, then its output bytes): an offset to a byte
// past Mapped_Bytes_Per_Slave, or one more than Most_Mapped_Bytes in its
// direction. "None" (or a text that is no number) maps nothing.
TRow_Check Mapped_Bytes_Refusal(const TSlave_List& slaves);
// OK's check of the offsets, as the builder runs it too: what the converter
// maps, then each offset within its area (the sizes of the general
// parameters), then no offset twice.
TRow_Check DefOffset_Refusal(const TSlave_List& slaves, int maxIn, int maxOut,
                             std::map<int, TOffsetOwner>& Check_Byte_Offset);
// The file's document from the slaves: every slave with exactly its bytes.
void Build_Offset_Document(TXmlDocument& doc, const TSlave_List& slaves);

// The offset editor window: the slave grid above a splitter, the byte
// grids of the selected slave on two tab sheets below it.
class TFDefOffset : public TTable_Editor_Form {
public:
    explicit TFDefOffset(TComponent* AOwner);
    ~TFDefOffset() override;

    TPanel* Panel1;
    TLabel* Label1;
    TExColumnGrid* ACG_DN_Slaves;
    TSplitter* Splitter1;
    TPanel* Panel3;
    TLabel* Label2;
    TLabel* Label3;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TExColumnGrid* ACG_ByteIN;
    TExColumnGrid* ACG_ByteOUT;

    TSlave_List List_Slaves_DN;
    int Slave_Before_Select = -1;
    int MAX_BYTE_IN = Default_Area_Size;
    int MAX_BYTE_OUT = Default_Area_Size;
    std::map<int, TOffsetOwner> Check_Byte_Offset;

    void FormCreate(TObject* Sender);
    void Set_Lang();
    void FormShow(TObject* Sender);
    void Load_Slave_DN();
    void Load_Offset_Slave_DN();
    void Select_First();
    void ACG_DN_SlavesClick(TObject* Sender);
    void Update_Slave_DN();
    bool Save_Data_ByteIN_ByteOUT();
    void Reset_Array_Check();
    bool Check_Data();
    // Brings the refused byte into view: its slave, its list's sheet, its offset cell with the keyboard.
    void Select_Refused(const TRow_Refusal& refusal);
    bool Save_Offset_Slave_DN();
    void bitbtn1Click(TObject* Sender);

private:
    TShow_Guard show_;
    TRow_Check network_gap_;  // what the show refuses of the network file, once the offsets are read
};
extern TFDefOffset* FDefOffset;
