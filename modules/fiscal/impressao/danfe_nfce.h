#pragma once
// The DANFE of an NFC-e on the receipt printer: the first note of the data
// module's NF-e component drawn through the receipt engine on the fiscal
// receipt profile of "impressao.ini", in the nine divisions of the consumer's
// DANFE plus the optional discount detail, printed, previewed or saved as
// PDF. The Windows receipt models draw the logo and the QR code; the text
// models print the texts only.
#include <QString>
#include <QStringList>

// The layout of a picture beside the texts: wide when the profile's paper is
// above 70 mm (a Windows model) and, with seguirQRCode, the configuration
// asks for the QR code at the left. Wide puts the texts at the left, after
// the picture's width plus 15 pixels (a percentage of the printable width);
// otherwise they are centred at full width. Sets the printout's alignment and
// offset and returns whether the layout is wide.
bool CalculaColunasNFCe(int larguraImagem, bool seguirQRCode);

// Prints the DANFE of the component's first note; a non-blank file name
// saves the receipt as PDF to that file instead (on the Windows models).
// No component or no note prints nothing; CFG_DANFE_NFCE_MODELO 2 or more
// prints nothing. A note that cannot give its QR code text raises the
// component's error before anything is printed.
void ImprimirDanfeNFCe(const QString &arquivoPdf);

namespace danfenfce {

// The alignment (0 left, 2 centre) and the left offset in percent that the
// last layout choice set.
int Alinhamento();
int Deslocamento();

// The text in lines of at most `colunas` characters, broken between words,
// a word longer than a line cut where the line ends.
QStringList QuebrarLinhas(const QString &texto, int colunas);

} // namespace danfenfce

// Registers the print routine "ImprimirDanfeNFCe": (XML of the note[, PDF
// file]). A non-blank XML is loaded into the data module's NF-e component
// first; a blank one prints the note the component holds.
void InstallDanfeNFCe();
