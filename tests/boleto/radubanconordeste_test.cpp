// The Banco do Nordeste layout (bank 004): the nosso-número digit, the
// carteira codes, the printed boxes, the barcode, the occurrence codes, the
// CNAB 400 return with its reason flags, the remittance against its golden
// file and a printed slip read back from the PDF.
#include "radubanconordeste.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "banconordeste.h"
#include "bancoteste.h"
#include "esperados.h"
#include "febraban.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace teste;

namespace {

// The cast is unchecked, so it is valid only after PrepararNordeste has configured the component
// for this bank. The tests need the concrete type to reach LerRetorno400 and
// CalcularDigitoVerificador.
TRADuBancoNordeste &nordeste(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoNordeste &>(boleto.Banco().BancoClass());
}

// The title lives in the component's list and the reference points at that entry, so later changes
// reach the remittance and the slip. Due date and amount are fixed because the barcode checks
// count on 150.00, passed to them as 15000 cents.
TRADuTitulo &tituloNordeste(TRADuBoleto &boleto, const QString &nossoNumero, const QString &carteira)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(carteira);
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2026, 5, 10));
    t.setValorDocumento(rtl::Currency(150.0));
    return t;
}

// Feeds the lines through the public LerRetorno, from a stream. Tests that need to hand over bare
// lines call LerRetorno400 instead.
void lerRetornoNordeste(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    // The data must be set before the buffer is opened: QBuffer::setData does nothing on an open
    // device, and the reading would then see an empty file.
    b.setData(ArquivoDeRetorno(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// Takes positions as bank layouts give them, counted from 1 with both ends included. For 108 to
// 110 this is mid(107, 3).
QString campoNordeste(const QString &registro, int inicio, int fim)
{
    return registro.mid(inicio - 1, fim - inicio + 1);
}

// The 77 reason flags with "1" at the given positions (280 to 356).
QString flagsNordeste(std::initializer_list<int> posicoes)
{
    // 356 - 280 + 1 gives the 77 characters. Position 280 lands on index 0 and 356 on index 76, so
    // a position outside that range must not be passed.
    QString f(77, QLatin1Char('0'));
    for (const int p : posicoes)
        f[p - 280] = QLatin1Char('1');
    return f;
}

// ------------------------------------------------------------ identity, digit, carteira, boxes

TEST(Nordeste, IdentidadeDigitoCarteiraECampos)
{
    TRADuBoleto boleto;
    PrepararNordeste(boleto);
    TRADuBancoNordeste &l = nordeste(boleto);
    EXPECT_EQ(l.Numero, 4);
    EXPECT_EQ(l.Digito, 3);
    EXPECT_EQ(l.GetLocalPagamento(),
              QStringLiteral("Pagar preferencialmente nas agencias do Banco do Nordeste"));

    // The carteira goes in as "1", yet the box below shows 21. The title's setter pads it to "01",
    // and that is the form the code table knows.
    TRADuTitulo &t = tituloNordeste(boleto, QStringLiteral("1234567"), QStringLiteral("1"));
    // 1234567 weighs 112 (weights 2 to 8): remainder 2, digit 9.
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("1234567-9"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0123 / 1234567-8"));
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), QStringLiteral("21"));
    // Remainders 1 (0000006) and 0 (0000014) both give 0.
    for (const char *numero : {"6", "14"}) {
        // 6 x 2 = 12 leaves 1, and 4 x 2 + 1 x 3 = 11 leaves 0. Subtracting from 11 would give 10
        // and 11, neither of which fits in one digit, so both cases fall to 0.
        t.setNossoNumero(QString::fromLatin1(numero));
        EXPECT_EQ(l.CalcularDigitoVerificador(t), QStringLiteral("0")) << numero;
    }
    // Eight digits against a limit of seven: the setter itself refuses the number, before any
    // digit or barcode is worked out.
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("12345678")); }),
              u8("Tamanho Máximo do Nosso Número é: 7"));

    // The table is called directly here, without the title's padding, so "1" is an unknown code
    // and comes back as it went in, like "03" and "AB1". Codes 01 and 04 share 21, and 02 and 05
    // share 41.
    const struct
    {
        const char *carteira, *codigo;
    } casos[] = {{"01", "21"}, {"02", "41"}, {"03", "03"}, {"04", "21"},  {"05", "41"},
                 {"06", "31"}, {"I", "51"},  {"1", "1"},   {"AB1", "AB1"}};
    for (const auto &c : casos)
        EXPECT_EQ(TRADuBancoNordeste::CarteiraToCodigo(QString::fromLatin1(c.carteira)),
                  QString::fromLatin1(c.codigo))
            << c.carteira;
}

// Checks the free field piece by piece, then the whole barcode and its typed line with the
// independent Febraban helpers, so an error in the bank class is not confirmed by its own
// arithmetic.
TEST(Nordeste, CodigoDeBarrasCarteira03EIERecusaDeCarteiraLonga)
{
    TRADuBoleto boleto;
    PrepararNordeste(boleto);
    TRADuTitulo &t = tituloNordeste(boleto, QStringLiteral("1234567"), QStringLiteral("1"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    EXPECT_TRUE(codigo.startsWith(QStringLiteral("0049")));
    // The free field is the last 25 of the 44 digits: agency 4, account 7, account digit 1, nosso
    // número 7, its digit 1, carteira code 2 and three zeros. The carteira code therefore starts
    // at index 19 + 20 = 39, the offset used further down.
    EXPECT_EQ(codigo.mid(19), QStringLiteral("0123"
                                             "1234567"
                                             "8"
                                             "1234567"
                                             "9"
                                             "21"
                                             "000"));
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 4, t.Vencimento(), 15000), QString());
    EXPECT_EQ(febraban::ConferirLinhaDigitavel(boleto.Banco().MontarLinhaDigitavel(codigo, t), codigo),
              QString());

    // Carteira 03 has no code of its own; "I" is 51.
    t.setCarteira(QStringLiteral("3"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("03"));
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), QStringLiteral("03"));
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(39, 2), QStringLiteral("03"));
    t.setCarteira(QStringLiteral("I"));
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), QStringLiteral("51"));
    const QString codigoI = boleto.Banco().MontarCodigoBarras(t);
    EXPECT_EQ(codigoI.mid(39, 2), QStringLiteral("51"));
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigoI, 4, t.Vencimento(), 15000), QString());

    // A code of other than two characters gives no barcode.
    t.setCarteira(QStringLiteral("AB1"));
    // Three characters would make the free field 26 digits long, which breaks the fixed 44 of the
    // barcode. The class raises an error instead of cutting the code.
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              u8("Carteira \"AB1\" inválida no código de barras do Banco do Nordeste: o código da carteira "
                 "deve ter 2 caracteres."));
}

// ------------------------------------------------------------ code tables

TEST(Nordeste, CodigosDeOcorrencia)
{
    // Codes and types are not a strict one-to-one mapping. A return code without an entry, such as
    // 3, becomes toRetornoOutrasOcorrencias, and that type turns back into "02", not "03". On the
    // remittance side an unlisted command falls back to registering the title.
    TRADuBoleto boleto;
    PrepararNordeste(boleto);
    const TRADuBancoClass &l = boleto.Banco().BancoClass();
    EXPECT_EQ(l.CodOcorrenciaToTipo(51), toRetornoRegistroRecusado);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoRegistroRecusado), QStringLiteral("51"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoRegistroRecusado), QStringLiteral("51-Entrada Rejeitada"));
    EXPECT_EQ(l.CodOcorrenciaToTipo(3), toRetornoOutrasOcorrencias);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoOutrasOcorrencias), QStringLiteral("02"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoOutrasOcorrencias),
              QStringLiteral("02-Entrada Confirmada"));
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoLiquidado), QStringLiteral("06"));
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoLiquidadoEmCartorio), QStringLiteral("08"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidadoEmCartorio), u8("08-Liquidação em Cartório"));
    // Goes from code to type and back to text, so both tables must agree on code 4.
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(l.CodOcorrenciaToTipo(4)), u8("04-Alteraçao"));
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(9), toRemessaProtestar);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(3), toRemessaRegistrar);
}

// ------------------------------------------------------------ return file

TEST(NordesteRetorno, FlagsDeMotivoDataDeCreditoEBeneficiarioDoArquivo)
{
    TRADuBoleto boleto;
    PrepararNordeste(boleto);
    // Starts as a person so that the later check for a company can pass only if the type was taken
    // from the file. The 2020 date below serves the same end: it shows whether the header
    // overwrote it.
    boleto.Cedente().setTipoInscricao(pFisica);
    boleto.DataArquivo = QDateTime(QDate(2020, 1, 2), QTime());
    QString liquidacao =
        DetalheNordeste400(QStringLiteral("0000045"), QStringLiteral("06"), flagsNordeste({280}));
    // Index 295 is position 296. Read as flags, the leading "1" of 170326 would report reason 17
    // (296 - 279), so the reader has to skip these six positions in a liquidation.
    liquidacao.replace(295, 6, QStringLiteral("170326")); // the credit date inside the flags
    lerRetornoNordeste(
        boleto,
        {HeaderNordeste400(QStringLiteral("000000")),
         DetalheNordeste400(QStringLiteral("0000014"), QStringLiteral("51"), flagsNordeste({280, 356})),
         liquidacao, DetalheNordeste400(QStringLiteral("0000006"), QStringLiteral("03")),
         TrailerNordeste400()});
    // A file date of 000000 leaves the component's date alone.
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2020, 1, 2));
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    // The header has no usable date here, so this one can only come from the credit date of the
    // liquidation record.
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 17));
    // Kind 02: the CNPJ of 4-17, a company.
    const TRADuCedente &c = boleto.Cedente();
    EXPECT_EQ(c.TipoInscricao(), pJuridica);
    EXPECT_EQ(cnab::SomenteDigitos(c.CNPJCPF()), QStringLiteral("11222333000181"));
    EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    EXPECT_EQ(c.AgenciaDigito, QStringLiteral("0"));
    EXPECT_EQ(c.Conta(), QStringLiteral("1234567"));
    EXPECT_EQ(c.ContaDigito, QStringLiteral("8"));
    // An ASSERT, not an EXPECT: the lines below index the list, and going on with fewer titles
    // would read past its end.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &recusado = boleto.ListadeBoletos()[0];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // A flag's reason number is its position less 279: 280 gives 01 and 356 gives 77, the two ends
    // of the range.
    EXPECT_EQ(
        recusado.DescricaoMotivoRejeicaoComando,
        (QStringList{u8("01-Falta valor do IOC."), u8("77-Dias vencidos superior ao prazo de devolução.")}));
    // The reasons arrive as flags and not as codes, so only the descriptions are filled.
    EXPECT_TRUE(recusado.MotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(recusado.NossoNumero(), QStringLiteral("0000014"));
    EXPECT_EQ(recusado.Carteira(), QStringLiteral("01"));
    // The field keeps its full 25 characters, trailing spaces included. Code that compares it with
    // a number typed by the user has to allow for them.
    EXPECT_EQ(recusado.SeuNumero, QStringLiteral("SEU-1").leftJustified(25));
    EXPECT_EQ(recusado.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(recusado.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(recusado.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_DOUBLE_EQ(recusado.ValorMoraJuros, 1.0);
    EXPECT_FALSE(recusado.DataCredito.isValid());

    // A liquidation: 296-301 are its credit date, not reasons.
    const TRADuTitulo &pago = boleto.ListadeBoletos()[1];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    // Position 280 still counts as a reason in a liquidation; only the six positions of the date
    // are left out.
    EXPECT_EQ(pago.DescricaoMotivoRejeicaoComando, QStringList{u8("01-Falta valor do IOC.")});
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(123.45));
    // Code 03 has no type of its own, yet the record still becomes a title and is not dropped.
    EXPECT_EQ(boleto.ListadeBoletos()[2].OcorrenciaOriginal.Tipo, toRetornoOutrasOcorrencias);

    // The positions just outside the range give an empty text instead of a wrong reason.
    EXPECT_EQ(TRADuBancoNordeste::MotivoRejeicaoPorPosicao(279), QString());
    EXPECT_EQ(TRADuBancoNordeste::MotivoRejeicaoPorPosicao(357), QString());
}

// Kind 11 marks a CPF. Its 11 digits sit in a 14-digit field behind three zeros, which must go
// before the number is compared and stored. With no trailer, the last detail line must still yield
// its title.
TEST(NordesteRetorno, CPFDoArquivoEUltimoTituloSemTrailer)
{
    TRADuBoleto boleto;
    PrepararNordeste(boleto);
    boleto.Cedente().setTipoInscricao(pFisica);
    boleto.Cedente().setCNPJCPF(QStringLiteral("12345678909"));
    lerRetornoNordeste(boleto, {HeaderNordeste400(),
                                DetalheNordeste400(QStringLiteral("0000001"), QStringLiteral("02"), QString(),
                                                   QStringLiteral("11"), QStringLiteral("00012345678909")),
                                DetalheNordeste400(QStringLiteral("0000002"), QStringLiteral("02"), QString(),
                                                   QStringLiteral("11"), QStringLiteral("00012345678909"))});
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pFisica);
    EXPECT_EQ(cnab::SomenteDigitos(boleto.Cedente().CNPJCPF()), QStringLiteral("12345678909"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    EXPECT_EQ(boleto.ListadeBoletos()[1].NossoNumero(), QStringLiteral("0000002"));
}

// Three failures at growing depth show how much has already changed when each one stops the
// reading: nothing at the bank check, the header data at the beneficiary check, and the list once
// the titles are being read.
TEST(NordesteRetorno, OutroBancoOutroBeneficiarioENossoNumeroLongo)
{
    TRADuBoleto boleto;
    PrepararNordeste(boleto);
    boleto.NomeArqRetorno = QStringLiteral("r.ret");
    TRADuTitulo &anterior = *boleto.CriarTituloNaLista();
    anterior.SeuNumero = QStringLiteral("ANTES");

    QString outroBanco = HeaderNordeste400();
    // Index 76 is position 77, where the header carries the bank code.
    outroBanco.replace(76, 3, QStringLiteral("237"));
    EXPECT_EQ(mensagemDe([&] {
                  nordeste(boleto).LerRetorno400({outroBanco, TrailerNordeste400()});
              }),
              u8("r.retnão é um arquivo de retorno do Banco do Nordeste"));
    // Still 0, so the bank is checked before the header's file number is stored.
    EXPECT_EQ(boleto.NumeroArquivo, 0);

    // Another beneficiary: the header's data stay, the beneficiary and the
    // titles are as they were.
    const QStringList outroCedente{HeaderNordeste400(),
                                   DetalheNordeste400(QStringLiteral("0000001"), QStringLiteral("02"),
                                                      QString(), QStringLiteral("02"),
                                                      QStringLiteral("11444777000161")),
                                   TrailerNordeste400()};
    EXPECT_EQ(mensagemDe([&] { nordeste(boleto).LerRetorno400(outroCedente); }),
              u8("CNPJ\\CPF: 11444777000161 do arquivo não corresponde aos dados do Cedente!"));
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.Cedente().Nome, u8("Loja de Informática Ltda"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    // The earlier title survives because the beneficiary is compared before the list is emptied.
    EXPECT_EQ(boleto.ListadeBoletos()[0].SeuNumero, QStringLiteral("ANTES"));

    // A nosso número the setter refuses stops the reading with its message;
    // what was read stays.
    boleto.Banco().setTamanhoMaximoNossoNum(6);
    EXPECT_EQ(
        mensagemDe([&] {
            nordeste(boleto).LerRetorno400(
                {HeaderNordeste400(), DetalheNordeste400(QStringLiteral("0000001"), QStringLiteral("06")),
                 DetalheNordeste400(QStringLiteral("0000002"), QStringLiteral("06")), TrailerNordeste400()});
        }),
        u8("Tamanho Máximo do Nosso Número é: 6"));
    // The earlier title is gone and one new title is there, with its occurrence already set: the
    // title joins the list before its nosso número is assigned. The second record was never
    // reached.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    EXPECT_EQ(boleto.ListadeBoletos()[0].OcorrenciaOriginal.Tipo, toRetornoLiquidado);
}

// ------------------------------------------------------------ remittance

QByteArray remessaNordeste(TRADuBoleto &boleto, int numero = 7)
{
    // The layout has to be chosen before generating, since the component decides by it which
    // format to write. The buffer keeps the file in memory, so no test depends on the disk.
    boleto.LayoutRemessa = c400;
    boleto.NomeArqRemessa = QStringLiteral("nordeste.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(numero, b);
    return b.data();
}

// The name may hold accents and is decoded as UTF-8, while the document is plain ASCII. The
// address is the same for every payer, so the expected columns differ only where a test means them
// to.
void pagadorNordeste(TRADuTitulo &t, TRADuPessoa pessoa, const char *nome, const char *documento)
{
    t.Sacado->Pessoa = pessoa;
    t.Sacado->NomeSacado = u8(nome);
    t.Sacado->CNPJCPF = QString::fromLatin1(documento);
    t.Sacado->Endereco->Logradouro = QStringLiteral("Avenida Santos Dumont");
    t.Sacado->Endereco->Numero = QStringLiteral("1500");
    t.Sacado->Endereco->Complemento = QStringLiteral("Loja 3");
    t.Sacado->Endereco->Bairro = QStringLiteral("Aldeota");
    t.Sacado->Endereco->CEP = QStringLiteral("60150160");
    t.Sacado->Endereco->Cidade = QStringLiteral("Fortaleza");
    t.Sacado->Endereco->UF = QStringLiteral("CE");
}

// The two titles are opposites, so that each optional field is seen both filled and empty: a has a
// fixed fine, a discount and messages; b has a percentage fine, interest, instructions and a
// protest date. Title b also keeps the 150.00 given by tituloNordeste.
void duasRemessaNordeste(TRADuBoleto &boleto)
{
    PrepararNordeste(boleto);
    boleto.Cedente().CaracTitulo = tcCaucionada;
    TRADuTitulo &a = tituloNordeste(boleto, QStringLiteral("1234567"), QStringLiteral("1"));
    a.SeuNumero = QStringLiteral("SEU-1");
    a.NumeroDocumento = QStringLiteral("NF-1");
    a.DataDocumento = QDate(2026, 3, 16);
    a.setValorDocumento(rtl::Currency(100.0));
    a.MultaValorFixo = true;
    a.PercentualMulta = 2.0;
    a.ValorDesconto = rtl::Currency(5.0);
    a.DataDesconto = QDate(2026, 5, 5);
    a.Mensagem = QStringList{QStringLiteral("Não receber após o vencimento"), QStringLiteral("Segunda")};
    pagadorNordeste(a, pJuridica, "Comércio de Peças São João Ltda", "11.444.777/0001-61");

    TRADuTitulo &b = tituloNordeste(boleto, QStringLiteral("14"), QStringLiteral("1"));
    b.SeuNumero = QStringLiteral("SEU-2");
    b.NumeroDocumento = QStringLiteral("NF-2");
    b.DataDocumento = QDate(2026, 3, 16);
    b.PercentualMulta = 2.5;
    b.ValorMoraJuros = 0.05;
    b.EspecieDoc = QStringLiteral("ME");
    b.Aceite = atSim;
    b.Instrucao1 = QStringLiteral("1");
    b.Instrucao2 = QStringLiteral("2");
    b.setDataProtesto(QDate(2026, 5, 15));
    pagadorNordeste(b, pFisica, "José da Silva", "123.456.789-09");
}

TEST(NordesteRemessa, DoisTitulosIgualAoEsperado)
{
    // Freezes the clock, because the header carries the generation date. Without it the file would
    // differ from the golden one on any other day.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9)));
    TRADuBoleto boleto;
    duasRemessaNordeste(boleto);
    const QByteArray arquivo = remessaNordeste(boleto);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/004_biblioteca_CNAB400.rem"), arquivo),
              QString());

    // Latin-1 gives one character per byte, so string positions equal file columns even with
    // accents. Each of the four records ends in CRLF, which leaves a fifth, empty piece after the
    // split.
    const QStringList l = QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(campoNordeste(l[0], 1, 46), QStringLiteral("01REMESSA01COBRANCA       01230012345678      "));
    EXPECT_EQ(campoNordeste(l[0], 77, 100), QStringLiteral("004B. DO NORDESTE 160326"));
    EXPECT_EQ(campoNordeste(l[0], 101, 400), QString(294, QLatin1Char(' ')) + QStringLiteral("000001"));

    const QString &a = l[1];
    EXPECT_EQ(campoNordeste(a, 18, 33), QStringLiteral("0123"
                                                       "00"
                                                       "1234567"
                                                       "8"
                                                       "02")); // 2.00 of 100.00
    EXPECT_EQ(campoNordeste(a, 63, 99), QStringLiteral("1234567"
                                                       "9"
                                                       "0000000000"
                                                       "000000"
                                                       "0000000000500"));
    EXPECT_EQ(campoNordeste(a, 108, 110), QStringLiteral("I01"));
    // The pieces are a blank, species 01, acceptance N, document date 160326 and two empty
    // instructions as 00 each. Title b fills the same columns with ME, S, 01 and 02.
    EXPECT_EQ(campoNordeste(a, 147, 160), QStringLiteral(" 01N1603260000"));
    EXPECT_EQ(campoNordeste(a, 174, 192), QStringLiteral("050526"
                                                         "0000000000500"));
    EXPECT_EQ(campoNordeste(a, 275, 334), QStringLiteral("AVENIDA SANTOS DUMONT 1500").leftJustified(40) +
                                              QStringLiteral("LOJA 3      60150160"));
    // Only the first message line goes into these 40 columns, in capitals and with one byte per
    // accented letter. The 99 stands in the protest columns because this title has no protest
    // date.
    EXPECT_EQ(campoNordeste(a, 352, 400),
              QString::fromLatin1("N\xc3O RECEBER AP\xd3S O VENCIMENTO").leftJustified(40) +
                  QStringLiteral("99"
                                 "0"
                                 "000002"));

    const QString &b = l[2];
    EXPECT_EQ(campoNordeste(b, 32, 33), QStringLiteral("02")); // 2.5 %
    EXPECT_EQ(campoNordeste(b, 63, 70), QStringLiteral("00000140"));
    EXPECT_EQ(campoNordeste(b, 147, 160), QStringLiteral(" MES1603260102"));
    // Interest of 0.05 is written in cents, and the missing discount date as six zeros.
    EXPECT_EQ(campoNordeste(b, 161, 179), QStringLiteral("0000000000005"
                                                         "000000"));
    // From the due date of 10 May to the protest date of 15 May are 5 days.
    EXPECT_EQ(campoNordeste(b, 392, 393), QStringLiteral("05"));
    // The trailer is 1 + 393 + 6 = 400 characters wide. Its sequence number counts every record:
    // header 1, titles 2 and 3, trailer 4.
    EXPECT_EQ(l[3], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000004"));
}

// Both titles hold carteira 1 in all cases, so the letter or digit at position 108 can change only
// through the beneficiary's settings. Reissue by the bank counts like issue by the client: both
// give 4.
TEST(NordesteRemessa, CarteiraPelaCaracteristicaEEmissaoEProtestoLongo)
{
    const struct
    {
        TRADuCaracTitulo carac;
        TRADuResponEmissao emissao;
        const char *carteira;
    } casos[] = {{tcSimples, tbBancoEmite, "1"},    {tcSimples, tbCliEmite, "4"},
                 {tcVinculada, tbBancoEmite, "2"},  {tcVinculada, tbCliEmite, "5"},
                 {tcCaucionada, tbBancoEmite, "I"}, {tcSimples, tbBancoReemite, "4"}};
    for (const auto &c : casos) {
        TRADuBoleto boleto;
        duasRemessaNordeste(boleto);
        // Set after duasRemessaNordeste, which puts tcCaucionada there itself and would overwrite
        // the case.
        boleto.Cedente().CaracTitulo = c.carac;
        boleto.Cedente().ResponEmissao = c.emissao;
        const QStringList l = QString::fromLatin1(remessaNordeste(boleto)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(campoNordeste(l[1], 108, 108), QString::fromLatin1(c.carteira))
            << c.carac << " " << c.emissao;
    }
    TRADuBoleto boleto;
    duasRemessaNordeste(boleto);
    // 10 May to 1 September is 21 + 30 + 31 + 31 + 1 = 114 days, too many for the two digits of
    // columns 392 and 393. The generation stops with an error that names the document, and does
    // not cut the number.
    boleto.ListadeBoletos()[1].setDataProtesto(QDate(2026, 9, 1));
    EXPECT_EQ(mensagemDe([&] { remessaNordeste(boleto); }),
              u8("Título NF-2: 114 dias de protesto não cabem na remessa do Banco do Nordeste (máximo 99)"));
}

// ------------------------------------------------------------ printed slip

class TImpressoraNordeste : public TRADuBoletoFCClass
{
  public:
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

// Closes the circle: the barcode is calculated from the title, drawn in the PDF and decoded from
// the page again. This catches drawing faults, such as wrong bars, that a comparison of strings
// cannot see.
TEST(NordesteImpresso, BoletoDecodificadoDevolveOCodigo)
{
    TRADuBoleto boleto;
    PrepararNordeste(boleto);
    TRADuTitulo &t = tituloNordeste(boleto, QStringLiteral("1234567"), QStringLiteral("1"));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // Must stay in scope until the PDF has been decoded, since the file lies in this temporary
    // directory.
    auto pasta = testutil::tempDir();
    TImpressoraNordeste impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("nordeste.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // QFile::copy refuses to overwrite, so a slip from an earlier run would otherwise stay there
    // and be taken for the current one.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_nordeste.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_nordeste.pdf")));
    QString erro;
    // Exactly one barcode is expected, equal to the calculated one. The decoder's error text is
    // added to the failure message, to tell an unreadable page from a wrong code.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << erro.toStdString();
}

} // namespace
