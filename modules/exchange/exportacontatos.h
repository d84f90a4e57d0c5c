#pragma once
// The contacts of the current search to files: a "name;e-mail" list for mail
// merges and vCards (version 3.0) for address books.
#include <QByteArray>
#include <QString>

namespace vxdb {
class DataSet;
}

namespace vxcontatos {

// The family part of a name: from its first blank on, trimmed; the whole
// name when it has no blank.
QString SobrenomeVCard(const QString &nome);
// The given part: up to the first blank, trimmed; the whole name when it has
// no blank.
QString NomeVCard(const QString &nome);
// The country's name in the list of the contact case's country field; empty
// when the list has no such code.
QString PaisVCard(int pais);

// A text value with backslash, comma, semicolon and line breaks escaped:
// address books split a value on them, so a bare ";" in the street moves it
// into the city and a bare line break makes the rest of the file unreadable.
QString EscaparVCard(const QString &valor);
// One content line in UTF-8, however long, ended by CR LF.
QByteArray LinhaVCard(const QString &linha);
// The card of the dataset's current contact, the blank line after it included.
QByteArray VCardContato(const vxdb::DataSet &con);

// The contact menu's commands.
void ExportarListaNomesEmails();
void ExportarVCards();

} // namespace vxcontatos
