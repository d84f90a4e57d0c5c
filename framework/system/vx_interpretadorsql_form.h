#pragma once
// The SQL console: an administrator types any command against the program's
// database (run as the connected user), with typed parameters asked at run
// time; a SELECT is shown in a grid, any other command is confirmed first;
// the commands that ran are kept in a table of saved commands.
#include "platform/ui/form.h"

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class TVXButton;
class TVXDbGrid;
class TVXPanel;
class TVXTheme;
namespace vxdb {
class Query;
}

class TFrmInterpretadorSQLForm : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmInterpretadorSQLForm(QWidget *owner = nullptr);
    ~TFrmInterpretadorSQLForm() override;

    // The table of saved commands, as the application names it.
    QString KeyField;
    QString DescField;
    QString CmdField;
    QString TableName;
    QString Generator;

    TVXPanel *PnTitulo = nullptr;
    QComboBox *CbComando = nullptr;
    TVXButton *BtnExecutar = nullptr;
    TVXButton *BtnAlterar = nullptr;
    TVXButton *BtnExcluir = nullptr;
    TVXButton *BtnRelatorio = nullptr;
    TVXButton *BtnFechar = nullptr;
    QTabWidget *Paginas = nullptr;
    QLabel *LblAviso = nullptr;
    QPlainTextEdit *SQL = nullptr;
    TVXDbGrid *Grid = nullptr;
    QLabel *LblDicas = nullptr;
    TVXTheme *Tema = nullptr;

    // The result of the last SELECT (none before the first).
    vxdb::Query *Resultado() const { return m_query.get(); }

    bool TemCadastroComandos() const;
    // Every ":[T-Title]" marker replaced by the value the user gives.
    static QString DecodeParams(const QString &text);
    // The text without its "/* ... */" comments; an unclosed one runs to the end.
    static QString RemoveComentarios(const QString &text);
    // The saved command's description: the first 100 characters, upper-cased,
    // without line breaks.
    static QString Descricao(const QString &command);
    void AddComando();

    void FormShow();
    void CbComandoChange();
    void BtnExecutarClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void BtnRelatorioClick();
    void BtnFecharClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    std::unique_ptr<vxdb::Query> m_query;
};
