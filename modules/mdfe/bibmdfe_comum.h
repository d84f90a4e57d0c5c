#pragma once
// What the manifest commands of the MDF screen share: the columns of the
// current manifest row, its changes saved as one unit of work, the key of the
// component's first manifest, and the screen held busy while a command waits
// on the tax service.
#include "platform/ui/waitcursor.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
namespace vxdb {
class DataSet;
}

namespace mdfetexto {
// A UTF-8 literal of the commands' texts.
inline QString u(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace mdfetexto

// The title of the commands' dialogs.
inline const QString kMDFeErro = QStringLiteral("Erro");
// A column of the current manifest row (MDF) as text.
QString MDFeCampo(const char *campo);
// The row's issue date, which names the month's folder of its files.
QDate MDFeEmissao();

// The manifest and the MDFE_LOG operation a command writes its steps under.
struct TMDFeOperacao
{
    QString uuid;
    QString operacao;

    void log(const QString &texto) const;
};
// The current row's manifest under the operation.
TMDFeOperacao MDFeOperacao(const char *operacao);

// False, after the error "Nenhum MDF-e selecionado!", when no manifest row is
// current; otherwise the start of the command is logged (inicio, which the
// generation writes "PROCESS INICIADO").
bool MDFeIniciar(const TMDFeOperacao &op, const char *inicio = "PROCESSO INICIADO");

// Logs "AJUSTANDO CONFIGURAÇÕES..." and configures the component for the
// row's emission form and environment and the date, with the certificate;
// an error is logged ("ERRO AO CONFIGURAR: ") and passed on.
void MDFeConfigurar(const TMDFeOperacao &op, const QDate &data);

// The current manifest row edited, changed and posted together with what
// depois archives, in one unit of work; nothing of it stays when a part fails.
void MDFeGravarLinha(const std::function<void(vxdb::DataSet &)> &alterar,
                     const std::function<void()> &depois = {});

// The digits of the Id of the component's first manifest: its access key;
// empty without a manifest.
QString MDFeChaveManifesto();

// While alive: the busy cursor, and the manifests' menu with the button that
// opened it disabled, so no second command starts on the row while the event
// loop runs during the waits of a call. Everything comes back as it was when
// the object goes, also when an error ends the command.
class TMDFeEspera
{
  public:
    TMDFeEspera();
    ~TMDFeEspera();
    TMDFeEspera(const TMDFeEspera &) = delete;
    TMDFeEspera &operator=(const TMDFeEspera &) = delete;

  private:
    ui::WaitCursor m_cursor;
    QPointer<QMenu> m_menu;
    bool m_menuAtivo = true;
    QList<QPair<QPointer<QAction>, bool>> m_comandos;
    QPointer<QWidget> m_botao;
    bool m_botaoAtivo = true;
};
