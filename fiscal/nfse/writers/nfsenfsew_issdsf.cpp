/*
 * Writes the RPS of the DSF layout and of its Siat variant. GerarXml first picks the table row for
 * the layout and provider, and the section methods consult that row wherever the variants differ,
 * such as the taker's foreign document or the decimals of the unit price. GerarRPS then signs the
 * note with a SHA-1 over a fixed-width text and calls the sections in document order. NFSe
 * supplies the data and Gerador collects the output, while the members Situacao and
 * TipoRecolhimento hold codes worked out along the way. A municipality code that cannot be read as
 * a number stops the writing with an exception.
 */
#include "nfsenfsew_issdsf.h"

#include "cp1252.h"
#include "dfeleitor.h"
#include "dfenfecomum.h"
#include "exceptions.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "strutils.h"

#include <openssl/evp.h>

#include <algorithm>
#include <iterator>

namespace nfsenfsew_issdsf {

namespace {

// The rows of the two layouts: a row with a provider serves that provider of
// its layout; the row without one serves the layout's other providers.
constexpr TLinhaISSDSF kLinhasISSDSF[] = {
    {.layout = loISSDSF},
    {.layout = loISSDSF, .provedor = proIssDSF, .docTomadorEstrangeiro = true},
    {.layout = loISSDSF, .provedor = proCTA, .codigoServico = true},
    {.layout = loSiat,
     .nomeDoPrestador = false,
     .docTomadorEstrangeiro = true,
     .valorUnitario = tcDe4,
     .issDerivado = false},
};

// Left-padded (or cut) to exactly `largura` characters.
QString preencherEsquerda(const QString &s, int largura, QChar c)
{
    // The cut keeps the left end: at width 11, "123" becomes "00000000123" while a twelve-digit
    // value loses its last digit.
    return s.size() >= largura ? s.left(largura) : s.rightJustified(largura, c);
}

QString valorAssinatura(rtl::Currency v)
{
    // The amount goes in as cents without a separator: 1234.50 becomes "000000000123450".
    return preencherEsquerda(dfenfecomum::digitos(dfeutil::FormatarDecimal(v, 2)), 15, QLatin1Char('0'));
}

} // namespace

// Finds the row in two steps: first the exact pair of layout and provider, then the layout's row
// without a provider. Under loISSDSF, proCTA gets the row with codigoServico, while a provider
// without a row gets the general one. The reference points into a static table, so a caller may
// keep its address, as GerarXml does in m_linha.
const TLinhaISSDSF &LinhaISSDSF(TLayOutXML layout, TnfseProvedor provedor)
{
    const auto daLinha = [&](TnfseProvedor p) {
        return std::find_if(std::begin(kLinhasISSDSF), std::end(kLinhasISSDSF),
                            [&](const TLinhaISSDSF &l) { return l.layout == layout && l.provedor == p; });
    };
    auto it = daLinha(provedor);
    if (it == std::end(kLinhasISSDSF))
        it = daLinha(proNenhum);
    // A layout of neither family reads as the DSF layout's own row.
    return it == std::end(kLinhasISSDSF) ? kLinhasISSDSF[0] : *it;
}

// Builds the text that is hashed for the signature. The fields stand side by side without
// separators, so each must keep its exact width and place: a single shifted character changes the
// whole hash. With one character each for the taxation and the withholding flag the text has 94
// characters.
QString TextoAssinatura(const TNFSe &n)
{
    using dfenfecomum::digitos;
    const QChar zero = QLatin1Char('0');
    const TValores &v = n.Servico.Valores;
    QString issRetido;
    if (v.IssRetido == irRetencao)
        issRetido = QStringLiteral("S");
    else if (v.IssRetido == irNormal)
        issRetido = QStringLiteral("N");

    QString serie = n.IdentificacaoRps.Serie;
    // The series is padded on the right with spaces, unlike the numbers, which are padded on the
    // left with zeros: "NF" becomes "NF" and three spaces.
    serie = serie.size() >= 5 ? serie.left(5) : serie.leftJustified(5, QLatin1Char(' '));
    // A missing date still has to fill its eight positions, and does so as 18991230.
    const QDate data = n.DataEmissaoRps.isValid() ? n.DataEmissaoRps.date() : QDate(1899, 12, 30);

    // The first amount is the service value less the deductions, the second the deductions
    // themselves. For 1000.00 with 200.00 deducted they are "000000000080000" and
    // "000000000020000".
    return preencherEsquerda(rtl::Trim(n.Prestador.InscricaoMunicipal), 11, zero) + serie +
           preencherEsquerda(rtl::Trim(n.IdentificacaoRps.Numero), 12, zero) +
           data.toString(QStringLiteral("yyyyMMdd")) + TributacaoServicoToStr(n.Servico.Tributacao) +
           QLatin1Char(' ') + (n.Status == srCancelado ? QStringLiteral("C") : QStringLiteral("N")) +
           issRetido + valorAssinatura(v.ValorServicos - v.ValorDeducoes) + valorAssinatura(v.ValorDeducoes) +
           preencherEsquerda(digitos(n.Servico.CodigoCnae), 10, zero) +
           preencherEsquerda(digitos(n.Tomador.IdentificacaoTomador.CpfCnpj), 14, zero);
}

// Returns the SHA-1 of the signature text as 40 lower-case hexadecimal digits. The hash runs over
// bytes, so the text is first turned into Windows-1252; in UTF-8 an accented character would take
// other bytes and give another hash.
QString Assinatura(const TNFSe &n)
{
    const QByteArray bytes = rtl::toCp1252(TextoAssinatura(n));
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int tamanho = 0;
    // EVP_Digest returns 1 on success. Anything else throws, so that no RPS goes out with the
    // contents of an unfilled buffer as its signature.
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), md, &tamanho, EVP_sha1(), nullptr) !=
        1)
        throw VOVUrURaZazerurar(QStringLiteral("Erro ao calcular o SHA-1 da assinatura do RPS"));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(md), int(tamanho)).toHex());
}

// Splits a telephone into area code and number by its count of digits. Eleven digits with a
// leading zero drop the zero: 01133334444 gives 11 and 33334444. Eleven without it have a
// nine-digit number: 11933334444 gives 11 and 933334444. Ten digits split into two and eight. Any
// other length, an empty one included, leaves the area code empty and keeps all the digits as the
// number.
TTelefoneDSF DividirTelefone(const QString &telefone)
{
    const QString t = dfenfecomum::digitos(telefone);
    if (t.size() == 11)
        return t.startsWith(QLatin1Char('0')) ? TTelefoneDSF{t.mid(1, 2), t.right(8)}
                                              : TTelefoneDSF{t.left(2), t.right(9)};
    if (t.size() == 10)
        return {t.left(2), t.right(8)};
    return {QString(), t};
}

// Turns a conversion failure into the invalid-content exception, which names the tag, so the
// caller learns which field held the bad code.
int CodigoMunicipioInteiro(const QString &tag, const QString &codigo)
{
    try {
        return rtl::StrToInt(codigo);
    } catch (const rtl::EConvertError &) {
        throw TLeitor::ConteudoInvalido(tag, codigo);
    }
}

// Goes from SIAFI to IBGE. An empty code is accepted here and stays empty, whereas
// CodigoMunicipioInteiro rejects one; text that does not convert raises the same invalid-content
// exception as there.
QString IbgeDoSiafi(const QString &tag, const QString &siafi)
{
    if (siafi.isEmpty())
        return QString();
    try {
        return IbgePorSiafi(siafi);
    } catch (const rtl::EConvertError &) {
        throw TLeitor::ConteudoInvalido(tag, siafi);
    }
}

} // namespace nfsenfsew_issdsf

using namespace nfsenfsew_issdsf;
using dfenfecomum::digitos;
using dfenfecomum::moeda;

namespace {

// The SIAFI code and the name of a municipality kept as an IBGE code. A code
// that is no integer, an empty one included, ends the writing with the
// invalid-content exception: the layout has no RPS without the municipality.
QString siafiDoIbge(const QString &tag, const QString &ibge)
{
    return SiafiPorIbge(CodigoMunicipioInteiro(tag, ibge));
}

QString nomeDoIbge(const QString &tag, const QString &ibge)
{
    return NomeMunicipioPorIbge(CodigoMunicipioInteiro(tag, ibge));
}

} // namespace

QString TNFSeW_ISSDSF::NomeClasse() const
{
    return QStringLiteral("TNFSeW_ISSDSF");
}

QString TNFSeW_Siat::NomeClasse() const
{
    return QStringLiteral("TNFSeW_Siat");
}

QString TNFSeW_ISSDSF::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

// Prepares the generator, writes the RPS and returns true when no alerts were left. The note's
// InfID.ID is overwritten with the RPS number on the way.
bool TNFSeW_ISSDSF::GerarXml()
{
    IniciarGeracao();
    // Has to be set before GerarRPS, because the section methods use m_linha without checking it.
    // It is chosen anew on each run, so a change of layout or provider takes effect.
    m_linha = &LinhaISSDSF(Layout(), Provedor);
    Gerador.Prefixo = Prefixo4;

    MontarAtributoNSDoServicoEnviar();

    // Needed before GerarRPS, which builds the root's attribute from it.
    NFSe->InfID.ID = NFSe->IdentificacaoRps.Numero;
    GerarRPS();
    Gerador.AjustarLayoutTXT(NFSe->InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

// Writes the RPS element and its sections in document order. With the identifier setting Id and
// number 12 the element opens as RPS Id="rps:12".
void TNFSeW_ISSDSF::GerarRPS()
{
    const TNFSe &n = *NFSe;
    Gerador.Prefixo.clear();
    // Without an identifier setting the element goes without the attribute
    // rather than with one that has no name.
    if (Identificador.isEmpty())
        Gerador.wGrupo(QStringLiteral("RPS"));
    else
        Gerador.wGrupo(QStringLiteral("RPS ") + Identificador + QStringLiteral("=\"rps:") +
                       dfenfecomum::atributoXML(n.InfID.ID) + QLatin1Char('"'));

    // Kept in a member because GerarIdentificacaoRPS writes it later as SituacaoRPS. It follows
    // the same rule as the letter in the signature text, and the two must agree.
    Situacao = n.Status == srCancelado ? QStringLiteral("C") : QStringLiteral("N");
    // The signature is computed from the note's data and not from the elements written, so it can
    // stand first.
    Campo(tcStr, "Assinatura", 1, 2000, 1, Assinatura(n));

    GerarPrestador();
    GerarIdentificacaoRPS();
    GerarTomador();
    GerarServico();
    GerarTelefones();
    GerarIntermediarioServico();
    GerarDeducoesItens();
    Gerador.wGrupo(QStringLiteral("/RPS"));
}

// Writes the provider's registration and name.
void TNFSeW_ISSDSF::GerarPrestador()
{
    const TNFSe &n = *NFSe;
    Campo(tcStr, "InscricaoMunicipalPrestador", 1, 11, 1, n.Prestador.InscricaoMunicipal);
    QString nome = n.PrestadorServico.RazaoSocial;
    // The name in PrestadorServico comes first. The one in Prestador replaces it only when the
    // first is empty and the row allows it; the Siat row does not, and the name then stays empty.
    if (nome.isEmpty() && m_linha->nomeDoPrestador)
        nome = n.Prestador.RazaoSocial;
    Campo(tcStr, "RazaoSocialPrestador", 1, 120, 1, nome);
}

void TNFSeW_ISSDSF::GerarIdentificacaoRPS()
{
    const TNFSe &n = *NFSe;
    const TIdentificacaoRps &r = n.IdentificacaoRps;
    // The layout gets the series "NF" when the RPS has none.
    const auto serieOuNF = [](const QString &s) { return s.isEmpty() ? QStringLiteral("NF") : s; };
    Campo(tcStr, "TipoRPS", 1, 20, 1, QStringLiteral("RPS"));
    Campo(tcStr, "SerieRPS", 1, 2, 1, serieOuNF(r.Serie));
    Campo(tcStr, "NumeroRPS", 1, 12, 1, r.Numero, QStringLiteral("Numero do RPS"));
    Campo(tcDatHor, "DataEmissaoRPS", 1, 21, 1, n.DataEmissaoRps);
    Campo(tcStr, "SituacaoRPS", 1, 1, 1, Situacao);
    GerarRPSSubstituido();
    // A note without its own SeriePrestacao is written with 99.
    Campo(tcInt, "SeriePrestacao", 1, 2, 1,
          n.SeriePrestacao.isEmpty() ? QStringLiteral("99") : n.SeriePrestacao);
}

void TNFSeW_ISSDSF::GerarRPSSubstituido()
{
    const TIdentificacaoRps &r = NFSe->RpsSubstituido;
    // The number alone tells whether an RPS is being replaced; a series without a number writes
    // nothing.
    if (r.Numero.isEmpty())
        return;
    Campo(tcStr, "SerieRPSSubstituido", 0, 2, 1, r.Serie.isEmpty() ? QStringLiteral("NF") : r.Serie);
    Campo(tcStr, "NumeroNFSeSubstituida", 0, 2, 1, r.Numero);
    Campo(tcStr, "NumeroRPSSubstituido", 0, 2, 1, r.Numero);
}

// Writes the taker with its address. The municipality must be a valid integer code, since its
// SIAFI code is looked up here and a bad one raises an exception.
void TNFSeW_ISSDSF::GerarTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    const TEndereco &e = t.Endereco;
    Campo(tcStr, "InscricaoMunicipalTomador", 1, 11, 1, t.IdentificacaoTomador.InscricaoMunicipal);
    Campo(tcStr, "CPFCNPJTomador", 1, 14, 1, digitos(t.IdentificacaoTomador.CpfCnpj));
    Campo(tcStr, "RazaoSocialTomador", 1, 120, 1, t.RazaoSocial);
    // The row decides whether the element exists at all; where it does, it has a minimum
    // occurrence of 1 even for a taker without a foreign document.
    if (m_linha->docTomadorEstrangeiro)
        Campo(tcStr, "DocTomadorEstrangeiro", 0, 20, 1, t.IdentificacaoTomador.DocTomadorEstrangeiro);
    Campo(tcStr, "TipoLogradouroTomador", 0, 10, 1, e.TipoLogradouro);
    Campo(tcStr, "LogradouroTomador", 1, 50, 1, e.Endereco);
    Campo(tcStr, "NumeroEnderecoTomador", 1, 9, 1, e.Numero);
    Campo(tcStr, "ComplementoEnderecoTomador", 1, 30, 0, e.Complemento);
    Campo(tcStr, "TipoBairroTomador", 0, 10, 1, e.TipoBairro);
    Campo(tcStr, "BairroTomador", 1, 50, 1, e.Bairro);
    // Handed to the lookups as well, so that an invalid code is reported under this element's
    // name.
    const QString tagCidade = QStringLiteral("CidadeTomador");
    Campo(tcStr, "CidadeTomador", 1, 10, 1, siafiDoIbge(tagCidade, e.CodigoMunicipio));
    // The name stored in the address is preferred; only a blank one is replaced by the name looked
    // up from the code.
    Campo(tcStr, "CidadeTomadorDescricao", 1, 50, 1,
          dfenfecomum::emBranco(e.xMunicipio) ? nomeDoIbge(tagCidade, e.CodigoMunicipio) : e.xMunicipio);
    Campo(tcStr, "CEPTomador", 1, 8, 1, digitos(e.CEP));
    Campo(tcStr, "EmailTomador", 1, 60, 1, t.Contato.Email);
}

// Writes the activity, the place and kind of taxation, and the federal withholdings of the service
// as a whole; the items follow later in GerarDeducoesItens.
void TNFSeW_ISSDSF::GerarServico()
{
    const TDadosServico &s = NFSe->Servico;
    const TValores &v = s.Valores;
    Campo(tcStr, "CodigoAtividade", 1, 9, 1, s.CodigoCnae);
    // Only the row of proCTA asks for this element. The dots of the list item are removed, so
    // "14.01" is written as 1401, which fits the four to five characters allowed.
    if (m_linha->codigoServico)
        Campo(tcInt, "CodigoServico", 4, 5, 1, digitos(s.ItemListaServico));
    Campo(tcDe4, "AliquotaAtividade", 1, 11, 1, v.Aliquota);

    // Stored as withheld, not withheld, substitution; the layout knows the
    // first two only.
    if (v.IssRetido == irNormal)
        TipoRecolhimento = QStringLiteral("A");
    else if (v.IssRetido == irRetencao)
        TipoRecolhimento = QStringLiteral("R");
    else
        TipoRecolhimento.clear();
    // "A" and "R" stand for the same two cases that the signature text marks as "N" and "S"; the
    // two sets of letters must not be mixed.
    Campo(tcStr, "TipoRecolhimento", 1, 1, 1, TipoRecolhimento);

    const QString tagMunicipio = QStringLiteral("MunicipioPrestacao");
    // Both the code and the name come from the service's municipality code. Unlike the taker's
    // city, no stored name takes precedence.
    Campo(tcStr, "MunicipioPrestacao", 1, 10, 1, siafiDoIbge(tagMunicipio, s.CodigoMunicipio));
    Campo(tcStr, "MunicipioPrestacaoDescricao", 1, 30, 1, nomeDoIbge(tagMunicipio, s.CodigoMunicipio));
    Campo(tcStr, "Operacao", 1, 1, 1, OperacaoServicoToStr(s.Operacao));
    Campo(tcStr, "Tributacao", 1, 1, 1, TributacaoServicoToStr(s.Tributacao));

    // Two lists, because the layout wants all the values first and all the rates after them, not
    // in pairs. Both keep the order PIS, COFINS, INSS, IR, CSLL, and each entry is passed with a
    // minimum occurrence of 1, zero amounts included.
    const struct
    {
        const char *tag;
        rtl::Currency valor;
    } valores[] = {{"ValorPIS", v.ValorPis},
                   {"ValorCOFINS", v.ValorCofins},
                   {"ValorINSS", v.ValorInss},
                   {"ValorIR", v.ValorIr},
                   {"ValorCSLL", v.ValorCsll}},
      aliquotas[] = {{"AliquotaPIS", v.AliquotaPis},
                     {"AliquotaCOFINS", v.AliquotaCofins},
                     {"AliquotaINSS", v.AliquotaInss},
                     {"AliquotaIR", v.AliquotaIr},
                     {"AliquotaCSLL", v.AliquotaCsll}};
    for (const auto &c : valores)
        Campo(tcDe2, c.tag, 1, 15, 1, moeda(c.valor));
    for (const auto &c : aliquotas)
        Campo(tcDe4, c.tag, 1, 6, 1, moeda(c.valor));
    Campo(tcStr, "DescricaoRPS", 1, 1500, 1, NFSe->OutrasInformacoes);
}

// Writes the telephones of both parties, split by DividirTelefone, and the reason for
// cancellation.
void TNFSeW_ISSDSF::GerarTelefones()
{
    const TNFSe &n = *NFSe;
    const TTelefoneDSF prestador = DividirTelefone(n.PrestadorServico.Contato.Telefone);
    const TTelefoneDSF tomador = DividirTelefone(n.Tomador.Contato.Telefone);
    Campo(tcStr, "DDDPrestador", 0, 3, 1, prestador.ddd);
    Campo(tcStr, "TelefonePrestador", 0, 8, 1, prestador.numero);
    Campo(tcStr, "DDDTomador", 0, 3, 1, tomador.ddd);
    Campo(tcStr, "TelefoneTomador", 0, 8, 1, tomador.numero);
    // A cancelled RPS has to give a reason of at least one character; for any other status the
    // field is optional.
    if (n.Status == srCancelado)
        Campo(tcStr, "MotCancelamento", 1, 80, 1, n.MotivoCancelamento);
    else
        Campo(tcStr, "MotCancelamento", 0, 80, 0, n.MotivoCancelamento);
}

// The intermediary is optional, and only the digits of its document are written.
void TNFSeW_ISSDSF::GerarIntermediarioServico()
{
    Campo(tcStr, "CPFCNPJIntermediario", 0, 14, 0, digitos(NFSe->IntermediarioServico.CpfCnpj));
}

// Writes the deductions and then the service items. Each list gets its group only when it has
// entries, so an RPS without deductions has no Deducoes element.
void TNFSeW_ISSDSF::GerarDeducoesItens()
{
    const TDadosServico &s = NFSe->Servico;
    if (s.Deducao.Count() > 0) {
        // Both tables are indexed by the enum's numeric value, with an empty text at position 0,
        // so their order must follow the enums in step.
        static const QString kDeducaoPor[] = {QString(), QStringLiteral("Percentual"),
                                              QStringLiteral("Valor")};
        static const QString kTipoDeducao[] = {QString(), QStringLiteral("Despesas com Materiais"),
                                               QStringLiteral("Despesas com Subempreitada"),
                                               QStringLiteral("Deducao de Valor")};
        Gerador.wGrupo(QStringLiteral("Deducoes"));
        for (int i = 0; i < s.Deducao.Count(); ++i) {
            const TDeducaoCollectionItem &d = *s.Deducao.GetItem(i);
            Gerador.wGrupo(QStringLiteral("Deducao"));
            // The bound keeps the index inside the table: a value past dpValor, or past
            // tdDeducaoValor for the type below, is written as an empty text. A new enum value
            // therefore needs a table entry and a new bound.
            Campo(tcStr, "DeducaoPor", 1, 20, 1,
                  d.DeducaoPor <= dpValor ? kDeducaoPor[d.DeducaoPor] : QString());
            Campo(tcStr, "TipoDeducao", 0, 255, 1,
                  d.TipoDeducao <= tdDeducaoValor ? kTipoDeducao[d.TipoDeducao] : QString());
            Campo(tcStr, "CPFCNPJReferencia", 0, 14, 1, digitos(d.CpfCnpjReferencia));
            Campo(tcStr, "NumeroNFReferencia", 0, 10, 1, d.NumeroNFReferencia);
            Campo(tcDe2, "ValorTotalReferencia", 0, 18, 1, moeda(d.ValorTotalReferencia));
            Campo(tcDe2, "PercentualDeduzir", 0, 18, 1, moeda(d.PercentualDeduzir));
            Campo(tcDe2, "ValorDeduzir", 0, 8, 1, moeda(d.ValorDeduzir));
            Gerador.wGrupo(QStringLiteral("/Deducao"));
        }
        Gerador.wGrupo(QStringLiteral("/Deducoes"));
    }

    if (s.ItemServico.Count() > 0) {
        Gerador.wGrupo(QStringLiteral("Itens"));
        for (int i = 0; i < s.ItemServico.Count(); ++i) {
            const TItemServicoCollectionItem &item = *s.ItemServico.GetItem(i);
            Gerador.wGrupo(QStringLiteral("Item"));
            Campo(tcStr, "DiscriminacaoServico", 1, 80, 1, item.Descricao);
            Campo(tcDe4, "Quantidade", 1, 15, 1, moeda(item.Quantidade));
            // The field type comes from the row, because the number of decimals depends on the
            // variant; the Siat row sets tcDe4.
            Campo(m_linha->valorUnitario, "ValorUnitario", 1, 20, 1, moeda(item.ValorUnitario));
            // The total is taken as stored in the item and is not recalculated from quantity and
            // unit price.
            Campo(tcDe2, "ValorTotal", 1, 18, 1, moeda(item.ValorTotal));
            Campo(tcStr, "Tributavel", 1, 1, 0, SimNaoNFSeToSN(item.Tributavel));
            Gerador.wGrupo(QStringLiteral("/Item"));
        }
        Gerador.wGrupo(QStringLiteral("/Itens"));
    }
}
