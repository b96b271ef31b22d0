// The shell's parsers: the general parameters of a project under every
// model code, the settings file beside the executable and a language file.

#include "Fuzz_Dialogs.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/Dialogs.h"
#include "shell/Globals.h"
#include "shell/ParGenLogic.h"
#include "shell/UModel_Tables.h"
#include "shell/ULanguage.h"
#include "shell/UParGen.h"
#include "shell/USettings.h"


// The model (a byte, modulo the models) and its project, read as the
// general-parameters form reads it when shown (it also counts the Modbus
// requests and CAN frames of their files), then OK checks the values and
// writes them back. The form's logic is run itself: the window only mirrors
// its controls, and showing one costs an input a hundred times the reading.
// A first byte in its last, incomplete round of the models (228 and over
// for 38) shows the form as the wizard shows it.
void Fuzz_ParGen(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const std::uint8_t first = in.Byte();
    const int model = Fuzz_Model(first);
    Fuzz_Open_Project(model, in);
    if (first >= 256 / std::size(Model_Table) * std::size(Model_Table)) {
        TFParGen& f = Fuzz_Window(model, Fuzz_Make<TFParGen>);  // its layout is the model's
        Fuzz_Show_Modal(f, [&] { f.Btn_OK_Click(&f); });
        return;
    }
    // The design is the same for every model and project (FormCreate gives
    // it the model's captions): made once, copied for each input.
    static const TParGenLogic& design = *new TParGenLogic;
    TParGenLogic logic = design;
    // The form's boxes, answered as the scripted dialogs answer them.
    logic.Show_Error = [](const String& Text) { MessageDlg(Text, mtError, TMsgDlgButtons{mbOK}); };
    logic.Ask_Yes_No = [](const String& Text) {
        return MessageDlg(Text, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
    };
    Fuzz_Guarded([&] {
        logic.FormCreate();
        if (logic.FormShow()) (void)logic.Btn_OK_Click();
    });
}

// "Bridgeform.xml" read at start-up, written back at the end and read again.
void Fuzz_Settings(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    Exe_Dir = Fuzz_Folder();
    Fuzz_File(u"Bridgeform.xml", std::string_view(reinterpret_cast<const char*>(Data), Size));
    Read_Settings();
    Fuzz_Guarded([] {
        Save_Setting();
        Read_Settings();
    });
}

// A language file over the built-in texts.
void Fuzz_Language(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    const String path = Fuzz_File(u"Fuzz.lng", std::string_view(reinterpret_cast<const char*>(Data), Size));
    Load_Default_Texts();
    Load_Lang_File(path);
}
