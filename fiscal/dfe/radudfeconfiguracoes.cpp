/*
 * Keeps a fiscal component's settings in five groups under one root, moves them to and from an INI
 * document, and copies them between trees. Many setters in the general, web-service and
 * certificate groups also pass the value to the owner's SSL facade, so facade and tree stay in
 * step; with no owner the value is just stored. The groups are built together on first access and
 * reach each other through the root. SessaoIni and ChaveCryptINI must be set on the root before
 * reading or writing: without the first, the per-component keys are skipped, and without the
 * second, the passwords and CSRT are. The file group also works out and creates the folders
 * documents are saved in.
 */
#include "radudfeconfiguracoes.h"

#include "cp1252.h"
#include "dfeconfini.h"
#include "dfeutil.h"
#include "radudfe.h"
#include "radudfeexception.h"
#include "vx_cripto.h"
#include "vx_inidocument.h"
#include "vx_inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace {

const QString kSecDFe = QStringLiteral("DFe");
const QString kSecProxy = QStringLiteral("Proxy");
// Returned by FormatoAlerta when the stored text holds none of the known markers.
const QString kFormatoAlertaPadrao = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

// One row ties a general library choice to the three concrete libraries it stands for.
struct PresetSSL
{
    TSSLLib lib;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib xmlSign;
};
// Read in both directions: setSSLLib goes from lib to the other three columns, AtualizarSSLLib
// from those three back to lib. Each triple must therefore stay unique, or the first matching row
// would win. libCustom has no row, because it means that no triple matched.
constexpr PresetSSL kPresetsSSL[] = {
    {libNone, cryNone, httpNone, xsNone},
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsXmlSec},
    {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {libCapicomDelphiSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
};

// Keeps a new proxy setting and hands it on to the SSL component of the
// configurations, when there is one.
void atribuirProxy(QString &campo, const QString &valor, const TConfiguracoes *configuracoes,
                   QString TDFeSSL::*noSSL)
{
    // An equal value stops here, so the facade is not written again.
    if (valor == campo)
        return;
    campo = valor;
    // The member pointer names which of the facade's proxy fields receives the value, which lets
    // the four proxy setters share this code.
    if (TDFeSSL *ssl = configuracoes->SSL())
        ssl->*noSSL = valor;
}

// Trims the folder and makes it end in exactly the slash it needs: " /docs " becomes "/docs/", and
// "/docs/" stays as it is. Empty stays empty, so an unset folder does not turn into the root "/".
QString comBarraFinal(const QString &pasta)
{
    QString p = pasta.trimmed();
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// Finds the code by trying each number from 11 to 53 until CUFtoUF gives the same text back. The
// comparison is case-sensitive, and 0 means not found, which is also the answer for an empty text.
int codigoDaUF(const QString &uf)
{
    for (int codigo = 11; codigo <= 53; ++codigo)
        if (!uf.isEmpty() && CUFtoUF(codigo) == uf)
            return codigo;
    return 0;
}

// Reduces a name to something usable as a folder level: "Loja 2 - Sul" becomes "Loja2Sul". The
// test is Unicode-aware, so accented letters are kept.
QString letrasEDigitos(const QString &s)
{
    QString r;
    for (QChar c : s)
        if (c.isLetterOrNumber())
            r += c;
    return r;
}

} // namespace

// ===========================================================================
// TGeralConf

TGeralConf::TGeralConf(TConfiguracoes *AOwner) : m_configuracoes(AOwner) {}

// Applies a preset by running the three specific setters, which also update the facade. A value
// without a row in the table, such as libCustom, leaves the three libraries alone and is just
// stored.
void TGeralConf::setSSLLib(TSSLLib valor)
{
    // While this is set, AtualizarSSLLib does nothing. Otherwise each of the three setters would
    // recompute the general choice from a half-applied triple and pass through values such as
    // libCustom.
    m_atualizandoSSLLib = true;
    for (const auto &p : kPresetsSSL) {
        if (p.lib == valor) {
            setSSLCryptLib(p.crypt);
            setSSLHttpLib(p.http);
            setSSLXmlSignLib(p.xmlSign);
        }
    }
    m_atualizandoSSLLib = false;
    m_sslLib = valor;
}

// The facade is told first, so if it throws, the stored value stays at the old one. The general
// choice is then derived again from the three libraries.
void TGeralConf::setSSLCryptLib(TSSLCryptLib valor)
{
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->setSSLCryptLib(valor);
    m_sslCryptLib = valor;
    AtualizarSSLLib();
}

void TGeralConf::setSSLHttpLib(TSSLHttpLib valor)
{
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->setSSLHttpLib(valor);
    m_sslHttpLib = valor;
    AtualizarSSLLib();
}

void TGeralConf::setSSLXmlSignLib(TSSLXmlSignLib valor)
{
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->setSSLXmlSignLib(valor);
    m_sslXmlSignLib = valor;
    AtualizarSSLLib();
}

// Derives the general choice from the current triple. For example, cryOpenSSL, httpOpenSSL and
// xsXmlSec give libOpenSSL, while changing just the HTTP library to httpWinHttp matches no row and
// gives libCustom.
void TGeralConf::AtualizarSSLLib()
{
    if (m_atualizandoSSLLib)
        return;
    for (const auto &p : kPresetsSSL) {
        if (p.crypt == m_sslCryptLib && p.http == m_sslHttpLib && p.xmlSign == m_sslXmlSignLib) {
            m_sslLib = p.lib;
            return;
        }
    }
    m_sslLib = libCustom;
}

// Turns the text code of the emission type into a number; toInt yields 0 if that text is not
// numeric.
int32_t TGeralConf::FormaEmissaoCodigo() const
{
    return TpEmisToStr(FormaEmissao).toInt();
}

// One known marker is enough to accept the stored format: "Erro: %MSG%" is returned unchanged,
// while "Erro" or an empty text gives the default format. The stored text itself is not altered.
QString TGeralConf::FormatoAlerta() const
{
    static const QString kMarcadores[] = {QStringLiteral("%TAGNIVEL%"), QStringLiteral("%TAG%"),
                                          QStringLiteral("%ID%"), QStringLiteral("%MSG%"),
                                          QStringLiteral("%DESCRICAO%")};
    for (const QString &m : kMarcadores)
        if (m_formatoAlerta.contains(m))
            return m_formatoAlerta;
    return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf &De)
{
    setSSLCryptLib(De.SSLCryptLib());
    setSSLHttpLib(De.SSLHttpLib());
    setSSLXmlSignLib(De.SSLXmlSignLib());
    // Copied after the three setters, because each of them recomputes this field. The direct copy
    // keeps the source's choice even where it differs from what the triple would give, as when
    // libCustom was set over a preset's libraries.
    m_sslLib = De.SSLLib();
    FormaEmissao = De.FormaEmissao;
    Salvar = De.Salvar;
    ExibirErroSchema = De.ExibirErroSchema;
    // The getter is used on the source, so a source without a usable format hands over the default
    // text.
    setFormatoAlerta(De.FormatoAlerta());
    RetirarAcentos = De.RetirarAcentos;
    RetirarEspacos = De.RetirarEspacos;
    IdentarXML = De.IdentarXML;
    ValidarDigest = De.ValidarDigest;
}

// The three libraries go to the shared section; the rest goes to the component's own section and
// is skipped when SessaoIni is empty. The general library choice is not written, since LerIni
// derives it again from the three.
void TGeralConf::GravarIni(TVXIniDocument &AIni) const
{
    dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("SSLCryptLib"), m_sslCryptLib);
    dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("SSLHttpLib"), m_sslHttpLib);
    dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("SSLXmlSignLib"), m_sslXmlSignLib);
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    dfeconfini::gravar(AIni, s, QStringLiteral("FormaEmissao"), FormaEmissao);
    // The general, web-service and file groups each have a Salvar field and share this section, so
    // the keys differ: SalvarGer, SalvarWS and SalvarArq. Renaming one to match another would mix
    // the settings.
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SalvarGer"), Salvar);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("ExibirErroSchema"), ExibirErroSchema);
    dfeconfini::gravar(AIni, s, QStringLiteral("FormatoAlerta"), FormatoAlerta());
    dfeconfini::gravarBool(AIni, s, QStringLiteral("RetirarAcentos"), RetirarAcentos);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("RetirarEspacos"), RetirarEspacos);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("IdentarXML"), IdentarXML);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("ValidarDigest"), ValidarDigest);
}

// Each read is given the current value as its last argument. The values with a setter go through
// it, so that the facade and the derived general choice follow the file.
void TGeralConf::LerIni(const TVXIniDocument &AIni)
{
    // After each of these three calls the general choice is recomputed, so it may be libCustom in
    // between; the result after the third call is the one that counts.
    setSSLCryptLib(
        TSSLCryptLib(dfeconfini::lerInt(AIni, kSecDFe, QStringLiteral("SSLCryptLib"), m_sslCryptLib)));
    setSSLHttpLib(TSSLHttpLib(dfeconfini::lerInt(AIni, kSecDFe, QStringLiteral("SSLHttpLib"), m_sslHttpLib)));
    setSSLXmlSignLib(
        TSSLXmlSignLib(dfeconfini::lerInt(AIni, kSecDFe, QStringLiteral("SSLXmlSignLib"), m_sslXmlSignLib)));
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    FormaEmissao = TdfeTipoEmissao(dfeconfini::lerInt(AIni, s, QStringLiteral("FormaEmissao"), FormaEmissao));
    Salvar = dfeconfini::lerBool(AIni, s, QStringLiteral("SalvarGer"), Salvar);
    ExibirErroSchema = dfeconfini::lerBool(AIni, s, QStringLiteral("ExibirErroSchema"), ExibirErroSchema);
    setFormatoAlerta(dfeconfini::lerStr(AIni, s, QStringLiteral("FormatoAlerta"), FormatoAlerta()));
    RetirarAcentos = dfeconfini::lerBool(AIni, s, QStringLiteral("RetirarAcentos"), RetirarAcentos);
    RetirarEspacos = dfeconfini::lerBool(AIni, s, QStringLiteral("RetirarEspacos"), RetirarEspacos);
    IdentarXML = dfeconfini::lerBool(AIni, s, QStringLiteral("IdentarXML"), IdentarXML);
    ValidarDigest = dfeconfini::lerBool(AIni, s, QStringLiteral("ValidarDigest"), ValidarDigest);
}

// ===========================================================================
// TWebServicesConf

TWebServicesConf::TWebServicesConf(TConfiguracoes *AOwner) : m_configuracoes(AOwner) {}

// An unknown state is ignored rather than stored, so the state and its numeric code always change
// together and keep describing the same state.
void TWebServicesConf::setUF(const QString &valor)
{
    const int codigo = codigoDaUF(valor);
    if (codigo == 0)
        return;
    m_uf = valor;
    m_ufCodigo = codigo;
}

void TWebServicesConf::setProxyHost(const QString &valor)
{
    atribuirProxy(m_proxyHost, valor, m_configuracoes, &TDFeSSL::ProxyHost);
}

void TWebServicesConf::setProxyPort(const QString &valor)
{
    atribuirProxy(m_proxyPort, valor, m_configuracoes, &TDFeSSL::ProxyPort);
}

void TWebServicesConf::setProxyUser(const QString &valor)
{
    atribuirProxy(m_proxyUser, valor, m_configuracoes, &TDFeSSL::ProxyUser);
}

void TWebServicesConf::setProxyPass(const QString &valor)
{
    atribuirProxy(m_proxyPass, valor, m_configuracoes, &TDFeSSL::ProxyPass);
}

// Anything below 1 becomes 5, so at least one attempt is configured: 0 gives 5, 1 stays 1 and 8
// stays 8.
void TWebServicesConf::setTentativas(int32_t valor)
{
    m_tentativas = valor < 1 ? 5 : valor;
}

// Values up to 1000 are raised to 1000 and larger ones are kept: 200 gives 1000, 1500 stays 1500.
void TWebServicesConf::setIntervaloTentativas(uint32_t valor)
{
    m_intervaloTentativas = valor <= 1000 ? 1000 : valor;
}

// The facade is written just when the value changes, so a TimeOut set directly on the facade is
// not restored by setting the same value here again.
void TWebServicesConf::setTimeOut(int32_t valor)
{
    if (valor == m_timeOut)
        return;
    m_timeOut = valor;
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->TimeOut = valor;
}

void TWebServicesConf::setTimeOutPorThread(bool valor)
{
    if (valor == m_timeOutPorThread)
        return;
    m_timeOutPorThread = valor;
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->TimeOutPorThread = valor;
}

// Zero or a negative size selects the facade's default limit. The facade gets the corrected field,
// not the argument, so it never receives a limit of zero or less from here.
void TWebServicesConf::setTamanhoMaximoResposta(qint64 valor)
{
    m_tamanhoMaximoResposta = valor > 0 ? valor : TDFeSSL::TamanhoMaximoRespostaPadrao;
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->TamanhoMaximoResposta = m_tamanhoMaximoResposta;
}

void TWebServicesConf::setSSLType(TSSLType valor)
{
    if (valor == m_sslType)
        return;
    m_sslType = valor;
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->SSLType = valor;
}

// Returns an empty text when no path is configured or the path is not an existing file; LoadParams
// takes that as the sign to use the built-in table.
QString TWebServicesConf::LerParamsIniServicos() const
{
    const QString arquivo = m_configuracoes->Arquivos().IniServicos().trimmed();
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return {};
    return TVXIniDocument::fromFile(arquivo).text();
}

// Reads the service table built into the program as a Qt resource. ResourceName must be set
// beforehand: an empty or unknown name throws, because there is no further source to fall back on.
QString TWebServicesConf::LerParamsInterno() const
{
    QFile recurso(QStringLiteral(":/dfe/") + ResourceName);
    if (ResourceName.isEmpty() || !recurso.open(QIODevice::ReadOnly))
        throw VOVUrURaZazerurar(
            QStringLiteral("Recurso \"%1\" não encontrado no programa").arg(ResourceName));
    // The resource bytes are Windows-1252, so they are decoded before being parsed. Parsing and
    // writing out again gives the same normalised text form as the table read from disk.
    return TVXIniDocument(rtl::fromCp1252(recurso.readAll())).text();
}

// Fills Params from the external file or, if that yields no text, from the resource. The two are
// not merged: an external file with any content replaces the built-in table entirely.
void TWebServicesConf::LoadParams()
{
    QString texto = LerParamsIniServicos();
    if (texto.isEmpty())
        texto = LerParamsInterno();
    QStringList linhas = texto.split(QStringLiteral("\r\n"));
    // A text that ends in a line break leaves one empty piece after the split: "[A]\r\nX=1\r\n"
    // gives "[A]", "X=1" and "". That last piece is dropped so that it does not become a line of
    // the table.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    setParams(linhas);
}

void TWebServicesConf::Assign(const TWebServicesConf &De)
{
    Visualizar = De.Visualizar;
    // setUF refuses an empty or unknown state, so if the source has none, this object keeps the
    // state it already had.
    setUF(De.UF());
    Ambiente = De.Ambiente;
    setProxyHost(De.ProxyHost());
    setProxyPort(De.ProxyPort());
    setProxyUser(De.ProxyUser());
    setProxyPass(De.ProxyPass());
    AguardarConsultaRet = De.AguardarConsultaRet;
    setTentativas(De.Tentativas());
    setIntervaloTentativas(De.IntervaloTentativas());
    AjustaAguardaConsultaRet = De.AjustaAguardaConsultaRet;
    Salvar = De.Salvar;
    setParams(De.Params());
    setTimeOut(De.TimeOut());
    setTimeOutPorThread(De.TimeOutPorThread());
    setTamanhoMaximoResposta(De.TamanhoMaximoResposta());
    QuebradeLinha = De.QuebradeLinha;
    TimeZoneConf.Assign(De.TimeZoneConf);
    setSSLType(De.SSLType());
    ResourceName = De.ResourceName;
}

// State, time zone and proxy are written to sections shared between components, the rest to the
// component's own section when SessaoIni is set. Params, ResourceName and TamanhoMaximoResposta
// are copied by Assign but are not written here.
void TWebServicesConf::GravarIni(TVXIniDocument &AIni) const
{
    dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("UF"), m_uf);
    dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("TimeZone.Modo"), TimeZoneConf.ModoDeteccao());
    dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("TimeZone.Str"), TimeZoneConf.TimeZoneStr());
    dfeconfini::gravar(AIni, kSecProxy, QStringLiteral("Servidor"), m_proxyHost);
    dfeconfini::gravar(AIni, kSecProxy, QStringLiteral("Porta"), m_proxyPort);
    dfeconfini::gravar(AIni, kSecProxy, QStringLiteral("Usuario"), m_proxyUser);
    // Without an encryption key the password is left out altogether instead of being written in
    // readable form.
    if (!m_configuracoes->ChaveCryptINI.isEmpty())
        dfeconfini::gravar(AIni, kSecProxy, QStringLiteral("Senha"),
                           m_configuracoes->CifrarINI(m_proxyPass.toUtf8()));
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    dfeconfini::gravarBool(AIni, s, QStringLiteral("Visualizar"), Visualizar);
    dfeconfini::gravar(AIni, s, QStringLiteral("Ambiente"), Ambiente);
    dfeconfini::gravar(AIni, s, QStringLiteral("AguardarConsultaRet"), AguardarConsultaRet);
    dfeconfini::gravar(AIni, s, QStringLiteral("Tentativas"), m_tentativas);
    dfeconfini::gravar(AIni, s, QStringLiteral("IntervaloTentativas"), m_intervaloTentativas);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("AjustaAguardaConsultaRet"), AjustaAguardaConsultaRet);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SalvarWS"), Salvar);
    dfeconfini::gravar(AIni, s, QStringLiteral("Timeout"), m_timeOut);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("TimeoutPorThread"), m_timeOutPorThread);
    dfeconfini::gravar(AIni, s, QStringLiteral("QuebradeLinha"), QuebradeLinha);
    dfeconfini::gravar(AIni, s, QStringLiteral("SSLType"), m_sslType);
}

// Mirrors GravarIni section by section. Going through the setters applies their limits to the
// file's values as well: Tentativas=0 loads as 5, and an unknown state leaves the current one.
void TWebServicesConf::LerIni(const TVXIniDocument &AIni)
{
    setUF(dfeconfini::lerStr(AIni, kSecDFe, QStringLiteral("UF"), m_uf));
    TimeZoneConf.setModoDeteccao(TTimeZoneModoDeteccao(
        dfeconfini::lerInt(AIni, kSecDFe, QStringLiteral("TimeZone.Modo"), TimeZoneConf.ModoDeteccao())));
    // The mode has to be loaded first, because the stored zone text is applied just when the mode
    // is manual.
    if (TimeZoneConf.ModoDeteccao() == tzManual)
        TimeZoneConf.setTimeZoneStr(
            dfeconfini::lerStr(AIni, kSecDFe, QStringLiteral("TimeZone.Str"), TimeZoneConf.TimeZoneStr()));
    setProxyHost(dfeconfini::lerStr(AIni, kSecProxy, QStringLiteral("Servidor"), m_proxyHost));
    setProxyPort(dfeconfini::lerStr(AIni, kSecProxy, QStringLiteral("Porta"), m_proxyPort));
    setProxyUser(dfeconfini::lerStr(AIni, kSecProxy, QStringLiteral("Usuario"), m_proxyUser));
    if (!m_configuracoes->ChaveCryptINI.isEmpty()) {
        // A missing key leaves the current password, whereas a key present with an empty value
        // clears it, since DecifrarINI turns empty into empty.
        if (const auto senha = AIni.readString(kSecProxy, QStringLiteral("Senha")))
            setProxyPass(QString::fromUtf8(m_configuracoes->DecifrarINI(*senha)));
    }
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    Visualizar = dfeconfini::lerBool(AIni, s, QStringLiteral("Visualizar"), Visualizar);
    Ambiente = TdfeTipoAmbiente(dfeconfini::lerInt(AIni, s, QStringLiteral("Ambiente"), Ambiente));
    AguardarConsultaRet =
        uint32_t(dfeconfini::lerInt(AIni, s, QStringLiteral("AguardarConsultaRet"), AguardarConsultaRet));
    setTentativas(int32_t(dfeconfini::lerInt(AIni, s, QStringLiteral("Tentativas"), m_tentativas)));
    setIntervaloTentativas(
        uint32_t(dfeconfini::lerInt(AIni, s, QStringLiteral("IntervaloTentativas"), m_intervaloTentativas)));
    AjustaAguardaConsultaRet =
        dfeconfini::lerBool(AIni, s, QStringLiteral("AjustaAguardaConsultaRet"), AjustaAguardaConsultaRet);
    Salvar = dfeconfini::lerBool(AIni, s, QStringLiteral("SalvarWS"), Salvar);
    setTimeOut(int32_t(dfeconfini::lerInt(AIni, s, QStringLiteral("Timeout"), m_timeOut)));
    setTimeOutPorThread(dfeconfini::lerBool(AIni, s, QStringLiteral("TimeoutPorThread"), m_timeOutPorThread));
    QuebradeLinha = dfeconfini::lerStr(AIni, s, QStringLiteral("QuebradeLinha"), QuebradeLinha);
    setSSLType(TSSLType(dfeconfini::lerInt(AIni, s, QStringLiteral("SSLType"), m_sslType)));
}

// ===========================================================================
// TCertificadosConf

TCertificadosConf::TCertificadosConf(TConfiguracoes *AOwner) : m_configuracoes(AOwner) {}

// Passes the value on even when it has not changed, as do the setters for the PFX file and the PFX
// data. A caller that wants to avoid that must compare first, as LerIni does.
void TCertificadosConf::setURLPFX(const QString &valor)
{
    m_urlPFX = valor;
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->setURLPFX(valor);
}

void TCertificadosConf::setArquivoPFX(const QString &valor)
{
    m_arquivoPFX = valor;
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->setArquivoPFX(valor);
}

void TCertificadosConf::setDadosPFX(const QByteArray &valor)
{
    m_dadosPFX = valor;
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->setDadosPFX(valor);
}

// Normalises before comparing and storing, so the same number typed differently counts as no
// change: "01 a2 b3" and "01A2B3" both end up as "01A2B3".
void TCertificadosConf::setNumeroSerie(const QString &valor)
{
    QString n = valor;
    n.remove(QLatin1Char(' '));
    n = n.toUpper().trimmed();
    if (n == m_numeroSerie)
        return;
    m_numeroSerie = n;
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->setNumeroSerie(n);
}

// Undoes setSenha in reverse order: first the scrambler with the key kept beside the text, then
// Base64. An empty stored text means no password and is answered without calling Decripta.
QByteArray TCertificadosConf::Senha() const
{
    if (m_senhaCifrada.isEmpty())
        return {};
    return QByteArray::fromBase64(Decripta(m_senhaCifrada, m_chaveSenha).toLatin1());
}

// Keeps the password scrambled in memory. The comparison is made on the plain bytes, since the
// scrambled text depends on a key that changes with the time of setting.
void TCertificadosConf::setSenha(const QByteArray &valor)
{
    if (valor == Senha())
        return;
    // A fresh key per password, made in this run only; the bytes go through
    // Base64 so any byte survives the text scrambler.
    m_chaveSenha = QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
    // The key must already be the new one here, because Senha reads key and text as a pair. The
    // bytes "ab", for instance, become "YWI=" in Base64, and it is that text which is scrambled.
    m_senhaCifrada =
        valor.isEmpty() ? QString() : Encripta(QString::fromLatin1(valor.toBase64()), m_chaveSenha);
    // The facade receives the original bytes, not the scrambled text.
    if (TDFeSSL *ssl = m_configuracoes->SSL())
        ssl->setSenha(valor);
}

void TCertificadosConf::Assign(const TCertificadosConf &De)
{
    setURLPFX(De.URLPFX());
    setArquivoPFX(De.ArquivoPFX());
    setDadosPFX(De.DadosPFX());
    setNumeroSerie(De.NumeroSerie());
    // The password travels in plain bytes and is scrambled again under this object's own key;
    // copying the scrambled text alone would leave it without the key that opens it.
    setSenha(De.Senha());
    VerificarValidade = De.VerificarValidade;
}

// The whole group goes to the shared section, so it is written even when SessaoIni is empty. The
// PFX content is binary and is stored as Base64 to fit on one line of text.
void TCertificadosConf::GravarIni(TVXIniDocument &AIni) const
{
    dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("URLPFX"), m_urlPFX);
    dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("ArquivoPFX"), m_arquivoPFX);
    dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("DadosPFX"), QString::fromLatin1(m_dadosPFX.toBase64()));
    dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("NumeroSerie"), m_numeroSerie);
    if (!m_configuracoes->ChaveCryptINI.isEmpty())
        dfeconfini::gravar(AIni, kSecDFe, QStringLiteral("Senha"), m_configuracoes->CifrarINI(Senha()));
    dfeconfini::gravarBool(AIni, kSecDFe, QStringLiteral("VerificarValidade"), VerificarValidade);
}

void TCertificadosConf::LerIni(const TVXIniDocument &AIni)
{
    // The setter would pass even an equal value to the facade, so these three certificate sources
    // are compared first and a reload of the same file leaves the facade's certificate settings
    // alone.
    if (const auto url = AIni.readString(kSecDFe, QStringLiteral("URLPFX")); url && *url != m_urlPFX)
        setURLPFX(*url);
    if (const auto arq = AIni.readString(kSecDFe, QStringLiteral("ArquivoPFX")); arq && *arq != m_arquivoPFX)
        setArquivoPFX(*arq);
    // The comparison is on the decoded bytes, so a different Base64 layout of the same content
    // does not count as a change.
    if (const auto dados = AIni.readString(kSecDFe, QStringLiteral("DadosPFX"))) {
        const QByteArray bytes = QByteArray::fromBase64(dados->toLatin1());
        if (bytes != m_dadosPFX)
            setDadosPFX(bytes);
    }
    setNumeroSerie(dfeconfini::lerStr(AIni, kSecDFe, QStringLiteral("NumeroSerie"), m_numeroSerie));
    if (!m_configuracoes->ChaveCryptINI.isEmpty()) {
        if (const auto senha = AIni.readString(kSecDFe, QStringLiteral("Senha")))
            setSenha(m_configuracoes->DecifrarINI(*senha));
    }
    VerificarValidade =
        dfeconfini::lerBool(AIni, kSecDFe, QStringLiteral("VerificarValidade"), VerificarValidade);
}

// ===========================================================================
// TArquivosConf

QString TOrdenacaoPathItem::GetDisplayName() const
{
    // There is no default branch: opNenhum, or a value outside the enumeration, falls through to
    // the text after the switch.
    switch (Item) {
    case opCNPJ:
        return QStringLiteral("CNPJ");
    case opModelo:
        return QStringLiteral("Modelo");
    case opData:
        return QStringLiteral("Data");
    case opLiteral:
        return QStringLiteral("Literal");
    case opIE:
        return QStringLiteral("IE");
    case opNenhum:
        break;
    }
    return QStringLiteral("(nenhum)");
}

TArquivosConf::TArquivosConf(TConfiguracoes *AOwner) : m_configuracoes(AOwner) {}

// Although const, the getter fills in the "Docs" default on first use and stores the path with its
// final slash. From then on the default behaves like a path that was set explicitly.
QString TArquivosConf::PathSalvar() const
{
    if (m_pathSalvar.isEmpty())
        m_pathSalvar = GetDirConfig(QStringLiteral("Docs"));
    m_pathSalvar = comBarraFinal(m_pathSalvar);
    return m_pathSalvar;
}

// Works like PathSalvar with "Schemas" as the default folder. The final slash matters to callers
// that append a file name directly to the result.
QString TArquivosConf::PathSchemas() const
{
    if (m_pathSchemas.isEmpty())
        m_pathSchemas = GetDirConfig(QStringLiteral("Schemas"));
    m_pathSchemas = comBarraFinal(m_pathSchemas);
    return m_pathSchemas;
}

// The default name comes from ResourceName at the first call and is then kept, so ResourceName
// must be set before anything asks for this path; changing it later does not move the path.
QString TArquivosConf::IniServicos() const
{
    if (m_iniServicos.isEmpty())
        m_iniServicos = GetDirConfig(m_configuracoes->WebServices().ResourceName + QStringLiteral(".ini"));
    return m_iniServicos;
}

// Day folders sit inside month folders, so switching months off switches days off too.
void TArquivosConf::setSepararPorMes(bool valor)
{
    m_separarPorMes = valor;
    if (!valor)
        m_separarPorDia = false;
}

// Switching days on brings months on with it; switching days off leaves months as they were.
void TArquivosConf::setSepararPorDia(bool valor)
{
    m_separarPorDia = valor;
    if (valor)
        m_separarPorMes = true;
}

// Starts from APath, or PathSalvar when that is empty, appends one level per item of
// OrdenacaoPath, creates the folder and returns it. With year, month, day and literal on, 5 March
// 2024 and "Down" under "/docs/" give "/docs/2024/03/05/Down". A returned path that ends in a
// level has no final slash.
QString TArquivosConf::GetPath(const QString &APath, const QString &ALiteral, const QString &CNPJ,
                               const QString &IE, const QDateTime &Data, const QString &ModeloDescr)
{
    QString dir = APath.isEmpty() ? PathSalvar() : APath;

    // A list filled by the caller decides the order and levels by itself. An empty one is built
    // from the flags and then kept, so later calls reuse it; the list must be cleared for a
    // changed CNPJ, IE, model or literal flag to take effect. The date flags are read again below
    // on each call.
    if (OrdenacaoPath.empty()) {
        if (SepararPorCNPJ)
            OrdenacaoPath.push_back({opCNPJ});
        if (SepararPorIE)
            OrdenacaoPath.push_back({opIE});
        if (SepararPorModelo)
            OrdenacaoPath.push_back({opModelo});
        if (SepararPorAno || SepararPorMes() || SepararPorDia())
            OrdenacaoPath.push_back({opData});
        if (AdicionarLiteral)
            OrdenacaoPath.push_back({opLiteral});
    }

    // Adds the separator before the level rather than after it, so a root given with or without a
    // final slash leads to the same path.
    const auto nivel = [&dir](const QString &parte) { dir = comBarraFinal(dir) + parte; };
    for (const TOrdenacaoPathItem &item : OrdenacaoPath) {
        switch (item.Item) {
        case opCNPJ: {
            QString digitos = dfeutil::SomenteDigitos(CNPJ);
            // When the caller gives no CNPJ digits, those of the certificate are used; if there
            // are none either, the level is left out.
            if (digitos.isEmpty()) {
                if (TDFeSSL *ssl = m_configuracoes->SSL())
                    digitos = dfeutil::SomenteDigitos(ssl->GetCertCNPJ());
            }
            if (!digitos.isEmpty())
                nivel(digitos);
            break;
        }
        case opIE: {
            const QString digitos = dfeutil::SomenteDigitos(IE);
            if (!digitos.isEmpty())
                nivel(digitos);
            break;
        }
        case opModelo: {
            QString modelo = ModeloDescr;
            // Callers such as GetPathDownload pass an empty description on purpose and get the
            // component's own model name.
            if (modelo.isEmpty() && m_configuracoes->Owner())
                modelo = m_configuracoes->Owner()->GetNomeModeloDFe();
            nivel(modelo);
            break;
        }
        case opData: {
            QDateTime quando = Data;
            // An invalid date means now, taken from the component's clock so that tests control
            // the folder too; the system clock serves when there is no owner.
            if (!quando.isValid())
                quando = m_configuracoes->Owner() ? m_configuracoes->Owner()->Relogio.Agora()
                                                  : QDateTime::currentDateTime();
            const QDate d = quando.date();
            if (SepararPorAno)
                nivel(QString::number(d.year()).rightJustified(4, QLatin1Char('0')));
            // The month's form depends on the year level: with it, March 2024 gives "2024/03";
            // without it, "202403", so that the same month of different years stays apart. The day
            // is added inside the month branch and does not appear without it.
            if (SepararPorMes()) {
                if (SepararPorAno)
                    nivel(QString::number(d.month()).rightJustified(2, QLatin1Char('0')));
                else
                    nivel(d.toString(QStringLiteral("yyyyMM")));
                if (SepararPorDia())
                    nivel(QString::number(d.day()).rightJustified(2, QLatin1Char('0')));
            }
            break;
        }
        case opLiteral:
            // A path that already ends in the literal does not get it twice: "/docs/Down" stays
            // unchanged for "Down".
            if (!ALiteral.isEmpty() && !dir.endsWith(ALiteral))
                nivel(ALiteral);
            break;
        case opNenhum:
            break;
        }
    }

    // mkpath creates all missing parents and also succeeds when the folder is already there, so
    // repeated calls are fine.
    if (!QDir().mkpath(dir))
        throw VOVUrURaZazerurar(QStringLiteral("Não foi possível criar a pasta: ") + dir);
    return dir;
}

// The first call stores PathSalvar as the download folder when none is set, so changing PathSalvar
// afterwards does not move downloads. With SepararPorNome, "Loja 2" adds the level "Loja2"; an
// empty name adds none.
QString TArquivosConf::baseDownload(const QString &xNome)
{
    if (DownloadDFe.PathDownload.isEmpty())
        DownloadDFe.PathDownload = PathSalvar();
    QString base = DownloadDFe.PathDownload;
    if (DownloadDFe.SepararPorNome && !xNome.isEmpty())
        base = comBarraFinal(base) + letrasEDigitos(xNome);
    return base;
}

QString TArquivosConf::GetPathDownload(const QString &xNome, const QString &CNPJ, const QString &IE,
                                       const QDateTime &Data)
{
    return GetPath(baseDownload(xNome), QStringLiteral("Down"), CNPJ, IE, Data, QString());
}

// Places events under the download folder. GetPath has already created the path up to its last
// level, so the event's own folder needs a second mkpath. With AdicionarLiteral the result ends in
// a slash; without it, it is GetPath's result unchanged.
QString TArquivosConf::GetPathEvento(TdfeTpEvento tipoEvento, const QString &xNome, const QString &CNPJ,
                                     const QString &IE, const QDateTime &Data)
{
    QString dir = GetPath(baseDownload(xNome), QStringLiteral("Evento"), CNPJ, IE, Data, QString());
    if (AdicionarLiteral) {
        dir = comBarraFinal(dir) + TpEventoToNome(tipoEvento);
        dir = comBarraFinal(dir);
        if (!QDir().mkpath(dir))
            throw VOVUrURaZazerurar(QStringLiteral("Não foi possível criar a pasta: ") + dir);
    }
    return dir;
}

// Like GetPathEvento but under the caller's root, with no download folder or name level; an empty
// root makes GetPath use PathSalvar. Here the event folder is returned without a final slash, so
// callers must add one before a file name.
QString TArquivosConf::GetPathEventoDe(const QString &raiz, TdfeTpEvento tipoEvento, const QString &CNPJ,
                                       const QString &IE, const QDateTime &Data)
{
    QString dir = GetPath(raiz, QStringLiteral("Evento"), CNPJ, IE, Data, QString());
    if (AdicionarLiteral) {
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        dir += TpEventoToNome(tipoEvento);
        if (!QDir().mkpath(dir))
            throw VOVUrURaZazerurar(QStringLiteral("Não foi possível criar a pasta: ") + dir);
    }
    return dir;
}

void TArquivosConf::Assign(const TArquivosConf &De)
{
    // The getters resolve the source's defaults, so this object receives concrete paths even where
    // the source had none set, and the source keeps them as well.
    setPathSalvar(De.PathSalvar());
    setPathSchemas(De.PathSchemas());
    setIniServicos(De.IniServicos());
    Salvar = De.Salvar;
    AdicionarLiteral = De.AdicionarLiteral;
    SepararPorCNPJ = De.SepararPorCNPJ;
    SepararPorIE = De.SepararPorIE;
    SepararPorModelo = De.SepararPorModelo;
    SepararPorAno = De.SepararPorAno;
    // Written straight to the fields, so the pair arrives as it is in the source without one
    // setter changing the other's value.
    m_separarPorMes = De.SepararPorMes();
    m_separarPorDia = De.SepararPorDia();
    DownloadDFe = De.DownloadDFe;
    OrdenacaoPath.clear();
    for (const TOrdenacaoPathItem &item : De.OrdenacaoPath)
        OrdenacaoPath.push_back(item);
}

// Everything here belongs to the component's section, so nothing is written when SessaoIni is
// empty. The first three paths are written resolved, which turns a default into an explicit path
// in the file. OrdenacaoPath is not stored.
void TArquivosConf::GravarIni(TVXIniDocument &AIni) const
{
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    dfeconfini::gravar(AIni, s, QStringLiteral("PathSalvar"), PathSalvar());
    dfeconfini::gravar(AIni, s, QStringLiteral("PathSchemas"), PathSchemas());
    dfeconfini::gravar(AIni, s, QStringLiteral("IniServicos"), IniServicos());
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SalvarArq"), Salvar);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("AdicionarLiteral"), AdicionarLiteral);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SepararPorCNPJ"), SepararPorCNPJ);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SepararPorIE"), SepararPorIE);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SepararPorModelo"), SepararPorModelo);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SepararPorAno"), SepararPorAno);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SepararPorMes"), SepararPorMes());
    dfeconfini::gravarBool(AIni, s, QStringLiteral("SepararPorDia"), SepararPorDia());
    dfeconfini::gravar(AIni, s, QStringLiteral("Download.PathDownload"), DownloadDFe.PathDownload);
    dfeconfini::gravarBool(AIni, s, QStringLiteral("Download.SepararPorNome"), DownloadDFe.SepararPorNome);
}

void TArquivosConf::LerIni(const TVXIniDocument &AIni)
{
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    setPathSalvar(dfeconfini::lerStr(AIni, s, QStringLiteral("PathSalvar"), PathSalvar()));
    setPathSchemas(dfeconfini::lerStr(AIni, s, QStringLiteral("PathSchemas"), PathSchemas()));
    // The current path is evaluated even if the file has the key, so a default built from
    // ResourceName is computed at this point at the latest.
    setIniServicos(dfeconfini::lerStr(AIni, s, QStringLiteral("IniServicos"), IniServicos()));
    Salvar = dfeconfini::lerBool(AIni, s, QStringLiteral("SalvarArq"), Salvar);
    AdicionarLiteral = dfeconfini::lerBool(AIni, s, QStringLiteral("AdicionarLiteral"), AdicionarLiteral);
    SepararPorCNPJ = dfeconfini::lerBool(AIni, s, QStringLiteral("SepararPorCNPJ"), SepararPorCNPJ);
    SepararPorIE = dfeconfini::lerBool(AIni, s, QStringLiteral("SepararPorIE"), SepararPorIE);
    SepararPorModelo = dfeconfini::lerBool(AIni, s, QStringLiteral("SepararPorModelo"), SepararPorModelo);
    SepararPorAno = dfeconfini::lerBool(AIni, s, QStringLiteral("SepararPorAno"), SepararPorAno);
    // Month must come before day. With SepararPorMes=0 and SepararPorDia=1, this order ends with
    // both on; reversed, the month setter would run last and switch both off.
    setSepararPorMes(dfeconfini::lerBool(AIni, s, QStringLiteral("SepararPorMes"), SepararPorMes()));
    setSepararPorDia(dfeconfini::lerBool(AIni, s, QStringLiteral("SepararPorDia"), SepararPorDia()));
    DownloadDFe.PathDownload =
        dfeconfini::lerStr(AIni, s, QStringLiteral("Download.PathDownload"), DownloadDFe.PathDownload);
    DownloadDFe.SepararPorNome =
        dfeconfini::lerBool(AIni, s, QStringLiteral("Download.SepararPorNome"), DownloadDFe.SepararPorNome);
}

// ===========================================================================
// TRespTecConf

TRespTecConf::TRespTecConf(TConfiguracoes *AOwner) : m_configuracoes(AOwner) {}

void TRespTecConf::Assign(const TRespTecConf &De)
{
    IdCSRT = De.IdCSRT;
    CSRT = De.CSRT;
}

// The identifier is written in the clear, the CSRT itself just when ChaveCryptINI allows it to be
// encrypted.
void TRespTecConf::GravarIni(TVXIniDocument &AIni) const
{
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    dfeconfini::gravar(AIni, s, QStringLiteral("IdCSRT"), IdCSRT);
    if (!m_configuracoes->ChaveCryptINI.isEmpty())
        dfeconfini::gravar(AIni, s, QStringLiteral("CSRT"), m_configuracoes->CifrarINI(CSRT.toUtf8()));
}

void TRespTecConf::LerIni(const TVXIniDocument &AIni)
{
    const QString s = m_configuracoes->SessaoIni;
    if (s.isEmpty())
        return;
    IdCSRT = int32_t(dfeconfini::lerInt(AIni, s, QStringLiteral("IdCSRT"), IdCSRT));
    // Without the key the stored CSRT cannot be decoded, so the current one is kept, as it is when
    // the entry is missing.
    if (!m_configuracoes->ChaveCryptINI.isEmpty()) {
        if (const auto csrt = AIni.readString(s, QStringLiteral("CSRT")))
            CSRT = QString::fromUtf8(m_configuracoes->DecifrarINI(*csrt));
    }
}

// ===========================================================================
// TConfiguracoes

TConfiguracoes::TConfiguracoes(QObject *AOwner)
{
    // A null owner is accepted and gives a standalone tree that merely stores values. Any other
    // owner must be a TRADuDFe, because the groups use its facade, clock and model name; a
    // different type throws.
    if (AOwner) {
        m_owner = dynamic_cast<TRADuDFe *>(AOwner);
        if (!m_owner)
            throw VOVUrURaZazerurar(QStringLiteral("Owner de TConfiguracoes deve ser do tipo TRADuDFe"));
    }
}

TConfiguracoes::~TConfiguracoes() = default;

// Builds all five groups in one go at the first access through any accessor. m_geral is assigned
// first and serves as the sign that this has happened, so later calls return at once and
// references already handed out stay valid.
void TConfiguracoes::CriarGrupos()
{
    if (m_geral)
        return;
    m_geral = CreateGeralConf();
    m_webServices = CreateWebServicesConf();
    m_certificados = CreateCertificadosConf();
    m_arquivos = CreateArquivosConf();
    m_respTec = CreateRespTecConf();
}

TGeralConf &TConfiguracoes::Geral()
{
    CriarGrupos();
    return *m_geral;
}
TWebServicesConf &TConfiguracoes::WebServices()
{
    CriarGrupos();
    return *m_webServices;
}
TCertificadosConf &TConfiguracoes::Certificados()
{
    CriarGrupos();
    return *m_certificados;
}
TArquivosConf &TConfiguracoes::Arquivos()
{
    CriarGrupos();
    return *m_arquivos;
}
TRespTecConf &TConfiguracoes::RespTec()
{
    CriarGrupos();
    return *m_respTec;
}

std::unique_ptr<TGeralConf> TConfiguracoes::CreateGeralConf()
{
    return std::make_unique<TGeralConf>(this);
}
std::unique_ptr<TWebServicesConf> TConfiguracoes::CreateWebServicesConf()
{
    return std::make_unique<TWebServicesConf>(this);
}
std::unique_ptr<TCertificadosConf> TConfiguracoes::CreateCertificadosConf()
{
    return std::make_unique<TCertificadosConf>(this);
}
std::unique_ptr<TArquivosConf> TConfiguracoes::CreateArquivosConf()
{
    return std::make_unique<TArquivosConf>(this);
}
std::unique_ptr<TRespTecConf> TConfiguracoes::CreateRespTecConf()
{
    return std::make_unique<TRespTecConf>(this);
}

// Asks the owner each time instead of keeping a pointer; null means there is no owner, which is
// why the setters test it before forwarding.
TDFeSSL *TConfiguracoes::SSL() const
{
    return m_owner ? &m_owner->SSL() : nullptr;
}

// Copies group by group through each group's Assign, so this tree's facade is updated as well.
// SessaoIni and ChaveCryptINI are not copied. The source is not const because its accessors may
// have to build its groups.
void TConfiguracoes::Assign(TConfiguracoes &De)
{
    Geral().Assign(De.Geral());
    WebServices().Assign(De.WebServices());
    Certificados().Assign(De.Certificados());
    Arquivos().Assign(De.Arquivos());
    RespTec().Assign(De.RespTec());
}

void TConfiguracoes::GravarIni(TVXIniDocument &AIni)
{
    Geral().GravarIni(AIni);
    WebServices().GravarIni(AIni);
    Certificados().GravarIni(AIni);
    Arquivos().GravarIni(AIni);
    RespTec().GravarIni(AIni);
}

// SessaoIni, ChaveCryptINI and ResourceName must be in place before this call, since the groups
// consult them while reading.
void TConfiguracoes::LerIni(const TVXIniDocument &AIni)
{
    Geral().LerIni(AIni);
    WebServices().LerIni(AIni);
    Certificados().LerIni(AIni);
    Arquivos().LerIni(AIni);
    RespTec().LerIni(AIni);
}

// Encodes twice: the inner Base64 lets any byte pass through the text scrambler, and the outer one
// turns the scrambler's output into plain ASCII that fits an INI value. Empty input stays empty,
// so an unset password is stored as an empty entry.
QString TConfiguracoes::CifrarINI(const QByteArray &valor) const
{
    if (valor.isEmpty())
        return {};
    const QString cifrado =
        Encripta(QString::fromLatin1(valor.toBase64()), QString::fromLatin1(ChaveCryptINI));
    return QString::fromLatin1(cifrado.toUtf8().toBase64());
}

// Undoes CifrarINI from the outside in: outer Base64, scrambler, inner Base64. It needs the same
// ChaveCryptINI that was set when the value was written.
QByteArray TConfiguracoes::DecifrarINI(const QString &valor) const
{
    if (valor.isEmpty())
        return {};
    const QString cifrado = QString::fromUtf8(QByteArray::fromBase64(valor.toLatin1()));
    return QByteArray::fromBase64(Decripta(cifrado, QString::fromLatin1(ChaveCryptINI)).toLatin1());
}
