/*
 * Keeps the program's windows in their globals: Create_Program_Windows makes only the main window,
 * and Program_Window makes any other on its first use and then hands it to Program_Window_Made,
 * which makes or wires the windows it reaches through globals and callbacks. Each_Program_Window
 * walks the window globals in start order, main window first. Create_Every_Program_Window makes
 * those still null, and Free_Program_Windows clears every reference before deleting the windows in
 * reverse list order, so the next start makes them anew.
 */
#include "app/Program_Windows.h"

#include "app/UBridgeformeFirmWare.h"
#include "descfiles/UProfinetFileName.h"
#include "image/UAdvanceFunctions.h"
#include "image/UBootTCP.h"
#include "mbus/UInsertKeyWireless.h"
#include "mbus/UMeter_Bus.h"
#include "mbus/UModbusStartAdd_SD.h"
#include "mbus/UNewIDNode.h"
#include "mbus/UScanDecode.h"
#include "mbus/UScanModbusStart.h"
#include "shell/UAbout.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/UParGen.h"
#include "shell/USoftOptions.h"
#include "tables/UCAN_Rec_Frames.h"
#include "tables/UCAN_Send_Frame.h"
#include "tables/UDMXDefVal.h"
#include "tables/UDNet.h"
#include "tables/UDefOffset.h"
#include "tables/UModbus_TCP_Master_Set_Access.h"
#include "tables/UNodeGuard.h"
#include "tables/UReStart_Devices.h"
#include "tables/UReceiveJ1939.h"
#include "tables/UReceiveNMEA.h"
#include "tables/USNMP_Trap_Access.h"
#include "tables/USNMP_Trap_Access_MBus.h"
#include "tables/USetAccess.h"
#include "tables/USet_PDO_Access.h"
#include "tables/USet_SDO_Client_Access.h"
#include "tables/USet_SDO_Server_Access.h"
#include "tables/UTransmitJ1939.h"
#include "tables/UTransmitNMEA.h"
#include "tables/U_Rec_Info.h"
#include "tables/U_Sen_Info.h"

#include <vector>

String Start_Folder;

namespace {

// Every window, in the start order.
template <class Each>
void Each_Program_Window(Each&& each) {
    // First in the list, so Create_Every_Program_Window makes the main window before any other and
    // Free_Program_Windows deletes it last.
    each(FBridgeformeFirmWare);
    each(FNew_Project);
    each(FOpenConf);
    each(FAbout);
    each(FParGen);
    each(FBootTCP);
    each(F_Rec_Info);
    each(F_Sen_Info);
    each(FCAN_Rec_Frames);
    each(FCAN_Send_Frame);
    each(FDefOffset);
    each(FDNet);
    each(FProfinetFileName);
    each(FSetAccess);
    each(FReceiveNMEA);
    each(FTransmitNMEA);
    each(FReceiveJ1939);
    each(FTransmitJ1939);
    each(FSet_PDO_Access);
    each(FSet_SDO_Client_Access);
    each(FSet_SDO_Server_Access);
    each(FMeter_Bus);
    each(FNewIDNode);
    each(FSoftOptions);
    each(FModbus_TCP_Master_Set_Access);
    each(FAdvanceFunctions);
    each(FDMXDefVal);
    each(FSNMP_Trap_Access);
    each(FInsertKeyWireless);
    each(FModbusStartAdd_SD);
    each(FScanDecode);
    each(FScanModbusStart);
    each(FReStart_Devices);
    each(FNodeGuard);
    each(FSNMP_Trap_Access_MBus);
}

}  // namespace

void Create_Program_Windows() {
    Program_Window(FBridgeformeFirmWare);
}

void Program_Window_Made(TCustomForm* Form) {
    // Program_Window calls this only right after creating a form, so each branch runs once per
    // window; windows not named here need nothing made with them.
    if (Form == FMeter_Bus) {
        // The network editor asks for a node's new address through the global dialog.
        Program_Window(FNewIDNode);
        // The SNMP map editor is made only on the first call, not with the network editor.
        FMeter_Bus->Edit_SNMP_Map = [](std::vector<TSNMP_Row>& Rows) {
            return Program_Window(FSNMP_Trap_Access_MBus)->Edit_Rows(Rows);
        };
    } else if (Form == FScanDecode) {
        // The scan asks through these three, and reads the addresses' window whenever it exists.
        Program_Window(FInsertKeyWireless);
        Program_Window(FModbusStartAdd_SD);
        Program_Window(FScanModbusStart);
    } else if (Form == FSoftOptions) {
        // Both callbacks go through globals: the main window exists from the start, and
        // FAdvanceFunctions is made on the first request.
        FSoftOptions->Change_Language = [] { FBridgeformeFirmWare->Change_Language(); };
        FSoftOptions->Show_Advance_Functions = [] { Program_Window(FAdvanceFunctions)->ShowModal(); };
    }
}

void Create_Every_Program_Window() {
    // Program_Window skips references already set, so windows already made stay as they are and a
    // second call makes nothing.
    Each_Program_Window([](auto*& form) { Program_Window(form); });
}

void Free_Program_Windows() {
    // Later windows may hold on to earlier ones: they go first.
    std::vector<TCustomForm*> forms;
    Each_Program_Window([&](auto*& form) {
        if (form) forms.push_back(form);
        // Every reference is null before the first delete, so a destructor that reads a window
        // global finds null, not a freed window.
        form = nullptr;
    });
    for (auto f = forms.rbegin(); f != forms.rend(); ++f) delete *f;
}
