#include "tables/PDO_Objects.h"

#include <iterator>

namespace {

// The CANopen communication and mapping parameter ranges hold 512 PDOs a direction.
constexpr int Receive_Communication = 0x1400, Receive_Mapping = 0x1600;
constexpr int Transmit_Communication = 0x1800, Transmit_Mapping = 0x1A00;

// A block of rows whose data objects stand at base + row.
struct TData_Block {
    int End_Row;  // the rows below it, from the previous block's end
    int Receive, Transmit;
};
constexpr TData_Block Data_Blocks[] = {
    {30, 0x7000, 0x7050},
    {PDO_Most_Rows, 0x8000, 0x8080},
};
// Each base leaves room for its rows below the next base.
static_assert(0x7000 + 30 <= 0x7050 && 0x7050 + 30 <= 0x8000);
static_assert(0x8000 + PDO_Most_Rows <= 0x8080 && 0x8080 + PDO_Most_Rows <= 0xA000);

const TData_Block& Block_Of(int row) {
    for (const TData_Block& b : Data_Blocks)
        if (row < b.End_Row) return b;
    return Data_Blocks[std::size(Data_Blocks) - 1];
}

}  // namespace

TPDO_Objects PDO_Objects(TPDO_Direction direction, int row) {
    const TData_Block& b = Block_Of(row);
    if (direction == TPDO_Direction::Receive) return {Receive_Communication + row, Receive_Mapping + row, b.Receive + row};
    return {Transmit_Communication + row, Transmit_Mapping + row, b.Transmit + row};
}

bool Is_PDO_Data_Object(int index) {
    int first = 0;
    for (const TData_Block& b : Data_Blocks) {
        for (int base : {b.Receive, b.Transmit})
            if (index >= base + first && index < base + b.End_Row) return true;
        first = b.End_Row;
    }
    return false;
}
