#pragma once
// The panel that fills the main window: a column of category buttons on the
// left, made from the categories of the main window's actions, and a column
// of action buttons on the right showing either one category's actions or the
// user's favourites, the actions that user runs most (table ACTIONS). A digit
// opens a category and a letter runs an action, so the whole menu works from
// the keyboard.
#include "platform/db/vxdb.h"
#include "vx_theme.h" // QPointer<TVXTheme> needs the whole class

#include <QFrame>
#include <QPointer>

class QAction;
class TVXDetailButton;

class TVXMainPanel : public QFrame
{
    Q_OBJECT

  public:
    explicit TVXMainPanel(QWidget *owner = nullptr);
    ~TVXMainPanel() override;

    // The action manager: the widget whose actions() are shown. An action's
    // caption is its text, its hint its status tip, its name its objectName
    // and its category the text set with vxmainpanel::setCategory.
    QWidget *Actions() const { return m_actions; }
    void setActions(QWidget *manager) { m_actions = manager; }
    // A dataset on table ACTIONS; the panel replaces its select text.
    vxdb::SqlDataSet *DataSet() const { return m_dataSet; }
    void setDataSet(vxdb::SqlDataSet *dataSet) { m_dataSet = dataSet; }
    // Given to every button the panel makes.
    TVXTheme *Tema() const { return m_tema; }
    void setTema(TVXTheme *tema) { m_tema = tema; }

    void SetUsuario(int codigo);
    void MontarCategorias();
    // Shows the actions of a category, or the user's favourites for an empty
    // text. Returns the number of favourite buttons made (0 for a category).
    int MontarItens(const QString &categoria);
    void CategoryClick(TVXDetailButton *sender);
    // A digit clicks the category button bearing it, a letter the action button.
    void ReceiveKey(QChar key);
    // The first action whose name is exactly this text, or null.
    QAction *FindActionName(const QString &nome) const;

    QFrame *CategoryPanel() const { return m_categoryPanel; }
    QFrame *ItemPanel() const { return m_itemPanel; }

  private:
    QList<QAction *> actionList() const;
    TVXDetailButton *novoBotao(QFrame *panel, const QString &nome, int altura);
    TVXDetailButton *botaoAcao(QAction *action, QChar letra, int altura);
    void limpar(QFrame *panel);

    QPointer<QWidget> m_actions;
    vxdb::SqlDataSet *m_dataSet = nullptr;
    QPointer<TVXTheme> m_tema;
    int m_usuario = 0;
    QFrame *m_categoryPanel;
    QFrame *m_itemPanel;
    QWidget *m_descartados; // hidden holder of the buttons waiting to be deleted
};

namespace vxmainpanel {

// The category an action is listed under.
QString category(const QAction *action);
void setCategory(QAction *action, const QString &category);

// The screen height the favourites are counted from: the primary screen's,
// unless a test sets its own (0 puts the screen back).
int screenHeight();
void setScreenHeight(int pixels);

} // namespace vxmainpanel
