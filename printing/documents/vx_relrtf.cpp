/*
 * Merges RTF templates by plain text substitution in a single working file that the steps below
 * share through rtf_getfilename. For editing, the template goes from rtf_memofield to that file,
 * through the current editor, and back cleaned into the field. For a merge, the file must already
 * hold the template: rtf_convertdatasettolist expands list sections in it, then
 * rtf_generatedocument cleans placeholders, resolves conditional blocks and fills in rtf_flags.
 * List sections go first, because a block naming a dataset field is unknown to rtf_flags and would
 * hold up the blocks after it. WordReplace does the substitutions and the escaping for both kinds
 * of merge.
 */
#include "vx_relrtf.h"

#include "camposmoeda.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/usertemp.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_string.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <vector>

TReplaceFlags rtf_flags;
TRtfMemoField rtf_memofield;
bool rtf_documentview = false;

// Pure ASCII, so the QString::fromLatin1 in rtf_edittextstart reads it exactly. Some pieces break
// in the middle of a control word ("\\formshad" and "e") and the compiler joins them, so no blank
// may be put at such a joint.
const char RTF_MODELO_VAZIO[] =
    "{\\rtf1\\ansi\\ansicpg1252\\uc1 "
    "\\deff0\\deflang1046\\deflangfe1046{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2"
    "{\\*\\panose 02020603050405020304}Times New Roman;}{\\f28\\froman\\fcharset238\\fprq2 Times New Roman "
    "CE;}"
    "{\\f29\\froman\\fcharset204\\fprq2 Times New Roman Cyr;}\r\n"
    "{\\f31\\froman\\fcharset161\\fprq2 Times New Roman Greek;}{\\f32\\froman\\fcharset162\\fprq2 Times New "
    "Roman "
    "Tur;}{\\f33\\froman\\fcharset177\\fprq2 Times New Roman (Hebrew);}{\\f34\\froman\\fcharset178\\fprq2 "
    "Times "
    "New Roman (Arabic);}{\\f35\\froman\\fcharset186\\fprq2 Times New Roman Baltic;}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
    "\\red0\\green255\\blue0;"
    "\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255\\blue255;"
    "\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
    "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;"
    "\\red192\\green192\\blue192;}\r\n"
    "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\fs24"
    "\\lang1046\\langfe1046\\cgrid\\langnp1046\\langfenp1046 \\snext0 Normal;}{\\*\\cs10 \\additive "
    "\\ssemihidden "
    "Default Paragraph Font;}}\r\n"
    "{\\info{\\author Usuario}{\\operator Usuario}{\\creatim\\yr2007\\mo9\\dy17\\hr14\\min41}"
    "{\\revtim\\yr2007\\mo9\\dy17\\hr14\\min41}{\\version1}{\\edmins0}{\\nofpages1}{\\nofwords0}{\\nofchars0}"
    "{\\nofcharsws0}}\r\n"
    "\\paperw11906\\paperh16838\\margl1701\\margr1701\\margt1417\\margb1417 \\deftab708\\widowctrl\\ftnbj"
    "\\aenddoc\\hyphhotz425\\noxlattoyen\\expshrtn\\noultrlspc\\dntblnsbdb\\nospaceforul\\hyphcaps0\\formshad"
    "e"
    "\\horzdoc\\dgmargin\\dghspace180\\dgvspace180\\dghorigin1701\\dgvorigin1417\\dghshow1\\dgvshow1\r\n"
    "\\jexpand\\viewkind1\\viewscale100\\pgbrdrhead\\pgbrdrfoot\\splytwnine\\ftnlytwnine\\htmautsp\\nolnhtadj"
    "tbl"
    "\\useltbaln\\alntblind\\lytcalctblwd\\lyttblrtgr\\lnbrkrule \\fet0\\sectd "
    "\\linex0\\headery708\\footery708"
    "\\colsx708\\endnhere\\sectlinegrid360\\sectdefaultcl \r\n"
    "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}{\\*\\pnseclvl2\\pnucltr\\pnstart1"
    "\\pnindent720\\pnhang {\\pntxta .}}{\\*\\pnseclvl3\\pndec\\pnstart1\\pnindent720\\pnhang {\\pntxta .}}"
    "{\\*\\pnseclvl4\\pnlcltr\\pnstart1\\pnindent720\\pnhang {\\pntxta )}}\r\n"
    "{\\*\\pnseclvl5\\pndec\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}{\\pntxta )}}{\\*\\pnseclvl6\\pnlcltr"
    "\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}{\\pntxta )}}{\\*\\pnseclvl7\\pnlcrm\\pnstart1\\pnindent720"
    "\\pnhang {\\pntxtb (}{\\pntxta )}}{\\*\\pnseclvl8\\pnlcltr\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}"
    "{\\pntxta )}}\r\n"
    "{\\*\\pnseclvl9\\pnlcrm\\pnstart1\\pnindent720\\pnhang {\\pntxtb (}{\\pntxta )}}\r\n"
    "\\pard\\plain \\ql \\li0\\ri0\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 "
    "\\fs24"
    "\\lang1046\\langfe1046\\cgrid\\langnp1046\\langfenp1046 \r\n"
    "{\\par }}\r\n";

namespace {

const QString kSeNulo = QStringLiteral("#=SE-NULO[");
const QString kFimSeNulo = QStringLiteral("#=FIM-SE-NULO[");
const QString kFechaMarcador = QStringLiteral("]#");
// Counts passes, not blocks resolved. The limit is what ends the loop when a name is unknown,
// since that block stays in the text and is found again.
constexpr int kPassagensBlocos = 101;

QString traceRelRtf(int n)
{
    return QStringLiteral("RELRTF%1").arg(n);
}

// Until the template editor window sets its own, the desktop's program for
// ".rtf" shows the file.
TRtfEditor &editorRtf()
{
    // Built on the first call, so it is ready however early rtf_seteditor runs. The reference
    // handed out is what rtf_seteditor assigns to.
    static TRtfEditor editor = rtf_editorexterno;
    return editor;
}

// The three characters that RTF reads as syntax. valorRtf uses the test to escape values,
// LimparModelo and ScanDocFlags to find control words that ended up inside a placeholder.
bool ehInicioControle(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}');
}

const QString &marcaParagrafo()
{
    // The blank at the end closes the control word; without it the letters that follow would be
    // read as part of its name.
    static const QString par = QStringLiteral(" \\par ");
    return par;
}

// A value as the merge counts it: its line breaks as paragraph marks, whose
// six characters count in a width like any other, with where each mark
// starts, so that the value's own backslashes are told from the marks'.
struct ValorPlano
{
    QString texto;
    // Offsets into texto in ascending order, because juntaPartes appends from left to right.
    // valorRtf depends on this order: it goes through them once, beside the text.
    std::vector<qsizetype> marcas;
};

// CR LF, then LF CR, then a lone CR become paragraph marks, in that order,
// as three passes over the whole value would; a lone LF stays.
void juntaPartes(const QString &texto, int passo, ValorPlano &v)
{
    static const QString kQuebras[] = {QStringLiteral("\r\n"), QStringLiteral("\n\r"), QStringLiteral("\r")};
    // No kind of break is left to look for, so the piece goes in as it is, with its lone LFs.
    if (passo == 3) {
        v.texto += texto;
        return;
    }
    // Each piece is searched again for the next kind of break. "a\r\n\rb" splits into "a" and
    // "\rb", and the second piece splits once more at its CR, so the marks start at 1 and 7.
    const QStringList partes = texto.split(kQuebras[passo]);
    for (qsizetype i = 0; i < partes.size(); ++i) {
        if (i > 0) {
            // Noted before the mark is appended, so that it is the position of the mark's first
            // character.
            v.marcas.push_back(v.texto.size());
            v.texto += marcaParagrafo();
        }
        juntaPartes(partes[i], passo + 1, v);
    }
}

ValorPlano valorPlano(const QString &valor)
{
    ValorPlano v;
    v.texto.reserve(valor.size());
    juntaPartes(valor, 0, v);
    return v;
}

// The first n characters of a plain value as RTF text: the characters that
// RTF reads as syntax escaped, so that no value (a customer's name) can bring
// fields or objects into a file an outside program opens. The value is cut
// before it is escaped, so no cut leaves half an escape; a paragraph mark
// that the cut splits becomes blanks of the same width.
QString valorRtf(const ValorPlano &v, qsizetype n)
{
    // A width larger than the value is allowed and means the whole value; alinhado passes its full
    // width and adds the padding itself.
    n = std::min(n, v.texto.size());
    QString r;
    r.reserve(n + n / 8);
    auto marca = v.marcas.begin();
    for (qsizetype i = 0; i < n; ++i) {
        if (marca != v.marcas.end() && *marca == i) {
            ++marca;
            // With "a\r\nb" cut to 4 characters, the mark starts at 1 and only 3 of its 6
            // characters fit, so the result is "a" and three blanks.
            const qsizetype cabe = std::min(marcaParagrafo().size(), n - i);
            r += cabe == marcaParagrafo().size() ? marcaParagrafo() : QString(cabe, QLatin1Char(' '));
            // One less than the width used, since the loop adds the last step.
            i += cabe - 1;
            continue;
        }
        const QChar c = v.texto[i];
        // The backslash added here is not counted in n: "a{b" cut to 2 gives "a\{", which shows as
        // two characters on the page.
        if (ehInicioControle(c))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

// Cuts or pads a value to exactly largura visible characters. D puts the blanks before the value,
// E after it, and any other letter on both sides.
QString alinhado(const ValorPlano &valor, QChar tipo, int largura)
{
    // Measured on the plain text, not on the escaped text. For "{a" in a width of 5 it is 2, so 3
    // blanks are added, although the escaped value already has 3 characters.
    const qsizetype tamanho = std::min<qsizetype>(valor.texto.size(), largura);
    const QString v = valorRtf(valor, largura);
    const qsizetype falta = largura - tamanho;
    if (tipo == QLatin1Char('D'))
        return QString(falta, QLatin1Char(' ')) + v;
    if (tipo == QLatin1Char('E'))
        return v + QString(falta, QLatin1Char(' '));
    // Centred: a blank on each side at a time, so an odd remainder leaves
    // the extra blank on the left once the text is cut to the width.
    const qsizetype esquerda = (falta + 1) / 2;
    // "abc" centred in 6 leaves 3 blanks: 2 go before the value and 1 after it.
    return QString(esquerda, QLatin1Char(' ')) + v + QString(falta - esquerda, QLatin1Char(' '));
}

// The message of a conditional block that could not be resolved.
void erroEstrutura(const char *inicio, const QString &marcador, const QString &bloco, const QString &nome)
{
    // The block's text is empty here when no end mark was found for the name.
    MsgErro(QStringLiteral("Erro"), QString::fromUtf8(inicio) + QLatin1Char('"') + marcador +
                                        QStringLiteral("\" !\rTexto encontrado: ") + bloco +
                                        QStringLiteral("\rMarcador encontrado: ") + nome);
}

// Resolves the conditional blocks of the text, at most 101 of them.
// Lookup gives a name's value: false when the name is unknown (the block
// is then found again on every later pass, so none after it is resolved),
// else whether the block stays. Unknown answers true and stops the
// resolution itself when it has already said why.
using TConsultaBloco = std::function<bool(const QString &nome, bool &mantem, bool &parar)>;

// Takes the first start mark in the text on each pass, so an outer block is decided before the
// blocks inside it. If it stays, its marks go and the inner ones come up on later passes; if it
// goes, they go with it.
void resolverBlocos(QString &texto, const TConsultaBloco &consulta)
{
    for (int passagem = 0; passagem < kPassagensBlocos; ++passagem) {
        if (!texto.contains(kFimSeNulo))
            return;
        // Cannot hit an end mark, where "#=" is followed by "FIM-".
        const qsizetype inicio = texto.indexOf(kSeNulo);
        if (inicio < 0)
            return;
        const qsizetype inicioNome = inicio + kSeNulo.size();
        // The name runs to the next "]#" and keeps its own delimiters: "#=SE-NULO[#NOME#]#" gives
        // "#NOME#".
        const qsizetype fimNome = texto.indexOf(kFechaMarcador, inicioNome);
        if (fimNome < 0)
            return;
        const QString nome = texto.mid(inicioNome, fimNome - inicioNome);
        const QString marcaInicio = kSeNulo + nome + kFechaMarcador;
        const QString marcaFim = kFimSeNulo + nome + kFechaMarcador;
        const qsizetype fim = texto.indexOf(marcaFim, inicio);
        // Left empty when this name has no end mark. WordReplace returns false for an empty Flag,
        // which is how the removal below gets to its error message.
        const QString bloco = fim < 0 ? QString() : texto.mid(inicio, fim + marcaFim.size() - inicio);

        bool mantem = false, parar = false;
        if (!consulta(nome, mantem, parar)) {
            if (parar)
                return;
            continue;
        }
        if (mantem) {
            // WordReplace acts on every occurrence, so a kept name loses the marks of all its
            // blocks in this one pass. Its false result means that the text did not change, which
            // is taken here as a broken structure.
            if (!WordReplace(texto, marcaInicio, QString())) {
                erroEstrutura("Erro no início da estrutura ", QStringLiteral("#=SE-NULO[]#"), bloco, nome);
                return;
            }
            if (!WordReplace(texto, marcaFim, QString())) {
                erroEstrutura("Erro no fim da estrutura ", QStringLiteral("#=FIM-SE-NULO[]#"), bloco, nome);
                return;
            }
        } else if (!WordReplace(texto, bloco, QString())) {
            erroEstrutura("Provável erro na estrutura ", QStringLiteral("#=SE-NULO[]#"), bloco, nome);
            return;
        }
    }
}

// Gives Extenso its second argument. CampoMoeda is asked only about BCD and floating fields; for
// other types the answer is false.
bool ehMoeda(const vxdb::Field &f)
{
    return (f.DataType() == vxdb::FieldType::BCD || f.DataType() == vxdb::FieldType::Float) && CampoMoeda(f);
}

// A field's placeholders in one record of a list section.
void substituirCampo(QString &texto, const vxdb::Field &f)
{
    const QString nome = QLatin1Char('#') + f.FieldName();
    // The closing "#" keeps the plain placeholder from matching the start of "#NOME_EXTENSO#".
    const QString simples = nome + QLatin1Char('#');
    const QString extenso = nome + QStringLiteral("_EXTENSO#");
    if (f.IsNull()) {
        // An empty value still fills the width variants: "#NOME#D020" becomes 20 blanks, so
        // columns stay aligned on records without a value.
        WordReplace(texto, simples, QString());
        return;
    }
    switch (f.DataType()) {
    case vxdb::FieldType::Memo:
        WordReplace(texto, simples, f.AsString());
        return;
    case vxdb::FieldType::BCD:
    case vxdb::FieldType::Float:
        WordReplace(texto, simples, FieldDisplayText(f));
        WordReplace(texto, extenso, Extenso(f.AsFloat(), ehMoeda(f)));
        return;
    case vxdb::FieldType::Date:
        WordReplace(texto, simples, FieldDisplayText(f));
        // The two placeholders for a date in words differ only in the second argument given to
        // DataExtenso.
        WordReplace(texto, extenso, DataExtenso(f.AsDate(), 2));
        WordReplace(texto, nome + QStringLiteral("_EXTENSO2#"), DataExtenso(f.AsDate(), 1));
        return;
    case vxdb::FieldType::SmallInt:
    case vxdb::FieldType::LargeInt:
        WordReplace(texto, simples, FieldDisplayText(f));
        // Extenso takes a double, which holds whole numbers exactly up to 2^53.
        WordReplace(texto, extenso, Extenso(static_cast<double>(f.AsLargeInt()), false));
        return;
    default: // texts, 32-bit integers, times, timestamps
        WordReplace(texto, simples, FieldDisplayText(f));
        return;
    }
}

// Inside the placeholders of a list section, a control word up to its blank
// goes when the blank comes before the placeholder's closing "#". The walk
// covers as many positions as the section had before it was cleaned.
QString limparSecao(QString s)
{
    const qsizetype passos = s.size();
    bool dentro = false;
    for (qsizetype i = 0; i < passos && i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('#')) {
            dentro = !dentro;
            continue;
        }
        if (!dentro || (c != QLatin1Char('\\') && c != QLatin1Char('{')))
            continue;
        const qsizetype branco = s.indexOf(QLatin1Char(' '), i);
        const qsizetype fecha = s.indexOf(QLatin1Char('#'), i);
        // In "#\b NOME#" the backslash is at 1, the blank at 3 and the closing "#" at 8, so 3
        // characters go and "#NOME#" is left. In "#NOME\b# x" the "#" comes first and nothing is
        // removed, since the blank lies outside the placeholder.
        if (branco >= 0 && (fecha < 0 || branco < fecha)) {
            s.remove(i, branco - i + 1);
            --i; // what slid into this place is looked at too
        }
    }
    return s;
}

} // namespace

TReplaceFlag *TReplaceFlags::Add()
{
    // Each item has its own allocation, so the pointer returned stays valid while more items are
    // added, until Clear.
    m_items.push_back(std::make_unique<TReplaceFlag>());
    return m_items.back().get();
}

vxdb::Field *TRtfMemoField::field() const
{
    return DataSet && !FieldName.isEmpty() ? DataSet->FindField(FieldName) : nullptr;
}

void rtf_seteditor(TRtfEditor editor)
{
    editorRtf() = editor ? std::move(editor) : TRtfEditor(rtf_editorexterno);
}

void rtf_editorexterno(const QString &arquivo)
{
    if (!ExecAssociatedAndWait(arquivo))
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Nenhum programa para abrir arquivos .rtf foi encontrado neste computador !"));
}

QString rtf_getfilename()
{
    // Nothing in the name depends on the document, so each template written replaces the working
    // file of the one before.
    return rtl::UserTempFile(QFileInfo(vxinifile::programPath()).completeBaseName() +
                             QStringLiteral("tmp.rtf"));
}

void rtf_edittextstart()
{
    TraceExec(QStringLiteral("rtf_edittextstart"), traceRelRtf(1));
    const vxdb::Field *f = rtf_memofield.field();
    // A field that is empty but not null is written as it is; only a null or missing field starts
    // from the empty template.
    WriteFileAll(rtf_getfilename(),
                 f && !f->IsNull() ? f->AsString() : QString::fromLatin1(RTF_MODELO_VAZIO));
}

void rtf_edittext()
{
    TraceExec(QStringLiteral("rtf_edittext"), traceRelRtf(2));
    editorRtf()(rtf_getfilename());
}

void rtf_edittextend()
{
    TraceExec(QStringLiteral("rtf_edittextend"), traceRelRtf(3));
    const QString arquivo = rtf_getfilename();
    // No working file means nothing to take back, so the field is left alone and no message is
    // shown.
    if (!QFileInfo::exists(arquivo))
        return;
    try {
        // The file is rewritten before the field is looked up, so an exception here leaves the
        // field as it was. The field is then loaded from the file itself, and both hold the same
        // cleaned text.
        WriteFileAll(arquivo, LimparModelo(ReadStrFile(arquivo)));
        vxdb::Field *f = rtf_memofield.field();
        if (!f)
            throw rtl::Exception(QStringLiteral("Campo do modelo não definido"));
        f->setAsString(ReadStrFile(arquivo));
    } catch (const std::exception &) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Não foi possível ler o modelo, você deve fechar o editor de "
                               "texto primeiro antes de fechar a tela com os marcadores !"));
        // Returns ahead of the removal below, so the user's edits survive in the file and the call
        // can be repeated once the editor is closed.
        return;
    }
    QFile::remove(arquivo);
}

// Depends on the editor returning only when the user is done, because rtf_edittextend reads the
// file straight afterwards and deletes it.
void rtf_edit()
{
    TraceExec(QStringLiteral("rtf_edit"), traceRelRtf(4));
    rtf_edittextstart();
    rtf_edittext();
    rtf_edittextend();
}

int rtf_getflagbyname(const QString &Name)
{
    // Exact comparison, with case and delimiters. A conditional block must therefore write the
    // name as FlagName has it, as in "#=SE-NULO[#NOME#]#".
    for (int i = 0; i < rtf_flags.Count(); ++i)
        if (rtf_flags.GetItem(i)->FlagName == Name)
            return i;
    return -1;
}

// Converts and measures the value once, then replaces the 300 width variants (three letters,
// widths 1 to 100) and last the bare Flag. The result also tells resolverBlocos whether a mark was
// found.
bool WordReplace(QString &Doc, const QString &Flag, const QString &Value)
{
    // QString::replace matches an empty text at every position, so an empty Flag would scatter the
    // value through the whole document.
    if (Flag.isEmpty())
        return false;
    const QString antes = Doc;
    const ValorPlano valor = valorPlano(Value);
    static const QChar kTipos[] = {QLatin1Char('D'), QLatin1Char('E'), QLatin1Char('C')};
    // The width variants first, so that none becomes the value followed by its suffix.
    if (Doc.contains(Flag)) {
        for (int n = 1; n <= 100; ++n) {
            // Three digits, padded with zeros: n = 5 looks for "#NOME#D005", which the value "Ana"
            // turns into two blanks and "Ana". A width outside 001 to 100 is not a variant, so
            // "#NOME#D101" ends up as "AnaD101".
            const QString largura = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
            for (const QChar tipo : kTipos) {
                const QString variante = Flag + tipo + largura;
                if (Doc.contains(variante))
                    Doc.replace(variante, alinhado(valor, tipo, n));
            }
        }
    }
    Doc.replace(Flag, valorRtf(valor, valor.texto.size()));
    return Doc != antes;
}

// Cuts the text into pairs of "#" from the start, cleans a copy of each pair and puts it back when
// it changed. In "#=SE-NULO[#NOME#]#" the pairs are "#=SE-NULO[#" and "#]#"; the four delimiters
// leave the pairing of the text after it undisturbed.
QString LimparModelo(const QString &Text)
{
    QString texto = Text;
    QString resto = Text;
    while (!resto.isEmpty()) {
        const qsizetype p = resto.indexOf(QLatin1Char('#'));
        if (p < 0)
            break;
        resto.remove(0, p);
        // Searched from 1 to skip the opening "#". A last "#" without a partner becomes a token by
        // itself, which has nothing to clean.
        const qsizetype parceiro = resto.indexOf(QLatin1Char('#'), 1);
        const QString token = parceiro < 0 ? QStringLiteral("#") : resto.left(parceiro + 1);
        resto.remove(0, token.size());

        QString limpo = token;
        for (qsizetype i = 1; i < limpo.size() - 1; ++i) {
            if (!ehInicioControle(limpo[i]))
                continue;
            // The token ends at its closing "#", so a blank found here is inside the placeholder.
            // "#NO\b ME#" loses 3 characters from position 3 and becomes "#NOME#"; a control word
            // with no blank after it stays.
            const qsizetype branco = limpo.indexOf(QLatin1Char(' '), i + 1);
            if (branco < 0)
                continue;
            limpo.remove(i, branco - i + 1);
            i = 0; // the scan starts again after the opening "#"
        }
        limpo.remove(QLatin1Char('\r'));
        limpo.remove(QLatin1Char('\n'));
        if (limpo != token) {
            // Equal tokens earlier in the text have been cleaned by now, so the first match left
            // is normally the current one.
            const qsizetype onde = texto.indexOf(token);
            if (onde >= 0)
                texto.replace(onde, token.size(), limpo);
        }
    }
    return texto;
}

// One walk with two states: dentro between a pair of "#", and aberto within a control word that
// starts at inicio and is conta characters long so far. A control word goes when a blank or a CR
// LF ends it before the closing "#".
QString ScanDocFlags(const QString &Text)
{
    QString s = Text;
    bool dentro = false, aberto = false;
    qsizetype inicio = 0, conta = 0;
    // The last character is never looked at.
    for (qsizetype i = 0; i < s.size() - 1; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('#')) {
            dentro = !dentro;
            aberto = false; // a control word still open at the closing "#" stays
            continue;
        }
        if (!dentro)
            continue;
        if (!aberto) {
            if (ehInicioControle(c)) {
                aberto = true;
                inicio = i;
                conta = 1;
            }
            continue;
        }
        ++conta;
        // Reading s[i + 1] is within bounds because the loop stops one short of the end.
        if (c == QLatin1Char('\r') && s[i + 1] == QLatin1Char('\n')) {
            // The extra character is the LF, not yet counted. In "#\b\r\nNOME#" the count is 3 at
            // the CR, so 4 characters go from position 1 and "#NOME#" is left.
            s.remove(inicio, conta + 1);
            i = inicio - 1;
            aberto = false;
        } else if (c == QLatin1Char(' ')) {
            s.remove(inicio, conta);
            // The loop's increment then lands on the character that moved into the gap, which may
            // open another control word.
            i = inicio - 1;
            aberto = false;
        }
    }
    return s;
}

QString ReScanDocFlags(const QString &Text)
{
    QString s = Text;
    bool dentro = false;
    const auto crlf = [&s](qsizetype i) {
        return i >= 0 && i + 1 < s.size() && s[i] == QLatin1Char('\r') && s[i + 1] == QLatin1Char('\n');
    };
    for (qsizetype i = 0; i < s.size() - 1; ++i) {
        if (s[i] == QLatin1Char('#'))
            dentro = !dentro;
        if (!dentro)
            continue;
        // The pair is tested before the lone CR. Removing the CR by itself would leave its LF in
        // the placeholder, as a lone LF is not removed here.
        if (crlf(i)) {
            s.remove(i, 2);
            // Steps back so that the next turn looks at the character that followed the pair; it
            // may start another break.
            --i;
        }
        if (i >= 0 && i < s.size() && !crlf(i) && s[i] == QLatin1Char('\r')) {
            s.remove(i, 1);
            --i;
        }
    }
    return s;
}

void rtf_convertdatasettolist(const QString &StartMarker, const QString &EndMarker, vxdb::DataSet &DataSet)
{
    TraceExec(QStringLiteral("rtf_convertdatasettolist"), traceRelRtf(5));
    if (!DataSet.Active())
        return;
    const QString arquivo = rtf_getfilename();
    QString texto = ReadStrFile(arquivo);
    const qsizetype inicio = texto.indexOf(StartMarker);
    if (inicio < 0 || EndMarker.isEmpty())
        return;
    // Searched from after the start marker, so both markers may be the same text.
    const qsizetype fim = texto.indexOf(EndMarker, inicio + StartMarker.size());
    if (fim < 0)
        return;
    const QString secao = texto.mid(inicio, fim + EndMarker.size() - inicio);
    QString modelo = secao;
    modelo.remove(0, StartMarker.size());
    modelo.remove(modelo.indexOf(EndMarker), EndMarker.size());
    // Cleaned once, before the loop, so that each record starts from a copy whose placeholders can
    // already be matched.
    modelo = limparSecao(modelo);

    QString resultado;
    // Moves the caller's dataset and leaves it at the end. Without records the result stays empty,
    // and the section disappears together with its markers.
    DataSet.First();
    while (!DataSet.Eof()) {
        QString registro = modelo;
        // Blocks come before fields: filling the fields first would also replace the "#NOME#"
        // inside the block marks, and the field could no longer be found by name.
        resolverBlocos(registro, [&DataSet](const QString &nome, bool &mantem, bool &parar) {
            QString campo = nome;
            campo.remove(QLatin1Char('#'));
            const vxdb::Field *f = DataSet.FindField(campo);
            if (!f) {
                MsgErro(QStringLiteral("Erro"), QStringLiteral("Campo ") + campo +
                                                    QStringLiteral(" definido em \"#=SE-NULO[]#\" não foi "
                                                                   "encontrado no dataset ") +
                                                    DataSet.Name() + QLatin1Char('!'));
                // Stops the blocks of this record only. Its fields are still filled, and the next
                // record tries its blocks again.
                parar = true;
                return false;
            }
            mantem = !f->IsNull();
            return true;
        });
        for (int i = 0; i < DataSet.FieldCount(); ++i)
            substituirCampo(registro, DataSet.Fields(i));
        resultado += registro;
        DataSet.Next();
    }
    // Replaces one section per call, the first one found; texto has not changed since inicio was
    // taken, so the position still holds.
    texto.replace(inicio, secao.size(), resultado);
    WriteFileAll(arquivo, texto);
}

QString rtf_generatedocument()
{
    TraceExec(QStringLiteral("rtf_generatedocument"), traceRelRtf(6));
    // Control words go before line breaks, because a CR LF can be what ends a control word. With
    // the breaks removed first, the word would run into the placeholder's name.
    QString texto = ReScanDocFlags(ScanDocFlags(ReadStrFile(rtf_getfilename())));
    resolverBlocos(texto, [](const QString &nome, bool &mantem, bool &) {
        const int i = rtf_getflagbyname(nome);
        if (i < 0)
            return false;
        // A value of blanks alone counts as empty here, whereas a block in a list section is
        // decided by the field being null.
        mantem = !rtf_flags.GetItem(i)->FlagValue.trimmed().isEmpty();
        return true;
    });
    // Follows the order in which the placeholders were added, after the blocks, whose marks
    // contain the same names and would otherwise be overwritten.
    for (int i = 0; i < rtf_flags.Count(); ++i)
        WordReplace(texto, rtf_flags.GetItem(i)->FlagName, rtf_flags.GetItem(i)->FlagValue);
    return vxtextfile::joinLines(vxtextfile::splitLines(texto));
}

void rtf_convertdocument()
{
    TraceExec(QStringLiteral("rtf_convertdocument"), traceRelRtf(7));
    // The merged text is complete before the file is opened for writing. The placeholders are then
    // gone from the file, so another merge needs the template written to it again.
    WriteFileAll(rtf_getfilename(), rtf_generatedocument());
}

void rtf_geneneretereport()
{
    TraceExec(QStringLiteral("rtf_geneneretereport"), traceRelRtf(8));
    // Clears the flag on every way out, including an exception from the merge or the editor.
    const auto fim = qScopeGuard([] { rtf_documentview = false; });
    MsgInfo(QStringLiteral("Aviso"),
            QStringLiteral(
                "O documento convertido será exibido em um editor de texto, onde você poderá alterar o que "
                "quiser.  A impressão deve ser feita usando o botão IMPRIMIR deste editor. !"));
    rtf_convertdocument();
    // Set only once the merge is done, so that it is true just while the editor has the merged
    // document.
    rtf_documentview = true;
    rtf_edittext();
}
