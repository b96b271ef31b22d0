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

#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// The general-parameters form of Model as FormCreate leaves it, made on
// first use and kept; nullptr where FormCreate raises.
TParGenLogic* Created_ParGen(int Model) {
    static auto& created = *new std::map<int, std::unique_ptr<TParGenLogic>>;
    const auto [at, added] = created.try_emplace(Model);
    if (added) {
        auto form = std::make_unique<TParGenLogic>();
        try {
            form->FormCreate();
            at->second = std::move(form);
        } catch (const Exception&) {
        }
    }
    return at->second.get();
}

}  // namespace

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
    // The form as FormCreate leaves it is the same for every project of a
    // model (the model's captions and layout, from no file): made once a
    // model. Each input's form is assigned from it into one form kept for
    // the process, which keeps its hundreds of texts' storage: made or copied
    // anew, they cost an input most of its time.
    TParGenLogic* created = Created_ParGen(model);
    if (!created) return;  // FormCreate raised, as it would for every project of the model
    static TParGenLogic& logic = *new TParGenLogic;
    logic = *created;
    // The form's boxes, answered as the scripted dialogs answer them.
    logic.Show_Error = [](const String& Text) { MessageDlg(Text, mtError, TMsgDlgButtons{mbOK}); };
    logic.Ask_Yes_No = [](const String& Text) {
        return MessageDlg(Text, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
    };
    Fuzz_Guarded([&] {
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

namespace {

// The built-in texts again where a language file changed them: making all
// 2000 anew cost an input most of its time, and a file sets a few. Each is
// compared whole in one go (a character loop, with the fuzzer's hooks in
// it, cost as much as the making).
void Put_Back_Default_Texts() {
    static const std::vector<std::u16string_view>& defaults = *new std::vector<std::u16string_view>(
        std::begin(Default_Texts), std::end(Default_Texts));
    if (Lang_Table.Count() != Default_Texts_Count) {
        Load_Default_Texts();
        return;
    }
    for (int i = 0; i < Default_Texts_Count; ++i) {
        const String& now = Lang_Table[i];
        const std::u16string_view built_in = defaults[std::size_t(i)];
        if (now.size() != built_in.size() || std::memcmp(now.data(), built_in.data(), now.size() * sizeof(Char)) != 0)
            Lang_Table.Set(i, String(built_in));
    }
    Lang_Table_Size = Default_Texts_Count;
}

}  // namespace

// A language file over the built-in texts.
void Fuzz_Language(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    const String path = Fuzz_File(u"Fuzz.lng", std::string_view(reinterpret_cast<const char*>(Data), Size));
    Put_Back_Default_Texts();
    Load_Lang_File(path);
}
