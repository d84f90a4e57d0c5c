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

constexpr TMotivoCNAB kMotivosRejeicaoBanestes[] = {
    {"01", "CODIGO DO BANCO INVALIDO"},
    {"02", "CODIGO DO REGISTRO DETALHE INVALIDO"},
    {"03", "CODIGO DE SEGMENTO INVALIDO"},
    {"04", "CODIGO DE MOVIMENTO NÃO PERMITIDO PARA CARTEIRA"},
    {"05", "CODIGO DE MOVIMENTO INVALIDO"},
    {"06", "TIPO/NUMERO DE INCRIÇÃO DO CEDENTE INVALIDO"},
    {"07", "AGENCIA/CONTA/DV INVALIDO"},
    {"08", "NOSSO NUMERO INVALIDO"},
    {"09", "NOSSO NUMERO DUPLICADO"},
    {"10", "CARTEIRA INVALIDA"},
    {"11", "FORMA DE CADASTRAMENTO DE TITULO INVALIDA"},
    {"12", "TIPO DE DOCUMENTO INVALIDO"},
    {"13", "IDENTIFICAÇÃO DA EMISSAO DE BOLETA INVALIDA"},
    {"14", "IDENTIFICAÇÃO DA DISTRIBUIÇAO DA BOLETA INVALIDA"},
    {"15", "CARACTERISTICAS DA COBRANÇA INCOMPATIVEIS"},
    {"16", "DATA DE VENCIMENTO INVALIDA"},
    {"17", "DATA DE VENCIMENTO ANTERIOR A DATA DE EMISSAO"},
    {"18", "VENCIMENTO FORA DO PRAZO DE OPERAÇÃO"},
    {"19", "TITULOS A CARGO DE BANCOS CORRESPODENTES COM VENCIMENTO INFERIOR A XX DIAS"},
    {"20", "VALOR DO TITULO INVALIDO"},
    {"21", "ESPECIE DO TITULO INVALIDO"},
    {"22", "ESPECIE DO TITULO NAO PERMITIDO PARA A CARTEIRA"},
    {"23", "ACEITE INVALIDO"},
    {"24", "DATA DA EMISSÃO INVALIDA"},
    {"25", "DATA DA EMISSÃO POSTERIOR A DATA DE ENTRADA"},
    {"26", "CODIGO DE JUROS E MORA INVALIDO"},
    {"27", "VALOR/TAXA JUROS INVALIDO"},
    {"28", "CODIGO DO DESCONTO INVALIDO"},
    {"29", "VALOR DO DESCONTO MAIOR OU IGUAL VALOR DO TITULO"},
    {"30", "DESCONTO A CONCEDER NAO CONFERE"},
    {"31", "CONCESSÃO DE DESCONTO - JA EXISTE DESCONTO ANTERIOR"},
    {"32", "VALOR DO IOF INVALIDO"},
    {"33", "VALOR DO ABATIMENTO INVALIDO"},
    {"34", "VALOR DO ABATIMENTO MAIOR OU IGUAL AO TITULO"},
    {"35", "VALOR A CONCEDER NAO CONFERE"},
    {"36", "CONCESSÃO DE ABATIMENTO - JA EXISTE ABATIMENTO ANTERIOR"},
    {"37", "CODIGO PARA PROTESTO INVALIDO"},
    {"38", "PRAZO PARA PROTESTO INVALIDO"},
    {"39", "PEDIDO DE PROTESTO NAO PERMITIDO PARA O TITULO"},
    {"40", "TITULO COM ORDEM DE PROTESTO EMITIDA"},
    {"41", "PEDIDO CANCELAMENTO/SUSTAÇÃO PARA TITULO SEM INSTRUÇÃO DE PROTESTO"},
    {"42", "CODIGO PARA BAIXA/DEVOLUÇÃO INVALIDO"},
    {"43", "PRAZO PARA BAIXA/DEVOLUÇÃO INVALIDO"},
    {"44", "CODIGO DA MOEDA INVALIDO"},
    {"45", "NOME DO SACADO NAO INFORMADO"},
    {"46", "TIPO/NUMERO DE INSCRIÇÃO DO SACADO INVALIDO"},
    {"47", "ENDEREÇO DO SACADO NÃO INFORMADO"},
    {"48", "CEP INVALIDO"},
    {"49", "CEP SEM PRAÇA DE COBRANÇA (NAO LOCALIZADO)"},
    {"50", "CEP REFERENTE A UM BANCO CORRESPODENTE"},
    {"51", "CEP INCOMPATIVEL COM A UNIDADE DA FEDERAÇÃO"},
    {"52", "UNIDADE DA FEDERAÇÃO INVALIDA"},
    {"53", "TIPO/NUMERO INSCRIÇÃO DO SACADOR/AVALISTA INVALIDO"},
    {"54", "SACADOR AVALISTA NAO INFORMADO"},
    {"55", "NOSSO NUMERO NO BANCO CORRESPODENTE NAO INFORMADO"},
    {"56", "CODIGO DO BANCO CORRESPODENTE NAO INFORMADO"},
    {"57", "CODIGO DA MULTA INVALIDO"},
    {"58", "DATA DA MULTA INVALIDA"},
    {"59", "VALOR PERCENTUAL DA MULTA INVALIDA"},
    {"60", "MOVIMENTO PARA TITULO NAO CADASTRADO"},
    {"61", "ALTERAÇÃO DA AGÊNCIA COBRADORA DV INVALIDO"},
    {"62", "TIPO IMPRESSÃO INVALIDA"},
    {"63", "ENTRADA TITULO JA CADASTRADO"},
    {"64", "NUMERO LINHA INVALIDO"},
    {"65", "CODIGO BANCO PARA DEBITO INVALIDO"},
    {"66", "AGENCIA / CC /DV PARA DEBITO INVALIDO"},
    {"67", "DADOS PARA DEBITO INCOMPATIVEL COM A IDENTIFICACAO DA EMISSAO DO BOLETO"},
    {"68", "DEBITO AUTOMATICO AGENDADO"},
    {"69", "DÉBITO NÃO AGENDADO - ERRO NOS DADOS DA REMESSA"},
    {"70", "DÉBITO NÃO AGENDADO - SACADO NÃO CONSTA DO CADASTRO DE AUTORIZANTE"},
    {"71", "DÉBITO NÃO AGENDADO - CEDENTE NÃO AUTORIZADO PELO SACADO"},
    {"72", "DÉBITO NÃO AGENDADO - CEDENTE NÃO PARTICIPA DA MODALIDADE DÉBITO AUTOMÁTICO"},
    {"73", "DÉBITO NÃO AGENDADO - CÓDIGO DE MOEDA DIFERENTE DE REAL (R$)"},
    {"74", "DÉBITO NÃO AGENDADO - DATA VENCIMENTO INVÁLIDA"},
    {"75", "DÉBITO NÃO AGENDADO, CONFORME SEU PEDIDO, TÍTULO NÃO REGISTRADO"},
    {"76", "DÉBITO NÃO AGENDADO, TIPO/NUM. INSCRIÇÃO DO DEBITADO, INVÁLIDO"},
    {"77", "TRANSFERÊNCIA PARA DESCONTO NÃO PERMITIDA PARA A CARTEIRA DO TÍTULO"},
    {"78", "DATA INFERIOR OU IGUAL AO VENCIMENTO PARA DÉBITO AUTOMÁTICO"},
    {"79", "DATA JUROS DE MORA INVÁLIDO"},
    {"80", "DATA DO DESCONTO INVÁLIDA"},
    {"81", "TENTATIVAS DE DÉBITO ESGOTADAS - BAIXADO"},
    {"82", "TENTATIVAS DE DÉBITO ESGOTADAS - PENDENTE"},
    {"83", "LIMITE EXCEDIDO"},
    {"84", "NÚMERO AUTORIZAÇÃO INEXISTENTE"},
    {"85", "TÍTULO COM PAGAMENTO VINCULADO"},
    {"86", "SEU NÚMERO INVÁLIDO"},
    {"92", "SACADO ELETRÔNICO - DDA"},
    {"98", "ERRO NA FORMAÇÃO DO CARNÊ"},
};

constexpr TRADuTipoOcorrencia kTiposLiquidacaoBanestes[] = {toRetornoBaixado, toRetornoLiquidado,
                                                            toRetornoLiquidadoAposBaixaOuNaoRegistro};

constexpr TMotivoCNAB kMotivosLiquidacaoBanestes[] = {
    {"01", "POR SALDO"},
    {"02", "POR CONTA"},
    {"03", "NO PROPRIO BANCO"},
    {"04", "COMPENSAÇÃO ELETRONICA"},
    {"05", "COMPENSAÇÃO CONVENCIONAL"},
    {"06", "POR MEIO ELETRÔNICO"},
    {"07", "DEPOIS DE FERIADO LOCAL"},
    {"08", "EM CARTÓRIO"},
    {"09", "COMANDADA BANCO"},
    {"10", "COMANDADA CLIENTE ARQUIVO"},
    {"11", "COMANDADA CLIENTE ONLINE"},
    {"12", "DECURSO PRAZO CLIENTE"},
    {"13", "DECURSO PRAZO BANCO"},
    {"14", "PROTESTADO"},
    {"15", "TITULO EXCLUIDO"},
};

constexpr TRADuTipoOcorrencia kTiposTarifaBanestes[] = {toRetornoDebitoTarifas, toRetornoTarifaOcorrencias};

constexpr TMotivoCNAB kMotivosTarifaBanestes[] = {
    {"01", "TARIFAS DE EXTRATO DE POSIÇÃO"},
    {"02", "TAFIFA DE MANUTENÇÃO DE TITULO VENCIDA"},
    {"03", "TARIFA DE SUSTAÇÃO"},
    {"04", "TARIFA DE PROTESTO"},
    {"05", "TARIFA DE OUTRAS INSTRUÇOES"},
    {"06", "TARIFA DE OUTRAS OCORRENCIAS"},
    {"07", "TARIFA DE ENVIO DE DUPLICATA AO SACADO"},
    {"08", "CUSTAS DE PROTESTO"},
    {"09", "CUSTAS DE SUSTAÇÃO DE PROTESTO"},
    {"10", "CUSTAS DE CARTÓRIO DISTRIBUIDOR"},
    {"11", "CUSTAS DE EDITAL"},
    {"12", "TARIFA SOBRE DEVOLUCAO E TITULO VENCIDO"},
    {"13", "TARIFA SOBRE REGISTRO COBRADO NA BAIXA"},
    {"14", "TARIFA SOBRE REAPRESENTAÇÃO AUTOMATICA"},
    {"15", "TARIFA SOBRE RATEIO DE CRÉDITO"},
    {"16", "TARIFA SOBRE INFORMAÇÃO VIA FAX"},
    {"17", "TARIFA SOBRE PRORROGAÇÃO DE VENCIMENTO"},
    {"18", "TARIFA SOBRE ALTERAÇÃO DE ABATIMENTO/DESCONTO"},
    {"19", "TARIFA SOBRE ARQUIVO MENSAL"},
    {"20", "TARIFA EMISSÃO BOLETO EMITIDO PELO BANCO"},
};

// The three groups whose unlisted codes read "NN - Outros Motivos".
constexpr TGrupoMotivosCNAB kGruposMotivosBanestes[] = {
    {kTiposRejeicaoBanestes, kMotivosRejeicaoBanestes},
    {kTiposLiquidacaoBanestes, kMotivosLiquidacaoBanestes},
    {kTiposTarifaBanestes, kMotivosTarifaBanestes},
};

constexpr TRADuTipoOcorrencia kTiposOutrasBanestes[] = {toRetornoOutrasOcorrencias};

constexpr TMotivoCNAB kMotivosOutrasBanestes[] = {
    {"01", "REMESSA EM DUPLICIDADE"},
    {"02", "ERRO NA SEQUÊNCIA DO REGISTRO"},
    {"03", "CÓDIGO DO BANCO INVÁLIDO"},
    {"04", "CEDENTE NÃO CADASTRADO"},
    {"05", "REGISTRO NÃO É HEADER"},
    {"06", "ARQUIVO NAO É REMESSA"},
    {"07", "SERVIÇO NÃO É COBRANCA"},
    {"08", "CONTA CORRENTE DIFERENTE DO REGISTRO HEADER"},
    {"09", "CÓDIGO DE OCORRÊNCIA INVÁLIDO"},
    {"10", "ERRO NA SEQUÊNCIA DO LOTE"},
    {"11", "NÚMERO DO LOTE DO REGISTRO DETALHES DIFERE DO REGISTRO DE HEADER"},
    {"12", "FALTA REGISTRO DE TRAILLER DO ARQUIVO"},
    {"13", "NÚMERO DO LOTE DO REGISTRO TRAILLER DIFERE DO REGISTRO DE HEADER"},
    {"14", "ERRO NA QUANTIDADE DE REGISTRO DO LOTE"},
    {"15", "NÚMERO DO LOTE DO REGISTRO TRAILLER INVÁLIDO"},
    {"16", "ERRO NA QUANTIDADE DE LOTES DO ARQUIVO"},
    {"17", "CÓDIGO DO SEGMENTO FORA DE ORDEM"},
    {"18", "CÓDIGO DO REGISTRO FORA DE ORDEM"},
    {"19", "CÓDIGO DO REGISTRO INVÁLIDO"},
    {"99", "OUTROS MOTIVOS"},
};

// Its unlisted codes, and every type outside the four groups, read empty.
constexpr TGrupoMotivosCNAB kGrupoOutrasBanestes[] = {{kTiposOutrasBanestes, kMotivosOutrasBanestes}};

} // namespace

// ------------------------------------------------------------ identity

TRADuBancoBanestes::TRADuBancoBanestes(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 21;
    Digito = 3;
    Nome = QStringLiteral("Banestes");
    TamanhoMaximoNossoNum = 8;
    TamanhoAgencia = 3;
    TamanhoConta = 11;
    TamanhoCarteira = 2;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 40;
    CodigosMoraAceitos = QStringLiteral("01239");
}

// Neither the agency nor the account of a Banestes beneficiary has a digit.
void TRADuBancoBanestes::ValidarAgenciaDigito() const {}

void TRADuBancoBanestes::ValidarContaDigito() const {}

// ------------------------------------------------------------ nosso número, boxes, barcode

QString TRADuBancoBanestes::DigitosNossoNumero(const QString &NossoNumero)
{
    const digitos::TRegraModulo11 regra{2, 13};
    const QString primeiro = digitos::Modulo11(NossoNumero, regra);
    return primeiro + digitos::Modulo11(NossoNumero + primeiro, regra);
}

QString TRADuBancoBanestes::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    return DigitosNossoNumero(Titulo.NossoNumero());
}

QString TRADuBancoBanestes::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    return Titulo.NossoNumero() + QLatin1Char('-') + CalcularDigitoVerificador(Titulo);
}

QString TRADuBancoBanestes::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('/') + c.Conta();
}

QString TRADuBancoBanestes::MontarChaveCodigoBarras(const TRADuTitulo &Titulo) const
{
    const TRADuCedente &c = Cedente();
    const QString modalidade = c.Modalidade.isEmpty() ? QStringLiteral("4") : c.Modalidade;
    QString base;
    base.reserve(25);
    base += Titulo.NossoNumero().left(8);
    base += rtl::Trim(c.Conta()).left(11);
    base += modalidade;
    base += NumeroEmDigitos(Numero, 3);
    // Each part is a fixed width of digits: any other base would move the
    // digits of the key and give another title's barcode.
    if (base.size() != 23 || SomenteDigitos(base) != base)
        throw ERADuBoletoException(
            QString::fromUtf8("Chave do código de barras do Banestes inválida: nosso número \"%1\", conta "
                              "\"%2\" e modalidade \"%3\" devem dar 23 dígitos (8, 11 e 1 mais o banco) e "
                              "deram \"%4\"")
                .arg(Titulo.NossoNumero(), c.Conta(), c.Modalidade, base));
    return base + digitos::DuploDigitoControle(base);
}

QString TRADuBancoBanestes::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    const QString chave = MontarChaveCodigoBarras(Titulo);
    QString corpo;
    corpo.reserve(43);
    corpo += NumeroEmDigitos(Numero, 3);
    corpo += QLatin1Char('9');
    corpo += CalcularFatorVencimento(Titulo.Vencimento());
    corpo += NumeroEmDigitos(Centavos(Titulo.ValorDocumento()), 10);
    corpo += chave;
    const QString codigo = corpo.left(4) + CalcularDigitoCodigoBarras(corpo) + corpo.mid(4);
    // An amount the 10 digits cannot hold is refused before the key is kept.
    ConferirCodigoBarras(codigo, Titulo);
    ChaveCodigoBarras = chave;
    return codigo;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoBanestes::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return TipoDoCodigo(kOcorrenciasBanestes, Boleto()->LayoutRemessa, CodOcorrencia);
}

QString TRADuBancoBanestes::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return CodigoDoTipo(kOcorrenciasBanestes, Boleto()->LayoutRemessa, TipoOcorrencia, 2,
                        QStringLiteral("02"));
}

QString TRADuBancoBanestes::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    const int codigo = static_cast<int>(Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0));
    return DescricaoDoCodigo(kOcorrenciasBanestes, Boleto()->LayoutRemessa, codigo);
}

QString TRADuBancoBanestes::TipoOcorrenciaToCodRemessa(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return CodigoDoTipo(kComandosBanestes, Boleto()->LayoutRemessa, TipoOcorrencia, 2, QStringLiteral("01"));
}

QString TRADuBancoBanestes::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia,
                                                         int CodMotivo) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    if (GrupoDoTipo(kGruposMotivosBanestes, layout, TipoOcorrencia))
        return MotivoDoCodigo(kGruposMotivosBanestes, layout, TipoOcorrencia, CodMotivo,
                              QStringLiteral("%1 - Outros Motivos"));
    return MotivoDoCodigo(kGrupoOutrasBanestes, layout, TipoOcorrencia, CodMotivo, QString());
}
