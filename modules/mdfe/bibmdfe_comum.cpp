/*
 * Gives the manifest commands their common steps on the current MDF row of the fiscal data module.
 * A command takes its log identity from the row, checks and logs its start, configures the
 * component and saves its changes to the row. While it waits, a guard object keeps the menu, its
 * actions and the opening button disabled, then restores their recorded states.
 */
#include "bibmdfe_comum.h"

#include "bibfiscal_dm.h"
#include "bibmdfe_config.h"
#include "bibmdfe_log.h"
#include "dm.h"
#include "mdfe_install.h"
#include "mdfemodelo.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "vx_dialog.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

// The menu the manifest screen's commands are started from.
const QString kMenuMDFe = QStringLiteral("PopMDF");

} // namespace

QString MDFeCampo(const char *campo)
{
    return BibFiscalTexto(BibFiscalDM().MDF, campo);
}

QDate MDFeEmissao()
{
    return BibFiscalLinha(BibFiscalDM().MDF).FieldByName(QStringLiteral("MDF_DEMI")).AsDate();
}

void TMDFeOperacao::log(const QString &texto) const
{
    MDFeRADU_GravaLog(uuid, operacao, texto);
}

TMDFeOperacao MDFeOperacao(const char *operacao)
{
    return {MDFeCampo("MDF_UUID"), QString::fromUtf8(operacao)};
}

bool MDFeIniciar(const TMDFeOperacao &op, const char *inicio)
{
    // The UUID is tested before the first log entry, so nothing is logged under an empty one.
    if (op.uuid.trimmed().isEmpty()) {
        MsgErro(kMDFeErro, QStringLiteral("Nenhum MDF-e selecionado!"));
        return false;
    }
    op.log(QString::fromUtf8(inicio));
    return true;
}

void MDFeConfigurar(const TMDFeOperacao &op, const QDate &data)
{
    op.log(QStringLiteral("AJUSTANDO CONFIGURAÇÕES..."));
    try {
        vxdb::DataSet &row = BibFiscalLinha(BibFiscalDM().MDF);
        MDFeRADU_SetConfig(row.FieldByName(QStringLiteral("MDF_TPEMIS")).AsInteger(),
                           row.FieldByName(QStringLiteral("MDF_TPAMB")).AsInteger(), true, data);
    } catch (const std::exception &e) {
        op.log(QStringLiteral("ERRO AO CONFIGURAR: ") + vxtrataerros::messageOf(e));
        // Logged and passed on, so the command stops instead of running on a half-made
        // configuration.
        throw;
    }
}

void MDFeGravarLinha(const std::function<void(vxdb::DataSet &)> &alterar, const std::function<void()> &depois)
{
    BibFiscalGravarLinha(BibFiscalDM().MDF, alterar, depois);
}

QString MDFeChaveManifesto()
{
    mdfe::TManifestos &lista = MDFeRADU().Manifestos();
    if (lista.Count() == 0)
        return QString();
    return ExtractNumbers(lista.Items(0).MDFe().infMDFe.Id);
}

TMDFeEspera::TMDFeEspera()
{
    QMenu *menu = BibFiscalDM().PopupMenu(kMenuMDFe);
    if (menu) {
        m_menu = menu;
        m_menuAtivo = menu->isEnabled();
        menu->setEnabled(false);
        // The commands too: a disabled menu still lets an action be triggered.
        QList<QAction *> pendentes = menu->actions();
        // Walks submenus too, adding their actions to the list as it goes. Each state is recorded
        // before the action is disabled.
        while (!pendentes.isEmpty()) {
            QAction *a = pendentes.takeFirst();
            if (a->menu())
                pendentes += a->menu()->actions();
            m_comandos.append({QPointer<QAction>(a), a->isEnabled()});
            a->setEnabled(false);
        }
        // Null when the property holds no widget; then there is no button to disable.
        m_botao = qobject_cast<QWidget *>(menu->property("PopupComponent").value<QObject *>());
        if (m_botao) {
            m_botaoAtivo = m_botao->isEnabled();
            m_botao->setEnabled(false);
        }
    }
}

TMDFeEspera::~TMDFeEspera()
{
    if (m_botao)
        m_botao->setEnabled(m_botaoAtivo);
    // Restores the recorded state, not simply true. An action deleted during the wait has a null
    // QPointer and is skipped.
    for (const auto &[comando, ativo] : m_comandos)
        if (comando)
            comando->setEnabled(ativo);
    if (m_menu)
        m_menu->setEnabled(m_menuAtivo);
}
