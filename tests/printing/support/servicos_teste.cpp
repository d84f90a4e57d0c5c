#include "servicos_teste.h"

#include "imprimiros.h"

#include <functional>

namespace servicosteste {

QStringList fixturasServico()
{
    return {QStringLiteral("printing/servicos/servicos.sql")};
}

void iniServico(vendasteste::Loja &l, int modeloVenda, int formato)
{
    l.ini(QStringLiteral("[RELATORIOS]\nVENDA=1\nORDEM_SERVICO=1\n[GERAL]\nFORMATO=%1\n%2"
                         "[CUPOM_PADRAO]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=48\nPORTA=%3\n")
              .arg(formato)
              .arg(modeloVenda ? QStringLiteral("MODELOVENDA=%1\n").arg(modeloVenda) : QString())
              .arg(l.caminho(QStringLiteral("cupom.prn"))));
}

namespace {

std::function<QByteArray(vendasteste::Loja &)> recibo(std::function<void()> imprime)
{
    return [imprime](vendasteste::Loja &l) {
        iniServico(l);
        imprime();
        return l.recibo();
    };
}

} // namespace

QList<vendasteste::ReciboVenda> recibosServico()
{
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

} // namespace servicosteste
