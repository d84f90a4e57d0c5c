/*
 * Supplies what a bank layout does when it overrides nothing: barcode and digitable line, check
 * digits, the codes a title's fields take in a remittance, checks of the beneficiary and the
 * remittance file name. A title goes through MontarCodigoBarras, which joins the bank number, due
 * factor, amount and the free field of the virtual MontarCampoLivre; MontarLinhaDigitavel then
 * only rearranges that barcode. Every digit comes from the one shared calculator RADuCalcDigito,
 * so each user must set its weights, give it the text, calculate and read the result before anyone
 * else touches it. Settings of the beneficiary and of the remittance are read through the owner on
 * each call, not cached here.
 */
#include "raduboleto_bancoclass.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_registro.h"
#include "raduutil.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/strutils.h"

#include <QFileInfo>
#include <cmath>

using cnab::NumeroEmDigitos;
using cnab::ZerosAEsquerda;

TRADuBancoClass::TRADuBancoClass(TRADuBanco *banco) : RADuBanco(banco) {}

// The owner is a bare pointer that this class does not delete. Without one the result is null,
// which Cedente() does not test: whatever reads the beneficiary needs a bank with an owner.
TRADuBoleto *TRADuBancoClass::Boleto() const
{
    return RADuBanco ? RADuBanco->Boleto() : nullptr;
}

TRADuCedente &TRADuBancoClass::Cedente() const
{
    return Boleto()->Cedente();
}

QDateTime TRADuBancoClass::Agora() const
{
    return rtl::Now();
}

QString TRADuBancoClass::GetLocalPagamento() const
{
    return QStringLiteral("Pagar preferencialmente nas agencias do %1").arg(Nome);
}

// ---------------------------------------------------------------- barcode

QString TRADuBancoClass::CalcularFatorVencimento(const QDate &DataVencimento) const
{
    // A title without a valid due date still needs four digits here, or the positions after it in
    // the barcode would shift.
    if (!DataVencimento.isValid())
        return QStringLiteral("0000");
    // The factor counts days from 03/07/2000 (1000) and runs 1000..9999, so it
    // restarts at 1000 every 9000 days: 22/02/2025 is 1000 again.
    const qint64 dias = QDate(2000, 7, 3).daysTo(DataVencimento);
    // The remainder keeps the sign of dias, so a date before the base falls below 1000: one day
    // before gives 999 and 1000 days before gives 0. The test below turns a negative result into
    // 0, as a minus sign has no place in the field.
    qint64 fator = dias % 9000 + 1000;
    if (fator <= 0)
        fator = 0;
    return NumeroEmDigitos(fator, 4);
}

// The calculator is reset first because the digitable line and the "nosso número" leave other
// weights in it.
QString TRADuBancoClass::CalcularDigitoCodigoBarras(const QString &CodigoBarras)
{
    RADuCalcDigito.DefinirPadrao();
    RADuCalcDigito.setDocumento(CodigoBarras);
    RADuCalcDigito.Calcular();
    const int digito = RADuCalcDigito.DigitoFinal();
    // The digit of the whole barcode is a single character and never 0: results of 0 or less and
    // of 10 or more all become 1, while 1 to 9 stay as they are.
    return digito <= 0 || digito >= 10 ? QStringLiteral("1") : QString::number(digito);
}

void TRADuBancoClass::ConferirCodigoBarras(const QString &CodigoBarras, const TRADuTitulo &Titulo)
{
    // The barcode has 10 digits for the amount in cents: from 100,000,000.00
    // on, the number would be cut and the slip would ask for another amount.
    if (cnab::Centavos(Titulo.ValorDocumento()) >= 10000000000LL)
        throw ERADuBoletoException(
            QStringLiteral("Valor do documento %1 acima do máximo do código de barras (99.999.999,99)")
                .arg(rtl::FormatFloat(QStringLiteral("#,##0.00"), Titulo.ValorDocumento().toDouble())));
    // Both amount tests come before the digit test because a wrong amount can still yield 44
    // digits and would pass it.
    if (Titulo.ValorDocumento() < rtl::Currency())
        throw ERADuBoletoException(QStringLiteral("Valor do documento negativo no código de barras"));
    // A wrong length already makes the flag false, and the loop can only keep or clear it. The
    // comparison with '0' and '9' admits ASCII digits alone, which QChar::isDigit would not
    // ensure.
    bool digitos = CodigoBarras.size() == 44;
    for (const QChar c : CodigoBarras)
        digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digitos)
        throw ERADuBoletoException(
            QStringLiteral("Código de barras inválido (%1 caracteres; são exigidos 44 dígitos): \"%2\"")
                .arg(CodigoBarras.size())
                .arg(CodigoBarras));
}

QString TRADuBancoClass::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    // The body is 3 + 1 + 4 + 10 = 18 digits plus the free field, so a layout must return exactly
    // 25 digits from MontarCampoLivre to reach 43, and 44 with the check digit.
    const QString corpo =
        NumeroEmDigitos(Numero, 3) + QLatin1Char('9') + CalcularFatorVencimento(Titulo.Vencimento()) +
        NumeroEmDigitos(cnab::Centavos(Titulo.ValorDocumento()), 10) + MontarCampoLivre(Titulo);
    // The digit is calculated over the body without itself and then inserted at index 4, after the
    // bank number and the 9. Every later position moves by one, and MontarLinhaDigitavel relies on
    // those final positions.
    return corpo.left(4) + CalcularDigitoCodigoBarras(corpo) + corpo.mid(4);
}

// Reads the finished barcode by position: 0-2 bank, 4 check digit, 5-18 factor and amount, 19-43
// free field. A 44-digit barcode gives 54 characters with dots and spaces.
QString TRADuBancoClass::MontarLinhaDigitavel(const QString &CodigoBarras, const TRADuTitulo &)
{
    // The groups use modulo 10 with weights alternating between 2 and 1, starting at 2. These
    // settings stay in the calculator afterwards, which is why the other digit methods call
    // DefinirPadrao before their own work.
    RADuCalcDigito.setFormulaDigito(cdModulo10);
    RADuCalcDigito.setMultiplicadorInicial(1);
    RADuCalcDigito.setMultiplicadorFinal(2);
    RADuCalcDigito.setMultiplicadorAtual(2);
    auto digito = [this](const QString &campo) {
        RADuCalcDigito.setDocumento(campo);
        RADuCalcDigito.Calcular();
        return QString::number(RADuCalcDigito.DigitoFinal());
    };
    // The dot is only for reading: the group digit is calculated over the field without it. A
    // field of 123456789 prints as 12345.6789 followed by its digit.
    auto grupo = [&digito](const QString &campo) {
        return campo.left(5) + QLatin1Char('.') + campo.mid(5) + digito(campo);
    };
    // The first group carries 5 digits of the free field and the next two carry 10 each, which
    // uses up its 25.
    const QString campo1 = CodigoBarras.left(3) + QLatin1Char('9') + CodigoBarras.mid(19, 5);
    return grupo(campo1) + QLatin1Char(' ') + grupo(CodigoBarras.mid(24, 10)) + QLatin1Char(' ') +
           grupo(CodigoBarras.mid(34, 10)) + QLatin1Char(' ') + CodigoBarras.mid(4, 1) + QLatin1Char(' ') +
           CodigoBarras.mid(5, 14);
}

QString TRADuBancoClass::MontarCampoLivre(const TRADuTitulo &)
{
    // The base has no free field to offer. A barcode built with this empty text has only 19
    // characters, and ConferirCodigoBarras refuses it.
    return QString();
}

// ------------------------------------------------------------ nosso número

QString TRADuBancoClass::MontarCampoCalculoDigito(const TRADuTitulo &Titulo) const
{
    // This is the text the "nosso número" digit is calculated over. A bank that includes other
    // data, such as the agency, overrides this and keeps CalcularDigitoVerificador.
    return Titulo.Carteira() + Titulo.NossoNumero();
}

// Takes no argument because it reads the last result of the calculator, so it is meaningful only
// straight after Calcular().
QString TRADuBancoClass::FormatarDigitoCalculado() const
{
    return QString::number(RADuCalcDigito.DigitoFinal());
}

QString TRADuBancoClass::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    // The reset must come before the bank's weights, since it would otherwise undo them. Each
    // weight is replaced on its own, so a layout may change just the final one and keep the
    // standard for the others.
    RADuCalcDigito.DefinirPadrao();
    if (ModuloMultiplicadorInicial > 0)
        RADuCalcDigito.setMultiplicadorInicial(ModuloMultiplicadorInicial);
    if (ModuloMultiplicadorFinal > 0)
        RADuCalcDigito.setMultiplicadorFinal(ModuloMultiplicadorFinal);
    if (ModuloMultiplicadorAtual > 0)
        RADuCalcDigito.setMultiplicadorAtual(ModuloMultiplicadorAtual);
    RADuCalcDigito.setDocumento(MontarCampoCalculoDigito(Titulo));
    RADuCalcDigito.Calcular();
    return FormatarDigitoCalculado();
}

void TRADuBancoClass::DefinirNossoNumeroEDigito(QString &NossoNumero, QString &Digito,
                                                const TRADuTitulo &Titulo)
{
    // When the bank issues the slip it also assigns the number, so the title's own is replaced by
    // zeros over the full length: with the default maximum of 10, "0000000000" and digit "0".
    if (Cedente().ResponEmissao == tbBancoEmite) {
        NossoNumero = QString(
            CalcularTamMaximoNossoNumero(Titulo.Carteira(), Titulo.NossoNumero(), QStringLiteral("0")),
            QLatin1Char('0'));
        Digito = QStringLiteral("0");
        return;
    }
    NossoNumero = Titulo.NossoNumero();
    // An empty number gets "0" without running the calculator, which would otherwise produce a
    // digit from the carteira alone.
    Digito = NossoNumero.isEmpty() ? QStringLiteral("0") : CalcularDigitoVerificador(Titulo);
}

int TRADuBancoClass::CalcularTamMaximoNossoNumero(const QString &, const QString &, const QString &) const
{
    // The base ignores carteira, number and convênio. The parameters are there for banks whose
    // length depends on them, so callers should ask this method rather than read the field.
    return TamanhoMaximoNossoNum;
}

QString TRADuBancoClass::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    return Titulo.NossoNumero();
}

QString TRADuBancoClass::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    // Gives the form 1234-5/67890-1. The separators are written even if a digit is empty.
    const TRADuCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.Conta() +
           QLatin1Char('-') + c.ContaDigito;
}

QString TRADuBancoClass::MontarCampoCarteira(const TRADuTitulo &Titulo) const
{
    return Titulo.Carteira();
}

// ------------------------------------------------------ remittance codes

namespace {

// One row per document kind, with its code in each of the two layouts. A null code sends
// DefinirEspecieDoc to its fallback for that layout.
struct EspecieDoc
{
    const char *sigla;
    const char *cnab240; // nullptr: no code of its own
    const char *cnab400;
};

// The abbreviations must be in upper case, as the title's text is converted before the comparison,
// and each should appear once because the search stops at the first match.
constexpr EspecieDoc kEspecies[] = {
    {"CH", "01", nullptr},  {"DM", "02", "01"},     {"DMI", "03", nullptr}, {"DS", "04", "12"},
    {"DSI", "05", nullptr}, {"DR", "06", nullptr},  {"LC", "07", "10"},     {"NCC", "08", nullptr},
    {"NCE", "09", nullptr}, {"NCI", "10", nullptr}, {"NCR", "11", nullptr}, {"NP", "12", "02"},
    {"NPR", "13", nullptr}, {"TM", "14", nullptr},  {"TS", "15", nullptr},  {"NS", "16", "03"},
    {"RC", "17", nullptr},  {"FAT", "18", nullptr}, {"ND", "19", "11"},     {"AP", "20", nullptr},
    {"ME", "21", nullptr},  {"PC", "22", nullptr},  {"NF", "23", nullptr},  {"DD", "24", nullptr},
    {"CPR", "25", nullptr}, {"CS", nullptr, "04"},  {"REC", nullptr, "05"}, {"BDP", nullptr, "32"},
    {"OU", nullptr, "99"},
};

// Brings an instruction to the two digits of its field, so that "6" and "06" compare alike and an
// empty one reads as "00".
QString instrucaoEmDoisDigitos(const QString &instrucao)
{
    return ZerosAEsquerda(rtl::Trim(instrucao), 2);
}

// The zeros take their count from the format, so "ddmmyyyy" gives eight. This holds only for
// formats whose length equals that of the date they produce.
QString dataOuZeros(const QDate &data, bool usar, const QString &formato)
{
    if (usar && DataPositiva(data))
        return rtl::FormatDateTime(formato, data);
    return QString(formato.size(), QLatin1Char('0'));
}

} // namespace

QString TRADuBancoClass::DefinirEspecieDoc(const TRADuTitulo &Titulo) const
{
    const bool cnab240 = Boleto()->LayoutRemessa == c240;
    // Case and outer spaces do not matter: " dm" finds DM and gives "02" in CNAB 240 and "01" in
    // CNAB 400.
    const QString sigla = rtl::UpperCase(rtl::Trim(Titulo.EspecieDoc));
    for (const EspecieDoc &e : kEspecies) {
        if (sigla != QLatin1String(e.sigla))
            continue;
        const char *codigo = cnab240 ? e.cnab240 : e.cnab400;
        if (codigo)
            return QString::fromLatin1(codigo);
        break;
    }
    // A kind without a code differs by layout: CNAB 240 sends "99", while CNAB 400 sends the
    // title's text untouched. "CH" therefore stays "CH" in CNAB 400, and a code typed directly
    // into the title passes through.
    return cnab240 ? QStringLiteral("99") : Titulo.EspecieDoc;
}

QString TRADuBancoClass::DefinirTipoSacado(const TRADuTitulo &Titulo) const
{
    switch (Titulo.Sacado->Pessoa) {
    case pFisica:
        return QStringLiteral("01");
    case pJuridica:
        return QStringLiteral("02");
    default:
        return QStringLiteral("99");
    }
}

QString TRADuBancoClass::DefinirTipoSacadoAvalista(const TRADuTitulo &Titulo) const
{
    // One digit here, against two in DefinirTipoSacado, and a guarantor of no known kind gives "0"
    // rather than "99".
    switch (Titulo.Sacado->SacadoAvalista->Pessoa) {
    case pFisica:
        return QStringLiteral("1");
    case pJuridica:
        return QStringLiteral("2");
    case pOutras:
        return QStringLiteral("9");
    default:
        return QStringLiteral("0");
    }
}

QString TRADuBancoClass::DefinirCondicaoEmissao(const TRADuTitulo &Titulo) const
{
    return Titulo.EmissaoBanco ? QStringLiteral("1") : QStringLiteral("2");
}

// Returns two pairs of digits, an instruction and its days or a second instruction. The order of
// the cases is the priority: a protest date wins over a write-off date, and the plain instructions
// are used only if neither applies.
QString TRADuBancoClass::DefinirInstrucoesProtesto(const TRADuTitulo &Titulo) const
{
    const QDate vencimento = Titulo.Vencimento();
    if (DataPositiva(Titulo.DataProtesto()) && Titulo.DataProtesto() > vencimento) {
        QString codigo = instrucaoEmDoisDigitos(Titulo.Instrucao1);
        // A protest date without an instruction still needs a code, so "06" is put in. Due on the
        // 10th with protest on the 15th gives "0605"; an instruction of "9" would give "0905".
        if (codigo == QLatin1String("00"))
            codigo = QStringLiteral("06");
        return codigo + NumeroEmDigitos(vencimento.daysTo(Titulo.DataProtesto()), 2);
    }
    // The base TipoOcorrenciaToCodRemessa answers "01" for everything, so this case is reached
    // only in a layout that overrides it.
    if (TipoOcorrenciaToCodRemessa(Titulo.OcorrenciaOriginal.Tipo) == QLatin1String("31"))
        return QStringLiteral("9999");
    if (DataPositiva(Titulo.DataBaixa) && Titulo.DataBaixa > vencimento)
        return instrucaoEmDoisDigitos(Titulo.Instrucao2) +
               NumeroEmDigitos(vencimento.daysTo(Titulo.DataBaixa), 2);
    return instrucaoEmDoisDigitos(Titulo.Instrucao1) + instrucaoEmDoisDigitos(Titulo.Instrucao2);
}

QString TRADuBancoClass::DefinirCaracTitulo(const TRADuTitulo &Titulo) const
{
    switch (Titulo.CaracTitulo) {
    case tcVinculada:
        return QStringLiteral("2");
    case tcCaucionada:
        return QStringLiteral("3");
    case tcDescontada:
        return QStringLiteral("4");
    case tcVendor:
        return QStringLiteral("5");
    default:
        return QStringLiteral("1");
    }
}

QString TRADuBancoClass::DefinirCodigoNegativacao(const TRADuTitulo &Titulo) const
{
    // The title's numbers are not the codes sent: 4 and 5 become 7 and 8, so the number cannot
    // simply be converted to text.
    switch (Titulo.CodigoNegativacao) {
    case 1:
        return QStringLiteral("1");
    case 2:
        return QStringLiteral("2");
    case 3:
        return QStringLiteral("3");
    case 4:
        return QStringLiteral("7");
    case 5:
        return QStringLiteral("8");
    default:
        return QStringLiteral("0");
    }
}

QString TRADuBancoClass::DefinirTipoDiasProtesto(const TRADuTitulo &Titulo) const
{
    switch (Titulo.TipoDiasProtesto()) {
    case diCorridos:
        return QStringLiteral("1");
    case diUteis:
        return QStringLiteral("2");
    }
    // Reached by any value outside the two cases above, as the switch has no default.
    return QStringLiteral("3");
}

QString TRADuBancoClass::DefinirAceite(const TRADuTitulo &Titulo) const
{
    return Titulo.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
}

QString TRADuBancoClass::DefinirAceiteSN(const TRADuTitulo &Titulo) const
{
    return Titulo.Aceite == atSim ? QStringLiteral("S") : QStringLiteral("N");
}

QString TRADuBancoClass::DefinirCodigoMora(const TRADuTitulo &Titulo) const
{
    // A code set on the title wins over anything derived from the amounts, even if there is no
    // interest value.
    if (!Titulo.CodigoMora().isEmpty())
        return Titulo.CodigoMora();
    // Types 1 and 3 are the same pair that CalcularValorMoraJuros returns without a percentage
    // calculation. A change to the pair must be made in both.
    if (Titulo.ValorMoraJuros > 0)
        return Titulo.CodigoMoraJuros == 1 || Titulo.CodigoMoraJuros == 3 ? QStringLiteral("2")
                                                                          : QStringLiteral("1");
    return QStringLiteral("3");
}

QString TRADuBancoClass::DefinirDataMoraJuros(const TRADuTitulo &Titulo, const QString &Formato) const
{
    // Without interest the date is zeroed even if the title has one, so the date never contradicts
    // the amount. DefinirDataDesconto follows the same rule for discounts.
    return dataOuZeros(Titulo.DataMoraJuros, Titulo.ValorMoraJuros > 0, Formato);
}

QString TRADuBancoClass::DefinirCodigoDesconto(const TRADuTitulo &Titulo) const
{
    if (Titulo.ValorDesconto <= rtl::Currency())
        return QStringLiteral("0");
    return Titulo.TipoDesconto == 2 ? QStringLiteral("2") : QStringLiteral("1");
}

QString TRADuBancoClass::DefinirDataDesconto(const TRADuTitulo &Titulo, const QString &Formato) const
{
    return dataOuZeros(Titulo.DataDesconto, Titulo.ValorDesconto > rtl::Currency(), Formato);
}

QString TRADuBancoClass::DefinirCodigoMulta(const TRADuTitulo &Titulo) const
{
    return Titulo.PercentualMulta > 0 ? QStringLiteral("2") : QStringLiteral("0");
}

QString TRADuBancoClass::DefinirDataMulta(const TRADuTitulo &Titulo, const QString &Formato) const
{
    if (Titulo.PercentualMulta <= 0)
        return QString(Formato.size(), QLatin1Char('0'));
    // Unlike interest and discount, a fine without a date is not zeroed: it starts the day after
    // the due date, so a title due on the 10th gets the 11th.
    const QDate data = DataPositiva(Titulo.DataMulta) ? Titulo.DataMulta : Titulo.Vencimento().addDays(1);
    return rtl::FormatDateTime(Formato, data);
}

QString TRADuBancoClass::FormatarMoraJurosRemessa(int Tamanho, const TRADuTitulo &Titulo) const
{
    // The field has no decimal point, so the number of implied decimals is decided here. A value
    // of 1.23 is sent as 123 with two decimals and as 123000 with five, padded to Tamanho.
    const double escala = std::pow(10.0, CasasDecimaisMoraJuros);
    return NumeroEmDigitos(rtl::Round(Titulo.ValorMoraJuros * escala), Tamanho);
}

QString TRADuBancoClass::TipoDescontoToString(int TipoDesconto) const
{
    // A type outside 0 to 7 becomes "0", which also keeps the text to one character.
    return TipoDesconto >= 0 && TipoDesconto <= 7 ? QString::number(TipoDesconto) : QStringLiteral("0");
}

double TRADuBancoClass::CalcularValorMoraJuros(const TRADuTitulo &Titulo) const
{
    const QString mora = Titulo.CodigoMora();
    // In these cases the value is returned as it stands. Otherwise it is taken as a percentage of
    // the document: 1 on a document of 150.00 gives 1.50, rounded to two decimals.
    if (Titulo.CodigoMoraJuros == 1 || Titulo.CodigoMoraJuros == 3 || mora == QLatin1String("2") ||
        mora == QLatin1String("B"))
        return Titulo.ValorMoraJuros;
    const double valor = Titulo.ValorMoraJuros / 100.0 * Titulo.ValorDocumento().toDouble();
    return RoundABNT(rtl::Currency(valor), 2).toDouble();
}

double TRADuBancoClass::CalcularValorMulta(const TRADuTitulo &Titulo) const
{
    // The result has two scales: 2.5 comes back as 250 with MultaValorFixo set and as 2.5 without
    // it.
    return Titulo.MultaValorFixo ? Titulo.PercentualMulta * 100 : Titulo.PercentualMulta;
}

// ---------------------------------------------- beneficiary in CNAB 240

QString TRADuBancoClass::DefinirTipoInscricao() const
{
    return Cedente().TipoInscricao() == pJuridica ? QStringLiteral("2") : QStringLiteral("1");
}

QString TRADuBancoClass::DefinirIdentEmissao() const
{
    switch (Cedente().ResponEmissao) {
    case tbBancoEmite:
        return QStringLiteral("1");
    case tbBancoReemite:
        return QStringLiteral("4");
    case tbBancoNaoReemite:
        return QStringLiteral("5");
    default:
        return QStringLiteral("2");
    }
}

QString TRADuBancoClass::FormatarConvenio(int Tamanho) const
{
    return ZerosAEsquerda(Cedente().Convenio, Tamanho);
}

QString TRADuBancoClass::FormatarAgenciaDigito() const
{
    // A missing digit is sent as "0", while FormatarDigitoAgenciaConta sends a space for its own.
    // Banks that expect something else override the method concerned.
    return ZerosAEsquerda(Cedente().AgenciaDigito, 1);
}

QString TRADuBancoClass::FormatarContaDigito() const
{
    return ZerosAEsquerda(Cedente().ContaDigito, 1);
}

QString TRADuBancoClass::FormatarDigitoAgenciaConta() const
{
    const QString d = Cedente().DigitoVerificadorAgenciaConta;
    // The field holds one character, so a longer digit is cut to its first.
    return d.size() >= 1 ? d.left(1) : QStringLiteral(" ");
}

QString TRADuBancoClass::MontarReservadoHeader240() const
{
    // The three parts add up to 69 characters (20 + 20 + 29). An override has to keep that length,
    // or the record changes size.
    return QString(20, QLatin1Char(' ')) + cnab::BrancosADireita(QStringLiteral("REMESSA-PRODUCAO"), 20) +
           QString(29, QLatin1Char(' '));
}

QString TRADuBancoClass::MontarCodigoCedente240() const
{
    return QString();
}

QString TRADuBancoClass::DefinirTipoDocumento() const
{
    return Cedente().TipoDocumento == 2 ? QStringLiteral("2") : QStringLiteral("1");
}

// ------------------------------------------------- checks of the beneficiary

namespace {

void exigir(const QString &valor, const char *mensagem)
{
    // Failure is reported by exception alone, so a return means the value is present. The messages
    // have accents in UTF-8 and would be garbled if read as Latin-1.
    if (valor.isEmpty())
        throw ERADuBoletoException(QString::fromUtf8(mensagem));
}

} // namespace

void TRADuBancoClass::ValidarAgencia() const
{
    // These checks are virtual one by one, so a bank that does not use a field can override its
    // check with an empty one.
    exigir(Cedente().Agencia(), "Agência não informada");
}

void TRADuBancoClass::ValidarAgenciaDigito() const
{
    exigir(Cedente().AgenciaDigito, "Dígito da agência não informado");
}

void TRADuBancoClass::ValidarConta() const
{
    exigir(Cedente().Conta(), "Conta não informada");
}

void TRADuBancoClass::ValidarContaDigito() const
{
    exigir(Cedente().ContaDigito, "Dígito da conta não informado");
}

void TRADuBancoClass::ValidarNomeCedente() const
{
    exigir(Cedente().Nome, "Nome do cedente não informado");
}

// ------------------------------------------------ code tables of a bank

QString TRADuBancoClass::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia) const
{
    // The base has no tables: descriptions and codes come back empty, and both readers of a code
    // answer toRemessaRegistrar whatever the number. A layout that reads returns must override
    // them, or every occurrence looks like a registration.
    return QString();
}

TRADuTipoOcorrencia TRADuBancoClass::CodOcorrenciaToTipo(int) const
{
    return toRemessaRegistrar;
}

bool TRADuBancoClass::OcorrenciaDePagamento(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return TipoOcorrenciaPagamento(TipoOcorrencia);
}

QString TRADuBancoClass::TipoOcorrenciaToCod(TRADuTipoOcorrencia) const
{
    return QString();
}

QString TRADuBancoClass::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia, int) const
{
    return QString();
}

QString TRADuBancoClass::CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia, const QString &) const
{
    return QString();
}

QString TRADuBancoClass::AlteracaoDadosToDescricao() const
{
    return QString();
}

QString TRADuBancoClass::AlteracaoDadosToCodigo() const
{
    return QString();
}

TRADuTipoOcorrencia TRADuBancoClass::CodOcorrenciaToTipoRemessa(int) const
{
    return toRemessaRegistrar;
}

QString TRADuBancoClass::TipoOcorrenciaToCodRemessa(TRADuTipoOcorrencia) const
{
    // The same code for every occurrence, so a layout that sends more than registrations needs its
    // own table.
    return QStringLiteral("01");
}

// ------------------------------------------------------- remittance file name

QString TRADuBancoClass::CalcularNomeArquivoRemessa() const
{
    const TRADuBoleto *boleto = Boleto();
    // A name chosen by the user is returned even if the file already exists; only generated names
    // are checked against the folder.
    if (!boleto->NomeArqRemessa.isEmpty())
        return JuntarCaminho(boleto->DirArqRemessa, boleto->NomeArqRemessa);
    // The name is "cb", day, month and a two-digit sequence: the first file of 22 February is
    // cb220201.rem.
    const QString prefixo =
        QStringLiteral("cb") + rtl::FormatDateTime(QStringLiteral("ddmm"), Agora().date());
    for (int sequencia = 1; sequencia <= 99; ++sequencia) {
        const QString nome = JuntarCaminho(boleto->DirArqRemessa,
                                           prefixo + NumeroEmDigitos(sequencia, 2) + QStringLiteral(".rem"));
        // The first free number is taken, so the gap of a deleted file is used again. Nothing is
        // reserved: two calls without a file written in between return the same name.
        if (!QFileInfo::exists(nome))
            return nome;
    }
    // The sequence has two digits, so after 99 there is no name left, and raising avoids returning
    // one that would overwrite a file.
    throw ERADuBoletoException(QStringLiteral("Já existem 99 arquivos de remessa de hoje em:") +
                               QLatin1Char('\n') + boleto->DirArqRemessa);
}
