#include "vx_boleto_banco_bradesco_237.h"
#include "vx_boleto_febraban240.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>

namespace vx_boleto_banco_bradesco_237 {

namespace {

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

// Literal texts: the helpers run for every record of a file.
void traceBradesco(const QString &rotina, const QString &codigo)
{
    TraceExec(rotina, codigo);
}

// ---- records

enum HeaderBradesco { hbCodigoCedente, hbNomeCedente, hbData, hbNumeroRemessa, hbFontes };

constexpr std::array kHeaderBradesco = {
    Fixo(1, 1, "0"),
    Fixo(2, 1, "1"),
    Fixo(3, 7, "REMESSA"),
    Fixo(10, 2, "01"),
    Fixo(12, 15, "COBRANCA       "),
    Num(27, 20, hbCodigoCedente),
    // The Part aligns the name to the right.
    NumBrancos(47, 30, hbNomeCedente),
    Fixo(77, 3, "237"),
    Fixo(80, 15, "BRADESCO       "),
    Exato(95, 6, hbData),
    Brancos(101, 8),
    Fixo(109, 2, "MX"),
    Num(111, 7, hbNumeroRemessa),
    Brancos(118, 277),
    Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeaderBradesco, 400, hbFontes));

enum DetalheBradesco {
    dbCarteira,
    dbAgencia,
    dbConta,
    dbContaDV,
    dbNumero,
    dbCodigoMulta,
    dbMulta,
    dbNossoNumero,
    dbResponsavel,
    dbVencimento,
    dbValor,
    dbEspecie,
    dbEmissao,
    dbCodigoProtesto,
    dbDiasProtesto,
    dbJuros,
    dbDataDesconto,
    dbValorDesconto,
    dbTipoInscricao,
    dbDocumento,
    dbNome,
    dbEndereco,
    dbCEP,
    dbMensagem,
    dbSequencia,
    dbFontes
};

constexpr std::array kDetalheBradesco = {
    Fixo(1, 1, "1"),
    Zeros(2, 19),
    Fixo(21, 1, "0"),
    Num(22, 3, dbCarteira),
    Num(25, 5, dbAgencia),
    Num(30, 7, dbConta),
    Num(37, 1, dbContaDV),
    Txt(38, 25, dbNumero),
    Fixo(63, 3, "000"),
    Exato(66, 1, dbCodigoMulta),
    Num(67, 4, dbMulta),
    Exato(71, 12, dbNossoNumero),
    Zeros(83, 10),
    Exato(93, 1, dbResponsavel),
    Brancos(94, 1),
    Brancos(95, 10),
    Brancos(105, 1),
    Fixo(106, 1, "2"),
    Brancos(107, 2),
    Fixo(109, 2, "01"),
    // The slot's number again, as the document number.
    Txt(111, 10, dbNumero),
    Exato(121, 6, dbVencimento),
    Num(127, 13, dbValor),
    Fixo(140, 3, "000"),
    Fixo(143, 5, "00000"),
    Num(148, 2, dbEspecie),
    Fixo(150, 1, "N"),
    Exato(151, 6, dbEmissao),
    Num(157, 2, dbCodigoProtesto),
    Num(159, 2, dbDiasProtesto),
    Num(161, 13, dbJuros),
    Exato(174, 6, dbDataDesconto),
    Exato(180, 13, dbValorDesconto),
    Zeros(193, 13),
    Zeros(206, 13),
    Exato(219, 2, dbTipoInscricao),
    Num(221, 14, dbDocumento),
    Txt(235, 40, dbNome),
    Txt(275, 40, dbEndereco),
    Brancos(315, 12),
    Num(327, 8, dbCEP),
    Txt(335, 60, dbMensagem),
    Num(395, 6, dbSequencia),
};
static_assert(RegistroValido(kDetalheBradesco, 400, dbFontes));

enum MensagemBradesco {
    mbLinha2,
    mbLinha3,
    mbLinha4,
    mbLinha5,
    mbCarteira,
    mbAgencia,
    mbConta,
    mbContaDV,
    mbNossoNumero,
    mbSequencia,
    mbFontes
};

constexpr std::array kMensagemBradesco = {
    Fixo(1, 1, "2"),        Txt(2, 80, mbLinha2),   Txt(82, 80, mbLinha3),         Txt(162, 80, mbLinha4),
    Txt(242, 80, mbLinha5), Brancos(322, 45),       Num(367, 3, mbCarteira),       Num(370, 5, mbAgencia),
    Num(375, 7, mbConta),   Num(382, 1, mbContaDV), Exato(383, 12, mbNossoNumero), Num(395, 6, mbSequencia),
};
static_assert(RegistroValido(kMensagemBradesco, 400, mbFontes));

constexpr auto kTrailerBradesco = vxremessa::kTrailer400;
static_assert(RegistroValido(kTrailerBradesco, 400, 1));

constexpr TTabelaCNAB kTabelasBradesco[] = {
    {"header de remessa 400 do Bradesco", kHeaderBradesco, 400, hbFontes},
    {"detalhe de remessa 400 do Bradesco", kDetalheBradesco, 400, dbFontes},
    {"mensagem de remessa 400 do Bradesco", kMensagemBradesco, 400, mbFontes},
    {"trailer de remessa 400 do Bradesco", kTrailerBradesco, 400, 1},
};

template <size_t N, size_t M>
QString montarBradesco(const std::array<TCampoCNAB, N> &tabela, const std::array<QString, M> &valores)
{
    return MontarRegistro(tabela, valores);
}

// ---- field helpers

QString GetResponsavelEmissao()
{
    traceBradesco(QStringLiteral("GetResponsavelEmissao : String"), QStringLiteral("BOLBRADESCO100"));
    return vxremessa::ResponsavelEmissao();
}

QString GetCodigoCedente()
{
    traceBradesco(QStringLiteral("GetCodigoCedente : String"), QStringLiteral("BOLBRADESCO110"));
    return BolConfig.Conta.Codigo + BolConfig.Conta.CodigoDV;
}

QString GetTipoInsc(const QString &CPFCNPJ)
{
    traceBradesco(QStringLiteral("GetTipoInsc : String"), QStringLiteral("BOLBRADESCO120"));
    return vxremessa::GetTipoInsc(CPFCNPJ);
}

QString GetEspecieDoc()
{
    traceBradesco(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLBRADESCO130"));
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|CS|ND|DS|OU|"),
                                 QStringLiteral("01|02|03|04|11|12|99|"), QStringLiteral("01"));
}

QString GetCodigoMulta()
{
    traceBradesco(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLBRADESCO140"));
    return BolConfig.Titulo.ValorMulta != 0 ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetCodigoProtesto()
{
    traceBradesco(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLBRADESCO150"));
    if (BolConfig.Titulo.DataProtesto > 0)
        return QStringLiteral("06");
    return vxremessa::Numero(BolConfig.Titulo.Instrucao1, 2);
}

QString GetDiasProtesto()
{
    traceBradesco(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLBRADESCO160"));
    if (BolConfig.Titulo.DataProtesto > 0)
        return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
    return vxremessa::Numero(BolConfig.Titulo.Instrucao2, 2);
}

QString GetDataDesconto(int Slot)
{
    traceBradesco(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLBRADESCO170"));
    return vxremessa::DataDesconto(Slot, false);
}

QString GetValorDesconto(int Slot)
{
    return vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
}

QString calcula_dv_nossonumero(const QString &NossoNumero)
{
    traceBradesco(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLBRADESCO180"));
    TRADuCalcDigito calculo;
    calculo.DefinirPadrao();
    calculo.setMultiplicadorFinal(7);
    calculo.setDocumento(BolConfig.Titulo.Carteira + NossoNumero);
    calculo.Calcular();
    if (calculo.ModuloFinal() == 1)
        return QStringLiteral("P");
    return QString::number(calculo.DigitoFinal());
}

// The fine as a percentage with two decimals and no point.
QString multaBradesco()
{
    return vxremessa::Numero(std::llround(BolConfig.Titulo.ValorMulta * 100), 4);
}

// The instruction lines of the run: line 1 at the detail's width, lines 2
// to 5 at the message record's. They depend on the configuration only, so
// the header part reads them once for the whole file.
struct TMensagemBradesco
{
    QString Linha1;
    std::array<QString, 4> Demais;
    bool ComRegistro = false;
};

TMensagemBradesco mensagemBradesco()
{
    TMensagemBradesco m;
    m.Linha1 = bol_getlinhainstrucao(1, 60);
    for (int i = 0; i < 4; ++i)
        m.Demais[static_cast<size_t>(i)] = bol_getlinhainstrucao(i + 2, 80);
    m.ComRegistro = !(m.Demais[0] + m.Demais[1] + m.Demais[2] + m.Demais[3]).trimmed().isEmpty();
    return m;
}

} // namespace

QString GetNossoNumero(const QString &NumeroDocumento)
{
    traceBradesco(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLBRADESCO190"));
    const QString numero = NumeroDocumento.trimmed();
    // The slot's number is the title's "nosso número" on the slip too, which
    // takes at most 11 digits: a longer one would be cut here and registered
    // as another title.
    bool digitos = !numero.isEmpty() && numero.size() <= 11;
    for (const QChar c : numero)
        digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digitos)
        vxremessa::Recusar(QStringLiteral("Número do documento \"%1\" não serve de nosso número do Bradesco "
                                          "(são até 11 dígitos)!")
                               .arg(NumeroDocumento));
    const QString nossoNumero = vxremessa::Numero(numero, 11);
    return nossoNumero + calcula_dv_nossonumero(nossoNumero);
}

bool CamposObrigatorios()
{
    traceBradesco(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLBRADESCO200"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, Conta, ContaDigito, Carteira});
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa400 p;
    const auto mensagem = std::make_shared<TMensagemBradesco>();
    p.Header = [NumeroRemessa, mensagem] {
        *mensagem = mensagemBradesco();
        traceBradesco(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLBRADESCO310"));
        std::array<QString, hbFontes> v;
        v[hbCodigoCedente] = GetCodigoCedente();
        v[hbNomeCedente] = RemoveAcento(BolConfig.Cedente.Nome);
        v[hbData] = Data6(Agora().date());
        v[hbNumeroRemessa] = QString::number(NumeroRemessa);
        return montarBradesco(kHeaderBradesco, v);
    };
    p.Detalhe = [mensagem](int Slot, TVXBolDados &T, TRegistros &R) {
        traceBradesco(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLBRADESCO320"));
        const TVXBolConfig &c = BolConfig;
        const QString nossoNumero = GetNossoNumero(T.NumeroDocumento);
        std::array<QString, dbFontes> v;
        v[dbCarteira] = c.Titulo.Carteira;
        v[dbAgencia] = c.Conta.Agencia;
        v[dbConta] = c.Conta.Conta;
        v[dbContaDV] = c.Conta.ContaDV;
        v[dbNumero] = T.NumeroDocumento.trimmed();
        v[dbCodigoMulta] = GetCodigoMulta();
        v[dbMulta] = multaBradesco();
        v[dbNossoNumero] = nossoNumero;
        v[dbResponsavel] = GetResponsavelEmissao();
        v[dbVencimento] = Data6(T.Vencimento);
        v[dbValor] = Dinheiro(T.Valor, 13);
        v[dbEspecie] = GetEspecieDoc();
        v[dbEmissao] = Data6(T.DataDocumento);
        v[dbCodigoProtesto] = GetCodigoProtesto();
        v[dbDiasProtesto] = GetDiasProtesto();
        v[dbJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[dbDataDesconto] = GetDataDesconto(Slot);
        v[dbValorDesconto] = GetValorDesconto(Slot);
        v[dbTipoInscricao] = QStringLiteral("0") + GetTipoInsc(T.Pagador.CPFCNPJ);
        v[dbDocumento] = Digitos(T.Pagador.CPFCNPJ);
        v[dbNome] = RemoveAcento(T.Pagador.Nome);
        const TVXBolPessoa &pg = T.Pagador;
        const QString rua =
            (pg.EndRua + QLatin1Char(' ') + pg.EndNumero + QLatin1Char(' ') + pg.EndCompl).trimmed();
        v[dbEndereco] = RemoveAcento(rua + QLatin1Char(' ') + pg.EndBairro + QLatin1Char(' ') + pg.EndCidade +
                                     QLatin1Char(' ') + pg.EndUF);
        v[dbCEP] = Digitos(T.Pagador.EndCEP);
        v[dbMensagem] = mensagem->Linha1;
        v[dbSequencia] = QString::number(R.Proximo());
        R.Adicionar(montarBradesco(kDetalheBradesco, v));

        if (!mensagem->ComRegistro)
            return;
        std::array<QString, mbFontes> m;
        m[mbLinha2] = mensagem->Demais[0];
        m[mbLinha3] = mensagem->Demais[1];
        m[mbLinha4] = mensagem->Demais[2];
        m[mbLinha5] = mensagem->Demais[3];
        m[mbCarteira] = c.Titulo.Carteira;
        m[mbAgencia] = c.Conta.Agencia;
        m[mbConta] = c.Conta.Conta;
        m[mbContaDV] = c.Conta.ContaDV;
        m[mbNossoNumero] = nossoNumero;
        m[mbSequencia] = QString::number(R.Proximo());
        R.Adicionar(montarBradesco(kMensagemBradesco, m));
    };
    p.Trailer = [](int Sequencia) {
        traceBradesco(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLBRADESCO330"));
        return montarBradesco(kTrailerBradesco, std::array<QString, 1>{QString::number(Sequencia)});
    };
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    traceBradesco(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLBRADESCO300"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasBradesco;
}

} // namespace vx_boleto_banco_bradesco_237
