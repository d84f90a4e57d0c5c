#pragma once
// What the fake tax service answers for the distribution of documents of
// interest ("/ws/NFeDistribuicaoDFe.asmx"): retDistDFeInt 1.01 with its
// packages, each docZip made here with zlib (Base64 of gzip) from a
// document's bytes, with its NSU and schema attributes, in the envelope the
// national service answers with.
#include "servico_falso.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace fiscalteste {

// One package: the document and the attributes of its docZip element. A
// docZip text given is sent as it is (for the broken ones).
struct PacoteFalso
{
    QString NSU;
    QString schema; // "resNFe_v1.01.xsd", ...
    QByteArray documento;
    QString docZip;
};

struct DistribuicaoFalsa
{
    int cStat = 138;
    QString xMotivo = QStringLiteral("Documento(s) localizado(s)");
    QString ultNSU = QStringLiteral("000000000000003");
    QString maxNSU = QStringLiteral("000000000000009");
    QString dhResp = QStringLiteral("2026-12-14T08:00:05-03:00");
    QList<PacoteFalso> pacotes;
};

// gzip stream of the bytes, made with zlib.
QByteArray gzipFalso(const QByteArray &dados);
// The docZip element of a package.
QString docZipFalso(const PacoteFalso &p);
// retDistDFeInt 1.01; no loteDistDFeInt without packages.
QString retDistDFeInt(const DistribuicaoFalsa &d);
// 200 with retDistDFeInt inside nfeDistDFeInteresseResponse/nfeDistDFeInteresseResult.
Roteiro roteiroDistribuicao(const DistribuicaoFalsa &d);

} // namespace fiscalteste
