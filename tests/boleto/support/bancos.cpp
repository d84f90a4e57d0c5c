#include "bancos.h"

#include "bancobrasil.h"
#include "bancoitau.h"
#include "bancobradesco.h"
#include "bancocaixa.h"
#include "bancosantander.h"
#include "bancoteste.h"
#include "bancosicredi.h"
#include "bancocaixasicob.h"
#include "bancobancoob.h"
#include "bancobanrisul.h"
#include "bancobanestes.h"
#include "bancocecred.h"
#include "bancosafra.h"
#include "bancomercantil.h"
#include "bancobrb.h"
#include "bancocredisis.h"
#include "bancobic.h"
#include "banconordeste.h"
#include "bancohsbc.h"

#include <vector>

namespace teste {

namespace {

std::span<const cnab::TTabelaCNAB> SemTabelas()
{
    return {};
}

constexpr TBancoRegistrado kBancos[] = {
    // The test layout of bancoteste.cpp: a fixed free field, the base records.
    {999, "BANCO TESTE", &PrepararBoleto, &TabelasTeste, true, true, "12345678901", &RetornoTeste400},
    // Remittance files of this bank come from the program's own writer.
    {1, "Banco do Brasil", &PrepararBancoBrasil, &TabelasBancoBrasil, false, false, "12345",
     &RetornoBancoBrasil400},
    // Itaú: its remittance is the program's writer (modules/boletos); the
    // layout reads its CNAB 400 returns by positions and has no record table.
    {341, "BANCO ITAU SA", &PrepararItau, &TabelasItau, false, false, "12345678", &RetornoItau400},
    // Bradesco: its remittance is the program's writer (modules/boletos), so
    // the library writes none and the layout has no record table of its own.
    {237, "BRADESCO", &PrepararBradesco, &SemTabelas, false, false, "00000001234", &RetornoBradesco400},
    // Caixa: the layout writes both remittances itself (the program writes its
    // own CNAB 240 too); its titles carry the carteira "RG".
    {104, "Caixa Economica Federal", &PrepararCaixa, &TabelasCaixa, true, true, "123", &RetornoCaixa400, "RG"},
    // Sicredi: the layout writes both remittance formats and reads both returns.
    {748, "Sicredi", &PrepararSicredi, &TabelasSicredi, true, true, "00003", &RetornoSicredi400},
    // Santander: the library writes both remittance formats from its own
    // record tables (the program's writer is modules/boletos's).
    {33, "BANCO SANTANDER", &PrepararSantander, &TabelasSantander, true, true, "000001234567",
     &RetornoSantander400},
    // Caixa SICOB (the program's code 105): the layout writes both remittances
    // and reads both returns with its own tables.
    {104, "Caixa Economica Federal", &PrepararCaixaSicob, &TabelasCaixaSicob, true, true, "12345",
     &RetornoCaixaSicob400},
    // Banrisul: the layout writes both remittances (segment sequences numbered
    // through the batch) and reads both returns with its own tables.
    {41, "Banrisul", &PrepararBanrisul, &TabelasBanrisul, true, true, "12345", &RetornoBanrisul400},
    // SICOOB: the layout writes both remittances and reads both returns with
    // its own tables; the program writes its own files too.
    {756, "SICOOB", &PrepararBancoob, &TabelasBancoob, true, true, "0000001", &RetornoBancoob400},
    // Banestes: the layout writes both remittances (four segments a title in
    // CNAB 240) and reads both returns with its own tables; the program
    // writes its own files too.
    {21, "Banestes", &PrepararBanestes, &TabelasBanestes, true, true, "12345678", &RetornoBanestes400},
    // AILOS (085): remittances are the program's writer; the layout reads
    // both returns with its own tables.
    {85, "AILOS", &PrepararCecred, &TabelasCecred, false, false, "124", &RetornoCecred400},
    // CrediSIS: the layout writes both remittances (the program has no writer
    // of its own for it) and reads both returns with Banco do Brasil's tables.
    {97, "CrediSIS", &PrepararCredisis, &TabelasCredisis, true, true, "000123", &RetornoCredisis400, "17"},
    // BRB: the layout writes the CNAB 400 remittance (a 39-position header)
    // and reads the CNAB 400 return.
    {70, "BRB", &PrepararBRB, &TabelasBRB, true, false, "000000000123", &RetornoBRB400},
    // Safra: the layout reads both returns with its own tables; its
    // remittance is the program's writer (CNAB 400 only).
    {422, "Banco Safra", &PrepararSafra, &TabelasSafra, false, false, "123", &RetornoSafra400},
    // Mercantil: the layout writes the CNAB 400 remittance; the base readers
    // read both returns with its code tables.
    {389, "Banco Mercantil", &PrepararMercantil, &TabelasMercantil, true, false, "123", &RetornoMercantil400,
     "01"},
    // Bic (the program's 320): slips and returns as bank 237, the base CNAB 400
    // reader; the library writes its CNAB 400 remittance for carteira 09 only.
    {237, "BICBANCO", &PrepararBic, &TabelasBic, true, false, "000045", &RetornoBic400, "09"},
    // Banco do Nordeste: its own CNAB 400 reader and remittance; carteira 01
    // prints as code 21.
    {4, "Banco do Nordeste", &PrepararNordeste, &TabelasNordeste, true, false, "1234567", &RetornoNordeste400,
     "01"},
    // HSBC: registered titles are carteira "CSB" (agreement + 5-digit number);
    // its own readers and CNAB 400 remittance.
    {399, "HSBC", &PrepararHSBC, &TabelasHSBC, true, false, "00042", &RetornoHSBC400, "CSB"},
};

} // namespace

std::span<const TBancoRegistrado> BancosRegistrados()
{
    return kBancos;
}

const TBancoRegistrado &BancoDoLayout(const TRADuBoleto &boleto)
{
    // Each row's kind, found once by preparing a component with it.
    static const std::vector<TRADuTipoCobranca> tipos = [] {
        std::vector<TRADuTipoCobranca> r;
        for (const TBancoRegistrado &b : kBancos) {
            TRADuBoleto preparado;
            b.Preparar(preparado);
            r.push_back(preparado.Banco().TipoCobranca());
        }
        return r;
    }();
    const int numero = boleto.Banco().Numero();
    const TRADuTipoCobranca tipo = boleto.Banco().TipoCobranca();
    for (size_t i = 0; i < tipos.size(); ++i)
        if (tipos[i] == tipo && kBancos[i].Numero == numero)
            return kBancos[i];
    return BancoRegistrado(numero);
}

const TBancoRegistrado &BancoRegistrado(int numero)
{
    for (const TBancoRegistrado &b : kBancos)
        if (b.Numero == numero)
            return b;
    return kBancos[0];
}

} // namespace teste
