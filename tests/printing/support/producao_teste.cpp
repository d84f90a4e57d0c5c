/*
 * Supplies the production tests' fixture list and four text receipts: the production order on
 * either printer and the voucher in both modes. Each entry is a function that writes the settings,
 * calls the printing routine and reads back the bytes of the file the printer port points to.
 */
#include "producao_teste.h"

#include "dmquery.h"
#include "imprimirproducao.h"
#include "imprimirvale.h"

#include <memory>

namespace producaoteste {

QStringList fixturasProducao()
{
    return {QStringLiteral("printing/producao/producao.sql")};
}

namespace {

// Text receipts of 48 columns on the standard printer ("cupom.prn") and the
// first kitchen printer ("cozinha.prn"), printed without a question.
void iniProducao(vendasteste::Loja &l, int ordemCupom)
{
    // The number fills %1 first; the two paths then go into %2 and %3 in a single pass, so a
    // percent sign in the first path cannot be taken for a marker.
    l.ini(QStringLiteral(
              "[RELATORIOS]\nORDEM_PRODUCAO=1\nVALE_FUNCIONARIO=1\n[GERAL]\nFORMATO=3\nORDEMCUPOM=%1\n"
              "[CUPOM_PADRAO]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=48\nPORTA=%2\n"
              "[CUPOM_COZINHA1]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=48\nPORTA=%3\n")
              .arg(ordemCupom)
              .arg(l.caminho(QStringLiteral("cupom.prn")), l.caminho(QStringLiteral("cozinha.prn"))));
}

QByteArray ordem(vendasteste::Loja &l, bool cozinha)
{
    // The order reads the query module's production query.
    std::unique_ptr<TDMQuery> consultas;
    // Built only when no query module exists yet; the local one lives until the receipt has been
    // read.
    if (!DMQuery) {
        consultas = std::make_unique<TDMQuery>();
        consultas->Attach(&l.dm->BaseDados, &l.dm->DBTrans);
    }
    // ORDEMCUPOM must match the file read below: 1 goes with cozinha.prn, 0 with cupom.prn.
    iniProducao(l, cozinha ? 1 : 0);
    ImprimirVendaProd(950, false);
    return l.recibo(cozinha ? QStringLiteral("cozinha.prn") : QStringLiteral("cupom.prn"));
}

QByteArray vale(vendasteste::Loja &l, bool produto)
{
    iniProducao(l, 0);
    l.dm->COM.Open();
    // The voucher is printed while COM is open and placed on code 51; closing it afterwards leaves
    // the table shut for the next receipt.
    l.dm->COM.Locate(QStringLiteral("COM_CODIGO"), 51);
    ImprimirVale(1, QStringLiteral("REFRIGERANTE LATA"), produto, rtl::Currency(30), rtl::Currency(12));
    l.dm->COM.Close();
    return l.recibo();
}

} // namespace

QList<vendasteste::ReciboVenda> recibosProducao()
{
    return {
        {QStringLiteral("ordem_producao.prn"), [](vendasteste::Loja &l) { return ordem(l, false); }},
        {QStringLiteral("ordem_producao_cozinha.prn"), [](vendasteste::Loja &l) { return ordem(l, true); }},
        {QStringLiteral("vale_comanda.prn"), [](vendasteste::Loja &l) { return vale(l, false); }},
        {QStringLiteral("vale_produto.prn"), [](vendasteste::Loja &l) { return vale(l, true); }},
    };
}

} // namespace producaoteste
