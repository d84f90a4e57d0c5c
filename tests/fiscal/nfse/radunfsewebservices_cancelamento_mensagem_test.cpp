// The cancellation's data message pinned for every provider: the request
// built (identifier, note list, data message, envelope, batch id, or the
// error) without a note, with one and with two, on the ABRASF 2 template
// with the signing of the cancellation turned off, compared with the stored
// dump. The São Paulo signature, made afresh with the test key, is left out
// (its own test checks it).
#include "cenario_ws.h"
#include "nfsenfse.h"
#include "radunfsewebservices_cancelamento.h"

#include "esperados.h"

#include <QRegularExpression>
#include <exception>
#include <gtest/gtest.h>

namespace {

// The message is built as a run builds it, without sending it.
class CancelamentoSoMensagem : public TNFSeCancelarNFSe
{
  public:
    using TNFSeCancelarNFSe::TNFSeCancelarNFSe;
    void montar()
    {
        InicializarServico();
        DefinirDadosMsg();
    }
};

void notasCanc(cenariows::Cenario &c, int quantas)
{
    for (int i = 1; i <= quantas; ++i) {
        TNFSe &n = c.notas().Add().NFSe();
        n.Numero = QStringLiteral("70%1").arg(i);
        n.CodigoVerificacao = QStringLiteral("CV%1").arg(i);
        n.ChaveNFSe = QStringLiteral("CHAVE%1").arg(i);
        n.InfID.ID = QStringLiteral("ID%1").arg(i);
        n.SeriePrestacao = QStringLiteral("S%1").arg(i);
        n.IdentificacaoRps.Numero = QStringLiteral("%1").arg(40 + i);
        n.IdentificacaoRps.Serie = QStringLiteral("R");
        n.ValoresNfse.ValorLiquidoNfse = rtl::Currency(100.0 * i);
        n.Prestador.Ccm = 321;
        n.Prestador.Cnpj = QStringLiteral("11.222.333/0001-81");
        n.Prestador.Senha = QStringLiteral("sen");
        n.Tomador.Contato.Email = QStringLiteral("t@x.example");
        n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3550308");
        n.Servico.MunicipioIncidencia = 3304557;
        n.Producao = i == 1 ? snNao : snSim;
    }
}

QString mensagemCanc(const QString &provedor, int notas)
{
    try {
        auto c = cenariows::ABRASF2(provedor, {{QStringLiteral("Cancelar=1"), QStringLiteral("Cancelar=0")}});
        notasCanc(*c, notas);
        CancelamentoSoMensagem op(&c->nfse());
        op.NumeroNFSe = QStringLiteral("987");
        op.NumeroLote = QStringLiteral("L5");
        op.CodigoCancelamento = QStringLiteral("2");
        op.MotivoCancelamento = QStringLiteral("Erro de digitacao");
        op.CodigoVerificacao = QStringLiteral("CVX");
        op.SerieNFSe = QStringLiteral("X");
        op.NumeroRps = QStringLiteral("9");
        op.SerieRps = QStringLiteral("Z");
        op.ValorNFSe = 12.5;
        try {
            op.montar();
        } catch (const std::exception &e) {
            return QStringLiteral("erro=%1\nURI=%2\n").arg(QString::fromUtf8(e.what()), op.URI);
        }
        static const QRegularExpression assinatura(QStringLiteral("<AssinaturaCancelamento>[^<]*<"));
        op.DadosMsg.replace(assinatura, QStringLiteral("<AssinaturaCancelamento>(assinada)<"));
        op.DadosEnvelope.replace(assinatura, QStringLiteral("<AssinaturaCancelamento>(assinada)<"));
        return QStringLiteral(
                   "URI=%1\nNumeroNFSe=%2\nCodigoVerificacao=%3\nIdLote=%4\nListaRps=%5\nDadosMsg=%6\n"
                   "DadosEnvelope=%7\n")
            .arg(op.URI, op.NumeroNFSe, op.CodigoVerificacao, op.IdLote, op.ListaRps, op.DadosMsg,
                 op.DadosEnvelope);
    } catch (const std::exception &e) {
        return QStringLiteral("cenário: %1\n").arg(QString::fromUtf8(e.what()));
    }
}

TEST(NFSeCancelamentoMensagem, MensagemDeCadaProvedorIgualAoDespejoGuardado)
{
    QString saida;
    for (int i = 1; i < QuantidadeEnumeradoNFSe<TnfseProvedor>(); ++i) {
        QString nome = NomeEnumeradoNFSe(static_cast<TnfseProvedor>(i));
        if (nome.startsWith(QLatin1String("pro"), Qt::CaseInsensitive))
            nome = nome.mid(3);
        for (int notas : {0, 1, 2})
            saida += QStringLiteral("==== %1, %2 notas\n").arg(nome).arg(notas) + mensagemCanc(nome, notas);
    }
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("nfse/mensagens/Cancelar/dados_por_provedor.txt"),
                                      saida.toUtf8())
                  .toStdString(),
              "");
}

} // namespace
