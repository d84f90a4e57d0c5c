#pragma once
// What the list window's commands and the record window's sub-record commands
// share: the default values of a new record, the delete checks, the confirmed
// delete with its log entry, the change of one field in every listed row, and
// the private folder of the temporary files.
#include <QString>
#include <QVariant>

class TVXDataCase;
class TFormMetric;
class TFieldMetric;
class TVXDbGrid;

namespace vxdb {
class DataSet;
}

namespace vxcommands {

// The DataDefaultValue of every field metric shown in the record window, on
// the dataset's new record: the work date for the date keywords, the time of
// day for the time keywords, any other text as it is.
void applyDefaultValues(TVXDataCase &dc, TFormMetric &fm);

// True when the dataset is closed, empty or its current record's first field is null.
bool noCurrentRecord(vxdb::DataSet *ds);

// The message of the first delete check that finds detail rows of the
// dataset's current record; empty when none does.
QString deleteRefusal(TFormMetric &fm, vxdb::DataSet *ds);

// Asks "Deseja excluir este registro ?" and on yes deletes the current record
// (commit-retaining) and then logs "EXCLUIR" with the caption and the
// record's values, so that a failed delete leaves no entry. True when deleted.
bool confirmAndDelete(TVXDataCase &dc, TFormMetric &fm, const QString &caption);

// Whether the mass change offers the field.
bool changeableField(const TFieldMetric &m);

// The answer of the mass change's input window as the text written to the field.
QString massChangeText(const TFieldMetric &m, const QVariant &answer);

// Writes the text to the field in every row of the dataset, each row posted
// and committed (retaining) on its own. On an error the rows before it stay
// changed, the failing row's edit is cancelled and the error goes on. Returns
// the number of rows changed.
int changeFieldInAllRows(TFormMetric &fm, const TFieldMetric &m, const QString &text);

// A file of the given name in a folder private to the current user and this
// process (made on first use, removed when the program ends).
QString privateTempFile(const QString &name);

// A click on a grid's column title: orders its dataset by the column's field,
// ascending on a new column and toggling " DESC" on the same one; nothing for
// a closed dataset or a calculated field. The last field and direction are
// the caller's.
void orderGridByColumn(TVXDbGrid &grid, int column, QString &lastField, QString &direction);

} // namespace vxcommands
