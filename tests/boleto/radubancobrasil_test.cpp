// Banco do Brasil: the nosso número by convênio and carteira, its check
// digit, the three free-field forms against the FEBRABAN checker and on a
// printed slip, the printed fields, both return readers and the code tables.
#include "radubancobrasil.h"
#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancobrasil.h"
#include "bancoteste.h"
#include "febraban.h"
#include "fixturas.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/rtl/cp1252.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace teste;
using namespace bancobrasil;

namespace {

// Gives access to the members that the general bank interface lacks, such as
// MontarNossoNumeroConvenio and ValidarAgenciaDigito. The cast is to a reference, so a boleto
// whose active layout is another class throws std::bad_cast and fails the test instead of handing
// back a null pointer.
TRADuBancoBrasil &LayoutBB(TRADuBoleto &boleto)
{
    return dynamic_cast<TRADuBancoBrasil &>(boleto.Banco().BancoClass());
}

// Builds a title inside the boleto's own list and returns a reference to it. The Cedente's
// convênio has to be in place before the call, because setNossoNumero reads it to find the maximum
// length and to pad the number.
TRADuTitulo &TituloBB(TRADuBoleto &boleto, const QString &carteira, const QString &nossoNumero,
                      const QDate &vencimento = QDate(2026, 5, 10), qint64 centavos = 123456)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    // Carteira goes before the number: setNossoNumero refuses a title without one, as
    // MaximoSegueOConvenioACarteiraEONumero checks.
    t.setCarteira(carteira);
    t.setNossoNumero(nossoNumero);
    t.setVencimento(vencimento);
    // Raw currency units are ten-thousandths, hence the factor of 100 on cents: 123456 centavos
    // become raw 12345600, which is 1234.56.
    t.setValorDocumento(rtl::Currency::fromRaw(centavos * 100));
    return t;
}

// ------------------------------------------------------------ identity

TEST(BancoBrasil, IdentidadeETamanhos)
{
    TRADuBoleto boleto;
    // The three ways of reaching the bank share one layout class. The loop leaves the last of them
    // selected, and the checks below that use the bank run under it until the fixture is applied.
    for (const TRADuTipoCobranca tipo : {cobBancoDoBrasil, cobBancoDoBrasilAPI, cobBancoDoBrasilWS}) {
        boleto.Banco().setTipoCobranca(tipo);
        // The pointer form of the cast yields null on a mismatch, so the assertion can report it
        // without an exception.
        ASSERT_NE(dynamic_cast<TRADuBancoBrasil *>(&boleto.Banco().BancoClass()), nullptr);
    }
    EXPECT_EQ(TRADuBoleto::CodigoBancoToTipoCobranca(1), cobBancoDoBrasil);
    const TRADuBanco &b = boleto.Banco();
    EXPECT_EQ(b.Numero(), 1);
    EXPECT_EQ(b.Digito(), 9);
    EXPECT_EQ(b.Nome(), QStringLiteral("Banco do Brasil"));
    // Zero means that no fixed length is declared; the real limit comes from
    // CalcularTamMaximoNossoNumero for each convênio, carteira and number. Reading a return file
    // changes this value, as the return tests check.
    EXPECT_EQ(b.TamanhoMaximoNossoNum(), 0);
    EXPECT_EQ(b.TamanhoConta(), 12);
    EXPECT_EQ(b.TamanhoAgencia(), 4);
    EXPECT_EQ(b.TamanhoCarteira(), 2);
    EXPECT_EQ(b.CodigosMoraAceitos(), QStringLiteral("123"));
    PrepararBancoBrasil(boleto);
    // The account is stored filled with zeros to TamanhoConta, so 12345 takes twelve places.
    // Printing drops the zeros again, see MontarCampoCodigoCedente below.
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("000000012345"));
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("7"));
    // The setter fills the carteira with zeros to two places, so later comparisons have to expect
    // "07" and not "7".
    EXPECT_EQ(t.Carteira(), QStringLiteral("07"));
}

// -------------------------------------------- nosso número and barcode

struct TCasoNossoNumero
{
    // Label given to SCOPED_TRACE, so that a failed check tells which row it came from.
    const char *Caso;
    // Copied to the Cedente exactly as written, blanks included; its length selects the numbering
    // form.
    const char *Convenio;
    const char *Carteira;
    // The number as a user would type it, before any padding. Its length matters too: with
    // convênio 123456 and carteira 18, five digits give a maximum of 5 and seventeen give 17.
    const char *NossoNumero;
    int Maximo;             // as the number is set
    const char *Armazenado; // the title's NossoNumero
    // Normally the convênio followed by the stored number: 1234 and 0000055 give 12340000055. The
    // rows with a number of 17 digits carry the number alone.
    const char *Completo;   // MontarNossoNumeroConvenio
    // The complete number plus a check digit when it has 11 characters, and without one when it
    // has 17. The digits fit a modulo 11 with weights 9 down to 2 repeating from the right:
    // 12345600001 sums to 106, remainder 7; 12345600005 sums to 142, remainder 10, written X;
    // 12340000055 sums to 143, remainder 0.
    const char *Impresso;   // MontarCampoNossoNumero
    // Three forms, each of 25 characters. Convênio 1234567: six zeros, the 17 digits, carteira.
    // Convênio 123456 with 17 digits: convênio, number, then "21" in place of the carteira.
    // Otherwise the 11 digits, agência 1234, account 00012345 and carteira, as in 12340000055 1234
    // 00012345 18.
    const char *CampoLivre; // barcode positions 20-44; nullptr: refused
};

// Each row follows one number through every stage, so a change to padding, digit or free field
// shows at the first stage that it alters. A new form of convênio needs a row here and, if it can
// be printed, an entry in the slip test as well.
constexpr TCasoNossoNumero kCasosNossoNumero[] = {
    {"convênio 7, carteira 17", "1234567", "17", "12345", 10, "0000012345", "12345670000012345",
     "12345670000012345", "0000001234567000001234517"},
    {"convênio 6, carteira 18, 17 dígitos", "123456", "18", "12345678901234567", 17, "12345678901234567",
     "12345678901234567", "12345678901234567", "1234561234567890123456721"},
    {"convênio 6, carteira 18, 5 dígitos", "123456", "18", "12345", 5, "12345", "12345612345",
     "12345612345-3", "1234561234512340001234518"},
    {"convênio 6, carteira 16: o armazenado vira 17", "123456", "16", "12345", 11, "00000012345",
     "00000000000012345", "00000000000012345", "1234560000000000001234521"},
    {"convênio 6, carteira 11", "123456", "11", "12345", 11, "00000012345", "12345600000", "12345600000-9",
     "1234560000012340001234511"},
    {"dígito 0", "1234", "18", "55", 7, "0000055", "12340000055", "12340000055-0",
     "1234000005512340001234518"},
    {"dígito 7", "123456", "17", "1", 5, "00001", "12345600001", "12345600001-7",
     "1234560000112340001234517"},
    {"dígito X", "123456", "17", "5", 5, "00005", "12345600005", "12345600005-X",
     "1234560000512340001234517"},
    // Blanks count as no convênio only when the maximum is measured.
    {"convênio de brancos", "      ", "17", "123", 7, "0000123", "      00001", "      00001-9", nullptr},
    {"convênio de 8", "12345678", "17", "12345", 10, "0000012345", "0000012345", "0000012345-5", nullptr},
};

// Runs a fresh boleto for each row, so no convênio or title is left over from the row before.
TEST(BancoBrasil, NossoNumeroDigitoECampoLivreDosExemplos)
{
    for (const TCasoNossoNumero &c : kCasosNossoNumero) {
        SCOPED_TRACE(c.Caso);
        TRADuBoleto boleto;
        PrepararBancoBrasil(boleto);
        boleto.Cedente().Convenio = QString::fromLatin1(c.Convenio);
        TRADuBancoBrasil &bb = LayoutBB(boleto);
        const QString carteira = QString::fromLatin1(c.Carteira);
        // Measured from the bare arguments before a title exists; the same limit then decides the
        // padding checked in Armazenado.
        EXPECT_EQ(bb.CalcularTamMaximoNossoNumero(carteira, QString::fromLatin1(c.NossoNumero), QString()),
                  c.Maximo);
        TRADuTitulo &t = TituloBB(boleto, carteira, QString::fromLatin1(c.NossoNumero));
        EXPECT_EQ(t.NossoNumero(), QString::fromLatin1(c.Armazenado));
        EXPECT_EQ(bb.MontarNossoNumeroConvenio(t), QString::fromLatin1(c.Completo));
        EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QString::fromLatin1(c.Impresso));
        // Neither the blank convênio nor the one of eight digits gives a free field of the right
        // length, so the barcode must be refused. Only the start of the message is compared, which
        // leaves the rest of its wording free to change.
        if (!c.CampoLivre) {
            EXPECT_TRUE(mensagemDe([&] {
                            boleto.Banco().MontarCodigoBarras(t);
                        }).startsWith(QStringLiteral("Código de barras inválido")));
            continue;
        }
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        // The first 19 characters are bank (3), currency (1), check digit (1), due factor (4) and
        // amount (10); index 19 is therefore barcode position 20, where the free field starts.
        EXPECT_EQ(codigo.mid(19), QString::fromLatin1(c.CampoLivre));
        // The checker works from the inputs, not from the layout: bank 1, the due date and 123456
        // centavos. It returns a description of the first disagreement, so an empty string means
        // that the code matches.
        EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 1, t.Vencimento(), 123456), QString());
        // The typed line is built from the barcode and then compared with it, so an error in
        // regrouping the free field is caught even when the barcode itself is right.
        EXPECT_EQ(febraban::ConferirLinhaDigitavel(boleto.Banco().MontarLinhaDigitavel(codigo, t), codigo),
                  QString());
    }
}

// Pins all 44 characters by hand instead of through the checker. They split into 001, 9, check
// digit 1, factor 8121, amount 0000010000 and the free field. The factor is the number of days
// from 7 October 1997 to 1 January 2020.
TEST(BancoBrasil, CodigoDeBarrasDoExemploCompleto)
{
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    boleto.Cedente().Convenio = QStringLiteral("1234");
    TRADuTitulo &t = TituloBB(boleto, QStringLiteral("18"), QStringLiteral("55"), QDate(2020, 1, 1), 10000);
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t),
              QStringLiteral("00191812100000100001234000005512340001234518"));
}

TEST(BancoBrasil, MaximoSegueOConvenioACarteiraEONumero)
{
    struct Caso
    {
        // The three inputs of the rule; the calculation takes carteira and number as arguments and
        // the convênio from the Cedente.
        const char *Convenio, *Carteira, *Numero;
        int Maximo;
    };
    // With a convênio of 6, more than ten digits raise the maximum to 17 for carteiras 16 and 18:
    // "1234567890" gives 11 under 16, "12345678901" gives 17. A convênio of 7 does the same for 17
    // and 18 but stays at 10 for 16. Shorter convênios give 7 up to four digits and 5 for five.
    // The last row shows that blanks around convênio and carteira do not count.
    const Caso casos[] = {
        {"123456", "16", "12345678901", 17},
        {"123456", "16", "1234567890", 11},
        {"123456", "18", "12345678901", 17},
        {"1234567", "17", "12345678901", 17},
        {"1234567", "18", "12345678901", 17},
        {"1234567", "16", "12345678901", 10},
        {"123", "11", "", 7},
        {"12345", "11", "", 5},
        {"123456", "12", "", 5},
        {"123456", "15", "", 5},
        {"123456", "31", "", 11},
        {"123456789", "17", "", 10},
        {" 123456 ", " 16 ", "12345678901", 17},
    };
    // One boleto serves all rows, since the convênio is the one piece of state that the
    // calculation needs and it is replaced on each pass.
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    for (const Caso &c : casos) {
        boleto.Cedente().Convenio = QString::fromLatin1(c.Convenio);
        EXPECT_EQ(boleto.Banco().CalcularTamMaximoNossoNumero(QString::fromLatin1(c.Carteira),
                                                              QString::fromLatin1(c.Numero), QString()),
                  c.Maximo)
            << c.Convenio << " " << c.Carteira << " " << c.Numero;
    }

    // From here on the refusals are checked on real titles. Each case lacks exactly one
    // prerequisite, so its message cannot be hidden by the other: this title has a carteira but
    // the convênio is empty.
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    boleto.Cedente().Convenio.clear();
    t.setCarteira(QStringLiteral("17"));
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("1")); }),
              u8("Banco do Brasil requer que o Convênio do Cedente seja informado."));
    boleto.Cedente().Convenio = QStringLiteral("123456");
    // The convênio is back and the new title has no carteira, which brings out the second message.
    TRADuTitulo &semCarteira = *boleto.CriarTituloNaLista();
    EXPECT_EQ(mensagemDe([&] { semCarteira.setNossoNumero(QStringLiteral("1")); }),
              u8("Banco do Brasil requer que a carteira seja informada antes do Nosso Número."));
    t.setNossoNumero(QStringLiteral("12345"));
    // Convênio 123456 with carteira 17 allows five digits here, so six are refused instead of
    // being cut.
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("123456")); }),
              u8("Tamanho Máximo do Nosso Número é: 5"));
    // A refused number must leave the earlier one untouched; the setter checks before it stores.
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("12345"));
}

TEST(BancoBrasil, CamposImpressosEFormaDaAPI)
{
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    boleto.Cedente().Convenio = QStringLiteral("123456");
    TRADuTitulo &t = TituloBB(boleto, QStringLiteral("17"), QStringLiteral("5"));
    // Agência and account print with their digits and without the zeros that fill the stored
    // account.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("1234-5/12345-6"));
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), QStringLiteral("17"));
    // A filled Modalidade is appended to the carteira behind a slash; an empty one leaves the
    // carteira alone, as the line before checks.
    boleto.Cedente().Modalidade = QStringLiteral("019");
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), QStringLiteral("17/019"));
    boleto.Cedente().setConta(QStringLiteral("12A45"));
    // The account passes through a number to lose its zeros, so one that contains a letter prints
    // as 0 while its digit 6 stays.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("1234-5/0-6"));

    // Both digits are emptied to reach the two validations, which throw for the file-based form of
    // collection. The API form further down accepts the same gap.
    boleto.Cedente().AgenciaDigito.clear();
    boleto.Cedente().ContaDigito.clear();
    TRADuBancoBrasil &bb = LayoutBB(boleto);
    EXPECT_EQ(mensagemDe([&] { bb.ValidarAgenciaDigito(); }), u8("Dígito da agência não informado"));
    EXPECT_EQ(mensagemDe([&] { bb.ValidarContaDigito(); }), u8("Dígito da conta não informado"));

    // The API form: "000", the convênio in 7 and the number in 10 behind
    // blanks, printed without digit; the account prints without digits.
    TRADuBoleto api;
    PrepararBancoBrasil(api);
    api.Banco().setTipoCobranca(cobBancoDoBrasilAPI);
    api.Cedente().Convenio = QStringLiteral("1234567");
    TRADuTitulo &a = TituloBB(api, QStringLiteral("17"), QStringLiteral("12345"));
    // Twenty characters: "000", then 1234567, then 0000012345. The number already fills its ten
    // places, so no blank shows up.
    EXPECT_EQ(LayoutBB(api).MontarNossoNumeroConvenio(a), QStringLiteral("00012345670000012345"));
    EXPECT_EQ(api.Banco().MontarCampoNossoNumero(a), QStringLiteral("00012345670000012345"));
    EXPECT_EQ(api.Banco().MontarCampoCodigoCedente(a), QStringLiteral("1234/12345"));
    // The prefix and the filling belong to the printed number alone: the free field is the same as
    // for convênio 1234567 in the table above.
    EXPECT_EQ(api.Banco().MontarCodigoBarras(a).mid(19), QStringLiteral("0000001234567000001234517"));
    api.Cedente().AgenciaDigito.clear();
    api.Cedente().ContaDigito.clear();
    // mensagemDe gives an empty string when nothing was thrown, so comparing with QString() states
    // that the missing digit is accepted.
    EXPECT_EQ(mensagemDe([&] { LayoutBB(api).ValidarAgenciaDigito(); }), QString());
    EXPECT_EQ(mensagemDe([&] { LayoutBB(api).ValidarContaDigito(); }), QString());
    // A number shorter than 10 goes behind blanks.
    api.Cedente().Convenio = QStringLiteral("1234");
    TRADuTitulo &curto = TituloBB(api, QStringLiteral("11"), QStringLiteral("77"));
    // Traced by parts: "000", the convênio 1234 filled with zeros to 0001234, three blanks, and
    // the stored 0000077. Convênio 1234 gives a maximum of 7, which is why the number arrives with
    // seven places and not ten.
    EXPECT_EQ(LayoutBB(api).MontarNossoNumeroConvenio(curto), QStringLiteral("0000001234   0000077"));
}

// A printer that writes the slips of its component to a PDF.
class TImpressoraBB : public TRADuBoletoFCClass
{
  public:
    // The test calls GerarPDF and then decodes the file that it names, so the PDF has to be
    // written from this override.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        // The renderer is built on this component, so it draws the titles and settings already
        // assigned to it; boleto and file name must therefore be set before printing starts.
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(BancoBrasil, BoletoDeCadaFormaDeConvenioDecodificaParaOCodigo)
{
    struct Forma
    {
        const char *Convenio, *Carteira, *Numero;
    };
    // One entry for each form of free field: agência and account, six leading zeros, and the
    // ending "21".
    const Forma formas[] = {
        {"1234", "18", "55"}, {"1234567", "17", "12345"}, {"123456", "18", "12345678901234567"}};
    // The folder is held outside the loop so that it outlives every slip. The convênio in the file
    // name keeps the three PDFs apart.
    auto pasta = testutil::tempDir();
    for (const Forma &f : formas) {
        SCOPED_TRACE(f.Convenio);
        TRADuBoleto boleto;
        PrepararBancoBrasil(boleto);
        boleto.ImprimirMensagemPadrao = false;
        boleto.Cedente().Convenio = QString::fromLatin1(f.Convenio);
        TRADuTitulo &t = TituloBB(boleto, QString::fromLatin1(f.Carteira), QString::fromLatin1(f.Numero));
        t.NumeroDocumento = QStringLiteral("NF-123");
        t.Sacado->NomeSacado = QStringLiteral("Pagador");
        TImpressoraBB impressora;
        impressora.setRADuBoleto(&boleto);
        impressora.setNomeArquivo(pasta->filePath(QStringLiteral("bb%1.pdf").arg(QLatin1String(f.Convenio))));
        const QString pdf = impressora.GerarPDF();
        QString erro;
        // Comparing whole lists requires exactly one readable code on the slip: a missing barcode,
        // a second one or a wrong digit each fail, and erro tells what the decoder reported.
        EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{boleto.Banco().MontarCodigoBarras(t)})
            << erro.toStdString();
    }
}

// ---------------------------------------------------------- code tables

TRADuTipoOcorrencia TipoDe(const char *descricao)
{
    // Turns a readable description into the enumeration value, so the tables below can be plain
    // text. The check is an EXPECT because the ASSERT macros return without a value and cannot be
    // used in a function that returns one. A misspelt description fails the test but lets it go
    // on.
    TRADuTipoOcorrencia tipo = toTipoOcorrenciaNenhum;
    EXPECT_TRUE(TipoOcorrenciaPorDescricao(QString::fromUtf8(descricao), tipo)) << descricao;
    return tipo;
}

// Checks both directions between codes and types for the two file formats. The format is taken
// from LayoutRemessa at each call, so changing it on the boleto is enough to switch tables on the
// same bank object.
TEST(BancoBrasilCodigos, OcorrenciasPorFormato)
{
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    const TRADuBanco &b = boleto.Banco();
    struct Caso
    {
        int Codigo;
        const char *Tipo240, *Tipo400;
    };
    // A code can mean different things by format: the pending cheque is 50 in CNAB 240 and 46 in
    // CNAB 400, and each of the two falls to the general type in the other format. Codes without
    // an entry, such as 0, -1 and 99, also give the general type and do not throw.
    const Caso casos[] = {
        {2, "Retorno Registro Confirmado", "Retorno Registro Confirmado"},
        {3, "Retorno Registro Recusado", "Retorno Comando Recusado"},
        {5, "Retorno Transferencia Carteira Baixa", "Retorno Liquidado Sem Registro"},
        {23, "Retorno Entrada Em Cartorio", "Retorno Encaminhado A Cartorio"},
        {46, "Retorno Outras Ocorrencias", "Retorno Cheque Pendente Compensacao"},
        {50, "Retorno Cheque Pendente Compensacao", "Retorno Outras Ocorrencias"},
        {85, "Retorno Inclusão de Negativação", "Retorno Inclusão de Negativação"},
        {0, "Retorno Outras Ocorrencias", "Retorno Outras Ocorrencias"},
        {-1, "Retorno Outras Ocorrencias", "Retorno Outras Ocorrencias"},
        {99, "Retorno Outras Ocorrencias", "Retorno Outras Ocorrencias"},
    };
    for (const Caso &c : casos) {
        boleto.LayoutRemessa = c240;
        EXPECT_EQ(b.BancoClass().CodOcorrenciaToTipo(c.Codigo), TipoDe(c.Tipo240)) << c.Codigo;
        boleto.LayoutRemessa = c400;
        EXPECT_EQ(b.BancoClass().CodOcorrenciaToTipo(c.Codigo), TipoDe(c.Tipo400)) << c.Codigo;
    }

    struct CasoTipo
    {
        const char *Tipo, *Cod240, *Texto240, *Cod400, *Texto400;
    };
    // A type without a code of its own in a format answers 02. The two directions are not
    // inverses: in CNAB 400 code 46 reads as "Retorno Cheque Pendente Compensacao", but that type
    // gives 02, and 46 is given by "Retorno Titulo Pago Em Cheque". The texts are compared
    // exactly, including the dash, which differs between the lists.
    const CasoTipo tipos[] = {
        {"Tipo Ocorrencia Nenhum", "02", "02 – Entrada confirmada", "02",
         "02-Confirmação de Entrada de Título"},
        {"Retorno Liquidado", "06", "06 – Liquidação", "06", "06-Liquidação Normal"},
        {"Retorno Liquidado Sem Registro", "17",
         "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado", "05", "05-Liquidado sem registro"},
        {"Retorno Cheque Pendente Compensacao", "50", "50 – Título pago com cheque pendente de compensação",
         "02", "02-Confirmação de Entrada de Título"},
        {"Retorno Titulo Pago Em Cheque", "02", "02 – Entrada confirmada", "46",
         "46-Título pago com cheque, aguardando compensação"},
        {"Retorno Exclusão de Negativação", "86", "86 – Exclusão de Negativação", "86",
         "86 – Exclusão de Negativação"},
        // A code whose list has no text.
        {"Retorno Acerto Controle Participante", "02", "02 – Entrada confirmada", "41",
         "41-Alteração do número do controle do participante (25 posições)"},
    };
    for (const CasoTipo &c : tipos) {
        // Resolved once per row, as the type does not depend on the format; its code and text do.
        const TRADuTipoOcorrencia tipo = TipoDe(c.Tipo);
        boleto.LayoutRemessa = c240;
        EXPECT_EQ(b.BancoClass().TipoOcorrenciaToCod(tipo), QString::fromUtf8(c.Cod240)) << c.Tipo;
        EXPECT_EQ(b.TipoOcorrenciaToDescricao(tipo), QString::fromUtf8(c.Texto240)) << c.Tipo;
        boleto.LayoutRemessa = c400;
        EXPECT_EQ(b.BancoClass().TipoOcorrenciaToCod(tipo), QString::fromUtf8(c.Cod400)) << c.Tipo;
        EXPECT_EQ(b.TipoOcorrenciaToDescricao(tipo), QString::fromUtf8(c.Texto400)) << c.Tipo;
    }
    // CNAB 400 code 04 maps to a type whose code has no text.
    boleto.LayoutRemessa = c400;
    EXPECT_EQ(LayoutBB(boleto).DescricaoDoCodigoOcorrencia(4), QString());
}

// The text of a reason depends on format, occurrence and code together. A code missing from the
// list of its occurrence can still get a general text or an empty one, and the rows cover both
// outcomes.
TEST(BancoBrasilCodigos, MotivosEmUmaOuDuasEtapas)
{
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    struct Caso
    {
        TRADuLayoutRemessa Layout;
        const char *Tipo;
        int Codigo;
        const char *Texto;
    };
    // The general text is built from the first two characters of the code: 7 is written 07 and
    // gives "07 - Outros Motivos", while 123 gives "12 - Outros Motivos". Some occurrences stop at
    // an empty text instead: code 50 is empty for "Retorno Baixa Automatica" but general for
    // "Retorno Baixa Solicitada".
    const Caso casos[] = {
        {c240, "Retorno Registro Recusado", 104, "Pagador DDA"},
        {c240, "Retorno Registro Recusado", 105, "Registro Rejeitado – Título já Liquidado"},
        {c240, "Retorno Registro Recusado", 68, ""},
        {c240, "Retorno Registro Confirmado", 11, "11-Por via convencional"},
        {c240, "Retorno Registro Confirmado", 12, "12 - Outros Motivos"},
        {c240, "Retorno Baixa Automatica", 15, "15-Título Excluído"},
        {c240, "Retorno Baixa Automatica", 14, "14-Protestado"},
        {c240, "Retorno Baixa Automatica", 1, "01-Por saldo"},
        {c240, "Retorno Baixa Automatica", 50, ""},
        {c240, "Retorno Baixa Solicitada", 50, "50 - Outros Motivos"},
        {c240, "Retorno Baixa Solicitada", 19, "19-Débito automático"},
        {c240, "Retorno Debito Tarifas", 20, "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
        {c240, "Retorno Exclusão de Negativação", 15, "09-Exclusão negativação recusada - motivos diversos"},
        {c240, "Retorno Vencimento Alterado", 123, "12 - Outros Motivos"},
        {c240, "Retorno Vencimento Alterado", 7, "07 - Outros Motivos"},
        {c400, "Retorno Vencimento Alterado", 123, "12 - Outros Motivos"},
        {c400, "Retorno Liquidado", 6, ""},
        {c400, "Retorno Liquidado", 1, "01-Liquidação normal"},
        {c400, "Retorno Comando Recusado", 77,
         "77–Titulo vencido transferido para a conta 1 – Carteira vinculada"},
        {c400, "Retorno Comando Recusado", 99, "99-Outros motivos"},
        {c400, "Retorno Titulo Pago Em Cheque", 0,
         "00-Transferência de título de cobrança simples para descontada ou vice-versa"},
        {c400, "Retorno Inclusão de Negativação", 14, "14-Recusa de tarifação de negativação"},
        // The CNAB 240 second look does not exist in CNAB 400.
        {c400, "Retorno Registro Confirmado", 11, "11 - Outros Motivos"},
    };
    for (const Caso &c : casos) {
        boleto.LayoutRemessa = c.Layout;
        // u8 is called here as a function on UTF-8 text, not used as a literal prefix, which is
        // why it accepts a pointer from the table.
        EXPECT_EQ(boleto.Banco().CodMotivoRejeicaoToDescricao(TipoDe(c.Tipo), c.Codigo), u8(c.Texto))
            << c.Tipo << " " << c.Codigo << (c.Layout == c240 ? " 240" : " 400");
    }
}

// --------------------------------------------------------- return files

QStringList Linhas(const QByteArray &arquivo)
{
    // Decodes the bytes of a complete file and returns its records, so that they can pass through
    // Ler like the lines made here. Empty entries go, among them the one that split leaves after a
    // final line break.
    QStringList l = rtl::fromCp1252(arquivo).split(QStringLiteral("\r\n"));
    l.removeAll(QString());
    return l;
}

QByteArray Arquivo(const QStringList &linhas)
{
    return ArquivoDeRetorno(linhas);
}

// Reads the lines through the public entry point, so the checks that the component makes before it
// calls the layout take part too.
void Ler(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    // The data must be set before the buffer is opened, because QBuffer ignores setData on an open
    // buffer.
    b.setData(Arquivo(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

QString Header400(const QString &convenio6, const QString &convenio7,
                  const QString &conta = QStringLiteral("12345"), const QString &banco = QStringLiteral("1"))
{
    // The two convênio fields choose the variant of the file: 123456 with 0000000 is read as the
    // variant of 6, and 000000 with seven digits as the variant of 7, whose convênio stands at
    // position 150. Values left at their defaults agree with the fixture's Cedente.
    return LinhaDeTabela(RegistrosRetorno().Header400, {{bbh4Agencia, "1234"},
                                                        {bbh4AgenciaDigito, "5"},
                                                        {bbh4Conta, conta},
                                                        {bbh4ContaDigito, "6"},
                                                        {bbh4Convenio6, convenio6},
                                                        {bbh4Nome, "LOJA DE INFORMATICA"},
                                                        {bbh4Banco, banco},
                                                        {bbh4Data, "160326"},
                                                        {bbh4NumeroArquivo, "42"},
                                                        {bbh4Convenio7, convenio7},
                                                        {bbh4Sequencia, "1"}});
}

QString Trailer400()
{
    // The record type in the first position is all that this trailer carries; the other 399
    // positions exist to give the line its full width.
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}});
}

// A liquidated or refused CNAB 400 detail of either variant.
QString Detalhe400(bool convenio7, const QString &tipo, const QString &carteira, const QString &ocorrencia,
                   const QString &nossoNumero, const QString &motivo,
                   const QString &dataCredito = QStringLiteral("170326"))
{
    // The same fields sit in different places in the two variants, so the table is chosen here and
    // the values stay common. Document and own number come from the last three digits: 99999912345
    // gives NF345 and CAIXA-345. Amounts are whole centavos, so 250 is 2.50.
    return LinhaDeTabela(convenio7 ? DetalheRetorno400Convenio7() : RegistrosRetorno().Detalhe400,
                         {{bbd4Tipo, tipo},
                          {bbd4SeuNumero, "CAIXA-" + nossoNumero.right(3)},
                          {bbd4NossoNumero, nossoNumero},
                          {bbd4Motivo, motivo},
                          {bbd4Carteira, carteira},
                          {bbd4Ocorrencia, ocorrencia},
                          {bbd4DataOcorrencia, "160326"},
                          {bbd4NumeroDocumento, "NF" + nossoNumero.right(3)},
                          {bbd4Vencimento, "100326"},
                          {bbd4Valor, "123456"},
                          {bbd4DataCredito, dataCredito},
                          {bbd4Despesa, "250"},
                          {bbd4OutrasDespesas, "100"},
                          {bbd4IOF, "12"},
                          {bbd4Abatimento, "1000"},
                          {bbd4Desconto, "500"},
                          {bbd4Recebido, "122206"},
                          {bbd4Juros, "1234"},
                          {bbd4OutrosCreditos, "5"}});
}

TEST(BancoBrasilRetorno400, Convenio6LiquidacaoMotivosECheque)
{
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    boleto.Cedente().Convenio = QStringLiteral("123456");
    // Five details go in and four titles come out, because type 7 is skipped in this variant. The
    // leading 999999 in the first number shows that carteira 17 keeps just the last five digits.
    Ler(boleto, {Header400("123456", "0000000"), Detalhe400(false, "1", "17", "06", "99999912345", "01"),
                 Detalhe400(false, "1", "11", "03", "00000054321", "00", "000000"),
                 Detalhe400(false, "1", "17", "46", "00000000077", "04"),
                 Detalhe400(false, "1", "17", "85", "00000000078", "01"),
                 Detalhe400(false, "7", "17", "06", "00000000079", "01"), // not a variant-6 detail
                 Trailer400()});
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // An ASSERT, since the indexing that follows would be out of range with fewer titles.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);

    const TRADuTitulo &liquidado = boleto.ListadeBoletos()[0];
    EXPECT_EQ(liquidado.NossoNumero(), QStringLiteral("12345")); // carteira 17: positions 69-73
    EXPECT_EQ(liquidado.Carteira(), QStringLiteral("17"));
    // Text fields keep the blanks of their column, 25 places here and 10 for the document number,
    // so code that compares them has to allow for the filling.
    EXPECT_EQ(liquidado.SeuNumero, QStringLiteral("CAIXA-345").leftJustified(25));
    EXPECT_EQ(liquidado.NumeroDocumento, QStringLiteral("NF345").leftJustified(10));
    EXPECT_EQ(liquidado.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    // This variant writes the liquidation code without the leading zero; variant 7 and CNAB 240
    // give "06".
    EXPECT_EQ(liquidado.CodigoLiquidacao, QStringLiteral("6"));
    EXPECT_EQ(liquidado.DescricaoLiquidacao, u8("06-Liquidação Normal"));
    EXPECT_EQ(liquidado.MotivoRejeicaoComando, QStringList{QStringLiteral("01")});
    // Codes and texts are two parallel lists: the entry at an index in one describes the same
    // index in the other.
    EXPECT_EQ(liquidado.DescricaoMotivoRejeicaoComando, QStringList{u8("01-Liquidação normal")});
    EXPECT_EQ(liquidado.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(liquidado.Vencimento(), QDate(2026, 3, 10));
    EXPECT_EQ(liquidado.DataCredito, QDate(2026, 3, 17));
    EXPECT_EQ(liquidado.ValorDocumento(), rtl::Currency(1234.56));
    EXPECT_EQ(liquidado.ValorRecebido, rtl::Currency(1222.06));
    EXPECT_EQ(liquidado.ValorDespesaCobranca, rtl::Currency(2.50));
    EXPECT_EQ(liquidado.ValorOutrasDespesas, rtl::Currency(1.00));
    EXPECT_EQ(liquidado.ValorIOF, rtl::Currency(0.12));
    EXPECT_EQ(liquidado.ValorAbatimento, rtl::Currency(10.00));
    EXPECT_EQ(liquidado.ValorDesconto, rtl::Currency(5.00));
    // Interest is held as a double while the other amounts are Currency, hence the comparison with
    // floating-point tolerance.
    EXPECT_DOUBLE_EQ(liquidado.ValorMoraJuros, 12.34);
    EXPECT_EQ(liquidado.ValorOutrosCreditos, rtl::Currency(0.05));

    // Carteira 11: positions 63-73; reason 00, which has no text; credit date of zeros.
    const TRADuTitulo &recusado = boleto.ListadeBoletos()[1];
    EXPECT_EQ(recusado.NossoNumero(), QStringLiteral("00000054321"));
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoComandoRecusado);
    EXPECT_EQ(recusado.MotivoRejeicaoComando, QStringList{"00"});
    // A reason without text still adds an empty entry, which keeps both lists at the same length.
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando, QStringList{QString()});
    EXPECT_TRUE(recusado.CodigoLiquidacao.isEmpty());
    // Zeros in the credit date become an invalid QDate, not an error and not some default date.
    EXPECT_FALSE(recusado.DataCredito.isValid());

    const TRADuTitulo &cheque = boleto.ListadeBoletos()[2];
    // The liquidation code is also filled for a cheque awaiting clearance, not just for a normal
    // liquidation.
    EXPECT_EQ(cheque.CodigoLiquidacao, QStringLiteral("46"));
    EXPECT_EQ(cheque.DescricaoLiquidacao, u8("46-Título pago com cheque, aguardando compensação"));
    EXPECT_TRUE(cheque.MotivoRejeicaoComando.isEmpty()); // 46 is outside the reasons' range

    const TRADuTitulo &negativado = boleto.ListadeBoletos()[3];
    // Reason 01 takes its meaning from the occurrence: for code 85 it reads differently from the
    // "01-Liquidação normal" of the first title.
    EXPECT_EQ(negativado.DescricaoMotivoRejeicaoComando, QStringList{u8("01-Negativação aceita no BB")});
    // A read that reaches its end leaves the maximum at 10, whatever length the numbers in the
    // file had; compare the interrupted read in RecusasEMaximoDeVolta.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 10);
}

TEST(BancoBrasilRetorno400, Convenio7SemTrailerGuardaOUltimo)
{
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    // Details of type 1 are accepted next to type 7 in this variant, whereas the variant of 6
    // skips type 7.
    Ler(boleto, {Header400("000000", "1234567"), Detalhe400(true, "7", "17", "06", "0000012345", "01"),
                 Detalhe400(true, "1", "17", "03", "0000012346", "  ", "000000"),
                 Detalhe400(true, "7", "18", "02", "0000012347", "00")});
    // No trailer follows, so the third title must be kept by the reading itself and not by the
    // arrival of a closing record.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TRADuTitulo &t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("0000012345"));
    EXPECT_EQ(t.SeuNumero, QStringLiteral("CAIXA-345").leftJustified(25));
    EXPECT_EQ(t.CodigoLiquidacao, QStringLiteral("06"));
    EXPECT_EQ(t.DescricaoLiquidacao, u8("06-Liquidação Normal"));
    EXPECT_EQ(t.ValorDocumento(), rtl::Currency(1234.56));
    EXPECT_EQ(t.DataCredito, QDate(2026, 3, 17));
    // Variant 7 reads a blank reason as code 0 and keeps it.
    const TRADuTitulo &recusado = boleto.ListadeBoletos()[1];
    // The two blanks are stored as they came, not rewritten as "00".
    EXPECT_EQ(recusado.MotivoRejeicaoComando, QStringList{QStringLiteral("  ")});
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando, QStringList{QString()});
    EXPECT_EQ(boleto.ListadeBoletos()[2].NossoNumero(), QStringLiteral("0000012347"));
    // The same code 0 gives a general text here and an empty one above, since the occurrences are
    // 02 and 03.
    EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando,
              QStringList{QStringLiteral("00 - Outros Motivos")});
}

TEST(BancoBrasilRetorno400, BeneficiarioDoArquivoComConvenioNaPosicao150)
{
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    boleto.Cedente().Convenio = QStringLiteral("123456");
    // Convênio and account are deliberately different from the header, so the values checked below
    // can come from nowhere but the file.
    boleto.Cedente().setConta(QStringLiteral("99999"));
    // With this flag the header overwrites the Cedente; without it a differing account is refused,
    // as the next test checks.
    boleto.LeCedenteRetorno = true;
    Ler(boleto, {Header400("000000", "7654321"), Detalhe400(true, "7", "17", "06", "0000012345", "01"),
                 Trailer400()});
    const TRADuCedente &c = boleto.Cedente();
    EXPECT_EQ(c.Convenio, QStringLiteral("7654321"));
    EXPECT_EQ(c.CodigoCedente, QStringLiteral("7654321"));
    EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA"));
    // The eight places of the file's account pass through the setter and come out filled to
    // twelve.
    EXPECT_EQ(c.Conta(), QStringLiteral("000000012345"));
    EXPECT_EQ(c.ContaDigito, QStringLiteral("6"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    // Ten digits are kept because the details are read with the convênio taken from this file, not
    // with the 123456 set before.
    EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), QStringLiteral("0000012345"));
}

TEST(BancoBrasilRetorno400, RecusasEMaximoDeVolta)
{
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    // Set because the layout's refusal quotes the file name.
    boleto.NomeArqRetorno = QStringLiteral("RETORNO.RET");
    boleto.Cedente().Convenio = QStringLiteral("123456");
    // Another bank, by the layout itself (the component refuses it first).
    const QStringList outro{Header400("123456", "0000000", QStringLiteral("12345"), QStringLiteral("237")),
                            Trailer400()};
    // Calls the layout directly to reach its own check of the bank; through Ler the component's
    // check answers first, with the other message.
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().LerRetorno400(outro); }),
              u8("RETORNO.RETnão é um arquivo de retorno do Banco do Brasil"));
    EXPECT_EQ(mensagemDe([&] { Ler(boleto, outro); }),
              u8("Arquivo de retorno de banco diferente do Cedente"));
    // Another beneficiary; a blank account is one the file does not carry.
    EXPECT_EQ(mensagemDe([&] {
                  Ler(boleto, {Header400("123456", "0000000", QStringLiteral("54321")), Trailer400()});
              }),
              u8("Agencia: 1234 \\ Conta: 00054321 do arquivo não correspondem aos dados do Cedente!"));
    QString semConta = Header400("123456", "0000000");
    // Blanks the eight account columns, 32 to 39 of the record, given as index 31 because QString
    // counts from zero.
    semConta.replace(31, 8, QString(8, u' '));
    EXPECT_EQ(mensagemDe([&] {
                  Ler(boleto, {semConta, Trailer400()});
              }),
              QString());

    // A reason that is not a number stops the reading; what was read stays
    // and the maximum stays raised.
    EXPECT_EQ(mensagemDe([&] {
                  Ler(boleto, {Header400("123456", "0000000"), Detalhe400(false, "1", "11", "06", "1", "01"),
                               Detalhe400(false, "1", "11", "03", "2", "AB"), Trailer400()});
              }),
              u8("'AB' não é um número inteiro válido (linha 3 do arquivo de retorno)"));
    // The title whose reason failed is counted as well: it had joined the list before its reason
    // was converted. Callers that catch the error have to expect a partly filled last title.
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 11);
}

// ------------------------------------------------------------ CNAB 240

QString Header240(const QString &cnpj = QStringLiteral("11222333000181"),
                  const QString &convenio = QStringLiteral("001234567"))
{
    // The default document and convênio agree with the fixture, so a test passes a different CNPJ
    // to provoke the refusal. The convênio field is wider than seven digits and carries zeros in
    // front.
    return LinhaDeTabela(RegistrosRetorno().HeaderArquivo240, {{bbh2Banco, "1"},
                                                               {bbh2TipoInscricao, "2"},
                                                               {bbh2CNPJCPF, cnpj},
                                                               {bbh2Convenio, convenio},
                                                               {bbh2Agencia, "01234"},
                                                               {bbh2AgenciaDigito, "5"},
                                                               {bbh2Conta, "000000012345"},
                                                               {bbh2ContaDigito, "6"},
                                                               {bbh2Nome, "LOJA DE INFORMATICA"},
                                                               {bbh2Data, "16032026"},
                                                               {bbh2NumeroArquivo, "15"}});
}

QString SegmentoT(int sequencia, const QString &ocorrencia, const QString &nossoNumero,
                  const QString &motivos, const QString &vencimento = QStringLiteral("10032026"))
{
    // Sequence numbers feed the document and own numbers, NF2 and CAIXA-2 for sequence 2, which
    // ties each title read back to its record. Reasons are passed as one text and split by the
    // reader.
    return LinhaDeTabela(RegistrosRetorno().SegmentoT240,
                         {{bbs2Banco, "1"},
                          {bbs2Lote, "1"},
                          {bbs2Sequencia, QString::number(sequencia)},
                          {bbs2Ocorrencia, ocorrencia},
                          {bbs2NossoNumero, nossoNumero},
                          {bbs2Carteira, "7"},
                          {bbs2NumeroDocumento, "NF" + QString::number(sequencia)},
                          {bbs2Vencimento, vencimento},
                          {bbs2Valor, "123456"},
                          {bbs2SeuNumero, "CAIXA-" + QString::number(sequencia)},
                          {bbs2Despesa, "250"},
                          {bbs2Motivos, motivos}});
}

QString SegmentoU(int sequencia, const QString &movimento, const QString &pago)
{
    // Completes the title opened by the T segment before it with amounts and dates. The credit
    // date is left at zeros so that the reader's handling of an empty date is covered in each
    // pair.
    return LinhaDeTabela(RegistrosRetorno().SegmentoU240, {{bbs2Banco, "1"},
                                                           {bbs2Lote, "1"},
                                                           {bbs2Sequencia, QString::number(sequencia)},
                                                           {bbs2Movimento, movimento},
                                                           {bbs2Juros, "1234"},
                                                           {bbs2Desconto, "500"},
                                                           {bbs2Abatimento, "1000"},
                                                           {bbs2IOF, "12"},
                                                           {bbs2Pago, pago},
                                                           {bbs2Recebido, "122206"},
                                                           {bbs2OutrasDespesas, "100"},
                                                           {bbs2OutrosCreditos, "5"},
                                                           {bbs2DataOcorrencia, "16032026"},
                                                           {bbs2DataCredito, "00000000"}});
}

QStringList Retorno240()
{
    // Three pairs of T and U between the batch and file records; each T has to stand directly
    // before its U. The short literals hold bank 001, the batch number and the record type: 1
    // opens the batch, 5 closes it, and batch 9999 with type 9 ends the file. The second and third
    // titles have due dates of zeros and of blanks.
    return {Header240(),
            LinhaDePosicoes(240, {{1, QStringLiteral("00100011")}}), // batch header
            SegmentoT(2, QStringLiteral("06"), QStringLiteral("00000000000012345"), QStringLiteral("01")),
            SegmentoU(3, QStringLiteral("06"), QStringLiteral("124690")),
            SegmentoT(5, QStringLiteral("03"), QStringLiteral("00000000000012346"),
                      QStringLiteral("A3  99    "), QStringLiteral("00000000")),
            SegmentoU(6, QStringLiteral("03"), QStringLiteral("0")),
            SegmentoT(6, QStringLiteral("02"), QStringLiteral("00000000000012347"), QStringLiteral("11"),
                      QStringLiteral("        ")),
            SegmentoU(7, QStringLiteral("02"), QStringLiteral("0")),
            LinhaDePosicoes(240, {{1, QStringLiteral("00100015")}}),  // batch trailer
            LinhaDePosicoes(240, {{1, QStringLiteral("00199999")}})}; // file trailer
}

TEST(BancoBrasilRetorno240, SegmentosTEUComMotivos)
{
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    Ler(boleto, Retorno240());
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("0000012345")); // convênio 7: positions 45-54
    // The one-character carteira 7 of the record is filled to two places by the title's setter.
    EXPECT_EQ(t.Carteira(), QStringLiteral("07"));
    EXPECT_EQ(t.SeuNumero, QStringLiteral("CAIXA-2").leftJustified(25));
    EXPECT_EQ(t.NumeroDocumento, QStringLiteral("NF2").leftJustified(15));
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("01-Por saldo")});
    EXPECT_EQ(t.Vencimento(), QDate(2026, 3, 10));
    EXPECT_EQ(t.ValorDocumento(), rtl::Currency(1234.56));
    EXPECT_EQ(t.ValorDespesaCobranca, rtl::Currency(2.50));
    // The code comes from the movement in the U segment. Unlike the CNAB 400 reader, this one
    // leaves the description of the liquidation empty.
    EXPECT_EQ(t.CodigoLiquidacao, QStringLiteral("06"));
    EXPECT_TRUE(t.DescricaoLiquidacao.isEmpty());
    // Paid and received amounts are separate fields; the paid one equals 1234.56 plus the 12.34 of
    // interest.
    EXPECT_EQ(t.ValorPago, rtl::Currency(1246.90));
    EXPECT_EQ(t.ValorRecebido, rtl::Currency(1222.06));
    EXPECT_EQ(t.ValorIOF, rtl::Currency(0.12));
    EXPECT_EQ(t.ValorAbatimento, rtl::Currency(10.00));
    EXPECT_EQ(t.ValorDesconto, rtl::Currency(5.00));
    EXPECT_EQ(t.ValorOutrasDespesas, rtl::Currency(1.00));
    EXPECT_EQ(t.ValorOutrosCreditos, rtl::Currency(0.05));
    EXPECT_DOUBLE_EQ(t.ValorMoraJuros, 12.34);
    EXPECT_EQ(t.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_FALSE(t.DataCredito.isValid());

    const TRADuTitulo &recusado = boleto.ListadeBoletos()[1];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // The reasons field is cut into pairs of characters and blank pairs are passed over: "A3  99
    // " yields A3 and 99. Codes with letters are accepted here, whereas "AB" stops the CNAB 400
    // reader.
    EXPECT_EQ(recusado.MotivoRejeicaoComando, QStringList({QStringLiteral("A3"), QStringLiteral("99")}));
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando,
              QStringList({u8("Rejeição da alteração dos dados do Sacador/avalista"),
                           u8("99-Contrato inexistente")}));
    EXPECT_FALSE(recusado.Vencimento().isValid());

    const TRADuTitulo &confirmado = boleto.ListadeBoletos()[2];
    EXPECT_EQ(confirmado.DescricaoMotivoRejeicaoComando, QStringList{u8("11-Por via convencional")});
    // A due date of blanks gives the same invalid date as the zeros of the title before.
    EXPECT_FALSE(confirmado.Vencimento().isValid());
    EXPECT_EQ(confirmado.CodigoLiquidacao, QStringLiteral("02")); // the U's movement
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 10);

    // The harness's generated files (benchmarks) read whole.
    for (const int n : {1, 5}) {
        // Each read replaces the list, otherwise the counts would add up over the passes.
        // Alternating the formats on one boleto also shows that a file does not depend on the one
        // read before it.
        Ler(boleto, Linhas(RetornoBancoBrasil240(n)));
        EXPECT_EQ(boleto.ListadeBoletos().Count(), n);
        Ler(boleto, Linhas(RetornoBancoBrasil400(n)));
        EXPECT_EQ(boleto.ListadeBoletos().Count(), n);
    }

    // Without the trailers the last title stays.
    QStringList semTrailer = Retorno240();
    // Takes off the file trailer first and the batch trailer next, so the list ends on the last U
    // segment.
    semTrailer.removeLast();
    semTrailer.removeLast();
    Ler(boleto, semTrailer);
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 3);
}

TEST(BancoBrasilRetorno240, BeneficiarioDoArquivoERecusas)
{
    TRADuBoleto boleto;
    PrepararBancoBrasil(boleto);
    // A convênio that does not match the file, to be replaced from the header before the segments
    // are read.
    boleto.Cedente().Convenio = QStringLiteral("123");
    boleto.LeCedenteRetorno = true;
    Ler(boleto, Retorno240());
    // The header holds 001234567; its leading zeros go, and the seven digits left decide how the
    // numbers below are cut.
    EXPECT_EQ(boleto.Cedente().Convenio, QStringLiteral("1234567"));
    EXPECT_EQ(boleto.Cedente().Agencia(), QStringLiteral("1234"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("000000012345"));
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pJuridica);
    // Ten digits prove that the convênio from the header was already in force when the T segment
    // was read.
    EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), QStringLiteral("0000012345"));

    // Convênio of 6 and a number of 17 characters: positions 38-54.
    EXPECT_EQ(TRADuBancoBrasil::ExtrairNossoNumeroSegmentoT(
                  QStringLiteral("123456"), QString(),
                  SegmentoT(1, QStringLiteral("06"), QStringLiteral("12345678901234567"), QString())),
              QStringLiteral("12345678901234567"));
    // For a convênio of 4 the number follows the four places of the convênio: 00001234567 loses
    // its first four characters and leaves seven. The method is static, so the cut can be tested
    // without a boleto or a file.
    EXPECT_EQ(TRADuBancoBrasil::ExtrairNossoNumeroSegmentoT(
                  QStringLiteral("1234"), QString(),
                  SegmentoT(1, QStringLiteral("06"), QStringLiteral("00001234567"), QString())),
              QStringLiteral("1234567"));

    TRADuBoleto outro;
    PrepararBancoBrasil(outro);
    outro.NomeArqRetorno = QStringLiteral("RETORNO.RET");
    QStringList linhas = Retorno240();
    // Everything but the document agrees with the Cedente, so the refusal can have no other cause.
    linhas[0] = Header240(QStringLiteral("99888777000166"));
    EXPECT_EQ(mensagemDe([&] { Ler(outro, linhas); }),
              u8("CNPJ\\CPF: 99888777000166 do arquivo não corresponde aos dados do Cedente!"));
    // A blank document is one the file does not carry.
    linhas[0] = Header240(QStringLiteral(" "));
    EXPECT_EQ(mensagemDe([&] { Ler(outro, linhas); }), QString());
    // Replaces the three characters of the bank code alone; the header otherwise remains the one
    // just accepted.
    linhas[0].replace(0, 3, QStringLiteral("237"));
    // Set by hand because LerRetorno240 is called directly on the bank here, without going through
    // Ler.
    outro.LayoutRemessa = c240;
    EXPECT_EQ(mensagemDe([&] { outro.Banco().LerRetorno240(linhas); }),
              u8("RETORNO.RETnão é um arquivo de retorno do Banco do Brasil"));
}

} // namespace
