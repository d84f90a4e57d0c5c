#include "vx_relcupom.h"

#include "platform/rtl/rtlmath.h"
#include "vx_inifile.h"
#include "vx_relcupom_dos.h"
#include "vx_relcupom_form.h"
#include "vx_trataerros.h"

#include <QFile>

#include <memory>

namespace {

const QString kTraceRelCupom = QStringLiteral("RELCUPOM");

// The open text receipt, if any.
std::unique_ptr<TVXPrintDos> &impressoraCupom()
{
    static std::unique_ptr<TVXPrintDos> p;
    return p;
}

TCupomFonte &fonteAtual()
{
    static TCupomFonte f;
    return f;
}

constexpr const char *kModelosCupom[] = {"1 = DOS", "2 = WINDOWS GRANDE", "3 = WINDOWS MÉDIO", "4 = WINDOWS PEQUENO",
                                         "5 = DOS (MODELO 2)"};
constexpr int kTamanhoFonteModelo[] = {10, 10, 9, 8, 10};

struct CorteCupom
{
    const char *texto;
    const char *bytes; // stored settings rely on these bytes, Elgin and Epson included
};
constexpr CorteCupom kCortesCupom[] = {
    {"NENHUM", ""},          {"BEMATECH", "\x1B\x77\x01"},          {"DARUMA", "\x1B\x6D"},
    {"DIEBOLD", "\x0A\x11"}, {"ELGIN", "\x1B\x77\x01"},             {"EPSON (MODELO 1)", "\x1D\x76\x01"},
    {"EPSON (MODELO 2)", "\x1D\x56\x00"},
};
constexpr int kBytesCorte[] = {0, 3, 2, 2, 3, 3, 3}; // "\x00" ends a C string early

// The numeric settings' keys, with the defaults of a missing key.
struct ChaveCupom
{
    const char *chave;
    int TCupomConfig::*campo;
    int padrao;
};
constexpr ChaveCupom kChavesCupom[] = {
    {"PRINTERINDEX", &TCupomConfig::PrinterIndex, 0}, {"LARGURA", &TCupomConfig::Largura, 0},
    {"MGINFERIOR", &TCupomConfig::MgInferior, 5},     {"MGESQUERDA", &TCupomConfig::MgEsquerda, 0},
    {"MGDIREITA", &TCupomConfig::MgDireita, 0},       {"MODELO", &TCupomConfig::Modelo, 0},
    {"CORTAPAPEL", &TCupomConfig::CortaPapel, 0},
};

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
    return p && CupomModeloTexto(CupomConfig().Modelo) ? p : nullptr;
}

bool fonteNegrito()
{
    return (fonteAtual().Style & fsNegrito) != 0;
}

void removeQRCodeTemporario()
{
    QFile::remove(GetDirConfig(QStringLiteral("qr_codetmp.bmp")));
}

} // namespace

bool CupomConfigurado = false;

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
    return QString::fromLatin1(kCortesCupom[corte].bytes, kBytesCorte[corte]);
}

bool CupomModeloTexto(int modelo)
{
    return modelo == 0 || modelo == 4;
}

bool CupomTextoAberto()
{
    return cupomTexto() != nullptr && cupomTexto()->Aberta();
}

// ---- settings -------------------------------------------------------------------

void cupom_loadconfigs(const QString &section)
{
    TraceExec(QStringLiteral("cupom_loadconfigs"), kTraceRelCupom + QStringLiteral("1"));
    QString porta = LoadConfig(QStringLiteral("VXCUPOM"), QStringLiteral("NETDIR"), QString()).toString();
    if (porta.trimmed().isEmpty())
        porta = LoadConfig(QStringLiteral("VXCUPOM"), QStringLiteral("PORTA"), QStringLiteral("LPT1")).toString();
    TCupomConfig &c = CupomConfig();
    const auto inteiro = [&](const char *key, int def) {
        return LoadConfig(section, QString::fromLatin1(key), def).toInt();
    };
    for (const ChaveCupom &k : kChavesCupom)
        c.*k.campo = inteiro(k.chave, k.padrao);
    c.Printer = LoadConfig(section, QStringLiteral("PRINTER"), porta).toString();
    c.QuebraPagina = LoadConfig(section, QStringLiteral("QUEBRAPAGINA"), true).toBool();
    // The older keys: millimetres for the Windows models, lines and columns
    // for the text models; they live on only in memory until the next save.
    const bool texto = CupomModeloTexto(c.Modelo);
    const int largura = inteiro(texto ? "LARGURACOL" : "LARGURAMM", 0);
    const int salto = inteiro(texto ? "SALTOLIN" : "SALTOMM", 0);
    if (largura != 0)
        c.Largura = largura;
    if (salto != 0)
        c.MgInferior = salto;
    for (const char *velha : {"LARGURAMM", "SALTOMM", "LARGURACOL", "SALTOLIN"})
        DropChave(section, QString::fromLatin1(velha));
}

void cupom_saveconfigs(const QString &section)
{
    TraceExec(QStringLiteral("cupom_saveconfigs"), kTraceRelCupom + QStringLiteral("2"));
    const TCupomConfig &c = CupomConfig();
    for (const ChaveCupom &k : kChavesCupom)
        SaveConfig(section, QString::fromLatin1(k.chave), c.*k.campo);
    SaveConfig(section, QStringLiteral("PRINTER"), c.Printer);
    SaveConfig(section, QStringLiteral("QUEBRAPAGINA"), c.QuebraPagina);
}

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

void cupom_start()
{
    TraceExec(QStringLiteral("cupom_start"), kTraceRelCupom + QStringLiteral("4"));
    impressoraCupom().reset();
    const TCupomConfig &c = CupomConfig();
    if (!CupomModeloTexto(c.Modelo))
        return; // the Windows models (1 to 3) and unknown ones open nothing here
    auto p = std::make_unique<TVXPrintDos>();
    TVXPrintSetup &s = p->PrintSetup;
    s.Colunas = c.Largura;
    s.MargemInferior = c.MgInferior;
    s.Comprimir = true;
    s.Impressora = c.Printer;
    s.ImpressoraIndex = c.PrinterIndex;
    s.MargemEsquerda = c.MgEsquerda;
    s.MargemDireita = c.MgDireita;
    s.UsaAssignPrn = c.Modelo == 4;
    // The setup goes through the program's INI file (the section with the
    // empty name) and is read back as the printer opens.
    p->SaveConfig();
    impressoraCupom() = std::move(p);
    impressoraCupom()->PtrStart();
}

void cupom_cab(const QString &linha1, const QString &linha2, const QString &linha3, const QString &linha4,
               const QString &, bool)
{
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

void cupom_subtitulo(const QString &texto, bool)
{
    TVXPrintDos *p = cupomTexto();
    if (!p)
        return;
    p->PtrLineTrace(false);
    p->PtrLineCenter(texto);
    p->PtrLineTrace(false);
}

void cupom_text(const QString &texto, int alinhamento, int, int)
{
    TVXPrintDos *p = cupomTexto();
    if (!p)
        return;
    const bool negrito = fonteNegrito();
    if (negrito)
        p->FmtNegrito(true);
    if (alinhamento == 0)
        p->PtrLineBreak(texto);
    else
        p->PtrLineColumns({texto}, {alinhamentoTexto(alinhamento)}, {p->PrintSetup.Colunas}, false);
    if (negrito)
        p->FmtNegrito(false);
}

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
    TVXPrintDos *p = cupomTexto();
    if (!p)
        return;
    QList<TVXPtrAlinha> alinha;
    for (qsizetype i = 0; i < textos.size(); ++i)
        alinha << alinhamentoTexto(alinhamentos.value(i, 0));
    const QList<int> w = percentual ? CupomLargurasColunas(larguras, p->PrintSetup.Colunas) : larguras;
    const bool negrito = fonteNegrito();
    if (negrito)
        p->FmtNegrito(true);
    p->PtrLineColumns(textos, alinha, w, false);
    if (negrito)
        p->FmtNegrito(false);
}

void cupom_linetrace(bool, const QString &)
{
    if (TVXPrintDos *p = cupomTexto())
        p->PtrLineTrace(false);
}

void cupom_linejump(int count)
{
    if (TVXPrintDos *p = cupomTexto())
        p->PtrJumpLines(count);
}

void cupom_assina(const QString &nome, bool semSeparador)
{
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
    f.Size = size == 0 ? cupom_getfontsize() : size;
    f.Name = name;
    f.Style = style;
    f.Color = color;
}

void cupom_fontformatos(int tipo)
{
    static constexpr struct
    {
        const char *nome;
        int estilo;
    } kFormatosFonte[] = {{"Courier New", 0}, {"Courier New", fsNegrito}, {"Arial", 0}, {"Arial", fsNegrito}};
    if (tipo < 0 || tipo >= static_cast<int>(std::size(kFormatosFonte)))
        return;
    cupom_font(0, QString::fromLatin1(kFormatosFonte[tipo].nome), kFormatosFonte[tipo].estilo, QColor(0, 0, 0));
}

int cupom_getfontsize()
{
    const int m = CupomConfig().Modelo;
    return m >= 0 && m < static_cast<int>(std::size(kTamanhoFonteModelo)) ? kTamanhoFonteModelo[m] : 10;
}

// The barcode, logo, position and space calls draw on the Windows report
// only; a text receipt has no room for them.
void cupom_barcode(const QString &, int, int, int) {}
void cupom_logofile(const QString &, int, int, int) {}
int cupom_getatualheight()
{
    return 0;
}
void cupom_setatualheight(int) {}
void cupom_dontincreasenextfield() {}
void cupom_space(int) {}

void cupom_qrcode_nfe(const QImage &, int, bool)
{
    removeQRCodeTemporario();
}

void cupom_qrcode_sat(const QImage &, int, bool)
{
    removeQRCodeTemporario();
}

void cupom_end(bool, bool, const QString &)
{
    TraceExec(QStringLiteral("cupom_end"), kTraceRelCupom + QStringLiteral("5"));
    std::unique_ptr<TVXPrintDos> p = std::move(impressoraCupom());
    if (!p || !CupomModeloTexto(CupomConfig().Modelo))
        return;
    // "NENHUM" sends no line at all.
    if (const QString corte = CupomComandoCorte(CupomConfig().CortaPapel); !corte.isEmpty())
        p->PtrCommand(corte);
    p->PtrFinish();
}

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
    for (int i = 0; i < 2; ++i)
        cupom_column(colunas, {25, 25, 25, 25}, {0, 0, 1, 1}, true);
    cupom_linetrace(true);
    cupom_text(QStringLiteral("açúcar, algodão, abóbora, você"), 0);
    cupom_linetrace();
    cupom_assina(QStringLiteral("Nome"), false);
    cupom_text(QStringLiteral("fim da impressão, será impressa uma linha abaixo"), 0);
    cupom_linetrace();
    cupom_end(preview, false, QString());
}
