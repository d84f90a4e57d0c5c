#pragma once
// What the CNAB 400 layouts of Bic, Banco do Nordeste and HSBC share: the
// reason texts of a return occurrence (the rejection, write-off, fee, payment
// and payer reasons of the bank-237 CNAB 400 model), the remittance command
// codes both ways and the species codes of their remittance details, and the
// layouts' base that answers the reasons and commands by them.
#include "raduboleto_bancoclass.h"
#include "raduboleto_codigos.h"
#include "raduboleto_tipos.h"

#include <QString>
#include <array>
#include <span>

namespace cnab400 {

// The text of reason `codigo` under occurrence `tipo`, exactly as the bank
// gives it; a code the type's group does not list (and any code under a type
// without a group) gives the code in two characters (116 gives "11")
// followed by " - Outros Motivos".
QString MotivoRejeicao(TRADuTipoOcorrencia tipo, int codigo);
// The groups of the table, for the tests that count and walk them.
std::span<const TGrupoMotivosCNAB> GruposMotivos();

// A remittance command code read as an occurrence type (2 write-off, 4 and 5
// rebate, 6 due date, 8 control number, 9 protest, 18 and 19 protest
// cancellations, 31 other data); any other code registers.
TRADuTipoOcorrencia ComandoParaTipoRemessa(int codigo);
// The command code a remittance detail writes for the title's occurrence
// type: "01" (register) for any type without a code of its own.
QString TipoRemessaParaComando(TRADuTipoOcorrencia tipo);
// The species code of the detail: DM 01, NP 02, NS 03, CS 04, ND 11, DS 12,
// compared without surrounding blanks; any other species as stored.
QString CodigoEspecie(const QString &especie);

// The return occurrences the CNAB 400 layouts of Bic and HSBC give alike:
// code, type and text. Each layout's table is these rows followed by its own
// (cnab::Juntar); a code reads as the first row with it and a type is written
// as the first row with it, so a layout's own row never stands before these.
inline constexpr std::array<TOcorrenciaCNAB, 23> kOcorrencias = {{
    {fcAmbos, 2, toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {fcAmbos, 3, toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {fcAmbos, 6, toRetornoLiquidado, "06-Liquidação normal"},
    {fcAmbos, 9, toRetornoBaixadoViaArquivo, "09-Baixado Automaticamente via Arquivo"},
    {fcAmbos, 10, toRetornoBaixadoInstAgencia, "10-Baixado conforme instruções da Agência"},
    {fcAmbos, 11, toRetornoTituloEmSer, "11-Em Ser - Arquivo de Títulos pendentes"},
    {fcAmbos, 12, toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {fcAmbos, 13, toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {fcAmbos, 14, toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {fcAmbos, 15, toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {fcAmbos, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro,
     "17-Liquidação após baixa ou Título não registrado"},
    {fcAmbos, 18, toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {fcAmbos, 20, toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação Recebimento Instrução Sustação de Protesto"},
    {fcAmbos, 21, toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {fcAmbos, 23, toRetornoEncaminhadoACartorio, "23-Entrada do Título em Cartório"},
    {fcAmbos, 24, toRetornoEntradaRejeitaCEPIrregular, "24-Entrada rejeitada por CEP Irregular"},
    {fcAmbos, 27, toRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {fcAmbos, 28, toRetornoDebitoTarifas, "28-Débito de tarifas/custas"},
    {fcAmbos, 29, toRetornoOcorrenciasDoSacado, "29-Ocorrências do Sacado"},
    {fcAmbos, 30, toRetornoAlteracaoOutrosDadosRejeitada, "30-Alteração de Outros Dados Rejeitados"},
    {fcAmbos, 32, toRetornoComandoRecusado, "32-Instrução Rejeitada"},
    {fcAmbos, 35, toRetornoDesagendamentoDebitoAutomatico, "35-Desagendamento do débito automático"},
}};

} // namespace cnab400

// The base of the layouts on the bank-237 CNAB 400 model: a return reason is
// the model's text (cnab400::MotivoRejeicao) and a remittance command reads
// back by the model's list (cnab400::ComandoParaTipoRemessa).
class TRADuBancoModelo400 : public TRADuBancoClass
{
  public:
    using TRADuBancoClass::TRADuBancoClass;

    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) const override;
};
