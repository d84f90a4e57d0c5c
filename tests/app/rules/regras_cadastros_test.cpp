// The save rules of contacts, employees, products and recipes on the store
// database: tax numbers, logins and order pads checked with bound values, the
// address texts, the products' bar code, replenishment and cost cascade, and
// the recipe rows.
#include "appfixture.h"
#include "testutil.h"

#include "entrypoints.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_form_cad.h"
#include "vx_inifile.h"
#include "vx_math.h"
#include "vx_trataerros.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Runs the save rules through the real datasets and gathers every message they show in textos. A
// test opens a record with abrir, edits it and posts it with salvar, or with recusa when it
// expects a refusal and wants its text.
class RegrasCadastros : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_TRUE(pasta.isValid());
        // The program path points into the temporary folder, so what vxinifile derives from it
        // stays out of the real program's folder.
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        respostas = std::make_unique<ui::ModalAnswers>();
        // Nobody is there to close a modal window, so this handler answers for TFrmDialog with
        // result 1 after noting its title and text. A dialog without the label adds an empty text
        // and doesn't crash the test.
        respostas->add(QStringLiteral("TFrmDialog"), [this](QDialog &d) {
            auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
            textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
            return 1;
        });
        // Errors are noted in the same form, "title: message", and in the same list as the
        // dialogs, so a test needn't know by which of the two ways a rule reports.
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            textos << title + QStringLiteral(": ") + message;
        });
    }
    // The handlers capture this fixture, so they are taken away before the store is torn down and
    // can't outlive the object they write to.
    void TearDown() override
    {
        vxtrataerros::setErrorDialog(nullptr);
        respostas.reset();
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }
    // The condition is the tail of an SQL statement with its own WHERE, and may go on with an
    // ORDER BY.
    void abrir(const QString &caso, const QString &condicao)
    {
        dm->DataCase.OpenDataSetSQL(caso, condicao, 0);
    }
    // Posts through the manager as the record window does; false when a rule refused.
    bool salvar(vxdb::DataSet &ds)
    {
        // Only EAbort counts as a refusal by a rule. An exception of another type, such as a
        // database error, goes on to the test and fails it there.
        try {
            VXDBManager()->PostDataSet(&ds);
            return true;
        } catch (const rtl::EAbort &) {
            return false;
        }
    }
    // The refusal's message, the dataset left in edit and cancelled.
    QString recusa(vxdb::DataSet &ds)
    {
        // Earlier messages are dropped first, so the result holds this refusal alone; if the rule
        // reported twice, the two texts would be joined by a bar. Since the dataset is cancelled
        // here, a test that goes on has to call Edit or Append again.
        textos.clear();
        EXPECT_FALSE(salvar(ds));
        EXPECT_TRUE(ds.State() == vxdb::DataSetState::Edit || ds.State() == vxdb::DataSetState::Insert);
        ds.Cancel();
        return textos.join(QLatin1Char('|'));
    }
    void editarContato(int codigo)
    {
        abrir(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = %1").arg(codigo));
        dm->CON.Edit();
    }
    void configura(const QString &sets)
    {
        // CFG is closed so that the next rule to need a setting doesn't take it from a row loaded
        // before the update.
        dm->CFG.Close();
        exec(QStringLiteral("UPDATE CONFIGURA SET ") + sets);
    }

    QTemporaryDir pasta;
    std::unique_ptr<ui::ModalAnswers> respostas;
    // Filled by both handlers and emptied only by recusa or by the test itself, so texts from
    // earlier steps pile up until then.
    QStringList textos;
};

TEST_F(RegrasCadastros, ContactTaxNumbersAreStoredAsDigitsAndCheckedWhileTheSettingAsks)
{
    // The setting works the other way round from what its name suggests: 0 has the numbers
    // checked, 1 lets them through.
    configura(QStringLiteral("CFG_BLOQ_CLIENTECPF = 0"));
    editarContato(2);
    dm->CON.FieldByName(QStringLiteral("CON_CPF")).setAsString(QStringLiteral("123.456.789-09"));
    ASSERT_TRUE(salvar(dm->CON));
    EXPECT_EQ(value(QStringLiteral("SELECT CON_CPF FROM CONTATOS WHERE CON_CODIGO = 2")),
              QStringLiteral("12345678909"));

    // The verdicts of the table agree with an independent implementation
    // (the command in the table's header).
    QFile tabela(testutil::fixture(QStringLiteral("app/cpf_cnpj.txt")));
    ASSERT_TRUE(tabela.open(QIODevice::ReadOnly | QIODevice::Text));
    int casos = 0;
    for (const QString &linha : QString::fromUtf8(tabela.readAll()).split(QLatin1Char('\n'))) {
        if (linha.trimmed().isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        // A line holds the number and its verdict, parted by one space; a verdict of 1 means the
        // number is valid.
        const QStringList partes = linha.split(QLatin1Char(' '));
        SCOPED_TRACE(linha.toStdString());
        ++casos;
        // The contact is opened afresh for each line, because the line before either stored a
        // number or had its edit cancelled.
        editarContato(3);
        dm->CON.FieldByName(QStringLiteral("CON_CPF")).setAsString(partes[0]);
        if (partes[1] == QLatin1String("1")) {
            EXPECT_TRUE(salvar(dm->CON));
            // The expected digits come from the module's own LimpaCPF, so this only shows that the
            // cleaned text is what gets stored. The literal comparison for contact 2 above checks
            // the cleaning itself.
            EXPECT_EQ(value(QStringLiteral("SELECT CON_CPF FROM CONTATOS WHERE CON_CODIGO = 3")),
                      dm->LimpaCPF(partes[0]));
        } else {
            EXPECT_EQ(recusa(dm->CON), QStringLiteral("Erro: CPF/CNPJ Inválido !"));
        }
    }
    // The count is exact, so a line added to the table or lost from it has to be matched here.
    EXPECT_EQ(casos, 16);

    // With the check switched off an invalid number is stored, as digits.
    configura(QStringLiteral("CFG_BLOQ_CLIENTECPF = 1"));
    editarContato(3);
    dm->CON.FieldByName(QStringLiteral("CON_CPF")).setAsString(QStringLiteral("438.413.243-49"));
    EXPECT_TRUE(salvar(dm->CON));
    EXPECT_EQ(value(QStringLiteral("SELECT CON_CPF FROM CONTATOS WHERE CON_CODIGO = 3")),
              QStringLiteral("43841324349"));
}

TEST_F(RegrasCadastros, ANumberOrLoginOfAnotherContactIsRefusedWithItsName)
{
    configura(QStringLiteral("CFG_BLOQ_CLIENTECPF = 0"));
    // Written by SQL because the save rule would refuse the duplicate. Contact 2 provides the name
    // for the first refusal, and contact 4 is needed for the case of an unchanged number that
    // someone else also has.
    exec(QStringLiteral("UPDATE CONTATOS SET CON_CPF = '09914209343' WHERE CON_CODIGO IN (2, 4)"));
    exec(QStringLiteral("UPDATE CONTATOS SET CON_LOGIN = 'joao''s' WHERE CON_CODIGO = 4"));

    editarContato(3);
    dm->CON.FieldByName(QStringLiteral("CON_CPF")).setAsString(QStringLiteral("099.142.093-43"));
    EXPECT_EQ(recusa(dm->CON),
              QStringLiteral("CPF Encontrado: Já existe uma pessoa ou empresa cadastrada com "
                             "este CPF! \rNome: MARIA CLIENTE"));
    // One's own unchanged number is not searched, though another contact has it too.
    editarContato(4);
    // The new name is saved here, and the login refusal further down must show it, which proves
    // that the name is read from the stored row.
    dm->CON.FieldByName(QStringLiteral("CON_NOME")).setAsString(QStringLiteral("JOAO DE DENTRO"));
    textos.clear();
    EXPECT_TRUE(salvar(dm->CON));
    EXPECT_TRUE(textos.isEmpty()) << textos.join(QLatin1Char('|')).toStdString();

    // A login with a quote is a value of the search, not part of its text.
    editarContato(3);
    // Contact 4 got this login by SQL, where the doubled quote stands for a single one.
    dm->CON.FieldByName(QStringLiteral("CON_LOGIN")).setAsString(QStringLiteral("joao's"));
    EXPECT_EQ(recusa(dm->CON),
              QStringLiteral("LOGIN Encontrado: Já existe uma pessoa ou empresa cadastrada com o "
                             "login \"joao's\"! \rNome: JOAO DE DENTRO"));
    QString nome;
    // Joined into the text of the statement, this login would become a condition that holds for
    // every row. As a bound value it is compared as a whole, matches no login and leaves the name
    // empty.
    EXPECT_FALSE(dm->CheckLogin(QStringLiteral("x' OR '1'='1"), nome));
    EXPECT_TRUE(nome.isEmpty());
    // The check answers true when the number is found, and returns the name of the contact that
    // has it.
    EXPECT_TRUE(dm->CheckCPF(QStringLiteral("09914209343"), nome));
    EXPECT_EQ(nome, QStringLiteral("MARIA CLIENTE"));
}

TEST_F(RegrasCadastros, TheScreenNeverWritesTheBalanceAndTheFinalConsumerHasNoCredit)
{
    editarContato(2);
    // The balance changes after the record was loaded for editing, so there are three candidates:
    // the loaded value, the 999 set on the dataset and the 123 in the table. Only 123 may be left
    // after the save.
    exec(QStringLiteral("UPDATE CONTATOS SET CON_SALDO = 123 WHERE CON_CODIGO = 2"));
    dm->CON.FieldByName(QStringLiteral("CON_SALDO")).setAsFloat(999);
    ASSERT_TRUE(salvar(dm->CON));
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(CON_SALDO AS INTEGER) FROM CONTATOS WHERE CON_CODIGO = 2")),
              QStringLiteral("123"));

    exec(QStringLiteral("UPDATE CONTATOS SET CON_LIMITE = 50, CON_TIPO = 0 WHERE CON_CODIGO = 1"));
    editarContato(1);
    // No field is touched between Edit and the save, so the stored result comes from the rule
    // alone: the limit goes from 50 to 0, the type from 0 back to 1, the credit type is 1 and the
    // term limit 0.
    ASSERT_TRUE(salvar(dm->CON));
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(CON_LIMITE AS INTEGER) || '/' || CON_CREDITOTIPO || '/' || "
                                   "CON_TIPO || '/' || CAST(CON_LIMITEPRAZO AS INTEGER) FROM CONTATOS WHERE "
                                   "CON_CODIGO = 1")),
              QStringLiteral("0/1/1/0"));
}

TEST_F(RegrasCadastros, TheRefusedFieldTakesTheFocusInTheRecordWindow)
{
    configura(QStringLiteral("CFG_BLOQ_CLIENTECPF = 0"));
    // (the record window asks for the contact's kind first)
    exec(QStringLiteral("UPDATE CONTATOS SET CON_TIPO = 0 WHERE CON_CODIGO = 2"));
    abrir(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 2"));
    QString foco;
    // This handler runs while the record window is open and plays the clerk: it sets a bad number,
    // presses save and notes where the focus went. The number is set on the dataset and not typed,
    // so the focus can't be on that control already.
    respostas->add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        auto &cad = static_cast<TFrmCad &>(d);
        dm->CON.FieldByName(QStringLiteral("CON_CPF")).setAsString(QStringLiteral("11122233345"));
        cad.BtnSalvar->Click();
        // QWidget::focusWidget names the child that was last given the focus, even when the window
        // isn't the active one, as happens in a test run.
        if (QWidget *w = cad.focusWidget())
            foco = w->objectName();
        return ui::mrCancel;
    });
    // The contact is put in edit before the window opens, so the handler can set the field at
    // once.
    dm->CON.Edit();
    liberarModulos(); // the clerk may open the contacts' record window
    QVariant chave;
    dm->DataCase.ExecuteCad(QStringLiteral("CON"), chave);
    // The whole list is compared, so a second message for the same refusal would fail too.
    EXPECT_EQ(textos, QStringList{QStringLiteral("Erro: CPF/CNPJ Inválido !")})
        << textos.join('|').toStdString();
    EXPECT_EQ(foco, QStringLiteral("Cad_CON_CPF"));
    // COALESCE turns a null into an empty text, which compares equal to a null QString: the
    // refused number left no trace.
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(CON_CPF, '') FROM CONTATOS WHERE CON_CODIGO = 2")),
              QString());
}

TEST_F(RegrasCadastros, AddressTextsAndTheSixLineLabel)
{
    // This contact covers the gaps inside the street part: a null number, which is written as
    // "s/n", and a complement of one space, which counts as missing.
    exec(QStringLiteral(
        "UPDATE CONTATOS SET CON_ENDERECO = 'RUA A', CON_ENDNUMERO = NULL, CON_COMPLEMENTO = ' ', "
        "CON_BAIRRO = 'CENTRO', CON_CIDADE = 'CAMPINAS', CON_UF = 'SP', CON_CEP = '13010-000' "
        "WHERE CON_CODIGO = 4"));
    // This one covers the gaps after the street: no district, city or postal code, only the state.
    exec(QStringLiteral(
        "UPDATE CONTATOS SET CON_ENDERECO = 'AV B', CON_ENDNUMERO = '12', CON_COMPLEMENTO = 'AP 3', "
        "CON_BAIRRO = NULL, CON_CIDADE = NULL, CON_UF = 'MG', CON_CEP = NULL WHERE CON_CODIGO = 3"));
    abrir(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO IN (3, 4) ORDER BY CON_CODIGO"));
    // Reads from the row the dataset stands on, so the results change with First and Next.
    auto campo = [&](const char *nome) { return dm->CON.FieldByName(QLatin1String(nome)).AsString(); };
    dm->CON.First();
    // With neither district nor city, the dash before the city is dropped and the state follows
    // the slash directly.
    EXPECT_EQ(campo("CENDERECO"), QStringLiteral("AV B, 12, AP 3/MG"));
    EXPECT_EQ(campo("CENDNUMERO"), QStringLiteral("AV B, 12"));
    EXPECT_EQ(campo("CENDNOTA"), QStringLiteral("AV B, 12, AP 3"));
    // Lines are parted by carriage returns. Without district, city and postal code the label
    // shrinks to three: the name, an empty line and the address.
    EXPECT_EQ(campo("CENDETIQ"), QStringLiteral("FORNECEDOR LTDA\r\rAV B, 12, AP 3/MG"));
    dm->CON.Next();
    // The one-line address writes "CEP:" with no space after it, while the label below has one;
    // both spellings are fixed by these comparisons.
    EXPECT_EQ(campo("CENDERECO"), QStringLiteral("RUA A, s/n, CENTRO - CAMPINAS/SP - CEP:13010-000"));
    EXPECT_EQ(campo("CENDNUMERO"), QStringLiteral("RUA A, s/n"));
    EXPECT_EQ(campo("CENDNOTA"), QStringLiteral("RUA A, s/n"));
    EXPECT_EQ(campo("CENDETIQ").split(QLatin1Char('\r')),
              (QStringList{QStringLiteral("JOAO DE FORA"), QString(), QStringLiteral("RUA A, s/n"),
                           QStringLiteral("CENTRO"), QStringLiteral("CAMPINAS/SP"),
                           QStringLiteral("CEP: 13010-000")}));
}

TEST_F(RegrasCadastros, EmployeesOrderPadAndTaxNumber)
{
    exec(QStringLiteral("UPDATE FUNCIONARIOS SET FUN_COMANDA = 7 WHERE FUN_CODIGO = 1"));
    abrir(QStringLiteral("FUN"), QStringLiteral("WHERE FUN_CODIGO = 1"));
    // Its own number, unchanged, is no duplicate.
    dm->FUN.Edit();
    EXPECT_TRUE(salvar(dm->FUN));
    dm->FUN.Append();
    EXPECT_EQ(dm->FUN.FieldByName(QStringLiteral("FUN_ATIVO")).AsInteger(), 0);
    dm->FUN.FieldByName(QStringLiteral("FUN_NOME")).setAsString(QStringLiteral("NOVO"));
    dm->FUN.FieldByName(QStringLiteral("FUN_COMANDA")).setAsInteger(7);
    // The refused row is cancelled inside recusa, so each case after this one appends a new row
    // and fills in all its fields again.
    EXPECT_EQ(recusa(dm->FUN),
              QStringLiteral("Comanda Duplicada: Já existe um funcionário cadastrado com este "
                             "número de comanda! \rNome: CAIXA"));
    dm->FUN.Append();
    dm->FUN.FieldByName(QStringLiteral("FUN_NOME")).setAsString(QStringLiteral("NOVO"));
    // Order pad 8 is free, so the tax number is the only thing left that can be refused.
    dm->FUN.FieldByName(QStringLiteral("FUN_COMANDA")).setAsInteger(8);
    dm->FUN.FieldByName(QStringLiteral("FUN_CPF")).setAsString(QStringLiteral("438.413.243-49"));
    EXPECT_EQ(recusa(dm->FUN), QStringLiteral("Erro: CPF/CNPJ Inválido !"));
    dm->FUN.Append();
    dm->FUN.FieldByName(QStringLiteral("FUN_NOME")).setAsString(QStringLiteral("NOVO"));
    dm->FUN.FieldByName(QStringLiteral("FUN_COMANDA")).setAsInteger(8);
    dm->FUN.FieldByName(QStringLiteral("FUN_CPF")).setAsString(QStringLiteral("449.243.775-46"));
    ASSERT_TRUE(salvar(dm->FUN));
    EXPECT_EQ(value(QStringLiteral("SELECT FUN_CPF FROM FUNCIONARIOS WHERE FUN_NOME = 'NOVO'")),
              QStringLiteral("44924377546"));
    // Working hours belong to the current employee.
    const int novo = dm->FUN.FieldByName(QStringLiteral("FUN_CODIGO")).AsInteger();
    dm->FUH.Open();
    // The new row takes its employee from the current row of FUN without being told. It is
    // cancelled below, so no working hours are stored.
    dm->FUH.Append();
    EXPECT_EQ(dm->FUH.FieldByName(QStringLiteral("FUN_CODIGO")).AsInteger(), novo);
    dm->FUH.Cancel();
}

TEST_F(RegrasCadastros, ABlankBarCodeBecomesTheProductsCodeAndAClashIsReported)
{
    abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 10"));
    // GEN_ID with a step of 0 reads the generator without moving it, and RDB$DATABASE has exactly
    // one row. With the generator at 20, the next product gets code 21 and must get bar code "21".
    const QString gerador = value(QStringLiteral("SELECT GEN_ID(GEN_PRODUTOS_ID, 0) FROM RDB$DATABASE"));
    dm->PRO.Append();
    dm->PRO.FieldByName(QStringLiteral("PRO_NOME")).setAsString(QStringLiteral("TECLADO"));
    ASSERT_TRUE(salvar(dm->PRO));
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_CODBARRAS FROM PRODUTOS WHERE PRO_NOME = 'TECLADO'")),
              QString::number(gerador.toInt() + 1));

    // Stored products saved with their bar codes blank take their own codes: two of them never
    // take the same one, nor the one the next new product will take.
    for (const int codigo : {10, 14}) {
        SCOPED_TRACE(codigo);
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CODBARRAS = NULL WHERE PRO_CODIGO = %1").arg(codigo));
        abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = %1").arg(codigo));
        dm->PRO.Edit();
        // No field is changed after Edit, yet the save has to write the bar code. It must be the
        // product's own code, not a new number from the generator.
        ASSERT_TRUE(salvar(dm->PRO));
        EXPECT_EQ(
            value(QStringLiteral("SELECT PRO_CODBARRAS FROM PRODUTOS WHERE PRO_CODIGO = %1").arg(codigo)),
            QString::number(codigo));
    }

    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CODBARRAS = '7890001' WHERE PRO_CODIGO = 10"));
    abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 14"));
    dm->PRO.Edit();
    dm->PRO.FieldByName(QStringLiteral("PRO_CODBARRAS")).setAsString(QStringLiteral("7890001"));
    EXPECT_EQ(recusa(dm->PRO),
              QStringLiteral("Erro: Já existe um produto cadastrado com este código de barras !"));
    // During an import the database's own error goes on.
    dm->ImportandoArquivo = true;
    // The refusal above cancelled the edit, so the same clash is set up once more, now with the
    // import flag on.
    dm->PRO.Edit();
    dm->PRO.FieldByName(QStringLiteral("PRO_CODBARRAS")).setAsString(QStringLiteral("7890001"));
    // Posted straight through the manager, because here the type of the exception matters: it must
    // be the database error and not the abort of a rule.
    EXPECT_THROW(VXDBManager()->PostDataSet(&dm->PRO), vxdb::EDatabaseError);
    dm->PRO.Cancel();
    dm->ImportandoArquivo = false;
}

TEST_F(RegrasCadastros, ReplenishmentAndStockKeptByTheDatabase)
{
    const struct
    {
        // Replenishment fills up to the maximum once the stock is at or below the minimum: 3 of 3
        // needs 10 - 3 = 7, while 4 needs none. A negative stock counts as 0, so -2 needs 10 and
        // not 12. With 12 in stock and a maximum of 10 the result is 0, not -2, although 12 is
        // below the minimum of 15.
        double estoque, minimo, maximo, reposicao;
    } casos[] = {{3, 3, 10, 7}, {4, 3, 10, 0}, {-2, 0, 10, 10}, {12, 15, 10, 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.estoque);
        exec(QStringLiteral(
                 "UPDATE PRODUTOS SET PRO_ESTOQUE = %1, PRO_ESTOQUEMIN = %2, PRO_ESTOQUEMAX = %3 WHERE "
                 "PRO_CODIGO = 10")
                 .arg(c.estoque)
                 .arg(c.minimo)
                 .arg(c.maximo));
        abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 10"));
        EXPECT_DOUBLE_EQ(dm->PRO.FieldByName(QStringLiteral("CESTREP")).AsFloat(), c.reposicao);
        // Product 10 costs 20 and sells at 40, so 7 missing units cost 140. The two stock totals
        // below use the stock as it is, so -2 gives -40 and -80.
        EXPECT_DOUBLE_EQ(dm->PRO.FieldByName(QStringLiteral("CCUSTOREP")).AsFloat(), c.reposicao * 20);
        EXPECT_DOUBLE_EQ(dm->PRO.FieldByName(QStringLiteral("CTOTCUSTO")).AsFloat(), c.estoque * 20);
        EXPECT_DOUBLE_EQ(dm->PRO.FieldByName(QStringLiteral("CTOTVALOR1")).AsFloat(), c.estoque * 40);
    }
    // The stock moved by another workstation while the product was edited stays.
    dm->PRO.Edit();
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 30 WHERE PRO_CODIGO = 10"));
    dm->PRO.FieldByName(QStringLiteral("PRO_ESTOQUE")).setAsFloat(1);
    ASSERT_TRUE(salvar(dm->PRO));
    EXPECT_EQ(
        value(QStringLiteral("SELECT CAST(PRO_ESTOQUE AS INTEGER) FROM PRODUTOS WHERE PRO_CODIGO = 10")),
        QStringLiteral("30"));
}

TEST_F(RegrasCadastros, TheCostCascadeRunsOnceAfterACostChange)
{
    // The cascade's procedure is replaced by one that only notes the product it was called for.
    // The test thus counts the calls and doesn't depend on what the cascade does to costs.
    exec(QStringLiteral("CREATE TABLE CASCATAS (PRODUTO INTEGER)"));
    exec(QStringLiteral(
        "ALTER PROCEDURE SP_CUSTOCASCADE (PRODUTO INTEGER, NIVEL INTEGER) AS BEGIN INSERT INTO "
        "CASCATAS VALUES (:PRODUTO); END"));
    // Gives the number of calls and the highest product code, as in "1/13". COALESCE is needed
    // because MAX over an empty table is null and would make the whole text null.
    const QString contagem =
        QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(MAX(PRODUTO), 0) FROM CASCATAS");
    abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 13"));
    dm->PRO.Edit();
    // A save that changes only the name must not start the cascade.
    dm->PRO.FieldByName(QStringLiteral("PRO_NOME")).setAsString(QStringLiteral("FIO AZUL"));
    ASSERT_TRUE(salvar(dm->PRO));
    EXPECT_EQ(value(contagem), QStringLiteral("0/0"));
    dm->PRO.Edit();
    dm->PRO.FieldByName(QStringLiteral("PRO_CUSTO")).setAsFloat(2);
    ASSERT_TRUE(salvar(dm->PRO));
    EXPECT_EQ(value(contagem), QStringLiteral("1/13"));
    // A second save with nothing changed shows that the cost change isn't remembered from the save
    // before.
    dm->PRO.Edit();
    ASSERT_TRUE(salvar(dm->PRO));
    EXPECT_EQ(value(contagem), QStringLiteral("1/13"));
    // An import passes no cost on.
    dm->ImportandoArquivo = true;
    dm->PRO.Edit();
    dm->PRO.FieldByName(QStringLiteral("PRO_CUSTO")).setAsFloat(3);
    ASSERT_TRUE(salvar(dm->PRO));
    dm->ImportandoArquivo = false;
    EXPECT_EQ(value(contagem), QStringLiteral("1/13"));
}

TEST_F(RegrasCadastros, RecipeRows)
{
    // Two raw materials with special units: 15 is counted in "custo" and has no real quantity, 16
    // is counted in grams.
    exec(QStringLiteral(
        "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, PRO_ATIVO, PRO_ESTOQUE, "
        "PRO_CUSTO, PRO_VALOR1, NFA_CODIGO) VALUES (15, 'MAO DE OBRA', 2, 'custo', 0, 0, 4, 0, 1)"));
    exec(QStringLiteral(
        "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, PRO_ATIVO, PRO_ESTOQUE, "
        "PRO_CUSTO, PRO_VALOR1, NFA_CODIGO) VALUES (16, 'SOLDA', 2, 'G', 0, 0, 0.01, 0, 1)"));
    // Product 12 is opened first because a new recipe row takes its product code from there, as
    // novaLinha checks.
    abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 12"));
    abrir(QStringLiteral("MAT"), QStringLiteral("WHERE MATERIAPRIMA.PRO_CODIGO = 12"));
    // With no recipe printed the yield is 0.
    EXPECT_DOUBLE_EQ(dm->MAT.FieldByName(QStringLiteral("CUSTOTOTAL")).AsFloat(), 0);
    EXPECT_DOUBLE_EQ(dm->MAT.FieldByName(QStringLiteral("CQTDE")).AsFloat(), 0);
    // The unit cost is the row's quantity times the cost of its material, 3 x 1.5 = 4.5, and
    // doesn't depend on the yield. The total and the quantity above are multiplied by it and are
    // therefore 0.
    EXPECT_DOUBLE_EQ(dm->MAT.FieldByName(QStringLiteral("CUSTOUNIT")).AsFloat(), 4.5);

    // Leaves the row in insert state and unposted; the caller decides between salvar and recusa.
    auto novaLinha = [&](int materia, double qtde) {
        dm->MAT.Append();
        EXPECT_EQ(dm->MAT.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 12);
        dm->MAT.FieldByName(QStringLiteral("MAT_PRODUTO")).setAsInteger(materia);
        dm->MAT.FieldByName(QStringLiteral("MAT_QTDE")).setAsFloat(qtde);
    };
    const QString duasVezes =
        QStringLiteral("Aviso: Não é possível adicionar duas vezes o mesmo produto na receita!");
    // Material 13 is already in the recipe, in the row with quantity 3.
    novaLinha(13, 1);
    EXPECT_EQ(recusa(dm->MAT), duasVezes);
    novaLinha(15, 1);
    ASSERT_TRUE(salvar(dm->MAT));
    // For the unit "custo" the text is the word CUSTO and not a quantity in words.
    EXPECT_EQ(value(QStringLiteral("SELECT MAT_QTDEEXT FROM MATERIAPRIMA WHERE MAT_PRODUTO = 15")),
              QStringLiteral("CUSTO"));
    novaLinha(16, 250);
    ASSERT_TRUE(salvar(dm->MAT));
    // The expected text comes from ConverteQtde itself, so this checks what the rule passes to it,
    // "250 G", and not the wording.
    EXPECT_EQ(value(QStringLiteral("SELECT MAT_QTDEEXT FROM MATERIAPRIMA WHERE MAT_PRODUTO = 16")),
              ConverteQtde(QStringLiteral("250 G"), QString(), false, 1));
    // The product's cost follows its recipe after each row: (3 x 1.5 + 1 x 4 + 250 x 0.01) / yield 2.
    EXPECT_EQ(
        value(QStringLiteral("SELECT CAST(PRO_CUSTO * 100 AS INTEGER) FROM PRODUTOS WHERE PRO_CODIGO = 12")),
        QStringLiteral("550"));
    // A row changed to a raw material already in the recipe is refused; its own unchanged one is not.
    ASSERT_TRUE(dm->MAT.Locate(QStringLiteral("MAT_PRODUTO"), 16));
    dm->MAT.Edit();
    dm->MAT.FieldByName(QStringLiteral("MAT_QTDE")).setAsFloat(300);
    ASSERT_TRUE(salvar(dm->MAT));
    dm->MAT.Edit();
    // Only the material is changed, to one that another row holds, so it must be refused although
    // this row was saved without trouble just before.
    dm->MAT.FieldByName(QStringLiteral("MAT_PRODUTO")).setAsInteger(13);
    EXPECT_EQ(recusa(dm->MAT), duasVezes);

    // The yield is set before the dataset is opened again, so that its calculated fields are
    // worked out with it: 2 x 4.5 = 9 for the cost and 2 x 3 = 6 for the quantity.
    dm->RendimentoReceita = 2;
    abrir(QStringLiteral("MAT"), QStringLiteral("WHERE MATERIAPRIMA.PRO_CODIGO = 12 AND MAT_PRODUTO = 13"));
    EXPECT_DOUBLE_EQ(dm->MAT.FieldByName(QStringLiteral("CUSTOTOTAL")).AsFloat(), 9);
    EXPECT_DOUBLE_EQ(dm->MAT.FieldByName(QStringLiteral("CQTDE")).AsFloat(), 6);
}

TEST_F(RegrasCadastros, PopupMenusFollowTheEdition)
{
    QMenu *pro = dm->PopupMenu(QStringLiteral("PopPro"));
    // The menu's change handler is run by name with the menu as its sender, so no menu has to be
    // shown on a screen.
    entrypoints::RunCommand(QStringLiteral("PopProChange"), QString(), pro);
    for (const char *item : {"itReceitaClick", "itComposClick", "itBalancaClick"})
        EXPECT_FALSE(pro->findChild<QAction *>(QLatin1String(item))->isVisible()) << item;
    const QList<QAction *> itens = pro->actions();
    // The entry after itComposClick has to be hidden too, and it is reached by its position; the
    // assertion on the search keeps the end iterator from being dereferenced.
    const auto compos = std::find_if(itens.begin(), itens.end(), [](QAction *a) {
        return a->objectName() == QLatin1String("itComposClick");
    });
    ASSERT_NE(compos, itens.end());
    EXPECT_FALSE((*(compos + 1))->isVisible());
    // An entry that must stay visible shows that the handler hides selected entries and not the
    // whole menu.
    EXPECT_TRUE(pro->findChild<QAction *>(QStringLiteral("Reajuste1Click"))->isVisible());

    QMenu *fun = dm->PopupMenu(QStringLiteral("PopFun"));
    entrypoints::RunCommand(QStringLiteral("PopFunChange"), QString(), fun);
    // In the employees' menu the entry is disabled, not hidden as in the products' menu.
    EXPECT_FALSE(fun->findChild<QAction *>(QStringLiteral("itHorarioClick"))->isEnabled());
}

} // namespace
