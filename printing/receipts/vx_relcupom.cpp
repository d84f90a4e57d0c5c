/*
 * Builds receipts through one set of calls and sends them to one of two outputs chosen by the
 * configured model: 0 and 4 write text lines through TVXPrintDos, 1 to 3 draw on a TFormRelCupom
 * report. Configuration, current font and open receipt are shared statics, so one receipt is built
 * at a time. cupom_start opens it, the building calls add to it in printing order, and cupom_end
 * prints, previews or saves it and lets it go. With no receipt open, the building calls print
 * nothing.
 */
#include "vx_relcupom.h"

#include "platform/rtl/rtlmath.h"
#include "vx_inifile.h"
#include "vx_relcupom_dos.h"
#include "vx_relcupom_form.h"
#include "vx_dialog.h"
#include "vx_previewfr.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include "platform/report/output.h"

#include <QFile>

#include <algorithm>

#include <memory>

namespace {

const QString kTraceRelCupom = QStringLiteral("RELCUPOM");

// The open text receipt, if any.
std::unique_ptr<TVXPrintDos> &impressoraCupom()
{
    static std::unique_ptr<TVXPrintDos> p;
    return p;
}

// The open Windows receipt, if any.
std::unique_ptr<TFormRelCupom> &relatorioCupom()
{
    static std::unique_ptr<TFormRelCupom> r;
    return r;
}

// Stands in for the normal printing in cupom_end. It is empty until setImpressaoDireta is called,
// and setting an empty function brings the normal printing back.
relcupom::ImpressaoDireta &impressaoDiretaCupom()
{
    static relcupom::ImpressaoDireta f;
    return f;
}

// The font last given to cupom_font. It carries over from one receipt to the next until that call
// is made again. Text receipts use only its bold bit.
TCupomFonte &fonteAtual()
{
    static TCupomFonte f;
    return f;
}

// The position is the model number kept in MODELO, while the captions count from 1: "1 = DOS" is
// model 0. kTamanhoFonteModelo, modeloJanela and CupomModeloTexto depend on this order.
constexpr const char *kModelosCupom[] = {"1 = DOS", "2 = WINDOWS GRANDE", "3 = WINDOWS MÉDIO", "4 = WINDOWS PEQUENO",
                                         "5 = DOS (MODELO 2)"};
constexpr int kTamanhoFonteModelo[] = {10, 10, 9, 8, 10};

struct CorteCupom
{
    const char *texto;
    const char *bytes; // stored settings rely on these bytes, Elgin and Epson included
};
// The position is the number kept in CORTAPAPEL. Inserting or moving an entry would change the
// meaning of settings already stored.
constexpr CorteCupom kCortesCupom[] = {
    {"NENHUM", ""},          {"BEMATECH", "\x1B\x77\x01"},          {"DARUMA", "\x1B\x6D"},
    {"DIEBOLD", "\x0A\x11"}, {"ELGIN", "\x1B\x77\x01"},             {"EPSON (MODELO 1)", "\x1D\x76\x01"},
    {"EPSON (MODELO 2)", "\x1D\x56\x00"},
};
// Runs parallel to kCortesCupom, so both arrays have to grow together.
constexpr int kBytesCorte[] = {0, 3, 2, 2, 3, 3, 3}; // "\x00" ends a C string early

// The numeric settings' keys, with the defaults of a missing key.
struct ChaveCupom
{
    const char *chave;
    // A pointer to member lets loading and saving walk one table, so a setting added there is both
    // read and written.
    int TCupomConfig::*campo;
    int padrao;
};
constexpr ChaveCupom kChavesCupom[] = {
    {"PRINTERINDEX", &TCupomConfig::PrinterIndex, 0}, {"LARGURA", &TCupomConfig::Largura, 0},
    {"MGINFERIOR", &TCupomConfig::MgInferior, 5},     {"MGESQUERDA", &TCupomConfig::MgEsquerda, 0},
    {"MGDIREITA", &TCupomConfig::MgDireita, 0},       {"MODELO", &TCupomConfig::Modelo, 0},
    {"CORTAPAPEL", &TCupomConfig::CortaPapel, 0},
};

// Receipt alignments are 0 left, 1 right and 2 centre; an unknown number falls back to left.
TVXPtrAlinha alinhamentoTexto(int alinhamento)
{
    switch (alinhamento) {
    case 1:
        return paDireita;
    case 2:
        return paCentro;
    default:
        return paEsquerda;
    }
}

// The open text receipt, or null (no receipt, a Windows model, or a
// receipt whose printer could not be opened).
TVXPrintDos *cupomTexto()
{
    TVXPrintDos *p = impressoraCupom().get();
    // The model is looked up at each call, not remembered from cupom_start. It therefore has to
    // stay within the text or the Windows models while a receipt is open, or the building calls no
    // longer find that receipt.
    return p && CupomModeloTexto(CupomConfig().Modelo) ? p : nullptr;
}

bool fonteNegrito()
{
    // Tests the bold bit alone, so bold combined with other styles still counts.
    return (fonteAtual().Style & fsNegrito) != 0;
}

bool modeloJanela(int modelo)
{
    return modelo >= 1 && modelo <= 3;
}

// The report back on the model's own font: Arial at its size, plain, black.
void fontePadraoJanela(TFormRelCupom &r)
{
    r.SetFontDef(cupom_getfontsize(), QStringLiteral("Arial"), 0, QColor(0, 0, 0));
}

// A full-width line of the Windows receipt.
void linhaJanela(TFormRelCupom &r)
{
    r.PrintLine(1, false, QString());
}

void qrcodeJanela(const QImage &bitmap, int alinhamento, bool aoLado)
{
    // The picture of the last code stays in the program's folder until the
    // next code, whatever the model.
    const QString arquivo = GetDirConfig(QStringLiteral("qr_codetmp.bmp"));
    // Done before the check for a Windows report, so a text model also drops the previous picture.
    QFile::remove(arquivo);
    TFormRelCupom *r = CupomJanela();
    if (!r)
        return;
    if (!bitmap.isNull())
        bitmap.save(arquivo, "BMP");
    r->PrintSpace(5);
    // A missing picture leaves the position (and the next element) alone.
    if (!bitmap.isNull()) {
        // Beside another element, the report is told not to move down past the picture, and the
        // closing space is left out for the same reason.
        if (aoLado)
            r->PrintDontIncreaseNextField();
        r->PrintImage(bitmap, 130, 130, alinhamento, true, false, false);
    }
    if (!aoLado)
        r->PrintSpace(5);
}

} // namespace

bool CupomConfigurado = false;
// Raised by cupom_end around the preview call.
bool CupomEmVisualizacao = false;

void relcupom::setImpressaoDireta(ImpressaoDireta f)
{
    impressaoDiretaCupom() = std::move(f);
}

// Null for a text model, with no receipt open, or after cupom_start refused a missing printer. The
// report stays owned by this unit; the pointer must not be kept past the next cupom_start or
// cupom_end.
TFormRelCupom *CupomJanela()
{
    return modeloJanela(CupomConfig().Modelo) ? relatorioCupom().get() : nullptr;
}

// The one live configuration, handed out by reference. Loading and a confirmed settings dialog
// write into it, and a change counts from the next call that reads it, saved or not.
TCupomConfig &CupomConfig()
{
    static TCupomConfig c;
    return c;
}

const TCupomFonte &CupomFonte()
{
    return fonteAtual();
}

QStringList CupomModelos()
{
    QStringList r;
    for (const char *m : kModelosCupom)
        r << QString::fromUtf8(m);
    return r;
}

QStringList CupomCortes()
{
    QStringList r;
    for (const CorteCupom &c : kCortesCupom)
        r << QString::fromLatin1(c.texto);
    return r;
}

QString CupomComandoCorte(int corte)
{
    if (corte < 0 || corte >= static_cast<int>(std::size(kCortesCupom)))
        return {};
    // The explicit length keeps a zero byte inside the command, and Latin-1 turns each byte into
    // the one character of the same value. Entry 0 gives an empty text, just as an unknown number
    // does.
    return QString::fromLatin1(kCortesCupom[corte].bytes, kBytesCorte[corte]);
}

bool CupomModeloTexto(int modelo)
{
    return modelo == 0 || modelo == 4;
}

bool CupomTextoAberto()
{
    // cupom_start stores the printer object before opening it, so the pointer alone does not prove
    // that the printer is open.
    return cupomTexto() != nullptr && cupomTexto()->Aberta();
}

// ---- settings -------------------------------------------------------------------

void cupom_loadconfigs(const QString &section)
{
    TraceExec(QStringLiteral("cupom_loadconfigs"), kTraceRelCupom + QStringLiteral("1"));
    // NETDIR wins over PORTA, and LPT1 stands in when neither is stored. The result is only the
    // default for a section without its own PRINTER value.
    QString porta = LoadConfig(QStringLiteral("VXCUPOM"), QStringLiteral("NETDIR"), QString()).toString();
    if (porta.trimmed().isEmpty())
        porta = LoadConfig(QStringLiteral("VXCUPOM"), QStringLiteral("PORTA"), QStringLiteral("LPT1")).toString();
    TCupomConfig &c = CupomConfig();
    const auto inteiro = [&](const char *key, int def) {
        return LoadConfig(section, QString::fromLatin1(key), def).toInt();
    };
    // Has to run before the older keys are handled, because the model loaded here decides which
    // pair of them is read.
    for (const ChaveCupom &k : kChavesCupom)
        c.*k.campo = inteiro(k.chave, k.padrao);
    c.Printer = LoadConfig(section, QStringLiteral("PRINTER"), porta).toString();
    c.QuebraPagina = LoadConfig(section, QStringLiteral("QUEBRAPAGINA"), true).toBool();
    // The older keys: millimetres for the Windows models, lines and columns
    // for the text models; they live on only in memory until the next save.
    const bool texto = CupomModeloTexto(c.Modelo);
    // A value other than 0 overrides the newer key: on model 0, LARGURACOL = 48 makes Largura 48
    // whatever LARGURA says. A missing or zero key changes nothing.
    const int largura = inteiro(texto ? "LARGURACOL" : "LARGURAMM", 0);
    const int salto = inteiro(texto ? "SALTOLIN" : "SALTOMM", 0);
    if (largura != 0)
        c.Largura = largura;
    if (salto != 0)
        c.MgInferior = salto;
    // All four are dropped, including the pair that the current model did not read.
    for (const char *velha : {"LARGURAMM", "SALTOMM", "LARGURACOL", "SALTOLIN"})
        DropChave(section, QString::fromLatin1(velha));
}

void cupom_saveconfigs(const QString &section)
{
    TraceExec(QStringLiteral("cupom_saveconfigs"), kTraceRelCupom + QStringLiteral("2"));
    const TCupomConfig &c = CupomConfig();
    // A width or bottom margin taken over from an older key is stored under its new key here.
    for (const ChaveCupom &k : kChavesCupom)
        SaveConfig(section, QString::fromLatin1(k.chave), c.*k.campo);
    SaveConfig(section, QStringLiteral("PRINTER"), c.Printer);
    SaveConfig(section, QStringLiteral("QUEBRAPAGINA"), c.QuebraPagina);
}

// Without load the dialog starts from the values in memory. Cancelling leaves them as they were,
// yet save still writes them, which also makes values taken over from the older keys permanent.
// The result tells only whether the dialog was confirmed.
bool cupom_editconfigs(bool load, bool save, const QString &section)
{
    TraceExec(QStringLiteral("cupom_editconfigs"), kTraceRelCupom + QStringLiteral("3"));
    if (load)
        cupom_loadconfigs(section);
    bool confirmado = false;
    {
        TFrmCupom f;
        f.Carregar(CupomConfig());
        confirmado = f.ShowModal() == ui::mrOk;
        if (confirmado)
            f.Copiar(CupomConfig());
    }
    if (save)
        cupom_saveconfigs(section);
    return confirmado;
}

// ---- receipt building --------------------------------------------------------

void cupom_start(bool paraArquivo)
{
    TraceExec(QStringLiteral("cupom_start"), kTraceRelCupom + QStringLiteral("4"));
    // A receipt still open from an earlier start is discarded without passing through cupom_end.
    impressoraCupom().reset();
    relatorioCupom().reset();
    const TCupomConfig &c = CupomConfig();
    if (modeloJanela(c.Modelo)) {
        // A receipt meant for a file needs no printer. On refusal nothing is opened, and since no
        // result is returned, the caller's following building calls simply have no effect.
        if (!paraArquivo && !PrinterExists(c.PrinterIndex)) {
            MsgErro(QStringLiteral("Erro"), QStringLiteral("A impressora selecionada não está mais instalada!"));
            return;
        }
        auto r = std::make_unique<TFormRelCupom>();
        r->QuebraPagina = c.QuebraPagina;
        r->SetPrinter(c.PrinterIndex);
        // The two settings are millimetres here, while the text branch below uses them as lines
        // and columns.
        r->SetMargins(c.MgInferior, c.Largura);
        // A side margin is never below 1 mm: a configured 0 becomes 1.
        r->RelCupom.page.marginLeftMm = std::max(1, c.MgEsquerda);
        r->RelCupom.page.marginRightMm = std::max(1, c.MgDireita);
        fontePadraoJanela(*r);
        relatorioCupom() = std::move(r);
        return;
    }
    if (!CupomModeloTexto(c.Modelo))
        return; // a model outside 0 to 4 opens nothing
    auto p = std::make_unique<TVXPrintDos>();
    TVXPrintSetup &s = p->PrintSetup;
    s.Colunas = c.Largura;
    s.MargemInferior = c.MgInferior;
    s.Comprimir = true;
    s.Impressora = c.Printer;
    s.ImpressoraIndex = c.PrinterIndex;
    s.MargemEsquerda = c.MgEsquerda;
    s.MargemDireita = c.MgDireita;
    // Within this setup, the only value that tells model 4 from model 0.
    s.UsaAssignPrn = c.Modelo == 4;
    // The setup goes through the program's INI file (the section with the
    // empty name) and is read back as the printer opens.
    p->SaveConfig();
    impressoraCupom() = std::move(p);
    impressoraCupom()->PtrStart();
}

void cupom_cab(const QString &linha1, const QString &linha2, const QString &linha3, const QString &linha4,
               const QString &logoFile, bool mostraLogo)
{
    if (TFormRelCupom *r = CupomJanela()) {
        // A logo that is switched off, unnamed or not on disk is skipped without a message, and no
        // space is left for it.
        if (mostraLogo && !logoFile.isEmpty() && QFile::exists(logoFile)) {
            r->PrintLogo(logoFile, 137, 73, 2, true, true, false);
            r->PrintSpace(5);
        }
        r->SetFontDef(10, QStringLiteral("Arial"), fsNegrito, QColor(0, 0, 0));
        r->PrintText(linha1, 2, 0, 0);
        r->SetFontDef(8, QStringLiteral("Arial"), fsNegrito, QColor(0, 0, 0));
        // The first line is printed even when empty; these three only when they hold more than
        // blanks.
        for (const QString *l : {&linha2, &linha3, &linha4})
            if (!l->trimmed().isEmpty())
                r->PrintText(*l, 2, 0, 0);
        // Leaves the report in the model's font, so a font chosen earlier with cupom_font has to
        // be set again after the heading.
        fontePadraoJanela(*r);
        linhaJanela(*r);
        return;
    }
    TVXPrintDos *p = cupomTexto();
    if (!p)
        return;
    p->PtrLineTrace(false);
    p->FmtNegrito(true);
    p->PtrLineCenter(linha1);
    for (const QString *l : {&linha2, &linha3, &linha4})
        if (!l->trimmed().isEmpty())
            p->PtrLineCenter(*l);
    p->FmtNegrito(false);
    p->PtrLineTrace(false);
}

void cupom_titulo(const QString &texto, bool negrito)
{
    if (TFormRelCupom *r = CupomJanela()) {
        r->PrintSpace(3);
        // Without negrito the title keeps the report's current font and size; only the bold title
        // goes to size 15 and then back to the model's font.
        if (negrito)
            r->SetFontDef(15, QStringLiteral("Arial"), fsNegrito, QColor(0, 0, 0));
        r->PrintText(texto, 2, 0, 0);
        if (negrito)
            fontePadraoJanela(*r);
        r->PrintSpace(3);
        linhaJanela(*r);
        return;
    }
    TVXPrintDos *p = cupomTexto();
    if (!p)
        return;
    if (negrito)
        p->FmtNegrito(true);
    p->PtrLineCenter(texto);
    if (negrito)
        p->FmtNegrito(false);
    p->PtrLineTrace(false);
}

void cupom_subtitulo(const QString &texto, bool negrito)
{
    if (TFormRelCupom *r = CupomJanela()) {
        linhaJanela(*r);
        if (negrito)
            r->SetFontDef(12, QStringLiteral("Arial"), fsNegrito, QColor(0, 0, 0));
        r->PrintText(texto, 2, 0, 0);
        if (negrito)
            fontePadraoJanela(*r);
        linhaJanela(*r);
        return;
    }
    TVXPrintDos *p = cupomTexto();
    if (!p)
        return;
    // On a text receipt the lines above and below are what set the subtitle apart.
    p->PtrLineTrace(false);
    p->PtrLineCenter(texto);
    p->PtrLineTrace(false);
}

void cupom_text(const QString &texto, int alinhamento, int esquerdaPercent, int larguraPercent)
{
    if (TFormRelCupom *r = CupomJanela()) {
        // A percentage of 0 is passed on as 0 and not converted; other values become a share of
        // the report's width.
        r->PrintText(texto, alinhamento, esquerdaPercent != 0 ? r->GetPercent(esquerdaPercent) : 0,
                     larguraPercent != 0 ? r->GetPercent(larguraPercent) : 0);
        return;
    }
    TVXPrintDos *p = cupomTexto();
    if (!p)
        return;
    const bool negrito = fonteNegrito();
    if (negrito)
        p->FmtNegrito(true);
    // Left-aligned text goes through the line-breaking call. The other alignments are printed as a
    // single column as wide as the receipt, which gives the text something to align against.
    // Position and width percentages have no effect on a text receipt.
    if (alinhamento == 0)
        p->PtrLineBreak(texto);
    else
        p->PtrLineColumns({texto}, {alinhamentoTexto(alinhamento)}, {p->PrintSetup.Colunas}, false);
    if (negrito)
        p->FmtNegrito(false);
}

// Converts percentages to whole columns and puts the difference in the last one, so the widths add
// up to the full line. Three times 33 on 40 columns rounds to 13 each, 39 in all, and the last
// becomes 14. Percentages above 100 in total shorten the last column: 60 and 60 on 50 columns give
// 30 and 20.
QList<int> CupomLargurasColunas(const QList<int> &percentuais, int colunas)
{
    QList<int> r;
    r.reserve(percentuais.size());
    int soma = 0;
    for (const int w : percentuais) {
        r << static_cast<int>(rtl::Round(static_cast<double>(colunas) * w / 100.0));
        soma += r.back();
    }
    if (!r.isEmpty() && soma != colunas)
        r.back() += colunas - soma;
    return r;
}

void cupom_column(const QStringList &textos, const QList<int> &larguras, const QList<int> &alinhamentos,
                  bool percentual)
{
    // The Windows report always takes the widths as percentages.
    if (TFormRelCupom *r = CupomJanela()) {
        r->PrintTextCols(textos, larguras, alinhamentos);
        return;
    }
    TVXPrintDos *p = cupomTexto();
    if (!p)
        return;
    QList<TVXPtrAlinha> alinha;
    // One alignment for each text; where the caller's list is shorter, the rest are left-aligned.
    for (qsizetype i = 0; i < textos.size(); ++i)
        alinha << alinhamentoTexto(alinhamentos.value(i, 0));
    // With percentual false the widths are already character columns and are used as given.
    const QList<int> w = percentual ? CupomLargurasColunas(larguras, p->PrintSetup.Colunas) : larguras;
    const bool negrito = fonteNegrito();
    if (negrito)
        p->FmtNegrito(true);
    p->PtrLineColumns(textos, alinha, w, false);
    if (negrito)
        p->FmtNegrito(false);
}

void cupom_linetrace(bool metade, const QString &preenche)
{
    // metade and preenche matter to the Windows report only; a text receipt draws the same line
    // for any values.
    if (TFormRelCupom *r = CupomJanela())
        r->PrintLine(1, metade, preenche);
    else if (TVXPrintDos *p = cupomTexto())
        p->PtrLineTrace(false);
}

void cupom_linejump(int count)
{
    // One line counts as 10 units of the report's spacing, so a jump of 3 becomes a space of 30.
    if (TFormRelCupom *r = CupomJanela())
        r->PrintSpace(count * 10);
    else if (TVXPrintDos *p = cupomTexto())
        p->PtrJumpLines(count);
}

void cupom_assina(const QString &nome, bool semSeparador)
{
    if (TFormRelCupom *r = CupomJanela()) {
        if (!semSeparador)
            linhaJanela(*r);
        // Room to sign above a half-width line; the text branch uses three blank lines and 21
        // dashes instead.
        r->PrintSpace(40);
        r->PrintLine(1, true, QString());
        r->PrintText(nome, 2, 0, 0);
        return;
    }
    TVXPrintDos *p = cupomTexto();
    if (!p)
        return;
    if (!semSeparador)
        p->PtrLineTrace(false);
    p->PtrJumpLines(3);
    p->PtrLineCenter(QString(21, QLatin1Char('-')));
    p->PtrLineCenter(nome);
}

void cupom_font(int size, const QString &name, int style, const QColor &color)
{
    TCupomFonte &f = fonteAtual();
    // Size 0 asks for the model's own size, which is 9 on model 2.
    f.Size = size == 0 ? cupom_getfontsize() : size;
    f.Name = name;
    f.Style = style;
    f.Color = color;
    // The font was stored above in any case, because text receipts take their bold from it later.
    if (TFormRelCupom *r = CupomJanela())
        r->SetFontDef(f.Size, f.Name, f.Style, f.Color);
}

void cupom_fontformatos(int tipo)
{
    static constexpr struct
    {
        const char *nome;
        int estilo;
    } kFormatosFonte[] = {{"Courier New", 0}, {"Courier New", fsNegrito}, {"Arial", 0}, {"Arial", fsNegrito}};
    // An unknown format leaves the current font as it is.
    if (tipo < 0 || tipo >= static_cast<int>(std::size(kFormatosFonte)))
        return;
    cupom_font(0, QString::fromLatin1(kFormatosFonte[tipo].nome), kFormatosFonte[tipo].estilo, QColor(0, 0, 0));
}

int cupom_getfontsize()
{
    const int m = CupomConfig().Modelo;
    // A model outside the table gets size 10 instead of reading past the array.
    return m >= 0 && m < static_cast<int>(std::size(kTamanhoFonteModelo)) ? kTamanhoFonteModelo[m] : 10;
}

// The barcode, picture, position and space calls draw on the Windows report
// only; a text receipt has no room for them.
void cupom_barcode(const QString &texto, int altura, int tipo, int checksum)
{
    TFormRelCupom *r = CupomJanela();
    if (!r)
        return;
    r->PrintSpace(5);
    r->PrintBarcode(texto, altura, tipo, checksum);
    r->PrintSpace(10);
}

void cupom_logofile(const QString &fileName, int width, int height, int alinhamento)
{
    if (TFormRelCupom *r = CupomJanela())
        r->PrintLogo(fileName, width, height, alinhamento, true, true, false);
}

int cupom_getatualheight()
{
    const TFormRelCupom *r = CupomJanela();
    // A text receipt reports 0, and cupom_setatualheight has no effect there, so reading a height
    // and setting it back is harmless on either kind.
    return r ? r->PrintGetAtualHeight() : 0;
}

void cupom_setatualheight(int pixels)
{
    if (TFormRelCupom *r = CupomJanela())
        r->PrintSetAtualHeight(pixels);
}

void cupom_dontincreasenextfield()
{
    if (TFormRelCupom *r = CupomJanela())
        r->PrintDontIncreaseNextField();
}

void cupom_space(int pixels)
{
    if (TFormRelCupom *r = CupomJanela())
        r->PrintSpace(pixels);
}

void cupom_wordwrap(const QString &texto, int larguraPercent, QString &linhas)
{
    const TFormRelCupom *r = CupomJanela();
    if (!r) {
        linhas = texto;
        return;
    }
    // A width below 1 percent, 0 included, means the full width. Without a Windows report the text
    // was already handed back unwrapped.
    linhas = r->PrintWordWrap(texto, r->GetPercent(larguraPercent < 1 ? 100 : larguraPercent));
}

int cupom_convertMMtoPixels(double mm)
{
    // A throwaway report does the measuring, so the open receipt and its margins are not touched.
    TFormRelCupom medida;
    medida.SetMargins(0, mm);
    return medida.RelCupom.page.pageWidth();
}

int GetPercent(int percent)
{
    const TFormRelCupom *r = CupomJanela();
    // 0 also means that no Windows report is open, so the result must not be used as a divisor
    // unchecked.
    return r ? r->GetPercent(percent) : 0;
}

void cupom_qrcode_nfe(const QImage &bitmap, int alinhamento, bool aoLado)
{
    qrcodeJanela(bitmap, alinhamento, aoLado);
}

void cupom_qrcode_sat(const QImage &bitmap, int alinhamento, bool aoLado)
{
    // Drawn exactly like the other code, and both share the one temporary picture file.
    qrcodeJanela(bitmap, alinhamento, aoLado);
}

void cupom_end(bool preview, bool saveToFile, const QString &fileName)
{
    TraceExec(QStringLiteral("cupom_end"), kTraceRelCupom + QStringLiteral("5"));
    // Both receipts leave the shared statics before any output, so none counts as open afterwards
    // even when the printing raises. The local owners free them on every return.
    std::unique_ptr<TVXPrintDos> p = std::move(impressoraCupom());
    std::unique_ptr<TFormRelCupom> r = std::move(relatorioCupom());
    const int modelo = CupomConfig().Modelo;
    if (r && modeloJanela(modelo)) {
        // The closing space is held in millimetres and turned into whole pixels: 5 mm at 4 pixels
        // per mm adds 20. It has to be added before the pages are prepared.
        r->PrintSpace(static_cast<int>(rtl::Round(r->EspacoFinalMm() * r->PixelsPorMm())));
        if (saveToFile) {
            // Saving wins over preview when both are asked for.
            vxreport::saveToFile(r->RelCupom.prepare(), fileName);
        } else if (preview) {
            struct Marca
            {
                // Paired with the destructor, so the flag is cleared even when the preview ends in
                // an exception.
                Marca() { CupomEmVisualizacao = true; }
                ~Marca() { CupomEmVisualizacao = false; }
            } marca;
            preview_visualizar(r->RelCupom);
        } else {
            const vxreport::PreparedReport paginas = r->RelCupom.prepare();
            // Only real printing goes through the replacement routine; previews and files do not.
            if (impressaoDiretaCupom())
                impressaoDiretaCupom()(paginas, r->Impressora());
            else
                vxreport::printOn(paginas, r->Impressora(), 1);
        }
        return;
    }
    // From here on preview and saveToFile have no effect: a text receipt goes to its printer.
    if (!p || !CupomModeloTexto(modelo))
        return;
    // "NENHUM" sends no line at all.
    if (const QString corte = CupomComandoCorte(CupomConfig().CortaPapel); !corte.isEmpty())
        p->PtrCommand(corte);
    // Comes last, because the cut command has to go out while the receipt is still open.
    p->PtrFinish();
}

// Runs a sample through the ordinary building calls with the configuration in memory, so settings
// can be tried before they are saved. It covers the three alignments, percentage columns, both
// line widths and the signature; preview matters on the Windows models only.
void cupom_test(bool preview)
{
    TraceExec(QStringLiteral("cupom_test"), kTraceRelCupom + QStringLiteral("6"));
    cupom_start();
    cupom_titulo(QStringLiteral("CUPOM TESTE"), true);
    cupom_text(QStringLiteral("Linha 1, alinhada à esquerda"), 0);
    cupom_text(QStringLiteral("Linha 2, alinhada no centro"), 2);
    cupom_text(QStringLiteral("Linha 3, alinhada à direita"), 1);
    const QStringList colunas{QStringLiteral("coluna 1"), QStringLiteral("coluna 2"), QStringLiteral("coluna 3"),
                              QStringLiteral("coluna 4")};
    // Four times 25 percent fills the line: 10 columns each on a 40-column receipt.
    for (int i = 0; i < 2; ++i)
        cupom_column(colunas, {25, 25, 25, 25}, {0, 0, 1, 1}, true);
    cupom_linetrace(true);
    // Accented letters show at once whether the printer uses a fitting character set.
    cupom_text(QStringLiteral("açúcar, algodão, abóbora, você"), 0);
    cupom_linetrace();
    cupom_assina(QStringLiteral("Nome"), false);
    cupom_text(QStringLiteral("fim da impressão, será impressa uma linha abaixo"), 0);
    cupom_linetrace();
    cupom_end(preview, false, QString());
}
