// The builder's frame: properties, the attributes computed before every
// message, and the blocks that several families share.
#include "nfsenfseg.h"

#include "dateutils.h"
#include "dfeprocdocumento.h"
#include "dfeutil.h"
#include "formatting.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfseg_blocos.h"
#include "strutils.h"

namespace nfseg_atributos {

using nfseg::ConjuntoProvedores;

// Providers whose messages carry no version attribute.
constexpr ConjuntoProvedores kSemVersao{
    proTiplan,   proISSNet,        proWebISS,   proGINFES,      proAbaco,   proBetha,       proGovBR,
    proRecife,   proThema,         proRJ,       proFISSLex,     proGoiania, proIssCuritiba, proNatal,
    proSpeedGov, proPronim,        proSalvador, proDBSeller,    proLexsom,  proTinus,       proSJP,
    proAgiliv2,  proMetropolisWeb, progeNFe,    proSiapSistemas};
// XML attribute names are case sensitive, so these providers get Versao where the others get
// versao.
constexpr ConjuntoProvedores kVersaoMaiuscula{proSP, proNotaBlu};
// fintelISS writes the version only for this municipality.
constexpr int32_t kMunicipioFintelComVersao = 3136702;
// For the other providers aNameSpace is empty, even when NameSpaceDad is filled.
constexpr ConjuntoProvedores kComNameSpace{proSimplISS, proEL, proSimplISSv2};
// This list drops the identifier of the batch only; the cancellation identifier is still built for
// these providers.
constexpr ConjuntoProvedores kSemIdentificador{proGovBR, proPronim, proElotech, proSiapSistemas};

// The batch Id is "Lote", the CNPJ digits, the municipal registration and the batch number, with
// nothing between them.
constexpr ConjuntoProvedores kIdLoteWebISS{proWebISS, proWebISSv2};
// The batch Id is "lote" plus the batch number: batch 25 gives lote25.
constexpr ConjuntoProvedores kIdLoteMinusculo{proIssDSF,  proActcon,     proSalvador, proTinus,
                                              proBethav2, proSIAPNet,    proBelford,  proGiss,
                                              proRLZ,     proSimplISSv2, proSiat,     proSmarAPDv1};
// Abaco's batch Id takes an "L" in this municipality.
constexpr int32_t kMunicipioAbacoComL = 1302603;

// Pairs a municipality's IBGE code with the entity number that goes into idEntidade, kept as text
// because it is written as it stands.
struct Entidade
{
    int32_t ibge;
    const char *numero;
};
// Searched from start to end by CodigoEntidade, so a new row may go anywhere, but of two rows with
// the same code the first would win. The numbers must fit the 1 to 3 characters of idEntidade.
constexpr Entidade kEntidadesEquiplano[] = {
    {4102307, "23"}, {4104451, "51"},  {4104501, "50"}, {4104659, "141"}, {4107207, "68"}, {4107736, "140"},
    {4108403, "35"}, {4109807, "332"}, {4113304, "53"}, {4119608, "104"}, {4120606, "28"}, {4122008, "19"},
    {4123501, "54"}, {4125209, "163"}, {4126306, "61"}, {4127106, "260"}, {4127700, "136"}};

// The value of an attribute, escaped, between double quotes.
QString entreAspas(const QString &valor)
{
    return QLatin1Char('"') + dfeproc::EscaparAtributo(valor) + QLatin1Char('"');
}

// Each "9" of the mask takes the next digit (a blank once they run out);
// every other sign is written as it stands.
QString aplicarMascara(QStringView mascara, const QString &digitos)
{
    // Index of the next digit to use; it moves only on a "9" of the mask. Digits left over when
    // the mask ends are dropped.
    QString r;
    qsizetype i = 0;
    // With the mask 99.999.999/9999-99, the digits 12345678000195 become 12.345.678/0001-95, which
    // is 18 characters, the maximum GerarGrupoCPFCNPJ gives the Cnpj field.
    for (QChar c : mascara) {
        if (c == QLatin1Char('9'))
            r += i < digitos.size() ? digitos.at(i++) : QLatin1Char(' ');
        else
            r += c;
    }
    return r;
}

} // namespace nfseg_atributos

// The clock is held as a callable, and DefinirAtributos reads the time through it. Another
// function put in Agora therefore decides the date and time inside the batch Ids that carry them.
TNFSeG::TNFSeG() : Agora([] { return rtl::Now(); }) {}

TNFSeG::~TNFSeG() = default;

void TNFSeG::SetCNPJ(const QString &valor)
{
    // Kept without punctuation because the number is joined into batch Ids and because
    // GerarGrupoCPFCNPJ tells a CNPJ from a CPF by its length; a punctuated CPF has 14 characters
    // and would pass for a CNPJ.
    m_cnpj = dfeutil::SomenteDigitos(valor);
}

void TNFSeG::SetCNPJTomador(const QString &valor)
{
    m_cnpjTomador = dfeutil::SomenteDigitos(valor);
}

void TNFSeG::SetCNPJInter(const QString &valor)
{
    m_cnpjInter = dfeutil::SomenteDigitos(valor);
}

void TNFSeG::SetCNPJPrefeitura(const QString &valor)
{
    m_cnpjPrefeitura = dfeutil::SomenteDigitos(valor);
}

// Linear search by IBGE code: 4102307 gives "23". A municipality outside the table gives an empty
// text, not an error.
QString TNFSeG::CodigoEntidade(int32_t codMunicipio)
{
    for (const nfseg_atributos::Entidade &e : nfseg_atributos::kEntidadesEquiplano)
        if (e.ibge == codMunicipio)
            return QString::fromLatin1(e.numero);
    return QString();
}

// Computes the attributes and the batch Id from the current properties. The blocks below only read
// the results, so a property changed afterwards has no effect on them until this runs again; Gerar
// calls it first for that reason. Each attribute text starts with a blank, so it can be appended
// directly to an element name, and is empty when it doesn't apply.
void TNFSeG::DefinirAtributos()
{
    // Read once, so that the stamp and the year in the batch Id come from the same instant.
    const QDateTime agora = Agora();
    // Date and time joined by an underscore, then stripped of slashes and colons, which an XML ID
    // can't contain: 03/05/2024 and 14:07:09 give 03052024_140709. Only the proSiam batch Id uses
    // it.
    QString carimbo = rtl::DateToStr(agora.date()) + QLatin1Char('_') + rtl::TimeToStr(agora.time());
    carimbo.remove(QLatin1Char('/'));
    carimbo.remove(QLatin1Char(':'));

    // Cleared first because the assignment below is conditional; otherwise the version of an
    // earlier message would remain when this one has none.
    m_aVersao.clear();
    if (!VersaoDados.isEmpty() && !nfseg_atributos::kSemVersao.contem(Provedor) &&
        !(Provedor == profintelISS && CodMunicipio != nfseg_atributos::kMunicipioFintelComVersao))
        m_aVersao = (nfseg_atributos::kVersaoMaiuscula.contem(Provedor) ? QStringLiteral(" Versao=")
                                                                        : QStringLiteral(" versao=")) +
                    nfseg_atributos::entreAspas(VersaoDados);

    m_aNameSpace =
        nfseg_atributos::kComNameSpace.contem(Provedor) ? QLatin1Char(' ') + NameSpaceDad : QString();

    // Chooses the form of the batch Id; a provider without a case of its own gets the plain batch
    // number. This has to come before the identifier attribute, which quotes IdLote.
    if (nfseg_atributos::kIdLoteWebISS.contem(Provedor)) {
        IdLote = QStringLiteral("Lote") + m_cnpj + IM + NumeroLote;
    } else if (nfseg_atributos::kIdLoteMinusculo.contem(Provedor)) {
        IdLote = QStringLiteral("lote") + NumeroLote;
    } else if (Provedor == proAbaco) {
        IdLote =
            CodMunicipio == nfseg_atributos::kMunicipioAbacoComL ? QLatin1Char('L') + NumeroLote : NumeroLote;
    } else if (Provedor == proSaatri) {
        IdLote = QStringLiteral("Lote_") + NumeroLote + QLatin1Char('_') + m_cnpj;
    } else if (Provedor == ProTecnos) {
        // A batch number that isn't numeric counts as 1.
        const int64_t numero = rtl::StrToInt64Def(NumeroLote, 1);
        // A fixed "1", the four-digit year, the CNPJ and the batch number padded to 16 digits.
        // With a 14-digit CNPJ that makes 35 characters; batch 25 ends in 0000000000000025.
        IdLote = QLatin1Char('1') + rtl::FormatDateTime(QStringLiteral("yyyy"), agora) + m_cnpj +
                 QString::number(numero).rightJustified(16, QLatin1Char('0'));
    } else if (Provedor == proEL) {
        // Built from the RPS, not the batch: number and series, padded with zeros on the left to
        // 15 characters. Number 123 with series A gives 00000000000123A. A longer text loses its
        // leading characters.
        IdLote = (QString(15, QLatin1Char('0')) + dfeutil::SomenteDigitos(NumeroRps) + SerieRps).right(15);
    } else if (Provedor == proSiam) {
        IdLote = QStringLiteral("Lote_") + NumeroLote + QLatin1Char('_') + carimbo;
    } else {
        IdLote = NumeroLote;
    }

    m_aIdentificador =
        Identificador.isEmpty() || nfseg_atributos::kSemIdentificador.contem(Provedor)
            ? QString()
            : QLatin1Char(' ') + Identificador + QLatin1Char('=') + nfseg_atributos::entreAspas(IdLote);
    // Uses IdCanc, which must be set before this runs.
    m_aIdentificadorCanc = Identificador.isEmpty() ? QString()
                                                   : QLatin1Char(' ') + Identificador + QLatin1Char('=') +
                                                         nfseg_atributos::entreAspas(IdCanc);

    // This empties the property itself, so a prefix set by the caller is lost, and AbrirPrestador
    // and FecharPrestador then write Prestador without one.
    if (nfseg::kBethas.contem(Provedor))
        Prefixo3.clear();
}

namespace nfseg {

// Common path of every message: compute the attributes, empty the writer, let the family function
// write its blocks, then collect the text. Without a provider, or for one in semMensagem, the
// family isn't called and the result is empty, although the attributes and IdLote have been
// recomputed.
QString Gerar(TNFSeG &g, Familia familia, const ConjuntoProvedores &semMensagem)
{
    g.DefinirAtributos();
    TGerador &w = g.Gerador();
    // The writer belongs to the builder and is reused, so text and prefix left by the previous
    // message must go before the family writes.
    w.ArquivoFormatoXML.clear();
    w.Prefixo.clear();
    const bool vazia = g.Provedor == proNenhum || semMensagem.contem(g.Provedor);
    if (!vazia)
        familia(g);
    g.PossuiAlertas = !w.ListaDeAlertas.isEmpty();
    return vazia ? QString() : w.ArquivoFormatoXML;
}

// Opens an element, or closes it when the tag starts with a slash. Attributes travel inside the
// tag text, so their values must already be escaped.
void Grupo(TNFSeG &g, const QString &tag)
{
    g.Gerador().wGrupo(tag);
}

void Campo(TNFSeG &g, TdfeTipoCampo tipo, const QString &tag, int min, int max, int ocorrencias,
           const QVariant &valor, const QString &atributo)
{
    g.Gerador().wCampo(tipo, QString(), tag, min, max, ocorrencias, valor, QString(), true, atributo);
}

void Texto(TNFSeG &g, const QString &texto)
{
    g.Gerador().wTexto(texto);
}

void Prefixo(TNFSeG &g, const QString &prefixo)
{
    g.Gerador().Prefixo = prefixo;
}

QString Booleano(bool valor)
{
    return valor ? QStringLiteral("true") : QStringLiteral("false");
}

// Carries the value as rtl::Currency inside the variant, with no conversion to double on the way.
QVariant Moeda(rtl::Currency valor)
{
    return QVariant::fromValue(valor);
}

// An invalid date becomes a null variant, so the writer receives "no value" instead of a broken
// date.
QVariant Data(const QDateTime &valor)
{
    return valor.isValid() ? QVariant(valor) : QVariant();
}

QString Escapar(const QString &valor)
{
    return dfeproc::EscaparTexto(valor);
}

// Writes a CNPJ or CPF, chosen by length, so the document must come as digits only. With agrupar
// false it is a bare Cnpj element; otherwise it sits inside CpfCnpj, or inside an outer Cnpj when
// grupoCnpj is set.
void GerarGrupoCPFCNPJ(TNFSeG &g, const QString &documento, bool agrupar, bool grupoCnpj)
{
    if (!agrupar) {
        Campo(g, tcStr, QStringLiteral("Cnpj"), 14, 14, 1, documento);
        return;
    }
    const QString grupo = grupoCnpj ? QStringLiteral("Cnpj") : QStringLiteral("CpfCnpj");
    Grupo(g, grupo);
    // More than 11 digits goes out as Cnpj; anything shorter, an empty document included, goes out
    // as Cpf.
    if (documento.size() > 11) {
        QString valor = documento;
        if (g.Provedor == proAdm)
            valor = nfseg_atributos::aplicarMascara(
                documento.size() == 14 ? u"99.999.999/9999-99" : u"999.999.999-99", documento);
        Campo(g, tcStr, QStringLiteral("Cnpj"), 14, 18, 1, valor);
    } else {
        Campo(g, tcStr, QStringLiteral("Cpf"), 11, 11, 1, documento);
    }
    Grupo(g, QLatin1Char('/') + grupo);
}

bool AgruparPadrao(const TNFSeG &g)
{
    return g.VersaoNFSe != TVersaoNFSe::ve100 || g.Provedor == proISSNet || g.Provedor == proActcon;
}

void GerarCamposKeyAuth(TNFSeG &g)
{
    Campo(g, tcStr, QStringLiteral("Key"), 6, 80, 1, g.Key);
    Campo(g, tcStr, QStringLiteral("Auth"), 6, 50, 1, g.Auth);
    Campo(g, tcStr, QStringLiteral("RequestId"), 6, 50, 1, g.RequestId);
}

// Leaves Cabecalho open: the caller adds its own fields and closes it. The municipality goes out
// as its SIAFI code, looked up from the IBGE one.
void AbrirCabecalhoDSF(TNFSeG &g)
{
    Prefixo(g, QString());
    Grupo(g, QStringLiteral("Cabecalho"));
    if (Em(g, kCTA))
        Campo(g, tcStr, QStringLiteral("TokenEnvio"), 32, 32, 1, g.ChaveAcessoPrefeitura);
    Campo(g, tcStr, QStringLiteral("CodCidade"), 4, 4, 1, SiafiPorIbge(g.CodMunicipio));
    Campo(g, tcStr, QStringLiteral("CPFCNPJRemetente"), 11, 14, 1, g.CNPJ());
}

void GerarPrestadorEquiplano(TNFSeG &g)
{
    Prefixo(g, QString());
    Grupo(g, QStringLiteral("prestador"));
    Campo(g, tcStr, QStringLiteral("nrInscricaoMunicipal"), 1, 15, 1, g.IM);
    Campo(g, tcStr, QStringLiteral("cnpj"), 14, 14, 1, g.CNPJ());
    Campo(g, tcStr, QStringLiteral("idEntidade"), 1, 3, 1, TNFSeG::CodigoEntidade(g.CodMunicipio));
    Grupo(g, QStringLiteral("/prestador"));
}

// The flag governs both the opening and the closing tag, so the two tests must stay the same.
// Without it, the document and registration go straight into the element the caller has open, with
// no ChaveDigital.
void GerarPrestadorAgili(TNFSeG &g, bool identificacao)
{
    if (identificacao) {
        Grupo(g, QStringLiteral("IdentificacaoPrestador"));
        Campo(g, tcStr, QStringLiteral("ChaveDigital"), 1, 32, 1, g.ChaveAcessoPrefeitura);
    }
    GerarGrupoCPFCNPJ(g, g.CNPJ(), true, false);
    Campo(g, tcStr, QStringLiteral("InscricaoMunicipal"), 1, 15, 1, g.IM);
    if (identificacao)
        Grupo(g, QStringLiteral("/IdentificacaoPrestador"));
}

void AbrirCabecalhoSP(TNFSeG &g)
{
    // The empty xmlns takes the header and its children out of the default namespace of the
    // enclosing element. Cabecalho stays open for the caller to complete and close.
    Grupo(g, QStringLiteral("Cabecalho") + g.aVersao() + QStringLiteral(" xmlns=\"\""));
    Grupo(g, QStringLiteral("CPFCNPJRemetente"));
    g.Gerador().wCampoCNPJCPF(QString(), QString(), g.CNPJ());
    Grupo(g, QStringLiteral("/CPFCNPJRemetente"));
}

void GerarElementoTexto(TNFSeG &g, const QString &tag, const QString &valor)
{
    // The whole element passes through as one group tag: name, escaped value and closing name,
    // with the writer adding the outer brackets. The closing name inside the text gets no prefix,
    // so the writer's prefix must be empty here.
    Grupo(g, tag + QLatin1Char('>') + Escapar(valor) + QStringLiteral("</") + tag);
}

void GerarLoginCONAM(TNFSeG &g)
{
    Grupo(g, QStringLiteral("Login"));
    GerarElementoTexto(g, QStringLiteral("CodigoUsuario"), g.UserWeb);
    GerarElementoTexto(g, QStringLiteral("CodigoContribuinte"), g.SenhaWeb);
    Grupo(g, QStringLiteral("/Login"));
}

void GerarCredenciaisSigep(TNFSeG &g)
{
    Prefixo(g, g.Prefixo4);
    Grupo(g, QStringLiteral("credenciais"));
    Campo(g, tcStr, QStringLiteral("usuario"), 1, 15, 1, g.UserWeb);
    Campo(g, tcStr, QStringLiteral("senha"), 1, 5, 1, g.SenhaWeb);
    Campo(g, tcStr, QStringLiteral("chavePrivada"), 1, 1, 1, g.ChaveAcessoPrefeitura);
    Grupo(g, QStringLiteral("/credenciais"));
}

void GerarExecuteAssessorPublico(TNFSeG &g, const QString &operacao, const QString &interno)
{
    Grupo(g, QStringLiteral("Nfse.Execute xmlns=\"nfse\""));
    Campo(g, tcStr, QStringLiteral("Operacao"), 1, 1, 1, operacao);
    Campo(g, tcStr, QStringLiteral("Usuario"), 1, 1, 1, g.UserWeb);
    Campo(g, tcStr, QStringLiteral("Senha"), 1, 1, 1, g.SenhaWeb);
    Campo(g, tcStr, QStringLiteral("Webxml"), 1, 1, 1, interno);
    Grupo(g, QStringLiteral("/Nfse.Execute"));
}

// Assembled by hand instead of through the writer, so each value is escaped here. The result is
// the inner document that GerarExecuteAssessorPublico takes as interno; SEQUENCIA, the NFS-e
// number, is added on request.
QString InternoAssessorPublico(const TNFSeG &g, bool comSequencia)
{
    QString t = QStringLiteral("<NFSE><IDENTIFICACAO><INSCRICAO>") + Escapar(g.IM) +
                QStringLiteral("</INSCRICAO>") + QStringLiteral("<LOTE>") + Escapar(g.NumeroLote) +
                QStringLiteral("</LOTE>");
    if (comSequencia)
        t += QStringLiteral("<SEQUENCIA>") + Escapar(g.NumeroNFSe) + QStringLiteral("</SEQUENCIA>");
    return t + QStringLiteral("</IDENTIFICACAO></NFSE>");
}

// Prestador takes Prefixo3 and its fields Prefixo4. The group is left open with Prefixo4 active,
// so the caller can add fields before FecharPrestador.
void AbrirPrestador(TNFSeG &g, bool agrupar, bool semIMVazia, bool razaoSocial)
{
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("Prestador") + g.aNameSpace());
    Prefixo(g, g.Prefixo4);
    GerarGrupoCPFCNPJ(g, g.CNPJ(), agrupar, false);
    if (razaoSocial)
        Campo(g, tcStr, QStringLiteral("RazaoSocial"), 1, 115, 1, g.RazaoSocial);
    // An empty registration is left out only when semIMVazia asks for it; otherwise the field is
    // passed on even when empty.
    if (!(semIMVazia && g.IM.isEmpty()))
        Campo(g, tcStr, QStringLiteral("InscricaoMunicipal"), 1, 15, 1, g.IM);
}

void FecharPrestador(TNFSeG &g)
{
    // Back to Prefixo3, because the closing tag must carry the same prefix as the opening one.
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("/Prestador"));
}

void GerarCampoWebFisco(TNFSeG &g, TdfeTipoCampo tipo, const QString &tag, int min, int max,
                        const QVariant &valor)
{
    // Every field declares itself xsd:string, those checked as tcInt too. The xsi and xsd prefixes
    // must be declared by an enclosing element.
    Campo(g, tipo, tag, min, max, 1, valor, QStringLiteral("xsi:type=\"xsd:string\""));
}

void GerarCamposWebFisco(TNFSeG &g)
{
    GerarCampoWebFisco(g, tcInt, QStringLiteral("usuario"), 1, 6, g.UserWeb);
    GerarCampoWebFisco(g, tcInt, QStringLiteral("pass"), 1, 6, g.SenhaWeb);
    GerarCampoWebFisco(g, tcStr, QStringLiteral("prf"), 1, 18, g.CNPJPrefeitura());
    GerarCampoWebFisco(g, tcStr, QStringLiteral("usr"), 1, 18, g.CNPJ());
    GerarCampoWebFisco(g, tcStr, QStringLiteral("ctr"), 1, 8, g.NumeroNFSe);
    GerarCampoWebFisco(g, tcStr, QStringLiteral("tipo"), 1, 8, g.CodigoCanc);
}

void GerarListaRps(TNFSeG &g)
{
    // Notas is inserted without escaping, so it must already hold the finished XML of the RPS.
    // Prefixo4 is written by hand in both tags, since the list goes out as one piece of text.
    Texto(g, QLatin1Char('<') + g.Prefixo4 + QStringLiteral("ListaRps>") + g.Notas + QStringLiteral("</") +
                 g.Prefixo4 + QStringLiteral("ListaRps>"));
}

} // namespace nfseg
