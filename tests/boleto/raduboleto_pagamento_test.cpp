// Which returned occurrences pay the title, bank by bank: the settlement of
// the cash book takes only these, so a payment code left out leaves a paid
// title open (and the customer may be charged again), and a code wrongly in
// books a payment that did not happen.
#include "bancobancoob.h"
#include "bancobradesco.h"
#include "bancoitau.h"
#include "bancomercantil.h"
#include "bancos.h"
#include "fixturas.h"
#include "raduboleto.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace teste;

namespace {

std::set<int> CodigosDePagamento(const TBancoRegistrado &banco, TRADuLayoutRemessa layout)
{
    TRADuBoleto boleto;
    banco.Preparar(boleto);
    boleto.LayoutRemessa = layout;
    std::set<int> codigos;
    for (int codigo = 0; codigo <= 99; ++codigo)
        if (boleto.Banco().OcorrenciaDePagamento(boleto.Banco().BancoClass().CodOcorrenciaToTipo(codigo)))
            codigos.insert(codigo);
    return codigos;
}

} // namespace

// Every code of every bank's table: the liquidations, and nothing else.
TEST(OcorrenciaDePagamentoDoBanco, CodigosQueBaixamOTituloPorBancoEFormato)
{
    struct Caso
    {
        const char *banco;
        std::set<int> cnab400, cnab240;
    };
    const Caso casos[] = {
        {"Banco do Brasil", {5, 6, 7, 8, 15, 17}, {6, 17}},
        {"BANCO ITAU SA", {6, 7, 8, 59, 72, 76}, {6, 8}},
        {"BRADESCO", {6, 15, 16, 17}, {6, 17, 45}},
        {"Sicredi", {6, 15, 17}, {6, 17}},
        {"BANCO SANTANDER", {6, 7, 8, 17}, {6, 7, 8, 17}},
        {"Banrisul", {4, 6, 7, 8, 15, 31}, {6, 7, 17}},
        // 05 and 15 pay in CNAB 400 only: in CNAB 240 they are a transfer
        // write-off and a write-off free of payment.
        {"SICOOB", {5, 6, 15, 17}, {6, 17}},
        {"Banestes", {6, 17}, {6, 17}},
        {"AILOS", {6, 15, 17}, {6, 17}},
        {"CrediSIS", {5, 6, 7, 8, 15}, {6, 17}},
        {"BRB", {5, 6, 9}, {5, 6, 9}},
        {"Banco Safra", {6, 7, 15, 41}, {6, 7, 15, 41}},
        // 23 "Liquidado por débito em conta", 24 by the correspondent bank.
        {"Banco Mercantil", {6, 15, 23, 24}, {6, 15, 23, 24}},
        {"BICBANCO", {6, 15, 16, 17}, {6, 15, 16, 17}},
        {"Banco do Nordeste", {6, 7, 8}, {6, 7, 8}},
        {"HSBC", {6, 15, 16, 17, 31, 38}, {6, 15, 16, 17, 31, 38}},
    };
    int vistos = 0;
    for (const TBancoRegistrado &banco : BancosRegistrados()) {
        if (banco.Numero == 999)
            continue;
        const QString nome = QString::fromUtf8(banco.Nome);
        const Caso *caso = nullptr;
        for (const Caso &c : casos)
            if (nome == QString::fromUtf8(c.banco))
                caso = &c;
        // Both Caixa layouts carry the bank's name: the SICOB one is the second.
        if (banco.Numero == 104) {
            static const Caso caixa{"Caixa", {21, 22}, {6, 17, 46}};
            static const Caso sicob{"Caixa SICOB", {21, 22}, {6, 17}};
            caso = banco.Preparar == BancoRegistrado(104).Preparar ? &caixa : &sicob;
        }
        ASSERT_NE(caso, nullptr) << banco.Nome;
        EXPECT_EQ(CodigosDePagamento(banco, c400), caso->cnab400) << banco.Nome << " CNAB 400";
        EXPECT_EQ(CodigosDePagamento(banco, c240), caso->cnab240) << banco.Nome << " CNAB 240";
        ++vistos;
    }
    EXPECT_EQ(vistos, 18);
}

// A return file of one title per case, read by the bank's own reader: the
// title it makes is a payment or not.
TEST(OcorrenciaDePagamentoDoBanco, TituloLidoDoArquivoDeRetorno)
{
    const auto mercantil400 = [](const char *codigo) {
        return ArquivoDeRetorno({HeaderMercantil400(),
                                 DetalheMercantil400(QStringLiteral("000001"), QString::fromLatin1(codigo)),
                                 TrailerMercantil400()});
    };
    const auto mercantil240 = [](const char *codigo) {
        return ArquivoDeRetorno(
            QStringList{HeaderMercantil240(),
                        SegmentoTMercantil240(QStringLiteral("000001"), QString::fromLatin1(codigo)),
                        SegmentoUMercantil240()} +
            TrailersMercantil240());
    };
    const auto itau400 = [](const char *codigo) {
        return ArquivoRetornoItau({HeaderItau400(),
                                   DetalheItau400(QStringLiteral("00000001"), QString::fromLatin1(codigo)),
                                   TrailerItau400()});
    };
    const auto bradesco240 = [](const char *codigo) {
        return ArquivoRetorno(
            {HeaderBradesco240(),
             SegmentoTBradesco240(QStringLiteral("00000000001"), QString::fromLatin1(codigo),
                                  QStringLiteral("0000000000")),
             SegmentoUBradesco240(), TrailerBradesco240()});
    };
    const auto sicoob400 = [](const char *codigo) {
        return ArquivoRetornoBancoob(
            {HeaderBancoob400(), DetalheBancoob400(QStringLiteral("0000123"), QString::fromLatin1(codigo)),
             TrailerBancoob400()});
    };
    const auto sicoob240 = [](const char *codigo) {
        return ArquivoRetornoBancoob(
            {HeaderBancoob240(), LoteBancoob240(),
             SegmentoTBancoob240(1, QStringLiteral("0000123"), QString::fromLatin1(codigo),
                                 QStringLiteral("0000000000")),
             SegmentoUBancoob240(2), LinhaDePosicoes(240, {{1, QStringLiteral("75600015")}}),
             TrailerBancoob240()});
    };
    struct Caso
    {
        const char *banco;
        void (*preparar)(TRADuBoleto &);
        std::function<QByteArray(const char *)> arquivo;
        TRADuLayoutRemessa layout;
        const char *codigo;
        bool pago;
    };
    const Caso casos[] = {
        {"Mercantil", &PrepararMercantil, mercantil400, c400, "23", true},
        {"Mercantil", &PrepararMercantil, mercantil240, c240, "23", true},
        {"Mercantil", &PrepararMercantil, mercantil400, c400, "06", true},
        // A cheque still to clear, a write-off free of payment, a protested one.
        {"Mercantil", &PrepararMercantil, mercantil400, c400, "16", false},
        {"Mercantil", &PrepararMercantil, mercantil400, c400, "31", false},
        {"Mercantil", &PrepararMercantil, mercantil400, c400, "85", false},
        // Written off by a credit to the account through the payment system,
        // with or without a registered title; a cheque that cleared.
        {"Itaú", &PrepararItau, itau400, c400, "59", true},
        {"Itaú", &PrepararItau, itau400, c400, "72", true},
        {"Itaú", &PrepararItau, itau400, c400, "76", true},
        {"Itaú", &PrepararItau, itau400, c400, "65", false},
        {"Itaú", &PrepararItau, itau400, c400, "69", false},
        {"Itaú", &PrepararItau, itau400, c400, "10", false},
        {"Bradesco", &PrepararBradesco, bradesco240, c240, "45", true},
        {"Bradesco", &PrepararBradesco, bradesco240, c240, "50", false},
        {"Bradesco", &PrepararBradesco, bradesco240, c240, "44", false},
        {"SICOOB", &PrepararBancoob, sicoob400, c400, "05", true},
        {"SICOOB", &PrepararBancoob, sicoob240, c240, "05", false},
        {"SICOOB", &PrepararBancoob, sicoob400, c400, "15", true},
        {"SICOOB", &PrepararBancoob, sicoob240, c240, "15", false},
        {"SICOOB", &PrepararBancoob, sicoob240, c240, "06", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.banco) + (c.layout == c400 ? " CNAB 400 " : " CNAB 240 ") + c.codigo);
        TRADuBoleto boleto;
        c.preparar(boleto);
        QBuffer b;
        b.setData(c.arquivo(c.codigo));
        b.open(QIODevice::ReadOnly);
        boleto.LerRetorno(&b);
        EXPECT_EQ(boleto.LayoutRemessa, c.layout);
        ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
        EXPECT_EQ(boleto.Banco().OcorrenciaDePagamento(boleto.ListadeBoletos()[0].OcorrenciaOriginal.Tipo),
                  c.pago);
    }
}
