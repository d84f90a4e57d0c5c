#include "vx_boleto_banco_hsbc_399.h"
#include "vx_boleto_febraban240.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>

namespace vx_boleto_banco_hsbc_399 {

namespace {

namespace febraban240 = vxremessa::febraban240;

using cnab::Brancos;
using cnab::Exato;
using cnab::Fixo;
using cnab::Num;
using cnab::TTabelaCNAB;
using cnab::Txt;
using cnab::Zeros;

void traceHsbc399(const QString &rotina, const QString &codigo)
{
    TraceExec(rotina, codigo);
}

// ---- records

enum HsbcHeader399 { hsbcH3Agencia, hsbcH3Conta, hsbcH3Nome, hsbcH3Data, hsbcH3Fontes };

constexpr std::array kHsbcHeader399 = {
    Fixo(1, 1, "0"),
    Fixo(2, 1, "1"),
    Fixo(3, 7, "REMESSA"),
    Fixo(10, 2, "01"),
    Fixo(12, 15, "COBRANCA       "),
    Fixo(27, 1, "0"),
    Num(28, 4, hsbcH3Agencia),
    Fixo(32, 2, "55"),
    Num(34, 4, hsbcH3Agencia),
    Num(38, 7, hsbcH3Conta),
    Brancos(45, 2),
    // The bank aligns the name to the right.
    cnab::NumBrancos(47, 30, hsbcH3Nome),
    Fixo(77, 3, "399"),
    Fixo(80, 15, "HSBC           "),
    Exato(95, 6, hsbcH3Data),
    Fixo(101, 5, "01600"),
    Fixo(106, 3, "BPI"),
    Brancos(109, 2),
    Fixo(111, 7, "LANCV08"),
    Brancos(118, 277),
    Fixo(395, 6, "000001"),
};
static_assert(cnab::RegistroValido(kHsbcHeader399, 400, hsbcH3Fontes));

enum HsbcDetalhe399 {
    hsbcD3TipoInscricao,
    hsbcD3CNPJCPF,
    hsbcD3Agencia,
    hsbcD3Conta,
    hsbcD3Numero,
    hsbcD3NossoNumero,
    hsbcD3Vencimento,
    hsbcD3Valor,
    hsbcD3Especie,
    hsbcD3Aceite,
    hsbcD3Emissao,
    hsbcD3Instrucao1,
    hsbcD3Instrucao2,
    hsbcD3Juros,
    hsbcD3DataDesconto,
    hsbcD3ValorDesconto,
    hsbcD3Abatimento,
    hsbcD3TipoSacado,
    hsbcD3Documento,
    hsbcD3Nome,
    hsbcD3Endereco,
    hsbcD3Bairro,
    hsbcD3CEP,
    hsbcD3Cidade,
    hsbcD3UF,
    hsbcD3Emissor,
    hsbcD3DiasProtesto,
    hsbcD3Sequencia,
    hsbcD3Fontes
};

constexpr std::array kHsbcDetalhe399 = {
    Fixo(1, 1, "1"),
    Exato(2, 2, hsbcD3TipoInscricao),
    Num(4, 14, hsbcD3CNPJCPF),
    Fixo(18, 1, "0"),
    Num(19, 4, hsbcD3Agencia),
    Fixo(23, 2, "55"),
    Num(25, 4, hsbcD3Agencia),
    Num(29, 7, hsbcD3Conta),
    Brancos(36, 2),
    Txt(38, 25, hsbcD3Numero),
    Exato(63, 11, hsbcD3NossoNumero),
    Zeros(74, 6),
    Zeros(80, 11),
    Zeros(91, 6),
    Zeros(97, 11),
    Fixo(108, 1, "1"),
    Fixo(109, 2, "01"),
    Txt(111, 10, hsbcD3Numero),
    Exato(121, 6, hsbcD3Vencimento),
    Num(127, 13, hsbcD3Valor),
    Fixo(140, 3, "399"),
    Fixo(143, 5, "00000"),
    Exato(148, 2, hsbcD3Especie),
    Exato(150, 1, hsbcD3Aceite),
    Exato(151, 6, hsbcD3Emissao),
    Exato(157, 2, hsbcD3Instrucao1),
    Exato(159, 2, hsbcD3Instrucao2),
    Num(161, 13, hsbcD3Juros),
    Exato(174, 6, hsbcD3DataDesconto),
    Exato(180, 13, hsbcD3ValorDesconto),
    Zeros(193, 13),
    Exato(206, 13, hsbcD3Abatimento),
    Exato(219, 2, hsbcD3TipoSacado),
    Num(221, 14, hsbcD3Documento),
    Txt(235, 40, hsbcD3Nome),
    Txt(275, 38, hsbcD3Endereco),
    Brancos(313, 2),
    Txt(315, 12, hsbcD3Bairro),
    Num(327, 8, hsbcD3CEP),
    Txt(335, 15, hsbcD3Cidade),
    Txt(350, 2, hsbcD3UF),
    Brancos(352, 39),
    Exato(391, 1, hsbcD3Emissor),
    Exato(392, 2, hsbcD3DiasProtesto),
    Fixo(394, 1, "9"),
    Num(395, 6, hsbcD3Sequencia),
};
static_assert(cnab::RegistroValido(kHsbcDetalhe399, 400, hsbcD3Fontes));

constexpr auto kHsbcTrailer399 = vxremessa::kTrailer400;
static_assert(cnab::RegistroValido(kHsbcTrailer399, 400, 1));

constexpr TTabelaCNAB kHsbcTabelas399[] = {
    {"header de remessa 400 do HSBC (399)", kHsbcHeader399, 400, hsbcH3Fontes},
    {"detalhe de remessa 400 do HSBC (399)", kHsbcDetalhe399, 400, hsbcD3Fontes},
    {"trailer de remessa 400 do HSBC (399)", kHsbcTrailer399, 400, 1},
};

// ---- field helpers

QString hsbcCarteira()
{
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
    traceHsbc399(QStringLiteral("GetResponsavelEmissao : String"), QStringLiteral("BOLHSBC399_100"));
    return BolConfig.Conta.BancoEmite ? QStringLiteral("S") : QStringLiteral(" ");
}

QString GetCodigoCedente()
{
    traceHsbc399(QStringLiteral("GetCodigoCedente : String"), QStringLiteral("BOLHSBC399_110"));
    return BolConfig.Conta.Codigo + BolConfig.Conta.CodigoDV;
}

QString GetTipoInsc(const QString &CPFCNPJ)
{
    traceHsbc399(QStringLiteral("GetTipoInsc : String"), QStringLiteral("BOLHSBC399_120"));
    return vxremessa::GetTipoInsc(CPFCNPJ);
}

QString GetEspecieDoc()
{
    traceHsbc399(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLHSBC399_130"));
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DP|NP|NS|RC|DS|SD|CE|PD|"),
                                 QStringLiteral("01|02|03|05|10|08|09|98|"), QStringLiteral("01"));
}

QString GetAceite()
{
    traceHsbc399(QStringLiteral("GetAceite : String"), QStringLiteral("BOLHSBC399_140"));
    return vxremessa::Aceite();
}

QString GetInstrucao1()
{
    traceHsbc399(QStringLiteral("GetInstrucao1 : String"), QStringLiteral("BOLHSBC399_150"));
    if (BolConfig.Titulo.ValorMulta > 0)
        return QStringLiteral("15");
    return vxremessa::Numero(BolConfig.Titulo.Instrucao1, 2);
}

QString GetInstrucao2()
{
    traceHsbc399(QStringLiteral("GetInstrucao2 : String"), QStringLiteral("BOLHSBC399_160"));
    if (BolConfig.Titulo.DataProtesto > 0)
        return BolConfig.Titulo.TipoDiasProtesto == QLatin1String("0") ? QStringLiteral("84")
                                                                       : QStringLiteral("76");
    return vxremessa::Numero(BolConfig.Titulo.Instrucao2, 2);
}

QString GetDiasProtesto(const QString &Instrucao2)
{
    traceHsbc399(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLHSBC399_170"));
    if (Instrucao2 == QLatin1String("76") || Instrucao2 == QLatin1String("84"))
        return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
    return vxremessa::Brancos(2);
}

QString GetDataDesconto(int Slot)
{
    traceHsbc399(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLHSBC399_180"));
    return vxremessa::DataDesconto(Slot, false);
}

QString GetValorAbatimento(int Slot)
{
    traceHsbc399(QStringLiteral("GetValorAbatimento : String"), QStringLiteral("BOLHSBC399_190"));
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

QString calcula_dv_nossonumero(const QString &Base, const QDate &Vencimento)
{
    traceHsbc399(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLHSBC399_200"));
    const QString d1 = CalcularDigito(Base);
    const qint64 codigo = vxremessa::NumeroDaConfig(GetCodigoCedente(), QStringLiteral("CFB_CONTA_CODIGO"));
    const QString data = vxremessa::Data6(Vencimento);
    const qint64 soma = (Base + d1 + QLatin1Char('4')).toLongLong() + codigo + data.toLongLong();
    return d1 + QLatin1Char('4') + CalcularDigito(QString::number(soma));
}

} // namespace

QString GetNossoNumero(const QString &NumeroDocumento, const QDate &Vencimento)
{
    traceHsbc399(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLHSBC399_210"));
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
    traceHsbc399(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLHSBC399_220"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, Conta, ContaDigito, Carteira});
}

vxremessa::TRemessa400 Partes400(int)
{
    using namespace vxremessa;
    TRemessa400 p;
    p.Header = [] {
        traceHsbc399(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLHSBC399_310"));
        hsbcConferirCarteira();
        std::array<QString, hsbcH3Fontes> v;
        v[hsbcH3Agencia] = Digitos(BolConfig.Conta.Agencia);
        v[hsbcH3Conta] = Digitos(BolConfig.Conta.Conta) + BolConfig.Conta.ContaDV;
        v[hsbcH3Nome] = BolConfig.Cedente.Nome;
        v[hsbcH3Data] = Data6(Agora().date());
        return cnab::MontarRegistro(kHsbcHeader399, v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        traceHsbc399(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLHSBC399_320"));
        const TVXBolConfig &c = BolConfig;
        const QString instrucao2 = GetInstrucao2();
        std::array<QString, hsbcD3Fontes> v;
        v[hsbcD3TipoInscricao] = QStringLiteral("0") + GetTipoInsc(c.Cedente.CPFCNPJ);
        v[hsbcD3CNPJCPF] = Digitos(c.Cedente.CPFCNPJ);
        v[hsbcD3Agencia] = Digitos(c.Conta.Agencia);
        v[hsbcD3Conta] = Digitos(c.Conta.Conta) + c.Conta.ContaDV;
        v[hsbcD3Numero] = T.NumeroDocumento.trimmed();
        v[hsbcD3NossoNumero] = GetNossoNumero(T.NumeroDocumento, T.Vencimento);
        v[hsbcD3Vencimento] = Data6(T.Vencimento);
        v[hsbcD3Valor] = Dinheiro(T.Valor, 13);
        v[hsbcD3Especie] = GetEspecieDoc();
        v[hsbcD3Aceite] = GetAceite();
        v[hsbcD3Emissao] = Data6(T.DataDocumento);
        v[hsbcD3Instrucao1] = GetInstrucao1();
        v[hsbcD3Instrucao2] = instrucao2;
        v[hsbcD3Juros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[hsbcD3DataDesconto] = GetDataDesconto(Slot);
        v[hsbcD3ValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[hsbcD3Abatimento] = GetValorAbatimento(Slot);
        v[hsbcD3TipoSacado] = QStringLiteral("0") + GetTipoInsc(T.Pagador.CPFCNPJ);
        v[hsbcD3Documento] = Digitos(T.Pagador.CPFCNPJ);
        v[hsbcD3Nome] = T.Pagador.Nome;
        v[hsbcD3Endereco] = EnderecoPagador(T.Pagador, 38);
        v[hsbcD3Bairro] = T.Pagador.EndBairro;
        v[hsbcD3CEP] = Digitos(T.Pagador.EndCEP);
        v[hsbcD3Cidade] = T.Pagador.EndCidade;
        v[hsbcD3UF] = T.Pagador.EndUF;
        v[hsbcD3Emissor] = GetResponsavelEmissao();
        v[hsbcD3DiasProtesto] = GetDiasProtesto(instrucao2);
        v[hsbcD3Sequencia] = QString::number(R.Proximo());
        R.Adicionar(cnab::MontarRegistro(kHsbcDetalhe399, v));
    };
    p.Trailer = [](int Sequencia) {
        traceHsbc399(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLHSBC399_330"));
        return cnab::MontarRegistro(kHsbcTrailer399, std::array<QString, 1>{QString::number(Sequencia)});
    };
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    traceHsbc399(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLHSBC399_300"));
    hsbcConferirCarteira();
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

std::span<const TTabelaCNAB> Tabelas()
{
    return kHsbcTabelas399;
}

} // namespace vx_boleto_banco_hsbc_399
