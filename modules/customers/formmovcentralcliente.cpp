/*
 * Lets the user find customers, then runs one function at a time on the row that is current in the
 * shared CON data set. Pesquisar turns the typed text into a condition, keeps it in Condicao and
 * opens CON with it. Buttons and keys both end in Clicar, which takes the customer's code from CON
 * first, because the functions may reopen or move that data set. When Clicar ends, a guard reopens
 * CON with Condicao and returns to the same row. One table gives the tags, captions and keys, and
 * the list of buttons runs parallel to it.
 */
#include "formmovcentralcliente.h"

#include "clientes.h"
#include "dm.h"
#include "entrypoints.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_formmetrics.h"
#include "vx_fieldmetrics.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Each traced method adds its own digit to this prefix: 1 for the constructor, 2 for Pesquisar and
// 3 for Clicar.
const QString kTraceCentral = QStringLiteral("FORMMOVCENTRALCLIENTE");

// The tag selects the branch in Clicar, and the text is UTF-8. When ctrl is true the key counts
// only with Ctrl held, and when it is false only without it.
struct TCentralFuncao
{
    int tag;
    const char *texto;
    int tecla;
    bool ctrl;
};

// The constructor creates Botoes in this order, and Botao and teclaFuncao use one index for both,
// so row 0 (tag 2) must stay Botoes[0]. A new row also needs a case in Clicar, or its button would
// do nothing but reopen the list.
constexpr TCentralFuncao kCentralFuncoes[] = {
    {2, "Vender F2", Qt::Key_F2, false},
    {3, "Ligação F3", Qt::Key_F3, false},
    {4, "Contas a Receber F4", Qt::Key_F4, false},
    {5, "Todas as Contas F5", Qt::Key_F5, false},
    {6, "Trocar Pontos F6", Qt::Key_F6, false},
    {7, "Pagamento Fiado F7", Qt::Key_F7, false},
    {8, "Status F8", Qt::Key_F8, false},
    {9, "Notas Pendentes F9", Qt::Key_F9, false},
    {10, "Histórico F10", Qt::Key_F10, false},
    {11, "Cadastro CTRL+A", Qt::Key_A, true},
    {12, "Estatísticas F12", Qt::Key_F12, false},
    {13, "Mensalidade CTRL+B", Qt::Key_B, true},
    {14, "Abrir O.S CTRL+D", Qt::Key_D, true},
    {15, "Equipamento CTRL+E", Qt::Key_E, true},
    {16, "RMA CTRL+F", Qt::Key_F, true},
    {17, "Reneg. Dívida CTRL+I", Qt::Key_I, true},
    {18, "Vendas CTRL+G", Qt::Key_G, true},
    {19, "Serviços CTRL+H", Qt::Key_H, true},
};

// The buttons of functions that need service orders.
constexpr int kCentralServicos[] = {16, 13, 14, 15, 19};

// Doubling the quotes keeps the typed text inside one SQL literal: D'AVILA becomes 'D''AVILA'.
// Without it the apostrophe would end the literal early and break the statement.
QString centralLiteral(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// An unknown case and an unknown field both give nullptr, which centralComPadrao skips without an
// error.
TFieldMetric *centralCampo(const QString &caso, const QString &campo)
{
    TFormMetric *fm = DM->DataCase.GetFormMetric(caso);
    const int i = fm ? fm->IndexOfField(campo) : -1;
    return i >= 0 ? fm->FieldMetrics[i] : nullptr;
}

// Sets a field's default for the time of the work and puts the previous one
// back afterwards, also when the work raises.
void centralComPadrao(const QString &caso, const QList<QPair<QString, QString>> &padroes,
                      const std::function<void()> &trabalho, bool esvaziar)
{
    // Holds the fields that were really found together with their former defaults, so the guard
    // below touches no other field.
    QList<QPair<TFieldMetric *, QString>> antes;
    for (const auto &p : padroes)
        if (TFieldMetric *m = centralCampo(caso, p.first)) {
            antes.append({m, m->DataDefaultValue});
            m->DataDefaultValue = p.second;
        }
    // With esvaziar true the defaults are left empty instead of getting their former text back.
    // The guard captures antes by reference, which is sound because antes is declared before it
    // and so outlives it.
    auto volta = qScopeGuard([&antes, esvaziar] {
        for (const auto &a : antes)
            a.first->DataDefaultValue = esvaziar ? QString() : a.second;
    });
    trabalho();
}

// Opens the case on this customer's rows and then starts its add routine while CON_CODIGO defaults
// to the customer, so that the new record can be tied to that customer. The former default returns
// once the add routine ends.
void centralAdicionar(const QString &caso, const QString &condicao, int cliente)
{
    TVXDataCase &dc = DM->DataCase;
    dc.OpenDataSetSQL(caso, condicao + QString::number(cliente), 10);
    centralComPadrao(caso, {{QStringLiteral("CON_CODIGO"), QString::number(cliente)}},
                     [&dc, &caso] { dc.ExecuteGridAdic(caso); }, false);
}

// The condition must end just before the value, as in "WHERE V.CON_CODIGO = ", since the code is
// simply appended: customer 57 gives "WHERE V.CON_CODIGO = 57".
void centralAbrir(const QString &caso, const QString &condicao, int cliente)
{
    DM->DataCase.OpenDataSetSQL(caso, condicao + QString::number(cliente), 0);
    DM->DataCase.ExecuteGrid(caso);
}

} // namespace

TFrmMovCentralCliente::TFrmMovCentralCliente(QWidget *owner) : ui::Form(owner)
{
    TraceExec(QStringLiteral("TFrmMovCentralCliente.Create"), kTraceCentral + QStringLiteral("1"));
    QVBoxLayout *layout = vxclientes::molduraRotulo(this, Tema, QStringLiteral("FrmMovCentralCliente"),
                                                    QStringLiteral("Central do Cliente"), 900, 600);
    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisar:"), this));
    EdtPesquisa = new QLineEdit(this);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    // Typed text is kept in capitals. setText moves the cursor to the end, so its position is
    // saved and put back, or typing in the middle of a word would jump. setText does not emit
    // textEdited, so this handler does not call itself.
    connect(EdtPesquisa, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = EdtPesquisa->cursorPosition();
            EdtPesquisa->setText(t.toUpper());
            EdtPesquisa->setCursorPosition(pos);
        }
    });
    connect(EdtPesquisa, &QLineEdit::returnPressed, this, [this] { Pesquisar(); });
    // The line edit takes Ctrl+A, Ctrl+E and Ctrl+H for itself before any
    // shortcut: the centre's keys are caught here first.
    EdtPesquisa->installEventFilter(this);
    busca->addWidget(EdtPesquisa, 1);
    layout->addLayout(busca);

    DBG = new TVXDbGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    DBG->AddColumn(QStringLiteral("CON_CODIGO"), QStringLiteral("Número"), 70);
    DBG->AddColumn(QStringLiteral("CON_NOME"), QStringLiteral("Nome"), 300);
    DBG->AddColumn(QStringLiteral("CON_FONE1"), QStringLiteral("Telefone"), 120);
    DBG->AddColumn(QStringLiteral("CON_SALDO"), QStringLiteral("Saldo Devedor"), 110);
    DBG->AddColumn(QStringLiteral("CON_PONTOS"), QStringLiteral("Pontos"), 70);
    // The columns share the grid's width: the balance and points stay in view without scrolling.
    DBG->setAutoColumnSize(true);
    DBG->setDataSet(&DM->CON);

    auto *meio = new QHBoxLayout;
    meio->addWidget(DBG, 1);
    auto *grade = new QGridLayout;
    int i = 0;
    for (const TCentralFuncao &f : kCentralFuncoes) {
        auto *b = new TVXButton(this);
        b->setObjectName(QStringLiteral("BtnFuncao%1").arg(f.tag));
        b->setCaption(QString::fromUtf8(f.texto));
        b->setTheme(Tema);
        b->setFixedSize(150, 30);
        // The number is copied so that each button's handler holds its own tag after the loop has
        // moved on.
        const int tag = f.tag;
        b->OnClick = [this, tag] { Clicar(tag); };
        // Two buttons per row, filled from the left: index 5 goes to row 2, column 1.
        grade->addWidget(b, i / 2, i % 2);
        Botoes.append(b);
        ++i;
    }
    BtnFechar = new TVXButton(this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setCaption(QStringLiteral("Fechar ESC"));
    BtnFechar->setTheme(Tema);
    BtnFechar->setFixedSize(150, 30);
    BtnFechar->setModalResult(ui::mrCancel);
    // After the 18 functions i is 18, so the close button lands in row 10, column 1, with row 9
    // left empty as a gap. Row 11 takes the spare height and keeps the buttons together at the
    // top.
    grade->addWidget(BtnFechar, i / 2 + 1, 1);
    grade->setRowStretch(i / 2 + 2, 1);
    meio->addLayout(grade);
    layout->addLayout(meio, 1);
}

// The position in Botoes is also the position in the function table. A tag that is not in the
// table gives nullptr, so callers must pass a tag from it.
TVXButton *TFrmMovCentralCliente::Botao(int tag) const
{
    for (int i = 0; i < Botoes.size(); ++i)
        if (kCentralFuncoes[i].tag == tag)
            return Botoes[i];
    return nullptr;
}

void TFrmMovCentralCliente::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Leaving here keeps the focus where the user had it.
    if (event->spontaneous())
        return;
    // The service buttons are set again at each opening. Botao is used without a null test, so
    // every tag in kCentralServicos must also be in kCentralFuncoes.
    const bool servico = vxclientes::temServico()();
    for (int tag : kCentralServicos)
        Botao(tag)->setEnabled(servico);
    EdtPesquisa->setFocus();
}

void TFrmMovCentralCliente::done(int result)
{
    // CON is shared through DM, so the customer list is closed together with the window.
    DM->CON.Close();
    ui::Form::done(result);
}

void TFrmMovCentralCliente::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmMovCentralCliente.Pesquisar"), kTraceCentral + QStringLiteral("2"));
    const QString t = EdtPesquisa->text().toUpper();
    // An empty search gives the pattern '%%', which matches any name that is not null, so pressing
    // Enter in the empty field lists customers without narrowing by text.
    const QString padrao = centralLiteral(QLatin1Char('%') + t + QLatin1Char('%'));
    QString c = QStringLiteral("WHERE (CON_NOME LIKE ") + padrao;
    // toInt alone would also take signs and surrounding blanks, such as "-5", hence the test for
    // digits only. The test alone would let through "99999999999", which does not fit an int; that
    // text is searched only with LIKE.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    bool inteiro = false;
    const int codigo = t.toInt(&inteiro);
    // A code only when the digits make an integer the column can hold.
    if (digitos.match(t).hasMatch() && inteiro)
        c += QStringLiteral(" OR CON_CODIGO = ") + QString::number(codigo);
    for (const char *campo : {"CON_NUMEROCARTAO", "CON_FONE1", "CON_FONE2", "CON_FONE3"})
        c += QStringLiteral(" OR ") + QLatin1String(campo) + QStringLiteral(" LIKE ") + padrao;
    // The bracket opened before CON_NOME closes here, so the type limit applies to every
    // alternative and not just to the last OR. For "12" the condition begins WHERE (CON_NOME LIKE
    // '%12%' OR CON_CODIGO = 12 OR CON_NUMEROCARTAO LIKE '%12%'.
    c += QStringLiteral(") AND (CON_TIPO < 3)");
    // Stored before the opening, because Clicar uses it to bring the same list back.
    Condicao = c;
    DM->DataCase.OpenDataSetSQL(QStringLiteral("CON"), Condicao, 0);
    // The columns share the grid's width: the balance and points stay in view without scrolling.
    DBG->setAutoColumnSize(true);
    DBG->setDataSet(&DM->CON);
    // The focus goes to the grid only when there is a real customer row; otherwise it stays in the
    // search field for another try.
    if (!DM->CON.IsEmpty() && DM->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger() != 0)
        DBG->setFocus();
}

void TFrmMovCentralCliente::Clicar(int tag)
{
    TraceExec(QStringLiteral("TFrmMovCentralCliente.Clicar"), kTraceCentral + QStringLiteral("3"));
    vxdb::DataSet &con = DM->CON;
    // The code is copied now because the branches below may reopen CON. Zero stands for a closed
    // or empty list and for a row without a code, and all of them end in the message below, before
    // the guard exists.
    const int cliente =
        con.Active() && !con.IsEmpty() ? con.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger() : 0;
    if (cliente == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum cliente selecionado!"));
        return;
    }
    const int linha = con.RecNo();
    // The list and its row come back whatever the function did to CON, also
    // when it raised.
    auto volta = qScopeGuard([this, linha] {
        // The guard may run while an exception is already on its way out, and a second one leaving
        // it would end the program. A failed reopening is therefore swallowed here.
        try {
            DM->DataCase.OpenDataSetSQL(QStringLiteral("CON"), Condicao, 0);
            // The row number only has meaning once the same condition has been opened again, so
            // this follows the opening.
            DM->CON.setRecNo(linha);
            // The columns share the grid's width: the balance and points stay in view without scrolling.
    DBG->setAutoColumnSize(true);
    DBG->setDataSet(&DM->CON);
        } catch (...) {
        }
    });
    TVXDataCase &dc = DM->DataCase;
    switch (tag) {
    case 2:
        centralAdicionar(QStringLiteral("VEN"), QStringLiteral("WHERE V.CON_CODIGO = "), cliente);
        break;
    case 3: {
        dc.OpenDataSetSQL(QStringLiteral("LIG"), QStringLiteral("WHERE LIG_DATA = CURRENT_DATE"), 10);
        // The call starts with the customer's name and first telephone filled in. The last
        // argument is true, so both defaults are emptied afterwards and the next call record does
        // not inherit this customer.
        centralComPadrao(QStringLiteral("LIG"),
                         {{QStringLiteral("LIG_NOME"), con.FieldByName(QStringLiteral("CON_NOME")).AsString()},
                          {QStringLiteral("LIG_TELEFONE"), con.FieldByName(QStringLiteral("CON_FONE1")).AsString()}},
                         [&dc] { dc.ExecuteGridAdic(QStringLiteral("LIG")); }, true);
        break;
    }
    case 4:
        // The same case as tag 5, limited to entries without a payment date.
        centralAbrir(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_PAGAMENTO IS NULL AND CAIXA.CON_CODIGO = "),
                     cliente);
        break;
    case 5:
        centralAbrir(QStringLiteral("CAI"), QStringLiteral("WHERE CAIXA.CON_CODIGO = "), cliente);
        break;
    case 6:
        entrypoints::OpenWindow(QStringLiteral("FrmMovTrocaPontos"), QStringLiteral("Produtos para Troca"));
        break;
    case 7:
        entrypoints::RunCommand(QStringLiteral("ReceberPagamentoFiado1Click"), QStringLiteral("Receber Pagamento Fiado"),
                                this);
        break;
    case 8:
    case 9: {
        const QString caso = tag == 8 ? QStringLiteral("CST") : QStringLiteral("NOTPEN");
        TFormMetric *fm = dc.GetFormMetric(caso);
        // Both branches alter the shared definition of the case, so its statement and flag are
        // saved first. The guard belongs to this block and therefore runs after ExecuteGrid, but
        // before the outer guard reopens CON.
        const QString guardado = fm->SqlStored;
        const bool incluia = fm->IncludeWhere;
        auto restaura = qScopeGuard([fm, guardado, incluia] {
            fm->SqlStored = guardado;
            fm->IncludeWhere = incluia;
        });
        if (tag == 8) {
            // The customer filter becomes part of the stored statement itself: customer 57 adds "
            // WHERE CON_CODIGO = 57". The flag is turned off and the opening gets an empty
            // condition, since the filter is already in the text.
            fm->SqlStored = guardado + QStringLiteral(" WHERE CON_CODIGO = ") + QString::number(cliente);
            fm->IncludeWhere = false;
            dc.OpenDataSetSQL(caso, QString(), 0);
        } else {
            // Here the order is reversed: the case is opened with the condition first, and the
            // statement its data source then holds becomes the stored one, so that the grid works
            // from the filtered statement.
            dc.OpenDataSetSQL(caso, QStringLiteral("WHERE CON_CODIGO = ") + QString::number(cliente), 0);
            // The statement the case just ran (a query of the query module,
            // or a data set's select).
            if (fm->DataSource)
                fm->SqlStored = TVXDBManager::GetDataSetSQL(fm->DataSource);
            fm->IncludeWhere = false;
        }
        dc.ExecuteGrid(caso);
        break;
    }
    case 10:
        entrypoints::OpenWindow(QStringLiteral("FrmAuxHistoricoCli"), QStringLiteral("Histórico do Cliente"));
        break;
    case 11:
        dc.ExecuteGrid(QStringLiteral("CON"));
        break;
    case 12:
        entrypoints::OpenWindow(QStringLiteral("FrmAuxEstatCliente"), QStringLiteral("Estatísticas do Cliente"));
        break;
    case 13:
        // The payments window shows whatever rows the CRT case holds, so the customer's running
        // contracts have to be opened before it.
        dc.OpenDataSetSQL(QStringLiteral("CRT"),
                          QStringLiteral("WHERE ((CRT_DATAFIM IS NULL) OR (CRT_DATAFIM >= CURRENT_DATE)) AND "
                                         "CONTRATOS.CON_CODIGO = ") +
                              QString::number(cliente),
                          0);
        entrypoints::OpenWindow(QStringLiteral("TFrmServPagamentos"), QStringLiteral("Pagamentos Contratuais"));
        break;
    case 14:
        centralAdicionar(QStringLiteral("OSE"), QStringLiteral("WHERE O.CON_CODIGO = "), cliente);
        break;
    case 15:
        centralAbrir(QStringLiteral("EQU"), QStringLiteral("WHERE E.CON_CODIGO = "), cliente);
        break;
    case 16:
        centralAbrir(QStringLiteral("RMA"), QStringLiteral("WHERE RMA.CON_CODIGO_CLIENTE = "), cliente);
        break;
    case 17:
        entrypoints::OpenWindow(QStringLiteral("FrmAuxRenegociar"), QStringLiteral("Renegociação de dívidas"));
        break;
    case 18:
        centralAbrir(QStringLiteral("VEN"), QStringLiteral("WHERE V.CON_CODIGO = "), cliente);
        break;
    case 19:
        centralAbrir(QStringLiteral("OSE"), QStringLiteral("WHERE O.CON_CODIGO = "), cliente);
        break;
    default:
        break;
    }
}

bool TFrmMovCentralCliente::teclaFuncao(int key, Qt::KeyboardModifiers shift)
{
    // The comparison is exact: Ctrl+Shift+A is refused, and so is Ctrl with a keypad key. The
    // keypad flag alone counts as no modifier.
    const bool ctrl = shift == Qt::ControlModifier;
    if (!ctrl && shift != Qt::NoModifier && shift != Qt::KeypadModifier)
        return false;
    for (int i = 0; i < Botoes.size(); ++i) {
        const TCentralFuncao &f = kCentralFuncoes[i];
        if (f.tecla == key && f.ctrl == ctrl) {
            // A disabled button still uses up its key, so a service key does nothing else when
            // services are off.
            if (Botoes[i]->isEnabled())
                Clicar(f.tag);
            return true;
        }
    }
    return false;
}

bool TFrmMovCentralCliente::eventFilter(QObject *watched, QEvent *event)
{
    // Only the search field is watched, and only for Ctrl keys in the table. Other Ctrl
    // combinations, such as copy and paste, go on to the line edit as usual.
    if (watched == EdtPesquisa && event->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->modifiers() == Qt::ControlModifier) {
            // Refused here, the key arrives as a key press the form previews.
            for (const TCentralFuncao &f : kCentralFuncoes)
                if (f.ctrl && f.tecla == k->key()) {
                    event->ignore();
                    // Returning true keeps the event from the line edit, which would otherwise
                    // accept it and claim the key as its own.
                    return true;
                }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void TFrmMovCentralCliente::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // Escape closes only without modifiers. Setting key to 0 marks it as used up, here and after a
    // function key.
    if (key == Qt::Key_Escape && shift == Qt::NoModifier) {
        key = 0;
        reject();
        return;
    }
    if (teclaFuncao(key, shift))
        key = 0;
}
