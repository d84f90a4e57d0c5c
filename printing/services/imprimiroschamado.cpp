// The service call (the customer's equipment and the problems reported, with
// room to write by hand when nothing was entered) and the entry receipt given
// when the equipment is left at the store.
#include "bibglobal.h"
#include "dm.h"
#include "documentoos.h"
#include "folhaos.h"
#include "imprimiros.h"
#include "vx_relcupom.h"
#include "vx_relmontado.h"

namespace {

using namespace documentoos;

// What sets the two documents apart.
struct TEtapaOS
{
    // Both titles are UTF-8 literals with accented letters, so the printing code converts them
    // with QString::fromUtf8; a Latin-1 conversion would garble words such as SERVIÇO.
    const char *tituloCupom;
    const char *tituloFolha;
    // These hold OSE column names, not values. The date and time are read from the current OSE row
    // at the moment of printing, so the row must already be positioned.
    const char *data, *hora;
    bool chamado;
};

// The constants are constexpr at namespace scope, which lets the callbacks further down use them
// without capturing anything.
constexpr TEtapaOS kEtapaChamado{"C H A M A D O", "ORDEM DE SERVIÇO - CHAMADO", "OSE_CHAMADO",
                                 "OSE_CHAMADOHORA", true};
constexpr TEtapaOS kEtapaComprovante{"COMPROVANTE DE ENTRADA", "COMPROVANTE DE ENTRADA - O.S", "OSE_ABERTURA",
                                     "OSE_ABERTURAHORA", false};

// Prints either stage on the receipt printer, with the stage's flag choosing the lines that
// differ. It reads the current OSE row and moves OSI through its items, leaving it at the end.
void cupomEtapa(const TEtapaOS &etapa, const TContextoOS &c)
{
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    vxdb::DataSet &osi = dm.OSI;
    CabecalhoCupomOS(QString::fromUtf8(etapa.tituloCupom));
    cupom_text(QStringLiteral("Data/Hora: ") + dataHoraOS(etapa.data, etapa.hora), 0);
    cupom_text(QStringLiteral("Cliente  : ") + textoOS(ose, "CON_NOME"), 0);
    if (!etapa.chamado)
        cupom_text(QStringLiteral("Responsa.: ") + textoOS(ose, "OSE_RESPONSAVEL"), 0);
    ClienteCupomOS(c);
    cupom_fontformatos(2);
    cupom_subtitulo(QStringLiteral("D E T A L H E S"), true);
    const QString equipamento = LerNomenclatura(QStringLiteral("EQUIPAMENTO")) + QStringLiteral(": ");
    const QString problemas = LerNomenclatura(QStringLiteral("PROBLEMAS")) + QStringLiteral(": ");
    for (osi.First(); !osi.Eof(); osi.Next()) {
        if (etapa.chamado)
            cupom_fontformatos(1);
        cupom_text(equipamento + textoOS(osi, "OSI_EQUIPAMENTO"), 0);
        cupom_text(problemas + textoOS(osi, "OSI_PROBLEMAS"), 0);
        // Goes back to format 2 after the call's items, which are set in format 1; the blank line
        // and whatever follows the loop rely on it.
        cupom_fontformatos(2);
        cupom_linejump(1);
    }
    if (etapa.chamado) {
        cupom_linetrace();
        TermosCupomOS(c);
        cupom_text(QStringLiteral("Funcionário: ") + textoOS(ose, "FUN_NOME"), 0);
        AssinaturasCupomOS(c, true);
    } else {
        cupom_linejump(1);
        // Here the rule is drawn only when there are terms to set apart. The call draws it
        // regardless, since the employee line and the signatures follow it in any case.
        if (!c.termos.trimmed().isEmpty())
            cupom_linetrace();
        TermosCupomOS(c);
        AssinaturasCupomOS(c);
    }
    EncerraCupomOS();
}

void folhaEtapa(const TEtapaOS &etapa, const TContextoOS &c)
{
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    vxdb::DataSet &osi = dm.OSI;
    const QString data = dataFolhaOS(etapa.data, etapa.hora);
    InicioMontadoOS(QString::fromUtf8(etapa.tituloFolha),
                    data.isEmpty() ? QString() : QStringLiteral("data: ") + data, c.meiaFolha, 18, false);
    int linhas = 0; // the call's item rows
    // Adds one row of two columns, the first 346 wide from 0 and the second 346 wide from 357. The
    // bold heading row is not counted, so the counter holds just the call's item rows, and zero
    // means that nothing was entered.
    auto addLinha = [&](const QString &rotulo, const QString &texto, bool negrito) {
        montarel_setfont(QStringLiteral("Arial"), negrito ? 10 : 9, negrito, false);
        if (!negrito && etapa.chamado)
            ++linhas;
        montarel_creatememo(rotulo, true, true, 0, 346, 0, true, false, 0);
        montarel_creatememo(texto, false, true, 357, 346, 0, false, false, 0);
    };
    addLinha(LerNomenclatura(QStringLiteral("EQUIPAMENTO")), LerNomenclatura(QStringLiteral("PROBLEMAS")),
             true);
    for (osi.First(); !osi.Eof(); osi.Next()) {
        const QString equipamento = textoOS(osi, "OSI_EQUIPAMENTO");
        const QString problemas = textoOS(osi, "OSI_PROBLEMAS");
        // A row needs text in at least one of the two fields. With three items of which one is
        // blank in both, two rows are printed and the counter ends at 2, so no handwriting row is
        // added.
        if (!equipamento.trimmed().isEmpty() || !problemas.trimmed().isEmpty())
            addLinha(equipamento, problemas, false);
    }
    // Nothing entered: an empty row seven lines high, to fill in by hand.
    if (etapa.chamado && linhas == 0)
        addLinha(QStringLiteral("\r\n").repeated(7), QString(), false);
    PrintField(QStringLiteral("FUNCIONÁRIO:"), textoOS(ose, "FUN_NOME"), 0, 100, 500, true, 0, false, false);
    FimMontadoOS(c);
}

} // namespace

void ImprimirOSChamado(int ordem, bool forcarPergunta)
{
    // The shared routine receives one callback for the receipt and one for the sheet, each tied to
    // this stage's constants; the callbacks get nothing but the context, so order data comes from
    // the data module.
    ImprimirDocumentoOS(
        kChamado, ordem, forcarPergunta, [](const TContextoOS &c) { cupomEtapa(kEtapaChamado, c); },
        [](const TContextoOS &c) { folhaEtapa(kEtapaChamado, c); });
}

void ImprimirOSComprovante(int ordem)
{
    // The fixed false means that callers of the entry receipt cannot force the question, unlike
    // those of the call.
    ImprimirDocumentoOS(
        kComprovante, ordem, false, [](const TContextoOS &c) { cupomEtapa(kEtapaComprovante, c); },
        [](const TContextoOS &c) { folhaEtapa(kEtapaComprovante, c); });
}
