#pragma once
// A component of one provider on the loopback fake provider, with the clock
// the web-service waits go through replaced by one that only records them,
// and the answers the fake gives to the queries, the cancellation and the
// substitution of the ABRASF 2 family.
#include "componente_nfse.h"
#include "provedor_falso.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "respostas_envio.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

namespace cenariows {

using Trocas = QList<std::pair<QString, QString>>;

struct Cenario
{
    std::unique_ptr<nfsefalso::ProvedorFalso> falso;
    std::unique_ptr<componentenfse::Componente> comp;
    // Every wait asked of the clock, in milliseconds, and how many requests
    // the fake had seen when it was asked.
    QList<int> esperas;
    QList<int> pedidosNaEspera;

    TRADuNFSe &nfse() { return comp->nfse; }
    TGeralConfNFSe &geral() { return comp->nfse.Configuracoes().Geral(); }
    TWebServicesConf &ws() { return comp->nfse.Configuracoes().WebServices(); }
    radunfse::TNotasFiscais &notas() { return comp->nfse.NotasFiscais(); }
    QList<nfsefalso::Requisicao> requisicoes() const { return falso->servico().requisicoes(); }
    // The paths asked, in order, without the folder of the template.
    QStringList caminhos() const;
    // The data message of the i-th request (the nfseDadosMsg element's text).
    QString dados(int i) const;

    // RPS of the reference set numbered from the first number, not signed.
    void rps(int quantos, int primeiro = 1);
    // The path answers with each document in turn; the last one repeats.
    void respostas(const QByteArray &caminho, const QStringList &documentos);
};

// The provider (its name in Cidades.ini) on a template, with its changes.
std::unique_ptr<Cenario> NoFalso(const QString &provedor, const QString &modelo, Trocas trocas = {});
// A provider on the ABRASF 2 template: no schema check, every answer read
// from its root, the returned NFS-e under a literal namespace.
std::unique_ptr<Cenario> ABRASF2(const QString &provedor = QStringLiteral("WebISSv2"), Trocas mais = {});

using respostasenvio::TMensagem;
using respostasenvio::TNfseRetorno;

// ConsultarSituacaoLoteRpsResposta with the batch, situation and messages.
QString SituacaoABRASF(const QString &lote, const QString &situacao, const QList<TMensagem> &mensagens = {});
// CancelarNfseResposta with the confirmation's date (none when empty).
QString CancelamentoABRASF2(const QString &numero, const QString &dataHora,
                            const QList<TMensagem> &mensagens = {});
// ConsultarNfseRpsResposta with the NFS-e.
QString ConsultaRpsABRASF2(const TNfseRetorno &n);
// ConsultarNfseServicoPrestadoResposta-like list of the NFS-e query.
QString ConsultaNfseABRASF2(const QList<TNfseRetorno> &nfse);
// SubstituirNfseResposta with the replacing NFS-e.
QString SubstituicaoABRASF2(const TNfseRetorno &n);

} // namespace cenariows
