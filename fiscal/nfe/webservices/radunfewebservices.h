#pragma once
// The NF-e/NFC-e layer under every web-service operation of the NF-e
// component, and the service-status query built on it. The layer finds URL,
// namespace, action and version in the service table by the operation's
// layout, drops the SOAP header at layout 4.00, reports the component's busy
// status during the call, keeps NF-e documents away from the fiscal
// integrator (only NFC-e go through it) and puts back what it changed when
// the call ends, whatever happened.
#include "dfeconversaonfe.h"
#include "dferetornows.h"
#include "radudfewebservice.h"
#include "radunfe.h"
#include "radunfeconfiguracoes.h"

#include <QDateTime>
#include <QString>

class TNFeWebService : public TDFeWebService
{
  public:
    explicit TNFeWebService(TRADuNFe *AOwner);

    QString ClassName() const override { return QStringLiteral("TNFeWebService"); }
    void Clear() override;

    TRADuNFe *NFeOwner() const { return m_nfeOwner; }
    TConfiguracoesNFe &ConfiguracoesNFe() const { return m_nfeOwner->Configuracoes(); }

    TSSLType SSLTypeAnterior = LT_all;
    QString HeaderElementAnterior;
    TStatusNFe Status = stIdle;             // reported while the call runs
    TLayOutNFe Layout = lnNfeStatusServico; // whose service the call uses

    // The model of a key (55 or 65); a blank key or another model gives the
    // configured model.
    TdfeModeloDF ObterModeloDaChave(const QString &AChave);

  protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirDadosIntegrador() override;
    void EnviarDados() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

    // What a service's Clear names: its status, its layout and the base
    // names of its saved request and answer.
    void NomearServico(TStatusNFe AStatus, TLayOutNFe ALayout, const QString &AArqEnv,
                       const QString &AArqResp);
    // The service and action of a call: before the 4.00 layouts (Anterior)
    // the service Legado, its own action; from them the table's service,
    // else Servico4, and the table's action, else the service + Acao4.
    void DefinirServicoNFe(bool Anterior, const QString &Legado, const QString &Servico4,
                           const QString &Acao4);
    // The integrator's data of a call that gives it the configured layout
    // version ("versaoDados") and its method.
    void DefinirDadosIntegradorNFe(const QString &Metodo);

  private:
    TRADuNFe *m_nfeOwner;
};

// The service-status query ("NfeStatusServico"). Executar is true when the
// service answers 107 (running).
class TNFeStatusServico : public TNFeWebService, public TDFeRetornoStatusServicoWS
{
  public:
    explicit TNFeStatusServico(TRADuNFe *AOwner);

    QString ClassName() const override { return QStringLiteral("TNFeStatusServico"); }
    void Clear() override;

  protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirDadosIntegrador() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &E) override;
};

namespace radunfewebservices {
// The receipt time of a status answer: an answer from the SVRS authoriser
// (URL holding "svrs.rs.gov.br") more than 50 whole minutes away from the
// local clock, on a date without summer time in the state, is taken one hour
// earlier; any other answer as it came.
QDateTime AjustarDataHoraRecebimento(const QString &URL, const QDateTime &dhRecbto, const QDateTime &agora,
                                     const QString &UF);
} // namespace radunfewebservices
