/*
 * Builds the configuration lines and XML bodies that make a fake tax service answer like the real
 * one. One function extends the shared service table so that more operations resolve to the fake's
 * addresses. The others turn plain result values into answer documents by appending text, with no
 * XML writer. They keep no state and send nothing, so a test passes their return value on as a
 * scripted body.
 */
#include "respostas_operacoes.h"

namespace operacoesteste {

QStringList tabelaOperacoes(const fiscalteste::ServicoFalso &servico)
{
    auto endereco = [&](const char *nome) {
        return servico.url(QString::fromUtf8(fiscalteste::caminhoNFe(QString::fromLatin1(nome))));
    };
    QStringList linhas;
    // The extra lines go right after the section header, which puts them inside [NFCe_SP_H]. If
    // the common table has no such header, they are left out.
    for (const QString &l : fiscalteste::tabelaServicosNFe(servico, QStringLiteral("SP"))) {
        linhas << l;
        if (l == QLatin1String("[NFCe_SP_H]"))
            linhas << QStringLiteral("EventoEPEC_4.00=") + endereco(kServicoEPEC)
                   << QStringLiteral("AdministrarCSCNFCe_1.00=") + endereco(kServicoCSC);
    }
    // The empty string at the end closes this section before the lines of MT follow.
    linhas << QStringLiteral("[NFe_AN_H]")
           << QStringLiteral("RecepcaoEvento_1.00=") + endereco(kServicoEventoAN)
           << QStringLiteral("NFeDistribuicaoDFe_1.01=") + endereco(kServicoDistribuicao) << QString();
    // Only the NF-e section of MT (no actions: the defaults apply).
    for (const QString &l :
         fiscalteste::tabelaServicosNFe(servico, QStringLiteral("MT"), QStringLiteral("H"), false)) {
        // A blank line ends a section, so stopping at the first one drops whatever the table of MT
        // holds after it.
        if (l.isEmpty())
            break;
        linhas << l;
    }
    return linhas;
}

QString retEnvEvento(int cStat, const QList<ResultadoEvento> &resultados, const QString &xMotivo)
{
    // xMotivo is filled in last, so a percent sign followed by a digit in it is not taken for a
    // place marker. The batch's cStat is independent of those of the events.
    QString xml =
        QStringLiteral("<retEnvEvento xmlns=\"%1\" versao=\"1.00\"><idLote>42</idLote><tpAmb>2</tpAmb>"
                       "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>%2</cStat>"
                       "<xMotivo>%3</xMotivo>")
            .arg(QString::fromLatin1(fiscalteste::kNamespaceNFe))
            .arg(cStat)
            .arg(xMotivo.toHtmlEscaped());
    for (const ResultadoEvento &r : resultados) {
        xml += QStringLiteral("<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
                              "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>%1</cStat>"
                              "<xMotivo>%2</xMotivo>")
                   .arg(r.cStat)
                   .arg(r.xMotivo.toHtmlEscaped());
        // The answer's schema makes these optional.
        if (!r.chNFe.isEmpty())
            xml += QStringLiteral("<chNFe>") + r.chNFe + QStringLiteral("</chNFe>");
        if (!r.tpEvento.isEmpty())
            xml += QStringLiteral("<tpEvento>") + r.tpEvento + QStringLiteral("</tpEvento>");
        if (r.nSeqEvento > 0)
            xml += QStringLiteral("<nSeqEvento>") + QString::number(r.nSeqEvento) + QStringLiteral("</nSeqEvento>");
        xml += QStringLiteral("<dhRegEvento>") + r.dhRegEvento + QStringLiteral("</dhRegEvento>");
        // Only these registered statuses carry a protocol: a result with cStat 573 omits nProt
        // although the struct's default is filled in.
        if (r.cStat == 135 || r.cStat == 136 || r.cStat == 155)
            xml += QStringLiteral("<nProt>") + r.nProt + QStringLiteral("</nProt>");
        xml += QStringLiteral("</infEvento></retEvento>");
    }
    return xml + QStringLiteral("</retEnvEvento>");
}

QString retInutNFe(const RespostaInutilizacao &r)
{
    QString xml = QStringLiteral("<retInutNFe xmlns=\"%1\" versao=\"4.00\"><infInut><tpAmb>2</tpAmb>"
                                 "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>%2</cStat><xMotivo>%3</xMotivo>"
                                 "<cUF>%4</cUF>")
                      .arg(QString::fromLatin1(fiscalteste::kNamespaceNFe))
                      .arg(r.cStat)
                      .arg(r.xMotivo.toHtmlEscaped())
                      .arg(r.cUF);
    xml += QStringLiteral("<ano>%1</ano>").arg(r.ano);
    // Length alone decides: 11 characters make a CPF, while 14, or an empty text, go out as CNPJ.
    xml += r.CNPJ.size() == 11 ? QStringLiteral("<CPF>%1</CPF>").arg(r.CNPJ)
                               : QStringLiteral("<CNPJ>%1</CNPJ>").arg(r.CNPJ);
    xml += QStringLiteral("<mod>%1</mod><serie>%2</serie><nNFIni>%3</nNFIni><nNFFin>%4</nNFFin>"
                          "<dhRecbto>2026-12-14T08:00:05-03:00</dhRecbto>")
               .arg(r.mod)
               .arg(r.serie)
               .arg(r.nNFIni)
               .arg(r.nNFFin);
    // Here cStat plays no part. A test that scripts a refusal must clear nProt itself, because its
    // default is not empty.
    if (!r.nProt.isEmpty())
        xml += QStringLiteral("<nProt>") + r.nProt + QStringLiteral("</nProt>");
    return xml + QStringLiteral("</infInut></retInutNFe>");
}

QString retAdmCscNFCe(int cStat, const QString &indOp, const QList<QPair<int, QString>> &codigos,
                      const QString &xMotivo)
{
    QString xml =
        QStringLiteral("<retAdmCscNFCe xmlns=\"%1\" versao=\"1.00\"><tpAmb>2</tpAmb><indOp>%2</indOp>"
                       "<cStat>%3</cStat><xMotivo>%4</xMotivo>")
            .arg(QString::fromLatin1(fiscalteste::kNamespaceNFe), indOp)
            .arg(cStat)
            .arg(xMotivo.toHtmlEscaped());
    // The id is padded to six digits, so 1 becomes 000001. An empty list gives an answer without
    // dadosCsc.
    for (const auto &[id, codigo] : codigos)
        xml += QStringLiteral("<dadosCsc><idCsc>%1</idCsc><codigoCsc>%2</codigoCsc></dadosCsc>")
                   .arg(id, 6, 10, QLatin1Char('0'))
                   .arg(codigo);
    return xml + QStringLiteral("</retAdmCscNFCe>");
}

} // namespace operacoesteste
