#pragma once
// What the customer statistics, the customer history and the employee
// history windows share: the title bar, the period filter with its two date
// fields, the summary page of captions and amounts, the grid of the detail
// lines of the temporary HIS table, those lines themselves and the period
// text the printed statements carry.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <QDate>
#include <QString>

#include <functional>
#include <initializer_list>

class QGridLayout;
namespace vxdb {
class DataSet;
}

namespace vxhistorico {

// A button of the filter row.
TVXButton *botao(QWidget *dono, TVXTheme *tema, const QString &nome, const QString &texto, int largura);
// A date field of the filter ("dd/mm/yyyy").
TVXControlEdit *campoData(QWidget *dono, TVXTheme *tema, const QString &nome);
// The filter row under the title: "Período de:" first date "Até:" second
// date, the buttons, then the closing button alone on the right, which
// cancels the window (Esc).
void linhaFiltro(QVBoxLayout *coluna, QWidget *dono, TVXControlEdit *inicio, TVXControlEdit *fim,
                 std::initializer_list<TVXButton *> botoes, TVXButton *fechar);

// The rows of a summary page: a caption and its amount to the right, one
// row under the other, in a bold font of that size.
class Resumo
{
  public:
    Resumo(QWidget *pagina, QGridLayout *grade, int tamanhoFonte);
    // The amount's label, named; the caption's label in *rotulo when asked.
    QLabel *valor(const QString &nome, const QString &texto, QLabel **rotulo = nullptr,
                  const QString &inicial = QString());
    // The next free row.
    int linha() const { return m_linha; }

  private:
    QWidget *m_pagina;
    QGridLayout *m_grade;
    int m_tamanho;
    int m_linha = 0;
};

// The grid of HIS ("DBGHistorico"): date and time, history, credit and
// debit, at these widths.
TVXDbGrid *gradeHistorico(QWidget *pai, TVXTheme *tema, int data, int historico, int credito, int debito);

// Appends one line to HIS: HIS_DATAHORA is the prefix and the text; a
// group title (level 6) carries no amounts.
void AddHistorico(const QString &texto, const QString &historico, const QString &prefixo,
                  rtl::Currency credito, rtl::Currency debito, int nivel);

// A group of HIS from the rows of a dataset that has some: its title, a line
// a row (level 5), a blank, its total (level 2) and a blank; the amounts in
// the credit or the debit column. The total.
struct LinhaGrupo
{
    std::function<QString(vxdb::DataSet &)> texto;
    std::function<QString(vxdb::DataSet &)> historico;
    std::function<rtl::Currency(vxdb::DataSet &)> valor;
};
rtl::Currency Grupo(vxdb::DataSet &ds, const QString &titulo, const QString &prefixo, const QString &total,
                    bool credito, const LinhaGrupo &linha);

// The keys the history windows share: ESC closes, F2 searches, F3 opens the
// printouts, F4 and F5 show the summary and the detail pages (the first two
// pages). True, and the key spent, when it was one of them.
bool Teclas(int &key, TVXButton *fechar, TVXButton *pesquisar, TVXButton *relatorio, QTabWidget *paginas);

// "Período de ... até ...", "A partir de ...", "Até ..." or empty, by which
// dates are valid.
QString TextoPeriodo(const QDate &inicio, const QDate &fim);

} // namespace vxhistorico

// A history window: the windows' bold font and the history title bar.
class TFrmJanelaHistorico : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmJanelaHistorico(QWidget *owner = nullptr);

  protected:
    // The frame (Moldura) in the windows' font and title style; the column.
    QVBoxLayout *MolduraHistorico(const QString &nome, const QString &titulo, int largura, int altura);
};
