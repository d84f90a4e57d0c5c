// The SAT list's menu items that hand the current sale to one routine, run
// from their menu items with the routine replaced by a recorder.
#include "comandos_fixture.h"
#include "comandos_suporte.h"

#include "appfixture.h"
#include "dm.h"
#include "entrypoints.h"
#include "sat_comandos_lista.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_form_grid.h"

#include "platform/ui/form.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>

using sattest::SatComandos;

using comandosteste::texto;

namespace {

// One menu item, the routine it must reach and the exact inputs it must pass. The rows are both
// the recorders to install and the items to trigger.
struct TEncaminhamentoSAT
{
    const char *comando;
    const char *rotina;
    QVariantMap entradas;
};

// Keeps all three flags in the map, the false ones too, so the five saving items differ only in
// values: the selected sale's cancellation is false, true, false.
QVariantMap salvar(bool todas, bool cancelamento, bool dadosVenda)
{
    return {{u("Todas"), todas}, {u("Cancelamento"), cancelamento}, {u("DadosVenda"), dadosVenda}};
}

// The expected table, walked twice by the test: once to put a recorder behind each routine, once
// to trigger the items. SATRADU_SalvaXML stands behind five rows, told apart by their inputs
// alone.
std::vector<TEncaminhamentoSAT> encaminhamentos()
{
    const QVariantMap nada;
    // Sending the sale and querying the status take a silent mode elsewhere; from the menu they
    // must be told explicitly to show their dialogs.
    const QVariantMap falando{{u("Silencioso"), false}};
    return {
        {"EnviarRenviarVenda1Click", "SATRADU_Venda", falando},
        {"CancelarUltimaVenda1Click", "SATRADU_CancelaUltimaVenda", nada},
        {"ValidarXML1Click", "SATRADU_Validar", nada},
        {"esteFimaFim1Click", "SATRADU_TesteFimaFim", nada},
        {"AtivarSAT1Click", "SATRADU_Ativar", nada},
        {"ComunicarCertificadoICPBrasil1Click", "SATRADU_ComunicarCertificado", nada},
        {"AssociarAssinatura1Click", "SATRADU_AssociarAssinatura", nada},
        {"BloquearSAT1Click", "SATRADU_Bloquear", nada},
        {"DesbloquearSAT1Click", "SATRADU_Desbloquear", nada},
        {"ConfigurarInterfaceRede1Click", "SATRADU_ConfigurarInterfaceRede", nada},
        {"rocarCdigodeAtivao1Click", "SATRADU_TrocarCodigoAtiva", nada},
        {"AtualizarSoftwareSAT1Click", "SATRADU_AtualizarSoftwareSAT", nada},
        {"ConsultarStatusOperaciona1Click", "SATRADU_ConsultarStatusOperacional", falando},
        {"ConsultarSAT1Click", "SATRADU_ConsultarSAT", nada},
        {"ExtrairLogs1Click", "SATRADU_ExtrairLogs", nada},
        {"Salvarcpiadoxmldavendaselecionada1Click", "SATRADU_SalvaXML", salvar(false, false, false)},
        {"Salvarcpiadoxmldecancelamentodavendaselecionada1Click", "SATRADU_SalvaXML",
         salvar(false, true, false)},
        {"Salvarcpiadoxmldetodasasvendasnatela1Click", "SATRADU_SalvaXML", salvar(true, false, false)},
        {"Salvarcpiadoxmldecancelamentodetodasasvendasnatela1Click", "SATRADU_SalvaXML",
         salvar(true, true, false)},
        {"Gerarxmlesalvarusarapenascasonoconsigaenviarocupomparaenviaraodesenvolvedor1Click",
         "SATRADU_SalvaXML", salvar(false, false, true)},
    };
}

class ComandosListaSATTest : public SatComandos
{
  protected:
    // Looks the item up by object name. The search goes down through all descendants and gives
    // null for an unknown name, which the caller has to check before triggering.
    QAction *item(const char *comando)
    {
        return dm->PopupMenu(u("PopSAT"))->findChild<QAction *>(u(comando));
    }
};

} // namespace

TEST_F(ComandosListaSATTest, EachItemHandsItsRoutineTheFixedInputs)
{
    comandosteste::Gravador gravador;
    // All recorders are in place before the first item is triggered; otherwise an item would run
    // its real routine against the fake device.
    for (const TEncaminhamentoSAT &e : encaminhamentos())
        gravador.chamada(u(e.rotina));
    // The list of answers opens a grid instead of handing inputs to a routine, so it is named here
    // by hand and checked at the end.
    QStringList esperados{u("VisualizarTodososEventos1Click")};
    for (const TEncaminhamentoSAT &e : encaminhamentos()) {
        SCOPED_TRACE(e.comando);
        esperados << u(e.comando);
        gravador.limpar();
        QAction *a = item(e.comando);
        ASSERT_NE(a, nullptr);
        a->trigger();
        // The recorder is emptied before each trigger, so a count of 1 also rules out an item
        // wired twice.
        EXPECT_EQ(gravador.vezes, 1);
        EXPECT_EQ(gravador.rotina, u(e.rotina));
        EXPECT_EQ(texto(gravador.entradas), texto(e.entradas));
    }
    // Nothing in the table goes unchecked.
    QStringList tabela = NomesComandosLista(ComandosListaSAT());
    // Both lists are sorted because only membership matters: an item added to the program's table
    // without a row here fails, and so does a row whose item left the table.
    tabela.sort();
    esperados.sort();
    EXPECT_EQ(tabela, esperados);

    // Every answer of the device, in the answers' list.
    QString aberto;
    // The form's ID is read while the grid is open, and cancelling lets the modal call, and with
    // it the trigger, return.
    respostas->add(u("TFrmGrid"), [this, &aberto](QDialog &) {
        aberto = dm->DataCase.CurrentFormID;
        return int(ui::mrCancel);
    });
    item("VisualizarTodososEventos1Click")->trigger();
    EXPECT_EQ(aberto, u("SAR"));
}

TEST_F(ComandosListaSATTest, TheRealRoutineRunsBehindItsItem)
{
    // Without recorders the item reaches the device through its routine.
    item("ConsultarSAT1Click")->trigger();
    // This query has no parameters, so the record holds the bare function name with no separator.
    EXPECT_EQ(recebidos(), QStringList{u("ConsultarSAT")});
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_TRUE(dialogos[0].startsWith(u("Informação: Função ConsultarSAT executada com sucesso!")))
        << dialogos[0].toStdString();
}

TEST_F(ComandosListaSATTest, TheSaleListsActionButtonOpensItsMenu)
{
    // The SAT list as the user opens it, its "AÇÃO" button pressed: the menu
    // at the button with its three sub-menus, saved for a look.
    QMenu *menu = dm->PopupMenu(u("PopSAT"));
    QStringList telas;
    // Runs inside ExecuteGrid while the grid is modal, so the locals captured by reference are
    // still alive.
    respostas->add(u("TFrmGrid"), [&](QDialog &d) {
        auto &grade = static_cast<TFrmGrid &>(d);
        grade.resize(1200, 700);
        QApplication::processEvents();
        grade.BtnAcao->Click();
        QApplication::processEvents();
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->property("PopupComponent").value<QObject *>(), static_cast<QObject *>(grade.BtnAcao));
        telas << apptest::saveScreen(&grade, u("lista_SAT")) << apptest::saveScreen(menu, u("menu_PopSAT"));
        for (QAction *a : menu->actions())
            if (a->menu()) {
                // Each sub-menu is opened at the right edge of its own entry and closed again
                // before the next one, so every picture shows a single sub-menu.
                a->menu()->popup(menu->mapToGlobal(menu->actionGeometry(a).topRight()));
                QApplication::processEvents();
                telas << apptest::saveScreen(a->menu(), u("menu_PopSAT_") + a->text().left(6));
                a->menu()->close();
            }
        // The menu is closed before the grid is cancelled, so no popup outlives the button it
        // belongs to.
        menu->close();
        return int(ui::mrCancel);
    });
    liberarModulos({u("ACAO")});
    selecionar(910);
    dm->DataCase.ExecuteGrid(u("SAT"));
    EXPECT_TRUE(dialogos.isEmpty()) << dialogos.join(u("\n")).toStdString();
    // One picture of the list, one of the menu and one for each of three sub-menus: 1 + 1 + 3 = 5.
    // An empty list would mean that the grid never opened.
    ASSERT_EQ(telas.size(), 5);
    for (const QString &png : telas)
        EXPECT_FALSE(QImage(png).isNull()) << png.toStdString();
}
