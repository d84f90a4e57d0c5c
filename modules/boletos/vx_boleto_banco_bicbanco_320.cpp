#include "vx_boleto_banco_bicbanco_320.h"
#include "vx_boleto_febraban240.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>

namespace vx_boleto_banco_bicbanco_320 {

namespace {

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

void traceBic320(const QString &rotina, const QString &codigo)
{
    TraceExec(rotina, codigo);
}

// ---- records

enum HeaderBic320 { hb3Transmissao, hb3Modalidade, hb3Nome, hb3Data, hb3Numero, hb3Fontes };

constexpr std::array kHeaderBic320 = {
    Fixo(1, 1, "0"),
    Fixo(2, 1, "1"),
    Fixo(3, 7, "REMESSA"),
    Fixo(10, 2, "02"),
    Fixo(12, 15, "COBRANCA       "),
    Num(27, 10, hb3Transmissao),
    Brancos(37, 7),
    Num(44, 3, hb3Modalidade),
    // The bank aligns the name to the right.
    NumBrancos(47, 30, hb3Nome),
    Fixo(77, 3, "320"),
    Fixo(80, 15, "BICBANCO       "),
    Exato(95, 6, hb3Data),
    Fixo(101, 5, "01600"),
    Fixo(106, 3, "BPI"),
    Num(109, 7, hb3Numero),
    Brancos(116, 279),
    Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeaderBic320, 400, hb3Fontes));

enum DetalheBic320 {
    db3TipoInscricao,
    db3CNPJCPF,
    db3Transmissao,
    db3NossoNumero,
    db3Carteira,
    db3Numero,
    db3Vencimento,
    db3Valor,
    db3Especie,
    db3Emissao,
    db3CodigoProtesto,
    db3Juros,
    db3DataDesconto,
    db3ValorDesconto,
    db3TipoSacado,
    db3Documento,
    db3Nome,
    db3Endereco,
    db3Bairro,
    db3CEP,
    db3Cidade,
    db3UF,
    db3CodigoMulta,
    db3DataMulta,
    db3Multa,
    db3DiasProtesto,
    db3Sequencia,
    db3Fontes
};

constexpr std::array kDetalheBic320 = {
    Fixo(1, 1, "1"),
    Exato(2, 2, db3TipoInscricao),
    Num(4, 15, db3CNPJCPF),
    Num(19, 10, db3Transmissao),
    Brancos(29, 9),
    Brancos(38, 25),
    Fixo(63, 1, "0"),
    Exato(64, 7, db3NossoNumero),
    Brancos(71, 37),
    Exato(108, 1, db3Carteira),
    Fixo(109, 2, "01"),
    Txt(111, 10, db3Numero),
    Exato(121, 6, db3Vencimento),
    Num(127, 13, db3Valor),
    Fixo(140, 3, "320"),
    Fixo(143, 5, "00900"),
    Exato(148, 2, db3Especie),
    Fixo(150, 1, "N"),
    Exato(151, 6, db3Emissao),
    Exato(157, 4, db3CodigoProtesto),
    Num(161, 13, db3Juros),
    Exato(174, 6, db3DataDesconto),
    Exato(180, 13, db3ValorDesconto),
    Zeros(193, 13),
    Zeros(206, 13),
    Exato(219, 2, db3TipoSacado),
    Num(221, 15, db3Documento),
    Txt(236, 40, db3Nome),
    Txt(276, 40, db3Endereco),
    Txt(316, 12, db3Bairro),
    Num(328, 8, db3CEP),
    Txt(336, 15, db3Cidade),
    Txt(351, 2, db3UF),
    Exato(353, 1, db3CodigoMulta),
    Exato(354, 6, db3DataMulta),
    Num(360, 13, db3Multa),
    Brancos(373, 19),
    Exato(392, 2, db3DiasProtesto),
    Fixo(394, 1, "9"),
    Num(395, 6, db3Sequencia),
};
static_assert(RegistroValido(kDetalheBic320, 400, db3Fontes));

enum SegundoBic320 {
    sb3TipoInscricao,
    sb3CNPJCPF,
    sb3Transmissao,
    sb3NossoNumero,
    sb3Nome,
    sb3Sequencia,
    sb3Fontes
};

constexpr std::array kSegundoBic320 = {
    Fixo(1, 1, "2"),        Exato(2, 2, sb3TipoInscricao),
    Num(4, 15, sb3CNPJCPF), Num(19, 10, sb3Transmissao),
    Brancos(29, 9),         Brancos(38, 25),
    Fixo(63, 1, "0"),       Exato(64, 7, sb3NossoNumero),
    Brancos(71, 37),        Txt(108, 40, sb3Nome),
    Brancos(148, 2),        Zeros(150, 15),
    Brancos(165, 230),      Num(395, 6, sb3Sequencia),
};
static_assert(RegistroValido(kSegundoBic320, 400, sb3Fontes));

constexpr auto kTrailerBic320 = vxremessa::kTrailer400;
static_assert(RegistroValido(kTrailerBic320, 400, 1));

constexpr TTabelaCNAB kTabelasBic320[] = {
    {"header de remessa 400 do BICBANCO", kHeaderBic320, 400, hb3Fontes},
    {"detalhe de remessa 400 do BICBANCO", kDetalheBic320, 400, db3Fontes},
    {"segundo registro de remessa 400 do BICBANCO", kSegundoBic320, 400, sb3Fontes},
    {"trailer de remessa 400 do BICBANCO", kTrailerBic320, 400, 1},
};

// ---- field helpers

QString GetTipoInsc(const QString &CPFCNPJ)
{
    traceBic320(QStringLiteral("GetTipoInsc : String"), QStringLiteral("BOLBIC320_100"));
    return vxremessa::GetTipoInsc(CPFCNPJ);
}

QString GetEspecieDoc()
{
    traceBic320(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLBIC320_110"));
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|CS|ND|DS|"),
                                 QStringLiteral("01|02|03|04|11|12|"), QStringLiteral("01"));
}

QString GetCodigoProtesto()
{
    traceBic320(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLBIC320_120"));
    if (BolConfig.Titulo.DataProtesto > 0)
        return QStringLiteral("0700");
    return vxremessa::Numero(BolConfig.Titulo.Instrucao1, 2) +
           vxremessa::Numero(BolConfig.Titulo.Instrucao2, 2);
}

QString GetDiasProtesto(const QString &CodigoProtesto)
{
    traceBic320(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLBIC320_130"));
    if (CodigoProtesto == QLatin1String("0700"))
        return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
    return vxremessa::Brancos(2);
}

QString GetCodigoMulta()
{
    traceBic320(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLBIC320_140"));
    return BolConfig.Titulo.ValorMulta != 0 ? QStringLiteral("2") : QStringLiteral("3");
}

QString GetDataMulta(int Slot)
{
    traceBic320(QStringLiteral("GetDataMulta : String"), QStringLiteral("BOLBIC320_150"));
    const int dias = BolConfig.Titulo.DataJuros > 0 ? BolConfig.Titulo.DataJuros : 1;
    return vxremessa::Data6(BolTitulos.Item(Slot).Vencimento.addDays(dias));
}

QString GetDataDesconto(int Slot)
{
    traceBic320(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLBIC320_160"));
    return vxremessa::DataDesconto(Slot, false);
}

// The carteira code of position 108. Only one character fits there: any
// carteira that does not turn into one would move the rest of the record.
QString GetCarteira()
{
    traceBic320(QStringLiteral("GetCarteira : String"), QStringLiteral("BOLBIC320_170"));
    const QString carteira = BolConfig.Titulo.Carteira;
    const QString codigo = carteira == QLatin1String("09") ? QStringLiteral("4") : carteira;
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
    traceBic320(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLBIC320_180"));
    return digitos::Modulo11(BolConfig.Conta.Modalidade + Numero6, {2, 9, "1", "0", "1"});
}

} // namespace

QString GetNossoNumero(const QString &NumeroDocumento)
{
    traceBic320(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLBIC320_190"));
    const QString numero = vxremessa::Numero(NumeroDocumento.trimmed(), 6);
    return vxremessa::Texto(numero + calcula_dv_nossonumero(numero), 7);
}

bool CamposObrigatorios()
{
    traceBic320(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLBIC320_200"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Conta, Carteira, Modalidade, CodTransmissao});
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa400 p;
    p.Header = [NumeroRemessa] {
        traceBic320(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLBIC320_310"));
        std::array<QString, hb3Fontes> v;
        v[hb3Transmissao] = Digitos(BolConfig.Conta.CodTransmissao);
        v[hb3Modalidade] = BolConfig.Conta.Modalidade;
        v[hb3Nome] = BolConfig.Cedente.Nome;
        v[hb3Data] = Data6(Agora().date());
        v[hb3Numero] = QString::number(NumeroRemessa);
        return MontarRegistro(kHeaderBic320, v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        traceBic320(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLBIC320_320"));
        const TVXBolConfig &c = BolConfig;
        const QString nossoNumero = GetNossoNumero(T.NumeroDocumento);
        const QString tipoInscricao = QStringLiteral("0") + GetTipoInsc(c.Cedente.CPFCNPJ);
        const QString codigoProtesto = GetCodigoProtesto();
        std::array<QString, db3Fontes> v;
        v[db3TipoInscricao] = tipoInscricao;
        v[db3CNPJCPF] = Digitos(c.Cedente.CPFCNPJ);
        v[db3Transmissao] = Digitos(c.Conta.CodTransmissao);
        v[db3NossoNumero] = nossoNumero;
        v[db3Carteira] = GetCarteira();
        v[db3Numero] = T.NumeroDocumento.trimmed();
        v[db3Vencimento] = Data6(T.Vencimento);
        v[db3Valor] = Dinheiro(T.Valor, 13);
        v[db3Especie] = GetEspecieDoc();
        v[db3Emissao] = Data6(T.DataDocumento);
        v[db3CodigoProtesto] = codigoProtesto;
        v[db3Juros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[db3DataDesconto] = GetDataDesconto(Slot);
        v[db3ValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[db3TipoSacado] = QStringLiteral("0") + GetTipoInsc(T.Pagador.CPFCNPJ);
        v[db3Documento] = Digitos(T.Pagador.CPFCNPJ);
        v[db3Nome] = T.Pagador.Nome;
        v[db3Endereco] = EnderecoPagador(T.Pagador, 40);
        v[db3Bairro] = T.Pagador.EndBairro;
        v[db3CEP] = Digitos(T.Pagador.EndCEP);
        v[db3Cidade] = T.Pagador.EndCidade;
        v[db3UF] = T.Pagador.EndUF;
        v[db3CodigoMulta] = GetCodigoMulta();
        v[db3DataMulta] = GetDataMulta(Slot);
        v[db3Multa] = Dinheiro(c.Titulo.ValorMulta, 13);
        v[db3DiasProtesto] = GetDiasProtesto(codigoProtesto);
        v[db3Sequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(kDetalheBic320, v));

        std::array<QString, sb3Fontes> s;
        s[sb3TipoInscricao] = tipoInscricao;
        s[sb3CNPJCPF] = v[db3CNPJCPF];
        s[sb3Transmissao] = v[db3Transmissao];
        s[sb3NossoNumero] = nossoNumero;
        s[sb3Nome] = T.Pagador.Nome;
        s[sb3Sequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(kSegundoBic320, s));
    };
    p.Trailer = [](int Sequencia) {
        traceBic320(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLBIC320_330"));
        return MontarRegistro(kTrailerBic320, std::array<QString, 1>{QString::number(Sequencia)});
    };
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    traceBic320(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLBIC320_300"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasBic320;
}

} // namespace vx_boleto_banco_bicbanco_320
