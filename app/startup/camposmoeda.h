#pragma once
// Which fields of the main data module hold money.
namespace vxdb {
class Field;
}

// The field's own money flag, or a money column of a case (noted when the
// start-up sets the display of the BCD fields) without a display format of
// its own.
bool CampoMoeda(const vxdb::Field &Sender);
