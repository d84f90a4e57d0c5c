/*
 * Supplies the Banestes rules for a boleto: the check digits of the nosso número, the printed
 * boxes, the barcode, and the translation of occurrence, command and reason codes. The barcode
 * path runs from the title and the beneficiary through MontarChaveCodigoBarras to
 * MontarCodigoBarras, which keeps the accepted key in ChaveCodigoBarras. The code lookups hold no
 * state: they search the constant tables by the boleto's LayoutRemessa, so that field must already
 * name the right format when they are called. Descriptions go from type to code to text, which
 * makes the occurrence table the one place where a code and its wording are tied together.
 */
#include "radubancobanestes.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"

#include "platform/rtl/strutils.h"

#include <algorithm>

using namespace cnab;

namespace {

// ------------------------------------------------------------ occurrences
//
// One table for both return formats: a code reads as its type, the type gives
// the code back, and the code names its description.
constexpr TOcorrenciaCNAB kOcorrenciasBanestes[] = {
    {fcAmbos, 2, toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {fcAmbos, 3, toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {fcAmbos, 4, toRetornoTransferenciaCarteiraEntrada, "04-Transferência de Carteira - Entrada"},
    {fcAmbos, 5, toRetornoTransferenciaCarteiraBaixa, "05-Transferencia Carteira - Baixa"},
    {fcAmbos, 6, toRetornoLiquidado, "06-Liquidação"},
    {fcAmbos, 7, toRetornoRecebimentoInstrucaoConcederDesconto,
     "07-Confirmação do Recebimento da Instrução de Desconto"},
    {fcAmbos, 8, toRetornoRecebimentoInstrucaoCancelarDesconto,
     "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {fcAmbos, 9, toRetornoBaixado, "09-Baixa"},
    {fcAmbos, 11, toRetornoTituloEmSer, "11-Título em Carteira(Em Ser)"},
    {fcAmbos, 12, toRetornoAbatimentoConcedido, "12-Confirmação do Recebimento de Instruções de Abatimento"},
    {fcAmbos, 13, toRetornoAbatimentoCancelado,
     "13-Confirmação do Recebimento de Instrução de Cancelamento de Abatimento"},
    {fcAmbos, 14, toRetornoVencimentoAlterado,
     "14-Confirmação do Recebimento de Instrução de Alteração de Vencimento"},
    {fcAmbos, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro,
     "17-Liquidação após Baixa ou Liquidação de Título não Registrado"},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar,
     "19-Confirmação de Recebimento de Instrução de Protesto"},
    {fcAmbos, 20, toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação de Recebimento de Instrução de Sustação/Cancelamento de Protesto"},
    {fcAmbos, 21, toRetornoSegundaViaInstrumentoProtesto,
     "21-Solicitação de Segunda Via de Instrumento de Protesto"},
    {fcAmbos, 22, toRetornoSegundaViaInstrumentoProtestoCartorio,
     "22-Segunda Via de Instrumento de Protesto Emitida pelo Cartório"},
    {fcAmbos, 23, toRetornoEncaminhadoACartorio, "23-Remessa a Cartório"},
    {fcAmbos, 24, toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente,
     "24-Retirada de Cartório e Manutenção em Carteira"},
    {fcAmbos, 25, toRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {fcAmbos, 26, toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {fcAmbos, 27, toRetornoDadosAlterados, "27-Confirmação do Pedido de Alteração Outros Dados"},
    {fcAmbos, 28, toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {fcAmbos, 29, toRetornoOcorrenciasDoSacado, "29-Ocorrência do Sacado"},
    {fcAmbos, 30, toRetornoAlteracaoDadosRejeitados, "30-Alteração de Outros Dados Rejeitada"},
    {fcAmbos, 33, toRetornoAcertoDadosRateioCredito,
     "33-Confirmação da Alteração dos Dados do Rateio de Crédito"},
    {fcAmbos, 34, toRetornoCancelamentoDadosRateio,
     "34-Confirmação do Cancelamento dos Dados do Rateio de Crédito"},
    {fcAmbos, 35, toRetornoDesagendamentoDebitoAutomatico,
     "35-Confirmação do Cancelamento do Débito Automático Agendado"},
    {fcAmbos, 40, toRetornoAlteracaoSeuNumero,
     "40-Confirmação da Alteração do Número do Título Dado pelo Cedente"},
    {fcAmbos, 42, toRetornoRecebimentoInstrucaoAlterarDados,
     "42-Confirmação da Alteração dos Dados do Sacado"},
    {fcAmbos, 43, toRetornoAlterarSacadorAvalista,
     "43-Confirmação da Alteração dos Dados do Sacador Avalista"},
    {fcAmbos, 51, toRetornoTituloDDAReconhecidoPagador, "51-Título DDA Reconhecido pelo Sacado"},
    {fcAmbos, 52, toRetornoTituloDDANaoReconhecidoPagador, "52-Título DDA Não Reconhecido pelo Sacado"},
    {fcAmbos, 53, toRetornoTituloDDARecusadoCIP, "53-Título DDA Recusado pela CIP"},
    {fcAmbos, 98, toRetornoProtestado, "98-Instrução de Protesto Processada"},
    {fcAmbos, 99, toRetornoRemessaRejeitada, "99-Remessa Rejeitada"},
};

// The commands of a remittance, by the format being written; a type without
// a row is a new entry ("01").
constexpr TOcorrenciaCNAB kComandosBanestes[] = {
    {fcAmbos, 2, toRemessaBaixar},
    {fcAmbos, 4, toRemessaConcederAbatimento},
    {fcAmbos, 5, toRemessaCancelarAbatimento},
    {fcAmbos, 6, toRemessaAlterarVencimento},
    {fcAmbos, 9, toRemessaProtestar},
    {fcAmbos, 23, toRemessaAlterarDadosPagador},
    {fcAmbos, 24, toRemessaAlterarDadosSacadorAvalista},

    {fc240, 7, toRemessaConcederDesconto},
    {fc240, 8, toRemessaCancelarDesconto},
    {fc240, 10, toRemessaCancelarInstrucaoProtestoBaixa},
    {fc240, 11, toRemessaCancelarInstrucaoProtesto},
    {fc240, 13, toRemessaNaoCobrarJurosMora},
    {fc240, 31, toRemessaAlterarOutrosDados},
    {fc240, 12, toRemessaAlterarJurosMora},
    {fc240, 14, toRemessaAlterarValorPercentualMulta},
    {fc240, 15, toRemessaDispensarMulta},
    {fc240, 16, toRemessaAlterarDesconto},
    {fc240, 18, toRemessaAlterarValorAbatimento},
    {fc240, 21, toRemessaAlterarNumeroTituloBeneficiario},
    {fc240, 30, toRemessaRecusaAlegacaoPagador},
    {fc240, 33, toRemessaAlterarDadosRateioCredito},
    {fc240, 34, toRemessaPedidoCancelamentoDadosRateioCredito},
    {fc240, 35, toRemessaPedidoDesagendamentoDebitoAutom},

    {fc400, 12, toRemessaConcederDesconto},
    {fc400, 13, toRemessaCancelarDesconto},
    {fc400, 20, toRemessaCancelarInstrucaoProtestoBaixa},
    {fc400, 18, toRemessaCancelarInstrucaoProtesto},
    {fc400, 8, toRemessaAlterarSeuNumero},
    {fc400, 7, toRemessaAlterarUsoEmpresa},
    {fc400, 10, toRemessaNaoProtestar},
    {fc400, 11, toRemessaNaoCobrarJurosMora},
    {fc400, 17, toRemessaAlterarJurosMora},
    {fc400, 15, toRemessaAlterarValorPercentualMulta},
    {fc400, 16, toRemessaDispensarMulta},
    {fc400, 14, toRemessaAlterarDesconto},
    {fc400, 19, toRemessaAlterarValorAbatimento},
};

// ------------------------------------------------------------ reasons

constexpr TRADuTipoOcorrencia kTiposRejeicaoBanestes[] = {
    toRetornoAlteracaoDadosRejeitados, toRetornoInstrucaoRejeitada, toRetornoRegistroConfirmado,
    toRetornoRegistroRecusado};

// A write-off shares its reasons with the two settlement types, so a reason code under occurrence
// 09 is looked up in the same text table as one under 06 or 17.
constexpr TRADuTipoOcorrencia kTiposLiquidacaoBanestes[] = {toRetornoBaixado, toRetornoLiquidado,
                                                            toRetornoLiquidadoAposBaixaOuNaoRegistro};

// toRetornoTarifaOcorrencias has no row in kOcorrenciasBanestes, yet its reasons are still looked
// up here when a caller passes that type directly.
constexpr TRADuTipoOcorrencia kTiposTarifaBanestes[] = {toRetornoDebitoTarifas, toRetornoTarifaOcorrencias};

// The three groups whose unlisted codes read "NN - Outros Motivos".
constexpr TGrupoMotivosCNAB kGruposMotivosBanestes[] = {
    {kTiposRejeicaoBanestes, TTabelaTextos{"banestes", "MotivosRejeicao"}},
    {kTiposLiquidacaoBanestes, TTabelaTextos{"banestes", "MotivosLiquidacao"}},
    {kTiposTarifaBanestes, TTabelaTextos{"banestes", "MotivosTarifa"}},
};

// Kept out of kGruposMotivosBanestes because CodMotivoRejeicaoToDescricao picks the fallback text
// by whether a type is found there; moved into it, unlisted codes of this type would stop reading
// empty.
constexpr TRADuTipoOcorrencia kTiposOutrasBanestes[] = {toRetornoOutrasOcorrencias};

constexpr TTabelaTextos kMotivosOutrasBanestes{"banestes", "MotivosOutras"};

// Its unlisted codes, and every type outside the four groups, read empty.
constexpr TGrupoMotivosCNAB kGrupoOutrasBanestes[] = {{kTiposOutrasBanestes, kMotivosOutrasBanestes}};

} // namespace

// ------------------------------------------------------------ identity

TRADuBancoBanestes::TRADuBancoBanestes(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    // Stored without its leading zero; the barcode and its key both write it through
    // NumeroEmDigitos with width 3, which gives "021".
    Numero = 21;
    Digito = 3;
    Nome = QStringLiteral("Banestes");
    // Must agree with the 8 characters that MontarChaveCodigoBarras takes from the nosso número: a
    // shorter one leaves the key base under 23 digits and is refused.
    TamanhoMaximoNossoNum = 8;
    TamanhoAgencia = 3;
    // The same width as the account part of the barcode key; changing one without the other breaks
    // the 23-digit count there.
    TamanhoConta = 11;
    TamanhoCarteira = 2;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 40;
    CodigosMoraAceitos = QStringLiteral("01239");
}

// Neither the agency nor the account of a Banestes beneficiary has a digit.
void TRADuBancoBanestes::ValidarAgenciaDigito() const {}

// The empty body overrides the base class, so an account without a digit raises nothing at this
// step.
void TRADuBancoBanestes::ValidarContaDigito() const {}

// ------------------------------------------------------------ nosso número, boxes, barcode

QString TRADuBancoBanestes::DigitosNossoNumero(const QString &NossoNumero)
{
    // One rule serves both passes, so the two digits differ only by the text they are computed
    // over.
    const digitos::TRegraModulo11 regra{2, 13};
    const QString primeiro = digitos::Modulo11(NossoNumero, regra);
    // The second digit covers the first, so the order is fixed: for "12345678" the first pass
    // reads those 8 digits, and the second reads 9, the same 8 plus the digit just found.
    return primeiro + digitos::Modulo11(NossoNumero + primeiro, regra);
}

// Returns both digits as one string, despite the singular name; callers must leave room for two
// characters.
QString TRADuBancoBanestes::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    return DigitosNossoNumero(Titulo.NossoNumero());
}

QString TRADuBancoBanestes::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    // A nosso número of 8 digits prints as 11 characters: "12345678", the hyphen and the two
    // digits.
    return Titulo.NossoNumero() + QLatin1Char('-') + CalcularDigitoVerificador(Titulo);
}

// The title is left unnamed because the box depends on the beneficiary alone and is the same for
// each of its titles.
QString TRADuBancoBanestes::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    // Agency and account are printed as stored, with no trimming or padding, whereas the barcode
    // key trims the account first.
    return c.Agencia() + QLatin1Char('/') + c.Conta();
}

// Builds the key without storing it, so it can be called on its own; MontarCodigoBarras is what
// records it in ChaveCodigoBarras. For nosso número "12345678", account "00000123456" and no
// modality, the base is "12345678" + "00000123456" + "4" + "021", 23 digits, and two control
// digits bring it to 25.
QString TRADuBancoBanestes::MontarChaveCodigoBarras(const TRADuTitulo &Titulo) const
{
    const TRADuCedente &c = Cedente();
    // Only an empty modality becomes "4"; a blank one is kept and meets the digit check below. The
    // error message further down quotes the stored modality, so it can show an empty one although
    // "4" was used.
    const QString modalidade = c.Modalidade.isEmpty() ? QStringLiteral("4") : c.Modalidade;
    QString base;
    base.reserve(25);
    // left() cuts but never pads, so a short nosso número or account must arrive already
    // zero-filled; otherwise the length check below refuses the base.
    base += Titulo.NossoNumero().left(8);
    // Trimming comes before the cut, so surrounding spaces neither use up the 11 places nor reach
    // the digit check.
    base += rtl::Trim(c.Conta()).left(11);
    base += modalidade;
    base += NumeroEmDigitos(Numero, 3);
    // Every character is a digit of the check digits: a letter (in the
    // modality, in the account) is refused as the number it is not.
    for (const QChar ch : base)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            rtl::StrToInt(QString(ch));
    // Each part is a fixed width of digits: any other base would move the
    // digits of the key and give another title's barcode.
    if (base.size() != 23)
        throw ERADuBoletoException(
            QString::fromUtf8("Chave do código de barras do Banestes inválida: nosso número \"%1\", conta "
                              "\"%2\" e modalidade \"%3\" devem dar 23 dígitos (8, 11 e 1 mais o banco) e "
                              "deram \"%4\"")
                .arg(Titulo.NossoNumero(), c.Conta(), c.Modalidade, base));
    // The control digits are computed last, over a base already known to be 23 digits.
    return base + digitos::DuploDigitoControle(base);
}

// Joins bank, a fixed 9, due-date factor, amount and key into 43 characters, then inserts the
// check digit as the fifth, giving 44.
QString TRADuBancoBanestes::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    // Built first, so a key that is refused throws before anything else is computed and leaves
    // ChaveCodigoBarras as it was.
    const QString chave = MontarChaveCodigoBarras(Titulo);
    QString corpo;
    corpo.reserve(43);
    corpo += NumeroEmDigitos(Numero, 3);
    corpo += QLatin1Char('9');
    corpo += CalcularFatorVencimento(Titulo.Vencimento());
    // The amount is written in cents without a separator: 123.45 becomes 12345 and then
    // "0000012345".
    corpo += NumeroEmDigitos(Centavos(Titulo.ValorDocumento()), 10);
    corpo += chave;
    // The check digit is computed over the 43 characters without itself, and only then placed
    // between the four-character prefix and the due-date factor.
    const QString codigo = corpo.left(4) + CalcularDigitoCodigoBarras(corpo) + corpo.mid(4);
    // An amount the 10 digits cannot hold is refused before the key is kept.
    ConferirCodigoBarras(codigo, Titulo);
    // Assigned only after the check has passed, so a refused title leaves the key of the previous
    // accepted barcode in place.
    ChaveCodigoBarras = chave;
    return codigo;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoBanestes::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // Each row of this table is marked fcAmbos, so CNAB 240 and CNAB 400 read a code alike; the
    // layout would matter only if a row for a single format were added.
    return TipoDoCodigo(kOcorrenciasBanestes, Boleto()->LayoutRemessa, CodOcorrencia);
}

QString TRADuBancoBanestes::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // Codes are two characters, so toRetornoLiquidado, code 6, gives "06". A type without a row
    // falls back to "02", the code of a confirmed entry.
    return CodigoDoTipo(kOcorrenciasBanestes, Boleto()->LayoutRemessa, TipoOcorrencia, 2,
                        QStringLiteral("02"));
}

// Goes through TipoOcorrenciaToCod, so its fallback carries over: a type without a row is
// described as "02-Entrada Confirmada".
QString TRADuBancoBanestes::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    const int codigo = static_cast<int>(Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0));
    return DescricaoDoCodigo(kOcorrenciasBanestes, Boleto()->LayoutRemessa, codigo);
}

QString TRADuBancoBanestes::TipoOcorrenciaToCodRemessa(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // Here the layout does change the answer: toRemessaConcederDesconto is "07" in CNAB 240 but
    // "12" in CNAB 400, where 7 is toRemessaAlterarUsoEmpresa. LayoutRemessa must therefore match
    // the file being written, or the bank receives a different command.
    return CodigoDoTipo(kComandosBanestes, Boleto()->LayoutRemessa, TipoOcorrencia, 2, QStringLiteral("01"));
}

QString TRADuBancoBanestes::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia,
                                                         int CodMotivo) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    // The group is tested first because the fallback depends on it: under toRetornoLiquidado an
    // unlisted code still yields a text with its number, while a type outside the three groups
    // goes on to the last lookup.
    if (GrupoDoTipo(kGruposMotivosBanestes, layout, TipoOcorrencia))
        return MotivoDoCodigo(kGruposMotivosBanestes, layout, TipoOcorrencia, CodMotivo,
                              QStringLiteral("%1 - Outros Motivos"));
    // Reached by toRetornoOutrasOcorrencias and by types with no reason table, such as
    // toRetornoProtestado; the empty fallback lets callers tell that there is no text to show.
    return MotivoDoCodigo(kGrupoOutrasBanestes, layout, TipoOcorrencia, CodMotivo, QString());
}
