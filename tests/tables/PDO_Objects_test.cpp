#include "tables/PDO_Objects.h"

#include "tables/USet_PDO_Access.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

constexpr TPDO_Direction Receive = TPDO_Direction::Receive, Transmit = TPDO_Direction::Transmit;

}  // namespace

// Every object of the largest tables the PDO editor and Update Device take
// stands at an index of its own, in the ranges of its kind.
TEST(PDOObjects, TheLargestTablesPutEveryObjectAtAnIndexOfItsOwn) {
    ASSERT_EQ(PDO_Most_Rows, PDO_Receive_Capacity.Most);
    ASSERT_EQ(PDO_Most_Rows, PDO_Transmit_Capacity.Most);
    std::map<int, std::string> owner;
    for (TPDO_Direction d : {Receive, Transmit}) {
        const bool receive = d == Receive;
        for (int i = 0; i < PDO_Most_Rows; ++i) {
            const TPDO_Objects o = PDO_Objects(d, i);
            const std::string pdo = (receive ? "receive PDO " : "transmit PDO ") + std::to_string(i + 1);
            EXPECT_EQ((receive ? 0x1400 : 0x1800) + i, o.Communication) << pdo;
            EXPECT_EQ((receive ? 0x1600 : 0x1A00) + i, o.Mapping) << pdo;
            // The device profile area, where the data objects always stood.
            EXPECT_GE(o.Data, 0x6000) << pdo;
            EXPECT_LE(o.Data, 0x9FFF) << pdo;
            EXPECT_TRUE(Is_PDO_Data_Object(o.Data)) << pdo;
            for (int object : {o.Communication, o.Mapping, o.Data}) {
                const auto [at, fresh] = owner.emplace(object, pdo);
                EXPECT_TRUE(fresh) << std::hex << object << " of " << pdo << " and " << at->second;
            }
        }
    }
}

// The first 30 PDOs' data objects stand where stored projects' data sheets
// put them; the further ones above the SDO objects' range, so the SDO server
// editor's free area is the one its message names.
TEST(PDOObjects, TheFirstThirtyKeepTheirPlaceAndTheSDOObjectsKeepTheirArea) {
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(0x7000 + i, PDO_Objects(Receive, i).Data) << i;
        EXPECT_EQ(0x7050 + i, PDO_Objects(Transmit, i).Data) << i;
    }
    EXPECT_EQ(0x801E, PDO_Objects(Receive, 30).Data);
    EXPECT_EQ(0x807F, PDO_Objects(Receive, PDO_Most_Rows - 1).Data);
    EXPECT_EQ(0x809E, PDO_Objects(Transmit, 30).Data);
    EXPECT_EQ(0x80FF, PDO_Objects(Transmit, PDO_Most_Rows - 1).Data);
    for (int index = 0x2000; index <= 0x7FFF; ++index) {
        const bool named = (index >= 0x7000 && index <= 0x701D) || (index >= 0x7050 && index <= 0x706D);
        EXPECT_EQ(named, Is_PDO_Data_Object(index)) << std::hex << index;
    }
    for (int index : {0x6FFF, 0x701E, 0x704F, 0x706E, 0x801D, 0x8080, 0x809D, 0x8100, 0x1400, 0xFFFF})
        EXPECT_FALSE(Is_PDO_Data_Object(index)) << std::hex << index;
}
