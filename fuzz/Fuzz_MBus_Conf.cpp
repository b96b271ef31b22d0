// The M-Bus network appended to a file the user chose, as the scan window
// saves it: the input's first byte picks the wired or the wireless result
// list, the rest is the file, and a meter with one record is written into it.

#include "Fuzz_Support.h"
#include "Fuzz_Targets.h"
#include "framework/Files.h"
#include "mbus/MBusRecords.h"
#include "mbus/MBusSaveConf.h"
#include "shell/Globals.h"

#include <memory>

namespace {

std::unique_ptr<TVariable_MBus> One_Record() {
    auto v = std::make_unique<TVariable_MBus>();
    v->dimension = 0x04;
    v->nbyte = 4;
    v->Real_Wireless_Var = true;
    return v;
}

}  // namespace

void Fuzz_MBus_Conf_Append(const std::uint8_t* Data, std::size_t Size) {
    Fuzz_Initialize();
    TFuzzInput in(Data, Size);
    const bool wireless = in.Byte() & 1;
    TSaveConfXML conf;
    conf.Append = 1;
    conf.XML_Code_Dev = wireless ? 20 : 11;
    conf.File_Name = Fuzz_File(u"M_Bus.xml", in.Rest());
    if (wireless) {
        auto* meter = new TSlave_wMBus;
        meter->List_Var.push_back(One_Record());
        WMBus_Slave_List.push_back(meter);
    } else {
        auto* meter = new TSlave_MBus;
        meter->List_Var.push_back(One_Record());
        MBus_Slave_List.push_back(meter);
    }
    Fuzz_Guarded([&] { wireless ? Save_XML_Conf_Wireless(conf, true) : Save_XML_Conf_Wired(conf, true); });
    Cancel_MBus_Slave_List();
    Cancel_WMBus_Slave_List();
}
