/*
 * Writes the settings for the service-order and payment documents and lists their golden receipts.
 * Each list entry wraps a bare printing call in a function that takes the store, writes
 * impressao.ini, prints and returns the bytes of cupom.prn. The settings are written anew for
 * every receipt, so the entries do not depend on the order in which they run.
 */
#include "servicos_teste.h"

#include "imprimirextrato.h"
#include "imprimirfiado.h"
#include "imprimirloca.h"
#include "imprimiros.h"
#include "pagamentosos.h"

#include <functional>

namespace servicosteste {

QStringList fixturasServico()
{
    return {QStringLiteral("printing/servicos/servicos.sql")};
}

void iniServico(vendasteste::Loja &l, int modeloVenda, int formato)
{
    // The second marker takes a whole line or nothing: a modeloVenda of 2 inserts "MODELOVENDA=2"
    // with its line break, while 0 inserts an empty text and leaves the key out. The inner marker
    // is filled before the line is inserted, so it does not clash with the outer ones.
    l.ini(QStringLiteral("[RELATORIOS]\nVENDA=1\nORDEM_SERVICO=1\n[GERAL]\nFORMATO=%1\n%2"
                         "[CUPOM_PADRAO]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=48\nPORTA=%3\n")
              .arg(formato)
              .arg(modeloVenda ? QStringLiteral("MODELOVENDA=%1\n").arg(modeloVenda) : QString())
              .arg(l.caminho(QStringLiteral("cupom.prn"))));
}

QStringList fixturasPagamento()
{
    // The order matters: the store runs the extra fixtures as listed, so the service orders are in
    // place before the payment rows.
    return fixturasServico() << QStringLiteral("printing/servicos/pagamentos.sql");
}

void iniPagamento(vendasteste::Loja &l, int formaFiado, int formato, int largura)
{
    // The arg calls fill the lowest marker left, not the next one in the text. The path therefore
    // goes to %3 and the width to %4, although LARGURA stands before PORTA.
    l.ini(QStringLiteral("[RELATORIOS]\nFATURA_FIADO=1\nVALE_TICKET=1\n[GERAL]\nFORMATO=%1\nFORMAFIADO=%2\n"
                         "[CUPOM_PADRAO]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=%4\nPORTA=%3\n")
              .arg(formato)
              .arg(formaFiado)
              .arg(l.caminho(QStringLiteral("cupom.prn")))
              .arg(largura));
}

namespace {

std::function<QByteArray(vendasteste::Loja &)> recibo(std::function<void()> imprime)
{
    // The printing call is captured by value because the returned function runs long after this
    // one has ended.
    return [imprime](vendasteste::Loja &l) {
        iniServico(l);
        imprime();
        return l.recibo();
    };
}

} // namespace

QList<vendasteste::ReciboVenda> recibosServico()
{
    // Order 501 goes through five documents, 502 through the call alone, and 503 through the final
    // document and the visit.
    return {
        {QStringLiteral("os_final.prn"), recibo([] { ImprimirOSFinal(501, false); })},
        {QStringLiteral("os_orcamento.prn"), recibo([] { ImprimirOSOrcamento(501); })},
        {QStringLiteral("os_chamado.prn"), recibo([] { ImprimirOSChamado(501, false); })},
        {QStringLiteral("os_visita.prn"), recibo([] { ImprimirOSVisita(501, false); })},
        {QStringLiteral("os_comprovante.prn"), recibo([] { ImprimirOSComprovante(501); })},
        {QStringLiteral("os_chamado_consumidor.prn"), recibo([] { ImprimirOSChamado(502, false); })},
        {QStringLiteral("os_final_sem_datas.prn"), recibo([] { ImprimirOSFinal(503, false); })},
        {QStringLiteral("os_visita_sem_itens.prn"), recibo([] { ImprimirOSVisita(503, false); })},
    };
}

namespace {

std::function<QByteArray(vendasteste::Loja &)> pagamento(std::function<void()> imprime, int largura = 48)
{
    // Works like recibo above but with the payment settings, fixed at FORMAFIADO 1 and FORMATO 3;
    // only the width varies, 48 unless the entry gives another.
    return [imprime, largura](vendasteste::Loja &l) {
        iniPagamento(l, 1, 3, largura);
        imprime();
        return l.recibo();
    };
}

} // namespace

QList<vendasteste::ReciboVenda> recibosPagamento()
{
    // The same invoice routine covers three cases through its arguments: sale 905 with -50, no
    // sale with 20, and no sale with a zero amount. The last three entries repeat documents at 32
    // or 40 columns, so their data match the wider receipts and only the layout can differ.
    return {
        {QStringLiteral("fatura_venda.prn"),
         pagamento([] { ImprimirVendaFiado(2, 905, false, rtl::Currency(-50), QStringLiteral("VENDA")); })},
        {QStringLiteral("fatura_pagamento.prn"),
         pagamento([] { ImprimirVendaFiado(2, 0, false, rtl::Currency(20), QStringLiteral("VENDA")); })},
        {QStringLiteral("fatura_sem_valor.prn"),
         pagamento([] { ImprimirVendaFiado(2, 0, false, rtl::Currency(), QStringLiteral("VENDA")); })},
        {QStringLiteral("fatura_os.prn"), pagamento([] { ImprimirOSFiado(2, false, rtl::Currency(-50)); })},
        {QStringLiteral("vale.prn"), pagamento([] { ImprimirVendaTicket(2, false, rtl::Currency(7.5)); })},
        {QStringLiteral("extrato_venda.prn"), pagamento([] { ImprimirVendaPagto(901); })},
        {QStringLiteral("locacao.prn"), pagamento([] { ImprimirLoca(601); })},
        {QStringLiteral("locacao_consumidor.prn"), pagamento([] { ImprimirLoca(604); })},
        // The narrow receipts: dates and captions whole, columns apart.
        {QStringLiteral("extrato_venda_32.prn"), pagamento([] { ImprimirVendaPagto(901); }, 32)},
        {QStringLiteral("extrato_venda_40.prn"), pagamento([] { ImprimirVendaPagto(901); }, 40)},
        {QStringLiteral("locacao_32.prn"), pagamento([] { ImprimirLoca(601); }, 32)},
    };
}

} // namespace servicosteste
