// The rental renewal dialog and the equipment details window.
#include "lookups_fixture.h"

#include "entrypoints.h"
#include "formauxequipamento.h"
#include "formauxrenova.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using lookupstest::LookupsTest;

namespace {

// Gives the tests two price tables with different terms. The base fixture supplies table 1, whose
// 7 days the expected dates below rely on, and this class adds table 2 with 30 days, so a due date
// shows which table it was computed from.
class RenovaTest : public LookupsTest
{
  protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO LOCAPRECO (LOP_CODIGO, LOP_NOME, LOP_TABELA, LOP_DIAS) VALUES (2, 'MENSAL', "
            "2, 30)"));
    }

    // Types the date into the edit and leaves it for the next one.
    static void digitaData(TFrmAuxRenova &f, TVXControlEdit *e, const QString &digitos, QWidget *proximo)
    {
        // The window has to be active, or the setFocus calls would not deliver the focus events
        // that the dialog reacts to.
        QApplication::setActiveWindow(&f);
        e->setFocus();
        // Selecting everything first makes the typed digits replace an earlier date instead of
        // being added to it. The digits carry no separators: 10032025 stands for 10/03/2025.
        e->selectAll();
        QTest::keyClicks(e, digitos);
        // Moving the focus away is the step under test, since leaving the return date is what
        // fills the due date.
        proximo->setFocus();
    }
};

TEST_F(RenovaTest, LeavingTheReturnDateFillsTheDueDateFromTheChosenTable)
{
    QVariantMap v;
    ui::ModalAnswers answers;
    coletaMensagens(answers);
    // The answer is registered before the window is opened and runs while the dialog is up, so
    // everything inside it acts on the live form.
    answers.add(QStringLiteral("Renovação"), [&](QDialog &d) {
        auto &f = static_cast<TFrmAuxRenova &>(d);
        // Every table listed, the 7-day one first (the case orders by days).
        EXPECT_EQ(codigos(dm->LOP, QStringLiteral("LOP_CODIGO")), (QList<int>{1, 2}));
        dm->LOP.First();
        // The current row is the 7-day table, so 10 March gives 17 March. With the 30-day table it
        // would have been 9 April.
        digitaData(f, f.EdtDevol, QStringLiteral("10032025"), f.EdtPrazo);
        EXPECT_EQ(f.Devolucao(), QDate(2025, 3, 10));
        EXPECT_EQ(f.Prazo(), QDate(2025, 3, 17));
        EXPECT_EQ(f.EdtPrazo->text(), QStringLiteral("17/03/2025"));
        // Another table afterwards does not recompute the due date.
        dm->LOP.Next();
        // The focus is in the due date at this point, so this leaves that edit and not the return
        // date. The date keeps its 7 days although the current row is now the 30-day table.
        f.VXDbGrid1->setFocus();
        EXPECT_EQ(f.Prazo(), QDate(2025, 3, 17));
        f.setTipoIndex(1);
        QApplication::processEvents();
        apptest::saveScreen(&d, QStringLiteral("lookups_renova"));
        lookupstest::tecla(f, Qt::Key_F2);
        return d.result();
    });
    EXPECT_EQ(entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxRenova"), QString(), v), ui::mrOk);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
    // The table returned is the row current when F2 was pressed, while the due date still comes
    // from table 1. LOP_DIAS is therefore 30 although the two dates are only 7 days apart.
    EXPECT_EQ(v.value(QStringLiteral("LOP_CODIGO")).toInt(), 2);
    EXPECT_EQ(v.value(QStringLiteral("LOP_DIAS")).toInt(), 30);
    EXPECT_EQ(v.value(QStringLiteral("Devolucao")).toDate(), QDate(2025, 3, 10));
    EXPECT_EQ(v.value(QStringLiteral("Prazo")).toDate(), QDate(2025, 3, 17));
    EXPECT_EQ(v.value(QStringLiteral("Tipo")).toInt(), 1);
}

TEST_F(RenovaTest, TheTwoDatesAreRequiredAndEscCancels)
{
    // The form is shown directly and not through the entry point, so the test keeps control
    // between keys and can read ModalResult after each refusal. mrNone means that the dialog has
    // not been answered yet.
    TFrmAuxRenova f;
    f.show();
    QApplication::setActiveWindow(&f);
    ui::ModalAnswers answers;
    coletaMensagens(answers);
    // Both dates are empty here. The return date is checked first, so one message appears and the
    // focus goes to that edit.
    lookupstest::tecla(f, Qt::Key_F2);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Informe a data de devolução!")});
    EXPECT_EQ(f.focusWidget(), f.EdtDevol);
    EXPECT_EQ(f.ModalResult(), ui::mrNone);

    mensagens.clear();
    // The refused F2 left the focus on this edit, which is why moving to the due date below counts
    // as leaving it. The first table row is current, so 7 days are added.
    f.EdtDevol->setValue(QDate(2025, 3, 10));
    QApplication::setActiveWindow(&f);
    f.EdtPrazo->setFocus(); // leaving the return date fills the due date
    EXPECT_EQ(f.Prazo(), QDate(2025, 3, 17));
    // The due date is emptied while it holds the focus, so nothing fills it again before F2 checks
    // it.
    f.EdtPrazo->setValue(QVariant());
    lookupstest::tecla(f, Qt::Key_F2);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Informe a data de prazo!")});
    EXPECT_EQ(f.focusWidget(), f.EdtPrazo);
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    EXPECT_EQ(f.TipoIndex(), 0);

    lookupstest::tecla(f, Qt::Key_Escape);
    EXPECT_EQ(f.ModalResult(), ui::mrCancel);
}

// Stores a known attribute list in the settings and drives the window through the "Dados" text,
// which goes in and comes back in the same map.
class EquipamentoTest : public LookupsTest
{
  protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        // The store's attribute list, as the settings window writes it.
        dm->CFG.Open();
        // One attribute per line, separated by CRLF. Two of the names carry an accent and one also
        // a blank, so the control names made from them differ from the labels.
        dm->CFG.Edit();
        dm->CFG.FieldByName(QStringLiteral("CFG_EQUIPAMENTO"))
            .setAsString(QStringLiteral("PROCESSADOR\r\nMEMÓRIA\r\nPLACA MÃE"));
        dm->CFG.Post();
    }

    // Opens the window on the text; the answer types into it and picks the key.
    QString abre(const QString &dados, const std::function<void(TFrmAuxEquipamento &)> &acao,
                 int *resultado = nullptr)
    {
        QVariantMap v{{QStringLiteral("Dados"), dados}};
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Detalhes do Equipamento"), [&](QDialog &d) {
            auto &f = static_cast<TFrmAuxEquipamento &>(d);
            // The action has to end the dialog itself, by key or by button handler, because the
            // result is read right after it.
            acao(f);
            return d.result();
        });
        const int r = entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxEquipamento"), QString(), v);
        if (resultado)
            *resultado = r;
        return v.value(QStringLiteral("Dados")).toString();
    }
};

TEST_F(EquipamentoTest, FieldsFromTheSettingsSavedAndReadBack)
{
    const QString salvo = abre(QString(), [](TFrmAuxEquipamento &f) {
        // One panel per line, "Detalhes Adicionais" last, focus in the first edit.
        for (const char *k : {"PN_PROCESSADOR", "PN_MEMORIA", "PN_PLACAMAE", "PN_DETALHESADICIONAIS"})
            EXPECT_NE(f.findChild<QWidget *>(QString::fromLatin1(k)), nullptr) << k;
        auto *mem = f.findChild<QLineEdit *>(QStringLiteral("MEMORIA"));
        // Inside a lambda this assertion leaves only the lambda. The code after abre in the test
        // body would still run.
        ASSERT_NE(mem, nullptr);
        EXPECT_EQ(mem->width(), 350);
        // The label shows the attribute as the settings spell it, while the panel and the edit are
        // found under the converted name without the accent.
        EXPECT_EQ(f.findChild<QWidget *>(QStringLiteral("PN_MEMORIA"))->findChild<QLabel *>()->text(),
                  QStringLiteral("MEMÓRIA: "));
        EXPECT_EQ(f.focusWidget(), f.findChild<QLineEdit *>(QStringLiteral("PROCESSADOR")));
        QTest::keyClicks(f.focusWidget(), QStringLiteral("i5"));
        // Enter moves on as Tab does.
        QTest::keyClick(f.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), mem);
        QTest::keyClicks(mem, QStringLiteral("8 GB"));
        QApplication::processEvents();
        apptest::saveScreen(&f, QStringLiteral("lookups_equipamento"));
        lookupstest::tecla(f, Qt::Key_F2);
    });
    // Blank edits are left out altogether: neither PLACA MÃE nor the additional details appear,
    // and no separator follows the last item.
    EXPECT_EQ(salvo, QStringLiteral("PROCESSADOR: i5; MEMÓRIA: 8 GB"));

    abre(salvo, [](TFrmAuxEquipamento &f) {
        // GetEditText takes the attribute as written in the settings, accent and blank included,
        // and not the converted control name. An attribute absent from the text reads as empty.
        EXPECT_EQ(f.GetEditText(QStringLiteral("PROCESSADOR")), QStringLiteral("i5"));
        EXPECT_EQ(f.GetEditText(QStringLiteral("MEMÓRIA")), QStringLiteral("8 GB"));
        EXPECT_EQ(f.GetEditText(QStringLiteral("PLACA MÃE")), QString());
        f.BtnCancelarClick();
    });

    // Every edit blank gives an empty text; Esc leaves the text alone.
    EXPECT_EQ(abre(salvo,
                   [](TFrmAuxEquipamento &f) {
                       for (QLineEdit *e : f.findChildren<QLineEdit *>())
                           e->clear();
                       f.BtnSalvarClick();
                   }),
              QString());
    // Starts at a value that is not the expected one, so the check below also shows that abre
    // handed the result over.
    int r = 0;
    EXPECT_EQ(abre(
                  salvo, [](TFrmAuxEquipamento &f) { lookupstest::tecla(f, Qt::Key_Escape); }, &r),
              salvo);
    EXPECT_EQ(r, ui::mrCancel);
}

TEST_F(EquipamentoTest, ReadingTheTextKeepsItsOddCases)
{
    // One reading of the stored text: the attribute asked for, the whole text, and the value
    // expected from it.
    struct Caso
    {
        const char *nome;
        const char *dados;
        const char *valor;
    };
    const Caso casos[] = {
        {"PROCESSADOR", "PROCESSADOR: i5; MEMÓRIA: 8 GB;", "i5"},
        {"MEMÓRIA", "PROCESSADOR: i5; MEMÓRIA: 8 GB;", "8 GB"},
        {"HD", "PROCESSADOR: i5; MEMÓRIA: 8 GB;", ""},
        // A value with ";" is cut there.
        {"Detalhes Adicionais", "PROCESSADOR: i5; Detalhes Adicionais: riscos; tampa solta;", "riscos"},
        // A name first met inside an earlier value takes its value from there.
        {"HD", "PROCESSADOR: HD EXTERNO; HD: 500 GB;", "HD EXTERNO"},
    };
    // The literals contain accented letters in UTF-8, so a Latin-1 conversion would turn "MEMÓRIA"
    // into a name that the text does not contain.
    for (const Caso &c : casos)
        EXPECT_EQ(TFrmAuxEquipamento::ValorDe(QString::fromUtf8(c.nome), QString::fromUtf8(c.dados)),
                  QString::fromUtf8(c.valor))
            << c.nome << " in " << c.dados;
    // Conversion upper-cases, strips accents and drops blanks and punctuation but keeps digits, so
    // "Série / lote-2" becomes SERIELOTE2.
    EXPECT_EQ(TFrmAuxEquipamento::ConvertName(QStringLiteral("PLACA MÃE")), QStringLiteral("PLACAMAE"));
    EXPECT_EQ(TFrmAuxEquipamento::ConvertName(QStringLiteral("Série / lote-2")),
              QStringLiteral("SERIELOTE2"));

    // Items under other names fill nothing, and saving drops them.
    const QString salvo = abre(QStringLiteral("COR: PRETA; PROCESSADOR: i7"), [](TFrmAuxEquipamento &f) {
        EXPECT_EQ(f.GetEditText(QStringLiteral("PROCESSADOR")), QStringLiteral("i7"));
        f.BtnSalvarClick();
    });
    // COR is not in the settings list, so it has no edit to hold it, and saving builds the text
    // from the edits alone.
    EXPECT_EQ(salvo, QStringLiteral("PROCESSADOR: i7"));
}

} // namespace
