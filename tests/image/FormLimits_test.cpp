// What the general-parameters form accepts, the builder builds, and what it
// refuses, the builder refuses. The cases are made from the form itself: for
// every model and every numeric field of its layout that a person can type
// into, the smallest and the largest value the form's own check lets through
// (with the model's check boxes as a new project has them, and with each box
// turned the other way) go into "ParGen.xml" by the form's writer, and the
// image must build; where the field's place in the main block is known, the
// image holds the value. The value just beyond each such edge, which the form
// refuses, must be refused by the builder, naming the file, field and value.
#include "ImageFixture.h"
#include "framework/SysUtils.h"
#include "image/ImageBuild.h"
#include "shell/Globals.h"
#include "shell/ParGenFile.h"
#include "shell/ParGenLogic.h"
#include "shell/ParGenSchema.h"
#include "shell/ULanguage.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The form's paths point into the project folder, where no table file
// stands: the form's counts of table rows are 0.
class TFormProject {
public:
    explicit TFormProject(int model) : project_(model) {
        saved_model_ = Model_Code;
        saved_ = {Path_ParGen, Path_M_Bus, Path_ModbusM_SetAccess, Path_CAN_Rec_Frames, Path_CAN_Send_Frames};
        const TImageSources s = project_.Sources();
        Model_Code = model;
        Path_ParGen = s.Path_ParGen;
        Path_M_Bus = s.Path_M_Bus;
        Path_ModbusM_SetAccess = s.Path_ModbusM_SetAccess;
        Path_CAN_Rec_Frames = s.Path_CAN_Rec_Frames;
        Path_CAN_Send_Frames = s.Path_CAN_Send_Frames;
    }
    ~TFormProject() {
        Model_Code = saved_model_;
        Path_ParGen = saved_[0];
        Path_M_Bus = saved_[1];
        Path_ModbusM_SetAccess = saved_[2];
        Path_CAN_Rec_Frames = saved_[3];
        Path_CAN_Send_Frames = saved_[4];
    }
    const TProjectFixture& Project() const { return project_; }

private:
    TProjectFixture project_;
    int saved_model_ = 0;
    std::vector<String> saved_;
};

// A number the form reads (its rule reads 32 signed bits).
std::optional<Int64> Form_Number(const String& text) {
    if (StrToIntDef(text, 0) != StrToIntDef(text, 1)) return std::nullopt;
    return StrToIntDef(text, 0);
}

struct TNumericField {  // a control and the element it writes
    String Control;
    String Element;
};

// A field the person can type into: shown in a box that is shown, and enabled.
bool Typed_Into(const TParGenLogic& form, const TPGControl& c) {
    if (!c.Visible || !c.Enabled) return false;
    for (String box = c.Parent; !box.empty(); box = form.C(box).Parent)
        if (!form.C(box).Visible) return false;
    return true;
}

// The controls of the model's file that a person can change, each once, with
// the element each first stands for, that pass keep.
std::vector<TNumericField> Changeable(int model, const TParGenLogic& form,
                                      const std::function<bool(const TParGenItem&, const TPGControl&)>& keep) {
    std::vector<TNumericField> found;
    std::set<String> seen;
    for (const TParGenItem& item : ParGen_Model_Items(model)) {
        const String control(item.Control);
        if (!form.Has_Control(control) || !Typed_Into(form, form.C(control))) continue;
        if (keep(item, form.C(control)) && seen.insert(control).second)
            found.push_back({control, String(item.Element->Name)});
    }
    return found;
}

// The edit fields that a person types a number into.
std::vector<TNumericField> Numeric_Fields(int model, const TParGenLogic& form) {
    return Changeable(model, form, [](const TParGenItem& item, const TPGControl& c) {
        return item.Encoding == TParGenEncoding::Text && c.Kind == TPGKind::Edit && Form_Number(c.Text);
    });
}

// The check boxes (the SNMP version entries are a list).
std::vector<String> Check_Boxes(int model, const TParGenLogic& form) {
    std::vector<String> boxes;
    for (const TNumericField& f : Changeable(model, form, [](const TParGenItem& item, const TPGControl& c) {
             return item.Encoding == TParGenEncoding::Flag && item.Reading == TParGenReading::Plain &&
                    c.Kind == TPGKind::Check;
         }))
        boxes.push_back(f.Control);
    return boxes;
}

bool Accepts(TParGenLogic& form, const String& control, Int64 value) {
    TPGControl& c = form.C(control);
    const String kept = c.Text;
    c.Text = IntToStr(value);
    const bool ok = form.Controllo_Dati();
    c.Text = kept;
    return ok;
}

// The edge of what the form accepts from a value it accepts towards limit:
// limit itself when accepted, else the last accepted value before the first
// refused one that halving the distance finds.
Int64 Accepted_Edge(TParGenLogic& form, const String& control, Int64 accepted, Int64 limit) {
    if (Accepts(form, control, limit)) return limit;
    Int64 good = accepted, bad = limit;
    while (good - bad > 1 || bad - good > 1) {
        const Int64 mid = good + (bad - good) / 2;
        (Accepts(form, control, mid) ? good : bad) = mid;
    }
    return good;
}

// Places in the main block the Parts of the families give, by model; the
// value is checked only while the option that uses it is on ("" = always).
struct TKnownPlace {
    std::set<int> Models;
    const char16_t* Element;
    std::size_t Offset;
    Int64 Scale;
    const char16_t* Option;
};
const TKnownPlace Known_Places[] = {
    {{8, 24, 33}, u"CANopen_Sync_Time", 360, 1000, u"CANopen_Sync_Enable"},
    {{8, 24, 33}, u"CANopen_Delay", 164, 1000, u"CANopen_Network_Start"},
    {{8, 24, 33}, u"CANopen_SDO_TimeOut", 168, 1, u""},
    {{8, 24, 33}, u"CANopen_IDDev", 0x9C, 1, u""},
    {{8, 24, 33}, u"PROFINET_NB_IN", 116, 1, u""},
    {{8, 24, 33}, u"PROFINET_NB_OUT", 120, 1, u""},
    {{8, 24, 33}, u"CANopen_Triggered_SDO_Address_Input", 580, 1, u"CANopen_Triggered_SDO_Enable"},
    {{8, 24, 33}, u"CANopen_Triggered_SDO_Address_Output", 584, 1, u"CANopen_Triggered_SDO_Enable"},
};

Cardinal Main_U32(const TDeviceImage& image, std::size_t offset) {
    const Byte* d = image.Main_Param_Block.Data() + offset;
    return Cardinal(d[0]) | Cardinal(d[1]) << 8 | Cardinal(d[2]) << 16 | Cardinal(d[3]) << 24;
}

// Writes the form's file with the field at value.
TParGenFile Write_Form_File(const TFormProject& p, TParGenLogic& form, const TNumericField& field, Int64 value) {
    TPGControl& c = form.C(field.Control);
    const String kept = c.Text;
    c.Text = IntToStr(value);
    const TParGenFile file = form.To_File();
    c.Text = kept;
    p.Project().Raw_File("ParGen.xml", file.SaveToUtf8());
    return file;
}

// The form refuses the field at value: so does the builder, naming the file,
// the element and the value the form names (a field whose range follows this
// one's may be the one named) with the form's message.
void Build_And_Expect_Refusal(int model, const TFormProject& p, TParGenLogic& form, const TNumericField& field,
                              Int64 value) {
    TPGControl& c = form.C(field.Control);
    const String kept = c.Text;
    c.Text = IntToStr(value);
    const std::optional<TParGenRefusal> refusal = form.First_Refusal();
    c.Text = kept;
    ASSERT_TRUE(refusal) << "model " << model << " " << StringToUtf8(field.Element) << " = " << value;
    Write_Form_File(p, form, field, value);
    const std::string message = Message_Of([&] { Build_Device_Image(p.Project().Sources()); });
    String said = Trim(refusal->Message);
    if (!said.empty() && said.back() == u'.') said.pop_back();
    EXPECT_EQ(message, "The image cannot be built: the general parameters \"ParGen.xml\" have \"" +
                           StringToUtf8(refusal->Value) + "\" in \"" + StringToUtf8(refusal->Element) +
                           "\", which the general-parameters form refuses: " + StringToUtf8(said) + ".")
        << "model " << model << " " << StringToUtf8(field.Element) << " = " << value;
    if (refusal->Control == field.Control) {
        EXPECT_EQ(refusal->Value, IntToStr(value));
    }
}

// Values the form refuses that the converter takes all the same, by a rule
// of its own, so that stored projects keep building: a tunnelling port it
// keeps for itself (the PROFINET ports 34962 to 34964 and the service port
// 10000) becomes the family's own port; model 2004 takes the form's own
// port in place of any it refuses, and model 33 always 10002; the SNMP
// models exchange 1024 bytes each way and model 21 1024 bytes out in normal
// mode, whatever the file says; the M-Bus converter reads its byte count as
// 16 bits, 0 as 1, and at most 1439.
struct TTakenByRule {
    std::set<int> Models;
    const char16_t* Element;
    bool Reserved_Ports_Only;
};
const TTakenByRule Taken_By_Rule[] = {
    {{0, 15, 27, 34, 8, 24, 4, 25}, u"PROFINET_PORT", true},
    {{2004, 33}, u"PROFINET_PORT", false},
    {{15, 34, 18, 30, 1018, 16, 17, 19, 20}, u"PROFINET_NB_IN", false},
    {{15, 34, 18, 30, 1018, 16, 17, 19, 20, 21, 10}, u"PROFINET_NB_OUT", false},
    {{21}, u"Working_mode", false},
    {{30, 1018}, u"SNMP_MapType", false},
};

bool Taken_By_Converter_Rule(int model, const String& element, Int64 value) {
    for (const TTakenByRule& r : Taken_By_Rule) {
        if (!r.Models.count(model) || element != r.Element) continue;
        return !r.Reserved_Ports_Only || value == 34962 || value == 34963 || value == 34964 || value == 10000;
    }
    return false;
}

// Builds the project with the form's file and checks what the image holds.
void Build_And_Check(int model, const TFormProject& p, TParGenLogic& form, const TNumericField& field, Int64 value) {
    const TParGenFile file = Write_Form_File(p, form, field, value);
    std::unique_ptr<TDeviceImage> image;
    const std::string message = Message_Of([&] { image = Build_Device_Image(p.Project().Sources()); });
    EXPECT_EQ(message, "(no error)") << "model " << model << " " << StringToUtf8(field.Element) << " = " << value;
    if (!image) return;
    for (const TKnownPlace& place : Known_Places) {
        if (!place.Models.count(model) || field.Element != place.Element) continue;
        if (*place.Option && file.Raw(place.Option) != std::optional<String>(u"1")) continue;
        EXPECT_EQ(Main_U32(*image, place.Offset), static_cast<Cardinal>(value * place.Scale))
            << "model " << model << " " << StringToUtf8(field.Element) << " = " << value;
    }
}

}  // namespace

TEST(FormLimits, EveryValueTheFormAcceptsAtItsEdgesBuilds) {
    Load_Default_Texts();
    std::size_t built = 0;
    for (int model : ParGen_Model_Codes) {
        TFormProject p(model);
        TParGenLogic form;
        form.FormCreate();
        ASSERT_TRUE(form.FormShow()) << "model " << model;
        const std::vector<TNumericField> fields = Numeric_Fields(model, form);
        const std::vector<String> boxes = Check_Boxes(model, form);
        // An edge is built once: with the new project's boxes, and again only
        // where turning a box moves it (the box decides whether the form
        // checks the field, as it decides whether the converter uses it).
        std::set<std::pair<String, Int64>> done;
        // The new project's boxes, then each box turned.
        for (std::size_t turned = 0; turned <= boxes.size(); ++turned) {
            if (turned < boxes.size()) form.C(boxes[turned]).Checked = !form.C(boxes[turned]).Checked;
            if (form.Controllo_Dati()) {
                for (const TNumericField& field : fields) {
                    const Int64 start = *Form_Number(form.C(field.Control).Text);
                    for (Int64 limit : {Int64(INT_MIN), Int64(INT_MAX)}) {
                        const Int64 edge = Accepted_Edge(form, field.Control, start, limit);
                        if (!done.insert({field.Element, edge}).second) continue;
                        Build_And_Check(model, p, form, field, edge);
                        ++built;
                        if (edge == limit) continue;
                        const Int64 beyond = edge + (limit > edge ? 1 : -1);
                        // A value the converter takes by a rule of its own builds by it.
                        if (Taken_By_Converter_Rule(model, field.Element, beyond)) {
                            const std::string message = Message_Of([&] {
                                Write_Form_File(p, form, field, beyond);
                                Build_Device_Image(p.Project().Sources());
                            });
                            EXPECT_EQ(message, "(no error)") << "model " << model << " " << StringToUtf8(field.Element);
                        } else {
                            Build_And_Expect_Refusal(model, p, form, field, beyond);
                        }
                    }
                }
            }
            if (turned < boxes.size()) form.C(boxes[turned]).Checked = !form.C(boxes[turned]).Checked;
        }
    }
    EXPECT_GT(built, 0u);
}
