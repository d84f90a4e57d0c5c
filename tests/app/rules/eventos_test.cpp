// The main data module's answers to the data case's events on the store
// database: report lists, refusals, the invoice's items freed with its
// delete, master totals, the completion-suspended flag and the row colours.
#include "appfixture.h"

#include "entrypoints.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"
#include "vx_graphics.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// The messages shown in a scope, as "title: text"; questions get the answers given.
class Mensagens
{
  public:
    // The handlers registered here capture this, so the object has to stay alive for as long as
    // respostas may answer a dialog. The tests declare it right after the ModalAnswers, which
    // makes both end together, the recorder first.
    explicit Mensagens(ui::ModalAnswers &respostas)
    {
        // A dialog with one of these three titles is recorded and answered with 1. Other titles do
        // not reach textos this way; a test that expects a question such as "Exclusão" adds its
        // own answer to the same respostas.
        for (const QString &titulo :
             {QStringLiteral("Aviso"), QStringLiteral("Erro"), QStringLiteral("Concluído")})
            respostas.add(titulo, [this](QDialog &d) {
                // A dialog without this label is still recorded, as its title and an empty text,
                // so an unexpected dialog makes the comparison fail instead of crashing the test.
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
                return 1;
            });
        // Errors come through this hook and not through a dialog answer. They go into the same
        // list in the same form, so textos keeps the order in which errors and dialogs appeared.
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            textos << title + QStringLiteral(": ") + message;
        });
    }
    // The hook lives outside this object and its lambda holds this, so it has to be cleared here;
    // an error raised later would otherwise write into a destroyed list. A second recorder alive
    // at the same time would take over the hook, and whichever ended first would clear it for
    // both.
    ~Mensagens() { vxtrataerros::setErrorDialog(nullptr); }
    QStringList textos;
};

// Fixture for raising data case events without the screens. A test usually puts rows in with exec,
// makes one current with abrir, raises the event with evento, and then compares the messages held
// by Mensagens, the metrics or the database. The rules judge the current record, so abrir has to
// come before evento where the outcome depends on a row.
class Eventos : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        attachQueryModule();
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, so
        // what it undoes must tolerate a half-finished set-up.
        ASSERT_TRUE(pasta.isValid());
        // The path points into a temporary folder made for this test and removed with the fixture.
        // It is a setting outside the fixture, which is why TearDown resets it.
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        // The module list is shared state, so it is rebuilt from empty; permissions withdrawn by
        // an earlier test cannot carry over.
        ClearModules();
        TVXDataCase &dc = dm->DataCase;
        for (int i = 0; i < dc.FormMetrics.Count(); ++i) {
            // Some cases have no module id and several may share one, so empty ids are skipped and
            // an id already in the list is not added twice.
            const QString mod = dc.FormMetrics[i]->UserModId;
            if (!mod.isEmpty() && IndexOfModule(mod) < 0)
                AddModule(mod, mod, true);
        }
        // These four ids stand for the operations across the whole system, not for one case. They
        // are added apart from the loop above, and only if no case has already brought the same
        // id.
        for (const char *m : {"ADD", "ALT", "DEL", "ACAO"})
            if (IndexOfModule(QLatin1String(m)) < 0)
                AddModule(QLatin1String(m), QLatin1String(m), true);
        // Tests start with everything allowed, so a refusal comes either from a rule about the
        // record or from a permission that the test itself took away.
        permitir(true);
    }
    void TearDown() override
    {
        ClearModules();
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }
    // With so empty, the flag is set on the whole list; otherwise just on the entry with that ID.
    // For example, permitir(false, "DEL") leaves ADD and the case modules as they were, and
    // permitir(true) afterwards restores everything. An ID that is not in the list changes nothing
    // and gives no sign of it.
    void permitir(bool sim, const QString &so = QString())
    {
        for (TModuleList &m : ModuleList)
            if (so.isEmpty() || m.ID == so)
                m.Allowed = sim;
    }
    // Raises the event as the screens do; true when it refused (silent abort).
    bool evento(TDataCaseOperation op, const QString &caso, bool depois = false)
    {
        // depois chooses between the half of the event raised before the operation and the one
        // raised after it. Only the event is sent: raising opDelete here does not itself remove
        // the record.
        try {
            dm->DataCase.SendOperation(nullptr, depois, op, caso);
        } catch (const rtl::EAbort &) {
            // Just the silent abort counts as a refusal. Another exception type passes through and
            // fails the test, so a real error is not mistaken for a rule saying no.
            return true;
        }
        return false;
    }
    QStringList relatorios(const QString &caso)
    {
        QStringList nomes;
        // caso must be the name of a known case, since the metric is used straight away. The names
        // are returned in list order, which the tests compare as well as the contents.
        TFormMetric *fm = dm->DataCase.GetFormMetric(caso);
        for (int i = 0; i < fm->ReportMetrics.Count(); ++i)
            nomes << fm->ReportMetrics[i]->ReportName;
        return nomes;
    }
    // An invoice and one sale, service-order and rental item linked to it.
    void notaComItens(int nota, const QString &protocolo, const QString &chave,
                      const QString &cancelada = "N")
    {
        // A null protocolo or chave becomes SQL NULL, while an empty but non-null string would
        // become ''. Both uses of %1 are filled by the first arg, so the invoice's number equals
        // its code. The values are pasted into the text, so they must not contain quotes or
        // percent signs.
        exec(QStringLiteral(
                 "INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, CON_CODIGO, "
                 "NTF_PROTOCOLO, NTF_CHAVE, NTF_CANCELADA) VALUES (%1, %1, '55', '1', 2, %2, %3, '%4')")
                 .arg(nota)
                 .arg(protocolo.isNull() ? QStringLiteral("NULL")
                                         : QLatin1Char('\'') + protocolo + QLatin1Char('\''))
                 .arg(chave.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + chave + QLatin1Char('\''))
                 .arg(cancelada));
        // The sale item has to exist already, because it is only updated. The service order and
        // rental rows below are created or updated by key, so a second call moves the same three
        // items to the newer invoice.
        exec(QStringLiteral("UPDATE VENDASITENS SET NTF_CODIGO = %1 WHERE VEI_CODIGO = 1").arg(nota));
        exec(QStringLiteral("UPDATE OR INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO) "
                            "VALUES (1, CURRENT_DATE, 2, 1)"));
        exec(QStringLiteral(
                 "UPDATE OR INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, "
                 "OSI_VALOR, NTF_CODIGO) VALUES (1, 1, 11, 1, 80, %1)")
                 .arg(nota));
        exec(QStringLiteral("UPDATE OR INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, FUN_CODIGO) "
                            "VALUES (1, CURRENT_DATE, 2, 1)"));
        exec(QStringLiteral(
                 "UPDATE OR INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, PRO_CODIGO, LOI_QTDE, "
                 "LOI_VALOR, NTF_CODIGO) VALUES (1, 1, 14, 1, 10, %1)")
                 .arg(nota));
    }
    QString vinculos()
    {
        // Joining with || gives NULL as soon as one part is NULL. A result of "0/0/0" therefore
        // proves that the three links hold zero, not that they were set to NULL.
        return value(
            QStringLiteral("SELECT (SELECT NTF_CODIGO FROM VENDASITENS WHERE VEI_CODIGO = 1) || '/' || "
                           "(SELECT NTF_CODIGO FROM ORDEMSERVITENS WHERE OSI_CODIGO = 1) || '/' || "
                           "(SELECT NTF_CODIGO FROM LOCACAOITENS WHERE LOI_CODIGO = 1) FROM RDB$DATABASE"));
    }
    void abrir(const QString &caso, const QString &condicao)
    {
        // condicao is a complete WHERE clause, or empty to open the case without a filter. The row
        // the dataset stands on after opening is the one the next event sees.
        dm->DataCase.OpenDataSetSQL(caso, condicao, 0);
    }

    QTemporaryDir pasta;
};

TEST_F(Eventos, ReportListsAreRebuiltFromTheTemplatesAtEachOpening)
{
    // Two contact templates and a sale template; the kinds keep them apart.
    exec(QStringLiteral(
        "INSERT INTO DOCUMENTOS (DOC_CODIGO, DOC_NOME, DOC_TIPO) VALUES (1, 'CONTRATO CLIENTE', 0)"));
    // DOC_TIPO decides which list receives the template: kind 0 goes to the contacts and kind 1 to
    // the sales, so this row must not show up in the CON comparisons below.
    exec(QStringLiteral(
        "INSERT INTO DOCUMENTOS (DOC_CODIGO, DOC_NOME, DOC_TIPO) VALUES (2, 'PEDIDO ESPECIAL', 1)"));
    // The fixed reports come first and in this order. The check on ReportMetrics[2] further down
    // depends on it, index 2 being "Agenda Telefônica".
    const QStringList fixosCon{
        QStringLiteral("Cartão do Cliente (8x5 cm)"), QStringLiteral("Cartão do Cliente (9x6 cm)"),
        QStringLiteral("Agenda Telefônica"), QStringLiteral("Ficha do Cliente"), QStringLiteral("Etiquetas")};
    ASSERT_FALSE(evento(opGridOpen, QStringLiteral("CON")));
    EXPECT_EQ(relatorios(QStringLiteral("CON")), fixosCon + QStringList{QStringLiteral("CONTRATO CLIENTE")});
    // Opening again does not duplicate them.
    ASSERT_FALSE(evento(opGridOpen, QStringLiteral("CON")));
    EXPECT_EQ(relatorios(QStringLiteral("CON")), fixosCon + QStringList{QStringLiteral("CONTRATO CLIENTE")});
    const TReportMetric *agenda = dm->DataCase.GetFormMetric(QStringLiteral("CON"))->ReportMetrics[2];
    EXPECT_EQ(agenda->ReportFields, QStringLiteral("CON_NOME;CON_FONE1;CON_FONE2;CON_FONE3;CON_FAX"));
    EXPECT_TRUE(agenda->ReportFrameLine);
    // A template added now shows at the next opening, after the others in name order.
    exec(QStringLiteral(
        "INSERT INTO DOCUMENTOS (DOC_CODIGO, DOC_NOME, DOC_TIPO) VALUES (3, 'AUTORIZACAO', 0)"));
    // The new template has code 3 but is expected ahead of code 1, so the order is by name and not
    // by code or insertion.
    ASSERT_FALSE(evento(opGridOpen, QStringLiteral("CON")));
    EXPECT_EQ(relatorios(QStringLiteral("CON")),
              fixosCon + QStringList({QStringLiteral("AUTORIZACAO"), QStringLiteral("CONTRATO CLIENTE")}));
    // The event reads the templates and must leave their dataset closed behind it.
    EXPECT_FALSE(dm->DOC.Active());

    // Sales: twelve fixed reports in this edition, the first template at 12.
    ASSERT_FALSE(evento(opGridOpen, QStringLiteral("VEN")));
    const QStringList ven = relatorios(QStringLiteral("VEN"));
    // Indexes 0 to 11 are the fixed reports and 12 is the one kind 1 template, which makes 13. The
    // two contact templates are in the table too, but do not count here.
    ASSERT_EQ(ven.size(), 13);
    EXPECT_EQ(ven[0], QStringLiteral("Imprimir Venda/Orçamento"));
    EXPECT_EQ(ven[11], QStringLiteral("Imprimir Duplicatas"));
    EXPECT_EQ(ven[12], QStringLiteral("PEDIDO ESPECIAL"));
    // This is the index of the last fixed report, not the number of them: 11, where the templates
    // begin at 12.
    EXPECT_EQ(dm->UltimoRelatorioVenda, 11);
    // Both cash-book cases share the kind 4 list; contracts have only templates.
    ASSERT_FALSE(evento(opGridOpen, QStringLiteral("CAIREC")));
    EXPECT_EQ(relatorios(QStringLiteral("CAIREC")).size(), 8);
    ASSERT_FALSE(evento(opGridOpen, QStringLiteral("CRT")));
    // Three templates exist by now, of kinds 0 and 1, so an empty list also shows that other kinds
    // do not leak into contracts.
    EXPECT_TRUE(relatorios(QStringLiteral("CRT")).isEmpty());
}

TEST_F(Eventos, EquipmentButtonsFollowTheEquipmentTemplate)
{
    // Joins the two flags into one text, the equipment case first and the service-order item
    // second. "10" or "01" would mean that the two fields had got out of step.
    auto botoes = [&] {
        return QStringLiteral("%1%2")
            .arg(dm->DataCase.GetFieldMetric(QStringLiteral("EQU"), QStringLiteral("EQU_DADOS"))
                     ->DataButtonCad)
            .arg(dm->DataCase.GetFieldMetric(QStringLiteral("OSI"), QStringLiteral("OSI_EQUIPAMENTO"))
                     ->DataButtonCad);
    };
    // A template made of blanks counts as no template, so both buttons must stay off.
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_EQUIPAMENTO = '   '"));
    ASSERT_FALSE(evento(opGridOpen, QStringLiteral("EQU")));
    EXPECT_EQ(botoes(), QStringLiteral("00"));
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_EQUIPAMENTO = 'PROCESSADOR'"));
    // The settings row was changed behind the dataset's back. Closing CFG makes the next event
    // read it again, where an open dataset would still hold the blank template.
    dm->CFG.Close();
    ASSERT_FALSE(evento(opGridOpen, QStringLiteral("EQU")));
    EXPECT_EQ(botoes(), QStringLiteral("11"));
}

TEST_F(Eventos, DeleteRefusalsComeInOrderBeforeThePermission)
{
    // FIA_ID ties this entry to a sale and makes it refusable. Entry 2 below has no FIA_ID and
    // serves as the plain row that only the permission can stop.
    exec(QStringLiteral("INSERT INTO FIADO (FIA_CODIGO, CON_CODIGO, FIA_ID, FIA_CREDITO, FIA_DEBITO) "
                        "VALUES (1, 2, 'VEN1', 0, 80)"));
    exec(QStringLiteral(
        "INSERT INTO FIADO (FIA_CODIGO, CON_CODIGO, FIA_CREDITO, FIA_DEBITO) VALUES (2, 2, 50, 0)"));
    exec(QStringLiteral("UPDATE PONTOS SET PON_ID = 'VEN1' WHERE PON_CODIGO = 1"));
    exec(QStringLiteral(
        "INSERT INTO XMLS (XML_UUID, XML_TIPO, XML_PROTOCOLO) VALUES ('X1', 1, '135000000000001')"));
    exec(QStringLiteral(
        "INSERT INTO SAT (SAT_CODIGO, CON_CODIGO, SAT_INTER_CHAVE) VALUES (1, 2, 'CFe3500000000000000')"));
    // Invoice 5 has both a protocol and a key, invoice 6 only a key, and invoice 7 neither. As the
    // message expected for 5 is the one about transmission, the protocol must be tested before the
    // key.
    notaComItens(5, QStringLiteral("135000000000005"),
                 QStringLiteral("35000000000000000000000000000000000000000005"));
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, CON_CODIGO, NTF_CHAVE) VALUES (6, "
                        "6, 2, '3500006')"));
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, CON_CODIGO) VALUES (7, 7, 2)"));

    // Refused even without the permission to delete: the record's own refusal comes first.
    permitir(false, QStringLiteral("DEL"));
    // The messages are compared whole, including the \r that breaks the line, so a change of
    // wording in the module has to be repeated here.
    const struct
    {
        QString caso, condicao, mensagem;
    } casos[] = {
        {"FIA", "WHERE FIA_CODIGO = 1",
         "Erro: Não é possível remover lançamentos gerados pelas vendas!\rPara isso você precisa excluir a "
         "própria venda, ou alterar sua forma de pagamento."},
        {"EXTPON", "WHERE PON_CODIGO = 1",
         "Erro: Este movimento foi gerado por uma venda, você só pode excluir os produtos trocados por "
         "pontos, "
         "ou seja, os registros de débitos!"},
        {"NTF", "WHERE NTF_CODIGO = 5",
         "Erro: Esta nota já foi transmitida e não pode ser removida do sistema!"},
        {"NTF", "WHERE NTF_CODIGO = 6",
         "Erro: A chave de consulta da nota está preenchida, por questões de segurança ela não poderá ser "
         "removida "
         "do sistema!"},
        {"XML", "", "Erro: Este documento já foi transmitido e não pode ser removido do sistema!"},
        {"SAT", "WHERE SAT_CODIGO = 1",
         "Erro: Este cupom já foi transmitido e não pode ser removido do sistema!"},
        // Nothing of the record's own: the permission decides.
        {"FIA", "WHERE FIA_CODIGO = 2",
         "Erro: Você não tem permissão para excluir movimentos em nenhum módulo do sistema!"},
        {"NTF", "WHERE NTF_CODIGO = 7",
         "Erro: Você não tem permissão para excluir movimentos em nenhum módulo do sistema!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.condicao.toStdString());
        // Fresh answers and a fresh recorder in each round keep the messages of one row out of the
        // next row's comparison.
        ui::ModalAnswers respostas;
        Mensagens m(respostas);
        abrir(c.caso, c.condicao);
        EXPECT_TRUE(evento(opDelete, c.caso));
        // The list must hold exactly one message. DEL is withdrawn throughout, so a record refusal
        // that carried on to the permission check would add a second one and fail here.
        EXPECT_EQ(m.textos, QStringList{c.mensagem});
    }
    // With the permission the plain rows pass.
    permitir(true);
    ui::ModalAnswers respostas;
    Mensagens m(respostas);
    abrir(QStringLiteral("FIA"), QStringLiteral("WHERE FIA_CODIGO = 2"));
    // This is the same row that was refused in the table above. Passing means that the event
    // neither aborts nor shows a message.
    EXPECT_FALSE(evento(opDelete, QStringLiteral("FIA")));
    EXPECT_TRUE(m.textos.isEmpty());
}

TEST_F(Eventos, PermissionsOfAddEditAndAction)
{
    const struct
    {
        const char *modulo;
        TDataCaseOperation op;
        const char *mensagem;
    } casos[] = {
        {"ADD", opAdd, "Erro: Você não tem permissão para inserir movimentos em nenhum módulo do sistema!"},
        {"ALT", opEdit, "Erro: Você não tem permissão para alterar movimentos em nenhum módulo do sistema!"},
        {"ACAO", opAction,
         "Erro: Você não tem permissão para acessar a função AÇÃO em nenhum módulo do sistema!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modulo);
        ui::ModalAnswers respostas;
        Mensagens m(respostas);
        // Gives back the permission taken in the previous round, so the refusal below can only be
        // due to the module of this row.
        permitir(true);
        EXPECT_FALSE(evento(c.op, QStringLiteral("VEI")));
        permitir(false, QLatin1String(c.modulo));
        EXPECT_TRUE(evento(c.op, QStringLiteral("VEI")));
        // The list covers both calls of the round, so one message also proves that the allowed
        // call was silent. The texts hold accented letters as UTF-8 bytes, so reading them as
        // Latin-1 would spoil the comparison.
        EXPECT_EQ(m.textos, QStringList{QString::fromUtf8(c.mensagem)});
    }
}

TEST_F(Eventos, TheDefaultsAreSetBeforeAnAddIsRefused)
{
    // A user allowed into sales but not to add: the item's defaults are in
    // place when the refusal comes.
    exec(QStringLiteral("UPDATE CONFIGURA SET CFG_DEFAULTVALUES = 'VEI_OBS=ENTREGAR NA LOJA'"));
    // Forces the settings to be read again. The value set above has the form field=text: the name
    // picks the field metric and the text after the sign becomes its default, as checked below.
    dm->CFG.Close();
    permitir(false, QStringLiteral("ADD"));
    ui::ModalAnswers respostas;
    Mensagens m(respostas);
    EXPECT_TRUE(evento(opAdd, QStringLiteral("VEI")));
    EXPECT_EQ(dm->DataCase.GetFieldMetric(QStringLiteral("VEI"), QStringLiteral("VEI_OBS"))->DataDefaultValue,
              QStringLiteral("ENTREGAR NA LOJA"));
    EXPECT_EQ(m.textos,
              QStringList{QStringLiteral(
                  "Erro: Você não tem permissão para inserir movimentos em nenhum módulo do sistema!")});
}

TEST_F(Eventos, ItemsTakeTheCustomersPriceTable)
{
    // Sale 1 is Maria's, whose table is 2.
    abrir(QStringLiteral("VEN"), QStringLiteral("WHERE VEN_CODIGO = 1"));
    // Cleared first, so the 2 expected below has to be set by the event and cannot be left over.
    dm->TabelaPreco = 0;
    ASSERT_FALSE(evento(opAdd, QStringLiteral("VEI")));
    EXPECT_EQ(dm->TabelaPreco, 2);
    exec(QStringLiteral("UPDATE CONTATOS SET CON_TABELA = 4.6 WHERE CON_CODIGO = 2"));
    // The sale is not reopened after the customer's table changes, so the event has to look the
    // table up again. 4.6 must give 5: the value is rounded to the nearest whole number, where
    // cutting it off would give 4.
    ASSERT_FALSE(evento(opEdit, QStringLiteral("VEI")));
    EXPECT_EQ(dm->TabelaPreco, 5);

    // A purchase item keeps its product and quantities once it exists.
    auto somenteLeitura = [&](const char *campo) {
        return dm->DataCase.GetFieldMetric(QStringLiteral("COI"), QLatin1String(campo))->DataReadOnly;
    };
    // The read-only flags live in the shared field metric and last until another event changes
    // them. The add that follows must therefore open again what this edit closed, or a new
    // purchase item could not be filled in. The value stays open in the edit.
    ASSERT_FALSE(evento(opEdit, QStringLiteral("COI")));
    EXPECT_TRUE(somenteLeitura("PRO_CODIGO1"));
    EXPECT_TRUE(somenteLeitura("COI_QTDE"));
    EXPECT_FALSE(somenteLeitura("COI_VALOR"));
    ASSERT_FALSE(evento(opAdd, QStringLiteral("COI")));
    EXPECT_FALSE(somenteLeitura("PRO_CODIGO1"));
    EXPECT_FALSE(somenteLeitura("COI_MED2"));
}

TEST_F(Eventos, DeletingAnInvoiceFreesItsItemsOnlyWhenTheDeleteGoesAhead)
{
    notaComItens(8, QString(), QString());
    // Runs the real delete path through the grid with the given answer to the confirmation, and
    // returns the messages shown. An empty list means that neither an error nor a notice appeared.
    auto excluir = [&](int resposta) {
        abrir(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO = 8"));
        ui::ModalAnswers respostas;
        Mensagens m(respostas);
        respostas.add(QStringLiteral("Exclusão"), resposta);
        // This handler runs while the grid is open: it presses the delete button, which brings up
        // the "Exclusão" question answered above, and then closes the grid. The cast relies on
        // this key matching TFrmGrid dialogs alone.
        respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            auto &grid = static_cast<TFrmGrid &>(d);
            grid.BtnExcluir->Click();
            // Lets work queued by the click run before the grid closes.
            QApplication::processEvents();
            return ui::mrCancel;
        });
        // Returns once the handler has closed the grid, so the messages are complete on the next
        // line.
        dm->DataCase.ExecuteGrid(QStringLiteral("NTF"));
        return m.textos;
    };
    // Cancelled at the question: the invoice and its links stay.
    EXPECT_TRUE(excluir(ui::mrCancel).isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM NOTASFISCAIS WHERE NTF_CODIGO = 8")),
              QStringLiteral("1"));
    // The cancelled run comes first because the confirmed one needs the invoice and its links
    // still in place.
    EXPECT_EQ(vinculos(), QStringLiteral("8/8/8"));
    // Confirmed: the invoice goes and its items are free for a new invoice.
    EXPECT_TRUE(excluir(ui::mrOk).isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM NOTASFISCAIS WHERE NTF_CODIGO = 8")),
              QStringLiteral("0"));
    EXPECT_EQ(vinculos(), QStringLiteral("0/0/0"));
}

TEST_F(Eventos, AFailedInvoiceDeleteKeepsItsItemsLinked)
{
    notaComItens(9, QString(), QString());
    // The exception has to exist before the trigger that names it. Together they make the database
    // itself turn down a delete of an invoice after the program's own rules have let it pass.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE 'nota presa'"));
    exec(QStringLiteral(
        "CREATE TRIGGER T_TESTE FOR NOTASFISCAIS BEFORE DELETE AS BEGIN EXCEPTION E_TESTE; END"));
    abrir(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO = 9"));
    ui::ModalAnswers respostas;
    Mensagens m(respostas);
    respostas.add(QStringLiteral("Exclusão"), ui::mrOk);
    // The event must let the delete through, so that the failure comes from the database in the
    // next step and not from a refusal.
    ASSERT_FALSE(evento(opDelete, QStringLiteral("NTF")));
    // The delete is called directly because evento raises just the event. The links must still be
    // 9 afterwards: if the items were freed and stayed free, they could be billed again while
    // invoice 9 still exists.
    EXPECT_ANY_THROW(VXDBManager()->DeleteRecord(&dm->NTF));
    EXPECT_EQ(vinculos(), QStringLiteral("9/9/9"));
}

TEST_F(Eventos, ACancelledInvoiceSavedWithYesFreesItsItems)
{
    notaComItens(10, QString(), QString(), QStringLiteral("S"));
    // Cancel has to come first. It leaves the links at 10/10/10, which the second round needs in
    // order to show them being freed; in reverse order the cancel check would find 0/0/0.
    for (const int resposta : {ui::mrCancel, ui::mrOk}) {
        SCOPED_TRACE(resposta);
        abrir(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO = 10"));
        ui::ModalAnswers respostas;
        Mensagens m(respostas);
        QStringList perguntas;
        respostas.add(QStringLiteral("Nota Cancelada"), [&](QDialog &d) {
            auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
            perguntas << (l ? l->text() : QString());
            return resposta;
        });
        // The question belongs to the half raised after the save, hence the true. The comparison
        // below requires it to be asked exactly once, whichever answer follows.
        ASSERT_FALSE(evento(opSave, QStringLiteral("NTF"), true));
        EXPECT_EQ(perguntas,
                  QStringList{QStringLiteral(
                      "Esta nota foi cancelada, deseja cancelar o vínculo dela com as vendas que a "
                      "geraram?\rIsso permitirá gerar novas notas destas vendas (recomendável).")});
        if (resposta == ui::mrCancel) {
            EXPECT_EQ(vinculos(), QStringLiteral("10/10/10"));
            EXPECT_TRUE(m.textos.isEmpty());
        } else {
            EXPECT_EQ(vinculos(), QStringLiteral("0/0/0"));
            EXPECT_EQ(m.textos, QStringList{QStringLiteral("Concluído: Processo concluído com sucesso!")});
        }
    }
}

TEST_F(Eventos, MasterTotalsComeFromTheirProcedures)
{
    // Sale 1: 2 x 40 with freight 10 and rebate 5.
    exec(QStringLiteral(
        "UPDATE VENDAS SET VEN_FRETE = 10, VEN_ABATIMENTO = 5, VEN_TOTAL = 0 WHERE VEN_CODIGO = 1"));
    // The discount and surcharge apply per unit: 25.5 - 0.5 + 0.1 = 25.10, times 3 is 75.30. Added
    // to the first item's 80 this gives the 155.30 used below.
    exec(QStringLiteral(
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
        "VEI_DESCONTO, VEI_ACRESCIMO) VALUES (2, 1, 14, 1, 3, 25.5, 0.5, 0.1)"));
    // A purchase, a service order with a product and a service, a rental, a SAT coupon.
    exec(QStringLiteral(
        "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, CURRENT_DATE, 3, 1)"));
    // The same per-unit rule for purchases: 4 x (20 + 1 - 2) = 76.
    exec(QStringLiteral("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR, "
                        "COI_ACRESCIMO, COI_DESCONTO) VALUES (1, 1, 10, 4, 20, 1, 2)"));
    exec(QStringLiteral("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, "
                        "CURRENT_DATE, 2, 1)"));
    exec(
        QStringLiteral("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR) "
                       "VALUES (1, 1, 10, 2, 40)"));
    // Product 11 is the service and product 10 above the goods: 1 x 80 and 2 x 40, for a total of
    // 160.
    exec(
        QStringLiteral("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR) "
                       "VALUES (2, 1, 11, 1, 80)"));
    exec(QStringLiteral(
        "INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, CURRENT_DATE, 2, 1)"));
    // The rental keeps two totals, the rent at 2 x 7.5 = 15 and the sale value of the goods at 2 x
    // 30 = 60.
    exec(QStringLiteral("INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, PRO_CODIGO, LOI_QTDE, LOI_VALOR, "
                        "LOI_VALORVENDA) VALUES (1, 1, 14, 2, 7.5, 30)"));
    exec(QStringLiteral("INSERT INTO SAT (SAT_CODIGO, CON_CODIGO, VEN_CODIGO) VALUES (1, 2, 1)"));
    // Here the discount and surcharge count once for the line, not per unit: 2 x 40 - 1 + 0.5 =
    // 79.5, and the sale's freight of 10 makes 89.5.
    exec(QStringLiteral(
        "INSERT INTO SATPRODUTOS (SAP_CODIGO, SAT_CODIGO, PRO_CODIGO, SAP_QCOM, SAP_VUNCOM, SAP_VDESC, "
        "SAP_VOUTRO) VALUES (1, 1, 10, 2, 40, 1, 0.5)"));

    const struct
    {
        QString caso, condicao, campos, esperado;
    } casos[] = {
        // 2 x 40 + 3 x 25.10 = 155.30, + 10 - 5
        {"VEN", "WHERE VEN_CODIGO = 1", "VEN_TOTAL", "160.3"},
        {"COP", "WHERE COP_CODIGO = 1", "COP_TOTAL", "76"},
        {"OSE", "WHERE OSE_CODIGO = 1", "OSE_VALPRODUTOS OSE_VALSERVICOS OSE_TOTAL", "80 80 160"},
        {"LOC", "WHERE LOC_CODIGO = 1", "LOC_VALOR LOC_VALORVENDA", "15 60"},
        // 2 x 40 - 1 + 0.5, + the freight of the current sale
        {"SAT", "WHERE SAT_CODIGO = 1", "SAT_INTER_SUBTOTAL", "89.5"},
    };
    // The SAT row adds the freight of whichever sale is open. Sale 1 is opened here and again by
    // the VEN row, and no later row opens another sale, so the freight is still 10 when SAT is
    // reached.
    abrir(QStringLiteral("VEN"), QStringLiteral("WHERE VEN_CODIGO = 1"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso.toStdString());
        abrir(c.caso, c.condicao);
        vxdb::DataSet *ds = dm->DataCase.GetFormMetric(c.caso)->DataSource;
        ASSERT_FALSE(evento(opSub, c.caso, true));
        // The master stays in edit; the record screen posts it.
        EXPECT_EQ(ds->State(), vxdb::DataSetState::Edit);
        QStringList valores;
        // The number is formatted without trailing zeros, so the expected texts read "160.3" and
        // "76", not "160.30" and "76.00".
        for (const QString &campo : c.campos.split(QLatin1Char(' ')))
            valores << QString::number(ds->FieldByName(campo).AsCurrency().toDouble());
        EXPECT_EQ(valores.join(QLatin1Char(' ')), c.esperado);
        // Drops the unposted totals, so no pending edit is left when the next row opens its
        // dataset.
        ds->Cancel();
    }
}

TEST_F(Eventos, TheCompletionIsSuspendedWhileAnItemSavesTheHead)
{
    abrir(QStringLiteral("VEN"), QStringLiteral("WHERE VEN_CODIGO = 1"));
    QList<bool> durante;
    // Notes the flag at the moment the head is posted, the one time it matters. Checking it after
    // the save would show only that it had been cleared.
    dm->VEN.BeforePost = [&](vxdb::DataSet &) { durante << dm->SalvandoSub; };
    bool falhar = false;
    // Fails on demand after the post, as a completion that goes wrong would. It stays quiet until
    // falhar is set, so the first save succeeds.
    dm->VEN.AfterPost = [&](vxdb::DataSet &) {
        if (falhar)
            throw rtl::Exception(QStringLiteral("falha ao concluir"));
    };
    ui::ModalAnswers respostas;
    Mensagens m(respostas);
    respostas.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        auto &cad = static_cast<TFrmCad &>(d);
        EXPECT_TRUE(cad.saveForSub());
        EXPECT_FALSE(dm->SalvandoSub);
        // The first save posted the head, so it has to be put back in edit for the second save to
        // have something to post.
        dm->VEN.Edit();
        falhar = true;
        EXPECT_ANY_THROW(cad.saveForSub());
        // The flag must be cleared on the failing path too; left on, it would suppress the
        // completion of later saves that have nothing to do with an item.
        EXPECT_FALSE(dm->SalvandoSub);
        return ui::mrCancel;
    });
    dm->VEN.Edit();
    QVariant chave;
    dm->DataCase.ExecuteCad(QStringLiteral("VEN"), chave);
    // Two entries, one per save: the head was posted once each time, with the flag on in both,
    // including the save that failed afterwards.
    EXPECT_EQ(durante, (QList<bool>{true, true}));
    // A case without a completion leaves the flag alone.
    dm->SalvandoSub = false;
    ASSERT_FALSE(evento(opSaveSub, QStringLiteral("CON")));
    EXPECT_FALSE(dm->SalvandoSub);
    for (const char *caso : {"VEN", "COP", "OSE", "LOC"}) {
        // For these four cases the first half of the event sets the flag and the second half
        // clears it, so the two have to be raised in pairs.
        ASSERT_FALSE(evento(opSaveSub, QLatin1String(caso)));
        EXPECT_TRUE(dm->SalvandoSub) << caso;
        ASSERT_FALSE(evento(opSaveSub, QLatin1String(caso), true));
        EXPECT_FALSE(dm->SalvandoSub) << caso;
    }
    // Both handlers refer to variables local to this test, while the dataset belongs to dm. Left
    // in place, a later post would reach variables that no longer exist.
    dm->VEN.BeforePost = nullptr;
    dm->VEN.AfterPost = nullptr;
}

TEST_F(Eventos, InvoiceFieldsFilledByTheProgramAreClosedWhileItFillsThem)
{
    // The field names are separated by semicolons, with one at the end as well. NTF_NUMERO is left
    // out on purpose, as the field that must not change.
    dm->CamposSomenteLeituraNTF = QStringLiteral("NTF_TOTAL;NTF_PRODUTOS;");
    exec(QStringLiteral(
        "INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, CON_CODIGO, NTF_AUTO) VALUES (11, 11, 2, 0)"));
    exec(QStringLiteral(
        "INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, CON_CODIGO, NTF_AUTO) VALUES (12, 12, 2, 1)"));
    auto fechado = [&](const char *campo) {
        return dm->DataCase.GetFieldMetric(QStringLiteral("NTF"), QLatin1String(campo))->DataReadOnly;
    };
    // Remembers the starting state of the unlisted field, so the last check holds whether that
    // field is normally closed or open.
    const bool outro = fechado("NTF_NUMERO");
    abrir(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO = 11"));
    ASSERT_FALSE(evento(opCadExec, QStringLiteral("NTF")));
    EXPECT_TRUE(fechado("NTF_TOTAL"));
    EXPECT_TRUE(fechado("NTF_PRODUTOS"));
    // Invoice 12 is opened after 11 because the flags are still set from it. With NTF_AUTO at 1
    // the event has to open the listed fields again, not merely leave them alone.
    abrir(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO = 12"));
    ASSERT_FALSE(evento(opCadExec, QStringLiteral("NTF")));
    EXPECT_FALSE(fechado("NTF_TOTAL"));
    EXPECT_FALSE(fechado("NTF_PRODUTOS"));
    EXPECT_EQ(fechado("NTF_NUMERO"), outro);
}

TEST_F(Eventos, RowColours)
{
    const QColor azul(0, 139, 206), vermelho(234, 0, 0);
    exec(QStringLiteral(
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES "
        "(1, CURRENT_DATE, 'ENTRADA', 100, 0)"));
    exec(QStringLiteral(
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES "
        "(2, CURRENT_DATE, 'SAIDA', 0, 100)"));
    exec(QStringLiteral(
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES "
        "(3, CURRENT_DATE, 'EMPATE', 50, 50)"));
    // Calls the drawing event as the grid would and returns the text and background colours it
    // leaves. It starts from black on white, so getting those back means that no rule applied. The
    // rules look at the current record, which is why the checks open one row at a time.
    auto cor = [&](const QString &caso, TGridDrawState estado = {}) {
        QColor fundo = Qt::white, borda = Qt::gray;
        TFont fonte(QFont(), Qt::black);
        dm->DataCaseGridDrawCellEx(estado, fundo, borda, fonte, 1, 0, QRect(), caso, QString());
        return std::make_pair(fonte.Color, fundo);
    };
    abrir(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_CODIGO = 1"));
    EXPECT_EQ(cor(QStringLiteral("CAI")).first, azul);
    // The background is not a separate choice but a shade worked out from the text colour, so
    // changing one changes both.
    EXPECT_EQ(cor(QStringLiteral("CAI")).second, ColorLuminance(azul, 85));
    // A selected cell keeps the selection's colours.
    EXPECT_EQ(cor(QStringLiteral("CAI"), gdSelected).first, QColor(Qt::black));
    abrir(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_CODIGO = 3"));
    // Credit and debit are both 50 here. Blue needs a credit greater than the debit, so a tie
    // comes out red.
    EXPECT_EQ(cor(QStringLiteral("CAI")).first, vermelho);
    // The setting turns colours off.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("DESABILITACORES"), true);
    // The record is not reopened after the setting is saved, so the event must consult the setting
    // at drawing time. It is turned back below because the invoice checks need the colours.
    EXPECT_EQ(cor(QStringLiteral("CAI")).first, QColor(Qt::black));
    EXPECT_EQ(cor(QStringLiteral("CAI")).second, QColor(Qt::white));
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("DESABILITACORES"), false);

    // Invoices: not sent, sent, sent and cancelled.
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, CON_CODIGO) VALUES (21, 21, 2)"));
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, CON_CODIGO, NTF_PROTOCOLO) VALUES "
                        "(22, 22, 2, '1')"));
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, CON_CODIGO, NTF_PROTOCOLO, "
                        "NTF_CANCELA_PROTOCOLO) VALUES (23, 23, 2, '1', '2')"));
    // Invoice 23 has the sending protocol as well as the cancelling one, and red is expected, so
    // the cancellation has to win over the blue of a sent invoice.
    const std::pair<int, QColor> notas[] = {{21, QColor(121, 121, 0)}, {22, azul}, {23, vermelho}};
    for (const auto &[nota, esperada] : notas) {
        abrir(QStringLiteral("NTF"), QStringLiteral("WHERE NTF_CODIGO = %1").arg(nota));
        EXPECT_EQ(cor(QStringLiteral("NTF")).first, esperada) << nota;
    }
    // A case without rules keeps the theme's colours.
    abrir(QStringLiteral("CON"), QString());
    EXPECT_EQ(cor(QStringLiteral("CON")).first, QColor(Qt::black));
}

} // namespace

namespace {

// Rows of a query case given as literal rows, so each colour rule shows.
void linhas(vxdb::Query &q, const QString &select)
{
    // The query is closed before its text is replaced and is left open on the new rows. The grid
    // then shows these, provided the case is not opened again with its own SQL.
    q.Close();
    q.setSQL(select);
    q.Open();
}

} // namespace

TEST_F(Eventos, ColouredGridsSavedAsPictures)
{
    // Odd codes are credits of 100 and even ones debits of 60, so the picture shows both row
    // colours in turn.
    for (int i = 1; i <= 4; ++i)
        exec(QStringLiteral(
                 "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_HISTORICO, CAI_CREDITO, "
                 "CAI_DEBITO) VALUES (%1, CURRENT_DATE, CURRENT_DATE, 'LANCAMENTO %1', %2, %3)")
                 .arg(i)
                 .arg(i % 2 ? 100 : 0)
                 .arg(i % 2 ? 0 : 60));
    exec(
        QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, CON_CODIGO) "
                       "VALUES (31, 31, '55', '1', 2)"));
    // The newest, on top, is the selected row; the three states show below it.
    exec(
        QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, CON_CODIGO) "
                       "VALUES (34, 34, '55', '1', 2)"));
    exec(
        QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, CON_CODIGO, "
                       "NTF_PROTOCOLO) VALUES (32, 32, '55', '1', 2, '135000000000032')"));
    exec(QStringLiteral(
        "INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, CON_CODIGO, "
        "NTF_PROTOCOLO, NTF_CANCELA_PROTOCOLO) VALUES (33, 33, '55', '1', 2, '135000000000033', "
        "'135000000000099')"));
    QStringList prazos;
    // One row per term in days, in the order of the colours expected for PREVEST. The comparison
    // goes by position, so a value added here needs its colour there. Overdue (-2) and due today
    // (0) share one colour, and the remaining terms have one each.
    for (const int dias : {-2, 0, 3, 10, 20, 40, 90})
        prazos << QStringLiteral(
                      "SELECT %1 AS CODIGO, CAST('PRODUTO EM %1 DIAS' AS VARCHAR(120)) AS PRODUTO, "
                      "CAST('CAT' AS VARCHAR(50)) AS CATEGORIA, CAST('SETOR' AS VARCHAR(50)) AS SETOR, "
                      "CAST('FAB' AS VARCHAR(50)) AS FABRICANTE, 10.0 AS ESTOQUE, 8.0 AS SALDO, "
                      "%1 AS PRAZO, 1.5 AS MEDIADIA, 45.0 AS MEDIAMES, 1.0 AS QTDELOTE, 2.0 AS CUSTO "
                      "FROM RDB$DATABASE")
                      .arg(dias);
    linhas(query->QPREVEST, prazos.join(QStringLiteral(" UNION ALL ")));
    QStringList saldos;
    // The size of the list before the row is added serves as the day offset, which puts the four
    // balances on consecutive dates. A balance of 0 is expected in the same red as -120, so blue
    // needs a balance above zero.
    for (const int saldo : {500, -120, 0, 80})
        saldos << QStringLiteral(
                      "SELECT CURRENT_DATE + %1 AS DATA, CAST(0 AS NUMERIC(18,2)) AS SALDOANTERIOR, "
                      "CAST(%2 AS NUMERIC(18,2)) AS CREDITOS, CAST(0 AS NUMERIC(18,2)) AS DEBITOS, "
                      "CAST(%2 AS NUMERIC(18,2)) AS SALDOATUAL FROM RDB$DATABASE")
                      .arg(saldos.size())
                      .arg(saldo);
    linhas(query->QPREVFIN, saldos.join(QStringLiteral(" UNION ALL ")));
    QStringList niveis;
    // Levels 1 to 4 have a colour of their own. Level 5 has none and is expected as an empty
    // QColor.
    for (const int nivel : {1, 2, 3, 4, 5})
        niveis << QStringLiteral(
                      "SELECT %1 AS CODIGO, 0 AS SUBCODIGO, CAST('PRO' AS VARCHAR(5)) AS TIPO, "
                      "CURRENT_DATE AS DATA, CAST('PROBLEMA DE NIVEL %1' AS VARCHAR(200)) AS DETALHES, "
                      "CAST('PRO_CUSTO' AS VARCHAR(31)) AS ID, %1 AS NIVEL FROM RDB$DATABASE")
                      .arg(nivel);
    linhas(query->QINT, niveis.join(QStringLiteral(" UNION ALL ")));

    const struct
    {
        QString caso;
        // An empty list means that the colours are not compared for that case, only that the grid
        // had rows; the rules for CAI and NTF are checked in RowColours.
        QList<QColor> cores; // the text colours of the rows, in order
    } casos[] = {
        {"CAI", {}},
        {"NTF", {}},
        {"PREVEST",
         {QColor(128, 0, 128), QColor(128, 0, 128), QColor(255, 0, 0), QColor(255, 147, 0),
          QColor(153, 198, 0), QColor(0, 198, 119), QColor(0, 128, 192)}},
        {"PREFIN", {QColor(0, 128, 192), QColor(170, 0, 0), QColor(170, 0, 0), QColor(0, 128, 192)}},
        {"INTEGRI",
         {QColor(151, 151, 0), QColor(221, 128, 0), QColor(187, 0, 0), QColor(128, 0, 128), QColor()}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso.toStdString());
        // Only these two read from their tables. Opening the others here would replace the literal
        // rows that linhas put in their queries.
        if (c.caso == QLatin1String("CAI") || c.caso == QLatin1String("NTF"))
            abrir(c.caso, QString());
        QString arquivo;
        QList<QColor> vistas;
        ui::ModalAnswers respostas;
        Mensagens m(respostas);
        respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            auto &g = static_cast<TFrmGrid &>(d);
            // A fixed size keeps the pictures alike from run to run, and the events are processed
            // so that the new layout is in place before the picture is taken.
            d.resize(1000, 420);
            QApplication::processEvents();
            arquivo = apptest::saveScreen(&d, QStringLiteral("regras_cores_%1").arg(c.caso.toLower()));
            // The colour each row's cells were given, read back through the event.
            vxdb::DataSet *ds = g.FFormMetric->DataSource;
            // The walk moves the grid's current row, so it comes after the picture has been saved.
            for (ds->First(); !ds->Eof(); ds->Next()) {
                QColor fundo = Qt::white, borda;
                TFont fonte(QFont(), Qt::black);
                dm->DataCaseGridDrawCellEx({}, fundo, borda, fonte, 1, 0, QRect(), c.caso, QString());
                // Black is the colour passed in, so it means that no rule applied. It is stored as
                // an empty QColor, the same value the table uses for level 5.
                vistas << (fonte.Color == QColor(Qt::black) ? QColor() : fonte.Color);
            }
            return ui::mrCancel;
        });
        dm->DataCase.ExecuteGrid(c.caso);
        EXPECT_FALSE(arquivo.isEmpty());
        if (!c.cores.isEmpty())
            EXPECT_EQ(vistas, c.cores);
        else
            EXPECT_FALSE(vistas.isEmpty());
    }
}
