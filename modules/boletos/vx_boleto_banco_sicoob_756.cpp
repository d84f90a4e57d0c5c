#include "vx_boleto_banco_sicoob_756.h"
#include "vx_boleto_febraban240.h"

#include "radubancobancoob.h"

#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>

namespace vx_boleto_banco_sicoob_756 {

namespace {

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

void traceSicoob(const QString &rotina, const QString &codigo)
{
    TraceExec(rotina, codigo);
}

// ---- CNAB 240 records

constexpr std::array kHeaderArquivoSicoob = {
    Fixo(1, 3, "756"),       Fixo(4, 4, "0000"),     Fixo(8, 1, "0"),
    Brancos(9, 9),           Num(18, 1, cpTipoInsc), Num(19, 14, cpCNPJ),
    Brancos(33, 20),         Fixo(53, 1, "0"),       Num(54, 4, cpAgencia),
    Num(58, 1, cpAgenciaDV), Num(59, 12, cpConta),   Num(71, 1, cpContaDV),
    Fixo(72, 1, "0"),        Txt(73, 30, cpNome),    Fixo(103, 30, "SICOOB                        "),
    Brancos(133, 10),        Fixo(143, 1, "1"),      Exato(144, 8, cpData),
    Exato(152, 6, cpHora),   Fixo(158, 6, "000001"), Fixo(164, 3, "081"),
    Fixo(167, 5, "00000"),   Brancos(172, 69),
};
static_assert(RegistroValido(kHeaderArquivoSicoob, 240, cpFontes));

constexpr std::array kHeaderLoteSicoob = {
    Fixo(1, 3, "756"),      Fixo(4, 4, "0001"),    Fixo(8, 1, "1"),         Fixo(9, 1, "R"),
    Fixo(10, 2, "01"),      Brancos(12, 2),        Fixo(14, 3, "040"),      Brancos(17, 1),
    Num(18, 1, cpTipoInsc), Fixo(19, 1, "0"),      Num(20, 14, cpCNPJ),     Brancos(34, 20),
    Fixo(54, 1, "0"),       Num(55, 4, cpAgencia), Num(59, 1, cpAgenciaDV), Num(60, 12, cpConta),
    Num(72, 1, cpContaDV),  Brancos(73, 1),        Txt(74, 30, cpNome),     Brancos(104, 80),
    Num(184, 8, cpRemessa), Exato(192, 8, cpData), Zeros(200, 8),           Brancos(208, 33),
};
static_assert(RegistroValido(kHeaderLoteSicoob, 240, cpFontes));

constexpr std::array kSegmentoPSicoob = {
    Fixo(1, 3, "756"),
    Fixo(4, 4, "0001"),
    Fixo(8, 1, "3"),
    Num(9, 5, cpSequencia),
    Fixo(14, 1, "P"),
    Brancos(15, 1),
    Fixo(16, 2, "01"),
    Fixo(18, 1, "0"),
    Num(19, 4, cpAgencia),
    Num(23, 1, cpAgenciaDV),
    Num(24, 12, cpConta),
    Num(36, 1, cpContaDV),
    Brancos(37, 1),
    Exato(38, 20, cpNossoNumero),
    Num(58, 1, cpCarteira),
    Fixo(59, 1, "0"),
    Brancos(60, 1),
    Exato(61, 1, cpEmissao),
    Exato(62, 1, cpEmissao),
    Txt(63, 15, cpNumero),
    Exato(78, 8, cpVencimento),
    Num(86, 15, cpValor),
    Fixo(101, 5, "00000"),
    Brancos(106, 1),
    Exato(107, 2, cpEspecie),
    Exato(109, 1, cpAceite),
    Exato(110, 8, cpDataDocumento),
    Exato(118, 1, cpCodigoJuros),
    Exato(119, 8, cpDataJuros),
    Num(127, 15, cpJuros),
    Exato(142, 1, cpCodigoDesconto),
    Exato(143, 8, cpDataDesconto),
    Exato(151, 15, cpValorDesconto),
    Zeros(166, 15),
    Zeros(181, 15),
    Txt(196, 25, cpNumero),
    Fixo(221, 1, "1"),
    Exato(222, 2, cpDiasProtesto),
    Fixo(224, 1, "0"),
    Brancos(225, 3),
    Fixo(228, 2, "09"),
    Zeros(230, 10),
    Brancos(240, 1),
};
static_assert(RegistroValido(kSegmentoPSicoob, 240, cpFontes));

constexpr auto kSegmentoQSicoob = febraban240::SegmentoQ("756");
static_assert(RegistroValido(kSegmentoQSicoob, 240, febraban240::sqFontes));

constexpr auto kSegmentoRSicoob =
    cnab::Juntar(febraban240::MultaR("756"), febraban240::SemDebitoAutomaticoR());
static_assert(RegistroValido(kSegmentoRSicoob, 240, febraban240::srFontes));

constexpr auto kTrailerLoteSicoob = febraban240::TrailerLote("756");
static_assert(RegistroValido(kTrailerLoteSicoob, 240, febraban240::tlFontes));

constexpr auto kTrailerArquivoSicoob = febraban240::TrailerArquivo("756");
static_assert(RegistroValido(kTrailerArquivoSicoob, 240, 1));

// ---- CNAB 400 records

constexpr std::array kHeader400Sicoob = {
    Fixo(1, 1, "0"),
    Fixo(2, 1, "1"),
    Fixo(3, 7, "REMESSA"),
    Fixo(10, 2, "01"),
    Exato(12, 8, cpCobranca),
    Brancos(20, 7),
    Num(27, 4, cpAgencia),
    Num(31, 1, cpAgenciaDV),
    Num(32, 9, cpCodigo),
    Brancos(41, 6),
    NumBrancos(47, 30, cpNome),
    Fixo(77, 18, "756BANCOOBCED     "),
    Exato(95, 6, cpData),
    Num(101, 7, cpRemessa),
    Brancos(108, 287),
    Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeader400Sicoob, 400, cpFontes));

constexpr std::array kTipo1Sicoob = {
    Fixo(1, 1, "1"),
    Exato(2, 2, cpTipoInscCedente),
    Num(4, 14, cpCNPJ),
    Num(18, 4, cpAgencia),
    Num(22, 1, cpAgenciaDV),
    Num(23, 8, cpConta),
    Num(31, 1, cpContaDV),
    Fixo(32, 6, "000000"),
    Txt(38, 25, cpNumero),
    Exato(63, 12, cpNossoNumero),
    Fixo(75, 2, "01"),
    Fixo(77, 2, "00"),
    Brancos(79, 7),
    Fixo(86, 3, "000"),
    Fixo(89, 1, "0"),
    Fixo(90, 5, "00000"),
    Fixo(95, 1, "0"),
    Fixo(96, 6, "000000"),
    Brancos(102, 4),
    Exato(106, 1, cpEmissao),
    Num(107, 2, cpModalidade),
    Fixo(109, 2, "01"),
    Txt(111, 10, cpNumero),
    Exato(121, 6, cpVencimento),
    Num(127, 13, cpValor),
    Fixo(140, 3, "756"),
    Num(143, 4, cpAgencia),
    Num(147, 1, cpAgenciaDV),
    Exato(148, 2, cpEspecie),
    Exato(150, 1, cpAceite),
    Exato(151, 6, cpDataDocumento),
    Num(157, 2, cpInstrucao1),
    Num(159, 2, cpInstrucao2),
    Num(161, 6, cpJuros),
    Num(167, 6, cpMulta),
    Fixo(173, 1, "2"),
    Exato(174, 6, cpDataDesconto),
    Exato(180, 13, cpValorDesconto),
    Fixo(193, 1, "9"),
    Zeros(194, 12),
    Zeros(206, 13),
    Exato(219, 2, cpTipoInsc),
    Num(221, 14, cpDocumento),
    Txt(235, 40, cpNome),
    Txt(275, 37, cpEndereco),
    Txt(312, 15, cpBairro),
    Num(327, 8, cpCEP),
    Txt(335, 15, cpCidade),
    Txt(350, 2, cpUF),
    Txt(352, 40, cpLinha1),
    Exato(392, 2, cpDiasProtesto),
    Brancos(394, 1),
    Num(395, 6, cpSequencia),
};
static_assert(RegistroValido(kTipo1Sicoob, 400, cpFontes));

constexpr std::array kTrailer400Sicoob = {
    Fixo(1, 1, "9"),
    Brancos(2, 193),
    Txt(195, 200, cpLinhas),
    Num(395, 6, cpSequencia),
};
static_assert(RegistroValido(kTrailer400Sicoob, 400, cpFontes));

constexpr TTabelaCNAB kTabelasSicoob[] = {
    {"header de arquivo de remessa 240 do Sicoob", kHeaderArquivoSicoob, 240, cpFontes},
    {"header de lote de remessa 240 do Sicoob", kHeaderLoteSicoob, 240, cpFontes},
    {"segmento P de remessa 240 do Sicoob", kSegmentoPSicoob, 240, cpFontes},
    {"segmento Q de remessa 240 do Sicoob", kSegmentoQSicoob, 240, febraban240::sqFontes},
    {"segmento R de remessa 240 do Sicoob", kSegmentoRSicoob, 240, febraban240::srFontes},
    {"trailer de lote de remessa 240 do Sicoob", kTrailerLoteSicoob, 240, febraban240::tlFontes},
    {"trailer de arquivo de remessa 240 do Sicoob", kTrailerArquivoSicoob, 240, 1},
    {"header de remessa 400 do Sicoob", kHeader400Sicoob, 400, cpFontes},
    {"registro 1 de remessa 400 do Sicoob", kTipo1Sicoob, 400, cpFontes},
    {"trailer de remessa 400 do Sicoob", kTrailer400Sicoob, 400, cpFontes},
};

// ---- field helpers

QString GetTipoInsc(const QString &CPFCNPJ)
{
    traceSicoob(QStringLiteral("GetTipoInsc : String"), QStringLiteral("BOLSICOOB100"));
    return vxremessa::GetTipoInsc(CPFCNPJ);
}

QString GetResponsavelEmissao()
{
    traceSicoob(QStringLiteral("GetResponsavelEmissao : String"), QStringLiteral("BOLSICOOB110"));
    return vxremessa::ResponsavelEmissao();
}

bool temJurosSicoob()
{
    return BolConfig.Titulo.ValorJuros != 0;
}

bool temMultaSicoob()
{
    return BolConfig.Titulo.ValorMulta != 0;
}

bool temDescontoSicoob(int Slot)
{
    return BolTitulos.Item(Slot).ValorDesconto != rtl::Currency() || BolConfig.Titulo.ValorDesconto != 0;
}

QString GetCodigoJuros(bool TemJuros)
{
    traceSicoob(QStringLiteral("GetCodigoJuros : String"), QStringLiteral("BOLSICOOB120"));
    return TemJuros ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetCodigoDesconto(int Slot)
{
    traceSicoob(QStringLiteral("GetCodigoDesconto : String"), QStringLiteral("BOLSICOOB130"));
    return vxremessa::CodigoDesconto(Slot);
}

QString GetValorDesconto(int Slot, const QString &Layout)
{
    traceSicoob(QStringLiteral("GetValorDesconto : String"), QStringLiteral("BOLSICOOB140"));
    return vxremessa::GetValorDesconto(Slot, Layout);
}

QString GetCodigoMulta(bool TemMulta)
{
    traceSicoob(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLSICOOB150"));
    return TemMulta ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetDataJuros(bool TemJuros, int Slot)
{
    traceSicoob(QStringLiteral("GetDataJuros : String"), QStringLiteral("BOLSICOOB160"));
    return vxremessa::DataJuros(TemJuros, Slot);
}

QString GetDataMulta(bool TemMulta, int Slot)
{
    traceSicoob(QStringLiteral("GetDataMulta : String"), QStringLiteral("BOLSICOOB170"));
    return vxremessa::DataMulta(TemMulta, Slot);
}

// The configured fine percentage with `casas` decimal places, as a whole number.
QString multaSicoob(double fator)
{
    return QString::number(std::llround(BolConfig.Titulo.ValorMulta * fator));
}

// What depends on the configuration only, read once per file.
struct TConfigSicoob
{
    QString Agencia;
    QString AgenciaDV;
    QString Conta;
    QString ContaDV;
    QString CNPJ;
    QString TipoInsc;
    QString Emissao;
    // The instruction lines of segment R and of the type 1 record (width 40).
    QString Linha1;
    QString Linha2;
};

TConfigSicoob configSicoob()
{
    const TVXBolConfig &c = BolConfig;
    TConfigSicoob r;
    r.Agencia = vxremessa::Digitos(c.Conta.Agencia);
    r.AgenciaDV = vxremessa::Digitos(c.Conta.AgenciaDV);
    r.Conta = vxremessa::Digitos(c.Conta.Conta);
    r.ContaDV = vxremessa::Digitos(c.Conta.ContaDV);
    r.CNPJ = vxremessa::Digitos(c.Cedente.CPFCNPJ);
    r.TipoInsc = GetTipoInsc(c.Cedente.CPFCNPJ);
    r.Emissao = GetResponsavelEmissao();
    r.Linha1 = bol_getlinhainstrucao(1, 40);
    r.Linha2 = bol_getlinhainstrucao(2, 40);
    return r;
}

QString diasProtestoSicoob()
{
    return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
}

} // namespace

QString GetCodigoCedente()
{
    traceSicoob(QStringLiteral("GetCodigoCedente : String"), QStringLiteral("BOLSICOOB020"));
    return BolConfig.Conta.Codigo + BolConfig.Conta.CodigoDV;
}

QString calcula_dv_nossonumero(const QString &Numero)
{
    traceSicoob(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLSICOOB030"));
    try {
        return QString::number(
            TRADuBancoob::DigitoNossoNumero(BolConfig.Conta.Agencia, GetCodigoCedente(), Numero));
    } catch (const ERADuBoletoException &e) {
        vxremessa::Recusar(e.message());
    }
}

QString GetNossoNumero(int Slot, const QString &Layout)
{
    traceSicoob(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLSICOOB040"));
    const QString &numero = BolTitulos.Item(Slot).NumeroDocumento;
    if (Layout == QLatin1String("240")) {
        if (numero.size() > 7)
            vxremessa::Recusar(QString::fromUtf8("O tamanho do nosso número deve ser de no máximo 7!"));
        const QString modalidade = BolConfig.Conta.Modalidade.trimmed();
        QString r;
        r.reserve(20);
        r += vxremessa::Numero(numero + calcula_dv_nossonumero(numero), 10);
        r += QLatin1String("01");
        r += modalidade.isEmpty() ? QStringLiteral("02") : vxremessa::Numero(modalidade, 2);
        r += QLatin1String("4     ");
        return r;
    }
    return vxremessa::Numero(numero + calcula_dv_nossonumero(numero), 12);
}

QString GetEspecieDoc(const QString &Layout)
{
    traceSicoob(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLSICOOB050"));
    return vxremessa::EspecieDocFebraban(BolConfig.Titulo.EspecieDoc, Layout);
}

QString GetAceite(const QString &Layout)
{
    traceSicoob(QStringLiteral("GetAceite : String"), QStringLiteral("BOLSICOOB060"));
    const bool aceite = BolConfig.Titulo.Aceite == QLatin1String("0");
    if (Layout == QLatin1String("240"))
        return aceite ? QStringLiteral("A") : QStringLiteral("N");
    return aceite ? QStringLiteral("1") : QStringLiteral("0");
}

QString GetDataDesconto(const QString &Layout, int Slot)
{
    traceSicoob(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLSICOOB070"));
    const bool cnab240 = Layout == QLatin1String("240");
    if (!temDescontoSicoob(Slot))
        return vxremessa::Zeros(cnab240 ? 8 : 6);
    // Plus, not minus: the discount runs to that many days after the due date.
    const QDate data = BolTitulos.Item(Slot).Vencimento.addDays(BolConfig.Titulo.DataDesconto);
    return cnab240 ? vxremessa::Data8(data) : vxremessa::Data6(data);
}

bool CamposObrigatorios()
{
    traceSicoob(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLSICOOB010"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos(
        {CPFCNPJ, Nome, Agencia, AgenciaDV, Codigo, Conta, ContaDV, Modalidade, Carteira}, GetCodigoCedente);
}

vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    auto config = std::make_shared<TConfigSicoob>();
    TRemessa240 p;
    auto header = [config, NumeroRemessa] {
        const TVXBolConfig &c = BolConfig;
        *config = configSicoob();
        const QDateTime agora = Agora();
        std::array<QString, cpFontes> v;
        v[cpTipoInsc] = config->TipoInsc;
        v[cpCNPJ] = config->CNPJ;
        v[cpAgencia] = config->Agencia;
        v[cpAgenciaDV] = config->AgenciaDV;
        v[cpConta] = config->Conta;
        v[cpContaDV] = config->ContaDV;
        v[cpNome] = c.Cedente.Nome;
        v[cpData] = Data8(agora.date());
        v[cpHora] = Hora6(agora);
        v[cpRemessa] = QString::number(NumeroRemessa);
        return v;
    };
    p.HeaderArquivo = [header] {
        traceSicoob(QStringLiteral("GeraRemessa240.HeaderArquivo"), QStringLiteral("BOLSICOOB310"));
        return MontarRegistro(kHeaderArquivoSicoob, header());
    };
    p.HeaderLote = [header] {
        traceSicoob(QStringLiteral("GeraRemessa240.HeaderLote"), QStringLiteral("BOLSICOOB320"));
        return MontarRegistro(kHeaderLoteSicoob, header());
    };
    p.Detalhe = [config](int Slot, TVXBolDados &T, TRegistros &R) {
        traceSicoob(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLSICOOB330"));
        const TVXBolConfig &c = BolConfig;
        const QString layout = QStringLiteral("240");
        const bool juros = temJurosSicoob();
        std::array<QString, cpFontes> v;
        v[cpNossoNumero] = GetNossoNumero(Slot, layout);
        v[cpSequencia] = QString::number(R.Proximo());
        v[cpAgencia] = config->Agencia;
        v[cpAgenciaDV] = config->AgenciaDV;
        v[cpConta] = config->Conta;
        v[cpContaDV] = config->ContaDV;
        v[cpCarteira] = c.Titulo.Carteira.right(1);
        v[cpEmissao] = config->Emissao;
        v[cpNumero] = T.NumeroDocumento;
        v[cpVencimento] = Data8(T.Vencimento);
        v[cpValor] = QString::number(Centavos(T.Valor));
        v[cpEspecie] = GetEspecieDoc(layout);
        v[cpAceite] = GetAceite(layout);
        v[cpDataDocumento] = Data8(T.DataDocumento);
        v[cpCodigoJuros] = GetCodigoJuros(juros);
        v[cpDataJuros] = GetDataJuros(juros, Slot);
        v[cpJuros] = QString::number(Centavos(bol_getvalorjuros(Slot)));
        v[cpCodigoDesconto] = GetCodigoDesconto(Slot);
        v[cpDataDesconto] = GetDataDesconto(layout, Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, layout);
        v[cpDiasProtesto] = diasProtestoSicoob();
        R.Adicionar(MontarRegistro(kSegmentoPSicoob, v));

        const TVXBolPessoa &pg = T.Pagador;
        const auto q = febraban240::ValoresQ(R.Proximo(), GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(MontarRegistro(kSegmentoQSicoob, q));

        const bool multa = temMultaSicoob();
        const auto r = febraban240::ValoresR({R.Proximo(), GetCodigoMulta(multa), GetDataMulta(multa, Slot),
                                              multaSicoob(100), config->Linha1, config->Linha2});
        R.Adicionar(MontarRegistro(kSegmentoRSicoob, r));
    };
    p.TrailerLote = [](const TTotais240 &t) {
        traceSicoob(QStringLiteral("GeraRemessa240.TrailerLote"), QStringLiteral("BOLSICOOB340"));
        const auto v = febraban240::ValoresTrailerLote(t);
        return MontarRegistro(kTrailerLoteSicoob, v);
    };
    p.TrailerArquivo = [](const TTotais240 &t) {
        traceSicoob(QStringLiteral("GeraRemessa240.TrailerArquivo"), QStringLiteral("BOLSICOOB350"));
        return MontarRegistro(kTrailerArquivoSicoob, febraban240::ValoresTrailerArquivo(t));
    };
    return p;
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    struct TEstado
    {
        TConfigSicoob Config;
        QString DiasProtesto;
    };
    auto estado = std::make_shared<TEstado>();
    TRemessa400 p;
    p.Header = [estado, NumeroRemessa] {
        traceSicoob(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLSICOOB410"));
        const TVXBolConfig &c = BolConfig;
        estado->Config = configSicoob();
        estado->DiasProtesto = diasProtestoSicoob();
        std::array<QString, cpFontes> v;
        v[cpCobranca] = QString::fromUtf8("COBRANÇA");
        v[cpAgencia] = estado->Config.Agencia;
        v[cpAgenciaDV] = estado->Config.AgenciaDV;
        v[cpCodigo] = Digitos(GetCodigoCedente());
        v[cpNome] = c.Cedente.Nome;
        v[cpData] = Data6(Agora().date());
        v[cpRemessa] = QString::number(NumeroRemessa);
        return MontarRegistro(kHeader400Sicoob, v);
    };
    p.Detalhe = [estado](int Slot, TVXBolDados &T, TRegistros &R) {
        traceSicoob(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLSICOOB420"));
        const TVXBolConfig &c = BolConfig;
        const TConfigSicoob &k = estado->Config;
        const QString layout = QStringLiteral("400");
        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, cpFontes> v;
        v[cpTipoInscCedente] = QLatin1Char('0') + k.TipoInsc;
        v[cpCNPJ] = k.CNPJ;
        v[cpAgencia] = k.Agencia;
        v[cpAgenciaDV] = k.AgenciaDV;
        v[cpConta] = k.Conta;
        v[cpContaDV] = k.ContaDV;
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpNossoNumero] = GetNossoNumero(Slot, layout);
        v[cpEmissao] = k.Emissao;
        v[cpModalidade] = c.Conta.Modalidade.trimmed();
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = QString::number(Centavos(T.Valor));
        v[cpEspecie] = GetEspecieDoc(layout);
        v[cpAceite] = GetAceite(layout);
        v[cpDataDocumento] = Data6(T.DataDocumento);
        v[cpInstrucao1] = c.Titulo.Instrucao1.trimmed().left(2);
        v[cpInstrucao2] = c.Titulo.Instrucao2.trimmed().left(2);
        v[cpJuros] = QString::number(std::llround(bol_getvalorjuros(Slot) * 10000));
        v[cpMulta] = multaSicoob(10000);
        v[cpDataDesconto] = GetDataDesconto(layout, Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, layout);
        v[cpTipoInsc] = QLatin1Char('0') + GetTipoInsc(pg.CPFCNPJ);
        v[cpDocumento] = Digitos(pg.CPFCNPJ);
        v[cpNome] = pg.Nome;
        v[cpEndereco] = EnderecoPagador(pg, 37);
        v[cpBairro] = pg.EndBairro;
        v[cpCEP] = Digitos(pg.EndCEP);
        v[cpCidade] = pg.EndCidade;
        v[cpUF] = pg.EndUF;
        v[cpLinha1] = k.Linha1;
        v[cpDiasProtesto] = estado->DiasProtesto;
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(kTipo1Sicoob, v));
    };
    p.Trailer = [](int Sequencia) {
        traceSicoob(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLSICOOB430"));
        const TVXBolTitulo &t = BolConfig.Titulo;
        std::array<QString, cpFontes> v;
        if (t.Instrucao1.trimmed() == QLatin1String("01") && t.Instrucao2.trimmed() == QLatin1String("01")) {
            v[cpLinhas].reserve(200);
            for (int n = 2; n <= 6; ++n)
                v[cpLinhas] += vxremessa::Texto(bol_getlinhainstrucao(n, 40), 40);
        }
        v[cpSequencia] = QString::number(Sequencia);
        return MontarRegistro(kTrailer400Sicoob, v);
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    traceSicoob(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLSICOOB300"));
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    traceSicoob(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLSICOOB400"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasSicoob;
}

} // namespace vx_boleto_banco_sicoob_756
