/*
 * Builds the SINTEGRA file for a period from the issued notes, their items and, on request, the
 * stock. BtnGerarClick checks the dates, empties the record lists and calls gerar, which reads the
 * company, notes and items up front and passes each note with its items through the GerarRegistro
 * methods. These fill one shared TRADuSintegra, returned by Componente, and GerarArquivo is called
 * on it at the end. Because that object outlives the window, its lists have to be cleared before a
 * run and again after one that fails. The period and options are read straight from the controls,
 * so the GerarRegistro methods count on dates that were already checked.
 */
#include "formauxsintegra.h"

#include "radusintegra.h"
#include "vx_charcase.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_string.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Prefixes the routine with the form's name and the number with "SINTEGRA": FormKeyDown with 390
// is traced as "TFrmAuxSintegra.FormKeyDown" and "SINTEGRA390". The routine name goes through
// QLatin1String, so it must stay plain ASCII.
void traceSintegra(const char *rotina, int codigo)
{
    TraceExec(QStringLiteral("TFrmAuxSintegra.") + QLatin1String(rotina),
              QStringLiteral("SINTEGRA") + QString::number(codigo));
}

// The order is part of the data: GerarRegistro10 writes the list position plus one, not the digit
// in the caption. A new or moved line must keep its position equal to the number it shows.
constexpr const char *kConvenios[] = {
    "1 - Convênio 57/95 Versão 31/99 Alt. 30/02",
    "2 - Convênio 57/95 Versão 69/02 Alt. 142/02  ",
    "3 - Convênio 57/95 Alt. 76/03",
};
// The codes skip from 2 to 5, so here the caption's first character is what reaches the file. Each
// caption must therefore begin with its one-digit code.
constexpr const char *kFinalidades[] = {
    "1 - Normal",
    "2 - Retificação Total de Arquivo",
    "5 - Desfazimento de Arquivo",
};
// Position plus one is the code written, as with the agreements, so the lines must stay in numeric
// order without gaps.
constexpr const char *kNaturezas[] = {
    "1 - Interestaduais - Somente operações sujeitas ao regime de Substituição Tributária",
    "2 - Interestaduais - Operações com ou sem Substituição Tributária",
    "3 - Totalidade das operações do informante",
};

// Shown under the record 74 check box. It describes what GerarRegistro74 and the inventory query
// do, so a change to the possession code or to the stock filter has to be made here too.
constexpr const char *kNota74 =
    "Neste registro será usado código de posse 1 - mercadorias de propriedade do informante e em seu poder. "
    "Serão incluídos todos os produtos ativos com estoque maior que zero.";

// Lists the record types the window produces; keep it in step with the GerarRegistro methods when
// one is added or dropped.
constexpr const char *kObservacoes =
    "Observações: o sistema gera os registros 10, 11, 50, 51, 53, 54 e 75. Além destes você pode incluir o "
    "registro 74, que refere-se ao inventário. Ele irá conter todos os produtos ativos com estoque maior que "
    "zero, mas note que este programa é flexível quanto ao controle de estoque e permite o registro de "
    "compras "
    "e vendas sem nota, sendo que o estoque baseia-se nestas compras e vendas e não nas notas emitidas. "
    "Devido a "
    "isso o estoque atual dos produtos pode não bater com o total de notas de compra e venda declaradas da "
    "empresa. Os demais registros do sintegra referem-se a informações de cupom fiscal ou específicas que "
    "não "
    "são contempladas neste programa, por isso não são incluídos.";

// The notes issued within the period that have a contact, cancelled ones
// included, highest number first and those without a number before them.
#define SINTEGRA_NOTAS_DO_PERIODO "WHERE N.NTF_DATAEMITE >= :INICIO AND N.NTF_DATAEMITE <= :FIM "

// Shares its period filter with the item query through the macro, so both cover the same notes and
// gerar can match them by NTF_CODIGO. NTF_CODIGO also closes the sort, which keeps the order fixed
// among notes with equal numbers or none. The inner join is what leaves out notes without a
// contact.
const QString kSqlNotasSintegra = QStringLiteral(
    "SELECT N.NTF_CODIGO, N.NTF_DATAEMITE, N.NTF_MODELO, N.NTF_SERIE, N.NTF_NUMERO, "
    "N.NTF_TOTAL, N.NTF_BASEICMS, "
    "N.NTF_VALORICMS, N.NTF_IPI, N.NTF_BASEICMSSUB, N.NTF_VALORICMSSUB, N.NTF_DESPESAS, "
    "N.NTF_SEGURO, N.NTF_FRETE, "
    "N.NTF_CANCELADA, C.CON_CPF, C.CON_RG, C.CON_UF "
    "FROM NOTASFISCAIS N JOIN CONTATOS C ON C.CON_CODIGO = N.CON_CODIGO " SINTEGRA_NOTAS_DO_PERIODO
    "ORDER BY N.NTF_NUMERO DESC NULLS FIRST, N.NTF_CODIGO");

// The items of the same notes; an item's number is its position among its
// note's rows here.
const QString kSqlItensSintegra = QStringLiteral(
    "SELECT I.NTF_CODIGO, I.PRO_CODIGO, I.NTI_QTDE, I.NTI_VALOR, I.NTI_DESCONTO, I.NTI_ICMS_BASE, "
    "I.NTI_ICMSST_BASE, I.NTI_IPI_VALOR, P.PRO_CODBARRAS, P.PRO_NOME, P.PRO_NCM, P.PRO_UNIDADE, A.NFA_CFOP, "
    "A.NFA_SITTRIB, A.NFA_ICMS, A.NFA_IPI, A.NFA_ICMSSTREDBASE "
    "FROM NOTASFISCAIS N JOIN CONTATOS C ON C.CON_CODIGO = N.CON_CODIGO "
    "JOIN NOTASITENS I ON I.NTF_CODIGO = N.NTF_CODIGO JOIN PRODUTOS P ON P.PRO_CODIGO = I.PRO_CODIGO "
    "LEFT JOIN NOTASALIQUOTAS A ON A.NFA_CODIGO = I.NFA_CODIGO " SINTEGRA_NOTAS_DO_PERIODO
    "ORDER BY I.NTF_CODIGO, I.NTI_CODIGO");
#undef SINTEGRA_NOTAS_DO_PERIODO

// The active products with stock, by name: their stock and first price.
const QString kSqlInventarioSintegra =
    QStringLiteral("SELECT P.PRO_CODIGO, P.PRO_CODBARRAS, P.PRO_NOME, P.PRO_ESTOQUE, P.PRO_VALOR1 "
                   "FROM PRODUTOS P WHERE P.PRO_ESTOQUE > 0 AND P.PRO_ATIVO = 0 "
                   "ORDER BY P.PRO_NOME");

// The code a product goes by in the file: its bar code as the product keeps
// it, empty for a product without one.
QString codigoProduto(const vxdb::Field &barras)
{
    return barras.AsString();
}

// The records hold a date with a time while the notes hold a bare date; midnight fills the gap.
QDateTime dia(const QDate &data)
{
    return QDateTime(data, QTime(0, 0));
}

// A note is regular when marked "N"; any other mark declares it cancelled.
QString situacao(const formauxsintegra::Nota &nota)
{
    // The comparison is exact, and LerNotas does not trim this field, so an empty mark also gives
    // "S".
    return nota.Cancelada == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S");
}

// The note's CFOP: its first item's.
QString cfopNota(const std::vector<formauxsintegra::Item> &itens)
{
    // The items come ordered by NTI_CODIGO, so the first is the one with the lowest code. The test
    // for no items must stay, since front() on an empty vector is undefined. If that first item
    // has no row in NOTASALIQUOTAS, later items are not tried.
    return itens.empty() ? QString() : itens.front().CFOP;
}

// What the note records 50, 51 and 53 say alike of their note: the contact,
// the date, the series and number, the CFOP and whether it was cancelled.
template <class R>
R *registroNota(const formauxsintegra::Nota &nota, const std::vector<formauxsintegra::Item> &itens)
{
    // The caller takes over the new record and has to add it to a list of the component. The state
    // is left to the caller because record 50 names that field UF while 51 and 53 name it Estado.
    auto *r = new R;
    r->CPFCNPJ = nota.CPF;
    r->Inscricao = nota.RG;
    r->DataDocumento = dia(nota.Data);
    r->Serie = nota.Serie;
    r->Numero = QString::number(nota.Numero);
    r->Cfop = cfopNota(itens);
    r->Situacao = situacao(nota);
    return r;
}

// Prepares a statement that has the parameters INICIO and FIM, binds both and only then opens it.
// The caller must hold the returned query for as long as it uses fields taken from it.
std::unique_ptr<vxdb::Query> periodo(const QString &sql, const QDate &inicio, const QDate &fim)
{
    auto q = VXDBManager()->OpenQuery(sql, false);
    q->ParamByName(QStringLiteral("INICIO")).setAsDate(inicio);
    q->ParamByName(QStringLiteral("FIM")).setAsDate(fim);
    q->Open();
    return q;
}

} // namespace

// ---- the statements ---------------------------------------------------------

namespace formauxsintegra {

// The three Sql functions give out the very texts the readers below run, so code outside this unit
// can use them without keeping a copy.
QString SqlNotas()
{
    return kSqlNotasSintegra;
}

QString SqlItens()
{
    return kSqlItensSintegra;
}

QString SqlInventario()
{
    return kSqlInventarioSintegra;
}

// Reads the notes of the period, both end dates included, in the order of the query. Cancelled
// notes come along and are told apart later by situacao. A period without notes gives an empty
// vector.
std::vector<Nota> LerNotas(const QDate &inicio, const QDate &fim)
{
    auto q = periodo(kSqlNotasSintegra, inicio, fim);
    auto campo = [&q](const char *nome) -> const vxdb::Field & {
        return q->FieldByName(QLatin1String(nome));
    };
    // The fields are looked up by name once, before the loop; each reference then gives the value
    // of the row the query stands on, so Next is all that is needed to move them on.
    const vxdb::Field &codigo = campo("NTF_CODIGO"), &data = campo("NTF_DATAEMITE"),
                      &modelo = campo("NTF_MODELO"), &serie = campo("NTF_SERIE"),
                      &numero = campo("NTF_NUMERO"), &total = campo("NTF_TOTAL"),
                      &baseIcms = campo("NTF_BASEICMS"), &icms = campo("NTF_VALORICMS"),
                      &ipi = campo("NTF_IPI"), &baseSub = campo("NTF_BASEICMSSUB"),
                      &icmsSub = campo("NTF_VALORICMSSUB"), &despesas = campo("NTF_DESPESAS"),
                      &seguro = campo("NTF_SEGURO"), &frete = campo("NTF_FRETE"),
                      &cancelada = campo("NTF_CANCELADA"), &cpf = campo("CON_CPF"), &rg = campo("CON_RG"),
                      &uf = campo("CON_UF");
    std::vector<Nota> notas;
    for (; !q->Eof(); q->Next()) {
        Nota n;
        n.Codigo = codigo.AsInteger();
        n.Data = data.AsDate();
        // Model and series are trimmed so that padding from the column doesn't reach the records.
        n.Modelo = modelo.AsString().trimmed();
        n.Serie = serie.AsString().trimmed();
        n.Numero = numero.AsInteger();
        n.Total = total.AsFloat();
        n.BaseICMS = baseIcms.AsFloat();
        n.ValorICMS = icms.AsFloat();
        n.IPI = ipi.AsFloat();
        n.BaseICMSSub = baseSub.AsFloat();
        n.ValorICMSSub = icmsSub.AsFloat();
        n.Despesas = despesas.AsFloat();
        n.Seguro = seguro.AsFloat();
        n.Frete = frete.AsFloat();
        n.Cancelada = cancelada.AsString();
        n.CPF = cpf.AsString();
        n.RG = rg.AsString();
        n.UF = uf.AsString();
        notas.push_back(std::move(n));
    }
    return notas;
}

// Groups the items by their note's NTF_CODIGO. Within a note they keep the query's order, which
// GerarRegistro54 relies on for numbering and cfopNota for the first item. A note without items
// has no entry at all, so callers must look it up and not assume it is there.
QHash<int, std::vector<Item>> LerItens(const QDate &inicio, const QDate &fim)
{
    auto q = periodo(kSqlItensSintegra, inicio, fim);
    auto campo = [&q](const char *nome) -> const vxdb::Field & {
        return q->FieldByName(QLatin1String(nome));
    };
    const vxdb::Field &nota = campo("NTF_CODIGO"), &qtde = campo("NTI_QTDE"), &valor = campo("NTI_VALOR"),
                      &desconto = campo("NTI_DESCONTO"), &base = campo("NTI_ICMS_BASE"),
                      &baseSt = campo("NTI_ICMSST_BASE"), &ipi = campo("NTI_IPI_VALOR"),
                      &barras = campo("PRO_CODBARRAS"), &nome = campo("PRO_NOME"), &ncm = campo("PRO_NCM"),
                      &unidade = campo("PRO_UNIDADE"), &cfop = campo("NFA_CFOP"),
                      &sitTrib = campo("NFA_SITTRIB"), &aliqIcms = campo("NFA_ICMS"),
                      &aliqIpi = campo("NFA_IPI"), &reducao = campo("NFA_ICMSSTREDBASE");
    formauxsped::BuscarTudo(*q);
    QHash<int, std::vector<Item>> itens;
    std::vector<Item> *atual = nullptr;
    int notaAtual = 0;
    for (; !q->Eof(); q->Next()) {
        // Rows of one note come together, so the hash is searched only when the note changes: rows
        // for notes 7, 7, 9 cause two lookups. The null test covers the first row, whatever its
        // code. Inserting into a QHash may move its values, and the pointer stays usable because
        // it is taken again right after each insertion.
        if (!atual || nota.AsInteger() != notaAtual) {
            notaAtual = nota.AsInteger();
            atual = &itens[notaAtual];
        }
        Item i;
        i.Codigo = codigoProduto(barras);
        i.Nome = nome.AsString();
        // The layout's eight digits, whatever punctuation the product keeps.
        i.NCM = ExtractNumbers(ncm.AsString()).left(8);
        i.Unidade = unidade.AsString().trimmed();
        // Tested after the trim, so a unit made only of spaces also becomes "UN".
        if (i.Unidade.isEmpty())
            i.Unidade = QStringLiteral("UN");
        i.Quantidade = qtde.AsFloat();
        i.Valor = valor.AsFloat();
        i.Desconto = desconto.AsFloat();
        i.BaseICMS = base.AsFloat();
        i.BaseST = baseSt.AsFloat();
        i.ValorIPI = ipi.AsFloat();
        // The CFOP, tax situation and rates come from NOTASALIQUOTAS through a left join, so an
        // item without a matching row there is still read.
        i.CFOP = cfop.AsString();
        i.SitTrib = sitTrib.AsString();
        i.AliqICMS = aliqIcms.AsFloat();
        i.AliqIPI = aliqIpi.AsFloat();
        i.ReducaoBaseST = reducao.AsFloat();
        atual->push_back(std::move(i));
    }
    return itens;
}

// Takes the stock as it stands when the query runs; no date enters the statement. Only active
// products with stock above zero are returned.
std::vector<Estoque> LerInventario()
{
    auto q = VXDBManager()->OpenQuery(kSqlInventarioSintegra, false);
    q->Open();
    const vxdb::Field &barras = q->FieldByName(QStringLiteral("PRO_CODBARRAS"));
    const vxdb::Field &estoque = q->FieldByName(QStringLiteral("PRO_ESTOQUE"));
    const vxdb::Field &preco = q->FieldByName(QStringLiteral("PRO_VALOR1"));
    std::vector<Estoque> linhas;
    formauxsped::BuscarTudo(*q);
    // RecordCount is asked for after BuscarTudo, and the size only spares reallocations: the loop
    // itself runs until Eof.
    linhas.reserve(static_cast<size_t>(q->RecordCount()));
    // Estoque is filled by position, so the order here must follow its declaration: code,
    // quantity, price.
    for (; !q->Eof(); q->Next())
        linhas.push_back(Estoque{codigoProduto(barras), estoque.AsFloat(), preco.AsFloat()});
    return linhas;
}

// Gives the one component of the process, made at the first call and kept until exit. Whatever a
// run adds to its lists is still there for the next window, hence the clearing in BtnGerarClick.
TRADuSintegra &Componente()
{
    static TRADuSintegra componente;
    return componente;
}

} // namespace formauxsintegra

// ---- the window -------------------------------------------------------------

using formauxsintegra::Item;
using formauxsintegra::Nota;

// Lays out the options, the period and the buttons. No date is filled in here; BtnGerarClick
// refuses to go on while a required one is missing.
TFrmAuxSintegra::TFrmAuxSintegra(QWidget *owner) : TFrmAuxArquivoFiscal(owner)
{
    QVBoxLayout *corpo = Corpo(QStringLiteral("FrmAuxSintegra"), QStringLiteral("Gerador do SINTEGRA"));
    auto *grupos = new QHBoxLayout;
    corpo->addLayout(grupos);

    auto edit = [this](QWidget *pai, const QString &nome) {
        auto *e = new TVXControlEdit(pai);
        e->setObjectName(nome);
        e->setTheme(Tema);
        return e;
    };
    // Used for both the person in charge and the ST anticipation code, so the limit of 28
    // characters and the upper case apply to both.
    auto textoMaiusculo = [&](QWidget *pai, const QString &nome) {
        TVXControlEdit *e = edit(pai, nome);
        e->setMaxLength(28);
        SetEditCharCase(e, ecUpperCase);
        return e;
    };
    auto dataEdit = [&](QWidget *pai, const QString &nome) {
        TVXControlEdit *e = edit(pai, nome);
        e->setEditStyle(esDate);
        e->setEditMask(QStringLiteral("!99/99/9999;1; "));
        e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
        e->setEditDisplay(QStringLiteral("dd/mm/yyyy"));
        e->setFixedWidth(110);
        return e;
    };

    auto *cabecalho = new QGroupBox(QStringLiteral("Cabeçalho do Arquivo"), this);
    cabecalho->setObjectName(QStringLiteral("GbCabecalho"));
    auto *gCab = new QVBoxLayout(cabecalho);
    gCab->setSpacing(3);
    // The captions arrive as a reference to the array itself, through the auto parameter, so its
    // length is known and the loop works for any of the three tables. The starting value is a
    // position, not a code.
    auto lista = [&](const QString &nome, const QString &rotulo, const auto &itens, int inicial) {
        gCab->addWidget(new QLabel(rotulo, cabecalho));
        auto *c = new QComboBox(cabecalho);
        c->setObjectName(nome);
        for (const char *item : itens)
            c->addItem(QString::fromUtf8(item));
        c->setCurrentIndex(inicial);
        c->setFixedWidth(320);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The box is fixed at 320 pixels but some captions are longer, so the drop-down list is
        // widened to its longest line plus a margin. It has to be measured after the items are in.
        c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0) + 24);
        gCab->addWidget(c);
        return c;
    };
    // Position 2 preselects "3 - Convênio 57/95 Alt. 76/03", and the same position in CbNatureza
    // preselects the whole of the operations.
    CbConvenio = lista(QStringLiteral("CbConvenio"), QStringLiteral("Código de Identificação do Convênio"),
                       kConvenios, 2);
    CbFinalidade =
        lista(QStringLiteral("CbFinalidade"), QStringLiteral("Finalidade do Arquivo"), kFinalidades, 0);
    CbNatureza = lista(QStringLiteral("CbNatureza"), QStringLiteral("Natureza das Operações Informadas"),
                       kNaturezas, 2);
    auto *antecipacao = new QHBoxLayout;
    antecipacao->addWidget(new QLabel(QStringLiteral("Código tipo antecipação ST (1 a 5):"), cabecalho));
    EdtCodAnt = textoMaiusculo(cabecalho, QStringLiteral("EdtCodAnt"));
    EdtCodAnt->setText(QStringLiteral("1"));
    EdtCodAnt->setFixedWidth(60);
    antecipacao->addWidget(EdtCodAnt);
    antecipacao->addStretch();
    gCab->addLayout(antecipacao);
    gCab->addStretch();
    grupos->addWidget(cabecalho);

    auto *dados = new QGroupBox(QStringLiteral("Dados Complementares"), this);
    dados->setObjectName(QStringLiteral("GbDados"));
    auto *gDados = new QGridLayout(dados);
    gDados->setVerticalSpacing(4);
    gDados->addWidget(new QLabel(QStringLiteral("Responsável"), dados), 0, 0);
    EdtResponsavel = textoMaiusculo(dados, QStringLiteral("EdtResponsavel"));
    gDados->addWidget(EdtResponsavel, 0, 1, 1, 3);
    gDados->addWidget(new QLabel(QStringLiteral("Período - Início:"), dados), 1, 0);
    EdtInicio = dataEdit(dados, QStringLiteral("EdtInicio"));
    gDados->addWidget(EdtInicio, 1, 1);
    gDados->addWidget(new QLabel(QStringLiteral("Fim:"), dados), 1, 2, Qt::AlignRight);
    EdtFim = dataEdit(dados, QStringLiteral("EdtFim"));
    gDados->addWidget(EdtFim, 1, 3);
    gDados->addWidget(new QLabel(QStringLiteral("Data Registro 74:"), dados), 2, 0);
    EdtData74 = dataEdit(dados, QStringLiteral("EdtData74"));
    gDados->addWidget(EdtData74, 2, 1);
    CkReg74 = new QCheckBox(QStringLiteral("Gerar registro 74 (inventário)"), dados);
    CkReg74->setObjectName(QStringLiteral("CkReg74"));
    gDados->addWidget(CkReg74, 3, 0, 1, 4);
    auto *nota74 = new QLabel(QString::fromUtf8(kNota74), dados);
    nota74->setObjectName(QStringLiteral("LblReg74"));
    nota74->setWordWrap(true);
    nota74->setFixedWidth(290);
    // Word-wrapped text in a grid gets no height of its own.
    nota74->ensurePolished();
    // The width asked about must equal the fixed width set above; with another number the height
    // would be worked out for different line breaks. Polishing comes first so that the style's
    // font is the one measured.
    nota74->setMinimumHeight(nota74->heightForWidth(290));
    gDados->addWidget(nota74, 4, 0, 1, 4);
    gDados->setRowStretch(5, 1);
    // Done once all the children are in the grid, because the hint is computed from them.
    dados->setMinimumHeight(dados->minimumSizeHint().height());
    grupos->addWidget(dados);

    auto *observacoes = new QLabel(QString::fromUtf8(kObservacoes), this);
    observacoes->setObjectName(QStringLiteral("LblObservacoes"));
    observacoes->setWordWrap(true);
    observacoes->setFixedWidth(668);
    observacoes->ensurePolished();
    // Same measure as for the record 74 note, here for 668 pixels; the two numbers must change
    // together.
    observacoes->setMinimumHeight(observacoes->heightForWidth(668));
    corpo->addWidget(observacoes);

    PB = formauxsped::Progresso(this);
    corpo->addWidget(PB);

    BtnGerar = formauxsped::Botao(this, Tema, QStringLiteral("BtnGerar"), QStringLiteral("GERAR F2"));
    BtnGerar->OnClick = [this] { BtnGerarClick(); };
    BtnCancelar =
        formauxsped::Botao(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("CANCELAR ESC"));
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    corpo->addLayout(formauxsped::LinhaBotoes(BtnGerar, BtnCancelar));
}

TFrmAuxSintegra::~TFrmAuxSintegra() = default;

// The base form sees the key first and may change it, since it is passed by reference. Esc and F2
// are set to zero before the click so the caller finds them already used. Both go through the
// buttons' Click and not straight to the handlers, so key and mouse take the same path.
void TFrmAuxSintegra::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    traceSintegra("FormKeyDown", 390);
    ui::Form::FormKeyDown(key, shift);
    if (key == Qt::Key_Escape) {
        key = 0;
        BtnCancelar->Click();
    } else if (key == Qt::Key_F2) {
        key = 0;
        BtnGerar->Click();
    }
}

// Leaves with mrCancel without touching the component or any file.
void TFrmAuxSintegra::BtnCancelarClick()
{
    traceSintegra("BtnCancelarClick", 399);
    setModalResult(ui::mrCancel);
    close();
}

// Record 50 carries a single rate for the whole note, so the first one that isn't zero stands for
// all items: rates of 0, 18 and 12 give 18. A note with no items, or with only zero rates, gives
// 0.
double TFrmAuxSintegra::FindICMSNota(const std::vector<Item> &itens) const
{
    traceSintegra("FindICMSNota", 94);
    for (const Item &i : itens)
        if (i.AliqICMS != 0)
            return i.AliqICMS;
    return 0;
}

// Fills the component's single record 10 from m_empresa and the controls, so gerar must have
// loaded the company first.
void TFrmAuxSintegra::GerarRegistro10()
{
    traceSintegra("GerarRegistro10", 117);
    const formauxsped::Empresa &e = m_empresa;
    TRegistro10 &r = formauxsintegra::Componente().Registro10;
    r.CNPJ = ExtractNumbersFiscal(e.CNPJ);
    r.Inscricao = ExtractNumbersFiscal(e.IE);
    r.RazaoSocial = e.Razao;
    r.Cidade = e.Cidade;
    r.Estado = e.UF;
    r.Telefone = ExtractNumbersFiscal(e.Telefones);
    r.DataInicial = EdtInicio->GetValueDate();
    r.DataFinal = EdtFim->GetValueDate();
    // The third line, at position 2, is written as "3".
    r.CodigoConvenio = QString::number(CbConvenio->currentIndex() + 1);
    r.NaturezaInformacoes = QString::number(CbNatureza->currentIndex() + 1);
    // Taken from the caption because position and code differ: the third line, at position 2, is
    // "5 - Desfazimento de Arquivo" and must give "5", where position plus one would give "3".
    r.FinalidadeArquivo = CbFinalidade->currentText().left(1);
}

// Completes the company's data with its address and the person in charge. Like record 10 it needs
// m_empresa already loaded.
void TFrmAuxSintegra::GerarRegistro11()
{
    traceSintegra("GerarRegistro11", 137);
    const formauxsped::Empresa &e = m_empresa;
    TRegistro11 &r = formauxsintegra::Componente().Registro11;
    r.Endereco = e.Endereco;
    r.Numero = e.Numero;
    // Cleared outright because the record belongs to the shared component and not to this window.
    r.Complemento.clear();
    r.Bairro = e.Bairro;
    r.Cep = e.CEP;
    r.Responsavel = EdtResponsavel->text();
    // As the company keeps it: the record's format takes the punctuation out.
    r.Telefone = e.Telefones;
}

// Adds one record per note, and none when the note has no ICMS value. The amounts are the note's
// own totals; only the CFOP and the rate come from its items.
void TFrmAuxSintegra::GerarRegistro50(const Nota &nota, const std::vector<Item> &itens)
{
    traceSintegra("GerarRegistro50", 154);
    if (nota.ValorICMS == 0)
        return;
    auto *r = registroNota<TRegistro50>(nota, itens);
    r->UF = nota.UF;
    r->Modelo = nota.Modelo;
    r->EmissorDocumento = QStringLiteral("P");
    r->ValorContabil = nota.Total;
    r->BasedeCalculo = nota.BaseICMS;
    r->Icms = nota.ValorICMS;
    r->Isentas = 0;
    r->Outras = nota.Despesas;
    r->Aliquota = FindICMSNota(itens);
    // From here on the list holds the record; this code keeps no pointer to it and doesn't delete
    // it.
    formauxsintegra::Componente().Registros50.Add(r);
}

// The IPI counterpart of record 50, added only for notes with an IPI value. A note with both taxes
// therefore appears in both lists.
void TFrmAuxSintegra::GerarRegistro51(const Nota &nota, const std::vector<Item> &itens)
{
    traceSintegra("GerarRegistro51", 190);
    if (nota.IPI == 0)
        return;
    auto *r = registroNota<TRegistro51>(nota, itens);
    r->Estado = nota.UF;
    r->ValorContabil = nota.Total;
    r->ValorIpi = nota.IPI;
    r->ValorIsentas = 0;
    r->ValorOutras = nota.Despesas;
    formauxsintegra::Componente().Registros51.Add(r);
}

// Adds the note's tax substitution values, only when some ICMS was withheld.
void TFrmAuxSintegra::GerarRegistro53(const Nota &nota, const std::vector<Item> &itens)
{
    traceSintegra("GerarRegistro53", 221);
    if (nota.ValorICMSSub == 0)
        return;
    auto *r = registroNota<TRegistro53>(nota, itens);
    r->Estado = nota.UF;
    r->Modelo = nota.Modelo;
    r->Emitente = QStringLiteral("P");
    r->BaseST = nota.BaseICMSSub;
    r->IcmsRetido = nota.ValorICMSSub;
    // Adds up three charges, where records 50 and 51 use Despesas alone: insurance 10, expenses 5
    // and freight 20 give 35.
    r->Despesas = nota.Seguro + nota.Despesas + nota.Frete;
    r->CodigoAntecipacao = EdtCodAnt->text();
    formauxsintegra::Componente().Registros53.Add(r);
}

// Adds a record 54 for each item and beside it a record 75 describing the product. It doesn't
// depend on the note's taxes, so a note skipped by records 50, 51 and 53 still has its items
// declared; a note without items adds nothing.
void TFrmAuxSintegra::GerarRegistro54(const Nota &nota, const std::vector<Item> &itens)
{
    traceSintegra("GerarRegistro54", 256);
    TRADuSintegra &c = formauxsintegra::Componente();
    const QDateTime inicio = EdtInicio->GetValueDate();
    const QDateTime fim = EdtFim->GetValueDate();
    int numero = 0;
    for (const Item &i : itens) {
        auto *r = new TRegistro54;
        r->CPFCNPJ = nota.CPF;
        r->Modelo = nota.Modelo;
        r->Serie = nota.Serie;
        r->Numero = QString::number(nota.Numero);
        // The item's own CFOP, which may differ from the one cfopNota puts in the note's records.
        r->Cfop = i.CFOP;
        r->CST = i.SitTrib;
        // Raised before use, so numbering starts at 1 and restarts with each note. It is the
        // position among the rows read, not NTI_CODIGO.
        r->NumeroItem = ++numero;
        r->Codigo = i.Codigo;
        r->Quantidade = i.Quantidade;
        r->Valor = i.Valor;
        r->ValorDescontoDespesa = i.Desconto;
        r->BasedeCalculo = i.BaseICMS;
        r->BaseST = i.BaseST;
        r->ValorIpi = i.ValorIPI;
        r->Aliquota = i.AliqICMS;
        c.Registros54.Add(r);

        // Carries the same Codigo as the record 54 above, which is what ties the description, unit
        // and rates to the item. Its dates are those of the whole period, not the note's.
        auto *p = new TRegistro75;
        p->DataInicial = inicio;
        p->DataFinal = fim;
        p->Codigo = i.Codigo;
        p->NCM = i.NCM;
        p->Descricao = i.Nome;
        p->Unidade = i.Unidade;
        p->AliquotaIpi = i.AliqIPI;
        p->AliquotaICMS = i.AliqICMS;
        p->Reducao = i.ReducaoBaseST;
        p->BaseST = i.BaseST;
        c.Registros75.Add(p);
    }
}

// Adds one record per product of the inventory. EdtData74 only dates the records: the quantities
// are those in stock when the query runs.
void TFrmAuxSintegra::GerarRegistro74()
{
    traceSintegra("GerarRegistro74", 309);
    const QDateTime data = EdtData74->GetValueDate();
    TRADuSintegra &c = formauxsintegra::Componente();
    for (const formauxsintegra::Estoque &e : formauxsintegra::LerInventario()) {
        auto *r = new TRegistro74;
        r->Data = data;
        r->Codigo = e.Codigo;
        r->Quantidade = e.Quantidade;
        // Valued at the product's first price: 12 units at 2.50 give 30.00.
        r->ValorProduto = e.Quantidade * e.Preco;
        r->CodigoPosse = QStringLiteral("1");
        c.Registros74.Add(r);
    }
}

// Does the whole run for dates already checked and lists already emptied. Notes and items are read
// in one query each and matched in memory, which avoids a query per note. An exception from any
// step is left to BtnGerarClick.
void TFrmAuxSintegra::gerar(const QString &arquivo)
{
    const QDate inicio = EdtInicio->GetValueDate().date();
    const QDate fim = EdtFim->GetValueDate().date();
    // Must come before GerarRegistro10 and GerarRegistro11, which read the company from this
    // member.
    m_empresa = formauxsped::LerEmpresa();
    const std::vector<Nota> notas = formauxsintegra::LerNotas(inicio, fim);
    const QHash<int, std::vector<Item>> itens = formauxsintegra::LerItens(inicio, fim);
    // A bar of no length would show Qt's busy animation instead of an empty bar.
    PB->setRange(0, std::max<int>(1, static_cast<int>(notas.size())));
    PB->setValue(0);

    TRADuSintegra &c = formauxsintegra::Componente();
    c.setFileName(arquivo);
    GerarRegistro10();
    GerarRegistro11();
    // Stands in for notes missing from the hash. Being static, it can safely be bound to the
    // reference below, where a temporary could not outlive the expression.
    static const std::vector<Item> semItens;
    for (const Nota &n : notas) {
        const auto i = itens.constFind(n.Codigo);
        const std::vector<Item> &daNota = i == itens.cend() ? semItens : *i;
        GerarRegistro50(n, daNota);
        GerarRegistro51(n, daNota);
        GerarRegistro53(n, daNota);
        GerarRegistro54(n, daNota);
        // Counts each note, including those that added no record, so the bar ends full.
        PB->setValue(PB->value() + 1);
    }
    if (CkReg74->isChecked())
        GerarRegistro74();
    // Comes last, once the file name and all the records are in the component.
    c.GerarArquivo();
}

// Asks for the target, checks the dates, generates and closes with mrOk. An empty target ends it
// without a message, and a missing date leaves the window open with the focus on that field.
void TFrmAuxSintegra::BtnGerarClick()
{
    traceSintegra("BtnGerarClick", 336);
    const QString arquivo = formauxsped::ArquivoDestino();
    if (arquivo.trimmed().isEmpty())
        return;
    // Listed in the order they are checked. The record 74 date is required only if its box is
    // ticked at the time of the click.
    const struct
    {
        TVXControlEdit *edit;
        bool exigida;
        const char *mensagem;
    } datas[] = {
        {EdtInicio, true, "Preencha a data inicial!"},
        {EdtFim, true, "Preencha a data final!"},
        {EdtData74, CkReg74->isChecked(), "Preencha a data do registro 74!"},
    };
    // Stops at the first missing date, so only one message shows per click.
    for (const auto &d : datas)
        if (d.exigida && !d.edit->GetValueDate().isValid()) {
            d.edit->setFocus();
            MsgErro(QStringLiteral("Erro"), QString::fromUtf8(d.mensagem));
            return;
        }

    // Every click starts from empty lists, and one that fails leaves nothing
    // behind for the next.
    TRADuSintegra &c = formauxsintegra::Componente();
    c.LimparRegistros();
    try {
        gerar(arquivo);
    } catch (...) {
        c.LimparRegistros();
        // Passed on after the clearing, so the success message and the closing below are skipped
        // and the window stays open for another try.
        throw;
    }
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Arquivo gerado com sucesso!"));
    setModalResult(ui::mrOk);
    close();
}
