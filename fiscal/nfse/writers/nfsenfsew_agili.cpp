/*
 * Writes the RPS XML of a layout that exists in a 1.00 form and a later one, and translates the
 * provider's codes in both directions. GerarXml builds the id and opens the root, then
 * GerarInfDeclaracaoPrestacaoServico calls the group writers in the order the layout needs;
 * Versao100() decides in most of them which names, lengths and nesting apply. The municipality's
 * row is shared state: GerarXml clears m_municipio, GerarAtividade sets it, and the CNAE element
 * and GerarListaServico read it afterwards, so that order must hold. The code tables serve the
 * writer through paraCodigoAgili and the readers through doCodigoAgili.
 */
#include "nfsenfsew_agili.h"

#include "dfeleitor.h"
#include "dfenfecomum.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfsenfsew_issdsf.h"

#include <algorithm>
#include <iterator>

using dfenfecomum::digitos;
using dfenfecomum::moeda;

namespace nfsenfsew_agili {

namespace {

// One code of the layout. A row only for reading stands for a code the
// provider returns but this writer never writes for its value; a row only
// for writing, for a code the readers take as another value.
template <typename T> struct TCodigoAgili
{
    T valor;
    const char *codigo;
    // Makes paraCodigoAgili pass over the row, so its code is understood but not produced.
    bool soLeitura = false;
    // Makes doCodigoAgili pass over the row, so its code is produced but not mapped back to this
    // value.
    bool soEscrita = false;
};

// The first row of each of these tables is also the answer for a code that no row knows.
// Reordering rows therefore changes how unknown codes are read, even when no code changes.
constexpr TCodigoAgili<TipoRPS> kTiposRpsAgili[] = {
    {trRPS, "-2"},
    {trNFConjugada, "-4"},
    {trCupom, "-5"},
};

constexpr TCodigoAgili<TnfseRegimeEspecialTributacao> kRegimesAgili[] = {
    // No regime is written as no group at all; the provider's "-1" says so.
    {retNenhum, "-1", true},
    {retEstimativa, "-2"},
    {retCooperativa, "-4"},
    {retMicroempresarioIndividual, "-5"},
    {retMicroempresarioEmpresaPP, "-6"},
};

constexpr TCodigoAgili<TnfseExigibilidadeISS> kExigibilidadesAgili[] = {
    {exiExigivel, "-1"},
    {exiNaoIncidencia, "-2"},
    {exiIsencao, "-3"},
    {exiExportacao, "-4"},
    {exiImunidade, "-5"},
    {exiSuspensaDecisaoJudicial, "-6"},
    {exiSuspensaProcessoAdministrativo, "-7"},
    // The readers know no fixed ISS: "-8" reads as the table's first value.
    {exiISSFixo, "-8", false, true},
};

// Two rows share "-2", one for each direction, and rrPrestador has two codes. The flags keep this
// unambiguous: rrPrestador is written as "-3" because its "-2" row is for reading.
constexpr TCodigoAgili<ResponsavelRetencaoNFSe> kResponsaveisAgili[] = {
    {rrTomador, "-1"},
    {rrPrestador, "-3"},
    // The intermediary is written as such but read back as the provider.
    {rrIntermediario, "-2", false, true},
    {rrPrestador, "-2", true},
};

constexpr TCodigoAgili<TnfseSimNao> kSimNaoAgili[] = {
    {snSim, "1"},
    {snNao, "0"},
};

// Returns the code of the first writable row with this value, or an empty text when there is none.
// GerarRegimeEspecialTributacao relies on the empty result to leave its group out.
template <typename T, std::size_t N> QString paraCodigoAgili(const TCodigoAgili<T> (&tabela)[N], T valor)
{
    for (const auto &c : tabela)
        if (!c.soLeitura && c.valor == valor)
            return QString::fromLatin1(c.codigo);
    return QString();
}

// Starts from the first row's value and replaces it when a readable row has the code, so empty or
// unknown text does not fail. The loop runs to the end, which means that the last match would win;
// within each table the readable codes are distinct, and a new row has to keep it so.
template <typename T, std::size_t N>
T doCodigoAgili(const TCodigoAgili<T> (&tabela)[N], const QString &codigo)
{
    T valor = tabela[0].valor;
    for (const auto &c : tabela)
        if (!c.soEscrita && codigo.compare(QLatin1String(c.codigo), Qt::CaseInsensitive) == 0)
            valor = c.valor;
    return valor;
}

// The first row must stay first and without a municipality: MunicipioAgili returns index 0 for
// each code not listed. Fields a row doesn't name keep the defaults of TMunicipioAgili, so a row
// states just its differences.
constexpr TMunicipioAgili kMunicipiosAgili[] = {
    {}, // every other municipality
    {.municipio = 1505031,
     .tagAtividade = "CodigoCnaeAtividadeEconomica",
     .item100 = TItemAgili::SoQuantidade},
    {.municipio = 5104526, .tagAtividade = "CodigoCnaeAtividadeEconomica", .item100 = TItemAgili::Item},
    {.municipio = 5105150,
     .tagAtividade = "ItemLei116AtividadeEconomica",
     .item100 = TItemAgili::SoQuantidade,
     .item2 = TItemAgili::SoQuantidade,
     .codigoCnae200 = false},
    {.municipio = 5107305, .tagAtividade = "ItemLei116AtividadeEconomica"},
};

} // namespace

QString AgiliTipoRPSToStr(TipoRPS valor)
{
    return paraCodigoAgili(kTiposRpsAgili, valor);
}

// A code that is not in the table reads as trRPS.
TipoRPS AgiliStrToTipoRPS(const QString &codigo)
{
    return doCodigoAgili(kTiposRpsAgili, codigo);
}

// Gives an empty text for retNenhum, whose row is for reading, and for each regime without a row.
QString AgiliRegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao valor)
{
    return paraCodigoAgili(kRegimesAgili, valor);
}

// An unknown code reads as retNenhum, the same result as "-1".
TnfseRegimeEspecialTributacao AgiliStrToRegimeEspecialTributacao(const QString &codigo)
{
    return doCodigoAgili(kRegimesAgili, codigo);
}

QString AgiliExigibilidadeISSToStr(TnfseExigibilidadeISS valor)
{
    return paraCodigoAgili(kExigibilidadesAgili, valor);
}

// An unknown code reads as exiExigivel. "-8" ends there too, so exiISSFixo doesn't come back from
// a write followed by a read.
TnfseExigibilidadeISS AgiliStrToExigibilidadeISS(const QString &codigo)
{
    return doCodigoAgili(kExigibilidadesAgili, codigo);
}

QString AgiliResponsavelRetencaoToStr(ResponsavelRetencaoNFSe valor)
{
    return paraCodigoAgili(kResponsaveisAgili, valor);
}

// An unknown code reads as rrTomador, while "-2" and "-3" both read as rrPrestador.
ResponsavelRetencaoNFSe AgiliStrToResponsavelRetencao(const QString &codigo)
{
    return doCodigoAgili(kResponsaveisAgili, codigo);
}

QString AgiliSimNaoToStr(TnfseSimNao valor)
{
    return paraCodigoAgili(kSimNaoAgili, valor);
}

// Anything but "0" reads as snSim, an empty text included, because the yes row comes first in the
// table.
TnfseSimNao AgiliStrToSimNao(const QString &codigo)
{
    return doCodigoAgili(kSimNaoAgili, codigo);
}

// Punctuates a CNAE of seven digits as 2.1.1-1.2: "6201501" becomes "62.0.1-5.01". Existing
// punctuation is removed first, so a code already in this form comes out the same. With any other
// number of digits the bare digits are returned, and an empty code stays empty.
QString FormatarCnae(const QString &cnae)
{
    const QString d = digitos(cnae);
    if (d.size() != 7)
        return d;
    return d.left(2) + QLatin1Char('.') + d.mid(2, 1) + QLatin1Char('.') + d.mid(3, 1) + QLatin1Char('-') +
           d.mid(4, 1) + QLatin1Char('.') + d.mid(5, 2);
}

// Brings an item code to the form without leading zeros and with a dot before the last two digits:
// "01.07" has the digits 0107, becomes 107 and then "1.07", while "1401" becomes "14.01". A number
// of one or two digits gets no dot. Text without digits, or a number too large for 64 bits, gives
// "0".
QString CodigoItemAgili(const QString &codigo)
{
    bool ok = false;
    const qlonglong numero = digitos(codigo).toLongLong(&ok);
    QString texto = QString::number(ok ? numero : 0);
    if (texto.size() > 2)
        texto.insert(texto.size() - 2, QLatin1Char('.'));
    return texto;
}

// Returns a reference into the constant table, which lives as long as the program, so the writer
// can keep its address in m_municipio.
const TMunicipioAgili &MunicipioAgili(int municipio)
{
    const auto it = std::find_if(std::begin(kMunicipiosAgili), std::end(kMunicipiosAgili),
                                 [municipio](const TMunicipioAgili &m) { return m.municipio == municipio; });
    // The condition covers both tests before the "?": an unlisted municipality and the code 0 both
    // get the general row.
    return it == std::end(kMunicipiosAgili) || municipio == 0 ? kMunicipiosAgili[0] : *it;
}

// Takes the municipality from the provider's address, not from the service. The place where the
// service was rendered or where the ISS is due has no influence on the row chosen.
int MunicipioDoPrestadorAgili(const TNFSe &n)
{
    return nfsenfsew_issdsf::CodigoMunicipioInteiro(QStringLiteral("CodigoMunicipio"),
                                                    n.PrestadorServico.Endereco.CodigoMunicipio);
}

} // namespace nfsenfsew_agili

using namespace nfsenfsew_agili;

namespace {

// The ISS-withheld flag of both versions: "1" for a withheld ISS only.
QString issRetidoAgili(const TValores &v)
{
    return AgiliSimNaoToStr(v.IssRetido == irRetencao ? snSim : snNao);
}

} // namespace

QString TNFSeW_Agili::NomeClasse() const
{
    return QStringLiteral("TNFSeW_Agili");
}

QString TNFSeW_Agili::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

// Shortens the calls of the group writers, with id and tag as literals converted from Latin-1. An
// empty id is passed for elements that have none.
void TNFSeW_Agili::CampoId(TdfeTipoCampo tipo, const char *id, const char *tag, int min, int max,
                           int ocorrencia, const QVariant &valor, const QString &descricao)
{
    Gerador.wCampo(tipo, QString::fromLatin1(id), QString::fromLatin1(tag), min, max, ocorrencia, valor,
                   descricao);
}

// Generates the whole document and returns true when no alert was recorded. An alert does not end
// the run: the remaining elements are still written and the result is judged at the end.
bool TNFSeW_Agili::GerarXml()
{
    IniciarGeracao();
    // Drops the row of an earlier run, since the same writer may be used for another note with
    // another provider municipality. GerarAtividade sets it anew.
    m_municipio = nullptr;
    Gerador.Prefixo = Prefixo4;
    MontarAtributoNSDoServicoEnviar();

    Gerador.wGrupo(QStringLiteral("Rps") + AtributoNS);
    // The id is the number's digits followed by the series: number "123" and series "A1" give
    // "123A1". It must be set before the declaration is written, because GerarRps puts it into the
    // attribute of the inner Rps.
    NFSe->InfID.ID = digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
    GerarInfDeclaracaoPrestacaoServico();
    Gerador.wGrupo(QStringLiteral("/Rps"));

    Gerador.AjustarLayoutTXT(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

// Writes the declaration in the element order of the version. In 1.00 the provider comes first,
// then the replaced note, then the Rps; in the later form the Rps precedes the provider and no
// replaced note is written. After that the sequence is common, with names and groups varying.
void TNFSeW_Agili::GerarInfDeclaracaoPrestacaoServico()
{
    const TNFSe &n = *NFSe;
    const bool v100 = Versao100();
    Gerador.wGrupo(QStringLiteral("InfDeclaracaoPrestacaoServico"));

    if (v100) {
        GerarPrestador();
        // Tested after reduction to digits, so a stored text that holds no digit counts as no
        // replaced note and the required element is left out.
        const QString substituida = digitos(n.NfseSubstituida);
        if (!substituida.isEmpty())
            CampoId(tcStr, "", "NfseSubstituida", 1, 15, 1, substituida);
        GerarRps();
    } else {
        GerarRps();
        GerarPrestador();
    }
    GerarTomador();
    GerarIntermediario();
    GerarConstrucaoCivil();
    GerarRegimeEspecialTributacao();
    CampoId(tcStr, "#7", "OptanteSimplesNacional", 1, 1, 1, AgiliSimNaoToStr(n.OptanteSimplesNacional));
    // The same withholding flag goes out as ISSQNRetido in 1.00 and as IssRetido otherwise; the
    // MEI option exists in the 1.00 form alone.
    if (v100) {
        CampoId(tcStr, "", "OptanteMEISimei", 1, 1, 1, AgiliSimNaoToStr(n.OptanteMEISimei));
        CampoId(tcStr, "", "ISSQNRetido", 1, 1, 1, issRetidoAgili(n.Servico.Valores));
    } else {
        CampoId(tcStr, "", "IssRetido", 1, 1, 1, issRetidoAgili(n.Servico.Valores));
    }
    GerarResponsavelRetencao();
    GerarAtividade();
    // Reads the row that GerarAtividade has just set, so it can't move above that call. The
    // version must be exactly ve200, and the row can still switch the element off, as the one for
    // 5105150 does.
    if (VersaoNFSe == TVersaoNFSe::ve200 && m_municipio->codigoCnae200)
        CampoId(tcStr, "#30", "CodigoCnae", 1, 15, 0, digitos(n.Servico.CodigoCnae));
    GerarExigibilidadeISS();
    // The element for the benefit process is fed from the service's process number and is
    // optional.
    CampoId(tcStr, "", "BeneficioProcesso", 1, 30, 0, n.Servico.NumeroProcesso);

    // In 1.00 the place of incidence is a group around a required IBGE code, with the name and
    // state passed without text as optional elements. The later form has one plain optional
    // element.
    if (v100) {
        Gerador.wGrupo(QStringLiteral("MunicipioIncidencia"));
        CampoId(tcInt, "#36", "CodigoMunicipioIBGE", 7, 7, 1, n.Servico.MunicipioIncidencia);
        CampoId(tcStr, "", "Descricao", 1, 300, 0, QString());
        CampoId(tcStr, "", "Uf", 2, 2, 0, QString());
        Gerador.wGrupo(QStringLiteral("/MunicipioIncidencia"));
    } else {
        CampoId(tcStr, "", "MunicipioIncidencia", 7, 7, 0, QString::number(n.Servico.MunicipioIncidencia));
    }

    GerarValores();
    GerarListaServico();
    if (v100)
        CampoId(tcStr, "", "Versao", 4, 4, 1, QStringLiteral("1.00"));
    Gerador.wGrupo(QStringLiteral("/InfDeclaracaoPrestacaoServico"));
}

void TNFSeW_Agili::GerarRps()
{
    // Without an attribute name the inner Rps is written bare. With Identificador "Id" and the id
    // "123A1" the tag becomes Rps Id="rps123A1". The id passes through atributoXML because the
    // series is free text and could hold characters that would break the attribute.
    if (Identificador.isEmpty())
        Gerador.wGrupo(QStringLiteral("Rps"));
    else
        Gerador.wGrupo(QStringLiteral("Rps ") + Identificador + QStringLiteral("=\"rps") +
                       dfenfecomum::atributoXML(NFSe->InfID.ID) + QLatin1Char('"'));
    GerarIdentificacaoRps();
    CampoId(tcDat, "#4", "DataEmissao", 10, 10, 1, NFSe->DataEmissao, QStringLiteral("Data de emissão"));
    Gerador.wGrupo(QStringLiteral("/Rps"));
}

void TNFSeW_Agili::GerarIdentificacaoRps()
{
    const TIdentificacaoRps &r = NFSe->IdentificacaoRps;
    Gerador.wGrupo(QStringLiteral("IdentificacaoRps"));
    CampoId(tcStr, "#1", "Numero", 1, 15, 1, digitos(r.Numero), QStringLiteral("Numero do RPS"));
    CampoId(tcStr, "#2", "Serie", 1, 5, 1, r.Serie, QStringLiteral("Serie do RPS"));
    // The 1.00 codes are negative, such as "-2", so they need the longer limit
    // kTamanhoCodigoAgili; the later form takes the general code of one character.
    if (Versao100())
        CampoId(tcStr, "#3", "Tipo", 1, kTamanhoCodigoAgili, 1, AgiliTipoRPSToStr(r.Tipo),
                QStringLiteral("Tipo do RPS"));
    else
        CampoId(tcStr, "#3", "Tipo", 1, 1, 1, TipoRPSToStr(r.Tipo), QStringLiteral("Tipo do RPS"));
    Gerador.wGrupo(QStringLiteral("/IdentificacaoRps"));
}

// Chooses the element by the number of digits: more than 11 gives Cnpj, anything else Cpf. An
// empty number therefore ends as a required Cpf without digits, so callers for which the whole
// group is optional have to test before calling.
void TNFSeW_Agili::GerarCpfCnpj(const QString &id, const QString &numero)
{
    const QString d = digitos(numero);
    Gerador.wGrupo(QStringLiteral("CpfCnpj"));
    if (d.size() > 11)
        Gerador.wCampo(tcStr, id, QStringLiteral("Cnpj"), 14, 14, 1, d);
    else
        Gerador.wCampo(tcStr, id, QStringLiteral("Cpf"), 11, 11, 1, d);
    Gerador.wGrupo(QStringLiteral("/CpfCnpj"));
}

void TNFSeW_Agili::GerarPrestador()
{
    const TIdentificacaoPrestador &p = NFSe->Prestador;
    Gerador.wGrupo(QStringLiteral("IdentificacaoPrestador"));
    // ChaveDigital is filled from ChaveAcesso and is required with exactly 32 characters.
    CampoId(tcStr, "", "ChaveDigital", 32, 32, 1, p.ChaveAcesso);
    GerarCpfCnpj(QStringLiteral("#34"), p.Cnpj);
    CampoId(tcStr, "#35", "InscricaoMunicipal", 1, 15, 0, p.InscricaoMunicipal);
    Gerador.wGrupo(QStringLiteral("/IdentificacaoPrestador"));
}

// Writes the taker in one of three forms: an empty Tomador element when nothing is known, a
// DadosTomador with the national address, or one with EnderecoExterior for a taker abroad.
void TNFSeW_Agili::GerarTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    const bool v100 = Versao100();
    // Document, name, street, phone and e-mail decide whether there is a taker. Other data, such
    // as a municipal registration alone, doesn't count.
    if (t.IdentificacaoTomador.CpfCnpj.isEmpty() && t.RazaoSocial.isEmpty() &&
        t.Endereco.Endereco.isEmpty() && t.Contato.Telefone.isEmpty() && t.Contato.Email.isEmpty()) {
        CampoId(tcStr, "#", "Tomador", 0, 1, 1, QString());
        return;
    }

    // The state "EX", in exactly this spelling, marks a taker abroad and steers the identification
    // group, LocalEndereco and the kind of address together, so that the three agree.
    const bool estrangeiro = t.Endereco.UF == QLatin1String("EX");
    Gerador.wGrupo(QStringLiteral("DadosTomador"));
    // A taker abroad gets no identification group, even when a document number is stored.
    if (!estrangeiro) {
        Gerador.wGrupo(QStringLiteral("IdentificacaoTomador"));
        GerarCpfCnpj(QStringLiteral("#36"), t.IdentificacaoTomador.CpfCnpj);
        CampoId(tcStr, "#37", "InscricaoMunicipal", 1, 15, 0, t.IdentificacaoTomador.InscricaoMunicipal);
        Gerador.wGrupo(QStringLiteral("/IdentificacaoTomador"));
    }
    CampoId(tcStr, "#38", "RazaoSocial", 1, 115, 0, t.RazaoSocial);
    CampoId(tcStr, "", "LocalEndereco", 1, 1, 1, estrangeiro ? QStringLiteral("2") : QStringLiteral("1"));

    if (estrangeiro) {
        Gerador.wGrupo(QStringLiteral("EnderecoExterior"));
        CampoId(tcStr, "", "Descricao", 1, 125, 0, t.Endereco.Endereco);
        Gerador.wGrupo(QStringLiteral("Pais"));
        // The country code is required abroad, while GerarEnderecoTomador passes it as optional.
        CampoId(tcStr, "", "CodigoPaisBacen", 4, 4, 1, QString::number(t.Endereco.CodigoPais));
        CampoId(tcStr, "", "Descricao", 0, 300, 0, t.Endereco.xPais);
        Gerador.wGrupo(QStringLiteral("/Pais"));
        Gerador.wGrupo(QStringLiteral("/EnderecoExterior"));
    } else {
        GerarEnderecoTomador();
    }

    // One of phone and e-mail is enough to open the group, and each is optional inside.
    // InscricaoEstadual follows the closed group but belongs to the same condition, so it depends
    // on a contact being present.
    if (!t.Contato.Telefone.isEmpty() || !t.Contato.Email.isEmpty()) {
        Gerador.wGrupo(QStringLiteral("Contato"));
        CampoId(tcStr, "#46", "Telefone", 1, v100 ? 14 : 11, 0, digitos(t.Contato.Telefone));
        CampoId(tcStr, "#47", "Email", 1, v100 ? 300 : 120, 0, t.Contato.Email);
        Gerador.wGrupo(QStringLiteral("/Contato"));
        CampoId(tcStr, "", "InscricaoEstadual", 1, v100 ? 20 : 15, 0,
                t.IdentificacaoTomador.InscricaoEstadual);
    }
    Gerador.wGrupo(QStringLiteral("/DadosTomador"));
}

// Writes the national address. The versions differ in limits, in whether Numero is required (not
// in 1.00, yes in the later form) and in nesting: 1.00 puts municipality and country into groups
// with descriptions, the later form writes the codes side by side. Cep closes the address in both.
void TNFSeW_Agili::GerarEnderecoTomador()
{
    const TEndereco &e = NFSe->Tomador.Endereco;
    const bool v100 = Versao100();
    Gerador.wGrupo(QStringLiteral("Endereco"));
    CampoId(tcStr, "", "TipoLogradouro", 1, v100 ? 120 : 30, 1, e.TipoLogradouro);
    CampoId(tcStr, "#39", "Logradouro", 1, 120, 1, e.Endereco);
    CampoId(tcStr, "#40", "Numero", 1, v100 ? 10 : 15, v100 ? 0 : 1, e.Numero);
    CampoId(tcStr, "#41", "Complemento", 1, v100 ? 300 : 30, 0, e.Complemento);
    CampoId(tcStr, "#42", "Bairro", 1, v100 ? 120 : 30, 0, e.Bairro);
    const QString pais = QString::number(e.CodigoPais);
    if (v100) {
        Gerador.wGrupo(QStringLiteral("Municipio"));
        CampoId(tcStr, "#43", "CodigoMunicipioIBGE", 7, 7, 0, digitos(e.CodigoMunicipio));
        CampoId(tcStr, "", "Descricao", 1, 300, 0, e.xMunicipio);
        CampoId(tcStr, "#44", "Uf", 2, 2, 0, e.UF);
        Gerador.wGrupo(QStringLiteral("/Municipio"));
        Gerador.wGrupo(QStringLiteral("Pais"));
        CampoId(tcStr, "", "CodigoPaisBacen", 4, 4, 0, pais);
        CampoId(tcStr, "", "Descricao", 0, 300, 0, e.xPais);
        Gerador.wGrupo(QStringLiteral("/Pais"));
    } else {
        CampoId(tcStr, "#43", "CodigoMunicipio", 7, 7, 0, digitos(e.CodigoMunicipio));
        CampoId(tcStr, "#44", "Uf", 2, 2, 0, e.UF);
        CampoId(tcStr, "", "CodigoPais", 4, 4, 0, pais);
    }
    CampoId(tcStr, "#45", "Cep", 8, 8, 0, digitos(e.CEP));
    Gerador.wGrupo(QStringLiteral("/Endereco"));
}

void TNFSeW_Agili::GerarIntermediario()
{
    const TIdentificacaoIntermediarioServico &i = NFSe->IntermediarioServico;
    // A name or a document is enough to write the group; a municipal registration alone is not.
    // With a name alone, GerarCpfCnpj still writes its group, with a Cpf without digits.
    if (i.RazaoSocial.isEmpty() && i.CpfCnpj.isEmpty())
        return;
    Gerador.wGrupo(QStringLiteral("Intermediario"));
    Gerador.wGrupo(QStringLiteral("IdentificacaoIntermediario"));
    GerarCpfCnpj(QStringLiteral("#49"), i.CpfCnpj);
    CampoId(tcStr, "#50", "InscricaoMunicipal", 1, 15, 0, i.InscricaoMunicipal);
    Gerador.wGrupo(QStringLiteral("/IdentificacaoIntermediario"));
    CampoId(tcStr, "#48", "RazaoSocial", 1, 115, 0, i.RazaoSocial);
    Gerador.wGrupo(QStringLiteral("/Intermediario"));
}

void TNFSeW_Agili::GerarConstrucaoCivil()
{
    const TDadosConstrucaoCivil &c = NFSe->ConstrucaoCivil;
    // The work's code decides about the group: an Art without it is not written, and once the
    // group is open both elements are required.
    if (c.CodigoObra.isEmpty())
        return;
    Gerador.wGrupo(QStringLiteral("ConstrucaoCivil"));
    CampoId(tcStr, "#51", "CodigoObra", 1, 15, 1, c.CodigoObra);
    CampoId(tcStr, "#52", "Art", 1, 15, 1, c.Art);
    Gerador.wGrupo(QStringLiteral("/ConstrucaoCivil"));
}

// Builds the code and description group that 1.00 uses where the later form has a plain element.
// The description is passed without text as an optional element. The occurrence applies to Codigo
// alone; the group itself is opened in each case, so a caller that wants no group must not call
// this.
void TNFSeW_Agili::GerarCodigoDescricao(const char *grupo, const QString &codigo, int ocorrencia)
{
    Gerador.wGrupo(QString::fromLatin1(grupo));
    CampoId(tcStr, "", "Codigo", 1, kTamanhoCodigoAgili, ocorrencia, codigo);
    CampoId(tcStr, "", "Descricao", 1, 300, 0, QString());
    Gerador.wGrupo(QLatin1Char('/') + QString::fromLatin1(grupo));
}

// Outside 1.00 the regime is a required element with the general code. In 1.00 a regime without a
// writable code, retNenhum among them, leaves out the whole group.
void TNFSeW_Agili::GerarRegimeEspecialTributacao()
{
    const TnfseRegimeEspecialTributacao regime = NFSe->RegimeEspecialTributacao;
    if (!Versao100()) {
        CampoId(tcStr, "#6", "RegimeEspecialTributacao", 1, 1, 1, RegimeEspecialTributacaoToStr(regime));
        return;
    }
    const QString codigo = AgiliRegimeEspecialTributacaoToStr(regime);
    if (!codigo.isEmpty())
        GerarCodigoDescricao("RegimeEspecialTributacao", codigo, 1);
}

// In 1.00 the group is written for each note, with an optional code. In the later form the element
// depends on IssRetido being other than irNormal, a wider test than the one in issRetidoAgili,
// which answers "1" for irRetencao alone.
void TNFSeW_Agili::GerarResponsavelRetencao()
{
    const TDadosServico &s = NFSe->Servico;
    if (Versao100())
        GerarCodigoDescricao("ResponsavelISSQN", AgiliResponsavelRetencaoToStr(s.ResponsavelRetencao), 0);
    else if (s.Valores.IssRetido != irNormal)
        CampoId(tcStr, "", "ResponsavelRetencao", 1, 1, 0, ResponsavelRetencaoToStr(s.ResponsavelRetencao));
}

// 1.00 wraps a negative code in the ExigibilidadeISSQN group; the later form writes the general
// code of one character. Both are required.
void TNFSeW_Agili::GerarExigibilidadeISS()
{
    const TnfseExigibilidadeISS exigibilidade = NFSe->Servico.ExigibilidadeISS;
    if (Versao100())
        GerarCodigoDescricao("ExigibilidadeISSQN", AgiliExigibilidadeISSToStr(exigibilidade), 1);
    else
        CampoId(tcStr, "", "ExigibilidadeIss", 1, 1, 1, ExigibilidadeISSToStr(exigibilidade));
}

void TNFSeW_Agili::GerarAtividade()
{
    const TDadosServico &s = NFSe->Servico;
    // The municipality is read here, where its first use stands: a code that
    // is no number stops the output before the activity element.
    m_municipio = &MunicipioAgili(MunicipioDoPrestadorAgili(*NFSe));
    // The municipal tax code has priority and goes out as stored. The CNAE stands in when it is
    // empty, punctuated by FormatarCnae in 1.00 and as stored otherwise. The municipality's row
    // changes the name of the element, not where its text comes from.
    QString atividade = s.CodigoTributacaoMunicipio;
    if (atividade.isEmpty())
        atividade = Versao100() ? FormatarCnae(s.CodigoCnae) : s.CodigoCnae;
    Gerador.wCampo(tcStr, QString(), QString::fromLatin1(m_municipio->tagAtividade), 1, 140, 1, atividade);
}

// Writes the amounts of the note straight under the declaration, without a group around them.
// Discount, retentions, construction deduction and net amount are required and appear with zero
// too; base, rate and ISS are optional.
void TNFSeW_Agili::GerarValores()
{
    const TNFSe &n = *NFSe;
    const TValores &v = n.Servico.Valores;
    const bool v100 = Versao100();
    CampoId(tcDe2, "#13", "ValorServicos", 1, 15, 1, moeda(v.ValorServicos));
    // ValorDescontos holds the unconditioned discount; the conditioned one is not added to it.
    CampoId(tcDe2, "#14", "ValorDescontos", 1, 15, 1, moeda(v.DescontoIncondicionado));
    CampoId(tcDe2, "#15", "ValorPis", 1, 15, 1, moeda(v.ValorPis));
    CampoId(tcDe2, "#16", "ValorCofins", 1, 15, 1, moeda(v.ValorCofins));
    CampoId(tcDe2, "#17", "ValorInss", 1, 15, 1, moeda(v.ValorInss));
    CampoId(tcDe2, "#18", v100 ? "ValorIrrf" : "ValorIr", 1, 15, 1, moeda(v.ValorIr));
    CampoId(tcDe2, "#19", "ValorCsll", 1, 15, 1, moeda(v.ValorCsll));
    CampoId(tcDe2, "#23", "ValorOutrasRetencoes", 1, 15, 1, moeda(v.OutrasRetencoes));
    if (v100) {
        CampoId(tcDe2, "#24", "ValorBaseCalculoISSQN", 1, 15, 0, moeda(v.BaseCalculo));
        CampoId(tcDe2, "#25", "AliquotaISSQN", 1, 5, 0, v.Aliquota);
        CampoId(tcDe2, "#21", "ValorISSQNCalculado", 1, 15, 0, moeda(v.ValorIss));
        // The ISS to be paid repeats the calculated amount and is written when the provider is
        // expressly no optant. An optant, or a note where the option is neither yes nor no, gets
        // just the calculated one.
        if (n.OptanteSimplesNacional == snNao)
            CampoId(tcDe2, "#21", "ValorISSQNRecolher", 1, 15, 0, moeda(v.ValorIss));
    } else {
        CampoId(tcDe2, "#24", "ValorBaseCalculoIss", 1, 15, 0, moeda(v.BaseCalculo));
        CampoId(tcDe2, "#25", "Aliquota", 1, 5, 0, v.Aliquota);
        CampoId(tcDe2, "#21", "ValorIss", 1, 15, 0, moeda(v.ValorIss));
    }
    // Required by the layout but not taken from the note: a default Currency is written each time.
    CampoId(tcDe2, "", "ValorDeducaoConstCivil", 1, 15, 1, moeda(rtl::Currency()));
    CampoId(tcDe2, "", "ValorLiquido", 1, 15, 1, moeda(v.ValorLiquidoNfse));
    if (v100)
        CampoId(tcStr, "", "Observacao", 1, 4000, 0, n.OutrasInformacoes);
}

// Writes one DadosServico per item. It reads m_municipio without a test, so GerarAtividade must
// have run before. A note without items gets an empty ListaServico.
void TNFSeW_Agili::GerarListaServico()
{
    const TDadosServico &s = NFSe->Servico;
    const bool v100 = Versao100();
    // Each version has its own item form in the row. For 5104526 in 1.00 this is Item, so the
    // entries carry ItemLei116 without the CNAE; for 5105150 both versions use SoQuantidade and
    // neither code appears.
    const TItemAgili forma = v100 ? m_municipio->item100 : m_municipio->item2;
    Gerador.wGrupo(QStringLiteral("ListaServico"));
    for (int i = 0; i < s.ItemServico.Count(); ++i) {
        const TItemServicoCollectionItem &item = *s.ItemServico.GetItem(i);
        const QString codigo = CodigoItemAgili(item.CodigoServico116());
        Gerador.wGrupo(QStringLiteral("DadosServico"));
        // Semicolons become line breaks on a copy, because replace changes the string it is called
        // on and the item must keep its text.
        CampoId(tcStr, "#32", "Discriminacao", 1, 2000, 1,
                QString(item.Discriminacao).replace(QLatin1Char(';'), QuebradeLinha, Qt::CaseInsensitive));
        // CnaeEItem passes this test and the next one, so both codes are written. The CNAE is the
        // service's and repeats in each entry; the item code is the entry's own, required in 1.00
        // and optional otherwise.
        if (forma == TItemAgili::CnaeEItem)
            CampoId(tcStr, "#30", "CodigoCnae", 1, kTamanhoCnaeAgili, 0, FormatarCnae(s.CodigoCnae));
        if (forma != TItemAgili::SoQuantidade)
            CampoId(tcStr, "#29", "ItemLei116", 1, v100 ? 140 : 15, v100 ? 1 : 0, codigo);
        // The field type asks for four decimals in 1.00 and two in the later form.
        CampoId(v100 ? tcDe4 : tcDe2, "#13", "Quantidade", 1, 17, 1, moeda(item.Quantidade));
        // ValorServico carries the unit price, not the total of the entry, so it has to be read
        // together with Quantidade above.
        CampoId(tcDe2, "#13", "ValorServico", 1, 15, 1, moeda(item.ValorUnitario));
        CampoId(tcDe2, "#14", "ValorDesconto", 1, 15, 1, moeda(item.DescontoIncondicionado));
        Gerador.wGrupo(QStringLiteral("/DadosServico"));
    }
    Gerador.wGrupo(QStringLiteral("/ListaServico"));
}
