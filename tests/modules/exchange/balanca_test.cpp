// The scale-program files and the price-terminal file on the store fixture:
// every maker's layout against its expected file, the price of a promotion
// ending today or yesterday, codes the scale cannot keep left out and named,
// a folder that is not there, the settings, and the terminal's lines.
#include "appfixture.h"
#include "entrypoints.h"
#include "esperados.h"
#include "exchange_install.h"
#include "formauxbalanca.h"
#include "terminalconsulta.h"
#include "testutil.h"
#include "troca_suporte.h"
#include "vx_datacase.h"
#include "vx_dialog_form.h"
#include "vx_inifile.h"

#include "platform/rtl/cp1252.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

void gravarBytes(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

class ArquivosBalanca : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The Part's product (12,50 for 30 days, by unit); a name of 30
        // characters sold by weight with a two-line recipe and a promotion
        // ending today; a promotion that ended yesterday with no shelf life;
        // a code of 13 digits, none and one with a letter.
        const char *produtos[] = {
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_VALOR1, "
            "PRO_VALIDADEDIAS, "
            "PRO_BALUNIDADE, PRO_USABALANCA) VALUES (100, 'QUEIJO MINAS', '123', 1, 12.5, 30, 'U', 0)",
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_VALOR1, "
            "PRO_VALORPROMO, "
            "PRO_DATAPROMO, PRO_VALIDADEDIAS, PRO_BALUNIDADE, PRO_RECEITA, PRO_USABALANCA) VALUES (101, "
            "'MORTADELA DEFUMADA FATIADA 1KG', '456', 1, 30, 25, CURRENT_DATE, 5, 'P', "
            "'FARINHA, OVOS' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'LEITE E SAL', 0)",
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_VALOR1, "
            "PRO_VALORPROMO, "
            "PRO_DATAPROMO, PRO_USABALANCA) VALUES (102, 'PAO DE QUEIJO', '789', 1, 20, 15, CURRENT_DATE - "
            "1, 0)",
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_VALOR1, "
            "PRO_USABALANCA) "
            "VALUES (103, 'LINGUICA', '7891234567890', 1, 18, 0)",
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_VALOR1, PRO_USABALANCA) "
            "VALUES (104, 'SALAME', 1, 40, 0)",
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_VALOR1, "
            "PRO_USABALANCA) "
            "VALUES (105, 'COPA', '12A', 1, 50, 0)",
            // Not marked for the scale.
            "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_VALOR1, "
            "PRO_USABALANCA) "
            "VALUES (106, 'ARROZ', '111', 1, 5, 1)",
        };
        for (const char *sql : produtos)
            exec(QString::fromLatin1(sql));
        pasta = dir->filePath(QStringLiteral("balanca")) + QLatin1Char('/');
        QDir().mkpath(pasta);
    }

    // Generates with the maker and Toledo model; the closing message.
    QString gerar(int marca, int modelo = 1, bool receitas = true)
    {
        TFrmAuxBalanca f;
        f.show();
        f.CbBalanca->setCurrentIndex(marca);
        f.CbBalancaChange();
        f.EdtLocal->setText(pasta);
        f.CbModelo->setCurrentIndex(modelo);
        f.CkProdutos->setChecked(true);
        if (f.CkReceitas->isEnabled())
            f.CkReceitas->setChecked(receitas);
        QString fim;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Concluído"), trocatest::lerMensagem(fim));
        answers.add(QStringLiteral("Erro"), trocatest::lerMensagem(fim));
        f.BtnGerarClick();
        return fim;
    }

    QByteArray arquivo(const QString &nome) { return testutil::readFile(pasta + nome); }

    QString pasta;
};

} // namespace

TEST_F(ArquivosBalanca, EveryMakersLayoutAgainstItsExpectedFile)
{
    EXPECT_EQ(gerar(vxbalanca::mbFilizola), QStringLiteral("Processo concluído!"));

    const QByteArray cadtxt = arquivo(QStringLiteral("CADTXT.TXT"));
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("exchange/balanca/CADTXT.TXT"), cadtxt), QString());
    // The Part's product: code, U, name in 22, price in cents, shelf life;
    // the 30-character name cut to 22 at the promotional price of today;
    // yesterday's promotion over.
    EXPECT_TRUE(cadtxt.contains("000123UQUEIJO MINAS          0001250030\r\n"));
    EXPECT_TRUE(cadtxt.contains("000456PMORTADELA DEFUMADA FAT0002500005\r\n"));
    EXPECT_TRUE(cadtxt.contains("000789PPAO DE QUEIJO         0002000000\r\n"));
    // 13 digits keep their first six, no code is six zeros, a letter stays.
    EXPECT_TRUE(cadtxt.contains("789123PLINGUICA              0001800000\r\n"));
    EXPECT_TRUE(cadtxt.contains("000000PSALAME                0004000000\r\n"));
    EXPECT_TRUE(cadtxt.contains("00012APCOPA                  0005000000\r\n"));
    EXPECT_FALSE(cadtxt.contains("ARROZ"));

    // One recipe record, between its codes and "@", its line break kept, in
    // the ANSI code page.
    const QByteArray receitas = arquivo(QStringLiteral("REC_ASS.TXT"));
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("exchange/balanca/REC_ASS.TXT"), receitas), QString());
    EXPECT_EQ(receitas,
              rtl::toCp1252(QStringLiteral("ESPAÇO RESER000456000456FARINHA, OVOS\r\nLEITE E SAL@\r\n")));

    const struct
    {
        int modelo;
        const char *nome, *esperado;
        int largura;
    } toledo[] = {{0, "TXITENS.TXT", "TXITENS.TXT", 320},
                  {1, "CADASTRO.TXT", "CADASTRO.TXT", 83},
                  {2, "ITENSMGV.TXT", "ITENSMGV_1.TXT", 114},
                  {3, "ITENSMGV.TXT", "ITENSMGV_2.TXT", 149}};
    for (const auto &t : toledo) {
        gerar(vxbalanca::mbToledo, t.modelo);
        const QByteArray conteudo = arquivo(QString::fromLatin1(t.nome));
        EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("exchange/balanca/") + QLatin1String(t.esperado),
                                          conteudo),
                  QString())
            << t.esperado;
        const QList<QByteArray> linhas = conteudo.split('\n');
        ASSERT_EQ(linhas.size(), 7) << t.esperado; // six products and the end
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(linhas[i].size(), t.largura + 1) << t.esperado << " " << i;
        // The 30-character name is kept whole in its 50.
        EXPECT_TRUE(conteudo.contains("MORTADELA DEFUMADA FATIADA 1KG                    ")) << t.esperado;
    }
    // Model 2: type 1 and the price 001250 for the Part's product.
    EXPECT_TRUE(testutil::readFile(pasta + QStringLiteral("CADASTRO.TXT"))
                    .contains("011000123001250030QUEIJO MINAS"));
    // Model 1 carries the two-line recipe on its one line, padded to 250.
    const QByteArray txitens = arquivo(QStringLiteral("TXITENS.TXT"));
    EXPECT_TRUE(txitens.contains("FATIADA 1KG                    FARINHA, OVOS  LEITE E SAL" +
                                 QByteArray(250 - 26, ' ') + "\r\n"));

    gerar(vxbalanca::mbUrano);
    const QByteArray urano = arquivo(QStringLiteral("PRODUTOS.TXT"));
    EXPECT_EQ(teste::ConferirEsperado(QStringLiteral("exchange/balanca/PRODUTOS.TXT"), urano), QString());
    EXPECT_TRUE(urano.contains("000123*6QUEIJO MINAS        000012,5000030D\r\n"));
    EXPECT_TRUE(urano.contains("000456*0MORTADELA DEFUMADA F000025,0000005D\r\n"));
    EXPECT_TRUE(urano.contains("789123*0LINGUICA            000018,0000000D\r\n"));
}

TEST_F(ArquivosBalanca, NoProductGivesEmptyFilesAndAMissingFolderNothing)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_USABALANCA = 1"));
    // An earlier file is replaced whole.
    gravarBytes(pasta + QStringLiteral("CADTXT.TXT"), "OLD\r\n");
    EXPECT_EQ(gerar(vxbalanca::mbFilizola), QStringLiteral("Processo concluído!"));
    for (const char *nome : {"CADTXT.TXT", "REC_ASS.TXT"}) {
        EXPECT_TRUE(QFileInfo::exists(pasta + QLatin1String(nome))) << nome;
        EXPECT_TRUE(arquivo(QLatin1String(nome)).isEmpty()) << nome;
    }

    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_USABALANCA = 0"));
    const QString base = pasta;
    pasta = dir->filePath(QStringLiteral("nao/existe")) + QLatin1Char('/');
    EXPECT_EQ(gerar(vxbalanca::mbToledo),
              QStringLiteral("A pasta \"") + pasta +
                  QStringLiteral("\" não existe ou não pode ser gravada, nenhum arquivo foi gerado!"));
    EXPECT_FALSE(QFileInfo::exists(dir->filePath(QStringLiteral("nao"))));
    pasta = base;
    // Without the recipe box only the product file is written.
    QFile::remove(pasta + QStringLiteral("REC_ASS.TXT"));
    gerar(vxbalanca::mbFilizola, 1, false);
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("REC_ASS.TXT")));
    EXPECT_FALSE(arquivo(QStringLiteral("CADTXT.TXT")).isEmpty());
}

TEST_F(ArquivosBalanca, SettingsAndTheMakersBoxes)
{
    {
        TFrmAuxBalanca f;
        f.show();
        // Defaults: Filizola in its folder under home, model 2, both files.
        EXPECT_EQ(f.CbBalanca->currentIndex(), 0);
        EXPECT_EQ(f.EdtLocal->text(), QDir::homePath() + QStringLiteral("/Filizola/"));
        EXPECT_EQ(f.CbModelo->currentIndex(), 1);
        EXPECT_FALSE(f.CbModelo->isEnabled());
        EXPECT_TRUE(f.CkReceitas->isEnabled() && f.CkReceitas->isChecked());
        apptest::saveScreen(&f, QStringLiteral("balanca_janela"));

        f.CbBalanca->setCurrentIndex(vxbalanca::mbUrano);
        f.CbBalancaChange();
        EXPECT_FALSE(f.CkReceitas->isEnabled());
        EXPECT_FALSE(f.CkReceitas->isChecked());
        EXPECT_EQ(f.EdtLocal->text(), QDir::homePath() + QStringLiteral("/URANO/URF32/"));
        f.CbBalanca->setCurrentIndex(vxbalanca::mbToledo);
        f.CbBalancaChange();
        EXPECT_TRUE(f.CbModelo->isEnabled());
        EXPECT_EQ(f.EdtLocal->text(), QDir::homePath() + QStringLiteral("/TOLEDO/MGV5/"));
        f.EdtLocal->setText(pasta.chopped(1));
        f.EdtLocalExit();
        EXPECT_EQ(f.EdtLocal->text(), pasta);
        f.CbModelo->setCurrentIndex(3);
        f.BtnFecharClick();
    }
    EXPECT_EQ(LoadConfig(QStringLiteral("BALANCA"), QStringLiteral("MARCA"), 0).toInt(), 1);
    TFrmAuxBalanca g;
    g.show();
    EXPECT_EQ(g.CbBalanca->currentIndex(), vxbalanca::mbToledo);
    EXPECT_EQ(g.CbModelo->currentIndex(), 3);
    EXPECT_EQ(g.EdtLocal->text(), pasta);
    EXPECT_FALSE(g.CkReceitas->isChecked());
}

TEST_F(ArquivosBalanca, PriceTerminalFile)
{
    // Tomorrow's and today's promotions run; no end date gives "0".
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_VALORPROMO = 9.9, PRO_DATAPROMO = CURRENT_DATE + 1 "
                        "WHERE PRO_CODIGO = 100"));
    exec(QStringLiteral(
        "UPDATE PRODUTOS SET PRO_VALORPROMO = 7, PRO_DATAPROMO = NULL WHERE PRO_CODIGO = 102"));
    QString mensagem;
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Erro"), trocatest::lerMensagem(mensagem));
        vxterminal::GerarArquivoTerminalConsulta();
    }
    EXPECT_EQ(mensagem, QStringLiteral("Nenhum produto selecionado, faça uma pesquisa antes!"));

    dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO IN (100, 101, 102)"),
                                0);
    const QString arquivo = dir->filePath(QStringLiteral("tcserver.txt"));
    gravarBytes(arquivo, "OLD\r\nOLD\r\nOLD\r\nOLD\r\n");
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), trocatest::escolherArquivos({arquivo}));
        answers.add(QStringLiteral("Concluído"), trocatest::lerMensagem(mensagem));
        vxterminal::GerarArquivoTerminalConsulta();
    }
    EXPECT_EQ(mensagem, QStringLiteral("Arquivo gerado com sucesso!"));
    EXPECT_EQ(testutil::readFile(arquivo), QByteArray("456|MORTADELA DEFUMADA FATIADA 1KG|30|25|\r\n"
                                                      "789|PAO DE QUEIJO|20|0|\r\n"
                                                      "123|QUEIJO MINAS|12,5|9,9|\r\n"));

    // A separator inside a name stays inside its field.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_NOME = 'QUEIJO | MINAS' WHERE PRO_CODIGO = 100"));
    dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 100"), 0);
    EXPECT_EQ(vxterminal::LinhaTerminalConsulta(), QStringLiteral("123|QUEIJO / MINAS|12,5|9,9|"));
}

TEST_F(ArquivosBalanca, TheMenuCommandsReachTheirCode)
{
    InstallExchange();
    for (const char *comando : {"itBalancaClick", "GerararquivopTerminaldeConsultaGERTECTCServer1Click",
                                "Exportararquivotxtcomlistadenomeseemailsseparadospor1Click",
                                "ExportarvCardsvcf1Click", "ExportarvendaparaoOPTYWAY1Click"})
        EXPECT_TRUE(entrypoints::HasCommand(QLatin1String(comando))) << comando;
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Gerador de Arquivos de Importação"), ui::mrCancel);
    entrypoints::RunCommand(QStringLiteral("itBalancaClick"), QString(), nullptr);
    ASSERT_EQ(answers.opened().size(), 1);
    EXPECT_EQ(answers.opened()[0].className, QStringLiteral("TFrmAuxBalanca"));
    EXPECT_TRUE(answers.opened()[0].answered);
}
