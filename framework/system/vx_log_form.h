#pragma once
// The log window ("LOG de Operações"): searches the operations log by date,
// operation and details, shows the details of the chosen entry, and deletes
// entries older than 30 or 60 days.
#include "platform/db/vxdb.h"
#include "platform/ui/form.h"

#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class TVXButton;
class TVXControlEdit;
class TVXDbGrid;
class TVXPanel;
class TVXTheme;

class TFrmLog : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmLog(QWidget *owner = nullptr);
    ~TFrmLog() override;

    TVXTheme *Tema;
    TVXPanel *PnTitulo;
    TVXControlEdit *EdtIni;
    TVXControlEdit *EdtFim;
    QLineEdit *EdtOpera;
    QLineEdit *EdtDetalhes;
    TVXDbGrid *DBGtabela;
    QLabel *LblDetalhes;
    TVXButton *BtnPesquisar;
    TVXButton *BtnExcluir30;
    TVXButton *BtnExcluir60;
    TVXButton *BtnFechar;

    vxdb::SqlDataSet *DataSet() const { return m_log.get(); }

    void Pesquisar();
    void Excluir(int days);
    void DBGtabelaCellClick();

  protected:
    void showEvent(QShowEvent *event) override;
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    void FormCreate();
    void FormShow();

    std::unique_ptr<vxdb::SqlDataSet> m_log;
    QString m_selectSQL;
    bool m_selectKept = false;
};

// Shows the log window modally.
void LogShow();
