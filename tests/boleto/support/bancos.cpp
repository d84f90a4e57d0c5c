#include "bancos.h"

#include "bancobradesco.h"
#include "bancoteste.h"

namespace teste {

namespace {

std::span<const cnab::TTabelaCNAB> SemTabelas()
{
    return {};
}

constexpr TBancoRegistrado kBancos[] = {
    // The test layout of bancoteste.cpp: a fixed free field, the base records.
    {999, "BANCO TESTE", &PrepararBoleto, &TabelasTeste, true, true, "12345678901", &RetornoTeste400},
    // Bradesco: its remittance is the program's writer (boleto/issuing), so
    // the library writes none and the layout has no record table of its own.
    {237, "BRADESCO", &PrepararBradesco, &SemTabelas, false, false, "00000001234", &RetornoBradesco400},
};

} // namespace

std::span<const TBancoRegistrado> BancosRegistrados()
{
    return kBancos;
}

const TBancoRegistrado &BancoRegistrado(int numero)
{
    for (const TBancoRegistrado &b : kBancos)
        if (b.Numero == numero)
            return b;
    return kBancos[0];
}

} // namespace teste
