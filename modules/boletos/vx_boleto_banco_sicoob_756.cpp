/*
 * Turns the Sicoob settings in BolConfig and the titles in BolTitulos into the values of the CNAB
 * 240 and CNAB 400 records. GeraRemessa240 and GeraRemessa400 take a set of lambdas from Partes240
 * or Partes400 and hand it to the shared writer, which runs them. The header lambda reads the
 * account data into a structure that the detail lambda then uses, so the header has to run first.
 * Values that differ between the layouts come from functions that take "240" or "400". A number
 * that is too long or has no valid digit ends the run through Recusar.
 */
#include "vx_boleto_banco_sicoob_756.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "radubancobancoob.h"

#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vx_boleto_banco_sicoob_756 {

namespace {

// The records of layouts/sicoob_756.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"sicoob_756"};

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

// ---- field helpers

constexpr vxremessa::TRastreada<vxremessa::GetTipoInsc> GetTipoInsc{"GetTipoInsc : String", "BOLSICOOB100"};

// Called like a function: the shared rule of vxremessa under this bank's own trace name and code.
// The same holds for the other TRastreada constants here.
constexpr vxremessa::TRastreada<vxremessa::ResponsavelEmissao> GetResponsavelEmissao{
    "GetResponsavelEmissao : String", "BOLSICOOB110"};

// The detail lambda passes the same flag to GetDataJuros, so the code and the date in segment P
// can't disagree.
QString GetCodigoJuros(bool TemJuros)
{
    TraceExec(QStringLiteral("GetCodigoJuros : String"), QStringLiteral("BOLSICOOB120"));
    return TemJuros ? QStringLiteral("2") : QStringLiteral("0");
}

constexpr vxremessa::TRastreada<vxremessa::CodigoDesconto> GetCodigoDesconto{"GetCodigoDesconto : String",
                                                                             "BOLSICOOB130"};

constexpr vxremessa::TRastreada<vxremessa::GetValorDesconto> GetValorDesconto{"GetValorDesconto : String",
                                                                              "BOLSICOOB140"};

// The flag also goes to GetDataMulta, but the percentage from multaSicoob enters segment R
// whatever the flag is.
QString GetCodigoMulta(bool TemMulta)
{
    TraceExec(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLSICOOB150"));
    return TemMulta ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetDataJuros(bool TemJuros, int Slot)
{
    TraceExec(QStringLiteral("GetDataJuros : String"), QStringLiteral("BOLSICOOB160"));
    return vxremessa::DataJuros(TemJuros, Slot);
}

constexpr vxremessa::TRastreada<vxremessa::DataMulta> GetDataMulta{"GetDataMulta : String", "BOLSICOOB170"};

// The configured fine percentage with `casas` decimal places, as a whole number.
QString multaSicoob(double fator)
{
    // The factor sets the decimal places: a fine of 2.5 gives "250" with 100 (CNAB 240) and
    // "25000" with 10000 (CNAB 400). It rounds instead of truncating because a product such as
    // 0.29 * 100 comes out just below the whole number in a double.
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

// Reduces the account fields and the CNPJ to their digits once, so the record code can use them as
// they are. The registration type is worked out from the setting as typed.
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

// Takes two positions in both layouts. CNAB 240 calls it for each title, CNAB 400 once in its
// header lambda.
QString diasProtestoSicoob()
{
    return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
}

} // namespace

QString GetCodigoCedente()
{
    TraceExec(QStringLiteral("GetCodigoCedente : String"), QStringLiteral("BOLSICOOB020"));
    return vxremessa::CodigoCedente();
}

// Agency and beneficiary code enter the calculation, so a change to either setting can change the
// digit of a number already in use.
QString calcula_dv_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLSICOOB030"));
    try {
        return QString::number(
            TRADuBancoob::DigitoNossoNumero(BolConfig.Conta.Agencia, GetCodigoCedente(), Numero));
    } catch (const ERADuBoletoException &e) {
        // Recusar doesn't return, which is why this path has no value to give. The library's own
        // message goes out with the refusal.
        vxremessa::Recusar(e.message());
    }
}

QString GetNossoNumero(int Slot, const QString &Layout)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLSICOOB040"));
    const QString &numero = BolTitulos.Item(Slot).NumeroDocumento;
    if (Layout == QLatin1String("240")) {
        // The length is taken before the digit is added and without trimming, so blanks count too.
        if (numero.size() > 7)
            vxremessa::Recusar(QString::fromUtf8("O tamanho do nosso número deve ser de no máximo 7!"));
        const QString modalidade = BolConfig.Conta.Modalidade.trimmed();
        QString r;
        r.reserve(20);
        // The parts fill 20 positions: 10 + 2 + 2 + 6. Number "1234567" with a digit of 8 gives
        // "0012345678", followed by "01", then "02" if the modality is empty, then "4" and its
        // blanks.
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
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLSICOOB050"));
    return vxremessa::EspecieDocFebraban(BolConfig.Titulo.EspecieDoc, Layout, true);
}

// The setting "0" is the accepting one and gives "A" or "1"; anything else, an empty setting
// included, gives "N" or "0". The CNAB 400 code is thus the reverse of the setting.
QString GetAceite(const QString &Layout)
{
    TraceExec(QStringLiteral("GetAceite : String"), QStringLiteral("BOLSICOOB060"));
    const bool aceite = BolConfig.Titulo.Aceite == QLatin1String("0");
    if (Layout == QLatin1String("240"))
        return aceite ? QStringLiteral("A") : QStringLiteral("N");
    return aceite ? QStringLiteral("1") : QStringLiteral("0");
}

QString GetDataDesconto(const QString &Layout, int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLSICOOB070"));
    const bool cnab240 = Layout == QLatin1String("240");
    // Without a discount the field is zeros, in the same width as the date of that layout.
    if (!vxremessa::TemDesconto(Slot))
        return vxremessa::Zeros(cnab240 ? 8 : 6);
    // Plus, not minus: the discount runs to that many days after the due date.
    const QDate data = BolTitulos.Item(Slot).Vencimento.addDays(BolConfig.Titulo.DataDesconto);
    // A title due on the 10th with 5 days configured gives the 15th of the same month.
    return cnab240 ? vxremessa::Data8(data) : vxremessa::Data6(data);
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLSICOOB010"));
    using enum vxremessa::TExigido;
    // Modalidade is required even though GetNossoNumero can put "02" for an empty one.
    // GetCodigoCedente goes in as a function, not as a value.
    return vxremessa::Exigidos(
        {CPFCNPJ, Nome, Agencia, AgenciaDV, Codigo, Conta, ContaDV, Modalidade, Carteira}, GetCodigoCedente);
}

vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    // The header and detail lambdas hold this pointer by value, so the structure lives as long as
    // the returned parts do. Its fields are empty until the header lambda has run.
    auto config = std::make_shared<TConfigSicoob>();
    TRemessa240 p;
    auto header = [config, NumeroRemessa] {
        *config = configSicoob();
        // The shared values come first and this bank's are written over them, so the assignments
        // have to stay after this call.
        std::array<QString, cpFontes> v = ValoresHeader240(NumeroRemessa);
        v[cpTipoInsc] = config->TipoInsc;
        v[cpCNPJ] = config->CNPJ;
        v[cpAgencia] = config->Agencia;
        v[cpAgenciaDV] = config->AgenciaDV;
        v[cpConta] = config->Conta;
        v[cpContaDV] = config->ContaDV;
        return v;
    };
    Headers240(p, tabela("HeaderArquivoSicoob"), tabela("HeaderLoteSicoob"), header,
               QStringLiteral("BOLSICOOB310"), QStringLiteral("BOLSICOOB320"));
    p.Detalhe = [config](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLSICOOB330"));
        const TVXBolConfig &c = BolConfig;
        const QString layout = QStringLiteral("240");
        const bool juros = vxremessa::TemJuros();
        std::array<QString, cpFontes> v;
        v[cpNossoNumero] = GetNossoNumero(Slot, layout);
        // Proximo hands out the next sequence number, so it is called once per segment and in the
        // order in which the segments are added: P, Q, R. An extra or early call would put numbers
        // and records out of step.
        v[cpSequencia] = QString::number(R.Proximo());
        v[cpAgencia] = config->Agencia;
        v[cpAgenciaDV] = config->AgenciaDV;
        v[cpConta] = config->Conta;
        v[cpContaDV] = config->ContaDV;
        // The last character alone: a portfolio typed as "01" gives "1", an empty one stays empty.
        v[cpCarteira] = c.Titulo.Carteira.right(1);
        v[cpEmissao] = config->Emissao;
        v[cpNumero] = T.NumeroDocumento;
        v[cpVencimento] = Data8(T.Vencimento);
        // The amount goes in as whole cents without padding: 150.75 becomes "15075".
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
        R.Adicionar(MontarRegistro(tabela("SegmentoPSicoob"), v));

        const TVXBolPessoa &pg = T.Pagador;
        const auto q = febraban240::ValoresQ(R.Proximo(), GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(MontarRegistro(tabela("SegmentoQSicoob"), q));

        const bool multa = vxremessa::TemMulta();
        const auto r = febraban240::ValoresR({R.Proximo(), GetCodigoMulta(multa), GetDataMulta(multa, Slot),
                                              multaSicoob(100), config->Linha1, config->Linha2});
        R.Adicionar(MontarRegistro(tabela("SegmentoRSicoob"), r));
    };
    febraban240::Trailers(p, tabela("TrailerLoteSicoob"), tabela("TrailerArquivoSicoob"),
                          QStringLiteral("BOLSICOOB340"), QStringLiteral("BOLSICOOB350"));
    return p;
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    // Adds the protest days to the configuration so that the detail lambda needn't work them out
    // for each title.
    struct TEstado
    {
        TConfigSicoob Config;
        QString DiasProtesto;
    };
    auto estado = std::make_shared<TEstado>();
    TRemessa400 p;
    p.Header = [estado, NumeroRemessa] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLSICOOB410"));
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
        return MontarRegistro(tabela("Header400Sicoob"), v);
    };
    p.Detalhe = [estado](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLSICOOB420"));
        const TVXBolConfig &c = BolConfig;
        const TConfigSicoob &k = estado->Config;
        const QString layout = QStringLiteral("400");
        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, cpFontes> v;
        // The zero in front makes a one-digit type fill two positions: "2" becomes "02". The
        // payer's type below gets the same treatment.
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
        // Trimming comes first so that left(2) takes the code and not blanks in front of it: " 01"
        // gives "01".
        v[cpInstrucao1] = c.Titulo.Instrucao1.trimmed().left(2);
        v[cpInstrucao2] = c.Titulo.Instrucao2.trimmed().left(2);
        // Four decimal places here against two in segment P: interest of 0.33 gives "3300" here
        // and "33" there.
        v[cpJuros] = QString::number(std::llround(bol_getvalorjuros(Slot) * 10000));
        v[cpMulta] = multaSicoob(10000);
        v[cpDataDesconto] = GetDataDesconto(layout, Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, layout);
        v[cpTipoInsc] = QLatin1Char('0') + GetTipoInsc(pg.CPFCNPJ);
        // Writes the payer's fields into this same array, where CNAB 240 has a separate segment Q
        // for them.
        ValoresPagador(v, pg, 37);
        v[cpLinha1] = k.Linha1;
        v[cpDiasProtesto] = estado->DiasProtesto;
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Tipo1Sicoob"), v));
    };
    p.Trailer = [](int Sequencia) {
        TraceExec(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLSICOOB430"));
        const TVXBolTitulo &t = BolConfig.Titulo;
        std::array<QString, cpFontes> v;
        if (t.Instrucao1.trimmed() == QLatin1String("01") && t.Instrucao2.trimmed() == QLatin1String("01")) {
            v[cpLinhas].reserve(200);
            for (int n = 2; n <= 6; ++n)
                v[cpLinhas] += vxremessa::Texto(bol_getlinhainstrucao(n, 40), 40);
        }
        v[cpSequencia] = QString::number(Sequencia);
        return MontarRegistro(tabela("Trailer400Sicoob"), v);
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLSICOOB300"));
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLSICOOB400"));
    // Partes400 reads no setting by itself: its lambdas look at BolConfig when the writer runs
    // them, so the settings have to be in place by then and stay unchanged until the file is done.
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_sicoob_756
