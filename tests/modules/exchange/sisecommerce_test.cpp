// The e-commerce order import on the store fixture: the text rules, an
// analysis of two files in the dialog's order, the date of the server, the
// refusals of the confirmation and the confirmation itself (clients, closed
// sales with freight and card, no sale print), all or nothing.
#include "appfixture.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "formauximportasisecommerce.h"
#include "testutil.h"
#include "troca_suporte.h"
#include "vx_caixa_formparcelas.h"
#include "vx_dialog_form.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace trocatest;

using Form = TFrmAuxImportaSISeCommerce;

// Fixture for the import window. A test writes its files with arquivo, hands them to analisar, and
// reads what the form stored through DMTemp with pedidos or the EC_ data sets. Confirmation is
// then checked in the database and in impressoes.
class VendasSIS : public apptest::StoreTest
{
  protected:
    // StoreTest::SetUp comes first because the updates below need its database. temp lives as long
    // as the test, since the results of the analysis are read through DMTemp.
    void SetUp() override
    {
        StoreTest::SetUp();
        attachQueryModule();
        temp = std::make_unique<TDMTemp>();
        // Maria is registered under her CPF; product 10 and 14 carry bar codes.
        exec(u("UPDATE CONTATOS SET CON_CPF = '52998224725' WHERE CON_CODIGO = 2"));
        // These codes match the second column of the "99" lines in the sample files.
        // 7890000000999, used by order 303, is given to no product here, so that item is not
        // found.
        exec(u("UPDATE PRODUTOS SET PRO_CODBARRAS = '7890000000010' WHERE PRO_CODIGO = 10"));
        exec(u("UPDATE PRODUTOS SET PRO_CODBARRAS = '7890000000014' WHERE PRO_CODIGO = 14"));
        entrypoints::RegisterPrint(u("ImprimirVenda"), [this](const QVariantList &) { ++impressoes; });
    }
    void TearDown() override
    {
        // The print handler captured this fixture's pointer, so it is removed before the fixture
        // goes away. The rest is undone in the reverse order of SetUp.
        entrypoints::Unregister(u("ImprimirVenda"));
        temp.reset();
        StoreTest::TearDown();
    }

    // Returns the full path. A second call with the same name overwrites the first file, as it is
    // opened for writing from the start.
    QString arquivo(const QString &nome, const QString &conteudo)
    {
        return gravarArquivo(QDir(dir->path()), nome, conteudo);
    }

    // Runs the analysis on the files, chosen in this order.
    void analisar(Form &f, const QStringList &caminhos)
    {
        // The answer has to be in place before the click, which opens the dialog and returns after
        // it closes. The list cannot be empty and its files must share a folder: the folder is
        // taken from the first path and just the names are typed.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), escolherArquivos(caminhos));
        f.BtnAnalisarClick();
    }

    // The rows of EC_VEN as "order|client|status|total|freight|date".
    static QStringList pedidos()
    {
        // A null field gives an empty part, so order 303, without freight or date, ends in "9||".
        // The walk leaves EC_VEN at its end, so a test that needs a current row must position it
        // again.
        QStringList out;
        vxdb::MemDataSet &v = DMTemp->EC_VEN;
        for (v.First(); !v.Eof(); v.Next())
            out << QStringList{v.FieldByName(u("VEN_CODIGO")).AsString(),
                               v.FieldByName(u("VEN_CLIENTE")).AsString(),
                               v.FieldByName(u("VEN_STATUS")).AsString(),
                               v.FieldByName(u("VEN_TOTAL")).AsString(),
                               v.FieldByName(u("VEN_FRETE")).AsString(),
                               v.FieldByName(u("VEN_DATA")).AsString()}
                       .join(QLatin1Char('|'));
        return out;
    }

    std::unique_ptr<TDMTemp> temp;
    // Raised by the handler registered in SetUp for "ImprimirVenda"; the confirmation must leave
    // it at 0.
    int impressoes = 0;
};

// Order 301: Maria, registered. Order 302: a new client with every record.
const char *const kArquivoUm = "01:301\r\n"
                               "02:10/12/2026\r\n"
                               "05:7\r\n"
                               "06:MARIA CLIENTE\r\n"
                               "08:52998224725\r\n"
                               "09:12.345.678-9\r\n"
                               "22:1,110.50\r\n"
                               "23:10.00\r\n"
                               "99|7890000000010|MOUSE|550.25|2|\r\n";
// The first line belongs to no order and must be skipped. The amounts agree in both samples: here
// 2 x 25.00 plus 5.00 of freight is 55.00, and in the first file 2 x 550.25 plus 10.00 is 1110.50.
const char *const kArquivoDois = "lixo antes do pedido\r\n"
                                 "01:302\r\n"
                                 "02:11/12/2026\r\n"
                                 "05:8\r\n"
                                 "06:Pedro Novo\r\n"
                                 "08:11144477735\r\n"
                                 "09:MG-12.345\r\n"
                                 "10:PEDRO NOVO ME\r\n"
                                 "11:RUA A, 123 AP 4\r\n"
                                 "12:FUNDOS\r\n"
                                 "13:CENTRO\r\n"
                                 "14:BELO HORIZONTE\r\n"
                                 "15:MG\r\n"
                                 "16:30110000\r\n"
                                 "17:pedro@exemplo.com\r\n"
                                 "18:3132320000\r\n"
                                 "22:55.00\r\n"
                                 "23:5.00\r\n"
                                 "99|7890000000014|PENDRIVE|25.00|2|\r\n";

} // namespace

// These are static functions on plain text, so the test needs no store and is a TEST without the
// fixture.
TEST(TFrmAuxImportaSISeCommerce, TextRules)
{
    // The value starts after the first colon; later colons and the trailing blank stay in it.
    EXPECT_EQ(Form::ExtractValue(u("06:NOME: COM DOIS PONTOS ")), u("NOME: COM DOIS PONTOS "));
    EXPECT_EQ(Form::ExtractValue(u("06")), QString());
    // Columns count from 1 and a column ends at its "|". The fifth one here, "2", has no closing
    // mark and comes back empty; with the mark added it is read.
    const QString item = u("99|789|X|10.50|2");
    EXPECT_EQ(Form::ExtractColumn(item, 2), u("789"));
    EXPECT_EQ(Form::ExtractColumn(item, 4), u("10.50"));
    EXPECT_EQ(Form::ExtractColumn(item, 5), QString()) << "a last column without its \"|\"";
    EXPECT_EQ(Form::ExtractColumn(item + u("|"), 5), u("2"));
    const struct
    {
        // One comma is dropped and one point becomes a comma, so "1,234,567.89" ends with two
        // commas, "1234,567,89". A phone too short stops where its digits end, "(19", and a CEP
        // already partly punctuated gets the full form.
        const char *entrada, *saida;
    } valores[] = {{"1,234,567.89", "1234,567,89"}, {"1,234.56", "1234,56"}, {"1.5", "1,5"}, {"10.00", "10,00"}, {"7", "7"}},
      telefones[] = {{"1932320000", "(19)3232-0000"}, {"(19)3232-0000", "(19)3232-0000"}, {"19", "(19"}},
      ceps[] = {
          {"13010000", "13.010-000"}, {"13.010-000", "13.010-000"}, {"13010-000", "13.010-000"}, {"", ""}};
    for (const auto &v : valores)
        EXPECT_EQ(Form::AmericanoToBrasileiro(u(v.entrada)), u(v.saida));
    for (const auto &t : telefones)
        EXPECT_EQ(Form::FormataTelefone(u(t.entrada)), u(t.saida));
    for (const auto &c : ceps)
        EXPECT_EQ(Form::FormataCEP(u(c.entrada)), u(c.saida));
    QString rua, numero;
    // What follows the comma loses its leading blank and is cut to five characters: "123 AP 4"
    // gives "123 A".
    Form::SeparaNumero(u("RUA A, 123 AP 4"), rua, numero);
    EXPECT_EQ(rua + u("|") + numero, u("RUA A|123 A"));
    // numero still holds "123 A" from the call above, so the empty result also shows that the
    // function clears it when there is no comma.
    Form::SeparaNumero(u("AV. SEM NUMERO"), rua, numero);
    EXPECT_EQ(rua + u("|") + numero, u("AV. SEM NUMERO|"));
}

TEST_F(VendasSIS, TwoFilesAreReadInTheDialogsOrder)
{
    const QString um = arquivo(u("um.txt"), u(kArquivoUm));
    // Order 303 repeats client 8, has no date or freight, names a product that is not registered,
    // and leaves the last column of both items without its "|".
    const QString dois = arquivo(
        u("dois.txt"), u(kArquivoDois) + u("01:303\r\n05:8\r\n06:Pedro Novo\r\n08:11144477735\r\n22:9.00\r\n"
                                           "99|7890000000999|SUMIU|9.00|1\r\n"
                                           "99|7890000000010|MOUSE|9.00|1\r\n"));
    Form f;
    f.show();
    analisar(f, {dois, um});
    // The second file was chosen first, so its orders lead. Pedro's CPF is not registered, which
    // holds 302; 303 has the same client, but its missing product decides the status. Maria's CPF
    // was set in SetUp, so 301 is released.
    EXPECT_EQ(pedidos(), (QStringList{u("302|Pedro Novo|REQUER CADASTRO CLIENTE|55|5|11/12/2026"),
                                      u("303|Pedro Novo|PRODUTO NÃO ENCONTRADO|9||"),
                                      u("301|MARIA CLIENTE|LIBERADA|1110,5|10|10/12/2026")}));
    EXPECT_EQ(f.MaiorStatus, 2);

    // Pedro's client row, met twice, and Maria's.
    vxdb::MemDataSet &c = DMTemp->EC_CLI;
    // Three orders give two client rows, because 302 and 303 both carry client code 8.
    ASSERT_EQ(c.RecordCount(), 2);
    ASSERT_TRUE(c.Locate(u("CLI_CODIGO"), 8));
    QStringList valores;
    // The row holds the values already treated: the address split into street and number, the CEP
    // and phone punctuated, the e-mail in upper case. The name keeps the case of the file.
    for (const char *campo : {"CLI_NOME", "CLI_CPF", "CLI_RG", "CLI_RAZAO", "CLI_ENDERECO", "CLI_ENDNUM",
                              "CLI_ENDCOMPL", "CLI_ENDBAIRRO", "CLI_ENDCIDADE", "CLI_ENDCEP", "CLI_ENDUF",
                              "CLI_EMAIL", "CLI_TELEFONE", "CLI_CADASTRADO"})
        valores << c.FieldByName(QLatin1String(campo)).AsString();
    EXPECT_EQ(valores.join(u("|")),
              u("Pedro Novo|11144477735|MG-12.345|PEDRO NOVO ME|RUA A|123 A|FUNDOS|CENTRO|"
                "BELO HORIZONTE|30.110-000|MG|PEDRO@EXEMPLO.COM|(31)3232-0000|False"));
    ASSERT_TRUE(c.Locate(u("CLI_CODIGO"), 7));
    // The file knows Maria as client 7; CLI_NEWCOD gives her code in CONTATOS, 2, found by her
    // CPF.
    EXPECT_EQ(c.FieldByName(u("CLI_CADASTRADO")).AsBoolean(), true);
    EXPECT_EQ(c.FieldByName(u("CLI_NEWCOD")).AsInteger(), 2);
    EXPECT_EQ(c.FieldByName(u("CLI_RG")).AsString(), u("ISENTO")) << "a registered CPF of 11 digits";

    // Items: the one not found is named; a last column without "|" gives 0.
    QStringList itens;
    // In 303 the unclosed quantity is read as 0, so MOUSE totals 0 although its price is 9.00. In
    // 301, 2 x 550.25 gives 1100.5; freight is not part of an item.
    vxdb::MemDataSet &i = DMTemp->EC_VEI;
    for (i.First(); !i.Eof(); i.Next())
        itens << i.FieldByName(u("VEN_CODIGO")).AsString() + u("|") +
                     i.FieldByName(u("PRO_NOME")).AsString() + u("|") +
                     QString::number(i.FieldByName(u("PRO_QTDE")).AsFloat()) + u("|") +
                     QString::number(i.FieldByName(u("PRO_TOTAL")).AsFloat());
    EXPECT_EQ(itens, (QStringList{u("302|PENDRIVE|2|50"), u("303|PRODUTO 7890000000999 NÃO ENCONTRADO!|0|0"),
                                  u("303|MOUSE|0|0"), u("301|MOUSE|2|1100.5")}));

    // The grid in the status colours, and the details of the current order.
    ASSERT_EQ(f.Grid->rowCount(), 3);
    // Rows follow the order of EC_VEN: 302, 303, 301. One cell of each is looked at, in a
    // different column each time.
    EXPECT_EQ(f.Grid->item(0, 2)->background().color(), QColor(255, 222, 206));
    EXPECT_EQ(f.Grid->item(1, 1)->foreground().color(), QColor(113, 0, 0));
    EXPECT_EQ(f.Grid->item(2, 0)->background().color(), QColor(216, 255, 176));
    f.BtnDetalhesClick();
    // With the details open, moving the current cell fills the memo with that row's order, here
    // 302.
    f.Grid->setCurrentCell(0, 1);
    const QString detalhes = f.MemoDetalhes->toPlainText();
    EXPECT_TRUE(detalhes.startsWith(u("CLIENTE..:Pedro Novo\nRAZÃO....:PEDRO NOVO ME\n")))
        << detalhes.toStdString();
    EXPECT_TRUE(
        detalhes.endsWith(u("----------------PRODUTOS-----------------\nPENDRIVE - 2 x 25,00 = 50,00")))
        << detalhes.toStdString();
    // The current order becomes 301, which is released. The refusal below therefore comes from
    // 303, an order that is not selected.
    f.Grid->setCurrentCell(2, 1);
    apptest::saveScreen(&f, u("sisecommerce_analise"));

    // A product not found blocks the confirmation.
    QString erro;
    ui::ModalAnswers answers;
    answers.add(u("Erro"), lerMensagem(erro));
    f.BtnConfirmarClick();
    EXPECT_TRUE(erro.startsWith(u("Um ou produtos vendidos não foram encontrados!"))) << erro.toStdString();
    EXPECT_FALSE(abriu(answers, u("Confirmação")));
}

TEST_F(VendasSIS, TheSalesMenuOpensTheWindow)
{
    // Installing registers the command, so it must come before RunCommand. The answer is matched
    // by the window's title and the check by its class; abriu accepts either.
    InstallImportaSISeCommerce();
    ui::ModalAnswers answers;
    answers.add(u("Importação de vendas do SIS eCommerce"), ui::mrCancel);
    entrypoints::RunCommand(u("ImportarvendasdoSISeCommercedaSoluesNET1Click"), QString(), nullptr);
    EXPECT_TRUE(abriu(answers, u("TFrmAuxImportaSISeCommerce")));
}

TEST_F(VendasSIS, TodaysDateIsTheServers)
{
    const QString um = arquivo(u("um.txt"), u(kArquivoUm));
    // The date is taken from the database, not from the machine running the test. The files say
    // 10/12/2026 and 11/12/2026, and both orders must get this one instead.
    const QDate servidor = QDate::fromString(value(u("SELECT DATA FROM SP_SERVERDATE")), Qt::ISODate);
    ASSERT_TRUE(servidor.isValid());
    {
        // The block destroys the first form before the second is made, so the tick found in g was
        // kept outside the window.
        Form f;
        f.CkDataHoje->setChecked(true);
        analisar(f, {um, arquivo(u("dois.txt"), u(kArquivoDois))});
        vxdb::MemDataSet &v = DMTemp->EC_VEN;
        for (v.First(); !v.Eof(); v.Next())
            EXPECT_EQ(v.FieldByName(u("VEN_DATA")).AsDate(), servidor);
    }
    // The choice comes back with the next window.
    Form g;
    EXPECT_TRUE(g.CkDataHoje->isChecked());
}

TEST_F(VendasSIS, ConfirmationWritesClientsAndClosedSalesWithoutPrinting)
{
    Form f;
    f.show();
    {
        // Nothing has been analysed yet, so the confirmation stops at its first message.
        QString erro;
        ui::ModalAnswers answers;
        answers.add(u("Erro"), lerMensagem(erro));
        f.BtnConfirmarClick();
        EXPECT_EQ(erro, u("Nenhuma venda para importar!"));
    }
    analisar(f, {arquivo(u("um.txt"), u(kArquivoUm)), arquivo(u("dois.txt"), u(kArquivoDois))});
    // Position 1 is the second order, 302. Order 301 keeps the default payment, which shows up as
    // DINHEIRO at the end.
    f.setPagamento(1, u("2 - CARTÃO"), u("CARTAO X"));
    // The store has rows of its own, so later checks count from these figures.
    const int contatos = value(u("SELECT COUNT(*) FROM CONTATOS")).toInt();
    const int vendas = value(u("SELECT COUNT(*) FROM VENDAS")).toInt();
    {
        // Answering no writes nothing.
        ui::ModalAnswers answers;
        answers.add(u("Confirmação"), ui::mrCancel);
        f.BtnConfirmarClick();
        EXPECT_EQ(value(u("SELECT COUNT(*) FROM VENDAS")).toInt(), vendas);
    }
    QString pergunta;
    {
        ui::ModalAnswers answers;
        answers.add(u("Confirmação"), lerMensagem(pergunta, ui::mrOk));
        // Stays empty unless a window titled "Aviso" comes up, which is what the comparison after
        // the click checks.
        QString aviso;
        answers.add(u("Aviso"), lerMensagem(aviso, ui::mrOk));
        // The card's instalments, as the cash book plans them.
        answers.add(u("TFrmCaixaParcelas"), [](QDialog &d) {
            // The window is finished by its own method and its own result is handed back, not a
            // fixed answer.
            static_cast<TFrmCaixaParcelas &>(d).Finalizar();
            return d.result();
        });
        answers.add(u("Confirmar Lançamentos"), ui::mrOk);
        f.BtnConfirmarClick();
        EXPECT_EQ(aviso, QString());
    }
    EXPECT_TRUE(pergunta.startsWith(u("Deseja importar as vendas?"))) << pergunta.toStdString();
    EXPECT_FALSE(dm->ImportandoPedidos);
    EXPECT_EQ(impressoes, 0);
    // One more contact, not two: Maria is already registered and Pedro alone is added.
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM CONTATOS")).toInt(), contatos + 1);
    EXPECT_EQ(
        value(u("SELECT CON_NOME || '|' || CON_CPF || '|' || CON_ENDERECO || '|' || CON_ENDNUMERO || '|' || "
                "CON_CEP || '|' || CON_FONE1 || '|' || CON_MAIL || '|' || CON_TIPO || '|' || CON_ATIVO FROM "
                "CONTATOS WHERE CON_CPF = '11144477735'")),
        u("Pedro Novo|11144477735|RUA A|123 A|30.110-000|(31)3232-0000|PEDRO@EXEMPLO.COM|1|0"));
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM VENDAS")).toInt(), vendas + 2);
    // In Firebird a null joined with || makes the whole text null, and LIST leaves nulls out.
    // CAR_CODIGO is therefore coalesced, or a cash sale could vanish from the list. Maria's total
    // lands in VEN_DINHEIRO, Pedro's in VEN_CARTAO.
    EXPECT_EQ(
        value(u("SELECT LIST(L, ';') FROM (SELECT C.CON_NOME || '|' || V.VEN_DATA || '|' || V.VEN_TOTAL || "
                "'|' || V.VEN_FRETE || '|' || V.VEN_DINHEIRO || '|' || V.VEN_CARTAO || '|' || "
                "COALESCE(V.CAR_CODIGO, 0) || '|' || V.VEN_PAGO || '|' || V.VEN_STATUS || '|' || "
                "CAST(V.VEN_OBS AS VARCHAR(40)) || '|' || V.VEN_ENTREGA || '|' || V.VEN_CUPOM AS L FROM "
                "VENDAS V JOIN CONTATOS C ON C.CON_CODIGO = V.CON_CODIGO WHERE V.VEN_STATUS = 'IMPORTADA "
                "DE E-COMMERCE' ORDER BY V.VEN_CODIGO)")),
        u("MARIA CLIENTE|2026-12-10|1110.50|10.00|1110.50|0.00|0|0|IMPORTADA DE E-COMMERCE|PEDIDO Nº: "
          "301|3|1;Pedro Novo|2026-12-11|55.00|5.00|0.00|55.00|1|0|IMPORTADA DE E-COMMERCE|PEDIDO Nº: "
          "302|3|1"));
    // Numbers come out as text with the full scale of their column, hence "2.000000" and
    // "550.250".
    EXPECT_EQ(
        value(
            u("SELECT LIST(I.PRO_CODIGO || 'x' || I.VEI_QTDE || '@' || I.VEI_VALOR, ';') FROM VENDASITENS I "
              "JOIN VENDAS V ON V.VEN_CODIGO = I.VEN_CODIGO WHERE V.VEN_STATUS = 'IMPORTADA DE "
              "E-COMMERCE'")),
        u("10x2.000000@550.250;14x2.000000@25.000"));
    // The sale's total is its items and freight; the whole order goes to the form chosen.
    EXPECT_EQ(
        value(u("SELECT LIST(CAI_CREDITO || ' ' || CAI_FORMA, ';') FROM (SELECT CAI_CREDITO, CAI_FORMA FROM "
                "CAIXA WHERE CAI_ID IN (SELECT 'VEN' || VEN_CODIGO FROM VENDAS WHERE VEN_STATUS = "
                "'IMPORTADA DE E-COMMERCE') ORDER BY CAI_CODIGO)")),
        u("1110.50 DINHEIRO;55.00 CARTAO X"));
}

// An amount only the first separators of which are turned cannot be read:
// the order is named and nothing is written, rather than a sale without its total.
TEST_F(VendasSIS, AnUnreadableAmountBlocksTheConfirmation)
{
    Form f;
    QString texto = u(kArquivoUm);
    // Conversion gives "1234,567,89", which is not a number. The analysis still accepts the file;
    // it is the confirmation that refuses.
    texto.replace(u("22:1,110.50"), u("22:1,234,567.89"));
    analisar(f, {arquivo(u("um.txt"), texto)});
    const QString vendas = value(u("SELECT COUNT(*) FROM VENDAS"));
    QString erro;
    {
        ui::ModalAnswers answers;
        answers.add(u("Erro"), lerMensagem(erro));
        f.BtnConfirmarClick();
    }
    EXPECT_TRUE(erro.startsWith(u("Há valores que não puderam ser lidos no(s) pedido(s) Nº 301!")))
        << erro.toStdString();
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM VENDAS")), vendas);
}

TEST_F(VendasSIS, AFailureOnTheLastSaleLeavesNothingWritten)
{
    Form f;
    // The order of the files matters: 301, with product 10, goes in before 302, whose product 14
    // sets off the trigger below. There is then earlier work to undo.
    analisar(f, {arquivo(u("um.txt"), u(kArquivoUm)), arquivo(u("dois.txt"), u(kArquivoDois))});
    exec(u("CREATE EXCEPTION E_SIS_FALHA 'falha forçada'"));
    exec(u("CREATE TRIGGER T_SIS_FALHA FOR VENDASITENS BEFORE INSERT AS BEGIN IF (NEW.PRO_CODIGO = 14) THEN "
           "EXCEPTION E_SIS_FALHA; END"));
    // The four counts are joined as text, not added, so a gain in one table is not hidden by a
    // loss in another: 5 and 3 give "53", 4 and 4 give "44".
    const QString antes =
        value(u("SELECT COUNT(*) FROM CONTATOS")) + value(u("SELECT COUNT(*) FROM VENDAS")) +
        value(u("SELECT COUNT(*) FROM VENDASITENS")) + value(u("SELECT COUNT(*) FROM CAIXA"));
    {
        ui::ModalAnswers answers;
        answers.add(u("Confirmação"), ui::mrOk);
        // The database error reaches the caller, and the import flag must be down again all the
        // same.
        EXPECT_THROW(f.BtnConfirmarClick(), std::exception);
    }
    EXPECT_FALSE(dm->ImportandoPedidos);
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM CONTATOS")) + value(u("SELECT COUNT(*) FROM VENDAS")) +
                  value(u("SELECT COUNT(*) FROM VENDASITENS")) + value(u("SELECT COUNT(*) FROM CAIXA")),
              antes);

    // An amount that cannot be read blocks the confirmation, naming its order.
    Form g;
    // "12;50" has no separator to turn and cannot be read as it stands. The order has no item
    // either, yet the message is about its amount and names it.
    analisar(g, {arquivo(u("tres.txt"), u("01:401\r\n05:7\r\n08:52998224725\r\n22:12;50\r\n"))});
    QString erro;
    ui::ModalAnswers answers;
    answers.add(u("Erro"), lerMensagem(erro));
    g.BtnConfirmarClick();
    EXPECT_TRUE(erro.contains(u("401"))) << erro.toStdString();
    EXPECT_FALSE(abriu(answers, u("Confirmação")));
}
