/*
 * Turns a table of menu commands into registered handlers, so that a command which only starts one
 * routine needs no function of its own. A row gives the command's name, the kind of destination,
 * the target's name and its inputs as one text. When the command fires, executar reads that text
 * and follows the kind: a call gets a map of named inputs, a print an ordered list, and a list
 * just opens its grid. The inputs are read at run time, so a misspelt name in them still compiles.
 * The public functions take a span, which lets them serve other tables of the same row type.
 */
#include "comandos_listas.h"

#include "bibfiscal_dm.h"
#include "dm.h"
#include "entrypoints.h"
#include "vx_datacase.h"

#include <QAction>

namespace {

using D = TDestinoComando;

// In the menus' order: invoices, recipient manifests, number voidings,
// correction letters, interested actors, the archive, products, the IBPT
// table, the cash book and contracts.
constexpr TComandoLista kComandos[] = {
    {"Consultarstatusdoservio1Click", D::Chamada, "NFeRADU_StatusServico", "Producao=true;Modelo=55"},
    {"ConsultarstatusdoservioHomologao1Click", D::Chamada, "NFeRADU_StatusServico",
     "Producao=false;Modelo=55"},
    {"ConsultarstatusdoservioNFCeemProduo1Click", D::Chamada, "NFeRADU_StatusServico",
     "Producao=true;Modelo=65"},
    {"ConsultarstatusdoservioNFCeemHomologao1Click", D::Chamada, "NFeRADU_StatusServico",
     "Producao=false;Modelo=65"},
    {"GerarXML1Click", D::Chamada, "NFeRADU_NotasFiscais",
     "Transmitir=false;ApenasTransmitir=false;Silencioso=false"},
    {"GerarassinaretransmitirNFeparaaReceita1Click", D::Chamada, "NFeRADU_NotasFiscais",
     "Transmitir=true;ApenasTransmitir=false;Silencioso=false"},
    {"ApenastransmitirXMLpreviamentegeradoeassinado1Click", D::Chamada, "NFeRADU_NotasFiscais",
     "Transmitir=false;ApenasTransmitir=true;Silencioso=false"},
    {"ransmissoCancelamentodePendentes1Click", D::Chamada, "TFrmAuxNFEPendencias", ""},
    // The current note (code 0), not simplified, on paper.
    {"Imprimir1Click", D::Impressao, "NFeRADU_Danfe", "0;false"},
    {"CancelarNFecomachaveindicadananota1Click", D::Chamada, "NFeRADU_CancelaNotaFiscal",
     "Silencioso=false;Justificativa="},
    {"CancelarNFCeSusbtituda1Click", D::Chamada, "NFeRADU_CancelaSubstituicao", ""},
    {"ConsultarentregadaNFe1Click", D::Chamada, "NFeRADU_ConsultNotaFiscal",
     "Silencioso=false;Recarregar=true"},
    {"CartadeCorreo1Click", D::Chamada, "NFeRADU_CartaCorrecao", ""},
    {"Inutilizarnumerao1Click", D::Chamada, "NFeRADU_Inutiliza", ""},
    {"ManifestodeDestinatrio1Click", D::Lista, "NMD", ""},
    {"AtorInteressadoTransportador1Click", D::Chamada, "NFeRADU_AtorInteressado", ""},
    {"EnviarviaDPEC1Click", D::Chamada, "NFeRADU_EPECEnvio", ""},
    {"AdministrarCSC1Click", D::Chamada, "NFeRADU_AdministrarCSC", ""},
    {"EnviarcpiadoXMLparaoemaildocliente1Click", D::Chamada, "NFeRADU_SendMail", "XML=true;DANFE=false"},
    {"EnviarDANFEemPDFporemailparaocliente1Click", D::Chamada, "NFeRADU_SendMail", "XML=false;DANFE=true"},
    {"EnviarDANFEemPDFeXMLporemailparaocliente1Click", D::Chamada, "NFeRADU_SendMail", "XML=true;DANFE=true"},
    {"ConsultarTotaisporCFOP1Click", D::Lista, "NTFCFOP", ""},
    {"CarregaroXMLdeumarquivonoimportaanotasoxmlparaanotaselecionada1Click", D::Chamada, "NFeRADU_AbreXML",
     ""},
    {"GerarXMLdaNotaFiscalnecessrioemitiraNFeantesougeraroxmldela1Click", D::Chamada, "NFeRADU_SalvaXML",
     "Todos=false;Cancelamento=false"},
    {"GerarXMLdasnotasacimanecessrioquepelomenosumadasnotastenhaNFeemitidaouoxmlgeradoanteriormente1Click",
     D::Chamada, "NFeRADU_SalvaXML", "Todos=true;Cancelamento=false"},
    {"SalvarcpiadoXMLdecancelamentodanotafiscalselecionada1Click", D::Chamada, "NFeRADU_SalvaXML",
     "Todos=false;Cancelamento=true"},
    {"ransmitirmanifestoparaareceita1Click", D::Chamada, "NFeRADU_ManifestoDestinatario",
     "SemPergunta=false"},
    {"BaixarXMLdanota1Click", D::Chamada, "NFeRADU_BaixarXML", "SemPergunta=false"},
    {"ImprimirDANFE1Click", D::Chamada, "NFeRADU_DanfeBaixado", ""},
    {"ransmitirInutilizao1Click", D::Chamada, "NFeRADU_Inutiliza_Transmite", ""},
    {"SalvarCpiadoXML2Click", D::Chamada, "NFeRADU_InutilizaXML", "Salvar=true"},
    {"CarregarXMLdeArquivo1Click", D::Chamada, "NFeRADU_InutilizaXML", "Salvar=false"},
    {"ransmitirCartadeCorreo1Click", D::Chamada, "NFeRADU_CartaCorrecao_Transmite", ""},
    {"SalvarCpiadoXML3Click", D::Chamada, "NFeRADU_CartaCorrecaoXML", "Salvar=true"},
    {"CarregarXMLdeArquivo2Click", D::Chamada, "NFeRADU_CartaCorrecaoXML", "Salvar=false"},
    {"ransmitirparaareceita1Click", D::Chamada, "NFeRADU_AtorInteressado_Transmite", ""},
    {"ConsultarXMLdefornecedorporNSU1Click", D::Chamada, "NFeRADU_DistribuicaoNSU", "UltimoNSU=false"},
    {"ConsultarXMLdefornecedorporltimoNSU1Click", D::Chamada, "NFeRADU_DistribuicaoNSU", "UltimoNSU=true"},
    {"itIbptProdutoClick", D::Lista, "IBPT", ""},
    // The boleto command gets its mode and nothing else.
    {"ProcessararquivoderetornobancrioCNAB240CNAB4001Click", D::Chamada, "TDM.BoletoCentral",
     "Modo=RETORNO;Direto=false;GerarPDF=false;SemPergunta=false;NomearPDF=false"},
    {"GerararquivoderemessabancrioCNAB4001Click", D::Chamada, "TDM.BoletoCentral",
     "Modo=REMESSA;Direto=false;GerarPDF=false;SemPergunta=false;NomearPDF=false"},
    {"Emitirboletos1Click", D::Chamada, "TDM.BoletoCentral",
     "Modo=CONTRATOS;Direto=false;GerarPDF=false;SemPergunta=false;NomearPDF=false"},
};

// Only the exact lower-case words become booleans; anything else stays text, numbers included.
// "Modelo=55" therefore reaches its routine as the string "55", which has to be converted there.
QVariant valorEntrada(const QString &texto)
{
    if (texto == QLatin1String("true"))
        return true;
    if (texto == QLatin1String("false"))
        return false;
    return texto;
}

QStringList partesEntrada(const TComandoLista &c)
{
    // Skipping empty parts makes an empty text yield no inputs at all instead of one blank input.
    // A semicolon always separates, so no value can contain one.
    return QString::fromLatin1(c.entradas).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The menu item's caption names the placeholder of a routine not built yet.
QString legenda(QObject *sender, const QString &comando)
{
    // The cast gives null for a null sender or one that is not a menu action; then, as with an
    // empty caption, the command's own name is used.
    if (auto *item = qobject_cast<QAction *>(sender); item && !item->text().isEmpty())
        return item->text();
    return comando;
}

void executar(const TComandoLista &c, QObject *sender)
{
    const QString rotina = QString::fromLatin1(c.rotina);
    // There is no default branch: a destination added to the enumeration does nothing until it
    // gets a case here.
    switch (c.destino) {
    case TDestinoComando::Chamada: {
        // Built anew for each run, so whatever a routine writes into its map does not carry over
        // to the next click.
        QVariantMap entradas = EntradasChamada(c);
        // A false result leads to the placeholder window, so the user gets an answer even where no
        // routine took the call.
        if (!entrypoints::RunCall(rotina, entradas))
            entrypoints::ShowPlaceholder(legenda(sender, QString::fromLatin1(c.comando)));
        break;
    }
    case TDestinoComando::Impressao:
        // The caption goes along with the request instead of being used after a failed result, as
        // the call branch does.
        entrypoints::RunPrint(rotina, EntradasImpressao(c), legenda(sender, QString::fromLatin1(c.comando)));
        break;
    case TDestinoComando::Lista:
        // For a list the text is the id of a case such as "NMD", not the name of a routine, and
        // the row's inputs are not looked at.
        BibFiscalDM().DataCase.ExecuteGrid(rotina);
        break;
    }
}

} // namespace

// Named inputs: "Producao=true;Modelo=55" gives Producao as the boolean true and Modelo as the
// text "55". A name given twice keeps its last value.
QVariantMap EntradasChamada(const TComandoLista &c)
{
    QVariantMap entradas;
    for (const QString &parte : partesEntrada(c)) {
        // Cut at the first equals sign, so a value may contain further ones, and "Justificativa="
        // gives that name with an empty text. Every part must have the sign: without it the whole
        // part would become both name and value.
        const qsizetype igual = parte.indexOf(QLatin1Char('='));
        entradas.insert(parte.left(igual), valorEntrada(parte.mid(igual + 1)));
    }
    return entradas;
}

// Positional inputs: "0;false" gives the text "0" and then the boolean false. The order in the
// table is the order of the arguments, and since empty parts are skipped, a blank argument cannot
// be written between two others without shifting those after it.
QVariantList EntradasImpressao(const TComandoLista &c)
{
    QVariantList entradas;
    for (const QString &parte : partesEntrada(c))
        entradas << valorEntrada(parte);
    return entradas;
}

// The handler captures a copy of the row, so the span itself may go away after registration. The
// copy still points to the row's texts, which must live as long as the handler does, as string
// literals do.
void RegistrarComandosLista(std::span<const TComandoLista> comandos)
{
    for (const TComandoLista &c : comandos)
        entrypoints::RegisterCommand(QString::fromLatin1(c.comando),
                                     [c](QObject *sender) { executar(c, sender); });
}

// The names come in table order, with nothing removed if one is repeated.
QStringList NomesComandosLista(std::span<const TComandoLista> comandos)
{
    QStringList nomes;
    for (const TComandoLista &c : comandos)
        nomes << QString::fromLatin1(c.comando);
    return nomes;
}

// The span views a constant array that lasts for the whole program, so callers may keep it.
std::span<const TComandoLista> ComandosListasFiscais()
{
    return kComandos;
}

// Registers from the same table that ComandosListasEntryPoints reads, so the names reported cannot
// drift from those installed.
void InstallComandosListasEntryPoints()
{
    RegistrarComandosLista(kComandos);
}

QStringList ComandosListasEntryPoints()
{
    return NomesComandosLista(kComandos);
}
