/*
 * Builds bank 389's CNAB 400 file from the global settings and the title list. Partes400 returns
 * header, detail and trailer lambdas, and GeraRemessa400 gives them to the shared writer. The
 * header lambda also converts the settings common to the titles into a shared state that the
 * detail lambda reads, so the header must run first. The nosso número has a fixed make-up of 15
 * characters; the carteira's width is therefore checked in CamposObrigatorios and the whole length
 * again for each title.
 */
#include "vx_boleto_banco_mercantil_389.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "radubancomercantil.h"

#include "vx_dialog.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vx_boleto_banco_mercantil_389 {

namespace {

// The records of layouts/mercantil_389.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"mercantil_389"};

using enum vxremessa::TFonte;

using namespace cnab;

// One text for the settings check and the per-title check. It is built on the first call and lives
// until the program ends, so returning a reference is valid.
const QString &mensagemCarteiraMercantil()
{
    static const QString m =
        QString::fromUtf8("A carteira do Banco Mercantil deve ter 2 caracteres nas configurações!");
    return m;
}

// The carteira goes into the nosso número as it is: another width would
// move every later field of the detail.
bool carteiraDeDoisCaracteres()
{
    // The size is taken untrimmed because GetNossoNumero inserts the setting untrimmed; a space
    // counts as a character.
    if (BolConfig.Titulo.Carteira.size() == 2)
        return true;
    MsgErro(QStringLiteral("Erro"), mensagemCarteiraMercantil());
    return false;
}

} // namespace

QString GetCodigoCedente()
{
    TraceExec(QStringLiteral("GetCodigoCedente : String"), QStringLiteral("BOLMERCANTIL020"));
    return vxremessa::CodigoCedente();
}

// Falling back to two characters keeps the nosso número at its width: "5" or an empty setting
// gives "22", " 05 " gives "05". The check digit uses this same function, so number and digit
// agree on the modality.
QString GetModalidade()
{
    const QString modalidade = BolConfig.Conta.Modalidade.trimmed();
    return modalidade.size() == 2 ? modalidade : QStringLiteral("22");
}

QString GetEspecieDoc()
{
    TraceExec(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLMERCANTIL030"));
    // Each code is padded to its abbreviation's width: the frame finds it at
    // the abbreviation's offset.
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|RC|NS|DS|DPS|OU|DE|"),
                                 QStringLiteral("01|02|03|05|06|06 |07|09|"), QStringLiteral("01"));
}

// Only "0" means accepted; an empty or other setting gives "N".
QString GetAceite()
{
    TraceExec(QStringLiteral("GetAceite : String"), QStringLiteral("BOLMERCANTIL040"));
    return BolConfig.Titulo.Aceite == QLatin1String("0") ? QStringLiteral("S") : QStringLiteral("N");
}

QString GetCodigoMulta()
{
    TraceExec(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLMERCANTIL050"));
    return vxremessa::TemMulta() ? QStringLiteral("092") : QStringLiteral("000");
}

QString GetDataMulta(int Slot)
{
    TraceExec(QStringLiteral("GetDataMulta : String"), QStringLiteral("BOLMERCANTIL060"));
    if (!vxremessa::TemMulta())
        return vxremessa::Zeros(6);
    // This bank takes the fine's day as the due date less CFB_TITULO_DATAJUROS days.
    return vxremessa::Data6(BolTitulos.Item(Slot).Vencimento.addDays(-BolConfig.Titulo.DataJuros));
}

// A discount on the title or in the settings is enough to produce a date. A title due on the 20th
// with DataDesconto 5 gives the 15th; with neither discount the six zeros keep the field's width.
QString GetDataDesconto(int Slot)
{
    TraceExec(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLMERCANTIL070"));
    const TVXBolDados &t = BolTitulos.Item(Slot);
    if (t.ValorDesconto == rtl::Currency() && BolConfig.Titulo.ValorDesconto == 0)
        return vxremessa::Zeros(6);
    return vxremessa::Data6(t.Vencimento.addDays(-BolConfig.Titulo.DataDesconto));
}

QString GetTipoCarteira()
{
    TraceExec(QStringLiteral("GetTipoCarteira : String"), QStringLiteral("BOLMERCANTIL080"));
    // An empty setting is replaced by a space, since at(0) on an empty string is out of range, and
    // falls to the default "1". Only the first character counts, so "2" and "25" both give "3".
    switch (BolConfig.Conta.CaracTitulo.isEmpty() ? u' ' : BolConfig.Conta.CaracTitulo.at(0).unicode()) {
    case u'1':
        return QStringLiteral("2");
    case u'2':
        return QStringLiteral("3");
    case u'3':
        return QStringLiteral("5");
    default:
        return QStringLiteral("1");
    }
}

// The number is fitted to 6 places here just as in GetNossoNumero, so the digit covers the same
// number that is printed.
QString calcula_dv_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLMERCANTIL090"));
    return TRADuBancoMercantil::DigitoNossoNumero(BolConfig.Conta.Agencia, GetModalidade(),
                                                  BolConfig.Titulo.Carteira, vxremessa::Numero(Numero, 6));
}

// The parts are 4 + 2 + 2 + 6 + 1 = 15 characters. Agency "123", no modality, carteira "06" and
// number "42" give "1230", "22", "06", "000042" and the digit.
QString GetNossoNumero(int Slot)
{
    TraceExec(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLMERCANTIL100"));
    const QString &numero = BolTitulos.Item(Slot).NumeroDocumento;
    QString r;
    r.reserve(15);
    // Appending four zeros before cutting pads a short agency on the right and keeps the first
    // four characters of a long one: "12" becomes "1200", "12345" becomes "1234".
    r += (BolConfig.Conta.Agencia + QStringLiteral("0000")).left(4);
    r += GetModalidade();
    r += BolConfig.Titulo.Carteira;
    r += vxremessa::Numero(numero, 6);
    r += calcula_dv_nossonumero(numero);
    return r;
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLMERCANTIL010"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, Carteira, Modalidade}) && carteiraDeDoisCaracteres();
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    // Values that are the same for each title, worked out once by the header. They are a snapshot:
    // a setting changed after the header has run doesn't reach them, though the date functions
    // called per title still read BolConfig.
    struct TEstado
    {
        QString CNPJ;
        QString Codigo;
        QString TipoCarteira;
        QString Especie;
        QString Aceite;
        QString CodigoMulta;
        // The percentage in hundredths, unpadded: 2.5 is held as "250".
        QString Multa;
        QString Instrucao1;
        QString Instrucao2;
        // Decides whether a title gets a second record; while it is false, Linhas is not filled
        // and not read.
        bool Mensagem = false;
        std::array<QString, 5> Linhas;
    };
    // Shared ownership is needed because both lambdas outlive this call; each holds the same
    // object, so what the header writes is what the detail sees.
    auto estado = std::make_shared<TEstado>();
    TRemessa400 p;
    p.Header = [estado, NumeroRemessa] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLMERCANTIL410"));
        const TVXBolConfig &c = BolConfig;
        TEstado &e = *estado;
        e.CNPJ = Digitos(c.Cedente.CPFCNPJ);
        e.Codigo = GetCodigoCedente();
        e.TipoCarteira = GetTipoCarteira();
        e.Especie = GetEspecieDoc();
        e.Aceite = GetAceite();
        e.CodigoMulta = GetCodigoMulta();
        e.Multa = QString::number(std::llround(c.Titulo.ValorMulta * 100));
        e.Instrucao1 = c.Titulo.Instrucao1;
        e.Instrucao2 = c.Titulo.Instrucao2;
        e.Mensagem = !c.Titulo.Mensagem.trimmed().isEmpty();
        // The flag in the loop condition skips the loop altogether without a message. Line numbers
        // start at 1 and array places at 0, hence n + 1.
        for (int n = 0; n < 5 && e.Mensagem; ++n)
            e.Linhas[static_cast<size_t>(n)] = bol_getlinhainstrucao(n + 1, 70);
        std::array<QString, cpFontes> v;
        v[cpAgencia] = Digitos(c.Conta.Agencia);
        v[cpCNPJ] = e.CNPJ;
        v[cpNome] = TextoADireita(c.Cedente.Nome, 30);
        v[cpData] = Data6(Agora().date());
        v[cpRemessa] = QString::number(NumeroRemessa);
        return MontarRegistro(tabela("Header400Mercantil389"), v);
    };
    p.Detalhe = [estado](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLMERCANTIL420"));
        const TEstado &e = *estado;
        const TVXBolPessoa &pg = T.Pagador;
        const QString numero = T.NumeroDocumento.trimmed();
        // Checked before a sequence number is taken or a record added. The check stands here too
        // because Partes400 can be used without CamposObrigatorios having run.
        const QString nossoNumero = GetNossoNumero(Slot);
        // A carteira of another width would move every later field.
        if (nossoNumero.size() != 15)
            Recusar(mensagemCarteiraMercantil());
        std::array<QString, cpFontes> v;
        v[cpCodigoMulta] = e.CodigoMulta;
        v[cpMulta] = e.Multa;
        v[cpDataMulta] = GetDataMulta(Slot);
        v[cpCodigo] = e.Codigo;
        v[cpNumeroZeros] = numero;
        v[cpNossoNumero] = nossoNumero;
        v[cpCNPJ] = e.CNPJ;
        // The amount goes out twice in this record, in 10 places here and in 13 under cpValor;
        // both come from T.Valor and must stay equal.
        v[cpValor10] = Dinheiro(T.Valor, 10);
        v[cpTipoCarteira] = e.TipoCarteira;
        v[cpNumero] = numero;
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = Dinheiro(T.Valor, 13);
        v[cpEspecie] = e.Especie;
        v[cpAceite] = e.Aceite;
        v[cpDataDocumento] = Data6(T.DataDocumento);
        v[cpInstrucao1] = e.Instrucao1;
        v[cpInstrucao2] = e.Instrucao2;
        v[cpJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(Slot);
        v[cpValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[cpTipoInsc] = QLatin1Char('0') + GetTipoInsc(pg.CPFCNPJ);
        ValoresPagador(v, pg, 40);
        // Taken just before the record is added, so the numbers follow the file's order; the
        // message record, if there is one, takes the next.
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Detalhe400Mercantil389"), v));
        if (!e.Mensagem)
            return;
        std::array<QString, cpFontes> m;
        // Relies on the five line sources being consecutive from cpLinha1. The texts are the
        // header's, so each title repeats the same message.
        for (size_t n = 0; n < 5; ++n)
            m[cpLinha1 + n] = e.Linhas[n];
        m[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Mensagem400Mercantil389"), m));
    };
    p.Trailer = vxremessa::Trailer400(tabela("Trailer400Mercantil389"), QStringLiteral("BOLMERCANTIL430"));
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLMERCANTIL400"));
    // Each call makes its own parts and state, so nothing is carried from one file to the next.
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_mercantil_389
