#pragma once
// The answer fields the documents' web services keep after a call, in the
// groups the services share: the head every answer carries (layout version,
// environment, application version, status, reason, state), with the
// receipt time and average time of a send or a status query, and the
// message of a receipt query. A service inherits the group it reports, so
// the fields keep their names on the service; the groups empty themselves
// for a new call and copy the same fields from any reader that has them.
#include "dfeconversao.h"
#include "dfeleitor.h"
#include "radudfeconfiguracoes.h"

#include <QDateTime>
#include <QString>

class TDFeWebService;
struct TDFeRelogio;

// What an answer's reader starts with: the text to read (the caller puts the
// answer into Leitor.Arquivo) and the head of the answer as read.
class TDFeRetornoLido
{
  public:
    TDFeRetornoLido() = default;
    TDFeRetornoLido(const TDFeRetornoLido &) = delete;
    TDFeRetornoLido &operator=(const TDFeRetornoLido &) = delete;

    TLeitor Leitor;
    QString versao;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
};

// The head of every answer.
struct TDFeRetornoWS
{
    QString versao;
    TdfeTipoAmbiente tpAmb = taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;

    // Emptied; environment and state those of the settings.
    void LimparRetorno(const TWebServicesConf &ws)
    {
        versao.clear();
        verAplic.clear();
        cStat = 0;
        xMotivo.clear();
        tpAmb = ws.Ambiente;
        cUF = ws.UFCodigo();
    }

    // The head as a reader read it.
    template <class TLeitura> void LerRetorno(const TLeitura &r)
    {
        versao = r.versao;
        tpAmb = r.tpAmb;
        verAplic = r.verAplic;
        cStat = r.cStat;
        xMotivo = r.xMotivo;
        cUF = r.cUF;
    }
};

// The head with the receipt time and the average processing time (seconds).
struct TDFeRetornoRecebimentoWS : TDFeRetornoWS
{
    QDateTime dhRecbto;
    int tMed = 0;

    void LimparRetorno(const TWebServicesConf &ws)
    {
        TDFeRetornoWS::LimparRetorno(ws);
        dhRecbto = QDateTime();
        tMed = 0;
    }
};

// A service-status answer: also the answer's time and the service's remark.
struct TDFeRetornoStatusServicoWS : TDFeRetornoRecebimentoWS
{
    QDateTime dhRetorno;
    QString xObs;

    void LimparRetorno(const TWebServicesConf &ws)
    {
        TDFeRetornoRecebimentoWS::LimparRetorno(ws);
        dhRetorno = QDateTime();
        xObs.clear();
    }

    // Every field as the reader read it.
    template <class TLeitura> void LerRetorno(const TLeitura &r)
    {
        TDFeRetornoWS::LerRetorno(r);
        dhRecbto = r.dhRecbto;
        tMed = r.tMed;
        dhRetorno = r.dhRetorno;
        xObs = r.xObs;
    }

    // The reason and the remark on two lines: the service's message.
    QString MensagemStatus() const;
    // With AjustaAguardaConsultaRet the wait before a result query becomes
    // the average time. True when the service is running (107).
    bool AplicarStatus(TWebServicesConf &ws) const;
    // The log lines of the answer; UF is the state's abbreviation of cUF.
    QString TextoLogStatus(const QString &UF) const;
};

// A receipt-query answer: also the message the authoriser adds.
struct TDFeRetornoReciboWS : TDFeRetornoWS
{
    int cMsg = 0;
    QString xMsg;

    void LimparRetorno(const TWebServicesConf &ws)
    {
        TDFeRetornoWS::LimparRetorno(ws);
        cMsg = 0;
        xMsg.clear();
    }

    template <class TLeitura> void LerRetorno(const TLeitura &r)
    {
        TDFeRetornoWS::LerRetorno(r);
        cMsg = r.cMsg;
        xMsg = r.xMsg;
    }
};

// The result query of a batch: waits AguardarConsultaRet, runs the call and,
// while it answers true (the batch in processing), runs it again at most
// Tentativas more times, IntervaloTentativas (at least 1,000 ms) apart, every
// wait on the clock given. The last answer.
bool ExecutarEnquantoEmProcessamento(TDFeWebService &ws, TDFeRelogio &relogio, const TWebServicesConf &conf);
