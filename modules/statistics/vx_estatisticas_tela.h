#pragma once
// What the two statistics screens share: their date edits, the hint panel
// over an empty result, the function keys and the last SQL text on F5.
#include "platform/db/memdataset.h"
#include "vx_form_titulada.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace vxdb {
class DataSet;
class MemDataSet;
} // namespace vxdb

class QBoxLayout;
class QShowEvent;

namespace vxestatisticas {

// The hint shown while the result table is empty.
extern const char *const kTextoInfo;

// A date edit shown and edited as "DD/MM/YYYY".
TVXControlEdit *editData(QWidget *parent, TVXTheme *theme, const QString &name);
// The hint panel; the screen centres it over itself (centrarInfo).
TVXPanel *painelInfo(QWidget *parent, TVXTheme *theme);
void centrarInfo(TVXPanel *info);
// The date of an edit; an invalid date when it holds none.
QDate dataDe(const TVXControlEdit *edit);
// True once: on the first showing the program asked for (not a spontaneous
// one), which sets mostrada.
bool primeiraExibicao(const QShowEvent *event, bool &mostrada);

// The keys of both screens: Esc closes, F2/F3/F4 click their button when it
// is enabled, F5 shows the last SQL text. True when the key was taken.
struct Teclas
{
    TVXButton *pesquisar, *relatorio, *grafico, *fechar;
};
bool teclaEstatistica(int &key, const Teclas &botoes, const QString &lastSQL);

// The button row under the grid: "Pesquisar F2", "Relatório F3" and
// "Gráfico F4" (the two disabled until a search) and "Fechar ESC".
Teclas botoesEstatistica(QWidget *form, TVXTheme *theme, QBoxLayout *layout);

// The result table: a text column of the given size first, then floating
// columns, each shown in the grid with its caption, format and width.
struct ColunaResultado
{
    const char *campo, *legenda, *formato;
    int largura;
};
void criarResultado(vxdb::MemDataSet &tabela, int tamanhoTexto, TVXDbGrid *grid,
                    std::initializer_list<ColunaResultado> colunas);

// The screens' frame: the printing windows' title, the column's parts 6 px apart.
inline const TVXEstiloTitulo kEstilo{.espacamento = 6};

// A grid on the dataset with its columns (field, caption, width).
struct ColunaGrade
{
    const char *campo, *legenda;
    int largura;
};
TVXDbGrid *grade(QWidget *parent, TVXTheme *theme, vxdb::DataSet *dados,
                 std::initializer_list<ColunaGrade> colunas);

// The button row under a screen: the buttons on the left, the closing one alone on the right.
void linhaBotoes(QBoxLayout *layout, std::initializer_list<QWidget *> esquerda, QWidget *fechar);

// A drop-down list of fixed items, the first one selected.
QComboBox *lista(QWidget *parent, const QString &name, const QStringList &itens);

// Gives the named fields of an open dataset the display format.
void formatar(vxdb::DataSet &dados, std::initializer_list<const char *> campos, const QString &formato);

// Opens the case's data on the one record of the code (bound, never written
// into the statement) and runs the main window's action that shows it; with
// no main window up, the case's list.
void abrirPelaAcao(const QString &caso, const QString &campoChave, int codigo, const QString &acao);

} // namespace vxestatisticas

// A statistics screen: under the choices it lays out, the result grid
// ("GridView") on TblDados with the button row (botoesEstatistica), the hint
// over an empty result, its keys (teclaEstatistica) and FormShow on the first
// showing.
class TFrmTelaEstatistica : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmTelaEstatistica(QWidget *owner = nullptr);
    ~TFrmTelaEstatistica() override;

    TVXDbGrid *GridView = nullptr;
    TVXButton *BtnPesquisar = nullptr;
    TVXButton *BtnRelatorio = nullptr;
    TVXButton *BtnGrafico = nullptr;
    TVXButton *BtnFechar = nullptr;
    TVXPanel *PnInfo = nullptr;

    // The result the grid shows.
    vxdb::MemDataSet TblDados;
    // The text of the last search.
    QString LastSQL;

    virtual void FormShow() = 0;
    virtual void BtnPesquisarClick() = 0;
    virtual void BtnRelatorioClick() = 0;
    virtual void BtnGraficoClick() = 0;

  protected:
    // The grid, the buttons and the hint, after what the screen put in the layout.
    void Resultado(QVBoxLayout *layout);
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    bool m_mostrado = false;
};
