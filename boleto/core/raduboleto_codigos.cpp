/*
 * Translates between the codes banks use for occurrences and reasons, the occurrence types of the
 * component and their texts. The first half searches tables that the caller passes in: procurar
 * picks a row by file format, and the public functions turn that row into a type, a code or a
 * text, or fall back to the caller's default. Reasons take two steps, first the group that covers
 * the occurrence type and then the code inside it. The second half keeps the fixed table of type
 * texts, from which the list of types is derived, and the list of types that count as payment. It
 * keeps no changing state, so calls can come in any order.
 */
#include "raduboleto_codigos.h"

#include "raduboleto_registro.h"

#include <algorithm>
#include <array>

namespace {

// Tells whether a row is specific to the file's format. A layout other than c240 counts as CNAB
// 400. Rows marked fcAmbos do not match here on purpose of the two passes in procurar: they are
// considered only after the specific rows have failed.
bool doFormato(TFormatoCNAB formato, TRADuLayoutRemessa layout)
{
    return formato == (layout == c240 ? fc240 : fc400);
}

// Rows of the file's format first, then the common rows.
template <typename Linha, typename Confere>
const Linha *procurar(std::span<const Linha> tabela, TRADuLayoutRemessa layout, Confere confere)
{
    // Given a common row for code 6 and a fc240 row for the same code, a 240 file gets the fc240
    // row wherever it stands in the table, and a 400 file gets the common one. Among rows of equal
    // rank the first in the table wins, so the order of rows is part of the meaning.
    for (const Linha &l : tabela)
        if (doFormato(l.Formato, layout) && confere(l))
            return &l;
    // A single loop over both kinds of row would let a common row placed early hide the specific
    // one, which is why this pass is separate.
    for (const Linha &l : tabela)
        if (l.Formato == fcAmbos && confere(l))
            return &l;
    // Null means no row fits. Otherwise the pointer leads into the caller's table and is good only
    // while that table lives.
    return nullptr;
}

// Puts the code into a fallback text: "Motivo %1" with "07" gives "Motivo 07". Plain replacement
// fills in each %1 it finds, and a template without the mark comes back unchanged.
QString aplicarModelo(const QString &modelo, const QString &codigo)
{
    QString r = modelo;
    r.replace(QStringLiteral("%1"), codigo);
    return r;
}

// Finds the row of a reason in two steps, leaving the comparison of codes to the caller, so that
// the numeric and the text versions of MotivoDoCodigo share the search. Null stands both for a
// type without a group and for a group without the code; the callers treat the two alike and use
// their template.
const TMotivoCNAB *motivoDoGrupo(std::span<const TGrupoMotivosCNAB> grupos, TRADuLayoutRemessa layout,
                                 TRADuTipoOcorrencia tipo, auto confere)
{
    // Only one group is searched. If two groups of the same rank list the type, the first is taken
    // and a reason present only in the second is not found, so the reasons of a type belong
    // together in one group.
    const TGrupoMotivosCNAB *grupo = cnab::GrupoDoTipo(grupos, layout, tipo);
    if (!grupo)
        return nullptr;
    for (const TMotivoCNAB &m : grupo->Motivos)
        if (confere(m))
            return &m;
    return nullptr;
}

} // namespace

namespace cnab {

// Turns the code read from a return file into a type. A code missing from the table gives padrao,
// so the caller decides what an unknown occurrence becomes.
TRADuTipoOcorrencia TipoDoCodigo(std::span<const TOcorrenciaCNAB> tabela, TRADuLayoutRemessa layout,
                                 int codigo, TRADuTipoOcorrencia padrao)
{
    const TOcorrenciaCNAB *l =
        procurar(tabela, layout, [codigo](const TOcorrenciaCNAB &o) { return o.Codigo == codigo; });
    return l ? l->Tipo : padrao;
}

// The reverse of TipoDoCodigo, used to write a type as a code. Several codes may share a type, and
// then the first suitable row supplies the code, so the one to be written must come before the
// others of its format.
QString CodigoDoTipo(std::span<const TOcorrenciaCNAB> tabela, TRADuLayoutRemessa layout,
                     TRADuTipoOcorrencia tipo, int digitos, const QString &padrao)
{
    const TOcorrenciaCNAB *l =
        procurar(tabela, layout, [tipo](const TOcorrenciaCNAB &o) { return o.Tipo == tipo; });
    // The code is widened to the digits asked for, 6 in two digits being "06". The default is
    // returned as given, without widening, so the caller has to pass it at its final width.
    return l ? NumeroEmDigitos(l->Codigo, digitos) : padrao;
}

// Looks up the text a bank's table gives to a type. The caller's default covers both a type that
// is not in the table and one whose rows have no text.
QString DescricaoDoTipo(std::span<const TOcorrenciaCNAB> tabela, TRADuLayoutRemessa layout,
                        TRADuTipoOcorrencia tipo, const QString &padrao)
{
    // A row without a description does not end the search. If the fc240 row of a type has none and
    // a common row has one, the common text is used. Testing for null after the search instead
    // would stop at the first row and lose that text.
    const TOcorrenciaCNAB *l = procurar(tabela, layout, [tipo](const TOcorrenciaCNAB &o) {
        return o.Tipo == tipo && o.Descricao != nullptr;
    });
    return l ? TextoDeTabela(l->Descricao) : padrao;
}

// Works as DescricaoDoTipo does but goes by the code, which keeps apart two codes that share a
// type and have different texts.
QString DescricaoDoCodigo(std::span<const TOcorrenciaCNAB> tabela, TRADuLayoutRemessa layout, int codigo,
                          const QString &padrao)
{
    // The description is part of the condition here too, so a row that only maps the code to a
    // type is passed over in favour of a later one with text.
    const TOcorrenciaCNAB *l = procurar(tabela, layout, [codigo](const TOcorrenciaCNAB &o) {
        return o.Codigo == codigo && o.Descricao != nullptr;
    });
    return l ? TextoDeTabela(l->Descricao) : padrao;
}

// Numeric version, for banks whose reason codes are numbers: the row "07" is found with 7. The
// code should not be negative, since a row whose code is not a number reads as -1 in the
// comparison. Codes with letters belong to the version that takes text.
QString MotivoDoCodigo(std::span<const TGrupoMotivosCNAB> grupos, TRADuLayoutRemessa layout,
                       TRADuTipoOcorrencia tipo, int codigo, const QString &modeloPadrao, int digitos)
{
    const TMotivoCNAB *m = motivoDoGrupo(grupos, layout, tipo, [codigo](const TMotivoCNAB &l) {
        return Inteiro(QString::fromLatin1(l.Codigo), -1) == codigo;
    });
    // The fallback shows the code at the requested width, as the file has it: reason 7 in two
    // digits enters the template as "07".
    return m ? TextoDeTabela(m->Texto) : aplicarModelo(modeloPadrao, NumeroEmDigitos(codigo, digitos));
}

// Text version, for codes that may hold letters. The comparison is exact, so "A1" is found but "7"
// does not match the row "07", and a code cut with surrounding blanks matches no row without them.
// When nothing is found, the code goes into the template just as it was received.
QString MotivoDoCodigo(std::span<const TGrupoMotivosCNAB> grupos, TRADuLayoutRemessa layout,
                       TRADuTipoOcorrencia tipo, const QString &codigo, const QString &modeloPadrao)
{
    const TMotivoCNAB *m = motivoDoGrupo(
        grupos, layout, tipo, [&codigo](const TMotivoCNAB &l) { return codigo == QLatin1String(l.Codigo); });
    return m ? TextoDeTabela(m->Texto) : aplicarModelo(modeloPadrao, codigo);
}

// Finds the group of reasons that covers an occurrence type. A group can serve several types, so
// its list of types is searched inside the condition. The rank of rows is that of procurar: a
// group for the file's format replaces the common group as a whole, and the two are not merged. A
// reason given only in the common group is therefore not seen once a specific group exists for the
// type.
const TGrupoMotivosCNAB *GrupoDoTipo(std::span<const TGrupoMotivosCNAB> grupos, TRADuLayoutRemessa layout,
                                     TRADuTipoOcorrencia tipo)
{
    return procurar<TGrupoMotivosCNAB>(grupos, layout, [tipo](const TGrupoMotivosCNAB &g) {
        return std::ranges::find(g.Tipos, tipo) != std::ranges::end(g.Tipos);
    });
}

// Searches a plain list of reasons, without groups or formats, and gives the row itself instead of
// its text. The caller has to handle the null result, since there is no template to fall back on.
const TMotivoCNAB *MotivoDaTabela(std::span<const TMotivoCNAB> motivos, int codigo)
{
    // Rows whose code is not a number read as -1 below. Without this test, a call with -1 would
    // return the first such row as if it had been asked for.
    if (codigo < 0)
        return nullptr;
    // The comparison is by number, so zeros at the left of a row's code make no difference, and
    // the first of two equal codes is returned.
    for (const TMotivoCNAB &m : motivos)
        if (Inteiro(QString::fromLatin1(m.Codigo), -1) == codigo)
            return &m;
    return nullptr;
}

} // namespace cnab

// ------------------------------------------------------- occurrence types

namespace {

// Ties a type to its text. The rows are the single source for the functions below, in both
// directions, and for the list of all listed types.
struct DescricaoTipo
{
    TRADuTipoOcorrencia Tipo;
    // The literal is UTF-8, and some texts have accents, as in "Retorno Confirmação Instrucao
    // Protesto". TipoOcorrenciaPorDescricao decodes it as UTF-8 before comparing; reading it as
    // Latin-1 would keep those rows from matching.
    const char *Texto;
};

// Every type with its description text, in ordinal order.
constexpr DescricaoTipo kDescricoes[] = {
    {toRemessaRegistrar, "Remessa Registrar"},
    {toRemessaBaixar, "Remessa Baixar"},
    {toRemessaDebitarEmConta, "Remessa Debitar Em Conta"},
    {toRemessaConcederAbatimento, "Remessa Conceder Abatimento"},
    {toRemessaCancelarAbatimento, "Remessa Cancelar Abatimento"},
    {toRemessaConcederDesconto, "Remessa Conceder Desconto"},
    {toRemessaCancelarDesconto, "Remessa Cancelar Desconto"},
    {toRemessaAlterarVencimento, "Remessa Alterar Vencimento"},
    {toRemessaAlterarModalidade, "Remessa Alterar Modalidade"},
    {toRemessaProtestar, "Remessa Protestar"},
    {toRemessaSustarProtesto, "Remessa Sustar Protesto"},
    {toRemessaCancelarInstrucaoProtestoBaixa, "Remessa Cancelar Instrucao Protesto Baixa"},
    {toRemessaCancelarInstrucaoProtesto, "Remessa Cancelar Instrucao Protesto"},
    {toRemessaDispensarJuros, "Remessa Dispensar Juros"},
    {toRemessaAlterarNomeEnderecoSacado, "Remessa Alterar Nome Endereco Sacado"},
    {toRemessaAlterarNumeroControle, "Remessa Alterar Numero Controle"},
    {toRemessaOutrasOcorrencias, "Remessa Outras Ocorrencias"},
    {toRemessaAlterarControleParticipante, "Remessa Alterar Controle Participante"},
    {toRemessaAlterarSeuNumero, "Remessa Alterar Seu Numero"},
    {toRemessaCancelarInstrucao, "Remessa Cancelar Instrucao"},
    {toRemessaTransferenciaCarteira, "Remessa Transferencia Carteira"},
    {toRemessaAlterarUsoEmpresa, "Remessa Alterar Uso Empresa"},
    {toRemessaNaoProtestar, "Remessa Nao Protestar"},
    {toRemessaBaixaPagtoDiretoCedente, "Remessa Baixa Pagto Direto Cedente"},
    {toRemessaOutrasAlteracoes, "Remessa Outras Alteracoes"},
    {toRemessaNaoCobrarJurosMora, "Remessa Nao Cobrar Juros Mora"},
    {toRemessaAlterarValorTitulo, "Remessa Alterar Valor Titulo"},
    {toRemessaAlterarNumeroDiasProtesto, "Remessa Alterar Numero Dias Protesto"},
    {toRemessaAlterarPrazoProtesto, "Remessa Alterar Prazo Protesto"},
    {toRemessaAlterarPrazoDevolucao, "Remessa Alterar Prazo Devolucao"},
    {toRemessaAlterarOutrosDados, "Remessa Alterar Outros Dados"},
    {toRemessaAlterarDadosEmissaoBloqueto, "Remessa Alterar Dados Emissao Bloqueto"},
    {toRemessaAlterarProtestoDevolucao, "Remessa Alterar Protesto Devolucao"},
    {toRemessaAlterarDevolucaoProtesto, "Remessa Alterar Devolucao Protesto"},
    {toRemessaNegativacaoSerasa, "Remessa Negativacao Serasa"},
    {toRemessaExcluirNegativacaoSerasa, "Remessa Excluir Negativacao Serasa"},
    {toRemessaAlterarJurosMora, "Remessa Alterar Juros Mora"},
    {toRemessaAlterarValorPercentualMulta, "Remessa Alterar Valor Percentual Multa"},
    {toRemessaDispensarMulta, "Remessa Dispensar Multa"},
    {toRemessaAlterarDesconto, "Remessa Alterar Desconto"},
    {toRemessaNaoConcederDesconto, "Remessa Nao Conceder Desconto"},
    {toRemessaAlterarValorAbatimento, "Remessa Alterar Valor Abatimento"},
    {toRemessaAlterarPrazoLimiteRecebimento, "Remessa Alterar Prazo Limite Recebimento"},
    {toRemessaDispensarPrazoLimiteRecebimento, "Remessa Dispensar Prazo Limite Recebimento"},
    {toRemessaAlterarNumeroTituloBeneficiario, "Remessa Alterar Numero Titulo Beneficiario"},
    {toRemessaAlterarDadosPagador, "Remessa Alterar Dados Pagador"},
    {toRemessaAlterarDadosSacadorAvalista, "Remessa Alterar Dados Sacador Avalista"},
    {toRemessaRecusaAlegacaoPagador, "Remessa Recusa Alegacao Pagador"},
    {toRemessaAlterarDadosRateioCredito, "Remessa Alterar Dados Rateio Credito"},
    {toRemessaPedidoCancelamentoDadosRateioCredito, "Remessa Pedido Cancelamento Dados Rateio Credito"},
    {toRemessaPedidoDesagendamentoDebitoAutom, "Remessa Pedido Desagendamento Debito Autom"},
    {toRemessaAlterarValorMinimo, "Remessa Alterar Valor Minimo"},
    {toRemessaAlterarValorMaximo, "Remessa Alterar Valor Maximo"},
    {toRemessaExcluirNegativacaoSerasaBaixar, "Remessa Excluir Negativacao Serasa Baixar"},
    {toRemessaAlterarValorNominal, "Remessa Alterar Valor Nominal"},
    {toRetornoAbatimentoCancelado, "Retorno Abatimento Cancelado"},
    {toRetornoAbatimentoConcedido, "Retorno Abatimento Concedido"},
    {toRetornoAcertoControleParticipante, "Retorno Acerto Controle Participante"},
    {toRetornoAcertoDadosRateioCredito, "Retorno Acerto Dados Rateio Credito"},
    {toRetornoAcertoDepositaria, "Retorno Acerto Depositaria"},
    {toRetornoAguardandoAutorizacaoProtestoEdital, "Retorno Aguardando Autorizacao Protesto Edital"},
    {toRetornoAlegacaoDoSacado, "Retorno Alegacao DoSacado"},
    {toRetornoAlteracaoDadosBaixa, "Retorno Alteracao Dados Baixa"},
    {toRetornoAlteracaoDadosNovaEntrada, "Retorno Alteracao Dados Nova Entrada"},
    {toRetornoAlteracaoDadosRejeitados, "Retorno Alteracao Dados Rejeitados"},
    {toRetornoAlteracaoDataEmissao, "Retorno Alteracao Data Emissao"},
    {toRetornoAlteracaoEspecie, "Retorno Alteracao Especie"},
    {toRetornoAlteracaoInstrucao, "Retorno Alteracao Instrucao"},
    {toRetornoAlteracaoOpcaoDevolucaoParaProtestoConfirmada,
     "Retorno Alteracao Opcao Devolucao Para Protesto Confirmada"},
    {toRetornoAlteracaoOpcaoProtestoParaDevolucaoConfirmada,
     "Retorno Alteracao Opcao Protesto Para Devolucao Confirmada"},
    {toRetornoAlteracaoOutrosDadosRejeitada, "Retorno Alteracao Outros Dados Rejeitada"},
    {toRetornoAlteracaoReemissaoBloquetoConfirmada, "Retorno Alteracao Reemissao Bloqueto Confirmada"},
    {toRetornoAlteracaoSeuNumero, "Retorno Alteracao Seu Numero"},
    {toRetornoAlteracaoUsoCedente, "Retorno Alteracao Uso Cedente"},
    {toRetornoAlterarDataDesconto, "Retorno Alterar Data Desconto"},
    {toRetornoAlterarPrazoLimiteRecebimento, "Retorno Alterar Prazo Limite Recebimento"},
    {toRetornoAlterarSacadorAvalista, "Retorno Alterar Sacador Avalista"},
    {toRetornoBaixaAutomatica, "Retorno Baixa Automatica"},
    {toRetornoBaixaCreditoCCAtravesSispag, "Retorno Baixa Credito CC Atraves Sispag"},
    {toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp,
     "Retorno Baixa Credito CC Atraves Sispag Sem Titulo Corresp"},
    {toRetornoBaixado, "Retorno Baixado"},
    {toRetornoBaixadoFrancoPagamento, "Retorno Baixado FrancoPagamento"},
    {toRetornoBaixadoInstAgencia, "Retorno Baixado InstAgencia"},
    {toRetornoBaixadoPorDevolucao, "Retorno Baixado Por Devolucao"},
    {toRetornoBaixadoViaArquivo, "Retorno Baixado Via Arquivo"},
    {toRetornoBaixaLiquidadoEdital, "Retorno Baixa Liquidado Edital"},
    {toRetornoBaixaManualConfirmada, "Retorno Baixa Manual Confirmada"},
    {toRetornoBaixaOuLiquidacaoEstornada, "Retorno Baixa Ou Liquidacao Estornada"},
    {toRetornoBaixaPorProtesto, "Retorno Baixa Por Protesto"},
    {toRetornoBaixaPorTerSidoLiquidado, "Retorno Baixa Por Ter Sido Liquidado"},
    {toRetornoBaixaRejeitada, "Retorno Baixa Rejeitada"},
    {toRetornoBaixaSimples, "Retorno Baixa Simples"},
    {toRetornoBaixaSolicitada, "Retorno Baixa Solicitada"},
    {toRetornoBaixaTituloNegativadoSemProtesto, "Retorno Baixa Titulo Negativado Sem Protesto"},
    {toRetornoBaixaTransferenciaParaDesconto, "Retorno Baixa Transferencia Para Desconto"},
    {toRetornoCancelamentoDadosRateio, "Retorno Cancelamento Dados Rateio"},
    {toRetornoChequeCompensado, "Retorno Cheque Compensado"},
    {toRetornoChequeDevolvido, "Retorno Cheque Devolvido"},
    {toRetornoChequePendenteCompensacao, "Retorno Cheque Pendente Compensacao"},
    {toRetornoCobrancaContratual, "Retorno Cobranca Contratual"},
    {toRetornoCobrancaCreditar, "Retorno Cobranca Creditar"},
    {toRetornoComandoRecusado, "Retorno Comando Recusado"},
    {toRetornoConfCancelamentoNegativacaoExpressaTarifa,
     "Retorno Conf Cancelamento Negativacao Expressa Tarifa"},
    {toRetornoConfEntradaNegativacaoExpressaTarifa, "Retorno Conf Entrada Negativacao Expressa Tarifa"},
    {toRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa,
     "Retorno Conf Exclusao Entrada Negativacao Expressa Por Liquidacao Tarifa"},
    {toRetornoConfInstrucaoTransferenciaCarteira, "Retorno Conf Instrucao Transferencia Carteira"},
    {toRetornoConfirmacaoAlteracaoBancoSacado, "Retorno Confirmacao Alteracao Banco Sacado"},
    {toRetornoConfRecebimentoInstCancelamentoNegativacaoExpressa,
     "Retorno Conf Recebimento Inst Cancelamento Negativacao Expressa"},
    {toRetornoConfirmacaoEmailSMS, "Retorno Confirmacao Email SMS"},
    {toRetornoConfRecebimentoInstEntradaNegativacaoExpressa,
     "Retorno Conf Recebimento Inst Entrada Negativacao Expressa"},
    {toRetornoConfirmacaoExclusaoBancoSacado, "Retorno Confirmacao Exclusao Banco Sacado"},
    {toRetornoConfirmacaoInclusaoBancoSacado, "Retorno Confirmacao Inclusao Banco Sacado"},
    {toRetornoConfRecebimentoInstExclusaoEntradaNegativacaoExpressa,
     "Retorno Conf Recebimento Inst Exclusao Entrada Negativacao Expressa"},
    {toRetornoConfirmaRecebimentoInstrucaoNaoNegativar,
     "Retorno Confirma Recebimento Instrucao NaoNegativar"},
    {toRetornoConfirmacaoAlteracaoJurosMora, "Retorno Confirmacao Alteracao Juros Mora"},
    {toRetornoConfirmacaoEntradaCobrancaSimples, "Retorno Confirmacao Entrada Cobranca Simples"},
    {toRetornoConfirmacaoInstrucaoProtesto, "Retorno Confirmação Instrucao Protesto"},
    {toRetornoConfirmacaoInstrucaoSustarProtesto, "Retorno Confirmação Instrucao Sustar Protesto"},
    {toRetornoCustasCartorio, "Retorno Custas Cartorio"},
    {toRetornoConfirmacaoPedidoExclNegativacao, "Retorno Confirmacao Pedido Excl Negativacao"},
    {toRetornoConfirmacaoRecebPedidoNegativacao, "Retorno Confirmacao Receb Pedido Negativacao"},
    {toRetornoCustasCartorioDistribuidor, "Retorno Custas Cartorio Distribuidor"},
    {toRetornoCustasEdital, "Retorno Custas Edital"},
    {toRetornoCustasIrregularidade, "Retorno Custas Irregularidade"},
    {toRetornoCustasProtesto, "Retorno Custas Protesto"},
    {toRetornoDadosAlterados, "Retorno Dados Alterados"},
    {toRetornoDebitoCustasAntecipadas, "Retorno Debito Custas Antecipadas"},
    {toRetornoCustasSustacao, "Retorno Custas Sustacao"},
    {toRetornoCustasSustacaoJudicial, "Retorno Custas Sustacao Judicial"},
    {toRetornoDebitoEmConta, "Retorno Debito Em Conta"},
    {toRetornoDebitoDiretoAutorizado, "Retorno Debito Direto Autorizado"},
    {toRetornoDebitoDiretoNaoAutorizado, "Retorno Debito Direto NaoAutorizado"},
    {toRetornoDebitoMensalTarifasManutencaoTitulosVencidos,
     "Retorno Debito Mensal Tarifas Manutencao Titulos Vencidos"},
    {toRetornoDebitoMensalTarifaAvisoMovimentacaoTitulos,
     "Retorno Debito Mensal Tarifa Aviso Movimentacao Titulos"},
    {toRetornoDebitoMensalTarifasExtradoPosicao, "Retorno Debito Mensal Tarifas Extrado Posicao"},
    {toRetornoDebitoMensalTarifasOutrasInstrucoes, "Retorno Debito Mensal Tarifas Outras Instrucoes"},
    {toRetornoDebitoMensalTarifasOutrasOcorrencias, "Retorno Debito Mensal Tarifas Outras Ocorrencias"},
    {toRetornoDebitoTarifas, "Retorno Debito Tarifas"},
    {toRetornoDesagendamentoDebitoAutomatico, "Retorno Desagendamento Debito Automatico"},
    {toRetornoDebitoMensalTarifasProtestos, "Retorno Debito Mensal Tarifas Protestos"},
    {toRetornoDebitoMensalTarifasSustacaoProtestos, "Retorno Debito Mensal Tarifas SustacaoProtestos"},
    {toRetornoDescontoCancelado, "Retorno Desconto Cancelado"},
    {toRetornoDescontoConcedido, "Retorno Desconto Concedido"},
    {toRetornoDespesasProtesto, "Retorno Despesas Protesto"},
    {toRetornoDespesasSustacaoProtesto, "Retorno Despesas Sustacao Protesto"},
    {toRetornoDevolvidoPeloCartorio, "Retorno Devolvido Pelo Cartorio"},
    {toRetornoDescontoRetificado, "Retorno Desconto Retificado"},
    {toRetornoDespesaCartorio, "Retorno Despesa Cartorio"},
    {toRetornoEmailSMSRejeitado, "Retorno Email SMS Rejeitado"},
    {toRetornoEmissaoBloquetoBancoSacado, "Retorno Emissao Bloqueto Banco Sacado"},
    {toRetornoEncaminhadoACartorio, "Retorno Encaminhado A Cartorio"},
    {toRetornoEnderecoSacadoAlterado, "Retorno Endereco Sacado Alterado"},
    {toRetornoDispensarIndexador, "Retorno Dispensar Indexador"},
    {toRetornoDispensarPrazoLimiteRecebimento, "Retorno Dispensar Prazo Limite Recebimento"},
    {toRetornoEntradaEmCartorio, "Retorno Entrada Em Cartorio"},
    {toRetornoEntradaBorderoManual, "Retorno Entrada Bordero Manual"},
    {toRetornoEntradaRejeitaCEPIrregular, "Retorno Entrada Rejeita CEP Irregular"},
    {toRetornoEntradaConfirmadaRateioCredito, "Retorno Entrada Confirmada Rateio Credito"},
    {toRetornoEntradaBancoSacadoRejeitada, "Retorno Entrada Banco Sacado Rejeitada"},
    {toRetornoEntradaRegistradaAguardandoAvaliacao, "Retorno Entrada Registrada Aguardando Avaliacao"},
    {toRetornoEstornoBaixaLiquidacao, "Retorno Estorno Baixa Liquidacao"},
    {toRetornoEntradaRejeitadaCarne, "Retorno Entrada Rejeitada Carne"},
    {toRetornoEstornoProtesto, "Retorno Estorno Protesto"},
    {toRetornoInstrucaoCancelada, "Retorno Instrucao Cancelada"},
    {toRetornoEntradadeNegativacaoRejeitada, "Retorno Entrada de Negativação Rejeitada"},
    {toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente,
     "Retorno Instrucao Protesto Rejeitada Sustada Ou Pendente"},
    {toRetornoInstrucaoRejeitada, "Retorno Instrucao Rejeitada"},
    {toRetornoIOFInvalido, "Retorno IOFInvalido"},
    {toRetornoEqualizacaoVendor, "Retorno Equalizacao Vendor"},
    {toRetornoLiquidado, "Retorno Liquidado"},
    {toRetornoLiquidadoAposBaixaOuNaoRegistro, "Retorno Liquidado Apos Baixa Ou Nao Registro"},
    {toRetornoLiquidadoEmCartorio, "Retorno Liquidado Em Cartorio"},
    {toRetornoLiquidadoParcialmente, "Retorno Liquidado Parcialmente"},
    {toRetornoLiquidadoPorConta, "Retorno Liquidado PorConta"},
    {toRetornoLiquidadoSaldoRestante, "Retorno Liquidado Saldo Restante"},
    {toRetornoLiquidadoSemRegistro, "Retorno Liquidado Sem Registro"},
    {toRetornoManutencaoBancoSacadoRejeitada, "Retorno Manutencao Banco Sacado Rejeitada"},
    {toRetornoManutencaoSacadoRejeitada, "Retorno Manutencao Sacado Rejeitada"},
    {toRetornoEstornoPagamento, "Retorno Estorno Pagamento"},
    {toRetornoExclusaodeNegativacao, "Retorno Exclusão de Negativação"},
    {toRetornoNomeSacadoAlterado, "Retorno Nome Sacado Alterado"},
    {toRetornoOcorrenciasDoSacado, "Retorno Ocorrencias Do Sacado"},
    {toRetornoOutrasOcorrencias, "Retorno Outras Ocorrencias"},
    {toRetornoOutrasTarifasAlteracao, "Retorno Outras Tarifas Alteracao"},
    {toRetornoPagadorDDA, "Retorno Pagador DDA"},
    {toRetornoPrazoDevolucaoAlterado, "Retorno Prazo Devolucao Alterado"},
    {toRetornoPrazoProtestoAlterado, "Retorno Prazo Protesto Alterado"},
    {toRetornoProtestado, "Retorno Protestado"},
    {toRetornoProtestoImediatoFalencia, "Retorno Protesto Imediato Falencia"},
    {toRetornoProtestoOuSustacaoEstornado, "Retorno Protesto Ou Sustacao Estornado"},
    {toRetornoProtestoSustado, "Retorno Protesto Sustado"},
    {toRetornoRecebimentoInstrucaoAlterarDados, "Retorno Recebimento Instrucao Alterar Dados"},
    {toRetornoInclusaodeNegativacao, "Retorno Inclusão de Negativação"},
    {toRetornoInstrucaoNegativacaoExpressaRejeitada, "Retorno Instrucao Negativacao Expressa Rejeitada"},
    {toRetornoJurosDispensados, "Retorno Juros Dispensados"},
    {toRetornoRecebimentoInstrucaoAlterarTipoCobranca, "Retorno Recebimento Instrucao Alterar Tipo Cobranca"},
    {toRetornoManutencaoTituloVencido, "Retorno Manutencao Titulo Vencido"},
    {toRetornoRecebimentoInstrucaoAlterarVencimento, "Retorno Recebimento Instrucao Alterar Vencimento"},
    {toRetornoNegativacaoExpressaInformacional, "Retorno Negativacao Expressa Informacional"},
    {toRetornoRecebimentoInstrucaoCancelarAbatimento, "Retorno Recebimento Instrucao Cancelar Abatimento"},
    {toRetornoRecebimentoInstrucaoCancelarDesconto, "Retorno Recebimento Instrucao Cancelar Desconto"},
    {toRetornoRecebimentoInstrucaoConcederAbatimento, "Retorno Recebimento Instrucao Conceder Abatimento"},
    {toRetornoRecebimentoInstrucaoConcederDesconto, "Retorno Recebimento Instrucao Conceder Desconto"},
    {toRetornoRecebimentoInstrucaoAlterarEnderecoSacado,
     "Retorno Recebimento Instrucao Alterar EnderecoSacado"},
    {toRetornoRecebimentoInstrucaoNaoProtestar, "Retorno Recebimento Instrucao Nao Protestar"},
    {toRetornoRecebimentoInstrucaoProtestar, "Retorno Recebimento Instrucao Protestar"},
    {toRetornoRecebimentoInstrucaoSustarProtesto, "Retorno Recebimento Instrucao Sustar Protesto"},
    {toRetornoReembolsoDevolucaoDescontoVendor, "Retorno Reembolso Devolucao Desconto Vendor"},
    {toRetornoReembolsoNaoEfetuado, "Retorno Reembolso Nao Efetuado"},
    {toRetornoReembolsoTransferenciaDescontoVendor, "Retorno Reembolso Transferencia Desconto Vendor"},
    {toRetornoRegistroConfirmado, "Retorno Registro Confirmado"},
    {toRetornoRegistroRecusado, "Retorno Registro Recusado"},
    {toRetornoRelacaoDeTitulos, "Retorno Relacao De Titulos"},
    {toRetornoRemessaRejeitada, "Retorno Remessa Rejeitada"},
    {toRetornoReservado, "Retorno Reservado"},
    {toRetornoRetiradoDeCartorio, "Retorno Retirado De Cartorio"},
    {toRetornoSegundaViaInstrumentoProtesto, "Retorno Segunda Via Instrumento Protesto"},
    {toRetornoSegundaViaInstrumentoProtestoCartorio, "Retorno Segunda Via Instrumento Protesto Cartorio"},
    {toRetornoSolicitacaoImpressaoTituloConfirmada, "Retorno Solicitacao Impressao Titulo Confirmada"},
    {toRetornoSustacaoEnvioCartorio, "Retorno Sustacao Envio Cartorio"},
    {toRetornoRecebimentoInstrucaoAlterarJuros, "Retorno Recebimento Instrucao Alterar Juros"},
    {toRetornoRecebimentoInstrucaoAlterarNomeSacado, "Retorno Recebimento Instrucao Alterar NomeSacado"},
    {toRetornoTarifaManutencaoTitulosVencidos, "Retorno Tarifa Manutencao Titulos Vencidos"},
    {toRetornoRecebimentoInstrucaoAlterarValorTitulo, "Retorno Recebimento Instrucao Alterar Valor Titulo"},
    {toRetornoRecebimentoInstrucaoDispensarJuros, "Retorno Recebimento Instrucao Dispensar Juros"},
    {toRetornoTarifaAvisoCobranca, "Retorno Tarifa Aviso Cobranca"},
    {toRetornoTarifaDeManutencaoDeTitulosVencidos, "Retorno Tarifa De Manutencao De Titulos Vencidos"},
    {toRetornoTarifaDeRelacaoDasLiquidacoes, "Retorno Tarifa De Relacao Das Liquidacoes"},
    {toRetornoTarifaInstrucao, "Retorno Tarifa Instrucao"},
    {toRetornoTarifaMensalBaixasBancosCorrespCarteira,
     "Retorno Tarifa Mensal Baixas Bancos Corresp Carteira"},
    {toRetornoTarifaMensalBaixasCarteira, "Retorno Tarifa Mensal Baixas Carteira"},
    {toRetornoTarifaEmailCobrancaAtivaEletronica, "Retorno Tarifa Email Cobranca Ativa Eletronica"},
    {toRetornoTarifaEmissaoAvisoMovimentacaoTitulos, "Retorno Tarifa Emissao Aviso Movimentacao Titulos"},
    {toRetornoTarifaEmissaoBoletoEnvioDuplicata, "Retorno Tarifa Emissao Boleto Envio Duplicata"},
    {toRetornoTarifaExtratoPosicao, "Retorno Tarifa Extrato Posicao"},
    {toRetornoTarifaMensalCancelamentoNegativacaoExpressa,
     "Retorno Tarifa Mensal Cancelamento Negativacao Expressa"},
    {toRetornoTarifaMensalEmailCobrancaAtivaEletronica,
     "Retorno Tarifa Mensal Email Cobranca AtivaEletronica"},
    {toRetornoTarifaMensalEmissaoBoletoEnvioDuplicata,
     "Retorno Tarifa Mensal Emissao Boleto Envio Duplicata"},
    {toRetornoTarifaMensalExclusaoEntradaNegativacaoExpressa,
     "Retorno Tarifa Mensal Exclusao Entrada Negativacao Expressa"},
    {toRetornoTarifaMensalRefEntradasBancosCorrespCarteira,
     "Retorno Tarifa Mensal Ref Entradas Bancos Corresp Carteira"},
    {toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao,
     "Retorno Tarifa Mensal Exclusao Negativacao Expressa Por Liquidacao"},
    {toRetornoTarifaOcorrencias, "Retorno Tarifa Ocorrencias"},
    {toRetornoTarifaMensalLiquidacoesBancosCorrespCarteira,
     "Retorno Tarifa Mensal Liquidacoes Bancos Corresp Carteira"},
    {toRetornoTarifaMensalLiquidacoesCarteira, "Retorno Tarifa Mensal Liquidacoes Carteira"},
    {toRetornoTarifaMensalPorBoletoAte03EnvioCobrancaAtivaEletronica,
     "Retorno Tarifa Mensal Por Boleto Ate 03 Envio Cobranca Ativa Eletronica"},
    {toRetornoTituloDDANaoReconhecidoPagador, "Retorno Titulo DDA Nao Reconhecido Pagador"},
    {toRetornoTituloDDAReconhecidoPagador, "Retorno Titulo DDA Reconhecido Pagador"},
    {toRetornoTituloDDARecusadoCIP, "Retorno Titulo DDA Recusado CIP"},
    {toRetornoTituloEmSer, "Retorno Titulo Em Ser"},
    {toRetornoTituloJaBaixado, "Retorno Titulo Ja Baixado"},
    {toRetornoTituloNaoExiste, "Retorno Titulo Nao Existe"},
    {toRetornoTituloPagamentoCancelado, "Retorno Titulo Pagamento Cancelado"},
    {toRetornoTituloPagoEmCheque, "Retorno Titulo Pago Em Cheque"},
    {toRetornoTarifaMensalSMSCobrancaAtivaEletronica, "Retorno Tarifa Mensal SMS Cobranca Ativa Eletronica"},
    {toRetornoTransferenciaCarteira, "Retorno Transferencia Carteira"},
    {toRetornoTransferenciaCarteiraBaixa, "Retorno Transferencia Carteira Baixa"},
    {toRetornoTransferenciaCarteiraEntrada, "Retorno Transferencia Carteira Entrada"},
    {toRetornoTarifaPorBoletoAte03EnvioCobrancaAtivaEletronica,
     "Retorno Tarifa Por Boleto Ate 03 Envio Cobranca Ativa Eletronica"},
    {toRetornoTituloEmTransitoPagoCartorio, "Retorno Titulo Em Transito Pago Cartorio"},
    {toRetornoVencimentoAlterado, "Retorno Vencimento Alterado"},
    {toRetornoRejeicaoSacado, "Retorno Rejeicao Sacado"},
    {toRetornoAceiteSacado, "Retorno Aceite Sacado"},
    {toRetornoLiquidadoOnLine, "Retorno Liquidado On Line"},
    {toRetornoEstornoLiquidacaoOnLine, "Retorno Estorno Liquidacao On Line"},
    {toRetornoConfirmacaoAlteracaoValorNominal, "Retorno Confirmacao Alteracao Valor Nominal"},
    {toRetornoConfirmacaoAlteracaoValorMinimoMaximo, "Retorno Confirmacao Alteracao Valor Minimo Maximo"},
    {toTipoOcorrenciaNenhum, "Tipo Ocorrencia Nenhum"},
    {toRetornoConfRecebPedidoNegativacao, "Retorno Conf Receb Pedido Negativacao"},
    {toRetornoConfRecebPedidoExclusaoNegativacao, "Retorno Conf Receb Pedido Exclusao Negativacao"},
    {toRetornoConfEntradaNegativacao, "Retorno Conf Entrada Negativacao"},
    {toRetornoEntradaNegativacaoRejeitada, "Retorno Entrada Negativacao Rejeitada"},
    {toRetornoConfExclusaoNegativacao, "Retorno Conf Exclusao Negativacao"},
    {toRetornoExclusaoNegativacaoRejeitada, "Retorno Exclusao Negativacao Rejeitada"},
    {toRetornoExclusaoNegativacaoOutrosMotivos, "Retorno Exclusao Negativacao Outros Motivos"},
    {toRetornoOcorrenciaInfOutrosMotivos, "Retorno Ocorrencia Inf Outros Motivos"},
    {toRetornoTarifaSMSCobrancaAtivaEletronica, "Retorno Tarifa SMS Cobranca Ativa Eletronica"},
    {toRetornoTipoCobrancaAlterado, "Retorno Tipo Cobranca Alterado"},
    {toRetornoCobrancaEmTransito, "Retorno Cobranca Em Transito"},
    {toRetornoTituloSustadoJudicialmente, "Retorno Titulo Sustado Judicialmente"},
    {toRetornoTransferenciaCedente, "Retorno Transferencia Cedente"},
    {toRetornoSustacaoSolicitada, "Retorno Sustacao Solicitada"},
    {toRetornoIntencaoPagamento, "Retorno Intencao Pagamento"},
    {toRetornoConfirmacaoAlteracaoValorMinimo, "Retorno Confirmacao Alteracao Valor Minimo"},
    {toRetornoConfirmacaoAlteracaoValorMaximo, "Retorno Confirmacao Alteracao Valor Maximo"},
    {toRetornoAlteracaoQuantidadeParcela, "Retorno Alteracao Quantidade Parcela"},
};

// Checks at compile time that the types rise strictly from row to row. Because equal neighbours
// fail as well, a type listed twice is caught along with one out of place. A type left out is not:
// a gap in the ordinals still counts as rising, so a new enumerator needs its row added by hand.
constexpr bool emOrdem()
{
    // Starts at 1 because each row is compared with the one before it. Ordinals 4, 5, 7 pass; 4,
    // 5, 5 and 4, 7, 5 both fail at the last pair.
    for (size_t i = 1; i < std::size(kDescricoes); ++i)
        if (kDescricoes[i - 1].Tipo >= kDescricoes[i].Tipo)
            return false;
    return true;
}
// A row added at the end instead of at its ordinal place stops the build here, before
// TiposOcorrencia could give the types in another order.
static_assert(emOrdem(), "the description table follows the ordinals");

// Derived from the table at compile time, so the list has the same types in the same order and
// needs no upkeep of its own. It exists because TiposOcorrencia returns a span, which needs the
// types side by side in memory and not spread among the texts.
constexpr auto kTipos = [] {
    std::array<TRADuTipoOcorrencia, std::size(kDescricoes)> r{};
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = kDescricoes[i].Tipo;
    return r;
}();

} // namespace

// Gives the fixed text of a type, whichever bank it came from; DescricaoDoTipo gives the bank's
// own wording. The search goes by type and not by position, so it still works if the ordinals have
// gaps.
QString TipoOcorrenciaDescricao(TRADuTipoOcorrencia tipo)
{
    for (const DescricaoTipo &d : kDescricoes)
        if (d.Tipo == tipo)
            return cnab::TextoDeTabela(d.Texto);
    // A type without a row gives a null string, which also tests as empty.
    return QString();
}

// The reverse of TipoOcorrenciaDescricao. The match is exact in case, accents and spacing, so the
// text acts as a key: "Retorno IOFInvalido" is found and "Retorno IOF Invalido" is not. Correcting
// a spelling in the table would stop callers that hold the old text from finding its type.
bool TipoOcorrenciaPorDescricao(const QString &descricao, TRADuTipoOcorrencia &tipo)
{
    for (const DescricaoTipo &d : kDescricoes)
        if (descricao == QString::fromUtf8(d.Texto)) {
            // Written only on a match. After a false result the caller's variable keeps what it
            // had, so it can be preset with a default.
            tipo = d.Tipo;
            return true;
        }
    return false;
}

// Lists the types of the description table in ordinal order. The span looks at an array that lasts
// as long as the program, so it can be kept, and no copy is made.
std::span<const TRADuTipoOcorrencia> TiposOcorrencia()
{
    return kTipos;
}

namespace {

// The occurrences that tell the title was paid. Reversals of a payment,
// write-offs that only follow an earlier payment and a cheque still waiting
// to clear are left out: settling on them would book a payment that did not
// happen, or book one twice. A write-off by a credit to the account pays the
// title, and so does a cheque that cleared.
constexpr TRADuTipoOcorrencia kOcorrenciasDePagamento[] = {
    toRetornoLiquidado,
    toRetornoLiquidadoAposBaixaOuNaoRegistro,
    toRetornoLiquidadoEmCartorio,
    toRetornoLiquidadoParcialmente,
    toRetornoLiquidadoPorConta,
    toRetornoLiquidadoSaldoRestante,
    toRetornoLiquidadoSemRegistro,
    toRetornoLiquidadoOnLine,
    toRetornoBaixaLiquidadoEdital,
    toRetornoTituloPagoEmCheque,
    toRetornoTituloEmTransitoPagoCartorio,
    toRetornoBaixaCreditoCCAtravesSispag,
    toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp,
    toRetornoChequeCompensado,
};

} // namespace

// Tells whether an occurrence reports money received for the title. A type outside the list above
// gives false, so a new payment type is not treated as one until it is added there.
// toRetornoChequeCompensado gives true and toRetornoChequePendenteCompensacao false. True does not
// mean the title is paid in full, since toRetornoLiquidadoParcialmente is in the list; the amounts
// have to be looked at for that.
bool TipoOcorrenciaPagamento(TRADuTipoOcorrencia tipo)
{
    // The list is short and grouped by meaning, not sorted by ordinal, so it is searched from end
    // to end; a binary search would need it sorted first.
    return std::find(std::begin(kOcorrenciasDePagamento), std::end(kOcorrenciasDePagamento), tipo) !=
           std::end(kOcorrenciasDePagamento);
}
