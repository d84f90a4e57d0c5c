#pragma once
// The answers the fake provider gives to the sending operations, per family:
// the reception of a batch (protocol, date, keys, messages), the synchronous
// send with and without the NFS-e, the generation, and the NFS-e lists the
// merge reads. The ABRASF documents are made here; the other families' are
// the hand-made answers of tests/fixtures/nfse/respostas.
#include "provedor_falso.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace respostasenvio {

// One issued NFS-e of an ABRASF answer.
struct TNfseRetorno
{
    QString numero = QStringLiteral("123");
    QString codigoVerificacao = QStringLiteral("CV123");
    QString rpsNumero = QStringLiteral("1");
    QString rpsSerie = QStringLiteral("A");
    QString rpsTipo = QStringLiteral("1");
    QString cnpj = QStringLiteral("11222333000181");
    QString dataEmissao = QStringLiteral("2026-03-11T09:15:00");
    QString id; // the InfNfse identifier; empty: "NFSe" + numero
    QString valorServicos = QStringLiteral("100.00");
};

struct TMensagem
{
    QString codigo;
    QString mensagem;
    QString correcao;
};

// ---- ABRASF 2 (namespace http://www.abrasf.org.br/nfse.xsd) ----------------------
QString CompNfseABRASF2(const TNfseRetorno &n);
QString ListaMensagensABRASF2(const QList<TMensagem> &mensagens);
// EnviarLoteRpsResposta: batch, reception date, protocol and messages.
QString RecepcaoABRASF2(const QString &lote, const QString &protocolo, const QString &data,
                        const QList<TMensagem> &mensagens = {});
// EnviarLoteRpsSincronoResposta with the NFS-e in ListaNfse, or without them.
QString SincronoABRASF2(const QString &lote, const QString &protocolo, const QString &data,
                        const QList<TNfseRetorno> &nfse, const QList<TMensagem> &mensagens = {});
// GerarNfseResposta with its ListaNfse.
QString GerarABRASF2(const QList<TNfseRetorno> &nfse, const QList<TMensagem> &mensagens = {});
// ConsultarLoteRpsResposta with situation and list.
QString ConsultaLoteABRASF2(const QList<TNfseRetorno> &nfse, const QList<TMensagem> &mensagens = {},
                            const QString &situacao = QStringLiteral("4"));

// ---- ABRASF 1 (namespace http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd) -------
QString RecepcaoABRASF1(const QString &lote, const QString &protocolo, const QString &data);
QString ConsultaLoteABRASF1(const QList<TNfseRetorno> &nfse);

// The hand-made answer of a reader's folder (envloterps, lerlistanfse).
QString Fixtura(const QString &leitor, const QString &arquivo);

// The document as the fake provider sends it in a SOAP 1.1 body.
nfsefalso::Roteiro NoEnvelope(const QString &documento,
                              nfsefalso::TFormaCarga forma = nfsefalso::TFormaCarga::Elementos);

} // namespace respostasenvio
