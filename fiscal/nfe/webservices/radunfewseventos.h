#pragma once
// The NF-e operations that are not about one note's authorisation: sending
// events (each signed on its own, checked against the schemas before it
// leaves, the processed events saved), number skipping, the taxpayer
// registry query and the administration of the NFC-e security codes.
#include "dfeadmcscnfce.h"
#include "dfeconscad.h"
#include "dfeeventonfe.h"
#include "dfeinutnfe.h"
#include "radunfewebservices.h"

#include <memory>

// Event reception ("RecepcaoEvento", the national service or "EventoEPEC"
// where the event asks for it). Executar is true when the batch was
// processed (128); each event of the list then carries its own result.
class TNFeEnvEvento : public TNFeWebService
{
  public:
    TNFeEnvEvento(TRADuNFe *AOwner, TEventoNFe &AEvento);

    QString ClassName() const override { return QStringLiteral("TNFeEnvEvento"); }
    void Clear() override;

    // The event folder for the first event's type, that author and IE.
    QString GerarPathEvento(const QString &ACNPJ = QString(), const QString &AIE = QString());

    qint64 idLote = 0; // survives Clear
    TEventoNFe &Evento;
    int cStat = 0;
    QString xMotivo;
    TdfeTipoAmbiente tpAmb = taHomologacao;
    QString CNPJ;
    QString IE;
    TRetEventoNFe &EventoRetorno() { return *m_eventoRetorno; }

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirDadosIntegrador() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

  private:
    std::unique_ptr<TRetEventoNFe> m_eventoRetorno;
};

// Number skipping ("NfeInutilizacao"). Executar is true when the service
// skipped the range (102); a request already made (563) is stored all the
// same and reported as a failure.
class TNFeInutilizacao : public TNFeWebService, public TDFeRetornoWS
{
  public:
    explicit TNFeInutilizacao(TRADuNFe *AOwner);

    QString ClassName() const override { return QStringLiteral("TNFeInutilizacao"); }
    void Clear() override;

    QString Justificativa() const { return m_justificativa; }
    // Trimmed; an empty or shorter than 15-character text is refused.
    void SetJustificativa(const QString &AValue);
    // The number-skipping folder, by CNPJ when the settings separate by it.
    QString GerarPathPorCNPJ();

    QString ID;
    QString Protocolo;
    int Modelo = 55;
    int Serie = 0;
    QString CNPJ;
    int Ano = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    QDateTime dhRecbto;
    QString NomeArquivo;
    QString XMLProcInutNFe;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirDadosIntegrador() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

  private:
    QString m_justificativa;
};

// The taxpayer registry query ("NfeConsultaCadastro"). Executar is true when
// one (111) or several (112) registrations were found.
class TNFeConsultaCadastro : public TNFeWebService
{
  public:
    explicit TNFeConsultaCadastro(TRADuNFe *AOwner);

    QString ClassName() const override { return QStringLiteral("TNFeConsultaCadastro"); }
    void Clear() override;

    // The query: one of IE, CNPJ, CPF. A non-empty CNPJ empties IE and CPF,
    // a non-empty CPF empties IE and CNPJ.
    QString UF() const { return m_uf; }
    void setUF(const QString &valor) { m_uf = valor; }
    QString IE() const { return m_ie; }
    void setIE(const QString &valor) { m_ie = valor; }
    QString CNPJ() const { return m_cnpj; }
    void setCNPJ(const QString &valor);
    QString CPF() const { return m_cpf; }
    void setCPF(const QString &valor);

    QString BodyElementAnterior;
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QDateTime DhCons;
    TRetConsCad &RetConsCad() { return *m_retConsCad; }

  protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    void DefinirDadosIntegrador() override;
    bool TratarResposta() override;
    void FinalizarServico() override;
    QString GerarUFSoap() override;
    QString GerarMsgLog() override;

  private:
    QString m_uf, m_ie, m_cnpj, m_cpf;
    std::unique_ptr<TRetConsCad> m_retConsCad;
};

// The NFC-e security codes (CSC): list, new, revoke. Executar is true for
// the answers 150 to 153. The saved request and answer files carry the
// codes masked; the answer object keeps them.
class TAdministrarCSCNFCe : public TNFeWebService
{
  public:
    explicit TAdministrarCSCNFCe(TRADuNFe *AOwner);

    QString ClassName() const override { return QStringLiteral("TAdministrarCSCNFCe"); }
    void Clear() override;

    QString RaizCNPJ;
    TdfeIndOp indOp = iop1;
    int idCsc = 0;
    QString codigoCsc;
    TRetAdmCSCNFCe &RetAdmCSCNFCe() { return *m_retAdmCSCNFCe; }

  protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    void SalvarEnvio() override;
    void SalvarResposta() override;
    void FazerLog(const QString &AMsg, bool Exibir) override;
    void GerarException(const QString &AMsg, const std::exception *E = nullptr) override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &E) override;

  private:
    std::unique_ptr<TRetAdmCSCNFCe> m_retAdmCSCNFCe;
};

namespace radunfewseventos {
// The text with the content of every codigoCsc element replaced by
// asterisks (escaped or not), for what is saved or logged.
QString MascararCSC(const QString &texto);
} // namespace radunfewseventos
