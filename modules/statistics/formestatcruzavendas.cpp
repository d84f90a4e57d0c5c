/*
 * Totals sales by a grouping the user picks, optionally narrowed by one filter, and shows the rows
 * with their overall quantity and value. Two constant tables link each list caption to the key the
 * stored procedure expects, and the list position is the index into them. A search runs the
 * procedure twice with the same parameters, once for the rows in DMQuery's QCRUZAV and once for
 * the sums in the labels. The report then prints that query under a description composed from the
 * fields on screen.
 */
#include "formestatcruzavendas.h"

#include "dm.h"
#include "dmquery.h"
#include "imprimirestatisticas.h"
#include "platform/db/query.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_estatisticas_tela.h"
#include "vx_form_titulada.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kTraceCruza = QStringLiteral("FORMESTATCRUZAVENDAS");

struct OpcaoCruza
{
    const char *texto, *chave;
};

// The rows fill CbTotal in this order and Chave indexes the table with the list position, so a new
// grouping needs only a row here, with a key the procedure knows.
constexpr OpcaoCruza kTotaisCruza[] = {
    {"POR DIA", "DATA"},
    {"POR MÊS/ANO", "MES"},
    {"POR CLIENTE - NOME", "CLIENTE"},
    {"POR CLIENTE - BAIRRO", "CLIENTEBAIRRO"},
    {"POR CLIENTE - CIDADE", "CLIENTECIDADE"},
    {"POR CLIENTE - UF", "CLIENTEUF"},
    {"POR CLIENTE - CATEGORIA", "CLIENTECAT"},
    {"POR CLIENTE - CLASSIFICAÇÃO", "CLIENTECLASSE"},
    {"POR PRODUTO - NOME", "PRODUTO"},
    {"POR PRODUTO - SETOR", "PRODUTOSETOR"},
    {"POR PRODUTO - CATEGORIA", "PRODUTOCATEGORIA"},
    {"POR PRODUTO - FABRICANTE", "PRODUTOFABRICANTE"},
    {"POR PRODUTO - TIPO", "PRODUTOTIPO"},
    {"POR FUNCIONÁRIO - NOME", "FUNCIONARIO"},
    {"POR FUNCIONÁRIO - PROFISSÃO", "FUNCIONARIOPROFISSAO"},
    {"POR FUNCIONÁRIO - NOME/PROFISSÃO", "FUNCIONARIONOMEPROFISSAO"},
};

// The filter kinds, with the case and name field of the picker (none for the last two).
struct FiltroCruza
{
    // caso and campo may be null, and BtnFiltrarClick has to test for that before it builds
    // strings from them.
    const char *texto, *chave, *caso, *campo;
};

constexpr FiltroCruza kFiltrosCruza[] = {
    {"CLIENTE", "CLIENTE", "CON", "CON_NOME"},     {"FUNCIONÁRIO", "FUNCIONARIO", "FUN", "FUN_NOME"},
    {"PRODUTO", "PRODUTO", "PRO", "PRO_NOME"},     {"CLIENTE UF", "CLIENTEUF", nullptr, nullptr},
    {"CIDADE", "CLIENTECIDADE", nullptr, nullptr},
};

// Taking the array by reference lets the compiler deduce its size, so the lists can't get out of
// step with the tables. The captions are decoded as UTF-8 because of their accents; the keys are
// plain ASCII and are read as Latin-1 elsewhere.
template <class T, size_t N> QStringList textosCruza(const T (&tabela)[N])
{
    QStringList r;
    for (const T &t : tabela)
        r << QString::fromUtf8(t.texto);
    return r;
}

// The seven values every call of the procedure takes.
const QString kArgumentosCruza =
    QStringLiteral("SP_CRUZAVENDAS(:CHAVE,:INICIO,:FIM,:PAGO,:FILTRO,:TEXTOFILTRO,:TODOS)");

} // namespace

TFrmEstatCruzaVendas::TFrmEstatCruzaVendas(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmEstatCruzaVendas.Create"), kTraceCruza + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmEstatCruzaVendas"),
                                  QStringLiteral("Totalização de Vendas"), 900, 620, vxestatisticas::kEstilo);

    CbTotal = vxestatisticas::lista(this, QStringLiteral("CbTotal"), textosCruza(kTotaisCruza));
    CbFiltrar = vxestatisticas::lista(this, QStringLiteral("CbFiltrar"), textosCruza(kFiltrosCruza));
    EdtFiltrar = new QLineEdit(this);
    EdtFiltrar->setObjectName(QStringLiteral("EdtFiltrar"));
    EdtFiltrar->setMaxLength(120);
    BtnFiltrar = VXBotaoTema(this, Tema, QStringLiteral("BtnFiltrar"), QStringLiteral("..."), 32);
    BtnFiltrar->setFixedHeight(EdtFiltrar->sizeHint().height());
    // The position is sent as PAGO, so it must equal the number at the start of each caption.
    CbPago = vxestatisticas::lista(
        this, QStringLiteral("CbPago"),
        {QStringLiteral("0=PAGOS"), QStringLiteral("1=ORÇAMENTOS"), QStringLiteral("2=TUDO")});
    // Only the second position, index 1, is tested by the search; any other sorts by percentage.
    CbOrdem = vxestatisticas::lista(
        this, QStringLiteral("CbOrdem"),
        {QStringLiteral("ORDENAR POR PERCENTUAL"), QStringLiteral("ORDENAR POR TOTALIZADOR")});
    EdtIni = vxestatisticas::editData(this, Tema, QStringLiteral("EdtIni"));
    EdtFim = vxestatisticas::editData(this, Tema, QStringLiteral("EdtFim"));
    auto *g = new QGridLayout;
    g->setContentsMargins(8, 0, 8, 0);
    g->addWidget(new QLabel(QStringLiteral("TOTALIZAR"), this), 0, 0);
    g->addWidget(CbTotal, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("FILTRAR"), this), 1, 0);
    g->addWidget(CbFiltrar, 1, 1);
    g->addWidget(EdtFiltrar, 1, 2);
    g->addWidget(BtnFiltrar, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("EXIBIR"), this), 2, 0);
    g->addWidget(CbPago, 2, 1);
    g->addWidget(CbOrdem, 2, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("PERÍODO"), this), 3, 0);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(EdtIni);
    periodo->addWidget(EdtFim);
    periodo->addStretch();
    g->addLayout(periodo, 3, 1, 1, 3);
    g->setColumnStretch(2, 1);
    layout->addLayout(g);

    // Shows the columns of the shared QCRUZAV; the overall sums aren't in these rows and come from
    // a separate query into the labels below.
    VXDbGrid1 = vxestatisticas::grade(this, Tema, &DMQuery->QCRUZAV,
                                      {{"TEXTO", "Totalizador", 420},
                                       {"QTDE", "Qtde.", 100},
                                       {"TOTAL", "Total", 120},
                                       {"PERCENTUAL", "%", 90}});
    layout->addWidget(VXDbGrid1, 1);

    LblQtde = new QLabel(QStringLiteral("Quantidade: "), this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblValor = new QLabel(QStringLiteral("Valor: "), this);
    LblValor->setObjectName(QStringLiteral("LblValor"));
    LblQtde->setMinimumWidth(160);
    LblValor->setMinimumWidth(180);
    auto *somas = new QHBoxLayout;
    somas->setContentsMargins(8, 0, 8, 0);
    somas->addStretch();
    somas->addWidget(LblQtde);
    somas->addSpacing(24);
    somas->addWidget(LblValor);
    layout->addLayout(somas);

    BtnPesquisar = VXBotaoTema(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnRelatorio = VXBotaoTema(this, Tema, QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F3"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    vxestatisticas::linhaBotoes(layout, {BtnPesquisar, BtnRelatorio}, BtnFechar);

    BtnFiltrar->OnClick = [this] { BtnFiltrarClick(); };
    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    BtnRelatorio->OnClick = [this] { BtnRelatorioClick(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };
}

TFrmEstatCruzaVendas::~TFrmEstatCruzaVendas()
{
    // QCRUZAV isn't owned by the form, so the grid lets go of it before being destroyed.
    VXDbGrid1->setDataSet(nullptr);
}

QString TFrmEstatCruzaVendas::Chave() const
{
    // A list without a selection reports -1, which would read before the start of the table; the
    // key is then empty. Index 1, "POR MÊS/ANO", gives "MES".
    const int i = CbTotal->currentIndex();
    return i < 0 ? QString() : QLatin1String(kTotaisCruza[i].chave);
}

QString TFrmEstatCruzaVendas::Filtro() const
{
    const int i = CbFiltrar->currentIndex();
    return i < 0 ? QString() : QLatin1String(kFiltrosCruza[i].chave);
}

void TFrmEstatCruzaVendas::BtnFiltrarClick()
{
    const int i = CbFiltrar->currentIndex();
    // The state and city filters have no picker, so for them the button does nothing and the text
    // is typed by hand.
    if (i < 0 || !kFiltrosCruza[i].caso || !DM)
        return;
    QVariant nome;
    DM->DataCase.ExecuteGridSearch(QLatin1String(kFiltrosCruza[i].caso),
                                   QLatin1String(kFiltrosCruza[i].campo), nome);
    // The variant stays null when the search brings back no value, and the text already typed is
    // then kept.
    if (!nome.isNull())
        EdtFiltrar->setText(nome.toString());
}

void TFrmEstatCruzaVendas::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmEstatCruzaVendas.BtnPesquisarClick"), kTraceCruza + QStringLiteral("2"));
    const QString filtro = EdtFiltrar->text().trimmed();
    // Both queries below get their values from this one function, which keeps the labels
    // consistent with the rows in the grid.
    auto parametros = [&](vxdb::Query &q) {
        q.ParamByName(QStringLiteral("CHAVE")).setAsString(Chave());
        q.ParamByName(QStringLiteral("INICIO")).setAsDate(vxestatisticas::dataDe(EdtIni));
        q.ParamByName(QStringLiteral("FIM")).setAsDate(vxestatisticas::dataDe(EdtFim));
        q.ParamByName(QStringLiteral("PAGO")).setAsInteger(CbPago->currentIndex());
        q.ParamByName(QStringLiteral("FILTRO")).setAsString(Filtro());
        q.ParamByName(QStringLiteral("TEXTOFILTRO")).setAsString(filtro);
        // Tells the procedure explicitly whether to take everything: an empty text sends 1, while
        // "SANTOS" sends 0 together with the filter key and text.
        q.ParamByName(QStringLiteral("TODOS")).setAsInteger(filtro.isEmpty() ? 1 : 0);
    };
    vxdb::Query &q = DMQuery->QCRUZAV;
    q.Close();
    // A sort column can't be passed as a parameter, so the clause is chosen between two fixed
    // texts; nothing typed by the user enters the SQL.
    q.setSQL(QStringLiteral("SELECT * FROM ") + kArgumentosCruza + QStringLiteral(" ORDER BY ") +
             (CbOrdem->currentIndex() == 1 ? QStringLiteral("TEXTO") : QStringLiteral("PERCENTUAL DESC")));
    parametros(q);
    q.Open();
    vxestatisticas::formatar(q, {"QTDE"}, QStringLiteral(",0.###"));
    vxestatisticas::formatar(q, {"TOTAL", "PERCENTUAL"}, QStringLiteral(",0.00"));

    // The query is only prepared at this point, because its parameters must be filled before the
    // explicit Open below.
    auto soma = VXDBManager()->OpenQuery(
        QStringLiteral("SELECT SUM(QTDE) AS QTDE, SUM(TOTAL) AS TOTAL FROM ") + kArgumentosCruza, false);
    parametros(*soma);
    soma->Open();
    // SUM without GROUP BY returns one row even when no sale matches, so the fields are read
    // without testing for an empty result.
    const vxdb::Field &qtde = soma->FieldByName(QStringLiteral("QTDE"));
    const vxdb::Field &total = soma->FieldByName(QStringLiteral("TOTAL"));
    LblQtde->setText(QStringLiteral("Quantidade: ") + rtl::FloatToStr(qtde.AsFloat()));
    LblValor->setText(QStringLiteral("Valor: ") + rtl::CurrencyText(total.AsCurrency().toDouble(), 2));
}

void TFrmEstatCruzaVendas::BtnRelatorioClick()
{
    TraceExec(QStringLiteral("TFrmEstatCruzaVendas.BtnRelatorioClick"), kTraceCruza + QStringLiteral("3"));
    vxdb::Query &q = DMQuery->QCRUZAV;
    QString descricao = CbTotal->currentText();
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const QDate ini = vxestatisticas::dataDe(EdtIni), fim = vxestatisticas::dataDe(EdtFim);
    // Each end of the period is optional and adds its part only when valid. A full description
    // reads "POR MÊS/ANO, a partir de 01/03/2024, até 31/03/2024, do CIDADE SANTOS".
    if (ini.isValid())
        descricao += QStringLiteral(", a partir de ") + ini.toString(formato);
    if (fim.isValid())
        descricao += QStringLiteral(", até ") + fim.toString(formato);
    const QString filtro = EdtFiltrar->text().trimmed();
    // The filter kind is mentioned only with a text, since CbFiltrar has a selection even when
    // nothing is being filtered.
    if (!filtro.isEmpty())
        descricao += QStringLiteral(", do ") + CbFiltrar->currentText() + QLatin1Char(' ') + filtro;
    // Held until the method ends, so it spans the printing of the query the grid is showing.
    const vxdb::ControlsDisabled quieto(q);
    ImprimirTotalizaVendas(descricao);
}

void TFrmEstatCruzaVendas::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    // Runs after the base class has handled the key, which is passed by reference and may have
    // been changed there.
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar}, {Qt::Key_F2, BtnPesquisar}, {Qt::Key_F3, BtnRelatorio}});
}
