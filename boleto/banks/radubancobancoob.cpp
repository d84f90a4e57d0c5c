// Bank 756: identity, "nosso número" and barcode, and the code tables. The
// records and the return readers are in radubancobancoob_cnab.cpp.
#include "radubancobancoob.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"

#include "platform/rtl/strutils.h"

#include <algorithm>

using namespace cnab;

namespace {

// --------------------------------------------------- return code to type

constexpr TCodigoOcorrenciaCNAB kOcorrenciasBancoob[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {99, toRetornoRegistroRecusado},
    {4, toRetornoTransferenciaCarteiraEntrada},
    {5, toRetornoTransferenciaCarteiraBaixa},
    {6, toRetornoLiquidado},
    {7, toRetornoRecebimentoInstrucaoConcederDesconto},
    {8, toRetornoRecebimentoInstrucaoCancelarDesconto},
    {9, toRetornoBaixaSimples},
    {10, toRetornoBaixaSolicitada},
    {11, toRetornoTituloEmSer},
    {12, toRetornoAbatimentoConcedido},
    {13, toRetornoAbatimentoCancelado},
    {14, toRetornoVencimentoAlterado},
    {15, toRetornoLiquidadoEmCartorio},
    {17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {21, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {23, toRetornoEncaminhadoACartorio},
    {24, toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
    {25, toRetornoBaixaPorProtesto},
    {26, toRetornoInstrucaoRejeitada},
    {27, toRetornoDadosAlterados},
    {28, toRetornoDebitoTarifas},
    {30, toRetornoAlteracaoDadosRejeitados},
    {40, toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
    {42, toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
    {43, toRetornoRecebimentoInstrucaoAlterarTipoCobranca},
    {48, toRetornoConfInstrucaoTransferenciaCarteira},
    {51, toRetornoTarifaMensalRefEntradasBancosCorrespCarteira},
    {52, toRetornoTarifaMensalBaixasCarteira},
    {53, toRetornoTarifaMensalBaixasBancosCorrespCarteira},
    {98, toRetornoProtestado},
};

// --------------------------------------------- type to code and description

constexpr TCodigoOcorrenciaCNAB kCodigosBancoob[] = {
    {2, toRetornoRegistroConfirmado},
    {3, toRetornoRegistroRecusado},
    {4, toRetornoTransferenciaCarteiraEntrada},
    {5, toRetornoTransferenciaCarteiraBaixa},
    {6, toRetornoLiquidado},
    {7, toRetornoBaixaTransferenciaParaDesconto},
    {9, toRetornoBaixaSimples},
    {10, toRetornoBaixaSolicitada},
    {11, toRetornoTituloEmSer},
    {12, toRetornoAbatimentoConcedido},
    {13, toRetornoAbatimentoCancelado},
    {14, toRetornoVencimentoAlterado},
    {15, toRetornoLiquidadoEmCartorio},
    {17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoDebitoEmConta},
    {21, toRetornoNomeSacadoAlterado},
    {22, toRetornoEnderecoSacadoAlterado},
    {23, toRetornoEncaminhadoACartorio},
    {24, toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
    {25, toRetornoBaixaPorProtesto},
    {26, toRetornoInstrucaoRejeitada},
    {27, toRetornoDadosAlterados},
    {28, toRetornoDebitoTarifas},
    {30, toRetornoAlteracaoDadosRejeitados},
    {48, toRetornoConfInstrucaoTransferenciaCarteira},
    {96, toRetornoDespesasProtesto},
    {97, toRetornoDespesasSustacaoProtesto},
    {98, toRetornoDebitoCustasAntecipadas},
};

// Descriptions by code; 7 and 17 have none.
constexpr TTextoCodigoCNAB kDescricoesBancoob[] = {
    {"02", "02-CONFIRMAÇÃO ENTRADA TÍTULO"},
    {"03", "03-COMANDO RECUSADO"},
    {"04", "04-TRANSFERENCIA DE CARTEIRA - ENTRADA"},
    {"05", "05-LIQUIDAÇÃO SEM REGISTRO"},
    {"06", "06-LIQUIDAÇÃO NORMAL"},
    {"09", "09-BAIXA DE TÍTULO"},
    {"10", "10-BAIXA SOLICITADA"},
    {"11", "11-TÍTULOS EM SER"},
    {"12", "12-ABATIMENTO CONCEDIDO"},
    {"13", "13-ABATIMENTO CANCELADO"},
    {"14", "14-ALTERAÇÃO DE VENCIMENTO"},
    {"15", "15-LIQUIDAÇÃO EM CARTÓRIO"},
    {"19", "19-CONFIRMAÇÃO INSTRUÇÃO PROTESTO"},
    {"20", "20-DÉBITO EM CONTA"},
    {"21", "21-ALTERAÇÃO DE NOME DO SACADO"},
    {"22", "22-ALTERAÇÃO DE ENDEREÇO SACADO"},
    {"23", "23-ENCAMINHADO A PROTESTO"},
    {"24", "24-SUSTAR PROTESTO"},
    {"25", "25-BAIXADO E PROTESTADO"},
    {"26", "26-INSTRUÇÃO REJEITADA"},
    {"27", "27-CONFIRMAÇÃO ALTERAÇÃO DADOS"},
    {"28", "28-DÉBITO DE TARIFAS/CUSTAS"},
    {"30", "30-ALTERAÇÃO DADOS REJEITADA"},
    {"48", "48-CONFIRMAÇÃO INSTR. TRANSFERENCIA DE CARTEIRA"},
    {"96", "96-DESPESAS DE PROTESTO"},
    {"97", "97-DESPESAS DE SUSTAÇÃO DE PROTESTO"},
    {"98", "98-DESPESAS DE CUSTAS ANTECIPADAS"},
};

// ------------------------------------------- remittance commands, both ways
//
// The CNAB 400 detail writes the first code of its type ("01" for any other
// type); a command read back is the first type of its code.
constexpr TCodigoOcorrenciaCNAB kComandosBancoob[] = {
    {2, toRemessaBaixar},
    {4, toRemessaConcederAbatimento},
    {5, toRemessaCancelarAbatimento},
    {6, toRemessaAlterarVencimento},
    {8, toRemessaAlterarNumeroControle},
    {9, toRemessaProtestar},
    {10, toRemessaCancelarInstrucaoProtestoBaixa},
    {11, toRemessaDispensarJuros},
    {12, toRemessaAlterarDadosPagador},
    {31, toRemessaOutrasOcorrencias},
    {31, toRemessaAlterarOutrosDados},
    {34, toRemessaBaixaPagtoDiretoCedente},
};

// ------------------------------------------------------------------ reasons

constexpr TRADuTipoOcorrencia kTiposRejeicaoBancoob[] = {
    toRetornoAlteracaoDadosRejeitados,
    toRetornoInstrucaoRejeitada,
    toRetornoRegistroConfirmado,
    toRetornoRegistroRecusado,
};
// Membership alone decides which reason table a type uses. Plain and protest write-offs share the
// settlement reasons here, while toRetornoLiquidadoEmCartorio is in no group, so
// CodMotivoRejeicaoToDescricao returns an empty text for it.
constexpr TRADuTipoOcorrencia kTiposLiquidacaoBancoob[] = {
    toRetornoBaixaPorProtesto,
    toRetornoBaixaSimples,
    toRetornoLiquidado,
    toRetornoLiquidadoAposBaixaOuNaoRegistro,
    toRetornoTransferenciaCarteira,
};
constexpr TRADuTipoOcorrencia kTiposTarifaBancoob[] = {toRetornoDebitoTarifas};

// The same reason number can carry a different text in each group, so a reason can only be
// described together with its occurrence type. No type stands in two groups, which means the order
// of these entries does not affect the result. Confirmed registrations look up their reasons in
// the rejection table.
const TGrupoMotivosCNAB kGruposMotivosBancoob[] = {
    {kTiposRejeicaoBancoob, TTabelaTextos{"bancoob", "MotivosRejeicao"}},
    {kTiposLiquidacaoBancoob, TTabelaTextos{"bancoob", "MotivosLiquidacao"}},
    {kTiposTarifaBancoob, TTabelaTextos{"bancoob", "MotivosTarifa"}},
};

// The first `largura` characters of a value, zero-padded on the left.
QString parteDigitoBancoob(const QString &valor, int largura)
{
    // Cutting comes before padding, so a value that is too long loses its rightmost characters:
    // "12345" at width 4 becomes "1234", and "12" becomes "0012". DigitoNossoNumero depends on
    // this exact width to keep each character lined up with its weight.
    return ZerosAEsquerda(valor.left(largura), largura);
}

} // namespace

TRADuBancoob::TRADuBancoob(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 756;
    Digito = 0;
    Nome = QStringLiteral("SICOOB");
    // Seven is also the width DigitoNossoNumero gives the number, and with the check digit it
    // fills the eight positions reserved in MontarCampoLivre. The three places have to change
    // together.
    TamanhoMaximoNossoNum = 7;
    TamanhoCarteira = 1;
    TamanhoConta = 12;
    CodigosMoraAceitos = QStringLiteral("0123");
    LayoutVersaoArquivo = 81;
    LayoutVersaoLote = 40;
}

// ---------------------------------------------------------- nosso número

int TRADuBancoob::DigitoNossoNumero(const QString &Agencia, const QString &CodigoCedente,
                                    const QString &NossoNumero)
{
    // One weight for each of the 21 characters formed by agency (4), beneficiary code (10) and
    // number (7). Changing a width below without changing this string would shift the weights or
    // read past its end.
    static constexpr char kPesos[] = "319731973197319731973";
    struct TParte
    {
        QString Texto;
        // Used only in the error text, to tell the user which of the three values holds the bad
        // character.
        const char *Nome;
    };
    // Only the number is trimmed. A blank that remains in the agency or the beneficiary code after
    // the cut reaches the digit test below and raises.
    const TParte partes[] = {
        {parteDigitoBancoob(Agencia, 4), "a agência"},
        {parteDigitoBancoob(CodigoCedente, 10), "o código do beneficiário"},
        {parteDigitoBancoob(rtl::Trim(NossoNumero), 7), "o nosso número"},
    };
    int soma = 0;
    // Runs on across all three parts and is not reset between them, so the beneficiary code starts
    // at weight index 4 and the number at index 14.
    int posicao = 0;
    for (const TParte &p : partes) {
        for (const QChar c : p.Texto) {
            // The range test accepts ASCII digits only, because the subtraction of '0' below would
            // give a wrong value for digits of other scripts.
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw ERADuBoletoException(
                    QString::fromUtf8(
                        "Dígito do nosso número do SICOOB: %1 \"%2\" tem caracteres que não são "
                        "dígitos!")
                        .arg(QString::fromUtf8(p.Nome), p.Texto));
            soma += (c.unicode() - '0') * (kPesos[posicao++] - '0');
        }
    }
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0. For
    // agency "0001", code "1" and number "2" the sum is 1*7 + 1*1 + 2*3 = 14, the remainder is 3
    // and the digit is 8. With number "1" the sum is 11 and the digit is 0.
    const int digito = 11 - soma % 11;
    return digito > 9 ? 0 : digito;
}

// The digit depends on the current beneficiary as well as on the title, so changing the agency or
// the code changes the digit of the same number. The exception for non-digits passes through to
// the callers that build the printed box and the barcode.
QString TRADuBancoob::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    return QString::number(DigitoNossoNumero(c.Agencia(), c.CodigoCedente, Titulo.NossoNumero()));
}

QString TRADuBancoob::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    return Titulo.NossoNumero() + QLatin1Char('-') + CalcularDigitoVerificador(Titulo);
}

QString TRADuBancoob::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    const QString &codigo = c.CodigoCedente;
    // The last character of the stored code is printed as its digit; nothing is calculated here.
    // Agency "0001" with code "1234567" gives "0001/123456-7".
    return c.Agencia() + QLatin1Char('/') + codigo.left(codigo.size() - 1) + QLatin1Char('-') +
           codigo.right(1);
}

// Builds the 25 positions of the free field as 1 + 4 + 2 + 7 + 8 + 3: carteira, agency, modality,
// beneficiary code, number with digit, and instalment. The beneficiary code takes 7 positions here
// but 10 in the check digit calculation. The total holds only while each value fits its width.
QString TRADuBancoob::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    const QString nossoNumero = Titulo.NossoNumero() + CalcularDigitoVerificador(Titulo);
    const QString carteira = Titulo.Carteira();
    // Compared as text, so "01" is refused just like any other value.
    if (carteira != QLatin1String("1") && carteira != QLatin1String("3"))
        throw ERADuBoletoException(QString::fromUtf8("Carteira Inválida.\r\nUtilize \"1\" ou \"3\"."));
    QString livre;
    livre.reserve(25);
    livre += carteira;
    livre += ZerosAEsquerda(SomenteDigitos(c.Agencia()), 4);
    livre += ZerosAEsquerda(rtl::Trim(c.Modalidade), 2);
    livre += ZerosAEsquerda(rtl::Trim(c.CodigoCedente), 7);
    // A short number is padded after its digit is appended, so "2" with digit 8 becomes
    // "00000028", consistent with the digit having been calculated over "0000002". A number of
    // more than seven characters would push its digit out of this cut.
    livre += ZerosAEsquerda(nossoNumero.left(8), 8);
    // A title with no instalment set, or a negative one, counts as instalment 1 and writes "001".
    livre += NumeroEmDigitos(std::max(Titulo.Parcela(), 1), 3);
    return livre;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoob::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return OcorrenciaDoCodigo(kOcorrenciasBancoob, CodOcorrencia, toRetornoOutrasOcorrencias);
}

// Searches kCodigosBancoob, not the table used for reading, so a code does not always survive the
// round trip: 99 is read as a refused registration and comes back as "03", and 21 is read as a
// protest instruction and comes back as "19".
QString TRADuBancoob::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    const QString codigo = CodigoDaOcorrencia(kCodigosBancoob, TipoOcorrencia, 2);
    // A type without an entry falls back to "02", and TipoOcorrenciaToDescricao then shows the
    // text of code 02 for it. A return code of 40 ends up this way.
    return codigo.isEmpty() ? QStringLiteral("02") : codigo;
}

QString TRADuBancoob::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return TextoDoCodigo(kDescricoesBancoob, TipoOcorrenciaToCod(TipoOcorrencia));
}

TRADuTipoOcorrencia TRADuBancoob::CodOcorrenciaToTipoRemessa(int CodOcorrencia) const
{
    // Code 1 has no entry in the table and is read as a registration through this fallback, as is
    // any unknown code. Code 31 is listed twice and gives toRemessaOutrasOcorrencias, the first of
    // the two.
    return OcorrenciaDoCodigo(kComandosBancoob, CodOcorrencia, toRemessaRegistrar);
}

bool TRADuBancoob::OcorrenciaDePagamento(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // These are the types that codes 5 and 15 are read as. The answer follows the layout set on
    // the boleto, so LayoutRemessa must match the return file being read.
    if (TipoOcorrencia == toRetornoTransferenciaCarteiraBaixa ||
        TipoOcorrencia == toRetornoLiquidadoEmCartorio)
        return Boleto()->LayoutRemessa == c400;
    return TRADuBancoClass::OcorrenciaDePagamento(TipoOcorrencia);
}

QString TRADuBancoob::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const
{
    // A type outside the three groups gets an empty text, not the "Outros Motivos" wording.
    if (!GrupoDoTipo(kGruposMotivosBancoob, Boleto()->LayoutRemessa, TipoOcorrencia))
        return QString();
    // At least two digits: a code of three keeps all of them.
    const int digitos = std::max<int>(2, static_cast<int>(QString::number(CodMotivo).size()));
    return MotivoDoCodigo(kGruposMotivosBancoob, Boleto()->LayoutRemessa, TipoOcorrencia, CodMotivo,
                          QStringLiteral("%1 - Outros Motivos"), digitos);
}

// Gives code outside this file access to a table that is private to it. The span points to static
// data and stays valid for the whole run; its order matters, because the first match wins in both
// directions.
std::span<const TCodigoOcorrenciaCNAB> radubancobancoob::Comandos400()
{
    return kComandosBancoob;
}
