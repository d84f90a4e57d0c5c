// Remittance and return files of the component, and the standard instructions.
#include "support/bancoteste.h"
#include "esperados.h"
#include "raduboleto_registro.h"

#include "testutil.h"

#include "platform/rtl/cp1252.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

using namespace teste;

namespace {

// Reads a written file back as decoded records. The last element is dropped because a text that
// ends in CR LF splits into its lines plus one empty piece. Without that final break the check
// fails here, and the piece dropped would be a real record, so the line counts of the caller fail
// as well.
QStringList linhasDoArquivo(const QString &caminho)
{
    // The raw bytes are checked before decoding, so the CR LF test is made on what the disk holds
    // and not on text already converted.
    const QByteArray bytes = testutil::readFile(caminho);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList linhas = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    linhas.removeLast();
    return linhas;
}

// Gives the stored file as undecoded bytes, which lets a test feed it straight to the reader or
// patch it by byte offset. Windows-1252 takes one byte per character, so byte offsets and column
// offsets agree.
QByteArray textoDoFixture(const char *nome)
{
    return testutil::readFile(testutil::fixture(QStringLiteral("boleto/") + QLatin1String(nome)));
}

// Reads a return text through the stream entry.
void lerTexto(TRADuBoleto &boleto, const QByteArray &texto)
{
    // The data must be set before the buffer is opened, since QBuffer ignores setData while open.
    // The buffer lives just for this call; results are read from the boleto afterwards.
    QBuffer buffer;
    buffer.setData(texto);
    buffer.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&buffer);
}

// Shared input of the remittance tests. The amounts add up to 1500.25 + 89.90 + 0.01 = 1590.16,
// which the CNAB 240 batch trailer is checked against, and just the second title has a message,
// which gives CNAB 400 one record more. Changing a value here also changes the stored expected
// files.
void tresTitulos(TRADuBoleto &boleto)
{
    NovoTitulo(boleto, QStringLiteral("1017"), QDate(2026, 4, 30), rtl::Currency(1500.25));
    TRADuTitulo &t = NovoTitulo(boleto, QStringLiteral("1025"), QDate(2026, 5, 15), rtl::Currency(89.9));
    // One plain line and one with accents, so the same title serves the test that keeps
    // Windows-1252 text and the one that folds it to ASCII.
    t.Mensagem = {QStringLiteral("primeira"), u8("Não receber após o vencimento")};
    NovoTitulo(boleto, QStringLiteral("1033"), QDate(2025, 2, 22), rtl::Currency(0.01));
}

// ------------------------------------------------------------------ remittance

TEST(Remessa, Cnab400TodasAsLinhasCom400Caracteres)
{
    auto pasta = testutil::tempDir();
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    // Two folder levels that do not exist in the fresh temporary folder: the file can be read back
    // below just because GerarRemessa makes the path.
    boleto.DirArqRemessa = pasta->filePath(QStringLiteral("remessas/banco"));
    tresTitulos(boleto);

    // The file number 42 does not show in the name. The last two digits are the free sequence, as
    // the second call shows: number 43 gives 02, because the file ending in 01 is already in the
    // folder.
    const QString nome = boleto.GerarRemessa(42);
    EXPECT_EQ(nome, boleto.DirArqRemessa + QStringLiteral("/cb160301.rem"));
    const QStringList linhas = linhasDoArquivo(nome);
    // Fatal, unlike the other checks, because the fixed indexes up to 5 below would run past the
    // end of a shorter list.
    ASSERT_EQ(linhas.size(), 6); // header, 3 details, 1 message, trailer
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        EXPECT_EQ(linhas[i].size(), 400) << i;
        // The last six columns hold the record's own number, counted from 1 over the whole file:
        // index 0 ends in 000001 and the trailer, index 5, in 000006. The message record takes a
        // number like the others.
        EXPECT_EQ(linhas[i].right(6), QString::number(i + 1).rightJustified(6, QLatin1Char('0'))) << i;
    }
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("01REMESSA01")));
    // Index 2 is the second title's detail and index 3 its message, so a message record directly
    // follows its own title and comes before the third title's detail at index 4.
    EXPECT_EQ(linhas[2].left(1), QStringLiteral("1"));
    EXPECT_EQ(linhas[3].left(1), QStringLiteral("2"));
    EXPECT_TRUE(linhas[5].startsWith(QLatin1Char('9')));
    // Without accent folding the text goes out in Windows-1252.
    EXPECT_TRUE(testutil::readFile(nome).contains("JOS\xC9 DA CONCEI\xC7\xC3O"));

    // The next file of the day takes the next free sequence.
    EXPECT_EQ(boleto.GerarRemessa(43), boleto.DirArqRemessa + QStringLiteral("/cb160302.rem"));
}

// With accent folding on, the stream entry must write bytes of printable ASCII and line breaks
// alone. It sends the text to the given device and returns the folder and file name joined.
TEST(Remessa, RemoverAcentosDeixaSoAsciiImprimivel)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    tresTitulos(boleto);
    boleto.RemoveAcentosArqRemessa = true;
    boleto.NomeArqRemessa = QStringLiteral("teste.rem");
    boleto.DirArqRemessa = QStringLiteral("/pasta");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_EQ(boleto.GerarRemessaStream(1, buffer), QStringLiteral("/pasta/teste.rem"));
    const QByteArray bytes = buffer.data();
    // A byte above 127 fails whichever way the platform treats char: where it is signed the value
    // is negative and below 32, where it is unsigned it is above 126.
    for (const char c : bytes)
        EXPECT_TRUE((c >= 32 && c <= 126) || c == '\r' || c == '\n');
    EXPECT_TRUE(bytes.contains("JOSE DA CONCEICAO"));
    EXPECT_TRUE(bytes.contains("LOJA DE INFORMATICA LTDA"));
    // Folding replaces the accented letters but leaves the case alone: this message keeps its
    // small letters.
    EXPECT_TRUE(bytes.contains("Nao receber apos o vencimento"));
}

// Checks the record order of CNAB 240 and the totals in its two trailers. Columns are given
// 0-based, so mid(13, 1) is column 14, the segment letter.
TEST(Remessa, Cnab240ComSegmentosETrailersContados)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    tresTitulos(boleto);
    boleto.LayoutRemessa = c240;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    boleto.NomeArqRemessa = QStringLiteral("r.rem");
    boleto.GerarRemessaStream(7, buffer);
    QStringList linhas = QString::fromLatin1(buffer.data()).split(QStringLiteral("\r\n"));
    // Takes the empty piece after the final CR LF off the list and checks it in one step. The size
    // check on the next line relies on that removal; googletest evaluates the argument once.
    ASSERT_EQ(linhas.takeLast(), QString());
    // The message of the second title adds no line here, unlike in CNAB 400: three titles give six
    // detail lines whether they have a message or not.
    ASSERT_EQ(linhas.size(), 10); // 2 headers, 3 x (P, Q), 2 trailers
    for (const QString &l : linhas)
        EXPECT_EQ(l.size(), 240);
    EXPECT_EQ(linhas[2].mid(13, 1), QStringLiteral("P"));
    EXPECT_EQ(linhas[3].mid(13, 1), QStringLiteral("Q"));
    // Batch trailer: 000008 counts the batch's own lines (its header, six segments and this
    // trailer), 000003 the titles, and the last 17 digits are the total in cents, 1590.16 written
    // as 159016. The widths 6 + 6 + 17 make the 29 characters taken.
    EXPECT_EQ(linhas[8].mid(17, 29), QStringLiteral("000008000003") + QStringLiteral("00000000000159016"));
    // The file trailer counts the whole file, both file records included: 8 lines of the batch + 2
    // = 10.
    EXPECT_EQ(linhas[9].mid(23, 6), QStringLiteral("000010"));
}

// The whole remittance text of the test layout against stored files. To
// write them again after a deliberate change of the records, run
//   VX_REGRAVAR_ESPERADOS=1 ./build/bin/test_boleto --gtest_filter='Remessa.IgualAoArquivoEsperado'
// and review the difference before committing it.
TEST(Remessa, IgualAoArquivoEsperado)
{
    // Both layouts come from the same titles and the same file number, so a difference between the
    // two stored files is due to the layout alone.
    for (const TRADuLayoutRemessa layout : {c400, c240}) {
        TRADuBoleto boleto;
        PrepararBoleto(boleto);
        tresTitulos(boleto);
        boleto.LayoutRemessa = layout;
        boleto.RemoveAcentosArqRemessa = true;
        boleto.NomeArqRemessa = QStringLiteral("esperado.rem");
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        boleto.GerarRemessaStream(42, buffer);
        const QString esperado = layout == c400 ? QStringLiteral("boleto/remessa_cnab400.rem")
                                                : QStringLiteral("boleto/remessa_cnab240.rem");
        // ConferirEsperado answers with text, and an empty one means that the bytes agree;
        // comparing it with an empty string puts its message in the test output on a mismatch.
        EXPECT_EQ(ConferirEsperado(esperado, buffer.data()), QString());
    }
}

// A bank layout that writes a record of the wrong width must stop the whole generation, with the
// record's number in the message and no file left under the final name.
TEST(Remessa, RegistroDeTamanhoErradoNaoGravaArquivo)
{
    // Replaces just the CNAB 400 detail writer, with a record one character short. The inherited
    // constructors let it be built from the bank object as TBancoTeste is.
    class TRegistroCurto : public TBancoTeste
    {
      public:
        using TBancoTeste::TBancoTeste;
        void GerarRegistroTransacao400(TRADuTitulo &, QStringList &Remessa) override
        {
            Remessa.append(QString(399, QLatin1Char('1')));
        }
    };
    auto pasta = testutil::tempDir();
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    // The layout object is handed over by unique_ptr, so the bank owns it from here on. It goes in
    // after PrepararBoleto, so that the preparation cannot put another one in its place.
    boleto.Banco().DefinirLayout(std::make_unique<TRegistroCurto>(&boleto.Banco()));
    boleto.DirArqRemessa = pasta->path();
    boleto.NomeArqRemessa = QStringLiteral("banco.rem");
    NovoTitulo(boleto, QStringLiteral("1"), QDate(2026, 4, 30), rtl::Currency(1.0));
    // The bad record is number 2 because records are counted from 1 and the header comes first.
    EXPECT_EQ(
        mensagemDe([&] { boleto.GerarRemessa(1); }),
        QStringLiteral("O registro 2 do arquivo de remessa tem 399 caracteres; o layout CNAB400 exige 400."));
    // The width check has to come before the file is in place: a partial file under the expected
    // name could be taken for a finished one.
    EXPECT_FALSE(QFile::exists(pasta->filePath(QStringLiteral("banco.rem"))));
}

TEST(Remessa, BancoSemDetalheRecusaOArquivoNosDoisLayouts)
{
    // A layout whose writers are the base ones writes no detail for a title:
    // the file would hold only header and trailer and pass for a good one.
    class TSemDetalhe : public TBancoTeste
    {
      public:
        using TBancoTeste::TBancoTeste;
        // Calls the base writer by its qualified name, which passes over the one of TBancoTeste
        // between them. The result is that of a layout class that never overrode the method.
        void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override
        {
            TRADuBancoClass::GerarRegistroTransacao400(Titulo, Remessa);
        }
        QString GerarRegistroTransacao240(TRADuTitulo &Titulo) override
        {
            return TRADuBancoClass::GerarRegistroTransacao240(Titulo);
        }
    };
    // The record number differs with the headers that come before the first title: CNAB 240 has a
    // file header and a batch header, so the missing detail is record 3, while CNAB 400 has one
    // header, so it is record 2.
    const struct
    {
        TRADuLayoutRemessa layout;
        const char *mensagem;
    } casos[] = {
        {c240, "O registro 3 do arquivo de remessa tem 0 caracteres; o layout CNAB240 exige 240."},
        {c400, "O registro 2 do arquivo de remessa tem 0 caracteres; o layout CNAB400 exige 400."},
    };
    // Each case gets its own folder, boleto and layout object, so a file or state left by the
    // first layout cannot hide a failure of the second.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        auto pasta = testutil::tempDir();
        TRADuBoleto boleto;
        PrepararBoleto(boleto);
        boleto.Banco().DefinirLayout(std::make_unique<TSemDetalhe>(&boleto.Banco()));
        boleto.LayoutRemessa = c.layout;
        boleto.DirArqRemessa = pasta->path();
        boleto.NomeArqRemessa = QStringLiteral("banco.rem");
        NovoTitulo(boleto, QStringLiteral("1"), QDate(2026, 4, 30), rtl::Currency(1.0));
        EXPECT_EQ(mensagemDe([&] { boleto.GerarRemessa(1); }), QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(QFile::exists(pasta->filePath(QStringLiteral("banco.rem"))));
    }
}

// Goes through the refusals one at a time: an empty list, then an account with no digit, then a
// folder that cannot be made. Each step repairs the previous cause, since otherwise the earlier
// message could come up again in place of the one wanted.
TEST(Remessa, ListaVaziaCedenteIncompletoEPastaInvalida)
{
    auto pasta = testutil::tempDir();
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The file entry and the stream entry must refuse an empty list with the same message, so the
    // check cannot be left to the code that deals with folders and files.
    EXPECT_EQ(mensagemDe([&] { boleto.GerarRemessa(1); }), u8("Lista de Boletos está vazia"));
    EXPECT_EQ(mensagemDe([&] { boleto.GerarRemessaStream(1, buffer); }), u8("Lista de Boletos está vazia"));
    NovoTitulo(boleto, QStringLiteral("1"), QDate(2026, 4, 30), rtl::Currency(1.0));
    boleto.Cedente().ContaDigito.clear();
    EXPECT_EQ(mensagemDe([&] { boleto.GerarRemessa(1); }), u8("Dígito da conta não informado"));
    // The digit is put back so that the next call gets as far as the folder.
    boleto.Cedente().ContaDigito = QStringLiteral("0");
    // An ordinary file stands where a folder would be needed. Making a subfolder below it fails
    // whatever rights the user has, which a folder without write permission would not ensure when
    // the tests run as administrator.
    QFile arquivo(pasta->filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    boleto.DirArqRemessa = pasta->filePath(QStringLiteral("arquivo/sub"));
    EXPECT_EQ(mensagemDe([&] { boleto.GerarRemessa(1); }),
              u8("Diretório inválido:\n") + boleto.DirArqRemessa);
}

// ---------------------------------------------------------------------- return

TEST(Retorno, Cnab400LidoEmTitulos)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    // The full path goes in the file name and the folder property is left alone; the CNAB 240 test
    // below sets folder and name apart. Between them they cover both ways of naming the file.
    boleto.NomeArqRetorno = testutil::fixture(QStringLiteral("boleto/retorno_cnab400.ret"));
    boleto.LerRetorno();
    EXPECT_EQ(boleto.LayoutRemessa, c400);
    EXPECT_EQ(boleto.NumeroArquivo, 123);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 15));
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 16));
    // Five titles, although the file also has a type-4 line among them: that line goes with a
    // title and is not one itself. The check is fatal because the code below indexes up to 4.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 5);

    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("00000001017"));
    EXPECT_EQ(pago.Carteira(), QStringLiteral("009"));
    // Text fields are compared trimmed, so the test does not depend on whether the reader keeps
    // the blanks that fill the fixed-width column.
    EXPECT_EQ(pago.SeuNumero.trimmed(), QStringLiteral("CAIXA-000101"));
    EXPECT_EQ(pago.NumeroDocumento.trimmed(), QStringLiteral("000101"));
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(pago.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(pago.Vencimento(), QDate(2026, 3, 10));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(1500.0));
    EXPECT_EQ(pago.ValorDespesaCobranca, rtl::Currency(3.5));
    // The amount received is the title's value plus the interest, 1500.00 + 25.30 = 1525.30. The
    // 3.50 of bank expense is reported apart and not taken off.
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(1525.3));
    EXPECT_EQ(pago.ValorPago, rtl::Currency(1525.3));
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 25.3);
    EXPECT_EQ(pago.Liquidacao.Banco, 237);
    EXPECT_EQ(pago.Liquidacao.Agencia, QStringLiteral("4321"));
    // 06 records its first reason even when it is zero, with the bank's text.
    EXPECT_EQ(pago.MotivoRejeicaoComando, QStringList{QStringLiteral("00")});
    EXPECT_EQ(pago.DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("Outro motivo")});

    const TRADuTitulo &confirmado = boleto.ListadeBoletos()[1];
    EXPECT_EQ(confirmado.OcorrenciaOriginal.Tipo, toRetornoRegistroConfirmado);
    EXPECT_EQ(confirmado.MotivoRejeicaoComando, QStringList{QStringLiteral("00")}); // always kept for 02
    // A title with no credit in the file keeps an invalid date, which a caller can test for.
    EXPECT_FALSE(confirmado.DataCredito.isValid());

    const TRADuTitulo &recusado = boleto.ListadeBoletos()[2];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // Reasons and their texts are two parallel lists: entry i of one describes entry i of the
    // other, in the order of the file.
    EXPECT_EQ(recusado.MotivoRejeicaoComando, (QStringList{QStringLiteral("16"), QStringLiteral("24")}));
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando,
              (QStringList{u8("Data de vencimento inválida"), u8("Data de emissão inválida")}));

    const TRADuTitulo &protesto = boleto.ListadeBoletos()[3];
    EXPECT_EQ(protesto.OcorrenciaOriginal.Tipo, toRetornoRecebimentoInstrucaoProtestar);
    // For this occurrence the reason is a letter and not a pair of digits, so the codes have to be
    // kept as text.
    EXPECT_EQ(protesto.MotivoRejeicaoComando, QStringList{QStringLiteral("A")});
    EXPECT_EQ(protesto.DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("A - Aceito")});

    const TRADuTitulo &baixado = boleto.ListadeBoletos()[4];
    EXPECT_EQ(baixado.OcorrenciaOriginal.Tipo, toRetornoBaixado);
    EXPECT_EQ(baixado.ValorAbatimento, rtl::Currency(33.33));
    EXPECT_EQ(baixado.ValorDesconto, rtl::Currency(10.0));

    // The type-4 line comes after the third title.
    EXPECT_EQ(Banco(boleto).LinhasPix.size(), 1);
    // True means that a title was already in the list when the line reached the bank layout; the
    // test further down with a PIX line before the first title shows the other case.
    EXPECT_EQ(Banco(boleto).PixComTitulo, QList<bool>{true});
}

// A title must be complete once its own lines have been read, without waiting for a trailer to
// close it. Both layouts are tried with their closing records taken off.
TEST(Retorno, ArquivoSemTrailerNaoPerdeOUltimoTitulo)
{
    QStringList linhas = rtl::fromCp1252(textoDoFixture("retorno_cnab400.ret")).split(QStringLiteral("\r\n"));
    linhas.removeLast(); // the final break
    linhas.removeLast(); // the trailer
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    // Joining puts breaks between the lines but none after the last, so the last title here also
    // ends at the end of the data with no line break.
    lerTexto(boleto, rtl::toCp1252(linhas.join(QStringLiteral("\r\n"))));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 5);
    EXPECT_EQ(boleto.ListadeBoletos()[4].NossoNumero(), QStringLiteral("00000001050"));

    QStringList linhas240 =
        rtl::fromCp1252(textoDoFixture("retorno_cnab240.ret")).split(QStringLiteral("\r\n"));
    linhas240.removeLast();
    linhas240.removeLast(); // file trailer
    linhas240.removeLast(); // batch trailer
    TRADuBoleto boleto240;
    PrepararBoleto(boleto240);
    lerTexto(boleto240, rtl::toCp1252(linhas240.join(QStringLiteral("\n"))));
    ASSERT_EQ(boleto240.ListadeBoletos().Count(), 3);
    // The occurrence date shows that the last title's segment U was read too. The count alone
    // would also be right if the reader had stopped after its segment T.
    EXPECT_EQ(boleto240.ListadeBoletos()[2].DataOcorrencia, QDate(2026, 3, 16));
}

// A file's lines may end in CR LF, LF or a lone CR, mixed; a break at the
// very end opens no empty line.
TEST(Retorno, QuebrasDeLinhaDeQualquerTipo)
{
    const QStringList linhas =
        rtl::fromCp1252(textoDoFixture("retorno_cnab400.ret")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    TRADuBoleto referencia;
    PrepararBoleto(referencia);
    lerTexto(referencia, rtl::toCp1252(linhas.join(QStringLiteral("\r\n"))));
    // Guards the comparison below: if the reference had read nothing, two empty lists would agree
    // and the test would pass without checking a thing.
    ASSERT_GT(referencia.ListadeBoletos().Count(), 2);
    const QString quebras[] = {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n")};
    for (int tipo = 0; tipo < 4; ++tipo) {
        QString texto;
        for (qsizetype i = 0; i < linhas.size(); ++i)
            texto += linhas[i] + (tipo < 3 ? quebras[tipo] : quebras[i % 3]);
        TRADuBoleto boleto;
        PrepararBoleto(boleto);
        lerTexto(boleto, rtl::toCp1252(texto));
        ASSERT_EQ(boleto.ListadeBoletos().Count(), referencia.ListadeBoletos().Count()) << tipo;
        for (int t = 0; t < boleto.ListadeBoletos().Count(); ++t)
            EXPECT_EQ(boleto.ListadeBoletos()[t].NossoNumero(), referencia.ListadeBoletos()[t].NossoNumero());
    }
}

// Files over the reader's block of 1 MiB: a block ends at a line break, so no
// line is cut, joined or doubled at its end, whatever breaks the file uses.
TEST(Retorno, ArquivoMaiorQueOBlocoDeLeitura)
{
    const QStringList linhas = rtl::fromCp1252(textoDoFixture("retorno_cnab400.ret"))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Leaves out the header and the trailer, so that the middle of the file can be repeated as
    // often as needed with one of each around it.
    const QStringList detalhes = linhas.mid(1, linhas.size() - 2);
    TRADuBoleto referencia;
    PrepararBoleto(referencia);
    lerTexto(referencia, rtl::toCp1252(linhas.join(QStringLiteral("\r\n"))));
    const int porVez = referencia.ListadeBoletos().Count();
    ASSERT_GT(porVez, 2);
    // Repeats the details until the file passes 3 MiB. 401 is a line of 400 with the shortest
    // break of one character, so longer breaks only add to the size. With six detail lines:
    // 3145728 / 2406 = 1307, plus 1 for the part cut off by the integer division, gives 1308
    // rounds.
    const int vezes = static_cast<int>((3 << 20) / (401 * detalhes.size())) + 1;
    const QString quebras[] = {QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n")};
    for (int tipo = 0; tipo < 4; ++tipo) {
        int n = 0;
        // Each call moves n on in the mixed case, so header, details and trailer draw from one
        // running cycle. The breaks therefore do not start again with each round of details.
        auto quebra = [&] { return tipo < 3 ? quebras[tipo] : quebras[n++ % 3]; };
        QString texto = linhas.first() + quebra();
        for (int v = 0; v < vezes; ++v)
            for (const QString &d : detalhes)
                texto += d + quebra();
        // The trailer counts the records the file now has.
        const qsizetype registros = 2 + qsizetype(vezes) * detalhes.size();
        // Columns are 0-based: 394 to 399 are the last six of the trailer. With 1308 rounds of six
        // lines the count is 2 + 7848 = 7850, written 007850. The trailer is copied first because
        // the list is const.
        texto += QString(linhas.last()).replace(394, 6, cnab::NumeroEmDigitos(registros, 6)) + quebra();
        // The size in characters is also the size in bytes, as Windows-1252 uses one byte for
        // each. Above 3 MiB the reader has to pass several block ends.
        ASSERT_GT(texto.size(), 3 << 20);
        TRADuBoleto boleto;
        PrepararBoleto(boleto);
        lerTexto(boleto, rtl::toCp1252(texto));
        // The exact count catches a line lost or doubled at a block end, and a line cut in two
        // would not have the width the layout asks for.
        ASSERT_EQ(boleto.ListadeBoletos().Count(), vezes * porVez) << tipo;
        // Samples the titles instead of comparing thousands of them for each type of break. With
        // five titles a round, 997 leaves a remainder of 2, so the samples fall on places 0, 2, 4,
        // 1, 3 in turn and do not stay on one title.
        for (int t = 0; t < boleto.ListadeBoletos().Count(); t += 997)
            EXPECT_EQ(boleto.ListadeBoletos()[t].NossoNumero(),
                      referencia.ListadeBoletos()[t % porVez].NossoNumero())
                << tipo << " " << t;
    }
}

// Here one title is spread over several lines: the segments of a title have to end up in the same
// object, with the number and value beside the amounts and dates of payment.
TEST(Retorno, Cnab240LidoEmTitulos)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    boleto.DirArqRetorno = testutil::fixture(QStringLiteral("boleto"));
    boleto.NomeArqRetorno = QStringLiteral("retorno_cnab240.ret");
    boleto.LerRetorno();
    EXPECT_EQ(boleto.LayoutRemessa, c240);
    EXPECT_EQ(boleto.NumeroArquivo, 57);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(pago.Carteira(), QStringLiteral("109"));
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("00000002011"));
    EXPECT_EQ(pago.NumeroDocumento.trimmed(), QStringLiteral("000201"));
    EXPECT_EQ(pago.SeuNumero.trimmed(), QStringLiteral("CAIXA-000201"));
    EXPECT_EQ(pago.CaracTitulo, tcSimples);
    EXPECT_EQ(pago.Vencimento(), QDate(2026, 3, 10));
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(2500.0));
    EXPECT_EQ(pago.ValorDespesaCobranca, rtl::Currency(4.5));
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 12.5);
    // As in CNAB 400, interest is included and expense is not: 2500.00 + 12.50 = 2512.50, with the
    // 4.50 reported apart.
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(2512.5));
    EXPECT_EQ(pago.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    // A paid title with no reason leaves the list empty, whereas the CNAB 400 reading above keeps
    // a "00" for its paid title.
    EXPECT_TRUE(pago.MotivoRejeicaoComando.isEmpty());

    const TRADuTitulo &recusado = boleto.ListadeBoletos()[2];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_FALSE(recusado.DataCredito.isValid());
    EXPECT_EQ(recusado.MotivoRejeicaoComando, (QStringList{QStringLiteral("08"), QStringLiteral("16")}));
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando,
              (QStringList{u8("Nosso número inválido"), u8("Data de vencimento inválida")}));
}

TEST(Retorno, ArquivosRuinsDaoErroClaroOuPadrao)
{
    // Just the first line of each fixture is taken, since the refusals tested here are decided
    // before there is a title to read.
    const QString h400 =
        rtl::fromCp1252(textoDoFixture("retorno_cnab400.ret")).section(QStringLiteral("\r\n"), 0, 0);
    const QString h240 =
        rtl::fromCp1252(textoDoFixture("retorno_cnab240.ret")).section(QStringLiteral("\r\n"), 0, 0);
    QString remessa240 = h240;
    // Marks the header as that of a remittance by its direction code in column 143 (index 142).
    // Length and layout stay right, so it is the direction that gets the file refused.
    remessa240[142] = QLatin1Char('1');
    QString outroBanco = h400;
    // Overwrites the three digits of the bank's code in the header, at indexes 76 to 78, and keeps
    // the width of 400.
    outroBanco.replace(76, 3, QStringLiteral("237"));
    const QString nome = QStringLiteral("ret.txt");
    // The cases separate three kinds of refusal: nothing to read, a first line whose length
    // belongs to neither layout, and a line of the right length with the wrong content. One blank
    // too many, 401 characters, is enough for the second kind. "01REMESSA" has nine characters, as
    // many as mid(9) skips, so that header stays 400 long and reaches the check of its content.
    const struct
    {
        QString texto;
        QString erro;
    } casos[] = {
        {QString(), u8("O Arquivo de Retorno:\nret.txt\nestá vazio.\n Não há dados para processar")},
        {QStringLiteral("\r\n\r\n"),
         nome + u8("\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400")},
        {h400 + QLatin1Char(' '), nome + u8("\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400")},
        {remessa240, nome + u8("\nNão é um arquivo de Retorno de cobrança com layout CNAB240")},
        {QStringLiteral("01REMESSA") + h400.mid(9),
         nome + u8("\nNão é um arquivo de Retorno de cobrança com layout CNAB400")},
        {outroBanco, QStringLiteral("Arquivo de retorno de banco diferente do Cedente")},
        {QStringLiteral("garbage"),
         nome + u8("\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400")},
    };
    for (const auto &c : casos) {
        TRADuBoleto boleto;
        PrepararBoleto(boleto);
        // A title is put in beforehand so that the count of 0 after the failure means something: a
        // failed reading leaves an empty list, not the titles of before.
        NovoTitulo(boleto, QStringLiteral("1"), QDate(2026, 4, 30), rtl::Currency(1.0));
        boleto.NomeArqRetorno = nome;
        EXPECT_EQ(mensagemDe([&] { lerTexto(boleto, rtl::toCp1252(c.texto)); }), c.erro);
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 0); // emptied first
    }

    // Not prepared at all: the missing file name and the missing file are reported without a bank
    // or beneficiary being set up.
    TRADuBoleto semNome;
    EXPECT_EQ(mensagemDe([&] { semNome.LerRetorno(); }),
              QStringLiteral("NomeArqRetorno deve ser informado."));
    semNome.NomeArqRetorno = QStringLiteral("nao-existe.ret");
    semNome.DirArqRetorno = QStringLiteral("/pasta/que/nao/existe");
    EXPECT_EQ(mensagemDe([&] { semNome.LerRetorno(); }),
              u8("Arquivo não encontrado:\n/pasta/que/nao/existe/nao-existe.ret"));
}

// Lines that lost their trailing blanks (a file mailed or edited) read as
// the whole lines; the layout is told by the first line's length, so a first
// line that lost them is no CNAB240 or CNAB400 file.
TEST(Retorno, LinhasSemBrancosFinaisSaoLidasInteiras)
{
    // Cuts blanks at the end only; blanks inside the line hold the columns in place and have to
    // stay.
    const auto aparar = [](const QString &l) {
        qsizetype n = l.size();
        while (n > 0 && l.at(n - 1) == QLatin1Char(' '))
            --n;
        return l.left(n);
    };
    for (const char *fixture : {"retorno_cnab240.ret", "retorno_cnab400.ret"}) {
        SCOPED_TRACE(fixture);
        const QStringList linhas = rtl::fromCp1252(textoDoFixture(fixture)).split(QStringLiteral("\r\n"));
        // The first line goes in whole because its length tells the layout. The loop after it
        // trims from index 1 on.
        QStringList aparadas{linhas.constFirst()};
        for (qsizetype i = 1; i < linhas.size(); ++i)
            aparadas << aparar(linhas.at(i));
        TRADuBoleto inteiro, aparado;
        PrepararBoleto(inteiro);
        PrepararBoleto(aparado);
        lerTexto(inteiro, textoDoFixture(fixture));
        lerTexto(aparado, rtl::toCp1252(aparadas.join(QStringLiteral("\r\n"))));
        EXPECT_EQ(aparado.LayoutRemessa, inteiro.LayoutRemessa);
        EXPECT_EQ(aparado.NumeroArquivo, inteiro.NumeroArquivo);
        ASSERT_EQ(aparado.ListadeBoletos().Count(), inteiro.ListadeBoletos().Count());
        for (int i = 0; i < inteiro.ListadeBoletos().Count(); ++i) {
            // Both readings are compared field by field, taking numbers, amounts, dates and
            // reasons, so a column shifted by the missing blanks would show up.
            const TRADuTitulo &a = aparado.ListadeBoletos()[i], &b = inteiro.ListadeBoletos()[i];
            EXPECT_EQ(a.NossoNumero(), b.NossoNumero()) << i;
            EXPECT_EQ(a.ValorDocumento(), b.ValorDocumento()) << i;
            EXPECT_EQ(a.ValorRecebido, b.ValorRecebido) << i;
            EXPECT_EQ(a.Vencimento(), b.Vencimento()) << i;
            EXPECT_EQ(a.DataCredito, b.DataCredito) << i;
            EXPECT_EQ(a.MotivoRejeicaoComando, b.MotivoRejeicaoComando) << i;
        }

        // A CNAB 400 header ends with its sequence and keeps its blanks.
        aparadas[0] = aparar(linhas.constFirst());
        // Trimming changed nothing, so there is no damaged header to test for this fixture and the
        // loop goes on to the next.
        if (aparadas.constFirst().size() == linhas.constFirst().size())
            continue;
        TRADuBoleto semBrancos;
        PrepararBoleto(semBrancos);
        semBrancos.NomeArqRetorno = QStringLiteral("ret.txt");
        EXPECT_EQ(
            mensagemDe([&] { lerTexto(semBrancos, rtl::toCp1252(aparadas.join(QStringLiteral("\r\n")))); }),
            u8("ret.txt\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400"));
        EXPECT_EQ(semBrancos.ListadeBoletos().Count(), 0);
    }
}

// A line cut short, of another layout's width, or with a value or date that
// is no number stops the reading with the line and the file, never zero.
TEST(Retorno, LinhasCortadasOuNaoNumericasSaoRecusadas)
{
    const QStringList l400 = rtl::fromCp1252(textoDoFixture("retorno_cnab400.ret")).split(QStringLiteral("\r\n"));
    const QStringList l240 = rtl::fromCp1252(textoDoFixture("retorno_cnab240.ret")).split(QStringLiteral("\r\n"));
    int t240 = 1;
    // Looks for the first detail line (type 3 at index 7) with segment T at index 13. t240 is an
    // index from 0 while the cases count lines from 1, so t240 + 1 names the T line and t240 + 2
    // the one after it, its segment U.
    while (l240.at(t240).mid(7, 1) != QLatin1String("3") || l240.at(t240).mid(13, 1) != QLatin1String("T"))
        ++t240;
    // One damage to a good file. A null troca cuts the line, and posicao is then the length left;
    // otherwise troca overwrites the characters from posicao on, without changing the width. linha
    // counts from 1, as the error message does.
    struct Caso
    {
        QStringList linhas;
        int linha;
        qsizetype posicao;
        QString troca;
        QString erro;
    };
    // The first three cases break the width, the others keep it and put a letter among the digits.
    // The layout is fixed by the first line, so a line of 240 characters inside a CNAB 400 file is
    // an error and is not read as CNAB 240. In "30O426" and "0000000025OO000" the odd character is
    // the letter O and not a zero.
    const Caso casos[] = {
        {l400, 2, 200, QString(), QStringLiteral("a linha tem 200 caracteres; o layout CNAB400 exige 400")},
        // A line of CNAB 240 width.
        {l400, 3, 240, QString(), QStringLiteral("a linha tem 240 caracteres; o layout CNAB400 exige 400")},
        // A segment U cut before its amounts and dates.
        {l240, t240 + 2, 100, QString(),
         QStringLiteral("a linha tem 100 caracteres; o layout CNAB240 exige 240")},
        {l400, 2, 152, QStringLiteral("12A4567890123"),
         QStringLiteral("o valor \"12A4567890123\" não é um número")},
        {l400, 2, 146, QStringLiteral("30O426"), QStringLiteral("a data \"30O426\" não é um número")},
        {l240, t240 + 1, 81, QStringLiteral("0000000025OO000"),
         QStringLiteral("o valor \"0000000025OO000\" não é um número")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.erro.toStdString());
        QStringList linhas = c.linhas;
        // The reference points into the copy made just above, so the shared lines used by the
        // other cases stay as they were.
        QString &l = linhas[c.linha - 1];
        if (c.troca.isNull())
            l.truncate(c.posicao);
        else
            l.replace(c.posicao, c.troca.size(), c.troca);
        TRADuBoleto boleto;
        PrepararBoleto(boleto);
        boleto.NomeArqRetorno = QStringLiteral("ret.txt");
        const QString msg = mensagemDe([&] { lerTexto(boleto, rtl::toCp1252(linhas.join(QStringLiteral("\r\n")))); });
        // The message has to lead with the line and the file and may hold more after the cause, so
        // the start is compared exactly and the cause is just looked for.
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Linha %1 do arquivo de retorno ret.txt: ").arg(c.linha)))
            << msg.toStdString();
        EXPECT_TRUE(msg.contains(c.erro)) << msg.toStdString();
    }
}

TEST(Retorno, LinhaPixAntesDoPrimeiroTituloChegaSemTitulo)
{
    const QStringList fixture =
        rtl::fromCp1252(textoDoFixture("retorno_cnab400.ret")).split(QStringLiteral("\r\n"));
    // Header, PIX line, title, then the same PIX line again, with no trailer. One file thus gives
    // both situations: the line with no title yet and the line after one.
    const QStringList linhas{fixture[0], fixture[4], fixture[1], fixture[4]};
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    // The agency and account are read from the second line, here the PIX one.
    boleto.LeCedenteRetorno = true;
    lerTexto(boleto, rtl::toCp1252(linhas.join(QStringLiteral("\r\n"))));
    // The leading PIX line must not open a title of its own, nor may it stop the reading.
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
    EXPECT_EQ(Banco(boleto).PixComTitulo, (QList<bool>{false, true}));
}

// Three ways in which the file and the configured bank may differ: a correspondent bank that is
// accepted, a bank taken from the file, and a beneficiary taken from the file.
TEST(Retorno, BancoCorrespondenteELeituraDoCedente)
{
    // Declares 237 as its correspondent and counts the calls in place of reading, so the test sees
    // whether the file got past the bank check and reached this layout.
    class TCorrespondente : public TBancoTeste
    {
      public:
        explicit TCorrespondente(TRADuBanco *b) : TBancoTeste(b) { NumeroCorrespondente = 237; }
        int lidos = 0;
        void LerRetorno400(const QStringList &) override { ++lidos; }
    };
    QByteArray texto = textoDoFixture("retorno_cnab400.ret");
    // The same change of bank code that is refused above as a different bank. Here it has to pass,
    // because the code matches the layout's correspondent number.
    texto.replace(76, 3, "237");
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    boleto.Banco().DefinirLayout(std::make_unique<TCorrespondente>(&boleto.Banco()));
    lerTexto(boleto, texto);
    // The cast holds because the object put in with DefinirLayout is still the bank's layout; the
    // boleto owns it, so it is read through the boleto.
    EXPECT_EQ(static_cast<TCorrespondente &>(boleto.Banco().BancoClass()).lidos, 1);

    // Taking the beneficiary from the file: the file's bank chooses the layout.
    TRADuBoleto outro;
    PrepararBoleto(outro);
    outro.LeCedenteRetorno = true;
    outro.NomeArqRetorno = QStringLiteral("ret");
    // An empty message means that nothing was raised: with LeCedenteRetorno on, a different bank
    // changes the boleto's bank instead of stopping the reading.
    EXPECT_EQ(mensagemDe([&] { lerTexto(outro, texto); }), QString());
    EXPECT_EQ(outro.Banco().TipoCobranca(), cobBradesco);
    EXPECT_EQ(outro.Banco().Nome(), QStringLiteral("BRADESCO"));
    EXPECT_EQ(outro.ListadeBoletos().Count(), 5);

    // ... and the beneficiary comes from the file, accents read as Windows-1252.
    TRADuBoleto leitor;
    PrepararBoleto(leitor);
    leitor.LeCedenteRetorno = true;
    // The code and the document are emptied first, so the values checked below can have come from
    // the file alone.
    leitor.Cedente().CodigoCedente.clear();
    leitor.Cedente().setCNPJCPF(QString());
    lerTexto(leitor, textoDoFixture("retorno_cnab400.ret"));
    EXPECT_EQ(leitor.Cedente().Nome, u8("LOJA DE INFORMÁTICA LTDA"));
    // The code keeps the leading zeros of its 20-digit field, while the document comes back with
    // its punctuation.
    EXPECT_EQ(leitor.Cedente().CodigoCedente, QStringLiteral("00000000000001234567"));
    EXPECT_EQ(leitor.Cedente().CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(leitor.ListadeBoletos().Count(), 5);

    // A document with a wrong check digit taken from the file: the CNAB 400
    // reading goes on without it, the CNAB 240 one stops at the document.
    const struct
    {
        // One fixture with the place of its document. In CNAB 400 it is on the second line: 400
        // characters of header, 2 of CR LF, then index 16, which makes 418. In CNAB 240 it is in
        // the header itself, at index 31.
        const char *fixture;
        qsizetype posicao; // of the document's last digit, 0-based
        bool recusado;
    } documentos[] = {{"retorno_cnab400.ret", 400 + 2 + 16, false}, {"retorno_cnab240.ret", 31, true}};
    for (const auto &d : documentos) {
        SCOPED_TRACE(d.fixture);
        QByteArray errado = textoDoFixture(d.fixture);
        // Makes sure that the offset still points at the last digit of 11222333000181. If the
        // fixture changed, the next line would spoil some other field and the case would prove
        // nothing.
        ASSERT_EQ(errado.at(d.posicao), '1');
        errado[d.posicao] = '2';
        TRADuBoleto lido;
        PrepararBoleto(lido);
        lido.LeCedenteRetorno = true;
        EXPECT_EQ(mensagemDe([&] { lerTexto(lido, errado); }).isEmpty(), !d.recusado);
    }
}

// With LeCedenteRetorno left alone the file must belong to the configured beneficiary. The first
// half makes just the code differ, the second just the account, so each message has one possible
// cause.
TEST(Retorno, CodigoDoCedenteDiferenteERecusado)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    boleto.Cedente().CodigoCedente = QStringLiteral("7654321");
    EXPECT_EQ(mensagemDe([&] { lerTexto(boleto, textoDoFixture("retorno_cnab400.ret")); }),
              u8("Código da Empresa do arquivo inválido"));
    // The file holds this code with zeros in front, 00000000000001234567, and it still matches:
    // the reading gets past the code and stops at the account.
    boleto.Cedente().CodigoCedente = QStringLiteral("1234567");
    boleto.Cedente().setConta(QStringLiteral("11111"));
    EXPECT_EQ(mensagemDe([&] { lerTexto(boleto, textoDoFixture("retorno_cnab400.ret")); }),
              u8("Agencia: 1234 \\ Conta: 0098765 do arquivo não correspondem aos dados do Cedente!"));
}

// -------------------------------------------------------------- instructions

TEST(Instrucoes, LinhasPadraoDoTitulo)
{
    // Fills in what each standard line needs and then compares the whole list. The order of the
    // lines is that of the component and not of the assignments: interest is set first here and
    // comes out fifth.
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    TRADuTitulo &t = NovoTitulo(boleto, QStringLiteral("1"), QDate(2026, 4, 30), rtl::Currency(1234.5));
    t.ValorMoraJuros = 0.5;
    t.DataMoraJuros = QDate(2026, 4, 30);
    // Ten calendar days after the due date, 30 April to 10 May; the text gives the number of days
    // and not the date.
    t.setDataProtesto(QDate(2026, 5, 10));
    t.ValorAbatimento = rtl::Currency(1000.0);
    t.DataAbatimento = QDate(2026, 4, 20);
    t.ValorDesconto = rtl::Currency(12.5);
    t.DataDesconto = QDate(2026, 4, 25);
    t.Emissao->ValorDesconto2 = rtl::Currency(1.0);
    // With type 4 the second discount is worded as an amount per working day of early payment, not
    // as an amount up to a date like the first one.
    t.Emissao->TipoDesconto2 = 4;
    // The fine is set as a percentage and printed as money: 2% of 1234.50 is 24.69.
    t.PercentualMulta = 2;
    // The payment limit is also printed as a distance from the due date: 30 April to 30 May is 30
    // days.
    t.DataLimitePagto = QDate(2026, 5, 30);

    QStringList linhas;
    boleto.MontarInstrucoesPadrao(t, linhas);
    EXPECT_EQ(linhas, (QStringList{
                          u8("Protestar em 10 dias corridos após o vencimento"),
                          u8("Conceder abatimento de R$ 1.000,00 para pagamento ate 20/04/2026"),
                          u8("Conceder desconto de R$ 12,50 para pagamento até 25/04/2026"),
                          u8("Conceder desconto de R$ 1,00 por dia de antecipaçao útil."),
                          u8("Cobrar juros de R$ 0,50 por dia de atraso para pagamento após o vencimento."),
                          u8("Cobrar multa de R$24,69 para pagamento após o vencimento."),
                          u8("Não Receber após 30 dias"),
                      }));

    // With code 1 the interest value is read as a percentage a month: the 2 prints as "2% ao mês"
    // and not as R$ 2,00 a day.
    t.CodigoMoraJuros = 1;
    t.ValorMoraJuros = 2;
    // One day after the due date. While the two dates were equal the line said "após o
    // vencimento"; with a later one it names the day from which interest runs.
    t.DataMoraJuros = QDate(2026, 5, 1);
    t.setTipoDiasProtesto(diUteis);
    // A single working day has a wording of its own, "no 1º dia útil", in place of a number of
    // days.
    t.setDiasDeProtesto(1);
    linhas.clear();
    boleto.MontarInstrucoesPadrao(t, linhas);
    EXPECT_EQ(linhas[0], u8("Protestar no 1º dia útil após o vencimento"));
    EXPECT_EQ(linhas[4], u8("Cobrar juros de 2% ao mês de atraso para pagamento a partir de 01/05/2026."));

    boleto.ImprimirMensagemPadrao = false;
    // Emptied before the call, so a line found afterwards could only have been added with the
    // standard message switched off.
    linhas.clear();
    boleto.MontarInstrucoesPadrao(t, linhas);
    EXPECT_TRUE(linhas.isEmpty());
}

} // namespace
