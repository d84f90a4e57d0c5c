#pragma once
// Base of every fiscal-document component: owns its settings tree and its
// security facade, saves XML files, turns errors into logged exceptions,
// sends documents by e-mail through a linked sender, finds schema files and
// resolves service names to addresses in the service table.
#include "radudfeconfiguracoes.h"
#include "radudfemail.h"
#include "radudfessl.h"
#include "raduintegrador.h"
#include "vx_inidocument.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;

// The component's clock: the web-service operations take file prefixes,
// expiry checks and waits between attempts from it, so tests can drive time.
struct TDFeRelogio
{
    std::function<QDateTime()> Agora;
    std::function<void(int milissegundos)> Aguardar;
};

class TRADuDFe : public QObject
{
  public:
    explicit TRADuDFe(QObject *AOwner = nullptr);
    ~TRADuDFe() override;

    // ---- Links (cleared when the linked object is destroyed) --------------
    TRADuMail *MAIL() const { return m_mail.data(); }
    void setMAIL(TRADuMail *valor) { m_mail = valor; }
    TRADuIntegrador *Integrador() const { return m_integrador.data(); }
    void setIntegrador(TRADuIntegrador *valor) { m_integrador = valor; }

    // ---- Events ------------------------------------------------------------
    std::function<void(const QString &ALogLine, bool &Tratado)> OnGerarLog;
    std::function<void(const QString &Dados, const QString &URL, const QString &SoapAction,
                       const QString &MimeType, QString &Resposta, int32_t &HTTPResultCode,
                       int32_t &InternalErrorCode)>
        OnTransmit;
    std::function<void(int32_t HttpError, int32_t InternalError, const QString &URL,
                       const QString &DadosEnviados, const QString &SoapAction, bool &Retentar,
                       bool &Tratado)>
        OnTransmitError;
    std::function<void(TRADuDFe *Sender)> OnStatusChange;
    // Held by the security facade: reading and setting it here is reading
    // and setting SSL().AntesDeAssinar.
    const TDFeSSLAntesDeAssinar &OnAntesDeAssinar() const { return m_ssl->AntesDeAssinar; }
    void setOnAntesDeAssinar(const TDFeSSLAntesDeAssinar &valor) { m_ssl->AntesDeAssinar = valor; }

    TDFeRelogio Relogio;

    // ---- Owned parts ---------------------------------------------------------
    TDFeSSL &SSL() { return *m_ssl; }
    // Created by CreateConfiguracoes the first time it is asked for; the
    // facade is then loaded from it.
    TConfiguracoes &Configuracoes();

    // ---- Virtual operations of the descendants ------------------------------
    virtual void LerParamsIni(bool ApenasSeNaoLido);
    virtual QString NomeServicoToNomeSchema(const QString &NomeServico);
    virtual QString ExtrairVersaoNomeSchema(const QString &NomeArquivo);
    virtual QString VersaoSchemaFloatToStr(double Versao);
    virtual double VersaoSchemaStrToFloat(const QString &Versao);
    // Full path of the schema file for the name and version, or empty; Versao
    // becomes the version found when the exact one is missing.
    virtual QString LocalizarArquivoSchema(const QString &NomeSchema, double &Versao);
    // The schema file of a service (NomeServicoToNomeSchema, then
    // LocalizarArquivoSchema); empty when the service has no schema.
    QString LocalizarArquivoSchemaServico(const QString &NomeServico, double Versao);
    // PathSchemas + the name + SeparadorVersao + the version with two
    // decimals + ".xsd", whether the file exists or not; empty for version 0.
    QString NomeArquivoSchemaNaPasta(const QString &NomeSchema, double Versao);
    virtual QString GetNomeModeloDFe();
    virtual QString GetNameSpaceURI();
    virtual void EnviarEmail(const QString &sPara, const QString &sAssunto,
                             const QStringList *sMensagem = nullptr, const QStringList *sCC = nullptr,
                             const QStringList *Anexos = nullptr, QIODevice *StreamNFe = nullptr,
                             const QString &NomeArq = QString(), const QStringList *sReplyTo = nullptr,
                             const QStringList *sBCC = nullptr);
    virtual double LerVersaoDeParams(const QString &ModeloDFe, const QString &UF,
                                     TdfeTipoAmbiente TipoAmbiente, const QString &NomeServico,
                                     double VersaoBase);
    virtual QString LerURLDeParams(const QString &ModeloDFe, const QString &UF, TdfeTipoAmbiente TipoAmbiente,
                                   const QString &NomeServico, double VersaoBase);

    // ---- Files and errors ----------------------------------------------------
    // Saves an XML text (see radudfe.cpp); false only when the log handler
    // treated the error.
    bool Gravar(const QString &NomeArquivo, const QString &ConteudoXML, const QString &aPath = QString(),
                bool ConteudoEhUTF8 = true);
    void FazerLog(const QString &Msg, bool &Tratado);
    // Logs "ERRO: " + the text and raises it unless the handler treated it.
    void GerarException(const QString &Msg, const std::exception *E = nullptr);

    // ---- Service table ---------------------------------------------------------
    void LerChaveServico(const QString &Sessao, const QString &Chave, double &Versao, QString &Valor);
    void LerServicoDeParams(const QString &ModeloDFe, const QString &UF, TdfeTipoAmbiente TipoAmbiente,
                            const QString &NomeServico, double &Versao, QString &URL, QString &Servico,
                            QString &SoapAction);
    void LerVersaoEURLDeParams(const QString &ModeloDFe, const QString &UF, TdfeTipoAmbiente TipoAmbiente,
                               const QString &NomeServico, double &Versao, QString &URL);
    bool ParamsLidos() const { return m_paramsLidos; }
    const TVXIniDocument &IniParams() const { return m_iniParams; }

    QString SeparadorVersao = QStringLiteral("_v");

  protected:
    virtual std::unique_ptr<TConfiguracoes> CreateConfiguracoes();

  private:
    void CarregarSSLDaConfiguracao();

    QPointer<TRADuMail> m_mail;
    QPointer<TRADuIntegrador> m_integrador;
    std::unique_ptr<TDFeSSL> m_ssl;
    std::unique_ptr<TConfiguracoes> m_configuracoes;
    QStringList m_listaArquivosSchema;
    QString m_pathArquivosSchema;
    TVXIniDocument m_iniParams;
    bool m_paramsLidos = false;
};
