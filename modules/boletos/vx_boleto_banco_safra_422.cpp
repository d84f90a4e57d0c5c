/*
 * Builds the header, detail and trailer callbacks of the remittance and passes them to
 * GravarRemessa400. The header callback works out every value that depends on the configuration
 * alone and leaves it in a shared state, which the detail callback then copies into each title's
 * record. The header must therefore run before the first detail. Dates, discount, fine block and
 * nosso número depend on the title and are worked out per slot, several of them by looking the
 * title up again in BolTitulos.
 */
#include "vx_boleto_banco_safra_422.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "raducalcdigito.h"

#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vx_boleto_banco_safra_422 {

namespace {

// The records of layouts/safra_422.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"safra_422"};

using enum vxremessa::TFonte;

using namespace cnab;

} // namespace

QString GetCodigoCedente()
{
    TraceExec(QStringLiteral("GetCodigoCedente : String"), QStringLiteral("BOLSAFRA020"));
    return vxremessa::CodigoCedente();
}

// Agency 123 with digit 4 and account 56789 with digit 0 give 0123, 4, 00056789 and 0, joined as
// the 14 characters 01234000567890.
QString GetCodigoCedenteMontado()
{
    TraceExec(QStringLiteral("GetCodigoCedenteMontado : String"), QStringLiteral("BOLSAFRA030"));
    const TVXBolConta &c = BolConfig.Conta;
    using vxremessa::Numero;
    return Numero(c.Agencia, 4) + Numero(c.AgenciaDV, 1) + Numero(c.Conta, 8) + Numero(c.ContaDV, 1);
}

QString GetEspecieDoc()
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLSAFRA040"));
    // Abbreviations and codes match by place in the two lists: RC is fourth and gives 05. The last
    // argument is the fallback.
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|RC|DS|"),
                                 QStringLiteral("01|02|03|05|09|"), QStringLiteral("01"));
}

QString GetAceite()
{
    TraceExec(QStringLiteral("GetAceite : String"), QStringLiteral("BOLSAFRA050"));
    return vxremessa::Aceite();
}

// A fine takes over this field, so Instrucao1 is used only when ValorMulta is zero.
// GetValorAbatimento tests the same setting, which keeps code 16 and the fine's date and rate
// together in one record.
QString GetCodigoMulta()
{
    TraceExec(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLSAFRA060"));
    if (BolConfig.Titulo.ValorMulta != 0)
        return QStringLiteral("16");
    return vxremessa::Numero(BolConfig.Titulo.Instrucao1, 2);
}

// Uses the same test as GetDiasProtesto, so code 10 goes out exactly when the days field holds a
// protest count. Otherwise both fall back to the configured instructions, Instrucao2 here and
// Instrucao3 there.
QString GetCodigoProtesto()
{
    TraceExec(QStringLiteral("GetCodigoProtesto : String"), QStringLiteral("BOLSAFRA070"));
    if (BolConfig.Titulo.DataProtesto > 0)
        return QStringLiteral("10");
    return vxremessa::Numero(BolConfig.Titulo.Instrucao2, 2);
}

QString GetDiasProtesto()
{
    TraceExec(QStringLiteral("GetDiasProtesto : String"), QStringLiteral("BOLSAFRA080"));
    const TVXBolTitulo &t = BolConfig.Titulo;
    // 120 days cut to "12" would protest on another day: refused instead.
    if (t.DataProtesto > 0)
        return vxremessa::Dias(t.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
    return vxremessa::Numero(t.Instrucao3, 2);
}

QString GetDataDesconto(int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLSAFRA090"));
    // Without a discount the field still needs its full width, hence six zeros in place of the
    // date.
    if (!vxremessa::TemDesconto(Slot))
        return vxremessa::Zeros(6);
    return vxremessa::Data6(BolTitulos.Item(Slot).Vencimento.addDays(-BolConfig.Titulo.DataDesconto));
}

QString GetValorAbatimento(int Slot)
{
    TraceExec(QStringLiteral("GetValorAbatimento : String"), QStringLiteral("BOLSAFRA100"));
    const TVXBolTitulo &t = BolConfig.Titulo;
    if (t.ValorMulta == 0)
        return vxremessa::Zeros(13);
    const QDate data = BolTitulos.Item(Slot).Vencimento.addDays(t.DataJuros);
    return vxremessa::Data6(data) + vxremessa::Numero(std::llround(t.ValorMulta * 100), 4) +
           QStringLiteral("000");
}

QString calcula_dv_nossonumero(const QString &Numero8)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLSAFRA110"));
    // Only the results for remainders 0 and 1 are changed here; the rest of the rule keeps its
    // defaults.
    digitos::TRegraModulo11 regra;
    regra.Resto0 = "1";
    regra.Resto1 = "0";
    return digitos::Modulo11(Numero8, regra);
}

QString GetNossoNumero(int Slot)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLSAFRA120"));
    // The number is cut to its first 8 characters and padded before the digit is computed, so the
    // digit covers the zeros too: "1234" becomes 00001234 plus its digit, nine characters in all.
    const QString numero = vxremessa::Numero(BolTitulos.Item(Slot).NumeroDocumento.left(8), 8);
    return numero + calcula_dv_nossonumero(numero);
}

QString NumeroRemessa3(int NumeroRemessa)
{
    // A longer number keeps its first three digits, as every number field does.
    return vxremessa::Numero(QString::number(NumeroRemessa), 3);
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLSAFRA010"));
    using enum vxremessa::TExigido;
    // GetCodigoCedente is passed as a function, not as a value, so the check itself decides when
    // to call it.
    return vxremessa::Exigidos(
        {CPFCNPJ, Nome, Agencia, AgenciaDigito, Conta, ContaDigito, CodigoConta, Carteira}, GetCodigoCedente);
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    // What depends on the configuration only, read once per file by the header.
    struct TEstado
    {
        QString TipoInscCedente;
        QString CNPJ;
        QString CodigoMontado;
        QString DiasProtesto;
        QString Carteira;
        QString Especie;
        QString Aceite;
        QString CodigoMulta;
        QString CodigoProtesto;
        QString Linha1;
        QString Remessa;
    };
    // The callbacks outlive this function, so the state is held by shared ownership; a reference
    // to a local would dangle.
    auto estado = std::make_shared<TEstado>();
    TRemessa400 p;
    p.Header = [estado, NumeroRemessa] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLSAFRA410"));
        const TVXBolConfig &c = BolConfig;
        TEstado &e = *estado;
        e.TipoInscCedente = QLatin1Char('0') + GetTipoInsc(c.Cedente.CPFCNPJ);
        e.CNPJ = Digitos(c.Cedente.CPFCNPJ);
        e.CodigoMontado = GetCodigoCedenteMontado();
        // A protest count over 99 stops the run here, while the header is being built and before
        // any detail exists.
        e.DiasProtesto = GetDiasProtesto();
        // Only the first character of the portfolio setting is sent, and an empty setting becomes
        // 0.
        e.Carteira = c.Titulo.Carteira.isEmpty() ? QStringLiteral("0") : c.Titulo.Carteira.left(1);
        e.Especie = GetEspecieDoc();
        e.Aceite = GetAceite();
        e.CodigoMulta = GetCodigoMulta();
        e.CodigoProtesto = GetCodigoProtesto();
        e.Linha1 = bol_getlinhainstrucao(1, 30);
        e.Remessa = NumeroRemessa3(NumeroRemessa);
        std::array<QString, cpFontes> v;
        v[cpCodigo] = Numero(Digitos(GetCodigoCedente()), 14);
        v[cpNome] = TextoADireita(c.Cedente.Nome, 30);
        v[cpData] = Data6(Agora().date());
        v[cpRemessa] = e.Remessa;
        return MontarRegistro(tabela("Header400Safra"), v);
    };
    // Slot must be the place of T in BolTitulos: some fields come from T and others from helpers
    // that look the title up by Slot.
    p.Detalhe = [estado](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLSAFRA420"));
        const TEstado &e = *estado;
        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, cpFontes> v;
        v[cpTipoInscCedente] = e.TipoInscCedente;
        v[cpCNPJ] = e.CNPJ;
        v[cpCodigoMontado] = e.CodigoMontado;
        v[cpNossoNumero] = GetNossoNumero(Slot);
        v[cpDiasProtesto] = e.DiasProtesto;
        v[cpCarteira] = e.Carteira;
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpEspecie] = e.Especie;
        v[cpAceite] = e.Aceite;
        v[cpDataDocumento] = Data6(T.DataDocumento);
        v[cpCodigoMulta] = e.CodigoMulta;
        v[cpCodigoProtesto] = e.CodigoProtesto;
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(Slot);
        v[cpValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        // This field carries the fine's date and rate, not a rebate on the title's value.
        v[cpAbatimento] = GetValorAbatimento(Slot);
        v[cpTipoInsc] = QLatin1Char('0') + GetTipoInsc(pg.CPFCNPJ);
        ValoresPagador(v, pg, 40);
        v[cpLinha1] = e.Linha1;
        v[cpRemessa] = e.Remessa;
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Detalhe400Safra"), v));
    };
    p.Trailer = vxremessa::Trailer400(tabela("Trailer400Safra"), QStringLiteral("BOLSAFRA430"));
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLSAFRA400"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_safra_422
