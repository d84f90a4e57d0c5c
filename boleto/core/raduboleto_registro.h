#pragma once
// Fixed-width CNAB records as data. A record layout is a constexpr table of
// fields (1-based inclusive positions, width, kind, source value or constant,
// fill); a static_assert on RegistroValido proves at compile time that the
// fields are contiguous and add up to 240 or 400. The same table writes a
// record (MontarRegistro) and cuts a line back into its values (LerRegistro).
//
// Return lines are read through TLinhaCNAB, which never reads outside the
// line: fields beyond its end are empty, non-numbers read as 0 and invalid
// dates as the empty date (a value or date that is no number is refused
// instead while a detail line of a return file is read; see cnab::Valor).
#include "raduboleto_tipos.h"

#include "platform/rtl/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <span>

struct TCampoCNAB
{
    int Inicio = 1;
    int Tamanho = 0;
    // '9' right-aligned (a number), 'X' left-aligned (a text).
    char Tipo = 'X';
    // Index of the field's value in the record's values; -1 for a constant.
    int Fonte = -1;
    // Constant text, exactly Tamanho characters; nullptr fills the field.
    const char *Fixo = nullptr;
    // Fill character; '\0' means the value is written as given and any other
    // width makes the record invalid (values built by an overridable operation).
    char Preenche = ' ';

    constexpr int Fim() const { return Inicio + Tamanho - 1; }
};

namespace cnab {

// Field builders for the tables.
constexpr TCampoCNAB Num(int inicio, int tamanho, int fonte)
{
    return {inicio, tamanho, '9', fonte, nullptr, '0'};
}
constexpr TCampoCNAB Txt(int inicio, int tamanho, int fonte)
{
    return {inicio, tamanho, 'X', fonte, nullptr, ' '};
}
// Right-aligned and filled with blanks.
constexpr TCampoCNAB NumBrancos(int inicio, int tamanho, int fonte)
{
    return {inicio, tamanho, '9', fonte, nullptr, ' '};
}
// Written as given; the value must have exactly this width.
constexpr TCampoCNAB Exato(int inicio, int tamanho, int fonte)
{
    return {inicio, tamanho, 'X', fonte, nullptr, '\0'};
}
constexpr TCampoCNAB Fixo(int inicio, int tamanho, const char *texto)
{
    return {inicio, tamanho, 'X', -1, texto, ' '};
}
constexpr TCampoCNAB Zeros(int inicio, int tamanho)
{
    return {inicio, tamanho, '9', -1, nullptr, '0'};
}
constexpr TCampoCNAB Brancos(int inicio, int tamanho)
{
    return {inicio, tamanho, 'X', -1, nullptr, ' '};
}

constexpr int TamanhoTexto(const char *s)
{
    int n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

// True when the fields start at 1, follow each other without gap or overlap,
// end at `tamanho`, constants have their field's width and every source index
// is below `fontes`.
constexpr bool CamposContiguos(std::span<const TCampoCNAB> campos, int tamanho, int fontes)
{
    int proximo = 1;
    for (const TCampoCNAB &c : campos) {
        if (c.Inicio != proximo || c.Tamanho <= 0)
            return false;
        if (c.Tipo != '9' && c.Tipo != 'X')
            return false;
        if (c.Fixo && (c.Fonte >= 0 || TamanhoTexto(c.Fixo) != c.Tamanho))
            return false;
        if (c.Fonte >= fontes || c.Fonte < -1)
            return false;
        proximo = c.Fim() + 1;
    }
    return tamanho > 0 && proximo == tamanho + 1;
}

// A record of a CNAB file: 240 or 400 positions.
constexpr bool RegistroValido(std::span<const TCampoCNAB> campos, int tamanho, int fontes)
{
    return (tamanho == 240 || tamanho == 400) && CamposContiguos(campos, tamanho, fontes);
}

// A record a bank defines with another length (a remittance header of 39
// positions, say). The table states the length itself, so the exception is
// written where the record is and nowhere else; the layout also tells the
// frame (TRADuBancoClass::TamanhoRegistroHeader) to accept it.
constexpr bool RegistroValidoDeTamanho(std::span<const TCampoCNAB> campos, int tamanhoDeclarado, int fontes)
{
    return CamposContiguos(campos, tamanhoDeclarado, fontes);
}

// Tables made of shared rows: Juntar(Segmento240(...), std::array{...}).
template <size_t N, size_t M>
constexpr std::array<TCampoCNAB, N + M> Juntar(const std::array<TCampoCNAB, N> &a,
                                               const std::array<TCampoCNAB, M> &b)
{
    std::array<TCampoCNAB, N + M> r{};
    for (size_t i = 0; i < N; ++i)
        r[i] = a[i];
    for (size_t i = 0; i < M; ++i)
        r[N + i] = b[i];
    return r;
}
template <size_t N, size_t M, size_t K>
constexpr std::array<TCampoCNAB, N + M + K> Juntar(const std::array<TCampoCNAB, N> &a,
                                                   const std::array<TCampoCNAB, M> &b,
                                                   const std::array<TCampoCNAB, K> &c)
{
    return Juntar(Juntar(a, b), c);
}

// Positions 1-14 of every CNAB 240 detail segment: bank (3), batch (4), record
// type "3", sequence in the batch (5) and the segment letter. The segment's
// own fields follow from position 15. A batch without a source is "0001".
constexpr std::array<TCampoCNAB, 5> Segmento240(const char *segmento, int fonteBanco, int fonteSequencia,
                                                int fonteLote = -1)
{
    return {Num(1, 3, fonteBanco), fonteLote < 0 ? Fixo(4, 4, "0001") : Num(4, 4, fonteLote), Fixo(8, 1, "3"),
            Num(9, 5, fonteSequencia), Fixo(14, 1, segmento)};
}

// Positions 395-400 of every CNAB 400 record: its sequence number in the file.
constexpr std::array<TCampoCNAB, 1> Sequencia400(int fonte)
{
    return {Num(395, 6, fonte)};
}

// A record table by name, for the tests that walk every table of a layout.
struct TTabelaCNAB
{
    const char *Nome;
    std::span<const TCampoCNAB> Campos;
    int Tamanho;
    int Fontes;
};

// The fields of the table named `nome` in a layout's list; empty when the
// list has none of that name.
std::span<const TCampoCNAB> TabelaPeloNome(std::span<const TTabelaCNAB> tabelas, const char *nome);

// The record tables of the layout base.
std::span<const TTabelaCNAB> TabelasRemessaBase();
std::span<const TTabelaCNAB> TabelasRetornoBase();

// Writes the record. `valores[c.Fonte]` is the value of each sourced field.
// Raises when an exact field receives a value of another width; otherwise the
// result always has the record's full length.
QString MontarRegistro(std::span<const TCampoCNAB> campos, std::span<const QString> valores);
// The same record appended to `destino`: a writer that joins several
// records in one text builds them in place, with no text of its own for each.
void AcrescentarRegistro(QString &destino, std::span<const TCampoCNAB> campos, std::span<const QString> valores);

// The values of a line cut by the same table: valores[c.Fonte] gets the
// field's text as it stands in the line (shorter or empty past its end).
void LerRegistro(std::span<const TCampoCNAB> campos, const QString &linha, std::span<QString> valores);

// A record the frame is about to write must have the layout's length.
void ConferirTamanho(qsizetype caracteres, int tamanho, int numeroRegistro);

// Text helpers of the record conventions: numbers right-aligned with zeros,
// texts left-aligned with blanks, a longer value keeps its first characters.
QString ZerosAEsquerda(const QString &texto, int tamanho);
QString BrancosADireita(const QString &texto, int tamanho);
QString NumeroEmDigitos(qint64 numero, int tamanho);
QString SomenteDigitos(const QString &texto);
// A date as ddmmyyyy, or ddmmyy when `digitosAno` is 2; empty when the date
// is not valid or its year has more than four digits.
QString DataEmDigitos(const QDate &data, int digitosAno = 4);
// An amount in whole cents, halves to even.
qint64 Centavos(rtl::Currency valor);
qint64 Centavos(double valor);

// Accents folded to plain letters and every character outside printable ASCII
// made a blank; backspace, line feed and carriage return are kept.
QString TextoArquivoRemessa(const QString &texto);

// One record's bytes (Windows-1252) appended to a remittance file, folded as
// TextoArquivoRemessa folds them when `semAcentos`.
void AcrescentarRegistroRemessa(QByteArray &arquivo, QStringView registro, bool semAcentos);

// Values of a field cut from a return line. A whole number, or `padrao`
// when the field (trimmed) is not one.
qint64 Inteiro(const QString &campo, qint64 padrao = 0);
// The field as a whole number where a non-number must stop the reading: a
// conversion error that names the text and the line of the file (1-based).
qint64 InteiroEstrito(const QString &campo, int numeroLinha);
// An amount written in cents; 0 when the field is blank. While a detail
// line of a return file is being read (inside a return walker,
// PercorrerRetorno400/240, or under TDetalheEmLeitura) a field with anything
// but digits and blanks is refused (ELinhaRecusada naming the line and the
// file); elsewhere it reads as 0.
rtl::Currency Valor(const QString &campo);
// A date written ddmmyy or ddmmyyyy; the empty date when blank, zero, short
// or not a valid date. A field with anything but digits and blanks is
// refused while a detail line is being read, as Valor.
QDate Data(const QString &campo);
// For a reader that takes a date field apart itself (a century it skips,
// pieces in another order, a zero test before the date): refuses the whole
// field as Data would, and does nothing else.
void ConferirData(const QString &campo);

// A line of a return file refused by its contents (a value or date that is
// no number, characters past the layout's width). Catching
// ERADuBoletoException catches it too; a reader that turns its own failures
// into one message of its own lets this one through, so the line and the
// file stay named.
class ELinhaRecusada : public ERADuBoletoException
{
  public:
    using ERADuBoletoException::ERADuBoletoException;
};

// Names the return file being read, for the messages of Valor and Data,
// for the life of the object. With its lines (the list the bank's reader
// gets), the return walkers let go of each line they are through with, so a
// large file is not held whole beside the titles made from it. `largura`
// (240 or 400) tells TDetalheEmLeitura which lines are details.
class TArquivoRetornoEmLeitura
{
  public:
    explicit TArquivoRetornoEmLeitura(const QString &arquivo, QStringList *linhas = nullptr, int largura = 0);
    ~TArquivoRetornoEmLeitura();
    TArquivoRetornoEmLeitura(const TArquivoRetornoEmLeitura &) = delete;
    TArquivoRetornoEmLeitura &operator=(const TArquivoRetornoEmLeitura &) = delete;

  private:
    const QString *m_anterior;
    QStringList *m_linhasAnteriores;
    int m_larguraAnterior;
};

// For a bank reader that walks the file's lines in its own loop: for the
// life of the object the line at `indice` is the one being read, so that a
// value or date of it that is no number is refused naming it, as inside the
// walkers. It acts while the file's own list is read (TArquivoRetornoEmLeitura
// with these lines) and the line is a detail record: a CNAB 400 line after
// the header that is not the trailer, a CNAB 240 line of record type 3. A
// reader that reads a second line in one step marks that one too while it
// reads it.
class TDetalheEmLeitura
{
  public:
    TDetalheEmLeitura(const QStringList &linhas, qsizetype indice);
    ~TDetalheEmLeitura();
    TDetalheEmLeitura(const TDetalheEmLeitura &) = delete;
    TDetalheEmLeitura &operator=(const TDetalheEmLeitura &) = delete;

  protected:
    // Marks the line whatever its record type.
    struct TQualquerRegistro
    {
    };
    TDetalheEmLeitura(const QStringList &linhas, qsizetype indice, TQualquerRegistro);

  private:
    int m_anterior;
};

// For a header record (the file's, a batch's) a reader reads itself: for the
// life of the object the line at `indice` is the one being read, so that a
// number or date of it with letters is refused naming it, as a detail line's
// is. It acts only while the file's own list is read.
class TRegistroEmLeitura : public TDetalheEmLeitura
{
  public:
    TRegistroEmLeitura(const QStringList &linhas, qsizetype indice)
        : TDetalheEmLeitura(linhas, indice, TQualquerRegistro{})
    {
    }
};

// A number of a header or trailer field (the file's sequence number, a
// count). While its line is being read (TRegistroEmLeitura) anything but
// digits and blanks is refused as Valor refuses it, the message naming the
// field (`nome`, as "o número do arquivo"); elsewhere it reads as 0.
qint64 InteiroDoCampo(const QString &campo, const char *nome);
// The names of the header fields every layout carries, for those messages.
inline constexpr const char *kCampoDataArquivo = "a data do arquivo";
inline constexpr const char *kCampoNumeroArquivo = "o número sequencial do arquivo";
inline constexpr const char *kCampoDataCredito = "a data do crédito";
// A date of a header field, read as Data; refused as InteiroDoCampo.
QDate DataDoCampo(const QString &campo, const char *nome);
// For a reader that takes such a date apart itself: refuses it as
// DataDoCampo would, and does nothing else.
void ConferirCampo(const QString &campo, const char *nome);

// A text of a code table (a string literal of the program) as a QString;
// every call for the same text shares one copy, so the descriptions a
// return gives each title cost nothing per title.
QString TextoDeTabela(const char *texto);

// A short field of a file (a carteira, an agency, a code: up to seven
// characters) as a QString; the same value read again shares the first copy,
// so the codes every title of a large return repeats are kept once. Longer
// or unusual texts are copied as they are.
constexpr qsizetype kTextoCurtoMaximo = 7;
QString TextoCurto(QStringView campo);

// For a bank reader that walks the file's lines in its own loop, never
// looking back: lets go of the line before `indice` when the list is the
// file's own (see TArquivoRetornoEmLeitura); any other list is untouched.
void SoltarLinhaAnterior(const QStringList &linhas, qsizetype indice);

// Date of "dd/mm/yy" or "dd/mm/yyyy"; anything else gives the empty date. Two-
// digit years fall within the 100 years that begin 50 years before this one.
// Built from a field of a detail line being read (see Valor), pieces with
// anything but digits and blanks are refused as Data refuses them.
QDate DataDeTexto(const QString &texto);

} // namespace cnab

// One line of a return file, read by 1-based positions.
class TLinhaCNAB
{
  public:
    explicit TLinhaCNAB(const QString &linha) : m_linha(linha) {}

    const QString &Linha() const { return m_linha; }
    // The characters from `inicio`, at most `tamanho`; empty past the end.
    QString Texto(int inicio, int tamanho) const;
    QString Aparado(int inicio, int tamanho) const;
    QChar Caractere(int posicao) const;
    // The field as a whole number; `padrao` when it is not one.
    qint64 Inteiro(int inicio, int tamanho, qint64 padrao = 0) const;
    // An amount written in cents; 0 when the field is not a number.
    rtl::Currency Valor(int inicio, int tamanho) const;
    // A date written ddmmyy (6) or ddmmyyyy (8); the empty date when zero,
    // not a number or not a valid date.
    QDate Data(int inicio, int tamanho) const;

  private:
    QString m_linha;
};

// Code tables of a bank: occurrence code to type, and code to text (reasons
// of rejection, liquidation forms). Lookups never fail; they answer a default.
struct TCodigoOcorrenciaCNAB
{
    int Codigo;
    TRADuTipoOcorrencia Tipo;
};

struct TTextoCodigoCNAB
{
    const char *Codigo; // as in the file, e.g. "03" or "A1"
    const char *Texto;  // UTF-8
};

namespace cnab {

TRADuTipoOcorrencia OcorrenciaDoCodigo(std::span<const TCodigoOcorrenciaCNAB> tabela, int codigo,
                                       TRADuTipoOcorrencia padrao);
// The code of a type as `digitos` digits; empty when the table lacks it.
QString CodigoDaOcorrencia(std::span<const TCodigoOcorrenciaCNAB> tabela, TRADuTipoOcorrencia tipo,
                           int digitos);
QString TextoDoCodigo(std::span<const TTextoCodigoCNAB> tabela, const QString &codigo,
                      const QString &padrao = QString());

} // namespace cnab

// ---------------------------------------------------------------- return walkers
//
// The order of the records of a return file, written once for every bank: the
// bank's reader says what a record means, the walker which record comes when.
// Neither ever indexes past the list: a file cut anywhere keeps the titles
// read so far.

class TRADuTitulo;

namespace cnab {

// CNAB 400: the lines after the header, up to the trailer (a line beginning
// with "9") or the end of the list when there is none. A line whose first
// character is in `tiposDetalhe` goes to `detalhe`, which answers the title it
// made (or null for a line it skips); the walker keeps the raw line in the
// title. Any other line goes to `outro` (when set) with the current title,
// null before the first detail; a record the reader has no use for is
// passed over, as the banks add records of their own among the details.
struct TPercurso400
{
    QString TiposDetalhe = QStringLiteral("1");
    std::function<TRADuTitulo *(const QString &linha, int numeroLinha)> Detalhe;
    std::function<void(const QString &linha, int numeroLinha, TRADuTitulo *atual)> Outro;
};
void PercorrerRetorno400(const QStringList &linhas, const TPercurso400 &percurso);

// CNAB 240: the detail records ("3" at position 8) after the file header, up
// to the file trailer ("9" at position 8) or the end of the list. Segment T
// opens a title through `segmentoT`; the other segments (U, W, Y...) go to
// `segmento` with the open title. Details before the first T open nothing and
// are ignored.
struct TPercurso240
{
    std::function<TRADuTitulo *(const QString &linha, int numeroLinha)> SegmentoT;
    std::function<void(QChar segmento, const QString &linha, int numeroLinha, TRADuTitulo &atual)> Segmento;
};
void PercorrerRetorno240(const QStringList &linhas, const TPercurso240 &percurso);

// The layout of a return file by the length of its first line: 240 or 400,
// 0 for any other length.
int LarguraDoRetorno(const QString &header);

// Readies the lines of a return file of `largura` (240 or 400) for the
// readers and refuses a damaged one before any title is read, naming the
// line and the file's name (ELinhaRecusada):
// - a line shorter than the layout is padded with blanks, as it was before
//   its trailing blanks were lost; but a detail record that ends before its
//   amounts and dates do was cut, and is refused (they would read as zeros);
// - the record sequence, which every bank keeps in the same place, must be
//   digits, and a detail line longer than the layout may carry only blanks
//   past it (they are dropped);
// - CNAB 240: each segment T is followed by its segment U and each U comes
//   right after its T, so that no title is read with half its fields.
// A file that ends without its trailer (a bank that sends none, or a file
// cut after a whole line) is read to its last line: a trailer is known by
// its record type (CNAB 400 "9" at position 1, CNAB 240 "9" at position 8,
// the file trailer). The answer is then the number of the file's last
// record (from 1), for the caller to say the file may be incomplete; 0
// when the trailer is there. A record of a type the readers do not know (a
// bank's own record among the details) is left for the readers, which pass
// over it; one whose type is no digit is damaged and refused. The counts
// in the trailers are not compared: what they count differs from bank to
// bank.
int PrepararLinhasRetorno(QStringList &linhas, int largura, const QString &arquivo);

} // namespace cnab
