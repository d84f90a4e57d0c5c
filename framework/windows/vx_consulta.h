#pragma once
// Picks one row of a table by part of a descriptive column.
#include <QString>

// The chosen row's key, or -1 when the user cancels (or the key is not an
// integer). Callers take a result above 0 as a choice.
int consulta_executa_int(const QString &keyField, const QString &viewField, const QString &caption,
                         const QString &tableName);
