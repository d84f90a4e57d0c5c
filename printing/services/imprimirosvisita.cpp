// The technical visit: the visit and return dates, the services and values
// per item (or the visit's details when no item was entered) and the total.
#include "bibglobal.h"
#include "dm.h"
#include "documentoos.h"
#include "documentovenda.h"
#include "folhaos.h"
#include "imprimiros.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_relcupom.h"
#include "vx_relmontado.h"
#include "vx_string.h"

namespace {

using namespace documentoos;
using documentovenda::campo;

// Prints the visit on the receipt printer. Every item gets its block here, including one with
// neither equipment nor problems, which the sheet skips.
void cupomVisita(const TContextoOS &c)
{
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    vxdb::DataSet &osi = dm.OSI;
    CabecalhoCupomOS(QStringLiteral("V I S I T A"));
    cupom_text(QStringLiteral("Data/Hora: ") + dataHoraOS("OSE_VISITA", "OSE_VISITAHORA"), 0);
    cupom_text(QStringLiteral("Retorno  : ") + dataOuDataHoraOS("OSE_VISITARETORNO", "OSE_VISITARETORNOHORA"),
               0);
    cupom_text(QStringLiteral("Cliente  : ") + textoOS(ose, "CON_NOME"), 0);
    cupom_text(QStringLiteral("Técnico  : ") + textoOS(ose, "FUN_NOME"), 0);
    ClienteCupomOS(c);
    cupom_fontformatos(2);
    cupom_subtitulo(QStringLiteral("D E T A L H E S"), true);
    // Pads the configurable legends to 13 characters, the width to which the fixed ones (SERVIÇO,
    // VALOR, TOTAL) are already padded by hand. A change to this number means changing those
    // literals too.
    auto legenda = [](const char *t) {
        return AlinhaEsquerda(LerNomenclatura(QLatin1String(t)), 13, QStringLiteral(" ")) +
               QStringLiteral(":  ");
    };
    for (osi.First(); !osi.Eof(); osi.Next()) {
        cupom_fontformatos(1);
        cupom_text(legenda("EQUIPAMENTO") + textoOS(osi, "OSI_EQUIPAMENTO"), 0);
        cupom_text(legenda("PROBLEMAS") + textoOS(osi, "OSI_PROBLEMAS"), 0);
        cupom_text(QStringLiteral("SERVIÇO      :  ") + textoOS(osi, "PRO_NOME"), 0);
        cupom_text(QStringLiteral("VALOR        :  ") + moedaTextoOS(osi, "CTOTAL"), 0);
        cupom_fontformatos(2);
        cupom_linejump(1);
    }
    cupom_linetrace();
    cupom_fontformatos(1);
    // The total is the one stored in the order, not a sum of the item values printed above.
    cupom_text(QStringLiteral("TOTAL        :  ") + moedaTextoOS(ose, "OSE_TOTAL"), 0);
    cupom_fontformatos(2);
    cupom_linejump(1);
    FimCupomOS(c);
}

// One row of the item table: the equipment, problems and service with the
// value under it, or one full-width text.
void addLinhaVI(const QString &equipamento, const QString &problemas, const QString &servico,
                const QString &inteiro, double valor, bool negrito)
{
    // The font is set before the row's elements are created: 10 bold for a heading, 9 normal for
    // data. Each call sets it anew, so the order of headings and rows does not matter.
    montarel_setfont(QStringLiteral("Arial"), negrito ? 10 : 9, negrito, false);
    // A non-empty full-width text takes the place of the three columns, and the other texts are
    // then ignored.
    if (!inteiro.isEmpty()) {
        montarel_creatememo(inteiro, true, true, 0, 715, 0, true, false, 0);
    } else {
        montarel_creatememo(equipamento, true, true, 0, 300, 0, true, false, 0);
        montarel_creatememo(problemas, false, true, 305, 250, 0, false, false, 0);
        montarel_createlabel(servico, false, 560, 155, 0, false, false, 0);
    }
    // A zero value prints nothing, which is why heading rows pass 0. Otherwise the value sits 20
    // below the service name, in the same column.
    if (valor != 0)
        montarel_createlabel(rtl::CurrencyText(valor), false, 560, 155, 20, false, false, 0);
}

// Builds the visit sheet: heading, return date, item table or visit details, total, and the common
// ending. The table's form depends on whether the order has any items.
void folhaVisita(const TContextoOS &c)
{
    TDM &dm = *DM;
    vxdb::DataSet &ose = dm.OSE;
    vxdb::DataSet &osi = dm.OSI;
    const QString data = dataFolhaOS("OSE_VISITA", "OSE_VISITAHORA");
    // The row step is given to the opening routine and used again for the height of the return
    // date, so the two stay in line when it changes.
    const int passo = 16;
    const int e = InicioMontadoOS(QStringLiteral("VISITA"),
                                  data.isEmpty() ? QString() : QStringLiteral("data visita: ") + data,
                                  c.meiaFolha, passo, true);
    // The return field is left off the sheet without a valid date. A date without a time is
    // printed with midnight, so 5 March 2024 alone reads "05/03/2024 00:00".
    const QDate retorno = campo(ose, "OSE_VISITARETORNO").AsDate();
    if (retorno.isValid()) {
        const QTime h = campo(ose, "OSE_VISITARETORNOHORA").AsTime();
        PrintField(QStringLiteral("RETORNO:"),
                   rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"),
                                       QDateTime(retorno, h.isValid() ? h : QTime(0, 0))),
                   390, 70, 200, false, 4 * passo + e, false, false);
    }
    osi.Last();
    // The loop over the items has no First of its own and starts from the record selected here.
    osi.First();
    if (osi.IsEmpty()) {
        addLinhaVI(QStringLiteral("DETALHES"), QString(), QString(), QString(), 0, true);
        const QString detalhes = textoOS(ose, "OSE_DETALHEVISITA");
        // Without details, the row holds seven lines with a dash on each, which keeps its height
        // for writing by hand. The text goes in as the full-width argument.
        addLinhaVI(QString(), QString(), QString(),
                   !detalhes.trimmed().isEmpty()
                       ? detalhes
                       : QStringList(7, QStringLiteral("-")).join(QStringLiteral("\r\n")),
                   0, false);
    } else {
        addLinhaVI(LerNomenclatura(QStringLiteral("EQUIPAMENTO")),
                   LerNomenclatura(QStringLiteral("PROBLEMAS")), QStringLiteral("SERVIÇO/VALOR"), QString(),
                   0, true);
        // An item is listed when it has equipment or problems, and its service name and value go
        // with that row. An item blank in both is passed over entirely.
        for (; !osi.Eof(); osi.Next()) {
            const QString equipamento = textoOS(osi, "OSI_EQUIPAMENTO");
            const QString problemas = textoOS(osi, "OSI_PROBLEMAS");
            if (!equipamento.trimmed().isEmpty() || !problemas.trimmed().isEmpty())
                addLinhaVI(equipamento, problemas, textoOS(osi, "PRO_NOME"), QString(),
                           campo(osi, "CTOTAL").AsCurrency().toDouble(), false);
        }
    }
    montarel_setfont(QStringLiteral("Arial"), 10, true, false);
    montarel_createlabel(QStringLiteral("TOTAL:"), true, 530, 100, 1, false, false, 0);
    const rtl::Currency total = campo(ose, "OSE_TOTAL").AsCurrency();
    // With a zero total the TOTAL: label still stands, but no amount is printed beside it.
    if (total != rtl::Currency()) {
        montarel_setfont(QStringLiteral("Arial"), 10, false, false);
        montarel_createlabel(rtl::CurrencyText(total.toDouble()), false, 635, 200, 1, false, false, 1);
    }
    FimMontadoOS(c);
}

} // namespace

void ImprimirOSVisita(int ordem, bool forcarPergunta)
{
    // Both functions already match the callback form, so they are passed directly, without the
    // lambdas that the call needs to add its stage.
    ImprimirDocumentoOS(kVisita, ordem, forcarPergunta, cupomVisita, folhaVisita);
}
