// The landscape DANFE, read back from its PDF with the poppler tools (page
// size, texts and word boxes) and its bar code with zbarimg.
#include "nfew_suporte.h"
#include "platform/report/output.h"
#include "radunfe.h"
#include "radunfedanferlclass.h"
#include "radunfedanferlpaisagem.h"
#include "radunfenotasfiscais.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>


namespace {

// Compared digit for digit with the bar code. The layout prints the key in groups of four, so its
// first group, 3524, is the word other tests search for to find where the key stands.
const char *const kPaisagemChave = "35240311222333000181550010000012341102030408";

// findExecutable gives an empty path when the program is not on the PATH. Tests then skip instead
// of failing on a machine without the tools.
bool paisagemTem(const char *programa)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(programa)).isEmpty();
}

// Page 0 means the whole document. Without `layout`, pdftotext gives the text in reading order;
// with it, columns stay side by side, which a check on a whole table row needs.
QString paisagemTexto(const QString &pdf, int pagina = 0, bool layout = false)
{
    QStringList args;
    if (layout)
        args << u("-layout");
    // The same number as first and last page limits the output to that one page. Pages count from
    // 1.
    if (pagina > 0)
        args << u("-f") << QString::number(pagina) << u("-l") << QString::number(pagina);
    // The dash as output file sends the text to standard output, which runOutput hands back.
    return testutil::runOutput(u("pdftotext"), args << pdf << u("-"));
}

// The boxes (in points) of the words that read exactly so on a page.
QList<QRectF> paisagemPalavras(const QString &pdf, int pagina, const QString &palavra)
{
    // With -bbox, pdftotext writes one `word` element for each word, with its corners in points
    // measured from the top left of the page, so a larger y is lower down.
    const QString html = testutil::runOutput(u("pdftotext"), {u("-bbox"), u("-f"), QString::number(pagina),
                                                              u("-l"), QString::number(pagina), pdf, u("-")});
    // The word is escaped twice, first as the HTML output spells it (an ampersand becomes an
    // entity) and then for the pattern. The tags on both sides make the match exact: DUPL does not
    // match DUPLICATA.
    const QRegularExpression re(
        u("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">") +
        QRegularExpression::escape(palavra.toHtmlEscaped()) + u("</word>"));
    QList<QRectF> caixas;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The four captures are two opposite corners, not a corner and a size, so the rectangle is
        // built from two points.
        caixas << QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return caixas;
}

// Keeps a copy for looking at by eye in a `screens` folder next to the program's own folder, since
// the temporary folder goes away with the fixture. Its result is not checked by the tests.
void paisagemGuardar(const QString &pdf, const QString &nome)
{
    const QString pasta = QCoreApplication::applicationDirPath() + u("/../screens");
    QDir().mkpath(pasta);
    // QFile::copy refuses to overwrite, so the copy of an earlier run has to go first.
    QFile::remove(pasta + u("/") + nome);
    QFile::copy(pdf, pasta + u("/") + nome);
}

// The printer in landscape with the authorised note of the fixtures loaded.
struct Paisagem
{
    // Declared first and so destroyed last: the folder outlives the printer that writes into it.
    // In the same way `nfe` outlives `danfe`, which is given its address.
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuNFe nfe;
    TRADuNFeDANFeRL danfe;
    // Points into the list held by `nfe`; the fixture does not own it. Clearing or reloading that
    // list would leave it dangling.
    TNFe *nota = nullptr;

    // Prepares everything but the printing, so a test can still change the note and the settings
    // before it calls pdf().
    Paisagem()
    {
        danfe.setRADuNFe(&nfe);
        danfe.SetTipoDANFE(tiPaisagem);
        danfe.SetPathPDF(pasta->path());
        // A fixed clock makes the printing time on the page predictable: 14/12/2026 15:42:07.
        danfe.Relogio = [] { return QDateTime(QDate(2026, 12, 14), QTime(15, 42, 7)); };
        danfe.MostraPreview = false;
        // A check that does not return, because gtest's ASSERT macros cannot be used in a
        // constructor.
        EXPECT_TRUE(nfe.NotasFiscais().LoadFromFile(
            testutil::sourcePath(u("tests/fiscal/nfe/testdata/nfeproc400_com_msg.xml"))));
        nota = &nfe.NotasFiscais().Items(0).NFe();
    }

    // Appends an item and returns it, so the caller can set further fields such as the EAN. The
    // total is taken as given and not worked out from quantity and price, which lets a test have
    // quantity 0 with a total of 40.
    TDetCollectionItem &item(const QString &xProd, double qCom, double vUnCom, double vProd, double vDesc)
    {
        TDetCollectionItem &d = *nota->Det.New();
        // Count is read after New, so the new item is already included: the first one gets number
        // 1 and code P001.
        d.Prod.nItem = nota->Det.Count();
        d.Prod.cProd = QStringLiteral("P%1").arg(d.Prod.nItem, 3, 10, QLatin1Char('0'));
        d.Prod.xProd = xProd;
        d.Prod.NCM = u("84716053");
        d.Prod.CFOP = u("5102");
        d.Prod.uCom = d.Prod.uTrib = u("UN");
        d.Prod.qCom = d.Prod.qTrib = rtl::Currency(qCom);
        d.Prod.vUnCom = d.Prod.vUnTrib = vUnCom;
        d.Prod.vProd = rtl::Currency(vProd);
        d.Prod.vDesc = rtl::Currency(vDesc);
        return d;
    }

    // Prints the note with the settings of the moment and returns the path the printer reports.
    // Only a call with a name leaves a copy in the screens folder.
    QString pdf(const QString &guardarComo = QString())
    {
        danfe.ImprimirDANFEPDF(nota);
        const QString arquivo = danfe.ArquivoPDF();
        if (!guardarComo.isEmpty())
            paisagemGuardar(arquivo, guardarComo);
        return arquivo;
    }
};

} // namespace

// Prints one note and checks it in three ways: page size, texts with the turned titles, and the
// bar code read from an image of the page.
TEST(DANFeRLPaisagem, FolhaDeitadaComTitulosGiradosSerieSemZerosEChaveLegivel)
{
    if (!paisagemTem("pdftotext") || !paisagemTem("pdfinfo"))
        GTEST_SKIP() << "poppler tools not installed";
    Paisagem p;
    p.danfe.Usuario = u("MARIA");
    // The customer's CPF as issuing copies it from the database: formatted.
    p.nota->Dest.CNPJCPF = u("529.982.247-25");
    const QString pdf = p.pdf(u("danfe_paisagem.pdf"));

    // A4 lying down.
    const QString info = testutil::runOutput(u("pdfinfo"), {pdf});
    // pdfinfo names the paper A4 in either orientation, so the two numbers have to be compared as
    // well.
    const auto tamanho =
        QRegularExpression(u("Page size:\\s+([0-9.]+) x ([0-9.]+) pts \\(A4\\)")).match(info);
    ASSERT_TRUE(tamanho.hasMatch()) << info.toStdString();
    // 297 mm are 297 * 72 / 25.4 = 841.89 points and 210 mm are 595.28, with the long side as the
    // width.
    EXPECT_NEAR(tamanho.captured(1).toDouble(), 841.89, 0.5);
    EXPECT_NEAR(tamanho.captured(2).toDouble(), 595.28, 0.5);

    const QString texto = paisagemTexto(pdf);
    // A turned title is split over two labels, so its halves are searched for apart. The line
    // break after SÉRIE 1 makes sure that no further digit follows.
    for (const char *t :
         {"DESTINATÁRIO", "/ REMETENTE", "CÁLCULO", "DO IMPOSTO", "TRANSPORTADOR", "VOL. TRANSP.", "DADOS",
          "ADICIONAIS", "RECEBEMOS DE LOJA DE INFORMATICA TESTE LTDA OS PRODUTOS",
          "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "DATA DE RECEBIMENTO", "Nº 000.001.234", "SÉRIE 1\n",
          "FL. 1/1", "MOUSE OPTICO USB", "529.982.247-25",
          "DATA / HORA DA IMPRESSÃO: 14/12/2026 15:42:07 - MARIA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // The landscape layout prints the series without leading zeros, unlike the portrait one.
    EXPECT_FALSE(texto.contains(u("SÉRIE 001")));
    // A formatted CPF has 14 characters, as many as a CNPJ has digits. Put through the CNPJ mask
    // again, 529.982.247-25 would start with 52.9.9.82.
    EXPECT_FALSE(texto.contains(u("52.9.9.82")));
    // A note of layout 4.00 without an invoice number prints no invoice box.
    EXPECT_FALSE(texto.contains(u("DADOS DA FATURA")));

    // The box titles stand turned: their words are taller than wide.
    for (const char *t : {"DESTINATÁRIO", "TRANSPORTADOR", "ADICIONAIS"}) {
        const QList<QRectF> caixas = paisagemPalavras(pdf, 1, QString::fromUtf8(t));
        // Exactly one match, so that the box measured next is the title's and the index exists.
        ASSERT_EQ(caixas.size(), 1) << t;
        // A word of this length set horizontally is far wider than tall; twice as tall as wide can
        // only come from turned text.
        EXPECT_GT(caixas[0].height(), 2 * caixas[0].width()) << t;
    }

    // The text checks above have run by now; without these tools only the bar code goes unread.
    if (!paisagemTem("pdftoppm") || !paisagemTem("zbarimg"))
        GTEST_SKIP() << "pdftoppm or zbarimg not installed";
    // Given without an extension: with -singlefile pdftoppm adds just .png and no page number.
    const QString png = p.pasta->path() + u("/pagina");
    testutil::runOutput(u("pdftoppm"), {u("-r"), u("200"), u("-png"), u("-singlefile"), pdf, png});
    // With --raw zbarimg leaves out the CODE-128 prefix, so a line holds the digits alone and can
    // be compared whole.
    const QString lido = testutil::runOutput(u("zbarimg"), {u("-q"), u("--raw"), png + u(".png")});
    EXPECT_TRUE(lido.split(u("\n")).contains(QString::fromLatin1(kPaisagemChave))) << lido.toStdString();
}

// Runs with one full row (5), the start of a second row (6) and one entry more than the 15 that
// are printed (16). One row has the short titles DUPL and PAGT, more rows the full words.
TEST(DANFeRLPaisagem, DuplicatasEPagamentosCincoPorLinhaAteQuinze)
{
    if (!paisagemTem("pdftotext"))
        GTEST_SKIP() << "poppler tools not installed";
    struct Caso
    {
        int quantidade;
        const char *tituloDup;
        const char *tituloPag;
    };
    for (const Caso &c :
         {Caso{5, "DUPL", "PAGT"}, Caso{6, "DUPLICATA", "PAGAMENTO"}, Caso{16, "DUPLICATA", "PAGAMENTO"}}) {
        SCOPED_TRACE(c.quantidade);
        // A new fixture in each turn; otherwise the entries of one case would add to the next.
        Paisagem p;
        p.danfe.ExibeCampoDePagamento = eipQuadro;
        // Drops the payments loaded from the XML, so that the count is exactly the case's.
        p.nota->pag.Clear();
        for (int i = 1; i <= c.quantidade; ++i) {
            TDupCollectionItem &d = *p.nota->Cobr.Dup.New();
            d.nDup = QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0'));
            d.dVenc = QDateTime(QDate(2027, 1, i), QTime());
            // Amounts from 101 for the duplicates and from 1001 for the payments tell both the
            // entry and the box by the number alone.
            d.vDup = rtl::Currency(100 + i);
            TpagCollectionItem &pg = *p.nota->pag.New();
            pg.tPag = tpag01;
            pg.vPag = rtl::Currency(1000 + i);
        }
        const QString pdf = p.pdf(c.quantidade == 16 ? u("danfe_paisagem_duplicatas.pdf") : QString());
        const QString texto = paisagemTexto(pdf);
        EXPECT_EQ(paisagemPalavras(pdf, 1, QString::fromUtf8(c.tituloDup)).size(), 1);
        EXPECT_EQ(paisagemPalavras(pdf, 1, QString::fromUtf8(c.tituloPag)).size(), 1);
        // The last entry expected: with 16 it is the 15th, so D015, 115,00 and 1.015,00 must be
        // there; with 6 it is D006, 106,00 and 1.006,00.
        const int impressas = std::min(c.quantidade, 15);
        EXPECT_TRUE(texto.contains(QStringLiteral("D%1").arg(impressas, 3, 10, QLatin1Char('0'))));
        EXPECT_TRUE(texto.contains(QStringLiteral("%1,00").arg(100 + impressas)));
        EXPECT_TRUE(texto.contains(QStringLiteral("1.0%1,00").arg(impressas, 2, 10, QLatin1Char('0'))));
        EXPECT_FALSE(texto.contains(u("D016")));
        EXPECT_FALSE(texto.contains(u("116,00")));
        EXPECT_FALSE(texto.contains(u("1.016,00")));
        // Five to a row: the sixth starts the second row under the first.
        if (c.quantidade >= 6) {
            // value(0) gives an empty rectangle when the word is not found; without D006 the
            // comparison of the tops then fails instead of reading past the list.
            const QRectF primeira = paisagemPalavras(pdf, 1, u("D001")).value(0);
            const QRectF sexta = paisagemPalavras(pdf, 1, u("D006")).value(0);
            EXPECT_NEAR(sexta.left(), primeira.left(), 1);
            EXPECT_GT(sexta.top(), primeira.top() + 6);
        }
    }
}

// The two settings decide what the columns beside the item total show: the discount as an amount,
// as a percentage, or followed by the net value.
TEST(DANFeRLPaisagem, DescontoEmValorPercentualOuComTotalLiquido)
{
    if (!paisagemTem("pdftotext"))
        GTEST_SKIP() << "poppler tools not installed";
    struct Caso
    {
        bool percentual, liquido;
        const char *legenda; // the discount column's captions
        const char *um;      // total and discount of item 1 (4 x 50,00 = 200,00, discount 10,00)
        const char *dois;    // of item 2 (no quantity, total 40,00, discount 4,00)
    };
    // Item 1: 10 of 200 is 5 percent and leaves 190. Item 2: 4 of 40 leaves 36, but as its
    // quantity is 0 the percentage column reads 0,00. With the net value the pair compared is
    // discount and net, as that column comes last.
    const Caso casos[] = {
        {false, false, "VALOR\\s+DESCONTO", "200,00\\s+10,00", "40,00\\s+4,00"},
        {true, false, "PERC.\\(%\\)\\s+DESCONTO", "200,00\\s+5,00", "40,00\\s+0,00"},
        {false, true, "VALOR\\s+LÍQUIDO", "10,00\\s+190,00", "4,00\\s+36,00"},
        // The percentage wins over the net value.
        {true, true, "PERC.\\(%\\)\\s+DESCONTO", "200,00\\s+5,00", "40,00\\s+0,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.legenda);
        Paisagem p;
        p.nota->Det.Clear();
        p.item(u("ITEM UM"), 4, 50, 200, 10);
        p.item(u("ITEM DOIS"), 0, 20, 40, 4);
        // The sum of the two items' discounts, 10 + 4, to keep the note's total in step with its
        // items.
        p.nota->Total.ICMSTot.vDesc = rtl::Currency(14);
        p.danfe.ImprimeDescPorPercentual = c.percentual;
        p.danfe.ImprimeTotalLiquido = c.liquido;
        const QString pdf = p.pdf(c.percentual && c.liquido ? u("danfe_paisagem_percentual.pdf") : QString());
        // Read with the layout kept, so that the columns of an item are on one line of text and
        // the patterns can span them.
        const QString texto = paisagemTexto(pdf, 1, true);
        // The first line holding the code, or an empty text, which matches none of the patterns
        // and so fails the check.
        auto linha = [&texto](const QString &inicio) {
            for (const QString &l : texto.split(u("\n")))
                if (l.contains(inicio))
                    return l;
            return QString();
        };
        EXPECT_TRUE(linha(u("P001")).contains(QRegularExpression(QString::fromUtf8(c.um))))
            << linha(u("P001")).toStdString();
        EXPECT_TRUE(linha(u("P002")).contains(QRegularExpression(QString::fromUtf8(c.dois))))
            << linha(u("P002")).toStdString();
        // The captions stand one over the other: read them top to bottom in the plain text.
        EXPECT_TRUE(paisagemTexto(pdf).contains(QRegularExpression(QString::fromUtf8(c.legenda))))
            << paisagemTexto(pdf).toStdString();
        // The run gives the printer its setting back.
        EXPECT_EQ(p.danfe.ImprimeTotalLiquido, c.liquido);
        if (c.percentual && c.liquido) {
            // The next note prints with the net value again.
            p.danfe.ImprimeDescPorPercentual = false;
            // Printed by the same printer object: a net value switched off for good by the
            // percentage run would show here.
            EXPECT_TRUE(paisagemTexto(p.pdf(), 1).contains(u("LÍQUIDO")));
        }
    }
}

// Tells the status text in the header from the large stamp over the page by counting: once is the
// text alone, twice the text and the stamp.
TEST(DANFeRLPaisagem, SituacaoDaNotaSemCarimboParaEventosDeCancelamento)
{
    if (!paisagemTem("pdftotext"))
        GTEST_SKIP() << "poppler tools not installed";
    struct Caso
    {
        int cStat;
        bool cancelada; // printed through the printer's cancelled entry
        const char *status;
        int vezes; // status text alone, or with the stamp
        bool protocolo;
    };
    // Status 135 and 101 print the cancelled text without a stamp; the printer's own Cancelada
    // flag adds the stamp even to a note of status 100. A denied note has it too. Status 539 falls
    // back to the note's xMotivo.
    const Caso casos[] = {
        {135, false, "NF-e CANCELADA", 1, true},
        {101, false, "NF-e CANCELADA", 1, true},
        {100, true, "NF-e CANCELADA", 2, true},
        {302, false, "NF-e DENEGADA", 2, true},
        {0, false, "NF-E NÃO ENVIADA PARA SEFAZ", 1, false},
        {539, false, "Duplicidade de NF-e", 1, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cStat);
        Paisagem p;
        p.nota->ProcNFe.cStat = c.cStat;
        // Set in all cases, though only the 539 case looks for it.
        p.nota->ProcNFe.xMotivo = u("Duplicidade de NF-e");
        p.danfe.Cancelada = c.cancelada;
        const QString pdf = p.pdf(c.cStat == 135 ? u("danfe_paisagem_135.pdf") : QString());
        const QString texto = paisagemTexto(pdf);
        EXPECT_EQ(texto.count(QString::fromUtf8(c.status)), c.vezes) << texto.toStdString();
        if (c.cStat == 135) {
            // The status reads below the key, never over its bars.
            const QList<QRectF> status = paisagemPalavras(pdf, 1, u("CANCELADA"));
            const QList<QRectF> chave = paisagemPalavras(pdf, 1, u("3524"));
            ASSERT_FALSE(status.isEmpty());
            ASSERT_FALSE(chave.isEmpty());
            // y grows downwards, so a top beyond the key's bottom means that the status stands
            // lower.
            EXPECT_GT(status[0].top(), chave[0].bottom());
        }
        EXPECT_EQ(texto.contains(u("PROTOCOLO DE AUTORIZAÇÃO DE USO")), c.protocolo);
        // This layout leaves the notice out even for the cases with no protocol, where the
        // portrait one prints it.
        EXPECT_FALSE(texto.contains(u("NÃO PROTOCOLADA")));
    }
}

// Places the receipt stub at either end of the sheet. On page 2, which has no stub, the header
// takes over its width, and the test measures this by how far words move between the pages.
TEST(DANFeRLPaisagem, PaginasSeguintesSemCanhotoComOCabecalhoAlargado)
{
    if (!paisagemTem("pdftotext"))
        GTEST_SKIP() << "poppler tools not installed";
    for (const TPosRecibo pos : {prCabecalho, prRodape}) {
        SCOPED_TRACE(int(pos));
        Paisagem p;
        p.danfe.PosCanhoto = pos;
        p.nota->Det.Clear();
        for (int i = 1; i <= 45; ++i)
            p.item(QStringLiteral("PRODUTO NUMERO %1").arg(i), 1, 10, 10, 0);
        const QString pdf = p.pdf(pos == prCabecalho ? u("danfe_paisagem_paginas.pdf") : QString());
        const QString info = testutil::runOutput(u("pdfinfo"), {pdf});
        // Stops here on another page count, because the checks that follow compare page 1 with
        // page 2.
        ASSERT_TRUE(info.contains(QRegularExpression(u("Pages:\\s+2\\n")))) << info.toStdString();
        const QString p1 = paisagemTexto(pdf, 1), p2 = paisagemTexto(pdf, 2);
        EXPECT_TRUE(p1.contains(u("RECEBEMOS DE")));
        EXPECT_FALSE(p2.contains(u("RECEBEMOS DE")));
        EXPECT_TRUE(p2.contains(u("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")));
        EXPECT_TRUE(p2.contains(u("PRODUTO NUMERO 45")));
        EXPECT_FALSE(p2.contains(u("INFORMAÇÕES COMPLEMENTARES")));
        EXPECT_TRUE(p2.contains(u("FL. 2/2")));

        // Page 2 starts at the margin; page 1 leaves the stub's width on the stub's side.
        const double margem = 8 * 72 / 25.4;
        // 0.75 turns the form's units into points, 96 to 72 an inch: 40 units would be 30 points.
        const double canhoto =
            (TfrlDANFeRLPaisagem::kLarguraCanhoto + TfrlDANFeRLPaisagem::kLarguraDivisao) * 0.75;
        const QRectF id1 = paisagemPalavras(pdf, 1, u("EMITENTE")).value(0);
        const QRectF id2 = paisagemPalavras(pdf, 2, u("EMITENTE")).value(0);
        const QRectF stub = paisagemPalavras(pdf, 1, u("RECEBEMOS")).value(0);
        // Without this, a word found on neither page would give two empty rectangles with equal
        // left edges.
        ASSERT_FALSE(id2.isNull());
        // prCabecalho puts the stub at the left, so page 1 starts further right than page 2.
        // prRodape puts it at the right, and both pages start at the same place.
        if (pos == prCabecalho) {
            EXPECT_NEAR(id1.left(), id2.left() + canhoto, 1);
            EXPECT_LT(stub.right(), margem + canhoto);
        } else {
            EXPECT_NEAR(id1.left(), id2.left(), 1);
            EXPECT_GT(stub.left(), 841.89 - margem - canhoto);
        }
        // The key's frame takes the stub's width: the key's text moves by half of it.
        const QRectF chave1 = paisagemPalavras(pdf, 1, u("3524")).value(0);
        const QRectF chave2 = paisagemPalavras(pdf, 2, u("3524")).value(0);
        // The key is centred in its frame. A frame growing to the left by 60 points moves its
        // centre 30 to the left; one growing to the right moves it 30 to the right.
        const double deslocamento = pos == prCabecalho ? -canhoto / 2 : canhoto / 2;
        EXPECT_NEAR(chave2.left() - chave1.left(), deslocamento, 1.5);
    }
}

// Combines a text too long for its box with the EAN column, several volumes, another font, a lower
// line height and a watermark, to see that they work together in one print.
TEST(DANFeRLPaisagem, DadosAdicionaisLongosContinuamEVolumesGanhamLinhas)
{
    if (!paisagemTem("pdftotext"))
        GTEST_SKIP() << "poppler tools not installed";
    Paisagem p;
    p.danfe.setExibeEAN(true);
    p.danfe.AlternaCoresProdutos = true;
    p.danfe.Fonte().Nome = nfCourierNew;
    p.danfe.AltLinhaComun = 26;
    // Numbered sentences make a piece lost or printed twice at the page break show up by its
    // number.
    QStringList frases;
    for (int i = 1; i <= 120; ++i)
        frases << QStringLiteral("Observacao numero %1 da nota.").arg(i);
    p.nota->InfAdic.infCpl = frases.join(u(" "));
    for (int i = 1; i <= 3; ++i) {
        TVolCollectionItem &v = *p.nota->Transp.Vol.New();
        v.qVol = i;
        v.esp = QStringLiteral("CAIXA%1").arg(i);
        // Gives 1.5, 3 and 4.5, printed with three decimals as 1,500, 3,000 and 4,500.
        v.pesoB = rtl::Currency(i * 1.5);
    }
    p.item(u("TECLADO"), 1, 80, 80, 0).Prod.cEAN = u("7891234567895");
    QImage marca(200, 160, QImage::Format_RGB32);
    marca.fill(QColor(0xD0, 0xE0, 0xF0));
    p.danfe.MarcadAgua = p.pasta->path() + u("/marca.png");
    ASSERT_TRUE(marca.save(p.danfe.MarcadAgua));
    const QString pdf = p.pdf(u("danfe_paisagem_continuacao.pdf"));
    const QString p1 = paisagemTexto(pdf, 1), p2 = paisagemTexto(pdf, 2);

    // The box of the first page holds what fits; the rest follows on a page of its own.
    EXPECT_TRUE(p1.contains(u("Observacao numero 1 da nota.")));
    EXPECT_FALSE(p1.contains(u("Observacao numero 120 da nota.")));
    EXPECT_TRUE(p2.contains(u("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES")));
    EXPECT_TRUE(p2.contains(u("Observacao numero 120 da nota.")));
    // simplified() turns line and page breaks into single spaces, so a sentence wrapped in the box
    // is found whole. The word after the number keeps 1 from matching in 10 or 120.
    const QString todo = (p1 + p2).simplified();
    for (int i = 1; i <= 120; ++i)
        EXPECT_EQ(todo.count(QStringLiteral("numero %1 da").arg(i)), 1) << i;

    // The EAN column, and one line of volume per volume.
    EXPECT_TRUE(p1.contains(u("7891234567895")));
    EXPECT_EQ(paisagemPalavras(pdf, 1, u("EAN")).size(), 1);
    for (const char *t : {"CAIXA1", "CAIXA2", "CAIXA3", "1,500", "3,000", "4,500"})
        EXPECT_TRUE(p1.contains(QString::fromLatin1(t))) << t;
    const QRectF v1 = paisagemPalavras(pdf, 1, u("CAIXA1")).value(0),
                 v3 = paisagemPalavras(pdf, 1, u("CAIXA3")).value(0);
    EXPECT_NEAR(v1.left(), v3.left(), 0.5);
    // Same left edge and a top below the first volume's bottom: the volumes stand in rows that do
    // not overlap.
    EXPECT_GT(v3.top(), v1.bottom());
}

// Prepares the form twice, without and with the width adjustment, and compares the controls
// themselves. It needs no PDF tool and therefore never skips.
TEST(DANFeRLPaisagem, ValoresAlinhadosAEsquerdaMaisEstreitosNoPDF)
{
    Paisagem p;
    double largura[2][3] = {};
    const char *const nomes[] = {"rllDestNome", "rllNatOperacao", "rllBaseICMS"};
    for (int k = 0; k < 2; ++k) {
        TfrlDANFeRLPaisagem form;
        // Note, printer and adjustment must be set before prepare(), which builds the layout from
        // them.
        form.NFeImpressa = p.nota;
        form.DANFeComponente = &p.danfe;
        form.AjusteLarguraPDF = k == 0 ? 0 : 10;
        form.RLNFe.Relatorio.clock = [&p] { return p.danfe.Agora(); };
        // The pages are not needed; the preparation leaves the final widths in the controls, which
        // are read next.
        form.RLNFe.Relatorio.prepare();
        for (int i = 0; i < 3; ++i) {
            const vxreport::Control *c = form.RLNFe.Relatorio.findControl(QString::fromLatin1(nomes[i]));
            ASSERT_NE(c, nullptr) << nomes[i];
            largura[k][i] = c->width;
        }
    }
    // Names and the nature of operation are aligned left; the amounts right.
    EXPECT_EQ(largura[0][0] - largura[1][0], 10);
    EXPECT_EQ(largura[0][1] - largura[1][1], 10);
    EXPECT_EQ(largura[0][2], largura[1][2]);
}

TEST(DANFeRLPaisagem, TitulosGiradosUmAbaixoETresMaisCurtosQueOQuadro)
{
    Paisagem p;
    // An invoice number and the setting together bring up the invoice box, whose turned title is
    // one of those measured.
    p.nota->Cobr.Fat.nFat = u("FAT-1");
    p.danfe.ExibeCampoFatura = true;
    // Finds a turned label by its exact caption, or null. The kind is tested before the casts, as
    // only a Label has these members. Horizontal captions with the same words are passed over.
    auto girado = [](const TfrlDANFeRLPaisagem &f, const QString &texto) -> const vxreport::Control * {
        for (const vxreport::Control *c : f.RLNFe.Relatorio.allControls())
            if (c->kind() == vxreport::Control::Kind::Label &&
                static_cast<const vxreport::Label *>(c)->turned() &&
                static_cast<const vxreport::Label *>(c)->caption == texto)
                return c;
        return nullptr;
    };
    for (int h : {30, 24}) {
        SCOPED_TRACE(h);
        p.danfe.AltLinhaComun = h;
        // A new form for each height, because the boxes are laid out from AltLinhaComun during the
        // preparation.
        TfrlDANFeRLPaisagem form;
        form.NFeImpressa = p.nota;
        form.DANFeComponente = &p.danfe;
        form.RLNFe.Relatorio.clock = [&p] { return p.danfe.Agora(); };
        const vxreport::PreparedReport paginas = form.RLNFe.Relatorio.prepare();
        if (h == 24) {
            const QString pdf = p.pasta->path() + u("/linhas24.pdf");
            vxreport::savePdf(paginas, pdf);
            paisagemGuardar(pdf, u("danfe_paisagem_linhas24.pdf"));
        }
        // Title, and the height of its box: the recipient's three rows, the
        // invoice's h + 4, the taxes' two rows, the transport's 3h + 2.
        const struct
        {
            const char *texto;
            double quadro;
        } casos[] = {{"DESTINATÁRIO", 3.0 * h + 1},
                     {"FATURA", h + 4.0},
                     {"DO IMPOSTO", 2.0 * h + 1},
                     {"TRANSPORTADOR", 3.0 * h + 2}};
        for (const auto &c : casos) {
            const vxreport::Control *t = girado(form, QString::fromUtf8(c.texto));
            ASSERT_NE(t, nullptr) << c.texto;
            EXPECT_EQ(t->top, 1) << c.texto;
            // Three less than the box: for the recipient 91 - 3 = 88 at h = 30 and 73 - 3 = 70 at
            // h = 24.
            EXPECT_EQ(t->height, c.quadro - 3) << c.texto;
        }
    }
}
