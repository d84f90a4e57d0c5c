// The buttons beside the fields of the record windows on the store database:
// the address by postal code from a loopback postal service, the stock
// adjustment with its refusals and its one unit of work, the pickers (tax
// tables, products, sold items, carriers) with fakes standing in for the
// windows of other areas, percentages into per-unit amounts, the purchase
// history, the average-cost working and the state code.
#include "appfixture.h"

#include "entrypoints.h"
#include "platform/net/http.h"
#include "platform/ui/modal.h"
#include "tests/platform/net/fakehttp.h"
#include "vx_database.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// Base of the tests below. A test puts a record in edit, registers answers for the dialogs it
// expects, presses a button and compares the fields and tables with what was collected: messages
// in textos, input boxes in perguntas, inputs of fake windows in entradas. The answers live in a
// ui::ModalAnswers object that must still be in scope while the button runs, because the dialogs
// are modal.
class Botoes : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so it has to be
        // checked here before dm is used.
        if (HasFatalFailure())
            return;
        attachQueryModule();
        ASSERT_TRUE(pasta.isValid());
        // Files looked up beside the program are now looked up in the temporary folder, where the
        // state code test writes its ini file.
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        ClearModules();
        TVXDataCase &dc = dm->DataCase;
        // Registers the module of each form metric once. Several cases may share a module id and
        // some have none, hence the two checks.
        for (int i = 0; i < dc.FormMetrics.Count(); ++i) {
            const QString mod = dc.FormMetrics[i]->UserModId;
            if (!mod.isEmpty() && IndexOfModule(mod) < 0)
                AddModule(mod, mod, true);
        }
        // Modules the buttons and tests refer to by name, added here in case no form metric
        // brought them in.
        for (const char *m : {"ADD", "ALT", "DEL", "ACAO", "EST", "NFA"})
            if (IndexOfModule(QLatin1String(m)) < 0)
                AddModule(QLatin1String(m), QLatin1String(m), true);
        // Every test starts with full permission; those about refusals withdraw a module or block
        // a field themselves.
        for (TModuleList &m : ModuleList)
            m.Allowed = true;
        // Errors reported through this hook get the same "title: text" form as the ones read from
        // message boxes in mensagens, so one list serves both.
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            textos << title + QStringLiteral(": ") + message;
        });
    }
    void TearDown() override
    {
        // The registered fakes hold a pointer to this fixture and the registry is global, so a
        // fake left behind would write into a destroyed object.
        for (const char *n : {"TFrmAuxNFEImposto", "TFrmPDVPreco", "TFrmAuxRMAItens", "TFrmAuxCalculoCustoMedio",
                              "TFrmAuxCalculoPrecoProjeto", "TFrmAuxEquipamento", "TFrmAuxProblemas",
                              "NFeRADU_ConsultaCadastro"})
            entrypoints::Unregister(QLatin1String(n));
        // UserDataCase points into dm, so it is reset before the base class tears down. The
        // settings after it are global too and would otherwise carry over to later tests.
        bloquear({});
        vxlib::setFetch({});
        vxlib::cepSettings() = {};
        net::setLoopbackOnly(false);
        // The handler installed in SetUp captures this fixture and must not outlive it.
        vxtrataerros::setErrorDialog(nullptr);
        ClearModules();
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }

    // The fields of the stock-movement screen the user may not change.
    void bloquear(const QStringList &campos)
    {
        // An empty list lifts all blocks and returns the globals to the state without user
        // control.
        if (campos.isEmpty()) {
            UserControlSettings.BlocksField.clear();
            UserDataCase = nullptr;
            BlocksText.clear();
            return;
        }
        // Blocks take three globals together: the name of the field that holds them, the data case
        // and the text that lists them.
        UserControlSettings.BlocksField = QStringLiteral("USU_BLOQUEIOS");
        UserDataCase = &dm->DataCase;
        BlocksText.clear();
        // Each pass feeds the text so far back in, so the blocks add up. The section is the stock
        // module EST and the key is the field name.
        for (const QString &c : campos)
            BlocksText = SaveConfigText(BlocksText, QStringLiteral("EST"), c, true);
    }
    void abrir(const char *caso, const QString &condicao)
    {
        dm->DataCase.OpenDataSetSQL(QLatin1String(caso), condicao, 0);
    }
    // The case must exist and have a dataset, since both pointers are dereferenced.
    vxdb::DataSet &ds(const char *caso) { return *dm->DataCase.GetFormMetric(QLatin1String(caso))->DataSource; }
    // Returns the live field of the current record, so a test can also write through it, as a user
    // typing would.
    vxdb::Field &campo(const char *caso, const char *nome) { return ds(caso).FieldByName(QLatin1String(nome)); }
    QString texto(const char *caso, const char *nome) { return campo(caso, nome).AsString(); }
    double numero(const char *caso, const char *nome) { return campo(caso, nome).AsFloat(); }
    // The record of the case opened and put in edit.
    void editar(const char *caso, const QString &condicao)
    {
        abrir(caso, condicao);
        // With no matching record the assertion returns from this helper, so Edit is not reached
        // on an empty dataset.
        ASSERT_FALSE(ds(caso).IsEmpty()) << caso;
        ds(caso).Edit();
    }
    void botao(const char *caso, const char *campoBotao)
    {
        // Presses the button without a window: it calls the data case directly on the case's
        // dataset, so the record must already be open.
        dm->DataCaseButtonCad(QLatin1String(caso), QLatin1String(campoBotao), QLatin1String(campoBotao));
    }

    // Messages by title, collected as "title: text"; questions answered with `sim`.
    void mensagens(ui::ModalAnswers &r, int sim = ui::mrOk)
    {
        // The button's flow depends on the result returned here: mrOk accepts a question such as
        // the one about saving the product, mrCancel declines it.
        for (const QString &titulo : {QStringLiteral("Erro"), QStringLiteral("Aviso")})
            r.add(titulo, [this, sim](QDialog &d) {
                // A box without that label still leaves an entry, with an empty text, so an
                // unexpected message does not go unnoticed.
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
                return sim;
            });
    }
    // Types the value into the input box titled so and confirms it.
    void digita(ui::ModalAnswers &r, const QString &titulo, const QString &valor)
    {
        // The cast is by reference, so a dialog of another kind under the same title throws
        // instead of being typed into.
        r.add(titulo, [this, valor](QDialog &d) {
            auto &f = dynamic_cast<TFormValue &>(d);
            QString rotulo;
            // Boxes that share a title are told apart by their prompt: the two of the stock
            // adjustment are logged as "Acertar Estoque / Informe o estoque" and "Acertar Estoque
            // / Informe o motivo".
            for (QLabel *l : d.findChildren<QLabel *>())
                if (l->text().startsWith(QLatin1String("Informe")))
                    rotulo = QStringLiteral(" / ") + l->text();
            perguntas << d.windowTitle() + rotulo;
            // A composite input hands its focus to an inner editor, and that editor is the one
            // that must receive the keys.
            QWidget *w = f.Input->focusProxy() ? f.Input->focusProxy() : f.Input;
            w->setFocus();
            // Selecting the initial value makes the typed text replace it instead of being added
            // to it.
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->selectAll();
            QTest::keyClicks(w, valor);
            // Return goes through the dialog's own confirmation, and the result handed back is the
            // one the dialog set, not one assumed by the test.
            QTest::keyClick(w, Qt::Key_Return);
            return f.result();
        });
    }
    void cancela(ui::ModalAnswers &r, const QString &titulo)
    {
        // Logs the title alone, without the prompt that digita adds.
        r.add(titulo, [this](QDialog &d) {
            perguntas << d.windowTitle();
            return ui::mrCancel;
        });
    }
    // The record window of the case on its dataset's current row; the body
    // runs in the shown window, which is then cancelled.
    void janela(const char *caso, const std::function<void(TFrmCad &)> &corpo,
                const std::function<void(ui::ModalAnswers &)> &outras = nullptr)
    {
        // The answers are declared before the window opens and stay alive until ExecuteCad
        // returns, so they also cover the dialogs that the body's clicks bring up.
        ui::ModalAnswers r;
        if (outras)
            outras(r);
        mensagens(r);
        // The expectations of the body sit inside a callback. Without this flag a window that did
        // not open would let the test pass with nothing checked.
        bool mostrada = false;
        r.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
            mostrada = true;
            // Lets pending events be handled first, so the body finds the window laid out.
            QApplication::processEvents();
            corpo(static_cast<TFrmCad &>(d));
            return ui::mrCancel;
        });
        QVariant chave;
        dm->DataCase.ExecuteCad(QLatin1String(caso), chave);
        EXPECT_TRUE(mostrada) << caso;
    }
    // The button beside the field's control in the window.
    static QToolButton *botaoDe(TFrmCad &cad, const char *nomeCampo)
    {
        // The window names a field's control "Cad_" plus the field name, for example
        // Cad_PRO_ESTOQUE.
        QWidget *c = cad.findChild<QWidget *>(QStringLiteral("Cad_") + QLatin1String(nomeCampo));
        if (!c)
            return nullptr;
        // The search covers just the direct children of the control's own container, so a button
        // nested deeper, beside another field, is not taken for this one. Null means no control or
        // no button, which callers assert on.
        for (QToolButton *b : c->parentWidget()->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            if (b->objectName().startsWith(QLatin1String("ButtonCad")))
                return b;
        return nullptr;
    }
    // Registers a fake of a window of another area: it records its inputs and
    // answers with the values and modal result given.
    void falso(const char *nome, int resultado, const QVariantMap &saida = {},
               const std::function<void()> &acao = nullptr)
    {
        // The arguments are captured by value because the call runs long after this function has
        // returned. Tests register the same name again to change the answer.
        entrypoints::RegisterCall(QLatin1String(nome), [this, nome, resultado, saida, acao](QVariantMap &v) {
            // The inputs are copied before the outputs are written into the same map, so entradas
            // shows what the caller passed and not the fake's answer.
            entradas[QLatin1String(nome)] = v;
            // Runs while the window would be open, so it can act on shared datasets as the user
            // would, for instance by moving to another row.
            if (acao)
                acao();
            // The outputs are written even when the result is mrCancel. That lets a test prove
            // that the caller ignores them after a cancel.
            for (auto i = saida.cbegin(); i != saida.cend(); ++i)
                v[i.key()] = i.value();
            v[QStringLiteral("ModalResult")] = resultado;
        });
    }
    QString movimentos()
    {
        // Gives the movements after number 1 as "reason:entry:exit", separated by blanks. LIST
        // joins rows in the order it reads them, so the inner query does the sorting. With no
        // movements LIST yields null and the tests expect an empty string.
        return value(QStringLiteral("SELECT LIST(EST_MOTIVO || ':' || EST_ENTRADA || ':' || EST_SAIDA, ' ') FROM "
                                    "(SELECT * FROM ESTOQUE WHERE EST_CODIGO > 1 ORDER BY EST_CODIGO)"));
    }

    // Holds the files the program looks for beside itself and is deleted along with the fixture.
    QTemporaryDir pasta;
    // Messages shown, in order, as "title: text".
    QStringList textos;
    // Input boxes opened, in order, whether confirmed or cancelled.
    QStringList perguntas;
    // Inputs of the fake windows by window name. A second call replaces the first, so tests clear
    // it before checking that a window did not open.
    QMap<QString, QVariantMap> entradas;
};

// ---- addresses --------------------------------------------------------------

TEST_F(Botoes, APostalCodeFillsTheAddressInUpperCaseAndAnUnknownOneWritesNothing)
{
    net::setLoopbackOnly(true);
    // The fake is keyed by path and query, so the test also fixes how the code is sent: eight
    // digits without punctuation. The city arrives as UTF-8 bytes, which checks decoding as well
    // as the upper-casing of an accented letter.
    testutil::FakeHttpServer servidor(
        {{QStringLiteral("/r/web_cep.php?cep=01310100"),
          {200, "<webservicecep><resultado>1</resultado><uf>sp</uf><cidade>S\xc3\xa3o Paulo</cidade>"
                "<bairro>Bela Vista</bairro><tipo_logradouro>Avenida</tipo_logradouro>"
                "<logradouro>Paulista</logradouro></webservicecep>",
           {},
           false}},
         {QStringLiteral("/r/web_cep.php?cep=99999999"), {200, "<resultado>0</resultado>", {}, false}}});
    vxlib::cepSettings() = {servidor.url(QStringLiteral("/r")), servidor.url(QStringLiteral("/c"))};
    // Must follow the settings above, which point the lookup at the fake server.
    vxlib::setFetch(net::fetch);

    // Through the button of the contact's window.
    editar("CON", QStringLiteral("WHERE CON_CODIGO = 2"));
    janela(
        "CON",
        [&](TFrmCad &cad) {
            QToolButton *b = botaoDe(cad, "CON_ENDERECO");
            ASSERT_TRUE(b);
            b->click();
            QApplication::processEvents();
            apptest::saveScreen(&cad, QStringLiteral("botoes_contato_cep"));
            EXPECT_EQ(texto("CON", "CON_ENDERECO"), QStringLiteral("AVENIDA PAULISTA"));
            EXPECT_EQ(texto("CON", "CON_BAIRRO"), QStringLiteral("BELA VISTA"));
            EXPECT_EQ(texto("CON", "CON_CIDADE"), QStringLiteral("SÃO PAULO"));
            EXPECT_EQ(texto("CON", "CON_UF"), QStringLiteral("SP"));
            // Seven digits are typed and the leading zero is supplied: 1310100 is requested as
            // 01310100 and stored as 01.310-100.
            EXPECT_EQ(texto("CON", "CON_CEP"), QStringLiteral("01.310-100"));
        },
        [&](ui::ModalAnswers &r) { digita(r, QStringLiteral("Informe o CEP"), QStringLiteral("1310100")); });
    // A successful lookup shows no message at all.
    EXPECT_TRUE(textos.isEmpty()) << textos.join(QLatin1Char('|')).toStdString();

    // The billing address and the employee's, then a code nobody knows and a cancel.
    const struct
    {
        // Both rows use the same column for button and street, but the postal code goes to that
        // address's own field, so the billing button must fill CON_COBCEP and not CON_CEP.
        const char *caso, *condicao, *botao, *endereco, *cep;
    } casos[] = {
        {"CON", "WHERE CON_CODIGO = 3", "CON_COBENDERECO", "CON_COBENDERECO", "CON_COBCEP"},
        {"FUN", "WHERE FUN_CODIGO = 1", "FUN_ENDERECO", "FUN_ENDERECO", "FUN_CEP"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.botao);
        editar(c.caso, QLatin1String(c.condicao));
        {
            ui::ModalAnswers r;
            mensagens(r);
            digita(r, QStringLiteral("Informe o CEP"), QStringLiteral("1310100"));
            botao(c.caso, c.botao);
        }
        EXPECT_EQ(texto(c.caso, c.endereco), QStringLiteral("AVENIDA PAULISTA"));
        EXPECT_EQ(texto(c.caso, c.cep), QStringLiteral("01.310-100"));
        // The empty string stands for a cancelled box. The address found just before is still on
        // the record, so any write by either attempt would show.
        for (const char *digitado : {"99999999", ""}) {
            textos.clear();
            ui::ModalAnswers r;
            mensagens(r);
            if (*digitado)
                digita(r, QStringLiteral("Informe o CEP"), QLatin1String(digitado));
            else
                cancela(r, QStringLiteral("Informe o CEP"));
            botao(c.caso, c.botao);
            // An unknown code is reported as an error, while a cancel ends silently.
            EXPECT_EQ(textos, *digitado ? QStringList{QStringLiteral("Erro: O CEP não pode ser encontrado!")}
                                        : QStringList{});
            EXPECT_EQ(texto(c.caso, c.endereco), QStringLiteral("AVENIDA PAULISTA"));
            EXPECT_EQ(texto(c.caso, c.cep), QStringLiteral("01.310-100"));
        }
        ds(c.caso).Cancel();
    }
    // The first address was filled in inside a window that was then cancelled, so the table must
    // still have no postal code for contact 2.
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(CON_CEP, '-') FROM CONTATOS WHERE CON_CODIGO = 2")),
              QStringLiteral("-"));
}

TEST_F(Botoes, TheTaxpayerQueryTakesTheRecordsNumberAndStateOrAsksForThem)
{
    falso("NFeRADU_ConsultaCadastro", ui::mrOk);
    exec(QStringLiteral("UPDATE CONTATOS SET CON_CPF = '11.222.333/0001-81' WHERE CON_CODIGO = 2"));
    // With no state on the record the button has to ask for one, which the second half of the test
    // relies on.
    exec(QStringLiteral("UPDATE CONTATOS SET CON_UF = NULL WHERE CON_CODIGO = 3"));
    editar("CON", QStringLiteral("WHERE CON_CODIGO = 2"));
    botao("CON", "CON_CPF");
    const QVariantMap e = entradas.value(QStringLiteral("NFeRADU_ConsultaCadastro"));
    // The number is handed over with its punctuation, just as the record holds it.
    EXPECT_EQ(e.value(QStringLiteral("CNPJCPF")).toString(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(e.value(QStringLiteral("UF")).toString(), QStringLiteral("SP"));
    EXPECT_TRUE(e.value(QStringLiteral("PreencherCadastro")).toBool());
    EXPECT_TRUE(e.value(QStringLiteral("MostrarResultado")).toBool());
    ds("CON").Cancel();

    // Neither on the record: both asked; a cancel of either stops.
    editar("CON", QStringLiteral("WHERE CON_CODIGO = 3"));
    // Drops the inputs of the first query, which would otherwise satisfy the next check.
    entradas.clear();
    {
        ui::ModalAnswers r;
        // The number is asked first and the state second, so cancelling the state below happens
        // after a valid number was given.
        digita(r, QStringLiteral("Informe o CPF/CNPJ do cliente"), QStringLiteral("52998224725"));
        digita(r, QStringLiteral("Informe a UF do cliente"), QStringLiteral("MG"));
        botao("CON", "CON_CPF");
    }
    EXPECT_EQ(entradas.value(QStringLiteral("NFeRADU_ConsultaCadastro")).value(QStringLiteral("UF")).toString(),
              QStringLiteral("MG"));
    entradas.clear();
    {
        ui::ModalAnswers r;
        digita(r, QStringLiteral("Informe o CPF/CNPJ do cliente"), QStringLiteral("52998224725"));
        cancela(r, QStringLiteral("Informe a UF do cliente"));
        botao("CON", "CON_CPF");
    }
    // No inputs recorded means the query window was not called.
    EXPECT_TRUE(entradas.isEmpty());
}

// ---- stock adjustment ----------------------------------------------------------

TEST_F(Botoes, AStockAdjustmentWritesTheMovementAndTheProductShowsItsNewStockInEdit)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 10 WHERE PRO_CODIGO = 10"));
    // Blocks the entry field although the stock will go down from 10 to 7. A reduction uses the
    // exit field, so this block must not get in the way.
    bloquear({QStringLiteral("EST_ENTRADA")});
    editar("PRO", QStringLiteral("WHERE PRO_CODIGO = 10"));
    // An unsaved change on the product, which the adjustment has to save before it goes on; this
    // is what brings up the question checked below.
    campo("PRO", "PRO_NOME").setAsString(QStringLiteral("MOUSE OPTICO"));
    janela(
        "PRO",
        [&](TFrmCad &cad) {
            QToolButton *b = botaoDe(cad, "PRO_ESTOQUE");
            ASSERT_TRUE(b);
            b->click();
            QApplication::processEvents();
            apptest::saveScreen(&cad, QStringLiteral("botoes_produto_estoque"));
            // The product was saved with what was typed, and shows the stock again, in edit.
            EXPECT_DOUBLE_EQ(numero("PRO", "PRO_ESTOQUE"), 7);
            EXPECT_EQ(ds("PRO").State(), vxdb::DataSetState::Edit);
        },
        [&](ui::ModalAnswers &r) {
            // Both boxes have the same title, so the order of these two lines matters: the new
            // stock first, then the reason.
            digita(r, QStringLiteral("Acertar Estoque"), QStringLiteral("7"));
            digita(r, QStringLiteral("Acertar Estoque"), QStringLiteral("quebra"));
        });
    EXPECT_EQ(textos, QStringList{QStringLiteral("Aviso: É necessário salvar o cadastro do produto atual para "
                                                 "prosseguir, deseja salvar?")});
    EXPECT_EQ(perguntas, (QStringList{QStringLiteral("Acertar Estoque / Informe o estoque"),
                                      QStringLiteral("Acertar Estoque / Informe o motivo")}));
    // The typed value is the new total, not the difference: 10 to 7 gives an exit of 3 and no
    // entry. The reason is stored in upper case.
    EXPECT_EQ(movimentos(), QStringLiteral("QUEBRA:0.000000:3.000000"));
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_NOME || ' ' || PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10")),
              QStringLiteral("MOUSE OPTICO 7.000000"));
    // Dated by the server, stamped by the ledger's own rule.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ESTOQUE WHERE EST_CODIGO > 1 AND EST_DATA = CURRENT_DATE "
                                   "AND EST_HORA IS NOT NULL AND EST_USUARIO IS NOT NULL")),
              QStringLiteral("1"));

    // An increase by a user who may use the entry field.
    bloquear({QStringLiteral("EST_SAIDA")});
    {
        ui::ModalAnswers r;
        mensagens(r);
        // The decimal separator is a comma. Going from 7 to 12.5 writes an entry of 5.5, which the
        // block on the exit field does not stop.
        digita(r, QStringLiteral("Acertar Estoque"), QStringLiteral("12,5"));
        digita(r, QStringLiteral("Acertar Estoque"), QStringLiteral("contagem"));
        botao("PRO", "PRO_ESTOQUE");
    }
    EXPECT_EQ(movimentos(), QStringLiteral("QUEBRA:0.000000:3.000000 CONTAGEM:5.500000:0.000000"));
    EXPECT_DOUBLE_EQ(numero("PRO", "PRO_ESTOQUE"), 12.5);
}

TEST_F(Botoes, AStockAdjustmentIsRefusedOrStoppedWithoutWritingAnything)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 10 WHERE PRO_CODIGO = 10"));
    const QString cancelado = QStringLiteral("Aviso: Acerto de estoque cancelado!");
    const QString salvar =
        QStringLiteral("Aviso: É necessário salvar o cadastro do produto atual para prosseguir, deseja salvar?");
    const struct
    {
        const char *nome;
        bool semModulo;
        // Stock movement fields blocked for the case, passed to bloquear.
        QStringList bloqueados;
        QStringList digitados; // "" cancels that box
        // The answer given to message boxes, which matters just where the button asks whether to
        // save.
        int sim;
        QStringList mensagens;
        // Input boxes expected to open. Where the answers include "nunca", a count of 1 shows that
        // the reason was not asked for after the stock was refused.
        int caixas;
    } casos[] = {
        {"sem EST", true, {}, {}, ui::mrOk,
         {QStringLiteral("Erro: O usuário não tem permissão de acesso ao acerto de estoque!")}, 0},
        {"mesmo estoque", false, {}, {"10", "nunca"}, ui::mrOk,
         {QStringLiteral("Aviso: O estoque deve ser diferente do atual!")}, 1},
        {"sem saida", false, {QStringLiteral("EST_SAIDA")}, {"7", "nunca"}, ui::mrOk,
         {QStringLiteral("Aviso: O usuário não tem permissão de acesso ao campo SAÍDA no acerto de estoque e, "
                         "por isso, não pode reduzir o estoque!")}, 1},
        {"sem entrada", false, {QStringLiteral("EST_ENTRADA")}, {"11", "nunca"}, ui::mrOk,
         {QStringLiteral("Aviso: O usuário não tem permissão de acesso ao campo ENTRADA no acerto de estoque e, "
                         "por isso, não pode aumentar o estoque!")}, 1},
        {"cancela estoque", false, {}, {""}, ui::mrOk, {cancelado}, 1},
        {"cancela motivo", false, {}, {"7", ""}, ui::mrOk, {cancelado}, 2},
        {"motivo vazio", false, {}, {"7", "   "}, ui::mrOk, {QStringLiteral("Aviso: O motivo deve ser informado!")},
         2},
        {"nao salva", false, {}, {"7", "quebra"}, ui::mrCancel, {salvar}, 2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        textos.clear();
        perguntas.clear();
        // Set again on each pass, so the module withdrawn in the first case is back for the later
        // ones.
        for (TModuleList &m : ModuleList)
            m.Allowed = !(c.semModulo && m.ID == QLatin1String("EST"));
        bloquear(c.bloqueados);
        editar("PRO", QStringLiteral("WHERE PRO_CODIGO = 10"));
        // A typed but unsaved name. After a refusal it must still be in the edit buffer and must
        // not have reached the table.
        campo("PRO", "PRO_NOME").setAsString(QStringLiteral("NAO GRAVAR"));
        {
            ui::ModalAnswers r;
            mensagens(r, c.sim);
            for (const QString &d : c.digitados)
                if (!d.isEmpty())
                    digita(r, QStringLiteral("Acertar Estoque"), d);
                else
                    cancela(r, QStringLiteral("Acertar Estoque"));
            botao("PRO", "PRO_ESTOQUE");
        }
        EXPECT_EQ(textos, c.mensagens);
        // The number of boxes shows at which step the adjustment stopped: none without the module,
        // one when the stock is refused or cancelled, two from the reason onwards.
        EXPECT_EQ(perguntas.size(), c.caixas) << perguntas.join(QLatin1Char('|')).toStdString();
        // A refusal leaves the user where they were: still in edit, with the typed text intact.
        EXPECT_EQ(ds("PRO").State(), vxdb::DataSetState::Edit);
        EXPECT_EQ(texto("PRO", "PRO_NOME"), QStringLiteral("NAO GRAVAR"));
        // Ends the edit so the next case starts from the stored record again.
        ds("PRO").Cancel();
        EXPECT_EQ(movimentos(), QString());
        EXPECT_EQ(value(QStringLiteral("SELECT PRO_NOME || ' ' || PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10")),
                  QStringLiteral("MOUSE 10.000000"));
    }
}

TEST_F(Botoes, AMovementThatFailsLeavesTheProductAsItWasPosted)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 10 WHERE PRO_CODIGO = 10"));
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_ACERTO 'movimento recusado'"));
    // Makes the database refuse any insert into the stock ledger, so the failure comes after the
    // product itself has been saved.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_ACERTO FOR ESTOQUE BEFORE INSERT AS BEGIN "
                        "EXCEPTION E_TESTE_ACERTO; END"));
    editar("PRO", QStringLiteral("WHERE PRO_CODIGO = 10"));
    campo("PRO", "PRO_NOME").setAsString(QStringLiteral("MOUSE OPTICO"));
    bool falhou = false;
    {
        ui::ModalAnswers r;
        mensagens(r);
        digita(r, QStringLiteral("Acertar Estoque"), QStringLiteral("7"));
        digita(r, QStringLiteral("Acertar Estoque"), QStringLiteral("quebra"));
        // The error is expected to leave the button as an exception. It is caught here so that the
        // state left behind can be checked.
        try {
            botao("PRO", "PRO_ESTOQUE");
        } catch (const std::exception &e) {
            // The database's text may be in the exception itself or in the message the error
            // module draws from it; either one counts.
            falhou = QString::fromUtf8(e.what()).contains(QLatin1String("movimento recusado")) ||
                     vxtrataerros::messageOf(e).contains(QLatin1String("movimento recusado"));
        }
    }
    EXPECT_TRUE(falhou);
    // The product's post stays; its stock has no movement.
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_NOME || ' ' || PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10")),
              QStringLiteral("MOUSE OPTICO 10.000000"));
    EXPECT_EQ(movimentos(), QString());
    // The failed insert must not stay pending on the ledger's dataset, where a later operation
    // would find it.
    EXPECT_NE(ds("EST").State(), vxdb::DataSetState::Insert);
}

// ---- pickers -------------------------------------------------------------------

TEST_F(Botoes, TheTaxTablePickerTakesTheRowTheWindowWasLeftOnWhicheverButtonClosedIt)
{
    // The window moves to table 2 and is closed with Cancel.
    falso("TFrmAuxNFEImposto", ui::mrCancel, {}, [this] {
        // Before the window opens, the button has already placed the tax table dataset on the
        // field's current value, 3.
        ASSERT_EQ(dm->NFA.FieldByName(QStringLiteral("NFA_CODIGO")).AsInteger(), 3);
        dm->NFA.Locate(QStringLiteral("NFA_CODIGO"), 2);
    });
    editar("PRO", QStringLiteral("WHERE PRO_CODIGO = 10"));
    botao("PRO", "NFA_CODIGO_NFCE");
    EXPECT_EQ(entradas.value(QStringLiteral("TFrmAuxNFEImposto")).value(QStringLiteral("NFA_CODIGO")).toInt(), 3);
    // The picker reads the row the shared dataset was left on, not the modal result, so table 2 is
    // taken in spite of the Cancel.
    EXPECT_EQ(campo("PRO", "NFA_CODIGO_NFCE").AsInteger(), 2);

    // Left on the field's own table: nothing changes; without the module no window.
    falso("TFrmAuxNFEImposto", ui::mrOk);
    campo("PRO", "NFA_CODIGO").setAsInteger(1);
    botao("PRO", "NFA_CODIGO");
    EXPECT_EQ(campo("PRO", "NFA_CODIGO").AsInteger(), 1);
    entradas.clear();
    // Withdraws the tax table module alone; everything else stays allowed.
    for (TModuleList &m : ModuleList)
        m.Allowed = m.ID != QLatin1String("NFA");
    botao("PRO", "NFA_CODIGO_INTER");
    // Without permission the button does nothing and, as the next line checks, says nothing
    // either.
    EXPECT_TRUE(entradas.isEmpty());
    EXPECT_TRUE(textos.isEmpty());
}

TEST_F(Botoes, TheProductPickerSetsTheItemsProductOnOkOnly)
{
    editar("VEI", QStringLiteral("WHERE VEI_CODIGO = 1"));
    dm->TabelaPreco = 2;
    // Cancel runs first, while the item still has product 10. The fake offers 14 both times, so
    // the modal result alone decides whether it is taken.
    for (int resultado : {ui::mrCancel, ui::mrOk}) {
        falso("TFrmPDVPreco", resultado, {{QStringLiteral("PRO_CODIGO"), 14}});
        botao("VEI", "PRO_CODIGO");
        const QVariantMap e = entradas.value(QStringLiteral("TFrmPDVPreco"));
        EXPECT_EQ(e.value(QStringLiteral("Tabela")).toInt(), 2);
        EXPECT_FALSE(e.value(QStringLiteral("DividirVisivel")).toBool());
        EXPECT_EQ(campo("VEI", "PRO_CODIGO").AsInteger(), resultado == ui::mrOk ? 14 : 10);
    }
}

TEST_F(Botoes, AReturnTakesTheFourFieldsOfTheSoldItemPicked)
{
    exec(QStringLiteral("INSERT INTO RMA (RMA_CODIGO, CON_CODIGO_CLIENTE, CON_CODIGO_FORNECEDOR, PRO_CODIGO) VALUES (1, 2, 3, 10)"));
    editar("RMA", QStringLiteral("WHERE RMA_CODIGO = 1"));
    // Each value differs from what the record holds, so a field that was not copied shows up.
    const QVariantMap escolhido{{QStringLiteral("CLIENTE"), 4},
                                {QStringLiteral("CODPRODUTO"), 14},
                                {QStringLiteral("TIPO"), 1},
                                {QStringLiteral("NUMERO"), 77}};
    falso("TFrmAuxRMAItens", ui::mrCancel, escolhido);
    botao("RMA", "RMA_NUMERO");
    EXPECT_EQ(campo("RMA", "PRO_CODIGO").AsInteger(), 10);
    falso("TFrmAuxRMAItens", ui::mrOk, escolhido);
    botao("RMA", "RMA_NUMERO");
    const QVariantMap e = entradas.value(QStringLiteral("TFrmAuxRMAItens"));
    // The window receives the client and product the record had before the pick, 2 and 10.
    EXPECT_EQ(e.value(QStringLiteral("Cliente")).toInt(), 2);
    EXPECT_EQ(e.value(QStringLiteral("Produto")).toInt(), 10);
    for (const auto &[nome, v] : {std::pair{"CON_CODIGO_CLIENTE", 4}, {"PRO_CODIGO", 14}, {"RMA_TIPO", 1},
                                  {"RMA_NUMERO", 77}})
        EXPECT_EQ(campo("RMA", nome).AsInteger(), v) << nome;
}

TEST_F(Botoes, TheCarrierComesFromAContactItsAddressCutAtFifty)
{
    // Street, number and complement are joined with ", " and cut at 50 characters. The street has
    // 42, ", 1500" brings it to 48 and the next separator to 50, so GALPAO 3 drops out and the
    // text ends in a comma and a blank.
    exec(QStringLiteral("UPDATE CONTATOS SET CON_ENDERECO = 'RODOVIA DOS BANDEIRANTES KM 95 PISTA NORTE', "
                        "CON_ENDNUMERO = '1500', CON_COMPLEMENTO = 'GALPAO 3', CON_CIDADE = 'JUNDIAI', "
                        "CON_CPF = '11.222.333/0001-81', CON_RG = '123', CON_UF = 'SP' WHERE CON_CODIGO = 3"));
    // A complement made of blanks counts as absent, so no separator follows the number: "RUA A,
    // 10".
    exec(QStringLiteral("UPDATE CONTATOS SET CON_ENDERECO = 'RUA A', CON_ENDNUMERO = '10', "
                        "CON_COMPLEMENTO = '  ' WHERE CON_CODIGO = 4"));
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO) VALUES (1, 2)"));
    editar("NTF", QStringLiteral("WHERE NTF_CODIGO = 1"));
    const struct
    {
        int contato;
        const char *endereco, *nome;
    } casos[] = {
        {3, "RODOVIA DOS BANDEIRANTES KM 95 PISTA NORTE, 1500, ", "FORNECEDOR LTDA"},
        {4, "RUA A, 10", "JOAO DE FORA"},
        {0, "RUA A, 10", "JOAO DE FORA"}, // closed without a choice: nothing copied
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.contato);
        ui::ModalAnswers r;
        r.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            auto &g = static_cast<TFrmGrid &>(d);
            // Closing the grid without a choice must leave the carrier copied in the case before
            // it.
            if (c.contato == 0)
                return ui::mrCancel;
            // The user's search, as the grid's activation would run it.
            dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QString(), 0);
            // The button copies from the row the grid's dataset stands on, so choosing a contact
            // means moving there before answering OK.
            EXPECT_TRUE(g.FFormMetric->DataSource->Locate(QStringLiteral("CON_CODIGO"), c.contato));
            return ui::mrOk;
        });
        botao("NTF", "NTF_TRANSPNOME");
        EXPECT_EQ(texto("NTF", "NTF_TRANSPENDERECO"), QLatin1String(c.endereco));
        EXPECT_LE(texto("NTF", "NTF_TRANSPENDERECO").size(), 50);
        EXPECT_EQ(texto("NTF", "NTF_TRANSPNOME"), QLatin1String(c.nome));
    }
    // Contact 3 was given SP above, so RJ shows that both state fields follow the last contact
    // copied, number 4.
    EXPECT_EQ(texto("NTF", "NTF_TRANSPUF"), QStringLiteral("RJ"));
    EXPECT_EQ(texto("NTF", "NTF_TRANSPUFVEI"), QStringLiteral("RJ"));
}

// ---- items: percentages, history, average cost, project price ---------------------

TEST_F(Botoes, APercentageBecomesAPerUnitDiscountOrSurchargeOfTheItemsValue)
{
    // A unit value of 80 gives round results: 10 percent is 8 and 2.5 percent is 2.
    exec(QStringLiteral("UPDATE VENDASITENS SET VEI_VALOR = 80 WHERE VEI_CODIGO = 1"));
    editar("VEI", QStringLiteral("WHERE VEI_CODIGO = 1"));
    const struct
    {
        const char *botao, *titulo, *digitado;
        double esperado;
    } casos[] = {
        {"VEI_DESCONTO", "% DESCONTO", "10", 8},
        {"VEI_DESCONTO", "% DESCONTO", "0", 8},
        {"VEI_DESCONTO", "% DESCONTO", "", 8},
        {"VEI_ACRESCIMO", "% ACRÉSCIMO", "2,5", 2},
    };
    // The order of the cases matters: the zero and the cancel come after the first discount and
    // must leave its 8 in place.
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " " + c.digitado);
        ui::ModalAnswers r;
        if (*c.digitado)
            digita(r, QString::fromUtf8(c.titulo), QLatin1String(c.digitado));
        else
            cancela(r, QString::fromUtf8(c.titulo));
        botao("VEI", c.botao);
        EXPECT_DOUBLE_EQ(numero("VEI", c.botao), c.esperado);
    }
    // Each press opened its box, including the one confirmed with zero and the one cancelled.
    EXPECT_EQ(perguntas.size(), 4);

    // The purchase item's own unit value.
    exec(QStringLiteral("INSERT INTO COMPRAS (COP_CODIGO, CON_CODIGO) VALUES (1, 3)"));
    exec(QStringLiteral("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR) "
                        "VALUES (1, 1, 10, 2, 50)"));
    editar("COI", QStringLiteral("WHERE COI_CODIGO = 1"));
    ui::ModalAnswers r;
    digita(r, QStringLiteral("% DESCONTO"), QStringLiteral("20"));
    botao("COI", "COI_DESCONTO");
    // 20 percent of the unit value 50 is 10. The quantity of 2 plays no part, since the amount is
    // per unit.
    EXPECT_DOUBLE_EQ(numero("COI", "COI_DESCONTO"), 10);
}

TEST_F(Botoes, APurchaseItemsHistoryAndAverageCostWorking)
{
    exec(QStringLiteral("INSERT INTO COMPRAS (COP_CODIGO, CON_CODIGO) VALUES (1, 3)"));
    exec(QStringLiteral("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR) "
                        "VALUES (1, 1, 14, 4, 12)"));
    editar("COI", QStringLiteral("WHERE COI_CODIGO = 1"));
    // A product without purchases: the case's statement as it was.
    TFormMetric *compro = dm->DataCase.GetFormMetric(QStringLiteral("COMPRO"));
    // Called before the snapshot, so that the stored statement being compared is the one in place
    // before the button runs.
    dm->DataCase.GetSQL(QStringLiteral("COMPRO"));
    const QString antes = compro->SqlStored;
    const QString titulo = compro->FormName;
    exec(QStringLiteral("DELETE FROM COMPRASITENS"));
    ds("COI").Cancel();
    // A condition that matches no row opens the dataset empty, ready for a new item.
    abrir("COI", QStringLiteral("WHERE COI_CODIGO = 0"));
    ds("COI").Append();
    // 0 stands for an item whose product is not chosen yet, and 12 for a product with no
    // purchases. They give different errors.
    for (int produto : {0, 12}) {
        SCOPED_TRACE(produto);
        textos.clear();
        if (produto)
            campo("COI", "PRO_CODIGO").setAsInteger(produto);
        ui::ModalAnswers r;
        mensagens(r);
        botao("COI", "PRO_CODIGO");
        EXPECT_EQ(textos, QStringList{produto ? QStringLiteral("Erro: Este produto ainda não tem nenhuma compra "
                                                               "registrada!")
                                              : QStringLiteral("Erro: Você deve selecionar um produto antes de "
                                                               "pesquisar seu histórico de compras e cotações!")});
        // The history button must leave the shared COMPRO case with its own statement and title
        // even when it stops early, or a later use would start from altered ones.
        EXPECT_EQ(compro->SqlStored, antes);
        EXPECT_EQ(compro->FormName, titulo);
        // The error was the sole dialog: no history window opened behind it.
        EXPECT_TRUE(r.opened().size() == 1);
    }
    ds("COI").Cancel();

    // The average cost: stock 0 at cost 10, 4 bought at 12 + 1 - 0.5; the
    // edit began from 1 unit at 11. Nothing is written.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 6, PRO_CUSTO = 10 WHERE PRO_CODIGO = 14"));
    exec(QStringLiteral("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR, "
                        "COI_ACRESCIMO, COI_DESCONTO, COI_VALORMED) VALUES (2, 1, 14, 4, 12, 1, 0.5, 3)"));
    editar("COI", QStringLiteral("WHERE COI_CODIGO = 2"));
    // The item's quantity and cost from before the edit are taken out of the working: 6 + 4 - 1
    // leaves 9 units. The unit cost of the purchase is 12 + 1 - 0.5 = 12.5.
    dm->QtdeCompraAnterior = 1;
    dm->CustoCompraAnterior = 11;
    falso("TFrmAuxCalculoCustoMedio", ui::mrOk);
    botao("COI", "COI_VALORMED");
    const QVariantMap e = entradas.value(QStringLiteral("TFrmAuxCalculoCustoMedio"));
    // 6*10 + 4*12.5 - 1*11 = 99 over 9 units.
    const QString esperado = QStringLiteral("6 4 1 9 9 | R$ 10,00 R$ 12,50 R$ 11,00 | R$ 60,00 R$ 50,00 R$ 11,00 "
                                            "R$ 99,00 R$ 99,00 R$ 11,00");
    // The window receives ready-made label texts, so the formatting of quantities and currency is
    // checked along with the sums. The final average is 99 / 9 = 11.
    auto l = [&](const char *n) { return e.value(QLatin1String(n)).toString(); };
    EXPECT_EQ(QStringList({l("LblQ1"), l("LblQ2"), l("LblQ3"), l("LblQ4"), l("LblQ5"), QStringLiteral("|"),
                           l("LblV1"), l("LblV2"), l("LblV3"), QStringLiteral("|"), l("LblT1"), l("LblT2"),
                           l("LblT3"), l("LblT4"), l("LblT5"), l("LblT6")})
                  .join(QLatin1Char(' ')),
              esperado);
    // The working is for display: even after OK the item keeps its stored average of 3.
    EXPECT_DOUBLE_EQ(numero("COI", "COI_VALORMED"), 3);
}

TEST_F(Botoes, TheProjectPriceEquipmentDetailsAndProblemsWindows)
{
    editar("VEI", QStringLiteral("WHERE VEI_CODIGO = 1"));
    dm->TabelaPreco = 3;
    // The measures are set in the edit buffer without being posted, and the window must receive
    // these current values.
    campo("VEI", "VEI_MED1").setAsFloat(1.5);
    campo("VEI", "VEI_MED2").setAsFloat(2);
    falso("TFrmAuxCalculoPrecoProjeto", ui::mrCancel, {{QStringLiteral("Preco"), 150.0}});
    botao("VEI", "VEI_VALOR");
    // The offered price of 150 is ignored after a cancel.
    EXPECT_DOUBLE_EQ(numero("VEI", "VEI_VALOR"), 40);
    falso("TFrmAuxCalculoPrecoProjeto", ui::mrOk, {{QStringLiteral("Preco"), 150.0}});
    botao("VEI", "VEI_VALOR");
    const QVariantMap e = entradas.value(QStringLiteral("TFrmAuxCalculoPrecoProjeto"));
    EXPECT_EQ(e.value(QStringLiteral("Tabela")).toInt(), 3);
    EXPECT_DOUBLE_EQ(e.value(QStringLiteral("Med1")).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(e.value(QStringLiteral("Med2")).toDouble(), 2);
    // After OK the price goes into the unit value, and the quantity is checked to be 1.
    EXPECT_DOUBLE_EQ(numero("VEI", "VEI_VALOR"), 150);
    EXPECT_DOUBLE_EQ(numero("VEI", "VEI_QTDE"), 1);

    exec(QStringLiteral("INSERT INTO EQUIPAMENTOS (EQU_CODIGO, EQU_DESC, EQU_DADOS, CON_CODIGO) VALUES (1, 'NOTEBOOK', 'A', 2)"));
    editar("EQU", QStringLiteral("WHERE EQU_CODIGO = 1"));
    falso("TFrmAuxEquipamento", ui::mrCancel, {{QStringLiteral("Dados"), QStringLiteral("B")}});
    botao("EQU", "EQU_DADOS");
    EXPECT_EQ(texto("EQU", "EQU_DADOS"), QStringLiteral("A"));
    falso("TFrmAuxEquipamento", ui::mrOk, {{QStringLiteral("Dados"), QStringLiteral("SERIAL 123")}});
    botao("EQU", "EQU_DADOS");
    // The window is given the text the record held before, so the user edits the existing details
    // instead of starting afresh.
    EXPECT_EQ(entradas.value(QStringLiteral("TFrmAuxEquipamento")).value(QStringLiteral("Dados")).toString(),
              QStringLiteral("A"));
    EXPECT_EQ(texto("EQU", "EQU_DADOS"), QStringLiteral("SERIAL 123"));

    // Problems: only shown. Unregistered windows show the placeholder.
    falso("TFrmAuxProblemas", ui::mrOk);
    botao("OSI", "OSI_PROBLEMAS");
    EXPECT_TRUE(entradas.contains(QStringLiteral("TFrmAuxProblemas")));
    // With its entry gone the same button falls back to the placeholder window.
    entrypoints::Unregister(QStringLiteral("TFrmAuxCalculoPrecoProjeto"));
    ui::ModalAnswers r;
    r.add(QStringLiteral("FrmIndisponivel"), ui::mrOk);
    r.add(QString::fromUtf8("Montagem de Projeto - Cálculo de Preço"), ui::mrOk);
    botao("VEI", "VEI_VALOR");
    ASSERT_EQ(r.opened().size(), 1);
    EXPECT_EQ(r.opened().first().title, QString::fromUtf8("Montagem de Projeto - Cálculo de Preço"));
    // The placeholder is closed with OK but brings no price, so the earlier value must stand.
    EXPECT_DOUBLE_EQ(numero("VEI", "VEI_VALOR"), 150);
}

TEST_F(Botoes, TheStateCodeOfAnAbbreviation)
{
    QFile f(pasta.filePath(QStringLiteral("municipios_ibge.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One section per state, named UF_ plus the abbreviation, with the code under COD_IBGE.
    f.write("[UF_SP]\r\nCOD_IBGE=35\r\n[UF_MG]\r\nCOD_IBGE=31\r\n");
    // Closing writes the buffered text to disk, which has to happen before the button reads the
    // file.
    f.close();
    exec(QStringLiteral("INSERT INTO NOTASCOMBORIG (NCO_UUID) VALUES ('U1')"));
    editar("NCO", QStringLiteral("WHERE NCO_UUID = 'U1'"));
    const struct
    {
        const char *digitado; // null cancels
        const char *mensagem;
        // The code expected on the record afterwards. The first case sets 31, the two errors and
        // the cancel must keep it, and SP then changes it to 35. In the first case " mg " is
        // trimmed and upper-cased to find the section UF_MG.
        int codigo;
    } casos[] = {
        {" mg ", "", 31},
        {"   ", "Erro: UF não informada!", 31},
        {"ZZ", "Erro: A UF informada é inválida!", 31},
        {nullptr, "", 31},
        {"SP", "", 35},
    };
    const QString titulo = QStringLiteral("Informa a UF p/ Captura do Código");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.digitado ? c.digitado : "cancel");
        textos.clear();
        ui::ModalAnswers r;
        mensagens(r);
        if (c.digitado)
            digita(r, titulo, QLatin1String(c.digitado));
        else
            cancela(r, titulo);
        botao("NCO", "NCO_CUFORIG");
        // An empty expected text means that no message may appear, which holds for a cancel as
        // well as for a valid state.
        EXPECT_EQ(textos.join(QLatin1Char('|')), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(campo("NCO", "NCO_CUFORIG").AsInteger(), c.codigo);
    }
}

// ---- the windows with their buttons -------------------------------------------------

TEST_F(Botoes, TheRecordWindowsShowTheirFieldButtons)
{
    // The purchase window needs an item to open on, so a purchase and its item are created here.
    exec(QStringLiteral("INSERT INTO COMPRAS (COP_CODIGO, CON_CODIGO) VALUES (1, 3)"));
    exec(QStringLiteral("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR) "
                        "VALUES (1, 1, 10, 2, 50)"));
    const struct
    {
        const char *caso, *condicao;
        std::vector<const char *> botoes;
    } casos[] = {
        {"CON", "WHERE CON_CODIGO = 2", {"CON_CPF", "CON_ENDERECO", "CON_COBENDERECO"}},
        {"PRO", "WHERE PRO_CODIGO = 10", {"PRO_ESTOQUE", "NFA_CODIGO", "NFA_CODIGO_INTER", "NFA_CODIGO_NFCE"}},
        {"VEI", "WHERE VEI_CODIGO = 1", {"PRO_CODIGO", "VEI_ACRESCIMO", "VEI_DESCONTO"}},
        {"COI", "WHERE COI_CODIGO = 1", {"PRO_CODIGO", "COI_VALORMED", "COI_ACRESCIMO", "COI_DESCONTO"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        editar(c.caso, QLatin1String(c.condicao));
        janela(c.caso, [&](TFrmCad &cad) {
            // Checks that the button exists beside the control and does not click it; what the
            // buttons do is covered by the tests above.
            for (const char *b : c.botoes)
                EXPECT_TRUE(botaoDe(cad, b)) << b;
            apptest::saveScreen(&cad, QStringLiteral("botoes_janela_") + QString::fromLatin1(c.caso).toLower());
        });
        // Drops an edit that is still pending once the window has closed. A dataset that is closed
        // or just browsing has nothing to cancel.
        if (ds(c.caso).Active() && ds(c.caso).State() != vxdb::DataSetState::Browse)
            ds(c.caso).Cancel();
    }
}

} // namespace
