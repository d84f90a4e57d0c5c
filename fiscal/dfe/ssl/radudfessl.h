#pragma once
// Security facade of the fiscal documents: the company certificate and its
// settings, digests and RSA signatures, with the crypt, HTTP and XML-signing
// providers behind it. The enumerations keep their ordinal order: the
// settings store ordinals.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QIODevice;
class TDFeSendThread;

enum TSSLLib : uint8_t { libNone, libOpenSSL, libCapicom, libCapicomDelphiSoap, libWinCrypt, libCustom };
enum TSSLCryptLib : uint8_t { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum TSSLHttpLib : uint8_t { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum TSSLXmlSignLib : uint8_t { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum TSSLDgst : uint8_t { dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512 };
enum TSSLStoreLocation : uint8_t { slMemory, slLocalMachine, slCurrentUser, slActiveDirectory, slSmartCard };
enum TSSLType : uint8_t {
    LT_all,
    LT_SSLv2,
    LT_SSLv3,
    LT_TLSv1,
    LT_TLSv1_1,
    LT_TLSv1_2,
    LT_TLSv1_3,
    LT_SSHv2
};
// Output form of digests.
enum TDFeHashSaida : uint8_t { hsHexa, hsBase64, hsBinario };

// Data of one certificate, filled by the crypt providers.
class TDadosCertificado
{
  public:
    QString ThumbPrint;    // SHA-1 of the DER, upper-case hexadecimal
    QString Certificadora; // derived from IssuerName
    QString CNPJ;          // CNPJ (or CPF) of the holder
    QDateTime DataVenc;    // end of validity, local time
    QString NumeroSerie;   // upper-case hexadecimal, most significant byte first
    QString RazaoSocial;   // derived from SubjectName
    uint8_t Tipo = 0;      // 0 unknown, 1 key in software (A1), 2 key in hardware (A3)
    QString DERBase64;
    QDateTime DataInicioValidade;

    QString SubjectName() const { return m_subjectName; }
    // Also sets RazaoSocial (the common name up to ":" or ",") and CNPJ (the
    // 14 characters after the common name's ":", kept only when they are a
    // valid CNPJ or CPF).
    void setSubjectName(const QString &valor);
    QString IssuerName() const { return m_issuerName; }
    // Also sets Certificadora (the common name up to "RFB" or ",").
    void setIssuerName(const QString &valor);

    void Clear();

  private:
    QString m_subjectName;
    QString m_issuerName;
};

// Owning list of certificate records.
class TListaCertificados
{
  public:
    int Count() const { return static_cast<int>(m_itens.size()); }
    // Throws VOVUrURaZazerurar for a position out of range.
    TDadosCertificado &Items(int i);
    const TDadosCertificado &Items(int i) const;
    TDadosCertificado &New();
    void Add(std::unique_ptr<TDadosCertificado> item);
    void Clear() { m_itens.clear(); }

  private:
    std::vector<std::unique_ptr<TDadosCertificado>> m_itens;
};

class TDFeSSL;

// Crypt provider base: what every provider must do and what the base does
// already. The operations a provider lacks raise
// "\"<operation>\" não suportado em: <class>".
class TDFeSSLCryptClass
{
  public:
    explicit TDFeSSLCryptClass(TDFeSSL *dfeSSL);
    virtual ~TDFeSSLCryptClass();
    TDFeSSLCryptClass(const TDFeSSLCryptClass &) = delete;
    TDFeSSLCryptClass &operator=(const TDFeSSLCryptClass &) = delete;

    // Class name used in the providers' messages.
    virtual QString ClassName() const { return QStringLiteral("TDFeSSLCryptClass"); }

    // PFX bytes of the loaded certificate, for the HTTP providers.
    virtual QByteArray GetCertPFXData();
    virtual void CarregarCertificadoDeArquivoPFX();
    virtual void CarregarCertificadoDeURLPFX();
    virtual void CarregarCertificadoDeDadosPFX();
    virtual void CarregarCertificadoDeNumeroSerie();
    virtual void LerInfoCertificadoCarregado() {}
    virtual void Clear();
    virtual QString GetVersao() { return {}; }
    virtual QByteArray CalcHash(QIODevice &stream, TSSLDgst digest, bool assinar);
    virtual bool ValidarHash(QIODevice &stream, TSSLDgst digest, const QByteArray &hash, bool assinado);
    virtual void DescarregarCertificado();
    // Serial number of the chosen certificate; empty when none was chosen.
    virtual QString SelecionarCertificado();
    virtual void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const QString &dadosX509Base64);

    // Unloads, then loads from the first source set: URLPFX, DadosPFX,
    // ArquivoPFX, NumeroSerie.
    void CarregarCertificado();
    // Loads only when nothing is loaded.
    void CarregarCertificadoSeNecessario();

    TDFeSSL *DFeSSL() const { return m_dfeSSL; }
    TDadosCertificado &DadosCertificado() { return m_dadosCertificado; }
    TListaCertificados &ListaCertificados() { return m_listaCertificados; }
    bool CertificadoLido() const { return m_certificadoLido; }

  protected:
    [[noreturn]] void naoSuportado(const QString &operacao) const;
    [[noreturn]] void naoImplementado(const QString &operacao) const;
    void setCertificadoLido(bool lido) { m_certificadoLido = lido; }

  private:
    TDFeSSL *m_dfeSSL;
    TDadosCertificado m_dadosCertificado;
    TListaCertificados m_listaCertificados;
    bool m_certificadoLido = false;
};

// HTTP provider base. The request itself is the descendants' work.
class TDFeSSLHttpClass
{
  public:
    explicit TDFeSSLHttpClass(TDFeSSL *dfeSSL);
    virtual ~TDFeSSLHttpClass() = default;
    TDFeSSLHttpClass(const TDFeSSLHttpClass &) = delete;
    TDFeSSLHttpClass &operator=(const TDFeSSLHttpClass &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLHttpClass"); }
    // Clears the response and both codes.
    virtual void ConfigConnection();
    virtual QString GetLastErrorDesc() { return {}; }
    // Performs the request; the base only prepares the connection.
    virtual void Execute() { ConfigConnection(); }
    // Interrupts a running request (may be called from another thread).
    virtual void Abortar() {}

    void Clear();
    // Stores method and URL, then runs Execute.
    void HTTPMethod(const QString &method, const QString &url);
    // POST of the XML (GET when it is empty); the answer goes to Resposta.
    // Raises "Erro Interno: ..." with the codes, the error text and the
    // answer when the transfer fails or, with validarCodigoRetorno, when the
    // status is outside 200..202.
    void Enviar(const QString &conteudoXML, const QString &url, QString &Resposta, bool validarCodigoRetorno,
                const QString &autorizacao, const QString &mimeType, const QString &soapAction);

    TDFeSSL *DFeSSL() const { return m_dfeSSL; }
    QByteArray DataReq;
    QByteArray DataResp;
    QList<QPair<QByteArray, QByteArray>> HeaderReq;
    QList<QPair<QByteArray, QByteArray>> HeaderResp;
    QString URL;
    QString Method;
    QString MimeType;
    QString SoapAction;
    int32_t HTTPResultCode = 0;
    int32_t InternalErrorCode = 0;

  private:
    TDFeSSL *m_dfeSSL;
};

// XML signer base. Signing and schema validation are the descendants' work.
class TDFeSSLXmlSignClass
{
  public:
    explicit TDFeSSLXmlSignClass(TDFeSSL *dfeSSL) : m_dfeSSL(dfeSSL) {}
    virtual ~TDFeSSLXmlSignClass() = default;
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass &) = delete;
    TDFeSSLXmlSignClass &operator=(const TDFeSSLXmlSignClass &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDFeSSLXmlSignClass"); }
    virtual QString Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                            const QString &SignatureNode, const QString &SelectionNamespaces,
                            const QString &IdSignature, const QString &IdAttribute,
                            const QString &IdSignatureValue);
    virtual bool Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro);
    virtual bool ValidarAssinatura(const QString &ConteudoXML, QString &MsgErro, const QString &infElement,
                                   const QString &SignatureNode, const QString &SelectionNamespaces,
                                   const QString &IdSignature, const QString &IdAttribute);

    TDFeSSL *DFeSSL() const { return m_dfeSSL; }

  protected:
    // Shared services of the signers (unit radudfesslxml.cpp).
    // Inserts the empty signature template before the last end tag of
    // docElement.
    QString InserirTemplateAssinatura(const QString &ConteudoXML, bool AddX509Data, const QString &docElement,
                                      const QString &IdSignature, const QString &IdAttribute,
                                      const QString &IdSignatureValue);
    // Writes the certificate into KeyInfo and removes the blanks and line
    // breaks the signing library put between SignatureValue and the end of
    // KeyInfo. The signed part is left as it is.
    QString AjustarXMLAssinado(const QString &ConteudoXML, const QString &X509DERBase64 = QString());
    // Digest named by the SignatureMethod of a signed document.
    static TSSLDgst LerDigestAssinatura(const QString &ConteudoXML);

  private:
    TDFeSSL *m_dfeSSL;
};

// Called before signing with a copy of the document; a handler that changes
// it hands over the signed document itself.
using TDFeSSLAntesDeAssinar =
    std::function<void(QString &ConteudoXML, const QString &docElement, const QString &infElement,
                       const QString &SignatureNode, const QString &SelectionNamespaces,
                       const QString &IdSignature)>;

class TDFeSSL
{
  public:
    TDFeSSL();
    ~TDFeSSL();
    TDFeSSL(const TDFeSSL &) = delete;
    TDFeSSL &operator=(const TDFeSSL &) = delete;

    // ---- Certificate sources; each clears the others and unloads ----------
    QString URLPFX() const { return m_urlPFX; }
    void setURLPFX(const QString &valor);
    QString ArquivoPFX() const { return m_arquivoPFX; }
    void setArquivoPFX(const QString &valor);
    QByteArray DadosPFX() const { return m_dadosPFX; }
    void setDadosPFX(const QByteArray &valor);
    // Stored without blanks, upper-cased.
    QString NumeroSerie() const { return m_numeroSerie; }
    void setNumeroSerie(const QString &valor);
    // Kept scrambled in memory; a new password unloads the certificate.
    QByteArray Senha() const;
    void setSenha(const QByteArray &valor);

    // ---- Other settings --------------------------------------------------
    QString NameSpaceURI;
    QString ProxyHost;
    QString ProxyPass;
    QString ProxyPort;
    QString ProxyUser;
    TSSLType SSLType = LT_TLSv1_2;
    TSSLStoreLocation StoreLocation = slCurrentUser;
    QString StoreName = QStringLiteral("My");
    int32_t TimeOut = 5000;
    bool TimeOutPorThread = false;
    // An answer of a service is outside input: one larger than this many
    // bytes (counted unpacked, when it comes compressed) is refused with an
    // error naming the limit instead of filling the memory. Real answers are
    // far below the default.
    static constexpr qint64 TamanhoMaximoRespostaPadrao = 64 * 1024 * 1024;
    qint64 TamanhoMaximoResposta = TamanhoMaximoRespostaPadrao;
    bool UseCertificateHTTP = true;
    TSSLDgst SSLDgst = dgstSHA1;
    // Folder of trusted root certificates (PEM files). When set, checking a
    // signature also checks the signer's certificate chain against them.
    QString PastaCertificadosConfiaveis;
    // Folder of PEM files of the authorities trusted beside the system's
    // (the ICP-Brasil chain; default: "CertificadosAC" beside the program).
    QString PastaCertificadosAC() const;
    void setPastaCertificadosAC(const QString &valor) { m_pastaCertificadosAC = valor; }
    // Folder of PFX files that stands for the system certificate store
    // (default: "Certificados" beside the program).
    QString PastaCertificados() const;
    void setPastaCertificados(const QString &valor) { m_pastaCertificados = valor; }

    TSSLCryptLib SSLCryptLib() const { return m_sslCryptLib; }
    void setSSLCryptLib(TSSLCryptLib valor);
    TSSLHttpLib SSLHttpLib() const { return m_sslHttpLib; }
    void setSSLHttpLib(TSSLHttpLib valor);
    TSSLXmlSignLib SSLXmlSignLib() const { return m_sslXmlSignLib; }
    void setSSLXmlSignLib(TSSLXmlSignLib valor);

    TDFeSSLCryptClass &SSLCryptClass() { return *m_sslCryptClass; }
    TDFeSSLHttpClass &SSLHttpClass() { return *m_sslHttpClass; }
    TDFeSSLXmlSignClass &SSLXmlSignClass() { return *m_sslXmlSignClass; }

    // ---- Certificate -----------------------------------------------------
    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado();
    // Unloads, then reads a certificate without private key from Base64 DER.
    bool CarregarCertificadoPublico(const QString &DadosX509Base64);
    void LerCertificadosStore();
    // Serial of the chosen certificate, loaded at once; empty when none.
    QString SelecionarCertificado();

    bool GetCertificadoLido() const;
    TDadosCertificado &GetDadosCertificado();
    TListaCertificados &GetListaCertificados();
    // Values of the record, loading first when it has no serial number.
    QDateTime GetCertDataVenc();
    QString GetCertCNPJ();
    int32_t GetHTTPResultCode() const { return m_sslHttpClass->HTTPResultCode; }
    int32_t GetInternalErrorCode() const { return m_sslHttpClass->InternalErrorCode; }

    // Raises when the document's CNPJ is invalid or its company root differs
    // from the certificate's; checks nothing unless both have 14 digits.
    void ValidarCNPJCertificado(const QString &CNPJ);

    // ---- XML -------------------------------------------------------------
    TDFeSSLAntesDeAssinar AntesDeAssinar;
    QString Assinar(const QString &ConteudoXML, const QString &docElement, const QString &infElement,
                    const QString &SignatureNode = QString(), const QString &SelectionNamespaces = QString(),
                    const QString &IdSignature = QString(), const QString &IdAttribute = QString(),
                    const QString &IdSignatureValue = QString());
    // Schema validation; raises for an empty or missing schema file.
    bool Validar(const QString &ConteudoXML, const QString &ArqSchema, QString &MsgErro);
    // ---- HTTP --------------------------------------------------------------
    // Posts ConteudoXML to URL and returns the answer's body. With
    // TimeOutPorThread the exchange runs in a send thread that is given up
    // TimeOut milliseconds from now.
    QString Enviar(QString &ConteudoXML, const QString &URL, const QString &SoapAction,
                   const QString &MimeType = {}, const QString &Autorizacao = {}, bool ValidarCodigoRetorno = true);
    // The bytes of a GET of URL (any status).
    QByteArray HTTPGet(const QString &URL);
    // A new HTTP provider of the class SSLHttpLib selects.
    std::unique_ptr<TDFeSSLHttpClass> NovoSSLHttpClass();
    // Held around every HTTP exchange; shared with the send threads.
    std::shared_ptr<std::mutex> CriticalSection() const { return m_criticalSection; }

    // ---- Digests ---------------------------------------------------------
    // Digest of the stream or, with Assinar, its RSA signature (big-endian).
    QByteArray CalcHashStream(QIODevice *AStream, TSSLDgst Digest, TDFeHashSaida Saida = hsHexa,
                              bool Assinar = false);
    QByteArray CalcHash(const QByteArray &AText, TSSLDgst Digest, TDFeHashSaida Saida = hsHexa,
                        bool Assinar = false);
    bool ValidarHashStream(QIODevice *AStream, TSSLDgst Digest, const QByteArray &Hash,
                           bool Assinado = false);
    bool ValidarHash(const QByteArray &AText, TSSLDgst Digest, const QByteArray &Hash, bool Assinado = false);

  private:
    void descarregarSeLido();
    QString enviarPorThread(const QString &conteudoXML, const QString &url, const QString &soapAction,
                            const QString &mimeType, const QString &autorizacao, bool validarCodigoRetorno);

    QString m_urlPFX;
    QString m_arquivoPFX;
    QByteArray m_dadosPFX;
    QString m_numeroSerie;
    QString m_senhaCifrada;
    QString m_chaveSenha;
    QString m_pastaCertificados;
    QString m_pastaCertificadosAC;
    TSSLCryptLib m_sslCryptLib = cryNone;
    TSSLHttpLib m_sslHttpLib = httpNone;
    TSSLXmlSignLib m_sslXmlSignLib = xsNone;
    std::unique_ptr<TDFeSSLCryptClass> m_sslCryptClass;
    std::unique_ptr<TDFeSSLHttpClass> m_sslHttpClass;
    std::unique_ptr<TDFeSSLXmlSignClass> m_sslXmlSignClass;
    std::shared_ptr<std::mutex> m_criticalSection = std::make_shared<std::mutex>();
    // Send threads given up at their deadline, still ending their exchange.
    std::vector<std::unique_ptr<TDFeSendThread>> m_threadsAbandonadas;
};
