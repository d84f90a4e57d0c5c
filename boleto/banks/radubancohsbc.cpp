/*
 * Builds the slip fields and the CNAB 400 remittance records for bank 399, and reads its CNAB 400
 * and CNAB 240 returns. On the remittance side, constexpr tables give each field's position, width
 * and source; the generating methods fill an array indexed by the matching enum, and
 * cnab::MontarRegistro turns it into one line. On the slip side the carteira decides which number,
 * check digits and free field a title gets. Each return reader checks the bank in the header,
 * takes file and beneficiary data from the first two lines, then passes lambdas to a shared walker
 * that fill the title list. Both readers translate occurrences through the same table.
 */
#include "radubancohsbc.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"
#include "raduboleto_motivos400.h"

#include "platform/rtl/strutils.h"

#include <array>
#include <cstdlib>

using cnab::Brancos;
using cnab::Exato;
using cnab::Fixo;
using cnab::Num;
using cnab::TTabelaCNAB;
using cnab::Txt;

namespace {

// ------------------------------------------------------------ remittance records

enum HsbcHeader400 { hsbcH4Agencia, hsbcH4Conta, hsbcH4Nome, hsbcH4Data, hsbcH4Fontes };

// The agency is one source written at two positions, 28 and 34. The record's own sequence number
// is the constant 000001, which holds only while the header is the first line of the remittance.
constexpr auto kHsbcHeader400 = cnab::Juntar(
    cnab::kInicioHeader400,
    std::array{Fixo(27, 1, "0"), Num(28, 4, hsbcH4Agencia), Fixo(32, 2, "55"), Num(34, 4, hsbcH4Agencia),
               Num(38, 7, hsbcH4Conta), Brancos(45, 2), Txt(47, 30, hsbcH4Nome), Fixo(77, 3, "399"),
               Fixo(80, 15, "HSBC           "), Num(95, 6, hsbcH4Data), Fixo(101, 5, "01600"),
               Fixo(106, 3, "BPI"), Brancos(109, 2), Fixo(111, 7, "LANCV08"), Brancos(118, 277),
               Fixo(395, 6, "000001")});
// Checked while compiling, so a field edit that the check rejects for a 400-position record stops
// the build instead of producing a shifted file.
static_assert(cnab::RegistroValido(kHsbcHeader400, 400, hsbcH4Fontes));

// Each enumerator is an index into the array of texts that GerarRegistroTransacao400 fills.
// hsbcD4Fontes must stay last, because its value is the number of sources and sizes that array.
// The order here need not follow the record, since the table refers to sources by name.
enum HsbcDetalhe400 {
    hsbcD4CNPJCPF,
    hsbcD4Agencia,
    hsbcD4Conta,
    hsbcD4SeuNumero,
    hsbcD4NossoNumero,
    hsbcD4DataDesconto,
    hsbcD4Desconto,
    hsbcD4Comando,
    hsbcD4NumeroDocumento,
    hsbcD4Vencimento,
    hsbcD4Valor,
    hsbcD4Especie,
    hsbcD4Emissao,
    hsbcD4Instrucao1,
    hsbcD4Instrucao2,
    hsbcD4Juros,
    // Carries the same amount as hsbcD4Desconto, for the field that is 13 wide instead of 11.
    hsbcD4Desconto13,
    hsbcD4IOF,
    hsbcD4AbatimentoMulta,
    hsbcD4TipoSacado,
    hsbcD4Documento,
    hsbcD4Nome,
    hsbcD4Endereco,
    hsbcD4Bairro,
    hsbcD4CEP,
    hsbcD4CEPSufixo,
    hsbcD4Cidade,
    hsbcD4UF,
    hsbcD4Avalista,
    hsbcD4Emissor,
    hsbcD4DiasProtesto,
    hsbcD4Sequencia,
    hsbcD4Fontes
};

// One source may feed several fields: the discount date is written at 74, 91 and 174, and the
// agency at 19 and 25. The Exato fields get text already built to their width, such as the 11
// digits at 63 or the 13 characters at 206, so changing a width here means changing the code that
// builds the text.
constexpr TCampoCNAB kHsbcDetalhe400[] = {
    Fixo(1, 3, "102"),
    Num(4, 14, hsbcD4CNPJCPF),
    Fixo(18, 1, "0"),
    Num(19, 4, hsbcD4Agencia),
    Fixo(23, 2, "55"),
    Num(25, 4, hsbcD4Agencia),
    Num(29, 7, hsbcD4Conta),
    Brancos(36, 2),
    Txt(38, 25, hsbcD4SeuNumero),
    Exato(63, 11, hsbcD4NossoNumero),
    Num(74, 6, hsbcD4DataDesconto),
    Num(80, 11, hsbcD4Desconto),
    Num(91, 6, hsbcD4DataDesconto),
    Num(97, 11, hsbcD4Desconto),
    Fixo(108, 1, "1"),
    Num(109, 2, hsbcD4Comando),
    Txt(111, 10, hsbcD4NumeroDocumento),
    Num(121, 6, hsbcD4Vencimento),
    Num(127, 13, hsbcD4Valor),
    Fixo(140, 3, "399"),
    Fixo(143, 5, "00000"),
    Txt(148, 2, hsbcD4Especie),
    Fixo(150, 1, "N"),
    Num(151, 6, hsbcD4Emissao),
    Num(157, 2, hsbcD4Instrucao1),
    Num(159, 2, hsbcD4Instrucao2),
    Num(161, 13, hsbcD4Juros),
    Num(174, 6, hsbcD4DataDesconto),
    Num(180, 13, hsbcD4Desconto13),
    Num(193, 13, hsbcD4IOF),
    Exato(206, 13, hsbcD4AbatimentoMulta),
    Exato(219, 2, hsbcD4TipoSacado),
    Num(221, 14, hsbcD4Documento),
    Txt(235, 40, hsbcD4Nome),
    Txt(275, 38, hsbcD4Endereco),
    Brancos(313, 2),
    Txt(315, 12, hsbcD4Bairro),
    Num(327, 5, hsbcD4CEP),
    Num(332, 3, hsbcD4CEPSufixo),
    Txt(335, 15, hsbcD4Cidade),
    Txt(350, 2, hsbcD4UF),
    Txt(352, 39, hsbcD4Avalista),
    Exato(391, 1, hsbcD4Emissor),
    Exato(392, 2, hsbcD4DiasProtesto),
    Fixo(394, 1, "9"),
    Num(395, 6, hsbcD4Sequencia),
};
static_assert(cnab::RegistroValido(kHsbcDetalhe400, 400, hsbcD4Fontes));

// Pairs each layout with its length and its number of sources, so that Tabelas() can hand them out
// together. A new record table needs a row here to be included.
constexpr TTabelaCNAB kHsbcTabelas[] = {
    {"header de remessa 400 do HSBC", kHsbcHeader400, 400, hsbcH4Fontes},
    {"detalhe de remessa 400 do HSBC", kHsbcDetalhe400, 400, hsbcD4Fontes},
};

// A date as ddmmyy; no date is the zero date, 30/12/1899: "301299".
QString hsbcData6(const QDate &data)
{
    return cnab::DataEmDigitos(data.isValid() ? data : QDate(1899, 12, 30), 2);
}

// Counts whole days without regard to order: 15/03 to 20/03 and 20/03 to 15/03 both give 5. A
// missing date on either side gives 0, so callers cannot tell it from two equal dates.
qint64 hsbcDiasEntre(const QDate &a, const QDate &b)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    return std::llabs(a.daysTo(b));
}

// The two-character occurrence or reason field of a CNAB 400 return: two
// blanks are "00"; any other text that is not a number stops the reading.
int hsbcCodigo400(const QString &campo, int numeroLinha)
{
    const QString c = campo == QLatin1String("  ") ? QStringLiteral("00") : campo;
    return static_cast<int>(cnab::InteiroEstrito(c, numeroLinha));
}

// Gives the text counterpart of hsbcCodigo400, for places that store the code as written. Only
// exactly two blanks are replaced; other text comes back unchanged.
QString hsbcCodigoTexto(const QString &campo)
{
    return campo == QLatin1String("  ") ? QStringLiteral("00") : campo;
}

// Joins the parts as day/month/year before converting, so "05", "03", "24" becomes "05/03/24". The
// 400 layout passes a two-digit year and the 240 layout a four-digit one.
QDate hsbcDataDMY(const QString &dia, const QString &mes, const QString &ano)
{
    return cnab::DataDeTexto(dia + QLatin1Char('/') + mes + QLatin1Char('/') + ano);
}

} // namespace

// ------------------------------------------------------------ identity

TRADuBancoHSBC::TRADuBancoHSBC(TRADuBanco *banco) : TRADuBancoModelo400(banco)
{
    // LerRetorno400 compares this number with the header of the file, and LerRetorno240 uses it as
    // the paying bank when the record gives zero.
    Numero = 399;
    Digito = 9;
    Nome = QStringLiteral("HSBC");
    // Starting value only: CalcularTamMaximoNossoNumero lowers it once it is asked about a CSB
    // title.
    TamanhoMaximoNossoNum = 13;
    TamanhoAgencia = 4;
    TamanhoConta = 5;
    TamanhoCarteira = 3;
}

// Decides between the two numbering schemes for the slip methods. Blanks around the text are
// ignored but letter case counts. The form "1" matters for titles read from a return, where the
// carteira is a single character.
bool TRADuBancoHSBC::CarteiraCSB(const QString &Carteira)
{
    const QString c = rtl::Trim(Carteira);
    return c == QLatin1String("CSB") || c == QLatin1String("1");
}

// ------------------------------------------------------------ slip

int TRADuBancoHSBC::CalcularTamMaximoNossoNumero(const QString &Carteira, const QString &,
                                                 const QString &) const
{
    // The length depends on the carteira, so an empty one is refused rather than given a default.
    if (rtl::Trim(Carteira).isEmpty())
        throw ERADuBoletoException(
            QStringLiteral("Banco HSBC requer que a carteira seja informada antes do Nosso Número."));
    if (CarteiraCSB(Carteira)) {
        // The CSB maximum stays with the layout: titles of any carteira that
        // follow are held to it too.
        const_cast<TRADuBancoHSBC *>(this)->TamanhoMaximoNossoNum = 5;
        return 5;
    }
    return TamanhoMaximoNossoNum;
}

// Builds the three-character group d1, "4", d2. The first digit covers the 13-digit number alone;
// the second also covers the beneficiary code and the due date, so changing either of those
// changes the printed number.
QString TRADuBancoHSBC::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    const QString documento = cnab::ZerosAEsquerda(Titulo.NossoNumero().right(13), 13);
    const QString d1 = digitos::Modulo11(documento);
    // Raises an error when the code is not a number; MontarCampoLivre relies on this.
    const qint64 codigoNumero = rtl::StrToInt64(Cedente().CodigoCedente);
    // The number, d1 and "4" are joined as text, then read as one integer of 15 digits, which is
    // why 64 bits are needed. Were d1 3 for number 1234, with code 1234567 and due date
    // 15/03/2024, the sum would be 123434 + 1234567 + 150324 = 1508325. A missing due date adds
    // 301299.
    const qint64 soma = (documento + d1 + QLatin1Char('4')).toLongLong() + codigoNumero +
                        hsbcData6(Titulo.Vencimento()).toLongLong();
    const QString d2 = digitos::Modulo11(QString::number(soma));
    return d1 + QLatin1Char('4') + d2;
}

// Outside CSB the number is followed by a hyphen and the three-character check group. For CSB it
// is ten digits plus one modulo 11 digit with no separator, the form that the free field and the
// remittance both use.
QString TRADuBancoHSBC::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    if (!CarteiraCSB(Titulo.Carteira()))
        return Titulo.NossoNumero() + QLatin1Char('-') + CalcularDigitoVerificador(Titulo);
    const QString nosso = Titulo.NossoNumero();
    QString n;
    // A number longer than five is taken to hold the convenio already, so only its last ten
    // characters are kept. A five-digit one gets the convenio in front: convenio 12345 with number
    // 00678 gives 1234500678.
    if (nosso.size() > 5)
        n = nosso.right(10);
    else
        n = cnab::ZerosAEsquerda(rtl::Trim(Cedente().Convenio), 5) + nosso;
    // The digit is calculated over n, with weights running from 2 to 7 instead of the default
    // range used in CalcularDigitoVerificador.
    return n.right(10) + digitos::Modulo11(n, {2, 7});
}

QString TRADuBancoHSBC::MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const
{
    const TRADuCedente &c = Cedente();
    if (CarteiraCSB(Titulo.Carteira()))
        return c.Agencia() + QLatin1Char('-') + c.CodigoCedente;
    return c.CodigoCedente;
}

// Packs a date into four digits: the day of the year in three, then the last digit of the year.
// 15/03/2024 is day 75 of a leap year, so it gives "0754". Days count from 1, so the "0000" of a
// missing date cannot be mistaken for a real one.
QString TRADuBancoHSBC::CalcularDataJuliana(const QDate &Data)
{
    if (!Data.isValid())
        return QStringLiteral("0000");
    return cnab::NumeroEmDigitos(Data.dayOfYear(), 3) + QString::number(Data.year() % 10);
}

// Returns the 25 digits of the bar code that are left to the bank. CSB uses 11 + 4 + 5 + 2 + 3
// digits: number, agency, account, account digit and the constant 001. The other carteiras use 7 +
// 13 + 4 + 1: beneficiary code, number, due date and the constant 2. A change to one width must be
// balanced by another.
QString TRADuBancoHSBC::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    using cnab::SomenteDigitos;
    using cnab::ZerosAEsquerda;
    if (CarteiraCSB(Titulo.Carteira()))
        return ZerosAEsquerda(MontarCampoNossoNumero(Titulo), 13).right(11) +
               ZerosAEsquerda(SomenteDigitos(c.Agencia()), 4) + ZerosAEsquerda(SomenteDigitos(c.Conta()), 5) +
               ZerosAEsquerda(SomenteDigitos(c.ContaDigito), 2) + QStringLiteral("001");
    // Checked first: a beneficiary code that is not a number stops here.
    CalcularDigitoVerificador(Titulo);
    // The due date enters through CalcularDataJuliana, so a title without one still fills its four
    // positions, with zeros.
    return ZerosAEsquerda(rtl::Trim(c.CodigoCedente), 7) + ZerosAEsquerda(Titulo.NossoNumero().right(13), 13) +
           CalcularDataJuliana(Titulo.Vencimento()) + QLatin1Char('2');
}

// Stops an unknown carteira before the base class builds the code. Without this test any other
// text would quietly take the path outside CSB in the methods above. "CNR" and "2" are treated
// alike there.
QString TRADuBancoHSBC::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    const QString carteira = rtl::Trim(Titulo.Carteira());
    if (!CarteiraCSB(carteira) && carteira != QLatin1String("CNR") && carteira != QLatin1String("2"))
        throw ERADuBoletoException(
            QStringLiteral("Carteira Inválida.\r\nUtilize \"CSB\", \"CNR\", \"1\" ou \"2\""));
    return TRADuBancoClass::MontarCodigoBarras(Titulo);
}

// ------------------------------------------------------------ code tables

namespace {

// The occurrences of the return, both ways: a code reads as the first row
// with it, a type is written as the first row with it (02 for a type without
// a row) and described by its code's text. Code 34 reads as a withdrawal
// from the notary, but that type is written and described as 02.
constexpr std::array<TOcorrenciaCNAB, 9> kOcorrenciasPropriasHSBC = {{
    {fcAmbos, 16, toRetornoLiquidado, "16-Titulo Pago em Cheque - Vinculado"},
    {fcAmbos, 16, toRetornoTituloPagoEmCheque},
    {fcAmbos, 22, toRetornoRecebimentoInstrucaoAlterarDados, "22-Titulo com Pagamento Cancelado"},
    {fcAmbos, 31, toRetornoLiquidadoPorConta,
     "31-Liquidação normal em Cheque/Compensação/Banco Correspondente"},
    {fcAmbos, 33, toRetornoRecebimentoInstrucaoAlterarDados},
    {fcAmbos, 2, toRetornoRetiradoDeCartorio},
    {fcAmbos, 34, toRetornoRetiradoDeCartorio},
    {fcAmbos, 38, toRetornoLiquidadoSemRegistro, "38-Liquidação de título não registrado - em dinheiro"},
    {fcAmbos, 99, toRetornoRegistroRecusado},
}};
// The order of joining matters: lookups take the first matching row, so a shared row wins over one
// of this bank's rows with the same code or type.
constexpr auto kOcorrenciasHSBC = cnab::Juntar(cnab400::kOcorrencias, kOcorrenciasPropriasHSBC);

} // namespace

TRADuTipoOcorrencia TRADuBancoHSBC::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // The layout is fixed at c400, and LerRetorno240 calls this method too, so both kinds of
    // return read their codes from the 400 rows.
    return cnab::TipoDoCodigo(kOcorrenciasHSBC, c400, CodOcorrencia);
}

QString TRADuBancoHSBC::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return cnab::CodigoDoTipo(kOcorrenciasHSBC, c400, TipoOcorrencia, 2, QStringLiteral("02"));
}

QString TRADuBancoHSBC::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // Goes through the written code instead of looking up the type, so types that share a code
    // also share its description, and a type without a row gets the text of 02.
    return cnab::DescricaoDoCodigo(kOcorrenciasHSBC, c400, TipoOcorrenciaToCod(TipoOcorrencia).toInt());
}

// ------------------------------------------------------------ CNAB 400 remittance

void TRADuBancoHSBC::GerarRegistroHeader400(int, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    std::array<QString, hsbcH4Fontes> v;
    v[hsbcH4Agencia] = cnab::SomenteDigitos(c.Agencia());
    // Account and digit are joined to fill the seven positions from 38. LerRetorno400 splits the
    // same positions as five for the account and two for the digit.
    v[hsbcH4Conta] = cnab::SomenteDigitos(c.Conta()) + c.ContaDigito;
    v[hsbcH4Nome] = c.Nome;
    v[hsbcH4Data] = hsbcData6(Agora().date());
    // Must be the first line appended: the table fixes its sequence at 000001, and each detail
    // takes its own from the size of the list.
    Remessa.append(rtl::AnsiUpperCase(cnab::MontarRegistro(kHsbcHeader400, v)));
}

// Appends one detail record for a title, or raises an error before touching the list when the
// title cannot be represented. The carteira must be "CSB" itself; the "1" that CarteiraCSB also
// accepts is refused here.
void TRADuBancoHSBC::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    using cnab::Centavos;
    using cnab::NumeroEmDigitos;
    const TRADuCedente &c = Cedente();
    const TRADuSacado &s = *Titulo.Sacado;

    // Only the registered collection is remitted: the unregistered number
    // (13 digits and a check group of 3) does not fit positions 63-73.
    if (rtl::Trim(Titulo.Carteira()) != QLatin1String("CSB"))
        throw ERADuBoletoException(
            QStringLiteral("Título %1: a carteira \"%2\" não é remetida ao HSBC. Só títulos da carteira CSB "
                           "(cobrança registrada) entram na remessa.")
                .arg(Titulo.NumeroDocumento, Titulo.Carteira()));
    // Ten digits and the check digit, which is the exact width of the field at position 63.
    const QString nossoNumero = cnab::SomenteDigitos(MontarCampoNossoNumero(Titulo));

    const QString comando = cnab400::TipoRemessaParaComando(Titulo.OcorrenciaOriginal.Tipo);
    // Trimmed because it selects the form of the 13 characters at position 206. An abatement under
    // command 04 or 05 comes first; otherwise a penalty above zero is laid out by this
    // instruction. Instructions 15 and 16 take date, percentage and three blanks: 20/03/2024 at 2%
    // gives "2003240200" and the blanks. Instructions 73 and 74 take six blanks, percentage and
    // days. In the remaining cases the field is all zeros.
    const QString instrucao1 = rtl::Trim(Titulo.Instrucao1);
    const double multa = Titulo.PercentualMulta;
    const QDate vencimento = Titulo.Vencimento();
    // The penalty as an amount, for instructions 22 and 24: 2% of 150.00 is 3.00, so 300. With 22
    // and five days between the due date and DataMoraJuros the field becomes "0000000300" and
    // "005"; with 24 the days are always "000".
    const qint64 valorMulta = Centavos(multa / 100.0 * Titulo.ValorDocumento().toDouble());
    QString abatimentoMulta;
    if ((comando == QLatin1String("04") || comando == QLatin1String("05")) && Titulo.ValorAbatimento > 0)
        abatimentoMulta = NumeroEmDigitos(Centavos(Titulo.ValorAbatimento), 13);
    else if ((instrucao1 == QLatin1String("15") || instrucao1 == QLatin1String("16")) && multa > 0)
        abatimentoMulta = hsbcData6(Titulo.DataMoraJuros) + NumeroEmDigitos(Centavos(multa), 4) +
                          QStringLiteral("   ");
    else if (instrucao1 == QLatin1String("22") && multa > 0)
        abatimentoMulta = NumeroEmDigitos(valorMulta, 10) +
                          NumeroEmDigitos(hsbcDiasEntre(Titulo.DataMoraJuros, vencimento), 3);
    else if (instrucao1 == QLatin1String("24") && multa > 0)
        abatimentoMulta = NumeroEmDigitos(valorMulta, 10) + QStringLiteral("000");
    else if ((instrucao1 == QLatin1String("73") || instrucao1 == QLatin1String("74")) && multa > 0)
        abatimentoMulta = QStringLiteral("      ") + NumeroEmDigitos(Centavos(multa), 4) +
                          NumeroEmDigitos(hsbcDiasEntre(Titulo.DataMoraJuros, vencimento), 3);
    else
        abatimentoMulta = QStringLiteral("0000000000000");

    // Two blanks mean no protest term, which is different from "00", the result when the protest
    // date equals the due date.
    QString diasProtesto = QStringLiteral("  ");
    if (Titulo.DataProtesto().isValid()) {
        // The distance is absolute, and it is 0 when the title has no due date.
        const qint64 dias = hsbcDiasEntre(vencimento, Titulo.DataProtesto());
        // Two positions: a longer term would be cut into another one.
        if (dias > 99)
            throw ERADuBoletoException(
                QStringLiteral("Título %1: %2 dias de protesto não cabem na remessa do HSBC (máximo 99)")
                    .arg(Titulo.NumeroDocumento)
                    .arg(dias));
        diasProtesto = NumeroEmDigitos(dias, 2);
    }

    const QString especie = rtl::Trim(Titulo.EspecieDoc);
    static constexpr TEspecieCNAB kEspecies[] = {
        {"DP", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"},
        {"DS", "10"}, {"SD", "08"}, {"CE", "09"}, {"PD", "98"},
    };
    // The lookup uses the trimmed text, so "DP " still finds "01".
    const QString codigoEspecie = cnab::CodigoDaEspecie(kEspecies, especie, Titulo.EspecieDoc);

    // Left without padding because it feeds fields of two widths, 11 and 13.
    const QString desconto = QString::number(Centavos(Titulo.ValorDesconto));
    // Reduced to digits before it is split into five and three: "12345-678" gives "12345" and
    // "678". Splitting the raw text would put the hyphen in the suffix.
    const QString cep = cnab::SomenteDigitos(s.Endereco->CEP);

    std::array<QString, hsbcD4Fontes> v;
    v[hsbcD4CNPJCPF] = cnab::SomenteDigitos(c.CNPJCPF());
    v[hsbcD4Agencia] = cnab::SomenteDigitos(c.Agencia());
    v[hsbcD4Conta] = cnab::SomenteDigitos(c.Conta()) + c.ContaDigito;
    v[hsbcD4SeuNumero] = Titulo.SeuNumero;
    v[hsbcD4NossoNumero] = nossoNumero;
    // A missing discount date, or one before 2000, is written as zeros. The due date and the issue
    // date have no such test, so when missing they go out as 301299.
    v[hsbcD4DataDesconto] =
        Titulo.DataDesconto >= QDate(2000, 1, 1) ? hsbcData6(Titulo.DataDesconto) : QStringLiteral("000000");
    v[hsbcD4Desconto] = desconto;
    v[hsbcD4Comando] = comando;
    v[hsbcD4NumeroDocumento] = Titulo.NumeroDocumento;
    v[hsbcD4Vencimento] = hsbcData6(vencimento);
    v[hsbcD4Valor] = QString::number(Centavos(Titulo.ValorDocumento()));
    v[hsbcD4Especie] = codigoEspecie;
    v[hsbcD4Emissao] = hsbcData6(Titulo.DataDocumento);
    v[hsbcD4Instrucao1] = Titulo.Instrucao1;
    v[hsbcD4Instrucao2] = Titulo.Instrucao2;
    v[hsbcD4Juros] = QString::number(Centavos(Titulo.ValorMoraJuros));
    v[hsbcD4Desconto13] = desconto;
    v[hsbcD4IOF] = QString::number(Centavos(Titulo.ValorIOF));
    v[hsbcD4AbatimentoMulta] = abatimentoMulta;
    // A payer that is neither a natural nor a legal person is sent as 99.
    v[hsbcD4TipoSacado] = s.Pessoa == pFisica     ? QStringLiteral("01")
                          : s.Pessoa == pJuridica ? QStringLiteral("02")
                                                  : QStringLiteral("99");
    v[hsbcD4Documento] = cnab::SomenteDigitos(s.CNPJCPF);
    v[hsbcD4Nome] = s.NomeSacado;
    v[hsbcD4Endereco] = s.Endereco->Logradouro + s.Endereco->Numero + s.Endereco->Complemento;
    v[hsbcD4Bairro] = s.Endereco->Bairro;
    v[hsbcD4CEP] = cep.left(5);
    v[hsbcD4CEPSufixo] = cep.mid(5, 3);
    v[hsbcD4Cidade] = s.Endereco->Cidade;
    v[hsbcD4UF] = s.Endereco->UF;
    v[hsbcD4Avalista] = s.NomeAvalista();
    v[hsbcD4Emissor] = c.ResponEmissao == tbCliEmite ? QStringLiteral(" ") : QStringLiteral("S");
    v[hsbcD4DiasProtesto] = diasProtesto;
    // Taken before the append, so it is this record's own line number: with only the header in the
    // list, the first detail gets 2.
    v[hsbcD4Sequencia] = QString::number(Remessa.size() + 1);
    Remessa.append(rtl::AnsiUpperCase(cnab::MontarRegistro(kHsbcDetalhe400, v)));
}

// ------------------------------------------------------------ returns

void TRADuBancoHSBC::LerRetorno400(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    // value() gives an empty line when the list is too short. The bank then reads as -1, which
    // never equals Numero, so an empty file is turned away like one from another bank.
    const TLinhaCNAB h(Retorno.value(0));
    if (h.Inteiro(77, 3, -1) != Numero)
        RecusarRetornoDeOutroBanco();

    const QString nome = h.Aparado(47, 30);
    const QString codigo = h.Texto(109, 11);
    const QString agencia = h.Aparado(28, 4);
    const QString conta = h.Aparado(38, 5);
    const QString contaDigito = h.Texto(43, 2);
    {
        // The raw texts are checked before conversion, because Inteiro with a default of 0 would
        // turn an unreadable number into a plain zero.
        const cnab::TRegistroEmLeitura cabecalho(Retorno, 0);
        cnab::ConferirCampo(h.Texto(389, 5), cnab::kCampoNumeroArquivo);
        cnab::ConferirCampo(h.Texto(95, 6), cnab::kCampoDataArquivo);
    }
    boleto->NumeroArquivo = static_cast<int>(h.Inteiro(389, 5, 0));
    boleto->DataArquivo = QDateTime(hsbcDataDMY(h.Texto(95, 2), h.Texto(97, 2), h.Texto(99, 2)), QTime());
    {
        const cnab::TRegistroEmLeitura cabecalho(Retorno, 0);
        // In a "COBRANCA CNR" file these positions are not used as a credit date, so an empty text
        // is passed in their place. There each title brings its own date.
        cnab::ConferirCampo(h.Aparado(12, 15) == QLatin1String("COBRANCA CNR") ? QString() : h.Texto(120, 6),
                            cnab::kCampoDataCredito);
    }
    // This flag switches the layout for the rest of the method: where the credit date and the
    // title numbers are read, and whether the beneficiary's document is taken from the file.
    const bool cnr = h.Aparado(12, 15) == QLatin1String("COBRANCA CNR");
    if (!cnr)
        boleto->DataCreditoLanc =
            QDateTime(hsbcDataDMY(h.Texto(120, 2), h.Texto(122, 2), h.Texto(124, 2)), QTime());

    // The beneficiary's document comes from the first line after the header. It is right-aligned
    // up to position 17, so a CNPJ starts at 4 and a CPF at 7. Any other kind leaves it empty, and
    // the comparison below is then skipped.
    const TLinhaCNAB primeira(Retorno.value(1));
    const qint64 tipoInscricao = primeira.Inteiro(2, 2, 0);
    const QString cnpjCpf = tipoInscricao == 11   ? primeira.Texto(7, 11)
                            : tipoInscricao == 14 ? primeira.Texto(4, 14)
                                                  : QString();

    // Unless the beneficiary is to be taken from the file, the file must belong to the one
    // configured. By this point the file number and date have already been stored in the boleto,
    // so an error here leaves those two changed.
    if (!boleto->LeCedenteRetorno) {
        const QChar cr(u'\r');
        if (!cnpjCpf.isEmpty() && cnpjCpf != cnab::SomenteDigitos(cedente.CNPJCPF()))
            throw ERADuBoletoException(QStringLiteral("CNPJ\\CPF do arquivo inválido"));
        const QString codigoCedente = cnab::SomenteDigitos(cedente.CodigoCedente);
        // Compared as numbers, so leading zeros do not matter: "00001234567" matches "1234567".
        // The defaults differ on purpose of the test: an unreadable code in the file gives -1 and
        // cannot match an empty configured code, which gives 0. The account is compared in the
        // same way, the agency as text.
        if (cnab::Inteiro(codigo, -1) != cnab::Inteiro(codigoCedente, 0))
            throw ERADuBoletoException(QStringLiteral("Cedente do arquivo inválido") + cr + cr +
                                       QStringLiteral("Informado = ") + codigoCedente + cr +
                                       QStringLiteral("Esperado = ") + codigo);
        const QString agenciaCedente = cnab::SomenteDigitos(cedente.Agencia());
        if (agencia != agenciaCedente)
            throw ERADuBoletoException(QStringLiteral("Agencia do arquivo inválido") + cr + cr +
                                       QStringLiteral("Informado = ") + agenciaCedente + cr +
                                       QStringLiteral("Esperado = ") + agencia);
        const qint64 contaCedente = cnab::Inteiro(cedente.Conta(), 0);
        if (cnab::Inteiro(conta, -1) != contaCedente)
            throw ERADuBoletoException(QStringLiteral("Conta do arquivo inválido") + cr + cr +
                                       QStringLiteral("Informado = ") + QString::number(contaCedente) + cr +
                                       QStringLiteral("Esperado = ") +
                                       QString::number(cnab::Inteiro(conta, 0)));
    }

    // The kind goes first: the document is checked as a CPF or a CNPJ by it.
    cedente.setTipoInscricao(tipoInscricao == 11 ? pFisica : pJuridica);
    // The beneficiary is overwritten from the file in both modes; the setting only decides whether
    // it was compared first.
    cedente.Nome = nome;
    if (!cnr)
        cedente.setCNPJCPF(cnpjCpf);
    cedente.setAgencia(agencia);
    cedente.AgenciaDigito.clear();
    cedente.setConta(conta);
    cedente.ContaDigito = contaDigito;

    // Cleared only after the checks above, so a beneficiary mismatch leaves the titles of the
    // previous reading in place.
    boleto->ListadeBoletos().Clear();
    cnab::TPercurso400 percurso;
    // Runs for each detail record and returns the title it created. It captures locals by
    // reference, which is sound because percurso is used only inside this call.
    percurso.Detalhe = [&](const QString &linha, int numeroLinha) {
        const TLinhaCNAB l(linha);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = cnr ? l.Texto(117, 6) : l.Texto(38, 25);
        t.NumeroDocumento = l.Texto(117, 10);
        const int ocorrencia = hsbcCodigo400(l.Texto(109, 2), numeroLinha);
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
        const TRADuTipoOcorrencia tipo = t.OcorrenciaOriginal.Tipo;

        // Occurrence 19 does not read the five reason codes; it has a single acceptance letter at
        // 295. Anything other than "A" is described as discarded.
        if (ocorrencia == 19) {
            const QString aceito = l.Texto(295, 1);
            t.MotivoRejeicaoComando.append(aceito);
            t.DescricaoMotivoRejeicaoComando.append(aceito == QLatin1String("A") ? QStringLiteral("A - Aceito")
                                                                                 : QStringLiteral("D - Desprezado"));
        } else {
            // Five two-digit reasons stand side by side at 319, 321, 323, 325 and 327. Each is
            // converted before any branch, so text that is not a number stops the reading even
            // where a zero would be skipped.
            for (int m = 0; m < 5; ++m) {
                const QString campo = l.Texto(319 + 2 * m, 2);
                const int motivo = hsbcCodigo400(campo, numeroLinha);
                if (m == 0) {
                    // The first reason is special. For the listed occurrences it is recorded even
                    // when zero, with its own description. For the others a zero becomes "Sem
                    // Motivo", and a real code leaves the switch and is recorded by the test
                    // below. Here continue moves on to the next reason, while break only ends the
                    // switch.
                    switch (ocorrencia) {
                    case 2:
                    case 6:
                    case 9:
                    case 10:
                    case 15:
                    case 17:
                        t.MotivoRejeicaoComando.append(hsbcCodigoTexto(campo));
                        t.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricao(tipo, motivo));
                        continue;
                    default:
                        if (motivo == 0) {
                            t.MotivoRejeicaoComando.append(QStringLiteral("00"));
                            t.DescricaoMotivoRejeicaoComando.append(QStringLiteral("Sem Motivo"));
                            continue;
                        }
                        break;
                    }
                }
                // Zero means an unused position, so occurrence 3 with "05" followed by blanks
                // records one reason.
                if (motivo != 0) {
                    t.MotivoRejeicaoComando.append(campo);
                    t.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricao(tipo, motivo));
                }
            }
        }

        t.DataOcorrencia = hsbcDataDMY(l.Texto(111, 2), l.Texto(113, 2), l.Texto(115, 2));
        t.setVencimento(hsbcDataDMY(l.Texto(147, 2), l.Texto(149, 2), l.Texto(151, 2)));
        t.setValorDocumento(l.Valor(153, 13));
        t.ValorIOF = 0;
        t.ValorAbatimento = l.Valor(228, 13);
        t.ValorDesconto = l.Valor(241, 13);
        t.ValorMoraJuros = l.Valor(267, 13).toDouble();
        t.ValorOutrosCreditos = 0;
        t.ValorRecebido = l.Valor(254, 13);
        t.setCarteira(l.Texto(108, 1));
        // The own number sits in a different place and width in each kind of file: 13 characters
        // at 63 for CNR, 11 at 127 otherwise.
        t.setNossoNumero(cnr ? l.Texto(63, 13) : l.Texto(127, 11));
        t.ValorDespesaCobranca = l.Valor(176, 13);
        t.ValorOutrasDespesas = 0;
        if (cnr) {
            // Read before the zero test, so that a date that is no number is refused.
            const QDate credito = hsbcDataDMY(l.Texto(83, 2), l.Texto(85, 2), l.Texto(87, 2));
            if (l.Inteiro(83, 6, 0) != 0)
                t.DataCredito = credito;
        }
        return &t;
    };
    cnab::PercorrerRetorno400(Retorno, percurso);
}

// Reads the file header, the batch header on the second line, then the segments: T creates a title
// and U completes it. Unlike the 400 reader, it leaves the comparison to ValidarDadosRetorno and
// replaces the beneficiary only when LeCedenteRetorno is set.
void TRADuBancoHSBC::LerRetorno240(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    const TLinhaCNAB h(Retorno.value(0));
    if (h.Texto(1, 3) != QLatin1String("399"))
        RecusarRetornoDeOutroBanco();

    const QString agencia = h.Aparado(53, 5);
    const QString conta = h.Aparado(59, 12);
    const QString contaDigito = h.Texto(71, 1);
    const QString nome = h.Aparado(73, 30);
    {
        const cnab::TRegistroEmLeitura cabecalho(Retorno, 0);
        cnab::ConferirCampo(h.Texto(158, 6), cnab::kCampoNumeroArquivo);
        cnab::ConferirCampo(h.Texto(144, 8), cnab::kCampoDataArquivo);
    }
    boleto->NumeroArquivo = static_cast<int>(h.Inteiro(158, 6, 0));
    boleto->DataArquivo = QDateTime(hsbcDataDMY(h.Texto(144, 2), h.Texto(146, 2), h.Texto(148, 4)), QTime());

    const TLinhaCNAB lote(Retorno.value(1));
    {
        const cnab::TRegistroEmLeitura cabecalho(Retorno, 1);
        cnab::ConferirCampo(lote.Texto(200, 8), cnab::kCampoDataCredito);
    }
    // Zeros mean that no credit date was given, and DataCreditoLanc then keeps its earlier value.
    if (lote.Inteiro(200, 6, 0) != 0)
        boleto->DataCreditoLanc =
            QDateTime(hsbcDataDMY(lote.Texto(200, 2), lote.Texto(202, 2), lote.Texto(204, 4)), QTime());
    // Both forms end at position 33: the legal person's field is 15 wide and cut to its last 14
    // digits, the other takes the last 11.
    const QString cnpjCpf = cedente.TipoInscricao() == pJuridica ? rtl::Trim(lote.Texto(19, 15)).right(14)
                                                                : rtl::Trim(lote.Texto(23, 11)).right(11);

    // Called before the beneficiary is changed, so that the comparison is made with the configured
    // data. The account goes in with its digit attached.
    ValidarDadosRetorno(agencia, conta + contaDigito, true, cnpjCpf);
    if (boleto->LeCedenteRetorno) {
        cedente.setTipoInscricao(lote.Texto(18, 1) == QLatin1String("1") ? pFisica : pJuridica);
        cedente.Nome = nome;
        cedente.setCNPJCPF(cnpjCpf);
        cedente.setAgencia(agencia);
        cedente.AgenciaDigito = QStringLiteral("0");
        cedente.setConta(conta);
        cedente.ContaDigito = contaDigito;
        cedente.CodigoCedente = conta + contaDigito;
    }

    boleto->ListadeBoletos().Clear();
    cnab::TPercurso240 percurso;
    percurso.SegmentoT = [&](const QString &linha, int) {
        const TLinhaCNAB l(linha);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = l.Aparado(59, 15);
        t.NumeroDocumento = l.Texto(59, 15);
        // More lenient than the 400 reader: text that is not a number gives code 0 instead of
        // stopping the reading.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(l.Inteiro(16, 2, 0)));
        t.setVencimento(hsbcDataDMY(l.Texto(74, 2), l.Texto(76, 2), l.Texto(78, 4)));
        t.setValorDocumento(l.Valor(82, 15));
        t.ValorDespesaCobranca = l.Valor(199, 15);
        t.setCarteira(l.Texto(58, 1));
        t.setNossoNumero(l.Texto(38, 13));
        t.CodigoLiquidacao = l.Texto(214, 10);
        // Splits the ten characters kept whole in CodigoLiquidacao into five reasons. Only blank
        // pairs are skipped, so "00" is recorded here, whereas the 400 reader drops it after the
        // first position.
        for (int m = 0; m < 5; ++m) {
            const QString motivo = l.Texto(214 + 2 * m, 2);
            if (rtl::Trim(motivo).isEmpty())
                continue;
            t.MotivoRejeicaoComando.append(motivo);
            t.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricao(
                t.OcorrenciaOriginal.Tipo, static_cast<int>(cnab::Inteiro(motivo, 0))));
        }
        const qint64 banco = l.Inteiro(97, 3, -1);
        // Zero stands for this bank itself. An unreadable number stays -1 rather than being taken
        // as zero.
        t.Liquidacao.Banco = banco == 0 ? Numero : static_cast<int>(banco);
        t.Liquidacao.Agencia = l.Texto(100, 5);
        t.Liquidacao.Origem.clear();
        t.Liquidacao.FormaPagto.clear();
        return &t;
    };
    // Receives the title to complete from the walker, so it needs no captures. Segments other than
    // U are ignored and leave the title as it was.
    percurso.Segmento = [](QChar segmento, const QString &linha, int, TRADuTitulo &t) {
        if (segmento != QLatin1Char('U'))
            return;
        const TLinhaCNAB l(linha);
        // Dates are read before their zero test, so that one that is no number is refused.
        const QDate ocorrencia = hsbcDataDMY(l.Texto(138, 2), l.Texto(140, 2), l.Texto(142, 4));
        if (l.Inteiro(138, 6, 0) != 0)
            t.DataOcorrencia = ocorrencia;
        const QDate credito = hsbcDataDMY(l.Texto(146, 2), l.Texto(148, 2), l.Texto(150, 4));
        if (l.Inteiro(146, 6, 0) != 0)
            t.DataCredito = credito;
        t.ValorMoraJuros = l.Valor(18, 15).toDouble();
        t.ValorDesconto = l.Valor(33, 15);
        t.ValorAbatimento = l.Valor(48, 15);
        t.ValorIOF = l.Valor(63, 15);
        t.ValorPago = l.Valor(78, 15);
        t.ValorRecebido = l.Valor(93, 15);
        t.ValorOutrasDespesas = l.Valor(108, 15);
        t.ValorOutrosCreditos = l.Valor(123, 15);
    };
    cnab::PercorrerRetorno240(Retorno, percurso);
}

namespace radubancohsbc {

// The span refers to a constexpr array at namespace scope, so it stays valid for the whole run and
// the caller has nothing to release.
std::span<const cnab::TTabelaCNAB> Tabelas()
{
    return kHsbcTabelas;
}

} // namespace radubancohsbc
