// The receipt settings dialog driven as a user: another printer proposes its
// width, its address and the margins of the chosen model.
#include "cupomfixture.h"
#include "platform/os/printers.h"
#include "vx_relcupom.h"
#include "vx_relcupom_form.h"
#include "testutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// A fixed list of three printers stands in for the system's, so the dialog proposes the same
// values on any machine. The tests load a configuration into the form with Carregar, move the
// focus in and out of the printer list as a user would, and read the result from the fields or
// through Copiar. The proposals are made when the focus leaves the list with another printer
// chosen, so the order of focus, change and leaving matters.
class ImpressorasCupom : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override
    {
        return {QStringLiteral("Laser-Escritorio"), QStringLiteral("Termica-Caixa"), QStringLiteral("Cozinha")};
    }
    QString defaultPrinter() const override { return QStringLiteral("Laser-Escritorio"); }
    // The number is the paper width in tenths of a millimetre, 795 being 79,5 mm, and the flag
    // marks a shared printer. A name other than the two tested gets the laser printer's details.
    os::PrinterDetails details(const QString &name) const override
    {
        if (name == QLatin1String("Termica-Caixa"))
            return {QStringLiteral("usb://Fabricante/Termica?serial=7"), false, 795};
        if (name == QLatin1String("Cozinha"))
            return {QStringLiteral("socket://192.168.0.50:9100"), true, 580};
        return {QStringLiteral("ipp://impressora.local/ipp/print"), false, 2100};
    }
};

QString grava(QWidget *w, const QString &nome)
{
    const QString pasta = testutil::buildPath(QStringLiteral("screens"));
    QDir().mkpath(pasta);
    const QString arquivo = pasta + QLatin1Char('/') + nome + QStringLiteral(".png");
    w->grab().save(arquivo);
    return arquivo;
}

class FrmCupomTest : public CupomTest
{
  protected:
    // The list is installed before a test builds its form, which fills its printer box from it.
    void SetUp() override
    {
        CupomTest::SetUp();
        os::setPrinterSystem(&impressoras);
    }
    // The printer system is a pointer to a member of this fixture, so it is reset before that
    // member is destroyed.
    void TearDown() override
    {
        os::setPrinterSystem(nullptr);
        CupomTest::TearDown();
    }
    ImpressorasCupom impressoras;
};

} // namespace

TEST_F(FrmCupomTest, AnotherPrinterProposesWidthPortAndMargins)
{
    TCupomConfig c;
    // The values differ from those the thermal printer will propose, so each change can be seen:
    // width 48 to 53, bottom margin 3 to 5, left margin 1 to 0.
    c.Modelo = 0;
    c.PrinterIndex = 0;
    c.Largura = 48;
    c.MgInferior = 3;
    c.MgEsquerda = 1;
    c.MgDireita = 2;
    c.Printer = QStringLiteral("LPT1");
    c.CortaPapel = 1;
    TFrmCupom f;
    f.Carregar(c);
    f.show();
    // Focus changes are only delivered in an active window, and the proposals depend on them.
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configurações de Impressão de Cupom"));
    EXPECT_EQ(f.CbModelo->count(), 5);
    // The index counts from 0 and the label from 1, so model 3 is item 2.
    EXPECT_EQ(f.CbModelo->itemText(2), QStringLiteral("3 = WINDOWS MÉDIO"));
    EXPECT_EQ(f.CbCorta->itemText(5), QStringLiteral("EPSON (MODELO 1)"));
    EXPECT_EQ(f.CbImpressora->currentText(), QStringLiteral("Laser-Escritorio"));
    grava(&f, QStringLiteral("frmcupom_inicial"));

    // The text model: the thermal printer's 79.5 mm (80) over 1.5 rounds to 53.
    f.CbImpressora->setFocus();
    // Lets the list receive the focus before the printer changes, as it would with a user.
    QApplication::processEvents();
    f.CbImpressora->setCurrentIndex(1);
    QTest::keyClick(f.CbImpressora, Qt::Key_Return); // Enter moves on as Tab
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), f.CbImpressora);
    EXPECT_EQ(f.Medida(TFrmCupom::EdtLargura)->text(), QStringLiteral("53"));
    EXPECT_EQ(f.EdtPrinter->text(), QStringLiteral("usb://Fabricante/Termica?serial=7"));
    EXPECT_EQ(f.Medida(TFrmCupom::EdtMgInferior)->text(), QStringLiteral("5"));
    EXPECT_EQ(f.Medida(TFrmCupom::EdtMgEsquerda)->text(), QStringLiteral("0"));
    EXPECT_EQ(f.Medida(TFrmCupom::EdtMgDireita)->text(), QStringLiteral("2")); // never touched
    grava(&f, QStringLiteral("frmcupom_termica"));

    // Leaving the list with the same printer proposes nothing.
    f.Medida(TFrmCupom::EdtLargura)->setText(QStringLiteral("42"));
    // Enters and leaves the list without choosing, so the 42 just typed must survive.
    f.CbImpressora->setFocus();
    QApplication::processEvents();
    f.Medida(TFrmCupom::EdtLargura)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.Medida(TFrmCupom::EdtLargura)->text(), QStringLiteral("42"));

    // A Windows model and the shared kitchen printer: millimetres and its address.
    f.CbModelo->setCurrentIndex(1);
    f.CbImpressora->setFocus();
    QApplication::processEvents();
    f.CbImpressora->setCurrentIndex(2);
    f.Medida(TFrmCupom::EdtLargura)->setFocus();
    QApplication::processEvents();
    // The kitchen printer's 580 tenths are 58 mm, taken as they are for a Windows model; the text
    // model's division by 1,5 would give 39.
    EXPECT_EQ(f.Medida(TFrmCupom::EdtLargura)->text(), QStringLiteral("58"));
    // The shared printer's own socket address is replaced by one on the print server's port. The
    // host between the two checked parts is left open, as it may vary with the machine.
    EXPECT_TRUE(f.EdtPrinter->text().startsWith(QStringLiteral("ipp://")));
    EXPECT_TRUE(f.EdtPrinter->text().endsWith(QStringLiteral(":631/printers/Cozinha")));
    EXPECT_EQ(f.Medida(TFrmCupom::EdtMgInferior)->text(), QStringLiteral("10"));
    EXPECT_EQ(f.Medida(TFrmCupom::EdtMgEsquerda)->text(), QStringLiteral("3"));
    grava(&f, QStringLiteral("frmcupom_cozinha"));

    TCupomConfig volta;
    // Copied into a fresh configuration, so the values checked come from the form and not from the
    // one loaded.
    f.Copiar(volta);
    EXPECT_EQ(volta.Modelo, 1);
    EXPECT_EQ(volta.PrinterIndex, 2);
    EXPECT_EQ(volta.Largura, 58);
    EXPECT_EQ(volta.CortaPapel, 1);
    EXPECT_TRUE(volta.QuebraPagina);
}

TEST_F(FrmCupomTest, StoredIndexOutsideTheListSelectsNothing)
{
    TCupomConfig c;
    // With three printers the valid indexes are 0 to 2.
    c.PrinterIndex = 9;
    TFrmCupom f;
    f.Carregar(c);
    EXPECT_EQ(f.CbImpressora->count(), 3);
    EXPECT_EQ(f.CbImpressora->currentIndex(), -1);
    TCupomConfig volta;
    f.Copiar(volta);
    // The combo box uses -1 for no selection, and that is what is copied back in place of the old
    // 9.
    EXPECT_EQ(volta.PrinterIndex, -1);
}
