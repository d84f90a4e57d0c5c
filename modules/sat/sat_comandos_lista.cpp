/*
 * Ties the SAT sale list's menu commands to the issuing routines through data. Each row of the
 * first table names a menu command, its kind of destination, the target and the inputs as text.
 * The second table pairs call names with plain functions. Installing registers the calls first and
 * then the commands, so a chosen menu item travels from its row to a named call and from there to
 * the routine.
 */
#include "sat_comandos_lista.h"

#include "entrypoints.h"
#include "satradu_cancelamento.h"
#include "satradu_comandos.h"
#include "satradu_venda.h"

#include <QVariantMap>

namespace {

using D = TDestinoComando;

// For a Chamada row the third column must equal a name registered in InstallComandosListaSAT,
// since the two meet only as text. The Lista row needs no call here: it names a list, "SAR". The
// first column is the key a command is registered under, so spellings such as
// "rocarCdigodeAtivao1Click" must stay as they are.
constexpr TComandoLista kComandos[] = {
    {"VisualizarTodososEventos1Click", D::Lista, "SAR", ""},
    {"EnviarRenviarVenda1Click", D::Chamada, "SATRADU_Venda", "Silencioso=false"},
    {"CancelarUltimaVenda1Click", D::Chamada, "SATRADU_CancelaUltimaVenda", ""},
    {"ValidarXML1Click", D::Chamada, "SATRADU_Validar", ""},
    {"esteFimaFim1Click", D::Chamada, "SATRADU_TesteFimaFim", ""},
    {"AtivarSAT1Click", D::Chamada, "SATRADU_Ativar", ""},
    {"ComunicarCertificadoICPBrasil1Click", D::Chamada, "SATRADU_ComunicarCertificado", ""},
    {"AssociarAssinatura1Click", D::Chamada, "SATRADU_AssociarAssinatura", ""},
    {"BloquearSAT1Click", D::Chamada, "SATRADU_Bloquear", ""},
    {"DesbloquearSAT1Click", D::Chamada, "SATRADU_Desbloquear", ""},
    {"ConfigurarInterfaceRede1Click", D::Chamada, "SATRADU_ConfigurarInterfaceRede", ""},
    {"rocarCdigodeAtivao1Click", D::Chamada, "SATRADU_TrocarCodigoAtiva", ""},
    {"AtualizarSoftwareSAT1Click", D::Chamada, "SATRADU_AtualizarSoftwareSAT", ""},
    {"ConsultarStatusOperaciona1Click", D::Chamada, "SATRADU_ConsultarStatusOperacional", "Silencioso=false"},
    {"ConsultarSAT1Click", D::Chamada, "SATRADU_ConsultarSAT", ""},
    {"ExtrairLogs1Click", D::Chamada, "SATRADU_ExtrairLogs", ""},
    // The stored XML of the current or of every listed sale, or of its
    // cancellation, and the sale data built anew for the current sale.
    {"Salvarcpiadoxmldavendaselecionada1Click", D::Chamada, "SATRADU_SalvaXML",
     "Todas=false;Cancelamento=false;DadosVenda=false"},
    {"Salvarcpiadoxmldecancelamentodavendaselecionada1Click", D::Chamada, "SATRADU_SalvaXML",
     "Todas=false;Cancelamento=true;DadosVenda=false"},
    {"Salvarcpiadoxmldetodasasvendasnatela1Click", D::Chamada, "SATRADU_SalvaXML",
     "Todas=true;Cancelamento=false;DadosVenda=false"},
    {"Salvarcpiadoxmldecancelamentodetodasasvendasnatela1Click", D::Chamada, "SATRADU_SalvaXML",
     "Todas=true;Cancelamento=true;DadosVenda=false"},
    {"Gerarxmlesalvarusarapenascasonoconsigaenviarocupomparaenviaraodesenvolvedor1Click", D::Chamada,
     "SATRADU_SalvaXML", "Todas=false;Cancelamento=false;DadosVenda=true"},
};

// The routines without inputs.
struct TRotinaSAT
{
    const char *nome;
    void (*rotina)();
};

// Only functions that take nothing and return nothing fit here. A routine with inputs needs its
// own registration below and its own name in ComandosListaSATEntryPoints.
constexpr TRotinaSAT kRotinas[] = {
    {"SATRADU_CancelaUltimaVenda", SATRADU_CancelaUltimaVenda},
    {"SATRADU_Validar", SATRADU_Validar},
    {"SATRADU_TesteFimaFim", SATRADU_TesteFimaFim},
    {"SATRADU_Ativar", SATRADU_Ativar},
    {"SATRADU_ComunicarCertificado", SATRADU_ComunicarCertificado},
    {"SATRADU_AssociarAssinatura", SATRADU_AssociarAssinatura},
    {"SATRADU_Bloquear", SATRADU_Bloquear},
    {"SATRADU_Desbloquear", SATRADU_Desbloquear},
    {"SATRADU_ConfigurarInterfaceRede", SATRADU_ConfigurarInterfaceRede},
    {"SATRADU_TrocarCodigoAtiva", SATRADU_TrocarCodigoAtiva},
    {"SATRADU_AtualizarSoftwareSAT", SATRADU_AtualizarSoftwareSAT},
    {"SATRADU_ConsultarSAT", SATRADU_ConsultarSAT},
    {"SATRADU_ExtrairLogs", SATRADU_ExtrairLogs},
};

bool entrada(const QVariantMap &v, const char *nome)
{
    // An absent input reads as false. Text works as well as a real boolean: QVariant turns
    // "false", "0" and the empty string into false and other text into true.
    return v.value(QString::fromLatin1(nome)).toBool();
}

} // namespace

std::span<const TComandoLista> ComandosListaSAT()
{
    // The span points into the static table, so it stays valid for the whole run.
    return kComandos;
}

void InstallComandosListaSAT()
{
    for (const TRotinaSAT &r : kRotinas) {
        // The lambda keeps its own copy of the function pointer and ignores the map, as these
        // routines have no inputs.
        void (*rotina)() = r.rotina;
        entrypoints::RegisterCall(QString::fromLatin1(r.nome), [rotina](QVariantMap &) { rotina(); });
    }
    entrypoints::RegisterCall(QStringLiteral("SATRADU_Venda"),
                              [](QVariantMap &v) { SATRADU_Venda(entrada(v, "Silencioso")); });
    entrypoints::RegisterCall(QStringLiteral("SATRADU_ConsultarStatusOperacional"), [](QVariantMap &v) {
        SATRADU_ConsultarStatusOperacional(entrada(v, "Silencioso"));
    });
    entrypoints::RegisterCall(QStringLiteral("SATRADU_SalvaXML"), [](QVariantMap &v) {
        // The three flags go by position, so their order must follow the parameters of
        // SATRADU_SalvaXML: whole list, cancellation, sale data. The row with "DadosVenda=true"
        // therefore arrives as false, false, true.
        SATRADU_SalvaXML(entrada(v, "Todas"), entrada(v, "Cancelamento"), entrada(v, "DadosVenda"));
    });
    RegistrarComandosLista(kComandos);
}

QStringList ComandosListaSATEntryPoints()
{
    QStringList nomes = NomesComandosLista(kComandos);
    for (const TRotinaSAT &r : kRotinas)
        nomes << QString::fromLatin1(r.nome);
    // These three take inputs and so are not in kRotinas; they are added by hand.
    return nomes << QStringLiteral("SATRADU_Venda") << QStringLiteral("SATRADU_ConsultarStatusOperacional")
                 << QStringLiteral("SATRADU_SalvaXML");
}
