// Invoices made from sales, service orders, rentals and a customer's pending
// items, the view of a document's invoice, and the purchase import from a
// file or by access key, on the fiscal store with the documents of
// tests/fixtures/notainterna/documentos.sql.
#include "fiscal_fixture.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "bibglobal.h"
#include "dm.h"
#include "dmquery.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "formauxselnotamodelo.h"
#include "notainterna.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "testutil.h"
#include "vx_dialog_form.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"
#include "vx_lib.h"

#include "platform/ui/exceptionhook.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Joins the lines into a std::string, because the failure messages are built with << on std
// streams and a QStringList cannot be streamed there directly.
std::string txt(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

// Compared as a whole, including the "Erro: " in front, which is the window title and separator
// that rodar() puts before the message. Sales, service orders and rentals are expected to give
// this same text, although it speaks of a "venda".
const char *kDinheiroNegativo =
    "Erro: O valor informado no dinheiro está negativo devido ao valor das demais formas "
    "superarem o total da venda, corrija as formas de pagamento para emitir a nota!";

} // namespace

// Base of the tests that run the invoice commands against a real database with no user present. A
// test puts a dataset on a row, sets the answer fields (modelo, itens, respostaPergunta,
// chaveDigitada, salvarCadastro) and calls rodar(), which answers the windows from those fields
// and logs them in dialogos. The test then compares that log and the rows written. The import form
// is replaced by a recorder that fills importadas.
class NotaInternaTest : public fiscaltest::FiscalTest
{
  protected:
    void SetUp() override
    {
        // The base set-up has to come first: the statements below add the documents to the store
        // it prepares.
        FiscalTest::SetUp();
        for (const QString &sql :
             apptest::statementsOf(testutil::fixture(QStringLiteral("notainterna/documentos.sql"))))
            exec(sql);
        attachQueryModule();
        liberarModulos();
        // An open dataset keeps the rows it has fetched. Closing these two makes their next
        // opening read the database as it stands after the fixture's statements.
        dm->CFG.Close();
        dm->REG.Close();
        dmfiscal::CriarComponentes();
        // Stands in for the purchase import form. The component arrives as a pointer packed into
        // an integer, so it is unpacked and read during the call and not kept. The Id of the first
        // note is logged, for example "NFe" followed by the 44-character key, or "<vazio>" when
        // there is no component or it holds no note.
        entrypoints::RegisterCall(u("TFrmAuxImportaNFECompra"), [this](QVariantMap &v) {
            auto *nfe = reinterpret_cast<TRADuNFe *>(v.value(u("NFe")).value<quintptr>());
            importadas << (nfe && nfe->NotasFiscais().Count() > 0
                               ? nfe->NotasFiscais().Items(0).NFe().InfNFe.Id
                               : u("<vazio>"));
            // Reports the form as confirmed to the caller, which reads the result back from the
            // same map.
            v.insert(u("ModalResult"), 1);
        });
    }
    void TearDown() override
    {
        // The handler registered in SetUp captures this, so it must be gone before the test object
        // is destroyed.
        entrypoints::Unregister(u("TFrmAuxImportaNFECompra"));
        for (const QString &nome : NotaInternaEntryPoints())
            entrypoints::Unregister(nome);
        FiscalTest::TearDown();
    }

    // Puts the case's dataset on the row of the code (none for -1).
    void posicionar(const char *caso, const char *campo, int codigo)
    {
        // The case's name is also its document type in these tests, so a command that follows
        // works on the row opened here.
        BibFiscalAbrirCaso(caso, campo, codigo);
    }

    // Runs f with every window answered and recorded in dialogos; an error
    // that escapes is recorded as the error handler would show it.
    void rodar(const std::function<void()> &f)
    {
        // The answers last as long as this object, that is for one call of rodar(). The handlers
        // read the answer fields when a window opens, so a test may change those fields between
        // calls.
        ui::ModalAnswers r;
        r.add(u("TFrmDialog"), [this](QDialog &d) {
            auto *l = d.findChild<QLabel *>(u("LblMens"));
            dialogos << d.windowTitle() + u(": ") + (l ? l->text() : QString());
            // Error and completion windows are closed with button 1 whatever the test chose. Other
            // message windows are questions and get respostaPergunta: 1 goes on, 2 declines.
            return d.windowTitle() == u("Erro") || d.windowTitle() == u("Concluído") ? 1 : respostaPergunta;
        });
        r.add(u("TFrmAuxSelNotaModelo"), [this](QDialog &d) {
            auto &f = static_cast<TFrmAuxSelNotaModelo &>(d);
            // isHidden() tells whether the group itself was hidden. isVisible() would also depend
            // on whether its parent window is on screen at this moment.
            escolhaItensVisivel = !f.RGItens->isHidden();
            alturaEscolha = f.height();
            dialogos << u("Escolha");
            // A negative modelo cancels the chooser. The visibility and height have been noted by
            // then, so a test can still examine a chooser that it cancels.
            if (modelo < 0)
                return int(ui::mrCancel);
            f.setModeloIndex(modelo);
            // Rentals hide the items group, so the choice is set just where the window offers it.
            if (escolhaItensVisivel)
                f.setItensIndex(itens);
            return int(ui::mrOk);
        });
        r.add(u("TFrmGrid"), [this](QDialog &d) {
            auto &f = static_cast<TFrmGrid &>(d);
            // The list is logged as "Lista", the case and the key of the current row, for example
            // "Lista PRO 901". A form without a metric gives an empty case name, and a closed or
            // empty dataset leaves the key out, so a list opened on nothing does not match an
            // expected code.
            const QString caso = f.FFormMetric ? f.FFormMetric->ID() : QString();
            TDMDataSet *ds = dm->DataSetByName(caso);
            dialogos << u("Lista ") + caso +
                            (ds && ds->Active() && !ds->IsEmpty()
                                 ? u(" ") + ds->FieldByName(ds->KeyField()).AsString()
                                 : QString());
            // Cancelling closes the list without choosing a row. The commands tested here open it
            // to show a record.
            return int(ui::mrCancel);
        });
        r.add(u("TFormValue"), [this](QDialog &d) {
            auto &f = static_cast<TFormValue &>(d);
            // Logged before the key is typed, so in the import tests the key window is entry 0 of
            // dialogos and the first reaction to the key is entry 1.
            dialogos << f.windowTitle() + u(" < ") + chaveDigitada;
            if (auto *e = qobject_cast<QLineEdit *>(f.Input))
                e->setText(chaveDigitada);
            return int(ui::mrOk);
        });
        r.add(u("TFrmCad"), [this](QDialog &d) {
            auto &f = static_cast<TFrmCad &>(d);
            dialogos << u("Cadastro ") + f.FormMetric->ID();
            if (!salvarCadastro)
                return int(ui::mrCancel);
            // Presses the form's own save and returns whatever result that left on the form. A
            // fixed mrOk would report a record as saved even when the form had refused it.
            f.BtnSalvarClick();
            return f.result();
        });
        // Calling an empty std::function throws, hence the test. It stays set after the call, so
        // the added answers also apply to later calls of rodar() in the same test.
        if (extras)
            extras(r);
        try {
            f();
        } catch (const std::exception &e) {
            // Gives an escaped exception the same "Erro: " prefix as an error window, so both read
            // alike in dialogos. The rest of f is skipped, which is how tests that run several
            // commands in one call can tell a shown error from a thrown one.
            dialogos << u("Erro: ") + ui::errorMessage(e);
        }
        // Checked after failures too: overrideCursor() is null just when each setOverrideCursor()
        // has been matched by a restore, so a wait cursor left by an error path fails the test
        // here.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "a cursor was left behind";
    }

    QString valor(const QString &sql) { return value(sql); }
    int notas() { return value(u("SELECT COUNT(*) FROM NOTASFISCAIS")).toInt(); }
    // The highest code, not necessarily a new note: when a command wrote nothing this returns an
    // older invoice. Tests therefore also check the dialogs, the items or the count from notas().
    QString ultimaNota() { return value(u("SELECT MAX(NTF_CODIGO) FROM NOTASFISCAIS")); }
    // "product|rule|quantity|value|discount|type" of the invoice's items.
    QStringList itensDaNota(const QString &nota)
    {
        // Opens its own connection to the database file. Firebird shows another connection
        // committed rows only, so items still waiting in the application's transaction would be
        // missing here.
        fbtest::Database db(path);
        QStringList linhas;
        // The casts fix the scale at two decimals, so the text does not depend on the column's own
        // scale: two units at 50 with no discount read "2.00|50.00|0.00".
        for (const QStringList &r :
             db.rows(u("SELECT PRO_CODIGO, NFA_CODIGO, CAST(NTI_QTDE AS NUMERIC(18,2)), "
                       "CAST(NTI_VALOR AS NUMERIC(18,2)), CAST(NTI_DESCONTO AS NUMERIC(18,2)), NTI_TIPO "
                       "FROM NOTASITENS WHERE NTF_CODIGO = ") +
                     nota + u(" ORDER BY NTI_CODIGO")))
            linhas << r.join(u("|"));
        return linhas;
    }

    // Grows across calls of rodar(), which does not clear it. A test that looks at one step must
    // clear it before that step, and the same holds for importadas.
    QStringList dialogos;
    QStringList importadas;
    int respostaPergunta = 1;
    // Index in the model chooser. 2 gives an NFC-e, model 65, to the walk-in customer; -1 cancels
    // the window.
    int modelo = 0;
    // Index in the items group: 0 is every item, 1 the products and 2 the services.
    int itens = 0;
    bool escolhaItensVisivel = false;
    int alturaEscolha = 0;
    QString chaveDigitada;
    bool salvarCadastro = true;
    std::function<void(ui::ModalAnswers &)> extras;
};

// Every refusal of the checks, with its text, and nothing written.
TEST_F(NotaInternaTest, ChecksRefuseTheDocument)
{
    // tipo is the argument of the command, while caso, campo and codigo choose the row it finds.
    // texto is the complete log expected from the run.
    struct Caso
    {
        const char *tipo;
        const char *caso;
        const char *campo;
        int codigo;
        const char *texto;
    };
    const Caso casos[] = {
        {"VEN", "VEN", "VEN_CODIGO", -1, "Erro: Nenhuma venda selecionada!"},
        {"VEN", "VEN", "VEN_CODIGO", 902, "Erro: Não é possível emitir notas fiscais de orçamentos!"},
        {"VEN", "VEN", "VEN_CODIGO", 903, kDinheiroNegativo},
        {"VEN", "VEN", "VEN_CODIGO", 904,
         "Erro: Um ou mais produtos desta venda já tiveram sua nota emitida!"},
        {"OSE", "OSE", "OSE_CODIGO", -1, "Erro: Nenhuma O.S selecionada!"},
        {"OSE", "OSE", "OSE_CODIGO", 902,
         "Erro: Não é possível emitir notas fiscais de O.S abertas ou orçamentos!"},
        {"OSE", "OSE", "OSE_CODIGO", 903, kDinheiroNegativo},
        {"LOC", "LOC", "LOC_CODIGO", -1, "Erro: Nenhuma locação selecionada!"},
        {"LOC", "LOC", "LOC_CODIGO", 903, kDinheiroNegativo},
        {"LOC", "LOC", "LOC_CODIGO", 902, "Erro: Um ou mais produtos locação já tiveram sua nota emitida!"},
    };
    const int antes = notas();
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.codigo));
        dialogos.clear();
        posicionar(c.caso, c.campo, c.codigo);
        rodar([&] { EmitirNotaInterna(QLatin1String(c.tipo)); });
        // The log must hold the refusal and nothing else. A check that ran after the confirmation
        // question would add an entry in front and fail here.
        EXPECT_EQ(dialogos, QStringList{u(c.texto)}) << txt(dialogos);
    }
    EXPECT_EQ(notas(), antes);
}

// A closed sale: the question, the procedure's invoice with its totals, the
// items and the sale marked, the note re-posted and shown in the list.
TEST_F(NotaInternaTest, SaleBecomesAnInvoice)
{
    posicionar("VEN", "VEN_CODIGO", 901);
    rodar([] { EmitirNotaInterna(u("VEN")); });
    const QString nota = ultimaNota();
    EXPECT_EQ(dialogos,
              (QStringList{u("Confirmação: Deseja emitir a NF-e desta venda?"),
                           u("Concluído: Processo concluído com sucesso!"), u("Lista NTF ") + nota}))
        << txt(dialogos);
    // Product 901 under rule 901, two units at 50.00, no discount, type 1. Two times 50.00 is the
    // 100.00 expected as the note's total below.
    EXPECT_EQ(itensDaNota(nota), QStringList{u("901|901|2.00|50.00|0.00|1")});
    EXPECT_EQ(valor(u("SELECT NTF_CODIGO FROM VENDAS WHERE VEN_CODIGO = 901")), nota);
    EXPECT_EQ(valor(u("SELECT NTF_CODIGO FROM VENDASITENS WHERE VEI_CODIGO = 9011")), nota);
    EXPECT_EQ(
        valor(u("SELECT CAST(NTF_TOTAL AS NUMERIC(18,2)) FROM NOTASFISCAIS WHERE NTF_CODIGO = ") + nota),
        u("100.00"));
    EXPECT_EQ(valor(u("SELECT NTF_MODELO FROM NOTASFISCAIS WHERE NTF_CODIGO = ") + nota), u("55"));
    // The CPF typed on the sale, bound as a value.
    EXPECT_EQ(valor(u("SELECT NTF_CPF FROM NOTASFISCAIS WHERE NTF_CODIGO = ") + nota), u("11144477735"));
    // Posted again: the before-post rule gave the note its key code.
    EXPECT_NE(valor(u("SELECT COALESCE(NTF_CHAVECODIGO, 0) FROM NOTASFISCAIS WHERE NTF_CODIGO = ") + nota),
              u("0"));

    // Invoiced now: a second time is refused; the view shows it.
    dialogos.clear();
    // Opened again so that the next commands start from the sale as it is now stored, with its
    // invoice code.
    posicionar("VEN", "VEN_CODIGO", 901);
    // Both commands run in one call on purpose. If the refusal escaped as an exception, the view
    // would not run and its "Lista NTF" entry would be missing, so this also proves that the first
    // command shows its own error.
    rodar([] {
        EmitirNotaInterna(u("VEN"));
        VisualizarNotaEmitida(u("VEN"));
    });
    EXPECT_EQ(dialogos, (QStringList{u("Erro: Um ou mais produtos desta venda já tiveram sua nota emitida!"),
                                     u("Lista NTF ") + nota}))
        << txt(dialogos);
}

// A "no" to the question writes nothing; a sale a quote's payment cannot
// stop but whose items are gone gets the procedure's own error, and nothing
// is half written.
TEST_F(NotaInternaTest, AnswerNoAndTheProcedureErrorWriteNothing)
{
    const int antes = notas();
    respostaPergunta = 2;
    posicionar("VEN", "VEN_CODIGO", 901);
    rodar([] { EmitirNotaInterna(u("VEN")); });
    EXPECT_EQ(dialogos, QStringList{u("Confirmação: Deseja emitir a NF-e desta venda?")});
    EXPECT_EQ(notas(), antes);

    respostaPergunta = 1;
    dialogos.clear();
    // With its items gone the sale still gets past the command's own checks and the question, and
    // the refusal then comes from the database procedure. That is the path on which a partly
    // written note would be left behind.
    exec(u("DELETE FROM VENDASITENS WHERE VEN_CODIGO = 901"));
    posicionar("VEN", "VEN_CODIGO", 901);
    rodar([] { EmitirNotaVenda(); });
    ASSERT_EQ(dialogos.size(), 2) << txt(dialogos);
    // Looks for the text inside the message, since a database error may carry more around it.
    // Entry 0 is the question, so the failure comes after the user agreed.
    EXPECT_TRUE(dialogos[1].contains(u("Nenhum item pendente de nota fiscal neste documento!")))
        << txt(dialogos);
    EXPECT_EQ(notas(), antes);
    // The sale's header must not point to a note either; COALESCE turns a null link into the "0"
    // compared here.
    EXPECT_EQ(valor(u("SELECT COALESCE(NTF_CODIGO, 0) FROM VENDAS WHERE VEN_CODIGO = 901")), u("0"));
}

// The order's chooser shows both groups; products first, then every item
// is refused, then the services; an order without services is refused.
TEST_F(NotaInternaTest, ServiceOrderByItemsChoice)
{
    posicionar("OSE", "OSE_CODIGO", 901);
    // Products only. The service on the same order stays without a note, and the later steps
    // depend on that.
    itens = 1;
    rodar([] { EmitirNotaInterna(u("OSE")); });
    EXPECT_TRUE(escolhaItensVisivel);
    const QString produtos = ultimaNota();
    EXPECT_EQ(itensDaNota(produtos), QStringList{u("901|901|1.00|50.00|0.00|1")});
    EXPECT_EQ(dialogos.value(1), u("Confirmação: Deseja emitir a nota fiscal desta O.S?")) << txt(dialogos);

    struct Caso
    {
        int codigo;
        int itens;
        const char *texto;
    };
    // Order 901 now has its product invoiced and its service free. Asking for every item is
    // refused because part of it is done, and asking for products because the product is. Order
    // 904 has no service at all. Each refusal follows the chooser directly, without the question.
    for (const Caso &c :
         {Caso{901, 0, "Erro: Um ou mais produtos/serviços desta O.S já tiveram sua nota emitida!"},
          Caso{901, 1, "Erro: Um ou mais produtos desta O.S já tiveram sua nota emitida!"},
          Caso{904, 2, "Erro: A O.S não possui nenhum serviço para emitir nota fiscal!"}}) {
        dialogos.clear();
        itens = c.itens;
        posicionar("OSE", "OSE_CODIGO", c.codigo);
        rodar([] { EmitirNotaInterna(u("OSE")); });
        EXPECT_EQ(dialogos, (QStringList{u("Escolha"), u(c.texto)})) << txt(dialogos);
    }
    // Without its items, order 904 reaches the check for an empty order, which has a different
    // text from the one for missing services.
    exec(u("DELETE FROM ORDEMSERVITENS WHERE OSE_CODIGO = 904"));
    dialogos.clear();
    itens = 0;
    posicionar("OSE", "OSE_CODIGO", 904);
    rodar([] { EmitirNotaInterna(u("OSE")); });
    EXPECT_EQ(dialogos,
              (QStringList{u("Escolha"), u("Erro: A O.S não possui nenhum item para emitir nota fiscal!")}));

    // The services, as an NFC-e to the walk-in customer.
    dialogos.clear();
    itens = 2;
    modelo = 2;
    posicionar("OSE", "OSE_CODIGO", 901);
    rodar([] { EmitirNotaInterna(u("OSE")); });
    const QString servicos = ultimaNota();
    EXPECT_NE(servicos, produtos);
    EXPECT_EQ(dialogos.value(1),
              u("Confirmação: Deseja emitir a nota fiscal desta O.S?\rAVISO! O sistema emitirá a "
                "nota para o cliente consumidor, independente do que está selecionado na o.s."))
        << txt(dialogos);
    // Product 902 under rule 903, type 5: the service that the first note left out.
    EXPECT_EQ(itensDaNota(servicos), QStringList{u("902|903|1.00|80.00|0.00|5")});
    EXPECT_EQ(
        valor(u("SELECT NTF_MODELO || '|' || CON_CODIGO FROM NOTASFISCAIS WHERE NTF_CODIGO = ") + servicos),
        u("65|1"));
    // The order's header holds a single code, so the second note replaces the first there. The
    // product note remains linked through its items, and the view of an order's invoice shows the
    // last one.
    EXPECT_EQ(valor(u("SELECT NTF_CODIGO FROM ORDEMSERV WHERE OSE_CODIGO = 901")), servicos);
}

// The rental's chooser hides the items group and is shorter; cancelled, it
// ends the command.
TEST_F(NotaInternaTest, RentalChooserAndCancel)
{
    const int antes = notas();
    modelo = -1;
    posicionar("OSE", "OSE_CODIGO", 901);
    rodar([] { EmitirNotaInterna(u("OSE")); });
    // Kept now, because the rental's chooser overwrites alturaEscolha in the next run.
    const int alturaOS = alturaEscolha;
    posicionar("LOC", "LOC_CODIGO", 901);
    rodar([] { EmitirNotaInterna(u("LOC")); });
    EXPECT_FALSE(escolhaItensVisivel);
    EXPECT_LT(alturaEscolha, alturaOS);
    // One entry per run: a cancelled chooser ends the command before the question, and without an
    // error.
    EXPECT_EQ(dialogos, (QStringList{u("Escolha"), u("Escolha")}));
    EXPECT_EQ(notas(), antes);

    dialogos.clear();
    modelo = 1;
    // The rental dataset is still on 901 from above and the cancelled run changed nothing, so it
    // need not be opened again.
    rodar([] { EmitirNotaInterna(u("LOC")); });
    const QString nota = ultimaNota();
    EXPECT_EQ(dialogos.value(1), u("Confirmação: Deseja emitir a nota fiscal desta locação?"))
        << txt(dialogos);
    EXPECT_EQ(itensDaNota(nota), QStringList{u("901|903|1.00|30.00|0.00|1")});
    EXPECT_EQ(valor(u("SELECT NTF_CODIGO FROM LOCACAOITENS WHERE LOI_CODIGO = 9011")), nota);
}

// The view handlers without an invoice give their texts.
TEST_F(NotaInternaTest, ViewWithoutInvoice)
{
    posicionar("VEN", "VEN_CODIGO", 903);
    posicionar("OSE", "OSE_CODIGO", 904);
    posicionar("LOC", "LOC_CODIGO", 903);
    // Three handlers in one call: the three entries expected below can only appear if each handler
    // shows its error instead of letting it escape.
    rodar([] {
        entrypoints::RunCommand(u("Visualizarnotaemitidadavenda1Click"), QString(), nullptr);
        entrypoints::RunCommand(u("Visualizarnotaemitidadavenda2Click"), QString(), nullptr);
        entrypoints::RunCommand(u("Visualizarnotaemitidadavenda3Click"), QString(), nullptr);
    });
    ASSERT_EQ(dialogos.size(), 3) << txt(dialogos);
    EXPECT_TRUE(dialogos[0].startsWith(u("Erro: Ainda não foi emitida nota desta venda!")));
    EXPECT_TRUE(dialogos[1].startsWith(u("Erro: Ainda não foi emitida nota desta o.s!")));
    EXPECT_TRUE(dialogos[1].endsWith(u("apenas a última será exibida na consulta!")));
    EXPECT_TRUE(dialogos[2].startsWith(u("Erro: Ainda não foi emitida nota desta locação!")));
}

// With an invoice, each view handler opens the invoice list on the invoice
// its document was made into.
TEST_F(NotaInternaTest, ViewWithInvoice)
{
    // comando is the menu handler that shows the invoice. tabela and campo locate the document's
    // header, from which the expected invoice code is read.
    struct Documento
    {
        const char *tipo;
        const char *campo;
        const char *tabela;
        const char *comando;
    };
    const Documento documentos[] = {
        {"VEN", "VEN_CODIGO", "VENDAS", "Visualizarnotaemitidadavenda1Click"},
        {"OSE", "OSE_CODIGO", "ORDEMSERV", "Visualizarnotaemitidadavenda2Click"},
        {"LOC", "LOC_CODIGO", "LOCACAO", "Visualizarnotaemitidadavenda3Click"},
    };
    QStringList esperado;
    for (const Documento &d : documentos) {
        posicionar(d.tipo, d.campo, 901);
        rodar([&] { EmitirNotaInterna(QLatin1String(d.tipo)); });
        // COALESCE turns a missing link into "0", so a document that was not invoiced stops the
        // test here instead of adding an empty code to the expected list.
        const QString nota = valor(u("SELECT COALESCE(NTF_CODIGO, 0) FROM %1 WHERE %2 = 901")
                                       .arg(QLatin1String(d.tabela), QLatin1String(d.campo)));
        ASSERT_NE(nota, u("0")) << d.tipo << txt(dialogos);
        esperado << u("Lista NTF ") + nota;
    }
    // removeDuplicates() returns how many entries it dropped. Zero proves that the three codes
    // differ, so a view that opened the wrong document's invoice cannot match by chance.
    EXPECT_EQ(esperado.removeDuplicates(), 0) << "three invoices";
    dialogos.clear();
    for (const Documento &d : documentos) {
        posicionar(d.tipo, d.campo, 901);
        rodar([&] { entrypoints::RunCommand(QLatin1String(d.comando), QString(), nullptr); });
    }
    EXPECT_EQ(dialogos, esperado) << txt(dialogos);
}

// Adds the customer's list of pending items to the base. The list is filtered by customer, and the
// command turns its rows into one invoice.
class NotaPendentesTest : public NotaInternaTest
{
  protected:
    void abrirPendentes(int cliente)
    {
        posicionar("CON", "CON_CODIGO", cliente);
        dm->DataCase.OpenDataSetSQL(u("NOTPEN"), u("WHERE CON_CODIGO = ") + QString::number(cliente), 0);
    }
    // Counts the rows by walking through them. -1 means that the list is not open, which keeps
    // that apart from an open list with nothing pending (0). The cursor is put back on the first
    // row, since a command may work on the current one.
    int pendentes()
    {
        vxdb::Query &q = DMQuery->QNFP;
        if (!q.Active())
            return -1;
        int n = 0;
        for (q.First(); !q.Eof(); q.Next())
            ++n;
        q.First();
        return n;
    }
};

// Customer 21 (another state): the rows of one product, value and discount
// join, others stay apart, every rule interstate, the service's places by
// the rule, the sources linked and their headers untouched.
TEST_F(NotaPendentesTest, PendingItemsBecomeOneInvoice)
{
    abrirPendentes(21);
    // Five rows become four items: two of the sale's rows share product, value and discount and
    // join into the item of quantity 3. The three sale items, one order item and one rental item
    // linked below add up to the same five.
    ASSERT_EQ(pendentes(), 5);
    rodar([] { entrypoints::RunCommand(u("Gerarnotafiscal1Click"), QString(), nullptr); });
    const QString nota = ultimaNota();
    EXPECT_EQ(dialogos, (QStringList{u("Gerar Nota: Deseja gerar a nota fiscal?"), u("Lista NTF ") + nota}))
        << txt(dialogos);
    QStringList itens = itensDaNota(nota);
    // Sorted because the order of the items on the note is not part of what is tested.
    itens.sort();
    EXPECT_EQ(itens, (QStringList{u("901|902|1.00|30.00|0.00|1"), u("901|902|1.00|60.00|5.00|1"),
                                  u("901|902|3.00|50.00|5.00|1"), u("902|902|1.00|80.00|0.00|5")}))
        << txt(itensDaNota(nota));
    EXPECT_EQ(
        valor(u("SELECT CAST(NTI_ICMS_VICMSSUBSTITUTO AS NUMERIC(18,2)) || '|' || "
                "CAST(NTI_RETICMS_BASE AS NUMERIC(18,2)) || '|' || CAST(NTI_RETICMS_VALOR AS NUMERIC(18,2)) "
                "FROM NOTASITENS WHERE NTI_QTDE = 3 AND NTF_CODIGO = ") +
              nota),
        u("4.50|30.00|6.00"));
    // Rule 902: the taxable event at the customer's, the incidence at the company's.
    EXPECT_EQ(
        valor(u("SELECT NTI_ISS_MUNFATOGERADOR || '/' || NTI_ISS_MUNFATOGERADORUF || '|' || "
                "NTI_ISS_MUNINCIDENCIA || '/' || NTI_ISS_MUNINCIDENCIAUF FROM NOTASITENS WHERE NTI_TIPO = 5 "
                "AND NTF_CODIGO = ") +
              nota),
        u("JOINVILLE/SC|CURITIBA/PR"));
    // The total shows that the discount is per unit: 30 + (60 - 5) + 3 x (50 - 5) + 80 = 300.
    // Taking the discount once per item would give 310.
    EXPECT_EQ(
        valor(u("SELECT CON_CODIGO || '|' || NTF_SAIDA || '|' || NTF_CANCELADA || '|' || NTF_NATUREZA || '|' "
                "|| CAST(NTF_FRETE AS NUMERIC(18,2)) || '|' || CAST(NTF_TOTAL AS NUMERIC(18,2)) FROM "
                "NOTASFISCAIS WHERE NTF_CODIGO = ") +
              nota),
        u("21|S|N|VENDA|0.00|300.00"));
    EXPECT_EQ(valor(u("SELECT COUNT(*) FROM VENDASITENS WHERE VEN_CODIGO = 911 AND NTF_CODIGO = ") + nota),
              u("3"));
    EXPECT_EQ(valor(u("SELECT NTF_CODIGO FROM ORDEMSERVITENS WHERE OSI_CODIGO = 9111")), nota);
    EXPECT_EQ(valor(u("SELECT NTF_CODIGO FROM LOCACAOITENS WHERE LOI_CODIGO = 9111")), nota);
    // Three zeros joined as text, one for each header. Unlike the commands for a single document,
    // this one links just the items, as a document may be invoiced here in part.
    EXPECT_EQ(
        valor(u("SELECT COALESCE(V.NTF_CODIGO, 0) || COALESCE(O.NTF_CODIGO, 0) || COALESCE(L.NTF_CODIGO, 0) "
                "FROM VENDAS V, ORDEMSERV O, LOCACAO L WHERE V.VEN_CODIGO = 911 AND O.OSE_CODIGO = 911 AND "
                "L.LOC_CODIGO = 911")),
        u("000"));
    // The list is opened again without them.
    EXPECT_EQ(pendentes(), 0);
    // With an empty list the command refuses at once: the question must not appear in the log.
    dialogos.clear();
    rodar([] { entrypoints::RunCommand(u("Gerarnotafiscal1Click"), QString(), nullptr); });
    EXPECT_EQ(dialogos, QStringList{u("Erro: Nenhuma nota para gerar!")});
}

// A failure at the third item leaves no invoice and no linked item.
TEST_F(NotaPendentesTest, FailureAtTheThirdItemLeavesNothing)
{
    exec(u("CREATE EXCEPTION E_TESTE_ITEM 'Item recusado pelo teste'"));
    // Makes the database refuse the item of value 60 while the note is being written, so that work
    // already done has to be rolled back. The other items do not fire it.
    exec(u("CREATE TRIGGER TESTE_ITEM FOR NOTASITENS BEFORE INSERT AS BEGIN IF (NEW.NTI_VALOR = 60) THEN "
           "EXCEPTION E_TESTE_ITEM; END"));
    const int antes = notas();
    const QString itensAntes = valor(u("SELECT COUNT(*) FROM NOTASITENS"));
    abrirPendentes(21);
    rodar([] { GerarNotaPendentes(); });
    ASSERT_EQ(dialogos.size(), 2) << txt(dialogos);
    EXPECT_TRUE(dialogos[1].contains(u("Item recusado pelo teste"))) << txt(dialogos);
    EXPECT_EQ(notas(), antes);
    EXPECT_EQ(valor(u("SELECT COUNT(*) FROM NOTASITENS")), itensAntes);
    EXPECT_EQ(
        valor(u("SELECT COUNT(*) FROM VENDASITENS WHERE VEN_CODIGO = 911 AND COALESCE(NTF_CODIGO, 0) <> 0")),
        u("0"));
    // The list must still be open and complete after the failure, so that the user can try again.
    EXPECT_EQ(pendentes(), 5);
}

// In the company's state the product's own rule; with the NFC-e as the
// default model the NFC-e rule. The product's screen from a pending row.
TEST_F(NotaPendentesTest, RuleByStateAndModel)
{
    exec(u("INSERT INTO VENDAS (VEN_CODIGO, FUN_CODIGO, CON_CODIGO, VEN_DATA, VEN_PAGO, VEN_DINHEIRO) "
           "VALUES (921, 1, 20, CURRENT_DATE, 0, 50)"));
    exec(u("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, VEI_QTDE, VEI_VALOR) "
           "VALUES (9211, 921, 901, 1, 50)"));
    // Items with an invoice code are no longer pending. Marking the other documents' items with an
    // arbitrary code leaves the one item of sale 921 in the list.
    exec(u("UPDATE VENDASITENS SET NTF_CODIGO = 777 WHERE VEN_CODIGO <> 921"));
    exec(u("UPDATE ORDEMSERVITENS SET NTF_CODIGO = 777"));
    exec(u("UPDATE LOCACAOITENS SET NTF_CODIGO = 777"));
    abrirPendentes(20);
    ASSERT_EQ(pendentes(), 1);
    rodar([] { GerarNotaPendentes(); });
    // Rule 901, the product's own, where customer 21 of another state got rule 902 for the same
    // product.
    EXPECT_EQ(itensDaNota(ultimaNota()), QStringList{u("901|901|1.00|50.00|0.00|1")});

    // Frees the item again, so the same row can be invoiced under the other model and the rule is
    // the difference to look at.
    exec(u("UPDATE VENDASITENS SET NTF_CODIGO = NULL WHERE VEN_CODIGO = 921"));
    // SistemaCodigo is a global that outlives the test, so it is saved and put back. rodar()
    // catches standard exceptions, which lets the restoring line run even when the command fails.
    const QString sistema = SistemaCodigo;
    SistemaCodigo = u("PDV");
    abrirPendentes(20);
    rodar([] { GerarNotaPendentes(); });
    SistemaCodigo = sistema;
    EXPECT_EQ(valor(u("SELECT NTF_MODELO FROM NOTASFISCAIS WHERE NTF_CODIGO = ") + ultimaNota()), u("65"));
    EXPECT_EQ(itensDaNota(ultimaNota()), QStringList{u("901|903|1.00|50.00|0.00|1")});

    exec(u("UPDATE VENDASITENS SET NTF_CODIGO = NULL WHERE VEN_CODIGO = 921"));
    abrirPendentes(20);
    dialogos.clear();
    rodar([] { entrypoints::RunCommand(u("Iraocadastrodoproduto1Click"), QString(), nullptr); });
    EXPECT_EQ(dialogos, QStringList{u("Lista PRO 901")});
}

// ---- purchase import ----

class ImportaCompraTest : public NotaInternaTest
{
  protected:
    QString xmlNota() { return lerArquivo(testutil::fixture(u("nfe/nfe_v400_assinada.xml"))); }
    // Reads the key out of the fixture, so the tests do not repeat it. The Id is "NFe" followed by
    // the key, and right(44) drops the prefix. A component of its own is used, leaving the shared
    // one of dmfiscal untouched.
    QString chaveNota()
    {
        TRADuNFe nfe;
        nfe.NotasFiscais().LoadFromString(xmlNota(), false);
        return nfe.NotasFiscais().Items(0).NFe().InfNFe.Id.right(44);
    }
};

TEST_F(ImportaCompraTest, TypedKeyMustBe44Characters)
{
    const QString chave = u("35261211222333000181550010000004561000004567");
    EXPECT_EQ(NotaInternaChaveDigitada(chave), chave);
    // Spaces are dropped before the length is measured, so a key copied in groups of four is
    // accepted. One character too few, one too many or an empty text gives an empty result.
    EXPECT_EQ(NotaInternaChaveDigitada(u(" 3526 1211 2223 3300 0181 5500 1000 0004 5610 0000 4567 ")), chave);
    for (const QString &ruim : {chave.left(43), chave + u("1"), QString()})
        EXPECT_TRUE(NotaInternaChaveDigitada(ruim).isEmpty()) << ruim.toStdString();
    // Only the length is checked: a letter goes on to the archive and the manifest.
    EXPECT_EQ(NotaInternaChaveDigitada(chave.left(43) + u("A")), chave.left(43) + u("A"));

    for (const QString &digitada : {chave.left(43), chave + u("9")}) {
        dialogos.clear();
        chaveDigitada = digitada;
        rodar([] { ImportarCompraViaChave(); });
        // Entry 0 is the window where the key was typed, entry 1 the refusal.
        EXPECT_EQ(dialogos.value(1), u("Erro: A chave deve conter 44 dígitos!")) << txt(dialogos);
    }
    EXPECT_TRUE(importadas.isEmpty());
}

TEST_F(ImportaCompraTest, FromAFileAndFromText)
{
    const QString nota = pasta.filePath(u("nota.xml"));
    const QString vazio = pasta.filePath(u("vazio.xml"));
    QFile::copy(testutil::fixture(u("nfe/nfe_v400_assinada.xml")), nota);
    {
        QFile f(vazio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Well-formed XML with no invoice in it: the file opens and parses, and the refusal has to
        // come from finding no note.
        f.write("<?xml version=\"1.0\"?><outro/>");
    }
    for (const QString &arquivo : {nota, vazio}) {
        extras = [&arquivo](ui::ModalAnswers &r) {
            // Fills in Qt's own file dialog. The folder is set first, then the bare name is typed
            // into the dialog's name field, found by the object name Qt gives it. This window is
            // not logged, so dialogos holds messages only.
            r.add(u("QFileDialog"), [&arquivo](QDialog &d) {
                auto &fd = static_cast<QFileDialog &>(d);
                fd.setDirectory(QFileInfo(arquivo).path());
                if (auto *nome = fd.findChild<QLineEdit *>(u("fileNameEdit")))
                    nome->setText(QFileInfo(arquivo).fileName());
                return int(QDialog::Accepted);
            });
        };
        rodar([] { entrypoints::RunCommand(u("ImportarcompradeNFeimportarXML1Click"), QString(), nullptr); });
    }
    // One entry for two files: the file without a note must not reach the import form at all.
    EXPECT_EQ(importadas, QStringList{u("NFe") + chaveNota()});
    EXPECT_EQ(dialogos, QStringList{u("Erro: Nenhuma nota fiscal foi encontrada no arquivo!")})
        << txt(dialogos);

    dialogos.clear();
    // Text given directly reports through the return value as well as the window, and its refusal
    // has a different text from the one for a file.
    rodar([this] {
        EXPECT_TRUE(ImportarCompraDoXML(xmlNota()));
        EXPECT_FALSE(ImportarCompraDoXML(u("<outro/>")));
    });
    EXPECT_EQ(dialogos, QStringList{u("Erro: Nenhuma nota fiscal foi carregada!")});
}

// A key whose note is in the archive: no manifest, no download.
TEST_F(ImportaCompraTest, ByKeyFoundInTheArchive)
{
    const QString chave = chaveNota();
    // Archives the signed note under its key, which is what the import looks for before it turns
    // to the manifest.
    XML_Gravar(1, u("NFE"), u("COMPRA"), xmlNota(), QString(), chave, QString(), u("COMPRA_1"));
    QStringList chamadas;
    entrypoints::RegisterCall(u("NFeRADU_ManifestoDestinatario"),
                              [&](QVariantMap &) { chamadas << u("manifesto"); });
    entrypoints::RegisterCall(u("NFeRADU_BaixarXML"), [&](QVariantMap &) { chamadas << u("baixar"); });
    // Typed with a space after the fourth character: the archive search must use the cleaned key,
    // or the note would not be found.
    chaveDigitada = chave.left(4) + u(" ") + chave.mid(4);
    rodar([] { entrypoints::RunCommand(u("ImportarcompradeNFeviachave1Click"), QString(), nullptr); });
    EXPECT_EQ(importadas, QStringList{u("NFe") + chave}) << txt(dialogos);
    EXPECT_TRUE(chamadas.isEmpty()) << txt(chamadas);
    EXPECT_EQ(valor(u("SELECT COUNT(*) FROM NOTASMANIFDEST")), u("0"));
}

// A manifest sent before whose download failed leaves its event archived
// under the key: that row holds no note, so the import downloads it.
TEST_F(ImportaCompraTest, ByKeyAfterAManifestWithoutTheNote)
{
    const QString chave = chaveNota();
    QStringList chamadas;
    // While false, the download handler returns without loading or archiving anything, as a failed
    // download does. The handlers capture it by reference, so changing it later alters the next
    // run without registering them again.
    bool baixa = false;
    entrypoints::RegisterCall(u("NFeRADU_ManifestoDestinatario"), [&](QVariantMap &) {
        chamadas << u("manifesto");
        BibFiscalGravarLinha(
            dm->NMD,
            [](vxdb::DataSet &n) { n.FieldByName(u("NMD_PROTOCOLO")).setAsString(u("141260000000001")); },
            [] {
                // Archives only the event's answer under the manifest. This is the row that a
                // search by key finds even though it contains no invoice.
                XML_GravarManifesto(6, u("TRANSMITIDO"), *dmfiscal::NFe(),
                                    u("<retEvento><infEvento><nProt>141260000000001</nProt></infEvento>"
                                      "</retEvento>"));
            });
    });
    entrypoints::RegisterCall(u("NFeRADU_BaixarXML"), [&](QVariantMap &) {
        chamadas << u("baixar");
        if (!baixa)
            return;
        TRADuNFe &nfe = *dmfiscal::NFe();
        // The component is shared between commands. Without the clearing, a note loaded earlier
        // would remain at index 0, and the import form records the first one.
        nfe.NotasFiscais().Clear();
        nfe.NotasFiscais().LoadFromString(xmlNota(), false);
        XML_GravarManifesto(6, u("MANIFESTADO"), nfe, xmlNota());
    });
    chaveDigitada = chave;
    rodar([] { ImportarCompraViaChave(); });
    ASSERT_EQ(chamadas, (QStringList{u("manifesto"), u("baixar")})) << txt(dialogos);
    // Precondition of the second half: the key is now in the archive, but in the event's row
    // alone.
    ASSERT_EQ(valor(u("SELECT COUNT(*) FROM XMLS WHERE XML_CHAVE = '") + chave + u("'")), u("1"));
    EXPECT_TRUE(importadas.isEmpty());

    baixa = true;
    chamadas.clear();
    dialogos.clear();
    rodar([] { ImportarCompraViaChave(); });
    // The manifest already has its protocol, so it is not sent a second time and only the download
    // is repeated.
    EXPECT_EQ(chamadas, QStringList{u("baixar")}) << txt(dialogos);
    EXPECT_EQ(importadas, QStringList{u("NFe") + chave}) << txt(dialogos);
    // Loading the event's row as if it were a note would show this message before the download,
    // even if the import then succeeded.
    EXPECT_FALSE(dialogos.join(u("\n")).contains(u("Nenhuma nota fiscal foi carregada!"))) << txt(dialogos);
    // These handlers hold references to local variables of the test, so they must be removed
    // before it returns.
    entrypoints::Unregister(u("NFeRADU_ManifestoDestinatario"));
    entrypoints::Unregister(u("NFeRADU_BaixarXML"));
}

// A key without manifest: the question, the manifest's record window, the
// manifest sent and the note downloaded (recorded here), the import form;
// and the two failures.
TEST_F(ImportaCompraTest, ByKeyThroughTheManifest)
{
    const QString chave = chaveNota();
    QStringList chamadas;
    bool protocolo = true;
    bool baixa = true;
    entrypoints::RegisterCall(u("NFeRADU_ManifestoDestinatario"), [&](QVariantMap &v) {
        // Logs the key of the manifest's current row, which proves that the record window saved
        // the typed key. SemPergunta must be true: the user has already agreed, and the sender
        // should not ask again.
        chamadas << u("manifesto ") + BibFiscalTexto(dm->NMD, "NMD_CHAVE") + u(" ") +
                        v.value(u("SemPergunta")).toString();
        if (!protocolo)
            return;
        // As the sender does: the protocol, and the event archived under the
        // manifest's id.
        BibFiscalGravarLinha(
            dm->NMD,
            [](vxdb::DataSet &n) { n.FieldByName(u("NMD_PROTOCOLO")).setAsString(u("141260000000001")); },
            [this] {
                XML_GravarManifesto(6, u("TRANSMITIDO"), *dmfiscal::NFe(),
                                    u("<retEvento><infEvento><nProt>141260000000001</nProt></infEvento>"
                                      "</retEvento>"));
            });
    });
    entrypoints::RegisterCall(u("NFeRADU_BaixarXML"), [&](QVariantMap &) {
        chamadas << u("baixar");
        if (!baixa)
            return;
        TRADuNFe &nfe = *dmfiscal::NFe();
        nfe.NotasFiscais().Clear();
        nfe.NotasFiscais().LoadFromString(xmlNota(), false);
        XML_GravarManifesto(6, u("MANIFESTADO"), nfe, xmlNota());
    });
    chaveDigitada = chave;
    rodar([] { ImportarCompraViaChave(); });
    // Entry 0 is the key window, entry 1 this question and entry 2 the record window, which opens
    // only after a yes.
    EXPECT_EQ(
        dialogos.value(1),
        u("Importar Compra: O sistema não encontrou a chave informada entre os manifestos de conhecimento. "
          "Para conseguir baixar o xml é necessário manifestar o conhecimento dele usando a chave da nota. "
          "Deseja fazer o manifesto agora?"))
        << txt(dialogos);
    EXPECT_EQ(dialogos.value(2), u("Cadastro NMD"));
    EXPECT_EQ(chamadas, (QStringList{u("manifesto ") + chave + u(" true"), u("baixar")}));
    EXPECT_EQ(importadas, QStringList{u("NFe") + chave}) << txt(dialogos);
    // One row, of type 0, carrying the key.
    EXPECT_EQ(valor(u("SELECT NMD_TIPO || '|' || NMD_CHAVE FROM NOTASMANIFDEST")), u("0|") + chave);

    // The record window cancelled: silently nothing more.
    exec(u("DELETE FROM NOTASMANIFDEST"));
    // Both tables have to be emptied. An archived note would be imported straight away, and a
    // manifest with its protocol would skip the question and the record window.
    exec(u("DELETE FROM XMLS"));
    chamadas.clear();
    dialogos.clear();
    salvarCadastro = false;
    rodar([] { ImportarCompraViaChave(); });
    EXPECT_TRUE(chamadas.isEmpty());
    // The key window, the question and the record window. A fourth entry would be an error
    // message, which cancelling must not cause.
    EXPECT_EQ(dialogos.size(), 3) << txt(dialogos);

    // No protocol, then no download.
    salvarCadastro = true;
    protocolo = false;
    dialogos.clear();
    rodar([] { ImportarCompraViaChave(); });
    // Compares the start only and takes the last entry, as the windows before it are not the point
    // here. Without the protocol the command must stop before the download.
    EXPECT_TRUE(dialogos.last().startsWith(
        u("Erro: O sistema tentou transmitir o manifesto mas não conseguiu obter o protocolo")))
        << txt(dialogos);
    protocolo = true;
    baixa = false;
    dialogos.clear();
    chamadas.clear();
    rodar([] { ImportarCompraViaChave(); });
    // The previous run got no protocol, so the manifest is sent again here, and this time the
    // download is reached and fails.
    EXPECT_EQ(chamadas, (QStringList{u("manifesto ") + chave + u(" true"), u("baixar")}));
    EXPECT_TRUE(
        dialogos.last().startsWith(u("Erro: O sistema tentou baixar o xml da nota mas não conseguiu")))
        << txt(dialogos);
    // Still the one import from the successful first run: neither the cancelled run nor the two
    // failures opened the import form.
    EXPECT_EQ(importadas.size(), 1);
    entrypoints::Unregister(u("NFeRADU_ManifestoDestinatario"));
    entrypoints::Unregister(u("NFeRADU_BaixarXML"));
}
