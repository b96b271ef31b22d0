#pragma once
// Where each PDO's objects stand in the object dictionary that the EDS file
// describes: its communication and mapping parameters and its data object.
// One layout for every table the PDO editor and Update Device take (up to
// PDO_Most_Rows a direction), read by the EDS writer, by the SDO server
// editor's index check and by the image builder's table limits, so that no
// two objects share an index.
//
// The data objects of the first 30 PDOs stand where data sheets always put
// them (0x7000 + i, 0x7050 + i). Those of the further ones stand above the
// SDO objects' range (0x2000 to 0x7FFF), in the device profile area: 0x8000
// + i and 0x8080 + i, so that an SDO object a stored project holds stays
// where it is.
//
// Usage:
//   const TPDO_Objects o = PDO_Objects(TPDO_Direction::Receive, 0);  // 0x1400, 0x1600, 0x7000
//   if (Is_PDO_Data_Object(index)) ... the SDO object would clash ...

// The PDOs the converter holds of each direction.
constexpr int PDO_Most_Rows = 128;

enum class TPDO_Direction { Receive, Transmit };

struct TPDO_Objects {
    int Communication;
    int Mapping;
    int Data;
};

// The objects of the PDO at row (from 0, below PDO_Most_Rows) of the direction.
TPDO_Objects PDO_Objects(TPDO_Direction direction, int row);
// True when index is the data object of some PDO of either direction.
bool Is_PDO_Data_Object(int index);
