// The credit documents: promissory notes, trade bills, booklets and the
// invoice laid out and read back from their PDF; the invoice and bills of the
// store's sales, orders, rentals and notes; the instalment documents and
// their golden booklet receipts.
#include "credito_teste.h"
#include "dm.h"
#include "documentos_teste.h"
#include "entrypoints.h"
#include "imprimirfatura.h"
#include "imprimirparcelamento.h"
#include "platform/report/textlayout.h"
#include "printing_install.h"
#include "roteamento.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_dadosbase.h"
#include "vx_previewfr.h"
#include "vx_relcarne.h"
#include "vx_relduplicata.h"
#include "vx_relfatura.h"
#include "vx_relpromissoria.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Prints documents on a test store and checks what came out: the sheets kept in folhas, the PDF
// made from the last one, the database and the datasets of dm(). SetUp() seeds the credit data, a
// test then calls a print routine, and the helpers read the newest sheet through folhas.back().
// Because folhas, emails and erros pile up during a test, one that prints several times clears
// folhas in between, so that a size of 1 proves the latest call printed. Sizes are asserted before
// helpers that index into the sheet.
class CreditoTest : public documentosteste::DocumentoTeste
{
  protected:
    QStringList fixturas() const override { return creditoteste::fixturasCredito(); }
    void SetUp() override
    {
        // The base class must run first because the seeding works on loja. The guard skips the
        // seeding when the store is null or reports an error, so a failed setup does not end in a
        // null dereference here.
        DocumentoTeste::SetUp();
        if (loja && loja->erro.isEmpty())
            creditoteste::iniCredito(*loja, 1);
    }
    TDM &dm() { return *loja->dm; }
    // The last sheet's text, its blanks squeezed.
    QString folha()
    {
        // Only spaces and tabs are squeezed, so line breaks stay. A test looking for a sentence
        // that wraps on paper adds simplified(), which turns the breaks into single blanks too.
        return textoFolha().replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    }
    // Every text of the last sheet, page by page.
    QStringList textos() const
    {
        // An empty list can mean no sheet at all or a sheet without text, which is why callers
        // assert the size of folhas first. Entries are whole text primitives: contains() and
        // count() on the list need an exact match, and filter() is the one to use for part of a
        // text.
        QStringList r;
        if (folhas.empty())
            return r;
        for (const vxreport::Page &p : folhas.back().pages)
            for (const vxreport::Primitive &it : p.items)
                if (it.kind == vxreport::Primitive::Text)
                    r << it.text;
        return r;
    }
    // The left edge, within the band, of the first text that is exactly texto.
    double esquerda(const QString &texto) const
    {
        // Needs a sheet with at least one page, and looks at the first page only. Taking off the
        // left margin leaves a position in the layout's own coordinates, so the expected numbers
        // do not depend on the margin; -1 means the text was not found.
        const vxreport::PreparedReport &r = folhas.back();
        for (const vxreport::Primitive &p : r.pages.front().items)
            if (p.kind == vxreport::Primitive::Text && p.text == texto)
                return p.pageRect().left() - r.setup.marginLeft();
        return -1;
    }
    QString pagina()
    {
        // Reads folha.pdf from the disk, not the pages held in memory. Call folha() or
        // textoFolha() after the print and before this, or the size may belong to an earlier
        // sheet.
        return testutil::runOutput(QStringLiteral("pdfinfo"), {loja->caminho(QStringLiteral("folha.pdf"))});
    }
    // The first column of the first row, read on a connection of its own.
    QVariant valor(const QString &sql)
    {
        // A separate connection sees committed data only, so a value found here was really saved
        // and is not just sitting in a dataset's buffer. No row gives an invalid QVariant, which
        // toInt() turns into 0.
        fbtest::Database db(loja->caminho(QStringLiteral("DBEMPRESA.FDB")));
        const QList<QStringList> r = db.rows(sql);
        return r.isEmpty() ? QVariant() : QVariant(r.front().value(0));
    }
    // A step of 0 reads the generator without advancing it, so a test can look at the counter
    // before and after a print without using up a number.
    int gerador() { return valor(QStringLiteral("SELECT GEN_ID(GEN_FATURA, 0) FROM RDB$DATABASE")).toInt(); }
    // The last sheet's first page as build/screens/<nome>.png, for a look at its layout.
    void tela(const char *nome) const
    {
        // With no page to draw it returns quietly, and the result of save() is ignored: the
        // picture is an aid for the eye and cannot fail a test.
        if (folhas.empty() || folhas.back().pages.empty())
            return;
        QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
        vxreport::pageImage(folhas.back().pages.front(), 1.5)
            .save(testutil::buildPath(QStringLiteral("screens/")) + QLatin1String(nome) + QStringLiteral(".png"));
    }
    // Takes the "Erro" texts kept so far.
    QStringList tomaErros()
    {
        // Blank texts are dropped, and the list is emptied on the way out so that a later call
        // returns only newer messages.
        QStringList r;
        for (const QString &e : erros)
            if (!e.trimmed().isEmpty())
                r << e;
        erros.clear();
        return r;
    }
};

// ---- promissory notes ----------------------------------------------------------

TEST_F(CreditoTest, PromissoryNotesNumberedInOrderWithTheStatement)
{
    promissoria_start(QStringLiteral("LOJA TESTE"), QStringLiteral("12.345.678/0001-95"),
                      QStringLiteral("CAMPINAS"), QStringLiteral("SP"), QStringLiteral("MARIA CLIENTE"),
                      QStringLiteral("111.444.777-35"), QStringLiteral("RUA A, 10"));
    // All three notes pass 0 as first argument and still come out as 01, 02 and 03, so the number
    // follows the order of the calls. The total after the slash depends on notes added later: the
    // first one can read 01/03 only once the third is known.
    promissoria_add(0, QDate(2026, 3, 5), rtl::Currency(100));
    promissoria_add(0, QDate(2026, 4, 5), rtl::Currency(50.5));
    promissoria_add(0, QDate(2026, 5, 5), rtl::Currency(1234.56));
    promissoria_end();
    ASSERT_EQ(folhas.size(), 1u);
    tela("promissoria");
    const QStringList t = textos();
    for (const char *s :
         {"Nº 01/03", "Nº 02/03", "Nº 03/03", "Vencimento em quinta-feira, 5 de março de 2026",
          "Pagável em CAMPINAS/SP", "CAMPINAS, quinta-feira, 5 de março de 2026", "R$ 1.234,56",
          "NOTA PROMISSÓRIA", "MARIA CLIENTE", "RUA A, 10", "111.444.777-35"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Nº 04/03")));
    // The statement wraps over several lines, hence simplified(). It spells out the date and the
    // amount of the first note: day 5 is "cinco", 2026 is "dois mil e vinte e seis" and 100 is
    // "cem reais", with a blank inside both brackets.
    const QString f = folha().simplified();
    EXPECT_TRUE(f.contains(QStringLiteral(
        "Ao(s) cinco dia(s) do mês de março do ano de dois mil e vinte e seis, pagarei por esta única via de "
        "Nota Promissória a LOJA TESTE (CPF/CNPJ Nº 12.345.678/0001-95), ou à sua ordem a quantia de ( cem "
        "reais "
        "), em moeda corrente deste país.")))
        << f.toStdString();
}

// Starting and ending without a record still delivers one sheet, but not even the title is on it.
// Code that counts sheets cannot tell this case from a printed note.
TEST_F(CreditoTest, PromissoryNotesWithoutRecordsPrintNothing)
{
    promissoria_start(QStringLiteral("LOJA"), QString(), QStringLiteral("CAMPINAS"), QStringLiteral("SP"),
                      QStringLiteral("MARIA"), QString(), QString());
    promissoria_end();
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(QLatin1Char('\n')).toStdString();
}

// ---- trade bills -------------------------------------------------------------------

TEST_F(CreditoTest, AmountInWordsFilledWithStars)
{
    struct Caso
    {
        // Length of the amount in words, given as a run of x so that only the length matters.
        int palavras;
        // Whether the stars fall into two groups with a blank between them, which happens while
        // the words leave room on a first stretch of 69 characters.
        bool segundoGrupo;
    };
    // The total is 139, that is 69 + 1 + 69. With 50 letters: 50, a blank, 18 stars, a blank, 69
    // stars. With 68 the first group has no stars left, so two blanks meet. From 69 on there is a
    // single group: 69 + 1 + 69, or 80 + 1 + 58.
    for (const Caso c : {Caso{50, true}, Caso{68, true}, Caso{69, false}, Caso{80, false}, Caso{10, true}}) {
        const QString palavras(c.palavras, QLatin1Char('x'));
        const QString t = vxrelduplicata::ExtensoPreenchido(palavras);
        EXPECT_EQ(t.size(), 139) << c.palavras;
        EXPECT_TRUE(t.startsWith(palavras + QLatin1Char(' '))) << c.palavras;
        // Skips the words and the blank that ends them, so a blank found in the rest can only be
        // the one between the two groups.
        const QString resto = t.mid(c.palavras + 1);
        EXPECT_EQ(resto.contains(QLatin1Char(' ')), c.segundoGrupo) << c.palavras << " " << t.toStdString();
        if (c.segundoGrupo) {
            EXPECT_TRUE(t.endsWith(QLatin1Char(' ') + QString(69, QLatin1Char('*')))) << c.palavras;
        }
        // Stars and blanks together must make up the whole rest, which rules out any other filler
        // character.
        EXPECT_EQ(resto.count(QLatin1Char('*')) + resto.count(QLatin1Char(' ')), resto.size()) << c.palavras;
    }
}

TEST_F(CreditoTest, TradeBillAddressesLogoAndHalfSheet)
{
    const QString logo = loja->caminho(QStringLiteral("logo.png"));
    // A real image file is needed because the layout depends on it: the second run below names a
    // file that was not created and gets the layout without a logo.
    QImage imagem(60, 40, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    ASSERT_TRUE(imagem.save(logo));
    // The two addresses leave out different parts. The store's house number is empty and prints as
    // "s/n"; the customer's is two blanks and prints as "S/N". Other empty parts vanish together
    // with their comma, as in "RUA B, S/N, FUNDOS".
    auto conta = [](const QString &logotipo, bool meia) {
        duplicata_start(logotipo, meia);
        duplicata_add(QStringLiteral("LOJA TESTE"), QStringLiteral("RUA DAS PLACAS"), QString(), QString(),
                      QStringLiteral("CENTRO"), QStringLiteral("CAMPINAS"), QStringLiteral("SP"),
                      QStringLiteral("13010-000"), QStringLiteral("12.345.678/0001-95"),
                      QStringLiteral("ISENTO"), QStringLiteral("(19) 3333-0000"),
                      QStringLiteral("MARIA CLIENTE"), QStringLiteral("RUA B"), QStringLiteral("  "),
                      QStringLiteral("FUNDOS"), QString(), QStringLiteral("SUMARE"), QStringLiteral("SP"),
                      QStringLiteral("13170-000"), QStringLiteral("111.444.777-35"), QString(),
                      QDate(2026, 3, 5), QDate(2026, 4, 5), rtl::Currency(1234.56), QStringLiteral("9502"),
                      QStringLiteral("42"));
        duplicata_end();
    };
    conta(logo, false);
    ASSERT_EQ(folhas.size(), 1u);
    tela("duplicata");
    const QStringList t = textos();
    for (const char *s : {"RUA DAS PLACAS, s/n, CENTRO",
                          "CAMPINAS/SP - CEP: 13010-000",
                          "RUA B, S/N, FUNDOS",
                          "DUPLICATA",
                          "FATURA",
                          "NÚMERO",
                          "VALOR",
                          "NÚMERO DE ORDEM",
                          "VENCIMENTO",
                          "PARA USO DA",
                          "INSTITUIÇÃO FINANCEIRA",
                          "Valor por Extenso",
                          "NOME DO SACADO:",
                          "ENDEREÇO:",
                          "CEP:",
                          "MUNICÍPIO:",
                          "EST:",
                          "PRAÇA DE PAGAMENTO:",
                          "CNPJ / CPF (MF) Nº:",
                          "INSC. EST Nº:",
                          "Data de Emissão:",
                          "Assinatura do Sacado",
                          "Data do Aceite",
                          "Em: ____/____/________",
                          "Assinatura do Emitente",
                          "R$ 1.234,56",
                          "05/04/2026",
                          "9502",
                          "42",
                          "SUMARE"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.join(QLatin1Char('\n')).toStdString();
    // The logo pushes the store's block to the right: the name starts at 159 here and at 17
    // without a logo, a shift of 142. The lines below it sit 2 further in, at 161 and 19.
    EXPECT_DOUBLE_EQ(esquerda(QStringLiteral("LOJA TESTE")), 159);
    EXPECT_DOUBLE_EQ(esquerda(QStringLiteral("RUA DAS PLACAS, s/n, CENTRO")), 161);
    const QString f = folha().simplified();
    // The words of 1.234,56 take 69 characters: a blank ends them and 69 stars follow.
    EXPECT_TRUE(
        f.contains(QStringLiteral("um mil e duzentos e trinta e quatro reais e cinquenta e seis centavos ") +
                   QString(69, QLatin1Char('*'))))
        << f.toStdString();
    EXPECT_TRUE(f.contains(
        QStringLiteral("Reconhecemos a exatidão desta duplicata de venda mercantil, na importância "
                       "acima que pagaremos a LOJA TESTE ou à sua ordem, na praça e vencimento "
                       "indicados.")))
        << f.toStdString();
    // pdfinfo gives the size in points, and A4 is about 595 x 842. The pattern takes 841 as well
    // and optional decimals on the width, to allow for rounding.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12]"))
                    .match(pagina())
                    .hasMatch());

    folhas.clear();
    conta(loja->caminho(QStringLiteral("sem_logo.png")), true);
    ASSERT_EQ(folhas.size(), 1u);
    // A logo path that leads to no file is no error: the bill prints and its text moves left into
    // the free space.
    EXPECT_DOUBLE_EQ(esquerda(QStringLiteral("LOJA TESTE")), 17);
    EXPECT_DOUBLE_EQ(esquerda(QStringLiteral("(19) 3333-0000")), 19);
    // Called for its effect, not its text, so that pagina() measures this half sheet. The sheet
    // keeps A4's width, but its 396 or 397 points of height are about 140 mm, less than half of
    // A4's 842.
    textoFolha();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 39[67]")).match(pagina()).hasMatch())
        << pagina().toStdString();
}

// ---- booklets ------------------------------------------------------------------------

TEST_F(CreditoTest, BookletModelsPrintTheirSlips)
{
    struct Caso
    {
        // The model passed to carne_start(), and how many parts a slip has, counted by how often
        // the due date is printed.
        int modelo, vias;
        // Whether the model prints the "1 de 10" count and the message given as last argument;
        // models 3, 4 and 5 do, 1, 2 and 6 do not.
        bool parcela;
    };
    for (const Caso c : {Caso{1, 3, false}, Caso{2, 2, false}, Caso{3, 3, true}, Caso{4, 2, true},
                         Caso{5, 2, true}, Caso{6, 2, false}}) {
        folhas.clear();
        carne_start(c.modelo);
        // The months start at 1, so the first slip falls due on 05/04/2026, not in March. That
        // date belongs to one slip and must therefore appear once per part.
        for (int i = 1; i <= 10; ++i)
            carne_add(QStringLiteral("MARIA CLIENTE"), QStringLiteral("RUA A, 10"),
                      QStringLiteral("VENDA 951"), QStringLiteral("LOJA TESTE"),
                      QDate(2026, 3, 5).addMonths(i), rtl::Currency(30), QStringLiteral("PROMO"));
        carne_end();
        ASSERT_EQ(folhas.size(), 1u) << c.modelo;
        tela(QStringLiteral("carne_modelo%1").arg(c.modelo).toLatin1().constData());
        const QStringList t = textos();
        // For model 3 this means 10 slips of 3 parts, so 30 captions and 30 messages, while the
        // store's name shows on one part of a slip and gives 10. The count covers every page of
        // the sheet.
        EXPECT_EQ(t.count(QStringLiteral("Vencimento")), 10 * c.vias) << c.modelo;
        EXPECT_EQ(t.count(QStringLiteral("LOJA TESTE")), 10) << c.modelo;
        EXPECT_EQ(t.count(QStringLiteral("05/04/2026")), c.vias) << c.modelo;
        EXPECT_EQ(t.count(QStringLiteral("PROMO")), c.parcela ? 10 * c.vias : 0) << c.modelo;
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(t.count(QStringLiteral("%1 de 10").arg(i)), c.parcela ? c.vias : 0)
                << c.modelo << " " << i;
    }
    folhas.clear();
    // A model outside 1 to 6 raises no error: the sheet arrives, but the slip added to it leaves
    // no text.
    carne_start(7);
    carne_add(QStringLiteral("MARIA"), QString(), QString(), QString(), QDate(2026, 4, 5), rtl::Currency(1),
              QString());
    carne_end();
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_TRUE(textos().isEmpty());
}

// ---- invoice report ------------------------------------------------------------------

TEST_F(CreditoTest, InvoiceTotalsPhonesNumberAndBands)
{
    // Blank and empty numbers are skipped together with their separator, so two filled ones out of
    // four give a single comma.
    EXPECT_EQ(
        fatura_aux_montafone(QStringLiteral("1111"), QStringLiteral("  "), QStringLiteral("2222"), QString()),
        QStringLiteral("1111, 2222"));
    // The run with delivery also adds a payment, so the delivery and payment bands appear together
    // in one run and are both absent in the other.
    for (const bool entrega : {false, true}) {
        folhas.clear();
        fatura_start(42, QStringLiteral("MARIA CLIENTE"), QStringLiteral("RUA A, 10"), QDate(2026, 3, 4),
                     QStringLiteral("1111, 2222"), QString(), QStringLiteral("111.444.777-35"), QString(),
                     QStringLiteral("RUA DA OBRA, 77"), false, entrega);
        // The discount applies per unit: 2 x (10.00 - 1.50) is the subtotal of 17.00. Taken once
        // from the line it would be 18.50. The freight of 5.00 given to fatura_finish() brings the
        // total to 22.00.
        fatura_additem(QStringLiteral("MOUSE"), 2, rtl::Currency(10), rtl::Currency(1.5));
        if (entrega)
            fatura_addpagto(QStringLiteral("BOLETO"), QDate(2026, 4, 4), rtl::Currency(22));
        fatura_finish(QStringLiteral("OBRIGADO"), QStringLiteral("maria@exemplo.com.br"), rtl::Currency(5));
        ASSERT_EQ(folhas.size(), 1u);
        const QStringList t = textos();
        for (const char *s :
             {"Fatura Nº 0000042", "Fatura", "04/03/2026", "1111, 2222", "R$ 17,00", "R$ 5,00", "R$ 22,00",
              "R$ 1,50", "MOUSE", "OBRIGADO", "SubTotal:", "Frete:", "Total da Fatura:"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n"
                                                          << t.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(t.contains(QStringLiteral("CONDIÇÕES DE PAGAMENTO")), entrega);
        EXPECT_EQ(t.contains(QStringLiteral("ENTREGA:")), entrega);
        EXPECT_EQ(t.contains(QStringLiteral("RUA DA OBRA, 77")), entrega);
        if (entrega) {
            EXPECT_TRUE(
                t.contains(QStringLiteral("FORMA: BOLETO - VENCIMENTO: 04/04/2026 - VALOR: R$ 22,00")));
        }
        // Measured from the customer's caption down to the item header, the delivery address takes
        // 18 units (100 - 82); without it the items move up and leave no gap.
        EXPECT_DOUBLE_EQ(topo(QStringLiteral("QTDE")) - topo(QStringLiteral("CLIENTE")), entrega ? 100 : 82);
        // The customer's captions print whole, colon included, whatever the face.
        for (const vxreport::Primitive &p : folhas.back().pages.front().items)
            if (p.kind == vxreport::Primitive::Text && p.text.endsWith(QLatin1Char(':')) && !p.clip.isEmpty()) {
                EXPECT_LE(p.pageRect().left() + vxreport::textWidth(p.font, p.text), p.clip.right() + 0.5)
                    << p.text.toStdString();
            }
        EXPECT_EQ(emails.value(0), QStringLiteral("maria@exemplo.com.br"));
    }
    // Half sheet.
    folhas.clear();
    // No customer, no date and no item still make a sheet. The title is passed here, while the
    // runs above left it empty and got "Fatura".
    fatura_start(1, QString(), QString(), QDate(), QString(), QString(), QString(),
                 QStringLiteral("NOTA DE COBRANÇA"), QString(), true, false);
    fatura_finish(QString(), QString(), rtl::Currency());
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_TRUE(textos().contains(QStringLiteral("NOTA DE COBRANÇA")));
    textoFolha();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 39[67]"))
                    .match(pagina())
                    .hasMatch());
}

// ---- invoices and bills of the store's documents ---------------------------------------

TEST_F(CreditoTest, SaleInvoicedTwiceKeepsItsNumber)
{
    const int antes = gerador();
    ImprimirFatura(950, 1);
    ASSERT_EQ(folhas.size(), 1u);
    // Holds only because sale 950 starts without an invoice number, so the first print draws
    // exactly one from the generator.
    const int numero = antes + 1;
    EXPECT_EQ(gerador(), numero);
    EXPECT_EQ(valor(QStringLiteral("SELECT VEN_FATURA FROM VENDAS WHERE VEN_CODIGO = 950")).toInt(), numero);
    EXPECT_FALSE(dm().Concluindo);
    QStringList t = textos();
    // The number is padded with zeros to seven digits, so 43 prints as "0000043".
    const QString titulo =
        QStringLiteral("Fatura Nº ") + QStringLiteral("%1").arg(numero, 7, 10, QLatin1Char('0'));
    for (const QString &s :
         {titulo, QStringLiteral("MARIA CLIENTE ME"), QStringLiteral("04/03/2026"),
          QStringLiteral("(19) 3333-4444, (19) 98888-7777"), QStringLiteral("R$ 17,00"),
          QStringLiteral("R$ 5,00"), QStringLiteral("R$ 22,00"),
          QStringLiteral("FORMA: DINHEIRO - VENCIMENTO: 04/03/2026 - VALOR: R$ 10,00"),
          QStringLiteral("FORMA: BOLETO - VENCIMENTO: 04/04/2026 - VALOR: R$ 6,00"),
          QStringLiteral("OBRIGADO PELA PREFERENCIA"), QStringLiteral("ENTREGAR APOS AS 14H")})
        EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("ENTREGA:")));
    EXPECT_EQ(emails.value(0), QStringLiteral("maria@exemplo.com.br"));
    // The documents stay open on the sale.
    EXPECT_TRUE(dm().VEN.Active() && dm().VEI.Active() && dm().CON.Active() && dm().CAI.Active());

    folhas.clear();
    // Removing the entry first makes sure that the one run below was registered by
    // InstallPrinting(). The same sale and kind go through it, and the title and generator show
    // that the saved number was used again instead of a new one.
    entrypoints::Unregister(QStringLiteral("ImprimirFatura"));
    InstallPrinting();
    entrypoints::RunPrint(QStringLiteral("ImprimirFatura"), {950, 1});
    ASSERT_EQ(folhas.size(), 1u);
    EXPECT_TRUE(textos().contains(titulo));
    EXPECT_EQ(gerador(), numero);
}

TEST_F(CreditoTest, AFailedNumberPostPrintsNothing)
{
    const int antes = gerador();
    // The sale's own handler is kept and put back right after the call. EXPECT_THROW matters here:
    // an ASSERT would leave the test on failure, before the handler is restored.
    auto regra = dm().VEN.BeforePost;
    dm().VEN.BeforePost = [](vxdb::DataSet &) {
        throw vxdb::EDatabaseError(QStringLiteral("gravação recusada"));
    };
    EXPECT_THROW(ImprimirFatura(950, 1), vxdb::EDatabaseError);
    dm().VEN.BeforePost = regra;
    EXPECT_TRUE(folhas.empty());
    EXPECT_FALSE(dm().Concluindo);
    // Back in browse with the field at 0, the dataset has dropped the refused edit; left in edit
    // mode, it would hold a number that the database does not have.
    EXPECT_EQ(dm().VEN.State(), vxdb::DataSetState::Browse);
    EXPECT_EQ(dm().VEN.FieldByName(QStringLiteral("VEN_FATURA")).AsInteger(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT VEN_FATURA FROM VENDAS WHERE VEN_CODIGO = 950")).toInt(), 0);
    // A generator is not undone by a rollback, so the failed attempt may have used up a number. A
    // gap of one is accepted; more would mean that it was drawn repeatedly.
    EXPECT_LE(gerador(), antes + 1);
}

TEST_F(CreditoTest, ClosingTextWithoutStrayCarriageReturn)
{
    struct Caso
    {
        // Goes into the UPDATE as it stands, so it must be a piece of SQL: a bare NULL, or a text
        // with its own quotes.
        const char *texto;
        // With 0 the sale's remark is printed, with 1 it is left out.
        int obs;
        QStringList presentes, ausentes;
    };
    const Caso casos[] = {
        {"NULL", 1, {}, {"ENTREGAR APOS AS 14H"}},
        {"NULL", 0, {"ENTREGAR APOS AS 14H"}, {}},
        {"'PAGAVEL EM CARTORIO'", 1, {"PAGAVEL EM CARTORIO"}, {"ENTREGAR APOS AS 14H"}},
    };
    for (const Caso &c : casos) {
        loja->exec(QStringLiteral("UPDATE CONFIGURA SET CFG_FATURA_TEXTREL = %1, CFG_IMPOBSFATURA = %2")
                       .arg(QLatin1String(c.texto))
                       .arg(c.obs));
        // The open dataset still holds the row read before the UPDATE. Without closing and opening
        // it, the print would work with the previous case's settings.
        dm().CFG.Close();
        dm().CFG.Open();
        folhas.clear();
        ImprimirFatura(950, 1);
        ASSERT_EQ(folhas.size(), 1u);
        const QStringList t = textos();
        // The cases leave out the closing text, the remark or both. A line break added for a part
        // that is not there would show up as character 13 at the edge of some text, so the whole
        // sheet is searched.
        for (const QString &s : t)
            EXPECT_FALSE(s.contains(QChar(13))) << c.texto << " " << s.toStdString();
        for (const QString &s : c.presentes)
            EXPECT_TRUE(t.contains(s)) << c.texto << " " << s.toStdString();
        for (const QString &s : c.ausentes)
            EXPECT_FALSE(t.contains(s)) << c.texto << " " << s.toStdString();
    }
}

TEST_F(CreditoTest, RentalInvoiceItemsAndDelivery)
{
    // Kind 3 is a rental; 1 is a sale, 2 a service order, 4 a note and 5 the receivables already
    // open in CAI.
    ImprimirFatura(960, 3);
    ASSERT_EQ(folhas.size(), 1u);
    tela("fatura_locacao");
    const QStringList t = textos();
    for (const char *s : {"MOUSE (DE 05/03/2026 A 10/03/2026)", "CABO MONTADO", "ENTREGA:", "RUA DA OBRA, 77",
                          "R$ 50,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.join(QLatin1Char('\n')).toStdString();
    // The company name, blank for this customer, prints blank: not his name.
    EXPECT_FALSE(t.contains(QStringLiteral("JOAO DE FORA"))) << t.join(QLatin1Char('\n')).toStdString();
    // filter() looks for part of a text, so this catches the item followed by any period. Only the
    // mouse carries its rental dates; this item prints its bare description.
    EXPECT_FALSE(t.filter(QStringLiteral("CABO MONTADO (")).size());
}

TEST_F(CreditoTest, BillsMessagesForMissingNumberAndPaidInstalments)
{
    // Four ways to be turned away, each with one message: a sale not yet invoiced, a service order
    // likewise, no rental chosen (code 0), and a sale with nothing left to pay. The messages are
    // checked in this order.
    ImprimirDuplicata(951, 1);
    ImprimirDuplicata(512, 2);
    ImprimirDuplicata(0, 3);
    ImprimirDuplicata(952, 1);
    const QStringList e = tomaErros();
    ASSERT_EQ(e.size(), 4) << e.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        e[0].contains(QStringLiteral("Para emitir duplicatas é necessário antes emitir uma fatura !")));
    EXPECT_TRUE(e[0].contains(QStringLiteral("parcelas da venda em haver"))) << e[0].toStdString();
    EXPECT_TRUE(e[1].contains(QStringLiteral("parcelas da ordem de serviço em haver"))) << e[1].toStdString();
    EXPECT_EQ(e[2], QStringLiteral("Nenhuma locação selecionada!"));
    EXPECT_EQ(e[3], QStringLiteral("Não há parcelas pendentes para impressão de duplicatas !"));
    EXPECT_TRUE(folhas.empty());
    // Leaving early must close the datasets as well, just as a finished print does.
    EXPECT_FALSE(dm().CAI.Active() || dm().CON.Active());
}

TEST_F(CreditoTest, BillsOfOpenInstalmentsNotesAndReceivables)
{
    // The bills need the invoice number, so the invoice comes first. Without it this sale would
    // get the message about a missing invoice and no sheet.
    ImprimirFatura(950, 1);
    const QString numero =
        valor(QStringLiteral("SELECT VEN_FATURA FROM VENDAS WHERE VEN_CODIGO = 950")).toString();
    folhas.clear();
    ImprimirDuplicata(950, 1);
    ASSERT_EQ(folhas.size(), 1u);
    QStringList t = textos();
    // Two bills, 9502 and 9503, carry the invoice number once each.
    EXPECT_EQ(t.count(numero), 2) << t.join(QLatin1Char('\n')).toStdString();
    for (const char *s : {"9502", "9503", "RUA DAS PLACAS, s/n, CENTRO", "RUA A, 10, CENTRO", "04/04/2026",
                          "04/05/2026", "05/03/2026"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.join(QLatin1Char('\n')).toStdString();
    // Paid and zero instalments make no bill.
    EXPECT_FALSE(t.contains(QStringLiteral("9501")) || t.contains(QStringLiteral("9504")));
    // Unlike ImprimirFatura(), which leaves the sale's datasets open, printing bills closes them.
    // A caller that still needs them has to open them again.
    EXPECT_FALSE(dm().CAI.Active() || dm().CON.Active() || dm().NFP.Active());

    // A note's bills: "001", "002" in due-date order.
    folhas.clear();
    ImprimirDuplicata(970, 4);
    ASSERT_EQ(folhas.size(), 1u);
    t = textos();
    EXPECT_EQ(t.count(QStringLiteral("1234")), 2);
    // Checked first so that the comparisons below work on a text that was found. Equal heights
    // then tie 001 to 90.00 and 002 to 10.00, which shows that number and amount come from the
    // same instalment.
    ASSERT_GE(topo(QStringLiteral("001")), 0);
    EXPECT_LT(topo(QStringLiteral("001")), topo(QStringLiteral("002")));
    EXPECT_DOUBLE_EQ(topo(QStringLiteral("001")), topo(QStringLiteral("R$ 90,00")));
    EXPECT_DOUBLE_EQ(topo(QStringLiteral("002")), topo(QStringLiteral("R$ 10,00")));
    EXPECT_FALSE(dm().NFP.Active());

    // The rental's customer has billing fields but no billing street.
    folhas.clear();
    ImprimirFatura(960, 3);
    folhas.clear();
    // The street decides for the address as a whole: as the billing one is missing, the city is
    // not taken from the billing fields either.
    ImprimirDuplicata(960, 3);
    ASSERT_EQ(folhas.size(), 1u);
    t = textos();
    EXPECT_TRUE(t.contains(QStringLiteral("RIO DE JANEIRO"))) << t.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("NITEROI")));

    // Open receivables as the caller left them: each row's own customer and
    // document; the billing street wins.
    dm().DataCase.OpenDataSetSQL(QStringLiteral("CAI"),
                                 QStringLiteral("WHERE CAI_ID = :ID ORDER BY CAI_VENCIMENTO"), 0,
                                 QVariantMap{{QStringLiteral("ID"), QStringLiteral("VEN951")}});
    folhas.clear();
    // With kind 5 the rows of CAI are the input, so they must be opened beforehand. Sale 951 has
    // no invoice at this point and kind 1 would refuse it, but here its three open instalments
    // print.
    ImprimirDuplicata(1, 5);
    ASSERT_EQ(folhas.size(), 1u);
    t = textos();
    EXPECT_EQ(t.count(QStringLiteral("CAIXA POSTAL 55, S/N, CENTRO")), 3)
        << t.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CH-000123")));
    EXPECT_FALSE(t.contains(QStringLiteral("9510")));
    // The dataset is closed even though the caller opened it, so the rows are gone after the
    // print.
    EXPECT_FALSE(dm().CAI.Active());
}

// ---- instalment documents ------------------------------------------------------------

TEST_F(CreditoTest, PromissoryNotesOfTheOpenInstalments)
{
    // The last argument picks the document offered after a sale: 5 promissory notes, 6 invoice and
    // bills, 7 the extract, 1 none. It counts when ImprimirParcelamento() gets false and an empty
    // code; with true, the code passed, such as PRO, decides instead.
    creditoteste::iniCredito(*loja, 5);
    respostas->add(QStringLiteral("Imprimir promissórias"), 1);
    ImprimirParcelamento(false, QString(), QStringLiteral("VEN951"), 951, 1);
    // The sheet alone would not prove that the user was asked, so the windows opened so far are
    // searched for the question's title.
    bool perguntou = false;
    for (const ui::OpenedWindow &w : respostas->opened())
        perguntou |= w.title == QStringLiteral("Imprimir promissórias");
    EXPECT_TRUE(perguntou);
    ASSERT_EQ(folhas.size(), 1u);
    const QStringList t = textos();
    for (const char *s : {"Nº 01/03", "Nº 02/03", "Nº 03/03", "FORNECEDOR LTDA",
                          "CAIXA POSTAL 55, CENTRO - CONTAGEM/MG - CEP: 32000-000"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.join(QLatin1Char('\n')).toStdString();
    // The sale has a paid instalment besides the three open ones. It gets no note and does not
    // count in the total either, so the notes read 01/03 and not 01/04.
    EXPECT_FALSE(t.contains(QStringLiteral("Nº 04/04")) || t.contains(QStringLiteral("Nº 01/04")));
    EXPECT_EQ(emails.value(0), QStringLiteral("compras@fornecedor.com.br"));
    EXPECT_FALSE(dm().CAI.Active() || dm().CON.Active());

    // Declined: nothing printed, the datasets closed.
    folhas.clear();
    respostas->add(QStringLiteral("Imprimir promissórias"), 2);
    entrypoints::Unregister(QStringLiteral("ImprimirParcelamento"));
    InstallPrinting();
    // The entry point takes its values in another order than the function: the document's id, its
    // number, then the code.
    entrypoints::RunPrint(QStringLiteral("ImprimirParcelamento"),
                          {QStringLiteral("VEN951"), 951, QStringLiteral("PRO")});
    EXPECT_TRUE(folhas.empty());
    EXPECT_FALSE(dm().CAI.Active() || dm().CON.Active());

    // Choice 1 and no open instalment: not even asked.
    const auto abertas = respostas->opened().size();
    creditoteste::iniCredito(*loja, 1);
    // Two separate reasons for silence. VEN951 has open instalments, but choice 1 offers no
    // document; VEN952 is asked for with PRO, but has nothing open. Comparing the number of
    // windows before and after shows that neither call put a question.
    ImprimirParcelamento(false, QString(), QStringLiteral("VEN951"), 951, 1);
    ImprimirParcelamento(true, QStringLiteral("PRO"), QStringLiteral("VEN952"), 952, 1);
    EXPECT_EQ(respostas->opened().size(), abertas);
    EXPECT_TRUE(folhas.empty());
}

TEST_F(CreditoTest, BookletReceiptsMatchTheirGoldenFiles)
{
    respostas->add(QStringLiteral("Imprimir carnês"), 1);
    for (const vendasteste::ReciboVenda &r : creditoteste::recibosCredito()) {
        const QByteArray esperado =
            testutil::readFile(testutil::fixture(QStringLiteral("printing/credito/") + r.arquivo));
        const QByteArray obtido = r.imprime(*loja);
        // A missing or empty golden file must stop the test here, otherwise an empty receipt would
        // match it.
        ASSERT_FALSE(esperado.isEmpty()) << r.arquivo.toStdString();
        EXPECT_EQ(obtido, esperado) << r.arquivo.toStdString() << "\n" << obtido.toStdString();
        // Three open instalments, signed once or twice each; the paid one never.
        const QString texto = QString::fromLatin1(obtido);
        const int vias = r.arquivo.contains(QStringLiteral("duas")) ? 2 : 1;
        EXPECT_EQ(texto.count(QStringLiteral("Vencimento: ")), 3 * vias) << r.arquivo.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("ENTRADA")));
    }
    EXPECT_FALSE(dm().CAI.Active() || dm().CON.Active());
}

TEST_F(CreditoTest, BookletSheetOfTheConfiguredModel)
{
    // The stored model counts from zero: 2 gives the sheet of carne_start(3), with three parts and
    // the instalment count. Three slips thus make 9 messages and 9 addresses, but 3 store names,
    // one per slip.
    creditoteste::modeloCarne(*loja, 2);
    respostas->add(QStringLiteral("Imprimir carnês"), 1);
    ImprimirParcelamento(true, QStringLiteral("CAR_A4"), QStringLiteral("VEN951"), 951, 1);
    ASSERT_EQ(folhas.size(), 1u);
    const QStringList t = textos();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(t.count(QStringLiteral("%1 de 3").arg(i)), 3) << t.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(t.count(QStringLiteral("LOJA TESTE")), 3);
    EXPECT_EQ(t.count(QStringLiteral("PAGUE EM DIA E GANHE DESCONTO")), 9);
    EXPECT_EQ(t.filter(QStringLiteral("CAIXA POSTAL 55, CENTRO - CONTAGEM/MG")).size(), 9);
}

TEST_F(CreditoTest, BoletosGetTheCustomersAddressForTheirEmail)
{
    QVariantMap recebido;
    QString destino;
    int linhas = 0;
    // Takes the place of the boleto printing and records what it would see. The address and the
    // rows have to be read inside the call, because ImprimirParcelamento() empties the global and
    // closes CAI before it returns.
    entrypoints::RegisterCall(QStringLiteral("TDM.BoletoCentral"), [&](QVariantMap &v) {
        recebido = v;
        destino = preview_emaildestino;
        for (dm().CAI.First(); !dm().CAI.Eof(); dm().CAI.Next())
            ++linhas;
    });
    respostas->add(QStringLiteral("Imprimir boletos"), 1);
    ImprimirParcelamento(true, QStringLiteral("BOL"), QStringLiteral("VEN951"), 951, 1);
    // The handler holds references to this test's local variables, so it must be gone before they
    // are.
    entrypoints::Unregister(QStringLiteral("TDM.BoletoCentral"));
    EXPECT_EQ(recebido.value(QStringLiteral("Modo")).toString(), QStringLiteral("TODOS"));
    EXPECT_EQ(recebido.value(QStringLiteral("EmailDestino")).toString(),
              QStringLiteral("compras@fornecedor.com.br"));
    EXPECT_EQ(destino, QStringLiteral("compras@fornecedor.com.br"));
    EXPECT_EQ(linhas, 3);
    EXPECT_TRUE(preview_emaildestino.isEmpty());
    EXPECT_FALSE(dm().CAI.Active());
}

TEST_F(CreditoTest, InvoiceAndBillsInOneGo)
{
    creditoteste::iniCredito(*loja, 6);
    respostas->add(QStringLiteral("Imprimir fatura e duplicatas"), 1);
    ImprimirParcelamento(false, QString(), QStringLiteral("VEN951"), 951, 1);
    // One answer yields two sheets, the invoice and then the bills. The order is needed because
    // the bills rely on the number that the invoice saves; textos() reads the last sheet, where
    // the address with "S/N" marks the bills.
    ASSERT_EQ(folhas.size(), 2u);
    EXPECT_TRUE(textos().contains(QStringLiteral("CAIXA POSTAL 55, S/N, CENTRO")));
    EXPECT_GT(valor(QStringLiteral("SELECT VEN_FATURA FROM VENDAS WHERE VEN_CODIGO = 951")).toInt(), 0);
    EXPECT_FALSE(dm().CAI.Active() || dm().CON.Active());
}

TEST_F(CreditoTest, ExtractPrintedWithoutItsOwnQuestion)
{
    creditoteste::iniCredito(*loja, 7);
    respostas->add(QStringLiteral("Imprimir extrato de pagamentos"), 1);
    // Before any document chose a page format there is none to print on.
    ImprimirParcelamento(false, QString(), QStringLiteral("VEN951"), 951, 1);
    EXPECT_EQ(perguntas(), 0);
    EXPECT_TRUE(folhas.empty());
    EXPECT_FALSE(dm().CAI.Active() || dm().CON.Active());
    // On the format the sale's document was printed on.
    FormatoImpressao = 1;
    ImprimirParcelamento(false, QString(), QStringLiteral("VEN951"), 951, 1);
    // The offer was already answered in the instalment window, so the extract must not ask a
    // second time.
    EXPECT_EQ(perguntas(), 0);
    ASSERT_EQ(folhas.size(), 1u);
    const QString f = folha();
    EXPECT_TRUE(f.contains(QStringLiteral("EXTRATO DE PAGAMENTO DA VENDA nº 000951"))) << f.toStdString();
    EXPECT_FALSE(dm().CAI.Active() || dm().CON.Active());
}

} // namespace
