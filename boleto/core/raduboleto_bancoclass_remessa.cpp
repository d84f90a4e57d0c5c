// Default remittance records of the layout base: the CNAB 400 header, message
// record and trailer, and the CNAB 240 file and batch headers and trailers.
#include "raduboleto.h"
#include "raduboleto_febraban.h"
#include "raduboleto_registro.h"

#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"

#include <array>

using namespace cnab;

namespace {

// ------------------------------------------------------------ CNAB 400 header

enum Header400 {
    // The enumerators index the array of texts that GerarRegistroHeader400 fills, and the field
    // table names them as the source of its variable fields. h4Fontes gives the size of that
    // array, so it has to stay last.
    h4CodigoCedente,
    h4NomeCedente,
    h4Banco,
    h4NomeBanco,
    h4Data,
    h4Sistema,
    h4Remessa,
    h4Fontes
};

// Positions count from 1 and a field gives its start and length, so one begins where the previous
// ends: 27 plus 20 is 47, and 47 plus 30 is 77. kInicioHeader400 is left with positions 1 to 26.
constexpr auto kHeader400 =
    Juntar(kInicioHeader400, std::array{Num(27, 20, h4CodigoCedente), Txt(47, 30, h4NomeCedente),
                                        Num(77, 3, h4Banco), Txt(80, 15, h4NomeBanco), Num(95, 6, h4Data),
                                        Brancos(101, 7), NumBrancos(108, 3, h4Sistema),
                                        Num(111, 7, h4Remessa), Brancos(118, 277), Fixo(395, 6, "000001")});
static_assert(RegistroValido(kHeader400, 400, h4Fontes));

// ---------------------------------------------------- CNAB 400 message record

enum Mensagem400 {
    // m4Linha2 to m4Linha5 must stay consecutive and in this order, because
    // MontarRegistroMensagem400 reaches them by adding to m4Linha2.
    m4Linha2,
    m4Linha3,
    m4Linha4,
    m4Linha5,
    m4Carteira,
    m4Agencia,
    m4Conta,
    m4ContaDigito,
    m4NossoNumero,
    m4Sequencia,
    m4Fontes
};

constexpr TCampoCNAB kMensagem400[] = {
    Fixo(1, 1, "2"),
    Txt(2, 80, m4Linha2),
    Txt(82, 80, m4Linha3),
    Txt(162, 80, m4Linha4),
    Txt(242, 80, m4Linha5),
    Zeros(322, 6),
    Zeros(328, 13),
    Zeros(341, 6),
    Zeros(347, 13),
    Brancos(360, 7),
    Num(367, 3, m4Carteira),
    Num(370, 5, m4Agencia),
    Num(375, 7, m4Conta),
    Exato(382, 1, m4ContaDigito),
    // The "nosso número" (11) and its digit (1), as the layout gives them.
    Exato(383, 12, m4NossoNumero),
    Num(395, 6, m4Sequencia),
};
static_assert(RegistroValido(kMensagem400, 400, m4Fontes));

// ----------------------------------------------------------- CNAB 400 trailer

enum Trailer400 { t4Sequencia, t4Fontes };

constexpr TCampoCNAB kTrailer400[] = {
    Fixo(1, 1, "9"),
    Brancos(2, 393),
    Num(395, 6, t4Sequencia),
};
static_assert(RegistroValido(kTrailer400, 400, t4Fontes));

// ------------------------------------------------------ CNAB 240 file header

// Sources shared by the file and batch headers.
enum Header240 {
    // One array serves both headers, but h2VersaoLote is placed only in the batch header, while
    // the bank name, time, file version, density and reserved text are placed only in the file
    // header.
    h2Banco,
    h2TipoInscricao,
    h2CNPJCPF,
    h2Convenio,
    h2Agencia,
    h2AgenciaDigito,
    h2Conta,
    h2Nome,
    h2NomeBanco,
    h2Data,
    h2Hora,
    h2Remessa,
    h2VersaoArquivo,
    h2Densidade,
    h2Reservado,
    h2VersaoLote,
    h2Fontes
};

constexpr auto kHeaderArquivo240 = Juntar(
    std::array{Num(1, 3, h2Banco)}, InicioHeaderArquivo240(h2TipoInscricao, h2CNPJCPF),
    std::array{Exato(33, 20, h2Convenio), Num(53, 5, h2Agencia), Exato(58, 1, h2AgenciaDigito),
               Exato(59, 14, h2Conta), Txt(73, 30, h2Nome), Txt(103, 30, h2NomeBanco), Brancos(133, 10),
               Fixo(143, 1, "1"), Num(144, 8, h2Data), Num(152, 6, h2Hora), Num(158, 6, h2Remessa),
               Num(164, 3, h2VersaoArquivo), Num(167, 5, h2Densidade), Exato(172, 69, h2Reservado)});
static_assert(RegistroValido(kHeaderArquivo240, 240, h2Fontes));

// From the agreement to the name, the fields sit one position after those of the file header (34
// against 33, 60 against 59), and the remittance number takes 8 positions here against 6 there.
constexpr auto kHeaderLote240 = Juntar(
    std::array{Num(1, 3, h2Banco)}, kInicioHeaderLote240,
    std::array{Brancos(12, 2), Num(14, 3, h2VersaoLote)}, InscricaoHeaderLote240(h2TipoInscricao, h2CNPJCPF),
    std::array{Exato(34, 20, h2Convenio), Num(54, 5, h2Agencia), Exato(59, 1, h2AgenciaDigito),
               Exato(60, 14, h2Conta), Txt(74, 30, h2Nome), Brancos(104, 80), Num(184, 8, h2Remessa),
               Num(192, 8, h2Data), Zeros(200, 8), Brancos(208, 33)});
static_assert(RegistroValido(kHeaderLote240, 240, h2Fontes));

// ----------------------------------------------------------- CNAB 240 trailers

enum Trailer240 { t2Banco, t2RegistrosLote, t2Titulos, t2Valor, t2RegistrosArquivo, t2Fontes };

constexpr auto kTrailerLote240 =
    Juntar(std::array{Num(1, 3, t2Banco)}, kInicioTrailerLote240, TotaisTrailerLote240(t2RegistrosLote),
           std::array{Zeros(47, 69), Brancos(116, 125)});
static_assert(RegistroValido(kTrailerLote240, 240, t2Fontes));

constexpr auto kTrailerArquivo240 =
    Juntar(std::array{Num(1, 3, t2Banco)}, TrailerArquivo240(t2RegistrosArquivo),
           std::array{Fixo(30, 6, "000000"), Brancos(36, 205)});
static_assert(RegistroValido(kTrailerArquivo240, 240, t2Fontes));

// TabelasRemessaBase exposes this list, so a new record table has to be added here as well to
// reach its callers.
constexpr TTabelaCNAB kTabelasRemessa[] = {
    {"header 400", kHeader400, 400, h4Fontes},
    {"mensagem 400", kMensagem400, 400, m4Fontes},
    {"trailer 400", kTrailer400, 400, t4Fontes},
    {"header de arquivo 240", kHeaderArquivo240, 240, h2Fontes},
    {"header de lote 240", kHeaderLote240, 240, h2Fontes},
    {"trailer de lote 240", kTrailerLote240, 240, t2Fontes},
    {"trailer de arquivo 240", kTrailerArquivo240, 240, t2Fontes},
};

QString numeroTexto(qint64 n)
{
    return QString::number(n);
}

} // namespace

std::span<const TTabelaCNAB> cnab::TabelasRemessaBase()
{
    return kTabelasRemessa;
}

// Builds the record and appends it as one line. Its sequence is the fixed 000001, so this has to
// run while Remessa is still empty.
void TRADuBancoClass::GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa)
{
    const TRADuBoleto *boleto = Boleto();
    // A valid date on the component wins over the current one. 5 March 2024 is written as 050324.
    const QDateTime data = boleto->DataArquivo.isValid() ? boleto->DataArquivo : Agora();
    std::array<QString, h4Fontes> v;
    v[h4CodigoCedente] = Cedente().CodigoCedente;
    v[h4NomeCedente] = Cedente().Nome;
    v[h4Banco] = numeroTexto(Numero);
    v[h4NomeBanco] = Nome;
    v[h4Data] = rtl::FormatDateTime(QStringLiteral("ddmmyy"), data.date());
    v[h4Sistema] = IdentificacaoSistema;
    v[h4Remessa] = numeroTexto(NumeroRemessa);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kHeader400, v)));
}

void TRADuBancoClass::GerarRegistroTrailler400(QStringList &Remessa)
{
    std::array<QString, t4Fontes> v;
    // The trailer is not in the list yet, so its own number is the size plus one: a header and
    // three details make 4 lines, and the trailer gets 5. This relies on one list entry being one
    // record.
    v[t4Sequencia] = numeroTexto(Remessa.size() + 1);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kTrailer400, v)));
}

QString TRADuBancoClass::MontarRegistroMensagem400(const TRADuTitulo &Titulo, int NumeroRegistro)
{
    // Message 0 has no place in this record, so a title with one message or none gives a null
    // string, which the caller has to tell from a record.
    if (Titulo.Mensagem.size() <= 1)
        return QString();
    QString nossoNumero;
    QString digito;
    DefinirNossoNumeroEDigito(nossoNumero, digito, Titulo);
    std::array<QString, m4Fontes> v;
    // Message 1 goes to m4Linha2 and message 4 to m4Linha5. A list of three fills two fields and
    // leaves the other two empty; entries after index 4 are not written.
    for (int i = 1; i <= 4; ++i)
        v[static_cast<size_t>(m4Linha2 + i - 1)] =
            i < Titulo.Mensagem.size() ? TextoArquivoRemessa(Titulo.Mensagem.at(i)) : QString();
    v[m4Carteira] = numeroTexto(rtl::StrToIntDef(rtl::Trim(Titulo.Carteira()), 0));
    v[m4Agencia] = numeroTexto(rtl::StrToInt64Def(SomenteDigitos(Cedente().Agencia()), 0));
    v[m4Conta] = numeroTexto(rtl::StrToInt64Def(SomenteDigitos(Cedente().Conta()), 0));
    v[m4ContaDigito] = Cedente().ContaDigito;
    v[m4NossoNumero] = nossoNumero + digito;
    // The message takes the number after the one it is given: NumeroRegistro 2 gives 3.
    v[m4Sequencia] = numeroTexto(NumeroRegistro + 1);
    return MontarRegistro(kMensagem400, v);
}

QString TRADuBancoClass::GerarRegistroHeader240(int NumeroRemessa)
{
    TRADuCedente &cedente = Cedente();
    // With a two-character account digit such as "12", the last character, "2", becomes the agency
    // and account digit if that one is blank. The change stays on the beneficiary, and it is made
    // before the formatting operations below run.
    if (cedente.ContaDigito.size() > 1 && rtl::Trim(cedente.DigitoVerificadorAgenciaConta).isEmpty())
        cedente.DigitoVerificadorAgenciaConta = cedente.ContaDigito.right(1);
    const QString codigo = rtl::Trim(MontarCodigoCedente240());
    // Read once, so that the date and the time written come from the same instant even around
    // midnight.
    const QDateTime agora = Agora();

    std::array<QString, h2Fontes> v;
    v[h2Banco] = numeroTexto(Numero);
    v[h2TipoInscricao] = DefinirTipoInscricao();
    v[h2CNPJCPF] = SomenteDigitos(cedente.CNPJCPF());
    v[h2Convenio] = FormatarConvenio(20);
    v[h2AgenciaDigito] = FormatarAgenciaDigito();
    // The field has 14 positions. A beneficiary code takes all of them, "123456" becoming
    // "00000000123456"; without one, 12 positions of account are followed by the two digits.
    v[h2Conta] = !codigo.isEmpty() ? ZerosAEsquerda(codigo, 14)
                                   : ZerosAEsquerda(cedente.Conta(), 12) + FormatarContaDigito() +
                                         FormatarDigitoAgenciaConta();
    v[h2Nome] = cedente.Nome;
    v[h2NomeBanco] = Nome;
    v[h2Data] = rtl::FormatDateTime(QStringLiteral("ddmmyyyy"), agora.date());
    v[h2Hora] = rtl::FormatDateTime(QStringLiteral("hhnnss"), agora.time());
    v[h2Remessa] = numeroTexto(NumeroRemessa);
    v[h2VersaoArquivo] = numeroTexto(LayoutVersaoArquivo);
    v[h2Densidade] = DensidadeGravacao;
    v[h2Reservado] = MontarReservadoHeader240();
    v[h2VersaoLote] = numeroTexto(LayoutVersaoLote);

    // The file header takes the agency's digits, the batch header the agency as typed.
    v[h2Agencia] = SomenteDigitos(cedente.Agencia());
    // Both records read the same array, so the file header must be assembled before the agency is
    // replaced.
    const QString arquivo = MontarRegistro(kHeaderArquivo240, v);
    v[h2Agencia] = cedente.Agencia();
    return arquivo + QuebraRegistro() + MontarRegistro(kHeaderLote240, v);
}

QString TRADuBancoClass::GerarRegistroTrailler240(int Entradas)
{
    // The batch counters start over whether or not the trailers are built.
    struct Zerar
    {
        // The destructor runs after the returned text has been built, so the counters are still
        // whole when the trailers read them. It also runs if building them throws.
        TRADuBancoClass &b;
        ~Zerar()
        {
            b.QtdRegsLote = 0;
            b.QtdTitulosLote = 0;
            b.ValorTotalTitulos = 0;
        }
    } zerar{*this};

    // A detail writer that did not count its records: three per title (the
    // entries are the headers' and one per title).
    if (QtdRegsLote == 0)
        QtdRegsLote = Entradas * 3 - 3;
    // For two titles Entradas is 3, so the count assumed above is 3 * 3 - 3 = 6 detail records.
    std::array<QString, t2Fontes> v;
    v[t2Banco] = numeroTexto(Numero);
    // The batch adds its own header and trailer: 6 details give 8.
    v[t2RegistrosLote] = numeroTexto(QtdRegsLote + 2);
    v[t2Titulos] = numeroTexto(QtdTitulosLote);
    v[t2Valor] = numeroTexto(Centavos(ValorTotalTitulos));
    // The file adds its header and trailer to those of the batch: 6 details give 10, which relies
    // on the file having a single batch.
    v[t2RegistrosArquivo] = numeroTexto(QtdRegsLote + 4);
    return MontarRegistro(kTrailerLote240, v) + QuebraRegistro() + MontarRegistro(kTrailerArquivo240, v);
}

// The base has no title record of its own: the list is left as it was.
void TRADuBancoClass::GerarRegistroTransacao400(TRADuTitulo &, QStringList &) {}

// Gives the null text, so a caller gets no record from the base.
QString TRADuBancoClass::GerarRegistroTransacao240(TRADuTitulo &)
{
    return QString();
}
