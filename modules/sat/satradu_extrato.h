#pragma once
// The consumer's extract of a SAT CF-e, or of its cancellation, on the
// receipt printer's fiscal profile (CUPOM_FISCAL of "impressao.ini"). The
// document is the one loaded in the data module's SAT component.
#include <QString>

// Prints the extract of the component's CF-e, or of its cancellation (the
// component's CFeCanc beside the sale it cancels). Nothing is printed when
// the kind "SAT" is routed to "do not print", unless forced; a sale asks its
// question first (ConfirmaImpressao), a cancellation does not.
void ImprimirExtratoSAT(bool cancelamento, bool forcar);
// The archived form: the sale's XML loaded into the component's CF-e, then
// printed as a sale the user asked for. An XML that cannot be read is reported.
void ImprimirExtratoSATXml(const QString &xml);

// Sets the text beside a picture of that many pixels: alignment centre and
// the offset of the picture plus 15 pixels, in percent of the printable width.
bool CalculaColunasSAT(int larguraImagem);
// The QR code of the text at the left, 130 x 130 pixels, the next text
// beside it.
void PrintQRCode(const QString &texto);

namespace satextrato {
// The current alignment (0 left, 1 right, 2 centre) and left offset in
// percent of the line that the header and the QR code set for the texts
// beside them.
int Alinhamento();
int Deslocamento();
// xProd as the receipt prints it: trimmed, characters outside Windows-1252
// become '?'.
QString TextoAnsi(const QString &texto);
} // namespace satextrato
