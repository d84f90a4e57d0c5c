// Reading RTF into a QTextDocument: one pass over the groups with a stack of
// character states; paragraphs are collected with their runs and placed in
// the document when they end, the rows of a table until the table ends.
#include "platform/rtl/cp1252.h"
#include "rtf_documento.h"

#include <QColor>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace rtfdoc {
namespace {

// Turns RTF bytes into paragraphs, tables and pictures held in memory, then writes them into a
// QTextDocument as a separate second step. Leitor reads the bytes; the destination of the
// innermost group decides whether a word or character becomes text, a font name, a colour, picture
// data or nothing. Text gathers in runs that share one paragraph format, and each finished
// paragraph goes either to the output or to the open table cell, with m_ordem recording how
// paragraphs and tables alternate. Emissor replays that order through a cursor. Parsing must
// finish first, so that a malformed file throws while the target document is still untouched.
enum class Destino { Texto, Fontes, Cores, Figura, Numeracao, Ignorar };

// The character state of a group.
struct Estado
{
    // Nested groups start from a copy of this, so a group opened inside an ignored one is ignored
    // too.
    Destino destino = Destino::Texto;
    bool negrito = false, italico = false, sublinhado = false, riscado = false;
    int tamanho = 24; // half-points
    // -1 means that no \f was seen; the font of \deff is used then.
    int fonte = -1;
    // Index into m_cores, as is fundo; 0 leaves the document's default colour.
    int cor = 0;
    int fundo = 0;
    int uc = 1;
};

// The paragraph being read.
struct Paragrafo
{
    Qt::Alignment alinhamento = Qt::AlignLeft;
    // Twips. The sign of sl and slmult together choose the kind of line height, see formatoBloco.
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slmult = false;
    QList<int> tabs;
    QTextListFormat::Style lista = QTextListFormat::ListStyleUndefined;
    // Decides at \par whether the paragraph goes to the open cell or to the document.
    bool naTabela = false;
};

// Words that set a whole number of the page or of the paragraph, and words
// that stand for one character.
struct PalavraPagina
{
    const char *palavra;
    // A pointer to member, so that one loop can serve all the words of the table.
    int TPaginaRtf::*campo;
};
constexpr PalavraPagina kPalavrasPagina[] = {{"paperw", &TPaginaRtf::PaperW}, {"paperh", &TPaginaRtf::PaperH},
                                             {"margl", &TPaginaRtf::MargL},   {"margr", &TPaginaRtf::MargR},
                                             {"margt", &TPaginaRtf::MargT},   {"margb", &TPaginaRtf::MargB}};

struct PalavraParagrafo
{
    const char *palavra;
    int Paragrafo::*campo;
};
constexpr PalavraParagrafo kPalavrasParagrafo[] = {{"li", &Paragrafo::li}, {"ri", &Paragrafo::ri},
                                                   {"fi", &Paragrafo::fi}, {"sb", &Paragrafo::sb},
                                                   {"sa", &Paragrafo::sa}, {"sl", &Paragrafo::sl}};

struct PalavraCaractere
{
    const char *palavra;
    char16_t caractere;
};
// \line becomes U+2028, which breaks the line but stays inside the same text block; a newline
// would make insertText start a new block.
constexpr PalavraCaractere kPalavrasCaractere[] = {
    {"line", u'\u2028'},   {"tab", u'\t'},           {"emdash", u'\u2014'},
    {"endash", u'\u2013'}, {"bullet", u'\u2022'},    {"lquote", u'\u2018'},
    {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}};

// What a run's character format is made of: the group's character state
// with its font resolved, and the version of the font and colour tables. A
// run goes on while this stays the same, so the format is built once a run.
struct ChaveFormato
{
    int fonte = 0, tamanho = 0, cor = 0, fundo = 0;
    bool negrito = false, italico = false, sublinhado = false, riscado = false;
    // The same font or colour number can mean something else once its table has grown, so a change
    // of version also ends the run.
    unsigned tabelas = 0;
    bool operator==(const ChaveFormato &) const = default;
};

struct Pedaco
{
    QString texto;
    QTextCharFormat formato; // an image format for a picture
    bool figura = false;
    // Left at its default for a picture; caractere checks figura before it compares keys.
    ChaveFormato chave{};
};

struct ParagrafoLido
{
    Paragrafo formato;
    std::vector<Pedaco> pedacos;
};

using Celula = std::vector<ParagrafoLido>;
struct Linha
{
    std::vector<Celula> celulas;
    // Right edges of the cells measured from one origin, not widths.
    QList<int> cellx;
};

// Converts the paragraph's twips to the pixels QTextBlockFormat works in.
QTextBlockFormat formatoBloco(const Paragrafo &p)
{
    QTextBlockFormat f;
    f.setAlignment(p.alinhamento);
    f.setLeftMargin(double(p.li) / kTwipsPorPixel);
    f.setRightMargin(double(p.ri) / kTwipsPorPixel);
    f.setTextIndent(double(p.fi) / kTwipsPorPixel);
    f.setTopMargin(double(p.sb) / kTwipsPorPixel);
    f.setBottomMargin(double(p.sa) / kTwipsPorPixel);
    // With slmult, 240 is single spacing: sl 360 gives 360 * 100 / 240 = 150 percent. Without it a
    // positive sl is a minimum height, and a negative one is an exact height whose sign is
    // dropped. Zero leaves Qt's default spacing.
    if (p.sl > 0 && p.slmult)
        f.setLineHeight(std::round(p.sl * 100.0 / 240), QTextBlockFormat::ProportionalHeight);
    else if (p.sl > 0)
        f.setLineHeight(double(p.sl) / kTwipsPorPixel, QTextBlockFormat::MinimumHeight);
    else if (p.sl < 0)
        f.setLineHeight(double(-p.sl) / kTwipsPorPixel, QTextBlockFormat::FixedHeight);
    if (!p.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        for (int t : p.tabs)
            tabs << QTextOption::Tab(double(t) / kTwipsPorPixel, QTextOption::LeftTab);
        f.setTabPositions(tabs);
    }
    return f;
}

// Places paragraphs and tables at a cursor; consecutive paragraphs of one
// numbering style make one list.
class Emissor
{
  public:
    // The cursor must stand in an empty block: the first paragraph takes that block over instead
    // of inserting another.
    explicit Emissor(QTextCursor cursor) : m_cursor(cursor) {}

    // Sets the block up first, then inserts the runs into it, and joins it to a list last, when
    // the cursor's current block is the finished paragraph.
    void paragrafo(const ParagrafoLido &p)
    {
        const QTextBlockFormat bf = formatoBloco(p.formato);
        // Inserting a block here regardless would leave an empty paragraph at the start of the
        // document, of each cell and after each table.
        if (m_livre)
            m_cursor.setBlockFormat(bf);
        else
            m_cursor.insertBlock(bf, QTextCharFormat());
        m_livre = false;
        for (const Pedaco &pd : p.pedacos) {
            if (pd.figura)
                m_cursor.insertImage(pd.formato.toImageFormat());
            else
                m_cursor.insertText(pd.texto, pd.formato);
        }
        const auto estilo = p.formato.lista;
        if (estilo == QTextListFormat::ListStyleUndefined) {
            // An ordinary paragraph ends the list, so a later paragraph of the same style starts
            // numbering afresh.
            m_lista = nullptr;
        } else if (m_lista && m_lista->format().style() == estilo) {
            m_lista->add(m_cursor.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(estilo);
            lf.setIndent(1);
            m_lista = m_cursor.createList(lf);
        }
    }

    // Builds the grid from the widest row and fills it cell by cell; shorter rows keep empty cells
    // at their end.
    void tabela(const std::vector<Linha> &linhas)
    {
        int colunas = 0;
        for (const Linha &l : linhas)
            colunas = std::max(colunas, int(l.celulas.size()));
        // Rows without a single cell put nothing in the document.
        if (colunas == 0)
            return;
        QTextTableFormat tf;
        tf.setBorder(1);
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        QList<QTextLength> larguras;
        int anterior = 0;
        // The first row sets the widths of the whole table. Edges at 1000 and 3000 give columns of
        // 1000 and 2000 twips, each then converted to pixels.
        for (int x : linhas.front().cellx) {
            larguras << QTextLength(QTextLength::FixedLength, double(x - anterior) / kTwipsPorPixel);
            anterior = x;
        }
        // If the edges do not match the column count, no constraint is set and Qt sizes the
        // columns itself.
        if (larguras.size() == colunas)
            tf.setColumnWidthConstraints(larguras);
        QTextTable *t = m_cursor.insertTable(int(linhas.size()), colunas, tf);
        for (int r = 0; r < int(linhas.size()); ++r) {
            for (int c = 0; c < int(linhas[size_t(r)].celulas.size()); ++c) {
                // Each cell has its own Emissor, since a new cell already holds one empty block
                // and its lists must not join those of its neighbours.
                Emissor e(t->cellAt(r, c).firstCursorPosition());
                for (const ParagrafoLido &p : linhas[size_t(r)].celulas[size_t(c)])
                    e.paragrafo(p);
            }
        }
        // Steps from the end of the last cell to the block Qt keeps behind the table. That block
        // is still empty, so the next paragraph may use it.
        m_cursor = t->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_livre = true;
        m_lista = nullptr;
    }

  private:
    QTextCursor m_cursor;
    // True while the current block is empty and waiting for a paragraph.
    bool m_livre = true;
    // Owned by the document; null when the previous block was not a list item.
    QTextList *m_lista = nullptr;
};

// Keeps references to the bytes and the page, which must outlive it. An object serves for one
// file, because ler() does not reset what an earlier run collected. The results stay in the public
// members for Ler to place.
class Leitor
{
  public:
    Leitor(const QByteArray &rtf, TPaginaRtf &pagina) : m_rtf(rtf), m_pagina(pagina) {}

    // Main loop: braces push and pop states, a backslash goes to controle, and other bytes are
    // characters in code page 1252.
    void ler()
    {
        int i = 0;
        while (i < m_rtf.size() && isspace(uchar(m_rtf[i])))
            ++i;
        if (!m_rtf.mid(i, 5).startsWith("{\\rtf"))
            throw ERtfError(QStringLiteral("O arquivo não está no formato RTF !"));
        // Starts at the brace itself, so that the loop opens the outermost group like any other.
        m_pos = i;
        const int tamanho = int(m_rtf.size());
        while (m_pos < tamanho) {
            const char c = m_rtf[m_pos++];
            if (c == '{') {
                // The copy lets a group inherit the formatting around it, and popping it on '}'
                // restores the earlier one.
                m_pilha.push_back(m_pilha.empty() ? Estado() : m_pilha.back());
                // A \* counts for the word next to it, not for one inside a further group.
                m_asterisco = false;
            } else if (c == '}') {
                fechaGrupo();
                if (m_pilha.empty())
                    break;
            } else if (c == '\\') {
                controle();
            } else if (c == '\r' || c == '\n') {
                // Bare line breaks merely wrap the RTF source and are not text; one after a
                // backslash is a \par, see controle.
                continue;
            } else if (!m_pilha.empty()) {
                ansi(rtl::cp1252Char(uchar(c)));
            }
        }
        if (!m_pilha.empty())
            throw ERtfError(
                QStringLiteral("O arquivo RTF está incompleto: o documento termina antes de fechar "
                               "todos os seus grupos !"));
        fimDoTexto();
    }

    std::vector<ParagrafoLido> m_saida; // paragraphs and tables, in order
    std::vector<std::vector<Linha>> m_tabelas;
    // A paragraph, a table and a paragraph give 0, -1, 1. The offset of one keeps the first table
    // apart from paragraph 0.
    std::vector<int> m_ordem; // >= 0 a paragraph of m_saida, < 0 a table -(n + 1)
    // Keyed by the name the image formats refer to; Ler registers them under the same names.
    std::map<QString, QImage> m_figuras;

  private:
    Estado &estado() { return m_pilha.back(); }

    // Pops the state and completes what the group was collecting.
    void fechaGrupo()
    {
        if (m_pilha.empty())
            return;
        const Estado fechado = m_pilha.back();
        m_pilha.pop_back();
        // Groups nested in a picture share its destination, so the picture is built when the
        // outermost of them closes, once all its data is in.
        const bool sai = m_pilha.empty() || m_pilha.back().destino != fechado.destino;
        if (fechado.destino == Destino::Figura && sai)
            fimDaFigura();
        // A font name normally ends with ';'. This keeps one whose group closes without it.
        if (fechado.destino == Destino::Fontes && !m_nomeFonte.isEmpty())
            guardaFonte();
    }

    // Entered with m_pos just past the backslash. Reads either a symbol of one character or a word
    // with an optional number, and leaves m_pos at the first byte after it.
    void controle()
    {
        if (m_pos >= m_rtf.size())
            return;
        const char c = m_rtf[m_pos];
        if (!isalpha(uchar(c))) {
            ++m_pos;
            switch (c) {
            case '\'': {
                bool ok = false;
                // \'e9 reads "e9" as 0xE9 and gives é. If the digits are not hexadecimal, both are
                // passed over and no character results.
                const int v = m_rtf.mid(m_pos, 2).toInt(&ok, 16);
                m_pos += 2;
                if (ok)
                    ansi(rtl::cp1252Char(uchar(v)));
                break;
            }
            case '\\':
            case '{':
            case '}':
                caractere(QLatin1Char(c));
                break;
            case '~':
                caractere(QChar(0x00A0));
                break;
            case '_':
                caractere(QChar(0x2011));
                break;
            // Remembered for the next word, which abreDestino ignores with its group if it does
            // not know it.
            case '*':
                m_asterisco = true;
                break;
            case '\r':
            case '\n':
                palavra("par", false, 0);
                break;
            default:
                break;
            }
            return;
        }
        const int inicio = m_pos;
        while (m_pos < m_rtf.size() && isalpha(uchar(m_rtf[m_pos])))
            ++m_pos;
        const QByteArray nome = m_rtf.mid(inicio, m_pos - inicio);
        int inicioNumero = m_pos;
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == '-')
            ++m_pos;
        while (m_pos < m_rtf.size() && isdigit(uchar(m_rtf[m_pos])))
            ++m_pos;
        // A lone '-' is no number; m_pos then goes back so that the hyphen is read as text.
        bool temNumero = m_pos > inicioNumero && !(m_pos == inicioNumero + 1 && m_rtf[inicioNumero] == '-');
        if (!temNumero)
            m_pos = inicioNumero;
        int numero = 0;
        if (temNumero) {
            bool cabe = false;
            // \li-360 gives "li" and -360. A value that does not fit an int comes out as 0, except
            // for \bin below.
            numero = m_rtf.mid(inicioNumero, m_pos - inicioNumero).toInt(&cabe);
            // A byte count too large for a number is still a count: larger
            // than any file this reader takes.
            if (!cabe && nome == "bin")
                numero = m_rtf[inicioNumero] == '-' ? -1 : std::numeric_limits<int>::max();
        }
        // One space ends the word and belongs to it; a second space is text.
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == ' ')
            ++m_pos;
        palavra(nome, temNumero, numero);
    }

    // Passes a word to the handler of the current destination. In the text the handlers are tried
    // in turn until one knows the word, and a word that none knows has no effect.
    void palavra(const QByteArray &p, bool temNumero, int n)
    {
        if (m_pilha.empty())
            return;
        Estado &e = estado();
        // \b and \b1 switch on, \b0 switches off.
        const bool liga = !temNumero || n != 0;
        // Read and cleared at once, so that the mark holds for a single word.
        const bool asterisco = m_asterisco;
        m_asterisco = false;

        if (e.destino == Destino::Ignorar)
            return;
        if (e.destino == Destino::Figura) {
            palavraDaFigura(p, temNumero, n);
            return;
        }
        if (e.destino == Destino::Numeracao) {
            numeracao(p);
            return;
        }
        // Comes before the font and colour tables, so that a \* group nested in a font entry is
        // ignored and its text does not end up in the font's name.
        if (abreDestino(p, asterisco))
            return;
        if (e.destino == Destino::Fontes) {
            palavraDasFontes(p, n);
            return;
        }
        if (e.destino == Destino::Cores) {
            palavraDasCores(p, n);
            return;
        }
        if (palavraDasListas(p, n) || palavraDeCaractere(p, n, liga) || palavraDeParagrafo(p, n))
            return;
        palavraDeTabela(p, n);
    }

    // Inside {\pict ...}: the picture's kind, goal size, scale and data.
    void palavraDaFigura(const QByteArray &p, bool temNumero, int n)
    {
        if (p == "pngblip" || p == "jpegblip")
            m_figuraAceita = true;
        else if (p == "picwgoal")
            m_figuraLargura = n;
        else if (p == "pichgoal")
            m_figuraAltura = n;
        else if (p == "picscalex")
            m_escalaX = n;
        else if (p == "picscaley")
            m_escalaY = n;
        else if (p == "bin" && temNumero)
            dadosBinarios(n);
    }

    // A word that opens a destination of the group: the tables, a picture,
    // a numbering, those whose content is the document's, those ignored
    // and any other after "\*". False for any other word.
    bool abreDestino(const QByteArray &p, bool asterisco)
    {
        // Changes the innermost state alone, so the destination ends with its group. The known
        // names are tested before the asterisk, which lets {\*\pn ...} and {\*\shppict ...}
        // through.
        Estado &e = estado();
        if (p == "fonttbl") {
            e.destino = Destino::Fontes;
            return true;
        }
        if (p == "colortbl") {
            e.destino = Destino::Cores;
            return true;
        }
        if (p == "pict") {
            e.destino = Destino::Figura;
            // Clears what the previous picture left; a scale of 100 holds if the picture gives
            // none.
            m_figura.clear();
            m_figuraAceita = false;
            m_figuraLargura = m_figuraAltura = 0;
            m_escalaX = m_escalaY = 100;
            return true;
        }
        if (p == "pn") {
            e.destino = Destino::Numeracao;
            // Decimal unless numeracao meets a word for another style. It is stored in the
            // paragraph, so it outlasts this group.
            m_par.lista = QTextListFormat::ListDecimal;
            return true;
        }
        if (p == "shppict" || p == "fldrslt" || p == "result" || p == "object")
            return true; // their content is the document's
        // Among them pntext, the number written out as text, which the QTextList draws itself, and
        // nonshppict, a second copy of the picture in shppict.
        static const char *const kIgnorados[] = {
            "pntext",       "stylesheet", "info",      "header",    "footer",
            "headerl",      "headerr",    "headerf",   "footerl",   "footerr",
            "footerf",      "footnote",   "fldinst",   "listtable", "listoverridetable",
            "revtbl",       "rsidtbl",    "xmlnstbl",  "themedata", "colorschememapping",
            "latentstyles", "datastore",  "generator", "objdata",   "nonshppict",
            "pntxta",       "pntxtb",     "pgdsctbl",  "filetbl",   "bkmkstart",
            "bkmkend",      "annotation", "atnid",     "atnauthor"};
        const bool ignorado = std::any_of(std::begin(kIgnorados), std::end(kIgnorados),
                                          [&](const char *ig) { return p == ig; });
        if (ignorado || asterisco) {
            e.destino = Destino::Ignorar;
            return true;
        }
        return false;
    }

    // \fN starts an entry. A name still pending belongs to the previous number, so it is stored
    // before m_fonteAtual changes.
    void palavraDasFontes(const QByteArray &p, int n)
    {
        if (p != "f")
            return;
        if (!m_nomeFonte.isEmpty())
            guardaFonte();
        m_fonteAtual = n;
    }

    // m_corDefinida tells an entry with components, even all zero, from an empty one.
    void palavraDasCores(const QByteArray &p, int n)
    {
        if (p == "red")
            m_corAtual.setRed(n), m_corDefinida = true;
        else if (p == "green")
            m_corAtual.setGreen(n), m_corDefinida = true;
        else if (p == "blue")
            m_corAtual.setBlue(n), m_corDefinida = true;
    }

    // The words of the page, of the paragraph's measures and of the special
    // characters, as their tables give them.
    bool palavraDasListas(const QByteArray &p, int n)
    {
        for (const PalavraPagina &w : kPalavrasPagina) {
            if (p == w.palavra) {
                m_pagina.*w.campo = n;
                return true;
            }
        }
        // Acts on the paragraph as a whole, even after its text has begun, because the format is
        // taken when the paragraph ends.
        for (const PalavraParagrafo &w : kPalavrasParagrafo) {
            if (p == w.palavra) {
                m_par.*w.campo = n;
                return true;
            }
        }
        for (const PalavraCaractere &w : kPalavrasCaractere) {
            if (p == w.palavra) {
                caractere(QChar(w.caractere));
                return true;
            }
        }
        return false;
    }

    // The header's words and the group's character state.
    bool palavraDeCaractere(const QByteArray &p, int n, bool liga)
    {
        Estado &e = estado();
        if (p == "deff")
            m_fontePadrao = n;
        else if (p == "uc")
            e.uc = n;
        else if (p == "u") {
            caractere(QChar(ushort(short(n))));
            m_pularAnsi = e.uc;
        } else if (p == "plain") {
            const Destino d = e.destino;
            const int uc = e.uc;
            e = Estado();
            e.destino = d;
            e.uc = uc;
        } else if (p == "b")
            e.negrito = liga;
        else if (p == "i")
            e.italico = liga;
        else if (p == "ul")
            e.sublinhado = liga;
        else if (p == "ulnone")
            e.sublinhado = false;
        else if (p == "strike")
            e.riscado = liga;
        else if (p == "fs")
            e.tamanho = n > 0 ? n : 24;
        else if (p == "f")
            e.fonte = n;
        else if (p == "cf")
            e.cor = n;
        else if (p == "highlight" || p == "cb")
            e.fundo = n;
        else
            return false;
        return true;
    }

    // These words change m_par, which \par does not reset: the next paragraph inherits alignment,
    // tabs, list and table membership until a \pard.
    bool palavraDeParagrafo(const QByteArray &p, int n)
    {
        if (p == "pard")
            m_par = Paragrafo();
        else if (p == "par")
            fimDoParagrafo();
        else if (p == "ql")
            m_par.alinhamento = Qt::AlignLeft;
        else if (p == "qr")
            m_par.alinhamento = Qt::AlignRight;
        else if (p == "qc")
            m_par.alinhamento = Qt::AlignHCenter;
        else if (p == "qj")
            m_par.alinhamento = Qt::AlignJustify;
        else if (p == "slmult")
            m_par.slmult = n != 0;
        else if (p == "tx")
            m_par.tabs << n;
        else if (p == "intbl")
            m_par.naTabela = true;
        else
            return false;
        return true;
    }

    // \cell and \row move the finished parts one level up: runs to a paragraph, paragraphs to a
    // cell, cells to a row, rows to the pending table.
    void palavraDeTabela(const QByteArray &p, int n)
    {
        if (p == "trowd") {
            m_linha = Linha();
        } else if (p == "cellx") {
            m_linha.cellx << n;
        } else if (p == "cell") {
            // Done even without text, so an empty cell still holds one paragraph with its format.
            fechaParagrafoNaCelula();
            m_linha.celulas.push_back(std::move(m_celula));
            m_celula.clear();
        } else if (p == "row") {
            // Text after the last \cell still makes a cell of its own instead of leaking into the
            // next row.
            if (!m_pedacos.empty() || !m_celula.empty()) {
                fechaParagrafoNaCelula();
                m_linha.celulas.push_back(std::move(m_celula));
                m_celula.clear();
            }
            m_linhas.push_back(std::move(m_linha));
            m_linha = Linha();
        }
    }

    // \binN: the next n bytes of the file are the picture's data.
    void dadosBinarios(int n)
    {
        // Also catches a negative count too large for an int, which controle turns into -1.
        if (n < 0)
            throw ERtfError(QStringLiteral("O arquivo RTF está danificado: uma figura declara uma quantidade "
                                           "negativa de dados binários !"));
        // Checked first because mid() would quietly return fewer bytes than asked for.
        if (qsizetype(n) > m_rtf.size() - m_pos)
            throw ERtfError(QStringLiteral("O arquivo RTF está incompleto: uma figura declara mais dados "
                                           "binários do que o arquivo contém !"));
        // Stored as hexadecimal, the form of pictures written as text, so that fimDaFigura decodes
        // both alike.
        m_figura.append(m_rtf.mid(m_pos, n).toHex());
        // The data may contain braces and backslashes, which must not reach the main loop.
        m_pos += n;
    }

    // Inside {\*\pn ...}: the numbering style of the paragraph.
    void numeracao(const QByteArray &p)
    {
        // A word not listed here leaves the decimal style set by \pn.
        if (p == "pnlvlblt")
            m_par.lista = QTextListFormat::ListDisc;
        else if (p == "pndec")
            m_par.lista = QTextListFormat::ListDecimal;
        else if (p == "pnlcltr")
            m_par.lista = QTextListFormat::ListLowerAlpha;
        else if (p == "pnucltr")
            m_par.lista = QTextListFormat::ListUpperAlpha;
        else if (p == "pnlcrm")
            m_par.lista = QTextListFormat::ListLowerRoman;
        else if (p == "pnucrm")
            m_par.lista = QTextListFormat::ListUpperRoman;
        else if (p == "pntxta" || p == "pntxtb")
            estado().destino = Destino::Ignorar;
    }

    void ansi(QChar c)
    {
        if (m_pularAnsi > 0) {
            --m_pularAnsi;
            return;
        }
        caractere(c);
    }

    // Where each character ends up, by destination; the text of numbering and ignored groups is
    // dropped.
    void caractere(QChar c)
    {
        if (m_pilha.empty())
            return;
        Estado &e = estado();
        switch (e.destino) {
        case Destino::Texto:
            break;
        case Destino::Fontes:
            if (c == QLatin1Char(';'))
                guardaFonte();
            else
                m_nomeFonte += c;
            return;
        case Destino::Cores:
            if (c == QLatin1Char(';')) {
                // In "{\colortbl;\red255\green0\blue0;}" the first ';' stores an invalid colour as
                // entry 0 and the second stores red as entry 1, the one \cf1 selects.
                m_cores.push_back(m_corDefinida ? m_corAtual : QColor());
                ++m_versaoTabelas;
                // Back to black, so that a component the next entry leaves out counts as zero.
                m_corAtual = QColor(0, 0, 0);
                m_corDefinida = false;
            }
            return;
        case Destino::Figura:
            // Line breaks and spaces between the digits are dropped.
            if (c.unicode() < 0x80 && isxdigit(c.unicode()))
                m_figura.append(char(c.unicode()));
            return;
        default:
            return;
        }
        const ChaveFormato chave = chaveFormato();
        // Extends the last run while the format stays the same; a picture in between starts a new
        // run.
        if (!m_pedacos.empty() && !m_pedacos.back().figura && m_pedacos.back().chave == chave)
            m_pedacos.back().texto += c;
        else
            m_pedacos.push_back({QString(c), formatoDaChave(chave), false, chave});
    }

    void guardaFonte()
    {
        QString nome = m_nomeFonte.trimmed();
        if (nome.endsWith(QLatin1Char(';')))
            nome.chop(1);
        // A name without a number, or a number without a name, is not stored.
        if (m_fonteAtual >= 0 && !nome.isEmpty())
            m_fontes[m_fonteAtual] = nome, ++m_versaoTabelas;
        // Left empty so that the closing brace after a ';' does not store the entry twice.
        m_nomeFonte.clear();
    }

    ChaveFormato chaveFormato() const
    {
        const Estado &e = m_pilha.back();
        // With the default font resolved here, text with no \f and text that names the default
        // font share a run.
        return {e.fonte >= 0 ? e.fonte : m_fontePadrao, e.tamanho, e.cor, e.fundo, e.negrito, e.italico,
                e.sublinhado, e.riscado, m_versaoTabelas};
    }

    // The format of a run, shared with the earlier runs of the same state
    // (a document mostly goes back and forth between a few).
    QTextCharFormat formatoDaChave(const ChaveFormato &chave)
    {
        for (const auto &[k, f] : m_formatos)
            if (k == chave)
                return f;
        // Keeps the search short by dropping the format built first.
        if (m_formatos.size() >= 16)
            m_formatos.erase(m_formatos.begin());
        // formatoCaractere reads the current group rather than the key, so the key must have been
        // made from that same state.
        m_formatos.emplace_back(chave, formatoCaractere());
        return m_formatos.back().second;
    }

    QTextCharFormat formatoCaractere() const
    {
        const Estado &e = m_pilha.back();
        QTextCharFormat f;
        const auto fonte = m_fontes.find(e.fonte >= 0 ? e.fonte : m_fontePadrao);
        // A number missing from the font table leaves the family unset, and the document's own
        // font applies.
        if (fonte != m_fontes.end())
            f.setFontFamilies({fonte->second});
        // 24 half-points are 12 points.
        f.setFontPointSize(e.tamanho / 2.0);
        f.setFontWeight(e.negrito ? QFont::Bold : QFont::Normal);
        f.setFontItalic(e.italico);
        f.setFontUnderline(e.sublinhado);
        f.setFontStrikeOut(e.riscado);
        // Index 0, an index beyond the table and an undefined entry all leave the default colour.
        if (e.cor > 0 && e.cor < int(m_cores.size()) && m_cores[size_t(e.cor)].isValid())
            f.setForeground(m_cores[size_t(e.cor)]);
        if (e.fundo > 0 && e.fundo < int(m_cores.size()) && m_cores[size_t(e.fundo)].isValid())
            f.setBackground(m_cores[size_t(e.fundo)]);
        return f;
    }

    // Decodes the collected data and adds the picture to the pending runs, so that it keeps its
    // place within the text.
    void fimDaFigura()
    {
        if (!m_figuraAceita)
            return;
        // QImage recognises the format from the data itself; data it cannot decode gives a null
        // image and no run.
        const QImage imagem = QImage::fromData(QByteArray::fromHex(m_figura));
        m_figura.clear();
        if (imagem.isNull())
            return;
        // The map only grows, so its size gives a new name each time: rtf-imagem-1, rtf-imagem-2.
        const QString nome = QStringLiteral("rtf-imagem-%1").arg(m_figuras.size() + 1);
        m_figuras[nome] = imagem;
        QTextImageFormat f;
        f.setName(nome);
        // The goal size is in twips and wins over the image's own pixels. An image 200 pixels wide
        // with no goal and a scale of 50 is shown 100 wide.
        const double largura =
            m_figuraLargura > 0 ? double(m_figuraLargura) / kTwipsPorPixel : imagem.width();
        const double altura = m_figuraAltura > 0 ? double(m_figuraAltura) / kTwipsPorPixel : imagem.height();
        f.setWidth(std::round(largura * m_escalaX / 100.0));
        f.setHeight(std::round(altura * m_escalaY / 100.0));
        m_pedacos.push_back({QString(QChar::ObjectReplacementCharacter), f, true});
    }

    // Copies the format, which the next paragraph may inherit, but moves the runs out, so that
    // m_pedacos starts empty.
    ParagrafoLido tomaParagrafo()
    {
        ParagrafoLido p{m_par, std::move(m_pedacos)};
        m_pedacos.clear();
        return p;
    }

    void fechaParagrafoNaCelula() { m_celula.push_back(tomaParagrafo()); }

    void fimDoParagrafo()
    {
        if (m_par.naTabela) {
            fechaParagrafoNaCelula();
            return;
        }
        // Must come before the paragraph is recorded, or the table that precedes it would be
        // placed after it.
        fechaTabela();
        m_ordem.push_back(int(m_saida.size()));
        m_saida.push_back(tomaParagrafo());
    }

    // Collected rows become one table when something outside the table follows, or at the end of
    // the text.
    void fechaTabela()
    {
        if (m_linhas.empty())
            return;
        m_tabelas.push_back(std::move(m_linhas));
        m_linhas.clear();
        // Taken after the push: the first table gives -1, which Ler turns back into index 0.
        m_ordem.push_back(-int(m_tabelas.size()));
    }

    // Rescues what the file left open: first a cell without its \cell or \row, then the table,
    // then text without a final \par. With nothing pending, no empty paragraph is added.
    void fimDoTexto()
    {
        if (!m_celula.empty() || (m_par.naTabela && !m_pedacos.empty())) {
            fechaParagrafoNaCelula();
            m_linha.celulas.push_back(std::move(m_celula));
            m_linhas.push_back(std::move(m_linha));
        }
        fechaTabela();
        if (!m_pedacos.empty()) {
            m_ordem.push_back(int(m_saida.size()));
            m_saida.push_back(tomaParagrafo());
        }
    }

    const QByteArray &m_rtf;
    TPaginaRtf &m_pagina;
    int m_pos = 0;
    std::vector<Estado> m_pilha;
    bool m_asterisco = false;
    int m_pularAnsi = 0;

    std::map<int, QString> m_fontes;
    int m_fontePadrao = 0;
    // -1 until the first \f of the font table; guardaFonte discards a name read before that.
    int m_fonteAtual = -1;
    QString m_nomeFonte;
    std::vector<QColor> m_cores;
    // Raised with every font or colour stored, which makes the formats kept in m_formatos for
    // older versions stop matching.
    unsigned m_versaoTabelas = 0;
    std::vector<std::pair<ChaveFormato, QTextCharFormat>> m_formatos;
    QColor m_corAtual{0, 0, 0};
    bool m_corDefinida = false;

    QByteArray m_figura;
    bool m_figuraAceita = false;
    int m_figuraLargura = 0, m_figuraAltura = 0, m_escalaX = 100, m_escalaY = 100;

    // Outside the group stack: closing a group does not undo paragraph words, \pard does.
    Paragrafo m_par;
    std::vector<Pedaco> m_pedacos;
    Celula m_celula;
    Linha m_linha;
    std::vector<Linha> m_linhas;
};

} // namespace

// Replaces the content of doc with the text read. pagina may be null if the page measures are not
// wanted.
void Ler(const QByteArray &rtf, QTextDocument &doc, TPaginaRtf *pagina)
{
    // Filled locally and copied out at the end, so the caller's page stays as it was if reading
    // throws.
    TPaginaRtf p;
    Leitor leitor(rtf, p);
    leitor.ler(); // throws before the document is touched
    // The document is filled in one edit and without undo steps: loading a
    // file is not an edit to take back, and one edit lays the text out once.
    const bool desfazer = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    // Added after clear(), which also drops the document's resources, and before the text that
    // refers to them by name.
    for (const auto &[nome, imagem] : leitor.m_figuras)
        doc.addResource(QTextDocument::ImageResource, QUrl(nome), imagem);
    QTextCursor edicao(&doc);
    // The edit block belongs to the document, so it also covers the cursors Emissor uses, those of
    // table cells included.
    edicao.beginEditBlock();
    Emissor emissor{QTextCursor(&doc)};
    for (int i : leitor.m_ordem) {
        if (i >= 0)
            emissor.paragrafo(leitor.m_saida[size_t(i)]);
        else
            emissor.tabela(leitor.m_tabelas[size_t(-i - 1)]);
    }
    edicao.endEditBlock();
    doc.setUndoRedoEnabled(desfazer);
    if (pagina)
        *pagina = p;
}

} // namespace rtfdoc
