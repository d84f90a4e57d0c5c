#pragma once
// The consultation of one NF-e or NFC-e by its access key
// ("NfeConsultaProtocolo"): status, protocol, cancellation and the events
// registered for the key. A matching note of the list is brought up to date
// (protocol or cancellation, its nfeProc rebuilt and saved), the document
// with its events is written as one "-NFeDFe.xml" file, and on demand each
// event as its own "-procEventoNFe.xml" file.
#include "dfeconssitnfe.h"
#include "dfeprocnfe.h"
#include "radunfewebservices.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TNotasFiscais;

class TNFeConsulta : public TNFeWebService, public TDFeRetornoWS
{
  public:
    TNFeConsulta(TRADuNFe *AOwner, TNotasFiscais &ANotasFiscais);
    ~TNFeConsulta() override;

    QString ClassName() const override { return QStringLiteral("TNFeConsulta"); }
    // Answer fields emptied, the owned copies anew; NFeChave and
    // ExtrairEventos stay.
    void Clear() override;

    // The 44-digit key asked for (digits only).
    QString NFeChave() const { return m_nfeChave; }
    // Nothing when equal to the current key; otherwise the value's digits
    // must form a valid key, else ERADuNFeException
    // "Chave \"<value as given>\" inválida.".
    void setNFeChave(const QString &valor);
    // Also saves each registered event to its own file.
    bool ExtrairEventos = false;
    TNotasFiscais &NotasFiscais() const { return m_notasFiscais; }

    QString Protocolo;  // of the cancellation when there is one, else of the authorisation
    QDateTime DhRecbto; // belonging to Protocolo
    QString RetNFeDFe;  // the document-and-events text of the last call

    TProcNFe &ProtNFe() { return *m_protNFe; }
    TRetCancNFe &RetCancNFe() { return *m_retCancNFe; }
    TRetEventoNFeCollection &ProcEventoNFe() { return *m_procEventoNFe; }

    // Saves every procEventoNFe block of the text as "<event id>-procEventoNFe.xml"
    // in the event folder of its type and CNPJ. An id or CNPJ that is not
    // made of digits of the expected length is refused (ERADuNFeException)
    // before anything of that block is written.
    void SalvarEventos(const QString &AEventos);

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QString GerarUFSoap() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

  private:
    TNotasFiscais &m_notasFiscais;
    QString m_nfeChave;
    std::unique_ptr<TProcNFe> m_protNFe;
    std::unique_ptr<TRetCancNFe> m_retCancNFe;
    std::unique_ptr<TRetEventoNFeCollection> m_procEventoNFe;
};
