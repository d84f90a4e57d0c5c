/*
 * Builds the pieces of a history window and fills its detail lines. The frame comes from
 * MolduraHistorico; the filter row, summary rows and grid come from the free helpers, whose
 * widgets belong to the parent the caller passes in. The data takes another path: Grupo walks a
 * dataset and hands each line to AddHistorico, which appends it to DMTemp->HIS, the same table
 * gradeHistorico shows. Lines are appended in call order and HIS_NIVEL tells their kinds apart.
 * Nothing here empties HIS, so a second filling adds to the first unless the caller clears it.
 */
#include "historico_janela.h"

#include "clientes.h"
#include "dmtemp.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_theme.h"

#include "platform/ui/form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vxhistorico {

TVXButton *botao(QWidget *dono, TVXTheme *tema, const QString &nome, const QString &texto, int largura)
{
    auto *b = new TVXButton(dono);
    b->setObjectName(nome);
    b->setCaption(texto);
    b->setTheme(tema);
    b->setFixedHeight(28);
    b->setMinimumWidth(largura);
    return b;
}

TVXControlEdit *campoData(QWidget *dono, TVXTheme *tema, const QString &nome)
{
    auto *e = new TVXControlEdit(dono);
    e->setObjectName(nome);
    e->setEditStyle(esDate);
    e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
    e->setEditDisplay(QStringLiteral("dd/mm/yyyy"));
    e->setTheme(tema);
    e->setFixedWidth(110);
    return e;
}

// The row layout starts without a parent; coluna takes it over in the final addLayout, so the
// caller must not delete it.
void linhaFiltro(QVBoxLayout *coluna, QWidget *dono, TVXControlEdit *inicio, TVXControlEdit *fim,
                 std::initializer_list<TVXButton *> botoes, TVXButton *fechar)
{
    auto *filtro = new QHBoxLayout;
    filtro->setContentsMargins(8, 0, 8, 0);
    filtro->addWidget(new QLabel(QStringLiteral("Período de:"), dono));
    filtro->addWidget(inicio);
    filtro->addWidget(new QLabel(QStringLiteral("Até:"), dono));
    filtro->addWidget(fim);
    for (TVXButton *b : botoes)
        filtro->addWidget(b);
    // The stretch takes up the spare width, so the closing button, added after it, stays at the
    // right edge.
    filtro->addStretch();
    fechar->setCancel(true);
    fechar->setModalResult(ui::mrCancel);
    filtro->addWidget(fechar);
    coluna->addLayout(filtro);
}

Resumo::Resumo(QWidget *pagina, QGridLayout *grade, int tamanhoFonte)
    : m_pagina(pagina), m_grade(grade), m_tamanho(tamanhoFonte)
{
}

// Both labels go into row m_linha, which then moves on: after two calls rows 0 and 1 are filled
// and linha() gives 2. A widget the caller places in that row does not advance m_linha, so a later
// call would use the same row.
QLabel *Resumo::valor(const QString &nome, const QString &texto, QLabel **rotulo, const QString &inicial)
{
    auto *r = new QLabel(texto, m_pagina);
    r->setFont(vxclientes::fonte(m_tamanho, true));
    auto *v = new QLabel(inicial, m_pagina);
    v->setObjectName(nome);
    v->setFont(vxclientes::fonte(m_tamanho, true));
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grade->addWidget(r, m_linha, 0);
    m_grade->addWidget(v, m_linha, 1);
    ++m_linha;
    if (rotulo)
        *rotulo = r;
    return v;
}

TVXDbGrid *gradeHistorico(QWidget *pai, TVXTheme *tema, int data, int historico, int credito, int debito)
{
    auto *g = new TVXDbGrid(pai);
    g->setObjectName(QStringLiteral("DBGHistorico"));
    g->setTheme(tema);
    // Without DMTemp the grid comes back with no dataset and no columns, and the window can still
    // be built.
    if (DMTemp) {
        g->setDataSet(&DMTemp->HIS);
        g->AddColumn(QStringLiteral("HIS_DATAHORA"), QStringLiteral("Data/Hora"), data);
        g->AddColumn(QStringLiteral("HIS_HISTORICO"), QStringLiteral("Histórico"), historico);
        g->AddColumn(QStringLiteral("HIS_CREDITO"), QStringLiteral("Crédito"), credito);
        g->AddColumn(QStringLiteral("HIS_DEBITO"), QStringLiteral("Débito"), debito);
    }
    return g;
}

// DMTemp must exist before the first call, since its HIS table is used at once.
void AddHistorico(const QString &texto, const QString &historico, const QString &prefixo,
                  rtl::Currency credito, rtl::Currency debito, int nivel)
{
    vxdb::MemDataSet &his = DMTemp->HIS;
    his.Append();
    his.FieldByName(QStringLiteral("HIS_DATAHORA")).setAsString(prefixo + texto);
    his.FieldByName(QStringLiteral("HIS_HISTORICO")).setAsString(historico);
    // A title leaves both amount fields unset instead of storing zero; the blank lines of level 7
    // do store their default amounts.
    if (nivel != 6) {
        his.FieldByName(QStringLiteral("HIS_CREDITO")).setAsCurrency(credito);
        his.FieldByName(QStringLiteral("HIS_DEBITO")).setAsCurrency(debito);
    }
    his.FieldByName(QStringLiteral("HIS_NIVEL")).setAsInteger(nivel);
    his.Post();
}

// With credito true and rows of 10.00 and 5.50, HIS gains six lines: title, two credits, blank, a
// total of 15.50 and blank. The unused column gets a default amount. An empty dataset would still
// give a title and a total.
rtl::Currency Grupo(vxdb::DataSet &ds, const QString &titulo, const QString &prefixo, const QString &total,
                    bool credito, const LinhaGrupo &linha)
{
    rtl::Currency soma;
    AddHistorico(titulo, QString(), prefixo + QLatin1Char(' '), {}, {}, 6);
    // The walk moves the dataset's own cursor and leaves it past the last row.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const rtl::Currency v = linha.valor(ds);
        soma += v;
        AddHistorico(linha.texto(ds), linha.historico(ds), prefixo, credito ? v : rtl::Currency(),
                     credito ? rtl::Currency() : v, 5);
    }
    AddHistorico(QString(), QString(), QString(), {}, {}, 7);
    AddHistorico(total, QString(), prefixo + QLatin1Char(' '), credito ? soma : rtl::Currency(),
                 credito ? rtl::Currency() : soma, 2);
    AddHistorico(QString(), QString(), QString(), {}, {}, 7);
    return soma;
}

bool Teclas(int &key, TVXButton *fechar, TVXButton *pesquisar, TVXButton *relatorio, QTabWidget *paginas)
{
    switch (key) {
    case Qt::Key_Escape:
        fechar->Click();
        break;
    case Qt::Key_F2:
        pesquisar->Click();
        break;
    case Qt::Key_F3:
        relatorio->Click();
        break;
    case Qt::Key_F4:
        paginas->setCurrentIndex(0);
        break;
    case Qt::Key_F5:
        paginas->setCurrentIndex(1);
        break;
    default:
        return false;
    }
    // Zeroing the key marks it as handled; other keys return above with their value untouched.
    key = 0;
    return true;
}

QString TextoPeriodo(const QDate &inicio, const QDate &fim)
{
    const QString de = vxclientes::dataTexto(inicio);
    const QString ate = vxclientes::dataTexto(fim);
    if (!de.isEmpty() && !ate.isEmpty())
        return QStringLiteral("Período de ") + de + QStringLiteral(" até ") + ate;
    if (!de.isEmpty())
        return QStringLiteral("A partir de ") + de;
    if (!ate.isEmpty())
        return QStringLiteral("Até ") + ate;
    return QString();
}

} // namespace vxhistorico

TFrmJanelaHistorico::TFrmJanelaHistorico(QWidget *owner) : TVXFormTitulada(owner) {}

QVBoxLayout *TFrmJanelaHistorico::MolduraHistorico(const QString &nome, const QString &titulo, int largura,
                                                   int altura)
{
    setFont(vxclientes::fonte(12, true));
    return Moldura(nome, titulo, largura, altura, vxcaixactl::estiloTitulo(6));
}
