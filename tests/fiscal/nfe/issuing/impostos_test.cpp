// The tax-table editor driven as a user would on the store's database: the
// pages' enable rules by situation and table mode, a new table's defaults,
// the save's refusals and question, a clone, the delete's checks, the keys of
// both modes and the entry points the rest of the program opens it by.
#include "fiscal_fixture.h"

#include "entrypoints.h"
#include "formauxnfeimposto.h"
#include "nfeimposto_lista.h"
#include "nfeimposto_regras.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_dbcontrols.h"
#include "vx_dbgrid.h"
#include "vx_inifile.h"

#include "platform/os/shellopen.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string_view>

using fiscaltest::FiscalTest;
using TPg = TFrmAuxNFEImposto::TPagina;

namespace {

// Looks up the dialog's label by its object name, LblMens. A dialog without that label gives an
// empty string, so errosDe records a blank entry for it and the comparison in the test fails on
// the text.
QString mensagemDe(QDialog &d)
{
    auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
    return m ? m->text() : QString();
}

// Runs the action with the error dialogs answered; their messages, in order.
QStringList errosDe(const std::function<void()> &acao)
{
    // Declared before respostas on purpose: locals are destroyed in reverse order, so the handler
    // that holds a reference to this list is gone before the list is.
    QStringList vistas;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Erro"), [&vistas](QDialog &d) {
        vistas << mensagemDe(d);
        return ui::mrOk;
    });
    // An exception from the action passes straight through to the test. The messages gathered up
    // to then are lost with it, so this helper suits refusals that are shown, not errors that are
    // thrown.
    acao();
    return vistas;
}

// Drives the editor from two sides: through its controls, as a user, and through dm->NFA, the
// dataset the form edits. SQL run by value and tabelas shows what was posted, while campo shows
// the row being edited, pending changes included. Comparing the two is how the tests tell a
// pending change from a saved one.
class ImpostosTest : public FiscalTest
{
  protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        // A workstation with the SAT: the editor shows the SAT box.
        SaveConfig(QStringLiteral("SAT"), QStringLiteral("VINCULO"), QStringLiteral("ASSINATURA"));
    }

    // Focus and activation events reach the widgets through the event loop, so they are processed
    // here. The key and focus steps that follow rely on the window having settled.
    static void mostrar(TFrmAuxNFEImposto &f)
    {
        f.show();
        f.activateWindow();
        QApplication::processEvents();
    }
    // Sends the key to the child that holds the form's focus, as a keyboard would, and to the form
    // itself when no child has it. The meaning of a key thus depends on the mode the form is in:
    // F2 adds a table in view mode and saves it in edit mode.
    static void tecla(TFrmAuxNFEImposto &f, Qt::Key key)
    {
        QWidget *alvo = f.focusWidget() ? f.focusWidget() : &f;
        QTest::keyClick(alvo, key);
    }
    // The field of the row dm->NFA currently stands on. Assigning to it skips the controls and
    // their focus events, so tests that change a value this way call SetActiveFields or SetSAT, or
    // change page, before they look at the controls.
    vxdb::Field &campo(const char *coluna) { return dm->NFA.FieldByName(QString::fromLatin1(coluna)); }
    // Gives null when the column's control is not a TVXComboRadioBox, which apagar checks before
    // using it.
    TVXComboRadioBox *lista(TFrmAuxNFEImposto &f, const char *coluna)
    {
        return qobject_cast<TVXComboRadioBox *>(f.Controle(QString::fromLatin1(coluna)));
    }
    // Whether the rules leave the control on (the page itself may be off in view mode).
    static bool ligado(TFrmAuxNFEImposto &f, const char *coluna)
    {
        // Qt sets WA_ForceDisabled on a widget that was disabled itself, not on one that is merely
        // inside a disabled parent. isEnabled() would mix the two and report every field of a
        // disabled page as off. A column without a control counts as off too.
        QWidget *c = f.Controle(QString::fromLatin1(coluna));
        return c && !c->testAttribute(Qt::WA_ForceDisabled);
    }
    // Enters the list, picks the entry of the value and leaves it for the next field.
    static void escolher(TFrmAuxNFEImposto &f, TVXComboRadioBox *cb, const QString &valor)
    {
        // Climbs from the list to the widget that is a page of PC; indexOf gives a negative number
        // for the containers in between. The page has to be the current one, because a hidden
        // widget cannot take the focus.
        QWidget *pagina = cb->parentWidget();
        while (pagina && f.PC->indexOf(pagina) < 0)
            pagina = pagina->parentWidget();
        f.PC->setCurrentWidget(pagina);
        cb->setFocus();
        QApplication::processEvents();
        // A value missing from the list gives index -1, which clears the selection instead of
        // picking an entry.
        cb->setCurrentIndex(static_cast<int>(cb->Values().indexOf(valor)));
        // The move to EdtNome is what makes the list lose the focus, and the handling of a changed
        // situation runs on that loss. The general page is shown first because EdtNome is on it.
        f.PC->setCurrentIndex(TPg::pgGeral);
        f.EdtNome->setFocus();
        QApplication::processEvents();
    }
    // Types key by key, so the control's own key handling takes part, such as the upper-casing of
    // the name. The old text is selected first and the first key replaces it. With an empty text
    // no key is sent and the old content stays, so a caller that wants an empty field has to clear
    // it.
    void digitar(QWidget *campo, const QString &texto)
    {
        campo->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(campo))
            e->selectAll();
        // Accented letters go as the text of a key, as a keyboard sends them.
        for (const QChar c : texto)
            if (c.unicode() < 128)
                QTest::keyClick(campo, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Counts by SQL, so a row appended in the dataset but not yet posted is not included. The
    // clone test uses this to show that nothing was written before the save.
    int tabelas() { return value("SELECT COUNT(*) FROM NOTASALIQUOTAS").toInt(); }
};

// ---- the ICMS page's enable matrix ---------------------------------------------

// Every situation of the matrix in both table modes: each ICMS field is on
// exactly when its row turns it on (less what a SAT table cannot use), with
// the ST rate's caption of the destination for 41 only.
TEST_F(ImpostosTest, IcmsEnableMatrixInBothModes)
{
    TFrmAuxNFEImposto f;
    mostrar(f);
    // The table is put in edit mode first, since the loops below assign to the fields of its row.
    f.BtnAlterarClick();
    // Counts the situations visited, so that a rule table that came back short or empty cannot let
    // the loops pass without checking anything.
    int verificadas = 0;
    for (bool sat : {false, true}) {
        // The column reads the opposite way from its name: 0 marks a SAT table and 1 an NF-e
        // table. The same inversion appears wherever the tests set it.
        campo("NFA_SAT").setAsInteger(sat ? 0 : 1);
        for (const nfeimposto::TRegraICMS &regra : nfeimposto::RegrasICMS()) {
            // One rule may serve several situations, joined by a bar. Empty parts are kept by
            // split, which is how the empty situation gets its turn in the loop.
            for (const QString &situacao : QString::fromLatin1(regra.situacoes).split(QLatin1Char('|'))) {
                campo("NFA_NFE_ICMS_SITUACAOTRIB").setAsString(situacao);
                // The situation was assigned in code and not chosen in the list, so the page's
                // rules are applied explicitly before the controls are read.
                f.SetActiveFields(TPg::pgICMS);
                // Each ICMS field is one bit. For a SAT table the bits it cannot use are masked
                // out: a rule of binary 0111 with 0010 outside the SAT leaves 0101, so that one
                // field must be off while its neighbours stay on.
                const std::uint32_t esperado = sat ? regra.campos & ~nfeimposto::CamposForaDoSAT() : regra.campos;
                for (const nfeimposto::TColunaICMS &c : nfeimposto::ColunasICMS()) {
                    const bool on = (esperado & c.campo) != 0;
                    EXPECT_EQ(ligado(f, c.coluna), on) << situacao.toStdString() << " sat=" << sat << " " << c.coluna;
                    // The label must follow its field. isEnabledTo judges it as if the page itself
                    // were enabled, so the state of the page or the window does not affect the
                    // answer.
                    EXPECT_EQ(f.Rotulo(QString::fromLatin1(c.coluna))->isEnabledTo(f.Pagina(TPg::pgICMS)), on)
                        << c.coluna;
                }
                EXPECT_EQ(f.Rotulo(QStringLiteral("NFA_ICMSUB"))->text(),
                          regra.stDestino ? QStringLiteral("Alíquota ICMS Substituição % (destino):")
                                          : QStringLiteral("Alíquota ICMS Substituição %:"));
                ++verificadas;
            }
        }
    }
    // Every entry of the NF-e list has its row; with 30's twin, the empty
    // situation, that is 26 situations in each mode.
    EXPECT_EQ(verificadas, 2 * 26);
    // The opposite direction of the loop above, which walks the rules and so cannot notice a
    // situation that is offered in the list but has no rule.
    for (const QString &situacao : nfeimposto::SituacoesICMS(false, QDate()).valores)
        EXPECT_TRUE(std::any_of(nfeimposto::RegrasICMS().begin(), nfeimposto::RegrasICMS().end(),
                                [&](const nfeimposto::TRegraICMS &r) {
                                    return QString::fromLatin1(r.situacoes).split(QLatin1Char('|')).contains(situacao);
                                }))
            << situacao.toStdString();

    // A few rows read against the rules as the store's accountant states them.
    struct
    {
        // These expectations are written out by hand, independent of the rule table. The loop
        // above takes its expected values from that table and would agree with a wrong entry in
        // it. Situation 10, for instance, has NFA_MVA on for NF-e and off for SAT, while 60 keeps
        // NFA_NFE_PREDBCEFET on even for SAT.
        const char *situacao;
        bool sat;
        const char *coluna;
        bool ligado;
    } const casos[] = {
        {"10", false, "NFA_MVA", true},           {"10", true, "NFA_MVA", false},
        {"10", false, "NFA_ICMSMOTDESICMSST", true}, {"41", false, "NFA_NFE_PICMSEFET", true},
        {"60", true, "NFA_NFE_PREDBCEFET", true},  {"20", true, "NFA_ICMSDESON", false},
        {"900", false, "NFA_NFE_CREDSIMPLESALIQMES", true}, {"900", true, "NFA_NFE_CREDSIMPLESALIQMES", false},
        {"202", false, "NFA_NFE_ICMS_MODALIDADE", false},   {"15", false, "NFA_ICMS_MOTREDADREM", true},
        {"30", false, "NFA_NFE_ICMS_ORIGEM", false},        {"99", false, "NFA_NFE_ICMS_ORIGEM", false},
    };
    for (const auto &c : casos) {
        campo("NFA_SAT").setAsInteger(c.sat ? 0 : 1);
        campo("NFA_NFE_ICMS_SITUACAOTRIB").setAsString(QString::fromLatin1(c.situacao));
        f.SetActiveFields(TPg::pgICMS);
        EXPECT_EQ(ligado(f, c.coluna), c.ligado) << c.situacao << " sat=" << c.sat << " " << c.coluna;
    }
    // Drops the situations that were assigned just to exercise the rules, so none of them is
    // posted.
    f.BtnCancelarClick();
}

TEST_F(ImpostosTest, PisCofinsIpiAndServicesRules)
{
    TFrmAuxNFEImposto f;
    mostrar(f);
    f.BtnAlterarClick();
    struct
    {
        // Rate and unit value are switched separately: 01 takes the rate alone, 03 the unit value
        // alone, 07 neither, and 49 both. The same expectations serve PIS and COFINS.
        const char *situacao;
        bool aliquota, unitario;
    } const pisCofins[] = {
        {"01", true, false}, {"02", true, false}, {"03", false, true}, {"07", false, false}, {"49", true, true},
        {"50", true, true},  {"53", true, true},  {"56", true, true},  {"60", true, true},   {"99", true, true},
    };
    for (const auto &c : pisCofins)
        for (const QByteArray imposto : {"PIS", "COFINS"}) {
            // The column name is put together from the tax, giving for example
            // NFA_NFE_PIS_SITUACAOTRIB. The temporary byte array lives until the end of the full
            // statement, so the pointer stays valid while campo turns it into a QString.
            campo(("NFA_NFE_" + imposto + "_SITUACAOTRIB").constData()).setAsString(QString::fromLatin1(c.situacao));
            f.SetActiveFields(TPg::pgPISCOFINS);
            EXPECT_EQ(ligado(f, ("NFA_" + imposto).constData()), c.aliquota) << imposto.constData() << c.situacao;
            EXPECT_EQ(ligado(f, ("NFA_" + imposto + "UNITARIO").constData()), c.unitario)
                << imposto.constData() << c.situacao;
        }

    // The first entry spells out std::pair because it fixes the element type; the bare braces
    // after it could not be deduced on their own.
    for (const auto &[situacao, ligadaIPI] : {std::pair{"00", true}, {"49", true}, {"50", true}, {"99", true},
                                              {"01", false}, {"53", false}}) {
        campo("NFA_NFE_IPI_SITUACAOTRIB").setAsString(QString::fromLatin1(situacao));
        f.SetActiveFields(TPg::pgIPI);
        EXPECT_EQ(ligado(f, "NFA_IPI"), ligadaIPI) << situacao;
    }

    // Services: the SAT nature of operation only for a SAT table, which in
    // turn has no municipality of incidence nor exigibility.
    for (bool sat : {false, true}) {
        // The change of page applies the rules here, with no call to SetActiveFields. That is why
        // the loop returns to the general page at its end: selecting the page that is already
        // current emits no change signal, and the second round would not refresh the fields.
        campo("NFA_SAT").setAsInteger(sat ? 0 : 1);
        f.PC->setCurrentIndex(TPg::pgServicos);
        // This field is hidden in an NF-e table, not just disabled. isVisibleTo asks whether it
        // would show together with its page, whatever the state of the window.
        EXPECT_EQ(f.Controle(QStringLiteral("NFA_SAT_ISS_CNATOP"))->isVisibleTo(f.Pagina(TPg::pgServicos)), sat);
        for (const char *c : {"NFA_NFE_ISS_MUNINCIDENCIA", "NFA_NFE_ISS_PROCESSOEXIG", "NFA_NFE_ISS_EXIGIBILIDADE"})
            EXPECT_EQ(ligado(f, c), !sat) << c;
        EXPECT_TRUE(ligado(f, "NFA_NFE_ISS_MUNFATOGERADOR"));
        f.PC->setCurrentIndex(TPg::pgGeral);
    }
    f.BtnCancelarClick();
}

// ---- new tables, defaults and the situation lists -----------------------------------

TEST_F(ImpostosTest, NewTableTakesTheDefaultsOfTheCompanysRegime)
{
    // The regime decides the default ICMS situation: 1 gives 400, while 2 and 3 give 40.
    for (const auto &[regime, icms] : {std::pair{"1", "400"}, {"2", "40"}, {"3", "40"}}) {
        exec(QStringLiteral("UPDATE REGISTRO SET REG_REGIME = '%1'").arg(QString::fromLatin1(regime)));
        // The regime was changed by SQL behind the dataset's back. Closing REG drops the row it
        // holds, so the new regime is read when it is next opened.
        dm->REG.Close();
        TFrmAuxNFEImposto f;
        mostrar(f);
        tecla(f, Qt::Key_F2);
        ASSERT_TRUE(f.Editando());
        EXPECT_EQ(dm->NFA.State(), vxdb::DataSetState::Insert);
        EXPECT_EQ(f.focusWidget(), f.EdtNome);
        EXPECT_EQ(campo("NFA_NFE_ICMS_SITUACAOTRIB").AsString(), QString::fromLatin1(icms)) << regime;
        // The entry's text starts with the code and a hyphen. The first three characters are 400
        // for a three-digit code, but 40 and a hyphen for a two-digit one, so the hyphen is
        // removed before comparing.
        EXPECT_EQ(f.CbCSTICMS->currentText().left(3).remove(QLatin1Char('-')), QString::fromLatin1(icms));
        // Typed in lower case with accents to show that the name field turns both plain and
        // accented letters into capitals.
        digitar(f.EdtNome, QStringLiteral("venda ção ") + QString::fromLatin1(regime));
        EXPECT_EQ(f.EdtNome->text(), QStringLiteral("VENDA ÇÃO ") + QString::fromLatin1(regime));
        tecla(f, Qt::Key_F2);
        EXPECT_FALSE(f.Editando());
    }
    // What the database holds of the last one.
    // The generator stood at 3: the three new tables are 4, 5 and 6.
    const QString onde = QStringLiteral(" FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 6");
    // Row 6 was made under regime 3, hence 40 as its ICMS situation. The values are compared as
    // text, the form in which the database returns them.
    struct
    {
        const char *coluna, *valor;
    } const padroes[] = {
        {"NFA_NFE_ICMS_SITUACAOTRIB", "40"}, {"NFA_NFE_IPI_SITUACAOTRIB", "53"}, {"NFA_NFE_PIS_SITUACAOTRIB", "07"},
        {"NFA_NFE_COFINS_SITUACAOTRIB", "07"}, {"NFA_NFE_INDTOT", "1"},         {"NFA_SAT", "1"},
        {"NFA_TIPO_DESPESAS", "7"},           {"NFA_TIPO_ICMSDESON", "2"},      {"NTA_TIPO_IPIDEVOL", "1"},
        {"NFA_TIPO_ICMS", "0"},               {"NFA_NFE_ICMS_ORIGEM", "0"},     {"NFA_INDSOMAPISST", "ispNenhum"},
        {"NFA_INDSOMACOFINSST", "iscNenhum"}, {"NFA_REMOVEICMS_PISCOFINS", "0"}, {"NFA_COMB_CIDE_CALCULAR", "1"},
        {"NFA_SAT_ISS_CNATOP", "0"},
    };
    for (const auto &p : padroes)
        EXPECT_EQ(value(QStringLiteral("SELECT ") + QString::fromLatin1(p.coluna) + onde), QString::fromLatin1(p.valor))
            << p.coluna;
    // Compared as a number because the database returns decimals with their full scale, such as
    // 18.000000. The biodiesel-free text comparison below it is for a column that must stay null,
    // which reads as an empty string.
    EXPECT_EQ(value(QStringLiteral("SELECT NFA_ICMS") + onde).toDouble(), 0.0);
    EXPECT_EQ(value(QStringLiteral("SELECT NFA_COMB_PBIO") + onde), QString());
    EXPECT_EQ(value(QStringLiteral("SELECT NFA_NOME") + onde), QStringLiteral("VENDA ÇÃO 3"));
    // Adding three tables with the defaults must raise no message at all: the defaults have to
    // pass the save's own checks.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImpostosTest, SatModeListsAndSituation400FromJune2016)
{
    exec(QStringLiteral("UPDATE NOTASALIQUOTAS SET NFA_SAT = 0, NFA_CFOP = '5102' WHERE NFA_CODIGO = 3"));
    for (const auto &[dia, com400] : {std::pair{QDate(2016, 5, 31), false}, {QDate(2016, 6, 1), true}}) {
        // Fixes the program's clock for one round. It is declared before the form, so the form is
        // built, used and destroyed under the same date.
        rtl::TestClock relogio(QDateTime(dia, QTime(10, 0)));
        TFrmAuxNFEImposto f(nullptr, 3);
        mostrar(f);
        // Before an edit the lists are the NF-e ones.
        EXPECT_EQ(f.CbCSTICMS->count(), 25);
        tecla(f, Qt::Key_F3);
        const QStringList icms = f.CbCSTICMS->Values();
        EXPECT_EQ(icms.contains(QStringLiteral("400")), com400) << dia.toString().toStdString();
        // The order matters as well as the content, since whole lists are compared. On 31 May 2016
        // the list has ten entries, and from 1 June it has eleven, with 400 between 300 and 500.
        QStringList sat{"102", "300", "400", "500", "900", "00", "20", "40", "41", "60", "90"};
        if (!com400)
            sat.removeAll(QStringLiteral("400"));
        EXPECT_EQ(icms, sat);
        EXPECT_EQ(f.CbCSTPIS->Values(),
                  (QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "99"}));
        EXPECT_EQ(f.CbCSTCOFINS->Values(), f.CbCSTPIS->Values());
        // A SAT table sees no IPI, fuel or calculation page and no NF-e-only field.
        for (TPg p : {TPg::pgIPI, TPg::pgCombustiveis, TPg::pgCalculos})
            EXPECT_FALSE(f.PC->isTabVisible(p));
        EXPECT_FALSE(ligado(f, "NFA_NFE_PICMSINTER"));
        EXPECT_FALSE(f.CbCSTIPI->isVisibleTo(&f));

        // Unticking the SAT box and leaving it gives the NF-e table back.
        f.CkSAT->setFocus();
        // The space key toggles the box as a user would, and the field turns to 1 at once. The
        // lists and tabs are checked after the focus has moved to EdtNome, because leaving the box
        // is what rebuilds them.
        QTest::keyClick(f.CkSAT, Qt::Key_Space);
        EXPECT_EQ(campo("NFA_SAT").AsInteger(), 1);
        f.EdtNome->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(f.CbCSTICMS->count(), 25);
        EXPECT_EQ(f.CbCSTPIS->count(), 33);
        EXPECT_TRUE(f.PC->isTabVisible(TPg::pgIPI));
        EXPECT_TRUE(ligado(f, "NFA_NFE_PICMSINTER"));
        f.BtnCancelarClick();
    }
}

TEST_F(ImpostosTest, NullSatIsAnNfeTableAndBecomesOneOnEdit)
{
    // The test is about a null in this column, so it stops here if the base data ever gives the
    // row a value.
    ASSERT_EQ(value("SELECT NFA_SAT FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 2"), QString());
    TFrmAuxNFEImposto f(nullptr, 2);
    mostrar(f);
    EXPECT_EQ(campo("NFA_CODIGO").AsInteger(), 2);
    EXPECT_FALSE(f.CkSAT->isChecked());
    f.BtnAlterarClick();
    // Entering edit mode already writes the 1, before anything is typed. The save then stores it,
    // so a table that had no mode leaves its first edit as an NF-e table.
    EXPECT_EQ(campo("NFA_SAT").AsInteger(), 1);
    EXPECT_EQ(f.CbCSTICMS->count(), 25);
    EXPECT_TRUE(f.PC->isTabVisible(TPg::pgIPI));
    f.BtnSalvarClick();
    EXPECT_EQ(value("SELECT NFA_SAT FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 2"), QStringLiteral("1"));
}

// ---- saving ----------------------------------------------------------------------

TEST_F(ImpostosTest, SatTableRefusesCfopsItCannotCarry)
{
    // 5.929 is refused with the message for 5929, so the dot is dropped before the code is judged.
    // That code has a message of its own, although it starts with the same digit as the accepted
    // 5102.
    struct
    {
        const char *cfop;
        const char *mensagem;
    } const casos[] = {
        {"", "Ao configurar uma tabela para SAT é obrigatório o preenchimento da CFOP!"},
        {"6102", "Esta CFOP é incompatível com operações relacionadas ao SAT!"},
        {"1102", "Esta CFOP é incompatível com operações relacionadas ao SAT!"},
        {"5.929", "A CFOP 5929 não é usada com SAT!"},
        {"5929", "A CFOP 5929 não é usada com SAT!"},
    };
    TFrmAuxNFEImposto f(nullptr, 3);
    mostrar(f);
    f.BtnAlterarClick();
    campo("NFA_SAT").setAsInteger(0);
    for (const auto &c : casos) {
        digitar(f.Controle(QStringLiteral("NFA_CFOP")), QString::fromLatin1(c.cfop));
        // digitar sends no key for an empty text and would leave the previous content standing, so
        // the field is cleared here.
        if (!*c.cfop)
            qobject_cast<QLineEdit *>(f.Controle(QStringLiteral("NFA_CFOP")))->clear();
        EXPECT_EQ(errosDe([&] { tecla(f, Qt::Key_F2); }), QStringList{QString::fromUtf8(c.mensagem)}) << c.cfop;
        EXPECT_TRUE(f.Editando());
        // The column is still null in the database, as it was before the edit: a refused save
        // posts nothing and the form stays in edit mode for the next case.
        EXPECT_EQ(value("SELECT NFA_SAT FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 3"), QString());
    }
    digitar(f.Controle(QStringLiteral("NFA_CFOP")), QStringLiteral("5102"));
    tecla(f, Qt::Key_F2);
    EXPECT_FALSE(f.Editando());
    // Both columns are read in one value. In SQL a null on either side would make the whole
    // concatenation null, so the comparison covers the two at once.
    EXPECT_EQ(value("SELECT NFA_SAT || '/' || NFA_CFOP FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 3"),
              QStringLiteral("0/5102"));

    // An NF-e table takes any CFOP, and a nameless table none.
    f.BtnAlterarClick();
    campo("NFA_SAT").setAsInteger(1);
    digitar(f.Controle(QStringLiteral("NFA_CFOP")), QStringLiteral("6102"));
    f.EdtNome->clear();
    // clear() is not a keystroke and does not mark the field as changed by the user, so the flag
    // is set by hand as typing would have set it.
    f.EdtNome->setModified(true);
    EXPECT_EQ(errosDe([&] { f.BtnSalvarClick(); }),
              QStringList{QStringLiteral("Defina um nome para identificar a tabela!")});
    digitar(f.EdtNome, QStringLiteral("NFC-E 18%"));
    f.BtnSalvarClick();
    EXPECT_EQ(value("SELECT NFA_CFOP FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 3"), QStringLiteral("6102"));
}

TEST_F(ImpostosTest, DifalQuestionAppendsTheSuggestedText)
{
    // The trailing space belongs to the suggested text and is stored with it, so the comparison
    // includes it.
    const QString sugerido = QStringLiteral("Valores totais do ICMS Interestadual: DIFAL da UF destino [ICMSUFDEST] + "
                                            "FCP [ICMSFCPUFDEST]; DIFAL da UF Origem [ICMSUFREMET]. ");
    struct
    {
        // An existing text gets a full stop and a space before the suggestion, so OBS becomes OBS.
        // followed by it; an empty text gets the suggestion alone. A text that already has the
        // [ICMSUFDEST] marker raises no question.
        const char *texto;
        int resposta; // 0: no question expected
        QString esperado;
    } const casos[] = {
        {"OBS", ui::mrOk, QStringLiteral("OBS. ") + sugerido},
        {"", ui::mrOk, sugerido},
        {"OBS", ui::mrCancel, QStringLiteral("OBS")},
        {"TOTAL [ICMSUFDEST]", 0, QStringLiteral("TOTAL [ICMSUFDEST]")},
    };
    for (const auto &c : casos) {
        TFrmAuxNFEImposto f(nullptr, 1);
        mostrar(f);
        f.BtnAlterarClick();
        f.MemoInfAdic->setPlainText(QString::fromLatin1(c.texto));
        digitar(f.Controle(QStringLiteral("NFA_NFE_PICMSINTER")), QStringLiteral("12"));
        ui::ModalAnswers respostas;
        // An answer is registered even for the case that expects no question. An unwanted question
        // is then answered and shows up in the count below.
        respostas.add(QStringLiteral("Aviso"), c.resposta ? c.resposta : ui::mrOk);
        f.PC->setCurrentIndex(TPg::pgInteres);
        f.BtnSalvarClick();
        EXPECT_EQ(respostas.opened().size(), c.resposta ? 1 : 0) << c.texto;
        EXPECT_FALSE(f.Editando());
        // The column is cast to VARCHAR so that its content comes back as text that can be
        // compared.
        EXPECT_EQ(value("SELECT CAST(NFA_INFADIC_AUTO AS VARCHAR(400)) FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 1"),
                  c.esperado)
            << c.texto;
        // The rate is saved in every case, the refused one included: the answer decides about the
        // text and does not stop the save.
        EXPECT_EQ(value("SELECT NFA_NFE_PICMSINTER FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 1").toDouble(), 12.0);
    }
}

TEST_F(ImpostosTest, LeavingAChangedSituationZeroesWhatItTurnsOff)
{
    // Starts from situations that use many fields, 20 for ICMS and 50 for PIS and IPI, with values
    // in the fields that the new situations will turn off. Without those values the zeroes checked
    // later would prove nothing.
    exec(QStringLiteral("UPDATE NOTASALIQUOTAS SET NFA_SAT = 1, NFA_NFE_ICMS_SITUACAOTRIB = '20', NFA_ICMS = 18, "
                        "NFA_ICMSREDBASE = 10, NFA_ICMSDESON = 5, NFA_ICMSDESONMOT = '9', NFA_NFE_ICMS_MODALIDADE = "
                        "'3', NFA_NFE_PIS_SITUACAOTRIB = '50', NFA_PIS = 1.65, NFA_PISUNITARIO = 0.2, "
                        "NFA_INDSOMAPISST = 'ispPISSTCompoe', NFA_NFE_IPI_SITUACAOTRIB = '50', NFA_IPI = 5 "
                        "WHERE NFA_CODIGO = 1"));
    TFrmAuxNFEImposto f(nullptr, 1);
    mostrar(f);
    f.BtnAlterarClick();
    escolher(f, f.CbCSTICMS, QStringLiteral("00"));
    EXPECT_EQ(campo("NFA_NFE_ICMS_SITUACAOTRIB").AsString(), QStringLiteral("00"));
    // Amounts that are turned off become zero, while the reason code becomes null, since zero
    // would be a code and not an absence.
    EXPECT_EQ(campo("NFA_ICMSREDBASE").AsFloat(), 0.0);
    EXPECT_EQ(campo("NFA_ICMSDESON").AsFloat(), 0.0);
    EXPECT_TRUE(campo("NFA_ICMSDESONMOT").IsNull());
    // What 00 keeps on stays as typed.
    EXPECT_DOUBLE_EQ(campo("NFA_ICMS").AsFloat(), 18.0);
    EXPECT_EQ(campo("NFA_NFE_ICMS_MODALIDADE").AsString(), QStringLiteral("3"));

    // Entered and left unchanged: nothing is touched.
    campo("NFA_ICMSREDBASE").setAsInteger(7);
    // The 7 sits in a field that 00 turns off, so its survival shows that the clearing depends on
    // a change of situation and not on leaving the list. The save at the end does clear it.
    escolher(f, f.CbCSTICMS, QStringLiteral("00"));
    EXPECT_DOUBLE_EQ(campo("NFA_ICMSREDBASE").AsFloat(), 7.0);

    // From 50 to 01 the rate stays at 1.65 and the unit value goes to zero. The NFA_INDSOMAPISST
    // option returns to ispNenhum, the same value a new table starts with, and not to null.
    escolher(f, f.CbCSTPIS, QStringLiteral("01"));
    EXPECT_DOUBLE_EQ(campo("NFA_PIS").AsFloat(), 1.65);
    EXPECT_EQ(campo("NFA_PISUNITARIO").AsFloat(), 0.0);
    EXPECT_EQ(campo("NFA_INDSOMAPISST").AsString(), QStringLiteral("ispNenhum"));
    escolher(f, f.CbCSTIPI, QStringLiteral("53"));
    EXPECT_EQ(campo("NFA_IPI").AsFloat(), 0.0);

    // The save clears what is off the same way: 00 has no base reduction.
    tecla(f, Qt::Key_F2);
    EXPECT_EQ(value("SELECT NFA_ICMSREDBASE FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 1").toDouble(), 0.0);
    EXPECT_EQ(value("SELECT NFA_ICMS FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 1").toDouble(), 18.0);
}

TEST_F(ImpostosTest, FailedPostKeepsEditModeAndTheInput)
{
    TFrmAuxNFEImposto f(nullptr, 1);
    mostrar(f);
    f.BtnAlterarClick();
    digitar(f.EdtNome, QStringLiteral("NOME QUE NÃO ENTRA"));
    exec(QStringLiteral("CREATE EXCEPTION E_NFA_BLOQUEADA 'tabela bloqueada'"));
    // The trigger makes the database itself refuse the UPDATE, so the failure comes after the
    // form's own checks have passed. It is created after the edit has begun, leaving the opening
    // of the form undisturbed.
    exec(QStringLiteral("CREATE TRIGGER TR_NFA_BLOQUEIO FOR NOTASALIQUOTAS BEFORE UPDATE AS BEGIN "
                        "EXCEPTION E_NFA_BLOQUEADA; END"));
    // The error reaches the caller instead of being swallowed. The form must still hold the typed
    // name and show the save button, so the user can try again, while the stored name is
    // unchanged.
    EXPECT_ANY_THROW(f.BtnSalvarClick());
    EXPECT_TRUE(f.Editando());
    EXPECT_TRUE(f.BtnSalvar->isVisible());
    EXPECT_EQ(f.EdtNome->text(), QStringLiteral("NOME QUE NÃO ENTRA"));
    EXPECT_EQ(value("SELECT NFA_NOME FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 1"), QStringLiteral("TRIBUTADO 18%"));
    f.BtnCancelarClick();
}

// ---- cloning and deleting ------------------------------------------------------------

TEST_F(ImpostosTest, CloneCopiesWithoutPostingAndCutsTheName)
{
    const QString longo = QStringLiteral("TABELA DE NOME COMPRIDO COM CINQUENTA LETRAS ATE A");
    // The cut is tested at the limit: the prefix has 9 characters, so prefix and name make 59 and
    // the last 9 letters of the original must go. A shorter name would not reach the limit.
    ASSERT_EQ(longo.size(), 50);
    exec(QStringLiteral("UPDATE NOTASALIQUOTAS SET NFA_NOME = '%1', NFA_CFOP = '5405', NFA_ICMS = 18, "
                        "NFA_NFE_ICMS_SITUACAOTRIB = '00' WHERE NFA_CODIGO = 2")
             .arg(longo));
    TFrmAuxNFEImposto f(nullptr, 2);
    mostrar(f);
    {
        ui::ModalAnswers respostas;
        // The refusal comes first, to show that the question alone neither appends a row nor
        // enters edit mode.
        respostas.add(QStringLiteral("Inclusão"), ui::mrCancel);
        tecla(f, Qt::Key_F5);
        EXPECT_EQ(respostas.opened().size(), 1);
    }
    EXPECT_FALSE(f.Editando());
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Inclusão"), ui::mrOk);
        tecla(f, Qt::Key_F5);
    }
    ASSERT_TRUE(f.Editando());
    const QString nome = campo("NFA_NOME").AsString();
    EXPECT_EQ(nome.size(), 50);
    EXPECT_EQ(nome, (QStringLiteral("CÓPIA DE ") + longo).left(50));
    // The copy takes the columns but not the key. The code stays null while the row is pending and
    // is given at the save, where it becomes 4, following the three existing tables.
    EXPECT_TRUE(campo("NFA_CODIGO").IsNull());
    EXPECT_EQ(campo("NFA_CFOP").AsString(), QStringLiteral("5405"));
    EXPECT_EQ(tabelas(), 3); // not posted yet
    tecla(f, Qt::Key_F2);
    EXPECT_EQ(tabelas(), 4);
    EXPECT_EQ(campo("NFA_CODIGO").AsInteger(), 4);
    EXPECT_EQ(campo("NFA_NOME").AsString(), nome);
    EXPECT_EQ(value("SELECT NFA_CFOP || ' ' || NFA_ICMS FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 4"),
              QStringLiteral("5405 18.000000"));
}

TEST_F(ImpostosTest, DeleteRefusesTablesInUseThenAsks)
{
    // Each use refuses; the items of an unsent SAT sale too, so it keeps its table.
    struct
    {
        // Each case has the statement that puts table 1 in use, the one that frees it again, and
        // the message for that use. The undo matters: a use left behind would still refuse the
        // delete in the later cases and could bring up the wrong message.
        const char *uso;
        const char *desfaz;
        const char *mensagem;
    } const casos[] = {
        {"UPDATE PRODUTOS SET NFA_CODIGO = 1 WHERE PRO_CODIGO = 10", "UPDATE PRODUTOS SET NFA_CODIGO = NULL",
         "Esta tabela está selecionada no cadastro de alguns produtos (NF-e Interna), impossível remover!"},
        {"UPDATE PRODUTOS SET NFA_CODIGO_INTER = 1 WHERE PRO_CODIGO = 10",
         "UPDATE PRODUTOS SET NFA_CODIGO_INTER = NULL",
         "Esta tabela está selecionada no cadastro de alguns produtos (NF-e Interestadual), impossível remover!"},
        {"UPDATE PRODUTOS SET NFA_CODIGO_NFCE = 1 WHERE PRO_CODIGO = 10", "UPDATE PRODUTOS SET NFA_CODIGO_NFCE = NULL",
         "Esta tabela está selecionada no cadastro de alguns produtos (NFC-e / SAT), impossível remover!"},
        {"INSERT INTO NOTASITENS (NTI_CODIGO, NTF_CODIGO, NFA_CODIGO) VALUES (900, 900, 1)",
         "DELETE FROM NOTASITENS WHERE NTI_CODIGO = 900",
         "Esta tabela está selecionada em algumas notas emitidas, impossível remover!"},
        {"INSERT INTO SATPRODUTOS (SAP_CODIGO, SAT_CODIGO, PRO_CODIGO, NFA_CODIGO) VALUES (900, 900, 10, 1)",
         "DELETE FROM SATPRODUTOS WHERE SAP_CODIGO = 900",
         "Esta tabela está selecionada em algumas vendas do SAT ainda não transmitidas, impossível remover!"},
        {"UPDATE CONFIGURA SET NFA_CODIGO = 1", "UPDATE CONFIGURA SET NFA_CODIGO = NULL",
         "Esta tabela está selecionada como padrão nas configurações do sistema, impossível remover!"},
    };
    // Removes the uses the base data may already have, so that each refusal comes from the case's
    // own statement.
    exec(QStringLiteral("UPDATE PRODUTOS SET NFA_CODIGO = NULL, NFA_CODIGO_INTER = NULL, NFA_CODIGO_NFCE = NULL"));
    exec(QStringLiteral("UPDATE CONFIGURA SET NFA_CODIGO = NULL"));
    // The parent note and sale for the item rows inserted by the cases. The sale has no key, which
    // is what makes it count as not yet sent.
    exec(QStringLiteral("INSERT INTO NOTASFISCAIS (NTF_CODIGO, CON_CODIGO, NTF_MODELO) VALUES (900, 2, '55')"));
    exec(QStringLiteral("INSERT INTO SAT (SAT_CODIGO) VALUES (900)"));
    TFrmAuxNFEImposto f(nullptr, 1);
    mostrar(f);
    for (const auto &c : casos) {
        exec(QString::fromLatin1(c.uso));
        EXPECT_EQ(errosDe([&] { tecla(f, Qt::Key_F4); }), QStringList{QString::fromUtf8(c.mensagem)}) << c.uso;
        exec(QString::fromLatin1(c.desfaz));
    }
    EXPECT_EQ(tabelas(), 3);

    // An item of a sale already sent holds nothing back.
    exec(QStringLiteral("INSERT INTO SAT (SAT_CODIGO, SAT_INTER_CHAVE) VALUES "
                        "(901, 'CFe35261200000000000191599000000010000012345')"));
    // The same kind of item as in the refused case, but its sale 901 has an access key in
    // SAT_INTER_CHAVE. The delete goes through below with this row in place.
    exec(QStringLiteral("INSERT INTO SATPRODUTOS (SAP_CODIGO, SAT_CODIGO, PRO_CODIGO, NFA_CODIGO) VALUES (901, 901, 10, 1)"));

    // Free: the question, and the row goes only on yes.
    for (int resposta : {ui::mrCancel, ui::mrOk}) {
        // New answers for each round, so opened() counts the questions of that round alone. The
        // round answered with cancel must leave the row, or the second F4 would act on a different
        // table.
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Exclusão"), resposta);
        tecla(f, Qt::Key_F4);
        ASSERT_EQ(respostas.opened().size(), 1);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 1"), QStringLiteral("0"));
    EXPECT_EQ(tabelas(), 2);

    // With no table left there is nothing to remove.
    exec(QStringLiteral("DELETE FROM NOTASALIQUOTAS"));
    // A second form, opened after the rows are gone, so it starts with an empty dataset. The check
    // for an empty table must come before the question, as no answer is registered for one.
    TFrmAuxNFEImposto vazio;
    mostrar(vazio);
    EXPECT_EQ(errosDe([&] { vazio.BtnExcluirClick(); }), QStringList{QStringLiteral("Nenhuma tabela para remover!")});
}

// ---- keys, lists and the marker help ---------------------------------------------

TEST_F(ImpostosTest, KeysOfBothModes)
{
    TFrmAuxNFEImposto f(nullptr, 2);
    mostrar(f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tabelas de Impostos"));
    EXPECT_FALSE(f.Editando());
    EXPECT_TRUE(f.DBGrid->isEnabled());
    // In view mode the pages are disabled as a whole while the grid is enabled. Editing reverses
    // both, which keeps the user from moving to another row with changes pending.
    EXPECT_FALSE(f.Pagina(TPg::pgGeral)->isEnabled());
    for (TVXButton *b : {f.BtnAdicionar, f.BtnAlterar, f.BtnExcluir, f.BtnClonar, f.BtnFechar})
        EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(f.BtnSalvar->isVisible());

    // F3 edits, Esc cancels what was typed.
    f.PC->setCurrentIndex(TPg::pgICMS);
    // Editing starts from the ICMS page on purpose: F3 has to bring the general page to the front.
    tecla(f, Qt::Key_F3);
    EXPECT_TRUE(f.Editando());
    EXPECT_EQ(f.PC->currentIndex(), static_cast<int>(TPg::pgGeral));
    EXPECT_FALSE(f.DBGrid->isEnabled());
    EXPECT_TRUE(f.Pagina(TPg::pgICMS)->isEnabled());
    EXPECT_TRUE(f.BtnSalvar->isVisible());
    EXPECT_FALSE(f.BtnAdicionar->isVisible());
    digitar(f.EdtNome, QStringLiteral("DESCARTADO"));
    tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(f.Editando());
    // Checked in the database and in the dataset: the first shows that nothing was posted, the
    // second that the pending value was dropped from memory too.
    EXPECT_EQ(value("SELECT NFA_NOME FROM NOTASALIQUOTAS WHERE NFA_CODIGO = 2"), QStringLiteral("TRIBUTADO 12%"));
    EXPECT_EQ(campo("NFA_NOME").AsString(), QStringLiteral("TRIBUTADO 12%"));

    // F2 adds, F2 saves.
    tecla(f, Qt::Key_F2);
    digitar(f.EdtNome, QStringLiteral("NOVA"));
    tecla(f, Qt::Key_F2);
    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(tabelas(), 4);

    // F4 and F5 ask; Esc closes.
    {
        // Both questions are refused, so the row and the number of tables stay as they were. The
        // titles are compared in order to tie each key to its own question.
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Exclusão"), ui::mrCancel);
        respostas.add(QStringLiteral("Inclusão"), ui::mrCancel);
        tecla(f, Qt::Key_F4);
        tecla(f, Qt::Key_F5);
        ASSERT_EQ(respostas.opened().size(), 2);
        EXPECT_EQ(respostas.opened()[0].title, QStringLiteral("Exclusão"));
        EXPECT_EQ(respostas.opened()[1].title, QStringLiteral("Inclusão"));
    }
    // In edit mode Esc cancelled the changes and left the form open; here, in view mode, the same
    // key closes it.
    tecla(f, Qt::Key_Escape);
    EXPECT_EQ(f.ModalResult(), ui::mrCancel);
}

TEST_F(ImpostosTest, DeleteKeyEmptiesEachOfTheEightLists)
{
    // Fills the lists to be emptied, since a null found afterwards means something only if there
    // was a value before. Situation 90 keeps the ICMS lists of this test enabled.
    exec(QStringLiteral("UPDATE NOTASALIQUOTAS SET NFA_NFE_ICMS_SITUACAOTRIB = '90', NFA_NFE_ICMS_MODALIDADE = '3', "
                        "NFA_NFE_ICMS_MODALIDADEST = '4', NFA_ICMSDESONMOT = '9', NFA_NFE_ISS_INCENTIVOFISCAL = '2', "
                        "NFA_NFE_ISS_MUNFATOGERADOR = 1, NFA_NFE_ISS_MUNINCIDENCIA = 2, NFA_SAT_ISS_CNATOP = 1, "
                        "NFA_NFE_ISS_EXIGIBILIDADE = '1', NFA_NFE_ICMS_ORIGEM = '2' WHERE NFA_CODIGO = 1"));
    TFrmAuxNFEImposto f(nullptr, 1);
    mostrar(f);
    f.BtnAlterarClick();
    // A failed ASSERT returns from this lambda alone, not from the test, so the remaining columns
    // are still tried.
    auto apagar = [&](const char *coluna) {
        TVXComboRadioBox *cb = lista(f, coluna);
        ASSERT_NE(cb, nullptr) << coluna;
        // The page is found from the column's name: those containing ISS are on the services page,
        // the others used here on the ICMS page. The page must be current for the list to take the
        // focus.
        QWidget *pagina = f.Pagina(std::string_view(coluna).find("ISS") != std::string_view::npos ||
                                           std::string_view(coluna) == "NFA_SAT_ISS_CNATOP"
                                       ? TPg::pgServicos
                                       : TPg::pgICMS);
        f.PC->setCurrentWidget(pagina);
        QApplication::processEvents();
        ASSERT_TRUE(cb->isEnabled()) << coluna;
        ASSERT_FALSE(campo(coluna).IsNull()) << coluna;
        cb->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(f.focusWidget(), cb) << coluna;
        QTest::keyClick(cb, Qt::Key_Delete);
        EXPECT_TRUE(campo(coluna).IsNull()) << coluna;
        // The field and the list are both checked, as the key has to clear the stored value and
        // the visible choice together.
        EXPECT_EQ(cb->currentIndex(), -1) << coluna;
    };
    for (const char *c : {"NFA_NFE_ICMS_MODALIDADE", "NFA_NFE_ICMS_MODALIDADEST", "NFA_ICMSDESONMOT",
                          "NFA_NFE_ISS_INCENTIVOFISCAL", "NFA_NFE_ISS_MUNFATOGERADOR", "NFA_NFE_ISS_MUNINCIDENCIA",
                          "NFA_NFE_ISS_EXIGIBILIDADE"})
        apagar(c);
    // The SAT nature of operation is there for a SAT table.
    campo("NFA_SAT").setAsInteger(0);
    // The mode was changed through the field, so the form is told to apply it. Until then the list
    // of the SAT nature of operation is not available to receive the focus.
    f.SetSAT();
    apagar("NFA_SAT_ISS_CNATOP");
    // Another list keeps its value.
    f.PC->setCurrentIndex(TPg::pgICMS);
    lista(f, "NFA_NFE_ICMS_ORIGEM")->setFocus();
    // Shows that Delete is not a general shortcut: the origin list receives the key and its field
    // still holds 2.
    QTest::keyClick(lista(f, "NFA_NFE_ICMS_ORIGEM"), Qt::Key_Delete);
    EXPECT_EQ(campo("NFA_NFE_ICMS_ORIGEM").AsString(), QStringLiteral("2"));
    f.BtnCancelarClick();
}

TEST_F(ImpostosTest, MarkerHelpOpensATemporaryFileRemovedWithTheWindow)
{
    QString aberto;
    // Replaces the system's opener, so no viewer starts and the path asked for can be compared.
    // The function holds a reference to a local variable, and must be unset before the test
    // returns.
    os::setShellOpener([&aberto](const QString &arquivo) {
        aberto = arquivo;
        return true;
    });
    QString arquivo;
    QByteArray conteudo;
    {
        TFrmAuxNFEImposto f;
        mostrar(f);
        f.BtnAlterarClick();
        QTest::mouseClick(f.SpeedButton1, Qt::LeftButton);
        // The path is kept outside the block because the form that knows it is gone when the
        // removal is checked.
        arquivo = f.ArquivoMarcadores();
        EXPECT_EQ(aberto, arquivo);
        EXPECT_EQ(QFileInfo(arquivo).fileName(), QStringLiteral("tmpmsg.txt"));
        EXPECT_NE(QFileInfo(arquivo).absolutePath(), pasta.path());
        // Declared inside the block after the form, so it is closed before the form is destroyed.
        // On Windows a file that is still open could not be removed.
        QFile f1(arquivo);
        ASSERT_TRUE(f1.open(QIODevice::ReadOnly));
        conteudo = f1.readAll();
        // Still there while the window lives: the viewer reads it at its own pace.
        QApplication::processEvents();
        EXPECT_TRUE(QFile::exists(arquivo));
        f.BtnCancelarClick();
    }
    os::setShellOpener(nullptr);
    EXPECT_FALSE(QFile::exists(arquivo));
    const QStringList linhas = QString::fromUtf8(conteudo).split(QStringLiteral("\r\n"));
    // Stops here if the count is wrong, since the lines below are read by index. The last of the
    // 20 is a line of text, so the file does not end in a line break.
    ASSERT_EQ(linhas.size(), 20);
    EXPECT_EQ(linhas.first(), QStringLiteral("Use estes marcadores para preencher as informações adicionais com "
                                             "valores da nota:"));
    EXPECT_EQ(linhas[13], QStringLiteral("[ICMSUFDEST] - valor do ICMS para a UF de destino (operações "
                                         "interestaduais)"));
    EXPECT_EQ(linhas[16], QString());
    EXPECT_EQ(linhas[17], QStringLiteral("EXEMPLO: "));
    EXPECT_EQ(linhas.last(), QStringLiteral("Valor total da nota: [TOTAL]. Partilha destino: [ICMSUFDEST]. "
                                            "Partilha remetente: [ICMSUFREMET]."));
}

// ---- entry points and the screens ------------------------------------------------------

TEST_F(ImpostosTest, EntryPointsOpenOnTheCallersTableAndReturnTheChoice)
{
    ASSERT_TRUE(entrypoints::HasCall(QStringLiteral("TFrmAuxNFEImposto")));
    // The map carries values both ways: the table to open on goes in under NFA_CODIGO, and the
    // table chosen comes back under the same key.
    QVariantMap v{{QStringLiteral("NFA_CODIGO"), 2}};
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmAuxNFEImposto"), [this](QDialog &d) {
            auto &f = static_cast<TFrmAuxNFEImposto &>(d);
            EXPECT_EQ(campo("NFA_CODIGO").AsInteger(), 2);
            EXPECT_EQ(f.EdtNome->text(), QStringLiteral("TRIBUTADO 12%"));
            // Moves the current row from 2 to 3 while the window is open, standing in for a choice
            // in the grid.
            dm->NFA.Locate(QStringLiteral("NFA_CODIGO"), 3);
            QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape);
            return f.ModalResult();
        });
        // The window ends with mrCancel and the choice is still returned, so a caller has to read
        // the map and not take the result as a refusal.
        EXPECT_EQ(entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxNFEImposto"),
                                              QStringLiteral("Tabelas de Impostos"), v),
                  ui::mrCancel);
        EXPECT_EQ(respostas.opened().size(), 1);
    }
    EXPECT_EQ(v.value(QStringLiteral("NFA_CODIGO")).toInt(), 3);
    EXPECT_EQ(dm->NFA.FieldByName(QStringLiteral("NFA_CODIGO")).AsInteger(), 3);

    // Without an input the row current before stays current; the main
    // window's action opens it so.
    QVariantMap semEntrada;
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmAuxNFEImposto"), ui::answerKey(Qt::Key_Escape));
        entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxNFEImposto"), QString(), semEntrada);
        // Opened with a slightly different title than the one checked below: the window shows its
        // own title, not the caller's.
        entrypoints::OpenWindow(QStringLiteral("TFrmAuxNFEImposto"), QStringLiteral("Tabela de Impostos"));
        ASSERT_EQ(respostas.opened().size(), 2);
        EXPECT_EQ(respostas.opened().last().title, QStringLiteral("Tabelas de Impostos"));
    }
    EXPECT_EQ(semEntrada.value(QStringLiteral("NFA_CODIGO")).toInt(), 3);
    EXPECT_EQ(dm->NFA.FieldByName(QStringLiteral("NFA_CODIGO")).AsInteger(), 3);

    // The start-up's defaults for a new row of NFA, every column or only the empty ones.
    exec(QStringLiteral("UPDATE REGISTRO SET REG_REGIME = '1'"));
    // The defaults are tried on a pending row. 99 is put in the IPI situation because it differs
    // from the default 53, so keeping it and replacing it can be told apart.
    dm->NFA.Append();
    dm->NFA.FieldByName(QStringLiteral("NFA_NFE_IPI_SITUACAOTRIB")).setAsString(QStringLiteral("99"));
    QVariantMap vazios{{QStringLiteral("DataSet"), QStringLiteral("NFA")}, {QStringLiteral("SomenteVazios"), true}};
    ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("TFrmAuxNFEImposto.SetDefaultValues"), vazios));
    EXPECT_EQ(campo("NFA_NFE_IPI_SITUACAOTRIB").AsString(), QStringLiteral("99"));
    EXPECT_EQ(campo("NFA_NFE_ICMS_SITUACAOTRIB").AsString(), QStringLiteral("400"));
    // Without SomenteVazios the filled columns are overwritten as well, and the 99 kept by the
    // first call becomes 53.
    QVariantMap todos{{QStringLiteral("DataSet"), QStringLiteral("NFA")}};
    ASSERT_TRUE(entrypoints::RunCall(QStringLiteral("TFrmAuxNFEImposto.SetDefaultValues"), todos));
    EXPECT_EQ(campo("NFA_NFE_IPI_SITUACAOTRIB").AsString(), QStringLiteral("53"));
    dm->NFA.Cancel();

    // The start-up's three example tables of an empty table carry the defaults.
    exec(QStringLiteral("UPDATE PRODUTOS SET NFA_CODIGO = NULL, NFA_CODIGO_INTER = NULL, NFA_CODIGO_NFCE = NULL"));
    // The example tables are made for an empty table, so the existing ones go first, after the
    // products have let go of them.
    exec(QStringLiteral("DELETE FROM NOTASALIQUOTAS"));
    dm->SetDefaultConfig();
    // The condition joins several defaults, so a count of 3 means that each of the three rows
    // carries them together. The ICMS situation is 400 because the regime was set to 1 above.
    EXPECT_EQ(value("SELECT COUNT(*) FROM NOTASALIQUOTAS WHERE NFA_NFE_ICMS_SITUACAOTRIB = '400' AND "
                    "NFA_NFE_IPI_SITUACAOTRIB = '53' AND NFA_TIPO_DESPESAS = 7 AND NFA_SAT = 1"),
              QStringLiteral("3"));
}

// Every page in view and edit mode, NF-e and SAT, saved for a person to look at.
TEST_F(ImpostosTest, EveryPageOnScreen)
{
    exec(QStringLiteral("UPDATE NOTASALIQUOTAS SET NFA_SAT = 1, NFA_CFOP = '5102', NFA_NFE_ICMS_SITUACAOTRIB = '10', "
                        "NFA_ICMS = 18, NFA_MVA = 40.5, NFA_ICMSUB = 12.25, NFA_NFE_PIS_SITUACAOTRIB = '01', "
                        "NFA_PIS = 1.65, NFA_NFE_COFINS_SITUACAOTRIB = '01', NFA_COFINS = 7.6, "
                        "NFA_NFE_IPI_SITUACAOTRIB = '50', NFA_IPI = 5, NFA_NFE_ICMS_ORIGEM = '0', "
                        "NFA_INFADIC_AUTO = 'ICMS ST: [VALORICMSSUB]' WHERE NFA_CODIGO = 1"));
    TFrmAuxNFEImposto f(nullptr, 1);
    mostrar(f);
    // Outside editing a rate shows with a percent sign and a decimal comma and without trailing
    // zeroes: 18 gives 18 % and 40.5 gives 40,5 %.
    EXPECT_EQ(qobject_cast<QLineEdit *>(f.Controle(QStringLiteral("NFA_ICMS")))->text(), QStringLiteral("18 %"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(f.Controle(QStringLiteral("NFA_MVA")))->text(), QStringLiteral("40,5 %"));
    // Indexed by the tab's position, so the names must keep the order of the tabs and there must
    // be one for each.
    static const char *const nomes[] = {"geral", "calculos", "icms",         "interes", "piscofins",
                                        "ipi",   "servicos", "combustiveis", "fcp"};
    // The order matters because the modes build on one another: the SAT round goes on with the
    // edit begun in the round before it.
    for (const char *modo : {"vista", "edicao", "sat"}) {
        if (qstrcmp(modo, "edicao") == 0) {
            f.BtnAlterarClick();
            // The lists a new table would show filled.
            TFrmAuxNFEImposto::SetDefaultValues(dm->NFA, true);
        }
        if (qstrcmp(modo, "sat") == 0) {
            campo("NFA_SAT").setAsInteger(0);
            f.SetSAT();
        }
        for (int i = 0; i < f.PC->count(); ++i) {
            // The index still counts hidden tabs, so skipping one does not shift the names of
            // those after it. The SAT round saves fewer images for this reason.
            if (!f.PC->isTabVisible(i))
                continue;
            f.PC->setCurrentIndex(i);
            QApplication::processEvents();
            apptest::saveScreen(&f, QStringLiteral("impostos_%1_%2").arg(QLatin1String(modo), QLatin1String(nomes[i])));
        }
    }
    f.BtnCancelarClick();
}

} // namespace
