#pragma once
// How the converter takes the stored values of "ParGen.xml" that it does not
// take as they stand: a port it keeps for itself is replaced by the model's
// own, a data size the converter cannot hold is clamped, a size the model
// fixes is forced whatever the file says, a missing element gives the
// reader's default. The form, the image builder and the description-file
// writers all read these values through this one table, so that a project
// the program stored builds as the converter takes it.

#include "framework/System.h"
#include "shell/Field_Range.h"

#include <optional>
#include <span>
#include <string_view>

enum class TParGenRule {
    Defaulted,  // the element is missing: the reader's default
    Replaced,   // a value the converter keeps for itself: the model's own instead
    Clamped,    // a size beyond what the converter holds: cut to it
    Forced,     // the model fixes the value whatever the file holds
    Mended,     // a hidden value the form puts right when it opens the file
};

// What the converter gets for one stored value, and by which rule.
struct TParGenValue {
    TParGenRule Rule;
    Int64 Number;
};

// The value the converter gets for the stored text of element (nullopt:
// missing), where a rule of the model reads it; nullopt where the text goes
// to the converter as it stands, and where it has no image at all (a number
// beyond the field, a text that is no number): those the readers and the
// form judge as they stand.
std::optional<TParGenValue> ParGen_Value_By_Rule(int model, std::u16string_view element,
                                                 const std::optional<String>& stored);

// The ports the converter keeps for itself on the PROFINET side: a tunnelling
// port stored as one of them is replaced by the model's default.
extern const int ParGen_Reserved_Ports[4];

// A tunnelling port the form accepts: 1 to 65535 and none of the ports the
// converter uses itself (its application port 5000 and service ports 10000,
// 10001, and the PROFINET ports 34962 to 34964).
bool ParGen_Tunnel_Port_Ok(const String& text);

// One rule of the table, for tests and reports: the models, the element, the
// rule and the value it gives (for Replaced: the replacement; for Clamped:
// the largest value kept).
struct TParGenValueRule {
    std::span<const int> Models;
    std::u16string_view Element;
    TParGenRule Rule;
    int Value;
};
std::span<const TParGenValueRule> ParGen_Value_Rules();

// A stored flag by the number rule every reader of the file uses: " 1",
// "+1" and "01" are the number 1 and turn it on; any other text, and a
// missing element, leave it off.
bool ParGen_Flag_On(const std::optional<String>& stored);

// A stored choice (a flag, a list position, the DMX direction, the working
// mode) as the form shows it and the converter gets it, read by the number
// rule: a flag is 1 only for the number 1 (the M-Bus models' gateway flag
// and model 10's working mode: the number); the DMX direction is IN (0) only
// for the number 0; a position is its number, a text that is no number the
// element's default. A missing element gives what the converter has always
// got for it (a serial line missing is RS485); a value the model fixes
// comes from the table above.
int ParGen_Choice(int model, std::u16string_view element, const std::optional<String>& stored);

// What the converter gets for one element of the model, as a text to compare
// and to quote: a choice as its number, a value read by a rule of the table
// as that number, a name of station as the form shows it, any other text as
// it stands, a missing one as the form's default (which its readers share).
String ParGen_Converter_Value(int model, std::u16string_view element, const std::optional<String>& stored);

// A number of "ParGen.xml" (file: its name) read for a field of the
// converter's image, as every reader of the file reads it: a missing element
// gives missingDefault, a text that is no number notNumberDefault (or, where
// that is ParGen_No_Number_Refused, a refusal quoting the text), a whole
// number (however large) itself. A number the field cannot hold has no
// image: Refusal then says so, naming the file, the element and the value
// ("the converter's field holds ..."), in the words the image builder
// refuses it with and the form's OK too; empty otherwise.
constexpr Int64 ParGen_No_Number_Refused = INT64_MIN;
struct TParGen_Field_Number {
    Int64 Value = 0;
    String Refusal;
};
TParGen_Field_Number ParGen_Field_Number(const String& file, std::u16string_view element,
                                         const std::optional<String>& stored, Int64 missingDefault,
                                         Int64 notNumberDefault, TField_Range field);

// A value the form writes that a model's image reads into a field of its own
// width while the form's own checks leave it alone (its control hidden, the
// model's checks not covering it): the form's showing, its OK and the image
// builder judge it by the field. Gate: the flag element under which the
// image reads it (empty: always). A text that is no number has no image
// either: it is refused quoting it.
struct TParGen_Image_Field {
    std::span<const int> Models;
    std::u16string_view Element;
    TField_Range Field;
    std::u16string_view Gate;
};
std::span<const TParGen_Image_Field> ParGen_Image_Fields();
// The refusal of text in the field's element by the field (empty: taken),
// as the image builder reads it; file names the file in its words.
String ParGen_Image_Field_Refusal(const String& file, const TParGen_Image_Field& f, const String& text);
