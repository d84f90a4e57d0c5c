#pragma once
// The lookup dialog: the user types part of a descriptive column, the
// matching rows of the table are listed, and the chosen row's integer key is
// the answer.
#include "platform/ui/form.h"

#include <memory>

class QLabel;
class QLineEdit;
class TVXButton;
class TVXDbGrid;
class TVXPanel;
class TVXTheme;
namespace vxdb {
class Query;
}

class TFrmConsulta : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmConsulta(QWidget *owner = nullptr);
    ~TFrmConsulta() override;

    QString FKeyField;
    QString FViewField;
    QString FFieldCaption;
    QString FTableName;
    std::unique_ptr<vxdb::Query> FQuery;
    int FResult = -1;

    TVXPanel *VXPanel1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *LblBusca = nullptr;
    QLineEdit *EdtBusca = nullptr;
    TVXDbGrid *DBG = nullptr;
    QWidget *Panel2 = nullptr;
    TVXButton *BtnOK = nullptr;
    TVXButton *BtnCancelar = nullptr;
    TVXTheme *Tema = nullptr;

    void open_dataset(const QString &text);
    void close_dataset();
    void BtnOKClick();
    void BtnCancelarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
