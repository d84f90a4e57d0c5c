/*
 * Turns the configuration and the title slots into CNAB 240 and CNAB 400 remittances. Partes240
 * and Partes400 return callbacks for the shared writers; these gather texts from the field
 * routines into an array, and MontarRegistro lays it out by the bank's table. Routines that serve
 * both files take the layout as "240" or "400" and change codes or widths with it. Check digits
 * come from TRADuCaixaEconomicaSICOB. The detail callbacks read most settings at the first title
 * and keep them, so a set of parts belongs to one configuration.
 */
#include "vx_boleto_banco_caixa_105.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "radubancocaixasicob.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vx_boleto_banco_caixa_105 {

namespace {

// The records of layouts/caixa_105.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"caixa_105"};

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

// ---- helpers

// The last `n` characters of a text (the whole text when shorter).
QString ultimosCaixa105(const QString &texto, int n)
{
    return texto.size() > n ? texto.right(n) : texto;
}

// The values of the two headers: the same beneficiary fields in both.
std::array<QString, cpFontes> valoresHeaderCaixa105(int NumeroRemessa)
{
    using namespace vxremessa;
    const TVXBolConfig &c = BolConfig;
    const QString codigo = GetCodigoCedente();
    // The common values come first and the bank's entries are set over them. The agency goes in
    // twice, as typed and as digits only.
    std::array<QString, cpFontes> v = ValoresHeader240(NumeroRemessa);
    v[cpTipoInsc] = vxremessa::GetTipoInsc(c.Cedente.CPFCNPJ);
    v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
    v[cpAgencia] = c.Conta.Agencia;
    // The code's last 8 characters as typed, then zeros.
    v[cpCodigo11] = (ultimosCaixa105(codigo, 8) + Zeros(11)).left(11);
    // Three check digits follow from the same code: this one covers agency and code, the empty
    // agency below selects the code alone, and calcula_dv_agenciacedente is asked for its short
    // form.
    v[cpDvComAgencia] = calcula_dv_cedente(codigo, c.Conta.Agencia);
    v[cpAgenciaDigitos] = Digitos(c.Conta.Agencia);
    v[cpAgenciaDV] = Digitos(c.Conta.AgenciaDV).left(1);
    v[cpCodigoDigitos] = Digitos(codigo);
    v[cpDvSemAgencia] = calcula_dv_cedente(codigo, QString());
    v[cpDvAgenciaCedente] = calcula_dv_agenciacedente(codigo, true);
    return v;
}

} // namespace

// ---- field routines

QString GetResponsavelEmissao()
{
    TraceExec(QStringLiteral("GetResponsavelEmissao"), QStringLiteral("BOLCAIXA1051"));
    return vxremessa::ResponsavelEmissao();
}

QString GetCodigoCedente()
{
    TraceExec(QStringLiteral("GetCodigoCedente"), QStringLiteral("BOLCAIXA1052"));
    return vxremessa::CodigoCedente();
}

// The digit covers different text depending on Agencia. With agency 1234 and code 87000000123 it
// is worked out over 123487000000123; with an empty or blank agency, only over the last 8
// characters of the code, 00000123. The code is used as typed, so punctuation in it takes up some
// of those characters.
QString calcula_dv_cedente(const QString &Codigo, const QString &Agencia)
{
    TraceExec(QStringLiteral("calcula_dv_cedente"), QStringLiteral("BOLCAIXA1053"));
    if (!Agencia.trimmed().isEmpty())
        return TRADuCaixaEconomicaSICOB::DigitoPadrao(ultimosCaixa105(Agencia, 4) +
                                                      ultimosCaixa105(Codigo, 11));
    return TRADuCaixaEconomicaSICOB::DigitoPadrao(ultimosCaixa105(Codigo, 8));
}

// Curta chooses how wide the last 8 characters of the code are padded, 8 or 12 positions. Agency
// 1234 and code 12345678 give 123412345678 for the headers and 1234000012345678 for segment P, so
// the two digits can differ. The agency is taken whole here, not cut to 4 characters.
QString calcula_dv_agenciacedente(const QString &Codigo, bool Curta)
{
    TraceExec(QStringLiteral("calcula_dv_agenciacedente"), QStringLiteral("BOLCAIXA1054"));
    return TRADuCaixaEconomicaSICOB::DigitoPadrao(
        BolConfig.Conta.Agencia + vxremessa::Numero(ultimosCaixa105(Codigo, 8), Curta ? 8 : 12));
}

QString GetCodigoCedenteMontado()
{
    TraceExec(QStringLiteral("GetCodigoCedenteMontado"), QStringLiteral("BOLCAIXA1055"));
    const QString codigo = GetCodigoCedente();
    const QString agencia = BolConfig.Conta.Agencia;
    // Four characters of agency, three and eight of the code and one check digit make 16. Code
    // 87000000123 at agency 1234 gives 1234, 870, 00000123 and the digit. This needs a code of at
    // least 11 characters: with only 8, its first three would appear twice.
    const QString montado = ultimosCaixa105(agencia, 4) + ultimosCaixa105(codigo, 11).left(3) +
                            ultimosCaixa105(codigo, 8) + calcula_dv_cedente(codigo, agencia);
    return vxremessa::Numero(montado, 16);
}

// The carteira comes from the configuration and not from the title, so the titles of a file share
// it.
QString formata_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("formata_nossonumero"), QStringLiteral("BOLCAIXA1056"));
    // "SR" numbers are padded with zeros: blanks would reach the check digit
    // and the bank's numeric field.
    return TRADuCaixaEconomicaSICOB::NossoNumeroComPrefixo(BolConfig.Titulo.Carteira,
                                                           vxremessa::Digitos(Numero), false);
}

// Takes the document number as typed and formats it itself. A number that has already been through
// formata_nossonumero would be formatted a second time before the digit is worked out.
QString calcula_dv_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero"), QStringLiteral("BOLCAIXA1057"));
    return TRADuCaixaEconomicaSICOB::DigitoNossoNumero(vxremessa::Digitos(formata_nossonumero(Numero)));
}

QString GetCarteira()
{
    TraceExec(QStringLiteral("GetCarteira"), QStringLiteral("BOLCAIXA1058"));
    return QString::number(TRADuCaixaEconomicaSICOB::CarteiraToCodigo(BolConfig.Titulo.Carteira));
}

QString GetNossoNumero(const QString &Layout, int Indice)
{
    TraceExec(QStringLiteral("GetNossoNumero"), QStringLiteral("BOLCAIXA1059"));
    const QString &numero = BolTitulos.Item(Indice).NumeroDocumento;
    // Nine blanks and eleven positions for number and check digit together make 20. The test for a
    // missing number below applies to CNAB 400 only.
    if (Layout == QLatin1String("240"))
        return vxremessa::Brancos(9) +
               vxremessa::Numero(formata_nossonumero(numero) + calcula_dv_nossonumero(numero), 11);
    const QString carteira = GetCarteira();
    const bool semNumero = carteira == QLatin1String("11") || carteira == QLatin1String("31") ||
                           carteira == QLatin1String("51") || GetResponsavelEmissao() == QLatin1String("1");
    // Ten zeros, and a blank in place of the check digit, stand for a number not given. The result
    // is 11 characters long, like the numbered case below with its ten digits and check digit.
    if (semNumero)
        return vxremessa::Zeros(10) + QLatin1Char(' ');
    return vxremessa::Numero(formata_nossonumero(numero), 10) + calcula_dv_nossonumero(numero);
}

QString GetEspecieDoc(const QString &Layout)
{
    TraceExec(QStringLiteral("GetEspecieDoc"), QStringLiteral("BOLCAIXA10510"));
    // The same document has different codes in the two layouts: ND is 19 in CNAB 240 and 13 in
    // CNAB 400. The CNAB 400 abbreviations all have two letters, so only the first pair of lists
    // needs blanks after some codes to keep both at the same position.
    if (Layout == QLatin1String("240"))
        return vxremessa::EspecieDoc(
            BolConfig.Titulo.EspecieDoc,
            QStringLiteral("CH|DM|DMI|DS|DSI|DR|LC|NCC|NCE|NCI|NCR|NP|NPR|TM|TS|NS|RC|FAT|ND|AP|ME|PC|"),
            QStringLiteral("01|02|03 |04|05 |06|07|08 |09 |10 |11 |12|13 |14|15|16|17|18 |19|20|21|22|"),
            QStringLiteral("02"));
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|RC|LC|WA|DS|ND|"),
                                 QStringLiteral("01|02|03|05|08|09|12|13|"), QStringLiteral("01"));
}

QString GetAceite()
{
    TraceExec(QStringLiteral("GetAceite"), QStringLiteral("BOLCAIXA10511"));
    return vxremessa::Aceite();
}

QString GetCodigoProtesto(const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoProtesto"), QStringLiteral("BOLCAIXA10512"));
    const TVXBolTitulo &t = BolConfig.Titulo;
    if (Layout == QLatin1String("240"))
        return t.DataProtesto == 0 ? QStringLiteral("3") : QStringLiteral("1");
    // A typed first instruction wins over the protest days; "9" becomes 09.
    if (!t.Instrucao1.trimmed().isEmpty())
        return vxremessa::Numero(t.Instrucao1.trimmed(), 2);
    // Only 3, 4 and 5 days have a code of their own, and zero gives 07. Other periods get 06 while
    // the days themselves go into cpDiasProtesto: 10 days give 06 there and 10 in that entry.
    switch (t.DataProtesto) {
    case 0:
        return QStringLiteral("07");
    case 3:
        return QStringLiteral("03");
    case 4:
        return QStringLiteral("04");
    case 5:
        return QStringLiteral("05");
    default:
        return QStringLiteral("06");
    }
}

QString GetCodigoBaixa()
{
    TraceExec(QStringLiteral("GetCodigoBaixa"), QStringLiteral("BOLCAIXA10513"));
    return BolConfig.Titulo.DataBaixa != 0 ? QStringLiteral("1") : QStringLiteral("2");
}

QString GetCodigoJuros(bool TemJuros)
{
    TraceExec(QStringLiteral("GetCodigoJuros"), QStringLiteral("BOLCAIXA10514"));
    return TemJuros ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetDataJuros(bool TemJuros, int Indice)
{
    TraceExec(QStringLiteral("GetDataJuros"), QStringLiteral("BOLCAIXA10515"));
    return vxremessa::DataJuros(TemJuros, Indice);
}

QString GetCodigoDesconto(int Indice)
{
    TraceExec(QStringLiteral("GetCodigoDesconto"), QStringLiteral("BOLCAIXA10516"));
    return vxremessa::CodigoDesconto(Indice);
}

QString GetDataDesconto(const QString &Layout, int Indice)
{
    TraceExec(QStringLiteral("GetDataDesconto"), QStringLiteral("BOLCAIXA10517"));
    return vxremessa::DataDesconto(Indice, Layout == QLatin1String("240"));
}

QString GetCodigoMulta(bool TemMulta)
{
    TraceExec(QStringLiteral("GetCodigoMulta"), QStringLiteral("BOLCAIXA10518"));
    return TemMulta ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetDataMulta(bool TemMulta, const QString &Layout, int Indice)
{
    TraceExec(QStringLiteral("GetDataMulta"), QStringLiteral("BOLCAIXA10519"));
    const bool cnab240 = Layout == QLatin1String("240");
    // Without a fine the field gets zeros as wide as the date they replace, 8 or 6 digits.
    if (!TemMulta)
        return vxremessa::Zeros(cnab240 ? 8 : 6);
    // The days come from DataJuros, so a change to the interest delay moves the date of the fine
    // as well.
    const QDate data = BolTitulos.Item(Indice).Vencimento.addDays(BolConfig.Titulo.DataJuros);
    return cnab240 ? vxremessa::Data8(data) : vxremessa::Data6(data);
}

QString GetInicioTransacao400()
{
    TraceExec(QStringLiteral("GetInicioTransacao400"), QStringLiteral("BOLCAIXA10520"));
    // Blanks around the number do not count. An empty Convenio gives 1, and CamposObrigatorios
    // does not ask for one.
    return BolConfig.Conta.Convenio.trimmed().size() < 7 ? QStringLiteral("1") : QStringLiteral("7");
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios"), QStringLiteral("BOLCAIXA1050"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, AgenciaDV, Codigo, Conta, ContaDV, Carteira});
}

// ---- the files

vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa240 p;
    Headers240(
        p, tabela("HeaderArquivoCaixa105"), tabela("HeaderLoteCaixa105"),
        [NumeroRemessa] { return valoresHeaderCaixa105(NumeroRemessa); }, QStringLiteral("BOLCAIXA105310"),
        QStringLiteral("BOLCAIXA105320"));
    // What the configuration fixes for every title, read once per file.
    struct Fixos
    {
        QString Codigo, AgenciaDigitos, AgenciaDV, CodigoDigitos, DvSemAgencia, DvLonga, Emissao, Especie,
            Aceite, CodigoProtesto, DiasProtesto, CodigoBaixa, DiasBaixa, Multa, Linha1, Linha2;
        bool Juros = false, TemMulta = false;
    };
    // The cache sits behind a shared pointer so that it outlives this call and copies of the
    // callback fill and read one instance.
    auto fixos = std::make_shared<Fixos>();
    p.Detalhe = [fixos](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLCAIXA105330"));
        const TVXBolConfig &c = BolConfig;
        Fixos &f = *fixos;
        // A null Codigo marks the cache as not yet filled. The first title fills it and later
        // titles reuse it, so settings changed between titles do not reach these entries. Should
        // the code itself read back as null, the block runs again at each title.
        if (f.Codigo.isNull()) {
            f.Codigo = GetCodigoCedente();
            f.AgenciaDigitos = Digitos(c.Conta.Agencia);
            f.AgenciaDV = Digitos(c.Conta.AgenciaDV).left(1);
            f.CodigoDigitos = Digitos(f.Codigo);
            f.DvSemAgencia = calcula_dv_cedente(f.Codigo, QString());
            f.DvLonga = calcula_dv_agenciacedente(f.Codigo, false);
            // The field takes the emission code twice: 1 becomes 11.
            f.Emissao = GetResponsavelEmissao() + GetResponsavelEmissao();
            f.Especie = GetEspecieDoc(QStringLiteral("240"));
            f.Aceite = GetAceite();
            f.CodigoProtesto = GetCodigoProtesto(QStringLiteral("240"));
            f.DiasProtesto = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
            f.CodigoBaixa = GetCodigoBaixa();
            f.DiasBaixa = Dias(c.Titulo.DataBaixa, 3, QStringLiteral("CFB_TITULO_DATABAIXA"));
            f.Juros = vxremessa::TemJuros();
            f.TemMulta = vxremessa::TemMulta();
            // The percentage goes out in hundredths: 2.5 becomes 250, written as 000000000000250.
            f.Multa = Numero(std::llround(c.Titulo.ValorMulta * 100), 15);
            f.Linha1 = bol_getlinhainstrucao(1, 40);
            f.Linha2 = bol_getlinhainstrucao(2, 40);
        }
        std::array<QString, cpFontes> v;
        // The three segments have an array each but draw their numbers from one counter. Proximo
        // must be called in the order in which the records are added, or the sequence in the file
        // would not rise line by line.
        v[cpSequencia] = QString::number(R.Proximo());
        v[cpAgenciaDigitos] = f.AgenciaDigitos;
        v[cpAgenciaDV] = f.AgenciaDV;
        v[cpCodigoDigitos] = f.CodigoDigitos;
        v[cpDvSemAgencia] = f.DvSemAgencia;
        // The long form, with the code in 12 positions; the headers use the short one.
        v[cpDvAgenciaCedente] = f.DvLonga;
        v[cpNossoNumero] = GetNossoNumero(QStringLiteral("240"), Slot);
        v[cpEmissao] = f.Emissao;
        v[cpNumero] = T.NumeroDocumento;
        v[cpVencimento] = Data8(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 15);
        v[cpEspecie] = f.Especie;
        v[cpAceite] = f.Aceite;
        v[cpEmissaoData] = Data8(T.DataDocumento);
        v[cpCodigoJuros] = GetCodigoJuros(f.Juros);
        v[cpDataJuros] = GetDataJuros(f.Juros, Slot);
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 15);
        v[cpCodigoDesconto] = GetCodigoDesconto(Slot);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("240"), Slot);
        v[cpDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("240"));
        v[cpCodigoProtesto] = f.CodigoProtesto;
        v[cpDiasProtesto] = f.DiasProtesto;
        v[cpCodigoBaixa] = f.CodigoBaixa;
        v[cpDiasBaixa] = f.DiasBaixa;
        R.Adicionar(MontarRegistro(tabela("SegmentoPCaixa105"), v));

        const TVXBolPessoa &pg = T.Pagador;
        const auto q = febraban240::ValoresQ(R.Proximo(), vxremessa::GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(MontarRegistro(tabela("SegmentoQCaixa105"), q));

        std::array<QString, cpFontes> r;
        r[cpSequencia] = QString::number(R.Proximo());
        r[cpCodigoMulta] = GetCodigoMulta(f.TemMulta);
        r[cpDataMulta] = GetDataMulta(f.TemMulta, QStringLiteral("240"), Slot);
        r[cpMulta] = f.Multa;
        r[cpLinha1] = f.Linha1;
        r[cpLinha2] = f.Linha2;
        R.Adicionar(MontarRegistro(tabela("SegmentoRCaixa105"), r));
    };
    // The shared trailers take their figures without help from Detalhe, which keeps no sum of the
    // values here.
    febraban240::Trailers(p, tabela("TrailerLoteCaixa105"), tabela("TrailerArquivoCaixa105"),
                          QStringLiteral("BOLCAIXA105340"), QStringLiteral("BOLCAIXA105350"));
    return p;
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa400 p;
    p.Header = [NumeroRemessa] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLCAIXA105410"));
        std::array<QString, cpFontes> v;
        v[cpCodigoMontado] = GetCodigoCedenteMontado();
        v[cpNome] = BolConfig.Cedente.Nome.left(30);
        v[cpData] = Data6(Agora().date());
        v[cpRemessa] = QString::number(NumeroRemessa);
        return MontarRegistro(tabela("Header400Caixa105"), v);
    };
    struct Fixos
    {
        QString TipoInsc, CNPJ, CodigoMontado, Carteira, Especie, Aceite, CodigoProtesto, Instrucao2,
            Instrucao3, DiasProtesto, Inicio, Linha1;
        QStringList Linhas;
        bool TemMulta = false, Mensagem = false;
    };
    auto fixos = std::make_shared<Fixos>();
    p.Detalhe = [fixos](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLCAIXA105420"));
        const TVXBolConfig &c = BolConfig;
        Fixos &f = *fixos;
        // TipoInsc plays the part Codigo has in Partes240: null means that the cache is still to
        // be filled.
        if (f.TipoInsc.isNull()) {
            f.TipoInsc = vxremessa::GetTipoInsc(c.Cedente.CPFCNPJ);
            f.CNPJ = Digitos(c.Cedente.CPFCNPJ);
            f.CodigoMontado = GetCodigoCedenteMontado();
            f.Carteira = GetCarteira();
            f.Especie = GetEspecieDoc(QStringLiteral("400"));
            f.Aceite = GetAceite();
            f.CodigoProtesto = GetCodigoProtesto(QStringLiteral("400"));
            f.Instrucao2 = c.Titulo.Instrucao2;
            // Padding to two digits first lets 1 and 01 both switch on the message record in the
            // comparison below.
            f.Instrucao3 = Numero(c.Titulo.Instrucao3, 2);
            f.DiasProtesto = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
            f.Inicio = GetInicioTransacao400();
            f.Linha1 = bol_getlinhainstrucao(1, 30);
            f.TemMulta = vxremessa::TemMulta();
            f.Mensagem = f.Instrucao3 == QLatin1String("01");
            if (f.Mensagem)
                for (int linha = 2; linha <= 7; ++linha)
                    f.Linhas << bol_getlinhainstrucao(linha, 40);
        }
        // Worked out once, since the detail and its message record must carry the same number.
        const QString nossoNumero = GetNossoNumero(QStringLiteral("400"), Slot);
        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, cpFontes> v;
        v[cpInicio] = f.Inicio;
        v[cpTipoInsc] = f.TipoInsc;
        v[cpCNPJ] = f.CNPJ;
        v[cpCodigoMontado] = f.CodigoMontado;
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpNossoNumero] = nossoNumero;
        v[cpLinha1] = f.Linha1;
        v[cpCarteira] = f.Carteira;
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpEspecie] = f.Especie;
        v[cpAceite] = f.Aceite;
        v[cpEmissao] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = f.CodigoProtesto;
        v[cpInstrucao2] = f.Instrucao2;
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("400"), Slot);
        v[cpDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        // Beneficiary and payer stand in one record here, so the payer's type needs an entry of
        // its own; cpTipoInsc already holds the beneficiary's.
        v[cpTipoInscPagador] = vxremessa::GetTipoInsc(pg.CPFCNPJ);
        ValoresPagador(v, pg, 40);
        // The fine that follows this date is an amount, not the percentage CNAB 240 gets: 2
        // percent of 150.00 is 3.00, written as 0000000300.
        v[cpDataMulta] = GetDataMulta(f.TemMulta, QStringLiteral("400"), Slot);
        // The fine in centavos, like every other amount of the record.
        v[cpMulta] = Dinheiro(c.Titulo.ValorMulta / 100.0 * T.Valor.toDouble(), 10);
        v[cpInstrucao3] = f.Instrucao3;
        v[cpDiasProtesto] = f.DiasProtesto;
        // Numbers count records and not titles: a title with a message record uses two.
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Detalhe400Caixa105"), v));

        if (!f.Mensagem)
            return;
        // A new array keeps the amounts and dates of the detail out of the message record.
        std::array<QString, cpFontes> m;
        m[cpTipoInsc] = f.TipoInsc;
        m[cpCNPJ] = f.CNPJ;
        m[cpCodigoMontado] = f.CodigoMontado;
        m[cpNossoNumero] = nossoNumero;
        m[cpCarteira] = f.Carteira;
        // The index is worked out from cpLinha2, so the six line entries must stay consecutive in
        // their enumeration. The list's value() gives an empty text for an index past its end.
        for (int linha = 0; linha < 6; ++linha)
            m[static_cast<size_t>(cpLinha2 + linha)] = f.Linhas.value(linha);
        m[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Mensagem400Caixa105"), m));
    };
    p.Trailer = vxremessa::Trailer400(tabela("Trailer400Caixa105"), QStringLiteral("BOLCAIXA105430"));
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLCAIXA105300"));
    // Parts are built anew for each file, so the cache starts empty and picks up the current
    // configuration.
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLCAIXA105400"));
    // As with CNAB 240, this function does not check the required settings; CamposObrigatorios is
    // a separate call.
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_caixa_105
