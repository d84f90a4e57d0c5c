// The merge of an answer's NFS-e into the RPS collection pinned for every
// provider: each answer of tests/fixtures/nfse/respostas/lerlistanfse merged
// into two RPS, after a generation (and for a few providers after the other
// methods that change what is taken), the verdict, protocol, date, messages
// and every RPS's merged data and file written as text (a long document as
// its size and hash) and compared with the stored dump. Providers that merge an answer alike share one dump.
#include "componente_nfse.h"
#include "esperados.h"
#include "nfsenfse.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices.h"
#include "testutil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <exception>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

QString dataRet(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QStringLiteral("-");
}

// The answer merged by the component of the provider into two fresh RPS.
// A long document as its size and the start of its SHA-1.
QString resumoRet(const QString &texto)
{
    if (texto.size() <= 80)
        return texto;
    return QStringLiteral("(%1 caracteres, sha1 %2)")
        .arg(texto.size())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex().left(16)));
}

QString mescladoRet(componentenfse::Componente &comp, MetodoNFSe metodo, const QString &resposta)
{
    radunfse::TNotasFiscais &notas = comp.nfse.NotasFiscais();
    notas.Clear();
    TNFSeWebService op(&comp.nfse);
    op.Provedor = comp.nfse.Configuracoes().Geral().Provedor();
    op.Metodo = metodo;
    for (const char *numero : {"1", "2"}) {
        TNFSe &n = notas.Add().NFSe();
        n.IdentificacaoRps.Numero = QLatin1String(numero);
        n.IdentificacaoRps.Serie = QStringLiteral("A");
    }
    op.RetWS = resposta;
    QString r;
    try {
        r = QStringLiteral("resultado=%1\n").arg(op.ExtrairNotasRetorno());
    } catch (const std::exception &e) {
        r = QStringLiteral("erro=%1\n").arg(QString::fromUtf8(e.what()));
    }
    r += QStringLiteral("Protocolo=%1\nProcessando=%2\nDataRecebimento=%3\nMsg=%4\nMsgLog=%5\n")
             .arg(op.Protocolo)
             .arg(op.Processando)
             .arg(dataRet(op.DataRecebimento), op.Msg, op.MsgLog);
    for (int i = 0; i < notas.Count(); ++i) {
        radunfse::NotaFiscal &item = notas.Items(i);
        const TNFSe &n = item.NFSe();
        r += QStringLiteral("[nota %1]\nConfirmada=%2\nNomeArq=%3\nXMLNFSe=%4\n")
                 .arg(i)
                 .arg(item.Confirmada)
                 .arg(item.NomeArq, resumoRet(item.XMLNFSe));
        r += QStringLiteral(
                 "Rps=%1/%2/%3\nInfID=%4\nNumero=%5\nSerie=%6\nCodigoVerificacao=%7\nNumeroLote=%8\n"
                 "Protocolo=%9\n")
                 .arg(n.IdentificacaoRps.Numero, n.IdentificacaoRps.Serie)
                 .arg(n.IdentificacaoRps.Tipo)
                 .arg(n.InfID.ID, n.Numero, n.SeriePrestacao, n.CodigoVerificacao, n.NumeroLote, n.Protocolo);
        r += QStringLiteral("Situacao=%1\ndhRecebimento=%2\nDataEmissao=%3\nCompetencia=%4\nChaveNFSe=%5\n"
                            "Link=%6\nAutenticador=%7\nStatus=%8\nCancelada=%9\n")
                 .arg(n.Situacao, dataRet(n.dhRecebimento), dataRet(n.DataEmissao), n.Competencia,
                      n.ChaveNFSe, n.Link, n.Autenticador)
                 .arg(n.Status)
                 .arg(n.Cancelada);
        r += QStringLiteral("XML=%1\n").arg(resumoRet(n.XML));
    }
    // The folder of the component and the provider's name differ from one
    // provider to the next; an answer without a date is read as received now
    // (the log writes the day alone).
    const QDate hoje = QDate::currentDate();
    const QRegularExpression agora(
        QStringLiteral("(%1|%2)( \\d\\d:\\d\\d:\\d\\d)?")
            .arg(hoje.toString(QStringLiteral("yyyy-MM-dd")), hoje.toString(QStringLiteral("dd/MM/yyyy"))));
    return r.replace(comp.pasta->path(), QStringLiteral("<pasta>"))
        .replace(comp.nfse.Configuracoes().Geral().xProvedor(), QStringLiteral("<provedor>"))
        .replace(agora, QStringLiteral("<agora>"));
}

TEST(NFSeMesclaModelo, CadaRespostaMescladaPorCadaProvedorIgualAoDespejoGuardado)
{
    const QDir pasta(testutil::fixture(QStringLiteral("nfse/respostas/lerlistanfse")));
    const QStringList arquivos = pasta.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    ASSERT_GT(arquivos.size(), 30);
    QStringList respostas;
    for (const QString &a : arquivos)
        respostas << QString::fromUtf8(testutil::readFile(pasta.filePath(a)));
    struct Passo
    {
        MetodoNFSe metodo;
        const char *nome;
        bool todos; // every provider, or only a few whose merge the method changes
    };
    const Passo passos[] = {
        {mnGerar, "Gerar", true},
        {mnConsultaLote, "ConsultaLote", false},
        {mnConsultaNfseRps, "ConsultaNfseRps", false},
        {mnRecepcaoLoteSincrono, "RecepcaoLoteSincrono", false},
    };
    const QStringList poucos = {QStringLiteral("ABRASFv2"), QStringLiteral("ISSNet"),
                                QStringLiteral("Tecnos"), QStringLiteral("SMARAPD"),
                                QStringLiteral("Goiania")};
    // By answer and method: the distinct dumps in the order of their first
    // provider, and the providers of each.
    const qsizetype casos = respostas.size() * qsizetype(std::size(passos));
    std::vector<std::vector<QString>> modelos(casos);
    std::vector<std::map<QString, QStringList>> porModelo(casos);
    for (int i = 1; i < QuantidadeEnumeradoNFSe<TnfseProvedor>(); ++i) {
        QString nome = NomeEnumeradoNFSe(static_cast<TnfseProvedor>(i));
        if (nome.startsWith(QLatin1String("pro"), Qt::CaseInsensitive))
            nome = nome.mid(3);
        std::unique_ptr<componentenfse::Componente> comp;
        QString falha;
        try {
            comp = std::make_unique<componentenfse::Componente>(
                componentenfse::TProvedorTeste{nome, QStringLiteral("ABRASFv2"), {}, {}}, false);
        } catch (const std::exception &e) {
            falha = QStringLiteral("componente: %1\n").arg(QString::fromUtf8(e.what()));
        }
        for (qsizetype r = 0; r < respostas.size(); ++r)
            for (std::size_t p = 0; p < std::size(passos); ++p) {
                if (!passos[p].todos && !poucos.contains(nome))
                    continue;
                const qsizetype k = r * qsizetype(std::size(passos)) + qsizetype(p);
                const QString m = comp ? mescladoRet(*comp, passos[p].metodo, respostas[r]) : falha;
                if (!porModelo[k].contains(m))
                    modelos[k].push_back(m);
                porModelo[k][m] << nome;
            }
    }
    QString saida;
    for (qsizetype k = 0; k < casos; ++k) {
        saida += QStringLiteral("==== %1 %2: %3 modelos\n")
                     .arg(arquivos[k / qsizetype(std::size(passos))],
                          QLatin1String(passos[k % qsizetype(std::size(passos))].nome))
                     .arg(modelos[k].size());
        for (const QString &m : modelos[k])
            saida += QStringLiteral("---- %1\n").arg(porModelo[k][m].join(QLatin1Char(' '))) + m;
    }
    EXPECT_EQ(
        teste::ConferirEsperado(QStringLiteral("nfse/respostas/lerlistanfse/mesclas.txt"), saida.toUtf8())
            .toStdString(),
        "");
}

} // namespace
