/*
 * Generates the product file, and for Filizola also a recipe file, that the scale makers' own
 * programs import, together with the window that chooses them. The settings are loaded each time
 * the program shows the window, and saved when the folder field is left, before generating and on
 * closing. BtnGerarClick checks the folder, reads the products with PRO_USABALANCA = 0, copies
 * each row into a TProdutoBalanca and passes it to the line function of the chosen brand. The
 * lines are collected in memory and written at the end, each file as a whole.
 */
#include "formauxbalanca.h"

#include "dm.h"
#include "exportacao_comum.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_inifile.h"
#include "vx_linha_botoes.h"
#include "vx_string.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/formatting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const char *const kTraceAuxBalanca = "AUXBALANCA";
const QString kSecaoArquivosBalanca = QStringLiteral("BALANCA");

const QString &zeroBalanca()
{
    static const QString z = QStringLiteral("0");
    return z;
}

const QString &brancoBalanca()
{
    static const QString b = QStringLiteral(" ");
    return b;
}

// Shared by all the layouts, so a product has the same six characters in the product and the
// recipe file: "123" becomes "000123".
QString codigoBalanca(const vxbalanca::TProdutoBalanca &p)
{
    return AlinhaDireita(p.Codigo, 6, zeroBalanca());
}

// The price with two decimals, in cents: "12,50" gives "1250".
QString centavosBalanca(const vxbalanca::TProdutoBalanca &p)
{
    // The separator depends on the format settings, so both the point and the comma are removed:
    // 7.5 gives "7,50" or "7.50" and in either case "750".
    QString s = rtl::FormatFloat(QStringLiteral("0.00"), p.Preco.toDouble());
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char(','));
    return s;
}

// A number with at least the given digits, zero-filled in front.
QString digitosBalanca(int valor, int digitos)
{
    return QStringLiteral("%1").arg(valor, digitos, 10, QLatin1Char('0'));
}

// An empty folder stays empty and does not become "/". BtnGerarClick depends on this to notice
// that no folder was given.
QString barraFinalBalanca(QString pasta)
{
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// Ties the wait cursor to a scope, so it is restored on every way out, including an exception
// thrown by GravarLinhas.
struct CursorEsperaBalanca
{
    CursorEsperaBalanca() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEsperaBalanca() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

namespace vxbalanca {

// Any brand other than Toledo and Urano falls to the Filizola folder. The path ends with a slash
// because file names are appended to it directly; the folder is not created here.
QString PastaPadrao(int marca)
{
    static const char *const pastas[] = {"Filizola/", "TOLEDO/MGV5/", "URANO/URF32/"};
    return QDir::homePath() + QLatin1Char('/') +
           QString::fromLatin1(pastas[marca == mbToledo  ? 1
                                      : marca == mbUrano ? 2
                                                         : 0]);
}

QString ArquivoProdutos(int marca, int modeloToledo)
{
    // The model matters only for Toledo. Models 2 and 3 share the name ITENSMGV.TXT and differ
    // only in the tail LinhaToledo adds, so in the same folder one replaces the other.
    switch (marca) {
    case mbToledo:
        return modeloToledo == 0   ? QStringLiteral("TXITENS.TXT")
               : modeloToledo == 1 ? QStringLiteral("CADASTRO.TXT")
                                   : QStringLiteral("ITENSMGV.TXT");
    case mbUrano:
        return QStringLiteral("PRODUTOS.TXT");
    default:
        return QStringLiteral("CADTXT.TXT");
    }
}

QString LinhaFilizola(const TProdutoBalanca &p)
{
    // Only P and U pass, in either case and as they were typed; anything else, an empty unit
    // included, is sent as P.
    const QString unidade = p.Unidade.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0 ||
                                    p.Unidade.compare(QLatin1String("U"), Qt::CaseInsensitive) == 0
                                ? p.Unidade
                                : QStringLiteral("P");
    // The layout is 6 + 1 + 22 + 7 + 3 = 39 characters. A price of 12.50 fills its seven places as
    // "0001250" and a validity of 5 days its three as "005".
    return codigoBalanca(p) + unidade + AlinhaEsquerda(p.Nome, 22, brancoBalanca()) +
           AlinhaDireita(centavosBalanca(p), 7, zeroBalanca()) +
           AlinhaDireita(QString::number(p.Validade), 3, zeroBalanca());
}

QString RegistroReceitaFilizola(const TProdutoBalanca &p)
{
    // The code is written twice and the recipe is cut to 4760 characters. Unlike in LinhaToledo,
    // its line breaks are not replaced here; the "@" marks the end of the record.
    return QStringLiteral("ESPAÇO RESER") + codigoBalanca(p) + codigoBalanca(p) + p.Receita.left(4760) +
           QLatin1Char('@');
}

// All the models share the start of the line and differ in the tail; model 0 also has a longer
// prefix. With a validity of up to three digits, models 0 to 3 give lines of 320, 83, 114 and 149
// characters.
QString LinhaToledo(const TProdutoBalanca &p, int modelo)
{
    QString cauda;
    switch (modelo) {
    case 0: {
        QString receita = p.Receita;
        // A line break inside the recipe would split the product's line in two. CR LF turns into
        // two blanks, since each character is replaced on its own.
        receita.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        cauda = AlinhaEsquerda(receita, 250, brancoBalanca());
        break;
    }
    case 1:
        cauda = QString(15, QLatin1Char('0'));
        break;
    case 2:
        cauda = QString(46, QLatin1Char('0'));
        break;
    default:
        cauda = QString(81, QLatin1Char('0'));
        break;
    }
    // Only an exact "U" gives the digit 1; any other unit gives 0. The price takes six places
    // here, not the seven of Filizola: 12.50 is "001250".
    return (modelo == 0 ? QStringLiteral("0100") : QStringLiteral("01")) +
           (p.Unidade == QLatin1String("U") ? QLatin1Char('1') : QLatin1Char('0')) + codigoBalanca(p) +
           AlinhaDireita(centavosBalanca(p), 6, zeroBalanca()) + digitosBalanca(p.Validade, 3) +
           AlinhaEsquerda(p.Nome, 50, brancoBalanca()) + cauda;
}

QString LinhaUrano(const TProdutoBalanca &p)
{
    // The program reads the price with a decimal comma, whatever the
    // workstation's own settings.
    QString preco = rtl::FormatFloat(QStringLiteral("0.00"), p.Preco.toDouble());
    // The order matters: the decimal separator becomes a comma before the points are removed. With
    // a point as separator, "12.50" gives "12,50"; removing points first would leave "1250".
    preco.replace(rtl::FormatSettings().DecimalSeparator, QLatin1Char(','));
    preco.remove(QLatin1Char('.'));
    // The layout is 6 + 1 + 1 + 20 + 9 + 5 + 1 = 43 characters for a validity of up to five
    // digits; a price of 12.50 is filled to "000012,50".
    return codigoBalanca(p) + QLatin1Char('*') +
           (p.Unidade == QLatin1String("U") ? QLatin1Char('6') : QLatin1Char('0')) +
           AlinhaEsquerda(p.Nome, 20, brancoBalanca()) + AlinhaDireita(preco, 9, zeroBalanca()) +
           digitosBalanca(p.Validade, 5) + QLatin1Char('D');
}

} // namespace vxbalanca

using namespace vxbalanca;

TFrmAuxBalanca::TFrmAuxBalanca(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec("TFrmAuxBalanca.FormCreate", kTraceAuxBalanca, 1);
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAuxBalanca"), QStringLiteral("Gerador de Arquivos de Importação"), 0, 0,
                {.espacamento = 6});
    setEnterAsTab(true);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 0, 10, 0);
    corpo->addWidget(new QLabel(QStringLiteral("Tipo de balança:"), this));
    CbBalanca = new QComboBox(this);
    CbBalanca->setObjectName(QStringLiteral("CbBalanca"));
    // The index in this list is saved as MARCA and compared with the brand constants, so the order
    // of the items must not change on its own.
    CbBalanca->addItems({QStringLiteral("FILIZOLA - serão gerados arquivos para a importação pelo SMART"),
                         QStringLiteral("TOLEDO - serão gerados arquivos para a importação pelo MGV"),
                         QStringLiteral("URANO - serão gerados arquivos para a importação pelo URF")});
    corpo->addWidget(CbBalanca);

    corpo->addWidget(new QLabel(QStringLiteral("Onde gerar os arquivos:"), this));
    auto *local = new QHBoxLayout;
    EdtLocal = new QLineEdit(this);
    EdtLocal->setObjectName(QStringLiteral("EdtLocal"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    local->addWidget(EdtLocal, 1);
    local->addWidget(SpeedButton1);
    corpo->addLayout(local);

    auto *grupo = new QGroupBox(QStringLiteral("Arquivos a Gerar"), this);
    auto *gGrupo = new QVBoxLayout(grupo);
    CkProdutos = new QCheckBox(QStringLiteral("Arquivo de produtos"), grupo);
    CkProdutos->setObjectName(QStringLiteral("CkProdutos"));
    CkReceitas = new QCheckBox(QStringLiteral("Arquivo de receitas"), grupo);
    CkReceitas->setObjectName(QStringLiteral("CkReceitas"));
    CbModelo = new QComboBox(grupo);
    CbModelo->setObjectName(QStringLiteral("CbModelo"));
    // The index goes to ArquivoProdutos and LinhaToledo as the model, so the texts must stay in
    // step with both.
    CbModelo->addItems({QStringLiteral("MODELO 1 (TXITENS.TXT)"), QStringLiteral("MODELO 2 (CADASTRO.TXT)"),
                        QStringLiteral("MODELO 3 (ITENSMGV.TXT - versão 1)"),
                        QStringLiteral("MODELO 4 (ITENSMGV.TXT - versão 2)")});
    gGrupo->addWidget(CkProdutos);
    gGrupo->addWidget(CkReceitas);
    gGrupo->addWidget(CbModelo);
    corpo->addWidget(grupo);

    LblObs = new QLabel(
        QStringLiteral(
            "Observações: este utilitário é capaz apenas de gerar arquivos para que os programas SMART "
            "(FILIZOLA), MGV (TOLEDO) e URF (URANO) possam importar. Este utilitário não envia os "
            "arquivos direto para a balança. O suporte ao uso dos programas SMART, MGV e URF é feito "
            "pelas respectivas assistências técnicas destas balanças (FILIZOLA, TOLEDO e URANO)."),
        this);
    LblObs->setObjectName(QStringLiteral("LblObs"));
    LblObs->setWordWrap(true);
    corpo->addWidget(LblObs);
    layout->addLayout(corpo, 1);

    BtnGerar = VXBotaoTema(this, Tema, QStringLiteral("BtnGerar"), QStringLiteral("Gerar F2"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    BtnGerar->OnClick = [this] { BtnGerarClick(); };
    BtnFechar->OnClick = [this] { BtnFecharClick(); };
    VXLinhaBotoes(layout, {10, 0, 10, 0}, {}, {BtnGerar, BtnFechar});
    setMinimumWidth(560);

    // The activated signal comes only from a choice by the user. LoadConfigs can therefore set the
    // index without CbBalancaChange replacing the saved folder with the default one.
    connect(CbBalanca, &QComboBox::activated, this, [this] { CbBalancaChange(); });
    connect(EdtLocal, &QLineEdit::editingFinished, this, [this] { EdtLocalExit(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TFrmAuxBalanca::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; loading again then would discard choices not yet saved.
    if (!event->spontaneous())
        FormShow();
}

void TFrmAuxBalanca::FormShow()
{
    LoadConfigs();
}

void TFrmAuxBalanca::aplicarMarca()
{
    const int marca = CbBalanca->currentIndex();
    CbModelo->setEnabled(marca == mbToledo);
    CkReceitas->setEnabled(marca == mbFilizola);
    // Only Filizola has a recipe file. Going back to Filizola enables the box but does not tick it
    // again.
    if (marca != mbFilizola)
        CkReceitas->setChecked(false);
}

void TFrmAuxBalanca::LoadConfigs()
{
    TraceExec("TFrmAuxBalanca.LoadConfigs", kTraceAuxBalanca, 2);
    // The brand is read first because the default folder depends on it. The clamp keeps a damaged
    // or out-of-range setting inside the list.
    const int marca = std::clamp(LoadConfig(kSecaoArquivosBalanca, QStringLiteral("MARCA"), 0).toInt(), 0, 2);
    CbBalanca->setCurrentIndex(marca);
    CbModelo->setCurrentIndex(
        std::clamp(LoadConfig(kSecaoArquivosBalanca, QStringLiteral("ARQUIVO"), 1).toInt(), 0, 3));
    EdtLocal->setText(barraFinalBalanca(
        LoadConfig(kSecaoArquivosBalanca, QStringLiteral("LOCAL"), PastaPadrao(marca)).toString()));
    CkProdutos->setChecked(
        LoadConfig(kSecaoArquivosBalanca, QStringLiteral("ENVIA_PRODUTOS"), true).toBool());
    CkReceitas->setChecked(
        LoadConfig(kSecaoArquivosBalanca, QStringLiteral("ENVIA_RECEITAS"), true).toBool());
    // Has to follow the check boxes: it clears the recipe tick just loaded when the brand is not
    // Filizola.
    aplicarMarca();
}

void TFrmAuxBalanca::SaveConfigs()
{
    TraceExec("TFrmAuxBalanca.SaveConfigs", kTraceAuxBalanca, 3);
    SaveConfig(kSecaoArquivosBalanca, QStringLiteral("MARCA"), CbBalanca->currentIndex());
    SaveConfig(kSecaoArquivosBalanca, QStringLiteral("ARQUIVO"), CbModelo->currentIndex());
    SaveConfig(kSecaoArquivosBalanca, QStringLiteral("LOCAL"), EdtLocal->text());
    SaveConfig(kSecaoArquivosBalanca, QStringLiteral("ENVIA_PRODUTOS"), CkProdutos->isChecked());
    SaveConfig(kSecaoArquivosBalanca, QStringLiteral("ENVIA_RECEITAS"), CkReceitas->isChecked());
}

void TFrmAuxBalanca::CbBalancaChange()
{
    aplicarMarca();
    // The new brand's default replaces whatever folder was there, even one typed by hand.
    EdtLocal->setText(PastaPadrao(CbBalanca->currentIndex()));
}

void TFrmAuxBalanca::EdtLocalExit()
{
    // The slash is added before saving, so the stored folder is ready for a file name to be
    // appended.
    EdtLocal->setText(barraFinalBalanca(EdtLocal->text()));
    SaveConfigs();
}

void TFrmAuxBalanca::SpeedButton1Click()
{
    // Setting the text from code does not emit editingFinished, so nothing is saved at this point;
    // BtnGerarClick or done does that later.
    EdtLocal->setText(SelectDirCaption(windowTitle(), EdtLocal->text()));
}

void TFrmAuxBalanca::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar}, {Qt::Key_F2, BtnGerar}});
}

void TFrmAuxBalanca::BtnFecharClick()
{
    close();
}

void TFrmAuxBalanca::done(int result)
{
    // Saves whatever the result, which also keeps changes made after the folder field was last
    // left.
    SaveConfigs();
    ui::Form::done(result);
}

void TFrmAuxBalanca::BtnGerarClick()
{
    TraceExec("TFrmAuxBalanca.BtnGerarClick", kTraceAuxBalanca, 4);
    // Comes before the checks, so the choices are kept even when the folder is refused.
    SaveConfigs();
    const int marca = CbBalanca->currentIndex();
    const int modelo = CbModelo->currentIndex();
    // The trimmed copy is used only here and the field keeps its text. A folder of nothing but
    // blanks ends up empty and is caught by the next test.
    const QString pasta = barraFinalBalanca(EdtLocal->text().trimmed());
    if (pasta.isEmpty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a pasta onde gerar os arquivos!"));
        return;
    }
    // Checked before anything is written, so a wrong folder leaves no half set.
    const QFileInfo infoPasta(pasta);
    if (!infoPasta.isDir() || !infoPasta.isWritable()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("A pasta \"") + pasta +
                                            QStringLiteral("\" não existe ou não pode ser gravada, nenhum "
                                                           "arquivo foi gerado!"));
        return;
    }
    const QString arquivoProdutos = pasta + ArquivoProdutos(marca, modelo);
    const QString arquivoReceitas = pasta + QString::fromLatin1(ArquivoReceitas());

    // Nothing is written while the products are read, so an error during the loop leaves the
    // existing files as they were.
    QStringList produtos, receitas;
    {
        CursorEsperaBalanca espera;
        DM->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_USABALANCA=0"), 0);
        vxdb::DataSet &pro = DM->PRO;
        vxdb::ControlsDisabled suspensos(pro);
        // Taken once, so that all the prices are judged by the same day even if the run passes
        // midnight.
        const QDate hoje = QDate::currentDate();
        for (pro.First(); !pro.Eof(); pro.Next()) {
            TProdutoBalanca p;
            // Six places for the code: a longer one keeps its start, none is "000000".
            p.Codigo = exportacao::Texto(pro, "PRO_CODBARRAS");
            p.Nome = exportacao::Texto(pro, "PRO_NOME");
            p.Unidade = exportacao::Texto(pro, "PRO_BALUNIDADE");
            p.Preco = exportacao::PrecoVigente(pro, hoje);
            p.Validade = pro.FieldByName(QStringLiteral("PRO_VALIDADEDIAS")).AsInteger();
            const vxdb::Field &receita = pro.FieldByName(QStringLiteral("PRO_RECEITA"));
            // Tells a null recipe from an empty one: null gives no recipe record, while empty text
            // still gives a record with the codes and the end mark.
            p.TemReceita = !receita.IsNull();
            p.Receita = p.TemReceita ? receita.AsString() : QString();
            switch (marca) {
            case mbToledo:
                produtos << LinhaToledo(p, modelo);
                break;
            case mbUrano:
                produtos << LinhaUrano(p);
                break;
            default:
                produtos << LinhaFilizola(p);
                if (p.TemReceita)
                    receitas << RegistroReceitaFilizola(p);
                break;
            }
        }
        if (CkProdutos->isChecked())
            exportacao::GravarLinhas(arquivoProdutos, produtos);
        // The brand is tested as well because the other brands collect no recipes, and writing
        // would then produce an empty file.
        if (CkReceitas->isChecked() && marca == mbFilizola)
            exportacao::GravarLinhas(arquivoReceitas, receitas);
    }
    // Placed after the block, so the normal cursor is back before the message opens; an exception
    // while writing skips it.
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído!"));
}
