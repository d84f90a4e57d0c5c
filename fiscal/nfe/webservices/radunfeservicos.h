#pragma once
// The owner of the NF-e component's web-service operations: one object of
// each, made with the component and freed with it, and the two operations
// made of several calls: sending a batch (the send, then the result query
// when the batch was only received) and number skipping.
#include "radunfeconsulta.h"
#include "radunfedistribuicao.h"
#include "radunferecepcao.h"
#include "radunfewebservices.h"
#include "radunfewseventos.h"

#include <QString>
#include <memory>

class TWebServices
{
  public:
    explicit TWebServices(TRADuNFe *AOwner);
    ~TWebServices();
    TWebServices(const TWebServices &) = delete;
    TWebServices &operator=(const TWebServices &) = delete;

    TRADuNFe *RADuNFe() const { return m_radunfe; }

    TNFeStatusServico &StatusServico() { return *m_statusServico; }
    TNFeRecepcao &Enviar() { return *m_enviar; }
    TNFeRetRecepcao &Retorno() { return *m_retorno; }
    TNFeRecibo &Recibo() { return *m_recibo; }
    TNFeConsulta &Consulta() { return *m_consulta; }
    TNFeInutilizacao &Inutilizacao() { return *m_inutilizacao; }
    TNFeConsultaCadastro &ConsultaCadastro() { return *m_consultaCadastro; }
    TNFeEnvEvento &EnvEvento() { return *m_envEvento; }
    TAdministrarCSCNFCe &AdministrarCSCNFCe() { return *m_administrarCSCNFCe; }
    TDistribuicaoDFe &DistribuicaoDFe() { return *m_distribuicaoDFe; }
    TNFeEnvioWebService &EnvioWebService() { return *m_envioWebService; }

    // Sends the component's notes as batch ALote. A batch the service only
    // received (asynchronous, or a synchronous request answered 103 with a
    // receipt) is followed by the result query; a synchronous answer that
    // settled it is not. A failing call raises its message.
    bool Envia(const QString &ALote, bool ASincrono = false, bool AZipado = false);
    // Skips the numbers ANumeroInicial to ANumeroFinal of the series. A CNPJ
    // or CPF whose digits do not check raises ERADuNFeException
    // "CNPJ: <digits>, inválido." before anything is sent.
    void Inutiliza(const QString &ACNPJ, const QString &AJustificativa, int AAno, int AModelo, int ASerie,
                   int ANumeroInicial, int ANumeroFinal);

  private:
    TRADuNFe *m_radunfe;
    std::unique_ptr<TNFeStatusServico> m_statusServico;
    std::unique_ptr<TNFeRecepcao> m_enviar;
    std::unique_ptr<TNFeRetRecepcao> m_retorno;
    std::unique_ptr<TNFeRecibo> m_recibo;
    std::unique_ptr<TNFeConsulta> m_consulta;
    std::unique_ptr<TNFeInutilizacao> m_inutilizacao;
    std::unique_ptr<TNFeConsultaCadastro> m_consultaCadastro;
    std::unique_ptr<TNFeEnvEvento> m_envEvento;
    std::unique_ptr<TAdministrarCSCNFCe> m_administrarCSCNFCe;
    std::unique_ptr<TDistribuicaoDFe> m_distribuicaoDFe;
    std::unique_ptr<TNFeEnvioWebService> m_envioWebService;
};
