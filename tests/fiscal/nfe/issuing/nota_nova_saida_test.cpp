// A note typed in the notes' record window starts as an outgoing note, so a
// new NFC-e passes the check that refuses an NFC-e of entry.
#include "validacao_suporte.h"

#include "dm.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_form_cad.h"

#include "platform/ui/modal.h"
#include "testutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using validacaotest::ValidacaoTest;

namespace {

using NotaNovaSaidaTest = ValidacaoTest;

TEST_F(NotaNovaSaidaTest, ANewNFCeStartsAsAnOutgoingNoteAndPassesTheEntryCheck)
{
    dm->NTF.Close();
    ui::ModalAnswers respostas;
    QStringList avisos;
    // Any message shown is kept with its title and answered OK, so an unexpected warning ends up
    // in the failure text below.
    respostas.add(u("TFrmDialog"), [&avisos](QDialog &d) {
        auto *l = d.findChild<QLabel *>(u("LblMens"));
        avisos << d.windowTitle() + u(": ") + (l ? l->text() : QString());
        return int(ui::mrOk);
    });
    bool marcada = false;
    int codigo = 0;
    // Runs inside ExecuteCad, while the window is open; the locals it fills are read only after
    // that call returns.
    respostas.add(u("TFrmCad"), [&](QDialog &d) {
        auto &cad = static_cast<TFrmCad &>(d);
        QApplication::processEvents();
        auto *modelo = cad.findChild<QComboBox *>(u("Cad_NTF_MODELO"));
        auto *saida = cad.findChild<QCheckBox *>(u("Cad_NTF_SAIDA"));
        // ASSERT_TRUE can't be used in a lambda that returns int, so the check is followed by an
        // explicit cancel.
        EXPECT_TRUE(modelo && saida);
        if (!modelo || !saida)
            return int(ui::mrCancel);
        // The model chosen as the user does: the list's line, then the next control.
        QApplication::setActiveWindow(&cad);
        modelo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // If 65 were not listed, findText would give -1 and clear the selection, and the field
        // check below would fail.
        modelo->setCurrentIndex(modelo->findText(u("65")));
        saida->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(dm->NTF.FieldByName(u("NTF_MODELO")).AsString(), u("65"));
        // Nothing here ticks the box, so this is the state the new note started with.
        marcada = saida->isChecked();
        EXPECT_EQ(saida->text(), u("SIM"));
        dm->NTF.FieldByName(u("NTF_NATUREZA")).setAsString(u("VENDA AO CONSUMIDOR"));
        dm->NTF.FieldByName(u("CON_CODIGO")).setAsInteger(901);
        cad.BtnSalvar->Click();
        codigo = dm->NTF.FieldByName(u("NTF_CODIGO")).AsInteger();
        return d.result();
    });
    QVariant chave;
    dm->DataCase.ExecuteCad(u("NTF"), chave);
    EXPECT_TRUE(marcada);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
    // Stops the test here, since the code is of no use below without a saved row.
    ASSERT_TRUE(dm->DataCase.CadSaved) << "the note was not saved";
    EXPECT_EQ(value(u("SELECT NTF_MODELO || '/' || NTF_SAIDA FROM NOTASFISCAIS WHERE NTF_CODIGO = %1").arg(codigo)),
              u("65/S"));

    posicionarNota(codigo);
    QStringList regras;
    // Other rules may be reported, as the note is only minimally filled; only F1 fails the test.
    ValidaNota(TTipoValidacao::NFe, [&regras](const TCritica &c) { regras << c.Regra; });
    EXPECT_FALSE(regras.contains(u("F1"))) << regras.join(QLatin1Char(' ')).toStdString();
}

} // namespace
