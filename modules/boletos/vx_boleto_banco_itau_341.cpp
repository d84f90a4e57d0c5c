/*
 * Turns the global BolConfig and the BolTitulos entries into the records of bank 341's remittance
 * files. Partes240 and Partes400 write nothing themselves: they return lambdas that fill an array
 * of texts indexed by field source, which MontarRegistro lays out by the record named through
 * `tabela`. GeraRemessa240 and GeraRemessa400 hand those parts to the shared writers. The small
 * Get functions choose the bank's codes from the settings, and those here that compare the layout
 * treat whatever is not "240" as CNAB 400. Settings are read when a lambda runs, so they must stay
 * unchanged until the file is written.
 */
#include "vx_boleto_banco_itau_341.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "radubancoitau.h"
#include "raducalcdigito.h"

#include "vx_dialog.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <vector>

namespace vx_boleto_banco_itau_341 {

namespace {

// The records of layouts/itau_341.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"itau_341"};

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

// ---- field helpers

constexpr vxremessa::TRastreada<vxremessa::GetTipoInsc> GetTipoInsc{"GetTipoInsc : String", "BOLITAU100"};

// The abbreviation and code lists run in parallel, so an entry added to one needs its partner at
// the same place in the other: DS is eighth in both and stands for 08. The layouts share codes but
// not abbreviations: 06 is CO in 240 and CT in 400, 17 is CPS in 240 and PS in 400, and DV (99) is
// listed for 400 alone. The last argument differs too, 02 against 01.
QString GetEspecieDoc(const QString &Layout)
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLITAU110"));
    const QString &especie = BolConfig.Titulo.EspecieDoc;
    if (Layout == QLatin1String("240"))
        return vxremessa::EspecieDocExata(especie,
                                          QStringLiteral("DM|NP|NS|ME|RC|CO|CS|DS|LC|ND|DD|EC|CPS|"),
                                          QStringLiteral("01|02|03|04|05|06|07|08|09|13|15|16|17|"),
                                          QStringLiteral("02"));
    return vxremessa::EspecieDocExata(especie,
                                      QStringLiteral("DM|NP|NS|ME|RC|CT|CS|DS|LC|ND|DD|EC|PS|DV|"),
                                      QStringLiteral("01|02|03|04|05|06|07|08|09|13|15|16|17|99|"),
                                      QStringLiteral("01"));
}

// DataProtesto is a number of days, and 0 means no protest. Ten days with TipoDiasProtesto "0"
// (calendar days) give "1" in 240 and "34" in 400; with another type, an empty one included, they
// give "2" and "35".
QString GetCodigoProtesto(const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLITAU120"));
    const TVXBolTitulo &t = BolConfig.Titulo;
    const bool corridos = t.TipoDiasProtesto == QLatin1String("0");
    if (Layout == QLatin1String("240")) {
        if (t.DataProtesto == 0)
            return QStringLiteral("3");
        return corridos ? QStringLiteral("1") : QStringLiteral("2");
    }
    // In CNAB 400 this code shares its field with the first instruction, so the configured
    // Instrucao1 goes out only when no protest is set; with protest days it is replaced by 34 or
    // 35.
    if (t.DataProtesto == 0)
        return vxremessa::Numero(t.Instrucao1, 2);
    return corridos ? QStringLiteral("34") : QStringLiteral("35");
}

// DataBaixa is a count of days, sent beside this code in segment P; a count other than 0 turns the
// write-off on.
QString GetCodigoBaixa()
{
    TraceExec(QStringLiteral("GetCodigoBaixa : String"), QStringLiteral("BOLITAU130"));
    return BolConfig.Titulo.DataBaixa != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

// The shared Aceite rule under this bank's trace name and code; it is called like the plain
// function.
constexpr vxremessa::TRastreada<vxremessa::Aceite> GetAceite{"GetAceite : String", "BOLITAU140"};

// The caller passes the flag so that the code and the fine's date in segment R come from one
// reading of the settings.
QString GetCodigoMulta(bool TemMulta)
{
    TraceExec(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLITAU150"));
    return TemMulta ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetDataJuros(bool TemJuros, const QString &Layout, int Slot)
{
    TraceExec(QStringLiteral("GetDataJuros : String"), QStringLiteral("BOLITAU160"));
    return vxremessa::DataJuros(TemJuros, Slot, Layout == QLatin1String("240"));
}

QString GetDataDesconto(const QString &Layout, int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLITAU170"));
    return vxremessa::DataDesconto(Slot, Layout == QLatin1String("240"));
}

constexpr vxremessa::TRastreada<vxremessa::DataMulta> GetDataMulta{"GetDataMulta : String", "BOLITAU180"};

constexpr vxremessa::TRastreada<vxremessa::GetValorDesconto> GetValorDesconto{"GetValorDesconto : String",
                                                                              "BOLITAU190"};

// The text is sent only when Instrucao2 is exactly "93": the comparison doesn't trim or pad, so "
// 93" gives blanks. Both branches ask for 30 characters, the message width of the type 1 record.
QString GetMensagem()
{
    TraceExec(QStringLiteral("GetMensagem : String"), QStringLiteral("BOLITAU200"));
    if (BolConfig.Titulo.Instrucao2 == QLatin1String("93"))
        return bol_getlinhainstrucao(1, 30);
    return vxremessa::Brancos(30);
}

// The fine as a percentage with two decimals and no point.
QString multaItau(int largura)
{
    // Rounding matters because a product of binary fractions can fall just short: 1.15 * 100 may
    // come out as 114.99..., which truncation would send as 1.14%. A fine of 2.5 becomes 250
    // before it is fitted to the width.
    return vxremessa::Numero(std::llround(BolConfig.Titulo.ValorMulta * 100), largura);
}

// Carteiras registered with the type 6 record instead of type 1.
bool carteiraTipo6Itau()
{
    // The carteira is trimmed for this comparison only; the record itself receives the configured
    // text.
    const QString carteira = BolConfig.Titulo.Carteira.trimmed();
    for (const char *c : {"102", "103", "107", "172", "173", "196"})
        if (carteira == QLatin1String(c))
            return true;
    return false;
}

} // namespace

namespace {

// The bank's DAC: modulo 10, weights 2 and 1 from the right, products above 9
// summed by their digits.
QString modulo10Itau(const QString &texto)
{
    // Multiplicador 1 to 2 with the current one at 2 makes the rightmost digit weigh 2, the next
    // 1, and so on. For "88", 8 x 2 = 16 counts as 1 + 6 = 7 and 8 x 1 adds 8; the sum of 15 gives
    // the digit 5. DigitoFinal is read only after Calcular.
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

// Pads the number itself, so callers may pass it raw: "123" and "00000123" yield the same digit.
// The order of the joined parts decides which weight each digit gets and must not change.
QString calcula_dv_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLITAU210"));
    const TVXBolConfig &c = BolConfig;
    const QString numero = vxremessa::Numero(Numero, 8);
    // For the carteiras in the radubancoitau list the digit doesn't depend on the account, so
    // changing agency or account leaves it as it was; for the others it changes with them.
    const QString texto = radubancoitau::CarteiraSemAgenciaConta(c.Titulo.Carteira)
                              ? c.Titulo.Carteira + numero
                              : c.Conta.Agencia + c.Conta.Conta + c.Titulo.Carteira + numero;
    return modulo10Itau(texto);
}

// With carteira 109 and number "123", layout 240 gives "10900000123", the DAC and 8 blanks: 3 + 8
// + 1 + 8 = 20 characters, the width segment P asks for. In 400 the type 6 record takes the nine
// characters "00000123" plus DAC, while type 1 asks for the eight without it.
QString GetNossoNumero(int Slot, const QString &Layout, bool SemDigito)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLITAU220"));
    const QString &numero = BolTitulos.Item(Slot).NumeroDocumento;
    // The length is tested on the raw text, before padding, so surrounding spaces count towards
    // the 8.
    if (numero.size() > 8)
        vxremessa::Recusar(QString::fromUtf8("O tamanho do nosso número deve ser de no máximo 8!"));
    const QString oito = vxremessa::Numero(numero, 8);
    if (Layout == QLatin1String("240"))
        return BolConfig.Titulo.Carteira + oito + calcula_dv_nossonumero(numero) + vxremessa::Brancos(8);
    return SemDigito ? oito : oito + calcula_dv_nossonumero(numero);
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLITAU010"));
    using enum vxremessa::TExigido;
    // The && stops at the first failure, so the carteira is not examined, and its message not
    // shown, while a general setting is missing. The width of 3 keeps the 240 nosso número at 20
    // characters.
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, AgenciaDV, Conta, ContaDV}) &&
           vxremessa::ComTamanho(BolConfig.Titulo.Carteira, {3},
                                 QString::fromUtf8("Preencha a carteira da conta do beneficiário nas "
                                                   "configurações, com 3 dígitos!"));
}

// The lambdas capture nothing and work on the global settings, so one result can be built before
// the settings are loaded, provided they are in place when the parts run.
vxremessa::TRemessa240 Partes240()
{
    using namespace vxremessa;
    TRemessa240 p;
    p.HeaderArquivo = [] {
        TraceExec(QStringLiteral("GeraRemessa240.HeaderArquivo"), QStringLiteral("BOLITAU310"));
        const TVXBolConfig &c = BolConfig;
        // One reading of the clock serves both the date and the time, so the pair can't straddle
        // midnight.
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
        return MontarRegistro(tabela("HeaderArquivoItau"), v);
    };
    p.HeaderLote = [] {
        TraceExec(QStringLiteral("GeraRemessa240.HeaderLote"), QStringLiteral("BOLITAU320"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, cpFontes> v;
        v[cpTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpAgencia] = c.Conta.Agencia;
        v[cpConta] = Digitos(c.Conta.Conta);
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpNome] = c.Cedente.Nome;
        v[cpData] = Data8(Agora().date());
        return MontarRegistro(tabela("HeaderLoteItau"), v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLITAU330"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, cpFontes> v;
        // Proximo is called once for each record, in the order the records are added; a segment
        // inserted between these needs its own call at its own place, or the numbering no longer
        // follows the file.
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
        v[cpDataJuros] = GetDataJuros(vxremessa::TemJuros(), QStringLiteral("240"), Slot);
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 15);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("240"), Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, QStringLiteral("240"));
        v[cpCodigoProtesto] = GetCodigoProtesto(QStringLiteral("240"));
        v[cpDiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[cpCodigoBaixa] = GetCodigoBaixa();
        v[cpDiasBaixa] = Dias(c.Titulo.DataBaixa, 2, QStringLiteral("CFB_TITULO_DATABAIXA"));
        R.Adicionar(MontarRegistro(tabela("SegmentoPItau"), v));

        const TVXBolPessoa &pg = T.Pagador;
        // Each segment starts from a fresh array, so a field set for P can't slip into Q or R; a
        // source left unset stays an empty text.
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
        R.Adicionar(MontarRegistro(tabela("SegmentoQItau"), q));

        // Segment R is added for each title, with or without a fine, because it also carries the
        // message; code "0" then says there is no fine. CNAB 400 differs and leaves its fine
        // record out.
        const bool multa = vxremessa::TemMulta();
        std::array<QString, cpFontes> r;
        r[cpSequencia] = QString::number(R.Proximo());
        r[cpCodigoMulta] = GetCodigoMulta(multa);
        r[cpDataMulta] = GetDataMulta(multa, Slot);
        r[cpMulta] = multaItau(15);
        r[cpMensagem] = c.Titulo.Mensagem;
        R.Adicionar(MontarRegistro(tabela("SegmentoRItau"), r));
    };
    // Fills in the trailer parts of `p`, which the assignments above leave unset.
    febraban240::Trailers(p, tabela("TrailerLoteItau"), tabela("TrailerArquivoItau"),
                          QStringLiteral("BOLITAU340"), QStringLiteral("BOLITAU350"));
    return p;
}

vxremessa::TRemessa400 Partes400()
{
    using namespace vxremessa;
    TRemessa400 p;
    p.Header = [] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLITAU410"));
        const TVXBolConfig &c = BolConfig;
        std::array<QString, cpFontes> v;
        v[cpCobranca] = QStringLiteral("COBRANCA");
        v[cpAgencia] = c.Conta.Agencia;
        v[cpConta] = c.Conta.Conta;
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpNome] = c.Cedente.Nome;
        v[cpBanco] = QStringLiteral("BANCO ITAU SA");
        v[cpData] = Data6(Agora().date());
        return MontarRegistro(tabela("Header400Itau"), v);
    };
    p.Detalhe = [](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLITAU420"));
        const TVXBolConfig &c = BolConfig;
        const TVXBolPessoa &pg = T.Pagador;
        // The two forms exclude each other: this branch returns before the type 1 code, so a type
        // 6 title never gets a type 2 fine record.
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
            ValoresPagador(v, pg, 40);
            v[cpLocalPagamento] = RemoveAcento(c.Titulo.LocalPag);
            v[cpSequencia] = QString::number(R.Proximo());
            R.Adicionar(MontarRegistro(tabela("Tipo6Itau"), v));
            // A message of blanks counts as none, and the title then takes one record and one
            // sequence number instead of two.
            if (c.Titulo.Mensagem.trimmed().isEmpty())
                return;
            std::array<QString, cpFontes> m;
            for (int linha = 0; linha < 5; ++linha)
                m[static_cast<size_t>(cpLinha1 + linha)] = bol_getlinhainstrucao(linha + 1, 69);
            m[cpSequencia] = QString::number(R.Proximo());
            R.Adicionar(MontarRegistro(tabela("Tipo6InstrucoesItau"), m));
            return;
        }

        std::array<QString, cpFontes> v;
        // Type 1 sends the registration kind in two characters, hence the leading zero here and
        // for the payer below; the type 6 record takes the code alone.
        v[cpTipoInscCedente] = QStringLiteral("0") + GetTipoInsc(c.Cedente.CPFCNPJ);
        v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
        v[cpAgencia] = c.Conta.Agencia;
        v[cpConta] = c.Conta.Conta;
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpNumero] = T.NumeroDocumento.trimmed();
        // `true` leaves the DAC out: this record takes the bare 8 digits.
        v[cpNossoNumero] = GetNossoNumero(Slot, QStringLiteral("400"), true);
        v[cpCarteira] = c.Titulo.Carteira;
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpEspecie] = GetEspecieDoc(QStringLiteral("400"));
        v[cpAceite] = GetAceite();
        v[cpEmissao] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = GetCodigoProtesto(QStringLiteral("400"));
        // The same setting also steers GetMensagem: "93" is sent here as the instruction and makes
        // the first message line fill cpMensagem.
        v[cpInstrucao2] = Numero(c.Titulo.Instrucao2, 2);
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("400"), Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot, QStringLiteral("400"));
        v[cpTipoInsc] = QStringLiteral("0") + GetTipoInsc(pg.CPFCNPJ);
        ValoresPagador(v, pg, 40);
        v[cpMensagem] = GetMensagem();
        v[cpDataJuros] = GetDataJuros(vxremessa::TemJuros(), QStringLiteral("400"), Slot);
        v[cpDiasProtesto] = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Tipo1Itau"), v));

        const bool multa = vxremessa::TemMulta();
        if (!multa)
            return;
        // The fine record follows its title's type 1 record directly and takes the next number, so
        // a title with a fine uses two sequence numbers.
        std::array<QString, cpFontes> m;
        m[cpDataMulta] = GetDataMulta(multa, Slot);
        m[cpMulta] = multaItau(13);
        m[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Tipo2Itau"), m));
    };
    p.Trailer = vxremessa::Trailer400(tabela("Trailer400Itau"), QStringLiteral("BOLITAU430"));
    return p;
}

// The remittance number is accepted to match the declared signature but not used: Partes240 takes
// no argument and its headers don't set it.
void GeraRemessa240(const QString &Arquivo, int)
{
    TraceExec(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLITAU300"));
    vxremessa::GravarRemessa240(Arquivo, Partes240());
}

// As in the 240 layout, the remittance number is ignored.
void GeraRemessa400(const QString &Arquivo, int)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLITAU400"));
    vxremessa::GravarRemessa400(Arquivo, Partes400());
}

} // namespace vx_boleto_banco_itau_341
