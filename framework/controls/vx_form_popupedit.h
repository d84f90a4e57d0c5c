#pragma once
// The calendar that drops down under a date field: a month grid moved by
// days, weeks, months and years, confirmed with Enter or a double click.
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include "vx_controls.h"

class QLabel;
class QMenu;
class QTableWidget;
class QToolButton;
class TVXTheme;

class TFrmPopupEdit : public QWidget
{
    Q_OBJECT

  public:
    explicit TFrmPopupEdit(QWidget *owner);

    TVXControlEdit *OwnerEdit() const { return m_edit; }
    void setOwnerEdit(TVXControlEdit *edit) { m_edit = edit; }
    QDateTime CurrentDate() const { return m_current; }

    void DrawMonth(const QDateTime &date);
    void SelectCell(int col, int row);
    // Gives the owner edit the current date and closes.
    void Confirm();

    QLabel *PnMes, *PnData, *PnDif;
    QLabel *LblD[7];
    QToolButton *BtnMes1, *BtnMes2, *SpeedButton3, *SpeedButton4;
    QTableWidget *Grid;
    QMenu *PopMais, *PopMenos;

  protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A click outside the calendar (the user went elsewhere) closes it.
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void GridSelectCell(int col, int row);
    bool GridKeyDown(int key);
    void paintCells();
    QDate dayAt(int col, int row) const;

    QPointer<TVXControlEdit> m_edit;
    QDateTime m_current;
    bool m_selecting = false;
};
