#pragma once
// What the fake tax service answers for event batches, number skipping and
// the NFC-e security codes, and a service table that also points the
// national event service, the NFC-e EPEC and CSC services of SP and the
// registry of MT at the fake.
#include "respostas_nfe.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace operacoesteste {

// The fake's paths of the services the common table does not name.
inline const char *kServicoEventoAN = "RecepcaoEventoAN";
inline const char *kServicoEPEC = "EventoEPEC";
inline const char *kServicoCSC = "AdministrarCSCNFCe";
inline const char *kServicoDistribuicao = "NFeDistribuicaoDFe";

// The common table of SP in homologation plus: [NFe_AN_H] RecepcaoEvento and
// NFeDistribuicaoDFe,
// EventoEPEC and AdministrarCSCNFCe in [NFCe_SP_H], and the registry of MT.
QStringList tabelaOperacoes(const fiscalteste::ServicoFalso &servico);

// One result of an event batch.
struct ResultadoEvento
{
    QString chNFe;
    QString tpEvento = QStringLiteral("110111");
    int nSeqEvento = 1;
    int cStat = 135;
    QString xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    QString nProt = QStringLiteral("135260000000101");
    QString dhRegEvento = QStringLiteral("2026-12-14T08:00:05-03:00");
};
// retEnvEvento 1.00 with one retEvento per result; an empty chNFe or
// tpEvento, or nSeqEvento 0, leaves that optional element out.
QString retEnvEvento(int cStat, const QList<ResultadoEvento> &resultados,
                     const QString &xMotivo = QStringLiteral("Lote de evento processado"));

// retInutNFe 4.00 echoing the range.
struct RespostaInutilizacao
{
    int cStat = 102;
    QString xMotivo = QStringLiteral("Inutilizacao de numero homologado");
    int cUF = 35;
    QString ano = QStringLiteral("24");
    QString CNPJ;
    int mod = 55, serie = 1, nNFIni = 10, nNFFin = 15;
    QString nProt = QStringLiteral("135260000000202");
};
QString retInutNFe(const RespostaInutilizacao &r);

// retAdmCscNFCe 1.00 with its codes (id, code).
QString retAdmCscNFCe(int cStat, const QString &indOp, const QList<QPair<int, QString>> &codigos,
                      const QString &xMotivo = QStringLiteral("CSC consultado"));

} // namespace operacoesteste
