// The vxa data files on the store fixture: the files written for fixed rows
// of each kind, values that could not be read back, the loads (update by the
// exact key, blank values, values of another locale, a record without its
// key, a file without its root, a refused record) and the grids' commands
// (the current search, products by bar code with margins and combo lists,
// cash-book entries added again, a round trip to a fresh database).
#include "appfixture.h"
#include "cashbook_install.h"
#include "esperados.h"
#include "testutil.h"
#include "troca_suporte.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dialog_form.h"
#include "vx_digitalfile.h"
#include "vx_digitalfile_comandos.h"

#include "entrypoints.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace trocatest;

// Fixture for the vxa files. Files are built with arquivoVXA, loaded either by a Load function or
// by the menu command through rodar, and checked in the database. For exports, abrir chooses the
// rows first.
class ArquivoVXA : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        attachQueryModule();
        // Registers the menu commands that rodar and the tests run by name.
        InstallDigitalFileCommands();
    }

    QString arquivo(const QString &nome, const QString &conteudo)
    {
        return gravarArquivo(QDir(dir->path()), nome, conteudo);
    }

    // A file of the kind's root with the records given as their field lines.
    QString arquivoVXA(const QString &nome, const QString &raiz, const QStringList &registros)
    {
        // Each entry of registros is one record, its GenField lines already joined; it is wrapped
        // in REGISTRO and the whole in the root tag. The loads refuse a file whose root is not the
        // one of their kind.
        QString corpo;
        for (const QString &r : registros)
            corpo += GenSection(QStringLiteral("REGISTRO"), r);
        return arquivo(nome, GenHeader(raiz, corpo));
    }

    // Serves both to open and to save. A single path is typed without quotes, which
    // escolherArquivos adds just for several files.
    static ui::ModalAnswer arquivoEscolhido(const QString &caminho) { return escolherArquivos({caminho}); }

    // Runs a command on a file; the closing message (under "Concluído").
    QString rodar(const char *comando, const QString &caminho)
    {
        // Stays empty when no "Concluído" window comes up, so comparing it with the expected
        // message also proves that the command got to its end. An export works on the data set
        // left open by abrir, which must be called before.
        QString fim;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), arquivoEscolhido(caminho));
        answers.add(QStringLiteral("Concluído"), lerMensagem(fim));
        entrypoints::RunCommand(QLatin1String(comando), QString(), nullptr);
        return fim;
    }

    // A statement through the module's own connection (texts in Windows-1252), committed.
    void execDM(const QString &sql)
    {
        // The commit is needed because Firebird shows new rows to other transactions only once
        // they are committed.
        vxdb::UnitOfWork unidade(dm->DBTrans);
        vxdb::Query q(&dm->BaseDados, &dm->DBTrans);
        q.setSQL(sql);
        q.ExecSQL();
        unidade.Commit();
    }

    // Fixed rows of every kind, codes from 100.
    void linhasFixas()
    {
        // Contact 100 fills its columns with values that are awkward to write: markup characters
        // in the name, a line break and ">" in the notes, and a 29th of February.
        execDM(
            u("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_ENDERECO, CON_ENDNUMERO, CON_COMPLEMENTO, "
              "CON_BAIRRO, CON_CIDADE, CON_UF, CON_CEP, CON_CPF, CON_RG, CON_FONE1, CON_FONE2, CON_FONE3, "
              "CON_FAX, CON_MAIL, "
              "CON_SITE, CON_CONTATO, CON_OBS, CON_CATEGORIA, CON_NASCIMENTO, CON_CADASTRO, CON_RAZAO, "
              "CON_ATIVO, "
              "CON_TIPO, CON_LIMITE) VALUES (100, 'A & B <C> INFORMÁTICA', 'RUA DAS FLORES', '12', 'SALA 3', "
              "'CENTRO', 'CAMPINAS', 'SP', '13010-000', '11222333000181', '123456', '(19)3232-0000', "
              "'3232-0002', '3232-0003', '(19)3232-0001', 'contato@aeb.com.br', 'www.aeb.com.br', 'ANA', "
              "'linha 1' || ASCII_CHAR(13) || "
              "ASCII_CHAR(10) || 'linha 2 > 1', 'REVENDA', '1980-02-29', '2024-01-15', 'A E B LTDA', 0, 2, "
              "1500)"));
        // A row that is almost all null, to show how empty columns are written.
        execDM(u("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_UF) VALUES (101, 'BRUNO SÓ NOME', NULL)"));
        // FUN_NASCIMENTO is filled on purpose: the round trip checks that it does not appear in
        // the exported file.
        execDM(
            u("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ENDERECO, FUN_ENDNUMERO, FUN_COMPLEMENTO, "
              "FUN_BAIRRO, FUN_CIDADE, FUN_UF, FUN_CEP, FUN_CPF, FUN_RG, FUN_CTPS, FUN_PIS, FUN_TELEFONES, "
              "FUN_OBS, FUN_NASCIMENTO, FUN_CADASTRO, FUN_SALARIO) VALUES (100, 'CARLOS TÉCNICO', 'AV. "
              "BRASIL', "
              "'500', 'FUNDOS', 'JARDIM', 'SUMARÉ', 'SP', '13170-000', '52998224725', '998877', '12345', "
              "'1234567890', '(19)99999-0000', 'noturno', '1990-05-10', '2023-03-01', 2500)"));
        // PRO_TABCUSTOMARMITEX is filled for the same reason, as it must be missing from the file.
        // The prices and quantities have fractions, so decimals are tried as well.
        execDM(u(
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_CODBARRAS, PRO_NOME, PRO_CATEGORIA, PRO_SETOR, "
            "PRO_UNIDADE, "
            "PRO_CUSTOCOMPRA, PRO_CUSTO, PRO_VALOR1, PRO_VALOR2, PRO_VALORPROMO, PRO_DATAPROMO, "
            "PRO_ESTOQUEMIN, PRO_QTDELOTE, PRO_TIPO, PRO_BALUNIDADE, PRO_GARANTIA, PRO_MARKUP, "
            "PRO_TABCUSTOMARMITEX, PRO_NCM, PRO_FABRICANTE, PRO_VALIDADEMENOR, PRO_NVE1, PRO_OBS, PRO_ATIVO, "
            "PRO_ESTOQUE) VALUES (100, '7891234567895', 'TECLADO USB', 'PERIFERICOS', 'LOJA', 'UN', 30.5, "
            "31.25, 59.9, 55, 49.99, '2024-12-24', 2, 1.5, 1, 'K', '12 MESES', 96.32, 7, '84716052', "
            "'TECLAS & CIA', '2025-06-30', 'AA0001', 'sem fio: não', 0, 0)"));
        // The entry points to contact 100, inserted above, so the export has a contact to go with
        // it.
        execDM(
            u("INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, "
              "CAI_HISTORICO, CAI_DOCUMENTO, CAI_PLANO, CAI_CATEGORIA, CAI_FORMA, CAI_CREDITO, CAI_DEBITO, "
              "CAI_TRANSF) VALUES (100, 100, '2024-03-01', '2024-03-31', '2024-03-30', 'VENDA 12', 'NF 34', "
              "'CAIXA', 'VENDAS', 'DINHEIRO', 1234.5, 0, 0)"));
        execDM(u(
            "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_HISTORICO, CAI_DEBITO) VALUES (101, '2024-03-02', "
            "'ALUGUEL', 800)"));
    }

    vxdb::DataSet &abrir(const char *caso, const QString &condicao)
    {
        // Opens the rows of a case ("CON", "CAI", "FUN", "PRO") in the module's own data set and
        // returns a reference to it. The commands export what is open there, so the condition
        // given here decides what the file holds.
        dm->DataCase.OpenDataSetSQL(QLatin1String(caso), condicao, 0);
        return *dm->DataCase.GetFormMetric(QLatin1String(caso))->DataSource;
    }
};

} // namespace

TEST_F(ArquivoVXA, FilesOfEachKindAndOfAnEmptyDataset)
{
    linhasFixas();
    const QString saida = dir->filePath(QStringLiteral("saida.vxa"));
    // Each case joins a condition, the file expected and the function that writes the kind. The
    // last condition matches no code, which gives an empty data set.
    const struct
    {
        const char *caso, *condicao, *esperado;
        std::function<void(vxdb::DataSet &)> salvar;
    } casos[] = {
        {"CON", "WHERE CON_CODIGO >= 100", "exchange/vxa/contatos.vxa",
         [&](vxdb::DataSet &ds) { SaveContatos(ds, RegistroVXAContatos(), saida); }},
        {"CAI", "WHERE CAI_CODIGO >= 100", "exchange/vxa/caixa.vxa",
         [&](vxdb::DataSet &ds) { SaveCaixa(ds, RegistroVXACaixa(), saida); }},
        {"FUN", "WHERE FUN_CODIGO >= 100", "exchange/vxa/funcionarios.vxa",
         [&](vxdb::DataSet &ds) { SaveFuncionarios(ds, RegistroVXAFuncionarios(), saida); }},
        {"PRO", "WHERE PRO_CODIGO >= 100", "exchange/vxa/produtos.vxa",
         [&](vxdb::DataSet &ds) { SaveProdutos(ds, RegistroVXAProdutos(), saida); }},
        {"CON", "WHERE CON_CODIGO < 0", "exchange/vxa/vazio.vxa",
         [&](vxdb::DataSet &ds) { SaveContatos(ds, RegistroVXAContatos(), saida); }},
    };
    for (const auto &c : casos) {
        // The cases all write to the same file, so after the loop it holds the last one. The check
        // of the empty file below depends on that case staying last.
        c.salvar(abrir(c.caso, QLatin1String(c.condicao)));
        // ConferirEsperado gives an empty text when the bytes agree with the stored file.
        EXPECT_EQ(teste::ConferirEsperado(QLatin1String(c.esperado), testutil::readFile(saida)), QString())
            << c.esperado;
    }
    // The empty file, line by line.
    EXPECT_EQ(testutil::readFile(saida), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                                    "  <CONTATOS>\r\n\r\n  </CONTATOS>\r\n\r\n"));
    // Markup characters go as they are, and the bytes are Windows-1252.
    SaveContatos(abrir("CON", u("WHERE CON_CODIGO = 100")), RegistroVXAContatos(), saida);
    // The raw bytes are compared, without decoding: in Windows-1252 "Á" is the single byte C1,
    // where UTF-8 would use two.
    const QByteArray bytes = testutil::readFile(saida);
    EXPECT_TRUE(bytes.contains("    <CON_NOME>A & B <C> INFORM\xC1TICA</CON_NOME>\r\n"));
    EXPECT_TRUE(bytes.contains("<CON_OBSERVACOES>linha 1\r\nlinha 2 > 1</CON_OBSERVACOES>"));
    // Dates go out day first: 1980-02-29 becomes 29/02/1980.
    EXPECT_TRUE(bytes.contains("<CON_DATA_NASCIMENTO>29/02/1980</CON_DATA_NASCIMENTO>"));
    EXPECT_TRUE(bytes.contains("<CON_END_CEP>13010-000</CON_END_CEP>"));
}

TEST_F(ArquivoVXA, AValueHoldingTheFilesOwnMarksIsWrittenAsItIs)
{
    exec(u("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME) VALUES (100, 'BOA')"));
    exec(u("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_OBS) VALUES (101, 'SEGUNDO', 'ok')"));
    const QString saida = dir->filePath(QStringLiteral("saida.vxa"));
    // The values hold, in turn, the closing tag of their own field, of the record and of the root,
    // the opening of another field, and the closing tag of the name.
    const struct
    {
        const char *coluna, *valor, *tag;
    } casos[] = {
        {"CON_OBS", "fim</CON_OBSERVACOES>", "CON_OBSERVACOES"},
        {"CON_OBS", "a</REGISTRO>b", "CON_OBSERVACOES"},
        {"CON_OBS", "x</CONTATOS>", "CON_OBSERVACOES"},
        {"CON_OBS", "<CON_CATEGORIA>VIP", "CON_OBSERVACOES"},
        {"CON_NOME", "SEGUNDO </CON_NOME>", "CON_NOME"},
    };
    for (const auto &c : casos) {
        // Without the removal, a save that wrote nothing could pass on the file of the previous
        // case.
        QFile::remove(saida);
        // The value goes straight into the SQL text, so the cases must not contain an apostrophe.
        exec(QStringLiteral("UPDATE CONTATOS SET %1 = '%2' WHERE CON_CODIGO = 101")
                 .arg(QLatin1String(c.coluna), QLatin1String(c.valor)));
        SaveContatos(abrir("CON", u("WHERE CON_CODIGO >= 100 ORDER BY CON_CODIGO")), RegistroVXAContatos(),
                     saida);
        const QByteArray esperado = QByteArray("<") + c.tag + ">" + c.valor + "</" + c.tag + ">";
        EXPECT_TRUE(testutil::readFile(saida).contains(esperado)) << c.valor;
    }
    // Read back, a value holding "</REGISTRO>" cuts its record short: neither
    // that column nor the ones after it are found.
    exec(u("UPDATE CONTATOS SET CON_NOME = 'SEGUNDO', CON_OBS = 'a</REGISTRO>b', CON_CATEGORIA = 'VIP' "
           "WHERE CON_CODIGO = 101"));
    SaveContatos(abrir("CON", u("WHERE CON_CODIGO = 101")), RegistroVXAContatos(), saida);
    // Both columns are cleared after the save, so whatever they hold after the load can only have
    // come from the file.
    exec(u("UPDATE CONTATOS SET CON_CATEGORIA = NULL, CON_OBS = NULL WHERE CON_CODIGO = 101"));
    // The load does not raise the flag by itself, so the test does it around the call and lowers
    // it before going on.
    dm->ImportandoArquivo = true;
    LoadContatos(abrir("CON", QString()), RegistroVXAContatos(), saida, QStringLiteral("CONTATOS"));
    dm->ImportandoArquivo = false;
    // The record is taken to end inside "a</REGISTRO>b", before the closing tag of the notes. The
    // notes have no end and the category lies beyond the cut, so both stay null and show as "-".
    EXPECT_EQ(value(u("SELECT COALESCE(CON_OBS, '-') FROM CONTATOS WHERE CON_CODIGO = 101")), u("-"));
    EXPECT_EQ(value(u("SELECT COALESCE(CON_CATEGORIA, '-') FROM CONTATOS WHERE CON_CODIGO = 101")), u("-"));

    // An earlier tag's opening reads back as written.
    exec(u("UPDATE CONTATOS SET CON_NOME = 'SEGUNDO', CON_OBS = 'ver <CON_NOME>' WHERE CON_CODIGO = 101"));
    SaveContatos(abrir("CON", u("WHERE CON_CODIGO = 101")), RegistroVXAContatos(), saida);
    EXPECT_TRUE(testutil::readFile(saida).contains("<CON_OBSERVACOES>ver <CON_NOME></CON_OBSERVACOES>"));

    // A column the dataset lacks writes no file.
    QFile::remove(saida);
    // The record maps each field of the file to a column. This copy sends one of them to a column
    // that does not exist.
    TContatoRecord errado = RegistroVXAContatos();
    errado.CON_FONE2 = QStringLiteral("CON_NAO_EXISTE");
    // The file was deleted just before, so its absence afterwards shows that the failed save left
    // nothing behind.
    EXPECT_THROW(SaveContatos(abrir("CON", QString()), errado, saida), std::exception);
    EXPECT_FALSE(QFileInfo::exists(saida));
}

TEST_F(ArquivoVXA, LoadUpdatesByTheExactKeyAndNeverClearsAColumn)
{
    // Known values for the columns the file leaves blank or does not mention, so that keeping them
    // can be told from writing them.
    exec(u("UPDATE CONTATOS SET CON_FONE1 = '1111', CON_CIDADE = 'CAMPINAS' WHERE CON_CODIGO = 2"));
    exec(u("CREATE EXCEPTION E_VXA_PROIBIDO 'nome proibido'"));
    // Makes the database itself refuse one name, on insert and on update, so that record fails in
    // both runs.
    exec(u("CREATE TRIGGER T_VXA_PROIBIDO FOR CONTATOS BEFORE INSERT OR UPDATE AS BEGIN "
           "IF (NEW.CON_NOME = 'PROIBIDO') THEN EXCEPTION E_VXA_PROIBIDO; END"));
    const QString caminho = arquivoVXA(
        QStringLiteral("contatos.vxa"), QStringLiteral("CONTATOS"),
        {// Found as stored: blanks keep the old values, the rest is upper-cased.
         GenField(u("CON_NOME"), u("MARIA CLIENTE")) + GenField(u("CON_END_LOGRADOURO"), u("rua nova")) +
             GenField(u("CON_END_CIDADE"), u("  ")) + GenField(u("CON_END_ESTADO"), QString()) +
             GenField(u("CON_FONE2"), u("2222")) + GenField(u("CON_DATA_NASCIMENTO"), u("31/12/1990")),
         // Stored upper case, written lower case here: not found, added again.
         GenField(u("CON_NOME"), u("João de Fora")) + GenField(u("CON_END_ESTADO"), u("rj")),
         // Another locale's date and number: null.
         GenField(u("CON_NOME"), u("NOVO CLIENTE")) + GenField(u("CON_DATA_NASCIMENTO"), u("12/31/1990")) +
             GenField(u("CON_DATA_CADASTRO"), u("2024-01-31")) + GenField(u("CON_TIPO"), u("1.0")),
         // Refused by the database: skipped and named.
         GenField(u("CON_NOME"), u("PROIBIDO")) + GenField(u("CON_FONE1"), u("9")),
         // No key tag: added.
         GenField(u("CON_FONE1"), u("(11)5555-0000")),
         // A name longer than the column: cut, found the second time.
         GenField(u("CON_NOME"), QString(60, QLatin1Char('Z'))) + GenField(u("CON_CPF_CNPJ"), u("abc"))});
    // Over two runs the table grows by six: the lower-case name and the record without a name are
    // added twice, 2 x 2, while NOVO CLIENTE and the long name are added once and then found, 2.
    const int antes = value(u("SELECT COUNT(*) FROM CONTATOS")).toInt();
    for (int vez = 1; vez <= 2; ++vez) {
        // Raised by hand for the load, as in the test above. The contacts are opened again without
        // a condition in each run.
        dm->ImportandoArquivo = true;
        const TResultadoVXA r =
            LoadContatos(abrir("CON", QString()), RegistroVXAContatos(), caminho, QStringLiteral("CONTATOS"));
        dm->ImportandoArquivo = false;
        // Six records less PROIBIDO. Values that cannot be read do not make a record fail.
        EXPECT_EQ(r.Gravados, 5) << vez;
        EXPECT_EQ(r.Falhas, QStringList{u("PROIBIDO")}) << vez;
    }
    // Each run adds the record without a key and the lower-case name; the
    // others are updated in place.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM CONTATOS")).toInt(), antes + 2 * 2 + 2);
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM CONTATOS WHERE CON_NOME = 'MARIA CLIENTE'")), u("1"));
    // Of contact 2, the street is new and in upper case and the second phone is filled. The city
    // (blanks in the file), the state (an empty tag) and the first phone (no tag) keep what they
    // had, and the date is read day first.
    EXPECT_EQ(
        value(u("SELECT CON_ENDERECO || '|' || CON_CIDADE || '|' || CON_UF || '|' || CON_FONE1 || '|' || "
                "CON_FONE2 || '|' || CON_NASCIMENTO FROM CONTATOS WHERE CON_CODIGO = 2")),
        u("RUA NOVA|CAMPINAS|SP|1111|2222|1990-12-31"));
    // "_" stands for the accented letter, whatever it is stored as. The condition on the code
    // leaves out the JOAO DE FORA that the store already has, so the count of 2 is the rows added
    // by the two runs.
    EXPECT_EQ(
        value(u("SELECT COUNT(*) || '|' || MIN(CON_UF) FROM CONTATOS WHERE CON_NOME LIKE 'JO_O DE FORA' AND "
                "CON_CODIGO > 4")),
        u("2|RJ"));
    // (A column left empty then takes the record's default, as on any import.)
    EXPECT_EQ(value(u("SELECT COUNT(*) || '|' || COALESCE(MAX(CON_NASCIMENTO), 'nulo') || '|' || "
                      "COALESCE(MAX(CON_CADASTRO), 'nulo') FROM CONTATOS WHERE CON_NOME = 'NOVO CLIENTE'")),
              u("1|nulo|") + QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(
        value(u("SELECT COUNT(*) FROM CONTATOS WHERE CON_NOME IS NULL AND CON_FONE1 = '(11)5555-0000'")),
        u("2"));
    // 60 letters are cut to 50. A single row after two runs shows that the key is cut before the
    // search too; otherwise the second run would add another.
    EXPECT_EQ(
        value(u("SELECT COUNT(*) FROM CONTATOS WHERE CON_NOME = '%1'").arg(QString(50, QLatin1Char('Z')))),
        u("1"));
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM CONTATOS WHERE CON_NOME = 'PROIBIDO' OR CON_FONE1 = '9'")),
              u("0"));
}

TEST_F(ArquivoVXA, AFileWithoutItsRootImportsNothing)
{
    // Taken before the files are tried, to show at the end that not even one product came in.
    const int antes = value(u("SELECT COUNT(*) FROM PRODUTOS")).toInt();
    // In turn: the root of another kind, the right root with nothing but blanks in it, a root that
    // is never closed, and an empty file. The four get the same message.
    const struct
    {
        const char *conteudo;
    } casos[] = {
        {"<?xml version=\"1.0\"?>\r\n  <CONTATOS>\r\n  <REGISTRO><PRO_NOME>X</PRO_NOME></REGISTRO>\r\n  "
         "</CONTATOS>"},
        {"  <PRODUTOS>\r\n   \r\n  </PRODUTOS>\r\n"},
        {"  <PRODUTOS>\r\n  <REGISTRO><PRO_NOME>X</PRO_NOME></REGISTRO>\r\n"},
        {""},
    };
    for (const auto &c : casos) {
        const QString caminho = arquivo(QStringLiteral("errado.vxa"), QString::fromUtf8(c.conteudo));
        QString erro;
        // When nothing is thrown, erro stays empty and the comparison below fails, so a load that
        // accepts the file is noticed.
        try {
            LoadProdutos(abrir("PRO", QString()), RegistroVXAProdutos(), caminho, QStringLiteral("PRODUTOS"));
        } catch (const rtl::Exception &e) {
            erro = e.message();
        }
        EXPECT_EQ(erro, u("O arquivo \"%1\" não é um arquivo de produtos válido!").arg(caminho))
            << c.conteudo;
    }
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM PRODUTOS")).toInt(), antes);

    // Through the command the error reaches the caller, the flag is lowered
    // and no closing message is shown.
    const QString caminho = arquivo(QStringLiteral("errado.vxa"), u("<FUNCIONARIOS></FUNCIONARIOS>"));
    // A file of employees is given to the command that imports products. No answer is prepared for
    // "Concluído", as that window must not appear.
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("QFileDialog"), arquivoEscolhido(caminho));
    EXPECT_THROW(
        entrypoints::RunCommand(u("ImportardearquivovxaarquivodigitalVantrexo3Click"), QString(), nullptr),
        rtl::Exception);
    // The command raises the flag itself, so it also has to lower it when the load ends in an
    // error.
    EXPECT_FALSE(dm->ImportandoArquivo);
    EXPECT_FALSE(abriu(answers, QStringLiteral("Concluído")));
}

TEST_F(ArquivoVXA, ARefusedRecordIsSkippedAndNamedAtTheEnd)
{
    // Employees import without the import flag: the record rule refuses an
    // invalid CPF with its message; the others are written.
    const QString caminho =
        arquivoVXA(QStringLiteral("funcionarios.vxa"), QStringLiteral("FUNCIONARIOS"),
                   {GenField(u("FUN_NOME"), u("ANA")) + GenField(u("FUN_CPF"), u("52998224725")),
                    GenField(u("FUN_NOME"), u("BETO")) + GenField(u("FUN_CPF"), u("12345678900")),
                    GenField(u("FUN_CPF"), u("11111111112")),
                    GenField(u("FUN_NOME"), u("CAIXA")) + GenField(u("FUN_RG"), u("77"))});
    // Of the four records, the second and the third carry a CPF that the rule refuses.
    QString fim;
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("QFileDialog"), arquivoEscolhido(caminho));
    // The rule shows its message in a window; confirming it lets the import go on to the next
    // record.
    answers.add(QStringLiteral("Erro"), ui::mrOk);
    answers.add(QStringLiteral("Concluído"), lerMensagem(fim));
    entrypoints::RunCommand(u("ImportardearquivovxaarquivodigitalVantrexo4Click"), QString(), nullptr);
    // A refused record is named by its key, BETO. The other has no name and is given by its
    // position in the file, counted from 1.
    EXPECT_EQ(fim,
              u("Processo concluído, porém com erros!\r2 registro(s) não importado(s): BETO, registro 3"));
    // CAIXA is last in the file but first by code: its existing row is updated with the RG, while
    // ANA gets a new one. The nulls are coalesced so that || does not turn a whole entry into
    // null.
    EXPECT_EQ(
        value(u("SELECT LIST(FUN_NOME || ':' || COALESCE(FUN_CPF, '') || ':' || COALESCE(FUN_RG, ''), ';') "
                "FROM (SELECT * FROM FUNCIONARIOS ORDER BY FUN_CODIGO)")),
        u("CAIXA::77;ANA:52998224725:"));
}

TEST_F(ArquivoVXA, ExportWritesTheRowsOfTheCurrentSearch)
{
    const QString saida = dir->filePath(QStringLiteral("sp.vxa"));
    const char *exportar = "ExportarparaarquivovxaarquivodigitalVantrexo1Click";
    // Without a row: the kind's message, no dialog.
    abrir("CON", u("WHERE CON_CODIGO < 0"));
    {
        // With no row to write, the command stops before asking for a file name, so no file dialog
        // may have come up.
        QString erro;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Erro"), lerMensagem(erro));
        entrypoints::RunCommand(QLatin1String(exportar), QString(), nullptr);
        EXPECT_EQ(erro, u("Nenhum contato para exportar!"));
        EXPECT_FALSE(abriu(answers, QStringLiteral("QFileDialog")));
    }
    // The descending order puts MARIA CLIENTE, code 2, before CONSUMIDOR, code 1. The export has
    // to keep that order and not go back to the order of the codes.
    vxdb::DataSet &con = abrir("CON", u("WHERE CON_UF = 'SP' ORDER BY CON_CODIGO DESC"));
    // Leaves the cursor on the last row, code 1. The export must still write both rows, not just
    // the current one.
    con.Last();
    EXPECT_EQ(rodar(exportar, saida), u("Processo concluído!"));
    // Decoded from Windows-1252 so that it can be compared with the texts of the test.
    const QString texto = rtl::fromCp1252(testutil::readFile(saida));
    EXPECT_EQ(texto.count(QStringLiteral("<REGISTRO>")), 2);
    EXPECT_LT(texto.indexOf(u("MARIA CLIENTE")), texto.indexOf(u("CONSUMIDOR")));
    EXPECT_FALSE(texto.contains(u("JOAO DE FORA")));
    // The row that was current before the export is current again after it.
    EXPECT_EQ(con.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger(), 1);
}

TEST_F(ArquivoVXA, ProductsUpdateByBarCodeRecomputeMarginsAndSeedTheCombos)
{
    // Products are found by bar code, so product 10 needs the code that the file's first record
    // carries.
    exec(u("UPDATE PRODUTOS SET PRO_CODBARRAS = '7890000000010' WHERE PRO_CODIGO = 10"));
    // A margin that does not fit the product's price and cost. Product 14 is not in the file, so a
    // corrected value shows that the import recomputes the others as well.
    exec(u("UPDATE PRODUTOS SET PRO_LUCRO1 = 7 WHERE PRO_CODIGO = 14"));
    // Emptied so that the GAMER found at the end can only have been put there by the import.
    exec(u("DELETE FROM TABCATEGORIAS"));
    const QString caminho = arquivoVXA(
        QStringLiteral("produtos.vxa"), QStringLiteral("PRODUTOS"),
        {GenField(u("PRO_CODBARRAS"), u("7890000000010")) + GenField(u("PRO_NOME"), u("mouse óptico")) +
             GenField(u("PRO_CUSTOMEDIO"), u("25,5")) + GenField(u("PRO_VALOR1"), u("12.50")) +
             GenField(u("PRO_VALOR2"), u("51")) + GenField(u("PRO_OBS"), u("minúsculas")),
         GenField(u("PRO_CODBARRAS"), u("7890000000099")) + GenField(u("PRO_NOME"), u("headset")) +
             GenField(u("PRO_CATEGORIA"), u("gamer")) + GenField(u("PRO_UNIDADE"), u("un")) +
             GenField(u("PRO_CUSTOMEDIO"), u("100")) + GenField(u("PRO_VALOR1"), u("150")) +
             GenField(u("PRO_VALIDPROMO"), u("01/02/2025")) + GenField(u("PRO_TABCUSTOMARMITEX"), u("9"))});
    // The first record has its cost with a comma, "25,5", and its price with a point, "12.50". The
    // first is read as 25.5; the second is not a number in this locale and becomes null. That
    // differs from a blank, which keeps the old value.
    EXPECT_EQ(rodar("ImportardearquivovxaarquivodigitalVantrexo3Click", caminho), u("Processo concluído!"));
    EXPECT_FALSE(dm->ImportandoArquivo);
    EXPECT_EQ(value(u("SELECT PRO_NOME || '|' || PRO_CUSTO || '|' || COALESCE(PRO_VALOR1, 'nulo') || '|' || "
                      "PRO_VALOR2 || '|' || PRO_OBS FROM PRODUTOS WHERE PRO_CODIGO = 10")),
              u("MOUSE ÓPTICO|25.500000|nulo|51.000|minúsculas"));
    // The margin is (150 - 100) / 100, or 50 per cent. "01/02/2025" is the first of February, and
    // the PRO_TABCUSTOMARMITEX in the file is ignored.
    EXPECT_EQ(value(u("SELECT PRO_NOME || '|' || PRO_CATEGORIA || '|' || PRO_DATAPROMO || '|' || "
                      "COALESCE(PRO_TABCUSTOMARMITEX, 'nulo') || '|' || PRO_LUCRO1 FROM PRODUTOS WHERE "
                      "PRO_CODBARRAS = '7890000000099'")),
              u("HEADSET|GAMER|2025-02-01|nulo|50.00000"));
    // Margins of every product follow their prices again.
    EXPECT_EQ(value(u("SELECT PRO_LUCRO1 FROM PRODUTOS WHERE PRO_CODIGO = 14")), u("150.00000"));
    // The category of the new product goes into the list once, in the upper case it was stored in.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM TABCATEGORIAS WHERE TCA_DESCRICAO = 'GAMER'")), u("1"));
}

TEST_F(ArquivoVXA, CashBookEntriesAreAddedAgainOnEachImport)
{
    const QString caminho = arquivoVXA(
        QStringLiteral("caixa.vxa"), QStringLiteral("CAIXA"),
        {GenField(u("CAI_DATA"), u("01/03/2024")) + GenField(u("CAI_CONTA"), u("banco")) +
             GenField(u("CAI_HISTORICO"), u("tarifa")) + GenField(u("CAI_DEBITO"), u("12,34")) +
             GenField(u("CAI_TRANSFERENCIA"), u("0")) + GenField(u("CAI_CONTATO_NOME"), u("MARIA CLIENTE")),
         GenField(u("CAI_DATA"), u("02/03/2024")) + GenField(u("CAI_HISTORICO"), u("juros")) +
             GenField(u("CAI_CREDITO"), u("1,5"))});
    // Cash-book entries have no key to be found by, so the second run does not update the first
    // one's rows but adds them again.
    for (int vez = 1; vez <= 2; ++vez)
        EXPECT_EQ(rodar("ImportardearquivovxaarquivodigitalVantrexo2Click", caminho),
                  u("Processo concluído!"));
    // Two entries in two runs give 4 rows, debits of 2 x 12.34 = 24.68 and credits of 2 x 1.5 =
    // 3.00. COUNT(CON_CODIGO) skips nulls, and its 0 shows that the contact's name in the file
    // does not link the entry to MARIA CLIENTE.
    EXPECT_EQ(value(u("SELECT COUNT(*) || '|' || SUM(CAI_DEBITO) || '|' || SUM(CAI_CREDITO) || '|' || "
                      "COUNT(CON_CODIGO) FROM CAIXA WHERE CAI_HISTORICO IN ('TARIFA', 'JUROS')")),
              u("4|24.68|3.00|0"));
    // The CAI_CONTA field of the file goes to the column CAI_PLANO, in upper case. DISTINCT folds
    // the rows of the two runs into one value.
    EXPECT_EQ(value(u("SELECT LIST(DISTINCT CAI_PLANO) FROM CAIXA WHERE CAI_HISTORICO = 'TARIFA'")),
              u("BANCO"));
}

TEST_F(ArquivoVXA, ExportThenImportOnAFreshDatabaseGivesTheSameRows)
{
    linhasFixas();
    // The carried columns of rows that fill them all (the record rules give
    // an empty column its default on import).
    const struct
    {
        // The condition is used twice, to open the rows for the export and in the plain SELECT of
        // linhas. The column list leaves out the codes, which may differ in another database, and
        // the columns that the file does not carry.
        const char *caso, *condicao, *exportar, *importar, *tabela, *colunas;
    } tipos[] = {
        {"CON", "WHERE CON_CODIGO = 100", "ExportarparaarquivovxaarquivodigitalVantrexo1Click",
         "ImportardearquivovxaarquivodigitalVantrexo1Click", "CONTATOS",
         "CON_NOME, CON_ENDERECO, CON_ENDNUMERO, CON_COMPLEMENTO, CON_BAIRRO, CON_CIDADE, CON_UF, CON_CEP, "
         "CON_CPF, CON_RG, CON_FONE1, CON_FONE2, CON_FONE3, CON_FAX, CON_MAIL, CON_SITE, CON_CONTATO, "
         "CON_OBS, "
         "CON_CATEGORIA, CON_NASCIMENTO, CON_CADASTRO, CON_RAZAO, CON_ATIVO, CON_TIPO"},
        {"FUN", "WHERE FUN_CODIGO = 100", "ExportarparaarquivovxaarquivodigitalVantrexo4Click",
         "ImportardearquivovxaarquivodigitalVantrexo4Click", "FUNCIONARIOS",
         "FUN_NOME, FUN_ENDERECO, FUN_ENDNUMERO, FUN_COMPLEMENTO, FUN_BAIRRO, FUN_CIDADE, FUN_UF, FUN_CEP, "
         "FUN_CPF, FUN_RG, FUN_CTPS, FUN_PIS, FUN_TELEFONES, FUN_OBS, FUN_CADASTRO"},
        {"PRO", "WHERE PRO_CODIGO = 100", "ExportarparaarquivovxaarquivodigitalVantrexo3Click",
         "ImportardearquivovxaarquivodigitalVantrexo3Click", "PRODUTOS",
         "PRO_CODBARRAS, PRO_NOME, PRO_CATEGORIA, PRO_SETOR, PRO_UNIDADE, PRO_CUSTOCOMPRA, PRO_CUSTO, "
         "PRO_VALOR1, PRO_VALOR2, PRO_VALORPROMO, PRO_DATAPROMO, PRO_ESTOQUEMIN, PRO_QTDELOTE, PRO_TIPO, "
         "PRO_BALUNIDADE, PRO_GARANTIA, PRO_MARKUP, PRO_NCM, PRO_FABRICANTE, PRO_VALIDADEMENOR, PRO_NVE1, "
         "PRO_OBS"},
        {"CAI", "WHERE CAIXA.CAI_CODIGO = 100", "ExportarparaarquivovxaarquivodigitalVantrexo2Click",
         "ImportardearquivovxaarquivodigitalVantrexo2Click", "CAIXA",
         "CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_HISTORICO, CAI_DOCUMENTO, CAI_PLANO, CAI_CATEGORIA, "
         "CAI_FORMA, CAI_CREDITO, CAI_DEBITO, CAI_TRANSF"},
    };
    // Reads through a connection of its own, opened and closed in each call, so it sees what the
    // module has committed. The rows are sorted so that their order does not count. The parameter
    // is auto because the struct of tipos has no name.
    const auto linhas = [](const QString &banco, const auto &t, const QString &onde) {
        fbtest::Database db(banco);
        QStringList out;
        for (const QStringList &l :
             db.rows(QStringLiteral("SELECT %1 FROM %2 %3")
                         .arg(QLatin1String(t.colunas), QLatin1String(t.tabela), onde)))
            out << l.join(QLatin1Char('|'));
        out.sort();
        return out;
    };
    QMap<QString, QStringList> originais;
    // abrir must come before rodar, as the command exports the rows left open. The original is
    // read from the first database now, because path points to another one further down.
    for (const auto &t : tipos) {
        abrir(t.caso, QLatin1String(t.condicao));
        EXPECT_EQ(rodar(t.exportar, dir->filePath(QLatin1String(t.tabela) + QStringLiteral(".vxa"))),
                  u("Processo concluído!"));
        originais[QLatin1String(t.tabela)] = linhas(path, t, QLatin1String(t.condicao));
        // Without this check, an export of no rows would later be compared with an import of no
        // rows and pass.
        ASSERT_EQ(originais[QLatin1String(t.tabela)].size(), 1) << t.tabela;
    }
    // The birth date and the product's meal-cost table are never carried.
    EXPECT_TRUE(testutil::readFile(dir->filePath(QStringLiteral("FUNCIONARIOS.vxa"))).contains("<FUN_NOME>"));
    EXPECT_FALSE(
        testutil::readFile(dir->filePath(QStringLiteral("FUNCIONARIOS.vxa"))).contains("NASCIMENTO"));
    EXPECT_FALSE(testutil::readFile(dir->filePath(QStringLiteral("PRODUTOS.vxa"))).contains("MARMITEX"));

    // A fresh store, the module up on it.
    dm.reset();
    // The query module goes together with the data module it was attached to; both are made again
    // for the new database.
    query.reset();
    // path belongs to the fixture. From here on, linhas(path, ...) reads the new database.
    path = dir->filePath(QStringLiteral("NOVA.FDB"));
    ASSERT_EQ(apptest::makeStoreDatabase(path), QString());
    dm = std::make_unique<TDM>();
    dm->BaseDados.setDatabaseName(path);
    // The parameters have to be set before Open. WIN1252 as the connection's character set is what
    // makes the accented texts come through as they were written.
    dm->BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    dm->BaseDados.Open();
    dm->AttachManager();
    caixa_configurar(apptest::cashBookConfig());
    // Attaches a query module to the new dm. The commands were registered in SetUp and are not
    // installed again.
    attachQueryModule();
    for (const auto &t : tipos) {
        // The fresh store already has rows of its own. They are read before the import so that
        // they can be taken out of the result.
        QStringList novas = linhas(path, t, QString());
        const QStringList antes = novas;
        EXPECT_EQ(rodar(t.importar, dir->filePath(QLatin1String(t.tabela) + QStringLiteral(".vxa"))),
                  u("Processo concluído!"));
        novas = linhas(path, t, QString());
        // removeOne drops one equal row per call, so a repeated row is discounted as many times as
        // it was there before. What is left is what the import added or changed.
        for (const QString &l : antes)
            novas.removeOne(l);
        // Just the one exported row may remain, equal in all the columns listed. An import that
        // also altered a row of the fresh store would leave that one here too.
        EXPECT_EQ(novas, originais[QLatin1String(t.tabela)]) << t.tabela;
    }
}
