/*
 * Copies one profile of the INI file into the shared CupomConfig settings and starts the receipt
 * on them. Each CupomStart function calls Configurar before cupom_start, so that the receipt runs
 * on its own profile and not on the one loaded for an earlier document.
 */
#include "perfiscupom.h"

#include "impressaoini.h"
#include "inicio.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_previewfr.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include <QFont>

void SetPrinter(const QString &nome, bool paraArquivo)
{
    // A blank name skips the search and takes the same path as a name that was not found.
    const int indice = nome.trimmed().isEmpty() ? -1 : GetPrinterIndexByName(nome);
    if (indice >= 0) {
        CupomConfig().PrinterIndex = indice;
        return;
    }
    if (paraArquivo) {
        CupomConfig().PrinterIndex = GetCurrentPrinterIndex();
        return;
    }
    MsgErro(QStringLiteral("Erro"),
            QStringLiteral("A impressora ") + nome +
                QStringLiteral(" não foi encontrada!\rO sistema usará a impressora padrão."));
    CupomConfig().PrinterIndex = GetCurrentPrinterIndex();
}

void Configurar(int perfil, bool paraArquivo)
{
    TraceExec("BibImpressao.Configurar", "PERFIMP01");
    const QString secao = SecaoPerfilCupom(perfil);
    // A number outside 0 to 5 leaves the settings as they were, and a receipt started after it
    // runs on those.
    if (secao.isEmpty())
        return;
    SetPrinter(LerImpressaoTexto(secao, QStringLiteral("IMPRESSORA")), paraArquivo);
    TCupomConfig &c = CupomConfig();
    c.Largura = LerImpressao(secao, QStringLiteral("LARGURA"));
    c.MgInferior = LerImpressao(secao, QStringLiteral("INFERIOR"));
    c.MgEsquerda = LerImpressao(secao, QStringLiteral("ESQUERDA"));
    c.MgDireita = LerImpressao(secao, QStringLiteral("DIREITA"));
    c.Printer = LerImpressaoTexto(secao, QStringLiteral("PORTA"));
    c.CortaPapel = LerImpressao(secao, QStringLiteral("CORTE"));
    // The file counts formats from 1 and the engine counts models from 0: the default format 3
    // becomes Modelo 2.
    const int formato = LerImpressao(secao, QStringLiteral("FORMATO"));
    c.QuebraPagina = LoadConfigFile(ArquivoImpressao(), secao, QStringLiteral("QUEBRAPAGINA"), true).toBool();
    // A format outside the table keeps the model of the profile loaded before.
    if (formato >= 1 && formato <= 5)
        c.Modelo = formato - 1;
    // The engine's own section of the program's INI file stays as it is: the
    // profile lives in the settings only.
    CupomConfigurado = true;
}

void CupomStart()
{
    Configurar(0);
    cupom_start();
}

void CupomStartCoz(int perfil)
{
    Configurar(perfil);
    cupom_start();
}

void CupomStartNFCe(bool paraArquivo)
{
    Configurar(5, paraArquivo);
    // Set before the start, so that the value is in place when cupom_start runs.
    preview_tipoemail = QStringLiteral("danfe");
    cupom_start(paraArquivo);
}

int LarguraTexto(const QString &texto, int largura, int alturaMaxima, int extra, const QString &fonte,
                 int tamanho, bool negrito, bool italico)
{
    QFont f(fonte);
    f.setPointSize(tamanho);
    f.setBold(negrito);
    f.setItalic(italico);
    return GetMemoAutoHeight(f, texto, largura) > alturaMaxima ? extra : 0;
}
