// The receipt engine on the text models: settings, columns, golden receipts.
#include "cupomfixture.h"
#include "entrypoints.h"
#include "printing_install.h"
#include "testutil.h"
#include "vx_inifile.h"
#include "vx_relcupom.h"
#include "vx_relcupom_form.h"

#include <QComboBox>
#include <QLineEdit>

TEST(CupomColunas, PercentWidthsRoundHalvesToEvenAndTheLastTakesTheRest)
{
    struct Caso
    {
        int colunas;
        QList<int> percentuais;
        QList<int> esperado;
    };
    const Caso casos[] = {
        {48, {25, 25, 25, 25}, {12, 12, 12, 12}},
        {40, {33, 33, 34}, {13, 13, 14}},
        {45, {50, 50}, {22, 23}},       // 22.5 rounds to 22 twice; the last gets the missing one
        {40, {60, 50, 10}, {24, 20, -4}}, // over 100 %: the last column shrinks below nothing
        {48, {10, 65, 25}, {5, 31, 12}},
        {48, {}, {}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(CupomLargurasColunas(c.percentuais, c.colunas), c.esperado) << c.colunas;
}

TEST_F(CupomTest, GoldenReceipts)
{
    const QList<recibos::Recibo> lista = recibos::recibosGolden();
    ASSERT_EQ(lista.size(), 15);
    for (const recibos::Recibo &r : lista) {
        const QByteArray esperado = golden(r.arquivo);
        ASSERT_FALSE(esperado.isEmpty()) << "missing golden file " << r.arquivo.toStdString();
        EXPECT_EQ(recibos::imprimeEmArquivo(r, pasta.path()), esperado) << r.arquivo.toStdString();
    }
    EXPECT_EQ(linhasCortaTudo(), 15);
}

TEST_F(CupomTest, TestReceiptLinesAndCuts)
{
    recibos::Recibo r = recibos::recibosGolden().at(3); // width 48, "DIEBOLD"
    ASSERT_EQ(r.corte, 3);
    const QByteArray b = recibos::imprimeEmArquivo(r, pasta.path());
    // The cut command, then the bottom lines.
    EXPECT_TRUE(b.endsWith(QByteArray("\x0A\x11\r\n\r\n\r\n\r\n"))) << b.right(20).toHex().toStdString();
    EXPECT_TRUE(b.contains("Linha 1, alinhada a esquerda\r\n"));
    EXPECT_TRUE(b.contains(QByteArray(21, ' ') + "Linha 3, alinhada a direita\r\n"));
    EXPECT_TRUE(b.contains("coluna 1    coluna 2        coluna 3    coluna 4\r\n"));
    EXPECT_TRUE(b.contains("acucar, algodao, abobora, voce\r\n"));
    r.corte = 0; // "NENHUM": no line at all
    const QByteArray semCorte = recibos::imprimeEmArquivo(r, pasta.path());
    EXPECT_EQ(semCorte.size() + 4, b.size());
    EXPECT_EQ(CupomComandoCorte(5).toLatin1(), QByteArray("\x1D\x76\x01"));
    EXPECT_EQ(CupomComandoCorte(6).toLatin1(), QByteArray("\x1D\x56\x00", 3));
    EXPECT_EQ(CupomComandoCorte(7), QString());
}

TEST_F(CupomTest, CompleteReceiptRemovesOnlyThePrintersAccents)
{
    const QByteArray b = recibos::imprimeEmArquivo(recibos::reciboCompleto(), pasta.path());
    // "é" and the rest of the printer's list lose their accents; "ñ", "è" and
    // "&" reach the printer as Windows-1252 bytes. The long text wraps with
    // one space at the start of the next line.
    EXPECT_TRUE(b.contains("\r\n  Cliente: acucar, algodao & cia (se\xF1or He \r\n   l\xE8ne \xE8) \r\n"))
        << b.toStdString();
    // Every line but the commands carries the margins 2 and 1.
    EXPECT_TRUE(b.contains("\r\n  " + QByteArray(40, '-') + " \r\n"));
    // An over-long right-aligned text is cut at the width, not wrapped.
    EXPECT_TRUE(b.contains("\r\n  TOTAL R$ 44,80 \x97 um texto alinhado a dir \r\n")) << b.toStdString();
}

TEST_F(CupomTest, WindowsModelsOpenNothingOnTheTextPrinter)
{
    recibos::Recibo r = recibos::reciboCompleto();
    recibos::configura(r, caminho(QStringLiteral("w.prn")));
    CupomConfig().Modelo = 2;
    CupomConfig().PrinterIndex = -1; // never an installed printer: the receipt opens nothing at all
    r.imprime();
    EXPECT_FALSE(QFile::exists(caminho(QStringLiteral("w.prn"))));
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("não está mais instalada")));
    erros.clear();
    EXPECT_EQ(cupom_getfontsize(), 9);
    CupomConfig().Modelo = 7;
    EXPECT_EQ(cupom_getfontsize(), 10);
}

TEST_F(CupomTest, LoadFoldsTheOlderKeysAndDeletesThem)
{
    const QString s = QStringLiteral("VXCUPOM");
    SaveConfig(s, QStringLiteral("PORTA"), QStringLiteral("COM2"));
    SaveConfig(s, QStringLiteral("MODELO"), 1);
    SaveConfig(s, QStringLiteral("LARGURA"), 72);
    SaveConfig(s, QStringLiteral("LARGURAMM"), 80);
    SaveConfig(s, QStringLiteral("SALTOMM"), 0);
    SaveConfig(s, QStringLiteral("LARGURACOL"), 40);
    SaveConfig(s, QStringLiteral("SALTOLIN"), 7);
    cupom_loadconfigs(s);
    TCupomConfig &c = CupomConfig();
    EXPECT_EQ(c.Largura, 80);   // Windows model: the millimetre keys
    EXPECT_EQ(c.MgInferior, 5); // SALTOMM 0 changes nothing
    EXPECT_EQ(c.Printer, QStringLiteral("COM2"));
    EXPECT_TRUE(c.QuebraPagina);
    for (const char *velha : {"LARGURAMM", "SALTOMM", "LARGURACOL", "SALTOLIN"})
        EXPECT_EQ(LoadConfig(s, QString::fromLatin1(velha), -1).toInt(), -1) << velha;
    EXPECT_EQ(LoadConfig(s, QStringLiteral("LARGURA"), -1).toInt(), 72); // folded in memory only

    // A text model takes the column and line keys; NETDIR wins over PORTA.
    SaveConfig(s, QStringLiteral("MODELO"), 4);
    SaveConfig(s, QStringLiteral("LARGURAMM"), 80);
    SaveConfig(s, QStringLiteral("LARGURACOL"), 42);
    SaveConfig(s, QStringLiteral("SALTOLIN"), 7);
    SaveConfig(s, QStringLiteral("NETDIR"), QStringLiteral("\\\\caixa\\cupom"));
    cupom_loadconfigs(s);
    EXPECT_EQ(c.Largura, 42);
    EXPECT_EQ(c.MgInferior, 7);
    EXPECT_EQ(c.Printer, QStringLiteral("\\\\caixa\\cupom"));

    cupom_saveconfigs(s);
    EXPECT_EQ(LoadConfig(s, QStringLiteral("LARGURA"), -1).toInt(), 42);
    EXPECT_EQ(LoadConfig(s, QStringLiteral("PRINTER"), QString()).toString(), QStringLiteral("\\\\caixa\\cupom"));
    EXPECT_EQ(LoadConfig(s, QStringLiteral("PORTA"), QString()).toString(), QStringLiteral("COM2")); // not written
}

TEST_F(CupomTest, EditConfigsCancelledStillSavesAndConfirmedCopiesBack)
{
    const QString s = QStringLiteral("VXCUPOM");
    TCupomConfig &c = CupomConfig();
    c.Modelo = 0;
    c.Largura = 48;
    c.Printer = QStringLiteral("LPT2");
    c.PrinterIndex = 5;
    respostas->add(QStringLiteral("TFrmCupom"), [](QDialog &d) {
        auto &f = static_cast<TFrmCupom &>(d);
        f.Medida(TFrmCupom::EdtLargura)->setText(QStringLiteral("32"));
        return ui::answerKey(Qt::Key_Escape)(d);
    });
    EXPECT_FALSE(cupom_editconfigs(false, true, s));
    EXPECT_EQ(c.Largura, 48);
    EXPECT_EQ(LoadConfig(s, QStringLiteral("LARGURA"), -1).toInt(), 48);
    EXPECT_EQ(LoadConfig(s, QStringLiteral("PRINTER"), QString()).toString(), QStringLiteral("LPT2"));

    respostas->add(QStringLiteral("TFrmCupom"), [](QDialog &d) {
        auto &f = static_cast<TFrmCupom &>(d);
        f.Medida(TFrmCupom::EdtLargura)->setText(QStringLiteral("32"));
        f.CbCorta->setCurrentIndex(2);
        return ui::answerKey(Qt::Key_F2)(d);
    });
    EXPECT_TRUE(cupom_editconfigs(true, false, s));
    EXPECT_EQ(c.Largura, 32);
    EXPECT_EQ(c.CortaPapel, 2);
    EXPECT_EQ(c.PrinterIndex, -1); // no printer was selected
    EXPECT_EQ(LoadConfig(s, QStringLiteral("LARGURA"), -1).toInt(), 48); // not saved this time
}

TEST_F(CupomTest, TestReceiptIsTheCallTheConfigurationWindowRuns)
{
    InstallPrinting();
    const recibos::Recibo r = recibos::recibosGolden().at(0);
    recibos::configura(r, caminho(QStringLiteral("teste.prn")));
    QVariantMap v{{QStringLiteral("Perfil"), 1}, {QStringLiteral("Preview"), false}};
    ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("cupom_test"), v));
    EXPECT_EQ(testutil::readFile(caminho(QStringLiteral("teste.prn"))), golden(r.arquivo));
    entrypoints::Unregister(QStringLiteral("cupom_test"));
    entrypoints::Unregister(QStringLiteral("cupom_editconfigs"));
}
