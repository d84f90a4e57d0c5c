/*
 * Collects product labels in a list and prints them in a fixed layout or from a template the user
 * edits. The list is DMTemp->ETI, one row per printed label; BtnProdutoClick fills it from the
 * product that the price search leaves current on DM->PRO. Printing walks the rows between
 * etiqueta_imprimirstart and etiqueta_imprimirend, handing over NAME=value strings whose names
 * answer the bracketed tags of the layout. The template is loaded from the CFG row when the form
 * is built, and saved there on closing and before a custom print.
 */
#include "formauxetiquetas.h"

#include "dm.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "platform/rtl/rtlmath.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_etiqueta.h"
#include "vx_etiqueta_imprimir.h"
#include "vx_form_titulada.h"
#include "vx_formmetrics.h"
#include "vx_lib.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTraceAuxEtiquetas = QStringLiteral("FORMAUXETIQUETAS");
// The CFG field that holds the template: the constructor reads it and salvaModelo writes it, both
// skipping the work when CFG is closed or has no row.
const QString kCampoModelo = QStringLiteral("CFG_MODELOETIQ");

const char *const kAjudaEtiquetas =
    "Informe os valores nos campos QTDE/PULAR/TABELA/TEXTO PROMOCIONAL antes de clicar no botão PRODUTO para "
    "adicionar itens na lista. O campo PULAR permite pular uma certa quantidade de etiquetas, quando parte "
    "da "
    "folha já foi usada antes. Se marcar o campo TEXTO PROMOCIONAL o sistema pega o maior valor entre as "
    "tabelas e na impressão do preço na etiqueta ele mostra o texto \"de valor x por valor y\" como texto "
    "promocional, ideal para etiqueta de balcão.";

// The field buttons and the value tag each inserts.
const struct
{
    const char *nome;
    // Legends hold accented letters, so they are decoded as UTF-8, while names and tags are plain
    // ASCII and go through QLatin1String.
    const char *legenda;
    const char *tag;
} kBotoesCampos[] = {
    {"BtnNome", "INSERIR NOME PRODUTO", "[NOME]"},
    {"BtnCodigo", "INSERIR CÓD. PRODUTO (TEXTO)", "[CODIGO]"},
    {"BtnSetor", "INSERIR SETOR PRODUTO", "[SETOR]"},
    {"BtnBarras", "INSERIR CÓD. PRODUTO (BARRAS)", "[BARRAS]"},
    {"BtnCodBarras", "INS. CÓD. PROD. (TEXTO+BARRAS)", "[CODBARRAS]"},
    {"BtnLinha", "INSERIR LINHA", "[LINHA]"},
    {"BtnValor", "INSERIR VALOR PRODUTO", "[VALOR]"},
    {"BtnCategoria", "INSERIR CATEGORIA PRODUTO", "[CATEGORIA]"},
    {"BtnUnidade", "INSERIR UNIDADE PRODUTO", "[UNIDADE]"},
    {"BtnFabricante", "INSERIR FABRICANTE PRODUTO", "[FABRICANTE]"},
};

// The formatting buttons and their tags; the font size asks its own.
const struct
{
    const char *nome;
    const char *legenda;
    // Null marks the button that has no fixed tag: the constructor then wires it to
    // TamanhoFonteClick instead of InsereFormato.
    const char *tag;
} kBotoesFormatacao[] = {
    {"BtnCentro", "ALINHAR NO CENTRO", "[C]"},
    {"BtnEsquerda", "ALINHAR À ESQUERDA", "[E]"},
    {"BtnDireita", "ALINHAR À DIREITA", "[D]"},
    {"BtnNegrito", "NEGRITO", "[N]"},
    {"BtnMultiplas", "TEXTO MÚLTIPLAS LINHAS", "[Q]"},
    {"BtnTamanho", "TAMANHO DA FONTE", nullptr},
    {"BtnEAN13", "CÓDIGO BARRAS EAN13", "[EAN13]"},
    {"BtnUPCA", "CÓDIGO BARRAS UPC A", "[UPCA]"},
    {"BtnCode25", "CÓDIGO BARRAS 2 DE 5 INDUSTRIAL", "[CODE25IND]"},
    {"BtnEAN8", "CÓDIGO BARRAS EAN8", "[EAN8]"},
    {"BtnCode128C", "CÓDIGO BARRAS CODE 128 C", "[CODE128C]"},
    {"BtnCode128B", "CÓDIGO BARRAS CODE 128 B", "[CODE128B]"},
    {"BtnCode128A", "CÓDIGO BARRAS CODE 128 A", "[CODE128A]"},
};

// The fixed layouts of the print menu, in its order: their lines, the name
// the bar code goes under (none: no code) and the price they show.
struct TLayoutFixo
{
    // Nenhum sends no PRECO value at all, Valor sends CVALOR, and UnidadeValor puts the unit and
    // two spaces before CVALOR.
    enum Preco { Nenhum, Valor, UnidadeValor };
    // A layout with fewer than three lines fills the rest with null, which imprimeFixo skips.
    const char *linhas[3];
    const char *codigo;
    Preco preco;
};
// The print handlers pick a layout by its position here, 0 to 4, so inserting or moving a row
// means changing their numbers too.
const TLayoutFixo kLayoutsFixos[] = {
    {{"[8][N][E][Q][NOME]", "[C][CODBARRAS]", "[11][N][D][PRECO]"}, "CODBARRAS", TLayoutFixo::Valor},
    {{"[8][N][E][Q][NOME]", "[C][CODBARRAS]", "[11][N][E][PRECO]"}, "CODBARRAS", TLayoutFixo::Valor},
    {{"[8][N][E][Q][NOME]", "[C][CODBARRAS]", nullptr}, "CODBARRAS", TLayoutFixo::Nenhum},
    {{"[11][N][E][Q][NOME]", "[11][N][D][PRECO]", nullptr}, nullptr, TLayoutFixo::Valor},
    {{"[8][N][E][CODIGO]", "[17][N][Q][NOME]", "[40][N][PRECO]"}, "CODIGO", TLayoutFixo::UnidadeValor},
};

// Text of a field on the row ETI is on, so the printing loops get the label they are standing on.
QString etiCampo(const char *campo)
{
    return DMTemp->ETI.FieldByName(QLatin1String(campo)).AsString();
}

// A reference to the live field, not a copy: what it yields depends on the row and query DM->PRO
// holds at that moment. BtnProdutoClick therefore reads it before its guard brings the former
// query back.
vxdb::Field &proCampo(const char *campo)
{
    return DM->PRO.FieldByName(QLatin1String(campo));
}

// The validator bars typed numbers outside -9999 to 9999, but lets unfinished text such as "" or
// "-" stand. Code that reads these fields uses toInt, which turns such text into 0.
QLineEdit *campoInteiro(QWidget *parent, const char *nome, int valor)
{
    auto *e = new QLineEdit(QString::number(valor), parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setValidator(new QIntValidator(-9999, 9999, e));
    e->setMaximumWidth(70);
    return e;
}

} // namespace

// Builds the whole window, then fills the field menu and the template. POPCAMPO and MemEtiqueta
// have to exist before those last steps, which use them without a check.
TFrmAux_Etiquetas::TFrmAux_Etiquetas(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmAux_Etiquetas.FormCreate"), kTraceAuxEtiquetas + QStringLiteral("1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAux_Etiquetas"), QStringLiteral("Impressão de Etiquetas"), 900, 600);

    auto *topo = new QHBoxLayout;
    topo->setContentsMargins(10, 4, 10, 4);
    BtnProduto = VXBotaoTema(this, Tema, QStringLiteral("BtnProduto"), QStringLiteral("PRODUTO (F2)"));
    BtnProduto->OnClick = [this] { BtnProdutoClick(); };
    EdtQtde = campoInteiro(this, "EdtQtde", 1);
    EdtPula = campoInteiro(this, "EdtPula", 0);
    CbTabela = new QComboBox(this);
    CbTabela->setObjectName(QStringLiteral("CbTabela"));
    // The order matters: BtnProdutoClick takes index 0 as the standard price and uses indexes 1 to
    // 5 as the digit in PRO_VALOR1 to PRO_VALOR5.
    CbTabela->addItems({QStringLiteral(" PADRÃO"), QStringLiteral("TABELA 1"), QStringLiteral("TABELA 2"),
                        QStringLiteral("TABELA 3"), QStringLiteral("TABELA 4"), QStringLiteral("TABELA 5")});
    CkTexto = new QCheckBox(QStringLiteral("TEXTO PROMOCIONAL"), this);
    CkTexto->setObjectName(QStringLiteral("CkTexto"));
    topo->addWidget(BtnProduto);
    topo->addSpacing(10);
    topo->addWidget(new QLabel(QStringLiteral("QTDE:"), this));
    topo->addWidget(EdtQtde);
    topo->addWidget(new QLabel(QStringLiteral("PULAR:"), this));
    topo->addWidget(EdtPula);
    topo->addWidget(new QLabel(QStringLiteral("TABELA:"), this));
    topo->addWidget(CbTabela);
    topo->addWidget(CkTexto);
    topo->addStretch();
    layout->addLayout(topo);

    PgEtiquetas = new QTabWidget(this);
    PgEtiquetas->setObjectName(QStringLiteral("PgEtiquetas"));
    auto *produtos = new QWidget(PgEtiquetas);
    auto *lp = new QVBoxLayout(produtos);
    DBG = new TVXDbGrid(produtos);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    // The rows belong to DMTemp and not to the form; opening or closing the window does not clear
    // them here, BtnLimparClick does.
    DBG->setDataSet(&DMTemp->ETI);
    DBG->AddColumn(QStringLiteral("PRO_CODBARRAS"), QStringLiteral("Código Barras"), 160);
    DBG->AddColumn(QStringLiteral("PRO_NOME"), QStringLiteral("Nome"), 420);
    DBG->AddColumn(QStringLiteral("PRO_VALOR"), QStringLiteral("Valor Venda"), 120);
    LblAjuda = new QLabel(QString::fromUtf8(kAjudaEtiquetas), produtos);
    LblAjuda->setObjectName(QStringLiteral("LblAjuda"));
    LblAjuda->setWordWrap(true);
    lp->addWidget(DBG, 1);
    lp->addWidget(LblAjuda);
    PgEtiquetas->addTab(produtos, QStringLiteral("PRODUTOS"));

    auto *personalizada = new QWidget(PgEtiquetas);
    auto *lq = new QHBoxLayout(personalizada);
    auto *campos = new QGroupBox(QStringLiteral("INSERIR CAMPOS"), personalizada);
    auto *lc = new QVBoxLayout(campos);
    for (const auto &b : kBotoesCampos) {
        TVXButton *btn = VXBotaoTema(campos, Tema, QLatin1String(b.nome), QString::fromUtf8(b.legenda), 240);
        // Captured by value in the click handler, which runs long after this loop variable is
        // gone.
        const QString tag = QLatin1String(b.tag);
        btn->OnClick = [this, tag] { InsereTexto(tag); };
        lc->addWidget(btn);
        BotoesCampos << btn;
    }
    POPCAMPO = new QMenu(this);
    POPCAMPO->setObjectName(QStringLiteral("POPCAMPO"));
    TVXButton *outro = VXBotaoTema(campos, Tema, QStringLiteral("BtnOutroCampo"),
                                   QStringLiteral("INSERIR OUTRO CAMPO"), 240);
    outro->setDropDownMenu(POPCAMPO);
    // The button's work is its drop-down menu, so its own click does nothing.
    outro->OnClick = [] {};
    lc->addWidget(outro);
    lc->addStretch();
    BotoesCampos << outro;
    MemEtiqueta = new QPlainTextEdit(personalizada);
    MemEtiqueta->setObjectName(QStringLiteral("MemEtiqueta"));
    MemEtiqueta->setFont(QFont(QStringLiteral("Courier New"), 10));
    MemEtiqueta->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *formatacao = new QGroupBox(QStringLiteral("FORMATAÇÃO"), personalizada);
    auto *lf = new QVBoxLayout(formatacao);
    for (const auto &b : kBotoesFormatacao) {
        TVXButton *btn =
            VXBotaoTema(formatacao, Tema, QLatin1String(b.nome), QString::fromUtf8(b.legenda), 230);
        if (b.tag) {
            const QString tag = QLatin1String(b.tag);
            btn->OnClick = [this, tag] { InsereFormato(tag); };
        } else {
            btn->OnClick = [this] { TamanhoFonteClick(); };
        }
        lf->addWidget(btn);
        BotoesFormatacao << btn;
    }
    lf->addStretch();
    lq->addWidget(campos);
    lq->addWidget(MemEtiqueta, 1);
    lq->addWidget(formatacao);
    PgEtiquetas->addTab(personalizada, QStringLiteral("ETIQUETA PERSONALIZADA"));
    layout->addWidget(PgEtiquetas, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 4, 10, 0);
    BtnExcluir = VXBotaoTema(this, Tema, QStringLiteral("BtnExcluir"), QStringLiteral("Excluir F3"));
    BtnLimpar = VXBotaoTema(this, Tema, QStringLiteral("BtnLimpar"), QStringLiteral("Limpar F4"));
    BtnEtiquetas = VXBotaoTema(this, Tema, QStringLiteral("BtnEtiquetas"), QStringLiteral("Etiquetas F5"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    BtnExcluir->OnClick = [this] { BtnExcluirClick(); };
    BtnLimpar->OnClick = [this] { BtnLimparClick(); };
    BtnFechar->OnClick = [this] { BtnFecharClick(); };
    PopImprimir = new QMenu(this);
    PopImprimir->setObjectName(QStringLiteral("PopImprimir"));
    // A null text makes a separator; a text with a null action makes an entry that merely closes
    // the menu, as "Cancelar" does.
    const struct
    {
        const char *texto;
        void (TFrmAux_Etiquetas::*acao)();
    } itens[] = {
        {"Imprimir etiqueta personalizada ...", &TFrmAux_Etiquetas::Imprimiretiquetapersonalizada1Click},
        {nullptr, nullptr},
        {"Etiquetas com Preço à direita", &TFrmAux_Etiquetas::EtiquetascomPreo1Click},
        {"Etiquetas com Preço à esquerda", &TFrmAux_Etiquetas::EtiquetascomPreoesquerda1Click},
        {"Etiquetas sem Preço", &TFrmAux_Etiquetas::EtiquetasSemPreo1Click},
        {"Etiquetas sem códigos de barras", &TFrmAux_Etiquetas::Etiquetassemcdigosdebarras1Click},
        {"Etiquetas de balcão/prateleira", &TFrmAux_Etiquetas::Etiquetasdebalcotamanhofixomodelo21Click},
        {nullptr, nullptr},
        {"Cancelar", nullptr}};
    for (const auto &i : itens) {
        if (!i.texto) {
            PopImprimir->addSeparator();
            continue;
        }
        QAction *a = PopImprimir->addAction(QString::fromUtf8(i.texto));
        // The member pointer is copied into the lambda because itens is a local array that ends
        // with the constructor.
        if (i.acao)
            connect(a, &QAction::triggered, this, [this, acao = i.acao] { (this->*acao)(); });
    }
    BtnEtiquetas->setDropDownMenu(PopImprimir);
    BtnEtiquetas->OnClick = [] {};
    botoes->addWidget(BtnExcluir);
    botoes->addWidget(BtnLimpar);
    botoes->addWidget(BtnEtiquetas);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);

    PgEtiquetas->setCurrentIndex(0);
    UpdateMenuItemsCampo();
    // Without a CFG row the editor starts empty, and salvaModelo will not try to write one.
    if (DM->CFG.Active() && !DM->CFG.IsEmpty())
        MemEtiqueta->setPlainText(DM->CFG.FieldByName(kCampoModelo).AsString());
    ImprimirDireto = false;
}

// The template is saved whatever the result, so leaving through "Fechar", which sets mrCancel,
// does not discard edits to it.
void TFrmAux_Etiquetas::done(int result)
{
    TraceExec(QStringLiteral("TFrmAux_Etiquetas.FormClose"), kTraceAuxEtiquetas + QStringLiteral("2"));
    salvaModelo();
    ui::Form::done(result);
}

// Puts the existing CFG row in edit and posts it with the editor's text; it never appends a row.
// There is no comparison with the stored text, so an unchanged template is posted again.
void TFrmAux_Etiquetas::salvaModelo()
{
    vxdb::DataSet &cfg = DM->CFG;
    if (!cfg.Active() || cfg.IsEmpty())
        return;
    cfg.Edit();
    cfg.FieldByName(kCampoModelo).setAsString(MemEtiqueta->toPlainText());
    VXDBManager()->PostDataSet(&cfg);
}

// Keys that VXTeclaBotao does not take for one of these buttons go on to the base form; dropping
// that call would lose the base form's own keys.
void TFrmAux_Etiquetas::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (!VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar},
                            {Qt::Key_F2, BtnProduto},
                            {Qt::Key_F3, BtnExcluir},
                            {Qt::Key_F4, BtnLimpar},
                            {Qt::Key_F5, BtnEtiquetas}}))
        ui::Form::FormKeyDown(key, shift);
}

// Removes the current row, which is one label: a product added with quantity 3 needs three
// deletions to disappear.
void TFrmAux_Etiquetas::BtnExcluirClick()
{
    if (!DMTemp->ETI.IsEmpty())
        DMTemp->ETI.Delete();
}

void TFrmAux_Etiquetas::BtnLimparClick()
{
    DMTemp->ETI.EmptyDataSet();
}

void TFrmAux_Etiquetas::BtnFecharClick()
{
    setModalResult(ui::mrCancel);
}

// Read when a print starts, not when a product is added, so it can still be changed after the list
// is complete. Empty text gives 0, no label skipped.
int TFrmAux_Etiquetas::pular() const
{
    return EdtPula->text().trimmed().toInt();
}

// Accepts nothing but the digits 0 to 9 and refuses an empty text. The explicit range matters:
// QChar::isDigit would also let through digits of other scripts. Neither the length nor a check
// digit is tested, so "12" passes and "789A" does not.
bool TFrmAux_Etiquetas::CheckCode(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Highest of the five table prices on the product DM->PRO is on. PRO_VALORPROMO takes no part, so
// the result is a regular price to set against the one charged.
rtl::Currency TFrmAux_Etiquetas::MaiorValor()
{
    rtl::Currency maior;
    for (int i = 1; i <= 5; ++i)
        maior = std::max(maior, DM->PRO.FieldByName(QStringLiteral("PRO_VALOR%1").arg(i)).AsCurrency());
    return maior;
}

// Opens the price search and turns the chosen product into label rows. The search answers through
// DM->PRO itself, so everything needed is read from there before the guard below restores the
// earlier query on the way out.
void TFrmAux_Etiquetas::BtnProdutoClick()
{
    TraceExec(QStringLiteral("TFrmAux_Etiquetas.BtnProdutoClick"), kTraceAuxEtiquetas + QStringLiteral("3"));
    vxdb::SqlDataSet &pro = DM->PRO;
    const bool aberto = pro.Active();
    const QString sql = pro.SelectSQL();
    // The search leaves its own query on the products; theirs comes back.
    auto restaura = qScopeGuard([&] {
        if (!aberto)
            return;
        pro.Close();
        pro.setSelectSQL(sql);
        pro.Open();
    });
    QVariantMap consulta{{QStringLiteral("Tabela"), CbTabela->currentIndex()}};
    if (entrypoints::OpenWindowWith(QStringLiteral("TFrmPDVPreco"), QStringLiteral("Consulta de Preço"),
                                    consulta) != ui::mrOk)
        return;
    // Declared after the cancel test on purpose of order: cancelling keeps the typed quantity,
    // while a chosen product puts it back to 1, even when its code is refused.
    auto umaUnidade = qScopeGuard([this] { EdtQtde->setText(QStringLiteral("1")); });
    const QString codigo = proCampo("PRO_CODBARRAS").AsString();
    if (!CheckCode(codigo)) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Código inválido !\nO código de barras só pode conter números !"));
        return;
    }
    rtl::Currency valor;
    // The standard table charges the promotional price up to and including its last day: with
    // PRO_DATAPROMO on the 10th it still holds on the 10th, and on the 11th PRO_VALOR1 returns. A
    // missing date means no promotion. The numbered tables below ignore promotions altogether.
    if (CbTabela->currentIndex() == 0) {
        const QDate fim = proCampo("PRO_DATAPROMO").AsDate();
        valor = fim.isValid() && QDate::currentDate() <= fim ? proCampo("PRO_VALORPROMO").AsCurrency()
                                                             : proCampo("PRO_VALOR1").AsCurrency();
    } else {
        valor = DM->PRO.FieldByName(QStringLiteral("PRO_VALOR%1").arg(CbTabela->currentIndex())).AsCurrency();
    }
    // With the box ticked, the highest table price goes beside the charged one. For tables at 10,
    // 8, 9, 0 and 0 and table 2 chosen, the row gets PRO_VALOR 8 and PRO_VALORNORMAL 10; unticked,
    // both are 8.
    const rtl::Currency normal = CkTexto->isChecked() ? MaiorValor() : valor;
    vxdb::DataSet &eti = DMTemp->ETI;
    // One row per copy, so quantity 3 appends three equal rows. Zero, empty or negative quantities
    // append none. The field is read again on each pass, which works because the guard resets it
    // to 1 only when the method ends.
    for (int i = 0; i < EdtQtde->text().trimmed().toInt(); ++i) {
        eti.Append();
        // FindField yields null for a column the search's query did not bring; that label field is
        // then left unset instead of stopping the whole addition.
        for (const char *c :
             {"PRO_CODBARRAS", "PRO_NOME", "PRO_UNIDADE", "PRO_CATEGORIA", "PRO_SETOR", "PRO_FABRICANTE"})
            if (const vxdb::Field *f = pro.FindField(QLatin1String(c)))
                eti.FieldByName(QLatin1String(c)).setAsString(f->AsString());
        eti.FieldByName(QStringLiteral("PRO_VALOR")).setAsCurrency(valor);
        eti.FieldByName(QStringLiteral("PRO_VALORNORMAL")).setAsCurrency(normal);
        eti.Post();
    }
}

// ---- printing -----------------------------------------------------------------------

void TFrmAux_Etiquetas::imprimeFixo(int layout)
{
    // Used as a direct index into the table with no range check; the callers are the five menu
    // handlers below.
    const TLayoutFixo &l = kLayoutsFixos[layout];
    QStringList linhas;
    for (const char *linha : l.linhas)
        if (linha)
            linhas << QLatin1String(linha);
    vxdb::DataSet &eti = DMTemp->ETI;
    // Keeps the grid from following the cursor through the whole list while it prints. The guard
    // after it switches the controls back on even if a printing call throws, as otherwise the grid
    // would stay frozen.
    eti.DisableControls();
    auto religa = qScopeGuard([&eti] {
        eti.EnableControls();
        FrmEtiqueta.reset(); // a sheet left by an error
    });
    // The skip count goes in once, at the start, before any label is added. With an empty list the
    // loop adds nothing, yet start and end still run.
    etiqueta_imprimirstart(linhas.join(QStringLiteral("\r\n")), pular(), false);
    eti.First();
    while (!eti.Eof()) {
        QStringList valores;
        // The value's name must be the one inside the layout's brackets. The same bar code field
        // therefore goes out as CODBARRAS for the first three layouts and as CODIGO for the last,
        // while the fourth sends none.
        if (l.codigo)
            valores << QLatin1String(l.codigo) + QLatin1Char('=') + etiCampo("PRO_CODBARRAS");
        valores << QStringLiteral("NOME=") + etiCampo("PRO_NOME");
        // CVALOR is the price text of the label row. With unit "UN" and a CVALOR of "5,00", the
        // last layout receives "PRECO=UN  5,00".
        if (l.preco == TLayoutFixo::Valor)
            valores << QStringLiteral("PRECO=") + etiCampo("CVALOR");
        else if (l.preco == TLayoutFixo::UnidadeValor)
            valores << QStringLiteral("PRECO=") + etiCampo("PRO_UNIDADE") + QStringLiteral("  ") +
                           etiCampo("CVALOR");
        etiqueta_imprimiraddval(valores);
        eti.Next();
    }
    etiqueta_imprimirend(false);
}

// The five handlers from here on differ only in the row of kLayoutsFixos they ask for; 0 and 1
// have the same content, with the price line tagged [D] in one and [E] in the other.
void TFrmAux_Etiquetas::EtiquetascomPreo1Click()
{
    imprimeFixo(0);
}

void TFrmAux_Etiquetas::EtiquetascomPreoesquerda1Click()
{
    imprimeFixo(1);
}

void TFrmAux_Etiquetas::EtiquetasSemPreo1Click()
{
    imprimeFixo(2);
}

void TFrmAux_Etiquetas::Etiquetassemcdigosdebarras1Click()
{
    imprimeFixo(3);
}

void TFrmAux_Etiquetas::Etiquetasdebalcotamanhofixomodelo21Click()
{
    imprimeFixo(4);
}

void TFrmAux_Etiquetas::Imprimiretiquetapersonalizada1Click()
{
    TraceExec(QStringLiteral("TFrmAux_Etiquetas.Imprimiretiquetapersonalizada1Click"),
              kTraceAuxEtiquetas + QStringLiteral("4"));
    // Saved before printing starts, so the template is kept even if the print fails.
    salvaModelo();
    const QString modelo = MemEtiqueta->toPlainText();
    // Product fields beyond the ones stored on the label need a query per label. The search for
    // "[PRO_" avoids that cost for templates that do not use them.
    const bool comCampos = modelo.contains(QLatin1String("[PRO_"));
    // Worked out once, since the eligible fields do not depend on the label.
    const QList<const TFieldMetric *> elegiveis =
        comCampos ? CamposElegiveis() : QList<const TFieldMetric *>();
    vxdb::DataSet &eti = DMTemp->ETI;
    eti.DisableControls();
    auto religa = qScopeGuard([&eti] {
        eti.EnableControls();
        FrmEtiqueta.reset(); // a sheet left by an error
    });
    etiqueta_imprimirstart(modelo, pular(), false);
    eti.First();
    while (!eti.Eof()) {
        const QString codigo = etiCampo("PRO_CODBARRAS");
        QStringList valores;
        // One code under three names: the tag in the template decides between text, bars or both,
        // as the legends of the insert buttons tell.
        for (const char *nome : {"CODIGO", "BARRAS", "CODBARRAS"})
            valores << QLatin1String(nome) + QLatin1Char('=') + codigo;
        valores << QStringLiteral("NOME=") + etiCampo("PRO_NOME")
                << QStringLiteral("VALOR=") + etiCampo("CVALOR")
                << QStringLiteral("UNIDADE=") + etiCampo("PRO_UNIDADE")
                << QStringLiteral("CATEGORIA=") + etiCampo("PRO_CATEGORIA")
                << QStringLiteral("SETOR=") + etiCampo("PRO_SETOR")
                << QStringLiteral("FABRICANTE=") + etiCampo("PRO_FABRICANTE");
        if (comCampos) {
            // Loads the label's product into DM->PRO by its bar code, as the label row carries
            // just a few of its columns. The code is bound as a parameter, not joined into the
            // SQL.
            DM->DataCase.OpenDataSetSQL(QStringLiteral("PRO"),
                                        QStringLiteral("WHERE PRO_CODBARRAS = :CODIGO"), 0,
                                        QVariantMap{{QStringLiteral("CODIGO"), codigo}});
            for (const TFieldMetric *m : elegiveis) {
                const vxdb::Field *f = DM->PRO.FindField(m->DataField);
                // A field the query lacks, or a product no longer found, still sends its name with
                // an empty text, so the tag has a value to be replaced by.
                const QString texto = f && !DM->PRO.IsEmpty() ? FieldDisplayText(*f) : QString();
                valores << m->DataField + QLatin1Char('=') + texto;
            }
        }
        etiqueta_imprimiraddval(valores);
        eti.Next();
    }
    // The fixed layouts pass false here; the custom one follows ImprimirDireto, which the
    // constructor starts as false.
    etiqueta_imprimirend(ImprimirDireto);
}

// ---- template editor ----------------------------------------------------------------

QList<const TFieldMetric *> TFrmAux_Etiquetas::CamposElegiveis()
{
    // The product fields offered as tags, shared by the menu and the custom print so that both
    // work from the same set. The result holds pointers into the form metric's own list, so the
    // caller must not delete them. Without a metric for PRO it is empty.
    QList<const TFieldMetric *> campos;
    const TFormMetric *fm = DM->DataCase.GetFormMetric(QStringLiteral("PRO"));
    if (!fm)
        return campos;
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = fm->FieldMetrics[i];
        // These control kinds are left out whatever their other settings; continue here moves the
        // outer loop on to the next field.
        switch (m->DataControl()) {
        case fcLookup:
        case fcLine:
        case fcOptionSearch:
            continue;
        default:
            break;
        }
        // What remains must also be editable and visible in dtCad.
        if (!m->DataReadOnly && m->DataVisible.has(dtCad))
            campos << m;
    }
    return campos;
}

// Finds a letter's submenu by exact caption; plain entries and the separator have no menu and are
// passed over. Null if there is none, which UpdateMenuItemsCampo avoids by creating a submenu for
// each letter first.
QMenu *TFrmAux_Etiquetas::FindMenu(const QString &caption) const
{
    for (QAction *a : POPCAMPO->actions())
        if (a->menu() && a->text() == caption)
            return a->menu();
    return nullptr;
}

// Rebuilds the field menu from nothing. Up to 15 fields are listed directly; from 16 on they are
// grouped in submenus by the first letter of their display name.
void TFrmAux_Etiquetas::UpdateMenuItemsCampo()
{
    POPCAMPO->clear();
    // The separator is the anchor: everything is inserted before it, which keeps "Cancelar" at the
    // bottom.
    QAction *separador = POPCAMPO->addSeparator();
    POPCAMPO->addAction(QStringLiteral("Cancelar"));
    const QList<const TFieldMetric *> campos = CamposElegiveis();
    auto item = [this](QMenu *menu, QAction *antes, const TFieldMetric *m) {
        auto *a = new QAction(m->DataDisplay, menu);
        // More than a hint: ClickMenuCampo builds the tag from this tooltip, so a friendlier text
        // here would put a wrong tag in the template.
        a->setToolTip(m->DataField);
        a->setData(m->Index() + 1);
        connect(a, &QAction::triggered, this, [this, a] { ClickMenuCampo(a); });
        menu->insertAction(antes, a);
    };
    if (campos.size() <= 15) {
        for (const TFieldMetric *m : campos)
            item(POPCAMPO, separador, m);
        return;
    }
    // The letters in alphabetical order: "Á" beside "A", not after "Z".
    QStringList letras;
    for (const TFieldMetric *m : campos) {
        // Upper case brings "nome" and "Nome" under one letter; the lookup further down has to
        // form the caption in the same way to find the submenu.
        const QString letra = m->DataDisplay.left(1).toUpper();
        if (!letras.contains(letra))
            letras << letra;
    }
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::sort(letras.begin(), letras.end(), collator);
    for (const QString &letra : letras)
        POPCAMPO->insertMenu(separador, new QMenu(letra, POPCAMPO));
    // Goes backwards, and a null position makes insertAction append, so inside a letter the fields
    // appear in the reverse of their metric order.
    for (auto it = campos.crbegin(); it != campos.crend(); ++it) {
        QMenu *menu = FindMenu((*it)->DataDisplay.left(1).toUpper());
        item(menu, nullptr, *it);
    }
}

// A tooltip of PRO_NOME becomes "[PRO_NOME]", whose opening "[PRO_" is what makes the custom print
// load the product's fields.
void TFrmAux_Etiquetas::ClickMenuCampo(QAction *item)
{
    MemEtiqueta->insertPlainText(QLatin1Char('[') + item->toolTip() + QLatin1Char(']'));
}

// Value tags stay where the cursor is, replacing a selection if there is one; unlike formatting
// tags they are not moved by AnaliseFormat.
void TFrmAux_Etiquetas::InsereTexto(const QString &texto)
{
    MemEtiqueta->textCursor().insertText(texto);
}

// Puts the tag before the selected text, which is kept, or at the caret if nothing is selected. A
// selection over several lines gets the tag once, before its first character.
void TFrmAux_Etiquetas::InsereFormato(const QString &tag)
{
    QTextCursor c = MemEtiqueta->textCursor();
    c.insertText(tag + c.selectedText());
    // Handed back to the editor first, because AnaliseFormat takes the caret position from there.
    MemEtiqueta->setTextCursor(c);
    AnaliseFormat();
}

// Cancelling inserts nothing. A size that is not a whole number or lies outside 5 to 40 falls back
// to 10 without a message: "12" gives "[12]", "50" gives "[10]".
void TFrmAux_Etiquetas::TamanhoFonteClick()
{
    QVariant valor;
    if (!GetValueForm(6, QStringLiteral("Tamanho da Fonte"),
                      QStringLiteral("Informe o tamanho entre 5 e 40:"), 10, valor))
        return;
    bool lido = false;
    int tamanho = valor.toString().trimmed().toInt(&lido);
    if (!lido || tamanho < 5 || tamanho > 40)
        tamanho = 10;
    InsereFormato(QLatin1Char('[') + QString::number(tamanho) + QLatin1Char(']'));
}

// Moves the listed formatting tags to the start of their line, so a tag may be inserted anywhere
// in it. "Preço [N][VALOR]" becomes "[N]Preço [VALOR]".
void TFrmAux_Etiquetas::AnaliseFormat()
{
    // The order of this list sets the order on the line: each tag moved goes to the front, so
    // later ones end up further left. "[NOME][N][C]" first becomes "[C][NOME][N]", then
    // "[N][C][NOME]", and a second run gives the same text again.
    QStringList tags{QStringLiteral("[C]"), QStringLiteral("[D]"), QStringLiteral("[E]")};
    for (int i = 5; i <= 14; ++i)
        tags << QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
    for (const char *t : {"[N]", "[Q]", "[EAN13]", "[CODE128A]", "[CODE128B]", "[CODE128C]", "[EAN8]",
                          "[CODE25IND]", "[UPCA]"})
        tags << QLatin1String(t);
    const int posicao = MemEtiqueta->textCursor().position();
    QStringList linhas = MemEtiqueta->toPlainText().split(QLatin1Char('\n'));
    for (QString &linha : linhas)
        for (const QString &tag : tags)
            if (linha.indexOf(tag) > 0) {
                // Removes all copies of the tag before putting one in front, so repeats after the
                // first column collapse into one. A tag already at position 0 does not enter here.
                linha.remove(tag);
                linha.prepend(tag);
            }
    const QString texto = linhas.join(QLatin1Char('\n'));
    // setPlainText would drop the undo history and send the caret to the start, so it is avoided
    // when nothing moved.
    if (texto == MemEtiqueta->toPlainText())
        return;
    MemEtiqueta->setPlainText(texto);
    QTextCursor c = MemEtiqueta->textCursor();
    // Collapsed repeats can leave the text shorter than the old caret position, hence the limit.
    c.setPosition(std::min<int>(posicao, texto.size()));
    MemEtiqueta->setTextCursor(c);
}
