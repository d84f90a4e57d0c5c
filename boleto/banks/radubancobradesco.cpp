/*
 * Gives bank 237 its slip fields and translates the occurrence and reason codes of its return
 * files into types and texts. The nosso número, its check digit and the free field come from the
 * title and the beneficiary; the free field's composer is static so that another bank's class can
 * use it. Code lookups depend on the boleto's remittance layout, because one code can mean
 * different things in CNAB 240 and CNAB 400, so that setting must match the file being read. A PIX
 * line of a CNAB 400 return adds a dynamic QR code to the title it is given with.
 */
#include "radubancobradesco.h"

#include "raduboleto.h"
#include "raduboleto_registro.h"

#include <limits>

using namespace cnab;

namespace {

// Occurrence code to type: the rows of the file's format (CNAB 240 or 400)
// first, then the rows both formats share.
constexpr TOcorrenciaCNAB kOcorrenciasBradesco[] = {
    {fc240, 4, toRetornoTransferenciaCarteiraEntrada},
    {fc240, 5, toRetornoTransferenciaCarteiraBaixa},
    {fc240, 7, toRetornoRecebimentoInstrucaoConcederDesconto},
    {fc240, 8, toRetornoRecebimentoInstrucaoCancelarDesconto},
    {fc240, 15, toRetornoBaixadoFrancoPagamento},
    {fc240, 24, toRetornoRetiradoDeCartorio},
    {fc240, 25, toRetornoBaixaPorProtesto},
    {fc240, 26, toRetornoComandoRecusado},
    {fc240, 27, toRetornoRecebimentoInstrucaoAlterarDados},
    {fc240, 33, toRetornoAcertoDadosRateioCredito},
    {fc240, 34, toRetornoCancelamentoDadosRateio},
    {fc240, 36, toRetornoConfirmacaoEmailSMS},
    {fc240, 37, toRetornoEmailSMSRejeitado},
    {fc240, 38, toRetornoAlterarPrazoLimiteRecebimento},
    {fc240, 39, toRetornoDispensarPrazoLimiteRecebimento},
    {fc240, 40, toRetornoAlteracaoSeuNumero},
    {fc240, 41, toRetornoAcertoControleParticipante},
    {fc240, 42, toRetornoRecebimentoInstrucaoAlterarNomeSacado},
    {fc240, 43, toRetornoAlterarSacadorAvalista},
    {fc240, 44, toRetornoChequeDevolvido},
    {fc240, 45, toRetornoChequeCompensado},
    {fc240, 46, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fc240, 47, toRetornoProtestoImediatoFalencia},
    {fc240, 48, toRemessaTransferenciaCarteira},
    {fc240, 49, toRetornoTipoCobrancaAlterado},
    {fc240, 50, toRetornoChequePendenteCompensacao},
    {fc240, 51, toRetornoTituloDDAReconhecidoPagador},
    {fc240, 52, toRetornoTituloDDANaoReconhecidoPagador},
    {fc240, 53, toRetornoTituloDDARecusadoCIP},
    {fc240, 54, toRetornoBaixaTituloNegativadoSemProtesto},
    {fc400, 10, toRetornoBaixadoInstAgencia},
    {fc400, 15, toRetornoLiquidadoEmCartorio},
    {fc400, 16, toRetornoTituloPagoEmCheque},
    {fc400, 18, toRetornoAcertoDepositaria},
    {fc400, 21, toRetornoAcertoControleParticipante},
    {fc400, 22, toRetornoTituloPagamentoCancelado},
    {fc400, 24, toRetornoEntradaRejeitaCEPIrregular},
    {fc400, 25, toRetornoProtestoImediatoFalencia},
    {fc400, 27, toRetornoBaixaRejeitada},
    {fc400, 32, toRetornoComandoRecusado},
    {fc400, 33, toRetornoRecebimentoInstrucaoAlterarDados},
    {fc400, 34, toRetornoRetiradoDeCartorio},
    {fc400, 40, toRetornoEstornoPagamento},
    {fc400, 55, toRetornoTituloSustadoJudicialmente},
    {fc400, 68, toRetornoAcertoDadosRateioCredito},
    {fc400, 69, toRetornoCancelamentoDadosRateio},
    {fc400, 74, toRetornoConfirmacaoPedidoExclNegativacao},
    {fcAmbos, 2, toRetornoRegistroConfirmado},
    {fcAmbos, 3, toRetornoRegistroRecusado},
    {fcAmbos, 6, toRetornoLiquidado},
    {fcAmbos, 9, toRetornoBaixadoViaArquivo},
    {fcAmbos, 11, toRetornoTituloEmSer},
    {fcAmbos, 12, toRetornoAbatimentoConcedido},
    {fcAmbos, 13, toRetornoAbatimentoCancelado},
    {fcAmbos, 14, toRetornoVencimentoAlterado},
    {fcAmbos, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar},
    {fcAmbos, 20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fcAmbos, 23, toRetornoEncaminhadoACartorio},
    {fcAmbos, 28, toRetornoDebitoTarifas},
    {fcAmbos, 29, toRetornoOcorrenciasDoSacado},
    {fcAmbos, 30, toRetornoAlteracaoOutrosDadosRejeitada},
    {fcAmbos, 35, toRetornoDesagendamentoDebitoAutomatico},
    {fcAmbos, 73, toRetornoConfirmacaoRecebPedidoNegativacao},
};

// Reason texts by occurrence type, in the bank's text file (data/bradesco.tsv)
// exactly as the bank gives them: most begin with their code, some do not,
// and a few carry another code in front (77).
// "Retorno Registro Confirmado"
constexpr TRADuTipoOcorrencia kTipoRetornoRegistroConfirmadoBradesco[] = {toRetornoRegistroConfirmado};

// "Retorno Registro Recusado"
constexpr TRADuTipoOcorrencia kTipoRetornoRegistroRecusadoBradesco[] = {toRetornoRegistroRecusado};

// "Retorno Liquidado"
constexpr TRADuTipoOcorrencia kTipoRetornoLiquidadoBradesco[] = {toRetornoLiquidado};

// "Retorno Baixado Via Arquivo"
constexpr TRADuTipoOcorrencia kTipoRetornoBaixadoViaArquivoBradesco[] = {toRetornoBaixadoViaArquivo};

// "Retorno Baixado InstAgencia"
constexpr TRADuTipoOcorrencia kTipoRetornoBaixadoInstAgenciaBradesco[] = {toRetornoBaixadoInstAgencia};

// "Retorno Abatimento Concedido"
constexpr TRADuTipoOcorrencia kTipoRetornoAbatimentoConcedidoBradesco[] = {toRetornoAbatimentoConcedido};

// "Retorno Abatimento Cancelado"
constexpr TRADuTipoOcorrencia kTipoRetornoAbatimentoCanceladoBradesco[] = {toRetornoAbatimentoCancelado};

// "Retorno Vencimento Alterado"
constexpr TRADuTipoOcorrencia kTipoRetornoVencimentoAlteradoBradesco[] = {toRetornoVencimentoAlterado};

// "Retorno Liquidado Em Cartorio"
constexpr TRADuTipoOcorrencia kTipoRetornoLiquidadoEmCartorioBradesco[] = {toRetornoLiquidadoEmCartorio};

// "Retorno Liquidado Apos Baixa Ou Nao Registro"
constexpr TRADuTipoOcorrencia kTipoRetornoLiquidadoAposBaixaOuNaoRegistroBradesco[] = {
    toRetornoLiquidadoAposBaixaOuNaoRegistro};

// "Retorno Entrada Rejeita CEP Irregular"
constexpr TRADuTipoOcorrencia kTipoRetornoEntradaRejeitaCEPIrregularBradesco[] = {
    toRetornoEntradaRejeitaCEPIrregular};

// "Retorno Comando Recusado"
constexpr TRADuTipoOcorrencia kTipoRetornoComandoRecusadoBradesco[] = {toRetornoComandoRecusado};

// "Retorno Baixa Rejeitada"
constexpr TRADuTipoOcorrencia kTipoRetornoBaixaRejeitadaBradesco[] = {toRetornoBaixaRejeitada};

// "Retorno Debito Tarifas"
constexpr TRADuTipoOcorrencia kTipoRetornoDebitoTarifasBradesco[] = {toRetornoDebitoTarifas};

// "Retorno Ocorrencias Do Sacado"
constexpr TRADuTipoOcorrencia kTipoRetornoOcorrenciasDoSacadoBradesco[] = {toRetornoOcorrenciasDoSacado};

// "Retorno Alteracao Outros Dados Rejeitada"
constexpr TRADuTipoOcorrencia kTipoRetornoAlteracaoOutrosDadosRejeitadaBradesco[] = {
    toRetornoAlteracaoOutrosDadosRejeitada};

// "Retorno Desagendamento Debito Automatico"
constexpr TRADuTipoOcorrencia kTipoRetornoDesagendamentoDebitoAutomaticoBradesco[] = {
    toRetornoDesagendamentoDebitoAutomatico};

// Ties each occurrence type to the name of its section in the text file. The same reason code can
// thus have a different text under each type, and a type without a row here, such as
// toRetornoTituloEmSer, ends in the general text for other reasons.
constexpr TGrupoMotivosCNAB kMotivosBradesco[] = {
    {kTipoRetornoRegistroConfirmadoBradesco, TTabelaTextos{"bradesco", "MotivosRetornoRegistroConfirmado"}},
    {kTipoRetornoRegistroRecusadoBradesco, TTabelaTextos{"bradesco", "MotivosRetornoRegistroRecusado"}},
    {kTipoRetornoLiquidadoBradesco, TTabelaTextos{"bradesco", "MotivosRetornoLiquidado"}},
    {kTipoRetornoBaixadoViaArquivoBradesco, TTabelaTextos{"bradesco", "MotivosRetornoBaixadoViaArquivo"}},
    {kTipoRetornoBaixadoInstAgenciaBradesco, TTabelaTextos{"bradesco", "MotivosRetornoBaixadoInstAgencia"}},
    {kTipoRetornoAbatimentoConcedidoBradesco, TTabelaTextos{"bradesco", "MotivosRetornoAbatimentoConcedido"}},
    {kTipoRetornoAbatimentoCanceladoBradesco, TTabelaTextos{"bradesco", "MotivosRetornoAbatimentoCancelado"}},
    {kTipoRetornoVencimentoAlteradoBradesco, TTabelaTextos{"bradesco", "MotivosRetornoVencimentoAlterado"}},
    {kTipoRetornoLiquidadoEmCartorioBradesco, TTabelaTextos{"bradesco", "MotivosRetornoLiquidadoEmCartorio"}},
    {kTipoRetornoLiquidadoAposBaixaOuNaoRegistroBradesco,
     TTabelaTextos{"bradesco", "MotivosRetornoLiquidadoAposBaixaOuNaoRegistro"}},
    {kTipoRetornoEntradaRejeitaCEPIrregularBradesco,
     TTabelaTextos{"bradesco", "MotivosRetornoEntradaRejeitaCEPIrregular"}},
    {kTipoRetornoComandoRecusadoBradesco, TTabelaTextos{"bradesco", "MotivosRetornoComandoRecusado"}},
    {kTipoRetornoBaixaRejeitadaBradesco, TTabelaTextos{"bradesco", "MotivosRetornoBaixaRejeitada"}},
    {kTipoRetornoDebitoTarifasBradesco, TTabelaTextos{"bradesco", "MotivosRetornoDebitoTarifas"}},
    {kTipoRetornoOcorrenciasDoSacadoBradesco, TTabelaTextos{"bradesco", "MotivosRetornoOcorrenciasDoSacado"}},
    {kTipoRetornoAlteracaoOutrosDadosRejeitadaBradesco,
     TTabelaTextos{"bradesco", "MotivosRetornoAlteracaoOutrosDadosRejeitada"}},
    {kTipoRetornoDesagendamentoDebitoAutomaticoBradesco,
     TTabelaTextos{"bradesco", "MotivosRetornoDesagendamentoDebitoAutomatico"}},
};

// Types whose reasons are searched by their text alone; for them a code is never read as a number.
bool soMotivoP8Bradesco(TRADuTipoOcorrencia tipo)
{
    return tipo == toRetornoAbatimentoCancelado || tipo == toRetornoAbatimentoConcedido ||
           tipo == toRetornoVencimentoAlterado;
}

} // namespace

TRADuBancoBradesco::TRADuBancoBradesco(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    // These widths add up to the free field: agency 4, carteira 2, nosso número 11, account 7 and
    // a closing zero make 25.
    Numero = 237;
    Digito = 2;
    Nome = QStringLiteral("BRADESCO");
    TamanhoMaximoNossoNum = 11;
    TamanhoAgencia = 4;
    TamanhoConta = 7;
    TamanhoCarteira = 2;
    // Weights 2 to 7; the calculator's first weight and start stay.
    ModuloMultiplicadorFinal = 7;
}

// Works on what the last calculation left in RADuCalcDigito, so it gives the right digit only
// directly after that calculation.
QString TRADuBancoBradesco::FormatarDigitoCalculado() const
{
    // With remainder 1 the subtraction 11 - 1 gives 10, which is no single digit; the letter P
    // stands for it.
    if (RADuCalcDigito.ModuloFinal() == 1)
        return QStringLiteral("P");
    return QString::number(RADuCalcDigito.DigitoFinal());
}

// Pads the agency and the account but takes the carteira and the number as they come, so the
// caller must bring them with 2 and 11 characters for the result to have 25.
QString TRADuBancoBradesco::CampoLivreModelo237(const TRADuCedente &Cedente, const QString &Carteira,
                                                const QString &Numero)
{
    // Agency 1234, carteira 09, number 00000000001 and account 56789 give 1234 09 00000000001
    // 0056789 0, without the blanks. An account longer than 7 keeps its last 7 characters, while
    // an agency is only filled up, to 4 digits.
    return ZerosAEsquerda(SomenteDigitos(Cedente.Agencia()), 4) + Carteira + Numero +
           ZerosAEsquerda(Cedente.Conta().right(7), 7) + QLatin1Char('0');
}

QString TRADuBancoBradesco::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    // The title's number goes in alone: unlike a bank that puts other codes in front, here it
    // fills the 11 positions by itself.
    return CampoLivreModelo237(Cedente(), Titulo.Carteira(), Titulo.NossoNumero());
}

TRADuTipoOcorrencia TRADuBancoBradesco::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // Code 15 shows why the layout is passed on: it is toRetornoBaixadoFrancoPagamento in CNAB 240
    // but toRetornoLiquidadoEmCartorio in CNAB 400.
    return TipoDoCodigo(kOcorrenciasBradesco, Boleto()->LayoutRemessa, CodOcorrencia);
}

// Searches in steps: by text alone for the three types above, otherwise by number, then by text
// for a confirmed entry, and at last the general text with the code in front. The order lets a
// numeric code match however many zeros it carries.
QString TRADuBancoBradesco::CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia TipoOcorrencia,
                                                            const QString &CodMotivo) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    // The placeholder receives the code when a text search finds nothing.
    const QString outros = QStringLiteral("%1 - Outros Motivos");
    // The PIX reasons of a changed title are text codes only.
    if (soMotivoP8Bradesco(TipoOcorrencia))
        return MotivoDoCodigo(kMotivosBradesco, layout, TipoOcorrencia, CodMotivo, outros);
    // "8" and "08" are one code.
    const qint64 numero = Inteiro(CodMotivo, -1);
    // Text that is no number arrives as -1 and skips this search. The upper limit protects the
    // cast to int, which would otherwise turn a huge value into some other code.
    if (numero >= 0 && numero <= std::numeric_limits<int>::max()) {
        // An empty default makes a miss recognizable, so that the search can go on instead of
        // ending in the general text.
        const QString texto =
            MotivoDoCodigo(kMotivosBradesco, layout, TipoOcorrencia, static_cast<int>(numero), QString());
        if (!texto.isEmpty())
            return texto;
    }
    // A confirmed entry also has the PIX registration codes "P1" to "P8".
    if (TipoOcorrencia == toRetornoRegistroConfirmado)
        return MotivoDoCodigo(kMotivosBradesco, layout, TipoOcorrencia, CodMotivo, outros);
    // The code is shown as it was received: an unlisted 08 stays 08, although it was searched as
    // 8.
    return CodMotivo + QStringLiteral(" - Outros Motivos");
}

QString TRADuBancoBradesco::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    // For carteira 09 and number 00000000001 the box shows 09/00000000001, a hyphen and the digit,
    // which may be the letter P.
    return Titulo.Carteira() + QLatin1Char('/') + Titulo.NossoNumero() + QLatin1Char('-') +
           CalcularDigitoVerificador(Titulo);
}

// Runs for a PIX line of the return and may be called with a null title.
void TRADuBancoBradesco::LerRetorno400Pix(TRADuTitulo *Titulo, const QString &Linha)
{
    // The base class gets the line first, even without a title, so its own handling does not
    // depend on the conditions below.
    TRADuBancoClass::LerRetorno400Pix(Titulo, Linha);
    // A PIX record above the first detail belongs to no title: skipped.
    if (!Titulo)
        return;
    const TLinhaCNAB l(Linha);
    // The address takes 77 positions from 29, up to 105, and the transaction identifier follows
    // directly with 35 from 106, up to 140.
    const QString url = l.Aparado(29, 77);
    const QString txId = l.Aparado(106, 35);
    // A dynamic QR code needs both the address and the identifier; with either one blank the
    // title's QR code is left as it was.
    if (url.isEmpty() || txId.isEmpty())
        return;
    // The code is written into the title itself, which is also passed in as the source of the
    // remaining data.
    Titulo->QrCode().GerarQRCodeDinamico(url, txId, *Titulo);
}

// Hands out both tables from the unnamed namespace, which code outside could not reach by name.
radubancobradesco::TTabelasCodigos radubancobradesco::TabelasCodigos()
{
    return {kOcorrenciasBradesco, kMotivosBradesco};
}
