// The DANFSe printer: the link with the NFS-e component, the number formats
// of the portrait layout, the printed documents read back from PDF files with
// the poppler tools (the QR code with zbarimg), the file names of several
// documents, printing as one job and the prints of a send.
#include "cenario_ws.h"
#include "componente_nfse.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "platform/report/output.h"
#include "radunfse.h"
#include "radunfsedanfseclass.h"
#include "radunfsedanfserl.h"
#include "radunfsedanfserlclass.h"
#include "radunfsedanfserlretrato.h"
#include "radunfsenotasfiscais.h"
#include "respostas_envio.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using componentenfse::Componente;
using componentenfse::erroDe;

namespace {

// The four tools are asked for together, so a test that reads only text is skipped too where
// zbarimg is missing. Tests that look at prepared pages, controls or preview jobs don't call it
// and run anywhere.
bool ferramentas()
{
    return testutil::haveTools({"pdftotext", "pdfinfo", "pdftoppm", "zbarimg"});
}

// The text of a PDF with the layout kept, or else in the order it was drawn
// (for texts the layout prints over others).
QString textoPDF(const QString &pdf, bool layout = true)
{
    // The "-" after the file name makes pdftotext write to standard output, which is where
    // runOutput takes the text from.
    QStringList args{layout ? u("-layout") : u("-raw")};
    return testutil::runOutput(u("pdftotext"), args << pdf << u("-"));
}

// A line of pdfinfo has the field name, a colon, padding and the value. The colon belongs to the
// match, so asking for "Page" doesn't find "Pages:". The first matching line wins, and a missing
// field gives a null string.
QString campoPdf(const QString &pdf, const QString &campo)
{
    for (const QString &l : testutil::runOutput(u("pdfinfo"), {pdf}).split(u("\n")))
        if (l.startsWith(campo + u(":")))
            return l.mid(campo.size() + 1).trimmed();
    return QString();
}

// The codes zbarimg reads on the first page rendered at 192 dpi.
QStringList codigos(const QString &pdf, const QString &pasta)
{
    // The base name goes without an extension: with -singlefile, pdftoppm adds ".png" and no page
    // number. A later call with the same folder writes over the earlier image.
    const QString base = pasta + u("/pagina");
    testutil::runOutput(u("pdftoppm"), {u("-r"), u("192"), u("-f"), u("1"), u("-l"), u("1"), u("-png"),
                                        u("-singlefile"), pdf, base});
    // --raw leaves out the symbology prefix and -q the summary, so every line is the content of
    // one code and can be compared whole. A page without a code gives an empty list once the empty
    // parts are skipped.
    return testutil::runOutput(u("zbarimg"), {u("-q"), u("--raw"), base + u(".png")})
        .split(u("\n"), Qt::SkipEmptyParts);
}

// Keeps a copy of a printout beside the screen grabs, for looking at.
void guardarTela(const QString &pdf, const QString &nome)
{
    const QString pasta = QCoreApplication::applicationDirPath() + u("/../screens");
    QDir().mkpath(pasta);
    const QString destino = QDir(pasta).absoluteFilePath(nome);
    // QFile::copy refuses to write over an existing file, so the copy of an earlier run has to go
    // first. The results aren't checked, so a failed copy doesn't fail the test.
    QFile::remove(destino);
    QFile::copy(pdf, destino);
}

// The texts of a prepared page.
QStringList textos(const vxreport::PreparedReport &r)
{
    // One entry per text primitive, in page order and then in drawing order. A contains() on this
    // list therefore compares whole texts, not parts of them, unlike a contains() on the text of a
    // PDF.
    QStringList t;
    for (const vxreport::Page &p : r.pages)
        for (const vxreport::Primitive &pr : p.items)
            if (pr.kind == vxreport::Primitive::Text)
                t << pr.text;
    return t;
}

componentenfse::TProvedorTeste abrasf2()
{
    return {u("WebISSv2"), u("ABRASFv2"), {}, {}};
}

// A component of the ABRASF 2 template with a linked printer writing PDF
// files into the component's folder, at the fixed print time of the tests.
struct Impressora
{
    // Declared before danfse because members are built in this order and destroyed in reverse: the
    // constructor needs a live component to link and to get the folder from, and the printer goes
    // away while the component still exists.
    Componente comp{abrasf2(), false};
    TRADuNFSeDANFSeRL danfse;
    Impressora()
    {
        danfse.SetRADuNFSe(&comp.nfse);
        danfse.SetPathPDF(pasta());
        // The footer shows this moment as "05/03/2024 14:07", without the seconds. With the real
        // clock the checks of the footer couldn't use fixed texts.
        danfse.Relogio = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 41)); };
        danfse.Usuario = u("caixa1");
        // With an empty name the "Desenvolvido por" line isn't printed; a test that wants the line
        // sets the name itself.
        danfse.Sistema.clear();
        // With the preview on and no preview window set, ImprimirDANFSe throws, so tests that want
        // a preview turn this on and install PreviewCapturado.
        danfse.MostraPreview = false;
    }
    QString pasta() const { return comp.caminho(u("pdf")); }
    radunfse::TNotasFiscais &notas() { return comp.nfse.NotasFiscais(); }
    // A document of the reference set, numbered.
    TNFSe &documento(const char *caso = "empresa", const QString &numero = u("123"))
    {
        // The document stays in the component's list, and the caller gets a reference to that very
        // one. Changes made through it show up in the next print. The number is set after
        // preencher so that the one given here is the one that stays.
        TNFSe &n = notas().Add().NFSe();
        rpsreferencia::Caso(u(caso)).preencher(n);
        n.Numero = numero;
        return n;
    }
    // The document's PDF and its text.
    QString pdf(TNFSe &n)
    {
        // Prints this document alone, however many the component holds. ArquivoPDF has to be read
        // after the print, as it gives the path of the file written last. The document is printed
        // again on every call, so a test can change a field and call it once more.
        danfse.ImprimirDANFSePDF(&n);
        return danfse.ArquivoPDF();
    }
    QString texto(TNFSe &n, bool layout = true) { return textoPDF(pdf(n), layout); }
    // The layout's form for the document, prepared, with the line-break
    // token of PDF output.
    std::unique_ptr<TfrlDANFSeRLRetrato> formulario(TNFSe &n, vxreport::PreparedReport *paginas = nullptr)
    {
        auto f = std::make_unique<TfrlDANFSeRLRetrato>();
        // The document and the printer must be in place before prepare(), which fills the form's
        // controls from them. The form is returned after that pass, so tests can look up a control
        // by name with Controle and read its final caption, size or picture.
        f->NFSe = &n;
        f->DANFSe = &danfse;
        // The clock holds a pointer to this Impressora, so the form returned must not outlive it.
        f->RLNFSe.Relatorio.clock = [this] { return danfse.Agora(); };
        // The pages are handed over only to a caller that asks for them; otherwise they are
        // dropped and just the filled controls remain.
        vxreport::PreparedReport p = f->RLNFSe.Relatorio.prepare();
        if (paginas)
            *paginas = std::move(p);
        return f;
    }
};

// Sends the preview's jobs to a list while it lives.
struct PreviewCapturado
{
    // One entry for each job shown, copied out of the callback, so the pages can be read after the
    // print call has returned.
    std::vector<vxreport::PreparedReport> jobs;
    PreviewCapturado()
    {
        // The preview is set on the class, not on one printer, so it also catches the prints of
        // printers created later. The callback holds this, so the object has to stay where it was
        // built until its destructor takes the callback out.
        TRADuNFSeDANFSeRL::SetPreview(
            [this](const vxreport::PreparedReport &job, TDFeFiltroPDF &) { jobs.push_back(job); });
    }
    // Leaves the class without a preview window, so that the next test doesn't print into a list
    // that is gone.
    ~PreviewCapturado() { TRADuNFSeDANFSeRL::SetPreview(nullptr); }
};

// Printing goes to a PDF file while it lives.
struct ImpressaoEmArquivo
{
    QString arquivo;
    explicit ImpressaoEmArquivo(const QString &a) : arquivo(a)
    {
        // The callback changes the QPrinter's output to a PDF file, so no real printer is needed.
        // It is set on the class, hence the reset in the destructor, and it keeps its own copy of
        // the path.
        TfrlDANFSeRL::SetDestinoImpressao([a](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(a);
        });
    }
    ~ImpressaoEmArquivo() { TfrlDANFSeRL::SetDestinoImpressao(nullptr); }
};

} // namespace

// ---------------------------------------------------------------------------
// Number formats

TEST(DANFSeFormatos, NumeroCompetenciaCEPEDocumentos)
{
    // Digits are padded with zeros on the left to eleven places. A number with a letter in it, or
    // an empty one, prints as eleven zeros, and a longer one is kept whole: the thirteen digits of
    // the last case aren't cut.
    EXPECT_EQ(danfseretrato::NumeroOnzeDigitos(u("123")), u("00000000123"));
    EXPECT_EQ(danfseretrato::NumeroOnzeDigitos(u("12A")), u("00000000000"));
    EXPECT_EQ(danfseretrato::NumeroOnzeDigitos(QString()), u("00000000000"));
    EXPECT_EQ(danfseretrato::NumeroOnzeDigitos(u("2026000000123")), u("2026000000123"));

    // The period may come as year and month, as a date in either order or with a time after it;
    // what is printed is month and year, the day being dropped. An empty period leaves the slash
    // alone.
    const struct
    {
        const char *competencia, *impressa;
    } competencias[] = {
        {"202403", "03/2024"},
        {"03/2024", "03/2024"},
        {"15/03/2024", "03/2024"},
        {"2024-03-15", "03/2024"},
        {"", "/"},
        {"2024-03-15T00:00:00", "03/2024"},
    };
    for (const auto &c : competencias)
        EXPECT_EQ(danfseretrato::Competencia(u(c.competencia)), u(c.impressa)) << c.competencia;

    // Short codes are filled up on both sides of the hyphen: "1310100" gains a zero on the left
    // and gives 01310-100, "01310" gains the suffix 000, and "123" gets both and gives 00123-000.
    const struct
    {
        const char *cep, *impresso;
    } ceps[] = {{"", "00000-000"},
                {"01310", "01310-000"},
                {"1310100", "01310-100"},
                {"01001-000", "01001-000"},
                {"123", "00123-000"}};
    for (const auto &c : ceps)
        EXPECT_EQ(danfseretrato::CEP(u(c.cep)), u(c.impresso)) << c.cep;

    // Thirteen digits are a CNPJ that lost its leading zero, which is put back. A CPF already
    // formatted comes out unchanged, and an empty one prints the form filled with zeros.
    EXPECT_EQ(danfseretrato::CNPJ(u("4252011000110")), u("04.252.011/0001-10"));
    EXPECT_EQ(danfseretrato::CPF(u("123.456.789-09")), u("123.456.789-09"));
    EXPECT_EQ(danfseretrato::CPF(QString()), u("000.000.000-00"));
}

TEST(DANFSeFormatos, TelefonePelaQuantidadeDeDigitos)
{
    // Leading zeros are dropped before the digits are counted, and the count picks the form.
    // "011999998888" has twelve digits, eleven after the zero goes, and so prints like
    // "11999998888". Seven digits fit no form and the text stays as it came; zeros alone print
    // nothing.
    const struct
    {
        const char *fone, *impresso;
    } casos[] = {
        {"", ""},
        {"0", ""},
        {"000", ""},
        {"33334444", "3333-4444"},
        {"3333-444", "3333-444"},
        {"999998888", "99999-8888"},
        {"(11) 3333-4444", "(11)3333-4444"},
        // Ten digits left after a leading zero: no area code unless its digits 2 and 3 are "00".
        {"01133334444", "1133-334-444"},
        {"08001234567", "(80)0123-4567"},
        {"11999998888", "(11)99999-8888"},
        {"011999998888", "(11)99999-8888"},
        {"551133334444", "+55(11)3333-4444"},
        {"5511999998888", "+55(11)99999-8888"},
        // From thirteen digits on, zeros after the country code go too.
        {"55011999998888", "+55(11)99999-8888"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(danfseretrato::Telefone(u(c.fone)), u(c.impresso)) << c.fone;
}

// ---------------------------------------------------------------------------
// The printed document

TEST(DANFSeRetrato, CabecalhoPrestadorTomadorValoresERodape)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    Impressora imp;
    // The stub repeats the number of the document, which is why it is expected twice in the text
    // below and once after the stub is turned off.
    imp.danfse.ImprimeCanhoto = true;
    imp.danfse.Prefeitura = u("PREFEITURA DE TESTE;SECRETARIA DA FAZENDA");
    TNFSe &n = imp.documento();
    n.Competencia = u("202403");
    n.CodigoVerificacao = u("AB12CD34");
    n.PrestadorServico.RazaoSocial = u("Tervalo Informática Ltda");
    n.PrestadorServico.IdentificacaoPrestador.Cnpj = u("11222333000181");
    n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal = u("12345");
    n.PrestadorServico.Endereco.Endereco = u("Avenida Paulista");
    n.PrestadorServico.Endereco.Numero = u("1000");
    n.PrestadorServico.Endereco.Bairro = u("Bela Vista");
    n.PrestadorServico.Endereco.CEP = u("01310100");
    n.PrestadorServico.Endereco.xMunicipio = u("São Paulo");
    n.PrestadorServico.Contato.Telefone = u("1130304040");
    n.Servico.xItemListaServico = u("Suporte técnico");
    n.Servico.xCodigoTributacaoMunicipio = u("Manutenção de equipamentos");
    // The net value expected below isn't lowered by these 3,50: it is 1.500,00 less the
    // withholdings of 84,75 and the ISS of 70,00, which gives 1.345,25. The ISS is 5% of the base,
    // 1.500,00 - 100,00 = 1.400,00.
    n.Servico.Valores.OutrasRetencoes = rtl::Currency(3.5);

    // A link makes the page carry a QR code beside the remarks, so the copy kept for looking at
    // shows that part of the layout too.
    n.Link = u("https://nfse.municipio.example/consulta?numero=123");
    const QString t = textoPDF(imp.pdf(n));
    guardarTela(imp.danfse.ArquivoPDF(), u("danfse_retrato.pdf"));
    EXPECT_EQ(t.count(u("00000000123")), 2) << "header and stub";
    // Texts not set above, such as those of the taker, the values and the construction codes, come
    // from the reference case "empresa". The stub's date is built from the document's own issue
    // date and has a two-digit year.
    for (const QString &esperado :
         {u("PREFEITURA DE TESTE"), u("SECRETARIA DA FAZENDA"),
          u("Nota Fiscal de Serviço Eletrônica - NFS-e"), u("03/2024"), u("AB12CD34"), u("Sao Paulo/SP"),
          u("Tervalo Informática Ltda"), u("11.222.333/0001-81"),
          u("Avenida Paulista, 1000 - Bela Vista - CEP: 01310-100"), u("3550308 - São Paulo"),
          u("(11)3030-4040"), u("04.252.011/0001-10"), u("Rua das Flores, 120 - Centro - CEP: 01001-000"),
          u("Sala 3"), u("(11)3333-4444"), u("110042490114"), u("998877"), u("14.01 - Suporte técnico"),
          u("Manutenção de equipamentos"), u("Código de Tributação do Município:"),
          // Services, deductions, base, rate, ISS, withholdings (PIS + COFINS + IR + CSLL) and the net value.
          u("1.500,00"), u("100,00"), u("1.400,00"), u("5,00"), u("70,00"), u("84,75"), u("3,50"),
          u("1.345,25"), u("1 - Sim"), u("VALOR TOTAL DA NOTA = R$ 1.500,00"), u("DETALHAMENTO ESPECIFICO"),
          u("OB2026-01"), u("ART778899"), u("Pedido 77 - entrega na obra"), u("Recebi(emos) de"),
          u("Emissão:") + n.DataEmissao.toString(u("dd/MM/yy")) +
              u("-Tomador:Escritório Contábil Silva & Filhos Ltda-Total:1.345,25")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(u("AMBIENTE DE HOMOLOGAÇÃO")));
    EXPECT_FALSE(t.contains(u("Desenvolvido por")));
    // pdftotext rebuilds the gaps between texts from their positions, so the number of blanks
    // can't be relied on here. The exact blanks are checked on the prepared page further down.
    EXPECT_TRUE(QRegularExpression(u("DATA E HORA DA IMPRESSÃO: 05/03/2024 14:07\\s+USUÁRIO: caixa1"))
                    .match(t)
                    .hasMatch());

    // The footer exactly as laid out: three blanks before the user.
    vxreport::PreparedReport paginas;
    imp.danfse.Sistema = u("TERVALO NX");
    // The form returned is dropped at once; the pages were moved into the caller's variable and
    // don't need it.
    imp.formulario(n, &paginas);
    const QStringList linhas = textos(paginas);
    EXPECT_TRUE(linhas.contains(u("DATA E HORA DA IMPRESSÃO: 05/03/2024 14:07   USUÁRIO: caixa1")))
        << linhas.join(u("|")).toStdString();
    EXPECT_TRUE(linhas.contains(u("Desenvolvido por TERVALO NX")));

    // Without the stub, its number is gone; a number of letters prints zeros.
    imp.danfse.ImprimeCanhoto = false;
    // "NF12" isn't a number, so it prints as eleven zeros. Finding them once shows both that the
    // header has them and that the stub is gone.
    n.Numero = u("NF12");
    const QString semCanhoto = imp.texto(n);
    EXPECT_EQ(semCanhoto.count(u("00000000000")), 1);
    EXPECT_FALSE(semCanhoto.contains(u("Recebi(emos) de")));
}

TEST(DANFSeRetrato, CompetenciasImpressas)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    Impressora imp;
    TNFSe &n = imp.documento("cpf");
    // Under the caption, beside the RPS number: the footer's print date
    // (05/03/2024) holds "03/2024" too and must not stand in for it.
    const struct
    {
        const char *competencia;
        // The pattern starts at a line break and allows only blanks before the period, and it
        // wants the RPS number 124 right after it. This ties the match to the line under the
        // caption.
        QRegularExpression impressa;
    } casos[] = {
        {"202403", QRegularExpression(u("\\n\\s+03/2024\\s+124\\s"))},
        {"03/2024", QRegularExpression(u("\\n\\s+03/2024\\s+124\\s"))},
        {"15/03/2024", QRegularExpression(u("\\n\\s+03/2024\\s+124\\s"))},
        {"2024-03-15", QRegularExpression(u("\\n\\s+03/2024\\s+124\\s"))},
        // A lone "/" under the caption, beside the RPS number.
        {"", QRegularExpression(u("\\n\\s+/\\s+124\\s"))},
    };
    for (const auto &c : casos) {
        // The same document is printed again for each period, as the form takes the field's value
        // at print time.
        n.Competencia = u(c.competencia);
        const QString t = imp.texto(n);
        EXPECT_TRUE(c.impressa.match(t).hasMatch()) << c.competencia << "\n" << t.toStdString();
        // A full date must lose its day on the page, not just gain the short form somewhere else.
        EXPECT_FALSE(t.contains(u("15/03/2024"))) << c.competencia;
    }
    // The page of a six-digit period, to be looked at.
    n.Competencia = u("202403");
    // pdftoppm doesn't create folders, so the one for the image has to exist before it runs.
    // Nothing is checked on this image.
    QDir().mkpath(testutil::buildPath(u("screens")));
    testutil::runOutput(u("pdftoppm"), {u("-r"), u("80"), u("-f"), u("1"), u("-l"), u("1"), u("-png"),
                                        u("-singlefile"), imp.pdf(n), testutil::buildPath(u("screens/danfse_competencia"))});
}

TEST(DANFSeRetrato, TextosDaImpressoraOndeODocumentoNaoTem)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    Impressora imp;
    TRADuNFSeDANFSeRL &d = imp.danfse;
    d.RazaoSocial = u("Loja Reserva ME");
    d.CNPJ_Prestador = u("11.444.777/0001-61");
    d.InscMunicipal = u("IM-555");
    d.Endereco = u("  Rua Reserva, 10 - Centro - CEP: 01001-000  ");
    d.Complemento = u("Loja 2");
    d.Municipio = u("Municipio Reserva");
    d.UF = u("MG");
    d.Fone = u("3133334444");
    d.EMail_Prestador = u("loja@reserva.example");
    d.T_Endereco = u("Rua do Tomador 5");
    d.T_Complemento = u("Fundos");
    d.T_Fone = u("31999998888");
    d.T_Email = u("tomador@reserva.example");
    d.T_InscEstadual = u("IE-TOMADOR");
    d.T_InscMunicipal = u("IM-TOMADOR");
    // The semicolon separates the lines of the printer's remarks, so the page shows two lines and
    // no semicolon between them.
    d.OutrasInformacaoesImp = u("Linha um;Linha dois");
    TNFSe &n = imp.documento("cpf");
    // The printer's remarks and state are printed where the document has none, so both fields of
    // the reference case are emptied before the print.
    n.OutrasInformacoes.clear();
    n.PrestadorServico.Endereco.UF.clear();

    const QString t = imp.texto(n);
    // The printer's address for the taker has no postal code of its own, and the document has none
    // either, so the line ends in "CEP: 00000-000", the form an empty code takes.
    for (const QString &esperado :
         {u("Loja Reserva ME"), u("11.444.777/0001-61"), u("IM-555"),
          u("Rua Reserva, 10 - Centro - CEP: 01001-000"), u("Loja 2"), u("Municipio Reserva"), u("MG"),
          u("(31)3333-4444"), u("loja@reserva.example"), u("Rua do Tomador 5 - CEP: 00000-000"), u("Fundos"),
          u("(31)99999-8888"), u("tomador@reserva.example"), u("IE-TOMADOR"), u("IM-TOMADOR"), u("Linha um"),
          u("Linha dois"),
          // The taker's document as held (a formatted CPF, longer than
          // eleven characters) prints in the CNPJ form.
          u("00.012.345/6789-09")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(u("Linha um;Linha dois")));
    EXPECT_FALSE(t.contains(u("DETALHAMENTO ESPECIFICO"))) << "no construction codes, no construction lines";

    // The document's own texts win over the printer's.
    n.PrestadorServico.RazaoSocial = u("Razao do Documento");
    // With a street of its own the taker's line is built from the document's fields, and the
    // printer's T_Endereco is left out. The five digits of the code print as 30130-000.
    n.Tomador.Endereco.Endereco = u("Rua Propria");
    n.Tomador.Endereco.CEP = u("30130");
    const QString proprio = imp.texto(n);
    EXPECT_TRUE(proprio.contains(u("Razao do Documento")));
    EXPECT_FALSE(proprio.contains(u("Loja Reserva ME")));
    // The separators of the address line stay even when the number and the district are empty,
    // hence a comma and two hyphens in a row before the postal code.
    EXPECT_TRUE(QRegularExpression(u("Rua Propria,\\s+-\\s+-\\s+CEP: 30130-000")).match(proprio).hasMatch())
        << proprio.toStdString();
}

// The taker's document prints as a CNPJ when its text is longer than eleven
// characters, else as a CPF; the digits are then padded to the form's length.
TEST(DANFSeRetrato, DocumentoDoTomadorPeloTamanhoDoTexto)
{
    // No PDF tools are needed here: the caption is read from the prepared form.
    Impressora imp;
    TNFSe &n = imp.documento("cpf");
    // The length counts punctuation, the padding only digits. "123.456.789-09" has fourteen
    // characters, so its eleven digits are padded to 00012345678909 and print as
    // 00.012.345/6789-09. "1234-5" has six characters, so it takes the CPF form and becomes
    // 000.000.123-45.
    const struct
    {
        const char *documento, *impresso;
    } casos[] = {
        {"12345678909", "123.456.789-09"},
        {"11222333000181", "11.222.333/0001-81"},
        {"123456789012", "00.123.456/7890-12"},
        {"", "000.000.000-00"},
        {"123.456.789-09", "00.012.345/6789-09"},
        {"1234-5", "000.000.123-45"},
    };
    for (const auto &c : casos) {
        n.Tomador.IdentificacaoTomador.CpfCnpj = u(c.documento);
        // A new form is prepared for each case, since the label gets its caption during prepare()
        // from the document as it is at that moment.
        auto f = imp.formulario(n);
        EXPECT_EQ(f->Controle<vxreport::Label>(u("rllTomaCNPJ"))->caption, u(c.impresso)) << c.documento;
    }
}

TEST(DANFSeRetrato, HomologacaoECancelada)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    Impressora imp;
    TNFSe &n = imp.documento("cpf");
    // These texts are drawn across the page, over others, so the prints of this test are read in
    // drawing order; with the layout kept they could be mixed with the texts below them.
    const QString homologacao = u("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    const QString cancelada = u("NFS-e CANCELADA");

    n.Producao = snSim;
    QString t = imp.texto(n, false);
    EXPECT_FALSE(t.contains(homologacao) || t.contains(cancelada));

    // Outside production the page says it has no fiscal value; the same document marked snSim
    // prints neither text.
    n.Producao = snNao;
    t = imp.texto(n, false);
    EXPECT_TRUE(t.contains(homologacao));
    EXPECT_FALSE(t.contains(cancelada));

    // Cancelled whatever the environment: by its cancellation date or the printer's switch.
    n.NfseCancelamento.DataHora = QDateTime(QDate(2024, 3, 4), QTime(10, 0));
    t = imp.texto(n, false);
    EXPECT_TRUE(t.contains(cancelada));
    // The page has one such text at most: the cancellation takes the place of the homologation
    // text, although the document is still outside production.
    EXPECT_FALSE(t.contains(homologacao));

    // A null date takes the cancellation back and production is restored, so the text found next
    // can come only from the printer's switch.
    n.NfseCancelamento.DataHora = QDateTime();
    n.Producao = snSim;
    imp.danfse.Cancelada = true;
    t = imp.texto(n, false);
    EXPECT_TRUE(t.contains(cancelada));
}

TEST(DANFSeRetrato, NFSeCanceladaDoLeiauteABRASF2)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    Impressora imp;
    ASSERT_TRUE(imp.notas().LoadFromFile(testutil::fixture(u("nfse/nfse/abrasfv2/nfse_cancelada.xml"))));
    TNFSe &n = imp.notas()[0].NFSe();
    // Read in drawing order because this document is cancelled and the text saying so lies over
    // others.
    const QString t = imp.texto(n, false);
    for (const QString &esperado :
         {u("2026000000123"), u("03/2026"), u("125"), u("AB12CD34"), u("NFS-e CANCELADA"), u("Joao da Silva"),
          u("123.456.789-09"), u("Tervalo Informatica Ltda"), u("(11)3030-4040"), u("Manutencao de servidor"),
          u("VALOR TOTAL DA NOTA = R$ 800,00"), u("Sao Paulo/SP")})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
    // With no name given by the caller, the file is named after the document's id, followed by
    // "-nfse.pdf".
    EXPECT_EQ(imp.danfse.ArquivoPDF(),
              imp.pasta() + u("/") + imp.comp.nfse.GerarIdArquivo(&n) + u("-nfse.pdf"));
}

TEST(DANFSeRetrato, ServicoLivreOuDetalhadoPorItem)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    Impressora imp;
    TNFSe &n = imp.documento();
    // The web services' token breaks the description's lines in a PDF.
    imp.comp.nfse.Configuracoes().WebServices().QuebradeLinha = u("|");
    n.Servico.Discriminacao = u("Primeira linha|Segunda linha");
    // This item is added to those of the reference case and has no total on purpose: the detailed
    // print has to work it out, 3 x 10,50 = 31,50.
    TItemServicoCollectionItem &semTotal = *n.Servico.ItemServico.New();
    semTotal.Descricao = u("Visita avulsa|no local");
    semTotal.Quantidade = rtl::Currency(3);
    semTotal.ValorUnitario = rtl::Currency(10.5);

    // The free description is printed first because the detailed print writes the totals into the
    // items. In the other order the check that the items are left alone would fail.
    QString t = imp.texto(n);
    EXPECT_TRUE(QRegularExpression(u("Primeira linha\\s*\\n.*Segunda linha")).match(t).hasMatch())
        << t.toStdString();
    EXPECT_FALSE(t.contains(u("Qtde")));
    EXPECT_FALSE(t.contains(u("Fonte ATX 500W")));
    EXPECT_EQ(semTotal.ValorTotal, rtl::Currency()) << "the free description leaves the items alone";

    // From here on the items take the place of the free description, whose text must no longer be
    // on the page.
    imp.danfse.DetalharServico = true;
    n.Producao = snNao;
    t = textoPDF(imp.pdf(n));
    guardarTela(imp.danfse.ArquivoPDF(), u("danfse_retrato_detalhado.pdf"));
    EXPECT_FALSE(t.contains(u("Primeira linha")));
    for (const QString &coluna : {u("Qtde"), u("Descrição"), u("Valor"), u("Total")})
        EXPECT_TRUE(t.contains(coluna)) << coluna.toStdString();
    // One row per item: quantity, description, unit value, total.
    for (const char *linha :
         {"2,00\\s+Mão de obra técnica\\s+300,00\\s+600,00", "1,00\\s+Fonte ATX 500W\\s+250,50\\s+250,50",
          "3,00\\s+Limpeza interna\\s+216,50\\s+649,50", "3,00\\s+Visita avulsa\\s+10,50\\s+31,50"})
        EXPECT_TRUE(QRegularExpression(u(linha)).match(t).hasMatch()) << linha << "\n" << t.toStdString();
    // The token breaks the description of an item as well, so its second part is printed apart
    // from the row matched above.
    EXPECT_TRUE(t.contains(u("no local")));
    // The total printed is kept in the item.
    EXPECT_EQ(semTotal.ValorTotal, rtl::Currency(31.5));
}

TEST(DANFSeRetrato, QRCodeDoLinkAoLadoDasObservacoes)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    Impressora imp;
    TNFSe &n = imp.documento("cpf");
    const QString link = u("https://nfse.municipio.example/consulta?numero=123&codigo=AB12CD34");
    // The blanks around the link must not get into the code: the content read back is compared
    // with the bare address.
    n.Link = u("  ") + link + u("  ");

    auto form = imp.formulario(n);
    auto *qr = form->Controle<vxreport::Image>(u("rliQRCode"));
    // The image exists only on a page with a code, so the pointer has to be checked before it is
    // used. The case without a link further down relies on the same lookup giving null.
    ASSERT_TRUE(qr);
    EXPECT_TRUE(qr->visible);
    EXPECT_EQ(QRectF(qr->left, qr->top, qr->width, qr->height), QRectF(648, 3, 90, 90));
    EXPECT_TRUE(qr->stretch);
    // The remarks give up 100 units of their 743 to make room for the code, which starts at 648,
    // five units past their new right edge.
    EXPECT_EQ(form->Controle<vxreport::Memo>(u("rlmDadosAdicionais"))->width, 643);
    // One pixel per module, a quiet zone of one module around the code.
    EXPECT_EQ(qr->picture.width(), qr->picture.height());
    EXPECT_EQ(qr->picture.pixelColor(0, 0), QColor(Qt::white));
    // With the quiet zone one module wide, pixel (1, 1) is the corner of the code's top left
    // finder pattern, which is dark in every QR code.
    EXPECT_EQ(qr->picture.pixelColor(1, 1), QColor(Qt::black));

    // zbarimg gives the bytes back with the byte-order mark stripped.
    const QString pdf = imp.pdf(n);
    EXPECT_EQ(codigos(pdf, imp.pasta()), QStringList{link});

    // A remark with "http://" makes the code too, from its address on.
    n.Link.clear();
    n.OutrasInformacoes = u("Consulte em HTTP://nfse.municipio.example/v?c=1 ");
    EXPECT_EQ(codigos(imp.pdf(n), imp.pasta()), QStringList{u("HTTP://nfse.municipio.example/v?c=1")});

    // No link and a remark without "http://": no code, the remarks keep their width.
    n.OutrasInformacoes = u("Consulte em https://nfse.municipio.example");
    EXPECT_TRUE(codigos(imp.pdf(n), imp.pasta()).isEmpty());
    auto semLink = imp.formulario(n);
    EXPECT_FALSE(semLink->Controle<vxreport::Image>(u("rliQRCode")));
    EXPECT_EQ(semLink->Controle<vxreport::Memo>(u("rlmDadosAdicionais"))->width, 743);
}

// ---------------------------------------------------------------------------
// Files and jobs

TEST(DANFSeRL, TresDocumentosTresArquivosComTituloEPalavrasChave)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    Impressora imp;
    imp.documento("empresa", u("301"));
    imp.documento("cpf", u("302"));
    imp.documento("exterior", u("303"));
    const QString pasta = imp.pasta() + u("/");

    // Called without a document, it prints all those the component holds, each to a file of its
    // own.
    imp.danfse.ImprimirDANFSePDF();
    QStringList esperados;
    for (int i = 0; i < 3; ++i)
        esperados << pasta + imp.comp.nfse.GerarIdArquivo(&imp.notas()[i].NFSe()) + u("-nfse.pdf");
    // The names are first worked out with the component's own id and then compared with fixed
    // texts, so a change in how the id is built shows up here and not just in the files.
    EXPECT_EQ(esperados, (QStringList{pasta + u("301A-nfse.pdf"), pasta + u("302A-nfse.pdf"),
                                      pasta + u("303A-nfse.pdf")}));
    for (const QString &a : esperados)
        EXPECT_TRUE(QFile::exists(a)) << a.toStdString();
    // After several documents the path kept is that of the last one.
    EXPECT_EQ(imp.danfse.ArquivoPDF(), esperados.last());

    // The second file is looked at, so a title or keywords taken from the first or the last
    // document for all files would be noticed.
    EXPECT_EQ(campoPdf(esperados[1], u("Title")), u("NFSe - 302"));
    const QString meta = testutil::runOutput(u("pdfinfo"), {u("-meta"), esperados[1]});
    EXPECT_TRUE(meta.contains(u("Número:302; Data de emissão: ") +
                              rpsreferencia::Momento().toString(u("dd/MM/yyyy")) +
                              u("; Tomador: João da Silva; CNPJ: 123.456.789-09; Valor total: 250,00")))
        << meta.toStdString();

    // With a name of the caller's (stored with ".pdf"): the first document
    // keeps it, the others add their id; "-nfse.pdf" follows the stored name.
    imp.danfse.SetNomeDocumento(u("lote-marco"));
    imp.danfse.ImprimirDANFSePDF();
    for (const char *nome :
         {"lote-marco.pdf-nfse.pdf", "lote-marco.pdf-302A-nfse.pdf", "lote-marco.pdf-303A-nfse.pdf"})
        EXPECT_TRUE(QFile::exists(pasta + u(nome))) << nome;
    EXPECT_EQ(imp.danfse.ArquivoPDF(), pasta + u("lote-marco.pdf-303A-nfse.pdf"));
    EXPECT_TRUE(textoPDF(pasta + u("lote-marco.pdf-302A-nfse.pdf")).contains(u("00000000302")));
    // One document keeps the name alone.
    imp.danfse.ImprimirDANFSePDF(&imp.notas()[2].NFSe());
    EXPECT_EQ(imp.danfse.ArquivoPDF(), pasta + u("lote-marco.pdf-nfse.pdf"));
    EXPECT_TRUE(textoPDF(pasta + u("lote-marco.pdf-nfse.pdf")).contains(u("00000000303")));
}

TEST(DANFSeRL, SubpastasDoPDFPeloPrimeiroDocumento)
{
    Impressora imp;
    // The root is read while the sub-folders are still switched off, so it can serve as the base
    // for both comparisons.
    const QString raiz = imp.pasta() + u("/");
    imp.danfse.UsaSeparadorPathPDF = true;
    EXPECT_EQ(imp.danfse.PathPDF(), raiz) << "no document, no sub-folders";

    TNFSe &n = imp.documento();
    // The punctuation must not reach the folder name: the slash of a formatted CNPJ would split it
    // in two. The folder holds the fourteen digits alone.
    n.PrestadorServico.IdentificacaoPrestador.Cnpj = u("11.222.333/0001-81");
    TArquivosConfNFSe &arquivos = imp.comp.nfse.Configuracoes().Arquivos();
    arquivos.SepararPorCNPJ = true;
    arquivos.AdicionarLiteral = true;
    // PathPDF is worked out when it is asked for, from the first document and the component's
    // current settings: the CNPJ folder comes first, then the fixed "NFSe".
    EXPECT_EQ(imp.danfse.PathPDF(), raiz + u("11222333000181/NFSe/"));
}

TEST(DANFSeRL, ImprimeComoUmTrabalhoEPaginasPorDocumento)
{
    if (!ferramentas())
        GTEST_SKIP() << "poppler-utils missing";
    Impressora imp;
    imp.documento("empresa", u("401"));
    imp.documento("cpf", u("402"));
    const QString saida = imp.pasta() + u("/impressora.pdf");
    {
        // The scope ends before the file is read, so the later prints of this test don't go to
        // this file again.
        ImpressaoEmArquivo destino(saida);
        imp.danfse.ImprimirDANFSe();
    }
    const QString t = textoPDF(saida);
    // pdftotext ends every page with a form feed, so counting them counts the pages.
    EXPECT_EQ(t.count(u("\f")), 2) << "one page per document";
    EXPECT_TRUE(t.indexOf(u("00000000401")) < t.indexOf(u("00000000402")));
    // The page number and count close the header's line of each page.
    int paginas = 0;
    for (auto it = QRegularExpression(u("\\s1\\s*/\\s*1[ ]*\\n")).globalMatch(t); it.hasNext(); it.next())
        ++paginas;
    EXPECT_EQ(paginas, 2) << "each document restarts its pages\n" << t.toStdString();
    // A count over the whole job would print "1/2" and "2/2"; neither may be there.
    EXPECT_FALSE(QRegularExpression(u("\\s\\d\\s*/\\s*2[ ]*\\n")).match(t).hasMatch());

    // The preview gets the job; without a preview window the print says so.
    imp.danfse.MostraPreview = true;
    // This has to run before PreviewCapturado is created, while the class has no preview window.
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { imp.danfse.ImprimirDANFSe(); }),
              u("Visualização de impressão não disponível. Desligue MostraPreview para imprimir."));
    PreviewCapturado preview;
    // Printing breaks the description's lines at the provider's token (";"
    // in its file), not at the web services' one.
    imp.notas()[1].NFSe().Servico.Discriminacao = u("Linha A;Linha B|C");
    // The job holds the one document asked for, so its single page also shows that the other
    // document of the component stayed out.
    imp.danfse.ImprimirDANFSe(&imp.notas()[1].NFSe());
    ASSERT_EQ(preview.jobs.size(), 1u);
    EXPECT_EQ(preview.jobs[0].pageCount(), 1);
    const QStringList impressos = textos(preview.jobs[0]);
    EXPECT_TRUE(impressos.contains(u("00000000402")));
    EXPECT_TRUE(impressos.contains(u("Linha A")) && impressos.contains(u("Linha B|C")))
        << impressos.join(u("|")).toStdString();
}

// ---------------------------------------------------------------------------
// The link with the component

TEST(DANFSeLigacao, ClasseAbstrataEVinculoNosDoisSentidos)
{
    TRADuNFSeDANFSeClass abstrata;
    EXPECT_EQ(abstrata.TamanhoFonte, 6);
    EXPECT_TRUE(abstrata.FormatarNumeroDocumentoNFSe);
    EXPECT_EQ(abstrata.TipoDANFSE, tpPadrao);
    EXPECT_EQ(abstrata.Provedor, proNenhum);
    EXPECT_FALSE(abstrata.Cancelada || abstrata.ImprimeCanhoto);
    // The base class prints nothing: each of these methods throws an exception whose message is
    // the method's own name, which tells the caller what a printer class has left undone.
    for (const auto &[nome, chamada] : std::vector<std::pair<QString, std::function<void()>>>{
             {u("VisualizarDANFSe"), [&] { abstrata.VisualizarDANFSe(); }},
             {u("ImprimirDANFSe"), [&] { abstrata.ImprimirDANFSe(); }},
             {u("ImprimirDANFSePDF"), [&] { abstrata.ImprimirDANFSePDF(); }}})
        EXPECT_EQ(erroDe([&] { chamada(); }), nome);

    TRADuNFSeDANFSeRL rl;
    EXPECT_TRUE(rl.PrintDialog);
    EXPECT_FALSE(rl.DetalharServico);
    // Linking isn't the first thing asked for here: VisualizarDANFSe still ends in the base
    // class's message, while the PDF print gets as far as noticing that there is no component.
    EXPECT_EQ(erroDe([&] { rl.VisualizarDANFSe(); }), u("VisualizarDANFSe"));
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { rl.ImprimirDANFSePDF(); }),
              u("ImprimirDANFSePDF: componente NFS-e não associado."));

    Componente a(abrasf2(), false);
    Componente b(abrasf2(), false);
    QObject outro;
    // The setter takes any QObject and checks its type itself. A refused object leaves the printer
    // unlinked, as it was before.
    EXPECT_EQ(erroDe([&] { rl.SetRADuNFSe(&outro); }), u("RADuDANFSe.NFSe deve ser do tipo TRADuNFSe"));
    EXPECT_EQ(rl.RADuNFSe(), nullptr);

    rl.SetRADuNFSe(&a.nfse);
    EXPECT_EQ(a.nfse.DANFSE(), &rl);
    // Setting the same component again must keep the link on both sides and not undo it as a
    // change of component would.
    rl.SetRADuNFSe(&a.nfse);
    EXPECT_EQ(a.nfse.DANFSE(), &rl);
    // Relinking leaves the old component without a printer.
    rl.SetRADuNFSe(&b.nfse);
    EXPECT_EQ(a.nfse.DANFSE(), nullptr);
    EXPECT_EQ(b.nfse.DANFSE(), &rl);
    EXPECT_EQ(rl.RADuNFSe(), &b.nfse);
    // From the component's side too: another printer takes the link.
    {
        TRADuNFSeDANFSeRL outra;
        b.nfse.SetDANFSE(&outra);
        EXPECT_EQ(rl.RADuNFSe(), nullptr);
        EXPECT_EQ(outra.RADuNFSe(), &b.nfse);
    }
    EXPECT_EQ(b.nfse.DANFSE(), nullptr) << "a printer that goes away leaves the component";
    rl.SetRADuNFSe(&a.nfse);
    {
        Componente passageiro(abrasf2(), false);
        // Taking this link drops the one with the component set just before. When the new
        // component goes away the printer ends up with none; it doesn't return to the former.
        rl.SetRADuNFSe(&passageiro.nfse);
    }
    EXPECT_EQ(rl.RADuNFSe(), nullptr) << "a component that goes away leaves the printer";
    EXPECT_EQ(a.nfse.DANFSE(), nullptr);
}

TEST(DANFSeLigacao, NotaFiscalImprimirEEnvioImprimemAsConfirmadas)
{
    Impressora imp;
    radunfse::NotaFiscal &nota = imp.notas().Add();
    rpsreferencia::Caso(u("cpf")).preencher(nota.NFSe());
    nota.NFSe().Numero = u("555");

    imp.danfse.MostraPreview = true;
    PreviewCapturado preview;
    // The printer starts without a provider, so the value checked after the print can only have
    // come from the note, whose NFSeR holds it. Imprimir passes it on.
    imp.danfse.Provedor = proNenhum;
    nota.NFSeR().Provedor = proWebISSv2;
    nota.Imprimir();
    ASSERT_EQ(preview.jobs.size(), 1u);
    EXPECT_TRUE(textos(preview.jobs[0]).contains(u("00000000555")));
    EXPECT_EQ(imp.danfse.Provedor, proWebISSv2);

    // A null pointer undoes the link, and a note printed on its own then reports that the
    // component has no printer.
    imp.danfse.SetRADuNFSe(nullptr);
    EXPECT_EQ(erroDe<ERADuNFSeException>([&] { nota.Imprimir(); }), u("Componente DANFSE não associado."));

    // A send with a printer linked prints the note that came back confirmed,
    // and only when asked to.
    const struct
    {
        bool sincrono, imprimir;
    } envios[] = {{false, true}, {true, true}, {true, false}};
    for (const auto &e : envios) {
        SCOPED_TRACE(std::string(e.sincrono ? "EnviarSincrono" : "Enviar") +
                     (e.imprimir ? "" : " sem imprimir"));
        // Every round gets a fresh scenario, so notes confirmed in one send can't be taken for
        // those of the next.
        auto c = cenariows::ABRASF2(u("WebISSv2"));
        // The reply to Enviar brings just a protocol. The query of the batch that follows brings
        // the confirmed note, without which there would be nothing to print.
        c->geral().ConsultaLoteAposEnvio = true;
        // Two RPS are sent and the replies answer the first alone, so one note is confirmed and a
        // single job is expected.
        c->rps(2);
        cenariows::TNfseRetorno a;
        a.rpsNumero = u("1");
        c->respostas("/abrasf2/homologacao/recepcionar",
                     {respostasenvio::RecepcaoABRASF2(u("15"), u("PROT-1"), u("2026-03-10T14:31:00"))});
        c->respostas("/abrasf2/homologacao/lote", {respostasenvio::ConsultaLoteABRASF2({a}, {}, u("4"))});
        c->respostas("/abrasf2/homologacao/sincrono",
                     {respostasenvio::SincronoABRASF2(u("15"), u("PROT-1"), u("2026-03-10T14:31:00"), {a})});
        // MostraPreview keeps its default here, and the print reaches the captured preview.
        // Declared after the scenario, the printer is destroyed before it.
        TRADuNFSeDANFSeRL danfse;
        danfse.SetRADuNFSe(&c->nfse());
        danfse.Relogio = imp.danfse.Relogio;
        // The list still holds the job of the note printed above or of the round before, which
        // would spoil the count.
        preview.jobs.clear();
        ASSERT_TRUE(e.sincrono ? c->nfse().EnviarSincrono(15, e.imprimir) : c->nfse().Enviar(15, e.imprimir));
        ASSERT_TRUE(c->notas()[0].Confirmada);
        ASSERT_FALSE(c->notas()[1].Confirmada);
        // After the send and the print the component must be back at rest, with or without
        // printing.
        EXPECT_EQ(c->nfse().Status(), stNFSeIdle);
        if (!e.imprimir) {
            EXPECT_TRUE(preview.jobs.empty());
            continue;
        }
        ASSERT_EQ(preview.jobs.size(), 1u);
        const QStringList impressos = textos(preview.jobs[0]);
        // The number on the page is that of the confirmed note, padded to eleven digits, and not
        // the RPS number 1.
        EXPECT_TRUE(impressos.contains(u("00000000123"))) << impressos.join(u("|")).toStdString();
    }
}
