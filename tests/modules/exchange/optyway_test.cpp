// The cutting-project export of a sale on the store fixture: the expected
// file of a sale with one measured item among three, the fields at their
// positions, halves rounded to even, cut names, a second export into the same
// file added after the first, and the two refusals.
#include "appfixture.h"
#include "esperados.h"
#include "exportaoptyway.h"
#include "testutil.h"
#include "troca_suporte.h"
#include "vx_datacase.h"
#include "vx_dialog_form.h"

#include "platform/ui/modal.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Adds sale 2 to the store, with three items of which one qualifies for export. A test picks a
// sale with abrirVenda, then runs exportar and checks the text it returns and the file.
class ExportaOptyWay : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        // The base set-up has to run first: the UPDATE below changes a company row that must
        // already exist.
        StoreTest::SetUp();
        // Item 10 has a product with PRO_CALCULO 2 but zero measures, and item 12 has measures of
        // 1 by 1 but PRO_CALCULO 1. Only item 11 has both, so an export that tested just one
        // condition would write an extra line. Products and the sale come before the items that
        // name them.
        const char *linhas[] = {
            "UPDATE REGISTRO SET REG_NOME = 'VIDRACARIA E MARCENARIA BOA VISTA LTDA'",
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_VALOR1, PRO_CALCULO) "
            "VALUES (110, 'CHAPA MDF BRANCO 15MM', '7890000000110', 1, 100, 2)",
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_VALOR1, PRO_CALCULO) "
            "VALUES (111, 'CHAPA SEM MEDIDAS', '111', 1, 100, 2)",
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_VALOR1, PRO_CALCULO) "
            "VALUES (112, 'VIDRO POR AREA', '112', 1, 100, 1)",
            "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
            "VEN_ENTREGA, "
            "VEN_FIADO, VEN_FRETE, VEN_ABATIMENTO, PDV_CODIGO) VALUES (2, '2024-03-15', CURRENT_TIME, 2, 1, "
            "0, 0, "
            "0, 0, 0, 1)",
            "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
            "VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, VEI_MED1, VEI_MED2) VALUES (10, 2, 111, "
            "1, 1, "
            "100, 0, 0, 0, 1, 0, 0)",
            "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
            "VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, VEI_MED1, VEI_MED2) VALUES (11, 2, 110, "
            "1, 1, "
            "100, 0, 0, 0, 2.5, 1.25, 0.6)",
            "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
            "VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, VEI_MED1, VEI_MED2) VALUES (12, 2, 112, "
            "1, 1, "
            "100, 0, 0, 0, 1, 1, 1)",
        };
        for (const char *sql : linhas)
            exec(QString::fromLatin1(sql));
    }

    // ExportarVendaOptyWay takes no argument, so the sale is chosen by what the VEN dataset holds
    // when it is called.
    void abrirVenda(int venda)
    {
        dm->DataCase.OpenDataSetSQL(QStringLiteral("VEN"),
                                    QStringLiteral("WHERE V.VEN_CODIGO = %1").arg(venda), 0);
    }

    // Exports answering the dialogs; the error shown, if any.
    QString exportar(const QString &caminho)
    {
        // Stays empty when no error dialog appears, so an empty result means success. It is
        // declared before answers so that it outlives the handler that fills it.
        QString erro;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), trocatest::escolherArquivos({caminho}));
        answers.add(QStringLiteral("Erro"), trocatest::lerMensagem(erro));
        vxoptyway::ExportarVendaOptyWay();
        return erro;
    }
};

} // namespace

TEST_F(ExportaOptyWay, OneMeasuredItemOfThreeAgainstTheExpectedFile)
{
    abrirVenda(2);
    const QString arquivo = dir->filePath(QStringLiteral("projeto.ASC"));
    EXPECT_EQ(exportar(arquivo), QString());
    const QByteArray bytes = testutil::readFile(arquivo);
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("exchange/optyway.ASC"), bytes), QString());

    const QList<QByteArray> linhas = bytes.split('\n');
    // Three lines, each ended by a newline, split into four pieces, the last one empty. This is an
    // ASSERT because the indexing below relies on it.
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0].size(), 1242);
    EXPECT_EQ(linhas[1].size(), 1242);
    // One byte more than the 1026 characters LinhaItem returns, as the split removes only the
    // newline.
    EXPECT_EQ(linhas[2].size(), 1027);
    const QByteArray &c1 = linhas[0], &c2 = linhas[1], &item = linhas[2];
    // The company cut to 32, the date, N = 1 in both headers.
    EXPECT_EQ(c1.left(56), QByteArray("VIDRACARIA E MARCENARIA BOA VIST15032024               1"));
    EXPECT_EQ(c1.mid(56, 2), QByteArray("V4"));
    EXPECT_EQ(c2.left(8), QByteArray("       1"));
    EXPECT_EQ(item.left(16), QByteArray("7890000000110   "));
    EXPECT_EQ(item.mid(16, 5), QByteArray("    1"));
    EXPECT_EQ(item.mid(21, 12), QByteArray("MARIA CLIENT"));
    EXPECT_EQ(item.mid(33, 12), QByteArray("000000000002"));
    EXPECT_EQ(item.mid(53, 12), QByteArray("4.0       0Y"));
    EXPECT_EQ(item.mid(65, 8), QByteArray("       2")); // 2.5 to the even 2
    // Measures are stored in metres and written in millimetres, the second one first, each
    // right-aligned in 8: 0.6 gives 600.0 and 1.25 gives 1250.0.
    EXPECT_EQ(item.mid(81, 16), QByteArray("   600.0  1250.0"));
    EXPECT_EQ(item.mid(158, 19), QByteArray("15032024000     0.0"));
    EXPECT_TRUE(item.mid(177, 320).startsWith("VENDA: 0000002 / PRODUTO: CHAPA MDF BRANCO 15MM "));

    // A second export into the same file comes after the first: two headers
    // and their items, the first export left as it was; 3.5 goes to 4.
    const QByteArray primeira = testutil::readFile(arquivo);
    // 2.5 going to 2 and 3.5 going to 4 together tell rounding to even from rounding up, which
    // would give 3 and 4, and from truncation, which would give 2 and 3. The sale is not reopened,
    // so the new value must be read during the export.
    exec(QStringLiteral("UPDATE VENDASITENS SET VEI_SUBQTDE = 3.5 WHERE VEI_CODIGO = 11"));
    EXPECT_EQ(exportar(arquivo), QString());
    const QByteArray tudo = testutil::readFile(arquivo);
    ASSERT_TRUE(tudo.startsWith(primeira));
    const QList<QByteArray> depois = tudo.split('\n');
    // Six lines plus the empty last piece; the second export's headers are at 3 and 4 and its item
    // at 5.
    ASSERT_EQ(depois.size(), 7);
    // These 56 characters include N, which stays 1: it counts the items of its own export, not
    // those of the whole file.
    EXPECT_EQ(depois[3].left(56), c1.left(56));
    EXPECT_EQ(depois[5].mid(65, 8), QByteArray("       4"));
}

TEST_F(ExportaOptyWay, LongDescriptionCutAndTheRefusals)
{
    vxoptyway::TDadosOptyWay d;
    d.Venda = 7;
    vxoptyway::TItemOptyWay item;
    item.Produto = QString(400, QLatin1Char('P'));
    const QString linha = vxoptyway::LinhaItem(d, item);
    EXPECT_EQ(linha.size(), 1026);
    // The prefix takes 26 characters, leaving 294 of the 400 letters in the field of 320.
    EXPECT_EQ(linha.mid(177, 320),
              QStringLiteral("VENDA: 0000007 / PRODUTO: ") + QString(320 - 26, QLatin1Char('P')));
    // The next field starts at 177 + 320 = 497; blanks there show that the cut text did not spill
    // over and shift it.
    EXPECT_EQ(linha.mid(497, 8), QString(8, QLatin1Char(' ')));
    EXPECT_EQ(vxoptyway::Medida(0.0005), QStringLiteral("0.5"));

    const QString arquivo = dir->filePath(QStringLiteral("nada.ASC"));
    // No sale has been opened yet in this test, so this check must come before abrirVenda.
    EXPECT_EQ(exportar(arquivo), QStringLiteral("Nenhuma venda selecionada!"));
    // The fixture's sale of two mice has nothing measured.
    abrirVenda(1);
    EXPECT_EQ(
        exportar(arquivo),
        QStringLiteral("Não há nenhum produto com cálculo de medidas nesta venda para gerar o arquivo!"));
    // Both refusals were given this same path, so one check at the end covers the two.
    EXPECT_FALSE(QFileInfo::exists(arquivo));
}
