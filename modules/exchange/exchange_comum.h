#pragma once
// What the import and export windows share: the separator choices.
#include <QChar>
#include <QComboBox>
#include <QString>

namespace exchange {

// The items of the separator list, in the order of their index.
inline void PreencherSeparadores(QComboBox *lista)
{
    for (const char *s :
         {"SEPARAR CAMPOS POR \";\"", "SEPARAR CAMPOS POR \",\"", "SEPARAR CAMPOS POR \"TAB\""})
        lista->addItem(QString::fromUtf8(s));
}

// The separator of an item of that list: ";", "," or the tab character.
inline QChar Separador(int indice)
{
    switch (indice) {
    case 1:
        return QLatin1Char(',');
    case 2:
        return QLatin1Char('\t');
    default:
        return QLatin1Char(';');
    }
}

} // namespace exchange
