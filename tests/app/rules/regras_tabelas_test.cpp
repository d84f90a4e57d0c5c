// The rules of the remaining tables on the store database: order-pad items'
// texts and the order pad's conflict check between two connections, the
// configuration's margin mode, boleto accounts' defaults, loans' and sale
// costs' cash-book entries, the stock log's stamp, contracts in arrears and
// the drawer log that keeps its rows.
#include "appfixture.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa.h"
#include "vx_caixa_formparcelas.h"
#include "vx_database.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cmath>

namespace {

// Saves, edits and deletes rows through the module's datasets and then reads the tables back with
// plain SQL to see what the event handlers wrote. Most saves go through salvar, which tells a
// refused post from a completed one. Dialogs are answered without a user: message texts and errors
// collect in mensagens, and each payment plan that opens leaves an entry in planos. The tests use
// these two lists to check that a rule acted and also that it stayed quiet, so the answers must be
// registered before the first save.
class RegrasTabelas : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A failed ASSERT in the base class leaves only the base's SetUp, so it has to be checked
        // here before going on.
        if (HasFatalFailure())
            return;
        // Both switches are globals of the cash module, set here so that the tests start from the
        // same values whatever ran before in the process.
        vxcaixa::ExigirFinalizar = false;
        vxcaixa::ExigirValorIgual = false;
        // If the label is not found the text stays empty and the entry ends after the colon,
        // instead of the test crashing on a null pointer.
        respostas.add(QStringLiteral("TFrmDialog"), [this](QDialog &d) {
            auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
            mensagens << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
            return 1;
        });
        // Stands in for the user in the payment plan: it notes the id and value, as in "EMP1|100",
        // then splits and finishes. It returns the dialog's own result and not a fixed one, so the
        // caller sees whether the plan was really finished.
        respostas.add(QStringLiteral("TFrmCaixaParcelas"), [this](QDialog &d) {
            auto &f = static_cast<TFrmCaixaParcelas &>(d);
            planos << f.ID + QLatin1Char('|') + rtl::CurrToStr(f.Valor);
            f.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
            f.Finalizar();
            return d.result();
        });
        respostas.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
        // Errors arrive through this hook and not through the dialog answers. They take the same
        // "title: text" form in the same list, so a test has one place to check.
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            mensagens << title + QStringLiteral(": ") + message;
        });
    }
    void TearDown() override
    {
        // The hook is global and its function holds this fixture's pointer, so it is removed
        // before the object goes away. The base class's teardown runs last, the reverse of SetUp.
        vxtrataerros::setErrorDialog(nullptr);
        caixa_closedataset();
        StoreTest::TearDown();
    }
    // Reads over a connection of its own, so it sees only what the module has committed. Cells are
    // joined with '|', and a query without rows gives an empty list.
    QStringList linhas(const QString &sql)
    {
        fbtest::Database db(path);
        QStringList out;
        for (const QStringList &r : db.rows(sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }
    // The condition must name its parameter :CODIGO, since that is the only key bound here.
    void abrir(TDM &m, const QString &caso, const QString &condicao, int codigo)
    {
        m.DataCase.OpenDataSetSQL(caso, condicao, 0, QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    }
    // Takes the module as an argument so that the conflict test can use it for both workstations.
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper.
    static void abrirComanda(TDM &m)
    {
        m.COM.Open();
        ASSERT_TRUE(m.COM.Locate(QStringLiteral("COM_CODIGO"), 1));
    }
    // A dataset in Browse is put in edit first; one already inserting or editing keeps its state,
    // so the same helper saves new rows after Append. It returns false only for EAbort, the silent
    // refusal. Other exceptions pass through and fail the test. After a refusal the row is not
    // cancelled here.
    bool salvar(vxdb::DataSet &ds, const std::function<void()> &alterar)
    {
        if (ds.State() == vxdb::DataSetState::Browse)
            ds.Edit();
        alterar();
        try {
            VXDBManager()->PostDataSet(&ds);
        } catch (const rtl::EAbort &) {
            return false;
        }
        return true;
    }
    // The id is the table's prefix plus the row's code, for example "EMP" and 1 give EMP1. The
    // cells are history, category, credit, debit, contact and date, with 0 for an entry without a
    // contact.
    QStringList caixaDe(const QString &id)
    {
        return linhas(
            QStringLiteral("SELECT CAI_HISTORICO, CAI_CATEGORIA, CAI_CREDITO, CAI_DEBITO, "
                           "COALESCE(CON_CODIGO, 0), CAI_DATA FROM CAIXA WHERE CAI_ID = '%1' ORDER BY 1")
                .arg(id));
    }

    ui::ModalAnswers respostas;
    QStringList mensagens;
    // One "id|value" entry per plan opened. Its size tells a cash-book entry that was written
    // again from one left alone, which the table's contents cannot show.
    QStringList planos;
};

TEST_F(RegrasTabelas, AnOrderPadItemShowsItsUnitValuesTotalAndTexts)
{
    exec(QStringLiteral(
        "INSERT INTO COMANDASITENS (CIN_CODIGO, COM_CODIGO, PRO_CODIGO, CIN_QTDE, CIN_VALOR, "
        "CIN_DESCONTO, CIN_ACRESCIMO, CIN_MED1, CIN_MED2) VALUES (1, 1, 10, 2, 10, 1, 0.5, 0, 0)"));
    exec(QStringLiteral(
        "INSERT INTO COMANDASITENS (CIN_CODIGO, COM_CODIGO, PRO_CODIGO, CIN_QTDE, CIN_VALOR, "
        "CIN_DESCONTO, CIN_ACRESCIMO, CIN_MED1, CIN_MED2) VALUES (2, 1, 10, 1.5, 4, 0, 0, 2, 0.5)"));
    dm->CIN.Open();
    ASSERT_TRUE(dm->CIN.Locate(QStringLiteral("CIN_CODIGO"), 1));
    // Looks the field up at each call, so after the second Locate the same helper reads the second
    // item.
    const auto f = [this](const char *nome) -> vxdb::Field & {
        return dm->CIN.FieldByName(QLatin1String(nome));
    };
    // 10 less 1 of discount plus 0.5 of surcharge is 9.5. The next field leaves the discount out,
    // 10 + 0.5 = 10.5, and the total is 2 x 9.5 = 19.
    EXPECT_EQ(f("CUNITARIO").AsCurrency(), rtl::Currency(9.5));
    EXPECT_EQ(f("CUNITARIOSUB").AsCurrency(), rtl::Currency(10.5));
    EXPECT_EQ(f("CTOTAL").AsCurrency(), rtl::Currency(19.0));
    // Without the program's number formats the texts take the general format.
    EXPECT_EQ(f("CPNVALOR").AsString(), QStringLiteral("10 (-1) (+0,5)"));
    EXPECT_EQ(f("CPNTOTAL").AsString(), QStringLiteral("19"));
    EXPECT_EQ(f("CPNQTDE").AsString(), QStringLiteral("2 UN"));
    EXPECT_TRUE(f("CPNPRODUTO").AsString().endsWith(QStringLiteral(" - MOUSE")));

    ASSERT_TRUE(dm->CIN.Locate(QStringLiteral("CIN_CODIGO"), 2));
    // The two measures are added to the text only when filled; the first item has zeros and shows
    // just "2 UN". They do not replace the quantity: the total below is 1.5 x 4 = 6.
    EXPECT_EQ(f("CPNQTDE").AsString(), QStringLiteral("1,5 UN (2 x 0,5)"));
    EXPECT_FALSE(f("CPNVALOR").AsString().contains(QLatin1Char('('))) << "no discount, no surcharge";
    EXPECT_EQ(f("CTOTAL").AsCurrency(), rtl::Currency(6.0));

    // Empty amounts are saved as 0.
    ASSERT_TRUE(salvar(dm->CIN, [&] { f("CIN_DESCONTO").Clear(); }));
    EXPECT_EQ(value(QStringLiteral("SELECT CIN_DESCONTO FROM COMANDASITENS WHERE CIN_CODIGO = 2")),
              QStringLiteral("0.00000"));
}

TEST_F(RegrasTabelas, TheSecondConnectionSavingAnOrderPadIsRefusedWithItsNumber)
{
    // Both modules must have the pad open before the first save. Otherwise the second would read
    // the row already changed and there would be no conflict.
    abrirComanda(*dm);
    // The other workstation: its own module on its own connection.
    auto outra = std::make_unique<TDM>();
    outra->BaseDados.setDatabaseName(path);
    outra->BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    outra->BaseDados.Open();
    // A second module now exists, so the global DM is pointed at the fixture's module again, and
    // once more after the other is destroyed.
    DM = dm.get();
    abrirComanda(*outra);

    ASSERT_TRUE(salvar(dm->COM, [&] {
        dm->COM.FieldByName(QStringLiteral("COM_CLIENTE")).setAsString(QStringLiteral("MESA 1"));
    }));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();

    outra->COM.Edit();
    outra->COM.FieldByName(QStringLiteral("COM_CLIENTE")).setAsString(QStringLiteral("MESA 2"));
    bool recusado = false;
    {
        // The unit of work is on the other module's own transaction. When Post throws,
        // CommitRetaining is skipped and the unit ends uncommitted at the closing brace.
        vxdb::UnitOfWork work(outra->DBTrans);
        try {
            outra->COM.Post();
            work.CommitRetaining();
        } catch (const rtl::EAbort &) {
            recusado = true;
        }
    }
    EXPECT_TRUE(recusado);
    // The whole list is compared, so this also shows that the refusal gave exactly one message.
    EXPECT_EQ(
        mensagens,
        QStringList{QStringLiteral(
            "Erro: A comanda foi alterada durante a execução desta operação, por isso as alterações feitas "
            "agora serão descartadas!\rVolte na tela principal do PDV e insira o código C7 para atualizar a "
            "comanda e prosseguir!")});
    // The refused row keeps its edit state, which is why Cancel has to follow before the module is
    // discarded.
    EXPECT_EQ(outra->COM.State(), vxdb::DataSetState::Edit) << "the pad stays in edit";
    outra->COM.Cancel();
    EXPECT_EQ(value(QStringLiteral("SELECT COM_CLIENTE FROM COMANDAS WHERE COM_CODIGO = 1")),
              QStringLiteral("MESA 1"));

    // The first workstation, having saved, saves again.
    mensagens.clear();
    // The first module's own earlier save must not be taken for a change made by someone else.
    ASSERT_TRUE(salvar(dm->COM, [&] {
        dm->COM.FieldByName(QStringLiteral("COM_CLIENTE")).setAsString(QStringLiteral("MESA 3"));
    }));
    EXPECT_TRUE(mensagens.isEmpty());
    outra.reset();
    DM = dm.get();
}

TEST_F(RegrasTabelas, AnOrderPadsMinutesAndNewPadDefaults)
{
    // From 10:30:30 to 12:00:59 is 1 h 30 min 29 s, shown as 90 minutes. The clock is set before
    // the pad is opened and stays in force until the end of the test.
    const rtl::TestClock relogio(QDateTime(QDate(2026, 3, 1), QTime(12, 0, 59)));
    exec(QStringLiteral(
        "UPDATE COMANDAS SET COM_DATA = '2026-03-01', COM_HORA = '10:30:30' WHERE COM_CODIGO = 1"));
    abrirComanda(*dm);
    EXPECT_EQ(dm->COM.FieldByName(QStringLiteral("CMINUTOS")).AsInteger(), 90);
    dm->COM.Append();
    EXPECT_EQ(dm->COM.FieldByName(QStringLiteral("COM_TIPO")).AsInteger(), 1);
    EXPECT_EQ(dm->COM.FieldByName(QStringLiteral("COM_TAXASERVICO")).AsFloat(), 0.0);
    // The note is stored as the insert wrote it, its tag included.
    ASSERT_TRUE(salvar(dm->COM, [&] {
        // The dataset is still inserting after Append, so salvar posts a new pad and does not
        // touch pad 1.
        dm->COM.FieldByName(QStringLiteral("COM_NUMERO")).setAsInteger(12);
        dm->COM.FieldByName(QStringLiteral("CON_CODIGO")).setAsInteger(1);
        dm->COM.FieldByName(QStringLiteral("FUN_CODIGO")).setAsInteger(1);
    }));
    EXPECT_EQ(value(QStringLiteral("SELECT COM_OBS FROM COMANDAS WHERE COM_NUMERO = 12")),
              QStringLiteral("venda gerada pela comanda nº [comanda]"));
}

TEST_F(RegrasTabelas, AContract40DaysLateShowsTheFineAndTheCompoundInterest)
{
    exec(QStringLiteral(
        "INSERT INTO CONTRATOS (CRT_CODIGO, CON_CODIGO, CRT_VENCIMENTO, CRT_MENSALIDADE, CRT_MULTA, "
        "CRT_JUROS) VALUES (7, 2, '2026-01-01', 100, 2, 1)"));
    // The test clock lasts only until the lambda returns, so the row is opened and both calculated
    // fields are read while it is in force.
    const auto atraso = [this](const QDate &hoje) {
        const rtl::TestClock relogio(QDateTime(hoje, QTime(10, 0)));
        abrir(*dm, QStringLiteral("CRT"), QStringLiteral("WHERE CRT_CODIGO = :CODIGO"), 7);
        return std::make_pair(dm->CRT.FieldByName(QStringLiteral("CATRASO")).AsCurrency(),
                              dm->CRT.FieldByName(QStringLiteral("CTOTAL")).AsCurrency());
    };
    // Paid on the due date: no arrears.
    EXPECT_EQ(atraso(QDate(2026, 1, 1)), std::make_pair(rtl::Currency(), rtl::Currency(100.0)));
    // 40 days: January whole (31 of 31 days) and 9 of February's 28 days.
    const double meses = 1.0 + 9.0 / 28.0;
    // 1.01 to the power of 1.3214 months gives 1.3235 % on the 100 of the contract, rounded to the
    // four decimals a Currency holds. With the 2 % fine the arrears are 3.3235 and the total
    // 103.3235.
    const double juros = std::round((std::pow(1.01, meses) - 1) * 100 * 10000) / 10000;
    const auto [multaJuros, total] = atraso(QDate(2026, 2, 10));
    EXPECT_EQ(multaJuros, rtl::Currency(2.0 + juros));
    EXPECT_EQ(total, rtl::Currency(102.0 + juros));
    // These bounds check the test's own formula, so that a slip in it cannot agree unnoticed with
    // the same slip in the rule.
    EXPECT_GT(juros, 1.3);
    EXPECT_LT(juros, 1.35);
}

TEST_F(RegrasTabelas, ALoansEntryIsReplacedOnADateValueOrContactChangeAndGoneAtZero)
{
    dm->EMP.Open();
    dm->EMP.Append();
    const auto f = [this](const char *nome) -> vxdb::Field & {
        return dm->EMP.FieldByName(QLatin1String(nome));
    };
    ASSERT_TRUE(salvar(dm->EMP, [&] {
        f("CON_CODIGO").setAsInteger(2);
        f("PRO_CODIGO").setAsInteger(10);
        f("FUN_CODIGO").setAsInteger(1);
        f("EMP_DATA").setAsDate(QDate(2026, 3, 2));
        f("EMP_VALOR").setAsCurrency(rtl::Currency(100.0));
    }));
    // Taken after the save, when the loan has its final code.
    const QString id = QStringLiteral("EMP") + f("EMP_CODIGO").AsString();
    EXPECT_EQ(caixaDe(id),
              QStringList{QStringLiteral("EMPRÉSTIMO DE MERCADORIA|EMPRÉSTIMO|100.00|0.00|2|2026-03-02")});
    EXPECT_EQ(planos.size(), 1);

    // Other columns, or no change at all: the cash book stays as it is.
    ASSERT_TRUE(salvar(dm->EMP, [&] { f("EMP_OBS").setAsString(QStringLiteral("DEVOLVER LOGO")); }));
    // The row still goes through edit and post with nothing assigned, so the rule itself must
    // notice that nothing changed.
    ASSERT_TRUE(salvar(dm->EMP, [] {}));
    EXPECT_EQ(planos.size(), 1);

    // Three separate saves, so each column is shown to trigger the rule by itself: one plan from
    // the insert plus three makes 4. The single row found afterwards shows that the old entry was
    // replaced and not added to.
    ASSERT_TRUE(salvar(dm->EMP, [&] { f("EMP_VALOR").setAsCurrency(rtl::Currency(150.0)); }));
    ASSERT_TRUE(salvar(dm->EMP, [&] { f("EMP_DATA").setAsDate(QDate(2026, 3, 5)); }));
    ASSERT_TRUE(salvar(dm->EMP, [&] { f("CON_CODIGO").setAsInteger(4); }));
    EXPECT_EQ(planos.size(), 4);
    EXPECT_EQ(caixaDe(id),
              QStringList{QStringLiteral("EMPRÉSTIMO DE MERCADORIA|EMPRÉSTIMO|150.00|0.00|4|2026-03-05")});

    // A default Currency is zero. The entry is removed without opening a plan, so the count stays
    // at 4.
    ASSERT_TRUE(salvar(dm->EMP, [&] { f("EMP_VALOR").setAsCurrency(rtl::Currency()); }));
    EXPECT_EQ(planos.size(), 4);
    EXPECT_TRUE(caixaDe(id).isEmpty());
}

TEST_F(RegrasTabelas, ASaleCostSavedTwiceLeavesOneEntryOfItsValue)
{
    // The sale has to be current before the cost is appended, because the new row takes its
    // VEN_CODIGO from it. The number also appears in the entry's history.
    dm->VEN.Open();
    ASSERT_TRUE(dm->VEN.Locate(QStringLiteral("VEN_CODIGO"), 1));
    dm->VCU.Open();
    dm->VCU.Append();
    const auto f = [this](const char *nome) -> vxdb::Field & {
        return dm->VCU.FieldByName(QLatin1String(nome));
    };
    EXPECT_EQ(f("VEN_CODIGO").AsInteger(), 1) << "the current sale's";
    ASSERT_TRUE(salvar(dm->VCU, [&] {
        f("VCU_DATA").setAsDate(QDate(2026, 3, 2));
        f("VCU_MOTIVO").setAsString(QStringLiteral("FRETE"));
        f("VCU_VALOR").setAsCurrency(rtl::Currency(30.0));
        f("CON_CODIGO").setAsInteger(3);
    }));
    const QString id = QStringLiteral("VCU") + f("VCU_CODIGO").AsString();
    // The category was not filled in, so the entry takes DESPESA. A cost goes to the debit column,
    // while the loan above went to the credit column.
    EXPECT_EQ(caixaDe(id),
              QStringList{QStringLiteral("DESPESA S/ VENDA Nº 1 - FRETE|DESPESA|0.00|30.00|3|2026-03-02")});
    ASSERT_TRUE(salvar(dm->VCU, [&] {
        f("VCU_VALOR").setAsCurrency(rtl::Currency(45.0));
        f("VCU_CATEGORIA").setAsString(QStringLiteral("FRETES"));
    }));
    EXPECT_EQ(caixaDe(id),
              QStringList{QStringLiteral("DESPESA S/ VENDA Nº 1 - FRETE|FRETES|0.00|45.00|3|2026-03-02")});
    // Only a note changes here, so the count stays at two plans: one from the insert and one from
    // the new value and category.
    ASSERT_TRUE(salvar(dm->VCU, [&] { f("VCU_OBS").setAsString(QStringLiteral("NOTA")); }));
    EXPECT_EQ(planos.size(), 2);
}

TEST_F(RegrasTabelas, AMarginModeChangeRecomputesOnce)
{
    // Counts the recalculations by their lines in the trace. The space after the name keeps a
    // longer function name with the same beginning from being counted.
    const auto recalculos = [] {
        int n = 0;
        for (const QString &l : vxtrace::lines())
            n += l.contains(QStringLiteral("FUNÇÃO: TDM.RecalcularMargemLucro ")) ? 1 : 0;
        return n;
    };
    vxtrace::start();
    // The trace is global; the guard stops it even when an ASSERT leaves the test early.
    auto parar = qScopeGuard([] { vxtrace::stop(); });
    dm->CFG.Open();
    ASSERT_TRUE(salvar(dm->CFG, [&] {
        dm->CFG.FieldByName(QStringLiteral("CFG_NFE_NATUREZA")).setAsString(QStringLiteral("VENDA X"));
    }));
    EXPECT_EQ(recalculos(), 0);
    // The mode is read and then flipped, 0 to 1 or 1 to 0, so the save is a real change whichever
    // one the database starts with.
    const int modo = dm->CFG.FieldByName(QStringLiteral("CFG_CALCULOLUCRO")).AsInteger();
    ASSERT_TRUE(salvar(
        dm->CFG, [&] { dm->CFG.FieldByName(QStringLiteral("CFG_CALCULOLUCRO")).setAsInteger(1 - modo); }));
    EXPECT_EQ(recalculos(), 1);
    // Emptied so that the last count covers only the save without changes. The mode changed just
    // before must not count as changed again.
    vxtrace::clear();
    ASSERT_TRUE(salvar(dm->CFG, [] {}));
    EXPECT_EQ(recalculos(), 0);
}

TEST_F(RegrasTabelas, ABoletoAccountStartsWithTheCompanysDataAndTheDefaults)
{
    exec(QStringLiteral("UPDATE REGISTRO SET REG_CPF = '11222333000181', REG_RAZAO = 'LOJA TESTE LTDA', "
                        "REG_ENDERECO = 'RUA A', REG_NUMERO = '10', REG_CEP = '13000000', REG_TELEFONES = "
                        "'(19) 3333-4444 / (19) 99999-8888 / (19)'"));
    // The company's row was changed by SQL, so REG is closed to have it read again when the
    // defaults need it.
    dm->REG.Close();
    dm->CFB.Open();
    dm->CFB.Append();
    const auto f = [this](const char *nome) -> vxdb::Field & {
        return dm->CFB.FieldByName(QLatin1String(nome));
    };
    EXPECT_EQ(f("CFB_CEDENTE_CPFCNPJ").AsString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(f("CFB_CEDENTE_NOME").AsString(), QStringLiteral("LOJA TESTE LTDA"));
    EXPECT_EQ(f("CFB_CEDENTE_ENDCIDADE").AsString(), QStringLiteral("CAMPINAS"));
    // The telephones set above are 39 characters long, so the default must be cut to 30 to fit.
    EXPECT_EQ(f("CFB_CEDENTE_TELEFONE").AsString().size(), 30) << "cut to the account's column";
    EXPECT_EQ(f("CFG_CONTA_BANCOEMITE").AsInteger(), 2);
    EXPECT_EQ(f("CFB_TITULO_ACEITE").AsString(), QStringLiteral("1"));
    EXPECT_EQ(f("CFB_CONTA_TIPOCARTEIRA").AsString(), QStringLiteral("0"));
    EXPECT_EQ(f("CFB_COMPONENTEARQ").AsString(), QStringLiteral("RADU"));
    EXPECT_EQ(f("CFB_OPT_LAYOUT").AsString(), QStringLiteral("CNAB240"));
    EXPECT_EQ(f("CFB_TITULO_DATABAIXA").AsInteger(), 0);
    EXPECT_FALSE(f("CFB_TITULO_VALORMULTA").IsNull());
    ASSERT_TRUE(salvar(dm->CFB, [] {}));
    const QString codigo = f("CFB_CODIGO").AsString();
    // Empties the column behind the dataset's back to show that editing an old account fills the
    // default too, not only inserting a new one. The reopening below is what makes the dataset
    // read the empty value.
    exec(QStringLiteral("UPDATE CONFIGBOLETO SET CFG_CONTA_BANCOEMITE = NULL WHERE CFB_CODIGO = ") + codigo);
    dm->CFB.Close();
    dm->CFB.Open();
    ASSERT_TRUE(dm->CFB.Locate(QStringLiteral("CFB_CODIGO"), codigo.toInt()));
    dm->CFB.Edit();
    EXPECT_EQ(f("CFG_CONTA_BANCOEMITE").AsInteger(), 2);
    dm->CFB.Cancel();
}

TEST_F(RegrasTabelas, TheStockLogIsStampedWithTheServersClockAndTheUser)
{
    // The workstation's clock is put in 2020, so a stamp taken from it would show that year and
    // fail the last check.
    const rtl::TestClock relogio(QDateTime(QDate(2020, 6, 1), QTime(9, 0)));
    const QString antes = CurrentUserName;
    CurrentUserName = QStringLiteral("ANA");
    // CurrentUserName is global, so it is put back however the test ends, or later tests would run
    // as ANA.
    auto volta = qScopeGuard([&] { CurrentUserName = antes; });
    dm->EST.Open();
    ASSERT_TRUE(dm->EST.Locate(QStringLiteral("EST_CODIGO"), 1));
    ASSERT_TRUE(salvar(dm->EST, [this] {
        dm->EST.FieldByName(QStringLiteral("EST_MOTIVO")).setAsString(QStringLiteral("RECONTAGEM"));
    }));
    const QString usuario = value(QStringLiteral("SELECT EST_USUARIO FROM ESTOQUE WHERE EST_CODIGO = 1"));
    // Only the shape can be checked, since the server's time is the real one: for example
    // "05/03/2026 - 14:20 - ANA".
    QRegularExpression forma(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d - ANA$"));
    EXPECT_TRUE(forma.match(usuario).hasMatch()) << usuario.toStdString();
    EXPECT_FALSE(usuario.contains(QStringLiteral("2020"))) << "the server's date, not the workstation's";
}

TEST_F(RegrasTabelas, CalculatedTotalsOfTheAgendaReservationsLossesAndVouchers)
{
    dm->VAL.Open();
    ASSERT_TRUE(dm->VAL.Locate(QStringLiteral("VAL_CODIGO"), 1));
    EXPECT_EQ(dm->VAL.FieldByName(QStringLiteral("CTOTAL")).AsCurrency(), rtl::Currency(40.0));
    // Each call appends a row, reads the text calculated from the code and cancels, so nothing is
    // saved and the next call starts afresh.
    const auto quem = [this](int valor) {
        dm->AGP.Open();
        dm->AGP.Append();
        dm->AGP.FieldByName(QStringLiteral("AGP_QUEMAGENDOU")).setAsInteger(valor);
        const QString texto = dm->AGP.FieldByName(QStringLiteral("CQUEMAGENDOU")).AsString();
        dm->AGP.Cancel();
        return texto;
    };
    EXPECT_EQ(quem(1), QStringLiteral("CERIMONIALISTA"));
    EXPECT_EQ(quem(3), QStringLiteral("OUTRO"));
    // A code outside the known ones gives an empty text, not an error.
    EXPECT_EQ(quem(4), QString());
}

TEST_F(RegrasTabelas, ADrawerLogRowCannotBeDeleted)
{
    exec(QStringLiteral(
        "INSERT INTO GAVETA (GAV_CODIGO, GAV_DATA, GAV_HORA, PDV_CODIGO, GAV_MOTIVO, GAV_CREDITO, "
        "GAV_DEBITO) VALUES (1, CURRENT_DATE, CURRENT_TIME, 1, 'SANGRIA', 0, 50)"));
    dm->GAV.Open();
    // Makes sure there is a current row, so that the exception below comes from refusing the
    // deletion and not from an empty dataset.
    ASSERT_FALSE(dm->GAV.IsEmpty());
    EXPECT_THROW(VXDBManager()->DeleteRecord(&dm->GAV), rtl::EAbort);
    // Counted in the table itself and not in the dataset, which shows that the row really stayed
    // in the database.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GAVETA")), QStringLiteral("1"));
    EXPECT_TRUE(mensagens.isEmpty()) << "silently";
}

} // namespace
