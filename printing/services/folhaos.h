#pragma once
// The sheet pieces of the service-order documents: the list reports' header
// and summary (final order, quote) and the assembled reports' fields,
// customer rows, signatures, terms and end (call, visit, entry receipt).
#include "platform/rtl/currency.h"

#include <QList>
#include <QString>

namespace documentoos {

struct TContextoOS;

// ---- list reports ----

// A column of the list report on a field of the items; the last one of a
// list reaches the band's right edge.
struct TColunaOS
{
    const char *campo, *titulo;
    int largura, alinha;
    const char *mascara;
};
void ColunasListaOS(const QList<TColunaOS> &colunas);

// A label of the list report in Arial.
void rotuloListaOS(const QString &texto, int left, int top, int width, int banda, int alinha = 0,
                   int tamanho = 9, bool negrito = false);
// The header band: the line, the date text, customer, address (a memo or
// one line of that width) and telephone rows and the order's bar code; the
// telephone's value width is given. Returns the address shift: 18 when the
// customer's address needs two lines at enderecoLargura.
int CabecalhoListaOS(const QString &data, bool enderecoMemo, int enderecoLargura, int foneLargura);

struct TTotalOS
{
    const char *rotulo;
    rtl::Currency valor;
};
// The summary band: the technician, the signatures on MODELOVENDA 1 or 3 and
// the totals, 18 pixels apart.
void ResumoListaOS(int modeloVenda, const QList<TTotalOS> &totais);

// ---- assembled reports ----

// A caption in Arial 9 bold and its value in Arial 9 beside it.
void PrintField(const QString &rotulo, const QString &valor, int left, int larguraRotulo, int larguraValor,
                bool novaBanda, int top, bool bordaInferior, bool memo);

// Starts the document and prints the customer rows and the bar code. The row
// step is passo (the address shift takes it too); the visit adds its
// CPF/CNPJ row and a narrower responsible row at the fifth step. Returns the
// address shift.
int InicioMontadoOS(const QString &titulo, const QString &subtitulo, bool meiaFolha, int passo, bool visita);

// Signatures, the terms text and the end of the document.
void FimMontadoOS(const TContextoOS &c);

} // namespace documentoos
