/*
 * Prepares the check digit, free field and printed fields of an Itaú boleto and reads the bank's
 * CNAB 400 return into a list of titles. The same eight-digit title number goes into the check
 * digit, the barcode's free field and the printed number, so the three agree. Constant tables turn
 * the return's numeric and letter codes into types, reasons and texts, and the boleto's
 * LayoutRemessa picks the format's rows. The return reader checks the header, compares the
 * beneficiary, replaces its data and empties the title list before it walks the records. Each
 * title's occurrence type is set first, because it decides where the reason codes stand and which
 * table explains them.
 */
#include "radubancoitau.h"

#include "raduboleto.h"
#include "raduboleto_registro.h"

#include "platform/rtl/strutils.h"

using namespace cnab;

namespace {

// Occurrence code to type: the rows of the file's format first, then the
// rows both formats share; any other code is "Retorno Outras Ocorrencias".
constexpr TOcorrenciaCNAB kOcorrenciasItau[] = {
    {fc400, 7, toRetornoLiquidadoParcialmente},
    {fc400, 59, toRetornoBaixaCreditoCCAtravesSispag},
    {fc400, 64, toRetornoEntradaConfirmadaRateioCredito},
    {fc400, 65, toRetornoChequePendenteCompensacao},
    {fc400, 69, toRetornoChequeDevolvido},
    {fc400, 71, toRetornoEntradaRegistradaAguardandoAvaliacao},
    {fc400, 72, toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp},
    {fc400, 73, toRetornoConfirmacaoEntradaCobrancaSimples},
    {fc400, 76, toRetornoChequeCompensado},
    {fc240, 94, toRetornoConfirmaRecebimentoInstrucaoNaoNegativar},
    {fcAmbos, 2, toRetornoRegistroConfirmado},
    {fcAmbos, 3, toRetornoRegistroRecusado},
    {fcAmbos, 4, toRetornoAlteracaoDadosNovaEntrada},
    {fcAmbos, 5, toRetornoAlteracaoDadosBaixa},
    {fcAmbos, 6, toRetornoLiquidado},
    {fcAmbos, 8, toRetornoLiquidadoEmCartorio},
    {fcAmbos, 9, toRetornoBaixaSimples},
    {fcAmbos, 10, toRetornoBaixaPorTerSidoLiquidado},
    {fcAmbos, 11, toRetornoTituloEmSer},
    {fcAmbos, 12, toRetornoAbatimentoConcedido},
    {fcAmbos, 13, toRetornoAbatimentoCancelado},
    {fcAmbos, 14, toRetornoVencimentoAlterado},
    {fcAmbos, 15, toRetornoBaixaRejeitada},
    {fcAmbos, 16, toRetornoInstrucaoRejeitada},
    {fcAmbos, 17, toRetornoAlteracaoDadosRejeitados},
    {fcAmbos, 18, toRetornoCobrancaContratual},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar},
    {fcAmbos, 20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fcAmbos, 21, toRetornoRecebimentoInstrucaoNaoProtestar},
    {fcAmbos, 23, toRetornoEncaminhadoACartorio},
    {fcAmbos, 24, toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
    {fcAmbos, 25, toRetornoAlegacaoDoSacado},
    {fcAmbos, 26, toRetornoTarifaAvisoCobranca},
    {fcAmbos, 27, toRetornoTarifaExtratoPosicao},
    {fcAmbos, 28, toRetornoTarifaDeRelacaoDasLiquidacoes},
    {fcAmbos, 29, toRetornoTarifaDeManutencaoDeTitulosVencidos},
    {fcAmbos, 30, toRetornoDebitoTarifas},
    {fcAmbos, 32, toRetornoBaixaPorProtesto},
    {fcAmbos, 33, toRetornoCustasProtesto},
    {fcAmbos, 34, toRetornoCustasSustacao},
    {fcAmbos, 35, toRetornoCustasCartorioDistribuidor},
    {fcAmbos, 36, toRetornoCustasEdital},
    {fcAmbos, 37, toRetornoTarifaEmissaoBoletoEnvioDuplicata},
    {fcAmbos, 38, toRetornoTarifaInstrucao},
    {fcAmbos, 39, toRetornoTarifaOcorrencias},
    {fcAmbos, 40, toRetornoTarifaMensalEmissaoBoletoEnvioDuplicata},
    {fcAmbos, 41, toRetornoDebitoMensalTarifasExtradoPosicao},
    {fcAmbos, 42, toRetornoDebitoMensalTarifasOutrasInstrucoes},
    {fcAmbos, 43, toRetornoDebitoMensalTarifasManutencaoTitulosVencidos},
    {fcAmbos, 44, toRetornoDebitoMensalTarifasOutrasOcorrencias},
    {fcAmbos, 45, toRetornoDebitoMensalTarifasProtestos},
    {fcAmbos, 46, toRetornoDebitoMensalTarifasSustacaoProtestos},
    {fcAmbos, 47, toRetornoBaixaTransferenciaParaDesconto},
    {fcAmbos, 48, toRetornoCustasSustacaoJudicial},
    {fcAmbos, 51, toRetornoTarifaMensalRefEntradasBancosCorrespCarteira},
    {fcAmbos, 52, toRetornoTarifaMensalBaixasCarteira},
    {fcAmbos, 53, toRetornoTarifaMensalBaixasBancosCorrespCarteira},
    {fcAmbos, 54, toRetornoTarifaMensalLiquidacoesCarteira},
    {fcAmbos, 55, toRetornoTarifaMensalLiquidacoesBancosCorrespCarteira},
    {fcAmbos, 56, toRetornoCustasIrregularidade},
    {fcAmbos, 57, toRetornoInstrucaoCancelada},
    {fcAmbos, 60, toRetornoEntradaRejeitadaCarne},
    {fcAmbos, 61, toRetornoTarifaEmissaoAvisoMovimentacaoTitulos},
    {fcAmbos, 62, toRetornoDebitoMensalTarifaAvisoMovimentacaoTitulos},
    {fcAmbos, 63, toRetornoTituloSustadoJudicialmente},
    {fcAmbos, 74, toRetornoInstrucaoNegativacaoExpressaRejeitada},
    {fcAmbos, 75, toRetornoConfRecebimentoInstEntradaNegativacaoExpressa},
    {fcAmbos, 77, toRetornoConfRecebimentoInstExclusaoEntradaNegativacaoExpressa},
    {fcAmbos, 78, toRetornoConfRecebimentoInstCancelamentoNegativacaoExpressa},
    {fcAmbos, 79, toRetornoNegativacaoExpressaInformacional},
    {fcAmbos, 80, toRetornoConfEntradaNegativacaoExpressaTarifa},
    {fcAmbos, 82, toRetornoConfCancelamentoNegativacaoExpressaTarifa},
    {fcAmbos, 83, toRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa},
    {fcAmbos, 85, toRetornoTarifaPorBoletoAte03EnvioCobrancaAtivaEletronica},
    {fcAmbos, 86, toRetornoTarifaEmailCobrancaAtivaEletronica},
    {fcAmbos, 87, toRetornoTarifaSMSCobrancaAtivaEletronica},
    {fcAmbos, 88, toRetornoTarifaMensalPorBoletoAte03EnvioCobrancaAtivaEletronica},
    {fcAmbos, 89, toRetornoTarifaMensalEmailCobrancaAtivaEletronica},
    {fcAmbos, 90, toRetornoTarifaMensalSMSCobrancaAtivaEletronica},
    {fcAmbos, 91, toRetornoTarifaMensalExclusaoEntradaNegativacaoExpressa},
    {fcAmbos, 92, toRetornoTarifaMensalCancelamentoNegativacaoExpressa},
    {fcAmbos, 93, toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao},
};

// Reason texts by occurrence type, in the bank's text file (data/itau.tsv) in
// the bank's wording (upper case, accents, its dashes). The codes of the protest table (occurrence 24) whose
// wording is not at hand carry a neutral "Motivo <code>".
// "Retorno Alegacao DoSacado"
constexpr TRADuTipoOcorrencia kTiposAlegacaoDoSacadoItau[] = {toRetornoAlegacaoDoSacado};

// "Retorno Alteracao Dados Rejeitados"
constexpr TRADuTipoOcorrencia kTiposAlteracaoDadosRejeitadosItau[] = {toRetornoAlteracaoDadosRejeitados};

// "Retorno Baixa Rejeitada"
constexpr TRADuTipoOcorrencia kTiposBaixaRejeitadaItau[] = {toRetornoBaixaRejeitada};

// "Retorno Cheque Devolvido"
constexpr TRADuTipoOcorrencia kTiposChequeDevolvidoItau[] = {toRetornoChequeDevolvido};

// "Retorno Cobranca Contratual"
constexpr TRADuTipoOcorrencia kTiposCobrancaContratualItau[] = {toRetornoCobrancaContratual};

// "Retorno Entrada Rejeitada Carne" and "Retorno Registro Recusado"
constexpr TRADuTipoOcorrencia kTiposRegistroRecusadoItau[] = {toRetornoEntradaRejeitadaCarne,
                                                              toRetornoRegistroRecusado};

// "Retorno Instrucao Cancelada"
constexpr TRADuTipoOcorrencia kTiposInstrucaoCanceladaItau[] = {toRetornoInstrucaoCancelada};

// "Retorno Instrucao Protesto Rejeitada Sustada Ou Pendente"
constexpr TRADuTipoOcorrencia kTiposInstrucaoProtestoRejeitadaSustadaOuPendenteItau[] = {
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente};

// "Retorno Instrucao Rejeitada"
constexpr TRADuTipoOcorrencia kTiposInstrucaoRejeitadaItau[] = {toRetornoInstrucaoRejeitada};

// "Retorno Registro Confirmado"
constexpr TRADuTipoOcorrencia kTiposRegistroConfirmadoItau[] = {toRetornoRegistroConfirmado};

// Ties occurrence types to the text table that explains their reason codes. A group may serve
// several types: an "Entrada Rejeitada Carne" and a "Registro Recusado" both read
// MotivosRegistroRecusado. A type in no group has no table here, so its codes end in the fallback
// text of CodMotivoRejeicaoToDescricao.
constexpr TGrupoMotivosCNAB kMotivosItau[] = {
    {kTiposAlegacaoDoSacadoItau, TTabelaTextos{"itau", "MotivosAlegacaoDoSacado"}},
    {kTiposAlteracaoDadosRejeitadosItau, TTabelaTextos{"itau", "MotivosAlteracaoDadosRejeitados"}},
    {kTiposBaixaRejeitadaItau, TTabelaTextos{"itau", "MotivosBaixaRejeitada"}},
    {kTiposChequeDevolvidoItau, TTabelaTextos{"itau", "MotivosChequeDevolvido"}},
    {kTiposCobrancaContratualItau, TTabelaTextos{"itau", "MotivosCobrancaContratual"}},
    {kTiposRegistroRecusadoItau, TTabelaTextos{"itau", "MotivosRegistroRecusado"}},
    {kTiposInstrucaoCanceladaItau, TTabelaTextos{"itau", "MotivosInstrucaoCancelada"}},
    {kTiposInstrucaoProtestoRejeitadaSustadaOuPendenteItau,
     TTabelaTextos{"itau", "MotivosInstrucaoProtestoRejeitadaSustadaOuPendente"}},
    {kTiposInstrucaoRejeitadaItau, TTabelaTextos{"itau", "MotivosInstrucaoRejeitada"}},
    {kTiposRegistroConfirmadoItau, TTabelaTextos{"itau", "MotivosRegistroConfirmado"}},
};

// Carteiras whose DAC is taken over carteira and number only.
constexpr const char *kCarteirasDACItau[] = {"116", "117", "119", "134", "135", "136", "104", "147", "105",
                                             "112", "212", "166", "113", "126", "131", "145", "150", "168"};

// One row of the settlement table: how and where a title was paid.
struct TLiquidacaoItau
{
    // Two characters as they stand at 393-394 of a title record; compared without regard to case.
    const char *Codigo;
    // Holds accented text and dashes, so it goes through TextoDeTabela and not through a Latin-1
    // conversion.
    const char *Texto;
};

// Codes are unique, so the row order does not affect the search. The second character may be a
// digit: "B0" is written with a zero, not with the letter O.
constexpr TLiquidacaoItau kLiquidacoesItau[] = {
    {"AA", "CAIXA ELETRÔNICO BANCO ITAÚ"},
    {"AC", "PAGAMENTO EM CARTÓRIO AUTOMATIZADO"},
    {"AO", "ACERTO ONLINE"},
    {"BC", "BANCOS CORRESPONDENTES"},
    {"BF", "ITAÚ BANKFONE"},
    {"BL", "ITAÚ BANKLINE"},
    {"B0", "OUTROS BANCOS – RECEBIMENTO OFF-LINE"},
    {"B1", "OUTROS BANCOS – PELO CÓDIGO DE BARRAS"},
    {"B2", "OUTROS BANCOS – PELA LINHA DIGITÁVEL"},
    {"B3", "OUTROS BANCOS – PELO AUTO ATENDIMENTO"},
    {"B4", "OUTROS BANCOS – RECEBIMENTO EM CASA LOTÉRICA"},
    {"B5", "OUTROS BANCOS – CORRESPONDENTE"},
    {"B6", "OUTROS BANCOS – TELEFONE"},
    {"B7", "OUTROS BANCOS – ARQUIVO ELETRÔNICO"},
    {"CC", "AGÊNCIA ITAÚ – COM CHEQUE DE OUTRO BANCO ou (CHEQUE ITAÚ)"},
    {"CI", "CORRESPONDENTE ITAÚ"},
    {"CK", "SISPAG – SISTEMA DE CONTAS A PAGAR ITAÚ"},
    {"CP", "AGÊNCIA ITAÚ – POR DÉBITO EM CONTA CORRENTE, CHEQUE ITAÚ OU DINHEIRO"},
    {"DG", "AGÊNCIA ITAÚ – CAPTURADO EM OFF-LINE"},
    {"LC", "PAGAMENTO EM CARTÓRIO DE PROTESTO COM CHEQUE"},
    {"EA", "TERMINAL DE CAIXA"},
    {"Q0", "AGENDAMENTO – PAGAMENTO AGENDADO VIA BANKLINE OU OUTRO CANAL ELETRÔNICO E LIQUIDADO NA DATA "
           "INDICADA"},
    {"RA", "DIGITAÇÃO – REALIMENTAÇÃO AUTOMÁTICA"},
    {"ST", "PAGAMENTO VIA SELTEC"},
};

// One row of the document kind table, from the bank's number to the short kind name.
struct TEspecieItau
{
    // The number read from 174-175 of a title record.
    int Codigo;
    // Plain ASCII, as CodEspecieToEspecieDoc converts it with fromLatin1.
    const char *Especie;
};

// The numbering has gaps: 10, 11, 12 and 14 have no row and come out as "DV", while 0 has its own
// row and gives "99".
constexpr TEspecieItau kEspeciesItau[] = {
    {0, "99"}, {1, "DM"}, {2, "NP"}, {3, "NS"},  {4, "ME"},  {5, "RC"},  {6, "CT"},
    {7, "CS"}, {8, "DS"}, {9, "LC"}, {13, "ND"}, {15, "DD"}, {16, "EC"}, {17, "PS"},
};

// Pads the title number with zeros on the left to eight places, so "123" becomes "00000123". The
// check digit, the free field and the printed number must all use this form; a different padding
// in one of them would make the digit disagree with the number beside it.
QString nossoNumero8Itau(const TRADuTitulo &titulo)
{
    return ZerosAEsquerda(titulo.NossoNumero(), 8);
}

// Appends to both lists together, so that the code at one index and the text at the same index
// belong to the same reason. Adding to just one list would shift every later pair.
void registrarMotivoItau(TRADuTitulo &t, const QString &codigo, const QString &texto)
{
    t.MotivoRejeicaoComando.append(codigo);
    t.DescricaoMotivoRejeicaoComando.append(texto);
}

// The types whose reason is the four-digit code of the cancelled
// instruction or claim (302-305) instead of the four two-digit codes.
bool motivoQuatroDigitosItau(TRADuTipoOcorrencia tipo)
{
    // LerRetorno400 relies on this choice: for these three types it reads a single code at
    // 302-305, for the others it reads the slots from 378 to 385.
    return tipo == toRetornoAlegacaoDoSacado || tipo == toRetornoInstrucaoCancelada ||
           tipo == toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente;
}

} // namespace

// True when the check digit leaves out agency and account. The match is exact: "112" is found,
// while "0112" or "109" is not and takes the long form.
bool radubancoitau::CarteiraSemAgenciaConta(const QString &carteira)
{
    for (const char *c : kCarteirasDACItau)
        if (carteira == QLatin1String(c))
            return true;
    return false;
}

// Sets the bank's identity and field widths. The widths explain the fixed positions elsewhere: 3
// for the carteira plus 8 for the number puts the check digit in place 12 of the free field.
TRADuBancoItau::TRADuBancoItau(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 341;
    Digito = 7;
    Nome = QStringLiteral("BANCO ITAU SA");
    TamanhoMaximoNossoNum = 8;
    TamanhoAgencia = 4;
    TamanhoConta = 5;
    TamanhoCarteira = 3;
    TamanhoNumeroDocumento = 10;
    // The weights swing between 1 and 2 and start at 2, the rightmost digit's weight.
    // CalcularDigitoVerificador copies these three values into the calculator at each call.
    ModuloMultiplicadorInicial = 1;
    ModuloMultiplicadorFinal = 2;
    ModuloMultiplicadorAtual = 2;
}

// Worked example for carteira "112" and number "12345678", which use the short form: over
// 11212345678 the weighted digits from the right give 7, 7, 3, 5, 8, 3, 4, 1, 4, 1 and 2, a sum of
// 45, and so the digit 5.
QString TRADuBancoItau::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    // The base calculation with the modulo 10 formula: weights 2, 1 from the
    // right, products above 9 summed by their digits.
    RADuCalcDigito.DefinirPadrao();
    // The weights and formula are set again for every title, after the defaults, so nothing left
    // by an earlier calculation can influence this one.
    RADuCalcDigito.setMultiplicadorInicial(ModuloMultiplicadorInicial);
    RADuCalcDigito.setMultiplicadorFinal(ModuloMultiplicadorFinal);
    RADuCalcDigito.setMultiplicadorAtual(ModuloMultiplicadorAtual);
    RADuCalcDigito.setFormulaDigito(cdModulo10);
    RADuCalcDigito.setDocumento(MontarCampoCalculoDigito(Titulo));
    RADuCalcDigito.Calcular();
    // Takes no argument: the result is picked up from the calculator's state, so it has to follow
    // Calcular directly.
    return FormatarDigitoCalculado();
}

// Builds the digits that the check digit covers. The usual form is agency, account, carteira and
// number, 4 + 5 + 3 + 8 = 20 digits: agency "0057", account "12345", carteira "109" and number 1
// give "00571234510900000001". The listed carteiras use just the last 11. The account's own digit
// is in neither form.
QString TRADuBancoItau::MontarCampoCalculoDigito(const TRADuTitulo &Titulo) const
{
    const QString carteira = Titulo.Carteira();
    if (radubancoitau::CarteiraSemAgenciaConta(carteira))
        return carteira + nossoNumero8Itau(Titulo);
    const TRADuCedente &c = Cedente();
    return c.Agencia() + c.Conta() + carteira + nossoNumero8Itau(Titulo);
}

// Fills the 25 places of the barcode's free field: carteira 3, number 8, check digit 1, agency 4,
// account 5, account digit 1 and three zeros. With carteira "112", number "12345678", agency
// "0057" and account 12345-7 it is "112123456785" followed by "0057123457000". The total holds
// only if agency, account and carteira have their full widths, since just the number is padded
// here.
QString TRADuBancoItau::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    // SomenteDigitos covers the agency and account part alone, so punctuation there cannot
    // lengthen the field; carteira and number are taken as they are.
    return Titulo.Carteira() + nossoNumero8Itau(Titulo) + CalcularDigitoVerificador(Titulo) +
           SomenteDigitos(c.Agencia() + c.Conta() + c.ContaDigito + QStringLiteral("000"));
}

// Start of the title number in a return line, counted from 1. LerRetorno400 reads the number with
// its own literal 63, so a change of position has to be made in both places.
int TRADuBancoItau::PosicaoNossoNumeroRetorno() const
{
    return Boleto()->LayoutRemessa == c240 ? 41 : 63;
}

// Start of the carteira in a return line. As with the number, LerRetorno400 repeats the CNAB 400
// position, 83, as a literal.
int TRADuBancoItau::PosicaoCarteiraRetorno() const
{
    return Boleto()->LayoutRemessa == c240 ? 38 : 83;
}

void TRADuBancoItau::ValidarAgenciaDigito() const
{
    // The bank does not use an agency digit.
}

// The format comes from the boleto's LayoutRemessa, not from the line being read. Code 7 is a
// partial settlement in CNAB 400 but has no CNAB 240 row, and 94 is known in CNAB 240 alone.
TRADuTipoOcorrencia TRADuBancoItau::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return TipoDoCodigo(kOcorrenciasItau, Boleto()->LayoutRemessa, CodOcorrencia);
}

// The occurrence type selects the table before the code is looked up, so the same number can have
// different texts under a refused registration and a refused instruction.
QString TRADuBancoItau::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const
{
    // A code without a row: its first two digits and " - Outros Motivos".
    return MotivoDoCodigo(kMotivosItau, Boleto()->LayoutRemessa, TipoOcorrencia, CodMotivo,
                          QStringLiteral("%1 - Outros Motivos"), 2);
}

// Gives the printed form: carteira "112" and number "12345678" become "112/12345678-5", with the
// digit from CalcularDigitoVerificador.
QString TRADuBancoItau::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    QString texto = Titulo.Carteira() + nossoNumero8Itau(Titulo);
    // Inserting past the end would make QString fill the gap with spaces, so both positions are
    // limited to the current length for a short carteira.
    texto.insert(std::min<qsizetype>(3, texto.size()), QLatin1Char('/'));
    // Position 12 already counts the slash (3 + 1 + 8), so the slash has to go in first.
    texto.insert(std::min<qsizetype>(12, texto.size()), QLatin1Char('-'));
    return texto + CalcularDigitoVerificador(Titulo);
}

// Agency, account and account digit for print, such as "0057/12345-7"; the title plays no part.
QString TRADuBancoItau::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('/') + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}

// Returns the kind for a number in the table and "DV" for any other, so a title never gets an
// empty kind from here.
QString TRADuBancoItau::CodEspecieToEspecieDoc(int Codigo)
{
    for (const TEspecieItau &e : kEspeciesItau)
        if (e.Codigo == Codigo)
            return QString::fromLatin1(e.Especie);
    return QStringLiteral("DV");
}

// Trims the code and ignores case, so "bl " finds "ITAÚ BANKLINE". A blank or unknown code gives a
// null string; LerRetorno400 still keeps the raw code in CodigoLiquidacao.
QString TRADuBancoItau::CodLiquidacaoToDescricao(const QString &Codigo)
{
    const QString codigo = rtl::Trim(Codigo);
    for (const TLiquidacaoItau &l : kLiquidacoesItau)
        if (codigo.compare(QLatin1String(l.Codigo), Qt::CaseInsensitive) == 0)
            return cnab::TextoDeTabela(l.Texto);
    return QString();
}

// Reads in a fixed order: header, beneficiary's document, comparison, new beneficiary data,
// titles. The beneficiary and the title list stay untouched until ValidarDadosRetorno has
// returned.
void TRADuBancoItau::LerRetorno400(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    // value(0) yields an empty string for an empty list, where at(0) would be out of range; the
    // size test below then refuses the file.
    const TLinhaCNAB header(Retorno.value(0));
    // A file of one line is not a return file of this bank either.
    if (header.Inteiro(77, 3, -1) != Numero || Retorno.size() < 2)
        RecusarRetornoDeOutroBanco();

    const QString agencia = header.Aparado(27, 4);
    const QString conta = header.Aparado(33, 5);
    const QString contaDigito = header.Texto(38, 1);
    const QString nome = header.Aparado(47, 30);
    {
        // Lives just for this block, so record 0 is the one being read while the three header
        // fields are checked, and no longer afterwards.
        const cnab::TRegistroEmLeitura cabecalho(Retorno, 0);
        // The checks look at the raw text of the ranges that are converted right after the block.
        // Keep positions and lengths the same in both places.
        cnab::ConferirCampo(header.Texto(109, 5), cnab::kCampoNumeroArquivo);
        cnab::ConferirCampo(header.Texto(95, 6), cnab::kCampoDataArquivo);
        cnab::ConferirCampo(header.Texto(114, 6), cnab::kCampoDataCredito);
    }
    boleto->NumeroArquivo = static_cast<int>(header.Inteiro(109, 5));
    // A null QTime with a valid date makes QDateTime use midnight.
    boleto->DataArquivo = QDateTime(header.Data(95, 6), QTime());
    boleto->DataCreditoLanc = QDateTime(header.Data(114, 6), QTime());

    // The beneficiary's CPF/CNPJ comes from the first title record; a file
    // without one carries none (null: not compared).
    QString cnpjCpf;
    bool pessoaFisica = false;
    // The first record of type 1 speaks for the whole file; the loop stops there.
    for (qsizetype i = 1; i < Retorno.size(); ++i) {
        if (!Retorno.at(i).startsWith(QLatin1Char('1')))
            continue;
        const TLinhaCNAB detalhe(Retorno.at(i));
        pessoaFisica = detalhe.Inteiro(2, 2) == 1;
        // The document field spans 4 to 17. A CNPJ fills its 14 places, while an 11-digit CPF is
        // right-aligned and so starts at 4 + 14 - 11 = 7.
        cnpjCpf = pessoaFisica ? detalhe.Texto(7, 11) : detalhe.Texto(4, 14);
        if (cnpjCpf.isNull())
            cnpjCpf = QLatin1String("");
        break;
    }

    // Has to run before the assignments below: once the beneficiary holds the file's data, the
    // file would be compared with itself.
    ValidarDadosRetorno(agencia, conta, false, cnpjCpf);
    // A file that passes (or any file, with the beneficiary taken from it)
    // gives the beneficiary its data; the bank has no agency digit.
    TRADuCedente &cedente = boleto->Cedente();
    cedente.setTipoInscricao(pessoaFisica ? pFisica : pJuridica);
    cedente.Nome = nome;
    // Without a title record the beneficiary keeps the CPF/CNPJ it had.
    if (!cnpjCpf.isNull())
        cedente.setCNPJCPF(cnpjCpf);
    cedente.setAgencia(agencia);
    cedente.AgenciaDigito = QStringLiteral("0");
    cedente.setConta(conta);
    cedente.ContaDigito = contaDigito;

    // The list then holds this file's titles alone, and a second reading replaces the first
    // instead of adding to it.
    boleto->ListadeBoletos().Clear();
    TPercurso400 percurso;
    // Handles the records that are not titles. It depends on file order, as a type 3 line belongs
    // to the title read before it.
    percurso.Outro = [](const QString &linha, int, TRADuTitulo *atual) {
        // The PIX payload of the current title; none before the first title.
        if (atual && linha.startsWith(QLatin1Char('3')))
            atual->QrCode().Emv = TLinhaCNAB(linha).Aparado(2, 390);
    };
    // Turns one title record into one title. It captures by reference, which holds because
    // PercorrerRetorno400 uses it while this method is still running.
    percurso.Detalhe = [&](const QString &linha, int) {
        const TLinhaCNAB l(linha);
        // The title is already in the list while its fields are being filled.
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = l.Texto(38, 25);
        t.NumeroDocumento = l.Texto(117, 10);
        t.setCarteira(l.Texto(83, 3));
        // Set before the reasons, since both their place in the line and their texts depend on it.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(l.Inteiro(109, 2)));
        t.Sacado->NomeSacado = l.Texto(325, 30);

        const TRADuTipoOcorrencia tipo = t.OcorrenciaOriginal.Tipo;
        if (motivoQuatroDigitosItau(tipo)) {
            const qint64 codigo = l.Inteiro(302, 4);
            // Zero means no reason was given. The list keeps the code as written, with its leading
            // zeros, while the lookup uses the number: "0012" is stored and 12 is searched.
            if (codigo > 0)
                registrarMotivoItau(t, l.Texto(302, 4),
                                    CodMotivoRejeicaoToDescricao(tipo, static_cast<int>(codigo)));
        } else {
            // Visits four slots, at 378, 380, 382 and 384. A line with "03160000" there records
            // "03" and "16"; an empty slot is skipped without ending the loop, so a later one
            // still counts.
            for (int posicao = 378; posicao <= 384; posicao += 2) {
                const qint64 codigo = l.Inteiro(posicao, 2);
                if (codigo > 0)
                    registrarMotivoItau(t, l.Texto(posicao, 2),
                                        CodMotivoRejeicaoToDescricao(tipo, static_cast<int>(codigo)));
            }
        }

        t.DataOcorrencia = l.Data(111, 6);
        t.EspecieDoc = CodEspecieToEspecieDoc(static_cast<int>(l.Inteiro(174, 2)));
        const QDate vencimento = l.Data(147, 6);
        // An unreadable or blank date leaves the due date the title was created with.
        if (vencimento.isValid())
            t.setVencimento(vencimento);
        t.setValorDocumento(l.Valor(153, 13));
        // From here the amounts are adjoining fields of 13 places at 215, 228, 241, 254, 267 and
        // 280, assigned in another order than they stand in the line.
        t.ValorIOF = l.Valor(215, 13);
        t.ValorAbatimento = l.Valor(228, 13);
        t.ValorDesconto = l.Valor(241, 13);
        // The only amount in this reader converted to double.
        t.ValorMoraJuros = l.Valor(267, 13).toDouble();
        t.ValorOutrosCreditos = l.Valor(280, 13);
        t.ValorRecebido = l.Valor(254, 13);
        t.setNossoNumero(l.Texto(63, 8));
        t.ValorDespesaCobranca = l.Valor(176, 13);
        t.CodigoLiquidacao = l.Texto(393, 2);
        t.DescricaoLiquidacao = CodLiquidacaoToDescricao(t.CodigoLiquidacao);
        t.Liquidacao.Banco = static_cast<int>(l.Inteiro(166, 3, -1));
        t.Liquidacao.Agencia = l.Texto(169, 4);
        t.Liquidacao.Origem.clear();
        const QDate credito = l.Data(296, 6);
        // A title not yet credited may carry no date, and DataCredito is then left alone.
        if (credito.isValid())
            t.DataCredito = credito;
        // The write-off date follows the occurrence date for every occurrence type, not just for
        // settlements.
        if (t.DataOcorrencia.isValid())
            t.DataBaixa = t.DataOcorrencia;
        // Hands the title back to the walk, which makes it the current one for the type 3 lines
        // that follow.
        return &t;
    };
    PercorrerRetorno400(Retorno, percurso);
}

// Gives other code access to the tables that are local to this file. Both arrays have static
// storage, so references to them stay valid as long as the program runs.
radubancoitau::TTabelasCodigos radubancoitau::TabelasCodigos()
{
    return {kOcorrenciasItau, kMotivosItau};
}
