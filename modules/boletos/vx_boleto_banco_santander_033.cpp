/*
 * Builds two remittances, CNAB 240 and CNAB 400, from the same configuration and titles. Partes240
 * and Partes400 return callbacks that fill arrays indexed by the cp constants and have
 * MontarRegistro lay them out, and the GeraRemessa functions hand those parts to the shared
 * writers. Helpers used by both formats take the layout as "240" or "400" and change codes, widths
 * or decimals by it. The 240 file writes three segments per title. The 400 file writes one main
 * record plus one per instruction line, and keeps a running total that its header resets, its
 * details increase and its trailer prints.
 */
#include "vx_boleto_banco_santander_033.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "raducalcdigito.h"

#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace vx_boleto_banco_santander_033 {

namespace {

// The records of layouts/santander_033.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"santander_033"};

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

// ---- field helpers

constexpr vxremessa::TRastreada<vxremessa::GetTipoInsc> GetTipoInsc{"GetTipoInsc : String",
                                                                    "BOLSANTANDER100"};

// In the 240 layout the code depends only on DataProtesto and the kind of days. In the 400 layout
// Instrucao1 comes first: "9" becomes 09 and is sent even when protest days are set. Only when it
// is 00 does DataProtesto choose between 06 and 07.
QString GetCodigoProtesto(const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLSANTANDER120"));
    const TVXBolTitulo &t = BolConfig.Titulo;
    if (Layout == QLatin1String("240")) {
        if (t.DataProtesto == 0)
            return QStringLiteral("0");
        return t.TipoDiasProtesto == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("2");
    }
    const QString instrucao = vxremessa::Numero(t.Instrucao1, 2);
    if (instrucao != QLatin1String("00"))
        return instrucao;
    return t.DataProtesto != 0 ? QStringLiteral("06") : QStringLiteral("07");
}

// Reads the same DataBaixa that the detail writes as the number of days, so code 1 goes with a
// count other than zero and code 2 with zero.
QString GetCodigoBaixa()
{
    TraceExec(QStringLiteral("GetCodigoBaixa : String"), QStringLiteral("BOLSANTANDER130"));
    return BolConfig.Titulo.DataBaixa != 0 ? QStringLiteral("1") : QStringLiteral("2");
}

constexpr vxremessa::TRastreada<vxremessa::Aceite> GetAceite{"GetAceite : String", "BOLSANTANDER140"};

QString GetCodigoJuros(bool TemJuros)
{
    TraceExec(QStringLiteral("GetCodigoJuros : String"), QStringLiteral("BOLSANTANDER150"));
    return TemJuros ? QStringLiteral("2") : QStringLiteral("3");
}

constexpr vxremessa::TRastreada<vxremessa::CodigoDesconto> GetCodigoDesconto{"GetCodigoDesconto : String",
                                                                             "BOLSANTANDER160"};

// Inside the Partes functions this name hides vxremessa::GetValorDesconto despite the using
// directive there, so the calls are traced under this bank's own code.
constexpr vxremessa::TRastreada<vxremessa::GetValorDesconto> GetValorDesconto{"GetValorDesconto : String",
                                                                              "BOLSANTANDER170"};

// No fine is 0 in both layouts, but a fine is 2 in the 240 record and 4 in the 400 one. The codes
// are not interchangeable, so the caller must pass the layout it is writing.
QString GetCodigoMulta(bool TemMulta, const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLSANTANDER180"));
    if (!TemMulta)
        return QStringLiteral("0");
    return Layout == QLatin1String("240") ? QStringLiteral("2") : QStringLiteral("4");
}

QString GetDataJuros(bool TemJuros, const QString &Layout, int Slot)
{
    TraceExec(QStringLiteral("GetDataJuros : String"), QStringLiteral("BOLSANTANDER190"));
    // The last argument asks for the CNAB 240 form of the date, so one helper serves both layouts.
    return vxremessa::DataJuros(TemJuros, Slot, Layout == QLatin1String("240"));
}

QString GetDataDesconto(const QString &Layout, int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLSANTANDER200"));
    return vxremessa::DataDesconto(Slot, Layout == QLatin1String("240"));
}

constexpr vxremessa::TRastreada<vxremessa::DataMulta> GetDataMulta{"GetDataMulta : String",
                                                                   "BOLSANTANDER210"};

// The first character of an account setting through a table, `padrao`
// for anything else.
QString primeiroCaractereSantander(const QString &valor,
                                   std::initializer_list<std::pair<char, const char *>> tabela,
                                   const char *padrao)
{
    // An empty setting yields a null character, which matches no entry and so gives the default.
    // The parameter tabela hides the layout constant of the same name within this function.
    const QChar primeiro = valor.isEmpty() ? QChar() : valor.at(0);
    for (const auto &[de, para] : tabela)
        if (primeiro == QLatin1Char(de))
            return QLatin1String(para);
    return QLatin1String(padrao);
}

QString GetTipoCobranca()
{
    TraceExec(QStringLiteral("GetTipoCobranca : String"), QStringLiteral("BOLSANTANDER220"));
    // The codes do not follow the order of the setting: 1 gives 5, 2 gives 3 and 3 gives 4. An
    // empty or unknown value is treated like 0 and gives 1.
    return primeiroCaractereSantander(BolConfig.Conta.CaracTitulo,
                                      {{'0', "1"}, {'1', "5"}, {'2', "3"}, {'3', "4"}}, "1");
}

QString GetTipoCarteira()
{
    TraceExec(QStringLiteral("GetTipoCarteira : String"), QStringLiteral("BOLSANTANDER230"));
    // The two values are crossed, 0 giving 2 and 1 giving 1, so the setting cannot be copied
    // straight into the record.
    return primeiroCaractereSantander(BolConfig.Conta.TipoCarteira, {{'0', "2"}, {'1', "1"}}, "2");
}

QString GetTipoDocumento()
{
    TraceExec(QStringLiteral("GetTipoDocumento : String"), QStringLiteral("BOLSANTANDER240"));
    return primeiroCaractereSantander(BolConfig.Conta.TipoDoc, {{'0', "1"}, {'1', "2"}}, "1");
}

// The agency is sent only when GetCarteira gives 5, as it does for setting 101; for other
// portfolios the field is five zeros. Agency 1234 with digit 5 gives 12345.
QString GetAgencia()
{
    TraceExec(QStringLiteral("GetAgencia : String"), QStringLiteral("BOLSANTANDER250"));
    if (GetCarteira() != QLatin1String("5"))
        return QStringLiteral("00000");
    return vxremessa::Numero(BolConfig.Conta.Agencia + BolConfig.Conta.AgenciaDV, 5);
}

// Interest per day of a slot: 240 with five decimals, 400 in cents.
QString jurosSantander(int Slot, const QString &Layout)
{
    // Interest of 1.50 a day becomes 000000000150000 in the 240 layout (150000 in 15 digits) and
    // 0000000000150 in the 400 one (150 cents in 13).
    const double juros = bol_getvalorjuros(Slot);
    if (Layout == QLatin1String("240"))
        return vxremessa::Numero(std::llround(juros * 100000), 15);
    return vxremessa::Dinheiro(juros, 13);
}

QString multaSantander(int largura)
{
    // The rate goes out with two decimals and no separator. A fine of 2 is 200, written as 0200 in
    // the 4 digits of the 400 record and with 12 leading zeros in the 15 digits of segment R.
    return vxremessa::Numero(std::llround(BolConfig.Titulo.ValorMulta * 100), largura);
}

// The instruction lines of the configuration (width 50) up to the first
// empty one: each becomes a type 2 record.
QStringList linhasInstrucaoSantander()
{
    QStringList linhas;
    // The loop has no upper limit: it ends only because bol_getlinhainstrucao gives a blank line
    // past the last one. A blank line in the middle ends the list too, and the lines after it are
    // not sent. The trim makes a line of spaces count as empty.
    for (int n = 1;; ++n) {
        const QString linha = bol_getlinhainstrucao(n, 50);
        if (linha.trimmed().isEmpty())
            return linhas;
        linhas.append(linha);
    }
}

// Abbreviations and codes of a species list, kept in line by position as
// the frame's lookup reads them.
struct TListaEspeciesSantander
{
    QString Siglas;
    QString Codigos;
};

// Each code is padded to the length of its abbreviation so that both strings have their bars at
// the same offsets. CH/97 followed by DMI/03 gives "CH|DMI|" and "97|03 |", where DMI and 03 both
// start at offset 3. Padding never shortens, so a code longer than its abbreviation would shift
// every later entry.
TListaEspeciesSantander
listaEspeciesSantander(std::initializer_list<std::pair<const char *, const char *>> pares)
{
    TListaEspeciesSantander l;
    for (const auto &[sigla, codigo] : pares) {
        const QString s = QLatin1String(sigla);
        l.Siglas += s + QLatin1Char('|');
        l.Codigos += QString(QLatin1String(codigo)).leftJustified(s.size()) + QLatin1Char('|');
    }
    return l;
}

} // namespace

QString calcula_dv_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLSANTANDER020"));
    TRADuCalcDigito calculo;
    // The defaults are set first so that the highest weight, 9, set on the next line is not
    // overwritten by them. Calcular must run before DigitoFinal is read.
    calculo.DefinirPadrao();
    calculo.setMultiplicadorFinal(9);
    calculo.setDocumento(Numero);
    calculo.Calcular();
    return QString::number(calculo.DigitoFinal());
}

// The two layouts carry different numbers for one title. In 240, "12345" becomes two blanks,
// 000000012345 and its digit, 15 characters in all, and more than 12 characters are refused. In
// 400, "123456789" becomes 3456789 and the digit of those seven alone. There the last seven must
// be picked with right before Numero, which would keep the leading digits of a longer number.
QString GetNossoNumero(int Slot, const QString &Layout)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLSANTANDER030"));
    const QString &numero = BolTitulos.Item(Slot).NumeroDocumento;
    if (Layout == QLatin1String("240")) {
        if (numero.size() > 12)
            vxremessa::Recusar(QString::fromUtf8("O tamanho do nosso número deve ser de no máximo 12!"));
        const QString doze = vxremessa::Numero(numero, 12);
        return vxremessa::Brancos(2) + doze + calcula_dv_nossonumero(doze);
    }
    // The field holds the last seven digits and the check digit over them.
    const QString sete = vxremessa::Numero(numero.right(7), 7);
    return sete + calcula_dv_nossonumero(sete);
}

QString GetEspecieDoc(const QString &Layout)
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLSANTANDER110"));
    // Both lists are static, so they are built once, on the first call, whichever layout it asks
    // for. The same abbreviation can have different codes in each: DS is 04 in 240 and 06 in 400.
    // The lookup is the exact one because some abbreviations begin with another, such as DM and
    // DMI. The fallback in both cases is the code of DM.
    static const TListaEspeciesSantander k240 = listaEspeciesSantander(
        {{"CH", "97"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"}, {"DR", "06"},
         {"LC", "07"},  {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},
         {"NR", "13"},  {"NPR", "13"}, {"TM", "14"},  {"TS", "15"},  {"NS", "16"},  {"RC", "17"},
         {"FAT", "18"}, {"ND", "19"},  {"AP", "20"},  {"ME", "21"},  {"PC", "22"},  {"NF", "23"},
         {"DD", "24"},  {"CPR", "25"}});
    static const TListaEspeciesSantander k400 = listaEspeciesSantander(
        {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"}, {"DS", "06"}, {"LC", "07"}});
    const QString &especie = BolConfig.Titulo.EspecieDoc;
    if (Layout == QLatin1String("240"))
        return vxremessa::EspecieDocExata(especie, k240.Siglas, k240.Codigos, QStringLiteral("02"));
    return vxremessa::EspecieDocExata(especie, k400.Siglas, k400.Codigos, QStringLiteral("01"));
}

// Maps the configured portfolio to the one-character code of the 400 record: 101 gives 5, 201
// gives 6, 102 gives 4 and blank gives 0. Any other setting comes back untrimmed, so "5 " stays
// two characters long and fails the length test in CamposObrigatorios.
QString GetCarteira()
{
    TraceExec(QStringLiteral("GetCarteira : String"), QStringLiteral("BOLSANTANDER260"));
    const QString &carteira = BolConfig.Titulo.Carteira;
    const QString aparada = carteira.trimmed();
    if (aparada.isEmpty())
        return QStringLiteral("0");
    if (aparada == QLatin1String("101"))
        return QStringLiteral("5");
    if (aparada == QLatin1String("201"))
        return QStringLiteral("6");
    if (aparada == QLatin1String("102"))
        return QStringLiteral("4");
    return carteira;
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLSANTANDER010"));
    using enum vxremessa::TExigido;
    // Missing settings are reported first; the length test on the portfolio runs only once all of
    // them are present.
    if (!vxremessa::Exigidos({CPFCNPJ, Nome, CodTransmissao, Agencia, AgenciaDV, Conta, ContaDV, Carteira}))
        return false;
    // The CNAB 400 detail holds the portfolio code in one position: any other
    // setting would move every later field of the record.
    return vxremessa::ComTamanho(GetCarteira(), {1},
                                 QString::fromUtf8("Preencha a carteira da conta do beneficiário nas "
                                                   "configurações com 101, 201, 102 ou um só caractere!"));
}

vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa240 p;
    // The remittance number is captured by value because the callback runs after Partes240 has
    // returned. The batch header carries the same number.
    p.HeaderArquivo = [NumeroRemessa] {
        TraceExec(QStringLiteral("GeraRemessa240.HeaderArquivo"), QStringLiteral("BOLSANTANDER310"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, cpFontes> v;
        v[cpTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpTransmissao] = c.Conta.CodTransmissao;
        v[cpNome] = c.Cedente.Nome;
        v[cpData] = Data8(Agora().date());
        v[cpRemessa] = QString::number(NumeroRemessa);
        return MontarRegistro(tabela("HeaderArquivoSantander"), v);
    };
    p.HeaderLote = [NumeroRemessa] {
        TraceExec(QStringLiteral("GeraRemessa240.HeaderLote"), QStringLiteral("BOLSANTANDER320"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, cpFontes> v;
        v[cpTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpTransmissao] = c.Conta.CodTransmissao;
        v[cpNome] = c.Cedente.Nome;
        v[cpRemessa] = QString::number(NumeroRemessa);
        v[cpData] = Data8(Agora().date());
        return MontarRegistro(tabela("HeaderLoteSantander"), v);
    };
    // Writes segments P, Q and R for one title, in that order. Each takes its sequence number only
    // after the segment before it has been added.
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLSANTANDER330"));
        const TVXBolConfig &c = BolConfig;
        const QString layout = QStringLiteral("240");
        // Read once so that the interest code and the interest date in this segment cannot
        // disagree.
        const bool juros = vxremessa::TemJuros();
        // Keeps the last nine digits of the account. Cutting from the left matters because number
        // fields keep the leading digits when a value is too long.
        const QString conta = Digitos(c.Conta.Conta).right(9);
        std::array<QString, cpFontes> v;
        v[cpNossoNumero] = GetNossoNumero(Slot, layout);
        v[cpSequencia] = QString::number(R.Proximo());
        v[cpAgencia] = Digitos(c.Conta.Agencia);
        v[cpAgenciaDV] = Digitos(c.Conta.AgenciaDV);
        v[cpConta] = conta;
        v[cpContaDV] = Digitos(c.Conta.ContaDV);
        v[cpTipoCobranca] = GetTipoCobranca();
        v[cpTipoCarteira] = GetTipoCarteira();
        v[cpTipoDocumento] = GetTipoDocumento();
        v[cpNumero] = T.NumeroDocumento;
        v[cpVencimento] = Data8(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 15);
        v[cpEspecie] = GetEspecieDoc(layout);
        v[cpAceite] = GetAceite();
        v[cpEmissao] = Data8(T.DataDocumento);
        v[cpCodigoJuros] = GetCodigoJuros(juros);
        v[cpDataJuros] = GetDataJuros(juros, layout, Slot);
        v[cpJuros] = jurosSantander(Slot, layout);
        v[cpCodigoDesconto] = GetCodigoDesconto(Slot);
        v[cpDataDesconto] = GetDataDesconto(layout, Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, layout);
        // The title's number goes out twice in this segment: unchanged in cpNumero and as 12
        // digits padded with zeros here.
        v[cpSeuNumero] = Numero(T.NumeroDocumento, 12);
        v[cpCodigoProtesto] = GetCodigoProtesto(layout);
        // A count that does not fit in two digits is refused rather than cut, since a shortened
        // count would mean another day.
        v[cpDiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[cpCodigoBaixa] = GetCodigoBaixa();
        v[cpDiasBaixa] = Dias(c.Titulo.DataBaixa, 2, QStringLiteral("CFB_TITULO_DATABAIXA"));
        R.Adicionar(MontarRegistro(tabela("SegmentoPSantander"), v));

        const TVXBolPessoa &pg = T.Pagador;
        const auto q = febraban240::ValoresQ(R.Proximo(), GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(MontarRegistro(tabela("SegmentoQSantander"), q));

        const bool multa = vxremessa::TemMulta();
        // Segment R gets an array of its own, so no value set for segment P can slip into it.
        std::array<QString, cpFontes> r;
        r[cpSequencia] = QString::number(R.Proximo());
        r[cpCodigoMulta] = GetCodigoMulta(multa, layout);
        r[cpDataMulta] = GetDataMulta(multa, Slot);
        r[cpMulta] = multaSantander(15);
        r[cpLinha1] = bol_getlinhainstrucao(1, 40);
        r[cpLinha2] = bol_getlinhainstrucao(2, 40);
        R.Adicionar(MontarRegistro(tabela("SegmentoRSantander"), r));
    };
    // Adds the batch and file trailers to p; the two codes are their trace locations.
    febraban240::Trailers(p, tabela("TrailerLoteSantander"), tabela("TrailerArquivoSantander"),
                          QStringLiteral("BOLSANTANDER340"), QStringLiteral("BOLSANTANDER350"));
    return p;
}

vxremessa::TRemessa400 Partes400()
{
    using namespace vxremessa;
    // The file's running total and the instruction lines, which depend on the
    // configuration only and are read once per file.
    struct TEstado
    {
        // Each detail adds its title's value and the trailer prints the sum. It is a currency
        // type, not a double, so that adding many titles does not gather binary rounding errors.
        rtl::Currency Total;
        QStringList Linhas;
    };
    // Header, detail and trailer share this one state, which lives as long as any of the callbacks
    // does.
    auto estado = std::make_shared<TEstado>();
    TRemessa400 p;
    p.Header = [estado] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLSANTANDER410"));
        const TVXBolConfig &c = BolConfig;
        // Resetting the total here lets the same parts write a second file without carrying over
        // the sum of the first.
        estado->Total = rtl::Currency();
        estado->Linhas = linhasInstrucaoSantander();
        std::array<QString, cpFontes> v;
        v[cpTransmissao] = c.Conta.CodTransmissao;
        v[cpNome] = c.Cedente.Nome;
        v[cpData] = Data6(Agora().date());
        return MontarRegistro(tabela("Header400Santander"), v);
    };
    p.Detalhe = [estado](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLSANTANDER420"));
        const TVXBolConfig &c = BolConfig;
        const QString layout = QStringLiteral("400");
        const TVXBolPessoa &pg = T.Pagador;
        // These two account characters are repeated in every type 2 record of the title, so they
        // are taken once, before the main record is filled.
        const QString ultimoDigitoConta = c.Conta.Conta.right(1);
        const QString contaDV = c.Conta.ContaDV.left(1);
        std::array<QString, cpFontes> v;
        v[cpTipoInscCedente] = QStringLiteral("0") + GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpTransmissao] = c.Conta.CodTransmissao;
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpNossoNumero] = GetNossoNumero(Slot, layout);
        v[cpCodigoMulta] = GetCodigoMulta(vxremessa::TemMulta(), layout);
        v[cpMulta] = multaSantander(4);
        v[cpDataJuros] = GetDataJuros(vxremessa::TemJuros(), layout, Slot);
        v[cpCarteira] = GetCarteira();
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpAgencia] = GetAgencia();
        v[cpEspecie] = GetEspecieDoc(layout);
        v[cpEmissao] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = GetCodigoProtesto(layout);
        v[cpInstrucao2] = Numero(c.Titulo.Instrucao2, 2);
        v[cpJuros] = jurosSantander(Slot, layout);
        v[cpDataDesconto] = GetDataDesconto(layout, Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, layout);
        v[cpTipoInsc] = QStringLiteral("0") + GetTipoInsc(pg.CPFCNPJ);
        ValoresPagador(v, pg, 40);
        v[cpUltimoDigitoConta] = ultimoDigitoConta;
        v[cpContaDV] = contaDV;
        v[cpDiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Tipo1Santander"), v));
        // Added once per title, with the main record; the type 2 records below carry no value.
        estado->Total += T.Valor;

        // Every title repeats all the instruction lines right after its main record: with three
        // lines, each title takes four consecutive sequence numbers. With no lines it has the main
        // record alone.
        for (const QString &linha : estado->Linhas) {
            std::array<QString, cpFontes> m;
            m[cpTransmissao] = c.Conta.CodTransmissao;
            m[cpLinha] = linha;
            m[cpUltimoDigitoConta] = ultimoDigitoConta;
            m[cpContaDV] = contaDV;
            m[cpSequencia] = QString::number(R.Proximo());
            R.Adicionar(MontarRegistro(tabela("Tipo2Santander"), m));
        }
    };
    // Sequencia is the trailer's own number, so taking away 2 leaves out both header and trailer.
    // With two titles and one instruction line, the details are 2 to 5, the trailer is 6 and the
    // count is 4, type 2 records included.
    p.Trailer = [estado](int Sequencia) {
        TraceExec(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLSANTANDER430"));
        std::array<QString, cpFontes> v;
        // The detail records: every line but the header.
        v[cpRegistros] = QString::number(Sequencia - 2);
        v[cpTotal] = Dinheiro(estado->Total, 13);
        v[cpSequencia] = QString::number(Sequencia);
        return MontarRegistro(tabela("Trailer400Santander"), v);
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLSANTANDER300"));
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

// The remittance number is accepted but not used, as no record of the 400 layout is given it.
void GeraRemessa400(const QString &Arquivo, int)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLSANTANDER400"));
    vxremessa::GravarRemessa400(Arquivo, Partes400());
}

} // namespace vx_boleto_banco_santander_033
