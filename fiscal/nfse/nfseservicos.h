#pragma once
// Descriptions of the items of the national service list, by the item code
// with its digits only ("1401" for 14.01).
#include <QString>

// Built-in description; empty when the code has no row. The code is read as a
// decimal integer (leading zeros ignored; "14.01" or any other non-integer
// finds nothing). The texts fit the single-byte code page.
QString DescricaoItemListaServico(const QString &codigo);

// Description from "TabServicos.txt" beside the program: the first line that
// holds the code anywhere and something besides it, without that first
// occurrence and trimmed. Empty when the file or the code is missing.
QString BuscarTabServicos(const QString &codigo);
// The same, with the file in the given folder.
QString BuscarTabServicos(const QString &codigo, const QString &pasta);
