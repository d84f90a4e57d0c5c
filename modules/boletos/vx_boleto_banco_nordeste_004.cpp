/*
 * Turns the configuration and each title into the fields of 400-column records. Partes400 returns
 * three callbacks for header, detail and trailer, and GeraRemessa400 hands them to
 * GravarRemessa400 with the file name. The header and detail callbacks fill an array of strings
 * indexed by the cp constants and pass it to MontarRegistro with a record of the layout table.
 * They read the global BolConfig when they run, not when Partes400 is called, so the settings must
 * be loaded by then and stay unchanged until the file is complete.
 */
#include "vx_boleto_banco_nordeste_004.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <vector>

namespace vx_boleto_banco_nordeste_004 {

namespace {

// The records of layouts/nordeste_004.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"nordeste_004"};

using enum vxremessa::TFonte;

using namespace cnab;

// ---- field helpers

constexpr vxremessa::TRastreada<vxremessa::ResponsavelEmissao> GetResponsavelEmissao{
    "GetResponsavelEmissao : String", "BOLNORDESTE004_100"};

// This local name hides vxremessa::GetTipoInsc, even under the using directive in Partes400, so
// the calls there go through this traced wrapper.
constexpr vxremessa::TRastreada<vxremessa::GetTipoInsc> GetTipoInsc{"GetTipoInsc : String",
                                                                    "BOLNORDESTE004_110"};

// The two lists run in parallel, so an abbreviation and its code must keep the same place: ND is
// fifth and answers to 11. The last argument, 01, is the fallback.
QString GetEspecieDoc()
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLNORDESTE004_120"));
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|CS|ND|DS|OU|"),
                                 QStringLiteral("01|02|03|04|11|12|19|"), QStringLiteral("01"));
}

constexpr vxremessa::TRastreada<vxremessa::CodigoProtesto400> GetCodigoProtesto{"GetCodigoProtesto : String",
                                                                                "BOLNORDESTE004_130"};

constexpr vxremessa::TRastreada<vxremessa::DiasProtesto400> GetDiasProtesto{"GetDiasProtesto : String",
                                                                            "BOLNORDESTE004_140"};

QString GetDataDesconto(int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLNORDESTE004_150"));
    // The flag asks for the CNAB 240 form of the date; this bank writes only CNAB 400, so it is
    // fixed.
    return vxremessa::DataDesconto(Slot, false);
}

// The first character of CaracTitulo picks the pair of codes and the issuer picks one of the two.
// With "1" the result is 2 when GetResponsavelEmissao gives "1" and 5 otherwise; an empty setting,
// or another first character, gives I.
QString GetTipoCarteira()
{
    TraceExec(QStringLiteral("GetTipoCarteira : String"), QStringLiteral("BOLNORDESTE004_160"));
    const QString carac = BolConfig.Conta.CaracTitulo.left(1);
    const bool bancoEmite = GetResponsavelEmissao() == QLatin1String("1");
    if (carac == QLatin1String("0"))
        return bancoEmite ? QStringLiteral("1") : QStringLiteral("4");
    if (carac == QLatin1String("1"))
        return bancoEmite ? QStringLiteral("2") : QStringLiteral("5");
    return QStringLiteral("I");
}

QString calcula_dv_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLNORDESTE004_170"));
    return digitos::Modulo11(Numero, {2, 8, "0", "0", "1"});
}

// The fine as a whole percentage, halves to the even neighbour.
QString multaNordeste004()
{
    // In the default rounding mode 2.5 gives 02 and 3.5 gives 04, so the fraction of the rate
    // never reaches the record.
    return vxremessa::Numero(static_cast<qint64>(std::nearbyint(BolConfig.Titulo.ValorMulta)), 2);
}

} // namespace

QString GetNossoNumero(const QString &NumeroDocumento)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLNORDESTE004_180"));
    // Trimming comes before the cut, or leading spaces would use up some of the seven characters.
    // The digit is taken over the unpadded number and the zeros are added last: "12" becomes five
    // zeros, 12 and its digit.
    const QString numero = NumeroDocumento.trimmed().left(7);
    return vxremessa::Numero(numero + calcula_dv_nossonumero(numero), 8);
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLNORDESTE004_200"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, Conta, ContaDigito});
}

vxremessa::TRemessa400 Partes400(int)
{
    using namespace vxremessa;
    TRemessa400 p;
    // The bank's header carries no remittance number.
    p.Header = [] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLNORDESTE004_310"));
        std::array<QString, cpFontes> v;
        v[cpAgencia] = Digitos(BolConfig.Conta.Agencia);
        v[cpConta] = Digitos(BolConfig.Conta.Conta);
        v[cpContaDV] = Digitos(BolConfig.Conta.ContaDV);
        v[cpNome] = BolConfig.Cedente.Nome;
        v[cpData] = Data6(Agora().date());
        return MontarRegistro(tabela("HeaderNordeste004"), v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLNORDESTE004_320"));
        const TVXBolConfig &c = BolConfig;
        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, cpFontes> v;
        v[cpAgencia] = Digitos(c.Conta.Agencia);
        v[cpConta] = Digitos(c.Conta.Conta);
        v[cpContaDV] = Digitos(c.Conta.ContaDV);
        v[cpMulta] = multaNordeste004();
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpNossoNumero] = GetNossoNumero(T.NumeroDocumento);
        v[cpCarteira] = GetTipoCarteira();
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpEspecie] = GetEspecieDoc();
        v[cpEmissao] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = GetCodigoProtesto();
        v[cpDiasProtesto] = GetDiasProtesto();
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(Slot);
        v[cpValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[cpTipoSacado] = QStringLiteral("0") + GetTipoInsc(pg.CPFCNPJ);
        v[cpDocumento] = Digitos(pg.CPFCNPJ);
        v[cpNome] = pg.Nome;
        // Trimmed after joining, so a missing street or house number leaves no stray space at
        // either end.
        v[cpEndereco] = (pg.EndRua + QLatin1Char(' ') + pg.EndNumero).trimmed();
        v[cpComplemento] = pg.EndCompl;
        v[cpCEP] = Digitos(pg.EndCEP);
        v[cpCidade] = pg.EndCidade;
        v[cpUF] = pg.EndUF;
        v[cpMensagem] = bol_getlinhainstrucao(1, 40);
        // Each record takes its number just before it is added. Keep one Proximo paired with one
        // Adicionar, or numbering and file order drift apart.
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("DetalheNordeste004"), v));
    };
    p.Trailer = vxremessa::Trailer400(tabela("TrailerNordeste004"), QStringLiteral("BOLNORDESTE004_330"));
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLNORDESTE004_300"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_nordeste_004
