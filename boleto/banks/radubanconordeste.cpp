/*
 * Writes the CNAB 400 remittance of bank 4, composes its slip fields and reads its return files
 * into the title list. Writer and reader both work from tables of columns: the writer fills an
 * array by enum and has it laid out, the reader cuts a line into such an array and copies it to a
 * title. The reader settles the occurrence before the reason flags, because six of them hold the
 * credit date in a liquidation. The header must be appended before the details, which number
 * themselves by the lines already listed.
 */
#include "radubanconordeste.h"
#include "raduboleto_febraban.h"
#include "raduboleto_retorno_campos.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_motivos400.h"

#include "platform/rtl/strutils.h"

#include <array>

using namespace cnab;

namespace {

// ------------------------------------------------------------ occurrences
//
// A code without a row reads as "other occurrences", whose code the bank
// gives as "02": its description is that of a confirmed entry.
constexpr TOcorrenciaCNAB kOcorrenciasNordeste[] = {
    {fcAmbos, 2, toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {fcAmbos, 4, toRetornoAlteracaoUsoCedente, "04-Alteraçao"},
    {fcAmbos, 6, toRetornoLiquidado, "06-Liquidação normal"},
    {fcAmbos, 7, toRetornoLiquidadoPorConta, "07-Pagamento por Conta"},
    {fcAmbos, 8, toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
    {fcAmbos, 9, toRetornoBaixaSimples, "09-Baixa Simples"},
    {fcAmbos, 10, toRetornoBaixaPorProtesto, "10-Devolvido/Protestado"},
    {fcAmbos, 11, toRetornoTituloEmSer, "11-Titulo em Ser"},
    {fcAmbos, 12, toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {fcAmbos, 13, toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {fcAmbos, 14, toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {fcAmbos, 15, toRetornoBaixaAutomatica, "15-Baixa Automática"},
    {fcAmbos, 18, toRetornoAcertoDepositaria, "18-Acerto de Depositária"},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação de Protesto"},
    {fcAmbos, 20, toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirmação de Sustar Protesto"},
    {fcAmbos, 21, toRetornoAcertoControleParticipante, "21-Acerto do Controle do Participante"},
    {fcAmbos, 22, toRetornoAlteracaoSeuNumero, "22-Alteração de Seu Número"},
    {fcAmbos, 51, toRetornoRegistroRecusado, "51-Entrada Rejeitada"},
};

// ------------------------------------------------------------ reason flags
//
// One text per flag position of the return detail, from 280 (reason 01) to
// 356 (reason 77).
constexpr const char *kMotivosPosicaoNordeste[] = {
    "01-Falta valor do IOC.",
    "02-Não permite desconto/ abatimento.",
    "03-Código do serviço inválido",
    "04-Novo vencimento igual/ menor que o da entrada.",
    "05-Novo vencimento igual ao do Título.",
    "06-Espécie Documento Inválida.",
    "07-Espécie Documento Inexistente.",
    "08-Tipo Operação Inválida.",
    "09-Tipo Operação Inexistente.",
    "10-Contrato Proibido para esta Carteira.",
    "11-Falta Número do Contrato.",
    "12-Proibido Informar Tipo de Conta.",
    "13-Tipo de Conta do Contrato Inexistente.",
    "14-Dígito de Contrato não confere.",
    "15-Contrato Inexistente.",
    "16-Data de Emissão Inválida.",
    "17-Falta Valor do Título.",
    "18-Vencimento Inválido.",
    "19-Data Vencimento Anterior a Emissão.",
    "20-Falta Vencimento Desconto.",
    "21-Data Desconto Inválida.",
    "22-Data Desconto Posterior ao Vencimento.",
    "23-Falta Valor Desconto.",
    "24-Falta Mora-1-Dia.",
    "25-Banco/Agência Cobrador Inexistente.",
    "26-BCO/AGE Cobrador não Cadastrado.",
    "27-Código Pessoa Inválido.",
    "28-Falta CEP, Banco e Agência Cobrador.",
    "29-Falta Nome Sacado.",
    "30-Falta Endereço.",
    "31-Falta Cidade.",
    "32-Falta Estado.",
    "33-Estado Inválido.",
    "34-Falta CPF/ CGC do Sacado.",
    "35-Falta numeração - Bloquete emitido.",
    "36-Título Pré-Numerado já Existente.",
    "37-Dígito do Título Não Confere.",
    "38-Proibido Protestar.",
    "39-Proibido título pré-numerado p/ Correspondente.",
    "40-Dígito Cliente/ Contrato com Erro.",
    "41-Dígito Nosso Número com Erro.",
    "42-Título Inexistente.",
    "43-Título Liquidado.",
    "44-Título Não Pode Ser Baixado.",
    "45-Valor Nominal Incorreto.",
    "46-Proibido Taxa – Multa p/ Correspondente.",
    "47-Falta Tipo de Conta do Contrato.",
    "48-Tipo de Conta Inexistente.",
    "49-Dígito Contrato Não Confere.",
    "50-Dígito do Título Não Confere.",
    "51-Título Inexistente ou Liquidado.",
    "52-Valor Abatimento Inválido.",
    "53-Data Vencimento Inválida.",
    "54-Estado Inválido.",
    "55-Falta Tipo de Pessoa P/ Alteração de CGC/ CPF.",
    "56-CPF/ CGC com Erro.",
    "57-Data Emissão Inválida.",
    "58-Data Vencimento Desconto Inválida.",
    "59-Aceite Inválido para Espécie Documento.",
    "60-Não Aceite Inválido para Espécie Documento.",
    "61-Banco/ Agência Cobrador Inválido.",
    "62-Limite Operacional Não Cadastrado.",
    "63-Título já em situação de protesto.",
    "64-Proibido alterar vencimento título descontado.",
    "65-Proibido informar nosso número p/ cod. carteira.",
    "66-Falta vencimento desconto-2.",
    "67-Data desconto-2 inválida.",
    "68-Data desconto-2 posterior ao vencimento.",
    "69-Falta valor desconto-2.",
    "70-Data vencimento desconto-2 inválida.",
    "71-IOC maior que valor do título.",
    "72-CEP não pertence ao Estado.",
    "73-Seu número já existente.",
    "74-Moeda Inválida para o tipo de Operação.",
    "75-Moeda inexistente.",
    "76-Nosso número/ dígito com erro.",
    "77-Dias vencidos superior ao prazo de devolução.",
};
// Position and reason number differ by 279: position 296 is index 16 of the table, whose text
// starts with 17.
constexpr int kPrimeiraPosicaoMotivoNordeste = 280;
constexpr int kUltimaPosicaoMotivoNordeste = 356;
// 356 - 280 + 1 is 77 texts. With a text dropped and the limits left alone,
// MotivoRejeicaoPorPosicao would read past the table; with one added in the middle, later
// positions would get a neighbour's text.
static_assert(std::size(kMotivosPosicaoNordeste) ==
              kUltimaPosicaoMotivoNordeste - kPrimeiraPosicaoMotivoNordeste + 1);
// Positions of the credit date inside the flags of a liquidation.
constexpr int kDataCreditoNordeste = 296;

// ------------------------------------------------------------ remittance records

enum HeaderNordeste { hnAgencia, hnConta, hnContaDigito, hnNome, hnBanco, hnData, hnFontes };

constexpr auto kHeaderNordeste =
    Juntar(kInicioHeader400, std::array{Num(27, 4, hnAgencia), Fixo(31, 2, "00"), Num(33, 7, hnConta),
                                        Num(40, 1, hnContaDigito), Brancos(41, 6), Txt(47, 30, hnNome),
                                        Num(77, 3, hnBanco), Fixo(80, 15, "B. DO NORDESTE "),
                                        Exato(95, 6, hnData), Brancos(101, 294), Fixo(395, 6, "000001")});
static_assert(RegistroValido(kHeaderNordeste, 400, hnFontes));

// Indexes of the value array, one per value and not per column: dnDesconto feeds two columns. A
// source added here also needs its line in GerarRegistroTransacao400, and dnFontes stays last.
enum DetalheNordeste {
    dnAgencia,
    dnConta,
    dnContaDigito,
    dnMulta,
    dnSeuNumero,
    dnNossoNumero,
    dnDigito,
    dnDesconto,
    dnCarteira,
    dnComando,
    dnNumeroDocumento,
    dnVencimento,
    dnValor,
    dnEspecie,
    dnAceite,
    dnEmissao,
    dnInstrucoes,
    dnJuros,
    dnDataDesconto,
    dnIOF,
    dnAbatimento,
    dnTipoSacado,
    dnDocumento,
    dnNome,
    dnEndereco,
    dnComplemento,
    dnCEP,
    dnCidade,
    dnUF,
    dnMensagem,
    dnDiasProtesto,
    dnSequencia,
    dnFontes
};

// The discount is written twice, at 87-99 and at 180-192.
constexpr auto kDetalheNordeste = Juntar(
    std::array{
        Fixo(1, 1, "1"),
        Brancos(2, 16),
        Num(18, 4, dnAgencia),
        Fixo(22, 2, "00"),
        Num(24, 7, dnConta),
        Num(31, 1, dnContaDigito),
        Num(32, 2, dnMulta),
        Brancos(34, 4),
        Txt(38, 25, dnSeuNumero),
        Num(63, 7, dnNossoNumero),
        Exato(70, 1, dnDigito),
        Zeros(71, 10),
        Zeros(81, 6),
        Num(87, 13, dnDesconto),
        Brancos(100, 8),
        Exato(108, 1, dnCarteira),
        Exato(109, 2, dnComando),
        Txt(111, 10, dnNumeroDocumento),
        Num(121, 6, dnVencimento),
        Num(127, 13, dnValor),
        Zeros(140, 7),
        Brancos(147, 1),
        Txt(148, 2, dnEspecie),
        Exato(150, 1, dnAceite),
        Num(151, 6, dnEmissao),
        Exato(157, 4, dnInstrucoes),
        Num(161, 13, dnJuros),
        Num(174, 6, dnDataDesconto),
        Num(180, 13, dnDesconto),
        Num(193, 13, dnIOF),
        Num(206, 13, dnAbatimento),
    },
    PagadorDetalhe400(dnTipoSacado, Exato, Txt),
    std::array{
        Txt(352, 40, dnMensagem),
        Exato(392, 2, dnDiasProtesto),
        Fixo(394, 1, "0"),
        Num(395, 6, dnSequencia),
    });
// The payer's shared columns cover 219-351, so a width changed before them has to be made up by
// position 218.
static_assert(RegistroValido(kDetalheNordeste, 400, dnFontes));

} // namespace

// ------------------------------------------------------------ return records

namespace radubanconordeste {
namespace {

constexpr TCampoCNAB kHeaderRetornoNordeste[] = {
    Txt(1, 26, nh4Identificacao),
    Txt(27, 4, nh4Agencia),
    Brancos(31, 2),
    Txt(33, 7, nh4Conta),
    Txt(40, 1, nh4ContaDigito),
    Brancos(41, 6),
    Txt(47, 30, nh4Nome),
    Num(77, 3, nh4Banco),
    Txt(80, 15, nh4NomeBanco),
    Num(95, 6, nh4Data),
    Brancos(101, 8),
    Num(109, 5, nh4NumeroArquivo),
    Brancos(114, 6),
    Num(120, 6, nh4DataCredito),
    Brancos(126, 269),
    Num(395, 6, nh4Sequencia),
};
static_assert(RegistroValido(kHeaderRetornoNordeste, 400, nh4Fontes));

// The 77 reason flags (280-356) hold the credit date at 296-301 in a
// liquidation.
constexpr auto kDetalheRetornoNordeste =
    Juntar(std::array{Txt(1, 1, nd4Tipo), Num(2, 2, nd4TipoInscricao), Num(4, 14, nd4CNPJCPF),
                      Brancos(18, 20), Txt(38, 25, nd4SeuNumero), Num(63, 7, nd4NossoNumero), Brancos(70, 38),
                      Txt(108, 1, nd4Carteira)},
           TituloDetalhe400({nd4Ocorrencia, nd4DataOcorrencia, nd4NumeroDocumento, nd4Vencimento, nd4Valor}),
           std::array{Brancos(166, 10), Num(176, 13, nd4Despesa), Num(189, 13, nd4OutrasDespesas),
                      Brancos(202, 13), Num(215, 13, nd4IOF), Num(228, 13, nd4Abatimento),
                      Num(241, 13, nd4Desconto), Num(254, 13, nd4Recebido), Num(267, 13, nd4Juros),
                      Txt(280, 77, nd4Motivos), Brancos(357, 38), Num(395, 6, nd4Sequencia)});
// The flags are cut as one text of 77 characters, so the credit date has no column of its own and
// LerRetorno400 takes it from the raw line.
static_assert(RegistroValido(kDetalheRetornoNordeste, 400, nd4Fontes));

constexpr TTabelaCNAB kTabelasNordeste[] = {
    {"header de remessa 400 do Nordeste", kHeaderNordeste, 400, hnFontes},
    {"detalhe de remessa 400 do Nordeste", kDetalheNordeste, 400, dnFontes},
    {"header de retorno 400 do Nordeste", kHeaderRetornoNordeste, 400, nh4Fontes},
    {"detalhe de retorno 400 do Nordeste", kDetalheRetornoNordeste, 400, nd4Fontes},
};

} // namespace

const TTabelasRetorno &RegistrosRetorno()
{
    static constexpr TTabelasRetorno kRetorno = {
        .Header400 = kHeaderRetornoNordeste,
        .Detalhe400 = kDetalheRetornoNordeste,
    };
    return kRetorno;
}
std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasNordeste;
}

} // namespace radubanconordeste

namespace {

// A field cut from the file is never the null text, which means "not in the
// file" to ValidarDadosRetorno: a line too short for it reads as a blank.
QString doArquivoNordeste(const QString &campo)
{
    return campo.isNull() ? QString(1, QLatin1Char(' ')) : campo;
}

// A ddmmyy field whose day reads "00" leaves the date as it was.
bool dataInformadaNordeste(const QString &campo)
{
    // Only the day is looked at: "001224" counts as no date, while a blank field passes and is
    // left to Data to judge.
    return campo.left(2) != QLatin1String("00");
}

} // namespace

// ------------------------------------------------------------ identity

TRADuBancoNordeste::TRADuBancoNordeste(TRADuBanco *banco) : TRADuBancoModelo400(banco)
{
    Digito = 3;
    Nome = QStringLiteral("Banco do Nordeste");
    Numero = 4;
    TamanhoMaximoNossoNum = 7;
    TamanhoAgencia = 4;
    TamanhoConta = 7;
    TamanhoCarteira = 2;
}

// ------------------------------------------------------------ slip

QString TRADuBancoNordeste::CarteiraToCodigo(const QString &Carteira)
{
    // The match is on the exact text, so "1" is not "01". 01 and 04 share a code, as do 02 and 05:
    // in the remittance each pair differs only by who issues the slip.
    static constexpr struct
    {
        const char *Carteira;
        const char *Codigo;
    } kCarteiras[] = {{"01", "21"}, {"02", "41"}, {"04", "21"}, {"05", "41"}, {"06", "31"}, {"I", "51"}};
    for (const auto &c : kCarteiras)
        if (Carteira == QLatin1String(c.Carteira))
            return QString::fromLatin1(c.Codigo);
    // An unlisted carteira goes back as it came. No code is itself a key, so a text already
    // converted, such as "21", can pass through again unchanged.
    return Carteira;
}

// Only the number goes in, neither agency nor carteira, so the digit does not change with the
// account. The printed box, the free field and the remittance all call this, which keeps the three
// equal.
QString TRADuBancoNordeste::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    return digitos::Modulo11(Titulo.NossoNumero(), {2, 8, "0", "0", "1"});
}

QString TRADuBancoNordeste::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    return Titulo.NossoNumero() + QLatin1Char('-') + CalcularDigitoVerificador(Titulo);
}

QString TRADuBancoNordeste::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    return c.Agencia() + QStringLiteral(" / ") + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}

QString TRADuBancoNordeste::MontarCampoCarteira(const TRADuTitulo &Titulo) const
{
    return CarteiraToCodigo(Titulo.Carteira());
}

// The 25 characters are agency 4, account 7, account digit 1, number 7, its digit 1, carteira code
// 2 and three zeros. Agency 16 and account 1234 become 0016 and 0001234, but the number goes in as
// stored and has to come with its seven digits. With carteira 01 the end is 21000.
QString TRADuBancoNordeste::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    return ZerosAEsquerda(SomenteDigitos(c.Agencia()), 4) + ZerosAEsquerda(SomenteDigitos(c.Conta()), 7) +
           ZerosAEsquerda(c.ContaDigito, 1) + Titulo.NossoNumero() + CalcularDigitoVerificador(Titulo) +
           CarteiraToCodigo(Titulo.Carteira()) + QStringLiteral("000");
}

QString TRADuBancoNordeste::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    const QString codigo = CarteiraToCodigo(Titulo.Carteira());
    // Checked ahead of the base class's assembly: an unlisted carteira such as "1" comes back with
    // one character, which would leave 24 in the free field and shift its closing zeros. An
    // unlisted text of two characters passes.
    if (codigo.size() != 2)
        throw ERADuBoletoException(
            QStringLiteral("Carteira \"%1\" inválida no código de barras do Banco do Nordeste: o código da "
                           "carteira deve ter 2 caracteres.")
                .arg(Titulo.Carteira()));
    return TRADuBancoClass::MontarCodigoBarras(Titulo);
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoNordeste::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return TipoDoCodigo(kOcorrenciasNordeste, c400, CodOcorrencia);
}

QString TRADuBancoNordeste::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return CodigoDoTipo(kOcorrenciasNordeste, c400, TipoOcorrencia, 2, QStringLiteral("02"));
}

QString TRADuBancoNordeste::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // Looked up by code and not by type, so that an unlisted type, whose code is "02", still finds
    // a row. The texts already start with their number, so nothing is put before them.
    return DescricaoDoCodigo(kOcorrenciasNordeste, c400,
                             static_cast<int>(Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0)));
}

// ------------------------------------------------------------ CNAB 400 remittance

void TRADuBancoNordeste::GerarRegistroHeader400(int, QStringList &Remessa)
{
    // The bank's header carries no remittance number.
    const TRADuCedente &c = Cedente();
    std::array<QString, hnFontes> v;
    v[hnAgencia] = SomenteDigitos(c.Agencia());
    v[hnConta] = SomenteDigitos(c.Conta());
    v[hnContaDigito] = c.ContaDigito;
    v[hnNome] = c.Nome;
    v[hnBanco] = QString::number(Numero);
    v[hnData] = DataEmDigitos(Agora().date(), 2);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kHeaderNordeste, v)));
}

// The tests that can refuse a title run before the record is built and appended, so a refused
// title leaves the list untouched. The title must have a payer with an address, as both are
// followed without a test.
void TRADuBancoNordeste::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    const TRADuSacado &s = *Titulo.Sacado;

    // Two positions: a longer term would move the record's last fields.
    QString diasProtesto = QStringLiteral("99");
    // 0 days keeps the 99 set above, 5 gives "05", and 120 is refused because it would take three
    // characters.
    if (Titulo.DiasDeProtesto() > 99)
        throw ERADuBoletoException(
            QStringLiteral(
                "Título %1: %2 dias de protesto não cabem na remessa do Banco do Nordeste (máximo 99)")
                .arg(Titulo.NumeroDocumento)
                .arg(Titulo.DiasDeProtesto()));
    if (Titulo.DiasDeProtesto() > 0)
        diasProtesto = NumeroEmDigitos(Titulo.DiasDeProtesto(), 2);

    // A fixed fine is an amount: the file takes its percentage of the title.
    double multa = Titulo.PercentualMulta;
    if (Titulo.MultaValorFixo) {
        // Here PercentualMulta holds money: 5.00 on a title of 250.00 gives 5 x 100 / 250 = 2
        // percent. A title of no value would divide by zero and gets no fine.
        const double valor = Titulo.ValorDocumento().toDouble();
        multa = valor != 0 ? Titulo.PercentualMulta * 100.0 / valor : 0;
    }

    QString carteira;
    // The one-character carteira comes from the beneficiary's settings, not from
    // Titulo.Carteira(), which feeds the slip and the barcode. Slips issued by the bank give 1 or
    // 2, the others 4 or 5, and a title of another kind gives I. With a zero in front, the digits
    // are the keys 01, 02, 04 and 05 of CarteiraToCodigo.
    switch (c.CaracTitulo) {
    case tcSimples:
        carteira = c.ResponEmissao == tbBancoEmite ? QStringLiteral("1") : QStringLiteral("4");
        break;
    case tcVinculada:
        carteira = c.ResponEmissao == tbBancoEmite ? QStringLiteral("2") : QStringLiteral("5");
        break;
    default:
        carteira = QStringLiteral("I");
        break;
    }

    const QString instrucao1 = rtl::Trim(Titulo.Instrucao1);
    const QString instrucao2 = rtl::Trim(Titulo.Instrucao2);
    // The four positions hold both instructions, two each: "6" and "10" give "0610". Trimming
    // first lets a text of blanks count as none, and the column needs exactly four characters even
    // when both are missing.
    const QString instrucoes = instrucao1.isEmpty() && instrucao2.isEmpty()
                                   ? QStringLiteral("0000")
                                   : ZerosAEsquerda(instrucao1, 2) + ZerosAEsquerda(instrucao2, 2);
    const QString desconto = QString::number(Centavos(Titulo.ValorDesconto));

    std::array<QString, dnFontes> v;
    // Going through a number drops punctuation and leading zeros, and an agency without digits
    // becomes 0. The numeric column fills the zeros back, so 0016 becomes 16 and then 0016 again.
    v[dnAgencia] = QString::number(Inteiro(SomenteDigitos(c.Agencia()), 0));
    v[dnConta] = QString::number(Inteiro(SomenteDigitos(c.Conta()), 0));
    v[dnContaDigito] = c.ContaDigito;
    // The column has two positions for whole percents, so the fraction is cut: 2.5 is written as
    // 02. The same goes for a percentage worked out from a fixed amount.
    v[dnMulta] = QString::number(static_cast<qint64>(multa));
    v[dnSeuNumero] = Titulo.SeuNumero;
    v[dnNossoNumero] = Titulo.NossoNumero();
    v[dnDigito] = CalcularDigitoVerificador(Titulo);
    v[dnDesconto] = desconto;
    v[dnCarteira] = carteira;
    v[dnComando] = cnab400::TipoRemessaParaComando(Titulo.OcorrenciaOriginal.Tipo);
    v[dnNumeroDocumento] = Titulo.NumeroDocumento;
    v[dnVencimento] = DataEmDigitos(Titulo.Vencimento(), 2);
    v[dnValor] = QString::number(Centavos(Titulo.ValorDocumento()));
    v[dnEspecie] = cnab400::CodigoEspecie(Titulo.EspecieDoc);
    v[dnAceite] = Titulo.Aceite == atSim ? QStringLiteral("S") : QStringLiteral("N");
    v[dnEmissao] = DataEmDigitos(Titulo.DataDocumento, 2);
    v[dnInstrucoes] = instrucoes;
    v[dnJuros] = QString::number(Centavos(Titulo.ValorMoraJuros));
    // A date before 1 January 2000 counts as unset, which covers an invalid QDate and 30/12/1899
    // alike; the column then gets no value.
    v[dnDataDesconto] =
        Titulo.DataDesconto >= QDate(2000, 1, 1) ? DataEmDigitos(Titulo.DataDesconto, 2) : QString();
    v[dnIOF] = QString::number(Centavos(Titulo.ValorIOF));
    v[dnAbatimento] = QString::number(Centavos(Titulo.ValorAbatimento));
    v[dnTipoSacado] = s.Pessoa == pFisica     ? QStringLiteral("01")
                      : s.Pessoa == pJuridica ? QStringLiteral("02")
                                              : QStringLiteral("99");
    v[dnDocumento] = SomenteDigitos(s.CNPJCPF);
    v[dnNome] = s.NomeSacado;
    v[dnEndereco] = s.Endereco->Logradouro + QLatin1Char(' ') + s.Endereco->Numero;
    v[dnComplemento] = s.Endereco->Complemento;
    v[dnCEP] = s.Endereco->CEP;
    v[dnCidade] = s.Endereco->Cidade;
    v[dnUF] = s.Endereco->UF;
    // Only the first line of the message goes out. The list is tested before it is read, because
    // constFirst() on an empty list is undefined.
    v[dnMensagem] = Titulo.Mensagem.isEmpty() ? QString() : Titulo.Mensagem.constFirst();
    v[dnDiasProtesto] = diasProtesto;
    // The list already holds the header and the titles before this one, so the first title gets 2.
    // The number has to be taken before the append below.
    v[dnSequencia] = QString::number(Remessa.size() + 1);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kDetalheNordeste, v)));
}

// ------------------------------------------------------------ return

QString TRADuBancoNordeste::MotivoRejeicaoPorPosicao(int Posicao)
{
    // The range test keeps the subtraction below within the table, and a position outside it gives
    // a null text. 280 gives the text of reason 01 and 356 that of reason 77.
    if (Posicao < kPrimeiraPosicaoMotivoNordeste || Posicao > kUltimaPosicaoMotivoNordeste)
        return QString();
    return cnab::TextoDeTabela(kMotivosPosicaoNordeste[Posicao - kPrimeiraPosicaoMotivoNordeste]);
}

void TRADuBancoNordeste::LerRetorno400(const QStringList &Retorno)
{
    using namespace radubanconordeste;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    std::array<QString, nh4Fontes> h;
    // value(0) gives a null text for an empty list instead of failing, so an empty file ends at
    // the bank test: its bank number reads as -1, which is not 4.
    LerRegistro(kHeaderRetornoNordeste, Retorno.value(0), h);
    if (Inteiro(h[nh4Banco], -1) != Numero)
        RecusarRetornoDeOutroBanco();

    const QString agencia = rtl::Trim(h[nh4Agencia]);
    const QString conta = rtl::Trim(h[nh4Conta]);
    const QString contaDigito = h[nh4ContaDigito];
    const QString nome = rtl::Trim(h[nh4Nome]);
    // A date that is not a valid one (letters included) is no date, a file
    // number that is not a number is 0.
    if (dataInformadaNordeste(h[nh4Data]))
        boleto->DataArquivo = QDateTime(Data(h[nh4Data]), QTime());
    boleto->NumeroArquivo = static_cast<int>(Inteiro(h[nh4NumeroArquivo], 0));
    if (dataInformadaNordeste(h[nh4DataCredito]))
        boleto->DataCreditoLanc = QDateTime(Data(h[nh4DataCredito]), QTime());

    // The header has no column for the document, so the beneficiary's comes from the first detail.
    // A file with only a header gives an empty line here, and its kind, -1, matches none of the
    // tests below.
    const TLinhaCNAB primeira(Retorno.value(1));
    const qint64 tipoInscricao = primeira.Inteiro(2, 2, -1);
    // The field at 4 is fourteen wide and a CPF sits in its last eleven, 7-17. Kind 11 takes those
    // alone; another kind takes the whole field.
    const QString cnpjCpf = tipoInscricao == 11 ? primeira.Texto(7, 11) : primeira.Texto(4, 14);

    // This has to come before the assignments to cedente: after them the beneficiary would already
    // hold the very agency, account and document being passed in.
    ValidarDadosRetorno(doArquivoNordeste(agencia), doArquivoNordeste(conta), false,
                        doArquivoNordeste(cnpjCpf));
    // The file's beneficiary is taken whatever LeCedenteRetorno says. Its
    // kind goes first: the document is checked as a CPF or a CNPJ by it, and
    // a CNPJ taken while the kind still says a person would be checked as the
    // CPF of its last 11 digits: refused, or (11.223.130/0001-00) kept as the
    // CPF 231.300.001-00.
    if (tipoInscricao == 1 || tipoInscricao == 11)
        cedente.setTipoInscricao(pFisica);
    else if (tipoInscricao == 2 || tipoInscricao == 14)
        cedente.setTipoInscricao(pJuridica);
    cedente.Nome = nome;
    cedente.setCNPJCPF(cnpjCpf);
    cedente.setAgencia(agencia);
    // The header has no digit for the agency, 31-32 being blank, so a fixed 0 replaces whatever
    // the beneficiary had.
    cedente.AgenciaDigito = QStringLiteral("0");
    cedente.setConta(conta);
    cedente.ContaDigito = contaDigito;

    // Emptied only after the bank test and the validation, so that a file refused by them does not
    // cost the titles already loaded.
    boleto->ListadeBoletos().Clear();
    std::array<QString, nd4Fontes> v;
    TPercurso400 percurso;
    percurso.Detalhe = [&](const QString &linha, int) {
        LerRegistro(kDetalheRetornoNordeste, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[nd4SeuNumero];
        t.NumeroDocumento = v[nd4NumeroDocumento];
        // The type is settled first because the flags and the credit date below depend on it. An
        // occurrence that is no number reads as 0, which has no row in the table.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(v[nd4Ocorrencia], 0)));
        // Only code 06 gives this type. 07 and 08 have types of their own, so in their lines the
        // positions of the credit date are read as reasons like the others.
        const bool liquidado = t.OcorrenciaOriginal.Tipo == toRetornoLiquidado;

        const QString &flags = v[nd4Motivos];
        // Index 0 is position 280. A 1 at index 41 is position 321, which gives "42-Título
        // Inexistente."; several flags add several texts, in the order of their positions.
        for (qsizetype i = 0; i < flags.size(); ++i) {
            const int posicao = kPrimeiraPosicaoMotivoNordeste + static_cast<int>(i);
            if (flags.at(i) != QLatin1Char('1'))
                continue;
            // In a liquidation 296-301 are digits of the credit date. One written 101226 would
            // otherwise add reasons 17 and 19, as its ones stand at 296 and 298.
            if (liquidado && posicao >= kDataCreditoNordeste && posicao < kDataCreditoNordeste + 6)
                continue;
            t.DescricaoMotivoRejeicaoComando.append(MotivoRejeicaoPorPosicao(posicao));
        }

        // Dates are read before their zero test, so that one that is no
        // number is refused.
        const QDate ocorrencia = Data(v[nd4DataOcorrencia]);
        if (dataInformadaNordeste(v[nd4DataOcorrencia]))
            t.DataOcorrencia = ocorrencia;
        const QDate vencimento = Data(v[nd4Vencimento]);
        if (dataInformadaNordeste(v[nd4Vencimento]))
            t.setVencimento(vencimento);
        t.setValorDocumento(Valor(v[nd4Valor]));
        t.ValorDespesaCobranca = Valor(v[nd4Despesa]);
        t.ValorOutrasDespesas = Valor(v[nd4OutrasDespesas]);
        t.ValorIOF = Valor(v[nd4IOF]);
        t.ValorAbatimento = Valor(v[nd4Abatimento]);
        t.ValorDesconto = Valor(v[nd4Desconto]);
        t.ValorRecebido = Valor(v[nd4Recebido]);
        t.ValorMoraJuros = Valor(v[nd4Juros]).toDouble();
        t.setNossoNumero(v[nd4NossoNumero]);
        t.setCarteira(v[nd4Carteira]);
        if (liquidado) {
            // The date is taken from the line itself, since the table has the flags as one text.
            // As with the dates above it is read before the zero test, and six zeros leave the
            // title's credit date alone.
            const TLinhaCNAB l(linha);
            const QDate credito = l.Data(kDataCreditoNordeste, 6);
            if (l.Inteiro(kDataCreditoNordeste, 6, 0) != 0)
                t.DataCredito = credito;
        }
        return &t;
    };
    // Only the detail handler is set. The whole file is passed, header included, and the walk
    // decides which lines reach the handler, which works on this method's variables by reference
    // and must not outlive it.
    PercorrerRetorno400(Retorno, percurso);
}
