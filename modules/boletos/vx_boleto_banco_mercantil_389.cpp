#include "vx_boleto_banco_mercantil_389.h"
#include "vx_boleto_febraban240.h"

#include "radubancomercantil.h"

#include "vx_dialog.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>

namespace vx_boleto_banco_mercantil_389 {

namespace {

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

void traceMercantil(const QString &rotina, const QString &codigo)
{
    TraceExec(rotina, codigo);
}

enum Header400Mercantil389 { mhAgencia, mhCNPJ, mhNome, mhData, mhRemessa, mhFontes };

constexpr std::array kHeader400Mercantil389 = {
    Fixo(1, 11, "01REMESSA01"),
    Fixo(12, 15, "COBRANCA       "),
    Num(27, 4, mhAgencia),
    Num(31, 15, mhCNPJ),
    Brancos(46, 1),
    Exato(47, 30, mhNome),
    Fixo(77, 3, "389"),
    Fixo(80, 15, "BANCO MERCANTIL"),
    Exato(95, 6, mhData),
    Brancos(101, 281),
    Fixo(382, 5, "01600"),
    Brancos(387, 3),
    Num(390, 5, mhRemessa),
    Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeader400Mercantil389, 400, mhFontes));

enum Detalhe400Mercantil389 {
    mdCodigoMulta,
    mdMulta,
    mdDataMulta,
    mdCodigo,
    mdNumeroZeros,
    mdNossoNumero,
    mdCNPJ,
    mdValor10,
    mdTipoCarteira,
    mdNumero,
    mdVencimento,
    mdValor,
    mdEspecie,
    mdAceite,
    mdDataDocumento,
    mdInstrucao1,
    mdInstrucao2,
    mdJuros,
    mdDataDesconto,
    mdValorDesconto,
    mdTipoInsc,
    mdDocumento,
    mdNome,
    mdEndereco,
    mdBairro,
    mdCEP,
    mdCidade,
    mdUF,
    mdSequencia,
    mdFontes
};

constexpr std::array kDetalhe400Mercantil389 = {
    Fixo(1, 1, "1"),
    Exato(2, 3, mdCodigoMulta),
    Num(5, 13, mdMulta),
    Exato(18, 6, mdDataMulta),
    Brancos(24, 5),
    Num(29, 9, mdCodigo),
    Num(38, 25, mdNumeroZeros),
    Exato(63, 15, mdNossoNumero),
    Brancos(78, 5),
    Num(83, 15, mdCNPJ),
    Exato(98, 10, mdValor10),
    Exato(108, 1, mdTipoCarteira),
    Fixo(109, 2, "01"),
    Txt(111, 10, mdNumero),
    Exato(121, 6, mdVencimento),
    Exato(127, 13, mdValor),
    Fixo(140, 3, "389"),
    Fixo(143, 5, "00000"),
    Exato(148, 2, mdEspecie),
    Exato(150, 1, mdAceite),
    Exato(151, 6, mdDataDocumento),
    Num(157, 2, mdInstrucao1),
    Num(159, 2, mdInstrucao2),
    Exato(161, 13, mdJuros),
    Exato(174, 6, mdDataDesconto),
    Exato(180, 13, mdValorDesconto),
    Zeros(193, 13),
    Zeros(206, 13),
    Exato(219, 2, mdTipoInsc),
    Num(221, 14, mdDocumento),
    Txt(235, 40, mdNome),
    Exato(275, 40, mdEndereco),
    Txt(315, 12, mdBairro),
    Num(327, 8, mdCEP),
    Txt(335, 15, mdCidade),
    Txt(350, 2, mdUF),
    Brancos(352, 30),
    Brancos(382, 12),
    Fixo(394, 1, "1"),
    Num(395, 6, mdSequencia),
};
static_assert(RegistroValido(kDetalhe400Mercantil389, 400, mdFontes));

enum Mensagem400Mercantil389 { mmLinha1, mmLinha2, mmLinha3, mmLinha4, mmLinha5, mmSequencia, mmFontes };

constexpr std::array kMensagem400Mercantil389 = {
    Fixo(1, 1, "2"),          Exato(2, 70, mmLinha1),   Exato(72, 70, mmLinha2), Exato(142, 70, mmLinha3),
    Exato(212, 70, mmLinha4), Exato(282, 70, mmLinha5), Brancos(352, 43),        Num(395, 6, mmSequencia),
};
static_assert(RegistroValido(kMensagem400Mercantil389, 400, mmFontes));

constexpr auto kTrailer400Mercantil389 = vxremessa::kTrailer400;
static_assert(RegistroValido(kTrailer400Mercantil389, 400, 1));

constexpr TTabelaCNAB kTabelasMercantil389[] = {
    {"header de remessa 400 do Mercantil", kHeader400Mercantil389, 400, mhFontes},
    {"detalhe de remessa 400 do Mercantil", kDetalhe400Mercantil389, 400, mdFontes},
    {"mensagem de remessa 400 do Mercantil", kMensagem400Mercantil389, 400, mmFontes},
    {"trailer de remessa 400 do Mercantil", kTrailer400Mercantil389, 400, 1},
};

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
    if (BolConfig.Titulo.Carteira.size() == 2)
        return true;
    MsgErro(QStringLiteral("Erro"), mensagemCarteiraMercantil());
    return false;
}

bool temMultaMercantil()
{
    return BolConfig.Titulo.ValorMulta != 0;
}

} // namespace

QString GetCodigoCedente()
{
    traceMercantil(QStringLiteral("GetCodigoCedente : String"), QStringLiteral("BOLMERCANTIL020"));
    return BolConfig.Conta.Codigo + BolConfig.Conta.CodigoDV;
}

QString GetModalidade()
{
    const QString modalidade = BolConfig.Conta.Modalidade.trimmed();
    return modalidade.size() == 2 ? modalidade : QStringLiteral("22");
}

QString GetEspecieDoc()
{
    traceMercantil(QStringLiteral("GetEspecieDoc : String"), QStringLiteral("BOLMERCANTIL030"));
    // Each code is padded to its abbreviation's width: the frame finds it at
    // the abbreviation's offset.
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|RC|NS|DS|DPS|OU|DE|"),
                                 QStringLiteral("01|02|03|05|06|06 |07|09|"), QStringLiteral("01"));
}

QString GetAceite()
{
    traceMercantil(QStringLiteral("GetAceite : String"), QStringLiteral("BOLMERCANTIL040"));
    return BolConfig.Titulo.Aceite == QLatin1String("0") ? QStringLiteral("S") : QStringLiteral("N");
}

QString GetCodigoMulta()
{
    traceMercantil(QStringLiteral("GetCodigoMulta : String"), QStringLiteral("BOLMERCANTIL050"));
    return temMultaMercantil() ? QStringLiteral("092") : QStringLiteral("000");
}

QString GetDataMulta(int Slot)
{
    traceMercantil(QStringLiteral("GetDataMulta : String"), QStringLiteral("BOLMERCANTIL060"));
    if (!temMultaMercantil())
        return vxremessa::Zeros(6);
    // CFB_TITULO_DATAJUROS counts the days after the due date from which
    // interest and fine run.
    return vxremessa::Data6(BolTitulos.Item(Slot).Vencimento.addDays(BolConfig.Titulo.DataJuros));
}

QString GetDataDesconto(int Slot)
{
    traceMercantil(QStringLiteral("GetDataDesconto : String"), QStringLiteral("BOLMERCANTIL070"));
    const TVXBolDados &t = BolTitulos.Item(Slot);
    if (t.ValorDesconto == rtl::Currency() && BolConfig.Titulo.ValorDesconto == 0)
        return vxremessa::Zeros(6);
    return vxremessa::Data6(t.Vencimento.addDays(-BolConfig.Titulo.DataDesconto));
}

QString GetTipoCarteira()
{
    traceMercantil(QStringLiteral("GetTipoCarteira : String"), QStringLiteral("BOLMERCANTIL080"));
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

QString calcula_dv_nossonumero(const QString &Numero)
{
    traceMercantil(QStringLiteral("calcula_dv_nossonumero : String"), QStringLiteral("BOLMERCANTIL090"));
    return TRADuBancoMercantil::DigitoNossoNumero(BolConfig.Conta.Agencia, GetModalidade(),
                                                  BolConfig.Titulo.Carteira, vxremessa::Numero(Numero, 6));
}

QString GetNossoNumero(int Slot)
{
    traceMercantil(QStringLiteral("GetNossoNumero : String"), QStringLiteral("BOLMERCANTIL100"));
    const QString &numero = BolTitulos.Item(Slot).NumeroDocumento;
    QString r;
    r.reserve(15);
    r += (BolConfig.Conta.Agencia + QStringLiteral("0000")).left(4);
    r += GetModalidade();
    r += BolConfig.Titulo.Carteira;
    r += vxremessa::Numero(numero, 6);
    r += calcula_dv_nossonumero(numero);
    return r;
}

bool CamposObrigatorios()
{
    traceMercantil(QStringLiteral("CamposObrigatorios : Boolean"), QStringLiteral("BOLMERCANTIL010"));
    using enum vxremessa::TExigido;
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, Carteira, Modalidade}) && carteiraDeDoisCaracteres();
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    using namespace vxremessa;
    struct TEstado
    {
        QString CNPJ;
        QString Codigo;
        QString TipoCarteira;
        QString Especie;
        QString Aceite;
        QString CodigoMulta;
        QString Multa;
        QString Instrucao1;
        QString Instrucao2;
        bool Mensagem = false;
        std::array<QString, 5> Linhas;
    };
    auto estado = std::make_shared<TEstado>();
    TRemessa400 p;
    p.Header = [estado, NumeroRemessa] {
        traceMercantil(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLMERCANTIL410"));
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
        for (int n = 0; n < 5 && e.Mensagem; ++n)
            e.Linhas[static_cast<size_t>(n)] = bol_getlinhainstrucao(n + 1, 70);
        std::array<QString, mhFontes> v;
        v[mhAgencia] = Digitos(c.Conta.Agencia);
        v[mhCNPJ] = e.CNPJ;
        v[mhNome] = TextoADireita(c.Cedente.Nome, 30);
        v[mhData] = Data6(Agora().date());
        v[mhRemessa] = QString::number(NumeroRemessa);
        return MontarRegistro(kHeader400Mercantil389, v);
    };
    p.Detalhe = [estado](int Slot, TVXBolDados &T, TRegistros &R) {
        traceMercantil(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLMERCANTIL420"));
        const TEstado &e = *estado;
        const TVXBolPessoa &pg = T.Pagador;
        const QString numero = T.NumeroDocumento.trimmed();
        const QString nossoNumero = GetNossoNumero(Slot);
        // A carteira of another width would move every later field.
        if (nossoNumero.size() != 15)
            Recusar(mensagemCarteiraMercantil());
        std::array<QString, mdFontes> v;
        v[mdCodigoMulta] = e.CodigoMulta;
        v[mdMulta] = e.Multa;
        v[mdDataMulta] = GetDataMulta(Slot);
        v[mdCodigo] = e.Codigo;
        v[mdNumeroZeros] = numero;
        v[mdNossoNumero] = nossoNumero;
        v[mdCNPJ] = e.CNPJ;
        v[mdValor10] = Dinheiro(T.Valor, 10);
        v[mdTipoCarteira] = e.TipoCarteira;
        v[mdNumero] = numero;
        v[mdVencimento] = Data6(T.Vencimento);
        v[mdValor] = Dinheiro(T.Valor, 13);
        v[mdEspecie] = e.Especie;
        v[mdAceite] = e.Aceite;
        v[mdDataDocumento] = Data6(T.DataDocumento);
        v[mdInstrucao1] = e.Instrucao1;
        v[mdInstrucao2] = e.Instrucao2;
        v[mdJuros] = Dinheiro(bol_getvalorjuros(Slot), 13);
        v[mdDataDesconto] = GetDataDesconto(Slot);
        v[mdValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[mdTipoInsc] = QLatin1Char('0') + GetTipoInsc(pg.CPFCNPJ);
        v[mdDocumento] = Digitos(pg.CPFCNPJ);
        v[mdNome] = pg.Nome;
        v[mdEndereco] = EnderecoPagador(pg, 40);
        v[mdBairro] = pg.EndBairro;
        v[mdCEP] = Digitos(pg.EndCEP);
        v[mdCidade] = pg.EndCidade;
        v[mdUF] = pg.EndUF;
        v[mdSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(kDetalhe400Mercantil389, v));
        if (!e.Mensagem)
            return;
        std::array<QString, mmFontes> m;
        for (size_t n = 0; n < 5; ++n)
            m[n] = e.Linhas[n];
        m[mmSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(kMensagem400Mercantil389, m));
    };
    p.Trailer = [](int Sequencia) {
        traceMercantil(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLMERCANTIL430"));
        return MontarRegistro(kTrailer400Mercantil389, std::array<QString, 1>{QString::number(Sequencia)});
    };
    return p;
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    traceMercantil(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLMERCANTIL400"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasMercantil389;
}

} // namespace vx_boleto_banco_mercantil_389
