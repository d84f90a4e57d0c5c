#pragma once
// The receipt-printer profiles of "impressao.ini" loaded into the receipt
// engine's settings, and the starts of a receipt on them.
#include <QString>

// Selects the receipt printer by its exact name; a blank or unknown name is
// reported and the current printer is taken instead.
void SetPrinter(const QString &nome);
// Loads profile 0 to 5 (SecaoPerfilCupom) into the receipt settings.
void Configurar(int perfil);
// A receipt on the standard profile, on a kitchen profile, on the fiscal one
// (whose preview mails the file as a "danfe").
void CupomStart();
void CupomStartCoz(int perfil);
void CupomStartNFCe();

// extra when the text, wrapped at the width in that font, is taller than
// alturaMaxima pixels; else 0. Lets a document push lower labels down.
int LarguraTexto(const QString &texto, int largura, int alturaMaxima, int extra, const QString &fonte,
                 int tamanho, bool negrito, bool italico);
