#pragma once
// The program's version: the version number of each product code of the line,
// its text, and the one place that shows it (main window caption and version
// label) and records the highest version run on this workstation.
#include <QString>

class QLabel;
class QWidget;

// The version number of a product code (8253 for this program's code 33); 0
// for a code the table does not know.
int versao_numero(int codigo);
// The version number with the thousands separator of the regional formats
// ("8.253").
QString versao_texto(int codigo);
// Raises UPDATE/VERSAO of the program's INI file to this version when it is
// lower, appends " v" and the version to the window's caption and writes
// "versão: ", the version and, on a second line, the operating system's
// product name into the label. Window and label may be null.
void versao_mostrar(int codigo, QWidget *janela = nullptr, QLabel *rotulo = nullptr);

