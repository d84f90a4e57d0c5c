/*
 * Sends receipt lines as Windows-1252 bytes to a raw output that stays open from PtrStart to
 * PtrFinish. The layout methods compose a row and hand it to PtrLine, which applies the column
 * limit and the margins; WriteLine then settles the accents and escreve encodes the row and ends
 * it. Control codes go straight to escreve, so margins, cutting and accent removal do not touch
 * them. PtrStart reloads PrintSetup from the INI file, so values set in memory before it are
 * replaced. While m_aberta is false the printing calls write nothing.
 */
#include "vx_relcupom_dos.h"

#include "platform/os/printers.h"
#include "platform/os/rawprinter.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/exceptions.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_string.h"
#include "vx_textfile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Every line the printer gets ends so.
const QByteArray kFimLinhaCupom = QByteArrayLiteral("\r\n");

// The first n characters (none for a negative n).
QString primeiros(const QString &s, int n)
{
    // QString::left returns the whole string for a negative count, so the count is raised to zero
    // first.
    return s.left(std::max(0, n));
}

// The codes are read as zero-terminated strings, so none of them may contain a zero byte. A row's
// position in the table below is the kind number GetPrintFormatCommand takes.
struct CodigoFormato
{
    const char *liga;
    const char *desliga;
};

// Bold, italic, double width, condensed, form feed.
constexpr CodigoFormato kCodigosFormato[] = {
    {"\x1B\x47", "\x1B\x48"}, {"\x1B\x34", "\x1B\x35"}, {"\x1B\x0E", "\x1B\x14"}, {"\x0F", "\x12"}, {"\x0C", "\x0C"},
};

// The setup's keys in the INI file, with the defaults of a missing key.
struct ChaveInteiraSetup
{
    const char *chave;
    int TVXPrintSetup::*campo;
    int padrao;
};
// Loading and saving both walk these tables, so a new setting of either type needs only its row
// here.
constexpr ChaveInteiraSetup kChavesInteirasSetup[] = {
    {"COLUNAS", &TVXPrintSetup::Colunas, 48},           {"MGESQUERDA", &TVXPrintSetup::MargemEsquerda, 0},
    {"MGDIREITA", &TVXPrintSetup::MargemDireita, 0},    {"MGSUPERIOR", &TVXPrintSetup::MargemSuperior, 0},
    {"MGINFERIOR", &TVXPrintSetup::MargemInferior, 0},
};
struct ChaveSimNaoSetup
{
    const char *chave;
    bool TVXPrintSetup::*campo;
    bool padrao;
};
constexpr ChaveSimNaoSetup kChavesSimNaoSetup[] = {
    {"COMPRIMIR", &TVXPrintSetup::Comprimir, true},
    {"ACENTUAR", &TVXPrintSetup::Acentuar, false},
    {"FORMATAR", &TVXPrintSetup::Formatar, false},
    {"USARASSIGNPRN", &TVXPrintSetup::UsaAssignPrn, false},
};

} // namespace

TVXPrintDos::TVXPrintDos() = default;

// A receipt still open is finished here, bottom margin included; after an explicit PtrFinish this
// does nothing.
TVXPrintDos::~TVXPrintDos()
{
    try {
        PtrFinish();
    } catch (...) {
        // Closing never raises out of a destructor.
    }
}

void TVXPrintDos::LoadConfig()
{
    LoadConfigFile(ini_defaultfilename());
}

// Overwrites the whole setup from the section called Name. The leading :: picks the free function,
// which this method's own name would otherwise hide.
void TVXPrintDos::LoadConfigFile(const QString &fileName)
{
    TVXPrintSetup &s = PrintSetup;
    for (const ChaveInteiraSetup &c : kChavesInteirasSetup)
        s.*c.campo = ::LoadConfigFile(fileName, Name, QString::fromLatin1(c.chave), c.padrao).toInt();
    for (const ChaveSimNaoSetup &c : kChavesSimNaoSetup)
        s.*c.campo = ::LoadConfigFile(fileName, Name, QString::fromLatin1(c.chave), c.padrao).toBool();
    s.Impressora = ::LoadConfigFile(fileName, Name, QStringLiteral("IMPRESSORA"), QStringLiteral("LPT1")).toString();
    // The selected printer asks the print system: only when nothing is stored.
    const QString indice = ::LoadConfigFile(fileName, Name, QStringLiteral("IMPRESSORAINDEX"), QString()).toString();
    bool ok = false;
    s.ImpressoraIndex = indice.trimmed().toInt(&ok);
    // Only a missing or non-numeric value falls back to the selected printer; a stored -1 parses
    // and is kept.
    if (!ok)
        s.ImpressoraIndex = os::selectedPrinter();
}

void TVXPrintDos::SaveConfig()
{
    const TVXPrintSetup &s = PrintSetup;
    const QString file = ini_defaultfilename();
    for (const ChaveInteiraSetup &c : kChavesInteirasSetup)
        SaveConfigFile(file, Name, QString::fromLatin1(c.chave), s.*c.campo);
    for (const ChaveSimNaoSetup &c : kChavesSimNaoSetup)
        SaveConfigFile(file, Name, QString::fromLatin1(c.chave), s.*c.campo);
    SaveConfigFile(file, Name, QStringLiteral("IMPRESSORA"), s.Impressora);
    // Once this is stored, later loads use the number and no longer ask for the selected printer.
    SaveConfigFile(file, Name, QStringLiteral("IMPRESSORAINDEX"), s.ImpressoraIndex);
}

void TVXPrintDos::PtrStart()
{
    LoadConfig();
    const TVXPrintSetup &s = PrintSetup;
    // With no target there is nothing to open; an empty name would otherwise
    // be taken as the program's folder.
    if (s.Impressora.trimmed().isEmpty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Não foi configurada uma impressora para cupons!"));
        return;
    }
    // Drops the output before showing the message, so the calls that follow find the printer
    // closed.
    const auto falha = [this](const QString &msg) {
        m_aberta = false;
        m_saida.reset();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Ocorreu um erro ao imprimir: ") + msg + QStringLiteral("!"));
    };
    try {
        m_aberta = true;
        if (s.UsaAssignPrn) {
            // Printer mode: a raw job on the queue of the chosen printer.
            const QStringList nomes = os::printerSystem().printerNames();
            // The stored index is a position in the current printer list, which may have become
            // shorter since it was saved.
            if (s.ImpressoraIndex < 0 || s.ImpressoraIndex >= nomes.size())
                throw rtl::Exception(QStringLiteral("A impressora selecionada não está mais instalada"));
            os::RawTarget alvo;
            alvo.kind = os::RawTarget::Queue;
            alvo.path = nomes.at(s.ImpressoraIndex);
            m_saida = os::openRawOutput(alvo);
        } else {
            m_saida = os::openRawOutput(s.Impressora, QFileInfo(vxinifile::programPath()).absolutePath());
        }
    } catch (const rtl::Exception &e) {
        falha(e.message());
        return;
    } catch (const std::exception &e) {
        falha(QString::fromLocal8Bit(e.what()));
        return;
    }
    // The top margin goes out before condensed mode is switched on; PtrFinish mirrors this by
    // switching it off before the bottom margin.
    PtrJumpLines(s.MargemSuperior);
    if (s.Comprimir)
        FmtComprime(true);
}

void TVXPrintDos::PtrFinish()
{
    // A second call, or one after a failed start, must not add another line to the cut file.
    if (!m_aberta)
        return;
    try {
        if (PrintSetup.Comprimir)
            FmtComprime(false);
        PtrJumpLines(PrintSetup.MargemInferior);
    } catch (const std::exception &) {
        // The receipt is over; a printer gone now changes nothing.
    }
    // Marked closed before the output is closed, so the state is right even when close raises.
    m_aberta = false;
    try {
        if (m_saida)
            m_saida->close();
    } catch (const std::exception &) {
    }
    m_saida.reset();
    WriteFile(GetDirConfig(QStringLiteral("corta_tudo.dat")), QString());
}

void TVXPrintDos::escreve(const QString &line)
{
    if (!m_aberta || !m_saida)
        return;
    // Control codes pass here too, so they are also followed by CR LF.
    QByteArray bytes = rtl::toCp1252(line);
    bytes += kFimLinhaCupom;
    m_saida->write(bytes);
}

void TVXPrintDos::WriteLine(const QString &text)
{
    if (!m_aberta)
        return;
    escreve(PrintSetup.Acentuar ? OEMToStr(text) : RemoveAcento(text));
}

// The margins come on top of Colunas. With 48 columns and a left margin of 2, a text of 60
// characters goes out as 2 spaces and its first 48 characters; a short text is not padded to the
// full width.
void TVXPrintDos::PtrLine(const QString &text)
{
    const TVXPrintSetup &s = PrintSetup;
    QString t = text;
    if (ExecutaAbreviar)
        Abreviar(text, s.Colunas, t);
    WriteLine(QString(std::max(0, s.MargemEsquerda), QLatin1Char(' ')) + primeiros(t, s.Colunas) +
              QString(std::max(0, s.MargemDireita), QLatin1Char(' ')));
}

void TVXPrintDos::PtrLineCenter(const QString &text)
{
    const bool abreviar = ExecutaAbreviar;
    // Abreviar trims its text, which would strip the left padding that centres the line, so it is
    // off for this call and restored even when the write raises.
    ExecutaAbreviar = false;
    try {
        PtrLineColumns({text}, {paCentro}, {PrintSetup.Colunas}, false);
    } catch (...) {
        ExecutaAbreviar = abreviar;
        throw;
    }
    ExecutaAbreviar = abreviar;
}

// Cuts by characters, not at words. With 48 columns, 100 characters print as 48, then 47 and 5,
// each continuation behind one space that takes up a column.
void TVXPrintDos::PtrLineBreak(const QString &text)
{
    const int n = PrintSetup.Colunas;
    PtrLine(primeiros(text, n));
    const int resto = n - 1;
    // With one column or fewer the step would not be positive and the loop below would never end.
    if (resto <= 0)
        return;
    for (qsizetype i = std::max(0, n); i < text.size(); i += resto)
        PtrLine(QLatin1Char(' ') + text.mid(i, resto));
}

// A missing width counts as 0 and a missing alignment as left. With espaco, widths 20 and 8 make a
// row of 29 characters, so the separators must fit in Colunas too or PtrLine cuts the end.
void TVXPrintDos::PtrLineColumns(const QStringList &texts, const QList<TVXPtrAlinha> &alinhamentos,
                                 const QList<int> &larguras, bool espaco)
{
    QString linha;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int largura = larguras.value(i, 0);
        const QString celula = Alinhar(primeiros(texts.at(i), largura), alinhamentos.value(i, paEsquerda), largura);
        if (espaco && !linha.isEmpty())
            linha += QLatin1Char(' ');
        linha += celula;
    }
    // When all cells have zero width nothing is printed, not even a blank line.
    if (!linha.isEmpty())
        PtrLine(linha);
}

void TVXPrintDos::PtrLineTrace(bool underscore)
{
    PtrLine(QString(std::max(0, PrintSetup.Colunas), underscore ? QLatin1Char('_') : QLatin1Char('-')));
}

void TVXPrintDos::PtrJumpLines(int count)
{
    for (int i = 0; i < count; ++i)
        WriteLine(QString());
}

void TVXPrintDos::PtrCommand(const QString &text)
{
    if (m_aberta)
        escreve(text);
}

void TVXPrintDos::FmtNegrito(bool on)
{
    if (!PrintSetup.Formatar || !m_aberta)
        return;
    QString code;
    GetPrintFormatCommand(0, on, code);
    escreve(code);
}

// Needs Formatar as well as an open printer. With the INI defaults Comprimir is on but Formatar is
// off, so no condensed code is sent.
void TVXPrintDos::FmtComprime(bool on)
{
    if (!PrintSetup.Formatar || !m_aberta)
        return;
    QString code;
    GetPrintFormatCommand(3, on, code);
    escreve(code);
}

void TVXPrintDos::GetPrintFormatCommand(int kind, bool on, QString &text)
{
    if (kind < 0 || kind >= static_cast<int>(std::size(kCodigosFormato)))
        return;
    text = QString::fromLatin1(on ? kCodigosFormato[kind].liga : kCodigosFormato[kind].desliga);
}

QString TVXPrintDos::Alinhar(const QString &text, TVXPtrAlinha alinhamento, int largura)
{
    QString padding(std::max<qsizetype>(0, largura - text.size()), QLatin1Char(' '));
    // Half the padding goes on each side and an odd space goes right: 5 characters in 10 columns
    // get 2 spaces before and 3 after.
    if (alinhamento == paCentro)
        padding.truncate(padding.size() / 2);
    QString r;
    switch (alinhamento) {
    case paDireita:
        r = padding + text;
        break;
    case paCentro:
        r = padding + text + padding;
        if (r.size() < largura)
            r += QLatin1Char(' ');
        break;
    case paEsquerda:
        r = text + padding;
        break;
    }
    // A text longer than the cell gets no padding and is cut here.
    return primeiros(r, largura);
}

// Shortens words to an initial and a point, from the last one back, and leaves the first word
// whole. "MARIA APARECIDA DOS SANTOS" with a maximum of 15 becomes "MARIA A. DOS S.": the words
// after the first measure 20, then 16 with "S.", and 9 with "A.". The result can still exceed the
// maximum, so PtrLine cuts it again.
void TVXPrintDos::Abreviar(const QString &text, int maximo, QString &resultado)
{
    const QString t = text.trimmed();
    if (t.size() <= maximo) {
        resultado = t;
        return;
    }
    const qsizetype sp = t.indexOf(QLatin1Char(' '));
    const QString primeira = sp < 0 ? t : t.left(sp);
    QStringList depois = sp < 0 ? QStringList() : t.mid(sp + 1).split(QLatin1Char(' '));
    const auto tamanho = [&depois] {
        qsizetype n = depois.isEmpty() ? 0 : depois.size() - 1;
        for (const QString &w : depois)
            n += w.size();
        return n;
    };
    for (qsizetype i = depois.size() - 1; i >= 0 && tamanho() > maximo; --i) {
        QString &w = depois[i];
        const auto digitos = std::count_if(w.cbegin(), w.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // Words with two or more digits, a slash, or at most three characters stay whole, such as
        // numbers, dates and "DOS".
        if (digitos >= 2 || w.size() <= 3 || w.contains(QLatin1Char('/')))
            continue;
        QString curta = w.left(1) + QLatin1Char('.');
        // A closing comma or semicolon survives: "SILVA," becomes "S.,".
        if (w.endsWith(QLatin1Char(',')) || w.endsWith(QLatin1Char(';')))
            curta += w.back();
        w = curta;
    }
    QString r = primeira + QLatin1Char(' ');
    for (const QString &w : depois)
        r += w + QLatin1Char(' ');
    resultado = r.trimmed();
}

QString TVXPrintDos::RemoveAcento(const QString &text)
{
    return RemoveAcentoCupom(text);
}

QString TVXPrintDos::OEMToStr(const QString &text)
{
    // The accents are kept: the line goes out in the printer's code page as
    // it is.
    return text;
}
