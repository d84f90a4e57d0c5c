/*
 * Turns the loaded titles into a 400-column remittance for one bank. Partes400 bundles three
 * callbacks and GeraRemessa400 hands them to the shared writer, GravarRemessa400. A callback fills
 * an array of texts indexed by the cp constants, and MontarRegistro lays that array out by a named
 * record of the bank's layout. The field helpers read the global BolConfig and some also take a
 * title's slot, so configuration and titles must be loaded before the writer runs. GeraRemessa400
 * does not call CamposObrigatorios itself.
 */
#include "vx_boleto_banco_bicbanco_320.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <vector>

namespace vx_boleto_banco_bicbanco_320 {

namespace {

// The records of layouts/bicbanco_320.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"bicbanco_320"};

using enum vxremessa::TFonte;

using namespace cnab;

// ---- field helpers

constexpr vxremessa::TRastreada<vxremessa::GetTipoInsc> GetTipoInsc{"GetTipoInsc : String", "BOLBIC320_100"};

QString GetEspecieDoc()
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLBIC320_110"));
    // The two lists pair by place: CS is fourth in the first and 04 is fourth in the second. A new
    // kind needs an entry in both.
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|CS|ND|DS|"),
                                 QStringLiteral("01|02|03|04|11|12|"), QStringLiteral("01"));
}

QString GetCodigoProtesto()
{
    TraceExec(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLBIC320_120"));
    // A protest term in days takes precedence over the typed instructions. Without one, the two
    // instructions are joined at two digits each, so 5 and 8 give 0508.
    if (BolConfig.Titulo.DataProtesto > 0)
        return QStringLiteral("0700");
    return vxremessa::Numero(BolConfig.Titulo.Instrucao1, 2) +
           vxremessa::Numero(BolConfig.Titulo.Instrucao2, 2);
}

// Takes the code already chosen by GetCodigoProtesto: 0700 calls for the number of days, and any
// other code leaves the two positions blank.
QString GetDiasProtesto(const QString &CodigoProtesto)
{
    TraceExec(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLBIC320_130"));
    if (CodigoProtesto == QLatin1String("0700"))
        return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
    return vxremessa::Brancos(2);
}

QString GetCodigoMulta()
{
    TraceExec(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLBIC320_140"));
    return BolConfig.Titulo.ValorMulta != 0 ? QStringLiteral("2") : QStringLiteral("3");
}

QString GetDataMulta(int Slot)
{
    TraceExec(QStringLiteral("GetDataMulta : String"), QStringLiteral("BOLBIC320_150"));
    // The fine starts DataJuros days after the due date and at least one day after it: a title due
    // on 10 March gets 11 March with DataJuros 0 and 15 March with 5.
    const int dias = BolConfig.Titulo.DataJuros > 0 ? BolConfig.Titulo.DataJuros : 1;
    return vxremessa::Data6(BolTitulos.Item(Slot).Vencimento.addDays(dias));
}

QString GetDataDesconto(int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLBIC320_160"));
    return vxremessa::DataDesconto(Slot, false);
}

// The carteira code of position 108. Only one character fits there: any
// carteira that does not turn into one would move the rest of the record.
QString GetCarteira()
{
    TraceExec(QStringLiteral("GetCarteira : String"), QStringLiteral("BOLBIC320_170"));
    const QString carteira = BolConfig.Titulo.Carteira;
    const QString codigo = carteira == QLatin1String("09") ? QStringLiteral("4") : carteira;
    // An empty carteira is refused as well as a longer one. The text is compared as typed, so "09"
    // becomes 4 while "09" followed by a blank is refused.
    if (codigo.size() != 1)
        vxremessa::Recusar(
            QStringLiteral("Carteira \"%1\" não serve à remessa do BICBANCO: o código da carteira "
                           "ocupa uma só posição (a carteira 09 é enviada como 4). Corrija-a nas "
                           "configurações!")
                .arg(carteira));
    return codigo;
}

QString calcula_dv_nossonumero(const QString &Numero6)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLBIC320_180"));
    // The modality goes in front of the six digits, so the digit must be worked out again when the
    // modality changes.
    return digitos::Modulo11(BolConfig.Conta.Modalidade + Numero6, {2, 9, "1", "0", "1"});
}

} // namespace

QString GetNossoNumero(const QString &NumeroDocumento)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLBIC320_190"));
    // The number is brought to six digits before the check digit is taken, so 123 counts as
    // 000123; with the digit it fills the seven positions.
    const QString numero = vxremessa::Numero(NumeroDocumento.trimmed(), 6);
    return vxremessa::Texto(numero + calcula_dv_nossonumero(numero), 7);
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLBIC320_200"));
    using enum vxremessa::TExigido;
    // The modality is required because it enters both the header and the check digit, and the
    // transmission code because all records but the trailer are given it here.
    return vxremessa::Exigidos({CPFCNPJ, Nome, Conta, Carteira, Modalidade, CodTransmissao});
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa400 p;
    // The remittance number is captured by value; the settings are read from BolConfig when the
    // callback runs, not when Partes400 does.
    p.Header = [NumeroRemessa] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLBIC320_310"));
        std::array<QString, cpFontes> v;
        v[cpTransmissao] = Digitos(BolConfig.Conta.CodTransmissao);
        v[cpModalidade] = BolConfig.Conta.Modalidade;
        v[cpNome] = BolConfig.Cedente.Nome;
        v[cpData] = Data6(Agora().date());
        v[cpNumero] = QString::number(NumeroRemessa);
        return MontarRegistro(tabela("HeaderBic320"), v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLBIC320_320"));
        const TVXBolConfig &c = BolConfig;
        const QString nossoNumero = GetNossoNumero(T.NumeroDocumento);
        const QString tipoInscricao = QStringLiteral("0") + GetTipoInsc(c.Cedente.CPFCNPJ);
        // Worked out once and used again for cpDiasProtesto below, so the code and its days agree.
        const QString codigoProtesto = GetCodigoProtesto();
        std::array<QString, cpFontes> v;
        v[cpTipoInscricao] = tipoInscricao;
        v[cpCNPJCPF] = Digitos(c.Cedente.CPFCNPJ);
        v[cpTransmissao] = Digitos(c.Conta.CodTransmissao);
        v[cpNossoNumero] = nossoNumero;
        v[cpCarteira] = GetCarteira();
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpEspecie] = GetEspecieDoc();
        v[cpEmissao] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = codigoProtesto;
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(Slot);
        v[cpValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[cpTipoSacado] = QStringLiteral("0") + GetTipoInsc(T.Pagador.CPFCNPJ);
        ValoresPagador(v, T.Pagador, 40);
        v[cpCodigoMulta] = GetCodigoMulta();
        v[cpDataMulta] = GetDataMulta(Slot);
        v[cpMulta] = Dinheiro(c.Titulo.ValorMulta, 13);
        v[cpDiasProtesto] = GetDiasProtesto(codigoProtesto);
        // Proximo is called just before the record is added, so numbers follow the order of the
        // records; the second record takes the number after this one.
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("DetalheBic320"), v));

        // A new array, so that no amount or date of the detail reaches the second record. The
        // nosso número is repeated to tie both records to the same title.
        std::array<QString, cpFontes> s;
        s[cpTipoInscricao] = tipoInscricao;
        s[cpCNPJCPF] = v[cpCNPJCPF];
        s[cpTransmissao] = v[cpTransmissao];
        s[cpNossoNumero] = nossoNumero;
        s[cpNome] = T.Pagador.Nome;
        s[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("SegundoBic320"), s));
    };
    p.Trailer = vxremessa::Trailer400(tabela("TrailerBic320"), QStringLiteral("BOLBIC320_330"));
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLBIC320_300"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_bicbanco_320
