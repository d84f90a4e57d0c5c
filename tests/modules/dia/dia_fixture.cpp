/*
 * Drives the program's real windows from a test as a user would. The free functions find a field's
 * control, type, tick, click and press keys, pumping the event queue after input so that the
 * effects are in place when they return. DiaTest queues one action per expected window, by case;
 * SetUp installs modal answers that take the next action from the queue as a window comes up.
 * Queue the actions before opening a window, since the call that opens it returns only after its
 * action has run.
 */
#include "dia_fixture.h"

#include "dm.h"
#include "platform/ui/form.h"
#include "dm_boletocentral.h"
#include "entrypoints.h"
#include "tests/db/fbtestdb.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace diatest {

// An action that must tell a window still open from a cancelled one reads ModalResult() itself,
// because here mrNone becomes mrCancel.
int resultado(ui::Form &f)
{
    return f.ModalResult() != ui::mrNone ? f.ModalResult() : int(ui::mrCancel);
}

QWidget *controle(TFrmCad &f, const QString &campo)
{
    // By the field's ID in the catalogue ("PRO_CODIGO1"), else by its column.
    if (f.DataCase) {
        // The ID goes first because a column name alone can fit several fields; the column search
        // below then settles for the first match, whatever its case.
        const int i = f.DataCase->IndexOfField(f.FormMetric->ID(), campo);
        if (i >= 0)
            return f.FieldControl(i);
    }
    for (int i = 0; i < f.FormMetric->FieldMetrics.Count(); ++i)
        if (f.FormMetric->FieldMetrics[i]->DataField.compare(campo, Qt::CaseInsensitive) == 0)
            return f.FieldControl(i);
    return nullptr;
}

void digitar(TFrmCad &f, const QString &campo, const QString &texto)
{
    QWidget *c = controle(f, campo);
    if (!c) {
        ADD_FAILURE() << "no control for " << campo.toStdString() << " in " << f.FormMetric->ID().toStdString();
        return;
    }
    // Focus has to arrive before the keys, and the events it posts are run first, so a handler
    // that reacts to entering the field cannot disturb text already typed.
    c->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (auto *lista = qobject_cast<QComboBox *>(c)) {
        if (lista->isEditable() && lista->lineEdit()) {
            lista->lineEdit()->selectAll();
            QTest::keyClicks(lista->lineEdit(), texto);
        } else {
            QTest::keyClicks(lista, texto);
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(c)) {
        edit->selectAll();
        // Delete makes an empty text clear the field too: keyClicks with no characters sends
        // nothing and would leave the old, merely selected value.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, texto);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(c)) {
        memo->selectAll();
        QTest::keyClicks(memo, texto);
    } else if (auto *memo2 = qobject_cast<QTextEdit *>(c)) {
        memo2->selectAll();
        QTest::keyClicks(memo2, texto);
    } else {
        ADD_FAILURE() << "no way to type into " << campo.toStdString() << " ("
                      << c->metaObject()->className() << ")";
    }
    // Leaving the field writes it and runs its rules, as the Tab key does.
    if (QApplication::focusWidget() == c || c->hasFocus()) {
        QTest::keyClick(c, Qt::Key_Tab);
    } else {
        // Without the focus a Tab would not make this control lose it, so the focus-out event is
        // sent to it directly.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(c, &saida);
    }
    QApplication::processEvents();
}

void marcar(TFrmCad &f, const QString &campo, bool marcado)
{
    auto *caixa = qobject_cast<QAbstractButton *>(controle(f, campo));
    if (!caixa) {
        ADD_FAILURE() << "no check box for " << campo.toStdString();
        return;
    }
    caixa->setFocus(Qt::TabFocusReason);
    // Space toggles, so it is pressed only when the state differs; a box already as wanted gets
    // the focus but no key.
    if (caixa->isChecked() != marcado)
        QTest::keyClick(caixa, Qt::Key_Space);
    QApplication::processEvents();
}

void tecla(QWidget &janela, int key)
{
    // The window's own focus child is asked, not the application's, so the key reaches this window
    // even while another one is active.
    QWidget *alvo = janela.focusWidget() ? janela.focusWidget() : &janela;
    QTest::keyClick(alvo, static_cast<Qt::Key>(key));
    QApplication::processEvents();
}

void clicar(QWidget *botao)
{
    // A fatal assertion returns from this function only; the calling action goes on with its next
    // step.
    ASSERT_NE(botao, nullptr);
    QTest::mouseClick(botao, Qt::LeftButton, Qt::NoModifier, botao->rect().center());
    QApplication::processEvents();
}

QString guardarTela(QWidget *janela, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("VX_GRAB_DIR");
    if (pasta.isEmpty() || !janela)
        return QString();
    QDir().mkpath(pasta);
    const QString arquivo = QDir(pasta).filePath(nome + QStringLiteral(".png"));
    return janela->grab().save(arquivo) ? arquivo : QString();
}

void escolherNoMenu(const QString &item, QStringList *itens)
{
    // The menu comes up inside the key or click that opens it: wait for it.
    auto *espera = new QTimer;
    // The timer ticks inside the menu's own event loop, which blocks the caller. Call this before
    // the menu is opened, and keep `itens` alive until it has closed.
    espera->setInterval(20);
    QObject::connect(espera, &QTimer::timeout, [espera, item, itens] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // Stopped before the menu is touched: the chosen item may open a window with its own event
        // loop, where another tick would run this again.
        espera->stop();
        espera->deleteLater();
        QAction *escolhido = nullptr;
        for (QAction *a : menu->actions()) {
            if (itens && !a->isSeparator())
                *itens << a->text();
            if (a->text() == item)
                escolhido = a;
        }
        if (!escolhido) {
            // With no such caption the menu is closed, so the code waiting on it goes on with
            // nothing chosen.
            menu->close();
            return;
        }
        menu->setActiveAction(escolhido);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    espera->start();
}

void DiaTest::SetUp()
{
    // The base sets up the store first; if that fails fatally, none of the handlers below are
    // installed.
    CounterTest::SetUp();
    if (HasFatalFailure())
        return;
    // The program's own boleto command, in place of the recording one.
    InstallBoletoEntryPoints();
    m_respostas = std::make_unique<ui::ModalAnswers>();
    vxtrataerros::setErrorDialog([this](const QString &titulo, const QString &texto) {
        mensagens << titulo + QStringLiteral(": ") + texto;
    });
    m_respostas->add(QStringLiteral("TFrmDialog"), [this](QDialog &d) {
        auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
        mensagens << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
        // Read when the question comes up, so a test can change respostaPergunta between two
        // questions.
        return respostaPergunta;
    });
    m_respostas->add(QStringLiteral("TFrmCad"), [this](QDialog &d) {
        auto &f = static_cast<TFrmCad &>(d);
        f.resize(1000, 700);
        // The clerk works in this window: it takes the focus, so moving
        // between fields runs the case's field rules as on the screen.
        f.activateWindow();
        QApplication::processEvents();
        auto &fila = m_cadastros[f.FormMetric->ID()];
        // An unexpected window is noted and cancelled instead of blocking the test; tests check
        // that janelasSemResposta is empty.
        if (fila.empty()) {
            janelasSemResposta << QStringLiteral("TFrmCad ") + f.FormMetric->ID();
            return int(ui::mrCancel);
        }
        AcaoCadastro acao = std::move(fila.front());
        // Taken off the queue before it runs, because an action may open further windows: one of
        // the same case must get the next action, not this one again.
        fila.pop_front();
        const int r = acao(f);
        return r;
    });
    m_respostas->add(QStringLiteral("TFrmGrid"), [this](QDialog &d) {
        auto &f = static_cast<TFrmGrid &>(d);
        f.resize(1200, 700);
        f.activateWindow();
        QApplication::processEvents();
        // A list without a metric falls under the empty case name.
        const QString caso = f.FFormMetric ? f.FFormMetric->ID() : QString();
        auto &fila = m_listas[caso];
        if (fila.empty()) {
            janelasSemResposta << QStringLiteral("TFrmGrid ") + caso;
            return int(ui::mrCancel);
        }
        AcaoLista acao = std::move(fila.front());
        fila.pop_front();
        return acao(f);
    });
}

void DiaTest::TearDown()
{
    // The answers and the error handler capture this fixture, so both go before the base tears
    // down its part.
    m_respostas.reset();
    vxtrataerros::setErrorDialog(nullptr);
    entrypoints::Unregister(QStringLiteral("TDM.BoletoCentral"));
    CounterTest::TearDown();
}

void DiaTest::noCadastro(const QString &caso, AcaoCadastro acao)
{
    m_cadastros[caso].push_back(std::move(acao));
}

void DiaTest::naLista(const QString &caso, AcaoLista acao)
{
    m_listas[caso].push_back(std::move(acao));
}

void DiaTest::novoPelaLista(const QString &caso)
{
    // Goes behind list actions already queued for the case, so those would answer this list first.
    naLista(caso, [](TFrmGrid &g) {
        tecla(g, Qt::Key_F3);
        return int(ui::mrCancel);
    });
    abrirLista(caso);
}

void DiaTest::abrirLista(const QString &caso)
{
    dm->DataCase.OpenDataSetSQL(caso, QString(), 0);
    dm->DataCase.ExecuteGrid(caso);
}

QStringList DiaTest::caixaDe(const QString &origem)
{
    fbtest::Database db(path);
    QStringList out;
    // TRIM is there because the two literals differ in length and Firebird pads the shorter to
    // CHAR(6): 'PAGO' would otherwise come with two trailing blanks.
    for (const QStringList &r : db.rows(
             QStringLiteral("SELECT CAI_HISTORICO, CAI_FORMA, CAI_CREDITO, CAI_DEBITO, "
                            "TRIM(IIF(CAI_PAGAMENTO IS NULL, 'ABERTO', 'PAGO')) FROM CAIXA WHERE CAI_ID = '") +
             origem + QStringLiteral("' ORDER BY CAI_CODIGO")))
        out << r.join(QLatin1Char('|'));
    return out;
}

QString DiaTest::saldo(const QString &condicao)
{
    // The condition is appended as it stands, so it must bring its own WHERE; with no matching
    // rows the sum is 0, not null.
    return value(QStringLiteral("SELECT COALESCE(SUM(CAI_CREDITO - CAI_DEBITO), 0) FROM CAIXA ") + condicao);
}

} // namespace diatest
