// The live rules of the record windows on the store database: record windows
// shown offscreen, the focus moved from field to field with QTest, so the
// window raises the field-change events itself. Sales (price table, measures,
// minimum measure, freight), GTINs and bar codes, margins and the CEST of a
// product, purchase packs and foreign currency, invoice items' tax tables and
// ISS municipalities, service-invoice items, rentals and contacts.
#include "appfixture.h"

#include "fiscal/nfse/nfsearredonda.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"
#include "vx_ibxlookup.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Fixture for the field-change rules. A test opens a case's dataset, puts it in edit or insert,
// then either drives the real record window with janela and ir, or calls the rules directly with
// mover. Messages collect in textos and window events in eventos. Neither list is emptied between
// steps, so a test clears them itself before a move it wants to count.
class Campos : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal failure in the base's SetUp returns only from that function, so it has to be
        // asked for here; without this the lines below would go on with a store database that may
        // not be there.
        if (HasFatalFailure())
            return;
        attachQueryModule();
        ASSERT_TRUE(pasta.isValid());
        // The program path names a file inside the temporary folder, which makes that folder the
        // program's own. The CEST test relies on this when it writes its CEST.INI there.
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        ClearModules();
        TVXDataCase &dc = dm->DataCase;
        // Registers one module for each id named by the cases, so the windows find the module they
        // ask for. Cases without an id are passed over, and the index check keeps an id shared by
        // two cases from being added twice.
        for (int i = 0; i < dc.FormMetrics.Count(); ++i) {
            const QString mod = dc.FormMetrics[i]->UserModId;
            if (!mod.isEmpty() && IndexOfModule(mod) < 0)
                AddModule(mod, mod, true);
        }
        for (const char *m : {"ADD", "ALT", "DEL", "ACAO"})
            if (IndexOfModule(QLatin1String(m)) < 0)
                AddModule(QLatin1String(m), QLatin1String(m), true);
        // Taken by reference, so the permission is set in the global list itself and not in a
        // copy.
        for (TModuleList &m : ModuleList)
            m.Allowed = true;
        // Errors reported through the handler are written to textos instead of opening a dialog,
        // in the same "title: text" form that mensagens uses. The lambda holds this fixture, so
        // TearDown has to remove it before the object goes.
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            textos << title + QStringLiteral(": ") + message;
        });
        // Every event the windows raise, as "left>entered".
        const TFieldChange regras = dm->DataCase.OnFieldChange;
        // The rules' own handler is copied first and called from inside the new one; reading the
        // member again in here would call this lambda without end. The event is noted before the
        // rules run, so a move they refuse with an exception still counts in eventos.
        dm->DataCase.OnFieldChange = [this, regras](const QString &caso, const QString &idAntigo,
                                                    const QString &idNovo, const QString &antigo,
                                                    const QString &novo) {
            eventos << antigo + QLatin1Char('>') + novo;
            regras(caso, idAntigo, idNovo, antigo, novo);
        };
    }
    // Undoes the global state of SetUp while the fixture still exists: the error dialog would
    // otherwise keep a pointer to a destroyed object, and the modules and the program path would
    // carry over to the next test.
    void TearDown() override
    {
        vxtrataerros::setErrorDialog(nullptr);
        ClearModules();
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }

    // Takes the assignments of an SQL SET clause, as in "CFG_COTACAO = 5, CFG_CALCULOLUCRO = 0".
    // The settings dataset is closed afterwards so that the next rule to open it reads the new
    // values and not the row it held before.
    void config(const QString &valores)
    {
        exec(QStringLiteral("UPDATE CONFIGURA SET ") + valores);
        dm->CFG.Close();
    }
    // The condition is the complete clause with its WHERE. A clause matching no row gives an empty
    // dataset ready for Append, and an empty string opens the case unfiltered, as the list tests
    // do.
    void abrir(const char *caso, const QString &condicao)
    {
        dm->DataCase.OpenDataSetSQL(QLatin1String(caso), condicao, 0);
    }
    // The dataset belongs to the case and is the one its record window works on, so a value set
    // through it is seen by the rules and the window alike. The case must be a registered one,
    // since its metric is dereferenced at once.
    vxdb::DataSet &ds(const char *caso)
    {
        return *dm->DataCase.GetFormMetric(QLatin1String(caso))->DataSource;
    }
    vxdb::Field &campo(const char *caso, const char *nome)
    {
        return ds(caso).FieldByName(QLatin1String(nome));
    }
    QString texto(const char *caso, const char *nome) { return campo(caso, nome).AsString(); }
    double numero(const char *caso, const char *nome) { return campo(caso, nome).AsFloat(); }

    // Messages and questions by title, collected as "title: text".
    void mensagens(ui::ModalAnswers &r)
    {
        // Each of these titles is answered with OK, so a message raised in the middle of a focus
        // move is noted and closed without stopping the test. A dialog that has no LblMens label
        // is still noted, with an empty text.
        for (const QString &titulo : {QStringLiteral("Erro"), QStringLiteral("Aviso"),
                                      QStringLiteral("Código Inválido"), QStringLiteral("Código encontrado")})
            r.add(titulo, [this](QDialog &d) {
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
                return ui::mrOk;
            });
    }
    // The record window of the case on its dataset's current row; the body
    // runs in the shown window, which is then cancelled.
    void janela(const char *caso, const std::function<void(TFrmCad &)> &corpo,
                const std::function<void(ui::ModalAnswers &)> &outras = nullptr)
    {
        // The answers live only for this call. The extra ones of the caller join the same set, so
        // a dialog opened from inside the record window finds its answer too.
        ui::ModalAnswers r;
        mensagens(r);
        if (outras)
            outras(r);
        // The expectations of a test stand inside the body. If the window never opened they would
        // be skipped without a word, so the flag turns that into a failure at the end.
        bool mostrada = false;
        r.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
            mostrada = true;
            // Lets the window finish showing and settle its first focus, so that the events this
            // causes come before the body and not in the middle of it.
            QApplication::processEvents();
            corpo(static_cast<TFrmCad &>(d));
            // Cancelling also drops the pending edit or insert of the dataset. Values must
            // therefore be checked inside the body, and a test that goes on afterwards has to call
            // Edit or Append again.
            return ui::mrCancel;
        });
        QVariant chave;
        dm->DataCase.ExecuteCad(QLatin1String(caso), chave);
        EXPECT_TRUE(mostrada) << caso;
    }
    // Moves the focus to the field's control as the user does: a click on an
    // edit, the focus given to any other control. The window raises the event.
    void ir(TFrmCad &cad, const char *campo, bool ficar = true)
    {
        // The window names its controls "Cad_" plus the field. The assertion below returns from
        // this helper only; the test that called it goes on.
        QWidget *w = cad.findChild<QWidget *>(QStringLiteral("Cad_") + QLatin1String(campo));
        ASSERT_TRUE(w) << campo;
        // A message closed over the window gives it back its activation, as
        // the window system does.
        if (QApplication::activeWindow() != &cad)
            QApplication::setActiveWindow(&cad);
        // The click falls just inside the edit's corner and goes through the mouse handling a user
        // would trigger. Other controls, such as lookups, only get the focus, because a click
        // could open or change them.
        if (qobject_cast<QLineEdit *>(w))
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
        else
            w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Leaving a field may have opened and closed a message while the events ran, which takes
        // the activation away. It is given back a second time, since without an active window
        // hasFocus is false for the right control as well.
        if (QApplication::activeWindow() != &cad) {
            QApplication::setActiveWindow(&cad);
            QApplication::processEvents();
        }
        // Pass false for ficar when the rules are expected to send the focus back; the test then
        // asks focado where it ended.
        EXPECT_TRUE(!ficar || w->hasFocus()) << campo;
    }
    QString focado(TFrmCad &cad)
    {
        // This is the window's own record of its focus child, which stays valid even while the
        // window is not the active one.
        QWidget *w = cad.focusWidget();
        return w ? w->objectName() : QString();
    }
    // The event as the window raises it, outside any window; true when the
    // rules refused the field (silent abort).
    bool mover(const char *caso, const QString &sai, const QString &entra)
    {
        try {
            // Goes straight to the rules and past the handler that SetUp installed, so nothing is
            // added to eventos. The field names serve both as ids and as captions. Only the silent
            // abort is turned into a result; other exceptions, such as a conversion error, reach
            // the test.
            dm->DataCaseFieldChange(QLatin1String(caso), sai, entra, sai, entra);
        } catch (const rtl::EAbort &) {
            return true;
        }
        return false;
    }

    // Made anew with the fixture for each test and deleted, files included, when the fixture is
    // destroyed.
    QTemporaryDir pasta;
    // Filled from two sides, the answered message dialogs and the redirected error dialog, in the
    // order they occur.
    QStringList textos;
    QStringList eventos;
};

// ---- sales -------------------------------------------------------------------

TEST_F(Campos, SaleItemMeasuresAndPriceInOneEventTheSetPriceKeptAndTheMinimumMeasure)
{
    // 10 sells by area, at least 1 m a side; the sale's customer (2) buys from table 2 (38).
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CALCULO = 2, PRO_MEDMIN = 1 WHERE PRO_CODIGO = 10"));
    // Zero leaves the rounding of the measures to steps of 0.05 switched on; the next test covers
    // the value that switches it off.
    config(QStringLiteral("CFG_PDV_MULT5 = 0"));
    // The sale must be open before the item is added, because the add event takes the price table
    // from the sale's customer.
    abrir("VEN", QStringLiteral("WHERE VEN_CODIGO = 1"));
    abrir("VEI", QStringLiteral("WHERE VEI_CODIGO = 0"));
    // A new item, as the items page adds it: the add event reads the table.
    dm->DataCase.SendOperation(nullptr, false, opAdd, QStringLiteral("VEI"));
    EXPECT_EQ(dm->TabelaPreco, 2);
    vxdb::DataSet &vei = ds("VEI");
    vei.Append();
    for (const auto &[nome, valor] : {std::pair{"VEN_CODIGO", 1}, {"PRO_CODIGO", 10}, {"FUN_CODIGO", 1}})
        vei.FieldByName(QLatin1String(nome)).setAsInteger(valor);
    campo("VEI", "VEI_QTDE").setAsFloat(1);

    janela("VEI", [&](TFrmCad &cad) {
        // Leaving the product brings its minimum measure.
        cad.findChild<QWidget *>(QStringLiteral("Cad_PRO_CODIGO"))->setFocus(Qt::TabFocusReason);
        // The product gets the focus first so that this move is one that leaves it; the minimum of
        // 1 set in PRODUTOS then arrives in the item.
        ir(cad, "VEI_MED1");
        EXPECT_DOUBLE_EQ(numero("VEI", "VEI_MEDMIN"), 1);
        // Written to the dataset rather than typed: the rules read the fields of the record, not
        // the text of the controls.
        campo("VEI", "VEI_MED1").setAsFloat(1.23);
        campo("VEI", "VEI_MED2").setAsFloat(2.04);
        eventos.clear();
        ir(cad, "VEI_VALOR");
        // One event: the quantity from the rounded measures and the price of table 2.
        EXPECT_EQ(eventos, QStringList{QStringLiteral("VEI_MED1>VEI_VALOR")});
        // 1.23 counts as 1.25 and 2.04 as 2.05; their product 2.5625 is kept with three decimals
        // as 2.563. The rounding serves the calculation only, so the two measures themselves stay
        // as entered.
        EXPECT_DOUBLE_EQ(numero("VEI", "VEI_QTDE"), 2.563); // 1.25 x 2.05
        EXPECT_DOUBLE_EQ(numero("VEI", "VEI_MED1"), 1.23);
        EXPECT_DOUBLE_EQ(numero("VEI", "VEI_MED2"), 2.04);
        EXPECT_EQ(campo("VEI", "VEI_VALOR").AsCurrency(), rtl::Currency(38.0));

        // A value already set stays when the field is entered again.
        campo("VEI", "VEI_VALOR").setAsFloat(50);
        // Goes out of the price and back in, so the event that fills an empty price is raised once
        // more with 50 already there.
        ir(cad, "VEI_DESCONTO");
        ir(cad, "VEI_VALOR");
        EXPECT_EQ(campo("VEI", "VEI_VALOR").AsCurrency(), rtl::Currency(50.0));

        // Below the minimum: the message, the measure raised; the quantity was
        // computed before and follows when a measure is next left.
        EXPECT_TRUE(textos.isEmpty()) << textos.join('|').toStdString();
        // 0.5 lies under the minimum of 1. The move below into the field raises no complaint;
        // leaving it does.
        campo("VEI", "VEI_MED2").setAsFloat(0.5);
        ir(cad, "VEI_MED2");
        ir(cad, "VEI_SUBQTDE");
        EXPECT_EQ(textos, QStringList{QStringLiteral("Erro: A medida do produto não pode ser inferior a ") +
                                      rtl::FloatToStr(1) + QStringLiteral("!")});
        EXPECT_DOUBLE_EQ(numero("VEI", "VEI_MED2"), 1);
        // 1.25 x 0.5, taken from the measure as it was before being raised to 1. This fixes the
        // order of the two steps inside one event.
        EXPECT_DOUBLE_EQ(numero("VEI", "VEI_QTDE"), 0.625);
        // The next move works with the raised measure: 1.25 x 1.
        ir(cad, "VEI_MED1");
        EXPECT_DOUBLE_EQ(numero("VEI", "VEI_QTDE"), 1.25);
        // Neither the messages nor the moves have posted the new item.
        EXPECT_EQ(vei.State(), vxdb::DataSetState::Insert);

        // The bar-code list offers only the product's GTIN codes.
        TFieldMetric *codigos =
            dm->DataCase.GetFieldMetric(QStringLiteral("VEI"), QStringLiteral("PRC_UUID"));
        // A value is planted in the default so that the empty one expected below can only come
        // from the event.
        codigos->DataDefaultValue = QStringLiteral("X");
        ir(cad, "PRC_UUID");
        auto *lista = cad.findChild<TVXLookup *>(QStringLiteral("Cad_PRC_UUID"));
        ASSERT_TRUE(lista);
        // The filter has to reach both the control already on screen and the case's metric, so
        // both are checked.
        EXPECT_EQ(lista->HaLookWhere(), QStringLiteral("WHERE PRO_CODIGO = 10"));
        EXPECT_EQ(codigos->ListLookupWhere, QStringLiteral("WHERE PRO_CODIGO = 10"));
        EXPECT_TRUE(codigos->DataDefaultValue.isEmpty());
        apptest::saveScreen(&cad, QStringLiteral("campos_item_de_venda"));
    });
}

TEST_F(Campos, TheMeasuresOfALinearProductAndTheRoundingSwitchedOff)
{
    abrir("VEI", QStringLiteral("WHERE VEI_CODIGO = 1"));
    vxdb::DataSet &vei = ds("VEI");
    vei.Edit();
    const struct
    {
        // PRO_CALCULO chooses the formula: 3 is twice the sum of the sides, 2 their product, 1
        // none. mult5 switches the rounding off for areas and mult5l for linear products, each
        // without touching the other. A sub-quantity of 2 doubles the result, while 0 counts as
        // one and does not empty it.
        int calculo, mult5, mult5l;
        double m1, m2, sub, esperado;
    } casos[] = {
        {3, 0, 0, 1.23, 2.04, 0, 6.6},   // (1.25 + 2.05) x 2
        {3, 0, 1, 1.23, 2.04, 2, 13.08}, // linear rounding off: (1.23 + 2.04) x 2 x 2
        {2, 1, 0, 1.23, 2.04, 0, 2.509}, // area rounding off: 2.5092
        {1, 0, 0, 1.23, 2.04, 0, 2},     // no calculation: the quantity stays
    };
    for (const auto &c : casos) {
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CALCULO = %1 WHERE PRO_CODIGO = 10").arg(c.calculo));
        config(QStringLiteral("CFG_PDV_MULT5 = %1, CFG_PDV_MULT5L = %2").arg(c.mult5).arg(c.mult5l));
        // Each round writes the quantity, so it goes back to 2 first. In the last row that same 2
        // is the proof that a product without calculation is left alone.
        campo("VEI", "VEI_QTDE").setAsFloat(2);
        campo("VEI", "VEI_MED1").setAsFloat(c.m1);
        campo("VEI", "VEI_MED2").setAsFloat(c.m2);
        campo("VEI", "VEI_SUBQTDE").setAsFloat(c.sub);
        ASSERT_FALSE(mover("VEI", QStringLiteral("VEI_SUBQTDE"), QStringLiteral("VEI_QTDE")));
        EXPECT_DOUBLE_EQ(numero("VEI", "VEI_QTDE"), c.esperado) << c.calculo << " " << c.mult5 << c.mult5l;
    }
    vei.Cancel();
}

TEST_F(Campos, LeavingTheFreightRecomputesTheSaleTotal)
{
    // Sale 1: items 2 x 40; no discount on the total.
    abrir("VEN", QStringLiteral("WHERE VEN_CODIGO = 1"));
    // The record is put in edit before the window opens, so the discount set on the next line is
    // already part of what the window shows and is not yet saved.
    ds("VEN").Edit();
    campo("VEN", "VEN_ABATIMENTO").setAsFloat(5);
    janela("VEN", [&](TFrmCad &cad) {
        ir(cad, "VEN_FRETE");
        auto *frete = cad.findChild<QLineEdit *>(QStringLiteral("Cad_VEN_FRETE"));
        ASSERT_TRUE(frete);
        // Selects the old text so that the typed digits replace it instead of being added to it.
        frete->selectAll();
        // Typed with the keyboard on purpose: the control must hand its text to the field before
        // the rule reads the freight, or the total would use the old value.
        QTest::keyClicks(frete, QStringLiteral("12"));
        ir(cad, "VEN_ABATIMENTO");
        EXPECT_EQ(campo("VEN", "VEN_FRETE").AsCurrency(), rtl::Currency(12.0));
        // Items 80 plus freight 12 less the 5 of VEN_ABATIMENTO.
        EXPECT_EQ(campo("VEN", "VEN_TOTAL").AsCurrency(), rtl::Currency(87.0));
    });
}

// ---- products and their codes ------------------------------------------------------

TEST_F(Campos, GtinVerdictsAgreeWithTheEanCheckAndARefusedGtinKeepsTheFocus)
{
    // The EAN verdicts are python3-stdnum's, made with
    //   /usr/bin/python3 -c "from stdnum import ean; print(ean.is_valid('<code>'))"
    // The system accepts "SEM GTIN" and an empty code besides the EAN codes; a
    // letter before the check digit stops the event with a conversion error.
    enum Veredito { Aceito, Recusado, Conversao };
    const struct
    {
        // The check digit explains the pairs. In 7891000315507 the first twelve digits weigh 1 and
        // 3 in turn: 22 + 3 x 17 = 73, so 7 completes the ten and a final 9 is refused. 1234567890
        // has a length no EAN has. A letter in the last place only fails the comparison, one
        // further left must be turned into a number and raises the error.
        const char *codigo;
        bool ean; // stdnum's verdict
        Veredito sistema;
    } casos[] = {
        {"7891000315507", true, Aceito},
        {"96385074", true, Aceito},
        {"036000291452", true, Aceito},
        {"17891000315504", true, Aceito},
        {"0000000000000", true, Aceito},
        {"7891000315509", false, Recusado},
        {"1234567890", false, Recusado},
        {"789100031550A", false, Recusado},
        {"ABCDEFGH", false, Conversao},
        {"78910003155O7", false, Conversao},
        {"  sem gtin  ", false, Aceito},
        {"SEM GTIN", false, Aceito},
        {"", false, Aceito},
    };
    abrir("PRC", QStringLiteral("WHERE PRO_CODIGO = 10"));
    vxdb::DataSet &prc = ds("PRC");
    // One record in insert serves the whole table; the product is set because the codes belong to
    // product 10.
    prc.Append();
    campo("PRC", "PRO_CODIGO").setAsInteger(10);
    for (const char *gtin : {"PRC_GTIN", "PRC_GTINTRIB"})
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(gtin) + " '" + c.codigo + "'");
            const bool especial = QByteArray(c.codigo).trimmed().toUpper() == "SEM GTIN" || !*c.codigo;
            // Checks the table itself: apart from the empty code and "SEM GTIN", the system may
            // accept a code only where the EAN check does, and must accept it there. A conversion
            // error counts as not accepted.
            EXPECT_TRUE(especial || (c.sistema == Aceito) == c.ean);
            ui::ModalAnswers r;
            mensagens(r);
            textos.clear();
            campo("PRC", gtin).setAsString(QString::fromLatin1(c.codigo));
            Veredito visto = Aceito;
            try {
                // mover turns the silent abort into true, while a conversion error passes through
                // it to the catch below; that is how the three verdicts are told apart.
                if (mover("PRC", QLatin1String(gtin), QStringLiteral("PRC_UN")))
                    visto = Recusado;
            } catch (const rtl::EConvertError &) {
                visto = Conversao;
            }
            EXPECT_EQ(visto, c.sistema);
            // Only a refusal speaks. The conversion error is caught by the test before an error
            // handler could show it, so outside the window it leaves no text.
            EXPECT_EQ(textos, c.sistema != Recusado
                                  ? QStringList()
                                  : QStringList{QStringLiteral(
                                        "Código Inválido: O GTIN/EAN informado não é válido!\rCaso tenha o "
                                        "código válido do produto em mãos corrija-o, caso contrário deixe o "
                                        "campo em branco.")});
            // Emptied so that the last code tried in one field cannot play a part when the other
            // is tested.
            campo("PRC", gtin).Clear();
        }

    // In the window: the focus goes back, the record stays in insert, and the
    // move the refusal makes raises nothing of its own.
    campo("PRC", "PRC_GTIN").setAsString(QStringLiteral("7891000315509"));
    janela("PRC", [&](TFrmCad &cad) {
        ir(cad, "PRC_GTIN");
        // Cleared after entering the field, so that what the window raised on opening does not
        // count.
        textos.clear();
        eventos.clear();
        // The refusal sends the focus back, so this move must not insist on arriving.
        ir(cad, "PRC_UN", false);
        EXPECT_EQ(textos.size(), 1);
        EXPECT_EQ(focado(cad), QStringLiteral("Cad_PRC_GTIN"));
        EXPECT_EQ(texto("PRC", "PRC_GTIN"), QStringLiteral("7891000315509"));
        EXPECT_EQ(prc.State(), vxdb::DataSetState::Insert);
        apptest::saveScreen(&cad, QStringLiteral("campos_gtin_recusado"));
        // Towards the save button: refused once, and back on the field.
        textos.clear();
        QApplication::setActiveWindow(&cad);
        // The button is no field, yet going to it leaves the GTIN. The window is activated before
        // and after, because the message that closes in between takes the activation with it.
        cad.BtnSalvar->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QApplication::setActiveWindow(&cad);
        QApplication::processEvents();
        EXPECT_EQ(textos.size(), 1) << textos.join('|').toStdString();
        EXPECT_EQ(focado(cad), QStringLiteral("Cad_PRC_GTIN"));
        // The text is refused again when the field is next left.
        ir(cad, "PRC_UN", false);
        // The list was not cleared after the save button, so two means exactly one more refusal.
        EXPECT_EQ(textos.size(), 2);
    });

    // In the window, a letter among the digits: the error handler's message,
    // and the text stays in the field of the record still being added.
    prc.Append();
    campo("PRC", "PRO_CODIGO").setAsInteger(10);
    campo("PRC", "PRC_GTIN").setAsString(QStringLiteral("78910003155O7"));
    // From here to the end of the test, exceptions raised while events are handled go to the
    // application's error handler, whose dialog SetUp has redirected to textos. The earlier window
    // had no need of it, since a silent abort shows nothing.
    const TVXApplicationEvents tratamento(nullptr);
    janela("PRC", [&](TFrmCad &cad) {
        ir(cad, "PRC_GTIN");
        textos.clear();
        ir(cad, "PRC_UN", false);
        // Must be an assertion: the next line reads the first text and would run off an empty
        // list.
        ASSERT_EQ(textos.size(), 1);
        EXPECT_TRUE(textos[0].contains(QStringLiteral("'O' is not a valid integer value")))
            << textos[0].toStdString();
        EXPECT_EQ(texto("PRC", "PRC_GTIN"), QStringLiteral("78910003155O7"));
        EXPECT_EQ(prc.State(), vxdb::DataSetState::Insert);
        apptest::saveScreen(&cad, QStringLiteral("campos_gtin_letra"));
    });
}

TEST_F(Campos, ABarCodeOfAnotherProductIsRefusedItsOwnIsNot)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CODBARRAS = '7891000315507' WHERE PRO_CODIGO = 10"));
    abrir("PRO", QStringLiteral("WHERE PRO_CODIGO = 10"));
    ds("PRO").Edit();
    // Its own code, unchanged.
    EXPECT_FALSE(mover("PRO", QStringLiteral("PRO_CODBARRAS"), QStringLiteral("PRO_NOME")));
    // Ends the edit of product 10 before the same dataset is opened on product 11.
    ds("PRO").Cancel();

    abrir("PRO", QStringLiteral("WHERE PRO_CODIGO = 11"));
    ds("PRO").Edit();
    campo("PRO", "PRO_CODBARRAS").setAsString(QStringLiteral("7891000315507"));
    janela("PRO", [&](TFrmCad &cad) {
        ir(cad, "PRO_CODBARRAS");
        ir(cad, "PRO_CODFORNECEDOR", false);
        // MOUSE is product 10, the owner of the code, not the product being edited.
        EXPECT_EQ(textos,
                  QStringList{QStringLiteral("Código encontrado: Já existe um produto cadastrado com este "
                                             "código de barras! \rNome: MOUSE")});
        EXPECT_EQ(focado(cad), QStringLiteral("Cad_PRO_CODBARRAS"));
        // The refusal leaves the record in edit, so the typed code can still be corrected.
        EXPECT_EQ(ds("PRO").State(), vxdb::DataSetState::Edit);
        apptest::saveScreen(&cad, QStringLiteral("campos_codigo_de_barras_usado"));
    });

    // The typed code is a value of the search.
    QString nome;
    // Taken as a piece of SQL the OR part would hold for any row and a product would be found; as
    // a plain value it equals no bar code, so the answer is false.
    EXPECT_FALSE(dm->CheckCOD(QStringLiteral("x' OR '1'='1"), nome));
    EXPECT_TRUE(dm->CheckCOD(QStringLiteral("7891000315507"), nome));
    EXPECT_EQ(nome, QStringLiteral("MOUSE"));
}

TEST_F(Campos, MarginsFollowTheCostAndAShareOfPriceMarginStaysBelowAHundred)
{
    // 10: cost 20, prices 40 38 36 34 32.
    abrir("PRO", QStringLiteral("WHERE PRO_CODIGO = 10"));
    vxdb::DataSet &pro = ds("PRO");
    pro.Edit();
    // Markup mode: a new cost of 16 makes the price of 40 a margin of 150 %.
    config(QStringLiteral("CFG_CALCULOLUCRO = 0"));
    // The margin on the cost is (price / cost - 1) x 100: 40 / 16 gives 150 and the fifth price,
    // 32 / 16, gives 100. A change of cost moves the margins of all five tables and none of the
    // prices.
    campo("PRO", "PRO_CUSTO").setAsFloat(16);
    ASSERT_FALSE(mover("PRO", QStringLiteral("PRO_CUSTO"), QStringLiteral("PRO_VALOR1")));
    EXPECT_DOUBLE_EQ(numero("PRO", "PRO_LUCRO1"), 150);
    EXPECT_DOUBLE_EQ(numero("PRO", "PRO_LUCRO5"), 100);
    EXPECT_EQ(campo("PRO", "PRO_VALOR1").AsCurrency(), rtl::Currency(40.0)) << "prices stay";

    // Share-of-price mode: 150 % is clamped to 99.99 and gives its price.
    config(QStringLiteral("CFG_CALCULOLUCRO = 1"));
    // In this mode the margin is a share of the price, so the price is cost x 100 / (100 -
    // margin). At 100 the divisor would be zero and above it the price negative, hence the limit
    // of 99.99. The cost returns to 20 to give round numbers.
    campo("PRO", "PRO_CUSTO").setAsFloat(20);
    janela("PRO", [&](TFrmCad &cad) {
        ir(cad, "PRO_LUCRO1");
        campo("PRO", "PRO_LUCRO1").setAsFloat(150);
        ir(cad, "PRO_VALOR2");
        EXPECT_DOUBLE_EQ(numero("PRO", "PRO_LUCRO1"), 99.99);
        EXPECT_EQ(campo("PRO", "PRO_VALOR1").AsCurrency(), rtl::Currency(200000.0)); // 20 x 100 / 0.01
        // Leaving a price gives its margin: a cost of 20 is half the price of 40.
        campo("PRO", "PRO_VALOR2").setAsFloat(40);
        // 100 - 20 x 100 / 40. Each table pairs its own margin and price, so table 1 keeps the
        // values checked above.
        ir(cad, "PRO_LUCRO2");
        EXPECT_DOUBLE_EQ(numero("PRO", "PRO_LUCRO2"), 50);
    });
}

TEST_F(Campos, TheCestOfTheNcmWithOneSeveralOrNoCodes)
{
    QFile cest(pasta.filePath(QStringLiteral("CEST.INI")));
    ASSERT_TRUE(cest.open(QIODevice::WriteOnly));
    // One section for each NCM, with the CEST codes as keys and their descriptions as values.
    cest.write("[84716052]\r\n2100100=Cartuchos de tinta\r\n"
               "[85044010]\r\n1200100=Fontes de alimentacao\r\n1200200=Carregadores\r\n");
    cest.close();
    abrir("PRO", QStringLiteral("WHERE PRO_CODIGO = 10"));
    ds("PRO").Edit();
    const struct
    {
        // A single code is taken without asking; of several, the one picked in the dialog is
        // taken; an NCM without a section leaves the field empty; a CEST already filled in is not
        // replaced.
        const char *ncm, *cest, *esperado;
    } casos[] = {{"84716052", "", "2100100"},
                 {"85044010", "", "1200200"},
                 {"99999999", "", ""},
                 {"84716052", "0100100", "0100100"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ncm);
        // (cancelling the window cancels the edit)
        if (ds("PRO").State() != vxdb::DataSetState::Edit)
            ds("PRO").Edit();
        campo("PRO", "PRO_NCM").setAsString(QLatin1String(c.ncm));
        campo("PRO", "PRO_NFE_CEST").setAsString(QLatin1String(c.cest));
        QStringList lista;
        // Starts at 0 so that the -1 expected further down can only have been read from the
        // dialog.
        int inicial = 0;
        janela(
            "PRO",
            [&](TFrmCad &cad) {
                ir(cad, "PRO_NCM");
                ir(cad, "PRO_NFE_CEST");
                // Read while the window is open, since cancelling it discards the value.
                EXPECT_EQ(texto("PRO", "PRO_NFE_CEST"), QLatin1String(c.esperado));
            },
            [&](ui::ModalAnswers &r) {
                // This answer is registered in every round, but lista fills only if the dialog
                // opens. An empty list afterwards shows that the question was not asked.
                r.add(QStringLiteral("Selecione o CEST"), [&](QDialog &d) {
                    auto *escolha = d.findChild<QComboBox *>();
                    inicial = escolha->currentIndex();
                    for (int i = 0; i < escolha->count(); ++i)
                        lista << escolha->itemText(i);
                    // Picks the second code, 1200200, so that simply taking the first would fail
                    // the test.
                    escolha->setCurrentIndex(1);
                    return ui::mrOk;
                });
            });
        if (QByteArray(c.ncm) == "85044010" && !*c.cest) {
            EXPECT_EQ(lista, (QStringList{QStringLiteral("1200100 - Fontes de alimentacao"),
                                          QStringLiteral("1200200 - Carregadores")}));
            EXPECT_EQ(inicial, -1) << "nothing chosen beforehand";
        } else {
            EXPECT_TRUE(lista.isEmpty());
        }
    }
}

// ---- purchases ----------------------------------------------------------------

TEST_F(Campos, PurchasePacksForeignCurrencyAndMarginsOnTheAverageCost)
{
    // Packs of 12 and a rate of 5 make each conversion visible: a confusion of units, packs and
    // currencies would give a different number.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_QTDELOTE = 12 WHERE PRO_CODIGO = 10"));
    config(QStringLiteral("CFG_COTACAO = 5, CFG_CALCULOLUCRO = 0"));
    exec(QStringLiteral(
        "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, COP_HORA, CON_CODIGO, FUN_CODIGO, COP_PAGO, "
        "COP_TOTAL, COP_FRETE) VALUES (1, '2026-03-02', '10:00', 3, 1, 1, 0, 0)"));
    exec(QStringLiteral("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR, "
                        "COI_DESCONTO, COI_ACRESCIMO, COI_QTDE_ENTREGUE, COI_ESTOQUE, NTF_CODIGO) VALUES "
                        "(1, 1, 10, 1, 9, 0, 0, 0, 0, 0)"));
    abrir("COI", QStringLiteral("WHERE COI_CODIGO = 1"));
    ds("COI").Edit();
    janela("COI", [&](TFrmCad &cad) {
        ir(cad, "COI_QTDELOTE");
        campo("COI", "COI_QTDELOTE").setAsFloat(2);
        ir(cad, "COI_VALORLOTE");
        campo("COI", "COI_VALORLOTE").setAsFloat(120);
        ir(cad, "COI_SUBQTDE");
        // 2 packs x 12 = 24 units. The pack price of 120 gives 120 / 12 = 10 a unit, and the rate
        // of 5 turns these into 2 for the unit and 24 for the pack.
        EXPECT_DOUBLE_EQ(numero("COI", "COI_QTDE"), 24);
        EXPECT_EQ(campo("COI", "COI_VALOR").AsCurrency(), rtl::Currency(10.0));
        EXPECT_EQ(campo("COI", "COI_VALORCOTADO").AsCurrency(), rtl::Currency(2.0));
        EXPECT_EQ(campo("COI", "COI_VALORCOTADOLOTE").AsCurrency(), rtl::Currency(24.0));
        EXPECT_FALSE(dm->PRO.Active()) << "the product is closed at the end of the event";

        // The foreign unit value back into the store's currency.
        campo("COI", "COI_VALORCOTADO").setAsFloat(3);
        ir(cad, "COI_VALORCOTADO");
        ir(cad, "COI_VALOR");
        EXPECT_EQ(campo("COI", "COI_VALOR").AsCurrency(), rtl::Currency(15.0));
        EXPECT_EQ(campo("COI", "COI_VALORLOTE").AsCurrency(), rtl::Currency(180.0));
        EXPECT_EQ(campo("COI", "COI_VALORCOTADOLOTE").AsCurrency(), rtl::Currency(36.0));

        // Margins are measured on the average cost, not on the unit value.
        campo("COI", "COI_VALORMED").setAsFloat(8);
        campo("COI", "COI_VALOR1").setAsFloat(10);
        ir(cad, "COI_VALOR1");
        ir(cad, "COI_LUCRO1");
        EXPECT_DOUBLE_EQ(numero("COI", "COI_LUCRO1"), 25);
        // A margin typed in its field gives its price when left.
        ir(cad, "COI_LUCRO2");
        campo("COI", "COI_LUCRO2").setAsFloat(50);
        ir(cad, "COI_VALOR3");
        // 8 x 1.5, in the price of the same table 2 whose margin was left.
        EXPECT_EQ(campo("COI", "COI_VALOR2").AsCurrency(), rtl::Currency(12.0));
        EXPECT_TRUE(textos.isEmpty()) << textos.join('|').toStdString();
    });
}

// Covers the zeros: a pack of 0 and a rate of 0 both count as one, so neither divides by zero nor
// wipes the values out.
TEST_F(Campos, APurchaseItemTakesTheProductsPricesAndLastCostAndAPackOfZeroCountsAsOne)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_QTDELOTE = 0, PRO_CUSTOCOMPRA = 7.5, PRO_LUCRO1 = 100 "
                        "WHERE PRO_CODIGO = 10"));
    config(QStringLiteral("CFG_COTACAO = 0, CFG_CALCULOLUCRO = 0"));
    abrir("COI", QStringLiteral("WHERE COI_CODIGO = 0"));
    vxdb::DataSet &coi = ds("COI");
    coi.Append();
    campo("COI", "PRO_CODIGO").setAsInteger(10);
    // An average cost of 20 under a price of 40 is a margin of 100 %, the same as the product's
    // own PRO_LUCRO1, so the margin checked below holds by either route.
    campo("COI", "COI_VALORMED").setAsFloat(20);
    ASSERT_FALSE(mover("COI", QStringLiteral("PRO_CODIGO"), QStringLiteral("COI_QTDELOTE")));
    EXPECT_EQ(campo("COI", "COI_VALOR1").AsCurrency(), rtl::Currency(40.0));
    EXPECT_EQ(campo("COI", "COI_VALOR5").AsCurrency(), rtl::Currency(32.0));
    EXPECT_DOUBLE_EQ(numero("COI", "COI_LUCRO1"), 100);
    // The last purchase cost becomes the unit value. With a pack and a rate that count as one, the
    // pack value and the foreign value repeat the same 7.5.
    EXPECT_EQ(campo("COI", "COI_VALOR").AsCurrency(), rtl::Currency(7.5));
    EXPECT_EQ(campo("COI", "COI_VALORLOTE").AsCurrency(), rtl::Currency(7.5));
    EXPECT_EQ(campo("COI", "COI_VALORCOTADO").AsCurrency(), rtl::Currency(7.5));
    campo("COI", "COI_QTDE").setAsFloat(30);
    ASSERT_FALSE(mover("COI", QStringLiteral("COI_QTDE"), QStringLiteral("COI_VALOR")));
    // 30 units in packs of one are 30 packs.
    EXPECT_DOUBLE_EQ(numero("COI", "COI_QTDELOTE"), 30);
    coi.Cancel();
}

// ---- invoices, service invoices, rentals and contacts --------------------------------

TEST_F(Campos, AnInvoiceItemsTaxTableFollowsTheCustomersStateAndTheModel)
{
    exec(QStringLiteral("UPDATE CONTATOS SET CON_UF = NULL WHERE CON_CODIGO = 3"));
    // An amount for one unit; with the item's quantity of 4 it becomes the 6 expected below.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ICMS_VICMSSUBSTITUTO = 1.5 WHERE PRO_CODIGO = 10"));
    const struct
    {
        const char *modelo;
        int cliente, tabela;
    } casos[] = {
        {"55", 2, 1}, // same state (SP)
        {"55", 4, 2}, // another state (RJ): the interstate table
        {"55", 3, 1}, // no state: the company's
        {"65", 4, 3}, // NFC-e: its own table whatever the state
    };
    // A new invoice number for each row, as the earlier invoices stay in the table. arg replaces
    // both places of %1, so the code and the number are the same.
    int nota = 30;
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(nota));
        exec(QStringLiteral(
                 "INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, CON_CODIGO) "
                 "VALUES (%1, %1, '%2', '1', %3)")
                 .arg(nota)
                 .arg(QLatin1String(c.modelo))
                 .arg(c.cliente));
        // The rule finds the customer and the model through the invoice, which must be open on its
        // row before the item is added.
        abrir("NTF", QStringLiteral("WHERE NTF_CODIGO = %1").arg(nota));
        abrir("NTI", QStringLiteral("WHERE NTI_CODIGO = 0"));
        ds("NTI").Append();
        campo("NTI", "NTF_CODIGO").setAsInteger(nota);
        campo("NTI", "PRO_CODIGO").setAsInteger(10);
        campo("NTI", "NTI_QTDE").setAsFloat(4);
        ASSERT_FALSE(mover("NTI", QStringLiteral("PRO_CODIGO"), QStringLiteral("PRC_UUID")));
        EXPECT_EQ(campo("NTI", "NFA_CODIGO").AsInteger(), c.tabela);
        // The price of table 1 in each row, also for customer 2, who buys from table 2 in a sale.
        EXPECT_EQ(campo("NTI", "NTI_VALOR").AsCurrency(), rtl::Currency(40.0));
        EXPECT_DOUBLE_EQ(numero("NTI", "NTI_ICMS_VICMSSUBSTITUTO"), 6);
        EXPECT_EQ(campo("NTI", "NTI_TIPO").AsInteger(), 1);
        ds("NTI").Cancel();
        ++nota;
    }
}

TEST_F(Campos, IssMunicipalitiesByTheTaxTablesOptionAndATypedOneStays)
{
    // The two options differ on purpose: 2 brings the customer's municipality, RIO DE JANEIRO, and
    // 1 brings CAMPINAS, which is not the customer's. Swapping them would show at once.
    exec(QStringLiteral(
        "UPDATE NOTASALIQUOTAS SET NFA_NFE_ISS_MUNFATOGERADOR = 2, NFA_NFE_ISS_MUNINCIDENCIA = 1 "
        "WHERE NFA_CODIGO = 1"));
    exec(QStringLiteral("UPDATE CONTATOS SET CON_CIDADE = 'RIO DE JANEIRO' WHERE CON_CODIGO = 4"));
    exec(
        QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, CON_CODIGO) "
                       "VALUES (40, 40, '55', '1', 4)"));
    abrir("NTF", QStringLiteral("WHERE NTF_CODIGO = 40"));
    abrir("NTI", QStringLiteral("WHERE NTI_CODIGO = 0"));
    ds("NTI").Append();
    campo("NTI", "NTF_CODIGO").setAsInteger(40);
    campo("NTI", "PRO_CODIGO").setAsInteger(11);
    campo("NTI", "NFA_CODIGO").setAsInteger(1);
    // MG is neither the customer's state nor the one a fill would bring, so finding it at the end
    // proves that a filled field is not overwritten.
    campo("NTI", "NTI_ISS_MUNINCIDENCIAUF").setAsString(QStringLiteral("MG"));
    janela("NTI", [&](TFrmCad &cad) {
        // Walks through the fields in the order of the window. The last one is only entered and
        // not left, and it is the one that already holds a value.
        for (const char *c : {"NTI_ISS_MUNFATOGERADOR", "NTI_ISS_MUNFATOGERADORUF", "NTI_ISS_MUNINCIDENCIA",
                              "NTI_ISS_MUNINCIDENCIAUF"})
            ir(cad, c);
        EXPECT_EQ(texto("NTI", "NTI_ISS_MUNFATOGERADOR"), QStringLiteral("RIO DE JANEIRO"));
        EXPECT_EQ(texto("NTI", "NTI_ISS_MUNFATOGERADORUF"), QStringLiteral("RJ"));
        EXPECT_EQ(texto("NTI", "NTI_ISS_MUNINCIDENCIA"), QStringLiteral("CAMPINAS"));
        EXPECT_EQ(texto("NTI", "NTI_ISS_MUNINCIDENCIAUF"), QStringLiteral("MG")) << "typed";
    });
}

TEST_F(Campos, ServiceInvoiceItemTotalsThenWithholdingsAndTheIssRoundedUpOnItsDecimals)
{
    // The rates are chosen so that the amounts on 200.5 need rounding at the third decimal, some
    // of them exactly on a five.
    exec(QStringLiteral(
        "UPDATE NOTASERVTABS SET NST_SERVICO_VALORES_ALIQUOTA = 5, NST_SERVICO_VALORES_ALIQUOTAPIS = 0.65, "
        "NST_SERVICO_VALORES_ALIQUOTACOF = 3.1, NST_SERVICO_VALORES_ALIQUOTAINS = 11.1, "
        "NST_SERVICO_VALORES_ALIQUOTAIR = 1.5, NST_SERVICO_VALORES_ALIQUOTACSL = 1.2 WHERE NST_CODIGO = 1"));
    exec(QStringLiteral("INSERT INTO NOTASERV (NFS_CODIGO, CON_CODIGO, NST_CODIGO) VALUES (1, 2, 1)"));
    abrir("NFS", QStringLiteral("WHERE NFS_CODIGO = 1"));
    // Opened on no row, so the rates can only come from the rule looking up table 1 through the
    // item's NST_CODIGO.
    abrir("NST", QStringLiteral("WHERE NST_CODIGO = 0"));
    abrir("NSI", QStringLiteral("WHERE NSI_CODIGO = 0"));
    ds("NSI").Append();
    campo("NSI", "NFS_CODIGO").setAsInteger(1);
    campo("NSI", "NST_CODIGO").setAsInteger(1);
    janela("NSI", [&](TFrmCad &cad) {
        ir(cad, "NSI_QUANTIDADE");
        campo("NSI", "NSI_QUANTIDADE").setAsFloat(2);
        // The unit value is set while the focus is still on the quantity, so leaving the quantity
        // has both factors: 2 x 100.25.
        campo("NSI", "NSI_VALORUNITARIO").setAsFloat(100.25);
        ir(cad, "NSI_VALORUNITARIO");
        // Leaving the quantity: the total and the services, not the withholdings.
        EXPECT_EQ(campo("NSI", "NSI_VALORTOTAL").AsCurrency(), rtl::Currency(200.5));
        EXPECT_EQ(campo("NSI", "NSI_VALORSERVICOS").AsCurrency(), rtl::Currency(200.5));
        EXPECT_TRUE(campo("NSI", "NSI_VALORPIS").IsNull());
        EXPECT_TRUE(campo("NSI", "NSI_BASECALCULO").IsNull());
        // This move leaves the unit value; the next one leaves the services, and that is the event
        // that computes the withholdings, the base and the ISS.
        ir(cad, "NSI_VALORSERVICOS");
        ir(cad, "NSI_VALORDEDUCOES");
        EXPECT_EQ(campo("NSI", "NSI_VALORPIS").AsCurrency(), rtl::Currency(1.3));     // 1.30325
        EXPECT_EQ(campo("NSI", "NSI_VALORCOFINS").AsCurrency(), rtl::Currency(6.22)); // 6.2155
        EXPECT_EQ(campo("NSI", "NSI_VALORINSS").AsCurrency(), rtl::Currency(22.26));  // 22.2555
        // Nothing is deducted here, so the base equals the services, and 5 % of it is the 10.025
        // below.
        EXPECT_EQ(campo("NSI", "NSI_BASECALCULO").AsCurrency(), rtl::Currency(200.5));
        // 10.025, kept by the double as 10.02499...: up on its written digits.
        EXPECT_EQ(campo("NSI", "NSI_VALORISS").AsCurrency(), rtl::Currency(10.03));
    });
}

TEST_F(Campos, AServiceInvoicesBaseIssAndNetValue)
{
    exec(QStringLiteral("UPDATE NOTASERVTABS SET NST_SERVICO_VALORES_ALIQUOTA = 2.5, "
                        "NST_SERVICO_VALORES_ALIQUOTAPIS = 1 WHERE NST_CODIGO = 1"));
    exec(QStringLiteral("INSERT INTO NOTASERV (NFS_CODIGO, CON_CODIGO, NST_CODIGO) VALUES (1, 2, 1)"));
    abrir("NST", QStringLiteral("WHERE NST_CODIGO = 0"));
    abrir("NFS", QStringLiteral("WHERE NFS_CODIGO = 1"));
    ds("NFS").Edit();
    // PIS is 1 % of the full 1000, while the ISS of 2.5 % is taken on the base of 900 left after
    // the deductions. The net value is 1000 - 100 deductions - 10 PIS - 10 discount = 880; the ISS
    // of 22.5 is not taken off.
    campo("NFS", "NFS_SERVICO_VALORES_VALORSERVIC").setAsFloat(1000);
    campo("NFS", "NFS_SERVICO_VALORES_VALORDEDUCO").setAsFloat(100);
    campo("NFS", "NFS_SERVICO_VALORES_DESCONTCOND").setAsFloat(10);
    ASSERT_FALSE(mover("NFS", QStringLiteral("NFS_SERVICO_VALORES_VALORSERVIC"),
                       QStringLiteral("NFS_SERVICO_VALORES_VALORLIQUID")));
    EXPECT_EQ(campo("NFS", "NFS_SERVICO_VALORES_VALORPIS").AsCurrency(), rtl::Currency(10.0));
    EXPECT_EQ(campo("NFS", "NFS_SERVICO_VALORES_BASECALCULO").AsCurrency(), rtl::Currency(900.0));
    EXPECT_EQ(campo("NFS", "NFS_SERVICO_VALORES_VALORISS").AsCurrency(), rtl::Currency(22.5));
    EXPECT_EQ(campo("NFS", "NFS_SERVICO_VALORES_VALORLIQUID").AsCurrency(), rtl::Currency(880.0));
    ds("NFS").Cancel();
}

// Plain arithmetic without the store database. Doubles hold 2.675 or 1.005 slightly below the
// written number, so rounding the stored value would give 2.67 and 1.00; the expected results
// follow the digits as written. In 2.674999 the deciding digit is a 4, and the nines after it do
// not carry.
TEST(NFSeRoundTo5, TheNextDigitDecidesOnTheWrittenDecimals)
{
    const struct
    {
        double valor;
        int digitos;
        double esperado;
    } casos[] = {{10.025, -2, 10.03}, {2.675, -2, 2.68}, {1.005, -2, 1.01}, {2.674999, -2, 2.67},
                 // Upwards is towards positive infinity: a negative value keeps its digits.
                 {-2.675, -2, -2.67}, {-2.674, -2, -2.67}, {0.004, -2, 0},    {0.005, -2, 0.01},
                 {22.5, -2, 22.5},    {1234.5, 0, 1235},   {0, -2, 0},
                 // The digit counts decimals whatever its sign; a whole number stays.
                 {2.345, 2, 2.35},    {1249, 2, 1249},     {1250, -2, 1250}};
    for (const auto &c : casos)
        EXPECT_DOUBLE_EQ(NFSeRADU_RoundTo5(c.valor, c.digitos), c.esperado) << c.valor << " " << c.digitos;
}

// Covers the price and due date of a rented item, then the due date of the rental itself, which
// counts its own days.
TEST_F(Campos, RentalPriceFromItsPeriodAndDueDates)
{
    // Period 2: table 2, +10 %, -5 %, times 3; 10's table-2 price is 100.
    exec(QStringLiteral("INSERT INTO LOCAPRECO (LOP_CODIGO, LOP_NOME, LOP_DIAS, LOP_TABELA, LOP_ACRESCIMO, "
                        "LOP_DESCONTO, LOP_MULTI) VALUES (2, 'TRIPLA', 3, 2, 10, 5, 3)"));
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_VALOR2 = 100 WHERE PRO_CODIGO = 10"));
    exec(QStringLiteral("INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, FUN_CODIGO, LOC_PAGO) "
                        "VALUES (1, '2026-03-01', 2, 1, 1)"));
    abrir("LOC", QStringLiteral("WHERE LOC_CODIGO = 1"));
    abrir("LOI", QStringLiteral("WHERE LOI_CODIGO = 0"));
    ds("LOI").Append();
    campo("LOI", "LOC_CODIGO").setAsInteger(1);
    campo("LOI", "LOI_DATA").setAsDate(QDate(2026, 3, 2));
    campo("LOI", "PRO_CODIGO").setAsInteger(10);
    campo("LOI", "LOP_CODIGO").setAsInteger(2);
    ASSERT_FALSE(mover("LOI", QStringLiteral("LOP_CODIGO"), QStringLiteral("LOI_QTDE")));
    // The two percentages are both taken on the table price, 100 + 10 - 5 = 105, before the
    // multiplier. Applied one after the other they would give 104.5 and a total of 313.5.
    EXPECT_EQ(campo("LOI", "LOI_VALOR").AsCurrency(), rtl::Currency(315.0)); // 105 x 3
    // Three days from the item's own date, 2 March, and not from the rental's, which is a day
    // earlier.
    EXPECT_EQ(campo("LOI", "LOI_PRAZO").AsDate(), QDate(2026, 3, 5));
    ASSERT_FALSE(mover("LOI", QStringLiteral("PRO_CODIGO"), QStringLiteral("LOI_QTDE")));
    EXPECT_EQ(campo("LOI", "LOI_VALORVENDA").AsCurrency(), rtl::Currency(40.0)) << "table 1";
    ds("LOI").Cancel();

    // The rental's due date: from its start, or from its date without one.
    ds("LOC").Edit();
    // The results show a period of seven days: 1 March gives the 8th, and a start on the 5th gives
    // the 12th.
    campo("LOC", "LOP_CODIGO").setAsInteger(1);
    janela("LOC", [&](TFrmCad &cad) {
        ir(cad, "LOC_DATAINICIAL");
        ir(cad, "LOC_DATAFINAL");
        EXPECT_EQ(campo("LOC", "LOC_PRAZO").AsDate(), QDate(2026, 3, 8));
        campo("LOC", "LOC_DATAINICIAL").setAsDate(QDate(2026, 3, 5));
        // Back into the start date, so that the move after it leaves this field and counts the
        // days again.
        ir(cad, "LOC_DATAINICIAL");
        ir(cad, "LOC_PRAZO");
        EXPECT_EQ(campo("LOC", "LOC_PRAZO").AsDate(), QDate(2026, 3, 12));
    });
}

TEST_F(Campos, AReservationsValueAndADamagesCostFromThePriceTables)
{
    // A multiplier of 0 counts as one; taken literally it would bring the reservation's value to
    // zero.
    exec(QStringLiteral(
        "UPDATE LOCAPRECO SET LOP_TABELA = 2, LOP_ACRESCIMO = 0, LOP_DESCONTO = 50, LOP_MULTI = 0 "
        "WHERE LOP_CODIGO = 1"));
    abrir("REL", QStringLiteral("WHERE REL_CODIGO = 0"));
    ds("REL").Append();
    campo("REL", "PRO_CODIGO").setAsInteger(10);
    campo("REL", "LOP_CODIGO").setAsInteger(1);
    ASSERT_FALSE(mover("REL", QStringLiteral("REL_QTDE"), QStringLiteral("REL_VALOR")));
    EXPECT_EQ(campo("REL", "REL_VALOR").AsCurrency(), rtl::Currency(19.0)); // 38 - 50 %
    ds("REL").Cancel();
    abrir("SIN", QStringLiteral("WHERE SIN_CODIGO = 0"));
    ds("SIN").Append();
    campo("SIN", "PRO_CODIGO").setAsInteger(10);
    ASSERT_FALSE(mover("SIN", QStringLiteral("SIN_QTDE"), QStringLiteral("SIN_CUSTO")));
    // The damage is charged at the price of table 1, unlike the reservation above, whose period
    // names table 2.
    EXPECT_EQ(campo("SIN", "SIN_CUSTO").AsCurrency(), rtl::Currency(40.0));
    ds("SIN").Cancel();
}

TEST_F(Campos, AContactsPhonesAreTypedAsDigitsAndShownFormattedAndItsIcmsIndicator)
{
    // (the record window asks for the contact's kind first)
    exec(QStringLiteral("UPDATE CONTATOS SET CON_TIPO = 0 WHERE CON_CODIGO = 2"));
    abrir("CON", QStringLiteral("WHERE CON_CODIGO = 2"));
    ds("CON").Edit();
    campo("CON", "CON_FONE1").setAsString(QStringLiteral("(19) 3232-1234"));
    // Emptied so that leaving the name fills it; a filled one would not show where the value came
    // from.
    campo("CON", "CON_RAZAO").Clear();
    janela("CON", [&](TFrmCad &cad) {
        ir(cad, "CON_NOME");
        ir(cad, "CON_FONE1");
        EXPECT_EQ(texto("CON", "CON_RAZAO"), QStringLiteral("MARIA CLIENTE"));
        // Entering the field strips the mask and leaves only the digits to edit.
        EXPECT_EQ(texto("CON", "CON_FONE1"), QStringLiteral("1932321234"));
        ir(cad, "CON_FONE2");
        // Written without the blank that the original text had after the area code: the mask is
        // built anew from the digits, not put back as it was.
        EXPECT_EQ(texto("CON", "CON_FONE1"), QStringLiteral("(19)3232-1234"));
    });
    // The window above was cancelled and ended the edit.
    ds("CON").Edit();
    const struct
    {
        // An empty, blank or ISENTO registration gives 2. A real number gives 1 only together with
        // country 1058; the same number with country 5860 gives 2, so both fields take part in the
        // decision.
        const char *ie;
        int pais, esperado;
    } casos[] = {{"ISENTO", 1058, 2},
                 {"", 1058, 2},
                 {"  ", 1058, 2},
                 {"110042490114", 5860, 2},
                 {"110042490114", 1058, 1}};
    for (const auto &c : casos) {
        campo("CON", "CON_RG").setAsString(QLatin1String(c.ie));
        campo("CON", "CON_PAIS").setAsInteger(c.pais);
        ASSERT_FALSE(mover("CON", QStringLiteral("CON_RG"), QStringLiteral("CON_RG2")));
        EXPECT_EQ(campo("CON", "CON_CONTRIBUINTEICMS").AsInteger(), c.esperado) << c.ie << " " << c.pais;
    }
    ds("CON").Cancel();
}

TEST_F(Campos, OrderItemsVouchersAndEquipmentTakeTheirPricesAndTheOwnersRecords)
{
    exec(QStringLiteral(
        "INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO, OSE_PAGO) VALUES "
        "(5, '2026-03-01', 2, 1, 1)"));
    exec(QStringLiteral("INSERT INTO EQUIPAMENTOS (EQU_CODIGO, CON_CODIGO, EQU_DESC, EQU_DADOS, EQU_ATIVO) "
                        "VALUES (7, 2, 'NOTEBOOK', 'SERIE 123', 0)"));
    // The case's query gives its table the alias O, and the condition has to use it.
    abrir("OSE", QStringLiteral("WHERE O.OSE_CODIGO = 5"));
    abrir("OSI", QStringLiteral("WHERE OSI_CODIGO = 0"));
    // The order's customer (2) buys from table 2.
    dm->DataCase.SendOperation(nullptr, false, opAdd, QStringLiteral("OSI"));
    ds("OSI").Append();
    campo("OSI", "OSE_CODIGO").setAsInteger(5);
    campo("OSI", "PRO_CODIGO").setAsInteger(10);
    campo("OSI", "EQU_CODIGO").setAsInteger(7);
    // One event does two things: leaving the product brings its price, and entering the equipment
    // field brings the data of equipment 7.
    ASSERT_FALSE(mover("OSI", QStringLiteral("PRO_CODIGO"), QStringLiteral("OSI_EQUIPAMENTO")));
    EXPECT_EQ(campo("OSI", "OSI_VALOR").AsCurrency(), rtl::Currency(38.0));
    EXPECT_EQ(texto("OSI", "OSI_EQUIPAMENTO"), QStringLiteral("SERIE 123"));
    // The rule opens the equipment to read it and closes it again before it returns.
    EXPECT_FALSE(dm->EQU.Active());
    ds("OSI").Cancel();

    // A voucher's goods at the employee's table.
    exec(QStringLiteral("UPDATE FUNCIONARIOS SET FUN_TABELA = 3 WHERE FUN_CODIGO = 1"));
    abrir("VAL", QStringLiteral("WHERE VAL_CODIGO = 1"));
    ds("VAL").Edit();
    // A zero price lets the rule fill it in. The 36 below is product 10's price in table 3.
    campo("VAL", "VAL_VALOR").setAsFloat(0);
    ASSERT_FALSE(mover("VAL", QStringLiteral("VAL_QTDE"), QStringLiteral("VAL_VALOR")));
    EXPECT_EQ(campo("VAL", "VAL_VALOR").AsCurrency(), rtl::Currency(36.0));
    ds("VAL").Cancel();

    // Only the owner's contracts are offered for the equipment.
    abrir("EQU", QStringLiteral("WHERE EQU_CODIGO = 7"));
    ds("EQU").Edit();
    // Entering the contract field is what sets the filter, here for customer 2, the owner of the
    // equipment.
    ASSERT_FALSE(mover("EQU", QStringLiteral("EQU_DADOS"), QStringLiteral("CRT_CODIGO")));
    EXPECT_EQ(
        dm->DataCase.GetFieldMetric(QStringLiteral("EQU"), QStringLiteral("CRT_CODIGO"))->ListLookupWhere,
        QStringLiteral("WHERE CONTRATOS.CON_CODIGO = 2"));
    ds("EQU").Cancel();

    // A rental's address from its customer.
    exec(QStringLiteral(
        "UPDATE CONTATOS SET CON_ENDERECO = 'RUA B', CON_ENDNUMERO = '5' WHERE CON_CODIGO = 2"));
    exec(QStringLiteral("INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, FUN_CODIGO, LOC_PAGO) "
                        "VALUES (1, '2026-03-01', 2, 1, 1)"));
    abrir("LOC", QStringLiteral("WHERE LOC_CODIGO = 1"));
    ds("LOC").Edit();
    ASSERT_FALSE(mover("LOC", QStringLiteral("CON_CODIGO"), QStringLiteral("LOC_ENDERECO")));
    // Only the street and number set above are compared, as the rest depends on what else the
    // contact's record holds.
    EXPECT_TRUE(texto("LOC", "LOC_ENDERECO").startsWith(QStringLiteral("RUA B, 5")))
        << texto("LOC", "LOC_ENDERECO").toStdString();
    ds("LOC").Cancel();
}

TEST_F(Campos, AnOrdersAttendantAManifestsDriverAndALettersAddress)
{
    exec(QStringLiteral("UPDATE FUNCIONARIOS SET FUN_CPF = '11144477735' WHERE FUN_CODIGO = 1"));
    exec(QStringLiteral("UPDATE CONTATOS SET CON_ENDERECO = 'RUA A', CON_ENDNUMERO = '10', CON_CIDADE = "
                        "'NITEROI', CON_UF = 'RJ', CON_CEP = '24000-000' WHERE CON_CODIGO = 4"));
    exec(QStringLiteral(
        "INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO, OSE_PAGO) VALUES "
        "(5, '2026-03-01', 2, 1, 1)"));
    abrir("OSE", QStringLiteral("WHERE O.OSE_CODIGO = 5"));
    ds("OSE").Edit();
    // Entering the empty attendant field fills it with the name of the order's employee.
    ASSERT_FALSE(mover("OSE", QStringLiteral("OSE_RESPONSAVEL"), QStringLiteral("OSE_ATENDENTE")));
    EXPECT_EQ(texto("OSE", "OSE_ATENDENTE"), QStringLiteral("CAIXA"));
    ds("OSE").Cancel();

    abrir("MDF", QStringLiteral("WHERE 1 = 0"));
    ds("MDF").Append();
    campo("MDF", "FUN_CODIGO").setAsInteger(1);
    ASSERT_FALSE(mover("MDF", QStringLiteral("FUN_CODIGO"), QStringLiteral("MDF_RODO_CONDUTOR")));
    // The driver is kept as name and CPF in one text, separated by a semicolon.
    EXPECT_EQ(texto("MDF", "MDF_RODO_CONDUTOR"), QStringLiteral("CAIXA;11144477735"));
    ds("MDF").Cancel();

    abrir("COR", QStringLiteral("WHERE 1 = 0"));
    ds("COR").Append();
    campo("COR", "CON_CODIGO").setAsInteger(4);
    ASSERT_FALSE(mover("COR", QStringLiteral("CON_CODIGO"), QStringLiteral("COR_TIPO")));
    QStringList endereco;
    // Gathered into one line so that a failure shows the whole address and not only the first part
    // that differs.
    for (const char *c : {"COR_ENDERECO", "COR_ENDNUMERO", "COR_CIDADE", "COR_UF", "COR_CEP"})
        endereco << texto("COR", c);
    EXPECT_EQ(endereco.join('|'), QStringLiteral("RUA A|10|NITEROI|RJ|24000-000"));
    ds("COR").Cancel();
}

} // namespace

// A new product typed in its record window, opened from the products' list:
// the margin of table 1 follows the cost and the price as they are typed, the
// save keeps it, and the list shows the cost.
TEST_F(Campos, ANewProductsMarginFollowsTheTypedCostAndPriceAndTheListShowsTheCost)
{
    dm->CorrigeFMTBCDField(); // money columns as after the login
    const struct
    {
        // In mode 1 the exact share is 59.919839..., and the expected value has five decimals. The
        // narrow tolerance used below therefore also demands that the margin is rounded before it
        // is kept in the field.
        int modo;
        double lucro;
    } casos[] = {
        {0, 149.5},    // markup on the cost: (49,90 / 20 - 1) x 100
        {1, 59.91984}, // share of the price: 100 - 20 x 100 / 49,90
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modo);
        config(QStringLiteral("CFG_CALCULOLUCRO = %1").arg(c.modo));
        // A name for each round, so that the search in the list and in the table finds the product
        // just added and not the one from the round before.
        const QString nome = QStringLiteral("CABO HDMI %1").arg(c.modo);
        QString lucroVisto, custoNaLista;
        // janela cannot serve here because it cancels its window, while this record has to be
        // saved. Two answers are nested instead: the one for the list presses the add button, and
        // the record window this opens is handled by the other.
        ui::ModalAnswers r;
        mensagens(r);
        r.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
            auto &cad = static_cast<TFrmCad &>(d);
            QApplication::processEvents();
            auto digitar = [&](const char *campoDigitado, const QString &valor) {
                ir(cad, campoDigitado);
                // The keys go to whatever holds the focus after the move, as they would for a
                // user; Tab then leaves the field and so raises the event.
                QWidget *w = cad.focusWidget();
                QTest::keyClicks(w, valor);
                QTest::keyClick(w, Qt::Key_Tab);
                QApplication::processEvents();
            };
            digitar("PRO_NOME", nome);
            digitar("PRO_CUSTO", QStringLiteral("20"));
            digitar("PRO_VALOR1", QStringLiteral("49,90"));
            auto *lucro = cad.findChild<QLineEdit *>(QStringLiteral("Cad_PRO_LUCRO1"));
            EXPECT_NEAR(numero("PRO", "PRO_LUCRO1"), c.lucro, 1e-9);
            // Kept outside the lambda, because the window is gone when the texts are compared at
            // the end.
            lucroVisto = lucro ? lucro->text() : QString();
            if (c.modo == 0)
                apptest::saveScreen(&cad, QStringLiteral("produto_lucro_digitado"));
            // F2 saves the record from the keyboard. The SELECT at the end confirms that the row
            // reached the table with its margin.
            QTest::keyClick(cad.focusWidget(), Qt::Key_F2);
            return ui::mrOk;
        });
        r.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            auto &g = static_cast<TFrmGrid &>(d);
            d.resize(1366, 700);
            QApplication::processEvents();
            // Returns only after the record window has been handled and closed, so the rows read
            // below include the new product.
            g.BtnAdicionar->Click();
            QApplication::processEvents();
            const QAbstractItemModel *m = g.GridView->model();
            // The columns are found by their titles, which keeps the test independent of their
            // order. A title not found stays at -1, which also keeps the loop over the rows from
            // running.
            int colNome = -1, colCusto = -1;
            for (int k = 0; k < m->columnCount(); ++k) {
                const QString titulo = m->headerData(k, Qt::Horizontal).toString();
                if (titulo == QLatin1String("Nome"))
                    colNome = k;
                else if (titulo == QLatin1String("Custo"))
                    colCusto = k;
            }
            EXPECT_TRUE(colCusto >= 0 && !g.GridView->isColumnHidden(colCusto));
            for (int k = 0; k < m->rowCount() && colNome >= 0 && colCusto >= 0; ++k)
                if (m->data(m->index(k, colNome)).toString() == nome)
                    custoNaLista = m->data(m->index(k, colCusto)).toString();
            if (c.modo == 0)
                apptest::saveScreen(&d, QStringLiteral("produtos_lista_custo"));
            return ui::mrCancel;
        });
        abrir("PRO", QString());
        dm->DataCase.ExecuteGrid(QStringLiteral("PRO"));
        EXPECT_EQ(lucroVisto, rtl::FloatToStr(c.lucro));
        EXPECT_EQ(custoNaLista, QStringLiteral("R$ 20,00"));
        // Joined in SQL, the values appear with the decimals of their columns, so a margin cut to
        // fewer than five decimals would fail here even if the window showed it well.
        EXPECT_EQ(value(QStringLiteral("SELECT PRO_CUSTO || '|' || PRO_VALOR1 || '|' || PRO_LUCRO1 FROM PRODUTOS "
                                       "WHERE PRO_NOME = '%1'")
                            .arg(nome)),
                  QStringLiteral("20.000000|49.900|%1").arg(c.lucro, 0, 'f', 5));
        EXPECT_TRUE(textos.isEmpty()) << textos.join(QLatin1Char('\n')).toStdString();
    }
}

// The contacts' list shows the CPF and the CNPJ with their masks; the column
// keeps the digits, and the record window edits them bare.
TEST_F(Campos, TheContactsListShowsTheCpfAndCnpjMasked)
{
    const struct
    {
        // Eleven digits take the mask 3-3-3-2 and fourteen take 2-3-3/4-2. Any other content,
        // masked text included, passes through unchanged.
        int codigo;
        const char *gravado, *lista;
    } casos[] = {
        {2, "52998224725", "529.982.247-25"},
        {3, "11222333000181", "11.222.333/0001-81"},
        {4, "", ""},
        {5, "529.982.247-25", "529.982.247-25"}, // kept masked by an older version
        {6, "12345", "12345"},                   // no tax number: as it is
    };
    for (const auto &c : casos) {
        // Contacts missing from the store's data are added first, so that the UPDATE below has a
        // row for each case.
        if (value(QStringLiteral("SELECT COUNT(*) FROM CONTATOS WHERE CON_CODIGO = %1").arg(c.codigo)) ==
            QLatin1String("0"))
            exec(QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_TIPO, CON_ATIVO) "
                                "VALUES (%1, 'CONTATO %1', 1, 0)")
                     .arg(c.codigo));
        exec(QStringLiteral("UPDATE CONTATOS SET CON_CPF = '%1' WHERE CON_CODIGO = %2").arg(QLatin1String(c.gravado)).arg(c.codigo));
    }
    QMap<QString, QString> vistos; // code > the list's CPF/CNPJ cell
    {
    // The inner block ends these answers before janela sets up its own for the record window.
    ui::ModalAnswers r;
    mensagens(r);
    r.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
        auto &g = static_cast<TFrmGrid &>(d);
        d.resize(1366, 700);
        QApplication::processEvents();
        const QAbstractItemModel *m = g.GridView->model();
        int colCodigo = -1, colCpf = -1;
        for (int k = 0; k < m->columnCount(); ++k) {
            const QString titulo = m->headerData(k, Qt::Horizontal).toString();
            if (titulo == QStringLiteral("Código"))
                colCodigo = k;
            else if (titulo == QLatin1String("CPF/CNPJ"))
                colCpf = k;
        }
        EXPECT_TRUE(colCodigo >= 0 && colCpf >= 0 && !g.GridView->isColumnHidden(colCpf));
        // The code goes through a number to lose padding such as leading zeros, so that it matches
        // the plain code used as key.
        for (int k = 0; k < m->rowCount() && colCodigo >= 0 && colCpf >= 0; ++k)
            vistos[QString::number(m->data(m->index(k, colCodigo)).toString().toInt())] =
                m->data(m->index(k, colCpf)).toString();
        apptest::saveScreen(&d, QStringLiteral("contatos_lista_cpf"));
        return ui::mrCancel;
    });
    abrir("CON", QString());
    dm->DataCase.ExecuteGrid(QStringLiteral("CON"));
    }
    // A missing row gives "<no row>" and not an empty text, which would otherwise pass for contact
    // 4's empty cell.
    for (const auto &c : casos)
        EXPECT_EQ(vistos.value(QString::number(c.codigo), QStringLiteral("<no row>")), QLatin1String(c.lista))
            << c.codigo;
    // The record window edits the digits as they are kept.
    abrir("CON", QStringLiteral("WHERE CON_CODIGO = 2"));
    janela("CON", [&](TFrmCad &cad) {
        auto *cpf = cad.findChild<QLineEdit *>(QStringLiteral("Cad_CON_CPF"));
        ASSERT_TRUE(cpf);
        // The stored digits without the mask: the formatting belongs to the list alone and never
        // gets into the edited value here.
        EXPECT_EQ(cpf->text(), QStringLiteral("52998224725"));
    });
    EXPECT_TRUE(textos.isEmpty()) << textos.join(QLatin1Char('\n')).toStdString();
}
