/*
 * Sums the cash book for a period and shows the groups in a grid with three totals below. The
 * chosen text in CbTipo carries the number of a row in kTiposEstat, from which Comando builds the
 * SELECT; Pesquisar binds the dates, opens QrEstat and adds up its rows. Relatorio prints that
 * same grid and searches first when the query is not open. The query, the grid and the total
 * labels therefore belong together and change in Pesquisar.
 */
#include "vx_caixa_formestat.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_caixa.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_rel_lista.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kTraceCaixaFormestat = QStringLiteral("VX_CAIXA_FORMESTAT");

// The column the rows are grouped by. Contato is the one value that needs the contacts table
// joined in.
enum class Grupo { Plano, Categoria, Forma, Pagamento, Contato };

// The kinds of totals. Only this table and the configured names (plain
// identifiers) make the statement; the period goes in as parameters.
struct TipoEstat
{
    const char *texto;
    Grupo grupo;
    bool pago;   // paid entries (period on the payment date), else open ones (on the due date)
    int sentido; // 1 credit above debit, -1 below, 0 any
};

// Position and leading number must agree: tipoEscolhido reads the number from the text and Comando
// takes the entry at number minus 1. The number must also stay a single digit, since Relatorio
// cuts three characters to get the title: "4 - SALDO POR DIA" becomes "SALDO POR DIA".
constexpr TipoEstat kTiposEstat[] = {
    {"1 - SALDO DAS CONTAS", Grupo::Plano, true, 0},
    {"2 - SALDO POR CATEGORIA", Grupo::Categoria, true, 0},
    {"3 - SALDO POR FORMA DE PAGAMENTO", Grupo::Forma, true, 0},
    {"4 - SALDO POR DIA", Grupo::Pagamento, true, 0},
    {"5 - SALDO POR CLIENTE (CRÉDITOS)", Grupo::Contato, true, 1},
    {"6 - SALDO POR FORNECEDOR (DÉBITOS)", Grupo::Contato, true, -1},
    {"7 - A RECEBER POR CLIENTE", Grupo::Contato, false, 1},
    {"8 - A PAGAR POR FORNECEDOR", Grupo::Contato, false, -1},
};

// The join uses the contacts table, its key and the entry's contact column, and the grouping uses
// the name. If one of the four is blank in the configuration, the statement cannot be built.
bool comContatos()
{
    const TVXCaiConfig &c = caixa_config();
    for (const QString *n : {&c.Contatos, &c.ContatosCodigo, &c.ContatosNome, &c.Cliente})
        if (n->trimmed().isEmpty())
            return false;
    return true;
}

QString dataEstat(const QDate &d)
{
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), d);
}

} // namespace

// Kinds that need contacts are left out when the names are not configured. The remaining texts
// keep their numbers, so the choice still leads to the right entry.
QStringList TFrmCaixaEstat::Tipos()
{
    QStringList out;
    const bool contatos = comContatos();
    for (const TipoEstat &t : kTiposEstat)
        if (contatos || t.grupo != Grupo::Contato)
            out << QString::fromUtf8(t.texto);
    return out;
}

// Puts the statement together from the kind's entry. Kind 7 with only a start date, for example,
// joins the contacts and keeps entries with no payment date, a due date from :DATAINI on, and a
// credit above the debit.
QString TFrmCaixaEstat::Comando(int tipo, bool comInicio, bool comFim)
{
    const TVXCaiConfig &c = caixa_config();
    // A number outside the table is pulled to its nearest end: 0 becomes 1 and 9 becomes 8. The
    // upper limit has to follow the table's size.
    const TipoEstat &t = kTiposEstat[std::clamp(tipo, 1, 8) - 1];
    QString grupo;
    switch (t.grupo) {
    case Grupo::Plano:
        grupo = c.Plano;
        break;
    case Grupo::Categoria:
        grupo = c.Categoria;
        break;
    case Grupo::Forma:
        grupo = c.Forma;
        break;
    case Grupo::Pagamento:
        grupo = c.Pagamento;
        break;
    case Grupo::Contato:
        grupo = c.ContatosNome;
        break;
    }
    QString from = QStringLiteral(" FROM ") + c.Tabela;
    // An inner join, so entries without a matching contact drop out of these kinds.
    if (t.grupo == Grupo::Contato)
        from += QStringLiteral(" INNER JOIN ") + c.Contatos + QStringLiteral(" ON (") + c.Contatos +
                QLatin1Char('.') + c.ContatosCodigo + QStringLiteral(" = ") + c.Tabela + QLatin1Char('.') +
                c.Cliente + QLatin1Char(')');
    // Open entries have no payment date to compare, so their period applies to the due date.
    const QString data = t.pago ? c.Pagamento : c.Vencimento;
    QString where = QStringLiteral(" WHERE ") + c.Pagamento +
                    (t.pago ? QStringLiteral(" IS NOT NULL ") : QStringLiteral(" IS NULL "));
    // Both bounds include their own day. A parameter appears in the text only when its flag is
    // set, so the caller must bind exactly those it asked for.
    if (comInicio)
        where += QStringLiteral(" AND ") + data + QStringLiteral(" >= :DATAINI");
    if (comFim)
        where += QStringLiteral(" AND ") + data + QStringLiteral(" <= :DATAFIM");
    // An amount left empty counts as 0, in the sides as in the balance.
    const QString credito = QStringLiteral("COALESCE(") + c.Credito + QStringLiteral(", 0)");
    const QString debito = QStringLiteral("COALESCE(") + c.Debito + QStringLiteral(", 0)");
    // The side is tested on each entry before grouping, not on the group's sum. A contact with one
    // credit of 100 and one debit of 30 shows 100 in kind 5 and -30 in kind 6.
    if (t.sentido > 0)
        where += QStringLiteral(" AND ") + credito + QStringLiteral(" > ") + debito;
    else if (t.sentido < 0)
        where += QStringLiteral(" AND ") + credito + QStringLiteral(" < ") + debito;
    // SUM skips empty amounts by itself, but a subtraction with one empty side would be null, so
    // the balance uses the COALESCE forms. Grouping and ordering by column 1 work on the cast
    // text, so rows come in text order, for days too.
    return QStringLiteral("SELECT CAST(") + grupo + QStringLiteral(" AS VARCHAR(100)) AS TOTALIZADOR, SUM(") +
           c.Credito + QStringLiteral(") AS CREDITOS, SUM(") + c.Debito +
           QStringLiteral(") AS DEBITOS, SUM(") + credito + QLatin1Char('-') + debito +
           QStringLiteral(") AS SALDO") + from + where + QStringLiteral(" GROUP BY 1 ORDER BY 1");
}

// With neither date valid the result is empty and the report gets no subtitle.
QString TFrmCaixaEstat::Subtitulo(const QDate &de, const QDate &ate)
{
    if (de.isValid() && ate.isValid())
        return QStringLiteral("Período de ") + dataEstat(de) + QStringLiteral(" até ") + dataEstat(ate);
    if (de.isValid())
        return QStringLiteral("A partir de ") + dataEstat(de);
    if (ate.isValid())
        return QStringLiteral("Até ") + dataEstat(ate);
    return QString();
}

// Builds the window from top to bottom: filter, note, grid, totals and buttons. No search runs
// here; the grid stays empty until the user asks for one.
TFrmCaixaEstat::TFrmCaixaEstat(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmCaixaEstat.Create"), kTraceCaixaFormestat + QStringLiteral("1"));
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(12);
    fonte.setBold(true);
    setFont(fonte);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmCaixaEstat"), QStringLiteral("Resultado do Período"), 0,
                                  0, vxcaixactl::estiloTitulo(8, 6));
    // The query works on the manager's connection and transaction, so both must exist before this
    // window is created.
    QrEstat.setDatabase(VXDBManager()->Database);
    QrEstat.setTransaction(VXDBManager()->Transaction);

    auto *filtro = new QHBoxLayout;
    filtro->setContentsMargins(10, 0, 10, 0);
    CbTipo = vxcaixactl::lista(this, QStringLiteral("CbTipo"), Tipos(), false);
    CbTipo->setCurrentIndex(0);
    EdtDe = vxcaixactl::campo(this, Tema, QStringLiteral("EdtDe"), esDate);
    EdtAte = vxcaixactl::campo(this, Tema, QStringLiteral("EdtAte"), esDate);
    EdtDe->setFixedWidth(110);
    EdtAte->setFixedWidth(110);
    filtro->addWidget(CbTipo, 1);
    filtro->addWidget(new QLabel(QStringLiteral("Período de:"), this));
    filtro->addWidget(EdtDe);
    filtro->addWidget(new QLabel(QStringLiteral("Até:"), this));
    filtro->addWidget(EdtAte);
    layout->addLayout(filtro);

    LblObs = new QLabel(this);
    LblObs->setObjectName(QStringLiteral("LblObs"));
    LblObs->setWordWrap(true);
    LblObs->setContentsMargins(10, 0, 10, 0);
    QFont pequena(QStringLiteral("Arial"));
    pequena.setPixelSize(11);
    LblObs->setFont(pequena);
    LblObs->setText(
        QStringLiteral("Obs.: para as consultas \"a receber\" e \"a pagar\" o período é aplicado sobre o "
                       "vencimento, para as demais é aplicado sobre a data de pagamento."));
    layout->addWidget(LblObs);

    DBGEstat = new TVXDbGrid(this);
    DBGEstat->setObjectName(QStringLiteral("DBGEstat"));
    DBGEstat->setTheme(Tema);
    const struct
    {
        const char *campo;
        const char *titulo;
        int largura;
    } colunas[] = {{"TOTALIZADOR", "Detalhes", 300},
                   {"CREDITOS", "Créditos", 130},
                   {"DEBITOS", "Débitos", 130},
                   {"SALDO", "Saldo", 130}};
    for (const auto &col : colunas) {
        TVXColumn &c =
            DBGEstat->AddColumn(QString::fromLatin1(col.campo), QString::fromUtf8(col.titulo), col.largura);
        // The width tells the text column from the money columns: the 300 wide one keeps the
        // default alignment and the narrower ones go right. A new width of 300 or more for an
        // amount would lose that.
        if (col.largura < 300) {
            c.setAlignment(taRightJustify);
            c.setTitleAlignment(taRightJustify);
        }
    }
    // The grid holds a pointer to the member query, which the destructor has to take back.
    DBGEstat->setDataSet(&QrEstat);
    layout->addWidget(DBGEstat, 1);

    auto *totais = new QHBoxLayout;
    totais->setContentsMargins(10, 0, 10, 0);
    QFont grande(QStringLiteral("Arial"));
    grande.setPixelSize(15);
    grande.setBold(true);
    for (QLabel **l : {&LblCreditos, &LblDebitos, &LblSaldo}) {
        *l = new QLabel(this);
        (*l)->setFont(grande);
        totais->addWidget(*l);
        totais->addStretch();
    }
    LblCreditos->setObjectName(QStringLiteral("LblCreditos"));
    LblDebitos->setObjectName(QStringLiteral("LblDebitos"));
    LblSaldo->setObjectName(QStringLiteral("LblSaldo"));
    layout->addLayout(totais);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    BtnPesquisar =
        vxcaixactl::botao(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnRelatorio =
        vxcaixactl::botao(this, Tema, QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F3"));
    BtnFechar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    botoes->addWidget(BtnPesquisar);
    botoes->addWidget(BtnRelatorio);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);
    BtnPesquisar->OnClick = [this] { Pesquisar(); };
    BtnRelatorio->OnClick = [this] { Relatorio(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };

    // The totals are still zero here, so the labels show zero amounts before the first search.
    auto texto = [](const QString &rotulo, rtl::Currency v) {
        return rotulo + rtl::CurrencyText(v.toDouble());
    };
    LblCreditos->setText(texto(QStringLiteral("Créditos: "), TotalCreditos));
    LblDebitos->setText(texto(QStringLiteral("Débitos: "), TotalDebitos));
    LblSaldo->setText(texto(QStringLiteral("Saldo: "), TotalSaldo));
    resize(800, 560);
}

// QrEstat is a member and is destroyed right after this body, while the grid is a child widget
// that lives until the QWidget base deletes its children. Without the reset the grid would point
// at a dead query in between.
TFrmCaixaEstat::~TFrmCaixaEstat()
{
    // The grid lets go of the query before the query goes away.
    DBGEstat->setDataSet(nullptr);
}

// Theme and first focus are applied on the first showing only, so a later one leaves the focus
// where the user had it.
void TFrmCaixaEstat::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        Tema->ThemeActiveForm(this);
        CbTipo->setFocus();
    }
}

// An empty list gives 0, which Comando turns into kind 1.
int TFrmCaixaEstat::tipoEscolhido() const
{
    // The kind's number leads its text.
    return CbTipo->currentText().section(QLatin1Char(' '), 0, 0).toInt();
}

// Rebuilds the statement from the fields on every call, so a change of kind or period takes effect
// only after a new search.
void TFrmCaixaEstat::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmCaixaEstat.Pesquisar"), kTraceCaixaFormestat + QStringLiteral("2"));
    const QDate de = vxcaixactl::data(EdtDe);
    const QDate ate = vxcaixactl::data(EdtAte);
    // The old result is closed before its statement is replaced.
    QrEstat.Close();
    // The flags come from the same validity tests as the bindings below, which keeps the
    // parameters in the text and those set in step.
    QrEstat.setSQL(Comando(tipoEscolhido(), de.isValid(), ate.isValid()));
    if (de.isValid())
        QrEstat.ParamByName(QStringLiteral("DATAINI")).setAsDate(de);
    if (ate.isValid())
        QrEstat.ParamByName(QStringLiteral("DATAFIM")).setAsDate(ate);
    // Cleared before opening, so a query that fails leaves zeros under the grid and not the sums
    // of the previous search.
    TotalCreditos = TotalDebitos = TotalSaldo = rtl::Currency();
    try {
        QrEstat.Open();
        // The totals are the sums of the rows that have a group: one pass over
        // what the grid shows instead of three more scans of the cash book.
        QrEstat.DisableControls();
        // Runs on an exception as well, so the grid is not left frozen. The rewind comes before
        // the controls are enabled, so the grid wakes up on the first row and not at the end.
        auto controles = qScopeGuard([this] {
            QrEstat.First();
            QrEstat.EnableControls();
        });
        // Looked up once; the references give the values of whichever row the loop stands on.
        vxdb::Field &grupo = QrEstat.FieldByName(QStringLiteral("TOTALIZADOR"));
        vxdb::Field &creditos = QrEstat.FieldByName(QStringLiteral("CREDITOS"));
        vxdb::Field &debitos = QrEstat.FieldByName(QStringLiteral("DEBITOS"));
        vxdb::Field &saldo = QrEstat.FieldByName(QStringLiteral("SALDO"));
        for (vxdb::Field *f : {&creditos, &debitos, &saldo}) {
            f->setCurrency(true);
            f->setDisplayFormat(QStringLiteral(",0.00"));
        }
        for (QrEstat.First(); !QrEstat.Eof(); QrEstat.Next()) {
            // Entries without the grouped column, such as those with no category, form a row of
            // their own that stays in the grid but not in these totals.
            if (grupo.IsNull())
                continue;
            TotalCreditos += creditos.AsCurrency();
            TotalDebitos += debitos.AsCurrency();
            TotalSaldo += saldo.AsCurrency();
        }
    } catch (const std::exception &e) {
        MsgErro(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
    }
    // Reached after an error too, so the labels match the totals either way.
    LblCreditos->setText(QStringLiteral("Créditos: ") + rtl::CurrencyText(TotalCreditos.toDouble()));
    LblDebitos->setText(QStringLiteral("Débitos: ") + rtl::CurrencyText(TotalDebitos.toDouble()));
    LblSaldo->setText(QStringLiteral("Saldo: ") + rtl::CurrencyText(TotalSaldo.toDouble()));
}

void TFrmCaixaEstat::Relatorio()
{
    TraceExec(QStringLiteral("TFrmCaixaEstat.Relatorio"), kTraceCaixaFormestat + QStringLiteral("3"));
    if (!QrEstat.Active())
        Pesquisar();
    // The search failed and Pesquisar has already shown the error, so there is nothing to print.
    if (!QrEstat.Active())
        return;
    // The kind's text without its leading number.
    DBGEstat->setGridTitle(CbTipo->currentText().mid(3).trimmed());
    const QString mascara = QStringLiteral(",0.00");
    // The three lists run in parallel: grid columns 1 to 3 are credits, debits and balance, each
    // with its mask and its SUM. Column 0 is the group's text and is not added up.
    rellista_gridagreg(DBGEstat, Subtitulo(vxcaixactl::data(EdtDe), vxcaixactl::data(EdtAte)), QString(),
                       {1, 2, 3}, {mascara, mascara, mascara},
                       {QStringLiteral("SUM"), QStringLiteral("SUM"), QStringLiteral("SUM")}, false);
}

// The base form sees the key first. A key used here is set to 0 before its action runs, so it
// counts as consumed even when the action opens a message or closes the window.
void TFrmCaixaEstat::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    switch (key) {
    case Qt::Key_F2:
        key = 0;
        Pesquisar();
        break;
    case Qt::Key_F3:
        key = 0;
        Relatorio();
        break;
    case Qt::Key_Escape:
        key = 0;
        done(ui::mrCancel);
        break;
    default:
        break;
    }
}
