#pragma once
// A store's day in the real windows: the counter's store with the program's
// own entry points for the boletos, the record and list windows of the
// catalogue driven as a clerk does (typing into their fields, pressing their
// keys, clicking their buttons), every message recorded as "title: text".
#include "counter_fixture.h"

#include "platform/ui/modal.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>

class QWidget;
class TFrmCad;
namespace ui {
class Form;
}
class TFrmGrid;

namespace diatest {

// What the clerk does in one window; its result is the window's modal result.
using AcaoCadastro = std::function<int(TFrmCad &)>;
using AcaoLista = std::function<int(TFrmGrid &)>;

// What a window answers to the code that opened it: its modal result, or
// "cancelled" when none was set.
int resultado(ui::Form &f);
// The control of a field of a record window; null when it has none.
QWidget *controle(TFrmCad &f, const QString &campo);
// Types the text into the field's control as a clerk does: an edit is
// cleared first; a list (lookup or combo) takes the text as a keyboard search.
void digitar(TFrmCad &f, const QString &campo, const QString &texto);
// Ticks or clears a check box field with the space bar.
void marcar(TFrmCad &f, const QString &campo, bool marcado);
// A key pressed where the window's focus is.
void tecla(QWidget &janela, int key);
// Clicks a button of a window with the mouse.
void clicar(QWidget *botao);
// Saves the window as it shows to <VX_GRAB_DIR>/<name>.png when that
// variable is set (a look at the screen on demand); answers the file, empty
// when nothing was saved.
QString guardarTela(QWidget *janela, const QString &nome);
// Picks the item of the next pop-up menu by its caption, with the arrow keys'
// choice and Return as a clerk does; the menu's captions go to `itens`.
void escolherNoMenu(const QString &item, QStringList *itens = nullptr);

class DiaTest : public countertest::CounterTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The record windows come up in this order per case; each pops its action.
    void noCadastro(const QString &caso, AcaoCadastro acao);
    void naLista(const QString &caso, AcaoLista acao);
    // Opens the case's list window as the main window's action does.
    void abrirLista(const QString &caso);
    // Opens the case's list window and presses F3 there, as a clerk starts a
    // new record: the record window gets what noCadastro queued; the list is
    // closed after it.
    void novoPelaLista(const QString &caso);
    // The answers of this test, shared by every window it opens.
    ui::ModalAnswers &respostas() { return *m_respostas; }

    // "HISTORICO|FORMA|CREDITO|DEBITO|PAGO" of the cash book's entries of an origin, in key order.
    QStringList caixaDe(const QString &origem);
    // Credit minus debit of every entry of the cash book, paid or not.
    QString saldo(const QString &condicao = QString());

    QStringList mensagens;          // every message shown, "title: text"
    QStringList janelasSemResposta; // windows that came up with nobody to answer them
    int respostaPergunta = 1;       // the answer to questions

  private:
    std::unique_ptr<ui::ModalAnswers> m_respostas;
    std::map<QString, std::deque<AcaoCadastro>> m_cadastros;
    std::map<QString, std::deque<AcaoLista>> m_listas;
};

} // namespace diatest
