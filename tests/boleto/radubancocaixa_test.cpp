// The Caixa layout (bank 104, carteiras RG and SR): identity, the modality
// code and the bank's check digit, the boxes and the barcode, the code tables
// by file format, both return readers (fixtures written with the readers' own
// tables), both remittance writers (golden files and the batch counters) and
// a printed slip read back from the PDF.
#include "radubancocaixa.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancobradesco.h"
#include "bancocaixa.h"
#include "bancoteste.h"
#include "esperados.h"
#include "febraban.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/rtl/dateutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace teste;

namespace {

// The cast is unchecked, so the collection type must already be Caixa, set by PrepararCaixa or by
// setTipoCobranca(cobCaixaEconomica). On a boleto with another bank the reference would point at
// the wrong class and using it would be undefined behaviour.
TRADuCaixaEconomica &caixa(TRADuBoleto &boleto)
{
    return static_cast<TRADuCaixaEconomica &>(boleto.Banco().BancoClass());
}

// Adds a title to the boleto's own list and returns a reference to it, so callers neither own nor
// delete it. Several tests keep one title's reference while adding more, which relies on titles
// staying at the same address as the list grows. With bancoEmite left false, an RG title gets
// modality 14.
TRADuTitulo &tituloCaixa(TRADuBoleto &boleto, const QString &carteira, const QString &nossoNumero,
                         bool bancoEmite = false)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.EmissaoBanco = bancoEmite;
    t.setCarteira(carteira);
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2024, 5, 10));
    t.setValorDocumento(rtl::Currency(150.0));
    return t;
}

// Joins the lines into one return file in memory and hands it to the reader. An exception from the
// reader passes through to the caller, which is how the refusal tests get their messages.
void lerRetornoCaixa(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    // setData has to come before open, because QBuffer ignores new data while the device is open.
    b.setData(ArquivoRetorno(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// The refusal texts are compared in full, including the CR LF inside this one, so a changed accent
// or line break in the bank class fails the tests that use them.
const QString kCarteiraInvalida = u8("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"");
const QString kModalidadeInvalida = u8("Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\"");

// ------------------------------------------------------------ identity

TEST(Caixa, IdentidadeOrientacaoEValidacaoSemDigitoDaAgencia)
{
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    TRADuCaixaEconomica &l = caixa(boleto);
    EXPECT_EQ(l.Numero, 104);
    // The bank's own digit is zero, and the printed slip shows it as "104-0", which the last test
    // looks for.
    EXPECT_EQ(l.Digito, 0);
    EXPECT_EQ(l.Nome, QStringLiteral("Caixa Economica Federal"));
    EXPECT_EQ(l.TamanhoAgencia, 5);
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 15);
    EXPECT_EQ(l.TamanhoCarteira, 2);
    EXPECT_EQ(l.LayoutVersaoArquivo, 50);
    EXPECT_EQ(l.LayoutVersaoLote, 30);
    EXPECT_EQ(l.CodigosMoraAceitos, QStringLiteral("123"));
    EXPECT_EQ(l.TamanhoConta, 10);
    ASSERT_EQ(l.OrientacoesBanco.size(), 1);
    // The guidance is one list entry holding three lines joined by CR LF, so it is split here
    // before comparing. The blanks that close the first two lines are part of the text.
    const QStringList linhas = l.OrientacoesBanco.first().split(QStringLiteral("\r\n"));
    EXPECT_EQ(linhas,
              (QStringList{u8("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) "),
                           u8("Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 "),
                           u8("Ouvidoria: 0800 725 7474 - www.caixa.gov.br")}));
    TRADuTitulo &t = tituloCaixa(boleto, QStringLiteral("RG"), QStringLiteral("123"));
    EXPECT_EQ(t.LocalPagamento, u8("Preferencialmente nas Casas Lotéricas até o valor limite"));
    // The agency comes back at the five digits of TamanhoAgencia. The beneficiary box uses just
    // its last four, so the two forms must not be mixed up.
    EXPECT_EQ(boleto.Cedente().Agencia(), QStringLiteral("01234"));
    // Despite the method's name the letters are A and N, not S and N.
    t.Aceite = atSim;
    EXPECT_EQ(l.DefinirAceiteSN(t), QStringLiteral("A"));
    t.Aceite = atNao;
    EXPECT_EQ(l.DefinirAceiteSN(t), QStringLiteral("N"));
    // No agency digit is required.
    boleto.Cedente().AgenciaDigito.clear();
    // An empty text from mensagemDe is the passing case here: the validation ended without a
    // message.
    EXPECT_EQ(mensagemDe([&] { l.ValidarAgenciaDigito(); }), QString());
}

// ------------------------------------------------------------ digits and boxes

TEST(Caixa, DigitoDaCaixaPesosNoveADoisERestoDezDaZero)
{
    // Weights run from 2 to 9 starting at the right and then repeat, and the digit is 11 minus the
    // sum modulo 11. For 14000000000000123 the sum is 3x2 + 2x3 + 1x4 + 4x9 + 1x2 = 54, 54 mod 11
    // is 10, and the digit is 1. Results of 10 and 11 both become 0: 000006 gives 12, remainder 1,
    // so 10; 123456 gives 77, remainder 0, so 11.
    const struct
    {
        const char *numero;
        const char *digito;
    } casos[] = {
        {"14000000000000123", "1"},
        {"24000000000000001", "2"},
        {"11000000000000999", "7"},
        {"123456", "0"},
        {"001234", "3"},
        {"14000000000000009", "0"}, // remainder 10
        {"000006", "0"},            // remainder 10
    };
    for (const auto &c : casos)
        EXPECT_EQ(TRADuCaixaEconomica::DigitoCaixa(QString::fromLatin1(c.numero)),
                  QString::fromLatin1(c.digito))
            << c.numero;
}

// The modality is two digits: the first follows the carteira (1 for RG, 2 for SR) and the second
// the issuer (4 when the client issues, 1 when the bank does). It goes in front of the 15-digit
// number, and the check digit covers all 17 digits, so the same number 123 gets a different digit
// in each of the four rows.
TEST(Caixa, ModalidadeNossoNumeroECaixasImpressas)
{
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    TRADuCaixaEconomica &l = caixa(boleto);
    const struct
    {
        const char *carteira;
        bool banco;
        const char *modalidade;
        const char *campo;
    } casos[] = {
        {"RG", false, "14", "14000000000000123-1"},
        {"RG", true, "11", "11000000000000123-6"},
        {"SR", false, "24", "24000000000000123-0"},
        {"SR", true, "21", "21000000000000123-4"},
    };
    for (const auto &c : casos) {
        // Each pass adds one more title to the same boleto. That does no harm, as the methods
        // under test take the title as an argument and do not depend on its place in the list.
        TRADuTitulo &t = tituloCaixa(boleto, QString::fromLatin1(c.carteira), QStringLiteral("123"), c.banco);
        EXPECT_EQ(l.MontarCodigoModalidade(t), QString::fromLatin1(c.modalidade));
        // This variant takes the carteira as an argument and returns a number, where
        // MontarCodigoModalidade reads it from the title and returns text. Both must agree for the
        // same title.
        EXPECT_EQ(l.ObterModalidade(QString::fromLatin1(c.carteira), t),
                  QString::fromLatin1(c.modalidade).toInt());
        // The expected box has 19 characters: 17 digits, a dash and the check digit. That is why
        // left(17) is the number with its modality and right(1) the digit.
        const QString esperado = QString::fromLatin1(c.campo);
        EXPECT_EQ(l.MontarNossoNumeroComModalidade(t), esperado.left(17));
        EXPECT_EQ(l.CalcularDigitoVerificador(t), esperado.right(1));
        EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), esperado) << c.carteira;
    }
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(tituloCaixa(boleto, "RG", "123")),
              QStringLiteral("14000000000000123-1"));

    // The beneficiary box: the agency's last four, the code as stored, the
    // digit of the padded code.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(tituloCaixa(boleto, "RG", "1")),
              QStringLiteral("1234/123456-0"));
    // The short code is printed without padding. Its digit comes from 4x2 + 3x3 + 2x4 + 1x5 = 30,
    // remainder 8, so 3. Zeros on the left add nothing to the sum, which is why 001234 gives the
    // same digit in the table of the previous test.
    boleto.Cedente().CodigoCedente = QStringLiteral("1234");
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(tituloCaixa(boleto, "RG", "1")),
              QStringLiteral("1234/1234-3"));

    // Modality codes of the return files back to the carteira.
    EXPECT_EQ(TRADuCaixaEconomica::ModalidadeToCarteira(11), QStringLiteral("RG"));
    EXPECT_EQ(TRADuCaixaEconomica::ModalidadeToCarteira(14), QStringLiteral("RG"));
    EXPECT_EQ(TRADuCaixaEconomica::ModalidadeToCarteira(21), QStringLiteral("SR"));
    EXPECT_EQ(TRADuCaixaEconomica::ModalidadeToCarteira(24), QStringLiteral("SR"));
    // Zero is refused by this conversion, yet both return readers accept modality 00 and leave the
    // carteira empty. The difference matters to anyone calling the conversion directly.
    for (int codigo : {0, 12, 22, 99})
        EXPECT_EQ(mensagemDe([&] { TRADuCaixaEconomica::ModalidadeToCarteira(codigo); }),
                  kModalidadeInvalida);
}

// The title accepts any of these carteira texts when it is filled; the refusal comes later, from
// the operation that needs the modality. Each entry point is tried separately because a caller may
// reach any of them first.
TEST(Caixa, CarteiraInvalidaRecusadaEmCadaOperacao)
{
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    TRADuTitulo &t = tituloCaixa(boleto, QStringLiteral("CS"), QStringLiteral("123"));
    TRADuCaixaEconomica &l = caixa(boleto);
    EXPECT_EQ(mensagemDe([&] { l.MontarCodigoModalidade(t); }), kCarteiraInvalida);
    EXPECT_EQ(mensagemDe([&] { l.CalcularDigitoVerificador(t); }), kCarteiraInvalida);
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCampoNossoNumero(t); }), kCarteiraInvalida);
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }), kCarteiraInvalida);
    // The carteira argument is compared with its case, so "rg" is refused even though "RG" is
    // valid.
    EXPECT_EQ(mensagemDe([&] { l.ObterModalidade(QStringLiteral("rg"), t); }), kCarteiraInvalida);
    // A refused operation must leave the title as it was, so the caller can correct the carteira
    // and try again.
    EXPECT_EQ(t.Carteira(), QStringLiteral("CS"));
}

// ------------------------------------------------------------ barcode

TEST(Caixa, CodigoDeBarrasDoExemploEVersoesDoCodigo)
{
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    TRADuTitulo &t = tituloCaixa(boleto, QStringLiteral("RG"), QStringLiteral("123"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // Reading left to right: bank 104, currency 9, check digit 6, due-date factor 9712 (days from
    // 7 October 1997 to 10 May 2024), the amount 0000015000 in cents, then the 25 digits of the
    // free field.
    EXPECT_EQ(codigo, QStringLiteral("10496971200000150001234560000100040000001230"));
    // The free field is the code and its digit (1234560), the first three digits of the number
    // (000), the modality's first digit (1), the next three (000), the modality's second digit
    // (4), the last nine (000000123) and a check digit. The 24 digits before it sum to 154 with
    // weights 2 to 9, remainder 0, so it is 0.
    EXPECT_EQ(codigo.mid(19), QStringLiteral("1234560000100040000001230"));
    // The febraban helpers check the code from outside the bank class and return an empty text
    // when everything agrees. The amount is given in cents, so 150.00 is 15000.
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 104, t.Vencimento(), 15000), QString());
    EXPECT_EQ(febraban::ConferirLinhaDigitavel(boleto.Banco().MontarLinhaDigitavel(codigo, t), codigo),
              QString());

    // Bank-issued, unregistered: "21" in front, "2" and "1" at 11 and 15 of the free field.
    TRADuTitulo &sr = tituloCaixa(boleto, QStringLiteral("SR"), QStringLiteral("123"), true);
    EXPECT_TRUE(caixa(boleto).MontarNossoNumeroComModalidade(sr).startsWith(QStringLiteral("21")));
    const QString livre = boleto.Banco().MontarCodigoBarras(sr).mid(19);
    // Index 10 of the free field counted from zero is position 11, and index 14 is position 15.
    // These two places hold the split modality, here 2 and 1.
    EXPECT_EQ(livre.mid(10, 1), QStringLiteral("2"));
    EXPECT_EQ(livre.mid(14, 1), QStringLiteral("1"));

    // Under versions 107/67 (or file version 7) a 7-digit code enters whole,
    // with no digit; under 50/30 the same code keeps its first six and a digit.
    boleto.Cedente().CodigoCedente = QStringLiteral("1234567");
    // The seventh digit here is the check digit 0 of 123456, not the 7 of the stored code, which
    // is dropped.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(19, 7), QStringLiteral("1234560"));
    // The pair 107/67 and file version 7 with any batch version are separate ways into the 7-digit
    // form; 7/30 is tried to show that version 7 does not need batch version 67. The versions are
    // fields of the bank object, so they stay changed for the steps after the loop.
    for (const auto &[arquivo, lote] : {std::pair{107, 67}, std::pair{7, 30}}) {
        caixa(boleto).LayoutVersaoArquivo = arquivo;
        caixa(boleto).LayoutVersaoLote = lote;
        const QString sete = boleto.Banco().MontarCodigoBarras(t);
        EXPECT_EQ(sete.mid(19, 7), QStringLiteral("1234567")) << arquivo;
        EXPECT_EQ(febraban::ConferirCodigoBarras(sete, 104, t.Vencimento(), 15000), QString());
    }
    // 107 with another batch version is not the 7-digit form.
    caixa(boleto).LayoutVersaoLote = 30;
    caixa(boleto).LayoutVersaoArquivo = 107;
    EXPECT_EQ(caixa(boleto).FormatarCodigoCedente(), QStringLiteral("123456"));
}

// ------------------------------------------------------------ code tables

TEST(Caixa, CodigosPeloFormatoDoArquivo)
{
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    TRADuBanco &b = boleto.Banco();
    TRADuCaixaEconomica &l = caixa(boleto);

    // In CNAB 240 code 6 is a settlement and code 21 is unknown; in CNAB 400 code 21 is the
    // settlement and 6 is a change of the beneficiary's own data. A reader that failed to set the
    // format first would give wrong occurrences without any error.
    boleto.LayoutRemessa = c240;
    EXPECT_EQ(l.CodOcorrenciaToTipo(6), toRetornoLiquidado);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoAlteracaoUsoCedente), QStringLiteral("27"));
    // Code 17 is read into a type, but that type has no code or description on the way back.
    // Callers must cope with an empty text here, so a read occurrence cannot be assumed to convert
    // back to its code.
    EXPECT_EQ(l.CodOcorrenciaToTipo(17), toRetornoLiquidadoAposBaixaOuNaoRegistro);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoLiquidadoAposBaixaOuNaoRegistro), QString());
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidadoAposBaixaOuNaoRegistro), QString());
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoAbatimentoConcedido), QString());
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidado), u8("06-Liquidação"));
    EXPECT_EQ(l.CodOcorrenciaToTipo(21), toTipoOcorrenciaNenhum);
    EXPECT_EQ(l.CodOcorrenciaToTipo(99), toTipoOcorrenciaNenhum);
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 5),
              u8("05-Código do Movimento Inválido"));
    // Reasons missing from this group fall back to the number and "Outros Motivos", with blanks
    // around the dash, while rows of the table have none, as in "05-Código". The number is padded
    // to two digits but not cut, so 0 shows as 00 and 100 stays 100.
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 0),
              QStringLiteral("00 - Outros Motivos"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 3), u8("03-Agências CAIXA"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 15), QStringLiteral("15 - Outros Motivos"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 100), QStringLiteral("100 - Outros Motivos"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoDebitoTarifas, 45),
              u8("45-Emissão de 2ª via de Bloqueto Cobrança Registrada"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoDebitoTarifas, 22),
              QStringLiteral("22 - Outros Motivos"));
    // This reason's text has quotes and line breaks of its own, so whoever displays it must allow
    // for more than one line.
    EXPECT_TRUE(
        l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 60)
            .contains(
                u8("\r\n\"Cedente não cadastrado\" ou\r\n\"Agência Cedente não cadastrada ou desativada\"")));
    // An occurrence without a group of reasons gives an empty text rather than the "Outros
    // Motivos" fallback.
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoTituloEmSer, 5), QString());

    // From here the same bank object answers with the CNAB 400 tables.
    boleto.LayoutRemessa = c400;
    EXPECT_EQ(l.CodOcorrenciaToTipo(6), toRetornoAlteracaoUsoCedente);
    EXPECT_EQ(l.CodOcorrenciaToTipo(21), toRetornoLiquidado);
    EXPECT_EQ(l.CodOcorrenciaToTipo(17), toTipoOcorrenciaNenhum);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoAlteracaoUsoCedente), QStringLiteral("06"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoAbatimentoConcedido),
              QStringLiteral("03-Abatimento Concedido"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoRegistroRecusado), u8("99-Rejeição do Título"));
    // In this format the refusal texts have no number in front, and an unknown reason such as 72
    // gives an empty text. Settlement reasons keep both the number and the fallback, so whether a
    // missing row falls back depends on the group.
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 5), u8("Código da Remessa Inválido"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 72), QString());
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 53),
              u8("“USO DA EMPRESA” obrigatório"));
    // Four consecutive codes share one text, so a description cannot be turned back into a single
    // code.
    for (int c = 56; c <= 59; ++c)
        EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, c),
                  u8("Identificacao inválida da empresa na CAIXA"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 5), QStringLiteral("05 - Outros Motivos"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 7), u8("07-Correspondente CAIXAqui"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoTarifaManutencaoTitulosVencidos, 6),
              u8("06-Alteração do uso da Empresa"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoTarifaManutencaoTitulosVencidos, 13), QString());

    // The remittance tables do not depend on the format.
    for (const TRADuLayoutRemessa layout : {c240, c400}) {
        boleto.LayoutRemessa = layout;
        // Reading and writing are not inverses here: code 48 becomes the minimum-value type, but
        // that type is written as 01, the same code given for toRemessaSustarProtesto. Neither
        // direction can be derived from the other.
        EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(48), toRemessaAlterarValorMinimo);
        EXPECT_EQ(l.TipoOcorrenciaToCodRemessa(toRemessaAlterarValorMinimo), QStringLiteral("01"));
        EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(3), toRemessaRegistrar);
        EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(37), toRemessaAlterarDadosPagador);
        EXPECT_EQ(l.TipoOcorrenciaToCodRemessa(toRemessaAlterarValorTitulo), QStringLiteral("47"));
        EXPECT_EQ(l.TipoOcorrenciaToCodRemessa(toRemessaBaixar), QStringLiteral("02"));
        EXPECT_EQ(l.TipoOcorrenciaToCodRemessa(toRemessaSustarProtesto), QStringLiteral("01"));
    }

    // Every row transcribed: 39 + 26 occurrences, 99 + 13 + 24 + 9 + 71 + 12 reasons.
    const auto tabelas = radubancocaixa::TabelasCodigos();
    // The totals catch a row lost or doubled while editing the tables, but not a changed text.
    // Adding a row on purpose means changing these numbers too.
    EXPECT_EQ(tabelas.Ocorrencias.size(), 65u);
    size_t motivos = 0;
    for (const TGrupoMotivosCNAB &g : tabelas.Motivos)
        motivos += g.Motivos.size();
    EXPECT_EQ(motivos, 228u);
    EXPECT_EQ(TRADuCaixaEconomica::CanalLiquidacaoToDescricao(3), u8("Agências CAIXA"));
    EXPECT_EQ(TRADuCaixaEconomica::CanalLiquidacaoToDescricao(14), QStringLiteral("Protestado"));
    // Channels outside the table give an empty text, without the "Outros Motivos" fallback used
    // for settlement reasons.
    EXPECT_EQ(TRADuCaixaEconomica::CanalLiquidacaoToDescricao(1), QString());
    EXPECT_EQ(TRADuCaixaEconomica::CanalLiquidacaoToDescricao(15), QString());
}

// ------------------------------------------------------------ CNAB 240 return

TEST(CaixaRetorno, Cnab240SegmentosTUWCanalFormaEMotivos)
{
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    // Starts from a value other than the one in the file, so the later pJuridica can only come
    // from the reading.
    boleto.Cedente().setTipoInscricao(pFisica); // the file's header sets it
    lerRetornoCaixa(
        boleto, {HeaderCaixa240(), LoteCaixa240(),
                 SegmentoTCaixa240(QStringLiteral("123"), QStringLiteral("06"), QStringLiteral("03"),
                                   QStringLiteral("01")),
                 SegmentoUCaixa240(),
                 SegmentoTCaixa240(
                     QStringLiteral("124"), QStringLiteral("03"), QStringLiteral("00"), QStringLiteral("00"),
                     {{97, QStringLiteral("000")}, {133, QStringLiteral("2")}, {40, QStringLiteral("21")}}),
                 SegmentoUCaixa240(),
                 SegmentoTCaixa240(
                     QStringLiteral("125"), QStringLiteral("03"), QStringLiteral("07"), QStringLiteral("00"),
                     {{97, QStringLiteral("ABC")}, {133, QStringLiteral("X")}, {40, QStringLiteral("00")}}),
                 SegmentoUCaixa240(), SegmentoWCaixa240(QStringLiteral("03"), QStringLiteral("07")),
                 TrailerLoteCaixa240(8), TrailerArquivoCaixa240(10)});
    EXPECT_EQ(boleto.LayoutRemessa, c240);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 17));
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pJuridica);
    // This is an ASSERT because the lines below index the list; with fewer titles they would read
    // past its end.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    // For a settled title the reason columns hold the channel and the form of payment. They go to
    // the liquidation fields, and the list of rejection reasons must stay empty.
    EXPECT_EQ(pago.CodigoLiquidacao, QStringLiteral("03"));
    EXPECT_EQ(pago.DescricaoLiquidacao, u8("Agências CAIXA"));
    EXPECT_EQ(pago.Liquidacao.FormaPagto, QStringLiteral("Dinheiro"));
    EXPECT_EQ(pago.Liquidacao.Banco, 1);
    EXPECT_EQ(pago.Liquidacao.Agencia, QStringLiteral("01234"));
    EXPECT_TRUE(pago.MotivoRejeicaoComando.isEmpty());
    // The modality columns are separated from the number: 14 becomes carteira RG and the number
    // keeps its 15 digits with the zeros on the left.
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("000000000000123"));
    EXPECT_EQ(pago.Carteira(), QStringLiteral("RG"));
    EXPECT_EQ(pago.SeuNumero, QStringLiteral("PEDIDO-123"));
    // The document number keeps its blanks to the full 11 columns, while SeuNumero comes back
    // trimmed. Code comparing either with stored data has to allow for the difference.
    EXPECT_EQ(pago.NumeroDocumento, QStringLiteral("NF123      "));
    EXPECT_EQ(pago.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(150.0));
    EXPECT_EQ(pago.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_EQ(pago.Sacado->Pessoa, pFisica);
    EXPECT_EQ(pago.Sacado->CNPJCPF, QStringLiteral("000012345678909"));
    EXPECT_EQ(pago.Sacado->NomeSacado.trimmed(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(pago.Sacado->NomeSacado.size(), 40);
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 1.0);
    // The paid amount is the 150.00 of the title plus 1.00 of interest, which is also read
    // separately into ValorMoraJuros.
    EXPECT_EQ(pago.ValorPago, rtl::Currency(151.0));
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(151.0));
    EXPECT_EQ(pago.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));

    // Reason 00 adds nothing; "000" as the collecting bank reads as 104.
    const TRADuTitulo &sem = boleto.ListadeBoletos()[1];
    EXPECT_EQ(sem.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_TRUE(sem.MotivoRejeicaoComando.isEmpty());
    EXPECT_TRUE(sem.DescricaoMotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(sem.Liquidacao.Banco, 104);
    EXPECT_EQ(sem.Sacado->Pessoa, pJuridica);
    EXPECT_EQ(sem.Carteira(), QStringLiteral("SR"));
    EXPECT_TRUE(sem.CodigoLiquidacao.isEmpty());

    // Reason 07 of the T as "7", the W's as read ("07").
    const TRADuTitulo &rejeitado = boleto.ListadeBoletos()[2];
    // The same reason arrives twice in different spelling and is kept twice. Both forms lead to
    // the same description, so the two lists stay parallel and can be read by index.
    EXPECT_EQ(rejeitado.MotivoRejeicaoComando, (QStringList{"7", "07"}));
    EXPECT_EQ(rejeitado.DescricaoMotivoRejeicaoComando,
              (QStringList{u8("07-Agencia/Conta/DV Inválidos"), u8("07-Agencia/Conta/DV Inválidos")}));
    // Bank text that is not a number becomes -1, unlike "000", which becomes 104. An unknown payer
    // kind such as "X" becomes pOutras instead of stopping the reading.
    EXPECT_EQ(rejeitado.Liquidacao.Banco, -1);
    EXPECT_EQ(rejeitado.Sacado->Pessoa, pOutras);
    EXPECT_EQ(rejeitado.Carteira(), QString());
}

TEST(CaixaRetorno, Cnab240ContaDaVersao047EBeneficiarioDoArquivo)
{
    // Version "047": the account is 59-64 and its digit 65.
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    // The code has seven digits so that the result depends on where the reader ends the account. A
    // six-digit code could not tell the two versions apart as clearly.
    boleto.Cedente().CodigoCedente = QStringLiteral("1234567");
    lerRetornoCaixa(boleto,
                    {HeaderCaixa240(QStringLiteral("047"), QStringLiteral("1234567")), LoteCaixa240(),
                     SegmentoTCaixa240("1", "02", "00"), SegmentoUCaixa240(), TrailerArquivoCaixa240(4)});
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);

    // The same file under the default version compares 123456 + "7"... and refuses it.
    TRADuBoleto outro;
    PrepararCaixa(outro);
    outro.Cedente().CodigoCedente = QStringLiteral("1234567");
    EXPECT_EQ(mensagemDe([&] {
                  lerRetornoCaixa(outro, {HeaderCaixa240(QStringLiteral("050"), QStringLiteral("1234567")),
                                          LoteCaixa240(), TrailerArquivoCaixa240(3)});
              }),
              u8("Agencia: 01234 \\ Conta: 123456 do arquivo não correspondem aos dados do Cedente!"));

    // With LeCedenteRetorno the beneficiary comes from the file.
    TRADuBoleto lido;
    // This boleto skips PrepararCaixa on purpose, leaving the beneficiary empty. The collection
    // type still has to be set before reading, because it selects the class that interprets the
    // file.
    lido.Banco().setTipoCobranca(cobCaixaEconomica);
    // With this flag the beneficiary is filled in from the file, so an empty one does not cause
    // the refusal seen in the case above.
    lido.LeCedenteRetorno = true;
    lerRetornoCaixa(lido, {HeaderCaixa240(), LoteCaixa240(), SegmentoTCaixa240("9", "02", "00"),
                           SegmentoUCaixa240(), TrailerArquivoCaixa240(4)});
    const TRADuCedente &c = lido.Cedente();
    EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("01234"));
    EXPECT_EQ(c.AgenciaDigito, QStringLiteral("0"));
    // The account is held at the ten digits of TamanhoConta, with its digit in a separate field.
    EXPECT_EQ(c.Conta(), QStringLiteral("0000012345"));
    EXPECT_EQ(c.ContaDigito, QStringLiteral("6"));
    EXPECT_EQ(c.CodigoCedente, QStringLiteral("123456"));
    // Stripping to digits makes the check independent of whether the stored CNPJ has punctuation.
    EXPECT_EQ(cnab::SomenteDigitos(c.CNPJCPF()), QStringLiteral("11222333000181"));
    EXPECT_EQ(c.TipoInscricao(), pJuridica);
}

TEST(CaixaRetorno, Cnab240RecusasModalidadeEMotivoW)
{
    // Another bank: refused before anything is read.
    {
        TRADuBoleto boleto;
        PrepararCaixa(boleto);
        QString header = HeaderCaixa240();
        // QString counts from zero, so replacing three characters at index 0 changes columns 1 to
        // 3, the bank code.
        header.replace(0, 3, QStringLiteral("237"));
        EXPECT_EQ(mensagemDe([&] {
                      lerRetornoCaixa(boleto, {header, LoteCaixa240(), TrailerArquivoCaixa240(3)});
                  }),
                  QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
    }
    // Another beneficiary (CNPJ): refused, the list is not touched.
    {
        TRADuBoleto boleto;
        PrepararCaixa(boleto);
        // Changes just the CNPJ while agency and code still match, so the refusal can come from
        // the inscription alone.
        boleto.Cedente().setCNPJCPF(QStringLiteral("11444777000161"));
        EXPECT_TRUE(mensagemDe([&] {
                        lerRetornoCaixa(boleto,
                                        {HeaderCaixa240(), LoteCaixa240(), SegmentoTCaixa240("1", "02", "00"),
                                         SegmentoUCaixa240(), TrailerArquivoCaixa240(4)});
                    }).startsWith(QStringLiteral("CNPJ\\CPF: 11222333000181 do arquivo")));
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
        // A batch header without the inscription compares agency and account only.
        QString lote = LoteCaixa240();
        // Index 18 with length 15 blanks columns 19 to 33 of the batch header. The beneficiary's
        // CNPJ is still the different one set above, yet the file is now accepted. It also shows
        // that the same boleto can read again after a refusal.
        lote.replace(18, 15, QString(15, QLatin1Char(' ')));
        lerRetornoCaixa(boleto, {HeaderCaixa240(), lote, SegmentoTCaixa240("1", "02", "00"), SegmentoUCaixa240(),
                                 TrailerArquivoCaixa240(4)});
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
        // With the inscription blank, the code is what still separates beneficiaries, so changing
        // it must bring the refusal back.
        boleto.Cedente().CodigoCedente = QStringLiteral("654321");
        EXPECT_TRUE(mensagemDe([&] {
                        lerRetornoCaixa(boleto, {HeaderCaixa240(), lote, TrailerArquivoCaixa240(2)});
                    }).startsWith(QStringLiteral("Agencia: 01234")));
    }
    // A modality outside 0/11/14/21/24 stops the reading; earlier titles stay.
    {
        TRADuBoleto boleto;
        PrepararCaixa(boleto);
        EXPECT_EQ(mensagemDe([&] {
                      lerRetornoCaixa(boleto,
                                      {HeaderCaixa240(), LoteCaixa240(), SegmentoTCaixa240("1", "02", "00"),
                                       SegmentoUCaixa240(),
                                       SegmentoTCaixa240("2", "02", "00", "00", {{40, QStringLiteral("12")}}),
                                       SegmentoUCaixa240(), SegmentoTCaixa240("3", "02", "00"),
                                       SegmentoUCaixa240(), TrailerArquivoCaixa240(6)});
                  }),
                  kModalidadeInvalida);
        // The count is 2 because the title with modality 12 was already in the list when the
        // conversion refused it; the third was not reached. A caller that catches the message
        // therefore finds an incomplete last title in the list.
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);
        EXPECT_EQ(boleto.ListadeBoletos()[0].Carteira(), QStringLiteral("RG"));
    }
    // A W reason that is not a number: the strict read's message with line and text.
    {
        TRADuBoleto boleto;
        PrepararCaixa(boleto);
        const QString m = mensagemDe([&] {
            lerRetornoCaixa(boleto, {HeaderCaixa240(), LoteCaixa240(), SegmentoTCaixa240("1", "03", "00"),
                                     SegmentoUCaixa240(),
                                     SegmentoWCaixa240(QStringLiteral("03"), QStringLiteral("A7")),
                                     TrailerArquivoCaixa240(5)});
        });
        EXPECT_TRUE(m.contains(QStringLiteral("A7"))) << m.toStdString();
        // The W segment is the fifth line of the file: file header, batch header, T, U, W. The
        // title read before it stays in the list.
        EXPECT_TRUE(m.contains(QStringLiteral("5"))) << m.toStdString();
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
    }
}

// ------------------------------------------------------------ CNAB 400 return

TEST(CaixaRetorno, Cnab400DetalhesUmESeteEMotivoSoNaRecusa)
{
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    // Detail lines of type 1 and type 7 both create titles. Column 57 holds the modality in this
    // format, so overriding it with 24 or 00 changes the carteira that is read.
    lerRetornoCaixa(boleto, {HeaderCaixa400(), DetalheCaixa400("1", "123", "21", "05"),
                             DetalheCaixa400("7", "124", "99", "05", {{57, QStringLiteral("24")}}),
                             DetalheCaixa400("7", "125", "99", "00", {{57, QStringLiteral("00")}}),
                             // A line of another type is no title.
                             LinhaDePosicoes(400, {{1, QStringLiteral("3")}, {395, QStringLiteral("000005")}}),
                             TrailerCaixa400()});
    EXPECT_EQ(boleto.LayoutRemessa, c400);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // Reading the file must leave the number's size as configured, since later formatting on the
    // same bank object depends on it.
    EXPECT_EQ(boleto.Banco().BancoClass().TamanhoMaximoNossoNum, 15);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    // The line carries reason 05, but its occurrence is a settlement. In this format the reason is
    // taken up on a refusal (99), so nothing is recorded here.
    EXPECT_TRUE(pago.MotivoRejeicaoComando.isEmpty());
    // Here SeuNumero keeps its blanks to 25 columns, unlike the CNAB 240 reader, which returns it
    // trimmed.
    EXPECT_EQ(pago.SeuNumero, QStringLiteral("PEDIDO-123").leftJustified(25));
    EXPECT_EQ(pago.NumeroDocumento, QStringLiteral("NF123     "));
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("000000000000123"));
    EXPECT_EQ(pago.Carteira(), QStringLiteral("RG"));
    EXPECT_EQ(pago.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(pago.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(150.0));
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(150.0));
    EXPECT_EQ(pago.ValorDespesaCobranca, rtl::Currency(2.5));

    const TRADuTitulo &recusado = boleto.ListadeBoletos()[1];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_EQ(recusado.Carteira(), QStringLiteral("SR"));
    EXPECT_EQ(recusado.MotivoRejeicaoComando, QStringList{"5"});
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando, QStringList{u8("Código da Remessa Inválido")});
    // Reason 00 on a refused title adds no entry, and modality 00 leaves the carteira empty, as in
    // CNAB 240.
    EXPECT_TRUE(boleto.ListadeBoletos()[2].MotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(boleto.ListadeBoletos()[2].Carteira(), QString());
}

TEST(CaixaRetorno, Cnab400RecusasEBeneficiarioDoArquivo)
{
    {
        TRADuBoleto boleto;
        PrepararCaixa(boleto);
        // The message quotes the agency with four digits because this format's header has four
        // columns for it, where CNAB 240 shows 01234.
        boleto.Cedente().CodigoCedente = QStringLiteral("654321");
        EXPECT_EQ(mensagemDe([&] {
                      lerRetornoCaixa(boleto,
                                      {HeaderCaixa400(), DetalheCaixa400("1", "1", "21"), TrailerCaixa400()});
                  }),
                  u8("Agencia: 1234 \\ Conta: 123456 do arquivo não correspondem aos dados do Cedente!"));
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    }
    {
        TRADuBoleto boleto;
        PrepararCaixa(boleto);
        QString header = HeaderCaixa400();
        // Index 76 is column 77, where the bank code of the CNAB 400 header starts; the remittance
        // writer puts 104 in the same place.
        header.replace(76, 3, QStringLiteral("341"));
        EXPECT_EQ(mensagemDe([&] {
                      lerRetornoCaixa(boleto, {header, TrailerCaixa400()});
                  }),
                  QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
    }
    {
        TRADuBoleto boleto;
        PrepararCaixa(boleto);
        EXPECT_EQ(mensagemDe([&] {
                      lerRetornoCaixa(boleto,
                                      {HeaderCaixa400(), DetalheCaixa400("1", "1", "21"),
                                       DetalheCaixa400("1", "2", "21", "00", {{57, QStringLiteral("13")}}),
                                       TrailerCaixa400()});
                  }),
                  kModalidadeInvalida);
        // As in CNAB 240, the title whose modality is refused has already been added, so the list
        // holds it after the one read correctly.
        ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
        EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), QStringLiteral("000000000000001"));
    }
    {
        TRADuBoleto boleto;
        boleto.Banco().setTipoCobranca(cobCaixaEconomica);
        boleto.LeCedenteRetorno = true;
        // A file with a header and trailer and no details is valid: the beneficiary is filled in
        // and the list stays empty. The four-digit agency of the file is brought up to five.
        lerRetornoCaixa(boleto, {HeaderCaixa400(), TrailerCaixa400()});
        EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
        EXPECT_EQ(boleto.Cedente().Agencia(), QStringLiteral("01234"));
        EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("123456"));
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    }
}

// ------------------------------------------------------------ remittance

TRADuTitulo &tituloRemessa(TRADuBoleto &boleto, const QString &numero, double valor, int mensagens = 0)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("RG"));
    t.setNossoNumero(numero);
    t.NumeroDocumento = QStringLiteral("NF") + numero;
    t.SeuNumero = QStringLiteral("PEDIDO-") + numero;
    t.setVencimento(QDate(2026, 5, 10));
    t.DataDocumento = QDate(2026, 3, 16);
    t.setValorDocumento(rtl::Currency(valor));
    t.Sacado->Pessoa = pFisica;
    t.Sacado->NomeSacado = u8("José da Silva");
    // The punctuation is deliberate: the writers must put bare digits in the fixed columns, as the
    // 00012345678909 in the CNAB 400 detail shows.
    t.Sacado->CNPJCPF = QStringLiteral("123.456.789-09");
    t.Sacado->Endereco->Logradouro = QStringLiteral("Rua das Flores");
    t.Sacado->Endereco->Numero = QStringLiteral("100");
    t.Sacado->Endereco->Complemento = QStringLiteral("ap 1");
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->Cidade = u8("São Paulo");
    t.Sacado->Endereco->UF = QStringLiteral("SP");
    t.Sacado->Endereco->CEP = QStringLiteral("01001-000");
    t.Sacado->Endereco->Email = QStringLiteral("jose@example.com");
    for (int i = 1; i <= mensagens; ++i)
        t.Mensagem.append(QStringLiteral("Mensagem %1").arg(i));
    return t;
}

// Writes file number 7 in the chosen format and returns its lines without their line ends. The
// optional pointer receives the untouched bytes, which the golden file comparison needs.
QStringList remessa(TRADuBoleto &boleto, TRADuLayoutRemessa layout, QByteArray *bytes = nullptr)
{
    boleto.LayoutRemessa = layout;
    boleto.NomeArqRemessa = QStringLiteral("caixa.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(7, b);
    if (bytes)
        *bytes = b.data();
    // Latin-1 turns each byte into exactly one character, so column numbers stay right even with
    // accented names.
    QStringList l = QString::fromLatin1(b.data()).split(QStringLiteral("\r\n"));
    // The file ends with CR LF, so the split leaves an empty last item. Without removing it the
    // line counts in the tests would be one too high.
    l.removeLast();
    return l;
}

// Takes columns as layouts give them, counted from 1 with both ends included: pos(linha, 18, 23)
// becomes mid(17, 6).
QString pos(const QString &linha, int inicio, int fim)
{
    return linha.mid(inicio - 1, fim - inicio + 1);
}

TEST(CaixaRemessa, Cnab240SegmentosContadoresEArquivoEsperado)
{
    // Fixes the clock while the object lives, since the header writes the current date and time.
    // Without it the header columns and the golden file would differ on every run.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    tituloRemessa(boleto, QStringLiteral("123"), 100.0);
    tituloRemessa(boleto, QStringLiteral("124"), 50.5);
    QStringList l = remessa(boleto, c240);
    // Ten lines: file header, batch header, three segments for each of two titles, batch trailer
    // and file trailer. The batch count leaves out the two file records, hence 8.
    ASSERT_EQ(l.size(), 10);
    // Two titles without messages: P, Q, R each; batch count 8, file count 10.
    EXPECT_EQ(pos(l[8], 18, 23), QStringLiteral("000008"));
    EXPECT_EQ(pos(l[8], 24, 29), QStringLiteral("000002"));
    // The total is in cents: 100.00 + 50.50 = 150.50, written as 15050.
    EXPECT_EQ(pos(l[8], 30, 46), QStringLiteral("00000000000015050"));
    EXPECT_EQ(pos(l[9], 24, 29), QStringLiteral("000010"));
    // The counters live in the bank object between the records of one file and must be back at
    // zero once it is finished, or the next file would inherit them.
    EXPECT_EQ(caixa(boleto).QtdRegistrosLote, 0);
    EXPECT_EQ(caixa(boleto).ValorTotalTitulos, 0.0);

    const QString &h = l[0];
    EXPECT_EQ(pos(h, 18, 32), QStringLiteral("211222333000181"));
    EXPECT_EQ(pos(h, 53, 65), QStringLiteral("0123451234560"));
    // Date 16032026, time 083015, file number 000007, layout version 050 and five zeros, with no
    // separators.
    EXPECT_EQ(pos(h, 144, 171), QStringLiteral("1603202608301500000705000000"));
    EXPECT_EQ(pos(h, 192, 211), QStringLiteral("REMESSA-PRODUCAO    "));
    EXPECT_EQ(pos(l[1], 34, 40), QStringLiteral("1234560"));
    EXPECT_EQ(pos(l[1], 60, 65), QStringLiteral("123456"));
    EXPECT_EQ(pos(l[1], 184, 199), QStringLiteral("0000000716032026"));

    const QString &p = l[2];
    EXPECT_EQ(pos(p, 1, 17), QStringLiteral("1040001300001P 01"));
    // The 17 digits of modality and number are followed by codes in columns 58 to 62. The last two
    // depend on who issues the slip: 20 here, and 41 for the bank's re-issue tested further down.
    EXPECT_EQ(pos(p, 41, 62), QStringLiteral("1400000000000012311220"));
    // Without protest or write-off dates the codes are 3 with 00 days and 1 with 000 days,
    // followed by 09. Compare 1051030 in the title below, which has both dates.
    EXPECT_EQ(pos(p, 221, 229), QStringLiteral("300100009"));
    EXPECT_EQ(pos(l[3], 9, 14), QStringLiteral("00002Q"));
    EXPECT_EQ(pos(l[3], 74, 113), QStringLiteral("Rua das Flores 100 ap 1").leftJustified(40));
    // These columns are blank under versions 50/30 and zeros under 107/67, as the next test shows.
    EXPECT_EQ(pos(l[3], 210, 212), QStringLiteral("   "));
    EXPECT_EQ(pos(l[4], 180, 229), QStringLiteral("jose@example.com").leftJustified(50));

    // With messages: S of two lines, S of three and more (only 3 to 7).
    TRADuBoleto m;
    PrepararCaixa(m);
    m.Homologacao = true;
    tituloRemessa(m, QStringLiteral("1"), 10.0, 2);
    TRADuTitulo &tres = tituloRemessa(m, QStringLiteral("2"), 10.0, 3);
    tres.setDataProtesto(QDate(2026, 5, 15));
    tres.setDiasDeProtesto(5);
    tres.DataBaixa = QDate(2026, 6, 9);
    tres.EspecieDoc = QStringLiteral("dm");
    tres.ValorMoraJuros = 0.5;
    tres.DataMoraJuros = QDate(2026, 5, 11);
    // No DataMulta is set, so the fine must take over the interest date; the R segment is checked
    // for 11052026 below.
    tres.PercentualMulta = 2;
    QByteArray bytes;
    const QStringList s = remessa(m, c240, &bytes);
    // Each title now has P, Q, R and S: 2 headers + 2 x 4 + 2 trailers = 12. The second title's
    // segments are therefore at indexes 6 to 9.
    ASSERT_EQ(s.size(), 12);
    EXPECT_EQ(pos(s[0], 192, 211), QStringLiteral("REMESSA-TESTE       "));
    EXPECT_EQ(pos(s[5], 14, 20), QStringLiteral("S 01200"));
    // Up to two messages are joined with a slash into one field of 140 columns.
    EXPECT_EQ(pos(s[5], 21, 160), QStringLiteral("Mensagem 1 / Mensagem 2").leftJustified(140));
    EXPECT_EQ(pos(s[5], 161, 162), QStringLiteral("00"));
    EXPECT_EQ(pos(s[9], 14, 18), QStringLiteral("S 013"));
    // With three messages the S segment takes another form, with five fields of 40 columns. It
    // starts at the third message, so the four fields after it stay blank.
    EXPECT_EQ(pos(s[9], 19, 58), QStringLiteral("Mensagem 3").leftJustified(40));
    EXPECT_EQ(pos(s[9], 59, 218), QString(160, QLatin1Char(' ')));
    const QString &p2 = s[6];
    EXPECT_EQ(pos(p2, 107, 109), QStringLiteral("02N"));
    // Code 1, the interest date 11052026 and 0.50 per day as fifteen digits in cents.
    EXPECT_EQ(pos(p2, 118, 141), QStringLiteral("111052026000000000000050"));
    // Protest code 1 with 05 days (10 to 15 May), then write-off code 1 with 030 days (10 May to 9
    // June). Both are counted from the due date.
    EXPECT_EQ(pos(p2, 221, 227), QStringLiteral("1051030"));
    EXPECT_EQ(pos(s[8], 66, 89), QStringLiteral("211052026000000000000200"));
    EXPECT_EQ(pos(s[10], 18, 29), QStringLiteral("000010000002"));
    EXPECT_EQ(pos(s[11], 24, 29), QStringLiteral("000012"));
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/104_CNAB240_biblioteca.rem"), bytes),
              QString());
}

TEST(CaixaRemessa, Cnab240CarteiraInvalidaNaoContaEHeaderZeraContadores)
{
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    TRADuCaixaEconomica &l = caixa(boleto);
    tituloRemessa(boleto, QStringLiteral("1"), 100.0);
    TRADuTitulo &cs = tituloRemessa(boleto, QStringLiteral("2"), 30.0);
    cs.setCarteira(QStringLiteral("CS"));
    boleto.LayoutRemessa = c240;
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    EXPECT_EQ(mensagemDe([&] { boleto.GerarRemessaStream(1, b); }), kCarteiraInvalida);
    // Nothing reaches the stream when a title is refused, so a caller cannot send a file cut short
    // by mistake.
    EXPECT_EQ(b.size(), 0);
    // The first title was counted, the second stopped before its count.
    EXPECT_EQ(l.QtdRegistrosLote, 3);
    EXPECT_DOUBLE_EQ(l.ValorTotalTitulos, 100.0);
    // The next file starts over from its header.
    cs.setCarteira(QStringLiteral("SR"));
    const QStringList linhas = remessa(boleto, c240);
    ASSERT_EQ(linhas.size(), 10);
    // Eight records, two titles and 130.00. If the header kept the leftovers, the record count
    // would be 3 + 6 + 2 = 11 and the total 230.00.
    EXPECT_EQ(pos(linhas[8], 18, 46), QStringLiteral("00000800000200000000000013000"));

    // The 7-digit code of versions 107/67.
    l.LayoutVersaoArquivo = 107;
    l.LayoutVersaoLote = 67;
    boleto.Cedente().CodigoCedente = QStringLiteral("1234567");
    const QStringList sete = remessa(boleto, c240);
    // The seven digits fill the place where six digits and a check digit stood, so the columns
    // after them do not move.
    EXPECT_EQ(pos(sete[0], 59, 65), QStringLiteral("1234567"));
    EXPECT_EQ(pos(sete[0], 164, 166), QStringLiteral("107"));
    EXPECT_EQ(pos(sete[1], 14, 16), QStringLiteral("067"));
    EXPECT_EQ(pos(sete[1], 60, 65), QStringLiteral("000000"));
    EXPECT_EQ(pos(sete[2], 24, 30), QStringLiteral("1234567"));
    EXPECT_EQ(pos(sete[3], 210, 212), QStringLiteral("000"));

    // An empty "nosso número" keeps its modality and writes zeros.
    TRADuBoleto vazio;
    PrepararCaixa(vazio);
    // The bank chooses the number in this case, so an empty one is allowed: modality 11 followed
    // by fifteen zeros.
    tituloRemessa(vazio, QString(), 1.0).EmissaoBanco = true;
    EXPECT_EQ(pos(remessa(vazio, c240)[2], 41, 57), QStringLiteral("11000000000000000"));
}

TEST(CaixaRemessa, Cnab240EspecieSemDistinguirMaiusculas)
{
    // Case is ignored but blanks are not trimmed, so " DM" and "DM " miss the table. Unknown and
    // empty kinds both become 99 instead of stopping the file.
    const std::pair<const char *, const char *> casos[] = {
        {"dm", "02"}, {"Cpr", "25"}, {"fat", "18"}, {" DM", "99"}, {"DM ", "99"}, {"OU", "99"}, {"", "99"},
    };
    for (const auto &[especie, codigo] : casos) {
        TRADuBoleto boleto;
        PrepararCaixa(boleto);
        tituloRemessa(boleto, QStringLiteral("1"), 10.0).EspecieDoc = QString::fromLatin1(especie);
        EXPECT_EQ(pos(remessa(boleto, c240)[2], 107, 108), QString::fromLatin1(codigo)) << especie;
    }
}

TEST(CaixaRemessa, EmissaoEInscricaoSemCodigoRecusadas)
{
    for (const TRADuLayoutRemessa layout : {c240, c400}) {
        TRADuBoleto boleto;
        PrepararCaixa(boleto);
        // This issuer setting has no code in either layout, and writing must stop rather than send
        // a blank or guessed one.
        boleto.Cedente().ResponEmissao = tbBancoPreEmite;
        tituloRemessa(boleto, QStringLiteral("1"), 10.0);
        boleto.LayoutRemessa = layout;
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        EXPECT_TRUE(mensagemDe([&] {
                        boleto.GerarRemessaStream(1, b);
                    }).startsWith(u8("Responsável pela emissão do boleto sem código")));
        // The issuer is made valid again first; otherwise its refusal would hide the one for the
        // kind of inscription.
        boleto.Cedente().ResponEmissao = tbCliEmite;
        boleto.Cedente().setTipoInscricao(pOutras);
        EXPECT_TRUE(mensagemDe([&] {
                        boleto.GerarRemessaStream(1, b);
                    }).startsWith(u8("Tipo de inscrição do beneficiário sem código")));
        EXPECT_EQ(b.size(), 0);
    }
    // The bank's re-issue has a code in CNAB 240 only.
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    boleto.Cedente().ResponEmissao = tbBancoReemite;
    tituloRemessa(boleto, QStringLiteral("1"), 10.0);
    EXPECT_EQ(pos(remessa(boleto, c240)[2], 61, 62), QStringLiteral("41"));
}

TEST(CaixaRemessa, Cnab400DetalheMensagensMultaEArquivoEsperado)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    // Lower case with an accent, to show how the writer makes capitals; the expected header keeps
    // the accented letter small.
    boleto.Cedente().Nome = u8("loja de informática ltda");
    TRADuTitulo &t = tituloRemessa(boleto, QStringLiteral("123"), 150.0, 2);
    t.EspecieDoc = QStringLiteral("dm");
    t.PercentualMulta = 2;
    t.ValorDesconto = rtl::Currency(5.0);
    QByteArray bytes;
    const QStringList l = remessa(boleto, c400, &bytes);
    // Four records: header, detail, message record and trailer. The message record exists because
    // the title has two messages, and it takes its own sequence number.
    ASSERT_EQ(l.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pos(l[i], 395, 400), QStringLiteral("00000%1").arg(i + 1));
    const QString &h = l[0];
    EXPECT_EQ(pos(h, 1, 46),
              QStringLiteral("01REMESSA01COBRANCA       1234") + QStringLiteral("123456").leftJustified(16));
    // Only a to z are made capitals.
    EXPECT_EQ(pos(h, 47, 76), u8("LOJA DE INFORMáTICA LTDA      "));
    // Bank 104, its name in 15 columns, the date as day, month and two-digit year, and three
    // blanks for the version. The last test of this format shows 007 in those three columns.
    EXPECT_EQ(pos(h, 77, 103), QStringLiteral("104C ECON FEDERAL 160326   "));
    EXPECT_EQ(pos(h, 390, 394), QStringLiteral("00007"));

    const QString &d = l[1];
    // Record type 1, inscription type 02, the CNPJ, agency 1234, code 123456, then 20 for a slip
    // issued by the client and two zeros.
    EXPECT_EQ(pos(d, 1, 31), QStringLiteral("1021122233300018112341234562000"));
    EXPECT_EQ(pos(d, 57, 73), QStringLiteral("14000000000000123"));
    EXPECT_EQ(pos(d, 78, 84), QStringLiteral("0000001"));
    EXPECT_EQ(pos(d, 107, 110), QStringLiteral("0101"));
    EXPECT_EQ(pos(d, 140, 160), QStringLiteral("1040000000N1603260200"));
    EXPECT_EQ(pos(d, 174, 179), QStringLiteral("777777")); // a discount without a date
    EXPECT_EQ(pos(d, 219, 234), QStringLiteral("0100012345678909"));
    EXPECT_EQ(pos(d, 275, 314), QStringLiteral("RUA DAS FLORES, 100 AP 1").leftJustified(40));
    // Neither a fine date nor an interest date is set, so the date is six zeros. The fine is
    // written as an amount: 2% of 150.00 is 3.00, or 300 cents.
    EXPECT_EQ(pos(d, 352, 367), QStringLiteral("0000000000000300")); // the interest date stands in
    EXPECT_EQ(pos(d, 390, 394), QStringLiteral("00991"));
    // The writer stores the instructions it chose in the title itself, so generating a file
    // changes the titles. Without a protest date the first one is 02; with one it is 01.
    EXPECT_EQ(t.Instrucao1, QStringLiteral("02"));
    EXPECT_EQ(t.Instrucao2, QStringLiteral("00"));
    const QString &m = l[2];
    // The message record repeats the inscription, agency, code and number of the detail, which
    // ties it to its title.
    EXPECT_EQ(pos(m, 1, 28), QStringLiteral("202112223330001811234123456 "));
    EXPECT_EQ(pos(m, 57, 73), QStringLiteral("14000000000000123"));
    // The messages fill fields of 40 columns starting at 143, in capitals; the columns after the
    // last message stay blank up to 382.
    EXPECT_EQ(pos(m, 143, 222), QStringLiteral("MENSAGEM 1").leftJustified(40) +
                                    QStringLiteral("MENSAGEM 2").leftJustified(40));
    EXPECT_EQ(pos(m, 223, 382), QString(160, QLatin1Char(' ')));
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/104_CNAB400_biblioteca.rem"), bytes),
              QString());
}

TEST(CaixaRemessa, Cnab400ModalidadeOnzeDatasEMultaFixa)
{
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    TRADuTitulo &onze = tituloRemessa(boleto, QStringLiteral("999"), 150.0);
    // The title's flag decides the modality, and the beneficiary's ResponEmissao, set further
    // down, decides columns 28 and 29. Both must say that the bank issues for the record to be
    // consistent.
    onze.EmissaoBanco = true;
    onze.ValorMoraJuros = 1;
    onze.DataMoraJuros = QDate(2026, 5, 11);
    onze.PercentualMulta = 2;
    onze.setDataProtesto(QDate(2026, 5, 20));
    onze.TipoDesconto = 3;
    onze.ValorDesconto = rtl::Currency(1.0);
    onze.DataDesconto = QDate(2026, 5, 1);
    onze.OcorrenciaOriginal.Tipo = toRemessaAlterarVencimento;
    TRADuTitulo &fixa = tituloRemessa(boleto, QStringLiteral("2"), 150.0);
    fixa.PercentualMulta = 7.5;
    fixa.MultaValorFixo = true;
    fixa.DataMulta = QDate(2026, 5, 12);
    fixa.DataBaixa = QDate(2026, 5, 25);
    boleto.Cedente().ResponEmissao = tbBancoEmite;
    const QStringList l = remessa(boleto, c400);
    ASSERT_EQ(l.size(), 4);
    const QString &d = l[1];
    EXPECT_EQ(pos(d, 28, 29), QStringLiteral("11"));
    // With modality 11 the number 999 is not sent: fifteen zeros follow the modality, leaving the
    // numbering to the bank.
    EXPECT_EQ(pos(d, 57, 73), QStringLiteral("11000000000000000"));
    // The interest date 110526 followed by the discount type 3.
    EXPECT_EQ(pos(d, 78, 84), QStringLiteral("1105263"));
    EXPECT_EQ(pos(d, 109, 110), QStringLiteral("05"));
    EXPECT_EQ(pos(d, 157, 160), QStringLiteral("0100"));
    EXPECT_EQ(pos(d, 174, 179), QStringLiteral("010526"));
    // The fine has no date of its own and takes the interest date, 110526. The amount is again 2%
    // of 150.00.
    EXPECT_EQ(pos(d, 352, 367), QStringLiteral("1105260000000300"));
    // Ten days from the due date, 10 May, to the protest on 20 May. A title with neither protest
    // nor write-off gets 99 here, as the previous test shows.
    EXPECT_EQ(pos(d, 392, 393), QStringLiteral("10"));
    // A fixed fine is written as the amount, not percent × value.
    const QString &f = l[2];
    // MultaValorFixo makes 7.5 an amount of 7.50, or 750 cents. Read as a percentage it would be
    // 11.25. The title's own fine date, 120526, is used.
    EXPECT_EQ(pos(f, 352, 367), QStringLiteral("1205260000000750"));
    // Without a protest date the days come from the write-off: 10 to 25 May is 15. The first
    // instruction stays 02.
    EXPECT_EQ(pos(f, 392, 393), QStringLiteral("15"));
    EXPECT_EQ(pos(f, 157, 158), QStringLiteral("02"));
    // Versions 107/67: "007" in the header, the 7-digit code in the detail.
    caixa(boleto).LayoutVersaoArquivo = 7;
    boleto.Cedente().CodigoCedente = QStringLiteral("1234567");
    const QStringList sete = remessa(boleto, c400);
    EXPECT_EQ(pos(sete[0], 101, 103), QStringLiteral("007"));
    EXPECT_EQ(pos(sete[0], 31, 37), QStringLiteral("1234567"));
    // The 7-digit code, padded to ten, takes the whole space that agency and 6-digit code share in
    // the other form, so the agency is not written there.
    EXPECT_EQ(pos(sete[1], 18, 27), QStringLiteral("0001234567"));
}

// ------------------------------------------------------------ printed slip

class TImpressoraCaixa : public TRADuBoletoFCClass
{
  public:
    // Runs the base step first and then renders this object's slip through the Fortes report into
    // the file named by NomeArquivo. The report works on a reference to this printer, so it must
    // not outlive the call.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(CaixaImpresso, BoletoDecodificadoComOrientacaoECaixas)
{
    // Declared before the printer, which keeps a pointer to it, so it is destroyed after the
    // printer.
    TRADuBoleto boleto;
    PrepararCaixa(boleto);
    TRADuTitulo &t = tituloCaixa(boleto, QStringLiteral("RG"), QStringLiteral("123"));
    // This due date lies past the point where the four-digit due-date factor reached 9999 and
    // started again at 1000, so the printed barcode also covers the second cycle.
    t.setVencimento(QDate(2026, 4, 30));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    t.Sacado->Pessoa = pFisica;
    // The PDF is written inside this folder, so the variable has to stay in scope until the
    // barcode and text have been read back.
    auto pasta = testutil::tempDir();
    TImpressoraCaixa impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("caixa.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // QFile::copy does not overwrite, so an old copy has to go first; otherwise the folder would
    // keep showing an earlier run's slip.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_caixa.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_caixa.pdf")));

    QString erro;
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // Reads the bars back from the finished PDF, which proves the drawing and not just the string.
    // Exactly one barcode is expected.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << erro.toStdString();
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 104, t.Vencimento(), 15000), QString());

    QProcess texto;
    // Needs pdftotext on the path. If the program is absent, waitForFinished returns false and the
    // test fails at the assertion below. The final dash sends the text to standard output, and
    // -layout keeps the boxes in their printed arrangement.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished(60000));
    // The text extractor gives "fi" as its ligature.
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput()).replace(QChar(0xFB01), QStringLiteral("fi"));
    // These texts cover what the Caixa class adds to the common slip: the number box, the
    // beneficiary box, the bank with its digit, the typed line and the three guidance lines.
    for (const QString &esperado :
         {QStringLiteral("14000000000000123-1"), QStringLiteral("1234/123456-0"), QStringLiteral("104-0"),
          boleto.Banco().MontarLinhaDigitavel(codigo, t), u8("SAC CAIXA: 0800 726 0101"),
          u8("Para pessoas com deficiência auditiva ou de fala: 0800 726 2492"),
          QStringLiteral("Ouvidoria: 0800 725 7474 - www.caixa.gov.br")})
        EXPECT_TRUE(lido.contains(esperado)) << esperado.toStdString() << "\n" << lido.toStdString();
}

} // namespace
