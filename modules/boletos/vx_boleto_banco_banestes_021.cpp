/*
 * Turns the titles in BolTitulos and the settings in BolConfig into the records of a bank
 * remittance, in CNAB 240 or CNAB 400. Partes240 and Partes400 return sets of callbacks, which
 * GeraRemessa240 and GeraRemessa400 hand to the shared writer with the target file name. The
 * header callbacks fill one settings block held by a shared pointer and the detail callbacks read
 * it, so a header has to run before the first title. Small field helpers choose codes and dates,
 * and MontarRegistro joins their values with a named record of the layout table.
 */
#include "vx_boleto_banco_banestes_021.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "radubancobanestes.h"

#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vx_boleto_banco_banestes_021 {

namespace {

// The records of layouts/banestes_021.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"banestes_021"};

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

void traceBanestes(const char *rotina, int numero)
{
    TraceExec(rotina, "BOLBANESTES", numero);
}

// ---- field helpers

QString GetTipoInsc(const QString &CPFCNPJ)
{
    traceBanestes("GetTipoInsc : String", 100);
    return vxremessa::GetTipoInsc(CPFCNPJ);
}

// Derived from the issuer code instead of BancoEmite itself: the "0" that GetResponsavelEmissao
// gives for CNAB 400 when the bank does not issue selects 00501, and its other code selects zeros.
// A change to those codes has to be carried over here.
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

// The layouts have different code pairs for the same yes or no: 2 or 3 in CNAB 240, 1 or 9 in CNAB
// 400. A Layout other than "240" takes the CNAB 400 pair.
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

// Without a fine both layouts get 0, unlike the interest code, which is nonzero even when there is
// no interest.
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
    // Rounded, not truncated, because a product such as 0.29 * 100 can land just below the whole
    // number in binary floating point and would lose a hundredth. A fine of 2.5 gives "250".
    return QString::number(std::llround(BolConfig.Titulo.ValorMulta * 100));
}

// The value in the 10 digits of the CNAB 400 records; one that does not fit
// stops the run rather than being cut to another value.
QString valor400Banestes(const TVXBolDados &T)
{
    const qint64 centavos = Centavos(T.Valor);
    // Ten digits end at 9999999999 cents: 99,999,999.99 passes, while 100,000,000.00 is
    // 10000000000 cents and is refused. A negative value is refused too, since the field is made
    // of digits alone.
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
    // CNAB 240 prints Linha1 and Linha2 from here. CNAB 400 prints just Linha1 and uses the other
    // three to decide whether a message record is needed.
    QString Linha1;
    QString Linha2;
    QString Linha3;
    QString Linha4;
};

// Reads the global BolConfig at the moment of the call, so settings changed after the parts were
// built but before a header runs still take effect. Document and account are reduced to their
// digits, which keeps punctuation out of the records.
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
    // Remainders 0 and 1 would give 11 and 10, too wide for one digit, so both become 0. For "123"
    // with first weight 2 the sum is 3*2 + 2*3 + 1*4 = 16, the remainder 5 and the digit 6. With
    // an empty text the floor of 0 above keeps the last weight from falling below the first.
    return resto <= 1 ? 0 : 11 - resto;
}

// The second digit covers the first, so the order of the two calls is fixed. "123" gives 6; then
// "1236" sums 6*2 + 3*3 + 2*4 + 1*5 = 34, remainder 1, digit 0, and the result is "60".
QString calcula_dv_nossonumero(const QString &Numero)
{
    traceBanestes("calcula_dv_nossonumero : String", 40);
    // The weighted sum needs digits alone, so a number with a blank, a dash or a letter is refused
    // before it gets there.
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
        // The two control digits count towards the limit, so the title number itself may have at
        // most 6 digits. "123" becomes "12360", then "0000012360" followed by ten blanks, 20
        // characters in all.
        if (comDigitos.size() > 8)
            vxremessa::Recusar(QString::fromUtf8("O tamanho do nosso número deve ser de no máximo 8!"));
        return vxremessa::Numero(comDigitos, 10) + vxremessa::Brancos(10);
    }
    // The control digits are worked out over the cut number, so they agree with the characters
    // printed beside them. Eight characters and two digits fill the 10 positions exactly.
    const QString oito = numero.left(8);
    return vxremessa::Numero(oito + calcula_dv_nossonumero(oito), 10);
}

QString GetEspecieDoc(const QString &Layout)
{
    traceBanestes("GetEspecieDoc : String", 60);
    return vxremessa::EspecieDocFebraban(BolConfig.Titulo.EspecieDoc, Layout);
}

// The code "2" has opposite meanings in the two layouts: in CNAB 240 the bank does not issue, in
// CNAB 400 it does. The Layout passed must therefore be that of the record being built.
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
        // Zero days decides first. TipoDiasProtesto matters only once a number of days is set: "0"
        // gives 1, and other text, an empty one included, gives 2.
        if (t.DataProtesto == 0)
            return QStringLiteral("3");
        return t.TipoDiasProtesto == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("2");
    }
    // With days set, P6 takes the place of whatever Instrucao1 holds; the configured instruction
    // is used only without them.
    if (t.DataProtesto > 0)
        return QStringLiteral("P6");
    return vxremessa::Numero(t.Instrucao1.trimmed(), 2);
}

QString GetDiasProtesto()
{
    traceBanestes("GetDiasProtesto : String", 150);
    const TVXBolTitulo &t = BolConfig.Titulo;
    // Has to keep the same test as the CNAB 400 branch of GetCodigoProtesto. The two fields form a
    // pair, either P6 with its days or Instrucao1 with Instrucao2, and different tests would mix
    // them.
    if (t.DataProtesto > 0)
        return vxremessa::Dias(t.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
    return vxremessa::Numero(t.Instrucao2.trimmed(), 2);
}

QString GetDataDesconto(const QString &Layout, int Slot)
{
    traceBanestes("GetDataDesconto : String", 210);
    const bool cnab240 = Layout == QLatin1String("240");
    // The zeros have the width of the date they replace, so the record keeps its length. With a
    // discount, a due date of 10 March and a DataDesconto of 5 give 15 March.
    if (!vxremessa::TemDesconto(Slot))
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
    // The callbacks outlive this call, so the block they share is owned by a shared pointer that
    // each one copies; a reference to a local would dangle.
    auto config = std::make_shared<TConfigBanestes021>();
    TRemessa240 p;
    auto header = [config, NumeroRemessa] {
        *config = configBanestes021();
        // The common header values come first because the assignments after them replace three
        // entries with this bank's own.
        std::array<QString, cpFontes> v = ValoresHeader240(NumeroRemessa);
        v[cpTipoInsc] = config->TipoInsc;
        v[cpCNPJ] = config->CNPJ;
        v[cpConta] = config->Conta;
        return v;
    };
    p.HeaderArquivo = [header] {
        traceBanestes("GeraRemessa240.HeaderArquivo", 310);
        return MontarRegistro(tabela("HeaderArquivoBanestes021"), header());
    };
    p.HeaderLote = [header] {
        traceBanestes("GeraRemessa240.HeaderLote", 320);
        return MontarRegistro(tabela("HeaderLoteBanestes021"), header());
    };
    // Adds segments P, Q and R for one title, in that order. Proximo is asked again for each
    // segment before it is added, so the numbers follow the order of the records.
    p.Detalhe = [config](int Slot, TVXBolDados &T, TRegistros &R) {
        traceBanestes("GeraRemessa240.Detalhe", 330);
        const QString layout = QStringLiteral("240");
        const bool juros = vxremessa::TemJuros();
        std::array<QString, cpFontes> v;
        // Slot and T have to stand for the same title: this helper and several others look it up
        // in BolTitulos by Slot, while the remaining fields come from T.
        v[cpNossoNumero] = GetNossoNumero(layout, Slot);
        v[cpSequencia] = QString::number(R.Proximo());
        v[cpConta] = config->Conta;
        // CNAB 240 gets one character, the last: "11" gives "1". The CNAB 400 detail passes the
        // whole code.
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
        // The day count is taken directly and not through GetDiasProtesto, whose fallback to
        // Instrucao2 belongs to CNAB 400.
        v[cpDiasProtesto] = Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        R.Adicionar(MontarRegistro(tabela("SegmentoPBanestes021"), v));

        const TVXBolPessoa &pg = T.Pagador;
        const auto q = febraban240::ValoresQ(R.Proximo(), GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(MontarRegistro(tabela("SegmentoQBanestes021"), q));

        // One answer settles both the code and the date of the fine, so they cannot disagree. The
        // percentage is passed on either way.
        const bool multa = vxremessa::TemMulta();
        const auto r =
            febraban240::ValoresR({R.Proximo(), GetCodigoMulta(multa, layout), GetDataMulta(multa, Slot),
                                   multaBanestes(), config->Linha1, config->Linha2});
        R.Adicionar(MontarRegistro(tabela("SegmentoRBanestes021"), r));
    };
    p.TrailerLote = [](const TTotais240 &t) {
        traceBanestes("GeraRemessa240.TrailerLote", 340);
        const auto v = febraban240::ValoresTrailerLote(t);
        return MontarRegistro(tabela("TrailerLoteBanestes021"), v);
    };
    // The totals are ignored and the empty span supplies no values, so the content of this record
    // rests on the layout table.
    p.TrailerArquivo = [](const TTotais240 &) {
        traceBanestes("GeraRemessa240.TrailerArquivo", 350);
        return MontarRegistro(tabela("TrailerArquivoBanestes021"), std::span<const QString>());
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
        return MontarRegistro(tabela("Header400Banestes021"), v);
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
        v[cpCodigoMulta] = GetCodigoMulta(vxremessa::TemMulta(), layout);
        v[cpMulta] = multaBanestes();
        v[cpCarteira] = k.Carteira;
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpPraca] = GetPracaPostagem();
        v[cpEmissao] = GetResponsavelEmissao(layout);
        v[cpAceite] = GetAceite();
        v[cpDataDocumento] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = GetCodigoProtesto(layout);
        v[cpDiasProtesto] = GetDiasProtesto();
        v[cpCodigoJuros] = GetCodigoJuros(vxremessa::TemJuros(), layout);
        v[cpJuros] = QString::number(Centavos(bol_getvalorjuros(Slot)));
        v[cpDataDesconto] = GetDataDesconto(layout, Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, layout);
        v[cpTipoInscPagador] = GetTipoInsc(pg.CPFCNPJ);
        ValoresPagador(v, pg, 40);
        v[cpLinha1] = k.Linha1;
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Detalhe400Banestes021"), v));

        // Lines 2 to 4 of the instructions go in a record of their own.
        if (!(k.Linha2.trimmed().isEmpty() && k.Linha3.trimmed().isEmpty() && k.Linha4.trimmed().isEmpty())) {
            // The array of the detail record is reused, so the title's other fields stay available
            // to the message record. The lines are read again with 66 because the stored ones were
            // read with 40.
            v[cpLinha2] = bol_getlinhainstrucao(2, 66);
            v[cpLinha3] = bol_getlinhainstrucao(3, 66);
            v[cpLinha4] = bol_getlinhainstrucao(4, 66);
            // The message is a record of its own and needs a fresh number; keeping the detail's
            // would repeat it.
            v[cpSequencia] = QString::number(R.Proximo());
            R.Adicionar(MontarRegistro(tabela("Mensagem400Banestes021"), v));
        }
    };
    p.Trailer = vxremessa::Trailer400(tabela("Trailer400Banestes021"), QStringLiteral("BOLBANESTES430"));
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

} // namespace vx_boleto_banco_banestes_021
