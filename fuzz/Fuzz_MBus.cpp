// The M-Bus parsers: the wired long frames a meter answers, the wireless
// telegrams of the radio module (decrypted with the keys a user typed), and
// the project's network "M_Bus.xml" as the network editor reads it.

#include "Fuzz_Dialogs.h"
#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/ComCtrls.h"
#include "mbus/MBusDecoder.h"
#include "mbus/MBusWirelessDecode.h"
#include "mbus/UMeter_Bus.h"
#include "shell/Globals.h"

#include <algorithm>

// Frames as the wired scan reads them: a piece per frame, the first of a
// meter creating it and the further ones adding to it while the last one
// announced more.
void Fuzz_MBus_Long_Frame(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    TMBusDecoder decoder;
    int meter = -1;
    bool last = true;
    while (!in.Empty()) {
        const std::string_view frame = in.Piece();
        const int at = decoder.Decode_RSP_UD(reinterpret_cast<const Byte*>(frame.data()), int(frame.size()),
                                             last ? -1 : meter, last);
        meter = at;
        if (at < 0) last = true;
    }
    Cancel_MBus_Slave_List();
}

// The radio module (a byte), the AES key every meter gets once it has been
// heard (16 bytes), then the datagrams, a piece each: a meter's second
// telegram is decrypted with the key.
void Fuzz_MBus_Wireless(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const TRadioModule module = in.Byte() % 2 ? rmByteCommand : rmAtCommand;
    std::array<Byte, 16> key{};
    for (Byte& b : key) b = in.Byte();
    TWirelessDecoder decoder;
    while (!in.Empty()) {
        const std::string_view datagram = in.Piece();
        const int at =
            decoder.Decode_Wireless_Telegram(reinterpret_cast<const Byte*>(datagram.data()), int(datagram.size()), module);
        if (at < 0) continue;
        auto* meter = static_cast<TSlave_wMBus*>(WMBus_Slave_List[std::size_t(at)]);
        meter->Enable_Key = true;
        meter->Key = key;
    }
    Cancel_WMBus_Slave_List();
}

// A project of an M-Bus model (10 or 21, by the first byte) as the network
// editor reads it when shown: the keys of "ParGen.xml" and the network of
// "M_Bus.xml", the captions of its nodes and variables in the tree, the byte
// count OK checks, the document OK writes (made in memory), the address map
// and, for model 21, the SNMP map rows. The readers are called themselves:
// the editor's window spends each input's time refilling its combo boxes and
// forcing the file it writes to disk, and adds no reading of its own. The
// window's filling of its pages from the stored codes is still reached by the
// rare input whose first byte is 0xFE or 0xFF: the window shown, the first
// nodes and variables selected as a user clicks through the tree, and OK.
void Fuzz_MBus_Network(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const std::uint8_t first = in.Byte();
    const int model = first % 2 ? 21 : 10;
    Fuzz_Open_Project(model, in);
    if (first >= 0xFE) {
        TFMeter_Bus& w = Fuzz_Window(model, Fuzz_Make<TFMeter_Bus>);
        Fuzz_Show_Modal(w, [&] {
            for (int i = 0; i < std::min(w.TW->Items().Count(), 8); ++i) w.TW->SetSelected(w.TW->Items().Item(i));
            w.Btn_OK->Click();
        });
        return;
    }
    Fuzz_Guarded([&] {
        const TMBus_ParGen pg = Read_MBus_ParGen(Path_ParGen, model);
        TNodi_List list;
        (void)Read_MBus_Network(Path_M_Bus, model, list);
        for (const auto& n : list) {
            (void)Active_ID(*n);
            (void)Get_Node_Desc(*n);
            for (const auto& v : n->Var_List) (void)Get_Var_Desc(*v);
        }
        const TMBus_Layout_Rules rules{model, pg.Map_Type_808, pg.Working_Mode};
        (void)Calcola_Byte_Usati(list, rules);
        (void)MBus_Network_Refusal(MBus_Network_Shapes(list), rules, u"M_Bus.xml");
        (void)MBus_Network_Xml(list, model);
        (void)Address_Map_Lines(list, rules);
        if (model == 21) (void)Network_SNMP_Rows(list);
    });
}
