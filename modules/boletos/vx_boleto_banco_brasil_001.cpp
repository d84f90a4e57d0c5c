/*
 * Builds the 240- and 400-column remittances of one bank from BolConfig and BolTitulos.
 * GeraRemessa240 and GeraRemessa400 give the callbacks of Partes240 and Partes400 to the shared
 * writers; the callbacks gather field texts in an array indexed by the cp constants, and
 * MontarRegistro lays them out by a named record. The length of the convênio steers much of the
 * result: the room for the title's number, the width of the nosso número and, in the 400 file, the
 * kind of detail record. Routines that take Layout serve both files and change codes, widths or
 * checks with it.
 */
#include "vx_boleto_banco_brasil_001.h"
#include "vx_boleto_layout.h"

#include "radubancobrasil.h"

#include "platform/rtl/strutils.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <array>

namespace vx_boleto_banco_brasil_001 {

namespace {

// The records of layouts/brasil_001.cnab.
constexpr vxremessa::TLayoutDoBanco tabela{"brasil_001"};

using enum vxremessa::TFonte;

// ------------------------------------------------------------ helpers

QString carteiraBB()
{
    // Used for the headers and for the number's maximum length. A carteira typed with blanks
    // around it matches here, but not where carteiraComoGravadaBB is compared.
    return rtl::Trim(BolConfig.Titulo.Carteira);
}

// The carteira as typed in the configuration, blanks included: the codes and
// the nosso número compare it so.
const QString &carteiraComoGravadaBB()
{
    return BolConfig.Titulo.Carteira;
}

// Compares whole texts, so "1" does not match "11", and an empty value matches none of the options
// used here.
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

// The account's check digit in its one position: its last digit; one made
// of no digit at all ("X") is written as typed, so the record keeps its width.
QString ultimoDigitoBB(const QString &valor)
{
    // "12" gives 2, "X" has no digit and gives X, and an empty or blank setting gives 0.
    const QString d = vxremessa::Digitos(valor);
    if (!d.isEmpty())
        return d.right(1);
    const QString t = rtl::Trim(valor);
    return t.isEmpty() ? QStringLiteral("0") : t.right(1);
}

// A 6-digit convênio outside carteiras 12, 15, 17 and 18 (and outside the
// 17-digit numbers) joins only five digits of the number: a longer number
// would lose its own digits, so it is refused; a shorter one is written in
// those five.
bool cincoDigitosBB(int maximo)
{
    // The maximum of 11 comes from calcula_tamanhomax_nossonumero for a 6-digit convênio outside
    // those carteiras. The convênio takes six of the eleven positions, which leaves 11 - 6 = 5 for
    // the title.
    return BolConfig.Conta.Convenio.size() == 6 && maximo == 11;
}

QString numeroDoTituloBB(const QString &documento, int maximo)
{
    if (cincoDigitosBB(maximo)) {
        // Here 123456 is refused and 123 is written 00123. The check applies to both files, since
        // GetNossoNumero comes through here for each.
        if (rtl::Trim(documento).size() > 5)
            vxremessa::Recusar(QStringLiteral("O tamanho do nosso número deve ser de no máximo 5!"));
        return vxremessa::Numero(rtl::Trim(documento), 5);
    }
    return vxremessa::Numero(documento, maximo);
}

// Fills the values for both the file header and the lot header; the two differ in the layout
// record they are placed by, not in their source texts.
std::array<QString, cpFontes> cabecalho240BB(int NumeroRemessa)
{
    const TVXBolConta &conta = BolConfig.Conta;
    // The clock is read once per call, so date and time in one header belong to the same moment
    // even around midnight.
    const QDateTime agora = vxremessa::Agora();
    std::array<QString, cpFontes> v;
    v[cpTipoInsc] = vxremessa::GetTipoInsc(BolConfig.Cedente.CPFCNPJ);
    v[cpCNPJCPF] = vxremessa::Digitos(BolConfig.Cedente.CPFCNPJ);
    v[cpConvenio] = conta.Convenio;
    v[cpCarteira] = carteiraBB();
    v[cpModalidade] = conta.Modalidade;
    v[cpAgencia] = vxremessa::Digitos(conta.Agencia);
    v[cpAgenciaDV] = primeiroDigitoBB(conta.AgenciaDV);
    v[cpConta] = vxremessa::Digitos(conta.Conta);
    v[cpContaDV] = ultimoDigitoBB(conta.ContaDV);
    v[cpNome] = RemoveAcento(BolConfig.Cedente.Nome);
    v[cpData] = vxremessa::Data8(agora.date());
    v[cpHora] = vxremessa::Hora6(agora);
    v[cpNumero] = QString::number(NumeroRemessa);
    return v;
}

} // namespace

// ------------------------------------------------------------ settings

bool CamposObrigatorios()
{
    TraceExec(QStringLiteral("CamposObrigatorios"), QStringLiteral("BOLBRASIL1"));
    using enum vxremessa::TExigido;
    // The length check below is reached only when all these settings are present, so the user gets
    // one message at a time.
    if (!vxremessa::Exigidos(
            {CPFCNPJ, Nome, Agencia, AgenciaDV, Conta, ContaDV, Convenio, Modalidade, Carteira}))
        return false;
    // The carteira goes into two positions of every header: a longer one
    // would push the rest of the record out of place.
    const QString carteira = carteiraBB();
    // A carteira of three or more characters is passed on as empty text, so it fails the same way
    // as a missing one and shows the same message. The length is taken after trimming: 17 with
    // blanks around it passes.
    return vxremessa::Preenchido(
        carteira.size() <= 2 ? carteira : QString(),
        QStringLiteral(
            "Preencha a carteira da conta do beneficiário com até dois caracteres nas configurações!"));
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
    // The blanks after some codes give them the width of their three-letter names, so that name
    // and code start at the same offset in both lists: DMI and 03 both start at offset 6. Keep
    // this alignment when adding a kind.
    if (Layout == QLatin1String("240"))
        return vxremessa::EspecieDoc(
            BolConfig.Titulo.EspecieDoc,
            QStringLiteral(
                "CH|DM|DMI|DS|DSI|DR|LC|NCC|NCE|NCI|NCR|NP|NPR|TM|TS|NS|RC|FAT|ND|AP|ME|PC|NF|DD|CPR|"),
            QStringLiteral(
                "01|02|03 |04|05 |06|07|08 |09 |10 |11 |12|13 |14|15|16|17|18 |19|20|21|22|23|24|25 |"),
            QStringLiteral("02"));
    // The 400 file numbers the kinds differently: DM is 01 here and 02 in the 240 list, and DS is
    // 12 here and 04 there. The lists cannot be shared.
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|RC|LC|CH|DS|ND|AS|"),
                                 QStringLiteral("01|02|03|05|08|10|12|13|15|"), QStringLiteral("01"));
}

QString GetCodigoProtesto(const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoProtesto"), QStringLiteral("BOLBRASIL4"));
    const TVXBolTitulo &t = BolConfig.Titulo;
    const int dias = t.DataProtesto;
    // Any value other than "0", an empty one included, is handled as the other way of counting
    // days.
    const bool corridos = t.TipoDiasProtesto == QLatin1String("0");
    if (Layout == QLatin1String("240")) {
        if (dias == 0)
            return QStringLiteral("3");
        return corridos ? QStringLiteral("1") : QStringLiteral("2");
    }
    // In the 400 file a typed first instruction wins over whatever the protest days would give.
    if (!rtl::Trim(t.Instrucao1).isEmpty())
        return vxremessa::Numero(rtl::Trim(t.Instrucao1), 2);
    if (dias == 0)
        return QStringLiteral("07");
    // Some terms have a code of their own, equal to the number of days: 15 gives 15. Another term,
    // such as 12, gives 06, and GetDiasProtesto then supplies the 12.
    if (corridos)
        return umaDasBB(QString::number(dias), {"10", "15", "20", "25", "30", "45"}) ? QString::number(dias)
                                                                                     : QStringLiteral("06");
    // With the other way of counting, 3 to 5 days give 03, 04 or 05, and 10 days give 06 with the
    // days in their own field.
    return dias >= 3 && dias <= 5 ? vxremessa::Numero(dias, 2) : QStringLiteral("06");
}

QString GetDiasProtesto()
{
    TraceExec(QStringLiteral("GetDiasProtesto"), QStringLiteral("BOLBRASIL5"));
    // The days go out only beside code 06. With 15, for instance, the code already tells the term,
    // so the field stays blank. A first instruction typed as 6 also becomes 06 and brings the days
    // along.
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
    // The caller passes the same flag to GetDataJuros, so code 3 goes with a date of zeros.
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
    // A discount on the title itself comes before the configured one: the title's gives 1, the
    // setting's gives 2, and 0 means neither.
    if (BolTitulos[Indice].ValorDesconto != rtl::Currency())
        return QStringLiteral("1");
    return BolConfig.Titulo.ValorDesconto != 0 ? QStringLiteral("2") : QStringLiteral("0");
}

QString GetDataDesconto(const QString &Layout, int Indice)
{
    TraceExec(QStringLiteral("GetDataDesconto"), QStringLiteral("BOLBRASIL10"));
    const TVXBolDados &t = BolTitulos[Indice];
    const bool cnab240 = Layout == QLatin1String("240");
    // The same two amounts that make GetCodigoDesconto answer 0 give a date of zeros here. Change
    // both conditions together, or a code could go out without its date.
    if (t.ValorDesconto == rtl::Currency() && BolConfig.Titulo.ValorDesconto == 0)
        return vxremessa::Zeros(cnab240 ? 8 : 6);
    // Counted back from the due date: due on 20 May with DataDesconto 5 gives 15 May.
    const QDate data = t.Vencimento.addDays(-BolConfig.Titulo.DataDesconto);
    return cnab240 ? vxremessa::Data8(data) : vxremessa::Data6(data);
}

QString GetCodigoMulta(bool TemMulta, const QString &Layout)
{
    TraceExec(QStringLiteral("GetCodigoMulta"), QStringLiteral("BOLBRASIL11"));
    if (TemMulta)
        return QStringLiteral("2");
    // Without a fine the two files want different codes, 0 in the 240 and 9 in the 400.
    return Layout == QLatin1String("240") ? QStringLiteral("0") : QStringLiteral("9");
}

QString GetDataMulta(bool TemMulta, const QString &Layout, int Indice)
{
    TraceExec(QStringLiteral("GetDataMulta"), QStringLiteral("BOLBRASIL12"));
    const bool cnab240 = Layout == QLatin1String("240");
    if (!TemMulta)
        return vxremessa::Zeros(cnab240 ? 8 : 6);
    // Uses DataJuros, as GetDataJuros does, so fine and interest start on the same day.
    const QDate data = BolTitulos[Indice].Vencimento.addDays(BolConfig.Titulo.DataJuros);
    return cnab240 ? vxremessa::Data8(data) : vxremessa::Data6(data);
}

QString GetCarteira()
{
    TraceExec(QStringLiteral("GetCarteira"), QStringLiteral("BOLBRASIL13"));
    const QString &carteira = carteiraComoGravadaBB();
    const QString &carac = BolConfig.Conta.CaracTitulo;
    // Carteiras 11 and 12 with "0" give 1. For 12 this is the one combination with a code of its
    // own; with another value it ends at 7.
    if (umaDasBB(carteira, {"11", "12"}) && carac == QLatin1String("0"))
        return QStringLiteral("1");
    // The code is the setting plus one: carteira 17 with "2" gives 3. Carteiras 31 and 51 come
    // here whatever the setting holds, so it is converted there without being checked first.
    // Carteira 17 with "0" falls through to 7.
    if ((umaDasBB(carteira, {"11", "17"}) && umaDasBB(carac, {"1", "2", "3"})) ||
        umaDasBB(carteira, {"31", "51"}))
        return QString::number(vxremessa::NumeroDaConfig(carac, QStringLiteral("CFB_CONTA_CARACTITULO")) + 1);
    return QStringLiteral("7");
}

// Gives the most digits a title's number may have, from the convênio's length, the carteira and,
// for long numbers, the number itself. GetNossoNumero uses the answer both to check the number and
// to pad it.
int calcula_tamanhomax_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("calcula_tamanhomax_nossonumero"), QStringLiteral("BOLBRASIL14"));
    const qsizetype convenio = rtl::Trim(BolConfig.Conta.Convenio).size();
    const QString carteira = carteiraBB();
    const qsizetype numero = rtl::Trim(Numero).size();
    // This test must come first, as the branches below would answer 11, 5 or 10 for the same
    // settings. With a 7-digit convênio and carteira 18, a number of 12 digits gives 17, while one
    // of 8 digits goes on to 10.
    if (numero > 10 && ((convenio == 6 && umaDasBB(carteira, {"16", "18"})) ||
                        (convenio == 7 && carteira == QLatin1String("18"))))
        return 17;
    // An empty convênio also ends here and gives 7.
    if (convenio <= 4)
        return 7;
    if (convenio == 5)
        return 5;
    // The 11 is the value cincoDigitosBB looks for; changing it here alone would switch off the
    // five-digit rule.
    if (convenio == 6)
        return umaDasBB(carteira, {"12", "15", "17", "18"}) ? 5 : 11;
    // Reached by convênios of seven or more digits.
    return 10;
}

QString formata_nossonumero(const QString &Numero)
{
    TraceExec(QStringLiteral("formata_nossonumero"), QStringLiteral("BOLBRASIL15"));
    // The maximum is asked again, now for the padded number, and has to come out the same. It
    // does: a number padded to 10 is not over 10 and stays at 10, and one padded to 17 is over 10
    // and stays at 17.
    return TRADuBancoBrasil::JuntarConvenio(BolConfig.Conta.Convenio, carteiraComoGravadaBB(), Numero,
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
    // When the bank issues the title, the number and its digit are replaced further down by 0 and
    // a blank, whatever was computed.
    const bool emiteBanco = GetResponsavelEmissao() == QLatin1String("1");

    if (Layout == QLatin1String("240")) {
        // The 240 file refuses a number that is too long. The length is that of the text as
        // stored, blanks included.
        if (documento.size() > maximo)
            vxremessa::Recusar(
                QStringLiteral("O tamanho do nosso número deve ser de no máximo %1!").arg(maximo));
        QString numero = formata_nossonumero(numeroDoTituloBB(documento, maximo));
        QString digito = calcula_dv_nossonumero(numero);
        // Comes after the number was built, so a number that breaks the length rules is refused
        // even when the bank will assign its own.
        if (emiteBanco) {
            numero = QStringLiteral("0");
            digito = QStringLiteral(" ");
        }
        const qsizetype convenio = BolConfig.Conta.Convenio.size();
        // A 7-digit convênio, or a 17-digit number under a 6-digit one, goes without a check
        // digit. The other cases append it before the text is fitted to 20 positions.
        if (convenio == 7 || (convenio == 6 && maximo == 17))
            return vxremessa::Texto(numero, 20);
        return vxremessa::Texto(numero + digito, 20);
    }

    // CNAB 400: carteiras 11, 31 and 51 carry no number; a longer number is cut.
    QString numero = umaDasBB(carteiraComoGravadaBB(), {"11", "31", "51"})
                         ? QStringLiteral("0")
                         : formata_nossonumero(numeroDoTituloBB(documento, maximo));
    // For carteiras 11, 31 and 51 the digit is taken over the plain 0.
    QString digito = calcula_dv_nossonumero(numero);
    if (emiteBanco) {
        numero = QStringLiteral("0");
        digito = QStringLiteral(" ");
    }
    // The width has to suit the detail record that Partes400 picks by the same test: 17 positions
    // without a digit for type 7, and 11 plus the digit, 12 in all, for type 1.
    if (GetInicioTransacao400() == QLatin1String("7"))
        return vxremessa::Numero(numero, 17);
    return vxremessa::Numero(numero, 11) + digito;
}

QString GetInicioTransacao400()
{
    TraceExec(QStringLiteral("GetInicioTransacao400"), QStringLiteral("BOLBRASIL18"));
    // An empty convênio counts as short and gives 1. This answer selects the convênio field, the
    // width of the nosso número and the layout of the detail.
    return rtl::Trim(BolConfig.Conta.Convenio).size() <= 6 ? QStringLiteral("1") : QStringLiteral("7");
}

QString GetConvenio6()
{
    TraceExec(QStringLiteral("GetConvenio6"), QStringLiteral("BOLBRASIL19"));
    const QString convenio = rtl::Trim(BolConfig.Conta.Convenio);
    // Works as a pair with GetConvenio7, since the header carries both fields: convênio 123456
    // goes out here and leaves the other blank, while 1234567 leaves zeros here and goes out
    // there.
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
    // Other carteiras leave the five positions blank, and so does the value 2 with carteiras 11
    // and 17.
    if (!umaDasBB(carteiraComoGravadaBB(), {"11", "17"}))
        return vxremessa::Brancos(5);
    // Only the first character counts here, while GetCarteira compares the whole setting.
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
        return cnab::MontarRegistro(tabela("HeaderArquivo240BB"), cabecalho240BB(NumeroRemessa));
    };
    p.HeaderLote = [NumeroRemessa] {
        return cnab::MontarRegistro(tabela("HeaderLote240BB"), cabecalho240BB(NumeroRemessa));
    };
    // The instruction lines come from the configuration alone: read once per file.
    const QString linha1 = bol_getlinhainstrucao(1, 40);
    const QString linha2 = bol_getlinhainstrucao(2, 40);
    // The two lines are captured as copies, so they stay as they were when Partes240 ran, whereas
    // the other settings are read from BolConfig title by title.
    p.Detalhe = [linha1, linha2](int Slot, TVXBolDados &T, vxremessa::TRegistros &Segmentos) {
        const TVXBolConta &conta = BolConfig.Conta;
        // Both flags are read once per title and passed to the code and date routines, which keeps
        // each code in step with its date.
        const bool juros = vxremessa::TemJuros();
        const bool multa = vxremessa::TemMulta();
        std::array<QString, cpFontes> v;
        v[cpAgencia] = vxremessa::Digitos(conta.Agencia);
        v[cpAgenciaDV] = primeiroDigitoBB(conta.AgenciaDV);
        v[cpConta] = vxremessa::Digitos(conta.Conta);
        v[cpContaDV] = ultimoDigitoBB(conta.ContaDV);
        v[cpNossoNumero] = GetNossoNumero(QStringLiteral("240"), Slot);
        v[cpCarteira] = GetCarteira();
        // One position: the first character of the type plus one.
        v[cpTipoDoc] = QString::number(cnab::Inteiro(conta.TipoDoc, 0) + 1).left(1);
        v[cpEmissao] = GetResponsavelEmissao();
        v[cpDocumento] = T.NumeroDocumento;
        v[cpVencimento] = vxremessa::Data8(T.Vencimento);
        v[cpValor] = vxremessa::Dinheiro(T.Valor, 15);
        v[cpEspecie] = GetEspecieDoc(QStringLiteral("240"));
        v[cpAceite] = GetAceite();
        v[cpDataDocumento] = vxremessa::Data8(T.DataDocumento);
        v[cpCodigoJuros] = GetCodigoJuros(juros);
        v[cpDataJuros] = GetDataJuros(juros, Slot);
        v[cpValorJuros] = vxremessa::Dinheiro(bol_getvalorjuros(Slot), 15);
        v[cpCodigoDesconto] = GetCodigoDesconto(Slot);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("240"), Slot);
        v[cpValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("240"));
        v[cpCodigoProtesto] = GetCodigoProtesto(QStringLiteral("240"));
        // Filled whatever the protest code is, unlike the 400 file, where GetDiasProtesto may
        // leave blanks.
        v[cpDiasProtesto] =
            vxremessa::Dias(BolConfig.Titulo.DataProtesto, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO"));
        v[cpTipoInscPagador] = vxremessa::GetTipoInsc(T.Pagador.CPFCNPJ);
        v[cpCPFCNPJPagador] = vxremessa::Digitos(T.Pagador.CPFCNPJ);
        v[cpNomePagador] = T.Pagador.Nome;
        v[cpEndereco] = vxremessa::EnderecoPagador(T.Pagador, 40);
        v[cpBairro] = T.Pagador.EndBairro;
        v[cpCEP] = vxremessa::Digitos(T.Pagador.EndCEP);
        v[cpCidade] = T.Pagador.EndCidade;
        v[cpUF] = T.Pagador.EndUF;
        v[cpCodigoMulta] = GetCodigoMulta(multa, QStringLiteral("240"));
        v[cpDataMulta] = GetDataMulta(multa, QStringLiteral("240"), Slot);
        v[cpValorMulta] = vxremessa::Dinheiro(BolConfig.Titulo.ValorMulta, 15);
        v[cpLinha1] = linha1;
        v[cpLinha2] = linha2;
        // The three segments draw on the same array, and only the sequence changes between them.
        // The list's order is the order in the file, and Proximo must run before each
        // MontarRegistro, or a segment would repeat the number of the one before.
        for (const char *segmento : {"SegmentoP240BB", "SegmentoQ240BB", "SegmentoR240BB"}) {
            v[cpSequencia] = QString::number(Segmentos.Proximo());
            Segmentos.Adicionar(cnab::MontarRegistro(tabela(segmento), v));
        }
    };
    // The lot trailer takes the count of the lot and the file trailer below that of the whole
    // file; the writer hands the same kind of totals to both.
    p.TrailerLote = [](const vxremessa::TTotais240 &Totais) {
        std::array<QString, cpFontes> v;
        v[cpRegistros] = QString::number(Totais.RegistrosLote());
        return cnab::MontarRegistro(tabela("TrailerLote240BB"), v);
    };
    p.TrailerArquivo = [](const vxremessa::TTotais240 &Totais) {
        std::array<QString, cpFontes> v;
        v[cpRegistros] = QString::number(Totais.RegistrosArquivo());
        return cnab::MontarRegistro(tabela("TrailerArquivo240BB"), v);
    };
    return p;
}

vxremessa::TRemessa400 Partes400(int NumeroRemessa)
{
    vxremessa::TRemessa400 p;
    p.Header = [NumeroRemessa] {
        const TVXBolConta &conta = BolConfig.Conta;
        std::array<QString, cpFontes> v;
        // Keeps the last four characters, so 12345 becomes 2345, and eight for the account below.
        // Unlike in the 240 file, punctuation is not removed first.
        v[cpAgencia] = conta.Agencia.right(4);
        v[cpAgenciaDV] = primeiroCaractereBB(conta.AgenciaDV);
        v[cpConta] = conta.Conta.right(8);
        v[cpContaDV] = primeiroCaractereBB(conta.ContaDV);
        v[cpConvenio6] = GetConvenio6();
        // Cut to 30 before being aligned, so that a long name keeps its beginning.
        v[cpNome] = vxremessa::TextoADireita(BolConfig.Cedente.Nome.left(30), 30);
        v[cpData] = vxremessa::Data6(vxremessa::Agora().date());
        v[cpNumero] = QString::number(NumeroRemessa);
        v[cpConvenio7] = GetConvenio7();
        return cnab::MontarRegistro(tabela("Header400BB"), v);
    };
    // Read while the parts are being built and copied into the callback; this file uses one
    // instruction line where the 240 file uses two.
    const QString linha1 = bol_getlinhainstrucao(1, 40);
    p.Detalhe = [linha1](int Slot, TVXBolDados &T, vxremessa::TRegistros &Registros) {
        const TVXBolConta &conta = BolConfig.Conta;
        const bool multa = vxremessa::TemMulta();
        // Selects the convênio field and the record's layout below. GetNossoNumero asks the same
        // routine for its width, so the three agree.
        const bool tipo7 = GetInicioTransacao400() == QLatin1String("7");
        std::array<QString, cpFontes> v;
        v[cpInicio] = GetInicioTransacao400();
        v[cpTipoInsc] = vxremessa::GetTipoInsc(BolConfig.Cedente.CPFCNPJ);
        v[cpCNPJCPF] = vxremessa::Digitos(BolConfig.Cedente.CPFCNPJ);
        v[cpAgencia] = conta.Agencia.right(4);
        v[cpAgenciaDV] = primeiroCaractereBB(conta.AgenciaDV);
        v[cpConta] = conta.Conta.right(8);
        v[cpContaDV] = primeiroCaractereBB(conta.ContaDV);
        v[cpConvenio] = tipo7 ? GetConvenio7() : GetConvenio6();
        v[cpDocumento] = T.NumeroDocumento;
        v[cpNossoNumero] = GetNossoNumero(QStringLiteral("400"), Slot);
        v[cpModalidade] = conta.Modalidade;
        v[cpTipoCarteira] = GetTipoCarteira();
        v[cpCarteira] = BolConfig.Titulo.Carteira;
        // The number goes out twice: cpDocumento holds it as stored and this one without the
        // blanks around it.
        v[cpDocumentoAparado] = rtl::Trim(T.NumeroDocumento);
        v[cpVencimento] = vxremessa::Data6(T.Vencimento);
        v[cpValor] = vxremessa::Dinheiro(T.Valor, 13);
        v[cpEspecie] = GetEspecieDoc(QStringLiteral("400"));
        v[cpAceite] = GetAceite();
        v[cpDataDocumento] = vxremessa::Data6(T.DataDocumento);
        v[cpCodigoProtesto] = GetCodigoProtesto(QStringLiteral("400"));
        v[cpInstrucao2] = rtl::Trim(BolConfig.Titulo.Instrucao2);
        v[cpValorJuros] = vxremessa::Dinheiro(bol_getvalorjuros(Slot), 13);
        v[cpDataDesconto] = GetDataDesconto(QStringLiteral("400"), Slot);
        v[cpValorDesconto] = vxremessa::GetValorDesconto(Slot, QStringLiteral("400"));
        v[cpTipoInscPagador] = vxremessa::GetTipoInsc(T.Pagador.CPFCNPJ);
        v[cpCPFCNPJPagador] = vxremessa::Digitos(T.Pagador.CPFCNPJ);
        v[cpNomePagador] = T.Pagador.Nome;
        v[cpEndereco] = vxremessa::EnderecoPagador(T.Pagador, 40);
        v[cpBairro] = T.Pagador.EndBairro;
        v[cpCEP] = vxremessa::Digitos(T.Pagador.EndCEP);
        v[cpCidade] = T.Pagador.EndCidade;
        v[cpUF] = T.Pagador.EndUF;
        v[cpLinha1] = linha1;
        v[cpDiasProtesto] = GetDiasProtesto();
        v[cpCodigoMulta] = GetCodigoMulta(multa, QStringLiteral("400"));
        v[cpDataMulta] = GetDataMulta(multa, QStringLiteral("400"), Slot);
        // Twelve digits here, against thirteen for the other amounts of this file.
        v[cpValorMulta] = vxremessa::Dinheiro(BolConfig.Titulo.ValorMulta, 12);
        v[cpSequencia] = QString::number(Registros.Proximo());
        Registros.Adicionar(
            cnab::MontarRegistro(tabela(tipo7 ? "Detalhe400Tipo7BB" : "Detalhe400Tipo1BB"), v));
        // The fine record is added for every title, with or without a fine; without one it carries
        // code 9 and a date of zeros. It reuses the detail's array with a new sequence: a detail
        // numbered 2 is followed by its fine record numbered 3.
        v[cpSequencia] = QString::number(Registros.Proximo());
        Registros.Adicionar(cnab::MontarRegistro(tabela("Multa400BB"), v));
    };
    // The number comes from the writer, because the trailer is not added through Registros as the
    // details are.
    p.Trailer = [](int Sequencia) {
        std::array<QString, cpFontes> v;
        v[cpSequencia] = QString::number(Sequencia);
        return cnab::MontarRegistro(tabela("Trailer400BB"), v);
    };
    return p;
}

void GeraRemessa240(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa240"), QStringLiteral("BOLBRASIL22"));
    // Partes240 runs before the writer starts, so the configuration must already be loaded here
    // for the instruction lines to be right.
    vxremessa::GravarRemessa240(Arquivo, Partes240(NumeroRemessa));
}

void GeraRemessa400(const QString &Arquivo, int NumeroRemessa)
{
    TraceExec(QStringLiteral("GeraRemessa400"), QStringLiteral("BOLBRASIL23"));
    vxremessa::GravarRemessa400(Arquivo, Partes400(NumeroRemessa));
}

} // namespace vx_boleto_banco_brasil_001
