#pragma once
// Reads a class's public members out of its header's text, as a user of the
// header sees them: every public member function (each overload apart) and
// every public data member. The grid's price table is checked against this
// list, so that an operation added to a header later cannot go unpriced.
//
// A function is named "Class::Name(parameter types) const": the parameters'
// names and default values left out, spaces only between two words
// ("const String&", "unsigned int", "std::function<void(int)>"), " const"
// only for a const member. A data member is "Class::Name".

#include <string>
#include <vector>

struct THeaderMember {
    std::string Name;  // as above
    bool Function;
    bool operator==(const THeaderMember&) const = default;
};

// The public members of class Class in the header text Text, in the header's
// order; empty when the header defines no such class. Comments, string
// literals and preprocessor lines are read as nothing; nested types, friends,
// type aliases, using-declarations and static assertions are no members.
std::vector<THeaderMember> PublicMembers(const std::string& Text, const std::string& Class);

// The file's bytes, or an empty text when it cannot be read.
std::string ReadHeaderFile(const std::string& Path);
