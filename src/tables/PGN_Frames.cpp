/*
 * Implements the window all four parameter-group editors share, plus the helpers the receive and
 * transmit forms use. On show, the grid is reset and, when the file exists, the root's children
 * are read by the editor's own Load or else by Load_Rows. OK first refuses a filled row below an
 * empty key. Only then does Check_And_Save run the derived form's Controllo_Dati and write the
 * document that PGN_Build_Document builds. The derived forms supply the checks and the lead text;
 * this window supplies the grid, the buttons and the texts.
 */
#include "tables/PGN_Frames.h"

#include "framework/Dialogs.h"
#include "framework/Files.h"
#include "framework/SysUtils.h"
#include "framework/XmlDoc.h"
#include "shell/Globals.h"

const char16_t* const Data_Page_Choices[2] = {u"0", u"1"};

void PGN_Show_Table(TShow_Guard& guard, ITable_Rows& grid, const TPGN_Editor& editor, const String& path) {
    guard.Read_As({&editor.Table});
    guard.Run(path, [&] {
        Reset_Rows(grid, editor.Table);
        // A missing file is not an error: the grid keeps only what Reset_Rows left.
        if (!Table_File_Present(path)) return;
        TXmlDocument doc;
        doc.LoadFromFile(path);
        // The rows sit right under the root, whatever the root is called.
        const TXmlNode root = doc.DocumentElement();
        // A document without a root element adds no rows.
        if (!root) return;
        if (editor.Load)
            editor.Load(root, grid);
        else
            Load_Rows(root, grid);
    });
}

void PGN_Build_Document(TXmlDocument& doc, const ITable_Rows& rows, const TPGN_Editor& editor, int model) {
    // The grid is the document's only table, and the version comment depends on both the editor
    // and the model code.
    Build_Table_Document(doc, editor.Root, Version_Comment(editor.Version, model), {{rows}});
}

// Nothing is put between the text and the number, so the text carries its own spacing: budget 512
// gives the text followed directly by "512".
String PGN_Budget_Message(int text, int budget) { return Lang_Table[text] + IntToStr(budget); }

// An empty cell or text such as "12a" gives -1, so every range check with a low bound of 0 refuses
// it.
int PGN_Number(const IRowGrid& grid, int col, int row) { return StrToIntDef(grid.GetCellEx(col, row), -1); }

TPGN_Frames_Form::TPGN_Frames_Form(TComponent* AOwner, const String& name, const TPGN_Editor& editor,
                                   const String& path)
    : TTable_Editor_Form(AOwner, name, editor.Client_Width, 337), editor_(editor), path_(path) {
    Btn_DelRow = Make_Editor_Button(P_Button, u"Btn_DelRow", 252);
    Btn_InsRow = Make_Editor_Button(P_Button, u"Btn_InsRow", 370);
    Btn_OK->OnClick = [this](TObject* s) { Btn_OKClick(s); };
    Btn_DelRow->OnClick = [this](TObject* s) { Btn_DelRowClick(s); };
    Btn_InsRow->OnClick = [this](TObject* s) { Btn_InsRowClick(s); };
    // The rows_ wrapper needs sga to exist already; the checks and the row functions all go
    // through the wrapper.
    sga = Make_Table_Grid(this, u"sga", editor.Table, PGN_Row_Count);
    rows_ = std::make_unique<TTable_Rows>(*sga, editor.Table);
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

TPGN_Frames_Form::~TPGN_Frames_Form() = default;

void TPGN_Frames_Form::FormCreate(TObject*) {
    L_SW_Code->SetCaption(SW_Code);
    SetClientWidth(editor_.Client_Width);
    SetClientHeight(337);
    Set_Lang();
}

void TPGN_Frames_Form::FormShow(TObject*) {
    // The two kept-row calls wrap the read: the first runs before the grid is reset, the second
    // once the file's rows are in.
    Show_Kept_Rows(String());
    PGN_Show_Table(show_, *rows_, editor_, path_);
    Follow_Kept_Rows({rows_.get()});
}

void TPGN_Frames_Form::Set_Lang() {
    SetCaption(Lang_Table[editor_.First_Text]);
    L_SW_Desc->SetCaption(Lang_Table[editor_.First_Text + 1]);
    TFlatButton* buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow};
    // With First_Text 100, OK gets text 102, Cancel 103, Delete Row 104 and Insert Row 105.
    for (int i = 0; i < 4; ++i) buttons[i]->SetCaption(Lang_Table[editor_.First_Text + 2 + i]);
    Set_Headers(sga, editor_.Table, editor_.Header0);
}

void TPGN_Frames_Form::Insert_Row(int Num_Row, TExColumnGrid*) {
    // The header row holds the titles, not a row to push down.
    if (Num_Row >= 1 && Num_Row < rows_->GetRowCount()) Table_Insert_Row(*rows_, Num_Row);
}

void TPGN_Frames_Form::Delete_Row(int Num_Row) {
    // Row 0 holds the titles, and a row at or past the row count is not in the grid, so neither is
    // ever deleted.
    if (Num_Row >= 1 && Num_Row < rows_->GetRowCount()) Confirm_Delete_Row(*rows_, Num_Row, Lang_Table[editor_.Delete_Question]);
}

void TPGN_Frames_Form::Btn_InsRowClick(TObject*) { Insert_Row(sga->Row(), sga); }

void TPGN_Frames_Form::Btn_DelRowClick(TObject*) { Delete_Row(sga->Row()); }

void TPGN_Frames_Form::Btn_OKClick(TObject*) {
    // Because of the short-circuit, a gap stops OK before the checks and the save run. The modal
    // result is set only when both pass, so a refused OK leaves the window open.
    if (No_Gap({{*rows_, editor_.Table}}, Lang_Table[Lead_Text()]) && Check_And_Save(
            show_, [this] { return Controllo_Dati(); },
            [this](TXmlDocument& doc) { PGN_Build_Document(doc, *rows_, editor_, Model_Code); }, path_))
        SetModalResult(mrOk);
}
