/*
 * Defines receipts as sequences of cupom_* calls and prints them to files so their bytes can be
 * compared. A Recibo carries the widths, margins and cut along with the function that prints it;
 * configura copies those settings into the shared cupom configuration, and only then may the
 * function run. The list of golden receipts crosses two widths with seven cuts and adds one
 * receipt that exercises the calls with awkward input.
 */
#include "recibos_teste.h"

#include "vx_relcupom.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace recibos {

namespace {

void reciboTodasChamadas()
{
    cupom_start();
    // The third line is only blanks, which exercises a header line with no visible text.
    cupom_cab(QStringLiteral("INFORMÁTICA DO JOÃO"), QStringLiteral("Rua da Estação, 100 - Centro"),
              QStringLiteral("   "), QStringLiteral("Tel. (11) 5555-0100"), QStringLiteral("logo.bmp"), true);
    cupom_titulo(QStringLiteral("VENDA Nº 1234"), true);
    cupom_subtitulo(QStringLiteral("Itens"), true);
    cupom_fontformatos(1);
    cupom_text(QStringLiteral("Cliente: açúcar, algodão & cia (señor Hélène è)"), 0);
    cupom_fontformatos(0);
    cupom_column({QStringLiteral("QTD"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("VALOR")}, {15, 55, 30},
                 {0, 0, 1}, true);
    cupom_column({QStringLiteral("2"), QStringLiteral("LÂMPADA LED BRANCA BIVOLT 10W"), QStringLiteral("19,90")},
                 {15, 55, 30}, {0, 0, 1}, true);
    // These widths add up to 37, well below the 100 of the rows above, and the alignments are
    // mixed.
    cupom_column({QStringLiteral("1"), QStringLiteral("CABO"), QStringLiteral("5,00")}, {4, 20, 13}, {1, 2, 1},
                 false);
    // The widths add up to 120 here, so this row covers columns that ask for more than the full
    // 100.
    cupom_column({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {60, 50, 10}, {0, 0, 0}, true);
    cupom_linetrace(true, QStringLiteral("="));
    cupom_text(QStringLiteral("TOTAL R$ 44,80 — um texto alinhado à direita longo demais para a linha"), 1);
    cupom_text(QStringLiteral("Obrigado pela preferência!"), 2);
    cupom_linejump(2);
    cupom_font(0, QStringLiteral("Arial"), fsNegrito, QColor(0, 0, 0));
    cupom_column({QStringLiteral("PAGO"), QStringLiteral("44,80")}, {50, 50}, {0, 1}, true);
    // Puts the style back to 0, so the negrito style set for the PAGO row does not carry over to
    // the calls below.
    cupom_font(0, QStringLiteral("Arial"), 0, QColor(0, 0, 0));
    cupom_barcode(QStringLiteral("1234567890"), 45, 3, 1);
    // A null image is passed to both QR code calls, so the receipt depends on no picture.
    cupom_qrcode_nfe(QImage(), 2, false);
    cupom_qrcode_sat(QImage(), 2, true);
    cupom_logofile(QStringLiteral("logo.bmp"), 100, 50, 2);
    cupom_space(10);
    cupom_dontincreasenextfield();
    // Reads the current height and sets it 5 higher, which covers the getter and the setter
    // together.
    cupom_setatualheight(cupom_getatualheight() + 5);
    cupom_assina(QStringLiteral("Cliente"), false);
    cupom_assina(QStringLiteral("Vendedor"), true);
    cupom_end(false, false, QString());
}

} // namespace

Recibo reciboCompleto()
{
    Recibo r;
    r.arquivo = QStringLiteral("recibo_completo_40_m2_1.prn");
    r.largura = 40;
    r.corte = 5;
    r.mgEsquerda = 2;
    r.mgDireita = 1;
    r.imprime = reciboTodasChamadas;
    return r;
}

QList<Recibo> recibosGolden()
{
    QList<Recibo> lista;
    // Two widths times cuts 0 to 6 give 14 receipts, from cupom_test_48_corte0.prn to
    // cupom_test_40_corte6.prn; the complete one below makes 15.
    for (const int largura : {48, 40})
        for (int corte = 0; corte <= 6; ++corte) {
            Recibo r;
            r.arquivo = QStringLiteral("cupom_test_%1_corte%2.prn").arg(largura).arg(corte);
            r.largura = largura;
            r.corte = corte;
            r.imprime = [] { cupom_test(false); };
            lista << r;
        }
    lista << reciboCompleto();
    return lista;
}

void imprimeItens(int itens)
{
    cupom_start();
    cupom_cab(QStringLiteral("INFORMÁTICA DO JOÃO"), QStringLiteral("Rua da Estação, 100"), QString(), QString(),
              QString(), false);
    cupom_titulo(QStringLiteral("VENDA"), true);
    // Item 3 prints as number 3 with the price 3,90; with zero items only the header, the trace
    // and the signature remain.
    for (int i = 1; i <= itens; ++i)
        cupom_column({QString::number(i), QStringLiteral("CABO DE REDE CAT6 AZUL %1 METROS").arg(i),
                      QStringLiteral("%1,90").arg(i)},
                     {10, 65, 25}, {0, 0, 1}, true);
    cupom_linetrace();
    cupom_assina(QStringLiteral("Cliente"), false);
    cupom_end(false, false, QString());
}

void configura(const Recibo &r, const QString &alvo)
{
    TCupomConfig &c = CupomConfig();
    // The configuration is shared by the whole process, so it starts again from its defaults;
    // otherwise a margin or cut of the previous receipt would stay in force.
    c = TCupomConfig();
    c.Modelo = 0;
    c.Largura = r.largura;
    c.MgInferior = 3;
    c.MgEsquerda = r.mgEsquerda;
    c.MgDireita = r.mgDireita;
    c.CortaPapel = r.corte;
    c.Printer = alvo;
    cupom_fontformatos(0);
}

QByteArray imprimeEmArquivo(const Recibo &r, const QString &pasta)
{
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("saida.prn"));
    // The settings must be in place before the receipt starts, since the cupom_* calls take no
    // target of their own.
    configura(r, arquivo);
    r.imprime();
    QFile f(arquivo);
    // A file that cannot be opened gives empty bytes, the same result as an empty receipt.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace recibos
