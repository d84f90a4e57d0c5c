#include "vx_boleto_banco_banestes_021.h"
#include "vx_boleto_febraban240.h"

#include "radubancobanestes.h"

#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>

namespace vx_boleto_banco_banestes_021 {

namespace {

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

void traceBanestes(const char *rotina, int numero)
{
    TraceExec(rotina, "BOLBANESTES", numero);
}

// ---- CNAB 240 records

constexpr std::array kHeaderArquivoBanestes021 = {
    Fixo(1, 8, "02100000"),
    Brancos(9, 9),
    Exato(18, 1, cpTipoInsc),
    Num(19, 14, cpCNPJ),
    Brancos(33, 20),
    Fixo(53, 5, "00000"),
    Brancos(58, 1),
    Num(59, 12, cpConta),
    Fixo(71, 2, "00"),
    Txt(73, 30, cpNome),
    Fixo(103, 30, "BANESTES                      "),
    Brancos(133, 10),
    Fixo(143, 1, "1"),
    Exato(144, 8, cpData),
    Exato(152, 6, cpHora),
    Num(158, 6, cpRemessa),
    Fixo(164, 8, "04000000"),
    Fixo(172, 7, "REMESSA"),
    Brancos(179, 62),
};
static_assert(RegistroValido(kHeaderArquivoBanestes021, 240, cpFontes));

constexpr std::array kHeaderLoteBanestes021 = {
    Fixo(1, 11, "02100011R01"),
    Brancos(12, 2),
    Fixo(14, 3, "040"),
    Brancos(17, 1),
    Exato(18, 1, cpTipoInsc),
    Fixo(19, 1, "0"),
    Num(20, 14, cpCNPJ),
    Brancos(34, 20),
    Fixo(54, 5, "00000"),
    Brancos(59, 1),
    Num(60, 12, cpConta),
    Fixo(72, 2, "00"),
    Txt(74, 30, cpNome),
    Brancos(104, 80),
    Num(184, 8, cpRemessa),
    Exato(192, 8, cpData),
    Zeros(200, 8),
    Brancos(208, 33),
};
static_assert(RegistroValido(kHeaderLoteBanestes021, 240, cpFontes));

constexpr std::array kSegmentoPBanestes021 = {
    Fixo(1, 8, "02100013"),
    Num(9, 5, cpSequencia),
    Fixo(14, 4, "P 01"),
    Fixo(18, 5, "00000"),
    Brancos(23, 1),
    Num(24, 12, cpConta),
    Fixo(36, 2, "00"),
    Exato(38, 20, cpNossoNumero),
    Num(58, 1, cpCarteira),
    Fixo(59, 1, "1"),
    Brancos(60, 1),
    Exato(61, 1, cpEmissao),
    Exato(62, 1, cpEmissao),
    Txt(63, 15, cpNumero),
    Exato(78, 8, cpVencimento),
    Num(86, 15, cpValor),
    Fixo(101, 6, "000000"),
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
    Exato(221, 1, cpCodigoProtesto),
    Exato(222, 2, cpDiasProtesto),
    Fixo(224, 4, "0000"),
    Fixo(228, 2, "09"),
    Zeros(230, 10),
    Brancos(240, 1),
};
static_assert(RegistroValido(kSegmentoPBanestes021, 240, cpFontes));

constexpr auto kSegmentoQBanestes021 = febraban240::SegmentoQ("021");
static_assert(RegistroValido(kSegmentoQBanestes021, 240, febraban240::sqFontes));

constexpr auto kSegmentoRBanestes021 =
    cnab::Juntar(febraban240::MultaR("021"), std::array{cnab::Brancos(180, 61)});
static_assert(RegistroValido(kSegmentoRBanestes021, 240, febraban240::srFontes));

constexpr auto kTrailerLoteBanestes021 = febraban240::TrailerLote("021");
static_assert(RegistroValido(kTrailerLoteBanestes021, 240, febraban240::tlFontes));

// The bank's file trailer carries no record count.
constexpr std::array kTrailerArquivoBanestes021 = {
    Fixo(1, 8, "02199999"), Brancos(9, 9), Fixo(18, 6, "000001"), Zeros(24, 12), Brancos(36, 205),
};
static_assert(RegistroValido(kTrailerArquivoBanestes021, 240, 0));

// ---- CNAB 400 records

constexpr std::array kHeader400Banestes021 = {
    Fixo(1, 26, "01REMESSA01COBRANCA       "),
    Num(27, 11, cpConta),
    Brancos(38, 9),
    NumBrancos(47, 30, cpNome),
    Fixo(77, 11, "021BANESTES"),
    Brancos(88, 7),
    Exato(95, 6, cpData),
    Brancos(101, 294),
    Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeader400Banestes021, 400, cpFontes));

// The detail and its message record share their sources.
constexpr std::array kDetalhe400Banestes021 = {
    Fixo(1, 2, "10"),
    Exato(3, 1, cpTipoInsc),
    Num(4, 14, cpCNPJ),
    Num(18, 11, cpConta),
    Brancos(29, 9),
    Txt(38, 25, cpNumero),
    Exato(63, 10, cpNossoNumero),
    Exato(73, 1, cpCodigoMulta),
    Num(74, 9, cpMulta),
    Brancos(83, 6),
    Fixo(89, 5, "00000"),
    Zeros(94, 14),
    Num(108, 1, cpCarteira),
    Fixo(109, 2, "01"),
    Txt(111, 10, cpNumero),
    Exato(121, 6, cpVencimento),
    Fixo(127, 3, "000"),
    Num(130, 10, cpValor),
    Fixo(140, 3, "021"),
    Exato(143, 5, cpPraca),
    Exato(148, 1, cpEmissao),
    Fixo(149, 1, "1"),
    Exato(150, 1, cpAceite),
    Exato(151, 6, cpDataDocumento),
    Exato(157, 2, cpCodigoProtesto),
    Exato(159, 2, cpDiasProtesto),
    Exato(161, 1, cpCodigoJuros),
    Num(162, 12, cpJuros),
    Exato(174, 6, cpDataDesconto),
    Exato(180, 13, cpValorDesconto),
    Zeros(193, 13),
    Zeros(206, 13),
    Fixo(219, 1, "0"),
    Exato(220, 1, cpTipoInscPagador),
    Num(221, 14, cpDocumento),
    Txt(235, 40, cpNome),
    Txt(275, 40, cpEndereco),
    Txt(315, 12, cpBairro),
    Num(327, 8, cpCEP),
    Txt(335, 15, cpCidade),
    Txt(350, 2, cpUF),
    Txt(352, 40, cpLinha1),
    Fixo(392, 3, "000"),
    Num(395, 6, cpSequencia),
};
static_assert(RegistroValido(kDetalhe400Banestes021, 400, cpFontes));

// Instruction lines 2 to 4 of a title, 66 wide, after the fields the detail
// has up to its value (written as the detail writes it, in 13 positions).
constexpr std::array kMensagem400Banestes021 = {
    Fixo(1, 2, "10"),
    Exato(3, 1, cpTipoInsc),
    Num(4, 14, cpCNPJ),
    Num(18, 11, cpConta),
    Brancos(29, 9),
    Txt(38, 25, cpNumero),
    Exato(63, 10, cpNossoNumero),
    Exato(73, 1, cpCodigoMulta),
    Num(74, 9, cpMulta),
    Brancos(83, 6),
    Fixo(89, 4, "0000"),
    Brancos(93, 15),
    Num(108, 1, cpCarteira),
    Fixo(109, 2, "76"),
    Txt(111, 10, cpNumero),
    Exato(121, 6, cpVencimento),
    Fixo(127, 3, "000"),
    Num(130, 10, cpValor),
    Txt(140, 66, cpLinha2),
    Txt(206, 66, cpLinha3),
    Txt(272, 66, cpLinha4),
    Brancos(338, 57),
    Num(395, 6, cpSequencia),
};
static_assert(RegistroValido(kMensagem400Banestes021, 400, cpFontes));

constexpr auto kTrailer400Banestes021 = vxremessa::kTrailer400;
static_assert(RegistroValido(kTrailer400Banestes021, 400, 1));

constexpr TTabelaCNAB kTabelasBanestes021[] = {
    {"header de arquivo de remessa 240 do Banestes", kHeaderArquivoBanestes021, 240, cpFontes},
    {"header de lote de remessa 240 do Banestes", kHeaderLoteBanestes021, 240, cpFontes},
    {"segmento P de remessa 240 do Banestes", kSegmentoPBanestes021, 240, cpFontes},
    {"segmento Q de remessa 240 do Banestes", kSegmentoQBanestes021, 240, febraban240::sqFontes},
    {"segmento R de remessa 240 do Banestes", kSegmentoRBanestes021, 240, febraban240::srFontes},
    {"trailer de lote de remessa 240 do Banestes", kTrailerLoteBanestes021, 240, febraban240::tlFontes},
    {"trailer de arquivo de remessa 240 do Banestes", kTrailerArquivoBanestes021, 240, 0},
    {"header de remessa 400 do Banestes", kHeader400Banestes021, 400, cpFontes},
    {"detalhe de remessa 400 do Banestes", kDetalhe400Banestes021, 400, cpFontes},
    {"mensagem de remessa 400 do Banestes", kMensagem400Banestes021, 400, cpFontes},
    {"trailer de remessa 400 do Banestes", kTrailer400Banestes021, 400, 1},
};

// ---- field helpers

QString GetTipoInsc(const QString &CPFCNPJ)
{
    traceBanestes("GetTipoInsc : String", 100);
    return vxremessa::GetTipoInsc(CPFCNPJ);
}

QString GetPracaPostagem()
{
    traceBanestes("GetPracaPostagem : String", 120);
    return GetResponsavelEmissao(QStringLiteral("400")) == QLatin1String("0") ? QStringLiteral("00501")
                                                                              : QStringLiteral("00000");
}

QString GetAceite()
{
    traceBanestes("GetAceite : String", 130);
    return vxremessa::Aceite();
}

bool temJurosBanestes()
{
    return BolConfig.Titulo.ValorJuros != 0;
}

bool temMultaBanestes()
{
    return BolConfig.Titulo.ValorMulta != 0;
}

bool temDescontoBanestes(int Slot)
{
    return BolTitulos.Item(Slot).ValorDesconto != rtl::Currency() || BolConfig.Titulo.ValorDesconto != 0;
}

QString GetCodigoJuros(bool TemJuros, const QString &Layout)
{
    traceBanestes("GetCodigoJuros : String", 160);
    if (Layout == QLatin1String("240"))
        return TemJuros ? QStringLiteral("2") : QStringLiteral("3");
    return TemJuros ? QStringLiteral("1") : QStringLiteral("9");
}

QString GetDataJuros(bool TemJuros, int Slot)
{
    traceBanestes("GetDataJuros : String", 170);
    return vxremessa::DataJuros(TemJuros, Slot);
}

QString GetCodigoMulta(bool TemMulta, const QString &Layout)
{
    traceBanestes("GetCodigoMulta : String", 180);
    if (Layout == QLatin1String("240"))
        return TemMulta ? QStringLiteral("2") : QStringLiteral("0");
    return TemMulta ? QStringLiteral("1") : QStringLiteral("0");
}

QString GetDataMulta(bool TemMulta, int Slot)
{
    traceBanestes("GetDataMulta : String", 190);
    return vxremessa::DataMulta(TemMulta, Slot);
}

QString GetCodigoDesconto(int Slot)
{
    traceBanestes("GetCodigoDesconto : String", 200);
    return vxremessa::CodigoDesconto(Slot);
}

QString GetValorDesconto(int Slot, const QString &Layout)
{
    traceBanestes("GetValorDesconto : String", 220);
    return vxremessa::GetValorDesconto(Slot, Layout);
}

// The configured fine percentage as a whole number of hundredths.
QString multaBanestes()
{
    return QString::number(std::llround(BolConfig.Titulo.ValorMulta * 100));
}

// The value in the 10 digits of the CNAB 400 records; one that does not fit
// stops the run rather than being cut to another value.
QString valor400Banestes(const TVXBolDados &T)
{
    const qint64 centavos = Centavos(T.Valor);
    if (centavos < 0 || centavos >= 10000000000LL)
        vxremessa::Recusar(
            QString::fromUtf8("Título %1: o valor não cabe nos 10 dígitos da remessa CNAB 400 do "
                              "Banestes (máximo 99.999.999,99)!")
                .arg(T.NumeroDocumento));
    return QString::number(centavos);
}

// What depends on the configuration only, read once per file.
struct TConfigBanestes021
{
    QString TipoInsc;
    QString CNPJ;
    QString Conta;
    QString Carteira;
    QString Linha1;
    QString Linha2;
    QString Linha3;
    QString Linha4;
};

TConfigBanestes021 configBanestes021()
{
    const TVXBolConfig &c = BolConfig;
    TConfigBanestes021 r;
    r.TipoInsc = GetTipoInsc(c.Cedente.CPFCNPJ);
    r.CNPJ = vxremessa::Digitos(c.Cedente.CPFCNPJ);
    r.Conta = vxremessa::Digitos(c.Conta.Conta);
    r.Carteira = c.Titulo.Carteira.trimmed();
    r.Linha1 = bol_getlinhainstrucao(1, 40);
    r.Linha2 = bol_getlinhainstrucao(2, 40);
    r.Linha3 = bol_getlinhainstrucao(3, 40);
    r.Linha4 = bol_getlinhainstrucao(4, 40);
    return r;
}

} // namespace

// ---- the unit's routines

int CalculaModulo11(int PesoInicial, const QString &Texto)
{
    traceBanestes("CalculaModulo11 : Integer", 30);
    // The weights grow one a digit and never start over: the last weight is
    // the first plus the number of digits less one.
    const int resto =
        digitos::RestoModulo11(Texto, PesoInicial, PesoInicial + std::max<int>(Texto.size() - 1, 0));
    return resto <= 1 ? 0 : 11 - resto;
}

QString calcula_dv_nossonumero(const QString &Numero)
{
    traceBanestes("calcula_dv_nossonumero : String", 40);
    if (SomenteDigitos(Numero) != Numero)
        vxremessa::Recusar(
            QString::fromUtf8("Título %1: o nosso número do Banestes é o número do título e deve ter "
                              "só dígitos!")
                .arg(Numero));
    const int primeiro = CalculaModulo11(2, Numero);
    const int segundo = CalculaModulo11(2, Numero + QString::number(primeiro));
    return QString::number(primeiro) + QString::number(segundo);
}

QString GetNossoNumero(const QString &Layout, int Slot)
{
    traceBanestes("GetNossoNumero : String", 50);
    const QString &numero = BolTitulos.Item(Slot).NumeroDocumento;
    if (Layout == QLatin1String("240")) {
        const QString comDigitos = numero + calcula_dv_nossonumero(numero);
        if (comDigitos.size() > 8)
            vxremessa::Recusar(QString::fromUtf8("O tamanho do nosso número deve ser de no máximo 8!"));
        return vxremessa::Numero(comDigitos, 10) + vxremessa::Brancos(10);
    }
    const QString oito = numero.left(8);
    return vxremessa::Numero(oito + calcula_dv_nossonumero(oito), 10);
}

QString GetEspecieDoc(const QString &Layout)
{
    traceBanestes("GetEspecieDoc : String", 60);
    return vxremessa::EspecieDocFebraban(BolConfig.Titulo.EspecieDoc, Layout);
}

QString GetResponsavelEmissao(const QString &Layout)
{
    traceBanestes("GetResponsavelEmissao : String", 110);
    const bool bancoEmite = BolConfig.Conta.BancoEmite;
    if (Layout == QLatin1String("240"))
        return bancoEmite ? QStringLiteral("1") : QStringLiteral("2");
    return bancoEmite ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetCodigoProtesto(const QString &Layout)
{
    traceBanestes("GetCodigoProtesto : String", 140);
    const TVXBolTitulo &t = BolConfig.Titulo;
    if (Layout == QLatin1String("240")) {
        if (t.DataProtesto == 0)
            return QStringLiteral("3");
        return t.TipoDiasProtesto == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("2");
    }
    if (t.DataProtesto > 0)
        return QStringLiteral("P6");
    return vxremessa::Numero(t.Instrucao1.trimmed(), 2);
}

QString GetDiasProtesto()
{
    traceBanestes("GetDiasProtesto : String", 150);
    const TVXBolTitulo &t = BolConfig.Titulo;
    if (t.DataProtesto > 0)
        return vxremessa::Dias(t.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
    return vxremessa::Numero(t.Instrucao2.trimmed(), 2);
}

QString GetDataDesconto(const QString &Layout, int Slot)
{
    traceBanestes("GetDataDesconto : String", 210);
    const bool cnab240 = Layout == QLatin1String("240");
    if (!temDescontoBanestes(Slot))
        return vxremessa::Zeros(cnab240 ? 8 : 6);
    // Plus, not minus: the discount runs to that many days after the due date.
    const QDate data = BolTitulos.Item(Slot).Vencimento.addDays(BolConfig.Titulo.DataDesconto);
    return cnab240 ? vxremessa::Data8(data) : vxremessa::Data6(data);
}

bool CamposObrigatorios()
{
    traceBanestes("CamposObrigatorios : Boolean", 10);
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, Conta, Carteira});
}

vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    auto config = std::make_shared<TConfigBanestes021>();
    TRemessa240 p;
    auto header = [config, NumeroRemessa] {
        *config = configBanestes021();
        const QDateTime agora = Agora();
        std::array<QString, cpFontes> v;
        v[cpTipoInsc] = config->TipoInsc;
        v[cpCNPJ] = config->CNPJ;
        v[cpConta] = config->Conta;
        v[cpNome] = BolConfig.Cedente.Nome;
        v[cpData] = Data8(agora.date());
        v[cpHora] = Hora6(agora);
        v[cpRemessa] = QString::number(NumeroRemessa);
        return v;
    };
    p.HeaderArquivo = [header] {
        traceBanestes("GeraRemessa240.HeaderArquivo", 310);
        return MontarRegistro(kHeaderArquivoBanestes021, header());
    };
    p.HeaderLote = [header] {
        traceBanestes("GeraRemessa240.HeaderLote", 320);
        return MontarRegistro(kHeaderLoteBanestes021, header());
    };
    p.Detalhe = [config](int Slot, TVXBolDados &T, TRegistros &R) {
        traceBanestes("GeraRemessa240.Detalhe", 330);
        const QString layout = QStringLiteral("240");
        const bool juros = temJurosBanestes();
        std::array<QString, cpFontes> v;
        v[cpNossoNumero] = GetNossoNumero(layout, Slot);
        v[cpSequencia] = QString::number(R.Proximo());
        v[cpConta] = config->Conta;
        v[cpCarteira] = config->Carteira.right(1);
        v[cpEmissao] = GetResponsavelEmissao(layout);
        v[cpNumero] = T.NumeroDocumento;
        v[cpVencimento] = Data8(T.Vencimento);
        v[cpValor] = QString::number(Centavos(T.Valor));
        v[cpEspecie] = GetEspecieDoc(layout);
        v[cpAceite] = GetAceite();
        v[cpDataDocumento] = Data8(T.DataDocumento);
        v[cpCodigoJuros] = GetCodigoJuros(juros, layout);
        v[cpDataJuros] = GetDataJuros(juros, Slot);
        v[cpJuros] = QString::number(Centavos(bol_getvalorjuros(Slot)));
        v[cpCodigoDesconto] = GetCodigoDesconto(Slot);
        v[cpDataDesconto] = GetDataDesconto(layout, Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, layout);
        v[cpCodigoProtesto] = GetCodigoProtesto(layout);
        v[cpDiasProtesto] = Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        R.Adicionar(MontarRegistro(kSegmentoPBanestes021, v));

        const TVXBolPessoa &pg = T.Pagador;
        const auto q = febraban240::ValoresQ(R.Proximo(), GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(MontarRegistro(kSegmentoQBanestes021, q));

        const bool multa = temMultaBanestes();
        const auto r =
            febraban240::ValoresR({R.Proximo(), GetCodigoMulta(multa, layout), GetDataMulta(multa, Slot),
                                   multaBanestes(), config->Linha1, config->Linha2});
        R.Adicionar(MontarRegistro(kSegmentoRBanestes021, r));
    };
    p.TrailerLote = [](const TTotais240 &t) {
        traceBanestes("GeraRemessa240.TrailerLote", 340);
        const auto v = febraban240::ValoresTrailerLote(t);
        return MontarRegistro(kTrailerLoteBanestes021, v);
    };
    p.TrailerArquivo = [](const TTotais240 &) {
        traceBanestes("GeraRemessa240.TrailerArquivo", 350);
        return MontarRegistro(kTrailerArquivoBanestes021, std::span<const QString>());
    };
    return p;
}

vxremessa::TRemessa400 Partes400()
{
    using namespace vxremessa;
    auto config = std::make_shared<TConfigBanestes021>();
    TRemessa400 p;
    p.Header = [config] {
        traceBanestes("GeraRemessa400.Header", 410);
        *config = configBanestes021();
        std::array<QString, cpFontes> v;
        v[cpConta] = config->Conta;
        v[cpNome] = BolConfig.Cedente.Nome;
        v[cpData] = Data6(Agora().date());
        return MontarRegistro(kHeader400Banestes021, v);
    };
    p.Detalhe = [config](int Slot, TVXBolDados &T, TRegistros &R) {
        traceBanestes("GeraRemessa400.Detalhe", 420);
        const TConfigBanestes021 &k = *config;
        const QString layout = QStringLiteral("400");
        const TVXBolPessoa &pg = T.Pagador;
        const QString numero = T.NumeroDocumento.trimmed();
        std::array<QString, cpFontes> v;
        v[cpNossoNumero] = GetNossoNumero(layout, Slot);
        v[cpValor] = valor400Banestes(T);
        v[cpTipoInsc] = k.TipoInsc;
        v[cpCNPJ] = k.CNPJ;
        v[cpConta] = k.Conta;
        v[cpNumero] = numero;
        v[cpCodigoMulta] = GetCodigoMulta(temMultaBanestes(), layout);
        v[cpMulta] = multaBanestes();
        v[cpCarteira] = k.Carteira;
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpPraca] = GetPracaPostagem();
        v[cpEmissao] = GetResponsavelEmissao(layout);
        v[cpAceite] = GetAceite();
        v[cpDataDocumento] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = GetCodigoProtesto(layout);
        v[cpDiasProtesto] = GetDiasProtesto();
        v[cpCodigoJuros] = GetCodigoJuros(temJurosBanestes(), layout);
        v[cpJuros] = QString::number(Centavos(bol_getvalorjuros(Slot)));
        v[cpDataDesconto] = GetDataDesconto(layout, Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, layout);
        v[cpTipoInscPagador] = GetTipoInsc(pg.CPFCNPJ);
        v[cpDocumento] = Digitos(pg.CPFCNPJ);
        v[cpNome] = pg.Nome;
        v[cpEndereco] = EnderecoPagador(pg, 40);
        v[cpBairro] = pg.EndBairro;
        v[cpCEP] = Digitos(pg.EndCEP);
        v[cpCidade] = pg.EndCidade;
        v[cpUF] = pg.EndUF;
        v[cpLinha1] = k.Linha1;
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(kDetalhe400Banestes021, v));

        // Lines 2 to 4 of the instructions go in a record of their own.
        if (!(k.Linha2.trimmed().isEmpty() && k.Linha3.trimmed().isEmpty() && k.Linha4.trimmed().isEmpty())) {
            v[cpLinha2] = bol_getlinhainstrucao(2, 66);
            v[cpLinha3] = bol_getlinhainstrucao(3, 66);
            v[cpLinha4] = bol_getlinhainstrucao(4, 66);
            v[cpSequencia] = QString::number(R.Proximo());
            R.Adicionar(MontarRegistro(kMensagem400Banestes021, v));
        }
    };
    p.Trailer = [](int Sequencia) {
        traceBanestes("GeraRemessa400.Trailer", 430);
        return MontarRegistro(kTrailer400Banestes021, std::array<QString, 1>{QString::number(Sequencia)});
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    traceBanestes("GeraRemessa240", 300);
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

void GeraRemessa400(const QString &Arquivo, int)
{
    traceBanestes("GeraRemessa400", 400);
    vxremessa::GravarRemessa400(Arquivo, Partes400());
}

std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasBanestes021;
}

} // namespace vx_boleto_banco_banestes_021
