#pragma once
// The banks registered for the shared tests: one row per bank layout, the
// test bank 999 first. A bank's issue adds its row to kBancos in bancos.cpp
// (number, name, how to put its layout in place with its standard
// beneficiary, its record tables and the remittance formats it writes); the
// barcode, table, fixed-title, fuzz and benchmark runs then cover it.
#include "raduboleto.h"
#include "raduboleto_registro.h"

#include <span>

namespace teste {

struct TBancoRegistrado
{
    int Numero;
    const char *Nome;
    // Puts the bank's layout in the component and fills the bank's standard
    // beneficiary (agency, account, codes and digits the bank accepts).
    void (*Preparar)(TRADuBoleto &boleto);
    // The layout's record tables (the base's are walked once, apart).
    std::span<const cnab::TTabelaCNAB> (*Tabelas)();
    bool Remessa400;
    bool Remessa240;
    // The "nosso número" the fixed titles use, within the bank's maximum.
    const char *NossoNumero;
    // A CNAB 400 return file of the bank with this many titles (benchmarks);
    // nullptr while the bank has none.
    QByteArray (*Retorno400)(int titulos);
    // The carteira the bank's titles carry (a bank may measure the number by
    // it, or accept only its own codes).
    const char *Carteira = "1";
};

std::span<const TBancoRegistrado> BancosRegistrados();
const TBancoRegistrado &BancoRegistrado(int numero);
// The row whose layout the component has: two layouts may print one bank
// number (Bradesco and Bic print 237), so the kind of collection decides;
// a kind no row prepares falls back to the number.
const TBancoRegistrado &BancoDoLayout(const TRADuBoleto &boleto);

} // namespace teste
