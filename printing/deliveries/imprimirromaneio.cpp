/*
 * Produces the three printouts of a delivery manifest by driving the list, grouped list and label
 * modules. Each printout first positions ROM on the manifest through posicionaRom, then makes its
 * module's calls in a fixed order: start, layout, end. The two lists share cabecalhoRom, which
 * reads the manifest's data from ROM, while the rows come from queries that must already be open,
 * since nothing here opens them. The labels are a text layout with named slots, filled once per
 * query row.
 */
#include "imprimirromaneio.h"

#include "bibglobal.h"
#include "dm.h"
#include "dmquery.h"
#include "documentovenda.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "vx_etiqueta.h"
#include "vx_rel_lista.h"
#include "vx_trataerros.h"

namespace {

using documentovenda::campo;
using documentovenda::texto;

const QString kArialRom = QStringLiteral("Arial");

QString dataHoraRom(const QDate &data, const QTime &hora)
{
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn"), QDateTime(data, hora));
}

// The manifest's header on both lists, through the list's own calls.
using TRotuloRom = void (*)(const QString &, int, int, int, int, int, const QString &, const QString &, int,
                            bool, bool);
// The list and the grouped list have line and label calls of the same signature, so passing them
// as pointers lets one header serve both. The list must have been started first, as the calls add
// to the one being built.
void cabecalhoRom(TDM &dm, void (*linha)(int, int, int, int, bool), TRotuloRom rotulo)
{
    vxdb::DataSet &rom = dm.ROM;
    linha(0, 94, 10, lbHeader, true);
    // Captions and values lie side by side on one row: the date value starts at 80 and is 150
    // wide, so it ends at 230 and the next caption starts at 235. Widening an entry means moving
    // those to its right.
    const struct
    {
        QString texto;
        int left, width;
        bool negrito;
    } campos[] = {
        {QStringLiteral("Data/Hora:"), 0, 75, true},
        {dataHoraRom(campo(rom, "ROM_DATA").AsDate(), campo(rom, "ROM_HORA").AsTime()), 80, 150, false},
        {QStringLiteral("Funcionário:"), 235, 90, true},
        {texto(rom, "FUN_NOME"), 325, 250, false},
        {QStringLiteral("Veículo:"), 580, 60, true},
        {texto(rom, "ROM_PLACA"), 645, 200, false},
    };
    for (const auto &c : campos)
        rotulo(c.texto, c.left, 100, c.width, lbHeader, 0, QString(), kArialRom, 10, c.negrito, false);
}

// ROM on the manifest while the printout runs.
void posicionaRom(documentovenda::Posicionador &posicao, int romaneio)
{
    // The caller's Posicionador must outlive the printout, so it is declared in the printing
    // function and not here.
    posicao.posiciona(DM->ROM, QStringLiteral("ROM"), QStringLiteral("WHERE ROM_CODIGO = :CODIGO"), romaneio,
                      QStringLiteral("ROM_CODIGO"));
}

// The label's validity: the date the shelf life ends (or, where the row
// counts days, the days), "NÃO INFORMADO" without one.
QString validadeRom(vxdb::DataSet &q)
{
    const vxdb::Field &f = campo(q, "VALIDADE");
    if (f.IsNull())
        return QStringLiteral("NÃO INFORMADO");
    // The column's type decides the reading: a date prints as 10/03/2025, while a number is taken
    // as days, so 30 prints "30 DIA(S)". A count of 0 means the same as null.
    if (f.DataType() == vxdb::FieldType::Date || f.DataType() == vxdb::FieldType::DateTime)
        return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), f.AsDate());
    if (f.AsInteger() == 0)
        return QStringLiteral("NÃO INFORMADO");
    return QString::number(f.AsInteger()) + QStringLiteral(" DIA(S)");
}

} // namespace

void ImprimirRomCarga(int romaneio)
{
    TraceExec("BibImpressao.ImprimirRomCarga", "IMPROM01");
    TDM &dm = *DM;
    documentovenda::Posicionador posicao;
    posicionaRom(posicao, romaneio);
    vxdb::Query &q = DMQuery->QROMCARGA;
    rellista_startinfo(&q, 600, true, QStringLiteral("ROMANEIO - CARREGAMENTO DE PRODUTOS"), QString(),
                       QString(), QString(), false);
    // The two columns, 400 and 200 wide, fill the 600 given to rellista_startinfo.
    rellista_createfield(400, QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), QString(), QString(),
                         QString(), 0, false, false);
    rellista_createfield(200, QStringLiteral("CQTDE"), QStringLiteral("QTDE"), QString(), QString(),
                         QString(), 1, true, false);
    // ROM is read here, while posicao still holds it on the manifest.
    cabecalhoRom(dm, rellista_createhorline, rellista_createlabel);
    rellista_end(QString());
}

void ImprimirRomEntrega(int romaneio)
{
    TraceExec("BibImpressao.ImprimirRomEntrega", "IMPROM02");
    TDM &dm = *DM;
    documentovenda::Posicionador posicao;
    posicionaRom(posicao, romaneio);
    vxdb::Query &q = DMQuery->QROMENT;
    rellistagroup_start(&q, 700, true, QStringLiteral("ROMANEIO - CONTROLE DE ENTREGAS"));
    rellistagroup_setinfo(QString(), QString(), QString(), false, false);
    rellistagroup_setgroup(QStringLiteral("GRFIELD"), QString(), true, false, true, false, true);
    // The widths add up to the 700 given to rellistagroup_start: 100 + 100 + 400 + 100.
    const struct
    {
        int largura;
        const char *campo, *titulo;
        int alinha;
    } colunas[] = {{100, "DATA", "DATA", 0},
                   {100, "HORA", "HORA", 0},
                   {400, "PRODUTO", "PRODUTO", 0},
                   {100, "CQTDE", "QTDE", 1}};
    // The address comparison is true for the last column only. It needs c to be a reference into
    // the array; a copy would never match.
    for (const auto &c : colunas)
        rellistagroup_createfield(c.largura, QLatin1String(c.campo), QLatin1String(c.titulo), QString(),
                                  QString(), QString(), c.alinha, &c == &colunas[std::size(colunas) - 1],
                                  false, false);
    cabecalhoRom(dm, rellistagroup_createhorline, rellistagroup_createlabel);
    // Each row pairs a caption at 0, 70 wide, with its value at 75; the address row sits 20 below
    // the customer's.
    const struct
    {
        const char *texto;
        int left, top, width;
        bool negrito;
    } grupo[] = {{"Cliente:", 0, 8, 70, true},
                 {"FIELD:CLIENTE", 75, 8, 1000, false},
                 {"Endereço:", 0, 28, 70, true},
                 {"FIELD:ENDERECO", 75, 28, 1000, false}};
    // These texts go through fromUtf8 because "Endereço:" has an accent; the column names above
    // are plain ASCII.
    for (const auto &g : grupo)
        rellistagroup_createlabel(QString::fromUtf8(g.texto), g.left, g.top, g.width, lbGroupHeader, 0,
                                  QString(), kArialRom, 10, g.negrito, false);
    rellistagroup_createassina(QStringLiteral("Assinatura do Cliente"), 2, 40, 240, lbGroupFooter, kArialRom,
                               10, -1);
    rellistagroup_end(QString());
}

void ImprimirRomEtiqueta(int romaneio, bool fontePequena)
{
    TraceExec("BibImpressao.ImprimirRomEtiqueta", "IMPROM03");
    documentovenda::Posicionador posicao;
    posicionaRom(posicao, romaneio);
    // Read once, so that the layout and the values agree on whether the units line exists.
    const bool producao = TemProducao();
    const QString prefixo = fontePequena ? QStringLiteral("[8]") : QStringLiteral("[11]");
    QStringList linhas;
    // Adds two layout lines per field: the caption, and a slot in brackets whose name must equal
    // the key of a "KEY=value" entry below. With the small font the quantity becomes
    // "[8][E][NT][WIDTH70]Qtde:" and "[8][N][E][LEFT73][QTDE]".
    const auto par = [&linhas](const char *rotulo, const char *valor) {
        linhas << QStringLiteral("[E][NT][WIDTH70]") + QString::fromUtf8(rotulo)
               << QStringLiteral("[N][E][LEFT73][") + QLatin1String(valor) + QLatin1Char(']');
    };
    par("Data/Hora:", "DATAHORA");
    par("Cliente:", "CLIENTE");
    par("Razão:", "RAZAO");
    par("Produto:", "PRODUTO");
    par("Qtde:", "QTDE");
    if (producao)
        par("Unidades:", "UNIDADE");
    par("Validade:", "VALIDADE");
    // The size goes in front of every line, captions and slots alike, so it is added after the
    // list is complete.
    for (QString &l : linhas)
        l.prepend(prefixo);
    vxdb::Query &q = DMQuery->QROMETIQ;
    etiqueta_imprimirstart(linhas.join(QStringLiteral("\r\n")), 0, false);
    // With a closed query no values are added, but the label job is still started and ended.
    if (q.Active()) {
        for (q.First(); !q.Eof(); q.Next()) {
            // One set of values per row, in the order of the layout's slots. A quantity of 2 with
            // the measure KG gives "QTDE=2 KG".
            QStringList v{
                QStringLiteral("DATAHORA=") +
                    dataHoraRom(campo(q, "DATA").AsDate(), campo(q, "HORA").AsTime()),
                QStringLiteral("CLIENTE=") + texto(q, "CLIENTE"),
                QStringLiteral("RAZAO=") + texto(q, "RAZAO"),
                QStringLiteral("PRODUTO=") + texto(q, "PRODUTO"),
                QStringLiteral("QTDE=") + rtl::FloatToStr(campo(q, "QTDE").AsFloat()) + QLatin1Char(' ') +
                    texto(q, "MEDIDA"),
            };
            // The slot is named UNIDADE although the column is UNIDADES; the key has to follow the
            // slot.
            if (producao)
                v << QStringLiteral("UNIDADE=") + rtl::FloatToStr(campo(q, "UNIDADES").AsFloat());
            v << QStringLiteral("VALIDADE=") + validadeRom(q);
            etiqueta_imprimiraddval(v);
        }
    }
    etiqueta_imprimirend(false);
}
