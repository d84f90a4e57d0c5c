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

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

void traceItau(const QString &rotina, const QString &codigo)
{
    TraceExec(rotina, codigo);
}

// ---- CNAB 240 records

enum HeaderArquivoItau {
    haTipoInsc,
    haCNPJ,
    haAgencia,
    haConta,
    haContaDV,
    haNome,
    haBanco,
    haData,
    haHora,
    haFontes
};

constexpr std::array kHeaderArquivoItau = {
    Fixo(1, 3, "341"),      Fixo(4, 4, "0000"),    Fixo(8, 1, "0"),        Brancos(9, 9),
    Num(18, 1, haTipoInsc), Num(19, 14, haCNPJ),   Brancos(33, 20),        Fixo(53, 1, "0"),
    Num(54, 4, haAgencia),  Brancos(58, 1),        Fixo(59, 7, "0000000"), Num(66, 5, haConta),
    Brancos(71, 1),         Num(72, 1, haContaDV), Txt(73, 30, haNome),    Txt(103, 30, haBanco),
    Brancos(133, 10),       Fixo(143, 1, "1"),     Exato(144, 8, haData),  Exato(152, 6, haHora),
    Zeros(158, 6),          Fixo(164, 3, "040"),   Fixo(167, 5, "00000"),  Brancos(172, 54),
    Fixo(226, 3, "000"),    Brancos(229, 12),
};
static_assert(RegistroValido(kHeaderArquivoItau, 240, haFontes));

enum HeaderLoteItau { hlTipoInsc, hlCNPJ, hlAgencia, hlConta, hlContaDV, hlNome, hlData, hlFontes };

constexpr std::array kHeaderLoteItau = {
    Fixo(1, 3, "341"),      Fixo(4, 4, "0001"),    Fixo(8, 1, "1"),       Fixo(9, 1, "R"),
    Fixo(10, 2, "01"),      Fixo(12, 2, "00"),     Fixo(14, 3, "030"),    Brancos(17, 1),
    Num(18, 1, hlTipoInsc), Fixo(19, 1, "0"),      Num(20, 14, hlCNPJ),   Brancos(34, 20),
    Fixo(54, 1, "0"),       Num(55, 4, hlAgencia), Brancos(59, 1),        Fixo(60, 7, "0000000"),
    Num(67, 5, hlConta),    Brancos(72, 1),        Num(73, 1, hlContaDV), Txt(74, 30, hlNome),
    Brancos(104, 80),       Zeros(184, 8),         Exato(192, 8, hlData), Zeros(200, 8),
    Brancos(208, 33),
};
static_assert(RegistroValido(kHeaderLoteItau, 240, hlFontes));

enum SegmentoPItau {
    spSequencia,
    spAgencia,
    spConta,
    spContaDV,
    spNossoNumero,
    spNumero,
    spVencimento,
    spValor,
    spEspecie,
    spAceite,
    spEmissao,
    spDataJuros,
    spJuros,
    spDataDesconto,
    spValorDesconto,
    spCodigoProtesto,
    spDiasProtesto,
    spCodigoBaixa,
    spDiasBaixa,
    spFontes
};

constexpr std::array kSegmentoPItau = {
    Fixo(1, 3, "341"),
    Fixo(4, 4, "0001"),
    Fixo(8, 1, "3"),
    Num(9, 5, spSequencia),
    Fixo(14, 1, "P"),
    Brancos(15, 1),
    Fixo(16, 2, "01"),
    Fixo(18, 1, "0"),
    Num(19, 4, spAgencia),
    Brancos(23, 1),
    Fixo(24, 7, "0000000"),
    Num(31, 5, spConta),
    Brancos(36, 1),
    Num(37, 1, spContaDV),
    Exato(38, 20, spNossoNumero),
    Zeros(58, 5),
    Txt(63, 10, spNumero),
    Brancos(73, 5),
    Exato(78, 8, spVencimento),
    Num(86, 15, spValor),
    Fixo(101, 5, "00000"),
    Brancos(106, 1),
    Exato(107, 2, spEspecie),
    Exato(109, 1, spAceite),
    Exato(110, 8, spEmissao),
    Fixo(118, 1, "0"),
    Exato(119, 8, spDataJuros),
    Num(127, 15, spJuros),
    Fixo(142, 1, "0"),
    Exato(143, 8, spDataDesconto),
    Exato(151, 15, spValorDesconto),
    Zeros(166, 15),
    Zeros(181, 15),
    Txt(196, 25, spNumero),
    Exato(221, 1, spCodigoProtesto),
    Exato(222, 2, spDiasProtesto),
    Exato(224, 1, spCodigoBaixa),
    Exato(225, 2, spDiasBaixa),
    Zeros(227, 13),
    Brancos(240, 1),
};
static_assert(RegistroValido(kSegmentoPItau, 240, spFontes));

enum SegmentoQItau {
    sqSequencia,
    sqTipoInsc,
    sqDocumento,
    sqNome,
    sqEndereco,
    sqBairro,
    sqCEP,
    sqCidade,
    sqUF,
    sqFontes
};

constexpr std::array kSegmentoQItau = {
    Fixo(1, 3, "341"),        Fixo(4, 4, "0001"),  Fixo(8, 1, "3"),        Num(9, 5, sqSequencia),
    Fixo(14, 1, "Q"),         Brancos(15, 1),      Fixo(16, 2, "01"),      Exato(18, 1, sqTipoInsc),
    Num(19, 15, sqDocumento), Txt(34, 30, sqNome), Brancos(64, 10),        Txt(74, 40, sqEndereco),
    Txt(114, 15, sqBairro),   Num(129, 8, sqCEP),  Txt(137, 15, sqCidade), Txt(152, 2, sqUF),
    Fixo(154, 1, "0"),        Zeros(155, 15),      Brancos(170, 40),       Fixo(210, 3, "000"),
    Brancos(213, 28),
};
static_assert(RegistroValido(kSegmentoQItau, 240, sqFontes));

enum SegmentoRItau { srSequencia, srCodigoMulta, srDataMulta, srMulta, srMensagem, srFontes };

constexpr std::array kSegmentoRItau = {
    Fixo(1, 3, "341"),
    Fixo(4, 4, "0001"),
    Fixo(8, 1, "3"),
    Num(9, 5, srSequencia),
    Fixo(14, 1, "R"),
    Brancos(15, 1),
    Fixo(16, 2, "01"),
    Fixo(18, 1, "0"),
    Zeros(19, 8),
    Zeros(27, 15),
    Fixo(42, 1, "0"),
    Zeros(43, 8),
    Zeros(51, 15),
    Exato(66, 1, srCodigoMulta),
    Exato(67, 8, srDataMulta),
    Num(75, 15, srMulta),
    Brancos(90, 10),
    Txt(100, 40, srMensagem),
    Brancos(140, 101),
};
static_assert(RegistroValido(kSegmentoRItau, 240, srFontes));

constexpr std::array kTrailerLoteItau = {
    Fixo(1, 3, "341"), Fixo(4, 4, "0001"), Fixo(8, 1, "5"),   Brancos(9, 9),
    Num(18, 6, 0),     Zeros(24, 92),      Brancos(116, 125),
};
static_assert(RegistroValido(kTrailerLoteItau, 240, 1));

constexpr auto kTrailerArquivoItau = febraban240::TrailerArquivo("341");
static_assert(RegistroValido(kTrailerArquivoItau, 240, 1));

// ---- CNAB 400 records

enum Header400Itau { h4Cobranca, h4Agencia, h4Conta, h4ContaDV, h4Nome, h4Banco, h4Data, h4Fontes };

constexpr std::array kHeader400Itau = {
    Fixo(1, 1, "0"),
    Fixo(2, 1, "1"),
    Fixo(3, 7, "REMESSA"),
    Fixo(10, 2, "01"),
    Txt(12, 15, h4Cobranca),
    Num(27, 4, h4Agencia),
    Fixo(31, 2, "00"),
    Num(33, 5, h4Conta),
    Num(38, 1, h4ContaDV),
    Brancos(39, 8),
    // Aligned to the right, as the bank's layout has it.
    NumBrancos(47, 30, h4Nome),
    Fixo(77, 3, "341"),
    Txt(80, 15, h4Banco),
    Exato(95, 6, h4Data),
    Brancos(101, 294),
    Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeader400Itau, 400, h4Fontes));

enum Tipo6Itau {
    t6Agencia,
    t6Conta,
    t6ContaDV,
    t6Carteira,
    t6NossoNumero,
    t6Valor,
    t6Numero,
    t6Vencimento,
    t6Especie,
    t6Aceite,
    t6Emissao,
    t6TipoInsc,
    t6Documento,
    t6Nome,
    t6Endereco,
    t6Bairro,
    t6CEP,
    t6Cidade,
    t6UF,
    t6LocalPagamento,
    t6Sequencia,
    t6Fontes
};

constexpr std::array kTipo6Itau = {
    Fixo(1, 1, "6"),
    Fixo(2, 1, "1"),
    Num(3, 4, t6Agencia),
    Fixo(7, 2, "00"),
    Num(9, 5, t6Conta),
    Num(14, 1, t6ContaDV),
    Num(15, 3, t6Carteira),
    Exato(18, 9, t6NossoNumero),
    Fixo(27, 1, "0"),
    Fixo(28, 4, "R$  "),
    Num(32, 13, t6Valor),
    Txt(45, 10, t6Numero),
    Exato(55, 6, t6Vencimento),
    Exato(61, 2, t6Especie),
    Exato(63, 1, t6Aceite),
    Exato(64, 6, t6Emissao),
    Fixo(70, 1, "0"),
    Exato(71, 1, t6TipoInsc),
    Num(72, 15, t6Documento),
    Txt(87, 30, t6Nome),
    Brancos(117, 9),
    Txt(126, 40, t6Endereco),
    Txt(166, 12, t6Bairro),
    Num(178, 8, t6CEP),
    Txt(186, 15, t6Cidade),
    Txt(201, 2, t6UF),
    Brancos(203, 30),
    Brancos(233, 4),
    Txt(237, 55, t6LocalPagamento),
    Brancos(292, 55),
    Fixo(347, 2, "01"),
    Zeros(349, 15),
    Brancos(364, 31),
    Num(395, 6, t6Sequencia),
};
static_assert(RegistroValido(kTipo6Itau, 400, t6Fontes));

enum Tipo6InstrucoesItau { i6Linha1, i6Linha2, i6Linha3, i6Linha4, i6Linha5, i6Sequencia, i6Fontes };

constexpr std::array kTipo6InstrucoesItau = {
    Fixo(1, 1, "6"),        Fixo(2, 1, "2"),        Txt(3, 69, i6Linha1),
    Txt(72, 69, i6Linha2),  Txt(141, 69, i6Linha3), Txt(210, 69, i6Linha4),
    Txt(279, 69, i6Linha5), Brancos(348, 47),       Num(395, 6, i6Sequencia),
};
static_assert(RegistroValido(kTipo6InstrucoesItau, 400, i6Fontes));

enum Tipo1Itau {
    t1TipoInscCedente,
    t1CNPJ,
    t1Agencia,
    t1Conta,
    t1ContaDV,
    t1Numero,
    t1NossoNumero,
    t1Carteira,
    t1Vencimento,
    t1Valor,
    t1Especie,
    t1Aceite,
    t1Emissao,
    t1CodigoProtesto,
    t1Instrucao2,
    t1Juros,
    t1DataDesconto,
    t1ValorDesconto,
    t1TipoInsc,
    t1Documento,
    t1Nome,
    t1Endereco,
    t1Bairro,
    t1CEP,
    t1Cidade,
    t1UF,
    t1Mensagem,
    t1DataJuros,
    t1DiasProtesto,
    t1Sequencia,
    t1Fontes
};

constexpr std::array kTipo1Itau = {
    Fixo(1, 1, "1"),
    Exato(2, 2, t1TipoInscCedente),
    Num(4, 14, t1CNPJ),
    Num(18, 4, t1Agencia),
    Fixo(22, 2, "00"),
    Num(24, 5, t1Conta),
    Num(29, 1, t1ContaDV),
    Brancos(30, 4),
    Fixo(34, 4, "0000"),
    Txt(38, 25, t1Numero),
    Exato(63, 8, t1NossoNumero),
    Zeros(71, 13),
    Num(84, 3, t1Carteira),
    Brancos(87, 21),
    Fixo(108, 1, "I"),
    Fixo(109, 2, "01"),
    Txt(111, 10, t1Numero),
    Exato(121, 6, t1Vencimento),
    Num(127, 13, t1Valor),
    Fixo(140, 3, "341"),
    Fixo(143, 5, "00000"),
    Exato(148, 2, t1Especie),
    Exato(150, 1, t1Aceite),
    Exato(151, 6, t1Emissao),
    Exato(157, 2, t1CodigoProtesto),
    Exato(159, 2, t1Instrucao2),
    Num(161, 13, t1Juros),
    Exato(174, 6, t1DataDesconto),
    Exato(180, 13, t1ValorDesconto),
    Zeros(193, 13),
    Zeros(206, 13),
    Exato(219, 2, t1TipoInsc),
    Num(221, 14, t1Documento),
    Txt(235, 30, t1Nome),
    Brancos(265, 10),
    Txt(275, 40, t1Endereco),
    Txt(315, 12, t1Bairro),
    Num(327, 8, t1CEP),
    Txt(335, 15, t1Cidade),
    Txt(350, 2, t1UF),
    Txt(352, 30, t1Mensagem),
    Brancos(382, 4),
    Exato(386, 6, t1DataJuros),
    Exato(392, 2, t1DiasProtesto),
    Brancos(394, 1),
    Num(395, 6, t1Sequencia),
};
static_assert(RegistroValido(kTipo1Itau, 400, t1Fontes));

enum Tipo2Itau { t2DataMulta, t2Multa, t2Sequencia, t2Fontes };

constexpr std::array kTipo2Itau = {
    Fixo(1, 1, "2"),      Fixo(2, 1, "2"),  Exato(3, 8, t2DataMulta),
    Num(11, 13, t2Multa), Brancos(24, 371), Num(395, 6, t2Sequencia),
};
static_assert(RegistroValido(kTipo2Itau, 400, t2Fontes));

constexpr auto kTrailer400Itau = vxremessa::kTrailer400;
static_assert(RegistroValido(kTrailer400Itau, 400, 1));

constexpr TTabelaCNAB kTabelasItau[] = {
    {"header de arquivo de remessa 240 do Itaú", kHeaderArquivoItau, 240, haFontes},
    {"header de lote de remessa 240 do Itaú", kHeaderLoteItau, 240, hlFontes},
    {"segmento P de remessa 240 do Itaú", kSegmentoPItau, 240, spFontes},
    {"segmento Q de remessa 240 do Itaú", kSegmentoQItau, 240, sqFontes},
    {"segmento R de remessa 240 do Itaú", kSegmentoRItau, 240, srFontes},
    {"trailer de lote de remessa 240 do Itaú", kTrailerLoteItau, 240, 1},
    {"trailer de arquivo de remessa 240 do Itaú", kTrailerArquivoItau, 240, 1},
    {"header de remessa 400 do Itaú", kHeader400Itau, 400, h4Fontes},
    {"registro 6 de remessa 400 do Itaú", kTipo6Itau, 400, t6Fontes},
    {"instruções do registro 6 de remessa 400 do Itaú", kTipo6InstrucoesItau, 400, i6Fontes},
    {"registro 1 de remessa 400 do Itaú", kTipo1Itau, 400, t1Fontes},
    {"multa de remessa 400 do Itaú", kTipo2Itau, 400, t2Fontes},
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
        std::array<QString, haFontes> v;
        v[haTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
        v[haCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[haAgencia] = c.Conta.Agencia;
        v[haConta] = Digitos(c.Conta.Conta);
        v[haContaDV] = c.Conta.ContaDV;
        v[haNome] = c.Cedente.Nome;
        v[haBanco] = QStringLiteral("BANCO ITAU SA");
        v[haData] = Data8(agora.date());
        v[haHora] = Hora6(agora);
        return montarItau(kHeaderArquivoItau, v);
    };
    p.HeaderLote = [] {
        traceItau(QStringLiteral("GeraRemessa240.HeaderLote"), QStringLiteral("BOLITAU320"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, hlFontes> v;
        v[hlTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
        v[hlCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[hlAgencia] = c.Conta.Agencia;
        v[hlConta] = Digitos(c.Conta.Conta);
        v[hlContaDV] = c.Conta.ContaDV;
        v[hlNome] = c.Cedente.Nome;
        v[hlData] = Data8(Agora().date());
        return montarItau(kHeaderLoteItau, v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        traceItau(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLITAU330"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, spFontes> v;
        v[spSequencia] = QString::number(R.Proximo());
        v[spAgencia] = c.Conta.Agencia;
        v[spConta] = Digitos(c.Conta.Conta);
        v[spContaDV] = c.Conta.ContaDV;
        v[spNossoNumero] = Texto(GetNossoNumero(Slot, QStringLiteral("240")), 20);
        v[spNumero] = T.NumeroDocumento;
        v[spVencimento] = Data8(T.Vencimento);
        v[spValor] = Dinheiro(T.Valor, 15);
        v[spEspecie] = GetEspecieDoc(QStringLiteral("240"));
        v[spAceite] = GetAceite();
        v[spEmissao] = Data8(T.DataDocumento);
        v[spDataJuros] = GetDataJuros(temJurosItau(), QStringLiteral("240"), Slot);
        v[spJuros] = Dinheiro(bol_getvalorjuros(Slot), 15);
        v[spDataDesconto] = GetDataDesconto(QStringLiteral("240"), Slot);
        v[spValorDesconto] = GetValorDesconto(Slot, QStringLiteral("240"));
        v[spCodigoProtesto] = GetCodigoProtesto(QStringLiteral("240"));
        v[spDiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[spCodigoBaixa] = GetCodigoBaixa();
        v[spDiasBaixa] = Dias(c.Titulo.DataBaixa, 2, QStringLiteral("CFB_TITULO_DATABAIXA"));
        R.Adicionar(montarItau(kSegmentoPItau, v));

        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, sqFontes> q;
        q[sqSequencia] = QString::number(R.Proximo());
        q[sqTipoInsc] = GetTipoInsc(pg.CPFCNPJ);
        q[sqDocumento] = Digitos(pg.CPFCNPJ);
        q[sqNome] = pg.Nome;
        q[sqEndereco] = EnderecoPagador(pg, 40);
        q[sqBairro] = pg.EndBairro;
        q[sqCEP] = Digitos(pg.EndCEP);
        q[sqCidade] = pg.EndCidade;
        q[sqUF] = pg.EndUF;
        R.Adicionar(montarItau(kSegmentoQItau, q));

        const bool multa = temMultaItau();
        std::array<QString, srFontes> r;
        r[srSequencia] = QString::number(R.Proximo());
        r[srCodigoMulta] = GetCodigoMulta(multa);
        r[srDataMulta] = GetDataMulta(multa, Slot);
        r[srMulta] = multaItau(15);
        r[srMensagem] = c.Titulo.Mensagem;
        R.Adicionar(montarItau(kSegmentoRItau, r));
    };
    p.TrailerLote = [](const TTotais240 &t) {
        traceItau(QStringLiteral("GeraRemessa240.TrailerLote"), QStringLiteral("BOLITAU340"));
        return montarItau(kTrailerLoteItau, std::array<QString, 1>{QString::number(t.RegistrosLote())});
    };
    p.TrailerArquivo = [](const TTotais240 &t) {
        traceItau(QStringLiteral("GeraRemessa240.TrailerArquivo"), QStringLiteral("BOLITAU350"));
        return montarItau(kTrailerArquivoItau, std::array<QString, 1>{QString::number(t.RegistrosArquivo())});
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
        std::array<QString, h4Fontes> v;
        v[h4Cobranca] = QStringLiteral("COBRANCA");
        v[h4Agencia] = c.Conta.Agencia;
        v[h4Conta] = c.Conta.Conta;
        v[h4ContaDV] = c.Conta.ContaDV;
        v[h4Nome] = c.Cedente.Nome;
        v[h4Banco] = QStringLiteral("BANCO ITAU SA");
        v[h4Data] = Data6(Agora().date());
        return montarItau(kHeader400Itau, v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        traceItau(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLITAU420"));
        const TVXBolConfig &c = BolConfig;
        const TVXBolPessoa &pg = T.Pagador;
        if (carteiraTipo6Itau()) {
            std::array<QString, t6Fontes> v;
            v[t6Agencia] = c.Conta.Agencia;
            v[t6Conta] = c.Conta.Conta;
            v[t6ContaDV] = c.Conta.ContaDV;
            v[t6Carteira] = c.Titulo.Carteira;
            v[t6NossoNumero] = GetNossoNumero(Slot, QStringLiteral("400"));
            v[t6Valor] = Dinheiro(T.Valor, 13);
            v[t6Numero] = T.NumeroDocumento.trimmed();
            v[t6Vencimento] = Data6(T.Vencimento);
            v[t6Especie] = GetEspecieDoc(QStringLiteral("400"));
            v[t6Aceite] = GetAceite();
            v[t6Emissao] = Data6(T.DataDocumento);
            v[t6TipoInsc] = GetTipoInsc(pg.CPFCNPJ);
            v[t6Documento] = Digitos(pg.CPFCNPJ);
            v[t6Nome] = pg.Nome;
            v[t6Endereco] = EnderecoPagador(pg, 40);
            v[t6Bairro] = pg.EndBairro;
            v[t6CEP] = Digitos(pg.EndCEP);
            v[t6Cidade] = pg.EndCidade;
            v[t6UF] = pg.EndUF;
            v[t6LocalPagamento] = RemoveAcento(c.Titulo.LocalPag);
            v[t6Sequencia] = QString::number(R.Proximo());
            R.Adicionar(montarItau(kTipo6Itau, v));
            if (c.Titulo.Mensagem.trimmed().isEmpty())
                return;
            std::array<QString, i6Fontes> m;
            for (int linha = 0; linha < 5; ++linha)
                m[static_cast<size_t>(i6Linha1 + linha)] = bol_getlinhainstrucao(linha + 1, 69);
            m[i6Sequencia] = QString::number(R.Proximo());
            R.Adicionar(montarItau(kTipo6InstrucoesItau, m));
            return;
        }

        std::array<QString, t1Fontes> v;
        v[t1TipoInscCedente] = QStringLiteral("0") + GetTipoInsc(c.Cedente.CPFCNPJ);
        v[t1CNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[t1Agencia] = c.Conta.Agencia;
        v[t1Conta] = c.Conta.Conta;
        v[t1ContaDV] = c.Conta.ContaDV;
        v[t1Numero] = T.NumeroDocumento.trimmed();
        v[t1NossoNumero] = GetNossoNumero(Slot, QStringLiteral("400"), true);
        v[t1Carteira] = c.Titulo.Carteira;
        v[t1Vencimento] = Data6(T.Vencimento);
        v[t1Valor] = Dinheiro(T.Valor, 13);
        v[t1Especie] = GetEspecieDoc(QStringLiteral("400"));
        v[t1Aceite] = GetAceite();
        v[t1Emissao] = Data6(T.DataDocumento);
        v[t1CodigoProtesto] = GetCodigoProtesto(QStringLiteral("400"));
        v[t1Instrucao2] = Numero(c.Titulo.Instrucao2, 2);
        v[t1Juros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[t1DataDesconto] = GetDataDesconto(QStringLiteral("400"), Slot);
        v[t1ValorDesconto] = GetValorDesconto(Slot, QStringLiteral("400"));
        v[t1TipoInsc] = QStringLiteral("0") + GetTipoInsc(pg.CPFCNPJ);
        v[t1Documento] = Digitos(pg.CPFCNPJ);
        v[t1Nome] = pg.Nome;
        v[t1Endereco] = EnderecoPagador(pg, 40);
        v[t1Bairro] = pg.EndBairro;
        v[t1CEP] = Digitos(pg.EndCEP);
        v[t1Cidade] = pg.EndCidade;
        v[t1UF] = pg.EndUF;
        v[t1Mensagem] = GetMensagem();
        v[t1DataJuros] = GetDataJuros(temJurosItau(), QStringLiteral("400"), Slot);
        v[t1DiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[t1Sequencia] = QString::number(R.Proximo());
        R.Adicionar(montarItau(kTipo1Itau, v));

        const bool multa = temMultaItau();
        if (!multa)
            return;
        std::array<QString, t2Fontes> m;
        m[t2DataMulta] = GetDataMulta(multa, Slot);
        m[t2Multa] = multaItau(13);
        m[t2Sequencia] = QString::number(R.Proximo());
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
