#include "vx_boleto_banco_itau_341.h"
#include "vx_boleto_febraban240.h"

#include "radubancoitau.h"
#include "raducalcdigito.h"

#include "vx_dialog.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>

namespace vx_boleto_banco_itau_341 {

namespace {

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

void traceItau(const QString &rotina, const QString &codigo)
{
    TraceExec(rotina, codigo);
}

// ---- CNAB 240 records

constexpr std::array kHeaderArquivoItau = {
    Fixo(1, 3, "341"),      Fixo(4, 4, "0000"),    Fixo(8, 1, "0"),        Brancos(9, 9),
    Num(18, 1, cpTipoInsc), Num(19, 14, cpCNPJ),   Brancos(33, 20),        Fixo(53, 1, "0"),
    Num(54, 4, cpAgencia),  Brancos(58, 1),        Fixo(59, 7, "0000000"), Num(66, 5, cpConta),
    Brancos(71, 1),         Num(72, 1, cpContaDV), Txt(73, 30, cpNome),    Txt(103, 30, cpBanco),
    Brancos(133, 10),       Fixo(143, 1, "1"),     Exato(144, 8, cpData),  Exato(152, 6, cpHora),
    Zeros(158, 6),          Fixo(164, 3, "040"),   Fixo(167, 5, "00000"),  Brancos(172, 54),
    Fixo(226, 3, "000"),    Brancos(229, 12),
};
static_assert(RegistroValido(kHeaderArquivoItau, 240, cpFontes));

constexpr std::array kHeaderLoteItau = {
    Fixo(1, 3, "341"),      Fixo(4, 4, "0001"),    Fixo(8, 1, "1"),       Fixo(9, 1, "R"),
    Fixo(10, 2, "01"),      Fixo(12, 2, "00"),     Fixo(14, 3, "030"),    Brancos(17, 1),
    Num(18, 1, cpTipoInsc), Fixo(19, 1, "0"),      Num(20, 14, cpCNPJ),   Brancos(34, 20),
    Fixo(54, 1, "0"),       Num(55, 4, cpAgencia), Brancos(59, 1),        Fixo(60, 7, "0000000"),
    Num(67, 5, cpConta),    Brancos(72, 1),        Num(73, 1, cpContaDV), Txt(74, 30, cpNome),
    Brancos(104, 80),       Zeros(184, 8),         Exato(192, 8, cpData), Zeros(200, 8),
    Brancos(208, 33),
};
static_assert(RegistroValido(kHeaderLoteItau, 240, cpFontes));

constexpr std::array kSegmentoPItau = {
    Fixo(1, 3, "341"),
    Fixo(4, 4, "0001"),
    Fixo(8, 1, "3"),
    Num(9, 5, cpSequencia),
    Fixo(14, 1, "P"),
    Brancos(15, 1),
    Fixo(16, 2, "01"),
    Fixo(18, 1, "0"),
    Num(19, 4, cpAgencia),
    Brancos(23, 1),
    Fixo(24, 7, "0000000"),
    Num(31, 5, cpConta),
    Brancos(36, 1),
    Num(37, 1, cpContaDV),
    Exato(38, 20, cpNossoNumero),
    Zeros(58, 5),
    Txt(63, 10, cpNumero),
    Brancos(73, 5),
    Exato(78, 8, cpVencimento),
    Num(86, 15, cpValor),
    Fixo(101, 5, "00000"),
    Brancos(106, 1),
    Exato(107, 2, cpEspecie),
    Exato(109, 1, cpAceite),
    Exato(110, 8, cpEmissao),
    Fixo(118, 1, "0"),
    Exato(119, 8, cpDataJuros),
    Num(127, 15, cpJuros),
    Fixo(142, 1, "0"),
    Exato(143, 8, cpDataDesconto),
    Exato(151, 15, cpValorDesconto),
    Zeros(166, 15),
    Zeros(181, 15),
    Txt(196, 25, cpNumero),
    Exato(221, 1, cpCodigoProtesto),
    Exato(222, 2, cpDiasProtesto),
    Exato(224, 1, cpCodigoBaixa),
    Exato(225, 2, cpDiasBaixa),
    Zeros(227, 13),
    Brancos(240, 1),
};
static_assert(RegistroValido(kSegmentoPItau, 240, cpFontes));

constexpr std::array kSegmentoQItau = {
    Fixo(1, 3, "341"),        Fixo(4, 4, "0001"),  Fixo(8, 1, "3"),        Num(9, 5, cpSequencia),
    Fixo(14, 1, "Q"),         Brancos(15, 1),      Fixo(16, 2, "01"),      Exato(18, 1, cpTipoInsc),
    Num(19, 15, cpDocumento), Txt(34, 30, cpNome), Brancos(64, 10),        Txt(74, 40, cpEndereco),
    Txt(114, 15, cpBairro),   Num(129, 8, cpCEP),  Txt(137, 15, cpCidade), Txt(152, 2, cpUF),
    Fixo(154, 1, "0"),        Zeros(155, 15),      Brancos(170, 40),       Fixo(210, 3, "000"),
    Brancos(213, 28),
};
static_assert(RegistroValido(kSegmentoQItau, 240, cpFontes));

constexpr std::array kSegmentoRItau = {
    Fixo(1, 3, "341"),
    Fixo(4, 4, "0001"),
    Fixo(8, 1, "3"),
    Num(9, 5, cpSequencia),
    Fixo(14, 1, "R"),
    Brancos(15, 1),
    Fixo(16, 2, "01"),
    Fixo(18, 1, "0"),
    Zeros(19, 8),
    Zeros(27, 15),
    Fixo(42, 1, "0"),
    Zeros(43, 8),
    Zeros(51, 15),
    Exato(66, 1, cpCodigoMulta),
    Exato(67, 8, cpDataMulta),
    Num(75, 15, cpMulta),
    Brancos(90, 10),
    Txt(100, 40, cpMensagem),
    Brancos(140, 101),
};
static_assert(RegistroValido(kSegmentoRItau, 240, cpFontes));

constexpr std::array kTrailerLoteItau = {
    Fixo(1, 3, "341"), Fixo(4, 4, "0001"), Fixo(8, 1, "5"),   Brancos(9, 9),
    Num(18, 6, 0),     Zeros(24, 92),      Brancos(116, 125),
};
static_assert(RegistroValido(kTrailerLoteItau, 240, 1));

constexpr auto kTrailerArquivoItau = febraban240::TrailerArquivo("341");
static_assert(RegistroValido(kTrailerArquivoItau, 240, 1));

// ---- CNAB 400 records

constexpr std::array kHeader400Itau = {
    Fixo(1, 1, "0"),
    Fixo(2, 1, "1"),
    Fixo(3, 7, "REMESSA"),
    Fixo(10, 2, "01"),
    Txt(12, 15, cpCobranca),
    Num(27, 4, cpAgencia),
    Fixo(31, 2, "00"),
    Num(33, 5, cpConta),
    Num(38, 1, cpContaDV),
    Brancos(39, 8),
    // Aligned to the right, as the bank's layout has it.
    NumBrancos(47, 30, cpNome),
    Fixo(77, 3, "341"),
    Txt(80, 15, cpBanco),
    Exato(95, 6, cpData),
    Brancos(101, 294),
    Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeader400Itau, 400, cpFontes));

constexpr std::array kTipo6Itau = {
    Fixo(1, 1, "6"),
    Fixo(2, 1, "1"),
    Num(3, 4, cpAgencia),
    Fixo(7, 2, "00"),
    Num(9, 5, cpConta),
    Num(14, 1, cpContaDV),
    Num(15, 3, cpCarteira),
    Exato(18, 9, cpNossoNumero),
    Fixo(27, 1, "0"),
    Fixo(28, 4, "R$  "),
    Num(32, 13, cpValor),
    Txt(45, 10, cpNumero),
    Exato(55, 6, cpVencimento),
    Exato(61, 2, cpEspecie),
    Exato(63, 1, cpAceite),
    Exato(64, 6, cpEmissao),
    Fixo(70, 1, "0"),
    Exato(71, 1, cpTipoInsc),
    Num(72, 15, cpDocumento),
    Txt(87, 30, cpNome),
    Brancos(117, 9),
    Txt(126, 40, cpEndereco),
    Txt(166, 12, cpBairro),
    Num(178, 8, cpCEP),
    Txt(186, 15, cpCidade),
    Txt(201, 2, cpUF),
    Brancos(203, 30),
    Brancos(233, 4),
    Txt(237, 55, cpLocalPagamento),
    Brancos(292, 55),
    Fixo(347, 2, "01"),
    Zeros(349, 15),
    Brancos(364, 31),
    Num(395, 6, cpSequencia),
};
static_assert(RegistroValido(kTipo6Itau, 400, cpFontes));

constexpr std::array kTipo6InstrucoesItau = {
    Fixo(1, 1, "6"),        Fixo(2, 1, "2"),        Txt(3, 69, cpLinha1),
    Txt(72, 69, cpLinha2),  Txt(141, 69, cpLinha3), Txt(210, 69, cpLinha4),
    Txt(279, 69, cpLinha5), Brancos(348, 47),       Num(395, 6, cpSequencia),
};
static_assert(RegistroValido(kTipo6InstrucoesItau, 400, cpFontes));

constexpr std::array kTipo1Itau = {
    Fixo(1, 1, "1"),
    Exato(2, 2, cpTipoInscCedente),
    Num(4, 14, cpCNPJ),
    Num(18, 4, cpAgencia),
    Fixo(22, 2, "00"),
    Num(24, 5, cpConta),
    Num(29, 1, cpContaDV),
    Brancos(30, 4),
    Fixo(34, 4, "0000"),
    Txt(38, 25, cpNumero),
    Exato(63, 8, cpNossoNumero),
    Zeros(71, 13),
    Num(84, 3, cpCarteira),
    Brancos(87, 21),
    Fixo(108, 1, "I"),
    Fixo(109, 2, "01"),
    Txt(111, 10, cpNumero),
    Exato(121, 6, cpVencimento),
    Num(127, 13, cpValor),
    Fixo(140, 3, "341"),
    Fixo(143, 5, "00000"),
    Exato(148, 2, cpEspecie),
    Exato(150, 1, cpAceite),
    Exato(151, 6, cpEmissao),
    Exato(157, 2, cpCodigoProtesto),
    Exato(159, 2, cpInstrucao2),
    Num(161, 13, cpJuros),
    Exato(174, 6, cpDataDesconto),
    Exato(180, 13, cpValorDesconto),
    Zeros(193, 13),
    Zeros(206, 13),
    Exato(219, 2, cpTipoInsc),
    Num(221, 14, cpDocumento),
    Txt(235, 30, cpNome),
    Brancos(265, 10),
    Txt(275, 40, cpEndereco),
    Txt(315, 12, cpBairro),
    Num(327, 8, cpCEP),
    Txt(335, 15, cpCidade),
    Txt(350, 2, cpUF),
    Txt(352, 30, cpMensagem),
    Brancos(382, 4),
    Exato(386, 6, cpDataJuros),
    Exato(392, 2, cpDiasProtesto),
    Brancos(394, 1),
    Num(395, 6, cpSequencia),
};
static_assert(RegistroValido(kTipo1Itau, 400, cpFontes));

constexpr std::array kTipo2Itau = {
    Fixo(1, 1, "2"),      Fixo(2, 1, "2"),  Exato(3, 8, cpDataMulta),
    Num(11, 13, cpMulta), Brancos(24, 371), Num(395, 6, cpSequencia),
};
static_assert(RegistroValido(kTipo2Itau, 400, cpFontes));

constexpr auto kTrailer400Itau = vxremessa::kTrailer400;
static_assert(RegistroValido(kTrailer400Itau, 400, 1));

constexpr TTabelaCNAB kTabelasItau[] = {
    {"header de arquivo de remessa 240 do Itaú", kHeaderArquivoItau, 240, cpFontes},
    {"header de lote de remessa 240 do Itaú", kHeaderLoteItau, 240, cpFontes},
    {"segmento P de remessa 240 do Itaú", kSegmentoPItau, 240, cpFontes},
    {"segmento Q de remessa 240 do Itaú", kSegmentoQItau, 240, cpFontes},
    {"segmento R de remessa 240 do Itaú", kSegmentoRItau, 240, cpFontes},
    {"trailer de lote de remessa 240 do Itaú", kTrailerLoteItau, 240, 1},
    {"trailer de arquivo de remessa 240 do Itaú", kTrailerArquivoItau, 240, 1},
    {"header de remessa 400 do Itaú", kHeader400Itau, 400, cpFontes},
    {"registro 6 de remessa 400 do Itaú", kTipo6Itau, 400, cpFontes},
    {"instruções do registro 6 de remessa 400 do Itaú", kTipo6InstrucoesItau, 400, cpFontes},
    {"registro 1 de remessa 400 do Itaú", kTipo1Itau, 400, cpFontes},
    {"multa de remessa 400 do Itaú", kTipo2Itau, 400, cpFontes},
    {"trailer de remessa 400 do Itaú", kTrailer400Itau, 400, 1},
};

// ---- field helpers

QString GetTipoInsc(const QString &CPFCNPJ)
{
    traceItau(QStringLiteral("GetTipoInsc : String"), QStringLiteral("BOLITAU100"));
    return vxremessa::GetTipoInsc(CPFCNPJ);
}

QString GetEspecieDoc(const QString &Layout)
{
    traceItau(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLITAU110"));
    const QString &especie = BolConfig.Titulo.EspecieDoc;
    if (Layout == QLatin1String("240"))
        return vxremessa::EspecieDoc(especie, QStringLiteral("DM|NP|NS|ME|RC|CO|CS|DS|LC|ND|DD|EC|CPS|"),
                                     QStringLiteral("01|02|03|04|05|06|07|08|09|13|15|16|17|"),
                                     QStringLiteral("02"));
    return vxremessa::EspecieDoc(especie, QStringLiteral("DM|NP|NS|ME|RC|CT|CS|DS|LC|ND|DD|EC|PS|DV|"),
                                 QStringLiteral("01|02|03|04|05|06|07|08|09|13|15|16|17|99|"),
                                 QStringLiteral("01"));
}

QString GetCodigoProtesto(const QString &Layout)
{
    traceItau(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLITAU120"));
    const TVXBolTitulo &t = BolConfig.Titulo;
    const bool corridos = t.TipoDiasProtesto == QLatin1String("0");
    if (Layout == QLatin1String("240")) {
        if (t.DataProtesto == 0)
            return QStringLiteral("3");
        return corridos ? QStringLiteral("1") : QStringLiteral("2");
    }
    if (t.DataProtesto == 0)
        return vxremessa::Numero(t.Instrucao1, 2);
    return corridos ? QStringLiteral("34") : QStringLiteral("35");
}

QString GetCodigoBaixa()
{
    traceItau(QStringLiteral("GetCodigoBaixa : String"), QStringLiteral("BOLITAU130"));
    return BolConfig.Titulo.DataBaixa != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

QString GetAceite()
{
    traceItau(QStringLiteral("GetAceite : String"), QStringLiteral("BOLITAU140"));
    return vxremessa::Aceite();
}

bool temJurosItau()
{
    return BolConfig.Titulo.ValorJuros != 0;
}

bool temMultaItau()
{
    return BolConfig.Titulo.ValorMulta != 0;
}

QString GetCodigoMulta(bool TemMulta)
{
    traceItau(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLITAU150"));
    return TemMulta ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetDataJuros(bool TemJuros, const QString &Layout, int Slot)
{
    traceItau(QStringLiteral("GetDataJuros : String"), QStringLiteral("BOLITAU160"));
    return vxremessa::DataJuros(TemJuros, Slot, Layout == QLatin1String("240"));
}

QString GetDataDesconto(const QString &Layout, int Slot)
{
    traceItau(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLITAU170"));
    return vxremessa::DataDesconto(Slot, Layout == QLatin1String("240"));
}

QString GetDataMulta(bool TemMulta, int Slot)
{
    traceItau(QStringLiteral("GetDataMulta : String"), QStringLiteral("BOLITAU180"));
    return vxremessa::DataMulta(TemMulta, Slot);
}

QString GetValorDesconto(int Slot, const QString &Layout)
{
    traceItau(QStringLiteral("GetValorDesconto : String"), QStringLiteral("BOLITAU190"));
    return vxremessa::GetValorDesconto(Slot, Layout);
}

QString GetMensagem()
{
    traceItau(QStringLiteral("GetMensagem : String"), QStringLiteral("BOLITAU200"));
    if (BolConfig.Titulo.Instrucao2 == QLatin1String("93"))
        return bol_getlinhainstrucao(1, 30);
    return vxremessa::Brancos(30);
}

// The fine as a percentage with two decimals and no point.
QString multaItau(int largura)
{
    return vxremessa::Numero(std::llround(BolConfig.Titulo.ValorMulta * 100), largura);
}

// Carteiras registered with the type 6 record instead of type 1.
bool carteiraTipo6Itau()
{
    const QString carteira = BolConfig.Titulo.Carteira.trimmed();
    for (const char *c : {"102", "103", "107", "172", "173", "196"})
        if (carteira == QLatin1String(c))
            return true;
    return false;
}

template <size_t N, size_t M>
QString montarItau(const std::array<TCampoCNAB, N> &tabela, const std::array<QString, M> &valores)
{
    return MontarRegistro(tabela, valores);
}

} // namespace

namespace {

// The bank's DAC: modulo 10, weights 2 and 1 from the right, products above 9
// summed by their digits.
QString modulo10Itau(const QString &texto)
{
    TRADuCalcDigito calculo;
    calculo.DefinirPadrao();
    calculo.setMultiplicadorInicial(1);
    calculo.setMultiplicadorFinal(2);
    calculo.setMultiplicadorAtual(2);
    calculo.setFormulaDigito(cdModulo10);
    calculo.setDocumento(texto);
    calculo.Calcular();
    return QString::number(calculo.DigitoFinal());
}

} // namespace

QString calcula_dv_nossonumero(const QString &Numero)
{
    traceItau(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLITAU210"));
    const TVXBolConfig &c = BolConfig;
    const QString numero = vxremessa::Numero(Numero, 8);
    const QString texto = radubancoitau::CarteiraSemAgenciaConta(c.Titulo.Carteira)
                              ? c.Titulo.Carteira + numero
                              : c.Conta.Agencia + c.Conta.Conta + c.Titulo.Carteira + numero;
    return modulo10Itau(texto);
}

QString GetNossoNumero(int Slot, const QString &Layout, bool SemDigito)
{
    traceItau(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLITAU220"));
    const QString &numero = BolTitulos.Item(Slot).NumeroDocumento;
    if (numero.size() > 8)
        vxremessa::Recusar(QString::fromUtf8("O tamanho do nosso número deve ser de no máximo 8!"));
    const QString oito = vxremessa::Numero(numero, 8);
    if (Layout == QLatin1String("240"))
        return BolConfig.Titulo.Carteira + oito + calcula_dv_nossonumero(numero) + vxremessa::Brancos(8);
    return SemDigito ? oito : oito + calcula_dv_nossonumero(numero);
}

QString DigitoConta(const QString &Agencia, const QString &Conta)
{
    return modulo10Itau(vxremessa::Numero(vxremessa::Digitos(Agencia), 4) +
                        vxremessa::Numero(vxremessa::Digitos(Conta), 5));
}

bool DigitoContaConfere(const TVXBolConta &Conta)
{
    traceItau(QStringLiteral("DigitoContaConfere : Boolean"), QStringLiteral("BOLITAU020"));
    const QString esperado = DigitoConta(Conta.Agencia, Conta.Conta);
    if (Conta.ContaDV.trimmed() == esperado)
        return true;
    MsgErro(
        QStringLiteral("Erro"),
        QStringLiteral("O dígito da conta %1 não confere com a agência %2 e a conta %3: o dígito correto é "
                       "%4. Corrija nas configurações do boleto!")
            .arg(Conta.ContaDV.trimmed(), Conta.Agencia.trimmed(), Conta.Conta.trimmed(), esperado));
    return false;
}

bool CamposObrigatorios()
{
    traceItau(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLITAU010"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, AgenciaDV, Conta, ContaDV}) &&
           vxremessa::ComTamanho(BolConfig.Titulo.Carteira, {3},
                                 QString::fromUtf8("Preencha a carteira da conta do beneficiário nas "
                                                   "configurações, com 3 dígitos!")) &&
           DigitoContaConfere(BolConfig.Conta);
}

vxremessa::TRemessa240 Partes240()
{
    using namespace vxremessa;
    TRemessa240 p;
    p.HeaderArquivo = [] {
        traceItau(QStringLiteral("GeraRemessa240.HeaderArquivo"), QStringLiteral("BOLITAU310"));
        const TVXBolConfig &c = BolConfig;
        const QDateTime agora = Agora();
        std::array<QString, cpFontes> v;
        v[cpTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpAgencia] = c.Conta.Agencia;
        v[cpConta] = Digitos(c.Conta.Conta);
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpNome] = c.Cedente.Nome;
        v[cpBanco] = QStringLiteral("BANCO ITAU SA");
        v[cpData] = Data8(agora.date());
        v[cpHora] = Hora6(agora);
        return montarItau(kHeaderArquivoItau, v);
    };
    p.HeaderLote = [] {
        traceItau(QStringLiteral("GeraRemessa240.HeaderLote"), QStringLiteral("BOLITAU320"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, cpFontes> v;
        v[cpTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpAgencia] = c.Conta.Agencia;
        v[cpConta] = Digitos(c.Conta.Conta);
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpNome] = c.Cedente.Nome;
        v[cpData] = Data8(Agora().date());
        return montarItau(kHeaderLoteItau, v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        traceItau(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLITAU330"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, cpFontes> v;
        v[cpSequencia] = QString::number(R.Proximo());
        v[cpAgencia] = c.Conta.Agencia;
        v[cpConta] = Digitos(c.Conta.Conta);
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpNossoNumero] = Texto(GetNossoNumero(Slot, QStringLiteral("240")), 20);
        v[cpNumero] = T.NumeroDocumento;
        v[cpVencimento] = Data8(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 15);
        v[cpEspecie] = GetEspecieDoc(QStringLiteral("240"));
        v[cpAceite] = GetAceite();
        v[cpEmissao] = Data8(T.DataDocumento);
        v[cpDataJuros] = GetDataJuros(temJurosItau(), QStringLiteral("240"), Slot);
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 15);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("240"), Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, QStringLiteral("240"));
        v[cpCodigoProtesto] = GetCodigoProtesto(QStringLiteral("240"));
        v[cpDiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[cpCodigoBaixa] = GetCodigoBaixa();
        v[cpDiasBaixa] = Dias(c.Titulo.DataBaixa, 2, QStringLiteral("CFB_TITULO_DATABAIXA"));
        R.Adicionar(montarItau(kSegmentoPItau, v));

        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, cpFontes> q;
        q[cpSequencia] = QString::number(R.Proximo());
        q[cpTipoInsc] = GetTipoInsc(pg.CPFCNPJ);
        q[cpDocumento] = Digitos(pg.CPFCNPJ);
        q[cpNome] = pg.Nome;
        q[cpEndereco] = EnderecoPagador(pg, 40);
        q[cpBairro] = pg.EndBairro;
        q[cpCEP] = Digitos(pg.EndCEP);
        q[cpCidade] = pg.EndCidade;
        q[cpUF] = pg.EndUF;
        R.Adicionar(montarItau(kSegmentoQItau, q));

        const bool multa = temMultaItau();
        std::array<QString, cpFontes> r;
        r[cpSequencia] = QString::number(R.Proximo());
        r[cpCodigoMulta] = GetCodigoMulta(multa);
        r[cpDataMulta] = GetDataMulta(multa, Slot);
        r[cpMulta] = multaItau(15);
        r[cpMensagem] = c.Titulo.Mensagem;
        R.Adicionar(montarItau(kSegmentoRItau, r));
    };
    p.TrailerLote = [](const TTotais240 &t) {
        traceItau(QStringLiteral("GeraRemessa240.TrailerLote"), QStringLiteral("BOLITAU340"));
        return montarItau(kTrailerLoteItau, std::array<QString, 1>{QString::number(t.RegistrosLote())});
    };
    p.TrailerArquivo = [](const TTotais240 &t) {
        traceItau(QStringLiteral("GeraRemessa240.TrailerArquivo"), QStringLiteral("BOLITAU350"));
        return montarItau(kTrailerArquivoItau, febraban240::ValoresTrailerArquivo(t));
    };
    return p;
}

vxremessa::TRemessa400 Partes400()
{
    using namespace vxremessa;
    TRemessa400 p;
    p.Header = [] {
        traceItau(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLITAU410"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, cpFontes> v;
        v[cpCobranca] = QStringLiteral("COBRANCA");
        v[cpAgencia] = c.Conta.Agencia;
        v[cpConta] = c.Conta.Conta;
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpNome] = c.Cedente.Nome;
        v[cpBanco] = QStringLiteral("BANCO ITAU SA");
        v[cpData] = Data6(Agora().date());
        return montarItau(kHeader400Itau, v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        traceItau(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLITAU420"));
        const TVXBolConfig &c = BolConfig;
        const TVXBolPessoa &pg = T.Pagador;
        if (carteiraTipo6Itau()) {
            std::array<QString, cpFontes> v;
            v[cpAgencia] = c.Conta.Agencia;
            v[cpConta] = c.Conta.Conta;
            v[cpContaDV] = c.Conta.ContaDV;
            v[cpCarteira] = c.Titulo.Carteira;
            v[cpNossoNumero] = GetNossoNumero(Slot, QStringLiteral("400"));
            v[cpValor] = Dinheiro(T.Valor, 13);
            v[cpNumero] = T.NumeroDocumento.trimmed();
            v[cpVencimento] = Data6(T.Vencimento);
            v[cpEspecie] = GetEspecieDoc(QStringLiteral("400"));
            v[cpAceite] = GetAceite();
            v[cpEmissao] = Data6(T.DataDocumento);
            v[cpTipoInsc] = GetTipoInsc(pg.CPFCNPJ);
            v[cpDocumento] = Digitos(pg.CPFCNPJ);
            v[cpNome] = pg.Nome;
            v[cpEndereco] = EnderecoPagador(pg, 40);
            v[cpBairro] = pg.EndBairro;
            v[cpCEP] = Digitos(pg.EndCEP);
            v[cpCidade] = pg.EndCidade;
            v[cpUF] = pg.EndUF;
            v[cpLocalPagamento] = RemoveAcento(c.Titulo.LocalPag);
            v[cpSequencia] = QString::number(R.Proximo());
            R.Adicionar(montarItau(kTipo6Itau, v));
            if (c.Titulo.Mensagem.trimmed().isEmpty())
                return;
            std::array<QString, cpFontes> m;
            for (int linha = 0; linha < 5; ++linha)
                m[static_cast<size_t>(cpLinha1 + linha)] = bol_getlinhainstrucao(linha + 1, 69);
            m[cpSequencia] = QString::number(R.Proximo());
            R.Adicionar(montarItau(kTipo6InstrucoesItau, m));
            return;
        }

        std::array<QString, cpFontes> v;
        v[cpTipoInscCedente] = QStringLiteral("0") + GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpAgencia] = c.Conta.Agencia;
        v[cpConta] = c.Conta.Conta;
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpNossoNumero] = GetNossoNumero(Slot, QStringLiteral("400"), true);
        v[cpCarteira] = c.Titulo.Carteira;
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpEspecie] = GetEspecieDoc(QStringLiteral("400"));
        v[cpAceite] = GetAceite();
        v[cpEmissao] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = GetCodigoProtesto(QStringLiteral("400"));
        v[cpInstrucao2] = Numero(c.Titulo.Instrucao2, 2);
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("400"), Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, QStringLiteral("400"));
        v[cpTipoInsc] = QStringLiteral("0") + GetTipoInsc(pg.CPFCNPJ);
        v[cpDocumento] = Digitos(pg.CPFCNPJ);
        v[cpNome] = pg.Nome;
        v[cpEndereco] = EnderecoPagador(pg, 40);
        v[cpBairro] = pg.EndBairro;
        v[cpCEP] = Digitos(pg.EndCEP);
        v[cpCidade] = pg.EndCidade;
        v[cpUF] = pg.EndUF;
        v[cpMensagem] = GetMensagem();
        v[cpDataJuros] = GetDataJuros(temJurosItau(), QStringLiteral("400"), Slot);
        v[cpDiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(montarItau(kTipo1Itau, v));

        const bool multa = temMultaItau();
        if (!multa)
            return;
        std::array<QString, cpFontes> m;
        m[cpDataMulta] = GetDataMulta(multa, Slot);
        m[cpMulta] = multaItau(13);
        m[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(montarItau(kTipo2Itau, m));
    };
    p.Trailer = [](int Sequencia) {
        traceItau(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLITAU430"));
        return montarItau(kTrailer400Itau, std::array<QString, 1>{QString::number(Sequencia)});
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int)
{
    traceItau(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLITAU300"));
    vxremessa::GravarRemessa240(Arquivo, Partes240());
}

void GeraRemessa400(const QString &Arquivo, int)
{
    traceItau(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLITAU400"));
    vxremessa::GravarRemessa400(Arquivo, Partes400());
}

std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasItau;
}

} // namespace vx_boleto_banco_itau_341
