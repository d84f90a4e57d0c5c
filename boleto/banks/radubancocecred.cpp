// Bank 085 (AILOS): identity, "nosso número" and barcode, and the code
// tables. The return readers are in radubancocecred_retorno.cpp.
#include "radubancocecred.h"

#include "raduboleto.h"
#include "raduboleto_febraban.h"

#include "platform/rtl/exceptions.h"

using namespace cnab;

namespace {

// ------------------------------------------------------------ occurrences

// Each type has one row per format: its code and its description come from
// the same row.
constexpr TOcorrenciaCNAB kOcorrenciasCecred[] = {
    {fc400, 2, toRetornoRegistroConfirmado, "02-Confirmação de entrada de título"},
    {fc400, 3, toRetornoComandoRecusado, "03-Comando recusado (Motivo indicado na posição 087/088)"},
    {fc400, 6, toRetornoLiquidado, "06-Liquidação Normal"},
    {fc400, 7, toRetornoRecebimentoInstrucaoConcederDesconto,
     "07-Confirmação de recebimento da instrução de desconto"},
    {fc400, 9, toRetornoBaixado, "09-Baixa de Título"},
    {fc400, 12, toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {fc400, 13, toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {fc400, 14, toRetornoRecebimentoInstrucaoAlterarVencimento, "14-Alteração de Vencimento do título"},
    {fc400, 15, toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {fc400, 16, toRetornoConfirmacaoAlteracaoJurosMora, "16-Confirmação de alteração de juros de mora"},
    {fc400, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro,
     "17-Liquidação após Baixa ou Liquidação de título não registrado"},
    {fc400, 19, toRetornoConfirmacaoInstrucaoProtesto,
     "19-Confirmação de recebimento de instruções para protesto"},
    {fc400, 23, toRetornoEncaminhadoACartorio, "23-Indicação de encaminhamento a cartório"},
    {fc400, 24, toRetornoConfirmacaoInstrucaoSustarProtesto, "24-Sustar Protesto"},
    {fc400, 25, toRetornoProtestado, "25-Protestado e baixado"},
    {fc400, 26, toRetornoInstrucaoRejeitada, "26-Instrução rejeitada"},
    {fc400, 28, toRetornoDebitoTarifas, "28–Débito de tarifas/custas"},
    {fc240, 2, toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {fc240, 3, toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {fc240, 6, toRetornoLiquidado, "06-Liquidação"},
    {fc240, 7, toRetornoRecebimentoInstrucaoConcederDesconto,
     "07-Confirmação do Recebimento da Instrução de Desconto"},
    {fc240, 8, toRetornoRecebimentoInstrucaoCancelarDesconto,
     "08-Confirmação do Recebimento do Cancelamento do Desconto"},
    {fc240, 9, toRetornoBaixado, "09-Baixa"},
    {fc240, 12, toRetornoAbatimentoConcedido, "12-Confirmação Recebimento Instrução de Abatimento"},
    {fc240, 13, toRetornoAbatimentoCancelado,
     "13-Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {fc240, 14, toRetornoVencimentoAlterado, "14-Confirmação Recebimento Instrução Alteração de Vencimento"},
    {fc240, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro,
     "17-Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {fc240, 19, toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação Recebimento Instrução de Protesto"},
    {fc240, 20, toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {fc240, 23, toRetornoEncaminhadoACartorio, "23-Remessa a Cartório (Aponte em Cartório)"},
    {fc240, 24, toRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {fc240, 25, toRetornoBaixaPorProtesto, "25-Protestado e Baixado (Baixa por Ter Sido Protestado)"},
    {fc240, 26, toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {fc240, 27, toRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {fc240, 28, toRetornoDebitoTarifas, "28-Débito de Tarifas/Custas"},
    {fc240, 42, toRetornoRecebimentoInstrucaoAlterarNomeSacado,
     "42-Confirmação da alteração dos dados do Sacado"},
    {fc240, 46, toRetornoProtestoOuSustacaoEstornado, "46-Instrução para cancelar protesto confirmada"},
    {fc240, 92, toRetornoEntradadeNegativacaoRejeitada, "92-Inconsistência Negativação Serasa"},
    {fc240, 93, toRetornoInclusaodeNegativacao, "93-Inclusão Negativação via Serasa"},
    {fc240, 94, toRetornoExclusaodeNegativacao, "94-Exclusão Negativação Serasa"},
};

// ------------------------------------------------------------ CNAB 240 reasons

// Rejection reasons: the FEBRABAN rows worded as Caixa words them, and the
// bank's own.
constexpr auto kMotivosRegistroCecred240 =
    Juntar(kMotivosRejeicaoComuns240,
           std::array<TMotivoCNAB, 46>{{
               {"02", "02-Código do Registro Detalhe Inválido"},
               {"04", "04-Código de Movimento Não Permitido para Carteira"},
               {"05", "05-Código de Movimento Inválido"},
               {"06", "06-Tipo/Número de Inscrição do Cedente Inválidos"},
               {"07", "07-Agência/Conta/DV Inválido"},
               {"11", "11-Forma de Cadastramento do Título Inválido"},
               {"13", "13-Identificação da Emissão do Boleto Inválida"},
               {"14", "14-Identificação da Distribuição do Boleto Inválida"},
               {"15", "15-Características da Cobrança Incompatíveis"},
               {"18", "18-Vencimento Fora do Prazo de Operação"},
               {"19", "19-Título a Cargo de Bancos Correspondentes com Vencimento Inferior a XX Dias"},
               {"35", "35-Valor a Conceder Não Confere"},
               {"41", "41-Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto"},
               {"60", "60-Movimento para Título Não Cadastrado"},
               {"64", "64-Número da Linha Inválido"},
               {"65", "65-Código do Banco para Débito Inválido"},
               {"66", "66-Agência/Conta/DV para Débito Inválido"},
               {"67", "67-Dados para Débito incompatível com a Identificação da Emissão do Bloqueto"},
               {"68", "68-Débito Automático Agendado"},
               {"69", "69-Débito Não Agendado - Erro nos Dados da Remessa"},
               {"70", "70-Débito Não Agendado - Sacado Não Consta do Cadastro de Autorizante"},
               {"71", "71-Débito Não Agendado - Cedente Não Autorizado pelo Sacado"},
               {"72", "72-Débito Não Agendado - Cedente Não Participa da Modalidade Débito Automático"},
               {"73", "73-Débito Não Agendado - Código de Moeda Diferente de Real (R$)"},
               {"74", "74-Débito Não Agendado - Data Vencimento Inválida"},
               {"75", "75-Débito Não Agendado, Conforme seu Pedido, Título Não Registrado"},
               {"76", "76-Débito Não Agendado, Tipo/Num. Inscrição do Debitado, Inválido"},
               {"77", "77-Transferência para Desconto Não Permitida para a Carteira do Título"},
               {"78", "78-Data Inferior ou Igual ao Vencimento para Débito Automático"},
               {"79", "79-Data Juros de Mora Inválido"},
               {"80", "80-Data do Desconto Inválida"},
               {"81", "81-Tentativas de Débito Esgotadas - Baixado"},
               {"82", "82-Tentativas de Débito Esgotadas - Pendente"},
               {"83", "83-Limite Excedido"},
               {"84", "84-Número Autorização Inexistente"},
               {"85", "85-Título com Pagamento Vinculado"},
               {"86", "86-Seu Número Inválido"},
               {"87", "87-e-mail/SMS enviado"},
               {"88", "88-e-mail Lido"},
               {"89", "89-e-mail/SMS devolvido - endereço de e-mail ou número do celular incorreto"},
               {"90", "90-e-mail devolvido - caixa postal cheia"},
               {"91", "91-e-mail/número do celular do sacado não informado"},
               {"92", "92-Sacado optante por Bloqueto Eletrônico - e-mail não enviado"},
               {"93", "93-Código para emissão de bloqueto não permite envio de e-mail"},
               {"94", "94-Código da Carteira inválido para envio e-mail."},
               {"95", "95-Contrato não permite o envio de e-mail"},
           }});

// These are codes 26, 2 and 3 of the 240 rows in kOcorrenciasCecred. All three read one reason
// table, so a given reason has the same text for a confirmed entry, a rejected entry and a
// rejected instruction.
constexpr TRADuTipoOcorrencia kTiposRegistroCecred240[] = {
    toRetornoInstrucaoRejeitada,
    toRetornoRegistroConfirmado,
    toRetornoRegistroRecusado,
};
// Code 28 of the 240 rows. The 400 groups have no counterpart, so a tariff debit in that format
// gets an empty description.
constexpr TRADuTipoOcorrencia kTiposTarifaCecred240[] = {toRetornoDebitoTarifas};
// Codes 9, 6 and 17 of the 240 rows: the write-off reads its reasons from the same table as the
// settlements, while in 400 toRetornoBaixado has a table of its own.
constexpr TRADuTipoOcorrencia kTiposLiquidacaoCecred240[] = {
    toRetornoBaixado,
    toRetornoLiquidado,
    toRetornoLiquidadoAposBaixaOuNaoRegistro,
};

// ------------------------------------------------------------ CNAB 400 reasons

constexpr TRADuTipoOcorrencia kTiposBaixaCecred400[] = {toRetornoBaixado};
// Code 3 of the 400 rows. In 240 the same code maps to another type, toRetornoRegistroRecusado, so
// the lists have to be kept per format.
constexpr TRADuTipoOcorrencia kTiposRecusaCecred400[] = {toRetornoComandoRecusado};
// Codes 6 and 15 of the 400 rows.
constexpr TRADuTipoOcorrencia kTiposLiquidacaoCecred400[] = {toRetornoLiquidado,
                                                             toRetornoLiquidadoEmCartorio};
// Code 2 of the 400 rows. In 240 this type shares its table with the rejections instead.
constexpr TRADuTipoOcorrencia kTiposConfirmacaoCecred400[] = {toRetornoRegistroConfirmado};

// A group of reasons with the text of a code outside its rows.
struct TGrupoCecred
{
    // Types, reason rows and format in the shape MotivoDoCodigo takes, so that one entry can be
    // handed to it as a span of one.
    TGrupoMotivosCNAB Grupo;
    // Holds accented text, so it has to go through QString::fromUtf8; a Latin-1 conversion would
    // garble the accents.
    const char *Padrao; // UTF-8
};

// CodMotivoRejeicaoToDescricao searches this from the top by format and type. No type appears
// twice within a format, so the order of the groups is free; a type repeated in a later group of
// the same format would never be found there. The same type may stand under both formats with
// different tables, as toRetornoBaixado does.
const TGrupoCecred kGruposCecred[] = {
    {{kTiposRegistroCecred240, kMotivosRegistroCecred240, fc240},
     "Ocorrencia(02,03,26)- retorno não mapeado"},
    {{kTiposTarifaCecred240, cnab::kMotivosTarifaFebraban240, fc240}, "Tarifas, retorno não mapeado"},
    {{kTiposLiquidacaoCecred240, TTabelaTextos{"cecred", "MotivosLiquidacao240"}, fc240},
     "Liquidado, retorno não mapeado"},
    {{kTiposBaixaCecred400, TTabelaTextos{"cecred", "MotivosBaixa400"}, fc400},
     "Baixado, Motivo não mapeado"},
    {{kTiposRecusaCecred400, TTabelaTextos{"cecred", "MotivosRecusa400"}, fc400},
     "Recusado, Motivo não mapeado"},
    {{kTiposLiquidacaoCecred400, TTabelaTextos{"cecred", "MotivosLiquidacao400"}, fc400},
     "Liquidado, retorno não mapeado"},
    {{kTiposConfirmacaoCecred400, TTabelaTextos{"cecred", "MotivosConfirmacao400"}, fc400},
     "Confirmado, retorno não mapeado"},
};

// The strict counterpart of numeroOuZerosCecred, for the printed number: a text without digits
// raises instead of printing zeros, and `parte` tells the user which field is at fault.
QString numeroCecred(const QString &texto, int largura, const char *parte)
{
    const QString r = TRADuBancoCecred::NumeroNaLarguraCecred(texto, largura);
    // Empty means that the text had no digit at all. A text of zeros gives a full field of zeros
    // and passes.
    if (r.isEmpty())
        throw rtl::EConvertError(
            QStringLiteral("'%1' não é um número inteiro válido (%2)").arg(texto, QString::fromUtf8(parte)));
    return r;
}

// A value of the barcode: a text without digits counts as zero there.
QString numeroOuZerosCecred(const QString &texto, int largura)
{
    // Falling back to the full width keeps the blocks that follow in their positions of the free
    // field: an empty convênio gives "000000", not a shorter barcode.
    const QString r = TRADuBancoCecred::NumeroNaLarguraCecred(texto, largura);
    return r.isEmpty() ? QString(largura, QLatin1Char('0')) : r;
}

} // namespace

TRADuBancoCecred::TRADuBancoCecred(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    // Both return readers compare the bank field of the file header with this number and refuse
    // the file when the two differ.
    Numero = 85;
    Digito = 1;
    Nome = QStringLiteral("AILOS");
    // The 8 digits of ContaNossoNumero plus the 9 of the sequence. This value,
    // CalcularTamMaximoNossoNumero and MontarCampoNossoNumero have to change together.
    TamanhoMaximoNossoNum = 17;
    TamanhoAgencia = 4;
    TamanhoConta = 8;
    // Also the width of the last block in MontarCampoLivre, so another value would change the 25
    // characters of the free field.
    TamanhoCarteira = 2;
}

// Works on text, not on an integer type, so a long number cannot overflow. For example, "12.345"
// in a width of 8 is reduced to "12345" and filled to "00012345".
QString TRADuBancoCecred::NumeroNaLarguraCecred(const QString &texto, int largura)
{
    QString digitos = SomenteDigitos(texto);
    if (digitos.isEmpty())
        return digitos;
    qsizetype zeros = 0;
    // Stops one character before the end, so "000" leaves "0". A number made of zeros thus stays
    // distinct from a text without digits, which callers recognise by the empty result.
    while (zeros < digitos.size() - 1 && digitos.at(zeros) == QLatin1Char('0'))
        ++zeros;
    // The zeros have to go before the width is applied: "0000000012345" in 9 gives "000012345",
    // while cutting first would keep only "000000001".
    digitos.remove(0, zeros);
    // A number wider than the field is cut without an error: "1234567890" in 9 gives "123456789".
    return digitos.size() >= largura ? digitos.left(largura)
                                     : digitos.rightJustified(largura, QLatin1Char('0'));
}

QString TRADuBancoCecred::ContaNossoNumero(const QString &Conta, const QString &ContaDigito)
{
    // Account and digit are joined before the fill, so "12345" and "6" give "00123456". With an
    // empty digit, which ValidarContaDigito lets through, the result is "00012345".
    return numeroCecred(Conta + ContaDigito, 8, "conta e dígito do beneficiário");
}

QString TRADuBancoCecred::GetLocalPagamento() const
{
    return QStringLiteral("Pagar preferencialmente nas cooperativas do Sistema Ailos.");
}

void TRADuBancoCecred::ValidarContaDigito() const {}

int TRADuBancoCecred::CalcularTamMaximoNossoNumero(const QString &, const QString &, const QString &) const
{
    // The account fills the first 8 of the 17 positions, so there is no number without it. Only an
    // empty account is caught here; an account and digit without a single digit raise later, in
    // ContaNossoNumero.
    if (Cedente().Conta().isEmpty())
        throw ERADuBoletoException(QStringLiteral("Banco Cecred requer que a Conta seja informada."));
    return 17;
}

// ------------------------------------------------------------ printed fields

QString TRADuBancoCecred::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    // Four blocks of 6, 8, 9 and 2 characters make the 25 of the free field. Convênio 1234,
    // account 12345 with digit 6, sequence 789 and carteira 01 give "001234", "00123456",
    // "000000789" and "01". The blocks have no separators, so each one must keep its exact width.
    const TRADuCedente &c = Cedente();
    QString livre;
    livre.reserve(25);
    livre += numeroOuZerosCecred(c.Convenio, 6);
    // Same join and width as ContaNossoNumero, so the barcode and the printed number carry the
    // same account. They differ only for a text without digits: zeros here, an error there.
    livre += numeroOuZerosCecred(c.Conta() + c.ContaDigito, 8);
    // The whole sequence is read, so the barcode carries the number the
    // printed box shows, however large.
    livre += numeroOuZerosCecred(Titulo.NossoNumero(), 9);
    // The last argument makes leftJustified cut a longer carteira to two characters; without it
    // the free field would outgrow its 25. Unlike the other blocks, this one is copied as text,
    // with no filter for digits.
    livre += Titulo.Carteira().leftJustified(TamanhoCarteira, QLatin1Char('0'), true);
    return livre;
}

QString TRADuBancoCecred::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    // Account 12345 with digit 6 and sequence 789 give "00123456000000789", 17 characters with no
    // separator. Both halves are strict, so a missing sequence raises here although
    // MontarCampoLivre would accept it as zeros.
    return ContaNossoNumero(c.Conta(), c.ContaDigito) + numeroCecred(Titulo.NossoNumero(), 9, "nosso número");
}

QString TRADuBancoCecred::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    // Agency 0101 with digit 5 and account 0012345 with digit 6 show "0101-5/12345-6": the agency
    // is copied as text and keeps its zeros. The dashes stay even when a digit is empty.
    const TRADuCedente &c = Cedente();
    // The account as a whole number: leading zeros go, and an account that is
    // not one (letters, punctuation, nothing) shows 0.
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') +
           QString::number(Inteiro(c.Conta())) + QLatin1Char('-') + c.ContaDigito;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoCecred::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // LayoutRemessa picks the rows, not the reader that calls, so it has to match the file being
    // read. Code 14 is toRetornoRecebimentoInstrucaoAlterarVencimento in the 400 rows but
    // toRetornoVencimentoAlterado in the 240 ones.
    return TipoDoCodigo(kOcorrenciasCecred, Boleto()->LayoutRemessa, CodOcorrencia);
}

QString TRADuBancoCecred::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // The reverse lookup is unambiguous because no type stands on two rows of the same format; a
    // new row must keep it so.
    return CodigoDoTipo(kOcorrenciasCecred, Boleto()->LayoutRemessa, TipoOcorrencia);
}

QString TRADuBancoCecred::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // The text follows the format too: toRetornoLiquidado is "06-Liquidação Normal" in 400 and
    // "06-Liquidação" in 240.
    return DescricaoDoTipo(kOcorrenciasCecred, Boleto()->LayoutRemessa, TipoOcorrencia);
}

QString TRADuBancoCecred::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia,
                                                       int CodMotivo) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    // Any layout other than c240 is treated as 400.
    const TFormatoCNAB formato = layout == c240 ? fc240 : fc400;
    for (const TGrupoCecred &g : kGruposCecred) {
        if (g.Grupo.Formato != formato)
            continue;
        // The matching group is handed over alone, so the fallback text passed with it is its own.
        // In 240, toRetornoRegistroRecusado with reason 7 gives "07-Agência/Conta/DV Inválido",
        // and a code without a row gives the group's Padrao.
        for (const TRADuTipoOcorrencia t : g.Grupo.Tipos)
            if (t == TipoOcorrencia)
                return MotivoDoCodigo(std::span(&g.Grupo, 1), layout, TipoOcorrencia, CodMotivo,
                                      QString::fromUtf8(g.Padrao));
    }
    // No group of this format holds the type, as with toRetornoProtestado in 400. The result is an
    // empty text, not an error, and the return readers still append it, so that a title's reason
    // codes and descriptions stay paired by index.
    return QString();
}

std::span<const TOcorrenciaCNAB> radubancocecred::Ocorrencias()
{
    // The span views a constant array that lives as long as the program, so callers may keep it.
    return kOcorrenciasCecred;
}
