#pragma once
// Every data sheet a test writes goes through here: it is written as the
// program writes it, and the sheet it wrote must keep the format's rules.

#include "DescFixture.h"
#include "EdsRules.h"
#include "descfiles/UEds.h"

inline void Write_Checked_EDS(const String& path) {
    Write_EDS_File(path);
    const std::string name = StringToUtf8(path);
    EXPECT_EQ(std::vector<std::string>{}, eds_rules::Violations(Read_Bytes(name))) << name;
}
