/*
 * Builds the CNAB 400 remittance of HSBC, one detail record per title between a header and a
 * trailer, and refuses any carteira but CSB. Partes400 supplies the callbacks that GeraRemessa400
 * passes to the shared writer; they keep no state of their own and read the configuration again
 * for each title. Several helpers are tied in pairs: the fine drives both the first instruction
 * and the abatimento field, and the second instruction decides whether protest days are written.
 * GetNossoNumero also works outside the remittance and handles the other carteiras.
 */
#include "vx_boleto_banco_hsbc_399.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <vector>

namespace vx_boleto_banco_hsbc_399 {

namespace {

// The records of layouts/hsbc_399.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"hsbc_399"};

using enum vxremessa::TFonte;

using cnab::Brancos;
using cnab::Exato;
using cnab::Fixo;
using cnab::Num;
using cnab::TTabelaCNAB;
using cnab::Txt;
using cnab::Zeros;

// ---- field helpers

QString hsbcCarteira()
{
    // Trimmed first, so that blanks around the configured value do not make CSB fail the
    // comparisons.
    return vxremessa::Numero(BolConfig.Titulo.Carteira.trimmed(), 3);
}

// Only carteira CSB is remitted: the 16-digit number of any other carteira
// would push the record past 400 characters, and CNR is not registered.
void hsbcConferirCarteira()
{
    const QString carteira = hsbcCarteira();
    if (carteira != QLatin1String("CSB"))
        vxremessa::Recusar(
            QStringLiteral("Carteira \"%1\" não é remetida ao HSBC: só a carteira CSB (cobrança registrada) "
                           "tem remessa. Corrija a carteira nas configurações!")
                .arg(BolConfig.Titulo.Carteira));
}

QString GetResponsavelEmissao()
{
    TraceExec(QStringLiteral("GetResponsavelEmissao : String"), QStringLiteral("BOLHSBC399_100"));
    return BolConfig.Conta.BancoEmite ? QStringLiteral("S") : QStringLiteral(" ");
}

constexpr vxremessa::TRastreada<vxremessa::CodigoCedente> GetCodigoCedente{"GetCodigoCedente : String",
                                                                           "BOLHSBC399_110"};

constexpr vxremessa::TRastreada<vxremessa::GetTipoInsc> GetTipoInsc{"GetTipoInsc : String", "BOLHSBC399_120"};

// The two lists are parallel: the position of the species in the first selects the code in the
// second, so DS, in fifth place, gives "10". Add or remove entries in both at once.
QString GetEspecieDoc()
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLHSBC399_130"));
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DP|NP|NS|RC|DS|SD|CE|PD|"),
                                 QStringLiteral("01|02|03|05|10|08|09|98|"), QStringLiteral("01"));
}

constexpr vxremessa::TRastreada<vxremessa::Aceite> GetAceite{"GetAceite : String", "BOLHSBC399_140"};

// A fine takes over this instruction: the configured Instrucao1 is used only when there is none.
// The condition must stay the same as in GetValorAbatimento, which then writes the date and
// percentage of the fine.
QString GetInstrucao1()
{
    TraceExec(QStringLiteral("GetInstrucao1 : String"), QStringLiteral("BOLHSBC399_150"));
    if (BolConfig.Titulo.ValorMulta > 0)
        return QStringLiteral("15");
    return vxremessa::Numero(BolConfig.Titulo.Instrucao1, 2);
}

// Protest days take over this instruction in the same way, and the configured Instrucao2 counts
// only without them. The code is "84" when the type of days is "0" and "76" for any other value.
QString GetInstrucao2()
{
    TraceExec(QStringLiteral("GetInstrucao2 : String"), QStringLiteral("BOLHSBC399_160"));
    if (BolConfig.Titulo.DataProtesto > 0)
        return BolConfig.Titulo.TipoDiasProtesto == QLatin1String("0") ? QStringLiteral("84")
                                                                       : QStringLiteral("76");
    return vxremessa::Numero(BolConfig.Titulo.Instrucao2, 2);
}

// Decides by the code alone, so a 76 or 84 that came from the configured Instrucao2 also brings
// the days in. Other codes leave the field blank.
QString GetDiasProtesto(const QString &Instrucao2)
{
    TraceExec(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLHSBC399_170"));
    if (Instrucao2 == QLatin1String("76") || Instrucao2 == QLatin1String("84"))
        return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
    return vxremessa::Brancos(2);
}

QString GetDataDesconto(int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLHSBC399_180"));
    return vxremessa::DataDesconto(Slot, false);
}

QString GetValorAbatimento(int Slot)
{
    TraceExec(QStringLiteral("GetValorAbatimento : String"), QStringLiteral("BOLHSBC399_190"));
    const double multa = BolConfig.Titulo.ValorMulta;
    if (multa > 0)
        return vxremessa::Data6(BolTitulos.Item(Slot).Vencimento.addDays(BolConfig.Titulo.DataJuros)) +
               vxremessa::Numero(static_cast<qint64>(std::nearbyint(multa * 100)), 4) + vxremessa::Brancos(3);
    return vxremessa::Zeros(13);
}

QString CalcularDigito(const QString &Texto)
{
    return digitos::Modulo11(Texto);
}

// Returns three characters: a first digit over the base, a fixed "4", and a second digit over a
// sum. The sum adds, as plain numbers, the base with those two characters, the beneficiary code
// and the due date in six digits. If base 123 had first digit 5, code 1234567 and date 100325
// would give 12354 + 1234567 + 100325 = 1347246, whose digit comes last. The due date is part of
// it, so changing the date can change the number.
QString calcula_dv_nossonumero(const QString &Base, const QDate &Vencimento)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLHSBC399_200"));
    const QString d1 = CalcularDigito(Base);
    const qint64 codigo = vxremessa::NumeroDaConfig(GetCodigoCedente(), QStringLiteral("CFB_CONTA_CODIGO"));
    const QString data = vxremessa::Data6(Vencimento);
    const qint64 soma = (Base + d1 + QLatin1Char('4')).toLongLong() + codigo + data.toLongLong();
    return d1 + QLatin1Char('4') + CalcularDigito(QString::number(soma));
}

} // namespace

// CSB gives 5 digits of the convênio, 5 of the title number and one check digit, 11 in all; here
// the check digit is computed with {2, 7} instead of the defaults. Other carteiras give 13 + 3 =
// 16 and depend on the due date, which CSB ignores.
QString GetNossoNumero(const QString &NumeroDocumento, const QDate &Vencimento)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLHSBC399_210"));
    QString resultado;
    if (hsbcCarteira() == QLatin1String("CSB")) {
        const QString base = vxremessa::Numero(BolConfig.Conta.Convenio.trimmed(), 5) +
                             vxremessa::Numero(NumeroDocumento.trimmed(), 5);
        resultado = base + digitos::Modulo11(base, {2, 7});
    } else {
        const QString base = vxremessa::Numero(NumeroDocumento.trimmed().left(13), 13);
        resultado = base + calcula_dv_nossonumero(base, Vencimento);
    }
    return vxremessa::Digitos(resultado);
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLHSBC399_220"));
    using enum vxremessa::TExigido;
    // Carteira is in the list, but that it is CSB is tested by hsbcConferirCarteira.
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, Conta, ContaDigito, Carteira});
}

// The remittance number is accepted but unnamed, as no record here carries it.
vxremessa::TRemessa400 Partes400(int)
{
    using namespace vxremessa;
    TRemessa400 p;
    p.Header = [] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLHSBC399_310"));
        // Repeated here because Partes400 can be used without GeraRemessa400.
        hsbcConferirCarteira();
        std::array<QString, cpFontes> v;
        v[cpAgencia] = Digitos(BolConfig.Conta.Agencia);
        v[cpConta] = Digitos(BolConfig.Conta.Conta) + BolConfig.Conta.ContaDV;
        v[cpNome] = BolConfig.Cedente.Nome;
        v[cpData] = Data6(Agora().date());
        return cnab::MontarRegistro(tabela("HsbcHeader399"), v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLHSBC399_320"));
        const TVXBolConfig &c = BolConfig;
        // Kept in a variable so that the instruction written and the protest days chosen from it
        // come from the same result.
        const QString instrucao2 = GetInstrucao2();
        std::array<QString, cpFontes> v;
        v[cpTipoInscricao] = QStringLiteral("0") + GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJCPF] = Digitos(c.Cedente.CPFCNPJ);
        v[cpAgencia] = Digitos(c.Conta.Agencia);
        v[cpConta] = Digitos(c.Conta.Conta) + c.Conta.ContaDV;
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpNossoNumero] = GetNossoNumero(T.NumeroDocumento, T.Vencimento);
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpEspecie] = GetEspecieDoc();
        v[cpAceite] = GetAceite();
        v[cpEmissao] = Data6(T.DataDocumento);
        v[cpInstrucao1] = GetInstrucao1();
        v[cpInstrucao2] = instrucao2;
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(Slot);
        v[cpValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[cpAbatimento] = GetValorAbatimento(Slot);
        v[cpTipoSacado] = QStringLiteral("0") + GetTipoInsc(T.Pagador.CPFCNPJ);
        ValoresPagador(v, T.Pagador, 38);
        v[cpEmissor] = GetResponsavelEmissao();
        v[cpDiasProtesto] = GetDiasProtesto(instrucao2);
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(cnab::MontarRegistro(tabela("HsbcDetalhe399"), v));
    };
    p.Trailer = vxremessa::Trailer400(tabela("HsbcTrailer399"), QStringLiteral("BOLHSBC399_330"));
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLHSBC399_300"));
    // Checked before the writer is called, so a wrong carteira stops the run before the file is
    // touched.
    hsbcConferirCarteira();
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_hsbc_399
