#pragma once
// How the converter takes the stored values of "ParGen.xml" that it does not
// take as they stand: a port it keeps for itself is replaced by the model's
// own, a data size the converter cannot hold is clamped, a size the model
// fixes is forced whatever the file says, a missing element gives the
// reader's default. The form, the image builder and the description-file
// writers all read these values through this one table, so that a project
// the program stored builds as the converter takes it.

#include "framework/System.h"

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
