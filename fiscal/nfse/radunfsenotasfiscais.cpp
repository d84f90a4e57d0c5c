/*
 * Turns fiscal notes into XML and back for the configured provider: it generates, signs, saves,
 * prints and loads them. A NotaFiscal owns one TNFSe, which its writer and its reader share, while
 * TNotasFiscais holds the notes and signs or validates whole batches. On the way out, Assinar
 * regenerates the XML from the TNFSe, signs it and may save a copy with credentials masked. On the
 * way in, LoadFromString cuts the text into documents at known closing tags and hands them to
 * LerXML. The original and the signed text are kept in step through setXMLOriginal.
 */
#include "radunfsenotasfiscais.h"

#include "cp1252.h"
#include "dfeauxiliar.h"
#include "dfedatahora.h"
#include "dfeutil.h"
#include "nfsecodigos.h"
#include "nfselimpeza.h"
#include "nfsemetodos.h"
#include "nfsenamespaces.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfsew.h"
#include "nfseprovedores.h"
#include "radunfse.h"
#include "radunfsedanfseclass.h"

#include <QFile>
#include <array>

namespace radunfse {

namespace {

// kTagsAssinatura copies this string during static initialisation, which follows the order of
// definition within a source file, so it has to stay above that table.
const QString kAlgC14N = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");

// The signature elements TagTransform writes in their empty form, with the
// algorithm each one names.
const struct
{
    const char *elemento;
    QString algoritmo;
} kTagsAssinatura[] = {
    {"CanonicalizationMethod", kAlgC14N},
    {"SignatureMethod", nfsens::kAssinatura.toString() + QStringLiteral("rsa-sha1")},
    {"Transform", nfsens::kAssinatura.toString() + QStringLiteral("enveloped-signature")},
    {"Transform", kAlgC14N},
    {"DigestMethod", nfsens::kAssinatura.toString() + QStringLiteral("sha1")},
};

// Works by plain text replacement: an element is shortened when Algorithm is its sole attribute,
// in double quotes, and the end tag follows at once. A Transform with content keeps its long form.
// Canonical XML writes an empty element as a start and end pair, so the shortened form has the
// same canonical bytes and this can run after signing.
QString ajustarTagsAssinatura(const QString &xml, bool tagTransform)
{
    if (!tagTransform)
        return xml;
    QString r = xml;
    for (const auto &t : kTagsAssinatura) {
        const QString abre = QLatin1Char('<') + QLatin1String(t.elemento) + QStringLiteral(" Algorithm=\"") +
                             t.algoritmo + QLatin1Char('"');
        r.replace(abre + QStringLiteral("></") + QLatin1String(t.elemento) + QLatin1Char('>'),
                  abre + QStringLiteral("/>"));
    }
    return r;
}

// A certificate the facade would sign with: a serial number or a PFX source.
bool certificadoConfigurado(TRADuNFSe &componente)
{
    // The serial number may sit in the configuration or in the SSL object, so both places are
    // checked before the PFX file, data and URL.
    TDFeSSL &ssl = componente.SSL();
    return !componente.Configuracoes().Certificados().NumeroSerie().isEmpty() ||
           !ssl.NumeroSerie().isEmpty() || !ssl.ArquivoPFX().isEmpty() || !ssl.DadosPFX().isEmpty() ||
           !ssl.URLPFX().isEmpty();
}

// The withholding of the São Paulo signature: "S" withheld, "N" not withheld,
// nothing under substitution.
QString retencaoAssinatura(SituacaoIssRetido situacao)
{
    switch (situacao) {
    case irRetencao:
        return QStringLiteral("S");
    case irNormal:
        return QStringLiteral("N");
    default:
        return QString();
    }
}

// A money value as "#0.00" reduced to its digits, 15 wide.
QString valorAssinatura(rtl::Currency valor)
{
    // For example, 1234.50 becomes the digits 123450 and then 000000000123450. The decimal
    // separator disappears, so the two decimal places must be present even for a whole amount.
    return PecaAssinaturaSP(dfeutil::SomenteDigitos(dfeutil::FormatarDecimal(valor, 2)), 15);
}

// Indicator of a CPF/CNPJ in the São Paulo signature: "1" CPF, "2" CNPJ, "3" none.
QString indicadorCpfCnpj(const QString &digitos)
{
    // The length alone decides and check digits are not verified, so callers strip punctuation
    // first. An empty document gives "3".
    if (digitos.size() == 11)
        return QStringLiteral("1");
    if (digitos.size() == 14)
        return QStringLiteral("2");
    return QStringLiteral("3");
}

// Returns texto.size() when nothing but blanks is left, which is still a valid start for sliced().
qsizetype pularBrancos(const QString &texto, qsizetype i)
{
    while (i < texto.size() && texto.at(i).isSpace())
        ++i;
    return i;
}

// A document written escaped as a whole: after the declaration, if any, its
// first element begins with "&lt;".
bool escapadoPorInteiro(const QString &texto)
{
    const QString semDeclaracao = dfeutil::SemDeclaracaoXml(texto);
    const qsizetype i = pularBrancos(semDeclaracao, 0);
    return QStringView(semDeclaracao).sliced(i).startsWith(QLatin1String("&lt;"));
}

// The first occurrence of each tag at or after the current start, looked up
// again only when the start passed it: a tag found absent stays absent, so
// splitting a text of many documents reads it a bounded number of times.
template <std::size_t N> class TProximasTags
{
  public:
    TProximasTags(const QString &texto, const std::array<QLatin1String, N> &tags)
        : m_texto(texto), m_tags(tags)
    {
        // -2 means not looked up yet, -1 means absent from the rest of the text, and zero or more
        // is a position. As -2 is below any valid start, the first call searches.
        m_posicoes.fill(-2);
    }

    // Index of the first tag of the list that occurs at or after inicio, with
    // its position; -1 when none does.
    int Primeira(qsizetype inicio, qsizetype &posicao)
    {
        for (std::size_t i = 0; i < N; ++i) {
            // A cached position is reused while it is not behind inicio. This relies on inicio
            // never moving back between calls and on the text staying unchanged.
            if (m_posicoes[i] != -1 && m_posicoes[i] < inicio)
                m_posicoes[i] = m_texto.indexOf(m_tags[i], inicio);
            // List order wins over text order: a tag early in the list is returned even if a later
            // one occurs sooner in the text. Positions after the returned one may be stale, and
            // are refreshed when the loop next reaches them.
            if (m_posicoes[i] >= 0) {
                posicao = m_posicoes[i];
                return int(i);
            }
        }
        return -1;
    }

  private:
    // Held by reference, so the text must outlive this object and must not be reassigned while it
    // is in use.
    const QString &m_texto;
    std::array<QLatin1String, N> m_tags;
    std::array<qsizetype, N> m_posicoes;
};

// The order is a priority. With a CompNfse wrapped around an Nfse, the inner closing tag comes
// first in the text, but CompNfse stands first here, so the piece runs to the outer one. Moving
// Nfse ahead of it would cut the wrapper short. Matching is case-sensitive, hence the spellings
// that differ in case alone.
const std::array<QLatin1String, 13> kFimNFSe = {
    QLatin1String("</CompNfse>"),     QLatin1String("</ComplNfse>"),
    QLatin1String("</NFS-e>"),        QLatin1String("</Nfse>"),
    QLatin1String("</nfse>"),         QLatin1String("</Nota>"),
    QLatin1String("</NFe>"),          QLatin1String("</tbnfd>"),
    QLatin1String("</nfs>"),          QLatin1String("</nfeRpsNotaFiscal>"),
    QLatin1String("</notasFiscais>"), QLatin1String("</notaFiscal>"),
    QLatin1String("</NOTA>")};

// The ABRASF 2 branch of LoadFromString uses entry 0 by itself to find the second closing tag, so
// that spelling must stay first.
const std::array<QLatin1String, 3> kFimRps = {QLatin1String("</Rps>"), QLatin1String("</RPS>"),
                                              QLatin1String("</rps>")};

} // namespace

// Pads on the left with zeros and keeps the leading characters when the text is too long: at width
// 8, "123" gives "00000123" and "123456789" gives "12345678". An empty text becomes zeros
// throughout, so the field keeps its width.
QString PecaAssinaturaSP(const QString &texto, int largura)
{
    return texto.trimmed().rightJustified(largura, QLatin1Char('0'), true);
}

// Names of the elements whose content is masked in the XML files written by Assinar and GravarXML.
// The XML in memory keeps the real values, since that is the text that gets signed. A provider
// that puts a secret in another element needs it added here.
const QStringList &ElementosCredenciais()
{
    static const QStringList elementos = {QStringLiteral("Senha"),      QStringLiteral("FraseSecreta"),
                                          QStringLiteral("Token"),      QStringLiteral("Key"),
                                          QStringLiteral("Auth"),       QStringLiteral("RequestId"),
                                          QStringLiteral("ChaveAcesso"),
                                          // the WebFisco password and the EGoverneISS key inside the RPS
                                          QStringLiteral("pass"),       QStringLiteral("ChaveAutenticacao")};
    return elementos;
}

// ===========================================================================
// NotaFiscal

NotaFiscal::NotaFiscal(TNotasFiscais &Collection)
    : m_collection(Collection), m_nfse(std::make_unique<TNFSe>()), m_nfseW(std::make_unique<TNFSeW>(*m_nfse)),
      m_nfseR(std::make_unique<TNFSeR>(*m_nfse))
{
}

// Defaulted here, where the types held by the unique_ptr members are complete and can be deleted.
NotaFiscal::~NotaFiscal() = default;

TRADuNFSe &NotaFiscal::Componente() const
{
    return m_collection.RADuNFSe();
}

// The provider comes from the reader, where LerXML put it, rather than from the current
// configuration. The report object receives a plain pointer to the note, which stays owned by this
// item.
void NotaFiscal::Imprimir()
{
    TRADuNFSeDANFSeClass *danfse = Componente().DANFSE();
    if (!danfse)
        throw ERADuNFSeException(QStringLiteral("Componente DANFSE não associado."));
    danfse->Provedor = m_nfseR->Provedor;
    danfse->ImprimirDANFSe(m_nfse.get());
}

TConfiguracoesNFSe &NotaFiscal::Configuracoes() const
{
    return m_collection.Configuracoes();
}

// Copies the current configuration into the writer on each call, so a changed provider or
// environment takes effect at the next generation. The layout is switched before the NFSeWClass
// reference is taken, so that the settings reach the writer class chosen for this provider.
QString NotaFiscal::GerarXML()
{
    TConfiguracoesNFSe &cfg = Configuracoes();
    TGeralConfNFSe &geral = cfg.Geral();
    const TnfseProvedor provedor = geral.Provedor();
    const bool producao = cfg.WebServices().Ambiente == taProducao;

    m_nfseW->TrocarLayout(LayoutDoProvedor(provedor));
    TNFSeWClass &w = m_nfseW->NFSeWClass();
    w.Provedor = provedor;
    w.Prefixo3 = geral.ConfigGeral().Prefixo3;
    w.Prefixo4 = geral.ConfigGeral().Prefixo4;
    w.Identificador = geral.ConfigGeral().Identificador;
    w.QuebradeLinha = geral.ConfigGeral().QuebradeLinha;
    QString nameSpace = geral.ConfigXML().NameSpace;
    // The same provider configuration serves both environments, and the placeholder takes the
    // production or the homologation name according to Ambiente.
    nameSpace.replace(QStringLiteral("%NomeURL_HP%"), producao ? geral.xNomeURL_P() : geral.xNomeURL_H());
    // Whichever provider version carries the environment's place in its
    // namespace gets it filled: left in, the provider recognises no namespace.
    nameSpace.replace(QStringLiteral("%Ambiente%"),
                      producao ? QStringLiteral("nfseserv") : QStringLiteral("homologacao"));
    w.NameSpace = nameSpace;
    bool ok = false;
    w.VersaoNFSe = StrToVersaoNFSe(ok, geral.ConfigXML().VersaoXML);
    w.DefTipos = geral.ConfigSchemas().DefTipos;
    w.ServicoEnviar = geral.ConfigSchemas().ServicoEnviar;
    w.VersaoDados = geral.ConfigXML().VersaoDados;
    w.Ambiente = cfg.WebServices().Ambiente;
    w.Homologacao = geral.ConfigHomologacao();

    TGeradorOpcoes &o = w.Gerador.Opcoes;
    o.FormatoAlerta = geral.FormatoAlerta();
    o.RetirarAcentos = geral.RetirarAcentos;
    o.RetirarEspacos = geral.RetirarEspacos;
    o.IdentarXML = geral.IdentarXML;
    // These settings live outside the writer, behind a shared accessor, so they are assigned
    // before GerarXml runs.
    dfedatahora::TimeZoneConf().Assign(cfg.WebServices().TimeZoneConf);

    m_nfseW->GerarXml();
    setXMLOriginal(w.Gerador.ArquivoFormatoXML);
    // setXMLOriginal fills the signed text when the XML looks signed. Newly generated XML has not
    // been through Assinar, so that value is dropped here.
    m_xmlAssinado.clear();
    m_alertas = w.Gerador.ListaDeAlertas.join(QLatin1Char('\n'));
    return m_xmlOriginal;
}

// Starts by generating the XML again from the TNFSe, so text loaded earlier is replaced and
// changes to the note's fields are picked up. With Assina false the remaining steps still run, and
// m_xmlAssinado then holds the unsigned text.
void NotaFiscal::Assinar(bool Assina)
{
    TRADuNFSe &componente = Componente();
    TConfiguracoesNFSe &cfg = Configuracoes();
    TGeralConfNFSe &geral = cfg.Geral();
    TDFeSSL &ssl = componente.SSL();

    // The certificate is compared with the provider's CNPJ just in production, when a certificate
    // is configured and AntesDeAssinar is not set. It happens before generation, so a failure that
    // throws leaves the XML untouched.
    if (cfg.WebServices().Ambiente == taProducao && certificadoConfigurado(componente) && !ssl.AntesDeAssinar)
        ssl.ValidarCNPJCertificado(m_nfse->Prestador.Cnpj);

    setXMLOriginal(dfeutil::ComDeclaracaoUTF8(GerarXML()));

    const QString &prefixo4 = geral.ConfigGeral().Prefixo4;
    bool ok = false;
    const TVersaoNFSe versao = StrToVersaoNFSe(ok, geral.ConfigXML().VersaoXML);
    // Default element to sign, chosen by layout version: 1.10 and 2.00 use
    // InfDeclaracaoPrestacaoServico, the others InfRps. The switch below replaces it, the
    // enclosing document element, or both, for providers with their own names. ProTecnos and
    // proInfiscv11 change the document element and keep this version-based choice.
    QString infElemento = (versao == TVersaoNFSe::ve110 || versao == TVersaoNFSe::ve200)
                              ? prefixo4 + QStringLiteral("InfDeclaracaoPrestacaoServico")
                              : prefixo4 + QStringLiteral("InfRps");
    QString docElemento = QStringLiteral("Rps");
    switch (geral.Provedor()) {
    case pro4R:
        infElemento = QStringLiteral("Rps");
        break;
    case proEgoverneISS:
        infElemento = prefixo4 + QStringLiteral("NotaFiscal");
        break;
    case proSP:
    case proNotaBlu:
        infElemento = QStringLiteral("RPS");
        docElemento = QStringLiteral("RPS");
        break;
    case proCTA:
        infElemento = QStringLiteral("RPS");
        break;
    case proSMARAPD:
        infElemento = QStringLiteral("nfd");
        docElemento = QStringLiteral("tbnfd");
        break;
    case proIPM:
        infElemento = QStringLiteral("nfse");
        docElemento = QStringLiteral("nfse");
        break;
    case proGiap:
        infElemento = QStringLiteral("notaFiscal");
        docElemento = QStringLiteral("nfe");
        break;
    case ProTecnos:
        docElemento = QStringLiteral("tcDeclaracaoPrestacaoServico");
        break;
    case proInfiscv11:
        docElemento = QStringLiteral("infNFSe");
        break;
    default:
        break;
    }

    m_xmlAssinado = Assina ? ssl.Assinar(m_xmlOriginal, docElemento, infElemento, QString(), QString(),
                                         QString(), m_collection.AtributoIdAssinatura())
                           : m_xmlOriginal;
    m_xmlAssinado = AjustarTagsAssinatura(m_xmlAssinado);

    const TArquivosConfNFSe &arquivos = cfg.Arquivos();
    if (arquivos.Salvar && !arquivos.SalvarApenasNFSeProcessadas) {
        // A path already set by GravarXML, by loading an RPS file or by an earlier signing is
        // reused, so signing again writes to the same place instead of calculating a new name.
        if (NomeArqRps.isEmpty())
            NomeArqRps = CalcularNomeArquivoCompleto();
        componente.Gravar(NomeArqRps, dfeutil::MascararElementos(m_xmlAssinado, ElementosCredenciais()));
    }
}

QString NotaFiscal::AjustarTagsAssinatura(const QString &AXMLAssinado) const
{
    return ajustarTagsAssinatura(AXMLAssinado, Configuracoes().Geral().ConfigRemover().TagTransform);
}

// Builds a string of concatenated fields with no separators, so order and widths carry the
// meaning. Numbers are padded with zeros on the left, and the series with spaces on the right to 5
// characters. A service item "1.05" becomes "00105". A status other than srNormal is written as
// "C".
QString NotaFiscal::TextoAssinaturaRPS() const
{
    const TNFSe &n = *m_nfse;
    QString t;
    t += PecaAssinaturaSP(n.Prestador.InscricaoMunicipal, 8);
    t += n.IdentificacaoRps.Serie.leftJustified(5, QLatin1Char(' '), true);
    t += PecaAssinaturaSP(n.IdentificacaoRps.Numero, 12);
    t += n.DataEmissao.toString(QStringLiteral("yyyyMMdd"));
    t += TTributacaoRPSToStr(n.TipoTributacaoRPS);
    t += n.Status == srNormal ? QStringLiteral("N") : QStringLiteral("C");
    t += retencaoAssinatura(n.Servico.Valores.IssRetido);
    t += valorAssinatura(n.Servico.Valores.ValorServicos);
    t += valorAssinatura(n.Servico.Valores.ValorDeducoes);
    t += PecaAssinaturaSP(dfeutil::SomenteDigitos(n.Servico.ItemListaServico), 5);

    const QString tomador = dfeutil::SomenteDigitos(n.Tomador.IdentificacaoTomador.CpfCnpj);
    // The customer block is written even without a document: an empty one gives "3" and 14 zeros,
    // while a CPF gives "1", three zeros and its 11 digits.
    t += indicadorCpfCnpj(tomador) + PecaAssinaturaSP(tomador, 14);

    const QString intermediario = dfeutil::SomenteDigitos(n.IntermediarioServico.CpfCnpj);
    const QString indicador = indicadorCpfCnpj(intermediario);
    // Unlike the customer, an intermediary without a CPF or CNPJ adds nothing, not even the "3",
    // so the text ends after the customer block.
    if (indicador != QLatin1String("3"))
        t += indicador + PecaAssinaturaSP(intermediario, 14) +
             retencaoAssinatura(n.IntermediarioServico.IssRetido);
    return t;
}

// The text is hashed as Windows-1252 bytes, so encoding it otherwise would change the hash
// wherever an accented letter occurs. The result is stored in the TNFSe, from which GerarXML
// writes, so this must run before Assinar.
void NotaFiscal::CalcularAssinaturaRPS()
{
    m_nfse->Assinatura = QString::fromLatin1(
        Componente().SSL().CalcHash(rtl::toCp1252(TextoAssinaturaRPS()), dgstSHA1, hsBase64, true));
}

// Reads the text into the shared TNFSe using the provider settings in force now. The return value
// is always true, so failure reaches the caller as an exception.
bool NotaFiscal::LerXML(const QString &AXML)
{
    TConfiguracoesNFSe &cfg = Configuracoes();
    TGeralConfNFSe &geral = cfg.Geral();
    TNFSeR &r = *m_nfseR;
    r.Leitor.Arquivo = AXML;
    r.Provedor = geral.Provedor();
    r.ProvedorConf = geral.Provedor();
    r.PathIniCidades = geral.PathIniCidades;
    r.TabServicosExt = cfg.Arquivos().TabServicosExt;
    r.VersaoXML = geral.ConfigXML().VersaoXML;
    r.Producao = cfg.WebServices().Ambiente == taProducao ? snSim : snNao;
    // The item keeps its text in XMLOriginal; the reader's copies and blocks
    // of it go once it is read, whatever the outcome.
    struct Esvaziar
    {
        TLeitor &l;
        ~Esvaziar() { l.Esvaziar(); }
    } esvaziar{r.Leitor};
    r.InterpretarDocumento();
    // Set after the interpretation, so if that throws the item keeps its previous XML. A text that
    // is already signed becomes the signed XML too.
    setXMLOriginal(AXML);
    return true;
}

// Saves the original text, not the signed one, and generates it first if there is none. The path
// is remembered in NomeArqRps, so a later Assinar that saves writes there as well.
bool NotaFiscal::GravarXML(const QString &NomeArquivo, const QString &PathArquivo)
{
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    NomeArqRps = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return Componente().Gravar(NomeArqRps, dfeutil::MascararElementos(m_xmlOriginal, ElementosCredenciais()));
}

QString NotaFiscal::CalcularNomeArquivo()
{
    // The name depends on the identifier alone. An empty one would leave just the suffix, the same
    // for different notes, so it is refused.
    const QString id = Componente().GerarIdArquivo(m_nfse.get());
    if (id.isEmpty())
        throw ERADuNFSeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return id + QStringLiteral("-rps.xml");
}

QString NotaFiscal::CalcularPathArquivo()
{
    TArquivosConfNFSe &arquivos = Configuracoes().Arquivos();
    // EmissaoPathNFSe files the RPS under its issue date; otherwise the component's clock at the
    // time of the call decides the folder.
    const QDateTime data = arquivos.EmissaoPathNFSe ? m_nfse->DataEmissao : Componente().Relogio.Agora();
    QString pasta = arquivos.GetPathRPS(m_nfse->Prestador.Cnpj, m_nfse->Prestador.InscricaoEstadual, data);
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// Empty arguments stand for the calculated defaults, which is why both are taken by value and
// filled in here. With a name supplied no identifier is needed, so the invalid ID exception cannot
// come from this step. The folder "/tmp/rps" and the name "1-rps.xml" give "/tmp/rps/1-rps.xml".
QString NotaFiscal::CalcularNomeArquivoCompleto(QString NomeArquivo, QString PathArquivo)
{
    if (NomeArquivo.isEmpty())
        NomeArquivo = CalcularNomeArquivo();
    if (PathArquivo.isEmpty())
        PathArquivo = CalcularPathArquivo();
    else if (!PathArquivo.endsWith(QLatin1Char('/')))
        PathArquivo += QLatin1Char('/');
    return PathArquivo + NomeArquivo;
}

// Replaces both texts together, so a signature made for the previous XML cannot survive next to
// the new one. The signed text is either equal to the original or empty afterwards.
void NotaFiscal::setXMLOriginal(const QString &AValue)
{
    m_xmlOriginal = AValue;
    m_xmlAssinado = XmlEstaAssinado(m_xmlOriginal) ? m_xmlOriginal : QString();
}

// ===========================================================================
// TNotasFiscais

TNotasFiscais::TNotasFiscais(QObject *AOwner) : TListaDFe(AOwner, "TRADuNFSe") {}

TNotasFiscais::~TNotasFiscais() = default;

TConfiguracoesNFSe &TNotasFiscais::Configuracoes() const
{
    return m_componente->Configuracoes();
}

// Name of the attribute that identifies the signed element, shared by the signing of single notes,
// batches and cancellations so that they agree.
QString TNotasFiscais::AtributoIdAssinatura() const
{
    const TGeralConfNFSe &geral = Configuracoes().Geral();
    return geral.ConfigAssinar().URI ? geral.ConfigGeral().Identificador : QStringLiteral("ID");
}

void TNotasFiscais::Assinar(bool Assina)
{
    const TnfseProvedor provedor = Configuracoes().Geral().Provedor();
    for (auto &nota : m_itens) {
        // For these two providers the RPS carries its own signature field. It has to be in the
        // note before Assinar generates the XML, or the generated text would hold the old value.
        if (provedor == proSP || provedor == proNotaBlu)
            nota->CalcularAssinaturaRPS();
        nota->Assinar(Assina);
    }
}

// Common path for batches and cancellations, applying the same rewriting of signature tags that
// NotaFiscal applies to a single RPS.
QString TNotasFiscais::Assinado(const QString &xml, const QString &docElemento, const QString &infElemento,
                                const QString &SignatureNode, const QString &SelectionNamespaces,
                                const QString &IdSignature)
{
    const QString assinado =
        m_componente->SSL().Assinar(xml, docElemento, infElemento, SignatureNode, SelectionNamespaces,
                                    IdSignature, AtributoIdAssinatura());
    return ajustarTagsAssinatura(assinado, Configuracoes().Geral().ConfigRemover().TagTransform);
}

QString TNotasFiscais::AssinarLote(const QString &XMLLote, const QString &docElemento,
                                   const QString &infElemento, bool Assina, const QString &SignatureNode,
                                   const QString &SelectionNamespaces, const QString &IdSignature)
{
    // The text is stored with its declaration before signing, so LoteOriginal holds exactly what
    // was passed to the signer.
    LoteOriginal = dfeutil::ComDeclaracaoUTF8(XMLLote);
    if (!Assina)
        return LoteOriginal;
    LoteAssinado =
        Assinado(LoteOriginal, docElemento, infElemento, SignatureNode, SelectionNamespaces, IdSignature);
    return LoteAssinado;
}

QString TNotasFiscais::AssinarCancelamento(const QString &XMLCancelamento, const QString &docElemento,
                                           const QString &infElemento, bool Assina,
                                           const QString &SignatureNode, const QString &SelectionNamespaces,
                                           const QString &IdSignature)
{
    // An empty request gives an empty result instead of a lone XML declaration or an attempt to
    // sign nothing. Unlike AssinarLote, this method stores neither text in the object.
    if (XMLCancelamento.isEmpty())
        return {};
    const QString pedido = dfeutil::ComDeclaracaoUTF8(XMLCancelamento);
    if (!Assina)
        return pedido;
    return Assinado(pedido, docElemento, infElemento, SignatureNode, SelectionNamespaces, IdSignature);
}

// Failure is reported by an exception and success clears the messages of an earlier failure.
// NumeroLote and AlertasLote go into the message, so they must be set before the call.
void TNotasFiscais::ValidarLote(const QString &XMLLote, const QString &ArqSchema)
{
    QString erro;
    if (m_componente->SSL().Validar(XMLLote, ArqSchema, erro)) {
        MsgValidacao.clear();
        MsgValidacaoCompleta.clear();
        return;
    }
    MsgValidacao = QStringLiteral("Falha na validação dos dados do lote: ") + NumeroLote +
                   QStringLiteral("\r\n") + AlertasLote;
    MsgValidacaoCompleta = MsgValidacao + QStringLiteral("\r\n") + erro;
    // ExibirErroSchema decides whether the exception shows the schema error. MsgValidacaoCompleta
    // holds it in both cases.
    throw ERADuNFSeException(Configuracoes().Geral().ExibirErroSchema ? MsgValidacaoCompleta : MsgValidacao);
}

void TNotasFiscais::LerDocumento(const QString &texto, bool GerarXML)
{
    // The item joins the list before it is read, so it stays there if LerXML throws. Generating
    // afterwards replaces the loaded text, including any signature, with XML written from the
    // fields.
    NotaFiscal &nota = Add();
    nota.LerXML(texto);
    if (GerarXML)
        nota.GerarXML();
}

bool TNotasFiscais::LoadFromString(const QString &AXMLString, bool AGerarNFSe)
{
    const TGeralConfNFSe &geral = Configuracoes().Geral();
    const TnfseProvedor provedor = geral.Provedor();

    // Only a document that came escaped as a whole is unescaped, one layer:
    // escaped text inside a document with real markup stays text.
    QString texto =
        escapadoPorInteiro(AXMLString) ? ParseText(dfeutil::SemDeclaracaoXml(AXMLString)) : AXMLString;
    // The closing tags searched for below carry no namespace prefix, so prefixes are removed
    // first. For proIssCuritiba the text is searched as it came.
    if (provedor != proIssCuritiba)
        texto = RetirarPrefixosNFSe(texto, provedor);

    // NFS-e: each piece ends at the first closing tag of the list found in
    // the rest of the text.
    const bool juntarCancelamento =
        provedor == proSimplISS || provedor == proFISSLex || provedor == ProTecnos;
    TProximasTags<kFimNFSe.size()> nfse(texto, kFimNFSe);
    qsizetype inicio = pularBrancos(texto, 0);
    qsizetype posicao = -1;
    int tag = nfse.Primeira(inicio, posicao);
    const bool temNFSe = tag >= 0;
    while (tag >= 0) {
        // One past the closing tag: "</Nfse>" found at 100 has 7 characters, so the piece ends at
        // 107. The first piece also takes in whatever precedes its document, such as the
        // declaration or the opening of a wrapper.
        qsizetype fim = posicao + kFimNFSe[size_t(tag)].size();
        if (juntarCancelamento) {
            // The cancellation block that follows the NFS-e belongs to it.
            const QStringView resto = QStringView(texto).sliced(pularBrancos(texto, fim));
            for (const auto &[abre, fecha] :
                 {std::pair{QLatin1String("<NfseCancelamento"), QLatin1String("</NfseCancelamento>")},
                  std::pair{QLatin1String("<CancelamentoNfse"), QLatin1String("</CancelamentoNfse>")}}) {
                if (!resto.startsWith(abre))
                    continue;
                // The end moves when the closing tag is found; without one the piece still ends at
                // the NFS-e, and the block's text falls into what is searched next.
                const qsizetype f = texto.indexOf(fecha, fim);
                if (f >= 0)
                    fim = f + fecha.size();
                break;
            }
        }
        // Passes false whatever AGerarNFSe says, so a loaded NFS-e keeps the text it arrived with.
        // The flag takes effect for RPS documents.
        LerDocumento(texto.sliced(inicio, fim - inicio), false);
        inicio = pularBrancos(texto, fim);
        tag = nfse.Primeira(inicio, posicao);
    }

    // Reached with inicio still at the first non-blank character, because the loop above did not
    // run. A text with even one NFS-e closing tag is not searched for RPS.
    if (!temNFSe) {
        // RPS: the ABRASF 2 RPS holds an inner "</Rps>" before its own.
        bool ok = false;
        const bool segundoRps =
            StrToVersaoNFSe(ok, geral.ConfigXML().VersaoXML) == TVersaoNFSe::ve200 || provedor == proAgili;
        TProximasTags<1> lote(texto, {QLatin1String("</LoteRps>")});
        TProximasTags<kFimRps.size()> rps(texto, kFimRps);
        while (true) {
            qsizetype fim = -1;
            if (segundoRps) {
                // Takes the second closing tag from the start: with "</Rps>" at 40 and 90, the
                // piece ends at 96. Stopping at the first would cut the document at its inner RPS.
                // When fewer than two remain, fim stays -1 and the loop ends.
                const qsizetype p = texto.indexOf(kFimRps[0], inicio);
                const qsizetype q = p < 0 ? -1 : texto.indexOf(kFimRps[0], p + kFimRps[0].size());
                if (q >= 0)
                    fim = q + kFimRps[0].size();
            } else {
                // proGoverna is read one whole LoteRps at a time. When none remains ahead, the
                // search falls back to single RPS closing tags.
                if (provedor == proGoverna && lote.Primeira(inicio, posicao) >= 0) {
                    fim = posicao + QLatin1String("</LoteRps>").size();
                } else {
                    const int t = rps.Primeira(inicio, posicao);
                    if (t >= 0)
                        fim = posicao + kFimRps[size_t(t)].size();
                }
            }
            if (fim < 0)
                break;
            LerDocumento(texto.sliced(inicio, fim - inicio), AGerarNFSe);
            inicio = pularBrancos(texto, fim);
        }
    }
    // Counts the whole list, including items present before this call.
    return Count() > 0;
}

bool TNotasFiscais::LoadFromFile(const QString &CaminhoArquivo, bool AGerarNFSe)
{
    QFile arquivo(CaminhoArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ERADuNFSeException(QStringLiteral("Não foi possível ler o arquivo: ") + CaminhoArquivo);
    const QString texto = dfeutil::DecodificarArquivoXml(arquivo.readAll());
    // Items loaded earlier keep their own paths; those from this index on came from this file and
    // share its path.
    const int antes = Count();
    const bool ok = LoadFromString(texto, AGerarNFSe);
    if (ok) {
        // "-rps.xml" is the ending CalcularNomeArquivo gives to RPS files, and the test is
        // case-sensitive. A match fills NomeArqRps, which a later Assinar reuses as its
        // destination.
        const bool rps = CaminhoArquivo.contains(QLatin1String("-rps.xml"));
        for (int i = antes; i < Count(); ++i) {
            if (rps)
                Items(i).NomeArqRps = CaminhoArquivo;
            else
                Items(i).NomeArq = CaminhoArquivo;
        }
    }
    return ok;
}

} // namespace radunfse
