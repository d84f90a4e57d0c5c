#include "vx_boleto_banco_sicredi_748.h"
#include "vx_boleto_febraban240.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>

namespace vx_boleto_banco_sicredi_748 {

namespace {

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

void traceSicredi(const QString &rotina, const QString &codigo)
{
    TraceExec(rotina, codigo);
}

// "yyyymmdd" of a day of this era (the moment a file is written).
QString dataAnoMesDiaSicredi(const QDate &data)
{
    return NumeroEmDigitos(data.year() * 10000LL + data.month() * 100 + data.day(), 8);
}

// The year's last two digits, as the "yy" of a date format gives them (empty
// for the empty date).
QString anoEmDoisDigitosSicredi(const QDate &data)
{
    const QString digitos = DataEmDigitos(data, 2);
    return digitos.isEmpty() ? data.toString(QStringLiteral("yy")) : digitos.right(2);
}

// ---- CNAB 240 records

enum HeaderSicredi { hsTipoInsc, hsCNPJ, hsAgencia, hsCodigo, hsContaDV, hsNome, hsData, hsHora, hsNumero, hsFontes };

constexpr std::array kHeaderArquivoSicredi = {
    Fixo(1, 3, "748"),      Fixo(4, 4, "0000"),     Fixo(8, 1, "0"),        Brancos(9, 9),
    Num(18, 1, hsTipoInsc), Num(19, 14, hsCNPJ),    Brancos(33, 20),        Num(53, 5, hsAgencia),
    Brancos(58, 1),         Num(59, 12, hsCodigo),  Num(71, 1, hsContaDV),  Brancos(72, 1),
    Txt(73, 30, hsNome),    Fixo(103, 30, "SICREDI                       "), Brancos(133, 10),
    Fixo(143, 1, "1"),      Exato(144, 8, hsData),  Exato(152, 6, hsHora),  Num(158, 6, hsNumero),
    Fixo(164, 3, "081"),    Fixo(167, 5, "01600"),  Brancos(172, 69),
};
static_assert(RegistroValido(kHeaderArquivoSicredi, 240, hsFontes));

constexpr std::array kHeaderLoteSicredi = {
    Fixo(1, 3, "748"),      Fixo(4, 4, "0001"),     Fixo(8, 1, "1"),        Fixo(9, 1, "R"),
    Fixo(10, 2, "01"),      Brancos(12, 2),         Fixo(14, 3, "040"),     Brancos(17, 1),
    Num(18, 1, hsTipoInsc), Fixo(19, 1, "0"),       Num(20, 14, hsCNPJ),    Brancos(34, 20),
    Num(54, 5, hsAgencia),  Brancos(59, 1),         Num(60, 12, hsCodigo),  Num(72, 1, hsContaDV),
    Brancos(73, 1),         Txt(74, 30, hsNome),    Brancos(104, 80),       Num(184, 8, hsNumero),
    Exato(192, 8, hsData),  Zeros(200, 8),          Brancos(208, 33),
};
static_assert(RegistroValido(kHeaderLoteSicredi, 240, hsFontes));

enum SegmentoPSicredi {
    psSequencia, psAgencia, psConta, psContaDV, psNossoNumero, psEmissao, psNumero, psVencimento, psValor,
    psEspecie, psAceite, psDataDocumento, psCodigoJuros, psJuros, psCodigoDesconto, psDataDesconto,
    psValorDesconto, psCodigoProtesto, psDiasProtesto, psFontes
};

constexpr auto kSegmentoPSicredi = Juntar(
    std::array{Fixo(1, 3, "748"), Fixo(4, 4, "0001"), Fixo(8, 1, "3"), Num(9, 5, psSequencia), Fixo(14, 1, "P")},
    std::array{Brancos(15, 1),        Fixo(16, 2, "01"),          Num(18, 5, psAgencia),
               Brancos(23, 1),        Num(24, 12, psConta),       Num(36, 1, psContaDV),
               Brancos(37, 1),        Exato(38, 20, psNossoNumero), Fixo(58, 3, "112"),
               Txt(61, 1, psEmissao), Txt(62, 1, psEmissao),      Txt(63, 15, psNumero),
               Exato(78, 8, psVencimento), Num(86, 15, psValor),  Zeros(101, 5),
               Brancos(106, 1),       Txt(107, 2, psEspecie),     Txt(109, 1, psAceite),
               Exato(110, 8, psDataDocumento), Txt(118, 1, psCodigoJuros), Zeros(119, 8),
               Num(127, 15, psJuros), Txt(142, 1, psCodigoDesconto), Exato(143, 8, psDataDesconto),
               Num(151, 15, psValorDesconto), Zeros(166, 15),     Zeros(181, 15),
               Txt(196, 25, psNumero), Txt(221, 1, psCodigoProtesto), Num(222, 2, psDiasProtesto),
               Fixo(224, 6, "106009"), Zeros(230, 10),            Brancos(240, 1)});
static_assert(RegistroValido(kSegmentoPSicredi, 240, psFontes));

constexpr auto kSegmentoQSicredi = febraban240::SegmentoQ("748", "1");
static_assert(RegistroValido(kSegmentoQSicredi, 240, febraban240::sqFontes));

constexpr auto kSegmentoRSicredi = cnab::Juntar(febraban240::MultaR("748"), febraban240::SemDebitoAutomaticoR());
static_assert(RegistroValido(kSegmentoRSicredi, 240, febraban240::srFontes));

constexpr std::array kTrailerLoteSicredi = {Fixo(1, 3, "748"), Fixo(4, 4, "0001"), Fixo(8, 1, "5"),
                                            Brancos(9, 9),     Num(18, 6, 0),       Zeros(24, 92),
                                            Brancos(116, 8),   Brancos(124, 117)};
static_assert(RegistroValido(kTrailerLoteSicredi, 240, 1));

constexpr auto kTrailerArquivoSicredi = febraban240::TrailerArquivo("748");
static_assert(RegistroValido(kTrailerArquivoSicredi, 240, 1));

// ---- CNAB 400 records

enum Header400Sicredi { h4Codigo, h4CNPJ, h4Data, h4Numero, h4Fontes };

constexpr std::array kHeader400Sicredi = {
    Fixo(1, 11, "01REMESSA01"), Fixo(12, 15, "COBRANCA       "), Num(27, 5, h4Codigo),   Num(32, 14, h4CNPJ),
    Brancos(46, 31),            Fixo(77, 3, "748"),               Fixo(80, 15, "SICREDI        "),
    Exato(95, 8, h4Data),       Brancos(103, 8),                  Num(111, 7, h4Numero),  Brancos(118, 273),
    Fixo(391, 4, "2.00"),       Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeader400Sicredi, 400, h4Fontes));

enum Detalhe400Sicredi {
    d4Modalidade, d4Carteira, d4NossoNumero, d4Bloco57, d4Multa, d4Numero, d4Vencimento, d4Valor, d4Especie,
    d4Aceite, d4DataDocumento, d4CodigoProtesto, d4DiasProtesto, d4Juros, d4DataDesconto, d4ValorDesconto,
    d4TipoInsc, d4TipoCobranca, d4Documento, d4Nome, d4Endereco, d4CEP, d4Bloco335, d4Sequencia, d4Fontes
};

constexpr std::array kDetalhe400Sicredi = {
    Fixo(1, 1, "1"),              Txt(2, 1, d4Modalidade),       Txt(3, 1, d4Carteira),
    Fixo(4, 1, "A"),              Brancos(5, 12),                Fixo(17, 3, "ABB"),
    Brancos(20, 28),              Exato(48, 9, d4NossoNumero),   Exato(57, 18, d4Bloco57),
    Brancos(75, 4),               Brancos(79, 4),                Zeros(83, 10),
    Num(93, 4, d4Multa),          Brancos(97, 12),               Fixo(109, 2, "01"),
    Txt(111, 10, d4Numero),       Exato(121, 6, d4Vencimento),   Num(127, 13, d4Valor),
    Brancos(140, 9),              Txt(149, 1, d4Especie),        Txt(150, 1, d4Aceite),
    Exato(151, 6, d4DataDocumento), Txt(157, 2, d4CodigoProtesto), Txt(159, 2, d4DiasProtesto),
    Num(161, 13, d4Juros),        Exato(174, 6, d4DataDesconto), Exato(180, 13, d4ValorDesconto),
    Zeros(193, 26),               Num(219, 1, d4TipoInsc),       Txt(220, 1, d4TipoCobranca),
    Num(221, 14, d4Documento),    Txt(235, 40, d4Nome),          Txt(275, 40, d4Endereco),
    Zeros(315, 5),                Zeros(320, 6),                 Brancos(326, 1),
    Num(327, 8, d4CEP),           Exato(335, 60, d4Bloco335),    Num(395, 6, d4Sequencia),
};
static_assert(RegistroValido(kDetalhe400Sicredi, 400, d4Fontes));

enum Mensagem400Sicredi {
    m4Codigo, m4Titulo, m4Modalidade, m4N1, m4L1, m4N2, m4L2, m4N3, m4L3, m4N4, m4L4, m4Sequencia, m4Fontes
};

constexpr std::array kMensagem400Sicredi = {
    Fixo(1, 2, "5E"),        Num(3, 5, m4Codigo),  Exato(8, 10, m4Titulo), Brancos(18, 1),
    Txt(19, 1, m4Modalidade), Num(20, 2, m4N1),    Txt(22, 80, m4L1),      Num(102, 2, m4N2),
    Txt(104, 80, m4L2),      Num(184, 2, m4N3),    Txt(186, 80, m4L3),     Num(266, 2, m4N4),
    Txt(268, 80, m4L4),      Brancos(348, 47),     Num(395, 6, m4Sequencia),
};
static_assert(RegistroValido(kMensagem400Sicredi, 400, m4Fontes));

enum Trailer400Sicredi { t4Codigo, t4Sequencia, t4Fontes };

constexpr std::array kTrailer400Sicredi = {Fixo(1, 5, "91748"), Num(6, 5, t4Codigo), Brancos(11, 384),
                                           Num(395, 6, t4Sequencia)};
static_assert(RegistroValido(kTrailer400Sicredi, 400, t4Fontes));

constexpr TTabelaCNAB kTabelasSicredi[] = {
    {"header de arquivo 240", kHeaderArquivoSicredi, 240, hsFontes},
    {"header de lote 240", kHeaderLoteSicredi, 240, hsFontes},
    {"segmento P 240", kSegmentoPSicredi, 240, psFontes},
    {"segmento Q 240", kSegmentoQSicredi, 240, febraban240::sqFontes},
    {"segmento R 240", kSegmentoRSicredi, 240, febraban240::srFontes},
    {"trailer de lote 240", kTrailerLoteSicredi, 240, 1},
    {"trailer de arquivo 240", kTrailerArquivoSicredi, 240, 1},
    {"header 400", kHeader400Sicredi, 400, h4Fontes},
    {"detalhe 400", kDetalhe400Sicredi, 400, d4Fontes},
    {"mensagem 5E 400", kMensagem400Sicredi, 400, m4Fontes},
    {"trailer 400", kTrailer400Sicredi, 400, t4Fontes},
};

template <size_t N, size_t M>
QString montarSicredi(const std::array<TCampoCNAB, N> &tabela, const std::array<QString, M> &valores)
{
    return MontarRegistro(tabela, valores);
}

bool modalidadeASicredi()
{
    return GetModalidade() == QLatin1String("A");
}

QString GetResponsavelEmissao(const QString &Layout)
{
    traceSicredi(QStringLiteral("GetResponsavelEmissao : String"), QStringLiteral("BOLSICREDI100"));
    const bool banco = BolConfig.Conta.BancoEmite;
    if (Layout == QLatin1String("400"))
        return banco ? QStringLiteral("S") : QStringLiteral("N");
    return banco ? QStringLiteral("1") : QStringLiteral("2");
}

QString GetTipoInsc(const QString &CPFCNPJ)
{
    traceSicredi(QStringLiteral("GetTipoInsc : String"), QStringLiteral("BOLSICREDI110"));
    return vxremessa::GetTipoInsc(CPFCNPJ);
}

QString GetTipoCobranca()
{
    traceSicredi(QStringLiteral("GetTipoCobranca : String"), QStringLiteral("BOLSICREDI120"));
    return modalidadeASicredi() ? QStringLiteral("0") : QStringLiteral(" ");
}

QString GetCarteira()
{
    traceSicredi(QStringLiteral("GetCarteira : String"), QStringLiteral("BOLSICREDI130"));
    return modalidadeASicredi() ? QStringLiteral("A") : QStringLiteral(" ");
}

QString GetAceite(const QString &Layout)
{
    traceSicredi(QStringLiteral("GetAceite : String"), QStringLiteral("BOLSICREDI140"));
    const bool aceite = BolConfig.Titulo.Aceite == QLatin1String("0");
    if (Layout == QLatin1String("240"))
        return aceite ? QStringLiteral("A") : QStringLiteral("N");
    if (!modalidadeASicredi())
        return QStringLiteral(" ");
    return aceite ? QStringLiteral("S") : QStringLiteral("N");
}

QString GetCodigoJuros(bool TemJuros)
{
    traceSicredi(QStringLiteral("GetCodigoJuros : String"), QStringLiteral("BOLSICREDI150"));
    return TemJuros ? QStringLiteral("2") : QStringLiteral("3");
}

QString GetCodigoMulta(bool TemMulta)
{
    traceSicredi(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLSICREDI160"));
    return TemMulta ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetDataMulta(bool TemMulta, int Slot)
{
    traceSicredi(QStringLiteral("GetDataMulta : String"), QStringLiteral("BOLSICREDI170"));
    return vxremessa::DataMulta(TemMulta, Slot);
}

QString GetCodigoDesconto(int Slot)
{
    traceSicredi(QStringLiteral("GetCodigoDesconto : String"), QStringLiteral("BOLSICREDI180"));
    if (BolTitulos.Item(Slot).ValorDesconto != rtl::Currency())
        return QStringLiteral("1");
    return BolConfig.Titulo.ValorDesconto != 0 ? QStringLiteral("2") : QStringLiteral("1");
}

QString GetDataDesconto(const QString &Layout, int Slot)
{
    traceSicredi(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLSICREDI190"));
    return vxremessa::DataDesconto(Slot, Layout == QLatin1String("240"));
}

QString GetValorDesconto(int Slot, const QString &Layout)
{
    traceSicredi(QStringLiteral("GetValorDesconto : String"), QStringLiteral("BOLSICREDI200"));
    return vxremessa::GetValorDesconto(Slot, Layout);
}

QString GetCodigoProtesto(const QString &Layout)
{
    traceSicredi(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLSICREDI210"));
    const bool protesta = BolConfig.Titulo.DataProtesto != 0;
    if (Layout == QLatin1String("240"))
        return protesta ? QStringLiteral("1") : QStringLiteral("3");
    if (!modalidadeASicredi())
        return vxremessa::Brancos(2);
    return protesta ? QStringLiteral("06") : QStringLiteral("00");
}

QString GetDiasProtesto()
{
    traceSicredi(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLSICREDI220"));
    if (!modalidadeASicredi())
        return vxremessa::Brancos(2);
    return vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
}

// A message line at width 80 without accents.
QString linhaSicredi(int Linha)
{
    return RemoveAcento(bol_getlinhainstrucao(Linha, 80));
}

} // namespace

QString GetModalidade()
{
    traceSicredi(QStringLiteral("GetModalidade : String"), QStringLiteral("BOLSICREDI010"));
    const QString modalidade = BolConfig.Conta.Modalidade.trimmed();
    return modalidade.isEmpty() || modalidade == QLatin1String("1") ? QStringLiteral("A") : QStringLiteral("C");
}

QString GetCodigoCedente()
{
    traceSicredi(QStringLiteral("GetCodigoCedente : String"), QStringLiteral("BOLSICREDI020"));
    return BolConfig.Conta.Codigo + BolConfig.Conta.CodigoDV;
}

QString GetEspecieDoc(const QString &Layout)
{
    traceSicredi(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLSICREDI030"));
    const QString &especie = BolConfig.Titulo.EspecieDoc;
    if (Layout == QLatin1String("240"))
        return vxremessa::EspecieDoc(especie, QStringLiteral("DM|DMI|DS|DSI|DR|LC|NP|NPR|NS|RC|ND|"),
                                     QStringLiteral("03|03 |05|05 |06|07|12|13 |16|17|19|"), QStringLiteral("99"));
    return vxremessa::EspecieDoc(especie, QStringLiteral("DMI|DR|NP|NR|NS|RC|LC|ND|DSI|OS|"),
                                 QStringLiteral("A  |B |C |D |E |G |H |I |J  |K |"), QStringLiteral("A"));
}

QString calcula_dv_nossonumero(const QString &Numero, const QDate &Emissao)
{
    traceSicredi(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLSICREDI040"));
    const TVXBolConta &c = BolConfig.Conta;
    TRADuCalcDigito calculo;
    calculo.DefinirPadrao();
    calculo.setDocumento(vxremessa::Numero(c.Agencia, 4) + vxremessa::Numero(c.AgenciaDV, 2) + GetCodigoCedente() +
                         anoEmDoisDigitosSicredi(Emissao) + QLatin1Char('2') +
                         vxremessa::Numero(Numero.right(5), 5));
    calculo.Calcular();
    const int digito = calculo.DigitoFinal();
    return digito > 9 ? QStringLiteral("0") : QString::number(digito);
}

QString GetNossoNumero(int Slot, const QString &Layout)
{
    traceSicredi(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLSICREDI050"));
    const TVXBolDados &t = BolTitulos.Item(Slot);
    const QString nove = anoEmDoisDigitosSicredi(t.DataDocumento) + QLatin1Char('2') +
                         vxremessa::Numero(t.NumeroDocumento.right(5), 5) +
                         calcula_dv_nossonumero(t.NumeroDocumento, t.DataDocumento);
    if (Layout == QLatin1String("240"))
        return nove.leftJustified(20, QLatin1Char('0'));
    return nove;
}

bool CamposObrigatorios()
{
    traceSicredi(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLSICREDI001"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, AgenciaDV, Codigo, Conta, ContaDV}, GetCodigoCedente);
}

vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa240 p;
    auto cabecalho = [NumeroRemessa] {
        const TVXBolConfig &c = BolConfig;
        const QDateTime agora = Agora();
        std::array<QString, hsFontes> v;
        v[hsTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
        v[hsCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[hsAgencia] = Digitos(c.Conta.Agencia);
        v[hsCodigo] = Digitos(GetCodigoCedente());
        v[hsContaDV] = Digitos(c.Conta.ContaDV);
        v[hsNome] = c.Cedente.Nome;
        v[hsData] = Data8(agora.date());
        v[hsHora] = Hora6(agora);
        v[hsNumero] = QString::number(NumeroRemessa);
        return v;
    };
    p.HeaderArquivo = [cabecalho] {
        traceSicredi(QStringLiteral("GeraRemessa240.HeaderArquivo"), QStringLiteral("BOLSICREDI310"));
        return montarSicredi(kHeaderArquivoSicredi, cabecalho());
    };
    p.HeaderLote = [cabecalho] {
        traceSicredi(QStringLiteral("GeraRemessa240.HeaderLote"), QStringLiteral("BOLSICREDI320"));
        return montarSicredi(kHeaderLoteSicredi, cabecalho());
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        traceSicredi(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLSICREDI330"));
        const TVXBolConfig &c = BolConfig;
        const bool juros = c.Titulo.ValorJuros != 0;
        std::array<QString, psFontes> v;
        v[psSequencia] = QString::number(R.Proximo());
        v[psAgencia] = Digitos(c.Conta.Agencia);
        v[psConta] = Digitos(c.Conta.Conta);
        v[psContaDV] = Digitos(c.Conta.ContaDV);
        v[psNossoNumero] = GetNossoNumero(Slot, QStringLiteral("240"));
        v[psEmissao] = GetResponsavelEmissao(QStringLiteral("240"));
        v[psNumero] = T.NumeroDocumento;
        v[psVencimento] = Data8(T.Vencimento);
        v[psValor] = Dinheiro(T.Valor, 15);
        v[psEspecie] = GetEspecieDoc(QStringLiteral("240"));
        v[psAceite] = GetAceite(QStringLiteral("240"));
        v[psDataDocumento] = Data8(T.DataDocumento);
        v[psCodigoJuros] = GetCodigoJuros(juros);
        v[psJuros] = Dinheiro(bol_getvalorjuros(Slot), 15);
        v[psCodigoDesconto] = GetCodigoDesconto(Slot);
        v[psDataDesconto] = GetDataDesconto(QStringLiteral("240"), Slot);
        v[psValorDesconto] = GetValorDesconto(Slot, QStringLiteral("240"));
        v[psCodigoProtesto] = GetCodigoProtesto(QStringLiteral("240"));
        v[psDiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        R.Adicionar(montarSicredi(kSegmentoPSicredi, v));

        const TVXBolPessoa &pg = T.Pagador;
        const auto q = febraban240::ValoresQ(R.Proximo(), GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(montarSicredi(kSegmentoQSicredi, q));

        const bool multa = c.Titulo.ValorMulta != 0;
        std::array<QString, febraban240::srFontes> r;
        r[febraban240::srSequencia] = QString::number(R.Proximo());
        r[febraban240::srCodigoMulta] = GetCodigoMulta(multa);
        r[febraban240::srDataMulta] = GetDataMulta(multa, Slot);
        r[febraban240::srMulta] = Numero(std::llround(c.Titulo.ValorMulta * 100), 15);
        r[febraban240::srLinha1] = bol_getlinhainstrucao(1, 40);
        r[febraban240::srLinha2] = bol_getlinhainstrucao(2, 40);
        R.Adicionar(montarSicredi(kSegmentoRSicredi, r));
    };
    p.TrailerLote = [](const TTotais240 &t) {
        traceSicredi(QStringLiteral("GeraRemessa240.TrailerLote"), QStringLiteral("BOLSICREDI340"));
        return montarSicredi(kTrailerLoteSicredi, std::array<QString, 1>{QString::number(t.RegistrosLote())});
    };
    p.TrailerArquivo = [](const TTotais240 &t) {
        traceSicredi(QStringLiteral("GeraRemessa240.TrailerArquivo"), QStringLiteral("BOLSICREDI350"));
        return montarSicredi(kTrailerArquivoSicredi, std::array<QString, 1>{QString::number(t.RegistrosArquivo())});
    };
    return p;
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa400 p;
    p.Header = [NumeroRemessa] {
        traceSicredi(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLSICREDI410"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, h4Fontes> v;
        v[h4Codigo] = GetCodigoCedente();
        v[h4CNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[h4Data] = dataAnoMesDiaSicredi(Agora().date());
        v[h4Numero] = QString::number(NumeroRemessa);
        return montarSicredi(kHeader400Sicredi, v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        traceSicredi(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLSICREDI420"));
        const TVXBolConfig &c = BolConfig;
        const TVXBolPessoa &pg = T.Pagador;
        const bool modalidadeA = modalidadeASicredi();
        const QString emissao = GetResponsavelEmissao(QStringLiteral("400"));
        const QString nossoNumero = GetNossoNumero(Slot, QStringLiteral("400"));
        std::array<QString, d4Fontes> v;
        v[d4Modalidade] = GetModalidade();
        v[d4Carteira] = GetCarteira();
        v[d4NossoNumero] = nossoNumero;
        v[d4Bloco57] = modalidadeA ? Brancos(6) + dataAnoMesDiaSicredi(Agora().date()) +
                                         QLatin1Char(' ') + emissao + QStringLiteral(" B")
                                   : QStringLiteral(" B") + Brancos(13) + emissao + Brancos(2);
        v[d4Multa] = Numero(std::llround(c.Titulo.ValorMulta * 100), 4);
        v[d4Numero] = T.NumeroDocumento.trimmed();
        v[d4Vencimento] = Data6(T.Vencimento);
        v[d4Valor] = Dinheiro(T.Valor, 13);
        v[d4Especie] = GetEspecieDoc(QStringLiteral("400"));
        v[d4Aceite] = GetAceite(QStringLiteral("400"));
        v[d4DataDocumento] = Data6(T.DataDocumento);
        v[d4CodigoProtesto] = GetCodigoProtesto(QStringLiteral("400"));
        v[d4DiasProtesto] = GetDiasProtesto();
        v[d4Juros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[d4DataDesconto] = GetDataDesconto(QStringLiteral("400"), Slot);
        v[d4ValorDesconto] = GetValorDesconto(Slot, QStringLiteral("400"));
        v[d4TipoInsc] = GetTipoInsc(pg.CPFCNPJ);
        v[d4TipoCobranca] = GetTipoCobranca();
        v[d4Documento] = Digitos(pg.CPFCNPJ);
        v[d4Nome] = RemoveAcento(pg.Nome);
        const QStringList endereco = modalidadeA ? QStringList{pg.EndRua, pg.EndNumero, pg.EndCompl, pg.EndBairro,
                                                               pg.EndCidade}
                                                 : QStringList{pg.EndRua, pg.EndNumero, pg.EndCompl};
        v[d4Endereco] = RemoveAcento(endereco.join(QLatin1Char(',')).trimmed());
        v[d4CEP] = Digitos(pg.EndCEP);
        v[d4Bloco335] = modalidadeA ? Zeros(5) + Brancos(14) + Brancos(41)
                                    : Texto(RemoveAcento(pg.EndCidade), 25) + Texto(pg.EndUF, 2) + Zeros(5) +
                                          Brancos(28);
        v[d4Sequencia] = QString::number(R.Proximo());
        R.Adicionar(montarSicredi(kDetalhe400Sicredi, v));

        // Lines 1-4 and 5-8 of the message, each record when its first line
        // has text; each line is made once.
        std::array<QString, 8> linhas;
        for (int bloco = 0; bloco < 2; ++bloco) {
            linhas[static_cast<size_t>(bloco * 4)] = linhaSicredi(bloco * 4 + 1);
            if (linhas[static_cast<size_t>(bloco * 4)].trimmed().isEmpty())
                continue;
            for (int k = 1; k < 4; ++k)
                linhas[static_cast<size_t>(bloco * 4 + k)] = linhaSicredi(bloco * 4 + k + 1);
            std::array<QString, m4Fontes> m;
            m[m4Codigo] = GetCodigoCedente();
            m[m4Titulo] = modalidadeA ? Texto(T.NumeroDocumento, 10) : Numero(nossoNumero, 10);
            m[m4Modalidade] = GetModalidade();
            for (int k = 0; k < 4; ++k) {
                m[static_cast<size_t>(m4N1 + 2 * k)] = QString::number(bloco * 4 + k + 1);
                m[static_cast<size_t>(m4L1 + 2 * k)] = linhas[static_cast<size_t>(bloco * 4 + k)];
            }
            m[m4Sequencia] = QString::number(R.Proximo());
            R.Adicionar(montarSicredi(kMensagem400Sicredi, m));
        }
    };
    p.Trailer = [](int Sequencia) {
        traceSicredi(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLSICREDI430"));
        std::array<QString, t4Fontes> v;
        v[t4Codigo] = GetCodigoCedente();
        v[t4Sequencia] = QString::number(Sequencia);
        return montarSicredi(kTrailer400Sicredi, v);
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    traceSicredi(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLSICREDI300"));
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    traceSicredi(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLSICREDI400"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasSicredi;
}

} // namespace vx_boleto_banco_sicredi_748
