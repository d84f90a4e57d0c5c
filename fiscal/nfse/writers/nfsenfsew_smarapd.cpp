/*
 * Writes one RPS as a tbnfd document holding a single nfd record. GerarXml sets the comma as
 * decimal sign, opens the root and stores the id; GerarNfd writes the header and then calls the
 * section methods one after another, each appending to the shared Gerador, so their order is the
 * order of the elements. The prefix changes on the way: only the root carries it, and GerarXml
 * sets it again before closing the root. The result is true only when no alert was listed.
 */
#include "nfsenfsew_smarapd.h"

#include "dfenfecomum.h"
#include "dfeutil.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"

using dfenfecomum::digitos;
using dfenfecomum::moeda;
using namespace nfsenfsew_smarapd;

namespace {

// Marks a taker abroad. It is compared as text, and it decides both the person type and where the
// city's name comes from.
const QString kMunicipioExterior = QStringLiteral("9999999");
// The municipality a taker's code that is no number stands for.
constexpr int kMunicipioPadraoSMARAPD = 3202405;

} // namespace

QString TNFSeW_SMARAPD::NomeClasse() const
{
    return QStringLiteral("TNFSeW_SMARAPD");
}

QString TNFSeW_SMARAPD::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

bool TNFSeW_SMARAPD::GerarXml()
{
    TNFSe &n = *NFSe;
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    {
        // The object lives until the end of this block, so the whole document is written under the
        // comma. GerarRetencoesEDeducoes also reads the separator back from the generator's
        // options, and so has to run inside the block.
        const nfsenfsew::TSinalDecimal virgula(Gerador, QLatin1Char(','));
        Gerador.wGrupo(QStringLiteral("tbnfd"));
        // Number 45 and series E give the id 45E; only the number is stripped to its digits.
        n.InfID.ID = digitos(n.IdentificacaoRps.Numero) + n.IdentificacaoRps.Serie;
        GerarNfd();
        // The document closes with the prefix it opened with.
        Gerador.Prefixo = Prefixo4;
        Gerador.wGrupo(QStringLiteral("/tbnfd"));
    }
    Gerador.AjustarLayoutTXT(n.InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

void TNFSeW_SMARAPD::GerarNfd()
{
    const TNFSe &n = *NFSe;
    // From here on no element has a prefix, nfd included, and the sections called below rely on
    // that.
    Gerador.Prefixo.clear();
    Gerador.wGrupo(QStringLiteral("nfd"));
    // The note has no number of its own yet, hence the fixed 0; the RPS's number follows in
    // numerort at the end of the record.
    Campo(tcStr, "numeronfd", 1, 12, 1, QStringLiteral("0"));
    Campo(tcStr, "codseriedocumento", 1, 12, 1, n.IdentificacaoRps.Serie);
    Campo(tcStr, "codnaturezaoperacao", 1, 12, 1, NaturezaOperacaoToStr(n.NaturezaOperacao));
    Campo(tcStr, "codigocidade", 1, 12, 1, QStringLiteral("3"));
    Campo(tcStr, "inscricaomunicipalemissor", 1, 11, 1, n.Prestador.InscricaoMunicipal);
    Campo(tcDatVcto, "dataemissao", 1, 21, 1, n.DataEmissao);
    GerarTomador();
    GerarFaturas();
    GerarServicos();
    GerarTransportadora();
    GerarRetencoesEDeducoes();
    GerarFechamento();
    Gerador.wGrupo(QStringLiteral("/nfd"));
}

void TNFSeW_SMARAPD::GerarTomador()
{
    const TDadosTomador &t = NFSe->Tomador;
    const TIdentificacaoTomador &id = t.IdentificacaoTomador;
    // The digits alone decide the person type and fill cpfcnpjtomador. Eleven digits make the
    // taker an "F"; any other count, none included, makes it a "J".
    const QString documento = digitos(id.CpfCnpj);
    Campo(tcStr, "razaotomador", 1, 120, 1, t.RazaoSocial);
    Campo(tcStr, "tppessoa", 1, 120, 1, documento.size() == 11 ? QStringLiteral("F") : QStringLiteral("J"));
    if (t.Endereco.CodigoMunicipio == kMunicipioExterior)
        Campo(tcStr, "tppessoa", 1, 120, 1, QStringLiteral("O"));
    Campo(tcStr, "nomefantasiatomador", 1, 120, 1, t.RazaoSocial);
    Campo(tcStr, "enderecotomador", 1, 50, 1, t.Endereco.Endereco);
    Campo(tcStr, "numeroendereco", 1, 50, 1, t.Endereco.Numero);
    GerarCidadeTomador();
    Campo(tcStr, "estadotomador", 1, 50, 1, t.Endereco.UF);
    Campo(tcStr, "paistomador", 1, 50, 1, t.Endereco.xPais);
    Campo(tcStr, "fonetomador", 1, 60, 1, t.Contato.Telefone);
    // Never filled: an empty element with its missing-value alert.
    Campo(tcStr, "faxtomador", 1, 60, 1, QString());
    Campo(tcStr, "ceptomador", 1, 8, 1, digitos(t.Endereco.CEP));
    Campo(tcStr, "bairrotomador", 1, 50, 1, t.Endereco.Bairro);
    Campo(tcStr, "emailtomador", 1, 60, 1, t.Contato.Email);
    Campo(tcStr, "cpfcnpjtomador", 1, 14, 1, documento);
    Campo(tcStr, "inscricaoestadualtomador", 1, 14, 1, digitos(id.InscricaoEstadual));
    Campo(tcStr, "inscricaomunicipaltomador", 1, 14, 1, digitos(id.InscricaoMunicipal));
    Campo(tcStr, "observacao", 1, 500, 1, NFSe->OutrasInformacoes);
}

void TNFSeW_SMARAPD::GerarCidadeTomador()
{
    const TEndereco &e = NFSe->Tomador.Endereco;
    const char *tag = "cidadetomador";
    // Has to come before the conversion below: 9999999 is a valid integer and would otherwise be
    // looked up as a municipality.
    if (e.CodigoMunicipio == kMunicipioExterior) {
        Campo(tcStr, tag, 1, 50, 1, e.xMunicipio);
        return;
    }
    // A code that is no number, an empty one included, stands for the
    // layout's own municipality.
    bool ok = false;
    // The flag is needed because toInt also returns 0 on failure, and 0 would then be looked up as
    // a code. The text 3550308 is looked up as itself, while an empty text leads to 3202405.
    const int codigo = e.CodigoMunicipio.toInt(&ok);
    Campo(tcStr, tag, 1, 50, 1, NomeMunicipioPorIbge(ok ? codigo : kMunicipioPadraoSMARAPD));
}

void TNFSeW_SMARAPD::GerarFaturas()
{
    const TParcelasCollection &parcelas = NFSe->CondicaoPagamento.Parcelas;
    // The group is written even when there are no instalments, and is then empty.
    Gerador.wGrupo(QStringLiteral("tbfatura"));
    for (int k = 0; k < parcelas.Count(); ++k) {
        const TParcelasCollectionItem &p = *parcelas.GetItem(k);
        Gerador.wGrupo(QStringLiteral("fatura"));
        Campo(tcStr, "numfatura", 1, 12, 1, QString::number(p.Parcela));
        Campo(tcDatVcto, "vencimentofatura", 1, 12, 1, p.DataVencimento);
        Campo(tcDe2, "valorfatura", 1, 12, 1, moeda(p.Valor));
        Gerador.wGrupo(QStringLiteral("/fatura"));
    }
    Gerador.wGrupo(QStringLiteral("/tbfatura"));
}

void TNFSeW_SMARAPD::GerarServicos()
{
    const TDadosServico &s = NFSe->Servico;
    // Withholding is a property of the whole service, not of the item: it is worked out once and
    // repeated in every servico. Any state other than irRetencao counts as "false".
    const QString retido =
        s.Valores.IssRetido == irRetencao ? QStringLiteral("true") : QStringLiteral("false");
    Gerador.wGrupo(QStringLiteral("tbservico"));
    for (int k = 0; k < s.ItemServico.Count(); ++k) {
        const TItemServicoCollectionItem &i = *s.ItemServico.GetItem(k);
        Gerador.wGrupo(QStringLiteral("servico"));
        Campo(tcDe2, "quantidade", 1, 15, 1, moeda(i.Quantidade));
        Campo(tcStr, "descricao", 1, 255, 1, i.Descricao);
        Campo(tcStr, "codatividade", 1, 20, 1, i.CodigoServico116());
        Campo(tcDe2, "valorunitario", 1, 15, 1, moeda(i.ValorUnitario));
        Campo(tcDe2, "aliquota", 1, 15, 1, i.Aliquota);
        Campo(tcStr, "impostoretido", 1, 5, 1, retido);
        Gerador.wGrupo(QStringLiteral("/servico"));
    }
    Gerador.wGrupo(QStringLiteral("/tbservico"));
}

// Written for every RPS, also when the note names no carrier. The freight type and both weights
// are constants and take nothing from the note.
void TNFSeW_SMARAPD::GerarTransportadora()
{
    const TDadosTransportadora &t = NFSe->Transportadora;
    Campo(tcStr, "razaotransportadora", 1, 255, 1, t.xNomeTrans);
    Campo(tcStr, "cpfcnpjtransportadora", 1, 20, 1, digitos(t.xCpfCnpjTrans));
    Campo(tcStr, "enderecotransportadora", 1, 255, 1, t.xEndTrans);
    Campo(tcStr, "tipofrete", 1, 255, 1, QStringLiteral("2"));
    // Never filled: empty elements with their missing-value alerts.
    Campo(tcStr, "quantidade", 1, 255, 1, QString());
    Campo(tcStr, "especie", 1, 255, 1, QString());
    Campo(tcStr, "pesoliquido", 1, 255, 1, QStringLiteral("0"));
    Campo(tcStr, "pesobruto", 1, 255, 1, QStringLiteral("0"));
}

// The federal amounts are written without a test for zero, and so is the first deduction pair;
// only the second pair depends on there being a deduction.
void TNFSeW_SMARAPD::GerarRetencoesEDeducoes()
{
    const TValores &v = NFSe->Servico.Valores;
    Campo(tcDe2, "pis", 1, kTamanhoValor, 1, moeda(v.ValorPis));
    Campo(tcDe2, "cofins", 1, kTamanhoValor, 1, moeda(v.ValorCofins));
    Campo(tcDe2, "csll", 1, kTamanhoValor, 1, moeda(v.ValorCsll));
    Campo(tcDe2, "irrf", 1, kTamanhoValor, 1, moeda(v.ValorIr));
    Campo(tcDe2, "inss", 1, kTamanhoValor, 1, moeda(v.ValorInss));

    // The pair twice: from the values, then from the deduction, empty (with
    // its missing-value alerts) without one.
    const bool deduz = v.ValorDeducoes > rtl::Currency();
    Campo(tcStr, "descdeducoesconstrucao", 1, 500, 1, v.JustificativaDeducao);
    Campo(tcDe2, "totaldeducoesconstrucao", 1, kTamanhoValor, 1, moeda(v.ValorDeducoes));
    Campo(tcStr, "descdeducoesconstrucao", 1, 255, 1, deduz ? v.JustificativaDeducao : QString());
    // Written as text, with the document's decimal separator whatever the
    // workstation's.
    Campo(tcStr, "totaldeducoesconstrucao", 1, 15, 1,
          deduz ? dfeutil::FormatarDecimal(v.ValorDeducoes, 2, Gerador.Opcoes.DecimalChar) : QString());
}

void TNFSeW_SMARAPD::GerarFechamento()
{
    const TNFSe &n = *NFSe;
    // Compares the taker's municipality with that of PrestadorServico, not of Prestador, as plain
    // text. Two empty codes are equal and give "true".
    Campo(tcStr, "tributadonomunicipio", 1, 5, 1,
          n.Tomador.Endereco.CodigoMunicipio == n.PrestadorServico.Endereco.CodigoMunicipio
              ? QStringLiteral("true")
              : QStringLiteral("false"));
    // The number goes out as the note holds it, not cut down to its digits as it is for the id.
    Campo(tcStr, "numerort", 1, kTamanhoNumeroRps, 1, n.IdentificacaoRps.Numero);
    Campo(tcStr, "codigoseriert", 1, 2, 1, QStringLiteral("17"));
    Campo(tcDatVcto, "dataemissaort", 1, 21, 1, n.DataEmissaoRps);
    // Without this test a note that has no Competencia would get an empty element and a
    // missing-value alert, as the unfilled fields above do.
    if (!n.Competencia.isEmpty())
        Campo(tcStr, "fatorgerador", 1, 21, 1, n.Competencia);
}
