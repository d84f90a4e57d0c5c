#pragma once
// The manifest's queries and the two sends that need no manifest: the query
// of one manifest by its key (which completes the loaded manifest with its
// protocol and can save the events that come with the answer), the query
// of the issuer's manifests not yet closed, the distribution of manifests
// and events by the authority on its own layout, and the send of a message
// the caller made to an address the caller gives.
#include "dfeenviolivre.h"
#include "mdfedistmdfe.h"
#include "mdfemensagens.h"
#include "radumdfewebservices.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace mdfe {

// The query by key ("MDFeConsultaProtocolo"). True for a processed,
// cancelled or closed (132) manifest.
class TMDFeConsulta : public TMDFeWebService, public TDFeRetornoWS
{
  public:
    TMDFeConsulta(TRADuMDFe *AOwner, TManifestos &AManifestos);
    ~TMDFeConsulta() override;

    QString ClassName() const override { return QStringLiteral("TMDFeConsulta"); }
    // Answer values, Protocolo, DhRecbto and RetMDFeDFe emptied, the
    // answer's copies anew; the key and ExtrairEventos stay.
    void Clear() override;

    QString MDFeChave() const { return m_mdfeChave; }
    // The digits of the value must make a valid access key; otherwise
    // ERADuMDFeException "Chave \"<value>\" inválida.". The same value again
    // changes nothing.
    void setMDFeChave(const QString &AValue);
    TManifestos &Manifestos() const { return m_manifestos; }

    // Saves the events that come with the answer, each in its type's folder.
    bool ExtrairEventos = false;

    // The manifest's protocol, or that of its cancellation or closure.
    QString Protocolo;
    QDateTime DhRecbto;
    // With events in the answer: the manifest's mdfeProc and the events
    // together in an MDFeDFe element.
    QString RetMDFeDFe;

    // The answer's groups, until the next Clear.
    TProcMDFe &protMDFe() { return m_retorno->protMDFe; }
    TRetEventoMDFeCollection &procEventoMDFe() { return *m_retorno->procEventoMDFe; }
    TProcInfraSA &procInfraSA() { return m_retorno->procInfraSA; }

  protected:
    // The state of the key; the first manifest's environment, else the
    // configured one.
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    // The key's state, not the configured one.
    QString GerarUFSoap() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

  private:
    // The events of the answer, from the first procEventoMDFe to the end of
    // the answer's content.
    QString TextoEventos() const;
    // One event of the answer ready to be written: its name (the Id's
    // digits), its type's folder and the procEventoMDFe in the namespace.
    struct TEventoASalvar
    {
        QString nome;
        QString pasta;
        QString xml;
    };
    // Every procEventoMDFe of the text, named and placed; an Id or an author
    // that is not the digits expected raises before anything is written.
    std::vector<TEventoASalvar> EventosASalvar(const QString &eventos);
    void GravarEventos(const std::vector<TEventoASalvar> &eventos);

    TManifestos &m_manifestos;
    QString m_mdfeChave;
    std::unique_ptr<TRetConsSitMDFe> m_retorno;
};

// The manifests of a CNPJ or CPF not yet closed ("MDFeConsNaoEnc"). True for
// 111 (some found) or 112 (none).
class TMDFeConsultaMDFeNaoEnc : public TMDFeWebService, public TDFeRetornoWS
{
  public:
    explicit TMDFeConsultaMDFeNaoEnc(TRADuMDFe *AOwner);
    ~TMDFeConsultaMDFeNaoEnc() override;

    QString ClassName() const override { return QStringLiteral("TMDFeConsultaMDFeNaoEnc"); }
    void Clear() override;

    QString CNPJCPF;

    TRetInfMDFeCollection &InfMDFe() { return *m_infMDFe; }
    TRetConsMDFeNaoEnc &RetConsMDFeNaoEnc() { return *m_retorno; }

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    // Accents are kept: the service's text is "CONSULTAR NÃO ENCERRADOS".
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &E) override;

  private:
    std::unique_ptr<TRetInfMDFeCollection> m_infMDFe;
    std::unique_ptr<TRetConsMDFeNaoEnc> m_retorno;
};

// The distribution of manifests and events ("MDFeDistDFeInt") from the last
// NSU received. True for 137 or 138. The manifests (procMDFe) and events
// (procEventoMDFe) received are named by their key or event Id and saved
// when the settings say so; other documents are neither named nor saved.
class TDistribuicaoDFe : public TMDFeWebService
{
  public:
    explicit TDistribuicaoDFe(TRADuMDFe *AOwner);
    ~TDistribuicaoDFe() override;

    QString ClassName() const override { return QStringLiteral("TDistribuicaoDFe"); }
    // The answer and the list of files anew; the query fields stay.
    void Clear() override;

    QString ultNSU;
    int indDFe = 9;
    int indCompRet = 1;
    QString verAplic = QStringLiteral("RADuMDFe");
    QString NomeArq; // the name given to the document handled last

    // The full path of every document named by the last answer.
    const QStringList &ListaArqs() const { return m_listaArqs; }
    TRetDistMDFe &RetDistMDFe() { return *m_retorno; }

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    // The request, checked by the writer and against its schema; a request
    // found faulty is not sent.
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception &E) override;

  private:
    // The document's file name; a key, Id or CNPJ/CPF from the answer that
    // is not the digits expected raises; empty for a schema not stored.
    QString NomeDoDocumento(const TDocDistMDFeItem &AItem) const;
    QString PastaDoDocumento(const TDocDistMDFeItem &AItem);

    QStringList m_listaArqs;
    std::unique_ptr<TRetDistMDFe> m_retorno;
};

// Sends XMLEnvio, unchanged, to URLEnvio with the SOAP action SoapAction set
// by the caller. True whenever an answer came; RetWS holds its SOAP body. No
// file is saved.
class TMDFeEnvioWebService : public TDFeEnvioLivreWS<TMDFeWebService>
{
  public:
    explicit TMDFeEnvioWebService(TRADuMDFe *AOwner);

    QString ClassName() const override { return QStringLiteral("TMDFeEnvioWebService"); }
    void Clear() override;
    bool Executar() override { return TMDFeWebService::Executar(); }

    QString Versao; // the first versao attribute of XMLEnvio

  protected:
    void DefinirDadosMsg() override;
    QString GerarVersaoDadosSoap() override;
};

} // namespace mdfe
