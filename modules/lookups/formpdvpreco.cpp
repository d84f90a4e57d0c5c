/*
 * Finds products in the shared DM->PRO list and shows the price of the current row multiplied by a
 * quantity. Enter in the search box runs Pesquisar, which reopens PRO and ends in UpdateTotais; a
 * move in the grid, a typed quantity and a scale reading lead there too. UpdateTotais derives
 * Preco and Quantidade from the current row, Tabela, Peso and QtdeDigitada. OK and Dividir close
 * the form only after confirmaQuantidade accepts that quantity, and the product chosen is the
 * current row of PRO.
 */
#include "formpdvpreco.h"

#include "dm.h"
#include "entrypoints.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_math.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString kTracePDVPreco = QStringLiteral("FORMPDVPRECO");
const QString kSecaoGrade = QStringLiteral("PDVCONSPRECO");
const QString kNenhumProduto = QStringLiteral("Nenhum produto selecionado!");

vxdb::DataSet &produtos()
{
    return DM->PRO;
}

// A column of the current product; null when there is no open product list.
QVariant valorProduto(const QString &campo)
{
    vxdb::DataSet &pro = produtos();
    if (!pro.Active() || pro.IsEmpty())
        return {};
    // A column the list does not have, a null value and a closed or empty list all end as an
    // invalid QVariant, so callers handle one case instead of four.
    const vxdb::Field *f = pro.FindField(campo);
    return f && !f->IsNull() ? f->Value() : QVariant();
}

QString textoProduto(const QString &campo)
{
    const QVariant v = valorProduto(campo);
    return v.isValid() ? v.toString() : QString();
}

// The validity test comes first, so FieldByName is reached only for a column that exists in an
// open list with a row. In the other cases the number is 0.
double numeroProduto(const QString &campo)
{
    const QVariant v = valorProduto(campo);
    return v.isValid() ? produtos().FieldByName(campo).AsFloat() : 0.0;
}

// Reads through AsCurrency and not through numeroProduto, so a price does not pass through a
// double.
rtl::Currency moedaProduto(const QString &campo)
{
    const QVariant v = valorProduto(campo);
    return v.isValid() ? produtos().FieldByName(campo).AsCurrency() : rtl::Currency();
}

QLabel *rotuloPDVPreco(QWidget *parent, const QString &name, const QString &text, int pointSize, bool bold)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace

TFrmPDVPreco::TFrmPDVPreco(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmPDVPreco.FormCreate"), kTracePDVPreco + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmPDVPreco"), QStringLiteral("Consultar Preço de Produto"),
                                  1000, 640, {.margemInferior = 0, .espacamento = 4});
    setWindowTitle(QStringLiteral("Consulta de Preço"));
    setWindowState(windowState() | Qt::WindowMaximized);

    auto *busca = new QWidget(this);
    auto *buscaLayout = new QGridLayout(busca);
    buscaLayout->setContentsMargins(8, 4, 8, 4);
    LblBusca =
        rotuloPDVPreco(busca, QStringLiteral("LblBusca"), QStringLiteral("Digite e tecle ENTER:"), 10, true);
    EdtBusca = new QLineEdit(busca);
    EdtBusca->setObjectName(QStringLiteral("EdtBusca"));
    QFont grande(QStringLiteral("Arial"), 14);
    grande.setBold(true);
    EdtBusca->setFont(grande);
    EdtBusca->setMinimumWidth(280);
    // The search box holds capitals only.
    connect(EdtBusca, &QLineEdit::textEdited, EdtBusca, [this](const QString &t) {
        // setText moves the cursor to the end, so the position is saved and put back; otherwise a
        // letter typed in the middle would send the cursor away. setText does not emit textEdited,
        // so this handler does not call itself.
        const int pos = EdtBusca->cursorPosition();
        EdtBusca->setText(rtl::AnsiUpperCase(t));
        EdtBusca->setCursorPosition(pos);
    });
    CbOrdem = new QComboBox(busca);
    CbOrdem->setObjectName(QStringLiteral("CbOrdem"));
    // The positions in this list and the next are stored in the configuration and tested by number
    // in Pesquisar. Inserting or reordering entries would change what a stored choice means.
    CbOrdem->addItems({QStringLiteral("1 - ORDENA POR NOME"), QStringLiteral("2 - ORDENA POR CÓDIGO")});
    CbPesquisa = new QComboBox(busca);
    CbPesquisa->setObjectName(QStringLiteral("CbPesquisa"));
    CbPesquisa->addItems({QStringLiteral("PESQUISA COMPLETA (IGUAL PESQUISA RÁPIDA DO CONTROLE DE PRODUTOS)"),
                          QStringLiteral("PESQUISAR INICIAIS DO NOME"),
                          QStringLiteral("PESQUISAR NOME PARCIAL"),
                          QStringLiteral("PESQUISAR INICIAIS DO NOME OU CÓDIGO DE BARRAS"),
                          QStringLiteral("PESQUISAR NOME PARCIAL OU CÓDIGO DE BARRAS"),
                          QStringLiteral("PESQUISAR PELAS INICIAIS DO CÓDIGO DE BARRAS")});
    // The lists give their width to the search box.
    CbPesquisa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CbPesquisa->setMinimumContentsLength(28);
    buscaLayout->addWidget(LblBusca, 0, 0, 1, 3);
    buscaLayout->addWidget(EdtBusca, 1, 0);
    buscaLayout->addWidget(CbOrdem, 1, 1);
    buscaLayout->addWidget(CbPesquisa, 1, 2);
    buscaLayout->setColumnStretch(0, 3);
    buscaLayout->setColumnStretch(2, 1);
    layout->addWidget(busca);

    DBG = new TVXDbGrid(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    struct Coluna
    {
        const char *campo;
        const char *titulo;
        int largura;
    };
    static constexpr Coluna kColunas[] = {
        {"PRO_CODBARRAS", "Cód. Barras", 130}, {"PRO_NOME", "Nome", 320},
        {"PRO_CATEGORIA", "Categoria", 140},   {"PRO_ESTOQUE", "Estoque", 80},
        {"PRO_VALOR1", "Valor 1", 80},         {"PRO_VALOR2", "Valor 2", 80},
        {"PRO_VALOR3", "Valor 3", 80},         {"PRO_VALOR4", "Valor 4", 80},
        {"PRO_VALOR5", "Valor 5", 80},
    };
    for (const Coluna &c : kColunas) {
        TVXColumn &col = DBG->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        // Names the text columns, which keep their default alignment; stock and prices go to the
        // right. A new text column has to be added to this test or it is aligned like a number.
        if (col.FieldName() != QLatin1String("PRO_CODBARRAS") &&
            col.FieldName() != QLatin1String("PRO_NOME") && col.FieldName() != QLatin1String("PRO_CATEGORIA"))
            col.setAlignment(taRightJustify);
    }
    // Covers the mouse click; rows reached with the keyboard are picked up by eventFilter.
    connect(DBG, &QAbstractItemView::clicked, this, [this] { UpdateTotais(); });
    layout->addWidget(DBG, 1);

    LblDetalhes = rotuloPDVPreco(this, QStringLiteral("LblDetalhes"), QString(), 10, true);
    LblDetalhes->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(LblDetalhes);
    auto *totais = new QHBoxLayout;
    totais->setContentsMargins(8, 0, 8, 0);
    LblQtde = rotuloPDVPreco(this, QStringLiteral("LblQtde"), QStringLiteral("QUANTIDADE: 0"), 18, true);
    LblPreco = rotuloPDVPreco(this, QStringLiteral("LblPreco"), QStringLiteral("PREÇO: R$ 0,00"), 22, true);
    LblPreco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totais->addWidget(LblQtde);
    totais->addStretch();
    totais->addWidget(LblPreco);
    layout->addLayout(totais);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 4, 8, 8);
    BtnOK = VXBotaoTema(this, Tema, QStringLiteral("BtnOK"), QStringLiteral("OK F2"));
    BtnDividir = VXBotaoTema(this, Tema, QStringLiteral("BtnDividir"), QStringLiteral("Dividir F3"));
    BtnQtde = VXBotaoTema(this, Tema, QStringLiteral("BtnQtde"), QStringLiteral("Quantidade F4"));
    BtnPeso = VXBotaoTema(this, Tema, QStringLiteral("BtnPeso"), QStringLiteral("Peso F5"));
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnOK->OnClick = [this] { BtnOKClick(); };
    BtnDividir->OnClick = [this] { BtnDividirClick(); };
    BtnQtde->OnClick = [this] { BtnQtdeClick(); };
    BtnPeso->OnClick = [this] { BtnPesoClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    for (TVXButton *b : {BtnOK, BtnDividir, BtnQtde, BtnPeso})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);

    // The split belongs to the point-of-sale program built from the same
    // sources; this program never shows it.
    BtnDividir->setVisible(
        rtl::AnsiUpperCase(QApplication::applicationFilePath()).contains(QLatin1String("TERPDV")));

    // Needs the columns added above, and reads the same section to which the destructor saves the
    // layout.
    DBG->LoadColumns(kSecaoGrade);
    // The search starts from an empty list: whatever the product screen showed is gone.
    produtos().Close();
    DBG->setDataSet(&produtos());
    setTabOrder(EdtBusca, CbOrdem);
    setTabOrder(CbOrdem, CbPesquisa);
    setTabOrder(CbPesquisa, DBG);
    EdtBusca->setFocus();
}

TFrmPDVPreco::~TFrmPDVPreco()
{
    TraceExec(QStringLiteral("TFrmPDVPreco.FormDestroy"), kTracePDVPreco + QStringLiteral("2"));
    // The layout is saved while the grid still has its data set; the link is cut afterwards, since
    // PRO belongs to DM and stays.
    DBG->SaveColumns(kSecaoGrade);
    DBG->setDataSet(nullptr);
}

void TFrmPDVPreco::showEvent(QShowEvent *event)
{
    TraceExec(QStringLiteral("TFrmPDVPreco.FormShow"), kTracePDVPreco + QStringLiteral("3"));
    const int modo = LoadConfig(QStringLiteral("PDV"), QStringLiteral("PESQUISA_PRECO"), 0).toInt();
    const int ordem = LoadConfig(QStringLiteral("PDV"), QStringLiteral("PESQUISA_PRECO_ORDEM"), 0).toInt();
    // A stored index outside the list, such as 9, falls back to the first entry. Handed on as it
    // is, it would leave the box with nothing selected and Pesquisar without a real choice.
    CbPesquisa->setCurrentIndex(modo >= 0 && modo < CbPesquisa->count() ? modo : 0);
    CbOrdem->setCurrentIndex(ordem >= 0 && ordem < CbOrdem->count() ? ordem : 0);
    // The quantity starts again at one, so what was typed in an earlier showing is not applied to
    // the next product.
    QtdeDigitada = 1;
    Quantidade = 1;
    ui::Form::showEvent(event);
    EdtBusca->setFocus();
}

void TFrmPDVPreco::done(int result)
{
    TraceExec(QStringLiteral("TFrmPDVPreco.FormClose"), kTracePDVPreco + QStringLiteral("4"));
    // The result is not tested, so a cancelled lookup also keeps the search mode and order for the
    // next showing. showEvent reads the same two keys.
    SaveConfig(QStringLiteral("PDV"), QStringLiteral("PESQUISA_PRECO"), CbPesquisa->currentIndex());
    SaveConfig(QStringLiteral("PDV"), QStringLiteral("PESQUISA_PRECO_ORDEM"), CbOrdem->currentIndex());
    ui::Form::done(result);
}

bool TFrmPDVPreco::produtoAtual() const
{
    // An invalid QVariant converts to 0, so a closed list, an empty list and a product code of 0
    // all mean that there is no current product.
    return valorProduto(QStringLiteral("PRO_CODIGO")).toInt() != 0;
}

// Turns the search mode and order into SQL and reopens PRO with it. The focus, the scale and the
// totals come after that, because they all depend on the row the search ends on.
void TFrmPDVPreco::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmPDVPreco.EdtBuscaKeyDown"), kTracePDVPreco + QStringLiteral("5"));
    QString ordem;
    if (CbOrdem->currentIndex() == 0)
        ordem = QStringLiteral("ORDER BY PRO_NOME");
    else if (CbOrdem->currentIndex() == 1)
        ordem = QStringLiteral("ORDER BY PRO_CODBARRAS");

    // The typed text reaches the conditions only as a quoted literal.
    const QString texto = rtl::AnsiUpperCase(EdtBusca->text());
    // For the text CAFE the three literals are 'CAFE', 'CAFE%' and '%CAFE%'. Quoting does not
    // escape wildcards, so a % or _ typed by the user still acts as one in the LIKE conditions.
    const QString exato = rtl::QuotedStr(texto);
    const QString inicio = rtl::QuotedStr(texto + QLatin1Char('%'));
    const QString parcial = rtl::QuotedStr(QLatin1Char('%') + texto + QLatin1Char('%'));
    // Leaves a parenthesis open that each mode closes. It keeps the OR of modes 3 and 4 inside the
    // test for active products; without it a matching bar code would also bring in inactive ones.
    const QString ativos = QStringLiteral("WHERE (PRO_ATIVO = 0) AND (");
    TVXDataCase &dc = DM->DataCase;
    const int modo = CbPesquisa->currentIndex();
    if (modo == 0) {
        // The quick search of the product screen among active products, and any
        // product, active or not, whose additional or tax bar code is the text.
        TFieldMetric *ativo = dc.GetFieldMetric(QStringLiteral("PRO"), QStringLiteral("PRO_ATIVO"));
        // The metric is obtained from the shared DataCase, so the style is switched on for this
        // search only. The guard sets it to bssNone when the block is left, by an exception too,
        // and does not remember an earlier style.
        ativo->DataBoolSearchStyle = bssChecked;
        const auto volta = qScopeGuard([ativo] { ativo->DataBoolSearchStyle = bssNone; });
        // The quick search builds its condition from the list's fields: a list
        // never opened yet learns them from an empty opening.
        if (!produtos().FindField(QStringLiteral("PRO_NOME")))
            dc.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE 1 = 0"), 0);
        // Starts with OR because it is an alternative to the condition of the quick search, not a
        // further limit on it. The inner parentheses keep the two bar code tests together inside
        // the subquery.
        const QString extra =
            QStringLiteral(" OR (PRO_CODIGO IN (SELECT PRO_CODIGO FROM PRODUTOSCOD WHERE PRC_GTIN=") + exato +
            QStringLiteral(" OR PRC_GTINTRIB=") + exato + QStringLiteral("))");
        dc.SuperPesquisa(QStringLiteral("PRO"), texto, ordem, extra);
    } else {
        QString condicao;
        // Modes 3 and 4 want the whole bar code, while mode 5 accepts its beginning. For the text
        // 789, mode 4 gives WHERE (PRO_ATIVO = 0) AND (PRO_NOME LIKE '%789%' OR PRO_CODBARRAS =
        // '789').
        switch (modo) {
        case 1:
            condicao = ativos + QStringLiteral("PRO_NOME LIKE ") + inicio + QLatin1Char(')');
            break;
        case 2:
            condicao = ativos + QStringLiteral("PRO_NOME LIKE ") + parcial + QLatin1Char(')');
            break;
        case 3:
            condicao = ativos + QStringLiteral("PRO_NOME LIKE ") + inicio +
                       QStringLiteral(" OR PRO_CODBARRAS = ") + exato + QLatin1Char(')');
            break;
        case 4:
            condicao = ativos + QStringLiteral("PRO_NOME LIKE ") + parcial +
                       QStringLiteral(" OR PRO_CODBARRAS = ") + exato + QLatin1Char(')');
            break;
        // Mode 5 is handled here, as is the index -1 of a box with nothing selected.
        default:
            condicao = ativos + QStringLiteral("PRO_CODBARRAS LIKE ") + inicio + QLatin1Char(')');
            break;
        }
        // No space is needed between the two parts, because each condition ends in a closing
        // parenthesis: ...)ORDER BY PRO_NOME.
        dc.OpenDataSetSQL(QStringLiteral("PRO"), condicao + ordem, 0);
    }

    // With a hit the focus moves to the grid, where the next Enter confirms the product. Without
    // one it stays in the search box, ready for another text.
    if (produtoAtual())
        DBG->setFocus();
    // Only a product with PRO_USABALANCA 2 takes its quantity from the scale. The reading is
    // forced, so even a failed one replaces the weight left over from the product before.
    if (valorProduto(QStringLiteral("PRO_USABALANCA")).toInt() == 2 &&
        LoadConfig(QStringLiteral("GERAL"), QStringLiteral("LERPESOAUTO"), false).toBool())
        LerPeso(true);
    UpdateTotais();
}

// Appends to what the label already holds, so the caller clears it first. A blank value adds
// nothing, not even a separator: with no manufacturer the line reads "SETOR: A   /   UNIDADE: KG".
void TFrmPDVPreco::AddDetalhe(const QString &nome, const QString &valor)
{
    if (valor.trimmed().isEmpty())
        return;
    QString linha = LblDetalhes->text();
    if (!linha.isEmpty())
        linha += QStringLiteral("   /   ");
    LblDetalhes->setText(linha + nome + QStringLiteral(": ") + valor);
}

void TFrmPDVPreco::UpdateTotais()
{
    TraceExec(QStringLiteral("TFrmPDVPreco.UpdateTotais"), kTracePDVPreco + QStringLiteral("6"));
    QString palavra;
    // Tabela selects the price: -1 is the cost, 0 the promotion while it lasts and PRO_VALOR1
    // otherwise, and 1 to 5 the column of that number. Tables 0 and 1 can therefore show the same
    // price under different labels.
    if (Tabela == -1) {
        Preco = moedaProduto(QStringLiteral("PRO_CUSTO"));
        palavra = QStringLiteral("DE CUSTO");
    } else if (Tabela == 0) {
        // A promotion without an end date counts as ended.
        const QVariant fim = valorProduto(QStringLiteral("PRO_DATAPROMO"));
        // toDate drops any time of day and the comparison includes equality, so the promotion
        // still holds on its last day.
        if (fim.isValid() && rtl::Date() <= fim.toDate()) {
            Preco = moedaProduto(QStringLiteral("PRO_VALORPROMO"));
            palavra = QStringLiteral("NA PROMOÇÃO");
        } else {
            Preco = moedaProduto(QStringLiteral("PRO_VALOR1"));
            palavra = QStringLiteral("NA TABELA 0");
        }
    } else {
        if (Tabela >= 1 && Tabela <= 5)
            Preco = moedaProduto(QStringLiteral("PRO_VALOR%1").arg(Tabela));
        palavra = QStringLiteral("NA TABELA ") + QString::number(Tabela);
    }
    // Money already holds four decimals: the price is kept as the column gives it.

    const double peso = Peso;
    // The weight counts only for a product with PRO_USABALANCA 2 and only when positive. With Peso
    // 0.35 and QtdeDigitada 1, such a product gets 0.35 and any other gets 1; a failed reading of
    // -1 falls back to the typed quantity.
    Quantidade =
        valorProduto(QStringLiteral("PRO_USABALANCA")).toInt() == 2 && peso > 0 ? peso : QtdeDigitada;

    const QString unidade = textoProduto(QStringLiteral("PRO_UNIDADE"));
    LblQtde->setText(QStringLiteral("QUANTIDADE: ") +
                     rtl::FormatFloat(QStringLiteral("0.######"), Quantidade) + QLatin1Char(' ') + unidade);
    // Only the text shows the product of the two; Preco itself stays the price of one unit. A
    // price of 10.00 with a quantity of 0.35 is shown as 3.50.
    LblPreco->setText(QStringLiteral("PREÇO ") + palavra + QStringLiteral(": ") +
                      rtl::CurrencyText((Preco * Quantidade).toDouble()));

    // AddDetalhe only appends, so without this the details of the previous row would stay in the
    // line.
    LblDetalhes->clear();
    AddDetalhe(QStringLiteral("SETOR"), textoProduto(QStringLiteral("PRO_SETOR")));
    AddDetalhe(QStringLiteral("FABRICANTE"), textoProduto(QStringLiteral("PRO_FABRICANTE")));
    AddDetalhe(QStringLiteral("UNIDADE"), unidade);
    const QVariant validade = valorProduto(QStringLiteral("PRO_VALIDADEMENOR"));
    // An expiry date that is null never reaches DateToStr, and the detail is left out.
    if (validade.isValid())
        AddDetalhe(QStringLiteral("VALIDADE"), rtl::DateToStr(validade.toDate()));
}

// The parameter decides what a failed reading does to the weight already held: Pesquisar forces
// the new value in, BtnPesoClick does not.
void TFrmPDVPreco::LerPeso(bool forcar)
{
    TraceExec(QStringLiteral("TFrmPDVPreco.LerPeso"), kTracePDVPreco + QStringLiteral("7"));
    // The main data module reads the scale without its window; -1 after it
    // has shown the reading's error. Without a scale routine nothing is read.
    QVariantMap valores{{QStringLiteral("Mostrar"), false}};
    // Stays at -1 when no routine answers the call, and the same value is used when the answer
    // carries no Peso.
    double peso = -1;
    if (entrypoints::RunCall(QStringLiteral("TDM.LerPesoBalanca"), valores))
        peso = valores.value(QStringLiteral("Peso"), -1.0).toDouble();
    // With a weight of 0.5 held and a reading of -1, a forced call leaves -1 and an unforced one
    // keeps 0.5.
    if (forcar || peso > 0)
        Peso = peso;
}

// The check shared by OK and Dividir: a current product, its minimum sale, then a quantity above
// zero. The first failure shows its message and returns false, so callers only have to stop. It
// tests Quantidade, not the typed value, so a weight is checked as well.
bool TFrmPDVPreco::confirmaQuantidade(const QString &mensagemMinima)
{
    if (!produtoAtual()) {
        MsgErro(QStringLiteral("Erro"), kNenhumProduto);
        return false;
    }
    const double minimo = numeroProduto(QStringLiteral("PRO_VENDAMIN"));
    // The margin absorbs floating-point error: 0.2999999 passes a minimum of 0.3. A null
    // PRO_VENDAMIN reads as 0 and sets no minimum.
    if (minimo > Quantidade + 0.000001) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("A quantidade vendida não pode ser inferior a ") +
                                            rtl::FloatToStr(minimo) + QLatin1Char('!'));
        return false;
    }
    // Rounded on the decimal text, halves away from zero: 0.0005 is 0.001.
    if (Arredondar(Quantidade, 3) <= 0) {
        MsgErro(QStringLiteral("Erro"), mensagemMinima);
        return false;
    }
    return true;
}

void TFrmPDVPreco::BtnOKClick()
{
    TraceExec(QStringLiteral("TFrmPDVPreco.BtnOKClick"), kTracePDVPreco + QStringLiteral("8"));
    if (confirmaQuantidade(QStringLiteral("A quantidade não pode ser inferior a 0,001 !")))
        setModalResult(ui::mrOk);
}

void TFrmPDVPreco::BtnDividirClick()
{
    TraceExec(QStringLiteral("TFrmPDVPreco.BtnDividirClick"), kTracePDVPreco + QStringLiteral("9"));
    // A product not sold by weight is split from one unit, whatever quantity was typed. This is
    // set before the check, so the minimum is compared with 1; a weighed product keeps its weight.
    if (produtoAtual() && valorProduto(QStringLiteral("PRO_USABALANCA")).toInt() != 2)
        Quantidade = 1;
    // Closes with mrYes where OK closes with mrOk, which lets the opener tell a split from a plain
    // choice.
    if (confirmaQuantidade(QStringLiteral("A quantidade não pode ser inferior a 0,001 !")))
        setModalResult(mrYes);
}

void TFrmPDVPreco::BtnQtdeClick()
{
    TraceExec(QStringLiteral("TFrmPDVPreco.BtnQtdeClick"), kTracePDVPreco + QStringLiteral("10"));
    if (!produtoAtual()) {
        MsgErro(QStringLiteral("Erro"), kNenhumProduto);
        return;
    }
    QVariant valor;
    if (!GetValueForm(3, QStringLiteral("Quantidade"), QStringLiteral("Informe a quantidade:"), QVariant(),
                      valor))
        return;
    // The checks run on this local value, and QtdeDigitada changes only after all of them pass. A
    // refused entry therefore leaves the earlier quantity in force.
    const double q = valor.toDouble();
    const double minimo = numeroProduto(QStringLiteral("PRO_VENDAMIN"));
    if (minimo > q + 0.000001) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("A quantidade vendida não pode ser inferior a ") +
                                            rtl::FloatToStr(minimo) + QLatin1Char('!'));
        return;
    }
    // The limit itself is accepted: 9999999 passes and 9999999.5 does not.
    if (q > 9999999) {
        MsgErro(
            QStringLiteral("Erro"),
            QStringLiteral("Por questão de segurança, você não pode usar valores superiores a 9.999.999!"));
        return;
    }
    // The rounding is only for the test: 0.0004 becomes 0 and is refused, while an accepted value
    // is stored as it was typed.
    if (Arredondar(q, 3) <= 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("A quantidade não pode ser inferior a 0,001!"));
        return;
    }
    // For a product sold by weight a positive Peso still takes precedence over this value in
    // UpdateTotais.
    QtdeDigitada = q;
    UpdateTotais();
}

void TFrmPDVPreco::BtnPesoClick()
{
    TraceExec(QStringLiteral("TFrmPDVPreco.BtnPesoClick"), kTracePDVPreco + QStringLiteral("11"));
    // Not forced, so a failed reading keeps the last weight and the totals below are computed from
    // that.
    LerPeso(false);
    UpdateTotais();
}

void TFrmPDVPreco::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
}

void TFrmPDVPreco::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    QWidget *foco = focusWidget();
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnCancelar}, {Qt::Key_F2, BtnOK}});
    switch (key) {
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5: {
        TVXButton *b = key == Qt::Key_F3 ? BtnDividir : key == Qt::Key_F4 ? BtnQtde : BtnPeso;
        // Asks whether the button would show within the form, so F3 does nothing where the
        // constructor has hidden Dividir. The key is cleared in either case.
        if (b->isVisibleTo(this))
            b->Click();
        key = 0;
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter has two meanings: in the search box it searches, in the grid it confirms the
        // current product. With the focus elsewhere the key goes on to the base class unchanged.
        if (foco == EdtBusca) {
            Pesquisar();
            key = 0;
        } else if (foco == DBG) {
            BtnOK->Click();
            key = 0;
        }
        break;
    default:
        break;
    }
    ui::Form::FormKeyDown(key, shift);
}

// Keys reach the grid itself but mouse events go to its viewport, which is why two different
// objects are compared. This is also how totals follow a row changed with the arrow keys, which
// emits no clicked signal.
bool TFrmPDVPreco::eventFilter(QObject *watched, QEvent *event)
{
    // A key or a mouse button released over the grid shows the row now current
    // (the form watches every event of the application for its key preview).
    if (DBG && ((watched == DBG && event->type() == QEvent::KeyRelease) ||
                (watched == DBG->viewport() && event->type() == QEvent::MouseButtonRelease))) {
        // The base class handles the event first and its answer is returned unchanged, so updating
        // the totals does not affect whether the event reaches the grid.
        const bool handled = ui::Form::eventFilter(watched, event);
        UpdateTotais();
        return handled;
    }
    return ui::Form::eventFilter(watched, event);
}
