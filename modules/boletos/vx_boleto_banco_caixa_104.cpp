/*
 * Builds the bank's CNAB 240 remittance as a set of callbacks and hands them to the shared writer.
 * Each callback in Partes240 fills an array of texts indexed by the cp constants, and
 * MontarRegistro lays it out by a record of the bank's table. The field routines make those texts
 * from BolConfig and from the title in a BolTitulos slot. The callbacks share a running sum: the
 * file header clears it, each title adds to it and the batch trailer writes it, so they must run
 * in that order.
 */
#include "vx_boleto_banco_caixa_104.h"
#include "vx_boleto_layout.h"

#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vx_boleto_banco_caixa_104 {

namespace {

// The records of layouts/caixa_104.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"caixa_104"};

using enum vxremessa::TFonte;

using namespace cnab;

// ---- field routines

QString GetResponsavelEmissao()
{
    TraceExec(QStringLiteral("GetResponsavelEmissao : String"), QStringLiteral("BOLCAIXA104_100"));
    return BolConfig.Conta.BancoEmite ? QStringLiteral("11") : QStringLiteral("20");
}

QString GetCodigoCedente()
{
    TraceExec(QStringLiteral("GetCodigoCedente : String"), QStringLiteral("BOLCAIXA104_110"));
    return vxremessa::CodigoCedente();
}

// The shared routine with this bank's trace texts attached. It is called like a function, for the
// beneficiary in the headers and for the payer in the details.
constexpr vxremessa::TRastreada<vxremessa::GetTipoInsc> GetTipoInsc{"GetTipoInsc : String",
                                                                    "BOLCAIXA104_120"};

// DSI starts at position 13 of the first list, and position 13 of the second holds 05. A
// three-letter abbreviation added without the blank after its code would shift the codes behind
// it. The last argument, 02, is also the code of DM.
QString GetEspecieDoc()
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLCAIXA104_130"));
    // The lookup finds a code at its abbreviation's place: the codes are
    // padded to the abbreviations' widths.
    return vxremessa::EspecieDoc(
        BolConfig.Titulo.EspecieDoc,
        QStringLiteral(
            "CH|DM|DMI|DS|DSI|DR|LC|NCC|NCE|NCI|NCR|NP|NPR|TM|TS|NS|RC|FAT|ND|AP|ME|PC|NF|DD|CPR|"),
        QStringLiteral(
            "01|02|03 |04|05 |06|07|08 |09 |10 |11 |12|13 |14|15|16|17|18 |19|20|21|22|23|24|25 |"),
        QStringLiteral("02"));
}

QString GetCodigoProtesto()
{
    TraceExec(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLCAIXA104_140"));
    // DataProtesto is a number of days, not a date; zero means no protest and gives 3.
    return BolConfig.Titulo.DataProtesto != 0 ? QStringLiteral("1") : QStringLiteral("3");
}

QString GetCodigoBaixa()
{
    TraceExec(QStringLiteral("GetCodigoBaixa : String"), QStringLiteral("BOLCAIXA104_150"));
    return BolConfig.Titulo.DataBaixa != 0 ? QStringLiteral("1") : QStringLiteral("2");
}

constexpr vxremessa::TRastreada<vxremessa::Aceite> GetAceite{"GetAceite : String", "BOLCAIXA104_160"};

QString GetCodigoJuros(bool TemJuros)
{
    TraceExec(QStringLiteral("GetCodigoJuros : String"), QStringLiteral("BOLCAIXA104_170"));
    return TemJuros ? QStringLiteral("2") : QStringLiteral("3");
}

QString GetDataJuros(bool TemJuros, int Slot)
{
    TraceExec(QStringLiteral("GetDataJuros : String"), QStringLiteral("BOLCAIXA104_180"));
    return vxremessa::DataJuros(TemJuros, Slot);
}

constexpr vxremessa::TRastreada<vxremessa::CodigoDesconto> GetCodigoDesconto{"GetCodigoDesconto : String",
                                                                             "BOLCAIXA104_190"};

QString GetDataDesconto(int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLCAIXA104_200"));
    if (!vxremessa::TemDesconto(Slot))
        return vxremessa::Zeros(8);
    // DataDesconto counts days back from the due date: with 5, a title due on the 20th has the
    // 15th here. The zeros above are as wide as this date.
    return vxremessa::Data8(BolTitulos.Item(Slot).Vencimento.addDays(-BolConfig.Titulo.DataDesconto));
}

constexpr vxremessa::TRastreada<vxremessa::GetValorDesconto> GetValorDesconto{"GetValorDesconto : String",
                                                                              "BOLCAIXA104_210"};

QString GetCodigoMulta(bool TemMulta)
{
    TraceExec(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLCAIXA104_220"));
    // Code 2 goes with a percentage, which is how Partes240 writes ValorMulta.
    return TemMulta ? QStringLiteral("2") : QStringLiteral("0");
}

constexpr vxremessa::TRastreada<vxremessa::DataMulta> GetDataMulta{"GetDataMulta : String",
                                                                   "BOLCAIXA104_230"};

} // namespace

// The carteira is compared exactly, so "rg" in small letters is refused. RG and document number
// 123-45 give 14 and 000000000012345, 17 characters in all.
QString formata_nossonumero(const QString &Numero, const QString &Carteira)
{
    TraceExec(QStringLiteral("formata_nossonumero : String"), QStringLiteral("BOLCAIXA104_240"));
    QString prefixo;
    if (Carteira == QLatin1String("RG"))
        prefixo = QStringLiteral("14");
    else if (Carteira == QLatin1String("SR"))
        prefixo = QStringLiteral("24");
    else
        vxremessa::Recusar(QString::fromUtf8("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""));
    return prefixo + vxremessa::Numero(vxremessa::Digitos(Numero), 15);
}

QString GetNossoNumero(int Slot)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLCAIXA104_250"));
    const QString formatado =
        formata_nossonumero(BolTitulos.Item(Slot).NumeroDocumento, BolConfig.Titulo.Carteira);
    // Relies on the fixed split of 2 and 15 characters: RG and document number 12345 give
    // 00014000000000012345.
    return QStringLiteral("000") + formatado.left(2) + vxremessa::Numero(formatado.mid(2, 15), 15);
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLCAIXA104_010"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, AgenciaDV, Codigo, Carteira}, GetCodigoCedente);
}

// Writes nothing itself: the callbacks run later and read BolConfig at that moment. They capture
// by value because they outlive this call, and the sum sits behind a shared pointer so that their
// copies see one total.
vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    // Values of the header parts, read once per file.
    auto cabecalho = [NumeroRemessa] {
        const TVXBolConfig &c = BolConfig;
        // The common header values come first and this bank's entries are set over them; the
        // assignment replaces the whole array, so the reverse order would lose them.
        std::array<QString, cpFontes> v = ValoresHeader240(NumeroRemessa);
        v[cpTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpAgencia] = Digitos(c.Conta.Agencia);
        v[cpAgenciaDV] = Digitos(c.Conta.AgenciaDV).left(1);
        v[cpCodigo] = Digitos(GetCodigoCedente());
        return v;
    };
    // The sum of the values written, in reais as the batch trailer reads it.
    auto soma = std::make_shared<double>(0.0);
    TRemessa240 p;
    // Clearing the sum here lets one set of parts write a second file without the first file's
    // total in its trailer.
    p.HeaderArquivo = [cabecalho, soma] {
        TraceExec(QStringLiteral("GeraRemessa240.HeaderArquivo"), QStringLiteral("BOLCAIXA104_310"));
        *soma = 0;
        return MontarRegistro(tabela("HeaderArquivoCaixa104"), cabecalho());
    };
    p.HeaderLote = [cabecalho] {
        TraceExec(QStringLiteral("GeraRemessa240.HeaderLote"), QStringLiteral("BOLCAIXA104_320"));
        return MontarRegistro(tabela("HeaderLoteCaixa104"), cabecalho());
    };
    // Writes the three segments of one title from a single array. The array is new for each title,
    // so nothing of the previous payer carries over.
    p.Detalhe = [soma](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLCAIXA104_330"));
        const TVXBolConfig &c = BolConfig;
        const bool juros = c.Titulo.ValorJuros != 0;
        const bool multa = c.Titulo.ValorMulta != 0;
        std::array<QString, cpFontes> v;
        // The number first: a carteira other than RG and SR stops the run here.
        v[cpNossoNumero] = GetNossoNumero(Slot);
        v[cpAgencia] = Digitos(c.Conta.Agencia);
        v[cpAgenciaDV] = Digitos(c.Conta.AgenciaDV).left(1);
        v[cpCodigo] = Digitos(GetCodigoCedente());
        v[cpResponsavel] = GetResponsavelEmissao();
        v[cpNumero] = T.NumeroDocumento;
        v[cpVencimento] = Data8(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 15);
        v[cpEspecie] = GetEspecieDoc();
        v[cpAceite] = GetAceite();
        v[cpEmissao] = Data8(T.DataDocumento);
        v[cpCodigoJuros] = GetCodigoJuros(juros);
        v[cpDataJuros] = GetDataJuros(juros, Slot);
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 15);
        v[cpCodigoDesconto] = GetCodigoDesconto(Slot);
        v[cpDataDesconto] = GetDataDesconto(Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, QStringLiteral("240"));
        v[cpCodigoProtesto] = GetCodigoProtesto();
        v[cpDiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[cpCodigoBaixa] = GetCodigoBaixa();
        v[cpDiasBaixa] = Dias(c.Titulo.DataBaixa, 3, QStringLiteral("CFB_TITULO_DATABAIXA"));
        const TVXBolPessoa &pg = T.Pagador;
        // In the details cpTipoInsc is the payer's type; the headers put the beneficiary's there.
        v[cpTipoInsc] = GetTipoInsc(pg.CPFCNPJ);
        ValoresPagador(v, pg, 40);
        v[cpCodigoMulta] = GetCodigoMulta(multa);
        v[cpDataMulta] = GetDataMulta(multa, Slot);
        // The percentage goes out in hundredths: 2.5 becomes 250. Rounding keeps a product that
        // falls just under a whole number, as binary fractions can, from losing a hundredth.
        v[cpMulta] = QString::number(std::llround(c.Titulo.ValorMulta * 100));

        // Proximo is called right before each record is added, so the sequence follows the order
        // P, Q, R. Only this entry changes between the three.
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("SegmentoPCaixa104"), v));
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("SegmentoQCaixa104"), v));
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("SegmentoRCaixa104"), v));
        // The sum in reais, kept in ten-thousandths as the amounts are.
        *soma = (*soma * 10000 + static_cast<double>(T.Valor.raw())) / 10000;
    };
    // Must run after the last title. Titles of 10.50 and 20.25 add 105000 and 202500
    // ten-thousandths, the sum reads 30.75 and the trailer gets 3075 centavos. A title joins the
    // sum only after its three records were added.
    p.TrailerLote = [soma](const TTotais240 &t) {
        TraceExec(QStringLiteral("GeraRemessa240.TrailerLote"), QStringLiteral("BOLCAIXA104_340"));
        std::array<QString, cpFontes> v;
        v[cpRegistrosLote] = QString::number(t.RegistrosLote());
        v[cpTitulos] = QString::number(t.Titulos);
        v[cpValor] = QString::number(std::llround(*soma * 100));
        return MontarRegistro(tabela("TrailerLoteCaixa104"), v);
    };
    p.TrailerArquivo = [](const TTotais240 &t) {
        TraceExec(QStringLiteral("GeraRemessa240.TrailerArquivo"), QStringLiteral("BOLCAIXA104_350"));
        std::array<QString, cpFontes> v;
        v[cpRegistrosArquivo] = QString::number(t.RegistrosArquivo());
        return MontarRegistro(tabela("TrailerArquivoCaixa104"), v);
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLCAIXA104_300"));
    // The required settings are not checked in this function; CamposObrigatorios is a separate
    // call.
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

} // namespace vx_boleto_banco_caixa_104
