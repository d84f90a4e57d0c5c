/*
 * Places the sheet pieces of the service orders at fixed coordinates, in two families that do not
 * mix: the rellista calls fill the bands of a list report, and the montarel calls build a report
 * field by field. The customer, order and company texts come from the shared DM, which must
 * already be positioned. The list pieces neither start nor end their report, so the layout does
 * both, whereas InicioMontadoOS starts the assembled report and FimMontadoOS ends it. Both header
 * functions return the address shift, which the layout needs to place what follows.
 */
#include "folhaos.h"

#include "dm.h"
#include "documentoos.h"
#include "imprimiros.h"
#include "perfiscupom.h"
#include "platform/rtl/regional.h"
#include "vx_rel_lista.h"
#include "vx_relmontado.h"

namespace documentoos {

namespace {

const QString kArialOS = QStringLiteral("Arial");

} // namespace

// ---- list reports ----

void ColunasListaOS(const QList<TColunaOS> &colunas)
{
    // The flag for the last column depends on position in the list, so reordering the columns
    // moves it. Titles are read as UTF-8 because they may carry accents.
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const TColunaOS &c = colunas[i];
        rellista_createfield(c.largura, QLatin1String(c.campo), QString::fromUtf8(c.titulo),
                             QLatin1String(c.mascara), QString(), QString(), c.alinha,
                             i == colunas.size() - 1, false);
    }
}

void rotuloListaOS(const QString &texto, int left, int top, int width, int banda, int alinha, int tamanho,
                   bool negrito)
{
    rellista_createlabel(texto, left, top, width, banda, alinha, QString(), kArialOS, tamanho, negrito,
                         false);
}

// The rows start at 100 and stand 18 apart. With a two-line address the telephone moves from 136
// to 154, and the returned 18 tells the caller to lower its own rows as well.
int CabecalhoListaOS(const QString &data, bool enderecoMemo, int enderecoLargura, int foneLargura)
{
    TDM &dm = *DM;
    vxdb::DataSet &con = dm.CON;
    rellista_createhorline(0, 94, 10, lbHeader, true);
    rotuloListaOS(data, 540, 68, 210, lbHeader, 1, 12);
    rotuloListaOS(QStringLiteral("CLIENTE:"), 0, 100, 90, lbHeader, 0, 9, true);
    rotuloListaOS(textoOS(con, "CON_NOME"), 95, 100, 490, lbHeader);
    rotuloListaOS(QStringLiteral("ENDEREÇO:"), 0, 118, 90, lbHeader, 0, 9, true);
    const QString endereco = textoOS(con, "CENDERECO");
    // A memo can wrap a long address. It is drawn 490 wide, while the shift is measured with
    // enderecoLargura, so the two widths have to be kept in step by the caller.
    if (enderecoMemo)
        rellista_creatememo(endereco, true, 95, 118, 490, lbHeader, 0, QString(), kArialOS, 9, false, false);
    else
        rotuloListaOS(endereco, 95, 118, 490, lbHeader);
    // A two-line address pushes the rows below it down.
    const int e = LarguraTexto(endereco, enderecoLargura, 20, 18, kArialOS, 9, false, false);
    rotuloListaOS(QStringLiteral("TELEFONE:"), 0, 136 + e, 90, lbHeader, 0, 9, true);
    rotuloListaOS(fonesOS(), 95, 136 + e, foneLargura, lbHeader);
    // The bar code starts at 600, to the right of the name and address values, which end at 95 +
    // 490 = 585. An order with a blank code gets none.
    const QString codigo = textoOS(dm.OSE, "OSE_TEXTCODE").trimmed();
    if (!codigo.isEmpty())
        rellista_createbarcode(codigo, 600, 110, QString(), 40, lbHeader, true);
    return e;
}

void ResumoListaOS(int modeloVenda, const QList<TTotalOS> &totais)
{
    TDM &dm = *DM;
    rotuloListaOS(QStringLiteral("FUNCIONÁRIO: "), 0, 1, 82, lbSummary, 0, 8, true);
    rotuloListaOS(textoOS(dm.OSE, "FUN_NOME"), 84, 1, 400, lbSummary, 0, 8);
    // The customer signs on one side and the store, under REG_NOME, on the other; the last
    // argument, 20 or 270, sets the two apart.
    if (modeloVenda == 1 || modeloVenda == 3) {
        rellista_createassina(textoOS(dm.CON, "CON_NOME"), 0, 65, 240, lbSummary, kArialOS, 8, 20);
        rellista_createassina(textoOS(dm.REG, "REG_NOME"), 0, 65, 240, lbSummary, kArialOS, 8, 270);
    }
    // The totals run down beside the technician's name: three of them land at 1, 19 and 37.
    int top = 1;
    for (const TTotalOS &t : totais) {
        rotuloListaOS(QString::fromUtf8(t.rotulo), 520, top, 100, lbSummary, 1, 10, true);
        rotuloListaOS(rtl::CurrencyText(t.valor.toDouble()), 621, top, 200, lbSummary, 1, 10, true);
        top += 18;
    }
}

// ---- assembled reports ----

void PrintField(const QString &rotulo, const QString &valor, int left, int larguraRotulo, int larguraValor,
                bool novaBanda, int top, bool bordaInferior, bool memo)
{
    // The font is a state of the report, so it is set before each label. On return it is left at
    // Arial 9 regular.
    montarel_setfont(kArialOS, 9, true, false);
    montarel_createlabel(rotulo, novaBanda, left, larguraRotulo, top, bordaInferior, false, 0);
    montarel_setfont(kArialOS, 9, false, false);
    // The value starts five past its caption: left 0 and a caption of 100 put it at 105. It goes
    // into the caption's band, since the caption alone may open a new one.
    const int x = left + larguraRotulo + 5;
    if (memo)
        montarel_creatememo(valor, false, true, x, larguraValor, top, false, false, 0);
    else
        montarel_createlabel(valor, false, x, larguraValor, top, false, false, 0);
}

// With passo 18 and a one-line address the rows fall at 0, 18, 36 and 54, with the visit's fifth
// at 72. A second address line adds the shift from the telephone row on, making them 54, 72 and
// 90. The first field opens the band that the others share.
int InicioMontadoOS(const QString &titulo, const QString &subtitulo, bool meiaFolha, int passo, bool visita)
{
    TDM &dm = *DM;
    vxdb::DataSet &con = dm.CON;
    montarel_start(titulo, subtitulo, meiaFolha, QString(), false);
    montarel_setlinespace(3);
    const QString endereco = textoOS(con, "CENDERECO");
    // Measured at 480, the width the address memo is drawn with, so the shift matches the
    // wrapping.
    const int e = LarguraTexto(endereco, 480, 20, passo, kArialOS, 9, false, false);
    const int r = passo;
    PrintField(QStringLiteral("CLIENTE:"), textoOS(con, "CON_NOME"), 0, 100, 480, true, 0, true, false);
    PrintField(QStringLiteral("ENDEREÇO:"), endereco, 0, 100, 480, false, r, false, true);
    PrintField(QStringLiteral("TELEFONE:"), fonesOS(), 0, 100, 480, false, 2 * r + e, false, false);
    if (visita) {
        PrintField(QStringLiteral("CPF/CNPJ:"), textoOS(con, "CON_CPF"), 0, 100, 480, false, 3 * r + e, false,
                   false);
        PrintField(QStringLiteral("RESPONSÁVEL:"), textoOS(dm.OSE, "OSE_RESPONSAVEL"), 0, 100, 200, false,
                   4 * r + e, false, false);
    } else {
        PrintField(QStringLiteral("RESPONSÁVEL:"), textoOS(dm.OSE, "OSE_RESPONSAVEL"), 0, 100, 480, false,
                   3 * r + e, false, false);
    }
    const QString codigo = textoOS(dm.OSE, "OSE_TEXTCODE").trimmed();
    if (!codigo.isEmpty())
        montarel_createbarcode(codigo, false, 600, 10, 40, true);
    return e;
}

void FimMontadoOS(const TContextoOS &c)
{
    TDM &dm = *DM;
    // The sheets carry both signatures whatever MODELOVENDA says.
    montarel_setfont(kArialOS, 8, false, false);
    // The first signature opens the band and the second joins it: 110 + 244 leaves a gap of 10
    // before 364. The customer's name comes from OSE here, not from CON.
    montarel_createassina(textoOS(dm.OSE, "CON_NOME"), true, 110, 244, 50, false, false, false, QString());
    montarel_createassina(textoOS(dm.REG, "REG_NOME"), false, 364, 244, 50, false, false, false, QString());
    // The terms follow the signatures in a band of their own; blank terms open none.
    if (!c.termos.trimmed().isEmpty())
        montarel_creatememo(c.termos, true, true, 0, 0, 0, false, false, 0);
    montarel_end(true, textoOS(dm.CON, "CON_MAIL"));
}

} // namespace documentoos
