/*
 * Prints the instalment booklet of one sale as a text receipt, once per booklet model. Each
 * receipt function writes the settings, switches the model in the database, prints and reads the
 * result back, so the order of those calls matters.
 */
#include "credito_teste.h"

#include "imprimirparcelamento.h"
#include "servicos_teste.h"

namespace creditoteste {

QStringList fixturasCredito()
{
    return servicosteste::fixturasPagamento() << QStringLiteral("printing/credito/credito.sql");
}

void iniCredito(vendasteste::Loja &l, int formaParcelado, int formato)
{
    l.ini(QStringLiteral("[GERAL]\nFORMATO=%1\nFORMAPARCELADO=%2\n"
                         "[CUPOM_PADRAO]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=48\nPORTA=%3\n")
              .arg(formato)
              .arg(formaParcelado)
              .arg(l.caminho(QStringLiteral("cupom.prn"))));
}

void modeloCarne(vendasteste::Loja &l, int modelo)
{
    l.exec(QStringLiteral("UPDATE CONFIGURA SET CFG_CARNE3VIAS = %1").arg(modelo));
    // The UPDATE goes past the open data set, which would keep the old row unless reopened.
    l.dm->CFG.Close();
    l.dm->CFG.Open();
}

namespace {

std::function<QByteArray(vendasteste::Loja &)> carneCupom(int modelo)
{
    return [modelo](vendasteste::Loja &l) {
        iniCredito(l, 1);
        modeloCarne(l, modelo);
        ImprimirParcelamento(true, QStringLiteral("CAR_CUP"), QStringLiteral("VEN951"), 951, 1);
        // Back to model 0, so a later receipt on the same store does not inherit this one.
        modeloCarne(l, 0);
        return l.recibo();
    };
}

} // namespace

QList<vendasteste::ReciboVenda> recibosCredito()
{
    return {
        {QStringLiteral("carne_cupom.prn"), carneCupom(0)},
        {QStringLiteral("carne_cupom_duas_vias.prn"), carneCupom(5)},
    };
}

} // namespace creditoteste
