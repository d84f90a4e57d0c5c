#pragma once
// Payment receipts: the signer received an amount from a payer, for a
// reason, at a place and date. Printed on a sheet (assembled report) or on
// the receipt printer, in the wording of the optional "recibo.ini" beside the
// program (section "recibo"), read anew for every receipt.
#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>

// One phrase of "recibo.ini": the stored text, or the default when the file
// or the key is missing; when the phrase is not blank after trimming, its
// first letter is put in upper case (maiuscula) and ": " added (doisPontos).
void recibo_lerconfig(const QString &chave, const QString &padrao, bool maiuscula, bool doisPontos,
                      QString &texto);

// Prints the receipt: on the receipt printer (one receipt per copy, none
// below 1) or on a sheet (half sheet when asked).
void recibo_imprimir(const QString &emitente, const QString &documento, const QString &cidade,
                     const QString &pagador, const QString &referente, const QDate &data, rtl::Currency valor,
                     bool cupom, int vias, bool meiaFolha);

// The manual receipt dialog, modal, freed afterwards.
void recibo_manual();
