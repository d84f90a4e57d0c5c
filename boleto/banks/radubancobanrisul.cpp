#include "radubancobanrisul.h"
#include "raduboleto_retorno_campos.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"

#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"

#include <array>
#include <cmath>

using namespace cnab;

namespace {

// ------------------------------------------------------------ occurrences
//
// Banrisul numbers its occurrences differently in the two return formats.
// The rows serve both directions: a code reads as its type and the type
// gives the code back. Code 7 and the partial liquidation pair both ways in
// CNAB 240 as they do in CNAB 400.

constexpr TOcorrenciaCNAB kOcorrenciasBanrisul[] = {
    {fc400, 2, toRetornoRegistroConfirmado},
    {fc400, 3, toRetornoRegistroRecusado},
    {fc400, 4, toRetornoBaixaLiquidadoEdital},
    {fc400, 6, toRetornoLiquidado},
    {fc400, 7, toRetornoLiquidadoParcialmente},
    {fc400, 8, toRetornoLiquidadoSaldoRestante},
    {fc400, 10, toRetornoBaixadoInstAgencia},
    {fc400, 12, toRetornoAbatimentoConcedido},
    {fc400, 13, toRetornoAbatimentoCancelado},
    {fc400, 14, toRetornoVencimentoAlterado},
    {fc400, 15, toRetornoLiquidadoEmCartorio},
    {fc400, 16, toRetornoDadosAlterados},
    {fc400, 18, toRetornoAlteracaoInstrucao},
    {fc400, 19, toRetornoRecebimentoInstrucaoProtestar},
    {fc400, 20, toRetornoInstrucaoCancelada},
    {fc400, 21, toRetornoAguardandoAutorizacaoProtestoEdital},
    {fc400, 22, toRetornoProtestoSustado},
    {fc400, 23, toRetornoEntradaEmCartorio},
    {fc400, 25, toRetornoBaixadoPorDevolucao},
    {fc400, 26, toRetornoDevolvidoPeloCartorio},
    {fc400, 30, toRetornoCobrancaCreditar},
    {fc400, 31, toRetornoTituloEmTransitoPagoCartorio},
    {fc400, 32, toRetornoReembolsoTransferenciaDescontoVendor},
    {fc400, 33, toRetornoReembolsoDevolucaoDescontoVendor},
    {fc400, 34, toRetornoReembolsoNaoEfetuado},
    {fc400, 40, toRetornoBaixaPorProtesto},
    {fc400, 41, toRetornoDespesasProtesto},
    {fc400, 42, toRetornoRecebimentoInstrucaoAlterarDados},
    {fc400, 43, toRetornoRelacaoDeTitulos},
    {fc400, 44, toRetornoDebitoMensalTarifasManutencaoTitulosVencidos},
    {fc400, 45, toRetornoSustacaoEnvioCartorio},
    {fc400, 46, toRetornoDebitoTarifas},
    {fc400, 47, toRetornoPagadorDDA},
    {fc400, 68, toRetornoAcertoDadosRateioCredito},
    {fc400, 69, toRetornoCancelamentoDadosRateio},

    {fc240, 2, toRetornoRegistroConfirmado},
    {fc240, 3, toRetornoRegistroRecusado},
    {fc240, 4, toRetornoTransferenciaCarteira},
    {fc240, 5, toRetornoReembolsoDevolucaoDescontoVendor},
    {fc240, 6, toRetornoLiquidado},
    {fc240, 7, toRetornoLiquidadoParcialmente},
    {fc240, 9, toRetornoBaixado},
    {fc240, 11, toRetornoTituloEmSer},
    {fc240, 12, toRetornoAbatimentoConcedido},
    {fc240, 13, toRetornoAbatimentoCancelado},
    {fc240, 14, toRetornoVencimentoAlterado},
    {fc240, 15, toRetornoProtestoImediatoFalencia},
    {fc240, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {fc240, 19, toRetornoRecebimentoInstrucaoProtestar},
    {fc240, 20, toRetornoInstrucaoCancelada},
    {fc240, 23, toRetornoEntradaEmCartorio},
    {fc240, 24, toRetornoReservado},
    {fc240, 25, toRetornoBaixaPorProtesto},
    {fc240, 26, toRetornoInstrucaoRejeitada},
    {fc240, 27, toRetornoDadosAlterados},
    {fc240, 28, toRetornoDebitoTarifas},
    {fc240, 30, toRetornoAlteracaoDadosRejeitados},

    {fcAmbos, 999, toRetornoCobrancaEmTransito},
};

// The descriptions by occurrence number. Up to 3 (and in CNAB 240 all of
// them) the number is followed by an en dash.
constexpr TTabelaTextos kDescricoes240Banrisul{"banrisul", "Descricoes240"};
constexpr TTabelaTextos kDescricoes400Banrisul{"banrisul", "Descricoes400"};

// ------------------------------------------------------------ reasons (keyed by the code's number)

// The groups of the reasons; the letter codes are looked at as written, the
// others by their number.
constexpr TRADuTipoOcorrencia kTiposRejeicaoBanrisul[] = {
    toRetornoAlteracaoDadosRejeitados, toRetornoInstrucaoRejeitada, toRetornoRegistroRecusado};
constexpr TRADuTipoOcorrencia kTiposBaixaBanrisul[] = {toRetornoBaixado};
constexpr TRADuTipoOcorrencia kTiposTarifaBanrisul[] = {toRetornoDebitoTarifas};
constexpr TRADuTipoOcorrencia kTiposLiquidacaoBanrisul[] = {toRetornoLiquidado,
                                                            toRetornoLiquidadoAposBaixaOuNaoRegistro};
constexpr TRADuTipoOcorrencia kTiposConfirmacaoBanrisul[] = {toRetornoRegistroConfirmado};
constexpr TRADuTipoOcorrencia kTiposEmSerBanrisul[] = {toRetornoTituloEmSer};

constexpr TGrupoMotivosCNAB kGruposMotivosBanrisul[] = {
    {kTiposRejeicaoBanrisul, TTabelaTextos{"banrisul", "MotivosRejeicao"}},
    {kTiposBaixaBanrisul, TTabelaTextos{"banrisul", "MotivosBaixa"}},
    {kTiposTarifaBanrisul, TTabelaTextos{"banrisul", "MotivosTarifa"}},
    {kTiposLiquidacaoBanrisul, TTabelaTextos{"banrisul", "MotivosLiquidacao"}},
    {kTiposConfirmacaoBanrisul, TTabelaTextos{"banrisul", "MotivosConfirmacao"}},
    {kTiposEmSerBanrisul, TTabelaTextos{"banrisul", "MotivosEmSer"}},
};

QString textoDoNumeroBanrisul(const TListaMotivos &tabela, int numero, const QString &padrao)
{
    const TMotivoCNAB *m = cnab::MotivoDaTabela(tabela, numero);
    return m ? cnab::TextoDeTabela(m->Texto) : padrao;
}

// ------------------------------------------------------------ CNAB 400 remittance records

enum Header400Banrisul { bh4rCodigo, bh4rNome, bh4rData, bh4rFontes };

constexpr TCampoCNAB kHeader400Banrisul[] = {
    Fixo(1, 9, "01REMESSA"), Brancos(10, 17),        Num(27, 13, bh4rCodigo),
    Brancos(40, 7),          Txt(47, 30, bh4rNome),  Fixo(77, 11, "041BANRISUL"),
    Brancos(88, 7),          Exato(95, 6, bh4rData), Brancos(101, 294),
    Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeader400Banrisul, 400, bh4rFontes));

enum Detalhe400Banrisul {
    bd4rCodigo,
    bd4rSeuNumero,
    bd4rNossoNumero,
    bd4rControle,
    bd4rMensagem,
    bd4rCarteira,
    bd4rOcorrencia,
    bd4rNumeroDocumento,
    bd4rVencimento,
    bd4rValor,
    bd4rEmissao,
    bd4rAceite,
    bd4rDataDocumento,
    bd4rInstrucao1,
    bd4rInstrucao2,
    bd4rCodigoMora,
    bd4rJuros,
    bd4rDataDesconto,
    bd4rDesconto,
    bd4rIOF,
    bd4rAbatimento,
    bd4rTipoSacado,
    bd4rDocumento,
    bd4rNome,
    bd4rEndereco,
    bd4rMulta,
    bd4rDiasJuros,
    bd4rCEP,
    bd4rCidade,
    bd4rUF,
    bd4rDias,
    bd4rSequencia,
    bd4rFontes
};

constexpr TCampoCNAB kDetalhe400Banrisul[] = {
    Fixo(1, 1, "1"),
    Brancos(2, 16),
    Num(18, 13, bd4rCodigo),
    Brancos(31, 7),
    Txt(38, 25, bd4rSeuNumero),
    Exato(63, 8, bd4rNossoNumero),
    Exato(71, 2, bd4rControle),
    Txt(73, 32, bd4rMensagem),
    Brancos(105, 3),
    Exato(108, 1, bd4rCarteira),
    Exato(109, 2, bd4rOcorrencia),
    Txt(111, 10, bd4rNumeroDocumento),
    Exato(121, 6, bd4rVencimento),
    Num(127, 13, bd4rValor),
    Fixo(140, 3, "041"),
    Brancos(143, 5),
    Exato(148, 2, bd4rEmissao),
    Exato(150, 1, bd4rAceite),
    Exato(151, 6, bd4rDataDocumento),
    NumBrancos(157, 2, bd4rInstrucao1),
    NumBrancos(159, 2, bd4rInstrucao2),
    Txt(161, 1, bd4rCodigoMora),
    Txt(162, 12, bd4rJuros),
    Txt(174, 6, bd4rDataDesconto),
    Txt(180, 13, bd4rDesconto),
    Txt(193, 13, bd4rIOF),
    Txt(206, 13, bd4rAbatimento),
    Exato(219, 2, bd4rTipoSacado),
    Num(221, 14, bd4rDocumento),
    Txt(235, 35, bd4rNome),
    Brancos(270, 5),
    Txt(275, 40, bd4rEndereco),
    Brancos(315, 7),
    Txt(322, 3, bd4rMulta),
    Exato(325, 2, bd4rDiasJuros),
    Exato(327, 8, bd4rCEP),
    Txt(335, 15, bd4rCidade),
    Txt(350, 2, bd4rUF),
    Brancos(352, 18),
    Txt(370, 2, bd4rDias),
    Brancos(372, 23),
    Num(395, 6, bd4rSequencia),
};
static_assert(RegistroValido(kDetalhe400Banrisul, 400, bd4rFontes));

enum Trailer400Banrisul { bt4rTotal, bt4rSequencia, bt4rFontes };

constexpr TCampoCNAB kTrailer400Banrisul[] = {Fixo(1, 1, "9"), Brancos(2, 26), Num(28, 13, bt4rTotal),
                                              Brancos(41, 354), Num(395, 6, bt4rSequencia)};
static_assert(RegistroValido(kTrailer400Banrisul, 400, bt4rFontes));

// ------------------------------------------------------------ CNAB 240 remittance records

// File and batch headers share their sources.
enum Header240Banrisul {
    bh2rTipoInsc,
    bh2rCNPJ,
    bh2rConvenio,
    bh2rAgencia,
    bh2rAgenciaDigito,
    bh2rConta,
    bh2rContaDigito,
    bh2rNome,
    bh2rNomeBanco,
    bh2rDataHora,
    bh2rRemessa,
    bh2rVersao,
    bh2rReservado12,
    bh2rVersaoLote,
    bh2rData,
    bh2rReservado200,
    bh2rFontes
};

constexpr auto kHeaderArquivo240Banrisul = cnab::Juntar(
    std::array{Fixo(1, 3, "041")}, cnab::InicioHeaderArquivo240(bh2rTipoInsc, bh2rCNPJ),
    std::array{Num(33, 13, bh2rConvenio), Brancos(46, 7), Fixo(53, 1, "0"), Num(54, 4, bh2rAgencia),
               NumBrancos(58, 1, bh2rAgenciaDigito), Num(59, 12, bh2rConta), Exato(71, 1, bh2rContaDigito),
               Brancos(72, 1), Txt(73, 30, bh2rNome), Txt(103, 30, bh2rNomeBanco), Brancos(133, 10),
               Fixo(143, 1, "1"), Exato(144, 14, bh2rDataHora), Num(158, 6, bh2rRemessa),
               Num(164, 3, bh2rVersao), Fixo(167, 5, "00000"), Brancos(172, 69)});
static_assert(RegistroValido(kHeaderArquivo240Banrisul, 240, bh2rFontes));

constexpr auto kHeaderLote240Banrisul = cnab::Juntar(
    std::array{Fixo(1, 3, "041")}, cnab::kInicioHeaderLote240,
    std::array{Exato(12, 2, bh2rReservado12), Num(14, 3, bh2rVersaoLote)},
    cnab::InscricaoHeaderLote240(bh2rTipoInsc, bh2rCNPJ),
    std::array{Num(34, 13, bh2rConvenio), Brancos(47, 7), Num(54, 5, bh2rAgencia),
               NumBrancos(59, 1, bh2rAgenciaDigito), Num(60, 12, bh2rConta), Exato(72, 1, bh2rContaDigito),
               Brancos(73, 1), Txt(74, 30, bh2rNome), Brancos(104, 80), Num(184, 8, bh2rRemessa),
               Exato(192, 8, bh2rData), Exato(200, 8, bh2rReservado200), Brancos(208, 33)});
static_assert(RegistroValido(kHeaderLote240Banrisul, 240, bh2rFontes));

enum SegmentoP240Banrisul {
    bp2Movimento,
    bp2Agencia,
    bp2AgenciaDigito,
    bp2Conta,
    bp2ContaDigito,
    bp2NossoNumero,
    bp2Carteira,
    bp2Versao60,
    bp2Emissao,
    bp2Versao62,
    bp2NumeroDocumento,
    bp2Vencimento,
    bp2Valor,
    bp2Aceite,
    bp2DataProcessamento,
    bp2Juros,
    bp2CodigoDesconto,
    bp2DataDesconto,
    bp2Desconto,
    bp2IOF,
    bp2Abatimento,
    bp2SeuNumero,
    bp2Protesto,
    bp2CodigoBaixa,
    bp2DiasBaixa,
    bp2Contrato,
    bp2Versao240,
    bp2Fontes
};

// Positions 1-17 of every segment: bank, batch and record "04100013", the
// sequence placeholder, the segment's letter, a blank and the movement
// (source 0 of each segment).
constexpr std::array<TCampoCNAB, 5> inicioSegmentoBanrisul(const char *segmento)
{
    return {Fixo(1, 8, "04100013"), Fixo(9, 5, "*****"), Fixo(14, 1, segmento), Brancos(15, 1),
            Exato(16, 2, 0)};
}

// The sequence of every segment is the placeholder "*****": the detail
// writer numbers the segments through the whole batch.
constexpr auto kSegmentoP240Banrisul =
    Juntar(inicioSegmentoBanrisul("P"), std::array{
                                            Num(18, 5, bp2Agencia),
                                            NumBrancos(23, 1, bp2AgenciaDigito),
                                            Num(24, 12, bp2Conta),
                                            NumBrancos(36, 1, bp2ContaDigito),
                                            Brancos(37, 1),
                                            Num(38, 10, bp2NossoNumero),
                                            Brancos(48, 10),
                                            Exato(58, 1, bp2Carteira),
                                            Fixo(59, 1, "1"),
                                            Exato(60, 1, bp2Versao60),
                                            Exato(61, 1, bp2Emissao),
                                            Exato(62, 1, bp2Versao62),
                                            Txt(63, 15, bp2NumeroDocumento),
                                            Exato(78, 8, bp2Vencimento),
                                            Num(86, 15, bp2Valor),
                                            Fixo(101, 5, "00000"),
                                            Fixo(106, 1, "0"),
                                            Fixo(107, 2, "02"),
                                            Exato(109, 1, bp2Aceite),
                                            Exato(110, 8, bp2DataProcessamento),
                                            Exato(118, 24, bp2Juros),
                                            Exato(142, 1, bp2CodigoDesconto),
                                            Exato(143, 8, bp2DataDesconto),
                                            Num(151, 15, bp2Desconto),
                                            Num(166, 15, bp2IOF),
                                            Num(181, 15, bp2Abatimento),
                                            Txt(196, 25, bp2SeuNumero),
                                            Exato(221, 3, bp2Protesto),
                                            Txt(224, 1, bp2CodigoBaixa),
                                            Txt(225, 3, bp2DiasBaixa),
                                            Fixo(228, 2, "09"),
                                            Exato(230, 10, bp2Contrato),
                                            Exato(240, 1, bp2Versao240),
                                        });
static_assert(RegistroValido(kSegmentoP240Banrisul, 240, bp2Fontes));

enum SegmentoQ240Banrisul {
    bq2Movimento,
    bq2TipoSacado,
    bq2Documento,
    bq2Nome,
    bq2Endereco,
    bq2Bairro,
    bq2CEP,
    bq2Cidade,
    bq2UF,
    bq2Fontes
};

constexpr auto kSegmentoQ240Banrisul = Juntar(inicioSegmentoBanrisul("Q"), std::array{
                                                                               Exato(18, 1, bq2TipoSacado),
                                                                               Num(19, 15, bq2Documento),
                                                                               Txt(34, 40, bq2Nome),
                                                                               Txt(74, 40, bq2Endereco),
                                                                               Txt(114, 15, bq2Bairro),
                                                                               Exato(129, 8, bq2CEP),
                                                                               Txt(137, 15, bq2Cidade),
                                                                               Exato(152, 2, bq2UF),
                                                                               Zeros(154, 16),
                                                                               Brancos(170, 40),
                                                                               Fixo(210, 3, "000"),
                                                                               Brancos(213, 28),
                                                                           });
static_assert(RegistroValido(kSegmentoQ240Banrisul, 240, bq2Fontes));

enum SegmentoR240Banrisul { br2Movimento, br2CodigoMulta, br2DataMulta, br2Multa, br2Final, br2Fontes };

constexpr auto kSegmentoR240Banrisul = Juntar(inicioSegmentoBanrisul("R"), kSemDescontos23SegmentoR240,
                                              std::array{
                                                  Exato(66, 1, br2CodigoMulta),
                                                  Exato(67, 8, br2DataMulta),
                                                  Num(75, 15, br2Multa),
                                                  Brancos(90, 10),
                                                  Brancos(100, 40),
                                                  Brancos(140, 40),
                                                  Exato(180, 61, br2Final),
                                              });
static_assert(RegistroValido(kSegmentoR240Banrisul, 240, br2Fontes));

enum Trailer240Banrisul {
    bt2RegistrosLote,
    bt2Titulos,
    bt2Total,
    bt2FinalLote,
    bt2RegistrosArquivo,
    bt2Fontes
};

constexpr auto kTrailerLote240Banrisul =
    cnab::Juntar(std::array{Fixo(1, 3, "041")}, cnab::kInicioTrailerLote240,
                 cnab::TotaisTrailerLote240(bt2RegistrosLote), std::array{Exato(47, 194, bt2FinalLote)});
static_assert(RegistroValido(kTrailerLote240Banrisul, 240, bt2Fontes));

constexpr auto kTrailerArquivo240Banrisul =
    cnab::Juntar(std::array{Fixo(1, 3, "041")}, cnab::TrailerArquivo240(bt2RegistrosArquivo),
                 std::array{Fixo(30, 6, "000000"), Brancos(36, 205)});
static_assert(RegistroValido(kTrailerArquivo240Banrisul, 240, bt2Fontes));

} // namespace

// ------------------------------------------------------------ return records

namespace radubancobanrisul {
namespace {

constexpr TCampoCNAB kHeaderRetorno400Banrisul[] = {
    Fixo(1, 9, "02RETORNO"), Brancos(10, 17),      Txt(27, 4, bh4Agencia),        Txt(31, 9, bh4Codigo),
    Brancos(40, 7),          Txt(47, 30, bh4Nome), Num(77, 3, bh4Banco),          Brancos(80, 15),
    Num(95, 6, bh4Data),     Brancos(101, 285),    Num(386, 9, bh4NumeroArquivo), Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeaderRetorno400Banrisul, 400, bh4Fontes));

constexpr auto kDetalheRetorno400Banrisul =
    Juntar(std::array{Txt(1, 1, bd4Tipo), Brancos(2, 36), Txt(38, 25, bd4SeuNumero),
                      Txt(63, 10, bd4NossoNumero), Brancos(73, 36)},
           TituloDetalhe400({bd4Ocorrencia, bd4DataOcorrencia, bd4NumeroDocumento, bd4Vencimento, bd4Valor}),
           std::array{Brancos(166, 10), Num(176, 13, bd4Despesa), Num(189, 13, bd4OutrasDespesas),
                      Brancos(202, 26), Num(228, 13, bd4Abatimento), Num(241, 13, bd4Desconto),
                      Num(254, 13, bd4Recebido), Num(267, 13, bd4Juros), Num(280, 13, bd4OutrosCreditos),
                      Brancos(293, 3), Num(296, 6, bd4DataCredito), Brancos(302, 81), Txt(383, 2, bd4Motivo1),
                      Txt(385, 2, bd4Motivo2), Txt(387, 2, bd4Motivo3), Txt(389, 2, bd4Motivo4),
                      Txt(391, 2, bd4Motivo5), Brancos(393, 2), Num(395, 6, bd4Sequencia)});
static_assert(RegistroValido(kDetalheRetorno400Banrisul, 400, bd4Fontes));

constexpr auto kHeaderArquivoRetorno240Banrisul =
    Juntar(std::array{Num(1, 3, bh2Banco), Fixo(4, 4, "0000"), Fixo(8, 1, "0"), Brancos(9, 9),
                      Txt(18, 1, bh2TipoInscricao), Brancos(19, 54), Txt(73, 30, bh2Nome), Brancos(103, 40),
                      Fixo(143, 1, "2")},
           DataNumeroHeader240(bh2Data, bh2NumeroArquivo), std::array{Brancos(164, 77)});
static_assert(RegistroValido(kHeaderArquivoRetorno240Banrisul, 240, bh2Fontes));

constexpr TCampoCNAB kHeaderLoteRetorno240Banrisul[] = {
    Num(1, 3, bh2Banco),
    Fixo(4, 4, "0001"),
    Fixo(8, 1, "1"),
    Brancos(9, 11),
    Num(20, 14, bh2CNPJCPF),
    Txt(34, 13, bh2Codigo),
    Brancos(47, 7),
    Txt(54, 5, bh2Agencia),
    Txt(59, 1, bh2AgenciaDigito),
    Txt(60, 12, bh2Conta),
    Txt(72, 1, bh2ContaDigito),
    Brancos(73, 127),
    Num(200, 8, bh2DataCredito),
    Brancos(208, 33),
};
static_assert(RegistroValido(kHeaderLoteRetorno240Banrisul, 240, bh2Fontes));

constexpr auto kSegmentoTRetorno240Banrisul =
    Juntar(Juntar(Segmento240("T", bs2Banco, bs2Sequencia),
                  std::array{Brancos(15, 1), Txt(16, 2, bs2Ocorrencia), Brancos(18, 20),
                             Txt(38, 8, bs2NossoNumero), Brancos(46, 12)},
                  TituloSegmentoT240({bs2Carteira, bs2NumeroDocumento, bs2Vencimento, bs2Valor})),
           Juntar(std::array{Brancos(97, 9), Txt(106, 25, bs2SeuNumero)},
                  PagadorSegmentoT240(bs2TipoSacado, bs2Documento, bs2Nome)),
           TarifaSegmentoT240(bs2Despesa, bs2Motivos));
static_assert(RegistroValido(kSegmentoTRetorno240Banrisul, 240, bs2Fontes));

constexpr auto kSegmentoURetorno240Banrisul =
    Juntar(Segmento240("U", bs2Banco, bs2Sequencia), std::array{Brancos(15, 3)},
           ValoresSegmentoU240({bs2Juros, bs2Desconto, bs2Abatimento, bs2IOF, bs2Pago, bs2Recebido,
                                bs2OutrasDespesas, bs2OutrosCreditos, bs2DataOcorrencia, bs2DataCredito}));
static_assert(RegistroValido(kSegmentoURetorno240Banrisul, 240, bs2Fontes));

constexpr TTabelaCNAB kTabelasBanrisul[] = {
    {"header de remessa 400 do Banrisul", kHeader400Banrisul, 400, bh4rFontes},
    {"detalhe de remessa 400 do Banrisul", kDetalhe400Banrisul, 400, bd4rFontes},
    {"trailer de remessa 400 do Banrisul", kTrailer400Banrisul, 400, bt4rFontes},
    {"header de arquivo de remessa 240 do Banrisul", kHeaderArquivo240Banrisul, 240, bh2rFontes},
    {"header de lote de remessa 240 do Banrisul", kHeaderLote240Banrisul, 240, bh2rFontes},
    {"segmento P de remessa 240 do Banrisul", kSegmentoP240Banrisul, 240, bp2Fontes},
    {"segmento Q de remessa 240 do Banrisul", kSegmentoQ240Banrisul, 240, bq2Fontes},
    {"segmento R de remessa 240 do Banrisul", kSegmentoR240Banrisul, 240, br2Fontes},
    {"trailer de lote de remessa 240 do Banrisul", kTrailerLote240Banrisul, 240, bt2Fontes},
    {"trailer de arquivo de remessa 240 do Banrisul", kTrailerArquivo240Banrisul, 240, bt2Fontes},
    {"header de retorno 400 do Banrisul", kHeaderRetorno400Banrisul, 400, bh4Fontes},
    {"detalhe de retorno 400 do Banrisul", kDetalheRetorno400Banrisul, 400, bd4Fontes},
    {"header de arquivo de retorno 240 do Banrisul", kHeaderArquivoRetorno240Banrisul, 240, bh2Fontes},
    {"header de lote de retorno 240 do Banrisul", kHeaderLoteRetorno240Banrisul, 240, bh2Fontes},
    {"segmento T de retorno 240 do Banrisul", kSegmentoTRetorno240Banrisul, 240, bs2Fontes},
    {"segmento U de retorno 240 do Banrisul", kSegmentoURetorno240Banrisul, 240, bs2Fontes},
};

} // namespace

const TTabelasRetorno &RegistrosRetorno()
{
    static constexpr TTabelasRetorno kRetorno = {
        .Header400 = kHeaderRetorno400Banrisul,
        .Detalhe400 = kDetalheRetorno400Banrisul,
        .HeaderArquivo240 = kHeaderArquivoRetorno240Banrisul,
        .HeaderLote240 = kHeaderLoteRetorno240Banrisul,
        .SegmentoT240 = kSegmentoTRetorno240Banrisul,
        .SegmentoU240 = kSegmentoURetorno240Banrisul,
    };
    return kRetorno;
}
std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasBanrisul;
}

} // namespace radubancobanrisul

namespace {

// ------------------------------------------------------------ helpers

bool dataDefinidaBanrisul(const QDate &data)
{
    return data.isValid() && data > QDate(1899, 12, 30);
}

// An empty date writes zeros.
QString dataBanrisul(const QDate &data, bool ano4)
{
    if (!dataDefinidaBanrisul(data))
        return QString(ano4 ? 8 : 6, QLatin1Char('0'));
    return DataEmDigitos(data, ano4 ? 4 : 2);
}

// Whole days from the due date to `data` written in `largura` digits. A
// count the field cannot hold is refused, never cut to its first digits.
QString diasBanrisul(const TRADuTitulo &t, const QDate &data, int largura, const char *oque)
{
    const qint64 dias = t.Vencimento().daysTo(data);
    qint64 limite = 1;
    for (int i = 0; i < largura; ++i)
        limite *= 10;
    if (dias < 0 || dias >= limite)
        throw ERADuBoletoException(
            QStringLiteral("Título %1: %2 dias de %3 não cabem nas %4 posições da remessa do Banrisul. "
                           "Informe uma data até %5 dias após o vencimento!")
                .arg(t.NumeroDocumento)
                .arg(dias)
                .arg(QString::fromUtf8(oque))
                .arg(largura)
                .arg(limite - 1));
    return NumeroEmDigitos(dias, largura);
}

bool depoisDoVencimentoBanrisul(const TRADuTitulo &t, const QDate &data)
{
    return dataDefinidaBanrisul(data) && data > t.Vencimento();
}

// A percentage or amount with two decimals as its digits: 2.57 gives 257.
qint64 centesimosBanrisul(double valor)
{
    return std::llround(valor * 100.0);
}

QString aceiteBanrisul(const TRADuTitulo &t)
{
    return t.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
}

QString enderecoBanrisul(const TRADuSacado &s)
{
    QString e;
    e.reserve(s.Endereco->Logradouro.size() + s.Endereco->Numero.size() + s.Endereco->Complemento.size() + 2);
    e += s.Endereco->Logradouro;
    e += QLatin1Char(' ');
    e += s.Endereco->Numero;
    e += QLatin1Char(' ');
    e += s.Endereco->Complemento;
    return e;
}

// The commands of the CNAB 400 detail, read back by CodOcorrenciaToTipoRemessa.
constexpr TCodigoOcorrenciaCNAB kMovimentos400Banrisul[] = {
    {2, toRemessaBaixar},
    {4, toRemessaConcederAbatimento},
    {5, toRemessaCancelarAbatimento},
    {6, toRemessaAlterarVencimento},
    {9, toRemessaProtestar},
    {10, toRemessaSustarProtesto},
    {16, toRemessaAlterarNumeroDiasProtesto},
};

constexpr auto kMovimentos240Banrisul =
    cnab::Juntar(cnab::kComandosComuns,
                 std::array<TCodigoOcorrenciaCNAB, 2>{
                     {{12, toRemessaAlterarJurosMora}, {14, toRemessaAlterarValorPercentualMulta}}});

QString tipoInscricaoBanrisul(TRADuPessoaCedente tipo)
{
    switch (tipo) {
    case pFisica:
        return QStringLiteral("1");
    case pJuridica:
        return QStringLiteral("2");
    default:
        return QStringLiteral("9");
    }
}

// A value the bank's field takes at exactly `largura` characters: blanks
// fill a shorter one; a longer one is refused, since cutting it would
// send another value.
QString naLarguraBanrisul(const QString &valor, int largura, const QString &mensagem)
{
    if (valor.size() > largura)
        throw ERADuBoletoException(mensagem);
    return valor.leftJustified(largura, QLatin1Char(' '));
}

} // namespace

// ------------------------------------------------------------ identity

TRADuBanrisul::TRADuBanrisul(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 41;
    Digito = 8;
    Nome = QStringLiteral("Banrisul");
    TamanhoAgencia = 4;
    TamanhoConta = 12;
    TamanhoCarteira = 1;
    TamanhoMaximoNossoNum = 8;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 20;
    CodigosMoraAceitos = QStringLiteral("01");
    OrientacoesBanco.clear();
    OrientacoesBanco.append(QStringLiteral("SAC       BANRISUL - 0800 646 1515\r\n"
                                           "OUVIDORIA BANRISUL - 0800 644 2200"));
}

// The agency's check digit is optional for this bank.
void TRADuBanrisul::ValidarAgenciaDigito() const {}

// ------------------------------------------------------------ control digits, boxes, barcode

QString TRADuBanrisul::CalcularNumeroControle(const QString &Digitos)
{
    return digitos::DuploDigitoControle(Digitos);
}

QString TRADuBanrisul::NossoNumero8(const QString &NossoNumero)
{
    return ZerosAEsquerda(NossoNumero, 8);
}

QString TRADuBanrisul::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    const QString n = NossoNumero8(Titulo.NossoNumero());
    return n + QLatin1Char('.') + CalcularNumeroControle(n);
}

QString TRADuBanrisul::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    const QString emissao = c.ResponEmissao == tbCliEmite ? QStringLiteral("2") : QStringLiteral("1");
    const QString &codigo = c.CodigoCedente;
    const QString beneficiario =
        ZerosAEsquerda(SomenteDigitos(VersaoNova() && codigo.size() == 13 ? codigo.mid(4) : codigo), 7);
    const QString agencia = ZerosAEsquerda(rtl::Trim(c.Agencia()).left(4), 4);
    // Every other part is reduced to digits; an agency with another
    // character would give a control number of nothing.
    if (SomenteDigitos(agencia) != agencia)
        throw ERADuBoletoException(
            QStringLiteral("Agência \"%1\" inválida no código de barras do Banrisul: informe só dígitos!")
                .arg(c.Agencia()));
    QString campo;
    campo.reserve(25);
    campo += emissao;
    campo += QLatin1Char('1');
    campo += agencia;
    campo += beneficiario;
    campo += NossoNumero8(Titulo.NossoNumero());
    campo += QStringLiteral("40");
    return campo + CalcularNumeroControle(campo);
}

QString TRADuBanrisul::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    const QString &codigo = c.CodigoCedente;
    if (LayoutVersaoArquivo > 102)
        return codigo.size() == 13 ? codigo : c.Agencia() + codigo;
    QString campo = c.Agencia().left(4);
    if (!c.AgenciaDigito.isEmpty())
        campo += QLatin1Char('-') + c.AgenciaDigito;
    campo += QLatin1Char('/') + codigo.mid(0, 6) + QLatin1Char('.') + codigo.mid(6, 1) + QLatin1Char('.') +
             codigo.mid(7, 2);
    return campo;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBanrisul::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return TipoDoCodigo(kOcorrenciasBanrisul, Boleto()->LayoutRemessa, CodOcorrencia);
}

QString TRADuBanrisul::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    if (TipoOcorrencia == toRetornoCobrancaEmTransito)
        return QStringLiteral("999");
    return CodigoDoTipo(kOcorrenciasBanrisul, Boleto()->LayoutRemessa, TipoOcorrencia, 2,
                        QStringLiteral("02"));
}

QString TRADuBanrisul::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    const int numero = static_cast<int>(Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0));
    if (Boleto()->LayoutRemessa == c240)
        return textoDoNumeroBanrisul(kDescricoes240Banrisul, numero, QString());
    return textoDoNumeroBanrisul(kDescricoes400Banrisul, numero, QStringLiteral("Outras ocorrências"));
}

QString TRADuBanrisul::CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia TipoOcorrencia,
                                                       const QString &CodMotivo) const
{
    const int numero = static_cast<int>(Inteiro(CodMotivo, 0));
    const QString outros = NumeroEmDigitos(numero, 2) + QStringLiteral(" - Outros Motivos");
    const TGrupoMotivosCNAB *grupo = cnab::GrupoDoTipo(kGruposMotivosBanrisul, c400, TipoOcorrencia);
    if (!grupo)
        return outros;
    for (const TMotivoCNAB &m : grupo->Motivos)
        if (CodMotivo == QLatin1String(m.Codigo))
            return cnab::TextoDeTabela(m.Texto);
    return textoDoNumeroBanrisul(grupo->Motivos, numero, outros);
}

TRADuTipoOcorrencia TRADuBanrisul::CodOcorrenciaToTipoRemessa(int CodOcorrencia) const
{
    return cnab::TipoDoComando(kMovimentos400Banrisul, CodOcorrencia);
}

// ------------------------------------------------------------ CNAB 400 remittance

void TRADuBanrisul::GerarRegistroHeader400(int, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    m_valorTotalRemessa = rtl::Currency();
    std::array<QString, bh4rFontes> v;
    v[bh4rCodigo] = rtl::Trim(c.Agencia()).left(4) + SomenteDigitos(c.CodigoCedente);
    v[bh4rNome] = c.Nome;
    v[bh4rData] = dataBanrisul(Agora().date(), false);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kHeader400Banrisul, v)));
}

void TRADuBanrisul::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    const bool protesto = depoisDoVencimentoBanrisul(Titulo, Titulo.DataProtesto());
    const bool baixa = depoisDoVencimentoBanrisul(Titulo, Titulo.DataBaixa);
    // The day counts first: a refused one leaves the title as it was.
    QString dias = QStringLiteral("  ");
    if (protesto)
        dias = diasBanrisul(Titulo, Titulo.DataProtesto(), 2, "protesto");
    else if (baixa)
        dias = diasBanrisul(Titulo, Titulo.DataBaixa, 2, "baixa");
    QString diasJuros = QStringLiteral("00");
    if (depoisDoVencimentoBanrisul(Titulo, Titulo.DataMoraJuros))
        diasJuros = diasBanrisul(Titulo, Titulo.DataMoraJuros, 2, "juros");

    if (Titulo.CodigoMora().isEmpty())
        Titulo.setCodigoMora(QStringLiteral("0"));
    if (protesto) {
        if (rtl::Trim(Titulo.Instrucao1).isEmpty())
            Titulo.Instrucao1 = QStringLiteral("09");
    } else if (baixa) {
        if (rtl::Trim(Titulo.Instrucao1).isEmpty())
            Titulo.Instrucao1 = QStringLiteral("15");
    } else {
        Titulo.Instrucao1 = QStringLiteral("23");
    }
    if (Titulo.PercentualMulta > 0 && rtl::Trim(Titulo.Instrucao2).isEmpty())
        Titulo.Instrucao2 = QStringLiteral("18");

    QString emissao;
    switch (c.ResponEmissao) {
    case tbBancoEmite:
        emissao = QStringLiteral("06");
        break;
    case tbBancoReemite:
        emissao = QStringLiteral("04");
        break;
    default:
        emissao = QStringLiteral("08");
        break;
    }
    QString carteira;
    switch (Titulo.CaracTitulo) {
    case tcVinculada:
        carteira = QStringLiteral("C");
        break;
    case tcVendor:
        carteira = QStringLiteral("F");
        break;
    default:
        carteira = QStringLiteral("1");
        break;
    }
    auto valorOuBrancos = [](rtl::Currency valor) {
        return valor > rtl::Currency() ? NumeroEmDigitos(Centavos(valor), 13) : QString();
    };

    const TRADuSacado &s = *Titulo.Sacado;
    const QString nossoNumero = NossoNumero8(Titulo.NossoNumero());
    std::array<QString, bd4rFontes> v;
    v[bd4rCodigo] = rtl::Trim(c.Agencia()).left(4) + SomenteDigitos(c.CodigoCedente);
    v[bd4rSeuNumero] = Titulo.SeuNumero;
    v[bd4rNossoNumero] = (nossoNumero + QStringLiteral("00000000")).left(8);
    v[bd4rControle] = CalcularNumeroControle(nossoNumero);
    v[bd4rMensagem] = Titulo.Mensagem.isEmpty() ? QString() : Titulo.Mensagem.constFirst();
    v[bd4rCarteira] = carteira;
    v[bd4rOcorrencia] = cnab::ComandoDoTipo(kMovimentos400Banrisul, Titulo.OcorrenciaOriginal.Tipo);
    v[bd4rNumeroDocumento] = Titulo.NumeroDocumento;
    v[bd4rVencimento] = dataBanrisul(Titulo.Vencimento(), false);
    v[bd4rValor] = QString::number(Centavos(Titulo.ValorDocumento()));
    v[bd4rEmissao] = emissao;
    v[bd4rAceite] = aceiteBanrisul(Titulo);
    v[bd4rDataDocumento] = dataBanrisul(Titulo.DataDocumento, false);
    v[bd4rInstrucao1] = rtl::Trim(Titulo.Instrucao1);
    v[bd4rInstrucao2] = rtl::Trim(Titulo.Instrucao2);
    v[bd4rCodigoMora] = rtl::Trim(Titulo.CodigoMora());
    v[bd4rJuros] = Titulo.ValorMoraJuros > 0 ? NumeroEmDigitos(centesimosBanrisul(Titulo.ValorMoraJuros), 12)
                                             : QString();
    v[bd4rDataDesconto] =
        dataDefinidaBanrisul(Titulo.DataDesconto) ? dataBanrisul(Titulo.DataDesconto, false) : QString();
    v[bd4rDesconto] = valorOuBrancos(Titulo.ValorDesconto);
    v[bd4rIOF] = valorOuBrancos(Titulo.ValorIOF);
    v[bd4rAbatimento] = valorOuBrancos(Titulo.ValorAbatimento);
    v[bd4rTipoSacado] = s.Pessoa == pFisica     ? QStringLiteral("01")
                        : s.Pessoa == pJuridica ? QStringLiteral("02")
                                                : QStringLiteral("99");
    v[bd4rDocumento] = SomenteDigitos(s.CNPJCPF);
    v[bd4rNome] = s.NomeSacado;
    v[bd4rEndereco] = enderecoBanrisul(s);
    v[bd4rMulta] = Titulo.PercentualMulta > 0
                       ? NumeroEmDigitos(std::llround(Titulo.PercentualMulta * 10.0), 3)
                       : QString();
    v[bd4rDiasJuros] = diasJuros;
    // The CEP completed with zeros on the right.
    v[bd4rCEP] = (SomenteDigitos(s.Endereco->CEP) + QStringLiteral("00000000")).left(8);
    v[bd4rCidade] = s.Endereco->Cidade;
    v[bd4rUF] = s.Endereco->UF;
    v[bd4rDias] = dias;
    v[bd4rSequencia] = QString::number(Remessa.size() + 1);
    m_valorTotalRemessa += Titulo.ValorDocumento();
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kDetalhe400Banrisul, v)));
}

void TRADuBanrisul::GerarRegistroTrailler400(QStringList &Remessa)
{
    std::array<QString, bt4rFontes> v;
    v[bt4rTotal] = QString::number(Centavos(m_valorTotalRemessa));
    v[bt4rSequencia] = QString::number(Remessa.size() + 1);
    Remessa.append(MontarRegistro(kTrailer400Banrisul, v));
}

// ------------------------------------------------------------ CNAB 240 remittance

QString TRADuBanrisul::GerarRegistroHeader240(int NumeroRemessa)
{
    SequenciaSegmento240 = 0;
    CentavosLote240 = 0;
    const TRADuCedente &c = Cedente();
    const QDateTime agora = Agora();
    std::array<QString, bh2rFontes> v;
    v[bh2rTipoInsc] = tipoInscricaoBanrisul(c.TipoInscricao());
    v[bh2rCNPJ] = SomenteDigitos(c.CNPJCPF());
    v[bh2rConvenio] = SomenteDigitos(c.Convenio);
    v[bh2rAgencia] = SomenteDigitos(c.Agencia());
    v[bh2rAgenciaDigito] = c.AgenciaDigito;
    v[bh2rConta] = SomenteDigitos(c.Conta());
    v[bh2rContaDigito] = naLarguraBanrisul(
        c.ContaDigito, 1,
        QString::fromUtf8("O dígito da conta do beneficiário deve ter um só caractere na remessa CNAB 240 do "
                          "Banrisul: \"%1\"")
            .arg(c.ContaDigito));
    v[bh2rNome] = c.Nome;
    v[bh2rNomeBanco] = rtl::AnsiUpperCase(Nome);
    v[bh2rDataHora] =
        dataBanrisul(agora.date(), true) + rtl::FormatDateTime(QStringLiteral("hhnnss"), agora.time());
    v[bh2rRemessa] = QString::number(NumeroRemessa);
    v[bh2rVersao] = QString::number(LayoutVersaoArquivo);
    v[bh2rReservado12] = VersaoNova() ? QStringLiteral("  ") : QStringLiteral("00");
    v[bh2rVersaoLote] = QString::number(LayoutVersaoLote);
    v[bh2rData] = dataBanrisul(agora.date(), true);
    v[bh2rReservado200] = VersaoNova() ? QString(8, QLatin1Char(' ')) : QStringLiteral("00000000");
    QString registros;
    registros.reserve(2 * 240 + 2);
    registros += MontarRegistro(kHeaderArquivo240Banrisul, v);
    registros += QuebraRegistro();
    registros += MontarRegistro(kHeaderLote240Banrisul, v);
    return registros;
}

QString TRADuBanrisul::GerarRegistroTransacao240(TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    const bool nova = VersaoNova();

    // Protest: "000" without one, "1" and the days otherwise.
    QString protesto = QStringLiteral("000");
    if (dataDefinidaBanrisul(Titulo.DataProtesto())) {
        const QString dias = diasBanrisul(Titulo, Titulo.DataProtesto(), 2, "protesto");
        if (dias != QLatin1String("00"))
            protesto = QLatin1Char('1') + dias;
    }
    if (nova && Titulo.CodigoNegativacao == 3)
        protesto = QStringLiteral("300");
    const QString diasBaixa = dataDefinidaBanrisul(Titulo.DataBaixa)
                                  ? diasBanrisul(Titulo, Titulo.DataBaixa, 3, "baixa")
                                  : QStringLiteral("   ");

    QString codigoBaixa = rtl::Trim(Titulo.Instrucao2);
    if (!Titulo.Instrucao2.isEmpty()) {
        if (codigoBaixa != QLatin1String("0") && codigoBaixa != QLatin1String("1") &&
            codigoBaixa != QLatin1String("2"))
            throw ERADuBoletoException(
                QString::fromUtf8("Código de Baixa/Devolução informado incorretamente!"));
    } else {
        // The default stays on the title: "1" with a write-off date after the
        // due date, else a blank (which a later remittance of the same title
        // then refuses, as any code of blanks).
        Titulo.Instrucao2 = depoisDoVencimentoBanrisul(Titulo, Titulo.DataBaixa) ? QStringLiteral("1")
                                                                                 : QStringLiteral(" ");
        codigoBaixa = rtl::Trim(Titulo.Instrucao2);
    }

    QString juros(24, QLatin1Char('0'));
    if (dataDefinidaBanrisul(Titulo.DataMoraJuros))
        juros = QLatin1Char('1') + dataBanrisul(Titulo.DataMoraJuros, true) +
                NumeroEmDigitos(centesimosBanrisul(Titulo.ValorMoraJuros), 15);

    const bool temDesconto = Titulo.ValorDesconto > rtl::Currency();
    const bool dataDesconto = temDesconto && dataDefinidaBanrisul(Titulo.DataDesconto);

    QString carteira = QStringLiteral("1");
    QString contrato;
    switch (Titulo.CaracTitulo) {
    case tcSimples:
        contrato = QStringLiteral("805076");
        break;
    case tcVinculada:
        carteira = QStringLiteral("2");
        break;
    case tcCaucionada:
        carteira = QStringLiteral("3");
        break;
    case tcDescontada:
        carteira = QStringLiteral("4");
        contrato = QStringLiteral("603015");
        break;
    default:
        break;
    }

    const QString movimento = cnab::ComandoDoTipo(kMovimentos240Banrisul, Titulo.OcorrenciaOriginal.Tipo);
    std::array<QString, bp2Fontes> p;
    p[bp2Movimento] = movimento;
    p[bp2Agencia] = SomenteDigitos(c.Agencia());
    p[bp2AgenciaDigito] = c.AgenciaDigito;
    p[bp2Conta] = SomenteDigitos(c.Conta());
    p[bp2ContaDigito] = c.ContaDigito;
    p[bp2NossoNumero] = SomenteDigitos(MontarCampoNossoNumero(Titulo));
    p[bp2Carteira] = carteira;
    p[bp2Versao60] = nova ? QStringLiteral("1") : QStringLiteral("0");
    p[bp2Emissao] = c.ResponEmissao == tbCliEmite ? QStringLiteral("2") : QStringLiteral("1");
    p[bp2Versao62] = !nova                                       ? QStringLiteral("0")
                     : c.IdentDistribuicao == tbClienteDistribui ? QStringLiteral("2")
                                                                 : QStringLiteral("1");
    p[bp2NumeroDocumento] = Titulo.NumeroDocumento;
    p[bp2Vencimento] = dataBanrisul(Titulo.Vencimento(), true);
    p[bp2Valor] = QString::number(Centavos(Titulo.ValorDocumento()));
    p[bp2Aceite] = aceiteBanrisul(Titulo);
    p[bp2DataProcessamento] = dataBanrisul(Titulo.DataProcessamento, true);
    p[bp2Juros] = juros;
    p[bp2CodigoDesconto] = !temDesconto   ? QStringLiteral("0")
                           : dataDesconto ? QStringLiteral("1")
                                          : QStringLiteral("3");
    p[bp2DataDesconto] = dataDesconto ? dataBanrisul(Titulo.DataDesconto, true) : QStringLiteral("00000000");
    p[bp2Desconto] = temDesconto ? QString::number(Centavos(Titulo.ValorDesconto)) : QString();
    p[bp2IOF] = QString::number(Centavos(Titulo.ValorIOF));
    p[bp2Abatimento] = QString::number(Centavos(Titulo.ValorAbatimento));
    p[bp2SeuNumero] = Titulo.SeuNumero.isEmpty() ? Titulo.NumeroDocumento : Titulo.SeuNumero;
    p[bp2Protesto] = protesto;
    p[bp2CodigoBaixa] = codigoBaixa;
    p[bp2DiasBaixa] = diasBaixa;
    p[bp2Contrato] = nova ? ZerosAEsquerda(contrato, 10) : QStringLiteral("0000000000");
    p[bp2Versao240] = nova ? QStringLiteral("1") : QStringLiteral(" ");

    const TRADuSacado &s = *Titulo.Sacado;
    std::array<QString, bq2Fontes> q;
    q[bq2Movimento] = movimento;
    switch (s.Pessoa) {
    case pFisica:
        q[bq2TipoSacado] = QStringLiteral("1");
        break;
    case pJuridica:
        q[bq2TipoSacado] = QStringLiteral("2");
        break;
    case pOutras:
        q[bq2TipoSacado] = QStringLiteral("9");
        break;
    case pNenhum:
        // FEBRABAN's "not informed".
        q[bq2TipoSacado] = QStringLiteral("0");
        break;
    }
    q[bq2Documento] = SomenteDigitos(s.CNPJCPF);
    q[bq2Nome] = s.NomeSacado;
    q[bq2Endereco] = enderecoBanrisul(s);
    q[bq2Bairro] = s.Endereco->Bairro;
    const QString cep = SomenteDigitos(s.Endereco->CEP);
    if (cep.size() > 8)
        throw ERADuBoletoException(
            QString::fromUtf8(
                "Título %1: CEP do pagador \"%2\" com mais de 8 dígitos na remessa do Banrisul!")
                .arg(Titulo.NumeroDocumento, s.Endereco->CEP));
    q[bq2CEP] = (cep + QStringLiteral("00000000")).left(8);
    q[bq2Cidade] = s.Endereco->Cidade;
    q[bq2UF] = naLarguraBanrisul(
        s.Endereco->UF, 2,
        QString::fromUtf8("Título %1: UF do pagador \"%2\" com mais de 2 letras na remessa do Banrisul!")
            .arg(Titulo.NumeroDocumento, s.Endereco->UF));

    const bool multa = Titulo.PercentualMulta > 0;
    QString segmentos;
    segmentos.reserve(3 * 240 + 4);
    segmentos += MontarRegistro(kSegmentoP240Banrisul, p);
    segmentos += QuebraRegistro();
    segmentos += MontarRegistro(kSegmentoQ240Banrisul, q);
    if (multa) {
        std::array<QString, br2Fontes> r;
        r[br2Movimento] = movimento;
        r[br2CodigoMulta] = Titulo.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2");
        r[br2DataMulta] = dataBanrisul(Titulo.DataMulta, true);
        // An amount with its two decimals (12.34 is 1234); a percentage with
        // one, the second written as "0" (2.57 % is 260).
        r[br2Multa] = Titulo.MultaValorFixo
                          ? QString::number(centesimosBanrisul(Titulo.PercentualMulta))
                          : QString::number(std::llround(Titulo.PercentualMulta * 10.0)) + QLatin1Char('0');
        r[br2Final] = nova ? QString(20, QLatin1Char(' ')) + QStringLiteral("00000000") +
                                 QStringLiteral("000") + QStringLiteral("00000") + QLatin1Char(' ') +
                                 QString(12, QLatin1Char('0')) + QStringLiteral("  ") + QLatin1Char('0') +
                                 QString(9, QLatin1Char(' '))
                           : QString(28, QLatin1Char('0')) + QString(33, QLatin1Char(' '));
        segmentos += QuebraRegistro();
        segmentos += MontarRegistro(kSegmentoR240Banrisul, r);
        ++QtdSegmentosR;
    }
    // Each segment's placeholder takes the next number of the batch.
    const qsizetype passo = 240 + QuebraRegistro().size();
    for (qsizetype i = 8; i < segmentos.size(); i += passo)
        segmentos.replace(i, 5, NumeroEmDigitos(++SequenciaSegmento240, 5));
    CentavosLote240 += Centavos(Titulo.ValorDocumento());
    return segmentos;
}

QString TRADuBanrisul::GerarRegistroTrailler240(int Entradas)
{
    const qint64 centavos = CentavosLote240;
    SequenciaSegmento240 = 0;
    CentavosLote240 = 0;
    const qint64 itens = Entradas;
    std::array<QString, bt2Fontes> v;
    v[bt2RegistrosLote] = QString::number(2 * itens + QtdSegmentosR);
    v[bt2Titulos] = QString::number(itens - 1);
    v[bt2Total] = QString::number(centavos);
    v[bt2FinalLote] = LayoutVersaoLote >= 60 ? QString(69, QLatin1Char('0')) + QString(125, QLatin1Char(' '))
                                             : QString(77, QLatin1Char('0')) + QString(117, QLatin1Char(' '));
    v[bt2RegistrosArquivo] = QString::number(2 * (itens + 1) + QtdSegmentosR);
    QtdSegmentosR = 0;
    QString registros;
    registros.reserve(2 * 240 + 2);
    registros += MontarRegistro(kTrailerLote240Banrisul, v);
    registros += QuebraRegistro();
    registros += MontarRegistro(kTrailerArquivo240Banrisul, v);
    return registros;
}

// ------------------------------------------------------------ return files

namespace {

[[noreturn]] void recusarBancoBanrisul(const TRADuBoleto *boleto, const QString &nome)
{
    throw ERADuBoletoException(QLatin1Char('"') + boleto->NomeArqRetorno +
                               QStringLiteral("\" não é um arquivo de retorno do(a) ") +
                               rtl::AnsiUpperCase(nome));
}

} // namespace

void TRADuBanrisul::LerRetorno400(const QStringList &Retorno)
{
    using namespace radubancobanrisul;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    std::array<QString, bh4Fontes> h;
    LerRegistro(kHeaderRetorno400Banrisul, Retorno.value(0), h);
    if (Inteiro(h[bh4Banco], -1) != Numero)
        recusarBancoBanrisul(boleto, Nome);
    // The detail's nosso número comes with its two control digits; the
    // maximum stays at 10 after the reading.
    TamanhoMaximoNossoNum = 10;

    const TLinhaCNAB header(Retorno.value(0));
    const QString nome = rtl::Trim(h[bh4Nome]);
    QString agencia = rtl::Trim(h[bh4Agencia]);
    QString codigo = rtl::Trim(h[bh4Codigo]);
    // An agency written with 3 digits moves the code one position left.
    if (SomenteDigitos(agencia).size() + SomenteDigitos(codigo).size() == 12) {
        agencia = ZerosAEsquerda(header.Aparado(27, 3), 4);
        codigo = header.Aparado(30, 9);
    }
    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[bh4Data], h[bh4NumeroArquivo],
                               cnab::TOrdemDataNumero::NumeroPrimeiro);

    if (!boleto->LeCedenteRetorno &&
        (agencia != SomenteDigitos(cedente.Agencia()) || codigo != SomenteDigitos(cedente.CodigoCedente)))
        throw ERADuBoletoException(QString::fromUtf8("Agência\\Conta do arquivo inválido"));
    // Read or checked, the beneficiary is the header's: its name, agency and
    // code (as the account); the header has none of the rest.
    cedente.Nome = nome;
    cedente.setCNPJCPF(QString());
    cedente.Convenio.clear();
    cedente.AgenciaDigito.clear();
    cedente.ContaDigito.clear();
    cedente.setAgencia(agencia);
    cedente.setConta(codigo);

    boleto->ListadeBoletos().Clear();
    std::array<QString, bd4Fontes> v;
    for (qsizetype i = 1; i < Retorno.size(); ++i) {
        cnab::SoltarLinhaAnterior(Retorno, i);
        const cnab::TDetalheEmLeitura emLeitura(Retorno, i);
        const QString &linha = Retorno.at(i);
        if (!linha.startsWith(QLatin1Char('1')))
            continue;
        LerRegistro(kDetalheRetorno400Banrisul, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.setNossoNumero(v[bd4NossoNumero]);
        t.SeuNumero = v[bd4SeuNumero];
        t.NumeroDocumento = v[bd4NumeroDocumento];
        t.setValorDocumento(Valor(v[bd4Valor]));
        t.ValorDespesaCobranca = Valor(v[bd4Despesa]);
        t.ValorOutrasDespesas = Valor(v[bd4OutrasDespesas]);
        t.ValorAbatimento = Valor(v[bd4Abatimento]);
        t.ValorDesconto = Valor(v[bd4Desconto]);
        t.ValorRecebido = Valor(v[bd4Recebido]);
        t.ValorMoraJuros = Valor(v[bd4Juros]).toDouble();
        t.ValorOutrosCreditos = Valor(v[bd4OutrosCreditos]);
        // Read before the zero test, so that a date that is no number is refused.
        const QDate vencimento = Data(v[bd4Vencimento]);
        if (Inteiro(v[bd4Vencimento], 0) != 0)
            t.setVencimento(vencimento);
        const QDate credito = Data(v[bd4DataCredito]);
        if (Inteiro(v[bd4DataCredito], 0) != 0)
            t.DataCredito = credito;
        t.DataOcorrencia = Data(v[bd4DataOcorrencia]);
        const int ocorrencia = static_cast<int>(Inteiro(v[bd4Ocorrencia], 0));
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
        if (ocorrencia == 3 || ocorrencia == 16 || ocorrencia == 18) {
            for (int m = bd4Motivo1; m <= bd4Motivo5; ++m) {
                const QString &motivo = v[static_cast<size_t>(m)];
                if (motivo == QLatin1String("  ") || motivo.isEmpty())
                    continue;
                t.MotivoRejeicaoComando.append(motivo);
                t.DescricaoMotivoRejeicaoComando.append(
                    CodMotivoRejeicaoToDescricaoStr(t.OcorrenciaOriginal.Tipo, rtl::Trim(motivo)));
            }
        }
    }
}

void TRADuBanrisul::LerRetorno240(const QStringList &Retorno)
{
    using namespace radubancobanrisul;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    std::array<QString, bh2Fontes> h;
    LerRegistro(kHeaderArquivoRetorno240Banrisul, Retorno.value(0), h);
    if (Inteiro(h[bh2Banco], -1) != Numero)
        recusarBancoBanrisul(boleto, Nome);
    const QString nome = rtl::Trim(h[bh2Nome]);
    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[bh2Data], h[bh2NumeroArquivo],
                               cnab::TOrdemDataNumero::NumeroPrimeiro);
    const bool pessoaFisica = h[bh2TipoInscricao] == QLatin1String("1");

    std::array<QString, bh2Fontes> lote;
    LerRegistro(kHeaderLoteRetorno240Banrisul, Retorno.value(1), lote);
    const QString codigo = rtl::Trim(lote[bh2Codigo]);
    const QString agencia = rtl::Trim(lote[bh2Agencia]);
    const QString agenciaDigito = rtl::Trim(lote[bh2AgenciaDigito]);
    const QString conta = rtl::Trim(lote[bh2Conta]);
    const QString contaDigito = rtl::Trim(lote[bh2ContaDigito]);
    const QString cnpjCpf = SomenteDigitos(lote[bh2CNPJCPF]);
    {
        const cnab::TRegistroEmLeitura cabecalho(Retorno, 1);
        boleto->DataCreditoLanc =
            QDateTime(cnab::DataDoCampo(lote[bh2DataCredito], cnab::kCampoDataCredito), QTime());
    }

    const QString falha = QString::fromUtf8("Não foi possível realizar a leitura do arquivo de retorno \"") +
                          boleto->NomeArqRetorno + QStringLiteral("\" do(a) ") + rtl::AnsiUpperCase(Nome);
    try {
        ValidarDadosRetorno(agencia, conta, false, cnpjCpf);
        cedente.Nome = nome;
        cedente.setCNPJCPF(cnpjCpf);
        cedente.setTipoInscricao(pessoaFisica ? pFisica : pJuridica);
        cedente.Convenio = codigo;
        cedente.setAgencia(agencia);
        cedente.AgenciaDigito = agenciaDigito;
        cedente.setConta(conta);
        cedente.ContaDigito = contaDigito;
    } catch (const std::exception &) {
        throw ERADuBoletoException(falha);
    }

    boleto->ListadeBoletos().Clear();
    bool falhou = false;
    std::array<QString, bs2Fontes> t;
    std::array<QString, bs2Fontes> u;
    for (qsizetype i = 2; i < Retorno.size(); ++i) {
        cnab::SoltarLinhaAnterior(Retorno, i);
        const cnab::TDetalheEmLeitura emLeitura(Retorno, i);
        const QString &linha = Retorno.at(i);
        const TLinhaCNAB l(linha);
        if (l.Caractere(8) != QLatin1Char('3') || l.Caractere(14) != QLatin1Char('T'))
            continue;
        const int numeroLinha = static_cast<int>(i + 1);
        try {
            LerRegistro(kSegmentoTRetorno240Banrisul, linha, t);
            // The line after a T is its U: a T without it refuses the file
            // before it is read.
            LerRegistro(kSegmentoURetorno240Banrisul, Retorno.value(i + 1), u);
            TRADuTitulo &titulo = *boleto->CriarTituloNaLista();
            // Amounts are whole numbers of cents: a field that is not one
            // fails the title; one with letters refuses the file, naming its
            // line (Valor).
            auto valor = [](const QString &campo, int numero) {
                const rtl::Currency lido = Valor(campo);
                InteiroEstrito(campo, numero);
                return lido;
            };
            const QString tipo = t[bs2TipoSacado];
            TRADuSacado &s = *titulo.Sacado;
            if (tipo == QLatin1String("1")) {
                s.Pessoa = pFisica;
                s.CNPJCPF = linha.mid(137, 11);
            } else if (tipo == QLatin1String("2")) {
                s.Pessoa = pJuridica;
                s.CNPJCPF = linha.mid(134, 14);
            } else {
                s.Pessoa = pOutras;
                s.CNPJCPF = t[bs2Documento];
            }
            s.NomeSacado = rtl::Trim(t[bs2Nome]);
            titulo.NumeroDocumento = rtl::Trim(t[bs2NumeroDocumento]);
            titulo.SeuNumero =
                rtl::Trim(t[bs2SeuNumero]).isEmpty() ? titulo.NumeroDocumento : t[bs2SeuNumero];
            titulo.setCarteira(t[bs2Carteira]);
            titulo.setNossoNumero(rtl::Trim(linha.mid(37, TamanhoMaximoNossoNum)));
            titulo.setVencimento(Data(t[bs2Vencimento]));
            const QString ocorrencia = t[bs2Ocorrencia];
            titulo.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(
                ocorrencia == QLatin1String("AB") ? 999 : static_cast<int>(Inteiro(ocorrencia, 0)));
            for (int m = 0; m < 5; ++m) {
                const QString motivo = t[bs2Motivos].mid(2 * m, 2);
                if (motivo == QLatin1String("  ") || motivo.isEmpty())
                    continue;
                titulo.MotivoRejeicaoComando.append(motivo);
                titulo.DescricaoMotivoRejeicaoComando.append(
                    CodMotivoRejeicaoToDescricaoStr(titulo.OcorrenciaOriginal.Tipo, rtl::Trim(motivo)));
            }
            titulo.setValorDocumento(valor(t[bs2Valor], numeroLinha));
            titulo.ValorDespesaCobranca = valor(t[bs2Despesa], numeroLinha);
            const cnab::TDetalheEmLeitura emLeituraU(Retorno, i + 1);
            titulo.ValorMoraJuros = valor(u[bs2Juros], numeroLinha + 1).toDouble();
            titulo.ValorDesconto = valor(u[bs2Desconto], numeroLinha + 1);
            titulo.ValorAbatimento = valor(u[bs2Abatimento], numeroLinha + 1);
            titulo.ValorIOF = valor(u[bs2IOF], numeroLinha + 1);
            titulo.ValorPago = valor(u[bs2Pago], numeroLinha + 1);
            titulo.ValorRecebido = valor(u[bs2Recebido], numeroLinha + 1);
            titulo.ValorOutrasDespesas = valor(u[bs2OutrasDespesas], numeroLinha + 1);
            titulo.ValorOutrosCreditos = valor(u[bs2OutrosCreditos], numeroLinha + 1);
            titulo.DataOcorrencia = Data(u[bs2DataOcorrencia]);
            titulo.DataCredito = Data(u[bs2DataCredito]);
        } catch (const cnab::ELinhaRecusada &) {
            throw;
        } catch (const std::exception &) {
            // The title keeps what was read; the others are still read.
            falhou = true;
        }
    }
    if (falhou)
        throw ERADuBoletoException(falha);
}
