/*
 * Builds the slip fields of bank 104 and translates its CNAB 240 and 400 codes to and from the
 * component's types and texts. The slip side starts from the modality code, which is put before
 * the title's number to make a 17-digit string; the printed number, its check digit and the
 * barcode are all cut or computed from that string, so a carteira without a modality stops them
 * with an exception. The code side reads constant tables merged at compile time, where the
 * component's current layout picks the rows that apply. The layout versions and the beneficiary
 * code are read again at each call, so they must be set before a field is built, and left alone
 * between fields that have to agree.
 */
#include "radubancocaixa.h"

#include "raduboleto.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"
#include "raducalcdigito.h"

#include "platform/rtl/strutils.h"

#include <algorithm>
#include <array>
#include <cstdlib>

using namespace cnab;

namespace {

// The text holds a CR LF, so it shows as two lines, and goes through fromUtf8 because of its
// accented letter.
const QString kCarteiraInvalidaC104 = QString::fromUtf8("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"");

// The noreturn mark lets ObterModalidade end its chain of carteira tests with this call: the code
// after the chain runs only with a carteira digit of 1 or 2.
[[noreturn]] void recusarCarteiraC104()
{
    throw ERADuBoletoException(kCarteiraInvalidaC104);
}

// Occurrence codes of the return files with the bank's descriptions: the
// rows of the file's format only (no code is shared by both with one meaning).
// Both layouts of the bank (this one and SICOB) give most rows alike: they
// stand once, and each layout's table is them followed by its own. A
// layout's own row never shares a code or a type of its format with them:
// the first row of a code or type is the one read or written.
constexpr std::array<TOcorrenciaCNAB, 40> kOcorrenciasComunsC104 = {{
    {fc240, 2, toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {fc240, 3, toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {fc240, 4, toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira/Entrada"},
    {fc240, 5, toRetornoTransferenciaCarteiraBaixa, "05-Transferência de Carteira/Baixa"},
    {fc240, 6, toRetornoLiquidado, "06-Liquidação"},
    {fc240, 9, toRetornoBaixado, "09-Baixa"},
    {fc240, 12, toRetornoRecebimentoInstrucaoConcederAbatimento,
     "12-Confirmação Recebimento Instrução de Abatimento"},
    {fc240, 13, toRetornoRecebimentoInstrucaoCancelarAbatimento,
     "13-Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {fc240, 14, toRetornoRecebimentoInstrucaoAlterarVencimento,
     "14-Confirmação Recebimento Instrução Alteração de Vencimento"},
    {fc240, 19, toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {fc240, 20, toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {fc240, 23, toRetornoEncaminhadoACartorio, "23-Remessa a Cartório"},
    {fc240, 26, toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {fc240, 27, toRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {fc240, 28, toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {fc240, 30, toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Dados Rejeitada"},
    {fc240, 45, toRetornoRecebimentoInstrucaoAlterarDados, "45-Alteração de Dados"},

    {fc400, 1, toRetornoRegistroConfirmado, "01-Entrada Confirmada"},
    {fc400, 3, toRetornoAbatimentoConcedido, "03-Abatimento Concedido"},
    {fc400, 4, toRetornoAbatimentoCancelado, "04-Abatimento Cancelado"},
    {fc400, 5, toRetornoVencimentoAlterado, "05-Vencimento Alterado"},
    {fc400, 6, toRetornoAlteracaoUsoCedente, "06-Uso da Empresa Alterado"},
    {fc400, 7, toRetornoPrazoProtestoAlterado, "07-Prazo de Protesto Alterado"},
    {fc400, 8, toRetornoPrazoDevolucaoAlterado, "08-Prazo de Devolução Alterado"},
    {fc400, 9, toRetornoDadosAlterados, "09-Alteração Confirmada"},
    {fc400, 10, toRetornoAlteracaoReemissaoBloquetoConfirmada,
     "10-Alteração com Reemissão de Bloqueto Confirmada"},
    {fc400, 20, toRetornoTituloEmSer, "20-Em Ser"},
    {fc400, 21, toRetornoLiquidado, "21-Liquidação"},
    {fc400, 22, toRetornoLiquidadoEmCartorio, "22-Liquidação em Cartório"},
    {fc400, 23, toRetornoBaixadoPorDevolucao, "23-Baixa por Devolução"},
    {fc400, 25, toRetornoBaixaPorProtesto, "25-Baixa por Protesto"},
    {fc400, 26, toRetornoEncaminhadoACartorio, "26-Título Enviado para Cartório"},
    {fc400, 27, toRetornoProtestoSustado, "27-Sustação de Protesto"},
    {fc400, 28, toRetornoEstornoProtesto, "28-Estorno de Protesto"},
    {fc400, 29, toRetornoProtestoOuSustacaoEstornado, "29-Estorno de Sustação de Protesto"},
    {fc400, 30, toRetornoRecebimentoInstrucaoAlterarDados, "30-Alteração de Título"},
    {fc400, 31, toRetornoTarifaManutencaoTitulosVencidos, "31-Tarifa sobre Título Vencido"},
    {fc400, 32, toRetornoOutrasTarifasAlteracao, "32-Outras Tarifas de Alteração"},
    {fc400, 33, toRetornoEstornoBaixaLiquidacao, "33-Estorno de Baixa / Liquidação"},
    {fc400, 99, toRetornoRegistroRecusado, "99-Rejeição do Título"},
}};

// Code 17 of CNAB 240 has a type but no code of its own going back.
constexpr std::array<TOcorrenciaCNAB, 25> kOcorrenciasPropriasC104 = {{
    {fc240, 1, toRetornoSolicitacaoImpressaoTituloConfirmada,
     "01-Solicitação de Impressão de Títulos Confirmada"},
    {fc240, 7, toRetornoRecebimentoInstrucaoConcederDesconto,
     "07-Confirmação do Recebimento da Instrução de Desconto"},
    {fc240, 8, toRetornoRecebimentoInstrucaoCancelarDesconto,
     "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {fc240, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro, nullptr},
    {fc240, 24, toRetornoRetiradoDeCartorio, "24-Retirada de Cartório"},
    {fc240, 25, toRetornoBaixaPorProtesto, "25-Protestado e Baixado (Baixa por ter sido protestado)"},
    {fc240, 35, toRetornoConfirmacaoInclusaoBancoSacado, "35-Confirmação de Inclusão Banco de Sacado"},
    {fc240, 36, toRetornoConfirmacaoAlteracaoBancoSacado, "36-Confirmação de Alteração Banco de Sacado"},
    {fc240, 37, toRetornoConfirmacaoExclusaoBancoSacado, "37-Confirmação de Exclusão Banco de Sacado"},
    {fc240, 38, toRetornoEmissaoBloquetoBancoSacado, "38-Emissão de Bloquetos de Banco de Sacado"},
    {fc240, 39, toRetornoManutencaoSacadoRejeitada, "39-Manutenção de Sacado Rejeitada"},
    {fc240, 40, toRetornoEntradaBancoSacadoRejeitada, "40-Entrada de Título via Banco de Sacado Rejeitada"},
    {fc240, 41, toRetornoManutencaoBancoSacadoRejeitada, "41-Manutenção de Banco de Sacado Rejeitada"},
    {fc240, 44, toRetornoBaixaOuLiquidacaoEstornada, "44-Estorno de Baixa / Liquidação"},
    {fc240, 46, toRetornoLiquidadoOnLine, "46-Liquidação On-line"},
    {fc240, 47, toRetornoEstornoLiquidacaoOnLine, "47-Estorno de Liquidação On-line"},
    {fc240, 51, toRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Sacado"},
    {fc240, 52, toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido pelo Sacado"},
    {fc240, 53, toRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado pela CIP"},
    {fc240, 61, toRetornoConfirmacaoAlteracaoValorNominal,
     "61-Confirmação de Alteração do Valor Nominal do Título"},
    {fc240, 62, toRetornoConfirmacaoAlteracaoValorMinimoMaximo,
     "62-Confirmação de Alteração do Valor/Percentual Mínimo/Máximo"},

    {fc400, 2, toRetornoBaixaManualConfirmada, "02-Baixa Manual Confirmada"},
    {fc400, 11, toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada,
     "11-Alteração da Opção de Protesto para Devolução Confirmada"},
    {fc400, 12, toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada,
     "12-Alteração da Opção de Devolução para Protesto Confirmada"},
    {fc400, 34, toRetornoDebitoTarifas, "34-Tarifas Diversas"},
}};
// Shared rows first, then this layout's own: 40 + 25 = 65 rows. A row added to either array needs
// its declared size raised too: a size too small does not compile, and one too large leaves a
// zeroed row at the end.
constexpr auto kOcorrenciasC104 = Juntar(kOcorrenciasComunsC104, kOcorrenciasPropriasC104);

// SICOB's own rows.
constexpr std::array<TOcorrenciaCNAB, 16> kOcorrenciasPropriasSicob = {{
    {fc240, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro,
     "17-Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {fc240, 24, toRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {fc240, 25, toRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {fc240, 36, toRetornoConfirmacaoEmailSMS, "36-Confirmação de envio de e-mail/SMS"},
    {fc240, 37, toRetornoEmailSMSRejeitado, "37-Envio de e-mail/SMS rejeitado"},
    {fc240, 43, toRetornoEstornoProtesto, "43-Estorno de Protesto/Sustação"},
    {fc240, 44, toRetornoEstornoBaixaLiquidacao, "44-Estorno de Baixa/Liquidação"},
    {fc240, 51, toRetornoTituloDDAReconhecidoPagador, "51-Título DDA reconhecido pelo sacado"},
    {fc240, 52, toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA não reconhecido pelo sacado"},
    {fc240, 53, toRetornoTituloDDARecusadoCIP, "53-Título DDA recusado pela CIP"},

    {fc400, 2, toRetornoBaixado, "02-Baixa Confirmada"},
    {fc400, 11, toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada,
     "11-Alteração da Opção de Protesto para Devolução"},
    {fc400, 12, toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada,
     "12-Alteração da Opção de Devolução para Protesto"},
    {fc400, 24, toRetornoBaixadoFrancoPagamento, "24-Baixa por Franco Pagamento"},
    {fc400, 34, toRetornoTransferenciaCarteiraEntrada, "34-Transferência de Carteira/Entrada"},
    {fc400, 35, toRetornoTransferenciaCarteiraBaixa, "35-Transferência de Carteira/Baixa"},
}};
// The SICOB table differs from the one above where the same number means something else: CNAB 400
// code 34 is a carteira transfer here and a tariff debit there, and CNAB 240 code 36 is an
// e-mail/SMS confirmation here and a change of the payer's bank there. Such a row belongs in the
// own arrays, since moving it to the shared one would change the other layout.
constexpr auto kOcorrenciasSicobC104 = Juntar(kOcorrenciasComunsC104, kOcorrenciasPropriasSicob);

// The bank's remittance codes besides FEBRABAN's, both ways.
constexpr TCodigoOcorrenciaCNAB kRemessaC104[] = {
    {1, toRemessaRegistrar},
    {14, toRemessaAlterarValorPercentualMulta},
    {15, toRemessaDispensarMulta},
    {16, toRemessaAlterarDesconto},
    {17, toRemessaNaoConcederDesconto},
    {18, toRemessaAlterarValorAbatimento},
    {31, toRemessaAlterarNomeEnderecoSacado},
    {33, toRemessaAlterarDadosRateioCredito},
    {34, toRemessaPedidoCancelamentoDadosRateioCredito},
    {37, toRemessaAlterarDadosPagador},
    {47, toRemessaAlterarValorTitulo},
    {48, toRemessaAlterarValorMinimo},
};

// Rejection reasons: the FEBRABAN rows worded as Ailos words them, and the
// bank's own.
// Rejection reasons: the FEBRABAN rows worded as Ailos words them, and the
// bank's own.
constexpr auto kMotivosCnab240C104 = Juntar(
    kMotivosRejeicaoComuns240,
    std::array<TMotivoCNAB, 50>{{
        {"02", "02-Código do Registro Inválido"},
        {"04", "04-Código do Movimento não Permitido p/ Carteira"},
        {"05", "05-Código do Movimento Inválido"},
        {"06", "06-Tipo Número Inscrição Cedente Inválido"},
        {"07", "07-Agencia/Conta/DV Inválidos"},
        {"11", "11-Data de Geração Inválida"},
        {"13", "13-Identif. Da Emissão do Bloqueto Inválida"},
        {"14", "14-Identif. Da Distribuição do Bloqueto Inválida"},
        {"15", "15-Características Cobrança Incompatíveis"},
        {"18", "18-Vencimento fora do prazo de operação"},
        {"19", "19-Título a Cargo de Bco Correspondentes c/ Vencto Inferior a XX Dias"},
        {"35", "35-Valor Abatimento a Conceder Não Confere"},
        {"41", "41-Pedido Cancelamento/Sustação p/ Títulos sem Instrução Protesto"},
        {"60", "60-Movimento para Título Não Cadastrado. Erro genérico para as situações:\r\n\"Cedente não "
               "cadastrado\" ou\r\n\"Agência Cedente não cadastrada ou desativada\""},
        {"64", "64-Entrada Inválida para Cobrança Caucionada"},
        {"65", "65-CEP do Sacado não encontrado"},
        {"66", "66-Agencia Cobradora não encontrada"},
        {"67", "67-Agencia Cedente não encontrada"},
        {"68", "68-Movimentação inválida para título"},
        {"69", "69-Alteração de dados inválida"},
        {"70", "70-Apelido do cliente não cadastrado"},
        {"71", "71-Erro na composição do arquivo"},
        {"72", "72-Lote de serviço inválido"},
        {"73", "73-Código do Cedente inválido"},
        {"74", "74-Cedente não pertencente a Cobrança Eletrônica"},
        {"75", "75-Nome da Empresa inválido"},
        {"76", "76-Nome do Banco inválido"},
        {"77", "77-Código da Remessa inválido"},
        {"78", "78-Data/Hora Geração do arquivo inválida"},
        {"79", "79-Número Sequencial do arquivo inválido"},
        {"80", "80-Versão do Lay out do arquivo inválido"},
        {"81", "81-Literal REMESSA-TESTE - Válido só p/ fase testes"},
        {"82", "82-Literal REMESSA-TESTE - Obrigatório p/ fase testes"},
        {"83", "83-Tp Número Inscrição Empresa inválido"},
        {"84", "84-Tipo de Operação inválido"},
        {"85", "85-Tipo de serviço inválido"},
        {"86", "86-Forma de lançamento inválido"},
        {"87", "87-Número da remessa inválido"},
        {"88", "88-Número da remessa menor/igual remessa anterior"},
        {"89", "89-Lote de serviço divergente"},
        {"90", "90-Número sequencial do registro inválido"},
        {"91", "91-Erro seq de segmento do registro detalhe"},
        {"92", "92-Cod movto divergente entre grupo de segm"},
        {"93", "93-Qtde registros no lote inválido"},
        {"94", "94-Qtde registros no lote divergente"},
        {"95", "95-Qtde lotes no arquivo inválido"},
        {"96", "96-Qtde lotes no arquivo divergente"},
        {"97", "97-Qtde registros no arquivo inválido"},
        {"98", "98-Qtde registros no arquivo divergente"},
        {"99", "99-Código de DDD inválido"},
    }});

// The common tariffs 01 to 11 and the bank's own.
constexpr auto kTarifasCnab240C104 =
    Juntar(kMotivosTarifaBaseFebraban240,
           std::array<TMotivoCNAB, 13>{{
               {"12", "12-Redisponibilização de Arquivo Retorno Eletrônico"},
               {"13", "13-Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
               {"14", "14-Tarifa Sobre Reapresentação Automática"},
               {"15", "15-Banco de Sacados"},
               {"16", "16-Tarifa Sobre Informações Via Fax"},
               {"17", "17-Entrega Aviso Disp Bloqueto via e-amail ao sacado (s/ emissão Bloqueto)"},
               {"18", "18-Emissão de Bloqueto Pré-impresso CAIXA matricial"},
               {"19", "19-Emissão de Bloqueto Pré-impresso CAIXA A4"},
               {"20", "20-Emissão de Bloqueto Padrão CAIXA"},
               {"21", "21-Emissão de Bloqueto/Carnê"},
               {"31", "31-Emissão de Aviso de Vencido"},
               {"42", "42-Alteração cadastral de dados do título - sem emissão de aviso"},
               {"45", "45-Emissão de 2ª via de Bloqueto Cobrança Registrada"},
           }});

// These four types share one reason list, so reason "07" gives the same text whether the entry was
// confirmed or refused.
constexpr TRADuTipoOcorrencia kTiposMotivosCnab240C104[] = {
    toRetornoAlteracaoOutrosDadosRejeitada, toRetornoInstrucaoRejeitada, toRetornoRegistroConfirmado,
    toRetornoRegistroRecusado};
// Listed for both formats in the groups below, each time with a different text table, as the same
// channel number need not read alike in CNAB 240 and 400.
constexpr TRADuTipoOcorrencia kTiposCanaisC104[] = {toRetornoBaixado, toRetornoLiquidado};
// Grouped for CNAB 240 only. CNAB 400 code 34 also reads as this type, but has no reason texts in
// that format.
constexpr TRADuTipoOcorrencia kTiposTarifasC104[] = {toRetornoDebitoTarifas};
// The same type also stands in the CNAB 240 list above; the format column of the groups keeps the
// two reason tables apart.
constexpr TRADuTipoOcorrencia kTiposRejeicoesCnab400C104[] = {toRetornoRegistroRecusado};
// The type that CNAB 400 code 31 reads as.
constexpr TRADuTipoOcorrencia kTiposComandosCnab400C104[] = {toRetornoTarifaManutencaoTitulosVencidos};

// Each row ties a set of types to a reason table within one format. No type stands in two rows of
// the same format, so the order of the rows does not matter; a new row must keep that, or a type
// would have two competing tables. Reasons come either from the arrays above or from a text table
// given by its two names.
constexpr TGrupoMotivosCNAB kGruposMotivosC104[] = {
    {kTiposMotivosCnab240C104, kMotivosCnab240C104, fc240},
    {kTiposCanaisC104, TTabelaTextos{"caixa", "CanaisCnab240"}, fc240},
    {kTiposTarifasC104, kTarifasCnab240C104, fc240},
    {kTiposCanaisC104, TTabelaTextos{"caixa", "CanaisCnab400"}, fc400},
    {kTiposRejeicoesCnab400C104, TTabelaTextos{"caixa", "RejeicoesCnab400"}, fc400},
    {kTiposComandosCnab400C104, TTabelaTextos{"caixa", "ComandosCnab400"}, fc400},
};

// The groups whose reasons have no "NN - Outros Motivos" fallback.
bool semOutrosMotivosC104(TRADuLayoutRemessa layout, TRADuTipoOcorrencia tipo)
{
    // The refused type loses the fallback in CNAB 400 only: under c240 the first condition is
    // already false, so an unlisted reason there still gets the generic text.
    return layout != c240 &&
           (tipo == toRetornoRegistroRecusado || tipo == toRetornoTarifaManutencaoTitulosVencidos);
}

} // namespace

// Sets the bank's constants after the base constructor has run, so these values replace the ones
// the base may have given the same fields.
TRADuCaixaEconomica::TRADuCaixaEconomica(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 104;
    Digito = 0;
    Nome = QStringLiteral("Caixa Economica Federal");
    // The branch is held with five positions, while the printed beneficiary field takes the last
    // four of them.
    TamanhoAgencia = 5;
    // Without the modality code: the two digits put in front by MontarNossoNumeroComModalidade
    // make it 17.
    TamanhoMaximoNossoNum = 15;
    TamanhoCarteira = 2;
    // Versions 50 and 30 give a beneficiary code of 6 digits. They are starting values: changing
    // them later to 107 and 67, or the file version to 7, makes FormatarCodigoCedente give 7
    // digits from the next call on.
    LayoutVersaoArquivo = 50;
    LayoutVersaoLote = 30;
    CodigosMoraAceitos = QStringLiteral("123");
    ValorTotalTitulos = 0;
    QtdRegistrosLote = 0;
    // Cleared first so that the list holds nothing but the entry appended next.
    OrientacoesBanco.clear();
    // One entry, not three: its lines are parted by CR LF inside the text, so code that counts
    // entries sees a single one.
    OrientacoesBanco.append(
        QString::fromUtf8("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\n"
                          "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 \r\n"
                          "Ouvidoria: 0800 725 7474 - www.caixa.gov.br"));
}

// A fixed text that depends on neither the title nor the layout.
QString TRADuCaixaEconomica::GetLocalPagamento() const
{
    return QString::fromUtf8("Preferencialmente nas Casas Lotéricas até o valor limite");
}

// Gives "A" for an accepted title and "N" for every other value of Aceite, so a value added to
// that type later would be written as not accepted.
QString TRADuCaixaEconomica::DefinirAceiteSN(const TRADuTitulo &Titulo) const
{
    return Titulo.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
}

// The empty body means no branch digit is refused here, whether missing or wrong; the caller
// simply goes on.
void TRADuCaixaEconomica::ValidarAgenciaDigito() const {}

// ------------------------------------------------------------ digits

QString TRADuCaixaEconomica::DigitoCaixa(const QString &Numero)
{
    // The weights run 9, 8, ... 2 from the right and start again at 9. For "005507": 7x9 + 0x8 +
    // 5x7 + 5x6 = 128, and 128 mod 11 = 7, so the digit is 7. The remainder is used as it is, not
    // taken from 11, because these weights are already the complements to 11 of the usual 2 to 9.
    // Zeros on the left add nothing to the sum and leave the digit unchanged.
    const int resto = CalcularDigito(Numero, 9, 2, 0, cdModulo11).ModuloFinal;
    return resto == 10 ? QStringLiteral("0") : QString::number(resto);
}

// The single source of the code's width: the check digit and the free field both rely on getting
// exactly 6 or 7 characters from here. Code "5507" becomes "005507" under the default versions and
// "0005507" under the 7-digit ones.
QString TRADuCaixaEconomica::FormatarCodigoCedente() const
{
    // File version 107 counts only together with batch version 67, while file version 7 is enough
    // by itself. With 107 and any other batch version the code keeps 6 digits.
    const bool sete = (LayoutVersaoArquivo == 107 && LayoutVersaoLote == 67) || LayoutVersaoArquivo == 7;
    return ZerosAEsquerda(Cedente().CodigoCedente, sete ? 7 : 6);
}

// Works on the zero-filled code, so a code longer than the layout's width gets the digit of its
// first 6 or 7 characters, the same ones the barcode carries.
QString TRADuCaixaEconomica::CalcularDigitoCodigoCedente() const
{
    return DigitoCaixa(FormatarCodigoCedente());
}

// Two characters in every case, since ObterModalidade can only return 11, 14, 21 or 24; the fixed
// cuts made in MontarCodigoBarras depend on that.
QString TRADuCaixaEconomica::MontarCodigoModalidade(const TRADuTitulo &Titulo) const
{
    return QString::number(ObterModalidade(Titulo.Carteira(), Titulo));
}

// The tens digit is the carteira and the units digit the issuer: "RG" issued by the client gives 1
// x 10 + 4 = 14, "SR" issued by the bank 2 x 10 + 1 = 21. The carteira comes as an argument, so
// the title is read for the issuer alone.
int TRADuCaixaEconomica::ObterModalidade(const QString &Carteira, const TRADuTitulo &Titulo) const
{
    int carteira = 0;
    // The comparison is exact: "rg" in small letters or an empty carteira ends in the exception.
    if (Carteira == QLatin1String("RG"))
        carteira = 1;
    else if (Carteira == QLatin1String("SR"))
        carteira = 2;
    else
        recusarCarteiraC104();
    // EmissaoBanco enters the number itself, so changing it after a slip was printed changes the
    // number, its check digit and the barcode.
    return carteira * 10 + (Titulo.EmissaoBanco ? 1 : 4);
}

QString TRADuCaixaEconomica::MontarNossoNumeroComModalidade(const TRADuTitulo &Titulo) const
{
    // Separators are dropped before filling, so "123-4" becomes "000000000001234". The order
    // matters: filling first would count the hyphen as a position and leave fewer than 15 digits.
    return MontarCodigoModalidade(Titulo) + ZerosAEsquerda(SomenteDigitos(Titulo.NossoNumero()), 15);
}

// The way back from ObterModalidade. The issuer digit is dropped, so 11 and 14 can't be told apart
// in the result, and a caller that needs the issuer must take it from the code.
QString TRADuCaixaEconomica::ModalidadeToCarteira(int Codigo)
{
    switch (Codigo) {
    case 11:
    case 14:
        return QStringLiteral("RG");
    case 21:
    case 24:
        return QStringLiteral("SR");
    default:
        // An unknown code raises instead of giving an empty carteira, so a caller that walks many
        // records must be ready for the exception or test the code first.
        throw ERADuBoletoException(
            QString::fromUtf8("Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\""));
    }
}

// The digit covers the modality code too, so it is not a property of the title's number alone:
// number 1 gives digit 4 under modality 14 (9 + 8 + 9 = 26, mod 11 = 4) and digit 2 under modality
// 24 (18 + 8 + 9 = 35, mod 11 = 2).
QString TRADuCaixaEconomica::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    return DigitoCaixa(MontarNossoNumeroComModalidade(Titulo));
}

// ------------------------------------------------------------ slip fields

QString TRADuCaixaEconomica::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    // Kept in a variable so that the printed digits and the check digit come from the same string.
    // Number 1 under modality 14 prints as "14000000000000001-4".
    const QString nossoNumero = MontarNossoNumeroComModalidade(Titulo);
    return nossoNumero + QLatin1Char('-') + DigitoCaixa(nossoNumero);
}

// Prints the beneficiary code as it was typed, while the digit comes from the zero-filled one.
// Branch "01234" with code "5507" gives "1234/5507-7". The title is not used.
QString TRADuCaixaEconomica::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    return Cedente().Agencia().right(4) + QLatin1Char('/') + Cedente().CodigoCedente + QLatin1Char('-') +
           CalcularDigitoCodigoCedente();
}

// Joins the 44 positions of the barcode: bank, currency digit, general check digit, due date
// factor, value in cents and the 25-position free field. The free field has a check digit of its
// own, which must be in place before the general one is computed, because the general one covers
// it.
QString TRADuCaixaEconomica::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    const QString fator = CalcularFatorVencimento(Titulo.Vencimento());
    // Positions 0 and 1 are the modality's two digits and positions 2 to 16 the title's number;
    // the cuts below count on this.
    const QString n = MontarNossoNumeroComModalidade(Titulo);
    // Has 6 or 7 characters depending on the layout versions. Either way the beneficiary part
    // comes out with 7, so the rest of the free field stays in place.
    const QString codigo = FormatarCodigoCedente();
    // A 7-digit code enters whole; a 6-digit one with its check digit.
    const QString beneficiario =
        codigo.size() == 7 ? codigo : ZerosAEsquerda(codigo, 6) + DigitoCaixa(ZerosAEsquerda(codigo, 6));
    // The number is taken in blocks of 3, 3 and 9 digits, with the carteira digit after the first
    // and the issuer digit after the second: 7 + 3 + 1 + 3 + 1 + 9 = 24 positions. Beneficiary
    // "0055077" and number "14000000000000001" give "0055077", "000", "1", "000", "4",
    // "000000001".
    QString campoLivre = beneficiario + n.mid(2, 3) + n.mid(0, 1) + n.mid(5, 3) + n.mid(1, 1) + n.mid(8, 9);
    // The digit is computed over the 24 positions before it is appended, as the 25th. In the
    // example above the weighted sum is 195, and 195 mod 11 = 8.
    campoLivre += DigitoCaixa(campoLivre);
    // The barcode still without its general digit: 3 + 1 + 4 + 10 + 25 = 43 positions. A value of
    // 123.45 enters as "0000012345".
    const QString corpo = NumeroEmDigitos(Numero, 3) + QLatin1Char('9') + fator +
                          NumeroEmDigitos(Centavos(Titulo.ValorDocumento()), 10) + campoLivre;
    // The general digit is the fifth position, so the body is split after its fourth character. It
    // has to be computed on the whole body before the split.
    return corpo.left(4) + CalcularDigitoCodigoBarras(corpo) + corpo.mid(4);
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuCaixaEconomica::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // The layout must be known first, as the same number differs by format: 6 is a liquidation in
    // CNAB 240 and a change of the company's own data in CNAB 400. A code without a row gives
    // toTipoOcorrenciaNenhum.
    return TipoDoCodigo(kOcorrenciasC104, Boleto()->LayoutRemessa, CodOcorrencia, toTipoOcorrenciaNenhum);
}

// The reverse of CodOcorrenciaToTipo under the same layout, with the code in two digits:
// toRetornoLiquidado gives "06" in CNAB 240 and "21" in CNAB 400.
QString TRADuCaixaEconomica::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    // Code 17 of CNAB 240 reads as this type, which has no code to write back.
    if (layout == c240 && TipoOcorrencia == toRetornoLiquidadoAposBaixaOuNaoRegistro)
        return QString();
    return CodigoDoTipo(kOcorrenciasC104, layout, TipoOcorrencia, 2);
}

// Goes from the type to its code and from the code to its text, so both steps use the current
// layout: under CNAB 400 toRetornoLiquidado becomes "21" and then "21-Liquidação".
QString TRADuCaixaEconomica::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // An empty code turns into 0, which no row carries. The type of CNAB 240 code 17 takes this
    // way, so the null text of its row is not reached from here.
    const int codigo = static_cast<int>(Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0));
    return DescricaoDoCodigo(kOcorrenciasC104, Boleto()->LayoutRemessa, codigo);
}

// Finds the reason's text in the group of the type and layout. A tariff reason 28 in CNAB 240 has
// no row among the bank's own, which is where the generic "NN - Outros Motivos" text comes in.
QString TRADuCaixaEconomica::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia,
                                                          int CodMotivo) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    // Tested before the fallback is chosen: a type that has no reasons in this layout gives an
    // empty text rather than a generic one.
    if (!GrupoDoTipo(kGruposMotivosC104, layout, TipoOcorrencia))
        return QString();
    const QString padrao =
        semOutrosMotivosC104(layout, TipoOcorrencia) ? QString() : QStringLiteral("%1 - Outros Motivos");
    // The reason in two digits at least: a wider one keeps all of its.
    const int digitos = std::max(2, static_cast<int>(QString::number(std::abs(CodMotivo)).size()));
    // The reason arrays are keyed by text such as "02", so a reason 2 has to be looked up with two
    // digits. Reason 123 keeps its three, and the absolute value above keeps a minus sign from
    // counting as a digit.
    return MotivoDoCodigo(kGruposMotivosC104, layout, TipoOcorrencia, CodMotivo, padrao, digitos);
}

// Unlike the return codes, these do not depend on the layout: the same rows serve CNAB 240 and
// 400. Code 14, for one, reads as the change of the fine's value or percentage from the bank's own
// rows.
TRADuTipoOcorrencia TRADuCaixaEconomica::CodOcorrenciaToTipoRemessa(int CodOcorrencia) const
{
    return TipoDoComando(kRemessaC104, kMovimentos240Febraban, CodOcorrencia);
}

// Not a full reverse of CodOcorrenciaToTipoRemessa: code 48 read and written again comes out as
// "01", which then reads as a registration. The test has to stay ahead of the lookup, since the
// bank's rows do hold 48 for this type.
QString TRADuCaixaEconomica::TipoOcorrenciaToCodRemessa(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // Code 48 reads as the minimum-value change, which is written as "01".
    if (TipoOcorrencia == toRemessaAlterarValorMinimo)
        return QStringLiteral("01");
    return ComandoDoTipo(kRemessaC104, kMovimentos240Febraban, TipoOcorrencia);
}

// Turns the channel number into its name without looking at the layout or at any object, so it can
// be called without a bank instance.
QString TRADuCaixaEconomica::CanalLiquidacaoToDescricao(int Codigo)
{
    static const char *const kCanais[] = {"Casa Lotérica",
                                          "Agências CAIXA",
                                          "Compensação Eletrônica",
                                          "Compensação Convencional",
                                          "Internet Banking",
                                          "Correspondente Bancário",
                                          "Em Cartório",
                                          "Comandada Banco",
                                          "Comandada Cliente via Arquivo",
                                          "Comandada Cliente On-line",
                                          "Decurso Prazo - Cliente",
                                          "Decurso Prazo - Banco",
                                          "Protestado"};
    // The limits follow the size of the array: 13 names for codes 2 to 14, with code 2 at index 0
    // and code 14 at index 12. A name added at the end needs the upper limit raised with it, and a
    // limit raised alone would read past the array.
    if (Codigo < 2 || Codigo > 14)
        return QString();
    return cnab::TextoDeTabela(kCanais[Codigo - 2]);
}

namespace radubancocaixa {

// The span points at a constant of static storage, so it stays valid for the whole run and the
// caller owns nothing.
std::span<const TOcorrenciaCNAB> OcorrenciasSicob()
{
    return kOcorrenciasSicobC104;
}

// Hands out the same tables the methods above read, not copies of them.
TTabelasCodigos TabelasCodigos()
{
    // The order follows the fields of TTabelasCodigos: occurrences first, then the reason groups.
    return {kOcorrenciasC104, kGruposMotivosC104};
}

} // namespace radubancocaixa
