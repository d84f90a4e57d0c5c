// "IMPORTAR F2" on the store's database: supplier, products, bar codes, the
// purchase with its items and its payables, the questions that guard it, and
// one unit of work that a failure undoes whole.
#include "importanfe_fixture.h"

#include "formauximportanfecompra.h"
#include "radunfenotasfiscais.h"
#include "platform/ui/modal.h"
#include "vx_caixa_formparcelas.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>

using importanfetest::ImportaNFeTest;
using importanfetest::ItemNota;
using importanfetest::NotaCompra;

namespace {

// The SQL conditions further down repeat the mouse's code as a literal, so a change here has to be
// made there too.
const QString kGtinMouse = QStringLiteral("7891000315507");
const QString kGtinTeclado = QStringLiteral("7896005213014");

// Runs the whole import through the window's own button and answers its dialogs by title, so the
// tests can judge the rows left in the database.
class GravarTest : public ImportaNFeTest
{
  protected:
    // The import with its questions answered: the confirmation by its
    // title, the payables question (yes edits them in the instalment plan).
    QStringList importar(TFrmAuxImportaNFECompra &f, int confirmacao = ui::mrOk, int lancamento = ui::mrCancel)
    {
        // The answers last only for this call. A test that opens another dialog before the import
        // registers its own set in an inner scope.
        ui::ModalAnswers r;
        coletaMensagens(r);
        QStringList titulos;
        // Both confirmations share one handler and one answer. The returned list shows which of
        // them was asked, in order, so a test can tell a first import from a repeated one. The
        // title is captured by value because the loop's list is gone by the time the dialog opens.
        for (const QString &t : {QStringLiteral("Importar Nota"), QStringLiteral("Nota já importada")})
            r.add(t, [t, confirmacao, &titulos](QDialog &) {
                titulos << t;
                return confirmacao;
            });
        // Cancel, the default, keeps the note's own duplicates as payables when it has them; OK
        // hands the payables to the purchase's ordinary completion, which opens the instalment
        // plan answered below.
        r.add(QStringLiteral("Lançamento financeiro"), lancamento);
        r.add(QStringLiteral("TFrmCaixaParcelas"), [this](QDialog &d) {
            // The cast is unchecked, so this key must match no dialog of another class. The form
            // is really worked, divided and then finished, and its own result is passed on instead
            // of a fixed one.
            auto &p = static_cast<TFrmCaixaParcelas &>(d);
            ++planos;
            p.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
            p.Finalizar();
            return d.result();
        });
        r.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
        // The purchase print after the commit (its routine is not registered here).
        r.add(QStringLiteral("Impressão"), ui::mrOk);
        // Texts are kept with their title in front, in the order the dialogs appear, so a warning
        // can be told from the closing message. The list belongs to the fixture and grows over
        // several imports in one test.
        for (const QString &t : {QStringLiteral("Concluído"), QStringLiteral("Aviso")})
            r.add(t, [this, t](QDialog &d) {
                auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                mensagens << t + QStringLiteral(": ") + (m ? m->text() : QString());
                return ui::mrOk;
            });
        // An exception raised by the import leaves through here to the caller, and the list of
        // titles is then lost; the rollback test depends on the exception getting out.
        f.BtnImportarClick();
        return titulos;
    }

    // Without a condition the whole table is counted. The condition is pasted into the statement
    // as written, so text values must bring their own quotes.
    int contar(const QString &tabela, const QString &condicao = QString())
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + tabela +
                     (condicao.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condicao))
            .toInt();
    }

    // Counts the instalment plans opened. It adds up over a test's imports, so a test that loops
    // sets it back to zero on each pass.
    int planos = 0;
};

} // namespace

// The mouse makes 2 x 25.50 = 51.00 plus 3.00 of ST, and the cable 19.90: 73.90 in all, which is
// the purchase total expected below.
TEST_F(GravarTest, CompraComItensFornecedorNovoEProdutosNovos)
{
    // Must be set before the window opens, because the surcharges are worked out while the list is
    // built.
    opcao("ACRESCE_ICMSST", true);
    NotaCompra nota;
    nota.fantasia = QString(); // the legal name becomes the contact's name
    ItemNota mouse = importanfetest::item(kGtinMouse, QStringLiteral("Mouse óptico"), 2, 25.5);
    mouse.st = 3;
    mouse.baseST = 12;
    nota.itens = {mouse, importanfetest::item(QString(), QStringLiteral("Cabo HDMI 2m"), 1, 19.9)};
    carregar(nota);
    auto f = abrir();
    EXPECT_EQ(importar(*f), QStringList{QStringLiteral("Importar Nota")});
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído: Importação realizada com sucesso!")});
    EXPECT_EQ(f->ModalResult(), ui::mrOk);

    // A NULL column turns the whole concatenation NULL, so one unfilled field is enough to fail
    // the comparison. The postal code is a number in the note, 1310100, and gets its leading zero
    // back when formatted as 01.310-100.
    EXPECT_EQ(value(QStringLiteral("SELECT CON_NOME || '|' || CON_RAZAO || '|' || CON_CEP || '|' || CON_CPF || '|' || "
                                   "CON_TIPO || '|' || CON_FONE1 || '|' || CON_CIDADE FROM CONTATOS WHERE CON_CODIGO = 5")),
              QStringLiteral("INFO DISTRIBUIDORA DE INFORMATICA LTDA|INFO DISTRIBUIDORA DE INFORMATICA LTDA|01.310-100|"
                             "11222333000181|3|(11)3333-4444|SAO PAULO"));
    // The retained ST is kept per unit: 3.00 over 2 units is 1.500000. For a new product the
    // note's GTIN serves both as bar code and as the supplier's code.
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_NOME || '|' || PRO_CODBARRAS || '|' || PRO_CODFORNECEDOR || '|' || "
                                   "PRO_UNIDADE || '|' || NFA_CODIGO || '|' || PRO_ICMS_VICMSSTRET FROM PRODUTOS "
                                   "WHERE PRO_CODIGO = 15")),
              QStringLiteral("MOUSE OPTICO|7891000315507|7891000315507|UN|0|1.500000"));
    EXPECT_EQ(value(QStringLiteral("SELECT PRC_GTIN || '|' || PRC_GTINTRIB || '|' || PRC_UN || '|' || "
                                   "PRC_CONVERTEQTRIB FROM PRODUTOSCOD WHERE PRO_CODIGO = 15")),
              QStringLiteral("7891000315507|7891000315507|UN|1.000000"));
    // The product without GTIN took the next code as its bar code.
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_NOME || '|' || PRO_CODBARRAS FROM PRODUTOS WHERE PRO_CODIGO = 16")),
              QStringLiteral("CABO HDMI 2M|16"));

    EXPECT_EQ(value(QStringLiteral("SELECT COP_DATA || '|' || COP_HORA || '|' || CON_CODIGO || '|' || FUN_CODIGO || "
                                   "'|' || COP_NOTAFISCAL || '|' || COP_CHAVENFE || '|' || COP_TOTAL || '|' || "
                                   "COP_FRETE || '|' || COP_PAGO || '|' || COP_STATUS FROM COMPRAS")),
              QStringLiteral("2026-12-10|09:30:15.0000|5|1|123|") + importacao.NotasFiscais().Items(0).NumID() +
                  QStringLiteral("|73.90|0.00|0|IMPORTADO DE NFE"));
    // The ST (3) went into the mouse by its option: 1.50 a unit.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(PRO_CODIGO || ':' || COI_QTDE || ':' || COI_VALOR || ':' || "
                                   "COI_ACRESCIMO || ':' || COI_QTDELOTE || ':' || COI_VALORLOTE, ' ') FROM "
                                   "(SELECT * FROM COMPRASITENS ORDER BY COI_CODIGO)")),
              QStringLiteral("15:2.000000:25.500000:1.500000:2.000000:25.500 16:1.000000:19.900000:0.000000:"
                             "1.000000:19.900"));
    // No duplicates: the purchase's ordinary completion booked the payable.
    EXPECT_EQ(planos, 1);
    // CAI_ID ties a payable to its purchase: COP followed by the purchase's code, here the first
    // one.
    EXPECT_EQ(contar(QStringLiteral("CAIXA"), QStringLiteral("CAI_ID = 'COP1'")), 1);
}

// With the box ticked the import stops after the supplier, the product and its bar code: no
// purchase, items or payable may appear.
TEST_F(GravarTest, ApenasFornecedorEProdutos)
{
    NotaCompra nota;
    nota.itens = {importanfetest::item(kGtinMouse, QStringLiteral("MOUSE SEM FIO"), 2, 10)};
    carregar(nota);
    auto f = abrir();
    f->CkProdFor->setChecked(true);
    // The shared helper records only titles. This test needs the question's text, since the
    // wording is what tells the user that no purchase will be made.
    ui::ModalAnswers r;
    QStringList perguntas;
    r.add(QStringLiteral("Importar Nota"), [&perguntas](QDialog &d) {
        perguntas << d.findChild<QLabel *>(QStringLiteral("LblMens"))->text();
        return ui::mrOk;
    });
    r.add(QStringLiteral("Concluído"), ui::mrOk);
    f->BtnImportarClick();
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Deseja importar os dados dos produtos e do fornecedor?")});
    EXPECT_EQ(contar(QStringLiteral("CONTATOS"), QStringLiteral("CON_CPF = '11222333000181'")), 1);
    EXPECT_EQ(contar(QStringLiteral("PRODUTOS"), QStringLiteral("PRO_CODFORNECEDOR = '7891000315507'")), 1);
    EXPECT_EQ(contar(QStringLiteral("PRODUTOSCOD"), QStringLiteral("PRC_GTIN = '7891000315507'")), 1);
    EXPECT_EQ(contar(QStringLiteral("COMPRAS")), 0);
    EXPECT_EQ(contar(QStringLiteral("COMPRASITENS")), 0);
    // Only rows tied to a purchase are counted, so other cash entries in the store do not matter.
    EXPECT_EQ(contar(QStringLiteral("CAIXA"), QStringLiteral("CAI_ID STARTING WITH 'COP'")), 0);
}

// One loaded note goes through three windows: imported, refused, then imported again. The repeated
// import adds a second purchase but reuses the supplier and the product created by the first.
TEST_F(GravarTest, NotaJaImportadaPerguntaEImportaDeNovoNoSim)
{
    NotaCompra nota;
    nota.itens = {importanfetest::item(kGtinMouse, QStringLiteral("MOUSE SEM FIO"), 2, 10)};
    nota.duplicatas = {{QDate(2027, 1, 10), 20}};
    carregar(nota);
    {
        auto f = abrir();
        EXPECT_EQ(importar(*f), QStringList{QStringLiteral("Importar Nota")});
    }
    // The second time: warned; no writes nothing.
    {
        auto f = abrir();
        // The warning takes the place of the usual confirmation; it is not asked on top of it, so
        // the list holds one title.
        EXPECT_EQ(importar(*f, ui::mrCancel), QStringList{QStringLiteral("Nota já importada")});
        // Refusing leaves the window's result unset, where a completed import sets it to OK.
        EXPECT_EQ(f->ModalResult(), ui::mrNone);
    }
    EXPECT_EQ(contar(QStringLiteral("COMPRAS")), 1);
    auto f = abrir();
    EXPECT_EQ(importar(*f), QStringList{QStringLiteral("Nota já importada")});
    EXPECT_EQ(contar(QStringLiteral("COMPRAS")), 2);
    // One supplier, one product and one bar code: the known GTIN adds no row.
    EXPECT_EQ(contar(QStringLiteral("CONTATOS"), QStringLiteral("CON_CPF = '11222333000181'")), 1);
    EXPECT_EQ(contar(QStringLiteral("PRODUTOS"), QStringLiteral("PRO_CODFORNECEDOR = '7891000315507'")), 1);
    EXPECT_EQ(contar(QStringLiteral("PRODUTOSCOD"), QStringLiteral("PRC_GTIN = '7891000315507'")), 1);
}

// The product is picked by hand for a GTIN it does not have. Its name, own bar code and category
// survive in both passes, while unit and NCM are filled only when the option is on.
TEST_F(GravarTest, ProdutoExistenteMantemCadastroEPreencheBrancosSoComAOpcao)
{
    for (const bool atualizar : {false, true}) {
        SCOPED_TRACE(atualizar);
        // Bar codes are cleared on each pass because the previous one added the note's GTIN to
        // product 90, which would spoil the count of two at the end.
        exec(QStringLiteral("DELETE FROM PRODUTOSCOD"));
        exec(QStringLiteral("DELETE FROM PRODUTOS WHERE PRO_CODIGO = 90"));
        produto(90, QStringLiteral("TECLADO ABNT"), QStringLiteral("7890000000901"), 0, 30);
        // Both kinds of blank are covered, a NULL unit and an empty NCM, next to a filled category
        // that must not be replaced.
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_UNIDADE = NULL, PRO_CATEGORIA = 'PERIFERICOS', PRO_NCM = '' "
                            "WHERE PRO_CODIGO = 90"));
        opcao("ATUALIZAPROD", atualizar);
        NotaCompra nota;
        // The number is part of the NF-e access key, so each pass imports a different note.
        nota.numero = atualizar ? 201 : 200;
        ItemNota it = importanfetest::item(kGtinTeclado, QStringLiteral("Teclado USB ABNT2"), 1, 40);
        it.unidade = QStringLiteral("pc");
        nota.itens = {it};
        carregar(nota);
        auto f = abrir();
        // Chosen in the edit page: the store's product, a category typed for it.
        temp->IMPNTF.Edit();
        // Setting the code on the row is what links it to the store's product; with 0 there the
        // import would create a new one.
        temp->IMPNTF.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(90);
        temp->IMPNTF.FieldByName(QStringLiteral("PRO_CATEGORIA")).setAsString(QStringLiteral("TECLADOS"));
        // Price and margin typed on the row are the user's decision: the price reaches the product
        // with the option on or off, unlike the blanks.
        temp->IMPNTF.FieldByName(QStringLiteral("PRO_VALOR1")).setAsFloat(55);
        temp->IMPNTF.FieldByName(QStringLiteral("PRO_LUCRO1")).setAsFloat(37.5);
        temp->IMPNTF.Post();
        importar(*f);
        // The dash stands for NULL, so a unit left NULL can be told from an NCM left empty. The
        // supplier's code becomes the note's GTIN in both passes.
        EXPECT_EQ(value(QStringLiteral("SELECT PRO_NOME || '|' || PRO_CODBARRAS || '|' || NFA_CODIGO || '|' || "
                                       "COALESCE(PRO_UNIDADE, '-') || '|' || PRO_CATEGORIA || '|' || "
                                       "COALESCE(PRO_NCM, '-') || '|' || PRO_CODFORNECEDOR || '|' || PRO_VALOR1 FROM "
                                       "PRODUTOS WHERE PRO_CODIGO = 90"))
                      .toStdString(),
                  (atualizar ? "TECLADO ABNT|7890000000901|2|PC|PERIFERICOS|84716053|7896005213014|55.000"
                             : "TECLADO ABNT|7890000000901|2|-|PERIFERICOS||7896005213014|55.000"));
        // The note's GTIN joined the product's bar codes.
        EXPECT_EQ(contar(QStringLiteral("PRODUTOSCOD"), QStringLiteral("PRO_CODIGO = 90")), 2);
    }
}

// The product holds 1.00 of retained ST a unit and the note brings 20 / 10 = 2.00. Averaged with
// 10 in stock: (10 x 1 + 10 x 2) / 20 = 1.50. With the option on, the last value, 2.00, is taken
// as it is; with no stock the average has only the note's units and is 2.00 as well.
TEST_F(GravarTest, IcmsRetidoMedioOuUltimoPelaOpcao)
{
    const struct
    {
        bool ultimo;
        double estoque;
        const char *esperado;
    } casos[] = {{false, 10, "1.500000"}, {true, 10, "2.000000"}, {false, 0, "2.000000"}};
    int numero = 300;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado);
        // Product 91 is rebuilt for each case, since the import before it has already changed its
        // retained ST.
        exec(QStringLiteral("DELETE FROM PRODUTOSCOD"));
        exec(QStringLiteral("DELETE FROM PRODUTOS WHERE PRO_CODIGO = 91"));
        produto(91, QStringLiteral("CARTUCHO"), kGtinMouse, c.estoque, 20);
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ICMS_VICMSSTRET = 1 WHERE PRO_CODIGO = 91"));
        opcao("ICMS_RETIDOCALC", c.ultimo);
        NotaCompra nota;
        nota.numero = ++numero;
        ItemNota it = importanfetest::item(kGtinMouse, QStringLiteral("CARTUCHO"), 10, 20);
        it.st = 20;
        it.baseST = 100;
        nota.itens = {it};
        carregar(nota);
        auto f = abrir();
        importar(*f);
        EXPECT_EQ(value(QStringLiteral("SELECT PRO_ICMS_VICMSSTRET FROM PRODUTOS WHERE PRO_CODIGO = 91")),
                  QLatin1String(c.esperado));
    }
}

// Two boxes at 60 become 24 units at 5. The note totals 120 + 30 + 7 = 157, and after the mouse is
// removed the purchase must still add up to it: 120 in items and 37 in freight.
TEST_F(GravarTest, LoteDuasCaixasDeDozeEFreteQueFechaONotaAposExclusao)
{
    produto(92, QStringLiteral("REFIL"), QStringLiteral("7890000000925"), 0, 4, 12);
    // With the option off the note's freight stays apart from the items' surcharges, so the unit
    // cost remains a plain 5.
    opcao("ACRESCE_FRETE", false);
    NotaCompra nota;
    ItemNota caixa = importanfetest::item(QStringLiteral("7890000000925"), QStringLiteral("CAIXA REFIL"), 2, 60);
    caixa.frete = 7;
    nota.itens = {caixa, importanfetest::item(kGtinMouse, QStringLiteral("MOUSE SEM FIO"), 1, 30)};
    carregar(nota);
    auto f = abrir();
    // The mouse leaves the import: its 30 becomes freight with the note's 7.
    temp->IMPNTF.setRecNo(2);
    {
        ui::ModalAnswers r;
        r.add(QStringLiteral("Exclusão de Produto"), ui::mrOk);
        f->BtnExcluirClick();
    }
    // Stops here if the exclusion failed, because every figure below assumes that only the boxes
    // are left.
    ASSERT_EQ(temp->IMPNTF.RecordCount(), 1);
    importar(*f);
    // The quantity is kept both in units and in packs, 24 and 2, and the price likewise, 5 and 60;
    // the quoted value is per unit.
    EXPECT_EQ(value(QStringLiteral("SELECT COI_QTDE || '|' || COI_QTDELOTE || '|' || COI_VALOR || '|' || "
                                   "COI_VALORLOTE || '|' || COI_VALORCOTADO FROM COMPRASITENS")),
              QStringLiteral("24.000000|2.000000|5.000000|60.000|5.000"));
    EXPECT_EQ(value(QStringLiteral("SELECT COP_TOTAL || '|' || COP_FRETE FROM COMPRAS")), QStringLiteral("120.00|37.00"));
}

// The same note is imported under both answers to the payables question. Cancel books its three
// duplicates as they are; OK ignores them in favour of the plan the completion opens.
TEST_F(GravarTest, TresDuplicatasComoContasAPagarOuPelaConclusao)
{
    for (const int editar : {ui::mrCancel, ui::mrOk}) {
        SCOPED_TRACE(editar);
        planos = 0;
        NotaCompra nota;
        nota.numero = editar == ui::mrOk ? 401 : 400;
        nota.itens = {importanfetest::item(kGtinMouse, QStringLiteral("MOUSE SEM FIO"), 3, 100)};
        nota.duplicatas = {{QDate(2027, 1, 9), 100}, {QDate(2027, 2, 8), 100}, {QDate(2027, 3, 10), 100}};
        carregar(nota);
        auto f = abrir();
        importar(*f, ui::mrOk, editar);
        // The first pass's purchase is still there on the second, so the highest code is the one
        // just written.
        const QString compra = value(QStringLiteral("SELECT MAX(COP_CODIGO) FROM COMPRAS"));
        const QString id = QStringLiteral("CAI_ID = 'COP") + compra + QLatin1Char('\'');
        if (editar == ui::mrCancel) {
            EXPECT_EQ(planos, 0);
            // Each %1 takes the same purchase code. The five zeros in front give six digits only
            // while that code has a single digit. The dash shows that no instalment has a payment
            // date.
            EXPECT_EQ(value(QStringLiteral("SELECT LIST(CAI_HISTORICO || '|' || CAI_VENCIMENTO || '|' || CAI_DEBITO "
                                           "|| '|' || CAI_DATA || '|' || CAI_PLANO || '|' || CAI_FORMA || '|' || "
                                           "CAI_CATEGORIA || '|' || CON_CODIGO || '|' || COALESCE(CAI_PAGAMENTO, "
                                           "'-'), ' / ') FROM (SELECT * FROM CAIXA WHERE ") +
                            id + QStringLiteral(" ORDER BY CAI_VENCIMENTO)")),
                      QStringLiteral("COMPRA Nº 00000%1, PARCELA Nº 1|2027-01-09|100.00|2026-12-10|CAIXA|DINHEIRO|"
                                     "COMPRA|5|- / COMPRA Nº 00000%1, PARCELA Nº 2|2027-02-08|100.00|2026-12-10|"
                                     "CAIXA|DINHEIRO|COMPRA|5|- / COMPRA Nº 00000%1, PARCELA Nº 3|2027-03-10|100.00|"
                                     "2026-12-10|CAIXA|DINHEIRO|COMPRA|5|-")
                          .arg(compra));
        } else {
            // The ordinary completion: one plan, none of the note's instalments.
            EXPECT_EQ(planos, 1);
            // Instalments booked from the note carry PARCELA in their history, so none may be
            // found here; the single row counted next comes from the plan.
            EXPECT_EQ(contar(QStringLiteral("CAIXA"), id + QStringLiteral(" AND CAI_HISTORICO LIKE '%PARCELA%'")), 0);
            EXPECT_EQ(contar(QStringLiteral("CAIXA"), id), 1);
        }
    }
}

// The refused item is the last of the note, so the new supplier, the new product and the first
// item come before it and have to be undone with it.
TEST_F(GravarTest, FalhaNoUltimoItemDesfazTudo)
{
    produto(93, QStringLiteral("GABINETE"), QStringLiteral("7890000000932"), 0, 100);
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_ITEM 'Item recusado pelo teste'"));
    // Switched off by its generator: a trigger in use cannot be dropped.
    exec(QStringLiteral("CREATE GENERATOR GEN_TESTE_RECUSA"));
    // GEN_ID with a step of 0 reads the generator without moving it. It starts at 0, which keeps
    // the refusal on for product 93 until the test sets it to 1.
    exec(QStringLiteral("CREATE TRIGGER TESTE_RECUSA_ITEM FOR COMPRASITENS BEFORE INSERT AS BEGIN "
                        "IF (NEW.PRO_CODIGO = 93 AND GEN_ID(GEN_TESTE_RECUSA, 0) = 0) THEN EXCEPTION E_TESTE_ITEM; "
                        "END"));
    const QStringList tabelas = {QStringLiteral("CONTATOS"), QStringLiteral("PRODUTOS"), QStringLiteral("PRODUTOSCOD"),
                                 QStringLiteral("COMPRAS"), QStringLiteral("COMPRASITENS"), QStringLiteral("CAIXA")};
    // Each count carries its table's name, so a mismatch shows at once which table kept or lost
    // rows.
    const auto contagens = [&] {
        QStringList c;
        for (const QString &t : tabelas)
            c << t + QLatin1Char('=') + QString::number(contar(t));
        return c;
    };
    // Taken after the test's own product is created, so that any difference later comes from the
    // import.
    const QStringList antes = contagens();
    NotaCompra nota;
    nota.itens = {importanfetest::item(kGtinMouse, QStringLiteral("MOUSE NOVO"), 1, 30),
                  importanfetest::item(QStringLiteral("7890000000932"), QStringLiteral("GABINETE ATX"), 1, 150)};
    carregar(nota);
    auto f = abrir();
    EXPECT_ANY_THROW(importar(*f));
    EXPECT_EQ(contagens(), antes);
    // The list is as it was: the new product is to be created again, the supplier too.
    temp->IMPNTF.First();
    // A code of 0 marks a row whose product is still to be created. Had the code from the undone
    // insert stayed, a retry would point to a product that does not exist.
    EXPECT_EQ(temp->IMPNTF.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 0);
    EXPECT_EQ(f->LblStatus->text(), QStringLiteral("FORNECEDOR NÃO ENCONTRADO, SERÁ CADASTRADO AUTOMATICAMENTE"));

    // Mended, the same window imports.
    exec(QStringLiteral("SET GENERATOR GEN_TESTE_RECUSA TO 1"));
    // Neither the note nor the list is loaded again: the retry works only if the failure also
    // restored what the window keeps in memory.
    importar(*f);
    EXPECT_EQ(contar(QStringLiteral("COMPRASITENS")), 2);
    // Still one supplier after two attempts, so the first left nothing behind.
    EXPECT_EQ(contar(QStringLiteral("CONTATOS"), QStringLiteral("CON_CPF = '11222333000181'")), 1);
}

TEST_F(GravarTest, ProdutoExcluidoDepoisDaListaParaAImportacao)
{
    produto(94, QStringLiteral("WEBCAM"), QStringLiteral("7890000000949"), 0, 80);
    NotaCompra nota;
    nota.itens = {importanfetest::item(QStringLiteral("7890000000949"), QStringLiteral("WEBCAM HD"), 1, 90)};
    carregar(nota);
    // The list must be built before the product is deleted: the row then keeps code 94, which is
    // what separates a vanished product from one to be created.
    auto f = abrir();
    exec(QStringLiteral("DELETE FROM PRODUTOSCOD WHERE PRO_CODIGO = 94"));
    exec(QStringLiteral("DELETE FROM PRODUTOS WHERE PRO_CODIGO = 94"));
    importar(*f);
    // Its row is left out with a word; the rest is imported and the purchase
    // still totals the note, the row's value in its freight.
    ASSERT_FALSE(mensagens.isEmpty());
    // The warning has to be the first message, ahead of the one that closes the import.
    EXPECT_EQ(mensagens.first(),
              QStringLiteral("Aviso: Os seguintes produtos da lista foram excluídos do cadastro depois que a "
                             "lista foi montada e não serão importados: WEBCAM HD."));
    EXPECT_EQ(contar(QStringLiteral("CONTATOS"), QStringLiteral("CON_CPF = '11222333000181'")), 1);
    EXPECT_EQ(contar(QStringLiteral("COMPRAS")), 1);
    EXPECT_EQ(contar(QStringLiteral("COMPRASITENS")), 0);
    EXPECT_EQ(contar(QStringLiteral("PRODUTOSCOD"), QStringLiteral("PRO_CODIGO = 94")), 0);
    // The only row was 1 x 90, so the whole note ends up as freight.
    EXPECT_EQ(value(QStringLiteral("SELECT COP_FRETE FROM COMPRAS")), QStringLiteral("90.00"));
}

// The item of a known product takes the product's average cost with the
// note's quantity; the product's margin is left as the item keeps it (two
// decimals), whether the item's prices already match the product or not.
TEST_F(GravarTest, ItemTomaCustoMedioEOProdutoAMargemDoItem)
{
    // A margin of 12.5 already fits two decimals; 12.34567 is rounded to 12.35 on the item, and
    // the product must receive that rounded value and not the typed one.
    const struct
    {
        double lucro;
        const char *lucroGravado;
    } casos[] = {{12.5, "12.50000"}, {12.34567, "12.35000"}};
    int numero = 400;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.lucroGravado);
        // The item is read back by its product code alone, so the previous case's item has to go
        // first.
        exec(QStringLiteral("DELETE FROM COMPRASITENS"));
        exec(QStringLiteral("DELETE FROM PRODUTOSCOD"));
        exec(QStringLiteral("DELETE FROM PRODUTOS WHERE PRO_CODIGO = 92"));
        // Ten in stock at 9: two more at 30 make an average of 12.50.
        produto(92, QStringLiteral("FONTE ATX"), QStringLiteral("7890000000925"), 10, 9);
        NotaCompra nota;
        nota.numero = ++numero;
        // This GTIN is not the product's own, so the row is linked to product 92 by hand below.
        nota.itens = {importanfetest::item(kGtinTeclado, QStringLiteral("FONTE ATX 500W"), 2, 30)};
        carregar(nota);
        auto f = abrir();
        temp->IMPNTF.Edit();
        temp->IMPNTF.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(92);
        temp->IMPNTF.FieldByName(QStringLiteral("PRO_VALOR1")).setAsFloat(45);
        temp->IMPNTF.FieldByName(QStringLiteral("PRO_LUCRO1")).setAsFloat(c.lucro);
        temp->IMPNTF.Post();
        importar(*f);
        // The average is (10 x 9 + 2 x 30) / 12 = 150 / 12 = 12.50; price and margin are those
        // typed on the row.
        EXPECT_EQ(value(QStringLiteral("SELECT COI_VALORMED || '|' || COI_VALOR1 || '|' || COI_LUCRO1 FROM "
                                       "COMPRASITENS WHERE PRO_CODIGO = 92")),
                  QStringLiteral("12.500000|45.00|") + QString::number(c.lucro, 'f', 2));
        // The column has five decimals, so 12.35000 shows that the rounding happened before the
        // product was written.
        EXPECT_EQ(value(QStringLiteral("SELECT PRO_VALOR1 || '|' || PRO_LUCRO1 FROM PRODUTOS WHERE PRO_CODIGO = 92")),
                  QStringLiteral("45.000|") + QLatin1String(c.lucroGravado));
    }
}
