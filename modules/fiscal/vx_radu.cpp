/*
 * Carries the issuing company's data and the workstation's certificate settings into the
 * fiscal-document components. The company data waits in two function-static records, which must be
 * filled before the radu_preencheremitente overloads copy them into a document. Certificate
 * settings come from an INI file whose name, section and key are also shared state, and are
 * applied through a small adapter that serves a full component and a lone SSL facade alike. When a
 * certificate is wanted and none is set, the same path leads to the picker, or to a message and a
 * silent abort.
 */
#include "vx_radu.h"

#include "chavesconfig.h"
#include "dfenfe.h"
#include "entrypoints.h"
#include "mdfemodelo.h"
#include "nfsenfse.h"
#include "radudfe.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "radusat.h"
#include "radunfse.h"
#include "radunfsenotasfiscais.h"
#include "vx_cripto.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_radu_certificado_form.h"
#include "vx_string.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"

#include <QApplication>
#include <QFileInfo>
#include <QVariantMap>
#include <QWidget>

#include <array>

namespace {

// ---- Type tables of the NFS-e address ----

struct TRaduTipoPar
{
    const char *prefixo; // UTF-8
    const char *tipo;
};

// The array size must match the number of rows. A slot left over would hold null pointers, which
// read as an empty prefix; every text contains that, so it would match with an empty type.
constexpr std::array<TRaduTipoPar, 14> kRaduTiposLogradouro{{
    {"RUA", "RUA"},
    {"ROD.", "RODOVIA"},
    {"ROD:", "RODOVIA"},
    {"RODOVIA", "RODOVIA"},
    {"RUELA", "RUELA"},
    {"RIO", "RIO"},
    {"SÍTIO", "SÍTIO"},
    {"SUP QUADRA", "SUP QUADRA"},
    {"VALE", "VALE"},
    {"VIA", "VIA"},
    {"VIADUTO", "VIADUTO"},
    {"VIELA", "VIELA"},
    {"VILA", "VILA"},
    {"VARGEM", "VARGEM"},
}};

// Accents count in the comparison, so "CHACARA" has its own row beside "CHÁCARA" and both give the
// accented type: "Chacara Flora" becomes "CHÁCARA".
constexpr std::array<TRaduTipoPar, 20> kRaduTiposBairro{{
    {"BAIRRO", "BAIRRO"},
    {"BOSQUE", "BOSQUE"},
    {"CHÁCARA", "CHÁCARA"},
    {"CHACARA", "CHÁCARA"},
    {"CONJUNTO", "CONJUNTO"},
    {"DESMENBRAMENTO", "DESMENBRAMENTO"},
    {"DISTRITO", "DISTRITO"},
    {"FAVELA", "FAVELA"},
    {"FAZENDA", "FAZENDA"},
    {"GLEBA", "GLEBA"},
    {"HORTO", "HORTO"},
    {"JARDIM", "JARDIM"},
    {"LOTEAMENTO", "LOTEAMENTO"},
    {"NÚCLEO", "NÚCLEO"},
    {"PARQUE", "PARQUE"},
    {"RESIDENCIAL", "RESIDENCIAL"},
    {"SÍTIO", "SÍTIO"},
    {"TROPICAL", "TROPICAL"},
    {"VILA", "VILA"},
    {"ZONA", "ZONA"},
}};

template <size_t N>
QString raduTipoDe(const std::array<TRaduTipoPar, N> &tabela, const QString &texto, const QString &padrao)
{
    // Upper-casing comes before the cut, so case does not matter, and a prefix may stand anywhere
    // in those ten characters. "Rod. BR 101" is cut to "ROD. BR 10", matches "ROD." and gives
    // "RODOVIA"; "Centro" matches no neighbourhood row and gives the default.
    const QString inicio = texto.toUpper().left(10);
    for (const TRaduTipoPar &par : tabela)
        if (inicio.contains(QString::fromUtf8(par.prefixo).toUpper()))
            return QString::fromUtf8(par.tipo).toUpper();
    return padrao;
}

// ---- The states that ask for the technical responsible ----

constexpr std::array<const char *, 7> kRaduUFsRespTec{{"AM", "PE", "TO", "ES", "MS", "PR", "SC"}};

// ---- Certificate settings of the unit ----

struct TRaduArquivoCert
{
    QString arquivo = QStringLiteral("CERT.INI");
    QString secao = QStringLiteral("CERTIFICADO");
    QString chave; // empty: the program's certificate key
};

TRaduArquivoCert &raduArquivoCert()
{
    // Built on first use and shared by every read below, so the defaults hold until
    // radu_definirarquivocertificado replaces them.
    static TRaduArquivoCert a;
    return a;
}

QString raduChaveCert()
{
    const QString &c = raduArquivoCert().chave;
    return c.isEmpty() ? ChaveConfig(TChaveConfig::Certificado) : c;
}

QVariant raduLerCert(const QString &chave, const QVariant &padrao)
{
    // File and section are looked up at each read, so a change of either counts from the next
    // setting read.
    return LoadConfigFile(GetDirConfig(raduArquivoCert().arquivo), raduArquivoCert().secao, chave, padrao);
}

int raduLerCertInt(const char *chave, int padrao)
{
    bool ok = false;
    // A stored text that is not a whole number, such as "abc", gives the default instead of the 0
    // a bare toInt would return. Range checks are left to the caller.
    const int v = raduLerCert(QString::fromLatin1(chave), padrao).toInt(&ok);
    return ok ? v : padrao;
}

// What the settings reach: a component (its configuration, which passes each
// value on to its facade) or a lone facade.
struct TRaduAlvoCert
{
    // Both members point at objects owned elsewhere, so an adapter must not outlive its component
    // or facade. A null conf marks the lone facade. The setters are const because they change the
    // target, not the adapter.
    TDFeSSL &ssl;
    TConfiguracoes *conf = nullptr;

    TSSLCryptLib cryptLib() const { return conf ? conf->Geral().SSLCryptLib() : ssl.SSLCryptLib(); }
    void setCryptLib(TSSLCryptLib v) const { conf ? conf->Geral().setSSLCryptLib(v) : ssl.setSSLCryptLib(v); }
    void setHttpLib(TSSLHttpLib v) const { conf ? conf->Geral().setSSLHttpLib(v) : ssl.setSSLHttpLib(v); }
    void setXmlSignLib(TSSLXmlSignLib v) const
    {
        conf ? conf->Geral().setSSLXmlSignLib(v) : ssl.setSSLXmlSignLib(v);
    }
    QString arquivoPFX() const { return conf ? conf->Certificados().ArquivoPFX() : ssl.ArquivoPFX(); }
    void setArquivoPFX(const QString &v) const
    {
        conf ? conf->Certificados().setArquivoPFX(v) : ssl.setArquivoPFX(v);
    }
    QString numeroSerie() const { return conf ? conf->Certificados().NumeroSerie() : ssl.NumeroSerie(); }
    void setNumeroSerie(const QString &v) const
    {
        conf ? conf->Certificados().setNumeroSerie(v) : ssl.setNumeroSerie(v);
    }
    void setSenha(const QByteArray &v) const { conf ? conf->Certificados().setSenha(v) : ssl.setSenha(v); }
};

void raduAplicarConfigCert(bool comCertificado, const TRaduAlvoCert &alvo);

QString raduSelecionar(const TRaduAlvoCert &alvo)
{
    // Providers other than the system store's have their own way to choose.
    if (alvo.cryptLib() != cryWinCrypt)
        return alvo.ssl.SelecionarCertificado();
    // The store is read before the picker opens, since the window shows just the list it is
    // handed.
    alvo.ssl.LerCertificadosStore();
    const QString serie = radu_escolhercertificado(alvo.ssl.GetListaCertificados());
    if (serie.isEmpty())
        return {};
    // CarregarCertificado is given no serial, so the choice must be set before it runs. A
    // cancelled picker has already returned above, leaving the earlier serial in place.
    alvo.setNumeroSerie(serie);
    alvo.ssl.CarregarCertificado();
    return serie;
}

// Whether the facade finds any certificate to choose from. A provider that
// cannot list its store leaves the choice to the picker, as before.
bool raduHaCertificados(TDFeSSL &ssl)
{
    try {
        ssl.LerCertificadosStore();
        return ssl.GetListaCertificados().Count() > 0;
    } catch (const std::exception &) {
        return true;
    }
}

// The configuration window is already open (the question would open it
// again over itself).
bool raduConfigAberta()
{
    // Top-level widgets include hidden windows, so the name alone does not prove that the window
    // is on screen.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmFerConfig") && w->isVisible())
            return true;
    return false;
}

// No certificate is set and none is there to pick: says where to set one and,
// when the user may change the settings, offers to open that page. The
// operation that needed the certificate stops silently either way.
[[noreturn]] void raduSemCertificado()
{
    const QString texto =
        QStringLiteral("Nenhum certificado digital foi configurado neste computador!\r"
                       "Sem ele não é possível assinar nem transmitir documentos eletrônicos.\r\r"
                       "Configure o certificado em Configurações -> NOTAS FISCAIS -> CERTIFICADO.");
    // The offer needs three things: the window not already open, its entry point registered, and
    // the module permitted. A CFG module that is not listed (negative index) does not block the
    // offer; a listed one must be allowed.
    const bool podeAbrir = !raduConfigAberta() && entrypoints::HasCall(QStringLiteral("TFrmFerConfig")) &&
                           (IndexOfModule(QStringLiteral("CFG")) < 0 || ModuleAllowed(QStringLiteral("CFG")));
    if (!podeAbrir) {
        MsgAviso(QStringLiteral("Certificado Digital"), texto);
        // Abort leaves by exception. Both ways out of this function must end in it, because
        // returning from a [[noreturn]] function is undefined behaviour.
        rtl::Abort();
    }
    if (MsgPergunta(QStringLiteral("Certificado Digital"),
                    texto + QStringLiteral("\r\rDeseja abrir as configurações do certificado agora?")) == 1) {
        QVariantMap v{{QStringLiteral("Pagina"),
                       QStringList{QStringLiteral("NOTAS FISCAIS"), QStringLiteral("CERTIFICADO")}}};
        // Even when the user sets a certificate in this window, the abort below still ends the
        // current operation, which then has to be started again.
        entrypoints::OpenWindowWith(QStringLiteral("TFrmFerConfig"), QStringLiteral("Configurações"), v);
    }
    rtl::Abort();
}

// Libraries are set first and the certificate last. The order matters: raduSelecionar chooses
// between the program's picker and the facade's own by the cryptographic library in force at that
// moment.
void raduAplicarConfigCert(bool comCertificado, const TRaduAlvoCert &alvo)
{
    // The configuration window lists the choices from 0; the libraries count
    // "none" first. A value out of range leaves the component's choice.
    const int cripto = raduLerCertInt("CERT_CRIPTO", 2);
    // A stored 2, also the default, becomes enum value 3; a stored 7 changes nothing.
    if (cripto >= 0 && cripto <= 2)
        alvo.setCryptLib(static_cast<TSSLCryptLib>(cripto + 1));
    const int http = raduLerCertInt("CERT_HTTP", 1);
    if (http >= 0 && http <= 3)
        alvo.setHttpLib(static_cast<TSSLHttpLib>(http + 1));
    const int assina = raduLerCertInt("CERT_ASSINA", 3);
    // Here 0 and 3 both mean xsLibXml2, while 1 and 2 shift up by one like the settings above,
    // giving enum values 2 and 3.
    if (assina == 0 || assina == 3)
        alvo.setXmlSignLib(xsLibXml2);
    else if (assina == 1 || assina == 2)
        alvo.setXmlSignLib(static_cast<TSSLXmlSignLib>(assina + 1));
    // 1 to 4 name protocols older than TLS 1.2: they are kept as read, and
    // the transport refuses them before it connects.
    const int segur = raduLerCertInt("CERT_SEGUR", 5);
    // This list is not shifted: a stored 5 is enum value 5. Choice 6 is mapped by name instead of
    // by cast. The value goes straight to the facade, even when there is a configuration.
    if (segur >= 0 && segur <= 5)
        alvo.ssl.SSLType = static_cast<TSSLType>(segur);
    else if (segur == 6)
        alvo.ssl.SSLType = LT_SSHv2;
    // The validity switch exists only in a component's configuration, so a lone facade goes
    // without it. It is on unless CERT4 says otherwise.
    if (alvo.conf)
        alvo.conf->Certificados().VerificarValidade = raduLerCert(QStringLiteral("CERT4"), true).toBool();
    // Callers that want just the libraries stop here: certificate and password stay as they were,
    // and no picker can open.
    if (!comCertificado)
        return;

    // What the target already holds, file before serial, is the default for CERT1, so an INI
    // without that key does not drop a certificate set earlier.
    const QString atual = !alvo.arquivoPFX().isEmpty() ? alvo.arquivoPFX() : alvo.numeroSerie();
    const QString cert = raduLerCert(QStringLiteral("CERT1"), atual).toString();
    // The same key holds either a path or a serial, and what tells them apart is whether such a
    // file exists on this machine.
    if (!cert.isEmpty() && QFileInfo(cert).isFile()) {
        alvo.setArquivoPFX(cert);
    } else {
        // Emptied so that a path set earlier does not stay beside the serial. A blank CERT1 sets
        // no new serial and leaves the target's own.
        alvo.setArquivoPFX(QString());
        if (!cert.trimmed().isEmpty())
            alvo.setNumeroSerie(cert);
    }
    const QString cifrada = raduLerCert(QStringLiteral("CERT2"), QString()).toString();
    // The password is decrypted with the key chosen by raduChaveCert and handed on as UTF-8 bytes.
    // An empty CERT2 clears a password set earlier instead of decrypting nothing.
    alvo.setSenha(cifrada.isEmpty() ? QByteArray() : Decripta(cifrada, raduChaveCert()).toUtf8());
    if (alvo.numeroSerie().isEmpty() && alvo.arquivoPFX().isEmpty()) {
        // An empty picker would only lead to the facade's own error.
        if (!raduHaCertificados(alvo.ssl))
            raduSemCertificado();
        // The result is not needed, since raduSelecionar has already set the serial. If the user
        // cancels, this function still returns normally, with no certificate set.
        raduSelecionar(alvo);
    }
}

TRaduAlvoCert raduAlvo(TRADuDFe &componente)
{
    return TRaduAlvoCert{componente.SSL(), &componente.Configuracoes()};
}

} // namespace

// ---- Company data ---------------------------------------------------------------

void TVXFiscalEmpresaDados::SetCNPJ(const QString &valor)
{
    // Punctuation goes, digits stay: "12.345.678/0001-90" is kept as "12345678000190".
    m_cnpj = ExtractNumbersFiscal(valor);
}

void TVXFiscalEmpresaDados::SetIM(const QString &valor)
{
    m_im = ExtractNumbersFiscal(valor);
}

void TVXFiscalEmpresaDados::SetCNAE(const QString &valor)
{
    m_cnae = ExtractNumbersFiscal(valor);
}

void TVXFiscalEmpresaDados::SetRegime(const QString &valor)
{
    // Surrounding blanks are dropped before comparing, so "1 " still selects crt1. With no match
    // the record keeps its previous regime, which is crt3 if none was ever set.
    const QString v = valor.trimmed();
    if (v == QLatin1String("1"))
        CRT = crt1;
    else if (v == QLatin1String("2"))
        CRT = crt2;
    else if (v == QLatin1String("3"))
        CRT = crt3;
}

void TVXFiscalEmpresaDados::SetRegimeISS(const QString &valor)
{
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    // The stored texts count from 1 and the enum from 0, so "1" becomes 0 and "6" becomes 5. The
    // range test must come before the cast, which checks nothing itself.
    if (ok && n >= 1 && n <= 6)
        RegimeEspecialISSQN = static_cast<TdfeRegTribISSQN>(n - 1);
}

void TVXFiscalEmpresaEndereco::SetCEP(const QString &valor)
{
    m_cep = ExtractNumbers(valor);
    // Keeps the postal code a readable number for the issuers that convert it, and gives the
    // NFS-e, which takes it as text, "0" instead of nothing.
    if (m_cep.isEmpty())
        m_cep = QStringLiteral("0");
}

void TVXFiscalEmpresaEndereco::SetFone(const QString &valor)
{
    m_fone = ExtractNumbers(valor);
}

int TVXFiscalEmpresaEndereco::GetCodigoMunicipio() const
{
    // The code is looked up afresh from the current city and state at each call, so changing
    // either field leaves no stale code behind.
    const QString codigo = GetMunicipioIBGE(Cidade, UF).trimmed();
    if (codigo.isEmpty())
        throw rtl::Exception(
            QStringLiteral(
                "A cidade/uf da sua empresa informada no registro do sistema é inválida!\rCIDADE: ") +
            Cidade + QStringLiteral("\rUF: ") + UF);
    return codigo.toInt();
}

int TVXFiscalEmpresaEndereco::GetCodigoUF() const
{
    const QString codigo = GetEstadoIBGE(UF).trimmed();
    if (codigo.isEmpty())
        throw rtl::Exception(
            QStringLiteral("A UF da sua empresa informada no registro do sistema é inválida!\rUF: ") + UF);
    return codigo.toInt();
}

QString TVXFiscalEmpresaEndereco::GetTipoLogradouro() const
{
    return raduTipoDe(kRaduTiposLogradouro, Logradouro, QStringLiteral("RUA"));
}

QString TVXFiscalEmpresaEndereco::GetTipoBairro() const
{
    return raduTipoDe(kRaduTiposBairro, Bairro, QStringLiteral("BAIRRO"));
}

TVXFiscalEmpresaDados &FiscalEmpresaDados()
{
    // One object for the whole process, built with the class defaults on the first call. Issuers
    // filled before the record is loaded would get those defaults.
    static TVXFiscalEmpresaDados dados;
    return dados;
}

TVXFiscalEmpresaEndereco &FiscalEmpresaEndereco()
{
    static TVXFiscalEmpresaEndereco endereco;
    return endereco;
}

namespace {

// The document's model must be set before this runs, because it decides whether IEST is copied.
void raduEmitenteNFe(TNFe &doc)
{
    const TVXFiscalEmpresaDados &d = FiscalEmpresaDados();
    const TVXFiscalEmpresaEndereco &e = FiscalEmpresaEndereco();
    TEmit &emitente = doc.Emit;
    emitente.CNPJCPF = d.CNPJ();
    emitente.xNome = d.RazaoSocial;
    emitente.xFant = d.NomeFantasia;
    emitente.enderEmit.xLgr = e.Logradouro;
    emitente.enderEmit.nro = e.Numero;
    emitente.enderEmit.xCpl = e.Complemento;
    emitente.enderEmit.xBairro = e.Bairro;
    // This lookup can raise, and by then the names and the street are already in the document. A
    // caller that catches the error holds a partly filled issuer.
    emitente.enderEmit.cMun = e.GetCodigoMunicipio();
    emitente.enderEmit.xMun = e.Cidade;
    emitente.enderEmit.UF = e.UF;
    // As an integer the postal code loses a leading zero: "01310100" becomes 1310100. A company
    // without one gives 0.
    emitente.enderEmit.CEP = e.CEP().toInt();
    emitente.enderEmit.cPais = TVXFiscalEmpresaEndereco::GetCodigoPais();
    emitente.enderEmit.xPais = TVXFiscalEmpresaEndereco::GetPais();
    emitente.enderEmit.fone = e.Fone();
    emitente.IE = d.IE;
    // The substitute taxpayer's registration belongs to the NF-e alone.
    emitente.IEST = doc.Ide.mod == 55 ? d.IEST : QString();
    emitente.IM = d.IM();
    emitente.CNAE = d.CNAE();
    emitente.CRT = d.CRT;
}

// The manifest's issuer takes the e-mail, which the NF-e one does not, and gets no municipal
// registration, CNAE or tax regime.
void raduEmitenteMDFe(mdfe::TMDFe &doc)
{
    const TVXFiscalEmpresaDados &d = FiscalEmpresaDados();
    const TVXFiscalEmpresaEndereco &e = FiscalEmpresaEndereco();
    mdfe::Temit &emitente = doc.Emit;
    emitente.CNPJCPF = d.CNPJ();
    emitente.IE = d.IE;
    emitente.xNome = d.RazaoSocial;
    emitente.xFant = d.NomeFantasia;
    emitente.enderEmit.xLgr = e.Logradouro;
    emitente.enderEmit.nro = e.Numero;
    emitente.enderEmit.xCpl = e.Complemento;
    emitente.enderEmit.xBairro = e.Bairro;
    emitente.enderEmit.cMun = e.GetCodigoMunicipio();
    emitente.enderEmit.xMun = e.Cidade;
    emitente.enderEmit.CEP = e.CEP().toInt();
    emitente.enderEmit.UF = e.UF;
    emitente.enderEmit.fone = e.Fone();
    emitente.enderEmit.email = e.Email;
}

void raduEmitenteNFSe(TNFSe &doc)
{
    const TVXFiscalEmpresaDados &d = FiscalEmpresaDados();
    const TVXFiscalEmpresaEndereco &e = FiscalEmpresaEndereco();
    TIdentificacaoPrestador &id = doc.Prestador;
    id.Cnpj = d.CNPJ();
    id.InscricaoMunicipal = d.IM();
    id.Senha = d.NFSeSenha;
    id.FraseSecreta = d.NFSeFraseSecreta;
    // The provider identification keeps no state code: the lookup still runs
    // so that a state the tables do not know stops the document here.
    e.GetCodigoUF();
    id.InscricaoEstadual = d.IE;

    TDadosPrestador &p = doc.PrestadorServico;
    p.RazaoSocial = d.RazaoSocial;
    TEndereco &end = p.Endereco;
    end.TipoLogradouro = e.GetTipoLogradouro();
    end.Endereco = e.Logradouro;
    end.Numero = e.Numero;
    end.Complemento = e.Complemento;
    end.TipoBairro = e.GetTipoBairro();
    end.Bairro = e.Bairro;
    end.UF = e.UF;
    // Unlike the other two issuers this one takes the postal code as text, so a leading zero
    // survives.
    end.CEP = e.CEP();
    end.xMunicipio = e.Cidade;
    end.CodigoPais = TVXFiscalEmpresaEndereco::GetCodigoPais();
    end.xPais = TVXFiscalEmpresaEndereco::GetPais();
    // The municipality lookup comes last; if it raises, the rest of the provider is already
    // filled.
    end.CodigoMunicipio = QString::number(e.GetCodigoMunicipio());
}

// A template because the NF-e and the manifest each have their own group type; these four member
// names are all it asks of one. Only the CNPJ is passed a value to start from, the company's,
// while the other three are asked for with an empty text.
template <typename TGrupo> void raduPreencherRespTec(TGrupo &r, const QString &CNPJEmpresa)
{
    r.CNPJ = RevendaSoftHouse(CNPJEmpresa, QStringLiteral("CNPJ"));
    r.xContato = RevendaSoftHouse(QString(), QStringLiteral("NOME"));
    r.email = RevendaSoftHouse(QString(), QStringLiteral("MAIL"));
    r.fone = RevendaSoftHouse(QString(), QStringLiteral("FONE"));
}

} // namespace

void radu_preencheremitente(TRADuDFe &componente)
{
    // The concrete type picks the issuer to fill, and a component of another type passes through
    // untouched. Only item 0 is filled, so the document must be added before the call, and a batch
    // needs its other documents filled elsewhere.
    if (auto *nfe = dynamic_cast<TRADuNFe *>(&componente)) {
        if (nfe->NotasFiscais().Count() > 0)
            raduEmitenteNFe(nfe->NotasFiscais().Items(0).NFe());
    } else if (auto *mdf = dynamic_cast<mdfe::TRADuMDFe *>(&componente)) {
        if (mdf->Manifestos().Count() > 0)
            raduEmitenteMDFe(mdf->Manifestos().Items(0).MDFe());
    } else if (auto *nfse = dynamic_cast<TRADuNFSe *>(&componente)) {
        if (nfse->NotasFiscais().Count() > 0)
            raduEmitenteNFSe(nfse->NotasFiscais().Items(0).NFSe());
    }
}

void radu_preencheremitente(TRADuSAT &sat)
{
    // No address is copied, so none of the municipality or state lookups runs and their errors
    // cannot arise here.
    const TVXFiscalEmpresaDados &d = FiscalEmpresaDados();
    dfeCFe::TEmit &emitente = sat.CFe().Emit;
    emitente.CNPJ = d.CNPJ();
    emitente.IE = d.IE;
    emitente.IM = d.IM();
    emitente.cRegTribISSQN = d.RegimeEspecialISSQN;
    emitente.indRatISSQN = d.RateioISSQN;
}

void radu_configurarresptec(TRADuSAT &sat, const QString &, const QString &CNPJEmpresa)
{
    // The state parameter is unnamed because it is not used; it keeps the call alike for both
    // overloads.
    sat.CFe().ide.CNPJ = CNPJEmpresa;
    sat.Config().ide_CNPJ = CNPJEmpresa;
}

void radu_configurarresptec(TRADuDFe &componente, const QString &UF, const QString &CNPJEmpresa)
{
    if (rtl::Date() < QDate(2019, 6, 3))
        return;
    // Trimmed and upper-cased to match the table, so " pr" counts as "PR".
    const QString uf = UF.trimmed().toUpper();
    bool exigido = false;
    for (const char *u : kRaduUFsRespTec)
        exigido = exigido || uf == QLatin1String(u);
    if (!exigido)
        return;
    // The NFS-e has no branch here, so an RPS gets no such group even in a listed state.
    if (auto *nfe = dynamic_cast<TRADuNFe *>(&componente)) {
        if (nfe->NotasFiscais().Count() > 0)
            raduPreencherRespTec(nfe->NotasFiscais().Items(0).NFe().infRespTec, CNPJEmpresa);
    } else if (auto *mdf = dynamic_cast<mdfe::TRADuMDFe *>(&componente)) {
        if (mdf->Manifestos().Count() > 0)
            raduPreencherRespTec(mdf->Manifestos().Items(0).MDFe().infRespTec, CNPJEmpresa);
    }
}

// ---- Certificate settings ----------------------------------------------------------

void radu_definirarquivocertificado(const QString &arquivo, const QString &secao, const QString &chave)
{
    // Replaces all three values at once. Components configured earlier keep what they were given
    // until their settings are read again.
    raduArquivoCert() = TRaduArquivoCert{arquivo, secao, chave};
}

QString radu_arquivocertificado()
{
    return raduArquivoCert().arquivo;
}

QString radu_secaocertificado()
{
    return raduArquivoCert().secao;
}

void radu_lerconfigcertificado(bool comCertificado, TRADuDFe &componente)
{
    raduAplicarConfigCert(comCertificado, raduAlvo(componente));
}

void radu_lerconfigcertificado(bool comCertificado, TDFeSSL &ssl)
{
    // Leaving out the second member makes conf null, which sends every setting to the facade and
    // skips CERT4.
    raduAplicarConfigCert(comCertificado, TRaduAlvoCert{ssl});
}

QString radu_selecionarcertificado(TRADuDFe &componente)
{
    return raduSelecionar(raduAlvo(componente));
}

QString radu_selecionarcertificado(TDFeSSL &ssl)
{
    return raduSelecionar(TRaduAlvoCert{ssl});
}

QString radu_escolhercertificado(const TListaCertificados &lista)
{
    // The window only reports a choice and touches no component; setting and loading the serial is
    // up to the caller. Closing it other than with OK gives an empty text.
    TFrmRaduCertificado form;
    form.Carregar(lista);
    if (form.ShowModal() != ui::mrOk)
        return {};
    return form.NumeroSerieSelecionado();
}

bool radu_temcertificado()
{
    // Looks at the INI alone: a certificate set directly on a component does not count.
    return !raduLerCert(QStringLiteral("CERT1"), QString()).toString().isEmpty();
}

void radu_verificarvalidadecertificado(TRADuDFe &componente, bool silencioso)
{
    // Without this exit, the load below could open the picker, or end in the no-certificate
    // message, merely to check a date.
    if (!radu_temcertificado())
        return;
    QDateTime vencimento;
    try {
        // The component is really configured here, not just inspected: its libraries, certificate
        // and password are the INI's afterwards.
        radu_lerconfigcertificado(true, componente);
        vencimento = componente.SSL().GetCertDataVenc();
    } catch (const std::exception &e) {
        // Silence covers this failure only; the expiry messages below are shown either way.
        if (!silencioso)
            MsgErro(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
        return;
    }
    // With today at 10 March, a certificate ending on 9 March counts as expired. One ending
    // between 10 March and the last moment of 9 April gets the warning, and one ending at midnight
    // on 10 April or later gets nothing.
    const QDate hoje = rtl::Date();
    const QString data = rtl::DateToStr(vencimento.date());
    if (vencimento.date() < hoje)
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Seu certificado venceu em ") + data + QStringLiteral("!\r") +
                    QStringLiteral(
                        "Você não conseguirá emitir documentos eletrônicos até que providencie outro!"));
    else if (vencimento < QDateTime(hoje.addMonths(1), QTime(0, 0)))
        MsgAviso(QStringLiteral("Aviso"),
                 QStringLiteral("Seu certificado vencerá em ") + data + QStringLiteral("!\r") +
                     QStringLiteral("Providencie outro certificado antes do vencimento!"));
}
