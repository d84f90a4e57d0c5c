#pragma once
// The display format (and edit mask) a dataset gives one of its fields each
// time it makes its fields (at every opening), before anything shows them:
// what the persistent fields of a form declare once and every opening keeps.
#include <QString>

namespace vxdb {

class DataSet;

class Field;

// Kept for the dataset's life; a field open now takes it at once. An empty
// format removes it.
void SetFieldDisplayFormat(DataSet &ds, const QString &field, const QString &format);

// The format of a number field's text while it is being edited ("0.00"): the
// controls that edit the field show its value so. Kept for the dataset's
// life; an empty format removes it (the bare value is edited).
void SetFieldEditFormat(DataSet &ds, const QString &field, const QString &format);
QString FieldEditFormat(const Field &field);

// The edit mask of a field, in the classic notation ("99.999-999;1;"): the
// controls that edit the field take it. Kept for the dataset's life.
void SetFieldEditMask(DataSet &ds, const QString &field, const QString &mask);
QString FieldEditMask(const Field &field);

// A field the dataset refuses to post empty (checked after the before-post
// event, once a generator has drawn the key). Kept for the dataset's life.
void SetFieldRequired(DataSet &ds, const QString &field, bool required = true);
bool FieldRequired(const Field &field);

} // namespace vxdb
