/*
 * Keeps the certificate settings and routes cryptography, HTTP and signing to providers. TDFeSSL
 * is the facade: it owns one provider of each kind and passes itself to them, so that they can
 * read its settings. A new non-empty certificate source or a changed password drops a loaded
 * certificate, and CarregarCertificadoSeNecessario later loads it again. A request goes through
 * the facade's transport under a lock, or through a thread with a deadline. The base providers
 * hold the shared load and send sequences and throw for operations that a concrete library must
 * supply.
 */
#include "radudfessl.h"

#include "dfeutil.h"
#include "radudfeexception.h"
#include "radudfehttpopenssl.h"
#include "radudfeopenssl.h"
#include "radudfesendthread.h"
#include "radudfeutil.h"
#include "radudfexslibxml2.h"
#include "radudfexsxmlsec.h"
#include "vx_cripto.h"
#include "vx_string.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <thread>

namespace {

// The text after "CN=" up to the first of the given stops (or the end).
QString textoCN(const QString &nome, const QStringList &paradas)
{
    // The end starts at the length of the text and a stop can only bring it nearer, so the order
    // of the stops does not matter. With ':' and ',' the name 'CN=EMPRESA LTDA:11222333000181,
    // C=BR' gives 'EMPRESA LTDA'. Without CN= the result is empty.
    const qsizetype ini = nome.indexOf(QLatin1String("CN="));
    if (ini < 0)
        return {};
    const QString resto = nome.mid(ini + 3);
    qsizetype fim = resto.size();
    for (const QString &p : paradas) {
        const qsizetype pos = resto.indexOf(p);
        if (pos >= 0 && pos < fim)
            fim = pos;
    }
    return resto.left(fim);
}

} // namespace

// ---- TDadosCertificado -------------------------------------------------------

void TDadosCertificado::setSubjectName(const QString &valor)
{
    if (valor == m_subjectName)
        return;
    m_subjectName = valor;
    RazaoSocial = textoCN(valor, {QStringLiteral(":"), QStringLiteral(",")});
    // Cleared before the search, so that a subject without a valid document leaves no number from
    // the former one.
    CNPJ.clear();
    const qsizetype ini = valor.indexOf(QLatin1String("CN="));
    if (ini < 0)
        return;
    const qsizetype doisPontos = valor.indexOf(QLatin1Char(':'), ini);
    if (doisPontos < 0)
        return;
    // Fourteen characters hold a whole CNPJ. An 11-digit CPF brings along up to three characters
    // of what follows, such as a comma, hence the filter for digits. Only a number that passes one
    // of the two checks is kept.
    const QString doc = dfeutil::SomenteDigitos(valor.mid(doisPontos + 1, 14));
    if (ValidarCNPJ(doc) || ValidarCPF(doc))
        CNPJ = doc;
}

void TDadosCertificado::setIssuerName(const QString &valor)
{
    if (valor == m_issuerName)
        return;
    m_issuerName = valor;
    // 'CN=AC EXEMPLO RFB G5, C=BR' is cut at RFB and gives 'AC EXEMPLO'; the trim removes the
    // blank left before the stop.
    Certificadora = textoCN(valor, {QStringLiteral("RFB"), QStringLiteral(",")}).trimmed();
}

void TDadosCertificado::Clear()
{
    *this = TDadosCertificado();
}

// ---- TListaCertificados ------------------------------------------------------

TDadosCertificado &TListaCertificados::Items(int i)
{
    if (i < 0 || i >= Count())
        throw VOVUrURaZazerurar(QStringLiteral("List index out of bounds (%1)").arg(i));
    return *m_itens[static_cast<size_t>(i)];
}

const TDadosCertificado &TListaCertificados::Items(int i) const
{
    return const_cast<TListaCertificados *>(this)->Items(i);
}

// Each item has its own allocation, so the returned reference stays good while the list grows;
// clearing the list ends it.
TDadosCertificado &TListaCertificados::New()
{
    m_itens.push_back(std::make_unique<TDadosCertificado>());
    return *m_itens.back();
}

// Takes ownership. The pointer must not be null, because Items dereferences it without a test.
void TListaCertificados::Add(std::unique_ptr<TDadosCertificado> item)
{
    m_itens.push_back(std::move(item));
}

// ---- TDFeSSLCryptClass -------------------------------------------------------

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL *dfeSSL) : m_dfeSSL(dfeSSL) {}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

// Must never return normally: callers with a return type, such as CalcHash, end with this call and
// have no return statement.
void TDFeSSLCryptClass::naoSuportado(const QString &operacao) const
{
    throw VOVUrURaZazerurar(QStringLiteral("\"%1\" não suportado em: %2").arg(operacao, ClassName()));
}

void TDFeSSLCryptClass::naoImplementado(const QString &operacao) const
{
    throw VOVUrURaZazerurar(QStringLiteral("\"%1\" não implementado em: %2").arg(operacao, ClassName()));
}

QByteArray TDFeSSLCryptClass::GetCertPFXData()
{
    return m_dfeSSL->DadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDeArquivoPFX()
{
    const QString arquivo = m_dfeSSL->ArquivoPFX();
    QFile f(arquivo);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        throw VOVUrURaZazerurar(QStringLiteral("Arquivo: %1 não encontrado").arg(arquivo));
    // Non-empty bytes clear the facade's ArquivoPFX, URLPFX and serial number, so a later reload
    // uses the bytes and not the file. The loader takes no argument, so they must be in place
    // before it runs.
    m_dfeSSL->setDadosPFX(f.readAll());
    CarregarCertificadoDeDadosPFX();
}

// Prefers the local copy and downloads when it is absent or close to its end. The new bytes must
// load, and must carry the copy's CNPJ if that is known, before they replace it on disk.
void TDFeSSLCryptClass::CarregarCertificadoDeURLPFX()
{
    // ArquivoPFX is the local copy. Both are read first: loading bytes
    // clears the facade's other sources.
    const QString url = m_dfeSSL->URLPFX();
    const QString copia = m_dfeSSL->ArquivoPFX();
    const QString invalido = QStringLiteral("Certificado obtido de %1 é inválido").arg(url);
    QString cnpjAtual;
    if (!copia.isEmpty() && QFileInfo::exists(copia)) {
        CarregarCertificadoDeArquivoPFX();
        LerInfoCertificadoCarregado();
        const QFileInfo info(copia);
        // More than 15 days must remain: on 10 March a certificate that ends on 25 March fails and
        // one that ends on the 26th passes. A copy written today is accepted whatever its end, so
        // a server that still offers the old certificate is not asked again that day.
        const bool valida = m_dadosCertificado.DataVenc.date() > QDate::currentDate().addDays(15);
        const bool deHoje = info.lastModified().date() == QDate::currentDate();
        if (valida || deHoje)
            return;
        cnpjAtual = m_dadosCertificado.CNPJ;
    }

    // The company's key travels only over a verified TLS connection.
    if (QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        throw VOVUrURaZazerurar(invalido);
    QByteArray dados;
    // The certificate is what is being fetched, so the request runs with this flag off. The former
    // value comes back on success and on failure alike.
    const bool usaCertificado = m_dfeSSL->UseCertificateHTTP;
    m_dfeSSL->UseCertificateHTTP = false;
    try {
        dados = m_dfeSSL->HTTPGet(url);
    } catch (...) {
        m_dfeSSL->UseCertificateHTTP = usaCertificado;
        throw;
    }
    m_dfeSSL->UseCertificateHTTP = usaCertificado;
    const int32_t status = m_dfeSSL->GetHTTPResultCode();
    if (status < 200 || status > 202)
        throw VOVUrURaZazerurar(QStringLiteral("Http erro %1, baixando Certificado de %2").arg(status).arg(url));
    if (dados.isEmpty())
        throw VOVUrURaZazerurar(invalido);

    m_dfeSSL->setDadosPFX(dados);
    try {
        // setDadosPFX unloads only a certificate marked as read, and CarregarCertificado sets that
        // mark at its very end. One just loaded from the copy may not be marked yet, so it is
        // dropped here explicitly.
        DescarregarCertificado();
        CarregarCertificadoDeDadosPFX();
        LerInfoCertificadoCarregado();
    } catch (const rtl::Exception &) {
        throw VOVUrURaZazerurar(invalido);
    }
    if (!cnpjAtual.isEmpty() && m_dadosCertificado.CNPJ != cnpjAtual)
        throw VOVUrURaZazerurar(
            QStringLiteral("CNPJ do Certificado obtido de %1 é diferente do CNPJ atual").arg(url));

    if (copia.isEmpty())
        return;
    // The copy holds the company's key: readable by its owner only.
    QFile::remove(copia);
    QFile f(copia);
    // NewOnly refuses an existing file, which is why the old copy is removed first, and the
    // permissions apply from the file's creation. A short write or a failed flush counts as an
    // error too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        f.write(dados) != dados.size() || !f.flush())
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao gravar o arquivo: %1").arg(copia));
}

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX()
{
    naoImplementado(QStringLiteral("CarregarCertificadoDeDadosPFX"));
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie()
{
    naoSuportado(QStringLiteral("CarregarCertificadoDeNumeroSerie"));
}

void TDFeSSLCryptClass::Clear()
{
    m_dadosCertificado.Clear();
    m_listaCertificados.Clear();
}

QByteArray TDFeSSLCryptClass::CalcHash(QIODevice &, TSSLDgst, bool)
{
    naoSuportado(QStringLiteral("CalcHash"));
}

bool TDFeSSLCryptClass::ValidarHash(QIODevice &, TSSLDgst, const QByteArray &, bool)
{
    naoSuportado(QStringLiteral("ValidarHash"));
}

// Dropping the mark is what makes CarregarCertificadoSeNecessario load again.
void TDFeSSLCryptClass::DescarregarCertificado()
{
    Clear();
    m_certificadoLido = false;
}

QString TDFeSSLCryptClass::SelecionarCertificado()
{
    naoSuportado(QStringLiteral("SelecionarCertificado"));
}

void TDFeSSLCryptClass::LerCertificadosStore()
{
    naoSuportado(QStringLiteral("LerCertificadosStore"));
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const QString &)
{
    naoSuportado(QStringLiteral("CarregarCertificadoPublico"));
}

void TDFeSSLCryptClass::CarregarCertificado()
{
    DescarregarCertificado();
    Clear();
    // The URL comes first because it may be set together with ArquivoPFX, which is then its local
    // copy; testing the file first would use the copy without the check of its date. The setters
    // keep the other sources from standing side by side.
    if (!m_dfeSSL->URLPFX().isEmpty())
        CarregarCertificadoDeURLPFX();
    else if (!m_dfeSSL->DadosPFX().isEmpty())
        CarregarCertificadoDeDadosPFX();
    else if (!m_dfeSSL->ArquivoPFX().isEmpty())
        CarregarCertificadoDeArquivoPFX();
    else if (!m_dfeSSL->NumeroSerie().isEmpty())
        CarregarCertificadoDeNumeroSerie();
    else
        throw VOVUrURaZazerurar(
            QStringLiteral("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"));
    LerInfoCertificadoCarregado();
    // Set last: if the load or the reading of its data throws, the mark stays off and the next
    // call tries again.
    m_certificadoLido = true;
}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario()
{
    if (!m_certificadoLido)
        CarregarCertificado();
}

// ---- TDFeSSLHttpClass --------------------------------------------------------

TDFeSSLHttpClass::TDFeSSLHttpClass(TDFeSSL *dfeSSL) : m_dfeSSL(dfeSSL)
{
    Clear();
}

void TDFeSSLHttpClass::ConfigConnection()
{
    // Resets only the results of the previous request; the body, headers and address of the next
    // one are left as they are, unlike in Clear.
    DataResp.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
}

void TDFeSSLHttpClass::Clear()
{
    DataReq.clear();
    DataResp.clear();
    HeaderReq.clear();
    HeaderResp.clear();
    URL.clear();
    Method.clear();
    MimeType.clear();
    SoapAction.clear();
    HTTPResultCode = 0;
    InternalErrorCode = 0;
}

void TDFeSSLHttpClass::HTTPMethod(const QString &method, const QString &url)
{
    Method = method;
    URL = url;
    Execute();
}

void TDFeSSLHttpClass::Enviar(const QString &conteudoXML, const QString &url, QString &Resposta,
                              bool validarCodigoRetorno, const QString &autorizacao, const QString &mimeType,
                              const QString &soapAction)
{
    DataReq.clear();
    QString metodo = QStringLiteral("GET");
    if (!conteudoXML.isEmpty()) {
        metodo = QStringLiteral("POST");
        DataReq = conteudoXML.toUtf8();
    }
    // Emptied on each send, so that the Authorization of one request does not travel with the
    // next.
    HeaderReq.clear();
    if (!autorizacao.isEmpty())
        HeaderReq.append({QByteArray("Authorization"), autorizacao.toUtf8()});
    SoapAction = soapAction;
    MimeType = mimeType;

    bool erro = false;
    try {
        HTTPMethod(metodo, url);
        Resposta = QString::fromUtf8(DataResp);
        // Only 200 to 202 count as success. With validarCodigoRetorno off, an answer with status
        // 500 comes back as normal text and the caller judges it.
        erro = validarCodigoRetorno && (HTTPResultCode < 200 || HTTPResultCode > 202);
    } catch (const std::exception &) {
        Resposta = QString::fromUtf8(DataResp);
        erro = true;
    }
    // The URL is the last value put in with arg: a later arg would take an escape such as %2F
    // inside it for a place mark. The remaining texts are joined with +, which ignores percent
    // signs.
    if (erro)
        throw VOVUrURaZazerurar(QStringLiteral("Erro Interno: %1\r\nErro HTTP: %2\r\nURL: %3")
                                    .arg(InternalErrorCode)
                                    .arg(HTTPResultCode)
                                    .arg(url) +
                                QStringLiteral("\r\n") + GetLastErrorDesc() + QStringLiteral("\r\n") +
                                TrechoParaMensagem(Resposta));
}

// ---- TDFeSSLXmlSignClass -----------------------------------------------------

QString TDFeSSLXmlSignClass::Assinar(const QString &, const QString &, const QString &, const QString &,
                                     const QString &, const QString &, const QString &, const QString &)
{
    throw VOVUrURaZazerurar(ClassName() + QStringLiteral(".Assinar, não implementado"));
}

bool TDFeSSLXmlSignClass::Validar(const QString &, const QString &, QString &MsgErro)
{
    MsgErro.clear();
    throw VOVUrURaZazerurar(QStringLiteral("\"Validar\" não suportado em: ") + ClassName());
}

bool TDFeSSLXmlSignClass::ValidarAssinatura(const QString &, QString &, const QString &, const QString &,
                                            const QString &, const QString &, const QString &)
{
    throw VOVUrURaZazerurar(QStringLiteral("\"ValidarAssinatura\" não suportado em: ") + ClassName());
}

// ---- TDFeSSL -----------------------------------------------------------------

TDFeSSL::TDFeSSL()
    : m_sslCryptClass(std::make_unique<TDFeSSLCryptClass>(this)),
      m_sslHttpClass(std::make_unique<TDFeSSLHttpClass>(this)),
      m_sslXmlSignClass(std::make_unique<TDFeSSLXmlSignClass>(this))
{
}

TDFeSSL::~TDFeSSL()
{
    // A send thread given up on still uses this facade and its lock: it is
    // aborted and waited for (each destructor does both).
    m_threadsAbandonadas.clear();
    m_sslCryptClass->DescarregarCertificado();
}

void TDFeSSL::descarregarSeLido()
{
    if (m_sslCryptClass->CertificadoLido())
        m_sslCryptClass->DescarregarCertificado();
}

// Leaves ArquivoPFX alone, because with a URL it names the local copy; setArquivoPFX leaves the
// URL too, so the two can be set in either order. An empty value erases this source and touches
// neither the others nor a loaded certificate.
void TDFeSSL::setURLPFX(const QString &valor)
{
    if (valor == m_urlPFX)
        return;
    m_urlPFX = valor;
    if (!valor.isEmpty()) {
        m_numeroSerie.clear();
        m_dadosPFX.clear();
        descarregarSeLido();
    }
}

void TDFeSSL::setArquivoPFX(const QString &valor)
{
    if (valor == m_arquivoPFX)
        return;
    m_arquivoPFX = valor;
    if (!valor.isEmpty()) {
        m_numeroSerie.clear();
        m_dadosPFX.clear();
        descarregarSeLido();
    }
}

void TDFeSSL::setDadosPFX(const QByteArray &valor)
{
    if (valor == m_dadosPFX)
        return;
    m_dadosPFX = valor;
    if (!valor.isEmpty()) {
        m_arquivoPFX.clear();
        m_urlPFX.clear();
        m_numeroSerie.clear();
        descarregarSeLido();
    }
}

void TDFeSSL::setNumeroSerie(const QString &valor)
{
    // Compared in its normal form, so '0a 1b' and '0A1B' are the same serial number and the second
    // does not unload the certificate.
    const QString serie = QString(valor).remove(QLatin1Char(' ')).toUpper().trimmed();
    if (serie == m_numeroSerie)
        return;
    m_numeroSerie = serie;
    if (!serie.isEmpty()) {
        m_arquivoPFX.clear();
        m_dadosPFX.clear();
        m_urlPFX.clear();
        descarregarSeLido();
    }
}

// Decrypted at each call. The encrypted text is a Base64 form, which lets any byte pass through a
// QString unchanged. An empty stored text means no password and skips the decryption.
QByteArray TDFeSSL::Senha() const
{
    if (m_senhaCifrada.isEmpty())
        return {};
    return QByteArray::fromBase64(Decripta(m_senhaCifrada, m_chaveSenha).toLatin1());
}

void TDFeSSL::setSenha(const QByteArray &valor)
{
    if (valor == Senha())
        return;
    // The key changes with every new password and lives only in this run.
    m_chaveSenha = QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
    m_senhaCifrada =
        valor.isEmpty() ? QString() : Encripta(QString::fromLatin1(valor.toBase64()), m_chaveSenha);
    // A loaded certificate came in with the former password, so it must be loaded again with the
    // new one.
    descarregarSeLido();
}

QString TDFeSSL::PastaCertificados() const
{
    if (!m_pastaCertificados.isEmpty())
        return m_pastaCertificados;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Certificados"));
}

QString TDFeSSL::PastaCertificadosAC() const
{
    if (!m_pastaCertificadosAC.isEmpty())
        return m_pastaCertificadosAC;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("CertificadosAC"));
}

void TDFeSSL::setSSLCryptLib(TSSLCryptLib valor)
{
    if (valor == m_sslCryptLib)
        return;
    // The old provider releases its certificate and is destroyed before the new one exists. The
    // sources stay in the facade for the new provider to load from; the loaded certificate is not
    // carried over.
    m_sslCryptClass->DescarregarCertificado();
    m_sslCryptClass.reset();
    m_sslCryptLib = valor;
    // One provider serves every library choice on this platform: the PFX
    // files of the certificate folder stand for the system store.
    switch (valor) {
    case cryOpenSSL:
    case cryCapicom:
    case cryWinCrypt:
        m_sslCryptClass = std::make_unique<TDFeOpenSSL>(this);
        break;
    default:
        m_sslCryptClass = std::make_unique<TDFeSSLCryptClass>(this);
        break;
    }
}

void TDFeSSL::setSSLHttpLib(TSSLHttpLib valor)
{
    if (valor == m_sslHttpLib)
        return;
    m_sslHttpLib = valor;
    m_sslHttpClass = NovoSSLHttpClass();
}

std::unique_ptr<TDFeSSLHttpClass> TDFeSSL::NovoSSLHttpClass()
{
    // One libcurl transport serves every library choice on this platform.
    switch (m_sslHttpLib) {
    case httpWinINet:
    case httpWinHttp:
    case httpOpenSSL:
    case httpIndy:
        return std::make_unique<TDFeHttpOpenSSL>(this);
    default:
        return std::make_unique<TDFeSSLHttpClass>(this);
    }
}

void TDFeSSL::setSSLXmlSignLib(TSSLXmlSignLib valor)
{
    if (valor == m_sslXmlSignLib)
        return;
    m_sslXmlSignLib = valor;
    // The COM signers have no form here: they get the xmlsec signer, which
    // uses the same template and gives the same bytes.
    switch (valor) {
    case xsXmlSec:
    case xsMsXml:
    case xsMsXmlCapicom:
        m_sslXmlSignClass = std::make_unique<TDFeSSLXmlSignXmlSec>(this);
        break;
    case xsLibXml2:
        m_sslXmlSignClass = std::make_unique<TDFeSSLXmlSignLibXml2>(this);
        break;
    default:
        m_sslXmlSignClass = std::make_unique<TDFeSSLXmlSignClass>(this);
        break;
    }
}

void TDFeSSL::CarregarCertificado()
{
    m_sslCryptClass->CarregarCertificado();
}

void TDFeSSL::CarregarCertificadoSeNecessario()
{
    m_sslCryptClass->CarregarCertificadoSeNecessario();
}

void TDFeSSL::DescarregarCertificado()
{
    m_sslCryptClass->DescarregarCertificado();
}

// Unloads even when there is nothing to load, so a false result for empty data leaves no former
// certificate in place.
bool TDFeSSL::CarregarCertificadoPublico(const QString &DadosX509Base64)
{
    DescarregarCertificado();
    if (DadosX509Base64.isEmpty())
        return false;
    return m_sslCryptClass->CarregarCertificadoPublico(DadosX509Base64);
}

void TDFeSSL::LerCertificadosStore()
{
    m_sslCryptClass->LerCertificadosStore();
}

QString TDFeSSL::SelecionarCertificado()
{
    const QString serie = m_sslCryptClass->SelecionarCertificado();
    if (!serie.isEmpty())
        CarregarCertificadoSeNecessario();
    return serie;
}

bool TDFeSSL::GetCertificadoLido() const
{
    return m_sslCryptClass->CertificadoLido();
}

TDadosCertificado &TDFeSSL::GetDadosCertificado()
{
    return m_sslCryptClass->DadosCertificado();
}

TListaCertificados &TDFeSSL::GetListaCertificados()
{
    return m_sslCryptClass->ListaCertificados();
}

// Looks at the serial number in the data and not at the read mark, so data filled in by another
// route is used as it is. Otherwise a full load runs, which throws when no source is set.
QDateTime TDFeSSL::GetCertDataVenc()
{
    if (GetDadosCertificado().NumeroSerie.isEmpty())
        CarregarCertificado();
    return GetDadosCertificado().DataVenc;
}

QString TDFeSSL::GetCertCNPJ()
{
    if (GetDadosCertificado().NumeroSerie.isEmpty())
        CarregarCertificado();
    return GetDadosCertificado().CNPJ;
}

// Both sides must have 14 digits; a CPF on either one ends the check without an error. Only the
// first eight digits are compared, so a document of 11222333000181 passes with a certificate of
// 11222333000262. The certificate is consulted only when the document has the right length.
void TDFeSSL::ValidarCNPJCertificado(const QString &CNPJ)
{
    const QString doc = dfeutil::SomenteDigitos(CNPJ);
    if (doc.size() != 14)
        return;
    const QString cert = dfeutil::SomenteDigitos(GetCertCNPJ());
    if (cert.size() != 14)
        return;
    // Same message as the pack's document validator gives for a wrong CNPJ.
    if (!ValidarCNPJ(doc))
        throw VOVUrURaZazerurar(QStringLiteral("Erro CNPJ Documento: CNPJ inválido."));
    if (doc.left(8) != cert.left(8))
        throw VOVUrURaZazerurar(
            QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital"));
}

QByteArray TDFeSSL::CalcHashStream(QIODevice *AStream, TSSLDgst Digest, TDFeHashSaida Saida, bool Assinar)
{
    if (!AStream)
        throw VOVUrURaZazerurar(QStringLiteral("Stream inválido"));
    if (AStream->size() == 0)
        throw VOVUrURaZazerurar(QStringLiteral("Stream vazio"));
    const QByteArray hash = m_sslCryptClass->CalcHash(*AStream, Digest, Assinar);
    // The bytes 0A FF become 0AFF in hexadecimal and Cv8= in Base64; hsBinario leaves the switch
    // and returns the raw bytes.
    switch (Saida) {
    case hsHexa:
        return hash.toHex().toUpper();
    case hsBase64:
        return hash.toBase64().trimmed();
    case hsBinario:
        break;
    }
    return hash;
}

QByteArray TDFeSSL::CalcHash(const QByteArray &AText, TSSLDgst Digest, TDFeHashSaida Saida, bool Assinar)
{
    QBuffer buf;
    // setData has no effect on an open buffer, so it comes before open. An empty text is not
    // hashed: CalcHashStream throws on its size of zero.
    buf.setData(AText);
    buf.open(QIODevice::ReadOnly);
    return CalcHashStream(&buf, Digest, Saida, Assinar);
}

bool TDFeSSL::ValidarHashStream(QIODevice *AStream, TSSLDgst Digest, const QByteArray &Hash, bool Assinado)
{
    if (!AStream)
        throw VOVUrURaZazerurar(QStringLiteral("Stream inválido"));
    if (AStream->size() == 0)
        throw VOVUrURaZazerurar(QStringLiteral("Stream vazio"));
    if (Hash.isEmpty())
        throw VOVUrURaZazerurar(QStringLiteral("Hash vazio"));
    return m_sslCryptClass->ValidarHash(*AStream, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const QByteArray &AText, TSSLDgst Digest, const QByteArray &Hash, bool Assinado)
{
    QBuffer buf;
    buf.setData(AText);
    buf.open(QIODevice::ReadOnly);
    return ValidarHashStream(&buf, Digest, Hash, Assinado);
}

// ---- HTTP ----------------------------------------------------------------------

QString TDFeSSL::Enviar(QString &ConteudoXML, const QString &URL, const QString &SoapAction, const QString &MimeType,
                        const QString &Autorizacao, bool ValidarCodigoRetorno)
{
    QString resposta;
    // Must happen before the lock is taken: a certificate from a URL is fetched with HTTPGet,
    // which locks the same mutex, and one thread cannot lock a std::mutex twice.
    if (UseCertificateHTTP)
        CarregarCertificadoSeNecessario();
    const QString mime = MimeType.isEmpty() ? QStringLiteral("application/soap+xml; charset=utf-8") : MimeType;
    if (TimeOutPorThread)
        return enviarPorThread(ConteudoXML, URL, SoapAction, mime, Autorizacao, ValidarCodigoRetorno);
    // The transport keeps request and answer in its own fields, so one request at a time may use
    // it.
    std::lock_guard<std::mutex> trava(*m_criticalSection);
    m_sslHttpClass->Enviar(ConteudoXML, URL, resposta, ValidarCodigoRetorno, Autorizacao, mime, SoapAction);
    return resposta;
}

QString TDFeSSL::enviarPorThread(const QString &conteudoXML, const QString &url, const QString &soapAction,
                                 const QString &mimeType, const QString &autorizacao, bool validarCodigoRetorno)
{
    // Threads given up earlier that have ended are freed now.
    std::erase_if(m_threadsAbandonadas, [](const auto &t) { return t->Terminado(); });

    // The deadline counts in whole seconds of the time-out (one under a
    // second gives up at once).
    const int espera = std::max(TimeOut, 0) / 1000 * 1000;
    // A TimeOut of 2500 waits 2000 ms, and a negative one counts as zero. With the steady clock, a
    // change of the system time does not move the deadline.
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(espera);
    auto thread = std::make_unique<TDFeSendThread>(this, conteudoXML, url, soapAction, mimeType, autorizacao,
                                                   validarCodigoRetorno);
    // The caller's events keep running while it waits.
    while (!thread->Terminado() && std::chrono::steady_clock::now() < prazo) {
        // The nested loop runs for 50 ms at a time, so slots of the application may run, even one
        // that calls this facade, before this method returns. Without an application the thread
        // just sleeps.
        if (QCoreApplication::instance()) {
            QEventLoop espera;
            QTimer::singleShot(50, &espera, &QEventLoop::quit);
            espera.exec();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    QString resposta, erro;
    // Asked once more, so a thread that ended right at the deadline still delivers its answer.
    if (thread->Terminado()) {
        resposta = thread->Resposta();
        erro = thread->Erro();
    } else {
        // Given up: it ends by itself once the abort reaches its transfer.
        thread->Abortar();
        // Destroying the thread here would wait for it, so it moves to the list, from which a
        // later send or the destructor removes it.
        m_threadsAbandonadas.push_back(std::move(thread));
    }
    if (!erro.isEmpty())
        throw VOVUrURaZazerurar(QStringLiteral("Erro na thread de envio: ") + erro);
    // Reached on a missed deadline, and also when the thread ended with an empty answer and no
    // error.
    if (resposta.isEmpty())
        throw VOVUrURaZazerurar(QStringLiteral("Timeout - Não foi possível obter a resposta do servidor"));
    return resposta;
}

QByteArray TDFeSSL::HTTPGet(const QString &URL)
{
    // Clear removes headers and body left by an earlier send, under the same lock. The status is
    // not judged here; the caller reads it with GetHTTPResultCode. The result is built before the
    // lock is released.
    std::lock_guard<std::mutex> trava(*m_criticalSection);
    m_sslHttpClass->Clear();
    m_sslHttpClass->HTTPMethod(QStringLiteral("GET"), URL);
    return m_sslHttpClass->DataResp;
}
