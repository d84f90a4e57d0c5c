/*
 * Writes the CNAB 400 remittance of bank 389 and translates its return codes through constant
 * tables. Agency, modality, carteira, number and check digit are joined in one 15 character text
 * that the printed box, the barcode's free field and the detail record all use, so a change there
 * reaches the three. A record is made by filling an array indexed by the record's enum and laying
 * it out by a table of columns. The header must be appended first: its sequence is fixed at
 * 000001, and a title numbers itself by the lines already listed.
 */
#include "radubancomercantil.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"

#include "platform/rtl/strutils.h"

#include <array>
#include <cmath>

using namespace cnab;

namespace {

// ------------------------------------------------------------ occurrences

// One row per code both ways: the code reads as its type and the type gives
// the code and the bank's description back.
constexpr TOcorrenciaCNAB kOcorrenciasMercantil[] = {
    {fcAmbos, 2, toRetornoRegistroConfirmado, "Entrada confirmada"},
    {fcAmbos, 3, toRetornoRegistroRecusado, "Entrada rejeitada"},
    {fcAmbos, 4, toRetornoBaixaTransferenciaParaDesconto, "Transferência de contrato"},
    {fcAmbos, 6, toRetornoLiquidado, "Liquidado"},
    {fcAmbos, 9, toRetornoBaixaAutomatica, "Baixa Automática"},
    {fcAmbos, 10, toRetornoBaixadoViaArquivo, "Baixa pedido do cedente"},
    {fcAmbos, 12, toRetornoAbatimentoConcedido, "Abatimento/Desconto concedido"},
    {fcAmbos, 13, toRetornoAbatimentoCancelado, "Abatimento/Desconto cancelado"},
    {fcAmbos, 14, toRetornoVencimentoAlterado, "Alteração de vencimento"},
    {fcAmbos, 15, toRetornoLiquidadoEmCartorio, "Liquidado em cartório"},
    {fcAmbos, 16, toRetornoChequePendenteCompensacao, "Liquidado com cheque a compensar"},
    {fcAmbos, 19, toRetornoProtestado, "Alteração de instrução protesto"},
    {fcAmbos, 22, toRetornoAlteracaoSeuNumero, "Alteração de seu número"},
    {fcAmbos, 23, toRetornoDebitoEmConta, "Liquidado por débito em conta"},
    {fcAmbos, 24, toRetornoLiquidadoPorConta, "Liquidado pelo Banco Correspondente"},
    {fcAmbos, 31, toRetornoBaixadoFrancoPagamento, "Baixa franco de pagamento"},
    {fcAmbos, 55, toRetornoAlteracaoInstrucao, "Instrução codificada"},
    {fcAmbos, 56, toRetornoSustacaoSolicitada, "Sustar protesto e manter em carteira"},
    {fcAmbos, 65, toRetornoSegundaViaInstrumentoProtesto, "Emissão de Segunda via de aviso"},
    {fcAmbos, 83, toRetornoTarifaInstrucao, "Cobrança automática de tarifas"},
    {fcAmbos, 85, toRetornoBaixaPorProtesto, "Baixa de título protestado"},
};

// ------------------------------------------------------------ CNAB 400 remittance records

enum Header400Mercantil { mh4Agencia, mh4CNPJ, mh4Nome, mh4Data, mh4Remessa, mh4Fontes };

constexpr auto kHeader400Mercantil = Juntar(
    kInicioHeader400,
    std::array{Txt(27, 4, mh4Agencia), Num(31, 15, mh4CNPJ), Brancos(46, 1), Txt(47, 30, mh4Nome),
               Fixo(77, 3, "389"), Fixo(80, 15, "BANCO MERCANTIL"), Exato(95, 6, mh4Data), Brancos(101, 281),
               Fixo(382, 8, "01600   "), Num(390, 5, mh4Remessa), Fixo(395, 6, "000001")});
// mh4Fontes closes the enum, so it is both the number of sources and the size of the value array;
// a new source goes before it.
static_assert(RegistroValido(kHeader400Mercantil, 400, mh4Fontes));

// These are indexes into the value array of GerarRegistroTransacao400, so their order need not
// follow the file's. A source added here needs its value there, and md4Fontes stays last.
enum Detalhe400Mercantil {
    md4CodigoMulta,
    md4Multa,
    md4DataMulta,
    md4Codigo,
    md4SeuNumero,
    md4NossoNumero,
    md4CNPJ,
    md4Valor10,
    md4Comando,
    md4NumeroDocumento,
    md4Vencimento,
    md4Valor,
    md4Aceite,
    md4DataDocumento,
    md4Instrucao1,
    md4Instrucao2,
    md4Juros,
    md4DataDesconto,
    md4Desconto,
    md4TipoSacado,
    md4Documento,
    md4Nome,
    md4Endereco,
    md4Bairro,
    md4CEP,
    md4Cidade,
    md4UF,
    md4Avalista,
    md4Sequencia,
    md4Fontes
};

// A text left-aligned and filled with zeros on the right.
constexpr TCampoCNAB zerosADireitaMercantil(int inicio, int tamanho, int fonte)
{
    return {inicio, tamanho, 'X', fonte, nullptr, '0'};
}

// PagadorDetalhe400 fills 219-351, between the zeros that end at 218 and the guarantor's name at
// 352. The amount has two columns, ten digits at 98 and thirteen at 127, each with its own source.
constexpr auto kDetalhe400Mercantil = Juntar(
    std::array{
        Fixo(1, 1, "1"),
        Exato(2, 3, md4CodigoMulta),
        Num(5, 13, md4Multa),
        Exato(18, 6, md4DataMulta),
        Brancos(24, 5),
        Num(29, 9, md4Codigo),
        Num(38, 25, md4SeuNumero),
        Exato(63, 15, md4NossoNumero),
        Brancos(78, 5),
        Num(83, 15, md4CNPJ),
        Num(98, 10, md4Valor10),
        Fixo(108, 1, "1"),
        Exato(109, 2, md4Comando),
        Txt(111, 10, md4NumeroDocumento),
        Exato(121, 6, md4Vencimento),
        Num(127, 13, md4Valor),
        Fixo(140, 3, "389"),
        Fixo(143, 5, "00000"),
        Fixo(148, 2, "01"),
        Exato(150, 1, md4Aceite),
        Exato(151, 6, md4DataDocumento),
        zerosADireitaMercantil(157, 2, md4Instrucao1),
        zerosADireitaMercantil(159, 2, md4Instrucao2),
        Num(161, 13, md4Juros),
        Exato(174, 6, md4DataDesconto),
        Num(180, 13, md4Desconto),
        Zeros(193, 13),
        Zeros(206, 13),
    },
    PagadorDetalhe400(md4TipoSacado, Exato, zerosADireitaMercantil),
    std::array{
        Txt(352, 30, md4Avalista),
        Brancos(382, 12),
        Fixo(394, 1, "1"),
        Num(395, 6, md4Sequencia),
    });
static_assert(RegistroValido(kDetalhe400Mercantil, 400, md4Fontes));

constexpr TTabelaCNAB kTabelasMercantil[] = {
    {"header de remessa 400 do Mercantil", kHeader400Mercantil, 400, mh4Fontes},
    {"detalhe de remessa 400 do Mercantil", kDetalhe400Mercantil, 400, md4Fontes},
};

// Commands read back from a remittance: the bank's list, which is not the
// one its details write (the bank-237 model's).
constexpr TCodigoOcorrenciaCNAB kComandosLidosMercantil[] = {
    {2, toRemessaBaixar},
    {4, toRemessaConcederAbatimento},
    {5, toRemessaCancelarAbatimento},
    {6, toRemessaAlterarVencimento},
    {7, toRemessaAlterarUsoEmpresa},
    {9, toRemessaProtestar},
    {10, toRemessaNaoProtestar},
    {18, toRemessaCancelarInstrucaoProtestoBaixa},
    {19, toRemessaCancelarInstrucaoProtesto},
    {31, toRemessaOutrasOcorrencias},
    {34, toRemessaBaixaPagtoDiretoCedente},
    {90, toRemessaOutrasAlteracoes},
};

// ddmmyy; zeros for a title without the date.
QString dataMercantil(const QDate &data)
{
    const QString d = DataEmDigitos(data, 2);
    return d.isEmpty() ? QStringLiteral("000000") : d;
}

// 30/12/1899 is day zero of Delphi's date type, so it stands for a date never filled in. Without
// this test an unset due date plus one day would be written as the fine date 311299.
bool dataDefinidaMercantil(const QDate &data)
{
    return data.isValid() && data > QDate(1899, 12, 30);
}

// A text filled with zeros on the right to `n`; a longer one keeps its first `n`.
QString zerosDireitaMercantil(const QString &texto, int n)
{
    // Filling first and cutting after serves every length: "123" to 6 becomes "123000", "1234567"
    // becomes "123456", and an empty text becomes six zeros.
    return (texto + QString(n, QLatin1Char('0'))).left(n);
}

} // namespace

std::span<const TTabelaCNAB> radubancomercantil::Tabelas()
{
    return kTabelasMercantil;
}

// ------------------------------------------------------------ identity

TRADuBancoMercantil::TRADuBancoMercantil(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 389;
    Digito = 1;
    Nome = QStringLiteral("Banco Mercantil");
    TamanhoMaximoNossoNum = 6;
    TamanhoCarteira = 2;
}

// ------------------------------------------------------------ nosso número, boxes, barcode

QString TRADuBancoMercantil::Modalidade() const
{
    const QString &m = Cedente().Modalidade;
    // Only the width is tested, not whether the characters are digits; an empty modality or "123"
    // gives "22".
    return rtl::Trim(m).size() == 2 ? m : QStringLiteral("22");
}

// For agency 0001, modality 22, carteira 06 and number 000001 the non-zero products from the right
// are 1x2, 6x8, 2x2, 2x3 and 1x4, since the weights start over at 2 after 9. The sum 64 leaves 9
// when divided by 11, and 11 - 9 gives the digit 2.
QString TRADuBancoMercantil::DigitoNossoNumero(const QString &Agencia, const QString &Modalidade,
                                               const QString &Carteira, const QString &Numero6)
{
    return digitos::Modulo11(Agencia + Modalidade + Carteira + Numero6);
}

// The number is filled as in MontarNossoNumeroComAgencia, so that the digit covers the six
// positions printed and sent: "12" is counted as "120000".
QString TRADuBancoMercantil::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    return DigitoNossoNumero(Cedente().Agencia(), Modalidade(), Titulo.Carteira(),
                             zerosDireitaMercantil(Titulo.NossoNumero(), 6));
}

// Agency 0001, modality 22, carteira 06 and number 000001 give 000122060000012. Modality and
// carteira go in at whatever width they have, which is why MontarCampoLivre and
// GerarRegistroTransacao400 measure the result before using it.
QString TRADuBancoMercantil::MontarNossoNumeroComAgencia(const TRADuTitulo &Titulo)
{
    QString r;
    r.reserve(15);
    r += zerosDireitaMercantil(Cedente().Agencia(), 4);
    r += Modalidade();
    r += Titulo.Carteira();
    r += zerosDireitaMercantil(Titulo.NossoNumero(), 6);
    r += CalcularDigitoVerificador(Titulo);
    return r;
}

// Skips the agency, which is filled or cut to exactly four, and keeps the eleven characters after
// it: 000122060000012 prints as 22060000012.
QString TRADuBancoMercantil::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    return MontarNossoNumeroComAgencia(Titulo).mid(4, 11);
}

QString TRADuBancoMercantil::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.CodigoCedente;
}

QString TRADuBancoMercantil::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    QString campo = MontarNossoNumeroComAgencia(Titulo);
    // A shorter code grows on the right, "1234567" becoming "123456700", and a longer one loses
    // its end, so this part is nine wide whatever the input.
    campo += zerosDireitaMercantil(Cedente().CodigoCedente, 9);
    // The flag is the 25th character, after 15 of nosso número and 9 of code: 0 with a discount, 2
    // without.
    campo += Titulo.ValorDesconto > rtl::Currency() ? QLatin1Char('0') : QLatin1Char('2');
    // A modality or carteira of another width would move every later digit
    // and give a barcode of another length.
    if (campo.size() != 25)
        throw ERADuBoletoException(
            QString::fromUtf8("Campo livre do código de barras do Banco Mercantil com %1 caracteres (são "
                              "exigidos 25): confira a modalidade \"%2\" e a carteira \"%3\"!")
                .arg(campo.size())
                .arg(Cedente().Modalidade, Titulo.Carteira()));
    return campo;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoMercantil::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return TipoDoCodigo(kOcorrenciasMercantil, c400, CodOcorrencia, toTipoOcorrenciaNenhum);
}

QString TRADuBancoMercantil::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return CodigoDoTipo(kOcorrenciasMercantil, c400, TipoOcorrencia, 2, QString());
}

QString TRADuBancoMercantil::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // An empty code, which a type without a row has, reads as 0 here: toRetornoLiquidado gives
    // "06-Liquidado", while an unlisted type starts with "00-".
    const int codigo = static_cast<int>(Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0));
    return NumeroEmDigitos(codigo, 2) + QLatin1Char('-') +
           DescricaoDoTipo(kOcorrenciasMercantil, c400, TipoOcorrencia);
}

TRADuTipoOcorrencia TRADuBancoMercantil::CodOcorrenciaToTipoRemessa(int CodOcorrencia) const
{
    // Serves only commands read back. GerarRegistroTransacao400 writes from
    // cnab::kComandosModelo400, so a row changed in this list does not change what is sent.
    return cnab::TipoDoComando(kComandosLidosMercantil, CodOcorrencia);
}

bool TRADuBancoMercantil::OcorrenciaDePagamento(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return TipoOcorrencia == toRetornoDebitoEmConta || TRADuBancoClass::OcorrenciaDePagamento(TipoOcorrencia);
}

// ------------------------------------------------------------ CNAB 400 remittance

void TRADuBancoMercantil::GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    std::array<QString, mh4Fontes> v;
    v[mh4Agencia] = SomenteDigitos(c.Agencia());
    v[mh4CNPJ] = SomenteDigitos(c.CNPJCPF());
    v[mh4Nome] = c.Nome;
    v[mh4Data] = dataMercantil(Agora().date());
    v[mh4Remessa] = QString::number(NumeroRemessa);
    Remessa.append(rtl::UpperCase(MontarRegistro(kHeader400Mercantil, v)));
}

// The payer and its address are followed without a test, so a title must have both. The width
// check comes before the append, and a title refused there leaves the list as it was.
void TRADuBancoMercantil::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    const TRADuSacado &s = *Titulo.Sacado;
    const QString nossoNumero = MontarNossoNumeroComAgencia(Titulo);
    if (nossoNumero.size() != 15)
        throw ERADuBoletoException(
            QString::fromUtf8("Título %1: nosso número do Banco Mercantil com %2 caracteres (são exigidos "
                              "15): confira a modalidade \"%3\" e a carteira \"%4\"!")
                .arg(Titulo.NumeroDocumento)
                .arg(nossoNumero.size())
                .arg(c.Modalidade, Titulo.Carteira()));
    const bool multa = Titulo.PercentualMulta > 0;
    const QDate vencimento = Titulo.Vencimento();
    std::array<QString, md4Fontes> v;
    // A fine of 2.5 percent goes out as code 092 and 250, the rate in hundredths; a rate of 0
    // gives code 000 and 0.
    v[md4CodigoMulta] = multa ? QStringLiteral("092") : QStringLiteral("000");
    v[md4Multa] = QString::number(std::llround(Titulo.PercentualMulta * 100.0));
    // The fine counts from the day after the due date, with month and year carried over: 31/12
    // gives 01/01 of the next year.
    v[md4DataMulta] =
        dataDefinidaMercantil(vencimento) ? dataMercantil(vencimento.addDays(1)) : QStringLiteral("000000");
    v[md4Codigo] = c.CodigoCedente;
    v[md4SeuNumero] = Titulo.SeuNumero;
    v[md4NossoNumero] = nossoNumero;
    v[md4CNPJ] = SomenteDigitos(c.CNPJCPF());
    const QString centavos = QString::number(Centavos(Titulo.ValorDocumento()));
    v[md4Valor10] = centavos;
    v[md4Comando] = cnab::ComandoDoTipo(cnab::kComandosModelo400, Titulo.OcorrenciaOriginal.Tipo);
    v[md4NumeroDocumento] = Titulo.NumeroDocumento;
    v[md4Vencimento] = dataMercantil(vencimento);
    v[md4Valor] = centavos;
    v[md4Aceite] = Titulo.Aceite == atSim ? QStringLiteral("S") : QStringLiteral("N");
    v[md4DataDocumento] = dataMercantil(Titulo.DataDocumento);
    v[md4Instrucao1] = Titulo.Instrucao1;
    v[md4Instrucao2] = Titulo.Instrucao2;
    // ValorMoraJuros is a floating-point amount, so it is rounded and not cut: 0.29 times 100
    // comes to slightly less than 29 and would lose a cent.
    v[md4Juros] = QString::number(std::llround(Titulo.ValorMoraJuros * 100.0));
    // An unset date may be 30/12/1899, a valid QDate that would otherwise be written as 301299.
    v[md4DataDesconto] = dataDefinidaMercantil(Titulo.DataDesconto) ? dataMercantil(Titulo.DataDesconto)
                                                                    : QStringLiteral("000000");
    v[md4Desconto] = QString::number(Centavos(Titulo.ValorDesconto));
    v[md4TipoSacado] = s.Pessoa == pFisica     ? QStringLiteral("01")
                       : s.Pessoa == pJuridica ? QStringLiteral("02")
                                               : QStringLiteral("99");
    v[md4Documento] = SomenteDigitos(s.CNPJCPF);
    v[md4Nome] = s.NomeSacado;
    v[md4Endereco] = s.Endereco->Logradouro + s.Endereco->Numero;
    v[md4Bairro] = s.Endereco->Bairro;
    // The CEP's digits: a hyphen would take a digit's place.
    v[md4CEP] = SomenteDigitos(s.Endereco->CEP);
    v[md4Cidade] = s.Endereco->Cidade;
    v[md4UF] = s.Endereco->UF;
    v[md4Avalista] = s.NomeAvalista();
    // Counted before the append: with only the header in the list, the first title gets 2.
    v[md4Sequencia] = QString::number(Remessa.size() + 1);
    Remessa.append(rtl::UpperCase(MontarRegistro(kDetalhe400Mercantil, v)));
}
