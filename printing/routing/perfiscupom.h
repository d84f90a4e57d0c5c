#pragma once
// The receipt-printer profiles of "impressao.ini" loaded into the receipt
// engine's settings, and the starts of a receipt on them.
#include <QString>

// Selects the receipt printer by its exact name; a blank or unknown name is
// reported and the current printer is taken instead. A receipt written to a
// file needs no printer: then an unknown name is passed over in silence.
void SetPrinter(const QString &nome, bool paraArquivo = false);
// Loads profile 0 to 5 (SecaoPerfilCupom) into the receipt settings.
void Configurar(int perfil, bool paraArquivo = false);
// A receipt on the standard profile, on a kitchen profile, on the fiscal one
// (whose preview mails the file as a "danfe"); the fiscal one may be meant
// for a file (a PDF), which asks for no installed printer.
void CupomStart();
void CupomStartCoz(int perfil);
void CupomStartNFCe(bool paraArquivo = false);

// extra when the text, wrapped at the width in that font, is taller than
// alturaMaxima pixels; else 0. Lets a document push lower labels down.
int LarguraTexto(const QString &texto, int largura, int alturaMaxima, int extra, const QString &fonte,
                 int tamanho, bool negrito, bool italico);
