// The Caixa SICOB layout (bank 104, the program's code 105): the nosso
// número forms and digit, the beneficiary field, the barcode, the code tables
// by file format, both return readers, both remittances against golden files
// and a printed slip read back from the PDF.
#include "radubancocaixasicob.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancocaixasicob.h"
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

// The downcast is unchecked, so the boleto must already have the SICOB layout as its bank. The
// tests call PrepararCaixaSicob first; with another layout selected, the cast would be undefined
// behaviour.
TRADuCaixaEconomicaSICOB &sicob(TRADuBoleto &boleto)
{
    return static_cast<TRADuCaixaEconomicaSICOB &>(boleto.Banco().BancoClass());
}

// Adds a title to the boleto's own list and returns a reference into it. The due date and the
// 150.00 are the values behind the barcode expectations, such as due factor 9712 and 0000015000,
// so changing either one breaks those literals.
TRADuTitulo &tituloSicob(TRADuBoleto &boleto, const QString &carteira, const QString &nossoNumero)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    // The carteira goes in before the number because the number's setter checks a maximum that
    // depends on the carteira: 15 digits for SR under convênio 870123, 10 for CS under the same
    // one.
    t.setCarteira(carteira);
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2024, 5, 10));
    t.setValorDocumento(rtl::Currency(150.0));
    return t;
}

void lerRetornoSicob(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    // The data has to be set before the buffer is opened: QBuffer ignores setData while it is
    // open.
    b.setData(ArquivoDeRetorno(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// The record at 1-based `linha` of a remittance, and a field of it.
QString registro(const QByteArray &arquivo, int linha)
{
    // Latin-1 turns one byte into one character, so columns in the string match byte positions in
    // the file. value() gives an empty string for a record that does not exist, so a short file
    // fails the comparison instead of reading out of range.
    return QString::fromLatin1(arquivo).split(QStringLiteral("\r\n")).value(linha - 1);
}
// Both ends are 1-based and inclusive, as layout manuals number columns: 18 to 32 becomes mid(17,
// 15).
QString campo(const QString &registro, int inicio, int fim)
{
    return registro.mid(inicio - 1, fim - inicio + 1);
}

// Generates the remittance in memory and returns its bytes. The layout and file name stay set on
// the boleto afterwards, so a test can call this twice on the same titles, and changes made by the
// first run are still there in the second.
QByteArray remessaSicob(TRADuBoleto &boleto, TRADuLayoutRemessa layout, int numero = 7)
{
    boleto.LayoutRemessa = layout;
    boleto.NomeArqRemessa = QStringLiteral("sicob.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(numero, b);
    return b.data();
}

// Fills the payer with one fixed address, which the golden files depend on. The name goes through
// u8 because it may carry accents; the document may keep its punctuation, as in 123.456.789-09.
void pagador(TRADuTitulo &t, TRADuPessoa pessoa, const char *nome, const char *documento)
{
    t.Sacado->Pessoa = pessoa;
    t.Sacado->NomeSacado = u8(nome);
    t.Sacado->CNPJCPF = QString::fromLatin1(documento);
    t.Sacado->Endereco->Logradouro = QStringLiteral("Rua das Flores");
    t.Sacado->Endereco->Numero = QStringLiteral("100");
    t.Sacado->Endereco->Complemento = QStringLiteral("Sala 2");
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->CEP = QStringLiteral("01001-000");
    t.Sacado->Endereco->Cidade = u8("São Paulo");
    t.Sacado->Endereco->UF = QStringLiteral("SP");
}

// ------------------------------------------------------------ identity

TEST(CaixaSicob, IdentidadeEMaximoPorCarteiraEConvenio)
{
    TRADuBoleto boleto;
    PrepararCaixaSicob(boleto);
    TRADuBancoClass &l = boleto.Banco().BancoClass();
    EXPECT_EQ(l.Numero, 104);
    EXPECT_EQ(l.Digito, 0);
    EXPECT_EQ(l.Nome, QStringLiteral("Caixa Economica Federal"));
    // Zero here is not a usable limit. The real maximum is worked out from carteira and convênio
    // by CalcularTamMaximoNossoNumero, tested below.
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 0);
    EXPECT_EQ(l.TamanhoAgencia, 5);
    EXPECT_EQ(l.TamanhoConta, 8);
    EXPECT_EQ(l.TamanhoCarteira, 0);
    EXPECT_EQ(l.GetLocalPagamento(), u8("Preferencialmente nas Casas Lotéricas até o valor limite"));
    ASSERT_EQ(l.OrientacoesBanco.size(), 1);
    // The guidance is a single list entry holding four lines joined by CRLF, so it has to be split
    // before its lines can be compared.
    const QStringList linhas = l.OrientacoesBanco.first().split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0], u8("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) "));
    EXPECT_EQ(linhas[2], QStringLiteral("Ouvidoria: 0800 725 7474"));
    EXPECT_EQ(linhas[3], QStringLiteral("     www.caixa.gov.br      "));
    EXPECT_NO_THROW(l.ValidarAgenciaDigito());

    // Fifteen needs both conditions: SR with another convênio gives 10, and so does 870 with
    // another carteira. The empty convênio and "87X" check that a value that is not a number falls
    // back to 10 without raising an error.
    struct
    {
        const char *carteira, *convenio;
        int maximo;
    } casos[] = {{"SR", "870123", 15}, {"SR", "123456", 10}, {"CS", "870123", 10},
                 {"SR", "", 10},       {"SR", "87X", 10},    {"CR", "870", 10}};
    for (const auto &c : casos)
        EXPECT_EQ(l.CalcularTamMaximoNossoNumero(QString::fromLatin1(c.carteira), QStringLiteral("1"),
                                                 QString::fromLatin1(c.convenio)),
                  c.maximo)
            << c.carteira << " " << c.convenio;
    // The number plays no part; past the maximum the setter refuses.
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    // Set first so that the limit in force is that of SR with the prepared convênio, 10 digits.
    // The eleven-digit number below is one too many.
    t.setCarteira(QStringLiteral("SR"));
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("12345678901")); }),
              u8("Tamanho Máximo do Nosso Número é: 10"));
}

// ------------------------------------------------------------ nosso número

TEST(CaixaSicob, NossoNumeroPorCarteiraEDigito)
{
    // A null digit means the row does not pin a literal digit; the loop then checks just that the
    // digit is joined to the formatted number. The listed digits can be traced with weights 9 down
    // to 2 from the right: 8200000001 gives 1×9 + 2×9 + 8×8 = 91, and 91 mod 11 is 3. The blank
    // form counts 2×9 + 8×8 = 82, which leaves 5.
    struct
    {
        const char *carteira, *convenio;
        TRADuTipoCarteira tipo;
        const char *numero, *formatado, *digito;
    } casos[] = {
        // The worked example: sum 197, remainder 10, digit 0.
        {"SR", "123456", tctSimples, "0000012345", "8200012345", "0"},
        {"SR", "123456", tctSimples, "1", "8200000001", "3"},
        // A number never set shows blanks in the SR forms; the digit counts
        // only the digits.
        {"SR", "123456", tctSimples, "", "82        ", "5"},
        {"SR", "870123", tctEletronica, "", "8              ", nullptr},
        {"CS", "123456", tctSimples, "", "0000000000", nullptr},
        // Convênio 870 without the electronic kind keeps "82" and the last 8.
        {"SR", "870123", tctSimples, "123456789012345", "8289012345", nullptr},
        {"SR", "870123", tctEletronica, "123456789012345", "823456789012345", nullptr},
        {"SR", "870123", tctEletronica, "42", "800000000000042", nullptr},
        {"CS", "123456", tctSimples, "42", "0000000042", nullptr},
        {"CR", "123456", tctSimples, "42", "9000000042", nullptr},
        {"DE", "123456", tctSimples, "123456789", "9123456789", nullptr},
        {"XY", "123456", tctSimples, "42", "9000000042", nullptr},
    };
    for (const auto &c : casos) {
        // A new boleto for each row, because convênio and carteira kind belong to the beneficiary
        // and would otherwise carry over to the next case.
        TRADuBoleto boleto;
        PrepararCaixaSicob(boleto);
        // The convênio must be in place before the number is set: the rows with 15 digits would be
        // refused under the 10-digit limit.
        boleto.Cedente().Convenio = QString::fromLatin1(c.convenio);
        boleto.Cedente().TipoCarteira = c.tipo;
        TRADuTitulo &t = *boleto.CriarTituloNaLista();
        t.setCarteira(QString::fromLatin1(c.carteira));
        // For an empty number the setter is not called at all, so the row describes a title whose
        // number was never set, the state that yields blanks in the SR forms.
        if (*c.numero)
            t.setNossoNumero(QString::fromLatin1(c.numero));
        const QString formatado = sicob(boleto).FormatarNossoNumero(t);
        EXPECT_EQ(formatado, QString::fromLatin1(c.formatado)) << c.carteira << " " << c.numero;
        const QString digito = sicob(boleto).CalcularDigitoVerificador(t);
        if (c.digito) {
            EXPECT_EQ(digito, QString::fromLatin1(c.digito));
        }
        // The printed field is the formatted number, a hyphen and the digit, for example
        // 8200000001-3. Comparing it with the two separate results keeps the three methods in
        // step.
        EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), formatado + QLatin1Char('-') + digito);
    }
    // The static form takes the already formatted ten digits, prefix included, and must agree with
    // the digit reached through a title above.
    EXPECT_EQ(TRADuCaixaEconomicaSICOB::DigitoNossoNumero(QStringLiteral("8200012345")), QStringLiteral("0"));
    EXPECT_EQ(TRADuCaixaEconomicaSICOB::DigitoNossoNumero(QStringLiteral("8200000001")), QStringLiteral("3"));
}

TEST(CaixaSicob, CampoDoBeneficiarioECodigoDaCarteira)
{
    TRADuBoleto boleto;
    PrepararCaixaSicob(boleto);
    TRADuTitulo &t = tituloSicob(boleto, QStringLiteral("SR"), QStringLiteral("12345"));
    // Agency, the fixed 870, the account padded to eight digits and the digit. Over
    // 123487000012345 with weights 2 to 9 from the right the sum is 163, remainder 9, and 11 - 9
    // gives the 2.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("1234.870.00012345-2"));
    EXPECT_EQ(sicob(boleto).CalcularDigitoCodigoCedente(t, true), QStringLiteral("2"));
    // With false, the digit covers just the eight-digit code, without agency and 870. Mixing up
    // the two flags would give a digit for the wrong run of numbers.
    EXPECT_EQ(sicob(boleto).CalcularDigitoCodigoCedente(t, false),
              digitos::Modulo11(QStringLiteral("00012345")));
    // The flag changes the width of the account behind the five-digit agency: eight digits with
    // true, twelve with false. The extra zeros shift the weights of the agency digits, so the two
    // runs must not be swapped.
    EXPECT_EQ(sicob(boleto).CalcularDigitoAgenciaConta(true),
              digitos::Modulo11(QStringLiteral("0123400012345")));
    EXPECT_EQ(sicob(boleto).CalcularDigitoAgenciaConta(false),
              digitos::Modulo11(QStringLiteral("01234000000012345")));
    // The comparison is case-sensitive and has a default: both the empty carteira and the
    // lower-case "sr" end up as 11, the code of CS, and not as 14.
    for (const auto &[carteira, codigo] : std::initializer_list<std::pair<const char *, int>>{
             {"CS", 11}, {"CR", 12}, {"SR", 14}, {"DE", 41}, {"", 11}, {"sr", 11}})
        EXPECT_EQ(TRADuCaixaEconomicaSICOB::CarteiraToCodigo(QString::fromLatin1(carteira)), codigo)
            << carteira;
}

// ------------------------------------------------------------ barcode

TEST(CaixaSicob, CodigoDeBarrasDoExemploEFormaEletronica)
{
    TRADuBoleto boleto;
    PrepararCaixaSicob(boleto);
    TRADuTitulo &t = tituloSicob(boleto, QStringLiteral("SR"), QStringLiteral("0000012345"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // Reads as bank 104, currency 9, check digit 1, due factor 9712, value 0000015000 and then 25
    // free digits: the nosso número 8200012345, agency 1234, 870 and the account 00012345.
    EXPECT_EQ(codigo, QStringLiteral("10491971200000150008200012345123487000012345"));
    // The checker returns an empty string when the code is consistent, otherwise the text of what
    // is wrong, which the test then prints. The value is passed in cents, so 15000 is 150.00.
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 104, QDate(2024, 5, 10), 15000), QString());
    EXPECT_EQ(febraban::ConferirLinhaDigitavel(boleto.Banco().MontarLinhaDigitavel(codigo, t), codigo),
              QString());

    // The 15-digit electronic form: last 5 of the code, agency, "87", the
    // number without its leading "8".
    boleto.Cedente().Convenio = QStringLiteral("870123");
    boleto.Cedente().TipoCarteira = tctEletronica;
    // Fourteen digits fit because convênio 870123 was set first. The formatted number is 8
    // followed by these fourteen, and the barcode drops that 8.
    TRADuTitulo &e = tituloSicob(boleto, QStringLiteral("SR"), QStringLiteral("12345678901234"));
    const QString eletronico = boleto.Banco().MontarCodigoBarras(e);
    // The free field starts at index 19 and has 25 digits: 12345, 1234 and 87 make eleven, and the
    // number supplies the other fourteen.
    EXPECT_EQ(eletronico.mid(19), QStringLiteral("12345123487") + QStringLiteral("12345678901234"));
    EXPECT_EQ(febraban::ConferirCodigoBarras(eletronico, 104, QDate(2024, 5, 10), 15000), QString());

    // A number never set keeps the blanks of its form: the barcode is
    // refused, naming them.
    boleto.Cedente().TipoCarteira = tctSimples;
    // Built by hand and not with tituloSicob, because that helper calls setNossoNumero and this
    // title must keep a number that was never set.
    TRADuTitulo &vazio = *boleto.CriarTituloNaLista();
    vazio.setCarteira(QStringLiteral("SR"));
    vazio.setVencimento(QDate(2024, 5, 10));
    EXPECT_TRUE(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(vazio); })
                    .contains(QStringLiteral("82        123487000012345")));

    // The convênio is still 870123 here, which must not matter: these carteiras keep their
    // ten-digit forms, and those ten digits open the free field.
    for (const char *carteira : {"CS", "CR", "DE"}) {
        TRADuTitulo &o = tituloSicob(boleto, QString::fromLatin1(carteira), QStringLiteral("42"));
        const QString c = boleto.Banco().MontarCodigoBarras(o);
        EXPECT_EQ(c.mid(19, 10), sicob(boleto).FormatarNossoNumero(o)) << carteira;
        EXPECT_EQ(febraban::ConferirCodigoBarras(c, 104, o.Vencimento(), 15000), QString()) << carteira;
    }
}

// ------------------------------------------------------------ code tables

TEST(CaixaSicob, OcorrenciasEMotivosPorFormato)
{
    TRADuBoleto boleto;
    PrepararCaixaSicob(boleto);
    // The same object answers for both formats. Its tables are chosen by the boleto's
    // LayoutRemessa at the time of the call, so the assignments between the checks below decide
    // which table is tested.
    TRADuBancoClass &l = boleto.Banco().BancoClass();
    boleto.LayoutRemessa = c240;
    EXPECT_EQ(l.CodOcorrenciaToTipo(2), toRetornoRegistroConfirmado);
    // Code 99 is unknown in the 240 format but means a refused entry in the 400 one, while 53 is
    // known in 240 alone. These pairs would catch a lookup that uses the wrong table.
    EXPECT_EQ(l.CodOcorrenciaToTipo(99), toTipoOcorrenciaNenhum);
    EXPECT_EQ(l.CodOcorrenciaToTipo(53), toRetornoTituloDDARecusadoCIP);
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoRegistroConfirmado),
              QStringLiteral("02-Entrada Confirmada"));
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoDebitoTarifas), QStringLiteral("28"));
    // An occurrence with no code in the format gives an empty string, so the caller has to cope
    // with a blank code.
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoTituloEmSer), QString());
    boleto.LayoutRemessa = c400;
    // The same number 2 that confirmed an entry in 240 means a write-off in 400, where the
    // confirmation is code 01.
    EXPECT_EQ(l.CodOcorrenciaToTipo(2), toRetornoBaixado);
    EXPECT_EQ(l.CodOcorrenciaToTipo(99), toRetornoRegistroRecusado);
    EXPECT_EQ(l.CodOcorrenciaToTipo(53), toTipoOcorrenciaNenhum);
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoRegistroConfirmado),
              QStringLiteral("01-Entrada Confirmada"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoEstornoBaixaLiquidacao),
              QStringLiteral("33-Estorno de Baixa / Liquidação"));
    // The neutral occurrence has no code and no text in either format, and code 0 leads back to
    // it. The loop ends on c400, which stays in force for the reason table below.
    for (const TRADuLayoutRemessa layout : {c240, c400}) {
        boleto.LayoutRemessa = layout;
        EXPECT_EQ(l.TipoOcorrenciaToCod(toTipoOcorrenciaNenhum), QString());
        EXPECT_EQ(l.TipoOcorrenciaToDescricao(toTipoOcorrenciaNenhum), QString());
        EXPECT_EQ(l.CodOcorrenciaToTipo(0), toTipoOcorrenciaNenhum);
    }

    // The reason text depends on the occurrence as well as on the code: 1 is an invalid bank code
    // for a refused entry but has no text for a write-off. A pair without an entry gives an empty
    // string, not an error.
    struct
    {
        TRADuTipoOcorrencia tipo;
        int codigo;
        const char *texto;
    } motivos[] = {
        {toRetornoRegistroRecusado, 1, "01-Código do banco inválido"},
        {toRetornoInstrucaoRejeitada, 98, "98-Quantidade de registros no arquivo divergente."},
        {toRetornoAlteracaoOutrosDadosRejeitada, 81,
         "81-Literal ‘REMESSA-TESTE’ válida somente para fase de testes."},
        {toRetornoRegistroConfirmado, 17, ""},
        {toRetornoRegistroConfirmado, 0, ""},
        {toRetornoLiquidado, 2, "02-Casas Lotéricas."},
        {toRetornoLiquidadoAposBaixaOuNaoRegistro, 10, "10-Comandada Cliente Arquivo."},
        {toRetornoBaixado, 1, ""},
        {toRetornoDebitoTarifas, 11, "11-Custas de Edital"},
        {toRetornoDebitoTarifas, 0, ""},
        {toRetornoAbatimentoConcedido, 1, ""},
    };
    for (const auto &m : motivos)
        EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(m.tipo, m.codigo), u8(m.texto)) << m.codigo;
    // This one text spans three lines joined by CRLF, so whoever prints it needs room for more
    // than one line.
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 60).split(QStringLiteral("\r\n")),
              (QStringList{u8("60-Movimento para título não cadastrado. Erro genérico para as situações:"),
                           u8("“Cedente não cadastrado” ou"),
                           u8("“Agência Cedente não cadastrada ou desativada”.")}));

    // Remittance codes have a lookup of their own. Code 1 here asks for registration, whereas in a
    // 400 return file 01 confirms an entry.
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(10), toRemessaCancelarInstrucaoProtestoBaixa);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(32), toRemessaCancelarDesconto);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(1), toRemessaRegistrar);

    const auto tabelas = radubancocaixasicob::TabelasCodigos();
    // The occurrence rows of the two formats are counted together, 56 in total, so a row lost or
    // added while editing the tables shows up here.
    EXPECT_EQ(tabelas.Ocorrencias.size(), 27u + 29u);
    ASSERT_EQ(tabelas.Motivos.size(), 3u);
    EXPECT_EQ(tabelas.Motivos[0].Motivos.size(), 78u);
}

// ------------------------------------------------------------ return files

TEST(CaixaSicobRetorno, Cnab400DetalhesUmESeteMotivosEMaximo)
{
    // Each detail is a full record with some fields overridden; a pair such as {267, ...} writes
    // its text from that 1-based column on. The records vary the type, the occurrence, the reason
    // and the credit date.
    const QStringList linhas{
        HeaderCaixaSicob400(),
        DetalheCaixaSicob400(QStringLiteral("1"), QStringLiteral("8200000001"), QStringLiteral("02"),
                             QStringLiteral("00")),
        DetalheCaixaSicob400(QStringLiteral("7"), QStringLiteral("8200000002"), QStringLiteral("11"),
                             QStringLiteral("99"), {{267, QStringLiteral("0000000000210")}}),
        DetalheCaixaSicob400(QStringLiteral("1"), QStringLiteral("8200000003"), QStringLiteral("99"),
                             QStringLiteral("  "), {{176, QStringLiteral("000000")}}),
        // A "9" line before the trailer is skipped, not taken for the end.
        LinhaDePosicoes(400, {{1, QStringLiteral("9")}}),
        DetalheCaixaSicob400(QStringLiteral("1"), QStringLiteral("8200000004"), QStringLiteral("21"),
                             QStringLiteral("  ")),
        TrailerCaixaSicob400()};
    TRADuBoleto boleto;
    PrepararCaixaSicob(boleto);
    // A wrong value is planted on purpose, so that the 10 checked after the reading must come from
    // the reading itself.
    boleto.Banco().BancoClass().TamanhoMaximoNossoNum = 7;
    lerRetornoSicob(boleto, linhas);
    // 10 after the reading, whatever it was before.
    EXPECT_EQ(boleto.Banco().BancoClass().TamanhoMaximoNossoNum, 10);
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("0012345"));
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    // Five lines lie between header and trailer, and four become titles: the stray "9" line yields
    // none and does not stop the one after it from being read.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);

    const TRADuTitulo &baixa = boleto.ListadeBoletos()[0];
    EXPECT_EQ(baixa.OcorrenciaOriginal.Tipo, toRetornoBaixado);
    // Reason 00 is recorded although it has no text, and an empty description goes in beside it.
    // The two lists therefore keep the same length and can be walked by the same index.
    EXPECT_EQ(baixa.MotivoRejeicaoComando, QStringList{QStringLiteral("00")});
    EXPECT_EQ(baixa.DescricaoMotivoRejeicaoComando, QStringList{QString()});
    EXPECT_EQ(baixa.Carteira(), QStringLiteral("SR"));
    EXPECT_EQ(baixa.NossoNumero(), QStringLiteral("8200000001"));
    // Text fields keep the padding of the file: 25 characters here and 10 for the document number.
    // Code that compares them with its own numbers has to allow for the trailing blanks.
    EXPECT_EQ(baixa.SeuNumero, QStringLiteral("SEU-1").leftJustified(25));
    EXPECT_EQ(baixa.NumeroDocumento, QStringLiteral("DOC-1").leftJustified(10));
    EXPECT_EQ(baixa.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(baixa.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(baixa.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(baixa.ValorRecebido, rtl::Currency(123.45));
    EXPECT_EQ(baixa.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_EQ(baixa.DataCredito, QDate(2026, 3, 17));

    const TRADuTitulo &sete = boleto.ListadeBoletos()[1];
    EXPECT_EQ(sete.OcorrenciaOriginal.Tipo, toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada);
    // Occurrence 11 is above the range 2 to 10 in which this format records reasons, so the 99 in
    // the record is dropped.
    EXPECT_TRUE(sete.MotivoRejeicaoComando.isEmpty());
    // From the thirteen digits written at column 267: 0000000000210 with two decimals is 2.10.
    EXPECT_DOUBLE_EQ(sete.ValorMoraJuros, 2.10);

    const TRADuTitulo &recusado = boleto.ListadeBoletos()[2];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_TRUE(recusado.MotivoRejeicaoComando.isEmpty()); // 99 is outside 2..10
    EXPECT_FALSE(recusado.DataCredito.isValid());          // 176-181 zero
    EXPECT_EQ(boleto.ListadeBoletos()[3].OcorrenciaOriginal.Tipo, toRetornoLiquidado);
}

TEST(CaixaSicobRetorno, Cnab400MotivoQueNaoENumeroParaALeitura)
{
    const QStringList linhas{HeaderCaixaSicob400(),
                             DetalheCaixaSicob400(QStringLiteral("1"), QStringLiteral("8200000001"),
                                                  QStringLiteral("03"), QStringLiteral("09")),
                             DetalheCaixaSicob400(QStringLiteral("1"), QStringLiteral("8200000002"),
                                                  QStringLiteral("03"), QStringLiteral("A1")),
                             TrailerCaixaSicob400()};
    TRADuBoleto boleto;
    PrepararCaixaSicob(boleto);
    EXPECT_EQ(mensagemDe([&] { lerRetornoSicob(boleto, linhas); }),
              u8("'A1' não é um número inteiro válido (linha 3 do arquivo de retorno)"));
    // The title with the bad reason is already in the list when the conversion fails. After an
    // error the caller is left with a partly filled list, not with an empty one.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    // Reason 09 under occurrence 03 has no text in a 400 file. The 240 test below gets a
    // duplicated number from the same pair, because there 03 is a refused entry.
    EXPECT_EQ(boleto.ListadeBoletos()[0].DescricaoMotivoRejeicaoComando, QStringList{QString()});
    // An error leaves the maximum the last title's carteira set.
    EXPECT_EQ(boleto.Banco().BancoClass().TamanhoMaximoNossoNum, 10);
}

TEST(CaixaSicobRetorno, OutroBancoOuOutroBeneficiarioRecusado)
{
    const QString detalhe = DetalheCaixaSicob400(QStringLiteral("1"), QStringLiteral("8200000001"),
                                                 QStringLiteral("21"), QStringLiteral("  "));
    // Each case spoils one field of otherwise good records. replace() counts from 0, so 76 is
    // column 77, the bank code, 31 is column 32, the account, and 18 in the batch header is column
    // 19, the beneficiary's document.
    struct
    {
        QStringList linhas;
        const char *mensagem;
    } casos[] = {
        {{QString(HeaderCaixaSicob400()).replace(76, 3, QStringLiteral("341")), detalhe,
          TrailerCaixaSicob400()},
         "Arquivo de retorno de banco diferente do Cedente"},
        {{QString(HeaderCaixaSicob400()).replace(31, 8, QStringLiteral("00099999")), detalhe,
          TrailerCaixaSicob400()},
         "Agencia: 1234 \\ Conta: 00099999 do arquivo não correspondem aos dados do Cedente!"},
        {QStringList{
             HeaderArquivoCaixaSicob240(),
             QString(HeaderLoteCaixaSicob240()).replace(18, 15, QStringLiteral("099888777000166")),
             SegmentoTCaixaSicob240(QStringLiteral("8200000001"), QStringLiteral("06"), QStringLiteral("00")),
             SegmentoUCaixaSicob240()}
             << TrailersCaixaSicob240(),
         "CNPJ\\CPF: 99888777000166 do arquivo não corresponde aos dados do Cedente!"},
    };
    for (const auto &c : casos) {
        TRADuBoleto boleto;
        PrepararCaixaSicob(boleto);
        EXPECT_EQ(mensagemDe([&] { lerRetornoSicob(boleto, c.linhas); }), u8(c.mensagem));
        // The refusal comes before any title is created, so a file of another bank or beneficiary
        // leaves the list empty.
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    }
    // The layout itself, given another bank's file, names the bank.
    TRADuBoleto boleto;
    PrepararCaixaSicob(boleto);
    // The name ends in a blank, yet the message must show a single space after it.
    boleto.NomeArqRetorno = QStringLiteral("RET.TXT ");
    // Calls the layout's reader directly instead of going through LerRetorno, which is why the
    // same wrong bank code gives a different message from the one in the table above.
    EXPECT_EQ(mensagemDe([&] {
                  boleto.Banco().LerRetorno400(
                      {QString(HeaderCaixaSicob400()).replace(76, 3, QStringLiteral("341")), detalhe,
                       TrailerCaixaSicob400()});
              }),
              QStringLiteral("RET.TXT não é um arquivo de retorno do Caixa Economica Federal"));
    // Index 142 is column 143, where CNAB 240 tells a remittance (1) from a return (2). The header
    // alone is enough for the refusal, as no other record is passed.
    EXPECT_EQ(mensagemDe([&] {
                  boleto.Banco().LerRetorno240(
                      {QString(HeaderArquivoCaixaSicob240()).replace(142, 1, QStringLiteral("1"))});
              }),
              QStringLiteral("RET.TXT não é um arquivo de retorno do Caixa Economica Federal"));
}

TEST(CaixaSicobRetorno, Cnab240SegmentosTEUMotivoEmBrancoEMaximo)
{
    // A title takes two records here, segment T followed by its segment U, so these eight segments
    // make four titles. The order matters: the U carries amounts and dates for the T before it.
    QStringList linhas{
        HeaderArquivoCaixaSicob240(),
        HeaderLoteCaixaSicob240(),
        SegmentoTCaixaSicob240(QStringLiteral("8200000001"), QStringLiteral("06"), QStringLiteral("  ")),
        SegmentoUCaixaSicob240(),
        SegmentoTCaixaSicob240(QStringLiteral("8200000002"), QStringLiteral("02"), QStringLiteral("00")),
        SegmentoUCaixaSicob240(),
        SegmentoTCaixaSicob240(QStringLiteral("8200000003"), QStringLiteral("03"), QStringLiteral("09")),
        SegmentoUCaixaSicob240(),
        SegmentoTCaixaSicob240(QStringLiteral("8200000004"), QStringLiteral("99"), QStringLiteral("00")),
        SegmentoUCaixaSicob240()};
    linhas << TrailersCaixaSicob240();
    TRADuBoleto boleto;
    PrepararCaixaSicob(boleto);
    boleto.Banco().BancoClass().TamanhoMaximoNossoNum = 7;
    lerRetornoSicob(boleto, linhas);
    // 10 after the reading, whatever it was before.
    EXPECT_EQ(boleto.Banco().BancoClass().TamanhoMaximoNossoNum, 10);
    // The reading leaves LayoutRemessa on the format of the file. The code tables depend on that
    // property, so the descriptions checked below come from the 240 tables.
    EXPECT_EQ(boleto.LayoutRemessa, c240);
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 17));
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pJuridica);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);

    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    // A blank reason is recorded, with the text of code 0.
    EXPECT_EQ(pago.MotivoRejeicaoComando, QStringList{QStringLiteral("  ")});
    EXPECT_EQ(pago.DescricaoMotivoRejeicaoComando, QStringList{QString()});
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("8200000001"));
    // Unlike the 400 reader, which yields SR, this one leaves the carteira empty. Code that needs
    // it after a 240 return cannot take it from the title.
    EXPECT_TRUE(pago.Carteira().isEmpty());
    EXPECT_EQ(pago.SeuNumero, QStringLiteral("SEU-1").leftJustified(11));
    EXPECT_EQ(pago.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(pago.ValorDespesaCobranca, rtl::Currency(2.5));
    // The amount received includes the interest: 123.45 of face value plus the 1.00 checked on the
    // next line.
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(124.45));
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 1.0);
    EXPECT_EQ(pago.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));

    const TRADuTitulo &confirmado = boleto.ListadeBoletos()[1];
    EXPECT_EQ(confirmado.OcorrenciaOriginal.Tipo, toRetornoRegistroConfirmado);
    // The record carries reason 00, but for a confirmed entry no reason is recorded.
    EXPECT_TRUE(confirmado.MotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando,
              QStringList{u8("09-Nosso número duplicado.")});
    // An occurrence code missing from the 240 table does not stop the reading; the title is kept
    // with the neutral occurrence.
    EXPECT_EQ(boleto.ListadeBoletos()[3].OcorrenciaOriginal.Tipo, toTipoOcorrenciaNenhum);
}

TEST(CaixaSicobRetorno, Cnab240LeBeneficiarioDoArquivo)
{
    QStringList linhas{
        HeaderArquivoCaixaSicob240(), HeaderLoteCaixaSicob240(),
        SegmentoTCaixaSicob240(QStringLiteral("8200000001"), QStringLiteral("06"), QStringLiteral("00")),
        SegmentoUCaixaSicob240()};
    linhas << TrailersCaixaSicob240();
    TRADuBoleto boleto;
    PrepararCaixaSicob(boleto);
    // An account that differs from the one in the file. With LeCedenteRetorno on, the reading
    // replaces the beneficiary's data from the file instead of refusing it, so the 99 must be gone
    // afterwards.
    boleto.Cedente().setConta(QStringLiteral("99"));
    boleto.LeCedenteRetorno = true;
    lerRetornoSicob(boleto, linhas);
    // The account arrives at its full width of eight digits, zeros included, and not as 12345.
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("00012345"));
    EXPECT_EQ(boleto.Cedente().AgenciaDigito, QStringLiteral("0"));
    EXPECT_EQ(boleto.Cedente().ContaDigito, QStringLiteral("6"));
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
}

// ------------------------------------------------------------ remittances

// Two titles of a CPF beneficiary: one plain, one with interest (no date),
// fine, discount and protest.
void duasRemessaSicob(TRADuBoleto &boleto)
{
    // Must come first: it fills in the whole beneficiary, and the lines after it turn that
    // beneficiary into an individual with a CPF.
    PrepararCaixaSicob(boleto);
    boleto.Cedente().setTipoInscricao(pFisica);
    boleto.Cedente().setCNPJCPF(QStringLiteral("12345678909"));
    TRADuTitulo &a = tituloSicob(boleto, QStringLiteral("SR"), QStringLiteral("0000012345"));
    a.NumeroDocumento = QStringLiteral("NF-1001");
    a.DataDocumento = QDate(2024, 4, 10);
    a.Mensagem << QStringLiteral("Não receber após o vencimento");
    pagador(a, pFisica, "José da Silva", "123.456.789-09");
    TRADuTitulo &b = tituloSicob(boleto, QStringLiteral("CS"), QStringLiteral("42"));
    b.NumeroDocumento = QStringLiteral("NF-1002");
    b.SeuNumero = QStringLiteral("PEDIDO 77");
    // Replaces the helper's due date. The 31st of December makes the day after it fall in the next
    // year, and the protest and write-off dates below lie 10 and 30 days later.
    b.setVencimento(QDate(2024, 12, 31));
    b.DataDocumento = QDate(2024, 12, 1);
    b.ValorMoraJuros = 0.33;
    b.PercentualMulta = 2;
    b.ValorDesconto = rtl::Currency(5.0);
    b.DataDesconto = QDate(2000, 1, 1);
    b.setDataProtesto(QDate(2025, 1, 10));
    b.DataBaixa = QDate(2025, 1, 30);
    b.EspecieDoc = QStringLiteral("NP");
    b.Aceite = atSim;
    pagador(b, pJuridica, "Comércio de Peças Ltda", "11.222.333/0001-81");
}

TEST(CaixaSicobRemessa, Cnab240DoisTitulosNumeradosDeUmASeisComCPF)
{
    // Freezes the current time, since the generated file depends on it and is compared byte by
    // byte with a stored one. It has to exist before the remittance is generated.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    TRADuBoleto boleto;
    duasRemessaSicob(boleto);
    const QByteArray arquivo = remessaSicob(boleto, c240);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/104_SICOB_CNAB240.rem"), arquivo), QString());

    const QString header = registro(arquivo, 1);
    // The CPF with zeros in front, as in the batch header (zeros after it
    // would be another number).
    EXPECT_EQ(campo(header, 18, 32), QStringLiteral("100012345678909"));
    // The fixed 870, the account as 00012345 and the digit 2, the same digit as in the printed
    // beneficiary field.
    EXPECT_EQ(campo(header, 37, 48), QStringLiteral("870000123452"));
    EXPECT_EQ(campo(header, 192, 211), QStringLiteral("REMESSA-PRODUCAO    "));
    EXPECT_EQ(campo(registro(arquivo, 2), 19, 33), QStringLiteral("000012345678909"));
    // Records 3 to 8 are the segments P, Q and R of both titles. Their five-digit number runs on
    // from 1 to 6 and does not restart at the second title; the letter follows it in column 14.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(campo(registro(arquivo, 3 + i), 9, 14),
                  QString::number(i + 1).rightJustified(5, QLatin1Char('0')) +
                      QStringLiteral("PQR").at(i % 3));
    const QString p1 = registro(arquivo, 3);
    // The ten digits of the nosso número followed by its digit: 8200012345 and 0.
    EXPECT_EQ(campo(p1, 47, 57), QStringLiteral("82000123450"));
    EXPECT_EQ(campo(p1, 61, 62), QStringLiteral("22"));
    // Without interest, both the code and its date are zeros, nine positions in total.
    EXPECT_EQ(campo(p1, 118, 126), QStringLiteral("000000000"));
    // No protest and no write-off: code 3 with 00 days, then code 2 with 000 days. Compare the
    // second title's 1 10 1 030, which counts 10 and 30 days from the due date.
    EXPECT_EQ(campo(p1, 221, 227), QStringLiteral("3002000"));
    EXPECT_EQ(campo(registro(arquivo, 5), 66, 74), QStringLiteral("000000000"));
    const QString p2 = registro(arquivo, 6);
    // Code 1 and then a date. The title gives no interest date, so the day after the due date is
    // used: 31/12/2024 becomes 01012025.
    EXPECT_EQ(campo(p2, 118, 126), QStringLiteral("101012025"));
    EXPECT_EQ(campo(p2, 196, 220), QStringLiteral("PEDIDO 77").leftJustified(25));
    EXPECT_EQ(campo(p2, 221, 227), QStringLiteral("1101030"));
    // Code 2 for a percentage, the day after the due date, and 2.00% written as fifteen digits
    // with two decimals.
    EXPECT_EQ(campo(registro(arquivo, 8), 66, 89), QStringLiteral("201012025000000000000200"));
    // The batch trailer counts its six segments plus the batch header and itself, 8. The file
    // trailer below adds the two file records and gives 10.
    EXPECT_EQ(campo(registro(arquivo, 9), 18, 23), QStringLiteral("000008"));
    EXPECT_EQ(campo(registro(arquivo, 10), 24, 29), QStringLiteral("000010"));
}

TEST(CaixaSicobRemessa, Cnab240RecusasEPagadorSemTipo)
{
    {
        TRADuBoleto boleto;
        duasRemessaSicob(boleto);
        // Counted from the due date of 31/12/2024: 31 + 28 + 31 + 30 days. The field has two
        // positions for the days, so 120 must be refused rather than cut, and the 400 format
        // refuses it as well.
        boleto.ListadeBoletos()[1].setDataProtesto(QDate(2025, 4, 30)); // 120 days
        EXPECT_TRUE(
            mensagemDe([&] { remessaSicob(boleto, c240); }).contains(QStringLiteral("120 dias de protesto")));
        EXPECT_TRUE(
            mensagemDe([&] { remessaSicob(boleto, c400); }).contains(QStringLiteral("120 dias de protesto")));
    }
    {
        TRADuBoleto boleto;
        duasRemessaSicob(boleto);
        boleto.Cedente().ResponEmissao = tbBancoPreEmite;
        EXPECT_TRUE(mensagemDe([&] { remessaSicob(boleto, c240); }).contains(u8("pré-emite")));
    }
    TRADuBoleto boleto;
    duasRemessaSicob(boleto);
    // A payer without a person type must still produce a segment Q, with 0 in the type column. The
    // write-off on the same title shows that the movement code 02 reaches both P and Q.
    boleto.ListadeBoletos()[0].Sacado->Pessoa = pNenhum;
    boleto.ListadeBoletos()[0].OcorrenciaOriginal.Tipo = toRemessaBaixar;
    const QByteArray arquivo = remessaSicob(boleto, c240);
    const QString q = registro(arquivo, 4);
    EXPECT_EQ(campo(q, 16, 18), QStringLiteral("020"));
    EXPECT_EQ(campo(q, 154, 154), QStringLiteral("0"));
    EXPECT_EQ(campo(registro(arquivo, 3), 16, 17), QStringLiteral("02"));
}

TEST(CaixaSicobRemessa, Cnab400CarteirasConvenioSeteMultaEInstrucao)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    TRADuBoleto boleto;
    duasRemessaSicob(boleto);
    // Seven digits on purpose: the length of the convênio decides the type of the detail records,
    // 7 here and 1 for the six digits tried at the end.
    boleto.Cedente().Convenio = QStringLiteral("1234567");
    const QByteArray arquivo = remessaSicob(boleto, c400);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/104_SICOB_CNAB400.rem"), arquivo), QString());

    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(campo(registro(arquivo, i), 395, 400),
                  QString::number(i).rightJustified(6, QLatin1Char('0')));
    EXPECT_EQ(campo(registro(arquivo, 1), 27, 42), QStringLiteral("1234870000123452"));
    const QString sr = registro(arquivo, 2);
    EXPECT_EQ(campo(sr, 1, 1), QStringLiteral("7"));
    EXPECT_EQ(campo(sr, 63, 73), QStringLiteral("82000123450"));
    // Two codes side by side: 14 for the carteira SR and 01 for the registration of the title.
    EXPECT_EQ(campo(sr, 107, 110), QStringLiteral("1401"));
    EXPECT_EQ(campo(sr, 157, 158), QStringLiteral("07"));
    // Generating the file changes the title: the instruction written in the record is also stored
    // in Instrucao1. The second title, which has a protest date, keeps it empty.
    EXPECT_EQ(boleto.ListadeBoletos()[0].Instrucao1, QStringLiteral("07"));
    const QString cs = registro(arquivo, 3);
    // For CS the number 42 is not sent: the ten positions are zeros and the digit's place is a
    // blank.
    EXPECT_EQ(campo(cs, 63, 73), QStringLiteral("0000000000 "));
    EXPECT_EQ(campo(cs, 174, 179), QStringLiteral("777777"));
    // This format carries the fine as an amount, not a rate: 2% of 150.00 is 3.00, written as 300
    // cents.
    EXPECT_EQ(campo(cs, 358, 367), QStringLiteral("0000000300"));
    EXPECT_EQ(campo(cs, 392, 393), QStringLiteral("10"));
    EXPECT_TRUE(boleto.ListadeBoletos()[1].Instrucao1.isEmpty());

    // The same boleto is generated again with a six-digit convênio, so the difference in the first
    // column comes from the convênio alone.
    boleto.Cedente().Convenio = QStringLiteral("123456");
    EXPECT_EQ(campo(registro(remessaSicob(boleto, c400), 2), 1, 1), QStringLiteral("1"));
}

// ------------------------------------------------------------ printed slip

class TImpressoraSicob : public TRADuBoletoFCClass
{
  public:
    // Runs the base class's work first, then builds the Fortes layout from this same object and
    // writes it to NomeArquivo(). The file name must therefore be set before printing.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(CaixaSicobImpresso, BoletoDecodificadoDevolveOCodigo)
{
    TRADuBoleto boleto;
    PrepararCaixaSicob(boleto);
    TRADuTitulo &t = tituloSicob(boleto, QStringLiteral("SR"), QStringLiteral("0000012345"));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    // Kept in a variable until the end of the test, because the PDF is written inside this folder
    // and is still read after the printing.
    auto pasta = testutil::tempDir();
    TImpressoraSicob impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("sicob.pdf")));
    const QString pdf = impressora.GerarPDF();
    // QFile::copy neither creates the folder nor overwrites an existing file. Without the mkpath
    // and the remove, a second run would leave the old slip in place unnoticed.
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_caixa_sicob.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_caixa_sicob.pdf")));
    QString erro;
    // Closes the circle: the barcode decoded from the page must be the one that the layout
    // computed for the same data in the barcode test, and it must be the single code found. The
    // error text is streamed after the call has filled it.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro),
              QStringList{QStringLiteral("10491971200000150008200012345123487000012345")})
        << erro.toStdString();
}

} // namespace
