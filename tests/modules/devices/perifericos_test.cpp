// The scale-label mask editor over the store's products, the card-terminal
// integrator's set-up and the cash drawer, with outside programs of our own
// (small scripts that record their arguments) beside the test's executable.
#include "devices_install.h"
#include "lookups_fixture.h"

#include "dm.h"
#include "entrypoints.h"
#include "formauxetiqbalanca.h"
#include "platform/ui/modal.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QThread>

using lookupstest::LookupsTest;

namespace {

// programa puts a script where the program under test is expected, and argumentos reads what it
// recorded. Even a run without arguments records "0|", so an empty string means that the script
// has not run or has not finished.
class PerifericosTest : public LookupsTest
{
  protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        InstallDevices();
    }
    void TearDown() override
    {
        for (const char *n :
             {"TDM.AbrirGaveta", "TDM.LerPesoBalanca", "TFrmAuxEtiqBalanca", "TEF_Configurar", "TFrmBalForm"})
            entrypoints::Unregister(QString::fromLatin1(n));
        LookupsTest::TearDown();
    }

    // An executable script at the path (below the executable's folder) that
    // writes its argument count and arguments to <path>.args after the pause.
    QString programa(const QString &relativo, const QString &pausa = QStringLiteral("0"))
    {
        const QString caminho = GetDirConfig(relativo);
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The shell's printf repeats its format for each argument, so the count comes first and
        // every item ends in a bar: one argument GAVETA gives "1|GAVETA|". The text goes to a .tmp
        // file and is then renamed, so whoever waits for the .args file never reads half of it.
        f.write(
            QStringLiteral(
                "#!/bin/sh\nsleep %1\nprintf '%s|' \"$#\" \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.args\"\n")
                .arg(pausa)
                .toUtf8());
        // Closed before anything can start it: the text must be on disk, and Linux refuses to
        // execute a file that is still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return caminho;
    }
    static QString argumentos(const QString &caminho)
    {
        QFile f(caminho + QStringLiteral(".args"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // What a program started without waiting wrote, once it did (up to 10 s).
    static QString argumentosAguardados(const QString &caminho)
    {
        QElapsedTimer t;
        t.start();
        // Looks every 20 ms. When the ten seconds run out the result is an empty string, so the
        // caller's comparison fails instead of the test hanging.
        while (!QFile::exists(caminho + QStringLiteral(".args")) && t.elapsed() < 10000)
            QThread::msleep(20);
        return argumentos(caminho);
    }

    // The map is taken by value, so whatever the entry point writes into it is dropped; callers
    // look at mensagens and at the recorded arguments. A failed ASSERT_TRUE leaves only this
    // method, not the test that called it.
    void chama(const QString &nome, QVariantMap v)
    {
        ui::ModalAnswers answers;
        coletaMensagens(answers);
        ASSERT_TRUE(entrypoints::RunCall(nome, v));
    }

    QString testaEtiqueta(TFrmAuxEtiqBalanca &f, const QString &mascara, const QString &etiqueta)
    {
        f.EdtMascara->setText(mascara);
        f.EdtTeste->setText(etiqueta);
        f.EdtTeste->setFocus();
        // Return in the test edit runs the lookup. keyClick delivers the key at once, so the
        // result label is already filled when the next lines read it.
        QTest::keyClick(f.EdtTeste, Qt::Key_Return);
        EXPECT_FALSE(DM->PRO.Active()) << "the products are closed after the test";
        return f.LblResultado->text();
    }
};

TEST_F(PerifericosTest, LabelMaskFindsTheProductAndItsValue)
{
    // Three products for three sources of the price: 50 costs 5 because its promotion is over, 51
    // costs 0.4 and not 0.5 while the promotion lasts, and 52 has no price of its own. The dates
    // are relative to the database's current day, so the test does not age.
    exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_UNIDADE, PRO_VALOR1, "
                        "PRO_VALORPROMO, PRO_DATAPROMO, PRO_BALUNIDADE) VALUES "
                        "(50, 'QUEIJO', '12345', 'KG', 5, 4, CURRENT_DATE - 1, 'K')"));
    exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_UNIDADE, PRO_VALOR1, "
                        "PRO_VALORPROMO, PRO_DATAPROMO, PRO_BALUNIDADE) VALUES "
                        "(51, 'PAO', '777', 'UN', 0.5, 0.4, CURRENT_DATE, 'U')"));
    exec(QStringLiteral("INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_UNIDADE, PRO_VALOR1) "
                        "VALUES (52, 'DIVERSOS', '888', 'UN', 0)"));
    struct Caso
    {
        const char *mascara;
        const char *etiqueta;
        const char *resultado;
    };
    // The marks before the first A take no character of the label; from there on mask and label
    // run side by side. In 2012345015000 the P's cover 012345 and the Q's 01500. With $ these are
    // money, 15.00, and the quantity is 15 / 5 = 3. With # the digits count in thousandths and not
    // in hundredths, so the same label is worth 1.50 and gives 0.3. Without $ they are the
    // quantity: 00750 with # is 0.75, times 5 makes 3.75.
    const Caso casos[] = {
        // A price label: code 012345 without its leading zero, 015,00 of value.
        {"$APPPPPPQQQQQA", "2012345015000", "12345 - QUEIJO - QTDE: 3 - VALOR: R$ 15,00"},
        {"#$APPPPPPQQQQQA", "2012345015000", "12345 - QUEIJO - QTDE: 0,3 - VALOR: R$ 1,50"},
        // A weight label; the promotion ended yesterday.
        {"#APPPPPPQQQQQA", "2012345007500", "12345 - QUEIJO - QTDE: 0,75 - VALOR: R$ 3,75"},
        // Sold by the unit: the digits are the count; the promotion lasts today.
        {"APPPPPPQQQQQA", "2000777000030", "777 - PAO - QTDE: 3 - VALOR: R$ 1,20"},
        {"#APPPPPPQQQQQA", "2000777000030", "777 - PAO - QTDE: 3 - VALOR: R$ 1,20"},
        // No price: the label's value is the price.
        {"APPPPPPQQQQQA", "2000888002000", "888 - DIVERSOS - QTDE: 2 - VALOR: R$ 4,00"},
        {"$APPPPPPQQQQQA", "2099999015000", "O CÓDIGO 99999 NÃO FOI ENCONTRADO"},
        // The code is a value of the statement, quote and all.
        {"$EAPPPPPPQQQQQA", "2'12345015000", "O CÓDIGO '12345 NÃO FOI ENCONTRADO"},
    };
    TFrmAuxEtiqBalanca f;
    f.show();
    // One window serves all the cases, so each test of a label must also leave it ready for the
    // next.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mascara + std::string(" ") + c.etiqueta);
        EXPECT_EQ(testaEtiqueta(f, QString::fromLatin1(c.mascara), QString::fromLatin1(c.etiqueta)),
                  QString::fromUtf8(c.resultado));
    }
    // The last case ends in a product not found; a good label is tested again so that the saved
    // screen shows a full result.
    testaEtiqueta(f, QStringLiteral("$APPPPPPQQQQQA"), QStringLiteral("2012345015000"));
    f.resize(620, 600);
    // Lets the new size reach the layout before the picture is taken.
    QApplication::processEvents();
    apptest::saveScreen(&f, QStringLiteral("devices_etiqbalanca"));
}

TEST_F(PerifericosTest, LabelMaskIsSavedIntoTheRowUnderEdit)
{
    dm->CFG.Open();
    // The window writes into the row as it finds it, so the row has to be in edit state before the
    // window opens.
    dm->CFG.Edit();
    dm->CFG.FieldByName(QStringLiteral("CFG_PDV_BALANCA")).setAsString(QStringLiteral("$APPPPPPQQQQQA"));
    QVariantMap v;
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Edição de leitura de etiquetas"), [](QDialog &d) {
        auto &f = static_cast<TFrmAuxEtiqBalanca &>(d);
        // The mask shown is the one set in the row above, though that row has not been posted.
        EXPECT_EQ(f.EdtMascara->text(), QStringLiteral("$APPPPPPQQQQQA"));
        f.EdtMascara->setText(QStringLiteral("#APPPPPPQQQQQA"));
        lookupstest::tecla(f, Qt::Key_F2);
        return d.result();
    });
    // The map comes back with ModalResult, and the second call below uses the same map, so its
    // mrCancel has to replace the mrOk left here.
    ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("TFrmAuxEtiqBalanca"), v));
    EXPECT_EQ(v.value(QStringLiteral("ModalResult")).toInt(), ui::mrOk);
    EXPECT_EQ(dm->CFG.FieldByName(QStringLiteral("CFG_PDV_BALANCA")).AsString(),
              QStringLiteral("#APPPPPPQQQQQA"));
    // Esc leaves the row alone.
    answers.add(QStringLiteral("Edição de leitura de etiquetas"), [](QDialog &d) {
        auto &f = static_cast<TFrmAuxEtiqBalanca &>(d);
        f.EdtMascara->setText(QStringLiteral("APPPPPPQQQQQA"));
        lookupstest::tecla(f, Qt::Key_Escape);
        return d.result();
    });
    ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("TFrmAuxEtiqBalanca"), v));
    EXPECT_EQ(v.value(QStringLiteral("ModalResult")).toInt(), ui::mrCancel);
    EXPECT_EQ(dm->CFG.FieldByName(QStringLiteral("CFG_PDV_BALANCA")).AsString(),
              QStringLiteral("#APPPPPPQQQQQA"));
    // Drops the edit, so neither mask is posted to the table.
    dm->CFG.Cancel();
}

TEST_F(PerifericosTest, IntegratorSetUpStartsWithConfigura)
{
    const QString integrador = QStringLiteral("TEFCAPPTA/BIN/vxpdvTEFCappta.exe");
    const QString naoEncontrado = QStringLiteral("Erro: O integrador ") + GetDirConfig(integrador) +
                                  QStringLiteral(" não foi encontrado!");
    // salvo goes into the settings and naTela into the call; presente says whether the program
    // exists on disk.
    struct Caso
    {
        int salvo;
        int naTela;
        bool presente;
        QStringList mensagens;
        QString argumentos;
    };
    // With both numbers at 0 there is no path to name, which leaves two blanks in a row in the
    // message, and the program on disk makes no difference. A 1 on either side is enough to find
    // the integrator, so the number on the screen works before it is saved.
    const Caso casos[] = {
        {0, 0, false, {QStringLiteral("Erro: O integrador  não foi encontrado!")}, QString()},
        {0, 0, true, {QStringLiteral("Erro: O integrador  não foi encontrado!")}, QString()},
        {0, 1, false, {naoEncontrado}, QString()},
        {0, 1, true, {}, QStringLiteral("1|CONFIGURA|")},
        {1, 0, true, {}, QStringLiteral("1|CONFIGURA|")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.salvo).arg(c.naTela).arg(c.presente).toStdString());
        // The program and its record from the case before are removed; an old .args file would
        // otherwise pass for a run of this case.
        QFile::remove(GetDirConfig(integrador));
        QFile::remove(GetDirConfig(integrador) + QStringLiteral(".args"));
        if (c.presente)
            programa(integrador);
        SaveConfig(QStringLiteral("GERAL"), QStringLiteral("TEF"), c.salvo);
        mensagens.clear();
        chama(QStringLiteral("TEF_Configurar"), {{QStringLiteral("Provedor"), c.naTela}});
        EXPECT_EQ(mensagens, c.mensagens);
        // Waited for: what it wrote is there when the call returns.
        EXPECT_EQ(argumentos(GetDirConfig(integrador)), c.argumentos);
    }
}

TEST_F(PerifericosTest, DrawerProgramIsStartedAsTheCallAsks)
{
    const QString msgFalta =
        QStringLiteral("Erro: O programa para abertura de gaveta não foi encontrado, baixe-o "
                       "no site do desenvolvedor!");
    const auto gaveta = [this](bool automatico) {
        chama(QStringLiteral("TDM.AbrirGaveta"), {{QStringLiteral("Automatico"), automatico}});
    };
    // Automatic with ABREGAVETA off: nothing, not even the missing program's message.
    gaveta(true);
    EXPECT_TRUE(mensagens.isEmpty());
    // The pause of one second is what lets the check further down tell a call that waits from one
    // that does not: had the call waited, the record would exist on its return.
    const QString ter = programa(QStringLiteral("TERGAVETA.EXE"), QStringLiteral("1"));
    gaveta(true);
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_FALSE(QFile::exists(ter + QStringLiteral(".args")));

    // Automatic: "GAVETA", without waiting for the program.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("ABREGAVETA"), true);
    gaveta(true);
    EXPECT_FALSE(QFile::exists(ter + QStringLiteral(".args"))) << "the call does not wait";
    // The record is the last thing the script writes, so once it is read here, it can be removed
    // below without being written again by this run.
    EXPECT_EQ(argumentosAguardados(ter), QStringLiteral("1|GAVETA|"));
    EXPECT_TRUE(mensagens.isEmpty());

    // Not automatic: the first program, no argument, waited for.
    const QString tg = programa(QStringLiteral("GAVETA/BIN/TGAVETA.EXE"), QStringLiteral("0.3"));
    QFile::remove(ter + QStringLiteral(".args"));
    gaveta(false);
    EXPECT_EQ(argumentos(tg), QStringLiteral("0|"));
    EXPECT_FALSE(QFile::exists(ter + QStringLiteral(".args")));

    // Neither program: the message, automatic or not.
    QFile::remove(tg);
    QFile::remove(ter);
    gaveta(true);
    gaveta(false);
    // The list is not cleared anywhere in this test, so exactly two entries also mean that none of
    // the calls before left a message. ABREGAVETA is still on, which is why the automatic call
    // complains too.
    EXPECT_EQ(mensagens, (QStringList{msgFalta, msgFalta}));
}

} // namespace
