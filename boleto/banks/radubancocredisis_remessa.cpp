// CrediSIS remittance records: CNAB 240 (file and lot headers, segments P, Q
// and R per title, the two trailers) and CNAB 400 (header, a detail and a
// fine record per title, in two variants by the length of the convênio; the
// base trailer).
#include "radubancobrasil.h"
#include "radubancocredisis.h"
#include "raduboleto.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"
#include "raduutil.h"

#include "platform/rtl/strutils.h"

#include <algorithm>
#include <array>

using namespace cnab;

namespace radubancocredisis {

namespace {

// ------------------------------------------------------------ CNAB 240

constexpr TCampoCNAB kHeaderArquivo240Credisis[] = {
    Fixo(1, 3, "097"),
    Fixo(4, 4, "0000"),
    Fixo(8, 1, "0"),
    Brancos(9, 9),
    Txt(18, 1, ch2TipoInscricao),
    Num(19, 14, ch2CNPJCPF),
    Num(33, 20, ch2Convenio),
    Num(53, 5, ch2Agencia),
    Brancos(58, 1),
    Num(59, 12, ch2Conta),
    Txt(71, 1, ch2ContaDigito),
    Brancos(72, 1),
    Txt(73, 30, ch2Nome),
    Fixo(103, 15, "097CENTRALCREDI"),
    Brancos(118, 25),
    Fixo(143, 1, "1"),
    Num(144, 8, ch2Data),
    Num(152, 6, ch2Hora),
    Num(158, 6, ch2NumeroRemessa),
    Fixo(164, 3, "101"),
    Brancos(167, 56),
    Fixo(223, 3, "CSP"),
    Brancos(226, 15),
};
// The rows follow one another without a gap: each starts where the one before ends, and the last,
// 226 plus 15, reaches 241. A width changed in one row has to be made up in the next ones, or the
// build stops here.
static_assert(RegistroValido(kHeaderArquivo240Credisis, 240, ch2Fontes));

// The lot header takes the CNPJ/CPF in 15 positions and the name as given.
constexpr TCampoCNAB kHeaderLote240Credisis[] = {
    Fixo(1, 3, "097"),
    Fixo(4, 4, "0001"),
    Fixo(8, 1, "1"),
    Fixo(9, 1, "R"),
    Fixo(10, 2, "01"),
    Brancos(12, 2),
    Fixo(14, 3, "060"),
    Brancos(17, 1),
    Txt(18, 1, ch2TipoInscricao),
    Num(19, 15, ch2CNPJCPF),
    Num(34, 20, ch2Convenio),
    Num(54, 5, ch2Agencia),
    Brancos(59, 1),
    Num(60, 12, ch2Conta),
    Txt(72, 1, ch2ContaDigito),
    Brancos(73, 1),
    Txt(74, 30, ch2Nome),
    Brancos(104, 80),
    Num(184, 8, ch2NumeroRemessa),
    Num(192, 8, ch2Data),
    Brancos(200, 41),
};
// Both headers draw on the same ch2 sources, but the remittance number takes 6 positions in the
// file header and 8 here, after which the date follows instead of preceding it. The writer
// therefore refills ch2NumeroRemessa between the two records.
static_assert(RegistroValido(kHeaderLote240Credisis, 240, ch2Fontes));

// Segmento240 supplies positions 1 to 14, so the rows added here begin at 15. The agency source is
// used twice, at 18 and again at 101, and one value in the array fills both.
constexpr auto kSegmentoP240Credisis =
    Juntar(Segmento240("P", cs2Banco, cs2Sequencia), std::array{Brancos(15, 1),
                                                                Num(16, 2, cs2Movimento),
                                                                Num(18, 5, cs2Agencia),
                                                                Brancos(23, 1),
                                                                Num(24, 12, cs2Conta),
                                                                Txt(36, 1, cs2ContaDigito),
                                                                Brancos(37, 1),
                                                                Txt(38, 20, cs2NossoNumero),
                                                                Fixo(58, 2, "11"),
                                                                Brancos(60, 1),
                                                                Txt(61, 2, cs2Emissao),
                                                                Txt(63, 15, cs2NumeroDocumento),
                                                                Num(78, 8, cs2Vencimento),
                                                                Num(86, 15, cs2Valor),
                                                                Num(101, 5, cs2Agencia),
                                                                Brancos(106, 1),
                                                                Txt(107, 2, cs2Especie),
                                                                Txt(109, 1, cs2Aceite),
                                                                Num(110, 8, cs2DataDocumento),
                                                                Txt(118, 1, cs2CodigoJuros),
                                                                Num(119, 8, cs2DataJuros),
                                                                Num(127, 15, cs2Juros),
                                                                Txt(142, 1, cs2CodigoDesconto),
                                                                Num(143, 8, cs2DataDesconto),
                                                                Num(151, 15, cs2Desconto),
                                                                Brancos(166, 30),
                                                                Txt(196, 25, cs2SeuNumero),
                                                                Txt(221, 1, cs2CodigoProtesto),
                                                                Num(222, 2, cs2DiasProtesto),
                                                                Brancos(224, 4),
                                                                Fixo(228, 2, "09"),
                                                                Brancos(230, 11)});
static_assert(RegistroValido(kSegmentoP240Credisis, 240, cs2Fontes));

// Segment Q repeats the nosso número of segment P at 213, from the same source. The CEP is split
// into two numeric fields, 5 digits at 129 and 3 at 134, each with a source of its own.
constexpr auto kSegmentoQ240Credisis =
    Juntar(Segmento240("Q", cs2Banco, cs2Sequencia),
           std::array{Brancos(15, 1), Num(16, 2, cs2Movimento), Txt(18, 1, cs2TipoSacado),
                      Num(19, 15, cs2DocumentoSacado), Txt(34, 40, cs2NomeSacado), Txt(74, 40, cs2Endereco),
                      Txt(114, 15, cs2Bairro), Num(129, 5, cs2CEP), Num(134, 3, cs2SufixoCEP),
                      Txt(137, 15, cs2Cidade), Txt(152, 2, cs2UF), Brancos(154, 56), Fixo(210, 3, "097"),
                      Txt(213, 20, cs2NossoNumero), Brancos(233, 8)});
static_assert(RegistroValido(kSegmentoQ240Credisis, 240, cs2Fontes));

// The second discount's amount and the fine's date are text rows, where their counterparts in
// segment P are numeric. The writer has to hand them over already at full width, 15 digits for the
// amount and 8 for the date.
constexpr auto kSegmentoR240Credisis = Juntar(
    Segmento240("R", cs2Banco, cs2Sequencia),
    std::array{Brancos(15, 1), Num(16, 2, cs2Movimento), Txt(18, 1, cs2CodigoDesconto2),
               Num(19, 8, cs2DataDesconto2), Txt(27, 15, cs2Desconto2), Fixo(42, 1, "0"), Brancos(43, 23),
               Txt(66, 1, cs2CodigoMulta), Txt(67, 8, cs2DataMulta), Num(75, 15, cs2Multa), Brancos(90, 10),
               Txt(100, 40, cs2Instrucao1), Txt(140, 40, cs2Instrucao2), Brancos(180, 61)});
static_assert(RegistroValido(kSegmentoR240Credisis, 240, cs2Fontes));

// kInicioTrailerLote240 covers positions 4 to 17, between the bank code and the count at 18.
constexpr auto kTrailerLote240Credisis =
    Juntar(std::array{Fixo(1, 3, "097")}, kInicioTrailerLote240,
           std::array{Num(18, 6, cs2QtdRegistros), Zeros(24, 23), Brancos(47, 194)});
static_assert(RegistroValido(kTrailerLote240Credisis, 240, cs2Fontes));

// The count comes from the same source as in the lot trailer, though the two records carry
// different totals. The value must be replaced after the lot trailer is built and before this one
// is.
constexpr auto kTrailerArquivo240Credisis =
    Juntar(std::array{Fixo(1, 3, "097")}, TrailerArquivo240(cs2QtdRegistros), std::array{Brancos(30, 211)});
static_assert(RegistroValido(kTrailerArquivo240Credisis, 240, cs2Fontes));

// ------------------------------------------------------------ CNAB 400

constexpr TCampoCNAB kHeader400Credisis[] = {
    Fixo(1, 11, "01REMESSA01"),
    Fixo(12, 8, "COBRANCA"),
    Brancos(20, 7),
    Num(27, 4, ch4Agencia),
    Txt(31, 1, ch4AgenciaDigito),
    Num(32, 8, ch4Conta),
    Txt(40, 1, ch4ContaDigito),
    Num(41, 6, ch4Convenio6),
    Txt(47, 30, ch4Nome),
    Fixo(77, 17, "097097CENTRALCRED"),
    Brancos(94, 1),
    Num(95, 6, ch4Data),
    Num(101, 7, ch4NumeroRemessa),
    Brancos(108, 22),
    Txt(130, 7, ch4Convenio7),
    Brancos(137, 258),
    Fixo(395, 6, "000001"),
};
// The convênio has two places, 6 positions at 41 and 7 at 130. They have separate sources because
// the writer fills just one of them and leaves the other empty.
static_assert(RegistroValido(kHeader400Credisis, 400, ch4Fontes));

// Positions 1 to 31 are the same in both detail variants; from 32 on, the width of the convênio
// shifts what follows.
constexpr auto kDetalhe400InicioCredisis =
    std::array{Txt(1, 1, cd4Tipo),        Num(2, 2, cd4TipoCedente),    Num(4, 14, cd4CNPJCPF),
               Num(18, 4, cd4Agencia),    Txt(22, 1, cd4AgenciaDigito), Num(23, 8, cd4Conta),
               Txt(31, 1, cd4ContaDigito)};

// This tail starts at 102 in both variants, so each variant's middle part must end at 101: 89 plus
// 13 and 95 plus 7 both give 102. JurosDescontosDetalhe400 fills 161 to 218 and receives only
// cd4Juros, so the date, discount, IOF and abatement sources must stay right after it in the enum,
// in that order.
constexpr auto kDetalhe400FimCredisis = Juntar(
    std::array{
        Txt(102, 5, cd4Caracteristica),
        Txt(107, 2, cd4Carteira),
        Num(109, 2, cd4Ocorrencia),
        Txt(111, 10, cd4NumeroDocumento),
        Num(121, 6, cd4Vencimento),
        Num(127, 13, cd4Valor),
        Fixo(140, 7, "0010000"),
        Brancos(147, 1),
        Num(148, 2, cd4Especie),
        Txt(150, 1, cd4Aceite),
        Num(151, 6, cd4DataDocumento),
        Txt(157, 4, cd4Instrucoes),
    },
    JurosDescontosDetalhe400(cd4Juros, Num),
    std::array{
        Num(219, 2, cd4TipoSacado),
        Num(221, 14, cd4DocumentoSacado),
        Txt(235, 37, cd4NomeSacado),
        Brancos(272, 3),
        Txt(275, 40, cd4Endereco),
        Txt(315, 12, cd4Bairro),
        NumBrancos(327, 8, cd4CEP),
        Txt(335, 15, cd4Cidade),
        Txt(350, 2, cd4UF),
        Txt(352, 40, cd4Mensagem),
        Num(392, 2, cd4DiasProtesto),
        Brancos(394, 1),
        Num(395, 6, cd4Sequencia),
    });

// Convênio of up to 6 characters: record type "1", nosso número of 11 with
// its check digit.
constexpr auto kDetalhe400Convenio6Credisis =
    Juntar(kDetalhe400InicioCredisis,
           std::array{NumBrancos(32, 6, cd4Convenio), Txt(38, 25, cd4SeuNumero),
                      NumBrancos(63, 11, cd4NossoNumero), Txt(74, 1, cd4Digito), Fixo(75, 4, "0000"),
                      Brancos(79, 7), Num(86, 3, cd4Modalidade), Zeros(89, 13)},
           kDetalhe400FimCredisis);
// The middle part runs from 32 to 101. The number's check digit has its own row at 74, which the
// longer variant lacks.
static_assert(RegistroValido(kDetalhe400Convenio6Credisis, 400, cd4Fontes));

// Convênio of 7: record type "7", nosso número of 17 without digit.
constexpr auto kDetalhe400Convenio7Credisis =
    Juntar(kDetalhe400InicioCredisis,
           std::array{NumBrancos(32, 7, cd4Convenio), Txt(39, 25, cd4SeuNumero), Num(64, 17, cd4NossoNumero),
                      Fixo(81, 4, "0000"), Brancos(85, 7), Num(92, 3, cd4Modalidade), Zeros(95, 7)},
           kDetalhe400FimCredisis);
// One more position for the convênio moves the title's own number to 39, and the 17 digits at 64
// take the place of the 11 digits and check digit of the other variant. The cd4Digito source is
// simply not read by this table.
static_assert(RegistroValido(kDetalhe400Convenio7Credisis, 400, cd4Fontes));

// The fine record reads the cd4 sources too, so the array filled for the detail serves it as well;
// only the sequence has to change in between.
constexpr TCampoCNAB kMulta400Credisis[] = {
    Fixo(1, 3, "599"),     Txt(4, 1, cd4CodigoMulta), Num(5, 6, cd4DataMulta),
    Num(11, 12, cd4Multa), Brancos(23, 372),          Num(395, 6, cd4Sequencia),
};
static_assert(RegistroValido(kMulta400Credisis, 400, cd4Fontes));

// Each entry gives a name, the rows, the record length and the number of sources. Length and
// source count must match those in the table's static_assert. A record table added above reaches
// Tabelas() only through an entry here.
constexpr cnab::TTabelaCNAB kTabelasCredisis[] = {
    {"header de arquivo 240 do CrediSIS", kHeaderArquivo240Credisis, 240, ch2Fontes},
    {"header de lote 240 do CrediSIS", kHeaderLote240Credisis, 240, ch2Fontes},
    {"segmento P 240 do CrediSIS", kSegmentoP240Credisis, 240, cs2Fontes},
    {"segmento Q 240 do CrediSIS", kSegmentoQ240Credisis, 240, cs2Fontes},
    {"segmento R 240 do CrediSIS", kSegmentoR240Credisis, 240, cs2Fontes},
    {"trailer de lote 240 do CrediSIS", kTrailerLote240Credisis, 240, cs2Fontes},
    {"trailer de arquivo 240 do CrediSIS", kTrailerArquivo240Credisis, 240, cs2Fontes},
    {"header 400 do CrediSIS", kHeader400Credisis, 400, ch4Fontes},
    {"detalhe 400 do CrediSIS (convênio de 6)", kDetalhe400Convenio6Credisis, 400, cd4Fontes},
    {"detalhe 400 do CrediSIS (convênio de 7)", kDetalhe400Convenio7Credisis, 400, cd4Fontes},
    {"multa 400 do CrediSIS", kMulta400Credisis, 400, cd4Fontes},
};

} // namespace

// Returns a view, not a copy. The vector behind it is a local static that nothing changes after it
// is built, so the span stays valid between calls.
std::span<const cnab::TTabelaCNAB> Tabelas()
{
    // Built on the first call and once only; the language makes this initialisation safe when
    // several threads arrive together.
    static const std::vector<cnab::TTabelaCNAB> todas = [] {
        std::vector<cnab::TTabelaCNAB> t(std::begin(kTabelasCredisis), std::end(kTabelasCredisis));
        // The return tables are appended after the eleven remittance ones, because the return
        // records are read with Banco do Brasil's tables rather than with tables of this layout.
        for (const cnab::TTabelaCNAB &r : bancobrasil::TabelasRetorno())
            t.push_back(r);
        return t;
    }();
    return todas;
}

} // namespace radubancocredisis

using namespace radubancocredisis;

namespace {

// A one-character field written "0" when empty.
QString digitoOuZeroCredisis(const QString &digito)
{
    // Only the first character of a longer text is kept, since the field has one position. Letters
    // pass unchanged, so an "X" stays an "X".
    return digito.isEmpty() ? QStringLiteral("0") : digito.left(1);
}

QString data8Credisis(const QDate &data)
{
    // Used for dates that may be absent: no date gives eight zeros, unlike dataSempreCredisis,
    // which puts a real date in its place.
    return DataPositiva(data) ? DataEmDigitos(data) : QStringLiteral("00000000");
}

// A date the record always carries (due date, document date, the fine's and
// the second discount's): a title without one writes the first day of the
// date count, 30/12/1899.
QString dataSempreCredisis(const QDate &data, int digitosAno)
{
    // The test is validity alone, not DataPositiva. With digitosAno 2 the year of the substitute
    // date is written as 99, with 4 as 1899.
    return DataEmDigitos(data.isValid() ? data : QDate(1899, 12, 30), digitosAno);
}

// The record in capitals: the letters a to z only, then the accents folded,
// so José becomes JOSé and then JOSe.
QString maiusculasCredisis(QString registro)
{
    // In place: the few accented letters of a name are folded one by one.
    for (QChar &c : registro) {
        // The order matters: capitals come first and touch only a to z, so a letter that loses its
        // accent afterwards stays small. Folding first would turn José into JOSE instead of JOSe
        // and change the bytes of the file.
        char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            u = static_cast<char16_t>(u - ('a' - 'A'));
        // After the first step, plain ASCII needs nothing more. Everything from 0x80 up goes
        // through TextoArquivoRemessa one character at a time.
        if (u >= 0x80) {
            const QString simples = TextoArquivoRemessa(QString(QChar(u)));
            // Exactly one character replaces each one: a blank when the folding leaves nothing,
            // the first when it leaves several. The text keeps its length, so the fields after it
            // keep their positions.
            u = simples.isEmpty() ? u' ' : simples.at(0).unicode();
        }
        c = QChar(u);
    }
    return registro;
}

// The CNAB 400 records in capitals: the letters a to z only; accented
// letters are left to the file's accent removal, when it is on.
QString maiusculas400Credisis(QString registro)
{
    // The replacement is one for one, so a finished record of 400 positions can be passed through
    // without moving a field. José becomes JOSé here.
    for (QChar &c : registro)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(static_cast<char16_t>(c.unicode() - ('a' - 'A')));
    return registro;
}

// Whole days from the due date to a later date; 0 when it is not later.
int diasAposVencimentoCredisis(const TRADuTitulo &t, const QDate &data)
{
    // A missing due date, a missing second date and a date equal to the due date all give 0.
    // Callers cannot tell these cases apart and take 0 as no days to write.
    if (!DataPositiva(data) || !DataPositiva(t.Vencimento()) || data <= t.Vencimento())
        return 0;
    // Due on 10 March with protest on 15 March gives 5: the due date itself is not counted.
    return static_cast<int>(t.Vencimento().daysTo(data));
}

// Two positions hold the days: a longer span would be cut to other days.
void conferirDiasCredisis(const TRADuTitulo &t, int dias, const char *instrucao)
{
    // 99 passes and 100 is refused. Both callers check before they change the title or append a
    // record, so a refusal leaves them as they were.
    if (dias > 99)
        throw ERADuBoletoException(
            QStringLiteral("Título %1: %2 dias de %3 não cabem nas 2 posições da remessa do CrediSIS. "
                           "Informe de 0 a 99 dias.")
                .arg(rtl::Trim(t.NumeroDocumento))
                .arg(dias)
                .arg(QString::fromUtf8(instrucao)));
}

// The carteira as a number; the CNAB 400 detail chooses by it.
int carteiraCredisis(const TRADuTitulo &t)
{
    // Surrounding blanks and leading zeros do not matter: " 17 " and "017" both give 17. An empty
    // carteira or one with letters, such as "17A", leaves ok false and is refused.
    bool ok = false;
    const int carteira = rtl::Trim(t.Carteira()).toInt(&ok);
    if (!ok)
        throw ERADuBoletoException(
            QStringLiteral("Carteira \"%1\" do título %2 inválida na remessa CNAB 400 do CrediSIS: "
                           "informe a carteira em números.")
                .arg(t.Carteira(), rtl::Trim(t.NumeroDocumento)));
    return carteira;
}

// Each pair holds the movement code and the command it stands for. The command comes from the
// title's OcorrenciaOriginal.Tipo, and the resulting code is repeated in segments P, Q and R.
constexpr TCodigoOcorrenciaCNAB kMovimentos240Credisis[] = {
    {50, toRemessaBaixar}, {51, toRemessaCancelarInstrucao}, {31, toRemessaAlterarDadosEmissaoBloqueto}};

// The cooperatives' CNAB 400 commands and the change of modality.
constexpr TCodigoOcorrenciaCNAB kOcorrencias400Credisis[] = {{40, toRemessaAlterarModalidade}};

// The species codes: CNAB 240 knows "NE" where CNAB 400 knows "ME".
constexpr TEspecieCNAB kEspecies240Credisis[] = {{"DMI", "03"}, {"DSI", "05"}, {"NP", "12"},
                                                 {"RC", "17"},  {"NE", "21"},  {"NF", "23"}};
constexpr TEspecieCNAB kEspecies400Credisis[] = {{"DMI", "03"}, {"DSI", "05"}, {"NP", "12"},
                                                 {"RC", "17"},  {"ME", "21"},  {"NF", "23"}};

// Anything but atSim is written as not accepted. Both formats use this letter.
QString aceiteCredisis(const TRADuTitulo &t)
{
    return t.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
}

// Every type other than pJuridica gives "1". The CNAB 400 detail makes its own choice from the
// other side: there every type other than pFisica gives "02".
QString inscricaoCedenteCredisis(const TRADuCedente &c)
{
    return c.TipoInscricao() == pJuridica ? QStringLiteral("2") : QStringLiteral("1");
}

// Characters are counted after trimming, not digits: 6 is still short, 7 is long. LerRetorno400
// draws the same line with "less than 7", so the two must change together. The header and each
// detail ask this function, which keeps one file in one variant.
bool convenioLongoCredisis(const TRADuCedente &c)
{
    return rtl::Trim(c.Convenio).size() > 6;
}

} // namespace

// ------------------------------------------------------------ CNAB 240

QString TRADuBancoCredisis::GerarRegistroHeader240(int NumeroRemessa)
{
    const TRADuCedente &c = Cedente();
    // The clock is read once, so that the date and the time of the header belong to the same
    // moment even around midnight.
    const QDateTime agora = Agora();
    std::array<QString, ch2Fontes> v;
    v[ch2TipoInscricao] = inscricaoCedenteCredisis(c);
    v[ch2CNPJCPF] = SomenteDigitos(c.CNPJCPF());
    v[ch2Convenio] = c.Convenio;
    v[ch2Agencia] = c.Agencia();
    v[ch2Conta] = SomenteDigitos(c.Conta());
    v[ch2ContaDigito] = digitoOuZeroCredisis(c.ContaDigito);
    // The name gets its 30 positions before it is put in capitals; the conversion keeps the
    // length, so the width still holds afterwards.
    v[ch2Nome] = maiusculasCredisis(BrancosADireita(c.Nome, 30));
    v[ch2Data] = DataEmDigitos(agora.date());
    v[ch2Hora] = agora.time().toString(QStringLiteral("HHmmss"));
    v[ch2NumeroRemessa] = NumeroEmDigitos(NumeroRemessa, 6);
    QString r;
    // Two records of 240 and the break between them, with room for a break of two characters.
    r.reserve(482);
    AcrescentarRegistro(r, kHeaderArquivo240Credisis, v);
    // File and lot header leave as a single string, hence a single entry of the remittance.
    // GerarRegistroTrailler240 relies on this when it subtracts one entry to find the number of
    // titles.
    r += QuebraRegistro();
    // From here the array is adjusted for the lot header: the name goes back to the configured
    // text and the number grows from 6 digits to 8. The other sources serve both records
    // unchanged.
    v[ch2Nome] = c.Nome;
    v[ch2NumeroRemessa] = NumeroEmDigitos(NumeroRemessa, 8);
    AcrescentarRegistro(r, kHeaderLote240Credisis, v);
    return r;
}

QString TRADuBancoCredisis::GerarRegistroTransacao240(TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    TRADuTitulo &t = Titulo;
    // An empty result means this way of issuing has no code in the layout. It is refused before
    // the title or the running index is touched.
    const QString emissao = EmissaoDistribuicao240(c.ResponEmissao);
    if (emissao.isEmpty())
        throw ERADuBoletoException(
            QStringLiteral("Responsável pela emissão \"banco pré-emite\" sem código na remessa CNAB 240 do "
                           "CrediSIS: escolha a emissão pelo beneficiário ou pelo banco!"));

    // The count of days is taken from the protest date even when the code chosen below comes from
    // the negativação.
    const int diasProtesto = diasAposVencimentoCredisis(t, t.DataProtesto());
    conferirDiasCredisis(t, diasProtesto, "protesto");
    // Picks between two codes by the kind of days: the first for calendar days (diCorridos), the
    // second for any other kind.
    auto porTipoDias = [](TRADuTipoDiasIntrucao tipo, const char *corridos, const char *uteis) {
        return QString::fromLatin1(tipo == diCorridos ? corridos : uteis);
    };
    QString codigoProtesto;
    // An explicit CodigoNegativacao wins over the dates. Codes 1 to 3 are written as they are, 4
    // becomes "4" or "5" by the kind of days, and since "5" is thereby taken, 5 is written as "6".
    switch (t.CodigoNegativacao) {
    case 1:
    case 2:
    case 3:
        codigoProtesto = QString::number(t.CodigoNegativacao);
        break;
    case 4:
        codigoProtesto = porTipoDias(t.TipoDiasNegativacao(), "4", "5");
        break;
    case 5:
        codigoProtesto = QStringLiteral("6");
        break;
    default:
        // Without an explicit code the dates decide, the negativação before the protest. A title
        // with only a protest date counted in working days gets "2"; one with neither date gets
        // "3".
        if (DataPositiva(t.DataNegativacao()))
            codigoProtesto = porTipoDias(t.TipoDiasNegativacao(), "4", "5");
        else if (DataPositiva(t.DataProtesto()))
            codigoProtesto = porTipoDias(t.TipoDiasProtesto(), "1", "2");
        else
            codigoProtesto = QStringLiteral("3");
    }

    // The species code goes back into the title.
    t.EspecieDoc = CodigoDaEspecie(kEspecies240Credisis, t.EspecieDoc, t.EspecieDoc);
    // The field has 20 characters: bank 3, check digit 1, agency 4, convênio 6, number 6. It is
    // built before the index moves, because a number without digits is refused inside, and
    // m_indice240 then still points to the previous title.
    const QString nossoNumero = MontarCampoNossoNumero(t);
    // The search starts just after the last title written, so a file written in list order does
    // not scan the list from the start for each title. The zero-based index found here also yields
    // the segment sequence below.
    const int indice = Boleto()->ListadeBoletos().IndiceDe(t, m_indice240 + 1);
    m_indice240 = indice;
    const QString cep = SomenteDigitos(t.Sacado->Endereco->CEP);

    std::array<QString, cs2Fontes> v;
    v[cs2Banco] = NumeroEmDigitos(Numero, 3);
    v[cs2Movimento] = ComandoDoTipo(kMovimentos240Credisis, t.OcorrenciaOriginal.Tipo);
    v[cs2Agencia] = c.Agencia();
    v[cs2Conta] = c.Conta();
    v[cs2ContaDigito] = digitoOuZeroCredisis(c.ContaDigito);
    v[cs2NossoNumero] = nossoNumero;
    v[cs2Emissao] = emissao;
    v[cs2NumeroDocumento] = t.NumeroDocumento;
    v[cs2Vencimento] = dataSempreCredisis(t.Vencimento(), 4);
    // The amount is an integer of cents: 1234.56 becomes 000000000123456.
    v[cs2Valor] = NumeroEmDigitos(Centavos(t.ValorDocumento()), 15);
    v[cs2Especie] = t.EspecieDoc;
    v[cs2Aceite] = aceiteCredisis(t);
    v[cs2DataDocumento] = dataSempreCredisis(t.DataDocumento, 4);
    // Interest, discount and fine go as 13 digits of cents followed by "00".
    const bool juros = t.ValorMoraJuros > 0;
    v[cs2CodigoJuros] = juros ? QStringLiteral("1") : QStringLiteral("3");
    // A title with interest but no start date gets eight zeros; without interest the source stays
    // empty. As for the amount, 1.50 is 150 cents, written as 0000000000150 and then 00, which
    // fills the 15 positions.
    v[cs2DataJuros] = juros ? data8Credisis(t.DataMoraJuros) : QString();
    if (juros)
        v[cs2Juros] = NumeroEmDigitos(Centavos(t.ValorMoraJuros), 13) + QStringLiteral("00");
    // A default Currency is zero, so only a discount above zero counts.
    const bool desconto = t.ValorDesconto > rtl::Currency();
    // Three outcomes: no discount "0", a discount with a date "1", a discount without a date "3".
    // In the last case the date source below receives eight zeros.
    v[cs2CodigoDesconto] = !desconto                      ? QStringLiteral("0")
                           : DataPositiva(t.DataDesconto) ? QStringLiteral("1")
                                                          : QStringLiteral("3");
    v[cs2DataDesconto] = desconto ? data8Credisis(t.DataDesconto) : QString();
    if (desconto)
        v[cs2Desconto] = NumeroEmDigitos(Centavos(t.ValorDesconto), 13) + QStringLiteral("00");
    v[cs2SeuNumero] = t.SeuNumero;
    v[cs2CodigoProtesto] = codigoProtesto;
    // Two digits are enough because conferirDiasCredisis has already refused anything above 99; no
    // protest gives "00".
    v[cs2DiasProtesto] = NumeroEmDigitos(diasProtesto, 2);

    v[cs2TipoSacado] = t.Sacado->Pessoa == pJuridica ? QStringLiteral("2") : QStringLiteral("1");
    v[cs2DocumentoSacado] = SomenteDigitos(t.Sacado->CNPJCPF);
    v[cs2NomeSacado] = t.Sacado->NomeSacado;
    // The three parts are joined with single blanks even when the number or the complement is
    // empty, so a double or trailing blank may appear. The field takes 40 positions.
    v[cs2Endereco] =
        t.Sacado->Endereco->Logradouro + QLatin1Char(' ') + t.Sacado->Endereco->Numero + QLatin1Char(' ') + t.Sacado->Endereco->Complemento;
    v[cs2Bairro] = t.Sacado->Endereco->Bairro;
    v[cs2CEP] = cep;
    // The last three digits of a full CEP: 12345678 gives 678. A CEP of five digits or fewer gives
    // an empty text.
    v[cs2SufixoCEP] = cep.mid(5, 3);
    v[cs2Cidade] = t.Sacado->Endereco->Cidade;
    v[cs2UF] = t.Sacado->Endereco->UF;

    // The second discount is read from t.Emissao, not from the title itself, and its type is
    // converted directly instead of being derived from amount and date as the first one's is.
    v[cs2CodigoDesconto2] = TipoDescontoToString(t.Emissao->TipoDesconto2);
    // Type "0" leaves the date empty. With another type a missing date becomes 30/12/1899, not
    // zeros. The amount that follows is plain cents in 15 digits, without the two zeros added to
    // the first discount.
    v[cs2DataDesconto2] = v[cs2CodigoDesconto2] == QLatin1String("0")
                              ? QString()
                              : dataSempreCredisis(t.Emissao->DataDesconto2, 4);
    if (t.Emissao->ValorDesconto2 > rtl::Currency())
        v[cs2Desconto2] = NumeroEmDigitos(Centavos(t.Emissao->ValorDesconto2), 15);
    // The fine is a percentage, passed through Centavos to keep two decimals: 2% becomes 200, then
    // 000000000020000 with the two zeros added.
    const bool multa = t.PercentualMulta > 0;
    v[cs2CodigoMulta] = multa ? QStringLiteral("2") : QStringLiteral("1");
    v[cs2DataMulta] = multa ? dataSempreCredisis(t.DataMulta, 4) : QString();
    if (multa)
        v[cs2Multa] = NumeroEmDigitos(Centavos(t.PercentualMulta), 13) + QStringLiteral("00");
    v[cs2Instrucao1] = t.Instrucao1;
    v[cs2Instrucao2] = t.Instrucao2;

    QString r;
    // Three segments of 240 with room for a two-character break after each; the last break is not
    // written, as the record is returned without one.
    r.reserve(3 * 242);
    // Three numbers belong to each title: index 0 takes 1, 2 and 3, index 4 takes 13, 14 and 15.
    // This holds as long as every earlier title in the list has also written its three segments.
    v[cs2Sequencia] = NumeroEmDigitos(3 * indice + 1, 5);
    AcrescentarRegistro(r, kSegmentoP240Credisis, v);
    r += QuebraRegistro();
    // Only the sequence changes between the segments; all other sources were filled once for the
    // three.
    v[cs2Sequencia] = NumeroEmDigitos(3 * indice + 2, 5);
    AcrescentarRegistro(r, kSegmentoQ240Credisis, v);
    r += QuebraRegistro();
    v[cs2Sequencia] = NumeroEmDigitos(3 * indice + 3, 5);
    AcrescentarRegistro(r, kSegmentoR240Credisis, v);
    return r;
}

QString TRADuBancoCredisis::GerarRegistroTrailler240(int Entradas)
{
    // The entries before the trailers: the headers' and one per title, of
    // three segments each. The lot counts its header, the segments and its
    // trailer; the file adds its own header and trailer.
    const int titulos = std::max(Entradas - 1, 0);
    std::array<QString, cs2Fontes> v;
    QString r;
    r.reserve(482);
    // With 11 entries there are 10 titles: 30 segments plus the lot header and trailer give 32.
    // Without titles the lot still counts 2.
    v[cs2QtdRegistros] = NumeroEmDigitos(3 * titulos + 2, 6);
    AcrescentarRegistro(r, kTrailerLote240Credisis, v);
    r += QuebraRegistro();
    // The file's two own records bring the same example to 34. The source is overwritten only now,
    // since the lot trailer above has already used it.
    v[cs2QtdRegistros] = NumeroEmDigitos(3 * titulos + 4, 6);
    AcrescentarRegistro(r, kTrailerArquivo240Credisis, v);
    return r;
}

// ------------------------------------------------------------ CNAB 400

void TRADuBancoCredisis::GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa)
{
    // Every carteira is read before the first record: a file is never
    // begun for a title it cannot hold.
    const TListadeBoletos &titulos = Boleto()->ListadeBoletos();
    // The returned numbers are dropped; what counts is that an invalid carteira throws while
    // Remessa is still untouched. Each detail reads its carteira again later.
    for (int i = 0; i < titulos.Count(); ++i)
        carteiraCredisis(titulos[i]);

    const TRADuCedente &c = Cedente();
    const bool longo = convenioLongoCredisis(c);
    const QString convenio = rtl::Trim(c.Convenio);
    std::array<QString, ch4Fontes> v;
    // The rightmost 4 characters are kept, so a longer agency loses its left side. The account
    // below is cut the same way to its last 8, because the configured one may be longer than the
    // field.
    v[ch4Agencia] = ZerosAEsquerda(c.Agencia().right(4), 4);
    v[ch4AgenciaDigito] = c.AgenciaDigito;
    v[ch4Conta] = ZerosAEsquerda(c.Conta().right(8), 8);
    v[ch4ContaDigito] = c.ContaDigito;
    // Exactly one of the two convênio sources is filled, by the same test that later selects the
    // detail table; the long one is padded to at least 7 digits.
    v[ch4Convenio6] = longo ? QString() : convenio;
    v[ch4Nome] = c.Nome;
    v[ch4Data] = DataEmDigitos(Agora().date(), 2);
    v[ch4NumeroRemessa] = NumeroEmDigitos(NumeroRemessa, 7);
    v[ch4Convenio7] = longo ? ZerosAEsquerda(convenio, 7) : QString();
    // The table fixes this record's sequence at 000001, while the details number themselves from
    // the size of Remessa. The two agree only when the header is the first entry of the list.
    Remessa.append(maiusculas400Credisis(MontarRegistro(kHeader400Credisis, v)));
}

void TRADuBancoCredisis::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    TRADuTitulo &t = Titulo;
    const bool longo = convenioLongoCredisis(c);
    const int carteira = carteiraCredisis(t);

    QString nossoNumero;
    QString digito;
    // These titles go out without a number: 11, 31 and 51 in every case, 12, 15 and 17 unless the
    // beneficiary issues the boleto. A title of carteira 17 issued with tbCliEmite therefore
    // carries its own number.
    const bool semNumero =
        carteira == 11 || carteira == 31 || carteira == 51 ||
        ((carteira == 12 || carteira == 15 || carteira == 17) && c.ResponEmissao != tbCliEmite);
    if (semNumero) {
        // Twenty zeros are more than either variant needs, 11 or 17, so one value serves both.
        nossoNumero = QString(20, QLatin1Char('0'));
        digito = QStringLiteral(" ");
    } else {
        nossoNumero = MontarNossoNumeroConvenio(t);
        // The digit comes from the title's own number, not from the joined text on the line above.
        // The variant with a convênio of 7 has no position for it and leaves it unread.
        digito = CalcularDigitoVerificador(t);
    }

    QString caracteristica;
    // Only carteiras 11 and 17 state the characteristic; in the others, and for a CaracTitulo not
    // listed, the five positions receive an empty text.
    if (carteira == 11 || carteira == 17) {
        switch (c.CaracTitulo) {
        case tcVinculada:
            caracteristica = QStringLiteral("02VIN");
            break;
        case tcDescontada:
            caracteristica = QStringLiteral("04DSC");
            break;
        case tcVendor:
            caracteristica = QStringLiteral("08VDR");
            break;
        default:
            break;
        }
    }

    // Instructions and protest days: a protest date after the due date asks
    // for the protest; 3 to 5 days have their own instruction code and the
    // rest "06" with the days. Without one the title is marked "07".
    const QString instrucao2 = ZerosAEsquerda(rtl::Trim(t.Instrucao2), 2);
    const int diasProtesto = diasAposVencimentoCredisis(t, t.DataProtesto());
    QString instrucoes;
    QString dias = QStringLiteral("  ");
    // Four days give "04" and blank protest days; ten days give "06" with "10" in the days field.
    // The second instruction follows in either case, as "00" when the title has none.
    if (diasProtesto > 0) {
        conferirDiasCredisis(t, diasProtesto, "protesto");
        if (diasProtesto >= 3 && diasProtesto <= 5) {
            instrucoes = NumeroEmDigitos(diasProtesto, 2) + instrucao2;
        } else {
            dias = QString::number(diasProtesto);
            instrucoes = QStringLiteral("06") + instrucao2;
        }
    } else {
        // This writes into the caller's title: its first instruction is replaced by "07". In the
        // branches with protest days Instrucao1 is neither read nor changed.
        t.Instrucao1 = QStringLiteral("07");
        instrucoes = QStringLiteral("07") + instrucao2;
    }

    // Without a discount the date is zeros. With one, only a date after 1 January 2000 is written,
    // that day itself excluded; a missing or earlier date gives 777777.
    QString dataDesconto = QStringLiteral("000000");
    if (t.ValorDesconto > rtl::Currency())
        dataDesconto = DataPositiva(t.DataDesconto) && t.DataDesconto > QDate(2000, 1, 1)
                           ? DataEmDigitos(t.DataDesconto, 2)
                           : QStringLiteral("777777");

    // A payer whose kind is neither pFisica nor pJuridica keeps "00", where the CNAB 240 segment
    // would write "1".
    QString tipoSacado = QStringLiteral("00");
    if (t.Sacado->Pessoa == pFisica)
        tipoSacado = QStringLiteral("01");
    else if (t.Sacado->Pessoa == pJuridica)
        tipoSacado = QStringLiteral("02");

    std::array<QString, cd4Fontes> v;
    // The record type and the table chosen further down both depend on longo; they must agree,
    // since the type announces which positions the rest of the record uses.
    v[cd4Tipo] = longo ? QStringLiteral("7") : QStringLiteral("1");
    v[cd4TipoCedente] = c.TipoInscricao() == pFisica ? QStringLiteral("01") : QStringLiteral("02");
    v[cd4CNPJCPF] = SomenteDigitos(c.CNPJCPF());
    v[cd4Agencia] = c.Agencia();
    v[cd4AgenciaDigito] = c.AgenciaDigito;
    v[cd4Conta] = ZerosAEsquerda(c.Conta().right(8), 8);
    v[cd4ContaDigito] = c.ContaDigito;
    v[cd4Convenio] = rtl::Trim(c.Convenio);
    v[cd4SeuNumero] = t.SeuNumero;
    v[cd4NossoNumero] = nossoNumero;
    v[cd4Digito] = digito;
    v[cd4Modalidade] = rtl::Trim(c.Modalidade);
    v[cd4Caracteristica] = caracteristica;
    v[cd4Carteira] = t.Carteira();
    // Two tables are passed: this layout's own row for the change of modality and the commands
    // shared by the cooperatives.
    v[cd4Ocorrencia] =
        ComandoDoTipo(kOcorrencias400Credisis, kComandos400Cooperativas, t.OcorrenciaOriginal.Tipo);
    v[cd4NumeroDocumento] = t.NumeroDocumento;
    v[cd4Vencimento] = dataSempreCredisis(t.Vencimento(), 2);
    v[cd4Valor] = NumeroEmDigitos(Centavos(t.ValorDocumento()), 13);
    // The code goes only into the record here; the title keeps its species text, unlike in the
    // CNAB 240 writer.
    v[cd4Especie] = CodigoDaEspecie(kEspecies400Credisis, t.EspecieDoc, t.EspecieDoc);
    v[cd4Aceite] = aceiteCredisis(t);
    v[cd4DataDocumento] = dataSempreCredisis(t.DataDocumento, 2);
    v[cd4Instrucoes] = instrucoes;
    v[cd4Juros] = NumeroEmDigitos(Centavos(t.ValorMoraJuros), 13);
    v[cd4DataDesconto] = dataDesconto;
    v[cd4Desconto] = NumeroEmDigitos(Centavos(t.ValorDesconto), 13);
    v[cd4IOF] = NumeroEmDigitos(Centavos(t.ValorIOF), 13);
    v[cd4Abatimento] = NumeroEmDigitos(Centavos(t.ValorAbatimento), 13);
    v[cd4TipoSacado] = tipoSacado;
    v[cd4DocumentoSacado] = SomenteDigitos(t.Sacado->CNPJCPF);
    v[cd4NomeSacado] = t.Sacado->NomeSacado;
    // The separators are written even when the number or complement is empty, so a street alone
    // ends in ", , ".
    v[cd4Endereco] = rtl::Trim(t.Sacado->Endereco->Logradouro) + QStringLiteral(", ") + rtl::Trim(t.Sacado->Endereco->Numero) +
                     QStringLiteral(", ") + rtl::Trim(t.Sacado->Endereco->Complemento);
    v[cd4Bairro] = rtl::Trim(t.Sacado->Endereco->Bairro);
    v[cd4CEP] = SomenteDigitos(t.Sacado->Endereco->CEP);
    v[cd4Cidade] = rtl::Trim(t.Sacado->Endereco->Cidade);
    v[cd4UF] = t.Sacado->Endereco->UF;
    // Only the first message line is sent; value(0) gives an empty text when there is none,
    // instead of reading outside the list.
    v[cd4Mensagem] = t.Mensagem.value(0);
    v[cd4DiasProtesto] = dias;
    // The next sequence is the list size plus one: with only the header present, the first detail
    // gets 000002.
    v[cd4Sequencia] = NumeroEmDigitos(Remessa.size() + 1, 6);

    // The fine record: its date is the interest's start, not the fine's own.
    const bool multa = t.PercentualMulta > 0;
    // Without a fine the record is still written, with code "9", an empty date and a zero amount,
    // so each title always takes two records.
    v[cd4CodigoMulta] = multa ? QStringLiteral("2") : QStringLiteral("9");
    v[cd4DataMulta] = multa ? dataSempreCredisis(t.DataMoraJuros, 2) : QString();
    v[cd4Multa] = NumeroEmDigitos(Centavos(t.PercentualMulta), 12);

    // The two detail tables are arrays of different sizes and so of different types; the
    // conversion to span gives both branches of the choice a common one.
    Remessa.append(
        maiusculas400Credisis(MontarRegistro(longo ? std::span<const TCampoCNAB>(kDetalhe400Convenio7Credisis)
                                                : std::span<const TCampoCNAB>(kDetalhe400Convenio6Credisis),
                                          v)));
    // Must come after the append above, which raised the size by one. The first title thus takes 2
    // and 3, the second 4 and 5. Everything else in the array is reused as filled for the detail.
    v[cd4Sequencia] = NumeroEmDigitos(Remessa.size() + 1, 6);
    Remessa.append(maiusculas400Credisis(MontarRegistro(kMulta400Credisis, v)));
}
