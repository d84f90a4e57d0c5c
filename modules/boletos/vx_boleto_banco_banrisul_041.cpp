/*
 * Produces a bank remittance in CNAB 240 or CNAB 400 from the settings in BolConfig and the titles
 * in BolTitulos. Partes240 and Partes400 return callbacks for the shared writer, and each set
 * shares one Estado through a shared pointer. The file header clears that state, the first title
 * fills it with the values common to the whole file, each title adds its amount, and a trailer
 * prints the sum, so the callbacks depend on being run in that order. A title's number is checked
 * and given two control digits, and working out the second can change the first.
 */
#include "vx_boleto_banco_banrisul_041.h"
#include "vx_boleto_febraban240.h"
#include "vx_boleto_layout.h"

#include "raducalcdigito.h"

#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace vx_boleto_banco_banrisul_041 {

namespace {

// The records of layouts/banrisul_041.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"banrisul_041"};

using enum vxremessa::TFonte;

namespace febraban240 = vxremessa::febraban240;

using namespace cnab;

// ---- CNAB 400 records

bool soDigitosBanrisul041(const QString &texto)
{
    // Compares with the ASCII range because QChar::isDigit would also accept the digits of other
    // scripts. An empty text passes.
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The account's check digit in its one position: the first of its digits
// ("0" when it has none), so the records keep their width.
QString contaDVBanrisul041()
{
    return vxremessa::Digitos(BolConfig.Conta.ContaDV).left(1);
}

// Serves both the file header and the batch header. The common values are laid down first, and the
// assignments after them replace the entries this bank takes from its own settings.
std::array<QString, cpFontes> valoresHeaderBanrisul041(int NumeroRemessa)
{
    using namespace vxremessa;
    const TVXBolConfig &c = BolConfig;
    std::array<QString, cpFontes> v = ValoresHeader240(NumeroRemessa);
    v[cpTipoInsc] = GetTipoInsc(c.Cedente.CPFCNPJ);
    v[cpCNPJ] = Digitos(c.Cedente.CPFCNPJ);
    v[cpAgencia] = Digitos(c.Conta.Agencia);
    // Held to one position, so a longer setting keeps just its first digit and the field does not
    // grow.
    v[cpAgenciaDV] = Digitos(c.Conta.AgenciaDV).left(1);
    v[cpConta] = Digitos(c.Conta.Conta);
    v[cpContaDV] = contaDVBanrisul041();
    return v;
}

} // namespace

// ---- field routines

QString GetResponsavelEmissao(const QString &Layout)
{
    TraceExec(QStringLiteral("GetResponsavelEmissao"), QStringLiteral("BOLBANRISUL1"));
    const bool banco = BolConfig.Conta.BancoEmite;
    // CNAB 400 has two-character codes and CNAB 240 one-character codes; a Layout other than "400"
    // gets the short ones.
    if (Layout == QLatin1String("400"))
        return banco ? QStringLiteral("06") : QStringLiteral("08");
    return banco ? QStringLiteral("1") : QStringLiteral("2");
}

// Joins agency, code and code digit into one number of 13 positions with zeros on the left:
// "1234", "567890" and "12" make "123456789012" and come out as "0123456789012". Just the agency
// is reduced to its digits here; the other two parts are joined as configured.
QString GetCodigoCedente()
{
    TraceExec(QStringLiteral("GetCodigoCedente"), QStringLiteral("BOLBANRISUL2"));
    const TVXBolConta &c = BolConfig.Conta;
    return vxremessa::Numero(vxremessa::Digitos(c.Agencia) + c.Codigo + c.CodigoDV, 13);
}

// The weights run from 2 to PesoMaximo. With Resto set the bare remainder comes back; otherwise it
// is 11 minus the remainder, so 4 gives "7". Remainders 1 and 0 would give 10 and 11, and both
// become "0" to stay within one digit.
QString Modulo11(const QString &Texto, int PesoMaximo, bool Resto)
{
    TraceExec(QStringLiteral("Modulo11"), QStringLiteral("BOLBANRISUL3"));
    const int resto = digitos::RestoModulo11(Texto, 2, PesoMaximo);
    if (Resto)
        return QString::number(resto);
    const int digito = 11 - resto;
    return digito >= 10 ? QStringLiteral("0") : QString::number(digito);
}

int CalcularDigito1(const QString &Texto)
{
    TraceExec(QStringLiteral("CalcularDigito1"), QStringLiteral("BOLBANRISUL4"));
    return digitos::Modulo10(Texto);
}

// Digito1 goes in and out, and the caller must use the value it has afterwards. A remainder of 1
// would need the digit 10, so the first digit is raised and the sum taken again. For "00000070"
// with first digit 3 the sum is 3*2 + 7*4 = 34, remainder 1; with 4 it is 36, remainder 3, so 8 is
// returned and Digito1 is left at 4.
int CalcularDigito2(const QString &Texto, int &Digito1)
{
    TraceExec(QStringLiteral("CalcularDigito2"), QStringLiteral("BOLBANRISUL5"));
    // Each remainder of 1 moves the first digit on (9 becoming 0); ten moves
    // have seen every first digit.
    for (int tentativa = 0; tentativa < 10; ++tentativa) {
        // The first digit ends the text and has weight 2, so raising it adds 2 to the sum and
        // turns a remainder of 1 into 3. Going from 9 to 0 takes 18 off and leaves 5. Either way
        // the second pass settles the result.
        const int resto = digitos::RestoModulo11(Texto + QString::number(Digito1), 2, 7);
        if (resto != 1)
            return resto == 0 ? 0 : 11 - resto;
        Digito1 = (Digito1 + 1) % 10;
    }
    return 0;
}

QString CalculaDigitosChaveASBACE(const QString &Texto)
{
    TraceExec(QStringLiteral("CalculaDigitosChaveASBACE"), QStringLiteral("BOLBANRISUL6"));
    int digito1 = CalcularDigito1(Texto);
    // Kept as a statement of its own because it may alter digito1. Inside the return expression
    // the first digit could be turned into text before the change.
    const int digito2 = CalcularDigito2(Texto, digito1);
    return QString::number(digito1) + QString::number(digito2);
}

QString calcula_dv_nossonumero(const QString &Texto)
{
    TraceExec(QStringLiteral("calcula_dv_nossonumero"), QStringLiteral("BOLBANRISUL7"));
    return CalculaDigitosChaveASBACE(Texto);
}

QString GetNossoNumero(const QString &Layout, int Indice)
{
    TraceExec(QStringLiteral("GetNossoNumero"), QStringLiteral("BOLBANRISUL8"));
    const QString &numero = BolTitulos.Item(Indice).NumeroDocumento;
    // The limit is on the number alone. The two control digits come on top of it and bring the
    // field to 10 positions.
    if (numero.size() > 8)
        vxremessa::Recusar(QString::fromUtf8("O tamanho do nosso número deve ser de no máximo 8!"));
    // The control digits weigh every character as a digit.
    if (!soDigitosBanrisul041(numero))
        vxremessa::Recusar(
            QString::fromUtf8("O número do título \"%1\" tem caractere que não é dígito: o nosso número do "
                              "Banrisul só aceita dígitos!")
                .arg(numero));
    // Padded before the control digits are computed, so they cover exactly the eight characters
    // printed in front of them.
    const QString n = vxremessa::Numero(numero, 8);
    QString r = n + calcula_dv_nossonumero(n);
    if (Layout == QLatin1String("240"))
        r += vxremessa::Brancos(10);
    return r;
}

QString GetEspecieDoc()
{
    TraceExec(QStringLiteral("GetEspecieDoc"), QStringLiteral("BOLBANRISUL9"));
    // The lists are paired by position, and each code is padded with blanks to the width of its
    // name ("DMI|" over "03 |"), so the bars fall at the same offsets in both. A new entry has to
    // go into both lists at the same place and with the same width.
    return vxremessa::EspecieDoc(
        BolConfig.Titulo.EspecieDoc,
        QStringLiteral(
            "CH|DM|DMI|DS|DSI|DR|LC|NCC|NCE|NCI|NCR|NP|NPR|TM|TS|NS|RC|FAT|ND|AP|ME|PC|NF|DD|CPR|"),
        QStringLiteral(
            "01|02|03 |04|05 |06|07|08 |09 |10 |11 |12|13 |14|15|16|17|18 |19|20|21|22|23|24|25 |"),
        QStringLiteral("02"));
}

QString GetAceite()
{
    TraceExec(QStringLiteral("GetAceite"), QStringLiteral("BOLBANRISUL10"));
    return vxremessa::Aceite();
}

QString GetCodigoProtesto(const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoProtesto"), QStringLiteral("BOLBANRISUL11"));
    const TVXBolTitulo &t = BolConfig.Titulo;
    // CNAB 240 looks at the number of days alone; Instrucao1 has no effect there.
    if (Layout == QLatin1String("240"))
        return t.DataProtesto != 0 ? QStringLiteral("1") : QStringLiteral("3");
    // Without days the code is 23 whatever Instrucao1 holds. The configured instruction counts
    // only when days are set, with 09 in its place when it is blank; an Instrucao1 of "9" also
    // comes out as "09".
    if (t.DataProtesto == 0)
        return QStringLiteral("23");
    const QString instrucao = t.Instrucao1.trimmed();
    return instrucao.isEmpty() ? QStringLiteral("09") : vxremessa::Numero(instrucao, 2);
}

QString GetCodigoJuros(bool TemJuros, const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoJuros"), QStringLiteral("BOLBANRISUL12"));
    if (Layout == QLatin1String("400"))
        return TemJuros ? QStringLiteral("1") : QStringLiteral("0");
    return TemJuros ? QStringLiteral("2") : QStringLiteral("3");
}

QString GetDataJuros(bool TemJuros, int Indice)
{
    TraceExec(QStringLiteral("GetDataJuros"), QStringLiteral("BOLBANRISUL13"));
    return vxremessa::DataJuros(TemJuros, Indice);
}

QString GetCodigoDesconto(int Indice)
{
    TraceExec(QStringLiteral("GetCodigoDesconto"), QStringLiteral("BOLBANRISUL14"));
    return vxremessa::CodigoDesconto(Indice);
}

QString GetDataDesconto(const QString &Layout, int Indice)
{
    TraceExec(QStringLiteral("GetDataDesconto"), QStringLiteral("BOLBANRISUL15"));
    const bool cnab240 = Layout == QLatin1String("240");
    // Without a discount the CNAB 400 field is blank here, not zeros.
    if (!cnab240 && !vxremessa::TemDesconto(Indice))
        return vxremessa::Brancos(6);
    // CNAB 240 reaches this call with or without a discount, since the blank filler above is for
    // CNAB 400 alone.
    return vxremessa::DataDesconto(Indice, cnab240);
}

// In CNAB 400 this value fills the second instruction field. A configured Instrucao2 wins even
// when there is no fine; failing that, a fine gives 18 and no fine gives two blanks, which keep
// the width. CNAB 240 ignores the setting and has one-digit codes.
QString GetCodigoMulta(bool TemMulta, const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoMulta"), QStringLiteral("BOLBANRISUL16"));
    if (Layout == QLatin1String("240"))
        return TemMulta ? QStringLiteral("2") : QStringLiteral("3");
    const QString instrucao = BolConfig.Titulo.Instrucao2.trimmed();
    if (!instrucao.isEmpty())
        return vxremessa::Numero(instrucao, 2);
    return TemMulta ? QStringLiteral("18") : QStringLiteral("  ");
}

// Counted from the due date with DataJuros, the setting that also gives the interest days of the
// CNAB 400 detail: a due date of 10 March and a DataJuros of 1 give 11 March. Both results have
// the eight positions of a CNAB 240 date.
QString GetDataMulta(bool TemMulta, int Indice)
{
    TraceExec(QStringLiteral("GetDataMulta"), QStringLiteral("BOLBANRISUL17"));
    if (!TemMulta)
        return vxremessa::Zeros(8);
    return vxremessa::Data8(BolTitulos.Item(Indice).Vencimento.addDays(BolConfig.Titulo.DataJuros));
}

QString GetTipoCarteira()
{
    TraceExec(QStringLiteral("GetTipoCarteira"), QStringLiteral("BOLBANRISUL18"));
    const QString carac = BolConfig.Conta.CaracTitulo;
    // An empty setting must not reach at(0), which requires a valid index. The null character used
    // in its place matches neither test, so the result is "1".
    const QChar c = carac.isEmpty() ? QChar() : carac.at(0);
    if (c == QLatin1Char('1'))
        return QStringLiteral("C");
    if (c == QLatin1Char('4'))
        return QStringLiteral("F");
    return QStringLiteral("1");
}

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios"), QStringLiteral("BOLBANRISUL0"));
    using enum vxremessa::TExigido;
    // One list serves both layouts, so Codigo is required for CNAB 240 as well, although
    // GetCodigoCedente is used for the CNAB 400 records.
    return vxremessa::Exigidos({CPFCNPJ, Nome, Agencia, AgenciaDV, Codigo, Conta, ContaDV, Carteira});
}

// ---- the files

vxremessa::TRemessa240 Partes240(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa240 p;
    // Takes its values straight from the settings and not from the shared state, which stays
    // unfilled until the first title.
    p.HeaderLote = [NumeroRemessa] {
        TraceExec(QStringLiteral("GeraRemessa240.HeaderLote"), QStringLiteral("BOLBANRISUL320"));
        return MontarRegistro(tabela("HeaderLoteBanrisul041"), valoresHeaderBanrisul041(NumeroRemessa));
    };
    // What the configuration fixes for every title, read once per file, and
    // the sum of the titles' values for the batch trailer.
    struct Estado
    {
        // Guards the block in Detalhe that reads the settings; false means that the texts below
        // hold nothing usable yet.
        bool Lido = false;
        bool Juros = false, Multa = false;
        QString Agencia, AgenciaDV, Conta, ContaDV, Carteira, Emissao, Especie, Aceite, CodigoJuros,
            CodigoProtesto, DiasProtesto, DiasBaixa, CodigoMulta, ValorMulta, Linha1, Linha2;
        rtl::Currency Total;
    };
    auto e = std::make_shared<Estado>();
    // Each file starts over: the parts may build more than one.
    p.HeaderArquivo = [NumeroRemessa, e] {
        // Replacing the whole state clears Lido, which makes the next title read the settings
        // again, and drops the total, which would otherwise carry the amounts of an earlier file
        // into this trailer.
        TraceExec(QStringLiteral("GeraRemessa240.HeaderArquivo"), QStringLiteral("BOLBANRISUL310"));
        *e = Estado();
        return MontarRegistro(tabela("HeaderArquivoBanrisul041"), valoresHeaderBanrisul041(NumeroRemessa));
    };
    // Adds segments P, Q and R for one title. Slot and T must stand for the same title, because
    // the number, the interest and the discount are looked up by Slot while the rest comes from T.
    p.Detalhe = [e](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa240.Detalhe"), QStringLiteral("BOLBANRISUL330"));
        const TVXBolConfig &c = BolConfig;
        Estado &f = *e;
        // Done at the first title and not when the parts are built, so the file reflects the
        // settings in force while it is being written.
        if (!f.Lido) {
            f.Lido = true;
            f.Agencia = Digitos(c.Conta.Agencia);
            f.AgenciaDV = Digitos(c.Conta.AgenciaDV).left(1);
            f.Conta = Digitos(c.Conta.Conta);
            f.ContaDV = contaDVBanrisul041();
            const QString carteira = c.Titulo.Carteira;
            // The field gets one character, the last of the code, so "12" gives "2"; an empty
            // setting gives "0" and leaves no gap.
            f.Carteira = carteira.isEmpty() ? QStringLiteral("0") : carteira.right(1);
            f.Emissao = GetResponsavelEmissao(QStringLiteral("240"));
            f.Especie = GetEspecieDoc();
            f.Aceite = GetAceite();
            f.Juros = vxremessa::TemJuros();
            f.Multa = vxremessa::TemMulta();
            f.CodigoJuros = GetCodigoJuros(f.Juros, QStringLiteral("240"));
            f.CodigoProtesto = GetCodigoProtesto(QStringLiteral("240"));
            f.DiasProtesto = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
            f.DiasBaixa = Dias(c.Titulo.DataBaixa, 3, QStringLiteral("CFB_TITULO_DATABAIXA"));
            f.CodigoMulta = GetCodigoMulta(f.Multa, QStringLiteral("240"));
            // Two implied decimals: a fine of 2.5 becomes "250". The CNAB 400 detail keeps one
            // decimal, so the two factors are not interchangeable.
            f.ValorMulta = QString::number(std::llround(c.Titulo.ValorMulta * 100));
            f.Linha1 = bol_getlinhainstrucao(1, 40);
            f.Linha2 = bol_getlinhainstrucao(2, 40);
        }
        std::array<QString, cpFontes> v;
        v[cpSequencia] = QString::number(R.Proximo());
        v[cpAgencia] = f.Agencia;
        v[cpAgenciaDV] = f.AgenciaDV;
        v[cpConta] = f.Conta;
        v[cpContaDV] = f.ContaDV;
        v[cpNossoNumero] = GetNossoNumero(QStringLiteral("240"), Slot);
        v[cpCarteira] = f.Carteira;
        v[cpEmissao] = f.Emissao;
        v[cpNumero] = T.NumeroDocumento;
        v[cpVencimento] = Data8(T.Vencimento);
        v[cpValor] = QString::number(cnab::Centavos(T.Valor));
        v[cpEspecie] = f.Especie;
        v[cpAceite] = f.Aceite;
        v[cpDataDocumento] = Data8(T.DataDocumento);
        v[cpCodigoJuros] = f.CodigoJuros;
        v[cpDataJuros] = GetDataJuros(f.Juros, Slot);
        v[cpJuros] = QString::number(cnab::Centavos(bol_getvalorjuros(Slot)));
        v[cpCodigoDesconto] = GetCodigoDesconto(Slot);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("240"), Slot);
        v[cpDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("240"));
        v[cpCodigoProtesto] = f.CodigoProtesto;
        v[cpDiasProtesto] = f.DiasProtesto;
        v[cpDiasBaixa] = f.DiasBaixa;
        R.Adicionar(MontarRegistro(tabela("SegmentoPBanrisul041"), v));
        // The batch trailer prints this sum, so it has to grow exactly once for each title, not
        // once for each segment.
        f.Total += T.Valor;

        const TVXBolPessoa &pg = T.Pagador;
        // Proximo is asked again for Q, and once more for R, because each segment is a record with
        // a number of its own.
        const auto q = febraban240::ValoresQ(R.Proximo(), vxremessa::GetTipoInsc(pg.CPFCNPJ), pg);
        R.Adicionar(MontarRegistro(tabela("SegmentoQBanrisul041"), q));

        // The code comes from the state, but the date is worked out here because it depends on the
        // title's due date.
        const auto r = febraban240::ValoresR(
            {R.Proximo(), f.CodigoMulta, GetDataMulta(f.Multa, Slot), f.ValorMulta, f.Linha1, f.Linha2});
        R.Adicionar(MontarRegistro(tabela("SegmentoRBanrisul041"), r));
    };
    // Reads the total through the shared pointer, so it must run after the last title. The sum is
    // turned into cents only here, after the adding is done.
    p.TrailerLote = [e](const TTotais240 &t) {
        TraceExec(QStringLiteral("GeraRemessa240.TrailerLote"), QStringLiteral("BOLBANRISUL340"));
        std::array<QString, cpFontes> v;
        v[cpRegistros] = QString::number(t.RegistrosLote());
        v[cpTitulos] = QString::number(t.Titulos);
        v[cpTotal] = QString::number(cnab::Centavos(e->Total));
        return MontarRegistro(tabela("TrailerLoteBanrisul041"), v);
    };
    p.TrailerArquivo = [](const TTotais240 &t) {
        TraceExec(QStringLiteral("GeraRemessa240.TrailerArquivo"), QStringLiteral("BOLBANRISUL350"));
        return MontarRegistro(tabela("TrailerArquivoBanrisul041"), febraban240::ValoresTrailerArquivo(t));
    };
    return p;
}

vxremessa::TRemessa400 Partes400()
{
    using namespace vxremessa;
    TRemessa400 p;
    struct Estado
    {
        // Works as in the CNAB 240 state: cleared by the header and set by the first title.
        bool Lido = false;
        bool Juros = false;
        QString Codigo, Linha1, Carteira, Emissao, Aceite, Instrucao1, Instrucao2, CodigoJuros, Multa,
            DiasJuros, DiasProtesto;
        rtl::Currency Total;
    };
    auto e = std::make_shared<Estado>();
    p.Header = [e] {
        TraceExec(QStringLiteral("GeraRemessa400.Header"), QStringLiteral("BOLBANRISUL410"));
        *e = Estado();
        std::array<QString, cpFontes> v;
        // Computed here and again at the first title, because the state has just been cleared and
        // does not hold the code yet.
        v[cpCodigo] = GetCodigoCedente();
        // Cut to 30 first, so TextoADireita is not handed a name longer than the width it is asked
        // for.
        v[cpNome] = TextoADireita(BolConfig.Cedente.Nome.left(30), 30);
        v[cpData] = Data6(Agora().date());
        return MontarRegistro(tabela("Header400Banrisul041"), v);
    };
    p.Detalhe = [e](int Slot, TVXBolDados &T, TRegistros &R) {
        TraceExec(QStringLiteral("GeraRemessa400.Detalhe"), QStringLiteral("BOLBANRISUL420"));
        const TVXBolConfig &c = BolConfig;
        Estado &f = *e;
        if (!f.Lido) {
            f.Lido = true;
            f.Codigo = GetCodigoCedente();
            f.Linha1 = bol_getlinhainstrucao(1, 32);
            f.Carteira = GetTipoCarteira();
            f.Emissao = GetResponsavelEmissao(QStringLiteral("400"));
            f.Aceite = GetAceite();
            f.Instrucao1 = GetCodigoProtesto(QStringLiteral("400"));
            // The second instruction depends on the fine and on Instrucao2 but not on the title,
            // so one reading serves the whole file.
            f.Instrucao2 = GetCodigoMulta(vxremessa::TemMulta(), QStringLiteral("400"));
            f.Juros = vxremessa::TemJuros();
            f.CodigoJuros = GetCodigoJuros(f.Juros, QStringLiteral("400"));
            // One implied decimal: 2.5 becomes "25". A second decimal is rounded away, so 2.25
            // gives 22.5 and then "23".
            f.Multa = QString::number(std::llround(c.Titulo.ValorMulta * 10));
            f.DiasJuros = Dias(c.Titulo.DataJuros, 2, QStringLiteral("CFB_TITULO_DATAJUROS"));
            f.DiasProtesto = Dias(c.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        }
        const TVXBolPessoa &pg = T.Pagador;
        std::array<QString, cpFontes> v;
        v[cpCodigo] = f.Codigo;
        // Fails for a number that is too long or not all digits, before this title's record is
        // added or its amount counted.
        v[cpNossoNumero] = GetNossoNumero(QStringLiteral("400"), Slot);
        v[cpLinha1] = f.Linha1;
        v[cpCarteira] = f.Carteira;
        v[cpNumero] = T.NumeroDocumento.trimmed();
        v[cpVencimento] = Data6(T.Vencimento);
        v[cpValor] = QString::number(cnab::Centavos(T.Valor));
        v[cpEmissao] = f.Emissao;
        v[cpAceite] = f.Aceite;
        v[cpDataDocumento] = Data6(T.DataDocumento);
        v[cpInstrucao1] = f.Instrucao1;
        v[cpInstrucao2] = f.Instrucao2;
        v[cpCodigoJuros] = f.CodigoJuros;
        v[cpJuros] = QString::number(cnab::Centavos(bol_getvalorjuros(Slot)));
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("400"), Slot);
        v[cpDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[cpTipoInsc] = vxremessa::GetTipoInsc(pg.CPFCNPJ);
        v[cpDocumento] = Digitos(pg.CPFCNPJ);
        v[cpNome] = pg.Nome;
        v[cpEndereco] = EnderecoPagador(pg, 40);
        v[cpMulta] = f.Multa;
        v[cpDiasJuros] = f.DiasJuros;
        v[cpCEP] = Digitos(pg.EndCEP);
        v[cpCidade] = pg.EndCidade;
        v[cpUF] = pg.EndUF;
        v[cpDiasProtesto] = f.DiasProtesto;
        v[cpSequencia] = QString::number(R.Proximo());
        R.Adicionar(MontarRegistro(tabela("Detalhe400Banrisul041"), v));
        // Each title is a single record in this layout, and its amount joins the sum that the file
        // trailer prints.
        f.Total += T.Valor;
    };
    // The sequence number arrives as an argument, since a trailer gets no TRegistros to ask; the
    // total comes from the shared state and is complete only after the last title.
    p.Trailer = [e](int Sequencia) {
        TraceExec(QStringLiteral("GeraRemessa400.Trailer"), QStringLiteral("BOLBANRISUL430"));
        std::array<QString, cpFontes> v;
        v[cpTotal] = QString::number(cnab::Centavos(e->Total));
        v[cpSequencia] = QString::number(Sequencia);
        return MontarRegistro(tabela("Trailer400Banrisul041"), v);
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLBANRISUL300"));
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

// Takes no remittance number because the parts of this layout do not use one.
void GeraRemessa400(const QString &Arquivo)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLBANRISUL400"));
    vxremessa::GravarRemessa400(Arquivo, Partes400());
}

} // namespace vx_boleto_banco_banrisul_041
