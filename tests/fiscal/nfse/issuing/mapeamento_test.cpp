// The service invoice turned into one RPS: every coded column and its edges,
// the taker and the intermediary, items, deductions and instalments, and the
// build stopped, with the column and the value, by an operation nature or an
// incidence city the tables do not know.
#include "nfse_fixture.h"

#include "bibfiscalnfse.h"
#include "dm.h"
#include "nfsenfse.h"
#include "radunfse.h"
#include "radunfsenotasfiscais.h"
#include "vx_datacase.h"
#include "vx_fieldmetrics.h"

#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

using namespace nfseemissao;

namespace {

// Makes the expected amount an rtl::Currency, so EXPECT_EQ compares two values of that type and
// not a Currency with a double.
rtl::Currency moeda(double v)
{
    return rtl::Currency(v);
}

} // namespace

// Adds the two ways the tests below run the mapping: montar returns the RPS that was built, erroDe
// the message that stopped the build.
class NfseMapeamentoTest : public NfseTest
{
  protected:
    // The invoice as the component's only RPS.
    TNFSe &montar(int nota)
    {
        // The build takes no argument: the invoice reaches it only as the current row of the data
        // module, so the row has to be chosen first.
        selecionar(nota);
        // Some tests build several times on the same component. Without the clearing, the second
        // build would leave two RPS, and rps(), which reads index 0, would still give the first
        // one.
        nfse().NotasFiscais().Clear();
        NFSeRADU_AddNFSELista();
        // EXPECT and not ASSERT, because a gtest ASSERT returns void and this function has to
        // return a reference. The reference points into the collection the next call clears, so
        // read it before building again.
        EXPECT_EQ(nfse().NotasFiscais().Count(), 1);
        return rps();
    }
    // Only rtl::Exception is turned into text; another type of exception goes through to gtest and
    // fails the test there.
    QString erroDe(int nota)
    {
        try {
            montar(nota);
        } catch (const rtl::Exception &e) {
            return e.message();
        }
        // Reached when the build did not stop. The text matches no expected message, so the
        // comparison fails and shows why.
        return u("(nada levantado)");
    }
};

// Invoice 801 has every group filled. Its values mostly differ between neighbouring fields, so a
// column mapped to the wrong field shows up as a mismatch.
TEST_F(NfseMapeamentoTest, NotaCompletaViraUmRps)
{
    const TNFSe &n = montar(801);
    EXPECT_EQ(n.Competencia, u("01/12/2026"));
    EXPECT_EQ(n.IdentificacaoRps.Numero, u("15"));
    EXPECT_EQ(n.IdentificacaoRps.Serie, u("A"));
    EXPECT_EQ(n.IdentificacaoRps.Tipo, trRPS);
    EXPECT_EQ(n.SeriePrestacao, u("99"));
    // The two dates are a day apart, so the invoice's issue date and the RPS's own cannot be
    // swapped unnoticed.
    EXPECT_EQ(n.DataEmissao.date(), QDate(2026, 12, 14));
    EXPECT_EQ(n.DataEmissaoRps.date(), QDate(2026, 12, 13));
    EXPECT_EQ(n.NaturezaOperacao, no1);
    EXPECT_EQ(n.RegimeEspecialTributacao, retSimplesNacional); // code 10
    EXPECT_EQ(n.OptanteSimplesNacional, snSim);
    EXPECT_EQ(n.IncentivadorCultural, snNao);
    EXPECT_EQ(n.Producao, snNao);
    EXPECT_EQ(n.Status, srNormal);
    EXPECT_EQ(n.OutrasInformacoes, u("OBS"));
    EXPECT_EQ(n.RpsSubstituido.Numero, u("44"));
    EXPECT_EQ(n.RpsSubstituido.Serie, u("B"));
    EXPECT_EQ(n.RpsSubstituido.Tipo, trNFConjugada);

    const TValores &v = n.Servico.Valores;
    // The amounts agree with the rates below: on 300, PIS at 0.65% is 1.95, COFINS at 3% is 9, IR
    // at 1.5% is 4.5 and CSLL at 1% is 3.
    EXPECT_EQ(v.ValorServicos, moeda(300));
    EXPECT_EQ(v.ValorDeducoes, moeda(10));
    EXPECT_EQ(v.ValorPis, moeda(1.95));
    EXPECT_EQ(v.ValorCofins, moeda(9));
    EXPECT_EQ(v.ValorInss, moeda(0.5));
    EXPECT_EQ(v.ValorIr, moeda(4.5));
    EXPECT_EQ(v.ValorCsll, moeda(3));
    EXPECT_EQ(v.IssRetido, irRetencao); // 1: "SIM" on the screen
    EXPECT_EQ(v.JustificativaDeducao, u("SEM DEDUCAO"));
    EXPECT_EQ(v.OutrasRetencoes, moeda(0.1));
    EXPECT_EQ(v.DescontoCondicionado, moeda(0.2));
    EXPECT_EQ(v.DescontoIncondicionado, moeda(0.3));
    // 300 of services less 10 of deductions.
    EXPECT_EQ(v.BaseCalculo, moeda(290));
    // The ISS rate is a plain double, so it needs the floating-point comparison; the other rates
    // are Currency and compare exactly.
    EXPECT_DOUBLE_EQ(v.Aliquota, 2.5);
    EXPECT_EQ(v.AliquotaPis, moeda(0.65));
    EXPECT_EQ(v.AliquotaCofins, moeda(3));
    EXPECT_EQ(v.AliquotaIr, moeda(1.5));
    EXPECT_EQ(v.AliquotaCsll, moeda(1));
    // 300 less PIS 1.95, COFINS 9, IR 4.5 and CSLL 3 gives 281.55.
    EXPECT_EQ(v.ValorLiquidoNfse, moeda(281.55));
    // 2.5% of the base of 290 is 7.25. With the ISS withheld, the withheld amount and the tax
    // itself are the same.
    EXPECT_EQ(v.ValorIssRetido, moeda(7.25));
    EXPECT_EQ(v.ValorIss, moeda(7.25));

    const TDadosServico &s = n.Servico;
    EXPECT_EQ(s.ItemListaServico, u("14.01"));
    EXPECT_EQ(s.xItemListaServico, u("Lubrificacao"));
    EXPECT_EQ(s.CodigoCnae, u("9511800"));
    EXPECT_EQ(s.CodigoTributacaoMunicipio, u("1401"));
    // The service text and the approximate tax line share one field, parted by a bare carriage
    // return.
    EXPECT_EQ(s.Discriminacao, u("MANUTENCAO DE COMPUTADORES\rTrib aprox R$ 10,00"));
    // The same city twice in two types: text here, a number in MunicipioIncidencia below.
    EXPECT_EQ(s.CodigoMunicipio, u("4106902"));
    EXPECT_EQ(s.ResponsavelRetencao, rrPrestador);
    EXPECT_EQ(s.ExigibilidadeISS, exiExigivel);
    EXPECT_EQ(s.CodigoPais, 1058);
    EXPECT_EQ(s.MunicipioIncidencia, kCuritiba);

    // The provider, from the company row.
    EXPECT_EQ(n.Prestador.Cnpj, u("11222333000181"));
    // Stored encrypted by the fixture, so this also proves the decryption. The settings row holds
    // another password, "senha-cfg", which must not end up here.
    EXPECT_EQ(n.Prestador.Senha, u("senha-web"));
    EXPECT_EQ(n.PrestadorServico.RazaoSocial, u("EMPRESA TESTE LTDA"));

    // The taker: "&" becomes "E", documents and phone as digits, the city's
    // code; a Brazilian address carries no country.
    EXPECT_EQ(n.Tomador.RazaoSocial, u("A E B INFORMATICA LTDA"));
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, u("11444777000161"));
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.InscricaoMunicipal, u("987654"));
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.InscricaoEstadual, u("9044016688"));
    EXPECT_EQ(n.Tomador.Endereco.Endereco, u("RUA DAS FLORES"));
    EXPECT_EQ(n.Tomador.Endereco.Numero, u("10"));
    EXPECT_EQ(n.Tomador.Endereco.Complemento, u("SALA 3"));
    EXPECT_EQ(n.Tomador.Endereco.CEP, u("80010000"));
    EXPECT_EQ(n.Tomador.Endereco.xMunicipio, u("CURITIBA"));
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, u("4106902"));
    EXPECT_EQ(n.Tomador.Endereco.CodigoPais, 0);
    EXPECT_TRUE(n.Tomador.Endereco.xPais.isEmpty());
    EXPECT_EQ(n.Tomador.Contato.Telefone, u("4132221111"));
    EXPECT_EQ(n.Tomador.Contato.Email, u("ab@exemplo.com.br"));

    EXPECT_EQ(n.IntermediarioServico.RazaoSocial, u("C E D GMBH"));
    EXPECT_EQ(n.ConstrucaoCivil.CodigoObra, u("OB1"));
    EXPECT_EQ(n.ConstrucaoCivil.Art, u("ART1"));
    EXPECT_EQ(n.NfseSubstituida, u("NF9"));
    EXPECT_EQ(n.NfseSubstituidora, u("NF10"));
    EXPECT_EQ(n.ValorCredito, moeda(1.5));
    EXPECT_EQ(n.DeducaoMateriais, snNao);
    EXPECT_EQ(n.CondicaoPagamento.Condicao, cpCartaoDebito); // 4: debit card

    // Three instalments numbered from 1; the count is the rows plus one.
    const TCondicaoPagamento &c = n.CondicaoPagamento;
    // ASSERT, because the lines after it index the collection and must not run on a shorter one.
    ASSERT_EQ(c.Parcelas.Count(), 3);
    EXPECT_EQ(c.QtdParcela, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.Parcelas.Items(i)->Parcela, i + 1);
    EXPECT_EQ(c.Parcelas.Items(0)->DataVencimento.date(), QDate(2027, 1, 14));
    EXPECT_EQ(c.Parcelas.Items(2)->Valor, moeda(81.55));

    // Deductions by the screen's codes: 1 percentage / materials, 2 value /
    // 3 other.
    ASSERT_EQ(s.Deducao.Count(), 2);
    const TDeducaoCollectionItem *d = s.Deducao.Items(0);
    EXPECT_EQ(d->DeducaoPor, dpPercentual);
    EXPECT_EQ(d->TipoDeducao, tdMateriais);
    EXPECT_EQ(d->CpfCnpjReferencia, u("52998224725"));
    EXPECT_EQ(d->NumeroNFReferencia, u("123"));
    EXPECT_EQ(d->ValorTotalReferencia, moeda(50));
    // 10% of the referenced 50 is the 5 expected in ValorDeduzir.
    EXPECT_EQ(d->PercentualDeduzir, moeda(10));
    EXPECT_EQ(d->ValorDeduzir, moeda(5));
    EXPECT_EQ(s.Deducao.Items(1)->DeducaoPor, dpValor);
    EXPECT_EQ(s.Deducao.Items(1)->TipoDeducao, tdDeducaoValor);

    // Items, each with its own profile.
    ASSERT_EQ(s.ItemServico.Count(), 2);
    const TItemServicoCollectionItem *a = s.ItemServico.Items(0);
    // The service code travels in CodServ, checked at the end of this item; CodigoServico stays
    // empty.
    EXPECT_TRUE(a->CodigoServico.isEmpty());
    EXPECT_EQ(a->Descricao, u("MANUTENCAO"));
    // 2 units at 100 make 200, and the item's taxes follow from that: ISS at 2.5% is 5, PIS at
    // 0.65% is 1.3, COFINS at 3% is 6, IR at 1.5% is 3.
    EXPECT_EQ(a->Quantidade, moeda(2));
    EXPECT_EQ(a->ValorUnitario, moeda(100));
    EXPECT_EQ(a->ValorTotal, moeda(200));
    EXPECT_EQ(a->ValorServicos, moeda(200));
    EXPECT_EQ(a->ValorIss, moeda(5));
    EXPECT_EQ(a->BaseCalculo, moeda(200));
    EXPECT_DOUBLE_EQ(a->Aliquota, 2.5);
    // The item's own discounts, 0.1 and 0.2, not the invoice's 0.2 and 0.3.
    EXPECT_EQ(a->DescontoCondicionado, moeda(0.1));
    EXPECT_EQ(a->DescontoIncondicionado, moeda(0.2));
    EXPECT_EQ(a->Discriminacao, u("MANUTENCAO DE COMPUTADORES"));
    EXPECT_EQ(a->Tributavel, snSim);
    EXPECT_EQ(a->ValorCsll, moeda(2));
    EXPECT_EQ(a->ValorPis, moeda(1.3));
    EXPECT_EQ(a->ValorCofins, moeda(6));
    EXPECT_EQ(a->ValorInss, moeda(0.4));
    EXPECT_EQ(a->ValorIr, moeda(3));
    EXPECT_EQ(a->CodServ, u("14.01"));
    const TItemServicoCollectionItem *b = s.ItemServico.Items(1);
    EXPECT_EQ(b->Descricao, u("INSTALACAO DE SOFTWARE"));
    // Another rate and another taxable flag than the first item's: the profile is looked up again
    // for each item, not once for the invoice.
    EXPECT_DOUBLE_EQ(b->Aliquota, 5);
    EXPECT_EQ(b->Tributavel, snNao);
    EXPECT_EQ(b->ValorDeducoes, moeda(10));
    // The profile dataset stays on the last item's.
    EXPECT_EQ(DM->NST.FieldByName(u("NST_CODIGO")).AsInteger(), 802);
}

// Invoice 802 leaves most columns at zero or blank and has no items, deductions or instalments. It
// shows which fields keep the model's defaults, and that a zero does not mean the same in every
// column.
TEST_F(NfseMapeamentoTest, NotaNuaFicaNosPadroesDoModelo)
{
    // Country names as the start-up puts them on the customer case.
    if (TFieldMetric *m = DM->DataCase.FindFieldMetric(u("CON"), u("CON_PAIS"))) {
        // Names and codes pair by position, so ALEMANHA goes with 230, the pair expected in the
        // taker's address below.
        m->setListItems({u("BRASIL"), u("ALEMANHA")});
        m->setListValues({u("1058"), u("230")});
    }
    const TNFSe &n = montar(802);
    // Zero is kept as this RPS's own number, while the same zero in the replaced RPS means there
    // is none.
    EXPECT_EQ(n.IdentificacaoRps.Numero, u("0"));
    EXPECT_EQ(n.IdentificacaoRps.Serie, u("C"));
    EXPECT_EQ(n.IdentificacaoRps.Tipo, trRPS); // code 0 keeps the default
    EXPECT_EQ(n.NaturezaOperacao, no511);
    EXPECT_EQ(n.RegimeEspecialTributacao, retNenhum); // code 0
    EXPECT_EQ(n.Status, srNormal);                    // code 0
    // A replaced RPS numbered 0 is none, whatever its series and type.
    EXPECT_TRUE(n.RpsSubstituido.Numero.isEmpty());
    EXPECT_TRUE(n.RpsSubstituido.Serie.isEmpty());
    EXPECT_EQ(n.RpsSubstituido.Tipo, trRPS);
    EXPECT_EQ(n.Servico.Valores.IssRetido, irNormal);
    // Not the company's city (kCuritiba), so the incidence city is seen to come from its own
    // column.
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 3550308);
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.Count(), 0);
    // The same rows-plus-one rule as in the full invoice: no instalments still give 1.
    EXPECT_EQ(n.CondicaoPagamento.QtdParcela, 1);
    EXPECT_EQ(n.CondicaoPagamento.Condicao, cpCartaoCredito); // 5: credit card
    EXPECT_EQ(n.Servico.Deducao.Count(), 0);
    EXPECT_EQ(n.Servico.ItemServico.Count(), 0);
    // The taker abroad: its country, and no intermediary.
    EXPECT_EQ(n.Tomador.RazaoSocial, u("C E D GMBH"));
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro, u("DE123456789"));
    // A taker abroad gets this fixed code in place of a city's, and the country fields, left empty
    // for a Brazilian address, are filled.
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, u("9999999"));
    EXPECT_EQ(n.Tomador.Endereco.CodigoPais, 230);
    EXPECT_EQ(n.Tomador.Endereco.xPais, u("ALEMANHA"));
    EXPECT_TRUE(n.IntermediarioServico.RazaoSocial.isEmpty());
}

// Writes one number into four columns at once and checks each against its own table. A code a
// table does not know falls back to that table's default and does not stop the build.
TEST_F(NfseMapeamentoTest, CodigosPorTabela)
{
    struct Caso
    {
        int codigo;
        TnfseCondicaoPagamento condicao;
        TnfseRegimeEspecialTributacao regime;
        TnfseExigibilidadeISS exigibilidade;
        TnfseSituacaoTributaria iss;
    };
    // Code 3, for instance, is payment by term, estimated regime, exemption and ISS substitution.
    // Code 4 is still known to the first three, but the ISS column only tells 1 and 3 apart from
    // normal. Code 16 is beyond all four and gives the defaults, as 0 does.
    const Caso casos[] = {
        {0, cpAVista, retNenhum, exiExigivel, irNormal},
        {1, cpAVista, retNenhum, exiExigivel, irRetencao},
        {2, cpNaApresentacao, retMicroempresaMunicipal, exiNaoIncidencia, irNormal},
        {3, cpAPrazo, retEstimativa, exiIsencao, irSubstituicao},
        {4, cpCartaoDebito, retSociedadeProfissionais, exiExportacao, irNormal},
        {5, cpCartaoCredito, retCooperativa, exiImunidade, irNormal},
        {7, cpAVista, retMicroempresarioEmpresaPP, exiSuspensaProcessoAdministrativo, irNormal},
        {8, cpAVista, retLucroReal, exiExigivel, irNormal},
        {15, cpAVista, retOutros, exiExigivel, irNormal},
        {16, cpAVista, retNenhum, exiExigivel, irNormal},
    };
    for (const Caso &c : casos) {
        const QString n = QString::number(c.codigo);
        // Two of the columns belong to the invoice; the other two, changed next, belong to profile
        // 803, the one invoice 802 uses.
        mudar(u("UPDATE NOTASERV SET NFS_CONDIPAG_CONDICAO = ") + n +
              u(", NFS_SERVICO_VALORES_ISSRETIDO = ") + n + u(" WHERE NFS_CODIGO = 802"));
        mudar(u("UPDATE NOTASERVTABS SET NST_REGIMEESPECIALTRIBUTACAO = ") + n +
              u(", NST_SERVICO_EXIGIBILIDADEISS = ") + n + u(" WHERE NST_CODIGO = 803"));
        // Built after both updates: montar opens the invoice again, so each turn maps the new
        // codes.
        const TNFSe &r = montar(802);
        EXPECT_EQ(r.CondicaoPagamento.Condicao, c.condicao) << c.codigo;
        EXPECT_EQ(r.RegimeEspecialTributacao, c.regime) << c.codigo;
        EXPECT_EQ(r.Servico.ExigibilidadeISS, c.exigibilidade) << c.codigo;
        EXPECT_EQ(r.Servico.Valores.IssRetido, c.iss) << c.codigo;
    }
}

TEST_F(NfseMapeamentoTest, CompetenciaLidaDeCadaFormaDaColuna)
{
    // The text column goes to the RPS as it is: a month alone, a name or a
    // blank are kept for the layout to write or convert.
    for (const char *coluna : {"12/2026", "202612", "2026-12-01", "01/12/2026 10:30:00", "DEZEMBRO", ""}) {
        // The value is put straight between the SQL quotes, so a sample added to the list must not
        // hold an apostrophe.
        mudar(u("UPDATE NOTASERV SET NFS_COMPETENCIA = '") + QString::fromLatin1(coluna) +
              u("' WHERE NFS_CODIGO = 801"));
        // QString treats null and empty as equal, so the blank case passes whichever of the two
        // the field gives.
        EXPECT_EQ(montar(801).Competencia, QString::fromLatin1(coluna)) << coluna;
    }
}

// Unlike the codes above, these two columns have no default to fall back on: the build stops, and
// the message gives the column and the value after a carriage return.
TEST_F(NfseMapeamentoTest, NaturezaECidadeDesconhecidasParamNomeandoColuna)
{
    mudar(u("UPDATE NOTASERVTABS SET NST_NATUREZAOPERACAO = 999 WHERE NST_CODIGO = 803"));
    EXPECT_EQ(erroDe(802), u("Natureza de operação desconhecida!\rNST_NATUREZAOPERACAO: 999"));
    // The nature goes back to a known code in the same update; with 999 still there, the build
    // could stop on the nature and never show the city's message.
    mudar(u("UPDATE NOTASERVTABS SET NST_NATUREZAOPERACAO = 1, NST_SERVICO_MUNICIPIOINCIDENCIA = 'NARNIA' "
            "WHERE NST_CODIGO = 803"));
    // The update writes only NARNIA; the message adds the state to it.
    EXPECT_EQ(erroDe(802),
              u("Município não encontrado na tabela do IBGE!\rNST_SERVICO_MUNICIPIOINCIDENCIA: NARNIA - SP"));
}
