#pragma once
// The batch authorisation of NF-e and NFC-e: the send of a batch of signed
// notes (synchronous, the answer carrying the protocol, or asynchronous, the
// answer carrying a receipt), the result query by receipt that waits while
// the batch is in process and brings each protocol into its note (digest
// check, processed document, saving), and the one-off receipt query that
// only reports. Every wait goes through the component's clock.
#include "dfeconsrecidfe.h"
#include "dfeconssitnfe.h"
#include "dferetenvnfe.h"
#include "dferetornows.h"
#include "radunfewebservices.h"

#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <memory>

class NotaFiscal;
class TNotasFiscais;
class TProtDFeCollectionItem;

// The batch send ("NfeAutorizacao", or "NfeRecepcao" before the authorisation
// layouts). Executar is true for an asynchronous batch received (103) or a
// synchronous one whose note was authorised.
class TNFeRecepcao : public TNFeWebService, public TDFeRetornoRecebimentoWS
{
  public:
    TNFeRecepcao(TRADuNFe *AOwner, TNotasFiscais &ANotasFiscais);
    ~TNFeRecepcao() override;

    QString ClassName() const override { return QStringLiteral("TNFeRecepcao"); }
    // Answer fields, Recibo and Protocolo emptied, both readers anew; Lote,
    // Sincrono and Zipado stay.
    void Clear() override;

    // Written to idLote; read back trimmed.
    QString Lote() const { return m_lote.trimmed(); }
    void setLote(const QString &valor) { m_lote = valor; }
    // Receipt of the answer; read back trimmed.
    QString Recibo() const { return m_recibo.trimmed(); }
    TNotasFiscais &NotasFiscais() const { return m_notasFiscais; }

    QString Protocolo;     // nProt of the synchronous protocol
    bool Sincrono = false; // forced on for NFC-e
    bool Zipado = false;   // Base64 of gzip in nfeDadosMsgZip
    TdfeVersaoDF VersaoDF = ve400;

    TRetConsSitNFe &NFeRetornoSincrono() { return *m_retornoSincrono; }
    TretEnvNFe &NFeRetorno() { return *m_retorno; }

  protected:
    // The batch limits (1 NFC-e, 50 NF-e) and the layout version.
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    // enviNFe with the notes' signed NFe elements; zipped on demand; the
    // 500 KB limit.
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

  private:
    TNotasFiscais &m_notasFiscais;
    QString m_lote;
    QString m_recibo;
    std::unique_ptr<TRetConsSitNFe> m_retornoSincrono;
    std::unique_ptr<TretEnvNFe> m_retorno;
};

// What the two queries of a receipt ("NfeRetAutorizacao") share: the input,
// the answer's fields, the address, action and message, and the reading of
// the answer. They differ in what they make of it.
class TNFeConsultaRecibo : public TNFeWebService, public TDFeRetornoReciboWS
{
  public:
    TNFeConsultaRecibo(TRADuNFe *AOwner, TNotasFiscais &ANotasFiscais);
    ~TNFeConsultaRecibo() override;

    // Answer fields emptied and the reader anew; Recibo stays.
    void Clear() override;

    // Input; read back trimmed.
    QString Recibo() const { return m_recibo.trimmed(); }
    void setRecibo(const QString &valor) { m_recibo = valor; }
    TNotasFiscais &NotasFiscais() const { return m_notasFiscais; }

    TdfeVersaoDF VersaoDF = ve400;

    TRetConsReciDFe &NFeRetorno() { return *m_retorno; }

  protected:
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    // Reads the answer into the fields; Msg := xMotivo. An answer that
    // cannot be read raises.
    void LerRespostaRecibo();
    // The log lines of the answer, with cMsg and xMsg when asked.
    QString MsgLogRecibo(bool comMensagem) const;

    TNotasFiscais &m_notasFiscais;
    std::unique_ptr<TRetConsReciDFe> m_retorno;

  private:
    QString m_recibo;
};

// The result of an asynchronous batch by its receipt ("NfeRetAutorizacao").
// Executar waits AguardarConsultaRet, then asks at most 1 + Tentativas times,
// IntervaloTentativas apart, while the batch is in process (105); on 104 it
// distributes the protocols (TratarProtocolos).
class TNFeRetRecepcao : public TNFeConsultaRecibo
{
  public:
    TNFeRetRecepcao(TRADuNFe *AOwner, TNotasFiscais &ANotasFiscais);
    ~TNFeRetRecepcao() override;

    QString ClassName() const override { return QStringLiteral("TNFeRetRecepcao"); }
    // Answer fields emptied; the notes matched by the previous answer's
    // protocols lose their protocol data; Recibo, Protocolo and ChaveNFe stay.
    void Clear() override;
    bool Executar() override;
    // Each protocol into its note: digest check, protocol fields, nfeProc of
    // an authorised note, saving. True when at least one note of the list is
    // authorised; Msg lists the others ("Nota(s) não confirmadas:").
    bool TratarProtocolos();

    QString Protocolo; // nProt of the first protocol
    QString ChaveNFe;  // key of the first protocol

  protected:
    // True while the batch is in process (105).
    bool TratarResposta() override;
    // Puts back SSL type and header element; the status stays for the wait.
    void FinalizarServico() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;
};

// One query of a receipt that only reports; no note is touched. Executar is
// true for a processed batch (104).
class TNFeRecibo : public TNFeConsultaRecibo
{
  public:
    TNFeRecibo(TRADuNFe *AOwner, TNotasFiscais &ANotasFiscais);
    ~TNFeRecibo() override;

    QString ClassName() const override { return QStringLiteral("TNFeRecibo"); }
    void Clear() override;

  protected:
    bool TratarResposta() override;
    QString GerarMsgLog() override;
};

namespace radunferecepcao {

// The digits of a text that names a file (a key, an event id, a CNPJ) when
// they are exactly the text and of one of the lengths given; anything else
// (a forged answer could carry "../") raises ERADuNFeException
// "<oQue> inválido para nome de arquivo: \"<texto>\"".
QString DigitosParaArquivo(const QString &texto, std::initializer_list<int> comprimentos,
                           const QString &oQue);

// An answer text that is not well-formed XML raises "Erro ao obter resposta
// do webservice." + CR LF + the result text as received (the tag readers
// would read a cut answer as far as it goes).
void ConferirResposta(const QString &texto, const QString &retWS);

// Saves a note after its protocol: over its existing file when it has one,
// then at its computed full path when that is another file (a note without
// a file is always saved there).
void SalvarNotaProcessada(TRADuNFe &componente, NotaFiscal &nota);

} // namespace radunferecepcao
