/*
 * Builds the remittance files of bank 085 from the loaded configuration and the title slots, in
 * CNAB 240 or CNAB 400. Partes240 and Partes400 only assemble callbacks for headers, titles and
 * trailers; GeraRemessa240 and GeraRemessa400 hand them to the shared writer together with the
 * file name. The header and title callbacks fill an array of strings indexed by field source,
 * which becomes a record through the named entry of the layout table. The header callback also
 * loads the values that hold for the whole file into shared state, so it has to run before the
 * first title callback.
 */
#include "vx_boleto_banco_cecred_085.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "radubancocecred.h"

#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vx_boleto_banco_cecred_085 {

namespace {

// The records of layouts/cecred_085.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"cecred_085"};

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

// ---- document species, compared exactly

struct TEspecieCecred
{
    const char *Sigla;
    const char *Codigo;
};

// The first row doubles as the answer for a species that is not listed, so the order matters: here
// that answer is "01", the code of CH.
constexpr TEspecieCecred kEspecies240Cecred[] = {
    {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"}, {"DR", "06"},  {"LC", "07"},
    {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},
    {"TS", "15"},  {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"},  {"ME", "21"},
    {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"CPR", "25"},
};
// The codes are not those of the 240 table: DS is "04" there and "12" here. A species that exists
// only there, such as DMI, falls back to this table's first row, "01".
constexpr TEspecieCecred kEspecies400Cecred[] = {
    {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"}, {"LC", "08"}, {"DS", "12"}, {"ND", "13"},
};

// An empty setting gives `vazia`, a listed species gives its code and anything else gives the
// first row's code. Case counts: in the 240 table "DM" gives "02", while "dm" matches nothing and
// gives "01". The table needs at least one row, because front() is called on it.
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

constexpr vxremessa::TRastreada<vxremessa::GetTipoInsc> GetTipoInsc{"GetTipoInsc : String", "BOLCECRED100"};

// A shared routine used unchanged under a local name: it is the template argument, and the two
// strings are the trace name and code that the handwritten helpers pass to TraceExec.
constexpr vxremessa::TRastreada<vxremessa::ResponsavelEmissao> GetResponsavelEmissao{
    "GetResponsavelEmissao : String", "BOLCECRED110"};

// Zero protest days means no protest. CNAB 240 then gets "3" instead of "1", and CNAB 400 gets
// "00" instead of "06"; any layout other than "240" is treated as 400.
QString GetCodigoProtesto(const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLCECRED120"));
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

// Used by CNAB 400 only, where the days are filled in just when the instruction is "06" and are
// blank otherwise. Changing that code in GetCodigoProtesto without changing it here would blank
// the days of every title. Segment P calls diasProtestoCecred directly, whatever its protest code.
QString GetDiasProtesto()
{
    TraceExec(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLCECRED130"));
    if (GetCodigoProtesto(QStringLiteral("400")) == QLatin1String("06"))
        return diasProtestoCecred();
    return vxremessa::Brancos(2);
}

constexpr vxremessa::TRastreada<vxremessa::Aceite> GetAceite{"GetAceite : String", "BOLCECRED140"};

QString GetCodigoJuros(bool TemJuros)
{
    TraceExec(QStringLiteral("GetCodigoJuros : String"), QStringLiteral("BOLCECRED150"));
    return TemJuros ? QStringLiteral("2") : QStringLiteral("3");
}

constexpr vxremessa::TRastreada<vxremessa::CodigoDesconto> GetCodigoDesconto{"GetCodigoDesconto : String",
                                                                             "BOLCECRED160"};

constexpr vxremessa::TRastreada<vxremessa::GetValorDesconto> GetValorDesconto{"GetValorDesconto : String",
                                                                              "BOLCECRED170"};

// Only the answer for "no fine" depends on the layout: "0" in CNAB 240 and "9" in CNAB 400.
QString GetCodigoMulta(bool TemMulta, const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLCECRED180"));
    if (TemMulta)
        return QStringLiteral("2");
    return Layout == QLatin1String("240") ? QStringLiteral("0") : QStringLiteral("9");
}

QString GetDataJuros(bool TemJuros, int Slot)
{
    TraceExec(QStringLiteral("GetDataJuros : String"), QStringLiteral("BOLCECRED190"));
    return vxremessa::DataJuros(TemJuros, Slot);
}

// The date is zeroed only when neither the title nor the configuration has a discount; one of the
// two is enough to produce a date. It counts backwards from the due date: with 5 configured days,
// a title due on the 20th has its discount date on the 15th.
QString GetDataDesconto(int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLCECRED200"));
    const TVXBolDados &t = BolTitulos.Item(Slot);
    if (t.ValorDesconto == rtl::Currency() && BolConfig.Titulo.ValorDesconto == 0)
        return vxremessa::Zeros(8);
    return vxremessa::Data8(t.Vencimento.addDays(-BolConfig.Titulo.DataDesconto));
}

// The width follows the layout, with or without a fine: 8 positions in CNAB 240 and 6 in CNAB 400.
QString GetDataMulta(bool TemMulta, const QString &Layout, int Slot)
{
    TraceExec(QStringLiteral("GetDataMulta : String"), QStringLiteral("BOLCECRED210"));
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
    // Rounding instead of truncating matters because a product such as 0.29 * 100 can land just
    // below the whole number. A fine of 2.5 gives "250".
    return QString::number(std::llround(BolConfig.Titulo.ValorMulta * 100));
}

// The account part of the "nosso número", the one the printed slip shows. An
// account without digits would give no number at all: the run stops before
// anything is written, naming the setting.
QString contaNossoNumeroCecred()
{
    const TVXBolConta &c = BolConfig.Conta;
    const QString digitos = vxremessa::Digitos(c.Conta) + vxremessa::Digitos(c.ContaDV);
    // The test looks at the account alone, not at the joined digits: a filled check digit would
    // otherwise hide an account that has none.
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

// Called from the header callbacks, not while the parts are being assembled, so the file takes the
// configuration as it stands when the header is produced. The instruction lines are fetched here
// once instead of for each title.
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

// CNAB 240 gives 8 + 9 + 3 blanks = 20 characters, CNAB 400 gives 8 + 9 = 17. With account part
// "00012345" and title number 77, the 240 value is "00012345000000077" and three blanks.
QString GetNossoNumero(int Slot, const QString &Layout)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLCECRED020"));
    const QString &numero = BolTitulos.Item(Slot).NumeroDocumento;
    if (Layout == QLatin1String("240")) {
        // The limit counts the characters as stored, so blanks or punctuation in the number count
        // too.
        if (numero.size() > 9)
            vxremessa::Recusar(QString::fromUtf8("O tamanho do nosso número deve ser de no máximo 9!"));
        return contaNossoNumeroCecred() + vxremessa::Numero(numero, 9) + QLatin1String("   ");
    }
    return vxremessa::Numero(contaNossoNumeroCecred() + vxremessa::Numero(numero, 9), 17);
}

// An empty setting means DM in both layouts, which is "02" in CNAB 240 and "01" in CNAB 400.
QString GetEspecieDoc(const QString &Layout)
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLCECRED030"));
    const QString &especie = BolConfig.Titulo.EspecieDoc;
    if (Layout == QLatin1String("240"))
        return especieCecred(kEspecies240Cecred, especie, "02");
    return especieCecred(kEspecies400Cecred, especie, "01");
}

QString GetTipoCarteira()
{
    TraceExec(QStringLiteral("GetTipoCarteira : String"), QStringLiteral("BOLCECRED040"));
    const QString &carteira = BolConfig.Titulo.Carteira;
    // Only these two carteiras have a complement. Carteira "17" with a characteristic starting
    // with "3" gives "04DSC"; with one starting with "2" it falls through to the blanks, which
    // keep the same width of five.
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
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLCECRED010"));
    using enum vxremessa::TExigido;
    // One list serves both layouts: Modalidade is asked for even though only the type 7 record of
    // CNAB 400 carries it.
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, AgenciaDV, Conta, ContaDV, Convenio, Modalidade});
}

// Returns callbacks and reads no setting itself. The lambdas hold the shared pointer by value, so
// the state outlives this call and is the same object for header and titles.
vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    auto config = std::make_shared<TConfigCecred>();
    TRemessa240 p;
    // Passed to Headers240 for the file header and the batch header, which therefore draw on the
    // same values. It starts from the shared 240 defaults and then sets this bank's fields over
    // them, so the assignments must come after ValoresHeader240.
    auto header = [config, NumeroRemessa] {
        const TVXBolConfig &c = BolConfig;
        *config = configCecred();
        std::array<QString, cpFontes> v = ValoresHeader240(NumeroRemessa);
        v[cpTipoInsc] = config->TipoInsc;
        v[cpCNPJ] = config->CNPJ;
        v[cpConvenio] = c.Conta.Convenio;
        v[cpAgencia] = c.Conta.Agencia;
        v[cpAgenciaDV] = c.Conta.AgenciaDV;
        v[cpConta] = Digitos(c.Conta.Conta);
        v[cpContaDV] = c.Conta.ContaDV;
        return v;
    };
    Headers240(p, tabela("HeaderArquivoCecred"), tabela("HeaderLoteCecred"), header,
               QStringLiteral("BOLCECRED310"), QStringLiteral("BOLCECRED320"));
    // Adds segments P, Q and R for one title, in that order. Each segment asks for its sequence
    // number and is added before the next one asks, which keeps numbers and records in step.
    p.Detalhe = [config](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLCECRED330"));
        const TVXBolConfig &c = BolConfig;
        const QString layout = QStringLiteral("240");
        const bool juros = vxremessa::TemJuros();
        std::array<QString, cpFontes> v;
        v[cpNossoNumero] = GetNossoNumero(Slot, layout);
        // The document type is a number: anything else stops the run naming it.
        v[cpTipoDoc] =
            QString::number(NumeroDaConfig(c.Conta.TipoDoc, QStringLiteral("CFB_CONTA_TIPODOC")) + 1).left(1);
        v[cpSequencia] = QString::number(R.Proximo());
        v[cpAgencia] = c.Conta.Agencia;
        v[cpAgenciaDV] = c.Conta.AgenciaDV;
        v[cpConta] = Digitos(c.Conta.Conta);
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpEmissao] = config->Emissao;
        v[cpNumero] = T.NumeroDocumento;
        v[cpVencimento] = Data8(T.Vencimento);
        v[cpValor] = QString::number(Centavos(T.Valor));
        v[cpEspecie] = GetEspecieDoc(layout);
        v[cpAceite] = GetAceite();
        v[cpDataDocumento] = Data8(T.DataDocumento);
        v[cpCodigoJuros] = GetCodigoJuros(juros);
        v[cpDataJuros] = GetDataJuros(juros, Slot);
        v[cpJuros] = QString::number(Centavos(bol_getvalorjuros(Slot)));
        v[cpCodigoDesconto] = GetCodigoDesconto(Slot);
        v[cpDataDesconto] = GetDataDesconto(Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, layout);
        v[cpCodigoProtesto] = GetCodigoProtesto(layout);
        v[cpDiasProtesto] = diasProtestoCecred();
        R.Adicionar(MontarRegistro(tabela("SegmentoPCecred"), v));

        const TVXBolPessoa &pg = T.Pagador;
        const auto q = febraban240::ValoresQ(R.Proximo(), GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(MontarRegistro(tabela("SegmentoQCecred"), q));

        const bool multa = vxremessa::TemMulta();
        // Both instruction lines come from the shared state filled by the header; without it they
        // would be empty.
        const auto r = febraban240::ValoresR({R.Proximo(), GetCodigoMulta(multa, layout),
                                              GetDataMulta(multa, layout, Slot), multaCecred(),
                                              config->Linha1, config->Linha2});
        R.Adicionar(MontarRegistro(tabela("SegmentoRCecred"), r));
    };
    febraban240::Trailers(p, tabela("TrailerLoteCecred"), tabela("TrailerArquivoCecred"),
                          QStringLiteral("BOLCECRED340"), QStringLiteral("BOLCECRED350"));
    return p;
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    // Everything here depends on the configuration alone, so the header callback works it out once
    // and each title reuses it.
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
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLCECRED410"));
        const TVXBolConfig &c = BolConfig;
        estado->Config = configCecred();
        // The rightmost 8 characters of the account as typed.
        estado->Conta = c.Conta.Conta.right(8);
        estado->TipoCarteira = GetTipoCarteira();
        estado->CodigoProtesto = GetCodigoProtesto(QStringLiteral("400"));
        estado->DiasProtesto = GetDiasProtesto();
        std::array<QString, cpFontes> v;
        v[cpAgencia] = c.Conta.Agencia;
        v[cpAgenciaDV] = c.Conta.AgenciaDV;
        v[cpConta] = estado->Conta;
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpNome] = c.Cedente.Nome;
        v[cpData] = Data6(Agora().date());
        v[cpRemessa] = QString::number(NumeroRemessa);
        v[cpConvenio] = c.Conta.Convenio;
        return MontarRegistro(tabela("Header400Cecred"), v);
    };
    p.Detalhe = [estado](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLCECRED420"));
        const TVXBolConfig &c = BolConfig;
        const TConfigCecred &k = estado->Config;
        const QString layout = QStringLiteral("400");
        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, cpFontes> v;
        // CNAB 400 takes the registration type with a zero in front; the CNAB 240 header uses the
        // same value without it.
        v[cpTipoInscCedente] = QLatin1Char('0') + k.TipoInsc;
        v[cpCNPJ] = k.CNPJ;
        v[cpAgencia] = c.Conta.Agencia;
        v[cpAgenciaDV] = c.Conta.AgenciaDV;
        v[cpConta] = estado->Conta;
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpConvenio] = c.Conta.Convenio;
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpNossoNumero] = GetNossoNumero(Slot, layout);
        v[cpModalidade] = c.Conta.Modalidade;
        v[cpTipoCarteira] = estado->TipoCarteira;
        v[cpCarteira] = c.Titulo.Carteira;
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = QString::number(Centavos(T.Valor));
        v[cpEspecie] = GetEspecieDoc(layout);
        v[cpAceite] = GetAceite();
        v[cpDataDocumento] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = estado->CodigoProtesto;
        v[cpJuros] = QString::number(Centavos(bol_getvalorjuros(Slot)));
        v[cpValorDesconto] = GetValorDesconto(Slot, layout);
        v[cpTipoInsc] = QLatin1Char('0') + GetTipoInsc(pg.CPFCNPJ);
        ValoresPagador(v, pg, 40);
        v[cpLinha1] = k.Linha1;
        v[cpDiasProtesto] = estado->DiasProtesto;
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Tipo7Cecred"), v));

        const bool multa = vxremessa::TemMulta();
        // A fresh array, so that no value of the type 7 record carries over into the type 5
        // record. Each title thus takes two sequence numbers, one per record.
        std::array<QString, cpFontes> m;
        m[cpCodigoMulta] = GetCodigoMulta(multa, layout);
        m[cpDataMulta] = GetDataMulta(multa, layout, Slot);
        m[cpMulta] = multaCecred();
        m[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Tipo5Cecred"), m));
    };
    p.Trailer = vxremessa::Trailer400(tabela("Trailer400Cecred"), QStringLiteral("BOLCECRED430"));
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLCECRED300"));
    // Partes240 only prepares the callbacks; records are produced when the writer runs them.
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLCECRED400"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_cecred_085
