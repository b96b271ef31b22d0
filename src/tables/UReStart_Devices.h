#pragma once
// Which CANopen nodes (IDs 1 to 127) the converter may restart
// ("ReStart_CANopen.xml"): one fixed row per node ID, every row written, no
// checks.

#include "tables/Table_Frame.h"
#include "tables/Table_Window.h"

#include <memory>

class TXmlDocument;

constexpr int ReStart_Node_Count = 127;
// The rows the converter holds: the bits of its 16-byte restart map (the
// image builder's limit), one more than the nodes the grid shows.
constexpr TRow_Capacity ReStart_Capacity{128, 1132};

// Column 1 Enable ReStart (check box), column 2 Mnemonic; rows under the root.
extern const TTableDesc ReStart_Table;

// Every node ID "N", every mnemonic empty.
void ReStart_Reset(ITable_Rows& rows);
// Reads the file's rows by position; a missing attribute takes its default.
void ReStart_Load(const String& path, ITable_Rows& rows);
// The check of OK: no row past the rows the converter holds (a hand-edited
// file's rows kept beyond the grid can take the table past them).
TRow_Check ReStart_Refusal(const IRowGrid& grid);
// The lead of the restart row messages ("Error row ").
constexpr int ReStart_Lead_Text = 1391;
void ReStart_Build_Document(TXmlDocument& doc, const ITable_Rows& rows, int model);

class TFReStart_Devices : public TTable_Editor_Form {
public:
    explicit TFReStart_Devices(TComponent* AOwner);
    ~TFReStart_Devices() override;

    TFlatButton* Btn_SelectAll;
    TFlatButton* Btn_ClearAll;
    TExColumnGrid* sga;

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void Set_Lang();
    void Select_Clear_All_Click(TObject* Sender);
    void Btn_OKClick(TObject* Sender);

private:
    std::unique_ptr<TTable_Rows> rows_;
    TShow_Guard show_;
};
extern TFReStart_Devices* FReStart_Devices;
