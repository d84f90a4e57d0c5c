/*
 * Writes a bank's 400-column remittance from the global settings and the title slots.
 * GeraRemessa400 passes the callbacks built by Partes400 to the shared writer; they collect field
 * texts in an array indexed by the cp constants and let MontarRegistro place them by a named
 * layout record. The header callback also loads the instruction lines into an object shared with
 * the detail callback, so it has to run before the first title. The detail callback then decides
 * from that object whether a title takes one record or two.
 */
#include "vx_boleto_banco_bradesco_237.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vx_boleto_banco_bradesco_237 {

namespace {

// The records of layouts/bradesco_237.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"bradesco_237"};

using enum vxremessa::TFonte;

using namespace cnab;

// ---- records

// ---- field helpers

constexpr vxremessa::TRastreada<vxremessa::ResponsavelEmissao> GetResponsavelEmissao{
    "GetResponsavelEmissao : String", "BOLBRADESCO100"};

// Used like a function: calling the constant runs the shared routine given as template argument,
// under the trace name and code given here.
constexpr vxremessa::TRastreada<vxremessa::CodigoCedente> GetCodigoCedente{"GetCodigoCedente : String",
                                                                           "BOLBRADESCO110"};

constexpr vxremessa::TRastreada<vxremessa::GetTipoInsc> GetTipoInsc{"GetTipoInsc : String", "BOLBRADESCO120"};

QString GetEspecieDoc()
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLBRADESCO130"));
    // Names and codes pair by place, so OU, the seventh name, goes with 99, the seventh code. Both
    // lists must grow together.
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|CS|ND|DS|OU|"),
                                 QStringLiteral("01|02|03|04|11|12|99|"), QStringLiteral("01"));
}

QString GetCodigoMulta()
{
    TraceExec(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLBRADESCO140"));
    return BolConfig.Titulo.ValorMulta != 0 ? QStringLiteral("2") : QStringLiteral("0");
}

constexpr vxremessa::TRastreada<vxremessa::CodigoProtesto400> GetCodigoProtesto{"GetCodigoProtesto : String",
                                                                                "BOLBRADESCO150"};

constexpr vxremessa::TRastreada<vxremessa::DiasProtesto400> GetDiasProtesto{"GetDiasProtesto : String",
                                                                            "BOLBRADESCO160"};

QString GetDataDesconto(int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLBRADESCO170"));
    return vxremessa::DataDesconto(Slot, false);
}

QString GetValorDesconto(int Slot)
{
    return vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
}

QString calcula_dv_nossonumero(const QString &NossoNumero)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLBRADESCO180"));
    TRADuCalcDigito calculo;
    calculo.DefinirPadrao();
    // Set after DefinirPadrao and before Calcular, so that the 7 is in force when the digit is
    // worked out.
    calculo.setMultiplicadorFinal(7);
    // The carteira goes in as typed, in front of the eleven digits: carteira 09 and number 123
    // give 0900000000123. A blank or a missing zero in the setting would change this text.
    calculo.setDocumento(BolConfig.Titulo.Carteira + NossoNumero);
    calculo.Calcular();
    // In modulo 11 a remainder of 1 would give 11 - 1 = 10, which does not fit the single
    // position, hence the letter.
    if (calculo.ModuloFinal() == 1)
        return QStringLiteral("P");
    return QString::number(calculo.DigitoFinal());
}

// The fine as a percentage with two decimals and no point.
QString multaBradesco()
{
    // 2.5 gives 250 and is written 0250. Rounding keeps a fraction such as 0.29, which times 100
    // can come out just under 29, from losing a hundredth. The largest percentage that fits four
    // digits is 99.99.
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
    // The lines are joined before trimming, so one filled line among the four is enough, and lines
    // made of blanks count as empty.
    m.ComRegistro = !(m.Demais[0] + m.Demais[1] + m.Demais[2] + m.Demais[3]).trimmed().isEmpty();
    return m;
}

} // namespace

QString GetNossoNumero(const QString &NumeroDocumento)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLBRADESCO190"));
    // Eleven digits: a longer number keeps its first eleven.
    const QString numero = NumeroDocumento.trimmed();
    const QString nossoNumero = vxremessa::Numero(numero, 11);
    // The digit is taken over the eleven digits actually sent, not over the number as typed, so it
    // matches even when the number was padded or cut. The result has twelve characters.
    return nossoNumero + calcula_dv_nossonumero(nossoNumero);
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLBRADESCO200"));
    using enum vxremessa::TExigido;
    // Agency, account, account digit and carteira are copied into the title records as typed, so
    // an empty one would leave a gap there.
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, Conta, ContaDigito, Carteira});
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa400 p;
    // Both callbacks hold this same object. It stays empty, with ComRegistro false, until the
    // header callback fills it; a copy per callback would leave the details without any message.
    const auto mensagem = std::make_shared<TMensagemBradesco>();
    p.Header = [NumeroRemessa, mensagem] {
        *mensagem = mensagemBradesco();
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLBRADESCO310"));
        std::array<QString, cpFontes> v;
        v[cpCodigoCedente] = GetCodigoCedente();
        v[cpNomeCedente] = RemoveAcento(BolConfig.Cedente.Nome);
        v[cpData] = Data6(Agora().date());
        v[cpNumeroRemessa] = QString::number(NumeroRemessa);
        return MontarRegistro(tabela("HeaderBradesco"), v);
    };
    p.Detalhe = [mensagem](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLBRADESCO320"));
        const TVXBolConfig &c = BolConfig;
        const QString nossoNumero = GetNossoNumero(T.NumeroDocumento);
        std::array<QString, cpFontes> v;
        v[cpCarteira] = c.Titulo.Carteira;
        v[cpAgencia] = c.Conta.Agencia;
        v[cpConta] = c.Conta.Conta;
        v[cpContaDV] = c.Conta.ContaDV;
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpCodigoMulta] = GetCodigoMulta();
        // Written even without a fine: the amount is then 0000 beside the code 0.
        v[cpMulta] = multaBradesco();
        v[cpNossoNumero] = nossoNumero;
        v[cpResponsavel] = GetResponsavelEmissao();
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpEspecie] = GetEspecieDoc();
        v[cpEmissao] = Data6(T.DataDocumento);
        v[cpCodigoProtesto] = GetCodigoProtesto();
        v[cpDiasProtesto] = GetDiasProtesto();
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(Slot);
        v[cpValorDesconto] = GetValorDesconto(Slot);
        v[cpTipoInscricao] = QStringLiteral("0") + GetTipoInsc(T.Pagador.CPFCNPJ);
        v[cpDocumento] = Digitos(T.Pagador.CPFCNPJ);
        v[cpNome] = RemoveAcento(T.Pagador.Nome);
        const TVXBolPessoa &pg = T.Pagador;
        // Trimming drops the blanks left at the end when number and complement are empty. An empty
        // number before a filled complement still leaves two blanks between street and complement.
        const QString rua =
            (pg.EndRua + QLatin1Char(' ') + pg.EndNumero + QLatin1Char(' ') + pg.EndCompl).trimmed();
        v[cpEndereco] = RemoveAcento(rua + QLatin1Char(' ') + pg.EndBairro + QLatin1Char(' ') + pg.EndCidade +
                                     QLatin1Char(' ') + pg.EndUF);
        v[cpCEP] = Digitos(T.Pagador.EndCEP);
        v[cpMensagem] = mensagem->Linha1;
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("DetalheBradesco"), v));

        // Leaving before the next Proximo keeps the numbering without gaps: a title uses one
        // number without the message record and two with it.
        if (!mensagem->ComRegistro)
            return;
        std::array<QString, cpFontes> m;
        m[cpLinha2] = mensagem->Demais[0];
        m[cpLinha3] = mensagem->Demais[1];
        m[cpLinha4] = mensagem->Demais[2];
        m[cpLinha5] = mensagem->Demais[3];
        m[cpCarteira] = c.Titulo.Carteira;
        m[cpAgencia] = c.Conta.Agencia;
        m[cpConta] = c.Conta.Conta;
        m[cpContaDV] = c.Conta.ContaDV;
        // The same text as in the detail, which ties the message to its title.
        m[cpNossoNumero] = nossoNumero;
        m[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("MensagemBradesco"), m));
    };
    p.Trailer = vxremessa::Trailer400(tabela("TrailerBradesco"), QStringLiteral("BOLBRADESCO330"));
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLBRADESCO300"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_bradesco_237
