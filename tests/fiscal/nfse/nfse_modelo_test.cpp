/*
 * Pins the invoice model: the values a new document and its parts start with, the behaviour and
 * ownership of its lists, the second names some fields carry, and the ordinals of the deduction
 * enumerations. Default values are turned into text by the Texto overloads and compared in one
 * table, so fields of different types share a single check. Ownership is proved with items that
 * count their own destruction in a global counter, which each of those tests must reset first. The
 * second names are checked in both directions against the member they stand for.
 */
#include "nfsecodigos.h"
#include "nfsenfse.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One value of the model as text, so that a table can hold fields of every
// type: enumerations with names by their name, the coded ones by their code,
// money by its raw count, an invalid date as "0".
QString Texto(const QString &v)
{
    return v;
}
QString Texto(rtl::Currency v)
{
    // The raw count shows even the smallest unit, so an amount close to zero cannot pass for "0".
    return QString::number(v.raw());
}
QString Texto(int v)
{
    return QString::number(v);
}
QString Texto(double v)
{
    // The default format switches to an exponent for tiny values, so a small leftover does not
    // print as "0".
    return QString::number(v);
}
QString Texto(const QDateTime &v)
{
    // A default QDateTime is invalid, so "0" in a table means that no date was set.
    return v.isValid() ? v.toString(Qt::ISODate) : QStringLiteral("0");
}
// clang-format off
template <typename E>
    requires requires { TNomesEnumeradoNFSe<E>::nomes; }
// Applies only to enumerations that have a name table; the others need an overload of their own
// below. Without an exact match an unscoped enumeration could slip into the int overload and show
// its ordinal.
QString Texto(E v)
{
    return NomeEnumeradoNFSe(v);
}
// clang-format on
QString Texto(TnfseTipoRPS v)
{
    return TipoRPSToStr(v);
}
QString Texto(TnfseSituacaoTributaria v)
{
    // The code depends on the provider, so the tables settle on proNenhum for all of them.
    return IssRetidoToStr(v, proNenhum);
}
QString Texto(TnfseCondicaoPagamento v)
{
    return CondicaoPagamentoToStr(v);
}
QString Texto(TnfseResponsavelRetencao v)
{
    return ResponsavelRetencaoToStr(v);
}
QString Texto(TnfseOperacaoServico v)
{
    return OperacaoServicoToStr(v);
}
QString Texto(TnfseTributacaoServico v)
{
    return TributacaoServicoToStr(v);
}
QString Texto(TnfseTipoFrete v)
{
    return TipoFreteNFSeToStr(v);
}
QString Texto(TnfseUnidadeItem v)
{
    return UnidadeItemToStr(v);
}
QString Texto(TnfseDeducaoPor v)
{
    // Compared by ordinal, since the ordinals themselves matter for deductions; OrdinaisDaDeducao
    // pins them.
    return QString::number(v);
}
QString Texto(TnfseTipoDeducao v)
{
    return QString::number(v);
}

struct Padrao
{
    // The field's name serves only to label a failure; the comparison uses the two texts.
    const char *campo;
    QString valor;
    QString esperado;
};

void ConferePadroes(const std::vector<Padrao> &tabela)
{
    // Expectations do not stop the loop, so one run reports all the fields whose default is off.
    for (const Padrao &p : tabela)
        EXPECT_EQ(p.valor, p.esperado) << p.campo;
}

TEST(NFSeModelo, DocumentoNovoTemOsValoresDoModelo)
{
    // C++ refuses a const object without an initializer when its class has no constructor of its
    // own and would leave a plain member unset. Several defaults are not the neutral choice:
    // Producao, DeducaoMateriais, AtualizaTomador and TomadorExterior start as snSim. Retention
    // starts as "1" for the intermediary but as "2" in the service's values, and
    // RpsSubstituido.Tipo is "1" even while its Numero is empty.
    const TNFSe n;
    // clang-format off
    ConferePadroes({
        {"NomeArq", Texto(n.NomeArq), ""},
        {"InfID.ID", Texto(n.InfID.ID), ""},
        {"IdentificacaoRps.Numero", Texto(n.IdentificacaoRps.Numero), ""},
        {"IdentificacaoRps.Tipo", Texto(n.IdentificacaoRps.Tipo), "1"},
        {"DataEmissao", Texto(n.DataEmissao), "0"},
        {"DataEmissaoRps", Texto(n.DataEmissaoRps), "0"},
        {"HoraEmissaoRps", Texto(n.HoraEmissaoRps), "0"},
        {"NaturezaOperacao", Texto(n.NaturezaOperacao), "no1"},
        {"RegimeEspecialTributacao", Texto(n.RegimeEspecialTributacao), "retNenhum"},
        {"OptanteSimplesNacional", Texto(n.OptanteSimplesNacional), "snNao"},
        {"OptanteMEISimei", Texto(n.OptanteMEISimei), "snNao"},
        {"DataOptanteSimplesNacional", Texto(n.DataOptanteSimplesNacional), "0"},
        {"LogradouLocalPrestacaoServico", Texto(n.LogradouLocalPrestacaoServico), "llpTomador"},
        {"IncentivadorCultural", Texto(n.IncentivadorCultural), "snNao"},
        {"Producao", Texto(n.Producao), "snSim"},
        {"Status", Texto(n.Status), "srNormal"},
        {"RpsSubstituido.Numero", Texto(n.RpsSubstituido.Numero), ""},
        {"RpsSubstituido.Tipo", Texto(n.RpsSubstituido.Tipo), "1"},
        {"Quartos", Texto(n.Quartos.Count()), "0"},
        {"Prestador.Cnpj", Texto(n.Prestador.Cnpj), ""},
        {"Prestador.InscricaoMunicipal", Texto(n.Prestador.InscricaoMunicipal), ""},
        {"Prestador.Ccm", Texto(n.Prestador.Ccm), "0"},
        {"Prestador.ReceitaBruta", Texto(n.Prestador.ReceitaBruta), "0"},
        {"Prestador.DataInicio", Texto(n.Prestador.DataInicio), "0"},
        {"Prestador.Endereco.CodigoPais", Texto(n.Prestador.Endereco.CodigoPais), "0"},
        {"Tomador.IdentificacaoTomador.CpfCnpj", Texto(n.Tomador.IdentificacaoTomador.CpfCnpj), ""},
        {"Tomador.AtualizaTomador", Texto(n.Tomador.AtualizaTomador), "snSim"},
        {"Tomador.TomadorExterior", Texto(n.Tomador.TomadorExterior), "snSim"},
        {"Tomador.Endereco.EnderecoInformado", Texto(n.Tomador.Endereco.EnderecoInformado), ""},
        {"IntermediarioServico.IssRetido", Texto(n.IntermediarioServico.IssRetido), "1"},
        {"ConstrucaoCivil.CodigoPaisObra", Texto(n.ConstrucaoCivil.CodigoPaisObra), "0"},
        {"DeducaoMateriais", Texto(n.DeducaoMateriais), "snSim"},
        {"CondicaoPagamento.Condicao", Texto(n.CondicaoPagamento.Condicao), "A_VISTA"},
        {"CondicaoPagamento.QtdParcela", Texto(n.CondicaoPagamento.QtdParcela), "0"},
        {"CondicaoPagamento.Parcelas", Texto(n.CondicaoPagamento.Parcelas.Count()), "0"},
        {"Numero", Texto(n.Numero), ""},
        {"InformacoesComplementares", Texto(n.InformacoesComplementares), ""},
        {"ValorCredito", Texto(n.ValorCredito), "0"},
        {"PrestadorServico.IdentificacaoPrestador.Cnpj", Texto(n.PrestadorServico.IdentificacaoPrestador.Cnpj), ""},
        {"PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal",
         Texto(n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal), ""},
        {"PrestadorServico.IdentificacaoPrestador.InscricaoEstadual",
         Texto(n.PrestadorServico.IdentificacaoPrestador.InscricaoEstadual), ""},
        {"ValoresNfse.Aliquota", Texto(n.ValoresNfse.Aliquota), "0"},
        {"ValoresNfse.ValorIss", Texto(n.ValoresNfse.ValorIss), "0"},
        {"dhRecebimento", Texto(n.dhRecebimento), "0"},
        {"XML", Texto(n.XML), ""},
        {"NfseCancelamento.DataHora", Texto(n.NfseCancelamento.DataHora), "0"},
        {"NfseCancelamento.Pedido.CodigoCancelamento", Texto(n.NfseCancelamento.Pedido.CodigoCancelamento), ""},
        {"NfseCancelamento.Pedido.IdentificacaoNfse.Numero",
         Texto(n.NfseCancelamento.Pedido.IdentificacaoNfse.Numero), ""},
        {"TipoEmissao", Texto(n.TipoEmissao), "teNormalNFSe"},
        {"EmpreitadaGlobal", Texto(n.EmpreitadaGlobal), "EgOutros"},
        {"ModeloNFSe", Texto(n.ModeloNFSe), "55"},
        {"Cancelada", Texto(n.Cancelada), "snNao"},
        {"Canhoto", Texto(n.Canhoto), "tcNenhum"},
        {"Transportadora.cMunTrans", Texto(n.Transportadora.cMunTrans), "0"},
        {"Transportadora.cPaisTrans", Texto(n.Transportadora.cPaisTrans), "0"},
        {"Transportadora.vTipoFreteTrans", Texto(n.Transportadora.vTipoFreteTrans), "0"},
        {"Despesa", Texto(n.Despesa->Count()), "0"},
        {"email", Texto(n.email->Count()), "0"},
        {"TipoTributacaoRPS", Texto(n.TipoTributacaoRPS), "ttTribnoMun"},
        {"AssinaComChaveParams", Texto(n.AssinaComChaveParams->Count()), "0"},
        {"id_sis_legado", Texto(n.id_sis_legado), "0"},
        {"RegRec", Texto(n.RegRec), "regNenhum"},
        {"FrmRec", Texto(n.FrmRec), "frmNenhum"},
        {"PercentualCargaTributaria", Texto(n.PercentualCargaTributaria), "0"},
        {"ValorCargaTributaria", Texto(n.ValorCargaTributaria), "0"},
        {"PercentualCargaTributariaMunicipal", Texto(n.PercentualCargaTributariaMunicipal), "0"},
        {"ValorCargaTributariaMunicipal", Texto(n.ValorCargaTributariaMunicipal), "0"},
        {"PercentualCargaTributariaEstadual", Texto(n.PercentualCargaTributariaEstadual), "0"},
        {"ValorCargaTributariaEstadual", Texto(n.ValorCargaTributariaEstadual), "0"},
        // The service and its values.
        {"Servico.CodigoPais", Texto(n.Servico.CodigoPais), "0"},
        {"Servico.ExigibilidadeISS", Texto(n.Servico.ExigibilidadeISS), "exiExigivel"},
        {"Servico.MunicipioIncidencia", Texto(n.Servico.MunicipioIncidencia), "0"},
        {"Servico.ItemServico", Texto(n.Servico.ItemServico.Count()), "0"},
        {"Servico.Deducao", Texto(n.Servico.Deducao.Count()), "0"},
        {"Servico.Descricao", Texto(n.Servico.Descricao), ""},
        {"Servico.ResponsavelRetencao", Texto(n.Servico.ResponsavelRetencao), "1"},
        {"Servico.Operacao", Texto(n.Servico.Operacao), "A"},
        {"Servico.Tributacao", Texto(n.Servico.Tributacao), "C"},
        {"Servico.ValorCargaTributaria", Texto(n.Servico.ValorCargaTributaria), "0"},
        {"Servico.Valores.IssRetido", Texto(n.Servico.Valores.IssRetido), "2"},
        {"Servico.Valores.ValorServicos", Texto(n.Servico.Valores.ValorServicos), "0"},
        {"Servico.Valores.Aliquota", Texto(n.Servico.Valores.Aliquota), "0"},
        {"Servico.Valores.AliquotaSimples", Texto(n.Servico.Valores.AliquotaSimples), "0"},
        {"Servico.Valores.VlrOtrRtn", Texto(n.Servico.Valores.VlrOtrRtn), "0"},
        {"Servico.Valores.VlrRep", Texto(n.Servico.Valores.VlrRep), "0"},
        {"Servico.Valores.DesOtrRtn", Texto(n.Servico.Valores.DesOtrRtn), ""},
    });
    // clang-format on
}

TEST(NFSeModelo, PartesAvulsasNovasEstaoVazias)
{
    // The parts are built directly, without a list or a document around them, so what is checked
    // comes from each class itself and not from a list's New().
    const TPedidoCancelamento pedido;
    const TSubstituicaoNfse substituicao;
    const TInformacoesLote lote;
    const TChaveNFeRPS chave;
    const TMsgRetornoIdentificacaoRps rps;
    const TDeducaoCollectionItem deducao;
    const TParcelasCollectionItem parcela;
    const TQuartoCollectionItem quarto;
    const TDespesaCollectionItem despesa;
    // clang-format off
    ConferePadroes({
        {"TPedidoCancelamento.InfID.ID", Texto(pedido.InfID.ID), ""},
        {"TPedidoCancelamento.CodigoCancelamento", Texto(pedido.CodigoCancelamento), ""},
        {"TSubstituicaoNfse.NfseSubstituidora", Texto(substituicao.NfseSubstituidora), ""},
        {"TInformacoesLote.DataEnvioLote", Texto(lote.DataEnvioLote), "0"},
        {"TInformacoesLote.QtdNotasProcessadas", Texto(lote.QtdNotasProcessadas), "0"},
        {"TInformacoesLote.TempoProcessamento", Texto(lote.TempoProcessamento), "0"},
        {"TInformacoesLote.ValorTotalServicos", Texto(lote.ValorTotalServicos), "0"},
        {"TChaveNFeRPS.NumeroNFe", Texto(chave.NumeroNFe), ""},
        {"TMsgRetornoIdentificacaoRps.Tipo", Texto(rps.Tipo), "1"},
        {"TDeducaoCollectionItem.DeducaoPor", Texto(deducao.DeducaoPor), "0"},
        {"TDeducaoCollectionItem.TipoDeducao", Texto(deducao.TipoDeducao), "0"},
        {"TDeducaoCollectionItem.ValorDeduzir", Texto(deducao.ValorDeduzir), "0"},
        {"TParcelasCollectionItem.Condicao", Texto(parcela.Condicao), "A_VISTA"},
        {"TParcelasCollectionItem.Parcela", Texto(parcela.Parcela), "0"},
        {"TParcelasCollectionItem.DataVencimento", Texto(parcela.DataVencimento), "0"},
        {"TQuartoCollectionItem.QtdHospedes", Texto(quarto.QtdHospedes), "0"},
        {"TQuartoCollectionItem.QtdDiaria", Texto(quarto.QtdDiaria), "0"},
        {"TQuartoCollectionItem.CodigoInternoQuarto", Texto(quarto.CodigoInternoQuarto), "0"},
        {"TQuartoCollectionItem.CheckIn", Texto(quarto.CheckIn), "0"},
        {"TDespesaCollectionItem.dDesp", Texto(despesa.dDesp), "0"},
    });
    // clang-format on
}

// Every money field of a line, in the model's order.
using Item = TItemServicoCollectionItem;
// clang-format off
constexpr rtl::Currency Item::*kDinheiroDoItem[] = {
    &Item::Quantidade,          &Item::ValorUnitario,       &Item::ValorTotal,
    &Item::ValorIss,            &Item::BaseCalculo,         &Item::ValorDeducoes,
    &Item::ValorServicos,       &Item::DescontoCondicionado, &Item::DescontoIncondicionado,
    &Item::ValorCsll,           &Item::ValorPis,            &Item::ValorCofins,
    &Item::ValorInss,           &Item::ValorIr,             &Item::QuantidadeDiaria,
    &Item::ValorTaxaTurismo,    &Item::AliquotaIssSt,       &Item::ValorIssSt,
    &Item::AliquotaRetIr,       &Item::BaseCalculoCsll,     &Item::AliquotaRetInss,
    &Item::BaseCalculoInss,     &Item::BaseCalculoPisPasep, &Item::BaseCalculoCofins,
    &Item::BaseCalculoRetIr,    &Item::AliquotaRetCsll,     &Item::AliquotaRetPisPasep,
    &Item::AliquotaRetCofins,   &Item::ValorDeducaoItem,    &Item::ValorReducao,
};
// clang-format on

TEST(NFSeModelo, LinhaNovaTemUnidadeUNETodoValorZero)
{
    TItemServicoCollection itens;
    // The list owns the line; the pointer is only borrowed and is valid while the list keeps the
    // item.
    const Item *linha = itens.New();
    EXPECT_EQ(linha->Unidade, QStringLiteral("UN"));
    // The table holds pointers to members, so one loop covers fields that have no common array.
    // The index in the message counts from 0 in that table: "money field 3" is ValorIss. A money
    // field added to the line has to be added to the table to be checked.
    for (std::size_t i = 0; i < std::size(kDinheiroDoItem); ++i)
        EXPECT_EQ(linha->*kDinheiroDoItem[i], rtl::Currency()) << "money field " << i;
    // Aliquota is checked apart because it is compared as a floating-point number and is not in
    // the money table. Exact equality is fine here, since nothing has been calculated.
    EXPECT_EQ(linha->Aliquota, 0.0);
    EXPECT_EQ(linha->Tributavel, snSim);
    EXPECT_EQ(Texto(linha->TipoUnidade), QStringLiteral("1"));
    EXPECT_TRUE(linha->Descricao.isEmpty());
    EXPECT_TRUE(linha->Discriminacao.isEmpty());
    EXPECT_TRUE(linha->CodigoServico.isEmpty());
    EXPECT_TRUE(linha->ItemListaServico.isEmpty());
}

TEST(NFSeModelo, SettersDoDocumento)
{
    TNFSe n;
    // The fields are public and have setters as well; both ways must reach the same storage.
    n.SetInformacoesComplementares(QStringLiteral("Obra 12"));
    n.Setid_sis_legado(4711);
    EXPECT_EQ(n.InformacoesComplementares, QStringLiteral("Obra 12"));
    EXPECT_EQ(n.id_sis_legado, 4711);
}

// ---------------------------------------------------------------------------
// Lists

template <typename L> class NFSeListas : public ::testing::Test
{
};
using TodasAsListas =
    ::testing::Types<TItemServicoCollection, TDeducaoCollection, TParcelasCollection, TDespesaCollection,
                     TemailCollection, TQuartoCollection, TAssinaComChaveParamsCollection>;
// Runs the test below once for each type in TodasAsListas. A new list type joins by being added
// there, and it must offer Count, New, GetItem, Delete and Clear.
TYPED_TEST_SUITE(NFSeListas, TodasAsListas);

TYPED_TEST(NFSeListas, NovoItemPosicaoContagemApagarELimpar)
{
    TypeParam lista;
    // An empty list has no valid position, so even 0 throws instead of returning null.
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_THROW(lista.GetItem(0), EListError);

    auto *a = lista.New();
    auto *b = lista.New();
    auto *c = lista.New();
    EXPECT_EQ(lista.Count(), 3);
    // Compares addresses, not contents: an item stays where New() put it while the list grows, so
    // a pointer from New() remains usable until its item is deleted.
    EXPECT_EQ(lista.GetItem(0), a);
    EXPECT_EQ(lista.GetItem(1), b);
    EXPECT_EQ(lista.GetItem(2), c);
    // Valid positions run from 0 to Count() - 1, so with three items both 3 and -1 throw.
    EXPECT_THROW(lista.GetItem(3), EListError);
    EXPECT_THROW(lista.GetItem(-1), EListError);

    // The items after the deleted one move up; a bad position deletes nothing.
    lista.Delete(1);
    EXPECT_EQ(lista.Count(), 2);
    // From here on b must not be used, because its item went with the deletion. The pointers a and
    // c still hold, though c has moved from position 2 to 1.
    EXPECT_EQ(lista.GetItem(0), a);
    EXPECT_EQ(lista.GetItem(1), c);
    // Position 2 was valid before the deletion and is now one past the end.
    EXPECT_THROW(lista.Delete(2), EListError);
    EXPECT_THROW(lista.Delete(-1), EListError);
    EXPECT_EQ(lista.Count(), 2);

    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_THROW(lista.GetItem(0), EListError);
}

// An item that counts its own end, in place of a list's usual item.
int g_itensDestruidos = 0;
// Stands in for a list's own item type by deriving from it. The lists hold their items as the base
// type, so the count works only because the base destructor is virtual; the override makes the
// compiler insist on that.
template <typename Base> class Contado : public Base
{
  public:
    ~Contado() override { ++g_itensDestruidos; }
};
template <typename L> void PoeContados(L &lista, int quantos)
{
    // Add takes over the item through the unique_ptr, so from then on the list alone decides when
    // the counter goes up.
    for (int i = 0; i < quantos; ++i)
        lista.Add(std::make_unique<Contado<typename L::Item>>());
}

TEST(NFSeListas, DocumentoLiberaOsItensDeTodasAsListas)
{
    // The counter is shared by the tests of this suite, so it must be reset before any counted
    // item exists.
    g_itensDestruidos = 0;
    auto n = std::make_unique<TNFSe>();
    PoeContados(n->Servico.ItemServico, 2);
    PoeContados(n->Servico.Deducao, 2);
    PoeContados(n->CondicaoPagamento.Parcelas, 2);
    PoeContados(n->Quartos, 2);
    // These three lists are held through pointers, the four above as plain members. Both kinds
    // have to free their items with the document.
    PoeContados(*n->Despesa, 2);
    PoeContados(*n->email, 2);
    PoeContados(*n->AssinaComChaveParams, 2);

    // Deleting and clearing free the items they take out.
    n->Servico.ItemServico.Delete(0);
    EXPECT_EQ(g_itensDestruidos, 1);
    // Clearing takes both rooms, which brings the count from 1 to 3.
    n->Quartos.Clear();
    EXPECT_EQ(g_itensDestruidos, 3);

    n.reset();
    // Seven lists with two items each make 14. Three went before, so the document frees the
    // remaining 11, and a total of exactly 14 shows that none is freed twice or left behind.
    EXPECT_EQ(g_itensDestruidos, 14);
}

TEST(NFSeListas, ListaAtribuidaPassaAoDocumento)
{
    g_itensDestruidos = 0;
    auto n = std::make_unique<TNFSe>();
    PoeContados(*n->Despesa, 2);

    auto despesas = std::make_unique<TDespesaCollection>();
    PoeContados(*despesas, 3);
    // The address is noted before the move, because the move leaves despesas empty.
    TDespesaCollection *dada = despesas.get();
    // Assigning hands over the whole list, and the old one with its two items ends at once, not
    // with the document.
    n->Despesa = std::move(despesas);
    EXPECT_EQ(g_itensDestruidos, 2) << "the list held before is freed";
    EXPECT_EQ(n->Despesa.get(), dada);
    EXPECT_EQ(n->Despesa->Count(), 3);

    auto emails = std::make_unique<TemailCollection>();
    // New() makes the list's usual item, which does not count, so this e-mail adds nothing to the
    // totals.
    emails->New()->Email = QStringLiteral("contas@loja.com.br");
    n->email = std::move(emails);
    EXPECT_EQ(n->email->GetItem(0)->Email, QStringLiteral("contas@loja.com.br"));

    auto parametros = std::make_unique<TAssinaComChaveParamsCollection>();
    PoeContados(*parametros, 1);
    n->AssinaComChaveParams = std::move(parametros);

    // No list at all leaves an empty one, never none.
    n->email = nullptr;
    // An assertion and not an expectation, because the next line follows the pointer. Code that
    // uses these lists may rely on the pointer not being null, even after null was assigned.
    ASSERT_NE(n->email.get(), nullptr);
    EXPECT_EQ(n->email->Count(), 0);

    n.reset();
    // Two expenses replaced, three handed over and one parameter make 6. This shows that the
    // document also frees lists that were created outside it.
    EXPECT_EQ(g_itensDestruidos, 6);
}

// ---------------------------------------------------------------------------
// The layouts' names of the fields

template <typename C, typename V> struct Apelido
{
    // One row ties a second name to its member: the label for failures, a function that returns a
    // reference through the second name, and the pointer to the member itself.
    const char *nome;
    V &(*apelido)(C &);
    V C::*membro;
};

// Writes a different value through every other name and finds each in its
// member; then writes the members and reads them through the other names.
template <typename C, typename V, std::size_t N>
void ConfereApelidos(const Apelido<C, V> (&tabela)[N], const std::function<V(int)> &valor)
{
    C obj;
    // Writes all rows before reading any. Two names bound to the same member would overwrite each
    // other, and the first of them would then fail; checking row by row would miss that.
    for (std::size_t i = 0; i < N; ++i)
        tabela[i].apelido(obj) = valor(static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_EQ(obj.*tabela[i].membro, valor(static_cast<int>(i) + 1)) << tabela[i].nome;
    // The second round uses values from 20 up, the first those from 1 to N, so a value left over
    // from the first cannot pass. This needs tables of fewer than 20 rows; the longest here has
    // 16.
    for (std::size_t i = 0; i < N; ++i)
        obj.*tabela[i].membro = valor(static_cast<int>(i) + 20);
    for (std::size_t i = 0; i < N; ++i)
        EXPECT_EQ(tabela[i].apelido(obj), valor(static_cast<int>(i) + 20)) << tabela[i].nome;
}

QString TextoNumero(int i)
{
    // The text is never empty, so it always differs from a field that was left at its default.
    return QStringLiteral("v%1").arg(i);
}
rtl::Currency Dinheiro(int i)
{
    // Distinct and non-zero for each row: row value 2 gives a raw count of 20002, so a name that
    // dropped the smallest units on the way would not match.
    return rtl::Currency::fromRaw(i * 10001);
}

// clang-format off
#define APELIDO(C, V, nome, membro) {#nome, [](C &o) -> V & { return o.nome(); }, &C::membro}
// clang-format on

TEST(NFSeApelidos, LinhaDoServico)
{
    // In each APELIDO row the first name is the method that returns the reference and the second
    // the member it must reach. The macro builds the label from the method's name, and its lambda
    // captures nothing, so it converts to the plain function pointer in Apelido.
    const Apelido<Item, QString> textos[] = {
        APELIDO(Item, QString, Codigo, CodigoServico),
        APELIDO(Item, QString, CodigoServicoMunicipal, CodServ),
        APELIDO(Item, QString, CodigoServico116, CodLCServ),
    };
    // The type arguments are spelled out because the compiler cannot deduce V from a plain
    // function or a lambda passed where std::function is expected.
    ConfereApelidos<Item, QString>(textos, TextoNumero);

    const Apelido<Item, rtl::Currency> valores[] = {
        APELIDO(Item, rtl::Currency, QuantDiarias, QuantidadeDiaria),
        APELIDO(Item, rtl::Currency, ValorTTS, ValorTaxaTurismo),
        APELIDO(Item, rtl::Currency, pISSST, AliquotaIssSt),
        APELIDO(Item, rtl::Currency, vISSST, ValorIssSt),
        APELIDO(Item, rtl::Currency, pRetIR, AliquotaRetIr),
        APELIDO(Item, rtl::Currency, vBCCSLL, BaseCalculoCsll),
        APELIDO(Item, rtl::Currency, pRetINSS, AliquotaRetInss),
        APELIDO(Item, rtl::Currency, vBCINSS, BaseCalculoInss),
        APELIDO(Item, rtl::Currency, vBCPISPASEP, BaseCalculoPisPasep),
        APELIDO(Item, rtl::Currency, vBCCOFINS, BaseCalculoCofins),
        APELIDO(Item, rtl::Currency, vBCRetIR, BaseCalculoRetIr),
        APELIDO(Item, rtl::Currency, pRetCSLL, AliquotaRetCsll),
        APELIDO(Item, rtl::Currency, vDed, ValorDeducaoItem),
        APELIDO(Item, rtl::Currency, pRetPISPASEP, AliquotaRetPisPasep),
        APELIDO(Item, rtl::Currency, pRetCOFINS, AliquotaRetCofins),
        APELIDO(Item, rtl::Currency, vRed, ValorReducao),
    };
    ConfereApelidos<Item, rtl::Currency>(valores, Dinheiro);

    Item linha;
    // Checked by hand, as the generic check would write numbers outside this small enumeration. A
    // new line starts with code "1", so uiCodigo2 goes first to make the change visible.
    linha.UnidadeCodigo() = uiCodigo2;
    EXPECT_EQ(linha.TipoUnidade, uiCodigo2);
    linha.TipoUnidade = uiCodigo1;
    // The cast to const selects the read-only form of the method, which the table does not reach
    // because its functions take a non-const object.
    EXPECT_EQ(static_cast<const Item &>(linha).UnidadeCodigo(), uiCodigo1);
}

TEST(NFSeApelidos, PrestadorServicoTomadorEObra)
{
    using P = TIdentificacaoPrestador;
    const Apelido<P, QString> textosPrestador[] = {
        APELIDO(P, QString, prf, CNPJPrefeitura),
        APELIDO(P, QString, crc, CRC),
        APELIDO(P, QString, crc_estado, CRCEstado),
    };
    ConfereApelidos<P, QString>(textosPrestador, TextoNumero);
    const Apelido<P, int> usuario[] = {APELIDO(P, int, Usuario, Ccm)};
    ConfereApelidos<P, int>(usuario, [](int i) { return i; });
    const Apelido<P, rtl::Currency> receita[] = {APELIDO(P, rtl::Currency, sssrecbr, ReceitaBruta)};
    ConfereApelidos<P, rtl::Currency>(receita, Dinheiro);
    const Apelido<P, QDateTime> inicio[] = {APELIDO(P, QDateTime, ssdtini, DataInicio)};
    // The value becomes a day of January: the first round writes day 1, the second day 20. Rows
    // can grow to twelve at most, since the second round would otherwise pass day 31 and give an
    // invalid date.
    ConfereApelidos<P, QDateTime>(inicio, [](int i) { return QDateTime(QDate(2024, 1, i), QTime(8, 0)); });

    const Apelido<TValores, rtl::Currency> simples[] = {
        APELIDO(TValores, rtl::Currency, AliquotaSN, AliquotaSimples)};
    ConfereApelidos<TValores, rtl::Currency>(simples, Dinheiro);

    const Apelido<TDadosServico, QString> descricao[] = {
        APELIDO(TDadosServico, QString, DescricaoItemListaServico, xItemListaServico)};
    ConfereApelidos<TDadosServico, QString>(descricao, TextoNumero);

    const Apelido<TIdentificacaoTomador, QString> tipo[] = {
        APELIDO(TIdentificacaoTomador, QString, Tipo, TipoTomador)};
    ConfereApelidos<TIdentificacaoTomador, QString>(tipo, TextoNumero);

    // The two names differ only in the case of one letter, yet they are separate identifiers in
    // C++: the method xUfTrans and the member xUFTrans.
    const Apelido<TDadosTransportadora, QString> uf[] = {
        APELIDO(TDadosTransportadora, QString, xUfTrans, xUFTrans)};
    ConfereApelidos<TDadosTransportadora, QString>(uf, TextoNumero);

    using O = TDadosConstrucaoCivil;
    // Eleven names of one type in a single table, so a name bound to a neighbouring text field
    // shows up as a wrong value in that row.
    const Apelido<O, QString> obra[] = {
        APELIDO(O, QString, xLogObra, LogradouroObra),
        APELIDO(O, QString, xComplObra, ComplementoObra),
        APELIDO(O, QString, vNumeroObra, NumeroObra),
        APELIDO(O, QString, xBairroObra, BairroObra),
        APELIDO(O, QString, xCepObra, CEPObra),
        APELIDO(O, QString, cCidadeObra, CodigoMunicipioObra),
        APELIDO(O, QString, xUfObra, UFObra),
        APELIDO(O, QString, nCei, NumeroCei),
        APELIDO(O, QString, nProj, NumeroProj),
        APELIDO(O, QString, nMatri, NumeroMatricula),
        APELIDO(O, QString, nNumeroEncapsulamento, NumeroEncapsulamento),
    };
    ConfereApelidos<O, QString>(obra, TextoNumero);
    const Apelido<O, int> pais[] = {APELIDO(O, int, cPaisObra, CodigoPaisObra)};
    // Values from 1001 up cannot be confused with the field's default of 0.
    ConfereApelidos<O, int>(pais, [](int i) { return 1000 + i; });
}

#undef APELIDO

// The service invoice stores the deduction's ordinals: the three every
// deduction has keep their places, value deduction comes last.
static_assert(sizeof(TnfseDeducaoPor) == 1 && sizeof(TnfseTipoDeducao) == 1);
TEST(NFSeApelidos, OrdinaisDaDeducao)
{
    // Compares with literal numbers on purpose. Reordering the enumerations would leave code that
    // uses the names working, but would change what the stored numbers mean, so a new value has to
    // go after the existing ones.
    EXPECT_EQ(static_cast<int>(dpNenhum), 0);
    EXPECT_EQ(static_cast<int>(dpPercentual), 1);
    EXPECT_EQ(static_cast<int>(dpValor), 2);
    EXPECT_EQ(static_cast<int>(tdNenhum), 0);
    EXPECT_EQ(static_cast<int>(tdMateriais), 1);
    EXPECT_EQ(static_cast<int>(tdSubEmpreitada), 2);
    EXPECT_EQ(static_cast<int>(tdDeducaoValor), 3);
}

} // namespace
