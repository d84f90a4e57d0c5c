#pragma once
// Text handlers of a dataset's fields: how the screens show a field's value
// and how a typed text becomes its value, installed per dataset for every
// field of one kind. They outlive the fields (which are made anew at each
// opening) and serve whatever fields the dataset has when it is read.
#include "platform/db/vxdb.h"

#include <QString>
#include <functional>

namespace vxfieldtext {

// Text of the field's value; display is false while the field is edited.
using GetText = std::function<void(const vxdb::Field &field, QString &text, bool display)>;
// Writes the typed text into the field (the dataset is in edit or insert).
using SetText = std::function<void(vxdb::Field &field, const QString &text)>;

// Installs (or replaces) the handlers of the dataset's fields of the kind;
// an empty handler leaves that direction to the screens' own rules.
void SetHandlers(const vxdb::DataSet *dataSet, vxdb::FieldType kind, GetText get, SetText set);
// Removes every handler of the dataset (its owner calls it before it goes).
void RemoveHandlers(const vxdb::DataSet *dataSet);
bool HasHandlers(const vxdb::DataSet *dataSet, vxdb::FieldType kind);

// The field's text through its handler; false when it has none.
bool FieldText(const vxdb::Field &field, QString &text, bool display);
// Writes the typed text through the field's handler; false when it has none.
bool SetFieldText(vxdb::Field &field, const QString &text);
bool HasSetText(const vxdb::Field &field);

} // namespace vxfieldtext
