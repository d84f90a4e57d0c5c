/*
 * Joins a provider's component and its fake server in one heap object, and builds the XML answers
 * that server is to give. NoFalso does the wiring, and ABRASF2 calls it with a set of template
 * changes. A test then adds notes with rps(), scripts the server with respostas(), runs the
 * component and reads back caminhos(), dados() and the recorded waits. The answer functions only
 * return text; respostas() is what wraps it in an envelope and serves it.
 */
#include "cenario_ws.h"

#include "rps_referencia.h"

#include <QUrl>
#include <memory>

namespace cenariows {

namespace {

// ABRASF2() also writes this namespace into the template, so the answers built here and the
// parameter file name the same one.
const QString kNs = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");

QString el(const QString &nome, const QString &valor)
{
    return QLatin1Char('<') + nome + QLatin1Char('>') + valor + QStringLiteral("</") + nome +
           QLatin1Char('>');
}

} // namespace

QStringList Cenario::caminhos() const
{
    QStringList r;
    for (const nfsefalso::Requisicao &q : requisicoes())
        r << QString::fromUtf8(q.caminho).section(QLatin1Char('/'), -1);
    return r;
}

QString Cenario::dados(int i) const
{
    // One copy of the list serves both the range check and the access. The marker for a bad index
    // differs from the "(ausente)" of TextoDoElemento, which means that the request exists but
    // lacks the element.
    const QList<nfsefalso::Requisicao> rs = requisicoes();
    if (i < 0 || i >= rs.size())
        return QStringLiteral("(sem requisição)");
    return nfsefalso::TextoDoElemento(rs.at(i).corpo, QStringLiteral("nfseDadosMsg"));
}

void Cenario::rps(int quantos, int primeiro)
{
    for (int i = 0; i < quantos; ++i) {
        radunfse::NotaFiscal &n = notas().Add();
        rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n.NFSe());
        // Set after preencher(), so that nothing the reference case fills in can replace the
        // number; rps(3, 5) gives 5, 6 and 7.
        n.NFSe().IdentificacaoRps.Numero = QString::number(primeiro + i);
    }
}

void Cenario::respostas(const QByteArray &caminho, const QStringList &documentos)
{
    // The count sits behind a shared pointer because the lambda's call operator is const and
    // copies of the handler must advance the same count. With two documents the indexes run 0, 1,
    // 1, 1. The list needs at least one entry, as an empty one would give index -1.
    auto vez = std::make_shared<int>(0);
    falso->servico().rota(caminho, [documentos, vez](const nfsefalso::Requisicao &) {
        const int i = std::min<int>(*vez, int(documentos.size()) - 1);
        ++*vez;
        return respostasenvio::NoEnvelope(documentos.at(i));
    });
}

std::unique_ptr<Cenario> NoFalso(const QString &provedor, const QString &modelo, Trocas trocas)
{
    auto c = std::make_unique<Cenario>();
    nfsefalso::TComponenteNoFalso base = nfsefalso::ComponenteNoFalso(provedor, modelo, std::move(trocas));
    c->falso = std::move(base.falso);
    c->comp = std::move(base.comp);
    Cenario *p = c.get();
    // Returns at once instead of sleeping. Both lists grow together, so the same index in each
    // describes one wait; a count of 1 places that wait after the first request and before the
    // second. The raw pointer stays valid because the Cenario is on the heap and owns the
    // component that holds this lambda.
    c->comp->nfse.Relogio.Aguardar = [p](int ms) {
        p->esperas << ms;
        p->pedidosNaEspera << int(p->requisicoes().size());
    };
    return c;
}

std::unique_ptr<Cenario> ABRASF2(const QString &provedor, Trocas mais)
{
    Trocas t = {
        {QStringLiteral("Validar=1"), QStringLiteral("Validar=0")},
        {QStringLiteral("<CompNfse xmlns=\"%NameSpace%\">"),
         QStringLiteral("<CompNfse xmlns=\"") + kNs + QStringLiteral("\">")},
        {QStringLiteral("=ListaMensagemRetorno"), QStringLiteral("=")},
        // The cancellation signs its information element, as the providers' files say.
        {QStringLiteral("[Cancelar]\n"), QStringLiteral("[Cancelar]\nInfElemento=InfPedidoCancelamento\n")},
    };
    // The caller's changes go last and are applied in order, so they search a text where the ones
    // above are already made: to touch the validation key they must look for "Validar=0".
    t += mais;
    return NoFalso(provedor, QStringLiteral("ABRASFv2"), t);
}

QString SituacaoABRASF(const QString &lote, const QString &situacao, const QList<TMensagem> &mensagens)
{
    return QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"") + kNs + QStringLiteral("\">") +
           el(QStringLiteral("NumeroLote"), lote) + el(QStringLiteral("Situacao"), situacao) +
           respostasenvio::ListaMensagensABRASF2(mensagens) +
           QStringLiteral("</ConsultarSituacaoLoteRpsResposta>");
}

QString CancelamentoABRASF2(const QString &numero, const QString &dataHora, const QList<TMensagem> &mensagens)
{
    QString r = QStringLiteral("<CancelarNfseResposta xmlns=\"") + kNs + QStringLiteral("\">");
    // An empty date drops the whole confirmation, numero included, and leaves an answer with just
    // the messages. The CNPJ, municipal registration and municipality code in the block equal
    // those ComponenteNoFalso and Componente configure, so the confirmation names the same issuer.
    if (!dataHora.isEmpty())
        r += QStringLiteral(
                 "<RetCancelamento><NfseCancelamento versao=\"2.02\"><Confirmacao Id=\"C1\"><Pedido>"
                 "<InfPedidoCancelamento Id=\"P1\"><IdentificacaoNfse>") +
             el(QStringLiteral("Numero"), numero) +
             QStringLiteral(
                 "<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345"
                 "</InscricaoMunicipal><CodigoMunicipio>9900101</CodigoMunicipio></IdentificacaoNfse>"
                 "<CodigoCancelamento>2</CodigoCancelamento></InfPedidoCancelamento></Pedido>") +
             el(QStringLiteral("DataHora"), dataHora) +
             QStringLiteral("</Confirmacao></NfseCancelamento></RetCancelamento>");
    return r + respostasenvio::ListaMensagensABRASF2(mensagens) + QStringLiteral("</CancelarNfseResposta>");
}

QString ConsultaRpsABRASF2(const TNfseRetorno &n)
{
    return QStringLiteral("<ConsultarNfseRpsResposta xmlns=\"") + kNs + QStringLiteral("\">") +
           respostasenvio::CompNfseABRASF2(n) + QStringLiteral("</ConsultarNfseRpsResposta>");
}

QString ConsultaNfseABRASF2(const QList<TNfseRetorno> &nfse)
{
    QString r = QStringLiteral("<ConsultarNfseResposta xmlns=\"") + kNs + QStringLiteral("\"><ListaNfse>");
    for (const TNfseRetorno &n : nfse)
        r += respostasenvio::CompNfseABRASF2(n);
    return r + QStringLiteral("</ListaNfse></ConsultarNfseResposta>");
}

QString SubstituicaoABRASF2(const TNfseRetorno &n)
{
    return QStringLiteral("<SubstituirNfseResposta xmlns=\"") + kNs +
           QStringLiteral("\"><RetSubstituicao>"
                          "<NfseSubstituidora>") +
           respostasenvio::CompNfseABRASF2(n) +
           QStringLiteral("</NfseSubstituidora></RetSubstituicao></SubstituirNfseResposta>");
}

} // namespace cenariows
