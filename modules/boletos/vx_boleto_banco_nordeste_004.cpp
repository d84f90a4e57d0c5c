#include "vx_boleto_banco_nordeste_004.h"
#include "vx_boleto_febraban240.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>

namespace vx_boleto_banco_nordeste_004 {

namespace {

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

void traceNordeste004(const QString &rotina, const QString &codigo)
{
    TraceExec(rotina, codigo);
}

// ---- records

enum HeaderNordeste004 { hn4Agencia, hn4Conta, hn4ContaDV, hn4Nome, hn4Data, hn4Fontes };

constexpr std::array kHeaderNordeste004 = {
    Fixo(1, 1, "0"),
    Fixo(2, 1, "1"),
    Fixo(3, 7, "REMESSA"),
    Fixo(10, 2, "01"),
    Fixo(12, 15, "COBRANCA       "),
    Num(27, 4, hn4Agencia),
    Fixo(31, 2, "00"),
    Num(33, 7, hn4Conta),
    Num(40, 1, hn4ContaDV),
    Brancos(41, 6),
    // The bank aligns the name to the right.
    NumBrancos(47, 30, hn4Nome),
    Fixo(77, 3, "004"),
    Fixo(80, 15, "B. DO NORDESTE "),
    Exato(95, 6, hn4Data),
    Brancos(101, 294),
    Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeaderNordeste004, 400, hn4Fontes));

enum DetalheNordeste004 {
    dn4Agencia,
    dn4Conta,
    dn4ContaDV,
    dn4Multa,
    dn4Numero,
    dn4NossoNumero,
    dn4Carteira,
    dn4Vencimento,
    dn4Valor,
    dn4Especie,
    dn4Emissao,
    dn4CodigoProtesto,
    dn4DiasProtesto,
    dn4Juros,
    dn4DataDesconto,
    dn4ValorDesconto,
    dn4TipoSacado,
    dn4Documento,
    dn4Nome,
    dn4Endereco,
    dn4Complemento,
    dn4CEP,
    dn4Cidade,
    dn4UF,
    dn4Mensagem,
    dn4Sequencia,
    dn4Fontes
};

constexpr std::array kDetalheNordeste004 = {
    Fixo(1, 1, "1"),
    Brancos(2, 16),
    Num(18, 4, dn4Agencia),
    Fixo(22, 2, "00"),
    Num(24, 7, dn4Conta),
    Num(31, 1, dn4ContaDV),
    Num(32, 2, dn4Multa),
    Brancos(34, 4),
    // The slot's number, as the beneficiary's number and again as the document.
    Txt(38, 25, dn4Numero),
    Exato(63, 8, dn4NossoNumero),
    Zeros(71, 10),
    Zeros(81, 6),
    Zeros(87, 13),
    Brancos(100, 8),
    Exato(108, 1, dn4Carteira),
    Fixo(109, 2, "01"),
    Txt(111, 10, dn4Numero),
    Exato(121, 6, dn4Vencimento),
    Num(127, 13, dn4Valor),
    Fixo(140, 3, "000"),
    Fixo(143, 5, "0000 "),
    Exato(148, 2, dn4Especie),
    Fixo(150, 1, "N"),
    Exato(151, 6, dn4Emissao),
    Exato(157, 2, dn4CodigoProtesto),
    Exato(159, 2, dn4DiasProtesto),
    Num(161, 13, dn4Juros),
    Exato(174, 6, dn4DataDesconto),
    Exato(180, 13, dn4ValorDesconto),
    Zeros(193, 13),
    Zeros(206, 13),
    Exato(219, 2, dn4TipoSacado),
    Num(221, 14, dn4Documento),
    Txt(235, 40, dn4Nome),
    Txt(275, 40, dn4Endereco),
    Txt(315, 12, dn4Complemento),
    Num(327, 8, dn4CEP),
    Txt(335, 15, dn4Cidade),
    Txt(350, 2, dn4UF),
    Txt(352, 40, dn4Mensagem),
    Fixo(392, 2, "99"),
    Fixo(394, 1, "0"),
    Num(395, 6, dn4Sequencia),
};
static_assert(RegistroValido(kDetalheNordeste004, 400, dn4Fontes));

constexpr auto kTrailerNordeste004 = vxremessa::kTrailer400;
static_assert(RegistroValido(kTrailerNordeste004, 400, 1));

constexpr TTabelaCNAB kTabelasNordeste004[] = {
    {"header de remessa 400 do Banco do Nordeste", kHeaderNordeste004, 400, hn4Fontes},
    {"detalhe de remessa 400 do Banco do Nordeste", kDetalheNordeste004, 400, dn4Fontes},
    {"trailer de remessa 400 do Banco do Nordeste", kTrailerNordeste004, 400, 1},
};

// ---- field helpers

QString GetResponsavelEmissao()
{
    traceNordeste004(QStringLiteral("GetResponsavelEmissao : String"), QStringLiteral("BOLNORDESTE004_100"));
    return vxremessa::ResponsavelEmissao();
}

QString GetTipoInsc(const QString &CPFCNPJ)
{
    traceNordeste004(QStringLiteral("GetTipoInsc : String"), QStringLiteral("BOLNORDESTE004_110"));
    return vxremessa::GetTipoInsc(CPFCNPJ);
}

QString GetEspecieDoc()
{
    traceNordeste004(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLNORDESTE004_120"));
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|CS|ND|DS|OU|"),
                                 QStringLiteral("01|02|03|04|11|12|19|"), QStringLiteral("01"));
}

QString GetCodigoProtesto()
{
    traceNordeste004(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLNORDESTE004_130"));
    if (BolConfig.Titulo.DataProtesto > 0)
        return QStringLiteral("06");
    return vxremessa::Numero(BolConfig.Titulo.Instrucao1, 2);
}

QString GetDiasProtesto()
{
    traceNordeste004(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLNORDESTE004_140"));
    if (BolConfig.Titulo.DataProtesto > 0)
        return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
    return vxremessa::Numero(BolConfig.Titulo.Instrucao2, 2);
}

QString GetDataDesconto(int Slot)
{
    traceNordeste004(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLNORDESTE004_150"));
    return vxremessa::DataDesconto(Slot, false);
}

QString GetTipoCarteira()
{
    traceNordeste004(QStringLiteral("GetTipoCarteira : String"), QStringLiteral("BOLNORDESTE004_160"));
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
    traceNordeste004(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLNORDESTE004_170"));
    return digitos::Modulo11(Numero, {2, 8, "0", "0", "1"});
}

// The fine as a whole percentage, halves to the even neighbour.
QString multaNordeste004()
{
    return vxremessa::Numero(static_cast<qint64>(std::nearbyint(BolConfig.Titulo.ValorMulta)), 2);
}

} // namespace

QString GetNossoNumero(const QString &NumeroDocumento)
{
    traceNordeste004(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLNORDESTE004_180"));
    const QString numero = NumeroDocumento.trimmed().left(7);
    return vxremessa::Numero(numero + calcula_dv_nossonumero(numero), 8);
}

bool CamposObrigatorios()
{
    traceNordeste004(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLNORDESTE004_200"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, Conta, ContaDigito});
}

vxremessa::TRemessa400 Partes400(int)
{
    using namespace vxremessa;
    TRemessa400 p;
    // The bank's header carries no remittance number.
    p.Header = [] {
        traceNordeste004(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLNORDESTE004_310"));
        std::array<QString, hn4Fontes> v;
        v[hn4Agencia] = Digitos(BolConfig.Conta.Agencia);
        v[hn4Conta] = Digitos(BolConfig.Conta.Conta);
        v[hn4ContaDV] = Digitos(BolConfig.Conta.ContaDV);
        v[hn4Nome] = BolConfig.Cedente.Nome;
        v[hn4Data] = Data6(Agora().date());
        return MontarRegistro(kHeaderNordeste004, v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        traceNordeste004(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLNORDESTE004_320"));
        const TVXBolConfig &c = BolConfig;
        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, dn4Fontes> v;
        v[dn4Agencia] = Digitos(c.Conta.Agencia);
        v[dn4Conta] = Digitos(c.Conta.Conta);
        v[dn4ContaDV] = Digitos(c.Conta.ContaDV);
        v[dn4Multa] = multaNordeste004();
        v[dn4Numero] = T.NumeroDocumento.trimmed();
        v[dn4NossoNumero] = GetNossoNumero(T.NumeroDocumento);
        v[dn4Carteira] = GetTipoCarteira();
        v[dn4Vencimento] = Data6(T.Vencimento);
        v[dn4Valor] = Dinheiro(T.Valor, 13);
        v[dn4Especie] = GetEspecieDoc();
        v[dn4Emissao] = Data6(T.DataDocumento);
        v[dn4CodigoProtesto] = GetCodigoProtesto();
        v[dn4DiasProtesto] = GetDiasProtesto();
        v[dn4Juros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[dn4DataDesconto] = GetDataDesconto(Slot);
        v[dn4ValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[dn4TipoSacado] = QStringLiteral("0") + GetTipoInsc(pg.CPFCNPJ);
        v[dn4Documento] = Digitos(pg.CPFCNPJ);
        v[dn4Nome] = pg.Nome;
        v[dn4Endereco] = (pg.EndRua + QLatin1Char(' ') + pg.EndNumero).trimmed();
        v[dn4Complemento] = pg.EndCompl;
        v[dn4CEP] = Digitos(pg.EndCEP);
        v[dn4Cidade] = pg.EndCidade;
        v[dn4UF] = pg.EndUF;
        v[dn4Mensagem] = bol_getlinhainstrucao(1, 40);
        v[dn4Sequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(kDetalheNordeste004, v));
    };
    p.Trailer = [](int Sequencia) {
        traceNordeste004(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLNORDESTE004_330"));
        return MontarRegistro(kTrailerNordeste004, std::array<QString, 1>{QString::number(Sequencia)});
    };
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    traceNordeste004(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLNORDESTE004_300"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasNordeste004;
}

} // namespace vx_boleto_banco_nordeste_004
