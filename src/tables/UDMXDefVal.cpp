/*
 * Edits one default value per DMX channel and saves it to an XML file. The free functions size,
 * reset, load, check and serialise a keyless table whose rows are the channels. The form calls
 * them in order: on show it sets the row count from the general parameters, resets the rows and
 * then loads the file over them. On OK it checks every value and writes the file. Its rows_
 * wrapper over the grid carries the data between these steps.
 */
#include "tables/UDMXDefVal.h"

#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"

#include <algorithm>

namespace {

constexpr std::span<const char16_t* const> No_Choices;
// Default_Value gets its own background colour and the default "0"; Mnemonic defaults to the empty
// text.
const TColumnDesc DMX_Columns[] = {
    {dmx_col::Default_Value, 946, TColKind::Normal, No_Choices, 0, 100, 0xE0FAFE, u"Default_Value", u"0"},
    {dmx_col::Mnemonic, 947, TColKind::Normal, No_Choices, 0, 250, Window_Colour, u"Mnemonic", u""},
};

constexpr int Channel_Col_Width = 100;
// A DMX slot carries one byte.
constexpr int Max_DMX_Value = 255;
// The active cell's colour, #B6CAEA.
constexpr std::uint32_t Active_Cell_Colour = 0xB6CAEA;

}  // namespace

// No_Key_Col and a row count of DMX_Max_Channels: no column identifies a row, so a row's position
// is its channel.
const TTableDesc DMX_Table = {nullptr, u"Row", No_Key_Col, false, DMX_Max_Channels, DMX_Columns};

int DMX_Channel_Count(const String& parGenPath) {
    // ParGen_Number falls back to DMX_Max_Channels when the parameter is absent; a value of 600
    // becomes 512 and -3 becomes 0.
    return std::clamp(ParGen_Number(parGenPath, u"PROFINET_NB_IN", DMX_Max_Channels), 0, DMX_Max_Channels);
}

void DMX_Reset(ITable_Rows& rows) {
    Reset_Rows(rows, DMX_Table);
    IRowGrid& grid = rows.Shown();
    // Row 0 is the header, so the loop starts at 1; each channel's value is set to "0" after
    // Reset_Rows.
    for (int r = 1; r < grid.GetRowCount(); ++r) grid.SetCellEx(dmx_col::Default_Value, r, u"0");
}

void DMX_Load(const String& path, ITable_Rows& rows) {
    TXmlDocument doc;
    doc.LoadFromFile(path);
    Load_Rows(doc.DocumentElement(), rows);
}

TRow_Check DMX_Refusal(const IRowGrid& grid, int mostChannels) {
    // Row 0 is the header, hence the +1: with 513 grid rows and mostChannels 100, rows 1..100 are
    // checked.
    const int rows = std::min(grid.GetRowCount(), mostChannels + 1);
    for (int r = 1; r < rows; ++r) {
        // The default of -1 sends empty or non-numeric text to the refusal: "abc" gives -1 and is
        // refused, and so is "256".
        const int v = StrToIntDef(grid.GetCellEx(dmx_col::Default_Value, r), -1);
        if (v < 0 || v > Max_DMX_Value)
            return Cell_Refusal(DMX_Table, grid, r, dmx_col::Default_Value,
                                Row_Message(Lang_Table[948], r, Lang_Table[949]));
    }
    // No row refused.
    return std::nullopt;
}

// Uses the default limit of DMX_Max_Channels.
bool DMX_Controllo_dati(const IRowGrid& grid) { return Show_Refusal(DMX_Refusal(grid)); }

void DMX_Build_Document(TXmlDocument& doc, const ITable_Rows& rows, int model) {
    Build_Table_Document(doc, u"DMX_Default_Values", Version_Comment(TTableEditor::DMX, model), {{rows}});
}

TFDMXDefVal* FDMXDefVal = nullptr;

TFDMXDefVal::TFDMXDefVal(TComponent* AOwner) : TTable_Editor_Form(AOwner, u"FDMXDefVal", 475, 337) {
    Btn_OK->OnClick = [this](TObject* s) { Btn_OKClick(s); };
    // The grid is made with room for every channel; FormShow sets the real row count.
    ACG_DMX_Def_Val = Make_Table_Grid(this, u"ACG_DMX_Def_Val", DMX_Table, DMX_Max_Channels);
    ACG_DMX_Def_Val->Columns().Items(0)->SetWidth(Channel_Col_Width);
    ACG_DMX_Def_Val->SetSelectionColor(Column_Colour(Active_Cell_Colour));
    // A project may have no channels: the header row stays a header.
    ACG_DMX_Def_Val->SetFixedRowAlways(true);
    // rows_ wraps the grid, so it can only be made after the grid exists.
    rows_ = std::make_unique<TTable_Rows>(*ACG_DMX_Def_Val, DMX_Table);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TFDMXDefVal::~TFDMXDefVal() = default;

void TFDMXDefVal::FormCreate(TObject*) {
    L_SW_Code->SetCaption(SW_Code);
    SetClientHeight(337);
    SetClientWidth(475);
    Set_Lang();
}

void TFDMXDefVal::FormShow(TObject*) {
    show_.Read_As({&DMX_Table});
    show_.Run(Path_DMX_Default_Values, [&] {
        int channels = DMX_Max_Channels;
        // channels starts at the maximum, so the table still has a size if this step leaves it
        // unassigned.
        show_.Sizes([&] { channels = DMX_Channel_Count(Path_ParGen); });
        // One row more than the channel count, for the header row.
        ACG_DMX_Def_Val->SetRowCount(channels + 1);
        DMX_Reset(*rows_);
        Show_Kept_Rows(String());
        // Loading after the reset overwrites the zeros with the file's values; without a file, the
        // zeros stay.
        if (Table_File_Present(Path_DMX_Default_Values)) DMX_Load(Path_DMX_Default_Values, *rows_);
        Follow_Kept_Rows({rows_.get()});
    });
}

void TFDMXDefVal::Set_Lang() {
    SetCaption(Lang_Table[941]);
    L_SW_Desc->SetCaption(Lang_Table[942]);
    Btn_OK->SetCaption(Lang_Table[943]);
    Btn_Cancel->SetCaption(Lang_Table[944]);
    // Columns 0 to 2 take three consecutive Lang_Table entries, 945 to 947.
    for (int c = 0; c < 3; ++c) ACG_DMX_Def_Val->SetCellEx(c, 0, Lang_Table[945 + c]);
}

bool TFDMXDefVal::Controllo_dati() {
    // Rows kept beyond the project's channels are judged up to the converter's last channel, as the builder judges them.
    return Refuse_Row(DMX_Refusal(TAll_Rows(*rows_), DMX_Max_Channels), {{*rows_, DMX_Table}});
}

void TFDMXDefVal::Btn_OKClick(TObject*) {
    // The window closes with mrOk only when the check passed and the file was written.
    if (Check_And_Save(
            show_, [&] { return Controllo_dati(); },
            [&](TXmlDocument& doc) { DMX_Build_Document(doc, *rows_, Model_Code); }, Path_DMX_Default_Values))
        SetModalResult(mrOk);
}
