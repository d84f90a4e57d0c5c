#pragma once
// The receipts of the printing tests and of their golden files
// (tests/fixtures/printing). The tests only read those files; the program
// printing_golden writes them:
//   cmake --build build --target printing_golden && build/bin/printing_golden tests/fixtures/printing
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace recibos {

struct Recibo
{
    QString arquivo;              // the golden file's name under tests/fixtures/printing
    int largura = 48;             // LARGURA
    int corte = 0;                // CORTAPAPEL
    int mgEsquerda = 0;           // MGESQUERDA
    int mgDireita = 0;            // MGDIREITA
    std::function<void()> imprime; // the cupom_* calls, from cupom_start to cupom_end
};

// cupom_test at widths 48 and 40 with each cut, and the receipt that uses
// every call (margins 2 and 1, accents).
QList<Recibo> recibosGolden();
// The receipt that uses every call.
Recibo reciboCompleto();
// A receipt with that many item lines (the benchmark's).
void imprimeItens(int itens);

// Model 0 settings for the receipt, printing to the target.
void configura(const Recibo &r, const QString &alvo);
// Prints the receipt to a file in the folder and gives its bytes.
QByteArray imprimeEmArquivo(const Recibo &r, const QString &pasta);

} // namespace recibos
