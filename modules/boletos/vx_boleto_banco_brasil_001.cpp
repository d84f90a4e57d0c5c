#include "vx_boleto_banco_brasil_001.h"

#include "radubancobrasil.h"

#include "platform/rtl/strutils.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>

namespace vx_boleto_banco_brasil_001 {

namespace {

using cnab::Brancos;
using cnab::Exato;
using cnab::Fixo;
using cnab::Juntar;
using cnab::Num;
using cnab::Txt;
using cnab::Zeros;

// ------------------------------------------------------------ CNAB 240

// The beneficiary's values of the file and batch headers.
enum Cabecalho240BB {
    cbTipoInsc,
    cbCNPJCPF,
    cbConvenio,
    cbCarteira,
    cbModalidade,
    cbAgencia,
    cbAgenciaDV,
    cbConta,
    cbContaDV,
    cbNome,
    cbData,
    cbHora,
    cbNumero,
    cbFontes
};

constexpr TCampoCNAB kHeaderArquivo240BB[] = {
    Fixo(1, 3, "001"),       Fixo(4, 4, "0000"),
    Fixo(8, 1, "0"),         Brancos(9, 9),
    Num(18, 1, cbTipoInsc),  Num(19, 14, cbCNPJCPF),
    Num(33, 9, cbConvenio),  Fixo(42, 4, "0014"),
    Num(46, 2, cbCarteira),  Num(48, 3, cbModalidade),
    Brancos(51, 2),          Num(53, 5, cbAgencia),
    Num(58, 1, cbAgenciaDV), Num(59, 12, cbConta),
    Exato(71, 1, cbContaDV), Brancos(72, 1),
    Txt(73, 30, cbNome),     Fixo(103, 15, "BANCO DO BRASIL"),
    Brancos(118, 15),        Brancos(133, 10),
    Fixo(143, 1, "1"),       Exato(144, 8, cbData),
    Exato(152, 6, cbHora),   Num(158, 6, cbNumero),
    Fixo(164, 3, "082"),     Fixo(167, 5, "00000"),
    Brancos(172, 69),
};
static_assert(cnab::RegistroValido(kHeaderArquivo240BB, 240, cbFontes));

constexpr TCampoCNAB kHeaderLote240BB[] = {
    Fixo(1, 3, "001"),      Fixo(4, 4, "0001"),       Fixo(8, 1, "1"),          Fixo(9, 1, "R"),
    Fixo(10, 2, "01"),      Brancos(12, 2),           Fixo(14, 3, "041"),       Brancos(17, 1),
    Num(18, 1, cbTipoInsc), Fixo(19, 1, "0"),         Num(20, 14, cbCNPJCPF),   Num(34, 9, cbConvenio),
    Fixo(43, 4, "0014"),    Num(47, 2, cbCarteira),   Num(49, 3, cbModalidade), Brancos(52, 2),
    Num(54, 5, cbAgencia),  Num(59, 1, cbAgenciaDV),  Num(60, 12, cbConta),     Exato(72, 1, cbContaDV),
    Brancos(73, 1),         Txt(74, 30, cbNome),      Brancos(104, 80),         Num(184, 8, cbNumero),
    Exato(192, 8, cbData),  Fixo(200, 8, "00000000"), Brancos(208, 33),
};
static_assert(cnab::RegistroValido(kHeaderLote240BB, 240, cbFontes));

// The values of one title's segments P, Q and R.
enum Titulo240BB {
    tsSequencia,
    tsAgencia,
    tsAgenciaDV,
    tsConta,
    tsContaDV,
    tsNossoNumero,
    tsCarteira,
    tsTipoDoc,
    tsEmissao,
    tsDocumento,
    tsVencimento,
    tsValor,
    tsEspecie,
    tsAceite,
    tsDataDocumento,
    tsCodigoJuros,
    tsDataJuros,
    tsValorJuros,
    tsCodigoDesconto,
    tsDataDesconto,
    tsValorDesconto,
    tsCodigoProtesto,
    tsDiasProtesto,
    tsTipoInscPagador,
    tsCPFCNPJPagador,
    tsNomePagador,
    tsEndereco,
    tsBairro,
    tsCEP,
    tsCidade,
    tsUF,
    tsCodigoMulta,
    tsDataMulta,
    tsValorMulta,
    tsLinha1,
    tsLinha2,
    tsFontes
};

// Positions 1-14 of a segment: bank, batch "0001", type "3", sequence, letter.
constexpr std::array<TCampoCNAB, 5> segmentoBB(const char *letra)
{
    return {Fixo(1, 3, "001"), Fixo(4, 4, "0001"), Fixo(8, 1, "3"), Num(9, 5, tsSequencia),
            Fixo(14, 1, letra)};
}

constexpr auto kSegmentoP240BB = Juntar(segmentoBB("P"), std::array{Brancos(15, 1),
                                                                    Fixo(16, 2, "01"),
                                                                    Num(18, 5, tsAgencia),
                                                                    Num(23, 1, tsAgenciaDV),
                                                                    Num(24, 12, tsConta),
                                                                    Exato(36, 1, tsContaDV),
                                                                    Brancos(37, 1),
                                                                    Txt(38, 20, tsNossoNumero),
                                                                    Exato(58, 1, tsCarteira),
                                                                    Fixo(59, 1, "1"),
                                                                    Exato(60, 1, tsTipoDoc),
                                                                    Exato(61, 1, tsEmissao),
                                                                    Exato(62, 1, tsEmissao),
                                                                    Txt(63, 15, tsDocumento),
                                                                    Exato(78, 8, tsVencimento),
                                                                    Num(86, 15, tsValor),
                                                                    Fixo(101, 5, "00000"),
                                                                    Brancos(106, 1),
                                                                    Exato(107, 2, tsEspecie),
                                                                    Exato(109, 1, tsAceite),
                                                                    Exato(110, 8, tsDataDocumento),
                                                                    Exato(118, 1, tsCodigoJuros),
                                                                    Exato(119, 8, tsDataJuros),
                                                                    Num(127, 15, tsValorJuros),
                                                                    Exato(142, 1, tsCodigoDesconto),
                                                                    Exato(143, 8, tsDataDesconto),
                                                                    Num(151, 15, tsValorDesconto),
                                                                    Zeros(166, 15),
                                                                    Zeros(181, 15),
                                                                    Txt(196, 25, tsDocumento),
                                                                    Exato(221, 1, tsCodigoProtesto),
                                                                    Num(222, 2, tsDiasProtesto),
                                                                    Fixo(224, 1, "0"),
                                                                    Fixo(225, 3, "000"),
                                                                    Fixo(228, 2, "09"),
                                                                    Fixo(230, 10, "0000000000"),
                                                                    Brancos(240, 1)});
static_assert(cnab::RegistroValido(kSegmentoP240BB, 240, tsFontes));

constexpr auto kSegmentoQ240BB = Juntar(
    segmentoBB("Q"), std::array{Brancos(15, 1), Fixo(16, 2, "01"), Exato(18, 1, tsTipoInscPagador),
                                Num(19, 15, tsCPFCNPJPagador), Txt(34, 40, tsNomePagador),
                                Txt(74, 40, tsEndereco), Txt(114, 15, tsBairro), Num(129, 8, tsCEP),
                                Txt(137, 15, tsCidade), Txt(152, 2, tsUF), Fixo(154, 1, "0"), Zeros(155, 15),
                                Brancos(170, 40), Fixo(210, 3, "000"), Brancos(213, 20), Brancos(233, 8)});
static_assert(cnab::RegistroValido(kSegmentoQ240BB, 240, tsFontes));

constexpr auto kSegmentoR240BB =
    Juntar(segmentoBB("R"),
           std::array{Brancos(15, 1), Fixo(16, 2, "01"), Fixo(18, 1, "0"), Zeros(19, 8), Zeros(27, 15),
                      Fixo(42, 1, "0"), Zeros(43, 8), Zeros(51, 15), Exato(66, 1, tsCodigoMulta),
                      Exato(67, 8, tsDataMulta), Num(75, 15, tsValorMulta), Brancos(90, 10),
                      Exato(100, 40, tsLinha1), Exato(140, 40, tsLinha2), Brancos(180, 20),
                      Fixo(200, 8, "00000000"), Zeros(208, 33)});
static_assert(cnab::RegistroValido(kSegmentoR240BB, 240, tsFontes));

enum Totais240BB { ttRegistros, ttFontes };

constexpr TCampoCNAB kTrailerLote240BB[] = {
    Fixo(1, 3, "001"), Fixo(4, 4, "0001"), Fixo(8, 1, "5"), Brancos(9, 9),     Num(18, 6, ttRegistros),
    Zeros(24, 6),      Zeros(30, 17),      Zeros(47, 6),    Zeros(53, 17),     Zeros(70, 6),
    Zeros(76, 17),     Zeros(93, 6),       Zeros(99, 17),   Brancos(116, 125),
};
static_assert(cnab::RegistroValido(kTrailerLote240BB, 240, ttFontes));

constexpr TCampoCNAB kTrailerArquivo240BB[] = {
    Fixo(1, 3, "001"),     Fixo(4, 4, "9999"),      Fixo(8, 1, "9"),  Brancos(9, 9),
    Fixo(18, 6, "000001"), Num(24, 6, ttRegistros), Brancos(30, 211),
};
static_assert(cnab::RegistroValido(kTrailerArquivo240BB, 240, ttFontes));

// ------------------------------------------------------------ CNAB 400

enum Header400BB {
    h4Agencia,
    h4AgenciaDV,
    h4Conta,
    h4ContaDV,
    h4Convenio6,
    h4Nome,
    h4Data,
    h4Numero,
    h4Convenio7,
    h4Fontes
};

constexpr TCampoCNAB kHeader400BB[] = {
    Fixo(1, 1, "0"),           Fixo(2, 1, "1"),
    Fixo(3, 7, "REMESSA"),     Fixo(10, 2, "01"),
    Fixo(12, 8, "COBRANCA"),   Brancos(20, 7),
    Num(27, 4, h4Agencia),     Exato(31, 1, h4AgenciaDV),
    Num(32, 8, h4Conta),       Exato(40, 1, h4ContaDV),
    Exato(41, 6, h4Convenio6), Exato(47, 30, h4Nome),
    Fixo(77, 3, "001"),        Fixo(80, 15, "BANCO DO BRASIL"),
    Exato(95, 6, h4Data),      Num(101, 7, h4Numero),
    Brancos(108, 22),          Exato(130, 7, h4Convenio7),
    Brancos(137, 258),         Fixo(395, 6, "000001"),
};
static_assert(cnab::RegistroValido(kHeader400BB, 400, h4Fontes));

// The values of a title's detail and fine records and of the trailer.
enum Detalhe400BB {
    d4Inicio,
    d4TipoInsc,
    d4CNPJCPF,
    d4Agencia,
    d4AgenciaDV,
    d4Conta,
    d4ContaDV,
    d4Convenio,
    d4Documento,
    d4NossoNumero,
    d4Modalidade,
    d4TipoCarteira,
    d4Carteira,
    d4DocumentoAparado,
    d4Vencimento,
    d4Valor,
    d4Especie,
    d4Aceite,
    d4DataDocumento,
    d4CodigoProtesto,
    d4Instrucao2,
    d4ValorJuros,
    d4DataDesconto,
    d4ValorDesconto,
    d4TipoInscPagador,
    d4CPFCNPJPagador,
    d4NomePagador,
    d4Endereco,
    d4Bairro,
    d4CEP,
    d4Cidade,
    d4UF,
    d4Linha1,
    d4DiasProtesto,
    d4CodigoMulta,
    d4DataMulta,
    d4ValorMulta,
    d4Sequencia,
    d4Fontes
};

constexpr auto kDetalheInicio400BB = std::array{
    Exato(1, 1, d4Inicio), Fixo(2, 1, "0"),           Exato(3, 1, d4TipoInsc), Num(4, 14, d4CNPJCPF),
    Num(18, 4, d4Agencia), Exato(22, 1, d4AgenciaDV), Num(23, 8, d4Conta),     Exato(31, 1, d4ContaDV)};

constexpr auto kDetalheFim400BB = std::array{Exato(102, 5, d4TipoCarteira),
                                             Num(107, 2, d4Carteira),
                                             Fixo(109, 2, "01"),
                                             Txt(111, 10, d4DocumentoAparado),
                                             Exato(121, 6, d4Vencimento),
                                             Num(127, 13, d4Valor),
                                             Fixo(140, 3, "001"),
                                             Fixo(143, 4, "0000"),
                                             Brancos(147, 1),
                                             Exato(148, 2, d4Especie),
                                             Exato(150, 1, d4Aceite),
                                             Exato(151, 6, d4DataDocumento),
                                             Exato(157, 2, d4CodigoProtesto),
                                             Num(159, 2, d4Instrucao2),
                                             Num(161, 13, d4ValorJuros),
                                             Exato(174, 6, d4DataDesconto),
                                             Num(180, 13, d4ValorDesconto),
                                             Zeros(193, 13),
                                             Zeros(206, 13),
                                             Fixo(219, 1, "0"),
                                             Exato(220, 1, d4TipoInscPagador),
                                             Num(221, 14, d4CPFCNPJPagador),
                                             Txt(235, 37, d4NomePagador),
                                             Brancos(272, 3),
                                             Txt(275, 40, d4Endereco),
                                             Txt(315, 12, d4Bairro),
                                             Num(327, 8, d4CEP),
                                             Txt(335, 15, d4Cidade),
                                             Txt(350, 2, d4UF),
                                             Exato(352, 40, d4Linha1),
                                             Exato(392, 2, d4DiasProtesto),
                                             Brancos(394, 1),
                                             Num(395, 6, d4Sequencia)};

// Record type "1": a convênio of up to 6 digits, the nosso número in 11 and its digit.
constexpr auto kDetalhe400Tipo1BB =
    Juntar(kDetalheInicio400BB,
           std::array{Exato(32, 6, d4Convenio), Txt(38, 25, d4Documento), Exato(63, 12, d4NossoNumero),
                      Fixo(75, 4, "0000"), Brancos(79, 7), Num(86, 3, d4Modalidade), Zeros(89, 13)},
           kDetalheFim400BB);
static_assert(cnab::RegistroValido(kDetalhe400Tipo1BB, 400, d4Fontes));

// Record type "7": a convênio of 7 digits, the nosso número in 17.
constexpr auto kDetalhe400Tipo7BB =
    Juntar(kDetalheInicio400BB,
           std::array{Exato(32, 7, d4Convenio), Txt(39, 25, d4Documento), Exato(64, 17, d4NossoNumero),
                      Fixo(81, 4, "0000"), Brancos(85, 7), Num(92, 3, d4Modalidade), Zeros(95, 7)},
           kDetalheFim400BB);
static_assert(cnab::RegistroValido(kDetalhe400Tipo7BB, 400, d4Fontes));

constexpr TCampoCNAB kMulta400BB[] = {
    Fixo(1, 1, "5"),           Fixo(2, 2, "99"), Exato(4, 1, d4CodigoMulta), Exato(5, 6, d4DataMulta),
    Num(11, 12, d4ValorMulta), Brancos(23, 372), Num(395, 6, d4Sequencia),
};
static_assert(cnab::RegistroValido(kMulta400BB, 400, d4Fontes));

constexpr TCampoCNAB kTrailer400BB[] = {Fixo(1, 1, "9"), Brancos(2, 393), Num(395, 6, d4Sequencia)};
static_assert(cnab::RegistroValido(kTrailer400BB, 400, d4Fontes));

constexpr cnab::TTabelaCNAB kTabelasBB[] = {
    {"header de arquivo 240 do Banco do Brasil", kHeaderArquivo240BB, 240, cbFontes},
    {"header de lote 240 do Banco do Brasil", kHeaderLote240BB, 240, cbFontes},
    {"segmento P do Banco do Brasil", kSegmentoP240BB, 240, tsFontes},
    {"segmento Q do Banco do Brasil", kSegmentoQ240BB, 240, tsFontes},
    {"segmento R do Banco do Brasil", kSegmentoR240BB, 240, tsFontes},
    {"trailer de lote 240 do Banco do Brasil", kTrailerLote240BB, 240, ttFontes},
    {"trailer de arquivo 240 do Banco do Brasil", kTrailerArquivo240BB, 240, ttFontes},
    {"header 400 do Banco do Brasil", kHeader400BB, 400, h4Fontes},
    {"detalhe 400 tipo 1 do Banco do Brasil", kDetalhe400Tipo1BB, 400, d4Fontes},
    {"detalhe 400 tipo 7 do Banco do Brasil", kDetalhe400Tipo7BB, 400, d4Fontes},
    {"registro de multa 400 do Banco do Brasil", kMulta400BB, 400, d4Fontes},
    {"trailer 400 do Banco do Brasil", kTrailer400BB, 400, d4Fontes},
};

// ------------------------------------------------------------ helpers

QString carteiraBB()
{
    return rtl::Trim(BolConfig.Titulo.Carteira);
}

bool umaDasBB(const QString &valor, std::initializer_list<const char *> opcoes)
{
    for (const char *o : opcoes)
        if (valor == QLatin1String(o))
            return true;
    return false;
}

// The first digit of a check-digit setting, "0" when it has none.
QString primeiroDigitoBB(const QString &valor)
{
    const QString d = vxremessa::Digitos(valor);
    return d.isEmpty() ? QStringLiteral("0") : d.left(1);
}

// The first character of a setting, "0" when it is empty.
QString primeiroCaractereBB(const QString &valor)
{
    return valor.isEmpty() ? QStringLiteral("0") : valor.left(1);
}

// The account's check digit as typed, "X" included: its last character.
QString ultimoCaractereBB(const QString &valor)
{
    const QString t = rtl::Trim(valor);
    return t.isEmpty() ? QStringLiteral("0") : t.right(1);
}

bool temJurosBB()
{
    return BolConfig.Titulo.ValorJuros != 0;
}

bool temMultaBB()
{
    return BolConfig.Titulo.ValorMulta != 0;
}

// A 6-digit convênio outside carteiras 12, 15, 17 and 18 (and outside the
// 17-digit numbers) joins only five digits of the number: a longer number
// would lose its own digits, so it is refused; a shorter one is written in
// those five.
bool cincoDigitosBB(int maximo)
{
    return BolConfig.Conta.Convenio.size() == 6 && maximo == 11;
}

QString numeroDoTituloBB(const QString &documento, int maximo)
{
    if (cincoDigitosBB(maximo)) {
        if (rtl::Trim(documento).size() > 5)
            vxremessa::Recusar(QStringLiteral("O tamanho do nosso número deve ser de no máximo 5!"));
        return vxremessa::Numero(rtl::Trim(documento), 5);
    }
    return vxremessa::Numero(documento, maximo);
}

std::array<QString, cbFontes> cabecalho240BB(int NumeroRemessa)
{
    const TVXBolConta &conta = BolConfig.Conta;
    const QDateTime agora = vxremessa::Agora();
    std::array<QString, cbFontes> v;
    v[cbTipoInsc] = vxremessa::GetTipoInsc(BolConfig.Cedente.CPFCNPJ);
    v[cbCNPJCPF] = vxremessa::Digitos(BolConfig.Cedente.CPFCNPJ);
    v[cbConvenio] = conta.Convenio;
    v[cbCarteira] = carteiraBB();
    v[cbModalidade] = conta.Modalidade;
    v[cbAgencia] = vxremessa::Digitos(conta.Agencia);
    v[cbAgenciaDV] = primeiroDigitoBB(conta.AgenciaDV);
    v[cbConta] = vxremessa::Digitos(conta.Conta);
    v[cbContaDV] = ultimoCaractereBB(conta.ContaDV);
    v[cbNome] = RemoveAcento(BolConfig.Cedente.Nome);
    v[cbData] = vxremessa::Data8(agora.date());
    v[cbHora] = vxremessa::Hora6(agora);
    v[cbNumero] = QString::number(NumeroRemessa);
    return v;
}

} // namespace

// ------------------------------------------------------------ settings

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios"), QStringLiteral("BOLBRASIL1"));
    using enum vxremessa::TExigido;
    if (!vxremessa::Exigidos(
            {CPFCNPJ, Nome, Agencia, AgenciaDV, Conta, ContaDV, Convenio, Modalidade, Carteira}))
        return false;
    // The carteira goes into two positions of every header: one or two digits.
    const QString carteira = carteiraBB();
    const bool soDigitos = vxremessa::Digitos(carteira) == carteira;
    return vxremessa::Preenchido(
        soDigitos && carteira.size() <= 2 ? carteira : QString(),
        QStringLiteral(
            "Preencha a carteira da conta do beneficiário com um ou dois dígitos nas configurações!"));
}

// ------------------------------------------------------------ field routines

QString GetResponsavelEmissao()
{
    TraceExec(QStringLiteral("GetResponsavelEmissao"), QStringLiteral("BOLBRASIL2"));
    return vxremessa::ResponsavelEmissao();
}

QString GetEspecieDoc(const QString &Layout)
{
    TraceExec(QStringLiteral("GetEspecieDoc"), QStringLiteral("BOLBRASIL3"));
    if (Layout == QLatin1String("240"))
        return vxremessa::EspecieDoc(
            BolConfig.Titulo.EspecieDoc,
            QStringLiteral(
                "CH|DM|DMI|DS|DSI|DR|LC|NCC|NCE|NCI|NCR|NP|NPR|TM|TS|NS|RC|FAT|ND|AP|ME|PC|NF|DD|CPR|"),
            QStringLiteral(
                "01|02|03 |04|05 |06|07|08 |09 |10 |11 |12|13 |14|15|16|17|18 |19|20|21|22|23|24|25 |"),
            QStringLiteral("02"));
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|RC|LC|CH|DS|ND|AS|"),
                                 QStringLiteral("01|02|03|05|08|10|12|13|15|"), QStringLiteral("01"));
}

QString GetCodigoProtesto(const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoProtesto"), QStringLiteral("BOLBRASIL4"));
    const TVXBolTitulo &t = BolConfig.Titulo;
    const int dias = t.DataProtesto;
    const bool corridos = t.TipoDiasProtesto == QLatin1String("0");
    if (Layout == QLatin1String("240")) {
        if (dias == 0)
            return QStringLiteral("3");
        return corridos ? QStringLiteral("1") : QStringLiteral("2");
    }
    if (!rtl::Trim(t.Instrucao1).isEmpty())
        return vxremessa::Numero(rtl::Trim(t.Instrucao1), 2);
    if (dias == 0)
        return QStringLiteral("07");
    if (corridos)
        return umaDasBB(QString::number(dias), {"10", "15", "20", "25", "30", "45"}) ? QString::number(dias)
                                                                                     : QStringLiteral("06");
    return dias >= 3 && dias <= 5 ? vxremessa::Numero(dias, 2) : QStringLiteral("06");
}

QString GetDiasProtesto()
{
    TraceExec(QStringLiteral("GetDiasProtesto"), QStringLiteral("BOLBRASIL5"));
    if (GetCodigoProtesto(QStringLiteral("400")) != QLatin1String("06"))
        return vxremessa::Brancos(2);
    return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
}

QString GetAceite()
{
    TraceExec(QStringLiteral("GetAceite"), QStringLiteral("BOLBRASIL6"));
    return vxremessa::Aceite();
}

QString GetCodigoJuros(bool TemJuros)
{
    TraceExec(QStringLiteral("GetCodigoJuros"), QStringLiteral("BOLBRASIL7"));
    return TemJuros ? QStringLiteral("2") : QStringLiteral("3");
}

QString GetDataJuros(bool TemJuros, int Indice)
{
    TraceExec(QStringLiteral("GetDataJuros"), QStringLiteral("BOLBRASIL8"));
    if (!TemJuros)
        return vxremessa::Zeros(8);
    return vxremessa::Data8(BolTitulos[Indice].Vencimento.addDays(BolConfig.Titulo.DataJuros));
}

QString GetCodigoDesconto(int Indice)
{
    TraceExec(QStringLiteral("GetCodigoDesconto"), QStringLiteral("BOLBRASIL9"));
    if (BolTitulos[Indice].ValorDesconto != rtl::Currency())
        return QStringLiteral("1");
    return BolConfig.Titulo.ValorDesconto != 0 ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetDataDesconto(const QString &Layout, int Indice)
{
    TraceExec(QStringLiteral("GetDataDesconto"), QStringLiteral("BOLBRASIL10"));
    const TVXBolDados &t = BolTitulos[Indice];
    const bool cnab240 = Layout == QLatin1String("240");
    if (t.ValorDesconto == rtl::Currency() && BolConfig.Titulo.ValorDesconto == 0)
        return vxremessa::Zeros(cnab240 ? 8 : 6);
    const QDate data = t.Vencimento.addDays(-BolConfig.Titulo.DataDesconto);
    return cnab240 ? vxremessa::Data8(data) : vxremessa::Data6(data);
}

QString GetCodigoMulta(bool TemMulta, const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoMulta"), QStringLiteral("BOLBRASIL11"));
    if (TemMulta)
        return QStringLiteral("2");
    return Layout == QLatin1String("240") ? QStringLiteral("0") : QStringLiteral("9");
}

QString GetDataMulta(bool TemMulta, const QString &Layout, int Indice)
{
    TraceExec(QStringLiteral("GetDataMulta"), QStringLiteral("BOLBRASIL12"));
    const bool cnab240 = Layout == QLatin1String("240");
    if (!TemMulta)
        return vxremessa::Zeros(cnab240 ? 8 : 6);
    const QDate data = BolTitulos[Indice].Vencimento.addDays(BolConfig.Titulo.DataJuros);
    return cnab240 ? vxremessa::Data8(data) : vxremessa::Data6(data);
}

QString GetCarteira()
{
    TraceExec(QStringLiteral("GetCarteira"), QStringLiteral("BOLBRASIL13"));
    const QString carteira = carteiraBB();
    const QString carac = rtl::Trim(BolConfig.Conta.CaracTitulo);
    if (umaDasBB(carteira, {"11", "12"}) && carac == QLatin1String("0"))
        return QStringLiteral("1");
    if ((umaDasBB(carteira, {"11", "17"}) && umaDasBB(carac, {"1", "2", "3"})) ||
        umaDasBB(carteira, {"31", "51"}))
        return QString::number(vxremessa::NumeroDaConfig(carac, QStringLiteral("CFB_CONTA_CARACTITULO")) + 1);
    return QStringLiteral("7");
}

int calcula_tamanhomax_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("calcula_tamanhomax_nossonumero"), QStringLiteral("BOLBRASIL14"));
    const qsizetype convenio = rtl::Trim(BolConfig.Conta.Convenio).size();
    const QString carteira = carteiraBB();
    const qsizetype numero = rtl::Trim(Numero).size();
    if (numero > 10 && ((convenio == 6 && umaDasBB(carteira, {"16", "18"})) ||
                        (convenio == 7 && carteira == QLatin1String("18"))))
        return 17;
    if (convenio <= 4)
        return 7;
    if (convenio == 5)
        return 5;
    if (convenio == 6)
        return umaDasBB(carteira, {"12", "15", "17", "18"}) ? 5 : 11;
    return 10;
}

QString formata_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("formata_nossonumero"), QStringLiteral("BOLBRASIL15"));
    return TRADuBancoBrasil::JuntarConvenio(BolConfig.Conta.Convenio, carteiraBB(), Numero,
                                            calcula_tamanhomax_nossonumero(Numero));
}

QString calcula_dv_nossonumero(const QString &Texto)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero"), QStringLiteral("BOLBRASIL16"));
    return TRADuBancoBrasil::DigitoDoNossoNumero(Texto);
}

QString GetNossoNumero(const QString &Layout, int Indice)
{
    TraceExec(QStringLiteral("GetNossoNumero"), QStringLiteral("BOLBRASIL17"));
    const QString documento = BolTitulos[Indice].NumeroDocumento;
    const int maximo = calcula_tamanhomax_nossonumero(documento);
    const bool emiteBanco = GetResponsavelEmissao() == QLatin1String("1");

    if (Layout == QLatin1String("240")) {
        if (documento.size() > maximo)
            vxremessa::Recusar(
                QStringLiteral("O tamanho do nosso número deve ser de no máximo %1!").arg(maximo));
        QString numero = formata_nossonumero(numeroDoTituloBB(documento, maximo));
        QString digito = calcula_dv_nossonumero(numero);
        if (emiteBanco) {
            numero = QStringLiteral("0");
            digito = QStringLiteral(" ");
        }
        const qsizetype convenio = BolConfig.Conta.Convenio.size();
        if (convenio == 7 || (convenio == 6 && maximo == 17))
            return vxremessa::Texto(numero, 20);
        return vxremessa::Texto(numero + digito, 20);
    }

    // CNAB 400: carteiras 11, 31 and 51 carry no number; a longer number is cut.
    QString numero = umaDasBB(carteiraBB(), {"11", "31", "51"})
                         ? QStringLiteral("0")
                         : formata_nossonumero(numeroDoTituloBB(documento, maximo));
    QString digito = calcula_dv_nossonumero(numero);
    if (emiteBanco) {
        numero = QStringLiteral("0");
        digito = QStringLiteral(" ");
    }
    if (GetInicioTransacao400() == QLatin1String("7"))
        return vxremessa::Numero(numero, 17);
    return vxremessa::Numero(numero, 11) + digito;
}

QString GetInicioTransacao400()
{
    TraceExec(QStringLiteral("GetInicioTransacao400"), QStringLiteral("BOLBRASIL18"));
    return rtl::Trim(BolConfig.Conta.Convenio).size() <= 6 ? QStringLiteral("1") : QStringLiteral("7");
}

QString GetConvenio6()
{
    TraceExec(QStringLiteral("GetConvenio6"), QStringLiteral("BOLBRASIL19"));
    const QString convenio = rtl::Trim(BolConfig.Conta.Convenio);
    return convenio.size() <= 6 ? vxremessa::Numero(convenio, 6) : QStringLiteral("000000");
}

QString GetConvenio7()
{
    TraceExec(QStringLiteral("GetConvenio7"), QStringLiteral("BOLBRASIL20"));
    const QString convenio = rtl::Trim(BolConfig.Conta.Convenio);
    return convenio.size() >= 7 ? vxremessa::Numero(convenio, 7) : vxremessa::Brancos(7);
}

QString GetTipoCarteira()
{
    TraceExec(QStringLiteral("GetTipoCarteira"), QStringLiteral("BOLBRASIL21"));
    if (!umaDasBB(carteiraBB(), {"11", "17"}))
        return vxremessa::Brancos(5);
    const QString carac = BolConfig.Conta.CaracTitulo.left(1);
    if (carac == QLatin1String("1"))
        return QStringLiteral("02VIN");
    if (carac == QLatin1String("3"))
        return QStringLiteral("04DSC");
    if (carac == QLatin1String("4"))
        return QStringLiteral("08VDR");
    return vxremessa::Brancos(5);
}

// ------------------------------------------------------------ files

vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    vxremessa::TRemessa240 p;
    p.HeaderArquivo = [NumeroRemessa] {
        return cnab::MontarRegistro(kHeaderArquivo240BB, cabecalho240BB(NumeroRemessa));
    };
    p.HeaderLote = [NumeroRemessa] {
        return cnab::MontarRegistro(kHeaderLote240BB, cabecalho240BB(NumeroRemessa));
    };
    // The instruction lines come from the configuration alone: read once per file.
    const QString linha1 = bol_getlinhainstrucao(1, 40);
    const QString linha2 = bol_getlinhainstrucao(2, 40);
    p.Detalhe = [linha1, linha2](int Slot, TVXBolDados &T, vxremessa::TRegistros &Segmentos) {
        const TVXBolConta &conta = BolConfig.Conta;
        const bool juros = temJurosBB();
        const bool multa = temMultaBB();
        std::array<QString, tsFontes> v;
        v[tsAgencia] = vxremessa::Digitos(conta.Agencia);
        v[tsAgenciaDV] = primeiroDigitoBB(conta.AgenciaDV);
        v[tsConta] = vxremessa::Digitos(conta.Conta);
        v[tsContaDV] = ultimoCaractereBB(conta.ContaDV);
        v[tsNossoNumero] = GetNossoNumero(QStringLiteral("240"), Slot);
        v[tsCarteira] = GetCarteira();
        // One position: the first character of the type plus one.
        v[tsTipoDoc] = QString::number(cnab::Inteiro(conta.TipoDoc, 0) + 1).left(1);
        v[tsEmissao] = GetResponsavelEmissao();
        v[tsDocumento] = T.NumeroDocumento;
        v[tsVencimento] = vxremessa::Data8(T.Vencimento);
        v[tsValor] = vxremessa::Dinheiro(T.Valor, 15);
        v[tsEspecie] = GetEspecieDoc(QStringLiteral("240"));
        v[tsAceite] = GetAceite();
        v[tsDataDocumento] = vxremessa::Data8(T.DataDocumento);
        v[tsCodigoJuros] = GetCodigoJuros(juros);
        v[tsDataJuros] = GetDataJuros(juros, Slot);
        v[tsValorJuros] = vxremessa::Dinheiro(bol_getvalorjuros(Slot), 15);
        v[tsCodigoDesconto] = GetCodigoDesconto(Slot);
        v[tsDataDesconto] = GetDataDesconto(QStringLiteral("240"), Slot);
        v[tsValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("240"));
        v[tsCodigoProtesto] = GetCodigoProtesto(QStringLiteral("240"));
        v[tsDiasProtesto] =
            vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[tsTipoInscPagador] = vxremessa::GetTipoInsc(T.Pagador.CPFCNPJ);
        v[tsCPFCNPJPagador] = vxremessa::Digitos(T.Pagador.CPFCNPJ);
        v[tsNomePagador] = T.Pagador.Nome;
        v[tsEndereco] = vxremessa::EnderecoPagador(T.Pagador, 40);
        v[tsBairro] = T.Pagador.EndBairro;
        v[tsCEP] = vxremessa::Digitos(T.Pagador.EndCEP);
        v[tsCidade] = T.Pagador.EndCidade;
        v[tsUF] = T.Pagador.EndUF;
        v[tsCodigoMulta] = GetCodigoMulta(multa, QStringLiteral("240"));
        v[tsDataMulta] = GetDataMulta(multa, QStringLiteral("240"), Slot);
        v[tsValorMulta] = vxremessa::Dinheiro(BolConfig.Titulo.ValorMulta, 15);
        v[tsLinha1] = linha1;
        v[tsLinha2] = linha2;
        for (const auto &segmento :
             {std::span<const TCampoCNAB>(kSegmentoP240BB), std::span<const TCampoCNAB>(kSegmentoQ240BB),
              std::span<const TCampoCNAB>(kSegmentoR240BB)}) {
            v[tsSequencia] = QString::number(Segmentos.Proximo());
            Segmentos.Adicionar(cnab::MontarRegistro(segmento, v));
        }
    };
    p.TrailerLote = [](const vxremessa::TTotais240 &Totais) {
        return cnab::MontarRegistro(kTrailerLote240BB, std::array{QString::number(Totais.RegistrosLote())});
    };
    p.TrailerArquivo = [](const vxremessa::TTotais240 &Totais) {
        return cnab::MontarRegistro(kTrailerArquivo240BB,
                                    std::array{QString::number(Totais.RegistrosArquivo())});
    };
    return p;
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    vxremessa::TRemessa400 p;
    p.Header = [NumeroRemessa] {
        const TVXBolConta &conta = BolConfig.Conta;
        std::array<QString, h4Fontes> v;
        v[h4Agencia] = conta.Agencia.right(4);
        v[h4AgenciaDV] = primeiroCaractereBB(conta.AgenciaDV);
        v[h4Conta] = conta.Conta.right(8);
        v[h4ContaDV] = primeiroCaractereBB(conta.ContaDV);
        v[h4Convenio6] = GetConvenio6();
        v[h4Nome] = vxremessa::TextoADireita(BolConfig.Cedente.Nome.left(30), 30);
        v[h4Data] = vxremessa::Data6(vxremessa::Agora().date());
        v[h4Numero] = QString::number(NumeroRemessa);
        v[h4Convenio7] = GetConvenio7();
        return cnab::MontarRegistro(kHeader400BB, v);
    };
    const QString linha1 = bol_getlinhainstrucao(1, 40);
    p.Detalhe = [linha1](int Slot, TVXBolDados &T, vxremessa::TRegistros &Registros) {
        const TVXBolConta &conta = BolConfig.Conta;
        const bool multa = temMultaBB();
        const bool tipo7 = GetInicioTransacao400() == QLatin1String("7");
        std::array<QString, d4Fontes> v;
        v[d4Inicio] = GetInicioTransacao400();
        v[d4TipoInsc] = vxremessa::GetTipoInsc(BolConfig.Cedente.CPFCNPJ);
        v[d4CNPJCPF] = vxremessa::Digitos(BolConfig.Cedente.CPFCNPJ);
        v[d4Agencia] = conta.Agencia.right(4);
        v[d4AgenciaDV] = primeiroCaractereBB(conta.AgenciaDV);
        v[d4Conta] = conta.Conta.right(8);
        v[d4ContaDV] = primeiroCaractereBB(conta.ContaDV);
        v[d4Convenio] = tipo7 ? GetConvenio7() : GetConvenio6();
        v[d4Documento] = T.NumeroDocumento;
        v[d4NossoNumero] = GetNossoNumero(QStringLiteral("400"), Slot);
        v[d4Modalidade] = conta.Modalidade;
        v[d4TipoCarteira] = GetTipoCarteira();
        v[d4Carteira] = BolConfig.Titulo.Carteira;
        v[d4DocumentoAparado] = rtl::Trim(T.NumeroDocumento);
        v[d4Vencimento] = vxremessa::Data6(T.Vencimento);
        v[d4Valor] = vxremessa::Dinheiro(T.Valor, 13);
        v[d4Especie] = GetEspecieDoc(QStringLiteral("400"));
        v[d4Aceite] = GetAceite();
        v[d4DataDocumento] = vxremessa::Data6(T.DataDocumento);
        v[d4CodigoProtesto] = GetCodigoProtesto(QStringLiteral("400"));
        v[d4Instrucao2] = rtl::Trim(BolConfig.Titulo.Instrucao2);
        v[d4ValorJuros] = vxremessa::Dinheiro(bol_getvalorjuros(Slot), 13);
        v[d4DataDesconto] = GetDataDesconto(QStringLiteral("400"), Slot);
        v[d4ValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[d4TipoInscPagador] = vxremessa::GetTipoInsc(T.Pagador.CPFCNPJ);
        v[d4CPFCNPJPagador] = vxremessa::Digitos(T.Pagador.CPFCNPJ);
        v[d4NomePagador] = T.Pagador.Nome;
        v[d4Endereco] = vxremessa::EnderecoPagador(T.Pagador, 40);
        v[d4Bairro] = T.Pagador.EndBairro;
        v[d4CEP] = vxremessa::Digitos(T.Pagador.EndCEP);
        v[d4Cidade] = T.Pagador.EndCidade;
        v[d4UF] = T.Pagador.EndUF;
        v[d4Linha1] = linha1;
        v[d4DiasProtesto] = GetDiasProtesto();
        v[d4CodigoMulta] = GetCodigoMulta(multa, QStringLiteral("400"));
        v[d4DataMulta] = GetDataMulta(multa, QStringLiteral("400"), Slot);
        v[d4ValorMulta] = vxremessa::Dinheiro(BolConfig.Titulo.ValorMulta, 12);
        v[d4Sequencia] = QString::number(Registros.Proximo());
        Registros.Adicionar(cnab::MontarRegistro(tipo7 ? std::span<const TCampoCNAB>(kDetalhe400Tipo7BB)
                                                       : std::span<const TCampoCNAB>(kDetalhe400Tipo1BB),
                                                 v));
        v[d4Sequencia] = QString::number(Registros.Proximo());
        Registros.Adicionar(cnab::MontarRegistro(kMulta400BB, v));
    };
    p.Trailer = [](int Sequencia) {
        std::array<QString, d4Fontes> v;
        v[d4Sequencia] = QString::number(Sequencia);
        return cnab::MontarRegistro(kTrailer400BB, v);
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLBRASIL22"));
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLBRASIL23"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

std::span<const cnab::TTabelaCNAB> Tabelas()
{
    return kTabelasBB;
}

} // namespace vx_boleto_banco_brasil_001
