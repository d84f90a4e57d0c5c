#include "vx_boleto_banco_cecred_085.h"
#include "vx_boleto_febraban240.h"

#include "radubancocecred.h"

#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>

namespace vx_boleto_banco_cecred_085 {

namespace {

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

void traceCecred(const QString &rotina, const QString &codigo)
{
    TraceExec(rotina, codigo);
}

// ---- CNAB 240 records

enum HeaderCecred {
    hcTipoInsc,
    hcCNPJ,
    hcConvenio,
    hcAgencia,
    hcAgenciaDV,
    hcConta,
    hcContaDV,
    hcNome,
    hcData,
    hcHora,
    hcRemessa,
    hcFontes
};

constexpr std::array kHeaderArquivoCecred = {
    Fixo(1, 3, "085"),
    Fixo(4, 4, "0000"),
    Fixo(8, 1, "0"),
    Brancos(9, 9),
    Num(18, 1, hcTipoInsc),
    Num(19, 14, hcCNPJ),
    NumBrancos(33, 20, hcConvenio),
    Num(53, 5, hcAgencia),
    Num(58, 1, hcAgenciaDV),
    Num(59, 12, hcConta),
    Num(71, 1, hcContaDV),
    Fixo(72, 1, "0"),
    Txt(73, 30, hcNome),
    Fixo(103, 30, "CECRED                        "),
    Brancos(133, 10),
    Fixo(143, 1, "1"),
    Exato(144, 8, hcData),
    Exato(152, 6, hcHora),
    Num(158, 6, hcRemessa),
    Fixo(164, 3, "087"),
    Fixo(167, 5, "00000"),
    Brancos(172, 69),
};
static_assert(RegistroValido(kHeaderArquivoCecred, 240, hcFontes));

constexpr std::array kHeaderLoteCecred = {
    Fixo(1, 3, "085"),      Fixo(4, 4, "0001"),      Fixo(8, 1, "1"),      Fixo(9, 1, "R"),
    Fixo(10, 2, "01"),      Brancos(12, 2),          Fixo(14, 3, "045"),   Brancos(17, 1),
    Num(18, 1, hcTipoInsc), Fixo(19, 1, "0"),        Num(20, 14, hcCNPJ),  NumBrancos(34, 20, hcConvenio),
    Num(54, 5, hcAgencia),  Num(59, 1, hcAgenciaDV), Num(60, 12, hcConta), Num(72, 1, hcContaDV),
    Fixo(73, 1, "0"),       Txt(74, 30, hcNome),     Brancos(104, 80),     Num(184, 8, hcRemessa),
    Exato(192, 8, hcData),  Zeros(200, 8),           Brancos(208, 33),
};
static_assert(RegistroValido(kHeaderLoteCecred, 240, hcFontes));

enum SegmentoPCecred {
    spSequencia,
    spAgencia,
    spAgenciaDV,
    spConta,
    spContaDV,
    spNossoNumero,
    spTipoDoc,
    spEmissao,
    spNumero,
    spVencimento,
    spValor,
    spEspecie,
    spAceite,
    spDataDocumento,
    spCodigoJuros,
    spDataJuros,
    spJuros,
    spCodigoDesconto,
    spDataDesconto,
    spValorDesconto,
    spCodigoProtesto,
    spDiasProtesto,
    spFontes
};

constexpr std::array kSegmentoPCecred = {
    Fixo(1, 3, "085"),
    Fixo(4, 4, "0001"),
    Fixo(8, 1, "3"),
    Num(9, 5, spSequencia),
    Fixo(14, 1, "P"),
    Brancos(15, 1),
    Fixo(16, 2, "01"),
    Num(18, 5, spAgencia),
    Num(23, 1, spAgenciaDV),
    Num(24, 12, spConta),
    Num(36, 1, spContaDV),
    Fixo(37, 1, "0"),
    Exato(38, 20, spNossoNumero),
    Fixo(58, 1, "1"),
    Fixo(59, 1, "0"),
    Exato(60, 1, spTipoDoc),
    Exato(61, 1, spEmissao),
    Exato(62, 1, spEmissao),
    Txt(63, 15, spNumero),
    Exato(78, 8, spVencimento),
    Num(86, 15, spValor),
    Fixo(101, 5, "00000"),
    Fixo(106, 1, "0"),
    Exato(107, 2, spEspecie),
    Exato(109, 1, spAceite),
    Exato(110, 8, spDataDocumento),
    Exato(118, 1, spCodigoJuros),
    Exato(119, 8, spDataJuros),
    Num(127, 15, spJuros),
    Exato(142, 1, spCodigoDesconto),
    Exato(143, 8, spDataDesconto),
    Exato(151, 15, spValorDesconto),
    Zeros(166, 15),
    Zeros(181, 15),
    Txt(196, 25, spNumero),
    Exato(221, 1, spCodigoProtesto),
    Exato(222, 2, spDiasProtesto),
    Fixo(224, 1, "0"),
    Fixo(225, 3, "000"),
    Fixo(228, 2, "09"),
    Zeros(230, 10),
    Brancos(240, 1),
};
static_assert(RegistroValido(kSegmentoPCecred, 240, spFontes));

constexpr auto kSegmentoQCecred = febraban240::SegmentoQ("085");
static_assert(RegistroValido(kSegmentoQCecred, 240, febraban240::sqFontes));

constexpr auto kSegmentoRCecred =
    cnab::Juntar(febraban240::MultaR("085"), std::array{cnab::Brancos(180, 61)});
static_assert(RegistroValido(kSegmentoRCecred, 240, febraban240::srFontes));

constexpr auto kTrailerLoteCecred = febraban240::TrailerLote("085");
static_assert(RegistroValido(kTrailerLoteCecred, 240, febraban240::tlFontes));

constexpr auto kTrailerArquivoCecred = febraban240::TrailerArquivo("085");
static_assert(RegistroValido(kTrailerArquivoCecred, 240, 1));

// ---- CNAB 400 records

enum Header400Cecred {
    h4Agencia,
    h4AgenciaDV,
    h4Conta,
    h4ContaDV,
    h4Nome,
    h4Data,
    h4Remessa,
    h4Convenio,
    h4Fontes
};

constexpr std::array kHeader400Cecred = {
    Fixo(1, 1, "0"),
    Fixo(2, 1, "1"),
    Fixo(3, 7, "REMESSA"),
    Fixo(10, 2, "01"),
    Fixo(12, 15, "COBRANCA       "),
    Num(27, 4, h4Agencia),
    Txt(31, 1, h4AgenciaDV),
    Num(32, 8, h4Conta),
    Txt(40, 1, h4ContaDV),
    Fixo(41, 6, "000000"),
    NumBrancos(47, 30, h4Nome),
    Fixo(77, 18, "085CECRED         "),
    Exato(95, 6, h4Data),
    Num(101, 7, h4Remessa),
    Brancos(108, 22),
    Num(130, 7, h4Convenio),
    Brancos(137, 258),
    Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeader400Cecred, 400, h4Fontes));

enum Tipo7Cecred {
    t7TipoInscCedente,
    t7CNPJ,
    t7Agencia,
    t7AgenciaDV,
    t7Conta,
    t7ContaDV,
    t7Convenio,
    t7Numero,
    t7NossoNumero,
    t7Modalidade,
    t7TipoCarteira,
    t7Carteira,
    t7Vencimento,
    t7Valor,
    t7Especie,
    t7Aceite,
    t7DataDocumento,
    t7CodigoProtesto,
    t7Juros,
    t7ValorDesconto,
    t7TipoInsc,
    t7Documento,
    t7Nome,
    t7Endereco,
    t7Bairro,
    t7CEP,
    t7Cidade,
    t7UF,
    t7Linha1,
    t7DiasProtesto,
    t7Sequencia,
    t7Fontes
};

constexpr std::array kTipo7Cecred = {
    Fixo(1, 1, "7"),
    Exato(2, 2, t7TipoInscCedente),
    Num(4, 14, t7CNPJ),
    Num(18, 4, t7Agencia),
    Txt(22, 1, t7AgenciaDV),
    Num(23, 8, t7Conta),
    Txt(31, 1, t7ContaDV),
    Num(32, 7, t7Convenio),
    Txt(39, 25, t7Numero),
    Exato(64, 17, t7NossoNumero),
    Fixo(81, 4, "0000"),
    Brancos(85, 7),
    Num(92, 3, t7Modalidade),
    Fixo(95, 7, "0000000"),
    Exato(102, 5, t7TipoCarteira),
    Num(107, 2, t7Carteira),
    Fixo(109, 2, "01"),
    Txt(111, 10, t7Numero),
    Exato(121, 6, t7Vencimento),
    Num(127, 13, t7Valor),
    Fixo(140, 3, "085"),
    Fixo(143, 4, "0000"),
    Brancos(147, 1),
    Exato(148, 2, t7Especie),
    Exato(150, 1, t7Aceite),
    Exato(151, 6, t7DataDocumento),
    Exato(157, 2, t7CodigoProtesto),
    Fixo(159, 2, "00"),
    Num(161, 13, t7Juros),
    Fixo(174, 6, "000000"),
    Exato(180, 13, t7ValorDesconto),
    Fixo(193, 13, "0000000000000"),
    Zeros(206, 13),
    Exato(219, 2, t7TipoInsc),
    Num(221, 14, t7Documento),
    Txt(235, 37, t7Nome),
    Brancos(272, 3),
    Txt(275, 40, t7Endereco),
    Txt(315, 12, t7Bairro),
    Num(327, 8, t7CEP),
    Txt(335, 15, t7Cidade),
    Txt(350, 2, t7UF),
    Txt(352, 40, t7Linha1),
    Exato(392, 2, t7DiasProtesto),
    Brancos(394, 1),
    Num(395, 6, t7Sequencia),
};
static_assert(RegistroValido(kTipo7Cecred, 400, t7Fontes));

enum Tipo5Cecred { t5CodigoMulta, t5DataMulta, t5Multa, t5Sequencia, t5Fontes };

constexpr std::array kTipo5Cecred = {
    Fixo(1, 1, "5"),      Fixo(2, 2, "99"), Exato(4, 1, t5CodigoMulta), Exato(5, 6, t5DataMulta),
    Num(11, 12, t5Multa), Brancos(23, 372), Num(395, 6, t5Sequencia),
};
static_assert(RegistroValido(kTipo5Cecred, 400, t5Fontes));

constexpr auto kTrailer400Cecred = vxremessa::kTrailer400;
static_assert(RegistroValido(kTrailer400Cecred, 400, 1));

constexpr TTabelaCNAB kTabelasCecred[] = {
    {"header de arquivo de remessa 240 do Cecred", kHeaderArquivoCecred, 240, hcFontes},
    {"header de lote de remessa 240 do Cecred", kHeaderLoteCecred, 240, hcFontes},
    {"segmento P de remessa 240 do Cecred", kSegmentoPCecred, 240, spFontes},
    {"segmento Q de remessa 240 do Cecred", kSegmentoQCecred, 240, febraban240::sqFontes},
    {"segmento R de remessa 240 do Cecred", kSegmentoRCecred, 240, febraban240::srFontes},
    {"trailer de lote de remessa 240 do Cecred", kTrailerLoteCecred, 240, febraban240::tlFontes},
    {"trailer de arquivo de remessa 240 do Cecred", kTrailerArquivoCecred, 240, 1},
    {"header de remessa 400 do Cecred", kHeader400Cecred, 400, h4Fontes},
    {"registro 7 de remessa 400 do Cecred", kTipo7Cecred, 400, t7Fontes},
    {"registro 5 de remessa 400 do Cecred", kTipo5Cecred, 400, t5Fontes},
    {"trailer de remessa 400 do Cecred", kTrailer400Cecred, 400, 1},
};

// ---- document species, compared exactly

struct TEspecieCecred
{
    const char *Sigla;
    const char *Codigo;
};

constexpr TEspecieCecred kEspecies240Cecred[] = {
    {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"}, {"DR", "06"},  {"LC", "07"},
    {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},
    {"TS", "15"},  {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"},  {"ME", "21"},
    {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"CPR", "25"},
};
constexpr TEspecieCecred kEspecies400Cecred[] = {
    {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"}, {"LC", "08"}, {"DS", "12"}, {"ND", "13"},
};

QString especieCecred(std::span<const TEspecieCecred> tabela, const QString &especie, const char *vazia)
{
    if (especie.isEmpty())
        return QLatin1String(vazia);
    for (const TEspecieCecred &e : tabela)
        if (especie == QLatin1String(e.Sigla))
            return QLatin1String(e.Codigo);
    return QLatin1String(tabela.front().Codigo);
}

// ---- field helpers

QString GetTipoInsc(const QString &CPFCNPJ)
{
    traceCecred(QStringLiteral("GetTipoInsc : String"), QStringLiteral("BOLCECRED100"));
    return vxremessa::GetTipoInsc(CPFCNPJ);
}

QString GetResponsavelEmissao()
{
    traceCecred(QStringLiteral("GetResponsavelEmissao : String"), QStringLiteral("BOLCECRED110"));
    return vxremessa::ResponsavelEmissao();
}

bool temJurosCecred()
{
    return BolConfig.Titulo.ValorJuros != 0;
}

bool temMultaCecred()
{
    return BolConfig.Titulo.ValorMulta != 0;
}

QString GetCodigoProtesto(const QString &Layout)
{
    traceCecred(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLCECRED120"));
    const bool semProtesto = BolConfig.Titulo.DataProtesto == 0;
    if (Layout == QLatin1String("240"))
        return semProtesto ? QStringLiteral("3") : QStringLiteral("1");
    return semProtesto ? QStringLiteral("00") : QStringLiteral("06");
}

// Days that do not fit the two positions stop the run: cut, 120 days would
// be protested after 12.
QString diasProtestoCecred()
{
    return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
}

QString GetDiasProtesto()
{
    traceCecred(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLCECRED130"));
    if (GetCodigoProtesto(QStringLiteral("400")) == QLatin1String("06"))
        return diasProtestoCecred();
    return vxremessa::Brancos(2);
}

QString GetAceite()
{
    traceCecred(QStringLiteral("GetAceite : String"), QStringLiteral("BOLCECRED140"));
    return vxremessa::Aceite();
}

QString GetCodigoJuros(bool TemJuros)
{
    traceCecred(QStringLiteral("GetCodigoJuros : String"), QStringLiteral("BOLCECRED150"));
    return TemJuros ? QStringLiteral("2") : QStringLiteral("3");
}

QString GetCodigoDesconto(int Slot)
{
    traceCecred(QStringLiteral("GetCodigoDesconto : String"), QStringLiteral("BOLCECRED160"));
    return vxremessa::CodigoDesconto(Slot);
}

QString GetValorDesconto(int Slot, const QString &Layout)
{
    traceCecred(QStringLiteral("GetValorDesconto : String"), QStringLiteral("BOLCECRED170"));
    return vxremessa::GetValorDesconto(Slot, Layout);
}

QString GetCodigoMulta(bool TemMulta, const QString &Layout)
{
    traceCecred(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLCECRED180"));
    if (TemMulta)
        return QStringLiteral("2");
    return Layout == QLatin1String("240") ? QStringLiteral("0") : QStringLiteral("9");
}

QString GetDataJuros(bool TemJuros, int Slot)
{
    traceCecred(QStringLiteral("GetDataJuros : String"), QStringLiteral("BOLCECRED190"));
    return vxremessa::DataJuros(TemJuros, Slot);
}

QString GetDataDesconto(int Slot)
{
    traceCecred(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLCECRED200"));
    const TVXBolDados &t = BolTitulos.Item(Slot);
    if (t.ValorDesconto == rtl::Currency() && BolConfig.Titulo.ValorDesconto == 0)
        return vxremessa::Zeros(8);
    return vxremessa::Data8(t.Vencimento.addDays(-BolConfig.Titulo.DataDesconto));
}

QString GetDataMulta(bool TemMulta, const QString &Layout, int Slot)
{
    traceCecred(QStringLiteral("GetDataMulta : String"), QStringLiteral("BOLCECRED210"));
    const bool cnab240 = Layout == QLatin1String("240");
    if (!TemMulta)
        return vxremessa::Zeros(cnab240 ? 8 : 6);
    // The fine starts when the interest does: there is no day count of its own.
    const QDate data = BolTitulos.Item(Slot).Vencimento.addDays(BolConfig.Titulo.DataJuros);
    return cnab240 ? vxremessa::Data8(data) : vxremessa::Data6(data);
}

// The configured fine percentage with two decimal places, as a whole number.
QString multaCecred()
{
    return QString::number(std::llround(BolConfig.Titulo.ValorMulta * 100));
}

// The account part of the "nosso número", the one the printed slip shows. An
// account without digits would give no number at all: the run stops before
// anything is written, naming the setting.
QString contaNossoNumeroCecred()
{
    const TVXBolConta &c = BolConfig.Conta;
    const QString digitos = vxremessa::Digitos(c.Conta) + vxremessa::Digitos(c.ContaDV);
    if (vxremessa::Digitos(c.Conta).isEmpty())
        vxremessa::Recusar(
            QStringLiteral("Valor inválido em CFB_CONTA_CONTA: \"%1\". Corrija-o nas configurações!")
                .arg(c.Conta));
    return TRADuBancoCecred::ContaNossoNumero(digitos, QString());
}

// What depends on the configuration only, read once per file.
struct TConfigCecred
{
    QString TipoInsc;
    QString CNPJ;
    QString ContaNossoNumero;
    QString Emissao;
    QString Linha1;
    QString Linha2;
};

TConfigCecred configCecred()
{
    const TVXBolConfig &c = BolConfig;
    TConfigCecred r;
    r.TipoInsc = GetTipoInsc(c.Cedente.CPFCNPJ);
    r.CNPJ = vxremessa::Digitos(c.Cedente.CPFCNPJ);
    r.Emissao = GetResponsavelEmissao();
    r.Linha1 = bol_getlinhainstrucao(1, 40);
    r.Linha2 = bol_getlinhainstrucao(2, 40);
    return r;
}

} // namespace

QString GetNossoNumero(int Slot, const QString &Layout)
{
    traceCecred(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLCECRED020"));
    const QString &numero = BolTitulos.Item(Slot).NumeroDocumento;
    if (Layout == QLatin1String("240")) {
        if (numero.size() > 9)
            vxremessa::Recusar(QString::fromUtf8("O tamanho do nosso número deve ser de no máximo 9!"));
        return contaNossoNumeroCecred() + vxremessa::Numero(numero, 9) + QLatin1String("   ");
    }
    return vxremessa::Numero(contaNossoNumeroCecred() + vxremessa::Numero(numero, 9), 17);
}

QString GetEspecieDoc(const QString &Layout)
{
    traceCecred(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLCECRED030"));
    const QString &especie = BolConfig.Titulo.EspecieDoc;
    if (Layout == QLatin1String("240"))
        return especieCecred(kEspecies240Cecred, especie, "02");
    return especieCecred(kEspecies400Cecred, especie, "01");
}

QString GetTipoCarteira()
{
    traceCecred(QStringLiteral("GetTipoCarteira : String"), QStringLiteral("BOLCECRED040"));
    const QString &carteira = BolConfig.Titulo.Carteira;
    if (carteira == QLatin1String("11") || carteira == QLatin1String("17")) {
        const QString carac = BolConfig.Conta.CaracTitulo.left(1);
        if (carac == QLatin1String("1"))
            return QStringLiteral("02VIN");
        if (carac == QLatin1String("3"))
            return QStringLiteral("04DSC");
        if (carac == QLatin1String("4"))
            return QStringLiteral("08VDR");
    }
    return vxremessa::Brancos(5);
}

bool CamposObrigatorios()
{
    traceCecred(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLCECRED010"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, AgenciaDV, Conta, ContaDV, Convenio, Modalidade});
}

vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    auto config = std::make_shared<TConfigCecred>();
    TRemessa240 p;
    auto header = [config, NumeroRemessa] {
        const TVXBolConfig &c = BolConfig;
        *config = configCecred();
        const QDateTime agora = Agora();
        std::array<QString, hcFontes> v;
        v[hcTipoInsc] = config->TipoInsc;
        v[hcCNPJ] = config->CNPJ;
        v[hcConvenio] = c.Conta.Convenio;
        v[hcAgencia] = c.Conta.Agencia;
        v[hcAgenciaDV] = c.Conta.AgenciaDV;
        v[hcConta] = Digitos(c.Conta.Conta);
        v[hcContaDV] = c.Conta.ContaDV;
        v[hcNome] = c.Cedente.Nome;
        v[hcData] = Data8(agora.date());
        v[hcHora] = Hora6(agora);
        v[hcRemessa] = QString::number(NumeroRemessa);
        return v;
    };
    p.HeaderArquivo = [header] {
        traceCecred(QStringLiteral("GeraRemessa240.HeaderArquivo"), QStringLiteral("BOLCECRED310"));
        return MontarRegistro(kHeaderArquivoCecred, header());
    };
    p.HeaderLote = [header] {
        traceCecred(QStringLiteral("GeraRemessa240.HeaderLote"), QStringLiteral("BOLCECRED320"));
        return MontarRegistro(kHeaderLoteCecred, header());
    };
    p.Detalhe = [config](int Slot, TVXBolDados &T, TRegistros &R) {
        traceCecred(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLCECRED330"));
        const TVXBolConfig &c = BolConfig;
        const QString layout = QStringLiteral("240");
        const bool juros = temJurosCecred();
        std::array<QString, spFontes> v;
        v[spNossoNumero] = GetNossoNumero(Slot, layout);
        // The document type is a number: anything else stops the run naming it.
        v[spTipoDoc] =
            QString::number(NumeroDaConfig(c.Conta.TipoDoc, QStringLiteral("CFB_CONTA_TIPODOC")) + 1).left(1);
        v[spSequencia] = QString::number(R.Proximo());
        v[spAgencia] = c.Conta.Agencia;
        v[spAgenciaDV] = c.Conta.AgenciaDV;
        v[spConta] = Digitos(c.Conta.Conta);
        v[spContaDV] = c.Conta.ContaDV;
        v[spEmissao] = config->Emissao;
        v[spNumero] = T.NumeroDocumento;
        v[spVencimento] = Data8(T.Vencimento);
        v[spValor] = QString::number(Centavos(T.Valor));
        v[spEspecie] = GetEspecieDoc(layout);
        v[spAceite] = GetAceite();
        v[spDataDocumento] = Data8(T.DataDocumento);
        v[spCodigoJuros] = GetCodigoJuros(juros);
        v[spDataJuros] = GetDataJuros(juros, Slot);
        v[spJuros] = QString::number(Centavos(bol_getvalorjuros(Slot)));
        v[spCodigoDesconto] = GetCodigoDesconto(Slot);
        v[spDataDesconto] = GetDataDesconto(Slot);
        v[spValorDesconto] = GetValorDesconto(Slot, layout);
        v[spCodigoProtesto] = GetCodigoProtesto(layout);
        v[spDiasProtesto] = diasProtestoCecred();
        R.Adicionar(MontarRegistro(kSegmentoPCecred, v));

        const TVXBolPessoa &pg = T.Pagador;
        const auto q = febraban240::ValoresQ(R.Proximo(), GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(MontarRegistro(kSegmentoQCecred, q));

        const bool multa = temMultaCecred();
        std::array<QString, febraban240::srFontes> r;
        r[febraban240::srSequencia] = QString::number(R.Proximo());
        r[febraban240::srCodigoMulta] = GetCodigoMulta(multa, layout);
        r[febraban240::srDataMulta] = GetDataMulta(multa, layout, Slot);
        r[febraban240::srMulta] = multaCecred();
        r[febraban240::srLinha1] = config->Linha1;
        r[febraban240::srLinha2] = config->Linha2;
        R.Adicionar(MontarRegistro(kSegmentoRCecred, r));
    };
    p.TrailerLote = [](const TTotais240 &t) {
        traceCecred(QStringLiteral("GeraRemessa240.TrailerLote"), QStringLiteral("BOLCECRED340"));
        const std::array<QString, febraban240::tlFontes> v{QString::number(t.RegistrosLote()),
                                                           QString::number(t.Titulos)};
        return MontarRegistro(kTrailerLoteCecred, v);
    };
    p.TrailerArquivo = [](const TTotais240 &t) {
        traceCecred(QStringLiteral("GeraRemessa240.TrailerArquivo"), QStringLiteral("BOLCECRED350"));
        return MontarRegistro(kTrailerArquivoCecred,
                              std::array<QString, 1>{QString::number(t.RegistrosArquivo())});
    };
    return p;
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    struct TEstado
    {
        TConfigCecred Config;
        QString Conta;
        QString TipoCarteira;
        QString CodigoProtesto;
        QString DiasProtesto;
    };
    auto estado = std::make_shared<TEstado>();
    TRemessa400 p;
    p.Header = [estado, NumeroRemessa] {
        traceCecred(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLCECRED410"));
        const TVXBolConfig &c = BolConfig;
        estado->Config = configCecred();
        // The rightmost 8 characters of the account as typed.
        estado->Conta = c.Conta.Conta.right(8);
        estado->TipoCarteira = GetTipoCarteira();
        estado->CodigoProtesto = GetCodigoProtesto(QStringLiteral("400"));
        estado->DiasProtesto = GetDiasProtesto();
        std::array<QString, h4Fontes> v;
        v[h4Agencia] = c.Conta.Agencia;
        v[h4AgenciaDV] = c.Conta.AgenciaDV;
        v[h4Conta] = estado->Conta;
        v[h4ContaDV] = c.Conta.ContaDV;
        v[h4Nome] = c.Cedente.Nome;
        v[h4Data] = Data6(Agora().date());
        v[h4Remessa] = QString::number(NumeroRemessa);
        v[h4Convenio] = c.Conta.Convenio;
        return MontarRegistro(kHeader400Cecred, v);
    };
    p.Detalhe = [estado](int Slot, TVXBolDados &T, TRegistros &R) {
        traceCecred(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLCECRED420"));
        const TVXBolConfig &c = BolConfig;
        const TConfigCecred &k = estado->Config;
        const QString layout = QStringLiteral("400");
        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, t7Fontes> v;
        v[t7TipoInscCedente] = QLatin1Char('0') + k.TipoInsc;
        v[t7CNPJ] = k.CNPJ;
        v[t7Agencia] = c.Conta.Agencia;
        v[t7AgenciaDV] = c.Conta.AgenciaDV;
        v[t7Conta] = estado->Conta;
        v[t7ContaDV] = c.Conta.ContaDV;
        v[t7Convenio] = c.Conta.Convenio;
        v[t7Numero] = T.NumeroDocumento.trimmed();
        v[t7NossoNumero] = GetNossoNumero(Slot, layout);
        v[t7Modalidade] = c.Conta.Modalidade;
        v[t7TipoCarteira] = estado->TipoCarteira;
        v[t7Carteira] = c.Titulo.Carteira;
        v[t7Vencimento] = Data6(T.Vencimento);
        v[t7Valor] = QString::number(Centavos(T.Valor));
        v[t7Especie] = GetEspecieDoc(layout);
        v[t7Aceite] = GetAceite();
        v[t7DataDocumento] = Data6(T.DataDocumento);
        v[t7CodigoProtesto] = estado->CodigoProtesto;
        v[t7Juros] = QString::number(Centavos(bol_getvalorjuros(Slot)));
        v[t7ValorDesconto] = GetValorDesconto(Slot, layout);
        v[t7TipoInsc] = QLatin1Char('0') + GetTipoInsc(pg.CPFCNPJ);
        v[t7Documento] = Digitos(pg.CPFCNPJ);
        v[t7Nome] = pg.Nome;
        v[t7Endereco] = EnderecoPagador(pg, 40);
        v[t7Bairro] = pg.EndBairro;
        v[t7CEP] = Digitos(pg.EndCEP);
        v[t7Cidade] = pg.EndCidade;
        v[t7UF] = pg.EndUF;
        v[t7Linha1] = k.Linha1;
        v[t7DiasProtesto] = estado->DiasProtesto;
        v[t7Sequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(kTipo7Cecred, v));

        const bool multa = temMultaCecred();
        std::array<QString, t5Fontes> m;
        m[t5CodigoMulta] = GetCodigoMulta(multa, layout);
        m[t5DataMulta] = GetDataMulta(multa, layout, Slot);
        m[t5Multa] = multaCecred();
        m[t5Sequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(kTipo5Cecred, m));
    };
    p.Trailer = [](int Sequencia) {
        traceCecred(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLCECRED430"));
        return MontarRegistro(kTrailer400Cecred, std::array<QString, 1>{QString::number(Sequencia)});
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    traceCecred(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLCECRED300"));
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    traceCecred(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLCECRED400"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasCecred;
}

} // namespace vx_boleto_banco_cecred_085
