#pragma once
// The general-parameters form without a window: every control of the form as
// plain state (place, size, visibility, caption, value), the layout per model,
// loading and writing "ParGen.xml", the validation Controllo_Dati and the
// editing rules. The window TFParGen mirrors this state into its controls and
// forwards the user's actions here, so everything below runs in tests.

#include "framework/Files.h"
#include "framework/System.h"
#include "shell/MBus_Layout.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenSchema.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

enum class TPGKind { GroupBox, Label, Edit, List, Check, Radio, Button };

struct TPGControl {
    String Name;
    TPGKind Kind = TPGKind::Label;
    String Parent;  // the group box it stands in; empty: the form
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    bool Enabled = true;
    String Caption;  // labels, check boxes, radio buttons, boxes, buttons
    String Hint;
    String Text;     // edit fields
    int MaxLength = 0;  // 0: no limit
    bool LowerCase = false;  // edit fields: letters typed or loaded become lower case
    bool Checked = false;
    int ItemIndex = -1;
    std::vector<String> Items;
    // The labels (or the check box) that name a field on the form, in
    // reading order; empty where the control names itself or nothing does.
    std::vector<String> Labels;
    int FontSize = 0;  // 0: the form's font
    bool Bold = false;
    int Bottom() const { return Top + Height; }
};

// The project the form works on: its model and the files it reads and writes.
struct TParGenProject {
    int Model_Code = 0;
    String Path_ParGen, Path_M_Bus, Path_ModbusM_SetAccess, Path_CAN_Rec_Frames, Path_CAN_Send_Frames;
};

// The first value the form's checks refuse: the control, the element of
// "ParGen.xml" it stands for and the text the form would write there, and the
// message the form shows. Judging a stored file, also what the file holds
// there: nothing (Missing) or its own text, and the file from which the
// form works out its own value in their place (Worked_From), if it does.
struct TParGenRefusal {
    String Control;
    String Element;
    String Value;
    String Message;
    bool Missing = false;
    String Stored;
    String Worked_From;
    // The message names the file, the element and the value itself (a number
    // beyond the field the converter reads it into), in the words the image
    // builder says it in.
    bool Names_The_File = false;
};

// A refusal of the form's checks in the words of the stored file: what it
// holds in the element (or that it has none), and the value the form works
// out in its place; file is the file's name. Update Device refuses a project
// in these words, and the form's showing names a stored value OK refuses.
String ParGen_Refusal_Words(const String& file, const TParGenRefusal& refusal);

// The eighteen group boxes in the order the collapse buttons are created.
extern const char16_t* const ParGen_Boxes[18];

class TParGenLogic {
public:
    TParGenLogic();

    // Controls by name; an unknown name raises EListError.
    TPGControl& C(const String& name);
    const TPGControl& C(const String& name) const;
    bool Has_Control(const String& name) const;
    const std::vector<TPGControl>& Controls() const { return controls_; }
    int ClientWidth = 312;
    int ClientHeight = 0;
    String Caption;  // the form's caption

    // Public fields of the form.
    bool Is_Change = false;
    int Num_Modbus_Polls = 0;
    int Num_CAN_Polls = 0;
    std::map<String, bool> Expanded;  // GB_<box> -> GB_<box>_Visible

    // Unset: the open project (the globals Model_Code and Path_*, read at
    // each use). The image builder sets the project it builds.
    std::optional<TParGenProject> Project;
    int Model() const;
    TParGenProject Paths() const;

    // Messages: an error box with one OK button, a question with Yes and No.
    std::function<void(const String&)> Show_Error;
    // A notice that refuses nothing: an information box with one OK button.
    std::function<void(const String&)> Show_Info;
    std::function<bool(const String&)> Ask_Yes_No;
    // A question whose answer may lose stored data: unset or unanswered, No.
    std::function<bool(const String&)> Ask_Default_No;

    // "ParGen.xml" as the showing found it: what stood at its name, the
    // values read from it (none when there was no file), and why what stood
    // there could not be read (empty when it was read or nothing stood
    // there). OK compares the file with them before it replaces it.
    TFileIdentity Shown_File;
    TParGenFile Shown_Values;
    String Shown_Error;
    // The values of the shown file that OK will write otherwise than the
    // converter takes them now (a missing element whose converter value the
    // form's checks refuse, two version flags, ...), one text each; the
    // showing names them all in one message.
    std::vector<String> Converter_Changes;
    // Whether one of them is of a field the window does not show: the
    // message then says that only a hand edit of the file changes it.
    bool Converter_Changes_Hidden = false;
    // The values of the shown file that Update Device refuses and that OK
    // writes otherwise (a hidden field's number beyond the converter's
    // field): the same message names them apart.
    std::vector<String> Refused_Changes;
    String Converter_Changes_Message() const;
    // What the converter gets otherwise from written than from stored,
    // element by element; hidden (if given) tells whether one of them is of
    // a field the window does not show.
    // refused (if given) takes apart the values Update Device refuses as
    // the file holds them, which the converter so gets nothing of now.
    std::vector<String> Changes_For_Converter(int model, const TParGenFile& stored, const TParGenFile& written,
                                              bool* hidden = nullptr, std::vector<String>* refused = nullptr) const;
    // The field of an element as the user finds it: the form's label for its
    // control in quotes, told apart from another field of the same words
    // (the box or the field of a check box, or the group box it stands in),
    // and the element's name beside it; a field the window does not show is
    // named as one.
    String Field_Name(const TParGenItem& item) const;
    // The controls of the model's fields that its layout does not show with
    // every box expanded and whatever the user chooses: fields the user can
    // neither see nor change here.
    std::set<String> Fields_Not_Shown() const;

    // Life of the form.
    void FormCreate();
    // Counts, then the file or the new-project defaults, then the layout.
    // False when a file cannot be read: the error box has named it and the
    // form is not to be shown. Only a name at which nothing stands is a new
    // project: where something stands that is no file to read (a folder, a
    // link to nothing or to itself, a pipe), the error box says so, the form
    // shows a new project's values and its OK asks before replacing it.
    bool FormShow();
    void Read_Number_Modbus_Polls();
    void Read_Number_CAN_Polls();
    void Set_New_Project_Defaults();
    // True when a stored value that the model's layout hides was not valid
    // and took its default instead (the user could neither see nor mend it,
    // and OK would refuse it): the showing then marks the form changed, so
    // that the mended file is saved.
    bool Load(const TParGenFile& file);
    TParGenFile To_File() const;
    // Validate, write, and true when the dialog closes with OK.
    bool Btn_OK_Click();
    // True when the dialog closes (with the cancel result).
    bool Btn_Cancel_Click();

    // Shows the first refusal's message; true when nothing is refused.
    bool Controllo_Dati();
    // The checks alone, shown nowhere. The image builder judges a project's
    // "ParGen.xml" by them, passing the file the form was loaded from: a
    // value the converter takes by a rule of its own (a port replaced, a size
    // clamped or fixed, a missing element's default) is then not refused for
    // itself, and the other checks count with what the converter gets.
    std::optional<TParGenRefusal> First_Refusal(const TParGenFile* stored = nullptr) const;
    // What OK refuses of the form as it stands, described against the file
    // the showing read (Shown_Values): the showing says it when it opens.
    std::optional<TParGenRefusal> Shown_Refusal() const;
    static bool check_Hex_Privacy_Pass(const String& str);

    // Layout.
    void Move_GroupBoxs();
    void Collapse_Expand_Creation();
    void Btn_GB_Collapse(const String& sender);
    void Btn_GB_Expande(const String& sender);
    void Set_Lang();

    // The user's actions, as the window reports them; each updates the state
    // and runs the handlers of the original controls.
    void User_Edit(const String& name, const String& text);
    void User_Select(const String& name, int index);
    void User_Click(const String& name);       // a check box toggled
    void User_Radio(const String& name);       // a radio button chosen
    void On_Change(const String& sender);
    void On_Click(const String& sender);
    void RB_WM_Single_Slave_MbusClick();
    // Raises EReadError, in the reader's words, when something stands at the
    // network's name that cannot be read: no count is made up for it.
    int Calcolate_Byte_Used_in_MBus_Configuration();
    // The same count with what the converter refuses of the network
    // (MBus_File_Verdict), by the form's counting flag and working mode.
    TMBus_File_Verdict MBus_Network_Count() const;
    // With automatic counting on, the byte count field takes the network's
    // count as "M_Bus.xml" stands now (it may have been mended since the
    // showing counted it); a network that cannot be read leaves the field
    // as it is.
    void Recount_MBus_Network();

    // A "." typed in one of the address edits: the edit that is to take the
    // focus next (empty: none). Consumed says whether the key is discarded.
    struct TDotMove {
        bool Consumed = false;
        String Next;
    };
    TDotMove KeyPress_Dot(const String& sender) const;

private:
    std::vector<TPGControl> controls_;
    // Hashed: the form's logic looks its controls up by name thousands of
    // times as it opens and checks.
    std::unordered_map<String, size_t> index_;
    std::vector<TPGControl> design_;  // the stored layout, for resetting values

    // True when "ParGen.xml" may be replaced by Values: it stands as the
    // showing read it, or nothing stands there now, or the user said Yes to
    // the question that names it and what of it would go (or why the
    // showing could not read it).
    bool Replace_Changed_File(const TParGenFile& Values);
    // True when writing Values drops no element of the file, or the user
    // said Yes to the question that names those it would drop.
    bool Confirm_Drop(const TParGenFile& Values);
    // Reads the file that stands at the name into the form; false unless
    // Load mended a hidden value.
    bool Load_Shown_File(const String& path);
    // A control whose value the converter takes by a rule: the rule's value
    // (empty: shown already), the form's own default, and what loading put
    // there.
    struct TRuled_Control {
        String Control;
        String Converter_Value;
        String Form_Default;
        String Loaded;
    };
    // Where the form's checks refuse such a control's value, puts the
    // converter's value there, and where they refuse that, the default.
    void Keep_Values_OK_Takes(std::vector<TRuled_Control> fromRule);
    // The control of the checks' first refusal, where those of passed pass.
    std::optional<String> Refused_Control(const std::map<String, Int64>& passed) const;
    void Build_Design();
    // The refusal of the checks with the element and value the form writes
    // there and, given a stored file, what that holds there.
    TParGenRefusal Described(TParGenRefusal refusal, const TParGenFile* stored) const;
    // A copy of the form laid out with every box expanded and each choice
    // that shows rows at the one that shows the most; and whether a control
    // and the boxes it stands in are visible there.
    TParGenLogic Laid_Out() const;
    bool Shown(String name) const;
    // What the image builder gives the converter for the element of file, as
    // a text to compare: ParGen_Converter_Value, but a byte count the builder
    // works out from the M-Bus network as that count.
    String Built_Value(int model, std::u16string_view element, const TParGenFile& file) const;
    // Field_Name, asked of the laid-out copy: the words the user sees.
    String Name_In_Layout(const TParGenItem& item) const;
    // Model 2004's fields that its window does not show, whose stored value
    // the converter's field refuses: each takes the form's default, which
    // the showing's notice names. True when one did.
    bool Mend_Hidden_Image_Fields();
    void Reset_Values();
    // While the showing loads a file, and the network's refusal its count
    // said then: the showing does not say it again.
    bool loading_ = false;
    String Count_Said;
    void Error(int text);
    void Error(int text, int number);

    // Layout helpers.
    void Show(const String& name, bool visible = true);
    void Hide(const String& name) { Show(name, false); }
    void Place(const String& name, int left, int top, bool visible = true);
    int GB_PROFINET_Pos_Obj();
    // The steps of the PROFINET box's layout (ParGenLayout.cpp).
    void Hide_Optional_PROFINET_Rows();
    void Place_Port_Row(int model);
    void Place_Byte_Rows(int labelIn, int labelOut, bool visible);
    void Place_Diagnostic_Row(int top, bool visible);
    void Hide_Diagnostic_Row();
    void Place_Polls_Row(int top);
    void Hide_Polls_Row();
    void Place_Station(int labelTop, int editTop);
    void Place_Tunnel_Checks();
    void Place_Contact_Rows(int top);
    String Version_Rows_Bottom();
    String Layout_PROFINET_MBus();
    String Layout_PROFINET_CAN();
    String Layout_PROFINET_Byte_Counts();
    String Layout_SNMP_Manager_CAN();
    String Layout_SNMP_Map();
    String Layout_Station_Without_Tunnel();
    String Layout_Station_Only();
    String Layout_SNMP_Agent();
    void Place_Second_Box_Rows(int model);
    int GB_PROFINET_Pos_Obj_PBX();
    int Show_SNMP_Ver3(bool visible, int startTop);
    void Privacy_Step(int hexLength, int plainLength);
    void Hide_Byte_Rows();
};
