// The scale on a serial port (a pseudo-terminal with a scale of our own on the
// other side), read hidden and through its settings window, the old settings
// file, and the counter's picker weighing a product.
#include "balancafalsa.h"
#include "devices_install.h"
#include "lookups_fixture.h"

#include "entrypoints.h"
#include "formpdvpreco.h"
#include "platform/ui/modal.h"
#include "radubal.h"
#include "vx_balanca_form.h"
#include "vx_inifile.h"
#include "vx_serialport.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using lookupstest::LookupsTest;

namespace {

// Section of the settings that SetUp fills and that TFrmBalForm loads from and writes back to.
const QString kSecao = QStringLiteral("LEITURA_BALANCA");

// Every test gets its own fixture and so its own scale. As a member, balanca is already listening
// when SetUp writes its port into the settings, and it is destroyed only after TearDown has run.
class BalancaTest : public LookupsTest
{
  protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        InstallDevices();
        // Without a pseudo-terminal there is no port to name in the settings; a fatal failure here
        // also keeps the test's body from running.
        ASSERT_TRUE(balanca.aberta());
        SaveConfig(kSecao, QStringLiteral("BALANCA"), int(balToledo));
        SaveConfig(kSecao, QStringLiteral("PORTASERIAL"), balanca.porta());
        // In seconds. It keeps the cases where the scale stays silent or stops halfway short.
        SaveConfig(kSecao, QStringLiteral("TIMEOUT"), QStringLiteral("1"));
    }
    void TearDown() override
    {
        // The entry points are reached through free functions and not through the fixture, so they
        // are taken out by name before the base class tears down.
        for (const char *n :
             {"TDM.AbrirGaveta", "TDM.LerPesoBalanca", "TFrmAuxEtiqBalanca", "TEF_Configurar", "TFrmBalForm"})
            entrypoints::Unregister(QString::fromLatin1(n));
        LookupsTest::TearDown();
    }

    // TDM.LerPesoBalanca through the registry, the error dialogs collected.
    double lePeso()
    {
        ui::ModalAnswers answers;
        coletaMensagens(answers);
        // The map carries the arguments in and the result out. A call that left Peso out would
        // read as 0 here, which differs from the -1 of a failed reading.
        QVariantMap v{{QStringLiteral("Mostrar"), false}};
        EXPECT_TRUE(entrypoints::RunCall(QStringLiteral("TDM.LerPesoBalanca"), v));
        return v.value(QStringLiteral("Peso")).toDouble();
    }

    devicestest::BalancaFalsa balanca;
};

TEST_F(BalancaTest, HiddenReadingGivesTheWeightOrTheScalesReason)
{
    // The caller gets -1 for every failure, while UltimoPeso keeps the reason apart: -1 unstable,
    // -2 negative, -10 overweight, -9 an incomplete answer, 0 no answer at all.
    struct Caso
    {
        int modelo;
        QByteArray resposta;
        double peso;   // TDM.LerPesoBalanca
        double ultimo; // UltimoPeso
        QString status;
        QString legivel; // UltimaResposta
    };
    const QString timeOut = QStringLiteral("TimeOut! Coloque o produto sobre a Balança!");
    // The literals are split after \x02 because a hex escape swallows all the hex digits that
    // follow it: written in one piece, "\x020" would be a single character. Digits without a comma
    // count in thousandths, so 01234 is 1.234, while 0,750 is taken as it stands.
    const Caso casos[] = {
        {balToledo,
         QByteArray("\x02"
                    "0,750\x03"),
         0.75, 0.75, QStringLiteral("Leitura OK !"), QStringLiteral("#2 0 , 7 5 0 #3 ")},
        {balFilizola,
         QByteArray("\x02"
                    "01234\x03"),
         1.234, 1.234, QStringLiteral("Leitura OK !"), QStringLiteral("#2 0 1 2 3 4 #3 ")},
        {balToledo,
         QByteArray("\x02"
                    "IIIII\x03"),
         -1, -1, QStringLiteral("Peso Instavel! Tente Nova Leitura"), QStringLiteral("#2 I I I I I #3 ")},
        {balToledo,
         QByteArray("\x02"
                    "NNNNN\x03"),
         -1, -2, QStringLiteral("Peso Negativo!"), QStringLiteral("#2 N N N N N #3 ")},
        {balToledo,
         QByteArray("\x02"
                    "SSSSS\x03"),
         -1, -10, QStringLiteral("Sobrepeso!"), QStringLiteral("#2 S S S S S #3 ")},
        // An answer cut short, and an answer without digits.
        {balToledo,
         QByteArray("\x02"
                    "007"),
         -1, -9, QStringLiteral("Tempo de comunicação excedido!"), QStringLiteral("#2 0 0 7 ")},
        {balToledo, QByteArray("\x02\x03"), -1, -9, QStringLiteral("Tempo de comunicação excedido!"),
         QStringLiteral("#2 #3 ")},
        {balToledo, QByteArray(), -1, 0, timeOut, QString()},
        // The generic model takes characters 7 to 13; quotes are shown by code.
        {balGenerica, QByteArray("PESO: 001,250 'KG'\r\n"), 1.25, 1.25, QStringLiteral("Leitura OK !"),
         QStringLiteral("P E S O :   0 0 1 , 2 5 0   #39 K G #39 #13 #10 ")},
        // A model without an exchange of its own reads as the generic one.
        {balMarte, QByteArray("PESO: 002,000 KG\r\n"), 2, 2, QStringLiteral("Leitura OK !"),
         QStringLiteral("P E S O :   0 0 2 , 0 0 0   K G #13 #10 ")},
    };
    // Both ends count, starting from 1: in "PESO: 001,250 'KG'" the seventh character is the first
    // 0 and the thirteenth the last one, which leaves 001,250. The positions stay set for the
    // whole loop, so the Toledo and Filizola cases also show that their weights do not depend on
    // them.
    SaveConfig(kSecao, QStringLiteral("POSINI"), QStringLiteral("7"));
    SaveConfig(kSecao, QStringLiteral("POSFIM"), QStringLiteral("13"));
    for (const Caso &c : casos) {
        // The trace is in hex because the answers hold control characters.
        SCOPED_TRACE(QString::fromLatin1(c.resposta.toHex()).toStdString());
        SaveConfig(kSecao, QStringLiteral("BALANCA"), c.modelo);
        // The answer has to be in place before the reading starts, since the scale's thread
        // replies as soon as the request arrives.
        balanca.responde(c.resposta);
        mensagens.clear();
        EXPECT_DOUBLE_EQ(lePeso(), c.peso);
        EXPECT_DOUBLE_EQ(UltimoPeso, c.ultimo);
        EXPECT_EQ(UltimoStatus, c.status);
        EXPECT_EQ(UltimaResposta, c.legivel);
        // A good reading shows no dialog. A failed one shows exactly one, with the status and, if
        // anything arrived, a carriage return and the readable answer: the cut one ends in "\r#2 0
        // 0 7 ", while for the silent scale the text stops at the status.
        if (c.peso > 0)
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_EQ(
                mensagens,
                QStringList{QStringLiteral("Erro: ") + c.status +
                            (c.legivel.trimmed().isEmpty() ? QString() : QStringLiteral("\r") + c.legivel)});
    }
    // One request per reading; requests and answers in the log beside the executable.
    EXPECT_EQ(balanca.recebido(), QByteArray(int(std::size(casos)), '\x05'));
    QFile log(GetDirConfig(QStringLiteral("log_balanca.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(log.readAll());
    // Control characters are logged by code as in UltimaResposta, but without the blanks between
    // characters. The exact count holds only if the log has no requests in it when the test
    // starts.
    EXPECT_EQ(texto.count(QStringLiteral(" Enviado: #5\n")), int(std::size(casos)));
    EXPECT_TRUE(texto.contains(QStringLiteral(" Recebido: #2IIIII#3\n")));
}

TEST_F(BalancaTest, PortThatCannotBeOpenedGivesTheDriversMessage)
{
    // A path inside the test's own folder where no device exists; the scale of the fixture is
    // running but is not reached.
    SaveConfig(kSecao, QStringLiteral("PORTASERIAL"), pasta.filePath(QStringLiteral("ttyNADA")));
    EXPECT_DOUBLE_EQ(lePeso(), -1);
    // Fatal, because the next check reads the first message.
    ASSERT_EQ(mensagens.size(), 1);
    // Only the beginning is compared: what follows the last colon is the reason for the failure,
    // left open here.
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Erro: Não foi possível abrir a porta serial ") +
                                        pasta.filePath(QStringLiteral("ttyNADA")) + QStringLiteral(": ")))
        << mensagens[0].toStdString();
    // No exchange took place, so the last weight is 0 and the status empty, although the caller
    // gets -1 as for any other failure.
    EXPECT_DOUBLE_EQ(UltimoPeso, 0);
    EXPECT_TRUE(UltimoStatus.isEmpty());
}

TEST_F(BalancaTest, PortNamesOfTheOlderWorkstations)
{
    // COM1 to COM8 become ttyS0 to ttyS7, one number lower and in either case of letters. Beyond
    // that range, or with a device path, the name comes back unchanged.
    EXPECT_EQ(vxserial::dispositivo(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(vxserial::dispositivo(QStringLiteral("com8")), QStringLiteral("/dev/ttyS7"));
    EXPECT_EQ(vxserial::dispositivo(QStringLiteral("COM9")), QStringLiteral("COM9"));
    EXPECT_EQ(vxserial::dispositivo(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    const QStringList portas = vxserial::portasDisponiveis();
    // The machine's own ports may follow the eight fixed names, so the size has only a lower
    // limit.
    ASSERT_GE(portas.size(), 8);
    EXPECT_EQ(portas.mid(0, 8),
              (QStringList{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                           QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6"),
                           QStringLiteral("COM7"), QStringLiteral("COM8")}));
    // It is in the list already as COM1 and would otherwise show up twice.
    EXPECT_FALSE(portas.contains(QStringLiteral("/dev/ttyS0")));
}

TEST_F(BalancaTest, ConfigurationWindowReadsOnF2AndKeepsItsSettings)
{
    // Five digits without a comma, which this model also reads in thousandths: 00750 is 0.75.
    balanca.responde(QByteArray("\x02"
                                "00750\x03"));
    // A handshake the pseudo-terminal cannot raise does not stop the reading.
    SaveConfig(kSecao, QStringLiteral("HANDSHAKING"), 3);
    ui::ModalAnswers answers;
    coletaMensagens(answers);
    // Runs while the window with this title is open, so its checks see the controls as loaded from
    // the settings. The title is what makes the cast to TFrmBalForm valid.
    answers.add(QStringLiteral("Configurar Integração com Balança"), [](QDialog &d) {
        auto &f = static_cast<TFrmBalForm &>(d);
        // The settings keep a model as its position in this list (2 is balToledo, 5 is balUrano),
        // so a model inserted in the middle would change the meaning of numbers already saved.
        EXPECT_EQ(f.cmbBalanca->count(), 37);
        EXPECT_EQ(f.cmbBalanca->itemText(36), QStringLiteral("balSiciliano"));
        EXPECT_EQ(f.cmbBalanca->currentText(), QStringLiteral("balToledo"));
        EXPECT_EQ(f.cmbBaudRate->currentText(), QStringLiteral("9600"));
        EXPECT_EQ(f.cmbDataBits->currentText(), QStringLiteral("8"));
        EXPECT_EQ(f.cmbHandShaking->currentText(), QStringLiteral("DTR/DSR"));
        // The number edits take digits only.
        f.EdtPIni->clear();
        // Typed key by key, because setText puts text into a line edit without asking its
        // validator. Of the six keys only 1 and 2 stay.
        QTest::keyClicks(f.EdtPIni, QStringLiteral("a1-b2 "));
        EXPECT_EQ(f.EdtPIni->text(), QStringLiteral("12"));
        apptest::saveScreen(&f, QStringLiteral("devices_balanca"));
        lookupstest::tecla(f, Qt::Key_F2);
        // Hands back the result the window itself holds after F2, so the answer does not decide
        // the outcome.
        return d.result();
    });
    QVariantMap v{{QStringLiteral("Mostrar"), true}};
    ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("TDM.LerPesoBalanca"), v));
    EXPECT_DOUBLE_EQ(v.value(QStringLiteral("Peso")).toDouble(), 0.75);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(UltimoStatus, QStringLiteral("Leitura OK !"));
    // Every setting is written at the close, the defaults too.
    EXPECT_EQ(LoadConfig(kSecao, QStringLiteral("POSINI"), QString()).toString(), QStringLiteral("12"));
    // 6 is the position of 9600, the rate the window showed without the test having saved one. The
    // default of -1 tells a setting that was never written from a 0 that was, as with STOPBITS.
    EXPECT_EQ(LoadConfig(kSecao, QStringLiteral("BAUDRATE"), -1).toInt(), 6);
    EXPECT_EQ(LoadConfig(kSecao, QStringLiteral("STOPBITS"), -1).toInt(), 0);

    // Closed without reading: weight 0, no texts, no dialog, -1.
    answers.add(QStringLiteral("Configurar Integração com Balança"), ui::answerResult(ui::mrCancel));
    ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("TDM.LerPesoBalanca"), v));
    // The map still held 0.75 from the first call, so the -1 was written by this one.
    EXPECT_DOUBLE_EQ(v.value(QStringLiteral("Peso")).toDouble(), -1);
    EXPECT_DOUBLE_EQ(UltimoPeso, 0);
    EXPECT_TRUE(UltimaResposta.isEmpty());
    EXPECT_TRUE(UltimoStatus.isEmpty());
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(BalancaTest, OldSettingsFileIsImportedOnceAndDeleted)
{
    const QString antigo = GetDirConfig(QStringLiteral("TERBALANCA.INI"));
    {
        // The inner block closes the file, and so flushes it, before the window looks for it.
        QFile f(antigo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[GERAL]\r\nBALANCA=5\r\nPORTASERIAL=COM3\r\nBAUDRATE=8\r\nPARITY=2\r\nTIMEOUT=x\r\n");
    }
    {
        // Building the window is enough for the import; it is never shown. The values of the file
        // win over those SetUp saved: 5 is balUrano, 8 is 19200, 2 is even. The data bits, which
        // the file lacks, show 8.
        TFrmBalForm f;
        EXPECT_FALSE(QFile::exists(antigo));
        EXPECT_EQ(f.cmbBalanca->currentText(), QStringLiteral("balUrano"));
        EXPECT_EQ(f.cmbPortaSerial->currentText(), QStringLiteral("COM3"));
        EXPECT_EQ(f.cmbBaudRate->currentText(), QStringLiteral("19200"));
        EXPECT_EQ(f.cmbParity->currentText(), QStringLiteral("even"));
        EXPECT_EQ(f.cmbDataBits->currentText(), QStringLiteral("8"));
        // A time-out that is not a number waits two seconds.
        EXPECT_EQ(f.TimeOutMs(), 2000);
        f.edtTimeOut->setText(QStringLiteral("3"));
        // The edit is read at the time of the call, in seconds: 3 gives 3000.
        EXPECT_EQ(f.TimeOutMs(), 3000);
    }
    EXPECT_EQ(LoadConfig(kSecao, QStringLiteral("BALANCA"), -1).toInt(), 5);
    EXPECT_EQ(LoadConfig(kSecao, QStringLiteral("PORTASERIAL"), QString()).toString(),
              QStringLiteral("COM3"));
    // Once: the next window reads the program's own settings.
    SaveConfig(kSecao, QStringLiteral("BALANCA"), 2);
    // A second import would bring balUrano back in place of the 2 just saved.
    TFrmBalForm f;
    EXPECT_EQ(f.cmbBalanca->currentText(), QStringLiteral("balToledo"));
}

TEST_F(BalancaTest, TimeOutThatIsNotANumberWaitsTwoSeconds)
{
    // No answer is set in this test, so the scale stays silent and the reading lasts the whole
    // time-out.
    SaveConfig(kSecao, QStringLiteral("TIMEOUT"), QStringLiteral("x"));
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_DOUBLE_EQ(lePeso(), -1);
    // The limit lies a little under two seconds to allow for timer rounding, yet far above the one
    // second SetUp saved. There is no upper limit, so a slow machine does not fail the test.
    EXPECT_GE(relogio.elapsed(), 1900);
    EXPECT_EQ(UltimoStatus, QStringLiteral("TimeOut! Coloque o produto sobre a Balança!"));
}

TEST_F(BalancaTest, PickerWeighsAProductOnTheScale)
{
    exec(QStringLiteral(
        "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_ATIVO, PRO_UNIDADE, "
        "PRO_CUSTO, PRO_VALOR1, PRO_USABALANCA) VALUES (40, 'QUEIJO', '5555', 0, 'KG', 4, 10, 2)"));
    // The test presses nothing but Return in the search, so the weight has to come from the
    // automatic reading.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("LERPESOAUTO"), true);
    balanca.responde(QByteArray("\x02"
                                "0,750\x03"));
    ui::ModalAnswers answers;
    coletaMensagens(answers);
    TFrmPDVPreco f;
    f.Tabela = 1;
    f.show();
    f.CbPesquisa->setCurrentIndex(1);
    f.EdtBusca->setText(QStringLiteral("QUEIJO"));
    f.EdtBusca->setFocus();
    QTest::keyClick(f.EdtBusca, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.Peso, 0.75);
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("QUANTIDADE: 0,75 KG"));
    // 0.75 kg at the 10 of PRO_VALOR1 makes 7.50.
    EXPECT_EQ(f.LblPreco->text(), QStringLiteral("PREÇO NA TABELA 1: R$ 7,50"));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
}

} // namespace
