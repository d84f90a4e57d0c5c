/*
 * Tests how the items of one sale become receipt lines and then printed text. A test writes sale
 * 900 and its items by SQL, monta() has MontaItensVendaCupom turn them into rows of the temporary
 * VEN, and linha() reads single fields from those rows. recibo() runs a printing routine against a
 * text printer that is really a file and returns what was written. The order matters: sale, items,
 * monta(), then recibo(), because ImprimirItensVendaCupom receives amounts but no sale code. Print
 * settings come from an impressao.ini in a temporary directory, so each test chooses its own.
 */
#include "appfixture.h"
#include "dmtemp.h"
#include "itensvendacupom.h"
#include "platform/ui/modal.h"
#include "vx_inifile.h"
#include "vx_relcupom.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class VendaCupomTest : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        // The base fixture goes first because the SQL below needs its store database.
        StoreTest::SetUp();
        ASSERT_TRUE(programa.isValid());
        // The program path points into the temporary directory, which is where ini() writes
        // impressao.ini. No delay between retries keeps tests that have no such file quick.
        vxinifile::setProgramPath(programa.filePath(QStringLiteral("tervalo")));
        vxinifile::setRetryDelay(0);
        temp = std::make_unique<TDMTemp>();
        // Product 50 is the one sold by area: its items carry two measures and come out as a
        // number of pieces.
        exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, PRO_ATIVO, "
                            "PRO_ESTOQUE, PRO_CUSTO, PRO_VALOR1, PRO_CALCULO, PRO_CODBARRAS) VALUES "
                            "(50, 'VIDRO 8MM', 1, 'M2', 0, 0, 0, 100, 2, '7890001')"));
        // Product 10 needs a known bar code because the expected lines start with it, as in
        // "7891000 - MOUSE".
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CODBARRAS = '7891000' WHERE PRO_CODIGO = 10"));
        exec(QStringLiteral(
            "UPDATE CONFIGURA SET CFG_3CASAS = 0, CFG_PDV_MULT5 = 1, CFG_PDV_COMPLEMENTO = 1"));
    }
    void TearDown() override
    {
        // Undone in reverse order of SetUp: the temporary datasets go while the store still
        // exists, and the global ini path and delay are put back before the next test.
        temp.reset();
        vxinifile::setRetryDelay(1000);
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }
    // Replaces the whole file, so a setting from an earlier call does not survive. The QFile
    // closes on return, which flushes the text before the code under test reads it. A failed
    // ASSERT leaves this helper, not the calling test.
    void ini(const QString &texto)
    {
        QFile f(programa.filePath(QStringLiteral("impressao.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
    // Sale 900 belongs to customer 2 and has no freight, rebate or change, so amounts in the lines
    // come from the items alone. The argument goes into VEN_ENTREGA.
    void venda(int entrega)
    {
        exec(QStringLiteral(
                 "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
                 "VEN_ENTREGA, VEN_FRETE, VEN_ABATIMENTO, VEN_TROCO, PDV_CODIGO) VALUES (900, "
                 "CURRENT_DATE, CURRENT_TIME, 2, 1, 0, %1, 0, 0, 0, 1)")
                 .arg(entrega));
    }
    // Columns and values of one item of sale 900 (item code 900 + n).
    void item(int codigo, int produto, const QString &colunas, const QString &valores)
    {
        // The two lists must match in order and number, and must not repeat a column already named
        // here. The code is 900 plus the argument, so item(2, ...) is row 902, the number a
        // complement uses in VEI_CODIGO_LINK.
        exec(
            QStringLiteral("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, "
                           "VEI_ACRESCIMO, VEI_ESTOQUE, NTF_CODIGO, %1) VALUES (%2, 900, %3, 1, 0, 0, 0, %4)")
                .arg(colunas)
                .arg(codigo + 900)
                .arg(produto)
                .arg(valores));
    }
    // The sale's lines as MontaItensVendaCupom leaves them.
    void monta()
    {
        // Closing CFG drops a configuration row loaded before the tests changed the table by SQL.
        dm->CFG.Close();
        dm->DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = 900"), 0);
        temp->VEN.Close();
        temp->VEN.Open();
        MontaItensVendaCupom();
    }
    // Counts from 1 and walks from the first row. The cursor stays on the line read, so a test may
    // go on to read other fields of it directly.
    QString linha(int n, const char *campo)
    {
        temp->VEN.First();
        for (int i = 1; i < n; ++i)
            temp->VEN.Next();
        return temp->VEN.FieldByName(QString::fromLatin1(campo)).AsString();
    }
    // A model 0 receipt of that width: the text printed by the calls.
    QString recibo(int largura, const std::function<void()> &corpo)
    {
        const QString arquivo = programa.filePath(QStringLiteral("saida.prn"));
        // Without this, a call that printed nothing could return the text of the previous receipt.
        QFile::remove(arquivo);
        TCupomConfig &c = CupomConfig();
        // The configuration is shared by the whole program, so it is reset to defaults before the
        // fields used here are set, all of it ahead of cupom_start.
        c = TCupomConfig();
        c.Modelo = 0;
        c.Largura = largura;
        c.Printer = arquivo;
        cupom_fontformatos(0);
        cupom_start();
        corpo();
        cupom_end(false, false, QString());
        QFile f(arquivo);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Latin-1 gives one character per byte, so the length of a row in the result is its width
        // in printer columns.
        return QString::fromLatin1(f.readAll());
    }

    QTemporaryDir programa;
    std::unique_ptr<TDMTemp> temp;
};

// One piece covers 1,2 x 0,8 = 0,96 m2, so 2,88 m2 are 3 pieces, each at 0,96 x 100 = 96. The line
// then totals 3 x 96 = 288.
TEST_F(VendaCupomTest, AreaPiecesComplementsDeliveryAndSerials)
{
    venda(2);
    // 1,20 x 0,80 sold as 2,88 m2: 3 pieces of 96,00.
    item(1, 50, QStringLiteral("VEI_QTDE, VEI_VALOR, VEI_DESCONTO, VEI_MED1, VEI_MED2, VEI_SUBQTDE, VEI_OBS"),
         QStringLiteral("2.88, 100, 0, 1.2, 0.8, 0, 'LAPIDADO'"));
    item(2, 10,
         QStringLiteral("VEI_QTDE, VEI_VALOR, VEI_DESCONTO, VEI_DATAENTREGA, VEI_HORAENTREGA, VER_SERIAL"),
         QStringLiteral("1, 40, 2, '2026-03-05', '14:30:00', 'SN123'"));
    // A complement of item 2: its value and discount go into item 2's line.
    item(3, 10, QStringLiteral("VEI_QTDE, VEI_VALOR, VEI_DESCONTO, VEI_CODIGO_LINK"),
         QStringLiteral("1, 10, 1, 902"));
    monta();
    // Three items give two lines, because the complement is folded into the item it links to.
    ASSERT_EQ(temp->VEN.RecordCount(), 2);
    EXPECT_EQ(linha(1, "UNIDADES"), QStringLiteral("1,200x0,800 M2 = 3 UN."));
    // Relies on the cursor that linha(1, ...) has just left on the first line.
    EXPECT_DOUBLE_EQ(temp->VEN.FieldByName(QStringLiteral("QTDE")).AsFloat(), 3.0);
    EXPECT_EQ(linha(1, "VALOR"), QStringLiteral("96"));
    EXPECT_EQ(linha(1, "TOTAL"), QStringLiteral("288"));
    EXPECT_EQ(linha(1, "PRODUTO"), QStringLiteral("7890001 - VIDRO 8MM"));
    EXPECT_EQ(linha(1, "OBS"), QStringLiteral("LAPIDADO"));
    // Item 2 plus its complement: value 40 + 10 = 50, discount 2 + 1 = 3, total 50 - 3 = 47.
    EXPECT_EQ(linha(2, "VALOR"), QStringLiteral("50"));
    EXPECT_EQ(linha(2, "DESCONTO"), QStringLiteral("3"));
    EXPECT_EQ(linha(2, "TOTAL"), QStringLiteral("47"));
    EXPECT_EQ(linha(2, "PRODUTO"), QStringLiteral("7891000 - MOUSE"));
    // Delivery date, time and serial number share the observation field, joined by commas.
    EXPECT_EQ(linha(2, "OBS"), QStringLiteral("entregar em 05/03/2026 as 14:30, SERIAL: SN123"));

    // 335 is the sum of the two line totals, 288 + 47.
    const QString r = recibo(40, [] {
        ImprimirItensVendaCupom(rtl::Currency(335.0), rtl::Currency(), rtl::Currency(), rtl::Currency());
    });
    EXPECT_TRUE(r.contains(QStringLiteral("0001  7890001 - VIDRO 8MM"))) << r.toStdString();
    // The text checked is exactly 40 characters long, the full receipt width, and so stops at the
    // first letter of SERIAL.
    EXPECT_TRUE(r.contains(QStringLiteral("obs.: entregar em 05/03/2026 as 14:30, S")))
        << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("(+) VL. ITENS:"))) << r.toStdString();
    // Comes from the discount of 3 on item 2. KitsAndTotalsBlocks has no discount and expects no
    // such row.
    EXPECT_TRUE(r.contains(QStringLiteral("(-) DESCONTO:"))) << r.toStdString();
}

// One loose mouse at 40 and two kit items at 30 make 100 in items. With the delivery fee of 5, the
// total handed to the printing routine is 105.
TEST_F(VendaCupomTest, KitsAndTotalsBlocks)
{
    venda(0);
    item(1, 10, QStringLiteral("VEI_QTDE, VEI_VALOR, VEI_DESCONTO"), QStringLiteral("1, 40, 0"));
    item(2, 10, QStringLiteral("VEI_QTDE, VEI_VALOR, VEI_DESCONTO, VEI_KIT"),
         QStringLiteral("1, 30, 0, 'KIT GAMER'"));
    item(3, 10, QStringLiteral("VEI_QTDE, VEI_VALOR, VEI_DESCONTO, VEI_KIT"),
         QStringLiteral("1, 30, 0, 'KIT GAMER'"));
    monta();
    const QString r = recibo(40, [] {
        ImprimirItensVendaCupom(rtl::Currency(105.0), rtl::Currency(5.0), rtl::Currency(), rtl::Currency());
    });
    const QStringList linhas = r.split(QStringLiteral("\r\n"));
    // Compares the two ends of a trimmed row, so the padding between caption and amount does not
    // matter. "SUBTOTAL:" matches the kit's row only, since the sale's own begins with "(=)".
    auto tem = [&linhas](const QString &esquerda, const QString &direita) {
        for (const QString &l : linhas)
            if (l.trimmed().startsWith(esquerda) && l.trimmed().endsWith(direita))
                return true;
        return false;
    };
    EXPECT_TRUE(tem(QStringLiteral("KIT GAMER"), QStringLiteral("KIT GAMER"))) << r.toStdString();
    // The kit is the last group and still gets its subtotal.
    EXPECT_TRUE(tem(QStringLiteral("SUBTOTAL:"), QStringLiteral("60,00"))) << r.toStdString();
    EXPECT_TRUE(tem(QStringLiteral("(=) SUBTOTAL:"), QStringLiteral("100,00"))) << r.toStdString();
    EXPECT_TRUE(tem(QStringLiteral("(+) TX. ENTREGA:"), QStringLiteral("5,00"))) << r.toStdString();
    EXPECT_TRUE(tem(QStringLiteral("(=) TOTAL:"), QStringLiteral("105,00"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("DESCONTO"))) << r.toStdString();
    // 40 columns: quantity 18, total 22.
    for (const QString &l : linhas)
        if (l.contains(QStringLiteral("1 UN x 40,00"))) {
            // Measured untrimmed, as the padding is part of the width.
            EXPECT_EQ(l.size(), 40) << l.toStdString();
        }
}

// The receipt width in the ini decides how the product is named when the lines are built, so
// monta() has to run again after each change.
TEST_F(VendaCupomTest, NameAloneOnNarrowReceipts)
{
    venda(0);
    item(1, 10, QStringLiteral("VEI_QTDE, VEI_VALOR, VEI_DESCONTO"), QStringLiteral("1, 40, 0"));
    ini(QStringLiteral("[CUPOM_PADRAO]\nLARGURA=29\nFORMATO=1\n"));
    monta();
    EXPECT_EQ(linha(1, "PRODUTO"), QStringLiteral("MOUSE"));
    ini(QStringLiteral("[CUPOM_PADRAO]\nLARGURA=40\nFORMATO=1\n"));
    monta();
    EXPECT_EQ(linha(1, "PRODUTO"), QStringLiteral("7891000 - MOUSE"));
    // A product without a bar code keeps the dash before its name.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CODBARRAS = NULL WHERE PRO_CODIGO = 10"));
    monta();
    EXPECT_EQ(linha(1, "PRODUTO"), QStringLiteral(" - MOUSE"));
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CODBARRAS = '7891000' WHERE PRO_CODIGO = 10"));

    // An area line of no pieces prints zeros rather than dividing by zero.
    item(2, 50, QStringLiteral("VEI_QTDE, VEI_VALOR, VEI_DESCONTO, VEI_MED1, VEI_MED2, VEI_SUBQTDE"),
         QStringLiteral("0, 100, 5, 1.2, 0.8, 0"));
    monta();
    // No quantity means 0 pieces, so there is nothing to divide the amounts by. The discount of 5
    // entered on the item reads 0 as well.
    EXPECT_EQ(linha(2, "VALOR"), QStringLiteral("0"));
    EXPECT_EQ(linha(2, "DESCONTO"), QStringLiteral("0"));
    EXPECT_EQ(linha(2, "TOTAL"), QStringLiteral("0"));
}

TEST_F(VendaCupomTest, CustomerAndNoteBlocks)
{
    exec(QStringLiteral(
        "UPDATE CONTATOS SET CON_ENDERECO = 'RUA A', CON_ENDNUMERO = '10', CON_BAIRRO = 'CENTRO', "
        "CON_CIDADE = 'CURITIBA', CON_CEP = '80000-000' WHERE CON_CODIGO = 2"));
    // Each case gives a note model, its key and the caption expected before the number. An empty
    // caption means the key prints without a number.
    for (const auto &[modelo, chave, esperado] :
         {std::tuple{"55", "41260100000000000000550010000000011000000010", "NF-e n.: 77"},
          std::tuple{"65", "41260100000000000000650010000000011000000010", "NFC-e n.: 77"},
          std::tuple{"59", "41260100000000000000590010000000011000000010", ""}}) {
        // The cases share note code 901, so the previous row has to go before the next is
        // inserted.
        exec(QStringLiteral("DELETE FROM NOTASFISCAIS WHERE NTF_CODIGO = 901"));
        exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_CHAVE) "
                            "VALUES (901, 2, 77, '%1', '%2')")
                 .arg(QLatin1String(modelo), QLatin1String(chave)));
        const QString r = recibo(48, [] { ImprimirDadosNotaCupom(901); });
        // At 48 columns the key takes a line of its own under its caption, whole.
        EXPECT_TRUE(r.contains(QStringLiteral("CHAVE:")) && r.contains(QLatin1String(chave))) << r.toStdString();
        // Compares two truth values, so one line checks both that the number appears and that it
        // stays away.
        EXPECT_EQ(r.contains(QStringLiteral("n.: 77")), *esperado != 0) << modelo;
        if (*esperado) {
            EXPECT_TRUE(r.contains(QLatin1String(esperado))) << r.toStdString();
        }
    }
    // Code 0 stands for a sale without a note and prints nothing but blank space.
    EXPECT_TRUE(recibo(48, [] { ImprimirDadosNotaCupom(0); }).trimmed().isEmpty());

    // The customer block takes no customer code; it prints from the row open in CON.
    dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 2"), 0);
    // No impressao.ini: the block reads MODELOVENDA with default 0, so only
    // the name line prints.
    QString r = recibo(48, [] { ImprimirDadosClienteCupom(true); });
    EXPECT_TRUE(r.contains(QStringLiteral("Nome     : "))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("Endereço"))) << r.toStdString();
    // Takes effect on the next receipt without reopening anything, and model 2 adds the address
    // rows.
    ini(QStringLiteral("[GERAL]\nMODELOVENDA=2\n"));
    r = recibo(48, [] { ImprimirDadosClienteCupom(true); });
    EXPECT_TRUE(r.contains(QStringLiteral("RUA A, 10."))) << r.toStdString();
    // Checked up to the slash only, because the update above sets the city but no state.
    EXPECT_TRUE(r.contains(QStringLiteral("Cidade/UF: CURITIBA/"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("Complemen"))) << r.toStdString();
    ini(QStringLiteral("[GERAL]\nMODELOVENDA=4\n"));
    r = recibo(48, [] { ImprimirDadosClienteCupom(false); });
    EXPECT_FALSE(r.contains(QStringLiteral("RUA A"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("Nome"))) << r.toStdString();
}

} // namespace
