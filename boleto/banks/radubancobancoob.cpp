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

constexpr TMotivoCNAB kMotivosRejeicaoBancoob[] = {
    {"00", "Outros Motivos"},
    {"01", "Código do Banco Inválido"},
    {"02", "Código do Registro Detalhe Inválido"},
    {"03", "Código do Segmento Inválido"},
    {"04", "Código de Movimento Não Permitido para Carteira"},
    {"05", "Código de Movimento Inválido"},
    {"06", "Tipo/Número de Inscrição do Beneficiário Inválidos"},
    {"07", "Agência/Conta/DV Inválido"},
    {"08", "Nosso Número Inválido"},
    {"09", "Nosso Número Duplicado"},
    {"10", "Carteira Inválida"},
    {"11", "Forma de Cadastramento do Título Inválido"},
    {"12", "Tipo de Documento Inválido"},
    {"13", "Identificação da Emissão do Boleto de Pagamento Inválida"},
    {"14", "Identificação da Distribuição do Boleto de Pagamento Inválida"},
    {"15", "Características da Cobrança Incompatíveis"},
    {"16", "Data de Vencimento Inválida"},
    {"17", "Data de Vencimento Anterior a Data de Emissão"},
    {"18", "Vencimento Fora do Prazo de Operação"},
    {"19", "Título a Cargo de Bancos Correspondentes com Vencimento Inferior a XX Dias"},
    {"20", "Valor do Título Inválido"},
    {"21", "Espécie do Título Inválida"},
    {"22", "Espécie do Título Não Permitida para a Carteira"},
    {"23", "Aceite Inválido"},
    {"24", "Data da Emissão Inválida"},
    {"25", "Data da Emissão Posterior a Data de Entrada"},
    {"26", "Código de Juros de Mora Inválido"},
    {"27", "Valor/Taxa de Juros de Mora Inválido"},
    {"28", "Código do Desconto Inválido"},
    {"29", "Valor do Desconto Maior ou Igual ao Valor do Título"},
    {"30", "Desconto a Conceder Não Confere"},
    {"31", "Concessão de Desconto - Já Existe Desconto Anterior"},
    {"32", "Valor do IOF Inválido"},
    {"33", "Valor do Abatimento Inválido"},
    {"34", "Valor do Abatimento Maior ou Igual ao Valor do Título"},
    {"35", "Valor a Conceder Não Confere"},
    {"36", "Concessão de Abatimento - Já Existe Abatimento Anterior"},
    {"37", "ódigo para Protesto Inválido"},
    {"38", "Prazo para Protesto Inválido"},
    {"39", "Pedido de Protesto Não Permitido para o Título"},
    {"40", "Título com Ordem de Protesto Emitida"},
    {"41", "Pedido de Cancelamento/Sustação para Títulos sem Instrução de Protesto"},
    {"42", "Código para Baixa/Devolução Inválido"},
    {"43", "Prazo para Baixa/Devolução Inválido"},
    {"44", "Código da Moeda Inválido"},
    {"45", "Nome do Pagador Não Informado"},
    {"46", "Tipo/Número de Inscrição do Pagador Inválidos"},
    {"47", "Endereço do Pagador Não Informado"},
    {"48", "CEP Inválido"},
    {"49", "CEP Sem Praça de Cobrança (Não Localizado)"},
    {"50", "CEP Referente a um Banco Correspondente"},
    {"51", "CEP incompatível com a Unidade da Federação"},
    {"52", "Unidade da Federação Inválida"},
    {"53", "Tipo/Número de Inscrição do Sacador/Avalista Inválidos"},
    {"54", "Sacador/Avalista Não Informado"},
    {"55", "Nosso número no Banco Correspondente Não Informado"},
    {"56", "Código do Banco Correspondente Não Informado"},
    {"57", "Código da Multa Inválido"},
    {"58", "Data da Multa Inválida"},
    {"59", "Valor/Percentual da Multa Inválido"},
    {"60", "Movimento para Título Não Cadastrado"},
    {"61", "Alteração da Agência Cobradora/DV Inválida"},
    {"62", "Tipo de Impressão Inválido"},
    {"63", "Entrada para Título já Cadastrado"},
    {"64", "Número da Linha Inválido"},
    {"65", "Código do Banco para Débito Inválido"},
    {"66", "Agência/Conta/DV para Débito Inválido"},
    {"67", "Dados para Débito incompatível com a Identificação da Emissão do Boleto de Pagamento"},
    {"68", "Débito Automático Agendado"},
    {"69", "Débito Não Agendado - Erro nos Dados da Remessa"},
    {"70", "Débito Não Agendado - Pagador Não Consta do Cadastro de Autorizante"},
    {"71", "Débito Não Agendado - Beneficiário Não Autorizado pelo Pagador"},
    {"72", "Débito Não Agendado - Beneficiário Não Participa da Modalidade Débito Automático"},
    {"73", "Débito Não Agendado - Código de Moeda Diferente de Real (R$)"},
    {"74", "Débito Não Agendado - Data Vencimento Inválida"},
    {"75", "Débito Não Agendado, Conforme seu Pedido, Título Não Registrado"},
    {"76", "Débito Não Agendado, Tipo/Num. Inscrição do Debitado, Inválido"},
    {"77", "Transferência para Desconto Não Permitida para a Carteira do Título"},
    {"78", "Data Inferior ou Igual ao Vencimento para Débito Automático"},
    {"79", "Data Juros de Mora Inválido"},
    {"80", "Data do Desconto Inválida"},
    {"81", "Tentativas de Débito Esgotadas - Baixado"},
    {"82", "Tentativas de Débito Esgotadas - Pendente"},
    {"83", "Limite Excedido"},
    {"84", "Número Autorização Inexistente"},
    {"85", "Título com Pagamento Vinculado"},
    {"86", "Seu Número Inválido"},
    {"87", "e-mail/SMS enviado"},
    {"88", "e-mail Lido"},
    {"89", "e-mail/SMS devolvido - endereço de e-mail ou número do celular incorreto ‘90’= e-mail devolvido "
           "- caixa postal cheia"},
    {"91", "e-mail/número do celular do Pagador não informado"},
    {"92", "Pagador optante por Boleto de Pagamento Eletrônico - e-mail não enviado"},
    {"93", "Código para emissão de Boleto de Pagamento não permite envio de e-mail"},
    {"94", "Código da Carteira inválido para envio e-mail."},
    {"95", "Contrato não permite o envio de e-mail"},
    {"96", "Número de contrato inválido"},
    {"97",
     "Rejeição da alteração do prazo limite de recebimento (a data deve ser informada no campo 28.3.p)"},
    {"98", "Rejeição de dispensa de prazo limite de recebimento"},
    {"99", "Rejeição da alteração do número do título dado pelo Beneficiário"},
    {"101", "Rejeição da alteração do número controle do participante"},
    {"102", "Rejeição da alteração dos dados do Pagador"},
    {"103", "Rejeição da alteração dos dados do Sacador/avalista"},
    {"104", "Pagador DDA"},
    {"105", "Registro Rejeitado – Título já Liquidado"},
    {"106", "Código do Convenente Inválido ou Encerrado"},
    {"107", "Título já se encontra na situação Pretendida"},
    {"108", "Valor do Abatimento inválido para cancelamento"},
    {"109", "Não autoriza pagamento parcial"},
    {"201", "Autoriza recebimento parcial"},
    {"202", "Valor Nominal do Título Conflitante"},
    {"203", "Tipo de Pagamento Inválido"},
    {"204", "Valor Máximo/Percentual Inválido"},
    {"205", "Valor Mínimo/Percentual Inválido"},
};
constexpr TMotivoCNAB kMotivosLiquidacaoBancoob[] = {
    {"01", "Por Saldo"},
    {"02", "Por Conta"},
    {"03", "Liquidação no Guichê de Caixa em Dinheiro"},
    {"04", "Compensação Eletrônica"},
    {"05", "Compensação Convencional"},
    {"06", "Por Meio Eletrônico"},
    {"07", "Após Feriado Local"},
    {"08", "Em Cartório"},
    {"09", "Comandada Banco"},
    {"10", "Comandada Cliente Arquivo"},
    {"11", "Comandada Cliente On-line"},
    {"12", "Decurso Prazo - Cliente"},
    {"13", "Decurso Prazo - Banco"},
    {"14", "Protestado"},
    {"15", "Título Excluído"},
    {"30", "Liquidação no Guichê de Caixa em Cheque"},
    {"31", "Liquidação em banco correspondente"},
    {"32", "Liquidação Terminal de Auto-Atendimento"},
    {"33", "Liquidação na Internet (Home banking)"},
    {"34", "Liquidado Office Banking"},
    {"35", "Liquidado Correspondente em Dinheiro"},
    {"36", "Liquidado Correspondente em Cheque"},
    {"37", "Liquidado por meio de Central de Atendimento (Telefone)"},
};
constexpr TMotivoCNAB kMotivosTarifaBancoob[] = {
    {"01", "Tarifa de Extrato de Posição"},
    {"02", "Tarifa de Manutenção de Título Vencido"},
    {"03", "Tarifa de Sustação"},
    {"04", "Tarifa de Protesto"},
    {"05", "Tarifa de Outras Instruções"},
    {"06", "Tarifa de Outras Ocorrências"},
    {"07", "Tarifa de Envio de Duplicata ao Pagador"},
    {"08", "Custas de Protesto"},
    {"09", "Custas de Sustação de Protesto"},
    {"10", "Custas de Cartório Distribuidor"},
    {"11", "Custas de Edital"},
    {"12", "Tarifa Sobre Devolução de Título Vencido"},
    {"13", "Tarifa Sobre Registro Cobrada na Baixa/Liquidação"},
    {"14", "Tarifa Sobre Reapresentação Automática"},
    {"15", "Tarifa Sobre Rateio de Crédito"},
    {"16", "Tarifa Sobre Informações Via Fax"},
    {"17", "Tarifa Sobre Prorrogação de Vencimento"},
    {"18", "Tarifa Sobre Alteração de Abatimento/Desconto"},
    {"19", "Tarifa Sobre Arquivo mensal (Em Ser)"},
    {"20", "Tarifa Sobre Emissão de Boleto de Pagamento Pré-Emitido pelo Banco"},
};

constexpr TRADuTipoOcorrencia kTiposRejeicaoBancoob[] = {
    toRetornoAlteracaoDadosRejeitados,
    toRetornoInstrucaoRejeitada,
    toRetornoRegistroConfirmado,
    toRetornoRegistroRecusado,
};
constexpr TRADuTipoOcorrencia kTiposLiquidacaoBancoob[] = {
    toRetornoBaixaPorProtesto,
    toRetornoBaixaSimples,
    toRetornoLiquidado,
    toRetornoLiquidadoAposBaixaOuNaoRegistro,
    toRetornoTransferenciaCarteira,
};
constexpr TRADuTipoOcorrencia kTiposTarifaBancoob[] = {toRetornoDebitoTarifas};

const TGrupoMotivosCNAB kGruposMotivosBancoob[] = {
    {kTiposRejeicaoBancoob, kMotivosRejeicaoBancoob},
    {kTiposLiquidacaoBancoob, kMotivosLiquidacaoBancoob},
    {kTiposTarifaBancoob, kMotivosTarifaBancoob},
};

// The first `largura` characters of a value, zero-padded on the left.
QString parteDigitoBancoob(const QString &valor, int largura)
{
    return ZerosAEsquerda(valor.left(largura), largura);
}

} // namespace

TRADuBancoob::TRADuBancoob(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 756;
    Digito = 0;
    Nome = QStringLiteral("SICOOB");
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
    static constexpr char kPesos[] = "319731973197319731973";
    struct TParte
    {
        QString Texto;
        const char *Nome;
    };
    const TParte partes[] = {
        {parteDigitoBancoob(Agencia, 4), "a agência"},
        {parteDigitoBancoob(CodigoCedente, 10), "o código do beneficiário"},
        {parteDigitoBancoob(rtl::Trim(NossoNumero), 7), "o nosso número"},
    };
    int soma = 0;
    int posicao = 0;
    for (const TParte &p : partes) {
        for (const QChar c : p.Texto) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                throw ERADuBoletoException(
                    QString::fromUtf8(
                        "Dígito do nosso número do SICOOB: %1 \"%2\" tem caracteres que não são "
                        "dígitos!")
                        .arg(QString::fromUtf8(p.Nome), p.Texto));
            soma += (c.unicode() - '0') * (kPesos[posicao++] - '0');
        }
    }
    const int digito = 11 - soma % 11;
    return digito > 9 ? 0 : digito;
}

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
    return c.Agencia() + QLatin1Char('/') + codigo.left(codigo.size() - 1) + QLatin1Char('-') +
           codigo.right(1);
}

QString TRADuBancoob::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    const QString nossoNumero = Titulo.NossoNumero() + CalcularDigitoVerificador(Titulo);
    const QString carteira = Titulo.Carteira();
    if (carteira != QLatin1String("1") && carteira != QLatin1String("3"))
        throw ERADuBoletoException(QString::fromUtf8("Carteira Inválida.\r\nUtilize \"1\" ou \"3\"."));
    QString livre;
    livre.reserve(25);
    livre += carteira;
    livre += ZerosAEsquerda(SomenteDigitos(c.Agencia()), 4);
    livre += ZerosAEsquerda(rtl::Trim(c.Modalidade), 2);
    livre += ZerosAEsquerda(rtl::Trim(c.CodigoCedente), 7);
    livre += ZerosAEsquerda(nossoNumero.left(8), 8);
    livre += NumeroEmDigitos(std::max(Titulo.Parcela(), 1), 3);
    return livre;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoob::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return OcorrenciaDoCodigo(kOcorrenciasBancoob, CodOcorrencia, toRetornoOutrasOcorrencias);
}

QString TRADuBancoob::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    const QString codigo = CodigoDaOcorrencia(kCodigosBancoob, TipoOcorrencia, 2);
    return codigo.isEmpty() ? QStringLiteral("02") : codigo;
}

QString TRADuBancoob::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return TextoDoCodigo(kDescricoesBancoob, TipoOcorrenciaToCod(TipoOcorrencia));
}

TRADuTipoOcorrencia TRADuBancoob::CodOcorrenciaToTipoRemessa(int CodOcorrencia) const
{
    return OcorrenciaDoCodigo(kComandosBancoob, CodOcorrencia, toRemessaRegistrar);
}

bool TRADuBancoob::OcorrenciaDePagamento(TRADuTipoOcorrencia TipoOcorrencia) const
{
    if (TipoOcorrencia == toRetornoTransferenciaCarteiraBaixa ||
        TipoOcorrencia == toRetornoLiquidadoEmCartorio)
        return Boleto()->LayoutRemessa == c400;
    return TRADuBancoClass::OcorrenciaDePagamento(TipoOcorrencia);
}

QString TRADuBancoob::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const
{
    if (!GrupoDoTipo(kGruposMotivosBancoob, Boleto()->LayoutRemessa, TipoOcorrencia))
        return QString();
    // At least two digits: a code of three keeps all of them.
    const int digitos = std::max<int>(2, static_cast<int>(QString::number(CodMotivo).size()));
    return MotivoDoCodigo(kGruposMotivosBancoob, Boleto()->LayoutRemessa, TipoOcorrencia, CodMotivo,
                          QStringLiteral("%1 - Outros Motivos"), digitos);
}

std::span<const TCodigoOcorrenciaCNAB> radubancobancoob::Comandos400()
{
    return kComandosBancoob;
}
