// The purchase import's review list, built from signed supplier notes: items
// of one product merged, the note's charges as unit surcharges under each
// option, the spread of what the items do not reach, pack sizes, the
// supplier's status and the notes the window refuses.
#include "importanfe_fixture.h"

#include "dfenfe.h"
#include "formauximportanfecompra.h"
#include "platform/ui/modal.h"
#include "radunfenotasfiscais.h"

#include <QCheckBox>
#include <QLabel>

using importanfetest::ImportaNFeTest;
using importanfetest::ItemNota;
using importanfetest::NotaCompra;

namespace {

const QString kGtinMouse = QStringLiteral("7891000315507");
const QString kGtinTeclado = QStringLiteral("7896005213014");

} // namespace

TEST_F(ImportaNFeTest, ItensDoMesmoProdutoSeJuntamPeloGtinOuPeloNomeExato)
{
    ItemNota mouse1 = importanfetest::item(kGtinMouse, QStringLiteral("Mouse óptico"), 2, 10);
    mouse1.desconto = 2;
    ItemNota mouse2 = importanfetest::item(kGtinMouse, QStringLiteral("Mouse óptico preto"), 3, 20);
    NotaCompra nota;
    nota.itens = {mouse1,
                  importanfetest::item(QString(), QStringLiteral("Cabo USB"), 1, 5),
                  mouse2,
                  importanfetest::item(QString(), QStringLiteral("Cabo USB"), 3, 7),
                  importanfetest::item(QString(), QStringLiteral("Cabo USB 2m"), 1, 9)};
    carregar(nota);
    auto f = abrir();
    // One GTIN: quantity summed, price, discount and surcharge weighted by
    // quantity (discount 2 over 2 units, then none over 3); the row keeps the
    // first item's name (the supplier's writer dropped the accent). Without
    // GTIN only an equal name merges.
    EXPECT_EQ(linhas(), (QStringList{
                            QStringLiteral("MOUSE OPTICO|5.0000|16.0000|0.4000|0.0000|78.0000"),
                            QStringLiteral("CABO USB|4.0000|6.5000|0.0000|0.0000|26.0000"),
                            QStringLiteral("CABO USB 2M|1.0000|9.0000|0.0000|0.0000|9.0000"),
                        }));
    vxdb::DataSet &l = temp->IMPNTF;
    l.First();
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRC_GTIN")).AsString(), kGtinMouse);
    EXPECT_EQ(l.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("SERÁ CADASTRADO"));
    l.Next();
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRC_GTIN")).AsString(), QString());
}

TEST_F(ImportaNFeTest, EncargosViramAcrescimoPelasOpcoesOuPeloRateio)
{
    // Two rows worth 100 and 300 with IPI 10 and 30, freight 8 and 0, ST 4 and 0.
    ItemNota a = importanfetest::item(kGtinMouse, QStringLiteral("MOUSE"), 2, 50);
    a.ipi = 10;
    a.frete = 8;
    a.st = 4;
    a.baseST = 40;
    ItemNota b = importanfetest::item(kGtinTeclado, QStringLiteral("TECLADO"), 1, 300);
    b.ipi = 30;
    const struct
    {
        const char *caso;
        std::vector<const char *> opcoes;
        double ajuste; // note total minus what the items make
        double acrescimoA, acrescimoB; // unit surcharges
    } casos[] = {
        // Off: the IPI and the ST (44) reach the rows by their share of 400
        // (11 per unit of A, 33 of B); the freight stays for the purchase.
        {"tudo desligado", {}, 0, 5.5, 33},
        // The options move each charge into its own item: A 5 IPI + 2 ST + 4 freight per unit.
        {"IPI, ST e frete", {"ACRESCE_IPI", "ACRESCE_ICMSST", "ACRESCE_FRETE"}, 0, 11, 30},
        // Only the IPI by option: the ST is spread (A 1/4 of 4, over 2 units).
        {"so IPI", {"ACRESCE_IPI"}, 0, 5.5, 30 + 3},
        // A total 20 below the items and the freight: negative surcharges by share.
        {"total menor", {}, -64, -2.5, -15},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        for (const char *k : {"ACRESCE_IPI", "ACRESCE_ICMSST", "ACRESCE_FRETE"})
            opcao(k, false);
        for (const char *k : c.opcoes)
            opcao(k, true);
        NotaCompra nota;
        nota.itens = {a, b};
        nota.ajusteTotal = c.ajuste;
        carregar(nota);
        auto f = abrir();
        vxdb::DataSet &l = temp->IMPNTF;
        l.First();
        EXPECT_NEAR(l.FieldByName(QStringLiteral("PRO_ACRESCIMO")).AsFloat(), c.acrescimoA, 1e-6);
        l.Next();
        EXPECT_NEAR(l.FieldByName(QStringLiteral("PRO_ACRESCIMO")).AsFloat(), c.acrescimoB, 1e-6);
        // The rows always make the note's total, less the freight kept apart.
        double soma = 0;
        for (l.First(); !l.Eof(); l.Next())
            soma += l.FieldByName(QStringLiteral("PRO_TOTAL")).AsFloat();
        const TICMSTot &t = importacao.NotasFiscais().Items(0).NFe().Total.ICMSTot;
        const double frete = f->CkFrete->isChecked() ? 0 : t.vFrete.toDouble();
        EXPECT_NEAR(soma + frete, t.vNF.toDouble(), 1e-6);
    }
}

TEST_F(ImportaNFeTest, TamanhoDoLoteDoProdutoConvertePrecoEQuantidade)
{
    produto(50, QStringLiteral("REFIL CANETA"), QStringLiteral("7890000000505"), 0, 4, 12);
    produto(51, QStringLiteral("PAPEL A4"), QStringLiteral("7890000000512"), 0, 20, 0);
    NotaCompra nota;
    ItemNota caixa = importanfetest::item(QStringLiteral("7890000000505"), QStringLiteral("CAIXA REFIL C/12"), 2, 60);
    caixa.desconto = 24; // 12 per box, 1 per unit
    nota.itens = {caixa, importanfetest::item(QStringLiteral("7890000000512"), QStringLiteral("PAPEL A4 RESMA"), 3, 22)};
    carregar(nota);
    auto f = abrir();
    EXPECT_EQ(linhas(), (QStringList{
                            QStringLiteral("CAIXA REFIL C/12|24.0000|5.0000|1.0000|0.0000|96.0000"),
                            QStringLiteral("PAPEL A4 RESMA|3.0000|22.0000|0.0000|0.0000|66.0000"),
                        }));
    vxdb::DataSet &l = temp->IMPNTF;
    l.First();
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 50);
    EXPECT_EQ(l.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("CADASTRO ENCONTRADO"));
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRO_QTDEORIGINAL")).AsFloat(), 2);
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRO_VALORORIGINAL")).AsFloat(), 60);
    l.Next();
    // A pack size of 0 counts as 1.
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRO_QTDELOTE")).AsFloat(), 1);
}

TEST_F(ImportaNFeTest, ProdutoEncontradoPeloCodigoDoFornecedorOuPeloNome)
{
    produto(60, QStringLiteral("HD EXTERNO 1TB"), QStringLiteral("7890000000604"), 5, 200);
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CODFORNECEDOR = 'SUP-77' WHERE PRO_CODIGO = 60"));
    exec(QStringLiteral("DELETE FROM PRODUTOSCOD WHERE PRO_CODIGO = 60"));
    produto(61, QStringLiteral("FONTE D'AGUA"), QStringLiteral("7890000000611"), 0, 10);
    // Two products of one supplier's code: the first by name.
    produto(62, QStringLiteral("ZZ CABO"), QStringLiteral("7890000000628"), 0, 10);
    produto(63, QStringLiteral("AA CABO"), QStringLiteral("7890000000635"), 0, 10);
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CODFORNECEDOR = 'SUP-88' WHERE PRO_CODIGO IN (62, 63)"));
    exec(QStringLiteral("DELETE FROM PRODUTOSCOD WHERE PRO_CODIGO IN (62, 63)"));
    NotaCompra nota;
    nota.itens = {importanfetest::item(QStringLiteral("SUP-77"), QStringLiteral("Disco externo"), 1, 250),
                  importanfetest::item(QString(), QStringLiteral("Fonte d'agua"), 1, 12),
                  importanfetest::item(QStringLiteral("SUP-88"), QStringLiteral("Cabo"), 1, 5),
                  importanfetest::item(QString(), QStringLiteral("Nenhum produto assim"), 1, 5)};
    // The note's cEAN must be a GTIN: the supplier's code reaches the search through the reader's model.
    nota.itens[0].gtin = QStringLiteral("7890000000703");
    nota.itens[2].gtin = QStringLiteral("7890000000710");
    carregar(nota);
    importacao.NotasFiscais().Items(0).NFe().Det.Items(0)->Prod.cEAN = QStringLiteral("SUP-77");
    importacao.NotasFiscais().Items(0).NFe().Det.Items(2)->Prod.cEAN = QStringLiteral("SUP-88");
    auto f = abrir();
    vxdb::DataSet &l = temp->IMPNTF;
    l.First();
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 60);
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRO_ESTOQUEANTERIOR")).AsFloat(), 5);
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRO_CUSTOANTERIOR")).AsFloat(), 200);
    EXPECT_EQ(l.FieldByName(QStringLiteral("NFA_CODIGO")).AsInteger(), 2);
    l.Next();
    // The exact name, a quote in it reaching the search as a value.
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 61);
    l.Next();
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 63);
    // Found by nothing after an item that was: a new product.
    l.Next();
    EXPECT_FALSE(l.Eof());
    EXPECT_EQ(l.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 0);
}

TEST_F(ImportaNFeTest, CabecalhoEFornecedorLocalizadoOuACadastrar)
{
    NotaCompra nota;
    nota.itens = {importanfetest::item(kGtinMouse, QStringLiteral("MOUSE"), 1, 10)};
    carregar(nota);
    {
        auto f = abrir();
        EXPECT_EQ(f->LblNumero->text(), QStringLiteral("123"));
        EXPECT_EQ(f->LblEmissao->text(), QStringLiteral("10/12/2026"));
        EXPECT_EQ(f->LblTotal->text(), QStringLiteral("R$ 10,00"));
        EXPECT_EQ(f->LblFornecedor->text(),
                  QStringLiteral("Info Distribuidora de Informatica Ltda (INFO DISTRIBUIDORA)"));
        EXPECT_EQ(f->LblEndereco->text(),
                  QStringLiteral("Avenida Paulista, 1000 sala 5, Bela Vista, Sao Paulo/SP"));
        EXPECT_EQ(f->LblCNPJ->text(), importanfetest::kCNPJFornecedor);
        EXPECT_EQ(f->LblTelefone->text(), QStringLiteral("(11)3333-4444"));
        EXPECT_EQ(f->LblStatus->text(), QStringLiteral("FORNECEDOR NÃO ENCONTRADO, SERÁ CADASTRADO AUTOMATICAMENTE"));
        f->resize(1280, 800);
        apptest::saveScreen(f.get(), QStringLiteral("importanfe_lista"));
    }
    exec(QStringLiteral("UPDATE CONTATOS SET CON_CPF = '11222333000181' WHERE CON_CODIGO = 3"));
    auto f = abrir();
    EXPECT_EQ(f->LblStatus->text(), QStringLiteral("LOCALIZADO: FORNECEDOR LTDA - 11222333000181"));
    EXPECT_EQ(dm->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger(), 3);
}

TEST_F(ImportaNFeTest, NotaSemItensOuComQuantidadeZero)
{
    NotaCompra nota;
    nota.itens = {importanfetest::item(kGtinMouse, QStringLiteral("MOUSE"), 1, 10), importanfetest::item(kGtinTeclado, QStringLiteral("TECLADO"), 0, 80)};
    carregar(nota);
    {
        ui::ModalAnswers answers;
        coletaMensagens(answers);
        TFrmAuxImportaNFECompra f(importacao);
        EXPECT_FALSE(f.FormShow());
        EXPECT_EQ(mensagens, QStringList{QStringLiteral(
                                 "Erro: O item 2 da nota (TECLADO) está com a quantidade zerada. A nota não pode "
                                 "ser importada!")});
        EXPECT_TRUE(temp->IMPNTF.IsEmpty());
    }
    // Items can be missing only from a damaged file: an empty list, nothing spread.
    importacao.NotasFiscais().Items(0).NFe().Det.Clear();
    {
        auto f = abrir();
        EXPECT_TRUE(temp->IMPNTF.IsEmpty());
    }
    // Items that total nothing take no share of the note's total: a word,
    // and the purchase's freight will take it.
    mensagens.clear();
    NotaCompra gratis;
    gratis.itens = {importanfetest::item(kGtinMouse, QStringLiteral("MOUSE"), 2, 0)};
    gratis.ajusteTotal = 30;
    carregar(gratis);
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Aviso"), [this](QDialog &d) {
        auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
        mensagens << (m ? m->text() : QString());
        return ui::mrOk;
    });
    auto f = abrir();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Os produtos da nota somam zero: a diferença de R$ 30,00 para o "
                                                    "total da nota não será rateada entre eles e irá para o frete "
                                                    "da compra.")});
    EXPECT_EQ(temp->IMPNTF.FieldByName(QStringLiteral("PRO_ACRESCIMO")).AsFloat(), 0);
}
